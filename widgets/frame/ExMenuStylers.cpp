// The menu stylers. A map of this file, top to bottom:
// - Helpers: the system menu font, transparent glyphs and the default check, radio and
//   sub-menu glyphs, the menu texture.
// - Parts of a styler, each copied on assignment: the gradient bar, the icon bar and its
//   check and radio colours, the selected item, the root item, the separator, the
//   background (its picture's place, DrawImage), the glyphs, the bar caption, the side bar.
// - The styler (TCustomExMenuStyler): Assign, the parts' setters, the menu it styles, the
//   work bitmap, the menu bar redrawn.
// - The office styler: it follows the desktop's colour scheme (a window told of theme
//   changes) and sets every colour from its style.
// - The fantasy styler: the colours of each of its looks.
#include "widgets/frame/ExMenuStylers.h"

#include "platform/controls/Menus.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "widgets/html/ThemeApi.h"

namespace frame {

using namespace platform;

namespace {

// Guards the properties that hold a pair of colours, where index 0 is the first colour and 1 the
// second. Callers run it before they touch the pair, so a bad index throws with nothing read or
// changed.
void CheckIndex(int index)
{
    if (index != 0 && index != 1) throw EInvalidPropertyIndex(index);
}

// A copy of the menu font as the desktop sets it.
std::unique_ptr<TFont> SystemMenuFont()
{
    auto f = std::make_unique<TFont>();
    f->Assign(TMenu::MenuFont());
    return f;
}

// For pictures whose transparent colour isn't known here: the mode is automatic and no colour is
// named, unlike the glyph version below, which fixes white. A null or empty bitmap is left as it
// is.
void MakeTransparent(TBitmap* b)
{
    if (!b || b->Empty()) return;
    b->SetTransparent(true);
    b->SetTransparentMode(tmAuto);
}

// The glyphs' white is transparent.
void MakeGlyphTransparent(TBitmap* b)
{
    if (!b || b->Empty()) return;
    b->SetTransparent(true);
    b->SetTransparentMode(tmFixed);
    b->SetTransparentColor(clWhite);
}

// The glyphs: black shapes on white, white being transparent.
std::unique_ptr<TBitmap> NewGlyph(int w, int h)
{
    auto b = std::make_unique<TBitmap>(w, h);
    b->Canvas()->Brush().SetColor(clWhite);
    b->Canvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

// The shape is drawn as the same two-stroke line three times, one row apart, which gives the
// thickness without a wider pen.
std::unique_ptr<TBitmap> CheckGlyph()
{
    auto b = NewGlyph(16, 16);
    // A tick three pixels thick: from (4, 7) down to (6, 11), then up to (11, 4).
    TCanvas* c = b->Canvas();
    c->Pen().SetColor(clBlack);
    for (int t = -1; t <= 1; ++t) {
        c->MoveTo(4, 7 + t);
        c->LineTo(6, 11 + t);
        // A line stops short of its end point, so aiming at column 12 makes 11 the last painted
        // column.
        c->LineTo(12, 4 + t);
    }
    return b;
}

// A dot made of a 6 x 6 square, columns and rows 5 to 10, with its four corner pixels left white:
// 32 black pixels that look round at this size.
std::unique_ptr<TBitmap> RadioGlyph()
{
    auto b = NewGlyph(16, 16);
    for (int y = 5; y <= 10; ++y)
        for (int x = 5; x <= 10; ++x) {
            const bool corner = (x == 5 || x == 10) && (y == 5 || y == 10);
            if (!corner) b->Canvas()->SetPixel(x, y, clBlack);
        }
    return b;
}

std::unique_ptr<TBitmap> SubMenuGlyph()
{
    auto b = NewGlyph(4, 7);
    // Each column loses a pixel at the top and at the bottom, giving a triangle that points right:
    // column 0 has rows 0 to 6, column 1 rows 1 to 5, column 2 rows 2 to 4, and column 3 row 3
    // alone.
    for (int x = 0; x < 4; ++x)
        for (int y = x; y < 7 - x; ++y) b->Canvas()->SetPixel(x, y, clBlack);
    return b;
}

// "MENUTEXTURE": a 52 x 54 tile of soft paper grain.
std::unique_ptr<TBitmap> MenuTexture()
{
    auto b = std::make_unique<TBitmap>(52, 54);
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 52; ++x) {
            // The remainder keeps v between 200 and 228, so no channel leaves the byte range, even
            // blue at v - 24. At x = 1, y = 1 the sum is 7 + 13 + 1 = 21, so v is 221 and the
            // pixel is (221, 213, 197). No random numbers are used, so the tile is the same each
            // time.
            const int v = 200 + ((x * 7 + y * 13 + (x * y) % 11) % 29);
            b->Canvas()->SetPixel(x, y, TColor(platform::RGB(v, v - 8, v - 24)));
        }
    return b;
}

}  // namespace

// ---------------------------------------------------------------- parts

TGradientBar::TGradientBar() = default;

// Copies the look but not Menu: a part stays tied to the menu it was given by the styler's
// SetMenu. The fields are written directly, so no refresh is raised here; a caller that needs one
// does it after the copy.
void TGradientBar::Assign(const TPersistent& source)
{
    auto* s = dynamic_cast<const TGradientBar*>(&source);
    if (!s) return TPersistent::Assign(source);
    color_ = s->color_;
    colorTo_ = s->colorTo_;
    GradientDirection = s->GradientDirection;
}

TColor TGradientBar::GetGradientColor(int index) const
{
    CheckIndex(index);
    return index == 0 ? color_ : colorTo_;
}

// The index is checked before the write, and the conditional picks the field itself, not a copy of
// it, so the assignment lands in color_ or colorTo_.
void TGradientBar::SetGradientColor(int index, TColor value)
{
    CheckIndex(index);
    (index == 0 ? color_ : colorTo_) = value;
}

TIconBar::TIconBar()
{
    color_ = TColor(0xFFF9F9);
    colorTo_ = TColor(0xBBA0A1);
    GradientDirection = gdHorizontal;
}

void TIconBar::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TIconBar*>(&source)) {
        check_[0] = s->check_[0];
        check_[1] = s->check_[1];
        CheckBorder = s->CheckBorder;
        CheckGradientDirection = s->CheckGradientDirection;
        radio_[0] = s->radio_[0];
        radio_[1] = s->radio_[1];
        RadioBorder = s->RadioBorder;
        RadioGradientDirection = s->RadioGradientDirection;
        // The size goes last and through its setter, so the minimum holds and the one refresh of
        // this branch comes when the check and radio colours are already in place.
        SetSize(s->size_);
        return;
    }
    TGradientBar::Assign(source);
}

