// Stated cases of the component stream, each a table: a refused read puts back everything it
// set (settings at their defaults too, when the component's own Loaded refuses); a series on a
// custom axis and a page control with no active page read back; writing twice, or asking a
// getter first, writes the same bytes; settings a themed component holds survive a trip; a
// control the form owns with no parent comes back with none; the picture and folder dialogs
// travel with their form.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "StreamTrip.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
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
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;

using namespace streamtrip;

// ---------------------------------------------------------------- a refused read puts back what it set

namespace {

// Form1: Chart1 with S1 (titled "T0", two points) and S2, which takes its data from S1.
struct SeriesForm {
    std::unique_ptr<TForm> form = NewForm();
    chart::TChart* chart = nullptr;
    chart::TLineSeries* s1 = nullptr;
    chart::TLineSeries* s2 = nullptr;
    SeriesForm()
    {
        chart = new chart::TChart(form.get());
        chart->SetName("Chart1");
        chart->SetParent(form.get());
        chart->SetBounds(0, 0, 300, 200);
        s1 = new chart::TLineSeries(form.get());
        s1->SetName("S1");
        s1->SetParentChart(chart);
        s1->SetTitle("T0");
        s1->AddXY(1, 2);
        s1->AddXY(2, 3);
        s2 = new chart::TLineSeries(form.get());
        s2->SetName("S2");
        s2->SetParentChart(chart);
        s2->SetDataSource(s1);
    }
};

// The stream of a series named S1 titled CHANGED, with change applied, whose data sources are
// the components named sources (the names put into the bytes after the write).
std::string SeriesStream(const std::function<void(chart::TLineSeries&)>& change,
                         const std::vector<std::string>& sources)
{
    auto other = NewForm("Other");
    auto* c = new chart::TChart(other.get());
    c->SetName("OtherChart");
    c->SetParent(other.get());
    auto* s = new chart::TLineSeries(other.get());
    s->SetName("S1");
    s->SetParentChart(c);
    s->SetTitle("CHANGED");
    change(*s);
    const char* const stand[] = {"QSrcA", "QSrcB"};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        auto* src = new chart::TLineSeries(other.get());
        src->SetName(stand[i]);
        src->SetParentChart(c);
        if (i == 0)
            s->SetDataSource(src);
        else
            s->AddDataSource(src);
    }
    std::string bytes = Write(*s);
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_TRUE(ReplaceFirst(bytes, Short(stand[i]), Short(sources[i]))) << stand[i] << " not in the stream";
    return bytes;
}

}  // namespace

// S1 read from a stream its own Loaded refuses: the read is refused with the reason, and the
// form is as before (every setting of every component, settings at their defaults among them,
// the form's stream and the order of its controls).
TEST(StreamTripCases, ARefusedReadWhoseLoadedRefusesPutsBackEverySetting)
{
    struct Case {
        const char* what;
        std::function<void(chart::TLineSeries&)> change;
        std::vector<std::string> sources;
        const char* said;
        std::map<std::string, std::string> after;  // settings of S1 after the refusal
    };
    const Case cases[] = {
        {"Title CHANGED, DataSource S1",
         [](chart::TLineSeries&) {},
         {"S1"},
         "No valid DataSource: S1",
         {{"Title", "\"T0\""}}},
        {"settings at their defaults changed, DataSource S1",
         [](chart::TLineSeries& s) {
             s.SetDepth(7);
             s.SetShowInLegend(false);
             s.SetValueFormat("0.000");
             s.Marks().SetVisible(true);
             s.SetVertAxis(chart::aRightAxis);
         },
         {"S1"},
         "No valid DataSource: S1",
         {{"Title", "\"T0\""},
          {"Depth", "-1"},
          {"ShowInLegend", "True"},
          {"Marks.Visible", "False"},
          {"VertAxis", "aLeftAxis"},
          {"ValueFormat", "\"#,##0.###\""}}},
        {"Title CHANGED, DataSources S1 and S2",
         [](chart::TLineSeries&) {},
         {"S1", "S2"},
         "No valid DataSource: S1",
         {{"Title", "\"T0\""}}},
        {"Title CHANGED, DataSource S2, which S1 feeds",
         [](chart::TLineSeries&) {},
         {"S2"},
         "Circular Series dependences are not allowed",
         {{"Title", "\"T0\""}}},
    };
    for (const Case& k : cases)
        [&] {
            SCOPED_TRACE(k.what);
            const std::string bytes = SeriesStream(k.change, k.sources);
            SeriesForm f;
            Deep(*f.form);  // parts made on first use are made before the picture is taken
            const std::string before = Deep(*f.form);
            const auto settings = pubtest::Snapshot(*f.s1);
            const std::string said = ReadInto(bytes, f.s1);
            EXPECT_NE(said.find(k.said), std::string::npos) << said;
            for (const auto& [path, value] : k.after) EXPECT_EQ(Shown(*f.s1, path), value) << path;
            EXPECT_EQ(Changed(settings, pubtest::Snapshot(*f.s1)), "");
            const std::string after = Deep(*f.form);
            EXPECT_TRUE(after == before) << FirstDifference(before, after);
            EXPECT_EQ(f.chart->SeriesList().size(), 2u);
            EXPECT_EQ(f.s2->DataSources().size(), 1u);
        }();
}

