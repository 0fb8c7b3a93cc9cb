// The hull's one owner: what it tells its views, and what cannot be written from outside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Hulls.h"
#include "app/ArrayDialog.h"
#include "app/HullModel.h"
#include "app/HullTreeText.h"
#include "app/MainForm.h"
#include "app/ModelEdits.h"
#include "app/OffsetsTable.h"
#include "app/RunLogic.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "app/View3D.h"
#include "core/DraughtSearch.h"
#include "core/test_transform_helpers.h"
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
concept ReadsSelection = requires(const M& m) { m.FrameIndex().value + m.AppendageIndex().value; };
template <class M>
concept WritesSelectionField = requires(M& m) { m.Selection().frame = core::FrameIndex{1}; };
template <class M>
concept WritesSelectionMember = requires(M& m) { m.selection_.appendage = core::AppendageIndex{1}; };
template <class M>
concept WritesCurrentFrame = requires(M& m) { m.FrameIndex().value = 1u; };
// The selection is read as typed indexes only: no bare number stands for one.
template <class M>
concept ReadsSelectionAsInt = requires(const M& m) { m.CurrentFrame() + m.CurrentAppendage() + m.CurrentPoint(); };
template <class M>
concept WritesOwnersHull = requires(M& m) { m.Hull().name = "x"; };
template <class M>
concept WritesOwnersHullMember = requires(M& m) { m.hull_.name = "x"; };
static_assert(ReadsSelection<app::THullModel>);
static_assert(!WritesSelectionField<app::THullModel>);
static_assert(!WritesSelectionMember<app::THullModel>);
static_assert(!WritesCurrentFrame<app::THullModel>);
static_assert(!ReadsSelectionAsInt<app::THullModel>);
static_assert(!WritesOwnersHull<app::THullModel>);
static_assert(!WritesOwnersHullMember<app::THullModel>);
// The selection names its appendage, frame and point each by its own type.
static_assert(std::is_same_v<decltype(app::HullSelection::appendage), core::AppendageIndex> &&
              std::is_same_v<decltype(app::HullSelection::frame), core::FrameIndex> &&
              std::is_same_v<decltype(app::HullSelection::point), core::OffsetIndex>);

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
    d.Model->Reshape([](core::Hullform&) {});
} || requires(D& d) { d.Model->SetHullName("x"); };
template <class D>
concept SelectsThroughDialog = requires(D& d) { d.Model->Select(core::AppendageIndex{0}, core::FrameIndex{0}); };
static_assert(ReadsThroughDialog<app::TArrayDialog> && ReadsThroughDialog<app::TSplitDialog>);
static_assert(!ChangesThroughDialog<app::TArrayDialog> && !ChangesThroughDialog<app::TSplitDialog>);
static_assert(!SelectsThroughDialog<app::TArrayDialog> && !SelectsThroughDialog<app::TSplitDialog>);
static_assert(ReadsThroughDialog<app::TTransformDialog>);
static_assert(!ChangesThroughDialog<app::TTransformDialog>);
static_assert(!SelectsThroughDialog<app::TTransformDialog>);

// A change names what it does, and so what the views are told: no caller says what changed.
template <class M>
concept ReshapesThroughModel = requires(M& m) { m.Reshape([](core::Hullform&) {}); };
template <class M>
concept ChangesSayingWhat = requires(M& m) { m.Change(app::HullChange::Values, [](core::Hullform&) {}); };
static_assert(ReshapesThroughModel<app::THullModel> && !ChangesSayingWhat<app::THullModel>);

// What the array dialog copies is a scoped enumeration: no number stands for it.
static_assert(!std::is_convertible_v<int, app::ArrayRequest::Of> &&
              !std::is_convertible_v<app::ArrayRequest::Of, int>);
// A request's indexes, count and placement each have their own type.
static_assert(!std::is_convertible_v<unsigned, core::CopyCount> &&
              !std::is_assignable_v<core::AppendageIndex&, core::FrameIndex>);
// The transform's checked frames and appendages, and its angle, take no bare number nor
// each other's index.
template <class R>
concept ChecksFrameByNumber = requires(R& r) { r.checked.frames.push_back(3u); };
template <class R>
concept ChecksFrameByAppendage = requires(R& r) { r.checked.frames.push_back(core::AppendageIndex{3}); };
template <class R>
concept ChecksAppendageByFrame = requires(R& r) { r.checked.appendages.push_back(core::FrameIndex{3}); };
static_assert(!ChecksFrameByNumber<app::TransformRequest> && !ChecksFrameByNumber<app::DeleteRequest>);
static_assert(!ChecksFrameByAppendage<app::TransformRequest> && !ChecksAppendageByFrame<app::DeleteRequest>);
static_assert(std::is_same_v<decltype(app::TransformRequest::angle), core::Degrees> &&
              !std::is_assignable_v<core::Degrees&, double> && !std::is_assignable_v<core::Degrees&, core::FrameIndex>);
// The frame found at a Y is a frame index or none, never a number.
static_assert(std::is_same_v<decltype(app::FrameIndexAtY(std::declval<const core::Appendage&>(), 0.0)),
                             std::optional<core::FrameIndex>>);

