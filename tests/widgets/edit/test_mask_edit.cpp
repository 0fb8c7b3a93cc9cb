// The masked typed edit: completion, Enter as Tab, focus colours, flat look, label.
#include "EditFixture.h"

#include <cstdio>

#include "platform/controls/StdCtrls.h"
#include "support/Generators.h"
#include "widgets/edit/ExMaskEdit.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

namespace {

class MaskEditTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        m = new TExMaskEdit(form);
        m->SetParent(form);
        m->SetBounds(150, 40, 120, 22);
        m->SetEditMask("00-00;1;_");
    }
    TExMaskEdit* m = nullptr;
};

TEST_F(MaskEditTest, AFilledMaskRaisesCompletionAndTabsOn)
{
    EXPECT_EQ(m->GetVersion(), "2.6.2.1");
    std::vector<std::string> completed;
    bool accept = false;
    m->OnMaskComplete = [&](TObject*, const std::string& v, bool& a) {
        completed.push_back(v);
        a = accept;
    };
    m->SetFocus();
    m->SetSelStart(0);
    for (char c : std::string("123")) HostKey(m, Word(c));
    EXPECT_TRUE(completed.empty());  // a blank is left
    HostKey(m, '4');
    EXPECT_EQ(completed, std::vector<std::string>{"12-34"});
    Application->ProcessMessages();
    EXPECT_TRUE(m->Focused());  // refused: no Tab
    accept = true;
    m->SetSelStart(4);
    HostKey(m, '5');
    ASSERT_TRUE(ProcessUntil([&] { return !m->Focused(); }));  // the posted Tab moved the focus on
    EXPECT_EQ(m->Text(), "12-35");
}

