#pragma once
// One body of the hull: named, coloured frames kept in ascending Y.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Extent.h"
#include "core/Quantities.h"
#include "core/Result.h"
#include "core/Section.h"

namespace core {

class ErrorLog;
class HydroData;

// What a hydrostatic calculation gives: the volume alone (the displacement, with every other
// figure 0), every figure, or every figure with the longitudinal curves.
enum class HydroScope { Volume, Figures, Curves };
class ModelTextReader;
struct ReadReport;

class Appendage {
public:
    std::string name = "Blank Name";
    bool active = true;           // only active bodies enter the hull's hydrostatics
    bool freeFlooding = false;
    std::uint32_t colour = 0;     // 0x00BBGGRR, black by default
    double density = 0;           // t/m3, the body's own
    double ap = 0;                // the body's own aft perpendicular, m
    double fp = 0;                // the body's own forward perpendicular, m

    Appendage() = default;

    // What this appendage is, wherever it stands in the hull.
    ElementTag Tag() const { return tag_; }
    // The frame of that tag; none when it is gone.
    std::optional<FrameIndex> FrameOf(ElementTag tag) const noexcept;

    // The frames, in ascending Y but for what AppendFrame put after them (PlacedFrameCount).
    const std::vector<Section>& Frames() const { return frames; }
    // Frame i; i must be a valid index.
    const Section& At(FrameIndex i) const { return frames.at(i.value); }
    // Frame i's name and offsets, to change them; its Y changes through MoveFrameToY. i must
    // be a valid index.
    SectionShape& EditFrame(FrameIndex i) { return frames.at(i.value); }
    // Exchanges frame i's name and offsets with shape's, the frame keeping its Y: a frame
    // changed on a copy is put in place so, and what it was comes back in the copy. i must
    // be a valid index.
    void SwapShape(FrameIndex i, SectionShape& shape);
    // Appends the frame after the last one whatever its Y (Add Frame); until it is given
    // its Y it stands out of place. Returns its index.
    FrameIndex AppendFrame(const Section& frame);
    // The number of leading frames in ascending Y, equal neighbours allowed: all of them
    // unless a frame was appended out of place (or read so from a file). Frame
    // PlacedFrameCount(), when there is one, lies below the frame before it.
    unsigned PlacedFrameCount() const;

    // Index of the placed frame; none when its Y is refused (or, for a copy, its source is
    // not there).
    std::optional<FrameIndex> AddSection(const std::string& name, double y);
    std::optional<FrameIndex> InsertSection(const Section& frame);
    std::optional<FrameIndex> CopySection(double y, FrameIndex c);

    unsigned GetFrameCount() const;
    bool AddOffset(FrameIndex i, double x, double z);
    unsigned GetOffsetCount(FrameIndex i) const;
    unsigned GetTotalOffsetCount() const;
    bool MirrorFrame(FrameIndex i);
    bool DeleteFrame(FrameIndex i);
    // The point of frame i nearest to (x, z); none when the frame is not there or has none.
    std::optional<OffsetIndex> FindNearestOffset(FrameIndex i, double x, double z) const;

    // Transformations of every frame; false, with the appendage unchanged, when an offset
    // or a position would not be a finite number.
    bool ScaleX(double f);
    bool ScaleY(double f);  // a negative factor reverses the frame list
    bool ScaleZ(double f);
    bool MoveX(double dx);
    bool MoveY(double dy);
    bool MoveZ(double dz);
    bool Rotate(Degrees angle);
    // Frame i's index after it took Y = y, placed among the frames in order whatever the
    // frames out of place do: none for an invalid i, i when the Y is refused (not a finite
    // number, or held by another frame).
    std::optional<FrameIndex> MoveFrameToY(FrameIndex i, double y);
    // A frame other than frame except (none: any frame) at Y = y; none when there is none.
    std::optional<FrameIndex> FrameAtY(double y, std::optional<FrameIndex> except = std::nullopt) const;
    // count copies of frame j at Y + k * pitch, moved by k * dx and k * dz. A copy whose
    // Y is refused is skipped and its k is added to refused; false when count is 0,
    // j is invalid or any copy was refused.
    bool ArrayFrame(FrameIndex j, CopyCount count, double dx, double pitch, double dz,
                    std::vector<unsigned>* refused = nullptr);