// The selection, the tree's texts, the views and the point and frame helpers take each index
// as its own type: exchanged, or given as bare numbers, they do not compile.
using A = core::AppendageIndex;
using F = core::FrameIndex;
using P = core::OffsetIndex;
template <class T, auto Fn, class... Args>
constexpr bool kOn = std::is_invocable_v<decltype(Fn), T&, Args...>;
template <auto Fn, class... Args>
constexpr bool kFree = std::is_invocable_v<decltype(Fn), Args...>;
using M = app::THullModel;
template <class... Args>
concept SelectsWith = requires(M& m, Args... args) { m.Select(args...); };
static_assert(SelectsWith<A, F, P> && !SelectsWith<F, A, P> && !SelectsWith<A, F, F> && !SelectsWith<int, int, int>);
static_assert(SelectsWith<app::Focus, A, F> && !SelectsWith<app::Focus, F, A> && !SelectsWith<int, A, F> &&
              !SelectsWith<app::Focus, int, int>);
static_assert(kOn<M, &M::SelectFrame, F> && !kOn<M, &M::SelectFrame, A> && !kOn<M, &M::SelectFrame, int>);
static_assert(kOn<M, &M::SelectPoint, P> && !kOn<M, &M::SelectPoint, F> && !kOn<M, &M::SelectPoint, int>);

using S = const core::Section&;
static_assert(kFree<&app::FrameNodeText, S, F, A, bool> && !kFree<&app::FrameNodeText, S, A, F, bool> &&
              !kFree<&app::FrameNodeText, S, unsigned, unsigned, bool>);
static_assert(kFree<&app::FrameRestoreText, S, F, A> && !kFree<&app::FrameRestoreText, S, A, F> &&
              !kFree<&app::FrameRestoreText, S, unsigned, unsigned>);
using B = const core::Appendage&;
static_assert(kFree<&app::AppendageNodeText, B, A, bool> && !kFree<&app::AppendageNodeText, B, F, bool> &&
              !kFree<&app::AppendageNodeText, B, unsigned, bool>);
static_assert(kFree<&app::AppendagePropertyText, B, A, int> && !kFree<&app::AppendagePropertyText, B, unsigned, int> &&
              !kFree<&app::AppendagePropertyText, B, int, A>);
static_assert(kFree<&app::ActiveNodeText, bool, A> && !kFree<&app::ActiveNodeText, bool, unsigned> &&
              !kFree<&app::ActiveNodeText, A, bool>);
static_assert(kFree<&app::ColourNodeText, std::uint32_t, A> && !kFree<&app::ColourNodeText, std::uint32_t, F> &&
              !kFree<&app::ColourNodeText, A, unsigned>);

using W = app::TMainForm;
static_assert(kOn<W, &W::ShowAppendageInViews, A, F> && !kOn<W, &W::ShowAppendageInViews, F, A> &&
              !kOn<W, &W::ShowAppendageInViews, int, int>);
static_assert(kOn<W, &W::DrawAppendageInViews, A, F> && !kOn<W, &W::DrawAppendageInViews, F, A> &&
              !kOn<W, &W::DrawAppendageInViews, int, int>);
static_assert(kOn<W, &W::SelectAppendageNode, A, bool> && !kOn<W, &W::SelectAppendageNode, F, bool> &&
              !kOn<W, &W::SelectAppendageNode, int, bool>);
static_assert(kOn<W, &W::SelectFrameNode, A, F> && !kOn<W, &W::SelectFrameNode, F, A> &&
              !kOn<W, &W::SelectFrameNode, int, int>);

using V = app::TView3D;
using H = const core::Hullform&;
static_assert(kOn<V, &V::DrawScene, H, A> && !kOn<V, &V::DrawScene, H, F> && !kOn<V, &V::DrawScene, H, int>);
static_assert(kOn<V, &V::DrawHull3D, H, A> && !kOn<V, &V::DrawHull3D, H, int>);
static_assert(kOn<V, &V::DrawAppendage3D, H, A, bool, bool> && !kOn<V, &V::DrawAppendage3D, H, F, bool, bool> &&
              !kOn<V, &V::DrawAppendage3D, H, int, bool, bool>);

static_assert(kFree<&app::FrameYHeld, B, double, F> && kFree<&app::FrameYHeld, B, double, std::nullopt_t> &&
              !kFree<&app::FrameYHeld, B, double, int> && !kFree<&app::FrameYHeld, B, double, A>);
using Xs = const std::vector<double>&;
static_assert(kFree<&app::PlaceNewPoint, Xs, Xs, P, bool, app::TNewPoint&> &&
              !kFree<&app::PlaceNewPoint, Xs, Xs, int, bool, app::TNewPoint&> &&
              !kFree<&app::PlaceNewPoint, Xs, Xs, F, bool, app::TNewPoint&>);
// A cross curve step's heel is an angle: a row's number does not stand for it, nor it for the row.
using Search = core::DraughtSearch&;
using Cross = const app::runs::CrossSettings&;
static_assert(kFree<&app::runs::CrossStep, Search, Cross, double, int, core::Degrees, H> &&
              !kFree<&app::runs::CrossStep, Search, Cross, double, int, double, H> &&
              !kFree<&app::runs::CrossStep, Search, Cross, double, core::Degrees, int, H>);
