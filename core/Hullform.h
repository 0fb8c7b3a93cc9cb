#pragma once
// The hull: its appendages, its log and its hull-wide settings.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Appendage.h"
#include "core/Degrees.h"
#include "core/Quantities.h"
#include "core/ErrorLog.h"
#include "core/Result.h"

namespace core {

class HydroData;

// Why the hull gives no hydrostatics.
enum class HydroFault {
    NoAppendage,
    NoActiveAppendage,
    FramesOutOfOrder,  // an active appendage's frames are not in ascending Y
    Overflow,          // the offsets' products overflow: a figure would be no number
};

class Hullform {
public:
    std::string name;
    // The calculations and the files log through a hull they do not change.
    mutable ErrorLog log;
    std::string coreVersion;
    std::string issueDate;
    std::string issueNotes;
    double waterDensity = 1.025;  // t/m3
    double ap = 0;
    double fp = 0;
    double fwdMarkY = 0;  // draught marks
    double aftMarkY = 0;
    double midMarkY = 0;

    // Opens the log (truncating it) and writes its header and the hull's version lines.
    // Without logPath it is the program's log, Korvelo.log in the working folder; an empty
    // logPath keeps the lines in memory only.
    Hullform();
    explicit Hullform(const std::string& logPath);
    // A fresh model whose log lines go to another log (a hull's, say), in order with that
    // log's own lines; it logs no version lines. For a read that replaces a hull's model
    // only when it succeeds.
    explicit Hullform(ErrorLog::Into into);
    Hullform(const Hullform&) = delete;
    Hullform& operator=(const Hullform&) = delete;

    // The model as it stands (its name, values and appendages; not the log), kept aside so
    // that a change can be put back: Restore(Keep()) leaves the hull as it was.
    class Kept;
    Kept Keep() const;
    void Restore(Kept&& kept);

    // New: empties the model; keeps the log, the version texts and the draught marks.
    void Clear();
    // Replaces the model (name, appendages, density, perpendiculars) by from's, as New and
    // then a read leave it; keeps the log, the version texts and the draught marks.
    void TakeModel(Hullform&& from);

    // The appendages, in order; each changes through EditAppendage, the list through the
    // operations below.
    const std::vector<Appendage>& Appendages() const { return appendages; }
    // Appendage i; i must be a valid index.
    const Appendage& At(AppendageIndex i) const { return appendages.at(i.value); }
    // Appendage i's name, settings and frames, to change them; i must be a valid index.
    Appendage& EditAppendage(AppendageIndex i) { return appendages.at(i.value); }
    unsigned GetAppendageCount() const;
    bool AddAppendage(const std::string& name);
    // Adds a whole appendage after the last one; returns its index.
    AppendageIndex AppendAppendage(Appendage appendage);
    // The appendage of that tag; none when it is gone.
    std::optional<AppendageIndex> AppendageOf(ElementTag tag) const noexcept;
    bool IsAppendageIndexValid(AppendageIndex i) const;
    bool IsFrameIndexValid(AppendageIndex i, FrameIndex j) const;
    Result DeleteAppendage(AppendageIndex i);
    Result DeleteFrame(AppendageIndex i, FrameIndex j);
    // The point of frame j of appendage i nearest to (x, z); none when the frame has no
    // points, or is not there (which is logged).
    std::optional<OffsetIndex> FindNearestOffset(AppendageIndex i, FrameIndex j, double x, double z) const;

    // Transformations: factors and distances in X, Y, Z order, angles in degrees.
    // Refusals leave the hull unchanged and are logged.
    Result ScaleAppendage(AppendageIndex i, double fx, double fy, double fz, bool copy);
    Result Scale(double fx, double fy, double fz);
    Result ScaleFrame(AppendageIndex i, FrameIndex j, double fx, double fy, double fz, bool copy);
    Result MoveFrame(AppendageIndex i, FrameIndex j, double dx, double dy, double dz, bool copy);
    Result MoveAppendage(AppendageIndex i, double dx, double dy, double dz, bool copy);
    Result Move(double dx, double dy, double dz);
    Result RotateFrame(AppendageIndex i, FrameIndex j, Degrees angle);
    Result RotateAppendage(AppendageIndex i, Degrees angle, bool copy);
    // Heels the hull; turning back by the summed angles, with no other change in
    // between, restores the upright offsets exactly.
    Result Rotate(Degrees angle);
    // count copies of frame j of appendage i, copy k at Y + k * step.y and moved by
    // k * step.x and k * step.z, in the same appendage or in a new one.
    Result CreateFrameArray(AppendageIndex i, FrameIndex j, CopyCount count, Step step, ArrayInto into);
    Result SplitAppendage(AppendageIndex i, FrameIndex j, bool deleteOriginal);
    // A copy of this hull heeled by angle, for the heeled hydrostatics; this hull is
    // untouched. The copy keeps no log file, and its log has no header.
    std::unique_ptr<Hullform> HeeledCopy(Degrees angle) const;
    // The same copy made in into (a copy made before, for a run of heels), whose storage
    // is reused; its log is left as it is. False, with nothing done, when into is this hull.
    bool HeelInto(Degrees angle, Hullform& into) const;

    // Extents over all appendages, active or not; 0 without appendages.
    double GetMaxX() const;
    double GetMinX() const;
    double GetMaxZ() const;
    double GetMinZ() const;
    double GetMaxY() const;
    double GetMinY() const;
    // All six in one walk, as the six calls above would find them.
    Extents GetExtents() const;

