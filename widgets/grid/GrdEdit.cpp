/*
 * Builds an edit with a button at its right end, and a variant that shows a unit between the text
 * and the button. A press goes from the speed button through its window's OnClick to the edit's
 * virtual BtnClick, which raises OnClickBtn or, in the unit edit, opens a menu of units. The
 * chosen item comes back as a WM_COMMAND that Dispatch turns into the new unit. Changes of size,
 * font or button width go through SizeEdgeButton first, and SetEditRect then keeps the text off
 * the button and the unit.
 */
#include "widgets/grid/GrdEdit.h"

#include <algorithm>
#include <cctype>

#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/controls/FrameControl.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "widgets/grid/GridDraw.h"

namespace grid {

using namespace platform;

// ---------------------------------------------------------------- the button

void TExSpeedButton::SetIsWinXP(bool Value)
{
    if (Value == isWinXP_) return;
    isWinXP_ = Value;
    Invalidate();
}

void TExSpeedButton::Paint()
{
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    HDC dc = c->Handle();
    TRect r = ClientRect();
    const bool down = State() == bsDown || State() == bsExclusive;
    const HWND owner = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
    // The classic drawing below runs when the visual style is off and also when DrawThemedPart
    // reports failure, so the button is never left without a background.
    if (!(isWinXP_ && DrawThemedPart(dc, owner, L"button", 1, down ? 3 : MouseInControl() ? 2 : 1, r))) {
        if (Flat()) {
            DrawEdge(dc, r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
            InflateRect(r, -1, -1);
        } else {
            DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (down ? UINT(DFCS_PUSHED) : 0u));
        }
    }
    const TBitmap* glyph = Glyph();
    if (glyph && !glyph->Empty()) {
        const TSize s = ButtonGlyph().ImageSize();
        const int w = ClientWidth(), h = ClientHeight();
        // Centres the glyph and moves it one pixel when pressed: 16 pixels in a width of 20 start
        // at 2, or at 3 when down. A glyph larger than the button starts at 0.
        const int x = (s.cx < w ? (w - s.cx) / 2 : 0) + (down ? 1 : 0);
        const int y = (s.cy < h ? (h - s.cy) / 2 : 0) + (down ? 1 : 0);
        ButtonGlyph().DrawGlyph(c, x, y, State());
    }
    if (!Caption().empty()) {
        const int at = down ? 3 : 2;
        c->Brush().SetStyle(bsClear);
        c->TextOut(at, at, Caption());
        c->Brush().SetStyle(bsSolid);
    }
}

// ---------------------------------------------------------------- the button's window

TButtonWindow::TButtonWindow(TComponent* AOwner) : TWinControl(AOwner)
{
    ControlStyle = (ControlStyle & ~(csAcceptsControls | csSetCaption)) | csFramed | csOpaque;
}

void TButtonWindow::SetFocusControl(TWinControl* Value)
{
    Refer(focusControl_, Value);
    focusControl_ = Value;
}

// Clears the pointer when the focus control is removed, so TakeFocusAfterPress cannot reach a
// freed control.
void TButtonWindow::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

// The focus control comes first; the button's own window is tried if that one is missing, cannot
// take the focus or already has it.
void TButtonWindow::TakeFocusAfterPress()
{
    if (focusControl_ && focusControl_->TabStop() && focusControl_->CanFocus() && !focusControl_->Focused())
        focusControl_->SetFocus();
    else if (TabStop() && CanFocus() && !Focused())
        SetFocus();
}

TGrdEditButton::TGrdEditButton(TComponent* AOwner) : TButtonWindow(AOwner)
{
    button_ = new TExSpeedButton(this);
    button_->SetSubComponent(true);
    button_->SetParent(this);
    button_->SetCaption("");
    button_->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) { ButtonMouseDown(b); };
    button_->SetGlyph(nullptr);
    // Comes last because SetBounds also sizes the inner button, which must exist by then.
    SetBounds(0, 0, 20, 25);
}

