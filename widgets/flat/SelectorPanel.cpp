/*
 * Lays out, paints and tracks the mouse over a list of items on a panel inside a borderless
 * drop-down window. SetItemsPosition computes an ItemRect per item, and painting and hit testing
 * read those rectangles, so it has to run after the items, images or font change and before the
 * window takes its size from the panel. Mouse moves update hotIndex_ and downIndex_, from which
 * DrawItem picks the look. A release turns the pressed item into the chosen one, reports it
 * through OnSelect and then asks for the panel to be hidden. The window hides at once on Escape,
 * and through a timer when it is deactivated.
 */
#include "widgets/flat/SelectorPanel.h"

#include "base/Extent.h"
#include "platform/graphics/Bands.h"
#include <algorithm>
#include <cmath>

#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Thread.h"

namespace flat {

using namespace platform;

void TExSelectorItem::Assign(const TPersistent& source)
{
    // A source of another type is ignored without an error. ItemRect is not copied, because layout
    // computes it from the item's place in its own list.
    const auto* s = dynamic_cast<const TExSelectorItem*>(&source);
    if (!s) return;
    BackGroundColor = s->BackGroundColor;
    Caption = s->Caption;
    CaptionAlignment = s->CaptionAlignment;
    ImageIndex = s->ImageIndex;
    Hint = s->Hint;
    Value = s->Value;
    ItemType = s->ItemType;
    Tag = s->Tag;
}

TExSelectorItem* TExSelectorItems::Add() { return Insert(Count()); }

// An index equal to Count() appends, which is how Add uses it. The list owns the new item, so the
// returned pointer must not be deleted and is invalid once the item is removed.
TExSelectorItem* TExSelectorItems::Insert(int index)
{
    base::CheckInsertIndex(index, Count());
    return items_.insert(items_.begin() + index, std::make_unique<TExSelectorItem>())->get();
}

// Destroys the item and moves later ones down by one, so an index held elsewhere may then name a
// different item.
void TExSelectorItems::Delete(int index)
{
    items_.erase(items_.begin() + base::CheckIndex(index, Count()));
}

namespace {
// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return int(std::nearbyint(v)); }
}  // namespace

// Band i has the colour from + i * (to - from) / steps, so the last band stops one step short of
// the end colour.
void DrawGradient(TCanvas* canvas, TColor from, TColor to, bool horizontal, TRect R, int steps)
{
    if (steps == 0) steps = 1;
    // System colours must become plain RGB before their channels can be read.
    const COLORREF a = ColorToRGB(from), b = ColorToRGB(to);
    const double dr = double(GetRValue(b) - GetRValue(a)) / steps, dg = double(GetGValue(b) - GetGValue(a)) / steps,
                 db = double(GetBValue(b) - GetBValue(a)) / steps;
    const double f = double(horizontal ? R.Right - R.Left : R.Bottom - R.Top) / steps;
    canvas->Brush().SetStyle(bsSolid);
    ForEachShownBand(steps, [&](int i) { return std::nearbyint(i * f); }, [&](int i) {
        const TColor c = TColor(RGB(RoundEven(GetRValue(a) + i * dr), RoundEven(GetGValue(a) + i * dg),
                                    RoundEven(GetBValue(a) + i * db)));
        // Rectangle outlines with the pen, so the pen takes the band's colour too; otherwise lines
        // would show between bands.
        canvas->Pen().SetColor(c);
        canvas->Brush().SetColor(c);
        // The extra pixel added to g below closes rounding gaps. For 100 pixels in 40 steps f is
        // 2.5 and g is 2: band 1 covers 2 up to 5 and band 2 starts at 5, where without it pixel 4
        // would stay bare.
        const int o = int(Word(RoundEven(i * f))), g = RoundEven(f);
        if (horizontal)
            canvas->Rectangle(R.Left + o, R.Top, R.Left + o + g + 1, R.Bottom);
        else
            canvas->Rectangle(R.Left, R.Top + o, R.Right, R.Top + o + g + 1);
    });
}

// An end colour of clNone means a plain fill. The brush is left clear either way, so a caller that
// fills or frames next must set it solid again, as DrawItem's frame does.
void FillGradient(TCanvas* canvas, TColor color, TColor colorTo, bool horizontal, TRect R, int steps)
{
    if (colorTo == clNone) {
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(color);
        canvas->FillRect(R);
    } else {
        DrawGradient(canvas, color, colorTo, horizontal, R, steps);
    }
    canvas->Brush().SetStyle(bsClear);
}

// ---------------------------------------------------------------- drop-down window

TSelectorDropDownWindow::TSelectorDropDownWindow(TComponent* AOwner) : TCustomForm(AOwner) { Init(); }

TSelectorDropDownWindow::TSelectorDropDownWindow(TComponent* AOwner, int) : TCustomForm(AOwner)
{
    // Stays null when the owner is not a control; Dispatch and the panel's Paint allow for that.
    selector_ = dynamic_cast<TControl*>(AOwner);
    Init();
}

TSelectorDropDownWindow::~TSelectorDropDownWindow() = default;

void TSelectorDropDownWindow::Init()
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetBounds(0, 0, 100, 100);
    hideTimer_ = new TTimer(this);
    hideTimer_->SetEnabled(false);
    hideTimer_->SetInterval(1);
    // One shot: the timer stops itself before hiding. It lets the deactivation message finish
    // first instead of hiding the window in the middle of it.
    hideTimer_->SetOnTimer([this](TObject*) {
        hideTimer_->SetEnabled(false);
        Hide();
    });
}

