#include "app/Failure.h"

#include <utility>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"

namespace app {

namespace {

FailureDisplay& Display()
{
    static FailureDisplay display;
    return display;
}

}  // namespace

void ShowFailure(const std::string& text)
{
    if (const FailureDisplay& display = Display()) {
        display(text);
        return;
    }
    platform::ShowMessageBox(text, "Korvelo", platform::MB_OK | platform::MB_ICONERROR);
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
