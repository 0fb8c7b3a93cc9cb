// The single-line edit. A map of this file, top to bottom:
// - Helpers: the Qt font, case changes, word characters.
// - Construction, the window's parameters and style.
// - Properties: text and change, the selection, clipboard and undo calls, read-only,
//   maximum length, password character, case, alignment, border, auto size.
// - Geometry: the text shown, the characters' offsets measured in pieces and kept,
//   positions from characters and back, scrolling to the caret, the caret, word edges.
// - Editing: ReplaceSelection, the native handling of characters, keys, the mouse and the
//   edit messages (EM_SETSEL, WM_COPY, WM_PASTE ...).
// - Messages: Dispatch, dialog codes, size, enter, font.
// - Painting the text and selection.
#include "platform/controls/Edit.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/Private.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Clipboard.h"
#include "platform/TestRig.h"
#include "base/ScopeGuard.h"

namespace platform {

namespace {

// Implements a one-line text field whose behaviour is driven by window messages. Most public calls
// just send a message; after the handlers have had their turn, Native does the work and keeps
// text, selection, undo and flags in step. Edits meet in ReplaceSelection and changes of text in
// ChangeText, which drops the measured offsets and fires the change event. Offsets are measured
// again when next needed, and caret, mouse hits, scrolling and painting all read them. Positions
// are indexes into the 8-bit text throughout.
QFont QFontOf(const TFont& f) { return MakeQFont(f.Name(), f.Height(), f.Style(), f.Pitch()); }

std::string ChangeCase(const std::string& s, TEditCharCase c)
{
    if (c == ecNormal) return s;
    const QString q = AnsiToQString(s);
    return QStringToAnsi(c == ecUpperCase ? q.toUpper() : q.toLower());
}

// Everything but white space belongs to a word, punctuation included. The cast matters, because
// isspace is undefined for negative char values.
bool IsWordChar(char c) { return !std::isspace(static_cast<unsigned char>(c)); }

}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner)
    : TEditBase(AOwner), canvas_(std::make_unique<TControlCanvas>(this))
{
    ControlStyle = csClickEvents | csSetCaption | csDoubleClicks | csFixedHeight | csCaptureMouse;
    SetBounds(Left(), Top(), 121, 25);
    SetColor(clWindow);
    SetTabStop(true);
}

TCustomEdit::~TCustomEdit() = default;

TCanvas* TCustomEdit::Canvas() { return canvas_.get(); }

void TCustomEdit::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.Style |= DWORD(WS_TABSTOP) | DWORD(ES_AUTOHSCROLL);
    // Indexed by alignment_, so the order must follow the enumerators: left, right, center.
    static const DWORD align[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    p.Style |= align[alignment_];
    if (!hideSelection_) p.Style |= ES_NOHIDESEL;
    if (readOnly_) p.Style |= ES_READONLY;
    if (charCase_ == ecUpperCase) p.Style |= ES_UPPERCASE;
    if (charCase_ == ecLowerCase) p.Style |= ES_LOWERCASE;
    if (borderStyle_ == bsSingle) {
        if (ctl3D_) p.ExStyle |= WS_EX_CLIENTEDGE;
        else p.Style |= WS_BORDER;
    }
}

DWORD TCustomEdit::EditStyle() const
{
    TCreateParams p;
    // Asks CreateParams for the style as it would be now, so the answer needs no window and
    // follows the fields and any style a derived class adds.
    const_cast<TCustomEdit*>(this)->CreateParams(p);
    return p.Style;
}

void TCustomEdit::CreateWnd()
{
    TWinControl::CreateWnd();
    AdjustHeight();
    UpdateCaret();
}

// ---------------------------------------------------------------- properties

void TCustomEdit::SetText(const std::string& s)
{
    // Sent as a message so that setting the text also resets selection, scrolling, undo and the
    // modified flag in Native.
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
}

void TCustomEdit::ChangeText(const std::string& s)
{
    // Equal text ends here, without a new layout and without OnChange.
    if (s == Text()) return;
    // Must be the inherited method: this class's own SetText would send WM_SETTEXT and come back
    // here.
    TWinControl::SetText(s);
    InvalidateLayout();
    Change();
}

