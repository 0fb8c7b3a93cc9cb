// The grid's editing state on its own: begin, commit, cancel and focus lost from each
// starting state, judging that refuses, raises or is entered again, the held key and
// the attached control; the chosen editor, the judged and restored texts, the started
// mark and its pause, the edit link, the pop-up and caret requests and the combo default.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <string>

#include "widgets/grid/ExGrid.h"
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
    e.Target(2, 3, "old", u"old");
    e.Begin();
    EXPECT_EQ(e.Col(), 2);
    EXPECT_EQ(e.Row(), 3);
    EXPECT_EQ(e.OldText(), "old");
    EXPECT_EQ(e.OldWideText(), u"old");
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

namespace {

// Everything but the flags above, as one value to compare.
struct Rest {
    TEditorType type;
    bool started;
    std::string oldText, startText;
    std::u16string oldWide;
    TEditLink* link;
    bool linkFormClosed, caretFromMouse;
    int comboDefault;
    bool operator==(const Rest&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rest& r)
{
    return os << "{type " << int(r.type) << ", started " << r.started << ", old '" << r.oldText << "', start '"
              << r.startText << "', wide " << r.oldWide.size() << ", link " << r.link << ", form closed "
              << r.linkFormClosed << ", caret " << r.caretFromMouse << ", combo " << r.comboDefault << "}";
}

Rest RestOf(const TGridEditState& e)
{
    return {e.EditorType(),      e.Started(),        e.OldText(),        e.StartText(),
            e.OldWideText(),     e.Link(),           e.LinkFormClosed(), e.CaretFromMouse(),
            e.ComboDefault()};
}

// Links that are only compared, never used.
alignas(std::max_align_t) char linkPlaces[2][alignof(std::max_align_t)];
TEditLink* const someLink = reinterpret_cast<TEditLink*>(linkPlaces[0]);
TEditLink* const otherLink = reinterpret_cast<TEditLink*>(linkPlaces[1]);

}  // namespace

TEST(GridEditState, EachTransitionChangesOnlyItsOwnPart)
{
    const Rest fresh{edNormal, false, "", "", u"", nullptr, false, false, -1};
    struct Case {
        const char* name;
        std::function<bool(TGridEditState&)> step;  // what it returns, true when nothing
        bool returned;
        Rest after;  // from a fresh state
    };
    auto with = [&](auto change) {
        Rest r = fresh;
        change(r);
        return r;
    };
    const Case cases[] = {
        {"choose", [](TGridEditState& e) { e.Choose(edComboList, "was"); return true; }, true,
         with([](Rest& r) { r.type = edComboList; r.startText = "was"; })},
        {"begin marks started", [](TGridEditState& e) { return e.Begin(); }, true,
         with([](Rest& r) { r.started = true; })},
        {"target", [](TGridEditState& e) { e.Target(1, 2, "t", u"w"); return true; }, true,
         with([](Rest& r) { r.oldText = "t"; r.oldWide = u"w"; })},
        {"judged", [](TGridEditState& e) { e.Judged("now"); return true; }, true,
         with([](Rest& r) { r.oldText = "now"; })},
        {"judged wide", [](TGridEditState& e) { e.JudgedWide(u"now"); return true; }, true,
         with([](Rest& r) { r.oldWide = u"now"; })},
        {"entered", [](TGridEditState& e) { e.Entered("cell"); return true; }, true,
         with([](Rest& r) { r.startText = "cell"; })},
        {"set link", [](TGridEditState& e) { e.SetLink(someLink); return true; }, true,
         with([](Rest& r) { r.link = someLink; })},
        {"another link gone", [](TGridEditState& e) { e.SetLink(someLink); e.LinkGone(otherLink); return true; },
         true, with([](Rest& r) { r.link = someLink; })},
        {"its link gone", [](TGridEditState& e) { e.SetLink(someLink); e.LinkGone(someLink); return true; },
         true, fresh},
        {"link form left", [](TGridEditState& e) { e.LinkFormLeft(); return true; }, true,
         with([](Rest& r) { r.linkFormClosed = true; })},
        {"link form taken once", [](TGridEditState& e) { e.LinkFormLeft(); return e.TakeLinkFormClosed(); },
         true, fresh},
        {"nothing to take", [](TGridEditState& e) { return e.TakeLinkFormClosed(); }, false, fresh},
        {"caret asked", [](TGridEditState& e) { e.AskMouseCaret(); return true; }, true,
         with([](Rest& r) { r.caretFromMouse = true; })},
        {"caret dropped", [](TGridEditState& e) { e.AskMouseCaret(); e.DropMouseCaret(); return true; }, true,
         fresh},
        {"combo default", [](TGridEditState& e) { e.SetComboDefault(3); return true; }, true,
         with([](Rest& r) { r.comboDefault = 3; })},
        // closing keeps what the next editing or the sort still reads
        {"close keeps started and texts",
         [](TGridEditState& e) {
             e.Choose(edSpinEdit, "s");
             e.Begin();
             return e.Cancel();
         },
         true, with([](Rest& r) { r.type = edSpinEdit; r.startText = "s"; r.started = true; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGridEditState e;
        EXPECT_EQ(RestOf(e), fresh);
        EXPECT_EQ(c.step(e), c.returned);
        EXPECT_EQ(RestOf(e), c.after);
    }
}

TEST(GridEditState, APauseClearsStartedAndPutsItBackAlsoWhenTheWorkRaises)
{
    for (bool startedBefore : {false, true}) {
        SCOPED_TRACE(startedBefore);
        TGridEditState e;
        if (startedBefore) e.Begin();
        {
            const auto paused = e.PauseStarted();
            EXPECT_FALSE(e.Started());
        }
        EXPECT_EQ(e.Started(), startedBefore);
        EXPECT_THROW(
            {
                const auto paused = e.PauseStarted();
                EXPECT_FALSE(e.Started());
                throw std::runtime_error("a handler raised");
            },
            std::runtime_error);
        EXPECT_EQ(e.Started(), startedBefore);
    }
}

// The grid shows its editing state read-only: only the state's transitions write it, so
// none of it can be assigned from outside the grid.
#define GRID_READ_ONLY(member)                                                                       \
    static_assert(std::is_const_v<std::remove_reference_t<decltype((std::declval<TExStringGrid&>().member))>>, \
                  #member " is read-only")
GRID_READ_ONLY(EditActive);
GRID_READ_ONLY(ValidatePending);
GRID_READ_ONLY(ActiveEditorType);
GRID_READ_ONLY(EditStarted);
GRID_READ_ONLY(ValidateOldText);
GRID_READ_ONLY(EditStartText);
GRID_READ_ONLY(ValidateOldWideText);
GRID_READ_ONLY(EditLink);
GRID_READ_ONLY(LinkFormClosed);
GRID_READ_ONLY(CaretFromMouse);
GRID_READ_ONLY(ComboDefaultIndex);
// The lists behind the sort, the column order and the merged columns, as read-only.
GRID_READ_ONLY(SortIndexList());
GRID_READ_ONLY(SortIndexes());
GRID_READ_ONLY(ColumnOrder());
GRID_READ_ONLY(MergedColumns());
GRID_READ_ONLY(PreSortOrder());
#undef GRID_READ_ONLY

// Arming the judgement moves the cell being judged: only the grid does it. The row a sort
// follows is the sort's own.
template <class G>
concept ArmsFromOutside = requires(G& g) { g.InitValidate(0, 0); };
static_assert(!ArmsFromOutside<TExStringGrid>);
template <class G>
concept FollowedRowFromOutside = requires(G& g) { g.FollowedRow; };
static_assert(!FollowedRowFromOutside<TExStringGrid>);
