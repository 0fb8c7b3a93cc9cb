#include <cfloat>
#include <cmath>
#include <cstring>

#include "base/StrUtils.h"
#include "core/AllOrNone.h"
#include "core/Hullform.h"

namespace core {

namespace {

constexpr double kFactorFloor = 0.000001;
const char* const kAxis[3] = {"X", "Y", "Z"};

std::string U(unsigned v) { return base::UIntToStr(v); }
template <class Kind>
std::string U(Index<Kind> i) { return IndexText(i); }

// Refusals of an index that names nothing; they log nothing, as the callers check first.
Result NoFrame(const char* verb, AppendageIndex i, FrameIndex j) {
    return Result::Failure(std::string(verb) + " frame [" + U(j) + "] of appendage[" + U(i) +
                           "]: no such frame");
}
Result NoAppendage(const char* verb, AppendageIndex i) {
    return Result::Failure(std::string(verb) + " appendage[" + U(i) + "]: no such appendage");
}

// Appendage and hull factors may be negative; a factor that is not finite is refused too.
bool AppendageFactorOk(double f) {
    return std::isfinite(f) && (f <= -kFactorFloor || f >= kFactorFloor);
}

bool FrameFactorOk(double f) { return std::isfinite(f) && f >= kFactorFloor; }

// The axis of the first of three values that is not a finite number, or null.
const char* NonFiniteAxis(double x, double y, double z) {
    const double v[3] = {x, y, z};
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(v[a])) return kAxis[a];
    return nullptr;
}

const char* const kOutOfRange = " would take an offset or a frame position beyond the range of numbers";

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool SameFrame(const Section& a, const Section& b) {
    return a.name == b.name && SameBits(a.Xs(), b.Xs()) && SameBits(a.Zs(), b.Zs()) &&
           SameBits(a.GetMaxX(), b.GetMaxX()) && SameBits(a.GetMaxZ(), b.GetMaxZ()) &&
           SameBits(a.GetMinX(), b.GetMinX()) && SameBits(a.GetMinZ(), b.GetMinZ()) && SameBits(a.GetY(), b.GetY());
}

bool SameAppendage(const Appendage& a, const Appendage& b) {
    if (a.name != b.name || a.active != b.active || a.freeFlooding != b.freeFlooding ||
        a.colour != b.colour || !SameBits(a.density, b.density) || !SameBits(a.ap, b.ap) ||
        !SameBits(a.fp, b.fp) || a.Frames().size() != b.Frames().size())
        return false;
    for (std::size_t k = 0; k < a.Frames().size(); ++k)
        if (!SameFrame(a.Frames()[k], b.Frames()[k])) return false;
    return true;
}

bool SameAppendages(const std::vector<Appendage>& a, const std::vector<Appendage>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!SameAppendage(a[k], b[k])) return false;
    return true;
}

}  // namespace

void Hullform::PutAppendage(AppendageIndex i, bool copy, Appendage&& changed) {
    if (!copy) {
        EditAppendage(i) = std::move(changed);
        return;
    }
    // A copy added is a new appendage.
    changed.tag_.Renew();
    appendages.push_back(std::move(changed));
}

Result Hullform::ScaleAppendage(AppendageIndex appendage, double fx, double fy, double fz, bool copy) {
    if (!IsAppendageIndexValid(appendage)) {
        return Fail("ERROR: Tried scaling appendage[" + U(appendage) + "] but found out of bounds");
    }
    const double f[3] = {fx, fy, fz};
    for (int a = 0; a < 3; ++a) {
        if (!AppendageFactorOk(f[a])) {
            return Fail("ERROR: Scaling appendage[" + U(appendage) + "] by factor less than 0.000001 on " +
                    kAxis[a] + " axis");
        }
    }
    Appendage scaled = At(appendage);
    if (!scaled.ScaleX(fx) || !scaled.ScaleY(fy) || !scaled.ScaleZ(fz)) {
        return Fail("ERROR: Scaling appendage[" + U(appendage) + "]" + kOutOfRange);
    }
    PutAppendage(appendage, copy, std::move(scaled));
    return Result::Success();
}

