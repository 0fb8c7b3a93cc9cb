// The colour cube, the spectrum and the style pickers against models kept here: random
// colours and indexes set, the hint and the selection style switched, the face's style, size
// and appearance changed, the drop-down opened and closed by F2, Esc, the button, another
// window and a release in the panel, other keys that change nothing, the pointer moved over
// cells, gaps, the picture, items and margins, pressed and released. After each step the
// choice, its reports, whether the drop-down shows and what the panel and the face show,
// read back from their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FlatTestUtil.h"
#include "PickerSession.h"
#include "support/Generators.h"
#include "platform/graphics/ImageList.h"
#include "widgets/flat/ColorSelectors.h"
#include "widgets/flat/StyleSelectors.h"
#include "widgets/flat/TableSelector.h"

using namespace flat;
using namespace flattest;

namespace {

// ---------------------------------------------------------------- the colour cube

// The honeycomb as the user sees it: 13 rows of 7 .. 13 .. 7 cells, 12 pixels apart, rows
// 10 pixels apart, each row half a cell in from the longer one; colours as stored, row by row.
const TColor kCube[127] = {
    0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000,                                // 1
    0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333,                      // 2
    0x808000, 0x999900, 0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333, 0x996666,            // 3
    0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066, 0xCC0066,  // 4
    0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399,
    0xFF0099,  // 5
    0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC,
    0xFF00CC, 0xCC0099,  // 6
    0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF, 0xFF66FF,
    0xFF00FF, 0xCC00CC, 0x660066,  // 7
    0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF, 0xCC33FF,
    0x9900CC, 0x800080,  // 8
    0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF, 0x9933CC,
    0x990099,                                                                                            // 9
    0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF, 0x9300D6, 0x663399,  // 10
    0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC, 0x330066,            // 11
    0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099,                      // 12
    0x003366, 0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080, 0x2100A5};                               // 13

// x and y are the middle of the cell in the panel's pixels; hits and marks are measured from
// there.
struct CubeCell {
    int x, y;
    TColor colour;
};

std::vector<CubeCell> CubeCells()
{
    std::vector<CubeCell> cells;
    // Row 0 has 13 - 6 = 7 cells starting at 19 + 36 = 55, and row 6 has 13 starting at 19. So
    // cell 1 lies at 55,20 and cell 58, the first of the longest row, at 19,80. The cells add up
    // to the 127 colours, and cells.size() is the index of the next colour because it is read
    // before the cell is added.
    for (int row = 0; row < 13; ++row) {
        const int n = 13 - std::abs(row - 6);
        const int left = 19 + 6 * std::abs(row - 6);
        for (int k = 0; k < n; ++k) cells.push_back({left + 12 * k, 20 + 10 * row, kCube[cells.size()]});
    }
    return cells;
}

// Start makes a selector and copies its first state, Step sends it one random action and changes
// the fields below in the same way, and Check compares the two, down to the pixels. The selector's
// choice and the cube's own state are kept apart, because the cube takes over the colour and the
// hint setting only when it opens.
struct CubeModelTest : PickerSession {
    TExColorSelector* sel = nullptr;
    std::vector<CubeCell> cells = CubeCells();
    // The model.
    TColor colour = clNone, cubeColour = clNone;
    TColorSelectionStyle style = csColorCube;
    // hintOn is the selector's setting now, panelHints the one the cube opened with; a switch made
    // while closed reaches the cube at its next opening.
    bool hintOn = true, panelHints = true;
    // Both are cell numbers from 1, with -1 for none, so a number is one more than the index into
    // cells.
    int selected = -1, hot = -1;
    // Kept from one opening to the next: Opened does not clear it, so an old text is expected
    // until the pointer changes it.
    std::string hint;

    // The lowest-numbered cell within 6 pixels of p, numbered from 1; -1 between cells.
    int CellAt(TPoint p) const
    {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int dx = p.X - cells[i].x, dy = p.Y - cells[i].y;
            // Neighbours in a row are 12 apart, so their circles meet: 61,20 is 6 from both cell 1
            // at 55 and cell 2 at 67 and counts as cell 1. Circles of adjoining rows overlap
            // slightly, and there the upper row wins.
            if (dx * dx + dy * dy <= 36) return int(i) + 1;
        }
        return -1;
    }
    int FirstOf(TColor c) const
    {
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].colour == c) return int(i) + 1;
        // A colour the cube does not hold, such as 0x123456, opens it with no cell selected.
        return -1;
    }
    void Opened() override
    {
        open = true;
        held = false;
        pointer = Point(-1, -1);
        // In another selection style the cube stays closed, so what it last held must not change
        // in the model either.
        if (style != csColorCube) return;
        cubeColour = colour;
        selected = FirstOf(colour);
        hot = -1;
        panelHints = hintOn;
        pointer = Point(-1, -1);
    }

    void Start() override
    {
        button = sel = Make<TExColorSelector>();
        sel->SetBounds(20, 20, 40, 23);
        sel->SetColorSelectionStyle(csColorCube);
        style = csColorCube;
        colour = sel->GetSelectedColor();
        hintOn = sel->ShowRGBHint;
        hint.clear();
    }
    void Step() override
    {
        if (!open) {
            // Three of the seven values change a setting while the drop-down is closed; the other
            // four go to OpenStep, so openings stay frequent.
            switch (r->Below(7)) {
            case 0: {
                // Out of a hundred draws about 60 are cube colours, 20 no colour and 10 each
                // 0x123456 and black, neither of which is in the cube.
                const TColor c = r->Chance(60) ? cells[std::size_t(r->Below(127))].colour
                                 : r->Chance(50)   ? clNone
                                                   : TColor(r->Chance(50) ? 0x123456 : 0x000000);
                trace << "colour " << Hex(c) << "\n";
                sel->SetSelectedColor(c);
                // A colour set from code is not reported, so nothing is added to reports here;
                // only choices made with the mouse are.
                colour = c;
                break;
            }
            case 1:
                hintOn = !hintOn;
                trace << "hint " << hintOn << "\n";
                sel->ShowRGBHint = hintOn;
                break;
            case 2: {
                // The palette or the spectrum opens in the same window between the cube's openings.
                static const TColorSelectionStyle kStyles[] = {csColorCube, csColorCube, csDiscrete, csSpectrum};
                style = r->Pick(kStyles);
                trace << "selection style " << int(style) << "\n";
                sel->SetColorSelectionStyle(style);
                break;
            }
            default: OpenStep(); break;
            }
            return;
        }
        // Palette and spectrum only get closed here. Their part is to have used the same window
        // before the cube opens in it again.
        if (style != csColorCube) {
            CloseStep();
            return;
        }
        TExColorCubePanel* cube = sel->CubePanel();
        switch (r->Below(12)) {
        case 0: case 1: case 2: case 3: {
            TPoint p;
            if (r->Chance(70)) {
                const CubeCell& c = cells[std::size_t(r->Below(127))];
                // Up to 7 pixels off the middle, with a hit radius of 6, puts moves inside a cell,
                // on its edge and just outside it.
                p = Point(c.x + r->Between(-7, 7), c.y + r->Between(-7, 7));
            } else {
                p = Point(r->Between(0, cube->Width() - 1), r->Between(0, cube->Height() - 1));
            }
            trace << "move " << p.X << "," << p.Y << (held ? " held" : "") << "\n";
            pointer = p;
            SendMouse(cube, WM_MOUSEMOVE, p.X, p.Y, held ? TShiftState(ssLeft) : TShiftState(0));
            const int c = CellAt(p);
            // Between cells the hint goes but the hot cell stays. So leaving cell 5 for a gap and
            // coming back to cell 5 sets no hint again, because c equals hot; it takes another
            // cell to bring a text back.
            if (c < 0) {
                if (panelHints) hint.clear();
            } else if (c != hot) {
                hot = c;
                if (panelHints) {
                    const TColor v = cells[std::size_t(c - 1)].colour;
                    char text[64];
                    // The lowest byte of a colour is red: 0x663300 reads "Red: 0,  Green: 51,
                    // Blue: 102".
                    std::snprintf(text, sizeof text, "Red: %d,  Green: %d,  Blue: %d", int(v & 0xFF),
                                  int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
                    hint = text;
                }
            }
            break;
        }
        case 4: case 5:
            // A press needs a pointer position, and opening resets it to -1,-1, so at least one
            // move comes before the first press.
            if (!held && pointer.X >= 0) {
                trace << "press\n";
                held = true;
                SendMouse(cube, WM_LBUTTONDOWN, pointer.X, pointer.Y, ssLeft);
                // The cube chooses on the press, not on the release, and reports -1 because a
                // colour has no item index. A press between cells holds the mouse but chooses
                // nothing.
                if (const int c = CellAt(pointer); c > 0) {
                    selected = c;
                    cubeColour = colour = cells[std::size_t(c - 1)].colour;
                    reports.push_back(-1);
                }
            }
            break;
        case 6: case 7:
            // A release closes the drop-down whether or not the press had hit a cell; the choice,
            // if there was one, is already made.
            if (held) {
                Release(cube);
                Closed();
            }
            break;
        default: CloseStep(); break;
        }
    }

    void Check() override
    {
        Same(Hex(sel->GetSelectedColor()), Hex(colour), "chosen colour");
        Same(List(got), List(reports), "reports");
        Same(sel->DropDownWindow()->Visible(), open, "drop-down shown");
        auto face = PaintToBitmap(sel);
        // 20,11 is about the middle of the 40 by 23 face, well inside the swatch. With no colour
        // chosen the face is not read.
        if (colour != clNone) SameColour(At(*face, 20, 11), ColorToRGB(colour) & 0xFFFFFF, "the face's swatch");
        if (!open || !fault.empty()) return;
        TExColorCubePanel* cube = sel->CubePanel();
        Same(sel->Panel() != nullptr, true, "a panel");
        // Without a panel the lines below would go through a null pointer, so the check ends at
        // the first mismatch.
        if (!fault.empty()) return;
        Same(sel->DropDownWindow()->Width(), sel->Panel()->Width(), "the window as wide as its panel");
        Same(sel->DropDownWindow()->Height(), sel->Panel()->Height(), "the window as high as its panel");
        Same(sel->Panel()->Visible(), true, "the panel shows");
        if (style != csColorCube) {
            Same(sel->Panel() != cube, true, "another panel than the cube");
            return;
        }
        Same(sel->Panel() == cube, true, "the cube is the panel");
        Same(Hex(cube->SelectedColor()), Hex(cubeColour), "the cube's colour");
        Same(cube->SelectedCell(), selected, "selected cell");
        Same(cube->HotCell(), hot, "hot cell");
        Same(cube->Hint(), hint, "hint");
        Same(cube->ShowHint(), panelHints, "hints shown");
        // The size follows from the cells: the last middle of the longest row is 19 + 144 = 163,
        // and 19 more make 182; the last row lies at 140, and 20 more make 160.
        Same(cube->Width(), 182, "width");
        Same(cube->Height(), 160, "height");
        auto b = PaintToBitmap(cube);
        for (std::size_t i = 0; i < cells.size() && fault.empty(); ++i) {
            const CubeCell& c = cells[i];
            const int n = int(i) + 1;
            const COLORREF own = ColorToRGB(c.colour) & 0xFFFFFF;
            const std::string what = "cell " + std::to_string(n) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
            SameColour(At(*b, c.x, c.y), own, what + ", its middle");
            // The marks: an outer hexagon in black (selected) or red (hot), a white one inside.
            const bool marked = n == selected || n == hot;
            // Black wins when a cell is both selected and hot. As the lowest byte is red, 0x0000FF
            // is the red of the hot mark.
            const COLORREF outer = n == selected ? 0x000000 : n == hot ? 0x0000FF : own;
            SameColour(At(*b, c.x - 5, c.y), outer, what + ", its outer mark");
            SameColour(At(*b, c.x + 5, c.y), outer, what + ", its outer mark on the right");
            SameColour(At(*b, c.x - 4, c.y), marked ? 0xFFFFFF : own, what + ", its inner mark");
            // Along the middle row the outer mark is read 5 pixels out and the inner one 4 pixels
            // out. This pixel, 2 left and 1 down, must have the cell's own colour again, so a mark
            // that fills the cell fails.
            SameColour(At(*b, c.x - 2, c.y + 1), own, what + ", inside its marks");
        }
    }
};

}  // namespace

