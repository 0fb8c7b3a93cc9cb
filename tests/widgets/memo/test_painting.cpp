// What the editor draws: the log styler's colours, word wrap and the gutter, on pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "MemoFixture.h"
#include "base/StringList.h"
#include "platform/graphics/Graphics.h"
#include "widgets/memo/Gutter.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;
using memotest::SamePicture;

namespace {

// Saves the picture when KORVELO_SNAPSHOTS names a folder, to look at by eye.
void Snapshot(TBitmap& b, const std::string& name)
{
    if (const char* dir = std::getenv("KORVELO_SNAPSHOTS")) b.SaveToFile(std::string(dir) + "/" + name + ".bmp");
}

using memotest::Count;

class LogMemoTest : public MemoTest {
protected:
    void SetUp() override
    {
        MemoTest::SetUp();
        styler = new TExHTMLMemoStyler(owner.get());
        memo->SetBounds(0, 0, 520, 160);
        SetupLogMemo(*memo, *styler);
    }
    // The columns x0 .. x1 - 1 of text row `row`, in pixels.
    TRect Cells(int row, int x0, int x1)
    {
        TRect a = memo->CellRect(x0, row), b = memo->CellRect(x1 - 1, row);
        return Rect(a.Left, a.Top, b.Right, b.Bottom);
    }
    TExHTMLMemoStyler* styler = nullptr;
};

}  // namespace

TEST_F(LogMemoTest, ErrorNoteAndQuotedTextTakeTheirColours)
{
    memo->Lines()->Clear();
    memo->Lines()->Add("ERROR: cannot read \"hull.txt\"");
    memo->Lines()->Add("NOTE it's done");
    memo->Lines()->Add("next line WARNING");
    auto bmp = PaintToBitmap(memo);
    Snapshot(*bmp, "log_colours");
    EXPECT_GT(Count(*bmp, Cells(0, 0, 5), clRed), 20);     // ERROR in red
    EXPECT_GT(Count(*bmp, Cells(0, 5, 6), clTeal), 0);     // the colon in teal
    EXPECT_EQ(Count(*bmp, Cells(0, 7, 18), clRed), 0);     // plain text is black
    EXPECT_GT(Count(*bmp, Cells(0, 7, 18), clBlack), 20);
    EXPECT_GT(Count(*bmp, Cells(0, 19, 29), clBlue), 20);  // "hull.txt" in blue
    EXPECT_GT(Count(*bmp, Cells(1, 0, 4), clBlue), 20);    // NOTE in blue
    const TColor quote = clBackground;
    EXPECT_GT(Count(*bmp, Cells(1, 7, 14), quote), 10);    // from the apostrophe on
    // The quote ends with its line: the next line is black again.
    EXPECT_EQ(Count(*bmp, Cells(2, 0, 17), quote), 0);
    EXPECT_GT(Count(*bmp, Cells(2, 0, 4), clBlack), 10);
    EXPECT_EQ(Count(*bmp, Cells(2, 10, 17), clRed), 0);    // WARNING stays black
    // No stray line below the log: the gutter numbers three lines only.
    EXPECT_EQ(memo->Lines()->Count(), 3);
}

TEST_F(LogMemoTest, ScrollingToALaterLineKeepsTheCarriedState)
{
    memo->SetWordWrap(wwNone);
    styler->BracketEndsAtLineEnd = false;  // a styler whose quotes run on
    memo->Lines()->Clear();
    memo->Lines()->Add("start 'open");
    for (int i = 0; i < 60; ++i) memo->Lines()->Add("inside");
    memo->Lines()->Add("close' after");
    auto first = PaintToBitmap(memo);
    memo->SetTopLine(45);
    auto later = PaintToBitmap(memo);
    Snapshot(*later, "log_scrolled");
    EXPECT_GT(Count(*later, Cells(0, 0, 6), clBackground), 10);  // still inside the quote
    memo->SetTopLine(61);  // past the end: half a page is kept in view
    const int row = 61 - memo->TopLine();
    ASSERT_GT(row, 0);
    auto end = PaintToBitmap(memo);
    EXPECT_GT(Count(*end, Cells(row, 0, 6), clBackground), 10);
    EXPECT_GT(Count(*end, Cells(row, 7, 12), clBlack), 10);  // after the closing quote
    // An edit far above changes what the cached states said.
    memo->Lines()->Put(0, "start open");
    memo->SetTopLine(45);
    auto edited = PaintToBitmap(memo);
    EXPECT_EQ(Count(*edited, Cells(0, 0, 6), clBackground), 0);
    EXPECT_GT(Count(*edited, Cells(0, 0, 6), clBlack), 10);
}

