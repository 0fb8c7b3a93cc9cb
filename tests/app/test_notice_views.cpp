// The hull tree, the frames list and the offsets table take a change of structure row by
// row: random changes (frames inserted, deleted, moved and sorted, appendages added and
// deleted, changes put back and made again, files opened), each checked against a fresh
// main window given the same hull, selection, marks and current point; the views are never
// filled whole but for a whole model. Then a table of one case for each kind of notice.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "Hulls.h"
#include "app/ListLines.h"
#include "base/StrUtils.h"
#include "core/Hullform.h"
#include "core/Section.h"
#include "support/Generators.h"
#include "support/ModelAccess.h"

namespace {

using core::AppendageIndex;
using core::FrameIndex;
using platform::TTreeNode;
using View = app::TMainForm::HullView;
using Kind = app::TreeNodeKind;

core::Section MakeFrame(const std::string& name, double y, int points, double x0)
{
    core::Section s;
    s.name = name;
    s.SetY(y);
    for (int k = 0; k < points; ++k) s.AddOffset(x0 + 0.25 * k, 0.5 * k);
    return s;
}

// Appendages "Ak" of frames "Fk_j" at Y 1.5 j, each of its own points.
void MakeHull(core::Hullform& h, int appendages, int frames)
{
    h.name = "Notice Hull";
    for (int a = 0; a < appendages; ++a) {
        h.AddAppendage("A" + std::to_string(a));
        core::Appendage& ap = modeltest::Appendages(h).back();
        modeltest::SetFrames(ap, {});
        for (int k = 0; k < frames + a; ++k)
            ap.InsertSection(MakeFrame("F" + std::to_string(a) + "_" + std::to_string(k), 1.5 * k, 2 + (k + a) % 4,
                                       1 + a + 0.1 * k));
    }
}

struct Rollback {};

class NoticeViews : public AppTest {
public:
    using AppTest::dir;
    using AppTest::LoadHull;
    using AppTest::main;
    using AppTest::Model;

protected:
    void SetUp() override
    {
        AppTest::SetUp();
        main->SetBounds(0, 0, 900, 700);
        Model().AddView([this](const app::HullNotice& n) { told.push_back(n); });
    }

