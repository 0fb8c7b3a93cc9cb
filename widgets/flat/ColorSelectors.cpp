/*
 * Builds the colour side of the selector buttons: two panels on which a colour is picked, and the
 * button classes that open them or a plain palette. SetSelectorPanel chooses what the drop-down
 * shows by selection style, creates the cube or spectrum panel on first use and wires its
 * callbacks. A press on a panel stores the panel's colour, then runs its OnSelect, which copies
 * the colour into the button, repaints it and tells the button's own handler; the release then
 * asks to hide the drop-down. A palette choice arrives through OnToolSelect instead. The
 * eyedropper cursor is drawn in memory as .cur bytes, so the spectrum works without a stored
 * resource.
 */
#include "widgets/flat/ColorSelectors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Cursors.h"
#include "widgets/flat/HslUtils.h"

namespace flat {

using namespace platform;

namespace {

// Values are in TColor order with red in the low byte, so 0x0000FF is red and 0xFF0000 blue.
// Initialize deals them out row by row, left to right from the top, so moving an entry moves its
// cell. The source lines do not match the rows: the longer rows wrap onto a second line.
const TColor kCubeColors[TExColorCubePanel::CellCount] = {
    0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000,
    0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333,
    0x808000, 0x999900, 0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333, 0x996666,
    0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066, 0xCC0066,
    0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399, 0xFF0099,
    0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC, 0xFF00CC,
    0xCC0099,
    0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF, 0xFF66FF, 0xFF00FF,
    0xCC00CC, 0x660066,
    0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF, 0xCC33FF, 0x9900CC,
    0x800080,
    0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF, 0x9933CC, 0x990099,
    0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF, 0x9300D6, 0x663399,
    0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC, 0x330066,
    0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099,
    0x003366, 0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080, 0x2100A5};

// Appends the low bytes of v, lowest first, whatever the byte order of the machine: 304 in 4 bytes
// becomes 30 01 00 00 in hex. bytes may be at most 4, since a shift by 32 or more is undefined for
// a 32-bit value.
void PutLE(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

}  // namespace

// Draws the pipette into a pixel grid, turns the grid into the two masks of a monochrome cursor,
// then puts the headers in front. The result is 22 bytes of directory and entry, 40 of bitmap
// header, 8 of palette and 256 of masks: 326 in all.
std::string EyedropperCursorData()
{
    // 32 x 32, one bit per pixel: a pipette from the tip at the bottom left to its bulb at
    // the top right, black outline, white glass.
    constexpr int N = 32;
    enum Pixel { clear, black, white };
    Pixel px[N][N] = {};
    // Ignores points outside the grid, and never lets white replace black, so overlapping steps of
    // the band cannot rub out an edge that is already drawn.
    auto put = [&](int x, int y, Pixel p) {
        if (x >= 0 && y >= 0 && x < N && y < N && !(p == white && px[y][x] == black)) px[y][x] = p;
    };
    // The band's centre runs from (1, 30) to (21, 10), and d crosses it at right angles. For k = 5
    // the centre is (6, 25): (4, 23) and (8, 27) become black edges, and the pixels between them
    // white.
    for (int k = 0; k <= 20; ++k) {  // the glass: a diagonal band
        const int x = 1 + k, y = 30 - k;
        for (int d = -2; d <= 2; ++d) {
            const Pixel p = std::abs(d) == 2 || k == 0 ? black : white;
            put(x + d, y + d, p);
            // Diagonal steps alone would leave a chequerboard of holes, because x + y is odd for
            // all the points put above. The neighbour to the right fills the even ones.
            if (d < 2) put(x + d + 1, y + d, p == black && d == -2 ? black : white);
        }
    }
    // Written straight into the grid, not through put, so the bulb also covers the white glass
    // that reaches under it.
    for (int y = 0; y < 14; ++y)  // the bulb
        for (int x = 18; x < N; ++x) {
            const double r = std::hypot(x - 25.5, y - 6.5);
            if (r <= 5.5) px[y][x] = black;
        }
    put(1, 30, black);
    // Outline: clear pixels that touch the glass turn black.
    Pixel outline[N][N];
    std::copy(&px[0][0], &px[0][0] + N * N, &outline[0][0]);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (px[y][x] != clear) continue;
            // Only the four direct neighbours count; a clear pixel that touches white just at a
            // corner stays clear.
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < N && ny < N && px[ny][nx] == white) outline[y][x] = black;
            }
        }
    std::copy(&outline[0][0], &outline[0][0] + N * N, &px[0][0]);
    std::string bits;
    // A set AND bit with a clear XOR bit leaves the screen as it is; with AND clear, XOR picks
    // black (0) or white (1). Bitmap rows are stored from the bottom up, and the leftmost pixel of
    // a byte is its highest bit. A row takes 4 bytes, so it needs no padding to the 32-bit
    // boundary.
    for (int y = N - 1; y >= 0; --y)  // XOR mask, bottom row first: white pixels set
        for (int byte = 0; byte < N / 8; ++byte) {
            int v = 0;
            for (int b = 0; b < 8; ++b) v |= (px[y][byte * 8 + b] == white) << (7 - b);
            bits += char(v);
        }
    for (int y = N - 1; y >= 0; --y)  // AND mask: set where the cursor is clear
        for (int byte = 0; byte < N / 8; ++byte) {
            int v = 0;
            for (int b = 0; b < 8; ++b) v |= (px[y][byte * 8 + b] == clear) << (7 - b);
            bits += char(v);
        }
    std::string image;
    PutLE(image, 40, 4);
    PutLE(image, N, 4);
    // The height in the bitmap header counts both masks, so it is 64 for a 32-pixel cursor. The
    // directory entry below gives the plain 32.
    PutLE(image, 2 * N, 4);
    PutLE(image, 1, 2);
    PutLE(image, 1, 2);
    // The last six fields of the 40-byte header: zero means uncompressed, with default sizes and
    // palette use.
    for (int i = 0; i < 6; ++i) PutLE(image, 0, 4);
    PutLE(image, 0x000000, 4);  // palette: black, white
    PutLE(image, 0xFFFFFF, 4);
    image += bits;
    std::string cur;
    // The directory: reserved 0, type 2 for a cursor (1 would be an icon), and one image.
    PutLE(cur, 0, 2);
    PutLE(cur, 2, 2);
    PutLE(cur, 1, 2);
    cur += char(N);
    cur += char(N);
    cur += char(0);
    cur += char(0);
    // In a cursor entry these two words are the hot spot, where an icon has planes and bit count.
    // They must follow the drawing if the tip at (1, 30) moves.
    PutLE(cur, 1, 2);   // hot spot: the tip
    PutLE(cur, 30, 2);
    PutLE(cur, std::uint32_t(image.size()), 4);
    // Offset of the image from the start of the data: 6 bytes of directory plus one 16-byte entry.
    PutLE(cur, 6 + 16, 4);
    return cur + image;
}

