// A state made by the setters, in whatever order, reads back from the stream as that state:
// every published setting of the component read equals the one written, and no value a
// setter took is refused by the reader.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "PublishedWalk.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartTitles.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;

namespace {

// Every case starts from a form of its own. The form has no owner, so the returned pointer is what
// frees it, and a failed or throwing case leaves nothing for the next.
std::unique_ptr<TForm> NewForm()
{
    // Called here, before the first form is constructed, so the cases need no platform setup of
    // their own.
    EnsurePlatform();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("Form1");
    form->SetBounds(0, 0, 640, 480);
    return form;
}

// The form written and read as a new one; the component named `name` in each, compared
// in every published setting. Empty when they agree, else the first difference or the refusal.
std::string TripDifference(TForm& form, const std::string& name)
{
    // The whole form is written, not just the component, so the first trip reads the component as
    // a child of a newly made root.
    TMemoryStream out;
    out.WriteComponent(&form);
    std::unique_ptr<TComponent> back;
    try {
        // A second stream over the same bytes starts reading at their beginning, whatever position
        // the writing left in the first.
        TMemoryStream in(out.DataString());
        // With nullptr there is no instance to fill, so the reader makes the root itself and the
        // caller must take ownership of it.
        back.reset(in.ReadComponent(nullptr));
    } catch (const std::exception& e) {
        // A refusal becomes an ordinary result string, so the calling test reports it under its
        // own trace and goes on to its next case.
        return std::string("refused: ") + e.what();
    }
    TComponent* a = form.FindComponent(name);
    TComponent* b = back ? back->FindComponent(name) : nullptr;
    // A case that forgot to name its component also ends here, so it fails instead of comparing
    // nothing.
    if (!a || !b) return "missing " + name;
    // Taken before the second trip, which reads into this same component and may change it. Both
    // comparisons use this one snapshot as the expected state.
    const auto before = pubtest::Snapshot(*a);
    // Walks the keys of the first snapshot and stops at the first one missing or changed; a key
    // found only in the later snapshot is not reported. A setting K that went from x to y gives
    // "K: x -> y".
    auto differs = [&](const std::map<std::string, std::string>& after) -> std::string {
        for (const auto& [key, value] : before) {
            const auto at = after.find(key);
            if (at == after.end()) return key + " missing";
            if (at->second != value) return key + ": " + value + " -> " + at->second;
        }
        return "";
    };
    if (std::string d = differs(pubtest::Snapshot(*b)); !d.empty()) return "read new: " + d;
    // The component's own stream read back into it.
    try {
        // Here the setters run on a component that already holds the state, not on a fresh one, so
        // a setter that disturbs a neighbouring setting can show up even when the first trip
        // agreed.
        TMemoryStream own;
        own.WriteComponent(a);
        TMemoryStream in(own.DataString());
        // Passing the instance makes the read fill it in place. The form still holds it, so
        // nothing is taken from the return value.
        in.ReadComponent(a);
    } catch (const std::exception& e) {
        return std::string("refused into itself: ") + e.what();
    }
    if (std::string d = differs(pubtest::Snapshot(*a)); !d.empty()) return "read into itself: " + d;
    return "";
}

// One state to build: the label goes into the failure trace, and the function both creates the
// component and calls its setters in the order under test.
struct SetterCase {
    const char* what;
    std::function<void(TForm&)> make;  // puts a component named "C" on the form and sets it
};

// Creates a T with the form as its owner, under the name that TripDifference is asked to find. The
// returned pointer is only for setting it up; the caller must not delete it.
template <class T>
T* Add(TForm& form)
{
    auto* c = new T(&form);
    c->SetName("C");
    // Decided at compile time, so a T that is no control, and has no parent or bounds to set,
    // still compiles.
    if constexpr (std::is_base_of_v<TControl, T>) {
        c->SetParent(&form);
        c->SetBounds(8, 8, 200, 100);
    }
    return c;
}

}  // namespace

