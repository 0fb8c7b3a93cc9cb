// Delete, Backspace, cut and undo in the wide edit and the wide combo box's edit, at the start,
// in the middle and at the end of texts whose characters are alike in 8 bits (each one the
// 8-bit page lacks reads '?' there): the wide text read back is the one the user has. Each
// row runs through the host's keys, and on an X server also through the server (xdotool),
// bare and under a window manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "tests/platform/ControlFixture.h"
#include "widgets/grid/GrdUni.h"

using namespace platform;
using namespace grid;

namespace {

// One row of a run: text goes into the control, keys are pressed in order, and after must be read
// back. A new key name has to be known to both HostKeys and xinput::Keys.
struct KeysCase {
    const char* name;
    WideString text;
    std::vector<std::string> keys;  // xdotool key names
    WideString after;
};

// Built on the first call and shared by the three tests below. Each row begins with Home or End,
// so the caret does not depend on the row before, and each ctrl+z follows an edit of its own row.
const std::vector<KeysCase>& Cases()
{
    // In the last row two Rights put the caret at 2: Delete takes the b, BackSpace the letter
    // before the caret, and the first and last letters stay. In the row above it a second ctrl+z
    // reverses the first: four letters, three, four, three.
    static const std::vector<KeysCase> cases = {
        {"Delete at the start", u"мама", {"Home", "Delete"}, u"ама"},
        {"Delete at the start of two", u"да", {"Home", "Delete"}, u"а"},
        {"Delete in the middle", u"мама", {"Home", "Right", "Delete"}, u"мма"},
        {"Delete before the end", u"мама", {"End", "Left", "Delete"}, u"мам"},
        {"Backspace after the second letter", u"мама", {"Home", "Right", "Right", "BackSpace"}, u"мма"},
        {"Backspace at the end", u"да", {"End", "BackSpace"}, u"д"},
        {"Backspace after the first letter", u"мама", {"Home", "Right", "BackSpace"}, u"ама"},
        {"two Backspaces in the middle", u"дада", {"End", "Left", "BackSpace", "BackSpace"}, u"да"},
        {"cut at the start", u"мама", {"Home", "shift+Right", "ctrl+x"}, u"ама"},
        {"cut in the middle", u"мама", {"Home", "Right", "shift+Right", "shift+Right", "ctrl+x"}, u"ма"},
        {"cut at the end", u"да", {"End", "shift+Left", "ctrl+x"}, u"д"},
        {"Delete undone", u"мама", {"Home", "Delete", "ctrl+z"}, u"мама"},
        {"Backspace undone", u"мама", {"Home", "Right", "Right", "BackSpace", "ctrl+z"}, u"мама"},
        {"cut undone", u"да", {"End", "shift+Left", "ctrl+x", "ctrl+z"}, u"да"},
        {"undo undone", u"мама", {"End", "BackSpace", "ctrl+z", "ctrl+z"}, u"мам"},
        {"among 8-bit letters", u"aмbа", {"Home", "Right", "Right", "Delete", "BackSpace"}, u"aа"},
    };
    return cases;
}

// The keys as the host gives them to a control.
void HostKeys(TWinControl* c, const std::vector<std::string>& keys)
{
    // Cut and undo go in as control characters, 24 for Ctrl+X and 26 for Ctrl+Z, the letters'
    // places in the alphabet. An unknown name fails the test instead of being dropped silently.
    for (const std::string& k : keys) {
        if (k == "Home") SendKey(c, VK_HOME);
        else if (k == "End") SendKey(c, VK_END);
        else if (k == "Right") SendKey(c, VK_RIGHT);
        else if (k == "Left") SendKey(c, VK_LEFT);
        else if (k == "shift+Right") SendKey(c, VK_RIGHT, ssShift);
        else if (k == "shift+Left") SendKey(c, VK_LEFT, ssShift);
        else if (k == "Delete") SendKey(c, VK_DELETE);
        else if (k == "BackSpace") SendKey(c, VK_BACK);
        else if (k == "ctrl+x") SendChar(c, char(24));
        else if (k == "ctrl+z") SendChar(c, char(26));
        else ADD_FAILURE() << "no host key for " << k;
    }
}

// ASCII stays as it is; any other unit becomes U+ and its number in decimal, so hex 43C shows as
// U+1084. Letters that would both read '?' in 8 bits stay distinct in the comparison.
std::string Show(const WideString& s)
{
    std::string out;
    for (char16_t c : s) out += c < 128 ? std::string(1, char(c)) : "U+" + std::to_string(unsigned(c)) + " ";
    return out;
}

struct HostKeysTest : ControlFixture {
    void SetUp() override
    {
        EnsurePlatform();
        ControlFixture::SetUp();
    }
};

bool OnXServer()
{
    // A set DISPLAY is not enough: QT_QPA_PLATFORM must be exactly xcb, and unset counts as no
    // server.
    const char* display = std::getenv("DISPLAY");
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    return display && *display && qpa && std::string(qpa) == "xcb";
}

class ServerKeysTest : public xinput::FormCase {
protected:
    ServerKeysTest() : FormCase("wide keys", Rect(100, 100, 400, 200)) {}
    void SetUp() override
    {
        if (!OnXServer()) GTEST_SKIP() << "keys through the X server need one";
        FormCase::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so the lines below
        // could otherwise use a form that was never made.
        if (HasFatalFailure()) return;
        edit = new TGrdUniEdit(form);
        edit->SetParent(form);
        edit->SetBounds(20, 20, 200, 24);
        combo = new TCustomUNIComboBox(form);
        combo->SetParent(form);
        combo->SetBounds(20, 80, 200, 24);
    }
    TGrdUniEdit* edit = nullptr;
    TCustomUNIComboBox* combo = nullptr;
};

}  // namespace

