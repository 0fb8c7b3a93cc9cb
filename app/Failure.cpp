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
    std::vector<std::string> texts;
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

}  // namespace

void ShowFailure(const std::string& text)
{
    Held& held = HeldNow();
    if (held.holds == 0) {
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
    // Taken out first: a box's loop may begin and end changes of its own.
    std::vector<std::string> texts = std::move(held.texts);
    held.texts.clear();
    for (const std::string& text : texts) {
        try {
            Show(text);
        } catch (...) {
            // The change stands; a box that cannot be shown is not the change's failure.
        }
    }
}

void DropHeldFailures() noexcept
{
    Held& held = HeldNow();
    if (held.holds > 0 && --held.holds > 0) return;
    held.texts.clear();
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
