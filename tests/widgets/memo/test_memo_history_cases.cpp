// A long line edited, undone and scrolled in any order shows what an editor given the same
// text afresh shows at the same view: quotes, comments and URLs carried along the line and
// into the lines around it are drawn alike however the editor came to its state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "support/Generators.h"

using namespace memo;
using namespace platform;
using testsupport::TRandom;

namespace {

// How the log editor styles: URL detection, quotes that run on into the next line or end
// with their line, and an escape character.
struct Look {
    bool urls = true;
    bool quotesRunOn = true;
    std::string escape;
    std::string Name() const
    {
        return std::string(urls ? "URLs" : "no URLs") + (quotesRunOn ? ", quotes run on" : ", quotes end with the line") +
               (escape.empty() ? "" : ", escape " + escape);
    }
};

struct Editor {
    explicit Editor(const Look& look)
    {
        EnsurePlatform();
        owner = std::make_unique<TComponent>(nullptr);
        styler = new TExHTMLMemoStyler(owner.get());
        memo = new TExMemo(owner.get());
        memo->SetBounds(0, 0, 520, 200);
        memo->HandleNeeded();
        SetupLogMemo(*memo, *styler);
        memo->SetWordWrap(wwNone);
        memo->SetHideSelection(false);
        memo->SetUrlAware(look.urls);
        styler->BracketEndsAtLineEnd = !look.quotesRunOn;
        styler->EscapeChar = look.escape;
    }
    void Load(const std::vector<std::string>& lines)
    {
        memo->Lines()->Clear();
        for (const std::string& l : lines) memo->Lines()->Add(l);
        memo->ClearUndoList();
    }
    // The lines, read in place: a long line held in parts stays so.
    std::vector<std::string> Text() const
    {
        std::vector<std::string> out;
        const TExMemoStrings* s = memo->Lines();
        for (int i = 0; i < s->Count(); ++i) out.push_back(s->Slice(i, 0, std::size_t(s->LineLength(i))));
        return out;
    }
    std::unique_ptr<TComponent> owner;
    TExHTMLMemoStyler* styler = nullptr;
    TExMemo* memo = nullptr;
};

// Where two paints of m's size differ, told as the line and column there; empty when alike.
// The first line where two texts differ, with both sides there; empty when alike.
std::string TextDifference(const std::vector<std::string>& got, const std::vector<std::string>& want)
{
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        if (i < got.size() && i < want.size() && got[i] == want[i]) continue;
        std::ostringstream o;
        o << "line " << i << " of " << got.size() << " (want " << want.size() << ")";
        auto show = [&o](const char* what, const std::vector<std::string>& t, std::size_t i) {
            if (i >= t.size()) {
                o << ", " << what << " none";
                return;
            }
            o << ", " << what << " " << t[i].size() << " characters \"" << t[i].substr(0, 30) << "...";
            o << t[i].substr(t[i].size() - std::min<std::size_t>(30, t[i].size())) << "\"";
        };
        show("got", got, i);
        show("want", want, i);
        return o.str();
    }
    return {};
}

std::string Difference(TBitmap& seen, TBitmap& want, TExMemo& m)
{
    if (memotest::SamePicture(seen, want)) return {};
    if (seen.Width() != want.Width() || seen.Height() != want.Height()) return "the paints differ in size";
    for (int y = 0; y < seen.Height(); ++y) {
        const auto* a = static_cast<const std::uint32_t*>(seen.ScanLine(y));
        const auto* b = static_cast<const std::uint32_t*>(want.ScanLine(y));
        for (int x = 0; x < seen.Width(); ++x) {
            if (a[x] == b[x]) continue;
            std::ostringstream o;
            o << "pixel (" << x << ", " << y << ") differs";
            const TRect er = m.EditorRect();
            if (x < er.Left || x >= er.Right || y < er.Top || y >= er.Bottom || m.CharWidth() <= 0) {
                o << ", outside the text area";
                return o.str();
            }
            int row = 0;
            while (m.CellRect(0, row + 1).Top <= y && row < 1000) ++row;
            const int line = m.TopLine() + row, col = m.LeftCol() + (x - er.Left) / m.CharWidth();
            o << ": line " << line << ", column " << col;
            if (line < m.Lines()->Count()) {
                const int from = std::max(0, col - 20);
                o << ", over \"" << m.Lines()->Slice(line, std::size_t(from), std::size_t(col - from)) << "|"
                  << m.Lines()->Slice(line, std::size_t(col), 20) << "\"";
            }
            return o.str();
        }
    }
    return {};
}