// Does its work on the first call and afterwards just returns the number. An "EYEDROPPER" cursor
// resource that already exists is used as it is; the drawn one is registered only when none is
// found. If loading fails, the number is still returned and no later call tries again.
TCursor EyedropperCursor()
{
    static bool registered = false;
    if (!registered) {
        std::string data;
        if (!FindResourceData(HInstance(), RT_CURSOR, "EYEDROPPER", data))
            RegisterResource(HInstance(), RT_CURSOR, "EYEDROPPER", EyedropperCursorData());
        if (const HCURSOR h = LoadCursor(HInstance(), "EYEDROPPER")) SetCursorHandle(crEyedropper, h);
        registered = true;
    }
    return crEyedropper;
}

// Points face up and down. For centre (55, 20), w = 6 and h = 3 the corners are (49, 17), (55,
// 14), (61, 17), (61, 23), (55, 26) and (49, 23). Outline and fill come from the canvas's current
// pen and brush, so callers set both first.
void DrawHexagon(TCanvas* canvas, TPoint c, int w, int h)
{
    const TPoint pts[] = {{c.X - w, c.Y - h}, {c.X, c.Y - 2 * h}, {c.X + w, c.Y - h},
                          {c.X + w, c.Y + h}, {c.X, c.Y + 2 * h}, {c.X - w, c.Y + h}};
    canvas->Polygon(pts, 6);
}

