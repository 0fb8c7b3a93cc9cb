/*
 * Implements a drop-down list of colours in which each item holds its colour in its object slot.
 * Creating the window fills the list, and from then on Click and SetValue look a colour up among
 * the items, select it, store it in value_ and raise Change. A value read from a stream before the
 * list exists waits in value_ until FillColors can select it. The control also paints its own row,
 * frame and button, with colours that can be derived from the parent's.
 */
#include "widgets/flat/FlatColorComboBox.h"

#include "base/Extent.h"
#include <algorithm>
#include <cstdint>

#include "base/StrUtils.h"
#include "platform/forms/Dialogs.h"
#include "platform/graphics/GDI.h"

namespace flat {

using namespace platform;

namespace {

// Packs the colour number itself into the pointer; no object is allocated, so there is nothing to
// free. ItemColor reverses this, and the pointer must not be dereferenced.
void* AsObject(TColor c) { return reinterpret_cast<void*>(std::intptr_t(c)); }

// The order here is the order in the list, so Black is item 0, the one FillColors falls back on.
const struct {
    const char* name;
    TColor colour;
} kStandard[] = {{"Black", clBlack},   {"Maroon", clMaroon}, {"Green", clGreen},   {"Olive", clOlive},
                 {"Navy", clNavy},     {"Purple", clPurple}, {"Teal", clTeal},     {"Gray", clGray},
                 {"Silver", clSilver}, {"Red", clRed},       {"Lime", clLime},     {"Yellow", clYellow},
                 {"Blue", clBlue},     {"Fuchsia", clFuchsia}, {"Aqua", clAqua}, {"White", clWhite}};

}  // namespace

TFlatColorComboBox::TFlatColorComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner), dialog_(new TColorDialog(this))
{
    ControlStyle |= csOpaque;
    SetStyle(csOwnerDrawFixed);
    SetColor(clWindow);
    RecreateWnd();
}

TFlatColorComboBox::~TFlatColorComboBox() = default;

void TFlatColorComboBox::CreateWnd()
{
    TCustomComboBox::CreateWnd();
    // The items are rebuilt with each new window, so whatever the list held before is replaced by
    // the standard colours.
    FillColors();
}

void TFlatColorComboBox::CreateParams(TCreateParams& params)
{
    TCustomComboBox::CreateParams(params);
    params.Style &= ~DWORD(WS_BORDER);
    params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
}

void TFlatColorComboBox::FillColors()
{
    filling_ = true;
    Items().Clear();
    for (const auto& s : kStandard) Items().AddObject(s.name, AsObject(s.colour));
    // Custom starts with colour 0, the same as Black. Lookups run from the front, so a search for
    // 0 finds Black.
    Items().AddObject("Custom", AsObject(0));
    filling_ = false;
    // A value read from a stream is the one shown once the list is filled.
    if (readValue_) {
        // The pending value is used once. If no item has that colour, the code below selects item
        // 0 and overwrites value_.
        readValue_ = false;
        for (int i = 0; i < Items().Count(); ++i)
            if (ItemColor(i) == value_) {
                SetItemIndex(i);
                return;
            }
    }
    SetItemIndex(0);
    value_ = ItemColor(0);
    Change();
}

void TFlatColorComboBox::ReadValue(TColor value)
{
    // Deferring is needed only while loading with an empty list, when SetValue would find no item
    // and lose the value.
    if (!(ComponentState() & csLoading) || Items().Count() > 0) return SetValue(value);
    value_ = value;
    readValue_ = true;
}

TColor TFlatColorComboBox::ItemColor(int index) const
{
    auto& items = const_cast<TFlatColorComboBox*>(this)->Items();
    // An index outside the list gives clNone, so callers may pass ItemIndex() without testing for
    // -1.
    if (index < 0 || index >= items.Count()) return clNone;
    return TColor(reinterpret_cast<std::intptr_t>(items.GetObject(index)));
}

void TFlatColorComboBox::SetValue(TColor value)
{
    // An equal value is skipped only if an item is selected; with no selection the lookup still
    // runs, so that the item gets selected.
    if (ItemIndex() >= 0 && value == value_) return;
    for (int i = 0; i < Items().Count(); ++i)
        if (ItemColor(i) == value) {
            if (i != ItemIndex()) SetItemIndex(i);
            // Stored before Change, so a handler that reads Value gets the new colour.
            value_ = value;
            Change();
            return;
        }
}

