// Drop-downs and a held press: a drop-down opened, the button pressed on one of its items,
// the drop-down closed by a key while the button is held, then the button let go over the
// form where the item was (the host sends that release to the hidden drop-down's window). The release chooses nothing (what the key did stands alone), no
// control keeps the mouse, and the drop-down opened again shows nothing pressed.
#include "EditFixture.h"

#include <functional>
#include <memory>

#include "base/DateTime.h"
#include "base/StringList.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/controls/ListBox.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/edit/PopupEditors.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

namespace {

// One drop-down under test: how it opens, where its item is, where its keys go, whether it
// shows, what it has chosen, and whether anything in it shows pressed.
struct DropDown {
    std::function<void()> open;
    std::function<TWinControl*()> window;  // the window holding the item
    std::function<TPoint()> item;          // the item, in that window's client coordinates
    std::function<TWinControl*()> keys;    // where the keys go while it shows
    std::function<bool()> shown;
    std::function<std::string()> chosen;
    std::function<std::string()> pressed;  // what shows pressed, "" when nothing
    std::function<void()> close;
};

struct Row {
    const char* dropDown;
    Word key;
    TShiftState shift;
    const char* chosen;  // what is chosen once the key has closed it and the button is let go
};

std::string KeyName(const Row& r)
{
    std::string k = r.key == VK_ESCAPE ? "Esc" : r.key == VK_RETURN ? "Return" : r.key == VK_F4 ? "F4" : "Up";
    return (r.shift & ssAlt) ? "Alt+" + k : k;
}

class DropDownPressTest : public EditTest {
protected:
    // A combo box of four items, the first chosen; ex: the labelled combo box.
    DropDown Combo(bool ex)
    {
        TCustomComboBox* c = ex ? static_cast<TCustomComboBox*>(Placed<TExComboBox>(150, 40))
                                : static_cast<TCustomComboBox*>(Placed<TComboBox>(150, 40));
        c->SetStyle(csDropDownList);
        for (const char* s : {"alpha", "beta", "gamma", "delta"}) c->Items().Add(s);
        c->SetItemIndex(0);
        c->OnSelect = [this](TObject*) { ++reports; };
        c->SetFocus();
        DropDown d;
        d.open = [c] { SendKey(c, VK_F4); };
        d.window = [c]() -> TWinControl* { return c->ListControl(); };
        d.item = [c] {
            const TRect r = c->ListControl()->ItemRect(2);
            return Point(20, (r.Top + r.Bottom) / 2);
        };
        d.keys = [c]() -> TWinControl* { return c; };
        d.shown = [c] { return c->DroppedDown(); };
        d.chosen = [this, c] { return std::to_string(c->ItemIndex()) + " " + std::to_string(reports); };
        d.pressed = [c] {
            // Opened again, the list shows the combo box's item, whatever was pressed.
            return c->ListControl()->ItemIndex() == c->ItemIndex() ? "" : "list row " + std::to_string(c->ListControl()->ItemIndex());
        };
        d.close = [c] { c->SetDroppedDown(false); };
        return d;
    }
    // The date picker's calendar; the press on the month's caption, where it picks nothing.
    DropDown Calendar()
    {
        auto* p = Placed<TDateTimePicker>(150, 40, 140, 24);
        p->SetDateTime(base::EncodeDate(2024, 2, 28));
        p->OnChange = [this](TObject*) { ++reports; };
        p->SetFocus();
        DropDown d;
        d.open = [p] { SendKey(p, VK_F4); };
        d.window = [p]() -> TWinControl* { return p->Calendar(); };
        d.item = [] { return Point(60, 6); };
        d.keys = [p]() -> TWinControl* { return p; };
        d.shown = [p] { return p->DroppedDown(); };
        d.chosen = [this, p] { return base::FormatDateTime("yyyy-mm-dd", p->Date()) + " " + std::to_string(reports); };
        d.pressed = [] { return std::string(); };
        d.close = [p] { p->SetDroppedDown(false); };
        return d;
    }
    // The typed edit's completion list, "st" typed: steel, Stem, Stern; the press on Stem.
    DropDown Lookup()
    {
        e->Lookup.Enabled = true;
        for (const char* s : {"Stern", "Stem", "Beam", "steel", "Sheer"}) e->Lookup.DisplayList->Add(s);
        e->OnLookupSelect = [this](TObject*, std::string&) { ++reports; };
        e->SetFocus();
        DropDown d;
        d.open = [this] {
            e->SetText("");
            Type("st");
        };
        d.window = [this]() -> TWinControl* { return e->LookupList(); };
        d.item = [] { return Point(20, 12 + 6); };
        d.keys = [this]() -> TWinControl* { return e; };
        d.shown = [this] { return e->LookupShown(); };
        d.chosen = [this] { return e->Text() + " " + std::to_string(reports); };
        d.pressed = [this] {
            // No row follows the pointer with no button held.
            HostMouse(e->LookupList(), hmMove, mbLeft, 20, 2 * 12 + 6);
            return e->LookupList()->ItemIndex() == 0 ? "" : "list row " + std::to_string(e->LookupList()->ItemIndex());
        };
        d.close = [this] { other->SetFocus(); };  // the list goes with the focus
        return d;
    }
    // The money edit's calculator, "12" entered; the press on its 7.
    DropDown Calculator()
    {
        auto* m = Placed<TMoneyEdit>(150, 40);
        m->SetFocus();
        for (char k : std::string("12")) SendChar(m, k);
        m->OnChange = [this](TObject*) { ++reports; };
        reports = 0;
        DropDown d;
        d.open = [m] { SendKey(m, VK_F4); };
        d.window = [m]() -> TWinControl* { return m->Calculator().Form(); };
        d.item = [m] {
            const TRect r = m->Calculator().Button(7)->BoundsRect();
            return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        };
        d.keys = [m]() -> TWinControl* { return m->Calculator().Form(); };
        d.shown = [m] { return m->Calculator().Showing(); };
        d.chosen = [m] { return m->Text(); };
        d.pressed = [m] {
            for (int tag = 0; tag < 19; ++tag)
                if (TSpeedButton* b = m->Calculator().Button(tag); b && b->State() == bsDown)
                    return "button " + std::to_string(tag);
            return std::string();
        };
        d.close = [m] { m->HideCalculator(); };
        return d;
    }
    // The parameter tree's pop-up list, a window of its own under the value; the press on gamma.
    DropDown PopupList()
    {
        auto* l = new TPopupListBox(form);
        for (const char* s : {"alpha", "beta", "gamma", "delta"}) l->Items().Add(s);
        const TPoint at = form->ClientToScreen(Point(150, 60));
        l->SetBounds(at.X, at.Y, 100, 80);
        l->Link.Tree = other;
        l->Link.OnCommit = [this](TObject*, const std::string&, const std::string& v) { commits += v + ";"; };
        l->Link.OnCancel = [this](TObject*) { commits += "cancel;"; };
        DropDown d;
        d.open = [l] {
            l->SetItemIndex(0);
            l->Show();
            l->SetFocus();
        };
        d.window = [l]() -> TWinControl* { return l; };
        d.item = [l] {
            const TRect r = l->ItemRect(2);
            return Point(20, (r.Top + r.Bottom) / 2);
        };
        d.keys = [l]() -> TWinControl* { return l; };
        d.shown = [l] { return l->Visible(); };
        d.chosen = [this] { return commits; };
        d.pressed = [l] {
            HostMouse(l, hmMove, mbLeft, 20, l->ItemRect(3).Top + 2);
            return l->ItemIndex() == 0 ? "" : "list row " + std::to_string(l->ItemIndex());
        };
        d.close = [l] { l->Hide(); };
        return d;
    }
    DropDown Make(const std::string& name)
    {
        if (name == "combo box") return Combo(false);
        if (name == "labelled combo box") return Combo(true);
        if (name == "date calendar") return Calendar();
        if (name == "completion list") return Lookup();
        if (name == "calculator") return Calculator();
        return PopupList();
    }
    int reports = 0;
    std::string commits;
};

const Row kRows[] = {
    {"combo box", VK_ESCAPE, 0, "0 0"},
    {"combo box", VK_RETURN, 0, "2 1"},
    {"combo box", VK_UP, ssAlt, "0 0"},
    {"combo box", VK_F4, 0, "0 0"},
    {"labelled combo box", VK_ESCAPE, 0, "0 0"},
    {"labelled combo box", VK_RETURN, 0, "2 1"},
    {"labelled combo box", VK_UP, ssAlt, "0 0"},
    {"labelled combo box", VK_F4, 0, "0 0"},
    {"date calendar", VK_ESCAPE, 0, "2024-02-28 0"},
    {"date calendar", VK_RETURN, 0, "2024-02-28 0"},
    {"date calendar", VK_UP, ssAlt, "2024-02-28 0"},
    {"date calendar", VK_F4, 0, "2024-02-28 0"},
    {"completion list", VK_RETURN, 0, "Stem 1"},
    {"calculator", VK_ESCAPE, 0, "12"},
    {"calculator", VK_RETURN, 0, "12"},
    {"calculator", VK_F4, 0, "12"},
    {"parameter list", VK_ESCAPE, 0, "cancel;"},
    {"parameter list", VK_RETURN, 0, "gamma;"},
};

}  // namespace