// Moving the caret pads and trims lines with blanks, which leaves every scan state as it
// was: the states known below stay. Text that changes above drops them.
TEST_F(LogMemoTest, CaretMovesKeepTheKnownStyleStates)
{
    memo->SetWordWrap(wwNone);
    styler->BracketEndsAtLineEnd = false;
    memo->Lines()->Clear();
    memo->Lines()->Add("start 'open");
    for (int i = 0; i < 200; ++i) memo->Lines()->Add("inside");
    memo->Lines()->Add("close' after");
    memo->SetTopLine(150);
    (void)PaintToBitmap(memo);
    TStyle known;
    ASSERT_TRUE(memo->GetLineStyle(140, known));
    EXPECT_EQ(known.InBracket, 1);

    memo->SetCursor(30, 5);  // past the end of the line: padded with blanks
    EXPECT_EQ(memo->Lines()->Get(5), "inside" + std::string(24, ' '));
    memo->SetCursor(0, 7);  // and trimmed when the caret leaves it
    EXPECT_EQ(memo->Lines()->Get(5), "inside");
    Key(VK_END, ssCtrl);
    Key(VK_HOME, ssCtrl);
    Key(VK_END, ssCtrl);
    TStyle kept;
    EXPECT_TRUE(memo->GetLineStyle(140, kept));
    EXPECT_EQ(kept, known);
    EXPECT_TRUE(memo->GetLineStyle(20, kept));

    memo->Lines()->Put(3, "inside'");  // closes the quote above
    EXPECT_FALSE(memo->GetLineStyle(140, kept));
    memo->SetTopLine(150);
    (void)PaintToBitmap(memo);
    ASSERT_TRUE(memo->GetLineStyle(150, kept));
    EXPECT_EQ(kept.InBracket, 0);
}

TEST_F(LogMemoTest, LongLogLinesWrapFromTheStartAndAreNumberedOnce)
{
    memo->Lines()->Clear();
    std::string lng;
    for (int i = 0; i < 15; ++i) lng += "abcdefghi ";
    memo->Lines()->Add("first");
    memo->Lines()->Add(lng);
    memo->Lines()->Add("last");
    const int w = std::min(memo->GetVisible(0) - 1, memo->RightMargin());
    ASSERT_GT(w, 20);
    EXPECT_GT(memo->Lines()->Count(), 3);
    EXPECT_TRUE(memo->Wrapped(2));
    for (int i = 0; i < memo->Lines()->Count(); ++i) EXPECT_LE(memo->Lines()->LineLength(i), w) << i;
    std::vector<int> numbers;
    memo->OnGutterDraw = [&](TObject*, TCanvas*, int line, const TRect&) { numbers.push_back(line); };
    auto bmp = PaintToBitmap(memo);
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2}));
    memo->OnGutterDraw = nullptr;
    Snapshot(*bmp, "log_wrapped");
    // The continuation row has text but no number in the gutter.
    TRect gutterRow2 = Rect(0, memo->CellRect(0, 2).Top, memo->Gutter()->GutterWidth() - 2, memo->CellRect(0, 2).Bottom);
    EXPECT_EQ(Count(*bmp, gutterRow2, clBlack), 0);
    EXPECT_GT(Count(*bmp, Cells(2, 0, 9), clBlack), 10);
}

TEST_F(MemoTest, GutterGradientAndLineNumbers)
{
    SetText({"one", "two"});
    memo->Gutter()->SetGutterColor(clBlack);
    memo->Gutter()->SetGutterColorTo(clWhite);
    auto bmp = PaintToBitmap(memo);
    Snapshot(*bmp, "gutter");
    const int y = memo->CellRect(0, 5).Top;  // a row without a number
    const TColor left = bmp->Canvas()->Pixel(2, y), right = bmp->Canvas()->Pixel(40, y);
    EXPECT_LT(GetRValue(ColorToRGB(left)), 16);
    EXPECT_GT(GetRValue(ColorToRGB(right)), 200);
    // Flat with GutterColorTo clNone.
    memo->Gutter()->SetGutterColorTo(clNone);
    memo->Gutter()->SetGutterColor(clYellow);
    auto flat = PaintToBitmap(memo);
    EXPECT_EQ(ColorToRGB(flat->Canvas()->Pixel(2, y)), ColorToRGB(clYellow));
    EXPECT_EQ(ColorToRGB(flat->Canvas()->Pixel(40, y)), ColorToRGB(clYellow));
    // Numbers from 1, right-aligned by their digit count.
    int x = 0;
    EXPECT_EQ(memo->FormatLineNumber(x, 7), "7");
    EXPECT_EQ(x, 24);
    EXPECT_EQ(memo->FormatLineNumber(x, 123), "123");
    EXPECT_EQ(x, 8);
    memo->Gutter()->SetShowLeadingZeros(true);
    EXPECT_EQ(memo->FormatLineNumber(x, 12), "0012");
    EXPECT_EQ(x, 0);
    TRect row0 = Rect(0, memo->CellRect(0, 0).Top, 44, memo->CellRect(0, 0).Bottom);
    EXPECT_GT(Count(*flat, row0, clBlack), 5);
}

