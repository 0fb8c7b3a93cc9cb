#pragma once
// A user at the dialogs of the program on the X server: once a dialog shows with the keyboard
// (a dialog of the host's own or a form of the program, found by its caption), it is answered
// (Esc, a click on one of its buttons, or the window's close that a window manager sends),
// after what it shows of its ownership has been read: the window it belongs to (its
// WM_TRANSIENT_FOR) and its place in the stacking order and its owner's (the window
// manager's list, or the root's children without one). A dialog never answered is closed
// after a minute, so that no run hangs in its loop, and the case fails.
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "platform/TestRig.h"
#include "support/TestSupport.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/flat/FlatColorComboBox.h"

namespace xinput {

// The windows that xprop writes for a WINDOW property ("window id # 0x1, 0x2"), in its
// order. A window manager that ended while windows were on the screen may leave its lists
// on the root, empty ("window id # ").
inline std::vector<std::string> WindowIdsIn(const std::string& xpropOut)
{
    std::vector<std::string> ids;
    const std::size_t at = xpropOut.find("window id # ");
    if (at == std::string::npos) return ids;
    const std::size_t end = xpropOut.find('\n', at);
    const std::string list = xpropOut.substr(at + 12, end == std::string::npos ? std::string::npos : end - at - 12);
    for (std::size_t p = 0; p < list.size();) {
        const std::size_t comma = std::min(list.find(',', p), list.size());
        char* stop = nullptr;
        const std::string word = list.substr(p, comma - p);
        const unsigned long id = std::strtoul(word.c_str(), &stop, 16);
        if (stop != word.c_str() && id != 0) ids.push_back(std::to_string(id));
        p = comma + 1;
    }
    return ids;
}

// The X window that window id (a number, as xdotool writes it) is transient for; "" for none.
inline std::string TransientFor(const std::string& id)
{
    const std::vector<std::string> owner = WindowIdsIn(testsupport::RunCapture("xprop -id " + id + " WM_TRANSIENT_FOR 2>&1"));
    return owner.empty() ? "" : owner.front();
}

// The place of X window id in the window manager's stacking order, bottom first; -1 when it
// is not there (or no window manager runs, or the list is empty, as one that ended leaves it).
inline int StackingPlace(const std::string& id)
{
    if (id.empty()) return -1;
    const std::vector<std::string> stack = WindowIdsIn(testsupport::RunCapture("xprop -root _NET_CLIENT_LIST_STACKING 2>&1"));
    const auto at = std::find(stack.begin(), stack.end(), id);
    return at == stack.end() ? -1 : int(at - stack.begin());
}

// The place of X window id among the root's children, bottom first, as xwininfo reads them
// (it lists them top first); -1 when id is no child of the root, as a client framed by a
// window manager is not.
inline int RootChildPlace(const std::string& id)
{
    if (id.empty()) return -1;
    const unsigned long want = std::strtoul(id.c_str(), nullptr, 10);
    const std::string out = testsupport::RunCapture("xwininfo -root -children 2>&1");
    std::vector<unsigned long> topFirst;
    for (std::size_t p = 0; p < out.size();) {
        const std::size_t end = std::min(out.find('\n', p), out.size());
        const std::string line = out.substr(p, end - p);
        const std::size_t hex = line.find_first_not_of(' ');
        if (hex != std::string::npos && line.compare(hex, 2, "0x") == 0 && hex > 0)
            topFirst.push_back(std::strtoul(line.c_str() + hex, nullptr, 16));
        p = end + 1;
    }
    const auto at = std::find(topFirst.begin(), topFirst.end(), want);
    return at == topFirst.end() ? -1 : int(topFirst.end() - at) - 1;
}

// The form of the program captioned caption that shows, null for none; never the main
// window, which shares its caption with the program's messages.
inline platform::TCustomForm* ShownForm(const std::string& caption)
{
    for (int i = 0; i < platform::Screen->FormCount(); ++i)
        if (platform::TCustomForm* f = platform::Screen->Forms(i);
            f->Caption() == caption && f->Visible() && f != platform::Application->MainForm())
            return f;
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

// Sends the X window id (a number) an event that make builds on a connection of its own, as
// another client does. True once the server has taken it: a client that hangs up right after
// writing a request may have it dropped unread, so the send is checked (a round trip) before
// the connection closes.
template <class Make> bool SendEventTo(const std::string& id, Make make)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool sent = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t window = xcb_window_t(std::stoul(id));
        const auto e = make(c, window);
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e)));
        sent = !error && !xcb_connection_has_error(c);
        std::free(error);
    }
    xcb_disconnect(c);
    return sent;
}

// What a window manager sends when its close button is pressed: WM_DELETE_WINDOW to the X
// window id (a window manager's own or not).
inline bool AskToClose(const std::string& id)
{
    return SendEventTo(id, [](xcb_connection_t* c, xcb_window_t window) {
        auto atom = [c](const char* name) {
            xcb_intern_atom_reply_t* r =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t a = r ? r->atom : 0;
            std::free(r);
            return a;
        };
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window;
        e.type = atom("WM_PROTOCOLS");
        e.data.data32[0] = atom("WM_DELETE_WINDOW");
        e.data.data32[1] = XCB_CURRENT_TIME;
        return e;
    });
}

