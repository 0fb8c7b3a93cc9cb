#include "widgets/plot/PlotData.h"

#include "base/Checked.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Exception.h"
#include "base/ScopeGuard.h"

namespace plot {

TRect2D Rect2D(Extended x1, Extended y1, Extended x2, Extended y2) {
    return TRect2D{x1, y1, x2, y2};
}

// ---- TPoints ----

void TPoints::Changed() {
    if (OnChange) OnChange(*this);
}

// The capacity changes only once the new array exists, so a failed allocation
// leaves the series as it was.
void TPoints::Reallocate(int newCapacity) {
    if (newCapacity <= 0) {
        capacity_ = 0;
        Release();
        wide_ = false;
        std::vector<TRunBox>().swap(runs_);
        bounding_ = true;
        return;
    }
    const std::size_t size = wide_ ? sizeof(TPoint2D) : sizeof(TDoublePoint);
    const std::size_t bytes = size * static_cast<std::size_t>(newCapacity);
    if (slots_ == inline_ && bytes <= sizeof(inline_)) {
        capacity_ = newCapacity;  // the same room holds the points
        return;
    }
    // A series of two million points would otherwise clear 32 MB before filling it.
    void* fresh = Allocate(bytes);
    if (count_ > 0) std::memcpy(fresh, slots_, size * static_cast<std::size_t>(std::min(count_, newCapacity)));
    Release();
    slots_ = fresh;
    capacity_ = newCapacity;
}

namespace {

// The bounds of n points, unbounded when one is a NaN; in registers, without branches.
TRunBox Bounds(const TDoublePoint* p, int n) {
#if defined(__SSE2__)
    // A point's x and y at once, two points a step on their own chains.
    __m128d lo0 = _mm_loadu_pd(&p[0].x), hi0 = lo0, lo1 = lo0, hi1 = lo0, nan = _mm_setzero_pd();
    int k = 0;
    for (; k + 1 < n; k += 2) {
        const __m128d a = _mm_loadu_pd(&p[k].x), b = _mm_loadu_pd(&p[k + 1].x);
        nan = _mm_or_pd(nan, _mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)));
        lo0 = _mm_min_pd(a, lo0);
        hi0 = _mm_max_pd(a, hi0);
        lo1 = _mm_min_pd(b, lo1);
        hi1 = _mm_max_pd(b, hi1);
    }
    if (k < n) {
        const __m128d a = _mm_loadu_pd(&p[k].x);
        nan = _mm_or_pd(nan, _mm_cmpunord_pd(a, a));
        lo0 = _mm_min_pd(a, lo0);
        hi0 = _mm_max_pd(a, hi0);
    }
    if (_mm_movemask_pd(nan) != 0) return TRunBox{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    alignas(16) double lo[2], hi[2];
    _mm_store_pd(lo, _mm_min_pd(lo0, lo1));
    _mm_store_pd(hi, _mm_max_pd(hi0, hi1));
    return TRunBox{lo[0], lo[1], hi[0], hi[1]};
#else
    double x1 = p[0].x, x2 = x1, y1 = p[0].y, y2 = y1;
    int nan = 0;
    for (int k = 0; k < n; ++k) {
        const double x = p[k].x, y = p[k].y;
        nan |= int(x != x) | int(y != y);
        x1 = x < x1 ? x : x1;
        x2 = x > x2 ? x : x2;
        y1 = y < y1 ? y : y1;
        y2 = y > y2 ? y : y2;
    }
    return nan ? TRunBox{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL} : TRunBox{x1, y1, x2, y2};
#endif
}

}  // namespace

void TPoints::StopBounding(int i) {
    bounding_ = false;
    if (std::size_t(i / kRunPoints) < runs_.size()) runs_.resize(std::size_t(i / kRunPoints));
}

void TPoints::BoundRuns(int upTo) {
    if (wide_ || !bounding_) return;
    const TDoublePoint* pts = DoublePoints();
    for (std::size_t r = runs_.size(); (r + 1) * kRunPoints <= std::size_t(upTo); ++r) {
        const TRunBox b = Bounds(pts + r * kRunPoints, kRunPoints);
        if (runs_.size() == runs_.capacity()) {
            try {
                runs_.reserve(std::max<std::size_t>(16, 2 * runs_.capacity()));
            } catch (const std::bad_alloc&) {
                StopBounding(upTo);  // the bounds only spare work: the points are kept all the same
                return;
            }
        }
        runs_.push_back(b);
    }
}

