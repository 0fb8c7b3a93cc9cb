// Foreign exports of one appendage: the CRD frame file, Wavefront OBJ and FreeShip text.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "core/Appendage.h"
#include "core/ErrorLog.h"
#include "core/ModelText.h"
#include "core/ProductInfo.h"

namespace core {

namespace {

std::string Num(double v) { return base::FormatG(v, 6); }

// Shared last step of the three exports: the whole text is built in memory first and handed over
// in one call, so a refused value is found before the file is touched. A failed write is logged
// and returned as the same line.
Result WriteExport(const std::string& path, const std::string& data, const char* kind, ErrorLog* log) {
    const auto written = base::WriteFileAtomic(path, data);
    if (written) return Result::Success();
    return LoggedFailure(log,
                         "ERROR: Failure exporting " + std::string(kind) + " file to " + path + ". " + written.Reason());
}

// The foreign readers take no "nan" or "inf": a value that is not finite refuses the export.
Result Refused(const std::string& path, const char* kind, const Result& fit, ErrorLog* log) {
    return LoggedFailure(log, "ERROR: Failure exporting " + std::string(kind) + " file to " + path + ". " + fit.Reason());
}

// A polygon needs three corners; a frame with fewer gets no face.
constexpr std::size_t kMinFaceVertices = 3;

}  // namespace

// Writes the point count on the first line, then one "X Z" line per point. The frame's Y is not
// written.
Result Appendage::ExportFrameToCrd(const std::string& path, FrameIndex index, ErrorLog* log) const {
    // The bound is tested before At(index) below takes the frame, so a bad index ends as a logged
    // failure.
    if (!index.Below(frames.size())) {
        return LoggedFailure(log, "ERROR: Failure exporting CRD file to " + path + ". Frame [" + IndexText(index) +
                                      "] of appendage " + CutForLog(name) + " does not exist");
    }
    const Section& frame = At(index);
    if (const Result fit = CheckFinite(frame, *this); !fit) return Refused(path, "CRD", fit, log);
    // X and Z are separate lists; the shorter one sets the count, which keeps k within both and
    // the count line equal to the lines that follow.
    const std::size_t n = std::min(frame.X.size(), frame.Z.size());
    std::string out;
    AppendLine(out, base::UIntToStr(n));
    for (std::size_t k = 0; k < n; ++k) AppendLine(out, Num(frame.X[k]) + " " + Num(frame.Z[k]));
    return WriteExport(path, out, "CRD", log);
}

// Runs over the frames twice, first for the vertices and then for the faces. Both passes must take
// the same frames in the same order with the same n, or the faces would point at other frames'
// vertices.
Result Appendage::ExportObj(const std::string& path, ErrorLog* log) const {
    if (const Result fit = CheckFinite(*this, false); !fit) return Refused(path, "OBJ", fit, log);
    const std::string body = OneLine(name);
    std::string out;
    AppendLine(out, "#" + body + " - generated in " + kProductName);
    AppendLine(out, std::string("#") + kProductWebAddress);
    AppendLine(out, "g " + body);
    for (const Section& frame : frames) {
        const std::string y = Num(frame.Y);
        const std::size_t n = std::min(frame.X.size(), frame.Z.size());
        for (std::size_t k = 0; k < n; ++k) AppendLine(out, "v " + Num(frame.X[k]) + " " + y + "  " + Num(frame.Z[k]));
        AppendLine(out, "");
        AppendLine(out, "");
    }
    // With frames of 4, 2 and 5 points the faces are "f 1 2 3 4", none, and "f 7 8 9 10 11".
    std::size_t first = 1;  // vertices count from 1 across the file
    for (const Section& frame : frames) {
        const std::size_t n = std::min(frame.X.size(), frame.Z.size());
        AppendLine(out, "g " + body + " " + OneLine(frame.name));
        if (n >= kMinFaceVertices) {
            std::string face = "f ";
            for (std::size_t k = 0; k < n; ++k) face += base::UIntToStr(first + k) + " ";
            AppendLine(out, face);
        }
        // Moves on even when the frame got no face, because its vertices were still written and
        // numbered.
        first += n;
    }
    return WriteExport(path, out, "OBJ", log);
}

Result Appendage::ExportFreeShipText(const std::string& path, ErrorLog* log) const {
    if (const Result fit = CheckFinite(*this, false); !fit) return Refused(path, "FreeShip", fit, log);
    std::string out;
    AppendLine(out, "0");
    // Each frame's starboard half, cut at the centreline as the GF file takes it.
    std::vector<double> xs, zs;
    // Each point line gives Y, X, Z in that order, with Y repeated from the frame, and a blank
    // line closes the frame, even one whose half holds no points.
    for (const Section& frame : frames) {
        const std::string y = Num(frame.Y);
        frame.TakeStarboardHalf(xs, zs, true);
        for (std::size_t k = 0; k < xs.size(); ++k) AppendLine(out, y + "   " + Num(xs[k]) + "   " + Num(zs[k]));
        AppendLine(out, "");
    }
    AppendLine(out, "EOF");
    return WriteExport(path, out, "FreeShip", log);
}

}  // namespace core