// Each case calls setters that may touch one another's settings, then both trips must give back
// the final state, whichever order the reader applies the settings in.
TEST(SetterStatesReadBack, ASettingOneSetterChangesBesideAnotherComesBackAsSet)
{
    const SetterCase cases[] = {
        {"check tool button down",
         [](TForm& f) {
             auto* b = Add<edit::TExToolButton>(f);
             b->SetStyle(edit::tasCheck);
             b->SetDown(true);
         }},
        {"precision kept across edit types",
         [](TForm& f) {
             auto* e = Add<edit::TExEdit>(f);
             // The precision is given while the type is float, and the type is changed afterwards.
             // The 3 has to survive both the last setter and a read that meets only the final
             // type.
             e->SetEditType(edit::etFloat);
             e->SetPrecision(3);
             e->SetEditType(edit::etNumeric);
         }},
        {"money edit, editor and read-only off",
         [](TForm& f) {
             auto* e = Add<edit::TExMoneyEdit>(f);
             e->SetEditorEnabled(false);
             e->SetReadOnly(false);
         }},
        {"office styler parts after its style",
         [](TForm& f) {
             auto* s = Add<frame::TExMenuOfficeStyler>(f);
             // The style comes first and the parts are changed after it. If reading the style put
             // its own colours over the parts, the snapshots would differ. The three colours are
             // distinct, so one landing in another's place shows too.
             s->SetStyle(frame::osOfficeXP);
             s->IconBar().SetColor(TColor(0x123456));
             s->Separator().SetColor(TColor(0x0A0B0C));
             s->MenuBorderColor = TColor(0x111111);
         }},
        {"fantasy styler parts after its style",
         [](TForm& f) {
             auto* s = Add<frame::TExMenuFantasyStyler>(f);
             s->SetStyle(frame::fsMacOS);
             s->IconBar().SetColor(TColor(0x123456));
             s->MenuBorderColor = TColor(0x111111);
         }},
        {"page control split line then the dot-net tabs",
         [](TForm& f) {
             auto* p = Add<frame::TExPageControl>(f);
             p->SetTabSplitLine(true);
             p->SetTabStyle(frame::tsDotNet);
         }},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = NewForm();
        c.make(*form);
        // Comparing with an empty string, not testing for emptiness alone, makes the failure
        // message print the setting and both its values.
        EXPECT_EQ(TripDifference(*form, "C"), "");
    }
}

// Feeds single setters values that are mostly very large or negative. Whether a setter keeps,
// limits or refuses the value is not checked; only that the state it leaves is accepted and
// reproduced by the reader.
TEST(SetterStatesReadBack, AChartSettingTheSetterTookIsTakenByTheReader)
{
    using chart::TChart;
    // Unlike a SetterCase, these functions receive a chart that the loop has already made and
    // named.
    const std::pair<const char*, std::function<void(TChart&)>> cases[] = {
        {"BevelWidth 20000", [](TChart& c) { c.SetBevelWidth(20000); }},
        {"BorderWidth 20000", [](TChart& c) { c.SetBorderWidth(20000); }},
        {"BorderRound 200000", [](TChart& c) { c.SetBorderRound(200000); }},
        {"MarginLeft 200000", [](TChart& c) { c.SetMarginLeft(200000); }},
        {"Legend shadow HorizSize 20000", [](TChart& c) { c.Legend().Shadow()->SetHorizSize(20000); }},
        {"Legend Transparency 200", [](TChart& c) { c.Legend().SetTransparency(200); }},
        {"Border Width 200000", [](TChart& c) { c.Border().SetWidth(200000); }},
        {"Border SmallSpace -5000000", [](TChart& c) { c.Border().SetSmallSpace(-5000000); }},
        {"Gradient Balance 5000", [](TChart& c) { c.Gradient().SetBalance(5000); }},
        {"Legend shadow Transparency 500", [](TChart& c) { c.Legend().Shadow()->SetTransparency(500); }},
        {"Left wall Size -1", [](TChart& c) { c.Walls().Left().SetSize(-1); }},
        {"Left wall Size 10001", [](TChart& c) { c.Walls().Left().SetSize(10001); }},
        {"Bottom wall Size INT_MAX", [](TChart& c) { c.Walls().Bottom().SetSize(INT_MAX); }},
        {"Title Left 100001",
         [](TChart& c) {
             c.Title().SetCustomPosition(true);
             c.Title().SetLeft(100001);
         }},
        {"Title Top 200000",
         [](TChart& c) {
             c.Title().SetCustomPosition(true);
             c.Title().SetTop(200000);
         }},
        {"BackImage placed before a picture",
         [](TChart& c) {
             // The placing is set with no picture assigned, so position, mode and inside flag must
             // all travel without one.
             c.BackImage().SetLeft(12);
             c.BackImage().SetTop(34);
             c.BackImage().SetMode(chart::pbmCustom);
             c.BackImage().SetInside(true);
         }},
    };
    for (const auto& [what, set] : cases) {
        SCOPED_TRACE(what);
        auto form = NewForm();
        auto* c = Add<TChart>(*form);
        try {
            set(*c);  // a setter may refuse the value; then the state it leaves reads back
        } catch (const std::exception&) {
        }
        // Runs after a refusal too. If SetLeft threw in a title case, for example, the custom
        // position set just before it would remain, and that partial state must still read back.
        EXPECT_EQ(TripDifference(*form, "C"), "");
    }
}