// What e shows against an editor given e's text afresh, with e's selection and view: empty
// when they show the same pixels, else where they differ.
std::string AgainstFresh(Editor& e, const Look& look)
{
    auto seen = PaintToBitmap(e.memo);
    Editor fresh(look);
    fresh.Load(e.Text());
    TExMemo& f = *fresh.memo;
    if (e.memo->HasSelection()) {
        int sx, sy, ex, ey;
        e.memo->GetSelection(sx, sy, ex, ey);
        f.SetSelection(sx, sy, ex, ey);
    }
    f.SetTopLine(e.memo->TopLine());
    // (A top set within the last page goes past it; the scroll bar goes to it.)
    if (f.TopLine() != e.memo->TopLine()) f.DoScroll(SB_VERT, e.memo->TopLine() - f.TopLine());
    f.SetLeftCol(e.memo->LeftCol());
    if (f.TopLine() != e.memo->TopLine() || f.LeftCol() != e.memo->LeftCol()) {
        std::ostringstream o;
        o << "the view (line " << e.memo->TopLine() << ", column " << e.memo->LeftCol()
          << ") is not one a fresh editor shows: it goes to (" << f.TopLine() << ", " << f.LeftCol() << ")";
        return o.str();
    }
    auto want = PaintToBitmap(&f);
    return Difference(*seen, *want, *e.memo);
}

// ---------------------------------------------------------------- the generator

// Pieces of a long line: quotes opened and closed, comments, URLs, escapes, keywords and
// numbers, and a quote or comment opener or closer alone, which flips the state after it.
const char* const kUnits[] = {
    "plain words and 12.5 numbers; ", "ERROR: frame 7 read, ", "NOTE the hull ", "'quoted text' ", "'",
    "\"double quoted\" ", "\"", "<!-- a comment --> ", "<!-- ", " --> ", "see http://example.org/a/b?c=1 ",
    "www.example.com/path ", "mailto:someone@example.org ", "a,b,c ", "it\\'s ", "\\\" ", "x 'y, z' w ",
};
// The short lines above and below it.
const char* const kShortLines[] = {
    "ERROR: above 'quote opened", "plain line", "<!-- comment opened", "closed --> after", "'", "\"",
    "NOTE \"double\" 12", "see http://example.org/x", "www.example.com", "a, b \"c\"", "", "--> closes",
    "<!-- a --> b 'c' d",
};
// What is typed or pasted.
const char* const kTyped[] = {
    "'", "\"", "<!--", "-->", "x", " ", "http://a.org/b ", "www.", "//", "\\", "ERROR ", ",", "12",
};
const char* const kPasted[] = {
    "'", "<!-- pasted", "pasted -->", "http://example.org/pasted", "two\r\nlines'", "\"\r\n\"", "a'b\r\nc<!--\r\nd",
    "plain", "\r\n",
};

// A line of about size characters; without URL detection "//" starts a comment that runs to
// the line's end, so the URLs lose one of their slashes and one such comment stands, maybe,
// past the line's middle.
std::string LongLine(TRandom& r, std::size_t size, bool urls)
{
    std::string s;
    s.reserve(size + 6000);
    while (s.size() < size) {
        if (r.Chance(2)) {
            // A piece without a delimiter, a URL or a word.
            std::string piece = r.Chance(50) ? "http://example.org/" : "";
            const int n = r.Between(200, 5000);
            for (int i = 0; i < n; ++i) piece += char('a' + (i * 7 + n) % 26);
            s += piece + " ";
        } else {
            s += r.Pick(kUnits);
        }
    }
    if (!urls) {
        for (std::size_t at = 0; (at = s.find("//", at)) != std::string::npos;) s.erase(at, 1);
        if (r.Chance(30)) s.insert(size / 2 + std::size_t(r.Below(int(size / 2))), " a//b ");
    }
    return s;
}

