/*
 * Translates indices by walking sorted records, and rewrites those records whenever rows or
 * columns change. hiddenRows_, nodes_ and summaries_ must stay ascending, since the lookups stop
 * early or search by halves; changes either shift entries without reordering them or sort again
 * afterwards. Marks and placed controls are keyed by real row and follow the same shifts. Node
 * coverage and levels are built on the first question and kept in tree_ until NodesChanged drops
 * it. Columns use plain flag tables with a separate count of hidden ones, which HideColumn and
 * ShowColumn keep in step.
 */
#include "widgets/grid/GridIndexMap.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "base/Checked.h"
#include "base/StringList.h"
#include "platform/controls/Grids.h"
#include "widgets/grid/ExObj.h"

namespace grid {

namespace {
// The most rows a grid holds.
constexpr int kMaxRows = platform::TCustomGrid::MaxLines;

// A hidden row's cells, one a real column, follow Count columns inserted at ACol (empty ones
// come in) or removed from there (theirs go with their properties).
void InsertColumnsInto(TGridItem& h, int ACol, int Count)
{
    base::TStringList& items = h.Items();
    // A record may hold fewer cells than the grid has columns; an insert at or past its end adds
    // nothing to it.
    if (ACol >= items.Count()) return;
    // Keeps the record's cell count within MaxLines; if no room is left, Count falls to 0 or below
    // and the loop does not run.
    Count = std::min(Count, platform::TCustomGrid::MaxLines - items.Count());
    for (int i = 0; i < Count; ++i) items.Insert(ACol, std::string());
}

void RemoveColumnsFrom(TGridItem& h, int ACol, int Count)
{
    base::TStringList& items = h.Items();
    for (int i = 0; i < Count && ACol < items.Count(); ++i) {
        // The cell's object is deleted before its entry, because the entry holds the pointer used
        // here. ACol stays put, as the following cells slide down into it.
        delete static_cast<platform::TObject*>(items.GetObject(ACol));
        items.Delete(ACol);
    }
}
}  // namespace

// visibleCols_ has no initialiser of its own, so every slot is set here to agree with
// hiddenColCount_ starting at 0.
TGridIndexMap::TGridIndexMap() { std::fill(std::begin(visibleCols_), std::end(visibleCols_), true); }

TGridIndexMap::~TGridIndexMap() = default;

// ---------------------------------------------------------------- rows

int TGridIndexMap::RemapRow(int ARow) const
{
    // Counts the hidden rows strictly before ARow. With rows 2 and 5 hidden, real row 6 becomes 4,
    // and hidden row 5 also becomes 4, the place of the next shown row.
    int n = 0;
    for (const auto& h : hiddenRows_) {
        if (h->Idx >= ARow) break;  // ascending
        ++n;
    }
    return ARow - n;
}

int TGridIndexMap::RemapRowInv(int ARow) const
{
    if (ARow < 0) return -1;
    // Walk the records in order: each hidden index at or below the running result pushes it on.
    int r = ARow;
    // With rows 2, 3 and 5 hidden, display row 2 goes to 3, then 4, and stops because 5 lies
    // beyond it. Display row 3 goes on through 4 and 5 to 6. The test on INT_MAX keeps the
    // increment from overflowing.
    for (const auto& h : hiddenRows_) {
        if (h->Idx > r || r == INT_MAX) break;
        ++r;
    }
    return r;
}

TGridItem* TGridIndexMap::FindHiddenRow(int ARow) const
{
    // Searching from the back finds the record added last when several share an index, as
    // InsertHidden puts equals after one another.
    for (auto it = hiddenRows_.rbegin(); it != hiddenRows_.rend(); ++it)
        if ((*it)->Idx == ARow) return it->get();
    return nullptr;
}

void TGridIndexMap::InsertHidden(std::unique_ptr<TGridItem> Item)
{
    // Reads Idx before the record is moved into the list. The mark stays when no switch was given
    // or when the switch holds.
    if (marksByReal_ && !*marksByReal_) SetMarked(Item->Idx, false);
    auto at = std::upper_bound(hiddenRows_.begin(), hiddenRows_.end(), Item->Idx,
                               [](int idx, const std::unique_ptr<TGridItem>& h) { return idx < h->Idx; });
    hiddenRows_.insert(at, std::move(Item));
}

std::unique_ptr<TGridItem> TGridIndexMap::TakeHidden(std::size_t Index)
{
    // Ownership leaves the slot before the slot is erased, so the record outlives it. Index is not
    // checked and must be below HiddenRowCount().
    std::unique_ptr<TGridItem> item = std::move(hiddenRows_[Index]);
    hiddenRows_.erase(hiddenRows_.begin() + std::ptrdiff_t(Index));
    return item;
}

void TGridIndexMap::AddReason(int From, int To, unsigned char Why)
{
    // Both ends are inclusive. Only rows that already have a record take the reason; none is
    // created here.
    for (auto& h : hiddenRows_)
        if (h->Idx >= From && h->Idx <= To) h->HiddenBy |= Why;
}

void TGridIndexMap::DropReason(int From, int To, unsigned char Why)
{
    // A record left with no reason stays in the list and still counts in RemapRow until it is
    // taken out. Hides then answers by node coverage alone.
    for (auto& h : hiddenRows_)
        if (h->Idx >= From && h->Idx <= To) h->HiddenBy &= static_cast<unsigned char>(~Why);
}

void TGridIndexMap::InsertedRows(int Real, int Count)
{
    if (Count < 1 || Real < 0) return;
    // Rows end below the grid's largest count: a count past it is refused before any change.
    const int last = std::max(Real, hiddenRows_.empty() ? 0 : hiddenRows_.back()->Idx);
    base::CheckCount(Count, std::max(0, kMaxRows - 1 - last));
    // Every index from Real on grows by the same amount, so the list stays ascending without a
    // sort.
    for (auto& h : hiddenRows_)
        if (h->Idx >= Real) h->Idx += Count;
    // Rows past the end of marks_ read as unmarked, so an insert there needs no new flags.
    if (Real >= 0 && Real < int(marks_.size())) marks_.insert(marks_.begin() + Real, std::size_t(Count), false);
    // Only a node's starting row moves; its Span is left as it was, here and in RemovedRows.
    for (TNode& n : nodes_)
        if (n.Row >= Real) n.Row += Count;
    for (int& r : summaries_)
        if (r >= Real) r += Count;
    for (int i = 0; i < placed_.Count(); ++i)
        if (TControlItem& it = placed_.GetControl(i); it.Row >= Real) it.Row += Count;
    NodesChanged();
}

void TGridIndexMap::RemovedRows(const std::vector<int>& Removed)
{
    for (auto& h : hiddenRows_) {
        // lower_bound gives the number of removed rows before this one, which is how far it moves
        // up. With rows 2 and 5 removed, a record at 6 goes to 4.
        const int below = int(std::lower_bound(Removed.begin(), Removed.end(), h->Idx) - Removed.begin());
        h->Idx -= below;
    }
    // Erases from the highest row down, so the lower indices still to be erased keep their
    // meaning.
    for (auto it = Removed.rbegin(); it != Removed.rend(); ++it)
        if (*it >= 0 && *it < int(marks_.size())) marks_.erase(marks_.begin() + *it);
    if (Removed.empty()) return;
    auto gone = [&](int r) { return std::binary_search(Removed.begin(), Removed.end(), r); };
    auto below = [&](int r) { return int(std::lower_bound(Removed.begin(), Removed.end(), r) - Removed.begin()); };
    // Records of removed rows go before the others are renumbered; afterwards a surviving row
    // could carry a removed row's old number and be dropped by mistake.
    std::erase_if(nodes_, [&](const TNode& n) { return gone(n.Row); });
    for (TNode& n : nodes_) n.Row -= below(n.Row);
    std::erase_if(summaries_, gone);
    for (int& r : summaries_) r -= below(r);
    // Runs backwards so that removing a control does not shift the ones still to be visited.
    for (int i = placed_.Count() - 1; i >= 0; --i) {
        TControlItem& it = placed_.GetControl(i);
        if (gone(it.Row)) placed_.RemoveControl(i);
        else it.Row -= below(it.Row);
    }
    NodesChanged();
}

void TGridIndexMap::SwappedRows(int RealA, int RealB, bool Marks)
{
    const int a = RealA, b = RealB;
    if (a == b || a < 0 || b < 0 || a >= kMaxRows || b >= kMaxRows) return;
    auto other = [a, b](int r) { return r == a ? b : r == b ? a : r; };
    if (!nodes_.empty() || !summaries_.empty()) {
        for (TNode& n : nodes_) n.Row = other(n.Row);
        for (int& r : summaries_) r = other(r);
        // Exchanging row numbers can break the ascending order that the binary searches need.
        // Sorting restores it and drops the cached tree.
        SortRecords();
    }
    for (int i = 0; i < placed_.Count(); ++i) placed_.GetControl(i).Row = other(placed_.GetControl(i).Row);
    if (!Marks) return;
    const int n = int(marks_.size());
    const bool ma = a < n && marks_[std::size_t(a)], mb = b < n && marks_[std::size_t(b)];
    // Equal marks need no exchange, which also avoids growing marks_ for two unmarked rows.
    if (ma == mb) return;
    if (std::max(a, b) >= n) marks_.resize(std::size_t(std::max(a, b)) + 1);
    marks_[std::size_t(a)] = mb;
    marks_[std::size_t(b)] = ma;
}

void TGridIndexMap::MovedShownRow(int From, int To)
{
    if (From == To || From < 0 || To < 0 || From >= kMaxRows || To >= kMaxRows) return;
    const int lo = std::min(From, To), hi = std::max(From, To);
    std::vector<int> keys;  // the real rows of the display rows lo..hi
    // The keys come out ascending, which the search in moved relies on. With real row 2 hidden,
    // display rows 1 to 3 give 1, 3 and 4.
    for (int d = lo; d <= hi; ++d) keys.push_back(RemapRowInv(d));
    // Growing to the highest key makes every index used below valid.
    if (keys.back() >= int(marks_.size())) marks_.resize(std::size_t(keys.back()) + 1);
    std::vector<char> v;
    for (int k : keys) v.push_back(marks_[std::size_t(k)] ? 1 : 0);
    // A move down rotates the flags left by one, a move up rotates them right. Moving display row
    // 1 to 3 over keys 1, 3, 4 carries real row 1's mark to 4, 3's to 1 and 4's to 3.
    if (From < To) std::rotate(v.begin(), v.begin() + 1, v.end());
    else std::rotate(v.rbegin(), v.rbegin() + 1, v.rend());
    for (std::size_t i = 0; i < keys.size(); ++i) marks_[std::size_t(keys[i])] = v[i] != 0;
    // the record of keys[i] goes to keys[i - 1] (moved up) or keys[i + 1] (moved down)
    auto moved = [&](int r) {
        const auto it = std::lower_bound(keys.begin(), keys.end(), r);
        // Rows outside the moved range, and hidden rows between the keys, keep their records.
        if (it == keys.end() || *it != r) return r;
        const std::size_t i = std::size_t(it - keys.begin());
        if (From < To) return i == 0 ? keys.back() : keys[i - 1];
        return i + 1 == keys.size() ? keys.front() : keys[i + 1];
    };
    for (int i = 0; i < placed_.Count(); ++i) placed_.GetControl(i).Row = moved(placed_.GetControl(i).Row);
    if (nodes_.empty() && summaries_.empty()) return;
    for (TNode& n : nodes_) n.Row = moved(n.Row);
    for (int& r : summaries_) r = moved(r);
    SortRecords();
}

void TGridIndexMap::SortRecords()
{
    std::sort(nodes_.begin(), nodes_.end(), [](const TNode& x, const TNode& y) { return x.Row < y.Row; });
    std::sort(summaries_.begin(), summaries_.end());
    NodesChanged();
}

bool TGridIndexMap::Hides(int Real) const
{
    if (const TGridItem* h = FindHiddenRow(Real); h && h->HiddenBy != 0) return true;
    return Covered(Real);
}

// ---------------------------------------------------------------- nodes and summary rows

const TGridIndexMap::TNode* TGridIndexMap::FindNode(int Real) const
{
    const auto it = std::lower_bound(nodes_.begin(), nodes_.end(), Real, [](const TNode& n, int r) { return n.Row < r; });
    return it != nodes_.end() && it->Row == Real ? &*it : nullptr;
}

TGridIndexMap::TNode* TGridIndexMap::NodeAt(int Real)
{
    const auto it = std::lower_bound(nodes_.begin(), nodes_.end(), Real, [](const TNode& n, int r) { return n.Row < r; });
    return it != nodes_.end() && it->Row == Real ? &*it : nullptr;
}

void TGridIndexMap::PutNode(int Real, int Span)
{
    if (Real < 0) return;
    const auto it = std::lower_bound(nodes_.begin(), nodes_.end(), Real, [](const TNode& n, int r) { return n.Row < r; });
    // Replacing a node also resets its contracted mark. A new one goes in at the position found,
    // so the order holds.
    if (it != nodes_.end() && it->Row == Real) *it = TNode{Real, Span, false};
    else nodes_.insert(it, TNode{Real, Span, false});
    NodesChanged();
}

void TGridIndexMap::SetNodeSpan(int Real, int Span)
{
    if (TNode* n = NodeAt(Real)) {
        n->Span = Span;
        NodesChanged();
    }
}

void TGridIndexMap::SetContracted(int Real, bool Contracted)
{
    if (TNode* n = NodeAt(Real)) {
        n->Contracted = Contracted;
        NodesChanged();
    }
}

bool TGridIndexMap::DropNode(int Real)
{
    const TNode* n = NodeAt(Real);
    if (!n) return false;
    nodes_.erase(nodes_.begin() + (n - nodes_.data()));
    NodesChanged();
    return true;
}

void TGridIndexMap::ClearNodes()
{
    nodes_.clear();
    NodesChanged();
}

// Each node adds 1 where its range begins and takes 1 away where it ends; a running sum then gives
// the count at every row. Nodes at row 2 with span 4 and row 3 with span 2 end at 6 and 5, giving
// levels 1, 2, 2, 1 for rows 2 to 5 and 0 at row 6. The result stays valid only until the next
// NodesChanged.
const TGridIndexMap::TTree& TGridIndexMap::Tree() const
{
    if (tree_) return *tree_;
    auto t = std::make_unique<TTree>();
    // Where each node ends: its span, or with none the next node's row (or no end).
    std::vector<long long> ends(nodes_.size());
    long long last = 0;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const TNode& n = nodes_[i];
        ends[i] = n.Span > 0                 ? std::min<long long>(static_cast<long long>(n.Row) + n.Span, kMaxRows)
                  : i + 1 < nodes_.size() ? nodes_[i + 1].Row
                                            : LLONG_MAX;
        if (ends[i] != LLONG_MAX) last = std::max(last, ends[i]);
        else if (n.Contracted) t->coveredFrom = std::min(t->coveredFrom, static_cast<long long>(n.Row) + 1);
    }
    // One entry beyond the last end leaves room for the subtraction made at that end.
    t->levels.assign(std::size_t(last) + 1, 0);
    t->covers.assign(std::size_t(last) + 1, 0);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const TNode& n = nodes_[i];
        // A node starting at or past its own end has no rows to count, and its row could lie
        // outside the arrays.
        if (ends[i] == LLONG_MAX || n.Row >= ends[i]) continue;
        if (n.Span > 0) {
            ++t->levels[std::size_t(n.Row)];
            --t->levels[std::size_t(ends[i])];
        }
        // Coverage starts one row below the node, so its own row stays shown; a span of 1 covers
        // nothing. A contracted node at row 2 with span 4 covers rows 3 to 5.
        if (n.Contracted && n.Row + 1 < ends[i]) {
            ++t->covers[std::size_t(n.Row) + 1];
            --t->covers[std::size_t(ends[i])];
        }
    }
    for (std::size_t i = 1; i < t->levels.size(); ++i) {
        t->levels[i] += t->levels[i - 1];
        t->covers[i] += t->covers[i - 1];
    }
    tree_ = std::move(t);
    return *tree_;
}

