/*
 * Tracks one cell edit of a grid through its phases and keeps its cell position right while rows
 * and columns change. Choose and Target prepare an idle state, Begin makes the value due, Commit
 * has it judged, and Close returns to idle. While a judge runs, calls that would disturb the edit
 * are refused or, for Close, put off until it returns. A row or column of -1 means the cell has no
 * place now, and the hidden markers let it return.
 */
#include "widgets/grid/GridEditState.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace grid {

namespace {

// An index after one item moved from one place to another, the items between shifting.
void Shift(int& i, int from, int to)
{
    // Moving 2 to 5 turns 2 into 5 and 3 to 5 into 2 to 4; 6 stays, and so does a negative index.
    if (i < 0 || from == to) return;
    if (i == from) i = to;
    else if (from < to && i > from && i <= to) --i;
    else if (to < from && i >= to && i < from) ++i;
}

// An index after two items swapped places.
void Swapped(int& i, int a, int b)
{
    if (i < 0 || a == b) return;
    if (i == a) i = b;
    else if (i == b) i = a;
}

}  // namespace

bool TGridEditState::Choose(TEditorType type, std::string startText)
{
    if (phase_ != TEditPhase::Idle) return false;
    editorType_ = type;
    startText_ = std::move(startText);
    return true;
}

bool TGridEditState::Target(int col, int row, std::string oldText, std::u16string oldWideText)
{
    if (phase_ != TEditPhase::Idle) return false;
    col_ = col;
    row_ = row;
    // A cell hidden during an earlier edit must not come back as this one's target.
    hidden_ = nullptr;
    hiddenCol_ = -1;
    oldText_ = std::move(oldText);
    oldWideText_ = std::move(oldWideText);
    return true;
}

// True only when a new edit starts. Calling it on an open edit makes the value due again but
// returns false, as does a call during judging.
bool TGridEditState::Begin()
{
    if (Judging()) return false;
    const bool started = phase_ == TEditPhase::Idle;
    phase_ = TEditPhase::Due;
    started_ = true;
    return started;
}

bool TGridEditState::Offer()
{
    if (phase_ != TEditPhase::Open && phase_ != TEditPhase::Due) return false;
    phase_ = TEditPhase::Due;
    return true;
}

// Runs the judge only for a due value; in other phases it returns true without asking. The phase
// changes before the call, so a nested Commit can't start a second judgement.
bool TGridEditState::Commit(const std::function<bool()>& judge)
{
    if (phase_ != TEditPhase::Due) return true;
    phase_ = TEditPhase::Judging;
    bool kept = false;
    try {
        kept = judge();
    } catch (...) {
        // Not judged: still due (or closed, when the close came meanwhile).
        if (phase_ == TEditPhase::JudgingClosing) Closed();
        else phase_ = TEditPhase::Due;
        throw;
    }
    // A close requested during judging takes effect now, whatever the verdict; otherwise a refused
    // value stays due.
    if (phase_ == TEditPhase::JudgingClosing) Closed();
    else phase_ = kept ? TEditPhase::Open : TEditPhase::Due;
    return kept;
}

bool TGridEditState::Judged(std::string text)
{
    if (!Judging()) return false;
    oldText_ = std::move(text);
    return true;
}

bool TGridEditState::JudgedWide(std::u16string text)
{
    if (!Judging()) return false;
    oldWideText_ = std::move(text);
    return true;
}

// The cell position and old texts survive the close; the control and a held key do not.
void TGridEditState::Closed()
{
    phase_ = TEditPhase::Idle;
    control_ = nullptr;
    key_ = 0;
}

bool TGridEditState::Close()
{
    if (Judging()) {
        phase_ = TEditPhase::JudgingClosing;
        return false;
    }
    Closed();
    return true;
}

bool TGridEditState::Cancel()
{
    // Read before Close resets the phase; tells the caller that an unjudged value was dropped.
    const bool due = phase_ == TEditPhase::Due;
    Close();
    return due;
}

