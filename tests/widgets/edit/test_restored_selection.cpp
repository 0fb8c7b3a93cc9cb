// A selection or caret put back after the value was re-formatted (paste, regrouping, mixed
// case) stays inside the value, so that the next key never lands in the prefix or suffix.
// The generator pastes and types at random and holds the edit to that rule and to the text
// it must then show.
#include "EditFixture.h"

#include "platform/system/Clipboard.h"
#include "support/Generators.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

TEST_F(EditTest, APasteOverTheWholeValueKeepsTheSelectionOffTheSuffix)
{
    e->SetEditType(etFloat);
    e->SetPrecision(0);
    e->SetSuffix(" m");
    e->SetText("5");
    ASSERT_EQ(e->Text(), "5 m");
    e->SetFocus();
    e->Perform(EM_SETSEL, 0, 1);
    Clipboard()->SetAsText("1,234");
    e->PasteFromClipboard();
    EXPECT_EQ(e->Text(), "1234 m");
    EXPECT_EQ(e->SelStart(), 0);
    EXPECT_EQ(e->SelLength(), 4);
    Type("8");
    EXPECT_EQ(e->Text(), "8 m");
    other->SetFocus();
    EXPECT_EQ(e->GetFloat(), 8);
}

namespace {

bool Inside(TExEdit* e, const std::string& prefix, const std::string& suffix)
{
    const std::string t = e->Text();
    const int lo = int(prefix.size()), hi = int(t.size() - suffix.size());
    return t.size() >= prefix.size() + suffix.size() && t.compare(0, prefix.size(), prefix) == 0 &&
           t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0 && e->SelStart() >= lo &&
           e->SelStart() + e->SelLength() <= hi;
}

}  // namespace

// Random typed edits, values, selections and pastes. The oracle: the prefix and suffix are
// untouched, the selection lies within the value, and a digit typed over the selection
// shows up inside the value between what stood before and after the selection.
TEST_F(EditTest, RandomPastesLeaveTheSelectionInsideTheValue)
{
    const char* clips[] = {"1,234", "12", "3.5", "-7", "0", "1,000,000", "9.99", "abc", "", "42 m", "5.", ",5"};
    const char* prefixes[] = {"", "$", "L = "};
    const char* suffixes[] = {"", " m", " kg/m3"};
    const TExEditType types[] = {etFloat, etMoney, etNumeric, etString, etUppercase, etMixedCase, etAlphaNumeric};
    e->SetFocus();
    const unsigned runs = testsupport::GeneratorRuns(300);
    int checked = 0;
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        const std::string prefix = r.Pick(prefixes), suffix = r.Pick(suffixes);
        e->SetEditType(etString);
        e->SetPrefix("");
        e->SetSuffix("");
        e->SetEditType(r.Pick(types));
        e->SetPrecision(r.Below(3));
        e->Signed = r.Chance(50);
        e->SetPrefix(prefix);
        e->SetSuffix(suffix);
        e->SetText(std::to_string(r.Below(100000)));
        for (int step = 0; step < 4; ++step) {
            const int lo = int(prefix.size()), hi = int(e->Text().size() - suffix.size());
            const int a = r.Between(lo, hi), b = r.Between(a, hi);
            e->Perform(EM_SETSEL, WPARAM(a), LPARAM(b));
            Clipboard()->SetAsText(r.Pick(clips));
            e->PasteFromClipboard();
            ASSERT_TRUE(Inside(e, prefix, suffix))
                << "seed " << seed << " step " << step << ": " << e->Text() << " sel " << e->SelStart() << "/" << e->SelLength();
            ++checked;
        }
        if (e->EditType() == etFloat || e->EditType() == etNumeric || e->EditType() == etString) {
            const std::string t = e->Text();
            const int s = e->SelStart(), n = e->SelLength();
            const std::string before = t.substr(0, std::size_t(s)), after = t.substr(std::size_t(s + n));
            Type("8");
            if (n > 0 && e->Text() != t) {
                EXPECT_EQ(e->Text(), before + "8" + after) << "seed " << seed;
            }
            EXPECT_TRUE(Inside(e, prefix, suffix)) << "seed " << seed << ": " << e->Text();
        }
    }
    EXPECT_GT(checked, 0);
}
