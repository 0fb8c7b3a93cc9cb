// The line store: lines with objects and property objects, the longest line, and what
// it does for an editor (tabs, notices, the caret, deletions through the editor).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "MemoFixture.h"
#include "base/Exception.h"
#include "base/StringList.h"
#include "tests/support/TestSupport.h"

using namespace memo;
using memotest::MemoTest;

namespace {

std::string Join(const TExMemoStrings& s)
{
    std::string out;
    for (int i = 0; i < s.Count(); ++i) out += (i ? "|" : "") + s.Get(i);
    return out;
}

}  // namespace

TEST(LineStore, PlainListOperationsKeepLengthsAndLongestLine)
{
    struct Step {
        const char* what;
        std::function<void(TExMemoStrings&)> op;
        const char* text;
        int longest;
    };
    const std::vector<Step> steps = {
        {"add", [](TExMemoStrings& s) { s.Add("abc"); }, "abc", 3},
        {"add tab kept", [](TExMemoStrings& s) { s.Add("a\tb"); }, "abc|a\tb", 3},
        {"insert longer", [](TExMemoStrings& s) { s.Insert(0, "hello!"); }, "hello!|abc|a\tb", 6},
        {"put shorter over the longest", [](TExMemoStrings& s) { s.Put(0, "hi"); }, "hi|abc|a\tb", 3},
        {"delete the longest", [](TExMemoStrings& s) { s.Delete(1); }, "hi|a\tb", 3},
        {"delete out of range", [](TExMemoStrings& s) { s.Delete(7); }, "hi|a\tb", 3},
        {"delete negative", [](TExMemoStrings& s) { s.Delete(-1); }, "hi|a\tb", 3},
        {"two equally long, one goes", [](TExMemoStrings& s) { s.Add("xyz"); s.Delete(1); }, "hi|xyz", 3},
        {"clear", [](TExMemoStrings& s) { s.Clear(); }, "", 0},
    };
    TExMemoStrings store;
    for (const Step& st : steps) {
        st.op(store);
        EXPECT_EQ(Join(store), st.text) << st.what;
        EXPECT_EQ(store.MaxLength(), st.longest) << st.what;
    }
}

TEST(LineStore, RangeErrorsOfGetPutInsertRaise)
{
    TExMemoStrings store;
    store.Add("a");
    EXPECT_THROW(store.Get(1), base::EStringListError);
    EXPECT_THROW(store.Put(-1, "x"), base::EStringListError);
    EXPECT_THROW(store.Insert(3, "x"), base::EStringListError);
    EXPECT_EQ(store.GetObject(5), nullptr);
    store.PutObject(5, &store);  // ignored
    EXPECT_EQ(Join(store), "a");
}

TEST(LineStore, PropertyObjectsWrapTheCallersObject)
{
    TExMemoStrings store;
    int a = 0, b = 0;
    store.AddObject("x", &a);
    EXPECT_EQ(store.GetLineProp(0), nullptr);
    TLineProp* p = store.CreateProp(0);
    EXPECT_EQ(p->FObject, &a);
    EXPECT_EQ(store.GetObject(0), &a);
    store.PutObject(0, &b);
    EXPECT_EQ(p->FObject, &b);
    EXPECT_EQ(store.GetObject(0), &b);
    EXPECT_FALSE(p->FBreakPoint || p->FExecutable || p->FBookmark || p->FHasStyle);
    EXPECT_TRUE(p->FErrorPos.empty() && p->FErrorLen.empty());
    // A deleted line's property object stays owned until the store is cleared.
    store.Delete(0);
    EXPECT_EQ(store.PropCount(), 1);
    store.Clear();
    EXPECT_EQ(store.PropCount(), 0);
    EXPECT_EQ(store.GetLineProp(0), nullptr);
}

TEST(LineStore, RealCountIgnoresAnEmptyText)
{
    TExMemoStrings store;
    EXPECT_EQ(store.GetRealCount(), 0);
    store.Add("");
    EXPECT_EQ(store.GetRealCount(), 0);
    store.Add("");
    EXPECT_EQ(store.GetRealCount(), 2);
}

TEST_F(MemoTest, AddExpandsTabsAndRecordsTheExpandedLength)
{
    memo->SetTabSize(4);
    memo->Lines()->Clear();
    memo->Lines()->Add("a\tb");
    EXPECT_EQ(memo->Lines()->Get(0), "a    b");
    EXPECT_EQ(memo->Lines()->LineLength(0), 6);
    EXPECT_EQ(memo->MaxLength(), 6);
}