class Session {
public:
    Session(unsigned seed, std::size_t size) : r_(seed)
    {
        look_.urls = r_.Chance(50);
        look_.quotesRunOn = r_.Chance(50);
        look_.escape = r_.Chance(30) ? "\\" : "";
        e_ = std::make_unique<Editor>(look_);
        std::vector<std::string> lines;
        for (int i = r_.Below(3); i > 0; --i) lines.emplace_back(r_.Pick(kShortLines));
        lines.push_back(LongLine(r_, size, look_.urls));
        for (int i = r_.Between(1, 14); i > 0; --i) lines.emplace_back(r_.Pick(kShortLines));
        e_->Load(lines);
        log_ << "seed " << seed << ": " << look_.Name() << ", " << lines.size() << " lines, the long one "
             << Longest() << " of " << m()->Lines()->LineLength(Longest()) << " characters";
    }

    // Runs steps steps; what went wrong, empty when nothing did.
    std::string Run(int steps)
    {
        // The line shown first at its start, at its end, in its middle, or never before the first step.
        switch (r_.Below(4)) {
        case 0: Check("shown at its start"); break;
        case 1: Do("End on the long line", [&] { Caret(0, Longest()); SendKey(m(), VK_END); }); break;
        case 2: Do("the view in its middle", [&] { m()->SetLeftCol(Length(Longest()) / 2); }); break;
        default: break;
        }
        for (int i = 0; i < steps && fault_.empty(); ++i) Step();
        return fault_.empty() ? std::string() : log_.str() + "\n" + fault_;
    }

private:
    TExMemo* m() { return e_->memo; }
    int Length(int line) { return m()->Lines()->LineLength(line); }
    int Longest()
    {
        int best = 0;
        for (int i = 1; i < m()->Lines()->Count(); ++i)
            if (Length(i) > Length(best)) best = i;
        return best;
    }
    void Caret(int x, int y) { m()->SetCursor(x, y); }

    // A place: on the longest line mostly, near its start, its middle, its end, the view, or anywhere.
    TPoint Place()
    {
        const int y = r_.Chance(70) ? Longest() : r_.Below(m()->Lines()->Count());
        const int len = Length(y);
        int x = 0;
        switch (r_.Below(5)) {
        case 0: x = r_.Below(std::min(len, 60) + 1); break;
        case 1: x = len - r_.Below(std::min(len, 60) + 1); break;
        case 2: x = len / 2 - 200 + r_.Below(401); break;
        case 3: x = r_.Below(len + 1); break;
        default: x = m()->LeftCol() + r_.Below(60); break;
        }
        return {std::clamp(x, 0, len), y};
    }
    // A place near p, on its line or a line or two below.
    TPoint Near(TPoint p)
    {
        const int y = std::min(m()->Lines()->Count() - 1, p.Y + (r_.Chance(80) ? 0 : r_.Between(1, 2)));
        const int x = y == p.Y ? p.X + r_.Between(1, 300) : r_.Below(40);
        return {std::clamp(x, 0, Length(y)), y};
    }
    static std::string Where(TPoint p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; }

    // Compares the view with a fresh editor's; a step is compared mostly, else left for the next.
    void Check(const std::string& what)
    {
        if (!fault_.empty()) return;
        const std::string d = AgainstFresh(*e_, look_);
        if (!d.empty()) fault_ = "after " + what + ": " + d;
    }
    void Do(const std::string& what, const std::function<void()>& act, bool check = true)
    {
        log_ << "\n  " << what;
        act();
        if (check) Check(what);
    }
    bool Sometimes() { return r_.Chance(80); }

