#pragma once
// The editor's undo list: one entry per edit, the newest first; typing, backspaces and
// forward deletes merge into the entry before them.
#include <memory>
#include <string>
#include <vector>

#include "widgets/memo/MemoStrings.h"

namespace memo {

class TExCustomMemo;

// Blanks taken from (count > 0) or added to (count < 0) paragraph ends between two edits, by
// a caret leaving a paragraph or moving past its end, in the order they changed.
class TEndBlanks {
public:
    // A note joins the one before it for the same paragraph, unless that one is kept.
    void Note(int paragraph, int count);
    bool Empty() const { return notes_.empty(); }
    // The notes so far are kept; those noted from now on are given back, newest first, and
    // forgotten by GiveBackUnkept.
    void Keep() { kept_ = notes_.size(); }
    void GiveBackUnkept(TExCustomMemo* memo);
    // Given back, newest first, and kept; taken and padded again, oldest first.
    void GiveBack(TExCustomMemo* memo) const;
    void TakeAgain(TExCustomMemo* memo) const;

private:
    std::vector<std::pair<int, int>> notes_;  // paragraph, blanks taken
    std::size_t kept_ = 0;
};

// Positions are text coordinates (TExCustomMemo::TextPos): the column in a paragraph and
// the paragraph, which a rewrap of the pieces leaves as they are.
class TUndo {
public:
    TUndo(int beforeX, int beforeY, int afterX, int afterY, std::string text);
    virtual ~TUndo() = default;
    // True when this entry absorbed e (e is then dropped by the list).
    virtual bool Append(TUndo* e);
    virtual void PerformUndo() = 0;
    virtual void PerformRedo() = 0;
    // A copy with the same editor; each list owns its own entries.
    virtual std::unique_ptr<TUndo> Clone() const = 0;
    virtual void SetMemo(TExCustomMemo* memo) { FMemo = memo; }
    // Undo gives back the blanks noted after the entry, then undoes its edit; redo does the
    // edit, then takes and pads those blanks again: each edit sees the text it saw when made.
    void Undo();
    void Redo();
    bool EndBlanksNoted() const { return !FEndBlanks.Empty(); }