TEST_F(MemoTest, ClearAndAddRecordNoUndoAndLeaveNoStrayLine)
{
    SetText({"one", "two", "three"});
    memo->SetCursor(1, 2);  // the caret below the first line
    Type("x");
    ASSERT_TRUE(memo->CanUndo());
    const int entries = memo->UndoList()->Count();
    memo->Lines()->Clear();
    EXPECT_EQ(memo->Lines()->Count(), 0);
    memo->Lines()->Add("log 1");
    memo->Lines()->Add("log 2");
    EXPECT_EQ(Text(), "log 1|log 2");
    EXPECT_EQ(memo->UndoList()->Count(), entries);
    EXPECT_EQ(memo->CurX(), 0);
    EXPECT_EQ(memo->CurY(), 0);
}

TEST_F(MemoTest, AddFiresOnChangeAndUpdatesTheLongestLine)
{
    memo->Lines()->Clear();
    int changes = 0;
    memo->OnChange = [&](platform::TObject*) { ++changes; };
    memo->Lines()->Add("short");
    memo->Lines()->Add("a much longer line");
    EXPECT_GT(changes, 0);
    EXPECT_EQ(memo->MaxLength(), 18);
}

TEST_F(MemoTest, DeleteGoesThroughTheEditorAndCanBeUndone)
{
    SetText({"a", "b", "c", "d"});
    memo->SetCursor(0, 3);
    memo->Lines()->Delete(1);
    EXPECT_EQ(Text(), "a|c|d");
    EXPECT_EQ(memo->CurY(), 2);  // the caret line moved up with its text
    memo->Undo();
    EXPECT_EQ(Text(), "a|b|c|d");
}

TEST_F(MemoTest, LoadAndSaveKeepTheTextAndClearUndo)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("text.txt");
    SetText({"first\tline", "second"});
    Type("x");
    memo->Lines()->SaveToFile(file);
    memo->Lines()->Clear();
    memo->Lines()->LoadFromFile(file);
    EXPECT_EQ(Text(), "xfirst    line|second");
    EXPECT_FALSE(memo->CanUndo());
    EXPECT_THROW(memo->Lines()->LoadFromFile(dir.file("missing.txt")), base::EInOutError);
    EXPECT_EQ(Text(), "xfirst    line|second");
    // A file over the size cap (sparse) is refused at once with its size; the text stays.
    const std::string big = dir.file("big.txt");
    memo->Lines()->SaveToFile(big);
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(base::kMaxTextFileSize + 1)), 0);
    try {
        memo->Lines()->LoadFromFile(big);
        ADD_FAILURE() << "loaded";
    } catch (const base::EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("too large (" + std::to_string(base::kMaxTextFileSize + 1)),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Text(), "xfirst    line|second");
}

TEST_F(MemoTest, PerLineMarksAsATable)
{
    SetText({"a", "b", "c"});
    struct Mark {
        const char* name;
        std::function<void(int, bool)> set;
        std::function<bool(int)> get;
    };
    const std::vector<Mark> marks = {
        {"breakpoint", [&](int l, bool v) { memo->SetBreakPoint(l, v); }, [&](int l) { return memo->BreakPoint(l); }},
        {"executable", [&](int l, bool v) { memo->SetExecutable(l, v); }, [&](int l) { return memo->Executable(l); }},
        {"bookmark", [&](int l, bool v) { memo->SetBookmark(l, v); }, [&](int l) { return memo->Bookmark(l); }},
        {"wrapped", [&](int l, bool v) { memo->SetWrapped(l, v); }, [&](int l) { return memo->Wrapped(l); }},
    };
    // The Get form reads what the property form reads.
    const std::vector<std::function<bool(int)>> getters = {
        [&](int l) { return memo->GetBreakPoint(l); }, [&](int l) { return memo->GetExecutable(l); },
        [&](int l) { return memo->GetBookmark(l); }, [&](int l) { return memo->GetWrapped(l); }};
    for (std::size_t k = 0; k < marks.size(); ++k) {
        marks[k].set(2, true);
        EXPECT_TRUE(getters[k](2)) << marks[k].name;
        EXPECT_FALSE(getters[k](1)) << marks[k].name;
        marks[k].set(2, false);
        EXPECT_FALSE(getters[k](2)) << marks[k].name;
    }
    for (const Mark& m : marks) {
        EXPECT_FALSE(m.get(1)) << m.name;
        m.set(1, true);
        EXPECT_TRUE(m.get(1)) << m.name;
        EXPECT_FALSE(m.get(0)) << m.name;
        m.set(7, true);  // outside the lines: nothing
        EXPECT_FALSE(m.get(7)) << m.name;
        EXPECT_FALSE(m.get(-1)) << m.name;
        m.set(1, false);
        EXPECT_FALSE(m.get(1)) << m.name;
    }
    memo->SetBreakPoint(0, true);
    memo->SetExecutable(2, true);
    memo->ClearBreakpoints();
    memo->ClearExecutableLines();
    EXPECT_FALSE(memo->BreakPoint(0));
    EXPECT_FALSE(memo->Executable(2));
    TStyle style;
    style.InBracket = 1;
    memo->SetLineStyle(2, style);
    TStyle back;
    EXPECT_TRUE(memo->GetLineStyle(2, back));
    EXPECT_EQ(back, style);
    memo->Lines()->Put(1, "changed");  // a change above drops it
    EXPECT_FALSE(memo->GetLineStyle(2, back));
    memo->SetLineStyle(2, style);
    memo->ClearLineStyles();
    EXPECT_FALSE(memo->GetLineStyle(2, back));
    EXPECT_FALSE(memo->GetLineStyle(9, back));
}

