// The main window's frames list after the current appendage or frame changes while the list
// is scrolled: each row gives the frames of two appendages, how far the list was scrolled on
// the first, what is chosen next, and the page shown; the list's top line must lie in range,
// the highlighted line show, and every row that can show a line show one on the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AppFixture.h"
#include "Hulls.h"
#include "support/ModelAccess.h"

namespace {

struct FramesRow {
    const char* name;
    int first, second;     // frames of the two appendages
    int pageDowns;         // Page Down pressed on the list while on the first appendage
    int appendage, frame;  // chosen next
    bool framesPageFirst;  // the Frames page open before choosing, else opened after
};

const FramesRow kRows[] = {
    // The reproduction: 60 frames scrolled to the end, the appendage of 3 chosen.
    {"SixtyScrolledToThree", 60, 3, 20, 1, 0, false},
    {"SixtyScrolledToThreeLastFrame", 60, 3, 20, 1, 2, false},
    {"SixtyScrolledToThreeOnTheFramesPage", 60, 3, 20, 1, 0, true},
    {"SixtyScrolledToTwenty", 60, 20, 20, 1, 19, true},
    {"SixtyScrolledToTwentyFirstFrame", 60, 20, 20, 1, 0, true},
    {"SixtyScrolledOnceToThree", 60, 3, 1, 1, 1, true},
    // The same appendage, another frame: the highlighted line comes into view.
    {"SixtyScrolledToEndFrameFive", 60, 3, 20, 0, 5, true},
    {"SixtyAtTopFrameFifty", 60, 3, 0, 0, 50, true},
};

void MakeTwoAppendages(core::Hullform& h, int first, int second)
{
    core::Appendage& a = hulls::NewHull(h, "Two", "First");
    for (int k = 0; k < first; ++k) {
        core::Section s = hulls::NewFrame(k, 1.0 * k);
        s.AddOffset(0, 0);
        s.AddOffset(2, 1);
        a.InsertSection(s);
    }
    h.AddAppendage("Second");
    core::Appendage& b = modeltest::Appendages(h).back();
    modeltest::SetFrames(b, {});
    for (int k = 0; k < second; ++k) {
        core::Section s = hulls::NewFrame(k, 2.0 * k);
        s.AddOffset(0, 0);
        s.AddOffset(1, 1);
        b.InsertSection(s);
    }
}

// Every row down to the last line holds ink; every row below it is the bare items colour.
void ExpectRowsShowLines(flat::TFlatCheckListBox* list, int lines)
{
    auto bmp = platform::PaintToBitmap(list);
    const int shown = std::min(list->RowCount(), lines - list->TopIndex());
    for (int row = 0; row < list->RowCount(); ++row) {
        const platform::TRect rr = list->RowRect(row);
        int ink = 0;
        for (int y = rr.Top; y < rr.Bottom; ++y)
            for (int x = rr.Left; x < rr.Right; ++x)
                ink += (platform::ColorToRGB(bmp->Canvas()->Pixel(x, y)) & 0xFFFFFF) !=
                       (platform::ColorToRGB(list->ColorItemsRect()) & 0xFFFFFF);
        if (row < shown)
            EXPECT_GT(ink, 0) << "row " << row << " shows no line";
        else
            EXPECT_EQ(ink, 0) << "row " << row << " shows something below the last line";
    }
}

class FramesListTopCases : public AppTest, public ::testing::WithParamInterface<FramesRow> {
protected:
    void OpenFramesPage()
    {
        frame::TExPageControl* pc = main->ModelInspector;
        const platform::TRect r = pc->TabRectEx(1);
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        platform::SendMouse(pc, platform::WM_LBUTTONDOWN, x, y);
        platform::SendMouse(pc, platform::WM_LBUTTONUP, x, y);
        platform::Application->ProcessMessages();
        ASSERT_EQ(pc->GetActivePageIndex(), 1);
    }
};

class FramesListTopCasesWindow : public FramesListTopCases {};

TEST_P(FramesListTopCases, TheListShowsItsLines)
{
    const FramesRow& r = GetParam();
    LoadHull([&](core::Hullform& h) { MakeTwoAppendages(h, r.first, r.second); });
    platform::Application->ProcessMessages();
    OpenFramesPage();
    flat::TFlatCheckListBox* list = main->FramesListBox;
    ASSERT_EQ(list->Items().Count(), r.first);
    ASSERT_GT(list->RowCount(), 3);
    for (int k = 0; k < r.pageDowns; ++k) {
        platform::Word key = platform::VK_NEXT;
        list->KeyDown(key, 0);
    }
    if (r.pageDowns >= 20) {
        ASSERT_EQ(list->TopIndex(), r.first - list->RowCount());
    }
    if (!r.framesPageFirst) {
        main->ModelInspector->SetActivePageIndex(0);
        platform::Application->ProcessMessages();
    }
    ASSERT_TRUE(Model().Select(core::AppendageIndex(unsigned(r.appendage)), core::FrameIndex(unsigned(r.frame))));
    platform::Application->ProcessMessages();
    if (!r.framesPageFirst) OpenFramesPage();

    const int lines = r.appendage == 0 ? r.first : r.second;
    ASSERT_EQ(list->Items().Count(), lines);
    EXPECT_EQ(list->ItemIndex(), r.frame);
    const int top = list->TopIndex();
    EXPECT_GE(top, 0);
    EXPECT_LE(top, std::max(0, lines - list->RowCount()));
    EXPECT_LE(top, r.frame);
    EXPECT_LT(r.frame, top + list->RowCount()) << "the highlighted line is below the rows shown";
    ExpectRowsShowLines(list, lines);
    EXPECT_TRUE(ViewsShowTheSelection());
}

INSTANTIATE_TEST_SUITE_P(Rows, FramesListTopCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FramesRow>& i) { return std::string(i.param.name); });

// The reproduction through the window: 60 frames wheeled to the end, the window made taller.
// The list's top line comes back so that every row shows a frame, as a list made at that size
// and scrolled to the end does.
TEST_F(FramesListTopCasesWindow, AWindowMadeTallerShowsFramesInEveryRow)
{
    main->SetBounds(main->Left(), main->Top(), 700, 500);
    LoadHull([&](core::Hullform& h) { MakeTwoAppendages(h, 60, 3); });
    platform::Application->ProcessMessages();
    OpenFramesPage();
    flat::TFlatCheckListBox* list = main->FramesListBox;
    ASSERT_EQ(list->Items().Count(), 60);
    for (int k = 0; k < 30; ++k) list->Perform(platform::WM_MOUSEWHEEL, platform::MakeWParam(0, -120), 0);
    const int rowsBefore = list->RowCount();
    ASSERT_EQ(list->TopIndex(), 60 - rowsBefore);
    main->SetBounds(main->Left(), main->Top(), 700, 950);
    platform::Application->ProcessMessages();
    ASSERT_GT(list->RowCount(), rowsBefore) << "the list did not grow with the window";
    EXPECT_EQ(list->TopIndex(), std::max(0, 60 - list->RowCount()));
    ExpectRowsShowLines(list, 60);
    // Frame 0 is in reach again.
    for (int k = 0; k < 30; ++k) list->Perform(platform::WM_MOUSEWHEEL, platform::MakeWParam(0, 120), 0);
    EXPECT_EQ(list->TopIndex(), 0);
}

}  // namespace
