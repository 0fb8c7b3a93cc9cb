// The typed edit's auto-completion list and its stored history.
#include "EditFixture.h"

#include "base/StringList.h"
#include "support/TestSupport.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

namespace {

// Each test starts with five entries, the focus in the edit and no text. One entry is in lower
// case, and "Sheer" shares only the first letter with the "st" words, so order and matching can
// both be seen.
class LookupTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        e->Lookup.Enabled = true;
        for (const char* s : {"Stern", "Stem", "Beam", "steel", "Sheer"}) e->Lookup.DisplayList->Add(s);
        e->SetFocus();
        e->SetText("");
    }
    std::string Offered()
    {
        TCustomListBox* l = e->LookupList();
        return l ? edittest::Joined(l->Items()) : "";
    }
};

TEST_F(LookupTest, OffersMatchesFromTheSecondCharacter)
{
    Type("s");
    EXPECT_FALSE(e->LookupShown());
    Type("t");
    ASSERT_TRUE(e->LookupShown());
    // The order ignores case and is not the order of adding: "steel" comes before "Stem" although
    // it was added later and begins with a small letter.
    EXPECT_EQ(Offered(), "steel|Stem|Stern");
    EXPECT_EQ(e->LookupList()->ItemIndex(), 0);
    // The first row is selected as the list opens, so one Down reaches "Stem".
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_FALSE(e->LookupShown());
    EXPECT_EQ(e->Text(), "Stem");
    Type("x");  // nothing matches: the list goes
    EXPECT_FALSE(e->LookupShown());
}

TEST_F(LookupTest, MultiKeepsTheEarlierEntriesAndValuesStandIn)
{
    e->Lookup.Multi = true;
    e->Lookup.ValueList->Add("v-stern");  // only the first entry has a value
    // Only the part behind the last separator is looked up, so "be" finds "Beam" and "a;" stays.
    // "Beam" is entry 2 and has no value, so its own text goes in, followed by a separator for the
    // next entry.
    Type("a;be");
    ASSERT_TRUE(e->LookupShown());
    EXPECT_EQ(Offered(), "Beam");
    Key(VK_RETURN);
    EXPECT_EQ(e->Text(), "a;Beam;");
    e->Lookup.Multi = false;
    e->SetText("");
    Type("ste");
    // The list shows steel, Stem, Stern, and End selects the last. The value is found by the place
    // in DisplayList, 0, not by the row, 2.
    Key(VK_END);  // Stern, entry 0
    Key(VK_RETURN);
    EXPECT_EQ(e->Text(), "v-stern");
}

TEST_F(LookupTest, HistoryIsKeptAndStored)
{
    testsupport::TempDir dir;
    e->Lookup.History = true;
    e->Lookup.DisplayList->Clear();
    for (const char* s : {"one", "two", "three"}) {
        // An entry is kept when the focus leaves, so each round has to enter the edit, set the
        // text and go to the other control.
        e->SetFocus();
        e->SetText(s);
        other->SetFocus();
    }
    e->SetFocus();
    // A text already in the history is not kept twice, so the count stays at 3.
    e->SetText("two");
    other->SetFocus();
    EXPECT_EQ(e->Lookup.DisplayList->Count(), 3);
    for (const char* v : {"1", "2", "3"}) e->Lookup.ValueList->Add(v);
    e->SetName("HistoryEdit");
    e->Persistence.Enable = true;
    e->Persistence.Key = dir.file("h.ini");
    e->Persistence.Section = "Edits";
    e->SavePersist();
    TExEdit* again = New(10, 120);
    // One name once in a form: the first edit gives it up, its settings saved.
    e->SetName("SavedHistoryEdit");
    again->SetName("HistoryEdit");
    again->Persistence = e->Persistence;
    again->Lookup.Enabled = again->Lookup.History = true;
    again->LoadPersist();
    ASSERT_EQ(again->Lookup.DisplayList->Count(), 3);
    EXPECT_EQ(again->Lookup.DisplayList->Get(2), "three");
    EXPECT_EQ(again->Lookup.ValueList->Get(1), "2");
    EXPECT_EQ(again->Text(), "two");
    // The folder goes with the test, before the form's teardown would save into it.
    e->Persistence.Enable = again->Persistence.Enable = false;
}

TEST_F(LookupTest, TheWindowsBottomRightCornerSizesIt)
{
    Type("st");
    ASSERT_TRUE(e->LookupShown());
    auto* window = e->LookupList()->Parent();
    ASSERT_NE(window, nullptr);
    // Takes a point counted from the window's outer corner. The frame lies outside the client
    // area, so the origin is the client point one frame width up and to the left.
    auto hit = [&](int x, int y) {
        const TPoint origin = window->ClientToScreen(Point(-window->FrameWidth(), -window->FrameWidth()));
        return window->Perform(WM_NCHITTEST, 0, MakeLParam(origin.X + x, origin.Y + y));
    };
    const int w = window->Width(), h = window->Height();
    EXPECT_EQ(hit(w - 1, h - 1), HTBOTTOMRIGHT);
    // The sizing corner is 9 pixels on a side: w - 9 to w - 1 across, and the same down. At w - 10
    // the point is outside, even on the bottom row.
    EXPECT_EQ(hit(w - 9, h - 9), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(w - 10, h - 1), HTNOWHERE);
    EXPECT_EQ(hit(w / 2, h / 2), HTNOWHERE);
}

}  // namespace
