/*
 * Does the calculation side of the hydrostatics, cross-curve and longitudinal buoyancy runs
 * without touching a window. A Read function turns what was typed into checked settings, or into a
 * Refusal whose message is one of the texts below. The settings then drive HydroStep or CrossStep,
 * which give one table row or cell per index; the longitudinal run has its settings here and no
 * step. Draughts are typed at a reference mark, moved to Y = 0 for the calculation and moved back
 * for display, so the shift in the Read functions and the one in HydroRowValues must stay
 * opposite.
 */
#include "app/RunLogic.h"

#include <algorithm>
#include <cmath>

#include "app/HullTreeText.h"
#include "base/DateTime.h"
#include "base/StrUtils.h"
#include "core/DraughtSearch.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/ModelText.h"
#include "widgets/edit/ParamMarkup.h"

namespace app::runs {

// A const at namespace scope is private to its file by default; the extern declarations in the
// header are what make these texts visible to other files.
const char* const kBadNumbers = "You must enter valid decimal numbers.";
const char* const kEndBeforeStart = "End draft must be greater than starting draft.";
const char* const kBadStep = "You must enter a valid, non zero, positive value for step.";
const char* const kBadDensity =
    "You must enter a valid, non zero, positive density. Check data in the hull treeview.";
// The figure in this text is written out by hand and has to follow kMaxRunRows.
const char* const kTooManyRows = "The run would need more than 100000 rows or columns. Use a larger step or a "
                                 "smaller range.";
const char* const kMarksCoincide = "The forward and aft draught marks are at the same position, so a trim in "
                                   "metres cannot be turned into an angle. Enter the trim in degrees or move the "
                                   "draught marks.";
const char* const kHydroFailed = "No hydrostatics could be calculated (see the log): the hull needs at least one "
                                 "active appendage. Rows without results are left empty.";
const char* const kHydroOverflow = "Some hydrostatics could not be calculated (see the log): the hull's offsets are "
                                   "so large that the results overflow. Rows without results are left empty.";

// Goes through the active appendages in order and names the first one with a misplaced frame. An
// out-of-order fault for which no such appendage is found ends in the general text.
std::string NoHydrostaticsText(const core::Hullform& hull, core::HydroFault fault)
{
    if (fault == core::HydroFault::Overflow) return kHydroOverflow;
    if (fault != core::HydroFault::FramesOutOfOrder) return kHydroFailed;
    for (const core::Appendage& a : hull.Appendages()) {
        if (!a.active) continue;
        // The first frame out of place lies below the frame before it.
        const unsigned k = a.PlacedFrameCount();
        if (k < a.GetFrameCount()) {
            // k counts the leading frames that are in order, so frame k is the first misplaced one
            // and k - 1 the frame it should not follow. k is unsigned: at least one frame must
            // count as placed, or k - 1 would wrap round.
            const core::Section& before = a.Frames()[k - 1];
            const core::Section& frame = a.Frames()[k];
            return "No hydrostatics could be calculated: the frames of appendage " + core::QuoteForLog(a.name) +
                   " are not in ascending Y (frame " + core::QuoteForLog(frame.name) +
                   " at Y = " + base::FormatFloat("0.000", frame.GetY()) + " m comes after " +
                   core::QuoteForLog(before.name) + " at Y = " + base::FormatFloat("0.000", before.GetY()) +
                   " m). Type the frame's Y in the hull tree to move it into place. Rows without results are left "
                   "empty.";
        }
    }
    return kHydroFailed;
}

std::string CrossingFramesText(const core::Hullform& hull)
{
    // Each entry is an appendage index with a frame index inside that appendage. The first entry
    // is named in the text and the others are only counted: three entries give the first frame's
    // name "and 2 more".
    const auto found = hull.TellCrossingFrames();
    if (found.empty()) return {};
    const core::Appendage& a = hull.At(found[0].first);
    const std::string first = "frame " + core::QuoteForLog(a.At(found[0].second).name) + " of appendage " +
                              core::QuoteForLog(a.name);
    return "The outline of " + first +
           (found.size() > 1 ? " and " + std::to_string(found.size() - 1) + " more" : std::string()) +
           " crosses itself (see the log): each part is counted as often as the outline winds round it, which no "
           "body does. List the offsets in order round the frame.";
}

// The limits named in this text and the next are those that ReadCrossInputs compares with.
const char* const kDispStepTooSmall = "Displacement step must be >= 0.0001";
const char* const kToleranceTooSmall = "Tolerance must be >= 0.0001";
const char* const kToleranceLow = "Tolerance set very low. Note that run may take some time to balance.";
const char* const kEndDispBeforeStart = "End displacement must be greater than starting displacement.";
const char* const kNoAngles = "At least one angle must be specified to run cross curves.";
const char* const kBadAngleStep = "You must enter a valid, non zero, positive value for angle increment.";
// The 3601 here and in the progress label below has to follow kMaxRunAngles.
const char* const kTooManyAngles = "The run would need more than 3601 heel angles. Use a larger angle step, a "
                                   "smaller range or fewer other angles.";
const char* const kTooManyAnglesProgress = "Progress: Refused: more than 3601 heel angles.";
const char* const kStepBelowField = "The step typed is below what the field can hold: it keeps three decimals, so "
                                    "the smallest step it takes is 0.001 and a smaller one reads 0.000.";

namespace {

constexpr double kPi = 3.14159265358979323846;

// With a trim of d degrees the draught changes by tan(d) for each metre of Y; the shifts between a
// reference mark and Y = 0 are built on this.
double TanDeg(double degrees) { return std::tan(degrees * kPi / 180); }

// There is no default label, so a compiler can warn when a new Refusal has no text here. The
// return after the switch serves values outside the enum.
const char* RefusalText(Refusal r)
{
    switch (r) {
    case Refusal::BadNumbers: return kBadNumbers;
    case Refusal::EndBeforeStart: return kEndBeforeStart;
    case Refusal::BadStep: return kBadStep;
    case Refusal::BadDensity: return kBadDensity;
    case Refusal::TooManyRows: return kTooManyRows;
    case Refusal::MarksCoincide: return kMarksCoincide;
    case Refusal::DispStepTooSmall: return kDispStepTooSmall;
    case Refusal::ToleranceTooSmall: return kToleranceTooSmall;
    case Refusal::EndDispBeforeStart: return kEndDispBeforeStart;
    case Refusal::NoAngles: return kNoAngles;
    case Refusal::BadAngleStep: return kBadAngleStep;
    case Refusal::TooManyAngles: return kTooManyAngles;
    }
    return kBadNumbers;
}

// A refusal with its message.
base::Error<Refusal> Refused(Refusal r) { return {r, RefusalText(r)}; }

// A count from a double, or -1 when it passes the cap (or is no number).
int CappedCount(double count)
{
    // The negated comparison also catches NaN, for which count <= kMaxRunRows is false. Written as
    // count > kMaxRunRows, NaN would reach the conversion to int, which is undefined for it.
    if (!(count <= kMaxRunRows)) return -1;
    // The cap has been checked, so the value fits an int. A negative count means no rows and is
    // not an error.
    return count < 0 ? 0 : int(count);
}

}  // namespace

RunStamp RunStamp::Now()
{
    RunStamp s;
    // The clock is read once, so that date and time belong to the same moment even around
    // midnight.
    const base::TDateTime t = base::Now();
    int sec = 0, ms = 0;
    base::DecodeDate(t, s.year, s.month, s.day);
    base::DecodeTime(t, s.hour, s.minute, sec, ms);
    return s;
}

std::string RunDateText(const RunStamp& s) { return base::Format("%02d/%02d/%d", s.day, s.month, s.year); }

std::string RunTimeText(const RunStamp& s) { return base::Format("%d:%d", s.hour, s.minute); }

// In degrees the text itself is parsed, so text that is no number is refused. In any other unit
// trim.number is taken as metres between the draught marks and the hull converts it.
Checked<double> TrimDegrees(const core::Hullform& hull, const TrimInput& trim)
{
    if (trim.unit == "deg") {
        double degrees = 0;
        if (!base::TryStrToFloat(base::Trim(trim.text), degrees)) return Refused(Refusal::BadNumbers);
        return degrees;
    }
    // A zero trim needs no marks; any other is meaningless without a distance between them.
    if (trim.number != 0 && hull.fwdMarkY == hull.aftMarkY) return Refused(Refusal::MarksCoincide);
    // Zero is answered without asking the hull, because a zero trim gets here even when both marks
    // are at the same Y.
    return trim.number == 0 ? 0.0 : hull.TrimMetresToDegrees(trim.number);
}

// An index outside 1 to 3, a negative one included, counts as the Y origin, where the trim shifts
// the draught by nothing.
double ReferenceY(const core::Hullform& hull, int reference)
{
    switch (reference) {
    case 1: return hull.aftMarkY;
    case 2: return hull.midMarkY;
    case 3: return hull.fwdMarkY;
    default: return 0;
    }
}

// The rows go in at the top one after the other, so the finished table reads the other way round:
// title, then trim and density, then date and time.
std::vector<ReportRow> RunHeaderRows(const RunStamp& stamp, const TrimInput& trim, double density,
                                     const std::string& title, int titleSpan)
{
    std::vector<ReportRow> rows;
    rows.push_back({{0, 2, "Run Date: " + RunDateText(stamp)}, {2, 2, "Time of Run: " + RunTimeText(stamp)}});
    // The trim is quoted as typed and in the unit typed, not as the converted degrees the
    // calculation uses.
    rows.push_back({{0, 4,
                     "<B>Trim = " + trim.text + (trim.unit == "deg" ? " deg" : " m") + ", at Density = " +
                         base::FloatToStr(density) + " Te/m<SUP>3</SUP>"}});
    rows.push_back({{0, titleSpan, title}});
    return rows;
}

// --- Hydrostatics ---

int DraughtCount(double start, double end, double step)
{
    // Round-off must not add a draught a whole 0.01 past the end.
    const double x = (end + 0.01 - start) / step;
    // Counts the draughts that lie below end + 0.01. From 1 to 2 by 0.5, x is 1.01 / 0.5 = 2.02,
    // which gives 3 rows: 1, 1.5 and 2. From 0 to 0.99 by 0.5, x is 2 and gives 2 rows; if
    // round-off made it a hair more, the ceiling would be 3 without the slack. The slack grows
    // with x because the round-off does.
    return CappedCount(std::ceil(x - 1e-9 * std::max(1.0, std::fabs(x))));
}

// The first check that fails decides the message: the two draughts, then trim, range, step,
// density and row count.
Checked<HydroSettings> ReadHydroInputs(const core::Hullform& hull, const HydroRequest& in)
{
    HydroSettings out;
    if (!base::TryStrToFloat(base::Trim(in.startText), out.start) ||
        !base::TryStrToFloat(base::Trim(in.endText), out.end))
        return Refused(Refusal::BadNumbers);
    BASE_TRY_ASSIGN(out.trim, TrimDegrees(hull, in.trim));
    out.density = hull.waterDensity;
    out.step = in.step;
    if (out.end < out.start) return Refused(Refusal::EndBeforeStart);
    // Also refuses NaN, and has to come before DraughtCount divides by the step.
    if (!(out.step > 0)) return Refused(Refusal::BadStep);
    if (!(out.density > 0)) return Refused(Refusal::BadDensity);
    // Counted on the draughts as typed, so that round-off in the shift below cannot change the
    // number of rows.
    out.rows = DraughtCount(out.start, out.end, out.step);
    if (out.rows < 0) return Refused(Refusal::TooManyRows);
    out.refY = ReferenceY(hull, in.reference);
    // Moves both ends from the reference mark to Y = 0. With a trim of 1 degree and a mark at Y =
    // 10 the shift is about 0.175, so a typed 2 m is calculated as about 1.825 m.
    const double shift = TanDeg(out.trim) * out.refY;
    out.start -= shift;
    out.end -= shift;
    return out;
}

// The column order is shared by kHydroUnits and HydroRowValues, and HydroGraphValues picks its
// figures by these indices. A column moved here must be moved in all of them.
const std::array<const char*, 15> kHydroHeads = {
    "<B>Draught", "<B>Volume",  "<B>Displacement", "<B>VCB", "<B>LCB",      "<B>TCB",       "<B>LCF", "<B>TCF",
    "<B>MCT 1cm", "<B>TPI",     "<B>KMT",          "<B>KML", "<B>WL Width", "<B>WL Length", "<B>WPA"};
const std::array<const char*, 15> kHydroUnits = {
    "<B>(m)",    "<B>(m<SUP>3</SUP>)", "<B>(Te)", "<B>(m)", "<B>(m)", "<B>(m)", "<B>(m)", "<B>(m)",
    "<B>(Te.m)", "<B>(Te)",            "<B>(m)",  "<B>(m)", "<B>(m)", "<B>(m)", "<B>(m<SUP>2</SUP>)"};

// The waterline width and length are absolute differences of the extremes, so they come out
// positive whichever extreme is larger.
std::array<double, 15> HydroRowValues(const core::HydroData& h, double trim, double refY)
{
    // Adds back the shift that the Read functions took off, so that the first column shows
    // draughts at the mark the user chose.
    return {h.draught + TanDeg(trim) * refY,
            h.volume,
            h.displacement,
            h.VCB,
            h.LCB,
            h.TCB,
            h.LCF,
            h.TCF,
            h.MCT1cm,
            h.TPI,
            h.KMT,
            h.KML,
            std::fabs(h.waterlineMaxX - h.waterlineMinX),
            std::fabs(h.waterlineMaxY - h.waterlineMinY),
            h.WPA};
}

// The result order must match the nine series made in BuildHydroPage. KML is divided by 10 to
// share an axis with KMT: a KML of 250 m is plotted at 25.
std::array<double, 9> HydroGraphValues(const std::array<double, 15>& r)
{
    // Series: displacement, volume, LCB, LCF, VCB, TPI, MCT 1cm, KML / 10, KMT.
    return {r[2], r[1], r[4], r[6], r[3], r[9], r[8], r[11] * 0.1, r[10]};
}

base::Result<HydroRow, core::HydroFault> HydroStep(const core::Hullform& hull, const HydroSettings& s, int i)
{
    // A fault of the hull itself leaves here with its own kind, which the caller uses to choose
    // the message.
    BASE_TRY_ASSIGN(const core::HydroData h, hull.Hydrostatics(s.Draught(i), s.trim));
    const HydroRow values = HydroRowValues(h, s.trim, s.refY);
    // One figure that is not finite rejects the whole row, so neither table nor graph gets part of
    // it.
    for (double v : values) {
        if (!std::isfinite(v)) {
            const std::string line = "Hydrostatics at draught " + base::FloatToStr(s.Draught(i)) +
                                     " overflow at this trim; the row is left empty";
            hull.log.Log("ERROR: " + line);
            return base::Result<HydroRow, core::HydroFault>::Failure(core::HydroFault::Overflow, line);
        }
    }
    return values;
}


// The appendage rows are inserted first and so end up below the title, trim and date rows, with
// the last appendage uppermost among them.
std::vector<ReportRow> HydroHeaderRows(const core::Hullform& hull, const RunStamp& stamp, const TrimInput& trim,
                                       double density, bool showAppendages)
{
    std::vector<ReportRow> rows;
    if (showAppendages)
        for (const auto& a : hull.Appendages())
            rows.push_back({{0, 4,
                             std::string("<FONT color=\"") + (a.active ? "#00FF00" : "#FF0000") + "\">" +
                                 "Appendage - " + edit::HTMLPrep(ShownName(a.name)) + (a.active ? " is Active" : " is Inactive") +
                                 "</FONT>"}});
    // The vector in the loop head lives until the loop ends, so its rows can be moved out instead
    // of copied.
    for (ReportRow& r :
         RunHeaderRows(stamp, trim, density, "<B>Table of Hydrostatic Properties for " + edit::HTMLPrep(ShownName(hull.name)), 12))
        rows.push_back(std::move(r));
    return rows;
}

// --- Cross curves ---

double CrossSettings::Displacement(int i, double largest) const
{
    // Steps beyond the largest displacement repeat it. From 0 by 100 with a largest of 250, the
    // steps give 0, 100, 200, 250, 250.
    return std::min(startDisp + i * dispStep, largest);
}

// Checks everything of the request except the heel angles, which BuildRunAngles judges on its own.
Checked<CrossSettings> ReadCrossInputs(const core::Hullform& hull, const CrossRequest& in, std::string& warning)
{
    CrossSettings out;
    // A note left from an earlier call must not remain when the step or the trim is refused before
    // the tolerance is looked at.
    warning.clear();
    out.startDisp = in.startDisp;
    out.endDisp = in.endDisp;
    out.dispStep = in.dispStep;
    out.tolerance = in.tolerance;
    // Refuses NaN as well, and keeps the division in the row count below away from zero.
    if (!(out.dispStep >= 0.0001)) return Refused(Refusal::DispStepTooSmall);
    BASE_TRY_ASSIGN(out.trim, TrimDegrees(hull, in.trim));
    out.density = hull.waterDensity;
    if (!(out.tolerance >= 0.0001)) return Refused(Refusal::ToleranceTooSmall);
    if (out.tolerance < 0.01) warning = kToleranceLow;
    if (out.endDisp < out.startDisp) return Refused(Refusal::EndDispBeforeStart);
    if (!(out.density > 0)) return Refused(Refusal::BadDensity);
    // One step past the end, as the table has always shown.
    const int n = CappedCount(std::ceil((out.endDisp - out.startDisp) / out.dispStep) + 2);
    if (n < 0) return Refused(Refusal::TooManyRows);
    out.rows = n;
    return out;
}

// An additional angle that equals a stepped one is kept, so that heel gets two columns.
Checked<std::vector<double>> BuildRunAngles(const std::vector<double>& additional, double start, double end,
                                            double step)
{
    std::vector<double> angles = additional;
    if (!(angles.size() <= std::size_t(kMaxRunAngles))) return Refused(Refusal::TooManyAngles);
    if (step != 0) {
        // k is the index of the last stepped angle. Rounding up lets that angle pass the end: 0 to
        // 25 by 10 gives k = 3 and the angles 0, 10, 20, 30. A negative k means the range runs
        // against the step, and no stepped angle is added.
        const double k = std::ceil((end - start) / step);
        if (k >= 0 && step < 0) return Refused(Refusal::BadAngleStep);  // stepped angles exist but run backwards
        if (k >= 0) {
            // Tested on the double, before int(k), so that a huge or infinite k is refused and not
            // converted.
            if (!(k + 1 + angles.size() <= kMaxRunAngles)) return Refused(Refusal::TooManyAngles);
            for (int i = 0; i <= int(k); ++i)
                angles.push_back(start + i * step);
        }
    }
    std::sort(angles.begin(), angles.end());
    // Emptiness is tested before the step. A step of zero is therefore NoAngles without additional
    // angles and BadAngleStep with them; a list of additional angles alone still needs a positive
    // step.
    if (angles.empty()) return Refused(Refusal::NoAngles);
    if (!(step > 0)) return Refused(Refusal::BadAngleStep);
    return angles;
}

base::Result<double, core::HydroFault> LargestDisplacement(const core::Hullform& hull)
{
    // Draught at the hull's top and no trim, so the whole height is under water. CrossStep uses
    // the result as the ceiling for its displacements.
    BASE_TRY_ASSIGN(const core::HydroData h, hull.Hydrostatics(hull.GetMaxZ(), 0));
    return h.displacement;
}

// The displacement is filled in even when nothing is found, so that the caller can still write the
// row's first column.
CrossCell CrossStep(core::DraughtSearch& heeled, const CrossSettings& s, double largest, int i, core::Degrees angle,
                    const core::Hullform& logTo)
{
    CrossCell c;
    c.displacement = s.Displacement(i, largest);
    if (!heeled.Find(c.displacement, s.tolerance)) {
        logTo.log.Log("NOTE: Cross curves - no draught floats " + base::FormatFloat("0.000", c.displacement) +
                      " Te at " + base::FloatToStr(angle.value) + " deg heel; cell left empty");
        return c;
    }
    // The sideways centre of buoyancy of the heeled hull is the righting lever KN.
    c.kn = heeled.Found().TCB;
    // A lever that is not finite is treated like a displacement that does not float: the cell
    // stays empty.
    c.found = std::isfinite(c.kn);
    return c;
}

// The plain text names a chart series and goes into progress labels; the variant with the bold tag
// is for the grid.
std::string AngleTitleText(double angle) { return base::FloatToStr(angle) + " deg"; }
std::string AngleHeadText(double angle) { return "<B>" + AngleTitleText(angle); }
std::string DisplacementText(double d) { return "<B>" + base::FormatFloat("0.000", d); }

double CellValue(double v, int decimals)
{
    if (!std::isfinite(v)) return v;
    // At 3 places -0.0004 becomes round(0.4) = 0 and is returned as plain 0, while -0.0006 becomes
    // round(0.6) = 1 and is returned unchanged.
    return std::round(std::fabs(v) * std::pow(10.0, decimals)) == 0 ? 0.0 : v;
}

// --- Longitudinal buoyancy ---

Checked<LongSettings> ReadLongInputs(const core::Hullform& hull, const LongRequest& in)
{
    LongSettings out;
    if (!base::TryStrToFloat(base::Trim(in.draughtText), out.draught)) return Refused(Refusal::BadNumbers);
    BASE_TRY_ASSIGN(out.trim, TrimDegrees(hull, in.trim));
    out.density = hull.waterDensity;
    if (!(out.density > 0)) return Refused(Refusal::BadDensity);
    out.refY = ReferenceY(hull, in.reference);
    // Same shift to Y = 0 as in ReadHydroInputs; refY is kept in the settings so that the summary
    // row can add it back.
    out.draught -= TanDeg(out.trim) * out.refY;
    return out;
}

}  // namespace app::runs
