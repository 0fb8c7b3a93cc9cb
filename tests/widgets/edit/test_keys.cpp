// The typed edit's key filter, navigation around prefix and suffix, and paste rules.
#include "EditFixture.h"

#include <fstream>
#include <vector>

#include "platform/system/Clipboard.h"
#include "support/RefusedIniPlaces.h"
#include "support/TestSupport.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

namespace {

// One row: the edit is set to the type, the raw text is put in, the caret is placed, the
// characters are typed one after another, and the whole text is compared with result.
struct KeyCase {
    TExEditType type;
    int precision;
    bool isSigned;
    const char* start;  // raw text
    int caret;
    const char* typed;
    const char* result;
};

TEST_F(EditTest, KeyFilterByType)
{
    // Refused characters are dropped one by one and the rest still go in: "12" with "3a" typed
    // gives "123". In "1.25" with the caret at 3, the 7 replaces the 5 after it; at 4 there is no
    // digit left to replace. Money regroups as it grows, "1234" and 5 giving "12,345".
    const KeyCase cases[] = {
        {etFloat, 2, false, "1.25", 3, "7", "1.27"},      // overwrites a complete fraction
        {etFloat, 2, false, "1.25", 4, "7", "1.25"},      // at the end: refused
        {etFloat, 2, false, "", 0, ".", "0."},            // the empty start
        {etFloat, 2, false, "1.5", 1, "-", "1.5"},        // unsigned: no sign
        {etFloat, 2, true, "1.5", 1, "-", "-1.5"},        // toggles at the front
        {etFloat, 2, true, "-1.5", 2, "-", "1.5"},
        {etFloat, 2, false, "1,234", 5, ".", "1,234."},   // three digits after the separator
        {etFloat, 2, false, "1,23", 4, ".", "1,23"},
        {etFloat, 2, false, "12", 2, "a", "12"},
        {etFloat, 0, false, "12", 2, ".", "12"},          // no decimals
        {etFloat, 2, false, "1.5", 1, ".", "1.5"},        // a second separator
        {etNumeric, 0, false, "12", 2, "3a", "123"},
        {etNumeric, 0, true, "12", 1, "-", "-12"},
        {etUppercase, 0, false, "", 0, "ab", "AB"},
        {etLowerCase, 0, false, "", 0, "AB", "ab"},
        {etMixedCase, 0, false, "", 0, "o'brien", "O'brien"},
        {etMixedCase, 0, false, "", 0, "macd", "MacD"},
        {etRange, 0, false, "", 0, "12-5", "12-5"},
        {etRange, 0, false, "1-", 2, ",", "1-"},
        {etRange, 0, false, "", 0, "-1", "1"},
        {etHex, 0, false, "", 0, "1aG-", "1a"},
        {etHex, 0, false, "", 0, "-f", "-f"},
        {etAlphaNumeric, 0, false, "", 0, "a1-b", "a1b"},
        {etMoney, 2, false, "1234", 4, "5", "12,345"},
        {etMoney, 0, false, "12", 2, ".", "12"},
    };
    for (const auto& c : cases) {
        // Each row goes through etString first, so that it makes a real change of type even when
        // the row before had the same one.
        e->SetEditType(etString);
        e->SetEditType(c.type);
        e->SetPrecision(c.precision);
        e->Signed = c.isSigned;
        e->SetFocus();
        // The base class's SetText puts the start in as it is written, where the edit's own
        // SetText could shape it by type and precision before the key is tried.
        e->TCustomEdit::SetText(c.start);
        Caret(c.caret);
        Type(c.typed);
        EXPECT_EQ(e->Text(), c.result) << c.start << " + " << c.typed;
    }
    // For this type the accepted set comes from ValidChars, so of "axbyc" only x and y are left.
    e->SetEditType(etValidChars);
    e->ValidChars = "xy";
    e->TCustomEdit::SetText("");
    Type("axbyc");
    EXPECT_EQ(e->Text(), "xy");
}

TEST_F(EditTest, SignOnlyLeadsTheValue)
{
    e->SetEditType(etFloat);
    e->SetPrecision(2);
    e->Signed = true;
    e->SetFocus();
    e->TCustomEdit::SetText("12.50");
    // Selects the "2" of "12.50". A sign replacing it would stand after the 1, so the key is
    // refused and the selected digit stays too.
    e->Perform(EM_SETSEL, 1, 2);  // a selection in the middle
    Type("-");
    EXPECT_EQ(e->Text(), "12.50");
    // Here the selection starts at the front, so the sign may replace the "1", and "-2.50" is
    // left.
    e->Perform(EM_SETSEL, 0, 1);
    Type("-");
    EXPECT_EQ(e->Text(), "-2.50");
}

// In "L=2.5 m" the prefix takes positions 0 and 1, the value runs from 2 to 5, and the suffix
// begins at 5. The caret may stand from 2 to 5, both ends included.
TEST_F(EditTest, CaretStaysOutOfPrefixAndSuffix)
{
    e->SetPrefix("L=");
    e->SetSuffix(" m");
    e->SetText("2.5");
    e->SetFocus();
    Caret(5);  // the end of the value
    Key(VK_RIGHT);
    EXPECT_EQ(e->SelStart(), 5);
    // Delete at 5 would take the blank that begins the suffix, so the text must not change.
    Key(VK_DELETE);
    EXPECT_EQ(e->Text(), "L=2.5 m");
    Caret(3);
    Key(VK_END);
    EXPECT_EQ(e->SelStart(), 5);
    Key(VK_HOME);
    EXPECT_EQ(e->SelStart(), 2);
    Key(VK_LEFT);
    EXPECT_EQ(e->SelStart(), 2);
    // Backspace at 2 would take the "=" of the prefix, so it is refused as well.
    Type("\b");
    EXPECT_EQ(e->Text(), "L=2.5 m");
}

// LengthLimit counts the digits before the separator here, not the whole text: "123.45" is already
// longer than 3 and can still grow behind the separator.
TEST_F(EditTest, LengthLimitKeepsTheIntegerPart)
{
    e->SetEditType(etFloat);
    e->SetPrecision(3);
    e->LengthLimit = 3;
    e->SetFocus();
    e->TCustomEdit::SetText("123.45");
    // A fourth integer digit would pass the limit of 3, so the 9 is refused.
    Caret(0);
    Type("9");
    EXPECT_EQ(e->Text(), "123.45");
    // The end of the text: the third decimal is within the precision of 3, and the integer part
    // stays as it was.
    Caret(6);
    Type("6");
    EXPECT_EQ(e->Text(), "123.456");
}

// Unlike typing, a paste is taken or refused as a whole: "12a" into a numeric edit adds nothing,
// not even the 12. A float that is taken is filled up to its precision, so "2.5" becomes "2.50"
// with two decimals.
TEST_F(EditTest, PasteFollowsTheType)
{
    const struct {
        TExEditType type;
        int precision;
        bool isSigned;
        const char* start;
        const char* clip;
        const char* result;
    } cases[] = {
        {etNumeric, 0, false, "1", "12a", "1"},  {etNumeric, 0, false, "1", "-5", "1"},
        {etNumeric, 0, true, "", "-5", "-5"},    {etNumeric, 0, true, "", "7", "7"},
        {etFloat, 0, false, "1", ".5", "1"},     {etFloat, 2, false, "", "2.5", "2.50"},
        {etFloat, 2, true, "", "1-2", ""},       {etFloat, 2, true, "3", "-", "3"},
        {etFloat, 2, true, "", "-2", "-2.00"},   {etUppercase, 0, false, "", "ab", "AB"},
        {etMixedCase, 0, false, "", "new york", "New York"}, {etAlphaNumeric, 0, false, "", "a-b", ""},
        {etHex, 0, false, "", "ff", ""},         {etString, 0, false, "x", "yz", "xyz"},
    };
    for (const auto& c : cases) {
        e->SetEditType(etString);
        e->SetEditType(c.type);
        e->SetPrecision(c.precision);
        e->Signed = c.isSigned;
        e->TCustomEdit::SetText(c.start);
        // The caret goes to the end of the start text, so an accepted clip follows it: "x" and
        // "yz" give "xyz".
        Caret(int(std::string(c.start).size()));
        Clipboard()->SetAsText(c.clip);
        e->PasteFromClipboard();
        EXPECT_EQ(e->Text(), c.result) << c.start << " + " << c.clip;
    }
}

TEST_F(EditTest, ClipboardEventsMayRefuse)
{
    e->SetPrefix("$");
    e->SetText("abc");
    // Positions 1 to 3 of "$abc" are "ab", just behind the prefix.
    e->Perform(EM_SETSEL, 1, 3);
    std::string seen;
    // The handler is given the text about to be copied and refuses by clearing allow. The
    // clipboard must then still hold "old", which was put there beforehand to tell the two
    // outcomes apart.
    e->OnClipboardCopy = [&](TObject*, const std::string& v, bool& allow) {
        seen = v;
        allow = false;
    };
    Clipboard()->SetAsText("old");
    e->CopyToClipboard();
    EXPECT_EQ(seen, "ab");
    EXPECT_EQ(Clipboard()->AsText(), "old");
    // With no handler set the copy goes through, so the refusal came from the event alone.
    e->OnClipboardCopy = nullptr;
    e->CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "ab");
}