void TPoints::Widen(int kept) {
    // Points in the inline room are moved aside first: the wide ones may take it over.
    TDoublePoint held[sizeof(inline_) / sizeof(TDoublePoint)];
    const TDoublePoint* from = DoublePoints();
    if (slots_ == inline_) from = std::copy(from, from + kept, held) - kept;
    void* fresh = Allocate(sizeof(TPoint2D) * static_cast<std::size_t>(capacity_));
    auto* to = static_cast<TPoint2D*>(fresh);
    for (int i = 0; i < kept; ++i) to[i] = TPoint2D{from[i].x, from[i].y};
    if (slots_ != fresh) Release();
    slots_ = fresh;
    wide_ = true;
    StopBounding(0);
}

TPoints::TextPart& TPoints::Text() {
    if (!text_) text_ = std::make_unique<TextPart>();
    return *text_;
}

namespace {
const std::string kNoText;
}

const std::string& TPoints::Caption() const { return text_ ? text_->caption : kNoText; }
const std::string& TPoints::Func() const { return text_ ? text_->func : kNoText; }
const std::string& TPoints::FilteredFunc() const { return text_ ? text_->filteredFunc : kNoText; }

// Grows by AllocBy, or by half the capacity once that is more, so that adding n points
// copies O(n) of them however long the series gets.
void TPoints::Grow() {
    if (count_ < capacity_) return;
    const long long least = static_cast<long long>(capacity_) + allocBy_;
    if (least > INT_MAX) throw base::EOutOfMemory("Out of memory");
    const long long wanted = std::max(least, static_cast<long long>(capacity_) + capacity_ / 2);
    Reallocate(static_cast<int>(std::min<long long>(wanted, INT_MAX)));
}

// Room for at least `least` points: at once the number asked for, or half as many again
// as there were, whichever is more.
void TPoints::Reserve(long long least) {
    if (least <= capacity_) return;
    if (least > INT_MAX) throw base::EOutOfMemory("Out of memory");
    const long long wanted = std::max(least, static_cast<long long>(capacity_) + capacity_ / 2);
    Reallocate(static_cast<int>(std::min<long long>(wanted, INT_MAX)));
}

void TPoints::AddSimple(Extended X, Extended Y) {
    Grow();
    Put(count_, TPoint2D{X, Y});
    ++count_;
    if (count_ % kRunPoints == 0) BoundRuns(count_);
    Changed();
}

void TPoints::Add(Extended X, Extended Y) {
    if (count_ == 0 || X > GetPoints(count_ - 1).x) {
        AddSimple(X, Y);
        return;
    }
    if (!wide_ && !(IsDouble(X) && IsDouble(Y))) Widen(count_);
    StopBounding(0);  // points move or change
    // The search and the move, on the slots the series keeps.
    auto insert = [&](auto* pts) {
        using P = std::remove_pointer_t<decltype(pts)>;
        using V = decltype(P::x);
        int lo = 0;
        int hi = count_ - 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (pts[mid].x >= X)
                hi = mid;
            else
                lo = mid + 1;
        }
        if (pts[lo].x == X) {
            pts[lo].y = V(Y);
            return;
        }
        Grow();
        pts = static_cast<P*>(slots_);
        for (int i = count_; i > lo; --i) pts[i] = pts[i - 1];
        pts[lo] = P{V(X), V(Y)};
        ++count_;
    };
    if (wide_)
        insert(WidePoints());
    else
        insert(DoublePoints());
    Changed();
}

TPoint2D TPoints::GetPoints(int Index) const {
    base::CheckIndex<base::Exception>(Index, count_, [&](int) { return std::string(); });
    if (wide_) return WidePoints()[Index];
    const TDoublePoint p = DoublePoints()[Index];
    return TPoint2D{p.x, p.y};
}

void TPoints::Delete(int Index) {
    base::CheckIndex<base::Exception>(Index, count_, [&](int) { return std::string("Index is greater than Count!"); });
    const std::size_t size = wide_ ? sizeof(TPoint2D) : sizeof(TDoublePoint);
    auto* bytes = static_cast<unsigned char*>(slots_);
    std::memmove(bytes + size * std::size_t(Index), bytes + size * std::size_t(Index + 1),
                 size * std::size_t(count_ - 1 - Index));
    --count_;
    StopBounding(Index);
    // Shrinks by AllocBy, or by a quarter of a large capacity, so deleting stays linear too.
    const long long step = std::max(allocBy_, capacity_ / 4);
    if (static_cast<long long>(capacity_) - 2LL * step > count_) Reallocate(static_cast<int>(capacity_ - step));
    Changed();
}

