// The program's commands in the real main window with one allocation failing, each run in a
// process of its own (offscreen): the hull is either as before (not modified, no view told,
// the reason shown once) or as the command leaves it without a failure (every view then as
// a fresh window shows that hull, once the loop has idled); no process ends otherwise. A
// fixed sample of allocations in the normal run; KORVELO_WINDOW_FAULTS=all runs every one,
// KORVELO_WINDOW_FAULTS=n every n-th; KORVELO_WINDOW_FAULT_SHARD=i/n shares them among processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Faults.h"
#include "NoticeViews.h"
#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/Failure.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/MoneyEdit.h"

namespace {

using namespace noticeviews;

constexpr const char* kCase = "KORVELO_WINDOW_FAULT_CASE";  // set for the child: "command:k"

struct Command {
    const char* name;
    std::function<void(NoticeViews&)> run;
};

// The commands, as the user gives them; the start: three appendages, the second's fourth
// frame current with its second point, a hull file beside it to open.
std::vector<Command> Commands()
{
    auto array = [](NoticeViews& t, int of, const char* count, double y) {
        t.main->ElementArray1->Click();
        auto* d = app::ArrayDialog;
        d->SelectionRadioGroup->SetItemIndex(of);
        d->NewAppendageCheckBox->SetChecked(false);
        d->CopyCountEdit->SetText(count);
        d->YEdit->SetCaption("pitch");
        d->YEdit->SetFloat(y);
        d->ExecuteBtnClick(nullptr);
    };
    return {
        {"rename an appendage",
         [](NoticeViews& t) { app::ShownIfFailed(t.Model().SetAppendageName(A(1), "A renamed appendage")); }},
        {"Add Frame", [](NoticeViews& t) { t.main->AddFrame1Click(nullptr); }},
        {"Delete Frame", [](NoticeViews& t) { t.main->DeleteFrame1Click(nullptr); }},
        {"Add Appendage", [](NoticeViews& t) { t.main->AddAppendage1Click(nullptr); }},
        {"Delete Appendage", [](NoticeViews& t) { t.main->DeleteAppendage1Click(nullptr); }},
        {"Insert Point", [](NoticeViews& t) { t.main->InsertPoint1Click(nullptr); }},
        {"Delete Point", [](NoticeViews& t) { t.main->DeletePoint1Click(nullptr); }},
        {"a frame's Y typed", [](NoticeViews& t) { t.TypeY(A(1), F(3), 40.25); }},
        {"array of frames, a copy colliding", [=](NoticeViews& t) { array(t, 0, "3", 0.75); }},
        {"array of an appendage", [=](NoticeViews& t) { array(t, 1, "2", 5); }},
        {"split",
         [](NoticeViews& t) {
             t.main->Split1->Click();
             app::SplitDialog->SplitYBtnClick(nullptr);
         }},
        {"transform: move the hull",
         [](NoticeViews& t) {
             t.main->Transform1->Click();
             auto* d = app::TransformDialog;
             d->SelectionRadioGroup->SetItemIndex(2);
             d->OperationRadioGroup->SetItemIndex(1);
             d->XEdit->SetValue(1);
             d->YEdit->SetValue(2);
             d->ZEdit->SetValue(0.5);
             d->ExecuteBtnClick(nullptr);
         }},
        {"Open", [](NoticeViews& t) { t.main->OpenHull(t.dir.file("other.hll")); }},
        {"New", [](NoticeViews& t) { t.main->N1Click(nullptr); }},
    };
}

class WindowFaults : public NoticeViews {
protected:
    struct State {
        std::string bytes, path;
        bool modified = false;
        unsigned appendage = 0, frame = 0, point = 0;
        bool operator==(const State&) const = default;
    };
    State Now()
    {
        const std::string path = dir.file("now.hll");
        EXPECT_TRUE(Hull().SaveHullFile(path));
        return {FileBytes(path),
                Model().Path(),
                Model().Modified(),
                Model().AppendageIndex().value,
                Model().FrameIndex().value,
                Model().PointIndex().value};
    }
    void Begin()
    {
        {
            core::Hullform other("");
            MakeHull(other, 2, 5);
            ASSERT_TRUE(other.SaveHullFile(dir.file("other.hll")));
            core::Hullform start("");
            MakeHull(start, 3, 7);
            ASSERT_TRUE(start.SaveHullFile(dir.file("start.hll")));
        }
        ASSERT_TRUE(main->OpenHull(dir.file("start.hll")));
        Model().Select(app::Focus::Frame, A(1), F(3));
        Model().SelectPoint(core::OffsetIndex{1});
        boxes.clear();
        told.clear();
    }
    // Runs command as the loop does: what it lets out is shown by the application's handler.
    void Run(const Command& command)
    {
        try {
            command.run(*this);
        } catch (const std::exception& e) {
            const long was = faults::left;
            faults::left = -1;
            app::ShowFailure(platform::TApplication::ExceptionText(e));
            faults::left = was;
        }
    }
    void Idle()
    {
        bool done = true;
        main->RenderOnIdle(nullptr, done);
    }
};

// One command with allocation k failing (k below 0: the allocations it makes are counted and
// printed); "command:k1,k2,..." takes each k in a process forked for it once the command has
// run without a failure, which saves starting the binary and the window for each. Run by the
// process the run below starts, never in the normal suite.
TEST_F(WindowFaults, DISABLED_OneCommandWithOneAllocationFailing)
{
    const char* spec = std::getenv(kCase);
    ASSERT_NE(spec, nullptr);
    const std::string s = spec;
    const std::size_t colon = s.rfind(':');
    const std::string name = s.substr(0, colon);
    std::vector<long> ks;
    for (const char* at = s.c_str() + colon + 1; *at;) {
        char* end = nullptr;
        const long k = std::strtol(at, &end, 10);
        if (end == at) break;
        ks.push_back(k);
        at = *end == ',' ? end + 1 : end;
    }
    ASSERT_FALSE(ks.empty());
    const long k0 = ks.front();
    const std::vector<Command> commands = Commands();
    const Command* command = nullptr;
    for (const Command& c : commands)
        if (name == c.name) command = &c;
    ASSERT_NE(command, nullptr) << name;

    // As the command leaves it without a failure.
    Begin();
    const State before = Now();
    if (k0 < 0) faults::left = LONG_MAX / 2;
    Run(*command);
    const long used = k0 < 0 ? LONG_MAX / 2 - faults::left : 0;
    faults::left = -1;
    Idle();
    const State made = Now();
    const std::vector<std::string> madeBoxes = boxes;
    ASSERT_FALSE(HasFailure());
    if (k0 < 0) {
        std::printf("allocations %ld\n", used);
        return;
    }
    EXPECT_NE(made, before) << "the command changed nothing";

    auto failAt = [&](long k) {
        Begin();
        ASSERT_EQ(Now(), before);
        faults::left = k;
        Run(*command);
        faults::left = -1;
        Idle();
        const State after = Now();
        if (after == before) {
            // Failed before anything changed: told to no view, its reason shown once.
            EXPECT_TRUE(told.empty()) << "a failed command was told";
            EXPECT_EQ(boxes.size(), 1u) << "boxes shown: " << boxes.size();
            if (!boxes.empty()) std::printf("failed: %s\n", boxes.front().c_str());
        } else {
            EXPECT_TRUE(after == made) << "half changed: modified " << after.modified << ", selection " << after.appendage
                                       << "/" << after.frame << "/" << after.point << " against " << made.appendage
                                       << "/" << made.frame << "/" << made.point
                                       << (after.bytes == made.bytes ? "" : ", the hull otherwise")
                                       << (after.path == made.path ? "" : ", the file name otherwise");
            EXPECT_EQ(boxes, madeBoxes) << "a command made was reported otherwise";
            std::printf("made\n");
        }
        EXPECT_FALSE(main->ViewsToRepair());
        EXPECT_TRUE(SameAsFresh(false));
    };
    if (ks.size() == 1) {
        failAt(k0);
        return;
    }
    for (long k : ks) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            alarm(120);  // a case that hangs ends
            // Its own failures: the process forked from may have recorded others.
            const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
            const int parts = result->total_part_count();
            failAt(k);
            bool failed = false;
            for (int p = parts; p < result->total_part_count(); ++p) failed = failed || result->GetTestPartResult(p).failed();
            std::printf("allocation %ld %s\n", k, failed ? "FAILED" : "passed");
            std::fflush(nullptr);
            _exit(failed ? 1 : 0);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "allocation " << k << (WIFSIGNALED(status) ? ": ended by a signal" : ": failed");
    }
}

