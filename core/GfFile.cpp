// The GF geometry file: one shape of half frames per appendage, lengths in feet.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "core/Appendage.h"
#include "core/ErrorLog.h"
#include "core/ForeignText.h"
#include "core/Hullform.h"
#include "core/ImmersedSection.h"
#include "core/ModelText.h"
#include "core/ProductInfo.h"
#include "core/Section.h"

namespace core {

namespace {

constexpr double kFeetPerMetre = 3.280839895013123;
constexpr double kMetresPerFoot = 0.3048;
constexpr unsigned kMaxGfCount = 255;
// The offsets a whole file may give, repeated shapes, mirror images and frames counted.
constexpr std::size_t kMaxGfOffsets = kMaxForeignOffsets;
// Every frame read holds at least this many points, made up from its last when fewer.
constexpr long long kMinOutlinePoints = 3;
// Specific gravities a water line of the file may hold.
constexpr double kMinSpecificGravity = 0.5;
constexpr double kMaxSpecificGravity = 3.0;

std::string Num(double v) { return base::FormatG(v, 6); }

std::string PartName(std::size_t k) { return "APP" + base::UIntToStr(k); }

// Positions just after each "* name" pair, in file order, the first line skipped.
struct ShapeRef {
    std::string name;
    std::size_t dataPos;
};

// Every shape is counted, but only the first `keep` are listed.
std::vector<ShapeRef> FindShapes(std::string_view text, std::size_t keep, std::size_t* count = nullptr) {
    std::vector<ShapeRef> shapes;
    std::size_t found = 0;
    ForeignTextReader in(text);
    std::string_view word;
    in.ReadLine(word);
    while (in.ReadWord(word)) {
        if (word != "*") continue;
        std::string_view name;
        if (!in.ReadWord(name)) break;
        if (found++ < keep) shapes.push_back({std::string(name), in.Position()});
    }
    if (count) *count = found;
    return shapes;
}

std::string TooManyOffsets() { return core::TooManyOffsets("shapes"); }

// "*", "**", "***": a shape starts, a shape ends, the trailer starts.
bool IsStars(std::string_view word) { return word.find_first_not_of('*') == std::string_view::npos; }

// A frame's header: its Y, a separator and a point count, with no third field after them.
bool FrameHeaderFollows(ForeignTextReader in) {
    double y = 0;
    long long m = 0;
    return in.ReadNumber(y) && in.ReadSeparator() &&
           in.ReadInteger(m, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()) &&
           !in.TakeIf(',');
}

// Skips a list of numbers joined by commas (a shell line "0.,0.,0."), or else one word.
void SkipRecord(ForeignTextReader& in) {
    double ignored = 0;
    if (!in.ReadNumber(ignored)) {
        std::string_view word;
        in.ReadWord(word);
        return;
    }
    while (in.TakeIf(',') && in.ReadNumber(ignored)) {
    }
}

// Reads the shape whose data starts at pos into a, which has no frames, and its warnings
// into report. Fails, with the reason, for a negative frame count, data that ends early or
// holds text where numbers belong, a frame beyond the count, and more offsets than
// `budget`, which is reduced by the offsets read and given and by each frame's charge.
Result ReadShapeData(std::string_view text, std::size_t pos, bool mirror, Appendage& a, ReadReport& report,
                     std::size_t& budget) {
    ForeignTextReader in(text, pos);
    auto expected = [&](const std::string& what, long long frame) {
        std::string error = "Expected " + what;
        if (frame >= 0) error += " in frame " + base::IntToStr(frame);
        error += " of shape " + QuoteForLog(a.name) + " but found " + in.DescribeNext();
        return Result::Failure(std::move(error));
    };

    long long n = 0;
    if (!in.ReadInteger(n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
        return expected("the frame count", -1);
    if (n < 0)
        return Result::Failure("The frame count of shape " + QuoteForLog(a.name) + " is negative: " + base::IntToStr(n));

    FramePlacer placer(a);
    for (long long i = 0; i < n; ++i) {
        double yFeet = 0;
        long long m = 0;
        if (!in.ReadNumber(yFeet)) return expected("the frame position", i);
        if (!in.ReadSeparator()) return expected("a separator after the frame position", i);
        if (!in.ReadInteger(m, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
            return expected("the point count", i);

        const double y = yFeet * kMetresPerFoot;
        Section frame;
        frame.name = base::FormatFloat("0.000", y);
        frame.SetY(y);

        double lastX = 0, lastZ = 0;
        double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
        double firstFeetX = 0, firstFeetZ = 0, lastFeetX = 0, lastFeetZ = 0;
        for (long long k = 0; k < m; ++k) {
            double x = 0, z = 0;
            if (!in.ReadNumber(x)) return expected("the X of point " + base::IntToStr(k + 1), i);
            if (!in.ReadSeparator()) return expected("a separator after the X of point " + base::IntToStr(k + 1), i);
            if (!in.ReadNumber(z)) return expected("the Z of point " + base::IntToStr(k + 1), i);
            if (budget == 0) return Result::Failure(TooManyOffsets());
            --budget;
            if (k == 0) {
                firstFeetX = x;
                firstFeetZ = z;
            }
            lastFeetX = x;
            lastFeetZ = z;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            if (x < 0) x = 0;
            lastX = x * kMetresPerFoot;
            lastZ = z * kMetresPerFoot;
            frame.AddOffset(lastX, lastZ);
            // Up to three extra fields, each after a comma: a number, a number, a word.
            double ignored = 0;
            if (in.TakeIf(',')) {
                if (!in.ReadNumber(ignored)) return expected("a number after a point", i);
                if (in.TakeIf(',')) {
                    if (!in.ReadNumber(ignored)) return expected("a number after a point", i);
                    if (in.TakeIf(',')) {
                        std::string_view word;
                        if (!in.ReadWord(word)) return expected("a word after a point", i);
                    }
                }
            }
        }
        // A frame wholly to port would read as a line on the centreline: a half holds X >= 0.
        if (mirror && m >= kMinOutlinePoints && maxX < 0) {
            return Result::Failure("Frame " + base::IntToStr(i) + " of shape " + QuoteForLog(a.name) +
                                   " lies wholly to port (its X runs from " + Num(minX) + " to " + Num(maxX) +
                                   " feet); a GF frame holds the starboard half, X >= 0");
        }
        // A closed outline (its last point is its first) that never reaches the centreline
        // is one of a pair, a skeg or a demihull each side: it is read as itself and its
        // mirror image, two loops in one frame. The image runs backwards from the
        // outline's first point, so both loops turn the same way and the step between them,
        // taken there and back, encloses nothing. An open half is mirrored wherever it
        // starts.
        const bool pair = m > kMinOutlinePoints && minX > 0 && firstFeetX == lastFeetX && firstFeetZ == lastFeetZ;
        for (long long k = m; k >= 0 && k < kMinOutlinePoints; ++k) frame.AddOffset(lastX, lastZ);
        if (mirror && pair) {
            const std::vector<double> xs = frame.Xs(), zs = frame.Zs();
            for (std::size_t k = xs.size(); k-- > 0;) frame.AddOffset(-xs[k], zs[k]);
        } else if (mirror) {
            frame.MirrorHalf();
        }
        // The points made up, the mirror images and every frame, dropped or not, count
        // against the budget as well.
        const std::size_t read = static_cast<std::size_t>(std::max<long long>(m, 0));
        const std::string frameName = frame.name;
        const std::size_t given = frame.GetOffsetCount();
        const bool placed = placer.Add(std::move(frame));
        if (!placed) report.WarnDroppedFrame(frameName, y, a.name);
        const std::size_t added = FramesCharge(1, placed && given > read ? given - read : 0);
        if (added > budget) return Result::Failure(TooManyOffsets());
        budget -= added;
    }
    placer.Finish();
    // The shape's other records (its shell-thickness line and the like) are skipped up
    // to its end, "**"; only a frame beyond the count would be lost unread.
    for (;;) {
        ForeignTextReader next = in;
        std::string_view word;
        if (!next.ReadWord(word) || IsStars(word)) break;
        if (FrameHeaderFollows(in)) {
            return Result::Failure("Expected the end of shape " + QuoteForLog(a.name) + " after " +
                                   Counted(static_cast<std::size_t>(n), "frame", "frames") + ", as its count says, but found " +
                                   in.DescribeNext());
        }
        SkipRecord(in);
    }
    return Result::Success();
}

// The specific gravity of the water the file names: the fourth line after the "***" that
// starts its trailer ("FULL-HULL/COMPLETE EXPORT", "SEA WATER", "1", then the value),
// when that line holds one number within the range of real waters.
bool ReadSpecificGravity(std::string_view text, double& gravity) {
    ForeignTextReader in(text);
    std::string_view word;
    in.ReadLine(word);
    while (in.ReadWord(word))
        if (word == "***") break;
    if (word != "***") return false;
    std::string_view line;
    in.ReadLine(line);  // the rest of the "***" line
    for (int k = 0; k < 3; ++k)
        if (!in.ReadLine(line)) return false;
    if (!in.ReadLine(line)) return false;
    ForeignTextReader value(line);
    double v = 0;
    if (!value.ReadWholeNumber(v, false) || value.ReadWord(word)) return false;
    if (v < kMinSpecificGravity || v > kMaxSpecificGravity) return false;
    gravity = v;
    return true;
}

// True when every offset of a frame lies to starboard of the centreline, a point or a line
// included: a body off the centreline, written as a closed outline, which reads back as
// itself and its mirror image.
bool OffTheCentreline(const Section& frame) {
    if (frame.Xs().empty()) return false;
    for (double x : frame.Xs())
        if (!(x > 0)) return false;
    return true;
}

bool Mirrors(double x, double z, double mx, double mz) {
    return std::fabs(x + mx) <= 1e-9 * (1 + std::fabs(x)) && std::fabs(z - mz) <= 1e-9 * (1 + std::fabs(z));
}

// The number of offsets of the starboard loop of a frame that holds a closed outline off the
// centreline and then its mirror image backwards, as the reader makes a pair; 0 for any
// other frame.
std::size_t PairLoop(const Section& frame) {
    const std::vector<double>& x = frame.Xs();
    const std::vector<double>& z = frame.Zs();
    const std::size_t n = x.size();
    const std::size_t m = n / 2;
    if (n % 2 != 0 || m <= static_cast<std::size_t>(kMinOutlinePoints)) return 0;
    if (x[m - 1] != x[0] || z[m - 1] != z[0]) return 0;
    for (std::size_t k = 0; k < m; ++k)
        if (!(x[k] > 0) || !Mirrors(x[k], z[k], x[n - 1 - k], z[n - 1 - k])) return 0;
    return m;
}

// The points a frame is written with, anticlockwise: its starboard half, or, for a body
// off the centreline, its whole outline closed on its first point (of a pair, the
// starboard one's).
void TakeGfPoints(const Section& frame, std::vector<double>& xs, std::vector<double>& zs) {
    const std::size_t loop = PairLoop(frame);
    const bool own = loop > 0 || OffTheCentreline(frame);
    if (own) {
        const std::size_t n = loop > 0 ? loop : frame.Xs().size();
        xs.assign(frame.Xs().begin(), frame.Xs().begin() + static_cast<std::ptrdiff_t>(n));
        zs.assign(frame.Zs().begin(), frame.Zs().begin() + static_cast<std::ptrdiff_t>(n));
        // An outline closed already is not closed again, so a round trip keeps it.
        if (n > 1 && xs.front() == xs.back() && zs.front() == zs.back()) {
            xs.pop_back();
            zs.pop_back();
        }
        // The reader takes a closed outline as one of a pair only from four points: a point
        // or a line repeats its last point up to three before it is closed.
        while (xs.size() < static_cast<std::size_t>(kMinOutlinePoints)) {
            xs.push_back(xs.back());
            zs.push_back(zs.back());
        }
    } else {
        frame.TakeStarboardHalf(xs, zs);
    }
    // Written anticlockwise: a clockwise outline is written backwards.
    Section half;
    for (std::size_t k = 0; k < xs.size(); ++k) half.AddOffset(xs[k], zs[k]);
    ImmersedSection cut;
    std::vector<double> cutX, cutZ;
    half.ClipAtWaterline(half.GetMaxZ(), cut, cutX, cutZ);
    if (cut.clockwise) {
        std::reverse(xs.begin(), xs.end());
        std::reverse(zs.begin(), zs.end());
    }
    if (own && !xs.empty()) {
        xs.push_back(xs.front());
        zs.push_back(zs.front());
    }
}

}  // namespace

bool Appendage::WriteGfPart(std::string& out, const std::string& partName) const {
    const std::string part = OneLine(partName);
    AppendLine(out, "*");
    AppendLine(out, part);
    AppendLine(out, base::UIntToStr(frames.size()));
    std::vector<double> xs, zs;
    for (const Section* inOrder : FramesByY(*this)) {
        const Section& frame = *inOrder;
        TakeGfPoints(frame, xs, zs);
        AppendLine(out, Num(frame.Y * kFeetPerMetre) + "," + base::UIntToStr(xs.size()));
        for (std::size_t k = 0; k < xs.size(); ++k)
            AppendLine(out, Num(xs[k] * kFeetPerMetre) + "," + Num(zs[k] * kFeetPerMetre));
    }
    AppendLine(out, "**");
    AppendLine(out, part);
    AppendLine(out, "0");
    AppendLine(out, "1.00");
    AppendLine(out, "0.00, 0.00, 0.00");
    AppendLine(out, part);
    return true;
}

std::vector<std::size_t> Appendage::GfFramesReadAsPairs() const {
    std::vector<std::size_t> frames;
    for (std::size_t k = 0; k < this->frames.size(); ++k)
        if (PairLoop(this->frames[k]) == 0 && OffTheCentreline(this->frames[k])) frames.push_back(k);
    return frames;
}

std::vector<std::size_t> Appendage::GfFramesAtATakenY() const {
    // Each Y as the reader takes it from the written text, placed as the reader places it.
    std::vector<std::size_t> dropped;
    Appendage placed;
    FramePlacer placer(placed);
    for (const Section* frame : FramesByY(*this)) {
        const std::string written = Num(frame->Y * kFeetPerMetre);
        ForeignTextReader in(written);
        double yFeet = 0;
        Section probe;
        if (!in.ReadNumber(yFeet) || !probe.SetY(yFeet * kMetresPerFoot) || !placer.Add(std::move(probe)))
            dropped.push_back(static_cast<std::size_t>(frame - frames.data()));
    }
    std::sort(dropped.begin(), dropped.end());
    return dropped;
}

Result Hullform::ExportGfFile(const std::string& path) const {
    const std::size_t count = appendages.size();
    if (count == 0) {
        return Fail("ERROR: Exporting Hull " + CutForLog(name) +
                    ", too few appendages for GF file format (1<Num Appendages<256)");
    }
    if (count > kMaxGfCount) {
        return Fail("ERROR: Exporting Hull " + CutForLog(name) +
                    ", too many frames for GF file format (1<Num Appendages<256)");
    }
    // The file's first line names the hull as the reader takes it, and the reader takes no
    // "nan" or "inf".
    Result fit = CheckName(name);
    if (fit) fit = CheckFinite(waterDensity, "<DENSITY>");
    for (const Appendage& a : appendages)
        if (fit) fit = CheckFinite(a, false);
    if (!fit) return Fail("ERROR: Failure exporting GF file to " + path + ". " + fit.Reason());
    // Every appendage is checked before anything is written.
    std::vector<double> xs, zs;
    std::size_t offsets = 0;
    for (const Appendage& a : appendages) {
        const std::size_t frameCount = a.frames.size();
        if (frameCount == 0 || frameCount > kMaxGfCount) {
            return Fail("ERROR: Exporting Appendage: " + CutForLog(a.name) + ", frame count (" +
                        base::UIntToStr(frameCount) + ") not compatible with GF file (must be between 1 and 256)");
        }
        for (const Section& frame : a.frames) {
            TakeGfPoints(frame, xs, zs);
            // Written in feet, a value near the largest would read as "inf".
            bool inFeet = std::isfinite(frame.GetY() * kFeetPerMetre);
            for (std::size_t k = 0; k < xs.size(); ++k)
                inFeet = inFeet && std::isfinite(xs[k] * kFeetPerMetre) && std::isfinite(zs[k] * kFeetPerMetre);
            if (!inFeet) {
                return Fail("ERROR: Failure exporting GF file to " + path + ". A value of section " +
                            QuoteForLog(frame.name) + " of appendage " + QuoteForLog(a.name) +
                            " is beyond what a GF file holds in feet");
            }
            // Read back, a half of fewer than three points is made up to three and
            // mirrored, and a closed outline is read as it stands.
            offsets += FramesCharge(1, 2 * std::max(xs.size(), static_cast<std::size_t>(kMinOutlinePoints)));
            if (xs.size() > kMaxGfCount) {
                return Fail("ERROR: Exporting Appendage: " + CutForLog(a.name) + ", frame " + CutForLog(frame.name) +
                            " has " + base::UIntToStr(xs.size()) + " points on its half, more than a GF frame can hold (" +
                            base::UIntToStr(kMaxGfCount) + ")");
            }
        }
    }

    if (offsets > kMaxGfOffsets) {
        return Fail("ERROR: Exporting Hull " + CutForLog(name) +
                    ", its frames would read back as more offsets than a GF file "
                    "is read with (" + base::UIntToStr(kMaxGfOffsets) + ")");
    }

    std::string out;
    AppendLine(out, OneLine(name) + " exported from " + kProductName);
    AppendLine(out, "L:" + Num(GetMaxY() - GetMinY()));
    AppendLine(out, "W:" + Num(GetMaxX() - GetMinX()));
    AppendLine(out, "P:M");
    AppendLine(out, "OL:Y axis");
    AppendLine(out, "OT:X axis");
    AppendLine(out, "OV:Z axis");
    for (std::size_t k = 0; k < count; ++k) appendages[k].WriteGfPart(out, PartName(k));
    AppendLine(out, "***");
    AppendLine(out, "FULL-HULL/COMPLETE EXPORT");
    AppendLine(out, "SEA WATER");
    AppendLine(out, "1");
    AppendLine(out, Num(waterDensity));  // the specific gravity, as GF files hold it
    AppendLine(out, "0.00, 0.00, 0.00");
    AppendLine(out, base::UIntToStr(count));
    for (std::size_t k = 0; k < count; ++k) AppendLine(out, PartName(k));
    AppendLine(out, "****");

    if (const auto written = base::WriteFileAtomic(path, out); !written) {
        return Fail("ERROR: Failure exporting GF file to " + path + ". " + written.Reason());
    }
    return Result::Success();
}

bool Appendage::ReadGfShape(const std::string& path, const std::string& shapeName, bool mirror) {
    return ReadGfShapeFrom(path, shapeName, mirror).Ok();
}

Result Appendage::ReadGfShapeFrom(const std::string& path, const std::string& shapeName, bool mirror,
                                  ReadReport* report) {
    ReadReport local;
    ReadReport& r = report ? *report : local;
    r.shownPerKind = ReadReport::kFewPerKind;
    if (shapeName.empty()) return Result::Failure("No shape name given");
    const auto read = ReadModelFile(path);
    if (!read) return Result::Failure(ModelFileText(read.Err()));
    const std::string& text = *read;
    // The first shape of that name, found without listing the others.
    ForeignTextReader in(text);
    std::string_view word;
    in.ReadLine(word);
    while (in.ReadWord(word)) {
        std::string_view name;
        if (word != "*" || !in.ReadWord(name) || name != shapeName) continue;
        const ShapeRef shape{std::string(name), in.Position()};
        Appendage a = *this;
        a.name = shapeName;
        a.frames.clear();
        std::size_t budget = kMaxGfOffsets;
        if (const Result shapeRead = ReadShapeData(text, shape.dataPos, mirror, a, r, budget); !shapeRead)
            return shapeRead;
        *this = std::move(a);
        return Result::Success();
    }
    return Result::Failure("No shape " + QuoteForLog(shapeName) + " in the file");
}

Result Hullform::ImportGfFile(const std::string& path, bool mirror) {
    const auto file = ReadModelFile(path);
    if (!file) {
        // A file that is there but refused (too large) keeps its reason.
        return Fail("ERROR: Failed opening GF file at " + path + " - " +
                    (file.FailureKind() == ModelFileFault::NoHandle ? std::string("file handle not returned.")
                                                                     : file.Reason()));
    }
    const std::string& text = *file;
    // Everything is read aside first: a refused file changes nothing.
    auto fail = [&](const std::string& why) {
        return Fail("ERROR: Failed reading GF file " + path + ". " + why);
    };
    ForeignTextReader first(text);
    std::string_view line;
    const std::string newName = first.ReadLine(line) ? std::string(line) : std::string();
    if (const Result fits = CheckName(newName); !fits) return fail(fits.Reason());

    // Shapes beyond what the format holds are counted, not listed, and refuse the file
    // before any is read.
    std::size_t shapeCount = 0;
    const std::vector<ShapeRef> shapes = FindShapes(text, kMaxGfCount, &shapeCount);
    if (shapes.empty()) {
        return Fail("ERROR: No shapes found in GF file " + path);
    }
    if (shapeCount > kMaxGfCount) {
        return fail("The file holds " + base::UIntToStr(shapeCount) + " shapes, more than a GF file holds (" +
                    base::UIntToStr(kMaxGfCount) + ")");
    }
    for (const ShapeRef& shape : shapes)
        if (const Result fits = CheckName(shape.name); !fits) return fail(fits.Reason());

    // A name that comes twice is read from its first place, once for each time: each
    // first place is read once, and the copies are counted before any is made.
    // A shape's warnings are given once, however often it comes, and the file's report
    // keeps a few of each kind.
    std::unordered_map<std::string, std::size_t> firstOf;
    std::vector<Appendage> distinct;
    std::vector<std::size_t> order;
    std::size_t budget = kMaxGfOffsets;
    ReadReport report;
    report.shownPerKind = ReadReport::kFewPerKind;
    for (const ShapeRef& shape : shapes) {
        auto [it, added] = firstOf.emplace(shape.name, distinct.size());
        order.push_back(it->second);
        if (!added) continue;
        Appendage a;
        a.name = shape.name;
        if (const Result read = ReadShapeData(text, shape.dataPos, mirror, a, report, budget); !read)
            return fail(read.Reason());
        distinct.push_back(std::move(a));
    }
    // Copies hold only the frames kept, each of three offsets at least.
    std::size_t total = 0;
    for (std::size_t k : order) {
        total += FramesCharge(distinct[k].Frames().size(), distinct[k].GetTotalOffsetCount());
        if (total > kMaxGfOffsets) return fail(TooManyOffsets());
    }

    std::vector<Appendage> read;
    read.reserve(order.size());
    for (std::size_t k : order) read.push_back(distinct[k]);
    for (const std::string& warning : report.Lines()) log.Log(warning);
    name = newName;
    // The density the file was written for, so that a hull written and read back floats
    // as it did.
    if (double gravity = 0; ReadSpecificGravity(text, gravity)) waterDensity = gravity;
    for (Appendage& a : read) appendages.push_back(std::move(a));
    return Result::Success();
}

}  // namespace core