// ---------------------------------------------------------------- colour cube

TExColorCubePanel::TExColorCubePanel(TComponent* AOwner) : TExCustomSelectorPanel(AOwner)
{
    Initialize();
    SetShowRGBHint(true);
    SetBounds(0, 0, 182, 160);
}

// Rows grow from 7 cells to 13 in row 7, then shrink back to 7, which makes 127. Centres are 12
// apart, twice W_, so neighbours in a row touch; each next row starts 6 further left, or right
// after row 7, giving the honeycomb offset. Row 1 starts at (55, 20), row 7 at (19, 80), row 13 at
// (55, 140). A change to the counts must keep the sum equal to CellCount, or n runs past the
// arrays or leaves cells unset.
void TExColorCubePanel::Initialize()
{
    W_ = 6;
    H_ = 3;
    int n = 0;
    for (int r = 1; r <= 13; ++r) {
        const int count = r <= 7 ? 6 + r : 20 - r;
        const int x0 = r <= 7 ? 55 - 6 * (r - 1) : 19 + 6 * (r - 7);
        const int y = 20 + 10 * (r - 1);
        for (int k = 0; k < count; ++k, ++n) cells_[n] = {Point(x0 + 12 * k, y), kCubeColors[n]};
    }
}

void TExColorCubePanel::SetShowRGBHint(bool v)
{
    showRGBHint_ = v;
    SetShowHint(v);
}

// A valid i is taken as given, without checking that c is that cell's colour. Any other i, such as
// the -1 from SetSelectedColor, searches for the first cell with exactly this value; if there is
// none, the colour is kept but no cell is marked. Nothing is repainted here.
void TExColorCubePanel::SetSelectedIndexAndColor(TColor c, int i)
{
    selectedColor_ = c;
    if (i >= 1 && i <= CellCount) {
        selected_ = i;
        return;
    }
    selected_ = -1;
    for (int k = 1; k <= CellCount; ++k)
        if (Cell(k).Color == c) {
            selected_ = k;
            break;
        }
}

void TExColorCubePanel::SetItemsPosition()
{
    hot_ = -1;
    SetBounds(Left(), Top(), 182, 160);
}

// Tests a circle of radius W_, not the hexagon. The side corners fall outside it: an offset of (6,
// 3) gives 45, above 36.
bool TExColorCubePanel::PtInCell(int i, TPoint p) const
{
    const TPoint c = Cell(i).Center;
    const int dx = p.X - c.X, dy = p.Y - c.Y;
    return dx * dx + dy * dy <= W_ * W_;
}

// Circles of neighbouring cells meet or overlap slightly, so a point can lie in two; the lower
// number wins. Returns -1 between cells and outside the honeycomb.
int TExColorCubePanel::IndexOfCellAt(int X, int Y) const
{
    for (int i = 1; i <= CellCount; ++i)
        if (PtInCell(i, Point(X, Y))) return i;
    return -1;
}

// An index out of range is ignored, which lets the mouse handlers pass an old index of -1 without
// a test. The selected mark is drawn last and so covers the hot mark when a cell is both.
void TExColorCubePanel::DrawColorCube(int i)
{
    if (i < 1 || i > CellCount) return;
    TCanvas* c = Canvas();
    const TColorCubeCell& cell = Cell(i);
    c->Pen().SetColor(cell.Color);
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(cell.Color);
    DrawHexagon(c, cell.Center, W_, H_);
    if (i == hot_) DrawHotBorder(i);
    if (i == selected_) DrawSelectedBorder(i);
}

// Both outlines lie within the 6 by 3 hexagon that DrawColorCube fills, so redrawing a cell is
// enough to remove its mark.
void TExColorCubePanel::DrawCellBorder(int i, TColor outer)
{
    TCanvas* c = Canvas();
    const TColorCubeCell& cell = Cell(i);
    c->Brush().SetStyle(bsClear);
    c->Pen().SetColor(outer);
    DrawHexagon(c, cell.Center, 5, 3);
    c->Pen().SetColor(clWhite);
    DrawHexagon(c, cell.Center, 4, 2);
    c->Brush().SetStyle(bsSolid);
}

