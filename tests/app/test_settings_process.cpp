// The program itself, started as a process of its own on the test's X server with a
// settings file beside it that holds sizes and places far past the screen: its window opens
// on the screen without growing the process, bare and under a window manager (frame and
// all), and closing it writes the window as it stands, which opens the same way again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/IniFile.h"
#include "support/TestSupport.h"

namespace {

using testsupport::RunCapture;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls cmd until it prints something; what it printed last.
// Runs cmd until it prints something, for up to `seconds`; `nudge`, when given, runs every
// two seconds meanwhile.
std::string Await(const std::string& cmd, int seconds, const std::string& nudge = "")
{
    std::string out;
    for (int k = 0; k < seconds * 10 && out.empty(); ++k) {
        out = RunCapture(cmd);
        if (out.empty()) Pause(100);
        if (out.empty() && !nudge.empty() && k % 20 == 19) RunCapture(nudge);
    }
    return out;
}

// Kilobytes of the process's resident peak.
long long PeakKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

// Where the X server shows a window, in root coordinates.
struct Box {
    long long x = 0, y = 0, w = 0, h = 0;
};
Box Placed(const std::string& id)
{
    const std::string info = RunCapture("xwininfo -id " + id);
    auto number = [&info](const std::string& key) {
        const std::size_t at = info.find(key);
        return at == std::string::npos ? -1000000LL : std::stoll(info.substr(at + key.size()));
    };
    return {number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("\n  Width:"),
            number("\n  Height:")};
}

// The window manager's frame around a window: its ancestor just below the root.
Box OuterFrame(const std::string& id)
{
    std::string top = id;
    for (int k = 0; k < 8; ++k) {
        const std::string tree = RunCapture("xwininfo -tree -id " + top);
        const std::string key = "Parent window id: ";
        const std::size_t at = tree.find(key);
        if (at == std::string::npos) break;
        const std::string parent = tree.substr(at + key.size(), tree.find('\n', at) - at - key.size());
        if (parent.find("(the root window)") != std::string::npos) break;
        top = parent.substr(0, parent.find(' '));
    }
    return Placed(top);
}

bool Within(const Box& b, long long screenW, long long screenH)
{
    return b.x >= 0 && b.y >= 0 && b.w > 0 && b.h > 0 && b.x + b.w <= screenW && b.y + b.h <= screenH;
}

}  // namespace

