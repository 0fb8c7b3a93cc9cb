// What showing and painting a window costs beyond its pixels: no helper threads, and no
// pixels of its own under its children.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/GDI.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"

extern char** environ;

using namespace platform;

namespace {

constexpr const char* kFresh = "KORVELO_TEST_FRESH_PROCESS";

int ThreadCount()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

}  // namespace

// A window whose children cover parts of it is shown a rectangle at a time: copying it
// under a clip of many rectangles would start the toolkit's drawing threads, one a core.
TEST(HostWindow, ShowingAWindowWithChildrenStartsNoThreads)
{
    if (!std::getenv(kFresh)) {
        // Again in a process of its own: the threads, once started, stay for its life.
        EXPECT_EQ(testsupport::RunTestInChild("HostWindow.ShowingAWindowWithChildrenStartsNoThreads", std::string(kFresh) + "=1"), 0);
        return;
    }
    const int before = ThreadCount();
    auto* form = Construct<TForm>(Application);
    form->SetBounds(0, 0, 600, 480);
    form->SetColor(clWhite);
    // Panels on the left and right with a gap between: the form's own part is many rectangles.
    for (int i = 0; i < 2; ++i) {
        auto* p = new TPanel(form);
        p->SetParent(form);
        p->SetBounds(20 + i * 300, 20, 260, 400);
        p->SetColor(i ? clBlue : clRed);
    }
    form->Show();
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    form->Repaint();
    Application->ProcessMessages();
    EXPECT_EQ(ThreadCount(), before);
    form->Free();
}

// A window's own picture gets pixels where it shows: the parts its children cover stay
// untouched until they show (a child hidden), and what shows then is the window's colour.
TEST(HostWindow, PaintingFillsOnlyWhatTheChildrenLeaveShowing)
{
    auto* form = Construct<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    form->SetColor(clWhite);
    TPanel* panels[2];
    for (int i = 0; i < 2; ++i) {
        auto* p = panels[i] = new TPanel(form);
        p->SetParent(form);
        p->SetBevelOuter(bvNone);
        p->SetBounds(0, i * 150, 400, i ? 150 : 140);  // a strip of the form between them
        p->SetColor(i ? clBlue : clRed);
    }
    form->Show();
    form->Repaint();
    Application->ProcessMessages();
    const int strip = form->ClientWidth() * 10;
    EXPECT_GE(BackingPixelsHeld(panels[0]), 400 * 140);
    EXPECT_EQ(BackingPixelsHeld(form), strip);
    // A child hidden: the form paints what it covered, in the form's colour.
    panels[0]->SetVisible(false);
    form->Repaint();
    Application->ProcessMessages();
    EXPECT_EQ(BackingPixelsHeld(form), strip + 400 * 140);
    auto shot = GrabWindow(form);
    EXPECT_EQ(ColorToRGB(shot->Canvas()->Pixel(200, 70)), ColorToRGB(clWhite));
    EXPECT_EQ(ColorToRGB(shot->Canvas()->Pixel(200, 200)), ColorToRGB(clBlue));
    form->Free();
}

namespace {

// Stripes ten pixels wide, by the column of what it shows: client x shows column x + shift.
class Stripes : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int shift = 0;
    void Paint() override
    {
        TRect clip;
        GetClipBox(Canvas()->Handle(), &clip);
        for (int x = clip.Left - (clip.Left % 10 + 10) % 10; x < clip.Right; x += 10) {
            Canvas()->Brush().SetColor(((x + shift) / 10) % 2 ? clBlue : clYellow);
            Canvas()->FillRect(Rect(x, clip.Top, x + 10, clip.Bottom));
        }
    }
};

// The form's pixels with a child of the given width at -left, scrolled by `scroll` pixels
// (ScrollWindow) after it shows; the pixels of pictures made for it go to `made`.
std::unique_ptr<TBitmap> StripesShown(int width, int left, int scroll, long long& made)
{
    auto* form = Construct<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    auto* s = new Stripes(form);
    s->SetParent(form);
    s->SetBounds(-left, 20, width, 260);
    const long long before = PicturePixelsMade();
    form->Show();
    form->Repaint();
    Application->ProcessMessages();
    if (scroll) {
        s->shift += scroll;
        ScrollWindow(s->Handle(), -scroll, 0, nullptr, nullptr);
        s->Update();
        Application->ProcessMessages();
    }
    made = PicturePixelsMade() - before;
    auto shot = GrabWindow(form);
    form->Free();
    Application->ProcessMessages();
    return shot;
}

int PixelsDiffering(TBitmap& a, TBitmap& b)
{
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y);
    return n;
}

}  // namespace