    unsigned GetTotalOffsetCount() const;
    bool LogSummary() const;

    // Hydrostatics of the active appendages; trim in degrees, draught at Y = 0. Without
    // curves the longitudinal curves are left empty; every other figure is the same.
    // A failure is logged; its reason is the log line without "ERROR: ".
    base::Result<HydroData, HydroFault> Hydrostatics(double draught, double trim, bool curves = true) const;
    // The frames of the active appendages whose outlines cross themselves (the hydrostatics
    // count them by their winding, which no body does), each logged as a warning naming its
    // frame and appendage (a few, then a count) unless the same frames were told last;
    // Hydrostatics tells them too.
    std::vector<std::pair<AppendageIndex, FrameIndex>> TellCrossingFrames() const;
    // The same into result, a record reused from call to call; false on a failure, with the
    // record reset but for draught and trim when the results overflowed.
    bool GetHydroStatics(double draught, double trim, HydroData& result, bool curves = true) const;
    // The same to the scope asked: the volume and displacement alone cost no waterline.
    bool GetHydroStatics(double draught, double trim, HydroData& result, HydroScope scope) const;
    // Draught floating the target displacement (t) within tolerance per cent. When
    // none is found the result is 0, or the best draught when the search ran out. A
    // DraughtSearch says why none was found, counts its calculations and does several
    // searches in turn.
    double FindDraughtForDisplacement(double target, double trim, double tolerance) const;
    double TrimMetresToDegrees(double trim) const;
    double TrimDegreesToMetres(double trim) const;

    // Hull file. A failed open leaves the hull as it was; a failed save leaves the
    // old file as it was. Failures are logged.
    Result SaveHullFile(const std::string& path) const;
    Result OpenHullFile(const std::string& path);
    // Adds the appendage of a version-1 appendage file.
    Result ImportAppFile(const std::string& path);

    // GF geometry file (feet); the import adds one appendage per shape.
    Result ExportGfFile(const std::string& path) const;
    Result ImportGfFile(const std::string& path, bool mirror);
    // Adds the one appendage of a DFH file (millimetres).
    Result ImportDfhFile(const std::string& path);

private:
    friend struct ModelTestAccess;  // tests make states no operation makes
    template <class Hull, class KeptModel, class Carry>
    friend void EachModelField(Hull& h, KeptModel& k, Carry carry);
    // What Clear does with a field: sets it anew, or keeps it (the draught marks).
    enum class OnClear { Reset, Keep };
    // The hull's fields, each named once here: carry(a's field, b's field, OnClear) for each.
    // a and b are hulls or kept models.
    template <class A, class B, class Carry>
    static void EachHullField(A& a, B& b, Carry carry);
    // The model as Clear leaves this hull's.
    Kept Cleared() const;
    // Puts changed in place of appendage i, or after the last as a new appendage.
    void PutAppendage(AppendageIndex i, bool copy, Appendage&& changed);
    std::vector<Appendage> appendages;
    // Logs line and gives it, without its "ERROR: ", as the reason of a failure.
    Result Fail(const std::string& line) const;
    // A working copy, whose log keeps its lines in the list only.
    struct WorkingCopy {};
    explicit Hullform(WorkingCopy);
    void SetVersions();
    base::Result<void, HydroFault> CalculateHydrostatics(double draught, double trim, HydroData& result,
                                                         HydroScope scope) const;
    base::Result<void, HydroFault> SumHydrostatics(double draught, double trim, HydroData& result,
                                                   HydroScope scope) const;
    base::Result<void, HydroFault> HydroFailure(HydroFault fault, const std::string& line) const;
    void LogVersions();
    // The model before the first of a run of heels, and after the last one.
    std::vector<Appendage> heelUpright_;
    std::vector<Appendage> heelHeeled_;
    double heelAngleSum_ = 0;
    double heelAngleMagnitude_ = 0;
    bool heelKept_ = false;
    // The frames TellCrossingFrames told last, so that a run of calculations tells them once.
    mutable std::string crossingTold_;
};

class Hullform::Kept {
private:
    friend class Hullform;
    template <class Hull, class KeptModel, class Carry>
    friend void EachModelField(Hull& h, KeptModel& k, Carry carry);
    Kept() = default;
    std::string name;
    double waterDensity = 0, ap = 0, fp = 0, fwdMarkY = 0, aftMarkY = 0, midMarkY = 0;
    std::vector<Appendage> appendages;
    std::vector<Appendage> heelUpright, heelHeeled;
    double heelAngleSum = 0, heelAngleMagnitude = 0;
    bool heelKept = false;
};

template <class A, class B, class Carry>
void Hullform::EachHullField(A& a, B& b, Carry carry) {
    carry(a.name, b.name, OnClear::Reset);
    carry(a.waterDensity, b.waterDensity, OnClear::Reset);
    carry(a.ap, b.ap, OnClear::Reset);
    carry(a.fp, b.fp, OnClear::Reset);
    carry(a.fwdMarkY, b.fwdMarkY, OnClear::Keep);
    carry(a.aftMarkY, b.aftMarkY, OnClear::Keep);
    carry(a.midMarkY, b.midMarkY, OnClear::Keep);
    carry(a.appendages, b.appendages, OnClear::Reset);
}

}  // namespace core