// Keeps the position and takes the size from the panel, so the panel must be laid out first.
void TSelectorDropDownWindow::SetWindowSize()
{
    if (!SelectorPanel) return;
    SetBounds(Left(), Top(), SelectorPanel->Width(), SelectorPanel->GetVisibleHeight());
}

void TSelectorDropDownWindow::WMNCHitTest(TMessage& m)
{
    const TPoint p = ScreenToClient(Point(m.LParamLo(), m.LParamHi()));
    // The bottom right corner acts as a size grip although the window has no border. In a 100 by
    // 100 window that is x and y from 91 to 99.
    m.Result = p.X > Width() - 10 && p.Y > Height() - 10 ? HTBOTTOMRIGHT : HTCLIENT;
}

void TSelectorDropDownWindow::Dispatch(TMessage& m)
{
    if (m.Msg == CM_ACTIVATE) {
        if (SelectorPanel && SelectorPanel->CanFocus()) SelectorPanel->SetFocus();
        // The window that holds the selector keeps its active caption.
        if (selector_) {
            // Climbs to the outermost parent, since that window has the caption. A selector
            // without a parent leaves top null and nothing is sent.
            TWinControl* top = selector_->Parent();
            while (top && top->Parent()) top = top->Parent();
            if (top) top->Perform(WM_NCACTIVATE, 1, 0);
        }
    }
    // Only starts the timer; the base class still handles the message below.
    if (m.Msg == CM_DEACTIVATE && Visible()) hideTimer_->SetEnabled(true);
    TCustomForm::Dispatch(m);
}

void TSelectorDropDownWindow::CMDialogKey(TCMDialogKey& m)
{
    // A nonzero result marks the key as handled, so Escape does not go on to the base class.
    if (m.CharCode() == VK_ESCAPE && Visible()) {
        Hide();
        m.Result = 1;
        return;
    }
    TCustomForm::CMDialogKey(m);
}

// ---------------------------------------------------------------- panel base

TExCustomSelectorPanel::TExCustomSelectorPanel(TComponent* AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelWidth(1);
    SetColor(0xF7F8F9);
    Window = dynamic_cast<TSelectorDropDownWindow*>(AOwner);
}

// The panel does not hide itself: the handler decides, and without one this does nothing.
void TExCustomSelectorPanel::ShouldHide()
{
    if (OnShouldHide) OnShouldHide(this);
}

void TExCustomSelectorPanel::Paint()
{
    TCustomPanel::Paint();
    TCanvas* c = Canvas();
    const int w = Width(), h = Height();
    if (ColorTo != clNone) DrawGradient(c, Color(), ColorTo, GradientDirection == gdHorizontal, ClientRect(), 40);
    c->Pen().SetColor(WindowBorderColor);
    c->Pen().SetWidth(1);
    c->MoveTo(0, 0);
    c->LineTo(0, h);
    c->MoveTo(w - 1, h);
    c->LineTo(w - 1, 0);
    // With no selector the width is 0, so the open-topped border below starts at -1 and the line
    // spans the whole panel.
    const int selectorWidth = Window && Window->Selector() ? Window->Selector()->Width() : 0;
    // Below a button the top line leaves a gap under the selector, so the two look joined. With a
    // selector 40 wide and a panel 120 wide, it runs from x 39 to 119. A combo, or a panel shown
    // above, gets a closed top.
    if (InCombo() || ShownAbove()) {
        c->MoveTo(0, 0);
        c->LineTo(w - 1, 0);
    } else {
        c->MoveTo(selectorWidth - 1, 0);
        c->LineTo(w, 0);
    }
    // Shown above a button, the gap is in the bottom line instead.
    if (ShownAbove() && !InCombo())
        c->MoveTo(selectorWidth, h - 1);
    else
        c->MoveTo(0, h - 1);
    c->LineTo(w - 1, h - 1);
}

