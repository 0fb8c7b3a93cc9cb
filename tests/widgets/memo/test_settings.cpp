// The settings file: every key written and read back through the INI store.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "MemoFixture.h"
#include "base/Exception.h"
#include "base/IniFile.h"
#include "base/StringList.h"
#include "support/TestSupport.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoLimits.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoPrint.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

namespace {

// Every setting away from its default.
void ChangeEverything(TExCustomMemo& m)
{
    // The round-trip test compares each value written here with a fresh control's, line by line,
    // so every assignment must move away from the default. A new setting needs an assignment here
    // too, or it fails there as unchanged.
    TExActiveLineSettings& a = *m.ActiveLineSettings();
    a.SetActiveLineColor(clTeal);
    a.SetActiveLineTextColor(TColor(0x123456));
    a.SetShowActiveLine(true);
    a.SetShowActiveLineIndicator(true);
    TExGutter& g = *m.Gutter();
    g.SetVisible(false);
    g.SetDigitCount(6);
    g.SetGutterColor(clInfoBk);
    g.SetGutterColorTo(clNone);
    g.SetGutterMargin(50);
    g.SetGutterWidth(33);
    g.SetShowLineNumbers(false);
    g.SetLineNumberStart(7);
    g.SetLineNumberTextColor(clMaroon);
    g.SetShowLeadingZeros(true);
    g.Font().SetName("Arial");
    g.Font().SetColor(clPurple);
    g.Font().SetSize(14);
    g.SetNumberSuffix(":");
    g.Font().SetStyle(fsBold | fsUnderline);
    TAutoCompletion& ac = *m.AutoCompletion();
    ac.Active = false;
    ac.Color = clYellow;
    // The six colours from here to ColorVar all differ, so a key loaded into its neighbour's field
    // would show as a difference between a.ini and b.ini.
    ac.ColorEvent = TColor(0x010203);
    ac.ColorFunc = TColor(0x040506);
    ac.ColorIdentifier = TColor(0x070809);
    ac.ColorMethod = TColor(0x0A0B0C);
    ac.ColorProc = TColor(0x0D0E0F);
    ac.ColorVar = TColor(0x101112);
    ac.SetDelay(750);
    ac.SetShowImages(true);
    ac.SizeDropDown = false;
    ac.Width = 321;
    ac.Font().SetName("Times New Roman");
    ac.Font().SetColor(clGreen);
    ac.Font().SetSize(11);
    ac.Font().SetStyle(fsItalic | fsStrikeOut);
    m.SetAutoHintParameterDelay(999);
    m.SetAutoHintParameters(hpManual);
    m.AutoHintParameterPosition = hpAboveCode;
    m.AutoIndent = false;
    m.SetBkColor(clSilver);
    m.BlockColor = clLime;
    m.BlockLineColor = clFuchsia;
    m.SetBreakpointColor(clOlive);
    m.SetBreakpointTextColor(clNavy);
    m.BlockShow = false;
    m.SetCaseSensitive(true);
    m.DelErase = false;
    m.EnhancedHomeKey = true;
    m.Font()->SetName("DejaVu Sans Mono");
    m.Font()->SetColor(clGray);
    m.Font()->SetSize(12);
    m.Font()->SetStyle(fsBold);
    m.SetHiddenCaret(true);
    m.SetHideSelection(false);
    m.ReadOnly = true;
    m.SetRightMargin(72);
    m.SetRightMarginColor(clAqua);
    m.ShowRightMargin = false;
    m.SmartTabs = true;
    m.SetTabSize(8);
    m.TrimTrailingSpaces = true;
    m.SetUndoLimit(55);
    m.SetUrlAware(false);
    m.UrlStyle()->BkColor = clBtnFace;
    m.UrlStyle()->TextColor = clHighlight;
    // Loading adds styles and removes none, so this set has to contain whatever style a fresh
    // control already has. Otherwise the second save would write one style more than the first.
    m.UrlStyle()->Style = fsItalic | fsBold | fsUnderline;
    m.SetUseStyler(false);
    m.WantTab = false;
    m.SetWordWrap(wwRightMargin);
    TPrintOptions o;
    // Four different margins, so that two of them swapped on loading cannot pass the comparison of
    // the files.
    o.MarginLeft = 11;
    o.MarginRight = 12;
    o.MarginTop = 13;
    o.MarginBottom = 14;
    o.JobName = "job";
    o.PageNr = true;
    o.PagePrefix = "Page";
    o.PrintLineNumbers = true;
    // The equals sign tests the split of key and value: only the first one in the line may
    // separate them, or the title comes back cut short.
    o.Title = "Title with = sign";
    m.SetPrintOptions(o);
    m.MarkerList()->SetDefaultMarkerImageIndex(3);
    m.MarkerList()->SetUseDefaultMarkerImageIndex(true);
}

// Binary mode, so that line ends are compared byte for byte. A file that cannot be opened gives an
// empty string, not an error, so two missing files would compare equal.
std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SettingsTest : public MemoTest {
protected:
    TExMemo* Fresh()
    {
        auto* m = new TExMemo(owner.get());
        m->SetBounds(0, 0, 300, 100);
        return m;
    }
    // gtest builds a new fixture object for each test, so this folder object lives as long as one
    // test and the file names need to be unique only within it.
    testsupport::TempDir dir{"memo-settings"};
};

}  // namespace

