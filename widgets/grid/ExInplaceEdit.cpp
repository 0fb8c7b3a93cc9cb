// The grid's text editor.
#include "widgets/grid/ExInplaceEdit.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/Locale.h"
#include "base/ScopeGuard.h"
#include "base/StringList.h"
#include "platform/system/Beep.h"
#include "platform/system/Clipboard.h"
#include "platform/system/KeyState.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/GridEditors.h"

using namespace platform;

namespace grid {

namespace {
// Bit 22 of a key message's LParam lies within the scan code (bits 16 to 23). The keypad's point
// has scan code 0x53, where that bit is set; the main block's full stop has 0x34, where it is
// clear.
constexpr LPARAM kKeypad = LPARAM(1) << 22;  // the numeric keypad's key
}

TExInplaceEdit::TExInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner)
{
    // An owner of another type leaves exGrid_ null, and the message and key handlers then fall
    // back to the plain inplace editor.
    exGrid_ = dynamic_cast<TExStringGrid*>(AOwner);
}

void TExInplaceEdit::SetVAlign(bool v)
{
    vAlign_ = v;
    SetAlignment(v ? taRightJustify : taLeftJustify);
}

void TExInplaceEdit::UpdateContents()
{
    if (exGrid_) {
        LengthLimit = exGrid_->MaxEditLength();
        WordWrap = exGrid_->WordWrap();
        TAlignment ha = taLeftJustify;
        TVAlignment va = vtaTop;
        exGrid_->GetCellAlignment(exGrid_->GetRealCol(), exGrid_->Row(), ha, va);
        SetVAlign(ha == taRightJustify);
        // Written for every cell, since one editor serves cells of different types: char(0) takes
        // the mask off again after a password cell.
        SetPasswordChar(exGrid_->ActiveEditorType() == edPassword ? exGrid_->PasswordChar : char(0));
        LookupArmed = true;
        // The editor looks like its cell: the cell's brush colour and font.
        TBrush brush;
        brush.SetColor(exGrid_->Color());
        TFont font;
        font.Assign(*exGrid_->Font());
        TColor colorTo = clNone;
        TVAlignment cellVa = vtaTop;
        bool wrap = false;
        TGridDrawState state = 0;
        exGrid_->GetVisualProperties(exGrid_->Col(), exGrid_->Row(), state, false, false, true, brush, colorTo, font, ha,
                                     cellVa, wrap);
        SetColor(brush.Color());
        Font()->Assign(font);
    }
    TInplaceEdit::UpdateContents();
    // Set after the base call, so that the grid's limit is the last one written. A negative limit
    // becomes 0, as for no limit.
    SetMaxLength(LengthLimit > 0 ? LengthLimit : 0);
}

// A letter is upper-cased only right after a blank, tab, line break or hyphen, or at the start.
// Any other character ends the word start without ending the word: "2ND mary-ann o'NEIL" gives
// "2nd Mary-Ann O'neil". The length never changes, so callers can put back a caret position taken
// before the call.
std::string TExInplaceEdit::Capitalize(const std::string& s)
{
    std::string out = s;
    bool start = true;
    for (char& ch : out) {
        const unsigned char u = (unsigned char)ch;
        if (std::isalpha(u)) {
            ch = char(start ? std::toupper(u) : std::tolower(u));
            start = false;
        } else start = ch == ' ' || ch == '\t' || ch == '\n' || ch == '-';
    }
    return out;
}

// Text must already be without the selection the key will replace, and SelStart must lie within
// it, as the mixed-case branch indexes Text with it. KeyPress prepares both.
char TExInplaceEdit::FilterKey(int EditorType, char Key, const std::string& Text, int SelStart, char DecimalSep)
{
    // Taken as unsigned, so that a character above 127 is not negative: it would pass for a
    // control key below and be invalid for the ctype calls.
    const unsigned char k = (unsigned char)Key;
    if (k < 32) return Key;  // Backspace and control keys pass
    const bool digit = std::isdigit(k) != 0;
    const bool atStart = SelStart == 0;
    switch (TEditorType(EditorType)) {
    case edNumeric:
        return digit || (Key == '-' && atStart && Text.find('-') == std::string::npos) ? Key : char(0);
    case edPositiveNumeric: return digit ? Key : char(0);
    case edFloat: {
        // Digits, one sign in front and one decimal separator; nothing else (no exponent).
        if (digit) return Key;
        if (Key == '-') return atStart && Text.find('-') == std::string::npos ? Key : char(0);
        if (Key == DecimalSep && Text.find(DecimalSep) == std::string::npos) return Key;
        return 0;
    }
    case edCapital:
    case edUpperCase: return char(std::toupper(k));
    case edLowerCase: return char(std::tolower(k));
    case edMixedCase: {
        // atStart is tested first, so the index never becomes -1. Only a blank counts as a word
        // start here; KeyPress afterwards runs Capitalize over the whole text, which also knows
        // hyphens, tabs and line breaks.
        const bool wordStart = atStart || Text[std::size_t(SelStart - 1)] == ' ';
        return wordStart ? char(std::toupper(k)) : Key;
    }
    default: return Key;
    }
}

