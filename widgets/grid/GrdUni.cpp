/*
 * Lets an edit and a combo box hold characters beyond the 8-bit page while the platform control
 * goes on storing and editing narrowed text. Both controls own a shadow that is reconciled with
 * the platform's text on reads and on Change, so a const getter may update it. Where the new wide
 * text is known beforehand, it is announced before the platform acts and taken over once the
 * narrowed result agrees; other changes are worked out by comparing the old and new 8-bit texts.
 * The combo's item list keeps wide copies by index and checks them against the platform's items.
 */
#include "widgets/grid/GrdUni.h"

#include <algorithm>

#include "platform/Messages.h"

namespace grid {

using namespace platform;

namespace {

constexpr Word kNarrowChar = 255;  // what 8-bit handlers see of a wider character

// Out-of-range positions are clamped, not refused: a start past the end appends, a negative one
// counts as 0, and a length running past the end stops there.
WideString Replaced(const WideString& s, int start, int length, const WideString& text)
{
    const std::size_t a = std::min(s.size(), std::size_t(std::max(0, start)));
    const std::size_t n = std::min(s.size() - a, std::size_t(std::max(0, length)));
    return s.substr(0, a) + text + s.substr(a + n);
}

}  // namespace

// ---------------------------------------------------------------- the wide text beside the 8-bit one

void TWideTextShadow::Sync(const std::string& ansi, int caret) const
{
    // An announcement serves one Sync only, matched or not, so a stale one cannot be applied to a
    // later change. Comparing in 8 bits shows whether the announced edit really took place.
    if (expecting_) {
        expecting_ = false;
        if (WideToAnsi(expected_) == ansi) {
            if (expected_ != wide_) before_ = wide_;
            wide_ = expected_;
            return;
        }
    }
    const std::string old = WideToAnsi(wide_);
    // Equal in 8 bits counts as unchanged, which keeps the wide characters that narrowing would
    // lose.
    if (old == ansi) return;
    // Changed cuts its result out of wide_, so it must run before wide_ is moved into before_.
    WideString changed = Changed(old, ansi, caret);
    before_ = std::move(wide_);
    wide_ = std::move(changed);
}

WideString TWideTextShadow::Changed(const std::string& old, const std::string& ansi, int caret) const
{
    // A replacement of r characters at d by k, the caret after it at d + k: the least r
    // that gives the new text.
    const long long grown = (long long)ansi.size() - (long long)old.size();
    if (caret >= 0) {
        // Starting at -grown keeps k from going negative: a text 3 shorter must have lost at least
        // 3 characters.
        for (long long r = std::max(0LL, -grown); r <= (long long)old.size(); ++r) {
            const long long k = r + grown, d = caret - k;
            // These bounds also keep the compare calls below from throwing on a position past the
            // end of either string.
            if (d < 0 || d + r > (long long)old.size() || d + k > (long long)ansi.size()) continue;
            const std::size_t at = std::size_t(d), gone = std::size_t(r), put = std::size_t(k);
            if (old.compare(0, at, ansi, 0, at) == 0 && old.compare(at + gone, std::string::npos, ansi, at + put) == 0)
                return wide_.substr(0, at) + AnsiToWide(ansi.substr(at, put)) + wide_.substr(at + gone);
        }
    }
    // Not a replacement ending at the caret: keep the common start and end.
    std::size_t p = 0;
    while (p < old.size() && p < ansi.size() && old[p] == ansi[p]) ++p;
    // The common end stops where the common start ended, so no character is counted twice: "aa" to
    // "aaa" gives p = 2, q = 0 and one character inserted at the end.
    std::size_t q = 0;
    while (q < old.size() - p && q < ansi.size() - p && old[old.size() - 1 - q] == ansi[ansi.size() - 1 - q]) ++q;
    return wide_.substr(0, p) + AnsiToWide(ansi.substr(p, ansi.size() - p - q)) + wide_.substr(wide_.size() - q);
}

WideString TWideTextShadow::Get(const std::string& ansi, int caret) const
{
    Sync(ansi, caret);
    return wide_;
}

void TWideTextShadow::Expect(const std::string& ansi, int start, int length, const WideString& text)
{
    // Brings wide_ up to date first, since start and length refer to the text as it is now; this
    // also uses up any earlier announcement.
    Sync(ansi);
    expected_ = Replaced(wide_, start, length, text);
    expecting_ = true;
}

// When the undo arrives, Sync swaps the two texts: with "b" current and "a" before, "a" becomes
// current and "b" is remembered, so a second undo brings "b" back.
void TWideTextShadow::ExpectUndo(const std::string& ansi, int caret)
{
    Sync(ansi, caret);
    expected_ = before_;
    expecting_ = true;
}

// ---------------------------------------------------------------- edit

TCustomUNIEdit::TCustomUNIEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

WideString TCustomUNIEdit::Text() const { return shadow_.Get(TCustomEdit::Text(), CaretIndex()); }

void TCustomUNIEdit::SetText(const WideString& Value)
{
    if (Value == Text()) return;
    // Set before the platform's text changes, so that a Sync during that change already finds a
    // matching wide text and keeps it.
    shadow_.Set(Value);
    const std::string ansi = WideToAnsi(Value);
    if (ansi == TCustomEdit::Text()) {  // only characters the 8-bit page lacks changed
        ShownTextChanged();
        Change();
    } else {
        TCustomEdit::SetText(ansi);
    }
}

std::u16string TCustomUNIEdit::ShownText() const { return shadow_.Get(TCustomEdit::Text(), CaretIndex()); }

WideString TCustomUNIEdit::SelText() const
{
    return Text().substr(std::size_t(SelStart()), std::size_t(SelLength()));
}

void TCustomUNIEdit::SetSelText(const WideString& Value)
{
    // Must precede the replacement, because the selection still describes the old text here.
    shadow_.Expect(TCustomEdit::Text(), SelStart(), SelLength(), Value);
    TCustomEdit::SetSelText(WideToAnsi(Value));
    // Uses up the announcement if no Change did so on the way; otherwise the texts already agree
    // and nothing happens.
    shadow_.Sync(TCustomEdit::Text());
}

void TCustomUNIEdit::Change()
{
    // Runs before the inherited Change, so that code called from there reads the new wide text,
    // and while the caret still marks the end of the replaced stretch.
    shadow_.Sync(TCustomEdit::Text(), CaretIndex());
    TCustomEdit::Change();
}

void TCustomUNIEdit::WndProc(TMessage& m)
{
    if ((m.Msg == WM_UNDO || m.Msg == EM_UNDO) && CanUndo() && !ReadOnly()) {
        shadow_.ExpectUndo(TCustomEdit::Text(), CaretIndex());
        TCustomEdit::WndProc(m);
        // An undo that changed nothing must not leave its text waiting for a later edit.
        shadow_.EndExpect();
        return;
    }
    TCustomEdit::WndProc(m);
}

void TCustomUNIEdit::WMChar(TWMChar& m)
{
    const Word code = m.CharCode();
    if (code < 256) {
        // Control characters such as Backspace are not announced; Sync works out their effect from
        // the caret.
        if (code >= 32) shadow_.Expect(TCustomEdit::Text(), SelStart(), SelLength(), WideString(1, char16_t(code)));
        TCustomEdit::WMChar(m);
        return;
    }
    // The key-press handlers see a placeholder; left alone, the character goes in whole.
    m.SetCharCode(kNarrowChar);
    TWinControl::WMChar(m);
    // Three outcomes: 255 left in place enters the original character, another nonzero code goes
    // on as the handler's own choice, and 0 drops the key. A typed character whose code really is
    // 255 took the branch above.
    if (m.CharCode() == kNarrowChar) {
        if (!ReadOnly()) SetSelText(WideString(1, char16_t(code)));
    } else if (m.CharCode()) {
        DefaultHandler(m);
    }
}

// ---------------------------------------------------------------- combo box items

TListItems& TComboBoxStrings::Platform() const { return combo_.TCustomComboBox::Items(); }

// Copies are matched by index. One that no longer narrows to its item's 8-bit text is replaced by
// that text widened.
void TComboBoxStrings::Align() const
{
    const TListItems& items = Platform();
    const std::size_t n = std::size_t(items.Count());
    std::vector<WideString> fresh(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& s = items.Get(int(i));
        fresh[i] = i < wide_.size() && WideToAnsi(wide_[i]) == s ? wide_[i] : AnsiToWide(s);
    }
    wide_.swap(fresh);
}

WideString TComboBoxStrings::Get(int index) const
{
    // Comes before the cast below, which would turn a negative index into a huge one.
    const std::string& s = Platform().Get(index);  // raises for a bad index
    const std::size_t i = std::size_t(index);
    if (i < wide_.size() && WideToAnsi(wide_[i]) == s) return wide_[i];
    return AnsiToWide(s);
}

int TComboBoxStrings::GetCount() const { return Platform().Count(); }
void* TComboBoxStrings::GetObject(int index) const { return Platform().GetObject(index); }
void TComboBoxStrings::PutObject(int index, void* obj) { Platform().PutObject(index, obj); }

int TComboBoxStrings::Add(const WideString& s)
{
    // Needed before the platform's list grows: wide_ then has one entry per item, so the index
    // returned below is a valid place to insert.
    Align();
    const int index = Platform().Add(WideToAnsi(s));  // a sorted list chooses the place
    wide_.insert(wide_.begin() + index, s);
    return index;
}

void TComboBoxStrings::Insert(int index, const WideString& s)
{
    Align();
    Platform().Insert(index, WideToAnsi(s));
    wide_.insert(wide_.begin() + index, s);
}

void TComboBoxStrings::Delete(int index)
{
    Align();
    Platform().Delete(index);
    wide_.erase(wide_.begin() + index);
}

void TComboBoxStrings::Clear()
{
    const WideString text = combo_.Text();
    Platform().Clear();
    wide_.clear();
    combo_.SetText(text);
    combo_.Update();
}

void TComboBoxStrings::SetUpdateState(bool updating)
{
    if (updating) Platform().BeginUpdate();
    else Platform().EndUpdate();
}

// ---------------------------------------------------------------- combo box

TCustomUNIComboBox::TCustomUNIComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner), items_(std::make_unique<TComboBoxStrings>(*this))
{
}

