// Footer totals read the rows of one kind: display rows, or real rows with the hidden ones
// when CalculateHiddenRows is set, however many rows are hidden. The generator fills random
// columns, hides random rows and checks each total against a model of the cells.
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