void TCustomEdit::Change()
{
    if (OnChange) OnChange(this);
}

// anchor_ is the end that stays and caret_ the end that moves, so either may be the larger. Anchor
// 7 and caret 3 give a start of 3 and a length of 4.
int TCustomEdit::SelStart() const { return std::min(anchor_, caret_); }
int TCustomEdit::SelLength() const { return std::abs(caret_ - anchor_); }
std::string TCustomEdit::SelText() const { return Text().substr(std::size_t(SelStart()), std::size_t(SelLength())); }

// Both ends get the same position, so any selection is dropped.
void TCustomEdit::SetSelStart(int v) { Perform(EM_SETSEL, WPARAM(v), LPARAM(v)); }

void TCustomEdit::SetSelLength(int v)
{
    const int start = SelStart();
    // A negative length counts as 0, and an end past the text is cut back by SetSelection.
    Perform(EM_SETSEL, WPARAM(start), LPARAM(start + std::max(0, v)));
}

void TCustomEdit::SetSelText(const std::string& s)
{
    // The 0 means that the replacement cannot be undone. It also ignores the maximum length and
    // works on a read-only edit.
    Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(s.c_str()));
}

// In EM_SETSEL a start of 0 with an end of -1 means the whole text.
void TCustomEdit::SelectAll() { Perform(EM_SETSEL, 0, -1); }
void TCustomEdit::ClearSelection() { Perform(WM_CLEAR); }
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE); }
void TCustomEdit::Undo() { Perform(WM_UNDO); }
bool TCustomEdit::CanUndo() const { return canUndo_; }
void TCustomEdit::ClearUndo() { Perform(EM_EMPTYUNDOBUFFER); }

void TCustomEdit::SetReadOnly(bool v) { Perform(EM_SETREADONLY, v ? 1 : 0); }
void TCustomEdit::SetMaxLength(int v) { Perform(EM_LIMITTEXT, WPARAM(std::max(0, v))); }

void TCustomEdit::SetPasswordChar(char c)
{
    // Going through unsigned char keeps characters above 127 from turning into huge values.
    if (c != passwordChar_) Perform(EM_SETPASSWORDCHAR, WPARAM((unsigned char)c));
}

std::string TCustomEdit::InCharCase(const std::string& s) const { return ChangeCase(s, charCase_); }

void TCustomEdit::SetCharCase(TEditCharCase c)
{
    if (c == charCase_) return;
    charCase_ = c;
    const int a = anchor_, k = caret_;
    ChangeText(ChangeCase(Text(), c));
    // Put back after OnChange has run, and clamped in case the text has become shorter.
    SetSelection(a, k);
}

void TCustomEdit::SetAlignment(TAlignment a)
{
    if (a == alignment_) return;
    alignment_ = a;
    // Alignment is part of the window style, so the window is made again with it.
    RecreateWnd();
}

void TCustomEdit::SetBorderStyle(TBorderStyle s)
{
    // Any style other than bsNone is treated as a single border.
    s = s == bsNone ? bsNone : bsSingle;
    if (s == borderStyle_) return;
    borderStyle_ = s;
    RecreateWnd();
    // The room for the border is part of the automatic height, so it is worked out again.
    AdjustHeight();
}

void TCustomEdit::SetCtl3D(bool v)
{
    if (v == ctl3D_) return;
    ctl3D_ = v;
    RecreateWnd();
    AdjustHeight();
}

void TCustomEdit::SetHideSelection(bool v)
{
    if (v == hideSelection_) return;
    hideSelection_ = v;
    Invalidate();
}

void TCustomEdit::SetAutoSize(bool v)
{
    if (v == autoSize_) return;
    autoSize_ = v;
    AdjustHeight();
}

void TCustomEdit::AdjustHeight()
{
    // The height that fits one line of the font with the sunken border; a stream being read
    // keeps the height it holds.
    if (ComponentState() & csLoading) return;
    if (autoSize_ && borderStyle_ == bsSingle) {
        ControlStyle |= csFixedHeight;
        // A line height of 17 gives 25 with the sunken border and 23 with the flat one.
        SetHeight(LineHeight() + (ctl3D_ ? 8 : 6));
    } else {
        // Without a border or without auto size the present height stays and may be changed
        // freely.
        ControlStyle &= ~csFixedHeight;
    }
}