int TGridIndexMap::Level(int Real) const
{
    if (nodes_.empty() || Real < 0) return 0;
    const TTree& t = Tree();
    // Rows past the arrays lie beyond every counted span, so their level is 0.
    return Real < int(t.levels.size()) ? t.levels[std::size_t(Real)] : 0;
}

bool TGridIndexMap::Covered(int Real) const
{
    if (nodes_.empty() || Real < 0) return false;
    const TTree& t = Tree();
    // Tested first, because an open-ended node covers rows that the summed array may not reach.
    if (Real >= t.coveredFrom) return true;
    return Real < int(t.covers.size()) && t.covers[std::size_t(Real)] > 0;
}

bool TGridIndexMap::IsSummary(int Real) const { return std::binary_search(summaries_.begin(), summaries_.end(), Real); }

void TGridIndexMap::PutSummary(int Real)
{
    if (Real < 0) return;
    const auto it = std::lower_bound(summaries_.begin(), summaries_.end(), Real);
    if (it == summaries_.end() || *it != Real) summaries_.insert(it, Real);
}

bool TGridIndexMap::DropSummary(int Real)
{
    const auto it = std::lower_bound(summaries_.begin(), summaries_.end(), Real);
    if (it == summaries_.end() || *it != Real) return false;
    summaries_.erase(it);
    return true;
}