TCustomUNIComboBox::~TCustomUNIComboBox() = default;

// Null when the combo has no edit part; callers then pass -1 as the caret or skip the edit.
TCustomEdit* TCustomUNIComboBox::Edit() const { return dynamic_cast<TCustomEdit*>(EditControl()); }

WideString TCustomUNIComboBox::Text() const
{
    const TCustomEdit* edit = Edit();
    return shadow_.Get(TCustomComboBox::Text(), edit ? edit->CaretIndex() : -1);
}

void TCustomUNIComboBox::SetText(const WideString& Value)
{
    if (Value == Text()) return;
    if (!EditStyle()) {  // the item with that text
        // With no such item, the selection and the shown text become empty.
        const int index = items_->IndexOf(Value);
        SetItemIndex(index);
        shadow_.Set(index >= 0 ? items_->Get(index) : WideString());
        ShownTextChanged();
        return;
    }
    shadow_.Set(Value);
    TCustomComboBox::SetText(WideToAnsi(Value));
    // If the platform kept something other than the narrowed value, the shadow follows what it
    // kept.
    shadow_.Sync(TCustomComboBox::Text());
    ShownTextChanged();
}

std::u16string TCustomUNIComboBox::ShownItemText(int Index) const { return items_->Get(Index); }

std::u16string TCustomUNIComboBox::ShownEditText(const std::string& text) const
{
    const TCustomEdit* edit = Edit();
    return shadow_.Get(text, edit ? edit->CaretIndex() : -1);
}