// A dialog's choice names its appendage and frame by their types.
static_assert(!std::is_assignable_v<decltype(app::ElementChoice::appendage)&, int> &&
              !std::is_assignable_v<decltype(app::ElementChoice::frame)&, core::AppendageIndex>);

// ---------------------------------------------------------------- the owner alone

class HullModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.AddView([this](app::HullChange what) { told.push_back(what); });
        core::Hullform barge(core::ErrorLog::Into{model.Log()});
        hulls::MakeBoxBarge(barge);
        (void)model.Replace(std::move(barge), false);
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
    (void)model.SetHullName("Renamed");
    EXPECT_EQ(told, std::vector<HullChange>{HullChange::Values});
    EXPECT_TRUE(model.Modified());
    EXPECT_EQ(model.Hull().name, "Renamed");
}

// Each operation tells what it changed: a value, or the elements the views are rebuilt from.
TEST_F(HullModelTest, EachOperationTellsWhatItChanged)
{
    const core::AppendageIndex a{0};
    const core::FrameIndex f{1};
    core::Section frame;
    frame.name = "Added";
    const struct {
        const char* what;
        std::function<bool()> change;
        HullChange told;
    } cases[] = {
        {"hull name", [&] { return model.SetHullName("N").Ok() && model.Hull().name == "N"; }, HullChange::Values},
        {"density", [&] { return model.SetHullValue(&core::Hullform::waterDensity, 1.1).Ok() && model.Hull().waterDensity == 1.1; },
         HullChange::Values},
        {"appendage name", [&] { return model.SetAppendageName(a, "Keel").Ok(); }, HullChange::Values},
        {"colour", [&] { return model.SetAppendageColour(a, 0xFF).Ok(); }, HullChange::Values},
        {"active", [&] { return model.SetAppendageActive(a, false).Ok(); }, HullChange::Values},
        {"frame name", [&] { return model.SetFrameName(a, f, "F").Ok(); }, HullChange::Values},
        {"frame offsets", [&] { return model.EditFrame(a, f, [](core::SectionShape& s) { return s.AddOffset(1, 1); }).Ok(); },
         HullChange::Values},
        {"frame Y", [&] { return model.MoveFrameToY(a, f, 123.5).Ok(); }, HullChange::Values},
        {"add appendage", [&] { return model.AddAppendage("New").Ok(); }, HullChange::Structure},
        {"append frame", [&] { return model.AppendFrame(a, frame).Ok(); }, HullChange::Structure},
        {"delete frame", [&] { return bool(model.DeleteFrame(a, f)); }, HullChange::Structure},
        {"delete appendage", [&] { return bool(model.DeleteAppendage(a)); }, HullChange::Structure},
        {"reshape", [&] { return bool(model.Reshape([](core::Hullform& h) { return h.Move(1, 0, 0); })); },
         HullChange::Structure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::Hullform barge(core::ErrorLog::Into{model.Log()});
        hulls::MakeBoxBarge(barge);
        (void)model.Replace(std::move(barge), false);
        told.clear();
        EXPECT_TRUE(c.change());
        EXPECT_EQ(told, std::vector<HullChange>{c.told});
        EXPECT_TRUE(model.Modified());
    }
}

TEST_F(HullModelTest, ARefusedChangeIsNotToldAndDoesNotModify)
{
    const core::AppendageIndex none{5};
    EXPECT_FALSE(model.DeleteAppendage(none));
    EXPECT_FALSE(model.DeleteFrame(core::AppendageIndex{0}, core::FrameIndex{99}));
    EXPECT_FALSE(model.SetAppendageName(none, "x"));
    EXPECT_FALSE(model.SetFrameName(core::AppendageIndex{0}, core::FrameIndex{99}, "x"));
    EXPECT_FALSE(model.EditFrame(core::AppendageIndex{0}, core::FrameIndex{0}, [](core::SectionShape&) { return false; }));
    EXPECT_FALSE(model.AppendFrame(none, core::Section{}));
    EXPECT_FALSE(model.Reshape([](core::Hullform&) { return false; }));
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(model.Modified());
}

TEST_F(HullModelTest, ABatchIsToldOnceWithAllItChanged)
{
    model.AsOne([&] {
        (void)model.AddAppendage("Keel");
        model.Select(core::AppendageIndex(1), core::FrameIndex(0));
        (void)model.SetHullName("Two");
        EXPECT_TRUE(told.empty());
    });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Has(told[0], HullChange::Structure) && Has(told[0], HullChange::Values) &&
                Has(told[0], HullChange::Selection));
    EXPECT_EQ(int(model.AppendageIndex().value), 1);
}

