// The main window's 2D views: filling them from the hull, the zoom commands, the cursor
// position, point editing with the mouse in the body plan, saving a view and the
// reference image under the body plan.
#include <initializer_list>
#include <vector>

#include "app/AppForms.h"
#include "app/ListLines.h"
#include "app/MainForm.h"
#include "app/PrefForm.h"
#include "app/RefImageForm.h"
#include "app/ViewGeometry.h"
#include "base/StrUtils.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Dialogs.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/plot/PlotGraph.h"

using namespace platform;

namespace app {

namespace {

// A TColor holds red in its lowest byte and blue in its third, so 0x0000FF is pure red here, not
// the blue that web notation would give.
constexpr TColor kRed = 0x0000FF;   // RGB(255, 0, 0)
constexpr TColor kGrey = 0x808080;  // RGB(128, 128, 128)
// The ModelInspector page on which a mouse press may edit points; on it the fit button zooms to
// the current frame.
constexpr int kOffsetsPage = 2;
constexpr unsigned kCheckableFrames = 256;  // the frames list keeps no mark beyond them

// The views' series filled by fill as one change: the views hear of it, update their
// legends and repaint once, not once for each point. A fill that throws leaves the series
// without a notice: the views are drawn again whole when the loop idles.
template <class Fill>
void FillAsOne(std::initializer_list<plot::TPlotGraph*> views, Fill&& fill)
{
    // Every view enters its update before fill runs, so a fill may add to them in any order. Each
    // BeginUpdate is paired with exactly one EndUpdate or LeaveUpdate; a missed one would leave
    // that view's series stuck in the update.
    for (plot::TPlotGraph* v : views) v->Series().BeginUpdate();
    try {
        fill();
    } catch (...) {
        for (plot::TPlotGraph* v : views) v->Series().LeaveUpdate();
        throw;
    }
    for (plot::TPlotGraph* v : views) v->Series().EndUpdate();
}

// Adds an empty series and returns it by reference, ready for points. It is found as the last one,
// at Count() - 1, so with three series already there the new one is index 3.
plot::TPoints& NewSeries(plot::TPlotGraph* view, TColor colour)
{
    view->Series().Add();
    plot::TPoints& s = view->Series().GetSeries(view->Series().Count() - 1);
    s.SetColor(colour);
    return s;
}

void SetUpView(plot::TPlotGraph* v, const char* xLabel, const char* yLabel, TColor xColour, TColor yColour)
{
    v->SetAxisXLabel(xLabel);
    v->SetAxisYLabel(yLabel);
    v->SetColorXAxis(xColour);
    v->SetColorYAxis(yColour);
    // A ratio of 1 that is kept through zooming gives both axes the same scale, so hull shapes are
    // not stretched.
    v->SetAspectRatio(1);
    v->SetMaintainRatio(true);
    v->SetColorBg(clWhite);
    v->SetColorGrid(clSilver);
    // Panning and zooming both use the right button, which is also the one that picks a point in
    // the body plan; SectionViewMouseDown has to suppress them for that press.
    v->SetMousePan(plot::maRight);
    v->SetMouseZoom(plot::maRight);
    v->SetMouseFuncHint(plot::maShift);
    v->SetQuadrant(plot::egqAll);
    v->SetZoomTime(200);
}

}  // namespace

// Run this once, after ShowIndex1 has its own click handler: that handler is captured below. A
// second run would capture the wrapper instead, and each click would then redraw the body plan
// twice.
void TMainForm::SetupViews()
{
    // Each axis keeps one colour across the views: X red, Y green, Z blue.
    SetUpView(SectionView, "X", "Z", clRed, clBlue);
    SetUpView(SideView, "Y", "Z", clGreen, clBlue);
    SetUpView(PlanView, "Y", "X", clGreen, clRed);
    SectionView->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        SectionViewMouseDown(s, b, sh, x, y);
    };
    SectionView->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { SectionViewMouseMove(s, sh, x, y); };
    SideView->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { SideViewMouseMove(s, sh, x, y); };
    PlanView->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PlanViewMouseMove(s, sh, x, y); };
    // One labelling handler serves both axes of all three views, despite its name.
    for (plot::TPlotGraph* v : {SectionView, SideView, PlanView}) {
        auto label = [this](TObject* s, plot::Extended val, std::string& lbl) { SectionViewXLabeling(s, val, lbl); };
        v->SetOnXLabeling(label);
        v->SetOnYLabeling(label);
    }

    // Turns a member function into a menu event. The handler is captured by value because the
    // events outlive this call; the form must outlive the menu items, since they keep its pointer.
    auto click = [this](void (TMainForm::*handler)(TObject*)) {
        return TNotifyEvent([this, handler](TObject* s) { (this->*handler)(s); });
    };
    SaveBodyPlan1->OnClick = click(&TMainForm::BodyPlan1Click);
    SavePlan1->OnClick = click(&TMainForm::Plan1Click);
    SaveSide1->OnClick = click(&TMainForm::SideElevation1Click);
    ImportRefImage1->OnClick = click(&TMainForm::ImportLines1Click);
    ClearRefImage1->OnClick = click(&TMainForm::ClearRefImage1Click);
    ZoomAll1->OnClick = click(&TMainForm::ZoomAll1Click);
    ZoomActiveAppendage1->OnClick = click(&TMainForm::ZoomActiveAppendage1Click);
    ZoomActiveFrame1->OnClick = click(&TMainForm::ZoomActiveFrame1Click);
    FitViewsBtn->OnClick = click(&TMainForm::FitViewsBtnClick);
    // The menu's own handler keeps the preferences in step; the body plan follows.
    TNotifyEvent toPrefs = ShowIndex1->OnClick;
    // The previous handler was copied out first because this assignment replaces it. It runs
    // before ShowIndex1Click, so the redraw reads the check mark after anything that handler does
    // to it.
    ShowIndex1->OnClick = [this, toPrefs](TObject* s) {
        if (toPrefs) toPrefs(s);
        ShowIndex1Click(s);
    };

    SaveImageDialog = new TSavePictureDialog(this);
    SaveImageDialog->SetName("SaveImageDialog");
    SaveImageDialog->Title = "Save View";
}

