// Value lists and point labels.
#include "widgets/chart/ChartValues.h"

#include "base/Checked.h"
#include <algorithm>
#include <cctype>

#include "base/StrUtils.h"
#include "platform/forms/Dialogs.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartProcs.h"
#include "widgets/chart/ChartSeries.h"

namespace chart {

using namespace platform;

int ChartDefaultCapacity = 1000;

TChartValueList::TChartValueList(TChartSeries* owner, const std::string& name) : Name(name), owner_(owner)
{
    // Registering hands the list to its owner, whose TChartValueLists deletes it later, so a list
    // with an owner must be created with new. A null owner is allowed and leaves the lifetime to
    // the caller.
    if (owner_) owner_->ValueLists().Add(this);
    ClearValues();
}

TChartValueList::~TChartValueList() = default;

// Copies settings, not data: the values, the name and DefaultDateTime stay as they are. A source
// of another type is ignored, and a new Order does not sort what is already held.
void TChartValueList::Assign(const TPersistent& source)
{
    auto* l = dynamic_cast<const TChartValueList*>(&source);
    if (!l) return;
    Order = l->Order;
    dateTime_ = l->dateTime_;
    valueSource_ = l->valueSource_;
}

void TChartValueList::ClearValues()
{
    count_ = 0;
    // Swapping with an empty vector gives the memory back, where clear() would usually keep it;
    // Capacity drops to 0.
    TChartValues().swap(ValueArray);
    stale_ = true;
}

void TChartValueList::Grow(int needed)
{
    if (needed <= int(ValueArray.size())) return;
    // With a step of 1000, needing 1001 values at a capacity of 1000 gives 2000. The lower bound
    // of 1 keeps the loop advancing if the step is set to 0 or less.
    std::size_t cap = ValueArray.size();
    while (int(cap) < needed) cap += std::size_t(std::max(1, ChartDefaultCapacity));
    ValueArray.resize(cap);
}

void TChartValueList::Check(int index) const
{
    // Tested against count_, not the storage length, because slots from count_ on are spare and
    // hold no data.
    base::CheckIndex<ChartException>(index, count_, [&](int) { return std::string(ChartFormat(ChartMsg_SeriesDelete, index, count_ - 1)); });
}

void TChartValueList::InsertChartValue(int index, double value)
{
    base::CheckInsertIndex(index, count_);
    // Growing comes first, since resizing invalidates iterators and the shift needs slot count_.
    // Inserting 2 at index 1 of 1, 3 moves the 3 to slot 2, then writes the 2 into slot 1.
    Grow(count_ + 1);
    std::move_backward(ValueArray.begin() + index, ValueArray.begin() + count_, ValueArray.begin() + count_ + 1);
    ValueArray[std::size_t(index)] = value;
    ++count_;
    stale_ = true;
}

int TChartValueList::AddChartValue(double value)
{
    PendingValue = value;
    return AddChartValue();
}

int TChartValueList::AddChartValue()
{
    const int n = count_;
    const double v = PendingValue;
    int index = n;
    // A value that continues the order skips the search, so loading sorted data costs no walk.
    if (Order != loNone && n > 0 &&
        !((Order == loAscending && v >= ValueArray[std::size_t(n - 1)]) ||
          (Order == loDescending && v <= ValueArray[std::size_t(n - 1)]))) {
        // Walks back from the end, relying on the values already being in order. Equal values stop
        // the walk, so a newcomer goes after them: adding 3 to an ascending 1, 3, 5 stops at index
        // 1 and inserts at 2.
        int a = n - 1;
        if (Order == loAscending)
            while (a >= 0 && ValueArray[std::size_t(a)] > v) --a;
        else
            while (a >= 0 && ValueArray[std::size_t(a)] < v) --a;
        index = a + 1;
    }
    InsertChartValue(index, v);
    return index;
}

void TChartValueList::Delete(int index)
{
    Check(index);
    ValueArray.erase(ValueArray.begin() + index);
    // Makes up for the erased slot, so the storage length, and with it Capacity, stays the same.
    ValueArray.push_back(0);
    --count_;
    stale_ = true;
}

void TChartValueList::Delete(int start, int quantity)
{
    if (quantity <= 0) return;
    Check(start);
    // Check(count_) always fails, which raises the exception before anything moves. With 10
    // values, start 8 and quantity 3 are refused, as only 2 remain. Subtracting also avoids
    // overflow in start + quantity.
    if (quantity > count_ - start) Check(count_);
    std::move(ValueArray.begin() + start + quantity, ValueArray.begin() + count_, ValueArray.begin() + start);
    count_ -= quantity;
    stale_ = true;
}

void TChartValueList::Scroll()
{
    if (count_ < 2) return;
    // Turns 1, 2, 3 into 2, 3, 1 and leaves the spare slots alone. The same values remain, so the
    // statistics need no refresh.
    std::rotate(ValueArray.begin(), ValueArray.begin() + 1, ValueArray.begin() + count_);
}

double TChartValueList::Value(int index) const
{
    Check(index);
    return ValueArray[std::size_t(index)];
}

void TChartValueList::SetValue(int index, double value)
{
    Check(index);
    ValueArray[std::size_t(index)] = value;
    stale_ = true;
    if (owner_) owner_->NotifyValue(veModify, index);
}

void TChartValueList::Put(int index, double value)
{
    Check(index);
    ValueArray[std::size_t(index)] = value;
    stale_ = true;
}

int TChartValueList::Locate(double value) const { return Locate(value, 0, count_ - 1); }

int TChartValueList::Locate(double value, int first, int last) const
{
    // Also catches the empty list, where the default last is -1. Bounds beyond the data are then
    // clamped, and the match is exact, with no tolerance.
    if (last < first) return -1;
    first = std::max(0, first);
    last = std::min(count_ - 1, last);
    for (int i = first; i <= last; ++i)
        if (ValueArray[std::size_t(i)] == value) return i;
    return -1;
}

std::string TChartValueList::ToString(int index) const { return base::FloatToStr(Value(index)); }

void TChartValueList::RecalcStats()
{
    if (count_ > int(ValueArray.size())) count_ = int(ValueArray.size());
    if (count_ <= 0) {
        min_ = max_ = total_ = totalAbs_ = 0;
        stale_ = false;
        return;
    }
    RecalcStats(0);
}

// With start above 0, earlier results are extended, so they must already cover the values before
// start. After an append to 10 values, RecalcStats(10) takes in just the new one. It suits appends
// only: a changed or removed value needs the full pass from 0.
void TChartValueList::RecalcStats(int start)
{
    if (count_ <= 0) return;
    base::CheckInsertIndex(start, count_);
    if (start == 0) {
        min_ = max_ = total_ = ValueArray[0];
        totalAbs_ = std::abs(ValueArray[0]);
        start = 1;
    }
    for (int i = start; i < count_; ++i) {
        const double v = ValueArray[std::size_t(i)];
        if (v < min_) min_ = v;
        else if (v > max_) max_ = v;
        total_ += v;
        totalAbs_ += std::abs(v);
    }
    stale_ = false;
}

double TChartValueList::GetMaxValue()
{
    if (stale_) RecalcStats();
    return max_;
}
double TChartValueList::GetMinValue()
{
    if (stale_) RecalcStats();
    return min_;
}
double TChartValueList::GetTotal()
{
    if (stale_) RecalcStats();
    return total_;
}
double TChartValueList::GetTotalABS()
{
    if (stale_) RecalcStats();
    return totalAbs_;
}

void TChartValueList::Exchange(int a, int b)
{
    Check(a);
    Check(b);
    std::swap(ValueArray[std::size_t(a)], ValueArray[std::size_t(b)]);
    stale_ = true;
    if (owner_) owner_->NotifyValue(veModify, a);
}

void TChartValueList::FillSequence()
{
    for (int i = 0; i < count_; ++i) ValueArray[std::size_t(i)] = i;
    stale_ = true;
    if (owner_) owner_->NotifyValue(veModify, 0);
}

int TChartValueList::CompareValueIndex(int a, int b) const
{
    Check(a);
    Check(b);
    const double x = ValueArray[std::size_t(a)], y = ValueArray[std::size_t(b)];
    const int r = x < y ? -1 : x > y ? 1 : 0;
    // Flipping the sign lets Sort use one comparison for both directions: 5 against 3 gives 1
    // ascending and -1 descending, which puts the 5 first. loNone compares as ascending.
    return Order == loDescending ? -r : r;
}

void TChartValueList::Sort()
{
    if (Order == loNone || count_ < 2) return;
    ChartSort(0, count_ - 1, [this](int a, int b) { return CompareValueIndex(a, b); },
              [this](int a, int b) {
                  // The owner does the swap when there is one, so it can keep the rest of the
                  // point in step. Order does not affect the statistics, so the plain swap leaves
                  // stale_ alone.
                  if (owner_) owner_->SwapValueIndex(a, b);
                  else std::swap(ValueArray[std::size_t(a)], ValueArray[std::size_t(b)]);
              });
}

void TChartValueList::SetDateTime(bool v)
{
    if (dateTime_ == v) return;
    dateTime_ = v;
    if (owner_) owner_->Repaint();
}

// Sets value and default together, so IsDateStored is false until SetDateTime makes them differ.
void TChartValueList::InitDateTime(bool v) { dateTime_ = DefaultDateTime = v; }

void TChartValueList::SetValueSource(const std::string& v)
{
    if (valueSource_ == v) return;
    valueSource_ = v;
    if (owner_) owner_->CheckDataSource();
}

void TChartValueList::ReadMultiplier(double value)
{
    if (value != 1)
        ShowMessageUser("Error: Multiplier property is obsolete.\r\nEnable the multiplier option in the chart engine's "
                        "build definitions and rebuild.");
}

void ShowMessageUser(const std::string& text) { MessageDlg(text.substr(0, 1023), mtError, mbOK); }

// ---------------------------------------------------------------- TChartValueLists

int TChartValueLists::IndexOf(const TChartValueList* l) const
{
    auto it = std::find(items_.begin(), items_.end(), l);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TChartValueLists::Add(TChartValueList* l)
{
    // A pointer held twice would be deleted twice by Clear.
    if (!l || IndexOf(l) >= 0) throw base::EListError("The list is held already");
    items_.push_back(l);
}

void TChartValueLists::Put(int i, TChartValueList* l)
{
    base::CheckIndex(i, Count());
    const int at = IndexOf(l);
    // Putting a list back into its own slot is allowed. The pointer replaced is not deleted, so
    // the caller must take care of it.
    if (!l || (at >= 0 && at != i)) throw base::EListError("The list is held already");
    items_[std::size_t(i)] = l;
}

// Only lets go of the pointer; deleting the list is then up to the caller.
void TChartValueLists::Remove(TChartValueList* l)
{
    auto it = std::find(items_.begin(), items_.end(), l);
    if (it != items_.end()) items_.erase(it);
}

void TChartValueLists::Clear()
{
    std::vector<TChartValueList*> old;
    // Emptied before the deletes, so code run by a list's destructor finds no half-deleted entries
    // here.
    old.swap(items_);
    for (TChartValueList* l : old) delete l;
}

// ---------------------------------------------------------------- TLabelsList

int SparseIndexLimit(int held, const TChartSeries* owner)
{
    // An exclusive bound: without an owner, a list holding 3 accepts indexes 0 to 3, the last one
    // appending.
    return owner ? owner->Count() : held + 1;
}

std::string TLabelsList::GetLabel(int i) const { return HasLabel(i) ? *items_[std::size_t(i)] : std::string(); }

void TLabelsList::SetLabel(int i, const std::string& text)
{
    base::CheckIndex(i, SparseIndexLimit(Count(), owner_));
    if (text.empty()) {
        // An empty text is kept as a null entry, and past the end nothing needs storing, so
        // clearing a label never lengthens the list.
        if (i < Count()) items_[std::size_t(i)].reset();
    } else {
        if (i >= Count()) items_.resize(std::size_t(i) + 1);
        items_[std::size_t(i)] = std::make_unique<std::string>(text);
    }
    if (owner_) owner_->Repaint();
}

void TLabelsList::InsertLabel(int i, const std::string& text)
{
    base::CheckIndex(i, SparseIndexLimit(Count(), owner_));
    // With no labels held, an empty one changes nothing. Otherwise a null entry must go in, to
    // keep later labels with their points.
    if (text.empty() && items_.empty()) return;
    // Fills the gap with null entries: at 2 entries, inserting at 5 resizes to 5, and the insert
    // makes 6.
    if (i > Count()) items_.resize(std::size_t(i));
    items_.insert(items_.begin() + i, text.empty() ? nullptr : std::make_unique<std::string>(text));
}

void TLabelsList::DeleteLabel(int i)
{
    // An index past the end is normal for a sparse list, so it is ignored instead of raising an
    // error.
    if (i >= 0 && i < Count()) items_.erase(items_.begin() + i);
}

void TLabelsList::DeleteLabels(int start, int quantity)
{
    if (start < 0 || start >= Count() || quantity <= 0) return;
    // Cut to what is held: with 5 entries, start 3 and quantity 10 erase 2.
    items_.erase(items_.begin() + start, items_.begin() + start + std::min(Count() - start, quantity));
}

void TLabelsList::Exchange(int a, int b)
{
    base::CheckIndex(a, SparseIndexLimit(Count(), owner_));
    base::CheckIndex(b, SparseIndexLimit(Count(), owner_));
    const int n = std::max(a, b) + 1;
    // Both slots must exist before the swap, which may then move a label into a place that had
    // none.
    if (n > Count()) items_.resize(std::size_t(n));
    std::swap(items_[std::size_t(a)], items_[std::size_t(b)]);
}

// Folds only the letters a to z, so accented letters must match exactly. A missing entry reads as
// empty, so searching for an empty text finds the first gap within the held entries.
int TLabelsList::IndexOfLabel(const std::string& text, bool caseSensitive) const
{
    auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return s;
    };
    const std::string want = caseSensitive ? text : upper(text);
    for (int i = 0; i < Count(); ++i) {
        const std::string l = GetLabel(i);
        if ((caseSensitive ? l : upper(l)) == want) return i;
    }
    return -1;
}

void TLabelsList::Assign(const TLabelsList& other)
{
    items_.clear();
    for (const auto& l : other.items_) items_.push_back(l ? std::make_unique<std::string>(*l) : nullptr);
    // A list of nothing but null entries is emptied, which lets InsertLabel take its early return
    // again.
    if (std::none_of(items_.begin(), items_.end(), [](const auto& l) { return l != nullptr; })) items_.clear();
}

}  // namespace chart