void TExColorCubePanel::DrawHotBorder(int i) { DrawCellBorder(i, clRed); }
void TExColorCubePanel::DrawSelectedBorder(int i) { DrawCellBorder(i, clBlack); }

void TExColorCubePanel::DrawAllColorCube()
{
    for (int i = 1; i <= CellCount; ++i) DrawColorCube(i);
}

void TExColorCubePanel::Paint()
{
    TExCustomSelectorPanel::Paint();
    DrawAllColorCube();
}

void TExColorCubePanel::MouseMove(TShiftState Shift, int X, int Y)
{
    TExCustomSelectorPanel::MouseMove(Shift, X, Y);
    const int cell = IndexOfCellAt(X, Y);
    if (cell < 0) {
        if (showRGBHint_) {
            SetHint("");
            if (Application) Application->CancelHint();
        }
        return;
    }
    if (cell == hot_) return;
    const int old = hot_;
    hot_ = cell;
    // hot_ already names the new cell here, so the old one is redrawn without its red mark.
    DrawColorCube(old);
    DrawColorCube(cell);
    if (showRGBHint_) {
        const COLORREF rgb = ColorToRGB(Cell(cell).Color);
        char text[64];
        std::snprintf(text, sizeof text, "Red: %d,  Green: %d,  Blue: %d", GetRValue(rgb), GetGValue(rgb),
                      GetBValue(rgb));
        SetHint(text);
        // Takes down the hint still showing the values of the cell just left.
        if (Application) Application->CancelHint();
    }
}

void TExColorCubePanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TExCustomSelectorPanel::MouseDown(Button, Shift, X, Y);
    const int cell = IndexOfCellAt(X, Y);
    if (cell < 0) return;
    const int old = selected_;
    // Cleared before the redraw, otherwise the old cell would be painted with its black mark
    // again.
    selected_ = -1;
    DrawColorCube(old);
    SetSelectedIndexAndColor(Cell(cell).Color, cell);
    DrawColorCube(cell);
    // Last, because the handler reads SelectedColor. A press outside the cells has returned above,
    // leaving the selection as it was.
    if (OnSelect) OnSelect(this);
}

void TExColorCubePanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TExCustomSelectorPanel::MouseUp(Button, Shift, X, Y);
    ShouldHide();
}

// ---------------------------------------------------------------- spectrum

void MakeSpectrum(TBitmap& b, int width, int height)
{
    b.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        // Lightness falls from HSLRange in the top row to 0 in the bottom one, rounded to the
        // nearest step. The height must be at least 2, as height - 1 is the divisor.
        const int l = HSLRange - int(double(y) * HSLRange / (height - 1) + 0.5);
        for (int x = 0; x < width; ++x)
            b.Canvas()->SetPixel(x, y, HSLRangeToRGB(x * (HSLRange - 1) / width, HSLRange, l));
    }
}

TExColorSpectrumPanel::TExColorSpectrumPanel(TComponent* AOwner)
    : TExCustomSelectorPanel(AOwner), picture_(new TImage(this))
{
    picture_->SetSubComponent(true);
    picture_->SetParent(this);
    picture_->SetBounds(0, 10, 128, 128);
    MakeSpectrum(*picture_->Picture()->Bitmap(), 128, 128);
    picture_->SetCursor(EyedropperCursor());
    // The picture covers part of the panel and gets the mouse there itself, so its handlers do the
    // sampling and picking. A point outside the bitmap leaves the last sampled colour standing.
    picture_->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
        TBitmap* b = picture_->Picture()->Bitmap();
        if (X < 0 || Y < 0 || X >= b->Width() || Y >= b->Height()) return;
        hotColor_ = TColor(ColorToRGB(b->Canvas()->Pixel(X, Y)));
        Invalidate();
    };
    picture_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        // Takes the colour sampled by the last move; the position of the press is not read.
        selectedColor_ = hotColor_;
        Invalidate();
        if (OnSelect) OnSelect(this);
    };
    // Needed beside the panel's own MouseUp, which serves releases outside the picture.
    picture_->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { ShouldHide(); };
    SetItemsPosition();
}