TEST_F(DropDownPressTest, AKeyThatClosesTheDropDownUnderAHeldButtonLeavesTheReleaseNothingToChoose)
{
    // The release reaches the form under the pointer, or, as the host sends it, the window
    // that had the press, hidden now.
    for (const bool toHidden : {false, true})
    for (const Row& r : kRows) {
        const std::string what = std::string(r.dropDown) + ", " + KeyName(r) + (toHidden ? ", released on the drop-down" : "");
        SCOPED_TRACE(what);
        reports = 0;
        commits.clear();
        // Each row on a form of its own.
        TearDown();
        SetUp();
        DropDown d = Make(r.dropDown);
        reports = 0;
        d.open();
        ASSERT_TRUE(d.shown());
        TWinControl* w = d.window();
        const TPoint at = d.item();
        const TPoint screen = w->ClientToScreen(at);
        HostMouse(w, hmMove, mbLeft, at.X, at.Y);
        HostMouse(w, hmPress, mbLeft, at.X, at.Y);
        ASSERT_TRUE(d.shown()) << "the press closed it";
        SendKey(d.keys(), r.key, r.shift);
        Application->ProcessMessages();
        EXPECT_FALSE(d.shown());
        const std::string byKey = d.chosen();
        const TPoint p = form->ScreenToClient(screen);
        if (!toHidden) HostMouse(form, hmRelease, mbLeft, p.X, p.Y);
        else if (TWinControl* hidden = d.window()) HostMouse(hidden, hmRelease, mbLeft, at.X, at.Y);
        Application->ProcessMessages();
        EXPECT_EQ(d.chosen(), byKey) << "the release chose";
        EXPECT_EQ(d.chosen(), r.chosen);
        EXPECT_EQ(GetCaptureControl(), nullptr);
        // Opened again, nothing shows pressed, and a move with no button held presses nothing.
        d.open();
        ASSERT_TRUE(d.shown());
        const std::string opened = d.chosen();
        EXPECT_EQ(d.pressed(), "");
        d.close();
        EXPECT_EQ(d.chosen(), opened);
    }
}
