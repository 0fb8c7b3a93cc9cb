// Settings files with damaged counts read by each loader of this folder: the edit list box's
// items and the typed edit's history. For the list a count that is no number, negative, past
// its type or past the keys the section holds reads as the default; the history is read up to
// its count, skipping missing entries, and a count that is no count reads every entry held.
// None is trusted by a loop (a count such as 2147483647 trusted would not end). Each row gives
// the section's lines and what the control then holds.
#include "EditFixture.h"

#include <chrono>
#include <climits>
#include <fstream>
#include <string>

#include "base/IniFile.h"
#include "base/StringList.h"
#include "support/TestSupport.h"
#include "widgets/edit/EditList.h"

using namespace edit;
using edittest::EditTest;
using edittest::Joined;

namespace {

struct CountRow {
    const char* name;
    const char* lines;  // the section's entries
    const char* held;   // the items or history entries, joined by "|"
};

// Item1 to Item4 with an empty Item3: without a count the items end at the first empty one.
#define ITEMS "Item1=a\nItem2=b\nItem3=\nItem4=d\n"
const CountRow kListRows[] = {
    {"NoCount", ITEMS, "a|b"},
    {"CountAsWritten", "ItemCount=4\n" ITEMS, "a|b||d"},
    {"CountOfTwo", "ItemCount=2\n" ITEMS, "a|b"},
    {"CountZero", "ItemCount=0\n" ITEMS, ""},
    {"CountHuge", "ItemCount=9999999999999\n" ITEMS, "a|b"},
    {"CountLargestInteger", "ItemCount=2147483647\n" ITEMS, "a|b"},
    {"CountPastTheInteger", "ItemCount=4294967297\n" ITEMS, "a|b"},
    {"CountLargestHex", "ItemCount=0x7FFFFFFFFFFFFFFF\n" ITEMS, "a|b"},
    {"CountPastTheKeys", "ItemCount=6\n" ITEMS, "a|b"},
    {"CountNegative", "ItemCount=-5\n" ITEMS, "a|b"},
    {"CountMinusAMillion", "ItemCount=-1000000\n" ITEMS, "a|b"},
    {"CountSmallestInteger", "ItemCount=-2147483648\n" ITEMS, "a|b"},
    {"CountNoNumber", "ItemCount=abc\n" ITEMS, "a|b"},
    {"CountNumberAndText", "ItemCount=3abc\n" ITEMS, "a|b"},
    {"CountFraction", "ItemCount=1.5\n" ITEMS, "a|b"},
    {"CountEmpty", "ItemCount=\n" ITEMS, "a|b"},
};
#undef ITEMS

// LOOKUPDISPL and LOOKUPVAL 1 and 2, then the edit's own text.
#define HISTORY "LOOKUPDISPL1=one\nLOOKUPDISPL2=two\nLOOKUPVAL1=1\nLOOKUPVAL2=2\nDraughtEdit=7\n"
const CountRow kHistoryRows[] = {
    {"NoCount", HISTORY, ""},
    {"CountAsWritten", "LOOKUPCOUNT=2\n" HISTORY, "one|two"},
    {"CountOfOne", "LOOKUPCOUNT=1\n" HISTORY, "one"},
    {"CountZero", "LOOKUPCOUNT=0\n" HISTORY, ""},
    {"CountOneMore", "LOOKUPCOUNT=3\n" HISTORY, "one|two"},
    {"CountHuge", "LOOKUPCOUNT=9999999999999\n" HISTORY, "one|two"},
    {"CountLargestInteger", "LOOKUPCOUNT=2147483647\n" HISTORY, "one|two"},
    {"CountPastTheInteger", "LOOKUPCOUNT=4294967298\n" HISTORY, "one|two"},
    {"CountLargestHex", "LOOKUPCOUNT=0x7FFFFFFFFFFFFFFF\n" HISTORY, "one|two"},
    {"CountPastTheLargest", "LOOKUPCOUNT=99999999999999999999999\n" HISTORY, "one|two"},
    {"CountFive", "LOOKUPCOUNT=5\n" HISTORY, "one|two"},
    {"CountPastTheKeys", "LOOKUPCOUNT=7\n" HISTORY, "one|two"},
    {"CountNegative", "LOOKUPCOUNT=-5\n" HISTORY, "one|two"},
    {"CountSmallestInteger", "LOOKUPCOUNT=-2147483648\n" HISTORY, "one|two"},
    {"CountNoNumber", "LOOKUPCOUNT=abc\n" HISTORY, "one|two"},
    {"CountFraction", "LOOKUPCOUNT=1.5\n" HISTORY, "one|two"},
    {"CountEmpty", "LOOKUPCOUNT=\n" HISTORY, "one|two"},
    // Entries missing below the count are skipped; the ones past them are still read.
    {"GapBelowTheCount", "LOOKUPCOUNT=5\nLOOKUPDISPL1=one\nLOOKUPDISPL4=four\nLOOKUPVAL1=1\nLOOKUPVAL4=4\n"
                         "DraughtEdit=7\n", "one|four"},
    {"EntryPastTheCount", "LOOKUPCOUNT=3\nLOOKUPDISPL1=one\nLOOKUPDISPL2=two\nLOOKUPDISPL9=nine\n"
                          "LOOKUPVAL1=1\nLOOKUPVAL2=2\nDraughtEdit=7\n", "one|two"},
    // Only the keys the count's loop would name: no leading zeros, any case.
    {"LeadingZeroKey", "LOOKUPCOUNT=5\nLOOKUPDISPL01=zero\n" HISTORY, "one|two"},
    {"LowerCaseKeys", "lookupcount=9\nlookupdispl1=one\nlookupdispl2=two\nlookupval1=1\nlookupval2=2\n"
                      "DraughtEdit=7\n", "one|two"},
};
#undef HISTORY

void WriteSection(const std::string& path, const char* lines)
{
    std::ofstream(path, std::ios::binary) << "[Stored]\n" << lines;
}

class ListCountCases : public EditTest, public ::testing::WithParamInterface<CountRow> {};

TEST_P(ListCountCases, ADamagedCountReadsAsNone)
{
    const CountRow& r = GetParam();
    testsupport::TempDir dir;
    WriteSection(dir.file("list.ini"), r.lines);
    TEditListBox* list = KeptList(150, 20, dir.file("list.ini"), "Stored");
    list->Items().Add("before");
    list->LoadPersist();
    EXPECT_EQ(Joined(list->Items()), r.held);
    list->Persist.Enable = false;
}

INSTANTIATE_TEST_SUITE_P(Rows, ListCountCases, ::testing::ValuesIn(kListRows),
                         [](const ::testing::TestParamInfo<CountRow>& i) { return std::string(i.param.name); });

// Edits keeping their text and history in section "Stored" of a file.
class HistoryEditTest : public EditTest {
protected:
    TExEdit* HistoryEdit(const std::string& file) { return EditTest::HistoryEdit(10, 100, file, "Stored"); }
};

class HistoryCountCases : public HistoryEditTest, public ::testing::WithParamInterface<CountRow> {};

TEST_P(HistoryCountCases, ADamagedCountLosesNoEntryTheFileHolds)
{
    const CountRow& r = GetParam();
    testsupport::TempDir dir;
    WriteSection(dir.file("edits.ini"), r.lines);
    TExEdit* ed = HistoryEdit(dir.file("edits.ini"));
    ed->LoadPersist();
    EXPECT_EQ(Joined(*ed->Lookup.DisplayList), r.held);
    const std::string held = r.held;
    const std::string values = held == "one|two"    ? "1|2"
                               : held == "one"      ? "1"
                               : held == "one|four" ? "1|4"
                                                    : "";
    EXPECT_EQ(Joined(*ed->Lookup.ValueList), values);
    EXPECT_EQ(ed->Text(), "7");
    ed->Persistence.Enable = false;
}

INSTANTIATE_TEST_SUITE_P(Rows, HistoryCountCases, ::testing::ValuesIn(kHistoryRows),
                         [](const ::testing::TestParamInfo<CountRow>& i) { return std::string(i.param.name); });

// The edit's end of loading may run again (a read refused and given back): the stored
// history joins the lists once, and what is saved then is what was stored.
TEST_F(HistoryEditTest, TheStoredHistoryJoinsTheListsOnceWhateverTheLoadsAndSavesAgainWhole)
{
    testsupport::TempDir dir;
    WriteSection(dir.file("edits.ini"), "LOOKUPCOUNT=2\nLOOKUPDISPL1=one\nLOOKUPDISPL2=two\nLOOKUPVAL1=1\nLOOKUPVAL2=2\nDraughtEdit=7\n");
    for (int round = 0; round < 3; ++round) {
        TExEdit* ed = HistoryEdit(dir.file("edits.ini"));
        ed->LoadPersist();
        ed->LoadPersist();
        EXPECT_EQ(Joined(*ed->Lookup.DisplayList), "one|two") << "round " << round;
        EXPECT_EQ(Joined(*ed->Lookup.ValueList), "1|2") << "round " << round;
        ed->SavePersist();
        ed->Persistence.Enable = false;
        ed->Free();
    }
}

// A file of many items loads them all, each looked up once: two thousand items, the
// list's own measure taken once, not once an item.
TEST_F(EditTest, ManyStoredItemsLoadWhole)
{
    testsupport::TempDir dir;
    {
        std::ofstream f(dir.file("list.ini"), std::ios::binary);
        f << "[Stored]\nItemCount=2000\n";
        for (int i = 1; i <= 2000; ++i) f << "Item" << i << "=item " << i << "\n";
    }
    TEditListBox* list = KeptList(150, 20, dir.file("list.ini"), "Stored");
    list->LoadPersist();
    ASSERT_EQ(list->Items().Count(), 2000);
    EXPECT_EQ(list->Items().Get(1999), "item 2000");
    list->Persist.Enable = false;
}

// Saved with MaxCount on, the list writes what it holds whatever Count says: the last Count
// items, an end mark, and empty slots only where an earlier save left items; a Count as large
// as an int holds ends at once and reads back as the items.
TEST_F(EditTest, ALargestSaveCountWritesWhatTheListHolds)
{
    struct Row {
        int count;
        const char* before;  // the section before the save
        const char* held;    // the items read back
        int keys;            // Item keys in the file afterwards
    };
    const Row rows[] = {
        {INT_MAX, "", "a|b|c|d|e", 6},
        {100000000, "", "a|b|c|d|e", 6},
        {3, "", "c|d|e", 4},
        {0, "", "", 1},
        {-1, "", "", 1},
        {INT_MIN, "", "", 1},
        {INT_MAX, "Item1=x\nItem2=y\nItem3=z\nItem4=w\nItem5=v\nItem6=u\nItem7=t\nItem8=s\n", "a|b|c|d|e", 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.count);
        testsupport::TempDir dir;
        WriteSection(dir.file("list.ini"), r.before);
        TEditListBox* list = KeptList(150, 20, dir.file("list.ini"), "Stored");
        for (const char* item : {"a", "b", "c", "d", "e"}) list->Items().Add(item);
        list->Persist.MaxCount = true;
        list->Persist.Count = r.count;
        const auto start = std::chrono::steady_clock::now();
        list->SavePersist();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
        base::TStringList keys;
        base::TIniFile(dir.file("list.ini")).ReadSection("Stored", keys);
        int items = 0;
        for (int i = 0; i < keys.Count(); ++i) items += keys.Get(i).rfind("Item", 0) == 0 && keys.Get(i) != "ItemCount";
        EXPECT_EQ(items, r.keys);
        list->LoadPersist();
        EXPECT_EQ(Joined(list->Items()), r.held);
        list->Persist.Enable = false;
    }
}

}  // namespace