// ---------------------------------------------------------------- geometry

char TCustomEdit::ShownPasswordChar() const
{
    // The password style alone hides the text behind '*'.
    return passwordChar_ ? passwordChar_ : (EditStyle() & ES_PASSWORD) ? '*' : 0;
}

std::u16string TCustomEdit::ShownText() const { return AnsiToWide(Text()); }

std::u16string TCustomEdit::Display() const
{
    const char c = ShownPasswordChar();
    // One mask character stands for each byte of the text, so positions match those of the hidden
    // text.
    if (c) return std::u16string(Text().size(), AnsiToWide(std::string(1, c))[0]);
    std::u16string w = ShownText();
    w.resize(Text().size(), u'?');  // one character per position of the 8-bit text
    return w;
}

void TCustomEdit::InvalidateLayout()
{
    // Marks the offsets as stale; the next call of Offsets() measures them, so several changes in
    // a row cost one layout.
    offsetsValid_ = false;
    Invalidate();
}

namespace {
long long charactersMeasured = 0;
}  // namespace

long long EditCharactersMeasured() { return charactersMeasured; }

namespace {

// Text laid out in pieces of about this many characters: one layout of a very long line
// costs the toolkit time that grows faster than the length.
constexpr qsizetype kLayoutPiece = 4096;

// x of each boundary of text[from, to) into off[from + 1 .. to], counted on from off[from].
void MeasurePiece(const QString& text, qsizetype from, qsizetype to, const QFont& font, std::vector<int>& off)
{
    const QString d = text.mid(from, to - from);
    // Counts up over all edits and is never reset here, so the difference between two readings
    // tells how much was measured in between.
    charactersMeasured += d.size();
    QTextLayout layout(d, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // The piece before must have been measured already, as its last boundary is where this one
    // begins.
    const int base = off[std::size_t(from)];
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Ligatures, combined marks or a second font break the match of one glyph to one character;
    // the line is then asked for each cursor position.
    if (runs.size() == 1 && runs[0].positions().size() == d.size() && !d.isRightToLeft()) {
        // One glyph per character, in order: a boundary is where its glyph starts.
        const QList<QPointF> pos = runs[0].positions();
        // Each boundary is rounded from its own position, so errors do not add up: characters 7.4
        // wide end at 7, 15 and 22, not at 7, 14 and 21.
        for (qsizetype i = 1; i < d.size(); ++i) off[std::size_t(from + i)] = base + qRound(pos[i].x() - pos[0].x());
    } else {
        for (qsizetype i = 1; i < d.size(); ++i) off[std::size_t(from + i)] = base + qRound(line.cursorToX(int(i)));
    }
    off[std::size_t(to)] = base + qRound(line.naturalTextWidth());
}

// Where a piece starting at from ends: never inside a surrogate pair or before a mark
// that belongs to the character in front of it.
qsizetype PieceEnd(const QString& d, qsizetype from)
{
    // A rest of up to 6144 characters stays whole, so no tiny piece is left over: 6200 characters
    // become 4096 and 2104, while 6000 stay in one.
    if (d.size() - from <= kLayoutPiece + kLayoutPiece / 2) return d.size();
    // The cut moves back from here to a fitting place but stays at least one character past from,
    // otherwise the loop in Offsets() would never end.
    qsizetype end = from + kLayoutPiece;
    while (end > from + 1 && (d[end].isLowSurrogate() || d[end].isMark())) --end;
    return end;
}

}  // namespace

// Gives one entry more than there are characters: the first is 0 and the last is the width of the
// whole text. Empty text yields a single 0, so back() is valid there too. The reference shows new
// values after the next measurement.
const std::vector<int>& TCustomEdit::Offsets() const
{
    if (!offsetsValid_) {
        const QString d = QString::fromStdU16String(Display());
        offsets_.assign(std::size_t(d.size()) + 1, 0);
        // The text is laid out once per change and every boundary read from that
        // layout: measuring each prefix on its own costs the square of the length.
        // A right-to-left text is laid out whole: its pieces would not add up from the left.
        const QFont font = QFontOf(font_);
        const bool whole = d.isRightToLeft();
        for (qsizetype from = 0; from < d.size();) {
            const qsizetype to = whole ? d.size() : PieceEnd(d, from);
            MeasurePiece(d, from, to, font, offsets_);
            from = to;
        }
        offsetsValid_ = true;
    }
    return offsets_;
}

// Client x of the text's first boundary.
int TCustomEdit::TextOrigin() const
{
    const TRect fr = FormatRect();
    const int total = Offsets().back();
    int x = fr.Left - scrollX_;
    // Alignment counts only while the text is narrower than the area; longer text starts at the
    // left, moved by the scroll position.
    if (total < fr.Width()) {
        const DWORD style = EditStyle();
        // The 1 leaves room for the caret, one pixel wide, behind the last character.
        if (style & ES_RIGHT) x = fr.Right - total - 1;
        else if (style & ES_CENTER) x = fr.Left + (fr.Width() - total) / 2;
    }
    return x;
}

TPoint TCustomEdit::PosFromChar(int index) const
{
    const auto& off = Offsets();
    // The index just past the last character is allowed, as the caret can stand there.
    index = std::clamp(index, 0, int(off.size()) - 1);
    return {TextOrigin() + off[std::size_t(index)], FormatRect().Top};
}

int TCustomEdit::CharFromPos(TPoint p) const
{
    const auto& off = Offsets();
    const int x = p.X - TextOrigin();
    // The boundary nearest to x.
    auto it = std::lower_bound(off.begin(), off.end(), x);
    if (it == off.end()) return int(off.size()) - 1;
    int i = int(it - off.begin());
    // With boundaries 0, 10 and 20, an x of 14 first finds 20 and steps back to 10, which is
    // nearer. At exactly 15 the right one stays.
    if (i > 0 && x - off[std::size_t(i - 1)] < off[std::size_t(i)] - x) --i;
    return i;
}

void TCustomEdit::ScrollToCaret()
{
    const TRect fr = FormatRect();
    const auto& off = Offsets();
    const int total = off.back();
    // Text that fits is never scrolled, since TextOrigin places it by its alignment.
    if (total < fr.Width()) {
        scrollX_ = 0;
        return;
    }
    const int cx = off[std::size_t(std::clamp(caret_, 0, int(off.size()) - 1))];
    // One pixel less than the area, kept for the caret at the right edge.
    const int width = std::max(1, fr.Width() - 1);
    // Jumps a quarter of the width further than needed, so typing at the edge does not scroll for
    // each character. With a width of 100, no scrolling and the caret at 130, the position becomes
    // 55 in a long enough text and the caret shows at 75.
    if (cx - scrollX_ > width) scrollX_ = cx - width + width / 4;
    if (cx < scrollX_) scrollX_ = std::max(0, cx - width / 4);
    // Keeps the end of the text at the right edge after deletions, so no empty space opens behind
    // it.
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, total - width));
}