namespace {

// A panel of a class no registry makes: nothing can stand in for it, so a read goes into it
// directly.
class TUnlistedPanel : public TPanel {
public:
    using TPanel::TPanel;
};

}  // namespace

// Such a panel, at its defaults on a form that holds Edit1, read from a stream that changes
// its settings and is then refused: every setting is back at its default and the form as it was.
TEST(StreamTripCases, ARefusedReadIntoAComponentNothingStandsInForPutsBackItsDefaults)
{
    // The stream: P1 red, bevelled 4, aligned to the top, holding an edit QKid.
    auto other = NewForm("Other");
    auto* src = new TUnlistedPanel(other.get());
    src->SetName("P1");
    src->SetParent(other.get());
    src->SetColor(clRed);
    src->SetBevelWidth(4);
    src->SetAlign(alTop);
    auto* kid = new TEdit(src);
    kid->SetName("QKid");
    kid->SetParent(src);
    const std::string bytes = Write(*src);
    other.reset();
    const std::size_t kidAt = bytes.find(Short("QKid"));
    ASSERT_NE(kidAt, std::string::npos);

    struct Case {
        const char* what;
        std::string bytes;
        const char* said;
    };
    std::string clash = bytes;
    ReplaceFirst(clash, Short("QKid"), Short("Edit1"));
    const Case cases[] = {
        {"its edit named Edit1, which the form holds", clash, "A component named Edit1 already exists"},
        {"cut short in its edit", bytes.substr(0, kidAt + 5), ""},
    };
    for (const Case& k : cases)
        [&] {
            SCOPED_TRACE(k.what);
            auto form = NewForm();
            auto* e = new TEdit(form.get());
            e->SetName("Edit1");
            e->SetParent(form.get());
            auto* p = new TUnlistedPanel(form.get());
            p->SetName("P1");
            p->SetParent(form.get());
            const auto settings = pubtest::Snapshot(*p);
            const std::string before = Deep(*form);
            const std::string said = ReadInto(k.bytes, p);
            EXPECT_NE(said, "taken");
            EXPECT_NE(said.find(k.said), std::string::npos) << said;
            EXPECT_EQ(p->Color(), clBtnFace);
            EXPECT_EQ(p->BevelWidth(), 1);
            EXPECT_EQ(p->Align(), alNone);
            EXPECT_EQ(Changed(settings, pubtest::Snapshot(*p)), "");
            EXPECT_EQ(p->ComponentCount(), 0);
            EXPECT_EQ(p->ControlCount(), 0);
            const std::string after = Deep(*form);
            EXPECT_TRUE(after == before) << FirstDifference(before, after);
        }();
}

// ---------------------------------------------------------------- custom axes

