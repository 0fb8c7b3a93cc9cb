// The offsets table of the current frame and its point commands.
#include <cmath>

#include "app/ListLines.h"
#include "app/MainForm.h"
#include "app/OffsetsTable.h"
#include "base/StrUtils.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Dialogs.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;

namespace app {

void TMainForm::SetupOffsetGrid()
{
    auto click = [this](void (TMainForm::*handler)(TObject*)) {
        return TNotifyEvent([this, handler](TObject* s) { (this->*handler)(s); });
    };
    OffsetGrid = MakeControl<TOffsetGrid>(this, OffsetsSheet, "OffsetGrid");
    TOffsetGrid* g = OffsetGrid;
    g->SetAlign(alClient);
    g->SetColCount(3);
    g->SetRowCount(2);
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    g->SetDefaultRowHeight(20);
    const int widths[3] = {76, 69, 69};
    const char* headers[3] = {"Index", "X (m)", "Z (m)"};
    for (int c = 0; c < 3; ++c) {
        g->SetColWidths(c, widths[c]);
        g->SetCellsEx(c, 0, headers[c]);
    }
    g->FloatFormat = "%.3f";
    g->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goDrawFocusSelected |
                  goColSizing | goEditing | goThumbTracking);
    g->SetScrollBars(ssBoth);
    g->EnableHTML = true;
    g->SetActiveCellShow(true);
    g->ActiveCellFont().SetStyle(g->ActiveCellFont().Style() | fsBold);
    g->Bands().SetPrimaryColor(clInfoBk);
    g->Bands().SetSecondaryColor(clWindow);
    g->Bands().SetPrimaryLength(1);
    g->Bands().SetSecondaryLength(1);
    g->Bands().SetActive(true);
    g->ControlLook().SetProgressXP(true);
    g->SetSelectionColor(RGB(182, 203, 234));
    g->SetSelectionTextColor(clBlack);
    g->Font()->SetName("Tahoma");
    g->Font()->SetSize(8);
    g->OnSelectCell = [this](TObject* s, int c, int r, bool& can) { OffsetGridSelectCell(s, c, r, can); };
    g->OnCellValidate = [this](TObject* s, int c, int r, std::string& v, bool& ok) {
        OffsetGridCellValidate(s, c, r, v, ok);
    };

    OffsetGridPopupMenu = MakePopup("OffsetGridPopupMenu");
    TMenuItem* items = OffsetGridPopupMenu->Items();
    auto item = [this, items](const std::string& caption, TNotifyEvent c, TShortCut key) {
        return AddMenuItem(this, items, caption, std::move(c), key);
    };
    InsertPoint1 = item("Insert Point", click(&TMainForm::InsertPoint1Click), ShortCut('I', ssCtrl | ssAlt));
    DeletePoint1 = item("Delete Point", click(&TMainForm::DeletePoint1Click), ShortCut('D', ssCtrl | ssAlt));
    AddPoint1 = item("Add Point", {}, ShortCut('A', ssCtrl | ssAlt));
    CompleteFrame2 = item("Complete Frame", {}, 0);
    item("-", {}, 0);
    InsertAtMidpoint1 = item("Insert At Midpoint", click(&TMainForm::InsertAtMidpoint1Click), 0);
    InsertAtMidpoint1->SetChecked(true);
    SetPopupMenu(g, OffsetGridPopupMenu);
}

core::Result TMainForm::EditCurrentFrame(const std::function<bool(core::SectionShape&)>& edit)
{
    return model_.EditFrame(model_.AppendageIndex(), model_.FrameIndex(), edit);
}

void TMainForm::FillOffsetGrid()
{
    Redrawn(HullView::Offsets);
    Rebuilt(HullView::Offsets);
    const core::Section* shown = model_.Frame();
    offsetsOf_ = shown ? std::optional(shown->Tag()) : std::nullopt;
    // What the table showed belongs to the frame it was filled from.
    OffsetGrid->CancelEdit();
    OffsetGrid->SetRowCountEx(2);
    OffsetGrid->ClearRect(0, 1, 2, 1);
    OffsetGrid->ShowPoints(0, nullptr);
    const core::SectionShape* f = model_.Frame();
    if (!f) return;
    const unsigned n = f->GetOffsetCount();
    if (n == 0 || !model_.PointIndex().Below(n)) return;
    OffsetGrid->SetRowCountEx(int(n) + 1);
    // The rows are filled as they show, from the current frame: every new current frame
    // fills the table anew.
    OffsetGrid->ShowPoints(int(n), [this](int i, double& x, double& z) {
        const core::SectionShape* s = model_.Frame();
        const std::optional<core::OffsetIndex> p = ElementOfLine<core::OffsetIndex>(i);
        if (!s || !p || !p->Below(s->GetOffsetCount())) return false;
        x = s->GetX(*p);
        z = s->GetZ(*p);
        return true;
    });
    ShowCurrentPoint();
}

