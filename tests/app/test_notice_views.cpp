// The hull tree, the frames list and the offsets table take a change of structure row by
// row: random changes (frames inserted, deleted, moved and sorted, appendages added and
// deleted, changes put back and made again, files opened), each checked against a fresh
// main window given the same hull, selection, marks and current point; the views are never
// filled whole but for a whole model. Then a table of one case for each kind of notice.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "NoticeViews.h"
#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/MoneyEdit.h"
#include "Hulls.h"
#include "app/ListLines.h"
#include "base/StrUtils.h"
#include "core/Hullform.h"
#include "core/Section.h"
#include "support/Generators.h"
#include "support/ModelAccess.h"

namespace {

using namespace noticeviews;

// --------------------------------------------------------------- the generator

struct Step {
    // The name is more than a label for the trail: the tests compare it to pick out "another
    // page", the two rename steps and the commands that choose an element, so a changed text here
    // must be changed there too.
    const char* name;
    // A step may find nothing to act on, such as an empty hull or an appendage without frames, and
    // then returns with nothing done. The checks after it still run, and the step still counts.
    std::function<void(NoticeViews&, testsupport::TRandom&)> act;
    // A change a throwing batch can put back (an edit typed in the tree keeps its text).
    bool canPutBack = true;
};

// Holds the steps and random picks that both random tests share. The steps capture this fixture,
// so the lists built from it must not outlive the test.
class NoticeGenerator : public NoticeViews {
protected:
    // A Y no frame of appendage i holds.
    double FreeY(core::AppendageIndex i, testsupport::TRandom& r)
    {
        // Draws multiples of 0.25 from about -3 to 50 until FrameAtY finds no frame there. It ends
        // only while one of these some two hundred places is free, so the hulls and sessions must
        // stay well below that many frames in an appendage.
        for (;;) {
            const double y = 0.25 * r.Between(-12, 200);
            if (!Hull().At(i).FrameAtY(y)) return y;
        }
    }
    std::optional<core::AppendageIndex> SomeAppendage(testsupport::TRandom& r)
    {
        // An empty hull is answered before Below is called, which would otherwise be asked for a
        // number below 0.
        const unsigned n = Hull().GetAppendageCount();
        if (n == 0) return std::nullopt;
        return core::AppendageIndex(unsigned(r.Below(int(n))));
    }
    std::optional<std::pair<core::AppendageIndex, core::FrameIndex>> SomeFrame(testsupport::TRandom& r)
    {
        // The appendage is drawn first and the frame from it, so the answer is also none when the
        // drawn appendage is empty though another one holds frames.
        const auto i = SomeAppendage(r);
        if (!i || Hull().At(*i).GetFrameCount() == 0) return std::nullopt;
        return std::pair{*i, core::FrameIndex(unsigned(r.Below(int(Hull().At(*i).GetFrameCount()))))};
    }
    // The changes of the hull a step can make, put back or make again.
    std::vector<Step> Changes()
    {
        // The order matters in one place: the second test adds the front entry, "Add Frame", once
        // more to make it more frequent. An entry draws its element anew at each run, so making a
        // change again repeats its kind, not the same edit on the same element.
        return {
            {"Add Frame", [](NoticeViews& t, testsupport::TRandom&) { t.main->AddFrame1Click(nullptr); }},
            {"a frame inserted",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 const auto i = SomeAppendage(r);
                 if (!i) return;
                 // The frame is made before the edit begins, because FreeY reads the hull as it
                 // stands. The counter in the name keeps inserted frames apart from one another.
                 const core::Section s = MakeFrame("N" + std::to_string(made++), FreeY(*i, r), r.Between(1, 5), 0.5);
                 (void)EditHull([&](core::Hullform& h) { return h.EditAppendage(*i).InsertSection(s).has_value(); });
             }},
            {"Delete Frame", [](NoticeViews& t, testsupport::TRandom&) { t.main->DeleteFrame1Click(nullptr); }},
            {"a frame deleted",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 // The result is dropped on purpose, here and in the steps like it: after a
                 // refused change the views must still match a fresh window, so a refusal is a
                 // valid step and not a failure.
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
                 // A factor of -1 on Y reverses the order of the frames in Y, so one edit changes
                 // the place of many frames at once, where the other moves shift a single one.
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
                 // Frame index 0 is passed even when the appendage holds no frame, so the model
                 // also meets an index that names nothing.
                 if (const auto i = SomeAppendage(r)) Model().Select(app::Focus::Appendage, *i, core::FrameIndex{0});
             }},
            {"frames marked",
             [this](NoticeViews&, testsupport::TRandom& r) {
                 if (!Model().Appendage()) return;
                 std::vector<bool> marks;
                 // One flag for each frame of the current appendage, in frame order, each set with
                 // a chance of 30 in 100. An appendage without frames gives an empty list.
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
                 // The frames node is reached as the second child of the appendage's node. If that
                 // node is itself the selected one the collapse still goes ahead, because only
                 // nodes below it are hidden.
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
                 // Row 0 is the heading, so a frame of 4 points needs 5 rows and the choice falls
                 // on rows 1 to 4. When the row count differs, the table is not showing this
                 // frame's points and no row is chosen.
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
    // Numbers every name the steps make up. It is not set back between seeds, so two names with
    // the same letter in front cannot meet within a test.
    unsigned made = 0;
};

// Random sessions of changes and choices; after every step the views read as a fresh
// window's, and a step whose notices named their rows filled none of the three whole.
TEST_F(NoticeGenerator, RandomChangesUpdateTheRowsAFreshWindowShows)
{
    const std::vector<Step> changes = Changes(), choices = Choices();
    const unsigned runs = testsupport::GeneratorRuns(5);
    unsigned steps = 0, rowSteps = 0, wholeSteps = 0;
    // The loop number is the seed of the whole session, so the seed shown with a failure is enough
    // to play the same steps again.
    for (unsigned seed = 1; seed <= runs; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        testsupport::TRandom r(seed);
        LoadHull([&](core::Hullform& h) { MakeHull(h, r.Between(1, 3), r.Between(0, 30)); });
        std::vector<std::string> trail;
        // The last change made, as an index into the list. It starts empty with each seed but
        // survives choices and opened files, so a repeated change may well run on another hull
        // than the first time.
        std::optional<std::size_t> last;
        for (int step = 0; step < 20; ++step) {
            // Of 100 draws, 55 make a change, 20 a choice, 10 put a change back, 9 make one again
            // and 6 open a file. The branches fall through: a draw of 80 after a typed Y, which
            // cannot be put back, makes that change again, and with no change made yet it opens a
            // file.
            const int pick = r.Below(100);
            // The rows and redraw counts are taken before the step, and the notices told so far
            // are forgotten, so that what is compared below belongs to this step alone.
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
                // Leaves before the checks and the step count. The next turn takes its own
                // snapshot, so this fill of the table is not held against the step that follows.
                if (std::string(s.name) == "another page") continue;  // the page fills the table for itself
            } else if (pick < 85 && last && changes[*last].canPutBack) {
                // Put back: a batch left by an exception tells nothing and changes nothing.
                trail.push_back(std::string("put back: ") + changes[*last].name);
                putBack = true;
                try {
                    // This does not undo the change made earlier: it makes a new one of the same
                    // kind inside a batch and leaves the batch by an exception. Only Rollback is
                    // caught, so an exception from the change itself still fails the test.
                    Model().AsOne([&] {
                        changes[*last].act(*this, r);
                        throw Rollback{};
                    });
                } catch (const Rollback&) {
                }
            } else if (pick < 94 && last) {
                trail.push_back(std::string("again: ") + changes[*last].name);
                changes[*last].act(*this, r);
            } else {
                trail.push_back("Open");
                const std::string path = dir.file("open.hll");
                {
                    // The file is written from a hull of its own, which is gone before the window
                    // opens the file. Each Open writes over the same path.
                    core::Hullform h("");
                    MakeHull(h, r.Between(1, 3), r.Between(0, 30));
                    ASSERT_TRUE(h.SaveHullFile(path));
                }
                ASSERT_TRUE(main->OpenHull(path));
            }
            ++steps;
            // One whole notice among several makes the step a whole one. A step that told nothing
            // is counted in neither total, so the two can add up to less than the number of steps.
            bool whole = false;
            for (const app::HullNotice& n : told) whole = whole || n.Whole();
            wholeSteps += whole;
            rowSteps += !told.empty() && !whole;
            std::string trace;
            for (const std::string& t : trail) trace += t + "; ";
            // These stop the test at the first difference, since each later step builds on the
            // views this one left and would only repeat the error.
            ASSERT_TRUE(SameAsFresh(!told.empty())) << trace;
            ASSERT_TRUE(KeptRows(kept)) << trace;
            if (putBack) {
                // Equal contents are not enough after a put back: the redraw counts must also
                // stand where they were, which shows that the views were not drawn for the change
                // and then drawn back.
                EXPECT_TRUE(told.empty()) << trace;
                EXPECT_EQ(main->Redraws(View::Tree), redraws[0]) << trace;
                EXPECT_EQ(main->Redraws(View::FramesList), redraws[1]) << trace;
                EXPECT_EQ(main->Redraws(View::Offsets), redraws[2]) << trace;
            }
        }
    }
    std::printf("[ generator ] %u runs, %u steps: %u told rows, %u whole\n", runs, steps, rowSteps, wholeSteps);
}

// The same sessions with the split, array and transform dialogs open, picks made in the
// first two, appendages emptied and frames added to them, the current frame moved by the
// transform dialog. Every element has a name of its own (the test renames what a command
// names by default), and what the one selection must name is worked out by those names,
// notice by notice: after a pick in a dialog's lists, what was picked, at once; after a
// change of the hull the elements it named wherever they went (the model's fallback when one
// is gone, or when it named no frame); after a new current element chosen elsewhere, that
// one. Every view and both dialogs' lists show it: the lists hold what can be picked, their
// highlighted lines the current element or none; Split Y splits at the current frame, or at
// none.
TEST_F(NoticeGenerator, OpenDialogsShowTheOneSelection)
{
    // A copy that can be altered: the rename steps are replaced below and further steps are added,
    // while the choices are used as they are.
    std::vector<Step> changes = Changes();
    const std::vector<Step> choices = Choices();
    // What a choice names: an appendage and a frame by name, or none.
    struct Named {
        // An appendage without a frame stands for a selection that names no frame, and both empty
        // for no current element. Names are kept rather than indexes because indexes shift: with
        // appendage 0 deleted, the element that was at 1 is at 0 under the same name.
        std::optional<std::string> appendage, frame;
        bool operator==(const Named&) const = default;
    };
    auto text = [](const Named& n) {
        return (n.appendage ? *n.appendage : std::string("(none)")) + " / " + (n.frame ? *n.frame : std::string("(none)"));
    };
    // Returns the first match, so the answer is certain only while names are unique, which the
    // renaming after each step provides.
    auto appendageNamed = [this](const std::string& name) -> std::optional<core::AppendageIndex> {
        for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(Hull().GetAppendageCount()))
            if (Hull().At(i).name == name) return i;
        return std::nullopt;
    };
    auto frameNamed = [this](core::AppendageIndex i, const std::string& name) -> std::optional<core::FrameIndex> {
        for (core::FrameIndex j : core::Indexes<core::FrameIndex>(Hull().At(i).GetFrameCount()))
            if (Hull().At(i).At(j).name == name) return j;
        return std::nullopt;
    };
    // Turns the model's indexes into names and accepts indexes that are out of range: a bad
    // appendage gives neither name, a bad or absent frame gives the appendage alone.
    auto namedAt = [this](core::AppendageIndex i, std::optional<core::FrameIndex> j) {
        Named n;
        if (!Hull().IsAppendageIndexValid(i)) return n;
        n.appendage = Hull().At(i).name;
        if (j && Hull().IsFrameIndexValid(i, *j)) n.frame = Hull().At(i).At(*j).name;
        return n;
    };
    // Names a command gave by default, or that two elements share, made the element's own.
    std::map<std::string, std::string> renamed;  // old name, new name: told before the change
    auto unique = [&] {
        renamed.clear();
        // Appendages and frames are counted together, so a frame that shares a name with an
        // appendage is renamed too. The counts are not lowered during the renaming: two frames of
        // one name both count 2, and both get a new one.
        std::map<std::string, int> seen;
        for (const core::Appendage& a : Hull().Appendages()) {
            ++seen[a.name];
            for (const core::Section& f : a.Frames()) ++seen[f.name];
        }
        for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(Hull().GetAppendageCount())) {
            if (seen[Hull().At(i).name] > 1 || Hull().At(i).name.rfind("New Appendage", 0) == 0) {
                const std::string name = "U" + std::to_string(made++);
                // Noted before the call, because the view added below reads the entry while the
                // rename is being told and then empties the map. Noted afterwards, the expected
                // selection would still look for the old name.
                renamed[Hull().At(i).name] = name;
                ASSERT_TRUE(Model().SetAppendageName(i, name).Ok());
            }
            // The default names are replaced even where only one element bears them, so that the
            // next command that gives the same default cannot make two elements answer to it.
            for (core::FrameIndex j : core::Indexes<core::FrameIndex>(Hull().At(i).GetFrameCount()))
                if (const std::string& was = Hull().At(i).At(j).name;
                    seen[was] > 1 || was == "New Section" || was == "Blank Frame") {
                    const std::string name = "U" + std::to_string(made++);
                    renamed[Hull().At(i).At(j).name] = name;
                    ASSERT_TRUE(Model().SetFrameName(i, j, name).Ok());
                }
        }
    };
    // The renames of the generator's own steps, told the same way.
    for (Step& step : changes) {
        // The step does what the generator's own does, but records the old and new name first.
        // Without the record a renamed current element would look as if it had been deleted.
        if (std::string(step.name) == "a frame renamed")
            step.act = [&](NoticeViews&, testsupport::TRandom& r) {
                if (const auto f = SomeFrame(r)) {
                    const std::string name = "R" + std::to_string(made++);
                    renamed[Hull().At(f->first).At(f->second).name] = name;
                    (void)Model().SetFrameName(f->first, f->second, name);
                }
            };
        if (std::string(step.name) == "an appendage renamed")
            step.act = [&](NoticeViews&, testsupport::TRandom& r) {
                if (const auto i = SomeAppendage(r)) {
                    const std::string name = "B" + std::to_string(made++);
                    renamed[Hull().At(*i).name] = name;
                    (void)Model().SetAppendageName(*i, name);
                }
            };
    }
    changes.push_back({"an appendage emptied", [this](NoticeViews&, testsupport::TRandom& r) {
                           // Half the time the current appendage is emptied, if there is one, so
                           // that the selection often loses its frame. Otherwise any appendage may
                           // be drawn, the current one included.
                           const auto i = r.Chance(50) && Model().Appendage() ? std::optional(Model().AppendageIndex())
                                                                               : SomeAppendage(r);
                           if (!i) return;
                           (void)EditHull([&](core::Hullform& h) {
                               // Index 0 is deleted until none is left, because the frames after a
                               // deleted one move down. All of it happens within a single edit.
                               core::Appendage& a = h.EditAppendage(*i);
                               while (a.GetFrameCount() > 0) a.DeleteFrame(core::FrameIndex{0});
                               return true;
                           });
                       }});
    changes.push_back({"the current frame moved in Y by the transform dialog", [](NoticeViews&, testsupport::TRandom& r) {
                           // The dialog is looked up when the step runs, not when the list is
                           // built, since the forms are only made sure of later, at the start of
                           // each session.
                           auto* d = app::TransformDialog;
                           d->SelectionRadioGroup->SetItemIndex(0);
                           d->RangeCheckBox->SetChecked(false);
                           d->UpdateSelectionInfo();
                           d->OperationRadioGroup->SetItemIndex(1);
                           d->XEdit->SetValue(0);
                           // The shift runs from 0.25 up to about 10 in Y and is 0 in X and Z.
                           // With the copy box unchecked the frame itself moves, so its name must
                           // stay the current one in its new place.
                           d->YEdit->SetValue(0.25 * r.Between(1, 40));
                           d->ZEdit->SetValue(0);
                           d->CopyCheckBox->SetChecked(false);
                           d->ExecuteBtnClick(nullptr);
                       }});
    // Add Frame more often: an emptied appendage takes frames again.
    changes.push_back(changes.front());
    const unsigned runs = testsupport::GeneratorRuns(5);
    unsigned steps = 0, followed = 0, fellBack = 0, taken = 0, none = 0, splits = 0;
    // Sets the line and then calls the list's handler directly, so the dialog reacts as it does to
    // a pick by the user.
    auto pick = [](edit::TExComboBox* list, int index) {
        list->SetItemIndex(index);
        list->OnChange(list);
    };
    // The selection the test expects, by name. The view below carries it along notice by notice,
    // some steps set it themselves, and the model, the views and the dialogs are compared with it
    // after each step.
    Named current;
    // The view outlives the test: it looks at nothing once the flag it shares is down.
    const auto watching = std::make_shared<bool>(false);
    Model().AddView([&, watching](const app::HullNotice& n) {
        if (!*watching) return;
        // A change of the hull is looked at before a change of selection. When a notice carries
        // both, as it may if a deleted row shifts the current index, the element must be followed
        // by its name and not read back from the model.
        const bool hull = Has(n.what, app::HullChange::Structure) || Has(n.what, app::HullChange::Values);
        for (Named* want : {&current}) {
            if (hull) {
                // Renames are applied before the search. If the current frame F1_4 becomes R7, the
                // expected name turns into R7 first, is then found in the hull and counts as
                // followed.
                for (std::optional<std::string>* name : {&want->appendage, &want->frame})
                    if (*name && renamed.count(**name)) *name = renamed[**name];
                const auto i = want->appendage ? appendageNamed(*want->appendage) : std::nullopt;
                if (i && !want->frame) ++none;
                // The model's own choice is accepted in three cases only: the appendage is gone,
                // no frame was named, or the frame is no longer in that appendage. The second case
                // is also counted in none, so that total is part of fellBack.
                if (!i || !want->frame || !frameNamed(*i, *want->frame)) {
                    *want = namedAt(Model().AppendageIndex(), Model().FrameIndex());
                    ++fellBack;
                } else {
                    ++followed;
                }
            } else if (Has(n.what, app::HullChange::Selection)) {
                *want = namedAt(Model().AppendageIndex(), Model().FrameIndex());
                ++taken;
            }
        }
        // A recorded rename serves one notice only. Kept longer, it could be applied to a later
        // element that takes the old name.
        renamed.clear();
    });
    for (unsigned seed = 1; seed <= runs; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        testsupport::TRandom r(seed);
        LoadHull([&](core::Hullform& h) { MakeHull(h, r.Between(1, 3), r.Between(1, 30)); });
        app::EnsureAppForms();
        main->Transform1->Click();
        main->ElementArray1->Click();
        main->Split1->Click();
        // Read after the forms are made and the three dialogs are opened, and then used for the
        // whole session.
        auto* split = app::SplitDialog;
        auto* array = app::ArrayDialog;
        // The starting point comes from the model once the dialogs are open. The flag is raised
        // only after this, so notices told while loading and opening do not count.
        current = namedAt(Model().AppendageIndex(), Model().FrameIndex());
        *watching = true;
        std::vector<std::string> trail;
        std::optional<std::size_t> last;
        for (int step = 0; step < 25; ++step) {
            told.clear();
            // Drops a rename left by a step whose change was refused and so told no notice.
            renamed.clear();
            // Of 100 draws, 45 make a change, 15 a choice, 10 put one back, 20 pick in a dialog
            // and 10 open a file. A draw of 65 with nothing to put back becomes a pick in a
            // dialog.
            const int kind = r.Below(100);
            if (kind < 45) {
                last = std::size_t(r.Below(int(changes.size())));
                trail.push_back(changes[*last].name);
                changes[*last].act(*this, r);
                // The commands that make an element current themselves.
                static const std::set<std::string> choosing = {"Add Frame", "Add Appendage", "Delete Appendage",
                                                               "a frame's Y typed in the tree"};
                if (choosing.count(changes[*last].name)) {
                    // These commands move the selection as part of their work, so following the
                    // old name would expect the wrong element. The model's answer is taken
                    // instead, and the views and dialogs are held to it.
                    current = namedAt(Model().AppendageIndex(), Model().FrameIndex());
                    ++taken;
                }
            } else if (kind < 60) {
                const Step& s = choices[std::size_t(r.Below(int(choices.size())))];
                trail.push_back(s.name);
                s.act(*this, r);
            } else if (kind < 70 && last && changes[*last].canPutBack) {
                trail.push_back(std::string("put back: ") + changes[*last].name);
                try {
                    Model().AsOne([&] {
                        changes[*last].act(*this, r);
                        throw Rollback{};
                    });
                } catch (const Rollback&) {
                }
            } else if (kind < 90) {
                // A pick in a dialog's lists: an appendage, then one of its frames.
                const auto i = SomeAppendage(r);
                // With no appendage there is nothing to pick, and the turn ends without checks and
                // without being counted.
                if (!i) continue;
                const int frames = int(Hull().At(*i).GetFrameCount());
                const std::optional<core::FrameIndex> j =
                    frames > 0 ? std::optional(core::FrameIndex(unsigned(r.Below(frames)))) : std::nullopt;
                if (r.Chance(50)) {
                    trail.push_back("split dialog: appendage " + std::to_string(i->value));
                    pick(split->AppComboBox, app::ListLine(*i));
                    if (j) {
                        trail.push_back("split dialog: frame " + std::to_string(j->value));
                        // The pick of the appendage must have filled the frame list with its
                        // frames already, or the line picked next would stand for a frame of
                        // another appendage.
                        ASSERT_EQ(split->FrameComboBox->Items().Count(), frames);
                        pick(split->FrameComboBox, app::ListLine(*j));
                    }
                    // Set from the indexes that were drawn, not read from the model, so that the
                    // comparison below really tests what the pick did.
                    current = namedAt(*i, j);
                } else {
                    trail.push_back("array dialog: appendage " + std::to_string(i->value));
                    // This dialog has one list for both kinds: choice 1 fills it with appendages,
                    // choice 0 with frames, so it is filled again after each switch. It is left on
                    // frames, which is what the check of its lines below needs.
                    array->SelectionRadioGroup->SetItemIndex(1);
                    array->FillElementCombo(true);
                    pick(array->ElementComboBox, app::ListLine(*i));
                    array->SelectionRadioGroup->SetItemIndex(0);
                    array->FillElementCombo(true);
                    if (j) {
                        trail.push_back("array dialog: frame " + std::to_string(j->value));
                        pick(array->ElementComboBox, app::ListLine(*j));
                    }
                    current = namedAt(*i, j);
                }
            } else {
                trail.push_back("Open");
                const std::string path = dir.file("open.hll");
                {
                    core::Hullform h("");
                    MakeHull(h, r.Between(1, 3), r.Between(1, 30));
                    // Names of their own: none of the hull before is there.
                    const std::string prefix = "O" + std::to_string(made++) + "_";
                    // With names shared between hulls, a frame of the opened file could pass for
                    // the old current one and count as followed, while the model had in fact
                    // chosen afresh.
                    for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(h.GetAppendageCount())) {
                        h.EditAppendage(i).name = prefix + h.At(i).name;
                        for (core::FrameIndex j : core::Indexes<core::FrameIndex>(h.At(i).GetFrameCount()))
                            h.EditAppendage(i).EditFrame(j).name = prefix + h.At(i).At(j).name;
                    }
                    ASSERT_TRUE(h.SaveHullFile(path));
                }
                ASSERT_TRUE(main->OpenHull(path));
            }
            // Run before the checks, because the lookups by name need unique names. Its renames
            // tell notices of their own, which carry the expected selection along.
            unique();
            ++steps;
            std::string trace;
            for (const std::string& t : trail) trace += t + "; ";
            // What each dialog shows and holds, read by names.
            auto shownName = [](const std::optional<std::string>& n) { return n ? app::ShownName(*n) : std::string(); };
            auto lineOf = [&](edit::TExComboBox* list) {
                // An index of -1, or one past the end, means no highlighted line. It is compared
                // as an empty text, the same text that a selection without a name gives.
                const int k = list->ItemIndex();
                return k >= 0 && k < list->Items().Count() ? std::optional(list->Items().Get(k)) : std::nullopt;
            };
            // Without a current appendage the expected list is empty, so a dialog that still holds
            // frames of a deleted one fails.
            auto framesOf = [&](const Named& n) {
                std::vector<std::string> lines;
                if (const auto i = n.appendage ? appendageNamed(*n.appendage) : std::nullopt)
                    for (const core::Section& f : Hull().At(*i).Frames()) lines.push_back(app::ShownName(f.name));
                return lines;
            };
            auto linesOf = [](edit::TExComboBox* list) {
                std::vector<std::string> lines;
                for (int k = 0; k < list->Items().Count(); ++k) lines.push_back(list->Items().Get(k));
                return lines;
            };
            std::vector<std::string> appendages;
            for (const core::Appendage& a : Hull().Appendages()) appendages.push_back(app::ShownName(a.name));
            SCOPED_TRACE("current: " + text(current));
            // The model is compared first, so a wrong selection is reported as such and not as a
            // wrong line in one of the dialogs.
            ASSERT_EQ(namedAt(Model().AppendageIndex(), Model().FrameIndex()), current) << trace;
            ASSERT_TRUE(ViewsShowTheSelection()) << trace;
            ASSERT_EQ(linesOf(split->AppComboBox), appendages) << trace;
            ASSERT_EQ(lineOf(split->AppComboBox).value_or(""), shownName(current.appendage)) << trace;
            ASSERT_EQ(linesOf(split->FrameComboBox), framesOf(current)) << trace;
            ASSERT_EQ(lineOf(split->FrameComboBox).value_or(""), shownName(current.frame)) << trace;
            if (array->SelectionRadioGroup->ItemIndex() == 0) {
                ASSERT_EQ(linesOf(array->ElementComboBox), framesOf(current)) << trace;
                ASSERT_EQ(lineOf(array->ElementComboBox).value_or(""), shownName(current.frame)) << trace;
            }
            // Split Y asks for the split of the current frame, or for none.
            std::optional<app::SplitRequest> asked;
            const auto onSplit = split->OnSplit;
            // The handler is replaced for one click by one that only keeps the request, so the
            // hull is not split and the session goes on unchanged. The dialog's own handler is put
            // back at once.
            split->OnSplit = [&](const app::SplitRequest& q) { asked = q; };
            split->SplitYBtnClick(nullptr);
            split->OnSplit = onSplit;
            if (current.frame) {
                ASSERT_TRUE(asked) << trace;
                ASSERT_EQ(namedAt(asked->appendage, asked->frame), current) << trace;
                ++splits;
            } else {
                ASSERT_FALSE(asked) << trace;
            }
            boxes.clear();
        }
        *watching = false;
        app::TransformDialog->Hide();
        array->Hide();
        split->Hide();
    }
    std::printf("[ generator ] %u runs, %u steps: the selection followed %u, fell back %u, named no frame %u, chosen elsewhere %u; "
                "%u splits asked\n",
                runs, steps, followed, fellBack, none, taken, splits);
}

