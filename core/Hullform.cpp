/*
 * Builds, empties, replaces and keeps aside the hull model, manages its appendage list and answers
 * hull-wide questions such as extents and offset counts. Whole-model changes go through a Kept
 * record: Cleared or Keep fills one, and Restore moves it back in, heel record included. List
 * operations check their indices first and refuse through Fail, which logs the line and returns it
 * as the reason. The log is mutable, so const methods can report too.
 */
#include "core/Hullform.h"

#include <utility>

#include "base/StrUtils.h"
#include "core/Extent.h"
#include "core/ModelText.h"

namespace core {

Hullform::Hullform() : name("Blank Hullform") { LogVersions(); }

Hullform::Hullform(const std::string& logPath) : name("Blank Hullform"), log(logPath) { LogVersions(); }

Hullform::Hullform(WorkingCopy) : name("Blank Hullform"), log(ErrorLog::ListOnly{}) { LogVersions(); }

Hullform::Hullform(ErrorLog::Into into) : name("Blank Hullform"), log(into) { SetVersions(); }

// Kept apart from LogVersions so that a hull writing into another log gets its version texts
// without adding lines there.
void Hullform::SetVersions() {
    coreVersion = "Core Version: 2.1";
    issueDate = "Issue Date: 13/05/06";
    issueNotes = "Issue Notes: Core update doubling solver speed";
}

// The texts must be set first, since the lines below log them.
void Hullform::LogVersions() {
    SetVersions();
    log.Log("Hullform class initialised.");
    log.Log(coreVersion);
    log.Log(issueDate);
    log.Log(issueNotes);
}

Result Hullform::Fail(const std::string& line) const { return LoggedFailure(&log, line); }

Hullform::Kept Hullform::Cleared() const {
    Kept k;
    k.name = "Korvelo Hullform";
    k.waterDensity = 1.0;
    // Only the draught marks come from this hull. The perpendiculars stay 0 and the appendage list
    // empty, as a new Kept has them.
    EachHullField(k, *this, [](auto& kept, const auto& field, OnClear on) {
        if (on == OnClear::Keep) kept = field;
    });
    // A new hull has no heel to return from: the kept model's heel fields are empty.
    return k;
}

void Hullform::Clear() {
    // Built aside, then moved in: whole or not at all.
    Restore(Cleared());
}

// Each field of the model with its place in a kept model, handed to carry(in the hull, kept).
template <class Hull, class KeptModel, class Carry>
void EachModelField(Hull& h, KeptModel& k, Carry carry) {
    // OnClear is ignored here, so the draught marks travel too. The heel fields must go with the
    // appendages, or a restored heel could not be undone exactly. Take a heel of 10, Keep, a heel
    // of 5, then Restore: turning by -10 brings the sum to 0 and Rotate puts the upright model
    // back. With the record left at 15 degrees, Rotate would find other appendages and start a new
    // run from the heeled ones.
    Hullform::EachHullField(h, k, [&](auto& field, auto& kept, Hullform::OnClear) { carry(field, kept); });
    carry(h.heelUpright_, k.heelUpright);
    carry(h.heelHeeled_, k.heelHeeled);
    carry(h.heelAngleSum_, k.heelAngleSum);
    carry(h.heelAngleMagnitude_, k.heelAngleMagnitude);
    carry(h.heelKept_, k.heelKept);
}

Hullform::Kept Hullform::Keep() const {
    Kept k;
    EachModelField(*this, k, [](const auto& field, auto& kept) { kept = field; });
    return k;
}

void Hullform::Restore(Kept&& k) {
    // Moves out of k, so a kept model serves for one Restore only.
    EachModelField(*this, k, [](auto& field, auto& kept) { field = std::move(kept); });
}

void Hullform::TakeModel(Hullform&& from) {
    // Taking from itself would drop the heel record for nothing.
    if (&from == this) return;
    // Cleared supplies this hull's draught marks and an empty heel record; the loop then fills in
    // the rest from the other hull, whose own marks are ignored. The other hull is left
    // moved-from.
    Kept k = Cleared();
    EachHullField(k, from, [](auto& kept, auto& field, OnClear on) {
        if (on == OnClear::Reset) kept = std::move(field);
    });
    Restore(std::move(k));
}

unsigned Hullform::GetAppendageCount() const { return static_cast<unsigned>(appendages.size()); }

bool Hullform::AddAppendage(const std::string& appendageName) {
    Appendage a;
    a.name = appendageName;
    // The new appendage starts with one frame at Y = 0, so it is not empty of frames.
    a.AddSection("Blank Frame", 0);
    appendages.push_back(std::move(a));
    return true;
}

// Searches by tag because an index shifts when an earlier appendage is deleted. The index returned
// holds only until the list changes again.
std::optional<AppendageIndex> Hullform::AppendageOf(ElementTag tag) const noexcept {
    for (std::size_t k = 0; k < appendages.size(); ++k)
        if (appendages[k].tag_ == tag) return AppendageIndex(static_cast<unsigned>(k));
    return std::nullopt;
}

AppendageIndex Hullform::AppendAppendage(Appendage appendage) {
    // Added, it is a new appendage, whatever it was copied from.
    appendage.tag_.Renew();
    appendages.push_back(std::move(appendage));
    // Taken after the push: with 3 appendages before, the count is now 4 and the index 3.
    return AppendageIndex{GetAppendageCount() - 1};
}

bool Hullform::IsAppendageIndexValid(AppendageIndex i) const { return i.Below(appendages.size()); }

bool Hullform::IsFrameIndexValid(AppendageIndex i, FrameIndex j) const {
    // The appendage is tested first, as At throws on an index outside the list.
    return IsAppendageIndexValid(i) && j.Below(At(i).GetFrameCount());
}

Result Hullform::DeleteAppendage(AppendageIndex appendage) {
    if (!IsAppendageIndexValid(appendage)) {
        return Fail("ERROR: Tried deleting appendage[" + IndexText(appendage) + "] but found out of bounds");
    }
    // Later appendages move down one place: deleting 1 of 0 to 3 turns the old 2 into 1, so
    // indices held by callers may name another appendage.
    appendages.erase(appendages.begin() + appendage.value);
    return Result::Success();
}

Result Hullform::DeleteFrame(AppendageIndex appendage, FrameIndex frame) {
    if (!IsFrameIndexValid(appendage, frame)) {
        return Fail("ERROR: Tried deleting frame [" + IndexText(frame) + "] of appendage[" + IndexText(appendage) +
                "] but found out of bounds");
    }
    EditAppendage(appendage).DeleteFrame(frame);  // the index is checked above
    return Result::Success();
}

std::optional<OffsetIndex> Hullform::FindNearestOffset(AppendageIndex appendage, FrameIndex frame, double x,
                                                       double z) const {
    if (!IsFrameIndexValid(appendage, frame)) {
        log.Log("ERROR: Nearest offset to X=" + base::FloatToStr(x) + ", Z=" + base::FloatToStr(z) +
                " on frame [" + IndexText(frame) + "] of appendage[" + IndexText(appendage) +
                "] not found as frame or appendage does not exist");
        // A caller gets the same empty result for a frame without points; only the log line tells
        // the two apart.
        return std::nullopt;
    }
    return At(appendage).FindNearestOffset(frame, x, z);
}

double Hullform::GetMaxX() const {
    return MaxOf(appendages, [](const Appendage& a) { return a.GetMaxX(); });
}
double Hullform::GetMinX() const {
    return MinOf(appendages, [](const Appendage& a) { return a.GetMinX(); });
}
double Hullform::GetMaxZ() const {
    return MaxOf(appendages, [](const Appendage& a) { return a.GetMaxZ(); });
}
double Hullform::GetMinZ() const {
    return MinOf(appendages, [](const Appendage& a) { return a.GetMinZ(); });
}
double Hullform::GetMaxY() const {
    return MaxOf(appendages, [](const Appendage& a) { return a.GetMaxY(); });
}
double Hullform::GetMinY() const {
    return MinOf(appendages, [](const Appendage& a) { return a.GetMinY(); });
}

// Over the appendages' extents as the single getters take them: an appendage without
// frames counts with its zeros.
Extents Hullform::GetExtents() const {
    Extents e;
    for (std::size_t k = 0; k < appendages.size(); ++k) {
        const Extents a = appendages[k].GetExtents();
        // The first appendage sets the range instead of widening a zero one. With minimum X of 2
        // and 3 the result is 2, where a start from 0 would give 0.
        if (k == 0) e = a;
        else Widen(e, a);
    }
    return e;
}

unsigned Hullform::GetTotalOffsetCount() const {
    unsigned total = 0;
    // Inactive appendages count as well.
    for (const Appendage& a : appendages) total += a.GetTotalOffsetCount();
    return total;
}

bool Hullform::LogSummary() const {
    log.WriteSeparator();
    log.Log("NOTE: Hull name - " + CutForLog(name));
    log.Log("NOTE: Appendage Count: " + base::UIntToStr(GetAppendageCount()));
    log.Log("NOTE: Total Number of Offset pairs - " + base::UIntToStr(GetTotalOffsetCount()));
    // One walk gives all six figures, where the single getters would go through the appendages six
    // times.
    const Extents e = GetExtents();
    log.Log("NOTE: X max and min = " + base::FloatToStr(e.maxX) + ", " + base::FloatToStr(e.minX));
    log.Log("NOTE: Y max and min = " + base::FloatToStr(e.maxY) + ", " + base::FloatToStr(e.minY));
    log.Log("NOTE: Z max and min = " + base::FloatToStr(e.maxZ) + ", " + base::FloatToStr(e.minZ));
    log.WriteSeparator();
    return true;
}

}  // namespace core
