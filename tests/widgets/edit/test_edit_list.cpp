// The editable list box: in-place editing, insert and delete, search, stored items.
#include "EditFixture.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "base/IniFile.h"
#include "support/RefusedIniPlaces.h"
#include "support/TestSupport.h"
#include "platform/controls/FlatScrollBar.h"
#include "platform/graphics/GDI.h"
#include "widgets/edit/EditList.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

namespace {

// The fixture gives each test a focused list with the items Alpha, Beta and Gamma. The tests act
// on it through simulated clicks, keys and messages or through its own methods, then compare the
// items, the selection and what the events reported. Where stored or measured results matter, a
// second list is built on the same form to load or measure them independently.
class ListTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        list = new TEditListBox(form);
        list->SetParent(form);
        list->SetBounds(150, 20, 160, 120);
        for (const char* s : {"Alpha", "Beta", "Gamma"}) list->Items().Add(s);
        list->SetFocus();
    }
    std::string Items() const { return edittest::Joined(list->Items()); }
    // Aims 3 pixels below the top of the row. The scroll position is not taken into account, so
    // this is right only while the list shows its first row at the top.
    void ClickRow(int row) { ClickAt(list, 10, row * list->ItemHeight() + 3); }
    TEditListBox* list = nullptr;
};

TEST_F(ListTest, EditsInPlaceAndCommits)
{
    EXPECT_EQ(list->GetVersion(), "2.1.0.0");
    SendChar(list, ' ');  // nothing selected: no edit
    EXPECT_FALSE(list->Editing());
    ClickRow(1);
    EXPECT_FALSE(list->Editing());  // the first click only selects
    // A click on the row that is already selected opens the editor.
    ClickRow(1);
    ASSERT_TRUE(list->Editing());
    // This pointer is used for the later edits of the test too, so it relies on the list keeping
    // one editor.
    TSizeEdit* ed = list->Editor();
    EXPECT_TRUE(ed->Visible());
    EXPECT_EQ(ed->Text(), "Beta");
    EXPECT_EQ(list->Items().Get(1), "");  // hidden in the list while edited
    ed->SetText("Bravo");
    SendKey(ed, VK_RETURN);
    EXPECT_FALSE(list->Editing());
    EXPECT_EQ(Items(), "Alpha|Bravo|Gamma");
    EXPECT_EQ(list->ItemIndex(), 1);
    // Esc keeps the saved text; OnEditDone may refuse.
    std::vector<std::string> done;
    // The handler is set after the first commit, so that one is not in the log. It gets the text
    // by reference and refuses by clearing allow.
    list->OnEditDone = [&](TObject*, std::string& s, bool& allow) {
        done.push_back(s);
        allow = s != "refused";
    };
    SendChar(list, ' ');
    ed->SetText("zzz");
    SendKey(ed, VK_ESCAPE);
    EXPECT_EQ(Items(), "Alpha|Bravo|Gamma");
    SendChar(list, ' ');
    ed->SetText("refused");
    // Down ends the edit as Return does and also moves the selection to row 2, even though the
    // text was refused.
    SendKey(ed, VK_DOWN);
    EXPECT_EQ(Items(), "Alpha|Bravo|Gamma");
    EXPECT_EQ(list->ItemIndex(), 2);
    // The "Bravo" here comes from the Esc: it raises the event as well, with the saved text and
    // not the typed "zzz".
    EXPECT_EQ(done, (std::vector<std::string>{"Bravo", "refused"}));
    list->OnEditStart = [](TObject*, int, bool& allow) { allow = false; };
    SendChar(list, ' ');
    EXPECT_FALSE(list->Editing());
    // An edit refused at its start must not blank the item, as an open one does.
    EXPECT_EQ(list->Items().Get(2), "Gamma");
}