TEST_F(CubeModelTest, RandomPointerStepsMatchAModelOfTheCube)
{
    RunAll();
}

// ---------------------------------------------------------------- the spectrum

namespace {

// Hue in degrees of an RGB value.
double Hue(COLORREF c)
{
    const double r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Greys have no hue and count as 0, which also avoids a division by zero.
    if (mx == mn) return 0;
    // The strongest channel picks the sixth of the circle to start from: pure green gives 2, so
    // 120 degrees. Red 255 with blue 128 gives about -0.5, so -30, which becomes 330.
    double h = mx == r ? (g - b) / (mx - mn) : mx == g ? 2 + (b - r) / (mx - mn) : 4 + (r - g) / (mx - mn);
    h *= 60;
    return h < 0 ? h + 360 : h;
}

// The expected colours are not calculated but read from the panel as first painted, after
// CheckPicture has tested that painting for its general look. From then on a pixel of shown is
// what a move or press at that place must yield.
struct SpectrumModelTest : PickerSession {
    TExColorSelector* sel = nullptr;
    static constexpr int kPicLeft = 11, kPicTop = 10, kPic = 128;
    // The model.
    TColor colour = clNone, panelColour = clNone, hotColour = clNone;
    // Set at each press and only of use while held is true: it tells whether the picture or the
    // panel round it took the press, and so which of them hears the moves.
    bool heldByPicture = false;
    std::unique_ptr<TBitmap> shown;  // the panel as painted at the first opening

    static bool OnPicture(TPoint p)
    {
        // The right and bottom edges are outside: x runs from 11 to 138 and y from 10 to 137.
        return p.X >= kPicLeft && p.X < kPicLeft + kPic && p.Y >= kPicTop && p.Y < kPicTop + kPic;
    }
    void Opened() override
    {
        open = true;
        held = false;
        panelColour = colour;
        // The colour under the pointer is forgotten at each opening, while the panel's own colour
        // starts as the selector's choice.
        hotColour = clNone;
        pointer = Point(-1, -1);
        // Painted once for each selector; Start drops it, so a new selector's picture is read and
        // tested afresh.
        if (!shown) {
            shown = PaintToBitmap(sel->SpectrumPanel());
            CheckPicture();
        }
    }
    // The picture: white along its top, black along its bottom, darker downwards, and
    // across its middle the hues from red through yellow, green, cyan, blue and magenta.
    void CheckPicture()
    {
        TBitmap& b = *shown;
        for (int x = 0; x < kPic && fault.empty(); ++x) {
            SameColour(At(b, kPicLeft + x, kPicTop), 0xFFFFFF, "the picture's top at " + std::to_string(x));
            SameColour(At(b, kPicLeft + x, kPicTop + kPic - 1), 0x000000, "the picture's bottom at " + std::to_string(x));
            for (int y = 1; y < kPic; ++y) {
                const COLORREF a = At(b, kPicLeft + x, kPicTop + y - 1), c = At(b, kPicLeft + x, kPicTop + y);
                const int above = GetRValue(a) + GetGValue(a) + GetBValue(a), here = GetRValue(c) + GetGValue(c) + GetBValue(c);
                // The sum of the three channels may rise by up to 3 from one row to the next,
                // which leaves room for rounding by one in each channel.
                if (here > above + 3)
                    Same(here, above, "brightness down the picture at " + std::to_string(x) + "," + std::to_string(y));
            }
        }
        double last = -1;
        for (int x = 0; x < kPic && fault.empty(); ++x) {
            const double h = Hue(At(b, kPicLeft + x, kPicTop + kPic / 2));
            // last is the highest hue so far, so small steps back cannot add up: the hue may lie
            // at most 1.5 degrees below it. A right edge that came round to 0 would count as a
            // fall, so the picture has to end short of full red.
            if (h < last - 1.5) Same(int(h), int(last), "hue across the picture at " + std::to_string(x));
            last = std::max(last, h);
        }
        Same(Hue(At(b, kPicLeft, kPicTop + kPic / 2)) < 10, true, "red on the left");
        Same(last > 330, true, "round to magenta and red on the right");
    }

    void Start() override
    {
        button = sel = Make<TExColorSelector>();
        sel->SetBounds(20, 20, 40, 23);
        sel->SetColorSelectionStyle(csSpectrum);
        colour = sel->GetSelectedColor();
        shown.reset();
    }
    void Step() override
    {
        if (!open) {
            switch (r->Below(4)) {
            case 0: {
                static const TColor kColours[] = {clNone, 0x000000, 0xFFFFFF, 0x123456, 0x00FF00, 0x8040C0};
                const TColor c = r->Pick(kColours);
                trace << "colour " << Hex(c) << "\n";
                sel->SetSelectedColor(c);
                colour = c;
                break;
            }
            default: OpenStep(); break;
            }
            return;
        }
        TExColorSpectrumPanel* panel = sel->SpectrumPanel();
        switch (r->Below(12)) {
        case 0: case 1: case 2: case 3: {
            // Three moves in four aim at the picture, the rest anywhere on the panel. Off the
            // picture the model leaves hotColour as it was; only an opening clears it.
            const TPoint p = r->Chance(75) ? Point(r->Between(kPicLeft, kPicLeft + kPic - 1), r->Between(kPicTop, kPicTop + kPic - 1))
                                           : Point(r->Between(0, panel->Width() - 1), r->Between(0, panel->Height() - 1));
            trace << "move " << p.X << "," << p.Y << (held ? " held" : "") << "\n";
            pointer = p;
            SendMouse(panel, WM_MOUSEMOVE, p.X, p.Y, held ? TShiftState(ssLeft) : TShiftState(0));
            // The colour shown under the pointer. A press holds the mouse for the control it
            // fell on: after a press beside the picture the picture hears no move until the
            // release, and the picture held hears moves past its edge, where it shows nothing.
            if (OnPicture(p) && (!held || heldByPicture)) hotColour = TColor(At(*shown, p.X, p.Y));
            break;
        }
        case 4: case 5:
            if (!held && pointer.X >= 0) {
                trace << "press\n";
                held = true;
                heldByPicture = OnPicture(pointer);
                SendMouse(panel, WM_LBUTTONDOWN, pointer.X, pointer.Y, ssLeft);
                if (heldByPicture) {
                    // hotColour is the colour under the pointer here: with no button held, the
                    // last move onto the picture set it, and the pointer has not moved since.
                    panelColour = colour = hotColour;
                    reports.push_back(-1);
                }
            }
            break;
        case 6: case 7:
            // A release closes the drop-down even when the press fell beside the picture and chose
            // nothing.
            if (held) {
                Release(panel);
                Closed();
            }
            break;
        default: CloseStep(); break;
        }
    }

