// Forms read back whole, as a new form, into an empty form that stands and into their own
// components: page controls with no active page, settings a theme also gives, controls the
// form owns with no parent, and the picture and folder dialogs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "StreamForms.h"
#include "StreamTrip.h"
#include "platform/Streaming.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/PageControl.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartColorButton.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;
using namespace streamtrip;
using namespace streamforms;


// A page control with no active page: the frame's with its only sheet's tab disabled or
// enabled, or with two sheets both disabled, and the platform's with one sheet. The form is
// written and read as a new form, into an empty form that stands, and the page control's own
// stream into it: each taken, with no active page still, and the form writes the same bytes.
TEST(StreamFormsReadBack, APageControlWithNoActivePageReadsBackWithNone)
{
    struct Case {
        const char* what;
        bool ex;
        std::vector<bool> tabEnable;  // one per sheet
    };
    const Case cases[] = {
        {"the frame's page control, its only tab disabled", true, {false}},
        {"the frame's page control, its only tab enabled", true, {true}},
        {"the frame's page control, two tabs disabled", true, {false, false}},
        {"the platform's page control, one sheet", false, {true}},
        {"the platform's page control, two sheets", false, {true, true}},
    };
    enum Into { ANewForm, AnEmptyForm, Itself };
    const char* const intoNames[] = {"as a new form", "into an empty form that stands", "its own stream into it"};
    const auto active = [](TComponent& form) -> std::string {
        TComponent* pc = form.FindComponent("Pages1");
        if (auto* ex = dynamic_cast<frame::TExPageControl*>(pc))
            return ex->ActivePage() ? ex->ActivePage()->Name() : "none";
        if (auto* p = dynamic_cast<TPageControl*>(pc)) return p->ActivePage() ? p->ActivePage()->Name() : "none";
        return "no Pages1";
    };
    for (const Case& k : cases)
        for (const Into to : {ANewForm, AnEmptyForm, Itself})
            [&] {
                SCOPED_TRACE(std::string(k.what) + ", " + intoNames[to]);
                auto form = NewForm();
                TWinControl* pc = nullptr;
                if (k.ex) {
                    auto* ex = new frame::TExPageControl(form.get());
                    ex->SetName("Pages1");
                    ex->SetParent(form.get());
                    ex->SetBounds(8, 8, 300, 200);
                    std::vector<frame::TExTabSheet*> sheets;
                    for (std::size_t i = 0; i < k.tabEnable.size(); ++i) {
                        auto* sheet = new frame::TExTabSheet(form.get());
                        sheet->SetName("Sheet" + std::to_string(i + 1));
                        sheet->SetExPageControl(ex);
                        sheets.push_back(sheet);
                    }
                    ex->SetActivePage(nullptr);
                    for (std::size_t i = 0; i < sheets.size(); ++i) sheets[i]->SetTabEnable(k.tabEnable[i]);
                    pc = ex;
                } else {
                    auto* p = new TPageControl(form.get());
                    p->SetName("Pages1");
                    p->SetParent(form.get());
                    p->SetBounds(8, 8, 300, 200);
                    for (std::size_t i = 0; i < k.tabEnable.size(); ++i) {
                        auto* sheet = new TTabSheet(form.get());
                        sheet->SetName("Sheet" + std::to_string(i + 1));
                        sheet->SetPageControl(p);
                    }
                    p->SetActivePage(nullptr);
                    pc = p;
                }
                ASSERT_EQ(active(*form), "none");
                const std::string formBytes = Write(*form);
                std::unique_ptr<TComponent> back;
                std::string said;
                if (to == Itself) {
                    ASSERT_EQ(ReadInto(Write(*pc), pc), "taken");
                    back = std::move(form);
                } else {
                    back = ReadFormBack(formBytes, to == AnEmptyForm, said);
                    ASSERT_NE(back, nullptr) << "refused: " << said;
                }
                EXPECT_EQ(active(*back), "none");
                const std::string again = Write(*back);
                EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
            }();
}

// ---------------------------------------------------------------- page controls with no active page