TExColorSpectrumPanel::~TExColorSpectrumPanel() = default;

// With the panel 150 wide the picture starts at x = 11 and ends at y = 138. The swatches become
// (10, 146, 73, 166) and (77, 146, 140, 166): both 63 wide, 4 apart, and in line with the white
// frame around the picture. The hot colour is dropped, so a panel shown again starts with an empty
// hot swatch.
void TExColorSpectrumPanel::SetItemsPosition()
{
    SetBounds(Left(), Top(), 150, 174);
    picture_->SetBounds((Width() - 128) / 2, 10, 128, 128);
    const int L = picture_->Left(), B = picture_->Top() + picture_->Height();
    selectedRect_ = Rect(L - 1, B + 8, L + 64 - 2, B + 28);
    hotRect_ = Rect(selectedRect_.Right + 4, B + 8, L + 128 + 1, B + 28);
    hotColor_ = clNone;
    Invalidate();
}

// A grey frame one pixel outside r, then a white-edged box in the colour. clNone is no paintable
// colour, so the box then stays unfilled.
void TExColorSpectrumPanel::DrawSwatch(const TRect& r, TColor color)
{
    TCanvas* c = Canvas();
    c->Brush().SetStyle(bsClear);
    c->Pen().SetColor(clGray);
    c->Rectangle(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    c->Pen().SetColor(clWhite);
    c->Brush().SetStyle(color == clNone ? bsClear : bsSolid);
    if (color != clNone) c->Brush().SetColor(color);
    c->Rectangle(r);
    c->Brush().SetStyle(bsSolid);
}

void TExColorSpectrumPanel::Paint()
{
    TExCustomSelectorPanel::Paint();
    TCanvas* c = Canvas();
    TRect p = picture_->BoundsRect();
    c->Brush().SetStyle(bsClear);
    c->Pen().SetColor(clWhite);
    c->Rectangle(p.Left - 1, p.Top - 1, p.Right + 1, p.Bottom + 1);
    c->Pen().SetColor(clGray);
    c->Rectangle(p.Left - 2, p.Top - 2, p.Right + 2, p.Bottom + 2);
    DrawSelectedRect();
    DrawHotRect();
}

void TExColorSpectrumPanel::DrawHotRect() { DrawSwatch(hotRect_, hotColor_); }
void TExColorSpectrumPanel::DrawSelectedRect() { DrawSwatch(selectedRect_, selectedColor_); }

void TExColorSpectrumPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TExCustomSelectorPanel::MouseUp(Button, Shift, X, Y);
    ShouldHide();
}

// ---------------------------------------------------------------- the pickers

TExCustomColorSelector::TExCustomColorSelector(TComponent* AOwner) : TExCustomSelector(AOwner)
{
    SetButtonsPerRow(8);
}

TExCustomColorSelector::~TExCustomColorSelector() = default;

void TExCustomColorSelector::SetShowSelectedColor(bool v)
{
    showSelectedColor_ = v;
    Invalidate();
}

void TExCustomColorSelector::SetSelectedColor(TColor c)
{
    selectedColor_ = c;
    Invalidate();
}

// An index outside the tools keeps the previous colour. The colour is stored before the inherited
// call, so whatever that runs already sees the new one.
void TExCustomColorSelector::OnToolSelect()
{
    if (SelectedIndex() >= 0 && SelectedIndex() < Tools().Count())
        selectedColor_ = Tools().Items(SelectedIndex())->BackGroundColor;
    Invalidate();
    TExCustomSelector::OnToolSelect();
}

