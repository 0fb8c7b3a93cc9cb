#include "widgets/memo/UndoList.h"

#include <algorithm>
#include <iterator>

#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "base/ScopeGuard.h"

namespace memo {

TUndo::TUndo(int beforeX, int beforeY, int afterX, int afterY, std::string text)
    : FBeforeX(beforeX), FBeforeY(beforeY), FAfterX(afterX), FAfterY(afterY), FText(std::move(text))
{
}

bool TUndo::Append(TUndo*) { return false; }

namespace {

// To column col of paragraph line, as the pieces now lie.
void MoveCaret(TExCustomMemo* m, int col, int line)
{
    const platform::TPoint p = m->StoredPos(col, line);
    m->CaretTo(p.X, p.Y);
}

}  // namespace

void TUndo::Undo()
{
    if (!FMemo) return;
    // A selection held from before ends here; an entry that selects text selects it anew.
    FMemo->ClearSelection();
    FEndBlanks.GiveBack(FMemo);
    MoveCaret(FMemo, FAfterX, FAfterY);
    PerformUndo();
    MoveCaret(FMemo, FBeforeX, FBeforeY);
}

void TUndo::Redo()
{
    if (!FMemo) return;
    FMemo->ClearSelection();
    MoveCaret(FMemo, FBeforeX, FBeforeY);
    PerformRedo();
    MoveCaret(FMemo, FAfterX, FAfterY);
    if (FEndBlanks.Empty()) return;
    FEndBlanks.TakeAgain(FMemo);
    // A caret in a paragraph a trim made shorter goes to its end.
    const platform::TPoint at = FMemo->TextPos(FMemo->CurX(), FMemo->CurY());
    if (at.X > FMemo->ParagraphLength(at.Y)) MoveCaret(FMemo, FMemo->ParagraphLength(at.Y), at.Y);
}

void AddEndBlanks(TExCustomMemo* memo, int paragraph, int count)
{
    if (paragraph < 0 || paragraph >= memo->ParagraphCount()) return;
    if (count > 0)
        memo->PadParagraph(paragraph, memo->ParagraphLength(paragraph) + count);
    else
        memo->TakeEndBlanks(paragraph, -count);
}

void TEndBlanks::Note(int paragraph, int count)
{
    if (count == 0) return;
    if (notes_.size() > kept_ && notes_.back().first == paragraph)
        notes_.back().second += count;
    else
        notes_.emplace_back(paragraph, count);
    if (notes_.back().second == 0) notes_.pop_back();
}

void TEndBlanks::GiveBack(TExCustomMemo* memo) const
{
    for (auto it = notes_.rbegin(); it != notes_.rend(); ++it) AddEndBlanks(memo, it->first, it->second);
}

void TEndBlanks::TakeAgain(TExCustomMemo* memo) const
{
    for (const auto& [p, n] : notes_) AddEndBlanks(memo, p, -n);
}

void TEndBlanks::GiveBackUnkept(TExCustomMemo* memo)
{
    while (notes_.size() > kept_) {
        AddEndBlanks(memo, notes_.back().first, notes_.back().second);
        notes_.pop_back();
    }
}

bool TInsertCharUndo::Append(TUndo* e)
{
    auto* i = dynamic_cast<TInsertCharUndo*>(e);
    if (!i || i->FBeforeX != FAfterX || i->FBeforeY != FAfterY || i->FTrimmed > 0 || i->FTrimmedEnd > 0 || i->FLeadBlanks > 0 ||
        FBlanksTaken > 0 || i->FBlanksTaken > 0 || i->FAtX >= 0)
        return false;
    if (!FReplaced.empty() || !i->FReplaced.empty())
        FReplaced = (FReplaced.empty() ? std::string(FText.size(), '\0') : FReplaced) +
                    (i->FReplaced.empty() ? std::string(i->FText.size(), '\0') : i->FReplaced);
    FText += i->FText;
    FAfterX = i->FAfterX;
    FAfterY = i->FAfterY;
    return true;
}

void TInsertCharUndo::PerformUndo()
{
    for (auto it = FText.rbegin(); it != FText.rend(); ++it) {
        const std::size_t i = std::size_t(FText.rend() - it) - 1;
        TExMemoStrings* lines = FMemo->Lines();
        const int x = FMemo->CurX(), y = FMemo->CurY();
        // The character left of the caret; at the start of a continuation, the last of the piece before.
        char left = 0;
        if (y < lines->Count() && x > 0 && x <= lines->LineLength(y))
            left = lines->CharAt(y, std::size_t(x - 1));
        else if (x == 0 && y > 0 && y < lines->Count() && lines->IsWrapped(y) && lines->LineLength(y - 1) > 0)
            left = lines->CharAt(y - 1, std::size_t(lines->LineLength(y - 1) - 1));
        if (*it == '\r' && x == 0) {
            FMemo->BackSpace();
            if (std::next(it) == FText.rend()) {
                const platform::TPoint at = FMemo->TextPos(FMemo->CurX(), FMemo->CurY());
                if (FTrimmedEnd > 0) FMemo->PadParagraph(at.Y, FMemo->ParagraphLength(at.Y) + FTrimmedEnd);
                FMemo->InsertBlanksAt(at.X, at.Y, FTrimmed + FLeadBlanks);
            }
        }
        else if (left != 0 && left == *it) {
            FMemo->BackSpace();
            // A character typed over comes back, after the caret.
            if (i < FReplaced.size() && FReplaced[i] != 0)
                FMemo->InsertTextAtXY(std::string(1, FReplaced[i]), FMemo->CurX(), FMemo->CurY());
        }
    }
    if (FBlanksTaken > 0) FMemo->InsertTextAtXY(std::string(std::size_t(FBlanksTaken), ' '), FMemo->CurX(), FMemo->CurY());
}

void TInsertCharUndo::PerformRedo()
{
    if (FAtX >= 0) MoveCaret(FMemo, FAtX, FAtY);
    if (FBlanksTaken > 0) {
        const platform::TPoint t = FMemo->TextPos(FMemo->CurX(), FMemo->CurY());
        FMemo->DeleteTextAt(t.X - FBlanksTaken, t.Y, FBlanksTaken);
    }
    for (std::size_t i = 0; i < FText.size(); ++i) {
        if (FText[i] != '\r') {
            if (i < FReplaced.size() && FReplaced[i] != 0) {
                // Typed over again: the character at the caret's place in the text goes first,
                // wherever its rows now end (a piece the redo emptied is passed).
                const platform::TPoint t = FMemo->TextPos(FMemo->CurX(), FMemo->CurY());
                FMemo->DeleteTextAt(t.X, t.Y, 1);
            }
            FMemo->InsertChar(FText[i]);
            continue;
        }
        FMemo->NewLine();
        // By text columns: the blanks may fill several rows of the new paragraph.
        if (i == 0 && FLeadBlanks > 0) {
            const platform::TPoint t = FMemo->TextPos(FMemo->CurX(), FMemo->CurY());
            FMemo->DeleteTextAt(t.X, t.Y, FLeadBlanks);
        }
    }
}

TDeleteCharUndo::TDeleteCharUndo(int beforeX, int beforeY, int afterX, int afterY, std::string text, bool isBackspace)
    : TUndo(beforeX, beforeY, afterX, afterY, std::move(text)), FIsBackspace(isBackspace)
{
}

bool TDeleteCharUndo::Append(TUndo* e)
{
    auto* d = dynamic_cast<TDeleteCharUndo*>(e);
    if (!d || d->FBeforeX != FAfterX || d->FBeforeY != FAfterY || d->FIsBackspace != FIsBackspace || FLeftBlanks > 0 ||
        d->FLeftBlanks > 0)
        return false;
    FText = d->FText + FText;
    FAfterX = d->FAfterX;
    FAfterY = d->FAfterY;
    return true;
}

void TDeleteCharUndo::PerformUndo()
{
    for (char c : FText) {
        if (!FIsBackspace) MoveCaret(FMemo, FBeforeX, FBeforeY);
        if (c == '\r') {
            // The line break goes back where it was; the blanks a new line trims at the ends of
            // the two parts come back.
            const platform::TPoint at = FMemo->TextPos(FMemo->CurX(), FMemo->CurY());
            const int length = FMemo->ParagraphLength(at.Y), cut = std::min(at.X, length);
            FMemo->NewLine();
            FMemo->PadParagraph(at.Y, cut);
            FMemo->PadParagraph(at.Y + 1, length - cut + FLeftBlanks);
        } else {
            FMemo->InsertChar(c);
        }
    }
}

void TDeleteCharUndo::PerformRedo()
{
    for (std::size_t i = 0; i < FText.size(); ++i) {
        if (FIsBackspace)
            FMemo->BackSpace();
        else
            FMemo->DeleteChar(-1, 0);
    }
    // The caret trims nothing while redoing: the blanks the edit took from the line it joined,
    // now at the end of the joined one, go as they went then.
    if (FLeftBlanks > 0) FMemo->TakeEndBlanks(FMemo->TextPos(FMemo->CurX(), FMemo->CurY()).Y, FLeftBlanks);
}

void TDeleteLineUndo::PerformUndo()
{
    FMemo->ClearSelection();
    TExMemoStrings* lines = FMemo->Lines();
    if (FPieceAt >= 0) {
        // A piece goes back into its paragraph, where it began.
        FMemo->InsertTextAtXY(FText, FMemo->StoredPos(FPieceAt, FBeforeY).X, FMemo->StoredPos(FPieceAt, FBeforeY).Y);
        FMemo->LinesChanged();
        return;
    }
    const int y = FMemo->StoredPos(0, FBeforeY).Y;
    if (y < lines->Count()) {
        // The only line, emptied, takes its text back; a line taken away comes back as one.
        if (FOnlyLine && lines->Count() == 1 && lines->LineLength(0) == 0)
            lines->DoPutHeld(0, FLine);
        else
            lines->DoInsertHeld(y, FLine);
    } else {
        lines->DoInsertHeld(lines->Count(), FLine);
    }
    FMemo->LinesChanged();
}

void TDeleteLineUndo::PerformRedo()
{
    // The rows may lie otherwise than when the line went (word wrap switched since): what goes
    // is the text the edit took, not the row the caret is on now.
    TExMemoStrings* lines = FMemo->Lines();
    const auto continued = [lines](int y) { return y + 1 < lines->Count() && lines->IsWrapped(y + 1); };
    if (FPieceAt >= 0) {
        const platform::TPoint at = FMemo->StoredPos(FPieceAt, FBeforeY);
        if (at.X == 0 && at.Y < lines->Count() && lines->Get(at.Y) == FText &&
            (lines->IsWrapped(at.Y) || continued(at.Y))) {
            MoveCaret(FMemo, FPieceAt, FBeforeY);
            FMemo->DeleteLine();
        } else {
            FMemo->DeleteTextAt(FPieceAt, FBeforeY, int(FText.size()));
            FMemo->LayOutRows(-1, -1);
            FMemo->LinesChanged();
            MoveCaret(FMemo, FPieceAt, FBeforeY);
        }
        return;
    }
    // A whole line: its rows go from the first, the next one taking its place, until the row
    // left is the whole line, which goes with what it holds.
    for (int rows = lines->Count(); rows > 0; --rows) {
        MoveCaret(FMemo, 0, FBeforeY);
        const int y = FMemo->CurY();
        const bool whole = !lines->IsWrapped(y) && !continued(y);
        FMemo->DeleteLine();
        if (whole) break;
    }
}

TSelUndo::TSelUndo(int beforeX, int beforeY, int afterX, int afterY, std::string text, int selStartX, int selStartY,
                   int selEndX, int selEndY)
    : TUndo(beforeX, beforeY, afterX, afterY, std::move(text)),
      FSelStartX(selStartX), FSelStartY(selStartY), FSelEndX(selEndX), FSelEndY(selEndY)
{
}

void TSelUndo::Select(int sx, int sy, int ex, int ey) const
{
    const platform::TPoint a = FMemo->StoredPos(sx, sy), b = FMemo->StoredPos(ex, ey);
    FMemo->SetSelection(a.X, a.Y, b.X, b.Y);
}

void TDeleteBufUndo::PerformUndo()
{
    FMemo->ClearSelection();
    // The blanks trimmed from the joined line's end come back first; the text goes back where
    // the selection began.
    if (FJoinedLength > 0) FMemo->PadParagraph(FSelStartY, FJoinedLength);
    MoveCaret(FMemo, FSelStartX, FSelStartY);
    FMemo->InsertText(FText);
    if (FMemo->CanFocus()) FMemo->SetFocus();
    Select(FSelStartX, FSelStartY, FSelEndX, FSelEndY);
}

void TDeleteBufUndo::PerformRedo()
{
    Select(FSelStartX, FSelStartY, FSelEndX, FSelEndY);
    // The joined line's end is trimmed as the edit trimmed it, whatever the setting is now.
    const TFlagFor trim(FMemo->TrimTrailingSpaces, FJoinedLength > 0);
    FMemo->DeleteSelection();
}

void TPasteUndo::PerformUndo()
{
    const platform::TPoint a = FMemo->StoredPos(FBeforeX, FBeforeY), b = FMemo->StoredPos(FAfterX, FAfterY);
    FMemo->SetSelection(a.X, a.Y, b.X, b.Y);
    // Only the pasted text goes: blanks before it stay, as they were before the paste.
    const TFlagFor keepBlanks(FMemo->TrimTrailingSpaces, false);
    FMemo->DeleteSelection();
}

void TPasteUndo::PerformRedo()
{
    FMemo->ClearSelection();
    FMemo->InsertText(FText);
}

TGroupUndo::TGroupUndo() : TUndo(0, 0, 0, 0, {}) {}

TGroupUndo::TGroupUndo(const TGroupUndo& o) : TUndo(o)
{
    for (const auto& e : o.FItems) FItems.push_back(e->Clone());
}

void TGroupUndo::SetMemo(TExCustomMemo* memo)
{
    FMemo = memo;
    for (auto& e : FItems) e->SetMemo(memo);
}

void TGroupUndo::Add(std::unique_ptr<TUndo> e)
{
    if (FItems.empty()) {
        FBeforeX = e->FBeforeX;
        FBeforeY = e->FBeforeY;
    }
    FAfterX = e->FAfterX;
    FAfterY = e->FAfterY;
    e->SetMemo(FMemo);
    FItems.push_back(std::move(e));
}

void TGroupUndo::PerformUndo()
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) (*it)->Undo();
}