bool TFlatColorComboBox::AddColor(const std::string& name, TColor colour)
{
    for (int i = 0; i < Items().Count(); ++i)
        if (base::SameText(Items().Get(i), name)) return false;
    // Count - 1 is the place of the last item. With the 16 standard colours and Custom, the new
    // one goes in at 16 and Custom moves to 17. The max covers an empty list, where Count - 1 is
    // -1.
    Items().InsertObject(std::max(0, Items().Count() - 1), name, AsObject(colour));
    return true;
}

bool TFlatColorComboBox::DeleteColorByName(const std::string& name)
{
    for (int i = 0; i < Items().Count(); ++i)
        if (base::SameText(Items().Get(i), name)) {
            // Returning right after the delete matters, since the items behind it have moved down
            // by one.
            Items().Delete(i);
            return true;
        }
    return false;
}

bool TFlatColorComboBox::DeleteColorByColor(TColor colour)
{
    for (int i = 0; i < Items().Count(); ++i)
        if (ItemColor(i) == colour) {
            Items().Delete(i);
            return true;
        }
    return false;
}

void TFlatColorComboBox::Click()
{
    const int i = ItemIndex();
    if (i >= 0 && Items().Get(i) == "Custom") {
        dialog_->Color = ItemColor(i);
        // Cancelling leaves the item's colour and value_ as they were, and the inherited Click is
        // not reached.
        if (!dialog_->Execute()) return;
        Items().PutObject(i, AsObject(dialog_->Color));
    }
    // SetValue takes the first item of that colour. Picking red in the dialog, when red is not yet
    // the value, therefore selects Red at index 9, not Custom.
    if (i >= 0) SetValue(ItemColor(i));
    TCustomComboBox::Click();
}

void TFlatColorComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TCanvas* c = Canvas();
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor((State & odSelected) ? colorHighlight_ : Color());
    c->FillRect(Rect);
    // Tested after the fill, so a row without a valid item is still painted blank.
    if (Index < 0 || Index >= Items().Count()) return;
    // The parameter Rect hides the function of that name, hence the platform:: prefix. Without
    // names the colour box stretches to 5 pixels short of the row's right edge.
    const TRect box = platform::Rect(Rect.Left + 2, Rect.Top + 2, showNames_ ? base::SumExtent(Rect.Left, 2, boxWidth_) : Rect.Right - 5,
                                     Rect.Bottom - 2);
    // Kept so that the row's background colour can be put back after the box has used the brush.
    const TColor brush = c->Brush().Color();
    c->Brush().SetColor(clBlack);
    c->FrameRect(box);
    c->Brush().SetColor(ItemColor(Index));
    c->FillRect(platform::Rect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1));
    c->Brush().SetColor(brush);
    if (showNames_) {
        // Text starts 4 pixels after the box: a box ending at 14 gives 18.
        TRect text = platform::Rect(box.Right - 1 + 5, Rect.Top, Rect.Right, Rect.Bottom);
        c->Brush().SetStyle(bsClear);
        DrawText(c->Handle(), Items().Get(Index), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        c->Brush().SetStyle(bsSolid);
    }
}

TRect TFlatColorComboBox::GetButtonRect() const
{
    TRect r = Rect(0, 0, Width(), Height());
    // With a width and client width of 145 and a button of 11, the left edge is 134, and 133 after
    // the shift by one.
    r.Left = ClientWidth() - buttonWidth_;
    OffsetRect(r, -1, 0);
    return r;
}

void TFlatColorComboBox::PaintButton(TCanvas* c)
{
    TRect r = GetButtonRect();
    InflateRect(r, 1, 1);
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(colorArrowBackground_);
    c->FillRect(r);
    c->Brush().SetColor(colorBorder_);
    c->FrameRect(r);
    const int x = r.Left + r.Width() / 2 - 6, y = r.Top + r.Height() / 2 - 1;
    DrawFlatArrow(c, x, y, DroppedDown(), Enabled(), colorArrow_);
}

void TFlatColorComboBox::PaintBorder(TCanvas* c)
{
    TRect r = Rect(0, 0, Width(), Height());
    // The frame ends where the button's begins. At width 145 it covers columns 0 to 132, and the
    // button, widened by one in PaintButton, starts at 132, so they share that line.
    r.Right -= buttonWidth_ + 1;
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(colorBorder_);
    c->FrameRect(r);
    c->Brush().SetColor(Color());
    // Two rings in the background colour inside the one-pixel frame fill pixels 1 and 2, which is
    // why the row in Paint starts at 3.
    for (int i = 0; i < 2; ++i) {
        InflateRect(r, -1, -1);
        c->FrameRect(r);
    }
}