void TCustomEdit::UpdateCaret()
{
    // The system has a single caret, which belongs to the focused window. Without the focus
    // neither the caret nor the scroll position changes here.
    if (!Focused() || !HandleAllocated()) return;
    ScrollToCaret();
    const TPoint p = PosFromChar(caret_);
    SetCaretPos(p.X, p.Y);
}

void TCustomEdit::SetSelection(int anchor, int caret)
{
    const int n = int(Text().size());
    // Callers may pass positions such as -1 or one past the end and rely on this clamping. The
    // anchor may lie on either side of the caret.
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
    if (anchor == anchor_ && caret == caret_) return;
    anchor_ = anchor;
    caret_ = caret;
    UpdateCaret();
    Invalidate();
}

// Steps left over spaces first and then over the word: in "one two" position 6 leads to 4, and 4
// leads to 0.
int TCustomEdit::WordStart(int i) const
{
    const std::string& t = Text();
    while (i > 0 && !IsWordChar(t[std::size_t(i - 1)])) --i;
    while (i > 0 && IsWordChar(t[std::size_t(i - 1)])) --i;
    return i;
}

// Goes over the rest of the word and then the spaces, so it ends at the start of the next word: in
// "one two" 0 leads to 4.
int TCustomEdit::WordEnd(int i) const
{
    const std::string& t = Text();
    const int n = int(t.size());
    while (i < n && IsWordChar(t[std::size_t(i)])) ++i;
    while (i < n && !IsWordChar(t[std::size_t(i)])) ++i;
    return i;
}

