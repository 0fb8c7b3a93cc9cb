// Scrolling a window's pixels, redraw switched off and on, hint data, drag images,
// keys posted to the parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/DragImageList.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/TestRig.h"

using namespace platform;

namespace {

// Bands of ten pixels, red and blue by turns, scrolled by Top bands; one line per
// SB_LINEDOWN, one page (five lines) per SB_PAGEDOWN, the thumb's position as it moves.
class TBands : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Index of the band shown in the top row. Paint gives row y the band y / 10 + top, even bands
    // red and odd ones blue.
    int top = 0;
    int paints = 0;
    // The clip box of the latest Paint, by which a test tells a repaint of the whole client area
    // from one of a strip.
    TRect lastClip;
    // One entry per scroll message, "code position", with the codes as numbers: 1 line down, 3
    // page down, 4 thumb released, 5 thumb moving, 6 top, 8 end of scrolling.
    std::vector<std::string> log;

    void Paint() override
    {
        ++paints;
        GetClipBox(Canvas()->Handle(), &lastClip);
        for (int y = 0; y < ClientHeight(); y += 10) {
            Canvas()->Brush().SetColor(((y / 10 + top) % 2) ? clBlue : clRed);
            Canvas()->FillRect(Rect(0, y, ClientWidth(), y + 10));
        }
    }
    void WMVScroll(TWMVScroll& m) override
    {
        // Logged before the switch, so the codes that scroll nothing appear in the log too.
        log.push_back(std::to_string(m.ScrollCode()) + " " + std::to_string(m.ScrollPos()));
        int to = top;
        switch (m.ScrollCode()) {
        case SB_LINEDOWN: to = top + 1; break;
        case SB_LINEUP: to = top - 1; break;
        case SB_PAGEDOWN: to = top + 5; break;
        case SB_PAGEUP: to = top - 5; break;
        case SB_THUMBTRACK: to = m.ScrollPos(); break;
        case SB_TOP: to = 0; break;
        // The thumb's release and the end of scrolling land here; SB_THUMBTRACK has already
        // brought the bands to the place.
        default: return;
        }
        // The last position is 20 because the tests set nMax 29 and a page of 10: 29 - 10 + 1.
        to = std::clamp(to, 0, 20);
        if (to == top) return;
        // The shift is old minus new: from 0 to 1 it is -10, so the pixels go up by one band. The
        // uncovered strip is invalidated and painted from a later message, by which time top holds
        // the new value.
        ScrollWindow(Handle(), 0, (top - to) * 10, nullptr, nullptr);
        top = to;
        // The bar does not follow by itself; without this GetScrollPos and the drawn thumb would
        // stay at the old place.
        SetScrollPos(Handle(), SB_VERT, top, true);
    }
};

// Gives each test a form of its own. Children are made with the form as owner, so no test frees
// them.
struct WindowFixture : ::testing::Test {
    TForm* form = nullptr;
    void SetUp() override
    {
        form = Construct<TForm>(Application);
        form->SetBounds(0, 0, 220, 160);
    }
    void TearDown() override { form->Free(); }
    template <class T>
    T* Child(int left, int top, int width, int height)
    {
        auto* c = new T(form);
        c->SetParent(form);
        c->SetBounds(left, top, width, height);
        return c;
    }
};

// Reads what the control shows now, without asking for a paint, so a scroll can be checked before
// its strip is filled.
TColor At(TCustomControl* c, int x, int y) { return c->Canvas()->Pixel(x, y); }

}  // namespace

