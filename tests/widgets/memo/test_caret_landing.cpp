// A caret move changes no line but the one the caret lands on: a move that goes to another
// line and another column at once goes there in one step, so the line it lands on is padded
// (AutoExpand) only up to the column the caret ends at, never up to the column it left. The
// line left loses the blanks at its end, as every move off a line does. A table of every such
// move from a caret far right on a long line, and random key presses over wrapped rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "MemoFixture.h"

using namespace memo;
using namespace platform;
using memotest::Unwrapped;

namespace {

std::string TrimEnd(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string Padded(std::string s, int to)
{
    if (int(s.size()) < to) s.resize(std::size_t(to), ' ');
    return s;
}

std::string Shown(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += "[" + l + "]";
    return s;
}

class CaretLanding : public memotest::MemoTest {
protected:
    void Load(const std::vector<std::string>& lines, int margin)
    {
        ASSERT_TRUE(memo->AutoExpand);
        if (margin > 0) memo->SetRightMargin(margin);
        memo->SetWordWrap(margin > 0 ? wwRightMargin : wwNone);
        SetText(lines);
        if (margin > 0) memo->UpdateWrap();
        memo->SetCursor(0, 0);
    }
    // The stored rows, a continuation marked with a leading "+".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            out.push_back((memo->Lines()->IsWrapped(i) ? "+" : "") + memo->Lines()->Get(i));
        return out;
    }
    // The caret as a place of the text (column, line).
    TPoint Caret() const { return memo->TextPos(memo->CurX(), memo->CurY()); }
    void CaretAt(int col, int line)
    {
        const TPoint p = memo->StoredPos(col, line);
        memo->SetCursor(p.X, p.Y);
    }
    // Rows a page key moves by: the rows the text area holds, less one.
    int PageRows() const { return memo->EditorRect().Height() / memo->CharHeight() - 1; }
    TPoint Cell(int col, int row) const
    {
        const TRect r = memo->CellRect(col - memo->LeftCol(), row - memo->TopLine());
        return {r.Left + 1, r.Top + 2};
    }

public:
    // For the table's moves.
    TExMemo* M() { return memo; }
    void KeyPub(Word vk, TShiftState s = 0) { Key(vk, s); }
    // A press and release at a row and column of the stored rows.
    void Click(int col, int row)
    {
        const TPoint p = Cell(col, row);
        SendMouse(memo, WM_LBUTTONDOWN, p.X, p.Y);
        SendMouse(memo, WM_LBUTTONUP, p.X, p.Y);
    }
};

// ---------------------------------------------------------------- point 1: the table

struct LandingCase {
    const char* name;
    std::vector<std::string> lines;
    int margin;                  // word wrap at this margin, 0 without
    TPoint start;                // where the caret is put (text place) before End
    bool end;                    // End pressed after that: the caret far right on its line
    std::function<void(CaretLanding&)> move;
    TPoint caret;                // the caret after the move (text place)
    std::vector<std::string> after;
    std::vector<std::string> rows;  // with word wrap: the rows after the move
};

void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }

