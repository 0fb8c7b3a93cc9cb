// A line moved with Lines.Move takes along what is held on it: its numbered bookmarks, its
// bookmark, breakpoint and executable flags, its error marks and its markers. The oracle is a
// list of lines, each with what it holds; random moves, deletions and insertions must leave the
// editor as the list says. KORVELO_MOVED_LINE_RUNS=n runs n sequences (20).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoStrings.h"

using namespace memo;
using namespace platform;

namespace {

// Keeps a plain list of HeldLine beside a real memo, so that the list says what the memo must
// hold. Load writes the list into a new Editor; the test then changes the memo through Lines() and
// the list by hand, using ModelMove for a move, and Compare walks both and returns the differences
// as text. Neither side is refreshed from the other after Load, so a valid change has to be made
// to both before the next Compare.
struct HeldLine {
    std::string text;
    std::set<int> bookmarks;
    bool breakPoint = false, executable = false, error = false;
    std::string marker;  // empty: none
};

struct Editor {
    Editor()
    {
        EnsurePlatform();
        owner = std::make_unique<TComponent>(nullptr);
        m = new TExMemo(owner.get());
        m->SetBounds(0, 0, 300, 200);
        m->HandleNeeded();
    }
    void Load(const std::vector<HeldLine>& lines)
    {
        std::string text;
        for (const HeldLine& l : lines) text += l.text + "\r\n";
        // The text goes in first, since the marks below are set by line number. The break after
        // the last line must not add a line, which Compare checks through Count. Load clears no
        // marks itself, so it is meant for a new Editor.
        m->Lines()->SetText(text);
        for (int i = 0; i < int(lines.size()); ++i) {
            const HeldLine& l = lines[std::size_t(i)];
            for (int b : l.bookmarks) m->SetBookmarks(b, i);
            if (l.breakPoint) m->SetBreakPoint(i, true);
            if (l.executable) m->SetExecutable(i, true);
            if (l.error) m->SetError(i, 0, 1);
            if (!l.marker.empty()) m->MarkerList()->Markers().AddMarker(i, 1, l.marker);
        }
    }
    // Differences between the editor and the model, none when they agree.
    std::string Compare(const std::vector<HeldLine>& lines) const
    {
        std::string out;
        TExMemoStrings* L = m->Lines();
        // With a different count the lines cannot be paired by number, so nothing further is
        // compared.
        if (L->Count() != int(lines.size())) return "count " + std::to_string(L->Count());
        for (int i = 0; i < int(lines.size()); ++i) {
            const HeldLine& l = lines[std::size_t(i)];
            const std::string at = " line " + std::to_string(i);
            if (L->Get(i) != l.text) out += at + " text " + L->Get(i);
            // Load does not set this flag directly: it has to follow from the numbered bookmarks,
            // on for a line with one or more of them and off for the rest.
            if (m->GetBookmark(i) != !l.bookmarks.empty()) out += at + " bookmark flag";
            if (m->GetBreakPoint(i) != l.breakPoint) out += at + " breakpoint";
            if (m->GetExecutable(i) != l.executable) out += at + " executable";
            const TLineProp* p = L->GetLineProp(i);
            if ((p && !p->FErrorPos.empty()) != l.error) out += at + " error mark";
            for (int b : l.bookmarks)
                if (m->GetBookmarks(b) != i) out += " bookmark " + std::to_string(b) + " at " + std::to_string(m->GetBookmarks(b));
            const TExMarker* mk = m->MarkerList()->Markers().GetMarkerAtLine(i);
            if ((mk ? mk->Text : std::string()) != l.marker) out += at + " marker " + (mk ? mk->Text : "none");
        }
        // The loop above sees at most one marker a line. The total also finds a second marker on
        // the same line, or one left beyond the last line.
        int markers = 0;
        for (const HeldLine& l : lines) markers += !l.marker.empty();
        if (m->MarkerList()->Markers().Count() != markers)
            out += " markers " + std::to_string(m->MarkerList()->Markers().Count());
        return out;
    }
    std::unique_ptr<TComponent> owner;
    TExMemo* m = nullptr;
};

std::vector<HeldLine> Plain(int n)
{
    std::vector<HeldLine> lines;
    for (int i = 0; i < n; ++i) {
        HeldLine l;
        l.text = "line " + std::to_string(i);
        lines.push_back(l);
    }
    return lines;
}

void ModelMove(std::vector<HeldLine>& lines, int from, int to)
{
    HeldLine l = lines[std::size_t(from)];
    lines.erase(lines.begin() + from);
    lines.insert(lines.begin() + to, l);
}

}  // namespace