// ---------------------------------------------------------------- general panel

TExSelectorPanel::TExSelectorPanel(TComponent* AOwner) : TExCustomSelectorPanel(AOwner), items_(this)
{
    SetShowHint(true);
}

TExSelectorPanel::~TExSelectorPanel() = default;

// A negative index clears the choice. One past the end, or of a disabled item, leaves the old
// choice in place. Nothing is repainted here.
void TExSelectorPanel::SetItemIndex(int i)
{
    if (i < 0) {
        itemIndex_ = -1;
        return;
    }
    if (i < items_.Count() && items_.Items(i)->Enable && i != itemIndex_) itemIndex_ = i;
}

int TExSelectorPanel::TotalAutoSizeButtons() const
{
    int n = 0;
    for (int i = 0; i < items_.Count(); ++i)
        if (items_.Items(i)->ItemType == itAutoSizeButton) ++n;
    return n;
}

// Text is measured off screen: the panel's own canvas would make its window before it shows.
TCanvas* TExSelectorPanel::MeasureCanvas(TBitmap& scratch)
{
    // Must be the font DrawItem paints with, or the measured sizes would not fit the captions. The
    // returned canvas belongs to scratch and lives no longer than it.
    scratch.Canvas()->Font().Assign(*Font());
    return scratch.Canvas();
}

// Finds one size shared by the auto-size buttons, so that they form a grid. A caption 30 wide with
// a 16 wide image and a margin of 4 needs 30 + 16 + 8 = 54.
void TExSelectorPanel::AutoSizeBtnSize(int& W, int& H)
{
    W = MinButtonWidth;
    H = MinButtonHeight;
    TBitmap scratch(1, 1);
    TCanvas* c = MeasureCanvas(scratch);
    const int textHeight = c->TextHeight("gh");
    for (int i = 0; i < items_.Count(); ++i) {
        const TExSelectorItem* item = items_.Items(i);
        if (item->ItemType != itAutoSizeButton) continue;
        const int t = c->TextWidth(item->Caption);
        if (Images && item->ImageIndex >= 0) {
            W = std::max(W, t + Images->Width() + 2 * ButtonMargin);
            H = std::max(H, std::max(textHeight, Images->Height()) + ButtonMargin);
        } else {
            W = std::max(W, t + 2 * ButtonMargin);
            H = std::max(H, textHeight + ButtonMargin);
        }
        // Kept for DrawContent, which lines up the images behind left-aligned captions.
        widestCaption_ = std::max(widestCaption_, t);
    }
}

// Takes the widest of the minimum button, the full-width items and one row of auto-size buttons.
// With 3 such buttons of width 24, 5 per row and a left margin of 2, the row needs 3 * 24 + 4 =
// 76. The LL factors keep the products from overflowing int.
int TExSelectorPanel::GetMaxWidth()
{
    int width = base::SumExtent(2LL * leftMargin_, MinButtonWidth);
    TBitmap scratch(1, 1);
    TCanvas* c = MeasureCanvas(scratch);
    for (int i = 0; i < items_.Count(); ++i) {
        const TExSelectorItem* item = items_.Items(i);
        if (item->ItemType != itFullWidthButton) continue;
        const int image = Images && item->ImageIndex >= 0 ? Images->Width() : 0;
        width = std::max(width, base::SumExtent(c->TextWidth(item->Caption), image, 2LL * ButtonMargin, 2LL * leftMargin_));
    }
    int W, H;
    AutoSizeBtnSize(W, H);
    return std::max(width, base::SumExtent(1LL * std::min(ButtonsPerRow, TotalAutoSizeButtons()) * W, 2LL * leftMargin_));
}

