// Tables of cases for the hull model: the selection through every change of structure,
// every edit put back whole by a batch that an exception leaves, and a hull with every
// field set read back from its file. Elements are named by what they hold (names, Y,
// offsets), never by the model's own bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "Hulls.h"
#include "app/ElementChoice.h"
#include "app/HullModel.h"
#include "app/OffsetsTable.h"
#include "platform/TestRig.h"
#include "platform/graphics/Graphics.h"
#include "core/Hullform.h"
#include "core/Section.h"
#include "support/ModelAccess.h"
#include "support/TestSupport.h"

namespace {

using app::THullModel;
using core::AppendageIndex;
using core::FrameIndex;

AppendageIndex A(unsigned i) { return AppendageIndex(i); }
FrameIndex F(unsigned j) { return FrameIndex(j); }

// Builds a three-point frame whose first two offsets come from x0, so frames made with unlike x0
// have unlike offsets and can be told apart even if their names agree. For x0 = 2.2 the points are
// (2.2, 0), (2.7, 1.022) and (0, 2).
core::Section MakeFrame(const std::string& name, double y, double x0)
{
    core::Section s;
    s.name = name;
    s.SetY(y);
    s.AddOffset(x0, 0);
    s.AddOffset(x0 + 0.5, 1.0 + x0 / 100);
    s.AddOffset(0, 2.0);
    return s;
}

// Three appendages A0..A2, each of six frames Fa_k at Y 0, 2, ... 10, every frame's
// offsets its own.
void MakeHull(core::Hullform& h)
{
    h.name = "Case Hull";
    for (int a = 0; a < 3; ++a) {
        h.AddAppendage("A" + std::to_string(a));
        core::Appendage& ap = modeltest::Appendages(h).back();
        // Empties the frame list first, so that indexes 0 to 5 belong to the frames inserted below
        // whatever the new appendage came with.
        modeltest::SetFrames(ap, {});
        // The x0 passed is 1 + a + 0.1 * k, which gives the ranges 1.0 to 1.5, 2.0 to 2.5 and 3.0
        // to 3.5 for the three appendages. They never overlap, so no two frames share offsets.
        // F1_2 gets x0 2.2 and Y 4.
        for (int k = 0; k < 6; ++k)
            ap.InsertSection(MakeFrame("F" + std::to_string(a) + "_" + std::to_string(k), 2.0 * k, 1 + a + 0.1 * k));
    }
}

// Builds the hull outside the model, with its messages going to the model's log, then moves it in
// whole. The cases count on Modified() being false after this; EditUndoRedo::Begin asserts it.
void Load(THullModel& m, const std::function<void(core::Hullform&)>& make = MakeHull)
{
    core::Hullform read(core::ErrorLog::Into{m.Log()});
    make(read);
    (void)m.Replace(std::move(read), false);
}

// A frame as the user knows it: its appendage's name, its name, Y and offsets.
struct FrameId {
    std::string appendage, frame;
    double y = 0;
    std::vector<double> xs, zs;
    // Compares every member, doubles exactly and without tolerance. That is right here because an
    // untouched or restored frame must carry the very same numbers, not recomputed ones.
    bool operator==(const FrameId&) const = default;
};

// Lets gtest print a frame when a comparison fails, for example A1/F1_2 @4
// [(2.2,0)(2.7,1.022)(0,2)].
std::ostream& operator<<(std::ostream& os, const FrameId& f)
{
    os << f.appendage << "/" << f.frame << " @" << f.y << " [";
    // Steps through both lists by the length of xs, so a FrameId must hold as many zs as xs.
    for (std::size_t k = 0; k < f.xs.size(); ++k) os << "(" << f.xs[k] << "," << f.zs[k] << ")";
    return os << "]";
}

// The result owns copies of the names and offsets, so it stays usable as a "before" value after
// the model has changed or dropped the frame.
FrameId IdOf(const core::Appendage& a, const core::Section& s)
{
    return FrameId{a.name, s.name, s.GetY(), s.Xs(), s.Zs()};
}

// Empty when the model has no current frame. Callers that dereference the result must first know
// that there is one.
std::optional<FrameId> Current(const THullModel& m)
{
    if (!m.HasFrame()) return std::nullopt;
    return IdOf(*m.Appendage(), *m.Frame());
}

// Marks are asked for by frame index alone, so this reads those of the current appendage. The list
// is in frame order, and comparing two lists therefore also compares that order.
std::vector<FrameId> MarkedFrames(const THullModel& m)
{
    std::vector<FrameId> out;
    if (!m.HasAppendage()) return out;
    const core::Appendage& a = *m.Appendage();
    for (unsigned j = 0; j < a.GetFrameCount(); ++j)
        if (m.Marked(F(j))) out.push_back(IdOf(a, a.At(F(j))));
    return out;
}

// A type of its own, so that the handlers below catch only the exception thrown on purpose;
// anything else an edit throws still fails the test.
struct Rollback {};

// The change made inside a batch that an exception then leaves.
void TriedAndPutBack(THullModel& m, const std::function<void(THullModel&)>& op)
{
    try {
        // The edit has fully run when the throw comes, so the batch has a finished change to take
        // back. Nothing is checked here: the caller compares the model with what it recorded
        // beforehand.
        m.AsOne([&] {
            op(m);
            throw Rollback{};
        });
    } catch (const Rollback&) {
    }
}

class ModelCases : public ::testing::Test {
protected:
    // Saves the hull to a new file and returns the file's contents, so one string comparison
    // covers all that the file stores. The selection, the marks and the modified flag are compared
    // separately by the tests. It takes a const model and saves through the hull, not through the
    // model's Save, whose success is expected to clear the modified flag.
    std::string Bytes(const THullModel& m)
    {
        const std::string path = dir.file("hull" + std::to_string(saves++) + ".hll");
        // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function
        // that returns a value. If the save fails, the test is already marked failed and the
        // string holds whatever can be read.
        EXPECT_TRUE(m.Hull().SaveHullFile(path));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Appendage A1 current, its frame F1_2 (Y 4), F1_0 and F1_3 marked.
    void Start(THullModel& m)
    {
        Load(m);
        // Selecting comes before marking, because the marks given next are for the frames of the
        // current appendage.
        m.Select(app::Focus::Frame, A(1), F(2));
        // One flag for each of the six frames. The marks lie on both sides of the current frame
        // and leave it out, so edits before, at and after it shift marks and selection
        // differently.
        m.MarkFrames({true, false, false, true, false, false});
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(Current(m)->frame, "F1_2");
        ASSERT_EQ(MarkedFrames(m).size(), 2u);
    }
    testsupport::TempDir dir{"korvelo-model-cases"};
    // Numbers the files hull0.hll, hull1.hll and so on, so a later save in the same test never
    // overwrites an earlier one. gtest builds a new fixture for each test, so the count starts
    // again at 0.
    int saves = 0;
};

// ---------------------------------------------------------------------------------------
// The selection through changes of structure.

// Same: the element itself; Moved: the element itself at another Y; Fallback: it is gone.
enum class Then { Same, Moved, Fallback };

struct SelectionCase {
    // Becomes the last part of the gtest name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    std::function<void(THullModel&)> op;
    Then then;
    // For a fallback: the appendages and frames it may land on ("" for any).
    std::vector<std::string> appendages = {};
    std::vector<std::string> frames = {};
};

// The x0 of 9.5 lies outside the 1.0 to 3.5 used by MakeHull, so a selection that slid onto the
// new frame can't pass for the old one.
core::Section NewFrame(double y) { return MakeFrame("New", y, 9.5); }

// Turns an edit of the bare hull into an edit of the model by sending it through Reshape, and
// expects it to be accepted. The callable is copied into the returned function, so it must not
// hold references to locals of the function that makes the table.
template <class E>
std::function<void(THullModel&)> Reshaped(E e)
{
    return [e](THullModel& m) { EXPECT_TRUE(m.Reshape(e)); };
}

std::vector<SelectionCase> SelectionCases()
{
    using H = core::Hullform;
    // The Y chosen sets the place relative to F1_2 at 4: 1.0 lies between F1_0 and F1_1, 3.5 just
    // ahead of it, and 7.0 beyond F1_3.
    auto insert = [](double y) {
        return Reshaped([y](H& h) { return h.EditAppendage(A(1)).InsertSection(NewFrame(y)).has_value(); });
    };
    // Copies land in gaps, never on a Y already in use: frame 3 at 6 moved by -3 gives 3, frame 2
    // at 4 gives 5 or 3. A copy of the current frame may have equal offsets, so it is the Y in
    // FrameId that shows whether the selection stayed on the original.
    auto copyFrame = [](unsigned j, double dy) {
        return Reshaped([j, dy](H& h) { return bool(h.MoveFrame(A(1), F(j), 0, dy, 0, true)); });
    };
    // Steps of 0.5 stay inside the gap of 2 between frames. From F1_2 at 4 they reach 4.5 and 5.0
    // forward, and 3.5 and 3.0 backward, so the new frames fall after or before the current one.
    auto array = [](unsigned a, unsigned j, double pitch, core::ArrayInto into) {
        return Reshaped([=](H& h) {
            return bool(h.CreateFrameArray(A(a), F(j), core::CopyCount(2), core::Step{.x = 0, .y = pitch, .z = 0}, into));
        });
    };
    // With del false a split at the current frame expects Same, and FrameId includes the
    // appendage's name, so F1_2 must still be found in an appendage called A1. With del true that
    // frame is gone and the selection has to fall back.
    auto split = [](unsigned a, unsigned j, bool del) {
        return Reshaped([=](H& h) { return bool(h.SplitAppendage(A(a), F(j), del)); });
    };
    // The target Y decides how the order changes. F1_0 sent to 5 passes the current frame, whose
    // index drops from 2 to 1; F1_4 sent to 3 passes it the other way, and the index rises to 3.
    // F1_2 itself goes to index 4 for Y 9, index 0 for -1, and stays at 2 for 4.5.
    auto moveToY = [](unsigned j, double y) {
        return [j, y](THullModel& m) { EXPECT_TRUE(m.MoveFrameToY(A(1), F(j), y).Ok()); };
    };
    // Deleting frame 0 also removes a marked frame, so its mark has to go while the current frame
    // moves from index 2 to 1.
    auto deleteFrame = [](unsigned j) { return [j](THullModel& m) { EXPECT_TRUE(m.DeleteFrame(A(1), F(j))); }; };
    auto deleteAppendage = [](unsigned i) { return [i](THullModel& m) { EXPECT_TRUE(m.DeleteAppendage(A(i))); }; };
    // The copy isn't shifted along Y, so a selection that slid onto it would stand at the right Y
    // and must be caught by the other parts of FrameId.
    auto copyAppendage = [](unsigned i) {
        return Reshaped([i](H& h) { return bool(h.MoveAppendage(A(i), 0.25, 0, 0.5, true)); });
    };
    // A factor of -1 along Y reverses the frames' order while the offsets keep their values. Among
    // six frames in Y order the third becomes the fourth, so a selection kept by index alone would
    // name another frame.
    auto sortAppendage = [](unsigned i) {
        return Reshaped([i](H& h) { return bool(h.ScaleAppendage(A(i), 1, -1, 1, false)); });
    };
    return {
        {"InsertFrameBefore", insert(1.0), Then::Same},
        {"InsertFrameJustBefore", insert(3.5), Then::Same},
        {"InsertFrameAfter", insert(7.0), Then::Same},
        {"AppendFrame", [](THullModel& m) { EXPECT_TRUE(m.AppendFrame(A(1), NewFrame(0.5))); }, Then::Same},
        {"AppendFrameToOtherAppendage", [](THullModel& m) { EXPECT_TRUE(m.AppendFrame(A(0), NewFrame(0.5))); }, Then::Same},
        {"DeleteFrameBefore", deleteFrame(0), Then::Same},
        {"DeleteFrameAt", deleteFrame(2), Then::Fallback, {"A1"}, {"F1_1", "F1_3"}},
        {"DeleteFrameAfter", deleteFrame(4), Then::Same},
        {"CopyFrameBefore", copyFrame(0, 1.0), Then::Same},
        {"CopyFrameInsertedBeforeCurrent", copyFrame(3, -3.0), Then::Same},
        {"CopyFrameAt", copyFrame(2, 1.0), Then::Same},
        {"CopyFrameAtInsertedBefore", copyFrame(2, -1.0), Then::Same},
        {"CopyFrameAfter", copyFrame(4, 1.0), Then::Same},
        {"ArrayBefore", array(1, 0, 0.5, core::ArrayInto::SameAppendage), Then::Same},
        {"ArrayAtForward", array(1, 2, 0.5, core::ArrayInto::SameAppendage), Then::Same},
        {"ArrayAtBackward", array(1, 2, -0.5, core::ArrayInto::SameAppendage), Then::Same},
        {"ArrayAfter", array(1, 4, 0.5, core::ArrayInto::SameAppendage), Then::Same},
        {"ArrayIntoNewAppendage", array(1, 2, 0.5, core::ArrayInto::NewAppendage), Then::Same},
        {"ArrayOfOtherAppendage", array(0, 0, -0.5, core::ArrayInto::SameAppendage), Then::Same},
        {"SplitBefore", split(0, 2, false), Then::Same},
        {"SplitBeforeDeletingIt", split(0, 2, true), Then::Same},
        {"SplitAt", split(1, 2, false), Then::Same},
        {"SplitAtDeletingIt", split(1, 2, true), Then::Fallback},
        {"SplitAfter", split(2, 2, false), Then::Same},
        {"SplitAfterDeletingIt", split(2, 2, true), Then::Same},
        {"MoveFrameBeforeToAfter", moveToY(0, 5.0), Then::Same},
        {"MoveFrameAtToEnd", moveToY(2, 9.0), Then::Moved},
        {"MoveFrameAtToStart", moveToY(2, -1.0), Then::Moved},
        {"MoveFrameAtInPlace", moveToY(2, 4.5), Then::Moved},
        {"MoveFrameAfterToBefore", moveToY(4, 3.0), Then::Same},
        {"SortCurrentAppendage", sortAppendage(1), Then::Moved},
        {"SortOtherAppendage", sortAppendage(0), Then::Same},
        {"SortWholeHull", Reshaped([](H& h) { return bool(h.Scale(1, -1, 1)); }), Then::Moved},
        {"AddAppendage", [](THullModel& m) { EXPECT_TRUE(m.AddAppendage("Added")); }, Then::Same},
        {"DeleteAppendageBefore", deleteAppendage(0), Then::Same},
        {"DeleteAppendageAt", deleteAppendage(1), Then::Fallback, {"A0", "A2"}},
        {"DeleteAppendageAfter", deleteAppendage(2), Then::Same},
        {"CopyAppendageBefore", copyAppendage(0), Then::Same},
        {"CopyAppendageAt", copyAppendage(1), Then::Same},
        {"CopyAppendageAfter", copyAppendage(2), Then::Same},
    };
}

class SelectionThroughStructure : public ModelCases, public ::testing::WithParamInterface<SelectionCase> {};

// Where the selection stands: its indexes and what they name.
struct Where {
    // Indexes are compared along with the names, so a rollback has to restore the numbers too, not
    // just land on a frame that looks the same.
    unsigned appendage, frame;
    std::optional<FrameId> id;
    bool operator==(const Where&) const = default;
};
Where WhereOf(const THullModel& m) { return {m.AppendageIndex().value, m.FrameIndex().value, Current(m)}; }
// Where has no stream operator, so gtest couldn't print it readably. The tests compare with
// EXPECT_TRUE and add this text to the message.
std::string Describe(const Where& w)
{
    std::ostringstream os;
    os << "appendage " << w.appendage << ", frame " << w.frame << ": ";
    if (w.id) os << *w.id;
    else os << "nothing";
    return os.str();
}

// Runs each edit three times: inside a batch that is rolled back, for real on the same model, and
// once on a fresh model. The last two must agree, which shows that the rolled-back try left
// nothing behind to influence the next edit.
TEST_P(SelectionThroughStructure, NamesTheSameElementOrFallsBack)
{
    const SelectionCase& c = GetParam();
    THullModel m("");
    Start(m);
    const Where before = WhereOf(m);
    const std::vector<FrameId> marksBefore = MarkedFrames(m);
    const std::string bytesBefore = Bytes(m);

    // Undone: everything as it was.
    int told = 0;
    // Added after Start, so the notices of loading, selecting and marking aren't counted, and any
    // notice during the rolled-back try shows as a count above 0.
    m.AddView([&](const app::HullNotice&) { ++told; });
    TriedAndPutBack(m, c.op);
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(WhereOf(m) == before) << "after undo: " << Describe(WhereOf(m)) << " against " << Describe(before);
    EXPECT_EQ(MarkedFrames(m), marksBefore);
    EXPECT_EQ(Bytes(m), bytesBefore);
    EXPECT_FALSE(m.Modified());

    c.op(m);
    const Where after = WhereOf(m);
    const std::string bytesAfter = Bytes(m);
    // Guards against an edit that quietly does nothing, for which an expectation of Same would
    // hold without proving anything.
    EXPECT_NE(bytesAfter, bytesBefore);
    // Fatal, because the checks below dereference the id. Every case in the table leaves at least
    // one frame that can become current.
    ASSERT_TRUE(after.id.has_value()) << "no current frame: " << Describe(after);
    if (c.then == Then::Same) {
        EXPECT_EQ(*after.id, *before.id);
    } else if (c.then == Then::Moved) {
        // Once the Y is known to differ, it is set back in this copy, so a single comparison
        // checks that the names and offsets are unchanged.
        FrameId moved = *after.id;
        EXPECT_NE(moved.y, before.id->y);
        moved.y = before.id->y;
        EXPECT_EQ(moved, *before.id);
    } else {
        // An empty list skips the check, as for SplitAtDeletingIt, where it is enough that some
        // frame is current.
        if (!c.appendages.empty()) {
            EXPECT_NE(std::find(c.appendages.begin(), c.appendages.end(), after.id->appendage), c.appendages.end())
                << "fell back to " << *after.id;
        }
        if (!c.frames.empty()) {
            EXPECT_NE(std::find(c.frames.begin(), c.frames.end(), after.id->frame), c.frames.end())
                << "fell back to " << *after.id;
        }
    }
    // A mark stays on its own frame (wherever its Y went) or goes; it never lands on another.
    for (const FrameId& f : MarkedFrames(m)) {
        // Y is left out of the comparison because a moved frame may keep its mark. The appendage's
        // name is included, so after a fallback to another appendage any mark found there fails.
        // Marks that vanished are not reported.
        const bool own = std::any_of(marksBefore.begin(), marksBefore.end(), [&](const FrameId& g) {
            return g.appendage == f.appendage && g.frame == f.frame && g.xs == f.xs && g.zs == f.zs;
        });
        EXPECT_TRUE(own) << "marked: " << f;
    }

    // Redone on a model that never saw the undone try: the same hull, the same selection.
    THullModel fresh("");
    Start(fresh);
    c.op(fresh);
    EXPECT_EQ(Bytes(fresh), bytesAfter);
    // The indexes must match as well, so where the selection lands depends only on the starting
    // state and the edit.
    EXPECT_TRUE(WhereOf(fresh) == after) << "redo: " << Describe(WhereOf(fresh)) << " against " << Describe(after);
}

// The function given last builds each test's name from the case, so a failure reads as .../SplitAt
// rather than as a number.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionThroughStructure, ::testing::ValuesIn(SelectionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Selecting another frame and editing the current frame's offsets keep the marks on their frames.
TEST_F(ModelCases, MarksStayOnTheirFramesThroughAPointEditAndAnotherFrame)
{
    THullModel m("");
    Start(m);
    const std::vector<FrameId> marks = MarkedFrames(m);
    // Stays within appendage A1, since MarkedFrames reads the marks of whichever appendage is
    // current.
    m.SelectFrame(F(4));
    EXPECT_EQ(MarkedFrames(m), marks);
    m.SelectFrame(F(2));
    // Frame 2 isn't among the marked ones, so the recorded marks stay valid after its offset
    // changes from 2.2 to 7.25. The new value is exact in binary, which makes the plain comparison
    // below sound.
    EXPECT_TRUE(m.EditFrame(A(1), F(2), [](core::SectionShape& s) { return s.SetX(core::OffsetIndex(0), 7.25); }));
    EXPECT_EQ(Current(m)->xs[0], 7.25);
    EXPECT_EQ(MarkedFrames(m), marks);
}

// The last frame deleted while current: its neighbour before it; the last appendage
// deleted: no element, and nothing breaks.
TEST_F(ModelCases, DeletingTheLastElementsFallsBackToWhatIsLeft)
{
    THullModel m("");
    Start(m);
    // Frame 5 is the last of the six, so no frame follows it and the only neighbour left is F1_4.
    m.Select(app::Focus::Frame, A(1), F(5));
    ASSERT_TRUE(m.DeleteFrame(A(1), F(5)));
    ASSERT_TRUE(Current(m).has_value());
    EXPECT_EQ(Current(m)->frame, "F1_4");
    m.Select(app::Focus::Appendage, A(2), F(0));
    ASSERT_TRUE(m.DeleteAppendage(A(2)));
    ASSERT_TRUE(Current(m).has_value());
    EXPECT_EQ(Current(m)->appendage, "A1");
    // A1 and A0 remain, and the index is read again before each deletion, because the one used for
    // the first may lie past the end by the second.
    ASSERT_TRUE(m.DeleteAppendage(m.AppendageIndex()));
    ASSERT_TRUE(m.DeleteAppendage(m.AppendageIndex()));
    EXPECT_FALSE(m.HasAppendage());
    EXPECT_FALSE(m.HasFrame());
    EXPECT_FALSE(Current(m).has_value());
}

// A dialog's kept choice follows its element as the selection does.
TEST_F(ModelCases, AKeptChoiceFollowsItsElement)
{
    // Uses a bare hull without a model, so the choice can't lean on the model's selection and has
    // to find its element from the hull alone.
    core::Hullform h("");
    MakeHull(h);
    app::ElementChoice c = app::ElementChoice::Of(h, A(1), F(3));
    // Two deletions come before a single Follow, and both kept indexes go stale: the appendage's
    // falls from 1 to 0 and the frame's from 3 to 2.
    ASSERT_TRUE(h.DeleteFrame(A(1), F(0)));
    ASSERT_TRUE(h.DeleteAppendage(A(0)));
    c.Follow(h);
    // Fatal, because the lines below use the indexes to reach into the hull.
    ASSERT_TRUE(h.IsFrameIndexValid(c.appendage, c.frame));
    EXPECT_EQ(h.At(c.appendage).name, "A1");
    EXPECT_EQ(h.At(c.appendage).At(c.frame).name, "F1_3");
    // With A0 and F1_0 gone, appendage 0 is A1 and its frame 0 is F1_1. Y 7 lies between F1_3 at 6
    // and F1_4 at 8, so the followed frame's index drops from 2 to 1.
    ASSERT_TRUE(h.EditAppendage(A(0)).MoveFrameToY(F(0), 7.0).has_value());  // F1_1 goes after F1_3
    c.Follow(h);
    EXPECT_EQ(h.At(c.appendage).At(c.frame).name, "F1_3");
}

// ---------------------------------------------------------------------------------------
// Every edit, undone by the batch an exception leaves, and redone.

struct EditCase {
    const char* name;
    std::function<void(THullModel&)> op;
};

// Each edit must alter what the file stores, because the test expects the bytes to differ
// afterwards. Values equal to those of MakeHull would make a case fail.
std::vector<EditCase> EditCases()
{
    using H = core::Hullform;
    return {
        {"HullName", [](THullModel& m) { (void)m.SetHullName("Renamed Hull"); }},
        {"HullDensity", [](THullModel& m) { (void)m.SetHullValue(&H::waterDensity, 1.5); }},
        {"HullAp", [](THullModel& m) { (void)m.SetHullValue(&H::ap, 0.75); }},
        {"HullFp", [](THullModel& m) { (void)m.SetHullValue(&H::fp, 9.25); }},
        {"HullFwdMark", [](THullModel& m) { (void)m.SetHullValue(&H::fwdMarkY, 8.5); }},
        {"HullMidMark", [](THullModel& m) { (void)m.SetHullValue(&H::midMarkY, 4.5); }},
        {"HullAftMark", [](THullModel& m) { (void)m.SetHullValue(&H::aftMarkY, 0.5); }},
        {"AppendageName", [](THullModel& m) { EXPECT_TRUE(m.SetAppendageName(A(1), "Keel Renamed")); }},
        {"AppendageActive", [](THullModel& m) { EXPECT_TRUE(m.SetAppendageActive(A(1), false)); }},
        {"AppendageColour", [](THullModel& m) { EXPECT_TRUE(m.SetAppendageColour(A(1), 0x00336699)); }},
        {"FrameName", [](THullModel& m) { EXPECT_TRUE(m.SetFrameName(A(1), F(2), "Renamed Frame")); }},
        {"Offsets",
         [](THullModel& m) {
             // The first call changes the middle point while index 1 still means that point; the
             // insertion comes after it and runs only if the first succeeded.
             EXPECT_TRUE(m.EditFrame(A(1), F(2), [](core::SectionShape& s) {
                 return s.SetX(core::OffsetIndex(1), 6.5) && s.InsertOffset(core::OffsetIndex(0), 0.25, 0.125);
             }));
         }},
        {"AppendFrame", [](THullModel& m) { EXPECT_TRUE(m.AppendFrame(A(1), NewFrame(0.5))); }},
        {"DeleteFrame", [](THullModel& m) { EXPECT_TRUE(m.DeleteFrame(A(1), F(2))); }},
        {"AddAppendage", [](THullModel& m) { EXPECT_TRUE(m.AddAppendage("Added")); }},
        {"DeleteAppendage", [](THullModel& m) { EXPECT_TRUE(m.DeleteAppendage(A(1))); }},
        {"ReshapeMove", Reshaped([](H& h) { return bool(h.MoveAppendage(A(1), 0.5, 0.25, 0.125, false)); })},
        {"ReshapeScale", Reshaped([](H& h) { return bool(h.ScaleAppendage(A(1), 2, 1.5, 0.5, false)); })},
        {"MoveFrameToY", [](THullModel& m) { EXPECT_TRUE(m.MoveFrameToY(A(1), F(2), 9.0).Ok()); }},
        {"Batch",
         [](THullModel& m) {
             // In the rolled-back run this batch sits inside the one of TriedAndPutBack. Its
             // normal end must not make the changes final, since the exception that follows in the
             // outer batch still has to take them all back.
             m.AsOne([&] {
                 (void)m.SetHullName("Batch Hull");
                 EXPECT_TRUE(m.SetAppendageName(A(0), "Batch Body"));
                 (void)m.SetHullValue(&H::waterDensity, 1.5);
             });
         }},
    };
}

struct EditRun {
    EditCase edit;
    // Both starting states are needed: a rollback has to bring back the flag's earlier value, and
    // simply clearing it would pass only for an unmodified hull.
    bool modifiedBefore;
};

class EditUndoRedo : public ModelCases, public ::testing::WithParamInterface<EditRun> {
protected:
    void Begin(THullModel& m, bool modified)
    {
        Start(m);
        // Giving the hull the name it already has sets the modified flag but leaves the data
        // alone, so both kinds of run start from the same hull.
        if (modified) (void)m.SetHullName(m.Hull().name);
        ASSERT_EQ(m.Modified(), modified);
    }
};

TEST_P(EditUndoRedo, UndoGivesTheSameBytesRedoTheEditedOnes)
{
    const EditRun& r = GetParam();
    THullModel m("");
    Begin(m, r.modifiedBefore);
    const std::string before = Bytes(m);
    const Where where = WhereOf(m);
    const std::vector<FrameId> marks = MarkedFrames(m);
    int told = 0;
    m.AddView([&](const app::HullNotice&) { ++told; });

    TriedAndPutBack(m, r.edit.op);
    EXPECT_EQ(Bytes(m), before);
    // The flag is expected to equal its starting value, which is true in half of the runs.
    EXPECT_EQ(m.Modified(), r.modifiedBefore);
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(WhereOf(m) == where);
    EXPECT_EQ(MarkedFrames(m), marks);

    r.edit.op(m);
    const std::string edited = Bytes(m);
    EXPECT_NE(edited, before);
    EXPECT_TRUE(m.Modified());
    // At least one notice, not exactly one, so an edit is free to tell its views more than once.
    EXPECT_GE(told, 1);

    THullModel fresh("");
    Begin(fresh, r.modifiedBefore);
    r.edit.op(fresh);
    EXPECT_EQ(Bytes(fresh), edited);
    EXPECT_TRUE(fresh.Modified());
}

std::vector<EditRun> EditRuns()
{
    std::vector<EditRun> runs;
    // Pairs every edit with both starting states, which gives names such as HullName_Saved and
    // HullName_Modified.
    for (const EditCase& e : EditCases())
        for (bool modified : {false, true}) runs.push_back({e, modified});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Cases, EditUndoRedo, ::testing::ValuesIn(EditRuns()), [](const auto& info) {
    return std::string(info.param.edit.name) + (info.param.modifiedBefore ? "_Modified" : "_Saved");
});

// An edit that throws after it changed its copy of the frame or the hull, or a move to a Y
// that another frame holds, changes nothing and tells nothing.
TEST_F(ModelCases, EditsThatThrowOrAreRefusedLeaveTheHullAsItWas)
{
    struct Throwing {
        const char* name;
        std::function<void(THullModel&)> op;
    };
    const std::vector<Throwing> cases = {
        {"EditFrame",
         [](THullModel& m) {
             // The changes are made before the throw, so they reach only the copy if EditFrame
             // works on one, and the exception must come out unchanged. The return type is spelled
             // out because a lambda that only throws would otherwise return void.
             EXPECT_THROW((void)m.EditFrame(A(1), F(2),
                                      [](core::SectionShape& s) -> bool {
                                          s.name = "Half Done";
                                          s.SetX(core::OffsetIndex(0), 8.0);
                                          throw Rollback{};
                                      }),
                          Rollback);
         }},
        {"Reshape",
         [](THullModel& m) {
             // Changes a plain value and the structure before throwing, so both a field and the
             // frame list would show a half-finished edit.
             EXPECT_THROW((void)m.Reshape([](core::Hullform& h) -> bool {
                 h.waterDensity = 1.5;
                 (void)h.DeleteFrame(A(1), F(0));
                 throw Rollback{};
             }),
                          Rollback);
         }},
        {"MoveFrameToTakenY", [](THullModel& m) { EXPECT_FALSE(m.MoveFrameToY(A(1), F(2), 6.0).Ok()); }},
    };
    // Each case gets its own model, so a change left by one can't hide in the starting state of
    // the next. The edit checks its own throw or refusal; the lines after it check that hull,
    // flag, views and selection were left alone.
    for (const Throwing& c : cases) {
        SCOPED_TRACE(c.name);
        THullModel m("");
        Start(m);
        const std::string before = Bytes(m);
        const Where where = WhereOf(m);
        int told = 0;
        m.AddView([&](const app::HullNotice&) { ++told; });
        c.op(m);
        EXPECT_EQ(Bytes(m), before);
        EXPECT_FALSE(m.Modified());
        EXPECT_EQ(told, 0);
        EXPECT_TRUE(WhereOf(m) == where);
    }
}

// ---------------------------------------------------------------------------------------
// Every field of the hull file, set to a value no new hull has, comes back from Open.

void MakeFullHull(core::Hullform& h)
{
    h.name = "Every Field Hull";
    h.waterDensity = 1.0125;
    h.ap = 0.75;
    h.fp = 11.25;
    h.fwdMarkY = 10.5;
    h.midMarkY = 6.125;
    h.aftMarkY = 1.25;
    for (int a = 0; a < 2; ++a) {
        h.AddAppendage("Body " + std::to_string(a));
        core::Appendage& ap = modeltest::Appendages(h).back();
        modeltest::SetFrames(ap, {});
        // The two flags are opposite within each appendage and differ between the two, so a flag
        // that is lost, fixed at one value or swapped with the other shows up on reading.
        ap.active = a == 1;
        ap.freeFlooding = a == 0;
        ap.colour = 0x00336699u + unsigned(a);
        // Frames stand at Y 0.25, 1.75 and 3.25 with x0 2.125, 3.125 and 4.125. Both bodies use
        // the same frame names and offsets, so the bodies differ by their name, flags and colour.
        for (int k = 0; k < 3; ++k) ap.InsertSection(MakeFrame("Station " + std::to_string(k), 1.5 * k + 0.25, 2.125 + k));
    }
}

TEST_F(ModelCases, SaveThenOpenInAFreshModelKeepsEveryField)
{
    THullModel m("");
    Load(m, MakeFullHull);
    (void)m.SetHullName("Every Field Hull");  // modified, as after an edit
    const std::string first = dir.file("first.hll"), second = dir.file("second.hll");
    ASSERT_TRUE(m.Save(first));
    EXPECT_FALSE(m.Modified());

    THullModel fresh("");
    ASSERT_TRUE(fresh.Open(first));
    EXPECT_FALSE(fresh.Modified());
    ASSERT_TRUE(fresh.Save(second));
    std::ifstream a(first, std::ios::binary), b(second, std::ios::binary);
    const std::string bytesA((std::istreambuf_iterator<char>(a)), {}), bytesB((std::istreambuf_iterator<char>(b)), {});
    // Equal files show that opening and saving again loses nothing the first file held. A field
    // never written would be missing from both, which is why the fields are also compared one by
    // one with the original hull below.
    EXPECT_EQ(bytesA, bytesB);

    const core::Hullform &x = m.Hull(), &y = fresh.Hull();
    EXPECT_EQ(y.name, x.name);
    EXPECT_EQ(y.waterDensity, x.waterDensity);
    EXPECT_EQ(y.ap, x.ap);
    EXPECT_EQ(y.fp, x.fp);
    EXPECT_EQ(y.fwdMarkY, x.fwdMarkY);
    EXPECT_EQ(y.midMarkY, x.midMarkY);
    EXPECT_EQ(y.aftMarkY, x.aftMarkY);
    // Fatal, because the loop uses the first hull's count to index the second; the frame count
    // below is checked for the same reason.
    ASSERT_EQ(y.GetAppendageCount(), x.GetAppendageCount());
    for (unsigned i = 0; i < x.GetAppendageCount(); ++i) {
        const core::Appendage &p = x.At(A(i)), &q = y.At(A(i));
        EXPECT_EQ(q.name, p.name);
        EXPECT_EQ(q.active, p.active);
        EXPECT_EQ(q.freeFlooding, p.freeFlooding);
        EXPECT_EQ(q.colour, p.colour);
        ASSERT_EQ(q.GetFrameCount(), p.GetFrameCount());
        for (unsigned j = 0; j < p.GetFrameCount(); ++j) EXPECT_EQ(IdOf(q, q.At(F(j))), IdOf(p, p.At(F(j))));
    }
}

// ---------------------------------------------------------------------------------------
// The program's window: the views follow the selection through changes of structure, and
// the offsets table that had the keyboard shows only the frame of a hull just opened.

class ModelWindowCases : public AppTest {
protected:
    // A click on a cell of row of the offsets table, which gives it the keyboard.
    void ClickTable(int row)
    {
        app::TOffsetGrid* grid = main->OffsetGrid;
        // Lets pending messages run first, so the cell's rectangle is taken from a table that has
        // already reacted to the hull just opened.
        platform::Application->ProcessMessages();
        const platform::TRect r = grid->CellRect(1, row);
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        platform::HostMouse(grid, platform::hmPress, platform::mbLeft, x, y);
        platform::HostMouse(grid, platform::hmRelease, platform::mbLeft, x, y);
        platform::ProcessUntil([&] { return grid->Focused(); }, 50);
        if (!grid->Focused()) grid->SetFocus();  // a second program's window on bare X
        // Waits for the row as well as the focus, because the focus alone could come from SetFocus
        // above without the click having chosen the row.
        EXPECT_TRUE(platform::ProcessUntil([&] { return grid->Focused() && grid->Row() == row; }, 200))
            << "focused " << grid->Focused() << ", row " << grid->Row() << " of " << grid->RowCount();
    }
    // Ctrl+O in the table, path chosen in the file dialog.
    void OpenByKeys(const std::string& path)
    {
        // Reads the file separately to learn the hull's name, which is the sign awaited below that
        // the program has opened it. The name must differ from that of the hull already open, or
        // the wait would end at once.
        core::Hullform h("");
        ASSERT_TRUE(h.OpenHullFile(path));
        // The answer has to be in place before the key is sent, since the key is what brings up
        // the dialog.
        AnswerDialog(path);
        platform::HostKey(main->OffsetGrid, 'O', platform::ssCtrl);
        EXPECT_TRUE(platform::ProcessUntil([&] { return Model().Hull().name == h.name; }, 200));
        EXPECT_TRUE(ViewsShowTheSelection());
    }
    // What the screen shows of the offsets table, after the loop has idled.
    std::vector<platform::TColor> TableOnScreen()
    {
        app::TOffsetGrid* grid = main->OffsetGrid;
        for (int k = 0; k < 50; ++k) platform::Application->ProcessMessages();
        std::vector<platform::TColor> pixels;
        const auto screen = platform::GrabScreen();
        // Left and Top are relative to the parent, so it is the parent that converts them to
        // screen coordinates.
        const platform::TPoint at = grid->Parent()->ClientToScreen(platform::Point(grid->Left(), grid->Top()));
        // Pixels are stored row by row from the top, an order the snapshot writer relies on when
        // it divides their number by the width to get the height.
        for (int y = 0; y < grid->Height(); ++y)
            for (int x = 0; x < grid->Width(); ++x) pixels.push_back(screen->Canvas()->Pixel(at.X + x, at.Y + y));
        return pixels;
    }
    void ShowTable()
    {
        // A fixed size and position give the table the same pixels in both runs of the program,
        // without which the images couldn't be compared.
        main->SetBounds(0, 0, 900, 700);
        main->ModelInspector->SetActivePageIndex(2);
    }
};

TEST_F(ModelWindowCases, FocusedOffsetsTableShowsOnlyTheOpenedFramesRows)
{
    const std::string wigley = dir.file("wigley.hll"), barge = dir.file("barge.hll");
    {
        core::Hullform h("");
        hulls::MakeWigley(h);
        ASSERT_TRUE(h.SaveHullFile(wigley));
        hulls::MakeBoxBarge(h);
        ASSERT_TRUE(h.SaveHullFile(barge));
    }
    // A table of 23 rows, its last row clicked, then Ctrl+O of a hull of 4 points a frame.
    ShowTable();
    ASSERT_TRUE(main->OpenHull(wigley));
    ClickTable(23);
    OpenByKeys(barge);
    // One heading row and the four points of the barge's frame. Row 23, current before, no longer
    // exists, so the current row must have come down to 4 or less.
    EXPECT_EQ(main->OffsetGrid->RowCount(), 5);
    EXPECT_LE(main->OffsetGrid->Row(), 4);
    const std::vector<platform::TColor> after = TableOnScreen();
    // A fresh program that opened the same hull, its table given the keyboard (a click on
    // its current cell would open the cell's editor).
    Stop();
    Start();
    ShowTable();
    ASSERT_TRUE(main->OpenHull(barge));
    main->OffsetGrid->SetFocus();
    EXPECT_TRUE(platform::ProcessUntil([&] { return main->OffsetGrid->Focused(); }, 200));
    EXPECT_EQ(main->OffsetGrid->Row(), 1);
    const std::vector<platform::TColor> fresh = TableOnScreen();
    // Fatal, because the loop below reads both lists with the index of the first.
    ASSERT_EQ(after.size(), fresh.size());
    std::size_t differ = 0;
    // Each comparison adds 0 or 1, so the sum is the number of unlike pixels.
    for (std::size_t k = 0; k < after.size(); ++k) differ += after[k] != fresh[k];
    EXPECT_EQ(differ, 0u) << "pixels of the table unlike a fresh program's";
    // Writes both images only if the variable names a folder and some pixel differs, so a normal
    // run leaves no files.
    if (const char* keep = std::getenv("KORVELO_SNAPSHOTS"); keep && differ) {
        const int w = main->OffsetGrid->Width(), h = int(after.size()) / w;
        for (auto [name, px] : {std::pair{"table-after-open.ppm", &after}, std::pair{"table-fresh.ppm", &fresh}}) {
            std::ofstream out(std::string(keep) + "/" + name, std::ios::binary);
            out << "P6\n" << w << " " << h << "\n255\n";
            // The P6 format wants red, green, blue, and red is the lowest byte of the colour:
            // 0x00336699 is written as 99, 66, 33.
            for (platform::TColor c : *px) out << char(c & 0xFF) << char((c >> 8) & 0xFF) << char((c >> 16) & 0xFF);
        }
    }
}

struct WindowCase {
    const char* name;
    std::function<void(THullModel&)> op;
};

class SelectionInTheWindow : public AppTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SelectionInTheWindow, ViewsShowTheSameElement)
{
    LoadHull(MakeHull);
    for (int page : {0, 1, 2}) {
        SCOPED_TRACE(page);
        // Loaded again for every page, because the edit made for the page before has changed the
        // hull's structure.
        LoadHull(MakeHull);
        // The page is opened before the selection and the edit, so its view has to follow both
        // while it is showing.
        main->ModelInspector->SetActivePageIndex(page);
        Model().Select(app::Focus::Frame, A(1), F(2));
        const std::optional<FrameId> before = Current(Model());
        GetParam().op(Model());
        ASSERT_TRUE(Current(Model()).has_value());
        // Y isn't compared, since SortCurrentAppendage changes it while the name and offsets stay.
        EXPECT_EQ(Current(Model())->frame, before->frame);
        EXPECT_EQ(Current(Model())->xs, before->xs);
        EXPECT_EQ(main->StatusBar->Panels().Items(3)->Text(), "F1_2");
        EXPECT_TRUE(ViewsShowTheSelection());
    }
}

// Frame 5 current, Frame 2 deleted: the views still show Frame 5.
TEST_F(ModelWindowCases, DeletingAFrameBeforeTheCurrentOneKeepsItCurrent)
{
    LoadHull(hulls::MakeWigley);
    Model().Select(app::Focus::Frame, A(0), F(5));
    // Confirms that the frame's name matches its index before the deletion, so the same name at
    // index 4 afterwards proves that the selection followed the frame.
    ASSERT_EQ(Model().Frame()->name, "Frame 5");
    ASSERT_TRUE(Model().DeleteFrame(A(0), F(2)));
    ASSERT_TRUE(Model().HasFrame());
    EXPECT_EQ(Model().Frame()->name, "Frame 5");
    EXPECT_EQ(Model().FrameIndex().value, 4u);
    EXPECT_EQ(main->StatusBar->Panels().Items(3)->Text(), "Frame 5");
    EXPECT_TRUE(ViewsShowTheSelection());
}

// Every edit here must leave F1_2 in place, because the test expects its name in the status bar.
// An edit that deletes the current frame doesn't fit this table.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionInTheWindow,
    ::testing::Values(
        WindowCase{"DeleteFrameBefore", [](THullModel& m) { EXPECT_TRUE(m.DeleteFrame(A(1), F(0))); }},
        WindowCase{"InsertFrameBefore",
                   Reshaped([](core::Hullform& h) { return h.EditAppendage(A(1)).InsertSection(NewFrame(1.0)).has_value(); })},
        WindowCase{"MoveFrameAfterToBefore", [](THullModel& m) { EXPECT_TRUE(m.MoveFrameToY(A(1), F(4), 3.0).Ok()); }},
        WindowCase{"SortCurrentAppendage",
                   Reshaped([](core::Hullform& h) { return bool(h.ScaleAppendage(A(1), 1, -1, 1, false)); })},
        WindowCase{"DeleteAppendageBefore", [](THullModel& m) { EXPECT_TRUE(m.DeleteAppendage(A(0))); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