    void Step()
    {
        const int k = r_.Below(100);
        if (k < 16) {
            const TPoint p = Place();
            const std::string s = r_.Pick(kTyped);
            Do("type \"" + s + "\" at " + Where(p), [&] {
                Caret(p.X, p.Y);
                for (char c : s) SendChar(m(), c);
            }, Sometimes());
            typedLast_ = true;
        } else if (k < 22) {
            const TPoint p = Place();
            Do("Enter at " + Where(p), [&] { Caret(p.X, p.Y); SendKey(m(), VK_RETURN); }, Sometimes());
            typedLast_ = true;
        } else if (k < 30) {
            const TPoint p = Place();
            const int n = r_.Between(1, 3);
            const bool back = r_.Chance(50);
            Do(std::string(back ? "Backspace" : "Delete") + " x" + std::to_string(n) + " at " + Where(p), [&] {
                Caret(p.X, p.Y);
                for (int i = 0; i < n; ++i) SendKey(m(), back ? VK_BACK : VK_DELETE);
            }, Sometimes());
            typedLast_ = false;
        } else if (k < 35) {
            const TPoint p = Place();
            const std::string s = r_.Pick(kPasted);
            Do("paste \"" + s + "\" at " + Where(p), [&] { Caret(p.X, p.Y); m()->InsertText(s); }, Sometimes());
            typedLast_ = false;
        } else if (k < 39) {
            const TPoint a = Place(), b = Near(a), p = Place();
            Do("copy " + Where(a) + "-" + Where(b) + ", Ctrl+V at " + Where(p), [&] {
                m()->SetSelection(a.X, a.Y, b.X, b.Y);
                m()->CopyToClipBoard();
                Caret(p.X, p.Y);
                SendChar(m(), char(22));
            }, Sometimes());
            typedLast_ = false;
        } else if (k < 45) {
            const TPoint a = Place(), b = Near(a);
            const char c = r_.Pick(kTyped)[0];
            const bool del = r_.Chance(25);
            Do("select " + Where(a) + "-" + Where(b) + (del ? ", Delete" : std::string(", type ") + c), [&] {
                m()->SetSelection(a.X, a.Y, b.X, b.Y);
                if (del)
                    SendKey(m(), VK_DELETE);
                else
                    SendChar(m(), c);
            }, Sometimes());
            typedLast_ = !del;
        } else if (k < 48) {
            // Ctrl+Y of a line, the long one seldom (its undo comes back to it).
            if (m()->Lines()->Count() < 2) return;
            int y = r_.Below(m()->Lines()->Count());
            if (y == Longest() && r_.Chance(70)) return;
            const int x = r_.Below(Length(y) + 1);
            Do("Ctrl+Y at " + Where({x, y}), [&] { Caret(x, y); SendChar(m(), char(25)); }, Sometimes());
            typedLast_ = false;
        } else if (k < 58) {
            Do("undo", [&] { SendKey(m(), VK_BACK, ssAlt); }, Sometimes());
            typedLast_ = false;
        } else if (k < 64) {
            Do("redo", [&] { SendKey(m(), VK_BACK, ssAlt | ssShift); }, Sometimes());
            typedLast_ = true;  // the redone entry may take the next keys
        } else if (k < 77) {
            View();
        } else if (k < 80) {
            // The program rewrites a short line (the undo list keeps what it holds).
            const int y = r_.Below(m()->Lines()->Count());
            if (y == Longest()) return;
            const std::string s = r_.Pick(kShortLines);
            Do("line " + std::to_string(y) + " put as \"" + s + "\"", [&] { m()->Lines()->Put(y, s); }, Sometimes());
        } else if (k < 90) {
            EnterThenUndo();
        } else {
            CtrlYThenUndo();
        }
    }

