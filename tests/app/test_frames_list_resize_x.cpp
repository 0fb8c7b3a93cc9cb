// The main window's frames list through the X server, bare and under openbox: sixty frames
// wheeled up and down by the mouse over the list, the window resized by the server between.
// After each resize the list equals a fresh list of its new size wheeled as far: the same rows
// and top line (never past the last page), every row down to the last frame painted, none
// below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "XAppFixture.h"
#include "support/ModelAccess.h"
#include "support/ResizeEquivalence.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;
using namespace xinput;

namespace {

void SixtyFrames(core::Hullform& h)
{
    core::Appendage& a = hulls::NewHull(h, "Sixty", "Body");
    for (int k = 0; k < 60; ++k) {
        core::Section s = hulls::NewFrame(k, 1.0 * k);
        s.AddOffset(0, 0);
        s.AddOffset(2, 1);
        a.InsertSection(s);
    }
}

// Rows of the list holding ink down to the last line, bare below it.
void ExpectRowsShowLines(flat::TFlatCheckListBox* list, const std::string& what)
{
    auto bmp = PaintToBitmap(list);
    const int shown = std::min(list->RowCount(), list->Items().Count() - list->TopIndex());
    const TColor bare = TColor(ColorToRGB(list->ColorItemsRect()) & 0xFFFFFF);
    for (int row = 0; row < list->RowCount(); ++row) {
        const TRect rr = list->RowRect(row);
        int ink = 0;
        for (int y = rr.Top; y < rr.Bottom; ++y)
            for (int x = rr.Left; x < rr.Right; ++x) ink += TColor(ColorToRGB(bmp->Canvas()->Pixel(x, y)) & 0xFFFFFF) != bare;
        if (row < shown) EXPECT_GT(ink, 0) << what << ": row " << row << " shows no frame";
        else EXPECT_EQ(ink, 0) << what << ": row " << row << " shows something below the last frame";
    }
}

class FramesListResizeX : public XAppTest {
protected:
    void SetUp() override
    {
        XAppTest::SetUp();
        if (HasFatalFailure()) return;
        AwaitMainActive();
    }
};

TEST_P(FramesListResizeX, ResizedByTheServerEqualsAFreshListWheeledAsFar)
{
    main->SetCaption("korvelo-frames-resize");
    LoadHull(SixtyFrames);
    Application->ProcessMessages();
    main->ModelInspector->SetActivePageIndex(1);
    main->ModelInspectorChange(main->ModelInspector);
    Application->ProcessMessages();
    flat::TFlatCheckListBox* list = main->FramesListBox;
    ASSERT_EQ(list->Items().Count(), 60);
    ASSERT_TRUE(Until([] { return !WindowIdOf("korvelo-frames-resize").empty(); }));
    const std::string id = WindowIdOf("korvelo-frames-resize");
    auto resize = [&](int w, int h) {
        EXPECT_TRUE(Xdo({"windowsize", id, std::to_string(w), std::to_string(h)}));
        EXPECT_TRUE(Until([&] { return main->Width() == w && main->Height() == h; })) << main->Width() << " x " << main->Height();
        EXPECT_TRUE(SyncWithServer());
        Application->ProcessMessages();
    };
    resize(700, 500);
    // A fresh list of the frames list's make, hidden, sized and wheeled as a user would.
    auto* fresh = new flat::TFlatCheckListBox(main);
    fresh->SetVisible(false);
    fresh->SetParent(list->Parent());
    fresh->SetItemHeight(list->ItemHeight());
    fresh->SetScrollBars(list->ScrollBars());
    for (int i = 0; i < list->Items().Count(); ++i) fresh->Items().Add(list->Items().Get(i));

    std::mt19937 rng(7);
    const int steps = resizeeq::Runs(6);
    std::string trail;
    for (int step = 0; step < steps; ++step) {
        // Wheeled over the list by the server: to the end, or some way up.
        const TPoint middle = list->ClientToScreen(Point(list->Width() / 2, list->Height() / 2));
        const bool down = step == 0 || resizeeq::Pick(rng, 0, 2) > 0;
        const int notches = down ? 30 : resizeeq::Pick(rng, 1, 5);
        ASSERT_TRUE(Click(middle, {"--repeat", std::to_string(notches), "--delay", "20", down ? "5" : "4"}));
        Application->ProcessMessages();
        const int scrolled = list->TopIndex();
        const int w = 700, h = step == 0 ? 950 : resizeeq::Pick(rng, 420, 1000);
        trail += " wheel " + std::string(down ? "down " : "up ") + std::to_string(notches) + " to " + std::to_string(scrolled) +
                 ", " + std::to_string(w) + " x " + std::to_string(h);
        resize(w, h);
        const std::string what = (GetParam() ? "under openbox:" : "bare:") + trail;
        // The fresh list at the size the window gave the frames list, wheeled as far.
        fresh->SetBounds(0, 0, list->Width(), list->Height());
        for (int k = 0; k < 40; ++k) fresh->Perform(WM_MOUSEWHEEL, MakeWParam(0, 120), 0);
        for (int k = 0; k < 60 && fresh->TopIndex() < scrolled && fresh->TopIndex() < fresh->LastTopIndex(); ++k) {
            Word key = VK_DOWN;
            fresh->KeyDown(key, 0);
        }
        EXPECT_EQ(list->RowCount(), fresh->RowCount()) << what;
        EXPECT_GE(list->TopIndex(), 0) << what;
        EXPECT_LE(list->TopIndex(), list->LastTopIndex()) << what;
        EXPECT_EQ(list->TopIndex(), fresh->TopIndex()) << what;
        ExpectRowsShowLines(list, what);
    }
    // Frame 0 is in reach again.
    ASSERT_TRUE(Click(list->ClientToScreen(Point(list->Width() / 2, list->Height() / 2)), {"--repeat", "40", "--delay", "20", "4"}));
    Application->ProcessMessages();
    EXPECT_EQ(list->TopIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(X, FramesListResizeX, ::testing::Bool(), WithOrWithout);

}  // namespace
