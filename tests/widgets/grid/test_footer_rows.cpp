// Footer totals read the rows of one kind: display rows, or real rows with the hidden ones
// when CalculateHiddenRows is set, however many rows are hidden. The generators fill random
// columns, hide random rows, group by a column or make nodes by hand, and check each total
// (and each group's total) against one worked out from the cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "GridWindow.h"
#include "base/StrUtils.h"
#include "support/Generators.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/FloatingFooter.h"

using namespace grid;

namespace {

struct FooterRowsTest : ::testing::Test, gridtest::GridWindow {
    char dec = '.', thou = ',';
    void SetUp() override
    {
        dec = base::DecimalSeparator();
        thou = base::ThousandSeparator();
        base::SetDecimalSeparator('.');
        base::SetThousandSeparator(',');
        Open(400, 300, 3, 4);
    }
    void TearDown() override
    {
        Close();
        base::SetDecimalSeparator(dec);
        base::SetThousandSeparator(thou);
    }
};

}  // namespace

TEST_F(FooterRowsTest, OneHiddenRowIsCountedAndTheFooterIsNot)
{
    g->SetCells(1, 1, "5");
    g->SetCells(1, 2, "10");
    g->FloatingFooter().SetVisible(true);
    g->FloatingFooter().CalculateHiddenRows = true;
    g->HideRow(1);
    ASSERT_EQ(g->NumHiddenRows(), 1);
    g->FloatingFooter().SetColumnCalc(1, acSUM);
    const int footer = g->RowCount() - 1;
    for (int round = 0; round < 3; ++round) {
        g->CalcFooter(-1);
        EXPECT_DOUBLE_EQ(g->GetFloats(1, footer), 15) << "calculation " << round;
    }
    for (TColumnCalcType t : {acMIN, acMAX, acAVG}) {
        g->FloatingFooter().SetColumnCalc(1, t);
        g->CalcFooter(1);
        EXPECT_DOUBLE_EQ(g->GetFloats(1, footer), t == acMIN ? 5 : t == acMAX ? 10 : 7.5) << int(t);
    }
}

