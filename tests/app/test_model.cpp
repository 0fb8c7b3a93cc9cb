// The hull's one owner: what it tells its views, and what cannot be written from outside it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Hulls.h"
#include "app/ArrayDialog.h"
#include "app/HullModel.h"
#include "app/MainForm.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "support/TestSupport.h"

namespace {

// ---------------------------------------------------------------- probes
// Each probe is the write it names; the first of each pair is a read, which compiles, so that
// a probe that fails only for a misspelt name would show.

template <class H>
concept ReadsAppendageList = requires(const H& h) { h.Appendages().size(); };
template <class H>
concept PushesOntoAppendageList = requires(H& h) { h.appendages.push_back(core::Appendage{}); };
template <class H>
concept PushesThroughTheReader = requires(H& h) { h.Appendages().push_back(core::Appendage{}); };
static_assert(ReadsAppendageList<core::Hullform>);
static_assert(!PushesOntoAppendageList<core::Hullform>);
static_assert(!PushesThroughTheReader<core::Hullform>);

template <class M>
concept ReadsSelection = requires(const M& m) { m.Selection().frame + m.CurrentAppendage(); };
template <class M>
concept WritesSelectionField = requires(M& m) { m.Selection().frame = 1; };
template <class M>
concept WritesSelectionMember = requires(M& m) { m.selection_.appendage = 1; };
template <class M>
concept WritesCurrentFrame = requires(M& m) { m.CurrentFrame() = 1; };
template <class M>
concept WritesOwnersHull = requires(M& m) { m.Hull().name = "x"; };
template <class M>
concept WritesOwnersHullMember = requires(M& m) { m.hull_.name = "x"; };
static_assert(ReadsSelection<app::THullModel>);
static_assert(!WritesSelectionField<app::THullModel>);
static_assert(!WritesSelectionMember<app::THullModel>);
static_assert(!WritesCurrentFrame<app::THullModel>);
static_assert(!WritesOwnersHull<app::THullModel>);
static_assert(!WritesOwnersHullMember<app::THullModel>);

// The main window holds neither the hull nor the selection as fields of its own.
template <class F>
concept ReadsMainFormHull = requires(F& f) { f.Model().Hull().name.size(); };
template <class F>
concept WritesMainFormHull = requires(F& f) { f.Hull.name = "x"; };
template <class F>
concept WritesMainFormHullThroughModel = requires(F& f) { f.Model().Hull().name = "x"; };
template <class F>
concept WritesMainFormSelection = requires(F& f) { f.CurrentAppendage = 1; };
template <class F>
concept WritesMainFormModel = requires(F& f) { f.model_ = f.model_; };
static_assert(ReadsMainFormHull<app::TMainForm>);
static_assert(!WritesMainFormHull<app::TMainForm>);
static_assert(!WritesMainFormHullThroughModel<app::TMainForm>);
static_assert(!WritesMainFormSelection<app::TMainForm>);
static_assert(!WritesMainFormModel<app::TMainForm>);

// The transform, array and split dialogs read the hull and hand back requests: they cannot
// change it.
template <class D>
concept ReadsThroughDialog = requires(D& d) { d.Model->Hull().GetAppendageCount(); };
template <class D>
concept ChangesThroughDialog = requires(D& d) {
    d.Model->Change(app::HullChange::Structure, [](core::Hullform&) {});
};
template <class D>
concept SelectsThroughDialog = requires(D& d) { d.Model->Select(0, 0); };
static_assert(ReadsThroughDialog<app::TArrayDialog> && ReadsThroughDialog<app::TSplitDialog>);
static_assert(!ChangesThroughDialog<app::TArrayDialog> && !ChangesThroughDialog<app::TSplitDialog>);
static_assert(!SelectsThroughDialog<app::TArrayDialog> && !SelectsThroughDialog<app::TSplitDialog>);
static_assert(ReadsThroughDialog<app::TTransformDialog>);
static_assert(!ChangesThroughDialog<app::TTransformDialog>);
static_assert(!SelectsThroughDialog<app::TTransformDialog>);

// What the array dialog copies is a scoped enumeration: no number stands for it.
static_assert(!std::is_convertible_v<int, app::ArrayRequest::Of> &&
              !std::is_convertible_v<app::ArrayRequest::Of, int>);
// A request's indexes, count and placement each have their own type.
static_assert(!std::is_convertible_v<unsigned, core::CopyCount> &&
              !std::is_assignable_v<core::AppendageIndex&, core::FrameIndex>);

// ---------------------------------------------------------------- the owner alone

class HullModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.AddView([this](app::HullChange what) { told.push_back(what); });
        core::Hullform barge(core::ErrorLog::Into{model.Log()});
        hulls::MakeBoxBarge(barge);
        model.Replace(std::move(barge), false);
        told.clear();
    }
    testsupport::TempDir dir{"korvelo-model"};
    app::THullModel model{""};
    std::vector<app::HullChange> told;
};

