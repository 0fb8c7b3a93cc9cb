// Every model operation gives one kind of result, which carries why it failed, and the program
// shows every failure one way (app::ShowFailure): tables of operations and of commands, each
// made to fail, with the display replaced by the test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "Faults.h"
#include "AppFixture.h"
#include "Hulls.h"
#include "app/Failure.h"
#include "app/HullModel.h"
#include "app/HullTreeText.h"
#include "base/Exception.h"
#include "platform/forms/Forms.h"
#include "platform/controls/Menus.h"
#include "support/TestSupport.h"

namespace {

using app::THullModel;
using A = core::AppendageIndex;
using F = core::FrameIndex;

// A result without its value.
template <class R>
base::Result<> Plain(const R& r)
{
    // Operations return results of different types. Keeping only success or the error lets them
    // all fit the one `op` signature of the table below.
    if (r) return base::Result<>::Success();
    return r.Err();
}

// The texts shown through the one display while it lives.
class ShownFailures {
public:
    // The installed callback holds `this`, so the object must stay where it was built and outlive
    // every failure shown through it. Texts are appended in the order they arrive, repeats
    // included, so a failure shown twice gives two entries.
    ShownFailures()
    {
        was_ = app::SetFailureDisplay([this](const std::string& text) { texts.push_back(text); });
    }
    // Puts back the display found at construction. Nested objects must therefore end in reverse
    // order, as locals of one scope do.
    ~ShownFailures() { app::SetFailureDisplay(std::move(was_)); }
    // A copy would restore the display a second time, while the callback still wrote into the
    // first object's `texts`. Deleting the copies also leaves the class without implicit moves.
    ShownFailures(const ShownFailures&) = delete;
    ShownFailures& operator=(const ShownFailures&) = delete;
    std::vector<std::string> texts;

private:
    app::FailureDisplay was_;
};

// The barge of eleven frames, 3 m apart, as a hull of its own gives its reasons.
std::string CoreReason(const std::function<core::Result(core::Hullform&)>& op)
{
    // Runs the same operation on a core hull with no model or window around it. Expected texts
    // built this way follow the core's wording, so the tables check that the layers above pass the
    // reason on unaltered.
    core::Hullform h("");
    hulls::MakeBoxBarge(h);
    return op(h).Reason();
}

// Each case runs on a fresh model and must fail with exactly the expected reason. The failure must
// also leave the saved hull, the modified flag and the views untouched, and reach the display as a
// single text.
TEST(ModelFailures, EachOperationCarriesWhyItFailedAndTheOneDisplayShowsIt)
{
    testsupport::TempDir dir{"korvelo-failures"};
    const std::string garbage = dir.file("garbage.hll");
    std::ofstream(garbage) << "this is not a hull file\n";
    // The folder is never created, so a save to this path cannot open its file.
    const std::string nowhere = dir.file("no such folder/barge.hll");
    const std::string noAppFile = dir.file("missing.app");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string noAppendage = "Changing appendage[9]: no such appendage";
    const std::string noFrame = "Changing frame [99] of appendage[0]: no such frame";
    // The wording of this text is left to the standard library, so it is asked for here and not
    // spelled out.
    const std::string outOfMemory = std::bad_alloc().what();
    // Made before memory runs out: the operations' arguments.
    const std::string longName = "A name long enough to be allocated";
    const std::string wigley = std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll";
    // Memory runs out at the first allocation of the operation.
    auto starved = [](const std::function<base::Result<>()>& op) {
        // `op` is copied into the returned function when `starved` is called, so that copy is made
        // while memory is still available. Only the call of `op` itself runs under the limit.
        return [op] {
            faults::left = 0;
            const base::Result<> r = op();
            // -1 lifts the limit. It has to be lifted before returning, because the checks that
            // follow allocate strings and streams of their own.
            faults::left = -1;
            return r;
        };
    };
    struct Case {
        const char* what;
        std::function<base::Result<>(THullModel&)> op;
        std::string reason;
    };
    // Where a case must fail for one cause only, its other arguments are good ones. Frames stand 3
    // m apart and one holds 6.0, so moving a frame to 6.0 collides, while 7.5 falls halfway to the
    // next and leaves memory as the only obstacle.
    const Case cases[] = {
        // Bad input: an index that names nothing, a value no frame can take, an edit refused.
        {"appendage name", [](THullModel& m) { return Plain(m.SetAppendageName(A(9), "Keel")); }, noAppendage},
        {"appendage colour", [](THullModel& m) { return Plain(m.SetAppendageColour(A(9), 0xFF)); }, noAppendage},
        {"appendage active", [](THullModel& m) { return Plain(m.SetAppendageActive(A(9), false)); }, noAppendage},
        {"frame name", [](THullModel& m) { return Plain(m.SetFrameName(A(0), F(99), "F")); }, noFrame},
        {"frame edit refused", [](THullModel& m) { return Plain(m.EditFrame(A(0), F(1), [](core::SectionShape&) { return false; })); },
         "Frame [1] of appendage[0] was not changed"},
        {"frame edit refused with a reason",
         [](THullModel& m) {
             // An edit may answer with a bool or with a result. A plain false gets the general
             // text naming the frame and appendage, as in the case above; a failed result keeps
             // its own reason.
             return Plain(m.EditFrame(A(0), F(1), [](core::SectionShape&) { return core::Result::Failure("Refused here"); }));
         },
         "Refused here"},
        {"frame moved to a Y another holds", [](THullModel& m) { return Plain(m.MoveFrameToY(A(0), F(1), 6.0)); },
         app::FrameTakenText(6.0)},
        {"frame moved to no number", [nan](THullModel& m) { return Plain(m.MoveFrameToY(A(0), F(1), nan)); },
         app::FrameNotMovedText(nan)},
        {"frame that is not there moved", [](THullModel& m) { return Plain(m.MoveFrameToY(A(0), F(99), 1.0)); }, noFrame},
        {"frame appended to no appendage", [](THullModel& m) { return Plain(m.AppendFrame(A(9), hulls::NewFrame(1, 1))); },
         noAppendage},
        {"appendage that is not there deleted", [](THullModel& m) { return Plain(m.DeleteAppendage(A(9))); },
         CoreReason([](core::Hullform& h) { return h.DeleteAppendage(A(9)); })},
        {"frame that is not there deleted", [](THullModel& m) { return Plain(m.DeleteFrame(A(0), F(99))); },
         CoreReason([](core::Hullform& h) { return h.DeleteFrame(A(0), F(99)); })},
        {"hull scaled by 0", [](THullModel& m) { return m.Reshape([](core::Hullform& h) { return h.Scale(0, 1, 1); }); },
         CoreReason([](core::Hullform& h) { return h.Scale(0, 1, 1); })},
        {"reshape that changed nothing", [](THullModel& m) { return m.Reshape([](core::Hullform&) { return false; }); },
         THullModel::kNotChanged},
        // Refused files.
        {"appendage file that is not there", [&](THullModel& m) { return Plain(m.ImportAppendage(noAppFile)); },
         CoreReason([&](core::Hullform& h) { return h.ImportAppFile(noAppFile); })},
        {"file that is no hull", [&](THullModel& m) { return Plain(m.Open(garbage)); },
         "Failure opening Hullform at " + garbage + ". Not a hull file: no <HULL> tag"},
        {"save into a folder that is not there", [&](THullModel& m) { return Plain(m.Save(nowhere)); },
         CoreReason([&](core::Hullform& h) { return h.SaveHullFile(nowhere); })},
        // Memory that runs out.
        {"hull name, no memory", [&](THullModel& m) { return starved([&] { return Plain(m.SetHullName(longName)); })(); },
         outOfMemory},
        {"appendage added, no memory", [&](THullModel& m) { return starved([&] { return Plain(m.AddAppendage(longName)); })(); },
         outOfMemory},
        {"frame moved, no memory", [&](THullModel& m) { return starved([&] { return Plain(m.MoveFrameToY(A(0), F(1), 7.5)); })(); },
         outOfMemory},
        {"frame deleted, no memory", [&](THullModel& m) { return starved([&] { return Plain(m.DeleteFrame(A(0), F(1))); })(); },
         outOfMemory},
        {"new hull, no memory", [&](THullModel& m) { return starved([&] { return Plain(m.New()); })(); }, outOfMemory},
        {"hull opened, no memory",
         [&](THullModel& m) { return starved([&] { return Plain(m.Open(wigley)); })(); },
         outOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each case keeps one operation's effects out of the next. The barge must
        // go in as unmodified, or the `Modified()` check below would fail whatever the operation
        // did.
        THullModel m{""};
        core::Hullform barge("");
        hulls::MakeBoxBarge(barge);
        ASSERT_TRUE(m.Replace(std::move(barge), false));
        std::string before;
        {
            // The hull is compared through its saved bytes, which covers everything the file holds
            // without listing fields. Binary mode keeps line ends from being translated on
            // reading.
            const std::string path = dir.file("before.hll");
            ASSERT_TRUE(m.Hull().SaveHullFile(path));
            std::ifstream in(path, std::ios::binary);
            before.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::vector<app::HullChange> told;
        // The view is added only after `Replace`, so whatever the set-up announces is not counted
        // against the operation.
        m.AddView([&](app::HullChange what) { told.push_back(what); });
        const base::Result<> r = c.op(m);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.Reason(), c.reason);
        // Two empty strings would satisfy the comparison above, for instance if `CoreReason` ran
        // an operation that gave no reason. This check rules that out.
        EXPECT_FALSE(c.reason.empty());
        EXPECT_TRUE(told.empty());
        EXPECT_FALSE(m.Modified());
        {
            const std::string path = dir.file("after.hll");
            ASSERT_TRUE(m.Hull().SaveHullFile(path));
            std::ifstream in(path, std::ios::binary);
            // Comparing inside `EXPECT_TRUE` gives a short message on a mismatch, where
            // `EXPECT_EQ` would print both files.
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before) << "the hull changed";
        }
        ShownFailures shown;
        // `ShownIfFailed` gives back false for a failed result, after showing its reason with
        // nothing added.
        EXPECT_FALSE(app::ShownIfFailed(r));
        EXPECT_EQ(shown.texts, std::vector<std::string>{c.reason});
    }
}

// The main window's commands that fail show their failure once, through the one display,
// and no other box.
class FailureCommands : public AppTest {};

TEST_F(FailureCommands, EachFailedCommandIsShownOnceThroughTheOneDisplay)
{
    const std::string garbage = dir.file("garbage.hll");
    std::ofstream(garbage) << "this is not a hull file\n";
    const std::string nowhere = dir.file("no such folder/barge.hll");
    // `setUp` loads the hull, `command` is the step that must fail, and `text` is the whole text
    // expected, including any words the window puts before the core's reason.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> command;
        std::string text;
    };
    auto barge = [this] { LoadHull(hulls::MakeBoxBarge); };
    auto empty = [this] { LoadHull([](core::Hullform& h) { h.Clear(); }); };
    const Case cases[] = {
        {"open a file that is no hull", barge, [&] { main->OpenHull(garbage); },
         "Could not open " + garbage + ":\nFailure opening Hullform at " + garbage + ". Not a hull file: no <HULL> tag"},
        {"save into a folder that is not there", barge, [&] { main->SaveHull(nowhere); },
         app::FailureText("Could not save " + nowhere,
                          CoreReason([&](core::Hullform& h) { return h.SaveHullFile(nowhere); }))},
        {"delete an appendage of an empty hull", empty, [&] { main->DeleteAppendage1Click(main->DeleteAppendage1); },
         "No Appendages to Delete..."},
        {"delete a frame of an empty hull", empty, [&] { main->DeleteFrame1Click(main->DeleteFrame1); },
         [] {
             // `CoreReason` starts from the barge, so the reason an empty hull gives needs a
             // cleared hull of its own. The lambda is called on the spot to yield the string.
             core::Hullform h("");
             h.Clear();
             return h.DeleteFrame(A(0), F(0)).Reason();
         }()},
        {"split an appendage that is not there", barge, [&] { main->Apply(app::SplitRequest{A(9), F(0), false}); },
         "Split Failed. " + CoreReason([](core::Hullform& h) { return h.SplitAppendage(A(9), F(0), false); })},
        {"a frame array onto a taken Y", barge,
         [&] {
             // One copy of frame 0, moved 3 m along Y, lands where the barge's next frame already
             // stands.
             main->Apply(app::ArrayRequest{app::ArrayRequest::Of::Frame, A(0), F(0), core::CopyCount(1),
                                           core::Step{.x = 0, .y = 3, .z = 0}, core::ArrayInto::SameAppendage});
         },
         "Frame Array Failed. " + CoreReason([](core::Hullform& h) {
             return h.CreateFrameArray(A(0), F(0), core::CopyCount(1), core::Step{.x = 0, .y = 3, .z = 0},
                                       core::ArrayInto::SameAppendage);
         })},
        {"delete a frame that is not there", barge,
         [&] {
             app::DeleteRequest d;
             d.target = app::TransformRequest::Target::Frame;
             d.checked.frames = {F(99)};
             main->Apply(d);
         },
         "Delete Failed. " + CoreReason([](core::Hullform& h) { return h.DeleteFrame(A(0), F(99)); })},
        {"a point moved to no number", barge,
         [&] {
             // The cell event carries only a column, a row and the text, so the frame it concerns
             // has to be selected first.
             main->Model().Select(A(0), F(1));
             std::string value = "not a number";
             bool valid = true;
             main->OffsetGridCellValidate(main->OffsetGrid, 1, 1, value, valid);
         },
         "You must enter valid decimal numbers."},
        {"an exception that reaches the loop", barge,
         [&] {
             // The message has no full stop, and the text shown gains one.
             const base::Exception e("The printer is out of paper");
             platform::Application->HandleException(main, &e);
         },
         "The printer is out of paper."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        // Clearing the boxes and installing the display after `setUp` means only what the command
        // itself shows is counted.
        boxes.clear();
        ShownFailures shown;
        c.command();
        EXPECT_EQ(shown.texts, std::vector<std::string>{c.text});
        // The message after `<<` is evaluated only when the check fails, so `front()` is not
        // called on an empty list.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    }
}

// Without a display of the test's, a failure is a message box with the program's caption.
TEST_F(FailureCommands, TheDisplayIsAMessageBoxWithTheProgramsCaption)
{
    boxes.clear();
    app::ShowFailure("Something failed.");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Something failed.");
    EXPECT_EQ(captions.back(), "Korvelo");
}

// A held text that cannot be shown when its change ends (the display runs out of memory) is
// owed: shown by the next idle or before the next text, in order, each once; a change put
// back drops its own texts, never those owed from before.
TEST(HeldFailures, ATextThatCouldNotBeShownIsShownLaterOnce)
{
    struct Case {
        const char* what;
        // Calls are numbered through the whole case, retries included. With {1, 2}, call 1 fails
        // at the end of the change, call 2 at the first idle, and calls 3 to 5 show a, b and c at
        // the second.
        std::vector<int> failingCalls;  // the display's calls (from 1) that throw
        bool dropNext;                  // a change put back comes before the idle
        // Both lists are running totals: `atIdle` repeats what `atEnd` already holds.
        std::vector<std::string> atEnd, atIdle;
    };
    // A failed call stops the round, and the text it failed on stays owed with those behind it.
    // With {2}, a is shown, b fails and c is not tried; the first idle then shows b and c.
    const Case cases[] = {
        {"all shown", {}, false, {"a", "b", "c"}, {"a", "b", "c"}},
        {"the first fails", {1}, false, {}, {"a", "b", "c"}},
        {"the second fails", {2}, false, {"a"}, {"a", "b", "c"}},
        {"the last fails", {3}, false, {"a", "b"}, {"a", "b", "c"}},
        {"the first fails at the end and again at the idle", {1, 2}, false, {}, {"a", "b", "c"}},
        {"a change put back meanwhile", {2}, true, {"a"}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> shown;
        int calls = 0;
        app::FailureDisplay was = app::SetFailureDisplay([&](const std::string& text) {
            // Counted before the throw, so a failed attempt uses up its number and the retry gets
            // the next one.
            ++calls;
            if (std::find(c.failingCalls.begin(), c.failingCalls.end(), calls) != c.failingCalls.end())
                throw std::bad_alloc();
            shown.push_back(text);
        });
        app::HoldFailures();
        // The second "a" repeats a text already held, and is expected to be shown once only, in
        // its first place.
        for (const char* t : {"a", "b", "a", "c"}) app::ShowFailure(t);
        app::ShowHeldFailures();
        EXPECT_EQ(shown, c.atEnd);
        if (c.dropNext) {
            // This second change begins while b and c are still owed. Dropping it must discard its
            // own text alone, so b and c still appear at the idle.
            app::HoldFailures();
            app::ShowFailure("refused by a change put back");
            app::DropHeldFailures();
        }
        // Idles until nothing is owed; the display fails again at most once meanwhile.
        for (int idle = 0; idle < 3; ++idle) app::ShowOwedFailures();
        EXPECT_EQ(shown, c.atIdle);
        // Nothing owed is shown again; a text shown outside a change comes after those owed.
        app::ShowOwedFailures();
        app::ShowFailure("d");
        std::vector<std::string> all = c.atIdle;
        all.push_back("d");
        EXPECT_EQ(shown, all);
        // The callback refers to locals of this pass of the loop, so the former display must be
        // back before they go. The checks above are `EXPECT`s for that reason: an `ASSERT` would
        // return early and leave the callback installed.
        app::SetFailureDisplay(std::move(was));
    }
}

}  // namespace
