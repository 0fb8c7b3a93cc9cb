/*
 * Checks the decoding of still pictures and GIF animations built in memory, so no image files are
 * needed. A decoder is opened on the bytes, asked whether it can read them, then stepped:
 * ReadFrame gives the picture at the current frame and leaves the position alone, NextFrame and
 * JumpToFrame move it. Two tests also compare the heap before and after, to bound what a decoder
 * holds.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageDecoder.h"
#include "widgets/html/TestImages.h"

using namespace platform;
using testimages::GifFrame;

namespace {

// A COLORREF keeps red in its low byte and blue in its third.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

std::string ThreeFrameGif()
{
    // Each frame is left, top, width, height, delay in hundredths of a second and colour number; 1
    // shows as red, 2 as green, 3 as blue.
    return testimages::MakeGif(4, 3,
                               {GifFrame{0, 0, 4, 3, 20, 1}, GifFrame{1, 1, 2, 2, 30, 2}, GifFrame{0, 0, 4, 3, 40, 3}});
}

}  // namespace

TEST(ImageDecoder, DecodesStillPictures)
{
    auto img = ImageDecoder::Decode(testimages::MakeBmp(5, 2, kBlue));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Width(), 5);
    EXPECT_EQ(img->Height(), 2);
    EXPECT_EQ(img->HimetricWidth(), 132);  // 5 * 2540 / 96 = 132.29
    EXPECT_EQ(img->HimetricHeight(), 53);  // 52.9
    EXPECT_EQ(img->PixelAt(4, 1), kBlue);
    // Columns run from 0 to 4, so x = 5 is the first one outside.
    EXPECT_EQ(img->PixelAt(5, 0), CLR_INVALID);

    ImageDecoder d(testimages::MakeBmp(5, 2, kBlue));
    EXPECT_TRUE(d.CanRead());
    EXPECT_EQ(d.Format(), "bmp");
    EXPECT_EQ(d.FrameCount(), 1);
    EXPECT_EQ(d.FrameDelay(), 0);
    EXPECT_FALSE(d.NextFrame());
}

TEST(ImageDecoder, RefusesUnknownOrDamagedData)
{
    // No bytes, plain text, a GIF cut off just after its signature and a bitmap cut inside its
    // headers.
    for (const std::string& bytes : {std::string(), std::string("not a picture"), std::string("GIF89a\x01"),
                                     testimages::MakeBmp(3, 3, 0).substr(0, 20)}) {
        EXPECT_EQ(ImageDecoder::Decode(bytes), nullptr);
        ImageDecoder d(bytes);
        EXPECT_FALSE(d.CanRead());
        EXPECT_EQ(d.FrameCount(), 0);
        EXPECT_EQ(d.ReadFrame(), nullptr);
    }
}

TEST(ImageDecoder, StepsThroughGifFrames)
{
    ImageDecoder d(ThreeFrameGif());
    ASSERT_TRUE(d.CanRead());
    EXPECT_EQ(d.Format(), "gif");
    ASSERT_EQ(d.FrameCount(), 3);

    struct Expect {
        int delay;
        COLORREF at00, at11;
    };
    // Frame 2 covers only (1,1)-(2,2) and leaves frame 1 around it.
    const Expect frames[] = {{200, kRed, kRed}, {300, kRed, kGreen}, {400, kBlue, kBlue}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.CurrentFrame(), i);
        EXPECT_EQ(d.FrameDelay(), frames[i].delay) << i;
        auto img = d.ReadFrame();
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->Width(), 4);
        EXPECT_EQ(img->Height(), 3);
        EXPECT_EQ(img->PixelAt(0, 0), frames[i].at00) << i;
        EXPECT_EQ(img->PixelAt(1, 1), frames[i].at11) << i;
        // True after frames 0 and 1, false on the last: the animation does not wrap round.
        EXPECT_EQ(d.NextFrame(), i < 2);
    }
    EXPECT_TRUE(d.JumpToFrame(0));
    // This pixel was green in frame 1 and blue in frame 2, so going back must build the canvas
    // afresh.
    EXPECT_EQ(d.ReadFrame()->PixelAt(2, 2), kRed);
    EXPECT_FALSE(d.JumpToFrame(3));
    EXPECT_FALSE(d.JumpToFrame(-1));
}

namespace {

// Bytes the heap holds now.
long long HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    // Large blocks are mapped apart from the heap and counted only in hblkhd; without it a canvas
    // could go unseen.
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

}  // namespace

// An animation of many frames on a large canvas is a few hundred bytes; decoding it all up
// front held every canvas (here 120 x 4 MB). Only the frame shown is held, and every frame
// still shows as the animation builds it.
TEST(ImageDecoder, HoldsOnlyTheFrameShown)
{
    constexpr int kFrames = 120;
    std::vector<GifFrame> frames{GifFrame{0, 0, 1, 1, 10, 1}};
    // Frame i sets the single pixel (i, 0): frame 1 green, frame 2 blue, frame 3 red again.
    for (int i = 1; i < kFrames; ++i)
        frames.push_back(GifFrame{std::uint16_t(i), 0, 1, 1, std::uint16_t(10 + i), std::uint8_t(1 + i % 3)});
    const std::string gif = testimages::MakeGif(1000, 1000, frames);
    ASSERT_LT(gif.size(), 10000u);
    constexpr long long kCanvas = 1000 * 1000 * 4;

    const long long before = HeapInUse();
    ImageDecoder d(gif);
    ASSERT_TRUE(d.CanRead());
    EXPECT_EQ(d.FrameCount(), kFrames);
    // Four canvases make 16 MB, against 480 MB for all 120 frames.
    EXPECT_LT(HeapInUse() - before, 4 * kCanvas) << "held after opening";
    ASSERT_TRUE(d.JumpToFrame(kFrames - 1));
    auto last = d.ReadFrame();
    ASSERT_NE(last, nullptr);
    // (10 + 119) hundredths are 1290 milliseconds.
    EXPECT_EQ(d.FrameDelay(), (10 + kFrames - 1) * 10);
    // Released first, so that the test's own picture is not counted as held by the decoder.
    last.reset();
    EXPECT_LT(HeapInUse() - before, 4 * kCanvas) << "held after stepping to the last frame";

    // Going back reads again from the start; each frame keeps the pixels of those before.
    ASSERT_TRUE(d.JumpToFrame(2));
    auto third = d.ReadFrame();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->PixelAt(0, 0), kRed);
    EXPECT_EQ(third->PixelAt(1, 0), kGreen);
    EXPECT_EQ(third->PixelAt(2, 0), kBlue);
    EXPECT_EQ(d.FrameDelay(), 120);
    ASSERT_TRUE(d.NextFrame());
    auto fourth = d.ReadFrame();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->PixelAt(2, 0), kBlue);
    EXPECT_EQ(fourth->PixelAt(3, 0), kRed);
}

// A canvas over the picture cap is refused before any frame is made.
TEST(ImageDecoder, RefusesACanvasOverThePictureCap)
{
    // 65535 x 1100 is about 72 million pixels, some 288 MB at four bytes each, though the file
    // itself is tiny.
    const std::string gif = testimages::MakeGif(65535, 1100, {GifFrame{0, 0, 1, 1, 10, 1}, GifFrame{1, 0, 1, 1, 10, 2}});
    const long long before = HeapInUse();
    ImageDecoder d(gif);
    EXPECT_FALSE(d.CanRead());
    EXPECT_EQ(d.ReadFrame(), nullptr);
    EXPECT_EQ(ImageDecoder::Decode(gif), nullptr);
    EXPECT_LT(HeapInUse() - before, 16ll << 20);
}

TEST(ImageDecoder, DrawsScaledIntoADeviceContext)
{
    auto img = ImageDecoder::Decode(testimages::MakeBmp(2, 2, kGreen));
    ASSERT_NE(img, nullptr);
    TBitmap bmp(20, 20);
    bmp.Canvas()->Brush().SetColor(clWhite);
    bmp.Canvas()->FillRect(Rect(0, 0, 20, 20));
    img->Draw(bmp.Canvas()->Handle(), Rect(5, 5, 15, 15));
    EXPECT_EQ(bmp.Canvas()->Pixel(5, 5), TColor(kGreen));
    // The right and bottom edges are exclusive: 14 is the last pixel covered, 15 is still white.
    EXPECT_EQ(bmp.Canvas()->Pixel(14, 14), TColor(kGreen));
    EXPECT_EQ(bmp.Canvas()->Pixel(15, 15), clWhite);
    EXPECT_EQ(bmp.Canvas()->Pixel(4, 4), clWhite);
    img->Draw(nullptr, Rect(0, 0, 5, 5));  // no device context: nothing happens
}
