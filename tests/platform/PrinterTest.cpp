// The printer: a job drawn page by page into a PDF file, read back by pdftotext.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../base/FileSizeLimit.h"
#include "base/Exception.h"
#include "platform/TestRig.h"
#include "platform/graphics/ColorNames.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/system/Printer.h"
#include "support/TestSupport.h"

using namespace platform;

// Drives a print job from BeginDoc through drawing and NewPage to EndDoc or Abort, and judges it
// by what ends up on disk. The finished PDF is read back with outside tools for its text, page
// count, title and rendered pixels. Other cases check which calls are refused before or during a
// job, and that an earlier file survives an aborted or failed one. The last test covers turning
// colours into text and back.
TEST(Printer, PdfTargetGetsEveryPageWithItsTextAndDrawing)
{
    REQUIRE_TOOL("pdftotext", "poppler-utils");
    EnsurePlatform();
    testsupport::TempDir dir("printer");
    TPrinter p;
    ASSERT_EQ(p.Printers().at(0), "PDF");
    p.SetPrinterIndex(0);
    p.FileName = dir.file("job.pdf");
    p.Title = "Lines plan";
    EXPECT_FALSE(p.Printing());
    p.BeginDoc();
    EXPECT_TRUE(p.Printing());
    EXPECT_EQ(p.PageNumber(), 1);
    EXPECT_GT(p.PageHeight(), p.PageWidth());
    TCanvas* c = p.Canvas();
    c->Font().SetName("Courier New");
    c->Font().SetSize(12);
    c->TextOut(100, 100, "first page text");
    c->Pen().SetColor(clRed);
    c->MoveTo(100, 200);
    c->LineTo(500, 200);
    c->Brush().SetColor(clBlue);
    c->FillRect(Rect(100, 300, 300, 400));
    c->Pen().SetColor(clBlack);
    c->Brush().SetColor(clLime);
    // The box has its centre at (450, 350). The arc runs counterclockwise from the ray through
    // (500, 350), pointing right, to the ray through (450, 300), pointing up.
    c->Pie(400, 300, 500, 400, 500, 350, 450, 300);  // the top right quarter
    c->Brush().SetColor(clYellow);
    // Counterclockwise from the right end (200, 550) to the left end (100, 550), the arc passes
    // over the top. Swapping the two points would fill the lower half.
    c->Chord(100, 500, 200, 600, 200, 550, 100, 550);  // the top half
    p.NewPage();
    EXPECT_EQ(p.PageNumber(), 2);
    p.Canvas()->TextOut(100, 100, "second page text");
    p.EndDoc();
    EXPECT_FALSE(p.Printing());
    int rc = 0;
    const std::string text = testsupport::RunCapture("pdftotext " + p.FileName + " -", &rc);
    ASSERT_EQ(rc, 0);
    // pdftotext ends each page with a form feed, so the text before the first one belongs to page
    // one and the rest to page two.
    const std::size_t ff = text.find('\f');
    ASSERT_NE(ff, std::string::npos);
    EXPECT_NE(text.substr(0, ff).find("first page text"), std::string::npos);
    EXPECT_NE(text.substr(ff).find("second page text"), std::string::npos);
    EXPECT_EQ(text.substr(0, ff).find("second"), std::string::npos);
    REQUIRE_TOOL("pdfinfo", "poppler-utils");
    const std::string info = testsupport::RunCapture("pdfinfo " + p.FileName, &rc);
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Lines plan"), std::string::npos) << info;
    // The drawing is there: the filled rectangle's blue shows on the rendered page.
    REQUIRE_TOOL("pdftoppm", "poppler-utils");
    // At 96 dots per inch one canvas unit comes out as one pixel, which lets the checks below
    // reuse the drawing coordinates. Another resolution would move every sample point.
    testsupport::RunCapture("pdftoppm -png -r 96 -f 1 -l 1 " + p.FileName + " " + dir.file("page"), &rc);
    ASSERT_EQ(rc, 0);
    std::ifstream in(dir.file("page-1.png"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto page = ImageDecoder::Decode(bytes);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->PixelAt(200, 350), COLORREF(clBlue));
    // The mask drops the top byte, so just the three colour channels are compared.
    EXPECT_EQ(page->PixelAt(300, 200) & 0xFFFFFF, COLORREF(clRed));  // the red line
    // This point lies outside all the shapes and shows the bare paper.
    EXPECT_EQ(page->PixelAt(600, 600) & 0xFFFFFF, COLORREF(clWhite));
    // Relative to the pie's centre this is 20 right and 20 up, inside the filled quarter; (430,
    // 370) below is the opposite quarter and must stay white.
    EXPECT_EQ(page->PixelAt(470, 330) & 0xFFFFFF, COLORREF(clLime));
    EXPECT_EQ(page->PixelAt(430, 370) & 0xFFFFFF, COLORREF(clWhite));
    // 30 above the chord's straight edge at y = 550, where it is filled; (150, 580) lies 30 below
    // it, where it is not.
    EXPECT_EQ(page->PixelAt(150, 520) & 0xFFFFFF, COLORREF(clYellow));
    EXPECT_EQ(page->PixelAt(150, 580) & 0xFFFFFF, COLORREF(clWhite));
}

TEST(Printer, AbortRemovesTheFileAndStateErrorsAreReported)
{
    EnsurePlatform();
    testsupport::TempDir dir("printer");
    TPrinter p;
    p.SetPrinterIndex(0);
    p.FileName = dir.file("gone.pdf");
    // No job is running yet, so there is neither a canvas to hand out nor a document to end.
    EXPECT_THROW(p.Canvas(), base::Exception);
    EXPECT_THROW(p.EndDoc(), base::Exception);
    // The count is one past the last valid index.
    EXPECT_THROW(p.SetPrinterIndex(int(p.Printers().size())), base::Exception);
    p.BeginDoc();
    // From here the job is running: a second start and a change of page shape must both be
    // refused.
    EXPECT_THROW(p.BeginDoc(), base::Exception);
    EXPECT_THROW(p.SetOrientation(poLandscape), base::Exception);
    p.Canvas()->TextOut(10, 10, "x");
    p.Abort();
    EXPECT_TRUE(p.Aborted());
    EXPECT_FALSE(std::filesystem::exists(p.FileName));
    // Taken after the abort, when the orientation may be changed again; landscape has to swap
    // exactly these two numbers.
    const int w = p.PageWidth(), h = p.PageHeight();
    p.SetOrientation(poLandscape);
    EXPECT_EQ(p.PageWidth(), h);
    EXPECT_EQ(p.PageHeight(), w);
}

namespace {

// A PDF printer whose target already holds an earlier print.
struct PdfOverOldFile {
    // Declared before the printer, so the folder exists first and is destroyed last, after the
    // printer has gone.
    testsupport::TempDir dir{"printer"};
    TPrinter p;
    PdfOverOldFile()
    {
        EnsurePlatform();
        p.SetPrinterIndex(0);
        p.FileName = dir.file("plan.pdf");
        // The stream closes when the constructor returns, so the old text is on disk before a test
        // looks at it.
        std::ofstream old(p.FileName, std::ios::binary);
        old << "earlier print";
    }
    std::string Target() const
    {
        std::ifstream in(p.FileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts every entry in the folder, so a temporary file left beside the target would make it
    // 2.
    int Files() const
    {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++n;
        return n;
    }
};

}  // namespace

TEST(Printer, PdfTargetIsWholeOrUntouched)
{
    PdfOverOldFile f;
    TPrinter& p = f.p;
    // while the job runs the earlier file stays; an aborted job leaves it as it was
    p.BeginDoc();
    // The job is open with content already drawn, so an early write to the target would show in
    // the next check.
    p.Canvas()->TextOut(10, 10, "half a job");
    EXPECT_EQ(f.Target(), "earlier print");
    p.Abort();
    EXPECT_EQ(f.Target(), "earlier print");
    EXPECT_EQ(f.Files(), 1);
    // a finished job replaces it whole
    p.BeginDoc();
    // The same printer object takes a new job after the abort.
    p.Canvas()->TextOut(10, 10, "whole job");
    p.EndDoc();
    // A PDF begins with these five bytes, so nothing of the old text is left at the front.
    EXPECT_EQ(f.Target().substr(0, 5), "%PDF-");
    EXPECT_EQ(f.Files(), 1);
    // a folder that does not exist cannot take the job
    p.FileName = f.dir.file("missing/plan.pdf");
    // The bad folder is reported at the start, before anything is drawn, and the printer stays
    // idle.
    EXPECT_THROW(p.BeginDoc(), base::Exception);
    EXPECT_FALSE(p.Printing());
}

// A PDF that cannot be written whole (a file size limit stands in for a full disk) keeps
// the old file byte for byte, leaves no other file and says why.
TEST(Printer, PdfThatCannotBeWrittenKeepsTheOldFileAndSaysWhy)
{
    PdfOverOldFile f;
    TPrinter& p = f.p;
    p.BeginDoc();
    // Forty lines at heights 0 to 780 make the output exceed the 1024 bytes allowed below.
    for (int i = 0; i < 40; ++i) p.Canvas()->TextOut(10, 20 * i, "a line of the job that makes the file large");
    std::string said;
    {
        // The limit object lives in this inner block, around EndDoc alone; the message is kept
        // outside so it can be checked afterwards.
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Active());
        try {
            p.EndDoc();
        } catch (const base::Exception& e) {
            said = e.what();
        }
    }
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    EXPECT_NE(said.find(p.FileName), std::string::npos) << said;
    // A failed EndDoc still ends the job.
    EXPECT_FALSE(p.Printing());
    EXPECT_EQ(f.Target(), "earlier print");
    EXPECT_EQ(f.Files(), 1);
}

TEST(ColorNames, NamesAndNumbersRoundTrip)
{
    EXPECT_EQ(ColorToString(clRed), "clRed");
    EXPECT_EQ(ColorToString(clInfoBk), "clInfoBk");
    // This value is written as a dollar sign and eight hex digits instead of by name.
    EXPECT_EQ(ColorToString(clNone), "$1FFFFFFF");
    EXPECT_EQ(ColorToString(TColor(0x123456)), "$00123456");
    // Mixes named colours with plain numbers, so both written forms must read back to the same
    // value.
    for (TColor c : {clBlack, clWindow, cl3DDkShadow, clNone, TColor(0xABCDEF), clBtnFace})
        EXPECT_EQ(StringToColor(ColorToString(c)), c);
    // Names are matched without regard to case.
    EXPECT_EQ(StringToColor("clwhite"), clWhite);
    // Plain decimal is accepted too: 255 is 0x0000FF, and red sits in the lowest byte.
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_THROW(StringToColor("reddish"), base::EConvertError);
    EXPECT_THROW(StringToColor(""), base::EConvertError);
}
