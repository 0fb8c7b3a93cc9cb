#pragma once
// The grid's editing state machine. Its phase is one value: no editor (idle), an editor
// open with nothing due (open), an editor open whose value is still to be judged (due),
// and a value being judged (judging; also judging with the editor's close requested, which
// takes effect when the judgement ends). Each transition checks the phase it starts from
// and refuses, or defers, what that phase does not allow; a refused transition changes
// nothing and answers false.
//
// Beside the phase: the edited cell (display column, row), which follows its record when
// rows move, swap, hide or go, and its column when columns come, go, move or swap; the control open over it and the key typed to open it; the
// editor type, the texts a value is judged against and restored from, the started mark,
// the application's edit link, the link pop-up and mouse caret requests and the combo
// default.
#include <functional>
#include <string>

#include "widgets/grid/GridTypes.h"

namespace platform {
class TWinControl;
}

namespace grid {

class TEditLink;

enum class TEditPhase { Idle, Open, Due, Judging, JudgingClosing };

class TGridEditState {
public:
    TEditPhase Phase() const { return phase_; }
    // An editor is open (also while its value is judged, until a deferred close).
    bool Active() const { return phase_ == TEditPhase::Open || phase_ == TEditPhase::Due || phase_ == TEditPhase::Judging; }
    // A value is due: waiting to be judged, or being judged.
    bool Pending() const { return phase_ == TEditPhase::Due || Judging(); }
    bool Judging() const { return phase_ == TEditPhase::Judging || phase_ == TEditPhase::JudgingClosing; }
    // The edited (or armed) cell: display column and row; -1 once its row is gone.
    int Col() const { return col_; }
    int Row() const { return row_; }
    platform::TWinControl* Control() const { return control_; }
    char Key() const { return key_; }
    TEditorType EditorType() const { return editorType_; }
    // Set when an editor opens; the sort clears it for the moment around its row move.
    bool Started() const { return started_; }
    // The judged cell's text (and wide text) when it was targeted or last judged.
    const std::string& OldText() const { return oldText_; }
    const std::u16string& OldWideText() const { return oldWideText_; }
    // The current cell's text when it was entered or its editor opened: what Escape restores.
    const std::string& StartText() const { return startText_; }
    TEditLink* Link() const { return link_; }
    bool LinkFormClosed() const { return linkFormClosed_; }
    bool CaretFromMouse() const { return caretFromMouse_; }
    int ComboDefault() const { return comboDefault_; }

    // idle: the editor a cell opens with, and the cell's text at that moment.
    bool Choose(TEditorType type, std::string startText);
    // idle: the cell the next editing is for (display column, row), with its text now.
    bool Target(int col, int row, std::string oldText, std::u16string oldWideText);
    // begin: idle -> due, the editing started now (true); open or due -> due, the open
    // editor shows again (false). Refused while judging.
    bool Begin();
    // commit: open -> due, the editor's value is offered to be judged.
    bool Offer();
    // due -> judging -> open (kept) or due (refused, or raised); a close requested while
    // judging ends in idle instead. True when the value was kept or nothing was due; a
    // commit while judging judges nothing.
    bool Commit(const std::function<bool()>& judge);
    // judging: the judged cell's text as stored now.
    bool Judged(std::string text);
    bool JudgedWide(std::u16string text);
    // close: open or due -> idle; a value still due is dropped with the editor. While
    // judging the close is deferred to the judgement's end (false).
    bool Close();
    // cancel: as close, without judging; true when a value was due.
    bool Cancel();
    // focus lost: open or due -> idle. Refused while judging: the judge's own window (a
    // message box) takes the focus for the moment, and the editor stays.
    bool FocusLost();

    // Rows under the edited cell: it follows its record. A row copied from one index over
    // another (the record left at the target is gone), two rows swapped, the rows from an
    // index on gone (the count lowered), one row gone (hidden or removed).
    void RowCopiedOver(int from, int to);
    void RowsSwapped(int a, int b);
    void RowsCut(int count);
    void RowGone(int row);
    // One row moved from one index to another, the rows between shifting by one.
    void RowShifted(int from, int to);
    // A row hidden with the edited record: the record lives on in the hidden row's item
    // (a token, not owned) until that item is shown again at a row.
    void RowHidden(int row, const void* item);
    void RowShown(const void* item, int row);
    const void* HiddenRecord() const { return hidden_; }
    // Columns under the edited cell: it follows its column. Columns inserted before it,
    // removed (its own among them: gone), one moved from one index to another (the
    // columns between shift by one), two swapped.
    void ColsInserted(int at, int count);
    void ColsRemoved(int at, int count);
    void ColMoved(int from, int to);
    void ColsSwapped(int a, int b);
    // A column hidden (display index, real index): the edited one keeps its real index
    // until it is shown again; columns after it shift.
    void ColHidden(int col, int realCol);
    void ColShown(int col, int realCol);
    int HiddenCol() const { return hiddenCol_; }

    // The current cell moved (refused while judging); its text is the one Escape restores.
    bool Entered(std::string text);
    // open or due: the control an editor setup put over the cell.
    bool Attach(platform::TWinControl* control);
    // idle: the key that opens an editor, held until the editor setup takes it.
    bool HoldKey(char key);
    char TakeKey();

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
    void Closed();

    TEditPhase phase_ = TEditPhase::Idle;
    int col_ = -1;
    int row_ = -1;
    const void* hidden_ = nullptr;
    int hiddenCol_ = -1;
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