// Does nothing until the drop-down window exists. The cube and spectrum panels belong to that
// window and are made once, then reused; what may have changed since, such as the selected colour
// and the hint setting, is passed again on each call.
void TExCustomColorSelector::SetSelectorPanel()
{
    TSelectorDropDownWindow* window = DropDownWindow();
    if (!window) return;
    auto panelSelect = [this](TColor c) {
        selectedColor_ = c;
        Invalidate();
        // The cube and spectrum have no tool behind a colour, hence index -1 and no item.
        if (OnSelect) OnSelect(this, -1, nullptr);
    };
    switch (selectionStyle_) {
    case csDiscrete: {
        TExCustomSelector::SetSelectorPanel();
        TExSelectorPanel* p = GeneralPanel();
        p->OnShouldHide = [this](TObject*) { HideDropDown(); };
        p->OnDrawItem = [this](TObject*, int i, TRect R) { PaletteDraw(i, R); };
        p->MinButtonWidth = p->MinButtonHeight = 18;
        // The first match wins. In both palettes below, black belongs to "Automatic" at index 0
        // and again to a later entry, so a selected 0x000000 marks "Automatic". clNone is skipped,
        // so that having no colour marks no item.
        if (selectedColor_ != clNone)
            for (int i = 0; i < p->Items().Count(); ++i)
                if (p->Items().Items(i)->BackGroundColor == selectedColor_) {
                    p->SetItemIndex(i);
                    SetSelectedIndex(i);
                    break;
                }
        p->ButtonsPerRow = ButtonsPerRow();
        p->SetItemsPosition();
        break;
    }
    case csColorCube:
        if (!cube_) {
            cube_ = new TExColorCubePanel(window);
            cube_->SetParent(window);
            cube_->WindowBorderColor = BorderDropDownColor;
            cube_->OnShouldHide = [this](TObject*) { HideDropDown(); };
            cube_->OnSelect = [this, panelSelect](TObject*) { panelSelect(cube_->SelectedColor()); };
        }
        cube_->SetShowRGBHint(ShowRGBHint);
        SetPanel(cube_);
        cube_->SetSelectedColor(selectedColor_);
        cube_->SetItemsPosition();
        break;
    case csSpectrum:
        if (!spectrum_) {
            spectrum_ = new TExColorSpectrumPanel(window);
            spectrum_->SetParent(window);
            spectrum_->WindowBorderColor = BorderDropDownColor;
            spectrum_->OnShouldHide = [this](TObject*) { HideDropDown(); };
            spectrum_->OnSelect = [this, panelSelect](TObject*) { panelSelect(spectrum_->SelectedColor()); };
        }
        SetPanel(spectrum_);
        spectrum_->SetSelectedColor(selectedColor_);
        spectrum_->SetItemsPosition();
        break;
    }
}

