/*
 * Implements panels, bevels, radio groups and images, which draw themselves or arrange child
 * buttons from a few stored properties. A setter that meets a new value stores it and then
 * triggers what depends on it: a repaint, a realignment of the children or a new window. The radio
 * group and the image also listen to an owned object, the item list or the picture, and bring
 * themselves up to date from its change event. Their destructors detach that event first.
 */
#include "platform/controls/ExtCtrls.h"

#include <algorithm>

#include "base/Extent.h"
#include "platform/graphics/Bands.h"
#include "platform/graphics/GDI.h"

namespace platform {

// Draws nested one-pixel rings inward from r, then shrinks r by width so the caller can continue
// inside the frame. For a 10 by 10 rectangle at 0,0 and width 2, the rings lie on pixels 0..9 and
// 1..8, and r becomes 2,2,8,8. The shrinking follows width, even if FrameRings allows fewer rings.
void Frame3D(TCanvas* canvas, TRect& r, TColor topColor, TColor bottomColor, int width)
{
    canvas->Pen().SetWidth(1);
    const int rings = FrameRings(width, 0LL + r.Right - r.Left, 0LL + r.Bottom - r.Top);
    for (int i = 0; i < rings; ++i) {
        const int left = r.Left + i, top = r.Top + i, right = r.Right - 1 - i, bottom = r.Bottom - 1 - i;
        canvas->Pen().SetColor(topColor);
        canvas->Polyline(std::vector<TPoint>{{left, bottom}, {left, top}, {right, top}});
        canvas->Pen().SetColor(bottomColor);
        // Starting at the top right repaints that corner in bottomColor. The end lies one pixel
        // beyond left because a GDI polyline leaves out its last point, and the corner must still
        // be covered.
        canvas->Polyline(std::vector<TPoint>{{right, top}, {right, bottom}, {base::SumExtent(left, -1), bottom}});
    }
    if (width > 0) {
        r.Left = base::SumExtent(r.Left, width);
        r.Top = base::SumExtent(r.Top, width);
        r.Right = base::SumExtent(r.Right, -1LL * width);
        r.Bottom = base::SumExtent(r.Bottom, -1LL * width);
    }
}

namespace {
void BevelColors(TPanelBevel bevel, TColor& top, TColor& bottom)
{
    top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
}
}  // namespace

// ---------------------------------------------------------------- TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks |
                   csReplicatable;
    SetBounds(Left(), Top(), 185, 41);
    SetColor(clBtnFace);
}

void TCustomPanel::SetBevelInner(TPanelBevel b)
{
    if (b == bevelInner_) return;
    bevelInner_ = b;
    // The bevels take space from the children through AdjustClientRect, so a change must lay them
    // out again as well as repaint.
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel b)
{
    if (b == bevelOuter_) return;
    bevelOuter_ = b;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth w)
{
    w = std::max(1, w);
    if (w == bevelWidth_) return;
    bevelWidth_ = w;
    Realign();
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment a)
{
    if (a == alignment_) return;
    alignment_ = a;
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle s)
{
    // Any style other than bsSingle counts as bsNone, before the comparison, so such a value
    // doesn't recreate the window needlessly.
    s = s == bsSingle ? bsSingle : bsNone;
    if (s == borderStyle_) return;
    borderStyle_ = s;
    // The border is an extended window style that CreateParams sets, so it takes effect only with
    // a new window.
    RecreateWnd();
}

void TCustomPanel::CreateParams(TCreateParams& p)
{
    TCustomControl::CreateParams(p);
    if (borderStyle_ == bsSingle) p.ExStyle |= WS_EX_CLIENTEDGE;
}

// Keeps aligned children off the bevels. It must agree with the frames Paint draws: two bevels of
// width 2 take 4 pixels from every side.
void TCustomPanel::AdjustClientRect(TRect& rect)
{
    TCustomControl::AdjustClientRect(rect);
    int bevel = 0;
    if (bevelOuter_ != bvNone) bevel += bevelWidth_;
    if (bevelInner_ != bvNone) bevel += bevelWidth_;
    InflateRect(rect, -bevel, -bevel);
}

void TCustomPanel::WMSize(TWMSize& m)
{
    // Without this the panel asks for no full repaint of its own, although the bevels and the
    // caption's place depend on the size.
    if (FullRepaint) Invalidate();
    TCustomControl::WMSize(m);
}