void TGroupUndo::PerformRedo()
{
    for (auto& e : FItems) e->Redo();
}

// ---------------------------------------------------------------- the list

TExUndoList::TExUndoList(TExCustomMemo* owner) : FOwner(owner) {}

TExUndoList::~TExUndoList() = default;

void TExUndoList::Changed()
{
    if (FOwner && !FOwner->Destroying()) FOwner->UndoChange();
}

int TExUndoList::Add(std::unique_ptr<TUndo> entry)
{
    if (!entry || FPerforming) return -1;
    if (group_) {
        group_->Add(std::move(entry));
        return 0;
    }
    // Text changed outside the entries since the newest one: the next starts one of its own.
    if (FUndone == 0 && !entries_.empty() && !entries_[0]->EndBlanksNoted() && entries_[0]->Append(entry.get()))
        return -1;
    entry->SetMemo(FOwner);
    entries_.erase(entries_.begin(), entries_.begin() + FUndone);
    FUndone = 0;
    entries_.insert(entries_.begin(), std::move(entry));
    if (Count() > FLimit) entries_.pop_back();
    Changed();
    return 0;
}

namespace {

// Undo and redo run without auto-indent, smart tabs (a backspace takes one character) and in
// insert mode, and record nothing.
template <class Fn>
void RunPerforming(TExCustomMemo* memo, bool& flag, Fn&& fn)
{
    const bool indent = memo ? memo->AutoIndent : false, smart = memo ? memo->SmartTabs : false;
    if (memo) memo->AutoIndent = memo->SmartTabs = false;
    flag = true;
    base::ScopeExit restore([&] {
        flag = false;
        if (memo) {
            memo->AutoIndent = indent;
            memo->SmartTabs = smart;
        }
    });
    fn();
}

}  // namespace

