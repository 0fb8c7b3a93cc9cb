/*
 * Lets the user pick a table size by moving over a grid of cells, or a single character from a
 * list. The table selector creates its panel once per window and resets it on each setup; the
 * panel turns mouse positions into a column and row count, grows while the left button is dragged
 * past its edge, and reports on release. The selector then copies the counts and raises its own
 * OnSelect. The character selector makes one item per character and draws the chosen one on its
 * button.
 */
#include "widgets/flat/TableSelector.h"

#include <algorithm>
#include <climits>

#include "base/Exception.h"
#include "base/Extent.h"
#include "platform/graphics/Bands.h"
#include "platform/graphics/GDI.h"

namespace flat {

using namespace platform;

// ---------------------------------------------------------------- table panel

TExTableSelectorPanel::TExTableSelectorPanel(TComponent* AOwner) : TExCustomSelectorPanel(AOwner) {}

void TExTableSelectorPanel::SetSelectedCols(int v)
{
    if (v != selectedCols_) selectedCols_ = v;
}

void TExTableSelectorPanel::SetPanelSize()
{
    const int s = Step();
    TBitmap scratch(1, 1);
    scratch.Canvas()->Font().Assign(*Font());
    // Taking gap_ off drops the space the last step would leave behind the last cell. The products
    // are widened to long long so that large counts do not overflow int.
    const int h = base::SumExtent(topMargin_, 1LL * RowCount * s, topMargin_, labelHeight_, -gap_);
    const int w = std::max(base::SumExtent(leftMargin_, 1LL * ColCount * s, leftMargin_, -gap_),
                           scratch.Canvas()->TextWidth("Cancel"));
    SetBounds(Left(), Top(), w, h);
}

// Columns and rows count from 1. In a window shown above the button row 1 is the lowest, nearest
// the button: with RowCount 4 it starts three steps below row 4, which sits right under the label.
TRect TExTableSelectorPanel::CellRect(int col, int row) const
{
    // Far cells lie far outside: held where the cell's size still adds without overflow.
    auto coord = [](long long v) { return int(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); };
    const long long s = Step();
    const int x = coord(leftMargin_ + (col - 1LL) * s);
    const int y = coord(ShownAbove() ? labelHeight_ + topMargin_ + (RowCount - 1LL) * s - (row - 1LL) * s
                                     : topMargin_ + (row - 1LL) * s);
    return Bounds(x, y, CellSize, CellSize);
}

TRect TExTableSelectorPanel::LabelRect() const
{
    return ShownAbove() ? Rect(leftMargin_, 1, Width() - leftMargin_, labelHeight_)
                        : Rect(leftMargin_, Height() - labelHeight_, Width() - leftMargin_, Height() - topMargin_);
}

// Counts of 0 (just opened) and -1 (pointer gone) both read as Cancel, while 3 columns and 2 rows
// read "3 x 2 Table".
std::string TExTableSelectorPanel::LabelText() const
{
    if (selectedCols_ > 0 || selectedRows_ > 0)
        return std::to_string(selectedCols_) + " x " + std::to_string(selectedRows_) + " Table";
    return "Cancel";
}

// Call it after the new counts are stored, passing the old ones. The label is always included,
// since its text changes too. Going from 2 x 3 to 4 x 3 gives a = 3 and b = 4, so columns 3 to 4
// over rows 1 to 3 are repainted; a changed row count repaints whole rows.
void TExTableSelectorPanel::InvalidateSelection(int oldCols, int oldRows)
{
    TRect area = LabelRect();
    auto add = [&](const TRect& r) {
        if (!IsRectEmpty(r)) UnionRect(area, area, r);
    };
    const int rows = std::max({selectedRows_, oldRows, 0});
    if (oldCols != selectedCols_ && rows > 0) {
        const int a = std::max(1, std::min(oldCols, selectedCols_) + 1), b = std::max(oldCols, selectedCols_);
        if (b >= a) {
            TRect r1 = CellRect(a, 1), r2 = CellRect(b, rows);
            UnionRect(r1, r1, r2);
            add(r1);
        }
    }
    if (oldRows != selectedRows_) {
        const int a = std::max(1, std::min(oldRows, selectedRows_) + 1), b = std::max(oldRows, selectedRows_);
        if (b >= a) {
            TRect r1 = CellRect(1, a), r2 = CellRect(ColCount, b);
            UnionRect(r1, r1, r2);
            add(r1);
        }
    }
    InvalidateRect(area);
}

void TExTableSelectorPanel::Paint()
{
    TExCustomSelectorPanel::Paint();
    DrawAllCells();
    DrawLabel();
}

void TExTableSelectorPanel::DrawAllCells()
{
    TCanvas* c = Canvas();
    c->Pen().SetColor(WindowBorderColor);
    c->Brush().SetStyle(bsSolid);
    // Only the cells that reach into the clip are drawn; of cells drawn in one place, the last.
    const TRect clip = c->ClipRect();
    constexpr long long before = LLONG_MIN, after = LLONG_MAX;
    // Cells wholly outside the clip collapse to one of two extreme values, so positions stay in
    // order along the grid, falling instead of rising for rows in a window shown above.
    auto place = [](long long at, long long size, int from, int to) {
        const long long lo = std::min(at, at + size), hi = std::max(at, at + size);
        return hi <= from ? before : lo >= to ? after : at;
    };
    auto colPlace = [&](long long col) { return place(CellRect(int(col), 1).Left, CellSize, clip.Left, clip.Right); };
    auto rowPlace = [&](long long row) { return place(CellRect(1, int(row)).Top, CellSize, clip.Top, clip.Bottom); };
    auto shown = [](long long at) { return at != before && at != after; };
    ForEachShown(1, ColCount, colPlace, [&](long long col) {
        if (!shown(colPlace(col))) return true;
        ForEachShown(1, RowCount, rowPlace, [&](long long row) {
            if (!shown(rowPlace(row))) return true;
            // The selection is the block from cell (1, 1) to the chosen one; counts of 0 or -1
            // mark nothing.
            c->Brush().SetColor(col <= selectedCols_ && row <= selectedRows_ ? SelectionColor : clWhite);
            c->Rectangle(CellRect(int(col), int(row)));
            return true;
        });
        return true;
    });
}

void TExTableSelectorPanel::DrawLabel()
{
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    c->Brush().SetStyle(bsClear);
    TRect label = LabelRect();
    DrawText(c->Handle(), LabelText(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    c->Brush().SetStyle(bsSolid);
}

void TExTableSelectorPanel::Grow(bool columns)
{
    if (columns)
        ++ColCount;
    else
        ++RowCount;
    // The panel is resized first because the window takes its size from it. Shown above, the
    // window also moves up a step for a new row, so that its lower edge stays at the button.
    SetPanelSize();
    if (!Window) return;
    int top = Window->Top();
    if (!columns && ShownAbove()) top -= Step();
    Window->SetBounds(Window->Left(), top, Width(), Height());
    Invalidate();
}

void TExTableSelectorPanel::MouseMove(TShiftState Shift, int X, int Y)
{
    TExCustomSelectorPanel::MouseMove(Shift, X, Y);
    const int oldCols = selectedCols_, oldRows = selectedRows_;
    // The first row and column whose cells hold the point, found by halving: the cells of a
    // row or column stand in order, each CellSize long.
    auto first = [this](int count, auto start, int p) {
        if (count < 1 || CellSize <= 0) return 0;
        const bool rising = start(count) >= start(1);
        int lo = 1, hi = count + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (rising ? start(mid) > 0LL + p - CellSize : start(mid) <= p) hi = mid;
            else lo = mid + 1;
        }
        return lo <= count && start(lo) <= p && start(lo) > 0LL + p - CellSize ? lo : 0;
    };
    const int col = first(ColCount, [this](int i) { return CellRect(i, 1).Left; }, X);
    const int row = first(RowCount, [this](int i) { return CellRect(1, i).Top; }, Y);
    const bool found = col > 0 && row > 0;
    if (found && (col != selectedCols_ || row != selectedRows_)) {
        selectedCols_ = col;
        selectedRows_ = row;
        InvalidateSelection(oldCols, oldRows);
    }
    if (!found) {
        // Only leaving the grid on the label's side cancels the selection; a point in a gap or
        // beside the grid keeps the last one, so it does not flicker between cells.
        const bool beyond = ShownAbove() ? Y < labelHeight_ + topMargin_ : Y >= CellRect(1, RowCount).Bottom;
        if (beyond) {
            selectedCols_ = selectedRows_ = -1;
            if (oldCols != -1 || oldRows != -1) InvalidateSelection(oldCols, oldRows);
        }
    }
    if (!(Shift & ssLeft)) return;
    const TRect work = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 800, 600);
    const TPoint origin = ClientToScreen(Point(0, 0));
    // One move adds at most one column and one row, and only while the work area has room for
    // another cell.
    if (X > Width() - leftMargin_ - 2 && !found && origin.X + Width() + CellSize + 2 < work.Right) Grow(true);
    if (!ShownAbove()) {
        if (Y > Height() - labelHeight_ - 2 && origin.Y + Height() + CellSize + 2 < work.Bottom) Grow(false);
    } else if (Y < labelHeight_ + 2 && origin.Y - CellSize - 2 > work.Top) {
        Grow(false);
    }
}

void TExTableSelectorPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TExCustomSelectorPanel::MouseUp(Button, Shift, X, Y);
    // The drop-down is asked to close before the handler runs. A release without a selected cell
    // just closes it.
    ShouldHide();
    if (selectedCols_ > 0 && selectedRows_ > 0 && OnSelect) OnSelect(this);
}

