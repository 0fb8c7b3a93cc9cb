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
#include "app/PrefForm.h"
#include "app/AboutForm.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/TestRig.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/MoneyEdit.h"
#include "support/TestSupport.h"

namespace {

using namespace noticeviews;

constexpr const char* kCase = "KORVELO_WINDOW_FAULT_CASE";  // set for the child: "command:k"
constexpr const char* kConfirmDelete = "This will permanently delete selected items. Are you sure?";

struct Command {
    const char* name;
    std::function<void(NoticeViews&)> run;
    std::function<void(NoticeViews&)> before = {};  // the user's steps before it, which do not fail
};

// The commands, as the user gives them; the start: three appendages, the second's fourth
// frame current with its second point, a hull file beside it to open, and files of each
// kind to import and one to save over.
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
    // The transform dialog on the frame (0), the appendage (1) or the hull (2), the checked
    // lines of its list as its range when there are any.
    using Lines = std::vector<int>;
    auto transformDialog = [](NoticeViews&, int on, const Lines& checked) {
        auto* d = app::TransformDialog;
        d->SelectionRadioGroup->SetItemIndex(on);
        d->RangeCheckBox->SetChecked(!checked.empty());
        d->UpdateSelectionInfo();
        d->UnCheckAllBtnClick(nullptr);
        for (int line : checked) d->CheckListBox->SetChecked(line, true);
        return d;
    };
    // Scale (0), move (1) or rotate (2, by y degrees).
    auto transform = [=](NoticeViews& t, int on, int operation, double x, double y, double z, bool copy,
                         const Lines& checked = {}) {
        t.main->Transform1->Click();
        auto* d = transformDialog(t, on, checked);
        d->OperationRadioGroup->SetItemIndex(operation);
        d->XEdit->SetValue(x);
        d->YEdit->SetValue(y);
        d->ZEdit->SetValue(z);
        d->CopyCheckBox->SetChecked(copy);
        d->ExecuteBtnClick(nullptr);
    };
    auto erase = [=](NoticeViews& t, int on, const Lines& checked) {
        t.main->Transform1->Click();
        transformDialog(t, on, checked)->DeleteCheckedBtnClick(nullptr);
    };
    auto import = [](NoticeViews& t, platform::TMenuItem* item, const char* file, int filter) {
        t.AnswerDialog(t.dir.file(file), filter);
        item->Click();
    };
    // A value typed into a node of the tree, once the node is selected.
    auto typeInTree = [](const char* name, std::function<platform::TTreeNode*(app::TMainForm&)> node, const char* link,
                         const char* typed) {
        return Command{name, [=](NoticeViews& t) { t.main->HullTreeView->ControlUpdate(t.main->HullTreeView, link, typed); },
                       [=](NoticeViews& t) { t.main->HullTreeView->SetSelected(node(*t.main)); }};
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
        {"transform: move the hull", [=](NoticeViews& t) { transform(t, 2, 1, 1, 2, 0.5, false); }},
        {"Open", [](NoticeViews& t) { t.main->OpenHull(t.dir.file("other.hll")); }},
        {"New", [](NoticeViews& t) { t.main->N1Click(nullptr); }},
        // From here on the commands added second; the long run can start here.
        {"delete checked frames", [=](NoticeViews& t) { erase(t, 0, {1, 4, 5}); }},
        {"delete a checked appendage", [=](NoticeViews& t) { erase(t, 1, {0}); }},
        {"delete the hull", [=](NoticeViews& t) { erase(t, 2, {}); }},
        {"Insert Point, not at the midpoint",
         [](NoticeViews& t) {
             t.main->InsertAtMidpoint1->SetChecked(false);
             t.main->InsertPoint1Click(nullptr);
         }},
        {"transform: scale the hull", [=](NoticeViews& t) { transform(t, 2, 0, 1.5, 2, 0.75, false); }},
        {"transform: rotate the hull", [=](NoticeViews& t) { transform(t, 2, 2, 0, 12.5, 0, false); }},
        {"transform: move the frame", [=](NoticeViews& t) { transform(t, 0, 1, 0.5, 0, 0.25, false); }},
        {"transform: rotate the frame", [=](NoticeViews& t) { transform(t, 0, 2, 0, 7.5, 0, false); }},
        {"transform: scale checked frames", [=](NoticeViews& t) { transform(t, 0, 0, 1.25, 1, 2, false, {0, 2, 6}); }},
        {"transform: scale the appendage to a copy", [=](NoticeViews& t) { transform(t, 1, 0, 2, 1, 0.5, true); }},
        {"transform: rotate checked appendages", [=](NoticeViews& t) { transform(t, 1, 2, 0, 30, 0, false, {0, 2}); }},
        {"import an appendage", [=](NoticeViews& t) { import(t, t.main->Appendage1, "part.app", 1); }},
        {"import a GF file", [=](NoticeViews& t) { import(t, t.main->GFFile1, "hull.gf", 1); }},
        {"import a DFH file", [=](NoticeViews& t) { import(t, t.main->GFFile1, "hull.dfh", 2); }},
        {"an offset typed",
         [](NoticeViews& t) {
             // The table's cell of the current point's X, as its editor hands it over.
             std::string typed = "3.125";
             bool valid = true;
             t.main->OffsetGridCellValidate(t.main->OffsetGrid, 1, app::RowOfPoint(t.Model().PointIndex()), typed, valid);
         }},
        typeInTree("the density typed in the tree", [](app::TMainForm& m) { return m.InfoNode->Item(0); }, "density", "1.0125"),
        typeInTree("the hull's name typed in the tree", [](app::TMainForm& m) { return m.HullNode; }, "hull name",
                   "A renamed hull"),
        {"Save As", [=](NoticeViews& t) { import(t, t.main->Save1, "saved.hll", 1); }},
    };
}

