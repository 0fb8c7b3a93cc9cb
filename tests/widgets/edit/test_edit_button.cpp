// The edit with a button inside and the unit selector.
#include "EditFixture.h"

#include "platform/controls/Menus.h"
#include "platform/system/Clipboard.h"
#include "widgets/edit/ExEdBtn.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;
using edittest::LookAt;

namespace {

// The fixture puts an edit with a button on the form of EditTest, and the tests drive it with
// simulated mouse and key messages, then read back its geometry, text and click count. SetUp
// prepares trim as a float edit; the tests of the unit selector build a second edit below it and
// leave trim alone.
class EditButtonTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        trim = new TExEditBtn(form);
        trim->SetParent(form);
        trim->SetButtonWidth(30);  // before the window: only stored
        trim->SetBounds(150, 40, 129, 21);
        trim->SetCaption("m");
        trim->SetEditType(etFloat);
        trim->SetPrecision(5);
        // The handler runs inside the simulated press or key, so a test can check clicks straight
        // after sending it.
        trim->OnClickBtn = [this](TObject* s) {
            ++clicks;
            sender = s;
        };
    }
    TExEditBtn* trim = nullptr;
    int clicks = 0;
    TObject* sender = nullptr;
};

TEST_F(EditButtonTest, TheButtonSitsInsideTheRightEnd)
{
    // The width of 30 was given in SetUp before there was a window, so the window has to exist
    // before the layout is read.
    trim->HandleNeeded();
    TEditButton* h = trim->ButtonHolder();
    EXPECT_EQ(trim->ButtonWidth(), 30);
    EXPECT_EQ(h->Left(), 95);  // 129 - 30 - 4
    EXPECT_EQ(h->Top(), 0);
    EXPECT_EQ(h->Width(), 30);
    EXPECT_EQ(h->Height(), 16);
    // The text area gives up the button's 30 pixels and 4 more, so the text does not run under the
    // button.
    EXPECT_EQ(trim->FormatRect().Right, trim->ClientWidth() - 30 - 4);
    EXPECT_EQ(trim->GetVersion(), "1.3.0.0");
    auto bmp = PaintToBitmap(trim);
    LookAt(*bmp, "edit-button");
    // A low edit grows to its minimum height.
    trim->SetHeight(8);
    EXPECT_EQ(trim->Height(), trim->GetMinHeight());
}

TEST_F(EditButtonTest, PressAndF4RaiseTheClick)
{
    // With a precision of 5 this shows as 1.25000, and neither the clicks nor the new caption
    // below may change it.
    trim->SetFloat(1.25);
    SendMouse(trim->ButtonHolder(), WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(clicks, 1);  // on the press, before any release
    // The press goes to the inner holder, but the event names the edit itself as its sender.
    EXPECT_EQ(sender, trim);
    EXPECT_TRUE(trim->Focused());
    SendMouse(trim->ButtonHolder(), WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(clicks, 1);
    SendKey(trim, VK_F4);
    EXPECT_EQ(clicks, 2);
    // F4 counts only without Ctrl or Alt, so the count stays at 2.
    SendKey(trim, VK_F4, ssCtrl);
    SendKey(trim, VK_F4, ssAlt);
    EXPECT_EQ(clicks, 2);
    trim->SetCaption("deg");
    EXPECT_EQ(trim->GetCaption(), "deg");
    EXPECT_EQ(trim->Text(), "1.25000");
}

TEST_F(EditButtonTest, EditorDisabledRefusesPasteButNotTyping)
{
    // SetUp made this a float edit; as a string edit it takes the letters used here.
    trim->SetEditType(etString);
    trim->SetText("ab");
    trim->SetFocus();
    // With the caret after "ab" an accepted paste would show as "abzz", and the typed letter gives
    // "abc".
    trim->SetSelStart(2);
    trim->EditorEnabled = false;
    Clipboard()->SetAsText("zz");
    trim->PasteFromClipboard();
    EXPECT_EQ(trim->Text(), "ab");
    Type("c", trim);
    EXPECT_EQ(trim->Text(), "abc");
}

TEST_F(EditButtonTest, UnitSelectorChoosesAndShowsTheUnit)
{
    auto* u = new TUnitExEditBtn(form);
    u->SetParent(form);
    u->SetBounds(150, 100, 150, 21);
    base::TStringList units;
    units.Add("m");
    units.Add("ft");
    u->SetUnits(&units);
    // A null list leaves the two units in place instead of clearing them.
    u->SetUnits(nullptr);  // nothing happens
    EXPECT_EQ(u->Units().Count(), 2);
    // Both events write to one log, so the comparison below also checks their order: the click
    // first, then the unit.
    std::vector<std::string> log;
    u->OnClickBtn = [&](TObject*) { log.push_back("click"); };
    u->OnUnitChanged = [&](TObject*, const std::string& unit) { log.push_back("unit " + unit); };
    SendMouse(u->ButtonHolder(), WM_LBUTTONDOWN, 3, 3);
    SendMouse(u->ButtonHolder(), WM_LBUTTONUP, 3, 3);
    // The menu is dereferenced below, so the test has to stop here if there is none.
    ASSERT_NE(u->UnitMenu(), nullptr);
    EXPECT_TRUE(MenuActive());
    TMenuItem* ft = u->UnitMenu()->Items()->Items(1);
    const TRect r = GetMenuItemRect(ft);
    EXPECT_EQ(ft->Caption(), "ft");
    // Below the edit's right end.
    EXPECT_GE(r.Top, u->ClientToScreen(Point(0, u->ClientHeight())).Y);
    ft->Click();
    CloseMenus();
    // The unit event may arrive through the message loop, so messages are processed until both
    // entries are there; if they never come, the comparison fails.
    ProcessUntil([&] { return log.size() >= 2; });
    EXPECT_EQ(log, (std::vector<std::string>{"click", "unit ft"}));
    EXPECT_EQ(u->UnitID(), "ft");
    u->SetColor(clWhite);
    auto bmp = PaintToBitmap(u);
    LookAt(*bmp, "unit-edit");
    // The unit is written in the strip left of the button.
    const int x0 = u->ClientWidth() - u->ButtonHolder()->Width() - 20 - 3 + 2;
    // Counts the pixels that differ from the white background set above. Adding FrameWidth turns
    // client coordinates into those of the bitmap, which includes the frame.
    int inked = 0;
    for (int y = 2; y < u->ClientHeight(); ++y)
        for (int x = x0; x < x0 + 18; ++x) inked += bmp->Canvas()->Pixel(x + u->FrameWidth(), y + u->FrameWidth()) != clWhite;
    EXPECT_GT(inked, 5);
}

TEST_F(EditButtonTest, UnitSpaceStartsAt20AndNarrowsTheTextArea)
{
    auto* u = new TUnitExEditBtn(form);
    u->SetParent(form);
    u->SetBounds(150, 100, 150, 21);
    EXPECT_EQ(u->GetUnitSize(), 20);
    TUnitChangeEvent changed = [](TObject*, const std::string&) {};
    u->OnUnitChanged = changed;
    // Asks the window for its text rectangle afresh on each call, so the same lambda serves before
    // and after the change.
    auto right = [&] {
        TRect r{};
        u->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r.Right;
    };
    const int before = right();
    u->SetUnitSize(40);
    EXPECT_EQ(u->GetUnitSize(), 40);
    EXPECT_EQ(u->UnitSpace(), 40);
    // The space grows from 20 to 40, so the right end of the text moves 20 pixels to the left.
    EXPECT_EQ(right(), before - 20);
}

}  // namespace