void TMainForm::RefreshOffsetGrid()
{
    const core::SectionShape* f = model_.Frame();
    const int n = f ? int(f->GetOffsetCount()) : 0;
    if (!f || n == 0 || OffsetGrid->PointCount() == 0 || !model_.PointIndex().Below(unsigned(n))) {
        // A table that shows no points, or no current point to show: filled anew.
        FillOffsetGrid();
        return;
    }
    // The same frame: its rows kept (points that came or went change their number), their
    // values read again in place, so an edit in the table goes on; the current point's
    // row current where the table is scrolled.
    Redrawn(HullView::Offsets);
    if (OffsetGrid->PointCount() != n || OffsetGrid->RowCount() != n + 1) OffsetGrid->ResizePoints(n);
    OffsetGrid->RefreshPoints();
    ShowCurrentPoint();
}

void TMainForm::ShowCurrentPoint()
{
    // The one place that decides the table's current row: the current point's, after every
    // fill and every change (a new focus starts at the first point).
    const core::SectionShape* f = model_.Frame();
    const core::OffsetIndex p = model_.PointIndex();
    if (f && p.Below(f->GetOffsetCount()) && OffsetGrid->PointCount() == int(f->GetOffsetCount()) &&
        OffsetGrid->Row() != RowOfPoint(p))
        ShowPoint(p);
}

void TMainForm::SelectPoint(core::OffsetIndex point)
{
    model_.SelectPoint(point);
    ShowWhenMade(HullView::Offsets, [this] { ShowCurrentPoint(); });
}

void TMainForm::OffsetGridSelectCell(TObject*, int, int ARow, bool&)
{
    // A row the table moves to while it shows the model is no choice of the user's.
    if (redrawing_) return;
    const core::SectionShape* f = model_.Frame();
    const std::optional<core::OffsetIndex> p = PointOfRow(ARow);
    if (f && p && p->Below(f->GetOffsetCount())) model_.SelectPoint(*p);
}

void TMainForm::OffsetGridCellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    const core::SectionShape* f = model_.Frame();
    // The edited row names the point: the current point may have moved on already.
    const std::optional<core::OffsetIndex> point = PointOfRow(ARow);
    if (!f || !point || !point->Below(f->GetOffsetCount()) || (ACol != 1 && ACol != 2)) {
        Valid = false;
        return;
    }
    double v = 0;
    if (!base::TryStrToFloat(Value, v) || !std::isfinite(v)) {
        ShowFailure("You must enter valid decimal numbers.");
        Valid = false;
        return;
    }
    const bool done = ShownIfFailed(EditCurrentFrame([&](core::SectionShape& s) { return ACol == 1 ? s.SetX(*point, v) : s.SetZ(*point, v); }));
    if (!done) {
        Valid = false;
        return;
    }
    Value = OffsetGrid->Cells(ACol, ARow);
}

int TMainForm::OffsetGridTopRow() const { return OffsetGrid->TopRow(); }

void TMainForm::SetOffsetGridRows(int topRow, int row)
{
    // The row is shown; the current point is the caller's to set.
    const core::OffsetIndex point = model_.PointIndex();
    if (topRow >= OffsetGrid->FixedRows() && topRow < OffsetGrid->RowCount()) OffsetGrid->SetTopRow(topRow);
    if (row > 0 && row < OffsetGrid->RowCount()) {
        OffsetGrid->SetRowEx(row);
        OffsetGrid->SelectRows(row, 1);
    }
    model_.SelectPoint(point);
}

void TMainForm::ShowPoint(core::OffsetIndex point) { SetOffsetGridRows(OffsetGridTopRow(), RowOfPoint(point)); }

void TMainForm::InsertAtMidpoint1Click(TObject*) { ToggleCheck(InsertAtMidpoint1); }

void TMainForm::InsertPoint1Click(TObject*)
{
    OffsetGrid->EndEdit();
    const core::SectionShape* f = model_.Frame();
    if (!f || OffsetGrid->GetRowEx() < 1) return;
    TNewPoint at;
    const bool placed = PlaceNewPoint(f->Xs(), f->Zs(), model_.PointIndex(), InsertAtMidpoint1->Checked(), at);
    if (!placed) at = {};  // an empty frame takes its first point
    const core::Result done = model_.AsOne([&] {
        core::Result r = EditCurrentFrame([&](core::SectionShape& s) {
            if (!placed) return s.AddOffset(0, 0);
            return at.index.Below(s.GetOffsetCount()) ? s.InsertOffset(at.index, at.x, at.z) : s.AddOffset(at.x, at.z);
        });
        if (r) SelectPoint(at.index);
        return r;
    });
    ShownIfFailed(done);
}

void TMainForm::DeletePoint1Click(TObject*)
{
    OffsetGrid->EndEdit();
    if (!model_.Frame()) return;
    const core::Result done = model_.AsOne([&] {
        const core::OffsetIndex point = model_.PointIndex();
        core::Result r = EditCurrentFrame([&](core::SectionShape& s) { return s.DeleteOffset(point); });
        // After the last point the one before it becomes current.
        const unsigned n = model_.Frame()->GetOffsetCount();
        if (!model_.PointIndex().Below(n)) SelectPoint(core::OffsetIndex{n > 0 ? n - 1 : 0});
        return r;
    });
    ShownIfFailed(done);
}

}  // namespace app
