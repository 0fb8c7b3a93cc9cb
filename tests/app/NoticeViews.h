/*
 * The fixture loads a hull into the main window, records the notices its model tells, and judges
 * the views after a change in two ways. SameAsFresh builds a second main window in the same state
 * and compares tree, frames list, offsets table and status bar with it, so a stale row shows up as
 * a difference. Keep, taken before a step, and KeptRows, called after it, compare node pointers
 * and rebuild counts, so a view that reads right but was needlessly rebuilt is found too. Elements
 * are followed by their tags, since indexes shift when rows are added or removed.
 */
#pragma once
// The main window beside a fresh one given the same hull, selection, marks and current point:
// whether its views read as the fresh one's, and whether a change kept the rows it did not
// name.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "Hulls.h"
#include "app/ListLines.h"
#include "base/StrUtils.h"
#include "core/Hullform.h"
#include "core/Section.h"
#include "support/ModelAccess.h"

namespace noticeviews {

using core::AppendageIndex;
using core::FrameIndex;
using A = core::AppendageIndex;
using F = core::FrameIndex;
using platform::TTreeNode;
using View = app::TMainForm::HullView;
using Kind = app::TreeNodeKind;

// The points climb from (x0, 0) by 0.25 in X and 0.5 in Z: three points from x0 = 1.1 are (1.1,
// 0), (1.35, 0.5) and (1.6, 1).
inline core::Section MakeFrame(const std::string& name, double y, int points, double x0)
{
    core::Section s;
    s.name = name;
    s.SetY(y);
    for (int k = 0; k < points; ++k) s.AddOffset(x0 + 0.25 * k, 0.5 * k);
    return s;
}

// Appendages "Ak" of frames "Fk_j" at Y 1.5 j, each of its own points.
inline void MakeHull(core::Hullform& h, int appendages, int frames)
{
    // The hull is not cleared here, so the new appendages go behind those it already holds.
    h.name = "Notice Hull";
    for (int a = 0; a < appendages; ++a) {
        h.AddAppendage("A" + std::to_string(a));
        core::Appendage& ap = modeltest::Appendages(h).back();
        // Drops whatever frames a new appendage starts with, so that it holds just those inserted
        // below.
        modeltest::SetFrames(ap, {});
        // Appendage a gets a frames more than the first, and neighbouring frames differ in their
        // number of points, so a row shown for the wrong element reads differently. For a = 1 and
        // k = 2 the frame is "F1_2" at Y 3, with 2 + 3 % 4 = 5 points starting at X 2.2.
        for (int k = 0; k < frames + a; ++k)
            ap.InsertSection(MakeFrame("F" + std::to_string(a) + "_" + std::to_string(k), 1.5 * k, 2 + (k + a) % 4,
                                       1 + a + 0.1 * k));
    }
}

struct Rollback {};

// A file's bytes.
inline std::string FileBytes(const std::string& path)
{
    // Binary mode brings line ends through unchanged. A file that cannot be opened gives an empty
    // string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The using lines make these members public here whatever their access in AppTest, so that a free
// function handed the fixture can drive it as a test body does.
class NoticeViews : public AppTest {
public:
    using AppTest::AnswerDialog;
    using AppTest::dir;
    using AppTest::LoadHull;
    using AppTest::main;
    using AppTest::Model;

protected:
    void SetUp() override
    {
        AppTest::SetUp();
        main->SetBounds(0, 0, 900, 700);
        // Added before a test loads its own hull, so what that load tells lands in told as well.
        Model().AddView([this](const app::HullNotice& n) { told.push_back(n); });
    }

    // A fresh main window that opened the hull the tested one holds, given its selection, its
    // marks, its current point and the frames' nodes its tree has made.
    app::TMainForm* MakeFresh()
    {
        // The application has one idle handler for all its windows. Putting it back keeps idle
        // work with the tested window, whatever creating a second main window does to it.
        const auto idle = platform::Application->OnIdle;
        app::TMainForm* fresh = nullptr;
        platform::Application->CreateForm(fresh);
        platform::Application->OnIdle = idle;
        fresh->SetBounds(main->Left(), main->Top(), main->Width(), main->Height());
        app::THullModel& f = fresh->Model();
        // The same hull, its frames in the order they stand (a file read would sort them).
        core::Hullform same(core::ErrorLog::Into{f.Log()});
        same.Restore(Hull().Keep());
        EXPECT_TRUE(f.Replace(std::move(same), false).Ok());
        // Compared after Replace, so a mark is set only where the fresh hull still differs from
        // the tested one.
        for (double core::Hullform::*mark : {&core::Hullform::aftMarkY, &core::Hullform::midMarkY, &core::Hullform::fwdMarkY})
            if (f.Hull().*mark != Hull().*mark) {
                EXPECT_TRUE(f.SetHullValue(mark, Hull().*mark).Ok());
            }
        const app::THullModel& m = Model();
        // The selection must come before the marks: MarkFrames names no appendage, and the flags
        // gathered below, one for each frame in order, are those of the current one.
        f.Select(m.Focus(), m.AppendageIndex(), m.FrameIndex());
        if (const core::Appendage* a = m.Appendage()) {
            std::vector<bool> marks;
            for (core::FrameIndex j : core::Indexes<core::FrameIndex>(a->GetFrameCount())) marks.push_back(m.Marked(j));
            f.MarkFrames(marks);
        }
        // Select names no point, so a point other than the first is reached by moving the fresh
        // table's row; point 2 is row 3. The check after it makes sure that the model followed.
        if (m.PointIndex() != core::OffsetIndex{0} && m.HasFrame()) {
            fresh->OffsetGrid->SetRowEx(app::RowOfPoint(m.PointIndex()));
            EXPECT_EQ(f.PointIndex(), m.PointIndex());
        }
        // Comes last, so that it walks the tree as the steps above have left it.
        MakeSameFrameNodes(main->HullTreeView->Items()->GetFirstNode(), fresh, fresh->HullTreeView->Items()->GetFirstNode());
        return fresh;
    }
    static void FreeFresh(app::TMainForm* fresh)
    {
        // Kept across the destruction for the same reason as across the creation in MakeFresh.
        const auto idle = platform::Application->OnIdle;
        fresh->Free();
        platform::Application->OnIdle = idle;
    }
    // Frame nodes are made on demand, so two right trees may differ in how many they hold. Where
    // the tested tree has made them the fresh one makes them too, before the walk goes down into
    // the children. Where the child counts differ the walk stops at the shorter one and leaves the
    // difference for SameNodes to report.
    static void MakeSameFrameNodes(TTreeNode* tested, app::TMainForm* fresh, TTreeNode* node)
    {
        if (!tested || !node) return;
        if (app::TMainForm::KindOf(node) == Kind::Frames && tested->Count() > 0) fresh->MakeFrameNodes(node);
        for (int k = 0; k < tested->Count() && k < node->Count(); ++k) MakeSameFrameNodes(tested->Item(k), fresh, node->Item(k));
    }
    // Walks both trees in step, depth first, and stops at the first difference. The path grows by
    // child index, so "root/1/0" is the first child of the root's second child.
    static ::testing::AssertionResult SameNodes(TTreeNode* tested, TTreeNode* fresh, const std::string& at)
    {
        // Two missing nodes count as the same, which lets two empty trees pass.
        if (!tested || !fresh) {
            if (tested == fresh) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "a node at " << at << " only in one tree";
        }
        if (tested->Text() != fresh->Text())
            return ::testing::AssertionFailure() << "node " << at << " reads " << tested->Text() << " against " << fresh->Text();
        if (app::TMainForm::KindOf(tested) != app::TMainForm::KindOf(fresh))
            return ::testing::AssertionFailure() << "node " << at << " is of another kind";
        // Must stand before the recursion, which takes child k from both nodes on the strength of
        // equal counts.
        if (tested->Count() != fresh->Count())
            return ::testing::AssertionFailure()
                   << "node " << at << " has " << tested->Count() << " children against " << fresh->Count();
        // Apart from the count, because a frames node may show its button while its children are
        // not yet made.
        if (tested->HasChildren() != fresh->HasChildren())
            return ::testing::AssertionFailure() << "node " << at << " shows its button otherwise";
        // An expanded frames node shows every frame.
        if (app::TMainForm::KindOf(tested) == Kind::Frames && tested->Expanded() && tested->HasChildren() && tested->Count() == 0)
            return ::testing::AssertionFailure() << "frames node " << at << " is expanded without its frames";
        for (int k = 0; k < tested->Count(); ++k)
            if (auto same = SameNodes(tested->Item(k), fresh->Item(k), at + "/" + std::to_string(k)); !same) return same;
        return ::testing::AssertionSuccess();
    }
    // The tree's nodes, the frames list's lines, marks and highlighted line, the offsets
    // table's cells and current row and the status bar as a fresh window shows them. The
    // row only after a notice: a selection that tells nothing (the model's point set back to
    // the first by a new focus on the same frame) is not shown by any view.
    ::testing::AssertionResult SameAsFresh(bool row = true)
    {
        // The tested window must first agree with its own model; otherwise a comparison with a
        // window built from that model says little.
        if (auto shows = ViewsShowTheSelection(); !shows) return shows;
        app::TMainForm* fresh = MakeFresh();
        const auto freed = [fresh] { FreeFresh(fresh); };
        // Its destructor frees the fresh window on every return below, the early failures
        // included.
        struct Free {
            std::function<void()> f;
            ~Free() { f(); }
        } free{freed};
        auto fail = [](const std::string& what) { return ::testing::AssertionFailure() << what; };
        if (auto same = SameNodes(main->HullTreeView->Items()->GetFirstNode(), fresh->HullTreeView->Items()->GetFirstNode(), "root");
            !same)
            return same;
        flat::TFlatCheckListBox *list = main->FramesListBox, *other = fresh->FramesListBox;
        if (list->Items().Count() != other->Items().Count())
            return fail("the frames list has " + std::to_string(list->Items().Count()) + " lines against " +
                        std::to_string(other->Items().Count()));
        for (int k = 0; k < list->Items().Count(); ++k) {
            if (list->Items().Get(k) != other->Items().Get(k))
                return fail("frames list line " + std::to_string(k) + " reads " + list->Items().Get(k) + " against " +
                            other->Items().Get(k));
            if (list->GetChecked(k) != other->GetChecked(k)) return fail("frames list line " + std::to_string(k) + " marked otherwise");
        }
        if (list->ItemIndex() != other->ItemIndex())
            return fail("the frames list highlights line " + std::to_string(list->ItemIndex()) + " against " +
                        std::to_string(other->ItemIndex()));
        if (list->TopIndex() < 0 || list->TopIndex() > list->LastTopIndex())
            return fail("the frames list's top line " + std::to_string(list->TopIndex()) + " is out of range");
        if (list->ItemIndex() >= 0 && list->RowCount() > 0 &&
            (list->ItemIndex() < list->TopIndex() || list->ItemIndex() >= list->TopIndex() + list->RowCount()))
            return fail("the frames list's highlighted line is out of view");
        app::TOffsetGrid *grid = main->OffsetGrid, *table = fresh->OffsetGrid;
        if (grid->RowCount() != table->RowCount())
            return fail("the table has " + std::to_string(grid->RowCount()) + " rows against " + std::to_string(table->RowCount()));
        // Row 0 is passed over, as points start in row 1. Rows beyond kFirstRows are covered by
        // the row count alone.
        for (int row = 1; row < grid->RowCount() && row <= app::TOffsetGrid::kFirstRows; ++row)
            for (int col = 0; col < 3; ++col)
                if (grid->Cells(col, row) != table->Cells(col, row))
                    return fail("table cell " + std::to_string(col) + ", " + std::to_string(row) + " reads " +
                                grid->Cells(col, row) + " against " + table->Cells(col, row));
        if (row && grid->Row() != table->Row())
            return fail("the table's current row is " + std::to_string(grid->Row()) + " against " + std::to_string(table->Row()));
        for (int k : {1, 3})
            if (main->StatusBar->Panels().Items(k)->Text() != fresh->StatusBar->Panels().Items(k)->Text())
                return fail("status bar panel " + std::to_string(k) + " reads otherwise");
        return ::testing::AssertionSuccess();
    }

public:
    // What a step must keep when no notice asked for a whole rebuild: the tree's nodes of
    // the elements that stayed, the frames list while its appendage stays, the table while
    // its frame stays.
    struct Kept {
        // The views' rebuild counts at the time of Keep; a count that has moved since means the
        // view was filled whole.
        unsigned tree = 0, list = 0, table = 0;
        // The node pointers kept here are compared later and not followed, since a node may be
        // gone by then.
        TTreeNode *hull = nullptr, *apps = nullptr;
        std::vector<std::pair<core::ElementTag, TTreeNode*>> appendages, frames;
        std::vector<std::pair<core::ElementTag, bool>> expanded;  // each appendage's frames node
        std::optional<core::ElementTag> appendage, frame;
    };
    Kept Keep()
    {
        Kept k;
        k.tree = main->Rebuilds(View::Tree);
        k.list = main->Rebuilds(View::FramesList);
        k.table = main->Rebuilds(View::Offsets);
        k.hull = main->HullNode;
        k.apps = main->AppendagesNode;
        for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(Hull().GetAppendageCount())) {
            TTreeNode* an = main->AppendagesNode->Item(app::ListLine(i));
            k.appendages.emplace_back(Hull().At(i).Tag(), an);
            // An appendage's second child is its frames node. Only the frame nodes already made
            // are noted, and child j stands for frame j.
            TTreeNode* frames = an->Item(1);
            k.expanded.emplace_back(Hull().At(i).Tag(), frames->Expanded());
            for (int j = 0; j < frames->Count(); ++j) k.frames.emplace_back(Hull().At(i).At(FrameIndex(unsigned(j))).Tag(), frames->Item(j));
        }
        // Left empty when nothing is current, and KeptRows then makes no demand on that view.
        if (Model().Appendage()) k.appendage = Model().Appendage()->Tag();
        if (Model().Frame()) k.frame = Model().Frame()->Tag();
        return k;
    }
    ::testing::AssertionResult KeptRows(const Kept& k)
    {
        // One whole notice among those told permits any rebuild, so nothing more is checked.
        for (const app::HullNotice& n : told)
            if (n.Whole()) return ::testing::AssertionSuccess();
        auto fail = [](const std::string& what) { return ::testing::AssertionFailure() << what; };
        if (main->Rebuilds(View::Tree) != k.tree) return fail("the tree was rebuilt whole");
        if (main->HullNode != k.hull || main->AppendagesNode != k.apps) return fail("the tree's heads are new nodes");
        // An appendage that is gone has no index for its tag and is passed over; one that moved
        // must have its old node at its new line.
        for (const auto& [tag, node] : k.appendages)
            if (const auto i = Hull().AppendageOf(tag); i && main->AppendagesNode->Item(app::ListLine(*i)) != node)
                return fail("appendage " + std::to_string(i->value) + " has a new node");
        // An expanded frames node stays so through what the model told (a selection may
        // expand more; the user may collapse it).
        for (const auto& [tag, open] : k.expanded)
            if (const auto i = Hull().AppendageOf(tag);
                !told.empty() && open && i && Hull().At(*i).GetFrameCount() > 0 && !main->AppendagesNode->Item(app::ListLine(*i))->Item(1)->Expanded())
                return fail("appendage " + std::to_string(i->value) + "'s frames node was collapsed");
        // The tag is looked for in every appendage, so a frame that went to another one is held to
        // its old node there. The bound on j comes before Item, as the frames node may now have
        // fewer children.
        for (const auto& [tag, node] : k.frames)
            for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(Hull().GetAppendageCount()))
                if (const auto j = Hull().At(i).FrameOf(tag)) {
                    TTreeNode* frames = main->AppendagesNode->Item(app::ListLine(i))->Item(1);
                    if (!j->Below(std::size_t(frames->Count())) || frames->Item(app::ListLine(*j)) != node)
                        return fail("frame " + std::to_string(j->value) + " of appendage " + std::to_string(i.value) +
                                    " has a new node");
                }
        const core::Appendage* a = Model().Appendage();
        // Another appendage becoming current rightly fills the list anew, so the count matters
        // only while the same one stays. The table is held to its frame in the same way.
        if (a && k.appendage && a->Tag() == *k.appendage && main->Rebuilds(View::FramesList) != k.list)
            return fail("the frames list was filled whole");
        const core::Section* f = Model().Frame();
        if (f && k.frame && f->Tag() == *k.frame && main->Rebuilds(View::Offsets) != k.table)
            return fail("the offsets table was filled whole");
        return ::testing::AssertionSuccess();
    }

