// Column widths and order kept in an INI file.
#include <gtest/gtest.h>

#include <filesystem>

#include "GridWindow.h"
#include "base/IniFile.h"
#include "support/TestSupport.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExObj.h"

using namespace grid;

namespace {

// Fixture with three columns headed a, b and c whose widths and order are kept in an INI file. The
// file lies in a temporary directory belonging to the test.
struct SettingsTest : ::testing::Test, gridtest::GridWindow {
    testsupport::TempDir dir{"gridsettings"};
    void SetUp() override
    {
        Open(500, 300, 3, 2);
        g->SetFixedCols(0);
        g->ColumnSize().Location = clIniFile;
        g->ColumnSize().Key = dir.file("cols.ini");
        g->ColumnSize().Section = "Grid";
        for (int c = 0; c < 3; ++c) g->SetCells(c, 0, std::string(1, char('a' + c)));
        // The column order is set once the headers are in place and before a test loads or saves
        // positions.
        g->SetColumnOrder();
    }
    void TearDown() override { Close(); }
};

}  // namespace

TEST_F(SettingsTest, WidthsRoundTripAndNothingWithoutAKey)
{
    g->SetColWidths(1, 77);
    g->SaveColSizes();
    base::TIniFile ini(dir.file("cols.ini"));
    EXPECT_EQ(ini.ReadInteger("Grid", "Col1", 0), 77);
    // Column 2 was never changed, yet its width of 64 is in the file: a save writes more than the
    // widths that were altered.
    EXPECT_EQ(ini.ReadInteger("Grid", "Col2", 0), 64);
    // The width is changed after the save, so only a load that works can bring back 77.
    g->SetColWidths(1, 20);
    g->LoadColSizes();
    EXPECT_EQ(g->ColWidths(1), 77);
    // With an empty key neither call does anything: the width stays 20, though the file still
    // holds 77.
    g->ColumnSize().Key.clear();
    g->SetColWidths(1, 20);
    g->SaveColSizes();
    g->LoadColSizes();
    EXPECT_EQ(g->ColWidths(1), 20);
}

TEST_F(SettingsTest, StoredOrderIsAppliedAsFarAsItFits)
{
    // Entry i of pos is written as "Pos" plus i and names the column to be shown at place i. For
    // 2, 0, 1 the headers read c, a, b. For 1, 1, 9 the second 1 and the 9 are dropped, which
    // leaves b, followed by a and c.
    struct Case {
        std::vector<long long> pos;
        std::string want;
    } cases[] = {
        {{2, 0, 1}, "cab"},
        {{2}, "cab"},        // shorter than the grid: the rest follow in their order
        {{1, 1, 9}, "bac"},  // repeated and unknown columns are left out
    };
    for (const Case& k : cases) {
        base::TIniFile ini(dir.file("cols.ini"));
        // A shorter list does not overwrite the longer one before it, so leftover entries would be
        // read along with the new ones.
        ASSERT_TRUE(ini.EraseSection("Grid"));
        for (size_t i = 0; i < k.pos.size(); ++i)
            ASSERT_TRUE(ini.WriteInteger("Grid", "Pos" + std::to_string(i), k.pos[i]));
        // A fresh grid is used in each round because loading reorders the columns, and the next
        // case has to start from a, b, c again.
        gridtest::GridWindow w;
        w.Open(300, 200, 3, 2);
        w.g->SetFixedCols(0);
        w.g->ColumnSize().Location = clIniFile;
        w.g->ColumnSize().Key = g->ColumnSize().Key;
        w.g->ColumnSize().Section = "Grid";
        for (int c = 0; c < 3; ++c) w.g->SetCells(c, 0, std::string(1, char('a' + c)));
        w.g->SetColumnOrder();
        w.g->LoadColPositions();
        EXPECT_EQ(w.g->Cells(0, 0) + w.g->Cells(1, 0) + w.g->Cells(2, 0), k.want);
        w.g->SaveColPositions();
        w.Close();
    }
}

// In the registry's stand-in a load on a fresh profile leaves the disk alone; the first
// save makes the settings folder and the next grid reads the widths back.
TEST_F(SettingsTest, OnlyASaveMakesTheSettingsFolder)
{
    // The settings root points to a folder that does not exist yet, for as long as this variable
    // lives.
    const testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir.file("fresh"));
    g->ColumnSize().Location = clRegistry;
    g->ColumnSize().Key = "Software\\Korvelo";
    g->ColumnSize().Section = "Columns";
    g->LoadColSizes();
    g->LoadColPositions();
    EXPECT_FALSE(std::filesystem::exists(dir.file("fresh")));
    g->SetColWidths(2, 91);
    g->SaveColSizes();
    // The folder is named after the last part of the key; the leading "Software" does not show in
    // the path.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("fresh/Korvelo")));
    gridtest::GridWindow w;
    w.Open(300, 200, 3, 2);
    w.g->ColumnSize().Location = clRegistry;
    w.g->ColumnSize().Key = g->ColumnSize().Key;
    w.g->ColumnSize().Section = "Columns";
    w.g->LoadColSizes();
    EXPECT_EQ(w.g->ColWidths(2), 91);
    w.Close();
}