    // A fresh main window that opened the hull the tested one holds, given its selection, its
    // marks, its current point and the frames' nodes its tree has made.
    app::TMainForm* MakeFresh()
    {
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
        for (double core::Hullform::*mark : {&core::Hullform::aftMarkY, &core::Hullform::midMarkY, &core::Hullform::fwdMarkY})
            if (f.Hull().*mark != Hull().*mark) {
                EXPECT_TRUE(f.SetHullValue(mark, Hull().*mark).Ok());
            }
        const app::THullModel& m = Model();
        f.Select(m.Focus(), m.AppendageIndex(), m.FrameIndex());
        if (const core::Appendage* a = m.Appendage()) {
            std::vector<bool> marks;
            for (core::FrameIndex j : core::Indexes<core::FrameIndex>(a->GetFrameCount())) marks.push_back(m.Marked(j));
            f.MarkFrames(marks);
        }
        if (m.PointIndex() != core::OffsetIndex{0} && m.HasFrame()) {
            fresh->OffsetGrid->SetRowEx(app::RowOfPoint(m.PointIndex()));
            EXPECT_EQ(f.PointIndex(), m.PointIndex());
        }
        MakeSameFrameNodes(main->HullTreeView->Items()->GetFirstNode(), fresh, fresh->HullTreeView->Items()->GetFirstNode());
        return fresh;
    }
    static void FreeFresh(app::TMainForm* fresh)
    {
        const auto idle = platform::Application->OnIdle;
        fresh->Free();
        platform::Application->OnIdle = idle;
    }
    static void MakeSameFrameNodes(TTreeNode* tested, app::TMainForm* fresh, TTreeNode* node)
    {
        if (!tested || !node) return;
        if (app::TMainForm::KindOf(node) == Kind::Frames && tested->Count() > 0) fresh->MakeFrameNodes(node);
        for (int k = 0; k < tested->Count() && k < node->Count(); ++k) MakeSameFrameNodes(tested->Item(k), fresh, node->Item(k));
    }
    static ::testing::AssertionResult SameNodes(TTreeNode* tested, TTreeNode* fresh, const std::string& at)
    {
        if (!tested || !fresh) {
            if (tested == fresh) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "a node at " << at << " only in one tree";
        }
        if (tested->Text() != fresh->Text())
            return ::testing::AssertionFailure() << "node " << at << " reads " << tested->Text() << " against " << fresh->Text();
        if (app::TMainForm::KindOf(tested) != app::TMainForm::KindOf(fresh))
            return ::testing::AssertionFailure() << "node " << at << " is of another kind";
        if (tested->Count() != fresh->Count())
            return ::testing::AssertionFailure()
                   << "node " << at << " has " << tested->Count() << " children against " << fresh->Count();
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
        if (auto shows = ViewsShowTheSelection(); !shows) return shows;
        app::TMainForm* fresh = MakeFresh();
        const auto freed = [fresh] { FreeFresh(fresh); };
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
        unsigned tree = 0, list = 0, table = 0;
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
            TTreeNode* frames = an->Item(1);
            k.expanded.emplace_back(Hull().At(i).Tag(), frames->Expanded());
            for (int j = 0; j < frames->Count(); ++j) k.frames.emplace_back(Hull().At(i).At(FrameIndex(unsigned(j))).Tag(), frames->Item(j));
        }
        if (Model().Appendage()) k.appendage = Model().Appendage()->Tag();
        if (Model().Frame()) k.frame = Model().Frame()->Tag();
        return k;
    }
    ::testing::AssertionResult KeptRows(const Kept& k)
    {
        for (const app::HullNotice& n : told)
            if (n.Whole()) return ::testing::AssertionSuccess();
        auto fail = [](const std::string& what) { return ::testing::AssertionFailure() << what; };
        if (main->Rebuilds(View::Tree) != k.tree) return fail("the tree was rebuilt whole");
        if (main->HullNode != k.hull || main->AppendagesNode != k.apps) return fail("the tree's heads are new nodes");
        for (const auto& [tag, node] : k.appendages)
            if (const auto i = Hull().AppendageOf(tag); i && main->AppendagesNode->Item(app::ListLine(*i)) != node)
                return fail("appendage " + std::to_string(i->value) + " has a new node");
        // An expanded frames node stays so through what the model told (a selection may
        // expand more; the user may collapse it).
        for (const auto& [tag, open] : k.expanded)
            if (const auto i = Hull().AppendageOf(tag);
                !told.empty() && open && i && Hull().At(*i).GetFrameCount() > 0 && !main->AppendagesNode->Item(app::ListLine(*i))->Item(1)->Expanded())
                return fail("appendage " + std::to_string(i->value) + "'s frames node was collapsed");
        for (const auto& [tag, node] : k.frames)
            for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(Hull().GetAppendageCount()))
                if (const auto j = Hull().At(i).FrameOf(tag)) {
                    TTreeNode* frames = main->AppendagesNode->Item(app::ListLine(i))->Item(1);
                    if (!j->Below(std::size_t(frames->Count())) || frames->Item(app::ListLine(*j)) != node)
                        return fail("frame " + std::to_string(j->value) + " of appendage " + std::to_string(i.value) +
                                    " has a new node");
                }
        const core::Appendage* a = Model().Appendage();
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
        TTreeNode* node = ExpandedFrames(i)->Item(app::ListLine(j));
        main->HullTreeView->SetSelected(node);
        main->HullTreeView->ControlUpdate(main->HullTreeView, "frame " + std::to_string(j.value) + " ycoord",
                                          base::FloatToStrG(y, 15));
    }
    void LoadCaseHull(int appendages = 3, int frames = 8)
    {
        LoadHull([&](core::Hullform& h) { MakeHull(h, appendages, frames); });
    }

    std::vector<app::HullNotice> told;
};