TColor TCheckRadioBar::GetCheckColor(int index) const
{
    CheckIndex(index);
    return check_[index];
}
// Check, store, refresh, in that order: an index other than 0 or 1 throws before the array is
// touched, and the refresh sees the new colour. The other indexed setters of these parts work the
// same way.
void TCheckRadioBar::SetCheckColor(int index, TColor value)
{
    CheckIndex(index);
    check_[index] = value;
    Refresh(false, false);
}
TColor TCheckRadioBar::GetRadioColor(int index) const
{
    CheckIndex(index);
    return radio_[index];
}
void TCheckRadioBar::SetRadioColor(int index, TColor value)
{
    CheckIndex(index);
    radio_[index] = value;
    Refresh(false, false);
}
void TIconBar::SetSize(int value)
{
    // The bar is at least 16 wide, the width of the built-in check and radio glyphs: 10 becomes
    // 16, while 24 stays 24. Zero and negative values are raised to 16 as well.
    size_ = std::max(value, 16);
    Refresh(false, true);
}

// Starts from a copy of the desktop's menu font, so later changes to this item's font don't reach
// the system one. KeepAsDefault comes after the colour is set, so that it sees the finished font.
TSelectedItem::TSelectedItem() : font_(SystemMenuFont())
{
    check_[0] = radio_[0] = TColor(0x3E80FE);
    color_ = TColor(0xC2EEFF);
    colorTo_ = clNone;
    font_->SetColor(clWindowText);
    font_->KeepAsDefault();
}
TSelectedItem::~TSelectedItem() = default;

void TSelectedItem::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TSelectedItem*>(&source)) {
        BorderColor = s->BorderColor;
        // The contents are copied into this item's own font object. The object itself stays, so a
        // reference obtained earlier from Font() remains valid.
        font_->Assign(*s->font_);
        SetUseSystemFont(s->useSystemFont_);
        check_[0] = s->check_[0];
        check_[1] = s->check_[1];
        CheckGradientDirection = s->CheckGradientDirection;
        radio_[0] = s->radio_[0];
        radio_[1] = s->radio_[1];
        RadioBorder = s->RadioBorder;
        RadioGradientDirection = s->RadioGradientDirection;
        return;
    }
    TGradientBar::Assign(source);
}

void TSelectedItem::SetFont(const TFont& f)
{
    font_->Assign(f);
    Refresh(false, true);
}
// Only the flag changes here; the item's own font keeps its settings and is there again when the
// flag is turned off.
void TSelectedItem::SetUseSystemFont(bool v)
{
    useSystemFont_ = v;
    Refresh(false, true);
}

// The root item has its own copy of the menu font, separate from the styler's font and the
// selected item's font, so each can be changed without touching the others.
TRootItem::TRootItem() : font_(SystemMenuFont())
{
    color_ = TColor(0xE5D7D7);
    colorTo_ = TColor(0xF7F2F2);
    GradientDirection = gdHorizontal;
    font_->KeepAsDefault();
}
TRootItem::~TRootItem() = default;

// The selected and hover colours are written straight to the arrays, as their setters would
// refresh the menu once per colour. SetUseSystemFont does refresh, partway through the copy, so
// the styler's SetRootItem refreshes again when everything is in place.
void TRootItem::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TRootItem*>(&source)) {
        font_->Assign(*s->font_);
        SetUseSystemFont(s->useSystemFont_);
        selected_[0] = s->selected_[0];
        selected_[1] = s->selected_[1];
        SelectedGradientDirection = s->SelectedGradientDirection;
        SelectedBorderColor = s->SelectedBorderColor;
        SelectedTextColor = s->SelectedTextColor;
        hover_[0] = s->hover_[0];
        hover_[1] = s->hover_[1];
        HoverGradientDirection = s->HoverGradientDirection;
        HoverBorderColor = s->HoverBorderColor;
        HoverTextColor = s->HoverTextColor;
        return;
    }
    TGradientBar::Assign(source);
}

TColor TRootItem::GetSelectedColor(int index) const
{
    CheckIndex(index);
    return selected_[index];
}
void TRootItem::SetSelectedColor(int index, TColor value)
{
    CheckIndex(index);
    selected_[index] = value;
    Refresh(false, true);
}
TColor TRootItem::GetHoverColor(int index) const
{
    CheckIndex(index);
    return hover_[index];
}
void TRootItem::SetHoverColor(int index, TColor value)
{
    CheckIndex(index);
    hover_[index] = value;
    Refresh(false, true);
}
void TRootItem::SetFont(const TFont& f)
{
    font_->Assign(f);
    Refresh(false, true);
}
void TRootItem::SetUseSystemFont(bool v)
{
    useSystemFont_ = v;
    Refresh(false, true);
}

TSeparator::TSeparator()
{
    color_ = TColor(0x8F6D6E);
    colorTo_ = clNone;
    GradientDirection = gdHorizontal;
}

void TSeparator::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TSeparator*>(&source)) {
        Width = s->Width;
        GradientType = s->GradientType;
        GradientWidth = s->GradientWidth;
        Margin = s->Margin;
    }
    // Runs for a separator too, after its own fields: the base copies the two colours and the
    // gradient direction. A source that is some other gradient bar skips the block above and gives
    // just those.
    TGradientBar::Assign(source);
}

TBackground::TBackground()
{
    color_ = TColor(0xFFFAFD);
    colorTo_ = clNone;
    GradientDirection = gdVertical;
}
TBackground::~TBackground() = default;

void TBackground::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TBackground*>(&source)) {
        // A source that never had a picture object passes null here, which drops this background's
        // picture as well. Otherwise the picture is copied, and each background keeps its own.
        SetImage(s->image_.get());
        OffsetX = s->OffsetX;
        OffsetY = s->OffsetY;
        Position = s->Position;
        return;
    }
    TGradientBar::Assign(source);
}

