// The program as a whole: start-up to its first window on screen, and the memory it holds
// then, beside a bare window of the toolkit and a bare window holding an OpenGL view of the
// toolkit (the first window holds the 3D view), timed to its first GL paint; and the processor time it takes while idle with
// its 3D view showing, and per idle pass with a hull at the GF offset cap open.
// Each start is a fresh process (this program again, in a child mode) on an X server; with
// no display the program runs itself under xvfb-run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QWidget>
#include <QWindow>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordingReporter.h"
#include "ResidentMemory.h"
#include "app/AppForms.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"

extern char** environ;

namespace {

constexpr double kIdleSeconds = 3;
std::string gSelf;

bool AnyWindowExposed()
{
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->isExposed()) return true;
    return false;
}

void WaitForFirstWindow()
{
    while (!AnyWindowExposed()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void Tell(int fd, const std::string& s)
{
    if (write(fd, s.data(), s.size()) < 0) std::perror("write");
    close(fd);
}

// A child's word when its first window shows: "shown" at once (the parent takes the time
// then), and its resident memory once the paints that the showing queued are done and
// `ready` holds (the program's 3D view has drawn; at most two seconds).
void TellShown(int fd, const std::function<bool()>& ready = {})
{
    if (write(fd, "shown", 5) < 0) std::perror("write");
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 50 || (ready && !ready()); ++i) {
        QCoreApplication::processEvents();
        if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(2)) break;
    }
    Tell(fd, " " + std::to_string(ResidentKB()));
}

double ProcessSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// ---- the child modes: each tells the parent through the descriptor it is given
int ChildBare(int argc, char** argv, int fd)
{
    QApplication a(argc, argv);
    QWidget w;
    w.setWindowTitle("Bare");
    w.resize(700, 500);
    w.show();
    WaitForFirstWindow();
    TellShown(fd);
    return 0;
}

// The toolkit's OpenGL view, clearing itself; it knows when it has painted.
class TFirstPaintView : public QOpenGLWidget {
public:
    using QOpenGLWidget::QOpenGLWidget;
    bool painted = false;

protected:
    void paintGL() override
    {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.2f, 0.3f, 0.4f, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        painted = true;
    }
};

