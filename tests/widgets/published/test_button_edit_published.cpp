// The edits with a button and the buttons of the grid, the edits and the chart's editors, each
// placed in a form with one setting changed: written, read into a new form, the setting kept,
// and the form read written again to the same bytes. A new one writes none of the settings
// that it holds at their defaults.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "widgets/chart/ChartColorButton.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/grid/GrdEdit.h"
#include "widgets/grid/GrdSpin.h"

using platform::TComponent;

namespace {

// Creates a T with the form as both owner and parent, so the form frees it and callers must not
// delete the pointer returned.
template <class T>
T* Place(platform::TForm& form)
{
    auto* c = new T(&form);
    // The first test finds the component again by this name after reading, so it must stay the one
    // given to FindComponent.
    c->SetName("Placed");
    c->SetParent(&form);
    // Only the position moves: the component's own width and height are passed back in, which
    // leaves its size as built for the rows that expect Width and Height unwritten.
    c->SetBounds(8, 8, c->Width(), c->Height());
    return c;
}

// The form has no owner, so the unique_ptr alone frees it, and with it the component placed there.
std::unique_ptr<platform::TForm> NewForm()
{
    auto form = std::make_unique<platform::TForm>(nullptr);
    form->SetName("Form1");
    form->SetBounds(0, 0, 300, 200);
    return form;
}

// One row of the table. place runs on the form to be written and held on the component read back,
// a different object. Values are compared as text so that numbers, flags and strings fit one
// table.
struct Case {
    const char* what;
    // Places the component in the form and changes one setting of it.
    std::function<void(platform::TForm&)> place;
    // The setting as the component read back holds it.
    std::function<std::string(TComponent&)> held;
    const char* expected;
};

// Wraps a function on T as one on TComponent. The cast is to a reference, so a component read back
// as another class throws std::bad_cast and fails the test instead of being read through a wrong
// type.
template <class T, class F>
std::function<std::string(TComponent&)> Held(F f)
{
    return [f](TComponent& c) { return f(dynamic_cast<T&>(c)); };
}

std::string YesNo(bool b) { return b ? "true" : "false"; }

// Runs f once Place has given the component its name, parent and bounds, so the setting is the
// last thing to change before the form is written.
template <class T, class F>
std::function<void(platform::TForm&)> Set(F f)
{
    return [f](platform::TForm& form) { f(*Place<T>(form)); };
}

}  // namespace

