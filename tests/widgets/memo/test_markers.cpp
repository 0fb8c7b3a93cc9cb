// Markers move with their lines of the text, through every edit that adds or takes lines and
// its undo and redo, with and without word wrap, and stay as word wrap is switched. The
// oracle is a list of paragraphs, each holding the names of its markers: a split leaves them
// on the first part, a join takes those of the lower line to the upper one, a line deleted
// with Ctrl+Y loses its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoStrings.h"

using namespace memo;
using namespace platform;

namespace {

// The paragraphs of the text, each with its markers' names.
struct Model {
    std::vector<std::vector<std::string>> lines;
    void Split(int p) { lines.insert(lines.begin() + p + 1, std::vector<std::string>{}); }
    void Join(int p)
    {
        auto& to = lines[std::size_t(p - 1)];
        to.insert(to.end(), lines[std::size_t(p)].begin(), lines[std::size_t(p)].end());
        lines.erase(lines.begin() + p);
    }
    // A line taken away by Ctrl+Y: its markers go with it.
    void Remove(int p) { lines.erase(lines.begin() + p); }
    void Insert(int p) { lines.insert(lines.begin() + p, std::vector<std::string>{}); }
    std::map<std::string, int> Where() const
    {
        std::map<std::string, int> out;
        for (std::size_t p = 0; p < lines.size(); ++p)
            for (const std::string& n : lines[p]) out[n] = int(p);
        return out;
    }
};

std::map<std::string, int> Where(TExMemo& m)
{
    std::map<std::string, int> out;
    const TExMarkers& markers = m.MarkerList()->Markers();
    for (int i = 0; i < markers.Count(); ++i) out[markers.Items(i)->Text] = markers.Items(i)->LineNumber;
    return out;
}

struct View {
    explicit View(TWordWrap wrap)
    {
        EnsurePlatform();
        owner = std::make_unique<TComponent>(nullptr);
        m = new TExMemo(owner.get());
        m->SetBounds(0, 0, 300, 200);
        m->HandleNeeded();
        m->SetRightMargin(12);
        m->SetWordWrap(wrap);
    }
    void CaretAt(int col, int paragraph) const
    {
        const TPoint r = m->StoredPos(col, paragraph);
        m->SetCursor(r.X, r.Y);
    }
    std::unique_ptr<TComponent> owner;
    TExMemo* m = nullptr;
};

// Five paragraphs, the second and fourth long enough to wrap at 12; markers a to e, one on each.
const std::vector<std::string> kText = {"zero", "one one one one one one", "two", "three three three three",
                                        "four"};

struct Case {
    const char* name;
    std::function<void(View&)> edit;
    std::function<void(Model&)> done, undone;
};

const Case kCases[] = {
    {"a line typed above (Enter at the end of the first)",
     [](View& v) {
         v.CaretAt(4, 0);
         SendKey(v.m, VK_RETURN);
     },
     [](Model& d) { d.Split(0); }, [](Model& d) { d.Join(1); }},
    {"a line added above by the program", [](View& v) { v.m->Lines()->Insert(1, "new"); },
     [](Model& d) { d.Insert(1); }, nullptr},
    {"the first line taken away by the program", [](View& v) { v.m->Lines()->Delete(0); },
     [](Model& d) { d.Remove(0); }, [](Model& d) { d.Insert(0); }},
    {"a line above deleted with Ctrl+Y",
     [](View& v) {
         v.CaretAt(1, 2);
         SendKey(v.m, 'Y', ssCtrl);
     },
     [](Model& d) { d.Remove(2); }, [](Model& d) { d.Insert(2); }},
    {"the line holding a marker split in its middle",
     [](View& v) {
         v.CaretAt(8, 3);
         SendKey(v.m, VK_RETURN);
     },
     [](Model& d) { d.Split(3); }, [](Model& d) { d.Join(4); }},
    {"the line holding a marker split at its start",
     [](View& v) {
         v.CaretAt(0, 3);
         SendKey(v.m, VK_RETURN);
     },
     [](Model& d) { d.Split(3); }, [](Model& d) { d.Join(4); }},
    {"a line joined to the one above by Backspace",
     [](View& v) {
         v.CaretAt(0, 2);
         SendKey(v.m, VK_BACK);
     },
     [](Model& d) { d.Join(2); }, [](Model& d) { d.Split(1); }},
    {"a line joined by Delete at the end of the one above",
     [](View& v) {
         v.CaretAt(int(kText[3].size()), 3);
         SendKey(v.m, VK_DELETE);
     },
     [](Model& d) { d.Join(4); }, [](Model& d) { d.Split(3); }},
    {"a selection over three lines deleted",
     [](View& v) {
         const TPoint a = v.m->StoredPos(2, 1), b = v.m->StoredPos(1, 3);
         v.CaretAt(2, 1);
         v.m->SetSelection(a.X, a.Y, b.X, b.Y);
         SendKey(v.m, VK_DELETE);
     },
     [](Model& d) {
         d.Join(2);
         d.Join(2);
     },
     [](Model& d) {
         d.Split(1);
         d.Split(2);
     }},
    {"three lines pasted in the middle of the second",
     [](View& v) {
         v.CaretAt(3, 1);
         v.m->InsertText("x\ny\nz");
     },
     [](Model& d) {
         d.Split(1);
         d.Split(2);
     },
     [](Model& d) {
         d.Join(3);
         d.Join(2);
     }},
    {"the text of the first line deleted up to the start of the third",
     [](View& v) {
         const TPoint b = v.m->StoredPos(0, 2);
         v.CaretAt(0, 0);
         v.m->SetSelection(0, 0, b.X, b.Y);
         SendKey(v.m, VK_BACK);
     },
     [](Model& d) {
         d.Join(1);
         d.Join(1);
     },
     [](Model& d) {
         d.Split(0);
         d.Split(0);
     }},
};

class Markers : public ::testing::TestWithParam<TWordWrap> {};

TEST_P(Markers, MoveWithTheirLinesThroughEditsUndoRedoAndWrapSwitched)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        View v(GetParam());
        v.m->Lines()->Clear();
        for (const std::string& l : kText) v.m->Lines()->Add(l);
        v.m->ClearUndoList();
        Model model;
        const char* names[] = {"a", "b", "c", "d", "e"};
        for (int p = 0; p < 5; ++p) {
            v.m->AddMarker(p, 0, names[p]);
            model.lines.push_back({names[p]});
        }
        ASSERT_EQ(Where(*v.m), model.Where());
        c.edit(v);
        c.done(model);
        EXPECT_EQ(Where(*v.m), model.Where()) << "after the edit";
        EXPECT_EQ(v.m->ParagraphCount(), int(model.lines.size()));
        // Word wrap switched and back moves none.
        const TWordWrap other = GetParam() == wwNone ? wwRightMargin : wwNone;
        v.m->SetWordWrap(other);
        EXPECT_EQ(Where(*v.m), model.Where()) << "wrap switched";
        v.m->SetWordWrap(GetParam());
        EXPECT_EQ(Where(*v.m), model.Where()) << "wrap switched back";
        if (!c.undone) continue;
        ASSERT_TRUE(v.m->CanUndo());
        v.m->Undo();
        c.undone(model);
        EXPECT_EQ(Where(*v.m), model.Where()) << "after the undo";
        EXPECT_EQ(v.m->ParagraphCount(), int(model.lines.size()));
        v.m->Redo();
        c.done(model);
        EXPECT_EQ(Where(*v.m), model.Where()) << "after the redo";
        EXPECT_EQ(v.m->ParagraphCount(), int(model.lines.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Wrap, Markers, ::testing::Values(wwNone, wwRightMargin));

}  // namespace

namespace {

// Ctrl+Y on the first row of a wrapped paragraph takes that row only: the paragraph stays, and
// so do its marker and those below.
TEST(Markers, StayWhenCtrlYTakesTheFirstRowOfAWrappedParagraph)
{
    View v(wwRightMargin);
    v.m->Lines()->Clear();
    for (const std::string& l : kText) v.m->Lines()->Add(l);
    v.m->AddMarker(3, 0, "d");
    v.m->AddMarker(4, 0, "e");
    ASSERT_TRUE(v.m->Lines()->IsWrapped(v.m->StoredPos(0, 3).Y + 1));
    v.CaretAt(0, 3);
    SendKey(v.m, 'Y', ssCtrl);
    ASSERT_EQ(v.m->ParagraphCount(), 5);
    EXPECT_EQ(Where(*v.m), (std::map<std::string, int>{{"d", 3}, {"e", 4}}));
    v.m->Undo();
    EXPECT_EQ(v.m->ParagraphText(3), kText[3]);
    EXPECT_EQ(Where(*v.m), (std::map<std::string, int>{{"d", 3}, {"e", 4}}));
}

// Redo of Ctrl+Y after word wrap was switched takes the text the key took: a whole line that
// now lies in several rows, or a row's piece of a paragraph that is now one row.
TEST(Markers, RedoOfCtrlYAfterWrapSwitchedTakesTheTextItTook)
{
    for (const bool wrappedAtFirst : {false, true}) {
        SCOPED_TRACE(wrappedAtFirst ? "a piece taken with wrap on" : "a line taken with wrap off");
        View v(wrappedAtFirst ? wwRightMargin : wwNone);
        v.m->Lines()->Clear();
        for (const std::string& l : kText) v.m->Lines()->Add(l);
        v.m->AddMarker(3, 0, "d");
        v.m->AddMarker(4, 0, "e");
        // With wrap on, the second row of "three ..." (a piece); with it off, the whole line.
        const int row = v.m->StoredPos(0, 3).Y + (wrappedAtFirst ? 1 : 0);
        ASSERT_EQ(v.m->Lines()->IsWrapped(row), wrappedAtFirst);
        v.m->SetCursor(0, row);
        SendKey(v.m, 'Y', ssCtrl);
        std::vector<std::string> after;
        for (int p = 0; p < v.m->ParagraphCount(); ++p) after.push_back(v.m->ParagraphText(p));
        const auto markers = Where(*v.m);
        v.m->Undo();
        v.m->SetWordWrap(wrappedAtFirst ? wwNone : wwRightMargin);
        ASSERT_EQ(v.m->Lines()->IsWrapped(v.m->StoredPos(0, 3).Y + 1), !wrappedAtFirst);
        v.m->Redo();
        std::vector<std::string> redone;
        for (int p = 0; p < v.m->ParagraphCount(); ++p) redone.push_back(v.m->ParagraphText(p));
        EXPECT_EQ(redone, after);
        EXPECT_EQ(Where(*v.m), markers);
    }
}

}  // namespace

namespace {

// Random splits, joins, line deletions and pastes, with word wrap switched between them, then
// everything undone and redone: the markers stay where the model puts them, and the text after
// the redo is the last one. MEMO_MARKER_RUNS
// sets the number of sequences (a long run by hand).
TEST(Markers, RandomEditsUndoAndRedoMoveThemAsTheModelDoes)
{
    const int runs = std::getenv("MEMO_MARKER_RUNS") ? std::atoi(std::getenv("MEMO_MARKER_RUNS")) : 60;
    int failures = 0;
    for (int run = 0; run < runs && failures < 5; ++run) {
        std::mt19937 rnd(unsigned(4711 + run));
        auto pick = [&rnd](int n) { return int(rnd() % unsigned(std::max(1, n))); };
        View v(pick(2) ? wwRightMargin : wwNone);
        // Half the sequences switch word wrap, Ctrl+Y among them: its redo after a switch takes
        // the line it took, whatever rows it lies in now.
        const bool switching = pick(2) == 1;
        v.m->Lines()->Clear();
        Model model;
        for (int p = 0; p < 6; ++p) {
            v.m->Lines()->Add(p % 2 ? "one two three four five six" : "line " + std::to_string(p));
            v.m->AddMarker(p, 0, std::to_string(p));
            model.lines.push_back({std::to_string(p)});
        }
        v.m->ClearUndoList();
        std::vector<std::function<void(Model&)>> done, undone;
        std::string steps, wrong;
        for (int step = 0; step < 20 && wrong.empty(); ++step) {
            const int count = v.m->ParagraphCount(), p = pick(count);
            const int length = int(v.m->ParagraphText(p).size());
            switch (pick(6)) {
            case 0: {
                const int col = pick(length + 1);
                v.CaretAt(col, p);
                SendKey(v.m, VK_RETURN);
                steps += "enter " + std::to_string(col) + "," + std::to_string(p) + "; ";
                done.push_back([p](Model& d) { d.Split(p); });
                undone.push_back([p](Model& d) { d.Join(p + 1); });
                break;
            }
            case 1:
                if (p == 0) continue;
                v.CaretAt(0, p);
                SendKey(v.m, VK_BACK);
                steps += "backspace at " + std::to_string(p) + "; ";
                done.push_back([p](Model& d) { d.Join(p); });
                undone.push_back([p](Model& d) { d.Split(p - 1); });
                break;
            case 2:
                if (p + 1 >= count) continue;
                v.CaretAt(length, p);
                SendKey(v.m, VK_DELETE);
                steps += "delete at the end of " + std::to_string(p) + "; ";
                done.push_back([p](Model& d) { d.Join(p + 1); });
                undone.push_back([p](Model& d) { d.Split(p); });
                break;
            case 3: {
                // A whole line only: Ctrl+Y on a wrapped paragraph takes its first row.
                const int row = v.m->StoredPos(0, p).Y;
                if (count < 2 || (row + 1 < v.m->Lines()->Count() && v.m->Lines()->IsWrapped(row + 1))) continue;
                v.CaretAt(0, p);
                SendKey(v.m, 'Y', ssCtrl);
                steps += "ctrl+y at " + std::to_string(p) + "; ";
                done.push_back([p](Model& d) { d.Remove(p); });
                undone.push_back([p](Model& d) { d.Insert(p); });
                break;
            }
            case 4: {
                const int col = pick(length + 1);
                v.CaretAt(col, p);
                v.m->InsertText("x\ny");
                steps += "paste at " + std::to_string(col) + "," + std::to_string(p) + "; ";
                done.push_back([p](Model& d) { d.Split(p); });
                undone.push_back([p](Model& d) { d.Join(p + 1); });
                break;
            }
            default:
                if (!switching) continue;
                v.m->SetWordWrap(v.m->WordWrap() == wwNone ? wwRightMargin : wwNone);
                steps += "wrap switched; ";
                continue;
            }
            done.back()(model);
            if (Where(*v.m) != model.Where()) wrong = "after the step";
        }
        auto text = [&v] {
            std::string t;
            for (int p = 0; p < v.m->ParagraphCount(); ++p) t += v.m->ParagraphText(p) + "|";
            return t;
        };
        const std::string last = text();
        if (wrong.empty()) {
            while (v.m->CanUndo()) v.m->Undo();
            for (auto it = undone.rbegin(); it != undone.rend(); ++it) (*it)(model);
            if (Where(*v.m) != model.Where()) wrong = "after undoing everything";
        }
        if (wrong.empty()) {
            while (v.m->CanRedo()) v.m->Redo();
            for (const auto& d : done) d(model);
            if (Where(*v.m) != model.Where()) wrong = "after redoing everything";
            if (text() != last) wrong += " text " + text() + " for " + last;
        }
        if (!wrong.empty()) {
            ++failures;
            std::string where;
            for (const auto& [name, line] : Where(*v.m)) where += name + ":" + std::to_string(line) + " ";
            std::string expected;
            for (const auto& [name, line] : model.Where()) expected += name + ":" + std::to_string(line) + " ";
            ADD_FAILURE() << "run " << run << ": " << steps << "-> " << wrong << ": " << where << "for " << expected;
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
