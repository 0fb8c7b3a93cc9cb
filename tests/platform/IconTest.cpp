/*
 * Checks how icons are read, drawn, saved, copied and kept in resources and image lists, using
 * .ico bytes built here so that each expected pixel follows from known input. Put16 and Put32
 * write the fields, Dib makes one image from them, Ico sets a directory before the images, and
 * TwoSizeIcon gives the sample that FromBytes loads for many of the tests. Most drawing goes onto
 * a bitmap from Green, where a pixel that is still green was left alone by the icon. The last
 * tests follow change notices from an image list to its links, including links and lists destroyed
 * on the way.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Resources.h"

using namespace platform;

namespace {

// Low byte first, as the format stores numbers: 0x1234 is written as 34 12.
void Put16(std::string& s, unsigned v) { s.push_back(char(v & 255)); s.push_back(char((v >> 8) & 255)); }
// The low half goes first too, so 0x00020001 becomes 01 00 02 00.
void Put32(std::string& s, std::uint32_t v) { Put16(s, v & 0xFFFF); Put16(s, v >> 16); }

// A DIB as an .ico holds it, built from the file format's rules: header with twice the
// height, palette, colour rows bottom-up padded to 32 bits, then the 1-bit AND mask.
// pixel(x, y) gives a palette index (bits <= 8) or 0xAARRGGBB; masked(x, y) the AND bit.
template <class Pixel, class Masked>
std::string Dib(int w, int h, int bits, const std::vector<std::uint32_t>& palette, Pixel pixel, Masked masked)
{
    std::string s;
    Put32(s, 40);
    Put32(s, std::uint32_t(w));
    Put32(s, std::uint32_t(2 * h));
    Put16(s, 1);
    Put16(s, unsigned(bits));
    // Six zero fields bring the header to its 40 bytes: 16 are written above, 24 here. Among them
    // is the count of colours used, where zero means a full palette for the bit depth.
    for (int i = 0; i < 6; ++i) Put32(s, 0);
    for (std::uint32_t c : palette) Put32(s, c);
    // Rounds each row up to whole 32-bit words. At 16 pixels of 4 bits, (64 + 31) / 32 * 4 gives 8
    // bytes of colour, and (16 + 31) / 32 * 4 gives 4 bytes of mask.
    const int stride = (w * bits + 31) / 32 * 4, maskStride = (w + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        std::string row(std::size_t(stride), '\0');
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = pixel(x, y);
            // The leftmost pixel takes the highest bits of its byte: at 1 bit x = 1 lands in bit
            // 6, at 4 bits an even x takes the upper half. A 32-bit value goes low byte first, so
            // 0xAARRGGBB is stored as blue, green, red, alpha.
            if (bits == 1) row[std::size_t(x / 8)] |= char((v & 1) << (7 - x % 8));
            else if (bits == 4) row[std::size_t(x / 2)] |= char((v & 15) << (x % 2 ? 0 : 4));
            else if (bits == 32) for (int b = 0; b < 4; ++b) row[std::size_t(4 * x + b)] = char((v >> (8 * b)) & 255);
        }
        s += row;
    }
    // The mask follows the colour rows in the same bottom-up order, but with its own stride, since
    // it has 1 bit a pixel whatever the colour depth.
    for (int y = h - 1; y >= 0; --y) {
        std::string row(std::size_t(maskStride), '\0');
        for (int x = 0; x < w; ++x)
            if (masked(x, y)) row[std::size_t(x / 8)] |= char(0x80 >> (x % 8));
        s += row;
    }
    return s;
}

std::string Ico(const std::vector<std::pair<std::string, std::array<int, 3>>>& images)
{
    std::string s;
    Put16(s, 0);
    Put16(s, 1);
    Put16(s, unsigned(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry an image. For two images the
    // first begins at 38; if it is 296 bytes long, the second begins at 334. The offsets hold only
    // because the last loop appends the images in the order of their entries.
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (auto& [dib, size] : images) {
        s.push_back(char(size[0]));
        s.push_back(char(size[1]));
        s.push_back(0);
        s.push_back(0);
        Put16(s, 1);
        Put16(s, unsigned(size[2]));
        Put32(s, std::uint32_t(dib.size()));
        Put32(s, offset);
        offset += std::uint32_t(dib.size());
    }
    for (auto& [dib, size] : images) s += dib;
    return s;
}

// 16 x 16, 4 bits: red, the left half masked out; 32 x 32, 32 bits: blue at half alpha
// on the top half, clear below.
std::string TwoSizeIcon()
{
    // All 16 entries are needed although two are used: the header claims a full palette, so a
    // shorter one would make the reader take pixel data for colours.
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0, 0};
    // The masked half is index 0, black, because a masked pixel of another colour would invert the
    // target instead of leaving it.
    const std::string small = Dib(16, 16, 4, palette, [](int x, int) { return x < 8 ? 0u : 1u; },
                                  [](int x, int) { return x < 8; });
    // 0x800000FF is alpha 0x80 over full blue.
    const std::string large = Dib(32, 32, 32, {}, [](int, int y) { return y < 16 ? 0x800000FFu : 0u; },
                                  [](int, int y) { return y >= 16; });
    return Ico({{small, {16, 16, 4}}, {large, {32, 32, 32}}});
}

std::unique_ptr<TIcon> FromBytes(const std::string& bytes)
{
    auto icon = std::make_unique<TIcon>();
    std::istringstream in(bytes);
    icon->LoadFromStream(in);
    return icon;
}

std::unique_ptr<TBitmap> Green(int w, int h)
{
    auto b = std::make_unique<TBitmap>(w, h);
    b->Canvas()->Brush().SetColor(TColor(0x00FF00));
    b->Canvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

}  // namespace

TEST(Icon, ReadsEveryImageAndDrawsTheNearestThroughItsMask)
{
    TIcon icon;
    std::istringstream in(TwoSizeIcon());
    icon.LoadFromStream(in);
    EXPECT_EQ(icon.ImageCount(), 2);
    // With two sizes in the data, the icon reports that of the first image until SetSize asks for
    // another.
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_EQ(icon.Height(), 16);
    EXPECT_TRUE(icon.Transparent());

    auto bp = Green(40, 40);
    TBitmap& b = *bp;
    b.Canvas()->Draw(0, 0, &icon);
    EXPECT_EQ(b.Canvas()->Pixel(3, 3), TColor(0x00FF00));   // masked: the target shows
    // The palette holds red as 0xFF0000, while TColor has red in its low byte, so the same colour
    // reads 0x0000FF here.
    EXPECT_EQ(b.Canvas()->Pixel(12, 3), TColor(0x0000FF));  // palette entry 1 (red)
    EXPECT_EQ(b.Canvas()->Pixel(20, 3), TColor(0x00FF00));  // outside the icon

    // At 32 x 32 the deep image is chosen and blended by its alpha.
    auto cp = Green(40, 40);
    TBitmap& c = *cp;
    icon.SetSize(32, 32);
    EXPECT_EQ(icon.Width(), 32);
    c.Canvas()->Draw(0, 0, &icon);
    const COLORREF top = ColorToRGB(c.Canvas()->Pixel(20, 5));
    // Alpha 128 of 255 gives blue 255 * 128 / 255 = 128 and leaves green 255 * 127 / 255 = 127;
    // the tolerance of 2 allows for rounding.
    EXPECT_NEAR(GetBValue(top), 128, 2);
    EXPECT_NEAR(GetGValue(top), 127, 2);
    EXPECT_EQ(c.Canvas()->Pixel(20, 25), TColor(0x00FF00));
}

TEST(Icon, MaskedPixelsThatAreNotBlackInvertTheTarget)
{
    const std::vector<std::uint32_t> palette = {0x000000, 0xFFFFFF};
    // Column 0 black and masked (transparent), column 1 white and masked (inverts),
    // column 2 white and not masked (opaque white).
    const std::string dib = Dib(8, 8, 1, palette, [](int x, int) { return x >= 1 ? 1u : 0u; },
                                [](int x, int) { return x <= 1; });
    auto iconp = FromBytes(Ico({{dib, {8, 8, 1}}}));
    TIcon& icon = *iconp;
    TBitmap b(8, 8);
    b.Canvas()->Brush().SetColor(TColor(0x203040));
    b.Canvas()->FillRect(Rect(0, 0, 8, 8));
    // A width and height of 0 without DI_DEFAULTSIZE draw the image at its own size, 8 x 8.
    DrawIconEx(b.Canvas()->Handle(), 0, 0, icon.Handle(), 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(b.Canvas()->Pixel(0, 0), TColor(0x203040));
    // The mask keeps the target and the white pixel is XORed onto it: 0x203040 ^ 0xFFFFFF =
    // 0xDFCFBF.
    EXPECT_EQ(b.Canvas()->Pixel(1, 0), TColor(0xDFCFBF));
    EXPECT_EQ(b.Canvas()->Pixel(2, 0), TColor(0xFFFFFF));

    // The mask drawn alone comes out white where its bit is set and black where it is not,
    // whatever the target held before.
    DrawIconEx(b.Canvas()->Handle(), 0, 0, icon.Handle(), 0, 0, 0, nullptr, DI_MASK);
    EXPECT_EQ(b.Canvas()->Pixel(0, 0), TColor(0xFFFFFF));
    EXPECT_EQ(b.Canvas()->Pixel(2, 0), TColor(0x000000));
    // The colours drawn alone ignore the mask, so column 0 shows its black and column 1 its white
    // without inverting.
    DrawIconEx(b.Canvas()->Handle(), 0, 0, icon.Handle(), 0, 0, 0, nullptr, DI_IMAGE);
    EXPECT_EQ(b.Canvas()->Pixel(0, 0), TColor(0x000000));
    EXPECT_EQ(b.Canvas()->Pixel(1, 0), TColor(0xFFFFFF));
}

TEST(Icon, DefaultSizeAndStretching)
{
    auto iconp = FromBytes(TwoSizeIcon());
    TIcon& icon = *iconp;
    auto bp = Green(64, 64);
    TBitmap& b = *bp;
    // DI_DEFAULTSIZE takes the system's icon size: the 32-pixel image.
    ASSERT_TRUE(DrawIcon(b.Canvas()->Handle(), 0, 0, icon.Handle()));
    // Pixels 31 and 32 lie either side of the icon's right edge, which fixes the drawn width at
    // exactly 32.
    EXPECT_NE(b.Canvas()->Pixel(31, 0), TColor(0x00FF00));
    EXPECT_EQ(b.Canvas()->Pixel(32, 0), TColor(0x00FF00));
    // 64 x 64 from the 32-pixel image, scaled.
    auto cp = Green(64, 64);
    TBitmap& c = *cp;
    c.Canvas()->StretchDraw(Rect(0, 0, 64, 64), &icon);
    // Scaling by two maps row 20 to source row 10, in the blue half, and row 50 to row 25, in the
    // clear half.
    EXPECT_NE(c.Canvas()->Pixel(60, 20), TColor(0x00FF00));
    EXPECT_EQ(c.Canvas()->Pixel(60, 50), TColor(0x00FF00));
    EXPECT_FALSE(DrawIcon(b.Canvas()->Handle(), 0, 0, 0));
}

TEST(Icon, BadDataIsRefusedWithoutChangingTheIcon)
{
    const std::string good = TwoSizeIcon();
    std::string pastEnd = good;
    pastEnd[6 + 12] = char(0xF0);  // first image's offset beyond the data
    std::string badBits = good;
    // The directory of two images ends at 6 + 32 = 38, and the bit count lies 14 bytes into the
    // DIB header, so byte 52 is changed to a depth of 7 that the reader must refuse.
    badBits[6 + 32 + 14] = 7;  // the DIB's bit count
    // The 40-byte cut keeps the whole directory but only 2 bytes of the first image. The last
    // entry has type 2, a cursor, in place of 1; its length is given because the literal contains
    // nulls.
    const std::vector<std::string> bad = {"", "not an icon", good.substr(0, 40), pastEnd, badBits,
                                          std::string("\0\0\2\0\1\0", 6) + good.substr(6)};
    auto iconp = FromBytes(good);
    TIcon& icon = *iconp;
    for (const std::string& bytes : bad) {
        std::istringstream in(bytes);
        EXPECT_THROW(icon.LoadFromStream(in), EInvalidGraphic) << bytes.size();
        EXPECT_EQ(CreateIconFromData(bytes), 0u);
    }
    // Each failed load left the icon with the two images it had before, so loading must not drop
    // the old ones until the new data has been accepted.
    EXPECT_EQ(icon.ImageCount(), 2);
}

TEST(Icon, SavesWhatItReadAndCopiesAreIndependent)
{
    const std::string bytes = TwoSizeIcon();
    auto iconp = FromBytes(bytes);
    TIcon& icon = *iconp;
    std::ostringstream out;
    icon.SaveToStream(out);
    EXPECT_TRUE(out.str() == bytes);  // byte for byte

    TIcon copy;
    copy.Assign(icon);
    // The copy has a handle of its own, so clearing the original below leaves both images in the
    // copy.
    EXPECT_NE(copy.Handle(), icon.Handle());
    icon.SetHandle(0);
    EXPECT_TRUE(icon.Empty());
    EXPECT_EQ(copy.ImageCount(), 2);
    // ReleaseHandle empties the icon and leaves the handle to the caller, who must destroy it. The
    // second DestroyIcon returns false because the handle is already gone.
    const HICON h = copy.ReleaseHandle();
    EXPECT_TRUE(copy.Empty());
    EXPECT_TRUE(DestroyIcon(h));
    EXPECT_FALSE(DestroyIcon(h));
}

TEST(Icon, FromResourcesAsAResourceCompilerStoresThem)
{
    const HINSTANCE self = HInstance();
    ASSERT_TRUE(RegisterIconResource(self, "MAINICON", TwoSizeIcon(), 100));
    std::string group;
    // Names are matched without regard to case: it was registered as MAINICON and is found as
    // mainicon here and MainIcon below.
    ASSERT_TRUE(FindResourceData(self, RT_GROUP_ICON, "mainicon", group));
    // A group entry is 14 bytes, not the 16 of a file, because a 2-byte resource number replaces
    // the 4-byte offset. Images are numbered upward from the 100 given, hence 100 and 101.
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    EXPECT_EQ((unsigned char)group[6 + 12], 100);       // first image's resource number
    EXPECT_EQ((unsigned char)group[6 + 14 + 12], 101);
    std::string image;
    EXPECT_TRUE(FindResourceData(self, RT_ICON, 101, image));

    TIcon icon;
    icon.LoadFromResourceName(self, "MainIcon");
    EXPECT_EQ(icon.ImageCount(), 2);
    EXPECT_THROW(icon.LoadFromResourceName(self, "nothing"), EResNotFound);
    // The failed lookup threw before touching the icon, which still has its images.
    EXPECT_EQ(icon.ImageCount(), 2);
    EXPECT_EQ(LoadIcon(self, 5555), 0u);

    // A group naming an image that is missing loads nothing.
    UnregisterResource(self, RT_ICON, 101);
    EXPECT_EQ(LoadIcon(self, "MAINICON"), 0u);
    EXPECT_FALSE(RegisterIconResource(self, "BAD", "junk", 200));
}

TEST(Icon, FromBitmapsAndThroughPicturesAndFiles)
{
    TBitmap color(4, 4), mask(4, 4);
    color.Canvas()->Brush().SetColor(clBlue);
    color.Canvas()->FillRect(Rect(0, 0, 4, 4));
    mask.Canvas()->Brush().SetColor(clBlack);
    mask.Canvas()->FillRect(Rect(0, 0, 4, 4));
    // White in the mask means transparent and black opaque, so only the right two columns of the
    // blue bitmap show.
    mask.Canvas()->Brush().SetColor(clWhite);
    mask.Canvas()->FillRect(Rect(0, 0, 2, 4));
    TIcon icon;
    icon.SetHandle(CreateIconFromBitmaps(&color, &mask));
    auto bp = Green(4, 4);
    TBitmap& b = *bp;
    b.Canvas()->Draw(0, 0, &icon);
    EXPECT_EQ(b.Canvas()->Pixel(0, 0), TColor(0x00FF00));
    EXPECT_EQ(b.Canvas()->Pixel(3, 0), clBlue);

    // Saved as 32 bits with its mask and read back the same.
    const std::string file = ::testing::TempDir() + "korvelo_icon_test.ico";
    icon.SaveToFile(file);
    TPicture picture;
    picture.LoadFromFile(file);
    ASSERT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 4);
    auto cp = Green(4, 4);
    TBitmap& c = *cp;
    c.Canvas()->Draw(0, 0, picture.Graphic());
    // Columns 1 and 2 lie either side of the mask's edge, so both must be right for the mask to
    // have come through the file unshifted.
    EXPECT_EQ(c.Canvas()->Pixel(1, 2), TColor(0x00FF00));
    EXPECT_EQ(c.Canvas()->Pixel(2, 2), clBlue);
    TPicture copy;
    copy.Assign(picture);
    ASSERT_NE(dynamic_cast<TIcon*>(copy.Graphic()), nullptr);
    std::remove(file.c_str());
}

TEST(ImageListIcons, HoldIconsWithTheirTransparencyAndDrawByIndex)
{
    TImageList list(16, 16);
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    auto iconp = FromBytes(TwoSizeIcon());
    TIcon& icon = *iconp;
    TBitmap red(16, 16);
    red.Canvas()->Brush().SetColor(clRed);
    red.Canvas()->FillRect(Rect(0, 0, 16, 16));
    EXPECT_EQ(list.Add(&red), 0);
    EXPECT_EQ(list.AddIcon(&icon), 1);
    TIcon empty;
    // An empty icon is refused with -1; it takes no index and sends no notice, so both counts
    // below stay at 2.
    EXPECT_EQ(list.AddIcon(&empty), -1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(changes, 2);

    auto bp = Green(32, 16);
    TBitmap& b = *bp;
    list.Draw(b.Canvas(), 0, 0, 1);
    // The last argument, false, draws the image disabled. It starts at x = 16, so pixels 18 and 28
    // correspond to 2 and 12 of the icon.
    list.Draw(b.Canvas(), 16, 0, 1, false);
    EXPECT_EQ(b.Canvas()->Pixel(2, 2), TColor(0x00FF00));
    EXPECT_EQ(b.Canvas()->Pixel(12, 2), TColor(0x0000FF));
    EXPECT_EQ(b.Canvas()->Pixel(18, 2), TColor(0x00FF00));  // greyed, still transparent
    const COLORREF grey = ColorToRGB(b.Canvas()->Pixel(28, 2));
    // Equal red and green are enough to tell here: an untouched green pixel or the icon's plain
    // red would differ in them.
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));

    // A list of 32: the 32-pixel image with its alpha.
    TImageList large(32, 32);
    large.AddIcon(&icon);
    auto cp = Green(32, 32);
    TBitmap& c = *cp;
    large.Draw(c.Canvas(), 0, 0, 0);
    // Pixel (4, 4) is transparent in the 16-pixel image and blue in the larger one, so it also
    // proves which image the list took.
    EXPECT_NEAR(GetBValue(ColorToRGB(c.Canvas()->Pixel(4, 4))), 128, 2);
    EXPECT_EQ(c.Canvas()->Pixel(4, 28), TColor(0x00FF00));

    // Replacing, and back out as an icon.
    EXPECT_EQ(list.ReplaceIcon(0, &icon), 0);
    // An index past the end is refused with -1 instead of adding an image.
    EXPECT_EQ(list.ReplaceIcon(5, &icon), -1);
    TIcon out;
    ASSERT_TRUE(list.GetIcon(0, &out));
    EXPECT_FALSE(list.GetIcon(7, &out));
    EXPECT_EQ(out.Width(), 16);
    auto dp = Green(16, 16);
    TBitmap& d = *dp;
    d.Canvas()->Draw(0, 0, &out);
    // Index 0 held the opaque red bitmap until it was replaced, so green here shows that the
    // icon's mask came along as well.
    EXPECT_EQ(d.Canvas()->Pixel(2, 2), TColor(0x00FF00));
    EXPECT_EQ(d.Canvas()->Pixel(12, 2), TColor(0x0000FF));
}

TEST(ImageListIcons, ColourKeyedImagesComeOutAsIconsWithThatMask)
{
    TImageList list(8, 8);
    TBitmap pic(8, 8);
    pic.Canvas()->Brush().SetColor(clFuchsia);
    pic.Canvas()->FillRect(Rect(0, 0, 8, 8));
    pic.Canvas()->Brush().SetColor(clNavy);
    pic.Canvas()->FillRect(Rect(4, 0, 8, 8));
    // Pixels of the key colour become the mask: the left four columns are transparent and the navy
    // ones stay.
    list.AddMasked(&pic, clFuchsia);
    TIcon icon;
    ASSERT_TRUE(list.GetIcon(0, &icon));
    auto bp = Green(8, 8);
    TBitmap& b = *bp;
    b.Canvas()->Draw(0, 0, &icon);
    EXPECT_EQ(b.Canvas()->Pixel(1, 1), TColor(0x00FF00));
    EXPECT_EQ(b.Canvas()->Pixel(6, 1), clNavy);
}

// Every link registered with a list hears each change; a link or a list that goes away is
// forgotten by the other, and a link moves to the list it is registered with last.
TEST(ImageListLinks, TellEveryRegisteredLinkOfAChange)
{
    auto list = std::make_unique<TImageList>(4, 4);
    TImageList other(4, 4);
    int a = 0, b = 0, own = 0;
    TChangeLink la;
    // Counts only notices that name this list as the sender, so a also checks what is passed to
    // the handler.
    la.OnChange = [&](TObject* s) { a += s == list.get(); };
    auto lb = std::make_unique<TChangeLink>();
    lb->OnChange = [&](TObject*) { ++b; };
    list->OnChange = [&](TObject*) { ++own; };
    list->RegisterChanges(&la);
    list->RegisterChanges(lb.get());
    list->RegisterChanges(&la);  // once only
    TBitmap bmp(4, 4);
    list->Add(&bmp);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(own, 1);
    // Clear counts as a change too. The list must have dropped the dead link by then, or it would
    // call into freed memory.
    lb.reset();  // a destroyed link is forgotten
    list->Clear();
    EXPECT_EQ(a, 2);
    other.RegisterChanges(&la);  // taken from the first list
    EXPECT_EQ(la.Sender(), &other);
    list->Add(&bmp);
    EXPECT_EQ(a, 2);
    // Registered with the first list again, so that destroying that list has a live link whose
    // Sender must be reset to null.
    list->RegisterChanges(&la);
    list.reset();  // a destroyed list is forgotten
    EXPECT_EQ(la.Sender(), nullptr);
    other.Add(&bmp);
    EXPECT_EQ(a, 2);
}

// A handler may destroy a link that is still to be told: the change does not read it.
TEST(ImageListLinks, AHandlerMayDestroyALinkNotYetTold)
{
    TImageList list(4, 4);
    auto later = std::make_unique<TChangeLink>();
    int told = 0;
    later->OnChange = [&](TObject*) { ++told; };
    TChangeLink first;
    first.OnChange = [&](TObject*) { later.reset(); };
    // The order of registration matters: first is told first and destroys later while the same
    // change still has it to tell.
    list.RegisterChanges(&first);
    list.RegisterChanges(later.get());
    TBitmap bmp(4, 4);
    list.Add(&bmp);
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(told, 0);
    // A second change finds only first registered; its handler resets a pointer that is already
    // null, which does nothing.
    list.Add(&bmp);
    EXPECT_EQ(told, 0);
}