// --------------------------------------------------------------- the generator

struct Step {
    const char* name;
    std::function<void(NoticeViews&, testsupport::TRandom&)> act;
    // A change a throwing batch can put back (an edit typed in the tree keeps its text).
    bool canPutBack = true;
};

class NoticeGenerator : public NoticeViews {
protected:
    // A Y no frame of appendage i holds.
    double FreeY(core::AppendageIndex i, testsupport::TRandom& r)
    {
        for (;;) {
            const double y = 0.25 * r.Between(-12, 200);
            if (!Hull().At(i).FrameAtY(y)) return y;
        }
    }
    std::optional<core::AppendageIndex> SomeAppendage(testsupport::TRandom& r)
    {
        const unsigned n = Hull().GetAppendageCount();
        if (n == 0) return std::nullopt;
        return core::AppendageIndex(unsigned(r.Below(int(n))));
    }
    std::optional<std::pair<core::AppendageIndex, core::FrameIndex>> SomeFrame(testsupport::TRandom& r)
    {
        const auto i = SomeAppendage(r);
        if (!i || Hull().At(*i).GetFrameCount() == 0) return std::nullopt;
        return std::pair{*i, core::FrameIndex(unsigned(r.Below(int(Hull().At(*i).GetFrameCount()))))};
    }
    // The changes of the hull a step can make, put back or make again.
    std::vector<Step> Changes()
    {
        return {
            {"Add Frame", [](NoticeViews& t, testsupport::TRandom&) { t.main->AddFrame1Click(nullptr); }},
            {"a frame inserted",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 const auto i = SomeAppendage(r);
                 if (!i) return;
                 const core::Section s = MakeFrame("N" + std::to_string(made++), FreeY(*i, r), r.Between(1, 5), 0.5);
                 (void)EditHull([&](core::Hullform& h) { return h.EditAppendage(*i).InsertSection(s).has_value(); });
             }},
            {"Delete Frame", [](NoticeViews& t, testsupport::TRandom&) { t.main->DeleteFrame1Click(nullptr); }},
            {"a frame deleted",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (const auto f = SomeFrame(r)) (void)Model().DeleteFrame(f->first, f->second);
             }},
            {"a frame's Y typed in the tree",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (const auto f = SomeFrame(r)) TypeY(f->first, f->second, FreeY(f->first, r));
             },
             false},
            {"a frame moved",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (const auto f = SomeFrame(r)) (void)Model().MoveFrameToY(f->first, f->second, FreeY(f->first, r));
             }},
            {"an appendage's frames turned round",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (const auto i = SomeAppendage(r))
                     (void)EditHull([&](core::Hullform& h) { return bool(h.ScaleAppendage(*i, 1, -1, 1, false)); });
             }},
            {"Add Appendage", [](NoticeViews& t, testsupport::TRandom&) { t.main->AddAppendage1Click(nullptr); }},
            {"Delete Appendage", [](NoticeViews& t, testsupport::TRandom&) { t.main->DeleteAppendage1Click(nullptr); }},
            {"an appendage deleted",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (const auto i = SomeAppendage(r)) (void)Model().DeleteAppendage(*i);
             }},
            {"a frame renamed",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (const auto f = SomeFrame(r)) (void)Model().SetFrameName(f->first, f->second, "R" + std::to_string(made++));
             }},
            {"an appendage renamed",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (const auto i = SomeAppendage(r)) (void)Model().SetAppendageName(*i, "B" + std::to_string(made++));
             }},
            {"Insert Point", [](NoticeViews& t, testsupport::TRandom&) { t.main->InsertPoint1Click(nullptr); }},
            // Never the last point: the views' check reads a frame's outline as closed.
            {"Delete Point",
             [](NoticeViews& t, testsupport::TRandom&) {
                 if (t.Model().Frame() && t.Model().Frame()->GetOffsetCount() > 1) t.main->DeletePoint1Click(nullptr);
             }},
        };
    }
    // What the user does beside the changes: the selection, the marks, the tree's nodes
    // expanded, the list scrolled, a point chosen.
    std::vector<Step> Choices()
    {
        return {
            {"a frame selected",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (const auto f = SomeFrame(r)) Model().Select(app::Focus::Frame, f->first, f->second);
             }},
            {"an appendage selected",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (const auto i = SomeAppendage(r)) Model().Select(app::Focus::Appendage, *i, core::FrameIndex{0});
             }},
            {"frames marked",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (!Model().Appendage()) return;
                 std::vector<bool> marks;
                 for (unsigned j = 0; j < Model().Appendage()->GetFrameCount(); ++j) marks.push_back(r.Chance(30));
                 Model().MarkFrames(marks);
             }},
            {"a frames node expanded",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (const auto i = SomeAppendage(r)) ExpandedFrames(*i);
             }},
            // One that does not hold the selected node: a collapse selects the node it hides in.
            {"a frames node collapsed",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 const auto i = SomeAppendage(r);
                 if (!i) return;
                 TTreeNode* frames = main->AppendagesNode->Item(app::ListLine(*i))->Item(1);
                 TTreeNode* selected = main->HullTreeView->Selected();
                 if (!selected || !selected->HasAsParent(frames)) frames->Collapse(false);
             }},
            {"the frames list scrolled",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (main->FramesListBox->Items().Count() > 0)
                     main->FramesListBox->ShowItem(r.Below(main->FramesListBox->Items().Count()));
             }},
            {"a point chosen in the table",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 const core::Section* f = Model().Frame();
                 if (f && f->GetOffsetCount() > 0 && main->OffsetGrid->RowCount() == int(f->GetOffsetCount()) + 1)
                     main->OffsetGrid->SetRowEx(1 + r.Below(int(f->GetOffsetCount())));
             }},
            {"another page",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 main->ModelInspector->SetActivePageIndex(r.Below(3));
                 main->ModelInspectorChange(main->ModelInspector);
             }},
        };
    }
    unsigned made = 0;
};