TEST(SettingsInAProcess, HugeAndNegativeGeometryOpensTheWindowOnTheScreen)
{
    for (const char* tool : {"xdotool", "openbox", "xprop", "xwininfo"}) ASSERT_TRUE(testsupport::HaveTool(tool)) << tool;
    const std::string screen = RunCapture("xdotool getdisplaygeometry");
    std::istringstream dims(screen);
    long long screenW = 0, screenH = 0;
    dims >> screenW >> screenH;
    ASSERT_GT(screenW, 0);

    for (bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "under openbox" : "bare X");
        testsupport::TempDir dir("korvelo-geometry");
        ASSERT_EQ(std::system(("cp '" KORVELO_PROGRAM "' '" + dir.file("korvelo") + "'").c_str()), 0);
        std::ofstream(dir.file("korvelo.INI"), std::ios::binary)
            << "[General]\r\nMainFormLeft=5000\r\nMainFormTop=-5000\r\nMainFormWidth=2147483647\r\n"
               "MainFormHeight=2147483647\r\nBodyPlanWidth=2147483647\r\nBodyPlanHeight=-99\r\n";

        // The window manager and the programs started end with this round, the last started
        // first, also when a failed assertion leaves it early: a manager left running would
        // manage the windows of every case after.
        struct Ended {
            std::vector<std::pair<pid_t, int>> processes;  // with the signal that ends each
            ~Ended()
            {
                for (auto it = processes.rbegin(); it != processes.rend(); ++it)
                    if (auto [pid, signal] = *it;
                        pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
                        kill(pid, signal);
                        waitpid(pid, nullptr, 0);
                    }
            }
        } ended;
        pid_t wm = -1;
        if (managed) {
            wm = fork();
            if (wm == 0) {
                execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
                _exit(127);
            }
            ended.processes.push_back({wm, SIGTERM});
            ASSERT_FALSE(Await("xprop -root _NET_SUPPORTING_WM_CHECK | grep -o 'window id'", 30).empty());
        }
        // The program started on the settings file in dir: its process and its window.
        auto start = [&dir, &ended, managed]() -> std::pair<pid_t, std::string> {
            const pid_t pid = fork();
            if (pid == 0) {
                ::setenv("QT_QPA_PLATFORM", "xcb", 1);
                if (::chdir(dir.str().c_str()) != 0) _exit(126);
                execl("./korvelo", "korvelo", static_cast<char*>(nullptr));
                _exit(127);
            }
            ended.processes.push_back({pid, SIGKILL});
            // A window manager may hold a map request it has read until its next event comes:
            // a request to stay on the current desktop is one, and changes nothing.
            const std::string window =
                Await("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^Korvelo' | head -1", 180,
                      managed ? "xdotool set_desktop 0" : "");
            return {pid, window.substr(0, window.find('\n'))};
        };
        // Under the manager: until the frame it put around the window lies on the screen.
        auto framed = [&](const std::string& id) {
            Box frame = OuterFrame(id);
            for (int k = 0; k < 200 && !Within(frame, screenW, screenH); ++k) {
                Pause(100);
                if (k % 20 == 19) RunCapture("xdotool set_desktop 0");
                frame = OuterFrame(id);
            }
            return frame;
        };
        // Closed as a user closes it: the settings are written.
        // The manager takes Alt+F4 and may hold it as it holds a map request: it is woken as
        // while waiting for the window.
        auto close = [](pid_t pid, const std::string& id) {
            RunCapture("xdotool windowactivate --sync " + id + " key --clearmodifiers alt+F4");
            for (int k = 0; k < 300 && waitpid(pid, nullptr, WNOHANG) == 0; ++k) {
                Pause(100);
                if (k % 20 == 19) RunCapture("xdotool set_desktop 0");
            }
        };
        auto stored = [&dir]() {
            const base::TIniFile ini(dir.file("korvelo.INI"));
            std::vector<long long> v;
            for (const char* key :
                 {"MainFormLeft", "MainFormTop", "MainFormWidth", "MainFormHeight", "BodyPlanWidth", "BodyPlanHeight"})
                v.push_back(ini.ReadInteger("General", key, -1));
            return v;
        };

        // When no window shows: whether the program still runs, or how it ended.
        auto fate = [](pid_t pid) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == 0) return std::string("the program still runs");
            if (WIFSIGNALED(status)) return "the program died of signal " + std::to_string(WTERMSIG(status));
            return "the program exited with " + std::to_string(WEXITSTATUS(status));
        };
        const auto [pid, id] = start();
        ASSERT_GT(pid, 0);
        ASSERT_FALSE(id.empty()) << fate(pid);
        Pause(1000);  // the window placed by the manager
        // The whole window, the manager's title bar and borders too.
        const Box frame = managed ? framed(id) : Box{};
        if (managed) {
            EXPECT_TRUE(Within(frame, screenW, screenH))
                << frame.x << "," << frame.y << " " << frame.w << "x" << frame.h << " on " << screen;
        }
        // The window itself, where the server shows it (xdotool counts a frame's offset twice).
        const Box client = Placed(id);
        EXPECT_TRUE(Within(client, screenW, screenH))
            << client.x << "," << client.y << " " << client.w << "x" << client.h << " on " << screen;
        // A window the size the file asks for would take gigabytes for its picture alone.
        EXPECT_LT(PeakKb(pid), 1024 * 1024);

        if (managed) {
            close(pid, id);
            const std::vector<long long> written = stored();
            const long long left = written[0], top = written[1], width = written[2], height = written[3];
            // The window as the server showed it.
            EXPECT_EQ(left, client.x);
            EXPECT_EQ(top, client.y);
            EXPECT_EQ(width, client.w);
            EXPECT_EQ(height, client.h);
            EXPECT_GT(written[4], 0);
            EXPECT_LT(written[4], width);
            EXPECT_GT(written[5], 0);
            EXPECT_LT(written[5], height);

            // What was written opens the same window again, and is written back unchanged.
            const auto [again, againId] = start();
            ASSERT_FALSE(againId.empty()) << fate(again);
            Pause(1000);
            const Box reframed = framed(againId);
            EXPECT_EQ(reframed.x, frame.x);
            EXPECT_EQ(reframed.y, frame.y);
            EXPECT_EQ(reframed.w, frame.w);
            EXPECT_EQ(reframed.h, frame.h);
            const Box reopened = Placed(againId);
            EXPECT_EQ(reopened.x, client.x);
            EXPECT_EQ(reopened.y, client.y);
            EXPECT_EQ(reopened.w, client.w);
            EXPECT_EQ(reopened.h, client.h);
            close(again, againId);
            EXPECT_EQ(stored(), written);
        }
    }
}