void TCustomPanel::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    TColor top, bottom;
    if (bevelOuter_ != bvNone) {
        BevelColors(bevelOuter_, top, bottom);
        // Frame3D shrinks r, so the inner bevel, the fill and the caption each use what the
        // previous step left.
        Frame3D(c, r, top, bottom, bevelWidth_);
    }
    if (bevelInner_ != bvNone) {
        BevelColors(bevelInner_, top, bottom);
        Frame3D(c, r, top, bottom, bevelWidth_);
    }
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(Color());
    c->FillRect(r);
    if (!(ControlStyle & csSetCaption) || Caption().empty()) return;
    c->Brush().SetStyle(bsClear);
    c->Font().Assign(*Font());
    const int h = c->TextHeight("W");
    // Centres one line of text in the remaining area: with r from 2 to 39 and a text height of 13,
    // the top is (2 + 39 - 13) / 2 = 14 and the bottom 27.
    r.Top = (r.Top + r.Bottom - h) / 2;
    r.Bottom = r.Top + h;
    // Indexed by the TAlignment value, so the entries must stay in the order of that enumeration.
    static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    DrawText(c->Handle(), Caption(), -1, &r, DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE | kAlign[alignment_]);
}

// ---------------------------------------------------------------- TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    ControlStyle |= csReplicatable;
    SetBounds(Left(), Top(), 50, 50);
}