// Random data rows (numbers, empty texts, words), random hidden rows and each calculation
// type, with and without hidden rows counted; each total twice, so that the footer's own
// earlier total would show.
TEST_F(FooterRowsTest, RandomFootersMatchACellModel)
{
    const char* texts[] = {"", "x", "-", "1,250", "0"};
    const TColumnCalcType kinds[] = {acSUM, acAVG, acMIN, acMAX, acCOUNT};
    const unsigned runs = testsupport::GeneratorRuns(120);
    int checked = 0;
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        Close();
        const int data = r.Between(1, 9);
        Open(400, 300, 3, data + 2);
        std::vector<std::string> cells(std::size_t(data + 1));
        for (int k = 1; k <= data; ++k) {
            cells[std::size_t(k)] = r.Chance(70) ? std::to_string(r.Between(-50, 200)) : std::string(r.Pick(texts));
            g->SetCells(1, k, cells[std::size_t(k)]);
        }
        g->FloatingFooter().SetVisible(true);
        const bool counted = r.Chance(60);
        g->FloatingFooter().CalculateHiddenRows = counted;
        std::vector<bool> hidden(std::size_t(data + 1), false);
        const int toHide = r.Below(data);  // at least one row stays shown
        for (int n = 0; n < toHide; ++n) {
            const int k = r.Between(1, data);
            if (hidden[std::size_t(k)]) continue;
            g->HideRow(k);  // a real row
            hidden[std::size_t(k)] = true;
        }
        const TColumnCalcType kind = r.Pick(kinds);
        g->FloatingFooter().SetColumnCalc(1, kind);
        // The model: the rows read, the numbers they hold (a word holds none).
        std::vector<int> rows;
        for (int k = 1; k <= data; ++k)
            if (counted || !hidden[std::size_t(k)]) rows.push_back(k);
        auto number = [&](int k) -> std::optional<double> {
            std::string t = cells[std::size_t(k)];
            if (t.empty() || t == "-") return 0.0;
            if (t == "x") return std::nullopt;
            t.erase(std::remove(t.begin(), t.end(), ','), t.end());
            return std::stod(t);
        };
        double sum = 0;
        std::optional<double> lo, hi;
        for (int k : rows)
            if (auto v = number(k)) {
                sum += *v;
                lo = lo ? std::min(*lo, *v) : *v;
                hi = hi ? std::max(*hi, *v) : *v;
            }
        const int shownData = int(std::count(hidden.begin() + 1, hidden.end(), false));
        const int h = counted ? data - shownData : 0;
        std::string want;
        switch (kind) {
        case acSUM: want = base::FloatToStr(sum); break;
        case acAVG: want = base::FloatToStr(sum / double(shownData + h)); break;
        case acCOUNT: want = base::FloatToStr(double(shownData + h)); break;
        default:
            // Min and max start from the first row read, which must hold a number.
            if (number(rows.front())) want = base::FloatToStr(kind == acMIN ? *lo : *hi);
            break;
        }
        const int footer = g->RowCount() - 1;
        for (int round = 0; round < 2; ++round) {
            g->CalcFooter(-1);
            const std::string got = g->GetCellEx(1, footer);
            if (want.empty()) {
                EXPECT_EQ(got, "") << "seed " << seed;
            } else {
                ASSERT_FALSE(got.empty()) << "seed " << seed;
                EXPECT_NEAR(g->GetFloats(1, footer), std::stod(want), 0.006)  // written in the float format
                    << "seed " << seed << " kind " << int(kind) << " counted " << counted << " round " << round;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// Grouped and contracted, the hidden rows not counted: the footer reads only group headers,
// none of them a counted row, so the extremes are empty, as the sum is 0.
TEST_F(FooterRowsTest, GroupedExtremesOverNoCountedRowAreEmpty)
{
    for (const bool words : {false, true}) {
        Close();
        Open(400, 300, 3, 5);
        g->SetFixedRows(1);
        const char* keys[] = {"10", "20", "10", "20"};
        const char* wordKeys[] = {"ash", "birch", "ash", "birch"};
        const char* values[] = {"-2", "-9", "28", "2"};
        for (int k = 0; k < 4; ++k) {
            g->SetCells(1, k + 1, words ? wordKeys[k] : keys[k]);
            g->SetCells(2, k + 1, values[k]);
        }
        g->Group(1);
        g->ContractAll();
        g->SetRowCount(g->RowCount() + 1);
        g->FloatingFooter().SetVisible(true);
        g->FloatingFooter().CalculateHiddenRows = false;
        const int footer = g->RowCount() - 1;
        for (TColumnCalcType kind : {acMIN, acMAX, acSUM}) {
            g->FloatingFooter().SetColumnCalc(1, kind);
            g->CalcFooter(1);
            if (kind == acSUM) EXPECT_DOUBLE_EQ(g->GetFloats(1, footer), 0) << words;
            else EXPECT_EQ(g->GetCellEx(1, footer), "") << int(kind) << (words ? " words" : " numbers");
        }
        // with the hidden rows counted the data rows are read
        g->FloatingFooter().CalculateHiddenRows = true;
        g->FloatingFooter().SetColumnCalc(1, acMIN);
        g->CalcFooter(1);
        EXPECT_DOUBLE_EQ(g->GetFloats(1, footer), -9) << words;
    }
}

namespace {

// A cell's number as the aggregates read it: an empty text is 0, a word is none.
std::optional<double> Number(const std::string& t)
{
    if (t.empty()) return 0.0;
    if (t == "x") return std::nullopt;
    return std::stod(t);
}

// The footer's figures over rows read in order: the first counted row starts the minimum and
// maximum (a word there gives none), the counted rows add up and take part in both.
struct Totals {
    double sum = 0;
    std::optional<double> lo, hi;
    void Start(const std::string& first) { lo = hi = Number(first); }
    void Add(const std::string& t)
    {
        const std::optional<double> v = Number(t);
        if (!v) return;
        sum += *v;
        if (lo) lo = std::min(*lo, *v), hi = std::max(*hi, *v);
    }
};

}  // namespace

// Random grids grouped by Group() on a column of a few numbers, or holding nodes and summary
// rows made by hand, with Grouping.Summary on or off, some contracted with the hidden rows
// counted: the footer's sum, average, count, minimum and maximum, and GroupSum's and
// GroupCount's totals in each group's row, against totals worked out here from the cells. A
// grouped grid leaves its header and summary rows out; nodes made by hand count as any row.
TEST_F(FooterRowsTest, RandomGroupedAndHandMadeNodesMatchTheirOwnTotals)
{
    const char* numberKeys[] = {"10", "20", "30"};
    const char* wordKeys[] = {"ash", "birch", "cedar"};
    const unsigned runs = testsupport::GeneratorRuns(120);
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        Close();
        const int n = r.Between(1, 8);
        Open(400, 300, 4, n + 1);
        g->SetFixedRows(1);
        g->SetFixedCols(1);
        // cells[row][col] of the data rows 1..n, columns 1..3
        std::vector<std::vector<std::string>> cells(std::size_t(n + 1), std::vector<std::string>(4));
        for (int k = 1; k <= n; ++k)
            for (int c = 1; c <= 3; ++c) {
                const int roll = r.Below(100);
                cells[std::size_t(k)][std::size_t(c)] = roll < 15   ? ""
                                                        : roll < 25 ? "x"
                                                                    : std::to_string(r.Between(-20, 40));
            }
        const bool grouped = r.Chance(50), summary = r.Chance(50), contract = r.Chance(30), words = r.Chance(50);
        const char* const* keys = words ? wordKeys : numberKeys;
        const int key = r.Between(1, 2);
        if (grouped)
            for (int k = 1; k <= n; ++k) cells[std::size_t(k)][std::size_t(key)] = keys[r.Below(3)];
        for (int k = 1; k <= n; ++k)
            for (int c = 1; c <= 3; ++c) g->SetCells(c, k, cells[std::size_t(k)][std::size_t(c)]);
        g->Grouping.Summary = summary;
        std::string trace = "seed " + std::to_string(seed) +
                            (grouped ? ", grouped by " + std::to_string(key) + (words ? " (words)" : "") : ", nodes") +
                            (summary ? ", summaries" : "") + (contract ? ", contracted" : "");

        // The rows as the grid shows them once built, before contraction: the text of each
        // footer column, whether the totals leave the row out, and the groups (node row,
        // target row of its total, its rows).
        std::vector<std::vector<std::string>> shown{{}};  // row 0 stands for the fixed row
        std::vector<bool> left{false};
        struct Group {
            int row, target;
            std::vector<int> rows;
        };
        std::vector<Group> groups;
        std::vector<int> cols;  // the display columns and their columns in cells
        if (grouped) {
            for (int c = 1; c <= 3; ++c)
                if (c != key) cols.push_back(c);
            for (int ki = 0; ki < 3; ++ki) {
                const char* k = keys[ki];
                std::vector<int> members;
                for (int y = 1; y <= n; ++y)
                    if (cells[std::size_t(y)][std::size_t(key)] == k) members.push_back(y);
                if (members.empty()) continue;
                Group grp{int(shown.size()), 0, {}};
                shown.push_back({k, ""});  // the header holds the group's value in column 1
                left.push_back(true);
                for (int y : members) {
                    grp.rows.push_back(int(shown.size()));
                    shown.push_back(
                        {cells[std::size_t(y)][std::size_t(cols[0])], cells[std::size_t(y)][std::size_t(cols[1])]});
                    left.push_back(false);
                }
                grp.target = grp.row;
                if (summary) {
                    grp.target = int(shown.size());
                    shown.push_back({"", ""});
                    left.push_back(true);
                }
                groups.push_back(grp);
            }
            g->Group(key);
        } else {
            cols = {1, 2};
            for (int y = 1; y <= n; ++y) {
                shown.push_back({cells[std::size_t(y)][1], cells[std::size_t(y)][2]});
                left.push_back(false);
            }
            // Nodes over rows inside the data, nested or not; summary rows elsewhere.
            std::vector<int> spans(std::size_t(n + 1), 0);  // 0: no node
            for (int y = 1; y <= n; ++y) {
                const int roll = r.Below(6);
                if (roll == 0 && y < n) {
                    const int span = r.Between(1, n - y);  // its total's row stays a data row
                    g->AddNode(y, span);
                    spans[std::size_t(y)] = span;
                    trace += " node(" + std::to_string(y) + "," + std::to_string(span) + ")";
                } else if (roll == 1) {
                    g->AddSummary(y);
                    trace += " summary(" + std::to_string(y) + ")";
                }
            }
            // GroupCalc's walk: a node's total goes to its row, or below its rows with Summary.
            for (int b = 1; b <= n;) {
                if (spans[std::size_t(b)] == 0) {
                    ++b;
                    continue;
                }
                const int s = spans[std::size_t(b)];
                Group grp{b, summary ? b + s : b, {}};
                for (int y = b + 1; y <= b + s - 1; ++y) grp.rows.push_back(y);
                groups.push_back(grp);
                b += s;
            }
        }
        const int rows = int(shown.size());
        std::string dump;  // the grid's rows, for a failure
        for (int y = 0; y < g->RowCount(); ++y) {
            dump += "\n";
            for (int c = 0; c < g->ColCount(); ++c) dump += g->Cells(c, y) + "|";
            dump += g->IsNode(y) ? " node" : g->IsSummary(y) ? " summary" : "";
        }
        ASSERT_EQ(g->RowCount(), rows) << trace << dump;
        if (contract) g->ContractAll();
        g->SetRowCount(g->RowCount() + 1);  // the footer's row
        g->FloatingFooter().SetVisible(true);
        // Contracted, the totals count the hidden rows or read the shown ones only.
        const bool counted = !contract || r.Chance(50);
        g->FloatingFooter().CalculateHiddenRows = contract && counted;
        if (!counted) trace += ", hidden rows not counted";
        // The rows the totals read: ContractAll hides the rows of the outermost nodes.
        std::vector<bool> read(std::size_t(rows), true);
        if (!counted)
            for (const Group& grp : groups)
                for (int y : grp.rows) read[std::size_t(y)] = false;

        for (int c = 1; c <= 2; ++c) {
            Totals t;
            int y0 = 1;
            while (y0 + 1 < rows && (left[std::size_t(y0)] || !read[std::size_t(y0)])) ++y0;
            // Group() may order a group's rows its own way: the first counted row is the grid's;
            // with none counted there is no extreme.
            if (y0 < rows && !left[std::size_t(y0)] && read[std::size_t(y0)]) t.Start(g->GetCellsEx(c, y0));
            for (int y = 1; y < rows; ++y)
                if (!left[std::size_t(y)] && read[std::size_t(y)]) t.Add(shown[std::size_t(y)][std::size_t(c - 1)]);
            const double count = double(std::count(read.begin() + 1, read.end(), true));
            g->FloatingFooter().OnCalcFooter = [](platform::TObject*, int col, int, std::string& v) { v = "own " + std::to_string(col); };
            for (TColumnCalcType kind : {acSUM, acAVG, acCOUNT, acMIN, acMAX, acNONE, acCUSTOM}) {
                g->FloatingFooter().SetColumnCalc(c, kind);
                g->CalcFooter(c);
                const std::string got = g->GetCellEx(c, g->RowCount() - 1);
                if (kind == acNONE || kind == acCUSTOM) {
                    EXPECT_EQ(got, kind == acNONE ? "" : "own " + std::to_string(c)) << trace << ", column " << c;
                    continue;
                }
                std::optional<double> want;
                if (kind == acSUM) want = t.sum;
                if (kind == acAVG) want = t.sum / count;
                if (kind == acCOUNT) want = count;
                if (kind == acMIN) want = t.lo;
                if (kind == acMAX) want = t.hi;
                if (!want) {
                    EXPECT_EQ(got, "") << trace << ", column " << c << ", kind " << int(kind);
                    continue;
                }
                ASSERT_FALSE(got.empty()) << trace << ", column " << c << ", kind " << int(kind) << dump;
                EXPECT_NEAR(g->GetFloats(c, g->RowCount() - 1), *want, 0.006)
                    << trace << ", column " << c << ", kind " << int(kind);
            }
        }
        // Each group's total and count over its rows, hidden or not, written and read back by
        // real row; the footer's sum after them.
        for (int c = 1; c <= 2; ++c) {
            std::vector<std::string> col(static_cast<std::size_t>(rows));
            for (int y = 1; y < rows; ++y) col[std::size_t(y)] = shown[std::size_t(y)][std::size_t(c - 1)];
            g->GroupSum(c);
            for (const Group& grp : groups) {
                double sum = 0;
                for (int y : grp.rows)
                    if (auto v = Number(col[std::size_t(y)])) sum += *v;
                col[std::size_t(grp.target)] = std::to_string(int(std::lround(sum)));
                EXPECT_NEAR(g->GetAllFloats(c, grp.target), sum, 0.006)
                    << trace << ", column " << c << ", GroupSum of the node in row " << grp.row;
            }
            double sum = 0;
            for (int y = 1; y < rows; ++y)
                if (!left[std::size_t(y)] && read[std::size_t(y)])
                    if (auto v = Number(col[std::size_t(y)])) sum += *v;
            g->FloatingFooter().SetColumnCalc(c, acSUM);
            g->CalcFooter(c);
            EXPECT_NEAR(g->GetFloats(c, g->RowCount() - 1), sum, 0.006)
                << trace << ", column " << c << ", sum after GroupSum";
            g->GroupCount(c);
            for (const Group& grp : groups)
                EXPECT_NEAR(g->GetAllFloats(c, grp.target), double(grp.rows.size()), 0.006)
                    << trace << ", column " << c << ", GroupCount of the node in row " << grp.row;
        }
    }
}