void TFlatColorComboBox::RedrawBorders(TCanvas* c)
{
    PaintBorder(c);
    if (Style() != csSimple) PaintButton(c);
}

bool TFlatColorComboBox::GetSolidBorder() const { return DroppedDown() || ComboFocused(); }

void TFlatColorComboBox::SetSolidBorder()
{
    // Compared with the stored state so that a call without a change causes no redraw.
    const bool solid = GetSolidBorder();
    if (solid == solidBorder_) return;
    solidBorder_ = solid;
    Invalidate();  // the borders are drawn again
}

void TFlatColorComboBox::WMSetFocus(TWMSetFocus& m)
{
    // The inherited handler runs first, so the focus is looked up after the base class has dealt
    // with the message.
    TCustomComboBox::WMSetFocus(m);
    SetSolidBorder();
    Invalidate();
}

void TFlatColorComboBox::WMKillFocus(TWMKillFocus& m)
{
    TCustomComboBox::WMKillFocus(m);
    SetSolidBorder();
    Invalidate();
}

void TFlatColorComboBox::Paint()
{
    TCanvas* c = Canvas();
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(Color());
    c->FillRect(ClientRect());
    // The chosen row, lit while the control has the focus and the list is closed.
    const TRect r = Rect(3, 3, ClientWidth() - buttonWidth_ - 4, ClientHeight() - 3);
    const bool lit = ComboFocused() && !DroppedDown();
    c->Font().Assign(*Font());
    // Assign above resets the canvas font on each paint, so the highlight text colour does not
    // carry over to an unlit one.
    if (lit) c->Font().SetColor(clHighlightText);
    if (ItemIndex() >= 0) DrawItem(ItemIndex(), r, odComboBoxEdit | (lit ? odSelected | odFocused : 0u));
    RedrawBorders(c);
}

void TFlatColorComboBox::SetColors(int index, TColor value)
{
    TColor* fields[] = {&colorArrow_, &colorArrowBackground_, &colorBorder_, &colorHighlight_};
    if (index < 0 || index > 3) return;
    *fields[index] = value;
    Invalidate();
}

void TFlatColorComboBox::SetExColors(int index, TExColors amount)
{
    TExColors* fields[] = {&exColorBorder_, &exColorArrowBackground_, &exColorHighlight_};
    // The indexes differ from those of SetColors: 0 is the border here but the arrow there.
    if (index < 0 || index > 2) return;
    *fields[index] = std::clamp(amount, 0, 100);
    // A read keeps the colours it reads.
    if (ComponentState() & csLoading) return;
    CalcExColors();
    Invalidate();
}

void TFlatColorComboBox::SetUseExColors(bool value)
{
    if (value == useExColors_) return;
    useExColors_ = value;
    if (ComponentState() & csLoading) return;
    CalcExColors();
    Invalidate();
}

void TFlatColorComboBox::CalcExColors()
{
    if (!useExColors_) return;
    // Without a parent the control's own colour is the base.
    const TColor base = Parent() ? Parent()->Color() : Color();
    colorBorder_ = CalcAdvancedColor(base, colorBorder_, exColorBorder_, darken);
    colorArrowBackground_ = CalcAdvancedColor(base, colorArrowBackground_, exColorArrowBackground_, darken);
    colorHighlight_ = CalcAdvancedColor(base, colorHighlight_, exColorHighlight_, darken);
}

void TFlatColorComboBox::SetShowNames(bool value)
{
    if (value == showNames_) return;
    showNames_ = value;
    Invalidate();
}

void TFlatColorComboBox::SetBoxWidth(int value)
{
    boxWidth_ = value;
    Invalidate();
}

void TFlatColorComboBox::Dispatch(TMessage& m)
{
    if (m.Msg == CM_SYSCOLORCHANGE) {
        CalcExColors();
        Invalidate();
    }
    TCustomComboBox::Dispatch(m);
}

void TFlatColorComboBox::CMParentColorChanged(TMessage& m)
{
    TCustomComboBox::CMParentColorChanged(m);
    CalcExColors();
    Invalidate();
}

void TFlatColorComboBox::CMFontChanged(TMessage& m)
{
    TCustomComboBox::CMFontChanged(m);
    // The row height is fixed at 13 whatever the font, and is set before the window is recreated.
    SetItemHeight(13);
    if (HandleAllocated()) {
        RecreateWnd();
        FillColors();
    }
}

}  // namespace flat