// ---------------------------------------------------------------- row marks

void TGridIndexMap::SetMarked(int Real, bool Marked)
{
    if (Real < 0 || Real >= kMaxRows) return;
    if (Real >= int(marks_.size())) {
        // Unmarking a row past the end changes nothing, so the vector grows only to hold a set
        // mark.
        if (!Marked) return;
        marks_.resize(std::size_t(Real) + 1);
    }
    marks_[std::size_t(Real)] = Marked;
}

int TGridIndexMap::MarkCount() const { return int(std::count(marks_.begin(), marks_.end(), true)); }

std::vector<int> TGridIndexMap::MarkedRows() const
{
    std::vector<int> rows;
    for (std::size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i]) rows.push_back(int(i));
    return rows;
}

// ---------------------------------------------------------------- columns

int TGridIndexMap::RemapCol(int ACol) const
{
    if (ACol >= kMappedColumns || hiddenColCount_ == 0 || ACol < 0) return ACol;
    // Counts shown columns until the ACol-th, from 0, is met. With column 1 hidden, display column
    // 1 is real column 2.
    int shown = -1;
    for (int j = 0; j < kMappedColumns; ++j)
        if (visibleCols_[j] && ++shown == ACol) return j;
    // Past the shown columns: the real columns beyond the map follow on.
    return ACol + hiddenColCount_;
}

