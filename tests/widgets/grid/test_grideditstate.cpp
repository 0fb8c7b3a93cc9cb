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

namespace grid {
// Printed by name in the failures (found with the phase's own namespace).
std::ostream& operator<<(std::ostream& os, TEditPhase p)
{
    const char* const names[] = {"idle", "open", "due", "judging", "judging, closing"};
    return os << names[int(p)];
}
}  // namespace grid

namespace {

using P = TEditPhase;

// A state in the given phase. The judging phases are reached inside a judgement, where the
// step runs as the judge's own work.
TGridEditState Make(P p)
{
    TGridEditState e;
    if (p == P::Idle) return e;
    e.Target(1, 1, "old", u"old");
    e.Begin();
    if (p == P::Open) {
        EXPECT_TRUE(e.Commit([] { return true; }));
    }
    return e;
}

enum class Event {
    Begin, Offer, CommitKept, CommitRefused, Close, Cancel, FocusLost, Choose, Target, Judged, Entered, HoldKey
};

// What the transition answers (false: refused, deferred or nothing due).
bool Apply(TGridEditState& e, Event ev)
{
    switch (ev) {
    case Event::Begin: return e.Begin();
    case Event::Offer: return e.Offer();
    case Event::CommitKept: return e.Commit([] { return true; });
    case Event::CommitRefused: return e.Commit([] { return false; });
    case Event::Close: return e.Close();
    case Event::Cancel: return e.Cancel();
    case Event::FocusLost: return e.FocusLost();
    case Event::Choose: return e.Choose(edSpinEdit, "start");
    case Event::Target: return e.Target(5, 7, "moved", u"moved");
    case Event::Judged: return e.Judged("judged");
    case Event::Entered: return e.Entered("entered");
    case Event::HoldKey: return e.HoldKey('k');
    }
    return false;
}

struct Case {
    P from;
    Event event;
    bool answered;
    P to;  // for the judging phases: when the judgement has ended, kept
};

// An open edit of cell (2, 3) after change: the edited cell is at (col, row), still due.
void ExpectEditedCellAfter(const std::function<void(TGridEditState&)>& change, int col, int row)
{
    TGridEditState e;
    e.Target(2, 3, "cedar", u"cedar");
    e.Begin();
    change(e);
    EXPECT_EQ(e.Col(), col);
    EXPECT_EQ(e.Row(), row);
    EXPECT_EQ(e.Phase(), P::Due);
}

}  // namespace

// The table of (phase, event) -> phase, refused events included. In the judging phases the
// event comes from the judge, and the phase after is the one the judgement ends in.
TEST(GridEditState, TransitionsFromEachPhase)
{
    const Case cases[] = {
        // begin: a new editing (true), or the open editor shown again; refused while judging
        {P::Idle, Event::Begin, true, P::Due},
        {P::Open, Event::Begin, false, P::Due},
        {P::Due, Event::Begin, false, P::Due},
        {P::Judging, Event::Begin, false, P::Open},
        // offer: an open editor's value becomes due; nothing to offer without one
        {P::Idle, Event::Offer, false, P::Idle},
        {P::Open, Event::Offer, true, P::Due},
        {P::Judging, Event::Offer, false, P::Open},
        // commit: a due value is judged, kept or refused; nothing due judges nothing
        {P::Idle, Event::CommitRefused, true, P::Idle},
        {P::Open, Event::CommitRefused, true, P::Open},
        {P::Due, Event::CommitKept, true, P::Open},
        {P::Due, Event::CommitRefused, false, P::Due},
        {P::Judging, Event::CommitRefused, true, P::Open},
        // close: the editor goes, and a refused value with it; deferred while judging
        {P::Open, Event::Close, true, P::Idle},
        {P::Due, Event::Close, true, P::Idle},
        {P::Idle, Event::Close, true, P::Idle},
        {P::Judging, Event::Close, false, P::Idle},
        // cancel: as close, telling whether a value was due
        {P::Idle, Event::Cancel, false, P::Idle},
        {P::Open, Event::Cancel, false, P::Idle},
        {P::Due, Event::Cancel, true, P::Idle},
        {P::Judging, Event::Cancel, false, P::Idle},
        // focus lost: closes; refused while judging (the judge's message box has the focus)
        {P::Due, Event::FocusLost, true, P::Idle},
        {P::Open, Event::FocusLost, true, P::Idle},
        {P::Idle, Event::FocusLost, true, P::Idle},
        {P::Judging, Event::FocusLost, false, P::Open},
        // the editor type and the cell are chosen only with no editor open
        {P::Idle, Event::Choose, true, P::Idle},
        {P::Due, Event::Choose, false, P::Due},
        {P::Idle, Event::Target, true, P::Idle},
        {P::Open, Event::Target, false, P::Open},
        {P::Due, Event::Target, false, P::Due},
        {P::Judging, Event::Target, false, P::Open},
        // a judged text only from the judgement
        {P::Idle, Event::Judged, false, P::Idle},
        {P::Due, Event::Judged, false, P::Due},
        {P::Judging, Event::Judged, true, P::Open},
        // the current cell's text, except while judging; a held key only before an editor opens
        {P::Due, Event::Entered, true, P::Due},
        {P::Judging, Event::Entered, false, P::Open},
        {P::Idle, Event::HoldKey, true, P::Idle},
        {P::Due, Event::HoldKey, false, P::Due},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ", event " << int(c.event));
        if (c.from != P::Judging) {
            TGridEditState e = Make(c.from);
            ASSERT_EQ(e.Phase(), c.from);
            EXPECT_EQ(Apply(e, c.event), c.answered);
            EXPECT_EQ(e.Phase(), c.to);
            continue;
        }
        TGridEditState e = Make(P::Due);
        bool answered = !c.answered;
        EXPECT_TRUE(e.Commit([&] {
            EXPECT_EQ(e.Phase(), P::Judging);
            answered = Apply(e, c.event);
            return true;
        }));
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(e.Phase(), c.to);
        // The judged cell stays the one the editing began on.
        EXPECT_EQ(e.Col(), 1);
        EXPECT_EQ(e.Row(), 1);
    }
}