    // The view moved: End, Home, Ctrl+End, Ctrl+Home, or scrolled.
    void View()
    {
        switch (r_.Below(8)) {
        case 0: {
            const int y = r_.Chance(60) ? Longest() : r_.Below(m()->Lines()->Count());
            Do("End on line " + std::to_string(y), [&] { Caret(0, y); SendKey(m(), VK_END); });
            break;
        }
        case 1: Do("End", [&] { SendKey(m(), VK_END); }); break;
        case 2: Do("Home", [&] { SendKey(m(), VK_HOME); }); break;
        case 3: Do("Ctrl+End", [&] { SendKey(m(), VK_END, ssCtrl); }); break;
        case 4: Do("Ctrl+Home", [&] { SendKey(m(), VK_HOME, ssCtrl); }); break;
        case 5: {
            const int col = r_.Below(m()->Lines()->MaxLength() + 1);
            Do("view at column " + std::to_string(col), [&] { m()->SetLeftCol(col); });
            break;
        }
        case 6: {
            const int by = r_.Between(-300, 300);
            Do("scrolled by " + std::to_string(by) + " columns", [&] { m()->DoScroll(SB_HORZ, by); });
            break;
        }
        default: {
            const int by = r_.Between(-6, 6);
            Do("scrolled by " + std::to_string(by) + " lines", [&] { m()->DoScroll(SB_VERT, by); });
            break;
        }
        }
    }

    // Home, then End; each compared.
    void HomeEnd()
    {
        Do("Home", [&] { SendKey(m(), VK_HOME); });
        Do("End", [&] { SendKey(m(), VK_END); });
    }

    // Enter, its undo, then Home and End: the text is what it was (unless the Enter went into
    // the keys typed just before, whose undo takes them too).
    void EnterThenUndo()
    {
        const TPoint p = Place();
        Caret(p.X, p.Y);  // (the line the caret leaves loses its trailing blanks)
        const std::vector<std::string> before = e_->Text();
        Do("Enter at " + Where(p) + " (then undo)", [&] { SendKey(m(), VK_RETURN); }, Sometimes());
        Do("undo of the Enter", [&] { SendKey(m(), VK_BACK, ssAlt); }, Sometimes());
        if (!typedLast_ && fault_.empty() && e_->Text() != before) fault_ = "the undo of Enter leaves another text: " + TextDifference(e_->Text(), before);
        typedLast_ = false;
        HomeEnd();
    }

    // Ctrl+Y on the long line (mostly), its undo, then Home and End: the text is what it was.
    void CtrlYThenUndo()
    {
        if (m()->Lines()->Count() < 2) return;
        const int y = r_.Chance(75) ? Longest() : r_.Below(m()->Lines()->Count());
        const TPoint p = {r_.Below(Length(y) + 1), y};
        Caret(p.X, p.Y);
        std::vector<std::string> before = e_->Text();
        Do("Ctrl+Y at " + Where(p) + " (then undo)", [&] { SendChar(m(), char(25)); }, Sometimes());
        if (y > 0 && r_.Chance(50)) {
            // Meanwhile the program rewrites a line above, mostly leaving a quote or comment
            // open, which the line put back then follows.
            const int above = r_.Chance(70) ? y - 1 : r_.Below(y);
            static const char* const kLeftOpen[] = {"above 'open", "<!-- open", "'", "\"", "plain"};
            const std::string s = r_.Pick(kLeftOpen);
            Do("line " + std::to_string(above) + " put as \"" + s + "\"", [&] { m()->Lines()->Put(above, s); }, Sometimes());
            before[std::size_t(above)] = s;
        }
        Do("undo of the Ctrl+Y", [&] { SendKey(m(), VK_BACK, ssAlt); }, Sometimes());
        if (fault_.empty() && e_->Text() != before) fault_ = "the undo of Ctrl+Y leaves another text: " + TextDifference(e_->Text(), before);
        typedLast_ = false;
        HomeEnd();
    }

    TRandom r_;
    Look look_;
    std::unique_ptr<Editor> e_;
    std::ostringstream log_;
    std::string fault_;
    bool typedLast_ = false;  // the last undo entry may take an Enter typed where it ended
};

}  // namespace