// A child far larger than its parent keeps pixels for what shows of it, and shows the same
// as a child just larger than the parent: at any place in it, and scrolled, where what
// scrolls in comes from outside the pixels kept and is painted.
TEST(HostWindow, AWindowFarLargerThanItsParentKeepsPixelsForWhatShows)
{
    EnsurePlatform();
    const struct {
        int left, scroll;
    } cases[] = {{0, 0}, {0, 50}, {0, 7}, {5000, 0}, {5000, 50}, {999000, 0}, {999000, 30}};
    for (const auto& k : cases) {
        SCOPED_TRACE("at " + std::to_string(k.left) + ", scrolled " + std::to_string(k.scroll));
        long long largeMade = 0, smallMade = 0;
        auto large = StripesShown(1000000, k.left, k.scroll, largeMade);
        auto small = StripesShown(k.left + 1000, k.left, k.scroll, smallMade);
        EXPECT_EQ(PixelsDiffering(*large, *small), 0);
        // The form's picture, the child's (what shows of it) and the grab.
        EXPECT_LE(largeMade, 3LL * 400 * 300);
    }
}

namespace {

class Plain : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    using TCustomControl::Canvas;
    void Paint() override
    {
        Canvas()->Brush().SetColor(clWhite);
        Canvas()->FillRect(ClientRect());
    }
};

class Mark : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    using TGraphicControl::Canvas;
    void Paint() override
    {
        Canvas()->Brush().SetColor(clSilver);
        Canvas()->FillRect(ClientRect());
    }
};

enum class Through { Window, Child };

// A window 2000 wide in a panel of 300 x 200 on a form of 400 x 300, with a graphic child at
// (150, 40) of it, 100 x 40. The window's or the child's canvas is taken outside paint before
// `change` (held) or after it (fresh), then a red square drawn through it at (160, 50) of the
// window, 20 x 20: the colours a fresh DC of the window reads at that square's corners and
// just outside them.
std::vector<COLORREF> DrawnThroughACanvas(bool held, Through through, const std::function<void(TPanel&, Plain&)>& change)
{
    auto* form = Construct<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(0, 0, 300, 200);
    auto* c = new Plain(form);
    c->SetParent(panel);
    c->SetBounds(0, 0, 2000, 1000);
    auto* mark = new Mark(form);
    mark->SetParent(c);
    mark->SetBounds(150, 40, 100, 40);
    form->Show();
    form->Repaint();
    Application->ProcessMessages();
    TCanvas* canvas = through == Through::Window ? c->Canvas() : mark->Canvas();
    const TPoint at = through == Through::Window ? TPoint{160, 50} : TPoint{10, 10};
    if (held) canvas->Handle();
    change(*panel, *c);
    canvas->Brush().SetColor(clRed);
    canvas->FillRect(Rect(at.X, at.Y, at.X + 20, at.Y + 20));
    std::vector<COLORREF> read;
    HDC dc = GetDC(c->Handle());
    for (const TPoint p : {TPoint{160, 50}, TPoint{179, 69}, TPoint{159, 50}, TPoint{180, 69}}) read.push_back(GetPixel(dc, p.X, p.Y));
    ReleaseDC(c->Handle(), dc);
    form->Free();
    Application->ProcessMessages();
    return read;
}

}  // namespace

// A window's canvas taken outside paint draws where a fresh one does after the window's
// pixels are kept for another part of it: the window moved, its parent moved or resized,
// with a paint between or the pixels taken again before it.
TEST(HostWindow, ACanvasTakenOutsidePaintDrawsWhereAFreshOneDoes)
{
    EnsurePlatform();
    auto painted = [](TPanel& p) {
        p.Parent()->Repaint();
        Application->ProcessMessages();
    };
    auto taken = [](Plain& c) { ReleaseDC(c.Handle(), GetDC(c.Handle())); };
    const struct {
        const char* name;
        std::function<void(TPanel&, Plain&)> change;
    } cases[] = {
        {"moved, painted", [&](TPanel& p, Plain& c) { c.SetLeft(-100), painted(p); }},
        {"moved, taken", [&](TPanel&, Plain& c) { c.SetLeft(-100), taken(c); }},
        {"parent moved, painted", [&](TPanel& p, Plain&) { p.SetLeft(-100), painted(p); }},
        {"parent moved, taken", [&](TPanel& p, Plain& c) { p.SetLeft(-100), taken(c); }},
        {"parent resized, taken", [&](TPanel& p, Plain& c) { p.SetBounds(-50, 0, 400, 250), taken(c); }},
    };
    const COLORREF red = ColorToRGB(clRed);
    for (const auto& k : cases)
        for (Through through : {Through::Window, Through::Child}) {
            SCOPED_TRACE(std::string(k.name) + (through == Through::Window ? ", the window's canvas" : ", a child's"));
            const std::vector<COLORREF> fresh = DrawnThroughACanvas(false, through, k.change);
            const std::vector<COLORREF> held = DrawnThroughACanvas(true, through, k.change);
            EXPECT_EQ(fresh[0], red);
            EXPECT_EQ(fresh[1], red);
            EXPECT_NE(fresh[2], red);
            EXPECT_NE(fresh[3], red);
            EXPECT_EQ(held, fresh);
        }
}