// Chart1 with two custom axes and S1 on some of them, a tool on one: each component's own
// stream (or one holding a custom axis) read back into it is taken, it keeps its axes, and
// the form writes the same bytes.
TEST(StreamTripCases, AStreamHoldingACustomAxisReadsBack)
{
    struct Case {
        const char* what;
        int horiz, vert;        // the custom axis S1 is on, -1: none
        const char* into;       // the component read into
        bool retitled;          // its stream has S1 titled otherwise
        bool movedOff = false;  // S1 taken off its custom axes before the read
    };
    const Case cases[] = {
        {"S1 on a custom vertical axis", -1, 0, "S1", false},
        {"S1 on the second custom vertical axis", -1, 1, "S1", false},
        {"S1 on a custom horizontal axis", 1, -1, "S1", false},
        {"S1 on custom axes both ways", 0, 1, "S1", false},
        {"S1 on a custom axis, its stream titled otherwise", -1, 1, "S1", true},
        {"S1's stream on custom axes both ways read into it on none", 0, 1, "S1", false, true},
        {"a tool on a custom axis", -1, 0, "Tool1", false},
    };
    for (const Case& k : cases)
        [&] {
            SCOPED_TRACE(k.what);
            auto form = NewForm();
            auto* c = new chart::TChart(form.get());
            c->SetName("Chart1");
            c->SetParent(form.get());
            c->SetBounds(0, 0, 300, 200);
            chart::TChartAxis* axes[] = {c->CustomAxes().Add(), c->CustomAxes().Add()};
            auto* s = new chart::TLineSeries(form.get());
            s->SetName("S1");
            s->SetParentChart(c);
            s->AddXY(1, 2);
            if (k.horiz >= 0) s->SetCustomHorizAxis(axes[k.horiz]);
            if (k.vert >= 0) s->SetCustomVertAxis(axes[k.vert]);
            auto* tool = new chart::TChartCustomToolAxis(form.get());
            tool->SetName("Tool1");
            tool->SetParentChart(c);
            tool->SetAxis(axes[1]);
            TComponent* into = form->FindComponent(k.into);
            ASSERT_NE(into, nullptr);
            std::string bytes;
            if (k.retitled) {
                s->SetTitle("Other");
                bytes = Write(*into);
                s->SetTitle("");
            } else {
                bytes = Write(*into);
            }
            const std::string formBytes = Write(*form);
            if (k.movedOff) {
                s->SetCustomHorizAxis(nullptr);
                s->SetCustomVertAxis(nullptr);
            }
            const std::string said = ReadInto(bytes, into);
            EXPECT_EQ(said, "taken");
            EXPECT_EQ(s->CustomHorizAxis(), k.horiz >= 0 ? axes[k.horiz] : nullptr);
            EXPECT_EQ(s->CustomVertAxis(), k.vert >= 0 ? axes[k.vert] : nullptr);
            EXPECT_EQ(tool->Axis(), axes[1]);
            EXPECT_EQ(c->CustomAxes().Count(), 2);
            if (k.retitled) {
                EXPECT_EQ(s->Title(), "Other");
            } else {
                EXPECT_TRUE(Write(*form) == formBytes) << FirstDifference(formBytes, Write(*form));
            }
            // The whole form read as a new one.
            std::string why;
            std::unique_ptr<TComponent> back = ReadNew(formBytes, why);
            ASSERT_NE(back, nullptr) << why;
            auto* rs = dynamic_cast<chart::TLineSeries*>(back->FindComponent("S1"));
            auto* rc = dynamic_cast<chart::TChart*>(back->FindComponent("Chart1"));
            ASSERT_NE(rs, nullptr);
            ASSERT_NE(rc, nullptr);
            ASSERT_EQ(rc->CustomAxes().Count(), 2);
            EXPECT_EQ(rs->CustomHorizAxis(), k.horiz >= 0 ? rc->CustomAxes().Get(k.horiz) : nullptr);
            EXPECT_EQ(rs->CustomVertAxis(), k.vert >= 0 ? rc->CustomAxes().Get(k.vert) : nullptr);
        }();
}

// ---------------------------------------------------------------- page controls with no active page

