/*
 * Lets a document, meaning lines, undo list and syntax styler, exist apart from the editor that
 * shows it, and adds the editor's side of that link, a list of stylers and line checkers.
 * TExMemoSource::SetMemo and TExCustomMemo::SetMemoSource call each other until both ends agree,
 * and their equality tests end the exchange. Detaching copies the editor's view state and
 * bookmarks into the source, and attaching puts them back. AttachDocument swaps the editor between
 * its own document and a source's. The source and the styler list register components through
 * Refer and drop them in Notification.
 */
#include "widgets/memo/MemoSource.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/StringList.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"
#include "widgets/memo/UndoList.h"

namespace memo {

using namespace platform;

TExMemoSource::TExMemoSource(TComponent* owner)
    : TComponent(owner), lines_(std::make_unique<TExMemoStrings>()), undo_(std::make_unique<TExUndoList>())
{
}

TExMemoSource::~TExMemoSource()
{
    // Sends the editor back to its own document through SetMemoSource and SetMemo, so it no longer
    // shows lines_ or undo_ when they are destroyed.
    if (memo_ && memo_->MemoSource() == this) memo_->SetMemoSource(nullptr);
    Unlink();
}

void TExMemoSource::Unlink()
{
    // Compares with memo_, so on detaching Unlink must run before memo_ is cleared; a styler now
    // tied to another editor is left alone.
    if (styler_ && styler_->AllStyles().Memo() == memo_) styler_->AllStyles().SetMemo(nullptr);
    lines_->SetMemo(nullptr);
    lines_->OnChange = nullptr;
    undo_->SetOwner(nullptr);
}

void TExMemoSource::SetMemo(TExCustomMemo* e)
{
    if (e == memo_) return;
    // The editor's MemoSource setter detaches the source it shows and comes back here.
    if (e && e->MemoSource() != this) {
        e->SetMemoSource(this);
        return;
    }
    if (TExCustomMemo* d = memo_) {
        // Read while the editor still shows this document; after AttachDocument below it would
        // report on its own one.
        readOnly_ = d->ReadOnly;
        modified_ = d->Modified();
        d->GetMemoState(state_);
        bookmarks_.clear();
        for (int i = 0; i < 10; ++i) bookmarks_.push_back(d->GetBookmarks(i));
        Unlink();
        // Cleared before SetMemoSource(nullptr) below, whose call back to SetMemo(nullptr) then
        // returns at the equality test.
        memo_ = nullptr;
        d->AttachDocument(nullptr, nullptr, nullptr);
        if (d->MemoSource() == this) d->SetMemoSource(nullptr);
        Refer(d, nullptr);
        d->Invalidate();
    }
    memo_ = e;
    if (!e) {
        Unlink();
        return;
    }
    Refer(nullptr, e);
    lines_->SetMemo(e);
    lines_->OnChange = [e] { e->LinesChanged(); };
    e->AttachDocument(lines_.get(), undo_.get(), styler_);
    e->ResetMemoState(state_);
    if (bookmarks_.size() == 10)
        for (int i = 0; i < 10; ++i) e->SetBookmarks(i, bookmarks_[std::size_t(i)]);
    undo_->SetOwner(e);
    e->ReadOnly = readOnly_;
    e->Invalidate();
}

void TExMemoSource::SetLines(const base::TStrings& strings)
{
    // The same lines_ object is refilled, so an attached editor's pointer to it stays valid.
    lines_->Clear();
    for (int i = 0; i < strings.Count(); ++i) lines_->Add(strings.Get(i));
}

void TExMemoSource::SetSyntaxStyler(TExCustomMemoStyler* s)
{
    if (s == styler_) return;
    Refer(styler_, s);
    styler_ = s;
    if (memo_) memo_->AttachDocument(lines_.get(), undo_.get(), styler_);
}

void TExMemoSource::SetUndoList(const TExUndoList& list)
{
    undo_->Clear();
    // Copies, so that each entry has one owner: merging or dropping an entry here never
    // touches the given list's. Oldest first, so the newest stays on top.
    for (int i = list.Count() - 1; i >= 0; --i) undo_->Add(list.Get(i)->Clone());
}

// Without an editor, any entry in the undo list counts as a change.
bool TExMemoSource::Modified() const { return memo_ ? memo_->Modified() : undo_->Count() > 0; }

void TExMemoSource::SetModified(bool v)
{
    if (memo_) memo_->SetModified(v);
}

// While an editor is attached its flag rules; readOnly_ carries the value between editors.
bool TExMemoSource::ReadOnly() const { return memo_ ? memo_->ReadOnly : readOnly_; }

void TExMemoSource::SetReadOnly(bool v)
{
    if (memo_)
        memo_->ReadOnly = v;
    else
        readOnly_ = v;
}

void TExMemoSource::Notification(TComponent* c, TOperation op)
{
    TComponent::Notification(c, op);
    if (op != opRemove || !c) return;
    if (c == static_cast<TComponent*>(styler_)) {
        styler_ = nullptr;
        if (memo_) {
            memo_->AttachDocument(lines_.get(), undo_.get(), nullptr);
            memo_->Invalidate();
        }
    }
    if (c == static_cast<TComponent*>(memo_)) {
        // The editor is going away: only the links go.
        Unlink();
        memo_ = nullptr;
    }
}

// ---------------------------------------------------------------- the editor's side

void TExCustomMemo::AttachDocument(TExMemoStrings* lines, TExUndoList* undo, TExCustomMemoStyler* styler)
{
    const bool own = lines_ == ownLines_.get();
    if (styler_ && styler_->AllStyles().Memo() == this) styler_->AllStyles().SetMemo(nullptr);
    if (lines) {
        // Only the editor's own styler is kept. When a source attaches again, as SetSyntaxStyler
        // does, styler_ is the source's and must not overwrite it.
        if (own) ownStyler_ = styler_;
        lines_ = lines;
        undo_ = undo;
        styler_ = styler;
    } else {
        lines_ = ownLines_.get();
        undo_ = ownUndo_.get();
        styler_ = own ? styler_ : ownStyler_;
        ownStyler_ = nullptr;
    }
    if (styler_) styler_->AllStyles().SetMemo(this);
    // A stream holds UseStyler itself: a document attached while it is read leaves it as read.
    if (!(ComponentState() & csLoading)) useStyler_ = styler_ != nullptr;
    delimitersCached_ = false;
    upStyleLine_ = -1;
    lines_->DropStylesFrom(0);
    PrepareTokenizer();
    FMaxLength = lines_->MaxLength();
    ResizeScrollBars(false);
    Invalidate();
}

void TExCustomMemo::SetMemoSource(TExMemoSource* s)
{
    if (s == source_) return;
    TExMemoSource* old = source_;
    Refer(old, s);
    // Set before the two calls: old then finds itself already replaced and does not call back, and
    // s sees this editor as its own and attaches instead of returning here.
    source_ = s;
    if (old) old->SetMemo(nullptr);
    if (s) s->SetMemo(this);
    FMaxLength = lines_->MaxLength();
    ResizeScrollBars(false);
}

void TExCustomMemo::SetMemoChecker(TExMemoChecker* c)
{
    if (c == checker_) return;
    Refer(checker_, c);
    checker_ = c;
    if (c) c->SetMemo(this);
}

// ---------------------------------------------------------------- styler list

void TExCustomMemo::SearchForStylers()
{
    TComponent* owner = Owner();
    if (!owner) return;
    std::vector<TExCustomMemoStyler*>& list = stylerList_->Stylers();
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* s = dynamic_cast<TExCustomMemoStyler*>(owner->Components(i));
            s && std::find(list.begin(), list.end(), s) == list.end()) {
            list.push_back(s);
            // Needed for the removal notice that lets Notification erase the pointer.
            stylerList_->Refer(nullptr, s);
        }
}