    // A swatch: a grey outline one pixel outside, a white outline, its colour inside (the
    // panel's own colour where there is none).
    void CheckSwatch(TBitmap& b, const TRect& rc, TColor c, const std::string& what)
    {
        // Three places on one line through the middle are enough to tell the outlines from the
        // inside, without reading the corners.
        const int midY = (rc.Top + rc.Bottom) / 2;
        SameColour(At(b, rc.Left - 1, midY), 0x808080, what + ", its grey outline");
        SameColour(At(b, rc.Left, midY), 0xFFFFFF, what + ", its white outline");
        SameColour(At(b, rc.Right - 1, midY), 0xFFFFFF, what + ", its white outline on the right");
        const COLORREF inside = c == clNone ? ColorToRGB(sel->SpectrumPanel()->Color()) & 0xFFFFFF : ColorToRGB(c) & 0xFFFFFF;
        SameColour(At(b, (rc.Left + rc.Right) / 2, midY), inside, what + ", inside");
    }

    void Check() override
    {
        Same(Hex(sel->GetSelectedColor()), Hex(colour), "chosen colour");
        Same(List(got), List(reports), "reports");
        Same(sel->DropDownWindow()->Visible(), open, "drop-down shown");
        auto face = PaintToBitmap(sel);
        if (colour != clNone) SameColour(At(*face, 20, 11), ColorToRGB(colour) & 0xFFFFFF, "the face's swatch");
        if (!open || !fault.empty()) return;
        TExColorSpectrumPanel* panel = sel->SpectrumPanel();
        Same(sel->Panel() == panel, true, "the spectrum is the panel");
        Same(Hex(panel->SelectedColor()), Hex(panelColour), "the spectrum's colour");
        Same(Hex(panel->HotColor()), Hex(hotColour), "the colour under the pointer");
        Same(panel->Width(), 150, "width");
        Same(panel->Height(), 174, "height");
        const TRect pic = Rect(kPicLeft, kPicTop, kPicLeft + kPic, kPicTop + kPic);
        Same(panel->Picture()->BoundsRect() == pic, true, "the picture's place");
        // The selected swatch from the picture's left below it, half its width; the hot one
        // 4 pixels on, to one pixel past the picture's right.
        const TRect selRect = Rect(pic.Left - 1, pic.Bottom + 8, pic.Left + 62, pic.Bottom + 28);
        const TRect hotRect = Rect(selRect.Right + 4, pic.Bottom + 8, pic.Right + 1, pic.Bottom + 28);
        Same(panel->SelectedRect() == selRect, true, "the selected swatch's place");
        Same(panel->HotRect() == hotRect, true, "the hot swatch's place");
        auto b = PaintToBitmap(panel);
        SameColour(At(*b, pic.Left - 1, pic.Top + 40), 0xFFFFFF, "the picture's white outline");
        SameColour(At(*b, pic.Left - 2, pic.Top + 40), 0x808080, "the picture's grey outline");
        SameColour(At(*b, pic.Right + 1, pic.Top + 40), 0x808080, "the picture's grey outline on the right");
        CheckSwatch(*b, selRect, panelColour, "the selected swatch");
        CheckSwatch(*b, hotRect, hotColour, "the hot swatch");
        // Compared with the first painting, so the picture must look the same with the pointer on
        // it, whatever was hovered or chosen since.
        if (OnPicture(pointer)) SameColour(At(*b, pointer.X, pointer.Y), At(*shown, pointer.X, pointer.Y), "the picture under the pointer");
    }
};

}  // namespace

TEST_F(SpectrumModelTest, RandomPointerStepsMatchAModelOfTheSpectrum)
{
    RunAll();
}

// Found by the pen-style generator: a press held in a drop-down that a key then closed
// kept the mouse for the hidden panel, so the release that followed still chose the item or
// table size under it, the choice the key had cancelled, and the general panel, opened
// again, pressed the items under a pointer with no button held. The spectrum, whose picture
// holds the mouse itself, hears the pointer again after such a release.
TEST_F(FlatTest, AReleaseAfterAKeyClosedTheDropDownChoosesNothing)
{
    struct Case {
        const char* picker;
        Word key;
    };
    // Each case gets a selector of its own, deleted at the end of the turn, so no held mouse or
    // choice carries over to the next.
    for (const Case c : {Case{"pen style", VK_ESCAPE}, Case{"pen style", VK_F2}, Case{"table", VK_ESCAPE},
                         Case{"spectrum", VK_ESCAPE}}) {
        const std::string what = std::string(c.picker) + (c.key == VK_F2 ? ", F2" : ", Esc");
        TExCustomSelector* sel = nullptr;
        TExTableSelector* table = nullptr;
        TExColorSelector* colours = nullptr;
        int reports = 0;
        if (std::string(c.picker) == "table") {
            sel = table = Make<TExTableSelector>();
            table->OnSelect = [&](TObject*) { ++reports; };
        } else if (std::string(c.picker) == "spectrum") {
            sel = colours = Make<TExColorSelector>();
            colours->SetColorSelectionStyle(csSpectrum);
        } else {
            sel = Make<TExPenStyleSelector>();
        }
        sel->SetBounds(20, 20, 40, 23);
        // The table selector has an OnSelect of its own with another signature, set above. Through
        // sel this sets the base class's event, so for the table both ways of reporting are
        // counted.
        sel->OnSelect = [&](TObject*, int, TExSelectorItem*) { ++reports; };
        sel->DoDropDown();
        TWinControl* panel = sel->Panel();
        // The pen style's third line, the table's second cell, the spectrum's panel above its picture.
        const TPoint at = table ? Point(35, 10) : colours ? Point(60, 4) : Point(20, 4 + 2 * 16 + 5);
        HostMouse(panel, hmMove, mbLeft, at.X, at.Y);
        HostMouse(panel, hmPress, mbLeft, at.X, at.Y);
        // The key comes while the button is still down; that order is the point of the test, since
        // the panel has been pressed and not yet released.
        SendKey(sel, c.key);
        EXPECT_FALSE(sel->DropDownWindow()->Visible()) << what;
        // The button is let go over the form where the drop-down was.
        const TPoint p = form->ScreenToClient(panel->ClientToScreen(at));
        HostMouse(form, hmRelease, mbLeft, p.X, p.Y);
        EXPECT_EQ(reports, 0) << what;
        EXPECT_EQ(sel->SelectedIndex(), -1) << what;
        if (table) {
            EXPECT_EQ(table->SelectedColCount(), 0) << what;
        }
        // No control may still hold the mouse after the release; otherwise later moves would go to
        // a hidden panel.
        EXPECT_EQ(GetCaptureControl(), nullptr) << what;
        if (!table && !colours) {
            // Opened again, the pointer over a line with no button held presses nothing.
            sel->DoDropDown();
            auto* general = dynamic_cast<TExSelectorPanel*>(sel->Panel());
            // y = 25 lies in the second line, which runs from 20 to 35, so the hot index is 1. A
            // panel that still believed itself pressed would set DownIndex as well.
            SendMouse(general, WM_MOUSEMOVE, 20, 4 + 16 + 5);
            EXPECT_EQ(general->HotIndex(), 1) << what;
            EXPECT_EQ(general->DownIndex(), -1) << what;
            sel->HideDropDown();
        }
        if (colours) {
            sel->DoDropDown();
            SendMouse(panel, WM_MOUSEMOVE, 40, 60);
            EXPECT_NE(colours->SpectrumPanel()->HotColor(), clNone) << what << ": the picture hears the pointer";
            sel->HideDropDown();
        }
        delete sel;
    }
}

// ---------------------------------------------------------------- the style pickers

namespace {

// A pixel of a style picture: black ink, mid grey dots, teal, a dark grey shadow, or the
// background it lies on ('.').
char InkKind(COLORREF c)
{
    // The order of the tests decides where ranges overlap: a grey of 0x68 fits both shadow and mid
    // grey and is read as shadow. 0x808080 gives 'g', 0x404040 's', and 0x008080 't'. Light fills
    // match none of the tests, so pictures read the same on a white, hot or selected background.
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (r + g + b < 150) return 'k';
    if (r < 0x40 && g >= 0x60 && g <= 0xA0 && b >= 0x60 && b <= 0xA0 && std::abs(g - b) < 0x18) return 't';
    if (mx - mn <= 0x10 && mx < 0x70) return 's';
    if (mx - mn <= 0x10 && mn >= 0x60 && mx <= 0xA0) return 'g';
    return '.';
}

// A picture read back from pixels, one character per pixel.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::string> rows;
    char operator()(int x, int y) const
    {
        // Places outside the picture read as background, so loops may look at a neighbour, or run
        // one step past the end, without checks of their own.
        return x < 0 || y < 0 || x >= w || y >= h ? '.' : rows[std::size_t(y)][std::size_t(x)];
    }
    bool Ink(int x, int y) const { return (*this)(x, y) != '.'; }
    std::string Text() const
    {
        std::string s;
        for (const std::string& row : rows) s += row + "\n";
        return s;
    }
};