void TExSelectorPanel::SetItemsPosition()
{
    // Comes first because the full-width rectangles below are cut from Width().
    SetWidth(GetMaxWidth());
    int W, H;
    AutoSizeBtnSize(W, H);
    int y = topMargin_, x = leftMargin_, column = 0;
    bool afterRow = false;
    for (int i = 0; i < items_.Count(); ++i) {
        TExSelectorItem* item = items_.Items(i);
        if (item->ItemType == itAutoSizeButton) {
            // Wraps before placing. With 2 per row, W 24, H 22 and margins of 2, three buttons
            // land at (2, 2), (26, 2) and (2, 24).
            if (++column > ButtonsPerRow) {
                y += H;
                x = leftMargin_;
                column = 1;
            }
            item->ItemRect = Rect(x, y, x + W, y + H);
            x += W;
            afterRow = true;
        } else {
            // y is still the top of the last button row here, so its height and a 2 pixel gap are
            // added. Full-width items in succession touch each other.
            if (afterRow) y += H + 2;
            item->ItemRect = Rect(leftMargin_, y, Width() - leftMargin_, y + fullWidthHeight_);
            y += fullWidthHeight_;
            x = leftMargin_;
            column = 0;
            afterRow = false;
        }
    }
    SetPanelHeight();
}

void TExSelectorPanel::SetPanelHeight()
{
    // The last item is also the lowest, because y never decreases during layout. An empty list
    // keeps the former height.
    if (items_.Count() > 0) SetHeight(items_.Items(items_.Count() - 1)->ItemRect.Bottom + topMargin_);
}

// Right and bottom edges are outside a rectangle, so a point on a shared edge belongs to the later
// item. Margins and gaps give -1.
int TExSelectorPanel::ItemAtPos(int X, int Y) const
{
    for (int i = 0; i < items_.Count(); ++i)
        if (PtInRect(items_.Items(i)->ItemRect, Point(X, Y))) return i;
    return -1;
}

void TExSelectorPanel::Paint()
{
    TExCustomSelectorPanel::Paint();
    // Refresh must be false here: invalidating from inside a paint would keep asking for another
    // one.
    for (int i = 0; i < items_.Count(); ++i) DrawItem(i, false);
}

// Pressed wins over hot, and hot over the plain look. Callers that change hotIndex_ or downIndex_
// must do so before calling, since the look is read from them.
void TExSelectorPanel::DrawItem(int Index, bool Refresh)
{
    if (Index < 0 || Index >= items_.Count()) return;
    const TRect R = items_.Items(Index)->ItemRect;
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    auto frame = [&](TColor color) {
        if (color == clNone) return;
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(color);
        c->FrameRect(R);
    };
    if (Index == downIndex_) {
        FillGradient(c, ColorDown, ColorDownTo, true, R, 16);
        frame(BorderDownColor);
        c->Font().SetColor(clWhite);
        DrawContent(c, Index, R);
    } else if (Index == hotIndex_) {
        TRect g = R;
        // The last gradient band can run one pixel past the edge: 32 wide in 16 steps ends at 30 +
        // 2 + 1 = 33. With 31 it ends at 29 + 2 + 1 = 32.
        if (ColorHotTo != clNone) --g.Right;
        FillGradient(c, ColorHot, ColorHotTo, true, g, 16);
        frame(BorderHotColor);
        c->Font().SetColor(clBlack);
        DrawContent(c, Index, R);
    } else if (Refresh) {
        // An item going back to its plain look needs the panel background painted under it first,
        // so its area is left to the next Paint.
        InvalidateRect(R);
    } else {
        const TExSelectorItem* item = items_.Items(Index);
        if (!OnDrawItem && item->BackGroundColor != clNone) {
            c->Pen().SetColor(item->BackGroundColor);
            c->Brush().SetStyle(bsSolid);
            c->Brush().SetColor(item->BackGroundColor);
            c->Rectangle(R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3);
        }
        if (Index == itemIndex_) {
            // Covers the item's own background colour, so a chosen item shows the selection colour
            // instead.
            FillGradient(c, ColorSelected, ColorSelectedTo, true, R, 16);
            frame(BorderSelectedColor);
        }
        c->Font().SetColor(clBlack);
        DrawContent(c, Index, R);
    }
}