TEST_F(MemoTest, TextAtPositionsWithoutUndo)
{
    SetText({"abcdef"});
    memo->InsertTextAtXY("XY", 8, 0);
    EXPECT_EQ(Text(), "abcdef  XY");
    memo->DeleteTextAtXY(1, 0, 2);
    EXPECT_EQ(Text(), "adef  XY");
    memo->DeleteTextAtXY(1, 0, -4);
    memo->DeleteTextAtXY(1, 5, 1);
    EXPECT_EQ(Text(), "adef  XY");
    EXPECT_FALSE(memo->CanUndo());
}

// The logical number of a line (lines above it that are not continuations), asked in any
// order and after every kind of change, is what counting from the start gives.
TEST(LineStore, UnwrappedBeforeCountsAsFromTheStartAfterEveryChange)
{
    TExMemoStrings s;
    for (int i = 0; i < 60; ++i) {
        s.DoAdd("line " + std::to_string(i));
        if (i % 3 == 1 || i % 7 == 0) s.SetWrapped(i, true);
    }
    auto counted = [&](int index) {
        int n = 0;
        for (int i = 0; i < index; ++i) n += !s.IsWrapped(i);
        return n;
    };
    auto askAll = [&](const char* after) {
        SCOPED_TRACE(after);
        // Far and near, up and down: from either end and from the last answer.
        for (int index : {0, 59, 60, 30, 31, 29, 55, 3, 45, 44, 58, 1, 60, 20}) {
            index = std::min(index, s.Count());
            EXPECT_EQ(s.UnwrappedBefore(index), counted(index)) << index;
        }
    };
    askAll("filled");
    s.SetWrapped(40, true);
    askAll("one more continuation");
    s.SetWrapped(1, false);
    askAll("one continuation less");
    s.UnwrappedBefore(30);
    s.DoInsert(10, "new");
    askAll("a line inserted above the last answer");
    s.UnwrappedBefore(30);
    s.DoDelete(4);
    s.DoDelete(52);
    askAll("lines deleted");
    s.AssignEx(s.WorkLines());
    askAll("assigned again");
    s.ClearStrings();
    EXPECT_EQ(s.UnwrappedBefore(0), 0);
    EXPECT_EQ(s.UnwrappedBefore(5), 0);
}

// The place last asked (a row, its column in its paragraph, the paragraph) does not outlive
// the rows it named: rows taken away by a rewrap leave the row after them, of the next
// paragraph, in their place, and asking again gives what counting from the start gives.
TEST(LineStore, APlaceAskedInRowsTakenAwayIsNotKept)
{
    for (const bool firstEmpty : {true, false}) {
        SCOPED_TRACE(firstEmpty);
        TExMemoStrings s;
        // A paragraph whose pieces a trim emptied: "" and an empty continuation (or "ab" and one).
        s.DoAdd(firstEmpty ? "" : "ab");
        s.DoAdd("");
        s.SetWrapped(1, true);
        s.DoAdd("xyz");
        s.DoAdd("end");
        int col = -1, paragraph = -1;
        s.TextPos(0, 1, col, paragraph);
        EXPECT_EQ(col, firstEmpty ? 0 : 2);
        EXPECT_EQ(paragraph, 0);
        // The empty continuation goes; "xyz" is row 1 and paragraph 1.
        s.ReplaceWrapped(1, 1, {});
        ASSERT_EQ(Join(s), std::string(firstEmpty ? "" : "ab") + "|xyz|end");
        s.TextPos(1, 1, col, paragraph);
        EXPECT_EQ(col, 1);
        EXPECT_EQ(paragraph, 1);
        int x = -1, y = -1;
        s.StoredPos(2, 1, x, y);
        EXPECT_EQ(x, 2);
        EXPECT_EQ(y, 1);
        s.StoredPos(1, 2, x, y);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 2);
    }
}

