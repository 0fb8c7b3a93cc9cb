// The grid's editing state on its own: begin, commit, cancel and focus lost from each
// starting state, judging that refuses, raises or is entered again, the held key and
// the attached control.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "widgets/grid/GridEditState.h"

using namespace grid;

namespace {

enum class Start { Idle, Open, OpenDue, ClosedDue };
enum class Step { Begin, CommitKept, CommitRefused, Close, Cancel, FocusLost };

struct Flags {
    bool active, pending;
    bool operator==(const Flags&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Flags& f)
{
    return os << "{active " << f.active << ", pending " << f.pending << "}";
}

TGridEditState Make(Start s)
{
    TGridEditState e;
    if (s == Start::Idle) return e;
    e.Begin();
    if (s == Start::Open) {
        EXPECT_TRUE(e.Commit([] { return true; }));  // judged, nothing due
    }
    if (s == Start::ClosedDue) e.Close();
    return e;
}

// What the step returns (true when it has nothing to report).
bool Apply(TGridEditState& e, Step s)
{
    switch (s) {
    case Step::Begin: return e.Begin();
    case Step::CommitKept: return e.Commit([] { return true; });
    case Step::CommitRefused: return e.Commit([] { return false; });
    case Step::Close: e.Close(); return true;
    case Step::Cancel: return e.Cancel();
    case Step::FocusLost: e.FocusLost(); return true;
    }
    return true;
}

struct Case {
    Start start;
    Step step;
    bool returned;
    Flags after;
};

}  // namespace

TEST(GridEditState, TransitionsFromEachState)
{
    const Case cases[] = {
        // begin: a new editing starts (true) or the open one shows again; its value is due
        {Start::Idle, Step::Begin, true, {true, true}},
        {Start::Open, Step::Begin, false, {true, true}},
        {Start::OpenDue, Step::Begin, false, {true, true}},
        {Start::ClosedDue, Step::Begin, true, {true, true}},
        // commit: nothing due is not judged; a kept value is no longer due, a refused one is
        {Start::Idle, Step::CommitRefused, true, {false, false}},
        {Start::Open, Step::CommitRefused, true, {true, false}},
        {Start::OpenDue, Step::CommitKept, true, {true, false}},
        {Start::OpenDue, Step::CommitRefused, false, {true, true}},
        {Start::ClosedDue, Step::CommitKept, true, {false, false}},
        // close after a commit keeps a refused value due
        {Start::OpenDue, Step::Close, true, {false, true}},
        {Start::Open, Step::Close, true, {false, false}},
        // cancel: closes and reports whether a value was due
        {Start::Idle, Step::Cancel, false, {false, false}},
        {Start::Open, Step::Cancel, false, {false, false}},
        {Start::OpenDue, Step::Cancel, true, {false, false}},
        {Start::ClosedDue, Step::Cancel, true, {false, false}},
        // focus lost: closes with nothing due
        {Start::OpenDue, Step::FocusLost, true, {false, false}},
        {Start::Open, Step::FocusLost, true, {false, false}},
        {Start::Idle, Step::FocusLost, true, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << int(c.start) << ", step " << int(c.step));
        TGridEditState e = Make(c.start);
        EXPECT_EQ(Apply(e, c.step), c.returned);
        EXPECT_EQ((Flags{e.Active(), e.Pending()}), c.after);
        EXPECT_FALSE(e.Judging());
    }
}

TEST(GridEditState, JudgingThatRaisesLeavesTheValueDueAndJudgingPossible)
{
    TGridEditState e;
    e.Begin();
    EXPECT_THROW(e.Commit([]() -> bool { throw std::runtime_error("bad handler"); }), std::runtime_error);
    EXPECT_FALSE(e.Judging());
    EXPECT_TRUE(e.Pending());
    EXPECT_TRUE(e.Commit([] { return true; }));
    EXPECT_FALSE(e.Pending());
}

TEST(GridEditState, ACommitWhileJudgingJudgesNothing)
{
    TGridEditState e;
    e.Begin();
    int inner = 0;
    const bool kept = e.Commit([&] {
        EXPECT_TRUE(e.Judging());
        e.Offer();
        EXPECT_TRUE(e.Commit([&] { return ++inner > 0; }));  // not run
        return false;
    });
    EXPECT_FALSE(kept);
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(e.Pending());
    EXPECT_FALSE(e.Judging());
}

TEST(GridEditState, TheTargetCellHeldKeyAndControl)
{
    TGridEditState e;
    EXPECT_EQ(e.Col(), -1);
    EXPECT_EQ(e.Row(), -1);
    e.Target(2, 3);
    e.Begin();
    EXPECT_EQ(e.Col(), 2);
    EXPECT_EQ(e.Row(), 3);
    // Offered again after a kept value: due once more, the cell stays.
    EXPECT_TRUE(e.Commit([] { return true; }));
    e.Offer();
    EXPECT_TRUE(e.Pending());
    EXPECT_EQ(e.Col(), 2);

    e.HoldKey('7');
    EXPECT_EQ(e.Key(), '7');
    EXPECT_EQ(e.TakeKey(), '7');
    EXPECT_EQ(e.TakeKey(), 0);  // taken once

    alignas(8) static char place[8];
    auto* control = reinterpret_cast<platform::TWinControl*>(place);  // only compared, never used
    for (Step closing : {Step::Close, Step::Cancel, Step::FocusLost}) {
        SCOPED_TRACE(int(closing));
        e.Begin();
        e.Attach(control);
        e.HoldKey('x');
        EXPECT_EQ(e.Control(), control);
        Apply(e, closing);
        EXPECT_EQ(e.Control(), nullptr);
        EXPECT_EQ(e.Key(), 0);
    }
}
