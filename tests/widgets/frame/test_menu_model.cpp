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

struct MenuModelTest : MenuItemsFixture<FrameFixture> {
    testsupport::TRandom* r = nullptr;
    std::ostringstream trace;
    TCustomExMenuStyler* styler = nullptr;
    bool plainLook = false;  // the office XP look: solid colours the pixels are read against
    TImageList* images = nullptr;

    std::string Caption()
    {
        static const char* const kWords[] = {"Open", "&Save", "Save &As...", "E&xit", "Print", "Zoom &In",
                                             "A", "Wide caption of a menu item", "&&Both", "", "&", "x&y"};
        return r->Pick(kWords);
    }
    TShortCut ShortCut()
    {
        static const TShortCut kKeys[] = {0, 0, 0, TShortCut('O' | scCtrl), TShortCut(VK_F9),
                                          TShortCut('S' | scCtrl | scShift), TShortCut(VK_DELETE),
                                          TShortCut('Z' | scAlt), TShortCut('N' | scCtrl | 0x0200)};
        return r->Pick(kKeys);
    }

    TMenuItem* MakeItem(TMenuItem* parent, int level, int index)
    {
        if (r->Chance(15)) {
            trace << std::string(std::size_t(level) * 2, ' ') << "-\n";
            return Item(parent, "-");
        }
        TMenuItem* item = Item(parent, Caption(), ShortCut());
        if (images && r->Chance(50)) item->SetImageIndex(r->Between(-1, images->Count()));
        else if (r->Chance(15)) {
            TBitmap* b = item->Bitmap();
            b->SetSize(r->Between(8, 24), r->Between(8, 24));
            b->Canvas()->Brush().SetColor(kBitmapColour);
            b->Canvas()->FillRect(Rect(0, 0, b->Width(), b->Height()));
        }
        if (r->Chance(25)) item->SetChecked(true);
        if (r->Chance(15)) item->SetRadioItem(true);
        if (r->Chance(10)) item->SetDefault(true);
        if (r->Chance(20)) item->SetEnabled(false);
        if (index > 0 && level == 0 && r->Chance(8)) item->SetBreak(mbBreak);
        trace << std::string(std::size_t(level) * 2, ' ') << "'" << item->Caption() << "' sc " << item->ShortCut()
              << " image " << item->ImageIndex() << " bitmap " << item->HasBitmap() << " checked "
              << item->Checked() << " radio " << item->RadioItem() << " default " << item->Default()
              << " enabled " << item->Enabled() << " break " << int(item->Break()) << "\n";
        if (level == 0 && r->Chance(20)) {
            const int n = r->Between(1, 3);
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
        if (list) h = std::max(h, list->Height());
        else if (item->HasBitmap()) h = std::max(h, 16);
        else h -= 3;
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

    // Sizes of every item of the drop-down and of the window; nested items measured alone.
    void CheckSizes(TExPopupMenu* menu, TCustomControl* w, const std::string& at)
    {
        TCustomExMenuStyler* s = menu->GetMenuStyler();
        TMenuItem* root = menu->Items();
        std::vector<int> columnWidths;
        int columnHeight = 0, tallest = 0, column = 0, columnStart = 0;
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
                columnStart = i;
            }
            (void)columnStart;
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
            ASSERT_EQ(rects[std::size_t(i)].Width(), columnWidths[std::size_t(c)]) << "item " << i << "\n" << at;
        }
        int total = 0;
        for (int cw : columnWidths) total += cw;
        ASSERT_EQ(w->Width(), total + 2 * MenuWindowFrame) << at;
        ASSERT_EQ(w->Height(), tallest + 2 * MenuWindowFrame) << at;
    }

