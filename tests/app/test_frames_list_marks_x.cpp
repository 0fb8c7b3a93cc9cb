// The main window's frames list through the X server, bare and under openbox: a check mark set
// by Space (after a click beside the box, or after arrow keys) or by a click on the box is the
// hull's mark at once, drawn grey in the body plan, and kept when the list is filled again
// (another page of the inspector and back, a pick in the split dialog).
#include <string>
#include <vector>

#include "XAppFixture.h"
#include "app/SplitDialog.h"
#include "platform/controls/Menus.h"
#include "support/XInput.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/flat/FlatCheckListBox.h"

using namespace platform;
using namespace xinput;

namespace {

constexpr TColor kGrey = 0x808080;

enum class Way { SpaceAfterClickBeside, SpaceAfterArrows, ClickOnTheBox };

struct MarkCase {
    const char* what;
    Way way;
};

class FramesListMarksX : public XAppTest {
protected:
    void SetUp() override
    {
        XAppTest::SetUp();
        if (HasFatalFailure()) return;
        AwaitMainActive();
        if (HasFatalFailure()) return;
        ShowPage(1);
    }
    void ShowPage(int page)
    {
        main->ModelInspector->SetActivePageIndex(page);
        main->ModelInspectorChange(main->ModelInspector);
        Application->ProcessMessages();
    }
    flat::TFlatCheckListBox* List() { return main->FramesListBox; }
    // A screen point on line k: on its check box, or on its text beside the box.
    TPoint OnLine(int k, bool onBox)
    {
        flat::TFlatCheckListBox* list = List();
        const int row = k - list->TopIndex();
        const TRect box = list->CheckRect(row);
        const TRect r = list->RowRect(row);
        const TPoint p = onBox ? Point((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2)
                               : Point(box.Right + 40, (r.Top + r.Bottom) / 2);
        return list->ClientToScreen(p);
    }
    void Settle()
    {
        ASSERT_TRUE(SyncWithServer());
        Application->ProcessMessages();
    }
    // The point counts of the body plan's grey outlines.
    std::vector<int> GreyOutlines()
    {
        std::vector<int> counts;
        plot::TPlotGraph* section = main->SectionView;
        for (int k = 0; k < section->Series().Count(); ++k)
            if (section->Series().GetSeries(k).Color() == kGrey) counts.push_back(section->Series().GetSeries(k).Count());
        return counts;
    }
    // The marks the model holds for the barge's eleven frames.
    std::vector<int> ModelMarks()
    {
        std::vector<int> marked;
        for (unsigned k = 0; k < 11; ++k)
            if (Model().Marked(core::FrameIndex{k})) marked.push_back(int(k));
        return marked;
    }
    std::vector<int> ListMarks()
    {
        std::vector<int> marked;
        for (int k = 0; k < List()->Items().Count(); ++k)
            if (List()->GetChecked(k)) marked.push_back(k);
        return marked;
    }
    // The list, the model and the body plan agree on the marks `want` (the current frame
    // `current` drawn red, not grey).
    void MarkAndRefill(const std::vector<MarkCase>& cases);
    void ExpectMarks(const std::vector<int>& want, int current, const std::string& when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(ListMarks(), want) << "the list's marks";
        EXPECT_EQ(ModelMarks(), want) << "the hull's marks";
        int grey = 0;
        for (int k : want) grey += k != current;
        const std::vector<int> outlines = GreyOutlines();
        EXPECT_EQ(int(outlines.size()), grey) << "grey outlines in the body plan";
        for (int n : outlines) EXPECT_EQ(n, 5) << "a grey outline is a frame's four points and its first again";
        EXPECT_TRUE(ViewsShowTheSelection());
    }
};

// Frame 2 current; line 6 marked one way or another, the current line then 6 (Space) or
// still 2 (the box). The mark is the hull's, drawn grey, and kept by every refill.
void FramesListMarksX::MarkAndRefill(const std::vector<MarkCase>& cases)
{
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (GetParam() ? ", under openbox" : ", bare"));
        LoadHull(hulls::MakeBoxBarge);
        ShowPage(1);
        Model().Select(core::AppendageIndex{0}, core::FrameIndex{2});
        Settle();
        ASSERT_TRUE(ListMarks().empty());
        int current = 2;
        switch (c.way) {
        case Way::SpaceAfterClickBeside:
            ASSERT_TRUE(Click(OnLine(6, false)));
            ASSERT_TRUE(Until([&] { return Model().FrameIndex() == core::FrameIndex{6} && List()->Focused(); }));
            ASSERT_TRUE(Keys({"space"}));
            current = 6;
            break;
        case Way::SpaceAfterArrows:
            // The arrows scroll the list; Space marks the highlighted line.
            ASSERT_TRUE(Click(OnLine(6, false)));
            ASSERT_TRUE(Until([&] { return Model().FrameIndex() == core::FrameIndex{6} && List()->Focused(); }));
            ASSERT_TRUE(Keys({"Down", "Down", "Up", "space"}));
            current = 6;
            break;
        case Way::ClickOnTheBox:
            ASSERT_TRUE(Click(OnLine(6, true)));
            break;
        }
        ASSERT_TRUE(Until([&] { return List()->GetChecked(6); })) << "the list shows no mark on line 6";
        Settle();
        ExpectMarks({6}, current, "at once");
        ShowPage(2);
        ShowPage(1);
        Settle();
        ExpectMarks({6}, current, "after the Offsets page and back");
        main->Split1->Click();
        auto* d = app::SplitDialog;
        ASSERT_TRUE(Until([&] { return d->Visible(); }));
        d->FrameComboBox->SetItemIndex(4);
        d->FrameComboBox->OnChange(d->FrameComboBox);
        Settle();
        ASSERT_EQ(Model().FrameIndex(), core::FrameIndex{4});
        ExpectMarks({6}, 4, "after frame 4 picked in the split dialog");
        d->Hide();
        ASSERT_TRUE(Until([&] { return !d->Visible() && main->Active(); }));
        // The current frame elsewhere by a click: line 6's outline stays grey.
        ASSERT_TRUE(Click(OnLine(1, false)));
        ASSERT_TRUE(Until([&] { return Model().FrameIndex() == core::FrameIndex{1}; }));
        Settle();
        ExpectMarks({6}, 1, "after a click on line 1");
    }
}