Picture ReadPicture(TBitmap& b, const TRect& r)
{
    Picture p;
    p.w = r.Width();
    p.h = r.Height();
    // The result counts from the rectangle's corner, so a picture read from the panel can be
    // compared as text with the same picture read from the face.
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::string row;
        for (int x = r.Left; x < r.Right; ++x) row += InkKind(At(b, x, y));
        p.rows.push_back(row);
    }
    return p;
}

// The bounding box of the ink, empty without ink.
TRect InkBox(const Picture& p)
{
    // Starts inside out, so the first inked pixel sets all four sides. Right and bottom lie one
    // past the ink; without ink the box stays inside out and is answered as 0,0,0,0.
    TRect box = Rect(p.w, p.h, 0, 0);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.Ink(x, y))
                box = Rect(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                           std::max(box.Bottom, y + 1));
    return box.Left < box.Right ? box : Rect(0, 0, 0, 0);
}

std::string OnlyInk(const Picture& p, const std::string& kinds)
{
    // Names the first pixel of a kind not listed, row by row, and answers an empty text when there
    // is none. The readers call it first, so that they can treat ink as one kind afterwards.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.Ink(x, y) && kinds.find(p(x, y)) == std::string::npos)
                return std::string("ink '") + p(x, y) + "' at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

// What the oracle reads of one picture: an empty misfit when it shows what its item names,
// and a measure the pictures of one picker are compared by.
struct Reading {
    std::string misfit;
    // Its meaning belongs to the reader: a run's length for dashes, thickness for pen widths,
    // spacing or density for brushes, the size for shadows and the set of solid lines for borders.
    // Only readings of one picker may be compared.
    double measure = 0;
    // Set for hatches (1 rising to the right, -1 falling) and for shadows, 0 otherwise.
    int direction = 0;
};

// The eight dash styles by the words that name them, over a picture about 100 pixels wide:
// a dot is at most 3 pixels, a dash 4 to 10, a long dash more; the runs at the ends may be
// cut short and are left out. Answers what does not fit, empty when the runs fit the style.
std::string DashStyleMisfit(int style, const std::vector<int>& all)
{
    if (style == 0) return all.size() == 1 && all[0] >= 60 ? "" : "not one solid line";
    // Five runs leave three once the ends are dropped, the least from which a repeat can be
    // judged.
    if (all.size() < 5) return "too few runs for a broken line";
    const std::vector<int> runs(all.begin() + 1, all.end() - 1);
    auto kind = [](int n) { return n <= 3 ? 'd' : n <= 10 ? 'D' : 'L'; };
    std::string seen;
    for (int n : runs) seen += kind(n);
    static const char* const kPeriods[8] = {"", "d", "d", "D", "Dd", "L", "Ld", "Ldd"};
    const std::string period = kPeriods[style];
    // The picture may begin anywhere in the pattern, so each starting place is tried. For style 4,
    // "Dd", the runs dDdD fail at phase 0 and fit at phase 1. The style is an index into eight
    // periods, so it must be 0 to 7.
    for (std::size_t phase = 0; phase < period.size(); ++phase) {
        bool fits = true;
        for (std::size_t i = 0; i < seen.size() && fits; ++i) fits = seen[i] == period[(i + phase) % period.size()];
        if (fits) {
            // Runs of one kind have one length.
            for (std::size_t i = 0; i < runs.size(); ++i)
                for (std::size_t j = i + 1; j < runs.size(); ++j)
                    if (seen[i] == seen[j] && runs[i] != runs[j]) return "runs of one kind differ: " + seen;
            return "";
        }
    }
    return "runs " + seen + " where the style repeats " + period;
}

// ---- dash styles: one black line across, its runs along the row with the most ink.

Reading ReadPenStyle(int image, const Picture& p)
{
    Reading out;
    if (std::string bad = OnlyInk(p, "k"); !bad.empty()) return {bad};
    const TRect box = InkBox(p);
    // A line may be two rows high; three rows or more, or none, is no single line.
    if (box.Height() == 0 || box.Height() > 2) return {"not one horizontal line"};
    int best = box.Top, most = 0;
    for (int y = box.Top; y < box.Bottom; ++y) {
        int n = 0;
        for (int x = 0; x < p.w; ++x) n += p.Ink(x, y);
        // Only a row with more ink takes over, so of two equal rows the upper one is measured.
        if (n > most) most = n, best = y;
    }
    std::vector<int> runs;
    int run = 0;
    // Runs one column past the picture, where there is no ink, so that a run touching the right
    // edge is also closed and stored.
    for (int x = 0; x <= p.w; ++x) {
        if (p.Ink(x, best)) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    out.misfit = DashStyleMisfit(image, runs);
    // The first run may be cut by the picture's edge, so the second one is measured. A solid line
    // has a single run and measures 0.
    out.measure = runs.size() > 1 ? runs[1] : 0;
    return out;
}

// Round and square dots are not the same dots.
std::string PenStylesTogether(const std::vector<Reading>& all)
{
    // Both styles repeat a single dot and pass the same test on their own, so the dot's length is
    // what tells them apart.
    return all[1].measure != all[2].measure ? "" : "round and square dots alike";
}

// ---- pen widths: black lines across the picture, read as bands of rows.

Reading ReadPenWidth(int image, const Picture& p)
{
    Reading out;
    if (std::string bad = OnlyInk(p, "k"); !bad.empty()) return {bad};
    std::vector<int> bands;
    int run = 0, first = -1, last = -1;
    // The extra turn at y = p.h finds no ink and so closes a band that reaches the bottom edge.
    for (int y = 0; y <= p.h; ++y) {
        int a = -1, b = -1, n = 0;
        for (int x = 0; x < p.w && y < p.h; ++x)
            if (p.Ink(x, y)) {
                if (a < 0) a = x;
                b = x;
                ++n;
            }
        if (n > 0) {
            // n equals b - a + 1 only when the row has no gap, and four fifths of the width are
            // needed: 77 pixels of 97.
            if (n != b - a + 1 || n < p.w * 4 / 5)
                return {"row " + std::to_string(y) + " is not a line across the picture"};
            // first and last carry over from band to band, so the lines of a compound picture must
            // also begin and end in the same columns.
            if (first >= 0 && (a != first || b != last)) return {"the rows of the lines end in different places"};
            first = a, last = b;
            ++run;
        } else if (run > 0) {
            bands.push_back(run);
            run = 0;
        }
    }
    auto want = [&](bool ok, const char* what) {
        if (!ok) out.misfit = std::string(what) + ", bands " + List(bands);
    };
    // Images 0 to 8 are single lines that grow thicker, and their thickness is handed on for
    // comparison. Images 9 to 12 are compound lines, judged by the relation of their bands alone,
    // so their measure stays 0.
    if (image < 9) {
        want(bands.size() == 1, "not one single line");
        if (bands.size() == 1) out.measure = bands[0];
    } else if (image == 9) {
        want(bands.size() == 2 && bands[0] == bands[1], "not two thin lines");
    } else if (image == 10) {
        want(bands.size() == 2 && bands[0] < bands[1], "not a thin line over a thick one");
    } else if (image == 11) {
        want(bands.size() == 2 && bands[0] > bands[1], "not a thick line over a thin one");
    } else {
        want(bands.size() == 3 && bands[0] == bands[2] && bands[1] > bands[0], "not thin, thick, thin");
    }
    return out;
}

std::string PenWidthsTogether(const std::vector<Reading>& all)
{
    // Each single line must be at least a pixel thicker than the one before; equal thickness
    // fails. The loop ends before the compound lines.
    for (int i = 1; i < 9; ++i)
        if (all[std::size_t(i)].measure <= all[std::size_t(i - 1)].measure)
            return "line " + std::to_string(i) + " is not thicker than line " + std::to_string(i - 1);
    return "";
}

// ---- brush patterns: hatches by their direction and period, dots by their density, a grid
// by its lines.

Reading ReadBrush(int image, const Picture& p)
{
    Reading out;
    if (std::string bad = OnlyInk(p, "k"); !bad.empty()) return {bad};
    const TRect box = InkBox(p);
    // For the 102 by 14 picture this asks for ink over at least 81 columns and 8 rows, so a small
    // patch does not pass for a pattern.
    if (box.Width() < p.w * 4 / 5 || box.Height() < p.h * 3 / 5) return {"the pattern does not fill the picture"};
    int ink = 0, side = 0, up = 0, upRoom = 0, down = 0, downRoom = 0;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
            if (!p.Ink(x, y)) continue;
            ++ink;
            // Looking only to the right and below counts each touching pair once.
            side += p.Ink(x + 1, y) + p.Ink(x, y + 1);
            // upRoom counts the inked pixels whose upper right neighbour lies inside the box, up
            // those where it is inked. When they are equal, each line runs on until the box ends
            // it; down and downRoom do the same for the other diagonal.
            if (x + 1 < box.Right && y - 1 >= box.Top) ++upRoom, up += p.Ink(x + 1, y - 1);
            if (x + 1 < box.Right && y + 1 < box.Bottom) ++downRoom, down += p.Ink(x + 1, y + 1);
        }
    const double density = double(ink) / (box.Width() * box.Height());
    // The spacing of the ink along each row, when it is one spacing throughout.
    auto period = [&]() {
        // Answers the common distance, -1 when two distances differ, and 0 when no row has two
        // inked pixels. The caller refuses anything up to 1, which covers both failures.
        int found = 0;
        for (int y = box.Top; y < box.Bottom; ++y) {
            int prev = -1;
            for (int x = box.Left; x < box.Right; ++x)
                if (p.Ink(x, y)) {
                    if (prev >= 0) {
                        if (found && x - prev != found) return -1;
                        found = x - prev;
                    }
                    prev = x;
                }
        }
        return found;
    };
    auto hatch = [&]() {
        if (side) return std::string("ink touches ink beside or below");
        // One diagonal must be complete and the other absent, so crossing lines and scattered dots
        // both fail here.
        const bool isUp = upRoom > 0 && up == upRoom && down == 0, isDown = downRoom > 0 && down == downRoom && up == 0;
        if (!isUp && !isDown) return std::string("not diagonal lines of one direction");
        out.direction = isUp ? 1 : -1;
        const int per = period();
        if (per <= 1) return std::string("lines not evenly spaced");
        out.measure = per;
        return std::string();
    };
    switch (image) {
    case 0:
    case 1:
    case 2: out.misfit = hatch(); break;
    case 3:
    case 4:
        // Single dots have no inked neighbour at all, not even diagonally; the density is kept so
        // that the two dot patterns can be ranked.
        if (side || up || down) out.misfit = "not single dots";
        out.measure = density;
        break;
    case 5:
        // Each diagonal neighbour is inked and none beside or below: a checkerboard, the densest
        // pattern in which dots do not touch side to side.
        if (side || up != upRoom || down != downRoom) out.misfit = "not dense dots";
        out.measure = density;
        break;
    case 6: {
        // A frame round the pattern and full lines across and down inside it, none doubled.
        std::vector<int> fullRows, fullCols;
        for (int y = box.Top; y < box.Bottom; ++y) {
            bool full = true;
            for (int x = box.Left; x < box.Right; ++x) full = full && p.Ink(x, y);
            if (full) fullRows.push_back(y);
        }
        for (int x = box.Left; x < box.Right; ++x) {
            bool full = true;
            for (int y = box.Top; y < box.Bottom; ++y) full = full && p.Ink(x, y);
            if (full) fullCols.push_back(x);
        }
        auto lines = [&](const std::vector<int>& v, int lo, int hi, const char* what) -> std::string {
            // The first and last full lines must lie on the edges of the ink, which makes them the
            // frame. At least four lines are needed, so v[1] and v[2] used below exist.
            if (v.size() < 4 || v.front() != lo || v.back() != hi - 1)
                return std::string("no frame or too few lines ") + what;
            for (std::size_t k = 1; k < v.size(); ++k) {
                const int gap = v[k] - v[k - 1];
                if (gap < 2) return std::string("two lines side by side ") + what + " at " + std::to_string(v[k]);
                // Distances of 2 to 4 are accepted; a distance of 1 is two lines side by side and
                // is reported above.
                if (gap > 4) return std::string("lines too far apart ") + what;
                // Evenly spaced, but for the cells next to the frame, which it may cut short.
                if (k > 1 && k + 1 < v.size() && gap != v[2] - v[1])
                    return std::string("lines unevenly spaced ") + what;
            }
            return "";
        };
        out.misfit = lines(fullRows, box.Top, box.Bottom, "across");
        if (out.misfit.empty()) out.misfit = lines(fullCols, box.Left, box.Right, "down");
        for (int y = box.Top; y < box.Bottom && out.misfit.empty(); ++y)
            for (int x = box.Left; x < box.Right && out.misfit.empty(); ++x)
                if (p.Ink(x, y) && std::find(fullRows.begin(), fullRows.end(), y) == fullRows.end() &&
                    std::find(fullCols.begin(), fullCols.end(), x) == fullCols.end())
                    out.misfit = "ink off the grid";
        break;
    }
    default:
        // Each diagonal must go on from at least 30 percent of the pixels that have room for it,
        // less than half the box may be inked, and some ink must touch side to side, which single
        // dots do not.
        if (up * 10 < upRoom * 3 || down * 10 < downRoom * 3 || density >= 0.5 || !side)
            out.misfit = "not diagonal lines crossing";
        break;
    }
    return out;
}

std::string BrushesTogether(const std::vector<Reading>& all)
{
    // A larger measure is a wider spacing for images 0 to 2 but a higher density for 3 to 5, hence
    // the opposite directions of the comparisons.
    if (all[0].measure <= all[1].measure) return "the light hatch is not sparser than the dense one";
    if (all[1].measure != all[2].measure) return "the dense hatches differ in spacing";
    if (all[1].direction == all[2].direction) return "the dense hatches go the same way";
    if (!(all[3].measure < all[4].measure && all[4].measure < all[5].measure)) return "the dots do not grow denser";
    return "";
}

// ---- shadows: a teal square and, behind it, a dark rectangle that shows beside it.

Reading ReadShadow(int, const Picture& p)
{
    Reading out;
    if (std::string bad = OnlyInk(p, "ts"); !bad.empty()) return {bad};
    TRect sq = Rect(p.w, p.h, 0, 0), sh = sq;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            // Background also picks the shadow's box, but a box is widened only for ink, so it has
            // no effect.
            TRect& r = p(x, y) == 't' ? sq : sh;
            if (p.Ink(x, y))
                r = Rect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
        }
    if (sq.Left >= sq.Right) return {"no teal square"};
    if (sh.Left >= sh.Right) return {"no shadow"};
    if (sq.Width() != sq.Height() || sq.Width() < 4) return {"the teal is not a square"};
    for (int y = sq.Top; y < sq.Bottom; ++y)
        for (int x = sq.Left; x < sq.Right; ++x)
            if (p(x, y) != 't') return {"the square is not whole"};
    // The shadow is one rectangle, hidden where the square lies over it.
    for (int y = sh.Top; y < sh.Bottom; ++y)
        for (int x = sh.Left; x < sh.Right; ++x)
            if (!p.Ink(x, y)) return {"the shadow is not a rectangle behind the square"};
    TRect meet;
    // The square is widened by a pixel on each side because rectangles that merely touch share no
    // pixel; a gap of one pixel or more still counts as apart.
    if (!IntersectRect(meet, Rect(sq.Left - 1, sq.Top - 1, sq.Right + 1, sq.Bottom + 1), sh))
        return {"the shadow lies apart from the square"};
    // Where it falls: the sign of its offset from the square, each way.
    const int dx = (sh.Left + sh.Right) - (sq.Left + sq.Right), dy = (sh.Top + sh.Bottom) - (sq.Top + sq.Bottom);
    // Across gives -1, 0 or 1 and down three times that, so the nine places have nine values: down
    // to the right is 4, straight down 3, up to the left -4.
    out.direction = (dx > 0) - (dx < 0) + 3 * ((dy > 0) - (dy < 0));
    out.measure = sh.Width() * 100 + sh.Height();
    return out;
}