// Unlike Close, a focus loss during judging is ignored and leaves no close pending.
bool TGridEditState::FocusLost()
{
    if (Judging()) return false;
    Closed();
    return true;
}

// The edit follows its row to the new place; if its own row was overwritten, it loses its place.
void TGridEditState::RowCopiedOver(int from, int to)
{
    if (from == to || row_ < 0) return;
    if (row_ == from) row_ = to;
    else if (row_ == to) row_ = -1;
}

void TGridEditState::RowsSwapped(int a, int b) { Swapped(row_, a, b); }

// Here count is the number of rows that remain: with 5 left, row 5 is gone and row 4 stays.
void TGridEditState::RowsCut(int count)
{
    if (row_ >= count) row_ = -1;
}

void TGridEditState::RowGone(int row)
{
    if (row_ >= 0 && row_ == row) row_ = -1;
}

void TGridEditState::RowHidden(int row, const void* item)
{
    if (row_ < 0 || row_ != row) return;
    row_ = -1;
    // The item pointer serves only as an identity that RowShown compares; it is never dereferenced
    // here.
    hidden_ = item;
}

void TGridEditState::RowShown(const void* item, int row)
{
    if (!hidden_ || hidden_ != item) return;
    hidden_ = nullptr;
    row_ = row;
}

void TGridEditState::ColsInserted(int at, int count)
{
    // Added in 64 bits and capped at INT_MAX, so a large count can't wrap to a negative column.
    if (col_ >= 0 && col_ >= at && count > 0) col_ = int(std::min<long long>(INT_MAX, static_cast<long long>(col_) + count));
}

void TGridEditState::ColsRemoved(int at, int count)
{
    if (col_ < at || count < 1) return;
    // Removing 3 columns at 2 loses an edit in 2 to 4 and moves one in 5 to 2.
    col_ = col_ < static_cast<long long>(at) + count ? -1 : col_ - count;
}

void TGridEditState::RowShifted(int from, int to) { Shift(row_, from, to); }

void TGridEditState::ColMoved(int from, int to) { Shift(col_, from, to); }

void TGridEditState::ColHidden(int col, int realCol)
{
    if (col_ < 0) return;
    if (col_ == col) {
        col_ = -1;
        // The real column identifies the hidden cell, since its shown position no longer exists.
        hiddenCol_ = realCol;
    } else if (col_ > col) {
        --col_;
    }
}

void TGridEditState::ColShown(int col, int realCol)
{
    if (hiddenCol_ >= 0 && hiddenCol_ == realCol) {
        col_ = col;
        hiddenCol_ = -1;
    } else if (col_ >= col && col_ < INT_MAX) {
        ++col_;
    }
}

void TGridEditState::ColsSwapped(int a, int b) { Swapped(col_, a, b); }

bool TGridEditState::Entered(std::string text)
{
    if (Judging()) return false;
    startText_ = std::move(text);
    return true;
}

bool TGridEditState::Attach(platform::TWinControl* control)
{
    if (phase_ != TEditPhase::Open && phase_ != TEditPhase::Due) return false;
    control_ = control;
    return true;
}

// A key can wait only while no edit runs; TakeKey hands it out once and clears it.
bool TGridEditState::HoldKey(char key)
{
    if (phase_ != TEditPhase::Idle) return false;
    key_ = key;
    return true;
}

char TGridEditState::TakeKey() { return std::exchange(key_, char(0)); }

// Clears the started mark for the life of this object, then puts the old value back, discarding a
// mark set by Begin meanwhile.
TGridEditState::StartedPause::StartedPause(TGridEditState& s) : s_(s), kept_(std::exchange(s.started_, false)) {}

TGridEditState::StartedPause::~StartedPause() { s_.started_ = kept_; }

void TGridEditState::LinkGone(TEditLink* link)
{
    // Another link's end must not detach the one in use.
    if (link_ == link) link_ = nullptr;
}

bool TGridEditState::TakeLinkFormClosed() { return std::exchange(linkFormClosed_, false); }

}  // namespace grid