TEST_F(EditTest, KeepsItsTextInTheIniStore)
{
    testsupport::TempDir dir;
    const std::string ini = dir.file("edits.ini");
    e->SetName("DraughtEdit");
    e->Persistence.Enable = true;
    e->Persistence.Key = ini;
    e->Persistence.Section = "Fields";
    e->SetSuffix(" m");
    e->SetText("2.5");
    e->SavePersist();
    TExEdit* again = New(10, 100);
    // One name once in a form: the first edit gives it up, its settings saved.
    e->SetName("SavedDraughtEdit");
    again->SetName("DraughtEdit");
    // The settings are copied, so the second edit reads the same file and section, and its name,
    // taken over just before, leads it to the stored text. The name has to change hands before
    // LoadPersist.
    again->Persistence = e->Persistence;
    again->LoadPersist();
    // The text was stored with its suffix: it comes back as "2.5 m" although this edit was given
    // no suffix.
    EXPECT_EQ(again->Text(), "2.5 m");
    // The folder goes with the test, before the form's teardown would save into it.
    e->Persistence.Enable = again->Persistence.Enable = false;
}

// A damaged history count loses no entry the file holds: loading ends at once and still
// reads the text.
TEST_F(EditTest, ADamagedHistoryCountLosesNoEntry)
{
    testsupport::TempDir dir;
    const std::string ini = dir.file("edits.ini");
    // A count the file can satisfy is obeyed, so 1 and 0 load that many entries. One that is too
    // large, negative or unreadable gives way to the two entries that are there.
    const struct {
        const char* count;
        int entries;
    } rows[] = {{"9999999999999", 2}, {"2147483647", 2}, {"abc", 2}, {"-5", 2}, {"2", 2}, {"1", 1}, {"0", 0}};
    for (const auto& r : rows) {
        // The stream is a temporary that closes at the end of the statement, and opening it
        // empties the file, so each row starts from its own complete contents.
        std::ofstream(ini) << "[Fields]\nLOOKUPCOUNT=" << r.count
                           << "\nLOOKUPDISPL1=one\nLOOKUPDISPL2=two\nLOOKUPVAL1=1\nLOOKUPVAL2=2\nDraughtEdit=7\n";
        TExEdit* again = HistoryEdit(10, 100, ini, "Fields");
        again->LoadPersist();
        EXPECT_EQ(again->Lookup.DisplayList->Count(), r.entries) << r.count;
        EXPECT_EQ(again->Lookup.ValueList->Count(), r.entries) << r.count;
        // The text stands after the history in the file; reading 7 shows that a bad count did not
        // stop the rest of the load.
        EXPECT_EQ(again->Text(), "7") << r.count;
        again->Persistence.Enable = false;
        again->SetName("");  // the next row's edit takes the name
    }
}

