#pragma once
// The grid's editing state: whether an editor is open, whether its value is still to be
// judged and for which cell, whether it is being judged, the control open over the cell
// and the key typed to open it. Only the transitions below change it; the grid reads it.
#include <functional>

namespace platform {
class TWinControl;
}

namespace grid {

class TGridEditState {
public:
    // References, so that an owner can offer them as read-only views.
    const bool& Active() const { return active_; }
    const bool& Pending() const { return pending_; }
    const bool& Judging() const { return judging_; }
    // The cell whose value is judged (display column, row).
    const int& Col() const { return col_; }
    const int& Row() const { return row_; }
    platform::TWinControl* const& Control() const { return control_; }
    const char& Key() const { return key_; }

    // begin: an editor opens (or the open one shows again); its value is due. True when
    // the editing started now; the cell is then the one the caller targets.
    bool Begin();
    // The cell the next judgement is for.
    void Target(int col, int row);
    // The control an editor setup put over the cell.
    void Attach(platform::TWinControl* control);
    // The key that opens an editor, held until the editor setup takes it.
    void HoldKey(char key) { key_ = key; }
    char TakeKey();

    // commit: the editor's value is offered to be judged.
    void Offer() { pending_ = true; }
    // Runs judge (true: the value is kept) when a value is due and none is being judged;
    // true when nothing was due. A refused value, or one whose judging raised, stays due.
    bool Commit(const std::function<bool()>& judge);
    // The editor closed after its commit; a refused value stays due.
    void Close();
    // cancel: the editor closes without judging; true when a value was due.
    bool Cancel();
    // focus lost: the editor closed as the focus left it; nothing stays due.
    void FocusLost();

private:
    bool active_ = false;
    bool pending_ = false;
    bool judging_ = false;
    int col_ = -1;
    int row_ = -1;
    platform::TWinControl* control_ = nullptr;
    char key_ = 0;
};

}  // namespace grid