// What waits for a change made runs once its views were told, in order, and goes with a
// change put back; outside a change it runs at once.
TEST_F(HullModelTest, WhatWaitsForAChangeRunsOnceItIsToldOrGoesWithIt)
{
    std::vector<std::string> runs;
    model.AsOne([&] {
        (void)model.AddAppendage("Keel");
        model.WhenMade([&] { runs.push_back("first, told " + std::to_string(told.size())); });
        model.AsOne([&] { model.WhenMade([&] { runs.push_back("inner"); }); });
        model.WhenMade([&] { throw std::bad_alloc(); });
        model.WhenMade([&] { runs.push_back("after one that threw"); });
        EXPECT_TRUE(runs.empty());
    });
    EXPECT_EQ(runs, (std::vector<std::string>{"first, told 1", "inner", "after one that threw"}));
    runs.clear();
    try {
        model.AsOne([&] {
            (void)model.AddAppendage("Skeg");
            model.WhenMade([&] { runs.push_back("put back"); });
            throw std::runtime_error("put back");
        });
    } catch (const std::runtime_error&) {
    }
    (void)model.SetHullName("Later");
    EXPECT_TRUE(runs.empty());
    model.WhenMade([&] { runs.push_back("now"); });
    EXPECT_EQ(runs, std::vector<std::string>{"now"});
}