int TGridIndexMap::RemapColInv(int ACol) const
{
    if (hiddenColCount_ == 0 || ACol <= 0) return ACol;
    int n = 0;
    // Only hidden columns before ACol count, so a hidden column gets the display index of the next
    // shown one.
    for (int j = 0; j < ACol && j < kMappedColumns; ++j)
        if (!visibleCols_[j]) ++n;
    return ACol - n;
}

void TGridIndexMap::SetVisible(int ACol, bool Visible)
{
    if (ACol >= 0 && ACol < kColumnSlots) visibleCols_[ACol] = Visible;
}

void TGridIndexMap::SetSavedWidth(int ACol, int Width)
{
    if (ACol >= 0 && ACol < kColumnSlots) savedWidths_[ACol] = Width;
}

bool TGridIndexMap::HideColumn(int ACol, int Width)
{
    // Refusing a column already hidden keeps it from being counted twice and its saved width from
    // being overwritten.
    if (ACol < 0 || ACol >= kMappedColumns || !visibleCols_[ACol]) return false;
    savedWidths_[ACol] = Width;
    visibleCols_[ACol] = false;
    ++hiddenColCount_;
    return true;
}

bool TGridIndexMap::ShowColumn(int ACol)
{
    // The saved width is left in place, so SavedWidth can still be read after the column is shown.
    if (ACol < 0 || ACol >= kMappedColumns || visibleCols_[ACol]) return false;
    visibleCols_[ACol] = true;
    --hiddenColCount_;
    return true;
}