// --- Filling the views ---

namespace {
// An index past the appendage's frames: its outlines with no frame marked.
core::FrameIndex NoFrameOf(const core::Appendage& a) { return core::FrameIndex{a.GetFrameCount()}.Next(); }
}  // namespace

void TMainForm::ShowAppendageInViews(core::AppendageIndex i, core::FrameIndex hi)
{
    Redrawn(HullView::Views2D);
    SetViewMode3D(true);
    FillAsOne({SectionView, SideView, PlanView}, [&] {
        for (plot::TPlotGraph* v : {SectionView, SideView, PlanView}) v->Series().Clear();
        DrawAppendageInViews(i, hi);
    });
}

void TMainForm::DrawAppendageInViews(core::AppendageIndex i, core::FrameIndex hi)
{
    // This only adds series, so the caller clears the views first, as ShowAppendageInViews does.
    AddAppendageOutlines(i, hi, true);
    // ZoomWhenAlways looks the appendage up without a check of its own, so the index and the frame
    // count are tested here.
    if (model_.Hull().IsAppendageIndexValid(i) && model_.Hull().At(i).GetFrameCount() > 0) ZoomWhenAlways(i);
}

// Adds one appendage to the side and plan views, and to the section view if section is true. With
// 5 frames and hi at 2, the section view gets 5 series, the third red, and the other two views
// each get an outline and a red line. An hi past the last frame marks nothing.
void TMainForm::AddAppendageOutlines(core::AppendageIndex i, core::FrameIndex hi, bool section)
{
    const core::Hullform& hull = model_.Hull();
    if (!hull.IsAppendageIndexValid(i)) return;
    const core::Appendage& a = hull.At(i);
    if (a.GetFrameCount() == 0) return;
    if (section)
        for (core::FrameIndex f : core::Indexes<core::FrameIndex>(a.GetFrameCount()))
            AddFrameOutline(NewSeries(SectionView, f == hi ? kRed : TColor(a.colour)), a.At(f));
    const TColor colour = TColor(a.colour);
    AddExtentOutline(NewSeries(SideView, colour), a, false);
    AddExtentOutline(NewSeries(PlanView, colour), a, true);
    // Side and plan views see a frame edge-on, so it becomes a straight line at its Y, from lowest
    // to highest Z or X. It is added after the outline.
    if (hi.Below(a.GetFrameCount())) {
        const core::Section& f = a.At(hi);
        plot::TPoints& side = NewSeries(SideView, kRed);
        side.AddSimple(f.GetY(), f.GetMinZ());
        side.AddSimple(f.GetY(), f.GetMaxZ());
        plot::TPoints& plan = NewSeries(PlanView, kRed);
        plan.AddSimple(f.GetY(), f.GetMinX());
        plan.AddSimple(f.GetY(), f.GetMaxX());
    }
}