TEST_F(WindowFixture, ScrollMessagesReachTheHandlerAndScrollWindowMovesThePixels)
{
    auto* b = Child<TBands>(0, 0, 100, 100);
    form->Show();
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 29;
    si.nPage = 10;
    SetScrollInfo(b->Handle(), SB_VERT, si, true);
    ASSERT_TRUE(ProcessUntil([&] { return b->paints > 0; }));
    // Read once the bar is set, as a vertical bar takes its width from the client area.
    const int width = b->ClientWidth();
    EXPECT_EQ(At(b, 5, 5), clRed);

    const int before = b->paints;
    HostScroll(b, SB_VERT, SB_LINEDOWN);
    // The moved pixels show at once; only the uncovered strip is painted.
    EXPECT_EQ(At(b, 5, 5), clBlue);
    ASSERT_TRUE(ProcessUntil([&] { return b->paints > before; }));
    // Ten pixels up in a client area 100 high leave only y 90 to 100 to paint.
    EXPECT_EQ(b->lastClip, Rect(0, 90, width, 100));
    EXPECT_EQ(At(b, 5, 95), clRed);  // band 10

    HostScroll(b, SB_VERT, SB_PAGEDOWN);
    EXPECT_EQ(b->top, 6);
    HostScroll(b, SB_VERT, SB_THUMBTRACK, 13);
    EXPECT_EQ(b->top, 13);
    EXPECT_EQ(GetScrollPos(b->Handle(), SB_VERT), 13);
    HostScroll(b, SB_VERT, SB_TOP);
    EXPECT_EQ(b->top, 0);
    // The last scrolls left strips waiting for their paint; they must be filled before the pixels
    // are read.
    Application->ProcessMessages();
    EXPECT_EQ(At(b, 5, 5), clRed);
    EXPECT_EQ(At(b, 5, 15), clBlue);
    // Each action logs its own code and then 8 for the end. The thumb logs 5 while moving and 4 on
    // release, both with position 13; the other codes carry 0.
    EXPECT_EQ(b->log, (std::vector<std::string>{"1 0", "8 0", "3 0", "8 0", "5 13", "4 13", "8 0", "6 0", "8 0"}));
    form->Hide();
}