std::string Where(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

class CaretLandingTable : public CaretLanding, public ::testing::WithParamInterface<LandingCase> {};

// The long line at line at, "ab" everywhere else.
std::vector<std::string> LongAt(int at, int count)
{
    std::vector<std::string> lines(std::size_t(count), "ab");
    lines[std::size_t(at)] = "abcdefghijklmnop";
    return lines;
}

// Pages of 400 x 200 pixels in the fixture's font; the line a page key reaches is worked out
// when the case runs (Rows below), so the table holds texts longer than any page.
constexpr int kLines = 60;

std::vector<LandingCase> Cases()
{
    const std::vector<std::string> two = {"abcdefghijkl", "ab"};
    const std::vector<std::string> twoUp = {"ab", "abcdefghijkl"};
    return {
        // The stated case: End, then Ctrl+Right to the next line's start.
        {"CtrlRightToTheNextLine", {"abcdef", "ab"}, 0, {0, 0}, true,
         [](CaretLanding& t) { t.KeyPub(VK_RIGHT, ssCtrl); }, {0, 1}, {"abcdef", "ab"}, {}},
        {"CtrlRightFromALongLine", two, 0, {0, 0}, true, [](CaretLanding& t) { t.KeyPub(VK_RIGHT, ssCtrl); },
         {0, 1}, two, {}},
        {"ShiftCtrlRightFromALongLine", two, 0, {0, 0}, true,
         [](CaretLanding& t) { t.KeyPub(VK_RIGHT, ssCtrl | ssShift); }, {0, 1}, two, {}},
        // With word wrap at 10: the paragraph's rows are "abcdefgh " and "ijkl".
        {"CtrlRightFromAWrappedParagraphsEnd", {"abcdefgh ijkl", "ab"}, 10, {13, 0}, false,
         [](CaretLanding& t) { t.KeyPub(VK_RIGHT, ssCtrl); }, {0, 1}, {"abcdefgh ijkl", "ab"},
         {"abcdefgh ", "+ijkl", "ab"}},
        {"CtrlRightFromAWrappedRowsEnd", {"abcdefgh ijkl", "ab"}, 10, {0, 0}, true,
         [](CaretLanding& t) { t.KeyPub(VK_RIGHT, ssCtrl); }, {9, 0}, {"abcdefgh ijkl", "ab"},
         {"abcdefgh ", "+ijkl", "ab"}},
        {"CtrlRightOnOverWrappedRows", {"abcdefgh ijkl", "ab"}, 10, {0, 0}, true,
         [](CaretLanding& t) {
             t.KeyPub(VK_RIGHT, ssCtrl);
             t.KeyPub(VK_RIGHT, ssCtrl);
             t.KeyPub(VK_RIGHT, ssCtrl);
         },
         {0, 1}, {"abcdefgh ijkl", "ab"}, {"abcdefgh ", "+ijkl", "ab"}},
        // Ctrl+Left from a line's start goes to the end of the line above, then to its word's start.
        {"CtrlLeftToTheLineAbove", twoUp, 0, {0, 1}, false, [](CaretLanding& t) { t.KeyPub(VK_LEFT, ssCtrl); },
         {0, 0}, twoUp, {}},
        {"CtrlHome", twoUp, 0, {0, 1}, true, [](CaretLanding& t) { t.KeyPub(VK_HOME, ssCtrl); }, {0, 0}, twoUp, {}},
        {"CtrlEnd", two, 0, {0, 0}, true, [](CaretLanding& t) { t.KeyPub(VK_END, ssCtrl); }, {2, 1}, two, {}},
        {"ShiftCtrlEnd", two, 0, {0, 0}, true, [](CaretLanding& t) { t.KeyPub(VK_END, ssCtrl | ssShift); }, {2, 1},
         two, {}},
        {"CtrlEndWrapped", {"abcdefghijkl", "abcdefgh ijkl"}, 10, {0, 0}, true,
         [](CaretLanding& t) { t.KeyPub(VK_END, ssCtrl); }, {13, 1}, {"abcdefghijkl", "abcdefgh ijkl"},
         {"abcdefghij", "+kl", "abcdefgh ", "+ijkl"}},
        // Page keys keep the column: the line reached is padded up to it, no other.
        {"PageDown", LongAt(0, kLines), 0, {0, 0}, true, [](CaretLanding& t) { t.KeyPub(VK_NEXT); }, {16, -1},
         {}, {}},
        {"PageUp", {}, 0, {0, -1}, true, [](CaretLanding& t) { t.KeyPub(VK_PRIOR); }, {16, 0}, {}, {}},
        // With Ctrl a page key goes to the text's start or to the end of its last line.
        {"CtrlPageDown", LongAt(0, kLines), 0, {0, 0}, true, [](CaretLanding& t) { t.KeyPub(VK_NEXT, ssCtrl); },
         {2, kLines - 1}, LongAt(0, kLines), {}},
        {"CtrlPageUp", LongAt(30, kLines), 0, {0, 30}, true, [](CaretLanding& t) { t.KeyPub(VK_PRIOR, ssCtrl); },
         {0, 0}, LongAt(30, kLines), {}},
        {"CtrlPageUpNearTheTop", LongAt(2, kLines), 0, {0, 2}, true,
         [](CaretLanding& t) { t.KeyPub(VK_PRIOR, ssCtrl); }, {0, 0}, LongAt(2, kLines), {}},
        // Up and Down keep the column: the line reached is padded up to it.
        {"Down", two, 0, {0, 0}, true, [](CaretLanding& t) { t.KeyPub(VK_DOWN); }, {12, 1},
         {"abcdefghijkl", "ab          "}, {}},
        {"DownAndUp", two, 0, {0, 0}, true,
         [](CaretLanding& t) {
             t.KeyPub(VK_DOWN);
             t.KeyPub(VK_UP);
         },
         {12, 0}, two, {}},
        // A click: the line under it, at the column under it.
        {"ClickInAShortLine", two, 0, {0, 0}, true, [](CaretLanding& t) { t.Click(1, 1); }, {1, 1}, two, {}},
        {"ClickPastAShortLinesEnd", two, 0, {0, 0}, true, [](CaretLanding& t) { t.Click(5, 1); }, {5, 1},
         {"abcdefghijkl", "ab   "}, {}},
        {"ClickInAWrappedRow", {"abcdefghijkl", "abcdefgh ijkl"}, 10, {0, 0}, true,
         [](CaretLanding& t) { t.Click(2, 3); }, {11, 1}, {"abcdefghijkl", "abcdefgh ijkl"},
         {"abcdefghij", "+kl", "abcdefgh ", "+ijkl"}},
        // A find that lands on another line: the caret at the match's start.
        {"FindOnTheNextLine", {"cdefghijkl mnop", "xy ab"}, 0, {0, 0}, true,
         [](CaretLanding& t) { EXPECT_GE(t.M()->FindText("ab", frDown), 0); }, {3, 1},
         {"cdefghijkl mnop", "xy ab"}, {}},
        {"FindUpward", {"xy ab", "cdefghijkl mnop"}, 0, {0, 1}, true,
         [](CaretLanding& t) { EXPECT_GE(t.M()->FindText("ab", 0), 0); }, {3, 0},
         {"xy ab", "cdefghijkl mnop"}, {}},
        {"FindInAWrappedParagraph", {"cdefghijkl mnop", "xy abcdefgh ab"}, 10, {0, 0}, true,
         [](CaretLanding& t) { EXPECT_GE(t.M()->FindText("ab", frDown), 0); }, {3, 1},
         {"cdefghijkl mnop", "xy abcdefgh ab"}, {"cdefghijkl", "+ mnop", "xy ", "+abcdefgh ", "+ab"}},
        // A bookmark: its line, column 1.
        {"GotoBookmark", two, 0, {0, 0}, true,
         [](CaretLanding& t) {
             t.M()->SetBookmarks(0, 1);
             t.M()->GotoBookmark(0);
         },
         {1, 1}, two, {}},
        {"GoToMarker", two, 0, {0, 0}, true,
         [](CaretLanding& t) {
             t.M()->AddMarker(1, 0);
             t.M()->GoToMarker(0);
         },
         {0, 1}, two, {}},
        // SetCursor: the line given, padded only up to the column given.
        {"SetCursorInAShortLine", two, 0, {0, 0}, true, [](CaretLanding& t) { t.M()->SetCursor(1, 1); }, {1, 1},
         two, {}},
        {"SetCursorPastAShortLinesEnd", two, 0, {0, 0}, true, [](CaretLanding& t) { t.M()->SetCursor(5, 1); },
         {5, 1}, {"abcdefghijkl", "ab   "}, {}},
    };
}

}  // namespace