void TMainForm::AddHullOutlines(bool section)
{
    const core::Hullform& hull = model_.Hull();
    // Inactive appendages are left out. NoFrameOf gives an index of frame count plus one, so no
    // frame turns red while the whole hull is shown.
    for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(hull.GetAppendageCount()))
        if (hull.At(i).active) AddAppendageOutlines(i, NoFrameOf(hull.At(i)), section);
}

// Does nothing unless the menu item is checked. Without an index it fits the whole hull; with one,
// the index must be valid. Only the section view is moved.
void TMainForm::ZoomWhenAlways(std::optional<core::AppendageIndex> i)
{
    if (!AlwaysZoomAll1->Checked()) return;
    const core::Hullform& hull = model_.Hull();
    const core::Extents e = i ? hull.At(*i).GetExtents() : hull.GetExtents();
    SectionView->SetVisRect(ZoomBox(e.minX, e.maxX, e.minZ, e.maxZ));
}

void TMainForm::DrawAllViews()
{
    Redrawn(HullView::Views2D);
    SetViewMode3D(false);
    FillAsOne({SectionView, SideView, PlanView}, [&] {
        for (plot::TPlotGraph* v : {SectionView, SideView, PlanView}) v->Series().Clear();
        AddHullOutlines(true);
    });
    ZoomWhenAlways(std::nullopt);
}

// Refills the section view alone; the side and plan views keep their series.
void TMainForm::DrawBodyPlan()
{
    Redrawn(HullView::Views2D);
    FillAsOne({SectionView}, [&] {
        SectionView->Series().Clear();
        AddBodyPlan();
    });
}

void TMainForm::AddBodyPlan()
{
    const core::Section* frame = model_.Frame();
    if (!frame) return;
    // A current frame is taken to imply a current appendage, so the pointer is used without a
    // second test.
    const core::Appendage& a = *model_.Appendage();
    // The range test comes before Marked, so the model is never asked about a frame from 256 up:
    // frame 300 is drawn only when it is the current one. The current frame is skipped here to
    // avoid drawing it twice.
    for (core::FrameIndex f : core::Indexes<core::FrameIndex>(a.GetFrameCount()))
        if (f != model_.FrameIndex() && f.Below(kCheckableFrames) && model_.Marked(f))
            AddFrameOutline(NewSeries(SectionView, kGrey), a.At(f));
    // The current frame is added last, after the grey marked ones.
    plot::TPoints& series = NewSeries(SectionView, kRed);
    series.SetPointSymbol(char(67));
    series.SetDrawStyle(ShowIndex1->Checked() ? plot::dsNumber : plot::dsLines);
    AddFrameOutline(series, *frame);
    ZoomWhenAlways(model_.AppendageIndex());
}

// Two choices combine here. The focus decides between all active appendages and the current one;
// the inspector page decides whether the section view shows every frame or the body plan. With the
// hull in focus and page 1 open, side and plan show the whole hull while the section view shows
// the current frame and the marked ones.
void TMainForm::DrawViews2D()
{
    Redrawn(HullView::Views2D);
    const bool whole = model_.Focus() == Focus::Hull;
    const bool bodyPlan = ModelInspector->GetActivePageIndex() != 0;
    SetViewMode3D(!whole);
    FillAsOne({SectionView, SideView, PlanView}, [&] {
        for (plot::TPlotGraph* v : {SectionView, SideView, PlanView}) v->Series().Clear();
        if (whole) AddHullOutlines(!bodyPlan);
        else AddAppendageOutlines(model_.AppendageIndex(), model_.FrameIndex(), !bodyPlan);
        if (bodyPlan) AddBodyPlan();
    });
    // AddBodyPlan has already zoomed to the appendage; going on with the hull in focus would
    // replace that with the hull's extents.
    if (bodyPlan) return;
    if (whole) ZoomWhenAlways(std::nullopt);
    else if (model_.Appendage() && model_.Appendage()->GetFrameCount() > 0) ZoomWhenAlways(model_.AppendageIndex());
}

// --- Zoom ---

void TMainForm::ZoomAll1Click(TObject*)
{
    const core::Hullform& hull = model_.Hull();
    const core::Extents e = hull.GetExtents();
    // Each box takes the horizontal range first, then the vertical, matching the view's axes: X
    // and Z, Y and Z, Y and X.
    SectionView->SetVisRect(ZoomAllBox(e.minX, e.maxX, e.minZ, e.maxZ));
    SideView->SetVisRect(ZoomAllBox(e.minY, e.maxY, e.minZ, e.maxZ));
    PlanView->SetVisRect(ZoomAllBox(e.minY, e.maxY, e.minX, e.maxX));
    SetProjection3D();
}