void TPoints::Clear() {
    count_ = 0;
    Reallocate(0);
    Changed();
}

void TPoints::SetAllocBy(int Value) {
    if (Value > 0) allocBy_ = Value;
}

void TPoints::SetColor(TColor Value) {
    if (Value == color_) return;
    color_ = Value;
    Changed();
}

void TPoints::SetCaption(const std::string& Value) {
    if (Value == Caption()) return;
    Text().caption = Value;
    Changed();
}

void TPoints::SetFunc(const std::string& Value) {
    Text().func = Value;
    std::string filtered;
    filtered.reserve(Value.size());
    for (const char c : Value) {
        if ((c >= '(' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '^')
            filtered += c;
    }
    Text().filteredFunc = std::move(filtered);
    Changed();
}

void TPoints::SetDrawStyle(TDrawStyle Value) {
    if (Value == drawStyle_) return;
    drawStyle_ = Value;
    Changed();
}

void TPoints::SetVisible(bool Value) {
    if (Value == visible_) return;
    visible_ = Value;
    Changed();
}

void TPoints::SetPointSymbol(char Value) {
    pointSymbol_ = Value;
    Changed();
}

void TPoints::SetFuncDomX1(Extended Value) {
    Text().funcDomX1 = Value;
    Changed();
}

void TPoints::SetFuncDomX2(Extended Value) {
    Text().funcDomX2 = Value;
    Changed();
}

// ---- TSeries ----

TSeries::~TSeries() { FreeAll(); }

TPoints* TSeries::Make() {
    void* room = nullptr;
    if (!freed_.empty()) {
        room = freed_.back();
        freed_.pop_back();
    } else {
        if (usedInLast_ == lastSize_) {
            const int size = std::min(4096, std::max(8, lastSize_ * 2));
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back(std::make_unique_for_overwrite<Room[]>(std::size_t(size)));
            lastSize_ = size;
            usedInLast_ = 0;
        }
        room = &blocks_.back()[std::size_t(usedInLast_++)];
    }
    return new (room) TPoints();
}

// The room for p is in freed_ already.
void TSeries::Free(TPoints* p) {
    p->~TPoints();
    freed_.push_back(p);
}

// Every series in index order, then their rooms.
void TSeries::FreeAll() {
    for (TPoints* p : items_) p->~TPoints();
    std::vector<TPoints*>().swap(items_);
    blocks_.clear();
    std::vector<void*>().swap(freed_);
    usedInLast_ = lastSize_ = 0;
}

void TSeries::Changed() {
    if (updateCount_ != 0)
        changed_ = true;
    else if (OnChange)
        OnChange(*this);
}

void TSeries::Add() {
    TPoints* p = Make();
    p->OnChange = [this](TPoints& sender) { PointsChange(sender); };
    {
        base::ScopeFail undo([&] { p->~TPoints(); });  // its room comes back with Clear
        items_.push_back(p);  // grows by a share of its size, so adding n series stays linear
    }
    Changed();
}

TPoints& TSeries::GetSeries(int Index) const {
    base::CheckIndex<base::Exception>(Index, Count(), [&](int) { return std::string(); });
    return *items_[Index];
}

void TSeries::Delete(int Index) {
    base::CheckIndex<base::Exception>(Index, Count(), [&](int) { return std::string(); });
    if (freed_.size() == freed_.capacity()) freed_.reserve(std::max<std::size_t>(8, 2 * freed_.capacity()));
    Free(items_[Index]);
    items_.erase(items_.begin() + Index);
    // Given back only when at most a quarter is used, so deleting n series stays linear too.
    if (items_.empty())
        std::vector<TPoints*>().swap(items_);
    else if (items_.size() <= items_.capacity() / 4)
        std::vector<TPoints*>(items_).swap(items_);
    Changed();
}

void TSeries::Clear() {
    FreeAll();
    Changed();
}

void TSeries::BringToFront(int Index) {
    if (Index < 0 || Index >= Count()) return;
    TPoints* p = items_[Index];
    items_.erase(items_.begin() + Index);
    items_.push_back(p);
}

void TSeries::PointsChange(TPoints& /*Sender*/) {
    Changed();
}

// Only the outermost BeginUpdate starts a fresh batch, so a change made before a
// nested BeginUpdate is still announced when the outermost EndUpdate closes it.
void TSeries::BeginUpdate() {
    if (updateCount_ == 0) changed_ = false;
    ++updateCount_;
}

void TSeries::EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
    if (updateCount_ == 0 && changed_) {
        changed_ = false;
        if (OnChange) OnChange(*this);
    }
}

}  // namespace plot