void TExTableSelectorPanel::CMMouseLeave(TMessage& m)
{
    TExCustomSelectorPanel::CMMouseLeave(m);
    selectedCols_ = selectedRows_ = -1;
    Invalidate();
}

// ---------------------------------------------------------------- table selector

TExCustomTableSelector::TExCustomTableSelector(TComponent* AOwner) : TExCustomSelector(AOwner) {}

void TExCustomTableSelector::SetDefaultColCount(int v)
{
    if (v >= 1 && v <= 60) defaultCols_ = v;
}

void TExCustomTableSelector::SetDefaultRowCount(int v)
{
    if (v >= 1 && v <= 60) defaultRows_ = v;
}

void TExCustomTableSelector::SetSelectorPanel()
{
    TSelectorDropDownWindow* window = DropDownWindow();
    if (!window) return;
    // The panel is created once, owned by the window, and reused; the counts below are set again
    // each time, which undoes any growth from an earlier drag.
    if (!table_) {
        table_ = new TExTableSelectorPanel(window);
        table_->SetParent(window);
        table_->OnShouldHide = [this](TObject*) { HideDropDown(); };
        table_->OnSelect = [this](TObject*) {
            selectedCols_ = table_->SelectedCols();
            selectedRows_ = table_->SelectedRows();
            if (OnSelect) OnSelect(this);
        };
    }
    SetPanel(table_);
    table_->WindowBorderColor = BorderDropDownColor;
    table_->ColCount = defaultCols_;
    table_->RowCount = defaultRows_;
    table_->SetSelectedCols(0);
    table_->SetSelectedRows(0);
    table_->SetItemsPosition();
}

