#include "widgets/grid/GridIndexMap.h"

#include <algorithm>
#include <iterator>

#include "widgets/grid/ExObj.h"

namespace grid {

TGridIndexMap::TGridIndexMap() { std::fill(std::begin(visibleCols_), std::end(visibleCols_), true); }

TGridIndexMap::~TGridIndexMap() = default;

// ---------------------------------------------------------------- rows

int TGridIndexMap::RemapRow(int ARow) const
{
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
    for (const auto& h : hiddenRows_) {
        if (h->Idx <= r) ++r;
        else break;
    }
    return r;
}

TGridItem* TGridIndexMap::FindHiddenRow(int ARow) const
{
    for (auto it = hiddenRows_.rbegin(); it != hiddenRows_.rend(); ++it)
        if ((*it)->Idx == ARow) return it->get();
    return nullptr;
}

void TGridIndexMap::InsertHidden(std::unique_ptr<TGridItem> Item)
{
    auto at = std::upper_bound(hiddenRows_.begin(), hiddenRows_.end(), Item->Idx,
                               [](int idx, const std::unique_ptr<TGridItem>& h) { return idx < h->Idx; });
    hiddenRows_.insert(at, std::move(Item));
}

std::unique_ptr<TGridItem> TGridIndexMap::TakeHidden(std::size_t Index)
{
    std::unique_ptr<TGridItem> item = std::move(hiddenRows_[Index]);
    hiddenRows_.erase(hiddenRows_.begin() + std::ptrdiff_t(Index));
    return item;
}

void TGridIndexMap::AddReason(int From, int To, unsigned char Why)
{
    for (auto& h : hiddenRows_)
        if (h->Idx >= From && h->Idx <= To) h->HiddenBy |= Why;
}

void TGridIndexMap::DropReason(int From, int To, unsigned char Why)
{
    for (auto& h : hiddenRows_)
        if (h->Idx >= From && h->Idx <= To) h->HiddenBy &= static_cast<unsigned char>(~Why);
}

void TGridIndexMap::InsertedRows(int Real, int Count)
{
    if (Count < 1) return;
    const int key = MarkKey(Real);
    for (auto& h : hiddenRows_)
        if (h->Idx >= Real) h->Idx += Count;
    if (key >= 0 && key < int(marks_.size())) marks_.insert(marks_.begin() + key, std::size_t(Count), false);
}

void TGridIndexMap::RemovedRows(const std::vector<int>& Removed)
{
    std::vector<int> keys;
    keys.reserve(Removed.size());
    for (int r : Removed) keys.push_back(MarkKey(r));
    for (auto& h : hiddenRows_) {
        const int below = int(std::lower_bound(Removed.begin(), Removed.end(), h->Idx) - Removed.begin());
        h->Idx -= below;
    }
    std::sort(keys.begin(), keys.end());
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        if (*it >= 0 && *it < int(marks_.size())) marks_.erase(marks_.begin() + *it);
}

void TGridIndexMap::SwappedRows(int RealA, int RealB)
{
    const int a = MarkKey(RealA), b = MarkKey(RealB);
    if (a == b || a < 0 || b < 0) return;
    const int n = int(marks_.size());
    const bool ma = a < n && marks_[std::size_t(a)], mb = b < n && marks_[std::size_t(b)];
    if (ma == mb) return;
    if (std::max(a, b) >= n) marks_.resize(std::size_t(std::max(a, b)) + 1);
    marks_[std::size_t(a)] = mb;
    marks_[std::size_t(b)] = ma;
}

void TGridIndexMap::MovedShownRow(int From, int To)
{
    if (From == To || From < 0 || To < 0) return;
    const int lo = std::min(From, To), hi = std::max(From, To);
    std::vector<int> keys;  // the marks' indices of the display rows lo..hi
    for (int d = lo; d <= hi; ++d) keys.push_back(MarkKey(RemapRowInv(d)));
    if (keys.back() >= int(marks_.size())) marks_.resize(std::size_t(keys.back()) + 1);
    std::vector<char> v;
    for (int k : keys) v.push_back(marks_[std::size_t(k)] ? 1 : 0);
    if (From < To) std::rotate(v.begin(), v.begin() + 1, v.end());
    else std::rotate(v.rbegin(), v.rbegin() + 1, v.rend());
    for (std::size_t i = 0; i < keys.size(); ++i) marks_[std::size_t(keys[i])] = v[i] != 0;
}

// ---------------------------------------------------------------- columns

int TGridIndexMap::RemapCol(int ACol) const
{
    if (ACol >= kMappedColumns || hiddenColCount_ == 0 || ACol < 0) return ACol;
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
    if (ACol >= 0 && ACol < kColumnSlots) savedWidths_[ACol] = short(Width);
}

bool TGridIndexMap::HideColumn(int ACol, int Width)
{
    if (ACol < 0 || ACol >= kMappedColumns || !visibleCols_[ACol]) return false;
    savedWidths_[ACol] = short(Width);
    visibleCols_[ACol] = false;
    ++hiddenColCount_;
    return true;
}

bool TGridIndexMap::ShowColumn(int ACol)
{
    if (ACol < 0 || ACol >= kMappedColumns || visibleCols_[ACol]) return false;
    visibleCols_[ACol] = true;
    --hiddenColCount_;
    return true;
}

void TGridIndexMap::InsertedColumns(int ACol, int Count, int All)
{
    for (int i = All - 1; i >= ACol + Count; --i)
        if (i < kColumnSlots) visibleCols_[i] = visibleCols_[i - Count];
    for (int c = ACol; c < ACol + Count; ++c)
        if (c >= 0 && c < kColumnSlots) visibleCols_[c] = true;
}

void TGridIndexMap::RemovedColumns(int ACol, int Count, int End)
{
    for (int i = ACol; i < End; ++i)
        if (i + Count < kColumnSlots) visibleCols_[i] = visibleCols_[i + Count];
}

void TGridIndexMap::MovedColumn(int From, int To)
{
    if (From < 0 || To < 0 || From >= kMappedColumns || To >= kMappedColumns) return;
    auto move = [&](auto* a) {
        auto v = a[From];
        if (From < To) std::copy(a + From + 1, a + To + 1, a + From);
        else std::copy_backward(a + To, a + From, a + From + 1);
        a[To] = v;
    };
    move(visibleCols_);
    move(savedWidths_);
}

}  // namespace grid