// ---------------------------------------------------------------- editing

void TCustomEdit::ReplaceSelection(const std::string& s, bool userEdit)
{
    // Common path of typing, deleting, pasting and replacing by the program. It does not look at
    // readOnly_, so callers acting for the user must check that first.
    std::string text = Text();
    const int start = SelStart(), len = SelLength();
    std::string add = ChangeCase(s, charCase_);
    if (userEdit && maxLength_ > 0) {
        // The selected characters are about to go, so their places count as free: a limit of 10
        // with 9 characters, 2 of them selected, leaves room for 3. Text set by the program may
        // exceed the limit and make this negative.
        const int room = maxLength_ - (int(text.size()) - len);
        // Returns before anything is removed, so a full edit keeps its selection. A plain deletion
        // has nothing to add and goes on.
        if (room <= 0 && !add.empty()) return;
        if (int(add.size()) > room) add.resize(std::size_t(std::max(0, room)));
    }
    if (add.empty() && len == 0) return;
    // A single step of undo is kept, as the whole text from before the edit.
    undoText_ = text;
    undoCaret_ = caret_;
    canUndo_ = true;
    text.replace(std::size_t(start), std::size_t(len), add);
    const int caret = start + int(add.size());
    // Set before ChangeText, so that an OnChange handler finds the selection that belongs to the
    // new text.
    anchor_ = caret_ = caret;
    if (userEdit) modified_ = true;
    ChangeText(text);
    // Needed also when ChangeText found no difference, as with an "a" typed over a selected "a":
    // the selection has still collapsed.
    UpdateCaret();
    Invalidate();
}

void TCustomEdit::NativeChar(char c)
{
    if (ClipboardChar(c)) return;
    switch (c) {
    case 26: Perform(WM_UNDO); return;   // Ctrl+Z
    case 8:
        if (readOnly_) return;
        if (SelLength() == 0) {
            if (caret_ == 0) return;
            // Selects the character before the caret, so that Backspace runs through the same
            // deletion as a selection.
            anchor_ = caret_ - 1;
        }
        ReplaceSelection(std::string(), true);
        return;
    default: break;
    }
    // Remaining control characters insert nothing. The cast keeps characters above 127, negative
    // in a signed char, from being dropped with them.
    if ((unsigned char)c < 32 || readOnly_) return;
    ReplaceSelection(std::string(1, c), true);
}

void TCustomEdit::NativeKey(Word key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    const int n = int(Text().size());
    // With Shift the anchor stays and the selection grows or shrinks; otherwise both ends move
    // together. Targets outside the text are clamped by SetSelection.
    auto moveTo = [&](int target) { SetSelection(shift ? anchor_ : target, target); };
    switch (key) {
    case VK_LEFT:
        // A plain arrow first collapses the selection to its edge: with positions 2 to 6 selected,
        // Left goes to 2 and Right to 6.
        if (!shift && SelLength() > 0 && !ctrl) moveTo(SelStart());
        else moveTo(ctrl ? WordStart(caret_) : caret_ - 1);
        break;
    case VK_RIGHT:
        if (!shift && SelLength() > 0 && !ctrl) moveTo(SelStart() + SelLength());
        else moveTo(ctrl ? WordEnd(caret_) : caret_ + 1);
        break;
    case VK_HOME: moveTo(0); break;
    case VK_END: moveTo(n); break;
    case VK_DELETE:
        if (shift) {
            // Shift+Delete cuts, and WM_CUT does its own read-only check.
            Perform(WM_CUT);
        } else if (!readOnly_) {
            if (SelLength() == 0) {
                if (caret_ >= n) break;
                // Selects the character after the caret; the caret itself is already where it
                // should be afterwards.
                anchor_ = caret_ + 1;
            }
            ReplaceSelection(std::string(), true);
        }
        break;
    case VK_INSERT:
        if (ctrl) Perform(WM_COPY);
        else if (shift) Perform(WM_PASTE);
        break;
    default: break;
    }
}