class WindowFaults : public NoticeViews {
protected:
    struct State {
        std::string bytes, path, saved;  // saved: the file Save As writes over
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
                FileBytes(dir.file("saved.hll")),
                Model().Modified(),
                Model().AppendageIndex().value,
                Model().FrameIndex().value,
                Model().PointIndex().value};
    }
    void Begin(const Command& command)
    {
        {
            core::Hullform other("");
            MakeHull(other, 2, 5);
            ASSERT_TRUE(other.SaveHullFile(dir.file("other.hll")));
            ASSERT_TRUE(other.SaveHullFile(dir.file("saved.hll")));
            ASSERT_TRUE(other.Appendages()[1].SaveAppFile(dir.file("part.app")));
            ASSERT_TRUE(other.ExportGfFile(dir.file("hull.gf")));
            std::ofstream(dir.file("hull.dfh"), std::ios::binary)
                << "T\n3,0\n1000,3 0,0 150,200 300,900\n2000,2 0,0 200,400\n3000,3 0,0 100,300 250,800\n";
            core::Hullform start("");
            MakeHull(start, 3, 7);
            ASSERT_TRUE(start.SaveHullFile(dir.file("start.hll")));
        }
        ASSERT_TRUE(main->OpenHull(dir.file("start.hll")));
        Model().Select(app::Focus::Frame, A(1), F(3));
        // The second point, chosen in the table as the user does.
        main->OffsetGrid->SetRowEx(app::RowOfPoint(core::OffsetIndex{1}));
        ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{1});
        if (command.before) command.before(*this);
        boxes.clear();
        told.clear();
        dialogAnswers.clear();
    }
    // The boxes shown but the questions the commands ask, which the test answers.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        const std::string replace = dir.file("saved.hll") + " already exists.\nDo you want to replace it?";
        for (const std::string& b : boxes)
            if (b != kConfirmDelete && b != replace) shown.push_back(b);
        return shown;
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
    // What the views show beside the hull that a fresh window, given the hull and the
    // selection, cannot tell: the offsets table's current row, the tree's selected node
    // (its place and text from the root), the open dialogs' lists (lines and highlighted line).
    struct Views {
        int row = -1;
        std::string selected;
        std::vector<std::string> lists;
        bool operator==(const Views&) const = default;
    };
    Views ViewsNow()
    {
        Views v;
        v.row = main->OffsetGrid->Row();
        for (TTreeNode* n = main->HullTreeView->Selected(); n; n = n->Parent())
            v.selected = std::to_string(n->Index()) + " " + AppTest::Shown(n) + " / " + v.selected;
        auto list = [&](const char* name, auto& items, int highlighted) {
            std::string text = std::string(name) + " [" + std::to_string(highlighted) + "]";
            for (int k = 0; k < items.Count(); ++k) text += " | " + items.Get(k);
            v.lists.push_back(text);
        };
        if (app::TransformDialog && app::TransformDialog->Visible())
            list("transform", app::TransformDialog->CheckListBox->Items(), -1);
        if (app::ArrayDialog && app::ArrayDialog->Visible())
            list("array", app::ArrayDialog->ElementComboBox->Items(), app::ArrayDialog->ElementComboBox->ItemIndex());
        if (app::SplitDialog && app::SplitDialog->Visible()) {
            list("split appendages", app::SplitDialog->AppComboBox->Items(), app::SplitDialog->AppComboBox->ItemIndex());
            list("split frames", app::SplitDialog->FrameComboBox->Items(), app::SplitDialog->FrameComboBox->ItemIndex());
        }
        return v;
    }
    static std::string Text(const Views& v)
    {
        std::string text = "row " + std::to_string(v.row) + ", selected " + v.selected;
        for (const std::string& l : v.lists) text += "\n  " + l;
        return text;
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
    Begin(*command);
    const State before = Now();
    const Views viewsBefore = ViewsNow();
    if (k0 < 0) faults::left = LONG_MAX / 2;
    Run(*command);
    const long used = k0 < 0 ? LONG_MAX / 2 - faults::left : 0;
    faults::left = -1;
    Idle();
    const State made = Now();
    const Views viewsMade = ViewsNow();
    const std::vector<std::string> madeBoxes = Shown();
    ASSERT_FALSE(HasFailure());
    if (k0 < 0) {
        std::printf("allocations %ld\n", used);
        return;
    }
    EXPECT_NE(made, before) << "the command changed nothing";

    auto failAt = [&](long k) {
        Begin(*command);
        ASSERT_EQ(Now(), before);
        faults::left = k;
        Run(*command);
        faults::left = -1;
        Idle();
        const State after = Now();
        const Views views = ViewsNow();
        // Whatever the command left, the table's current row is the current point's.
        if (const core::Section* f = Model().Frame(); f && Model().PointIndex().Below(f->GetOffsetCount())) {
            EXPECT_EQ(views.row, app::RowOfPoint(Model().PointIndex())) << "the table's row against the current point";
        }
        if (after == before) {
            // The dialogs a command opens show the hull as it stands: the main window's
            // views as at the start.
            EXPECT_TRUE(views.row == viewsBefore.row && views.selected == viewsBefore.selected)
                << "views after a failed command:\n" << Text(views) << "\nagainst\n" << Text(viewsBefore);
            // Failed before anything changed: told to no view, its reason shown once.
            EXPECT_TRUE(told.empty()) << "a failed command was told";
            const std::vector<std::string> shown = Shown();
            EXPECT_EQ(shown.size(), 1u) << "boxes shown: " << shown.size();
            if (!shown.empty()) std::printf("failed: %s\n", shown.front().c_str());
        } else {
            EXPECT_TRUE(after == made) << "half changed: modified " << after.modified << ", selection " << after.appendage
                                       << "/" << after.frame << "/" << after.point << " against " << made.appendage
                                       << "/" << made.frame << "/" << made.point
                                       << (after.bytes == made.bytes ? "" : ", the hull otherwise")
                                       << (after.path == made.path ? "" : ", the file name otherwise");
            EXPECT_EQ(Shown(), madeBoxes) << "a command made was reported otherwise";
            // The tree may select another node of the whole hull than the run without a
            // failure: a node of the hull names it.
            EXPECT_TRUE(views.row == viewsMade.row && views.lists == viewsMade.lists)
                << "views after a command made:\n" << Text(views) << "\nagainst\n" << Text(viewsMade);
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

// The program's end with one allocation failing, from a start with the transform, array and
// split dialogs, the preferences and the about window open: the windows closed, the main
// window closed, the windows freed and the platform done, as the program's exit runs them.
// The process ends by itself, whatever fails: no destructor lets an exception out. A step
// that throws is the loop's to report and the end goes on. "closing:k1,k2,..." takes each k
// in a process forked for it; k below 0 prints the allocations of the end.
TEST_F(WindowFaults, DISABLED_ClosingWithOneAllocationFailing)
{
    const char* spec = std::getenv(kCase);
    ASSERT_NE(spec, nullptr);
    const std::string s = spec;
    std::vector<long> ks;
    for (const char* at = s.c_str() + s.rfind(':') + 1; *at;) {
        char* end = nullptr;
        const long k = std::strtol(at, &end, 10);
        if (end == at) break;
        ks.push_back(k);
        at = *end == ',' ? end + 1 : end;
    }
    ASSERT_FALSE(ks.empty());
    Begin(Command{"closing", {}});
    main->Transform1->Click();
    main->ElementArray1->Click();
    main->Split1->Click();
    main->Preferences1->Click();
    main->About2->Click();
    platform::Application->ProcessMessages();
    boxes.clear();
    // Each step as the loop runs it: what it lets out is reported and the end goes on.
    auto end = [] {
        unsigned reported = 0;
        auto step = [&](const std::function<void()>& f) {
            try {
                f();
            } catch (const std::exception&) {
                ++reported;
            }
        };
        for (platform::TForm* f : std::initializer_list<platform::TForm*>{
                 app::TransformDialog, app::ArrayDialog, app::SplitDialog, app::PrefForm, app::AboutForm})
            step([f] {
                if (f && f->Visible()) f->Close();
            });
        step([] { app::MainForm->Close(); });
        step([] { app::FreeAppForms(); });
        step([] { platform::DonePlatform(); });
        return reported;
    };
    for (long k : ks) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            alarm(120);
            faults::left = k < 0 ? LONG_MAX / 2 : k;
            const unsigned reported = end();
            const long used = LONG_MAX / 2 - faults::left;
            faults::left = -1;
            if (k < 0) std::printf("allocations %ld\n", used);
            std::printf("allocation %ld: ended, %u steps reported\n", k, reported);
            std::fflush(nullptr);
            _exit(0);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "allocation " << k << (WIFSIGNALED(status) ? ": ended by signal " + std::to_string(WTERMSIG(status)) : ": failed");
    }
}

// Runs this binary again for one case, offscreen; gives its exit status and output.
struct Child {
    int status = -1;
    bool hung = false;
    std::string output;
};

// Forked for several allocations, the process takes no X connection, which its forks would share.
Child RunChild(const std::string& command, const std::string& ks, bool forks = false, int timeoutSeconds = 120,
               const char* test = "WindowFaults.DISABLED_OneCommandWithOneAllocationFailing")
{
    const std::string filter = std::string("--gtest_filter=") + test;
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
        testsupport::ForgetShards();
        const char* argv[] = {"app_tests", "--gtest_also_run_disabled_tests", filter.c_str(), nullptr};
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

// The program's end with each allocation failing in turn, each in a process forked for it: it
// ends by itself. A sample of every 40th allocation in the normal run;
// KORVELO_WINDOW_FAULTS=all takes every one, =n every n-th.
TEST(WindowFaultRun, TheProgramEndsWithAnAllocationFailing)
{
    const char* how = std::getenv("KORVELO_WINDOW_FAULTS");
    const std::string every = how ? how : "";
    const long step = every == "all" ? 1 : every.empty() ? 40 : std::max(1L, std::strtol(every.c_str(), nullptr, 10));
    const char* test = "WindowFaults.DISABLED_ClosingWithOneAllocationFailing";
    const Child count = RunChild("closing", "-1", true, 120, test);
    ASSERT_TRUE(Passed(count)) << Tail(count.output);
    const std::size_t at = count.output.find("allocations ");
    ASSERT_NE(at, std::string::npos) << Tail(count.output);
    const long n = std::strtol(count.output.c_str() + at + 12, nullptr, 10);
    ASSERT_GT(n, 0);
    unsigned runs = 0;
    for (long from = 0; from < n; from += 60 * step) {
        std::string list;
        for (long k = from; k < n && k < from + 60 * step; k += step) {
            list += (list.empty() ? "" : ",") + std::to_string(k);
            ++runs;
        }
        const Child c = RunChild("closing", list, true, 900, test);
        EXPECT_TRUE(Passed(c)) << "allocations " << list << " of " << n << (c.hung ? ": hung" : "") << "\n" << Tail(c.output);
        if (step == 1) std::printf("[ window faults ] closing: %u of %ld runs%s\n", runs, n, Passed(c) ? "" : "; this share FAILED");
        std::fflush(stdout);
    }
    std::printf("[ window faults ] closing: %u runs of %ld allocations\n", runs, n);
}

}  // namespace

namespace {

// A top-level window of each kind the program's end frees, shown and painted, then freed with
// each allocation of its freeing failing in turn, in this process (a failure that a destructor
// lets out ends it): the window is gone once the loop runs again.
TEST(WindowTeardown, AWindowIsFreedWithAnyAllocationFailing)
{
    using namespace platform;
    struct Kind {
        const char* name;
        std::function<TWinControl*()> make;
        bool hide;  // hidden before it is freed, as the program's end does
    };
    auto form = [] {
        TForm* f = Construct<TForm>(Application);
        f->SetBounds(120, 120, 320, 240);
        TListBox* list = Construct<TListBox>(f);
        list->SetParent(f);
        list->SetBounds(8, 8, 200, 80);
        for (int i = 0; i < 30; ++i) list->Items().Add("Line " + std::to_string(i));
        TEdit* edit = Construct<TEdit>(f);
        edit->SetParent(f);
        edit->SetBounds(8, 100, 200, 24);
        f->Show();
        return static_cast<TWinControl*>(f);
    };
    const std::vector<Kind> kinds = {
        {"a form closed", form, true},
        {"a tool form", [] {
             TCustomDockForm* f = Construct<TCustomDockForm>(Application);
             f->SetBounds(200, 160, 160, 120);
             f->Show();
             return static_cast<TWinControl*>(f);
         }, false},
        {"a hint window", [] {
             auto* h = new THintWindow(Application);
             h->ActivateHint(Rect(240, 240, 360, 260), "A hint");
             return static_cast<TWinControl*>(h);
         }, false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Application->ProcessMessages();
        const int windows = HostTopLevelWindows();
        long k = 0;
        for (;; ++k) {
            TWinControl* w = kind.make();
            Application->ProcessMessages();  // painted
            if (kind.hide) w->Hide();
            faults::left = k;
            w->Free();
            const bool failed = faults::left < 0;
            faults::left = -1;
            Application->ProcessMessages();
            EXPECT_EQ(HostTopLevelWindows(), windows) << "allocation " << k;
            if (!failed) break;
        }
    }
}

}  // namespace