// Random edits (typing, Enter, Backspace, Delete, pastes, Ctrl+V, selections typed over,
// Ctrl+Y, a short line rewritten by the program), undos, redos and views (End, Home, Ctrl+End,
// Ctrl+Home, scrolling) over a long line of quotes, comments and URLs, with lines above and
// below it; Enter and Ctrl+Y taken back at once give the text back, and Home and End follow
// them. After each step (most of them; the rest are compared with the
// step after) the editor shows what an editor given its text afresh shows at its view and
// selection. The sample runs 8 sessions of 12 steps over lines of 72 to 136 KB;
// KORVELO_GENERATOR_RUNS=n runs n sessions, those past the sample over lines of up to 2 MB.
TEST(MemoHistoryCases, RandomHistoriesShowWhatAFreshEditorShows)
{
    const unsigned sample = 8;
    const unsigned runs = testsupport::GeneratorRuns(sample);
    const int failed = testsupport::RunSessions(runs, [&](unsigned seed) {
        TRandom sizes(seed + 7919);
        const std::size_t size = (72u << 10) + std::size_t(sizes.Below(seed < sample ? 64 << 10 : (2 << 20) - (72 << 10)));
        return Session(seed, size).Run(12);
    });
    EXPECT_EQ(failed, 0) << "of " << runs << " sessions";
    if (runs != sample) std::printf("%u sessions, %d failed\n", runs, failed);
}

// ---------------------------------------------------------------- fixed cases

namespace {

// A stretch of plain text of about size characters: no quote, comment or URL in it, so that
// what is drawn over it is the state the line's first characters leave.
std::string Filler(std::size_t size)
{
    const std::string unit = "plain words 12.5 ERROR: frame, NOTE hull; ";
    std::string s;
    s.reserve(size + unit.size());
    while (s.size() < size) s += unit;
    return s;
}

// A word of n letters without a delimiter.
std::string Letters(std::size_t n)
{
    std::string s(n, 'a');
    for (std::size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 26) % 26);
    return s;
}

struct Step {
    std::string name;
    std::function<void(TExMemo&)> act;
};

void Keys(TExMemo& m, Word vk, int times = 1, TShiftState shift = 0)
{
    for (int i = 0; i < times; ++i) SendKey(&m, vk, shift);
}
void Type(TExMemo& m, const std::string& s)
{
    for (char c : s) SendChar(&m, c);
}
void Undo(TExMemo& m) { SendKey(&m, VK_BACK, ssAlt); }

// URL detection on with quotes running on, and off with quotes ending with their line.
const std::vector<Look> kTwoLooks = {{true, true, ""}, {false, false, ""}};

// Makes the steps in turn over the lines, in each look; after each the editor shows what a
// fresh editor given its text shows at its view.
void ExpectEachStepAsFresh(const std::vector<std::string>& lines, const std::vector<Step>& steps,
                           const std::vector<Look>& looks = kTwoLooks)
{
    for (const Look& look : looks) {
        SCOPED_TRACE(look.Name());
        Editor e(look);
        e.Load(lines);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.act(*e.memo);
            EXPECT_EQ(AgainstFresh(e, look), "");
        }
    }
}

// Enter in the middle of line y, its undo, then Home and End; Ctrl+Y there, its undo, Home, End.
std::vector<Step> SplitAndDeleteTakenBack(int y, int x)
{
    return {
        {"Enter in the middle", [=](TExMemo& m) { m.SetCursor(x, y); Keys(m, VK_RETURN); }},
        {"its undo", [](TExMemo& m) { Undo(m); }},
        {"Home", [](TExMemo& m) { Keys(m, VK_HOME); }},
        {"End", [](TExMemo& m) { Keys(m, VK_END); }},
        {"Ctrl+Y in the middle", [=](TExMemo& m) { m.SetCursor(x, y); SendChar(&m, char(25)); }},
        {"its undo", [](TExMemo& m) { Undo(m); }},
        {"Home", [](TExMemo& m) { Keys(m, VK_HOME); }},
        {"End", [](TExMemo& m) { Keys(m, VK_END); }},
    };
}

}  // namespace

