#pragma once
// The grid's editing state: whether an editor is open, whether its value is still to be
// judged and for which cell, whether it is being judged, the control open over the cell
// and the key typed to open it; the editor type chosen, the texts a value is judged
// against and restored from, the application's edit link, the pop-up and caret requests
// and the combo default. Only the transitions below change it; the grid reads it.
#include <functional>
#include <string>

#include "widgets/grid/GridTypes.h"

namespace platform {
class TWinControl;
}

namespace grid {

class TEditLink;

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
    const TEditorType& EditorType() const { return editorType_; }
    // Set when an editor opens; the sort clears it for the moment around its row move.
    const bool& Started() const { return started_; }
    // The judged cell's text (and wide text) when it was targeted or last judged.
    const std::string& OldText() const { return oldText_; }
    const std::u16string& OldWideText() const { return oldWideText_; }
    // The current cell's text when it was entered or its editor opened: what Escape restores.
    const std::string& StartText() const { return startText_; }
    TEditLink* const& Link() const { return link_; }
    const bool& LinkFormClosed() const { return linkFormClosed_; }
    const bool& CaretFromMouse() const { return caretFromMouse_; }
    const int& ComboDefault() const { return comboDefault_; }

    // The editor a cell opens with, and the cell's text at that moment.
    void Choose(TEditorType type, std::string startText);
    // begin: an editor opens (or the open one shows again); its value is due and the
    // editing counts as started. True when the editing started now; the cell is then the
    // one the caller targets.
    bool Begin();
    // The cell the next judgement is for, with its text now.
    void Target(int col, int row, std::string oldText, std::u16string oldWideText);
    // After a judgement: the judged cell's text as stored now.
    void Judged(std::string text) { oldText_ = std::move(text); }
    void JudgedWide(std::u16string text) { oldWideText_ = std::move(text); }
    // The current cell moved: its text is the one Escape restores.
    void Entered(std::string text) { startText_ = std::move(text); }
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

    // Clears the started mark for the guard's life and puts it back after, also when
    // what runs meanwhile raises.
    class StartedPause {
    public:
        explicit StartedPause(TGridEditState& s);
        ~StartedPause();
        StartedPause(const StartedPause&) = delete;
        StartedPause& operator=(const StartedPause&) = delete;

    private:
        TGridEditState& s_;
        bool kept_;
    };
    [[nodiscard]] StartedPause PauseStarted() { return StartedPause(*this); }

    // The application's edit link (not owned), and a link that is going away.
    void SetLink(TEditLink* link) { link_ = link; }
    void LinkGone(TEditLink* link);
    // A link's pop-up form closed; the next focus change it brings is taken once.
    void LinkFormLeft() { linkFormClosed_ = true; }
    bool TakeLinkFormClosed();
    // A press asks the next editor to put its caret under the mouse; a key, or the caret
    // placed, ends the request.
    void AskMouseCaret() { caretFromMouse_ = true; }
    void DropMouseCaret() { caretFromMouse_ = false; }
    // The item a list combo selects when the cell's text is not among its items.
    void SetComboDefault(int index) { comboDefault_ = index; }

private:
    bool active_ = false;
    bool pending_ = false;
    bool judging_ = false;
    int col_ = -1;
    int row_ = -1;
    platform::TWinControl* control_ = nullptr;
    char key_ = 0;
    TEditorType editorType_ = edNormal;
    bool started_ = false;
    std::string oldText_, startText_;
    std::u16string oldWideText_;
    TEditLink* link_ = nullptr;
    bool linkFormClosed_ = false;
    bool caretFromMouse_ = false;
    int comboDefault_ = -1;
};

}  // namespace grid
