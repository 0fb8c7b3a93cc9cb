// A form's active control lies inside the form and is let go of when it is freed; a grid
// refuses more columns or rows than it holds. Each case in a process of its own, so that a
// crash or a hang is the failure of that case alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Exception.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Grids.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/ImageList.h"
#include "platform/forms/Forms.h"
#include "support/ForkedCase.h"

using namespace platform;

namespace {

// A body returns an empty string when it passes and otherwise the reason it failed. It returns
// text instead of using EXPECT because an expectation failing in the child process would not be
// recorded in this one.
void ExpectPasses(const std::function<std::string()>& body, const std::string& what)
{
    const testsupport::ForkedResult r = testsupport::RunForked(body);
    EXPECT_TRUE(r.ok()) << what << ": " << r.Describe();
}

// Writes the form and shows it: neither may read a control that is gone.
void WriteAndShow(TForm& f)
{
    // Nothing is compared here: a stale pointer would show as a crash, so call this from within a
    // body given to ExpectPasses.
    TMemoryStream m;
    m.WriteComponent(&f);
    f.Show();
    f.Hide();
}

// Two forms, with an edit in each. InA is owned by form A but sits in the panel, so its owner and
// its parent differ and it can go by way of either.
struct Forms {
    Forms()
    {
        EnsurePlatform();
        a = std::make_unique<TForm>(nullptr);
        a->SetName("A");
        b = std::make_unique<TForm>(nullptr);
        b->SetName("B");
        panel = new TPanel(a.get());
        panel->SetName("Panel");
        panel->SetParent(a.get());
        inA = new TEdit(a.get());
        inA->SetName("InA");
        inA->SetParent(panel);
        inB = new TEdit(b.get());
        inB->SetName("InB");
        inB->SetParent(b.get());
    }
    // The forms own the controls behind the raw pointers below. A case that deletes one early
    // relies on its owner dropping it, or the form would free it a second time.
    std::unique_ptr<TForm> a, b;
    TPanel* panel;
    TEdit* inA;
    TEdit* inB;
};

TEST(FormActiveControl, AControlOfAnotherFormIsRefused)
{
    ExpectPasses(
        []() -> std::string {
            Forms f;
            try {
                // Only the expected exception leads on to the checks below; a setter that returns
                // normally fails the case.
                f.a->SetActiveControl(f.inB);
                return "taken";
            } catch (const base::EInvalidOperation&) {
            }
            if (f.a->ActiveControl()) return "the refused control is the active one";
            // Freed while form A lives on: had the form kept the pointer despite refusing, writing
            // or showing it would now reach freed memory.
            delete f.inB;
            WriteAndShow(*f.a);
            return "";
        },
        "another form's edit");
}

// Through the published name, as a stream or the sweep sets it.
TEST(FormActiveControl, ThePublishedSetterRefusesTheSame)
{
    ExpectPasses(
        []() -> std::string {
            Forms f;
            const TPropertyList list = PublishedOf(*f.a);
            const TPropInfo* p = list.Find("ActiveControl");
            // Without this check a missing property would go unnoticed, as nothing would be set
            // and the form would have nothing to let go of.
            if (!p || !p->SetComponent) return "no published ActiveControl";
            try {
                // Unlike the direct setter's case, a quiet refusal passes too; what counts is that
                // no active control is left afterwards.
                p->SetComponent(f.inB);
            } catch (const base::EInvalidOperation&) {
            }
            delete f.inB;
            if (f.a->ActiveControl()) return "a control outside the form was kept";
            WriteAndShow(*f.a);
            return "";
        },
        "published setter");
}

// The ways an active control can leave: by itself, along with its parent, by a change of parent
// while it lives, and after a change of owner that leaves its parent alone.
enum class Gone { Freed, FreedWithItsParent, MovedToAnotherForm, OwnerChangedThenFreed };

TEST(FormActiveControl, AControlInsideIsLetGoOfWhenItGoes)
{
    for (Gone g : {Gone::Freed, Gone::FreedWithItsParent, Gone::MovedToAnotherForm, Gone::OwnerChangedThenFreed}) {
        ExpectPasses(
            [g]() -> std::string {
                Forms f;
                f.a->SetActiveControl(f.inA);
                // Makes sure there is something to let go of; otherwise the null checks further
                // down would pass for nothing.
                if (f.a->ActiveControl() != f.inA) return "not taken";
                switch (g) {
                case Gone::Freed: delete f.inA; break;
                case Gone::FreedWithItsParent: delete f.panel; break;
                case Gone::MovedToAnotherForm:
                    // The edit is alive and still owned by form A here, so the move itself has to
                    // clear the active control. That is why it is checked before the delete.
                    f.inA->SetParent(f.b.get());
                    if (f.a->ActiveControl()) return "a control moved out is still the active one";
                    delete f.inA;
                    break;
                case Gone::OwnerChangedThenFreed: {
                    // A temporary owner on the stack. The edit must be taken out of it again
                    // before the delete, so that it is freed just once.
                    TComponent other(nullptr);
                    f.a->RemoveComponent(f.inA);
                    other.InsertComponent(f.inA);
                    // Still inside the form: still its active control, and still watched.
                    if (f.a->ActiveControl() != f.inA) return "let go of while it is still inside";
                    // With no owner left, the edit's end can't reach the form through ownership;
                    // the form has to learn of it in another way.
                    other.RemoveComponent(f.inA);
                    delete f.inA;
                    break;
                }
                }
                if (f.a->ActiveControl()) return "the freed control is still the active one";
                WriteAndShow(*f.a);
                return "";
            },
            "case " + std::to_string(int(g)));
    }
}

// ---------------------------------------------------------------- image lists

// A tool bar with one list as both its lists, the disabled one then changed: the list, freed,
// is let go of by the other reference too.
TEST(ImageListReferences, ALetGoListStaysWatchedForTheOtherReference)
{
    ExpectPasses(
        []() -> std::string {
            EnsurePlatform();
            TForm f(nullptr);
            auto* bar = new TToolBar(&f);
            bar->SetParent(&f);
            auto* list = new TImageList(16, 16);
            // Declared after the form and so destroyed before it, while the tool bar still has it
            // as its disabled list: the bar must let go of this one too.
            TImageList other(16, 16);
            bar->SetImages(list);
            bar->SetDisabledImages(list);
            // Gives up one of the two references to the first list. If that also ended the watch
            // on the list, the delete below would leave Images dangling.
            bar->SetDisabledImages(&other);
            delete list;
            if (bar->Images()) return "the tool bar still names the freed list";
            (void)PaintToBitmap(&f);
            return "";
        },
        "tool bar");
}

TEST(ImageListReferences, AMenuItemsSubMenuImagesAreLetGo)
{
    ExpectPasses(
        []() -> std::string {
            EnsurePlatform();
            TMenuItem item(nullptr);
            auto* list = new TImageList(16, 16);
            item.SetSubMenuImages(list);
            delete list;
            if (item.SubMenuImages()) return "the item still names the freed list";
            return "";
        },
        "menu item");
}

// ---------------------------------------------------------------- grid sizes

TEST(GridSize, MoreLinesThanAGridHoldsAreRefusedWithTheReason)
{
    for (bool columns : {true, false}) {
        // The largest int, where adding even one would overflow, and the first count past the
        // limit.
        for (int v : {2147483647, TCustomGrid::MaxLines + 1}) {
            ExpectPasses(
                [columns, v]() -> std::string {
                    EnsurePlatform();
                    TStringGrid g(nullptr);
                    // A refused call must leave the grid as it was, so the count is compared with
                    // this one afterwards.
                    const int before = columns ? g.ColCount() : g.RowCount();
                    try {
                        if (columns) g.SetColCount(v);
                        else g.SetRowCount(v);
                        return "taken";
                    } catch (const EInvalidGridOperation& x) {
                        const std::string why = x.what();
                        // Only the part naming the limit is looked for; the rest of the message
                        // may change freely.
                        if (why.find("at most " + std::to_string(TCustomGrid::MaxLines)) == std::string::npos)
                            return "no reason given: " + why;
                    }
                    if ((columns ? g.ColCount() : g.RowCount()) != before) return "the count changed";
                    return "";
                },
                std::string(columns ? "ColCount " : "RowCount ") + std::to_string(v));
        }
    }
    // The limit itself is still accepted, which pins the boundary between MaxLines and MaxLines +
    // 1.
    TStringGrid g(nullptr);
    g.SetRowCount(TCustomGrid::MaxLines);
    EXPECT_EQ(g.RowCount(), TCustomGrid::MaxLines);
}

}  // namespace