// Shadows have no order among themselves; that no two of them look alike is checked in Together.
std::string ShadowsTogether(const std::vector<Reading>&) { return ""; }

// ---- table borders: a grid of four cells, its lines dotted, those the hint names solid.

enum BorderLine {
    // One bit for each line, so the solid ones add up to a set. The diagonals must keep the two
    // highest bits, since ReadTableBorder tells them from grid lines by comparing with
    // blDescending.
    blTop = 1,
    blMiddleAcross = 2,
    blBottom = 4,
    blLeft = 8,
    blMiddleDown = 16,
    blRight = 32,
    blDescending = 64,
    blAscending = 128
};

const char* const kBorderHints[13] = {"OutSide Border",
                                      "All Border",
                                      "Top Border",
                                      "Left Border",
                                      "InSide Horizontal Border",
                                      "Decending Diagonal",
                                      "Horizontal Line",
                                      "Inside Border",
                                      "No Border",
                                      "Bottom Border",
                                      "Right Border",
                                      "InSide Vertical Border",
                                      "Ascending Diagonal"};

// The lines each hint names; "Horizontal Line" is any one line across.
int NamedLines(int image)
{
    // The four outside lines make 1 + 4 + 8 + 32 = 45, and with both middle lines the whole grid
    // is 63. An answer of 0 asks for no solid line, while -1 leaves the choice of the line open.
    const int outside = blTop | blBottom | blLeft | blRight;
    static const int kLines[13] = {
        outside,    outside | blMiddleAcross | blMiddleDown, blTop, blLeft,   blMiddleAcross, blDescending,
        -1,         blMiddleAcross | blMiddleDown,           0,     blBottom, blRight,        blMiddleDown,
        blAscending};
    return kLines[image];
}