// What the views show around the current element and the frames marked beside it are the
// selection's: each change of them is told as what it is, only when it changes something,
// and none modifies the hull.
TEST_F(HullModelTest, FocusAndMarksAreToldAsSuchAndModifyNothing)
{
    const core::AppendageIndex a{0};
    struct Case {
        const char* what;
        std::function<void()> change;
        HullChange told;  // None: nothing told
    } cases[] = {
        {"the appendage picked", [&] { model.Select(app::Focus::Appendage, a, core::FrameIndex{0}); }, HullChange::Focus},
        {"the same again", [&] { model.Select(app::Focus::Appendage, a, core::FrameIndex{0}); }, HullChange::None},
        {"a frame picked", [&] { model.Select(app::Focus::Frame, a, core::FrameIndex{4}); },
         HullChange::Selection | HullChange::Focus},
        {"another frame, the focus kept", [&] { model.Select(a, core::FrameIndex{5}); }, HullChange::Selection},
        {"frames marked", [&] { model.MarkFrames({false, true, false, true}); }, HullChange::Marks},
        {"the same marks, with clear ones after", [&] { model.MarkFrames({false, true, false, true, false}); },
         HullChange::None},
        {"the whole hull shown", [&] { model.ShowWholeHull(); }, HullChange::Focus},
        {"a point alone", [&] { model.SelectPoint(core::OffsetIndex{2}); }, HullChange::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        c.change();
        EXPECT_EQ(told, c.told == HullChange::None ? std::vector<HullChange>{} : std::vector<HullChange>{c.told});
        EXPECT_FALSE(model.Modified());
    }
    EXPECT_EQ(model.Focus(), app::Focus::Hull);
    EXPECT_TRUE(model.Marked(core::FrameIndex{1}) && model.Marked(core::FrameIndex{3}));
    EXPECT_FALSE(model.Marked(core::FrameIndex{0}) || model.Marked(core::FrameIndex{4}) || model.Marked(core::FrameIndex{99}));
}

TEST_F(HullModelTest, TheSelectionIsToldWhenItsElementChanges)
{
    model.Select(core::AppendageIndex(0), core::FrameIndex(3));
    EXPECT_EQ(told, std::vector<HullChange>{HullChange::Selection});
    model.SelectPoint(core::OffsetIndex(2));  // the offsets table's alone
    model.Select(core::AppendageIndex(0), core::FrameIndex(3), core::OffsetIndex(2));
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(int(model.PointIndex().value), 2);
    EXPECT_FALSE(model.Modified());
    // A change of structure starts the frame's points again.
    (void)model.AddAppendage("Keel");
    EXPECT_EQ(int(model.PointIndex().value), 0);
}

// A selection may name an element the hull lacks (the dialogs say so: "Invalid Frame Index"):
// the model reads none for it. An appendage without frames is current with no frame, an
// empty hull with neither.
TEST_F(HullModelTest, ASelectionOfAnElementTheHullLacksReadsNone)
{
    model.Select(core::AppendageIndex{0}, core::FrameIndex{99});
    EXPECT_TRUE(model.HasAppendage());
    EXPECT_FALSE(model.HasFrame());
    EXPECT_EQ(model.Frame(), nullptr);
    model.Select(core::AppendageIndex{9}, core::FrameIndex{0});
    EXPECT_FALSE(model.HasAppendage());
    EXPECT_EQ(model.Appendage(), nullptr);
    EXPECT_EQ(model.Frame(), nullptr);
    // Changes of a current element that does not exist are refused.
    told.clear();
    EXPECT_FALSE(model.SetAppendageName(model.AppendageIndex(), "x"));
    EXPECT_FALSE(model.EditFrame(model.AppendageIndex(), model.FrameIndex(), [](core::SectionShape&) { return true; }));
    EXPECT_TRUE(told.empty());

    ASSERT_TRUE(model.AddAppendage("Empty"));
    ASSERT_TRUE(model.DeleteFrame(core::AppendageIndex{1}, core::FrameIndex{0}));
    model.Select(core::AppendageIndex{1}, core::FrameIndex{0});
    EXPECT_EQ(int(model.AppendageIndex().value), 1);
    EXPECT_TRUE(model.HasAppendage());
    EXPECT_EQ(model.Frame(), nullptr);

    (void)model.New();
    model.Select(core::AppendageIndex{0}, core::FrameIndex{0});
    EXPECT_EQ(model.Appendage(), nullptr);
    EXPECT_EQ(model.Frame(), nullptr);
}

TEST_F(HullModelTest, AViewThatChangesTheModelHearsOfItAfterTheRound)
{
    std::vector<HullChange> second;
    bool once = false;
    model.AddView([&](HullChange what) {
        second.push_back(what);
        if (!once && Has(what, HullChange::Values)) {
            once = true;
            model.Select(core::AppendageIndex(0), core::FrameIndex(1));
        }
    });
    (void)model.SetHullName("x");
    EXPECT_EQ(told, (std::vector<HullChange>{HullChange::Values, HullChange::Selection}));
    EXPECT_EQ(second, told);
}

// An edit that throws is told to no view and does not modify the hull; views are never told
// while an exception unwinds, so a view that throws then cannot end the program. A batch
// that an exception leaves is undone whole: the next change is told alone.
TEST_F(HullModelTest, AnEditThatThrowsIsNotToldAndViewsAreNotToldWhileUnwinding)
{
    std::vector<int> unwinding;
    model.AddView([&](HullChange) {
        unwinding.push_back(std::uncaught_exceptions());
        if (std::uncaught_exceptions() > 0) throw std::runtime_error("a view failed");
    });
    auto failing = [](core::SectionShape&) -> bool { throw std::runtime_error("refused"); };
    const core::AppendageIndex a{0};
    const core::FrameIndex f{1};
    EXPECT_THROW((void)model.Reshape([](core::Hullform&) { throw std::runtime_error("refused"); }), std::runtime_error);
    EXPECT_THROW((void)model.EditFrame(a, f, failing), std::runtime_error);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(model.Modified());
    EXPECT_THROW(
        model.AsOne([&] {
            (void)model.AddAppendage("Keel");
            (void)model.EditFrame(a, f, failing);
        }),
        std::runtime_error);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(model.Hull().GetAppendageCount(), 1u);  // the appendage added is taken back
    // The model goes on: the next change is told at once, alone.
    (void)model.SetHullName("After");
    EXPECT_EQ(told, std::vector<HullChange>{HullChange::Values});
    EXPECT_EQ(unwinding, std::vector<int>{0});
}

// Every field of two hulls, doubles bit for bit: the model's against one built anew.
::testing::AssertionResult SameHull(const core::Hullform& a, const core::Hullform& b)
{
    if (a.name != b.name) return ::testing::AssertionFailure() << "name " << a.name;
    for (double core::Hullform::*v : {&core::Hullform::waterDensity, &core::Hullform::ap, &core::Hullform::fp,
                                      &core::Hullform::aftMarkY, &core::Hullform::midMarkY, &core::Hullform::fwdMarkY})
        if (!transform_test::Bits(a.*v, b.*v)) return ::testing::AssertionFailure() << "a hull value";
    return transform_test::SameAppendages(a.Appendages(), b.Appendages());
}

// Edits that write and then throw, at each step of what they write, alone or after other
// changes in one batch: the hull is as it was (as a barge built anew), the selection and the
// modified flag too, and no view is told. The model goes on after each.
TEST_F(HullModelTest, EditsThatThrowAtEachStepLeaveEverythingAsItWas)
{
    const core::AppendageIndex a{0};
    const core::FrameIndex f{2};
    core::Hullform fresh("");
    hulls::MakeBoxBarge(fresh);
    struct Thrown {};
    // Writes steps changes, then throws.
    auto frameEdit = [](int steps) {
        return [steps](core::SectionShape& s) -> bool {
            for (int k = 0; k < steps; ++k) {
                if (k % 3 == 0) s.SetX(core::OffsetIndex{0}, 100.0 + k);
                if (k % 3 == 1) s.AddOffset(k, k);
                if (k % 3 == 2) s.name = "Changed " + std::to_string(k);
            }
            throw Thrown{};
        };
    };
    auto hullEdit = [](int steps) {
        return [steps](core::Hullform& h) -> core::Result {
            for (int k = 0; k < steps; ++k) {
                if (k == 0) (void)h.Scale(2, 2, 2);
                if (k == 1) (void)h.DeleteFrame(core::AppendageIndex{0}, core::FrameIndex{0});
                if (k == 2) h.AddAppendage("Keel");
                if (k == 3) h.name = "Changed";
                if (k == 4) h.Clear();
            }
            throw Thrown{};
        };
    };
    // What a batch may do before the edit that throws.
    const std::vector<std::function<void()>> before = {
        [&] { (void)model.SetHullName("Renamed"); },
        [&] { (void)model.SetHullValue(&core::Hullform::waterDensity, 1.5); },
        [&] { (void)model.SetAppendageName(a, "Keel"); },
        [&] { (void)model.SetAppendageActive(a, false); },
        [&] { (void)model.SetAppendageColour(a, 0xFF); },
        [&] { model.Select(app::Focus::Frame, a, core::FrameIndex{4}); },
        [&] { model.MarkFrames({true, false, true}); },
        [&] { (void)model.SetFrameName(a, f, "Renamed Frame"); },
        [&] { (void)model.EditFrame(a, f, [](core::SectionShape& s) { return s.AddOffset(7, 7); }); },
        [&] { (void)model.MoveFrameToY(a, core::FrameIndex{1}, 31.5); },
        [&] { (void)model.AppendFrame(a, hulls::NewFrame(99, 0)); },
        [&] { (void)model.DeleteFrame(a, core::FrameIndex{0}); },
        [&] { (void)model.AddAppendage("Rudder"); },
        [&] { (void)model.Reshape([](core::Hullform& h) { return h.Move(1, 2, 3); }); },
        [&] { (void)model.DeleteAppendage(core::AppendageIndex{1}); },
        [&] {
            core::Hullform other("");
            hulls::MakeWigley(other);
            (void)model.Replace(std::move(other));
        },
        [&] {
            (void)model.New();
            (void)model.AddAppendage("New Body");
        },
    };
    for (std::size_t done = 0; done <= before.size(); ++done) {
        for (int steps = 0; steps <= 5; ++steps) {
            for (bool onFrame : {true, false}) {
                SCOPED_TRACE(::testing::Message() << done << " changes before, " << steps << " steps written, "
                                                  << (onFrame ? "on a frame" : "on the hull"));
                model.Select(a, core::FrameIndex{3}, core::OffsetIndex{1});
                model.MarkFrames({false, true});
                told.clear();
                ASSERT_FALSE(model.Modified());
                EXPECT_THROW(
                    {
                        auto run = [&] {
                            for (std::size_t k = 0; k < done; ++k) before[k]();
                            // Frame 0 of the first appendage is there whatever came before.
                            if (onFrame) (void)model.EditFrame(a, core::FrameIndex{0}, frameEdit(steps));
                            else (void)model.Reshape(hullEdit(steps));
                        };
                        if (done > 0) model.AsOne(run);
                        else run();
                    },
                    Thrown);
                EXPECT_TRUE(SameHull(model.Hull(), fresh));
                EXPECT_FALSE(model.Modified());
                EXPECT_TRUE(told.empty());
                EXPECT_EQ(model.AppendageIndex(), a);
                EXPECT_EQ(model.FrameIndex(), core::FrameIndex{3});
                EXPECT_EQ(model.PointIndex(), core::OffsetIndex{1});
                EXPECT_EQ(model.Focus(), app::Focus::Hull);
                EXPECT_TRUE(model.Marked(core::FrameIndex{1}) && !model.Marked(core::FrameIndex{0}));
                told.clear();
                model.SelectPoint(core::OffsetIndex{0});
                EXPECT_TRUE(told.empty());
            }
        }
    }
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
        {"the current frame deleted", 0, 4,
         [](core::Hullform& h) { ASSERT_TRUE(h.DeleteFrame(core::AppendageIndex{0}, core::FrameIndex{4})); }, 0, 4},
        {"the current appendage deleted", 0, 3,
         [](core::Hullform& h) { ASSERT_TRUE(h.DeleteAppendage(core::AppendageIndex{0})); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Hullform barge(core::ErrorLog::Into{model.Log()});
        hulls::MakeBoxBarge(barge);
        barge.AddAppendage("Keel");
        (void)model.Replace(std::move(barge), false);
        model.Select(core::AppendageIndex(unsigned(c.appendage)), core::FrameIndex(unsigned(c.frame)), core::OffsetIndex{2});
        (void)model.Reshape(c.edit);
        EXPECT_EQ(int(model.AppendageIndex().value), c.wantAppendage);
        EXPECT_EQ(int(model.FrameIndex().value), c.wantFrame);
        EXPECT_EQ(int(model.PointIndex().value), 0);
    }
}

// The selection, the marks and a dialog's choice name elements, not places: through an
// insert, a delete, a move or a turn of the order before or after the chosen frame (or its
// appendage), each names the same element; only one that is gone gives way.
TEST_F(HullModelTest, TheSelectionFollowsItsElementThroughChangesBeforeAndAfterIt)
{
    const core::AppendageIndex barge{0}, keel{1};
    enum Kind { Structure, Move };
    enum Chosen { Either, BargeChosen, KeelChosen };  // the cases that leave the chosen element there
    const struct {
        const char* what;
        std::function<void()> change;
        Kind kind;
        bool keepsY;
        Chosen only;
    } cases[] = {
        {"a frame inserted before", [&] { (void)model.Reshape([&](core::Hullform& h) { h.EditAppendage(barge).InsertSection(hulls::NewFrame(50, 1.5)); }); }, Structure, true, Either},
        {"a frame inserted after", [&] { (void)model.Reshape([&](core::Hullform& h) { h.EditAppendage(barge).InsertSection(hulls::NewFrame(50, 28.5)); }); }, Structure, true, Either},
        {"a frame appended", [&] { (void)model.AppendFrame(barge, hulls::NewFrame(50, 1.5)); }, Structure, true, Either},
        {"a frame copied before",
         [&] {
             (void)model.Reshape([&](core::Hullform& h) {
                 return h.CreateFrameArray(barge, core::FrameIndex{1}, core::CopyCount{1}, core::Step{0, 1.5, 0},
                                           core::ArrayInto::SameAppendage);
             });
         },
         Structure, true, Either},
        {"a frame deleted before", [&] { (void)model.DeleteFrame(barge, core::FrameIndex{1}); }, Structure, true, Either},
        {"a frame deleted after", [&] { (void)model.DeleteFrame(barge, core::FrameIndex{9}); }, Structure, true, Either},
        {"a frame moved from before to after", [&] { (void)model.MoveFrameToY(barge, core::FrameIndex{1}, 28.5); }, Move, true, Either},
        {"a frame moved from after to before", [&] { (void)model.MoveFrameToY(barge, core::FrameIndex{9}, 1.5); }, Move, true, Either},
        {"the frame moved to the front", [&] { (void)model.MoveFrameToY(barge, core::FrameIndex{5}, -3); }, Move, false, Either},
        {"the frame moved to the end", [&] { (void)model.MoveFrameToY(barge, core::FrameIndex{5}, 40); }, Move, false, Either},
        {"the frames' order turned round", [&] { (void)model.Reshape([&](core::Hullform& h) { return h.EditAppendage(barge).ScaleY(-1); }); }, Structure, false, Either},
        {"the appendage after deleted", [&] { (void)model.DeleteAppendage(keel); }, Structure, true, BargeChosen},
        {"the appendage before deleted", [&] { (void)model.DeleteAppendage(barge); }, Structure, true, KeelChosen},
        {"an appendage copied after", [&] { (void)model.Reshape([&](core::Hullform& h) { return h.MoveAppendage(barge, 1, 0, 0, true); }); }, Structure, true, Either},
        {"the hull moved", [&] { (void)model.Reshape([](core::Hullform& h) { return h.Move(1, 0, 3); }); }, Structure, true, Either},
        {"the hull scaled", [&] { (void)model.Reshape([](core::Hullform& h) { return h.Scale(2, 1, 1); }); }, Structure, true, Either},
    };
    for (const auto& c : cases) {
        for (bool onKeel : {false, true}) {
            if ((c.only == BargeChosen && onKeel) || (c.only == KeelChosen && !onKeel)) continue;
            SCOPED_TRACE(::testing::Message() << c.what << (onKeel ? ", the keel's frame chosen" : ", the barge's frame chosen"));
            core::Hullform hull(core::ErrorLog::Into{model.Log()});
            hulls::MakeBoxBarge(hull);
            hull.AddAppendage("Keel");
            (void)hull.EditAppendage(keel).AddSection("Keel Frame", 3);
            (void)model.Replace(std::move(hull), false);
            const core::AppendageIndex chosen = onKeel ? keel : barge;
            const core::FrameIndex frame{onKeel ? 1u : 5u};
            model.Select(chosen, frame);
            model.MarkFrames({false, false, true, false, false, false, false, true});
            app::ElementChoice dialog = app::ElementChoice::Of(model.Hull(), chosen, frame);
            const std::string appendageName = model.Appendage()->name;
            const std::string frameName = model.Frame()->name;
            const double y = model.Frame()->GetY();
            c.change();
            ASSERT_TRUE(model.Appendage());
            ASSERT_TRUE(model.Frame());
            EXPECT_EQ(model.Appendage()->name, appendageName);
            EXPECT_EQ(model.Frame()->name, frameName);
            if (c.keepsY) {
                EXPECT_EQ(model.Frame()->GetY(), y);
            }
            (void)dialog.Follow(model.Hull());
            EXPECT_EQ(dialog.appendage, model.AppendageIndex());
            EXPECT_EQ(dialog.frame, model.FrameIndex());
            // A mark goes with its frame through a move; a change of structure clears them all.
            if (onKeel) continue;
            for (core::FrameIndex j : core::Indexes<core::FrameIndex>(model.Appendage()->GetFrameCount())) {
                const std::string& name = model.Appendage()->At(j).name;
                EXPECT_EQ(model.Marked(j), c.kind == Move && (name == "Frame 2" || name == "Frame 7")) << name;
            }
        }
    }
    // An element that is gone gives way: the frame at its place, or the last one.
    model.Select(barge, core::FrameIndex{10});
    ASSERT_TRUE(model.DeleteFrame(barge, core::FrameIndex{10}));
    EXPECT_EQ(model.FrameIndex(), core::FrameIndex{9});
    app::ElementChoice gone = app::ElementChoice::Of(model.Hull(), barge, core::FrameIndex{3});
    ASSERT_TRUE(model.DeleteFrame(barge, core::FrameIndex{3}));
    EXPECT_FALSE(gone.Follow(model.Hull()));
    EXPECT_EQ(gone.frame, core::FrameIndex{3});
}

// A change of the hull names what came, went or moved, so that a view can update those rows.
TEST_F(HullModelTest, ANoticeNamesTheAppendagesAndFramesThatCameWentOrMoved)
{
    std::vector<app::HullNotice> notices;
    model.AddView([&](const app::HullNotice& n) { notices.push_back(n); });
    const core::AppendageIndex a{0};
    using F = core::FrameIndex;
    using Moves = std::vector<std::pair<F, F>>;
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<F> inserted, removed;
        Moves moved;
        std::vector<core::AppendageIndex> appendagesInserted, appendagesRemoved;
    } cases[] = {
        {"a frame deleted", [&] { (void)model.DeleteFrame(a, F{3}); }, {}, {F{3}}, {}, {}, {}},
        {"a frame appended", [&] { (void)model.AppendFrame(a, hulls::NewFrame(50, 1.5)); }, {F{11}}, {}, {}, {}, {}},
        {"a frame moved up", [&] { (void)model.MoveFrameToY(a, F{1}, 28.5); }, {}, {}, {{F{1}, F{9}}}, {}, {}},
        {"a frame moved down", [&] { (void)model.MoveFrameToY(a, F{9}, 1.5); }, {}, {}, {{F{9}, F{1}}}, {}, {}},
        {"two copies placed",
         [&] {
             (void)model.Reshape([&](core::Hullform& h) {
                 return h.CreateFrameArray(a, F{1}, core::CopyCount{2}, core::Step{0, 1, 0}, core::ArrayInto::SameAppendage);
             });
         },
         {F{2}, F{3}}, {}, {}, {}, {}},
        {"an appendage added", [&] { (void)model.AddAppendage("Keel"); }, {}, {}, {}, {core::AppendageIndex{1}}, {}},
        {"the appendage deleted", [&] { (void)model.DeleteAppendage(a); }, {}, {}, {}, {}, {a}},
        {"a name", [&] { (void)model.SetFrameName(a, F{2}, "Renamed"); }, {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::Hullform barge(core::ErrorLog::Into{model.Log()});
        hulls::MakeBoxBarge(barge);
        (void)model.Replace(std::move(barge), false);
        notices.clear();
        c.change();
        ASSERT_EQ(notices.size(), 1u);
        const app::HullNotice& n = notices[0];
        EXPECT_TRUE(n.named);
        EXPECT_EQ(n.appendagesInserted, c.appendagesInserted);
        EXPECT_EQ(n.appendagesRemoved, c.appendagesRemoved);
        if (c.inserted.empty() && c.removed.empty() && c.moved.empty()) {
            EXPECT_TRUE(n.frames.empty());
            continue;
        }
        ASSERT_EQ(n.frames.size(), 1u);
        EXPECT_EQ(n.frames[0].appendage, a);
        EXPECT_EQ(n.frames[0].inserted, c.inserted);
        EXPECT_EQ(n.frames[0].removed, c.removed);
        EXPECT_EQ(n.frames[0].moved, c.moved);
    }
    // A hull opened anew, emptied or replaced is a whole model: the notice names nothing and
    // the views rebuild whole.
    const std::string path = dir.file("barge.hll");
    ASSERT_TRUE(model.Save(path));
    for (const auto& whole : std::vector<std::function<void()>>{[&] { ASSERT_TRUE(model.Open(path)); },
                                                                 [&] { EXPECT_TRUE(model.New().Ok()); },
                                                                 [&] {
                                                                     core::Hullform read("");
                                                                     hulls::MakeBoxBarge(read);
                                                                     EXPECT_TRUE(model.Replace(std::move(read)).Ok());
                                                                 }}) {
        notices.clear();
        whole();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_FALSE(notices[0].named);
        EXPECT_TRUE(notices[0].Whole());
        EXPECT_TRUE(notices[0].appendagesRemoved.empty());
        EXPECT_TRUE(notices[0].frames.empty());
    }
}

TEST_F(HullModelTest, SavesAndOpensClearTheModifiedFlag)
{
    (void)model.SetHullName("Saved");
    told.clear();
    const std::string path = dir.file("saved.hll");
    ASSERT_TRUE(model.Save(path));
    EXPECT_FALSE(model.Modified());
    EXPECT_TRUE(told.empty());  // no view shows the flag
    (void)model.Reshape([](core::Hullform& h) { h.Clear(); });
    model.Select(core::AppendageIndex(0), core::FrameIndex(0), core::OffsetIndex(0));
    told.clear();
    ASSERT_TRUE(model.Open(path));
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(model.Hull().name, "Saved");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Has(told[0], HullChange::Structure));
    // A file that cannot be read changes nothing and tells nothing.
    told.clear();
    EXPECT_FALSE(model.Open(dir.file("missing.hll")));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(model.Hull().name, "Saved");
}

// No command of the program redraws a view by hand or marks the hull modified itself: the
// views hear of a change only from the model, through the main window's one view of it. The
// full refresh is defined once and called once, at start-up.
TEST(HullModelSource, NoCommandRedrawsByHand)
{
    std::size_t scene = 0, refresh = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KORVELO_SOURCE_DIR) + "/app")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        SCOPED_TRACE(entry.path().filename().string());
        for (std::size_t at = code.find("RefreshAll"); at != std::string::npos; at = code.find("RefreshAll", at + 1))
            ++refresh;
        EXPECT_EQ(code.find("SetModified"), std::string::npos);
        for (std::size_t at = code.find("SceneChanged3D"); at != std::string::npos; at = code.find("SceneChanged3D", at + 1))
            ++scene;
    }
    EXPECT_EQ(scene, 1u);  // where the main window's view of the model shows a change in the 3D view
    EXPECT_EQ(refresh, 2u);  // TMainForm::RefreshAll and its one call at start-up
}

}  // namespace