void TExCustomTableSelector::MouseMove(TShiftState Shift, int X, int Y)
{
    TExCustomSelector::MouseMove(Shift, X, Y);
    TSelectorDropDownWindow* window = DropDownWindow();
    if (!(Shift & ssLeft) || !window || !window->Visible() || !table_) return;
    const bool crossing = window->ShownAbove ? Y < 3 : Y > Height() - 3;
    if (!crossing) return;
    // The panel takes over the drag: it holds the mouse from here on.
    const WPARAM keys = MK_LBUTTON;
    // The button's press is ended first, then the panel receives one at the same screen point in
    // its own coordinates, so the drag goes on there. The final leave message tells the button
    // that the pointer has gone.
    Perform(WM_LBUTTONUP, keys, MakeLParam(X, Y));
    const TPoint p = table_->ScreenToClient(ClientToScreen(Point(X, Y)));
    table_->Perform(WM_LBUTTONDOWN, keys, MakeLParam(p.X, p.Y));
    Perform(CM_MOUSELEAVE);
}

// ---------------------------------------------------------------- character selector

TExCharacterSelector::TExCharacterSelector(TComponent* AOwner) : TExCustomSelector(AOwner)
{
    SetButtonsPerRow(10);
}

void TExCharacterSelector::AddItemsFromChars()
{
    Tools().Clear();
    // Each byte becomes an item of its own.
    for (char ch : characters_) Tools().Add()->Caption = std::string(1, ch);
}