// A walk of a count of characters through a paragraph's rows, as the rows stand, after
// random runs of every change the store makes to its rows (lines added, put in, taken out
// one or many at once, rows replaced by more or fewer, a line put, spliced, grown into parts,
// continuations set and cleared, the whole text assigned or emptied), is what reading each
// row in turn gives.
TEST(LineStore, RunsWithoutABlankAreTheRowsReadOneByOne)
{
    // The walk read row by row: false at a blank or the paragraph's end, else where it ends.
    auto read = [](const TExMemoStrings& s, int y, std::size_t count, int& row, std::size_t& x) {
        for (int i = std::max(0, y); i < s.Count(); ++i) {
            if (i != y && !s.IsWrapped(i)) return false;
            const std::size_t len = std::size_t(s.LineLength(i));
            if (s.Slice(i, 0, std::min(len, count)).find(' ') != std::string::npos) return false;
            if (len > count) {
                row = i;
                x = count;
                return true;
            }
            count -= len;
        }
        return false;
    };
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // Rows of a few letters, a blank in one row in blankOdds (most blocks of rows have none),
        // now and then a row held in parts.
        const int blankOdds = seed % 2 ? 20000 : 3000;
        auto text = [&](int most) {
            if (pick(0, 3000) == 0) return std::string(70000 + std::size_t(pick(0, 100)), pick(0, 3) ? 'q' : ' ');
            std::string t(std::size_t(pick(0, most)), 'a');
            for (char& c : t) c = char('a' + pick(0, 4));
            if (!t.empty() && pick(0, blankOdds) == 0) t[std::size_t(pick(0, int(t.size()) - 1))] = ' ';
            return t;
        };
        auto texts = [&](int n) {
            std::vector<std::string> v;
            for (int k = 0; k < n; ++k) v.push_back(text(5));
            return v;
        };
        TExMemoStrings s;
        s.ReplaceWrapped(0, 0, texts(5000));
        for (int step = 0; step < 250; ++step) {
            const int n = s.Count(), at = pick(0, std::max(0, n - 1));
            const int op = pick(0, 13);
            switch (op) {
            case 0: s.DoAdd(text(5)); break;
            case 1: s.DoInsert(pick(0, n), text(5)); break;
            case 2: s.DoDelete(at, pick(1, 3000)); break;
            case 3: s.ReplaceWrapped(at, pick(0, 40), texts(pick(0, 40))); break;
            case 4: s.ReplaceWrapped(at, pick(0, 3), texts(pick(1024, 3000))); break;
            case 5: s.ReplaceWrapped(at, pick(500, 3000), texts(pick(0, 5))); break;
            case 6:
                if (n) s.DoPut(at, pick(0, 2) ? text(6) : "a b");
                break;
            case 7:
                if (n) {
                    const std::size_t len = std::size_t(s.LineLength(at)), from = std::size_t(pick(0, int(len)));
                    s.Splice(at, from, std::size_t(pick(0, 3)), pick(0, 2) ? (pick(0, 1) ? "x" : "yz") : " ");
                }
                break;
            case 8:
                if (n) s.Splice(at, 0, 0, std::string(pick(0, 1) ? 70000 : 3, 'w'));  // into parts, or a little
                break;
            case 9:
            case 10:
                for (int k = 0; k < 50 && at + k < n; ++k) s.SetWrapped(at + k, pick(0, 20) != 0);
                break;
            case 11: s.AssignEx(s.WorkLines()); break;
            case 12:
                if (pick(0, 10) == 0) {
                    if (pick(0, 1))
                        s.ClearStrings();
                    else
                        s.Clear();
                    s.ReplaceWrapped(0, 0, texts(pick(0, 4000)));
                }
                break;
            default:
                for (int k = 0; k < 20 && at + k < n; ++k) s.SetWrapped(at + k, true);
                break;
            }
            // From anywhere, and from the rows above the change.
            for (int q = 0; q < 8; ++q) {
                const int y = q % 2 ? pick(-1, s.Count()) : std::max(-1, at - pick(0, 3000));
                const int reach = pick(0, 9);
                const std::size_t count = std::size_t(reach < 3 ? pick(0, 40) : pick(0, reach < 9 ? 12000 : 200000));
                int row = -7, wantRow = -7;
                std::size_t x = 99, wantX = 99;
                const bool got = s.RunWithoutBlank(y, count, row, x), want = read(s, y, count, wantRow, wantX);
                ASSERT_EQ(got, want) << "seed " << seed << " step " << step << " change " << op << " row " << y
                                     << " count " << count;
                if (want) {
                    ASSERT_EQ(row, wantRow) << "seed " << seed << " step " << step << " change " << op;
                    ASSERT_EQ(x, wantX) << "seed " << seed << " step " << step << " change " << op;
                }
            }
        }
    }
}