void TGrdEditButton::SetFlat(bool Value)
{
    flat_ = Value;
    button_->SetFlat(Value);
}

void TGrdEditButton::ButtonMouseDown(TMouseButton Button)
{
    if (Button != mbLeft) return;
    if (OnClick) OnClick(this);  // the edit reacts on the press, not on the release
    TakeFocusAfterPress();
}

void TGrdEditButton::SetBounds(int l, int t, int w, int h)
{
    // Widths below 15 are raised to 15, and the inner button then fills the resulting size.
    w = std::max(w, 15);
    TButtonWindow::SetBounds(l, t, w, h);
    if (button_) button_->SetBounds(0, 0, Width(), Height());
}

void TGrdEditButton::WMSize(TWMSize& m)
{
    TButtonWindow::WMSize(m);
    // A size that arrived by message may be too narrow. It goes back through SetBounds, which
    // widens the window to 15, so the next message takes the other branch.
    if (Width() < 15) SetBounds(Left(), Top(), Width(), Height());
    else if (button_) button_->SetBounds(0, 0, Width(), Height());
    m.Result = 0;
}

void TGrdEditButton::Loaded()
{
    TButtonWindow::Loaded();
    SetBounds(Left(), Top(), Width(), Height());
}

// ---------------------------------------------------------------- the edit with a button

namespace {

// Measures on a small bitmap, so no window is needed. Without a font the bitmap's default one is
// measured.
int FontTextHeight(const TFont* font)
{
    TBitmap measure(1, 1);
    if (font) measure.Canvas()->Font().Assign(*font);
    return measure.Canvas()->TextHeight("Wg");
}

}  // namespace

// Returns the smaller of the default font's height and the given font's, and hands back the latter
// in fontHeight.
int SmallerTextHeight(TFont* font, int& fontHeight)
{
    fontHeight = FontTextHeight(font);
    return std::min(FontTextHeight(nullptr), fontHeight);
}

// Returns false after raising a too low edit: the new height brings another WMSize, which places
// the button, so the caller must not go on with the old size.
bool SizeEdgeButton(TCustomEdit& edit, TWinControl* button, int buttonWidth, int minHeight)
{
    if (edit.Height() < minHeight) {
        edit.SetHeight(minHeight);
        return false;
    }
    if (!button) return true;
    // With Ctl3D, a border, a size of 100 by 24 and a button width of 18, the button stands at x
    // 77 and is 19 high. Without Ctl3D it stands at x 82, one pixel down, and is 21 high.
    if (edit.Ctl3D()) {
        const int e = edit.BorderStyle() == bsNone ? 4 : 0;
        button->SetBounds(edit.Width() + e - buttonWidth - 5, 0, buttonWidth, edit.Height() + e - 5);
    } else {
        button->SetBounds(edit.Width() - buttonWidth, 1, buttonWidth, edit.Height() - 3);
    }
    return true;
}

TGrdEditBtn::TGrdEditBtn(TComponent* AOwner) : TCustomEdit(AOwner)
{
    button_ = new TGrdEditButton(this);
    button_->SetSubComponent(true);
    button_->SetBounds(0, 0, 18, 18);
    button_->SetParent(this);
    button_->SetFocusControl(this);
    // BtnClick is virtual, so a press on the button reaches a subclass's version.
    button_->OnClick = [this](TObject*) { BtnClick(); };
    TCustomEdit::SetText("0");
    ControlStyle &= ~csSetCaption;
}

TGrdEditBtn::~TGrdEditBtn() = default;  // the component tree frees the button

void TGrdEditBtn::CreateParams(TCreateParams& params)
{
    TCustomEdit::CreateParams(params);
    // Keeps the edit from painting over its child, the button.
    params.Style |= WS_CLIPCHILDREN;
    if (rightAlign_) params.Style |= ES_RIGHT;
}