TEST_F(SettingsTest, EveryKeyRoundTripsIntoAFreshControl)
{
    // The path is: changed control to a.ini, a.ini into a fresh control, that control to b.ini.
    // Equal files then mean that no key was lost or altered on the way.
    ChangeEverything(*memo);
    const std::string a = dir.file("a.ini"), b = dir.file("b.ini"), fresh = dir.file("fresh.ini");
    memo->SaveMemoSettingsToFile(a);
    base::TIniFile ini(a);
    base::TStringList keys;
    ini.ReadSection("Memo Settings", keys);
    // A key added to or taken out of the section changes this number, which is the reminder to
    // extend ChangeEverything as well.
    EXPECT_EQ(keys.Count(), 79);
    // The default "?" is what comes back for a key that is not found, so a wrong key or section
    // name fails here instead of passing unnoticed.
    EXPECT_EQ(ini.ReadString("Memo Setings", "PrintPagePrefix", "?"), "Page");
    EXPECT_EQ(ini.ReadString("Memo Settings", "GutterColorTo", "?"), "$1FFFFFFF");
    // A style set is written as its names run together, without a separator.
    EXPECT_EQ(ini.ReadString("Memo Settings", "GutterFontStyle", "?"), "fsBoldfsUnderline");
    EXPECT_EQ(ini.ReadString("Memo Settings", "TrimTralingSpaces", "?"), "1");
    EXPECT_EQ(ini.ReadString("Memo Settings", "WordWrap", "?"), "wwRightMargin");
    EXPECT_EQ(ini.ReadString("Memo Settings", "AutoHintParameters", "?"), "hpManual");
    TExMemo* other = Fresh();
    // This has to be saved before the loading below. Afterwards the control holds the changed
    // values, and the comparison at the end of the test would find no difference.
    other->SaveMemoSettingsToFile(fresh);
    EXPECT_NE(ReadAll(fresh), ReadAll(a));  // a fresh control differs in every key
    other->LoadMemoSettingsFromFile(a);
    other->SaveMemoSettingsToFile(b);
    EXPECT_EQ(ReadAll(b), ReadAll(a));
    // Equal files show only that the text agrees; these checks look at the control itself, in case
    // saving and loading share the same mistake.
    EXPECT_EQ(other->WordWrap(), wwRightMargin);
    EXPECT_EQ(other->Font()->Style(), TFontStyles(fsBold));
    EXPECT_EQ(other->PrintOptions()->Title, "Title with = sign");
    EXPECT_TRUE(other->ReadOnly);
    // Each key on its own changes what a fresh control writes.
    base::TStringList freshValues;
    base::TIniFile(fresh).ReadSectionValues("Memo Settings", freshValues);
    base::TStringList values;
    ini.ReadSectionValues("Memo Settings", values);
    // The lines "key=value" are paired by index, which works because both files come from the same
    // saving code and hold their keys in the same order.
    for (int i = 0; i < values.Count(); ++i) EXPECT_NE(values.Get(i), freshValues.Get(i)) << values.Get(i);
}