// A page control with no active page (the frame's with its only sheet's tab disabled or
// enabled, the platform's with one sheet): its own stream read back into it, and the form's
// read into an empty form that stands, are taken; it still has no active page, the form
// writes the same bytes, and those read again give no active page either.
TEST(StreamFormsReadBack, APageControlWithNoActivePageReadsBackIntoAFormThatStands)
{
    struct Case {
        const char* what;
        bool ex;
        bool tabEnable;
        bool intoForm;  // else its own stream into it
    };
    const Case cases[] = {
        {"TExPageControl, its only tab disabled, the form's stream", true, false, true},
        {"TExPageControl, its only tab disabled, its own stream", true, false, false},
        {"TExPageControl, its only tab enabled, the form's stream", true, true, true},
        {"the platform's page control, one sheet, the form's stream", false, true, true},
        {"the platform's page control, one sheet, its own stream", false, true, false},
    };
    // The name of the active page of Pages1 in form, "none" for none.
    const auto active = [](TComponent& form) -> std::string {
        TComponent* pc = form.FindComponent("Pages1");
        if (auto* ex = dynamic_cast<frame::TExPageControl*>(pc))
            return ex->ActivePage() ? ex->ActivePage()->Name() : "none";
        if (auto* p = dynamic_cast<TPageControl*>(pc)) return p->ActivePage() ? p->ActivePage()->Name() : "none";
        return "no Pages1";
    };
    for (const Case& k : cases)
        [&] {
            SCOPED_TRACE(k.what);
            auto form = NewForm();
            TWinControl* pc = nullptr;
            if (k.ex) {
                auto* ex = new frame::TExPageControl(form.get());
                ex->SetName("Pages1");
                ex->SetParent(form.get());
                ex->SetBounds(8, 8, 300, 200);
                auto* sheet = new frame::TExTabSheet(form.get());
                sheet->SetName("Sheet1");
                sheet->SetExPageControl(ex);
                ex->SetActivePage(nullptr);
                sheet->SetTabEnable(k.tabEnable);
                pc = ex;
            } else {
                auto* p = new TPageControl(form.get());
                p->SetName("Pages1");
                p->SetParent(form.get());
                p->SetBounds(8, 8, 300, 200);
                auto* sheet = new TTabSheet(form.get());
                sheet->SetName("Sheet1");
                sheet->SetPageControl(p);
                p->SetActivePage(nullptr);
                pc = p;
            }
            ASSERT_EQ(active(*form), "none");
            const std::string formBytes = Write(*form);
            std::unique_ptr<TForm> back;
            if (k.intoForm) {
                std::string said;
                back = ReadIntoEmptyForm(formBytes, said);
                EXPECT_EQ(said, "taken");
            } else {
                EXPECT_EQ(ReadInto(Write(*pc), pc), "taken");
                back = std::move(form);
            }
            EXPECT_EQ(active(*back), "none");
            const std::string again = Write(*back);
            EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
            // A second trip, from what the first one wrote.
            std::string said;
            std::unique_ptr<TForm> second = ReadIntoEmptyForm(again, said);
            EXPECT_EQ(said, "taken");
            EXPECT_EQ(active(*second), "none") << "after a second trip";
        }();
}


// A themed component (AutoThemeAdapt on) given a setting the theme also gives: written in a
// form and read as a new form, into an empty form that stands, and its own stream into one
// that stands following the theme: the setting is the value set, and the forms write the same
// bytes.
TEST(StreamFormsReadBack, ASettingAThemeAlsoGivesTravelsAsSet)
{
    const struct {
        const char* cls;
        const char* setting;
        std::int64_t value;
    } cases[] = {
        {"TExTextColorSelector", "ColorTo", 0x00654321},
        {"TExTextColorSelector", "ColorSelectedTo", 0x00123456},
        {"TExTextColorSelector", "BorderColor", 0x00345678},
        {"TExColorSelector", "ColorHotTo", 0x00654321},
        {"TExTableSelector", "ColorTo", 0x00654321},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Blue},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Olive},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Silver},
    };
    enum Into { ANewForm, AnEmptyForm, OneThatStands };
    const char* const intoNames[] = {"as a new form", "into an empty form that stands",
                                     "its own stream into one that stands following the theme"};
    for (const auto& k : cases)
        for (const Into to : {ANewForm, AnEmptyForm, OneThatStands})
            [&] {
                SCOPED_TRACE(std::string(k.cls) + "." + k.setting + " = " + std::to_string(k.value) + ", " +
                             intoNames[to]);
                const auto place = [&](TForm& f) {
                    TComponent* c = Make(k.cls, &f);
                    c->SetName("Themed1");
                    if (auto* w = dynamic_cast<TControl*>(c)) {
                        w->SetParent(&f);
                        w->SetBounds(8, 8, 100, 24);
                    }
                    EXPECT_TRUE(pubtest::SetAt(*c, "AutoThemeAdapt", 1));
                    return c;
                };
                auto form = NewForm();
                TComponent* c = place(*form);
                ASSERT_TRUE(pubtest::SetAt(*c, k.setting, k.value));
                ASSERT_EQ(pubtest::ValueAt(*c, k.setting), std::to_string(k.value));
                const std::string bytes = Write(*form);
                std::unique_ptr<TComponent> back;
                std::string said;
                if (to == OneThatStands) {
                    auto standing = NewForm();
                    ASSERT_EQ(ReadInto(Write(*c), place(*standing)), "taken");
                    back = std::move(standing);
                } else {
                    back = ReadFormBack(bytes, to == AnEmptyForm, said);
                    ASSERT_NE(back, nullptr) << "refused: " << said;
                }
                TComponent* into = back->FindComponent("Themed1");
                ASSERT_NE(into, nullptr);
                EXPECT_EQ(pubtest::ValueAt(*into, k.setting), std::to_string(k.value));
                const std::string again = Write(*back);
                EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
            }();
}