// Random sessions of changes and choices; after every step the views read as a fresh
// window's, and a step whose notices named their rows filled none of the three whole.
TEST_F(NoticeGenerator, RandomChangesUpdateTheRowsAFreshWindowShows)
{
    const std::vector<Step> changes = Changes(), choices = Choices();
    const unsigned runs = testsupport::GeneratorRuns(5);
    unsigned steps = 0, rowSteps = 0, wholeSteps = 0;
    for (unsigned seed = 1; seed <= runs; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        testsupport::TRandom r(seed);
        LoadHull([&](core::Hullform& h) { MakeHull(h, r.Between(1, 3), r.Between(0, 30)); });
        std::vector<std::string> trail;
        std::optional<std::size_t> last;
        for (int step = 0; step < 20; ++step) {
            const int pick = r.Below(100);
            const Kept kept = Keep();
            const std::vector<unsigned> redraws = {main->Redraws(View::Tree), main->Redraws(View::FramesList),
                                                   main->Redraws(View::Offsets)};
            told.clear();
            bool putBack = false;
            if (pick < 55) {
                last = std::size_t(r.Below(int(changes.size())));
                trail.push_back(changes[*last].name);
                changes[*last].act(*this, r);
            } else if (pick < 75) {
                const Step& s = choices[std::size_t(r.Below(int(choices.size())))];
                trail.push_back(s.name);
                s.act(*this, r);
                if (std::string(s.name) == "another page") continue;  // the page fills the table for itself
            } else if (pick < 85 && last && changes[*last].canPutBack) {
                // Put back: a batch left by an exception tells nothing and changes nothing.
                trail.push_back(std::string("put back: ") + changes[*last].name);
                putBack = true;
                try {
                    app::THullModel::Batch batch(Model());
                    changes[*last].act(*this, r);
                    throw Rollback{};
                } catch (const Rollback&) {
                }
            } else if (pick < 94 && last) {
                trail.push_back(std::string("again: ") + changes[*last].name);
                changes[*last].act(*this, r);
            } else {
                trail.push_back("Open");
                const std::string path = dir.file("open.hll");
                {
                    core::Hullform h("");
                    MakeHull(h, r.Between(1, 3), r.Between(0, 30));
                    ASSERT_TRUE(h.SaveHullFile(path));
                }
                ASSERT_TRUE(main->OpenHull(path));
            }
            ++steps;
            bool whole = false;
            for (const app::HullNotice& n : told) whole = whole || n.Whole();
            wholeSteps += whole;
            rowSteps += !told.empty() && !whole;
            std::string trace;
            for (const std::string& t : trail) trace += t + "; ";
            ASSERT_TRUE(SameAsFresh(!told.empty())) << trace;
            ASSERT_TRUE(KeptRows(kept)) << trace;
            if (putBack) {
                EXPECT_TRUE(told.empty()) << trace;
                EXPECT_EQ(main->Redraws(View::Tree), redraws[0]) << trace;
                EXPECT_EQ(main->Redraws(View::FramesList), redraws[1]) << trace;
                EXPECT_EQ(main->Redraws(View::Offsets), redraws[2]) << trace;
            }
        }
    }
    std::printf("[ generator ] %u runs, %u steps: %u told rows, %u whole\n", runs, steps, rowSteps, wholeSteps);
}