// Makes the picture object on first use, so the result is never null, though it may hold no
// graphic. A bitmap is marked transparent on each call, because the caller may have put a new
// graphic in since the last one. The background keeps ownership.
TPicture* TBackground::Image()
{
    if (!image_) image_ = std::make_unique<TPicture>();
    if (auto* b = dynamic_cast<TBitmap*>(image_->Graphic())) MakeTransparent(b);
    return image_.get();
}

// Looks without creating anything, unlike Image(). A picture object that holds no graphic, or an
// empty one, counts as no image.
bool TBackground::HasImage() const { return image_ && image_->Graphic() && !image_->Graphic()->Empty(); }

// The value is copied, so the caller keeps its own picture. Null deletes the held picture object,
// after which a pointer taken earlier from Image() must not be used.
void TBackground::SetImage(TPicture* value)
{
    if (value) Image()->Assign(*value);
    else image_.reset();
    Refresh(false, false);
}

// The bitmap is made once and kept, so repeated drawing reuses it. It is shared scratch space:
// what it holds lasts until the next DrawImage on this background resizes and repaints it.
TBitmap* TBackground::WorkBitmap()
{
    if (!work_) work_ = std::make_unique<TBitmap>();
    return work_.get();
}

// Gives the picture's top left corner, measured from the corner of r. Offsets are added whichever
// edge is used, so at the right or bottom a negative offset moves the picture inwards. With r 200
// x 100 at (0, 0), a 50 x 20 picture, bpBottomRight and offsets of -4, x is 200 - 4 - 50 = 146 and
// y is 100 - 4 - 20 = 76.
void TBackground::CalcPicturePosition(const TRect& r, int& x, int& y)
{
    x = r.Left;
    y = r.Top;
    if (!HasImage()) return;
    const int w = image_->Width(), h = image_->Height();
    const int rw = RectWidth(r), rh = RectHeight(r);
    switch (Position) {
    case bpTopLeft: x += OffsetX, y += OffsetY; break;
    case bpTopRight: x += rw + OffsetX - w, y += OffsetY; break;
    case bpBottomLeft: x += OffsetX, y += rh + OffsetY - h; break;
    case bpBottomRight: x += rw + OffsetX - w, y += rh + OffsetY - h; break;
    case bpTopCenter: x += (rw - w) / 2 + OffsetX, y += OffsetY; break;
    case bpBottomCenter: x += (rw - w) / 2 + OffsetX, y += rh + OffsetY - h; break;
    case bpCenter: x += (rw - w) / 2 + OffsetX, y += (rh - h) / 2 + OffsetY; break;
    // The tiled, stretched and XY positions have no anchor to work out here and keep the corner of
    // r; DrawImage places those itself.
    default: break;
    }
}

// Builds the background in the work bitmap, gradient first and picture over it, then copies the
// result to the canvas in one go. The target doesn't show the steps between, and a picture larger
// than the area is cut off at the bitmap's edges.
void DrawImage(TCanvas* canvas, TRect r, TBackground& bg, bool drawColor)
{
    // The margins come off both sides: a MarginX of 3 narrows the area by 6. r is a copy, so the
    // caller's rectangle doesn't change.
    InflateRect(r, -bg.MarginX, -bg.MarginY);
    // Margins can use up a small rectangle entirely. Nothing is drawn then, and the work bitmap
    // isn't asked for a zero or negative size.
    if (RectWidth(r) <= 0 || RectHeight(r) <= 0) return;
    TBitmap* work = bg.WorkBitmap();
    work->SetSize(RectWidth(r), RectHeight(r));
    const bool hasPicture = bg.HasImage();
    TGraphic* g = hasPicture ? bg.Image()->Graphic() : nullptr;
    // An opaque picture that fills the whole area would hide the gradient, so the gradient is
    // skipped. The order matters: bg.Image() above has already marked a bitmap transparent, so a
    // tiled or stretched bitmap still gets the gradient behind it.
    const bool covered = g && (bg.Position == bpTiled || bg.Position == bpStretched) && !g->Transparent();
    if (drawColor && !covered)
        DrawGradient(work->Canvas(), Rect(0, 0, work->Width(), work->Height()), bg.Color(), bg.ColorTo(), bg.GradientDirection);
    if (g) {
        TCanvas* wc = work->Canvas();
        switch (bg.Position) {
        case bpTiled:
            // The loops step by the picture's size, and a zero width or height would keep them
            // from ever ending. A 52 x 54 tile on a 120 x 60 area is drawn at x 0, 52 and 104 and
            // at y 0 and 54, six times, with the overhang cut off.
            if (g->Width() > 0 && g->Height() > 0)
                for (int y = 0; y < work->Height(); y += g->Height())
                    for (int x = 0; x < work->Width(); x += g->Width()) wc->Draw(x, y, g);
            break;
        case bpStretched: wc->StretchDraw(Rect(0, 0, work->Width(), work->Height()), g); break;
        case bpXY: wc->Draw(bg.OffsetX, bg.OffsetY, g); break;
        default: {
            int x, y;
            // The rectangle starts at (0, 0) because the picture goes into the work bitmap. The
            // place on the canvas, r.Left and r.Top, is added once, by the final copy.
            bg.CalcPicturePosition(Rect(0, 0, work->Width(), work->Height()), x, y);
            wc->Draw(x, y, g);
        }
        }
    }
    canvas->Draw(r.Left, r.Top, work);
}

// The built-in glyphs are drawn first, then made transparent, and only then kept as the default,
// so that the default includes the transparency settings.
TMenuGlyphs::TMenuGlyphs() : subMenu_(SubMenuGlyph()), check_(CheckGlyph()), radio_(RadioGlyph())
{
    MakeGlyphTransparent(subMenu_.get());
    MakeGlyphTransparent(check_.get());
    MakeGlyphTransparent(radio_.get());
    KeepAsDefault();
}

void TMenuGlyphs::KeepAsDefault()
{
    for (TBitmap* b : {subMenu_.get(), check_.get(), radio_.get()})
        if (b) b->KeepAsDefault();
}
TMenuGlyphs::~TMenuGlyphs() = default;