// A control of each kind the form owns and no control holds, beside an edit on the form and
// holding a button where it takes controls: read as a new form and into an empty form that
// stands, with the form's window made before the write or not, it has no parent, the button
// is still inside it, and the form writes the same bytes.
TEST(StreamFormsReadBack, AControlWithNoParentReadsBackWithNone)
{
    const char* const classes[] = {"TPanel",    "TEdit",       "TButton",    "TLabel",         "TCheckBox",
                                   "TGroupBox", "TChart",      "TComboFlat", "TExPageControl", "TExStringGrid",
                                   "TExMemo",   "TExPanel",    "TFlatPanel", "TImage",         "TSplitter",
                                   "TTabSheet", "TExTabSheet", "TToolBar",   "TStatusBar",     "TExEdit"};
    for (const char* cls : classes)
        for (const bool intoStanding : {false, true})
            for (const bool made : {false, true})
                [&] {
                    SCOPED_TRACE(std::string(cls) +
                                 (intoStanding ? ", into an empty form that stands" : ", as a new form") +
                                 (made ? ", the window made" : ""));
                    auto form = NewForm();
                    auto* beside = new TEdit(form.get());
                    beside->SetName("Beside1");
                    beside->SetParent(form.get());
                    auto* x = dynamic_cast<TControl*>(Make(cls, form.get()));
                    ASSERT_NE(x, nullptr);
                    x->SetName("Loose1");
                    x->SetBounds(20, 30, 90, 40);
                    // A control inside it, where it holds controls (a page control holds only its sheets).
                    const bool holds = dynamic_cast<TWinControl*>(x) && (x->ControlStyle & csAcceptsControls) != 0 &&
                                       std::string(cls) != "TExPageControl";
                    if (holds) {
                        auto* inner = new TButton(form.get());
                        inner->SetName("Inner1");
                        inner->SetParent(dynamic_cast<TWinControl*>(x));
                    }
                    if (made) form->HandleNeeded();
                    ASSERT_EQ(x->Parent(), nullptr);
                    const std::string bytes = Write(*form);
                    std::string said;
                    std::unique_ptr<TComponent> back = ReadFormBack(bytes, intoStanding, said);
                    ASSERT_NE(back, nullptr) << "refused: " << said;
                    auto* rx = dynamic_cast<TControl*>(back->FindComponent("Loose1"));
                    ASSERT_NE(rx, nullptr);
                    EXPECT_EQ(rx->Parent() ? rx->Parent()->Name() : "none", "none");
                    if (holds) {
                        auto* inner = dynamic_cast<TControl*>(back->FindComponent("Inner1"));
                        ASSERT_NE(inner, nullptr);
                        EXPECT_EQ(inner->Parent(), rx);
                    }
                    const std::string again = Write(*back);
                    EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
                }();
}

