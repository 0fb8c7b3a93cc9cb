#pragma once
// World data of the plot control: rectangles, points, point series and the series list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace plot {

// World values keep the host's extended precision (x87 80-bit on x86-64 Linux).
using Extended = long double;
using TColor = std::uint32_t;

struct TRect2D {
    Extended x1 = 0;
    Extended y1 = 0;
    Extended x2 = 0;
    Extended y2 = 0;
};

TRect2D Rect2D(Extended x1, Extended y1, Extended x2, Extended y2);

struct TPoint2D {
    Extended x = 0;
    Extended y = 0;
};

using TPoint2DArray = TPoint2D[];
using PPoint2DArray = TPoint2D*;

// A point whose coordinates are doubles: how a series keeps its points while every one
// of them is exactly a double.
struct TDoublePoint {
    double x = 0;
    double y = 0;
};

enum TDrawStyle : std::uint8_t { dsLines = 0, dsPoints = 1, dsNumber = 2 };

// The bounds of a run of a series' points kept as doubles; a run holding a NaN has
// unbounded bounds.
struct TRunBox {
    double x1, y1, x2, y2;
};

// Bounds that stand for an unbounded function domain.
inline constexpr Extended UnboundedDomain = 1.1e4932L;

// One series: points kept in ascending x (Add) or in arrival order (AddSimple),
// or a function text, with its drawing attributes.
class TPoints {
public:
    TPoints() = default;
    ~TPoints() { Release(); }
    TPoints(const TPoints&) = delete;
    TPoints& operator=(const TPoints&) = delete;

    void Add(Extended X, Extended Y);
    void AddSimple(Extended X, Extended Y);
    // Appends n points, the k-th point(k) (a TPoint2D or a TDoublePoint), with one change
    // notice: room is made once, exactly n more on an empty series.
    template <class PointOf>
    void AddPoints(int n, PointOf point)
    {
        if (n <= 0) return;
        Reserve(static_cast<long long>(count_) + n);
        if constexpr (std::is_same_v<decltype(point(0)), TDoublePoint>) {
            if (!wide_) {
                // Each run is bounded as soon as it is whole, while its points are at hand;
                // a point that cannot be had leaves no bounds past the series' points.
                TDoublePoint* to = DoublePoints() + count_;
                try {
                    for (int k = 0; k < n;) {
                        const int runEnd = std::min(n, k + kRunPoints - (count_ + k) % kRunPoints);
                        for (; k < runEnd; ++k) to[k] = point(k);
                        if ((count_ + k) % kRunPoints == 0) BoundRuns(count_ + k);
                    }
                } catch (...) {
                    StopBounding(count_);
                    throw;
                }
                count_ += n;
                Changed();
                return;
            }
        }
        for (int k = 0; k < n; ++k) Put(count_ + k, point(k));
        count_ += n;
        BoundRuns(count_);
        Changed();
    }
    TPoint2D GetPoints(int Index) const;  // Exception with an empty message when out of range
    void Delete(int Index);               // Exception "Index is greater than Count!"
    void Clear();

    int AllocBy() const { return allocBy_; }
    void SetAllocBy(int Value);
    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    // The point array's storage; null when nothing is allocated.
    const void* Points() const { return slots_; }
    // While every point added is exactly a double (as when it came from one), the points
    // are kept as TDoublePoint, half the memory; the first that is not turns the whole
    // array into TPoint2D for good (Clear starts afresh).
    bool Wide() const { return wide_; }
    // Bytes the point array takes: Capacity slots of the kind kept.
    std::size_t ArrayBytes() const
    {
        return std::size_t(capacity_) * (wide_ ? sizeof(TPoint2D) : sizeof(TDoublePoint));
    }
    // Points kept as doubles come in runs of kRunPoints, the bounds of each whole run kept
    // as the points arrive: the drawing passes over a run that lies off the view at once.
    // Run r holds points r * kRunPoints to (r + 1) * kRunPoints - 1. Changing or removing a
    // point that is there already drops the bounds from its run on, until Clear.
    static constexpr int kRunPoints = 256;
    int BoundedRuns() const { return static_cast<int>(runs_.size()); }
    const TRunBox& RunBounds(int r) const { return runs_[static_cast<std::size_t>(r)]; }
    // visit(first, Count) with the first of the Count points, contiguous: a const
    // TDoublePoint* or a const TPoint2D*, whichever the series keeps.
    template <class Visit>
    decltype(auto) VisitPoints(Visit visit) const
    {
        if (wide_) return visit(static_cast<const TPoint2D*>(slots_), count_);
        return visit(static_cast<const TDoublePoint*>(slots_), count_);
    }

    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    const std::string& Caption() const;
    void SetCaption(const std::string& Value);
    const std::string& Func() const;
    const std::string& FilteredFunc() const;
    void SetFunc(const std::string& Value);
    TDrawStyle DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(TDrawStyle Value);
    bool Visible() const { return visible_; }
    void SetVisible(bool Value);
    char PointSymbol() const { return pointSymbol_; }
    void SetPointSymbol(char Value);
    Extended FuncDomX1() const { return text_ ? text_->funcDomX1 : -UnboundedDomain; }
    void SetFuncDomX1(Extended Value);
    Extended FuncDomX2() const { return text_ ? text_->funcDomX2 : UnboundedDomain; }
    void SetFuncDomX2(Extended Value);