TEST_F(ListTest, InsertsDeletesAndSearches)
{
    list->AutoInsert = true;
    list->AutoDelete = true;
    // The handler supplies the text of the new item, which then opens in the editor; Return below
    // accepts it unchanged.
    list->OnAutoInsert = [](TObject*, std::string& v) { v = "Delta"; };
    SendKey(list, VK_INSERT);
    ASSERT_TRUE(list->Editing());
    SendKey(list->Editor(), VK_RETURN);
    EXPECT_EQ(Items(), "Alpha|Beta|Gamma|Delta");
    list->SetItemIndex(3);
    SendKey(list, VK_DELETE);
    EXPECT_EQ(Items(), "Alpha|Beta|Gamma");
    EXPECT_EQ(list->ItemIndex(), 2);  // the new last item
    list->LookupIncr = true;
    // Letter keys have the codes of the capitals, hence toupper; the search ignores case and "ga"
    // finds Gamma.
    for (char c : std::string("ga")) SendKey(list, Word(std::toupper(c)));
    EXPECT_EQ(list->ItemIndex(), 2);
    SendKey(list, 'Q');
    EXPECT_EQ(list->LookupText(), "");  // no match: the typed text goes
    list->LookupFull = true;
    list->LookupIncr = false;
    // The full lookup also matches inside an item: "ET" is found within Beta, which does not start
    // with it.
    for (char c : std::string("ET")) SendKey(list, Word(c));
    EXPECT_EQ(list->ItemIndex(), 1);
    // Deletes from the front until one item is left, setting the index anew before each key.
    while (list->Items().Count() > 1) {
        list->SetItemIndex(0);
        SendKey(list, VK_DELETE);
    }
    // Deleting the last remaining item is a case of its own: there is no neighbour to select, so
    // the index has to become -1.
    list->SetItemIndex(0);
    SendKey(list, VK_DELETE);
    EXPECT_EQ(list->Items().Count(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(ListTest, KeepsItsItemsInTheIniStore)
{
    testsupport::TempDir dir;
    list->Persist.Enable = true;
    list->Persist.Key = dir.file("list.ini");
    list->Persist.Section = "Angles";
    // The list is now Alpha, empty, Beta, Gamma. All four must come back, so the empty item may
    // not end the loading.
    list->Items().Insert(1, "");  // an empty item in the middle
    list->SavePersist();
    auto* again = new TEditListBox(form);
    // Copies the settings as a whole, so the second list reads from the same file and section.
    again->Persist = list->Persist;
    again->LoadPersist();
    ASSERT_EQ(again->Items().Count(), 4);
    EXPECT_EQ(again->Items().Get(2), "Beta");
    EXPECT_EQ(again->Items().Get(1), "");
    // At most Count items: the last ones.
    list->Persist.MaxCount = true;
    list->Persist.Count = 2;
    list->SavePersist();
    base::TIniFile ini(list->Persist.Key);
    EXPECT_EQ(ini.ReadString("Angles", "Item1", "?"), "Beta");
    EXPECT_EQ(ini.ReadString("Angles", "Item2", "?"), "Gamma");
    // The default "?" tells a missing key from an empty one: Item3 is read as present but empty.
    EXPECT_EQ(ini.ReadString("Angles", "Item3", "?"), "");
    again->LoadPersist();
    EXPECT_EQ(again->Items().Count(), 2);
    // A file written without a count ends at the first empty item.
    {
        // The inner block closes the stream, so the text is in the file before the list loads it.
        std::ofstream f(dir.file("old.ini"));
        f << "[Angles]\nItem1=a\nItem2=\nItem3=c\n";
    }
    again->Persist.Key = dir.file("old.ini");
    again->LoadPersist();
    // Without a stored count the empty Item2 is the end, so only "a" is loaded and "c" is not
    // reached.
    EXPECT_EQ(again->Items().Count(), 1);
}

// The user's settings folder does not exist on a fresh profile: the first save makes it.
TEST_F(ListTest, TheFirstSaveOnAFreshProfileMakesTheSettingsFolder)
{
    testsupport::TempDir dir;
    // Points the user's settings to a folder that has not been created, so the save has to make
    // it.
    const testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir.file("fresh"));
    list->Persist.Enable = true;
    // The registry storage ends up as an ini file below that folder, and the backslashes of the
    // key become underscores in the file's name.
    list->Persist.Storage = stRegistry;
    list->Persist.Key = "Software\\Korvelo\\Angles";
    list->Persist.Section = "Angles";
    EXPECT_NO_THROW(list->SavePersist());
    auto* again = new TEditListBox(form);
    again->Persist = list->Persist;
    again->LoadPersist();
    EXPECT_EQ(again->Items().Count(), list->Items().Count());
    EXPECT_TRUE(std::ifstream(dir.file("fresh/Korvelo/Software_Korvelo_Angles.ini")).good());
    // The folder and the variable go at the end of this body while the lists live on with the
    // form. With the store switched off, they have nothing to write there afterwards.
    list->Persist.Enable = again->Persist.Enable = false;
}

TEST_F(ListTest, ARefusedSaveIsReportedAndLeavesTheFileAsItWas)
{
    testsupport::RefusedIniPlaces refused;
    auto places = refused.Places();
    // One item the file cannot hold keeps every item out, not just that one.
    places.push_back({"an item with a line break", refused.WritableFile("items.ini"), "line break"});
    list->Persist.Enable = true;
    list->Persist.Section = "Angles";
    for (const auto& p : places) {
        // Each place starts from the same two items; the one with a line break is added just for
        // the entry that needs it.
        list->Items().Clear();
        for (const char* s : {"Alpha", "Beta"}) list->Items().Add(s);
        if (p.cause == "line break") list->Items().Add("Two\nlines");
        list->Persist.Key = p.path;
        testsupport::ExpectUnableToWrite(p, [&] { list->SavePersist(); });
    }
    // The last entry is the file that can be written. Its old bytes show that Alpha and Beta were
    // not saved without the item that failed.
    EXPECT_EQ(testsupport::FileBytes(places.back().path), testsupport::RefusedIniPlaces::kOldText);
}

TEST_F(ListTest, TabPositionsBecomeTabStopsInDialogUnits)
{
    // The canvas has to measure with the list's font, or the unit below would not match the one
    // the list uses.
    list->Canvas()->Font().Assign(*list->Font());
    const int unit = list->Canvas()->TextWidth("x");
    list->TabPositions().Add()->SetTabPosition(60);
    TTabPositionItem* right = list->TabPositions().Add();
    right->SetTabPosition(140);
    right->SetTabType(tabright);
    // Four dialog units make one character width. If "x" is 6 pixels wide, 60 becomes 40 and 140
    // becomes 93 by integer division; the minus sign marks the right-aligned stop.
    EXPECT_EQ(list->TabStops(), (std::vector<int>{60 * 4 / unit, -(140 * 4 / unit)}));
    // Twenty positions set none: the last stops stay.
    for (int i = 2; i < 20; ++i) list->TabPositions().Add()->SetTabPosition(200 + i);
    list->SetTabStops();
    EXPECT_EQ(list->TabPositions().Count(), 20);
    EXPECT_EQ(list->TabStops().size(), 19u);  // applied while there were 19
    // Deleting down to 19 and then 18 positions brings the count back into the accepted range, so
    // the stops follow again.
    list->TabPositions().Delete(19);
    list->TabPositions().Delete(18);
    EXPECT_EQ(list->TabStops().size(), 18u);
}

TEST_F(ListTest, OptimizedTabsFitTheWidestTextOfEachColumn)
{
    list->Items().Clear();
    // The widest texts of the columns are "aaaa", "bb" and "c", and they come from different
    // items.
    list->Items().Add("a\tbb\tc");
    list->Items().Add("aaaa\tb");
    list->Canvas()->Font().Assign(*list->Font());
    auto w = [&](const char* t) { return list->Canvas()->TextWidth(t); };
    list->OptimizeTabs(5);
    ASSERT_EQ(list->TabPositions().Count(), 3);
    const int w0 = w("aaaa"), w1 = w("bb");
    // Each stop lies one gap of 5 plus the widest text after the one before. With widths of 24 and
    // 12 the first two are at 29 and 46.
    EXPECT_EQ(list->TabPositions().Items(0)->TabPosition(), 5 + w0);
    EXPECT_EQ(list->TabPositions().Items(1)->TabPosition(), 5 + w0 + 5 + w1);
    // A right tab takes the width of the column it aligns.
    list->TabPositions().Items(0)->SetTabType(tabright);
    list->OptimizeTabs(5);
    // A right-aligned text ends at its stop, so the stop moves on by the width of "bb": with the
    // widths above, 29 + 12 = 41.
    EXPECT_EQ(list->TabPositions().Items(0)->TabPosition(), 5 + w0 + w1);
    // With tab stops the widest item is measured tabbed, on the stops as the list keeps
    // them (in dialog units).
    list->TabPositions().Items(0)->SetTabType(tableft);
    list->OptimizeTabs(5);
    // The widest item is "a\tbb\tc", whose last column begins at the second stop. The stop is read
    // back from the list because the conversion to dialog units can round it.
    EXPECT_EQ(list->GetMaxStringExtent(), list->TabStopPixels()[1] + w("c"));
}

TEST_F(ListTest, AnItemWiderThanTheListBringsTheHorizontalBar)
{
    // Taken before the wide item arrives, to compare with the height once the bar is shown and
    // again when it has gone.
    const int h = list->ClientHeight();
    list->Items().Add(std::string(60, 'W'));
    EXPECT_LT(list->ClientHeight(), h);
    EXPECT_EQ(list->HorizontalExtent(), list->GetMaxStringExtent());
    HostScroll(list, SB_HORZ, SB_PAGERIGHT);
    EXPECT_GT(list->ScrollLeft(), 0);
    // Starting an edit scrolls fully to the left.
    list->SetItemIndex(0);
    list->ShowEdit();
    EXPECT_EQ(list->ScrollLeft(), 0);
    // Ends the edit, so the first item gets its text back before the bar is switched.
    SendKey(list->Editor(), VK_ESCAPE);
    // Switching the bar off clears the extent although the wide item is still there.
    list->SetScrollHorizontal(false);
    EXPECT_EQ(list->HorizontalExtent(), 0);
    EXPECT_EQ(list->ClientHeight(), h);
    list->SetScrollHorizontal(true);
    list->BeginUpdate();
    // Index 3 is the wide item behind Alpha, Beta and Gamma.
    list->Items().Delete(3);
    EXPECT_GT(list->HorizontalExtent(), 0);  // held until the update ends
    list->EndUpdate();
    EXPECT_EQ(list->HorizontalExtent(), 0);
    EXPECT_EQ(list->ClientHeight(), h);
}

// The widest extent kept as items come one by one is the one measured over the items afresh,
// whatever changed them: adds, texts put in place, deletes, moves, clears, font and tab stops.
TEST_F(ListTest, TheWidestItemKeptIsTheWidestMeasuredAfresh)
{
    // The steps run in this order on one list, each on what the one before left. The start of a
    // name also decides whether the bar is checked below, so renaming a step can drop that check.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"add wide", [&] { list->Items().Add(std::string(40, 'W')); }},
        {"add narrow", [&] { list->Items().Add("i"); }},
        {"put wider", [&] { list->Items().Put(0, std::string(70, 'W')); }},
        {"put narrower over the widest", [&] { list->Items().Put(0, "x"); }},
        {"add wider again", [&] { list->Items().Add(std::string(55, 'M')); }},
        {"delete the widest", [&] { list->Items().Delete(list->Items().Count() - 1); }},
        {"insert in front", [&] { list->Items().Insert(0, std::string(45, 'W')); }},
        {"move", [&] { list->Items().Move(0, 2); }},
        {"font", [&] { list->Font()->SetSize(list->Font()->Size() + 6); }},
        {"add after the font", [&] { list->Items().Add(std::string(30, 'W')); }},
        {"tab stops", [&] {
             list->Items().Add("a\tbbbbbbbbbbbbbbbbbbbbbbbb\tc");
             list->OptimizeTabs(5);
         }},
        {"add with tab stops", [&] { list->Items().Add("aaaaaaaaaaaa\tb\tcccccccccccccccccccccccccccccccc"); }},
        {"items in one update", [&] {
             // Within one update the list sees a wide item added and another replaced, and has to
             // get the extent right when the update ends.
             list->Items().BeginUpdate();
             list->Items().Add(std::string(80, 'W'));
             list->Items().Put(0, "y");
             list->Items().EndUpdate();
         }},
        {"clear", [&] { list->Items().Clear(); }},
        {"add after the clear", [&] { list->Items().Add("short"); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // Read before the second list is built, so it is the value the list kept through the step.
        const int kept = list->GetMaxStringExtent();
        // The comparison list gets the same font, tab positions and items, but none of the
        // history, so its extent does not depend on the order of changes.
        auto* fresh = new TEditListBox(form);
        fresh->SetParent(form);
        fresh->Font()->Assign(*list->Font());
        fresh->TabPositions().Assign(list->TabPositions());
        fresh->SetTabStops();
        fresh->BeginUpdate();
        fresh->Items().Assign(list->Items());
        fresh->EndUpdate();
        EXPECT_EQ(kept, fresh->GetMaxStringExtent()) << name;
        // The bar follows a change of the items' number.
        const std::string what = name;
        if (what.rfind("add", 0) == 0 || what.rfind("delete", 0) == 0 || what.rfind("insert", 0) == 0) {
            // The extent is 0 when the widest item fits the client width, otherwise it is that
            // item's width.
            EXPECT_EQ(list->HorizontalExtent(), list->ClientWidth() >= kept ? 0 : kept) << name;
        }
        // Freed after each step, so the comparison lists do not pile up on the form.
        fresh->Free();
    }
}

TEST_F(ListTest, FlatScrollBarsFollowStyleColourAndWidth)
{
    // Makes 23 rows, more than the list can show, so there is a vertical bar whose width can be
    // measured.
    for (int i = 0; i < 20; ++i) list->Items().Add("row " + std::to_string(i));
    list->SetScrollWidth(9);
    const int plain = list->ClientWidth();
    list->SetScrollStyle(ssFlat);
    EXPECT_TRUE(FlatSB_Initialized(list->Handle()));
    list->UpdateWidth();
    // The client area gains the difference between the system's bar and the flat one: with a
    // system width of 17 that is 8 pixels.
    EXPECT_EQ(list->ClientWidth(), plain + GetSystemMetrics(SM_CXVSCROLL) - 9);
    LPARAM v = 0;
    ASSERT_TRUE(FlatSB_GetScrollProp(list->Handle(), WSB_PROP_VSTYLE, &v));
    EXPECT_EQ(v, FSB_FLAT_MODE);
    list->SetScrollColor(clRed);
    ASSERT_TRUE(FlatSB_GetScrollProp(list->Handle(), WSB_PROP_HBKGCOLOR, &v));
    // A colour value holds red in its lowest byte, so pure red is 0x0000FF.
    EXPECT_EQ(v, LPARAM(0x0000FF));
    list->SetScrollStyle(ssEncarta);
    ASSERT_TRUE(FlatSB_GetScrollProp(list->Handle(), WSB_PROP_VSTYLE, &v));
    EXPECT_EQ(v, FSB_ENCARTA_MODE);
    list->SetScrollStyle(ssNormal);  // back to the plain bars
    EXPECT_FALSE(FlatSB_Initialized(list->Handle()));
    // The plain bar has the system's width again, although the scroll width is still set to 9.
    EXPECT_EQ(list->ClientWidth(), plain);
    // The vertical position set through the list reaches the bar.
    list->SetIndexAndScroll(22);
    EXPECT_EQ(GetScrollPos(list->Handle(), SB_VERT), list->TopIndex());
    EXPECT_GT(list->TopIndex(), 0);
}

TEST_F(ListTest, EnterFocusColourAndSelectionNotices)
{
    std::vector<int> changes;
    list->OnSelChange = [&](TObject*, int i) { changes.push_back(i); };
    ClickRow(2);
    list->SetIndexAndScroll(0);  // an index set through the list's message is a change too
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
    int clicks = 0, doubles = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    list->OnDblClick = [&](TObject*) { ++doubles; };
    list->ReturnIsClick = true;
    SendKey(list, VK_RETURN);
    // Switched off before the other option comes on, so each Return raises exactly one of the two
    // events.
    list->ReturnIsClick = false;
    list->ReturnIsDblClick = true;
    SendKey(list, VK_RETURN);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 1);
    // Return as Tab moves the focus on.
    list->ReturnIsDblClick = false;
    list->ReturnIsTab = true;
    SendKey(list, VK_RETURN);
    // The focus may move through a posted message, so messages are processed until it has left the
    // list.
    ASSERT_TRUE(ProcessUntil([&] { return !list->Focused(); }));
    // The focus colour shows while focused and goes with the focus.
    list->SetColor(clYellow);
    // The list is without the focus here after the Return above, so its own yellow is set before
    // the focus colour takes over.
    list->FocusColor = clAqua;
    list->SetFocus();
    EXPECT_EQ(list->Color(), clAqua);
    other->SetFocus();
    EXPECT_EQ(list->Color(), clYellow);
}

TEST_F(ListTest, HoveringSelectsTheRowUnderThePointerAndCentresIt)
{
    // Saves the pointer's position and puts it back in the destructor, which also runs if the test
    // leaves early.
    struct PutBack {
        TPoint at;
        PutBack() { GetCursorPos(at); }
        ~PutBack()
        {
            SetCursorPos(at.X, at.Y);
            Application->ProcessMessages();  // the moves it makes land here, not in a later test
        }
    } putBack;  // other tests read the pointer
    std::vector<int> changes;
    list->OnSelChange = [&](TObject*, int i) { changes.push_back(i); };
    list->SetHovering(true);
    // One pixel below the top of row 2, so that the later move to the middle of the row can be
    // seen.
    const TPoint row2 = list->ClientToScreen(Point(20, 2 * list->ItemHeight() + 1));
    SetCursorPos(row2.X, row2.Y);
    // The timer message is sent by hand, so the test does not wait for a real tick.
    list->Perform(WM_TIMER, 111, 0);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
    TPoint now;
    GetCursorPos(now);
    // With rows 13 pixels high the pointer goes from 27 to 32, the middle of row 2.
    EXPECT_EQ(list->ScreenToClient(now).Y, 2 * list->ItemHeight() + list->ItemHeight() / 2);
    // Outside the list, or without the focus, a tick selects nothing.
    const TPoint outside = list->ClientToScreen(Point(-30, 5));
    SetCursorPos(outside.X, outside.Y);
    list->Perform(WM_TIMER, 111, 0);
    EXPECT_EQ(list->ItemIndex(), 2);
    other->SetFocus();
    // Row 1 is under the pointer this time, but the list has lost the focus, so the index stays at
    // 2.
    SetCursorPos(row2.X, row2.Y - list->ItemHeight());
    list->Perform(WM_TIMER, 111, 0);
    EXPECT_EQ(list->ItemIndex(), 2);
}

TEST_F(ListTest, ALongItemShowsItsWholeTextAsTheHint)
{
    list->Items().Put(1, std::string(50, 'L'));
    list->SetHint("the list");
    list->HintColor = clYellow;
    THintInfo info;
    // The position is in client coordinates and lies in the second row, the one with the long
    // text.
    info.CursorPos = Point(10, list->ItemHeight() + 2);
    list->Perform(CM_HINTSHOW, 0, LPARAM(&info));
    EXPECT_EQ(info.HintStr, std::string(50, 'L'));
    EXPECT_EQ(info.HintColor, clYellow);
    // The hint starts at the list's left edge, 2 pixels above the row, so it covers the item it
    // spells out.
    EXPECT_EQ(info.HintPos, list->ClientToScreen(Point(0, list->ItemHeight() - 2)));
    THintInfo shortOne;
    // Filled in beforehand: "Alpha" fits the list, so the message has to leave this text alone.
    shortOne.HintStr = "the list";
    shortOne.CursorPos = Point(10, 2);
    list->Perform(CM_HINTSHOW, 0, LPARAM(&shortOne));
    EXPECT_EQ(shortOne.HintStr, "the list");
}

}  // namespace