void TMainForm::ZoomActiveAppendage1Click(TObject*)
{
    const core::Appendage* a = model_.Appendage();
    // An appendage without frames has no extents to fit, so the view stays where it is.
    if (!a || a->Frames().empty()) return;
    SectionView->SetVisRect(ZoomBox(a->GetMinX(), a->GetMaxX(), a->GetMinZ(), a->GetMaxZ()));
}

void TMainForm::ZoomActiveFrame1Click(TObject*)
{
    const core::Section* f = model_.Frame();
    if (!f) return;
    SectionView->SetVisRect(ZoomBox(f->GetMinX(), f->GetMaxX(), f->GetMinZ(), f->GetMaxZ()));
}

void TMainForm::FitViewsBtnClick(TObject* Sender)
{
    // The 2D zoom applies only while page 0 of ViewControl is showing; the 3D camera is reset in
    // every case.
    if (ViewControl->GetActivePageIndex() == 0) {
        switch (ModelInspector->GetActivePageIndex()) {
        case 0: ZoomAll1Click(Sender); break;
        case 1: ZoomActiveAppendage1Click(Sender); break;
        case kOffsetsPage: ZoomActiveFrame1Click(Sender); break;
        default: break;
        }
    }
    ResetCamera3D();
}

void TMainForm::ShowIndex1Click(TObject*)
{
    const int page = ModelInspector->GetActivePageIndex();
    // Other inspector pages show no body plan, so the check mark changes nothing on screen there.
    if (page == 1 || page == kOffsetsPage) DrawBodyPlan();
}

void TMainForm::AlwaysZoomAll1Click(TObject*)
{
    // The toggle comes first so that the preferences window, if it exists, picks up the new state.
    ToggleCheck(AlwaysZoomAll1);
    if (PrefForm) PrefForm->TakeMenuChecks();
}

void TMainForm::SnapOffset1Click(TObject*) { ToggleCheck(SnapOffset1); }

// --- Mouse ---

void TMainForm::SnapSteps(double& xStep, double& zStep)
{
    // Without a preferences window the steps already held in xSnap_ and zSnap_ are used.
    if (PrefForm) {
        // The step in use is the one the file gets: within the same range, or refused.
        TakeSetting(PrefForm->XSnapEdit, xSnap_, kSnapRange, "X Snap");
        TakeSetting(PrefForm->ZSnapEdit, zSnap_, kSnapRange, "Z Snap");
    }
    xStep = xSnap_;
    zStep = zSnap_;
}

// Ctrl with the left button inserts a point after the current one, Shift with it moves the current
// one, and both together do the two in that order. The right button with either key selects the
// nearest point.
void TMainForm::SectionViewMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (ModelInspector->GetActivePageIndex() != kOffsetsPage) return;
    // An editing press is not also a zoom, pan or hint; other presses keep them.
    if ((Button == mbLeft || Button == mbRight) && (Shift & (ssCtrl | ssShift))) SectionView->SetDontZoom(true);
    else return;
    // Exceptions from the edit are caught here and reported at the end. The return inside ends
    // only the attempt, and counts as success.
    const base::Result<> edited = base::Attempt([&] {
        plot::Extended gx = 0, gz = 0;
        // A press beside the plot (on its scales) has no point of the frame's plane.
        if (!SectionView->GetGraphCoords(X, Y, gx, gz)) return;
        const double x = double(gx), z = double(gz);
        const bool snap = SnapOffset1->Checked();
        // The current frame, with a current point.
        auto ready = [&]() {
            const core::Section* f = model_.Frame();
            // The point index can lie outside the frame, for instance when the frame has no
            // points, so it is checked against the count.
            return f && model_.PointIndex().Below(f->GetOffsetCount());
        };
        auto edit = [&](PointEdit::Kind kind) {
            PointEdit e;
            e.kind = kind;
            e.point = model_.PointIndex();
            e.x = x;
            e.z = z;
            e.snap = snap;
            // The snap fields are read only when snapping is on, so a bad entry there cannot
            // disturb a free edit.
            if (snap) SnapSteps(e.xStep, e.zStep);
            return e;
        };
        auto apply = [&](PointEdit::Kind kind) {
            const PointEdit e = edit(kind);
            return model_.EditFrame(model_.AppendageIndex(), model_.FrameIndex(),
                                    [&](core::SectionShape& f) { return EditPoint(f, e); });
        };
        // An insert and a move of one press are one change.
        model_.AsOne([&] {
            // The order of the rows matters: insert, then move. With Ctrl and Shift at point 4,
            // the new point goes in after it as 5, the selection is not advanced, and the move
            // then acts on 4.
            const struct {
                bool asked;
                PointEdit::Kind kind;
                const char* refused;
            } steps[] = {{Button == mbLeft && (Shift & ssCtrl), PointEdit::kInsertAfter, "Could not add a point at X="},
                         {Button == mbLeft && (Shift & ssShift), PointEdit::kMove, "Could not move the point to X="}};
            // Readiness is tested again for each step because the one before may have changed the
            // frame. A refused insert is reported but does not stop the move.
            for (const auto& step : steps) {
                if (!step.asked || !ready()) continue;
                const core::Result done = apply(step.kind);
                if (!done)
                    ShowFailure(FailureText(step.refused + base::FloatToStr(x) + ", Z=" + base::FloatToStr(z), done.Reason()));
                // The new point is highlighted, so it is the current one; with Shift too, the
                // point current at the press is the one moved next.
                if (done && step.kind == PointEdit::kInsertAfter && !(Shift & ssShift))
                    SelectPoint(model_.PointIndex().Next());
            }
        });
        if (Button == mbRight && (Shift & (ssCtrl | ssShift)) && model_.Frame()) {
            const std::optional<core::OffsetIndex> nearest =
                model_.Hull().FindNearestOffset(model_.AppendageIndex(), model_.FrameIndex(), x, z);
            // When no nearest point is found, the selection falls back to index 0.
            SelectPoint(nearest.value_or(core::OffsetIndex{0}));
        }
    });
    // A failed edit leaves the model as the steps before it left it.
    if (!edited) ShowFailure(FailureText("Could not edit the offsets", edited.Reason()));
}