    std::function<void(TPoints& Sender)> OnChange;

private:
    // The caption and the function: most series of points have neither, and a view may
    // hold hundreds of thousands of series.
    struct TextPart {
        std::string caption;
        std::string func;
        std::string filteredFunc;
        Extended funcDomX1 = -UnboundedDomain;
        Extended funcDomX2 = UnboundedDomain;
    };
    void Changed();
    static bool IsDouble(Extended v) { return Extended(double(v)) == v; }
    TPoint2D* WidePoints() const { return static_cast<TPoint2D*>(slots_); }
    TDoublePoint* DoublePoints() const { return static_cast<TDoublePoint*>(slots_); }
    // Room for `bytes`: the series' own few bytes when they suffice, else the heap.
    void* Allocate(std::size_t bytes) { return bytes <= sizeof(inline_) ? inline_ : ::operator new(bytes); }
    void Release()
    {
        if (slots_ != inline_) ::operator delete(slots_);
        slots_ = nullptr;
    }
    // Writes slot i (below Capacity); the points before it are kept.
    void Put(int i, TDoublePoint p)
    {
        if (wide_)
            WidePoints()[i] = TPoint2D{p.x, p.y};
        else
            DoublePoints()[i] = p;
    }
    void Put(int i, const TPoint2D& p)
    {
        if (!wide_) {
            if (IsDouble(p.x) && IsDouble(p.y)) {
                DoublePoints()[i] = TDoublePoint{double(p.x), double(p.y)};
                return;
            }
            Widen(i);
        }
        WidePoints()[i] = p;
    }
    // Turns the first `kept` points into TPoint2D slots, Capacity of them.
    void Widen(int kept);
    // Bounds the whole runs among the first `upTo` points, while they are doubles.
    void BoundRuns(int upTo);
    // Drops the bounds of the runs from the one holding point i on, for good.
    void StopBounding(int i);
    void Grow();
    void Reserve(long long least);
    void Reallocate(int newCapacity);
    TextPart& Text();

    int allocBy_ = 100;
    int count_ = 0;
    int capacity_ = 0;
    TColor color_ = 0x000000FF;
    char pointSymbol_ = 0;
    TDrawStyle drawStyle_ = dsLines;
    bool visible_ = true;
    bool wide_ = false;      // the slots are TPoint2D, else TDoublePoint
    bool bounding_ = true;   // every whole run is in runs_, and so are those to come
    std::vector<TRunBox> runs_;       // the first BoundedRuns runs
    std::unique_ptr<TextPart> text_;  // made when one of its values is first set
    // Exactly Capacity slots, null without; written before they are read, so the storage
    // is not cleared first. A short series (a frame of a few offsets, mirrored and closed)
    // keeps them in inline_, without an array of its own.
    void* slots_ = nullptr;
    alignas(TPoint2D) unsigned char inline_[8 * sizeof(TDoublePoint)];
};

using TPointsArr = std::vector<TPoints*>;
using PPointsArr = TPointsArr*;

// The owned, ordered series of one control; the last is drawn on top.
class TSeries {
public:
    TSeries() = default;
    ~TSeries();
    TSeries(const TSeries&) = delete;
    TSeries& operator=(const TSeries&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    // Slots of the array; it grows and shrinks by a share of Count.
    int Capacity() const { return static_cast<int>(items_.capacity()); }
    // Blocks of room the series are made in.
    int Blocks() const { return static_cast<int>(blocks_.size()); }
    void Add();
    TPoints& GetSeries(int Index) const;  // Exception with an empty message when out of range
    void Delete(int Index);               // same test
    void Clear();
    void BringToFront(int Index);
    void PointsChange(TPoints& Sender);
    void BeginUpdate();
    void EndUpdate();
    // Ends an update left by an exception: the count only, no notice; the change made is
    // announced by the next update that ends.
    void LeaveUpdate() noexcept { if (updateCount_ > 0) --updateCount_; }
    int UpdateCount() const { return updateCount_; }

    std::function<void(TSeries& Sender)> OnChange;

private:
    void Changed();
    // Series are made in blocks of room that Clear gives back whole: a view of hundreds
    // of thousands of series costs a few allocations, not one per series.
    TPoints* Make();
    void Free(TPoints* p);  // its room is taken by the next Make
    void FreeAll();

    TPointsArr items_;
    struct Room {
        alignas(TPoints) unsigned char bytes[sizeof(TPoints)];
    };
    std::vector<std::unique_ptr<Room[]>> blocks_;
    int usedInLast_ = 0;  // rooms of the last block handed out
    int lastSize_ = 0;    // rooms in the last block
    std::vector<void*> freed_;
    bool changed_ = false;
    int updateCount_ = 0;
};

}  // namespace plot