// Each setter copies the bitmap into this object's own glyph, so source and copy share no bitmap
// object. Each also refreshes the menu, so one assignment refreshes it three times.
void TMenuGlyphs::Assign(const TPersistent& source)
{
    auto* s = dynamic_cast<const TMenuGlyphs*>(&source);
    if (!s) return TPersistent::Assign(source);
    SetSubMenu(s->subMenu_.get());
    SetCheck(s->check_.get());
    SetRadio(s->radio_.get());
}

namespace {
// Shared by the three glyph setters. The value is copied and stays the caller's; null keeps the
// current glyph, or leaves an empty one if there was none. Transparency is set after the copy,
// because the copied bitmap may bring settings of its own.
void SetGlyph(std::unique_ptr<TBitmap>& b, TBitmap* value, TMenu* menu)
{
    if (!b) b = std::make_unique<TBitmap>();
    if (value) b->Assign(*value);
    MakeGlyphTransparent(b.get());
    RefreshMenu(menu, false, false);
}
}  // namespace

void TMenuGlyphs::SetSubMenu(TBitmap* value) { SetGlyph(subMenu_, value, Menu); }
void TMenuGlyphs::SetCheck(TBitmap* value) { SetGlyph(check_, value, Menu); }
void TMenuGlyphs::SetRadio(TBitmap* value) { SetGlyph(radio_, value, Menu); }

// Unlike the item fonts, this one doesn't start from the system menu font: the caption has a fixed
// face, size, style and white colour. They are set before KeepAsDefault so that all of them belong
// to the default.
TBarCaption::TBarCaption() : font_(std::make_unique<TFont>())
{
    font_->SetName("Tahoma");
    font_->SetSize(14);
    font_->SetColor(TColor(0xFFFFFF));
    font_->SetStyle(fsBold | fsItalic);
    font_->KeepAsDefault();
}
TBarCaption::~TBarCaption() = default;

// Copies the fields with no refresh of its own. When a side bar is assigned through the styler,
// the styler's SetSideBar refreshes the menu afterwards.
void TBarCaption::Assign(const TPersistent& source)
{
    auto* s = dynamic_cast<const TBarCaption*>(&source);
    if (!s) return TPersistent::Assign(source);
    StartOffset = s->StartOffset;
    Alignment = s->Alignment;
    Caption = s->Caption;
    font_->Assign(*s->font_);
    ShadowColor = s->ShadowColor;
    SecondColor = s->SecondColor;
    Depth = s->Depth;
    Direction = s->Direction;
}

void TBarCaption::SetFont(const TFont& f)
{
    font_->Assign(f);
    RefreshMenu(Menu, true, false);
}

// The side bar holds two separate backgrounds, image_ and background_, each with its own colours,
// picture and offsets. Both exist from the start, so the accessors need no null check.
TSideBar::TSideBar() : image_(std::make_unique<TBackground>()), background_(std::make_unique<TBackground>()) {}
TSideBar::~TSideBar() = default;

void TSideBar::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TSideBar*>(&source)) {
        SetVisible(s->visible_);
        image_->Assign(*s->image_);
        background_->Assign(*s->background_);
        Size = s->Size;
        SplitterWidth = s->SplitterWidth;
        SplitterMargin = s->SplitterMargin;
        SplitterGradientWidth = s->SplitterGradientWidth;
        SplitterGradientType = s->SplitterGradientType;
        BorderColor = s->BorderColor;
    }
    // Runs for a side bar too and copies the caption half: text, font, colours, depth and
    // direction. A plain bar caption as source skips the block above and changes that half alone.
    TBarCaption::Assign(source);
}

void TSideBar::SetVisible(bool v)
{
    visible_ = v;
    // The refresh is for a main menu that already sits on a form. With a popup menu, a main menu
    // without a form or no menu at all, the cast or the form test fails and only the flag is
    // stored.
    if (auto* m = dynamic_cast<TMainMenu*>(Menu); m && m->Form()) RefreshMenu(Menu, false, true);
}

void TSideBar::SetImage(const TBackground& v)
{
    image_->Assign(v);
    RefreshMenu(Menu, true, false);
}

void TSideBar::SetBackground(const TBackground& v)
{
    background_->Assign(v);
    // HasImage is asked first because Image() would otherwise create an empty picture object for a
    // background that has none.
    if (background_->HasImage()) background_->Image();  // makes a bitmap transparent
    RefreshMenu(Menu, true, false);
}

// ---------------------------------------------------------------- the styler

TCustomExMenuStyler::TCustomExMenuStyler(TComponent* AOwner)
    : TComponent(AOwner), separator_(std::make_unique<TSeparator>()), background_(std::make_unique<TBackground>()),
      font_(SystemMenuFont()), iconBar_(std::make_unique<TIconBar>()), glyphs_(std::make_unique<TMenuGlyphs>()),
      rootItem_(std::make_unique<TRootItem>()), selectedItem_(std::make_unique<TSelectedItem>()),
      sideBar_(std::make_unique<TSideBar>())
{
    // Covers a styler used without a look of its own. The office and fantasy stylers call it again
    // after their first SetStyle, so that the fonts as the look left them become the default.
    KeepBuiltAsDefault();
}

// Must run after the parts are built and their starting look is set, since it takes the fonts and
// glyphs in the state it finds them.
void TCustomExMenuStyler::KeepBuiltAsDefault()
{
    for (TFont* f : {font_.get(), &rootItem_->Font(), &selectedItem_->Font(), &sideBar_->Font()}) f->KeepAsDefault();
    glyphs_->KeepAsDefault();
}

TCustomExMenuStyler::~TCustomExMenuStyler() = default;

void TCustomExMenuStyler::Assign(const TPersistent& source)
{
    auto* s = dynamic_cast<const TExMenuStyler*>(&source);
    if (!s) return TPersistent::Assign(source);
    // The source's part accessors aren't const, so the cast is needed to reach them. The source is
    // only read: each setter below copies from the part it is given.
    auto* src = const_cast<TExMenuStyler*>(s);
    SetBackground(src->Background());
    SetIconBar(src->IconBar());
    SetSelectedItem(src->SelectedItem());
    SetRootItem(src->RootItem());
    SetGlyphs(src->Glyphs());
    SetSideBar(src->SideBar());
    SetSeparator(src->Separator());
    font_->Assign(src->Font());
    useSystemFont_ = src->UseSystemFont();
}