void TCustomUNIComboBox::SetText(const std::string& s) { SetText(AnsiToWide(s)); }

WideString TCustomUNIComboBox::SelText() const
{
    if (!EditStyle()) return WideString();
    return Text().substr(std::size_t(SelStart()), std::size_t(SelLength()));
}

void TCustomUNIComboBox::SetSelText(const WideString& Value)
{
    TCustomEdit* edit = Edit();
    if (!edit) return;
    shadow_.Expect(TCustomComboBox::Text(), SelStart(), SelLength(), Value);
    edit->SetSelText(WideToAnsi(Value));
    shadow_.Sync(TCustomComboBox::Text());
}

void TCustomUNIComboBox::ComboWndProc(TMessage& Message, TWinControl* Child)
{
    TCustomEdit* edit = Edit();
    if ((Message.Msg == WM_UNDO || Message.Msg == EM_UNDO) && edit && Child == edit && edit->CanUndo() &&
        !edit->ReadOnly()) {
        shadow_.ExpectUndo(TCustomComboBox::Text(), edit->CaretIndex());
        TCustomComboBox::ComboWndProc(Message, Child);
        shadow_.EndExpect();
        return;
    }
    if (Message.Msg != WM_CHAR) {
        TCustomComboBox::ComboWndProc(Message, Child);
        return;
    }
    const Word code = Message.CharCode();
    if (code < 256) {
        DoEditCharMsg(Message);
        // DoEditCharMsg may replace the code or clear it to drop the key, so the code is read from
        // the message again from here on.
        if (!Message.CharCode()) return;
        // With the list open, Enter and Escape stop here. A key-press handler that clears the key
        // keeps the list open.
        if ((Message.CharCode() == 13 || Message.CharCode() == 27) && DroppedDown()) {
            char ch = char(Message.CharCode());
            KeyPress(ch);
            if (ch) SetDroppedDown(false);  // only closes the list
            return;
        }
        if (Message.CharCode() >= 32 && Edit())
            shadow_.Expect(TCustomComboBox::Text(), SelStart(), SelLength(), WideString(1, char16_t(Message.CharCode())));
        TCustomComboBox::ComboWndProc(Message, Child);
        return;
    }
    Message.SetCharCode(kNarrowChar);
    DoEditCharMsg(Message);
    // Where char is signed, 255 becomes -1 here, so the test below goes through unsigned char to
    // recognise the placeholder again.
    char ch = char(Message.CharCode());
    if (ch) KeyPress(ch);
    if (!ch) return;
    // Left alone, the placeholder stands for the whole character; a handler may type another.
    const WideString typed = Word((unsigned char)ch) == kNarrowChar ? WideString(1, char16_t(code))
                                                                    : AnsiToWide(std::string(1, ch));
    // SetSelText does not look at ReadOnly itself, so it is checked here.
    if (TCustomEdit* edit = Edit(); edit && !edit->ReadOnly()) SetSelText(typed);
}

void TCustomUNIComboBox::CNCommand(TMessage& m)
{
    if (m.WParamHi() != CBN_SELCHANGE) {
        TCustomComboBox::CNCommand(m);
        return;
    }
    const int index = ItemIndex();
    // The wide text comes from the item, because the 8-bit text set below could not restore
    // characters outside the page. The shadow is set before Click and Change, so their handlers
    // read the new item's wide text.
    const WideString item = index >= 0 && index < items_->Count() ? items_->Get(index) : WideString();
    SetItemIndex(index);  // shows the item's 8-bit text without events
    shadow_.Set(item);
    ShownTextChanged();
    Click();
    Change();
}

void TCustomUNIComboBox::KeyPress(char& Key)
{
    // Backspace reaches the event only, not the platform's own key handling.
    if (Key == 8) {
        if (OnKeyPress) OnKeyPress(this, Key);
        return;
    }
    TCustomComboBox::KeyPress(Key);
}

void TCustomUNIComboBox::Change()
{
    const TCustomEdit* edit = Edit();
    shadow_.Sync(TCustomComboBox::Text(), edit ? edit->CaretIndex() : -1);
    TCustomComboBox::Change();
}

}  // namespace grid
