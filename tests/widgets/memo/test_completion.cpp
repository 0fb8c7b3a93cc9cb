// The completion list and the parameter hint.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "MemoFixture.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/ImageList.h"
#include "widgets/memo/AutoCompletion.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

namespace {

// Exercises the completion popup of an editor, which shows either a list of entries or a parameter
// hint. The fixture gives the editor a styler whose listAuto holds the entries and whose
// HintParameter holds the call signatures. Tests fill the list with Offer, put text and caret in
// place, open the popup with a key sent to the editor, then steer it with ListKey and compare
// Shown, Text and the caret. The picture test goes on to paint the list into a bitmap and reads
// its pixels. Entries have to be offered before the popup opens.
class CompletionTest : public MemoTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next lines already use owner and memo.
        MemoTest::SetUp();
        styler = new TExCustomMemoStyler(owner.get());
        memo->SetMemoStyler(styler);
        styler->HintParameter.Parameters.Add("alert(message)");
        styler->HintParameter.Parameters.Add("prompt(message,defaultvalue)");
        Focus();
    }
    void Offer(const std::vector<std::pair<std::string, int>>& entries)
    {
        // The kind number travels in the object pointer itself. Nothing is allocated, so the
        // pointer must never be dereferenced; the picture test casts it back to an integer the
        // same way.
        for (const auto& [text, kind] : entries)
            styler->listAuto.AddObject(text, reinterpret_cast<void*>(std::intptr_t(kind)));
    }
    // Reads the rows of the popup's list, not those of styler->listAuto, so the result shows what
    // is left after filtering by the word at the caret.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        const auto& items = memo->Completion()->List->Items();
        for (int i = 0; i < items.Count(); ++i) out.push_back(items.Get(i));
        return out;
    }
    // Calls the editor's handler for keys pressed in the list directly, so no key message and no
    // focus on the list are needed.
    void ListKey(Word vk, TShiftState shift = 0) { memo->ListKeyDown(vk, shift); }
    TExCustomMemoStyler* styler = nullptr;
};

}  // namespace

TEST_F(CompletionTest, CtrlSpaceOffersTheMatchingWordsAndEnterTakesOne)
{
    Offer({{"alert", 0}, {"confirm", 0}, {"prompt", 0}});
    SetText({""});
    Type("c");
    Key(VK_SPACE, ssCtrl);
    ASSERT_TRUE(memo->CompletionVisible());
    // The "c" left of the caret is the filter, so "alert" and "prompt" drop out.
    EXPECT_EQ(Shown(), std::vector<std::string>{"confirm"});
    EXPECT_EQ(Text(), "c");  // the Ctrl+Space typed no blank
    ListKey(VK_RETURN);
    EXPECT_FALSE(memo->CompletionVisible());
    EXPECT_EQ(Text(), "confirm");
    // The typed "c" is replaced, not kept in front of the entry: the caret stands at 7, the length
    // of "confirm".
    EXPECT_EQ(memo->CurX(), 7);
}

TEST_F(CompletionTest, TypingNarrowsTheListAndEscapeLeavesTheText)
{
    Offer({{"alpha", 0}, {"alpine", 0}, {"beta", 0}});
    SetText({""});
    Key(VK_SPACE, ssCtrl);
    ASSERT_TRUE(memo->CompletionVisible());
    EXPECT_EQ(Shown().size(), 3u);
    // A letter pressed in the list also goes into the text. The key code 'A' without Shift types a
    // small "a", which drops "beta".
    ListKey('A');
    EXPECT_EQ(Shown(), (std::vector<std::string>{"alpha", "alpine"}));
    // "alp" still fits both words; the "i" is what leaves "alpine" alone.
    for (Word k : {'L', 'P', 'I'}) ListKey(k);
    EXPECT_EQ(Shown(), std::vector<std::string>{"alpine"});
    EXPECT_EQ(Text(), "alpi");
    ListKey(VK_ESCAPE);
    EXPECT_FALSE(memo->CompletionVisible());
    EXPECT_EQ(Text(), "alpi");
}