// The text rectangle belongs to the window, so a newly created one needs it set again.
void TGrdEditBtn::CreateWnd()
{
    TCustomEdit::CreateWnd();
    SetEditRect();
}

void TGrdEditBtn::SetRightAlign(bool Value)
{
    if (Value == rightAlign_) return;
    rightAlign_ = Value;
    // The alignment is a style given at creation, hence a new window.
    RecreateWnd();
}

void TGrdEditBtn::SetButtonWidth(int Value)
{
    buttonWidth_ = Value;
    button_->SetWidth(Value);
    if (SizeEdgeButton(*this, button_, buttonWidth_, MinHeight())) SetEditRect();
}

void TGrdEditBtn::SetIsWinXP(bool Value)
{
    isWinXP_ = Value;
    button_->Button()->SetIsWinXP(Value);
}

void TGrdEditBtn::BtnClick()
{
    if (OnClickBtn) OnClickBtn(this);
}

void TGrdEditBtn::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    // F4 acts like the button. Key is passed by reference, so a handler that clears it in the
    // inherited call prevents the click.
    if (Key == VK_F4) BtnClick();
}

// With EditorEnabled off, typed characters are dropped here; paste and cut are also held back for
// a read-only edit.
void TGrdEditBtn::WMChar(TWMChar& m)
{
    if (EditorEnabled) TCustomEdit::WMChar(m);
}

void TGrdEditBtn::WMPaste(TMessage& m)
{
    if (EditorEnabled && !ReadOnly()) TCustomEdit::WMPaste(m);
}

void TGrdEditBtn::WMCut(TMessage& m)
{
    if (EditorEnabled && !ReadOnly()) TCustomEdit::WMCut(m);
}

// A font 16 high beside a default of 13 gives 16 + 13 / 4 = 19.
int TGrdEditBtn::MinHeight()
{
    int fontHeight = 0;
    const int smaller = SmallerTextHeight(Font(), fontHeight);
    return fontHeight + smaller / 4;
}

void TGrdEditBtn::WMSize(TWMSize& m)
{
    TCustomEdit::WMSize(m);
    if (SizeEdgeButton(*this, button_, buttonWidth_, MinHeight())) SetEditRect();
}

void TGrdEditBtn::CMFontChanged(TMessage& m)
{
    TCustomEdit::CMFontChanged(m);
    if (SizeEdgeButton(*this, button_, buttonWidth_, MinHeight())) SetEditRect();
}

void TGrdEditBtn::SetEditRect()
{
    if (!HandleAllocated()) return;
    const int inset = BorderStyle() == bsSingle ? 1 : 2;
    // The right edge leaves room for the button and the unit: a client width of 100, a button of
    // 18 and a unit of 20 end the text at 59. PaintWindow starts the unit at the same x, so the
    // two formulas must change together.
    TRect r = Rect(inset, inset, ClientWidth() - buttonWidth_ - unitWidth_ - 3, ClientHeight() + 1);
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

// ---------------------------------------------------------------- the value-with-unit edit

TGrdUnitEditBtn::TGrdUnitEditBtn(TComponent* AOwner)
    : TGrdEditBtn(AOwner), units_(std::make_unique<base::TStringList>())
{
    unitWidth_ = 20;
    SetRightAlign(true);
}

TGrdUnitEditBtn::~TGrdUnitEditBtn() = default;

void TGrdUnitEditBtn::SetUnitID(const std::string& Value)
{
    unitID_ = Value;
    Invalidate();
}

void TGrdUnitEditBtn::SetUnits(const base::TStrings* Value)
{
    // A null list leaves the present units as they are.
    if (Value) units_->Assign(*Value);
}

void TGrdUnitEditBtn::SetUnitSpace(int Value)
{
    unitWidth_ = Value;
    SetEditRect();
    Invalidate();
}

// Characters before the number that do not belong to it go to the unit without ending the search,
// so "$12" gives "12" and "$". After the number, the first such character sends all the rest to
// the unit, spaces included: "12.5 kg" gives "12.5" and " kg".
void TGrdUnitEditBtn::SplitValueUnit(const std::string& cell, std::string& value, std::string& unit)
{
    value.clear();
    unit.clear();
    const auto digit = [&](std::size_t i) { return i < cell.size() && std::isdigit((unsigned char)cell[i]); };
    bool unitAfterNumber = false;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const char c = cell[i];
        if (unitAfterNumber) {  // the unit after the number keeps its digits ("m2")
            unit += c;
            continue;
        }
        if (std::isdigit((unsigned char)c) || c == ',' || c == '-' || c == '.') {
            value += c;
            continue;
        }
        // An exponent right after the mantissa's digits belongs to the number: "1e3", "2.5E-4".
        if ((c == 'e' || c == 'E') && !value.empty() && (digit(i - 1) || cell[i - 1] == '.')) {
            std::size_t j = i + 1;
            if (j < cell.size() && (cell[j] == '-' || cell[j] == '+')) ++j;
            // Without a digit after the letter and its sign this is no exponent: "5em" gives "5"
            // and "em".
            if (digit(j)) {
                // Takes the letter and the sign; the loop reads the digits next. In "2.5E-4" i is
                // 3 and j is 5, so "E-" is added and reading goes on at the 4.
                value.append(cell, i, j - i);
                i = j - 1;
                continue;
            }
        }
        unit += c;
        unitAfterNumber = !value.empty();
    }
}