TEST_F(MemoTest, SelectionAndErrorMarksOnPixels)
{
    SetText({"hello world"});
    Focus();
    memo->SetSelection(0, 0, 5, 0);
    memo->SetError(0, 6, 5);
    auto bmp = PaintToBitmap(memo);
    Snapshot(*bmp, "selection");
    TRect a = memo->CellRect(0, 0), b = memo->CellRect(4, 0);
    EXPECT_GT(Count(*bmp, Rect(a.Left, a.Top, b.Right, b.Bottom), clNavy), 40);
    TRect e1 = memo->CellRect(6, 0), e2 = memo->CellRect(10, 0);
    EXPECT_GT(Count(*bmp, Rect(e1.Left, e1.Bottom - 4, e2.Right, e1.Bottom), clRed), 5);
    // Without focus a hidden selection is not drawn.
    memo->Perform(WM_KILLFOCUS, 0);
    owner->InsertComponent(new TComponent(nullptr));
    TExMemo other(nullptr);
    other.SetBounds(0, 0, 10, 10);
    other.SetFocus();
    auto unfocused = PaintToBitmap(memo);
    EXPECT_EQ(Count(*unfocused, Rect(a.Left, a.Top, b.Right, b.Bottom), clNavy), 0);
}

TEST_F(LogMemoTest, AFilledLogHasItsLinesAndNoMore)
{
    memo->Lines()->Clear();
    for (int i = 0; i < 5; ++i) memo->Lines()->Add("line " + std::to_string(i));
    EXPECT_EQ(memo->Lines()->Count(), 5);
    memo->MovePage(1, ssCtrl);
    EXPECT_EQ(memo->Lines()->Count(), 5);
    EXPECT_EQ(memo->CurY(), 4);
    auto bmp = PaintToBitmap(memo);
    EXPECT_EQ(memo->Lines()->Count(), 5);
    for (int i = 5; i < 200; ++i) memo->Lines()->Add("line " + std::to_string(i));
    memo->MovePage(1, ssCtrl);  // the caret far down, the scroll bar shown
    memo->Lines()->Clear();
    EXPECT_EQ(memo->Lines()->Count(), 0);
    for (int i = 0; i < 5; ++i) memo->Lines()->Add("line " + std::to_string(i));
    EXPECT_EQ(memo->Lines()->Count(), 5);
    EXPECT_EQ(memo->Lines()->Get(0), "line 0");
}

TEST_F(LogMemoTest, ResizingRewrapsAtTheNewWidth)
{
    memo->Lines()->Clear();
    std::string lng;
    for (int i = 0; i < 12; ++i) lng += "word" + std::to_string(i) + " ";
    memo->Lines()->Add(lng);
    const int before = memo->Lines()->Count();
    memo->SetBounds(0, 0, 260, 160);
    const int w = std::min(memo->GetVisible(0) - 1, memo->RightMargin());
    EXPECT_GT(memo->Lines()->Count(), before);
    for (int i = 0; i < memo->Lines()->Count(); ++i) EXPECT_LE(memo->Lines()->LineLength(i), w);
    memo->SetBounds(0, 0, 900, 160);
    EXPECT_EQ(memo->Lines()->Count(), 1);
    EXPECT_EQ(memo->Lines()->Get(0), lng);
}

