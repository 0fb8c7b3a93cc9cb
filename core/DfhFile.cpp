// The DFH file: half frames in millimetres, read into one appendage.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "base/StrUtils.h"
#include "core/Appendage.h"
#include "core/ErrorLog.h"
#include "core/ForeignText.h"
#include "core/Hullform.h"
#include "core/ModelText.h"

namespace core {

namespace {

constexpr double kMetresPerMillimetre = 0.001;

bool ReadCount(ForeignTextReader& in, std::uint32_t& value, bool separatorFollows) {
    long long v = 0;
    if (!in.ReadWholeInteger(v, 0, std::numeric_limits<std::uint32_t>::max(), separatorFollows)) return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

bool Appendage::ReadDfhData(const std::string& path) { return ReadDfhFile(path).Ok(); }

Result Appendage::ReadDfhFile(const std::string& path, ReadReport* report) {
    ReadReport local;
    ReadReport& r = report ? *report : local;
    const auto read = ReadModelFile(path);
    if (!read) {
        // What is no regular file (missing, a folder, a FIFO) gets the system's words.
        std::error_code ec;
        return Result::Failure(std::filesystem::is_regular_file(path, ec) ? ModelFileText(read.Err()) : read.Reason());
    }
    const std::string& text = *read;
    ForeignTextReader in(text);
    std::string_view line;
    in.ReadLine(line);
    r.shownPerKind = ReadReport::kFewPerKind;

    // Read into a copy, so a file that fails part way changes nothing.
    Appendage a = BlankCopy();

    auto expected = [&](const std::string& what, long long frame) {
        std::string error = "Expected " + what;
        if (frame >= 0) error += " in frame " + base::IntToStr(frame);
        error += " on line " + base::UIntToStr(in.NextLine()) + " but found " + in.DescribeNext();
        return Result::Failure(std::move(error));
    };

    std::uint32_t n = 0, ignored = 0;
    // Every number is a field of its own: "2.5x" is refused, not read as 2.5.
    if (!ReadCount(in, n, true)) return expected("the frame count", -1);
    if (!in.ReadSeparator()) return expected("a separator after the frame count", -1);
    if (!ReadCount(in, ignored, false)) return expected("a second count", -1);

    // The count only bounds the loop: a file that holds fewer frames fails at its end.
    // Frames are placed once at the end. The offsets read and mirrored count against the
    // cap, and every frame its charge.
    FramePlacer placer(a);
    std::size_t budget = kMaxForeignOffsets;
    for (std::uint32_t i = 0; i < n; ++i) {
        double y = 0;
        std::uint32_t m = 0;
        if (!in.ReadWholeNumber(y, true)) return expected("the frame position", i);
        if (!in.ReadSeparator()) return expected("a separator after the frame position", i);
        if (!ReadCount(in, m, false)) return expected("the point count", i);
        y *= kMetresPerMillimetre;

        Section frame;
        frame.name = base::FloatToStr(y);
        frame.SetY(y);

        double lastX = 0, lastZ = 0;
        for (std::uint32_t k = 0; k < m; ++k) {
            double x = 0, z = 0;
            if (!in.ReadWholeNumber(x, true)) return expected("the x of point " + base::UIntToStr(k + 1), i);
            if (!in.ReadSeparator()) return expected("a separator after the x of point " + base::UIntToStr(k + 1), i);
            if (!in.ReadWholeNumber(z, false)) return expected("the z of point " + base::UIntToStr(k + 1), i);
            if (budget == 0) return Result::Failure(TooManyOffsets("frames"));
            --budget;
            if (x < 0) x = 0;
            lastX = x * kMetresPerMillimetre;
            lastZ = z * kMetresPerMillimetre;
            frame.AddOffset(lastX, lastZ);
        }
        // The mirror image of the last point follows it, so the outline crosses the
        // centreline between a point and its own image; mirroring places it itself unless
        // the point lies on the centreline.
        frame.MirrorHalf();
        if (lastX == 0) frame.InsertOffset(OffsetIndex(m), -lastX, lastZ);
        // The mirror images, and the frame itself, count as well.
        const std::size_t given = FramesCharge(1, frame.GetOffsetCount());
        const std::size_t cost = given > m ? given - m : 0;
        if (cost > budget) return Result::Failure(TooManyOffsets("frames"));
        budget -= cost;
        const std::string frameName = frame.name;
        if (!placer.Add(std::move(frame))) r.WarnDroppedFrame(frameName, y, a.name);
    }
    // Frames beyond the count would be lost unread.
    if (in.NumberFollows()) {
        return Result::Failure("Expected the end of the file after " + Counted(n, "frame", "frames") +
                               ", as the frame count says, on line " + base::UIntToStr(in.NextLine()) +
                               " but found " + in.DescribeNext());
    }

    placer.Finish();
    *this = std::move(a);
    return Result::Success();
}

Result Hullform::ImportDfhFile(const std::string& path) {
    Appendage a;
    ReadReport report;
    if (const Result read = a.ReadDfhFile(path, &report); !read) {
        // The line says why: the file could not be read, or what is wrong in it.
        return Fail("ERROR: Failed importing DFH file " + path + (read.Reason().empty() ? "" : ". " + read.Reason()));
    }
    for (const std::string& warning : report.Lines()) log.Log(warning);
    appendages.push_back(std::move(a));
    return Result::Success();
}

}  // namespace core