// A bare window of the toolkit filled by an OpenGL view: its word comes at the view's
// first paint.
int ChildBareGL(int argc, char** argv, int fd)
{
    QApplication a(argc, argv);
    QWidget w;
    w.setWindowTitle("Bare GL");
    w.resize(700, 500);
    TFirstPaintView view(&w);
    view.setGeometry(0, 0, 700, 500);
    w.show();
    while (!view.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    TellShown(fd);
    return 0;
}

// A GF file of 255 shapes, each one frame of 8,192 points: the reader's offset cap, about
// 4.2 million offsets once mirrored.
std::string GfAtTheCap(const std::string& dir)
{
    const std::string path = dir + "/cap.gf";
    std::string text = "Cap\n* A 1\n0,8192\n";
    for (int k = 0; k < 8192; ++k) text += std::to_string(1 + k % 7) + "," + std::to_string(k) + "\n";
    for (int k = 1; k < 255; ++k) text += "* A\n";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

enum class ChildMode { Shown, Idle, IdleAtTheCap };

int ChildKorvelo(int argc, char** argv, int fd, ChildMode mode)
{
    const bool idle = mode != ChildMode::Shown;
    // Settings and log in the run's scratch folder.
    if (const char* dir = std::getenv("KORVELO_BENCH_DIR")) {
        if (chdir(dir) != 0) std::perror("chdir");
        setenv("XDG_CONFIG_HOME", dir, 1);
        app::SetSettingsFileOverride(std::string(dir) + "/Korvelo.INI");
    }
    app::StartKorvelo(argc, argv);
    app::CreateKorvelo();
    platform::Application->MainForm()->Show();
    WaitForFirstWindow();
    if (!idle) {
        TellShown(fd, [] { return app::MainForm && app::MainForm->ContextTried3D(); });
        _exit(0);
    }
    // Settle, then leave the program alone for a while and count its processor time.
    auto runFor = [](double seconds) {
        bool over = false;
        platform::TTimer timer(nullptr);
        timer.SetInterval(unsigned(seconds * 1000));
        timer.SetOnTimer([&](platform::TObject*) { over = true; });
        while (!over) platform::Application->HandleMessage();
    };
    // With a hull at the cap open, a timer wakes the loop every 10 ms: each wake is an idle
    // pass with nothing changed.
    std::unique_ptr<platform::TTimer> waker;
    if (mode == ChildMode::IdleAtTheCap) {
        const char* dir = std::getenv("KORVELO_BENCH_DIR");
        app::TMainForm& m = *app::MainForm;
        const std::string gf = GfAtTheCap(dir ? dir : "/tmp");
        if (!m.Model().Reshape([&](core::Hullform& h) { return h.ImportGfFile(gf, true); }))
            _exit(1);
        waker = std::make_unique<platform::TTimer>(nullptr);
        waker->SetInterval(10);
        waker->SetOnTimer([](platform::TObject*) {});
    }
    runFor(1);
    const double cpu0 = ProcessSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const int idle0 = platform::Application->IdleCount();
    runFor(kIdleSeconds);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = ProcessSeconds() - cpu0;
    const int idles = platform::Application->IdleCount() - idle0;
    Tell(fd, std::to_string(cpu) + " " + std::to_string(wall) + " " + std::to_string(idles));
    _exit(0);
}

// ---- the parent: starts a child and waits for its word
struct ChildResult {
    double seconds = 0;  // from the spawn to the child's word
    std::string said;
};

ChildResult RunChild(const char* mode)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    const std::string fdText = std::to_string(fds[1]);
    std::vector<std::string> args = {gSelf, std::string("--child=") + mode, "--fd=" + fdText};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, gSelf.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return {};
    close(fds[1]);
    ChildResult r;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        if (r.said.empty()) r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.said.append(buf, std::size_t(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

// The resident memory a child reported with its first window, in MB; -1 without a word.
double ShownMB(const ChildResult& r)
{
    long kb = 0;
    if (std::sscanf(r.said.c_str(), "shown %ld", &kb) != 1) return -1;
    return kb / 1024.0;
}

double gOursMB = 0, gBareMB = 0, gBareGLMB = 0;  // the largest of the runs

// Times the child mode's start to its first word; its largest memory goes to mb.
void TimeStart(benchmark::State& state, const char* mode, double& mb, const char* silent)
{
    for (auto _ : state) {
        const ChildResult r = RunChild(mode);
        const double shown = ShownMB(r);
        if (shown < 0) {
            state.SkipWithError(silent);
            return;
        }
        mb = std::max(mb, shown);
        state.SetIterationTime(r.seconds);
    }
    state.counters["MB"] = mb;
}

void BM_StartToFirstWindow(benchmark::State& state)
{
    TimeStart(state, "korvelo", gOursMB, "the program did not show its window");
}
BENCHMARK(BM_StartToFirstWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PeerBareWindow(benchmark::State& state) { TimeStart(state, "bare", gBareMB, "the bare window did not show"); }
BENCHMARK(BM_PeerBareWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PeerBareGLWindow(benchmark::State& state)
{
    TimeStart(state, "bare-gl", gBareGLMB, "the bare window with an OpenGL view did not paint");
}
BENCHMARK(BM_PeerBareGLWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// What an idle child reports: its processor and wall seconds and the idle passes it made.
struct IdleReport {
    double cpu = 0, wall = 0;
    int idles = 0;
};

// Runs the idle child `mode` and reads its report; false when it gave none or no time passed.
bool RunIdleChild(const char* mode, IdleReport& out)
{
    const ChildResult r = RunChild(mode);
    return std::sscanf(r.said.c_str(), "%lf %lf %d", &out.cpu, &out.wall, &out.idles) == 3 && out.wall > 0;
}

double gIdleShare = -1;  // of one core
int gIdlePasses = 0;

void BM_IdleWithTheViewShowing(benchmark::State& state)
{
    for (auto _ : state) {
        IdleReport r;
        if (!RunIdleChild("idle", r)) {
            state.SkipWithError("the idle program did not report");
            return;
        }
        gIdleShare = r.cpu / r.wall;
        gIdlePasses = r.idles;
        state.SetIterationTime(r.wall);
        state.counters["cpu%"] = 100 * gIdleShare;
        state.counters["idle/s"] = r.idles / r.wall;
    }
}
BENCHMARK(BM_IdleWithTheViewShowing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

double gCapPassMs = -1;  // processor time per idle pass with a hull at the cap
int gCapPasses = 0;

void BM_IdlePassWithAHullAtTheCap(benchmark::State& state)
{
    for (auto _ : state) {
        IdleReport r;
        if (!RunIdleChild("idle-cap", r) || r.idles <= 0) {
            state.SkipWithError("the idle program with a hull at the cap did not report");
            return;
        }
        gCapPassMs = 1000 * r.cpu / r.idles;
        gCapPasses = r.idles;
        state.SetIterationTime(r.wall);
        state.counters["cpu%"] = 100 * r.cpu / r.wall;
        state.counters["ms/pass"] = gCapPassMs;
    }
}
BENCHMARK(BM_IdlePassWithAHullAtTheCap)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

std::string Option(int argc, char** argv, const char* name)
{
    const std::size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0) return argv[i] + n;
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    gSelf = len > 0 ? std::string(self, std::size_t(len)) : std::string(argv[0]);
    const std::string child = Option(argc, argv, "--child=");
    if (!child.empty()) {
        const int fd = std::atoi(Option(argc, argv, "--fd=").c_str());
        int one = 1;
        static char name[] = "korvelo";
        static char* args[] = {name, nullptr};
        if (child == "bare") return ChildBare(one, args, fd);
        if (child == "bare-gl") return ChildBareGL(one, args, fd);
        return ChildKorvelo(one, args, fd,
                            child == "idle"       ? ChildMode::Idle
                            : child == "idle-cap" ? ChildMode::IdleAtTheCap
                                                  : ChildMode::Shown);
    }
    // The windows need an X server (the 3D view draws with OpenGL): without one, run under
    // a virtual one.
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("KORVELO_BENCH_XVFB")) {
        setenv("KORVELO_BENCH_XVFB", "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                   const_cast<char*>("-screen 0 1280x1024x24"), gSelf.data()};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::perror("xvfb-run");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    char scratch[] = "/tmp/korvelo-bench-XXXXXX";
    if (!mkdtemp(scratch)) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("KORVELO_BENCH_DIR", scratch, 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    const double ours = reporter.RealTime("BM_StartToFirstWindow/iterations:5/manual_time");
    const double bare = reporter.RealTime("BM_PeerBareWindow/iterations:5/manual_time");
    const double bareGL = reporter.RealTime("BM_PeerBareGLWindow/iterations:5/manual_time");
    if (ours > 0 && bare > 0)
        std::printf("start-up to the first window: %.0f ms, bare window of the toolkit %.0f ms (ratio %.2f, goal: under "
                    "1.5)\n",
                    ours, bare, ours / bare);
    if (ours > 0 && bareGL > 0)
        std::printf("start-up to the first window: %.0f ms, bare window of the toolkit with an OpenGL view to its first "
                    "GL paint %.0f ms (ratio %.2f)\n",
                    ours, bareGL, ours / bareGL);
    if (gOursMB > 0 && gBareMB > 0)
        std::printf("memory at the first window: %.1f MB, bare window of the toolkit %.1f MB (ratio %.2f, goal: 3 or "
                    "less)\n",
                    gOursMB, gBareMB, gOursMB / gBareMB);
    if (gOursMB > 0 && gBareGLMB > 0)
        std::printf("memory at the first window: %.1f MB, bare window with an OpenGL view %.1f MB (ratio %.2f)\n",
                    gOursMB, gBareGLMB, gOursMB / gBareGLMB);
    if (gIdleShare >= 0)
        std::printf("idle with the 3D view showing: %.2f %% of one core over %.0f s, %d idle passes (goal: under 1 %%)\n",
                    100 * gIdleShare, kIdleSeconds, gIdlePasses);
    if (gCapPassMs >= 0)
        std::printf("idle with a hull at the GF offset cap, woken every 10 ms: %.3f ms of processor per idle pass over "
                    "%d passes\n",
                    gCapPassMs, gCapPasses);
    benchmark::Shutdown();
    return 0;
}