void TExUndoList::Undo()
{
    if (FUndone >= Count()) return;
    RunPerforming(FOwner, FPerforming, [&] { entries_[std::size_t(FUndone)]->Undo(); });
    ++FUndone;
    // Blanks noted from now on go before this entry is redone.
    if (FUndone < Count())
        entries_[std::size_t(FUndone)]->FEndBlanks.Keep();
    else
        firstBlanks_ = {};
    Changed();
}

void TExUndoList::Redo()
{
    if (FUndone <= 0) return;
    RunPerforming(FOwner, FPerforming, [&] {
        // The text as the entry's edit saw it: blanks changed since it was undone go back.
        if (FOwner) {
            if (FUndone < Count()) {
                TUndo* before = entries_[std::size_t(FUndone)].get();
                before->FEndBlanks.GiveBackUnkept(FOwner);
            } else {
                firstBlanks_.GiveBackUnkept(FOwner);
            }
        }
        entries_[std::size_t(FUndone - 1)]->Redo();
    });
    --FUndone;
    Changed();
}

void TExUndoList::Clear()
{
    entries_.clear();
    firstBlanks_ = {};
    FUndone = 0;
    Changed();
}

void TExUndoList::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    entries_.erase(entries_.begin() + index);
    if (FUndone > Count()) FUndone = Count();
}

void TExUndoList::SetOwner(TExCustomMemo* memo)
{
    FOwner = memo;
    for (auto& e : entries_) e->SetMemo(memo);
}

void TExUndoList::BeginGroup()
{
    if (groupDepth_++ == 0) {
        group_ = std::make_unique<TGroupUndo>();
        group_->SetMemo(FOwner);
    }
}

void TExUndoList::EndGroup()
{
    if (groupDepth_ == 0 || --groupDepth_ > 0) return;
    std::unique_ptr<TGroupUndo> g = std::move(group_);
    if (g->Count() == 1)
        Add(std::move(g->FItems.front()));
    else if (g->Count() > 1)
        Add(std::move(g));
}

void TExUndoList::NoteEndBlanks(int paragraph, int count)
{
    if (group_ || FPerforming) return;
    if (FUndone < Count())
        entries_[std::size_t(FUndone)]->FEndBlanks.Note(paragraph, count);
    else if (FUndone > 0)
        firstBlanks_.Note(paragraph, count);
}

void TExUndoList::SetLimit(int n)
{
    if (n == FLimit) return;
    if (n <= 0) n = 10;
    if (n > 100) n = 100;
    FLimit = n;
    Clear();
}

}  // namespace memo