// A quote, a double quote or a comment opened by a long line's first character and closed
// by its last: End on the line never shown, Home, the lines below, the opener deleted and
// put back, the closer deleted (the state then runs on below, where it may) and put back,
// and Enter and Ctrl+Y in the middle taken back, each followed by Home and End.
TEST(MemoHistoryCases, AStateOpenedAtTheFirstCharacterAndClosedAtTheLast)
{
    const struct {
        std::string opener, closer;
    } pairs[] = {{"'", "'"}, {"\"", "\""}, {"<!--", "-->"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.opener);
        const std::string line = p.opener + Filler(72u << 10) + p.closer;
        const int len = int(line.size()), o = int(p.opener.size()), c = int(p.closer.size());
        std::vector<Step> steps = {
            {"End", [](TExMemo& m) { Keys(m, VK_END); }},
            {"Home", [](TExMemo& m) { Keys(m, VK_HOME); }},
            {"Ctrl+End", [](TExMemo& m) { Keys(m, VK_END, 1, ssCtrl); }},
            {"End of the long line", [](TExMemo& m) { m.SetCursor(0, 0); Keys(m, VK_END); }},
            {"the opener deleted, End", [o](TExMemo& m) { m.SetCursor(0, 0); Keys(m, VK_DELETE, o); Keys(m, VK_END); }},
            {"its undo, End", [](TExMemo& m) { Undo(m); Keys(m, VK_END); }},
            {"the closer deleted", [len, c](TExMemo& m) { m.SetCursor(len, 0); Keys(m, VK_BACK, c); }},
            {"Ctrl+End", [](TExMemo& m) { Keys(m, VK_END, 1, ssCtrl); }},
            {"its undo", [](TExMemo& m) { Undo(m); }},
            {"End", [](TExMemo& m) { Keys(m, VK_END); }},
        };
        for (const Step& s : SplitAndDeleteTakenBack(0, len / 2)) steps.push_back(s);
        ExpectEachStepAsFresh({line, "after the line 'x' y", "<!-- below"}, steps);
    }
}

// A URL where the line is cut: seen from inside it far into the line, cut by Enter and put
// back by its undo and by Backspace, split by a quote typed into it, and a long word made a
// URL by "www." typed before it and unmade by the undo.
TEST(MemoHistoryCases, AURLWhereTheLineIsCut)
{
    const std::string head = Filler(40u << 10) + " http://example.org/";
    const int url = int(head.size()) - 19, urlEnd = int(head.size()) + 4000;
    const std::string middle = head + Letters(4000) + " tail 'q' " + Filler(40u << 10) + " ";
    const int word = int(middle.size());
    const std::string line = middle + Letters(3000) + " " + Filler(2000) + " end 'open";
    const int cut = url + 1000;
    const std::vector<Step> steps = {
        {"the view inside the URL", [url](TExMemo& m) { m.SetLeftCol(url + 2000); }},
        {"End", [](TExMemo& m) { m.SetCursor(0, 0); Keys(m, VK_END); }},
        {"Enter inside the URL", [cut](TExMemo& m) { m.SetCursor(cut, 0); Keys(m, VK_RETURN); }},
        {"the end of the first half", [](TExMemo& m) { m.SetCursor(0, 0); Keys(m, VK_END); }},
        {"the second half's start", [](TExMemo& m) { m.SetCursor(0, 1); }},
        {"the undo", [](TExMemo& m) { Undo(m); }},
        {"the view inside the URL again", [url](TExMemo& m) { m.SetLeftCol(url + 1500); }},
        {"End", [](TExMemo& m) { Keys(m, VK_END); }},
        {"Enter inside the URL again", [cut](TExMemo& m) { m.SetCursor(cut, 0); Keys(m, VK_RETURN); }},
        {"Backspace joins it", [](TExMemo& m) { Keys(m, VK_BACK); }},
        {"the view inside the URL", [url](TExMemo& m) { m.SetLeftCol(url + 1500); }},
        {"End", [](TExMemo& m) { Keys(m, VK_END); }},
        {"a quote typed inside the URL", [url](TExMemo& m) { m.SetCursor(url + 500, 0); Type(m, "'"); }},
        {"the view past it", [urlEnd](TExMemo& m) { m.SetLeftCol(urlEnd - 30); }},
        {"End", [](TExMemo& m) { Keys(m, VK_END); }},
        {"the undo", [](TExMemo& m) { Undo(m); }},
        {"the view past it", [urlEnd](TExMemo& m) { m.SetLeftCol(urlEnd - 30); }},
        {"www. typed before a long word", [word](TExMemo& m) { m.SetCursor(word, 0); Type(m, "www."); }},
        {"the view inside the word", [word](TExMemo& m) { m.SetLeftCol(word + 1500); }},
        {"End", [](TExMemo& m) { Keys(m, VK_END); }},
        {"the undo", [](TExMemo& m) { Undo(m); }},
        {"the view inside the word", [word](TExMemo& m) { m.SetLeftCol(word + 1500); }},
    };
    ExpectEachStepAsFresh({line, "below 'x' http://example.org/y"}, steps,
                          {{true, true, ""}, {true, false, "\\"}, {false, true, ""}});
}