TEST_F(EditTest, ARefusedSaveIsReportedAndLeavesTheFileAsItWas)
{
    testsupport::RefusedIniPlaces refused;
    auto places = refused.Places();
    // This file can be written; it is the value that is refused, since a line break cannot be kept
    // within one line of an INI file. The row comes last because the end of the test looks at
    // places.back().
    places.push_back({"a text with a line break", refused.WritableFile("edits.ini"), "line break"});
    int n = 0;
    for (const auto& p : places) {
        TExEdit* ed = New(10, 100);
        ed->SetName("DraughtEdit" + std::to_string(++n));
        ed->Persistence.Enable = true;
        ed->Persistence.Key = p.path;
        ed->Persistence.Section = "Fields";
        ed->SetText(p.cause == "line break" ? "2.5\n3" : "2.5");
        // Asked for: an exception.
        testsupport::ExpectUnableToWrite(p, [&] { ed->SavePersist(); });
        // Window and object teardown cannot hear of it: standard error names the file and why.
        const std::string before = testsupport::FileBytes(p.path);
        // Without a window, taking the parent away would destroy nothing, and the first round
        // below would test no teardown.
        ASSERT_TRUE(ed->HandleAllocated());
        // The window goes first and the object second, as the delete ends the edit. Standard error
        // is captured afresh in each round, so each teardown has to give its own report.
        for (bool window : {true, false}) {
            testing::internal::CaptureStderr();
            if (window) ed->SetParent(nullptr);  // destroys the window
            else delete ed;
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find("Unable to write to " + p.path + ". "), std::string::npos) << p.what << ": " << said;
            EXPECT_NE(said.find(p.cause), std::string::npos) << p.what << ": " << said;
            EXPECT_EQ(testsupport::FileBytes(p.path), before) << p.what;
        }
    }
    // The bytes in the loop were taken after the first refused save, so only this comparison with
    // the original text shows that the save asked for changed nothing either.
    EXPECT_EQ(testsupport::FileBytes(places.back().path), testsupport::RefusedIniPlaces::kOldText);
}

}  // namespace

