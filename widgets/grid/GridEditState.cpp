#include "widgets/grid/GridEditState.h"

#include <utility>

namespace grid {

bool TGridEditState::Begin()
{
    const bool started = !active_;
    active_ = true;
    pending_ = true;
    return started;
}

void TGridEditState::Target(int col, int row)
{
    col_ = col;
    row_ = row;
}

void TGridEditState::Attach(platform::TWinControl* control) { control_ = control; }

char TGridEditState::TakeKey() { return std::exchange(key_, char(0)); }

bool TGridEditState::Commit(const std::function<bool()>& judge)
{
    if (!pending_ || judging_) return true;
    pending_ = false;
    judging_ = true;
    bool kept = false;
    try {
        kept = judge();
    } catch (...) {
        // Not judged: still due, and judging stays possible.
        judging_ = false;
        pending_ = true;
        throw;
    }
    judging_ = false;
    if (!kept) pending_ = true;
    return kept;
}

void TGridEditState::Close()
{
    active_ = false;
    control_ = nullptr;
    key_ = 0;
}

bool TGridEditState::Cancel()
{
    const bool due = pending_;
    Close();
    pending_ = false;
    return due;
}

void TGridEditState::FocusLost() { Cancel(); }

}  // namespace grid