// An edit that changes the state from a long line's very start, or from the line above it,
// then End: a quote or a comment opener typed at column 0 and taken back, a double quote
// typed at the text's start and Ctrl+End.
TEST(MemoHistoryCases, AStateChangedAtTheVeryStartThenEnd)
{
    const std::string line = Filler(72u << 10) + " 'inner' <!-- c --> http://example.org/end " + Filler(1000) + " tail";
    const std::vector<Step> steps = {
        {"End on the long line", [](TExMemo& m) { m.SetCursor(0, 1); Keys(m, VK_END); }},
        {"Home", [](TExMemo& m) { Keys(m, VK_HOME); }},
        {"a quote typed at column 0", [](TExMemo& m) { Type(m, "'"); }},
        {"End", [](TExMemo& m) { Keys(m, VK_END); }},
        {"the undo, End", [](TExMemo& m) { Undo(m); m.SetCursor(0, 1); Keys(m, VK_END); }},
        {"a comment opener typed at column 0, End", [](TExMemo& m) { m.SetCursor(0, 1); Type(m, "<!--"); Keys(m, VK_END); }},
        {"taken back by Backspace, End", [](TExMemo& m) { m.SetCursor(4, 1); Keys(m, VK_BACK, 4); Keys(m, VK_END); }},
        {"a quote typed at column 0 of the line above, End of the long line",
         [](TExMemo& m) { m.SetCursor(0, 0); Type(m, "'"); m.SetCursor(0, 1); Keys(m, VK_END); }},
        {"the undo, End of the long line", [](TExMemo& m) { Undo(m); m.SetCursor(0, 1); Keys(m, VK_END); }},
        {"a double quote at the text's start, Ctrl+End",
         [](TExMemo& m) { Keys(m, VK_HOME, 1, ssCtrl); Type(m, "\""); Keys(m, VK_END, 1, ssCtrl); }},
        {"End of the long line", [](TExMemo& m) { m.SetCursor(0, 1); Keys(m, VK_END); }},
        {"the line above deleted by Ctrl+Y, End of the long line",
         [](TExMemo& m) { m.SetCursor(0, 0); SendChar(&m, char(25)); m.SetCursor(0, 0); Keys(m, VK_END); }},
        {"its undo, End of the long line", [](TExMemo& m) { Undo(m); m.SetCursor(0, 1); Keys(m, VK_END); }},
        {"the redo, End of the long line", [](TExMemo& m) { SendKey(&m, VK_BACK, ssAlt | ssShift); m.SetCursor(0, 0); Keys(m, VK_END); }},
        {"the undo again, End of the long line", [](TExMemo& m) { Undo(m); m.SetCursor(0, 1); Keys(m, VK_END); }},
        {"the long line deleted by Ctrl+Y, the line above rewritten with a quote left open, the undo, End",
         [](TExMemo& m) {
             m.SetCursor(0, 1);
             SendChar(&m, char(25));
             m.Lines()->Put(0, "above 'open");
             Undo(m);
             m.SetCursor(0, 1);
             Keys(m, VK_END);
         }},
    };
    ExpectEachStepAsFresh({"above", line, "below 'x' y", "last"}, steps);
}