TEST_F(CompletionTest, AFunctionEntryInsertsBracketsAndShowsItsParameter)
{
    Offer({{"function alert(message)", 5}, {"var answer", 1}});
    SetText({"x = al"});
    // Column 6 is the end of "x = al", so the word being completed is "al".
    memo->SetCursor(6, 0);
    Key(VK_SPACE, ssCtrl);
    ASSERT_TRUE(memo->CompletionVisible());
    // The filter looks at the name behind the kind word: "al" begins "alert" in the function
    // entry, while "answer" fails at its second letter.
    EXPECT_EQ(Shown(), std::vector<std::string>{"function alert(message)"});
    TAutoCompletionListBox& list = *memo->Completion()->List;
    EXPECT_EQ(list.KindColors[5], memo->AutoCompletion()->ColorFunc);
    EXPECT_GT(list.AutoAdaptWidth(), 100);
    auto picture = PaintToBitmap(memo->Completion()->Window);
    ASSERT_TRUE(picture);
    if (const char* dir = std::getenv("KORVELO_LOOK_DIR")) picture->SaveToFile(std::string(dir) + "/completion.bmp");
    ListKey(VK_RETURN);
    // Neither the word "function" nor the parameter name is inserted. "alert()" replaces "al" from
    // column 4, and 4 + 6 puts the caret behind the opening bracket.
    EXPECT_EQ(Text(), "x = alert()");
    EXPECT_EQ(memo->CurX(), 10);  // between the brackets
    ASSERT_TRUE(memo->HintVisible());
    const TCompletionPopup& p = *memo->Completion();
    // The text before the current parameter is empty because "message" is the first one.
    EXPECT_EQ(p.Parts[0], "");
    EXPECT_EQ(p.Parts[1], "message");
    EXPECT_EQ(p.BoldPart, 2);
}

TEST_F(CompletionTest, HintBoldsTheParameterAfterTheDelimitersLeftOfTheCaret)
{
    SetText({"prompt(x, "});
    // Column 10 is the end of the line. One comma lies between the bracket and the caret, so the
    // second parameter is current and the first moves to Parts[0] together with its comma.
    memo->SetCursor(10, 0);
    Key(VK_SPACE, ssCtrl | ssShift);
    ASSERT_TRUE(memo->HintVisible());
    const TCompletionPopup& p = *memo->Completion();
    EXPECT_EQ(p.Parts[0], "message,");
    EXPECT_EQ(p.Parts[1], "defaultvalue");
    EXPECT_EQ(p.BoldPart, 2);
    Key(VK_HOME);  // a key without Ctrl moves the caret where no call is open: the hint goes
    EXPECT_FALSE(memo->HintVisible());
    // Return moves the caret to a new line that holds no call: the hint goes too.
    memo->SetCursor(10, 0);
    Key(VK_SPACE, ssCtrl | ssShift);
    ASSERT_TRUE(memo->HintVisible());
    Key(VK_RETURN);
    EXPECT_EQ(memo->CurY(), 1);
    EXPECT_FALSE(memo->HintVisible());
    // The caret returns to the spot where the hint opened twice before, so the mode is the one
    // thing that can keep it shut, even for the explicit key.
    memo->SetAutoHintParameters(hpNone);
    memo->SetCursor(10, 0);
    Key(VK_SPACE, ssCtrl | ssShift);
    EXPECT_FALSE(memo->HintVisible());
}

TEST_F(CompletionTest, NothingOpensWhenReadOnlyOrInactive)
{
    Offer({{"alpha", 0}});
    SetText({""});
    memo->AutoCompletion()->Active = false;
    Key(VK_SPACE, ssCtrl);
    EXPECT_FALSE(memo->CompletionVisible());
    memo->AutoCompletion()->Active = true;
    // Active is on again here, so read-only alone must stop the list. ShowForm is called directly
    // to test that refusal without the key handling in between.
    memo->ReadOnly = true;
    memo->ShowForm();
    EXPECT_FALSE(memo->CompletionVisible());
}