// A value the file cannot hold (a line break in the print title) is said, not dropped;
// the other keys are still written.
TEST_F(SettingsTest, AValueWithALineBreakIsRefusedWithItsReason)
{
    const std::string f = dir.file("title.ini");
    memo->PrintOptions()->Title = "two\nlines";
    try {
        memo->SaveMemoSettingsToFile(f);
        ADD_FAILURE() << "no error";
    } catch (const base::EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("the value has a line break"), std::string::npos) << e.what();
    }
    // The refused key is absent altogether, with no first half of the title left behind, while
    // WordWrap below shows that the saving went on.
    EXPECT_EQ(base::TIniFile(f).ReadString("Memo Settings", "PrintTitle", "?"), "?");
    EXPECT_NE(base::TIniFile(f).ReadString("Memo Settings", "WordWrap", "?"), "?");
}

TEST_F(SettingsTest, LoadingFollowsTheFilesRules)
{
    const std::string f = dir.file("odd.ini");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is loaded.
    std::ofstream(f) << "[Other]\nKeep=1\n[Memo Settings]\nFontStyle=\nGutterWidth=0x20\nTabSize=$10\n"
                        "AutoHintParameterPosition=below\nWordWrap=sideways\nPrintPagePrefix=wrong section\n"
                        "URLStyleStyle=fsItalic\n";
    // These three values are set before the loading so that a kept value can be told from one the
    // file brought.
    memo->Font()->SetStyle(fsBold);
    memo->SetWordWrap(wwClientWidth);
    memo->UrlStyle()->Style = fsUnderline;
    memo->LoadMemoSettingsFromFile(f);
    EXPECT_EQ(memo->Font()->Style(), TFontStyles(fsBold));  // styles are only ever added
    EXPECT_EQ(memo->UrlStyle()->Style, TFontStyles(fsUnderline | fsItalic));
    // Both hexadecimal notations are read: 0x20 is 2 * 16 = 32, and $10 on the next key is 16.
    EXPECT_EQ(memo->Gutter()->GutterWidth(), 32);
    EXPECT_EQ(memo->TabSize(), 16);
    // Unknown words are not treated alike: "below" ends as hpAboveCode, whereas "sideways" leaves
    // the word wrap as it was set above.
    EXPECT_EQ(memo->AutoHintParameterPosition, hpAboveCode);
    EXPECT_EQ(memo->WordWrap(), wwClientWidth);
    // The key stands in [Memo Settings] here and is not taken from there; the round-trip test
    // shows the section name it is stored under.
    EXPECT_EQ(memo->PrintOptions()->PagePrefix, "");
    // Saving keeps the other sections.
    memo->SaveMemoSettingsToFile(f);
    EXPECT_EQ(base::TIniFile(f).ReadString("Other", "Keep", ""), "1");
}