void TCustomExMenuStyler::SetBackground(const TBackground& v)
{
    background_->Assign(v);
    RefreshMenu(menu_, false, false);
}
void TCustomExMenuStyler::SetIconBar(const TIconBar& v)
{
    iconBar_->Assign(v);
    RefreshMenu(menu_, false, false);
}
void TCustomExMenuStyler::SetSelectedItem(const TSelectedItem& v)
{
    selectedItem_->Assign(v);
    RefreshMenu(menu_, false, false);
}
// Assign already refreshes while it is still copying, so this second refresh, after the last
// field, is the one that shows the complete root item.
void TCustomExMenuStyler::SetRootItem(const TRootItem& v)
{
    rootItem_->Assign(v);
    RefreshMenu(menu_, false, false);
}
void TCustomExMenuStyler::SetGlyphs(const TMenuGlyphs& v)
{
    glyphs_->Assign(v);
    RefreshMenu(menu_, false, false);
}
void TCustomExMenuStyler::SetSideBar(const TSideBar& v)
{
    sideBar_->Assign(v);
    RefreshMenu(menu_, true, false);
}
void TCustomExMenuStyler::SetSeparator(const TSeparator& v)
{
    separator_->Assign(v);
    RefreshMenu(menu_, false, false);
}
void TCustomExMenuStyler::SetFont(const TFont& v)
{
    font_->Assign(v);
    RefreshMenu(menu_, false, true);
}
void TCustomExMenuStyler::SetUseSystemFont(bool v)
{
    useSystemFont_ = v;
    RefreshMenu(menu_, false, true);
}

// Ties the styler and all its parts to one menu. Each part refreshes through its own Menu pointer,
// so a new part has to be added here or its changes won't reach the menu. The menu isn't owned.
void TCustomExMenuStyler::SetMenu(TMenu* menu)
{
    menu_ = menu;
    // The casts give the list one common type; without them the five different pointer types
    // wouldn't form an initializer list.
    for (TGradientBar* part : {static_cast<TGradientBar*>(separator_.get()), static_cast<TGradientBar*>(background_.get()),
                               static_cast<TGradientBar*>(iconBar_.get()), static_cast<TGradientBar*>(rootItem_.get()),
                               static_cast<TGradientBar*>(selectedItem_.get())})
        part->Menu = menu;
    glyphs_->Menu = menu;
    sideBar_->Menu = menu;
    // The side bar's two backgrounds are parts in their own right with their own Menu pointer, and
    // setting the side bar's pointer doesn't reach them.
    sideBar_->Image().Menu = menu;
    sideBar_->Background().Menu = menu;
    RefreshMenu(menu, false, false);
}

// Made on first use and kept for the styler's lifetime. It is separate from the work bitmaps of
// the backgrounds, so drawing into one doesn't disturb the other.
TBitmap* TCustomExMenuStyler::WorkBitmap()
{
    if (!work_) work_ = std::make_unique<TBitmap>();
    return work_.get();
}

// Only a main menu has a bar. For a popup menu, or with no menu set, the cast gives null and
// nothing happens.
void TCustomExMenuStyler::RedrawMenuBar()
{
    if (auto* m = dynamic_cast<TMainMenu*>(menu_)) m->DrawMenuBar();
}

// ---------------------------------------------------------------- office styler

namespace {

constexpr UINT WM_THEMECHANGED = 0x031A;

// The hidden window that hears of theme changes.
class TNotifierWindow : public TWinControl {
public:
    // With no width or height the window shows nothing on its parent; it is there to receive
    // messages.
    explicit TNotifierWindow(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 0, 0); }
    TNotifyEvent OnThemeChange;
    void WndProc(TMessage& m) override
    {
        // The handler runs first, then the message goes on to the base class as usual, so
        // listening doesn't take it away from the normal handling.
        if (m.Msg == WM_THEMECHANGED && OnThemeChange) OnThemeChange(this);
        TWinControl::WndProc(m);
    }
};

}  // namespace

TExMenuOfficeStyler::TExMenuOfficeStyler(TComponent* AOwner) : TCustomExMenuStyler(AOwner)
{
    // The component isn't being read yet at this point, so the look really is written to the
    // parts. Values read from a form later replace it.
    SetStyle(osOffice2003Blue);
    KeepBuiltAsDefault();
    // The styler owns the notifier, so the notifier is destroyed along with it. That is also why
    // the handler below may capture this.
    auto* notifier = new TNotifierWindow(this);
    notifier->SetSubComponent(true);  // an inner part: no place in its parent's tab order
    notifier->OnThemeChange = [this](TObject* sender) { ThemeChanged(sender); };
    // Walks up the chain of owners, from AOwner outwards, and takes the first window control as
    // parent. On a form that is the form itself; if no owner is a window, the notifier stays
    // without a parent.
    for (TComponent* o = AOwner; o; o = o->Owner())
        if (auto* w = dynamic_cast<TWinControl*>(o)) {
            notifier->SetParent(w);
            break;
        }
    notifier_ = notifier;
}

void TExMenuOfficeStyler::Loaded()
{
    // The inherited call comes first, so reading is finished before theme handling is set up:
    // SetStyle leaves the parts alone while csLoading is set.
    TCustomExMenuStyler::Loaded();
    themed_.Adapt([this] { ThemeChanged(this); }, {this});
}

void TExMenuOfficeStyler::ThemeChanged(TObject*)
{
    // With AutoThemeAdapt off the chosen style stays, whatever the desktop does. With it on, a
    // theme change calls SetStyle, which writes over colours set by hand.
    if (!AutoThemeAdapt) return;
    switch (html::GetXPColorScheme()) {
    case 1: SetStyle(osOffice2003Blue); break;
    case 2: SetStyle(osOffice2003Olive); break;
    case 3: SetStyle(osOffice2003Silver); break;
    // Any scheme other than the three known ones, including none at all, gets the look built
    // mostly on system colours.
    default: SetStyle(osOfficeXP); break;
    }
}

