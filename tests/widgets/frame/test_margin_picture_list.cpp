// The page control's margin picture list: after any sequence of margin, picture and position
// changes its size is the one worked out from the margins, and a copy read from the
// control's stream has the same list and the same tab widths.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "platform/Streaming.h"
#include "platform/graphics/ImageList.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;
using namespace frame;

namespace {

// The steps run on a control that is already loaded, and may hand it the picture list, which they
// get as their second argument.
struct MarginSequence {
    const char* name;
    std::function<void(TExPageControl&, TImageList&)> steps;
    // The margin list's dimension along the tabs: picture + RightMargin + LeftMargin (tabs top
    // or bottom) or + TopMargin (tabs left or right).
    int expected;
};

// The sheets vector holds the sheets of the one control that exists at the time. Whoever deletes
// that control deletes its sheets and empties the vector before calling Control again.
struct MarginPictureList : FrameFixture {
    TImageList* pictures = nullptr;
    std::vector<TExTabSheet*> sheets;

    // Two sheets on a page control; loaded unless it is to be read from a stream.
    TExPageControl* Control(bool load = true)
    {
        auto* pc = Add<TExPageControl>(10, 10, 300, 200);
        if (load) pc->SetName("Pages");
        for (const char* caption : {"Hull", "Frames"}) {
            auto* s = new TExTabSheet(form);
            s->SetName(caption);
            s->SetCaption(caption);
            s->SetExPageControl(pc);
            sheets.push_back(s);
        }
        if (load) pc->Loaded();
        return pc;
    }
    static TSize ListSize(TExPageControl& pc)
    {
        TImageList* l = pc.Images();
        // No row expects -1, so a control without a list fails the size check instead of passing
        // as an empty one.
        return l ? TSize{l->Width(), l->Height()} : TSize{-1, -1};
    }
};

TEST_F(MarginPictureList, SizeFollowsTheMarginsAndMatchesACopyReadFromTheStream)
{
    // The form is given as owner and the list is shared by all rows, so it is still there when a
    // copy is read after the live control is gone.
    pictures = new TImageList(form);
    pictures->SetName("Pictures");
    pictures->SetSize(16, 16);
    TBitmap pic(16, 16);
    pictures->Add(&pic);
    const MarginSequence rows[] = {
        {"right 0 to 1", [](TExPageControl& p, TImageList&) { p.TabMargin().SetRightMargin(1); }, 1},
        {"right 0 to -5 to 1",
         [](TExPageControl& p, TImageList&) {
             // The negative margin must leave no trace: a list held at 0 that then grew by the
             // change from -5 to 1 would end at 6, not 1.
             p.TabMargin().SetRightMargin(-5);
             p.TabMargin().SetRightMargin(1);
         },
         1},
        {"right 4 twice, left 3 twice",
         [](TExPageControl& p, TImageList&) {
             // Setting a margin to the value it has must add nothing: 4 + 3 = 7, where adding each
             // time would give 14.
             p.TabMargin().SetRightMargin(4);
             p.TabMargin().SetRightMargin(4);
             p.TabMargin().SetLeftMargin(3);
             p.TabMargin().SetLeftMargin(3);
         },
         7},
        {"left -7 then 2, right 5",
         [](TExPageControl& p, TImageList&) {
             // Only the last left margin counts: 2 + 5 = 7.
             p.TabMargin().SetLeftMargin(-7);
             p.TabMargin().SetRightMargin(5);
             p.TabMargin().SetLeftMargin(2);
         },
         7},
        {"left 3, right 12, tabs to the left",
         [](TExPageControl& p, TImageList&) {
             // With the tabs on the left LeftMargin drops out, and TopMargin was not set, so
             // RightMargin's 12 is left.
             p.TabMargin().SetLeftMargin(3);
             p.TabMargin().SetRightMargin(12);
             p.SetExTabPosition(tpLeft);
         },
         12},
        {"top 6, right 2, tabs to the right, right 5",
         [](TExPageControl& p, TImageList&) {
             p.TabMargin().SetTopMargin(6);
             p.TabMargin().SetRightMargin(2);
             p.SetExTabPosition(tpRight);
             // This margin changes after the tabs have turned, so it must go to the list's height:
             // 6 + 5 = 11.
             p.TabMargin().SetRightMargin(5);
         },
         11},
        {"tabs to the left and back to the bottom, left 4, top 6, right 3",
         [](TExPageControl& p, TImageList&) {
             p.TabMargin().SetLeftMargin(4);
             p.TabMargin().SetTopMargin(6);
             p.SetExTabPosition(tpLeft);
             p.TabMargin().SetRightMargin(3);
             // Back at the bottom, LeftMargin counts again in place of TopMargin: 4 + 3 = 7,
             // though 3 was set while the tabs were on the left.
             p.SetExTabPosition(tpBottom);
         },
         7},
        {"pictures, left 5, right 3",
         [](TExPageControl& p, TImageList& i) {
             // The picture's 16 joins the margins: 16 + 5 + 3 = 24.
             p.SetExImages(&i);
             p.TabMargin().SetLeftMargin(5);
             p.TabMargin().SetRightMargin(3);
         },
         24},
        {"right -2 with pictures, then none",
         [](TExPageControl& p, TImageList& i) {
             p.TabMargin().SetRightMargin(-2);
             p.SetExImages(&i);
             p.TabMargin().SetRightMargin(6);
             // Taking the pictures away must take their 16 out again, leaving 6 and not 22.
             p.SetExImages(nullptr);
         },
         6},
    };
    for (const MarginSequence& r : rows) {
        SCOPED_TRACE(r.name);
        TExPageControl* live = Control();
        r.steps(*live, *pictures);
        const TSize got = ListSize(*live);
        // The margins stretch the list's height when the tabs are on the left or right, and its
        // width otherwise.
        const bool vertical = live->TabPosition() == tpLeft || live->TabPosition() == tpRight;
        EXPECT_EQ(vertical ? got.cy : got.cx, r.expected);

        // The copy: its margins, position and pictures read from the live control's stream.
        std::vector<TRect> tabs;
        // The tab rectangles are taken now because the live control is deleted before the copy
        // exists to compare with.
        for (int t = 0; t < 2; ++t) tabs.push_back(live->TabRectEx(t));
        TMemoryStream m;
        m.WriteComponent(live);
        // Writing leaves the position at the end, so it goes back to the start for the read.
        m.SetPosition(0);
        // The old sheets go before the copy is made, since its sheets take the same names on the
        // same form.
        for (TExTabSheet* s : sheets) delete s;
        sheets.clear();
        delete live;
        TExPageControl* copy = Control(false);
        m.ReadComponent(copy);
        const TSize read = ListSize(*copy);
        EXPECT_EQ(got.cx, read.cx);
        EXPECT_EQ(got.cy, read.cy);
        // The copy has its two sheets from Control, so a count of 2 shows that reading added none
        // and lost none. It also has to hold before tabs 0 and 1 are asked for.
        ASSERT_EQ(copy->GetPageCount(), 2);
        for (int t = 0; t < 2; ++t) {
            // Sizes alone are compared; where the tabs stand is left out.
            EXPECT_EQ(tabs[std::size_t(t)].Width(), copy->TabRectEx(t).Width()) << "tab " << t;
            EXPECT_EQ(tabs[std::size_t(t)].Height(), copy->TabRectEx(t).Height()) << "tab " << t;
        }
        for (TExTabSheet* s : sheets) delete s;
        sheets.clear();
        delete copy;
    }
}

}  // namespace