    // The frames node of appendage i, expanded.
    TTreeNode* ExpandedFrames(core::AppendageIndex i)
    {
        TTreeNode* frames = main->AppendagesNode->Item(app::ListLine(i))->Item(1);
        frames->Expand(false);
        return frames;
    }
    // A Y typed into frame j's node of appendage i, as its editor commits it.
    void TypeY(core::AppendageIndex i, core::FrameIndex j, double y)
    {
        // Expanding first makes sure that the frame's node is there. It is then selected, because
        // the text passed to ControlUpdate names the frame by index but not its appendage.
        TTreeNode* node = ExpandedFrames(i)->Item(app::ListLine(j));
        main->HullTreeView->SetSelected(node);
        main->HullTreeView->ControlUpdate(main->HullTreeView, "frame " + std::to_string(j.value) + " ycoord",
                                          base::FloatToStrG(y, 15));
    }
    // By default the three appendages have 8, 9 and 10 frames.
    void LoadCaseHull(int appendages = 3, int frames = 8)
    {
        LoadHull([&](core::Hullform& h) { MakeHull(h, appendages, frames); });
    }

    // Nothing here empties it. A test that judges a single step has to clear it first, or an
    // earlier whole notice makes KeptRows succeed at once.
    std::vector<app::HullNotice> told;
};

}  // namespace noticeviews