Reading ReadTableBorder(int image, const Picture& p)
{
    Reading out;
    if (std::string bad = OnlyInk(p, "kg"); !bad.empty()) return {bad};
    // Grid lines: rows and columns with ink at a third of their pixels or more.
    std::vector<int> across, down;
    for (int y = 0; y < p.h; ++y) {
        int n = 0;
        for (int x = 0; x < p.w; ++x) n += p.Ink(x, y);
        // In a picture 15 wide, 5 inked pixels are enough, so a line dotted at every second pixel
        // counts while the few crossing points of the other lines do not.
        if (n * 3 >= p.w) across.push_back(y);
    }
    for (int x = 0; x < p.w; ++x) {
        int n = 0;
        for (int y = 0; y < p.h; ++y) n += p.Ink(x, y);
        if (n * 3 >= p.h) down.push_back(x);
    }
    if (across.size() != 3 || down.size() != 3)
        return {"not a grid of three lines each way: " + List(across) + " " + List(down)};
    const int t = across[0], my = across[1], b = across[2], l = down[0], mx = down[1], r = down[2];
    // The halves may differ by one pixel, as they must when the span does not divide evenly.
    if (std::abs((my - t) - (b - my)) > 1 || std::abs((mx - l) - (r - mx)) > 1) return {"the cells are not alike"};
    if (InkBox(p) != Rect(l, t, r + 1, b + 1)) return {"ink outside the grid's lines"};
    // Each line solid (black throughout) or dotted.
    int solid = 0;
    // Walks n pixels from x0,y0 in steps of dx,dy. A line black throughout sets its bit. A grid
    // line that is not solid must still have ink at a third of its pixels, whereas a diagonal may
    // be missing altogether.
    auto line = [&](int bit, int x0, int y0, int dx, int dy, int n) {
        int black = 0, ink = 0;
        for (int k = 0; k < n; ++k) {
            black += p(x0 + k * dx, y0 + k * dy) == 'k';
            ink += p.Ink(x0 + k * dx, y0 + k * dy);
        }
        if (black == n)
            solid |= bit;
        else if (bit < blDescending && ink * 3 < n)
            out.misfit = "a grid line is neither solid nor dotted";
    };
    line(blTop, l, t, 1, 0, r - l + 1);
    line(blMiddleAcross, l, my, 1, 0, r - l + 1);
    line(blBottom, l, b, 1, 0, r - l + 1);
    line(blLeft, l, t, 0, 1, b - t + 1);
    line(blMiddleDown, mx, t, 0, 1, b - t + 1);
    line(blRight, r, t, 0, 1, b - t + 1);
    // Steps of one pixel each way lead from corner to corner only in a square grid, so in another
    // shape the diagonals are not looked for.
    if (r - l == b - t) {
        line(blDescending, l, t, 1, 1, r - l + 1);
        line(blAscending, l, b, 1, -1, r - l + 1);
    }
    if (!out.misfit.empty()) return out;
    // Inside the cells, ink only on a solid diagonal.
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            if (y == t || y == my || y == b || x == l || x == mx || x == r || !p.Ink(x, y)) continue;
            const bool onDiagonal =
                ((solid & blDescending) && x - l == y - t) || ((solid & blAscending) && x - l == b - y);
            if (!onDiagonal) return {"ink inside a cell at " + std::to_string(x) + "," + std::to_string(y)};
        }
    const int want = NamedLines(image);
    // For the hint that names any one line across, exactly one of the three horizontal lines may
    // be solid, and nothing else.
    const bool fits = want >= 0 ? solid == want : solid == blTop || solid == blMiddleAcross || solid == blBottom;
    if (!fits)
        out.misfit = std::string("solid lines ") + std::to_string(solid) + " for \"" + kBorderHints[image] + "\"";
    out.measure = solid;
    return out;
}

std::string BordersTogether(const std::vector<Reading>&) { return ""; }

// ---- the four pickers as their items are listed.

struct ItemSpec {
    bool fullWidth;
    std::string caption, hint;
    // Index into the picker's images, -1 for an item without a picture; it differs from the item's
    // index where a full-width item comes first.
    int image;
    // Caption on the left and the picture to the right of the widest caption, so that the pictures
    // stand in one column.
    bool leftJustify;
};

struct StyleKind {
    const char* name;
    int imageW, imageH, perRow;
    std::vector<ItemSpec> items;
    // read judges one picture by itself, together compares the readings of one picker, which it
    // takes in image order.
    Reading (*read)(int image, const Picture&);
    std::string (*together)(const std::vector<Reading>&);
};

std::vector<StyleKind> StyleKinds()
{
    // The order here is the test parameter. The switch in Start and the one in the last test
    // create their selectors by the same numbers, so a new kind has to be added in the three
    // places and to the parameter range.
    std::vector<StyleKind> kinds;
    {
        StyleKind k{"PenWidth", 97, 10, 1, {}, ReadPenWidth, PenWidthsTogether};
        static const char* const kCaptions[13] = {"1/4 pt",   "1/2 pt",   "3/4 pt",   "1 pt", "1 1/2 pt",
                                                  "2 1/4 pt", "3 pt",     "4 1/2 pt", "6 pt", "3 pt",
                                                  "4 1/2 pt", "4 1/2 pt", "6 pt"};
        for (int i = 0; i < 13; ++i) k.items.push_back({false, kCaptions[i], "", i, true});
        k.items.push_back({true, "More Lines", "More Lines", -1, false});
        kinds.push_back(k);
    }
    {
        StyleKind k{"BrushStyle", 102, 14, 1, {}, ReadBrush, BrushesTogether};
        for (int i = 0; i < 8; ++i) k.items.push_back({false, "", "", i, false});
        k.items.push_back({true, " More Styles", "More Styles", -1, false});
        kinds.push_back(k);
    }
    {
        StyleKind k{"Shadow", 20, 20, 4, {}, ReadShadow, ShadowsTogether};
        // With this item first, item 1 shows image 0 and item 20 shows image 19.
        k.items.push_back({true, "No Shadow", "No Shadow", -1, false});
        for (int i = 0; i < 20; ++i) k.items.push_back({false, "", "Shadow Style " + std::to_string(i + 1), i, false});
        k.items.push_back({true, "Shadow Settings", "Shadow Settings", -1, false});
        kinds.push_back(k);
    }
    {
        StyleKind k{"TableBorder", 15, 15, 7, {}, ReadTableBorder, BordersTogether};
        for (int i = 0; i < 13; ++i) k.items.push_back({false, "", kBorderHints[i], i, false});
        kinds.push_back(k);
    }
    {
        StyleKind k{"PenStyle", 99, 9, 1, {}, ReadPenStyle, PenStylesTogether};
        static const char* const kHints[8] = {"Solid",     "Round Dot", "Square Dots",   "Dash",
                                              "Dash Dots", "Long Dash", "Long Dash Dot", "Long Dash Dot Dot"};
        for (int i = 0; i < 8; ++i) k.items.push_back({false, "", kHints[i], i, false});
        k.items.push_back({true, "More Styles", "More Styles", -1, false});
        kinds.push_back(k);
    }
    return kinds;
}

// The panel's colours in each appearance style: hot, pressed and selected fills, its frame.
struct PanelColours {
    TColor hot, down, selected, frame;
};
PanelColours ColoursOf(TExAppearanceStyle s)
{
    static const TColor kFrames[3] = {0x962D00, 0x947C7C, 0x5E8D75};
    // Answered first because kFrames has entries for the other three styles only and is indexed by
    // the style.
    if (s == esOffice2003Classic) return {0xD6BEB5, 0xDED7D6, 0xDED7D6, 0x808080};
    return {0xC2EEFF, 0x6FC0FF, 0x71BFFF, kFrames[s]};
}

// The pictures of one picker, in image order, compared with each other: each its own, but for
// the two lines across the middle of a table's cells, which "InSide Horizontal Border" and
// "Horizontal Line" may both name.
std::string Together(const StyleKind& kind, const std::vector<Reading>& readings,
                     const std::vector<std::string>& pictures)
{
    // Only the table borders may have one equal pair, images 4 and 6. As i is less than j, testing
    // that one order is enough. The picker's own comparison runs once the pictures are known to
    // differ.
    const bool borders = std::string(kind.name) == "TableBorder";
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            if (pictures[i] == pictures[j] && !(borders && i == 4 && j == 6))
                return "pictures " + std::to_string(i) + " and " + std::to_string(j) + " alike";
    return kind.together(readings);
}

// One body for the five pickers: the parameter picks a StyleKind, and the layout, hints, colours
// and pictures expected are worked out from it. Step changes the selector and the fields together,
// Check compares them. WorkOut gives both the same rectangles, so the moves aim at the places
// whose pixels are judged.
struct StylePickerModelTest : PickerSession, ::testing::WithParamInterface<int> {
    StyleKind kind = StyleKinds()[std::size_t(GetParam())];
    TExCustomSelector* sel = nullptr;
    // The model.
    int chosen = -1, panelIndex = -1, hot = -1, down = -1;
    TExAppearanceStyle look = esOffice2003Classic;
    // Changes only when the pointer enters another item: leaving the panel, closing and opening
    // again keep the old text.
    std::string panelHint;
    std::vector<int> hotReports, gotHot;
    std::vector<std::string> shown;  // each picture as the panel showed it, by image

    int Count() const { return int(kind.items.size()); }

