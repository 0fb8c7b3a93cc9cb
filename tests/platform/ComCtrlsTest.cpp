/*
 * Drives a progress bar, a status bar and a tool bar through their setters, window messages and
 * simulated clicks, then checks their state, their layout and the pixels they paint. The tests
 * place their control on the fixture's form, paint that whole form to a bitmap and read colours
 * from it, so pixel positions are in the form's coordinates and not the control's. A bitmap shows
 * the moment it was painted, so after a change of state the form is painted again before the next
 * look.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/controls/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"
#include "platform/TestRig.h"
#include "tests/platform/ControlFixture.h"

using namespace platform;

namespace {

// Gives the tests a form 400 wide, enough for the 202-pixel bars at x 10. The base SetUp runs
// first because form is used straight after it.
struct ComFixture : ControlFixture {
    void SetUp() override
    {
        ControlFixture::SetUp();
        form->SetBounds(0, 0, 400, 200);
    }
};

}  // namespace

TEST_F(ComFixture, ProgressBarKeepsItsPositionInRangeAndSteps)
{
    auto* bar = Add<TProgressBar>(10, 10, 200, 20);
    // The range is still the default 0 to 100, so 150 is cut to 100 and -5 to 0.
    bar->SetPosition(150);
    EXPECT_EQ(bar->Position(), 100);
    bar->SetPosition(-5);
    EXPECT_EQ(bar->Position(), 0);
    bar->SetStep(40);
    bar->StepIt();
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 80);
    // 80 + 40 = 120 is 20 past the end of 100, and StepIt carries that 20 over from the start.
    bar->StepIt();  // past the end: round again
    EXPECT_EQ(bar->Position(), 20);
    // StepBy stops at the end instead of wrapping: 20 + 500 gives 100.
    bar->StepBy(500);
    EXPECT_EQ(bar->Position(), 100);
    // A new range pulls the position into it at once, here from 100 down to 20.
    bar->SetRange(10, 20);
    EXPECT_EQ(bar->Position(), 20);
    // A nonzero WParam asks for the low end of the range, zero for the high end.
    EXPECT_EQ(bar->Perform(PBM_GETRANGE, 1), 10);
    EXPECT_EQ(bar->Perform(PBM_GETRANGE, 0), 20);
    EXPECT_EQ(bar->Perform(PBM_SETPOS, 15), 20);  // the old position
    EXPECT_EQ(bar->Perform(PBM_GETPOS), 15);
}

TEST_F(ComFixture, ProgressBarPaintsTheFilledPartInItsColours)
{
    // The 202-pixel bar spans x 10 to 211, and a 2-pixel edge on both sides leaves 198 columns, 12
    // to 209. At position 50 the first 99 are filled, 12 to 110, so 110 still has the bar colour
    // and 112 the background.
    auto* bar = Add<TProgressBar>(10, 10, 202, 20);
    bar->SetSmooth(true);
    bar->SetPosition(50);
    auto b = PaintToBitmap(form);
    const int y = 20;
    EXPECT_EQ(b->Canvas()->Pixel(12, y), Sys(clHighlight));  // the desktop's colours by default
    EXPECT_EQ(b->Canvas()->Pixel(110, y), Sys(clHighlight));
    EXPECT_EQ(b->Canvas()->Pixel(112, y), Sys(clBtnFace));
    bar->Perform(PBM_SETBARCOLOR, 0, LPARAM(RGB(255, 0, 0)));
    // The message returns the colour set before, which is CLR_DEFAULT as none had been set.
    EXPECT_EQ(bar->Perform(PBM_SETBKCOLOR, 0, LPARAM(RGB(0, 0, 255))), LPARAM(CLR_DEFAULT));
    b = PaintToBitmap(form);
    EXPECT_EQ(b->Canvas()->Pixel(12, y), clRed);
    EXPECT_EQ(b->Canvas()->Pixel(150, y), clBlue);
    // Blocks with gaps when not smooth.
    bar->SetSmooth(false);
    // At the full position no unfilled part remains, so a blue column can only be a gap between
    // blocks.
    bar->SetPosition(100);
    b = PaintToBitmap(form);
    int gaps = 0;
    for (int x = 12; x < 210; ++x) gaps += b->Canvas()->Pixel(x, y) == clBlue;
    EXPECT_GT(gaps, 20);
    SaveSnapshot(*b, "progress");
}

// A range to the ends of the integers fills the bar in proportion, as a small one does.
TEST_F(ComFixture, ProgressBarOverTheWholeIntegerRangeFillsInProportion)
{
    auto* bar = Add<TProgressBar>(10, 10, 202, 20);
    bar->SetSmooth(true);
    bar->Perform(PBM_SETBARCOLOR, 0, LPARAM(RGB(255, 0, 0)));
    bar->Perform(PBM_SETBKCOLOR, 0, LPARAM(RGB(0, 0, 255)));
    bar->SetRange(INT_MIN, INT_MAX);
    const int y = 20;
    // The span is 4294967295, more than an int holds, so the proportion can't be worked out in
    // int. Position 0 lies just over halfway, which gives 99 of the 198 columns; the tolerance of
    // 1 leaves room for rounding.
    for (const auto& [position, red] : {std::pair{INT_MAX, 198}, {0, 99}, {INT_MIN, 0}}) {
        bar->SetPosition(position);
        auto b = PaintToBitmap(form);
        int n = 0;
        for (int x = 12; x < 210; ++x) n += b->Canvas()->Pixel(x, y) == clRed;
        EXPECT_NEAR(n, red, 1) << position;
    }
}

TEST_F(ComFixture, StatusBarPanelsSitSideBySideWithTheirTexts)
{
    // The panel widths add up to 608, so at 700 the last panel has spare room to stretch into.
    form->SetWidth(700);
    auto* bar = new TStatusBar(form);
    bar->SetParent(form);
    const std::pair<const char*, int> panels[] = {{"  Appendage -", 70}, {"Hull", 120}, {" Frame -", 48},
                                                  {"Frame 1", 120}, {"X: 0.000m, Y: 0.000m, Z: 0.000m", 200},
                                                  {"", 50}};
    for (const auto& p : panels) {
        TStatusPanel* s = bar->Panels().Add();
        s->SetText(p.first);
        s->SetWidth(p.second);
    }
    bar->Panels()[0]->SetBevel(pbNone);
    EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());  // at the bottom
    EXPECT_EQ(bar->Width(), form->ClientWidth());
    EXPECT_EQ(bar->PanelRect(0).Left, 0);
    EXPECT_EQ(bar->PanelRect(1).Left, 70);
    // 70 + 120 + 48 = 238, the widths of the three panels before it.
    EXPECT_EQ(bar->PanelRect(3).Left, 238);
    EXPECT_EQ(bar->PanelRect(5).Right, bar->ClientWidth());  // the last reaches the end
    EXPECT_EQ(bar->PanelAt({75, 10}), 1);
    bar->Panels()[3]->SetText("Frame 12");
    EXPECT_EQ(bar->Panels()[3]->Text(), "Frame 12");
    EXPECT_EQ(bar->Panels()[3]->Index(), 3);
    EXPECT_THROW(bar->Panels()[6], base::EInvalidOperation);

    TStatusPanel* drawn = nullptr;
    TRect where;
    bar->Panels()[5]->SetStyle(psOwnerDraw);
    bar->OnDrawPanel = [&](TStatusBar*, TStatusPanel* p, const TRect& r) {
        drawn = p;
        where = r;
    };
    auto b = PaintToBitmap(form);
    SaveSnapshot(*b, "statusbar");
    EXPECT_EQ(drawn, bar->Panels()[5]);
    // The owner gets the area inside the panel's edge, one pixel in from the left.
    EXPECT_EQ(where.Left, bar->PanelRect(5).Left + 1);
    // Text shows inside the second panel, none in the empty third area beyond its text.
    const TRect second = bar->PanelRect(1);
    // PanelRect is relative to the bar, so the bar's top is added to reach the bitmap's rows; the
    // 2 pixels keep the panel's edge out of the area.
    EXPECT_GT(Dark(*b, Rect(second.Left + 2, bar->Top() + second.Top, second.Left + 30, bar->Top() + second.Bottom)), 5);
    bar->SetSimplePanel(true);
    bar->SetSimpleText("Ready");
    EXPECT_EQ(bar->PanelRect(0).Right, bar->ClientWidth());
}

// A panel draws only what fits it: a name of 10 MB costs the work of the panel's width and
// paints as a name of a few thousand characters with the same start (or end, or middle).
TEST_F(ComFixture, StatusBarPanelsDrawOnlyWhatFitsOfALongText)
{
    form->SetWidth(500);
    auto* bar = new TStatusBar(form);
    bar->SetParent(form);
    const TAlignment alignments[] = {taLeftJustify, taRightJustify, taCenter};
    for (TAlignment a : alignments) {
        TStatusPanel* p = bar->Panels().Add();
        p->SetWidth(150);
        p->SetAlignment(a);
    }
    // Panel texts of `length` characters: a start, a long middle and an end that differ.
    auto show = [&](std::size_t length) {
        // One repeated letter makes the clipped texts look alike at both lengths, and even 2000 of
        // them overflow a panel, so the two bitmaps can be compared pixel by pixel.
        const std::string middle(length, 'x');
        bar->Panels()[0]->SetText("Hull " + middle);
        bar->Panels()[1]->SetText(middle + " end");
        bar->Panels()[2]->SetText(middle);
        // The counter is a running total, so the difference is taken. Reading it after the SetText
        // calls leaves only the paint in the figure.
        const std::uint64_t before = TextCharactersHandled();
        auto b = PaintToBitmap(form);
        const std::uint64_t handled = TextCharactersHandled() - before;
        return std::make_pair(std::move(b), handled);
    };
    const auto [shortBar, shortWork] = show(2000);
    const auto [longBar, longWork] = show(10'000'000);
    EXPECT_LT(longWork, 20000u);
    EXPECT_EQ(longWork, shortWork);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TRect r = bar->PanelRect(i);
        int differ = 0;
        for (int y = bar->Top() + r.Top; y < bar->Top() + r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                differ += shortBar->Canvas()->Pixel(x, y) != longBar->Canvas()->Pixel(x, y);
        EXPECT_EQ(differ, 0);
        // Two blank panels would also compare equal, so this makes sure that text was drawn.
        EXPECT_GT(Dark(*longBar, Rect(r.Left + 2, bar->Top() + r.Top, r.Right - 2, bar->Top() + r.Bottom)), 20);
    }
}

TEST_F(ComFixture, ToolButtonsLineUpShowTheirPicturesAndClick)
{
    TImageList images(16, 16);
    TBitmap pics(32, 16);
    pics.Canvas()->Brush().SetColor(clRed);
    pics.Canvas()->FillRect(Rect(0, 0, 16, 16));
    pics.Canvas()->Brush().SetColor(clBlue);
    pics.Canvas()->FillRect(Rect(16, 0, 32, 16));
    // The 32-pixel bitmap is cut into two 16-pixel images: red becomes index 0 and blue index 1.
    images.Add(&pics);
    auto* bar = new TToolBar(form);
    bar->SetParent(form);
    bar->SetImages(&images);
    bar->SetFlat(true);
    std::vector<TToolButton*> buttons;
    std::vector<std::string> clicks;
    for (int i = 0; i < 5; ++i) {
        auto* b = new TToolButton(form);
        b->SetParent(bar);
        b->SetImageIndex(i % 2);
        b->SetHint("Button " + std::to_string(i));
        // i is captured by value, since the handler runs after the loop has ended.
        b->OnClick = [&clicks, i](TObject*) { clicks.push_back(std::to_string(i)); };
        buttons.push_back(b);
    }
    buttons[1]->SetStyle(tbsSeparator);
    buttons[3]->SetStyle(tbsCheck);
    buttons[4]->SetStyle(tbsCheck);
    // Grouped neighbours of the check style act like radio buttons: pressing one lets the other
    // up.
    buttons[3]->Grouped = buttons[4]->Grouped = true;
    EXPECT_EQ(bar->Top(), 0);
    EXPECT_EQ(buttons[0]->Left(), 0);
    EXPECT_EQ(buttons[1]->Width(), 8);
    // Button 0 takes 23 pixels and the separator 8, so button 2 starts at 31. The click at x 35
    // below therefore lands on button 2.
    EXPECT_EQ(buttons[2]->Left(), 31);
    ClickAt(bar, 5, 10);
    ClickAt(bar, 35, 10);
    EXPECT_EQ(clicks, (std::vector<std::string>{"0", "2"}));
    ClickAt(bar, buttons[3]->Left() + 5, 10);
    EXPECT_TRUE(buttons[3]->Down());
    ClickAt(bar, buttons[4]->Left() + 5, 10);
    EXPECT_TRUE(buttons[4]->Down());
    EXPECT_FALSE(buttons[3]->Down());
    ClickAt(bar, buttons[4]->Left() + 5, 10);  // a grouped one stays down
    EXPECT_TRUE(buttons[4]->Down());

    auto b = PaintToBitmap(form);
    // A 16-pixel image centred in 23 pixels starts at about x 3, so x 11 is near its middle.
    EXPECT_EQ(b->Canvas()->Pixel(11, 12), clRed);  // image 0 centred in button 0
    EXPECT_EQ(b->Canvas()->Pixel(buttons[2]->Left() + 11, 12), clRed);
    buttons[0]->SetEnabled(false);
    b = PaintToBitmap(form);
    EXPECT_NE(b->Canvas()->Pixel(11, 12), clRed);  // greyed
    SaveSnapshot(*b, "toolbar");
    buttons[2]->Free();
    EXPECT_EQ(bar->ButtonCount(), 4);
    // Freeing button 2 closes the gap: button 3 moves to 31, right after the separator.
    EXPECT_EQ(buttons[3]->Left(), 31);
}