TEST_P(FramesListMarksX, AMarkSetBySpaceIsTheHullsAndKeptAcrossRefills)
{
    MarkAndRefill({{"Space after a click beside the box", Way::SpaceAfterClickBeside},
                   {"Space after arrow keys", Way::SpaceAfterArrows}});
}

TEST_P(FramesListMarksX, AMarkSetByAClickOnTheBoxIsTheHullsAndKeptAcrossRefills)
{
    MarkAndRefill({{"a click on the box", Way::ClickOnTheBox}});
}

// Space on a line the box marked takes the mark off, for the hull too, and the list filled
// again shows it off.
TEST_P(FramesListMarksX, SpaceTakesAMarkOffAsTheHullSees)
{
    Model().Select(core::AppendageIndex{0}, core::FrameIndex{0});
    Settle();
    ASSERT_TRUE(Click(OnLine(8, true)));
    ASSERT_TRUE(Until([&] { return List()->GetChecked(8); }));
    ASSERT_TRUE(Click(OnLine(8, false)));
    ASSERT_TRUE(Until([&] { return Model().FrameIndex() == core::FrameIndex{8} && List()->Focused(); }));
    Settle();
    ExpectMarks({8}, 8, "marked by the box");
    ASSERT_TRUE(Keys({"space"}));
    ASSERT_TRUE(Until([&] { return !List()->GetChecked(8); }));
    Settle();
    ExpectMarks({}, 8, "taken off by Space");
    ShowPage(2);
    ShowPage(1);
    Settle();
    ExpectMarks({}, 8, "after the Offsets page and back");
}

INSTANTIATE_TEST_SUITE_P(X, FramesListMarksX, ::testing::Bool(), WithOrWithout);

}  // namespace
