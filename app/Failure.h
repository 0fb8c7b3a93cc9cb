#pragma once
// The one way the program shows a failure: every failed operation (a model operation's
// Result, a refused input, a file or window that could not be made) reaches the user
// through ShowFailure. Messages that are no failure (a warning on a value accepted, a
// list shown, a question) are shown as such by their windows.
#include <functional>
#include <string>

#include "base/Result.h"

namespace app {

// Shows text to the user: a message box with the program's caption and the error icon.
void ShowFailure(const std::string& text);

// While a change of the hull is under way the failures shown wait, each text once, and are
// shown when it ends (ShowHeldFailures), or dropped when it is put back (DropHeldFailures).
// The hull model holds them for each change; holds nest. A text that cannot be shown when
// its change ends (no memory for the box) is owed: shown by ShowOwedFailures, which the main
// window calls when the loop idles, or before the next text shown; never lost, never twice.
void HoldFailures() noexcept;
void ShowHeldFailures() noexcept;
void DropHeldFailures() noexcept;
void ShowOwedFailures() noexcept;

// What shows a failure's text; tests put one of their own in place of the message box.
using FailureDisplay = std::function<void(const std::string& text)>;
// Installs display (an empty one: the message box) and returns the one it replaces.
FailureDisplay SetFailureDisplay(FailureDisplay display);

// "what:\nreason", or "what." without a reason: a command's failure and why.
std::string FailureText(const std::string& what, const std::string& reason);

// Shows r's reason when r failed (after prefix); true when it succeeded.
template <class T, class Kind>
bool ShownIfFailed(const base::Result<T, Kind>& r, const std::string& prefix = {})
{
    if (!r) ShowFailure(prefix + r.Reason());
    return r.Ok();
}

}  // namespace app