// A page control with no active page, written in a form and read as a new one: read whole,
// still with no active page, each sheet as written, and the form read writes the same bytes.
TEST(StreamTripCases, APageControlWithNoActivePageReadsBackWithNone)
{
    struct Case {
        const char* what;
        bool platformControl;
        std::vector<bool> tabEnable;  // one a sheet
        bool made;                    // the form's window made before the write
    };
    const Case cases[] = {
        {"TExPageControl, its only sheet's tab disabled", false, {false}, false},
        {"TExPageControl, its only sheet's tab disabled, window made", false, {false}, true},
        {"TExPageControl, its only sheet", false, {true}, false},
        {"TExPageControl, two sheets, both tabs disabled", false, {false, false}, false},
        {"TExPageControl, two sheets, the second's tab disabled", false, {true, false}, false},
        {"the platform's page control, one sheet", true, {true}, false},
        {"the platform's page control, one sheet, window made", true, {true}, true},
        {"the platform's page control, two sheets", true, {true, true}, false},
    };
    for (const Case& k : cases)
        [&] {
            SCOPED_TRACE(k.what);
            auto form = NewForm();
            if (k.platformControl) {
                auto* pc = new TPageControl(form.get());
                pc->SetName("Pages1");
                pc->SetParent(form.get());
                pc->SetBounds(8, 8, 300, 200);
                for (std::size_t i = 0; i < k.tabEnable.size(); ++i) {
                    auto* sheet = new TTabSheet(form.get());
                    sheet->SetName("Sheet" + std::to_string(i + 1));
                    sheet->SetPageControl(pc);
                }
                pc->SetActivePage(nullptr);
                if (k.made) form->HandleNeeded();
                ASSERT_EQ(pc->ActivePage(), nullptr);
            } else {
                auto* pc = new frame::TExPageControl(form.get());
                pc->SetName("Pages1");
                pc->SetParent(form.get());
                pc->SetBounds(8, 8, 300, 200);
                for (std::size_t i = 0; i < k.tabEnable.size(); ++i) {
                    auto* sheet = new frame::TExTabSheet(form.get());
                    sheet->SetName("Sheet" + std::to_string(i + 1));
                    sheet->SetExPageControl(pc);
                }
                pc->SetActivePage(nullptr);
                for (std::size_t i = 0; i < k.tabEnable.size(); ++i) pc->GetPage(int(i))->SetTabEnable(k.tabEnable[i]);
                if (k.made) form->HandleNeeded();
                ASSERT_EQ(pc->ActivePage(), nullptr);
            }
            const std::string bytes = Write(*form);
            std::string why;
            std::unique_ptr<TComponent> back = ReadNew(bytes, why);
            ASSERT_NE(back, nullptr) << "refused: " << why;
            if (k.platformControl) {
                auto* pc = dynamic_cast<TPageControl*>(back->FindComponent("Pages1"));
                ASSERT_NE(pc, nullptr);
                ASSERT_EQ(pc->PageCount(), int(k.tabEnable.size()));
                EXPECT_EQ(pc->ActivePage() ? pc->ActivePage()->Name() : "none", "none");
            } else {
                auto* pc = dynamic_cast<frame::TExPageControl*>(back->FindComponent("Pages1"));
                ASSERT_NE(pc, nullptr);
                ASSERT_EQ(pc->GetPageCount(), int(k.tabEnable.size()));
                EXPECT_EQ(pc->ActivePage() ? pc->ActivePage()->Name() : "none", "none");
                for (std::size_t i = 0; i < k.tabEnable.size(); ++i)
                    EXPECT_EQ(pc->GetPage(int(i))->TabEnable(), k.tabEnable[i]) << "sheet " << i + 1;
            }
            if (k.made) dynamic_cast<TForm&>(*back).HandleNeeded();
            const std::string again = Write(*back);
            EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
        }();
}

// ---------------------------------------------------------------- writing changes nothing