// Each of the picture and folder dialogs alone on a form beside a button, and all three
// together: its class is registered, the form is written, and read as a new form and into an
// empty form that stands it holds the dialog of its class and writes the same bytes.
TEST(StreamFormsReadBack, AFormHoldingAPictureOrFolderDialogIsWrittenAndReadBack)
{
    const std::vector<std::vector<std::string>> cases = {
        {"TOpenPictureDialog"},
        {"TSavePictureDialog"},
        {"TBrowseFolderDialog"},
        {"TOpenPictureDialog", "TSavePictureDialog", "TBrowseFolderDialog"}};
    for (const auto& classes : cases)
        for (const bool intoStanding : {false, true})
            [&] {
                std::string what;
                for (const std::string& c : classes) what += c + " ";
                SCOPED_TRACE(what + (intoStanding ? "into an empty form that stands" : "as a new form"));
                for (const std::string& c : classes) ASSERT_NO_THROW(FindClass(c)) << c << " not registered";
                auto form = NewForm();
                auto* b = new TButton(form.get());
                b->SetName("Button1");
                b->SetParent(form.get());
                for (std::size_t i = 0; i < classes.size(); ++i) {
                    TComponent* d = Make(classes[i], form.get());
                    ASSERT_NE(d, nullptr);
                    d->SetName("Dialog" + std::to_string(i + 1));
                }
                std::string bytes;
                try {
                    bytes = Write(*form);
                } catch (const std::exception& e) {
                    FAIL() << "refused at the write: " << e.what();
                }
                std::string said;
                std::unique_ptr<TComponent> back = ReadFormBack(bytes, intoStanding, said);
                ASSERT_NE(back, nullptr) << "refused: " << said;
                EXPECT_EQ(back->ComponentCount(), int(classes.size()) + 1);
                for (std::size_t i = 0; i < classes.size(); ++i) {
                    TComponent* d = back->FindComponent("Dialog" + std::to_string(i + 1));
                    ASSERT_NE(d, nullptr);
                    EXPECT_EQ(d->ClassName(), classes[i]);
                }
                const std::string again = Write(*back);
                EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
            }();
}

// ---------------------------------------------------------------- themed settings

// A themed component (AutoThemeAdapt on) given a setting the theme also gives: the form's
// stream read into an empty form that stands, and that form written and read as a new one;
// the component's own stream read into one that stands following the theme: the setting is
// the value set each time, and the bytes agree.
TEST(StreamFormsReadBack, ThemedSettingsSurviveTripsThroughAFormThatStands)
{
    const struct {
        const char* cls;
        const char* setting;
        std::int64_t value;
    } cases[] = {
        {"TExTextColorSelector", "ColorTo", 0x00654321},
        {"TExTextColorSelector", "ColorSelectedTo", 0x00654321},
        {"TExTextColorSelector", "BorderColor", 0x00654321},
        {"TExColorSelector", "ColorHotTo", 0x00654321},
        {"TExTableSelector", "ColorTo", 0x00654321},
        {"TExTextColorSelector", "ColorTo", clNone},
        {"TExTextColorSelector", "ColorSelectedTo", clNone},
        {"TExTextColorSelector", "BorderColor", clNone},
        {"TExColorSelector", "ColorHotTo", clNone},
        {"TExTableSelector", "ColorTo", clNone},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Olive},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Silver},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Blue},
    };
    for (const auto& k : cases)
        [&] {
            SCOPED_TRACE(std::string(k.cls) + "." + k.setting + " = " + std::to_string(k.value));
            const auto place = [&](TForm& f) {
                TComponent* c = Make(k.cls, &f);
                c->SetName("Themed1");
                if (auto* w = dynamic_cast<TControl*>(c)) {
                    w->SetParent(&f);
                    w->SetBounds(8, 8, 100, 24);
                }
                EXPECT_TRUE(pubtest::SetAt(*c, "AutoThemeAdapt", 1));
                return c;
            };
            auto form = NewForm();
            TComponent* c = place(*form);
            ASSERT_TRUE(pubtest::SetAt(*c, k.setting, k.value));
            ASSERT_EQ(pubtest::ValueAt(*c, k.setting), std::to_string(k.value));
            const std::string bytes = Write(*form);
            {
                SCOPED_TRACE("the form's stream into an empty form, then as a new form");
                std::string said;
                std::unique_ptr<TForm> standing = ReadIntoEmptyForm(bytes, said);
                ASSERT_EQ(said, "taken");
                TComponent* into = standing->FindComponent("Themed1");
                ASSERT_NE(into, nullptr);
                EXPECT_EQ(pubtest::ValueAt(*into, k.setting), std::to_string(k.value));
                const std::string second = Write(*standing);
                EXPECT_TRUE(second == bytes) << FirstDifference(bytes, second);
                ExpectReadsBackWith(second, "Themed1", k.setting, k.value);
            }
            {
                SCOPED_TRACE("its own stream into one that stands following the theme");
                auto standing = NewForm();
                TComponent* into = place(*standing);
                EXPECT_EQ(ReadInto(Write(*c), into), "taken");
                EXPECT_EQ(pubtest::ValueAt(*into, k.setting), std::to_string(k.value));
                const std::string second = Write(*standing);
                EXPECT_TRUE(second == bytes) << FirstDifference(bytes, second);
            }
        }();
}

// ---------------------------------------------------------------- a control with no parent

