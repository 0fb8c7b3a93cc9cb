// Every comparison the grid sorts, filters and finds by is an order: for random pairs and
// triples of cell texts of every kind (text, whole and decimal numbers, dates, times, empty,
// HTML, formulas, check boxes, wide texts) and every sort setting, it is antisymmetric and
// transitive. A sort ends whatever the comparison says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FilterComparisonModel.h"
#include "GridWindow.h"
#include "base/DateTime.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExUtil.h"

using namespace platform;
using namespace grid;

namespace {

// Rounds of a property: the number in the variable when set (a long run by hand), else n.
int Rounds(int n)
{
    const char* v = std::getenv("KORVELO_ORDER_ROUNDS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : n;
}

enum Kind { kText, kInteger, kFloat, kDate, kTime, kEmpty, kHTML, kFormula, kChecked, kWide, kOdd, kKinds };
const char* const kKindNames[] = {"text", "integer", "float", "date", "time", "empty",
                                  "HTML", "formula", "checked", "wide", "odd"};

struct CellText {
    Kind kind;
    std::string text;
    bool checked = false;  // for kChecked: the state of its check box
};

std::string Word(std::mt19937& rng)
{
    static const char* const words[] = {"ash", "Ash", "birch", "B", "cedar", "12a", "a12", "z", "Zeta", "elm elm",
                                        "\xe9t\xe9", "\xc9T\xc9", "-", "_x", "1/x", "x/1"};
    return words[rng() % std::size(words)];
}

CellText RandomCell(std::mt19937& rng, Kind k)
{
    const std::string sep(1, base::DateSeparator());
    auto num = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    switch (k) {
    case kText: return {k, Word(rng)};
    case kInteger: {
        static const char* const odd[] = {"0", "-0", "1,234", "-12", "007"};
        if (rng() % 4 == 0) return {k, odd[rng() % std::size(odd)]};
        return {k, std::to_string(num(-1000, 1000))};
    }
    case kFloat: {
        static const char* const odd[] = {".5", "-0.25", "1,000.5", "7.50", "1e3"};
        if (rng() % 4 == 0) return {k, odd[rng() % std::size(odd)]};
        return {k, std::to_string(num(-99, 99)) + "." + std::to_string(num(0, 99))};
    }
    case kDate:
        if (rng() % 4 == 0) return {k, std::to_string(num(1, 31)) + sep + std::to_string(num(1, 12))};
        return {k, std::to_string(num(1, 31)) + sep + std::to_string(num(1, 13)) + sep + std::to_string(num(1, 2030))};
    case kTime: {
        std::string t = std::to_string(num(0, 25)) + ":" + std::to_string(num(10, 59));
        if (rng() % 2) t += ":" + std::to_string(num(10, 59));
        return {k, t};
    }
    case kEmpty: return {k, ""};
    case kHTML: {
        static const char* const tags[] = {"b", "i", "u"};
        const std::string tag = tags[rng() % std::size(tags)];
        const std::string in = rng() % 2 ? Word(rng) : std::to_string(num(-20, 20));
        return {k, "<" + tag + ">" + in + "</" + tag + ">"};
    }
    case kFormula: {
        static const char* const f[] = {"=A1+1", "=SUM(B1:B3)", "=1", "=", "=-2"};
        return {k, f[rng() % std::size(f)]};
    }
    case kChecked: {
        CellText c{k, rng() % 3 == 0 ? Word(rng) : std::string(), bool(rng() % 2)};
        return c;
    }
    case kWide: {
        static const char16_t* const w[] = {u"\u03a9mega", u"\u03c9mega", u"alpha", u"\u4e2d\u6587", u"\U0001F600x", u"12"};
        return {k, EncodeWideStr(w[rng() % std::size(w)])};
    }
    case kOdd: {
        static const char* const odd[] = {"nan", "NaN", "inf", "-inf", "1e999", "-1e999", " 5", "5 ", "0x1A", "--1", "1-"};
        return {k, odd[rng() % std::size(odd)]};
    }
    case kKinds: break;
    }
    return {kText, ""};
}

CellText AnyCell(std::mt19937& rng) { return RandomCell(rng, Kind(rng() % kKinds)); }

std::string Describe(const CellText& c)
{
    return std::string(kKindNames[c.kind]) + " '" + c.text + "'" + (c.kind == kChecked ? (c.checked ? " [x]" : " [ ]") : "");
}

struct Setting {
    TSortStyle style;
    bool autoFormat, ignoreBlanks, blanksLast, full;
    TSortDirection direction;
};

std::string Describe(const Setting& s)
{
    return "style " + std::to_string(int(s.style)) + (s.autoFormat ? " auto" : "") + (s.ignoreBlanks ? " ignore-blanks" : "") +
           (s.blanksLast ? " blanks-last" : "") + (s.full ? " full" : "") +
           (s.direction == sdDescending ? " descending" : " ascending");
}

// A grid of three rows (1..3) under a fixed one and two normal columns, the cells of the pair
// or triple in column 1 and again (in another order) in column 2.
struct OrderTest : ::testing::Test, gridtest::GridWindow {
    void SetUp() override
    {
        Open(400, 200, 3, 4);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
    }
    void TearDown() override { Close(); }
    void Put(int col, int row, const CellText& c)
    {
        g->RemoveCheckBox(col, row);
        g->SetCells(col, row, c.text);
        if (c.kind == kChecked) g->AddCheckBox(col, row, c.checked, false);
    }
    void QSortBy(int col)
    {
        g->SortSettings().Column = col;
        g->QSort();
    }
    void Apply(const Setting& s)
    {
        g->SortSettings().AutoFormat = s.autoFormat;
        g->SortSettings().IgnoreBlanks = s.ignoreBlanks;
        g->SortSettings().BlankPos = s.blanksLast ? blLast : blFirst;
        g->SortSettings().Full = s.full;
        g->SortSettings().Direction = s.direction;
        const TSortStyle style = s.style;
        if (style == ssAutomatic && !s.autoFormat) g->OnGetFormat = nullptr;
        else g->OnGetFormat = [style](TObject*, int, TSortStyle& st, std::string&, std::string&) { st = style; };
    }
};

Setting RandomSetting(std::mt19937& rng)
{
    Setting s;
    s.style = TSortStyle(rng() % (int(ssUnicode) + 1));
    s.autoFormat = rng() % 2;
    s.ignoreBlanks = rng() % 2;
    s.blanksLast = rng() % 2;
    s.full = rng() % 2;
    s.direction = rng() % 2 ? sdDescending : sdAscending;
    return s;
}

// Antisymmetric and reflexive on all rows, transitive on every ordered triple.
template <class Cmp> void ExpectOrder(Cmp cmp, int rows, const std::string& what)
{
    for (int a = 1; a <= rows; ++a) {
        EXPECT_EQ(cmp(a, a), 0) << what << " row " << a << " against itself";
        for (int b = 1; b <= rows; ++b) {
            if (a != b) {
                EXPECT_EQ(cmp(a, b), -cmp(b, a)) << what << " rows " << a << "," << b;
            }
        }
    }
    if (rows < 3) return;
    int p[3] = {1, 2, 3};
    do {
        const int ab = cmp(p[0], p[1]), bc = cmp(p[1], p[2]), ac = cmp(p[0], p[2]);
        if (ab <= 0 && bc <= 0) {
            EXPECT_LE(ac, 0) << what << " rows " << p[0] << "<=" << p[1] << "<=" << p[2];
        }
        if (ab == 0 && bc == 0) {
            EXPECT_EQ(ac, 0) << what << " rows " << p[0] << "=" << p[1] << "=" << p[2];
        }
    } while (std::next_permutation(p, p + 3));
}

}  // namespace

// Automatic sorting of a column of words and numbers: each pair compares as numbers or as
// texts by its first cell, which gave 1 both ways for "ash" and "12"; the exchange sort
// swapped them on every pass and never returned.
TEST_F(OrderTest, SortByColumnOfAWordAndANumberReturns)
{
    g->SetRowCount(3);
    g->SetCells(1, 1, "ash");
    g->SetCells(1, 2, "12");
    ASSERT_TRUE(g->SortSettings().AutoFormat);
    EXPECT_EQ(g->Compare(1, 1, 2, sdAscending), -g->Compare(1, 2, 1, sdAscending));
    for (TSortDirection d : {sdAscending, sdDescending}) {
        g->SortSettings().Direction = d;
        g->SortByColumn(1);
        const bool up = d == sdAscending;
        EXPECT_EQ(g->Cells(1, 1), up ? "12" : "ash");
        EXPECT_EQ(g->Cells(1, 2), up ? "ash" : "12");
        QSortBy(1);
        EXPECT_EQ(g->Cells(1, 1), up ? "12" : "ash");
    }
}

// Kinds apart sort in one order (empty, numbers, dates, texts, check boxes); each kind in its
// own order within.
TEST_F(OrderTest, AutomaticSortPutsTheKindsInOneOrder)
{
    const std::string sep(1, base::DateSeparator());
    const std::vector<std::string> texts = {"pine", "12", "", "3" + sep + "4" + sep + "2001", "ash", "-3", "1" + sep + "2" + sep + "2001", "7.5"};
    g->SetRowCount(int(texts.size()) + 2);
    for (size_t k = 0; k < texts.size(); ++k) g->SetCells(1, int(k) + 1, texts[k]);
    g->SetCells(1, int(texts.size()) + 1, "");
    g->AddCheckBox(1, int(texts.size()) + 1, true, false);
    const std::vector<std::string> want = {"", "-3", "7.5", "12", "1" + sep + "2" + sep + "2001", "3" + sep + "4" + sep + "2001", "ash", "pine", ""};
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way ? "quick sort" : "exchange sort");
        if (way) QSortBy(1);
        else g->SortByColumn(1);
        for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(g->Cells(1, int(k) + 1), want[k]) << "row " << k + 1;
        EXPECT_EQ(g->GetCellType(1, int(want.size())), ctCheckBox);
    }
}