TEST_F(WindowFixture, RedrawOffHoldsThePaintUntilItIsOnAgain)
{
    auto* b = Child<TBands>(0, 0, 100, 100);
    form->Show();
    ASSERT_TRUE(ProcessUntil([&] { return b->paints > 0; }));
    const int before = b->paints;
    b->Perform(WM_SETREDRAW, 0);
    EXPECT_FALSE(b->RedrawEnabled());
    // Tries both ways to a paint, the immediate one through Update and the queued one through the
    // message loop; neither may raise the count.
    b->Invalidate();
    b->Update();
    Application->ProcessMessages();
    EXPECT_EQ(b->paints, before);
    b->Perform(WM_SETREDRAW, 1);
    // No new Invalidate here: the paint held back must come from switching redraw on.
    EXPECT_TRUE(ProcessUntil([&] { return b->paints > before; }));
    const int after = b->paints;
    // RDW_UPDATENOW paints inside the call, so the count is checked without running messages and
    // must rise by exactly one.
    EXPECT_TRUE(RedrawWindow(b->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
    EXPECT_EQ(b->paints, after + 1);
    form->Hide();
}

// The whole invalidated while a part already waits for its paint: the whole is painted, not
// the part alone (a region that only overlaps the control does not hold all of it).
TEST_F(WindowFixture, TheWholeInvalidatedWhileAPartWaitsIsPaintedWhole)
{
    auto* b = Child<TBands>(0, 0, 100, 100);
    form->Show();
    ASSERT_TRUE(ProcessUntil([&] { return b->paints > 0; }));
    const TRect whole = b->ClientRect();
    const struct {
        const char* what;
        // The last case stops one pixel row short of the bottom, the closest a part comes to the
        // whole.
        TRect part;
    } cases[] = {{"a corner", Rect(0, 0, 10, 10)}, {"a strip", Rect(0, 40, whole.Right, 60)}, {"most of it", Rect(0, 0, whole.Right, 99)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs paints left over from the case before, so that the count and the clip belong to
        // this one.
        Application->ProcessMessages();
        const int before = b->paints;
        b->InvalidateRect(c.part);
        b->Invalidate();
        ASSERT_TRUE(ProcessUntil([&] { return b->paints > before; }));
        // A second paint of the part alone would run here and overwrite lastClip, which the next
        // line would catch.
        Application->ProcessMessages();
        EXPECT_EQ(b->lastClip, whole);
    }
    form->Hide();
}

namespace {
// Only its address matters: the same pointer must arrive at the hint window.
int gHintPayload = 7;
class TDataHint : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void CMHintShow(TCMHintShow& m) override
    {
        // Filled while the hint is being prepared; HintStr replaces the control's own text,
        // "plain".
        HintInfoOf(m)->HintData = &gHintPayload;
        HintInfoOf(m)->HintStr = "with data";
    }
};
class TDataHintWindow : public THintWindow {
public:
    using THintWindow::THintWindow;
    // Static because the window is created through the registered function and the test holds no
    // instance beforehand.
    static void* seen;
    void ActivateHintData(TRect r, const std::string& hint, void* data) override
    {
        seen = data;
        // The base call does the showing; without it the checks of Shown and Caption would have
        // nothing to see.
        THintWindow::ActivateHintData(r, hint, data);
    }
};
void* TDataHintWindow::seen = nullptr;
}  // namespace

TEST_F(WindowFixture, HintDataReachesTheHintWindowWhichShowsAndHides)
{
    SetHintWindowClass([](TComponent* owner) -> THintWindow* { return new TDataHintWindow(owner); });
    auto* c = Child<TDataHint>(10, 10, 50, 30);
    c->SetHint("plain");
    c->SetShowHint(true);
    form->Show();
    ASSERT_TRUE(Application->ActivateHintFor(c, {3, 4}));
    EXPECT_EQ(TDataHintWindow::seen, &gHintPayload);
    THintWindow* w = Application->HintWindow();
    EXPECT_TRUE(w->Shown());
    EXPECT_EQ(w->Caption(), "with data");
    EXPECT_FALSE(w->Focused());
    Application->HideHint();
    EXPECT_FALSE(w->Shown());
    // The registered class is not part of the fixture and would outlast this test, so it is taken
    // out again.
    SetHintWindowClass(nullptr);
    form->Hide();
}

namespace {
class TPictureSource : public TCustomControl {
public:
    explicit TPictureSource(TComponent* owner) : TCustomControl(owner), images(8, 8)
    {
        TBitmap b(8, 8);
        b.Canvas()->Brush().SetColor(clGreen);
        b.Canvas()->FillRect(Rect(0, 0, 8, 8));
        images.Add(&b);
        // Picks image 0 with its hot spot at (2, 3).
        images.SetDragImage(0, 2, 3);
    }
    TDragImageList images;
    // Hands out a pointer to a member, so the list lives as long as the control and the caller
    // must not free it.
    TDragImageList* GetDragImages() override { return &images; }
};
}  // namespace

TEST_F(WindowFixture, TheDragImageFollowsTheMouseAndCancelDragEndsTheDrag)
{
    auto* src = Child<TPictureSource>(10, 10, 40, 40);
    form->Show();
    std::vector<std::string> log;
    src->OnEndDrag = [&](TObject*, TObject* target, int, int) { log.push_back(target ? "end on" : "end nowhere"); };
    SendMouse(src, WM_LBUTTONDOWN, 5, 5);
    // True starts the drag at once, without waiting for the mouse to move some distance.
    src->BeginDrag(true);
    EXPECT_TRUE(src->images.Dragging());
    SendMouse(src, WM_MOUSEMOVE, 30, 20);
    // DragPos is in screen coordinates and is the mouse's own point, not shifted by the hot spot.
    EXPECT_EQ(src->images.DragPos(), src->ClientToScreen(Point(30, 20)));
    EXPECT_TRUE(src->images.ImageShown());
    // A cancelled drag has no target, so OnEndDrag gets null and logs "end nowhere".
    CancelDrag();
    EXPECT_FALSE(src->Dragging());
    EXPECT_FALSE(src->images.Dragging());
    EXPECT_FALSE(src->images.ImageShown());
    EXPECT_EQ(log, (std::vector<std::string>{"end nowhere"}));
    form->Hide();
}

TEST_F(WindowFixture, AKeyPostedToTheParentRunsAfterTheCurrentMessage)
{
    auto* child = Child<TBands>(0, 0, 50, 50);
    std::vector<std::string> order;
    child->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        order.push_back("child " + std::to_string(key));
        PostMessage(form->Handle(), WM_KEYDOWN, key, 0);
        // Cleared only after the post has used it; the other way round the form would receive key
        // 0.
        key = 0;
    };
    form->OnKeyDown = [&](TObject*, Word& key, TShiftState) { order.push_back("form " + std::to_string(key)); };
    SendKey(child, VK_DOWN);
    order.push_back("returned");
    Application->ProcessMessages();
    // VK_DOWN is 40. Had the key been sent rather than posted, "form 40" would stand before
    // "returned".
    EXPECT_EQ(order, (std::vector<std::string>{"child 40", "returned", "form 40"}));
}

TEST_F(WindowFixture, TheDrawnScrollBarAnswersTheMouseAtItsArrowsPageAreaAndThumb)
{
    auto* b = Child<TBands>(0, 0, 100, 100);
    form->Show();
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 29;
    si.nPage = 10;
    SetScrollInfo(b->Handle(), SB_VERT, si, true);
    HostScrollBarMouse(b, SB_VERT, {8, -4}, {8, -4});  // the down arrow
    EXPECT_EQ(b->top, 1);
    HostScrollBarMouse(b, SB_VERT, {8, -24}, {8, -24});  // the page area under the thumb
    EXPECT_EQ(b->top, 6);
    EXPECT_EQ(b->log, (std::vector<std::string>{"1 0", "8 0", "3 0", "8 0"}));
    b->log.clear();
    // The thumb dragged to the bottom: tracking, its last position, the end.
    SCROLLINFO now;
    now.fMask = SIF_POS;
    GetScrollInfo(b->Handle(), SB_VERT, now);
    // With the position at 6 the press lands at y = 16 + 2 + 12 = 30, on the thumb where it stands
    // now. The release at 200 is far past the end, so the position stops at 20.
    HostScrollBarMouse(b, SB_VERT, {8, 16 + 2 + now.nPos * 2}, {8, 200});
    // The number of tracking messages is not fixed, so the checks count from the end. With fewer
    // than three entries the unsigned index size - 3 would wrap round.
    ASSERT_GE(b->log.size(), 3u);
    EXPECT_EQ(b->log[b->log.size() - 3].substr(0, 2), "5 ");
    EXPECT_EQ(b->log[b->log.size() - 2], "4 20");
    EXPECT_EQ(b->log.back(), "8 0");
    EXPECT_EQ(b->top, 20);
    form->Hide();
}

namespace {

// A borderless pop-up whose bottom-right ten pixels are a sizing corner.
class TGripPopup : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int presses = 0;
    void CreateParams(TCreateParams& p) override
    {
        // The base fills the parameters first; the style is then replaced as a whole, which leaves
        // no caption, border or child flag.
        TCustomControl::CreateParams(p);
        p.Style = DWORD(WS_POPUP);
    }
    void WMNCHitTest(TMessage& m) override
    {
        // The hit test message carries screen coordinates, while the corner is measured in the
        // client area.
        const TPoint p = ScreenToClient(Point(m.LParamLo(), m.LParamHi()));
        // At 80 by 60 the corner answers from x 71 and y 51 on, so (75, 55) is in it and (20, 20)
        // is the client's.
        m.Result = p.X > Width() - 10 && p.Y > Height() - 10 ? HTBOTTOMRIGHT : HTCLIENT;
    }
    void WMLButtonDown(TWMMouse& m) override
    {
        ++presses;
        TCustomControl::WMLButtonDown(m);
    }
};

TEST(SizingGrip, TheCornerThatAnswersTheSizingHitTestSizesThePopUp)
{
    EnsurePlatform();
    TGripPopup popup(nullptr);
    popup.SetBounds(100, 100, 80, 60);
    popup.Show();
    HostMouse(&popup, hmMove, mbLeft, 75, 55);
    EXPECT_EQ(ShownCursor(&popup), "size-nwse");
    HostMouse(&popup, hmPress, mbLeft, 75, 55);
    HostMouse(&popup, hmMove, mbLeft, 95, 75);
    HostMouse(&popup, hmRelease, mbLeft, 95, 75);
    // The mouse went 20 pixels right and down: 80 + 20 and 60 + 20. The left edge stays, as only
    // the bottom-right corner moves.
    EXPECT_EQ(popup.Width(), 100);
    EXPECT_EQ(popup.Height(), 80);
    EXPECT_EQ(popup.Left(), 100);
    EXPECT_EQ(popup.presses, 0);  // the corner is not the client's
    // Inside, the press is the client's and sizes nothing.
    HostMouse(&popup, hmPress, mbLeft, 20, 20);
    HostMouse(&popup, hmMove, mbLeft, 40, 40);
    HostMouse(&popup, hmRelease, mbLeft, 40, 40);
    EXPECT_EQ(popup.presses, 1);
    EXPECT_EQ(popup.Width(), 100);
    // It never shrinks below a pixel.
    HostMouse(&popup, hmPress, mbLeft, 95, 75);
    HostMouse(&popup, hmMove, mbLeft, -500, -500);
    HostMouse(&popup, hmRelease, mbLeft, -500, -500);
    EXPECT_EQ(popup.Width(), 1);
    EXPECT_EQ(popup.Height(), 1);
}

}  // namespace