void TCustomEdit::NativeMouse(TMessage& m)
{
    switch (m.Msg) {
    case WM_LBUTTONDOWN: {
        if (!Focused() && CanFocus()) {
            // Taking the focus leads to CMEnter, which would select everything. The flag tells it
            // that a click is placing the caret, and it is cleared also when SetFocus raises.
            mouseEnter_ = true;
            base::ScopeExit entered([this] { mouseEnter_ = false; });
            SetFocus();  // raises when the focused control refuses to be left
        }
        const int i = CharFromPos(m.Pos());
        // A Shift click keeps the anchor and extends the selection to the point clicked.
        SetSelection((m.Keys() & MK_SHIFT) ? anchor_ : i, i);
        selecting_ = true;
        break;
    }
    case WM_LBUTTONDBLCLK: {
        const int i = CharFromPos(m.Pos());
        // Grows from the click to both sides and leaves out the spaces, unlike the Ctrl+arrow
        // moves: in "one two" a double click at 5 selects 4 to 7.
        int s = i, e = i;
        const std::string& t = Text();
        while (s > 0 && IsWordChar(t[std::size_t(s - 1)])) --s;
        while (e < int(t.size()) && IsWordChar(t[std::size_t(e)])) ++e;
        SetSelection(s, e);
        break;
    }
    case WM_MOUSEMOVE:
        // selecting_ makes sure the press was made in this edit; a button held down elsewhere does
        // not select here.
        if (selecting_ && (m.Keys() & MK_LBUTTON)) SetSelection(anchor_, CharFromPos(m.Pos()));
        break;
    case WM_LBUTTONUP: selecting_ = false; break;
    default: break;
    }
}

