/*
 * Holds the arithmetic and point edits behind the model dialogs, keeping no state between calls.
 * ApplyPointEdit passes an insert, append or move to the frame's own setters, which accept or
 * refuse it; on a refusal, Refused works out the message afterwards from the frame and the edit.
 */
#include "app/ModelEdits.h"

#include <utility>

#include "base/StrUtils.h"
#include "core/Hullform.h"
#include "core/ModelText.h"
#include "core/Section.h"

namespace app {

std::optional<core::FrameIndex> FrameIndexAtY(const core::Appendage& a, double y) { return a.FrameAtY(y); }

bool FrameYHeld(const core::Appendage& a, double y, std::optional<core::FrameIndex> except)
{
    return a.FrameAtY(y, except).has_value();
}

double PitchOf(double value, bool total, int n)
{
    if (!total) return value;
    return n > 0 ? value / n : 0;
}

// total is the mode being left: with n 4, a total of 100 becomes a pitch of 25, and a pitch of 25
// becomes 100. With n 0 both ways give 0.
double ToggledValue(double value, bool total, int n)
{
    return total ? PitchOf(value, true, n) : value * n;
}

namespace {

// Why the frame refused the edit: a point that does not exist, or a coordinate that is
// no finite number.
core::Result Refused(const core::SectionShape& f, const PointEdit& e)
{
    if (e.kind == PointEdit::kMove && !e.point.Below(f.GetOffsetCount()))
        return core::Result::Failure("Frame " + core::CutForLog(f.name) + " has no point " + core::IndexText(e.point));
    for (const auto& [v, what] : {std::pair{e.x, "X"}, std::pair{e.z, "Z"}}) {
        BASE_TRY(core::CheckFinite(v, what));
    }
    return core::Result::Failure("Frame " + core::CutForLog(f.name) + " refused the point");
}

}  // namespace

core::Result ApplyPointEdit(core::SectionShape& f, const PointEdit& e)
{
    const core::OffsetIndex p = e.point;
    bool done = false;
    if (e.kind == PointEdit::kInsertAfter) {
        const core::OffsetIndex after = p.Next();
        // Inserting after point 4 of 5 gives index 5, which is not below the count, so the point
        // is appended.
        if (after.Below(f.GetOffsetCount()))
            done = e.snap ? f.InsertOffsetSnapped(after, e.x, e.z, e.xStep, e.zStep) : f.InsertOffset(after, e.x, e.z);
        else
            done = e.snap ? f.AddOffsetSnapped(e.x, e.z, e.xStep, e.zStep) : f.AddOffset(e.x, e.z);
        return done ? core::Result::Success() : Refused(f, e);
    }
    // Read before X is written, since a refused Z needs it to undo the move.
    const double oldX = f.GetX(p);
    if (!(e.snap ? f.SetXSnapped(p, e.x, e.xStep) : f.SetX(p, e.x))) return Refused(f, e);
    if (e.snap ? f.SetZSnapped(p, e.z, e.zStep) : f.SetZ(p, e.z)) return core::Result::Success();
    // Z refused: X goes back, so the point is not left half moved.
    f.SetX(p, oldX);
    return Refused(f, e);
}

}  // namespace app
