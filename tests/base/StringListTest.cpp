/*
 * Exercises a list of strings that carries an object pointer beside each item, and a list of bare
 * pointers. Tests fill a list, change it and compare its whole content through Items. Sorted mode
 * alters the rules: Add then picks the position itself, and the setting for duplicates takes
 * effect. Refused calls raise an exception, and several tests check that the list is unchanged
 * afterwards. Change events can be held back and merged by nested BeginUpdate and EndUpdate pairs.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StringList.h"
#include "support/TestSupport.h"

using namespace base;

namespace {

// Copies the strings in order, so that one comparison checks count, order and content and a
// failure prints them all. Objects are not included and are checked on their own.
std::vector<std::string> Items(const TStrings& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
    return v;
}

using V = std::vector<std::string>;

}  // namespace

TEST(TStringList, AddInsertDeleteAndObjects) {
    TStringList l;
    // The objects are stack variables, so the list must only hold their addresses and never free
    // them.
    int a = 1, b = 2;
    EXPECT_EQ(l.Add("one"), 0);
    EXPECT_EQ(l.AddObject("two", &a), 1);
    // Inserting at the front shifts strings and objects together, which is why &a is found at 2
    // afterwards and not at 1.
    l.InsertObject(0, "zero", &b);
    EXPECT_EQ(Items(l), (V{"zero", "one", "two"}));
    EXPECT_EQ(l.GetObject(0), &b);
    EXPECT_EQ(l.GetObject(2), &a);
    EXPECT_EQ(l.IndexOfObject(&a), 2);
    l.Delete(1);
    EXPECT_EQ(Items(l), (V{"zero", "two"}));
    l.Put(1, "deux");
    EXPECT_EQ(l[1], "deux");
    EXPECT_EQ(l.GetObject(1), &a);  // Put keeps the object
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

// The message must name the index that was asked for. The calls share one list of a single item,
// so the check at the end also shows that the refused ones left it alone.
TEST(TStringList, IndexErrors) {
    TStringList l;
    l.Add("a");
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"Get -1", [&] { l.Get(-1); }, "List index out of bounds (-1)"},
        {"Get 1", [&] { l.Get(1); }, "List index out of bounds (1)"},
        {"Put", [&] { l.Put(5, "x"); }, "List index out of bounds (5)"},
        {"Delete", [&] { l.Delete(1); }, "List index out of bounds (1)"},
        {"Insert", [&] { l.Insert(2, "x"); }, "List index out of bounds (2)"},
        {"GetObject", [&] { l.GetObject(3); }, "List index out of bounds (3)"},
        {"PutObject", [&] { l.PutObject(-2, nullptr); }, "List index out of bounds (-2)"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << " did not raise";
        } catch (const EStringListError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
    // Inserting at Count is allowed and appends; with one item, 1 is the last valid position and 2
    // is refused.
    EXPECT_NO_THROW(l.Insert(1, "end"));
    EXPECT_EQ(Items(l), (V{"a", "end"}));
}

TEST(TStringList, IndexOfIsCaseInsensitiveByDefault) {
    TStringList l;
    l.SetCommaText("Alpha,Beta,gamma");
    EXPECT_EQ(l.IndexOf("BETA"), 1);
    EXPECT_EQ(l.IndexOf("Gamma"), 2);
    EXPECT_EQ(l.IndexOf("delta"), -1);
    // The setting applies at once to an unsorted list, without refilling it.
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf("BETA"), -1);
    EXPECT_EQ(l.IndexOf("Beta"), 1);
}

// Adding to a sorted list puts each string in its place, ignoring case by default. Find reports
// through index even on a miss: the position where the string would go.
TEST(TStringList, SortedAddAndFind) {
    TStringList l;
    l.SetSorted(true);
    for (const char* s : {"pear", "Apple", "fig", "banana"}) l.Add(s);
    EXPECT_EQ(Items(l), (V{"Apple", "banana", "fig", "pear"}));
    int index = -1;
    EXPECT_TRUE(l.Find("FIG", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(l.Find("cherry", index));
    // "cherry" belongs between "banana" at 1 and "fig" at 2, so the answer is 2; "zzz" gives 4,
    // the item count.
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(l.Find("zzz", index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(l.IndexOf("PEAR"), 3);
    // A position chosen by the caller could break the order, so Insert and Put are refused while
    // the list is sorted.
    EXPECT_THROW(l.Insert(0, "x"), EStringListError);
    EXPECT_THROW(l.Put(0, "x"), EStringListError);
}

TEST(TStringList, Duplicates) {
    TStringList l;
    l.SetSorted(true);
    l.Add("b");
    l.Add("a");
    EXPECT_EQ(l.Add("B"), 1);  // dupIgnore: the existing index, nothing added
    EXPECT_EQ(l.Count(), 2);
    int first = 1, second = 2;
    l.PutObject(1, &first);
    EXPECT_EQ(l.AddObject("b", &second), 1);
    EXPECT_EQ(l.GetObject(1), &first);  // the ignored duplicate does not replace the object

    // Changing the setting affects later adds only. "A" matches "a" without regard to case and is
    // refused, and the count stays at 2.
    l.SetDuplicates(TDuplicates::dupError);
    try {
        l.Add("A");
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), "String list does not allow duplicates");
    }
    EXPECT_EQ(l.Count(), 2);

    l.SetDuplicates(TDuplicates::dupAccept);
    l.Add("b");
    l.Add("b");
    EXPECT_EQ(Items(l), (V{"a", "b", "b", "b"}));
    int index = -1;
    // With equal items Find may stop at any of them, so only the string found is checked, not its
    // index.
    EXPECT_TRUE(l.Find("b", index));
    EXPECT_EQ(l[index], "b");

    // Unsorted lists accept anything.
    TStringList u;
    u.SetDuplicates(TDuplicates::dupError);
    u.Add("x");
    EXPECT_NO_THROW(u.Add("x"));
    EXPECT_EQ(u.Count(), 2);
}

TEST(TStringList, SortAndCustomSort) {
    TStringList l;
    l.SetCommaText("c,A,b");
    l.Sort();
    EXPECT_EQ(Items(l), (V{"A", "b", "c"}));
    l.SetCaseSensitive(true);
    l.Sort();
    EXPECT_EQ(Items(l), (V{"A", "b", "c"}));
    l.SetCommaText("c,A,b,B");
    l.Sort();
    EXPECT_EQ(Items(l), (V{"A", "B", "b", "c"}));
    // The function is given indexes, not strings. Comparing b with a instead of a with b turns the
    // order around, giving a descending list.
    l.CustomSort([](const TStringList& list, int a, int b) { return list[b].compare(list[a]); });
    EXPECT_EQ(Items(l), (V{"c", "b", "B", "A"}));
    // Turning Sorted on sorts; changing case sensitivity re-sorts.
    TStringList s;
    s.SetCommaText("b,C,a");
    s.SetCaseSensitive(true);
    s.SetSorted(true);
    // Case-sensitive order puts upper case before lower, so "C" comes first; ignoring case moves
    // it to the end.
    EXPECT_EQ(Items(s), (V{"C", "a", "b"}));
    s.SetCaseSensitive(false);
    EXPECT_EQ(Items(s), (V{"a", "b", "C"}));
}

TEST(TStringList, Text) {
    TStringList l;
    l.Add("a");
    l.Add("");
    l.Add("c");
    // Each item is followed by a line end, the last one too.
    EXPECT_EQ(l.Text(), "a\r\n\r\nc\r\n");
    struct Case {
        const char* text;
        V items;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
        {"\r\n", {""}},
        {" x \n", {" x "}},
    };
    // SetText replaces the old content. CR LF, a lone LF and a lone CR each end one line, so LF
    // followed by CR ends two and leaves an empty item between. A line end at the close of the
    // text adds no further item.
    for (const Case& c : cases) {
        l.SetText(c.text);
        EXPECT_EQ(Items(l), c.items) << c.text;
    }
}

// An item that holds a blank, a comma or a quote is wrapped in quotes, and quotes inside it are
// doubled. Each row is written out and read back, so both directions must agree.
TEST(TStringList, CommaText) {
    struct Case {
        V items;
        const char* text;
    } cases[] = {
        {{"a", "b", "c"}, "a,b,c"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y", "say \"hi\""}, "\"x,y\",\"say \"\"hi\"\"\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        TStringList l;
        for (const auto& s : c.items) l.Add(s);
        EXPECT_EQ(l.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        if (c.items == V{""})
            EXPECT_EQ(Items(back), V{""});
        else
            EXPECT_EQ(Items(back), c.items) << c.text;
    }
    TStringList l;
    l.SetCommaText(" a b ,c,");
    EXPECT_EQ(Items(l), (V{"a", "b", "c", ""}));  // blanks also separate unquoted items
    // The same rules work with other marks: "2;3" is quoted because it contains the delimiter, and
    // the quotes are gone after reading.
    l.SetDelimitedText("1;'2;3';4", ';', '\'');
    EXPECT_EQ(Items(l), (V{"1", "2;3", "4"}));
    EXPECT_EQ(l.DelimitedText(';', '\''), "1;'2;3';4");
}

TEST(TStringList, NamesAndValues) {
    TStringList l;
    l.SetText("Width=3\nname=Boat\nnovalue\n");
    EXPECT_EQ(l.Names(0), "Width");
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.Value("NAME"), "Boat");
    EXPECT_EQ(l.Value("missing"), "");
    EXPECT_EQ(l.IndexOfName("width"), 0);
    // Names match without regard to case, but the line is rewritten with the caller's spelling, so
    // "Width=3" becomes "width=4". An unknown name is appended instead.
    l.SetValue("width", "4");
    EXPECT_EQ(l[0], "width=4");
    l.SetValue("Depth", "1");
    EXPECT_EQ(l[3], "Depth=1");
    l.SetValue("name", "");
    // The name line has been removed, so the later items have moved up by one.
    EXPECT_EQ(Items(l), (V{"width=4", "novalue", "Depth=1"}));
}

TEST(TStringList, MoveExchangeAssign) {
    TStringList l;
    int o = 0;
    l.SetCommaText("a,b,c,d");
    l.PutObject(0, &o);
    // The target is the index the item has after the move: "a" is taken out and ends at 2, behind
    // "b" and "c". Its object goes with it.
    l.Move(0, 2);
    EXPECT_EQ(Items(l), (V{"b", "c", "a", "d"}));
    EXPECT_EQ(l.GetObject(2), &o);
    EXPECT_THROW(l.Move(1, 4), EStringListError);  // refused before anything is removed
    EXPECT_EQ(Items(l), (V{"b", "c", "a", "d"}));
    l.Exchange(0, 3);
    EXPECT_EQ(Items(l), (V{"d", "c", "a", "b"}));
    EXPECT_THROW(l.Exchange(0, 4), EStringListError);
    TStringList m;
    m.Add("old");
    // Assign replaces what was there and brings the objects along, while AddStrings appends, so
    // four items become eight.
    m.Assign(l);
    EXPECT_EQ(Items(m), Items(l));
    EXPECT_EQ(m.GetObject(2), &o);
    m.AddStrings(l);
    EXPECT_EQ(m.Count(), 8);
}

TEST(TStringList, ChangeEventsBatched) {
    TStringList l;
    int changing = 0, changed = 0;
    l.OnChanging = [&](TStringList&) { ++changing; };
    l.OnChange = [&](TStringList&) { ++changed; };
    l.Add("a");
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    l.BeginUpdate();
    // Updates nest. The inner EndUpdate reports nothing, and the outer one leaves a single
    // OnChanging and OnChange for both the Add and the Delete.
    l.BeginUpdate();
    l.Add("b");
    l.Delete(0);
    l.EndUpdate();
    EXPECT_EQ(changed, 1);
    l.EndUpdate();
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    l.SetText("x\ny\nz");  // one batch
    EXPECT_EQ(changed, 3);
    l.Clear();
    l.Clear();  // nothing to clear: no event
    EXPECT_EQ(changed, 4);
    // The count must return to zero, or later changes would stay unreported.
    EXPECT_EQ(l.UpdateCount(), 0);
}

TEST(TStringList, FileRoundTrip) {
    testsupport::TempDir scratch("korvelo-sl");
    const std::string dir = scratch.str();
    const std::string f = dir + "/list.txt";
    TStringList l;
    l.SetCommaText("a,b,c");
    l.SaveToFile(f);
    std::string raw;
    // The raw bytes are checked because loading also accepts other line ends and would hide a
    // wrong one.
    ASSERT_TRUE(ReadFile(f, raw));
    EXPECT_EQ(raw, "a\r\nb\r\nc\r\n");
    TStringList back;
    EXPECT_TRUE(back.LoadFromFile(f));
    EXPECT_EQ(Items(back), (V{"a", "b", "c"}));
    EXPECT_THROW(back.LoadFromFile(dir + "/none.txt"), EInOutError);
    // A failed load must not clear the list first.
    EXPECT_EQ(back.Count(), 3);
    // Saving does not create folders that are missing from the path.
    EXPECT_THROW(l.SaveToFile(dir + "/no/such/folder.txt"), EInOutError);
}

TEST(TList, Basics) {
    int a = 1, b = 2, c = 3;
    TList l;
    EXPECT_EQ(l.Add(&a), 0);
    l.Add(nullptr);
    l.Add(&b);
    // The list is now c, a, null, b, which puts &b at 3. Null entries are allowed and counted
    // until Pack removes them.
    l.Insert(0, &c);
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.First(), &c);
    EXPECT_EQ(l.Last(), &b);
    EXPECT_EQ(l.IndexOf(&b), 3);
    l.Pack();
    EXPECT_EQ(l.Count(), 3);
    // Pack left c, a, b. The exchange gives b, a, c, and the move then takes b to the end: a, c,
    // b.
    l.Exchange(0, 2);
    EXPECT_EQ(l[0], &b);
    l.Move(0, 2);
    EXPECT_EQ(l[2], &b);
    // Remove returns the index the pointer had, or -1 if it is not in the list.
    EXPECT_EQ(l.Remove(&a), 0);
    EXPECT_EQ(l.Remove(&a), -1);
    l.Add(&a);
    // This function receives the stored pointers, unlike CustomSort, which passes indexes.
    // Subtracting is fine for values this small.
    l.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
    EXPECT_EQ(*static_cast<int*>(l[0]), 1);
    EXPECT_EQ(*static_cast<int*>(l[2]), 3);
    l.Put(0, &c);
    EXPECT_EQ(l[0], &c);
}

TEST(TList, IndexErrors) {
    TList l;
    try {
        l.Get(0);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
    // On an empty list First and Last raise instead of returning null, which would look like a
    // stored null pointer.
    EXPECT_THROW(l.First(), EListError);
    EXPECT_THROW(l.Last(), EListError);
    EXPECT_THROW(l.Delete(0), EListError);
    EXPECT_THROW(l.Insert(1, nullptr), EListError);
    EXPECT_THROW(l.Put(-1, nullptr), EListError);
    // With one item, 0 is valid and 1 is the first index out of range, so these calls fail on
    // their second argument.
    l.Add(nullptr);
    EXPECT_THROW(l.Move(0, 1), EListError);
    EXPECT_THROW(l.Exchange(0, 1), EListError);
}

// A file that cannot be loaded is refused with its reason and the list kept: over the
// size cap (sparse, so the test writes nothing), a FIFO (not waited on) and a folder.
TEST(StringList, LoadRefusesWithTheReasonAndKeepsTheList) {
    testsupport::TempDir scratch("korvelo-sl");
    const std::string big = scratch.file("big.txt"), fifo = scratch.file("fifo.txt");
    // The file must exist before truncate can extend it; one byte over the limit is the smallest
    // size that has to be refused.
    ASSERT_TRUE(WriteFileAtomic(big, "a\n"));
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxTextFileSize + 1)), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, so a load that did so
    // would hang this test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path, reason;
    } cases[] = {
        {big, "too large (" + std::to_string(kMaxTextFileSize + 1) + " bytes"},
        {fifo, "not a regular file"},
        {scratch.str(), "it is a folder"},
        {scratch.file("none.txt"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        TStringList l;
        l.SetCommaText("a,b");
        try {
            l.LoadFromFile(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const EInOutError& e) {
            // The message is searched for parts, since it must hold both the reason and the path
            // but its full wording is not fixed here.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
        EXPECT_EQ(Items(l), (V{"a", "b"}));
    }
}