TEST_F(SettingsTest, MissingFileChangesNothingAndAnUnreadableColourStopsTheLoading)
{
    memo->SetBkColor(clYellow);
    memo->LoadMemoSettingsFromFile(dir.file("none.ini"));
    EXPECT_EQ(memo->BkColor(), clYellow);
    const std::string f = dir.file("bad.ini");
    for (const char* colour : {"bluish", ""}) {
        SCOPED_TRACE(std::string("BkColor=") + colour);
        // Set again on each pass, because the failed loading of the pass before leaves the gutter
        // hidden: nothing is rolled back.
        memo->Gutter()->SetVisible(true);
        memo->SetTabSize(4);
        std::ofstream(f) << "[Memo Settings]\nShowGutter=0\nBkColor=" << colour << "\nTabSize=9\n";
        EXPECT_THROW(memo->LoadMemoSettingsFromFile(f), base::EConvertError);
        EXPECT_FALSE(memo->Gutter()->Visible());  // read before the bad key: stays
        EXPECT_EQ(memo->BkColor(), clYellow);
        EXPECT_EQ(memo->TabSize(), 4);  // after it: never read
    }
    // Values read are stored as they are, without the setters' floors.
    std::ofstream(f) << "[Memo Settings]\nGutterMargin=20\nAutoHintParameterDelay=0\n";
    memo->LoadMemoSettingsFromFile(f);
    // These two keys are stored as read, unlike those in the next test, which are taken to the
    // ends of their ranges.
    EXPECT_EQ(memo->Gutter()->GutterMargin(), 20);
    EXPECT_EQ(memo->AutoHintParameterDelay(), 0);
    try {
        memo->SaveMemoSettingsToFile("/nonexistent-folder/x.ini");
        ADD_FAILURE() << "saved";
    } catch (const base::Exception& e) {
        // The system's reason after the platform's text.
        EXPECT_EQ(std::string(e.what()).rfind("Unable to write to /nonexistent-folder/x.ini. ", 0), 0u) << e.what();
        // The check above uses rfind from position 0, which can match only at the very start; this
        // one accepts the reason anywhere in the message.
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
}

TEST_F(SettingsTest, NumbersBeyondWhatTheEditorCanDrawAreTakenToTheNearerEnd)
{
    struct Case {
        const char* key;
        const char* value;
        // Takes the control, so that one loop can check values held by the memo, its gutter or its
        // font.
        std::function<int(TExMemo&)> read;
        int expected;
    };
    // Three outcomes are covered: a number out of range goes to the nearer end, a refused one
    // leaves the old value, and so does one too long to read, such as the twenty nines, which
    // exceed even 64 bits.
    const Case cases[] = {
        {"TabSize", "2147483647", [](TExMemo& m) { return m.TabSize(); }, kTabSizeRange.max},
        {"TabSize", "5000000", [](TExMemo& m) { return m.TabSize(); }, kTabSizeRange.max},
        {"TabSize", "-3", [](TExMemo& m) { return m.TabSize(); }, kTabSizeRange.min},
        {"TabSize", "0x7FFFFFFF", [](TExMemo& m) { return m.TabSize(); }, kTabSizeRange.max},
        {"RightMargin", "2147483647", [](TExMemo& m) { return m.RightMargin(); }, kRightMarginRange.max},
        {"RightMargin", "-2147483648", [](TExMemo& m) { return m.RightMargin(); }, kRightMarginRange.min},
        {"LineNumberStart", "2147483647", [](TExMemo& m) { return m.Gutter()->LineNumberStart(); }, 2147483647},
        {"LineNumberStart", "-7", [](TExMemo& m) { return m.Gutter()->LineNumberStart(); }, 1},  // refused: kept
        {"GutterWidth", "2147483647", [](TExMemo& m) { return m.Gutter()->GutterWidth(); }, kGutterWidthRange.max},
        {"GutterWidth", "-5", [](TExMemo& m) { return m.Gutter()->GutterWidth(); }, kGutterWidthRange.min},
        {"GutterDigitCount", "1000", [](TExMemo& m) { return m.Gutter()->DigitCount(); }, kDigitCountRange.max},
        {"FontSize", "100000", [](TExMemo& m) { return m.Font()->Size(); }, kFontPointsRange.max},
        {"TabSize", "99999999999999999999", [](TExMemo& m) { return m.TabSize(); }, 4},  // does not read: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // A new control for each row, so that the rows expecting a kept value see the initial one
        // and not what an earlier row loaded.
        TExMemo* m = new TExMemo(owner.get());
        m->SetBounds(0, 0, 400, 200);
        m->HandleNeeded();
        const std::string f = dir.file("big.ini");
        std::ofstream(f) << "[Memo Settings]\n" << c.key << "=" << c.value << "\n";
        m->LoadMemoSettingsFromFile(f);
        EXPECT_EQ(c.read(*m), c.expected);
        // One tab after text and one at the start of a line, so the painting has to work out tab
        // stops with the loaded tab size.
        m->Lines()->Add("a\tb");
        m->Lines()->Add("\tc");
        // Nothing is asserted about the pixels; the row fails here only if the drawing throws,
        // crashes or is stopped by a sanitizer.
        PaintToBitmap(m);  // draws without overflow
    }
}
