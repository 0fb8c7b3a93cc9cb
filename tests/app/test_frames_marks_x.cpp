// The frames list's check marks through the X server, with and without a window manager: a
// mark set or cleared by a click on a box, by Space on the highlighted line, or by Space
// after the arrow keys scrolled the list, is the selection's at once; the list shows it
// again after every refill (another page, a pick in the split dialog); the body plan draws
// each marked frame beside the current one in grey, and only those.
#include <set>
#include <string>
#include <vector>

#include "XAppFixture.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Menus.h"
#include "support/XInput.h"
#include "widgets/edit/ExCombo.h"

using namespace platform;
using namespace xinput;

namespace {

constexpr TColor kGrey = 0x808080;

class FramesMarksX : public XAppTest {
protected:
    flat::TFlatCheckListBox* List() { return main->FramesListBox; }
    // The screen point of line k's check box, or of its text clear of the box.
    TPoint LinePoint(int k, bool box)
    {
        List()->ShowItem(k);
        const int r = k - List()->TopIndex();
        const TRect b = List()->CheckRect(r), row = List()->RowRect(r);
        const TPoint p = box ? Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2)
                             : Point((row.Left + 3 * row.Right) / 4, (row.Top + row.Bottom) / 2);
        return List()->ClientToScreen(p);
    }
    void ShowPage(int k)
    {
        main->ModelInspector->SetActivePageIndex(k);
        main->ModelInspectorChange(main->ModelInspector);
        Application->ProcessMessages();
    }
    // Whether the list's marks, the model's marks and want agree, line by line.
    ::testing::AssertionResult MarksAre(const std::set<int>& want)
    {
        const int n = int(Hull().Appendages()[0].GetFrameCount());
        if (List()->Items().Count() != n) return ::testing::AssertionFailure() << "the list has " << List()->Items().Count() << " lines";
        for (int k = 0; k < n; ++k) {
            const bool w = want.count(k) != 0;
            if (List()->GetChecked(k) != w) return ::testing::AssertionFailure() << "the list's mark of line " << k;
            if (Model().Marked(core::FrameIndex(unsigned(k))) != w)
                return ::testing::AssertionFailure() << "the hull's mark of frame " << k;
        }
        return ::testing::AssertionSuccess();
    }
    // The body plan's grey outlines are the marked frames beside the current one, each its
    // frame's closed outline, and its picture shows grey when there is one.
    ::testing::AssertionResult BodyPlanGreyIs(const std::set<int>& marks)
    {
        std::set<int> want;
        for (int k : marks)
            if (k != int(Model().FrameIndex().value)) want.insert(k);
        const auto& frames = Hull().Appendages()[0].Frames();
        std::set<int> drawn;
        for (int s = 0; s < main->SectionView->Series().Count(); ++s) {
            const auto& series = main->SectionView->Series().GetSeries(s);
            if (series.Color() != kGrey) continue;
            // Each a wanted frame's outline (the barge's frames share their shape).
            int which = -1;
            for (int k : want) {
                const core::Section& f = frames[std::size_t(k)];
                if (series.Count() != int(f.GetOffsetCount()) + 1) continue;
                bool same = true;
                for (int p = 0; p < int(f.GetOffsetCount()) && same; ++p)
                    same = double(series.GetPoints(p).x) == f.Xs()[std::size_t(p)] &&
                           double(series.GetPoints(p).y) == f.Zs()[std::size_t(p)];
                if (same && !drawn.count(k)) {
                    which = k;
                    break;
                }
            }
            if (which < 0) return ::testing::AssertionFailure() << "a grey outline of no marked frame";
            drawn.insert(which);
        }
        if (drawn != want) return ::testing::AssertionFailure() << drawn.size() << " grey outlines for " << want.size();
        main->SectionView->Render(nullptr);
        TBitmap& b = *main->SectionView->Bitmap();
        int grey = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) grey += b.Canvas()->Pixel(x, y) == kGrey;
        if ((grey > 0) != !want.empty()) return ::testing::AssertionFailure() << grey << " grey pixels";
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

TEST_P(FramesMarksX, AMarkSetByAKeyOrAClickIsTheHullsAndKept)
{
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> steps;  // "box k", "line k" or keys
        std::set<int> marks;
        int current;  // the current frame after the steps
    };
    const Case cases[] = {
        {"a click on line 7's box", {{"box", "7"}}, {7}, 5},
        {"Space on line 6, clicked beside its box", {{"line", "6"}, {"space"}}, {6}, 6},
        {"Space after the arrow keys", {{"line", "6"}, {"Down"}, {"Down"}, {"Up"}, {"space"}}, {6}, 6},
        {"Space twice", {{"line", "6"}, {"space"}, {"space"}}, {}, 6},
        {"a click on line 8's box, then Space on line 2",
         {{"box", "8"}, {"line", "2"}, {"space"}}, {2, 8}, 2},
        {"Space on line 3, then a click on its box", {{"line", "3"}, {"space"}, {"box", "3"}}, {}, 3},
        {"a click on the current line's box, then Space on line 9", {{"box", "5"}, {"line", "9"}, {"space"}}, {5, 9}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frames of their own shapes, so that a grey outline shows beside the red one.
        LoadHull(hulls::MakeWigley);
        ShowPage(1);
        Model().Select(app::Focus::Frame, core::AppendageIndex{0}, core::FrameIndex{5});
        Application->ProcessMessages();
        ASSERT_TRUE(MarksAre({}));
        for (const std::vector<std::string>& s : c.steps) {
            if (s[0] == "box" || s[0] == "line") {
                ASSERT_TRUE(Click(LinePoint(std::stoi(s[1]), s[0] == "box")));
                ASSERT_TRUE(Until([&] { return List()->Focused(); }));
            } else {
                ASSERT_TRUE(Keys(s));
            }
            Application->ProcessMessages();
        }
        EXPECT_EQ(Model().FrameIndex(), core::FrameIndex(unsigned(c.current)));
        EXPECT_TRUE(MarksAre(c.marks));
        EXPECT_TRUE(BodyPlanGreyIs(c.marks));
        EXPECT_TRUE(ViewsShowTheSelection());
        EXPECT_FALSE(main->Modified()) << "a mark changed the hull";
        // Another page and back: the table refilled, the body plan drawn again.
        ShowPage(2);
        EXPECT_TRUE(BodyPlanGreyIs(c.marks));
        ShowPage(1);
        EXPECT_TRUE(MarksAre(c.marks));
        EXPECT_TRUE(BodyPlanGreyIs(c.marks));
        // Show Index draws the body plan again.
        main->ShowIndex1->Click();
        EXPECT_TRUE(BodyPlanGreyIs(c.marks));
        main->ShowIndex1->Click();
        // Another frame picked in the split dialog: the list refilled around it.
        main->Split1->Click();
        ASSERT_TRUE(Until([&] { return app::SplitDialog->Visible(); }));
        edit::TExComboBox* frames = app::SplitDialog->FrameComboBox;
        frames->SetItemIndex(1);
        frames->OnChange(frames);
        Application->ProcessMessages();
        EXPECT_EQ(Model().FrameIndex(), core::FrameIndex{1});
        EXPECT_TRUE(MarksAre(c.marks));
        EXPECT_TRUE(BodyPlanGreyIs(c.marks));
        EXPECT_TRUE(ViewsShowTheSelection());
        app::SplitDialog->Hide();
        ASSERT_TRUE(Until([&] { return !app::SplitDialog->Visible() && main->Active(); }));
        // The marks are no part of the hull: a file saved with them is the file saved without.
        const std::string path = dir.file("marked.hll");
        ASSERT_TRUE(Model().Save(path));
        core::Hullform read("");
        ASSERT_TRUE(read.OpenHullFile(path));
        core::Hullform wigley("");
        hulls::MakeWigley(wigley);
        ASSERT_EQ(read.Appendages().size(), 1u);
        EXPECT_EQ(read.Appendages()[0].GetFrameCount(), wigley.Appendages()[0].GetFrameCount());
    }
}

// The transform dialog's range acts on the lines its own list has marked, by Space as by a
// click on a box: Delete takes exactly those frames out (read back from the file saved).
TEST_P(FramesMarksX, TheTransformDialogDeletesTheFramesMarkedBySpaceOrAClick)
{
    LoadHull(hulls::MakeWigley);
    Model().Select(app::Focus::Frame, core::AppendageIndex{0}, core::FrameIndex{5});
    main->Transform1->Click();
    auto* d = app::TransformDialog;
    ASSERT_TRUE(Until([&] { return d->Visible() && d->Active(); }));
    d->SelectionRadioGroup->SetItemIndex(0);
    d->SelectionRadioGroupClick(d->SelectionRadioGroup);
    d->RangeCheckBox->SetChecked(true);
    d->RangeCheckBoxClick(d->RangeCheckBox);
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    flat::TFlatCheckListBox* list = d->CheckListBox;
    ASSERT_TRUE(Until([&] { return list->Showing() && list->Items().Count() == 21; }));
    auto point = [&](int k, bool box) {
        list->ShowItem(k);
        const int r = k - list->TopIndex();
        const TRect b = list->CheckRect(r), row = list->RowRect(r);
        return list->ClientToScreen(box ? Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2)
                                        : Point((row.Left + 3 * row.Right) / 4, (row.Top + row.Bottom) / 2));
    };
    // Line 3 by Space, line 2 by a click on its box.
    ASSERT_TRUE(Click(point(3, false)));
    ASSERT_TRUE(Until([&] { return list->Focused(); }));
    ASSERT_TRUE(Keys({"space"}));
    ASSERT_TRUE(Click(point(2, true)));
    Application->ProcessMessages();
    EXPECT_TRUE(list->GetChecked(2) && list->GetChecked(3));
    boxAnswers.push_back(int(mrOk));
    ASSERT_TRUE(Click(d->DeleteCheckedBtn->ClientToScreen(Point(d->DeleteCheckedBtn->Width() / 2, d->DeleteCheckedBtn->Height() / 2))));
    EXPECT_TRUE(Until([&] { return Hull().Appendages()[0].GetFrameCount() == 19u; }));
    const std::string path = dir.file("deleted.hll");
    ASSERT_TRUE(Model().Save(path));
    core::Hullform read(""), wigley("");
    ASSERT_TRUE(read.OpenHullFile(path));
    hulls::MakeWigley(wigley);
    std::vector<double> want, got;
    for (unsigned j = 0; j < wigley.Appendages()[0].GetFrameCount(); ++j)
        if (j != 2 && j != 3) want.push_back(wigley.Appendages()[0].Frames()[j].GetY());
    for (const core::Section& f : read.Appendages()[0].Frames()) got.push_back(f.GetY());
    EXPECT_EQ(got, want);
    d->Hide();
}

INSTANTIATE_TEST_SUITE_P(X, FramesMarksX, ::testing::Bool(), WithOrWithout);