void TGrdUnitEditBtn::SetCellText(const std::string& cell)
{
    std::string value, unit;
    SplitValueUnit(cell, value, unit);
    SetText(value);
    SetUnitID(unit);
}

void TGrdUnitEditBtn::BtnClick()
{
    // Item i + 1 for entry i; the chosen one comes back as that command.
    if (!menu_) menu_ = new TPopupMenu(this);
    // An open menu is closed before its items are cleared and built anew from the current units.
    CloseMenus();
    menu_->Items()->Clear();
    for (int i = 0; i < units_->Count(); ++i) {
        auto* item = new TMenuItem(menu_);
        item->SetCaption(base::StringReplaceAll(units_->Get(i), "&", "&&"));  // no accelerators in unit names
        item->OnClick = [this, i](TObject*) { Perform(WM_COMMAND, WPARAM(i + 1)); };
        menu_->Items()->Add(item);
    }
    const TPoint at = ClientToScreen(Point(ClientWidth() - 15, ClientHeight()));  // under the button
    menu_->PopupComponent = this;
    menu_->Popup(at.X, at.Y);
}

void TGrdUnitEditBtn::Dispatch(TMessage& m)
{
    constexpr Word kEditChange = 0x300;
    // Change notifications go on to the base, while other commands end here. Command 1 picks entry
    // 0, and a number outside the list changes nothing.
    if (m.Msg == WM_COMMAND && m.WParamHi() != kEditChange) {
        const int n = m.WParamLo();
        if (n >= 1 && n <= units_->Count()) SetUnitID(units_->Get(n - 1));
        return;
    }
    TGrdEditBtn::Dispatch(m);
}

void TGrdUnitEditBtn::PaintWindow(HDC dc)
{
    // The edit paints first, as the unit would otherwise be covered by its background.
    TGrdEditBtn::PaintWindow(dc);
    auto* c = static_cast<TControlCanvas*>(Canvas());
    c->PaintOn(dc, [&] {
        const int left = ClientWidth() - (ButtonWidth() + unitWidth_ + 3);
        TRect r = Rect(left, 2, left + unitWidth_, ClientHeight());
        c->Font().Assign(*Font());
        c->Brush().SetStyle(bsClear);
        DrawText(c->Handle(), unitID_, -1, &r, DT_EDITCONTROL | DT_NOPREFIX);
        c->Brush().SetStyle(bsSolid);
    });
}

}  // namespace grid
