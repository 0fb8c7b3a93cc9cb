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
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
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
    // Waits for the peer to end and write its lines.
    std::vector<std::string> Finish()
    {
        Pump([&] { return Exists(out); }, pid);
        pid = -1;
        return Lines(out);
    }
    ~Peer()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
};

// Puts the mouse at p and waits until it is there (xdotool waits for the server to report
// the pointer there) and this program has handled what that made.
inline bool MoveTo(platform::TPoint p)
{
    const pid_t pid = Spawn({"xdotool", "mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y)});
    return Pump([] { return true; }, pid) && platform::SyncWithServer();
}

// Presses the left button at from, moves in steps to to and releases there; keys (an
// xdotool key name such as "ctrl") is held through the drag. Runs beside this program's loop.
inline pid_t Drag(platform::TPoint from, platform::TPoint to, const std::string& key = "")
{
    std::ostringstream s;
    s << "xdotool mousemove " << from.X << ' ' << from.Y << " sleep 0.3";
    if (!key.empty()) s << " keydown " << key;
    s << " mousedown 1 sleep 0.3";
    for (int i = 1; i <= 6; ++i) {
        const int x = from.X + (to.X - from.X) * i / 6, y = from.Y + (to.Y - from.Y) * i / 6;
        s << " mousemove " << x << ' ' << y << " sleep 0.25";
    }
    s << " mousemove " << to.X + 2 << ' ' << to.Y + 2 << " sleep 0.4 mouseup 1 sleep 0.2";
    if (!key.empty()) s << " keyup " << key;
    return Spawn({"sh", "-c", s.str()});
}

}  // namespace x11peer