// --------------------------------------------------------------- one case a kind

struct NoticeCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores only.
    const char* name;
    // Must tell at least one notice, or the case fails before anything is compared.
    std::function<void(NoticeViews&)> change;
    bool whole = false;       // the notice names nothing: the three are filled whole
    bool otherFrame = false;  // the current frame is another element after it: the table is filled
    // The frames list is filled anew when this is set, even if the notice names its rows. It
    // follows the element, not the index: with A0 deleted, A1 moves from 1 to 0 but stays the
    // current appendage, so that case leaves it unset.
    bool otherAppendage = false;
};

// GoogleTest finds this by the argument's type and prints the name in place of the bytes of the
// structure.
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
    // Row 3 is point 2, since row 0 is the heading; the next line makes sure that the model took
    // it so.
    main->OffsetGrid->SetRowEx(3);
    ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{2});
    main->FramesListBox->ShowItem(main->FramesListBox->Items().Count() - 1);
    ASSERT_TRUE(SameAsFresh());
    // Taken only after the views have proved equal to a fresh window's, so a later difference
    // comes from the change. It also holds the fill counts that the last three checks subtract.
    const Kept kept = Keep();
    told.clear();
    c.change(*this);
    ASSERT_FALSE(told.empty());
    bool whole = false;
    for (const app::HullNotice& n : told) whole = whole || n.Whole();
    EXPECT_EQ(whole, c.whole);
    EXPECT_TRUE(SameAsFresh());
    EXPECT_TRUE(KeptRows(kept));
    // The counts must match exactly, so a view filled twice fails as well as one filled without
    // need. For TheCurrentFrameDeleted, where only otherFrame is set, the tree and the list expect
    // 0 and the table 1.
    EXPECT_EQ(main->Rebuilds(View::Tree) - kept.tree, c.whole ? 1u : 0u);
    EXPECT_EQ(main->Rebuilds(View::FramesList) - kept.list, c.whole || c.otherAppendage ? 1u : 0u);
    EXPECT_EQ(main->Rebuilds(View::Offsets) - kept.table, c.whole || c.otherFrame ? 1u : 0u);
}

const AppendageIndex A0{0}, A1{1}, A2{2};

template <class Edit>
std::function<void(NoticeViews&)> Reshaped(Edit edit)
{
    // Makes a case out of an edit of the hull. The edit is copied into the function, since the
    // table outlives the call, and an edit that reports failure fails the case instead of passing
    // as no change.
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
                       // Two copies of frame 2, each 0.25 further in Y than the one before, go
                       // into the same appendage, so one change brings more than one new row.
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
                       // Only a value of point 0 changes and no row comes or goes, so all three
                       // views must manage without a whole fill.
                       EXPECT_TRUE(t.Model().EditFrame(A1, FrameIndex{4}, [](core::SectionShape& s) { return s.SetX(core::OffsetIndex{0}, 7.5); }));
                   }},
        NoticeCase{"EveryAppendageScaled", Reshaped([](core::Hullform& h) { return bool(h.Scale(2, 1, 1)); })},
        NoticeCase{"Opened",
                   [](NoticeViews& t) {
                       const std::string path = t.dir.file("opened.hll");
                       // The file is made from a separate hull, so the window's model learns of
                       // the new content through the opening alone.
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