    TExCustomMemo* FMemo = nullptr;
    int FBeforeX, FBeforeY, FAfterX, FAfterY;
    std::string FText;
    // Blanks changed after this entry's edit, before the next one's; those noted after the
    // next entry was undone (not kept) go back before it is redone.
    TEndBlanks FEndBlanks;
};

// Typed characters; a carriage return stands for a line break.
class TInsertCharUndo : public TUndo {
public:
    using TUndo::TUndo;
    bool Append(TUndo* e) override;
    void PerformUndo() override;
    void PerformRedo() override;
    std::unique_ptr<TUndo> Clone() const override { return std::make_unique<TInsertCharUndo>(*this); }
    // Blanks that a new line trimmed where it split the line, and from the end of the part it
    // moved down; undo puts them back.
    int FTrimmed = 0;
    int FTrimmedEnd = 0;
    // Blanks that auto-indent took from the front of the part moved down; redo takes them too.
    int FLeadBlanks = 0;
    // The characters typed over in overwrite mode, one for each of FText ('\0': none); empty
    // when nothing was typed over. Undo puts them back, redo types over them again.
    std::string FReplaced;
    // Blanks a smart backspace took before the caret; undo puts them back, redo takes them.
    int FBlanksTaken = 0;
    // Where the text went in when the key moved the caret there first (a tab in overwrite
    // mode: over the text it moves on and puts nothing in, near a paragraph's end it pads
    // from the end): redo types there, undo leaves the caret at the before place. -1: at the
    // before place. Text typed on from the entry's after place merges into it; an entry with
    // such a place merges into none before it.
    int FAtX = -1, FAtY = -1;
};

// Deleted characters; a carriage return stands for a joined line break.
class TDeleteCharUndo : public TUndo {
public:
    TDeleteCharUndo(int beforeX, int beforeY, int afterX, int afterY, std::string text, bool isBackspace);
    bool Append(TUndo* e) override;
    void PerformUndo() override;
    void PerformRedo() override;
    std::unique_ptr<TUndo> Clone() const override { return std::make_unique<TDeleteCharUndo>(*this); }
    bool FIsBackspace;
    // Blanks a backspace at a line's start took from that line's end as the caret left it
    // (before the join): undo gives them back with the line break.
    int FLeftBlanks = 0;
};

// A deleted row: a line of its own, or a word-wrap piece of a paragraph.
class TDeleteLineUndo : public TUndo {
public:
    using TUndo::TUndo;
    void PerformUndo() override;
    void PerformRedo() override;
    std::unique_ptr<TUndo> Clone() const override { return std::make_unique<TDeleteLineUndo>(*this); }
    // For a piece: the column of its paragraph (the before line) where it began; -1 for a line.
    int FPieceAt = -1;
    // The line was the only one (emptied, not taken away): its undo fills it again.
    bool FOnlyLine = false;
    // A whole line's text as the store held it (FText holds a piece's).
    TExMemoStrings::THeldText FLine;
};

// An entry that remembers a selection range, start not after end.
class TSelUndo : public TUndo {
public:
    TSelUndo(int beforeX, int beforeY, int afterX, int afterY, std::string text, int selStartX, int selStartY,
             int selEndX, int selEndY);
    int FSelStartX, FSelStartY, FSelEndX, FSelEndY;

protected:
    void Select(int sx, int sy, int ex, int ey) const;  // the range as the pieces now lie
};

// A deleted selection, its lines joined by carriage return and line feed.
class TDeleteBufUndo : public TSelUndo {
public:
    using TSelUndo::TSelUndo;
    void PerformUndo() override;
    void PerformRedo() override;
    std::unique_ptr<TUndo> Clone() const override { return std::make_unique<TDeleteBufUndo>(*this); }
    // The joined line's length before its trailing blanks were trimmed (0: none were).
    int FJoinedLength = 0;
};

// Inserted text (paste, drop, SelText).
class TPasteUndo : public TUndo {
public:
    using TUndo::TUndo;
    void PerformUndo() override;
    void PerformRedo() override;
    std::unique_ptr<TUndo> Clone() const override { return std::make_unique<TPasteUndo>(*this); }
};

// Edits made as one command (replace all): undone and redone together.
class TGroupUndo : public TUndo {
public:
    TGroupUndo();
    TGroupUndo(const TGroupUndo& o);
    void PerformUndo() override;
    void PerformRedo() override;
    std::unique_ptr<TUndo> Clone() const override { return std::make_unique<TGroupUndo>(*this); }
    void SetMemo(TExCustomMemo* memo) override;
    void Add(std::unique_ptr<TUndo> e);
    int Count() const { return int(FItems.size()); }

    std::vector<std::unique_ptr<TUndo>> FItems;  // oldest first
};

class TExUndoList {
public:
    explicit TExUndoList(TExCustomMemo* owner = nullptr);
    ~TExUndoList();
    TExUndoList(const TExUndoList&) = delete;
    TExUndoList& operator=(const TExUndoList&) = delete;

    // 0 when stored; -1 when absorbed by the newest entry or refused while undoing.
    int Add(std::unique_ptr<TUndo> entry);
    void Undo();
    void Redo();
    void Clear();
    void Delete(int index);
    TUndo* Get(int index) const { return entries_[std::size_t(index)].get(); }
    int Count() const { return int(entries_.size()); }
    int Undone() const { return FUndone; }
    bool Performing() const { return FPerforming; }
    bool CanUndo() const { return FUndone < Count(); }
    bool CanRedo() const { return FUndone > 0; }
    int Limit() const { return FLimit; }
    // n <= 0 becomes 10, above 100 becomes 100; a new limit clears the list.
    void SetLimit(int n);
    // The editor the entries act on (none while a detached source holds the list).
    TExCustomMemo* Owner() const { return FOwner; }
    void SetOwner(TExCustomMemo* memo);
    // Entries added between BeginGroup and the outermost EndGroup become one entry.
    void BeginGroup();
    void EndGroup();
    // Blanks trimmed from (count > 0) or padded to (count < 0) a paragraph's end outside any
    // edit, noted on the newest entry not undone; none while undoing or redoing.
    void NoteEndBlanks(int paragraph, int count);

private:
    void Changed();
    std::vector<std::unique_ptr<TUndo>> entries_;  // newest at 0
    TExCustomMemo* FOwner;
    int FUndone = 0;
    bool FPerforming = false;
    int FLimit = 100;
    int groupDepth_ = 0;
    std::unique_ptr<TGroupUndo> group_;
    TEndBlanks firstBlanks_;  // noted while every entry stands undone
};

}  // namespace memo
