// Random owner-drawn pop-up menus (captions with and without accelerators, short-cuts with
// and without the Win bit, image lists of random sizes, bitmaps, sub-menus, separators,
// columns, default, checked, radio and disabled items, every preset look, the system or the
// styler's font) against the measuring formulas written out here: each item's size, each
// column's width and the drop-down's size. In the plain look, the painted window is read
// back: where the caption, the short-cut, the check or radio box, the picture, the sub-menu
// arrow, the separator and the selection go, and nothing dark anywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "platform/MenuFixture.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"
#include "platform/TestRig.h"
#include "support/Generators.h"
#include "widgets/frame/ExMenus.h"

using namespace platform;
using namespace frame;

namespace {

constexpr int kStripWidth = 17;
const TColor kImageColour = TColor(0x00B000);
const TColor kBitmapColour = TColor(0x2020C0);

// Width and height of a text as the platform's text output gives them, in a font.
TSize TextBox(const TFont& font, const std::string& text, bool bold = false)
{
    TBitmap b(4, 4);
    b.Canvas()->Font().Assign(font);
    if (bold) b.Canvas()->Font().SetStyle(b.Canvas()->Font().Style() | fsBold);
    TRect r = Rect(0, 0, 0, 0);
    DrawText(b.Canvas()->Handle(), text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    return {r.Width(), r.Height()};
}

// A rectangle of w x h centred in r, the halves truncated.
TRect Centred(TRect r, int w, int h)
{
    const int right = (r.Left + r.Right + w) / 2, bottom = (r.Top + r.Bottom + h) / 2;
    return Rect(right - w, bottom - h, right, bottom);
}

bool IsDark(TColor c) { return (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60; }

TColor Rgb(TColor c) { return TColor(ColorToRGB(c)); }

// The colour d of n along a gradient from a to b: each channel a + (b - a) * d / n, the
// division truncating, reduced to a byte.
TColor Mixed(TColor a, TColor b, int d, int n)
{
    a = Rgb(a);
    b = Rgb(b);
    TColor c = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
        c |= TColor(((ca + (cb - ca) * d / n) & 0xFF) << shift);
    }
    return c;
}

// What a gradient over s from a to b leaves at (x, y).
TColor Gradient(TRect s, TColor a, TColor b, TGradientDirection dir, int x, int y)
{
    if (b == clNone) b = a;
    if (Rgb(a) == Rgb(b)) return Rgb(a);
    return dir == gdVertical ? Mixed(a, b, y - s.Top, s.Height()) : Mixed(a, b, x - s.Left, s.Width());
}

// What a gradient over r, painted only inside clip, leaves at (x, y) inside both: the
// colours at the clipped piece's ends taken along r, then a gradient over the piece.
TColor ClippedGradient(TRect r, TRect clip, TColor a, TColor b, TGradientDirection dir, int x, int y)
{
    if (b == clNone) b = a;
    TRect s;
    IntersectRect(s, r, clip);
    TColor from, to;
    if (dir == gdHorizontal) {
        from = Mixed(a, b, s.Left - r.Left, std::max(1, r.Width()));
        to = Mixed(a, b, s.Right - r.Left, std::max(1, r.Width()));
    } else {
        from = Mixed(a, b, s.Top - r.Top, std::max(1, r.Height()));
        to = Mixed(a, b, s.Bottom - r.Top, std::max(1, r.Height()));
    }
    return Gradient(s, from, to, dir, x, y);
}

int ScreenW() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenH() { return GetSystemMetrics(SM_CYSCREEN); }

// Where the platform puts a window of w x h asked at (x, y): kept on the screen.
TPoint OnScreen(int x, int y, int w, int h)
{
    if (x + w > ScreenW()) x = std::max(0, ScreenW() - w);
    if (y + h > ScreenH()) y = std::max(0, ScreenH() - h);
    return Point(x, y);
}

struct MenuModelTest : MenuItemsFixture<FrameFixture> {
    testsupport::TRandom* r = nullptr;
    std::ostringstream trace;
    TCustomExMenuStyler* styler = nullptr;
    bool plainLook = false;  // the office XP look: solid colours the pixels are read against
    TImageList* images = nullptr;

    std::string Caption()
    {
        static const char* const kWords[] = {"Open",   "&Save",    "Save &As...", "E&xit",
                                             "Print",  "Zoom &In", "A",           "Wide caption of a menu item",
                                             "&&Both", "",         "&",           "x&y"};
        return r->Pick(kWords);
    }
    TShortCut ShortCut()
    {
        static const TShortCut kKeys[] = {0,
                                          0,
                                          0,
                                          TShortCut('O' | scCtrl),
                                          TShortCut(VK_F9),
                                          TShortCut('S' | scCtrl | scShift),
                                          TShortCut(VK_DELETE),
                                          TShortCut('Z' | scAlt),
                                          TShortCut('N' | scCtrl | 0x0200)};
        return r->Pick(kKeys);
    }

    // A picture from the image list (an index maybe out of it), or a bitmap, or none.
    void GivePicture(TMenuItem* item)
    {
        if (images && r->Chance(50)) {
            item->SetImageIndex(r->Between(-1, images->Count()));
        } else if (r->Chance(15)) {
            TBitmap* b = item->Bitmap();
            b->SetSize(r->Between(8, 24), r->Between(8, 24));
            b->Canvas()->Brush().SetColor(kBitmapColour);
            b->Canvas()->FillRect(Rect(0, 0, b->Width(), b->Height()));
        }
    }

    TMenuItem* MakeItem(TMenuItem* parent, int level, int index)
    {
        if (r->Chance(15)) {
            trace << std::string(std::size_t(level) * 2, ' ') << "-\n";
            return Item(parent, "-");
        }
        TMenuItem* item = Item(parent, Caption(), ShortCut());
        GivePicture(item);
        if (r->Chance(25)) item->SetChecked(true);
        if (r->Chance(15)) item->SetRadioItem(true);
        if (r->Chance(10)) item->SetDefault(true);
        if (r->Chance(20)) item->SetEnabled(false);
        if (index > 0 && level == 0 && r->Chance(8)) item->SetBreak(mbBreak);
        trace << std::string(std::size_t(level) * 2, ' ') << "'" << item->Caption() << "' sc " << item->ShortCut()
              << " image " << item->ImageIndex() << " bitmap " << item->HasBitmap() << " checked " << item->Checked()
              << " radio " << item->RadioItem() << " default " << item->Default() << " enabled " << item->Enabled()
              << " break " << int(item->Break()) << "\n";
        if ((level == 0 && r->Chance(20)) || (level == 1 && r->Chance(10))) {
            const int n = r->Between(1, level == 0 ? 5 : 3);
            for (int i = 0; i < n; ++i) MakeItem(item, level + 1, i);
        }
        return item;
    }

    void MakeStyler()
    {
        plainLook = false;
        switch (r->Below(4)) {
        case 0: {
            auto* s = new TExMenuOfficeStyler(form);
            s->SetStyle(osOfficeXP);
            styler = s;
            plainLook = true;
            break;
        }
        case 1: {
            auto* s = new TExMenuOfficeStyler(form);
            s->SetStyle(TOfficeStyle(r->Below(4)));
            plainLook = s->Style() == osOfficeXP;
            styler = s;
            break;
        }
        case 2: {
            auto* s = new TExMenuFantasyStyler(form);
            s->SetStyle(TFantasyStyle(r->Below(9)));
            styler = s;
            break;
        }
        default: styler = nullptr; break;
        }
    }

    // The height the platform hands to the measuring handler of a drop-down's item.
    static int HandedHeight(TMenuItem* item)
    {
        TBitmap b(4, 4);
        b.Canvas()->Font().Assign(TMenu::MenuFont());
        int h = b.Canvas()->TextHeight("Wg") + 6;
        TImageList* list = item->GetImageList();
        if (list && item->ImageIndex() >= 0) h = std::max(h, list->Height() + 4);
        return h;
    }

    // An item's size by the formulas: separators; the icon column, pictures and the caption
    // with its short-cut measured in the canvas's (the menu's) font, bold for the default item
    // as it is drawn; the styler's own font, or a taller picture, setting the height; the Win
    // prefix counted twice; the side bar; an even height; the strip.
    static TSize Measured(TMenuItem* item, TCustomExMenuStyler* s, bool sideBar)
    {
        int h = HandedHeight(item);
        if (item->Caption() == "-") return {-2, s->Separator().Width + 2};
        int w = s->IconBar().Size();
        TImageList* list = item->GetImageList();
        const int picture = list ? list->Height() : item->HasBitmap() ? 16 : 0;
        if (list)
            h = std::max(h, list->Height());
        else if (item->HasBitmap())
            h = std::max(h, 16);
        else
            h -= 3;
        w += 15;
        h += 3;
        const bool win = item->ShortCut() & 0x0200;
        std::string text = item->Caption();
        if (item->ShortCut()) text += (win ? "Win+" : "") + ShortCutToText(TShortCut(item->ShortCut() & ~0x0200));
        if (text.empty() || text == "&") text += " ";
        const TSize t = TextBox(TMenu::MenuFont(), text, item->Default());
        w += t.cx + 7;
        if (!s->UseSystemFont()) h = std::max(t.cy + 6, picture + 3);
        if (win) w += TextBox(TMenu::MenuFont(), "Win+", item->Default()).cx;
        bool after = false;
        for (int i = 0; i <= item->MenuIndex(); ++i) {
            TMenuItem* sib = item->Parent()->Items(i);
            if (sib->Visible() && sib->Break() != mbNone) after = true;
        }
        if (sideBar && !after) w += s->SideBar().Size + s->SideBar().SplitterWidth;
        h = (h + 1) / 2 * 2;
        return {w + kStripWidth, h};
    }

    static TRect InWindow(TWinControl* w, TMenuItem* item)
    {
        TRect rc = GetMenuItemRect(item);
        OffsetRect(rc, -w->ClientOrigin().X, -w->ClientOrigin().Y);
        return rc;
    }

    static bool AfterBreak(TMenuItem* item)
    {
        for (int i = 0; i <= item->MenuIndex(); ++i) {
            TMenuItem* sib = item->Parent()->Items(i);
            if ((sib == item || sib->Visible()) && sib->Break() != mbNone) return true;
        }
        return false;
    }

    // The font an item's text is drawn in: first-level items the bar's font, nested items
    // the selection's font while selected and the styler's otherwise.
    static TFont TextFont(TCustomExMenuStyler* s, TMenuItem* item, bool selected)
    {
        TFont f;
        const bool firstLevel = item->Parent() == item->GetParentMenu()->Items();
        if (firstLevel)
            f.Assign(s->RootItem().UseSystemFont() ? TMenu::MenuFont() : s->RootItem().Font());
        else if (selected)
            f.Assign(s->SelectedItem().UseSystemFont() ? TMenu::MenuFont() : s->SelectedItem().Font());
        else
            f.Assign(s->UseSystemFont() ? TMenu::MenuFont() : s->Font());
        return f;
    }

    // Where an item's caption and short-cut go: a line's top, the caption's left and right
    // and the short-cut's left and right. A right-to-left menu right-aligns the caption, up
    // to the short-cut when there is one, else up to where the short-cut would end.
    struct TextPlace {
        int top = 0, height = 0, capLeft = 0, capRight = 0, scLeft = 0, scRight = 0;
    };
    TextPlace PlaceText(TCustomExMenuStyler* s, TMenuItem* item, TRect d, bool selected, bool rtl)
    {
        const TFont font = TextFont(s, item, selected);
        const std::string caption = item->Caption().empty() || item->Caption() == "&" ? std::string() : item->Caption();
        const TSize cap = TextBox(font, caption.empty() ? " " : caption, item->Default());
        TextPlace t;
        t.height = cap.cy;
        t.top = d.Top + (d.Height() - cap.cy) / 2;
        const int capWidth = caption.empty() ? 0 : cap.cx;
        t.capLeft = d.Left + s->IconBar().Size() + 8;
        t.capRight = t.capLeft + capWidth;
        if (item->ShortCut()) {
            const TSize sc = TextBox(font, ExShortCutToText(item->ShortCut()), item->Default());
            t.scRight = d.Right - 10;
            t.scLeft = t.scRight - sc.cx;
        }
        if (rtl) {
            t.capRight = item->ShortCut() ? t.scLeft : d.Right - 10;
            t.capLeft = t.capRight - capWidth;
        }
        return t;
    }

    // Sizes of every item of a drop-down (the sub-items of root) and of its window; the
    // items of its sub-menus measured alone.
    void CheckSizes(TCustomExMenuStyler* s, TMenuItem* root, TCustomControl* w, const std::string& at)
    {
        std::vector<int> columnWidths;
        int columnHeight = 0, tallest = 0, column = 0;
        std::vector<TRect> rects;
        for (int i = 0; i < root->Count(); ++i) {
            TMenuItem* item = root->Items(i);
            const TSize m = Measured(item, s, IsSideBarVisible(item));
            const TRect rc = InWindow(w, item);
            rects.push_back(rc);
            if (i > 0 && item->Break() != mbNone) {
                tallest = std::max(tallest, columnHeight);
                columnHeight = 0;
                columnWidths.push_back(column);
                column = 0;
            }
            ASSERT_EQ(rc.Height(), m.cy) << "item " << i << "\n" << at;
            ASSERT_EQ(rc.Top, MenuWindowFrame + columnHeight) << "item " << i << "\n" << at;
            columnHeight += m.cy;
            column = std::max(column, std::max(0, m.cx));
            // Measured directly with the height the platform hands in.
            TBitmap scratch(1, 1);
            scratch.Canvas()->Font().Assign(TMenu::MenuFont());
            int mw = 0, mh = HandedHeight(item);
            MeasureItem(item, scratch.Canvas(), mw, mh, IsSideBarVisible(item));
            ASSERT_EQ(mw, m.cx) << "item " << i << "\n" << at;
            ASSERT_EQ(mh, m.cy) << "item " << i << "\n" << at;
            for (int k = 0; k < item->Count(); ++k) {
                TMenuItem* sub = item->Items(k);
                const TSize sm = Measured(sub, s, IsSideBarVisible(sub));
                int sw = 0, sh = HandedHeight(sub);
                MeasureItem(sub, scratch.Canvas(), sw, sh, IsSideBarVisible(sub));
                ASSERT_EQ(sw, sm.cx) << "item " << i << "." << k << "\n" << at;
                ASSERT_EQ(sh, sm.cy) << "item " << i << "." << k << "\n" << at;
            }
        }
        tallest = std::max(tallest, columnHeight);
        columnWidths.push_back(column);
        // Each item as wide as the widest of its column, the columns side by side.
        int x = MenuWindowFrame, c = 0;
        for (int i = 0; i < root->Count(); ++i) {
            if (i > 0 && root->Items(i)->Break() != mbNone) x += columnWidths[std::size_t(c++)];
            ASSERT_EQ(rects[std::size_t(i)].Left, x) << "item " << i << "\n" << at;
            ASSERT_EQ(rects[std::size_t(i)].Width(), columnWidths[std::size_t(c)]) << "item " << i << " widths " <<
                [&] {
                    std::string t;
                    for (int k = 0; k < root->Count(); ++k)
                        t += std::to_string(Measured(root->Items(k), s, false).cx) + " ";
                    return t;
                }() << "\n" << at;
        }
        int total = 0;
        for (int cw : columnWidths) total += cw;
        ASSERT_EQ(w->Width(), total + 2 * MenuWindowFrame) << at;
        ASSERT_EQ(w->Height(), tallest + 2 * MenuWindowFrame) << at;
    }

    // The drawn part of an item: its rectangle without the strip and the side bar.
    TRect Drawn(TCustomExMenuStyler* s, TCustomControl* w, TMenuItem* item)
    {
        TRect d = InWindow(w, item);
        d.Right -= kStripWidth;
        if (IsSideBarVisible(item) && !AfterBreak(item)) d.Left += s->SideBar().Size + s->SideBar().SplitterWidth;
        return d;
    }

    // The painted items of the plain look: dark ink only where the caption, the short-cut,
    // the check or radio box and the arrow go; pictures, separators and the selection.
    void CheckPixels(TCustomExMenuStyler* s, TMenuItem* root, TCustomControl* w, TBitmap& bmp, int selected, bool rtl,
                     const std::string& at)
    {
        const int ib = s->IconBar().Size();
        for (int i = 0; i < root->Count(); ++i) {
            TMenuItem* item = root->Items(i);
            const TRect whole = InWindow(w, item);
            const std::string where = "item " + std::to_string(i) + " '" + item->Caption() + "' at " +
                                      std::to_string(whole.Left) + "," + std::to_string(whole.Top) + ".." +
                                      std::to_string(whole.Right) + "," + std::to_string(whole.Bottom) + "\n" + at;
            const TRect d = Drawn(s, w, item);
            if (d.Width() <= 0) continue;
            // Nothing is drawn in the strip left out at the right.
            for (int y = whole.Top; y < whole.Bottom; ++y)
                for (int x = d.Right; x < whole.Right; ++x)
                    ASSERT_FALSE(IsDark(At(bmp, x, y))) << x << "," << y << " " << where;
            if (item->Caption() == "-") {
                const TSeparator& sep = s->Separator();
                const int mid = d.Top + d.Height() / 2;
                const int from = d.Left + ib + sep.Margin, to = d.Right - sep.Margin;
                ASSERT_EQ(At(bmp, from, mid), Sys(sep.Color())) << where;
                ASSERT_EQ(At(bmp, to - 1, mid), Sys(sep.Color())) << where;
                ASSERT_NE(At(bmp, from - 1, mid), Sys(sep.Color())) << where;
                ASSERT_NE(At(bmp, to, mid), Sys(sep.Color())) << where;
                for (int y = d.Top; y < d.Bottom; ++y)
                    for (int x = d.Left; x < d.Right; ++x)
                        ASSERT_FALSE(IsDark(At(bmp, x, y))) << x << "," << y << " " << where;
                continue;
            }
            const bool isSelected = i == selected;
            // The glyph cell: the icon column made square.
            TRect gc = Rect(d.Left, d.Top, d.Left + ib, d.Bottom);
            const int side = std::min(gc.Width(), gc.Height());
            gc = Centred(gc, side, side);
            TImageList* list = item->GetImageList();
            const bool hasImage = list && item->ImageIndex() >= 0 && item->ImageIndex() < list->Count();
            const bool hasBitmap = item->HasBitmap() && !hasImage;
            const bool check = item->Checked() && !hasImage && !hasBitmap;
            TRect ir = gc;
            if (hasImage)
                ir = Centred(ir, list->Width(), list->Height());
            else
                ir = Centred(ir, 16, 16);
            const TextPlace t = PlaceText(s, item, d, isSelected, rtl);
            const bool hasCaption = t.capRight > t.capLeft;
            TRect capBox = Rect(t.capLeft - 1, t.top - 1, t.capRight + 1, t.top + t.height + 1);
            TRect scBox = Rect(0, 0, 0, 0);
            if (item->ShortCut()) scBox = Rect(t.scLeft - 1, t.top - 1, t.scRight + 1, t.top + t.height + 1);
            if (item->ShortCut() && hasCaption) {
                ASSERT_LE(t.capRight, t.scLeft) << "caption over the short-cut " << where;
            }
            const int ay = (d.Top + d.Bottom - 5) / 2;
            const TRect arrowBox = Centred(Rect(d.Right - 8, ay, d.Right - 5, ay + 6), 4, 7);
            int capInk = 0, scInk = 0, arrowInk = 0, glyphInk = 0, firstCapX = d.Right, lastCapX = d.Left;
            for (int y = d.Top; y < d.Bottom; ++y)
                for (int x = d.Left; x < d.Right; ++x) {
                    if (!IsDark(At(bmp, x, y))) continue;
                    const TPoint p = Point(x, y);
                    if (x < d.Left + ib) {
                        // Only the tick or dot of a check or radio box is dark in the icon column.
                        ASSERT_TRUE(check && PtInRect(ir, p)) << x << "," << y << " " << where;
                        ++glyphInk;
                        continue;
                    }
                    if (item->Count() > 0 && PtInRect(arrowBox, p)) {
                        // The arrow is black on disabled items too.
                        ASSERT_GT(item->Count(), 0) << x << "," << y << " " << where;
                        ++arrowInk;
                        continue;
                    }
                    ASSERT_TRUE(item->Enabled()) << "dark on a disabled item at " << x << "," << y << " " << where;
                    const bool inCap = hasCaption && PtInRect(capBox, p), inSc = PtInRect(scBox, p);
                    if (inCap) {
                        ++capInk;
                        firstCapX = std::min(firstCapX, x);
                        lastCapX = std::max(lastCapX, x);
                    } else if (inSc) {
                        ++scInk;
                    } else {
                        FAIL() << "ink outside caption, short-cut and arrow at " << x << "," << y << " " << where;
                    }
                }
            const bool plainCaption = item->Enabled() && hasCaption && item->Caption() != "&&Both";
            if (plainCaption && !rtl) {
                ASSERT_LE(firstCapX, t.capLeft + 3) << where;
            }
            if (plainCaption && rtl) {
                ASSERT_GE(lastCapX, t.capRight - 3) << where;
            }
            if (item->Enabled() && hasCaption) {
                ASSERT_GT(capInk, 0) << where;
            }
            if (item->Enabled() && item->ShortCut()) {
                ASSERT_GT(scInk, 0) << where;
            }
            if (item->Count() > 0) {
                ASSERT_GE(arrowInk, 5) << where;
            }
            if (check) {
                ASSERT_GT(glyphInk, 3) << where;
            }
            if (check && !isSelected) {
                const TColor border = item->RadioItem() ? s->IconBar().RadioBorder : s->IconBar().CheckBorder;
                if (border != clNone) {
                    ASSERT_EQ(At(bmp, gc.Left, gc.Top + gc.Height() / 2), Sys(border)) << where;
                }
            }
            if (hasImage && item->Enabled()) {
                // The picture fills its rectangle centred in the glyph cell, and nothing else.
                for (int y = d.Top; y < d.Bottom; ++y)
                    for (int x = d.Left; x < d.Left + ib; ++x)
                        ASSERT_EQ(At(bmp, x, y) == kImageColour, bool(PtInRect(ir, Point(x, y))))
                            << x << "," << y << " " << where;
            }
            if (hasBitmap) {
                for (int y = d.Top; y < d.Bottom; ++y)
                    for (int x = d.Left; x < d.Left + ib; ++x)
                        ASSERT_EQ(At(bmp, x, y) == kBitmapColour, bool(PtInRect(ir, Point(x, y))))
                            << x << "," << y << " " << where;
            }
            if (isSelected) {
                const TSelectedItem& si = s->SelectedItem();
                const int mid = d.Top + d.Height() / 2;
                ASSERT_EQ(At(bmp, d.Left + ib + 2, d.Top), Sys(si.BorderColor)) << where;
                ASSERT_EQ(At(bmp, d.Right - 1, mid), Sys(si.BorderColor)) << where;
                ASSERT_EQ(At(bmp, d.Right - 2, d.Top + 1), Sys(si.Color())) << where;
            }
        }
    }

    // Any look without a background picture: every pixel of an item that no text, glyph,
    // picture or arrow covers has the colour the gradients give. The icon column and the
    // background run over the whole menu, each item painting its slice; the selected item
    // is a framed gradient of its own; a separator a line of its colour. Then the window's
    // frame: the border colour, the background colour inside it, both left of the strip.
    void CheckLook(TCustomExMenuStyler* s, TMenuItem* root, TCustomControl* w, TBitmap& bmp, int selected, bool rtl,
                   const std::string& at)
    {
        if (s->Background().HasImage()) return;
        const int ib = s->IconBar().Size();
        TRect mr = InWindow(w, root->Items(0));
        for (int i = 1; i < root->Count(); ++i) UnionRect(mr, mr, InWindow(w, root->Items(i)));
        mr.Right -= kStripWidth;
        const TIconBar& bar = s->IconBar();
        const TBackground& bg = s->Background();
        const TSelectedItem& si = s->SelectedItem();
        const TSeparator& sep = s->Separator();
        for (int i = 0; i < root->Count(); ++i) {
            TMenuItem* item = root->Items(i);
            const TRect d = Drawn(s, w, item);
            if (d.Width() <= 0) continue;
            const std::string where = "item " + std::to_string(i) + " '" + item->Caption() + "'\n" + at;
            const bool isSelected = i == selected, line = item->Caption() == "-";
            std::vector<TRect> ink;
            if (!line) {
                TRect gc = Rect(d.Left, d.Top, d.Left + ib, d.Bottom);
                const int side = std::min(gc.Width(), gc.Height());
                TImageList* list = item->GetImageList();
                const bool hasImage = list && item->ImageIndex() >= 0 && item->ImageIndex() < list->Count();
                gc = Centred(gc, side, side);
                // The glyph cell, and a picture centred in it that may be larger.
                if (hasImage || item->HasBitmap() || item->Checked()) ink.push_back(gc);
                if (hasImage)
                    ink.push_back(Centred(gc, list->Width(), list->Height()));
                else if (item->HasBitmap())
                    ink.push_back(Centred(gc, 16, 16));
                const TextPlace t = PlaceText(s, item, d, isSelected, rtl);
                // The text, one pixel more all round for the embossed copy of a disabled one.
                ink.push_back(Rect(t.capLeft - 2, t.top - 2, t.capRight + 3, t.top + t.height + 3));
                if (item->ShortCut()) ink.push_back(Rect(t.scLeft - 2, t.top - 2, t.scRight + 3, t.top + t.height + 3));
                const int ay = (d.Top + d.Bottom - 5) / 2;
                if (item->Count() > 0) ink.push_back(Centred(Rect(d.Right - 8, ay, d.Right - 5, ay + 6), 4, 7));
            }
            const int mid = d.Top + d.Height() / 2;
            const TRect lr = Rect(d.Left + ib, mid - sep.Width / 2, d.Right, mid + (sep.Width + 1) / 2);
            TRect band = lr;
            if (sep.GradientDirection == gdHorizontal)
                InflateRect(band, -sep.Margin, 0);
            else
                InflateRect(band, 0, -sep.Margin);
            for (int y = d.Top; y < d.Bottom; ++y)
                for (int x = d.Left; x < d.Right; ++x) {
                    const TPoint p = Point(x, y);
                    if (std::any_of(ink.begin(), ink.end(), [&](const TRect& k) { return bool(PtInRect(k, p)); }))
                        continue;
                    TColor want;
                    const bool edge = x == d.Left || y == d.Top || x == d.Right - 1 || y == d.Bottom - 1;
                    if (line && band.Width() > 0 && band.Height() > 0 && PtInRect(band, p))
                        want = Sys(sep.Color());
                    else if (!line && isSelected && edge && si.BorderColor != clNone)
                        want = Sys(si.BorderColor);
                    else if (!line && isSelected && si.Color() != clNone)
                        want = Gradient(d, si.Color(), si.ColorTo(), si.GradientDirection, x, y);
                    else if (x < d.Left + ib)
                        want = ClippedGradient(Rect(d.Left, mr.Top, d.Left + ib, mr.Bottom), d, bar.Color(),
                                               bar.ColorTo(), bar.GradientDirection, x, y);
                    else
                        want = ClippedGradient(Rect(d.Left + ib, mr.Top, d.Right, mr.Bottom),
                                               Rect(d.Left + ib, d.Top, d.Right, d.Bottom), bg.Color(), bg.ColorTo(),
                                               bg.GradientDirection, x, y);
                    ASSERT_EQ(At(bmp, x, y), want) << std::hex << x << "," << y << " " << where;
                }
        }
        // The frame, at the middle of the left and right edges (a window of separators only
        // has no width to frame).
        const int y = w->Height() / 2, right = w->Width() - 1 - kStripWidth - 1;
        if (right <= 3) return;
        if (s->MenuBorderColor != clNone) {
            ASSERT_EQ(At(bmp, 1, y), Sys(s->MenuBorderColor)) << at;
            ASSERT_EQ(At(bmp, right, y), Sys(s->MenuBorderColor)) << at;
        }
        ASSERT_EQ(At(bmp, 2, y), Sys(bg.Color())) << at;
        ASSERT_EQ(At(bmp, right - 1, y), Sys(bg.Color())) << at;
    }

    void CheckWindow(TCustomExMenuStyler* s, TMenuItem* root, TCustomControl* w, int selected, bool rtl,
                     const std::string& at)
    {
        auto bmp = PaintToBitmap(w);
        CheckLook(s, root, w, *bmp, selected, rtl, at);
        if (!HasFatalFailure() && plainLook) CheckPixels(s, root, w, *bmp, selected, rtl, at);
        if (HasFatalFailure()) LookAt(*bmp, "menu_model_failed");
    }

    // Random look and font settings on the styler a menu uses.
    void VaryStyler(TCustomExMenuStyler* s)
    {
        if (r->Chance(30)) s->SetUseSystemFont(false);
        if (r->Chance(30)) s->IconBar().SetSize(r->Between(16, 36));
        if (r->Chance(30)) s->Separator().Width = r->Between(1, 4);
    }
    void MakeImages(TMenu* menu)
    {
        images = nullptr;
        if (!r->Chance(40)) return;
        images = new TImageList(form);
        images->SetSize(r->Between(10, 28), r->Between(10, 28));
        TBitmap pic(images->Width(), images->Height());
        pic.Canvas()->Brush().SetColor(kImageColour);
        pic.Canvas()->FillRect(Rect(0, 0, pic.Width(), pic.Height()));
        for (int k = 0; k < 3; ++k) images->Add(&pic);
        menu->SetImages(images);
    }
    // A seed's start on a new menu: a random look on its styler, pictures and reading order.
    TCustomExMenuStyler* Begin(unsigned seed, testsupport::TRandom& rnd, TMenu* menu)
    {
        r = &rnd;
        trace.str("");
        trace << "seed " << seed << "\n";
        MakeStyler();
        IExMenu* m = GetExMenuIntf(menu);
        if (styler) m->SetMenuStyler(styler);
        TCustomExMenuStyler* s = m->GetMenuStyler();
        VaryStyler(s);
        MakeImages(menu);
        menu->RightToLeft = r->Chance(25);
        TraceStyler(s);
        trace << "right to left " << menu->RightToLeft << "\n";
        return s;
    }
    void TraceStyler(TCustomExMenuStyler* s)
    {
        trace << "styler " << (styler ? styler->ClassName() : std::string("internal")) << " plain " << plainLook
              << " system font " << s->UseSystemFont() << " icon bar " << s->IconBar().Size() << " separator "
              << s->Separator().Width << " images " << (images ? images->Width() : 0) << "x"
              << (images ? images->Height() : 0) << " side bar " << s->SideBar().Visible() << "\n";
    }

    // Sub-menus opened down the levels from the items of root in owner, by the mouse: each
    // placed next to its item and on the screen, measured and painted.
    void CheckSubMenus(TCustomExMenuStyler* s, TMenuItem* root, TCustomControl* owner, bool rtl, int firstLevel)
    {
        for (int level = firstLevel; level <= 3; ++level) {
            const int i = OpeningItem(root);
            if (i < 0) break;
            TMenuItem* parent = root->Items(i);
            const TRect pr = GetMenuItemRect(parent);
            const TRect rc = InWindow(owner, parent);
            SendMouse(owner, WM_MOUSEMOVE, rc.Left + 30, rc.Top + rc.Height() / 2);
            TCustomControl* sub = MenuWindowOf(parent);
            ASSERT_NE(sub, nullptr) << "level " << level << "\n" << trace.str();
            const std::string at =
                trace.str() + "sub-menu of item " + std::to_string(i) + " at level " + std::to_string(level) + "\n";
            // Its frame beside the parent item's right end, its first item level with it;
            // left of the parent's window when the screen ends on the right; on the screen.
            const int x0 = pr.Right - MenuWindowFrame, y0 = pr.Top - MenuWindowFrame;
            TPoint place = OnScreen(x0, y0, sub->Width(), sub->Height());
            const int ownerLeft = owner->ClientOrigin().X;
            if (x0 + sub->Width() > ScreenW() && ownerLeft - sub->Width() + MenuWindowFrame >= 0)
                place.X = ownerLeft - sub->Width() + MenuWindowFrame;
            ASSERT_EQ(sub->Left(), place.X) << at;
            ASSERT_EQ(sub->Top(), place.Y) << at;
            // The first painting moves it by the strip towards its parent.
            const TRect r1 = GetMenuItemRect(parent->Items(0));
            const bool right = r1.Left > pr.Left || (r1.Left == pr.Left && r1.Right > pr.Right);
            PaintToBitmap(sub);
            ASSERT_EQ(sub->Left(), place.X + (right ? -kStripWidth : kStripWidth)) << at;
            ASSERT_EQ(sub->Top(), place.Y) << at;
            CheckSizes(s, parent, sub, at);
            if (HasFatalFailure()) return;
            CheckWindow(s, parent, sub, -1, rtl, at);
            if (HasFatalFailure()) return;
            root = parent;
            owner = sub;
        }
    }

    // A menu-bar item's width by the formulas: the picture's width (16 for a bitmap, -7
    // without one), the caption and short-cut with 7 more, in the bar's (the menu's) font.
    static int BarMeasured(TMenuItem* item)
    {
        TImageList* list = item->GetImageList();
        int w = list && item->ImageIndex() > -1 ? list->Width() : item->HasBitmap() ? 16 : -7;
        std::string text = item->Caption();
        if (item->ShortCut()) text += ExShortCutToText(item->ShortCut());
        if (text.empty() || text == "&") text += " ";
        return w + TextBox(TMenu::MenuFont(), text, item->Default()).cx + 7;
    }

    // The bar's items: each one's picture and caption left out, every other pixel of the
    // bar's gradient, which runs across the whole bar, the last item painting the rest;
    // the open item a framed gradient of the selected colours, joined to its drop-down.
    void CheckBar(TCustomExMenuStyler* s, TMainMenu* menu, TCustomControl* bar, TBitmap& bmp, int open,
                  const std::string& at)
    {
        TRootItem& ri = s->RootItem();
        const int cw = bar->ClientWidth(), ib = s->IconBar().Size();
        TMenuItem* root = menu->Items();
        for (int i = 0; i < root->Count(); ++i) {
            TMenuItem* item = root->Items(i);
            TRect rc = GetMenuItemRect(item);
            OffsetRect(rc, -bar->ClientOrigin().X, -bar->ClientOrigin().Y);
            const std::string where = "bar item " + std::to_string(i) + " '" + item->Caption() + "'\n" + at;
            const bool last = i == root->Count() - 1;
            std::vector<TRect> ink;
            TRect gc = Rect(rc.Left, rc.Top, rc.Left + ib, rc.Bottom);
            const int side = std::min(gc.Width(), gc.Height());
            gc = Centred(gc, side, side);
            TImageList* list = item->GetImageList();
            const bool hasImage = list && item->ImageIndex() >= 0 && item->ImageIndex() < list->Count();
            TRect text = rc;
            if (hasImage || item->HasBitmap()) {
                TRect ir = hasImage ? Centred(gc, list->Width(), list->Height()) : Centred(gc, 16, 16);
                OffsetRect(ir, rc.Left + 6 - ir.Left, 0);
                ink.push_back(ir);
                text.Left += ir.Width();
            }
            TFont font;
            font.Assign(ri.UseSystemFont() ? TMenu::MenuFont() : ri.Font());
            const std::string caption =
                item->Caption().empty() || item->Caption() == "&" ? std::string(" ") : item->Caption();
            const TSize cap = TextBox(font, caption, item->Default());
            const int tx = text.Left + (text.Width() - cap.cx) / 2, ty = rc.Top + (rc.Height() - cap.cy) / 2;
            ink.push_back(Rect(tx - 2, ty - 2, tx + cap.cx + 3, ty + cap.cy + 3));
            const bool isOpen = i == open;
            if (!isOpen && ri.Color() == clNone) continue;
            if (isOpen && ri.SelectedColor() == clNone) continue;
            const int right = last && !isOpen ? cw : std::min(rc.Right, cw);
            for (int y = rc.Top; y < rc.Bottom; ++y)
                for (int x = rc.Left; x < right; ++x) {
                    const TPoint p = Point(x, y);
                    if (std::any_of(ink.begin(), ink.end(), [&](const TRect& k) { return bool(PtInRect(k, p)); }))
                        continue;
                    TColor want;
                    const bool edge = x == rc.Left || y == rc.Top || x == rc.Right - 1 || y == rc.Bottom - 1;
                    if (isOpen && item->Count() > 0 && y == rc.Bottom - 1 && x < rc.Right - 1)
                        want = Sys(s->Background().Color());
                    else if (isOpen && edge && ri.SelectedBorderColor != clNone)
                        want = Sys(ri.SelectedBorderColor);
                    else if (isOpen)
                        want =
                            Gradient(rc, ri.SelectedColor(), ri.SelectedColorTo(), ri.SelectedGradientDirection, x, y);
                    else {
                        TRect clip = rc;
                        if (last) clip.Right = cw;
                        want = ClippedGradient(Rect(0, rc.Top, cw, rc.Bottom), clip, ri.Color(), ri.ColorTo(),
                                               ri.GradientDirection, x, y);
                    }
                    ASSERT_EQ(At(bmp, x, y), want) << std::hex << x << "," << y << " " << where;
                }
        }
    }

    // The first item of a sub-menu with sub-items that opens (enabled, with a visible one).
    static int OpeningItem(TMenuItem* root)
    {
        for (int i = 0; i < root->Count(); ++i) {
            TMenuItem* item = root->Items(i);
            if (item->Count() > 0 && item->Enabled()) return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(MenuModelTest, RandomMenusAreMeasuredPlacedAndPaintedByTheFormulas)
{
    const unsigned runs = testsupport::GeneratorRuns(40);
    for (unsigned seed = 1; seed <= runs; ++seed) {
        testsupport::TRandom rnd(seed);
        auto* menu = new TExPopupMenu(form);
        TCustomExMenuStyler* s = Begin(seed, rnd, menu);
        const bool rtl = menu->RightToLeft;
        menu->Alignment = TPopupAlignment(r->Below(3));
        const int count = r->Between(1, 9);
        for (int i = 0; i < count; ++i) MakeItem(menu->Items(), 0, i);
        // Anywhere on the screen, near its right and bottom edges too.
        const int px = r->Chance(30) ? ScreenW() - r->Between(0, 150) : r->Between(20, 200);
        const int py = r->Chance(30) ? ScreenH() - r->Between(0, 150) : r->Between(20, 150);
        trace << "alignment " << int(menu->Alignment) << " popup at " << px << "," << py
              << " screen " << ScreenW() << "x" << ScreenH() << "\n";
        menu->Popup(px, py);
        TCustomControl* w = MenuWindowOf(menu->Items());
        ASSERT_NE(w, nullptr) << trace.str();
        PaintToBitmap(w);  // the first painting shapes and places the window
        CheckSizes(s, menu->Items(), w, trace.str());
        if (HasFatalFailure()) return;
        {
            // The place: moved by the strip after the alignment, aligned and kept on the
            // screen, then moved up and left by the frame's first painting.
            TMenuItem* first = menu->Items()->Items(0);
            const int W = Measured(first, s, IsSideBarVisible(first)).cx + kStripWidth;
            int X = px;
            const bool leftTight = X - kStripWidth - W < 0, rightTight = X + 34 + W >= ScreenW();
            if (menu->Alignment == paRight && !leftTight)
                X += kStripWidth;
            else if (menu->Alignment == paLeft && rightTight)
                X += kStripWidth;
            else if (menu->Alignment == paCenter)
                X += 8;
            if (X >= ScreenW()) X = ScreenW() - 1;
            if (menu->Alignment == paRight)
                X -= w->Width();
            else if (menu->Alignment == paCenter)
                X -= w->Width() / 2;
            const TPoint at = OnScreen(std::max(0, X), py, w->Width(), w->Height());
            ASSERT_EQ(w->Left(), at.X - 1) << trace.str();
            ASSERT_EQ(w->Top(), at.Y - 2) << trace.str();
        }
        int selected = -1;
        const int pick = r->Below(menu->Items()->Count() + 1);
        if (pick < menu->Items()->Count() && menu->Items()->Items(pick)->Caption() != "-") {
            const TRect rc = InWindow(w, menu->Items()->Items(pick));
            SendMouse(w, WM_MOUSEMOVE, rc.Left + 30, rc.Top + rc.Height() / 2);
            selected = pick;
            trace << "selected " << pick << "\n";
        }
        CheckWindow(s, menu->Items(), w, selected, rtl, trace.str());
        if (HasFatalFailure()) return;
        // Sub-menus opened down the levels: next to their item, on the screen.
        CheckSubMenus(s, menu->Items(), w, rtl, 2);
        if (HasFatalFailure()) return;
        CloseMenus();
        delete menu;
        delete styler;
        delete images;
        styler = nullptr;
    }
}

TEST_F(MenuModelTest, RandomMenuBarsAreMeasuredPlacedAndPaintedByTheFormulas)
{
    const unsigned runs = testsupport::GeneratorRuns(40);
    form->SetBounds(0, 0, 640, 300);
    for (unsigned seed = 1; seed <= runs; ++seed) {
        testsupport::TRandom rnd(seed);
        auto* menu = new TExMainMenu(form);
        TCustomExMenuStyler* s = Begin(seed, rnd, menu);
        const bool rtl = menu->RightToLeft;
        const int count = r->Between(1, 4);
        for (int i = 0; i < count; ++i) {
            TMenuItem* item = Item(menu->Items(), Caption(), r->Chance(20) ? ShortCut() : 0);
            GivePicture(item);
            if (r->Chance(10)) item->SetDefault(true);
            if (r->Chance(15)) item->SetEnabled(false);
            trace << "bar '" << item->Caption() << "' sc " << item->ShortCut() << " image " << item->ImageIndex()
                  << " bitmap " << item->HasBitmap() << " default " << item->Default() << " enabled " << item->Enabled()
                  << "\n";
            const int n = r->Below(6);
            for (int k = 0; k < n; ++k) MakeItem(item, 1, k);
        }
        menu->Loaded();
        TCustomControl* bar = menu->Bar();
        ASSERT_NE(bar, nullptr) << trace.str();
        PaintToBitmap(bar);
        // The items side by side from the left, each as wide as measured and the room the
        // bar puts after it.
        int x = 0;
        for (int i = 0; i < count; ++i) {
            TMenuItem* item = menu->Items()->Items(i);
            TRect rc = GetMenuItemRect(item);
            OffsetRect(rc, -bar->ClientOrigin().X, -bar->ClientOrigin().Y);
            const int m = BarMeasured(item);
            ASSERT_EQ(rc.Left, x) << "bar item " << i << "\n" << trace.str();
            ASSERT_EQ(rc.Width(), std::max(0, m + 12)) << "bar item " << i << "\n" << trace.str();
            ASSERT_EQ(rc.Top, 0) << trace.str();
            ASSERT_EQ(rc.Bottom, bar->Height()) << trace.str();
            TBitmap scratch(1, 1);
            scratch.Canvas()->Font().Assign(TMenu::MenuFont());
            int mw = 0, mh = 0;
            MeasureItem(item, scratch.Canvas(), mw, mh, IsSideBarVisible(item));
            ASSERT_EQ(mw, m) << "bar item " << i << "\n" << trace.str();
            x = rc.Right;
        }
        auto bmp = PaintToBitmap(bar);
        CheckBar(s, menu, bar, *bmp, -1, trace.str());
        if (HasFatalFailure()) {
            LookAt(*bmp, "menu_bar_failed");
            return;
        }
        // One item opened: its selected look, and its drop-down below it.
        const int open = r->Below(count);
        TMenuItem* item = menu->Items()->Items(open);
        trace << "open " << open << "\n";
        menu->OpenItem(item);
        bmp = PaintToBitmap(bar);
        CheckBar(s, menu, bar, *bmp, open, trace.str());
        if (HasFatalFailure()) {
            LookAt(*bmp, "menu_bar_failed");
            return;
        }
        TCustomControl* w = MenuWindowOf(item);
        if (item->Enabled() && item->Count() > 0) {
            ASSERT_NE(w, nullptr) << trace.str();
            const TRect br = GetMenuItemRect(item);
            const TPoint place = OnScreen(br.Left, br.Bottom, w->Width(), w->Height());
            ASSERT_EQ(w->Left(), place.X) << trace.str();
            ASSERT_EQ(w->Top(), place.Y) << trace.str();
            PaintToBitmap(w);
            ASSERT_EQ(w->Left(), place.X - 1) << trace.str();
            ASSERT_EQ(w->Top(), place.Y - 2) << trace.str();
            CheckSizes(s, item, w, trace.str());
            if (HasFatalFailure()) return;
            int selected = -1;
            const int pick = r->Below(item->Count() + 1);
            if (pick < item->Count() && item->Items(pick)->Caption() != "-") {
                const TRect rc = InWindow(w, item->Items(pick));
                SendMouse(w, WM_MOUSEMOVE, rc.Left + 30, rc.Top + rc.Height() / 2);
                selected = pick;
                trace << "selected " << pick << "\n";
            }
            CheckWindow(s, item, w, selected, rtl, trace.str());
            if (HasFatalFailure()) return;
            CheckSubMenus(s, item, w, rtl, 2);
            if (HasFatalFailure()) return;
        } else {
            ASSERT_EQ(w, nullptr) << trace.str();
        }
        CloseMenus();
        delete menu;
        delete styler;
        delete images;
        styler = nullptr;
    }
}