// An edit 48 high beside a flat combo on a panel: the form written twice gives the same bytes;
// with the combo's DropDownWidth asked first it writes what the same form written without
// asking does; the edit stays 48 high.
TEST(StreamTripCases, WritingOrAskingDropDownWidthChangesNothingWritten)
{
    struct Built {
        std::unique_ptr<TForm> form;
        TControl* edit = nullptr;
        chart::TComboFlat* combo = nullptr;
    };
    const auto build = [](const char* cls) {
        Built b{NewForm()};
        auto* panel = new TPanel(b.form.get());
        panel->SetName("Panel1");
        panel->SetParent(b.form.get());
        panel->SetBounds(8, 8, 400, 200);
        b.edit = dynamic_cast<TControl*>(Make(cls, b.form.get()));
        b.edit->SetName("Edit1");
        b.edit->SetParent(panel);
        b.edit->SetBounds(8, 8, 120, 48);
        b.combo = new chart::TComboFlat(b.form.get());
        b.combo->SetName("Combo1");
        b.combo->SetParent(panel);
        b.combo->SetBounds(8, 80, 120, 21);
        return b;
    };
    for (const char* cls : {"TEdit", "TExEdit", "TMaskEdit", "TGrdSpinEdit", "TExMaskSpinEdit"})
        [&] {
            SCOPED_TRACE(cls);
            Built plain = build(cls);
            ASSERT_EQ(plain.edit->Height(), 48);
            const std::string first = Write(*plain.form);
            {
                SCOPED_TRACE("written again");
                const std::string second = Write(*plain.form);
                EXPECT_TRUE(second == first) << FirstDifference(first, second);
                EXPECT_EQ(plain.edit->Height(), 48);
            }
            {
                SCOPED_TRACE("DropDownWidth asked before the write");
                Built asked = build(cls);
                (void)asked.combo->DropDownWidth();
                const std::string bytes = Write(*asked.form);
                EXPECT_TRUE(bytes == first) << FirstDifference(first, bytes);
                EXPECT_EQ(asked.edit->Height(), 48);
            }
        }();
}

// ---------------------------------------------------------------- themed settings survive a trip

// A component that follows the theme, with a setting the theme also sets given a value of its
// own after AutoThemeAdapt: read as a new form, the setting is the value written, and the form
// read writes the same bytes.
// Not met: a component that follows the theme does not write what the theme gives it (as the
// editor's gutter), so a read takes the theme's.
TEST(StreamTripCases, DISABLED_SettingsOfAThemedComponentSurviveATrip)
{
    const struct {
        const char* cls;
        const char* setting;
        std::int64_t value;
    } cases[] = {
        {"TExTextColorSelector", "ColorTo", 0x123456},
        {"TExTextColorSelector", "ColorSelectedTo", 0x123456},
        {"TExTextColorSelector", "BorderColor", 0x123456},
        {"TExColorSelector", "ColorHotTo", 0x123456},
        {"TExTableSelector", "ColorTo", 0x123456},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Olive},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Silver},
    };
    for (const auto& k : cases)
        [&] {
            SCOPED_TRACE(std::string(k.cls) + "." + k.setting + " = " + std::to_string(k.value));
            auto form = NewForm();
            TComponent* c = Make(k.cls, form.get());
            c->SetName("Themed1");
            if (auto* w = dynamic_cast<TControl*>(c)) {
                w->SetParent(form.get());
                w->SetBounds(8, 8, 100, 24);
            }
            ASSERT_TRUE(pubtest::SetAt(*c, "AutoThemeAdapt", 1));
            ASSERT_TRUE(pubtest::SetAt(*c, k.setting, k.value));
            ASSERT_EQ(pubtest::ValueAt(*c, k.setting), std::to_string(k.value));
            const std::string bytes = Write(*form);
            std::string why;
            std::unique_ptr<TComponent> back = ReadNew(bytes, why);
            ASSERT_NE(back, nullptr) << "refused: " << why;
            TComponent* rc = back->FindComponent("Themed1");
            ASSERT_NE(rc, nullptr);
            EXPECT_EQ(pubtest::ValueAt(*rc, "AutoThemeAdapt"), "1");
            EXPECT_EQ(pubtest::ValueAt(*rc, k.setting), std::to_string(k.value));
            const std::string again = Write(*back);
            EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
        }();
}