    // Extents from the frames' stored extents and Y; 0 without frames.
    double GetMaxX() const;
    double GetMinX() const;
    double GetMaxZ() const;
    double GetMinZ() const;
    double GetMaxY() const;
    double GetMinY() const;
    // All six in one walk, as the six calls above would find them.
    Extents GetExtents() const;

    // Whether the frames stand in ascending Y, equal neighbours allowed.
    bool FramesAscend() const;
    // Hydrostatics of this body alone; false, with the record untouched, below 2 frames
    // or with frames out of order. Expects a reset record. Without curves the record's
    // longitudinal curves stay empty.
    bool GetHydroStatics(double draught, double trim, HydroData& result, bool curves = true) const;
    bool GetHydroStatics(double draught, double trim, HydroData& result, HydroScope scope) const;
    // Intersection of the segments (y1,z1)-(y2,z2) and (y3,z3)-(y4,z4) in the Y-Z plane.
    static bool IntersectSegments(double y1, double z1, double y2, double z2, double y3, double z3,
                                  double y4, double z4, double& y, double& z, double& p, double& q,
                                  double& det);

    // Hull file: this appendage's block, appended to out / read up to its end tag.
    void WriteHullFileBlock(std::string& out) const;
    // Frames it cannot place are warned of in report.
    Result ReadHullFileBlock(ModelTextReader& in, ReadReport& report);

    // Version-1 appendage file. A failed save leaves any old file as it was and
    // logs one line when a log is given; a failed load leaves this appendage as it was.
    Result SaveAppFile(const std::string& path, ErrorLog* log = nullptr) const;
    // The read says why it refused the file; frames it cannot place are warned of in report.
    Result ReadAppFile(const std::string& path, ReadReport* report = nullptr);
    bool LoadAppFile(const std::string& path);

    // GF geometry file: this appendage's part, appended to out (1 to 255 frames), and
    // the shape of that name read from a file; a failed read leaves this appendage as it was.
    bool WriteGfPart(std::string& out, const std::string& partName) const;
    // The frames (positions in the list) the GF reader drops: it places each frame by the
    // Y the part writes, and refuses a Y that a frame other than the last holds.
    std::vector<std::size_t> GfFramesAtATakenY() const;
    // The frames wholly to starboard of the centreline that are no mirrored pair: the GF
    // file holds each as a closed outline, which reads back as itself and its mirror image.
    std::vector<std::size_t> GfFramesReadAsPairs() const;
    // The read says why it failed; its warnings go to report.
    Result ReadGfShapeFrom(const std::string& path, const std::string& shapeName, bool mirror,
                           ReadReport* report = nullptr);
    bool ReadGfShape(const std::string& path, const std::string& shapeName, bool mirror);
    // DFH file: replaces the frames; a failed read leaves this appendage as it was.
    Result ReadDfhFile(const std::string& path, ReadReport* report = nullptr);
    bool ReadDfhData(const std::string& path);
    // Foreign exports, written whole or not at all; a failure logs one line when a
    // log is given.
    Result ExportFrameToCrd(const std::string& path, FrameIndex j, ErrorLog* log = nullptr) const;
    Result ExportObj(const std::string& path, ErrorLog* log = nullptr) const;
    Result ExportFreeShipText(const std::string& path, ErrorLog* log = nullptr) const;

private:
    // The hull's own operations (split, heel, frame copies) and the file readers' placer
    // keep the order themselves.
    friend class Hullform;
    friend class FramePlacer;
    friend struct ModelTestAccess;  // tests make states no operation makes
    std::vector<Section> frames;  // ascending Y up to PlacedFrameCount()
    ElementTag tag_;
    std::optional<FrameIndex> PlaceSection(const Section& frame);
    // Frame k, just added, as a new frame.
    FrameIndex Placed(std::size_t k);
    // What a file is read into, so that a failed read changes nothing: this appendage
    // without frames, with ap, fp and density 0 and the default name.
    Appendage BlankCopy() const;
};

}  // namespace core