    // The items laid out: row buttons as wide as the widest caption and picture with a
    // margin of 3 each side, as high as the taller of text and picture with 3 more, so many
    // to a row; full-width buttons 20 high across the panel, 2 below a row; 4 round all.
    struct Layout {
        std::vector<TRect> rects;
        int width = 0, height = 0, widest = 0;
    };
    Layout WorkOut(TExSelectorPanel* p) const
    {
        TBitmap scratch(1, 1);
        // Texts are measured in the panel's own font, since the widths expected depend on it.
        scratch.Canvas()->Font().Assign(*p->Font());
        TCanvas* c = scratch.Canvas();
        Layout l;
        // A button is at least 16 by 16. A table border button is 15 + 6 = 21 wide, so seven in a
        // row and the margins make a panel 7 * 21 + 8 = 155 wide.
        int w = 16, h = 16, rowButtons = 0;
        l.width = 8 + 16;
        for (const ItemSpec& it : kind.items) {
            const int t = c->TextWidth(it.caption);
            if (it.fullWidth) {
                l.width = std::max(l.width, t + 6 + 8);
                continue;
            }
            ++rowButtons;
            w = std::max(w, t + kind.imageW + 6);
            h = std::max(h, std::max(c->TextHeight("gh"), kind.imageH) + 3);
            l.widest = std::max(l.widest, t);
        }
        l.width = std::max(l.width, std::min(kind.perRow, rowButtons) * w + 8);
        int y = 4, x = 4, column = 0;
        bool afterRow = false;
        for (const ItemSpec& it : kind.items) {
            if (!it.fullWidth) {
                // The column is counted before the button is placed, so the row breaks when a
                // button too many arrives; a row that is exactly full opens no empty one after it.
                if (++column > kind.perRow) y += h, x = 4, column = 1;
                l.rects.push_back(Rect(x, y, x + w, y + h));
                x += w;
                afterRow = true;
            } else {
                // y is still the top of the last row here, so its height is added first, then the
                // gap of 2. Full-width buttons that follow one another have no gap.
                if (afterRow) y += h + 2;
                l.rects.push_back(Rect(4, y, l.width - 4, y + 20));
                y += 20, x = 4, column = 0, afterRow = false;
            }
        }
        l.height = l.rects.back().Bottom + 4;
        return l;
    }
    TExSelectorPanel* Panel() const { return dynamic_cast<TExSelectorPanel*>(sel->Panel()); }
    int ItemAt(const Layout& l, TPoint p) const
    {
        for (std::size_t i = 0; i < l.rects.size(); ++i)
            if (PtInRect(l.rects[i], p)) return int(i);
        // Margins and the gap above a full-width button belong to no item.
        return -1;
    }
    void Opened() override
    {
        open = true;
        held = false;
        // The selector may hold an index below -1, such as -2, but its panel then shows plainly
        // none, -1.
        panelIndex = chosen >= 0 ? chosen : -1;
        hot = down = -1;
        pointer = Point(-1, -1);
    }
    void Closed() override
    {
        PickerSession::Closed();
        hot = down = -1;
    }
    void PointerTo(const Layout& l, TPoint at)
    {
        const int h = ItemAt(l, at);
        // An item is reported and its hint shown when the pointer enters it, not on moves within
        // it. This has to be compared before PointerOnto, which is handed hot to bring it up to
        // date.
        if (h >= 0 && h != hot) {
            panelHint = kind.items[std::size_t(h)].hint;
            hotReports.push_back(h);
        }
        PointerOnto(h, held, hot, down);
    }

    void Start() override
    {
        switch (GetParam()) {
        case 0: sel = Make<TExPenWidthSelector>(); break;
        case 1: sel = Make<TExBrushStyleSelector>(); break;
        case 2: sel = Make<TExShadowSelector>(); break;
        case 3: sel = Make<TExTableBorderSelector>(); break;
        default: sel = Make<TExPenStyleSelector>(); break;
        }
        button = sel;
        sel->SetBounds(20, 20, kind.imageW + 4, kind.imageH + 4);
        chosen = sel->SelectedIndex();
        look = sel->AppearanceStyle();
        hot = down = -1;
        panelHint.clear();
        hotReports.clear();
        gotHot.clear();
        // One entry for each item, empty until the panel has been painted; those of full-width
        // items stay empty. CheckFace compares only with entries that are filled.
        shown.assign(std::size_t(Count()), "");
        sel->OnHotTool = [this](TObject*, int i) { gotHot.push_back(i); };
    }
    void Step() override
    {
        if (!open) {
            switch (r->Below(6)) {
            case 0: {
                const int v = r->Between(-2, Count() + 1);
                trace << "choose " << v << "\n";
                sel->SetSelectedIndex(v);
                // An index past the last item is ignored and the old choice stays, while negative
                // ones are taken as they are: -2 reads back as -2.
                if (v < Count()) chosen = v;
                break;
            }
            case 1: {
                const bool combo = r->Chance(40);
                // About 36 steps in a hundred give a button of exactly the picture's size with 2
                // round it, the one case in which the face's picture can be read pixel by pixel.
                const bool fit = !combo && r->Chance(60);
                const int w = fit ? kind.imageW + 4 : r->Between(16, 200),
                          h = fit ? kind.imageH + 4 : r->Between(16, 30);
                trace << (combo ? "combo " : "button ") << w << "x" << h << "\n";
                sel->SetStyle(combo ? ssCombo : ssButton);
                sel->SetBounds(20, 20, w, h);
                break;
            }
            case 2:
                look = TExAppearanceStyle(r->Below(4));
                trace << "look " << int(look) << "\n";
                sel->SetAppearanceStyle(look);
                break;
            default: OpenStep(); break;
            }
            return;
        }
        TExSelectorPanel* p = Panel();
        const Layout l = WorkOut(p);
        switch (r->Below(14)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            TPoint at;
            if (r->Chance(80)) {
                const TRect rc = l.rects[std::size_t(r->Below(int(l.rects.size())))];
                at = Point(r->Between(rc.Left, rc.Right - 1), r->Between(rc.Top, rc.Bottom - 1));
            } else if (held && r->Chance(30)) {
                at = Point(r->Between(-20, l.width + 20),
                           r->Chance(50) ? -r->Between(1, 20) : l.height + r->Between(0, 20));
            } else {
                at = Point(r->Between(0, l.width - 1), r->Between(0, l.height - 1));
            }
            trace << "move " << at.X << "," << at.Y << (held ? " held" : "") << "\n";
            pointer = at;
            SendMouse(p, WM_MOUSEMOVE, at.X, at.Y, held ? TShiftState(ssLeft) : TShiftState(0));
            PointerTo(l, at);
            break;
        }
        case 4:
        case 5:
            if (!held && pointer.X >= 0) {
                trace << "press\n";
                held = true;
                SendMouse(p, WM_LBUTTONDOWN, pointer.X, pointer.Y, ssLeft);
                // The press takes the item under the pointer. In a margin the mouse is held but no
                // item is pressed, so the release will close without choosing.
                if (const int i = ItemAt(l, pointer); i >= 0) down = i;
            }
            break;
        case 6:
        case 7:
            if (held) {
                Release(p);
                // A choice needs an item pressed and the pointer still on one at the release. Let
                // go elsewhere, hot is -1 and nothing is chosen or reported, but the drop-down
                // closes all the same.
                if (down >= 0 && hot >= 0) {
                    panelIndex = chosen = down;
                    reports.push_back(chosen);
                }
                Closed();
            }
            break;
        case 8:
            if (!held && pointer.X >= 0) {
                // The pointer leaves the panel for the form below it.
                trace << "leave\n";
                SendMouse(form, WM_MOUSEMOVE, 5, 390);
                pointer = Point(-1, -1);
                hot = down = -1;
            }
            break;
        case 9: {
            trace << "another window activated\n";
            sel->DropDownWindow()->Perform(CM_DEACTIVATE, 0, 0);
            // The window does not close inside the message but a little later, so it must still
            // show here; the messages are then run until it has gone.
            Same(sel->DropDownWindow()->Visible(), true, "the drop-down until the next tick");
            ProcessUntil([&] { return !sel->DropDownWindow()->Visible(); });
            // From here on the model treats this as a closing by key: nothing is chosen, and a
            // button still held is handled in the same way.
            ClosedByKey(p);
            break;
        }
        default: CloseStep(); break;
        }
    }

    // The picture's place in item i: right of the widest caption when captions go left.
    TRect PictureBox(const Layout& l, int i) const
    {
        const TRect rc = l.rects[std::size_t(i)];
        // With captions on the left this fills the button exactly: for a widest caption t the
        // button is t + 103 wide, the picture starts at t + 5 and ends at t + 102, one pixel
        // before the right edge, where the frame runs.
        const int x = rc.Left + 3 + (kind.items[std::size_t(i)].leftJustify ? l.widest + 2 : 0);
        return Rect(x, rc.Top + 2, x + kind.imageW, rc.Top + 2 + kind.imageH);
    }
    static bool HasInk(TBitmap& b, const TRect& r)
    {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (InkKind(At(b, x, y)) != '.') return true;
        return false;
    }
    static int Difference(COLORREF a, COLORREF b)
    {
        // The sum over the three channels, from 0 to 765. Callers take more than 200 as text, so
        // faint edges of letters do not count.
        return std::abs(int(GetRValue(a)) - int(GetRValue(b))) + std::abs(int(GetGValue(a)) - int(GetGValue(b))) +
               std::abs(int(GetBValue(a)) - int(GetBValue(b)));
    }

    void CheckFace()
    {
        auto face = PaintToBitmap(sel);
        const int w = sel->Width(), h = sel->Height();
        const bool combo = sel->Style() == ssCombo;
        const int image = chosen >= 0 && chosen < Count() ? kind.items[std::size_t(chosen)].image : -1;
        // Leaves out the frame, and in a combo the arrow button too, whose arrow would otherwise
        // count as ink.
        const TRect content = Rect(3, 3, combo ? w - 14 : w - 3, h - 3);
        if (content.Width() <= 0 || content.Height() <= 0) return;
        // A picture shrunk may lose its ink; one drawn at its size or larger keeps it. It is
        // stretched into the face inset by 2, in a combo left of the arrow button's 13 pixels.
        const int across = (combo ? w - 13 : w) - 4;
        // Without a picture the face must be empty at any size. With one, ink is asked for only
        // where the picture is not shrunk.
        if (image < 0 || (across >= kind.imageW && h - 4 >= kind.imageH))
            Same(HasInk(*face, content), image >= 0, "a picture on the face");
        // At this size the picture is drawn without stretching, so the reader that judges the
        // panel's picture can judge the face as well.
        if (image >= 0 && !combo && w == kind.imageW + 4 && h == kind.imageH + 4) {
            const Picture pic = ReadPicture(*face, Rect(2, 2, w - 2, h - 2));
            Same(kind.read(image, pic).misfit, "", "the face's picture " + std::to_string(image));
            if (!shown[std::size_t(chosen)].empty())
                Same(pic.Text(), shown[std::size_t(chosen)],
                     "the face shows item " + std::to_string(chosen) + " as the panel does");
        }
    }

    void Check() override
    {
        Same(sel->SelectedIndex(), chosen, "chosen index");
        Same(List(got), List(reports), "reports");
        Same(List(gotHot), List(hotReports), "hot item reports");
        Same(sel->DropDownWindow()->Visible(), open, "drop-down shown");
        if (fault.empty()) CheckFace();
        if (!open || !fault.empty()) return;
        TExSelectorPanel* p = Panel();
        Same(p != nullptr, true, "the general panel");
        if (!fault.empty()) return;
        Same(p->ItemIndex(), panelIndex, "panel index");
        Same(p->HotIndex(), hot, "hot item");
        Same(p->DownIndex(), down, "pressed item");
        Same(p->Hint(), panelHint, "the panel's hint");
        const Layout l = WorkOut(p);
        Same(p->Width(), l.width, "panel width");
        Same(p->Height(), l.height, "panel height");
        Same(p->Items().Count(), Count(), "items");
        if (!fault.empty()) return;
        const PanelColours colours = ColoursOf(look);
        auto b = PaintToBitmap(p);
        SameColour(At(*b, 0, l.height / 2), ColorToRGB(colours.frame) & 0xFFFFFF, "the panel's frame");
        // Indexed by item, not by image; entries of full-width items stay blank and are left out
        // below.
        std::vector<Reading> readings(static_cast<std::size_t>(Count()));
        for (int i = 0; i < Count() && fault.empty(); ++i) {
            const ItemSpec& spec = kind.items[std::size_t(i)];
            const TExSelectorItem* item = p->Items().Items(i);
            const TRect rc = l.rects[std::size_t(i)];
            const std::string what = "item " + std::to_string(i);
            Same(item->ItemRect == rc, true, what + "'s rectangle");
            Same(item->Hint, spec.hint, what + "'s hint");
            Same(item->Caption, spec.caption, what + "'s caption");
            TColor fill = 0xF7F8F9, frame = clNone;
            // Pressed comes before hot and hot before selected, so an item that is several at once
            // shows the first. An item that is none of them has no frame to check.
            if (i == down)
                fill = colours.down, frame = 0x6B2408;
            else if (i == hot)
                fill = colours.hot, frame = 0x000000;
            else if (i == panelIndex)
                fill = colours.selected, frame = 0x000000;
            const COLORREF fillRGB = ColorToRGB(fill) & 0xFFFFFF;
            SameColour(At(*b, rc.Left + 1, rc.Top + 1), fillRGB, what + "'s fill");
            if (frame != clNone) SameColour(At(*b, rc.Left, rc.Top), ColorToRGB(frame) & 0xFFFFFF, what + "'s frame");
            if (!fault.empty()) break;
            const TRect inner = Rect(rc.Left + 1, rc.Top + 1, rc.Right - 1, rc.Bottom - 1);
            if (spec.fullWidth) {
                // The caption centred in the button moved right by its margin.
                if (i == down) continue;
                TRect ink = Rect(rc.Right, rc.Bottom, rc.Left, rc.Top);
                for (int y = inner.Top; y < inner.Bottom; ++y)
                    for (int x = inner.Left; x < inner.Right; ++x)
                        if (Difference(At(*b, x, y), fillRGB) > 200)
                            ink = Rect(std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                                       std::max(ink.Bottom, y + 1));
                Same(ink.Left < ink.Right, true, what + "'s caption drawn");
                if (!fault.empty()) break;
                // Sums of two edges are twice a middle, so the allowed 8 is 4 pixels, and the 6
                // moves the expected middle right by the margin of 3.
                Same(std::abs((ink.Left + ink.Right) - (rc.Left + rc.Right + 6)) <= 8, true,
                     what + "'s caption centred across, ink " + std::to_string(ink.Left) + ".." +
                         std::to_string(ink.Right));
                Same(std::abs((ink.Top + ink.Bottom) - (rc.Top + rc.Bottom)) <= 8, true,
                     what + "'s caption centred down");
                continue;
            }
            // The picture wholly inside the button; nothing else drawn but the caption on its left.
            const TRect box = PictureBox(l, i);
            Same(box.Left >= inner.Left && box.Right <= inner.Right && box.Top >= inner.Top &&
                     box.Bottom <= inner.Bottom,
                 true, what + "'s picture inside its button");
            if (!fault.empty()) break;
            for (int y = inner.Top; y < inner.Bottom && fault.empty(); ++y)
                for (int x = inner.Left; x < inner.Right && fault.empty(); ++x) {
                    // Skips the picture and, in items with a caption on the left, whatever stands
                    // before it. The remaining pixels inside the frame must have exactly the fill
                    // colour.
                    if (PtInRect(box, Point(x, y)) || (spec.leftJustify && x < box.Left)) continue;
                    if (const COLORREF c = At(*b, x, y); c != fillRGB)
                        SameColour(
                            c, fillRGB,
                            what + ": nothing beside the picture at " + std::to_string(x) + "," + std::to_string(y));
                }
            if (spec.leftJustify && !spec.caption.empty() && i != down) {
                bool text = false;
                // Stops a pixel short of the picture, so that its own edge cannot pass for the
                // caption.
                for (int y = inner.Top; y < inner.Bottom && !text; ++y)
                    for (int x = inner.Left; x < box.Left - 1 && !text; ++x)
                        text = Difference(At(*b, x, y), fillRGB) > 200;
                Same(text, true, what + "'s caption on the left");
            }
            const Picture pic = ReadPicture(*b, box);
            readings[std::size_t(i)] = kind.read(spec.image, pic);
            Same(readings[std::size_t(i)].misfit, "", what + "'s picture\n" + pic.Text());
            // Kept for CheckFace, which compares it with the face in later steps, also after the
            // drop-down has closed.
            shown[std::size_t(i)] = pic.Text();
        }
        if (!fault.empty()) return;
        // Pictures compared with each other, in image order.
        std::vector<Reading> byImage;
        std::vector<std::string> pictures;
        // Dropping the items without a picture makes the position equal the image number that the
        // comparisons use: shadow item 1 becomes entry 0.
        for (int i = 0; i < Count(); ++i)
            if (kind.items[std::size_t(i)].image >= 0) {
                byImage.push_back(readings[std::size_t(i)]);
                pictures.push_back(shown[std::size_t(i)]);
            }
        Same(Together(kind, byImage, pictures), "", "the pictures together");
    }
};