// The property: random pairs and triples of cells of every kind under random settings; Compare
// for the column alone, CompareLine over both columns, CompareLineIndexed over keys of both
// columns in either direction.
TEST_F(OrderTest, EveryComparisonIsAnOrderForEveryKindAndSetting)
{
    std::mt19937 rng(123);
    const int rounds = Rounds(3000);
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        const int rows = 2 + int(rng() % 2);
        g->SetRowCount(rows + 1);
        std::vector<CellText> a(static_cast<size_t>(rows)), b(static_cast<size_t>(rows));
        // one kind for all now and then, so that pairs of one kind come often
        const bool oneKind = rng() % 3 == 0;
        const Kind k = Kind(rng() % kKinds);
        for (int r = 0; r < rows; ++r) {
            a[size_t(r)] = oneKind ? RandomCell(rng, k) : AnyCell(rng);
            b[size_t(r)] = AnyCell(rng);
            Put(1, r + 1, a[size_t(r)]);
            Put(2, r + 1, b[size_t(r)]);
        }
        const Setting s = RandomSetting(rng);
        Apply(s);
        std::string what = Describe(s) + ":";
        for (int r = 0; r < rows; ++r) what += " [" + Describe(a[size_t(r)]) + " | " + Describe(b[size_t(r)]) + "]";
        SCOPED_TRACE(what);
        ExpectOrder([&](int x, int y) { return g->Compare(1, x, y, s.direction); }, rows, "Compare");
        ExpectOrder([&](int x, int y) { return g->CompareLine(1, x, y); }, rows, "CompareLine");
        TSortIndexList keys;
        keys.AddIndex(1, rng() % 2);
        keys.AddIndex(2, rng() % 2);
        g->SetSortIndexes(keys);
        ExpectOrder([&](int x, int y) { return g->CompareLineIndexed(0, x, y); }, rows, "CompareLineIndexed");
        // and the sorts end with the same cells
        std::vector<std::string> before;
        for (int r = 1; r <= rows; ++r) before.push_back(g->Cells(1, r));
        g->SortByColumn(1);
        QSortBy(1);
        g->SetSortIndexes(keys);  // the sort by one column forgets them
        g->QSortIndexed();
        std::vector<std::string> after;
        for (int r = 1; r <= rows; ++r) after.push_back(g->Cells(1, r));
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after);
    }
}