TEST_F(CompletionTest, KindPicturesComeFromTheListOrAnImageList)
{
    // One entry for each kind from 0 to 6. The plain one comes last, so a row number cannot stand
    // in for a kind.
    Offer({{"var answer", 1}, {"property caption", 2}, {"event onclick", 3}, {"method run()", 4},
           {"function alert(message)", 5}, {"procedure stop()", 6}, {"plain", 0}});
    SetText({""});
    memo->AutoCompletion()->SetShowImages(true);
    // Every row is sampled from the painted list further down, so all seven must fit into its
    // height.
    memo->AutoCompletion()->Height = 200;
    memo->AutoCompletion()->Font().SetSize(10);
    Key(VK_SPACE, ssCtrl);
    ASSERT_TRUE(memo->CompletionVisible());
    TAutoCompletionListBox& list = *memo->Completion()->List;
    ASSERT_TRUE(list.ShowImages);
    EXPECT_EQ(Shown().size(), 7u);
    // Which picture each kind shows: functions and procedures share one, plain words have none.
    const int expected[7] = {-1, 0, 1, 2, 4, 3, 3};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(TAutoCompletionListBox::KindImage(k), expected[k]) << k;

    // The picture of each row sits in the 20 pixels before the text, transparent on green.
    // Rows are in client coordinates, the picture of the list has its frame around them.
    const int rowH = list.ItemHeight();
    // Collects the distinct colours of a row's picture area in the order a scan from the top left
    // meets them. Two rows with the same picture therefore give equal vectors, and the comparisons
    // below depend on that order.
    auto pictureColours = [&](TBitmap& bmp, int row) {
        std::vector<TColor> seen;
        TRect r = list.ItemRect(row);
        OffsetRect(r, list.FrameWidth(), list.FrameWidth());
        for (int y = r.Top + 1; y < r.Top + rowH - 1; ++y)
            for (int x = r.Left + 2; x < r.Left + 18; ++x) {
                const TColor c = bmp.Canvas()->Pixel(x, y);
                if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            }
        return seen;
    };
    auto has = [](const std::vector<TColor>& v, TColor c) { return std::find(v.begin(), v.end(), c) != v.end(); };
    // A selected row would be drawn on the highlight colour and spoil the comparison with the
    // list's background.
    list.SetItemIndex(-1);
    auto bmp = PaintToBitmap(&list);
    if (const char* dir = std::getenv("KORVELO_LOOK_DIR")) bmp->SaveToFile(std::string(dir) + "/completion_pictures.bmp");
    // The list's colour may be a system colour; it has to be resolved to RGB before it can equal a
    // pixel.
    const TColor background = TColor(ColorToRGB(list.Color()));
    int rowOf[7];
    // Turns the kinds stored as objects back into row numbers, so the checks hold in whatever
    // order the list shows its entries.
    for (int i = 0; i < 7; ++i) rowOf[int(reinterpret_cast<std::intptr_t>(list.Items().GetObject(i)))] = i;
    for (int kind = 1; kind < 7; ++kind) {
        const auto seen = pictureColours(*bmp, rowOf[kind]);
        EXPECT_FALSE(has(seen, TColor(0x00FF00))) << kind;  // the green is transparent
        // More than two colours means the background and at least two of the picture's own.
        EXPECT_GT(seen.size(), 2u) << kind;
    }
    EXPECT_EQ(pictureColours(*bmp, rowOf[0]), std::vector<TColor>{background});
    // Procedures and functions look alike; variables and properties do not.
    EXPECT_EQ(pictureColours(*bmp, rowOf[5]), pictureColours(*bmp, rowOf[6]));
    EXPECT_NE(pictureColours(*bmp, rowOf[1]), pictureColours(*bmp, rowOf[2]));

    // An image list of the program's replaces them: image k in a colour of its own.
    auto* images = new TImageList(owner.get());
    images->SetSize(16, 16);
    const TColor colours[5] = {TColor(0x1020E0), TColor(0x20E010), TColor(0xE01020), TColor(0x10E0E0), TColor(0xE010E0)};
    for (TColor c : colours) {
        TBitmap b(16, 16);
        b.Canvas()->Brush().SetColor(c);
        b.Canvas()->FillRect(Rect(0, 0, 16, 16));
        images->Add(&b);
    }
    memo->SetAutoCompletionListImages(images);
    EXPECT_EQ(list.Images(), images);
    bmp = PaintToBitmap(&list);
    for (int kind = 1; kind < 7; ++kind) {
        SCOPED_TRACE(kind);
        // The colour is looked up through KindImage: kinds 5 and 6 both give image 3 and so
        // colours[3], while kind 4 gives image 4.
        EXPECT_TRUE(has(pictureColours(*bmp, rowOf[kind]), colours[TAutoCompletionListBox::KindImage(kind)]));
    }
    // Freed, the list draws its own again.
    delete images;
    // Both the editor and the open list must drop their pointer when the image list dies, or the
    // next paint would use freed memory.
    EXPECT_EQ(memo->AutoCompletionListImages(), nullptr);
    EXPECT_EQ(list.Images(), nullptr);
    bmp = PaintToBitmap(&list);
    EXPECT_EQ(pictureColours(*bmp, rowOf[5]), pictureColours(*bmp, rowOf[6]));
    ListKey(VK_ESCAPE);
}