TEST(ButtonEditPublished, EachSettingTravelsWithItsForm)
{
    platform::EnsurePlatform();
    using grid::TGrdEditBtn;
    using grid::TGrdUnitEditBtn;
    // The rows only hold functions; no component is made until the loop runs them. The row for the
    // empty text puts it in brackets, so that "[]" is expected and not a bare empty string.
    const std::vector<Case> cases = {
        {"grid edit: ButtonWidth", Set<TGrdEditBtn>([](TGrdEditBtn& e) { e.SetButtonWidth(31); }),
         Held<TGrdEditBtn>([](TGrdEditBtn& e) { return std::to_string(e.ButtonWidth()); }), "31"},
        {"grid edit: EditorEnabled off", Set<TGrdEditBtn>([](TGrdEditBtn& e) { e.EditorEnabled = false; }),
         Held<TGrdEditBtn>([](TGrdEditBtn& e) { return YesNo(e.EditorEnabled); }), "false"},
        {"grid edit: IsWinXP", Set<TGrdEditBtn>([](TGrdEditBtn& e) { e.SetIsWinXP(true); }),
         Held<TGrdEditBtn>([](TGrdEditBtn& e) {
             // Two flags are joined here, the edit's own and that of the button in its container,
             // so a value that came back in the edit alone would read "truefalse".
             return YesNo(e.IsWinXP()) + YesNo(e.ButtonContainer()->Button()->IsWinXP());
         }),
         "truetrue"},
        {"grid edit: ButtonCaption", Set<TGrdEditBtn>([](TGrdEditBtn& e) { e.SetButtonCaption("..."); }),
         Held<TGrdEditBtn>([](TGrdEditBtn& e) { return e.ButtonCaption(); }), "..."},
        {"grid edit: RightAlign", Set<TGrdEditBtn>([](TGrdEditBtn& e) { e.SetRightAlign(true); }),
         Held<TGrdEditBtn>([](TGrdEditBtn& e) { return YesNo(e.RightAlign()); }), "true"},
        {"grid edit: an empty text", Set<TGrdEditBtn>([](TGrdEditBtn& e) { e.SetText(""); }),
         Held<TGrdEditBtn>([](TGrdEditBtn& e) { return "[" + e.Text() + "]"; }), "[]"},
        {"grid edit: a text", Set<TGrdEditBtn>([](TGrdEditBtn& e) { e.SetText("12.5"); }),
         Held<TGrdEditBtn>([](TGrdEditBtn& e) { return e.Text(); }), "12.5"},
        {"grid edit: Glyph", Set<TGrdEditBtn>([](TGrdEditBtn& e) {
             // The bitmap is gone when this lambda returns, before the form is written, so the
             // edit must not depend on it afterwards. The sides differ in length, so width and
             // height exchanged would show.
             platform::TBitmap b(7, 5);
             e.SetGlyph(&b);
         }),
         Held<TGrdEditBtn>([](TGrdEditBtn& e) {
             return std::to_string(e.Glyph()->Width()) + "x" + std::to_string(e.Glyph()->Height());
         }),
         "7x5"},
        {"grid edit: ReadOnly", Set<TGrdEditBtn>([](TGrdEditBtn& e) { e.SetReadOnly(true); }),
         Held<TGrdEditBtn>([](TGrdEditBtn& e) { return YesNo(e.ReadOnly()); }), "true"},
        {"unit edit: UnitID", Set<TGrdUnitEditBtn>([](TGrdUnitEditBtn& e) { e.SetUnitID("cm"); }),
         Held<TGrdUnitEditBtn>([](TGrdUnitEditBtn& e) { return e.UnitID(); }), "cm"},
        {"unit edit: Units", Set<TGrdUnitEditBtn>([](TGrdUnitEditBtn& e) {
             // Each unit ends in CR LF, the last one too, and the order of adding is kept: mm,
             // then cm.
             e.Units().Add("mm");
             e.Units().Add("cm");
         }),
         Held<TGrdUnitEditBtn>([](TGrdUnitEditBtn& e) { return e.Units().Text(); }), "mm\r\ncm\r\n"},
        {"unit edit: UnitSpace 0", Set<TGrdUnitEditBtn>([](TGrdUnitEditBtn& e) { e.SetUnitSpace(0); }),
         Held<TGrdUnitEditBtn>([](TGrdUnitEditBtn& e) { return std::to_string(e.UnitSpace()); }), "0"},
        {"unit edit: RightAlign off", Set<TGrdUnitEditBtn>([](TGrdUnitEditBtn& e) { e.SetRightAlign(false); }),
         Held<TGrdUnitEditBtn>([](TGrdUnitEditBtn& e) { return YesNo(e.RightAlign()); }), "false"},
        {"unit edit: ButtonWidth", Set<TGrdUnitEditBtn>([](TGrdUnitEditBtn& e) { e.SetButtonWidth(24); }),
         Held<TGrdUnitEditBtn>([](TGrdUnitEditBtn& e) { return std::to_string(e.ButtonWidth()); }), "24"},
        {"edit speed button: Etched", Set<edit::TExSpeedButton>([](edit::TExSpeedButton& b) { b.SetEtched(true); }),
         Held<edit::TExSpeedButton>([](edit::TExSpeedButton& b) { return YesNo(b.Etched()); }), "true"},
        {"edit speed button: Focused", Set<edit::TExSpeedButton>([](edit::TExSpeedButton& b) { b.SetFocused(true); }),
         Held<edit::TExSpeedButton>([](edit::TExSpeedButton& b) { return YesNo(b.Focused()); }), "true"},
        {"chart button: Width", Set<chart::TChartButton>([](chart::TChartButton& b) { b.SetWidth(90); }),
         Held<chart::TChartButton>([](chart::TChartButton& b) { return std::to_string(b.Width()); }), "90"},
        {"chart button: Height", Set<chart::TChartButton>([](chart::TChartButton& b) { b.SetHeight(31); }),
         Held<chart::TChartButton>([](chart::TChartButton& b) { return std::to_string(b.Height()); }), "31"},
        {"chart button: Caption", Set<chart::TChartButton>([](chart::TChartButton& b) { b.SetText("Go"); }),
         Held<chart::TChartButton>([](chart::TChartButton& b) { return b.Text(); }), "Go"},
        {"colour button: Width", Set<chart::TButtonColor>([](chart::TButtonColor& b) { b.SetWidth(60); }),
         Held<chart::TButtonColor>([](chart::TButtonColor& b) { return std::to_string(b.Width()); }), "60"},
        {"colour button: Height", Set<chart::TButtonColor>([](chart::TButtonColor& b) { b.SetHeight(40); }),
         Held<chart::TButtonColor>([](chart::TButtonColor& b) { return std::to_string(b.Height()); }), "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = NewForm();
        c.place(*form);
        const std::string first = pubtest::Write(*form);
        platform::TMemoryStream m(first);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        // A fatal check, since the next line uses back; it ends the whole test, and later rows do
        // not run.
        ASSERT_TRUE(back);
        TComponent* placed = back->FindComponent("Placed");
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(c.held(*placed), c.expected);
        // Catches what held does not look at: another streamed setting lost or altered in reading
        // changes these bytes, even when the setting under test is right.
        EXPECT_EQ(pubtest::Write(*back), first) << "the second write";
    }
}

// A new one, placed and written: the settings at their defaults are not in the stream, and
// writing it changed nothing (a second write is the same).
TEST(ButtonEditPublished, DefaultsAreNotWritten)
{
    platform::EnsurePlatform();
    struct Unwritten {
        const char* what;
        std::function<void(platform::TForm&)> place;
        std::vector<std::string> names;
    };
    // The names are settings that Place leaves as they were built. For the two chart buttons that
    // rests on Place passing the component's own size to SetBounds.
    const std::vector<Unwritten> cases = {
        {"grid edit", [](platform::TForm& f) { Place<grid::TGrdEditBtn>(f); }, {"EditorEnabled", "Text", "ButtonCaption"}},
        {"unit edit", [](platform::TForm& f) { Place<grid::TGrdUnitEditBtn>(f); }, {"UnitID", "Units", "Text"}},
        {"edit speed button", [](platform::TForm& f) { Place<edit::TExSpeedButton>(f); }, {"Etched", "Focused"}},
        {"chart button", [](platform::TForm& f) { Place<chart::TChartButton>(f); }, {"Width", "Height"}},
        {"colour button", [](platform::TForm& f) { Place<chart::TButtonColor>(f); }, {"Width", "Height"}},
    };
    for (const Unwritten& u : cases) {
        // Names the row in each failure message, those raised inside the helper as well.
        SCOPED_TRACE(u.what);
        auto form = NewForm();
        u.place(*form);
        pubtest::ExpectPlacedWritesNone(*form, u.names);
    }
}