// What the platform's edit does with a message nobody took.
void TCustomEdit::Native(TMessage& m)
{
    if (NativeInput(m)) return;
    switch (m.Msg) {
    case WM_SETTEXT: {
        // The state is reset before ChangeText, so OnChange already sees an unmodified edit with
        // the caret at the start.
        anchor_ = caret_ = 0;
        scrollX_ = 0;
        modified_ = false;
        canUndo_ = false;
        ChangeText(TextParam(m));
        UpdateCaret();
        Invalidate();
        m.Result = 1;
        break;
    }
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(m.LParam);
        if (!out || m.WParam == 0) break;
        // WParam is the size of the buffer with its closing zero: a size of 5 takes 4 characters
        // of a longer text, and the result is 4.
        const std::size_t n = std::min<std::size_t>(Text().size(), m.WParam - 1);
        std::memcpy(out, Text().data(), n);
        out[n] = 0;
        m.Result = LRESULT(n);
        break;
    }
    case WM_COPY:
        // A masked text is not copied, otherwise the clipboard would reveal it. WM_CUT follows the
        // same rule.
        if (SelLength() > 0 && !ShownPasswordChar()) Clipboard()->SetAsText(SelText());
        break;
    case WM_CUT:
        if (SelLength() > 0 && !ShownPasswordChar() && !readOnly_) {
            Clipboard()->SetAsText(SelText());
            ReplaceSelection(std::string(), true);
        }
        break;
    case WM_PASTE:
        if (!readOnly_ && Clipboard()->HasFormat(CF_TEXT)) {
            std::string s = Clipboard()->AsText();
            // One line: the text stops at the first line break.
            s = s.substr(0, s.find_first_of("\r\n"));
            ReplaceSelection(s, true);
        }
        break;
    case WM_CLEAR:
        if (!readOnly_) ReplaceSelection(std::string(), true);
        break;
    case WM_UNDO:
    case EM_UNDO:
        if (canUndo_ && !readOnly_) {
            // Swaps the present text with the saved one and leaves canUndo_ set, so a second undo
            // brings the edit back. The copies are needed because both saved values are
            // overwritten next.
            std::string back = undoText_;
            const int caret = undoCaret_;
            undoText_ = Text();
            undoCaret_ = caret_;
            modified_ = true;
            ChangeText(back);
            anchor_ = caret_ = std::min(caret, int(back.size()));
            UpdateCaret();
            Invalidate();
            m.Result = 1;
        }
        break;
    case EM_GETSEL: AnswerGetSel(m, SelStart(), SelStart() + SelLength()); break;
    case EM_SETSEL: {
        int a = caret_, c = caret_;
        ReadSetSel(m, int(Text().size()), a, c);
        SetSelection(a, c);
        break;
    }
    case EM_GETRECT: FormatRectMessage(m); break;
    case EM_SETRECT:
    case EM_SETRECTNP:
        FormatRectMessage(m);
        UpdateCaret();
        // EM_SETRECTNP is the form of the message that does not repaint.
        if (m.Msg == EM_SETRECT) Invalidate();
        break;
    case EM_SCROLLCARET: UpdateCaret(); break;
    case EM_GETMODIFY: m.Result = modified_ ? 1 : 0; break;
    case EM_SETMODIFY: modified_ = m.WParam != 0; break;
    case EM_LINELENGTH: m.Result = LRESULT(Text().size()); break;
    case EM_REPLACESEL: {
        // A replacement by the program does not count as a user's edit, so the flag gets its
        // former value back, whatever OnChange does meanwhile.
        const bool wasModified = modified_;
        ReplaceSelection(TextParam(m), false);
        modified_ = wasModified;
        // WParam tells whether the change may be undone; with 0 the step just saved is given up.
        if (!m.WParam) canUndo_ = false;
        break;
    }
    case EM_LIMITTEXT: maxLength_ = int(m.WParam); break;
    case EM_GETLIMITTEXT: m.Result = maxLength_; break;
    case EM_CANUNDO: m.Result = canUndo_ ? 1 : 0; break;
    case EM_EMPTYUNDOBUFFER: canUndo_ = false; break;
    case EM_SETPASSWORDCHAR:
        passwordChar_ = char(m.WParam);
        InvalidateLayout();
        UpdateCaret();
        break;
    case EM_GETPASSWORDCHAR: m.Result = (unsigned char)passwordChar_; break;
    case EM_SETREADONLY:
        readOnly_ = m.WParam != 0;
        Invalidate();
        m.Result = 1;
        break;
    case EM_POSFROMCHAR: {
        const int i = int(m.WParam);
        // The position after the last character has no character, so it answers -1 although
        // PosFromChar would accept it.
        if (i < 0 || i >= int(Text().size())) {
            m.Result = -1;
            break;
        }
        const TPoint p = PosFromChar(i);
        m.Result = LRESULT(MakeLParam(p.X, p.Y));
        break;
    }
    // The low word carries the character's index; the high word, for the line, stays 0 in a
    // single-line edit.
    case EM_CHARFROMPOS: m.Result = LRESULT(CharFromPos({m.XPos(), m.YPos()}) & 0xFFFF); break;
    case WM_SETFOCUS: {
        // The caret must exist before it can be placed, and a new one stays hidden until
        // ShowCaret.
        CreateCaret(Handle(), 1, LineHeight());
        UpdateCaret();
        ShowCaret(Handle());
        Invalidate();
        break;
    }
    case WM_KILLFOCUS:
        // The release of the button may go to another window, so selecting ends here as well.
        selecting_ = false;
        DestroyCaret();
        Invalidate();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: NativeMouse(m); break;
    default: break;
    }
}

void TCustomEdit::DefaultHandler(TMessage& m)
{
    Native(m);
    TWinControl::DefaultHandler(m);
}

// ---------------------------------------------------------------- messages

void TCustomEdit::WndProc(TMessage& m) { TWinControl::WndProc(m); }

void TCustomEdit::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_COPY: WMCopy(m); break;
    case WM_CUT: WMCut(m); break;
    case WM_PASTE: WMPaste(m); break;
    case WM_CLEAR: WMClear(m); break;
    case WM_UNDO: WMUndo(m); break;
    case WM_SETTEXT: WMSetText(m); break;
    default: TWinControl::Dispatch(m); break;
    }
}





void TCustomEdit::WMGetDlgCode(TWMGetDlgCode& m)
{
    // Keeps the arrow keys for the caret instead of letting the dialog move the focus with them. A
    // multi-line style claims the remaining keys too.
    m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (EditStyle() & ES_MULTILINE) m.Result |= DLGC_WANTALLKEYS;
}





