#pragma once
// Real input through the X server for tests in real windows: other processes started beside
// this program's loop, xdotool sending the mouse and the keys through XTest to whatever
// window the server has given the keyboard, and a window manager to run the tests under.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Types.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"

extern char** environ;

namespace xinput {

inline pid_t Spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// A program of the system started for a case and ended with it (SIGTERM, then waited for).
class Started {
public:
    explicit Started(const std::vector<std::string>& args) : pid_(Spawn(args)) {}
    explicit Started(const char* program) : Started(std::vector<std::string>{program}) {}
    ~Started()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    // Still running (not exited for want of a display or a second instance).
    bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = 0;
};

// Runs the loop until done() holds and the process pid (if any) has ended; gives up after
// `seconds` (and ends the process) so that a broken test cannot hang the run.
template <class Pred> bool Pump(Pred done, pid_t waitFor = -1, int seconds = 60)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    bool ended = waitFor < 0;
    while (std::chrono::steady_clock::now() < end) {
        platform::Application->ProcessMessages();
        if (!ended && waitpid(waitFor, &status, WNOHANG) == waitFor) ended = true;
        if (done() && ended) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
        kill(waitFor, SIGKILL);
        waitpid(waitFor, &status, 0);
    }
    return false;
}

// Runs the loop until done() holds. The time limit only guards against a broken test: a
// loaded machine may take many seconds for a window to show or take the keyboard.
template <class Pred> bool Until(Pred done, int seconds = 30) { return Pump(done, -1, seconds); }

// Runs one xdotool command line (its arguments) while the loop runs; true when it ended.
// xdotool reads typed text in the locale's encoding: UTF-8 whatever the caller's locale.
inline bool Xdo(std::vector<std::string> args)
{
    args.insert(args.begin(), {"env", "LC_ALL=C.UTF-8", "xdotool"});
    const pid_t pid = Spawn(args);
    return pid > 0 && Pump([] { return true; }, pid);
}

// Runs one xdotool command line, then waits until the program has handled every event it
// made (the server's barrier): the caller then waits for the effect it expects.
inline bool XdoSynced(std::vector<std::string> args) { return Xdo(std::move(args)) && platform::SyncWithServer(); }

// Waits until the server shows at screen point p the window that the program shows there (a
// box or a menu that has just closed may still be there for a moment, a window just shown not
// yet): a press there goes where the user sees it go. Bounded; the press goes ahead after.
inline void WaitForTheWindowAt(platform::TPoint p)
{
    Until([&] { return platform::ServerShowsTheProgramAt(p); }, 10);
}

// A click at screen point p, on what the program shows there: of the left button, or of
// button ("3" the right one, "5" the wheel down), with "--repeat", "2" and the like first.
inline bool Click(platform::TPoint p, std::vector<std::string> button = {"1"})
{
    WaitForTheWindowAt(p);
    std::vector<std::string> args{"mousemove", std::to_string(p.X), std::to_string(p.Y), "click"};
    args.insert(args.end(), button.begin(), button.end());
    return XdoSynced(std::move(args));
}

// The pointer moved to screen point p.
inline bool MoveTo(platform::TPoint p) { return XdoSynced({"mousemove", std::to_string(p.X), std::to_string(p.Y)}); }

// Key presses (xdotool names: "Return", "ctrl+a", "Down"...) to the window with the keyboard.
inline bool Keys(const std::vector<std::string>& keys)
{
    std::vector<std::string> args{"key", "--delay", "40"};
    args.insert(args.end(), keys.begin(), keys.end());
    return XdoSynced(args);
}

// Text typed to the window with the keyboard.
inline bool Type(const std::string& text) { return XdoSynced({"type", "--delay", "40", text}); }

// A window manager (openbox) on the display while it lives; none when `on` is false.
class WindowManager {
public:
    explicit WindowManager(bool on)
    {
        if (!on) return;
        pid_ = Spawn({"openbox", "--sm-disable"});
        // Managing once it answers a request from its event loop: by then it has taken over
        // the screen, the windows there and the focus.
        if (pid_ > 0) answered_ = platform::WindowManagerAnswers(10);
    }
    ~WindowManager()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGCONT);
        kill(pid_, SIGTERM);
        // The loop runs while the manager lets go of our windows; one that does not end
        // within seconds is killed, so that a run cannot hang here.
        Pump([] { return true; }, pid_, 10);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Stopped (busy = true) and going on again: a manager that a busy machine gives no time
    // holds the clicks it takes to focus and raise a window, while the keys go on.
    bool Busy(bool busy) { return pid_ > 0 && kill(pid_, busy ? SIGSTOP : SIGCONT) == 0; }
    bool Running() const
    {
        if (pid_ <= 0 || !answered_) return false;
        // The root names a window that still exists (a manager that ended may leave its name).
        const pid_t p = Spawn({"sh", "-c",
                               "id=$(xprop -root _NET_SUPPORTING_WM_CHECK | sed -n 's/.*window id # //p'); "
                               "[ -n \"$id\" ] && xprop -id \"$id\" _NET_WM_NAME >/dev/null 2>&1"});
        int status = 0;
        return p > 0 && waitpid(p, &status, 0) == p && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    bool answered_ = false;
};

}  // namespace xinput
