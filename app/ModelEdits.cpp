#include "app/ModelEdits.h"

#include <utility>

#include "base/StrUtils.h"
#include "core/Hullform.h"
#include "core/ModelText.h"
#include "core/Section.h"

namespace app {

std::optional<core::FrameIndex> FrameIndexAtY(const core::Appendage& a, double y)
{
    const int j = a.FrameAtY(y, core::FrameIndex{a.GetFrameCount()});
    if (j < 0) return std::nullopt;
    return core::FrameIndex{unsigned(j)};
}

bool FrameYHeld(const core::Appendage& a, double y, std::optional<core::FrameIndex> except)
{
    return a.FrameAtY(y, except.value_or(core::FrameIndex{a.GetFrameCount()})) >= 0;
}

double PitchOf(double value, bool total, int n)
{
    if (!total) return value;
    return n > 0 ? value / n : 0;
}

double ToggledValue(double value, bool total, int n)
{
    return total ? PitchOf(value, true, n) : value * n;
}

namespace {

// Why the frame refused the edit: a point that does not exist, or a coordinate that is
// no finite number.
core::Result Refused(const core::SectionShape& f, const PointEdit& e)
{
    if (e.kind == PointEdit::kMove && e.point >= f.GetOffsetCount())
        return core::Result::Failure("Frame " + core::CutForLog(f.name) + " has no point " + base::UIntToStr(e.point));
    for (const auto& [v, what] : {std::pair{e.x, "X"}, std::pair{e.z, "Z"}}) {
        BASE_TRY(core::CheckFinite(v, what));
    }
    return core::Result::Failure("Frame " + core::CutForLog(f.name) + " refused the point");
}

}  // namespace

core::Result ApplyPointEdit(core::SectionShape& f, const PointEdit& e)
{
    const unsigned p = e.point;
    bool done = false;
    if (e.kind == PointEdit::kInsertAfter) {
        if (p + 1 < f.GetOffsetCount())
            done = e.snap ? f.InsertOffsetSnapped(core::OffsetIndex(p + 1), e.x, e.z, e.xStep, e.zStep) : f.InsertOffset(core::OffsetIndex(p + 1), e.x, e.z);
        else
            done = e.snap ? f.AddOffsetSnapped(e.x, e.z, e.xStep, e.zStep) : f.AddOffset(e.x, e.z);
        return done ? core::Result::Success() : Refused(f, e);
    }
    const double oldX = f.GetX(core::OffsetIndex(p));
    if (!(e.snap ? f.SetXSnapped(core::OffsetIndex(p), e.x, e.xStep) : f.SetX(core::OffsetIndex(p), e.x))) return Refused(f, e);
    if (e.snap ? f.SetZSnapped(core::OffsetIndex(p), e.z, e.zStep) : f.SetZ(core::OffsetIndex(p), e.z)) return core::Result::Success();
    // Z refused: X goes back, so the point is not left half moved.
    f.SetX(core::OffsetIndex(p), oldX);
    return Refused(f, e);
}

}  // namespace app