void TMainForm::ShowCursor(plot::TPlotGraph* view, int kind, int X, int Y)
{
    plot::Extended h = 0, v = 0;
    const bool ok = view->GetGraphCoords(X, Y, h, v);
    // The success flag goes along with the coordinates because h and v mean nothing when the
    // cursor is off the plot.
    StatusBar->Panels().Items(4)->SetText(CursorText(TViewKind(kind), ok, double(h), double(v)));
}

void TMainForm::SectionViewMouseMove(TObject*, TShiftState, int X, int Y) { ShowCursor(SectionView, vkBodyPlan, X, Y); }
void TMainForm::SideViewMouseMove(TObject*, TShiftState, int X, int Y) { ShowCursor(SideView, vkSide, X, Y); }
void TMainForm::PlanViewMouseMove(TObject*, TShiftState, int X, int Y) { ShowCursor(PlanView, vkPlan, X, Y); }

void TMainForm::SectionViewXLabeling(TObject*, long double Val, std::string& Lbl)
{
    // Three decimals always, so 1.5 reads "1.500 m".
    Lbl = base::FormatFloat("0.000", double(Val)) + " m";
}

// --- Save View ---

void TMainForm::SaveViewAs(plot::TPlotGraph* view, const std::string& title)
{
    SaveImageDialog->Title = title;
    // Nothing is written if the dialog is cancelled or a filter other than number 1 is chosen.
    if (!SaveImageDialog->Execute() || SaveImageDialog->FilterIndex != 1) return;
    const std::string file = ViewFileName(SaveImageDialog->FileName);
    if (const base::Result<> saved = SaveViewBitmap(*view, file); !saved)
        ShowFailure("Unable to save the view to " + file + ": " + saved.Reason());
}

// Turns an exception from the save into a result, so the caller can show its reason instead of
// letting it escape the click handler.
base::Result<> SaveViewBitmap(plot::TPlotGraph& view, const std::string& file)
{
    return base::Attempt([&] { view.SaveAsBmp(file); });
}

void TMainForm::BodyPlan1Click(TObject*) { SaveViewAs(SectionView, "Save Section View"); }
void TMainForm::Plan1Click(TObject*) { SaveViewAs(PlanView, "Save Plan View"); }
void TMainForm::SideElevation1Click(TObject*) { SaveViewAs(SideView, "Save Side View"); }

// --- Reference image ---

void TMainForm::ImportLines1Click(TObject*)
{
    // One window for the program's run: it keeps its picture and corners between showings.
    if (!ImportRefForm) ImportRefForm = new TImportRefForm(this, SectionView);
    ImportRefForm->ShowModal();
}

// Only the section view's background is switched to a solid one; the import window and what it
// holds are not touched.
void TMainForm::ClearRefImage1Click(TObject*) { SectionView->SetBgStyle(plot::bgsSolid); }

}  // namespace app