void TExMenuOfficeStyler::SetStyle(TOfficeStyle value)
{
    // Stored before the loading test, so the property has its value after a read even though the
    // parts aren't touched.
    style_ = value;
    // A read takes the parts as written, whatever the look did to them before.
    if (ComponentState() & csLoading) return;
    TBackground& bg = Background();
    TRootItem& root = RootItem();
    TSelectedItem& sel = SelectedItem();
    TIconBar& icon = IconBar();
    TSeparator& sep = Separator();
    struct Look {
        TColor bg, bgTo, border, root, rootTo, rootSel, rootSelTo, rootSelBorder, rootHover, rootHoverTo, rootHoverBorder;
        TColor icon, iconTo, iconCheck, iconCheckBorder, sepColor;
    };
    // Rows stand in the order of the TOfficeStyle values, because value is the index; a new style
    // needs its row at the matching place. Colours are written blue, green, red: 0x962D00 is blue
    // 0x96, green 0x2D, red 0, a dark blue. There is no range check on the index.
    static const Look looks[] = {
        {TColor(0xF6F6F6), TColor(0xF6F6F6), TColor(0x962D00), TColor(0xF5BE9E), TColor(0xF7CDB2), TColor(0xFFEFE3),
         TColor(0xE7B593), TColor(0x962D00), TColor(0xCFF6FF), TColor(0x9DD8FF), TColor(0x6F4B4B), TColor(0xFFEFE3),
         TColor(0xE4AD87), TColor(0x6FC0FF), TColor(0x6F4B4B), TColor(0xCB8C6A)},
        {TColor(0xF6F6F6), TColor(0xF6F6F6), TColor(0x5E8D75), TColor(0xA8D9D9), TColor(0xE4F0F2), TColor(0xD5F0EC),
         TColor(0x9FCEC2), TColor(0x5E8D75), TColor(0xCFF6FF), TColor(0x9DD8FF), TColor(0x6F4B4B), TColor(0xEDFFFF),
         TColor(0x92C7B8), TColor(0x6FC0FF), TColor(0x6F4B4B), TColor(0x588060)},
        {TColor(0xF6F6F6), TColor(0xF6F6F6), TColor(0x5E8D75), TColor(0xE5D7D7), TColor(0xF7F3F3), TColor(0xF1E9E8),
         TColor(0xCDB9BA), TColor(0x947C7C), TColor(0xCFF6FF), TColor(0x9DD8FF), TColor(0x6F4B4B), TColor(0xFFF9F9),
         TColor(0xB99D9F), TColor(0x6FC0FF), TColor(0x6F4B4B), TColor(0x8F6D6E)},
        {clWindow, clWindow, TColor(0x808080), clBtnFace, clBtnFace, clBtnFace, clNone, TColor(0x7A868A),
         TColor(0xEFD3C6), clNone, TColor(0xC66931), clBtnFace, clNone, clBtnFace, clBtnFace, TColor(0x7A868A)},
    };
    const Look& l = looks[value];
    const bool xp = value == osOfficeXP;
    bg.SetColor(l.bg);
    bg.SetColorTo(l.bgTo);
    MenuBorderColor = l.border;
    root.SetColor(l.root);
    root.SetColorTo(l.rootTo);
    root.SetSelectedColor(0, l.rootSel);
    root.SetSelectedColor(1, l.rootSelTo);
    root.SelectedBorderColor = l.rootSelBorder;
    root.SetHoverColor(0, l.rootHover);
    root.SetHoverColor(1, l.rootHoverTo);
    root.HoverBorderColor = l.rootHoverBorder;
    root.HoverTextColor = clWindowText;
    // osOfficeXP leaves the direction as it is. Its two root colours are both clBtnFace, so a
    // gradient between them looks the same either way.
    if (!xp) root.GradientDirection = gdHorizontal;
    const TColor selColor = xp ? TColor(0xEFD3C6) : TColor(0xC2EEFF);
    sel.SetColor(selColor);
    sel.SetColorTo(clNone);
    sel.BorderColor = xp ? TColor(0xC66931) : TColor(0x080000);
    // The check and radio marks of a selected item share this colour. For osOfficeXP it equals the
    // selection colour, so the box behind the mark blends into the selected item.
    const TColor selCheck = xp ? TColor(0xEFD3C6) : TColor(0x3E80FE);
    sel.SetCheckColor(0, selCheck);
    sel.SetCheckColor(1, clNone);
    sel.SetRadioColor(0, selCheck);
    sel.SetRadioColor(1, clNone);
    if (xp) {
        sel.CheckBorder = TColor(0xEFD3C6);
        sel.RadioBorder = TColor(0xEFD3C6);
    }
    icon.SetColor(l.icon);
    icon.SetColorTo(l.iconTo);
    // Set by every office style, so a size chosen earlier is replaced when the style changes. 24
    // is above the minimum of 16 and is taken as given.
    icon.SetSize(24);
    icon.SetCheckColor(0, l.iconCheck);
    icon.SetCheckColor(1, clNone);
    icon.CheckBorder = l.iconCheckBorder;
    if (!xp) {
        icon.SetRadioColor(0, TColor(0x6FC0FF));
        icon.SetRadioColor(1, clNone);
        icon.RadioBorder = TColor(0x6F4B4B);
    }
    sep.SetColor(l.sepColor);
    sep.SetColorTo(clNone);
    // Comes last so that the bar is drawn with all the new colours. The setters refresh along the
    // way, but MenuBorderColor and the border colours are plain fields that raise nothing.
    RedrawMenuBar();
}

// ---------------------------------------------------------------- fantasy styler

TExMenuFantasyStyler::TExMenuFantasyStyler(TComponent* AOwner) : TCustomExMenuStyler(AOwner)
{
    // As in the office styler, the look goes in first and the defaults are taken from it
    // afterwards; in the other order the defaults would be those of the bare parts.
    SetStyle(fsChocolate);
    KeepBuiltAsDefault();
}

