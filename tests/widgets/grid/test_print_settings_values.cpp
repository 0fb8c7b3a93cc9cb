// The print settings file gives back every text and number the settings hold.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "GridWindow.h"
#include "support/TestSupport.h"
#include "widgets/grid/ExGrid.h"

using namespace grid;

namespace {

// Saves a single changed print setting from one grid and loads it into a second, fresh grid, for
// texts and for numbers. Each case gets new grids and a new directory, so no value can leak from
// the case before. The directory belongs to the saving grid's fixture, which must stay alive until
// the load is done.
struct SettingsGrid : gridtest::GridWindow {
    testsupport::TempDir dir{"gridprint-values"};
    SettingsGrid() { Open(300, 200, 3, 3); }
    ~SettingsGrid() { Close(); }
};

}  // namespace

TEST(GridPrintSettingsValues, TextsWithBlanksAtTheirEndsReadBackWhole)
{
    // The member pointer lets one loop set and read whichever field the case names.
    struct Case {
        const char* what;
        std::string TPrintSettings::*field;
        std::string value;
    } cases[] = {
        {"PageNumSep", &TPrintSettings::PageNumSep, " of "},
        {"PagePrefix", &TPrintSettings::PagePrefix, "Page "},
        {"PageSuffix", &TPrintSettings::PageSuffix, " end"},
        {"DateFormat", &TPrintSettings::DateFormat, " dd/mm/yyyy "},
        {"TitleText", &TPrintSettings::TitleText, "  Offsets  "},
        {"TitleText", &TPrintSettings::TitleText, "\"in quotes\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " [" + c.value + "]");
        SettingsGrid f;
        f.g->PrintSettings().*c.field = c.value;
        const std::string file = f.dir.file("print.ini");
        f.g->SavePrintSettings(file, "Print");
        // This grid has not seen the value, so a match has to come from the file.
        SettingsGrid other;
        other.g->LoadPrintSettings(file, "Print");
        EXPECT_EQ(other.g->PrintSettings().*c.field, c.value);
    }
}

// Takes values of a million and more and both ends of int. A case passes if the number comes back
// unchanged or if saving throws.
TEST(GridPrintSettingsValues, NumbersReadBackAsHeldOrAreRefusedAtTheWrite)
{
    struct Case {
        const char* what;
        int TPrintSettings::*field;
        int value;
    } cases[] = {
        {"ColumnSpacing", &TPrintSettings::ColumnSpacing, 2000000},
        {"RowSpacing", &TPrintSettings::RowSpacing, -2000000},
        {"TitleSpacing", &TPrintSettings::TitleSpacing, INT_MAX},
        {"FixedHeight", &TPrintSettings::FixedHeight, 1000001},
        {"FooterSize", &TPrintSettings::FooterSize, INT_MIN},
        {"HeaderSize", &TPrintSettings::HeaderSize, 5000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.value));
        SettingsGrid f;
        f.g->PrintSettings().*c.field = c.value;
        const std::string file = f.dir.file("print.ini");
        bool written = true;
        try {
            f.g->SavePrintSettings(file, "Print");
        } catch (const std::exception&) {
            written = false;  // a refusal at the write is allowed; a changed value read back is not
        }
        // After a refused save there is no file to rely on, so the case ends here.
        if (!written) continue;
        SettingsGrid other;
        other.g->LoadPrintSettings(file, "Print");
        EXPECT_EQ(other.g->PrintSettings().*c.field, c.value);
    }
}
