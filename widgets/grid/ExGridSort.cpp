// Sorting the normal rows by a column, putting them back, filtering rows by column
// conditions and finding cells by text.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExObj.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/html/HtmlText.h"

using namespace platform;

namespace grid {

namespace {

int Sign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

int Bytewise(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);  // char_traits<char> compares as unsigned bytes
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

std::string UpperAZ(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

bool Number(std::string s, const std::string& prefix, const std::string& suffix, bool financial, double& v)
{
    if (!prefix.empty())
        if (const size_t p = s.find(prefix); p != std::string::npos) s.erase(p, prefix.size());
    if (!suffix.empty())
        if (const size_t p = s.find(suffix); p != std::string::npos) s.erase(p, suffix.size());
    if (financial) s = RemoveSeps(s);
    else s = FixDecimalSeparator(s);
    if (s.empty()) {
        v = 0;
        return true;
    }
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    if (std::isnan(v)) v = 0;  // "nan" would tie with every number
    return end && *end == '\0';
}

// The value a text sorts by as a number: what it reads as, 0 when it does not read.
double NumberKey(const std::string& s, const std::string& prefix, const std::string& suffix, bool financial)
{
    double v = 0;
    return Number(s, prefix, suffix, financial, v) ? v : 0;
}

double Finite(double d) { return std::isfinite(d) ? d : 0; }

// A date and time in the user's format; 0 for an empty text or one that does not read.
double DateValue(const std::string& s)
{
    base::TDateTime d = 0, t = 0;
    if (s.empty()) return 0;
    if (base::TryStrToDate(s, d)) return d;
    if (const size_t sp = s.find(' '); sp != std::string::npos && base::TryStrToDate(s.substr(0, sp), d)) {
        const size_t rest = s.find_first_not_of(' ', sp);
        if (rest == std::string::npos) return d;
        if (base::TryStrToTime(s.substr(rest), t)) return d + t;
        return 0;
    }
    return base::TryStrToTime(s, t) ? t : 0;
}

// A text that automatic sorting takes for a date: the first date separator at the second
// or third character, with a digit on each side of it.
bool LooksLikeDate(const std::string& s)
{
    const size_t p = s.find(base::DateSeparator());
    if (p == std::string::npos || p < 1 || p > 2 || p + 1 >= s.size()) return false;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(s[p - 1]) && digit(s[p + 1]);
}

// What an automatic sort takes a cell for, in the order the kinds sort in: two cells of one
// kind compare as that kind, two of different kinds by their kinds, so that the comparison
// is an order whichever of the two comes first.
enum class AutoKind { Empty, Number, Date, Text, Check };

AutoKind KindOf(const std::string& t, bool check)
{
    if (check) return AutoKind::Check;
    if (t.empty()) return AutoKind::Empty;
    const TAutoType at = IsType(t);
    if (at == TAutoType::atNumeric || at == TAutoType::atFloat) return AutoKind::Number;
    if (LooksLikeDate(t)) return AutoKind::Date;
    return AutoKind::Text;
}

int Locale(const std::u16string& a, const std::u16string& b, bool ignoreCase)
{
    const int c = CompareStringLocale(a, b, ignoreCase);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// The grid's update lock, ended also when a comparison raises.
struct UpdateLock {
    TExStringGrid* g;
    explicit UpdateLock(TExStringGrid* grid) : g(grid) { g->BeginUpdate(); }
    ~UpdateLock() { g->EndUpdate(); }
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
};

}  // namespace

int TExStringGrid::Compare(int ACol, int ARow1, int ARow2, TSortDirection Direction)
{
    const std::string t1 = GetCellEx(ACol, ARow1), t2 = GetCellEx(ACol, ARow2);
    TSortStyle style = SortSettings().AutoFormat ? ssAutomatic : ssAlphabetic;
    std::string prefix, suffix;
    GetColFormat(ACol, style, prefix, suffix);
    int res = 0;
    bool byKind = false;  // two cells of different kinds in an automatic sort
    if (style == ssAutomatic) {
        const AutoKind k1 = KindOf(t1, GetCellType(ACol, ARow1) == ctCheckBox);
        const AutoKind k2 = KindOf(t2, GetCellType(ACol, ARow2) == ctCheckBox);
        byKind = k1 != k2;
        if (byKind) res = k1 < k2 ? -1 : 1;
        style = k1 == AutoKind::Check ? ssCheckBox
              : k1 == AutoKind::Number ? ssNumeric
              : k1 == AutoKind::Date   ? ssDate
                                       : ssAlphabetic;
    }
    if (!byKind) switch (style) {
    case ssNumeric:
    case ssFinancial: {
        // a text that does not read counts as 0, as an empty one does
        const bool fin = style == ssFinancial;
        res = Sign(NumberKey(t1, prefix, suffix, fin) - NumberKey(t2, prefix, suffix, fin));
        break;
    }
    case ssDate: res = Sign(Finite(DateValue(t1)) - Finite(DateValue(t2))); break;
    case ssShortDateEU: res = Sign(Finite(StrToShortDateEU(t1)) - Finite(StrToShortDateEU(t2))); break;
    case ssShortDateUS: res = Sign(Finite(StrToShortdateUS(t1)) - Finite(StrToShortdateUS(t2))); break;
    case ssAlphaNoCase: res = Bytewise(UpperAZ(t1), UpperAZ(t2)); break;
    case ssAnsiAlphaCase:
    case ssAnsiAlphaNoCase: res = Locale(AnsiToWide(t1), AnsiToWide(t2), style == ssAnsiAlphaNoCase); break;
    case ssUnicode: res = Locale(WideCells(ACol, ARow1), WideCells(ACol, ARow2), true); break;
    case ssHTML: res = Bytewise(html::HTMLStrip(t1), html::HTMLStrip(t2)); break;
    case ssCheckBox: {
        bool s1 = false, s2 = false;
        GetCheckBoxState(ACol, ARow1, s1);
        GetCheckBoxState(ACol, ARow2, s2);
        res = s1 == s2 ? 0 : s1 ? 1 : -1;
        break;
    }
    case ssCustom:
        if (OnCustomCompare) OnCustomCompare(this, t1, t2, res);
        break;
    case ssRaw:
        if (OnRawCompare) OnRawCompare(this, ACol, ARow1, ARow2, res);
        break;
    case ssImages: {
        const int k1 = GetCellImageIdx(ACol, ARow1), k2 = GetCellImageIdx(ACol, ARow2);
        res = k2 < k1 ? 1 : k1 == k2 ? 0 : -1;
        break;
    }
    default: res = Bytewise(t1, t2);
    }
    if (SortSettings().IgnoreBlanks && t1.empty() != t2.empty()) {
        const int first = SortSettings().BlankPos == blFirst ? -1 : 1;
        res = t1.empty() ? first : -first;
        if (Direction == sdDescending) res = -res;
    }
    return res;
}

int TExStringGrid::CompareLine(int ACol, int ARow1, int ARow2)
{
    // Columns before the first hold nothing to compare.
    for (int c = std::max(ACol, 0); c < GetAllColCount(); ++c) {
        const int r = Compare(c, ARow1, ARow2, SortSettings().Direction);
        if (r != 0 || !SortSettings().Full) return r;
    }
    return 0;
}

int TExStringGrid::CompareLineIndexed(int Index, int ARow1, int ARow2)
{
    const TSortIndexList& keys = SortIndexes();
    for (int k = Index; k >= 0 && k < keys.Count(); ++k) {
        const bool down = keys.SortDirections(k);
        const int r = Compare(keys.SortColumns(k), ARow1, ARow2, down ? sdDescending : sdAscending);
        if (r != 0) return down ? -r : r;
        if (!SortSettings().Full) break;
    }
    return 0;
}

void TExStringGrid::QuickSortRows(int ACol, int FromRow, int ToRow)
{
    const int sign = SortSettings().Direction == sdAscending ? 1 : -1;
    sort_.lastSortSign = sign;
    SortRange(FromRow, ToRow, [&](int a, int b) { return CompareLine(ACol, a, b) == -sign; });
}

void TExStringGrid::QuickSortRowsIndexed(int Index, int FromRow, int ToRow)
{
    // each entry of the index list carries its own direction
    SortRange(FromRow, ToRow, [&](int a, int b) { return CompareLineIndexed(Index, a, b) < 0; });
}

void TExStringGrid::QuickSortRowsRef(int, int FromRow, int ToRow)
{
    if (FromRow < 0 || ToRow >= PreSortOrder().Count()) return;  // no order kept for these rows
    SortRange(FromRow, ToRow, [&](int a, int b) { return PreSortOrder().Items(a) < PreSortOrder().Items(b); });
}

void TExStringGrid::QuickSort(int ACol, int FromRow, int ToRow)
{
    const TRowsChange change(*this);
    QuickSortRows(ACol, FromRow, ToRow);
}

void TExStringGrid::QuickSortIndexed(int FromRow, int ToRow)
{
    const TRowsChange change(*this);
    QuickSortRowsIndexed(0, FromRow, ToRow);
}

bool TExStringGrid::SortLine(int ACol, int ARow1, int ARow2)
{
    // no sort has set a direction yet: ascending
    const int sign = sort_.lastSortSign != 0 ? sort_.lastSortSign : 1;
    // Columns before the first hold nothing to compare.
    for (int c = std::max(ACol, 0); c < GetAllColCount(); ++c) {
        const int r = Compare(c, ARow1, ARow2, SortSettings().Direction);
        if (r == sign) {
            SortSwapRows(ARow1, ARow2);
            return true;
        }
        if (r != 0) return false;
    }
    return false;
}

int TExStringGrid::Search(const std::string& Text)
{
    if (RowCount() <= 1) return -1;
    const int col = SortSettings().Show() ? SortSettings().Column : 1;
    for (int r = FixedRows(); r < RowCount(); ++r) {
        std::string t = GetStrippedCell(col, r).substr(0, Text.size());
        if (UpperAZ(t) == Text) return r;
    }
    return -1;
}

void TExStringGrid::InitSortXRef()
{
    sort_.preSortOrder.Clear();
    for (int r = 0; r < RowCount(); ++r) sort_.preSortOrder.Add(r);
}

void TExStringGrid::SortByColumn(int ACol)
{
    const TRowsChange change(*this);
    if (RowCount() < 2) return;
    const int sign = SortSettings().Direction == sdAscending ? 1 : -1;
    sort_.lastSortSign = sign;
    const int last = RowCount() - FixedFooters() - 2;
    // An order puts n rows in place within n passes; a comparison that is none (an
    // application's) ends there too.
    const int passes = std::max(last - FixedRows() + 2, 1);
    bool swapped = true;
    for (int pass = 0; swapped && pass < passes; ++pass) {
        swapped = false;
        for (int r = FixedRows(); r <= last; ++r)
            if (Compare(ACol, r, r + 1, SortSettings().Direction) == sign) {
                SortSwapRows(r, r + 1);
                swapped = true;
            }
    }
    Invalidate();
}

void TExStringGrid::QSort() { QSort(SortSettings().Column); }

void TExStringGrid::QSort(int ACol)
{
    SortRows([&] { QuickSortRows(ACol, FixedRows(), RowCount() - FixedFooters() - 1); }, TSortKind::Rows);
}

void TExStringGrid::QSortIndexed()
{
    if (SortIndexes().Count() == 0) throw EExGridError("No indexes specified for indexed sort");
    SortRows([&] { QuickSortRowsIndexed(0, FixedRows(), RowCount() - FixedFooters() - 1); }, TSortKind::Indexed);
}

// Each expanded node's children sorted, a nested node moving with the rows it covers. The
// rows are all shown meanwhile, so that display and real rows are one; each row's own
// reason to be hidden travels with it, and the nodes hide theirs again after.
void TExStringGrid::QSortGroup()
{
    const TRowsChange change(*this);
    const int col = SortSettings().Column;
    const int sign = SortSettings().Direction == sdAscending ? 1 : -1;
    sort_.lastSortSign = sign;
    std::vector<unsigned char> why(std::size_t(GetAllRowCount()), 0);
    for (const auto& h : indexMap_.HiddenRows())
        if (h->Idx >= 0 && h->Idx < int(why.size())) why[std::size_t(h->Idx)] = h->HiddenBy;
    // Marks by display row that the sort does not move stay on the display rows they mark.
    const bool keepMarks = !MouseActions.RowSelectPersistent && !(MouseActions.DisjunctRowSelect && Navigation.MoveRowOnSort);
    std::vector<int> marked;
    if (keepMarks)
        for (int r : indexMap_.MarkedRows())
            if (!IsHiddenRow(r)) marked.push_back(RemapRow(r));
    BeginUpdate();
    ShowAllHiddenRows();
    SortRows(
        [&] {
            const int last = RowCount() - FixedFooters();
            const std::vector<TNodeSpan> nodes = NodeSpans();
            std::vector<int> nodeEnd(std::size_t(RowCount()), -1);
            for (const TNodeSpan& n : nodes)
                if (n.Row < RowCount()) nodeEnd[std::size_t(n.Row)] = n.End;
            // Inner nodes first: an outer node's sort then moves their blocks whole.
            for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
                if (it->Contracted || it->Span <= 2 || it->Row < FixedRows()) continue;
                const int from = it->Row + 1, end = std::min(it->End, last);
                std::vector<std::pair<int, int>> blocks;  // first row, row after
                for (int r = from; r < end;) {
                    const int e = nodeEnd[std::size_t(r)] > r ? std::min(nodeEnd[std::size_t(r)], end) : r + 1;
                    blocks.push_back({r, e});
                    r = e;
                }
                if (blocks.size() < 2) continue;
                std::stable_sort(blocks.begin(), blocks.end(), [&](const auto& a, const auto& b) {
                    return CompareLine(col, a.first, b.first) == -sign;
                });
                std::vector<int> order;
                for (const auto& [b, e] : blocks)
                    for (int r = b; r < e; ++r) order.push_back(r);
                std::vector<unsigned char> moved(order.size());
                for (std::size_t k = 0; k < order.size(); ++k) moved[k] = why[std::size_t(order[k])];
                std::copy(moved.begin(), moved.end(), why.begin() + from);
                PermuteRows(from, order);
            }
        },
        TSortKind::Group);
    for (unsigned char reason = 1; reason <= 3; ++reason) {
        TIntList rows;
        for (std::size_t r = 0; r < why.size(); ++r)
            if (why[r] == reason) rows.Add(int(r));
        if (rows.Count() == 0) continue;
        const auto was = std::exchange(hidingFor_, reason);
        base::ScopeExit back([this, was] { hidingFor_ = was; });
        HideRowList(rows);
    }
    SettleHiddenRows();  // the marks below go by the rows the nodes leave shown
    if (keepMarks) {
        for (int r : indexMap_.MarkedRows()) indexMap_.SetMarked(r, false);
        for (int d : marked)
            if (d < RowCount()) indexMap_.SetMarked(RemapRowInv(d), true);
    }
    EndUpdate();
}

namespace {

// Fixed column 0 (row labels) kept in place while the rows move under it; put back also
// when the sort raises.
struct KeepFirstColumn {
    TExStringGrid* g;
    std::vector<std::string> texts;
    KeepFirstColumn(TExStringGrid* grid, bool keep) : g(grid)
    {
        if (!keep) return;
        texts.reserve(size_t(g->RowCount()));
        for (int r = 0; r < g->RowCount(); ++r) texts.push_back(g->GetGridCell(0, r));
    }
    ~KeepFirstColumn()
    {
        for (int r = 0; r < int(texts.size()) && r < g->RowCount(); ++r)
            if (g->GetGridCell(0, r) != texts[size_t(r)]) g->SetGridCell(0, r, texts[size_t(r)]);
    }
    KeepFirstColumn(const KeepFirstColumn&) = delete;
    KeepFirstColumn& operator=(const KeepFirstColumn&) = delete;
};

}  // namespace

void TExStringGrid::SortRows(const std::function<void()>& Work, TSortKind Kind)
{
    const TRowsChange change(*this);
    if (PreSortOrder().Count() != RowCount()) InitSortXRef();
    if (Kind == TSortKind::Rows) sort_.sortKeys.Clear();
    const int old = Row();
    const bool follow = Navigation.MoveRowOnSort || Kind == TSortKind::Group;
    {
        KeepFirstColumn keep(this, SortSettings().NormalCellsOnly && FixedCols() > 0);
        UpdateLock lock(this);
        sort_.followedRow = old;
        Work();
        const int want = follow ? sort_.followedRow : old;
        sort_.followedRow = -1;
        if (want != Row() && want >= FixedRows() && want < RowCount()) {
            const auto paused = edit_.PauseStarted();
            SetRow(want);
        }
        if (Kind == TSortKind::Rows && OnRowUpdate && !Navigation.MoveRowOnSort) OnRowUpdate(this, old, Row());
    }
}

void TExStringGrid::SortRange(int from, int to, const std::function<bool(int, int)>& Before)
{
    // Rows outside the grid have nothing to sort.
    from = std::max(from, 0);
    to = std::min(to, RowCount() - 1);
    if (to <= from) return;
    // A stable order of the rows, then the rows swapped into it. The merge asks each pair
    // once and reads only its own ranges: it ends with every row once whatever Before says.
    std::vector<int> order(size_t(to - from + 1));
    std::iota(order.begin(), order.end(), from);
    std::vector<int> merged(order.size());
    for (size_t width = 1; width < order.size(); width *= 2) {
        for (size_t lo = 0; lo < order.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, order.size()), hi = std::min(lo + 2 * width, order.size());
            size_t a = lo, b = mid, k = lo;
            while (a < mid && b < hi) merged[k++] = Before(order[b], order[a]) ? order[b++] : order[a++];
            while (a < mid) merged[k++] = order[a++];
            while (b < hi) merged[k++] = order[b++];
        }
        order.swap(merged);
    }
    PermuteRows(from, order);
}

void TExStringGrid::PermuteRows(int from, const std::vector<int>& order)
{
    std::vector<int> at(order.size());  // row now holding the content that started at each row
    std::iota(at.begin(), at.end(), from);
    std::vector<int> where(order.size());  // inverse of `at`
    std::iota(where.begin(), where.end(), from);
    for (size_t k = 0; k < order.size(); ++k) {
        const int want = order[k];               // the content that belongs at row from + k
        const int cur = at[size_t(want - from)];  // where it is now
        const int dst = from + int(k);
        if (cur == dst) continue;
        const int other = where[size_t(dst - from)];  // the content now at dst
        SortSwapRows(cur, dst);
        at[size_t(want - from)] = dst;
        at[size_t(other - from)] = cur;
        where[size_t(dst - from)] = want;
        where[size_t(cur - from)] = other;
    }
}

void TExStringGrid::QUnSort()
{
    const TRowsChange change(*this);
    if (PreSortOrder().Count() != RowCount()) return;
    KeepFirstColumn keep(this, SortSettings().NormalCellsOnly && FixedCols() > 0);
    UpdateLock lock(this);
    QuickSortRowsRef(0, 0, RowCount() - 1);
}

bool TExStringGrid::MatchFilter(int ARow)
{
    bool result = true;
    for (int k = 0; k < Filter().Count(); ++k) {
        const TFilterData& f = Filter().Items(k);
        std::string t = GetCellEx(f.Column, ARow);
        if (!f.Prefix.empty() && t.rfind(f.Prefix, 0) == 0) t.erase(0, f.Prefix.size());
        if (!f.Suffix.empty()) {
            const size_t p = t.find(f.Suffix);
            if (p != std::string::npos && p + f.Suffix.size() == t.size()) t.erase(p);
        }
        const bool m = MatchStrEx(f.Condition, t, f.CaseSensitive);
        switch (f.Operation) {
        case foSHORT:
            result = m;
            if (!m) return false;
            break;
        case foNONE: result = m; break;
        case foAND: result = result && m; break;
        case foXOR: result = result != m; break;
        case foOR: result = result || m; break;
        }
    }
    return result;
}

void TExStringGrid::FilterRow(int ARow)
{
    const TRowsChange change(*this);
    if (MatchFilter(ARow)) return;
    const auto was = std::exchange(hidingFor_, TGridIndexMap::kHiddenByFilter);
    base::ScopeExit back([this, was] { hidingFor_ = was; });
    HideRow(RemapRowInv(ARow));
}

void TExStringGrid::ApplyFilter()
{
    const TRowsChange change(*this);
    const int from = FixedRows(), to = RowCount() - FixedFooters() - 1;
    const int n = to - from + 1;
    TIntList fail;
    for (int r = from; r <= to; ++r) {
        if (!MatchFilter(r)) fail.Add(RemapRowInv(r));
        if (OnFilterProgress && n > 0) OnFilterProgress(this, short(std::nearbyint((r - from + 1) * 100.0 / n)));
    }
    if (fail.Count() > 0) {
        const auto was = std::exchange(hidingFor_, TGridIndexMap::kHiddenByFilter);
        base::ScopeExit back([this, was] { hidingFor_ = was; });
        HideRowList(fail);
    }
    if (OnFilterProgress) OnFilterProgress(this, 100);
}

void TExStringGrid::SetFilterActive(bool v)
{
    // While a stream is read the rows and the filter are not all there yet: Loaded applies it.
    if (ComponentState() & csLoading) {
        filterState_.activeOnLoad = v;
        return;
    }
    const TRowsChange change(*this);
    // The grid's own fixed rows, as written unfiltered: not the one FixedRowAlways shows.
    if (!filterState_.Switch(v, OwnFixedRows())) return;
    if (v) {
        {
            UpdateLock lock(this);
            ApplyFilter();
        }
        selectionHidden_ = false;
    } else {
        const bool hidden = selectionHidden_;
        // The rows the filter hid come back; the user's and the nodes' stay hidden.
        indexMap_.DropReason(0, GetAllRowCount(), TGridIndexMap::kHiddenByFilter);
        SettleHiddenRows();  // before the fixed rows come back
        SetFixedRows(filterState_.filterFixedRows);
        if (hidden) UnHideSelection();
    }
    CalcFooter(-1);
    FloatFooterUpdate();
}

bool TExStringGrid::MatchCell(int ACol, int ARow, bool Wide)
{
    const int col = (find_.findParams & fnIncludeHiddenColumns) ? ACol : RemapCol(ACol);
    return Wide ? find_.Matches(WideCells(col, ARow)) : find_.Matches(GetCellEx(col, ARow));
}

static_assert(TFindState::kMatchCase == TExStringGrid::fnMatchCase && TFindState::kMatchFull == TExStringGrid::fnMatchFull &&
              TFindState::kMatchRegular == TExStringGrid::fnMatchRegular &&
              TFindState::kMatchStart == TExStringGrid::fnMatchStart &&
              TFindState::kIgnoreTags == TExStringGrid::fnIgnoreHTMLTags);

namespace {

// The first cell to test, as an index in search order over the range (Left..Right, Top..Bottom);
// -1 or the cell count when nothing is left. The search begins one step after the start cell;
// (-1, -1) and a start outside both bounds begin at the first (last, backwards) cell.
long long FindStartIndex(TPoint start, TRect range, bool rowWise, bool back)
{
    const long long w = range.Right - range.Left + 1, h = range.Bottom - range.Top + 1;
    const bool inCols = start.X >= range.Left && start.X <= range.Right;
    const bool inRows = start.Y >= range.Top && start.Y <= range.Bottom;
    if ((start.X == -1 && start.Y == -1) || (!inCols && !inRows)) return back ? w * h - 1 : 0;
    // the walk goes along the minor axis, then on to the next major line
    long long major = rowWise ? start.Y : start.X, minor = rowWise ? start.X : start.Y;
    const long long majLo = rowWise ? range.Top : range.Left, majHi = rowWise ? range.Bottom : range.Right;
    const long long minLo = rowWise ? range.Left : range.Top, minHi = rowWise ? range.Right : range.Bottom;
    if (!back) {
        if (major < majLo) return 0;
        if (major > majHi) return w * h;
        if (++minor < minLo) minor = minLo;
        else if (minor > minHi) {
            if (++major > majHi) return w * h;
            minor = minLo;
        }
    } else {
        if (major > majHi) return w * h - 1;
        if (major < majLo) return -1;
        if (--minor > minHi) minor = minHi;
        else if (minor < minLo) {
            if (--major < majLo) return -1;
            minor = minHi;
        }
    }
    return (major - majLo) * (minHi - minLo + 1) + (minor - minLo);
}

}  // namespace

TPoint TExStringGrid::FindInternal(TPoint StartCell, TFindParameters Params, bool Wide)
{
    find_.findParams = Params;
    if (ColCount() == 0 || RowCount() == 0 || ColCount() == FixedCols() || RowCount() == FixedRows())
        return TPoint{-1, -1};
    const bool all = Params & fnIncludeFixed;
    int c0 = all ? 0 : FixedCols(), r0 = all ? 0 : FixedRows();
    int c1 = all ? ColCount() - 1 : ColCount() - FixedRightCols() - 1;
    int r1 = all ? RowCount() - 1 : RowCount() - FixedFooters() - 1;
    if (Params & fnIncludeHiddenColumns) c1 += NumHiddenColumns();
    if (Params & fnFindInCurrentRow) r0 = r1 = Row();
    if (Params & fnFindInCurrentCol) c0 = c1 = (Params & fnIncludeHiddenColumns) ? GetRealCol() : Col();
    const bool rowWise = Params & fnDirectionLeftRight;
    const bool back = Params & fnBackward;
    // cells in search order as one index; the search starts after StartCell
    const long long w = c1 - c0 + 1, h = r1 - r0 + 1;
    if (w <= 0 || h <= 0) return TPoint{-1, -1};
    long long k = FindStartIndex(StartCell, TRect{c0, r0, c1, r1}, rowWise, back);
    for (; k >= 0 && k < w * h; k += back ? -1 : 1) {
        const int c = int(rowWise ? c0 + k % w : c0 + k / h), r = int(rowWise ? r0 + k / w : r0 + k % h);
        if (MatchCell(c, r, Wide)) {
            if (Params & fnAutoGoto) {
                const int dc = (Params & fnIncludeHiddenColumns) ? RemapColInv(c) : c;
                if (dc >= FixedCols() && dc < ColCount() && r >= FixedRows()) {
                    SetCol(dc);
                    SetRow(r);
                }
            }
            return TPoint{c, r};
        }
    }
    return TPoint{-1, -1};
}

TPoint TExStringGrid::Find(TPoint StartCell, const std::string& Text, TFindParameters Params)
{
    find_.SetText(Text, Params);
    return find_.findPos = FindInternal(StartCell, Params, false);
}

TPoint TExStringGrid::FindWide(TPoint StartCell, const std::u16string& WideText, TFindParameters Params)
{
    find_.findWideText = WideText;
    return find_.findPos = FindInternal(StartCell, Params, true);
}

TPoint TExStringGrid::FindFirst(const std::string& Text, TFindParameters Params)
{
    return Find(TPoint{-1, -1}, Text, Params);
}

// After the last match this gives (-1, -1); the call after that starts from the first cell again.
TPoint TExStringGrid::FindNext()
{
    const std::string text = find_.findText;
    return Find(find_.findPos, text, find_.findParams);
}

}  // namespace grid