// Each row: what line 'from' holds, then Move(from, to) on twelve lines, and back.
TEST(MovedLines, KeepWhatIsHeldOnThem)
{
    struct Case {
        const char* name;
        int from, to;
    } cases[] = {
        {"one up", 10, 9}, {"one down", 3, 4}, {"to the top", 7, 0},
        {"to the end", 2, 11}, {"from the top", 0, 6}, {"from the end", 11, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        std::vector<HeldLine> lines = Plain(12);
        HeldLine& held = lines[std::size_t(c.from)];
        held.bookmarks = {1, 4};
        held.breakPoint = held.executable = held.error = true;
        held.marker = "m";
        lines[5].bookmarks.insert(2);  // a neighbour's stays with it
        e.Load(lines);
        e.m->Lines()->Move(c.from, c.to);
        ModelMove(lines, c.from, c.to);
        EXPECT_EQ(e.Compare(lines), "");
        e.m->Lines()->Move(c.to, c.from);
        ModelMove(lines, c.to, c.from);
        EXPECT_EQ(e.Compare(lines), "");
    }
}

// The steps that lost it: a line deleted above, a bookmark set, the line moved up one.
TEST(MovedLines, ABookmarkSetAfterADeletionMovesWithItsLine)
{
    Editor e;
    e.Load(Plain(12));
    e.m->Lines()->Delete(8);
    e.m->SetBookmarks(1, 10);
    e.m->Lines()->Move(10, 9);
    EXPECT_EQ(e.m->GetBookmarks(1), 9);
    EXPECT_EQ(e.m->Lines()->Get(9), "line 11");
    EXPECT_TRUE(e.m->GetBookmark(9));
    EXPECT_FALSE(e.m->GetBookmark(10));
}

TEST(MovedLines, AMoveToAPlaceOutsideTheLinesChangesNothing)
{
    Editor e;
    std::vector<HeldLine> lines = Plain(4);
    lines[1].bookmarks = {3};
    lines[1].marker = "m";
    e.Load(lines);
    // With four lines the places are 0 to 3. The move has to throw before it changes a line or a
    // mark, which the comparison at the end confirms.
    for (int to : {-1, 4}) EXPECT_ANY_THROW(e.m->Lines()->Move(1, to));
    EXPECT_ANY_THROW(e.m->Lines()->Move(4, 0));
    EXPECT_EQ(e.Compare(lines), "");
}

// Random moves, deletions and insertions against the model.
TEST(MovedLines, RandomMovesMatchAModelOfTheLines)
{
    const char* env = std::getenv("KORVELO_MOVED_LINE_RUNS");
    const int runs = env ? std::atoi(env) : 20;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("seed " + std::to_string(run));
        // The run's number is the seed, and pick works on the raw generator output, so a failing
        // seed repeats the same steps. pick(n) gives 0 to n - 1 and needs n above 0.
        std::mt19937 rng{unsigned(run)};
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const int n = 2 + pick(12);
        std::vector<HeldLine> lines = Plain(n);
        // Each number goes on one line or is left out, as a number can mark only a single line;
        // one line may get several.
        for (int b = 0; b < 10; ++b)
            if (pick(2)) lines[std::size_t(pick(n))].bookmarks.insert(b);
        for (int i = 0; i < n; ++i) {
            HeldLine& l = lines[std::size_t(i)];
            l.breakPoint = pick(3) == 0;
            l.executable = pick(3) == 0;
            l.error = pick(3) == 0;
            if (pick(3) == 0) l.marker = "m" + std::to_string(i);
        }
        Editor e;
        e.Load(lines);
        int added = 0;
        for (int step = 0; step < 30 && !lines.empty(); ++step) {
            const int count = int(lines.size());
            // Kinds 0 to 3 move, 4 deletes and 5 inserts. With one line left a 4 inserts instead,
            // so the list never runs empty and pick(count) stays valid.
            const int kind = pick(6);
            std::string what;
            if (kind < 4) {
                const int from = pick(count), to = pick(count);
                what = "Move(" + std::to_string(from) + "," + std::to_string(to) + ")";
                e.m->Lines()->Move(from, to);
                ModelMove(lines, from, to);
            } else if (kind == 4 && count > 1) {
                const int at = pick(count);
                what = "Delete(" + std::to_string(at) + ")";
                e.m->Lines()->Delete(at);
                lines.erase(lines.begin() + at);
            } else {
                const int at = pick(count + 1);
                const std::string text = "new " + std::to_string(added++);
                what = "Insert(" + std::to_string(at) + ")";
                e.m->Lines()->Insert(at, text);
                HeldLine l;
                l.text = text;
                lines.insert(lines.begin() + at, l);
            }
            const std::string diff = e.Compare(lines);
            // Stops at the first difference, so the message names the step that caused it and not
            // a later one that carried it on.
            ASSERT_EQ(diff, "") << "after step " << step << " " << what;
        }
    }
}
