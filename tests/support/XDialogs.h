#pragma once
// A user at the dialogs of the program on the X server: once a dialog shows with the keyboard
// (a dialog of the host's own or a form of the program, found by its caption), it is answered
// (Esc, a click on one of its buttons, or the window's close that a window manager sends),
// after what it shows of its ownership has been read: the window it belongs to (its
// WM_TRANSIENT_FOR) and, under a window manager, its place in the stacking order and its
// owner's. A dialog never answered is closed after a minute, so that no run hangs in its loop.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/controls/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "platform/TestRig.h"
#include "support/TestSupport.h"
#include "support/XCases.h"
#include "support/XInput.h"

namespace xinput {

// The X window that window id (a number, as xdotool writes it) is transient for; "" for none.
inline std::string TransientFor(const std::string& id)
{
    const std::string out = testsupport::RunCapture("xprop -id " + id + " WM_TRANSIENT_FOR 2>&1");
    const std::size_t at = out.find("window id # ");
    if (at == std::string::npos) return "";
    const char* from = out.c_str() + at + 12;
    char* end = nullptr;
    const unsigned long window = std::strtoul(from, &end, 16);
    return end == from ? "" : std::to_string(window);
}

// The place of X window id in the window manager's stacking order, bottom first; -1 when it
// is not there (or no window manager runs, or the list is empty, as one that ended leaves it).
inline int StackingPlace(const std::string& id)
{
    const std::string out = testsupport::RunCapture("xprop -root _NET_CLIENT_LIST_STACKING 2>&1");
    const std::size_t at = out.find("window id # ");
    if (at == std::string::npos || id.empty()) return -1;
    const unsigned long wanted = std::strtoul(id.c_str(), nullptr, 10);
    const char* p = out.c_str() + at + 12;
    for (int place = 0;; ++place) {
        char* end = nullptr;
        const unsigned long window = std::strtoul(p, &end, 16);
        if (end == p) return -1;
        if (window == wanted) return place;
        p = end;
        if (*p != ',') return -1;
        ++p;
    }
}

// The form of the program captioned caption that shows, null for none.
inline platform::TCustomForm* ShownForm(const std::string& caption)
{
    for (int i = 0; i < platform::Screen->FormCount(); ++i)
        if (platform::Screen->Forms(i)->Caption() == caption && platform::Screen->Forms(i)->Visible())
            return platform::Screen->Forms(i);
    return nullptr;
}

// The middle of the button captioned text in the dialog that host describes (a dialog of the
// host's own) or in the form captioned title; {-1, -1} when there is none.
inline platform::TPoint DialogButtonPoint(const platform::THostDialog* host, const std::string& title,
                                          const std::string& text)
{
    if (host) return host->ButtonPoint(text);
    platform::TCustomForm* f = ShownForm(title);
    for (int k = 0; f && k < f->ControlCount(); ++k)
        if (f->Controls(k)->Caption() == text) {
            platform::TControl* b = f->Controls(k);
            return b->ClientToScreen(platform::Point(b->Width() / 2, b->Height() / 2));
        }
    return platform::Point(-1, -1);
}

class DialogAnswer {
public:
    enum How { ByEsc, ByButton, ByWindowClose };
    // What the dialog showed when it was answered.
    struct Seen {
        std::string window, owner;  // X windows: the dialog's and the one it is transient for
        int place = -1, ownerPlace = -1;  // stacking places under a window manager
        bool done = false;
    };
    // Answers the dialog captioned title as how says (button: the button clicked); close
    // sends the window's close to an X window (the caller's way of sending WM_DELETE_WINDOW).
    DialogAnswer(std::string title, How how, std::string button = "",
                 std::function<bool(const std::string&)> close = nullptr)
        : driver_(std::make_unique<platform::TTimer>(nullptr)), guard_(std::make_unique<platform::TTimer>(nullptr))
    {
        driver_->SetInterval(50);
        driver_->SetOnTimer([this, title, how, button, close](platform::TObject*) {
            platform::THostDialog host;
            const bool ofHost = platform::ShownHostDialog(host) && host.title == title;
            const std::string id = ofHost ? std::to_string(host.window) : ShownForm(title) ? WindowIdOf(title) : "";
            if (id.empty() || OtherProgram::FocusWindow() != id) return;
            driver_->SetEnabled(false);
            seen_.window = id;
            seen_.owner = TransientFor(id);
            seen_.place = StackingPlace(id);
            seen_.ownerPlace = StackingPlace(seen_.owner);
            switch (how) {
            case ByEsc: EXPECT_TRUE(Keys({"Escape"})); break;
            case ByButton: {
                // The button's place as the program knows it once it has handled what the
                // server sent before the dialog had the keyboard: a window manager's move
                // of the dialog (its frame, its placement) comes before its focus.
                platform::SyncWithServer();
                if (ofHost && !(platform::ShownHostDialog(host) && host.title == title)) {
                    ADD_FAILURE() << title << " went before its button was clicked";
                    break;
                }
                const platform::TPoint at = DialogButtonPoint(ofHost ? &host : nullptr, title, button);
                EXPECT_GE(at.X, 0) << "no button " << button << " in " << title;
                EXPECT_TRUE(Click(at));
                break;
            }
            case ByWindowClose: EXPECT_TRUE(close && close(id)); break;
            }
            seen_.done = true;
        });
        guard_->SetInterval(60000);
        guard_->SetOnTimer([this, title](platform::TObject*) {
            guard_->SetEnabled(false);
            platform::CloseHostDialogs();
            if (platform::TCustomForm* f = ShownForm(title)) f->Close();
        });
    }
    const Seen& seen() const { return seen_; }

private:
    Seen seen_;
    std::unique_ptr<platform::TTimer> driver_, guard_;
};

}  // namespace xinput