// --------------------------------------------------------------- one case a kind

struct NoticeCase {
    const char* name;
    std::function<void(NoticeViews&)> change;
    bool whole = false;       // the notice names nothing: the three are filled whole
    bool otherFrame = false;  // the current frame is another element after it: the table is filled
    bool otherAppendage = false;
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class NoticeKinds : public NoticeViews, public ::testing::WithParamInterface<NoticeCase> {};

// Appendage A1 current, its frame F1_4 current with its point 2, F1_1 and F1_6 marked, A1's
// and A2's frames' nodes made, the list scrolled to its end: one change, then the views as
// a fresh window's and the rows kept.
TEST_P(NoticeKinds, UpdateTheRowsTheNoticeNames)
{
    const NoticeCase& c = GetParam();
    LoadCaseHull();
    main->ModelInspector->SetActivePageIndex(2);
    main->ModelInspectorChange(main->ModelInspector);
    ExpandedFrames(AppendageIndex{1});
    ExpandedFrames(AppendageIndex{2});
    Model().Select(app::Focus::Frame, AppendageIndex{1}, FrameIndex{4});
    Model().MarkFrames({false, true, false, false, false, false, true, false, false});
    main->OffsetGrid->SetRowEx(3);
    ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{2});
    main->FramesListBox->ShowItem(main->FramesListBox->Items().Count() - 1);
    ASSERT_TRUE(SameAsFresh());
    const Kept kept = Keep();
    told.clear();
    c.change(*this);
    ASSERT_FALSE(told.empty());
    bool whole = false;
    for (const app::HullNotice& n : told) whole = whole || n.Whole();
    EXPECT_EQ(whole, c.whole);
    EXPECT_TRUE(SameAsFresh());
    EXPECT_TRUE(KeptRows(kept));
    EXPECT_EQ(main->Rebuilds(View::Tree) - kept.tree, c.whole ? 1u : 0u);
    EXPECT_EQ(main->Rebuilds(View::FramesList) - kept.list, c.whole || c.otherAppendage ? 1u : 0u);
    EXPECT_EQ(main->Rebuilds(View::Offsets) - kept.table, c.whole || c.otherFrame ? 1u : 0u);
}

const AppendageIndex A0{0}, A1{1}, A2{2};

