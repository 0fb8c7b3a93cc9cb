// Footer totals in the grid's last row over data rows some of which are hidden: each row of
// the table gives the column's numbers, the rows hidden, whether hidden rows count, and the
// sum, average, count, minimum and maximum worked out by hand. Each total is calculated
// twice: a footer that reads its own old total would grow.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GridWindow.h"
#include "widgets/grid/FloatingFooter.h"

namespace {

struct FooterRow {
    const char* name;
    std::vector<double> data;   // column 1, rows 1.. (row 0 fixed, the last row the footer)
    std::vector<int> hidden;    // real rows hidden, in order
    bool countHidden;
    double sum, avg, count, min, max;
};

const std::vector<FooterRow> kRows = {
    {"NoneHidden", {5, 10}, {}, true, 15, 7.5, 2, 5, 10},
    {"NoneHiddenNotCounted", {5, 10}, {}, false, 15, 7.5, 2, 5, 10},
    // The reproduction: rows "5" (hidden) and "10".
    {"OneHiddenCounted", {5, 10}, {1}, true, 15, 7.5, 2, 5, 10},
    {"OneHiddenNotCounted", {5, 10}, {1}, false, 10, 10, 1, 10, 10},
    {"OneHiddenInTheMiddleCounted", {5, 10, 20}, {2}, true, 35, 35.0 / 3, 3, 5, 20},
    {"OneHiddenInTheMiddleNotCounted", {5, 10, 20}, {2}, false, 25, 12.5, 2, 5, 20},
    {"LastDataRowHiddenCounted", {5, 10, 20}, {3}, true, 35, 35.0 / 3, 3, 5, 20},
    {"LastDataRowHiddenNotCounted", {5, 10, 20}, {3}, false, 15, 7.5, 2, 5, 10},
    {"TwoHiddenCounted", {5, 10, 20}, {1, 2}, true, 35, 35.0 / 3, 3, 5, 20},
    {"TwoHiddenNotCounted", {5, 10, 20}, {1, 2}, false, 20, 20, 1, 20, 20},
    {"TwoHiddenApartCounted", {-4, 10, 20, 1}, {1, 3}, true, 27, 6.75, 4, -4, 20},
    {"TwoHiddenApartNotCounted", {-4, 10, 20, 1}, {1, 3}, false, 11, 5.5, 2, 1, 10},
};

class FooterHiddenRowsCases : public ::testing::TestWithParam<FooterRow> {
protected:
    void TearDown() override
    {
        if (w.form) w.form->Free();
    }
    gridtest::GridWindow w;
};

TEST_P(FooterHiddenRowsCases, TotalsOverTheDataRows)
{
    const FooterRow& r = GetParam();
    const int rows = int(r.data.size()) + 2;
    w.Open(400, 300, 6, rows);
    grid::TExStringGrid* g = w.g;
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    g->FloatFormat = "%.6f";
    for (int c = 1; c <= 5; ++c) {
        for (std::size_t k = 0; k < r.data.size(); ++k) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", r.data[k]);
            g->SetCells(c, int(k) + 1, buf);
        }
        g->SetCells(c, rows - 1, "1000");  // an old total in the footer row
    }
    // Hide from the last so that each real row keeps its display index until hidden.
    for (auto it = r.hidden.rbegin(); it != r.hidden.rend(); ++it) g->HideRow(*it);
    ASSERT_EQ(g->NumHiddenRows(), int(r.hidden.size()));
    grid::TFloatingFooter& f = g->FloatingFooter();
    f.SetVisible(true);
    f.SetFooterStyle(grid::fsFixedLastRow);
    f.CalculateHiddenRows = r.countHidden;
    const grid::TColumnCalcType kinds[5] = {grid::acSUM, grid::acAVG, grid::acCOUNT, grid::acMIN, grid::acMAX};
    const double want[5] = {r.sum, r.avg, r.count, r.min, r.max};
    const char* names[5] = {"sum", "average", "count", "minimum", "maximum"};
    for (int c = 1; c <= 5; ++c) f.SetColumnCalc(c, kinds[c - 1]);
    const int last = g->RowCount() - 1;  // display row of the footer
    for (int round = 1; round <= 2; ++round) {
        g->CalcFooter(-1);
        for (int c = 1; c <= 5; ++c)
            EXPECT_NEAR(g->GetFloats(c, last), want[c - 1], 1e-6) << names[c - 1] << ", calculation " << round;
    }
    // The data rows are untouched.
    for (std::size_t k = 0; k < r.data.size(); ++k) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", r.data[k]);
        EXPECT_EQ(g->Cells(1, int(k) + 1), buf) << "real row " << k + 1;
    }
}

// A custom footer is asked with the footer's row counted with the hidden rows (or not).
struct CustomRow {
    const char* name;
    int dataRows;
    std::vector<int> hidden;
    bool countHidden;
    int askedRow;  // R + h: the display row of the footer, plus the hidden rows when they count
};

const std::vector<CustomRow> kCustomRows = {
    {"NoneHidden", 2, {}, true, 3},
    {"OneHiddenCounted", 2, {1}, true, 3},
    {"OneHiddenNotCounted", 2, {1}, false, 2},
    {"TwoHiddenCounted", 3, {1, 2}, true, 4},
    {"TwoHiddenNotCounted", 3, {1, 2}, false, 2},
};

class FooterCustomRowCases : public ::testing::TestWithParam<CustomRow> {
protected:
    void TearDown() override
    {
        if (w.form) w.form->Free();
    }
    gridtest::GridWindow w;
};

TEST_P(FooterCustomRowCases, TheHandlerIsAskedForTheFootersRow)
{
    const CustomRow& r = GetParam();
    w.Open(400, 300, 3, r.dataRows + 2);
    grid::TExStringGrid* g = w.g;
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    for (int k = 1; k <= r.dataRows; ++k) g->SetCells(1, k, std::to_string(k));
    for (auto it = r.hidden.rbegin(); it != r.hidden.rend(); ++it) g->HideRow(*it);
    grid::TFloatingFooter& f = g->FloatingFooter();
    f.SetVisible(true);
    f.SetFooterStyle(grid::fsFixedLastRow);
    f.CalculateHiddenRows = r.countHidden;
    f.SetColumnCalc(1, grid::acCUSTOM);
    std::vector<int> asked;
    f.OnCalcFooter = [&](platform::TObject*, int col, int row, std::string& value) {
        asked.push_back(row);
        value = "c" + std::to_string(col);
    };
    g->CalcFooter(1);
    EXPECT_EQ(asked, std::vector<int>{r.askedRow});
    EXPECT_EQ(g->GetCellEx(1, g->RowCount() - 1), "c1");
}

INSTANTIATE_TEST_SUITE_P(Rows, FooterCustomRowCases, ::testing::ValuesIn(kCustomRows),
                         [](const ::testing::TestParamInfo<CustomRow>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Rows, FooterHiddenRowsCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FooterRow>& i) { return std::string(i.param.name); });

}  // namespace
