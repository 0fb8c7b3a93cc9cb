// The program itself, started as a process of its own on the test's X server with a
// settings file beside it that holds sizes and places far past the screen: its window opens
// on the screen without growing the process, bare and under a window manager, and closing
// it writes the window as it stands.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "base/IniFile.h"
#include "support/TestSupport.h"

namespace {

using testsupport::RunCapture;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls cmd until it prints something; what it printed last.
std::string Await(const std::string& cmd, int seconds)
{
    std::string out;
    for (int k = 0; k < seconds * 10 && out.empty(); ++k) {
        out = RunCapture(cmd);
        if (out.empty()) Pause(100);
    }
    return out;
}

long long Field(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0) return std::stoll(line.substr(key.size() + 1));
    return -1;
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

}  // namespace

TEST(SettingsInAProcess, HugeAndNegativeGeometryOpensTheWindowOnTheScreen)
{
    for (const char* tool : {"xdotool", "openbox", "xprop"}) ASSERT_TRUE(testsupport::HaveTool(tool)) << tool;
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

        pid_t wm = -1;
        if (managed) {
            wm = fork();
            if (wm == 0) {
                execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
                _exit(127);
            }
            ASSERT_FALSE(Await("xprop -root _NET_SUPPORTING_WM_CHECK | grep -o 'window id'", 30).empty());
        }
        const pid_t pid = fork();
        if (pid == 0) {
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            if (::chdir(dir.str().c_str()) != 0) _exit(126);
            execl("./korvelo", "korvelo", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        const std::string window =
            Await("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^Korvelo' | head -1", 60);
        ASSERT_FALSE(window.empty());
        Pause(1000);  // the window placed by the manager
        const std::string id = window.substr(0, window.find('\n'));
        const std::string g = RunCapture("xdotool getwindowgeometry --shell " + id);
        const long long x = Field(g, "X"), y = Field(g, "Y"), w = Field(g, "WIDTH"), h = Field(g, "HEIGHT");
        EXPECT_GE(x, 0) << g;
        EXPECT_GE(y, 0) << g;
        EXPECT_LT(x, screenW) << g;
        EXPECT_LT(y, screenH) << g;
        EXPECT_LE(w, screenW) << g;
        EXPECT_LE(h, screenH) << g;
        // Bare, wholly on the screen. A manager's title bar and borders come on top of the
        // size the program gives its window, and are not counted here.
        if (!managed) {
            EXPECT_LE(x + w, screenW) << g;
            EXPECT_LE(y + h, screenH) << g;
        }
        // A window the size the file asks for would take gigabytes for its picture alone.
        EXPECT_LT(PeakKb(pid), 1024 * 1024);

        if (managed) {
            // Closed as a user closes it: the settings are written.
            RunCapture("xdotool windowactivate --sync " + id + " key --clearmodifiers alt+F4");
            for (int k = 0; k < 300 && waitpid(pid, nullptr, WNOHANG) == 0; ++k) Pause(100);
            const base::TIniFile ini(dir.file("korvelo.INI"));
            const long long left = ini.ReadInteger("General", "MainFormLeft", -1);
            const long long top = ini.ReadInteger("General", "MainFormTop", -1);
            const long long width = ini.ReadInteger("General", "MainFormWidth", -1);
            const long long height = ini.ReadInteger("General", "MainFormHeight", -1);
            EXPECT_GE(left, 0);
            EXPECT_GE(top, 0);
            EXPECT_LE(left + width, screenW);
            EXPECT_LE(top + height, screenH);
            EXPECT_GT(width, 0);
            EXPECT_GT(height, 0);
            const long long body = ini.ReadInteger("General", "BodyPlanWidth", -1);
            EXPECT_GT(body, 0);
            EXPECT_LT(body, width);
            const long long bodyHigh = ini.ReadInteger("General", "BodyPlanHeight", -1);
            EXPECT_GT(bodyHigh, 0);
            EXPECT_LT(bodyHigh, height);
        }
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (wm > 0) {
            kill(wm, SIGTERM);
            waitpid(wm, nullptr, 0);
        }
    }
}
