#pragma once
// Cases that run twice through the X server: on a bare server (false) and under a window
// manager (true).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/StrUtils.h"
#include "platform/controls/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "platform/TestRig.h"
#include "support/TestSupport.h"
#include "support/XInput.h"

namespace xinput {

// A fixture's window manager for its case: started when the parameter asks for one.
class WithOrWithoutWindowManager : public ::testing::WithParamInterface<bool> {
protected:
    // Call first in SetUp; a manager that does not answer fails the case.
    void StartWindowManager()
    {
        wm = std::make_unique<WindowManager>(GetParam());
        if (GetParam()) {
            ASSERT_TRUE(wm->Running());
        }
    }
    void StopWindowManager() { wm.reset(); }
    // The window manager (when asked), the platform, and a form for the case at (100, 100)
    // of the given size; null when the manager did not start.
    platform::TForm* StartWithForm(int width, int height, const std::string& caption)
    {
        StartWindowManager();
        if (::testing::Test::HasFatalFailure()) return nullptr;
        platform::EnsurePlatform();
        platform::Application->ProcessMessages();  // the host learns what the manager supports
        base::SetDecimalSeparator('.');
        auto* form = platform::Construct<platform::TForm>(platform::Application);
        form->SetBounds(100, 100, width, height);
        form->SetCaption(caption);
        return form;
    }
    // Shows the form and waits until the server gives it the keyboard; when it does not, says
    // which window has it.
    static void ShowActive(platform::TForm* form)
    {
        form->Show();
        ASSERT_TRUE(Until([&] { return form->Active(); }))
            << "the keyboard is on \"" << base::Trim(testsupport::RunCapture("xdotool getwindowfocus getwindowname 2>&1"))
            << "\"; the form \"" << form->Caption() << "\" is " << (form->Visible() ? "shown" : "hidden");
    }
    std::unique_ptr<WindowManager> wm;
};

// A case in a form of its own on the display, with or without a window manager: the form,
// captioned caption at the given place, is made before the case and freed after it.
class FormCase : public ::testing::Test, public WithOrWithoutWindowManager {
protected:
    FormCase(std::string caption, platform::TRect bounds) : caption_(std::move(caption)), bounds_(bounds) {}
    void SetUp() override
    {
        StartWindowManager();
        if (HasFatalFailure()) return;
        platform::EnsurePlatform();
        platform::Application->ProcessMessages();
        form = platform::Construct<platform::TForm>(platform::Application);
        form->SetBounds(bounds_.Left, bounds_.Top, bounds_.Width(), bounds_.Height());
        form->SetCaption(caption_);
    }
    void TearDown() override
    {
        if (form) form->Free();
        platform::Application->ProcessMessages();
        StopWindowManager();
    }
    // Shown, once it has the keyboard.
    void ShowForm() { WithOrWithoutWindowManager::ShowActive(form); }
    platform::TForm* form = nullptr;

private:
    std::string caption_;
    platform::TRect bounds_;
};

inline std::string WithOrWithout(const ::testing::TestParamInfo<bool>& p)
{
    return p.param ? "WindowManager" : "NoWindowManager";
}

// The first window that `xdotool search` finds with the given terms (its number), "" for
// none. A search that meets a window going away while it walks the windows fails with an X
// error: it is made again.
inline std::string FirstWindowFound(const std::string& terms)
{
    std::string out;
    for (int i = 0; i < 50; ++i) {
        out = testsupport::RunCapture("xdotool search " + terms + " 2>&1");
        if (out.find("X Error") == std::string::npos) break;
    }
    if (out.find("X Error") != std::string::npos) return "";
    return base::Trim(out.substr(0, out.find('\n')));
}

// Another program's window on the display while it lives (xmessage).
class OtherProgram {
public:
    OtherProgram() { Start(); }
    ~OtherProgram() { Close(); }
    // Started (again, after it closed) behind the window that has the keyboard.
    void Start()
    {
        if (pid_ > 0) return;
        const std::string before = FocusWindow();
        pid_ = Spawn({"xmessage", "-name", "other-program", "-geometry", "+900+600", "other program"});
        std::string id;
        Until([&] { return !(id = Id()).empty(); });
        // A window manager gives a new window the keyboard when the user has been idle for a
        // while (a busy machine): the program starts behind, so the window that had the keyboard
        // gets it back.
        if (!id.empty() && !before.empty() && before != id && platform::SyncWithServer() && FocusWindow() == id)
            XdoSynced({"windowactivate", "--sync", before});
    }
    // The program ends (its window goes); true once its window has gone.
    bool Close()
    {
        if (pid_ <= 0) return true;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return Until([&] { return Id().empty(); });
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    std::string Id() const { return FirstWindowFound("--onlyvisible --classname '^other-program$'"); }
    // Given the keyboard as a user would: through the manager when there is one.
    bool TakeKeyboard(bool managed)
    {
        Start();
        std::string id;
        Until([&] { return !(id = Id()).empty(); });
        return !id.empty() && Xdo({managed ? "windowactivate" : "windowfocus", "--sync", id}) && platform::SyncWithServer();
    }
    bool HasKeyboard() const { return !Id().empty() && FocusWindow() == Id(); }
    // The X window that has the keyboard (its number, as xdotool writes it).
    static std::string FocusWindow() { return base::Trim(testsupport::RunCapture("xdotool getwindowfocus 2>/dev/null")); }

private:
    pid_t pid_ = -1;
};

// The ways the program gets the keyboard back from another program: a click on one of its
// windows, the activation a window manager gives (_NET_ACTIVE_WINDOW; without a manager the
// server's focus given to the window), Alt+Tab to the manager, and the other program closing
// (the manager gives the keyboard to the window that had it before). The last two are a
// window manager's.
enum Comeback { ByClick, ByActivation, ByAltTab, ByOtherProgramClosing };
const char* const kComebackNames[] = {"a click", "the manager's activation", "Alt+Tab", "the other program closing"};
inline std::vector<Comeback> Comebacks(bool managed)
{
    if (managed) return {ByClick, ByActivation, ByAltTab, ByOtherProgramClosing};
    return {ByClick, ByActivation};
}
// Brings the keyboard back to the X window windowId, which had it before program took it, as
// how says; click clicks on the program's window. The caller waits for the effect.
inline bool ComeBack(Comeback how, bool managed, OtherProgram& program, const std::string& windowId,
                     const std::function<bool()>& click)
{
    switch (how) {
    case ByClick: return click();
    case ByActivation: return Xdo({managed ? "windowactivate" : "windowfocus", "--sync", windowId}) && platform::SyncWithServer();
    case ByAltTab: return Keys({"alt+Tab"});
    case ByOtherProgramClosing: return program.Close() && platform::SyncWithServer();
    }
    return false;
}

// A user waiting for a window titled title (none of the windows there are already) to have
// the keyboard, then pressing keys in it (xdotool "key" or "type" commands) once no key is down;
// gives up after about a minute. The keys the test pressed to open the window may still be
// held as it takes the keyboard, and the server drops a press of a key that is down: a user
// has let go of them before pressing again.
inline pid_t UserAt(const std::string& title, const std::string& keys)
{
    const std::string find = "xdotool search --onlyvisible --name '^" + title + "$'";
    const std::string there = " " + testsupport::RunCapture(find + " | tr '\\n' ' '") + " ";
    // Exits 0 when the server holds no key down.
    const std::string keysUp =
        "python3 -c 'import ctypes; x = ctypes.CDLL(\"libX11.so.6\"); x.XOpenDisplay.restype = ctypes.c_void_p; "
        "d = x.XOpenDisplay(None); b = ctypes.create_string_buffer(32); "
        "d and x.XQueryKeymap(ctypes.c_void_p(d), b); raise SystemExit(0 if d and not any(b.raw) else 1)'";
    const std::string script =
        "for i in $(seq 1200); do w=$(" + find + " | while read id; do case '" + there +
        "' in *\" $id \"*) ;; *) echo $id ;; esac; done | head -n1); [ -n \"$w\" ] && break; sleep 0.05; done; "
        "[ -n \"$w\" ] || exit 1; "
        "for i in $(seq 1200); do [ \"$(xdotool getwindowfocus)\" = \"$w\" ] && break; sleep 0.05; done; "
        "for i in $(seq 200); do " + keysUp + " && break; sleep 0.01; done; " +
        keys;
    return Spawn({"sh", "-c", script});
}

// Runs show(), which opens a message box and waits in it, while a user presses keys once a
// new window captioned title has the keyboard (UserAt); returns the user's process. Keys that
// leave the box open do not hang the case: after a minute the program itself gives the box
// Return and stuck is set, for the case to fail.
template <class Show> pid_t AnsweredByUser(const std::string& title, const std::string& keys, bool& stuck, Show show)
{
    const pid_t user = UserAt(title, keys);
    platform::TTimer guard(nullptr);
    guard.SetInterval(60000);
    guard.SetOnTimer([&stuck](platform::TObject*) {
        stuck = true;
        platform::KeyToNextMessageBox(platform::VK_RETURN);
    });
    show();
    guard.SetEnabled(false);
    return user;
}

// The X window (number) of the top-level window captioned caption.
inline std::string WindowIdOf(const std::string& caption)
{
    return FirstWindowFound("--onlyvisible --name '^" + caption + "$'");
}

// A point in the middle of the title bar the window manager put over the X window id: its
// frame's top extent above the window. False when the window has no such frame. The window's
// place on the screen is the server's (xwininfo): xdotool counts a managed window's offset in
// its frame twice.
inline bool TitleBarPoint(const std::string& windowId, platform::TPoint& p)
{
    const std::string info = testsupport::RunCapture("xwininfo -id " + windowId + " 2>&1");
    const std::string extents = testsupport::RunCapture("xprop -id " + windowId + " _NET_FRAME_EXTENTS 2>&1");
    auto field = [&](const std::string& name) {
        const std::size_t at = info.find(name + ":");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size() + 1);
    };
    const int x = field("Absolute upper-left X"), y = field("Absolute upper-left Y"), width = field("Width");
    int left = 0, right = 0, top = 0;
    const std::size_t eq = extents.find(" = ");
    if (x < 0 || y < 0 || width <= 0 || eq == std::string::npos ||
        std::sscanf(extents.c_str() + eq + 3, "%d, %d, %d", &left, &right, &top) != 3 || top <= 4)
        return false;
    p = platform::Point(x + width / 2, y - top / 2);
    return true;
}

// What the X server holds of a window's size: the smallest and largest sizes of its
// WM_NORMAL_HINTS ({-1, -1} when missing) and whether its Motif functions offer resizing.
struct ServerSizeHints {
    std::pair<int, int> minimum{-1, -1}, maximum{-1, -1};
    bool resizable = true;
    std::string text;  // what xprop wrote, for the failure message
};
inline ServerSizeHints SizeHintsOf(const std::string& windowId)
{
    ServerSizeHints h;
    h.text = testsupport::RunCapture("xprop -id " + windowId + " WM_NORMAL_HINTS _MOTIF_WM_HINTS 2>&1");
    auto size = [&](const std::string& what) {
        std::pair<int, int> s{-1, -1};
        const std::size_t at = h.text.find(what);
        if (at != std::string::npos) std::sscanf(h.text.c_str() + at + what.size(), " %d by %d", &s.first, &s.second);
        return s;
    };
    h.minimum = size("minimum size:");
    h.maximum = size("maximum size:");
    unsigned flags = 0, functions = 0;
    const std::size_t motif = h.text.find("_MOTIF_WM_HINTS(");
    const std::size_t eq = motif == std::string::npos ? motif : h.text.find("= ", motif);
    // Without the functions field every function is offered; with MWM_FUNC_ALL the other
    // bits are those taken away.
    if (eq != std::string::npos && std::sscanf(h.text.c_str() + eq + 2, "%x, %x", &flags, &functions) == 2 && (flags & 1))
        h.resizable = (functions & 1) ? !(functions & 2) : (functions & 2) != 0;
    return h;
}

// The window has the server's keyboard and the focus is on a control in it.
inline bool TakesKeys(platform::TCustomForm* f)
{
    platform::TWinControl* c = platform::FindFocusedControl();
    return f->Visible() && f->Active() && c && c != f && f->ContainsControl(c);
}

}  // namespace xinput