Result Hullform::Scale(double fx, double fy, double fz) {
    const double f[3] = {fx, fy, fz};
    for (int a = 0; a < 3; ++a) {
        if (!AppendageFactorOk(f[a])) {
            return Fail(std::string("ERROR: Scaling Hull by factor less than 0.000001 on ") + kAxis[a] +
                    " axis");
        }
    }
    if (appendages.empty()) {
        return Fail("ERROR: Failure during scale hull, scaling of an appendage failed");
    }
    if (!ChangeAllOrNone(appendages, [&](Appendage& a) { return a.ScaleX(fx) && a.ScaleY(fy) && a.ScaleZ(fz); })) {
        return Fail(std::string("ERROR: Scaling Hull") + kOutOfRange);
    }
    return Result::Success();
}

Result Hullform::ScaleFrame(AppendageIndex appendage, FrameIndex frame, double fx, double fy, double fz, bool copy) {
    if (!IsFrameIndexValid(appendage, frame)) return NoFrame("Scaling", appendage, frame);
    const double f[3] = {fx, fy, fz};
    for (int a = 0; a < 3; ++a) {
        if (!FrameFactorOk(f[a])) {
            return Fail("ERROR: Scaling frame [" + U(frame) + "] of appendage[" + U(appendage) +
                    "] by factor less than 0.000001 on " + kAxis[a] + " axis");
        }
    }
    Appendage& a = EditAppendage(appendage);
    const std::string outOfRange = "ERROR: Scaling frame [" + U(frame) + "] of appendage[" + U(appendage) + "]" + kOutOfRange;
    if (!copy) {
        if (a.EditFrame(frame).Scale(fx, fz)) return Result::Success();  // fy is checked but a frame keeps its Y
        return Fail(outOfRange);
    }
    // Tried on the frame before a copy of it is placed.
    Section probe = a.At(frame);
    if (!probe.Scale(fx, fz)) {
        return Fail(outOfRange);
    }
    const std::optional<FrameIndex> r = a.CopySection(fy * a.At(frame).GetY(), frame);
    if (!r) {
        return Fail("ERROR: Scaling frame [" + U(frame) + "] of appendage[" + U(appendage) +
                "]. During frame copy -1 index returned");
    }
    SectionShape& made = a.EditFrame(*r);
    made.name += " (copy)";
    // Succeeds as the probe did: the copy differs from the frame only in its Y.
    if (!made.Scale(fx, fz)) return Fail(outOfRange);
    return Result::Success();
}

Result Hullform::MoveFrame(AppendageIndex appendage, FrameIndex frame, double dx, double dy, double dz, bool copy) {
    if (!IsFrameIndexValid(appendage, frame)) {
        return Fail("ERROR: Invalid index passed when trying to move frame [" + U(frame) + "] of appendage[" +
                U(appendage) + "]");
    }
    // A Y that is not finite is refused below, as a Y without a place.
    if (const char* axis = NonFiniteAxis(dx, 0, dz)) {
        return Fail("ERROR: Moving frame [" + U(frame) + "] of appendage[" + U(appendage) +
                "] by a distance that is not a finite number on " + axis + " axis");
    }
    Appendage& a = EditAppendage(appendage);
    const double oldY = a.At(frame).GetY();
    const double y = oldY + dy;
    const std::string refused = "ERROR: Moving frame [" + U(frame) + "] of appendage[" + U(appendage) +
                                "]. During frame copy -1 index returned";
    // A Y that is no finite number has no place in the list; the only frame would take it in place.
    if (!std::isfinite(y)) {
        return Fail(refused);
    }
    // Tried on the frame first, so that a refused move leaves no copy and no frame moved in Y.
    const std::string outOfRange = "ERROR: Moving frame [" + U(frame) + "] of appendage[" + U(appendage) + "]" + kOutOfRange;
    Section probe = a.At(frame);
    if (!probe.Move(dx, dz)) {
        return Fail(outOfRange);
    }
    std::optional<FrameIndex> e = frame;
    if (copy) {
        e = a.CopySection(y, frame);
        if (!e) {
            return Fail(refused);
        }
    } else if (y != oldY) {
        // A frame taken past a neighbour is re-inserted in Y order; a Y held by another
        // frame refuses the move.
        e = a.MoveFrameToY(frame, y);
        if (!e || !(a.At(*e).GetY() == y)) {
            return Fail(refused);
        }
    }
    // Succeeds as the probe did: the frame differs from it only in its Y.
    if (!a.EditFrame(*e).Move(dx, dz)) return Fail(outOfRange);
    return Result::Success();
}