using app::HullChange;

TEST_F(HullModelTest, EachChangeIsToldOnceAndModifies)
{
    EXPECT_FALSE(model.Modified());
    model.Change(HullChange::Values, [](core::Hullform& h) { h.name = "Renamed"; });
    EXPECT_EQ(told, std::vector<HullChange>{HullChange::Values});
    EXPECT_TRUE(model.Modified());
    EXPECT_EQ(model.Hull().name, "Renamed");
}

TEST_F(HullModelTest, ARefusedChangeIsNotToldAndDoesNotModify)
{
    const core::Result r = model.Change(HullChange::Structure,
                                        [](core::Hullform& h) { return h.DeleteAppendage(core::AppendageIndex{5}); });
    EXPECT_FALSE(r);
    EXPECT_FALSE(model.Change(HullChange::Structure, [](core::Hullform&) { return false; }));
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(model.Modified());
}

TEST_F(HullModelTest, ABatchIsToldOnceWithAllItChanged)
{
    {
        app::THullModel::Batch batch(model);
        model.Change(HullChange::Structure, [](core::Hullform& h) { h.AddAppendage("Keel"); });
        model.Select(1, 0);
        model.Change(HullChange::Values, [](core::Hullform& h) { h.name = "Two"; });
        EXPECT_TRUE(told.empty());
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Has(told[0], HullChange::Structure) && Has(told[0], HullChange::Values) &&
                Has(told[0], HullChange::Selection));
    EXPECT_EQ(model.CurrentAppendage(), 1);
}

TEST_F(HullModelTest, TheSelectionIsToldWhenItsElementChanges)
{
    model.Select(0, 3);
    EXPECT_EQ(told, std::vector<HullChange>{HullChange::Selection});
    model.SelectPoint(2);  // the offsets table's alone
    model.Select(0, 3, 2);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(model.CurrentPoint(), 2);
    EXPECT_FALSE(model.Modified());
    // A change of structure starts the frame's points again.
    model.Change(HullChange::Structure, [](core::Hullform& h) { h.AddAppendage("Keel"); });
    EXPECT_EQ(model.CurrentPoint(), 0);
}

TEST_F(HullModelTest, AViewThatChangesTheModelHearsOfItAfterTheRound)
{
    std::vector<HullChange> second;
    bool once = false;
    model.AddView([&](HullChange what) {
        second.push_back(what);
        if (!once && Has(what, HullChange::Values)) {
            once = true;
            model.Select(0, 1);
        }
    });
    model.Change(HullChange::Values, [](core::Hullform& h) { h.name = "x"; });
    EXPECT_EQ(told, (std::vector<HullChange>{HullChange::Values, HullChange::Selection}));
    EXPECT_EQ(second, told);
}

