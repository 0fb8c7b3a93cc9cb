// A table of sort cases on columns of one kind and of mixed kinds, and the copy and paste of
// a merged block. Every sort runs in a child process under an alarm, so a sort that never
// ends is one failed case, not a stuck suite.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GridWindow.h"
#include "base/Locale.h"
#include "platform/system/Clipboard.h"
#include "widgets/grid/ExGrid.h"

using namespace platform;
using namespace grid;

namespace {

// ---- cell kinds and an own model of the comparison for cells of one kind

enum Kind { kWord, kInt, kFloat, kDate, kTime, kEmpty, kHtml, kCheck, kCheckOff };

// One cell to sort. The two check kinds carry no text, so their state is known from kind alone and
// a comparison by text sees them as blank.
struct Cell {
    Kind kind;
    std::string text;
};

const char* KindName(Kind k)
{
    // Indexed by Kind, so the order must follow the enum. Both check kinds share a name, which
    // keeps checked and unchecked boxes from counting as different kinds in Kinds().
    static const char* names[] = {"word", "int", "float", "date", "time", "empty", "html", "check", "check"};
    return names[k];
}

int Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// Compares as unsigned bytes, so a byte of 0x80 or above sorts after ASCII even where char is
// signed. When one text is the start of the other, the shorter comes first.
int Bytes(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string Upper(std::string s)
{
    // Folds only a to z and leaves other bytes alone, so the model does not depend on the locale.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Drops everything from a '<' up to its '>', so "<b>c</b>" compares as "c".
std::string NoTags(const std::string& s)
{
    std::string r;
    bool in = false;
    for (char c : s) {
        if (c == '<') in = true;
        else if (c == '>') in = false;
        else if (!in) r += c;
    }
    return r;
}

// An empty text counts as 0, so in the numeric case without blanksLast the model wants blanks
// between -0.25 and 3.14. Other text must start with a number, or stod throws.
double Number(const std::string& s) { return s.empty() ? 0 : std::stod(s); }

// dd/mm/yyyy (or mm/dd/yyyy with us) as yyyymmdd
long DateKey(const std::string& s, bool us)
{
    // Relies on two-digit day and month at fixed positions. "02/01/2000" gives 20000102 day first
    // and 20000201 month first.
    const int a = std::stoi(s.substr(0, 2)), b = std::stoi(s.substr(3, 2)), y = std::stoi(s.substr(6));
    const int d = us ? b : a, m = us ? a : b;
    return long(y) * 10000 + m * 100 + d;
}

// Needs hh:mm with both parts padded to two digits; "10:30" gives 630.
long Minutes(const std::string& s) { return std::stol(s.substr(0, 2)) * 60 + std::stol(s.substr(3, 2)); }

enum Model { mBytes, mNoCase, mNumber, mDateEU, mDateUS, mTime, mHtml, mCheck };

// The ascending order the grid is held to, worked out without calling the grid. It returns -1, 0
// or 1, so the caller can multiply by a sign for a descending sort. It is consulted only for cases
// marked sameKind.
int ModelCompare(Model m, const Cell& a, const Cell& b)
{
    switch (m) {
    case mBytes: return Bytes(a.text, b.text);
    case mNoCase: return Bytes(Upper(a.text), Upper(b.text));
    case mNumber: return Sign(Number(a.text) - Number(b.text));
    case mDateEU: return Sign(double(DateKey(a.text, false) - DateKey(b.text, false)));
    case mDateUS: return Sign(double(DateKey(a.text, true) - DateKey(b.text, true)));
    case mTime: return Sign(double(Minutes(a.text) - Minutes(b.text)));
    case mHtml: return Bytes(NoTags(a.text), NoTags(b.text));
    // An unchecked box counts as 0 and a checked one as 1, so unchecked rows come first when
    // ascending.
    case mCheck: return (a.kind == kCheck) - (b.kind == kCheck);
    }
    return 0;
}

// ---- the cases

const int kAuto = -1;  // the default: AutoFormat, no OnGetFormat

// The capital in "Birch" separates the two text models: by bytes it comes before "ash", without
// case it falls between "ash" and "elm".
std::vector<Cell> Words() { return {{kWord, "oak"}, {kWord, "ash"}, {kWord, "Birch"}, {kWord, "elm"}, {kWord, "yew"}}; }
// Chosen so that text order gives a wrong answer: by bytes "100" comes before "12" and "12" before
// "7".
std::vector<Cell> Ints() { return {{kInt, "12"}, {kInt, "-3"}, {kInt, "100"}, {kInt, "7"}, {kInt, "0042"}}; }
std::vector<Cell> Floats() { return {{kFloat, "7.5"}, {kFloat, "-0.25"}, {kFloat, "3.14"}, {kFloat, "100.5"}}; }
std::vector<Cell> Dates()
{
    // 02/01/2000 and 01/02/2000 change places when day and month are swapped, so reading the dates
    // the wrong way round shows up as a wrong order.
    return {{kDate, "02/01/2000"}, {kDate, "31/12/1999"}, {kDate, "15/06/2010"}, {kDate, "01/02/2000"}};
}
std::vector<Cell> UsDates()
{
    return {{kDate, "02/01/2000"}, {kDate, "12/31/1999"}, {kDate, "06/15/2010"}, {kDate, "01/02/2000"}};
}
// Padded to two digits, so byte order and time order agree. That is why one case can use mBytes
// and another mTime on the same cells.
std::vector<Cell> Times() { return {{kTime, "10:30"}, {kTime, "09:05"}, {kTime, "23:59"}, {kTime, "00:00"}}; }
std::vector<Cell> Empties() { return {{kEmpty, ""}, {kEmpty, ""}}; }
std::vector<Cell> Htmls() { return {{kHtml, "<b>c</b>"}, {kHtml, "<i>a</i>"}, {kHtml, "<u>b</u>"}, {kHtml, "d"}}; }
std::vector<Cell> Checks() { return {{kCheck, ""}, {kCheckOff, ""}, {kCheck, ""}, {kCheckOff, ""}}; }

std::vector<Cell> Join(std::initializer_list<std::vector<Cell>> parts)
{
    std::vector<Cell> r;
    for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// One row of the table. With sameKind false the model is ignored, and only the stability of the
// result is checked.
struct SortCase {
    std::string name;
    int style;  // a TSortStyle, or kAuto
    std::vector<Cell> cells;
    bool sameKind;  // then `model` orders every adjacent pair
    Model model;
    bool blanksLast = false;  // IgnoreBlanks with blLast
};

std::vector<SortCase> SortCases()
{
    std::vector<SortCase> c = {
        {"auto words", kAuto, Words(), true, mBytes},
        {"auto integers", kAuto, Ints(), true, mNumber},
        {"auto floats", kAuto, Floats(), true, mNumber},
        {"auto integers and floats", kAuto, Join({Ints(), Floats()}), true, mNumber},
        {"auto dates", kAuto, Dates(), true, mDateEU},
        {"auto times", kAuto, Times(), true, mBytes},
        {"auto checked", kAuto, Checks(), true, mCheck},
        {"alphabetic words and empty", ssAlphabetic, Join({Words(), Empties()}), true, mBytes},
        {"alphacase words", ssAlphaCase, Words(), true, mBytes},
        {"alphanocase words", ssAlphaNoCase, Words(), true, mNoCase},
        {"numeric numbers and empty", ssNumeric, Join({Ints(), Floats(), Empties()}), true, mNumber},
        {"numeric numbers, blanks last", ssNumeric, Join({Ints(), Floats(), Empties()}), true, mNumber, true},
        {"financial numbers", ssFinancial, Join({Ints(), Floats()}), true, mNumber},
        {"date dates", ssDate, Dates(), true, mDateEU},
        {"date times", ssDate, Times(), true, mTime},
        {"shortdateEU dates", ssShortDateEU, Dates(), true, mDateEU},
        {"shortdateUS dates", ssShortDateUS, UsDates(), true, mDateUS},
        {"html", ssHTML, Htmls(), true, mHtml},
        {"checkbox", ssCheckBox, Checks(), true, mCheck},
        {"auto ash and 12", kAuto, {{kWord, "ash"}, {kInt, "12"}}, false, mBytes},
        {"auto words and empty", kAuto, Join({Words(), Empties()}), false, mBytes},
        {"auto ash, 12, oak, 7", kAuto, {{kWord, "ash"}, {kInt, "12"}, {kWord, "oak"}, {kInt, "7"}}, false, mBytes},
    };
    // Checks go in a separate pool because their cells have empty text, just like the blanks, and
    // would otherwise take part in every mixed case.
    const std::vector<Cell> all = Join({Words(), Ints(), Floats(), Dates(), Times(), Empties(), Htmls()});
    const std::vector<Cell> allChecks = Join({all, Checks()});
    const int styles[] = {kAuto, ssAlphabetic, ssAlphaNoCase, ssNumeric, ssDate, ssShortDateEU, ssShortDateUS,
                          ssFinancial, ssHTML, ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssUnicode, ssCheckBox, ssAlphaCase};
    // Three mixed cases for each of 14 styles add 42 to the 22 written out above.
    for (int s : styles) {
        const std::string n = s == kAuto ? std::string("auto") : "style " + std::to_string(s);
        c.push_back({n + " mixed", s, all, false, mBytes});
        c.push_back({n + " mixed, blanks last", s, all, false, mBytes, true});
        c.push_back({n + " mixed with checks", s, allChecks, false, mBytes});
    }
    return c;
}

enum Method { bySortByColumn, byQSort, byIndexed };
const char* MethodName(Method m)
{
    return m == bySortByColumn ? "SortByColumn" : m == byQSort ? "QSort" : "QSortIndexed";
}

// Column 1 holds the case's cells, column 2 a unique id (r00, r01, ...), column 3 a second
// key. For the indexed sort every cell comes twice, with a different second key.
struct Sorter : gridtest::GridWindow {
    // Held by reference, so the case must outlive the Sorter. The range-for in RunSortCases keeps
    // the table alive for that long.
    const SortCase& k;
    Method method;
    TSortDirection dir;
    std::vector<Cell> rows;  // by id
    Sorter(const SortCase& kase, Method m, TSortDirection d) : k(kase), method(m), dir(d) {}

    // Two digits are enough: the largest case has 32 cells, doubled to 64 for the indexed sort.
    // The padding also makes text order equal id order, which matters when column 2 is a sort key.
    static std::string Id(size_t i) { return (i < 10 ? "r0" : "r") + std::to_string(i); }
    // Maps a row back to its index in rows after a sort has moved it, by reading the number behind
    // the "r".
    size_t IdOf(int r) { return size_t(std::stoi(g->Cells(2, r).substr(1))); }

    void Fill(bool reversed)
    {
        rows.clear();
        for (const Cell& c : k.cells) {
            rows.push_back(c);
            if (method == byIndexed) rows.push_back(c);
        }
        // One row more than the cells, for the fixed heading row 0.
        g->SetRowCount(int(rows.size()) + 1);
        for (size_t i = 0; i < rows.size(); ++i) {
            // Only the placing is reversed: with four cells, id 0 goes to row 4 and id 3 to row 1.
            // An id still names the same entry of rows, so results from both fills can be
            // compared.
            const int r = reversed ? int(rows.size() - i) : int(i + 1);
            g->SetCells(1, r, rows[i].text);
            g->RemoveCheckBox(1, r);  // a box left from the fill before
            if (rows[i].kind == kCheck || rows[i].kind == kCheckOff) g->AddCheckBox(1, r, rows[i].kind == kCheck, false);
            g->SetCells(2, r, Id(i));
            // Gives 0, 2, 4, 1, 3 and repeats. The two copies of a doubled cell have neighbouring
            // ids, so their keys differ by 2 modulo 5 and are never equal.
            g->SetCells(3, r, std::to_string((i * 7) % 5));
        }
    }
    // Sorts on column 1 by the chosen method. Only the first key of the indexed sort follows dir;
    // columns 3 and 2 stay ascending, and the unique id in column 2 settles whatever ties remain.
    void Sort()
    {
        g->SortSettings().Direction = dir;
        g->SortSettings().Column = 1;
        if (method == bySortByColumn) g->SortByColumn(1);
        else if (method == byQSort) g->QSort();
        else {
            TSortIndexList keys;
            keys.AddIndex(1, dir == sdAscending);
            keys.AddIndex(3, true);
            keys.AddIndex(2, true);
            g->SetSortIndexes(keys);
            g->QSortIndexed();
        }
    }
    std::vector<size_t> Order()
    {
        std::vector<size_t> r;
        for (int row = 1; row < g->RowCount(); ++row) r.push_back(IdOf(row));
        return r;
    }
    // The kinds in row order; within a run of rows the grid finds equal, sorted by name.
    std::string Kinds()
    {
        std::string out;
        std::vector<std::string> run;
        for (int row = 1; row < g->RowCount(); ++row) {
            run.push_back(KindName(rows[IdOf(row)].kind));
            // Rows that compare equal may keep their start order, so a run of them has no fixed
            // order of kinds. Sorting the names within the run removes that difference. The other
            // two methods get no such allowance, and each row there is a run of its own.
            const bool tie = row + 1 < g->RowCount() && method == bySortByColumn && g->Compare(1, row, row + 1, dir) == 0;
            if (!tie) {
                std::sort(run.begin(), run.end());
                for (auto& s : run) out += s + ",";
                run.clear();
            }
        }
        return out;
    }
    std::string Texts()
    {
        std::string s;
        for (int row = 1; row < g->RowCount(); ++row) s += "[" + g->Cells(1, row) + "]";
        return s;
    }

    // "" when the case holds, else what went wrong.
    std::string Run()
    {
        Open(500, 300, 4, 3);
        g->SetFixedCols(0);
        g->SetFixedRows(1);
        g->SortSettings().IgnoreBlanks = k.blanksLast;
        // BlankPos is set in either case, though IgnoreBlanks is on only for the blanksLast cases.
        g->SortSettings().BlankPos = k.blanksLast ? blLast : blFirst;
        g->SortSettings().Full = true;
        if (k.style != kAuto) {
            // Captured by value, because the handler is called during later sorts, when this local
            // is gone.
            const TSortStyle st = TSortStyle(k.style);
            g->OnGetFormat = [st](TObject*, int col, TSortStyle& s, std::string&, std::string&) {
                // Other columns keep the style they came in with, so the second and third keys of
                // the indexed sort are not forced into the style under test.
                if (col == 1) s = st;
            };
        }
        Fill(false);
        Sort();
        const int sign = dir == sdAscending ? 1 : -1;
        // With one kind of cell the model can judge every adjacent pair, which is enough to prove
        // the whole column is in order.
        if (k.sameKind) {
            for (int r = 1; r + 1 < g->RowCount(); ++r) {
                const Cell& a = rows[IdOf(r)];
                const Cell& b = rows[IdOf(r + 1)];
                bool ok;
                // When just one of the pair is blank it must be the lower one, in both directions,
                // so sign is left out here.
                if (k.blanksLast && (a.text.empty() != b.text.empty())) ok = b.text.empty();
                else {
                    const int m = ModelCompare(k.model, a, b) * sign;
                    // Equal cells may stand in any order, except in the indexed sort, where column
                    // 3 must not fall from one to the next. That holds for descending sorts too,
                    // since the second key is ascending.
                    ok = m < 0 || (m == 0 && (method != byIndexed || std::stoi(g->Cells(3, r)) <= std::stoi(g->Cells(3, r + 1))));
                }
                if (!ok) return "rows " + std::to_string(r) + "," + std::to_string(r + 1) + " out of order: " + Texts();
            }
            return "";
        }
        // Mixed kinds have no model order, so two properties stand in for it: sorting a sorted
        // grid again must leave every row in place, and starting from the reverse order must give
        // the same sequence of kinds.
        const std::vector<size_t> first = Order();
        const std::string firstKinds = Kinds();
        Sort();
        if (Order() != first) return "a second sort changed the order: " + Texts();
        Fill(true);
        Sort();
        if (Kinds() != firstKinds) return "kinds differ by start order: " + firstKinds + " vs " + Kinds();
        return "";
    }
};

// Runs fn in a child under alarm(10); "" on success, else the reason.
std::string InChild(const std::function<std::string()>& fn)
{
    // The child sends its failure text through this pipe, since its memory is not shared with the
    // parent.
    int fd[2];
    if (pipe(fd) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        // SIGALRM is left at its default action, which ends the process, so an endless sort shows
        // up in the parent as death by that signal.
        alarm(10);
        const std::string r = fn();
        if (!r.empty() && write(fd[1], r.data(), r.size()) < 0) _exit(3);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which a plain
        // exit would run and flush a second time.
        _exit(r.empty() ? 0 : 1);
    }
    // The parent must close its own write end, or the read loop below would never see the end of
    // the pipe.
    close(fd[1]);
    std::string msg;
    char buf[512];
    // Reads to the end before waiting. In the other order, a child with a message larger than the
    // pipe holds would block in write while the parent blocked in waitpid.
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) msg.append(buf, size_t(n));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Has to be looked at first, because WEXITSTATUS means something only for a child that exited
    // normally.
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "did not return within 10 s" : "died by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return msg.empty() ? "exit " + std::to_string(WEXITSTATUS(status)) : msg;
    return "";
}

// Runs the chosen half of the table with every method in both directions, six runs a case, each
// reported on its own so that one failure does not stop the rest.
void RunSortCases(bool sameKind)
{
    EnsurePlatform();
    const base::TFormatSettings saved = base::FormatSettings();
    base::TFormatSettings fs = saved;
    fs.DateSeparator = '/';
    fs.TimeSeparator = ':';
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    fs.ShortDateFormat = "dd/mm/yyyy";
    // Set before the forks so that each child inherits these separators. The date and number texts
    // in the cases are written for them, whatever the machine's locale is.
    base::SetFormatSettings(fs);
    for (const SortCase& k : SortCases()) {
        if (k.sameKind != sameKind) continue;
        for (Method m : {bySortByColumn, byQSort, byIndexed})
            for (TSortDirection d : {sdAscending, sdDescending}) {
                const std::string name =
                    k.name + " / " + MethodName(m) + " / " + (d == sdAscending ? "ascending" : "descending");
                // Capturing by reference is fine here, as InChild has finished with the function
                // before it returns.
                const std::string r = InChild([&] { return Sorter(k, m, d).Run(); });
                EXPECT_EQ(r, "") << name;
                std::printf("CASE | %s | ok | %s | %s\n", name.c_str(), r.empty() ? "ok" : r.c_str(),
                            r.empty() ? "pass" : "FAIL");
            }
    }
    base::SetFormatSettings(saved);
}

// ---- a merged block (1,1)-(2,1) "title" beside "z" at (3,1)

struct MergedBlockTest : ::testing::Test, gridtest::GridWindow {
    // Goes through the same static Block that can be applied to any window, then every test starts
    // with the block unselected.
    void SetUp() override { Block(this); }
    void TearDown() override { Close(); }
    static void Block(gridtest::GridWindow* w)
    {
        w->Open(500, 300, 5, 4);
        w->g->SetFixedCols(0);
        w->g->SetFixedRows(0);
        w->g->SetOptions(w->g->Options() | goEditing);
        w->g->MergeCells(1, 1, 2, 1);
        w->g->SetCells(1, 1, "title");
        w->g->SetCells(3, 1, "z");
    }
    // Selects columns 1 to 3 of row 1, so the copy takes in the base cell, the covered cell and
    // the neighbour.
    static void Select(TExStringGrid* g) { g->SetSelection(TGridRect{1, 1, 3, 1}); }
};

}  // namespace

TEST(OrderCases, SameKindColumnsSortInOrder) { RunSortCases(true); }

TEST(OrderCases, MixedColumnsSortReturnsAndIsStable) { RunSortCases(false); }

TEST_F(MergedBlockTest, CopyGivesTheBaseTextAnEmptyCoveredFieldAndTheNeighbour)
{
    Select(g);
    g->CopySelectionToClipboard();
    // The covered cell still takes up a field, hence two tabs in a row. Without it "z" would be
    // pasted one column too far left.
    EXPECT_EQ(Clipboard()->AsText(), "title\t\tz");
}

// The grid already holds the text being pasted, so what this catches is the empty field of the
// covered cell wiping the text of the block.
TEST_F(MergedBlockTest, PasteBackInPlaceKeepsTheBlockText)
{
    Select(g);
    g->CopySelectionToClipboard();
    Select(g);
    g->PasteSelectionFromClipboard();
    EXPECT_EQ(g->Cells(1, 1), "title");
    EXPECT_EQ(g->Cells(3, 1), "z");
}

// Here the target block starts without text, so both values can only have arrived through the
// clipboard.
TEST_F(MergedBlockTest, PasteIntoAFreshGridWithTheSameBlock)
{
    Select(g);
    g->CopySelectionToClipboard();
    gridtest::GridWindow other;
    other.Open(500, 300, 5, 4);
    other.g->SetFixedCols(0);
    other.g->SetFixedRows(0);
    other.g->SetOptions(other.g->Options() | goEditing);
    other.g->MergeCells(1, 1, 2, 1);
    Select(other.g);
    other.g->PasteSelectionFromClipboard();
    EXPECT_EQ(other.g->Cells(1, 1), "title");
    EXPECT_EQ(other.g->Cells(3, 1), "z");
    other.Close();
}

// The field for the covered cell now holds "x". Were it written through to the base cell, it would
// replace "title".
TEST_F(MergedBlockTest, PasteOfAPlainCopyWithTextInTheCoveredPositionKeepsTheBase)
{
    // the copy comes from cells that are not merged: "title", "x", "z"
    gridtest::GridWindow plain;
    plain.Open(500, 300, 5, 4);
    plain.g->SetFixedCols(0);
    plain.g->SetFixedRows(0);
    plain.g->SetCells(1, 1, "title");
    plain.g->SetCells(2, 1, "x");
    plain.g->SetCells(3, 1, "z");
    Select(plain.g);
    plain.g->CopySelectionToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "title\tx\tz");
    plain.Close();
    // A different text from the copied one, so a paste that leaves the block alone fails as well.
    g->SetCells(1, 1, "old");
    Select(g);
    g->PasteSelectionFromClipboard();
    EXPECT_EQ(g->Cells(1, 1), "title");  // the base cell's own field, not cleared or overwritten
    EXPECT_EQ(g->Cells(3, 1), "z");
}