void TExCharacterSelector::LoadCharFromFont()
{
    if (!autoLoad_) return;
    characters_.clear();
    // Code 0 is left out, since a zero selectedChar_ means that nothing is chosen.
    for (int code = 1; code <= 255; ++code) characters_ += char(code);
}

void TExCharacterSelector::SetAutoLoad(bool v)
{
    if (v == autoLoad_) return;
    // Must be set before LoadCharFromFont, which does nothing while the flag is off.
    autoLoad_ = v;
    if (v)
        LoadCharFromFont();
    else
        characters_.clear();
    AddItemsFromChars();
}

void TExCharacterSelector::SetCharacters(const std::string& s)
{
    if (autoLoad_) throw base::Exception("Can not change characters when AutoLoad is true.");
    // An unchanged string keeps the existing items.
    if (s == characters_) return;
    characters_ = s;
    AddItemsFromChars();
}

void TExCharacterSelector::SetSelectedChar(char c)
{
    selectedChar_ = c;
    Invalidate();
}

void TExCharacterSelector::SetSelectorPanel()
{
    TExCustomSelector::SetSelectorPanel();
    TExSelectorPanel* p = GeneralPanel();
    if (!p) return;
    p->ButtonMargin = 0;
    p->Font()->Assign(charFont_);
    p->SetItemsPosition();
}

void TExCharacterSelector::OnToolSelect()
{
    if (SelectedIndex() >= 0 && SelectedIndex() < Tools().Count()) {
        const std::string& caption = Tools().Items(SelectedIndex())->Caption;
        // Stored before the notifications below, so handlers already see the new character.
        if (!caption.empty()) SetSelectedChar(caption[0]);
    }
    TExCustomSelector::OnToolSelect();
    if (OnSelect) OnSelect(this);
}

void TExCharacterSelector::DrawChar(TRect R)
{
    TCanvas* c = Canvas();
    // Only name and size come from charFont_; the button's own font is put back at the end for
    // later captions. DT_NOPREFIX makes an ampersand appear as itself instead of underlining the
    // next character.
    c->Font().SetName(charFont_.Name());
    c->Font().SetSize(charFont_.Size());
    c->Brush().SetStyle(bsClear);
    DrawText(c->Handle(), std::string(1, selectedChar_), 1, &R, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    c->Font().Assign(*Font());
}

void TExCharacterSelector::DrawGlyphAndCaption(TBitmap* Bitmap, TRect R)
{
    const bool glyph = Bitmap && !Bitmap->Empty();
    // A combo shows the character only while it has no caption, and no glyph. A plain button shows
    // it only when both glyph and caption are missing; otherwise the caption starts where
    // DrawGlyph says the glyph ends.
    if (Style() == ssCombo) {
        if (selectedChar_ && Caption().empty()) DrawChar(R);
        return;
    }
    TRect text = R;
    if (!glyph && Caption().empty() && selectedChar_) DrawChar(R);
    if (glyph) text.Left = DrawGlyph(Bitmap, R);
    if (!Caption().empty()) {
        Canvas()->Brush().SetStyle(bsClear);
        DrawText(Canvas()->Handle(), Caption(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
}

}  // namespace flat