// Runs this binary again for one case, offscreen; gives its exit status and output.
struct Child {
    int status = -1;
    bool hung = false;
    std::string output;
};

// Forked for several allocations, the process takes no X connection, which its forks would share.
Child RunChild(const std::string& command, const std::string& ks, bool forks = false, int timeoutSeconds = 120)
{
    Child c;
    int fds[2];
    if (pipe(fds) != 0) return c;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        const std::string spec = command + ":" + ks;
        setenv(kCase, spec.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (forks) unsetenv("DISPLAY");
        unsetenv("KORVELO_WINDOW_FAULTS");
        const char* argv[] = {"app_tests", "--gtest_also_run_disabled_tests",
                              "--gtest_filter=WindowFaults.DISABLED_OneCommandWithOneAllocationFailing", nullptr};
        execv("/proc/self/exe", const_cast<char**>(argv));
        _exit(127);
    }
    close(fds[1]);
    for (int waited = 0;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, 200);
        if (ready > 0) {
            char buf[4096];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n > 0) {
                c.output.append(buf, std::size_t(n));
                continue;
            }
            break;
        }
        waited += 200;
        if (waited >= timeoutSeconds * 1000) {
            c.hung = true;
            kill(pid, SIGKILL);
            break;
        }
    }
    close(fds[0]);
    while (waitpid(pid, &c.status, 0) < 0 && errno == EINTR) {}
    return c;
}