void TCustomEdit::WMSize(TWMSize& m)
{
    // A new size (also a window made again with other styles) gives the text area back its default.
    ResetFormatRect();
    offsetsValid_ = false;
    // The caret may lie outside the new width, so the text is scrolled again.
    UpdateCaret();
    TWinControl::WMSize(m);
}

void TCustomEdit::CMEnter(TMessage& m)
{
    // Entering by keyboard or by call selects everything; a click does not, since it sets its own
    // position.
    if (AutoSelect && !mouseEnter_ && !(EditStyle() & ES_MULTILINE)) SelectAll();
    TWinControl::CMEnter(m);
}

void TCustomEdit::CMFontChanged(TMessage& m)
{
    InvalidateLayout();
    // Without a window there is nothing to fit yet; CreateWnd does it later.
    if (HandleAllocated()) AdjustHeight();
    if (Focused()) {
        // The caret's height is fixed when it is made, so another font needs a new caret, which
        // replaces the old one.
        CreateCaret(Handle(), 1, LineHeight());
        UpdateCaret();
        ShowCaret(Handle());
    }
    TWinControl::CMFontChanged(m);
}

// ---------------------------------------------------------------- painting

void TCustomEdit::PaintWindow(HDC dc)
{
    canvas_->PaintOn(dc, [this] { PaintText(); });
}

void TCustomEdit::PaintText()
{
    TCanvas* c = canvas_.get();
    // Assigned at every paint, because the steps below change the canvas font's color for disabled
    // and selected text.
    c->Font().Assign(*Font());
    if (!Enabled()) c->Font().SetColor(clGrayText);
    const TRect fr = FormatRect();
    const std::u16string d = Display();
    const auto& off = Offsets();
    const int x0 = TextOrigin();
    HDC dc = c->Handle();
    // Saves the clipping, which is narrowed once for the text area and again for the selection;
    // RestoreDC takes both back.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, fr.Left, fr.Top, fr.Right, fr.Bottom);
    c->Brush().SetStyle(bsClear);
    // Only the characters inside the text area (and one beyond each side) are drawn, at
    // their places in the whole text: a long text is not shaped again at every paint.
    const int n = int(d.size());
    // With characters 10 wide, scrolled by 25, upper_bound finds boundary 3 and first becomes 1:
    // character 2 is partly visible and character 1 is the spare one in front. The spare ones
    // leave room for glyphs that reach past their own cell.
    int first = int(std::upper_bound(off.begin(), off.end(), fr.Left - x0) - off.begin()) - 2;
    int last = int(std::lower_bound(off.begin(), off.end(), fr.Right - x0) - off.begin()) + 1;
    first = std::clamp(first, 0, n);
    last = std::clamp(last, first, n);
    const std::u16string shown = d.substr(std::size_t(first), std::size_t(last - first));
    // The piece starts at its boundary in the whole text, so it lands where a full drawing would
    // put it.
    const int xs = x0 + off[std::size_t(first)];
    c->TextOutW(xs, fr.Top, shown);
    if (SelLength() > 0 && (Focused() || !hideSelection_)) {
        const int s = SelStart(), e = s + SelLength();
        const TRect sel = Rect(x0 + off[std::size_t(s)], fr.Top, x0 + off[std::size_t(e)], fr.Top + LineHeight());
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(clHighlight);
        c->FillRect(sel);
        IntersectClipRect(dc, sel.Left, sel.Top, sel.Right, sel.Bottom);
        c->Font().SetColor(clHighlightText);
        c->Brush().SetStyle(bsClear);
        // Draws the same string at the same place once more, now clipped to the highlighted part.
        // The glyphs keep their positions, and one that crosses the edge shows each side in its
        // own color.
        c->TextOutW(xs, fr.Top, shown);
    }
    RestoreDC(dc, saved);
}

int TCustomEdit::LineHeight() const
{
    QFontMetrics fm(QFontOf(font_));
    // Leading is left out, as there is no second line to keep apart.
    return fm.ascent() + fm.descent();
}

}  // namespace platform