// The flags the grid shows follow from the phase.
TEST(GridEditState, TheFlagsFollowThePhase)
{
    struct Flags {
        P phase;
        bool active, pending, judging;
    };
    for (const Flags f : {Flags{P::Idle, false, false, false}, Flags{P::Open, true, false, false},
                          Flags{P::Due, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << f.phase);
        const TGridEditState e = Make(f.phase);
        EXPECT_EQ(e.Active(), f.active);
        EXPECT_EQ(e.Pending(), f.pending);
        EXPECT_EQ(e.Judging(), f.judging);
    }
    TGridEditState e = Make(P::Due);
    e.Commit([&] {
        EXPECT_TRUE(e.Active() && e.Pending() && e.Judging());
        e.Close();
        EXPECT_EQ(e.Phase(), P::JudgingClosing);
        EXPECT_TRUE(!e.Active() && e.Pending() && e.Judging());
        return false;
    });
    EXPECT_EQ(e.Phase(), P::Idle);  // refused, but the editor has gone: nothing stays due
}

// The edited cell follows its record: moved, swapped, cut off or gone.
TEST(GridEditState, TheEditedCellFollowsItsRecord)
{
    struct Case {
        const char* name;
        std::function<void(TGridEditState&)> rows;
        int row;  // of the record first at row 3; -1 when gone
    };
    const Case cases[] = {
        {"moved down", [](TGridEditState& e) { e.RowCopiedOver(3, 5); }, 5},
        {"another moved", [](TGridEditState& e) { e.RowCopiedOver(4, 6); }, 3},
        {"overwritten", [](TGridEditState& e) { e.RowCopiedOver(2, 3); }, -1},
        {"inserted above: moved down in turn",
         [](TGridEditState& e) {
             for (int r = 5; r >= 2; --r) e.RowCopiedOver(r, r + 1);
         },
         4},
        {"swapped", [](TGridEditState& e) { e.RowsSwapped(1, 3); }, 1},
        {"others swapped", [](TGridEditState& e) { e.RowsSwapped(1, 2); }, 3},
        {"count cut below it", [](TGridEditState& e) { e.RowsCut(3); }, -1},
        {"count cut after it", [](TGridEditState& e) { e.RowsCut(4); }, 3},
        {"hidden", [](TGridEditState& e) { e.RowGone(3); }, -1},
        {"gone stays gone", [](TGridEditState& e) { e.RowGone(3); e.RowCopiedOver(-1, 2); e.RowsSwapped(-1, 4); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectEditedCellAfter(c.rows, 2, c.row);
    }
}

TEST(GridEditState, TheEditedCellFollowsItsColumnAndAHiddenRecord)
{
    struct Case {
        const char* name;
        std::function<void(TGridEditState&)> change;
        int col, row;  // of the cell first at (2, 3); -1 when gone
    };
    int item = 0, other = 0;
    const Case cases[] = {
        {"columns inserted before", [](TGridEditState& e) { e.ColsInserted(1, 2); }, 4, 3},
        {"columns inserted at it", [](TGridEditState& e) { e.ColsInserted(2, 1); }, 3, 3},
        {"columns inserted after", [](TGridEditState& e) { e.ColsInserted(3, 1); }, 2, 3},
        {"its column removed", [](TGridEditState& e) { e.ColsRemoved(1, 2); }, -1, 3},
        {"columns removed before", [](TGridEditState& e) { e.ColsRemoved(0, 2); }, 0, 3},
        {"columns removed after", [](TGridEditState& e) { e.ColsRemoved(3, 2); }, 2, 3},
        {"its column moved", [](TGridEditState& e) { e.ColMoved(2, 5); }, 5, 3},
        {"a column moved over it to the right", [](TGridEditState& e) { e.ColMoved(1, 4); }, 1, 3},
        {"a column moved over it to the left", [](TGridEditState& e) { e.ColMoved(4, 0); }, 3, 3},
        {"columns moved beside it", [](TGridEditState& e) { e.ColMoved(3, 5); }, 2, 3},
        {"columns swapped", [](TGridEditState& e) { e.ColsSwapped(2, 0); }, 0, 3},
        {"other columns swapped", [](TGridEditState& e) { e.ColsSwapped(1, 3); }, 2, 3},
        {"its row shifted", [](TGridEditState& e) { e.RowShifted(3, 1); }, 2, 1},
        {"a row shifted over it", [](TGridEditState& e) { e.RowShifted(1, 5); }, 2, 2},
        {"hidden", [&](TGridEditState& e) { e.RowHidden(3, &item); }, 2, -1},
        {"hidden and shown", [&](TGridEditState& e) { e.RowHidden(3, &item); e.RowShown(&item, 6); }, 2, 6},
        {"another hidden and shown", [&](TGridEditState& e) { e.RowHidden(2, &other); e.RowShown(&other, 3); }, 2, 3},
        {"its column hidden", [](TGridEditState& e) { e.ColHidden(2, 7); }, -1, 3},
        {"its column hidden and shown", [](TGridEditState& e) { e.ColHidden(2, 7); e.ColShown(4, 7); }, 4, 3},
        {"a column before it hidden", [](TGridEditState& e) { e.ColHidden(1, 1); }, 1, 3},
        {"a column before it shown", [](TGridEditState& e) { e.ColShown(0, 9); }, 3, 3},
        {"a column after it hidden", [](TGridEditState& e) { e.ColHidden(3, 3); }, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectEditedCellAfter(c.change, c.col, c.row);
    }
    TGridEditState e;
    e.Target(2, 3, "cedar", u"cedar");
    e.RowHidden(3, &item);
    EXPECT_EQ(e.HiddenRecord(), &item);
    e.Target(2, 3, "cedar", u"cedar");
    EXPECT_EQ(e.HiddenRecord(), nullptr);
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
    e.Close();

    e.HoldKey('7');
    EXPECT_EQ(e.Key(), '7');
    EXPECT_EQ(e.TakeKey(), '7');
    EXPECT_EQ(e.TakeKey(), 0);  // taken once

    alignas(8) static char place[8];
    auto* control = reinterpret_cast<platform::TWinControl*>(place);  // only compared, never used
    EXPECT_FALSE(e.Attach(control));  // no editor open
    for (Event closing : {Event::Close, Event::Cancel, Event::FocusLost}) {
        SCOPED_TRACE(int(closing));
        e.HoldKey('x');
        e.Begin();
        EXPECT_TRUE(e.Attach(control));
        EXPECT_EQ(e.Control(), control);
        EXPECT_EQ(e.Key(), 'x');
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
        {"choose", [](TGridEditState& e) { return e.Choose(edComboList, "was"); }, true,
         with([](Rest& r) { r.type = edComboList; r.startText = "was"; })},
        {"begin marks started", [](TGridEditState& e) { return e.Begin(); }, true,
         with([](Rest& r) { r.started = true; })},
        {"target", [](TGridEditState& e) { return e.Target(1, 2, "targeted", u"w"); }, true,
         with([](Rest& r) { r.oldText = "targeted"; r.oldWide.assign(1, u'w'); })},
        // a judged text comes only from a judgement
        {"judged outside a judgement", [](TGridEditState& e) { return e.Judged("now"); }, false, fresh},
        {"judged wide outside a judgement", [](TGridEditState& e) { return e.JudgedWide(u"now"); }, false, fresh},
        {"entered", [](TGridEditState& e) { return e.Entered("cell"); }, true,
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
template <class T>
concept AssignableView = requires(T&& v) { std::forward<T>(v) = std::remove_cvref_t<T>{}; };
#define GRID_READ_ONLY(member)                                                                  \
    static_assert(!AssignableView<decltype((std::declval<TExStringGrid&>().member))>, #member " is read-only")
GRID_READ_ONLY(EditActive());
GRID_READ_ONLY(ValidatePending());
GRID_READ_ONLY(ActiveEditorType());
GRID_READ_ONLY(EditStarted());
GRID_READ_ONLY(ValidateOldText());
GRID_READ_ONLY(EditStartText());
GRID_READ_ONLY(ValidateOldWideText());
GRID_READ_ONLY(EditLink());
GRID_READ_ONLY(LinkFormClosed());
GRID_READ_ONLY(CaretFromMouse());
GRID_READ_ONLY(ComboDefaultIndex());
GRID_READ_ONLY(Validating());
GRID_READ_ONLY(ValidateCol());
GRID_READ_ONLY(ValidateRow());
GRID_READ_ONLY(PendingEditChar());
GRID_READ_ONLY(ActiveEditControl());
GRID_READ_ONLY(EditPhase());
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