// A control of each kind the form owns and no control holds, beside one on the form: read as
// a new form and into an empty form that stands, it has no parent and the bytes agree.
TEST(StreamFormsReadBack, AControlWithNoParentReadsBackWithNoneIntoAFormThatStands)
{
    const char* const classes[] = {"TPanel",     "TGroupBox",  "TChart",    "TExPageControl", "TExStringGrid",
                                   "TComboFlat", "TExMemo",    "TCheckBox", "TTabSheet",      "TExTabSheet",
                                   "TExPanel",   "TFlatPanel", "TToolBar",  "TStatusBar",     "TSplitter"};
    for (const char* cls : classes)
        for (const bool intoStanding : {false, true})
            for (const bool made : {false, true})
                [&] {
                    SCOPED_TRACE(std::string(cls) +
                                 (intoStanding ? ", into an empty form that stands" : ", as a new form") +
                                 (made ? ", the form's window made before the write" : ""));
                    auto form = NewForm();
                    auto* beside = new TEdit(form.get());
                    beside->SetName("Beside1");
                    beside->SetParent(form.get());
                    auto* x = dynamic_cast<TControl*>(Make(cls, form.get()));
                    ASSERT_NE(x, nullptr);
                    x->SetName("Loose1");
                    x->SetBounds(20, 30, 90, 40);
                    if (made) form->HandleNeeded();
                    ASSERT_EQ(x->Parent(), nullptr);
                    const std::string bytes = Write(*form);
                    std::unique_ptr<TComponent> back;
                    if (intoStanding) {
                        std::string said;
                        back = ReadIntoEmptyForm(bytes, said);
                        EXPECT_EQ(said, "taken");
                    } else {
                        std::string why;
                        back = ReadNew(bytes, why);
                        ASSERT_NE(back, nullptr) << "refused: " << why;
                    }
                    auto* rx = dynamic_cast<TControl*>(back->FindComponent("Loose1"));
                    ASSERT_NE(rx, nullptr);
                    EXPECT_EQ(rx->Parent() ? rx->Parent()->Name() : "none", "none");
                    if (made) dynamic_cast<TForm&>(*back).HandleNeeded();
                    const std::string again = Write(*back);
                    EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
                }();
}

// ---------------------------------------------------------------- the picture and folder dialogs

// A form holding each of the picture and folder dialogs beside an open dialog: the class of
// each name is registered, and the form is written, read into an empty form that stands and
// as a new form, holding each of them of its class, and writes the same bytes.
TEST(StreamFormsReadBack, AFormHoldingThePictureAndFolderDialogsReadsBack)
{
    const char* const classes[] = {"TOpenPictureDialog", "TSavePictureDialog", "TBrowseFolderDialog"};
    for (const char* cls : classes) EXPECT_NO_THROW(FindClass(cls)) << cls << " not registered";
    const auto build = []() {
        auto form = NewForm();
        (new TOpenDialog(form.get()))->SetName("Open1");
        (new TOpenPictureDialog(form.get()))->SetName("OpenPicture1");
        (new TSavePictureDialog(form.get()))->SetName("SavePicture1");
        (new TBrowseFolderDialog(form.get()))->SetName("Folder1");
        return form;
    };
    auto form = build();
    std::string bytes;
    try {
        bytes = Write(*form);
    } catch (const std::exception& e) {
        FAIL() << "refused at the write: " << e.what();
    }
    for (const bool intoStanding : {false, true})
        [&] {
            SCOPED_TRACE(intoStanding ? "into an empty form that stands" : "as a new form");
            std::unique_ptr<TComponent> back;
            if (intoStanding) {
                std::string said;
                back = ReadIntoEmptyForm(bytes, said);
                EXPECT_EQ(said, "taken");
            } else {
                std::string why;
                back = ReadNew(bytes, why);
                ASSERT_NE(back, nullptr) << "refused: " << why;
            }
            EXPECT_EQ(back->ComponentCount(), 4);
            const std::pair<const char*, const char*> held[] = {{"Open1", "TOpenDialog"},
                                                                {"OpenPicture1", "TOpenPictureDialog"},
                                                                {"SavePicture1", "TSavePictureDialog"},
                                                                {"Folder1", "TBrowseFolderDialog"}};
            for (const auto& [name, cls] : held) {
                TComponent* d = back->FindComponent(name);
                ASSERT_NE(d, nullptr) << name;
                EXPECT_EQ(d->ClassName(), cls);
            }
            const std::string again = Write(*back);
            EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
        }();
}