void TGridIndexMap::InsertedColumns(int ACol, int Count, int All)
{
    if (ACol < 0 || Count < 1) return;
    for (auto& h : hiddenRows_) InsertColumnsInto(*h, ACol, Count);
    // Only the slots move: columns past them keep no flag.
    const long long end = static_cast<long long>(ACol) + Count;
    // Copies from the top down so each flag is read before it is overwritten. Inserting 2 columns
    // at 1 gives slot 3 the flag of slot 1.
    for (long long i = std::min<long long>(All, kColumnSlots) - 1; i >= end; --i) visibleCols_[i] = visibleCols_[i - Count];
    for (long long c = ACol; c < std::min<long long>(end, kColumnSlots); ++c) visibleCols_[c] = true;
}

void TGridIndexMap::RemovedColumns(int ACol, int Count, int End)
{
    if (ACol < 0 || Count < 1) return;
    for (auto& h : hiddenRows_) RemoveColumnsFrom(*h, ACol, Count);
    // Copies upwards, since the sources lie to the right, and stops before a source would leave
    // the table.
    for (long long i = ACol; i < std::min(End, kColumnSlots) && i + Count < kColumnSlots; ++i)
        visibleCols_[i] = visibleCols_[i + Count];
}

void TGridIndexMap::MovedColumn(int From, int To)
{
    if (From < 0 || To < 0 || From >= kMappedColumns || To >= kMappedColumns) return;
    auto move = [&](auto* a) {
        // The moved value is held aside while its neighbours close the gap. The ranges overlap, so
        // a move right copies forwards and a move left backwards. From 1 to 3, slots 2 and 3 go to
        // 1 and 2, and the old slot 1 lands in 3.
        auto v = a[From];
        if (From < To) std::copy(a + From + 1, a + To + 1, a + From);
        else std::copy_backward(a + To, a + From, a + From + 1);
        a[To] = v;
    };
    move(visibleCols_);
    move(savedWidths_);
}

}  // namespace grid