// Draws on the panel's canvas, not the button's, since the items live there.
void TExCustomColorSelector::PaletteDraw(int Index, TRect R)
{
    TExSelectorPanel* p = GeneralPanel();
    if (!p || Index < 0 || Index >= p->Items().Count()) return;
    const TExSelectorItem* item = p->Items().Items(Index);
    TCanvas* c = p->Canvas();
    auto swatch = [&](int inset) {
        c->Pen().SetColor(clGray);
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(item->BackGroundColor);
        c->Rectangle(R.Left + inset, R.Top + inset, R.Left + inset + 12, R.Top + inset + 12);
    };
    if (item->ItemType == itAutoSizeButton) {
        // Inset 3 centres the 12-pixel swatch in an 18-pixel button: 3 + 12 + 3. Such items get no
        // caption.
        if (item->BackGroundColor != clNone) swatch(3);
        return;
    }
    if (item->BackGroundColor != clNone) swatch(4);
    c->Brush().SetStyle(bsClear);
    TRect text = R;
    if (item->CaptionAlignment == taCenter)
        DrawText(c->Handle(), item->Caption, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    else if (item->CaptionAlignment == taRightJustify)
        DrawText(c->Handle(), item->Caption, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

// The colour shows as a bar under a glyph or caption, or as a box filling the button when there is
// neither. In the combo style it is a black-edged box, drawn only while the caption is empty. The
// pen colour is put back on both ways out, because box changes it.
void TExCustomColorSelector::DrawGlyphAndCaption(TBitmap* Bitmap, TRect R)
{
    TCanvas* c = Canvas();
    const TColor pen = c->Pen().Color();
    const bool glyph = Bitmap && !Bitmap->Empty();
    auto box = [&](int l, int t, int r, int b, TColor outline) {
        if (selectedColor_ == clNone) return;  // nothing chosen: no colour to show
        c->Pen().SetColor(outline);
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(selectedColor_);
        c->Rectangle(l, t, r, b);
    };
    if (Style() == ssCombo) {
        if (Caption().empty()) box(R.Left + 4, R.Top + 3, R.Right - 4, R.Bottom - 3, clBlack);
        c->Pen().SetColor(pen);
        return;
    }
    TRect text = R;
    if (glyph && showSelectedColor_) {
        DrawGlyph(Bitmap, Rect(R.Left, R.Top, R.Right, R.Bottom - 5));
        // The strip is reserved even when box draws nothing for clNone, so the caption does not
        // shift once a colour is chosen.
        text.Bottom -= 5;
        box(R.Left + 3, R.Bottom - 6, R.Right - 3, R.Bottom - 2, selectedColor_);
    } else if (glyph) {
        DrawGlyph(Bitmap, R);
    } else if (showSelectedColor_) {
        if (!Caption().empty()) {
            box(R.Left + 4, R.Bottom - 6, R.Right - 4, R.Bottom - 3, selectedColor_);
            text.Bottom -= 5;
        } else {
            box(R.Left + 4, R.Top + 3, R.Right - 4, R.Bottom - 3, selectedColor_);
        }
    }
    if (!Caption().empty()) {
        c->Brush().SetStyle(bsClear);
        DrawText(c->Handle(), Caption(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    c->Pen().SetColor(pen);
}

// During construction a virtual call reaches the version of the class being built, so each
// concrete selector calls Initialize from its own constructor.
TExColorSelector::TExColorSelector(TComponent* AOwner) : TExCustomColorSelector(AOwner) { Initialize(); }

// Tool 0 is "Automatic", 1 to 40 are the palette and 41 is "More Colors...". At the 8 buttons per
// row set by the base class, the palette fills five rows. Clearing first lets this be called again
// without doubling the tools.
void TExColorSelector::Initialize()
{
    static const TColor palette[40] = {
        0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x353333, 0x333333,
        0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
        0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
        0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
        0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF};
    Tools().Clear();
    TExSelectorItem* automatic = Tools().Add();
    automatic->Caption = automatic->Hint = "Automatic";
    automatic->ItemType = itFullWidthButton;
    automatic->BackGroundColor = 0x000000;
    for (TColor c : palette) Tools().Add()->BackGroundColor = c;
    TExSelectorItem* more = Tools().Add();
    more->Caption = "More Colors...";
    more->Hint = "More Color";
    more->ItemType = itFullWidthButton;
}

TExTextColorSelector::TExTextColorSelector(TComponent* AOwner) : TExCustomColorSelector(AOwner) { Initialize(); }

void TExTextColorSelector::Initialize()
{
    static const struct {
        TColor color;
        const char* hint;
    } colours[16] = {{0x000000, "Black"},  {0x808080, "Gray"},   {0x000080, "Maroon"}, {0x008080, "Olive"},
                     {0x008000, "Green"},  {0x808000, "Teal"},   {0x800000, "Navy"},   {0x800080, "Purple"},
                     {0xFFFFFF, "White"},  {0xC0C0C0, "Silver"}, {0x0000FF, "Red"},    {0x00FFFF, "Yellow"},
                     {0x00FF00, "Lime"},   {0xFFFF00, "Aqua"},   {0xFF0000, "Blue"},   {0xFF00FF, "Fuchsia"}};
    Tools().Clear();
    SetButtonsPerRow(8);
    TExSelectorItem* automatic = Tools().Add();
    automatic->Caption = "Automatic";
    automatic->Hint = "Color";
    automatic->ItemType = itFullWidthButton;
    // "Automatic" carries plain black, so choosing it gives the same colour as choosing "Black";
    // only the selected index tells them apart.
    automatic->BackGroundColor = 0x000000;
    for (const auto& c : colours) {
        TExSelectorItem* t = Tools().Add();
        t->BackGroundColor = c.color;
        t->Hint = c.hint;
    }
}

}  // namespace flat
