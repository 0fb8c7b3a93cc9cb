// Pastes into float edits whose value is re-formatted after the paste (thousand separators
// dropped, decimals fixed): each row gives the edit, the text shown and the selection before
// the paste, the clipboard text, the text and selection after it, and what a digit typed
// next leaves, also once the focus has gone to another control.
#include <gtest/gtest.h>

#include <string>

#include "EditFixture.h"
#include "platform/system/Clipboard.h"

namespace {

struct PasteRow {
    const char* name;
    int precision;
    const char* prefix;
    const char* suffix;
    bool isSigned;
    const char* value;      // the value shown before (through SetText)
    int selStart, selLength;  // selection before the paste, in the shown text
    const char* clipboard;
    const char* shownAfter;  // prefix + value + suffix after the paste
    double valueAfter;
    int selStartAfter, selLengthAfter;
    const char* typed;        // typed over the restored selection
    const char* shownTyped;   // the text then
    double valueTyped;        // the value then, and after leaving the edit
};

const PasteRow kRows[] = {
    // The reproduction: "5 m" all selected, "1,234" pasted: the thousand separator goes, so the
    // selection that was the pasted text would reach into the suffix.
    {"WholeTextSelectedPrecision0", 0, "", " m", false, "5", 0, 3, "1,234", "1234 m", 1234, 0, 4, "8", "8 m", 8},
    {"ValueSelectedPrecision0", 0, "", " m", false, "5", 0, 1, "1,234", "1234 m", 1234, 0, 4, "8", "8 m", 8},
    {"LongerSuffix", 0, "", " kg", false, "5", 0, 1, "1,234", "1234 kg", 1234, 0, 4, "8", "8 kg", 8},
    {"TwoSeparatorsDropped", 0, "", " m", false, "5", 0, 1, "1,234,567", "1234567 m", 1234567, 0, 7, "8", "8 m", 8},
    {"PrefixAndSuffix", 0, "$ ", " m", false, "5", 2, 1, "1,234", "$ 1234 m", 1234, 2, 4, "8", "$ 8 m", 8},
    {"SignedNegativePaste", 0, "", " m", true, "5", 0, 1, "-1,234", "-1234 m", -1234, 0, 5, "8", "8 m", 8},
    // Nothing selected: the caret after the pasted text, which re-formatting shortened, stays at
    // the end of the value.
    {"CaretAfterShortenedPaste", 0, "", " m", false, "5", 1, 0, "1,000", "51000 m", 51000, 5, 0, "8", "510008 m", 510008},
    // A paste that re-formatting does not shorten: the selection is the pasted text.
    {"PasteKeptAsIs", 0, "", " m", false, "5", 0, 1, "12", "12 m", 12, 0, 2, "8", "8 m", 8},
    // Inside the value, the selection is the pasted text's length from where it went in,
    // re-formatting or not: here "1000." of "11000.5"; a typed digit is not re-formatted.
    {"PartOfTheValuePrecision1", 1, "", " m", false, "12.5", 1, 1, "1,000", "11000.5 m", 11000.5, 1, 5, "8", "185 m", 185},
    {"PasteKeptAsIsPrecision3", 3, "", " m", true, "5", 0, 5, "2", "2.000 m", 2, 0, 1, "8", "8.000 m", 8},
};

class PasteReformatCases : public edittest::EditTest, public ::testing::WithParamInterface<PasteRow> {};

TEST_P(PasteReformatCases, SelectionStaysInsideTheValue)
{
    const PasteRow& r = GetParam();
    e->SetEditType(edit::etFloat);
    e->SetPrecision(r.precision);
    e->SetPrefix(r.prefix);
    e->SetSuffix(r.suffix);
    e->Signed = r.isSigned;
    e->SetFocus();
    platform::Application->ProcessMessages();
    e->SetText(r.value);
    e->SetSelStart(r.selStart);
    e->SetSelLength(r.selLength);
    platform::Clipboard()->SetAsText(r.clipboard);
    e->PasteFromClipboard();

    EXPECT_EQ(e->Text(), r.shownAfter);
    EXPECT_DOUBLE_EQ(e->GetFloat(), r.valueAfter);
    EXPECT_EQ(e->SelStart(), r.selStartAfter);
    EXPECT_EQ(e->SelLength(), r.selLengthAfter);

    Type(r.typed);
    EXPECT_EQ(e->Text(), r.shownTyped);
    EXPECT_DOUBLE_EQ(e->GetFloat(), r.valueTyped);

    other->SetFocus();
    platform::Application->ProcessMessages();
    EXPECT_DOUBLE_EQ(e->GetFloat(), r.valueTyped);
    EXPECT_EQ(e->Text().substr(e->Text().size() - std::string(r.suffix).size()), r.suffix);
}

INSTANTIATE_TEST_SUITE_P(Rows, PasteReformatCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<PasteRow>& i) { return std::string(i.param.name); });

}  // namespace
