#include "app/Failure.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"

namespace app {

namespace {

FailureDisplay& Display()
{
    static FailureDisplay display;
    return display;
}

struct Held {
    int holds = 0;
    // The first `owed` texts are those of changes that have ended which could not be shown yet.
    std::vector<std::string> texts;
    std::size_t owed = 0;
};

Held& HeldNow()
{
    static Held held;
    return held;
}

void Show(const std::string& text)
{
    if (const FailureDisplay& display = Display()) {
        display(text);
        return;
    }
    platform::ShowMessageBox(text, "Korvelo", platform::MB_OK | platform::MB_ICONERROR);
}

// Shows the owed texts in order, each taken off once shown; one that cannot be shown stays
// owed with those after it, for the next idle (ShowOwedFailures) or the next text shown.
void ShowOwed(Held& held) noexcept
{
    // A change ended inside a box's loop leaves its texts to the loop already showing.
    static bool showing = false;
    if (showing) return;
    showing = true;
    while (held.owed > 0) {
        // Shown from a copy: a box's loop may begin and end changes that hold texts of their own.
        try {
            Show(std::string(held.texts.front()));
        } catch (...) {
            break;
        }
        held.texts.erase(held.texts.begin());
        --held.owed;
    }
    showing = false;
}

}  // namespace

void ShowFailure(const std::string& text)
{
    Held& held = HeldNow();
    if (held.holds == 0) {
        ShowOwed(held);
        Show(text);
        return;
    }
    if (std::find(held.texts.begin(), held.texts.end(), text) == held.texts.end()) held.texts.push_back(text);
}

void HoldFailures() noexcept { ++HeldNow().holds; }

void ShowHeldFailures() noexcept
{
    Held& held = HeldNow();
    if (held.holds > 0 && --held.holds > 0) return;
    held.owed = held.texts.size();
    ShowOwed(held);
}

void ShowOwedFailures() noexcept
{
    Held& held = HeldNow();
    if (held.holds == 0) ShowOwed(held);
}

void DropHeldFailures() noexcept
{
    Held& held = HeldNow();
    if (held.holds > 0 && --held.holds > 0) return;
    held.texts.erase(held.texts.begin() + std::ptrdiff_t(held.owed), held.texts.end());
}

FailureDisplay SetFailureDisplay(FailureDisplay display)
{
    return std::exchange(Display(), std::move(display));
}

std::string FailureText(const std::string& what, const std::string& reason)
{
    return what + (reason.empty() ? "." : ":\n" + reason);
}

}  // namespace app
