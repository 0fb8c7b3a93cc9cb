// Delete, Backspace, cut and undo in the wide edit and the wide combo box's edit, among
// characters the 8-bit page lacks (each of them the same '?' there): the text read back is
// the text the user has, at the start, the middle and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "tests/platform/ControlFixture.h"
#include "widgets/grid/GrdUni.h"

using namespace platform;
using namespace grid;

namespace {

struct WideDeletionTest : ControlFixture {
    void SetUp() override
    {
        EnsurePlatform();
        ControlFixture::SetUp();
    }
};

enum class Act { Delete, Backspace, Cut, DeleteThenUndo };

struct Case {
    const char* what;
    std::u16string text;
    int caret;   // the caret's place, reached by Home and Right
    int select;  // characters then selected by Shift+Right
    Act act;
    std::u16string left;
};

const Case kCases[] = {
    {"Delete at the start of mama", u"мама", 0, 0, Act::Delete, u"ама"},
    {"Delete in the middle of mama", u"мама", 2, 0, Act::Delete, u"маа"},
    {"Delete before the last letter of mama", u"мама", 3, 0, Act::Delete, u"мам"},
    {"Backspace after the first letter of mama", u"мама", 1, 0, Act::Backspace, u"ама"},
    {"Backspace after the second letter of mama", u"мама", 2, 0, Act::Backspace, u"мма"},
    {"Backspace at the end of mama", u"мама", 4, 0, Act::Backspace, u"мам"},
    {"Delete at the start of da", u"да", 0, 0, Act::Delete, u"а"},
    {"Backspace after the first letter of da", u"да", 1, 0, Act::Backspace, u"а"},
    {"Backspace at the end of da", u"да", 2, 0, Act::Backspace, u"д"},
    {"cut of the first letter of mama", u"мама", 0, 1, Act::Cut, u"ама"},
    {"cut of the second letter of mama", u"мама", 1, 1, Act::Cut, u"мма"},
    {"cut of the last two letters of mama", u"мама", 2, 2, Act::Cut, u"ма"},
    {"cut of the first letter of da", u"да", 0, 1, Act::Cut, u"а"},
    {"Delete at the start of mama, then undo", u"мама", 0, 0, Act::DeleteThenUndo, u"мама"},
    {"Backspace in the middle of mama, then undo", u"мама", 2, 0, Act::DeleteThenUndo, u"мама"},
};

// A wide text of the Basic Multilingual Plane in UTF-8, for messages.
std::string Utf8(const std::u16string& w)
{
    std::string s;
    for (char16_t ch : w) {
        const unsigned u = ch;
        if (u < 0x80) {
            s += char(u);
        } else if (u < 0x800) {
            s += char(0xC0 | (u >> 6));
            s += char(0x80 | (u & 0x3F));
        } else {
            s += char(0xE0 | (u >> 12));
            s += char(0x80 | ((u >> 6) & 0x3F));
            s += char(0x80 | (u & 0x3F));
        }
    }
    return s;
}

// The keys of a case sent to the edit control `keys`, as the windowing system delivers them.
void Press(TWinControl* keys, const Case& k)
{
    HostKey(keys, VK_HOME);
    for (int i = 0; i < k.caret; ++i) HostKey(keys, VK_RIGHT);
    for (int i = 0; i < k.select; ++i) HostKey(keys, VK_RIGHT, ssShift);
    switch (k.act) {
    case Act::Delete: HostKey(keys, VK_DELETE); break;
    case Act::Backspace: HostKey(keys, VK_BACK); break;
    case Act::Cut: HostKey(keys, 'X', ssCtrl); break;
    case Act::DeleteThenUndo:
        HostKey(keys, k.caret == 0 ? VK_DELETE : VK_BACK);
        HostKey(keys, 'Z', ssCtrl);
        break;
    }
    Application->ProcessMessages();
}

}  // namespace

TEST_F(WideDeletionTest, TheWideEditKeepsTheCharactersTheUserKept)
{
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        auto* e = Add<TGrdUniEdit>(10, 10, 160, 22);
        e->SetText(k.text);
        e->SetFocus();
        ASSERT_TRUE(ProcessUntil([&] { return e->Focused(); }));
        Press(e, k);
        // The 8-bit text shows the keys did their part.
        ASSERT_EQ(e->TCustomEdit::Text().size(), k.left.size());
        EXPECT_TRUE(e->Text() == k.left) << "read back " << Utf8(e->Text()) << " for " << Utf8(k.left);
        e->Free();
    }
}

TEST_F(WideDeletionTest, TheWideComboBoxsEditKeepsTheCharactersTheUserKept)
{
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        auto* c = Add<TCustomUNIComboBox>(10, 40, 180, 0);
        c->SetText(k.text);
        c->SetFocus();
        TWinControl* edit = c->EditControl();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(ProcessUntil([&] { return edit->Focused(); }));
        Press(edit, k);
        ASSERT_EQ(c->TCustomComboBox::Text().size(), k.left.size());
        EXPECT_TRUE(c->Text() == k.left) << "read back " << Utf8(c->Text()) << " for " << Utf8(k.left);
        c->Free();
    }
}
