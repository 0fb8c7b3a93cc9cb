/*
 * Puts a button at the right end of an edit, and adds a variant whose button opens a menu of
 * units. The edit holds a small window that in turn holds the speed button; a left press travels
 * from the button through ClickHandler to BtnClick and on to OnClickBtn. ResizeControl places the
 * holder and then calls SetEditRect, which reads the holder's width to keep the text clear of it,
 * so that order matters. The unit variant reserves unitSpace_ between text and button, paints the
 * chosen unit there and receives a menu choice as a posted command.
 */
#include "widgets/edit/ExEdBtn.h"

#include "base/Extent.h"
#include <algorithm>

#include "platform/controls/Menus.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/system/VisualStyles.h"
#include "widgets/edit/EditLayout.h"
#include "widgets/edit/EditTheme.h"
#include "widgets/html/ThemeApi.h"

namespace edit {

using namespace platform;

// ---------------------------------------------------------------- the button

void TExSpeedButton::SetEtched(bool v)
{
    etched_ = v;
    Invalidate();
}

void TExSpeedButton::SetFocused(bool v)
{
    focused_ = v;
    Invalidate();
}

void TExSpeedButton::CMMouseEnter(TMessage& m)
{
    TSpeedButton::CMMouseEnter(m);
    mouseInside_ = true;
    Invalidate();
}

void TExSpeedButton::CMMouseLeave(TMessage& m)
{
    TSpeedButton::CMMouseLeave(m);
    mouseInside_ = false;
    Invalidate();
}

namespace {

// The glyph in r, its top-left colour left out, on the button face.
void DrawTransparentGlyph(TCanvas* c, TBitmap* glyph, const TRect& r)
{
    // Composed off screen, so the target gets the finished picture in one copy.
    TBitmap work(glyph->Width(), glyph->Height());
    TCanvas* w = work.Canvas();
    w->Brush().SetColor(clBtnFace);
    w->FillRect(Rect(0, 0, work.Width(), work.Height()));
    const TColor key = glyph->Canvas()->Pixel(0, 0);
    // BrushCopy replaces pixels of the key colour with the brush colour, so the brush must hold
    // the button face here.
    w->Brush().SetColor(clBtnFace);
    w->BrushCopy(Rect(0, 0, r.Width(), r.Height()), glyph, Rect(0, 0, r.Width(), r.Height()), key);
    c->CopyRect(r, w, Rect(0, 0, r.Width(), r.Height()));
}

}  // namespace

void TExSpeedButton::Paint()
{
    TCanvas* c = Canvas();
    // Taken afresh at each paint, so the caption follows a change of the edit's font.
    if (FontControl) c->Font().Assign(*FontControl->Font());
    const bool down = State() == bsDown || State() == bsExclusive;
    TBitmap* glyph = Glyph();
    const bool hasGlyph = glyph && !glyph->Empty();
    const TRect client = Rect(0, 0, Width(), Height());
    // The clear brush keeps DrawText from filling behind the letters; it goes back to solid for
    // later fills.
    auto caption = [&](TRect r) {
        c->Brush().SetStyle(bsClear);
        DrawText(c->Handle(), Caption(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        c->Brush().SetStyle(bsSolid);
    };
    if (NewerSystem() && ThemesInUse(html::ThemeUnit::AEBXPVS)) {
        c->FillRect(client);
        const int state = down ? PBS_PRESSED : mouseInside_ ? PBS_HOT : PBS_NORMAL;
        HWND window = Parent() ? Parent()->Handle() : 0;
        // The rectangle is one pixel larger than the button each way, so the part's last column
        // and row fall outside it.
        DrawThemedPart(html::ThemeUnit::AEBXPVS, window, L"button", BP_PUSHBUTTON, state, c->Handle(),
                       Rect(0, 0, Width() + 1, Height() + 1));
        TRect r = client;
        InflateRect(r, -2, -2);
        if (hasGlyph) {
            // The glyph starts at the inner top-left and moves from there. In a button 40 wide the
            // inner width is 36, so a glyph of 16 without a caption shifts by 10 to 12..28; with a
            // caption it shifts by 2 to 4..20 and the text begins at 22. A glyph too large to
            // centre stays at the start.
            TRect g = Rect(r.Left, r.Top, r.Left + glyph->Width(), r.Top + glyph->Height());
            if (!Caption().empty()) OffsetRect(g, 2, 0);
            else if (glyph->Width() < r.Width()) OffsetRect(g, (r.Width() - glyph->Width()) / 2, 0);
            if (glyph->Height() < r.Height()) OffsetRect(g, 0, (r.Height() - glyph->Height()) / 2);
            if (down) OffsetRect(g, 1, 1);
            DrawTransparentGlyph(c, glyph, g);
            // g already includes the pressed offset, so the caption moves with the glyph.
            if (!Caption().empty()) caption(Rect(g.Right + 2, g.Top - 1, r.Right, g.Bottom - 1));
        } else if (!Caption().empty()) {
            TRect t = client;
            InflateRect(t, -3, -1);
            if (down) OffsetRect(t, 1, 1);
            caption(t);
        }
        return;
    }
    if (Flat()) {
        c->FillRect(client);
        c->Brush().SetColor(clBtnFace);
        c->FillRect(client);
        TRect e = Rect(0, 0, Width() + 1, Height() + 1);
        DrawEdge(c->Handle(), e, etched_ ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (down ? UINT(BF_FLAT) : 0u));
        TRect r = client;
        if (hasGlyph) {
            InflateRect(r, -3, -3);
            if (down) OffsetRect(r, 1, 1);
            DrawTransparentGlyph(c, glyph, r);
        }
        if (!Caption().empty()) {
            TRect t = client;
            InflateRect(t, -3, -1);
            if (down) OffsetRect(t, 1, 1);
            caption(t);
        }
        return;
    }
    TSpeedButton::Paint();
}

TEditButton::TEditButton(TComponent* AOwner) : TWinControl(AOwner)
{
    // Without csSetCaption the control's name is not copied into its caption; without
    // csAcceptsControls it takes no dropped controls in a designer.
    ControlStyle = (ControlStyle & ~(csAcceptsControls | csSetCaption)) | csFramed | csOpaque;
    button_ = new TExSpeedButton(this);
    button_->SetSubComponent(true);
    button_->SetParent(this);
    TWinControl::SetBounds(0, 0, 16, 25);
    // Acts on the press, not the release. The handler runs first and the focus moves afterwards,
    // to the linked control if that is a tab stop and can take it.
    button_->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) {
        if (b != mbLeft) return;
        if (ClickHandler) ClickHandler(this);
        if (auto* f = FocusControl; f && f->TabStop() && f->CanFocus() && !f->Focused()) f->SetFocus();
        else if (TabStop() && CanFocus()) SetFocus();
    };
}

void TEditButton::SetBounds(int l, int t, int w, int h)
{
    (void)w;
    // The requested width is ignored. To change it, set ButtonWidth and call SetBounds again, as
    // ResizeControl does.
    TWinControl::SetBounds(l, t, ButtonWidth, h);
    button_->SetBounds(0, 0, ButtonWidth, h);
}

void TEditButton::WMSize(TWMSize& m)
{
    TWinControl::WMSize(m);
    // Keeps the button filling the holder when the size changes through the window itself.
    button_->SetBounds(0, 0, ButtonWidth, Height());
}

// ---------------------------------------------------------------- the edit

TExEditBtn::TExEditBtn(TComponent* AOwner) : TExEdit(AOwner)
{
    holder_ = new TEditButton(this);
    holder_->SetSubComponent(true);
    holder_->SetBounds(0, 0, 15, 17);
    holder_->SetParent(this);
    holder_->FocusControl = this;
    holder_->Button()->FontControl = this;
    holder_->ClickHandler = [this](TObject* s) { BtnClick(s); };
    SetText("");
    ControlStyle &= ~csSetCaption;
    RightReserve = 18;
    LeftReserve = 0;
}

TExEditBtn::~TExEditBtn() = default;

std::string TExEditBtn::GetCaption() const { return holder_->Button()->Caption(); }

void TExEditBtn::SetCaption(const std::string& s) { holder_->Button()->SetCaption(s); }

TBitmap* TExEditBtn::GetGlyph() const { return holder_->Button()->Glyph(); }

void TExEditBtn::SetGlyph(const TBitmap* b) { holder_->Button()->SetGlyph(b); }

// Answers 16 while there is no holder.
int TExEditBtn::ButtonWidth() const { return holder_ ? holder_->ButtonWidth : 16; }

void TExEditBtn::SetButtonWidth(int w)
{
    holder_->ButtonWidth = w;
    // Without a window the width is only stored; CreateWnd does the layout later.
    if (HandleAllocated()) ResizeControl();
}

void TExEditBtn::SetButtonHint(const std::string& s)
{
    if (s == buttonHint_) return;
    buttonHint_ = s;
    holder_->SetHint(s);
    holder_->SetShowHint(!s.empty());
}

void TExEditBtn::SetFlat(bool v)
{
    if (v == Flat()) return;
    holder_->Button()->SetFlat(v);
    TExEdit::SetFlat(v);
    // The holder's offsets depend on Flat(), so the layout has to follow the change.
    if (HandleAllocated()) ResizeControl();
}

void TExEditBtn::SetEtched(bool v)
{
    if (v == etched_) return;
    etched_ = v;
    holder_->Button()->SetEtched(v);
    Invalidate();
}

void TExEditBtn::BtnClick(TObject* Sender)
{
    (void)Sender;
    if (OnClickBtn) OnClickBtn(this);
}

int TExEditBtn::GetMinHeight() { return EditMinHeight(this); }

void TExEditBtn::ResizeControl()
{
    // Sizing in here can come back through WMSize; the flag turns such nested calls away.
    if (laying_) return;
    laying_ = true;
    const int minHeight = GetMinHeight();
    if (Height() < minHeight) {
        // Released before SetHeight so that the WMSize it causes can do the layout. With the flag
        // still set, that nested call would return at once and the button would stay where it was.
        laying_ = false;
        SetHeight(minHeight);
        return;
    }
    const int W = Width(), H = Height(), bw = ButtonWidth();
    if (Ctl3D()) {
        // For a size of 120 by 24 and a button of 16, the bordered look gives left 100, top 0,
        // height 19; the flat one gives left 101, top 2, height 20. Without Ctl3D it is left 102,
        // top 1, height 21.
        const int b = Flat() ? 3 : BorderStyle() != bsNone ? 4 : 2;
        holder_->SetBounds(W - bw - b, Flat() ? 2 : 0, bw, H - b - 1);
    } else {
        holder_->SetBounds(W - bw - 2, 1, bw, H - 3);
    }
    SetEditRect();
    Invalidate();
    laying_ = false;
}

void TExEditBtn::SetEditRect()
{
    const bool border = BorderStyle() != bsNone;
    // The last argument is the room kept at the right: a holder of 16 and a unit space of 20 give
    // 16 + 20 + 4 = 40. It is summed as long long so that a huge unit space cannot overflow an
    // int.
    SetTextArea(this, border ? 1 : 2, border ? 1 : 4, static_cast<long long>(holder_->Width()) + unitSpace_ + 4);
}

void TExEditBtn::SetFlatRect(bool flat)
{
    if (flat) TExEdit::SetFlatRect(true);
    else SetEditRect();
}

void TExEditBtn::CreateWnd()
{
    TExEdit::CreateWnd();
    // The first moment a window exists, so widths and styles set earlier take effect here.
    ResizeControl();
}

void TExEditBtn::WMSize(TWMSize& m)
{
    TExEdit::WMSize(m);
    ResizeControl();
}

void TExEditBtn::KeyDown(Word& Key, TShiftState Shift)
{
    TExEdit::KeyDown(Key, Shift);
    // The base runs first and may change Key, so this tests what is left of it. Shift+F4 counts,
    // while Ctrl or Alt rules it out. OnClickBtn is called directly, not through BtnClick, so F4
    // opens no unit menu.
    if (Key == VK_F4 && !(Shift & (ssCtrl | ssAlt)) && OnClickBtn) OnClickBtn(this);
}

void TExEditBtn::WMKeyDown(TWMKeyDown& m)
{
    // Read before the base handles the message. The Up key is posted, not sent, so it arrives only
    // after this key press has been dealt with.
    const bool ctrlEnter = m.CharCode() == VK_RETURN && GetKeyState(VK_CONTROL) < 0;
    TExEdit::WMKeyDown(m);
    if (ctrlEnter) PostMessage(Handle(), WM_KEYDOWN, VK_UP, KeyDataOf(VK_UP));
}

void TExEditBtn::WMCut(TMessage& m)
{
    // Returning without the base call swallows the message, so the text stays as it is.
    if (!EditorEnabled || ReadOnly()) return;
    TExEdit::WMCut(m);
}

void TExEditBtn::WMPaste(TMessage& m)
{
    if (!EditorEnabled || ReadOnly()) return;
    TExEdit::WMPaste(m);
}

void TExEditBtn::DoEnter()
{
    // With the left button down the focus came from a click, and selecting everything would fight
    // with the caret the click places.
    if (AutoSelect && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
    TExEdit::DoEnter();
    SetEditRect();
    UpdateButtonBorder();
}

void TExEditBtn::DoExit()
{
    TExEdit::DoExit();
    UpdateButtonBorder();
}

void TExEditBtn::CMMouseEnter(TMessage& m)
{
    TExEdit::CMMouseEnter(m);
    UpdateButtonBorder();
}

void TExEditBtn::CMMouseLeave(TMessage& m)
{
    TExEdit::CMMouseLeave(m);
    UpdateButtonBorder();
}

void TExEditBtn::UpdateButtonBorder()
{
    // The four enter and leave handlers call this last, after their base handler. Only the flat
    // look passes the state on.
    if (Flat()) holder_->Button()->SetFocused(MouseInside() || Focused());
}

// ---------------------------------------------------------------- unit selector

namespace {

constexpr UINT kUnitCommand = WM_COMMAND;

}  // namespace

TUnitExEditBtn::TUnitExEditBtn(TComponent* AOwner) : TExEditBtn(AOwner)
{
    unitSpace_ = 20;
}

TUnitExEditBtn::~TUnitExEditBtn() = default;

void TUnitExEditBtn::SetUnits(const base::TStrings* list)
{
    if (!list) return;
    units_.Clear();
    // The strings are copied, so the caller keeps its list. The current unit is not checked
    // against the new one.
    for (int i = 0; i < list->Count(); ++i) units_.Add(list->Get(i));
}

void TUnitExEditBtn::SetUnitID(const std::string& s)
{
    unitID_ = s;
    Invalidate();
}

void TUnitExEditBtn::SetUnitSize(int n)
{
    unitSpace_ = n;
    // The unit space is part of the room kept beside the text, so the text area must be set again.
    SetEditRect();
    Invalidate();
}

void TUnitExEditBtn::BtnClick(TObject* Sender)
{
    // Created at the first click with this control as owner, then kept; its items are rebuilt at
    // every click, so a changed unit list shows up.
    if (!menu_) menu_ = new TPopupMenu(this);
    menu_->Items()->Clear();
    for (int i = 0; i < units_.Count(); ++i) {
        // Each item posts its index plus one: the third unit sends 3, and zero never stands for a
        // unit.
        auto* item = new TMenuItem(menu_);
        item->SetCaption(units_.Get(i));
        // The choice arrives after the click, as the menu's command.
        item->OnClick = [this, i](TObject*) { PostMessage(Handle(), kUnitCommand, WPARAM(i + 1), 0); };
        menu_->Items()->Add(item);
    }
    const TPoint at = ClientToScreen(Point(ClientWidth() - 15, ClientHeight()));
    menu_->Popup(at.X, at.Y);
    // Passes on the Sender it was given, which for a button press is the holder, unlike the base
    // class, which passes the edit.
    if (OnClickBtn) OnClickBtn(Sender);
}

void TUnitExEditBtn::Dispatch(TMessage& m)
{
    // A menu command has a zero LParam, while a notification from a child control carries its
    // window handle there and goes on to the base class.
    if (m.Msg == kUnitCommand && m.LParam == 0) {
        const int k = int(m.WParamLo());
        // The list may have changed since the menu was built, so the number is checked again; 3
        // picks index 2. A number out of range is dropped without reaching the base class.
        if (k >= 1 && k <= units_.Count()) {
            SetUnitID(units_.Get(k - 1));
            if (OnUnitChanged) OnUnitChanged(this, unitID_);
        }
        return;
    }
    TExEditBtn::Dispatch(m);
}

void TUnitExEditBtn::PaintWindow(HDC dc)
{
    // The base paints first, otherwise it could cover the unit text.
    TExEditBtn::PaintWindow(dc);
    auto* canvas = static_cast<TControlCanvas*>(Canvas());
    canvas->PaintOn(dc, [&] {
        // The font is copied before it is greyed, so the control's own Font keeps its colour.
        canvas->Font().Assign(*Font());
        if (!Enabled()) canvas->Font().SetColor(clGrayText);
        canvas->Brush().SetStyle(bsClear);
        // With a client width of 120, a holder of 16 and a unit space of 20, the text starts at
        // 120 - 16 - 20 - 3 = 81 and may run to 101.
        const int x = base::SumExtent(ClientWidth(), -1LL * ButtonHolder()->Width(), -1LL * unitSpace_, -3);
        TRect r = Rect(x, 2, base::SumExtent(x, unitSpace_), ClientHeight());
        DrawText(canvas->Handle(), unitID_, -1, &r, DT_EDITCONTROL);
        canvas->Brush().SetStyle(bsSolid);
    });
}

}  // namespace edit