class DialogAnswer {
public:
    enum How { ByEsc, ByButton, ByWindowClose };
    // What the dialog showed when it was answered.
    struct Seen {
        std::string window, owner;  // X windows: the dialog's and the one it is transient for
        int place = -1, ownerPlace = -1;  // stacking places under a window manager
        int rootPlace = -1, ownerRootPlace = -1;  // places among the root's children without one
        bool done = false;
    };
    // Answers the dialog captioned title as how says (button: the button clicked); close
    // sends the window's close to an X window (the caller's way of sending WM_DELETE_WINDOW).
    // With count above 1, that many dialogs so captioned, one after the other (each a window
    // of its own, as a loop of messages opens them), each as it takes the keyboard.
    DialogAnswer(std::string title, How how, std::string button = "",
                 std::function<bool(const std::string&)> close = nullptr, int count = 1)
        : driver_(std::make_unique<platform::TTimer>(nullptr)), guard_(std::make_unique<platform::TTimer>(nullptr))
    {
        driver_->SetInterval(50);
        driver_->SetOnTimer([this, title, how, button, close, count](platform::TObject*) {
            platform::THostDialog host;
            const bool ofHost = platform::ShownHostDialog(host) && host.title == title;
            const std::string id = ofHost ? std::to_string(host.window) : ShownForm(title) ? WindowIdOf(title) : "";
            // The one answered last may still show on its way out.
            if (id.empty() || (!all_.empty() && all_.back().window == id) || OtherProgram::FocusWindow() != id) return;
            Seen seen;
            seen.window = id;
            seen.owner = TransientFor(id);
            seen.place = StackingPlace(id);
            seen.ownerPlace = StackingPlace(seen.owner);
            seen.rootPlace = RootChildPlace(id);
            seen.ownerRootPlace = RootChildPlace(seen.owner);
            seen.done = true;
            all_.push_back(seen);
            if (int(all_.size()) == count) driver_->SetEnabled(false);
            if (leave_) {
                // Away to another program while the dialog is open, and back to the dialog
                // through the window manager's activation (the server's focus without one).
                OtherProgram program;
                EXPECT_TRUE(program.TakeKeyboard(*leave_));
                EXPECT_TRUE(Until([&] { return program.HasKeyboard(); })) << title << " kept the keyboard";
                EXPECT_TRUE(ComeBack(ByActivation, *leave_, program, id, nullptr));
                EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == id; }))
                    << title << " did not have the keyboard back: " << OtherProgram::FocusWindow() << " has it";
                platform::SyncWithServer();
            }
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
        });
        guard_->SetInterval(60000);
        guard_->SetOnTimer([this, title](platform::TObject*) {
            guard_->SetEnabled(false);
            // Closed here, the dialog answers as its window's close does: no answer of the
            // user's, whatever the case then reads.
            platform::THostDialog host;
            if ((platform::ShownHostDialog(host) && host.title == title) || ShownForm(title))
                ADD_FAILURE() << title << " was still open after a minute";
            platform::CloseHostDialogs();
            if (platform::TCustomForm* f = ShownForm(title)) f->Close();
        });
    }
    // Before answering, the user leaves for another program and comes back to the dialog;
    // managed: through a window manager.
    void LeaveFirst(bool managed) { leave_ = managed; }
    // The first dialog answered (not done while none was).
    Seen seen() const { return all_.empty() ? Seen{} : all_.front(); }
    // Every dialog answered, in turn.
    const std::vector<Seen>& answered() const { return all_; }

private:
    std::vector<Seen> all_;
    std::optional<bool> leave_;
    std::unique_ptr<platform::TTimer> driver_, guard_;
};

using How = DialogAnswer::How;
// The three ways a user closes a dialog, and their names for the traces.
inline constexpr How kCloses[] = {DialogAnswer::ByEsc, DialogAnswer::ByButton, DialogAnswer::ByWindowClose};
inline constexpr const char* kCloseNames[] = {"Esc", "its button", "the window's close"};

// A field that counts its enter and exit notices, and a colour combo below it: what a dialog
// hands the keyboard back to.
struct CountedFieldAndCombo {
    void PlaceFieldAndCombo(platform::TWinControl* window)
    {
        field = new platform::TEdit(window);
        field->SetParent(window);
        field->SetBounds(20, 20, 200, 24);
        field->OnEnter = [this](platform::TObject*) { ++enters; };
        field->OnExit = [this](platform::TObject*) { ++exits; };
        combo = new flat::TFlatColorComboBox(window);
        combo->SetParent(window);
        combo->SetBounds(20, 80, 200, 24);
        combo->SetDropDownCount(20);
    }
    void UnhookFieldAndCombo()
    {
        if (field) {
            field->OnEnter = nullptr;
            field->OnExit = nullptr;
        }
        if (combo) combo->OnClick = nullptr;
    }
    platform::TEdit* field = nullptr;
    flat::TFlatColorComboBox* combo = nullptr;
    int enters = 0, exits = 0;
};

}  // namespace xinput
