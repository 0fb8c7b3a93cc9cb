#include "widgets/grid/GridEditState.h"

#include <utility>

namespace grid {

void TGridEditState::Choose(TEditorType type, std::string startText)
{
    editorType_ = type;
    startText_ = std::move(startText);
}

bool TGridEditState::Begin()
{
    const bool started = !active_;
    active_ = true;
    pending_ = true;
    started_ = true;
    return started;
}

void TGridEditState::Target(int col, int row, std::string oldText, std::u16string oldWideText)
{
    col_ = col;
    row_ = row;
    oldText_ = std::move(oldText);
    oldWideText_ = std::move(oldWideText);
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

TGridEditState::StartedPause::StartedPause(TGridEditState& s) : s_(s), kept_(std::exchange(s.started_, false)) {}

TGridEditState::StartedPause::~StartedPause() { s_.started_ = kept_; }

void TGridEditState::LinkGone(TEditLink* link)
{
    if (link_ == link) link_ = nullptr;
}

bool TGridEditState::TakeLinkFormClosed() { return std::exchange(linkFormClosed_, false); }

}  // namespace grid
