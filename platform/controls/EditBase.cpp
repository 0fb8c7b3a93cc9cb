/*
 * Routes window messages between TWinControl's handlers and the control's own DefaultHandler, and
 * decodes edit messages for derived controls. Characters and keys pass through the events first;
 * if they survive, DefaultHandler can hand them to NativeInput, which calls NativeChar or
 * NativeKey. The state kept here is the text rectangle, which is computed from the client area
 * until a message sets it.
 */
#include "platform/controls/EditBase.h"

#include <QWidget>

#include <algorithm>
#include <cstdint>

#include "platform/Private.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/controls/Edit.h"

namespace platform {

void TEditBase::WMChar(TWMChar& m)
{
    // An event handler may free this control, so live is tested before any member is used again. A
    // character code of 0 afterwards means that a handler consumed the key.
    const TControlRef<const TControl> live(this);
    TWinControl::WMChar(m);  // OnKeyPress may change or drop the character
    if (live && m.CharCode()) DefaultHandler(m);
}

void TEditBase::WMKeyDown(TWMKeyDown& m)
{
    const TControlRef<const TControl> live(this);
    TWinControl::WMKeyDown(m);  // the form's dialog keys and OnKeyDown first
    if (live && m.CharCode()) DefaultHandler(m);
}

void TEditBase::WMSetFocus(TWMSetFocus& m)
{
    TWinControl::WMSetFocus(m);
    DefaultHandler(m);
}

void TEditBase::WMKillFocus(TWMKillFocus& m)
{
    TWinControl::WMKillFocus(m);
    DefaultHandler(m);
}

// The control's own part first (focus, caret, selection), then the events, which may free it.
void TEditBase::WMLButtonDown(TWMMouse& m)
{
    const TControlRef<const TControl> live(this);
    DefaultHandler(m);
    if (live) TWinControl::WMLButtonDown(m);
}

void TEditBase::WMLButtonDblClk(TWMMouse& m)
{
    const TControlRef<const TControl> live(this);
    DefaultHandler(m);
    if (live) TWinControl::WMLButtonDblClk(m);
}

void TEditBase::WMLButtonUp(TWMMouse& m)
{
    DefaultHandler(m);
    TWinControl::WMLButtonUp(m);
}

void TEditBase::WMMouseMove(TWMMouseMove& m)
{
    // The I-beam replaces only the default cursor; one chosen explicitly for the control stays.
    if (Cursor() == crDefault)
        if (QWidget* w = HostWidget(this)) w->setCursor(Qt::IBeamCursor);
    DefaultHandler(m);
    TWinControl::WMMouseMove(m);
}

TRect TEditBase::FormatRect() const
{
    if (formatRectSet_) return formatRect_;
    TRect r = ClientRect();
    r.Left += 1;
    // A client area 100 wide gives 1..99. With a width of 1 the maximum keeps Right at 1, so the
    // area is empty rather than inverted.
    r.Right = std::max(r.Left, r.Right - 1);
    r.Top += 1;
    return r;
}

bool TEditBase::FormatRectMessage(TMessage& m)
{
    switch (m.Msg) {
    case EM_GETRECT:
        if (m.LParam) *reinterpret_cast<TRect*>(m.LParam) = FormatRect();
        return true;
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (const auto* r = reinterpret_cast<const TRect*>(m.LParam)) formatRect_ = *r;
        formatRectSet_ = m.LParam != 0;
        return true;
    default: return false;
    }
}

bool TEditBase::ClipboardChar(char c)
{
    switch (c) {
    case 1: Perform(EM_SETSEL, 0, -1); return true;
    case 3: Perform(WM_COPY); return true;
    case 22: Perform(WM_PASTE); return true;
    case 24: Perform(WM_CUT); return true;
    default: return false;
    }
}

bool TEditBase::NativeInput(const TMessage& m)
{
    switch (m.Msg) {
    case WM_CHAR: NativeChar(char(m.CharCode())); return true;
    case WM_KEYDOWN: NativeKey(m.CharCode()); return true;
    default: return false;
    }
}

std::string TEditBase::TextParam(const TMessage& m)
{
    const char* s = reinterpret_cast<const char*>(m.LParam);
    return s ? std::string(s) : std::string();
}

void TEditBase::AnswerGetSel(TMessage& m, int start, int end)
{
    if (m.WParam) *reinterpret_cast<DWORD*>(m.WParam) = DWORD(start);
    if (m.LParam) *reinterpret_cast<DWORD*>(m.LParam) = DWORD(end);
    // The result has 16 bits for each end: start 2 and end 5 give 0x50002. The pointers above
    // receive the full values.
    m.Result = LRESULT(MakeLParam(start, end));
}

bool TEditBase::ReadSetSel(const TMessage& m, int length, int& anchor, int& caret)
{
    const int s = int(std::intptr_t(m.WParam));
    int e = int(m.LParam);
    if (s < 0) return false;
    if (e < 0 || e > length) e = length;
    // The order is kept, so a selection can run backwards: with length 10, (8, 2) gives anchor 8
    // and caret 2, while (3, -1) gives 3 and 10.
    anchor = std::min(s, length);
    caret = e;
    return true;
}

}  // namespace platform
