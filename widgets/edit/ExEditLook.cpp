// The typed edit's label, colours of its states, borders, prompt, error marks, link
// look, mouse and dragging of text.
#include <algorithm>

#include "base/StrUtils.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Shell.h"
#include "widgets/edit/ExEdDD.h"
#include "widgets/edit/ExEdit.h"

namespace edit {

using namespace platform;

// The edit's drop target: a caret that follows the mouse, the first line of dropped text.
class TEditDropTarget : public TAEDropTarget {
public:
    explicit TEditDropTarget(TExEdit* e) : edit_(e) {}
    void DropText(TPoint screen, const std::string& text) override;
    void DragMouseMove(TPoint screen, bool& allow, TDropFormats formats) override;
    HRESULT DragLeave() override;

private:
    // Not owned. The edit holds this target through dropTarget_, and DestroyWnd revokes the
    // registration before the window goes.
    TExEdit* edit_;
};


// ---------------------------------------------------------------- label

void TExEdit::SetLabelCaption(const std::string& s)
{
    // Set before SetCaption, so that the label work done there already follows the choice: the
    // label's own font counts only while the edit does not take its parent's font.
    label_.UseLabelFont = !ParentFont();
    label_.SetCaption(s);
}

void TExEdit::SetLabelPosition(TLabelPosition p) { label_.SetPosition(p); }

void TExEdit::SetLabelMargin(int m) { label_.SetMargin(m); }

void TExEdit::SetLabelTransparent(bool v) { label_.SetTransparent(v); }

void TExEdit::SetLabelAlwaysEnabled(bool v)
{
    label_.AlwaysEnabled = v;
    // Brings back a label that a disabled edit had greyed. Clearing the flag leaves the label as
    // it is until the enabled state next changes.
    if (v && Label()) Label()->SetEnabled(true);
    Invalidate();
}

void TExEdit::SetBounds(int l, int t, int w, int h)
{
    // A height read while loading is kept aside, since Loaded sets it again after Init has applied
    // the text area.
    if (Loading() && h != Height()) loadHeight_ = h;
    TCustomEdit::SetBounds(l, t, w, h);
    label_.Place();
    if (HandleAllocated()) SetFlatRect(flat_);
}

void TExEdit::SetParent(TWinControl* p)
{
    TCustomEdit::SetParent(p);
    label_.SetParent(p);
}

void TExEdit::SetVisible(bool v)
{
    TCustomEdit::SetVisible(v);
    label_.SetVisible(v);
}

// ---------------------------------------------------------------- colours and states

void TExEdit::SetColor(TColor c)
{
    // Temporary colours in this code go through TControl::SetColor directly. Calling this override
    // for them would make a disabled or parent colour the normal one.
    TControl::SetColor(c);
    normalColor_ = c;
}

void TExEdit::SetEnabledEx(bool e)
{
    const bool was = Enabled();
    TCustomEdit::SetEnabled(e);
    // Without a real change the colours must not be touched. Disabling twice would make
    // ShowEnabledColor store the disabled colour as the normal one, and enabling could not bring
    // the old colour back.
    if (was == e || Loading()) return;
    ShowEnabledColor(this, e, normalColor_, disabledColor_);
    label_.SetEnabled(e);
}

void TExEdit::SetDisabledColor(TColor c)
{
    disabledColor_ = c;
    if (!Enabled()) TControl::SetColor(c);
    Invalidate();
}

void TExEdit::SetFlatLineColor(TColor c)
{
    flatLineColor_ = c;
    Invalidate();
}

void TExEdit::SetSoftBorder(bool v)
{
    if (v == softBorder_) return;
    softBorder_ = v;
    Invalidate();
}

void TExEdit::SetFocusBorder(bool v)
{
    focusBorder_ = v;
    Invalidate();
}

void TExEdit::SetBorder3D(bool v)
{
    border3D_ = v;
    Invalidate();
}

void TExEdit::SetEmptyText(const std::string& s)
{
    emptyText_ = s;
    Invalidate();
}

void TExEdit::SetErrorMarker(int pos, int len)
{
    errorMarkerPos_ = pos;
    errorMarkerLen_ = len;
    Invalidate();
}

void TExEdit::Loaded()
{
    TCustomEdit::Loaded();
    Init();
    if (loadHeight_ > 0) SetBounds(Left(), Top(), Width(), loadHeight_);
    loadHeight_ = 0;
    // Runs after Init and the height, so stored text comes on top of the values read from the
    // form.
    LoadPersist();
    if (!label_.AlwaysEnabled) label_.SetEnabled(Enabled());
    if (Label() && ParentFont()) Label()->Font()->Assign(*Font());
}

void TExEdit::Init()
{
    // Colour, border and focus colour were read as Flat and the disabled state left them:
    // neither is applied again over them.
    normalColor_ = Color();
    normalFontColor_ = Font()->Color();
    savedBorder_ = BorderStyle();
    SetFlatRect(flat_);
    Invalidate();
    label_.Place();
}

void TExEdit::SetFlat(bool v)
{
    // While loading, only the flag is taken. Colour and border arrive from the form as already
    // flattened, and Init applies the text area later.
    if (Loading()) {
        flat_ = v;
        return;
    }
    if (v == flat_) return;
    flat_ = v;
    if (v) {
        // Taken before the parent's colour is painted over it. A white edit on a grey parent turns
        // grey but keeps white in normalColor_, which SetFlat(false) paints again.
        const TColor remembered = Color();
        if (FlatParentColor && Parent()) {
            TControl::SetColor(Parent()->Color());
            FocusColor = Parent()->Color();
        }
        normalColor_ = remembered;
        savedBorder_ = BorderStyle();
        SetBorderStyle(bsNone);
    } else {
        TControl::SetColor(normalColor_);
        SetBorderStyle(savedBorder_);
    }
    // Comes after the border change, because the text area is measured from the client area and
    // the border alters that.
    SetFlatRect(v);
    Invalidate();
}

void TExEdit::SetFlatRect(bool flat)
{
    // The rectangle belongs to the window, so without a handle there is nothing to set; CreateWnd
    // calls this again. For a client area of 100 by 24 with RightReserve 20 and LeftReserve 0,
    // flat gives (2, 4, 78, 20) and plain gives (0, 0, 80, 24). EM_SETRECTNP does not repaint, so
    // callers that need it invalidate.
    if (!HandleAllocated()) return;
    const TRect c = ClientRect();
    const TRect r = flat ? Rect(LeftReserve + 2, 4, c.Right - RightReserve - 2, c.Bottom - 4)
                         : Rect(LeftReserve, 0, c.Right - RightReserve, c.Bottom);
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TExEdit::CreateWnd()
{
    TCustomEdit::CreateWnd();
    SetFlatRect(flat_);
    // Catches up on a request made before the window existed, and registers again after DestroyWnd
    // has cleared dropRegistered_.
    if (dropTargetOn_ && !dropRegistered_) SetOleDropTarget(true);
}

void TExEdit::DestroyWnd()
{
    // Saved first, while the window and its text still exist.
    SavePersistAtTeardown();
    if (dropRegistered_) {
        RevokeDragDrop(this);
        dropRegistered_ = false;
    }
    TCustomEdit::DestroyWnd();
}

void TExEdit::WMSize(TWMSize& m)
{
    TCustomEdit::WMSize(m);
    SetFlatRect(flat_);
}

void TExEdit::CMFontChanged(TMessage& m)
{
    TCustomEdit::CMFontChanged(m);
    SetFlatRect(flat_);
}

// ---------------------------------------------------------------- link look

void TExEdit::SetShowURL(bool v)
{
    showURL_ = v;
    ApplyURL(v && TestURL());
}

bool TExEdit::TestURL() const
{
    const std::string v = GetText();
    const std::size_t at = v.find('@');
    return v.find("://") != std::string::npos || (at != std::string::npos && at > 0) ||
           base::LowerCase(v).rfind("www.", 0) == 0;
}

void TExEdit::ApplyURL(bool on)
{
    if (on) {
        Font()->SetStyle(Font()->Style() | fsUnderline);
        Font()->SetColor(URLColor);
        urlShown_ = true;
        SetCursor(crHandPoint);
    } else {
        Font()->SetStyle(Font()->Style() & ~TFontStyles(fsUnderline));
        // The font colour is put back only if the link look had changed it, so a call with false
        // does not disturb the colour of another state.
        if (urlShown_) Font()->SetColor(normalFontColor_);
        urlShown_ = false;
        SetCursor(crDefault);
    }
    Invalidate();
}

// ---------------------------------------------------------------- painting

TFlatLook TExEdit::Look() const
{
    TFlatLook l;
    l.flat = flat_;
    l.focusBorder = focusBorder_;
    l.softBorder = softBorder_;
    l.border3D = border3D_;
    l.mouseInside = mouseInside_;
    l.focused = Focused();
    l.lineColor = flatLineColor_;
    return l;
}

void TExEdit::DrawBorder(TCanvas* c) { DrawEditBorder(c, this, Look()); }

void TExEdit::DrawErrorMarkers(TCanvas* c)
{
    const std::string v = GetText();
    const int p = errorMarkerPos_, n = errorMarkerLen_, len = int(v.size());
    const TRect r = ClientRect();
    // The mark's position counts within the value, so ValueStart shifts it past the prefix. In the
    // value "12345", position 1 and length 2 run from character 1 to character 2, the last one
    // marked. Position 3 and length 5 pass the end, so the mark stops 4 pixels right of where
    // character 4 begins.
    TPoint start = PosFromChar(ValueStart() + std::min(p, len));
    if (p >= len) start.X += 4;
    TPoint end = PosFromChar(ValueStart() + std::max(0, std::min(p + n, len) - (p + n < len ? 1 : 0)));
    if (p + n >= len) {
        end = PosFromChar(ValueStart() + std::max(0, len - 1));
        end.X += 4;
    }
    c->Font().Assign(*Font());
    const int t = c->TextHeight("gh");
    c->Pen().SetColor(clRed);
    c->Pen().SetWidth(2);
    c->MoveTo(r.Left + start.X, r.Top + start.Y + t + 2);
    // A zigzag in steps of 3 pixels, its height switching between two levels 3 pixels apart. From
    // x 0 to an end at 6, the loop draws to 3, 6 and 9, and the closing stroke reaches 12.
    int d = 0, x = start.X;
    for (; x <= end.X; x += 3) {
        c->LineTo(r.Left + x + 3, r.Top + end.Y + t - 1 + d);
        d = d ? 0 : 3;
    }
    c->LineTo(r.Left + x + 3, r.Top + end.Y + t - 1 + d);
    // The canvas is shared with the border drawing that follows, so the pen goes back to its usual
    // width.
    c->Pen().SetWidth(1);
}

void TExEdit::PaintWindow(HDC dc)
{
    TCustomEdit::PaintWindow(dc);
    auto* canvas = static_cast<TControlCanvas*>(Canvas());
    canvas->PaintOn(dc, [&] {
        TCanvas* c = canvas;
        if (flat_) {
            const TRect r = FormatRect();
            // The subtracted 2 and 4 undo the flat insets of SetFlatRect, so with LeftReserve 0
            // the look starts at the client corner.
            DrawFlatLook(c, this, Look(), r.Left + LeftReserve - 2, Width() - RightReserve, r.Top - 4);
        }
        // A caret position of (-1, -1) means that no text is being dragged over the edit. Font
        // height is normally negative, so subtracting it gives the lower end: Y 4 and height -13
        // end at 17.
        if (insertCaret_.X != -1 || insertCaret_.Y != -1) {
            c->Brush().SetColor(Font()->Color());
            c->FillRect(Rect(insertCaret_.X, insertCaret_.Y, insertCaret_.X + 1, insertCaret_.Y - Font()->Height()));
        }
        // GetText leaves out prefix and suffix, so the prompt also shows when only those are
        // present.
        if (GetText().empty() && !Focused() && !emptyText_.empty()) {
            c->Font().Assign(*Font());
            c->Font().SetColor(0x808080);
            c->Brush().SetStyle(bsClear);
            c->TextOut(2, 2, emptyText_);
            c->Brush().SetStyle(bsSolid);
        }
        if (!Focused() && errorMarkerLen_ > 0) DrawErrorMarkers(c);
        if (border3D_) DrawBorder(c);
    });
}

// ---------------------------------------------------------------- mouse

void TExEdit::CMMouseEnter(TMessage& m)
{
    TCustomEdit::CMMouseEnter(m);
    if (AutoFocus && CanFocus()) SetFocus();
    if (!mouseInside_ && Enabled()) {
        mouseInside_ = true;
        // The mouse changes the drawing only together with focusBorder_, so other edits are spared
        // the repaint.
        if (focusBorder_) Invalidate();
    }
    if (OnMouseEnter) OnMouseEnter(this);
}

void TExEdit::CMMouseLeave(TMessage& m)
{
    TCustomEdit::CMMouseLeave(m);
    if (mouseInside_ && Enabled()) {
        mouseInside_ = false;
        if (focusBorder_) Invalidate();
    }
    if (OnMouseLeave) OnMouseLeave(this);
}

void TExEdit::CMHintShow(TCMHintShow& m)
{
    if (HintShowLargeText && GetTextSize() > Width()) {
        // Filled in before the inherited handler runs, so that it works with the full value and
        // the position over the edit's own corner.
        THintInfo* info = HintInfoOf(m);
        info->HintStr = GetText();
        info->HintPos = ClientToScreen(Point(0, 0));
    }
    TCustomEdit::CMHintShow(m);
}

void TExEdit::WMLButtonDown(TWMMouse& m)
{
    // The link opens only from an edit that already has the focus, so a first click can simply
    // enter it. OnURLClick may clear show to keep the link from opening; the press is then handled
    // as usual.
    if (urlShown_ && Focused()) {
        bool show = true;
        if (OnURLClick) OnURLClick(this, GetText(), show);
        if (show) ShellExecute(Handle(), "open", GetText(), "", "", SW_SHOWNORMAL);
    }
    if (OleDropSource && Focused() && SelLength() > 0) {
        const int ch = CharFromPos(m.Pos());
        // Both ends count as inside: with characters 2 to 5 selected, a press at 5 arms the drag.
        // The inherited handler is skipped because it would drop the selection.
        if (ch >= SelStart() && ch <= SelStart() + SelLength()) {
            dragArmed_ = true;  // the selection stays for the drag
            return;
        }
    }
    TCustomEdit::WMLButtonDown(m);
}

void TExEdit::WMMouseMove(TWMMouseMove& m)
{
    if (dragArmed_ && SelLength() > 0 && (m.Keys() & MK_LBUTTON)) {
        // Cleared before the drag begins, so later mouse messages do not start it again.
        dragArmed_ = false;
        const std::string text = SelText();
        int effect = DROPEFFECT_NONE;
        // Set just for the duration of the drag call. DropText reads it to tell the edit's own
        // text from text coming from elsewhere.
        ownDrag_ = true;
        const HRESULT r = StartTextDoDragDrop(this, text, "", DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
        ownDrag_ = false;
        // A move leaves the removal to the source. When the text landed in this same edit,
        // DropText has already taken it out and left only a caret, so ClearSelection finds nothing
        // more to delete.
        if (r == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE) {
            ClearSelection();
            SetModified(true);
        }
        EraseCaret();
        Invalidate();
        return;
    }
    TCustomEdit::WMMouseMove(m);
}

void TExEdit::WMLButtonUp(TWMMouse& m)
{
    // The press was held back for a drag that never started, so the release does what a plain
    // click would: it places the caret and drops the selection.
    if (dragArmed_) {
        dragArmed_ = false;
        SetSelStart(CharFromPos(m.Pos()));
    }
    TCustomEdit::WMLButtonUp(m);
    if (!prefix_.empty() && CaretIndex() < ValueStart()) SelectAll();
    // Keeps caret and selection out of the suffix. With prefix "$", value "12" and suffix " kg",
    // the value ends at 3: a caret at 5 moves to 3, and a selection from 1 to 6 shrinks to 1 to 3.
    if (!suffix_.empty()) {
        const int end = ValueEnd();
        if (SelLength() == 0 && CaretIndex() > end) SetSelStart(end);
        else if (SelStart() + SelLength() > end) Perform(EM_SETSEL, WPARAM(SelStart()), LPARAM(end));
    }
}

// ---------------------------------------------------------------- dropping

void TExEdit::SetOleDropTarget(bool on)
{
    // dropTargetOn_ holds what was asked for, dropRegistered_ what is in force. They differ while
    // there is no window or when registering fails. The target object is made once and used again
    // for later registrations.
    dropTargetOn_ = on;
    if (on && !dropRegistered_ && HandleAllocated()) {
        if (!dropTarget_) dropTarget_ = std::make_shared<TEditDropTarget>(this);
        dropRegistered_ = RegisterDragDrop(this, dropTarget_);
    } else if (!on && dropRegistered_) {
        RevokeDragDrop(this);
        dropRegistered_ = false;
    }
}

void TExEdit::EraseCaret()
{
    if (insertCaret_.X == -1 && insertCaret_.Y == -1) return;
    // Must cover the same one-pixel column that PaintWindow fills, and needs the old position, so
    // it comes before the reset.
    InvalidateRect(Rect(insertCaret_.X, insertCaret_.Y, insertCaret_.X + 1, insertCaret_.Y - Font()->Height()));
    insertCaret_ = Point(-1, -1);
}

void TExEdit::SetCaretByCursor()
{
    TPoint p;
    GetCursorPos(p);
    SetSelStart(CharFromPos(ScreenToClient(p)));
}

void TExEdit::SetTransparent(bool v)
{
    if (v == transparent_) return;
    transparent_ = v;
    // The transparent style is given in CreateParams, which is read only when a window is created,
    // so a living window has to be made anew.
    if (HandleAllocated()) RecreateWnd();
    Invalidate();
}

void TExEdit::WMEraseBkgnd(TWMEraseBkgnd& m)
{
    if (!transparent_) {
        TCustomEdit::WMEraseBkgnd(m);
        return;
    }
    // The parent erases the area under the edit and paints its graphic controls there, in
    // its own coordinates.
    HDC dc = m.DC();
    if (dc && Parent()) {
        const int saved = SaveDC(dc);
        TPoint org;
        GetWindowOrgEx(dc, &org);
        // Shifts the origin so that the parent's drawing lines up with the edit's client area.
        // With Left 10 and a frame of 2, the parent's x 12 falls on the edit's x 0. RestoreDC
        // undoes this and whatever the parent changed in the context.
        SetWindowOrgEx(dc, org.X + Left() + FrameWidth(), org.Y + Top() + FrameWidth(), nullptr);
        Parent()->Perform(WM_ERASEBKGND, WPARAM(dc));
        Parent()->PaintControls(dc, nullptr);
        RestoreDC(dc, saved);
    }
    // Tells Windows that the background is done, so it does not fill over the parent's drawing.
    m.Result = 1;
}

void TExEdit::CreateParams(TCreateParams& params)
{
    TCustomEdit::CreateParams(params);
    if (transparent_) params.ExStyle |= WS_EX_TRANSPARENT;
}

void TExEdit::DrawCaretByCursor(TPoint client)
{
    const TPoint p = PosFromChar(CharFromPos(client));
    // Positions snap to characters, so most small mouse moves end here without a repaint.
    if (p.X == insertCaret_.X && p.Y == insertCaret_.Y) return;
    EraseCaret();
    insertCaret_ = p;
    InvalidateRect(Rect(p.X, p.Y, p.X + 1, p.Y - Font()->Height()));
}

void TEditDropTarget::DragMouseMove(TPoint screen, bool& allow, TDropFormats formats)
{
    TAEDropTarget::DragMouseMove(screen, allow, formats);
    edit_->DrawCaretByCursor(edit_->ScreenToClient(screen));
}

HRESULT TEditDropTarget::DragLeave()
{
    // A drag that leaves makes no drop, so the caret has to be removed here; DropText removes it
    // for itself.
    edit_->EraseCaret();
    return S_OK;
}

void TEditDropTarget::DropText(TPoint screen, const std::string& dropped)
{
    TAEDropTarget::DropText(screen, dropped);
    // Cuts at the first line break of either kind: "ab\r\ncd" gives "ab". Text without a break
    // stays whole, as find then returns npos.
    std::string text = dropped.substr(0, dropped.find('\r'));
    text = text.substr(0, text.find('\n'));
    TExEdit* e = edit_;
    int ch = e->CharFromPos(e->ScreenToClient(screen));
    const int s = e->SelStart(), n = e->SelLength();
    e->EraseCaret();
    // All positions here count in the raw text, prefix included. Dropping a selection onto itself
    // or its edges would change nothing, so it is refused before the text is touched.
    if (e->ownDrag_ && ch >= s && ch <= s + n) {  // onto its own selection
        Refuse();
        return;
    }
    // The new text in the value, checked by the edit's type as pasted text is.
    std::string raw = e->Text();
    const bool move = e->ownDrag_ && !(Keys() & MK_CONTROL);
    if (move) {
        raw.erase(std::size_t(s), std::size_t(n));
        // Removing the dragged text shifts what follows. Moving "bc" in "abcdef" to position 5
        // leaves "adef" and position 3, giving "adebcf". The test above guarantees that a drop
        // beyond s lies beyond the whole selection.
        if (ch > s) ch -= n;
    }
    // A drop on the prefix or suffix goes to the nearest end of the value.
    ch = std::clamp(ch, e->ValueStart(), int(raw.size()) - int(e->suffix_.size()));
    raw.insert(std::size_t(ch), text);
    std::string value = raw.substr(e->prefix_.size(), raw.size() - e->prefix_.size() - e->suffix_.size());
    // Plain and password text has no key filter, so it is shown as built. The other types go
    // through TakeValue, which can reject the result.
    if (e->editType_ == etString || e->editType_ == etPassword) {
        e->SetRawText(raw);
    } else if (!e->TakeValue(value, text)) {
        Refuse();
        return;
    }
    // TakeValue may have re-formatted the value to another length, so the caret is held at its end
    // at most.
    e->SetSelStart(std::min(ch + int(text.size()), e->ValueEnd()));
    e->SetModified(true);
    e->Invalidate();
}

// ---------------------------------------------------------------- the shared flat look

void DrawEditBorder(TCanvas* c, TWinControl* w, const TFlatLook& look)
{
    if (!(look.flat || (look.focusBorder && look.mouseInside) || look.border3D)) return;
    const bool threeD = (look.focusBorder && (look.mouseInside || look.focused)) || look.border3D;
    const int fw = w->FrameWidth();
    // Coordinates start at the client area, and the frame lies outside it. A control 100 wide with
    // a frame of 2 runs from -2 to 98.
    TRect r = Rect(-fw, -fw, w->Width() - fw, w->Height() - fw);
    if (threeD) {
        // BF_ADJUST shrinks r by the edge just drawn, so the face-coloured frame lands inside it.
        DrawEdge(c->Handle(), r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        c->Brush().SetColor(clBtnFace);
        c->FrameRect(r);
    } else {
        // Two one-pixel rings in the parent's colour cover the place of the sunken edge and make
        // the border vanish into the parent.
        const TColor pc = w->Parent() ? w->Parent()->Color() : clBtnFace;
        c->Brush().SetColor(pc);
        c->FrameRect(r);
        InflateRect(r, -1, -1);
        c->FrameRect(r);
    }
}

void DrawFlatLook(TCanvas* c, TWinControl* w, const TFlatLook& look, int x0, int right, int top)
{
    // With a focus border the frame replaces the line, and lineColor is not used.
    if (look.focusBorder) {
        DrawEditBorder(c, w, look);
        return;
    }
    const int y1 = w->Height() - 1;
    c->Pen().SetColor(look.lineColor);
    c->Pen().SetWidth(1);
    if (look.softBorder) {
        // The soft border is a closed frame, so the first point is repeated as the fifth. It runs
        // to the control's full width; the argument right limits only the single bottom line.
        const TPoint pts[] = {{x0, y1}, {w->Width() - 1, y1}, {w->Width() - 1, top}, {x0, top}, {x0, y1}};
        c->Polyline(pts, 5);
    } else {
        c->MoveTo(x0, y1);
        c->LineTo(right, y1);
    }
}

void ShowEnabledColor(TControl* c, bool enabled, TColor& normal, TColor disabled)
{
    if (enabled) {
        c->TControl::SetColor(normal);
    } else {
        // normal is also an output: disabling stores the current colour there for the next
        // enabling. Call this only when the state really changes. The qualified SetColor bypasses
        // overrides that would record the disabled colour as normal.
        normal = c->Color();
        c->TControl::SetColor(disabled);
    }
}

}  // namespace edit