// The filter's comparisons (">" and "<" with an operand): for two texts x and y, x > y
// exactly when y < x, never both x > y and x < y, with and without case; transitive among
// texts compared alike (all as numbers, all as dates or all as texts): a number and a
// non-number compare as texts, so "10" > "9" > "1a" > "10".
TEST(FilterOrder, GreaterAndLessAreAnOrderForEveryKind)
{
    std::mt19937 rng(1231);
    // The operand is cut at blanks, "&" and "|"; "<" or ">" in it would be read as another
    // comparison, "=" and ";" join terms: texts without them.
    auto plain = [](std::string t) {
        t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return std::string_view(" &|<>=;^!\"*?\\").find(c) != std::string_view::npos; }),
                t.end());
        return t;
    };
    auto cmp = [](const std::string& x, const std::string& y, bool cs) {
        const bool gt = MatchStrEx(">" + y, x, cs), lt = MatchStrEx("<" + y, x, cs);
        EXPECT_FALSE(gt && lt) << "'" << x << "' both above and below '" << y << "'";
        return gt ? 1 : lt ? -1 : 0;
    };
    const int rounds = Rounds(3000);
    for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
        std::string t[3];
        for (std::string& s : t) s = plain(AnyCell(rng).text);
        const bool cs = rng() % 2;
        SCOPED_TRACE("'" + t[0] + "' '" + t[1] + "' '" + t[2] + "'" + (cs ? " with case" : ""));
        auto cased = [&](const std::string& x) { return cs ? x : base::AnsiUpperCase(x); };
        const int manner = filtermodel::Manner(cased(t[0]), cased(t[1]));
        const bool alike = filtermodel::Manner(cased(t[1]), cased(t[2])) == manner &&
                           filtermodel::Manner(cased(t[0]), cased(t[2])) == manner;
        const auto order = [&](int x, int y) { return cmp(t[x - 1], t[y - 1], cs); };
        if (alike) {
            ExpectOrder(order, 3, "filter");
        } else {
            for (int a = 1; a <= 3; ++a)
                for (int b = 1; b <= 3; ++b) EXPECT_EQ(order(a, b), -order(b, a)) << "filter rows " << a << "," << b;
        }
    }
}

