/*
 * Fills the drop-downs of the style pickers and draws the small pictures that stand for their
 * choices. A constructor hands a drawing function and a picture count to the image base class,
 * which paints one bitmap per index into an image list; Initialize then refills the items so that
 * their image indexes match those pictures. SetSelectorPanel passes the pictures and row length on
 * to the drop-down panel. The gradient picker keeps no pictures: it hooks the panel's item drawing
 * and paints each direction itself.
 */
#include "widgets/flat/StyleSelectors.h"

#include <string>
#include <vector>

#include "platform/graphics/ImageList.h"

namespace flat {

using namespace platform;

namespace {

using Draw = std::function<void(TCanvas*, int, int, int)>;

// Column x1 and row y + thickness are left out, as FillRect excludes the right and bottom edges.
// The brush stays black afterwards.
void HLine(TCanvas* c, int x0, int x1, int y, int thickness)
{
    c->Brush().SetColor(clBlack);
    c->FillRect(Rect(x0, y, x1, y + thickness));
}

// A line of on/off runs (empty: solid) across the picture.
void DashedLine(TCanvas* c, int w, int y, const std::vector<int>& runs)
{
    if (runs.empty()) {
        HLine(c, 2, w - 2, y, 2);
        return;
    }
    int x = 2;
    // Even entries of runs are drawn and odd ones skipped, so a list needs an even length to keep
    // alternating when k wraps, and positive entries to keep x advancing. With {8, 3, 2, 3} the
    // line covers columns 2 to 9, 13 to 14, 18 to 25 and so on; a dash that would pass w - 2 is
    // cut there.
    for (std::size_t k = 0; x < w - 2; k = (k + 1) % runs.size()) {
        if (k % 2 == 0) HLine(c, x, std::min(x + runs[k], w - 2), y, 2);
        x += runs[k];
    }
}

void PenStylePicture(TCanvas* c, int i, int w, int h)
{
    // Same order as the hints in TExPenStyleSelector::Initialize, so i must be 0 to 7.
    static const std::vector<int> runs[8] = {{}, {2, 2}, {3, 3}, {8, 4}, {8, 3, 2, 3}, {14, 4}, {14, 3, 2, 3},
                                             {14, 3, 2, 3, 2, 3}};
    DashedLine(c, w, h / 2 - 1, runs[i]);
}

void PenWidthPicture(TCanvas* c, int i, int w, int h)
{
    // Each width a pixel thicker than the one before.
    static const int widths[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Single lines are centred: in a picture 10 high, thickness 4 starts at row 3 and thickness 9
    // at row 0. The compound bands have fixed rows instead, chosen to fit that height.
    if (i < 9) {
        const int t = widths[i];
        HLine(c, 1, w - 1, (h - t) / 2, t);
        return;
    }
    // Compound lines: two thin; thin over thick; thick over thin; thin, thick, thin.
    static const std::vector<std::pair<int, int>> bands[4] = {
        {{2, 1}, {6, 1}}, {{1, 1}, {4, 4}}, {{1, 4}, {7, 1}}, {{1, 1}, {3, 3}, {8, 1}}};
    for (auto [y, t] : bands[i - 9]) HLine(c, 1, w - 1, y, t);
}

void BrushStylePicture(TCanvas* c, int i, int w, int h)
{
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            bool on = false;
            switch (i) {
            case 0: on = (x + y) % 6 == 0; break;            // light diagonal hatch
            case 1: on = (x + y) % 3 == 0; break;            // dense, one way
            // 300 is a multiple of both 3 and 5, so adding it here and in the cross-hatch keeps
            // the operand positive without moving the pattern.
            case 2: on = (x - y + 300) % 3 == 0; break;      // dense, the other way
            case 3: on = x % 4 == 0 && y % 4 == 0; break;    // sparse dots
            case 4: on = x % 3 == 0 && y % 2 == 0; break;    // denser dots
            case 5: on = (x + y) % 2 == 0; break;            // dense dots
            case 6:  // a framed grid, its lines counted from the frame
                // The last two tests close the frame when its far side is not on the grid: at h =
                // 14, y - 1 ends at 11, which 3 does not divide.
                on = (x - 1) % 3 == 0 || (y - 1) % 3 == 0 || x == w - 2 || y == h - 2;
                break;
            default: on = (x + y) % 5 == 0 || (x - y + 300) % 5 == 0; break;  // cross-hatch
            }
            if (on) c->SetPixel(x, y, clBlack);
        }
}

void ShadowPicture(TCanvas* c, int i, int, int)
{
    // Twenty placements: eight directions at two distances, then four larger shadows.
    static const int dirs[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    int dx, dy, grow = 0;
    // Index 9 gives the offset (-4, 4) and the shadow Rect(2, 10, 10, 18). Index 16 starts again
    // at the first diagonal with (2, 2), widened by 2 on each side to Rect(6, 6, 18, 18).
    if (i < 16) {
        const int d = i < 8 ? 2 : 4;
        dx = dirs[i % 8][0] * d;
        dy = dirs[i % 8][1] * d;
    } else {
        dx = dirs[i - 16][0] * 2;
        dy = dirs[i - 16][1] * 2;
        grow = 2;
    }
    const TRect body = Rect(6, 6, 14, 14);
    c->Brush().SetColor(0x404040);
    c->FillRect(Rect(body.Left + dx - grow, body.Top + dy - grow, body.Right + dx + grow, body.Bottom + dy + grow));
    c->Brush().SetColor(clTeal);
    c->FillRect(body);
}

// The picture must be square for the diagonals to end in the corners. At 15 x 15 the lines lie at
// 1, 7 and 13, all odd, so the dots at every second pixel meet where they cross. The cases follow
// the hints in TExTableBorderSelector::Initialize.
void TableBorderPicture(TCanvas* c, int i, int w, int h)
{
    // A dotted grid of four cells; the lines the item names are solid.
    const int l = 1, t = 1, r = w - 2, b = h - 2, mx = w / 2, my = h / 2;
    for (int k = l; k <= r; k += 2)
        for (int y : {t, my, b}) c->SetPixel(k, y, clGray);
    for (int k = t; k <= b; k += 2)
        for (int x : {l, mx, r}) c->SetPixel(x, k, clGray);
    auto h_ = [&](int y) { HLine(c, l, r + 1, y, 1); };
    auto v_ = [&](int x) {
        c->Brush().SetColor(clBlack);
        c->FillRect(Rect(x, t, x + 1, b + 1));
    };
    auto diag = [&](bool descending) {
        for (int k = 0; k <= r - l; ++k) c->SetPixel(l + k, descending ? t + k : b - k, clBlack);
    };
    switch (i) {
    case 0: h_(t); h_(b); v_(l); v_(r); break;                       // outside
    case 1: h_(t); h_(b); h_(my); v_(l); v_(r); v_(mx); break;       // all
    case 2: h_(t); break;                                            // top
    case 3: v_(l); break;                                            // left
    case 4: h_(my); break;                                           // inside horizontal
    case 5: diag(true); break;                                       // descending diagonal
    case 6: h_(my); break;                                           // horizontal line
    case 7: h_(my); v_(mx); break;                                   // inside
    case 8: break;                                                   // none
    case 9: h_(b); break;                                            // bottom
    case 10: v_(r); break;                                           // right
    case 11: v_(mx); break;                                          // inside vertical
    default: diag(false); break;                                     // ascending diagonal
    }
}

TImageList* MakeImages(TComponent* owner, int w, int h, int count, const Draw& draw)
{
    auto* list = new TImageList(owner);
    list->SetSize(w, h);
    for (int i = 0; i < count; ++i) {
        TBitmap b(w, h);
        b.Canvas()->Brush().SetColor(clWhite);
        b.Canvas()->FillRect(Rect(0, 0, w, h));
        draw(b.Canvas(), i, w, h);
        // Picture i must land at list index i, since items refer to it by that number. White is
        // the mask colour, so the background turns transparent and a picture cannot show white of
        // its own.
        list->AddMasked(&b, clWhite);
    }
    return list;
}

// The returned item stays owned by tools and does not survive its next Clear. An image of -1 means
// no picture.
TExSelectorItem* AddItem(TExSelectorItems& tools, TSelectorItemType type, const std::string& caption,
                         const std::string& hint, int image = -1)
{
    TExSelectorItem* t = tools.Add();
    t->ItemType = type;
    t->Caption = caption;
    t->Hint = hint;
    t->ImageIndex = image;
    return t;
}

}  // namespace

TExImageStyleSelector::TExImageStyleSelector(TComponent* AOwner, int w, int h, int count, const Draw& draw,
                                             int panelButtonsPerRow)
    : TExCustomSelector(AOwner), imageList_(MakeImages(this, w, h, count, draw)),
      panelButtonsPerRow_(panelButtonsPerRow)
{
    SetImages(imageList_);
}

void TExImageStyleSelector::SetSelectorPanel()
{
    TExCustomSelector::SetSelectorPanel();
    TExSelectorPanel* p = GeneralPanel();
    if (!p) return;
    p->Images = imageList_;
    p->ButtonsPerRow = panelButtonsPerRow_;
    // Comes last so that the layout works with the images and row length just set.
    p->SetItemsPosition();
}

TExPenStyleSelector::TExPenStyleSelector(TComponent* AOwner)
    : TExImageStyleSelector(AOwner, 99, 9, 8, PenStylePicture, 1)
{
    Initialize();
}

void TExPenStyleSelector::Initialize()
{
    static const char* hints[8] = {"Solid", "Round Dot", "Square Dots", "Dash", "Dash Dots", "Long Dash",
                                   "Long Dash Dot", "Long Dash Dot Dot"};
    // Clearing first makes a repeated call rebuild the list instead of adding to it.
    Tools().Clear();
    for (int i = 0; i < 8; ++i) AddItem(Tools(), itAutoSizeButton, "", hints[i], i);
    AddItem(Tools(), itFullWidthButton, "More Styles", "More Styles");
}

TExPenWidthSelector::TExPenWidthSelector(TComponent* AOwner)
    : TExImageStyleSelector(AOwner, 97, 10, 13, PenWidthPicture, 1)
{
    Initialize();
}

void TExPenWidthSelector::Initialize()
{
    static const char* captions[13] = {"1/4 pt", "1/2 pt", "3/4 pt", "1 pt",     "1 1/2 pt", "2 1/4 pt", "3 pt",
                                       "4 1/2 pt", "6 pt", "3 pt",   "4 1/2 pt", "4 1/2 pt", "6 pt"};
    Tools().Clear();
    // Some captions repeat, such as 3 pt at indexes 6 and 9, so only the item index tells a plain
    // line from a compound one.
    for (int i = 0; i < 13; ++i) AddItem(Tools(), itAutoSizeButton, captions[i], "", i)->CaptionAlignment = taLeftJustify;
    AddItem(Tools(), itFullWidthButton, "More Lines", "More Lines");
}

TExBrushStyleSelector::TExBrushStyleSelector(TComponent* AOwner)
    : TExImageStyleSelector(AOwner, 102, 14, 8, BrushStylePicture, 1)
{
    Initialize();
}

void TExBrushStyleSelector::Initialize()
{
    Tools().Clear();
    for (int i = 0; i < 8; ++i) AddItem(Tools(), itAutoSizeButton, "", "", i);
    AddItem(Tools(), itFullWidthButton, " More Styles", "More Styles");
}

TExShadowSelector::TExShadowSelector(TComponent* AOwner)
    : TExImageStyleSelector(AOwner, 20, 20, 20, ShadowPicture, 4)
{
    Initialize();
}

void TExShadowSelector::Initialize()
{
    Tools().Clear();
    AddItem(Tools(), itFullWidthButton, "No Shadow", "No Shadow");
    // No Shadow takes index 0, so picture i sits on item i + 1, and Shadow Settings ends up as
    // item 21.
    for (int i = 0; i < 20; ++i) AddItem(Tools(), itAutoSizeButton, "", "Shadow Style " + std::to_string(i + 1), i);
    AddItem(Tools(), itFullWidthButton, "Shadow Settings", "Shadow Settings");
}

TExTableBorderSelector::TExTableBorderSelector(TComponent* AOwner)
    : TExImageStyleSelector(AOwner, 15, 15, 13, TableBorderPicture, 7)
{
    Initialize();
}

void TExTableBorderSelector::Initialize()
{
    static const char* hints[13] = {"OutSide Border", "All Border", "Top Border", "Left Border",
                                    "InSide Horizontal Border", "Decending Diagonal", "Horizontal Line",
                                    "Inside Border", "No Border", "Bottom Border", "Right Border",
                                    "InSide Vertical Border", "Ascending Diagonal"};
    Tools().Clear();
    for (int i = 0; i < 13; ++i) AddItem(Tools(), itAutoSizeButton, "", hints[i], i);
}

TExGradientDirectionSelector::TExGradientDirectionSelector(TComponent* AOwner) : TExCustomSelector(AOwner)
{
    Initialize();
}

void TExGradientDirectionSelector::Initialize()
{
    static const char* names[6] = {"VerticalIn", "VerticalOut", "HorizontalIn", "HorizontalOut", "VerticalInOut",
                                   "HorizontalInOut"};
    Tools().Clear();
    for (const char* n : names) {
        TExSelectorItem* t = AddItem(Tools(), itAutoSizeButton, "", n);
        // GradientDraw chooses the direction by this text, so a name changed here must change
        // there too.
        t->Value = n;
    }
}

void TExGradientDirectionSelector::SetSelectorPanel()
{
    TExCustomSelector::SetSelectorPanel();
    TExSelectorPanel* p = GeneralPanel();
    if (!p) return;
    p->OnDrawItem = [this](TObject*, int i, TRect R) { GradientDraw(i, R); };
    p->MinButtonWidth = 100;
    p->MinButtonHeight = 20;
    p->SetItemsPosition();
}

void TExGradientDirectionSelector::GradientDraw(int Index, TRect R)
{
    TExSelectorPanel* p = GeneralPanel();
    if (!p || Index < 0 || Index >= p->Items().Count()) return;
    TCanvas* c = p->Canvas();
    TRect D = R;
    // A button of 100 x 20 leaves a swatch of 92 x 12. The colours are read at each drawing, and a
    // Value that matches no name below draws nothing.
    InflateRect(D, -4, -4);
    const std::string& v = p->Items().Items(Index)->Value;
    const int midY = D.Top + (D.Bottom - D.Top) / 2, midX = D.Left + (D.Right - D.Left) / 2;
    if (v == "VerticalIn") {
        DrawGradient(c, StartColor, EndColor, false, D, 80);
    } else if (v == "VerticalOut") {
        DrawGradient(c, EndColor, StartColor, false, D, 80);
    } else if (v == "HorizontalIn") {
        DrawGradient(c, StartColor, EndColor, true, D, 80);
    } else if (v == "HorizontalOut") {
        DrawGradient(c, EndColor, StartColor, true, D, 80);
    } else if (v == "VerticalInOut") {
        // Both halves meet at midY in EndColor; with an odd height the lower one is a pixel
        // taller, as the division rounds down.
        DrawGradient(c, StartColor, EndColor, false, Rect(D.Left, D.Top, D.Right, midY), 80);
        DrawGradient(c, EndColor, StartColor, false, Rect(D.Left, midY, D.Right, D.Bottom), 80);
    } else if (v == "HorizontalInOut") {
        DrawGradient(c, StartColor, EndColor, true, Rect(D.Left, D.Top, midX, D.Bottom), 80);
        DrawGradient(c, EndColor, StartColor, true, Rect(midX, D.Top, D.Right, D.Bottom), 80);
    }
}

}  // namespace flat