// The state at the top of the view after the first Ctrl+End: lines that cannot carry a
// comment or a quote past their end are not tokenized, so the work does not grow with the
// lines above the view.
TEST_F(LogMemoTest, FirstCtrlEndDoesNotScanTheLinesAbove)
{
    long long scans[2] = {};
    const int sizes[2] = {2000, 20000};
    for (int k = 0; k < 2; ++k) {
        memo->Lines()->Clear();
        for (int i = 0; i < sizes[k]; ++i)
            memo->Lines()->Add(i % 2 ? "ERROR: cannot read \"boat" + std::to_string(i) + ".hul\", it's // gone"
                                     : "NOTE: " + std::to_string(i) + " frames, 12.5 t");
        (void)PaintToBitmap(memo);
        const long long before = memo->UpStyleScans();
        Key(VK_END, ssCtrl);
        (void)PaintToBitmap(memo);
        ASSERT_GT(memo->TopLine(), sizes[k] / 2);
        scans[k] = memo->UpStyleScans() - before;
    }
    EXPECT_EQ(scans[0], scans[1]);
    EXPECT_LT(scans[1], 100);
}

// The lines that can open a comment are kept marked as the text changes; the painter trusts
// the marks above the view. After each edit the view must look as it does once the marks are
// made anew from the final text.
TEST_F(LogMemoTest, CommentOpenersStayMarkedThroughEdits)
{
    memo->SetWordWrap(wwNone);
    const std::string path = testing::TempDir() + "log_openers.txt";
    struct Case {
        const char* name;
        std::function<void(TExMemoStrings&)> edit;
        bool open;  // the view at the end lies inside a comment
    };
    const Case cases[] = {
        {"nothing", [](TExMemoStrings&) {}, false},
        {"insert an opener below the closer", [](TExMemoStrings& l) { l.Insert(100, "<!-- x"); }, true},
        {"put an opener", [](TExMemoStrings& l) { l.Put(100, "y <!-- x"); }, true},
        {"put an opener, then put it away", [](TExMemoStrings& l) { l.Put(100, "<!--"); l.Put(100, "plain"); }, false},
        {"delete the closer", [](TExMemoStrings& l) { l.Delete(25); }, true},
        {"put over the closer", [](TExMemoStrings& l) { l.Put(25, "plain"); }, true},
        {"insert above the opener", [](TExMemoStrings& l) { l.Insert(0, "top"); }, false},
        {"insert above, then put over the moved closer", [](TExMemoStrings& l) { l.Insert(0, "top"); l.Put(26, "plain"); }, true},
        {"delete above, then delete the moved closer", [](TExMemoStrings& l) { l.Delete(0); l.Delete(24); }, true},
        {"delete the opener, then put one lower", [](TExMemoStrings& l) { l.Delete(20); l.Put(200, "<!-- again"); }, true},
        {"insert an opener, then delete it", [](TExMemoStrings& l) { l.Insert(100, "<!-- x"); l.Delete(100); }, false},
        {"clear and refill",
         [](TExMemoStrings& l) {
             l.Clear();
             for (int i = 0; i < 300; ++i) l.Add(i == 250 ? "<!-- late" : "NOTE: 12 frames");
         },
         true},
        {"load a file",
         [&](TExMemoStrings& l) {
             base::TStringList text;
             for (int i = 0; i < 300; ++i) text.Add(i == 210 ? "<!-- loaded" : "NOTE: 12 frames");
             text.SaveToFile(path);
             l.LoadFromFile(path);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->Lines()->Clear();
        for (int i = 0; i < 300; ++i)
            memo->Lines()->Add(i == 20 ? "a <!-- open" : i == 25 ? "shut --> b" : "NOTE: 12 frames");
        Key(VK_END, ssCtrl);
        (void)PaintToBitmap(memo);  // the states above the view are known now
        c.edit(*memo->Lines());
        Key(VK_HOME, ssCtrl);
        (void)PaintToBitmap(memo);
        Key(VK_END, ssCtrl);
        auto edited = PaintToBitmap(memo);
        EXPECT_EQ(Count(*edited, Cells(0, 0, 4), clBlue) == 0, c.open);
        EXPECT_EQ(Count(*edited, Cells(0, 0, 4), clSilver) > 10, c.open);
        // The marks made anew: without the styler and with it again.
        memo->SetUseStyler(false);
        memo->SetUseStyler(true);
        auto fresh = PaintToBitmap(memo);
        int differ = 0;
        for (int y = 0; y < fresh->Height(); ++y)
            for (int x = 0; x < fresh->Width(); ++x) differ += edited->Canvas()->Pixel(x, y) != fresh->Canvas()->Pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
    std::remove(path.c_str());
}

// Styles kept for the rows at the end of a long text are dropped by an edit far above, also
// after the rows moved between the store's blocks: a paste or deletion of thousands of lines,
// lines put in one by one or added at the end. The picture is a fresh editor's given the text.
TEST_F(LogMemoTest, StylesKeptFarBelowAreDroppedAfterTheRowsMoved)
{
    auto fill = [](TExMemoStrings& l) {
        l.Clear();
        for (int i = 0; i < 5000; ++i) l.Add(i == 20 ? "a <!-- open" : i == 25 ? "shut --> b" : "NOTE: 12 frames");
    };
    std::string block;
    for (int i = 0; i < 3000; ++i) block += "NOTE: pasted\r\n";
    struct Case {
        const char* name;
        std::function<void()> move;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"3,000 lines pasted near the top",
         [&] {
             memo->SetCursor(0, 5);
             memo->InsertText(block);
         }},
        {"3,000 lines deleted in the middle",
         [&] {
             memo->SetSelection(0, 1000, 0, 4000);
             memo->DeleteSelection();
         }},
        {"1,500 lines put in one by one above the end",
         [&] {
             for (int i = 0; i < 1500; ++i) memo->Lines()->Insert(4000, "NOTE: put in");
         }},
        {"1,500 lines added at the end",
         [&] {
             for (int i = 0; i < 1500; ++i) memo->Lines()->Add("NOTE: added");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->SetWordWrap(wwNone);
        fill(*memo->Lines());
        (void)PaintToBitmap(memo);
        Key(VK_END, ssCtrl);
        (void)PaintToBitmap(memo);  // the rows at the end keep their states
        c.move();
        Key(VK_END, ssCtrl);
        (void)PaintToBitmap(memo);
        int closer = 0;
        while (memo->Lines()->Get(closer) != "shut --> b") ++closer;
        memo->Lines()->Delete(closer);  // the comment runs on to the end
        Key(VK_END, ssCtrl);
        auto edited = PaintToBitmap(memo);
        EXPECT_EQ(Count(*edited, Cells(0, 0, 4), clBlue), 0);
        EXPECT_GT(Count(*edited, Cells(0, 0, 4), clSilver), 10);

        TExHTMLMemoStyler* freshStyler = new TExHTMLMemoStyler(owner.get());
        TExMemo* fresh = new TExMemo(owner.get());
        fresh->SetBounds(0, 0, 520, 160);
        fresh->HandleNeeded();
        SetupLogMemo(*fresh, *freshStyler);
        fresh->SetWordWrap(wwNone);
        fresh->Lines()->Clear();
        for (int i = 0; i < memo->Lines()->Count(); ++i) fresh->Lines()->Add(memo->Lines()->Get(i));
        SendKey(fresh, VK_END, ssCtrl);
        auto expected = PaintToBitmap(fresh);
        EXPECT_TRUE(SamePicture(*edited, *expected));
        delete fresh;
        delete freshStyler;
    }
}

// Every kept line style goes when the styles are dropped, also after the lines that hold
// them moved between the store's blocks of lines. The view stays at the end, away from them.
TEST_F(MemoTest, DroppingTheStylesReachesEveryLineThatKeptOne)
{
    std::vector<std::string> pasted(3000, "pasted");
    struct Case {
        const char* name;
        int from, to;  // the lines given a style
        std::function<void()> move;
    };
    const Case cases[] = {
        {"nothing moved", 0, 5000, [] {}},
        {"lines deleted below one by one: the few left join the next block", 0, 100,
         [&] {
             for (int i = 0; i < 1000; ++i) memo->Lines()->Delete(100);
         }},
        {"3,000 lines put in at once among them", 0, 1000,
         [&] { memo->Lines()->ReplaceWrapped(700, 0, pasted); }},
        {"lines put in one by one among them until the block splits", 0, 1000,
         [&] {
             for (int i = 0; i < 1200; ++i) memo->Lines()->Insert(900, "put in");
         }},
        {"lines added at the end", 4900, 5000,
         [&] {
             for (int i = 0; i < 1500; ++i) memo->Lines()->Add("added");
         }},
    };
    TStyle kept;
    kept.InComment = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->Lines()->Clear();
        for (int i = 0; i < 5000; ++i) memo->Lines()->Add("line " + std::to_string(i));
        memo->SetCursor(0, 4999);
        for (int i = c.from; i < c.to; ++i) memo->SetLineStyle(i, kept);
        c.move();
        memo->ClearLineStyles();
        int left = 0;
        TStyle st;
        for (int i = 0; i < memo->Lines()->Count(); ++i) left += memo->GetLineStyle(i, st) ? 1 : 0;
        EXPECT_EQ(left, 0);
    }
}

// An undone deletion of the closer puts its mark back.
TEST_F(LogMemoTest, UndoingTheClosersDeletionClosesTheCommentAgain)
{
    memo->SetWordWrap(wwNone);
    memo->Lines()->Clear();
    for (int i = 0; i < 300; ++i) memo->Lines()->Add(i == 20 ? "a <!-- open" : i == 25 ? "shut --> b" : "NOTE: 12 frames");
    memo->Lines()->Delete(25);
    Key(VK_END, ssCtrl);
    auto open = PaintToBitmap(memo);
    EXPECT_EQ(Count(*open, Cells(0, 0, 4), clBlue), 0);
    memo->Undo();
    Key(VK_HOME, ssCtrl);
    (void)PaintToBitmap(memo);
    Key(VK_END, ssCtrl);
    auto closed = PaintToBitmap(memo);
    EXPECT_GT(Count(*closed, Cells(0, 0, 4), clBlue), 10);
}

// A multi-line comment opened far above still colours the view after the first Ctrl+End.
TEST_F(LogMemoTest, FirstCtrlEndKeepsACommentOpenedFarAbove)
{
    memo->SetWordWrap(wwNone);
    memo->Lines()->Clear();
    for (int i = 0; i < 500; ++i) memo->Lines()->Add(i == 100 ? "NOTE <!-- open" : "NOTE: 12 frames");
    (void)PaintToBitmap(memo);
    Key(VK_END, ssCtrl);
    auto open = PaintToBitmap(memo);
    EXPECT_EQ(Count(*open, Cells(0, 0, 4), clBlue), 0);  // NOTE inside the comment is not blue
    EXPECT_GT(Count(*open, Cells(0, 0, 4), clSilver), 10);

    memo->Lines()->Put(300, "closed --> here");
    Key(VK_HOME, ssCtrl);
    Key(VK_END, ssCtrl);
    auto closed = PaintToBitmap(memo);
    EXPECT_GT(Count(*closed, Cells(0, 0, 4), clBlue), 10);
}

TEST_F(MemoTest, SwapColorsSwapsTheBrushAndFontColours)
{
    TBitmap b;
    b.SetSize(4, 4);
    b.Canvas()->Font().SetColor(clRed);
    b.Canvas()->Brush().SetColor(clBlue);
    memo->SwapColors(b.Canvas());
    EXPECT_EQ(b.Canvas()->Font().Color(), clBlue);
    EXPECT_EQ(b.Canvas()->Brush().Color(), clRed);
    memo->SwapColors(b.Canvas());
    EXPECT_EQ(b.Canvas()->Font().Color(), clRed);
    EXPECT_EQ(b.Canvas()->Brush().Color(), clBlue);
}

// The editor's own handlers: a gutter click moves the caret to the line, the gutter draws
// through the default drawing, Ctrl+F and Ctrl+H raise the find and replace events.
TEST_F(MemoTest, TheEditorsOwnHandlersAndTheFindAndReplaceEvents)
{
    SetText({"a", "b", "c", "d"});
    memo->OnGutterClick(memo, 2);
    EXPECT_EQ(memo->CurY(), 2);
    memo->ExSyntaxMemoGutterClick(memo, 3);
    EXPECT_EQ(memo->CurY(), 3);
    memo->SetBookmark(1, true);
    TBitmap b;
    b.SetSize(40, 20);
    b.Canvas()->Brush().SetColor(clWhite);
    b.Canvas()->FillRect(Rect(0, 0, 40, 20));
    memo->ExSyntaxMemoGutterDraw(memo, b.Canvas(), 1, Rect(0, 0, 40, 20));
    int blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) blue += ColorToRGB(b.Canvas()->Pixel(x, y)) == ColorToRGB(clBlue);
    EXPECT_GT(blue, 3);  // the bookmark's flag
    int finds = 0, replaces = 0;
    memo->DoFind();  // no handler: nothing
    memo->OnFind = [&](TObject* s) { finds += s == memo; };
    memo->OnReplace = [&](TObject* s) { replaces += s == memo; };
    Focus();
    Key('F', ssCtrl);
    Key('H', ssCtrl);
    Key('F');
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(replaces, 1);
}