// Finding a whole cell's text (fnMatchFull, with and without case) is an equivalence: a cell
// found by another's text finds that other by its own.
TEST_F(OrderTest, FindingAWholeTextIsSymmetric)
{
    std::mt19937 rng(1232);
    g->SetRowCount(3);
    const int rounds = Rounds(1000);
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        const CellText x = AnyCell(rng), y = AnyCell(rng);
        if (x.text == "\"\"" || y.text == "\"\"") continue;  // the text that finds empty cells
        const unsigned params = TExStringGrid::fnMatchFull | (rng() % 2 ? TExStringGrid::fnMatchCase : 0u) |
                                (rng() % 2 ? TExStringGrid::fnIgnoreHTMLTags : 0u);
        g->SetCells(1, 1, x.text);
        g->SetCells(1, 2, y.text);
        g->SetCells(2, 1, y.text);
        g->SetCells(2, 2, x.text);
        SCOPED_TRACE("'" + x.text + "' '" + y.text + "' params " + std::to_string(params));
        // searched column by column: column 1 holds x then y
        const TPoint byY = g->FindFirst(y.text, params), byX = g->FindFirst(x.text, params);
        const bool yFindsX = byY == TPoint{1, 1}, xFindsY = byX == TPoint{1, 2} || (byX == TPoint{1, 1} && g->FindNext() == TPoint{1, 2});
        if (!(params & TExStringGrid::fnIgnoreHTMLTags)) {
            EXPECT_EQ(yFindsX, xFindsY);
        }
    }
}

// A sort ends, its rows a permutation of the rows before, whatever the application's
// comparison answers: always "after", always "before", by chance, or by a flip each time.
TEST_F(OrderTest, ASortEndsWhateverTheComparisonSays)
{
    const int n = 40;
    g->SetRowCount(n + 1);
    std::vector<std::string> before;
    for (int r = 1; r <= n; ++r) {
        g->SetCells(1, r, "r" + std::to_string(r));
        before.push_back(g->Cells(1, r));
    }
    std::sort(before.begin(), before.end());
    std::mt19937 rng(7);
    int flip = 1;
    const std::vector<std::function<int()>> answers = {
        [] { return 1; }, [] { return -1; }, [&] { return int(rng() % 3) - 1; }, [&] { return flip = -flip; }};
    g->SortSettings().AutoFormat = false;
    g->OnGetFormat = [](TObject*, int, TSortStyle& st, std::string&, std::string&) { st = ssCustom; };
    for (size_t k = 0; k < answers.size(); ++k) {
        g->OnCustomCompare = [&, k](TObject*, const std::string&, const std::string&, int& res) { res = answers[k](); };
        for (int way = 0; way < 3; ++way) {
            if (way == 0) g->SortByColumn(1);
            if (way == 1) QSortBy(1);
            if (way == 2) g->QuickSort(1, 1, n);
            std::vector<std::string> after;
            for (int r = 1; r <= n; ++r) after.push_back(g->Cells(1, r));
            std::sort(after.begin(), after.end());
            EXPECT_EQ(after, before) << "answer " << k << " way " << way;
        }
    }
}
