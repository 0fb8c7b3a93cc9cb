#pragma once
// Runs the other program of a drag-and-drop test (drag_peer) and drives the real mouse
// across both programs' windows with xdotool, while this program's loop runs.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "support/XInput.h"

namespace x11peer {

using xinput::Pump;
using xinput::Spawn;

inline bool Exists(const std::string& f) { return std::filesystem::exists(f); }

inline std::vector<std::string> Lines(const std::string& f)
{
    std::vector<std::string> out;
    std::ifstream in(f);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The peer program at screen (x, y); ready once its window shows.
struct Peer {
    pid_t pid = -1;
    std::string out;
    Peer(const std::string& mode, int x, int y, std::string outFile, std::vector<std::string> extra = {})
        : Peer(std::vector<std::string>{DRAG_PEER}, mode, x, y, std::move(outFile), std::move(extra)) {}
    // program: the command that runs the peer (the program and its first arguments).
    Peer(std::vector<std::string> program, const std::string& mode, int x, int y, std::string outFile,
         std::vector<std::string> extra = {})
        : out(std::move(outFile))
    {
        std::vector<std::string> args = std::move(program);
        for (const std::string& a : {mode, std::to_string(x), std::to_string(y), out}) args.push_back(a);
        args.insert(args.end(), extra.begin(), extra.end());
        pid = Spawn(args);
    }
    bool Ready() { return pid > 0 && Pump([&] { return Exists(out + ".ready"); }); }
    // Waits for the peer to write its lines, once its part is done, and ends it. This
    // program's drag, if it runs one, has ended by then: the check runs in this loop, not
    // in the drag's.
    std::vector<std::string> Finish()
    {
        Pump([&] { return Exists(out); });
        End(SIGTERM);
        return Lines(out);
    }
    ~Peer() { End(SIGKILL); }
    void End(int signal)
    {
        if (pid <= 0) return;
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }
};

// Puts the mouse at p and waits until it is there (xdotool waits for the server to report
// the pointer there) and this program has handled what that made.
inline bool MoveTo(platform::TPoint p)
{
    const pid_t pid = Spawn({"xdotool", "mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y)});
    return Pump([] { return true; }, pid) && platform::SyncWithServer();
}

// The mouse pressed at from, moved in steps to to and released there, with a key (an xdotool
// name such as "ctrl") held through it; runs step by step beside this program's loop, also
// inside the loop of a drag this program runs. One side of the drag is this program: each
// step over a window that takes drops waits until the drag has had the target's answer to
// that very position (this program the source: the target's status arrived; the target:
// the position arrived and the answer went out), so the source is never still waiting for
// an answer when the mouse moves on, and the release comes after the last answer. Between
// two other programs, answered (when given) is the file where the target (the window under
// the end of the drag) writes "X,Y" for each position it has answered.
class DragMouse {
public:
    DragMouse(platform::TPoint from, platform::TPoint to, const std::string& key, std::string answered = {})
        : timer_(nullptr), answered_(std::move(answered))
    {
        (void)platform::XdndSeen();  // watching from now on
        source_ = platform::XdndPlaceAt(from).ownWindow;
        // No --sync here: it would wait for a move when the pointer is at from already. The
        // server takes the press where this move left the pointer.
        std::vector<std::string> press{"mousemove", std::to_string(from.X), std::to_string(from.Y)};
        if (!key.empty()) press.insert(press.end(), {"keydown", key});
        press.insert(press.end(), {"mousedown", "1"});
        steps_.push_back({press, from, false});
        for (int i = 1; i <= 7; ++i) {
            const platform::TPoint p = i < 7 ? platform::TPoint{from.X + (to.X - from.X) * i / 6, from.Y + (to.Y - from.Y) * i / 6}
                                             : platform::TPoint{to.X + 2, to.Y + 2};
            const platform::TXdndPlace place = platform::XdndPlaceAt(p);
            steps_.push_back({{"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y)}, p, true,
                              place.aware, place.awareWindow});
        }
        target_ = steps_.back().window;
        std::vector<std::string> release{"mouseup", "1"};
        if (!key.empty()) release.insert(release.end(), {"keyup", key});
        steps_.push_back({release, to, false});
        timer_.SetInterval(2);
        timer_.OnTimer = [this](platform::TObject*) { Tick(); };
        timer_.SetEnabled(true);
    }
    ~DragMouse()
    {
        timer_.SetEnabled(false);
        if (child_ > 0) {
            kill(child_, SIGKILL);
            int status = 0;
            waitpid(child_, &status, 0);
        }
    }
    DragMouse(const DragMouse&) = delete;
    DragMouse& operator=(const DragMouse&) = delete;
    // Every step made, the button up.
    bool Done() const { return done_; }

private:
    struct Step {
        std::vector<std::string> xdo;
        platform::TPoint at;
        bool move;
        platform::TXdndAware aware = platform::TXdndAware::None;
        unsigned long window = 0;
    };
    // Whether the drag has caught up with the step just made.
    bool Answered(const Step& s)
    {
        if (!s.move) return true;
        const platform::TXdndSeen seen = platform::XdndSeen();
        if (source_) return s.aware != platform::TXdndAware::Other || seen.statuses > before_.statuses;
        if (s.aware == platform::TXdndAware::Other && s.window == target_ && !answered_.empty()) {
            const std::vector<std::string> lines = Lines(answered_);
            return !lines.empty() && lines.back() == std::to_string(s.at.X) + "," + std::to_string(s.at.Y);
        }
        if (s.aware != platform::TXdndAware::Own) return true;
        if (seen.positions == before_.positions || seen.lastPosition.X != s.at.X || seen.lastPosition.Y != s.at.Y)
            return false;
        // The answer out at the server, ahead of the next step's input.
        return platform::SyncWithServer();
    }
    void Tick()
    {
        if (busy_ || done_) return;
        busy_ = true;
        Advance();
        busy_ = false;
    }
    void Advance()
    {
        if (child_ > 0) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) != child_) return;
            child_ = -1;
            waiting_ = true;
            since_ = std::chrono::steady_clock::now();
        }
        if (waiting_) {
            const Step& s = steps_[next_ - 1];
            if (!Answered(s)) {
                // A guard only: a drag that never answers must not hold the run.
                if (std::chrono::steady_clock::now() - since_ < std::chrono::seconds(10)) return;
                ADD_FAILURE() << "no answer to the drag at " << s.at.X << "," << s.at.Y;
            }
            waiting_ = false;
        }
        if (next_ == steps_.size()) {
            done_ = true;
            timer_.SetEnabled(false);
            return;
        }
        const Step& s = steps_[next_++];
        before_ = platform::XdndSeen();
        std::vector<std::string> args = s.xdo;
        args.insert(args.begin(), "xdotool");
        child_ = Spawn(args);
        if (child_ <= 0) {
            ADD_FAILURE() << "xdotool did not start";
            done_ = true;
            timer_.SetEnabled(false);
        }
    }

    platform::TTimer timer_;
    std::string answered_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool source_ = false;      // the drag starts in a window of this program
    unsigned long target_ = 0;  // the window that takes drops where the drag ends
    pid_t child_ = -1;
    bool waiting_ = false, busy_ = false, done_ = false;
    std::chrono::steady_clock::time_point since_;
    platform::TXdndSeen before_;
};

inline std::unique_ptr<DragMouse> Drag(platform::TPoint from, platform::TPoint to, const std::string& key = "",
                                       const std::string& answered = "")
{
    return std::make_unique<DragMouse>(from, to, key, answered);
}

// Runs the loop until done() holds and the drag's mouse has finished (at most `seconds`).
template <class Pred> bool Pump(Pred done, const std::unique_ptr<DragMouse>& mouse, int seconds = 60)
{
    return xinput::Pump([&] { return mouse->Done() && done(); }, -1, seconds);
}

}  // namespace x11peer