    // The painted items of the plain look.
    void CheckPixels(TExPopupMenu* menu, TCustomControl* w, TBitmap& bmp, int selected, const std::string& at)
    {
        TCustomExMenuStyler* s = menu->GetMenuStyler();
        TMenuItem* root = menu->Items();
        const int ib = s->IconBar().Size();
        for (int i = 0; i < root->Count(); ++i) {
            TMenuItem* item = root->Items(i);
            const TRect whole = InWindow(w, item);
            const std::string where =
                "item " + std::to_string(i) + " '" + item->Caption() + "' at " + std::to_string(whole.Left) + "," + std::to_string(whole.Top) + ".." + std::to_string(whole.Right) + "," + std::to_string(whole.Bottom) + "\n" + at;
            TRect d = whole;
            d.Right -= kStripWidth;
            if (d.Width() <= 0) continue;
            // Nothing is drawn in the strip left out at the right.
            for (int y = whole.Top; y < whole.Bottom; ++y)
                for (int x = d.Right; x < whole.Right; ++x) ASSERT_FALSE(IsDark(At(bmp, x, y))) << x << "," << y << " " << where;
            if (item->Caption() == "-") {
                const TSeparator& sep = s->Separator();
                const int mid = d.Top + d.Height() / 2;
                const int from = d.Left + ib + sep.Margin, to = d.Right - sep.Margin;
                ASSERT_EQ(At(bmp, from, mid), Sys(sep.Color())) << where;
                ASSERT_EQ(At(bmp, to - 1, mid), Sys(sep.Color())) << where;
                ASSERT_NE(At(bmp, from - 1, mid), Sys(sep.Color())) << where;
                ASSERT_NE(At(bmp, to, mid), Sys(sep.Color())) << where;
                for (int y = d.Top; y < d.Bottom; ++y)
                    for (int x = d.Left; x < d.Right; ++x) ASSERT_FALSE(IsDark(At(bmp, x, y))) << x << "," << y << " " << where;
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
            if (hasImage) ir = Centred(ir, list->Width(), list->Height());
            else ir = Centred(ir, 16, 16);
            // The caption and short-cut, in the font the item is drawn in.
            TFont font;
            font.Assign(s->RootItem().UseSystemFont() ? TMenu::MenuFont() : s->RootItem().Font());
            const std::string caption = item->Caption().empty() || item->Caption() == "&" ? std::string() : item->Caption();
            const TSize cap = TextBox(font, caption.empty() ? " " : caption, item->Default());
            const int textTop = d.Top + (d.Height() - cap.cy) / 2;
            const int textLeft = d.Left + ib + 8;
            TRect capBox = Rect(textLeft - 1, textTop - 1, textLeft + (caption.empty() ? 0 : cap.cx) + 1, textTop + cap.cy + 1);
            TRect scBox = Rect(0, 0, 0, 0);
            if (item->ShortCut()) {
                const TSize sc = TextBox(font, ExShortCutToText(item->ShortCut()), item->Default());
                scBox = Rect(d.Right - 10 - sc.cx - 1, textTop - 1, d.Right - 10 + 1, textTop + sc.cy + 1);
            }
            const int ay = (d.Top + d.Bottom - 5) / 2;
            const TRect arrowBox = Centred(Rect(d.Right - 8, ay, d.Right - 5, ay + 6), 4, 7);
            int capInk = 0, scInk = 0, arrowInk = 0, glyphInk = 0, firstCapX = d.Right;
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
                    if (PtInRect(arrowBox, p)) {
                        // The arrow is black on disabled items too.
                        ASSERT_GT(item->Count(), 0) << x << "," << y << " " << where;
                        ++arrowInk;
                        continue;
                    }
                    ASSERT_TRUE(item->Enabled()) << "dark on a disabled item at " << x << "," << y << " " << where;
                    if (PtInRect(capBox, p)) {
                        ++capInk;
                        firstCapX = std::min(firstCapX, x);
                    } else if (PtInRect(scBox, p)) {
                        ++scInk;
                    } else {
                        FAIL() << "ink outside caption, short-cut and arrow at " << x << "," << y << " " << where;
                    }
                }
            if (item->Enabled() && !caption.empty() && caption != "&&Both") { ASSERT_LE(firstCapX, textLeft + 3) << where; }
            if (item->Enabled() && !caption.empty()) { ASSERT_GT(capInk, 0) << where; }
            if (item->Enabled() && item->ShortCut()) { ASSERT_GT(scInk, 0) << where; }
            if (item->Count() > 0) { ASSERT_GE(arrowInk, 5) << where; }
            if (check) { ASSERT_GT(glyphInk, 3) << where; }
            if (check && !isSelected) {
                const TColor border = item->RadioItem() ? s->IconBar().RadioBorder : s->IconBar().CheckBorder;
                if (border != clNone) { ASSERT_EQ(At(bmp, gc.Left, gc.Top + gc.Height() / 2), Sys(border)) << where; }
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
};

}  // namespace

TEST_F(MenuModelTest, RandomMenusAreMeasuredAndPaintedByTheFormulas)
{
    const unsigned runs = testsupport::GeneratorRuns(40);
    for (unsigned seed = 1; seed <= runs; ++seed) {
        testsupport::TRandom rnd(seed);
        r = &rnd;
        trace.str("");
        trace << "seed " << seed << "\n";
        MakeStyler();
        images = nullptr;
        auto* menu = new TExPopupMenu(form);
        if (styler) menu->SetMenuStyler(styler);
        TCustomExMenuStyler* s = menu->GetMenuStyler();
        if (r->Chance(30)) s->SetUseSystemFont(false);
        if (r->Chance(30)) s->IconBar().SetSize(r->Between(16, 36));
        if (r->Chance(30)) s->Separator().Width = r->Between(1, 4);
        if (r->Chance(40)) {
            images = new TImageList(form);
            images->SetSize(r->Between(10, 28), r->Between(10, 28));
            TBitmap pic(images->Width(), images->Height());
            pic.Canvas()->Brush().SetColor(kImageColour);
            pic.Canvas()->FillRect(Rect(0, 0, pic.Width(), pic.Height()));
            for (int k = 0; k < 3; ++k) images->Add(&pic);
            menu->SetImages(images);
        }
        trace << "styler " << (styler ? styler->ClassName() : std::string("internal")) << " plain " << plainLook
              << " system font " << s->UseSystemFont() << " icon bar " << s->IconBar().Size() << " separator "
              << s->Separator().Width << " images " << (images ? images->Width() : 0) << "x"
              << (images ? images->Height() : 0) << " side bar " << s->SideBar().Visible() << "\n";
        const int count = r->Between(1, 9);
        for (int i = 0; i < count; ++i) MakeItem(menu->Items(), 0, i);
        menu->Popup(r->Between(20, 200), r->Between(20, 150));
        TCustomControl* w = MenuWindowOf(menu->Items());
        ASSERT_NE(w, nullptr) << trace.str();
        PaintToBitmap(w);  // the first painting shapes and places the window
        CheckSizes(menu, w, trace.str());
        if (HasFatalFailure()) return;
        if (plainLook) {
            int selected = -1;
            const int pick = r->Below(menu->Items()->Count() + 1);
            if (pick < menu->Items()->Count() && menu->Items()->Items(pick)->Caption() != "-" &&
                menu->Items()->Items(pick)->Enabled()) {
                const TRect rc = InWindow(w, menu->Items()->Items(pick));
                SendMouse(w, WM_MOUSEMOVE, rc.Left + 30, rc.Top + rc.Height() / 2);
                selected = pick;
                trace << "selected " << pick << "\n";
            }
            auto bmp = PaintToBitmap(w);
            CheckPixels(menu, w, *bmp, selected, trace.str());
            if (HasFatalFailure()) {
                LookAt(*bmp, "menu_model_seed" + std::to_string(seed));
                return;
            }
        }
        CloseMenus();
        delete menu;
        delete styler;
        delete images;
        styler = nullptr;
    }
}