void TExStylerList::Notification(TComponent* c, TOperation op)
{
    TComponent::Notification(c, op);
    if (!c) return;
    // A component being freed no longer casts to its class: compare it as a component.
    auto it = std::find_if(stylers_.begin(), stylers_.end(),
                           [c](TExCustomMemoStyler* s) { return static_cast<TComponent*>(s) == c; });
    if (op == opRemove && it != stylers_.end()) stylers_.erase(it);
    auto* s = op == opInsert ? dynamic_cast<TExCustomMemoStyler*>(c) : nullptr;
    // After an erase the iterator is invalid, but s is null on removal, so it is not looked at.
    if (s && it == stylers_.end()) {
        stylers_.push_back(s);
        Refer(nullptr, s);
    }
}

// ---------------------------------------------------------------- checkers

TExMemoChecker::~TExMemoChecker()
{
    if (memo_ && memo_->MemoChecker() == this) memo_->SetMemoChecker(nullptr);
}

void TExMemoChecker::CheckLine(int lineNumber)
{
    if (memo_) memo_->ClearLineErrors(lineNumber);
}

void TExMemoChecker::CheckWord(int, int, const std::string&) {}

void TExMemoChecker::CorrectLine(int) {}

void TExMemoChecker::CorrectWord(int, int, std::string&) {}

void TExMemoChecker::CheckAllLines()
{
    if (!memo_) throw base::EInvalidOperation("No memo assigned.");
    for (int i = 0; i < memo_->Lines()->Count(); ++i) CheckLine(i);
}

void TExMemoChecker::CorrectAllLines()
{
    if (!memo_) throw base::EInvalidOperation("No memo assigned.");
    for (int i = 0; i < memo_->Lines()->Count(); ++i) CorrectLine(i);
}

std::string TExMemoChecker::ReplaceOnce(const std::string& s, const std::string& oldPattern,
                                        const std::string& newPattern)
{
    // An empty pattern would be found at 0 and insert the new text there, so it counts as not
    // found. "a-b-c" with "-" and "+" gives "a+b-c".
    const std::size_t at = oldPattern.empty() ? std::string::npos : s.find(oldPattern);
    if (at == std::string::npos) return s;
    std::string out = s;
    out.replace(at, oldPattern.size(), newPattern);
    return out;
}

TExMemoCapitalChecker::TExMemoCapitalChecker(TComponent* owner) : TExMemoChecker(owner)
{
    AutoCorrectType = acLineCorrect;
}

void TExMemoCapitalChecker::CorrectLine(int lineNumber)
{
    if (!Memo() || lineNumber < 0 || lineNumber >= Memo()->Lines()->Count()) return;
    std::string s = Memo()->Lines()->Get(lineNumber);
    // p1 is the previous character and p2 the one before it; they start as if a sentence had just
    // ended, so a lower-case first letter is raised. "go. now" becomes "Go. Now", while two spaces
    // after the full stop leave the letter as it is, since p2 is then a space.
    char p1 = ' ', p2 = '.';
    for (char& c : s) {
        if (p1 == ' ' && (p2 == '.' || p2 == '!' || p2 == '?') && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        p2 = p1;
        p1 = c;
    }
    Memo()->Lines()->Put(lineNumber, s);
}

}  // namespace memo