// NewText is the whole text as it would stand after the paste, not the pasted piece: "-" pasted in
// front of "12" is judged as "-12". The letter-case types accept everything here because WMPaste
// converts the case afterwards.
bool TExInplaceEdit::PasteAccepts(int EditorType, const std::string& NewText)
{
    switch (TEditorType(EditorType)) {
    case edNumeric: return IsType(NewText) == TAutoType::atNumeric;
    // No sign in a positive number, pasted or typed.
    case edPositiveNumeric:
        return IsType(NewText) == TAutoType::atNumeric && NewText.find_first_of("-+") == std::string::npos;
    case edFloat: return IsType(NewText) == TAutoType::atNumeric || IsType(NewText) == TAutoType::atFloat;
    default: return true;
    }
}

// The search begins one before pos, so a caret right behind a line break belongs to the new line.
// In "ab\ncd" position 3 gives 3, while position 2, in front of the break, gives 0.
int TExInplaceEdit::LineStart(int pos) const
{
    if (pos <= 0) return 0;
    const std::size_t p = Text().rfind('\n', std::size_t(pos - 1));
    return p == std::string::npos ? 0 : int(p) + 1;
}

// A caret in front of a break is already at its line's end: in "ab\ncd" positions 0 to 2 give 2,
// and 3 to 5 give 5, the text's length.
int TExInplaceEdit::LineEnd(int pos) const
{
    const std::string t = Text();
    const std::size_t p = t.find('\n', std::size_t(std::max(0, pos)));
    return p == std::string::npos ? int(t.size()) : int(p);
}

bool TExInplaceEdit::OnFirstLine() const { return LineStart(SelStart()) == 0; }
bool TExInplaceEdit::OnLastLine() const { return LineEnd(SelStart()) == int(Text().size()); }

bool TExInplaceEdit::Commit()
{
    if (!exGrid_) return true;
    if (exGrid_->CommitEdit()) return true;
    if (exGrid_->Navigation.EditSelectAll) SelectAll();
    else SetSelStart(int(Text().size()));
    return false;
}

void TExInplaceEdit::WMKeyDown(TWMKeyDown& m)
{
    if (!exGrid_) {
        TInplaceEdit::WMKeyDown(m);
        return;
    }
    const Word key = m.CharCode();
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Ctrl+Enter ends a multi-line edit as Enter ends a single line.
    if (key == VK_RETURN && ctrl && exGrid_->Navigation.LineFeedOnEnter) {
        // Windows follows the key-down with a character message, a line feed when Ctrl is held.
        // The flag makes WMChar swallow it, so that it does not reach the text after the edit has
        // ended.
        skipChar_ = true;
        char k = '\r';
        TInplaceEdit::KeyPress(k);
        // A zero code marks the key as used up.
        m.SetCharCode(0);
        return;
    }
    // Up and Down stay in a multi-line text until its first or last line.
    if ((key == VK_UP && !OnFirstLine()) || (key == VK_DOWN && !OnLastLine())) {
        // The caret keeps its column, cut to the length of the line it enters. In "abcd\nef" Up
        // from 7 has ls 5 and column 2, and goes to min(0 + 2, 4) = 2. Down from 3 has next = 5,
        // and goes to min(5 + 3, 7) = 7.
        const int caret = SelStart(), ls = LineStart(caret), column = caret - ls;
        int target;
        // ls - 1 is the break that ends the line above. It is never negative, because Up gets here
        // only when the caret is not on the first line.
        if (key == VK_UP) target = std::min(LineStart(ls - 1) + column, ls - 1);
        else {
            const int next = LineEnd(caret) + 1;
            target = std::min(next + column, LineEnd(next));
        }
        SetSelStart(target);
        m.SetCharCode(0);
        return;
    }
    TInplaceEdit::WMKeyDown(m);
}

void TExInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (!exGrid_) {
        TInplaceEdit::KeyDown(Key, Shift);
        return;
    }
    TExStringGrid* g = exGrid_;
    // Decided at key-down and read by Complete at key-up. Without it a Backspace over a completed
    // ending would bring that ending straight back. The range VK_LEFT to VK_DOWN covers the four
    // arrow keys, whose codes are consecutive.
    LookupArmed = !(Key == VK_BACK || Key == VK_DELETE || Key == VK_RETURN || (Key >= VK_LEFT && Key <= VK_DOWN));
    const bool plain = !(Shift & (ssShift | ssCtrl | ssAlt));
    if (Key == VK_RETURN && (Shift & (ssShift | ssCtrl)) && g->SizeWhileTyping.Height && g->Multilinecells) {
        // The row grows to the lines the text will have.
        const std::string t = Text() + "\n ";
        const int lines = int(std::count(t.begin(), t.end(), '\n')) + 1;
        g->SizeToLines(g->Row(), lines, 2 * g->XYOffset().Y);
        if (g->OnEndRowSize) g->OnEndRowSize(g, g->Row());
    }
    // Walking out of the text at its ends moves the edit to the next cell.
    const bool left = Key == VK_LEFT && SelLength() == 0 && SelStart() == 0;
    const bool right = Key == VK_RIGHT && SelLength() == 0 && SelStart() == int(Text().size());
    if (g->Navigation.CursorWalkEditor && plain && (left || right)) {
        const int c = g->Col() + (left ? -1 : 1), r = g->Row();
        const bool inside = left ? c >= g->FixedCols() : c < g->ColCount() - g->FixedRightCols();
        if (inside) {
            // The value is judged while the editor is still open on its cell. A refusal eats the
            // key and the editor stays where it is.
            if (!Commit()) {
                Key = 0;
                return;
            }
            g->HideInplaceEdit();
            g->AdvanceEditAlong(adLeftRight, g->Col(), r, true, true, right, false);
        }
        // The key is also used up at the outermost editable column, where there is no cell to walk
        // to.
        Key = 0;
        return;
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

// Only the text before the caret is matched, and the rest is selected so that the next key typed
// replaces it. If "Ap" finds "Apple", the text becomes "Apple" with the caret position 2 and a
// selection of 5 - 2 = 3 characters. Callers must have a grid, as KeyUp has checked.
void TExInplaceEdit::Complete()
{
    TExStringGrid* g = exGrid_;
    if (!LookupArmed || SelLength() > 0 || !g->Lookup || g->LookupItems().Count() == 0) return;
    std::vector<std::string> items;
    for (int i = 0; i < g->LookupItems().Count(); ++i) items.push_back(g->LookupItems().Get(i));
    const int caret = SelStart();
    std::string out;
    if (LookupMatch(items, Text().substr(0, std::size_t(caret)), g->LookupCaseSensitive, out) < 0) return;
    // Text that is already complete is left alone, so that its ending does not become selected.
    if (out == Text()) return;
    SetText(out);
    SetSelStart(caret);
    SetSelLength(int(out.size()) - caret);
}

void TExInplaceEdit::KeyUp(Word& Key, TShiftState Shift)
{
    if (!exGrid_ || Key == VK_LEFT || Key == VK_RIGHT) return;
    TInplaceEdit::KeyUp(Key, Shift);
    // The base handler may have led to the editor being closed; then there is no typed text to
    // complete or measure.
    if (!Visible()) return;
    Complete();
    TExStringGrid* g = exGrid_;
    if (g->SizeWhileTyping.Width) {
        // The column widens to the text being typed.
        g->Canvas()->Font().Assign(*Font());
        const int w = g->Canvas()->TextWidth(Text()) + 2 * g->XYOffset().X + 6;
        // The column only grows: deleting text does not narrow it.
        if (w > g->ColWidths(g->Col())) g->SetColWidths(g->Col(), w);
    }
    if (g->SizeWhileTyping.Height && g->WordWrap()) {
        g->AutoSizeRow(g->Row());
        if (g->OnEndRowSize) g->OnEndRowSize(g, g->Row());
    }
    const int caret = SelStart();
    // Reports the position of the character before the caret. With the caret at 0 there is none,
    // so (-1,-1) and -1 are passed.
    g->EditProgress(Text(), caret > 0 ? PosFromChar(caret - 1) : TPoint{-1, -1}, caret > 0 ? caret : -1);
    // A text that starts with "=" switches cell selection on, and it is worked out again at each
    // key-up, so removing the sign switches it off. WMKillFocus ends it too.
    g->SetCellSelectMode(!Text().empty() && Text()[0] == '=');
}

void TExInplaceEdit::WMChar(TWMChar& m)
{
    if (!exGrid_) {
        TInplaceEdit::WMChar(m);
        return;
    }
    if (skipChar_ && (m.CharCode() == '\r' || m.CharCode() == '\n')) {
        skipChar_ = false;
        return;
    }
    // Any other character drops the flag, so it cannot swallow a later, separate Enter.
    skipChar_ = false;
    TExStringGrid* g = exGrid_;
    if (g->ExcelStyleDecimalSeparator && m.CharCode() == '.' && (m.LParam & kKeypad))
        m.SetCharCode(Word((unsigned char)base::FormatSettings().DecimalSeparator));
    const Word ch = m.CharCode();
    // A full text refuses further characters unless a selection makes room. Backspace, Escape and
    // Enter pass: with a limit of 5 and "abcde", "x" is dropped but Backspace still works.
    if (LengthLimit > 0 && int(Text().size()) >= LengthLimit && SelLength() == 0 && ch != 8 && ch != 27 && ch != 13)
        return;
    const TEditorType t = g->ActiveEditorType();
    // Only the text types may hold a line break; for the others Enter goes on to the base class.
    const bool plainText = t == edNormal || t == edCapital || t == edMixedCase || t == edLowerCase || t == edUpperCase;
    if (ch == 13 && g->Navigation.LineFeedOnEnter && plainText) {
        SetSelText("\n");  // a line break
        return;
    }
    TInplaceEdit::WMChar(m);
}

void TExInplaceEdit::KeyPress(char& Key)
{
    if (exGrid_ && Key != '\r' && Key != 27 && Key != '\t') {
        // Clamped to the text, since erase raises for a start beyond the end.
        const int start = std::min(SelStart(), int(Text().size()));
        // A selection is replaced by the key: judge the text without it.
        std::string rest = Text();
        rest.erase(std::size_t(start), std::size_t(std::max(0, SelLength())));
        const TEditorType t = exGrid_->ActiveEditorType();
        // With "-12" wholly selected, a typed "-" is judged against an empty rest at position 0
        // and let in; judged against "-12" it would be refused.
        const char in = FilterKey(t, Key, rest, start, base::FormatSettings().DecimalSeparator);
        if (!in) {
            // The whole-number types beep at every refusal, the float type only at a misplaced sign.
            if (t == edNumeric || t == edPositiveNumeric || (t == edFloat && Key == '-')) MessageBeep(0);
            Key = 0;
            return;
        }
        Key = in;
        // Mixed case inserts the character itself, because Capitalize rewrites the whole text and
        // must see the new character in it. The base class is asked first and may refuse by
        // zeroing k. Rewriting the text loses the caret, so it is saved and put back, and Key is
        // cleared to keep the character from being inserted twice.
        if (t == edMixedCase && (unsigned char)Key >= 32) {
            char k = Key;
            TInplaceEdit::KeyPress(k);
            if (!k) return;
            SetSelText(std::string(1, k));
            const int caret = SelStart();
            SetText(Capitalize(Text()));
            SetSelStart(caret);
            Key = 0;
            return;
        }
    }
    TInplaceEdit::KeyPress(Key);
}

// Nothing in the text changes until both events, the length limit and the editor type have agreed
// to the result. A paste that fails one of them is dropped whole, never shortened.
void TExInplaceEdit::WMPaste(TMessage& m)
{
    TExStringGrid* g = exGrid_;
    if (!g) {
        TInplaceEdit::WMPaste(m);
        return;
    }
    std::string value = Clipboard()->AsText();
    if (value.empty()) return;
    bool allow = true;
    if (g->OnClipboardBeforePasteCell) g->OnClipboardBeforePasteCell(this, g->GetRealCol(), g->Row(), value, allow);
    if (!allow) return;
    const std::string t = Text();
    const int start = std::min(SelStart(), int(t.size())), len = SelLength();
    // The text as it would become: "abcd" with start 1, len 2 and the value "X" gives "a" + "X" +
    // "d". The limit and the type are checked on this, so a paste over a selection gets the room
    // the selection frees.
    const std::string now = t.substr(0, std::size_t(start)) + value + t.substr(std::size_t(start + len));
    if (LengthLimit > 0 && int(now.size()) > LengthLimit) return;
    if (g->OnClipboardPaste) g->OnClipboardPaste(this, allow);
    if (!allow) return;
    const TEditorType type = g->ActiveEditorType();
    if (!PasteAccepts(type, now)) return;
    std::string text = now;
    if (type == edMixedCase) text = Capitalize(text);
    else if (type == edLowerCase) std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::tolower((unsigned char)c)); });
    else if (type == edUpperCase || type == edCapital)
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::toupper((unsigned char)c)); });
    // The whole text replaced as one edit: Ctrl+Z gives back the text before the paste.
    SelectAll();
    Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text.c_str()));
    // A paste over a selection leaves the pasted part selected; otherwise the caret goes behind
    // it. value.size() still fits after the case conversion, which keeps the length.
    if (len > 0) {
        SetSelStart(start);
        SetSelLength(int(value.size()));
    } else SetSelStart(start + int(value.size()));
    Change();
}

