// Change notices of the option objects: each published setting set through its property to
// another value, then to the value it already has, with the notices counted each time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "platform/TestRig.h"
#include "widgets/frame/ExPanel.h"

using namespace pubtest;

namespace {

// Notices for one setting: on a change, and on setting the value it already has.
struct Notices {
    int change = 0, same = 0;
};

// Sets the named setting to another value, then again to that value; counts what `count`
// reads after each.
void CountNotices(platform::TPersistent& o, const std::map<std::string, Notices>& want, const std::function<int()>& count,
                  const std::string& what)
{
    const platform::TPropertyList list = platform::PublishedOf(o);
    for (const auto& [name, expected] : want) {
        SCOPED_TRACE(what + "." + name);
        const TPropInfo* p = list.Find(name);
        ASSERT_NE(p, nullptr) << "not published";
        const std::string before = ValueText(*p);
        const int start = count();
        bool changed = false;
        for (auto& set : Candidates(*p)) {
            set(*p);
            if (ValueText(*p) != before) {
                changed = true;
                break;
            }
        }
        ASSERT_TRUE(changed) << "took no other value";
        EXPECT_EQ(count() - start, expected.change) << "on a change";
        const int again = count();
        switch (p->Kind) {
        case platform::tkString: p->SetStr(p->GetStr()); break;
        case platform::tkFloat: p->SetFloat(p->GetFloat()); break;
        default: p->SetOrd(p->GetOrd()); break;
        }
        EXPECT_EQ(count() - again, expected.same) << "on the same value";
    }
}

}  // namespace

// The caption bar's settings: some tell only of a real change, some of every setting, and the
// shade settings tell their shade notice before the change notice.
TEST(ChangeNotices, ThePanelCaptionTellsAsItsSettersDo)
{
    platform::EnsurePlatform();
    frame::TPanelCaption caption;
    int changes = 0, shades = 0, states = 0;
    caption.OnChange = [&](platform::TObject*) { ++changes; };
    caption.OnShadeChange = [&](platform::TObject*) { ++shades; };
    caption.OnStateChange = [&](platform::TObject*) { ++states; };
    // Change notices.
    CountNotices(caption,
                 {{"Height", {1, 0}}, {"Indent", {1, 0}}, {"TopIndent", {1, 0}}, {"CloseButton", {1, 0}},
                  {"MinMaxButton", {1, 0}}, {"CloseButtonColor", {1, 0}}, {"MinMaxButtonColor", {1, 0}},
                  {"CloseColor", {1, 0}}, {"Text", {1, 1}}, {"ColorTo", {1, 1}}, {"Visible", {1, 1}},
                  {"Color", {1, 0}}, {"Flat", {1, 1}}, {"Shape", {1, 1}}, {"ShadeType", {1, 1}},
                  {"ShadeGrain", {1, 1}}, {"ShadeLight", {1, 1}}, {"ButtonPosition", {0, 0}}},
                 [&] { return changes; }, "TPanelCaption");
    // Shade notices, from the shade settings only.
    CountNotices(caption,
                 {{"Color", {1, 0}}, {"Flat", {1, 1}}, {"Shape", {1, 1}}, {"ShadeType", {1, 1}}, {"ShadeGrain", {1, 1}},
                  {"ShadeLight", {1, 1}}, {"Height", {0, 0}}, {"Text", {0, 0}}, {"Visible", {0, 0}}},
                 [&] { return shades; }, "TPanelCaption shade");
    // The state notice: Visible only.
    CountNotices(caption, {{"Visible", {1, 1}}, {"Height", {0, 0}}, {"ColorTo", {0, 0}}}, [&] { return states; },
                 "TPanelCaption state");
}

// The panel settings: every setting tells, but for the look-neutral ones that are written
// directly; the caption's notices come through as the settings' own.
TEST(ChangeNotices, ThePanelSettingsTellAsTheirSettersDo)
{
    platform::EnsurePlatform();
    frame::TExPanelSettings settings;
    int changes = 0;
    settings.OnChange = [&](platform::TObject*) { ++changes; };
    std::map<std::string, Notices> want;
    for (const char* n : {"AnchorHint", "AutoHideChildren", "BevelInner", "BevelOuter", "BevelWidth", "BorderColor",
                          "BorderShadow", "BorderStyle", "BorderWidth", "CanMove", "CanSize", "Collaps", "CollapsColor",
                          "CollapsDelay", "CollapsSteps", "ColorTo", "Cursor", "Hover", "HoverColor", "HoverFontColor",
                          "Indent", "TopIndent", "Text", "TextVAlign", "URLColor"})
        want[n] = {1, 1};
    for (const char* n : {"Color", "FixedTop", "FixedLeft", "FixedHeight", "FixedWidth", "Height", "Width", "Hint",
                          "ShadowColor", "ShadowOffset", "ShowHint", "ShowMoveCursor"})
        want[n] = {0, 0};
    CountNotices(settings, want, [&] { return changes; }, "TExPanelSettings");
    // Through the caption.
    CountNotices(*SubAt(settings, "Caption"), {{"Height", {1, 0}}, {"Text", {1, 1}}}, [&] { return changes; },
                 "TExPanelSettings.Caption");
    // None while updating, one at the end.
    const int before = changes;
    settings.BeginUpdate();
    CountNotices(settings, {{"AnchorHint", {0, 0}}, {"Indent", {0, 0}}}, [&] { return changes; }, "updating");
    settings.EndUpdate();
    EXPECT_EQ(changes - before, 1);
}
