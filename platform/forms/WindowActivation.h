#pragma once
// Activation of top-level windows.
#include <memory>

namespace platform {

class TWinControl;

// Makes the top-level window that holds c the active one, as a click on it would (after a
// window of its own, such as a pop-up editor, had the keyboard).
void ActivateWindowOf(TWinControl* c);

// Whether the top-level window that holds c has the keyboard of the display (its window
// manager or the server gave it to that window). False off screen.
bool WindowHasKeyboard(TWinControl* c);

// Held while a modal window runs (a message box, a common dialog, a form shown modally). The
// window belongs to its owner, the window of the program that is active when it opens (else
// the window of the control that has the focus, or had it when another program took the
// keyboard, else the main form): a window manager keeps it above the owner, and it opens
// above it without one. At its start a mouse capture ends, as a press elsewhere ends it: the
// release of the press that opened the window reaches the modal window, and the next click
// must reach what it hits, as a new click. At its end the held mouse buttons are the host's again, the
// control that had the focus has it again and its window has the server's keyboard (or the
// owner, when no control of it had the focus); nothing happens for what has gone or can no
// longer take the focus.
class TModalWindowScope {
public:
    TModalWindowScope();
    ~TModalWindowScope();
    TWinControl* Owner() const;  // null when no window of the program shows
    // Makes dialog's window belong to the owner (before it shows), and stand among the
    // stay-on-top windows while one of the program shows, which it blocks.
    void BelongToOwner(TWinControl* dialog) const;
    TModalWindowScope(const TModalWindowScope&) = delete;
    TModalWindowScope& operator=(const TModalWindowScope&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