// An edit that throws is told to no view and does not modify the hull; views are never told
// while an exception unwinds, so a view that throws then cannot end the program. What a
// batch changed before the exception is told at the end of the next change.
TEST_F(HullModelTest, AnEditThatThrowsIsNotToldAndViewsAreNotToldWhileUnwinding)
{
    std::vector<int> unwinding;
    model.AddView([&](HullChange) {
        unwinding.push_back(std::uncaught_exceptions());
        if (std::uncaught_exceptions() > 0) throw std::runtime_error("a view failed");
    });
    auto failing = [](core::Hullform&) -> bool { throw std::runtime_error("refused"); };
    EXPECT_THROW(model.Change(HullChange::Values, [&](core::Hullform& h) { failing(h); }), std::runtime_error);
    EXPECT_THROW(model.Change(HullChange::Values, failing), std::runtime_error);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(model.Modified());
    EXPECT_THROW(
        {
            app::THullModel::Batch batch(model);
            model.Change(HullChange::Structure, [](core::Hullform& h) { h.AddAppendage("Keel"); });
            model.Change(HullChange::Values, failing);
        },
        std::runtime_error);
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(model.Modified());  // the appendage was added
    // The model goes on: the next change is told at once, with the one before it.
    model.Change(HullChange::Values, [](core::Hullform& h) { h.name = "After"; });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Has(told[0], HullChange::Structure) && Has(told[0], HullChange::Values));
    EXPECT_EQ(unwinding, std::vector<int>{0});
}

// After a change of structure the selection names an element that is there.
TEST_F(HullModelTest, AChangeOfStructureKeepsTheSelectionOnElementsThatAreThere)
{
    struct Case {
        const char* what;
        int appendage, frame;
        std::function<void(core::Hullform&)> edit;
        int wantAppendage, wantFrame;
    } cases[] = {
        {"the last frames deleted", 0, 10,
         [](core::Hullform& h) {
             for (unsigned j : {10u, 9u}) ASSERT_TRUE(h.DeleteFrame(core::AppendageIndex{0}, core::FrameIndex{j}));
         },
         0, 8},
        {"the last appendage deleted", 1, 0, [](core::Hullform& h) { ASSERT_TRUE(h.DeleteAppendage(core::AppendageIndex{1})); }, 0, 0},
        {"the hull cleared", 0, 5, [](core::Hullform& h) { h.Clear(); }, 0, 0},
        {"a frame before the current one added", 0, 4,
         [](core::Hullform& h) { h.EditAppendage(core::AppendageIndex{0}).InsertSection(hulls::NewFrame(20, 1.5)); },
         0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Hullform barge(core::ErrorLog::Into{model.Log()});
        hulls::MakeBoxBarge(barge);
        barge.AddAppendage("Keel");
        model.Replace(std::move(barge), false);
        model.Select(c.appendage, c.frame, 2);
        model.Change(HullChange::Structure, c.edit);
        EXPECT_EQ(model.CurrentAppendage(), c.wantAppendage);
        EXPECT_EQ(model.CurrentFrame(), c.wantFrame);
        EXPECT_EQ(model.CurrentPoint(), 0);
    }
}

TEST_F(HullModelTest, SavesAndOpensClearTheModifiedFlag)
{
    model.Change(HullChange::Values, [](core::Hullform& h) { h.name = "Saved"; });
    told.clear();
    const std::string path = dir.file("saved.hll");
    ASSERT_TRUE(model.Save(path));
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(told, std::vector<HullChange>{HullChange::Saved});
    model.Change(HullChange::Structure, [](core::Hullform& h) { h.Clear(); });
    model.Select(0, 0, 0);
    told.clear();
    ASSERT_TRUE(model.Open(path));
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(model.Hull().name, "Saved");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Has(told[0], HullChange::Structure) && Has(told[0], HullChange::Saved));
    // A file that cannot be read changes nothing and tells nothing.
    told.clear();
    EXPECT_FALSE(model.Open(dir.file("missing.hll")));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(model.Hull().name, "Saved");
}

}  // namespace