TEST_F(HostKeysTest, WideEditKeepsTheCharactersTheKeysLeave)
{
    auto* e = Add<TGrdUniEdit>(10, 10, 160, 22);
    e->SetFocus();
    for (const KeysCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        e->SetText(c.text);
        HostKeys(e, c.keys);
        EXPECT_EQ(Show(e->Text()), Show(c.after));
    }
}

TEST_F(HostKeysTest, WideComboKeepsTheCharactersTheKeysLeave)
{
    auto* combo = Add<TCustomUNIComboBox>(10, 40, 160, 0);
    combo->SetFocus();
    TWinControl* edit = combo->EditControl();
    for (const KeysCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        combo->SetText(c.text);
        // The keys go to the inner edit, while the text is set and read through the combo box.
        HostKeys(edit, c.keys);
        EXPECT_EQ(Show(combo->Text()), Show(c.after));
    }
}

TEST_P(ServerKeysTest, WideEditAndComboKeepTheCharactersTheKeysLeave)
{
    ShowForm();
    for (TWinControl* target : {static_cast<TWinControl*>(edit), static_cast<TWinControl*>(combo)}) {
        const bool isEdit = target == edit;
        SCOPED_TRACE(isEdit ? "edit" : "combo box");
        TWinControl* keysTo = isEdit ? static_cast<TWinControl*>(edit) : combo->EditControl();
        // Server keys go to whatever has the focus, so typing waits until the clicked control
        // reports it.
        ASSERT_TRUE(xinput::Click(keysTo->ClientToScreen(Point(10, 8))));
        ASSERT_TRUE(xinput::Until([&] { return keysTo->Focused(); }));
        for (const KeysCase& c : Cases()) {
            SCOPED_TRACE(c.name);
            if (isEdit) edit->SetText(c.text);
            else combo->SetText(c.text);
            ASSERT_TRUE(xinput::Keys(c.keys));
            auto text = [&] { return isEdit ? edit->Text() : combo->Text(); };
            // The text is polled because server keys arrive asynchronously. The result is not
            // checked, since after a timeout the comparison below fails and shows the text.
            xinput::Until([&] { return text() == c.after; }, 5);
            EXPECT_EQ(Show(text()), Show(c.after));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(X, ServerKeysTest, ::testing::Bool(), xinput::WithOrWithout);