template <class Edit>
std::function<void(NoticeViews&)> Reshaped(Edit edit)
{
    return [edit](NoticeViews& t) { EXPECT_TRUE(t.Model().Reshape([&](core::Hullform& h) { return edit(h); })); };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeKinds,
    ::testing::Values(
        NoticeCase{"FrameInsertedBeforeTheCurrent",
                   Reshaped([](core::Hullform& h) { return h.EditAppendage(A1).InsertSection(MakeFrame("New", 0.75, 3, 2)).has_value(); })},
        NoticeCase{"FrameInsertedInAnotherAppendage",
                   Reshaped([](core::Hullform& h) { return h.EditAppendage(A2).InsertSection(MakeFrame("New", 0.75, 3, 2)).has_value(); })},
        NoticeCase{"FrameAppendedByTheCommand", [](NoticeViews& t) { t.main->AddFrame1Click(nullptr); }},
        NoticeCase{"FrameDeletedBeforeTheCurrent", [](NoticeViews& t) { EXPECT_TRUE(t.Model().DeleteFrame(A1, FrameIndex{1})); }},
        NoticeCase{"FrameDeletedAfterTheCurrent", [](NoticeViews& t) { EXPECT_TRUE(t.Model().DeleteFrame(A1, FrameIndex{7})); }},
        NoticeCase{"TheCurrentFrameDeleted", [](NoticeViews& t) { t.main->DeleteFrame1Click(nullptr); }, false, true},
        NoticeCase{"FrameMovedUpInTheTree", [](NoticeViews& t) { t.TypeY(A1, FrameIndex{2}, 11.25); }, false, true},
        NoticeCase{"TheCurrentFrameMovedDown", [](NoticeViews& t) { EXPECT_TRUE(t.Model().MoveFrameToY(A1, FrameIndex{4}, 0.5)); }},
        NoticeCase{"FramesTurnedRound", Reshaped([](core::Hullform& h) { return bool(h.ScaleAppendage(A1, 1, -1, 1, false)); })},
        NoticeCase{"FramesArrayed",
                   Reshaped([](core::Hullform& h) {
                       return bool(h.CreateFrameArray(A1, FrameIndex{2}, core::CopyCount{2}, core::Step{0, 0.25, 0},
                                                      core::ArrayInto::SameAppendage));
                   })},
        NoticeCase{"AppendageAddedByTheCommand", [](NoticeViews& t) { t.main->AddAppendage1Click(nullptr); }, false, true, true},
        NoticeCase{"AppendageDeletedBeforeTheCurrent", [](NoticeViews& t) { EXPECT_TRUE(t.Model().DeleteAppendage(A0)); }},
        NoticeCase{"TheCurrentAppendageDeleted", [](NoticeViews& t) { t.main->DeleteAppendage1Click(nullptr); }, false, true, true},
        NoticeCase{"AppendageRenamed", [](NoticeViews& t) { EXPECT_TRUE(t.Model().SetAppendageName(A1, "Keel")); }},
        NoticeCase{"FrameRenamed", [](NoticeViews& t) { EXPECT_TRUE(t.Model().SetFrameName(A1, FrameIndex{6}, "Renamed")); }},
        NoticeCase{"PointInserted", [](NoticeViews& t) { t.main->InsertPoint1Click(nullptr); }},
        NoticeCase{"PointDeleted", [](NoticeViews& t) { t.main->DeletePoint1Click(nullptr); }},
        NoticeCase{"OffsetEdited",
                   [](NoticeViews& t) {
                       EXPECT_TRUE(t.Model().EditFrame(A1, FrameIndex{4}, [](core::SectionShape& s) { return s.SetX(core::OffsetIndex{0}, 7.5); }));
                   }},
        NoticeCase{"EveryAppendageScaled", Reshaped([](core::Hullform& h) { return bool(h.Scale(2, 1, 1)); })},
        NoticeCase{"Opened",
                   [](NoticeViews& t) {
                       const std::string path = t.dir.file("opened.hll");
                       core::Hullform h("");
                       MakeHull(h, 2, 5);
                       ASSERT_TRUE(h.SaveHullFile(path));
                       EXPECT_TRUE(t.main->OpenHull(path));
                   },
                   true, true, true},
        NoticeCase{"New", [](NoticeViews& t) { EXPECT_TRUE(t.Model().New().Ok()); }, true, true, true},
        NoticeCase{"Replaced", [](NoticeViews& t) { t.LoadCaseHull(2, 4); }, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