void TBevel::SetShape(TBevelShape s)
{
    if (s == shape_) return;
    shape_ = s;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle s)
{
    if (s == style_) return;
    style_ = s;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas* c = Canvas();
    TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    const int w = Width(), h = Height();
    c->Pen().SetWidth(1);
    // A box: the first colour along the top and left, the second along the bottom and right.
    auto box = [&](const TRect& r, TColor a, TColor b) {
        c->Pen().SetColor(a);
        c->Polyline(std::vector<TPoint>{{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
        c->Pen().SetColor(b);
        c->Polyline(std::vector<TPoint>{{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}});
    };
    auto line = [&](TColor col, int x1, int y1, int x2, int y2) {
        c->Pen().SetColor(col);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    switch (shape_) {
    case bsBox: box(Rect(0, 0, w - 1, h - 1), first, second); break;
    case bsFrame:
        // The second colour goes down first, shifted one pixel right and down, and the first
        // colour is drawn over it. At width 50 the boxes span 1..49 and 0..48, which together look
        // like an etched or raised line.
        box(Rect(1, 1, w - 1, h - 1), second, second);
        box(Rect(0, 0, w - 2, h - 2), first, first);
        break;
    case bsTopLine: line(first, 0, 0, w, 0); line(second, 0, 1, w, 1); break;
    case bsBottomLine: line(first, 0, h - 2, w, h - 2); line(second, 0, h - 1, w, h - 1); break;
    case bsLeftLine: line(first, 0, 0, 0, h); line(second, 1, 0, 1, h); break;
    case bsRightLine: line(first, w - 2, 0, w - 2, h); line(second, w - 1, 0, w - 1, h); break;
    case bsSpacer: break;
    }
}

// ---------------------------------------------------------------- TCustomRadioGroup

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner)
{
    // The buttons must match the items before the index is corrected, since SetItemIndex clamps
    // against the buttons. Cutting five items to three with index 4 leaves three buttons and then
    // selects 2; an emptied list gives -1.
    items_.OnChange = [this](base::TStringList&) {
        UpdateButtons();
        if (itemIndex_ >= items_.Count()) SetItemIndex(items_.Count() - 1);
    };
}

// Detaches the handler so that the list can't call UpdateButtons while the group is being
// destroyed.
TCustomRadioGroup::~TCustomRadioGroup() { items_.OnChange = nullptr; }

void TCustomRadioGroup::UpdateButtons()
{
    // Setting Checked below can raise a button's OnClick; the flag makes ButtonClick ignore it, so
    // rebuilding isn't reported as a user's choice.
    updating_ = true;
    while (int(buttons_.size()) > items_.Count()) {
        TRadioButton* b = buttons_.back();
        // The pointer leaves the vector before the button is freed, so buttons_ holds no dangling
        // entry meanwhile.
        buttons_.pop_back();
        b->Free();
    }
    while (int(buttons_.size()) < items_.Count()) {
        auto* b = new TRadioButton(this);
        b->SetSubComponent(true);
        b->SetParent(this);
        b->OnClick = [this](TObject* s) { ButtonClick(s); };
        buttons_.push_back(b);
    }
    for (int i = 0; i < items_.Count(); ++i) {
        TRadioButton* b = buttons_[std::size_t(i)];
        b->SetCaption(items_[i]);
        b->SetEnabled(Enabled());
        // Existing buttons are reused and the mark follows the index, not the text: inserting an
        // item above the selected one moves the selection to a different item.
        b->SetChecked(i == itemIndex_);
    }
    updating_ = false;
    ArrangeButtons();
}

// Fills column by column, rounding the rows up: 7 buttons in 3 columns give 3 rows, and button 4
// lands in column 1, row 1. With a client height of 104 and a caption height of 13, 86 pixels are
// free, so each row gets 28 and half of the remaining 2 moves the top to 15.
void TCustomRadioGroup::ArrangeButtons()
{
    if (buttons_.empty()) return;
    const int count = int(buttons_.size());
    const int perColumn = (count + columns_ - 1) / columns_;
    const int width = (ClientWidth() - 10) / columns_;
    const int fontHeight = CaptionHeight();
    const int free = ClientHeight() - fontHeight - 5;
    const int height = free / std::max(1, perColumn);
    const int top = fontHeight + 1 + (free % std::max(1, perColumn)) / 2;
    for (int i = 0; i < count; ++i)
        buttons_[std::size_t(i)]->SetBounds((i / perColumn) * width + 8, (i % perColumn) * height + top, width,
                                            height);
}

void TCustomRadioGroup::SetItemIndex(int i)
{
    i = std::clamp(i, -1, int(buttons_.size()) - 1);
    if (i == itemIndex_) return;
    // The old one may be gone with the items it stood for.
    if (itemIndex_ >= 0 && itemIndex_ < int(buttons_.size())) buttons_[std::size_t(itemIndex_)]->SetChecked(false);
    // Stored before the new button is checked, so a click handler already reads the new index.
    itemIndex_ = i;
    if (i >= 0) buttons_[std::size_t(i)]->SetChecked(true);  // raises the group's click
}

void TCustomRadioGroup::SetColumns(int n)
{
    n = std::clamp(n, 1, 16);
    if (n == columns_) return;
    columns_ = n;
    ArrangeButtons();
    Invalidate();
}

void TCustomRadioGroup::ButtonClick(TObject* sender)
{
    // Reached from user clicks and from SetItemIndex alike; the button's position in the vector
    // becomes the item index.
    if (updating_) return;
    const auto it = std::find(buttons_.begin(), buttons_.end(), sender);
    if (it == buttons_.end()) return;
    itemIndex_ = int(it - buttons_.begin());
    Click();
}

void TCustomRadioGroup::WMSize(TWMSize& m)
{
    ArrangeButtons();
    TCustomGroupBox::WMSize(m);
}

void TCustomRadioGroup::CMFontChanged(TMessage& m)
{
    TCustomGroupBox::CMFontChanged(m);
    ArrangeButtons();
}

void TCustomRadioGroup::CMEnabledChanged(TMessage& m)
{
    TCustomGroupBox::CMEnabledChanged(m);
    for (TRadioButton* b : buttons_) b->SetEnabled(Enabled());
}

// ---------------------------------------------------------------- TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>())
{
    ControlStyle |= csReplicatable;
    SetBounds(Left(), Top(), 105, 105);
    // Every reported change of the picture, including the Assign in SetPicture, arrives at
    // PictureChanged, so the setter needs no repaint of its own.
    picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() { picture_->OnChange = nullptr; }

void TImage::SetPicture(const TPicture& p) { picture_->Assign(p); }

void TImage::PictureChanged()
{
    // A picture without a size leaves the bounds alone, so clearing it doesn't collapse an
    // auto-sized image.
    if (autoSize_ && picture_->Width() > 0 && picture_->Height() > 0)
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    // The flag belongs to the image but acts through the graphic, so it is applied again whenever
    // the picture may hold a new one.
    if (TGraphic* g = picture_->Graphic()) g->SetTransparent(transparent_);
    Invalidate();
}

void TImage::SetStretch(bool v)
{
    if (v == stretch_) return;
    stretch_ = v;
    Invalidate();
}

void TImage::SetCenter(bool v)
{
    if (v == center_) return;
    center_ = v;
    Invalidate();
}

void TImage::SetTransparent(bool v)
{
    if (v == transparent_) return;
    transparent_ = v;
    PictureChanged();
}

void TImage::SetAutoSize(bool v)
{
    autoSize_ = v;
    if (v) PictureChanged();
}

// Stretching takes precedence over centring. A picture 32 wide in a control 105 wide starts at
// (105 - 32) / 2 = 36; one 205 wide starts at -50, so its middle is shown.
TRect TImage::DestRect() const
{
    const int w = picture_->Width(), h = picture_->Height();
    if (stretch_) return Rect(0, 0, Width(), Height());
    if (center_) return Bounds((Width() - w) / 2, (Height() - h) / 2, w, h);
    return Rect(0, 0, w, h);
}

void TImage::Paint()
{
    if (TGraphic* g = picture_->Graphic(); g && !g->Empty()) Canvas()->StretchDraw(DestRect(), g);
}

}  // namespace platform