void TExSelectorPanel::DrawContent(TCanvas* c, int Index, const TRect& R)
{
    // A handler replaces caption and image only; DrawItem has already painted the pressed, hot or
    // selected fill.
    if (OnDrawItem) {
        OnDrawItem(this, Index, R);
        return;
    }
    const TExSelectorItem* item = items_.Items(Index);
    TRect T = R;
    OffsetRect(T, ButtonMargin, 0);
    c->Brush().SetStyle(bsClear);
    if (item->CaptionAlignment == taLeftJustify)
        DrawText(c->Handle(), item->Caption, -1, &T, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (Images && item->ImageIndex >= 0) {
        // After a left-aligned caption the image goes behind the widest measured one, so images
        // form a column. With T.Left at 6 and a widest caption of 50, it is drawn at 58.
        const int x = item->CaptionAlignment == taLeftJustify ? T.Left + widestCaption_ + 2 : T.Left;
        Images->Draw(c, x, T.Top + 2, item->ImageIndex, item->Enable);
        T.Left += Images->Width() + 2;
    }
    if (item->CaptionAlignment == taCenter)
        DrawText(c->Handle(), item->Caption, -1, &T, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    else if (item->CaptionAlignment == taRightJustify)
        DrawText(c->Handle(), item->Caption, -1, &T, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

void TExSelectorPanel::MouseMove(TShiftState Shift, int X, int Y)
{
    TExCustomSelectorPanel::MouseMove(Shift, X, Y);
    const int h = ItemAtPos(X, Y);
    if (h < 0) {
        if (hotIndex_ >= 0) {
            const int old = hotIndex_;
            hotIndex_ = -1;
            downIndex_ = -1;
            DrawItem(old, true);
        }
        return;
    }
    // Moving within one item causes no redraw and no repeated OnHotTool.
    if (h == hotIndex_) return;
    if (hotIndex_ >= 0) {
        const int old = hotIndex_;
        // The press follows the pointer, and the old item must be neither hot nor down when
        // DrawItem runs, or it would be painted highlighted again.
        if (downIndex_ >= 0) downIndex_ = h;
        hotIndex_ = -1;
        DrawItem(old, true);
    }
    hotIndex_ = h;
    // Also counts a left button pressed outside the panel and dragged in.
    if (mouseDown_ || (Shift & ssLeft)) downIndex_ = h;
    DrawItem(h, false);
    SetHint(items_.Items(h)->Hint);
    // Drops the hint of the item just left so that the new one can appear.
    if (Application) Application->CancelHint();
    if (OnHotTool) OnHotTool(this, h);
}

void TExSelectorPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Set even between items, so dragging onto an item afterwards shows it pressed.
    mouseDown_ = true;
    const int i = ItemAtPos(X, Y);
    if (i >= 0) {
        downIndex_ = i;
        DrawItem(i, false);
    }
    TExCustomSelectorPanel::MouseDown(Button, Shift, X, Y);
}

void TExSelectorPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    mouseDown_ = false;
    // Pressing item 2 and dragging to 4 selects 4, because MouseMove moved downIndex_. Dragging
    // off the items clears both indexes, so nothing is selected.
    if (downIndex_ >= 0 && hotIndex_ >= 0) {
        SetItemIndex(downIndex_);
        if (OnSelect) OnSelect(this);
    }
    // Copies are kept because the indexes must be cleared before the redraw, or the items would be
    // drawn as pressed or hot.
    const int down = downIndex_, hot = hotIndex_;
    downIndex_ = hotIndex_ = -1;
    if (down >= 0) DrawItem(down, true);
    if (hot >= 0 && hot != down) DrawItem(hot, true);
    TExCustomSelectorPanel::MouseUp(Button, Shift, X, Y);
    // Runs on a release between items too, and last, when the pointer state is already reset for
    // the next opening.
    ShouldHide();
}

// Leaves mouseDown_ set, so returning with the button held shows an item pressed again.
void TExSelectorPanel::CMMouseLeave(TMessage& m)
{
    TExCustomSelectorPanel::CMMouseLeave(m);
    ClearPointer();
}

void TExSelectorPanel::WMCancelMode(TWMCancelMode& m)
{
    TExCustomSelectorPanel::WMCancelMode(m);
    // No release may follow a cancelled capture, and a flag left set would make later hovering
    // look like pressing.
    mouseDown_ = false;
    ClearPointer();
}

void TExSelectorPanel::ClearPointer()
{
    const int old = hotIndex_;
    hotIndex_ = downIndex_ = -1;
    if (old >= 0) DrawItem(old, true);
}

}  // namespace flat
