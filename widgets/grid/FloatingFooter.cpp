// The floating footer's settings.
#include "widgets/grid/FloatingFooter.h"

#include "base/StrUtils.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/GDI.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/html/HtmlEngine.h"

namespace grid {

using namespace platform;

// The strip itself: a panel at the grid's bottom edge that paints by the footer's style.
class TFooterPanel : public TCustomPanel {
public:
    // Starts at height 0 with no bevel. The footer gives the panel its height when it is shown,
    // and the grid is passed on as the owner.
    TFooterPanel(TExStringGrid* AGrid, TFloatingFooter* AFooter) : TCustomPanel(AGrid), grid_(AGrid), footer_(AFooter)
    {
        SetBevelOuter(bvNone);
        SetHeight(0);
    }
    void Paint() override;

private:
    // The width the columns take: the fixed ones and those from LeftCol on.
    int ColumnsWidth() const;
    // The footer's colour under the columns, the grid's colour right of them; the columns' width.
    int FillBack();
    void PaintLastRow();
    // The raised frame of a preview; the rectangle inside it.
    TRect PreviewFrame();
    void PaintColPreview();
    void PaintCustomPreview();
    TExStringGrid* grid_;
    TFloatingFooter* footer_;
};

// Columns scrolled out between the fixed ones and LeftCol are skipped: with 1 fixed column,
// LeftCol 4 and 6 columns, the widths of 0, 4 and 5 are added.
int TFooterPanel::ColumnsWidth() const
{
    int w = 0;
    for (int c = 0; c < grid_->FixedCols(); ++c) w += grid_->ColWidths(c);
    for (int c = grid_->LeftCol(); c < grid_->ColCount(); ++c) w += grid_->ColWidths(c);
    return w;
}

int TFooterPanel::FillBack()
{
    TCanvas* cv = Canvas();
    const TRect cr = ClientRect();
    const int W = ColumnsWidth();
    cv->Brush().SetStyle(bsSolid);
    cv->Pen().SetWidth(1);
    cv->Brush().SetColor(footer_->Color());
    cv->Pen().SetColor(footer_->Color());
    cv->FillRect({0, cr.Top, W, cr.Bottom});
    cv->Brush().SetColor(grid_->Color());
    cv->FillRect({W, cr.Top, cr.Right, cr.Bottom});
    return W;
}

void TFooterPanel::Paint()
{
    switch (footer_->FooterStyle()) {
    case fsFixedLastRow: PaintLastRow(); break;
    case fsColumnPreview: PaintColPreview(); break;
    case fsCustomPreview: PaintCustomPreview(); break;
    }
}

// Works in two passes over the same column list: first the grid lines, then the cells. The list
// holds displayed column numbers, and RemapCol turns them into the numbers that the merge and
// colour queries take.
void TFooterPanel::PaintLastRow()
{
    TCanvas* cv = Canvas();
    const TRect cr = ClientRect();
    FillBack();
    const int R = grid_->RowCount() - 1;
    const bool soft = grid_->Look() == glSoft && !grid_->Flat();
    const TGridOptions o = grid_->Options();
    std::vector<int> cols;
    for (int c = 0; c < grid_->FixedCols(); ++c) cols.push_back(c);
    for (int c = grid_->LeftCol(); c < grid_->ColCount(); ++c) cols.push_back(c);
    int x = 0;
    for (int c : cols) {
        cv->Pen().SetColor(clWhite);
        cv->MoveTo(x, cr.Bottom);
        // The white left and top lines are drawn for the soft, non-flat look alone; the gray right
        // line below needs just the vertical line option.
        if ((o & goFixedVertLine) && soft) cv->LineTo(x, cr.Top);
        cv->MoveTo(x, cr.Top);
        // Widths of 50 and 30 put the gray lines at 49 and 79, the last pixel of their columns.
        x += grid_->ColWidths(c);
        if ((o & goFixedHorzLine) && soft) cv->LineTo(x - 1, cr.Top);
        cv->MoveTo(x - 1, cr.Top);
        cv->Pen().SetColor(clGray);
        if (o & goFixedVertLine) cv->LineTo(x - 1, cr.Bottom);
    }
    int left = cr.Left;
    for (int c : cols) {
        // A merged cell ends where the grid says its whole span ends. A plain one ends at its own
        // width: left 0 and width 50 give right 49, and the next column starts at 50.
        const int right = grid_->IsMergedCell(grid_->RemapCol(c), R) ? grid_->CellRect(c, R).Right - 1
                                                                     : left + grid_->ColWidths(c) - 1;
        TRect r{c < grid_->FixedCols() ? left : left + 1, cr.Top, right, cr.Bottom};
        const TColor own = grid_->GetColors(grid_->RemapCol(c), R);
        // Fixed columns, and cells whose colour is clNone, keep the footer's colour from FillBack.
        if (c >= grid_->FixedCols() && own != clNone) {
            cv->Brush().SetColor(own);
            cv->FillRect(r);
        }
        // In a merged range just the base cell is drawn, so its text does not appear once per
        // column.
        if (grid_->IsBaseCell(grid_->RemapCol(c), R)) grid_->DrawGridCell(cv, c, R, r, gdFixed);
        left = right + 1;
    }
}

// The pen runs round the frame in one path, so the order of the calls matters: gray along the
// bottom and up the right side, then white back along the top and down the left. The returned
// rectangle leaves out these one-pixel lines.
TRect TFooterPanel::PreviewFrame()
{
    TCanvas* cv = Canvas();
    const TRect cr = ClientRect();
    const int W = FillBack();
    cv->Pen().SetColor(clGray);
    cv->MoveTo(cr.Left, cr.Bottom - 1);
    cv->LineTo(W - 1, cr.Bottom - 1);
    cv->LineTo(W - 1, cr.Top);
    cv->Pen().SetColor(clWhite);
    cv->LineTo(cr.Left, cr.Top);
    cv->LineTo(cr.Left, cr.Bottom - 1);
    return {cr.Left + 1, cr.Top + 1, W - 1, cr.Bottom - 1};
}

void TFooterPanel::PaintColPreview()
{
    const TRect r = PreviewFrame();
    // Selected or not, the preview's text stays black.
    grid_->DrawGridCellAs(Canvas(), grid_->RemapColInv(footer_->Column()), grid_->Row(), r, 0, clBlack);
}

void TFooterPanel::PaintCustomPreview()
{
    const TRect r = PreviewFrame();
    TCanvas* cv = Canvas();
    // The tags must be replaced before the HTML drawing sees the text.
    const std::string t = footer_->HTMLColReplace(footer_->CustomTemplate());
    cv->Font().Assign(*grid_->Font());
    // The text is drawn without a background, so the fill from PreviewFrame stays visible. The
    // solid brush is put back at the end for whatever paints next on this canvas.
    cv->Brush().SetStyle(bsClear);
    html::HTMLDrawParams p = grid_->HTMLCellParams(cv, t);
    p.TextRect = {r.Left, r.Top + 2, r.Right, r.Bottom + 2};
    html::HTMLDrawResult res;
    html::HTMLDrawEx(p, res);
    cv->Brush().SetStyle(bsSolid);
}

// The panel begins hidden and without a parent; the first SetVisible(true) places it on the grid.
TFloatingFooter::TFloatingFooter(TExStringGrid* AGrid) : grid_(AGrid)
{
    panel_ = new TFooterPanel(AGrid, this);
    panel_->SetSubComponent(true);
    panel_->SetAlign(alBottom);
    panel_->SetVisible(false);
}

TFloatingFooter::~TFloatingFooter() = default;

// A footer of Height 1 gives a panel 0 pixels high, which counts as not shown.
bool TFloatingFooter::PanelShown() const { return panel_->Visible() && panel_->Height() > 0; }

// Returns an empty function if the panel already has a parent, so test the result before calling
// it. The other result holds the panel itself, which must still exist when it runs.
std::function<void()> TFloatingFooter::KeepUnplaced() const
{
    if (panel_->Parent()) return {};
    return [panel = panel_] {
        if (panel->Parent()) panel->SetParent(nullptr);
    };
}

void TFloatingFooter::Update()
{
    grid_->FooterRowCovered = Active();
    grid_->Invalidate();
}

// visible_ has to change first, because Update tells the grid through Active whether its last row
// is covered. The default height of 21 gives a panel of 20 pixels.
void TFloatingFooter::SetVisible(bool v)
{
    visible_ = v;
    if (v && !panel_->Parent()) panel_->SetParent(grid_);
    panel_->SetHeight(v ? height_ - 1 : 0);
    panel_->SetVisible(v);
    grid_->SetFixedFooters(v && style_ == fsFixedLastRow ? 1 : 0);
    Update();
}

void TFloatingFooter::SetColor(platform::TColor v)
{
    color_ = v;
    Invalidate();
}

void TFloatingFooter::SetColumn(int v)
{
    column_ = v;
    Invalidate();
}

// Update repaints the grid and Invalidate the panel, since the style changes what both show.
void TFloatingFooter::SetFooterStyle(TFooterStyle v)
{
    style_ = v;
    Update();
    Invalidate();
}

void TFloatingFooter::SetCustomTemplate(const std::string& v)
{
    template_ = v;
    Invalidate();
}

// While the footer is hidden the height is just stored, and the next SetVisible(true) applies it.
void TFloatingFooter::SetHeight(int v)
{
    height_ = v;
    if (v > 0 && visible_) panel_->SetHeight(v - 1);
}

// A last-row cell without properties reads as acNONE, whereas the setter throws when it gets none.
TColumnCalcType TFloatingFooter::GetColumnCalc(int ACol) const
{
    const TCellProperties* p = grid_->CellProps(ACol, grid_->RowCount() - 1);
    return p ? TColumnCalcType(p->CalcType) : acNONE;
}

void TFloatingFooter::SetColumnCalc(int ACol, TColumnCalcType Value)
{
    TCellProperties* p = grid_->GetCellProperties(ACol, grid_->RowCount() - 1);
    if (!p) throw EExGridError("Cell index out of range");
    p->CalcType = Value;
    grid_->UpdateCell(ACol, grid_->RowCount() - 1);
}

void TFloatingFooter::Invalidate()
{
    if (panel_->Visible()) panel_->Invalidate();
}

// Moves the text piece by piece from rest to result. For "A<#2>B" with "x" in column 2, open is 1
// and close is 4, so num is "2"; result becomes "Ax" and the final "B" is added on return.
// Inserted cell text is never searched for tags, because it goes straight to result.
std::string TFloatingFooter::HTMLColReplace(const std::string& Template) const
{
    std::string result, rest = Template;
    for (;;) {
        const std::size_t open = rest.find("<#");
        if (open == std::string::npos) break;
        const std::size_t close = rest.find('>', open + 2);
        // An unclosed tag ends the replacement: the rest stays as it is.
        if (close == std::string::npos) break;
        result += rest.substr(0, open);
        long long col = 0;
        const std::string num = rest.substr(open + 2, close - open - 2);
        rest.erase(0, close + 1);
        // A tag whose content is no number, or no stored column, drops out of the text.
        if (base::TryStrToInt(num, col) && col >= 0 && col < grid_->StoreColCount())
            result += grid_->GetCellEx(int(col), grid_->Row());
    }
    return result + rest;
}

TCanvas* TExStringGrid::GetFooterCanvas() const { return FloatingFooter().Panel()->Canvas(); }

}  // namespace grid