// Completion is every required place filled, whatever the mask saves: a mask without its
// literals, and one with a literal blank, complete only when filled.
TEST_F(MaskEditTest, CompletionWaitsForEveryRequiredPlace)
{
    struct Case {
        const char* mask;
        std::vector<Word> keys;
        std::vector<std::string> completed;
    } cases[] = {
        {"000;0;_", {'4', VK_RIGHT, VK_RIGHT}, {}},
        {"000;0;_", {'4', '5', '6'}, {"456"}},
        {"00 00;1;_", {'1', '2', '3', '4'}, {"12 34"}},
        {"00 99;0;_", {'1', '2'}, {}},  // the caret stands before the optional places
        {"00 99;0;_", {'1', '2', VK_END}, {"12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        m->SetEditMask(c.mask);
        m->SetText("");
        std::vector<std::string> completed;
        m->AutoTab = false;
        m->OnMaskComplete = [&](TObject*, const std::string& v, bool&) { completed.push_back(v); };
        m->SetFocus();
        m->SetSelStart(0);
        for (Word k : c.keys) HostKey(m, k);
        EXPECT_EQ(completed, c.completed);
    }
}

TEST_F(MaskEditTest, EnterIsTabAndEscapeUndoesWhenAligned)
{
    m->SetFocus();
    HostKey(m, VK_RETURN);
    ASSERT_TRUE(ProcessUntil([&] { return !m->Focused(); }));
    m->ReturnIsTab = false;
    m->SetAlignement(taRightJustify);
    m->CanUndo = true;
    m->SetFocus();
    m->SetEditText("11-22");
    HostKey(m, VK_ESCAPE);
    EXPECT_EQ(m->EditText(), "__-__");  // the text it had when it took the focus
}

TEST_F(MaskEditTest, FocusColoursModifiedColourAndFirstCharacter)
{
    m->SetColor(clYellow);
    m->FocusColor = clAqua;
    m->FocusFontColor = clNavy;
    m->SelectFirstChar = true;
    m->AutoSelect = false;
    m->SetFocus();
    EXPECT_EQ(m->Color(), clAqua);
    EXPECT_EQ(m->Font()->Color(), clNavy);
    EXPECT_EQ(m->SelStart(), 0);
    EXPECT_EQ(m->SelLength(), 1);
    other->SetFocus();
    EXPECT_EQ(m->Color(), clYellow);
    m->ShowModified = true;
    m->SetModifiedFlag(true);
    EXPECT_EQ(m->Font()->Color(), m->ModifiedColor);
    EXPECT_TRUE(m->GetModified());
    m->SetModifiedFlag(false);
    EXPECT_FALSE(m->GetModified());
}

TEST_F(MaskEditTest, FlatLookLabelAndDisabledState)
{
    m->SetLabelCaption("Code");
    m->SetLabelPosition(lpTopLeft);
    ASSERT_NE(m->Label(), nullptr);
    EXPECT_EQ(m->Label()->Left(), m->Left());
    EXPECT_LT(m->Label()->Top(), m->Top());
    m->SetEnabled(false);
    EXPECT_FALSE(m->Label()->Enabled());
    EXPECT_EQ(m->Color(), m->DisabledColor());
    m->SetEnabled(true);
    EXPECT_TRUE(m->Label()->Enabled());
    form->SetColor(clLime);
    m->SetFlat(true);
    EXPECT_EQ(m->Color(), clLime);  // the parent's colour
    EXPECT_EQ(m->BorderStyle(), bsNone);
    m->SetFlatLineColor(clRed);
    auto bmp = PaintToBitmap(m);
    EXPECT_EQ(bmp->Canvas()->Pixel(m->Width() / 2, m->Height() - 1), ColorToRGB(clRed));  // the underline
    m->SetFlat(false);
    EXPECT_EQ(m->Color(), clWindow);
    EXPECT_EQ(m->BorderStyle(), bsSingle);
}

}  // namespace

namespace {

bool PlaceTakes(char place, char c)
{
    const bool digit = c >= '0' && c <= '9', letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    switch (place) {
    case '0':
    case '9': return digit;
    case 'L':
    case 'l': return letter;
    default: return digit || letter;  // 'A', 'a'
    }
}

}  // namespace

// Random keys in masked edits (digits, letters, signs, blanks, Backspace, Delete, Home, End,
// the arrows, focus out and in). The oracle, from the mask alone: the text keeps the mask's
// length, every literal stands at its place, and every place holds the blank or a character
// its kind takes (Text gives an empty place as a blank).
TEST_F(MaskEditTest, RandomKeysKeepTheMasksShape)
{
    const char* masks[] = {"00-00", "99/99/0000", "LL-000", "AAA 999", "(999) 000-0000"};
    const Word keys[] = {'1', '7', '0', 'A', 'Z', VK_SPACE, 0xBD, VK_BACK, VK_DELETE, VK_HOME, VK_END, VK_LEFT, VK_RIGHT};
    const unsigned runs = testsupport::GeneratorRuns(100);
    int checked = 0, filled = 0;
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        const std::string mask = r.Pick(masks);
        m->SetText("");
        other->SetFocus();
        m->AutoTab = false;
        m->SetEditMask(mask + ";1;_");
        m->SetText("");
        m->SetFocus();
        m->SetSelStart(0);
        std::string log = "seed " + std::to_string(seed) + " mask " + mask + ":";
        for (int step = 0; step < 30; ++step) {
            if (r.Chance(5)) {
                // Leaving an incomplete value is refused with a message; the text stays.
                try {
                    other->SetFocus();
                } catch (const std::exception&) {
                    log += " (refused)";
                }
                m->SetFocus();
                log += " out-in";
            } else {
                const Word k = r.Pick(keys);
                HostKey(m, k, r.Chance(20) ? TShiftState(ssShift) : TShiftState(0));
                log += " " + std::to_string(k);
            }
            const std::string t = m->Text();
            if (t.find_first_not_of(" _-/()") != std::string::npos) ++filled;
            ASSERT_EQ(t.size(), mask.size()) << log << " -> '" << t << "'";
            for (std::size_t i = 0; i < mask.size(); ++i) {
                const bool place = std::string("09LlAa").find(mask[i]) != std::string::npos;
                if (place) {
                    ASSERT_TRUE(t[i] == '_' || t[i] == ' ' || PlaceTakes(mask[i], t[i])) << log << " -> '" << t << "' at " << i;
                } else {
                    ASSERT_EQ(t[i], mask[i]) << log << " -> '" << t << "' at " << i;
                }
            }
            ++checked;
        }
    }
    EXPECT_GT(filled, checked / 4) << "the keys hardly fill a place";
    std::printf("%d steps, %d with a place filled\n", checked, filled);
}