TEST_P(CaretLandingTable, OnlyTheLandingLineChanges)
{
    LandingCase c = GetParam();
    const int rows = PageRows();
    ASSERT_GT(rows, 2);
    ASSERT_LT(rows, kLines / 3);
    // The page cases reach a line a page away.
    if (std::string(c.name) == "PageDown") {
        c.caret.Y = rows;
        c.after = c.lines;
        c.after[std::size_t(rows)] = Padded("ab", 16);
    } else if (std::string(c.name) == "PageUp") {
        c.lines = LongAt(rows, kLines);
        c.start.Y = rows;
        c.after = c.lines;
        c.after[0] = Padded("ab", 16);
    }
    Load(c.lines, c.margin);
    CaretAt(c.start.X, c.start.Y);
    if (c.end) Key(VK_END);
    const TPoint from = Caret();
    ASSERT_EQ(Unwrapped(*memo), c.lines);
    c.move(*this);
    EXPECT_EQ(Where(Caret()), Where(c.caret)) << c.name << ": caret from " << Where(from);
    EXPECT_EQ(Shown(Unwrapped(*memo)), Shown(c.after)) << c.name;
    if (!c.rows.empty()) {
        EXPECT_EQ(Rows(), c.rows) << c.name;
    }
    // The caret's row lies where it is.
    EXPECT_LE(memo->CurX(), memo->Lines()->LineLength(memo->CurY()));
}