Result Hullform::MoveAppendage(AppendageIndex appendage, double dx, double dy, double dz, bool copy) {
    if (!IsAppendageIndexValid(appendage)) return NoAppendage("Moving", appendage);
    if (const char* axis = NonFiniteAxis(dx, dy, dz)) {
        return Fail("ERROR: Moving appendage[" + U(appendage) + "] by a distance that is not a finite number on " +
                axis + " axis");
    }
    Appendage moved = At(appendage);
    if (!moved.MoveX(dx) || !moved.MoveY(dy) || !moved.MoveZ(dz)) {
        return Fail("ERROR: Moving appendage[" + U(appendage) + "]" + kOutOfRange);
    }
    PutAppendage(appendage, copy, std::move(moved));
    return Result::Success();
}

Result Hullform::Move(double dx, double dy, double dz) {
    if (const char* axis = NonFiniteAxis(dx, dy, dz)) {
        return Fail(std::string("ERROR: Moving Hullform by a distance that is not a finite number on ") + axis +
                " axis");
    }
    if (appendages.empty()) {
        return Fail("ERROR: Failure at end of function moving Hullform");
    }
    if (!ChangeAllOrNone(appendages, [&](Appendage& a) { return a.MoveX(dx) && a.MoveY(dy) && a.MoveZ(dz); })) {
        return Fail(std::string("ERROR: Moving Hullform") + kOutOfRange);
    }
    return Result::Success();
}

Result Hullform::RotateFrame(AppendageIndex appendage, FrameIndex frame, Degrees turn) {
    const double angle = turn.value;
    if (!IsFrameIndexValid(appendage, frame)) return NoFrame("Rotating", appendage, frame);
    if (!std::isfinite(angle)) {
        return Fail("ERROR: Rotating frame [" + U(frame) + "] of appendage[" + U(appendage) +
                "] by an angle that is not a finite number");
    }
    if (EditAppendage(appendage).EditFrame(frame).Rotate(turn)) return Result::Success();
    return Fail("ERROR: Rotating frame [" + U(frame) + "] of appendage[" + U(appendage) + "]" + kOutOfRange);
}

Result Hullform::RotateAppendage(AppendageIndex appendage, Degrees turn, bool copy) {
    const double angle = turn.value;
    if (!IsAppendageIndexValid(appendage)) return NoAppendage("Rotating", appendage);
    if (!std::isfinite(angle)) {
        return Fail("ERROR: Rotating appendage[" + U(appendage) + "] by an angle that is not a finite number");
    }
    Appendage turned = At(appendage);
    if (!turned.Rotate(turn)) {
        return Fail("ERROR: Rotating appendage[" + U(appendage) + "]" + kOutOfRange);
    }
    PutAppendage(appendage, copy, std::move(turned));
    return Result::Success();
}

Result Hullform::Rotate(Degrees turn) {
    const double angle = turn.value;
    if (!std::isfinite(angle)) {
        return Fail("ERROR: Rotating Hullform by an angle that is not a finite number");
    }
    // A heel and its heel back would leave round-off in every offset (an X of 0 would
    // become 1e-16 and the frame could no longer be mirrored). So the upright model is
    // kept, and when the angles sum to zero with nothing else changed, it comes back.
    if (!heelKept_ || !SameAppendages(appendages, heelHeeled_)) {
        heelUpright_ = appendages;
        heelAngleSum_ = 0;
        heelAngleMagnitude_ = 0;
        heelKept_ = true;
    }
    std::vector<Appendage> turned = appendages;
    for (Appendage& a : turned) {
        if (!a.Rotate(turn)) {
            return Fail(std::string("ERROR: Rotating Hullform") + kOutOfRange);
        }
    }
    heelAngleSum_ += angle;
    heelAngleMagnitude_ += std::fabs(angle);
    if (std::fabs(heelAngleSum_) <= 8 * DBL_EPSILON * heelAngleMagnitude_) {
        appendages = std::move(heelUpright_);
        std::vector<Appendage>().swap(heelUpright_);
        std::vector<Appendage>().swap(heelHeeled_);
        heelKept_ = false;
        return Result::Success();
    }
    appendages = std::move(turned);
    heelHeeled_ = appendages;
    return Result::Success();
}