bool Passed(const Child& c) { return !c.hung && WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0; }

// The end of a child's output.
std::string Tail(const std::string& text, std::size_t chars = 3000)
{
    return text.size() > chars ? text.substr(text.size() - chars) : text;
}

// The allocations of each command, each made to fail in a process of its own.
TEST(WindowFaultRun, EveryCommandIsWholeOrNothingWithAnAllocationFailing)
{
    const char* how = std::getenv("KORVELO_WINDOW_FAULTS");
    const std::string every = how ? how : "";
    const long step = every == "all" ? 1 : std::max(0L, std::strtol(every.c_str(), nullptr, 10));
    // KORVELO_WINDOW_FAULT_SHARD=i/n: this process takes every n-th case from the i-th on.
    long shard = 0, shards = 1;
    if (const char* s = std::getenv("KORVELO_WINDOW_FAULT_SHARD"))
        if (std::sscanf(s, "%ld/%ld", &shard, &shards) != 2 || shards < 1 || shard < 0 || shard >= shards) shard = 0, shards = 1;
    // KORVELO_WINDOW_FAULT_FROM=c: from the c-th command on (from 0), to take up a run again.
    const char* from = std::getenv("KORVELO_WINDOW_FAULT_FROM");
    const long first = from ? std::strtol(from, nullptr, 10) : 0;
    long nth = 0, index = 0;
    unsigned runs = 0, failed = 0, made = 0;
    for (const Command& command : Commands()) {
        if (index++ < first) continue;
        SCOPED_TRACE(command.name);
        const Child count = RunChild(command.name, "-1", step > 0);
        ASSERT_TRUE(Passed(count)) << Tail(count.output);
        const std::size_t at = count.output.find("allocations ");
        ASSERT_NE(at, std::string::npos);
        const long n = std::strtol(count.output.c_str() + at + 12, nullptr, 10);
        ASSERT_GT(n, 0);
        std::vector<long> ks;
        if (step > 0) {
            for (long k = 0; k < n; k += step)
                if (nth++ % shards == shard) ks.push_back(k);
        } else {
            ks = {0, n / 3, (2 * n) / 3, n - 1};
        }
        // The long runs fork a process for each allocation from one that started once for
        // a share of them; the sample's each in a process started for it.
        const std::size_t share = step > 0 ? 60 : 1;
        for (std::size_t from = 0; from < ks.size(); from += share) {
            std::string list;
            const std::size_t to = std::min(ks.size(), from + share);
            for (std::size_t i = from; i < to; ++i) list += (list.empty() ? "" : ",") + std::to_string(ks[i]);
            const Child c = RunChild(command.name, list, step > 0, 900);
            runs += unsigned(std::count(list.begin(), list.end(), ',')) + 1;
            for (std::size_t p = c.output.find("\nfailed: "); p != std::string::npos; p = c.output.find("\nfailed: ", p + 1))
                ++failed;
            for (std::size_t p = c.output.find("\nmade\n"); p != std::string::npos; p = c.output.find("\nmade\n", p + 1))
                ++made;
            if (step > 0)
                std::printf("[ window faults ] %s: %u runs so far, %u failed whole, %u made%s\n", command.name, runs, failed,
                            made, Passed(c) ? "" : "; this share FAILED");
            std::fflush(stdout);
            EXPECT_TRUE(Passed(c)) << "allocations " << list << " of " << n
                                   << (c.hung                  ? ": hung"
                                       : WIFSIGNALED(c.status) ? ": ended by a signal"
                                                               : "")
                                   << "\n"
                                   << Tail(c.output);
        }
    }
    std::printf("[ window faults ] %u runs: %u failed whole, %u made\n", runs, failed, made);
}

}  // namespace
