#pragma once
// One transverse frame: offsets (X transverse, Z vertical) at a longitudinal position Y.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Degrees.h"
#include "core/ElementTag.h"
#include "core/Quantities.h"
#include "core/Result.h"

namespace core {

// The turn Rotate gives each point of a frame (+X goes down), for a copy turned in one pass.
class FrameTurn {
public:
    explicit FrameTurn(Degrees turn);
    bool Valid() const;
    void operator()(double x, double z, double& ox, double& oz) const
    {
        if (x == 0 && z == 0) {  // the origin stays exactly where it is
            ox = x;
            oz = z;
            return;
        }
        ox = x * c_ - z * s_;
        oz = x * s_ + z * c_;
    }

private:
    friend class SectionShape;  // turns a frame's offsets two at a time
    double angle_, c_, s_;
};

class Appendage;
class ModelTextReader;
struct ReadReport;
struct ImmersedSection;

// A frame's name and offsets: what its appendage lets others change. Its Y, which orders
// the appendage's frames, belongs to Section and changes through the appendage.
class SectionShape {
public:
    std::string name = "Blank";

    // Offsets and positions that are not finite numbers are refused (false, or 0 from SetY),
    // as are transformations whose factors or results are not.
    bool AddOffset(double x, double z);
    bool AddOffsetSnapped(double x, double z, double xStep, double zStep);
    bool InsertOffset(OffsetIndex i, double x, double z);
    bool InsertOffsetSnapped(OffsetIndex i, double x, double z, double xStep, double zStep);

    double GetX(OffsetIndex i) const;
    double GetZ(OffsetIndex i) const;
    // Offset k is (Xs()[k], Zs()[k]); the two lists always have the same length.
    const std::vector<double>& Xs() const { return X; }
    const std::vector<double>& Zs() const { return Z; }
    unsigned GetOffsetCount() const;
    unsigned CountNonNegativeX() const;

    double GetMaxX() const { return maxX; }
    double GetMaxZ() const { return maxZ; }
    double GetMinX() const { return minX; }
    double GetMinZ() const { return minZ; }

    void UpdateExtents(double x, double z);
    bool ClearOffsets();
    bool DeleteOffset(OffsetIndex i);
    bool SetX(OffsetIndex i, double x);
    bool SetXSnapped(OffsetIndex i, double x, double step);
    bool SetZ(OffsetIndex i, double z);
    bool SetZSnapped(OffsetIndex i, double z, double step);
    // Completes a half outline (no X below 0, at least 2 offsets) with its mirror image.
    bool MirrorHalf();
    // The number of leading offsets that MirrorHalf completed into exactly this outline;
    // 0 when the outline is not such a completed half.
    std::size_t MirroredHalfSize() const;
    // The starboard half: every offset with X >= 0 (negative zero included) and the
    // centreline point of every segment that crosses X = 0, in outline order; a completed
    // half (MirroredHalfSize) gives its half as it was, and with toCentreline also the
    // centreline points where its ends meet their images.
    void TakeStarboardHalf(std::vector<double>& xs, std::vector<double>& zs, bool toCentreline = false) const;

    // Transformations of the offsets in the frame's plane; Y is kept, extents recomputed.
    // False, with the frame unchanged, when an offset would not be a finite number.
    bool Scale(double fx, double fz);
    bool Move(double dx, double dz);
    // About X = 0, Z = 0; a positive angle lowers the +X side.
    bool Rotate(Degrees angle);
    // This frame's offsets made upright's turned as Rotate turns them, read once: for a copy
    // made to be turned. False, with upright's offsets, when one would not be finite.
    bool TurnFrom(const SectionShape& upright, const FrameTurn& turn);

    bool RecomputeMaxX();
    bool RecomputeMinX();
    bool RecomputeMaxZ();
    bool RecomputeMinZ();

    // v rounded to the nearest multiple of step, an exact half away from zero.
    // A step that is not finite and positive, or a non-finite v, leaves v as it is; a
    // finite v always snaps to a finite number.
    static double Snap(double v, double step);

    // Waterline cut (hydrostatics). The outline is closed from the last offset to the first.
    static bool IsWithinTolerance(double a, double b, double tol);
    bool CrossesWaterline(OffsetIndex i, double z) const;
    double GetXAtWaterline(OffsetIndex i, double z) const;
    // Fills the record and leaves the immersed outline in xs, zs; always true.
    bool ClipAtWaterline(double z, ImmersedSection& record, std::vector<double>& xs,
                         std::vector<double>& zs) const;
    // The same cut without the outline, for the hydrostatics.
    void CutAtWaterline(double z, ImmersedSection& record) const;
    // The same cut's area and moments alone, its waterline left 0 (for the volume alone).
    void CutAreaAtWaterline(double z, ImmersedSection& record) const;
    // The waterline a top on the waterline has, reached from below: each crossing a band and half
    // a band below the top carried on to it in a straight line (the deck's breadth where the
    // sides are straight there), the way round given; the waterline fields only. foot, when
    // given, receives the waterline of the crossings a band below, counted the same way.
    void TopWaterline(double band, bool clockwise, ImmersedSection& record, ImmersedSection* foot = nullptr) const;
    // Whether the outline crosses itself: two edges cross (each passing from one side of
    // the other to the other side) or run along each other the same way (the outline goes
    // round twice there, or two lobes wind opposite ways); edges that touch, meet at an
    // offset or run back along each other (a plate) do not.
    bool CrossesItself() const;


protected:
    // Only a whole Section is made, copied or assigned: a shape reached through an
    // appendage cannot be overwritten with another frame's Y.
    SectionShape() = default;
    SectionShape(const SectionShape&) = default;
    SectionShape(SectionShape&&) = default;
    SectionShape& operator=(const SectionShape&) = default;
    SectionShape& operator=(SectionShape&&) = default;
    ~SectionShape() = default;

    std::vector<double> X;  // X[k], Z[k] is offset k
    std::vector<double> Z;
    double maxX = 0;
    double maxZ = 0;
    double minX = 0;
    double minZ = 0;

private:
    void RecomputeExtents();
    // Offsets made by f from each (x, z), taken only when all are finite.
    template <class F>
    bool Transform(F f);

    // The appendage keeps its frames' order and places copies; tests reach the stored
    // values to make states no operation makes.
    friend class Appendage;
    friend struct ModelTestAccess;
};

// One frame: its shape at a longitudinal position Y.
class Section : public SectionShape {
public:
    Section() = default;

    int SetY(double y);
    double GetY() const { return Y; }
    // What this frame is, wherever it stands in its appendage.
    ElementTag Tag() const { return tag_; }

    // Hull file: this frame's block, appended to out / read up to its end tag (the
    // failure says why it is no block).
    void WriteHullFileBlock(std::string& out) const;
    Result ReadHullFileBlock(ModelTextReader& in);

private:
    double Y = 0;
    ElementTag tag_;
    friend class Appendage;
    friend struct ModelTestAccess;
};

}  // namespace core