void TExInplaceEdit::WMCopy(TMessage& m)
{
    // Stays true when no handler is set, so the copy then goes ahead.
    bool allow = true;
    if (exGrid_ && exGrid_->OnClipboardCopy) exGrid_->OnClipboardCopy(this, allow);
    if (allow) TInplaceEdit::WMCopy(m);
}

void TExInplaceEdit::WMCut(TMessage& m)
{
    bool allow = true;
    if (exGrid_ && exGrid_->OnClipboardCut) exGrid_->OnClipboardCut(this, allow);
    if (allow) TInplaceEdit::WMCut(m);
}

void TExInplaceEdit::WMSetFocus(TWMSetFocus& m)
{
    TInplaceEdit::WMSetFocus(m);
    if (!exGrid_) return;
    if (!exGrid_->Navigation.EditSelectAll) SetSelStart(int(Text().size()));
    // Comes last, after the base class and the line above have set the caret or selection, so that
    // a mouse position can override them.
    exGrid_->PlaceCaretFromMouse(this);
}

// The bookkeeping up to the base call runs for every loss of focus, including a move to the grid
// itself. Validation follows only when the editor is still visible and the focus goes elsewhere. A
// switch to another program skips CommitEditLeaving, so a refusal there cannot keep the editor
// open.
void TExInplaceEdit::WMKillFocus(TWMKillFocus& m)
{
    TExStringGrid* g = exGrid_;
    if (g) {
        g->InplaceEditLeaving();
        const std::string t = Text();
        // Only a non-empty text that the list does not yet hold is added, so the history gains no
        // duplicates.
        if (g->LookupHistory && !t.empty() && g->LookupItems().IndexOf(t) < 0) g->LookupItems().Add(t);
        g->SetCellSelectMode(false);
    }
    TInplaceEdit::WMKillFocus(m);
    // Left for another window (none named: one of another program): the value is judged
    // now, and the editor closes with the cell's text (kept or old) whatever the judgement,
    // also when it raises.
    if (!g || !Visible() || !g->HandleAllocated() || HWND(m.WParam) == g->Handle()) return;
    // The judge's own window (a message box) has the focus while the value is judged: the
    // editor stays, for the value to be mended when the judgement ends.
    if (g->Validating()) return;
    // Another control of the grid's form: a refused value keeps the editor, which takes the
    // keys back once this focus change is over.
    if (m.LParam != FOCUS_PROGRAM_SWITCH && !g->CommitEditLeaving(reinterpret_cast<TWinControl*>(m.WParam))) return;
    // Runs after CommitEdit, so the cell is looked up at that moment: the one under validation if
    // both its column and row are set, else the current one.
    auto close = [&] {
        const int c = g->ValidateCol() >= 0 && g->ValidateRow() >= 0 ? g->ValidateCol() : g->Col();
        const int r = g->ValidateCol() >= 0 && g->ValidateRow() >= 0 ? g->ValidateRow() : g->Row();
        SetText(g->GetEditText(c, r));
        g->HideInplaceEdit();
        g->InplaceEditLeft();
        // Left for another window: the grid has the keys when this one has them again.
        FocusOnReturn(g);
    };
    base::ScopeExit closeAnyway(close);
    g->CommitEdit();
}

void TExInplaceEdit::DblClick()
{
    TInplaceEdit::DblClick();
    if (exGrid_ && exGrid_->OnDblClickCell) exGrid_->OnDblClickCell(exGrid_, exGrid_->Row(), exGrid_->Col());
}

}  // namespace grid