INSTANTIATE_TEST_SUITE_P(Moves, CaretLandingTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LandingCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- point 1: random presses

namespace {

struct Press {
    Word vk;
    TShiftState shift;
    const char* name;
};

const Press kPresses[] = {
    {VK_RIGHT, ssCtrl, "Ctrl+Right"}, {VK_LEFT, ssCtrl, "Ctrl+Left"},   {VK_UP, ssCtrl, "Ctrl+Up"},
    {VK_DOWN, ssCtrl, "Ctrl+Down"},   {VK_UP, 0, "Up"},                 {VK_DOWN, 0, "Down"},
    {VK_HOME, 0, "Home"},             {VK_END, 0, "End"},               {VK_PRIOR, 0, "PageUp"},
    {VK_NEXT, 0, "PageDown"},         {VK_HOME, ssCtrl, "Ctrl+Home"},   {VK_END, ssCtrl, "Ctrl+End"},
    {VK_PRIOR, ssCtrl, "Ctrl+PageUp"}, {VK_NEXT, ssCtrl, "Ctrl+PageDown"}, {VK_RIGHT, 0, "Right"},
    {VK_RIGHT, ssCtrl | ssShift, "Shift+Ctrl+Right"}, {VK_DOWN, ssShift, "Shift+Down"},
};

std::string RandomWord(std::mt19937& rng)
{
    const int n = std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? std::uniform_int_distribution<int>(10, 40)(rng)
                                                                        : std::uniform_int_distribution<int>(1, 9)(rng);
    std::string w;
    for (int i = 0; i < n; ++i) w += char('a' + std::uniform_int_distribution<int>(0, 25)(rng));
    return w;
}

std::vector<std::string> RandomText(std::mt19937& rng)
{
    std::vector<std::string> lines(std::size_t(std::uniform_int_distribution<int>(2, 40)(rng)));
    for (std::string& l : lines) {
        const int words = std::uniform_int_distribution<int>(0, 8)(rng);
        for (int i = 0; i < words; ++i) l += (i ? " " : "") + RandomWord(rng);
    }
    return lines;
}

}  // namespace

// MEMO_LANDING_RUNS=n runs n texts (MEMO_LANDING_SEED=s from seed s on); the fixed sample
// runs a few. After each press: as many lines as before, the line the caret lands on as it
// was or padded up to the caret, the line it left as it was less its end blanks, every other
// line as it was.
TEST_F(CaretLanding, RandomPressesChangeOnlyTheLandingLine)
{
    const char* runsVar = std::getenv("MEMO_LANDING_RUNS");
    const char* seedVar = std::getenv("MEMO_LANDING_SEED");
    const int runs = runsVar ? std::atoi(runsVar) : 12;
    const unsigned first = seedVar ? unsigned(std::atoi(seedVar)) : 1610u;
    const int presses = 80;
    long keys = 0;
    int failedRuns = 0;
    for (int run = 0; run < runs && failedRuns < 3; ++run) {
        const unsigned seed = first + unsigned(run);
        std::mt19937 rng(seed);
        const std::vector<std::string> text = RandomText(rng);
        const int margin = std::uniform_int_distribution<int>(3, 22)(rng);
        Load(text, margin);
        CaretAt(0, std::uniform_int_distribution<int>(0, int(text.size()) - 1)(rng));
        std::string steps;
        bool failed = false;
        for (int k = 0; k < presses && !failed; ++k) {
            const Press& p = kPresses[std::uniform_int_distribution<int>(0, int(std::size(kPresses)) - 1)(rng)];
            const std::vector<std::string> before = Unwrapped(*memo);
            const TPoint left = Caret();
            Key(p.vk, p.shift);
            ++keys;
            steps += std::string(" ") + p.name;
            const std::vector<std::string> after = Unwrapped(*memo);
            const TPoint at = Caret();
            std::string why;
            if (after.size() != before.size()) {
                why = "line count " + std::to_string(before.size()) + " -> " + std::to_string(after.size());
            } else {
                for (std::size_t i = 0; i < after.size() && why.empty(); ++i) {
                    std::string want = before[i];
                    if (int(i) == at.Y)
                        want = Padded(before[i], at.X);
                    else if (int(i) == left.Y)
                        want = TrimEnd(before[i]);
                    if (after[i] != want)
                        why = "line " + std::to_string(i) + " [" + after[i] + "] want [" + want + "]";
                }
            }
            // Where the Ctrl page and Home/End keys go.
            if (why.empty() && (p.shift & ssCtrl) && !after.empty()) {
                const int last = int(after.size()) - 1;
                if ((p.vk == VK_HOME || p.vk == VK_PRIOR) && at != TPoint{0, 0}) why = "caret not at the text's start";
                if (p.vk == VK_END && at != TPoint{int(TrimEnd(after.back()).size()), last}) why = "caret not at the end";
                if (p.vk == VK_NEXT && at != TPoint{int(after.back().size()), last}) why = "caret not at the end";
            }
            if (!why.empty()) {
                failed = true;
                ++failedRuns;
                ADD_FAILURE() << "seed " << seed << " margin " << margin << " press " << k << " (" << p.name
                              << ") caret " << left.X << "," << left.Y << " -> " << at.X << "," << at.Y << ": " << why
                              << "\n  steps:" << steps << "\n  before: " << Shown(before)
                              << "\n  after:  " << Shown(after);
            }
        }
    }
    if (runsVar) std::fprintf(stderr, "%d texts, %ld presses\n", runs, keys);
}