void TExMenuFantasyStyler::SetStyle(TFantasyStyle value)
{
    style_ = value;
    if (ComponentState() & csLoading) return;  // the parts are read as written
    // Short names that keep the rows below readable: N is no colour, v and h are the gradient
    // directions.
    constexpr TColor N = clNone;
    constexpr TGradientDirection v = gdVertical, h = gdHorizontal;
    // One look: colours as colour and colour-to, directions, fonts as colour, size, style.
    struct Look {
        // The rows fill these fields by position, so a field added or moved here has to be added
        // or moved in each row. The directions that may be left unchanged are int, not the enum,
        // to make room for -1.
        TColor bg, bgTo;
        TGradientDirection bgDir;
        TColor border, fontColor;
        TColor bar, barTo;
        TGradientDirection barDir;
        TColor barFont;
        int barSize;
        TFontStyles barStyle;
        TColor barSel, barSelTo, barSelBorder, barSelText;
        TColor barHover, barHoverTo, barHoverBorder, barHoverText;
        TColor sel, selTo;
        TGradientDirection selDir;
        TColor selBorder, selFont;
        TFontStyles selStyle;
        TColor selCheck, selCheckTo, selCheckBorder;
        int selCheckDir;  // -1: unchanged
        TColor icon, iconTo, iconCheck, iconCheckTo, iconCheckBorder;
        int iconDirs;  // -1: unchanged
        TColor sepColor, sepTo;
        int sepDir;  // -1: unchanged
    };
    // Indexed by the style's value, so the rows must stay in the order of TFantasyStyle; the name
    // above each row says which it is. An index outside the table isn't caught.
    static const Look looks[] = {
        // fsArctic
        {clWindow, N, h, TColor(0xC0C0C0), TColor(0xC0C0C0), TColor(0xFFFFFF), clInactiveCaptionText, v, TColor(0xC0C0C0), 8,
         0, clInactiveCaptionText, TColor(0xFFFFFF), TColor(0xC0C0C0), TColor(0x808080), N, N, N, TColor(0x808080),
         TColor(0xFFFFFF), clInactiveCaptionText, v, TColor(0xC0C0C0), TColor(0x808080), 0, TColor(0xC0C0C0),
         TColor(0xFFFFFF), TColor(0xC0C0C0), -1, TColor(0xEFEFEF), TColor(0xFFFFFF), N, N, TColor(0xC0C0C0), -1,
         TColor(0xC0C0C0), TColor(0xFFFFFF), h},
        // fsAquaBlue
        {TColor(0xFFFFFF), TColor(0xFFFFFF), h, N, TColor(0x26B0FB), TColor(0xD08130), TColor(0xFEF17E), h,
         TColor(0xFFFFFF), 8, 0, TColor(0xE6E0B0), TColor(0xF9FFBF), N, TColor(0x0080FF), TColor(0xE6E0B0),
         TColor(0xF9FFBF), N, TColor(0xD08130), TColor(0xFEF17E), TColor(0xD08130), v, TColor(0xD08130), TColor(0xFFFFFF),
         fsBold, N, N, TColor(0xD08130), h, TColor(0xE6E0B0), TColor(0xFFFFFF), TColor(0xA7EDFF), TColor(0xFFFFFF), N, h,
         TColor(0xE6E0B0), TColor(0xE6E0B0), h},
        // fsChocolate
        {clWindow, clBtnFace, h, TColor(0x808080), TColor(0x000080), clBtnFace, TColor(0xFFFFFF), v, TColor(0x000080), 8, 0,
         clBtnFace, TColor(0xFFFFFF), TColor(0x7A868A), TColor(0x7A868A), TColor(0xD9FFFF), TColor(0xC1FFFE),
         TColor(0x94CCCB), TColor(0x000080), TColor(0xC1FFFE), TColor(0xD9FFFF), h, TColor(0x94CCCB), TColor(0x7A868A), 0,
         TColor(0x3E80FE), N, TColor(0x6F4B4B), -1, TColor(0xD7EDED), TColor(0x8AC2C1), TColor(0x6FC0FF), N,
         TColor(0x6F4B4B), -1, TColor(0x7A868A), N, -1},
        // fsMacOS
        {TColor(0xFFFFFF), TColor(0xF3F3F3), v, TColor(0x808080), TColor(0), TColor(0xFFFFFF), TColor(0xF3F3F3), v,
         TColor(0), 8, 0, TColor(0xF19546), TColor(0xC34907), N, TColor(0xFFFFFF), TColor(0xC0C0C0), TColor(0xBBBBBB), N,
         TColor(0), TColor(0xF19546), TColor(0xC34907), v, N, TColor(0xFFFFFF), 0, TColor(0xF3F3F3), TColor(0xBBBBBB), N,
         v, TColor(0xF3F3F3), TColor(0xFFFFFF), N, N, N, -1, TColor(0xFFFFFF), TColor(0xFFFFFF), -1},
        // fsSilverFox
        {TColor(0xD1C9C8), TColor(0xD1C9C8), v, TColor(0x666666), TColor(0), TColor(0xFFFFFF), TColor(0xC5BAB7), v,
         TColor(0), 8, 0, TColor(0xF1F3F4), N, TColor(0x666666), TColor(0), TColor(0xD2BDB5), N, TColor(0x6A240A),
         TColor(0x0000B0), TColor(0xD2BDB5), N, v, TColor(0x6A240A), TColor(0x0000B0), 0, N, N, N, -1, TColor(0xFFFFFF),
         TColor(0xE4DCDA), N, N, N, -1, TColor(0xA6A6A6), N, h},
        // fsSoftSand
        {TColor(0xE7F7FF), N, h, TColor(0), TColor(0x808080), TColor(0xE7F7FF), TColor(0xFFFFFF), h, TColor(0x808080), 8, 0,
         TColor(0xE7F7FF), N, TColor(0), TColor(0x0884BD), TColor(0xE7F7FF), N, N, TColor(0x0884BD), TColor(0xB5DEF7),
         TColor(0xE7F7FF), h, N, TColor(0x0884BD), 0, N, N, N, -1, TColor(0xB5DEF7), N, N, N, N, -1, TColor(0x0884BD),
         TColor(0x0884BD), -1},
        // fsTerminalGreen
        {clWindow, N, h, TColor(0x00C000), TColor(0x008000), TColor(0xF7FFF7), N, v, TColor(0), 8, 0, TColor(0x00C000), N,
         TColor(0x00C000), TColor(0), TColor(0xF7FFF7), N, N, TColor(0x00C000), TColor(0xF7FFF7), N, v, TColor(0x00C000),
         TColor(0x008000), 0, N, N, N, -1, TColor(0x00A000), N, TColor(0x00C000), N, N, -1, TColor(0x00C000), N, -1},
        // fsTextured
        {N, N, v, TColor(0x0000B0), TColor(0xFFFFFF), TColor(0xCFD5F3), TColor(0xCFD5F3), v, TColor(0), 10,
         fsBold | fsItalic, N, N, TColor(0x0000B0), TColor(0x0000B0), N, N, TColor(0x0000B0), TColor(0), N, N, v,
         TColor(0x0000FF), TColor(0x0000FF), fsBold, N, N, N, -1, TColor(0xCFD5F3), TColor(0xCFD5F3), N, N, N, -1,
         TColor(0xFFFFFF), N, h},
        // fsWindowsClassic
        {clMenu, clMenu, h, TColor(0), TColor(0), clMenu, N, v, TColor(0), 8, 0, TColor(0xA1684A), N, N, TColor(0xFFFFFF),
         TColor(0xA1684A), N, N, TColor(0xFFFFFF), TColor(0xA1684A), N, h, N, TColor(0xFFFFFF), 0, N, N, N, -1, clMenu, N,
         N, N, N, -1, TColor(0), N, -1},
    };
    const Look& l = looks[value];
    TBackground& bg = Background();
    bg.SetColor(l.bg);
    bg.SetColorTo(l.bgTo);
    bg.GradientDirection = l.bgDir;
    // Only this look has a picture. Its two background colours are clNone, and the surface comes
    // from the tile, repeated over the whole area by DrawImage.
    if (value == fsTextured) {
        auto tile = MenuTexture();
        TPicture p;
        p.SetGraphic(tile.get());
        // SetImage copies the picture into the background's own object, so p and tile can go at
        // the end of this block.
        bg.SetImage(&p);
        bg.Position = bpTiled;
    } else {
        // The other looks are plain colours, so the tile of an earlier fsTextured goes, and so
        // does a picture set by hand.
        bg.SetImage(nullptr);
    }
    MenuBorderColor = l.border;
    // Changes the styler's font in place. SetFont isn't called, so this line by itself raises no
    // refresh.
    Font().SetColor(l.fontColor);
    TRootItem& root = RootItem();
    root.SetColor(l.bar);
    root.SetColorTo(l.barTo);
    root.GradientDirection = l.barDir;
    root.Font().SetColor(l.barFont);
    // The size is 8 in the table except for fsTextured, which uses 10 together with bold italic.
    root.Font().SetSize(l.barSize);
    root.Font().SetStyle(l.barStyle);
    root.SetSelectedColor(0, l.barSel);
    root.SetSelectedColor(1, l.barSelTo);
    root.SelectedBorderColor = l.barSelBorder;
    root.SelectedTextColor = l.barSelText;
    root.SetHoverColor(0, l.barHover);
    root.SetHoverColor(1, l.barHoverTo);
    root.HoverBorderColor = l.barHoverBorder;
    root.HoverTextColor = l.barHoverText;
    TSelectedItem& sel = SelectedItem();
    sel.SetColor(l.sel);
    sel.SetColorTo(l.selTo);
    sel.GradientDirection = l.selDir;
    sel.BorderColor = l.selBorder;
    sel.Font().SetColor(l.selFont);
    sel.Font().SetStyle(l.selStyle);
    // The look has just given this item's own font a colour and a style, so the switch to the
    // system font is turned off along with it.
    sel.SetUseSystemFont(false);
    sel.SetCheckColor(0, l.selCheck);
    sel.SetCheckColor(1, l.selCheckTo);
    // The table has one set of check colours per look, and radio marks take the same values, here
    // and in the icon bar below.
    sel.SetRadioColor(0, l.selCheck);
    sel.SetRadioColor(1, l.selCheckTo);
    sel.CheckBorder = l.selCheckBorder;
    sel.RadioBorder = l.selCheckBorder;
    // A direction of -1 keeps the present one. In the table fsAquaBlue sets the check direction to
    // horizontal and fsMacOS to vertical, and fsMacOS gives it to the radio marks too.
    if (l.selCheckDir >= 0) {
        sel.CheckGradientDirection = TGradientDirection(l.selCheckDir);
        if (value == fsMacOS) sel.RadioGradientDirection = TGradientDirection(l.selCheckDir);
    }
    TIconBar& icon = IconBar();
    icon.SetColor(l.icon);
    icon.SetColorTo(l.iconTo);
    icon.SetCheckColor(0, l.iconCheck);
    icon.SetCheckColor(1, l.iconCheckTo);
    icon.SetRadioColor(0, l.iconCheck);
    icon.SetRadioColor(1, l.iconCheckTo);
    icon.CheckBorder = l.iconCheckBorder;
    icon.RadioBorder = l.iconCheckBorder;
    // One value serves both check and radio marks. Only the fsAquaBlue row gives one, horizontal;
    // with the other rows the icon bar keeps its directions.
    if (l.iconDirs >= 0) {
        icon.CheckGradientDirection = TGradientDirection(l.iconDirs);
        icon.RadioGradientDirection = TGradientDirection(l.iconDirs);
    }
    icon.SetSize(24);
    TSeparator& sep = Separator();
    sep.SetColor(l.sepColor);
    sep.SetColorTo(l.sepTo);
    // fsArctic, for example, asks for horizontal, while fsChocolate has -1 and keeps what the
    // separator had.
    if (l.sepDir >= 0) sep.GradientDirection = TGradientDirection(l.sepDir);
    TSideBar& side = SideBar();
    // The one look that comes with a visible side bar, and it replaces the caption text and
    // colours. The other looks hide the bar but leave its caption and colours as they were.
    if (value == fsWindowsClassic) {
        side.Caption = "Korvelo Menus";
        side.Image().SetColor(TColor(0xEDC6A9));
        side.Image().SetColorTo(TColor(0x6A240A));
        side.Background().GradientDirection = gdHorizontal;
        side.Font().SetColor(TColor(0xFFFFFF));
        // Shown last, after caption and colours are set, because SetVisible may refresh the menu
        // at once.
        side.SetVisible(true);
    } else {
        side.SetVisible(false);
    }
    // The table's colours are all in place by now, so a main menu's bar is redrawn once with the
    // finished look.
    RedrawMenuBar();
}

}  // namespace frame