std::unique_ptr<Hullform> Hullform::HeeledCopy(Degrees angle) const {
    // The working copy neither truncates nor writes the log, nor asks the system for the
    // header's details.
    std::unique_ptr<Hullform> copy(new Hullform(WorkingCopy{}));
    HeelInto(angle, *copy);
    return copy;
}

bool Hullform::HeelInto(Degrees heel, Hullform& into) const {
    const double angle = heel.value;
    if (&into == this) return false;
    // Assigned element by element, so offsets of the same count reuse into's storage.
    EachHullField(into, *this, [](auto& to, const auto& from, OnClear) { to = from; });
    into.coreVersion = coreVersion;
    into.issueDate = issueDate;
    into.issueNotes = issueNotes;
    // The copy's frames are turned in place; an appendage that cannot turn stays upright,
    // as Rotate leaves it.
    const FrameTurn turn(heel);
    for (std::size_t i = 0; i < appendages.size(); ++i) {
        std::vector<Section>& frames = into.appendages[i].frames;
        const std::vector<Section>& upright = appendages[i].frames;
        bool turned = angle != 0 && turn.Valid();
        if (turned)
            for (std::size_t j = 0; j < frames.size(); ++j)
                if (!frames[j].TurnFrom(upright[j], turn)) {
                    frames = upright;
                    turned = false;
                    break;
                }
    }
    return true;
}

Result Hullform::CreateFrameArray(AppendageIndex appendage, FrameIndex frame, CopyCount copies, Step step,
                                  ArrayInto into) {
    const bool newAppendage = into == ArrayInto::NewAppendage;
    if (!IsFrameIndexValid(appendage, frame)) return NoFrame("Creating frame array of", appendage, frame);
    if (const char* axis = NonFiniteAxis(step.x, step.y, step.z)) {
        return Fail("ERROR: Creating frame array of frame [" + U(frame) + "] of appendage[" + U(appendage) +
                "] with a step that is not a finite number on " + axis + " axis");
    }
    const double y0 = At(appendage).At(frame).GetY();
    AppendageIndex target = appendage;
    FrameIndex source = frame;
    if (newAppendage) {
        Appendage body;
        body.name = "New Parallel Body";
        body.InsertSection(At(appendage).At(frame));
        target = AppendAppendage(std::move(body));
        source = FrameIndex{0};
    }
    std::vector<unsigned> refused;
    if (EditAppendage(target).ArrayFrame(source, copies, step.x, step.y, step.z, &refused)) return Result::Success();
    if (refused.empty()) {
        if (!newAppendage) return Fail("ERROR: Failure creating frame array");
        log.Log("ERROR: Failure creating frame array");
        return Fail("ERROR: Tried creating new appendage for frame copies");
    }
    // The other copies stand; each refused one (by its number, 1 to count) is reported, the
    // last as the reason.
    Result failed;
    for (unsigned k : refused)
        failed = Fail("ERROR: Creating copy " + U(k) + " of frame [" + U(frame) + "] of appendage[" + U(appendage) +
                      "] at Y=" + base::FloatToStr(y0 + static_cast<double>(k) * step.y) +
                      ". During frame copy -1 index returned");
    return failed;
}

Result Hullform::SplitAppendage(AppendageIndex appendage, FrameIndex frame, bool deleteOriginal) {
    if (!IsFrameIndexValid(appendage, frame)) {
        return Fail("ERROR: Tried splitting appendage[" + U(appendage) + "] at frame [" + U(frame) +
                "] but found out of bounds");
    }
    const Appendage& source = At(appendage);
    Appendage aft;
    Appendage fwd;
    aft.name = source.name + "-Aft";
    fwd.name = source.name + "-Fwd";
    // The frame goes to both parts; the frames are copied whole, in order.
    aft.frames.assign(source.frames.begin(), PlaceIn(source.frames, frame.Next()));
    fwd.frames.assign(PlaceIn(source.frames, frame), source.frames.end());
    appendages.push_back(std::move(aft));
    appendages.push_back(std::move(fwd));
    if (deleteOriginal) return DeleteAppendage(appendage);
    return Result::Success();
}

}  // namespace core