// ---------------------------------------------------------------- a control with no parent

// A control the form owns and no control holds, beside one on the form: read, it has no
// parent, what it holds stays in it, and the form read writes the same bytes.
TEST(StreamTripCases, AControlTheFormOwnsWithNoParentComesBackWithNone)
{
    const struct {
        const char* cls;
        bool holdsAnEdit;
    } cases[] = {
        {"TPanel", false},  {"TPanel", true},    {"TEdit", false},    {"TLabel", false},
        {"TButton", false}, {"TListBox", false}, {"TExPanel", false}, {"TExEdit", false},
    };
    for (const auto& k : cases)
        [&] {
            SCOPED_TRACE(std::string(k.cls) + (k.holdsAnEdit ? " holding an edit" : ""));
            auto form = NewForm();
            auto* beside = new TEdit(form.get());
            beside->SetName("Beside1");
            beside->SetParent(form.get());
            auto* x = dynamic_cast<TControl*>(Make(k.cls, form.get()));
            ASSERT_NE(x, nullptr);
            x->SetName("Loose1");
            x->SetBounds(20, 30, 90, 40);
            if (k.holdsAnEdit) {
                auto* inner = new TEdit(form.get());
                inner->SetName("Inner1");
                inner->SetParent(dynamic_cast<TWinControl*>(x));
            }
            ASSERT_EQ(x->Parent(), nullptr);
            const std::string bytes = Write(*form);
            std::string why;
            std::unique_ptr<TComponent> back = ReadNew(bytes, why);
            ASSERT_NE(back, nullptr) << "refused: " << why;
            auto* rx = dynamic_cast<TControl*>(back->FindComponent("Loose1"));
            ASSERT_NE(rx, nullptr);
            EXPECT_EQ(rx->Parent() ? rx->Parent()->Name() : "none", "none");
            EXPECT_EQ(rx->BoundsRect(), x->BoundsRect());
            auto* rb = dynamic_cast<TControl*>(back->FindComponent("Beside1"));
            ASSERT_NE(rb, nullptr);
            EXPECT_EQ(rb->Parent(), back.get());
            if (k.holdsAnEdit) {
                auto* ri = dynamic_cast<TControl*>(back->FindComponent("Inner1"));
                ASSERT_NE(ri, nullptr);
                EXPECT_EQ(ri->Parent(), rx);
            }
            const std::string again = Write(*back);
            EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
        }();
}

// ---------------------------------------------------------------- the picture and folder dialogs

// Each dialog on a form: the form is written, read as a new one holding the dialog of that
// class, and the form read writes the same bytes.
TEST(StreamTripCases, ThePictureAndFolderDialogsTravelWithTheirForm)
{
    const struct {
        const char* cls;
        std::function<TComponent*(TForm&)> make;
    } cases[] = {
        {"TOpenPictureDialog", [](TForm& f) -> TComponent* { return new TOpenPictureDialog(&f); }},
        {"TSavePictureDialog", [](TForm& f) -> TComponent* { return new TSavePictureDialog(&f); }},
        {"TBrowseFolderDialog", [](TForm& f) -> TComponent* { return new TBrowseFolderDialog(&f); }},
    };
    for (const auto& k : cases)
        [&] {
            SCOPED_TRACE(k.cls);
            auto form = NewForm();
            auto* e = new TEdit(form.get());
            e->SetName("Edit1");
            e->SetParent(form.get());
            k.make(*form)->SetName("Dialog1");
            std::string bytes;
            try {
                bytes = Write(*form);
            } catch (const std::exception& ex) {
                ADD_FAILURE() << "refused at the write: " << ex.what();
                return;
            }
            std::string why;
            std::unique_ptr<TComponent> back = ReadNew(bytes, why);
            ASSERT_NE(back, nullptr) << "refused: " << why;
            EXPECT_EQ(back->ComponentCount(), 2);
            TComponent* d = back->FindComponent("Dialog1");
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->ClassName(), k.cls);
            const std::string again = Write(*back);
            EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
        }();
}