std::string StyleKindName(const ::testing::TestParamInfo<int>& info)
{
    return StyleKinds()[std::size_t(info.param)].name;
}

}  // namespace

TEST_P(StylePickerModelTest, RandomStepsMatchAModelOfThePicker) { RunAll(); }

// The range covers the five entries of StyleKinds; a number beyond them would read past its end.
INSTANTIATE_TEST_SUITE_P(Kinds, StylePickerModelTest, ::testing::Range(0, 5), StyleKindName);

// Found by the generator above, each picture straight from the picker's image list: the
// first four pen widths were one pixel alike, though the lines grow thicker one by one; the
// framed grid brush doubled its last line against the frame; the table border pictures ran
// their dotted lines a pixel past the grid on every side.
TEST_F(FlatTest, EachStylePictureShowsWhatItsItemNames)
{
    const std::vector<StyleKind> kinds = StyleKinds();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const StyleKind& kind = kinds[k];
        // Made without an owner, so the unique_ptr is what deletes the selector at the end of the
        // turn.
        std::unique_ptr<TExImageStyleSelector> sel;
        switch (k) {
        case 0: sel.reset(new TExPenWidthSelector(nullptr)); break;
        case 1: sel.reset(new TExBrushStyleSelector(nullptr)); break;
        case 2: sel.reset(new TExShadowSelector(nullptr)); break;
        case 3: sel.reset(new TExTableBorderSelector(nullptr)); break;
        default: sel.reset(new TExPenStyleSelector(nullptr)); break;
        }
        // Takes the number of pictures from the list itself, and reads them without a panel or
        // face, so a fault in the layout cannot hide one in a picture.
        const int n = sel->ImageList()->Count();
        std::vector<Reading> readings;
        std::vector<std::string> pictures;
        for (int i = 0; i < n; ++i) {
            TBitmap b(kind.imageW, kind.imageH);
            // Painted white first, because the list may leave parts of a picture transparent and
            // the reader takes light pixels as background.
            b.Canvas()->Brush().SetColor(clWhite);
            b.Canvas()->FillRect(Rect(0, 0, kind.imageW, kind.imageH));
            sel->ImageList()->Draw(b.Canvas(), 0, 0, i);
            const Picture p = ReadPicture(b, Rect(0, 0, kind.imageW, kind.imageH));
            readings.push_back(kind.read(i, p));
            pictures.push_back(p.Text());
            EXPECT_EQ(readings.back().misfit, "") << kind.name << " " << i << "\n" << p.Text();
        }
        EXPECT_EQ(Together(kind, readings, pictures), "") << kind.name;
    }
}
