// Every value a setter takes is written to the settings file and read back as taken.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MemoFixture.h"
#include "base/IniFile.h"
#include "support/TestSupport.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoPrint.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

namespace {

// Runs settings through a full round trip: a first editor gets a value through its setter and
// saves a file, a second one loads that file, and the same getter reads both. The fixture supplies
// the editors and a temporary folder, and two tables supply the cases as pairs of setter and
// getter. Numbers are compared with what the first editor kept after the set call, texts with the
// literal that was passed in. Saving has to come after setting, and the second editor must be made
// anew, or the comparison would not depend on the file.
class SettingsAsTaken : public MemoTest {
protected:
    // The fixture's owner owns the editor, so the tests never delete one and both editors of a
    // case stay alive together. The handle is created here, before a setting is touched, so both
    // sides of a round trip start from the same state.
    TExMemo* Fresh()
    {
        auto* m = new TExMemo(owner.get());
        m->SetBounds(0, 0, 400, 200);
        m->HandleNeeded();
        return m;
    }
    // Google Test builds a new fixture object per test, so the two tests do not share a folder.
    // Within one test the cases reuse a single file name, and each save replaces the file before
    // it is loaded.
    testsupport::TempDir dir{"memo-settings-taken"};
};

// Filled by position, so the order of the fields matters. The getter serves both editors, which
// keeps the two readings comparable.
struct NumberCase {
    const char* what;
    std::function<void(TExMemo&, int)> set;
    std::function<int(TExMemo&)> get;
    int value;
};

struct TextCase {
    const char* what;
    std::function<void(TExMemo&, const std::string&)> set;
    std::function<std::string(TExMemo&)> get;
    std::string value;
};

}  // namespace

TEST_F(SettingsAsTaken, NumbersTheSettersTakeReadBackAsTaken)
{
    const NumberCase cases[] = {
        {"GutterWidth", [](TExMemo& m, int v) { m.Gutter()->SetGutterWidth(v); },
         [](TExMemo& m) { return m.Gutter()->GutterWidth(); }, 2500},
        {"DigitCount", [](TExMemo& m, int v) { m.Gutter()->SetDigitCount(v); },
         [](TExMemo& m) { return m.Gutter()->DigitCount(); }, 25},
        {"LineNumberStart", [](TExMemo& m, int v) { m.Gutter()->SetLineNumberStart(v); },
         [](TExMemo& m) { return m.Gutter()->LineNumberStart(); }, 1500000000},
        {"RightMargin", [](TExMemo& m, int v) { m.SetRightMargin(v); }, [](TExMemo& m) { return m.RightMargin(); },
         20000},
        {"PrintMarginLeft",
         [](TExMemo& m, int v) {
             // Changes a copy of the options and hands the whole set back, so the value passes
             // through SetPrintOptions and the other options go along as they were.
             TPrintOptions o = *m.PrintOptions();
             o.MarginLeft = v;
             m.SetPrintOptions(o);
         },
         [](TExMemo& m) { return m.PrintOptions()->MarginLeft; }, -10},
        {"PrintMarginTop",
         [](TExMemo& m, int v) {
             TPrintOptions o = *m.PrintOptions();
             o.MarginTop = v;
             m.SetPrintOptions(o);
         },
         [](TExMemo& m) { return m.PrintOptions()->MarginTop; }, 12000},
        {"CompletionDelay", [](TExMemo& m, int v) { m.AutoCompletion()->SetDelay(v); },
         [](TExMemo& m) { return m.AutoCompletion()->Delay(); }, 120000},
        {"HintDelay", [](TExMemo& m, int v) { m.SetAutoHintParameterDelay(v); },
         [](TExMemo& m) { return m.AutoHintParameterDelay(); }, 90000},
        {"CompletionWidth", [](TExMemo& m, int v) { m.AutoCompletion()->Width = v; },
         [](TExMemo& m) { return m.AutoCompletion()->Width; }, 2400},
        {"DefaultMarkerImage", [](TExMemo& m, int v) { m.MarkerList()->SetDefaultMarkerImageIndex(v); },
         [](TExMemo& m) { return m.MarkerList()->DefaultMarkerImageIndex(); }, -5},
        {"FontSize", [](TExMemo& m, int v) { m.Font()->SetSize(v); }, [](TExMemo& m) { return m.Font()->Size(); },
         500},
        {"TabSize", [](TExMemo& m, int v) { m.SetTabSize(v); }, [](TExMemo& m) { return m.TabSize(); }, 100},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.value));
        TExMemo* m = Fresh();
        c.set(*m, c.value);
        const int taken = c.get(*m);  // the setter may refuse or hold the value; what it keeps is the state
        const std::string file = dir.file("taken.ini");
        m->SaveMemoSettingsToFile(file);
        TExMemo* back = Fresh();
        back->LoadMemoSettingsFromFile(file);
        // Compares with the kept number, not with the one in the table: if a setter turned 2500
        // into 2000, 2000 would be expected here.
        EXPECT_EQ(c.get(*back), taken);
    }
}

TEST_F(SettingsAsTaken, TextsWithBlanksAtTheirEndsReadBackWhole)
{
    // The blanks sit at the end, at the start, at both ends, and behind a closing quote that
    // belongs to the text itself.
    const TextCase cases[] = {
        {"NumberSuffix", [](TExMemo& m, const std::string& v) { m.Gutter()->SetNumberSuffix(v); },
         [](TExMemo& m) { return m.Gutter()->NumberSuffix(); }, ": "},
        {"JobName",
         [](TExMemo& m, const std::string& v) {
             TPrintOptions o = *m.PrintOptions();
             o.JobName = v;
             m.SetPrintOptions(o);
         },
         [](TExMemo& m) { return m.PrintOptions()->JobName; }, "  indented job"},
        {"PagePrefix",
         [](TExMemo& m, const std::string& v) {
             TPrintOptions o = *m.PrintOptions();
             o.PagePrefix = v;
             m.SetPrintOptions(o);
         },
         [](TExMemo& m) { return m.PrintOptions()->PagePrefix; }, " Page "},
        {"Title",
         [](TExMemo& m, const std::string& v) {
             TPrintOptions o = *m.PrintOptions();
             o.Title = v;
             m.SetPrintOptions(o);
         },
         [](TExMemo& m) { return m.PrintOptions()->Title; }, "\"quoted title\" "},
    };
    for (const TextCase& c : cases) {
        // The brackets make blanks at the ends visible in a failure message.
        SCOPED_TRACE(std::string(c.what) + " [" + c.value + "]");
        TExMemo* m = Fresh();
        c.set(*m, c.value);
        // Stops here if the setter changes the text, so that a later mismatch points to saving or
        // loading.
        ASSERT_EQ(c.get(*m), c.value);
        const std::string file = dir.file("texts.ini");
        m->SaveMemoSettingsToFile(file);
        TExMemo* back = Fresh();
        back->LoadMemoSettingsFromFile(file);
        EXPECT_EQ(c.get(*back), c.value);
    }
}