namespace {

TEST_F(EditTest, ReturnTabsAndKeypadSeparator)
{
    e->SetEditType(etFloat);
    e->SetPrecision(2);
    e->ExcelStyleDecimalSeparator = true;
    // The separators are shared by the whole process, so they are set back further down, before
    // the next tests rely on them. They are swapped here so that a "." from the keypad would be
    // wrong if it were taken literally.
    base::SetDecimalSeparator(',');
    base::SetThousandSeparator('.');
    e->SetFocus();
    e->TCustomEdit::SetText("");
    Type("1");
    SendKey(e, VK_DECIMAL);  // the keypad's "." types the locale's separator
    Type("5");
    EXPECT_EQ(e->Text(), "1,5");
    base::SetDecimalSeparator('.');
    base::SetThousandSeparator(',');
    // Enter with ReturnIsTab moves the focus on.
    e->ReturnIsTab = true;
    SendKey(e, VK_RETURN);
    // The focus may move only once messages are handled, so the test lets them run until it has
    // gone instead of looking right after the key.
    ProcessUntil([&] { return !e->Focused(); }, 50);
    EXPECT_FALSE(e->Focused());
}

TEST_F(EditTest, TabOnFullLengthAndFocusWidthAndAlignment)
{
    e->SetEditType(etNumeric);
    e->LengthLimit = 3;
    e->TabOnFullLength = true;
    e->FocusWidthInc = 20;
    e->FocusAlign = eaRight;
    // The width is taken before the focus comes, as the focus itself widens the edit by
    // FocusWidthInc.
    const int w = e->Width();
    e->SetFocus();
    EXPECT_EQ(e->Width(), w + 20);
    EXPECT_EQ(e->Alignment(), taRightJustify);
    e->TCustomEdit::SetText("");
    // The third digit reaches LengthLimit, and that alone sends the focus on; no Tab or Enter is
    // sent.
    Type("123");
    ProcessUntil([&] { return !e->Focused(); }, 50);
    EXPECT_FALSE(e->Focused());  // full: on to the next control
    // Losing the focus must undo both of its effects, the 20 pixels and the right alignment.
    EXPECT_EQ(e->Width(), w);
    EXPECT_EQ(e->Alignment(), taLeftJustify);
}

TEST_F(EditTest, LongTextHintShowsTheValue)
{
    e->HintShowLargeText = true;
    // Sixty wide letters, to be longer than the edit can show, as the hint is meant for text that
    // does not fit.
    e->SetText(std::string(60, 'W'));
    THintInfo info;
    // The message carries the address of info, and the edit answers by filling in that structure,
    // so info has to outlive the Dispatch call.
    TMessage m{CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info), 0};
    e->Dispatch(m);
    EXPECT_EQ(info.HintStr, std::string(60, 'W'));
    EXPECT_EQ(info.HintPos.X, e->ClientToScreen(Point(0, 0)).X);
}

}  // namespace
