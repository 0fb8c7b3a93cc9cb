// The version-1 appendage file: a banner, then one item per line.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "core/Appendage.h"
#include "core/ErrorLog.h"
#include "core/Hullform.h"
#include "core/ModelText.h"
#include "core/ProductInfo.h"

namespace core {

namespace {

constexpr std::size_t kBannerWidth = 63;
// The two stars at each end take 4 of the 63 columns, so 59 are left for the content.
constexpr std::size_t kBannerInner = kBannerWidth - 4;
constexpr std::string_view kAddressIndent = "                 ";  // 17 blanks
constexpr std::string_view kTextIndent = "     ";                // 5 blanks

// ReadAppFile refuses a file whose eighth line lacks the whole web address, and BannerLine cuts
// whatever passes 59 characters. An address longer than 42 characters (59 less the 17 blanks)
// would therefore be saved cut short and never read back. The 1 taken off is the terminating null
// that sizeof counts.
static_assert(sizeof(kProductWebAddress) - 1 + kAddressIndent.size() <= kBannerInner,
              "the web address must fit its banner line");
static_assert(sizeof(kProductAuthor) - 1 + kTextIndent.size() <= kBannerInner,
              "the author line must fit its banner line");

// "**", the content padded with blanks to 59 characters, "**".
std::string BannerLine(std::string_view content) {
    std::string line = "**";
    line.append(content.substr(0, kBannerInner));
    // The min keeps the unsigned subtraction from wrapping: content of 70 characters gives 59 - 59
    // = 0 blanks, where 59 - 70 would ask for an enormous number of them.
    line.append(kBannerInner - std::min(content.size(), kBannerInner), ' ');
    line.append("**");
    return line;
}

std::string Indented(std::string_view indent, std::string_view text) {
    return std::string(indent) + std::string(text);
}

// An empty word is reported as the end of the file, which is why `word` starts out empty; anything
// else found is quoted in the reason.
Result ExpectKeyword(ModelTextReader& in, std::string_view keyword) {
    std::string_view word;
    if (in.ReadWord(word) && word == keyword) return Result::Success();
    return Result::Failure("Expected " + std::string(keyword) + " but found " +
                           (word.empty() ? std::string("the end of the file") : QuoteForLog(word)));
}

base::Result<double> ExpectNumber(ModelTextReader& in, std::string_view after) {
    double value = 0;
    if (in.ReadNumber(value)) return value;
    return base::Result<double>::Failure("Expected a number after " + std::string(after) + " but found " +
                                         in.DescribeNext());
}

base::Result<std::uint32_t> ExpectCount(ModelTextReader& in, std::string_view after) {
    std::uint32_t value = 0;
    if (in.ReadCount(value)) return value;
    return base::Result<std::uint32_t>::Failure("Expected a count after " + std::string(after) + " but found " +
                                                in.DescribeNext());
}

// The line after the keyword's line.
base::Result<std::string> ExpectNameLine(ModelTextReader& in, std::string_view after) {
    using Name = base::Result<std::string>;
    // The keyword was read as a word, so the reader still stands on its line. Without this skip
    // ReadLine would return the rest of that line instead of the name below it.
    in.SkipRestOfLine();
    std::string_view line;
    if (!in.ReadLine(line)) return Name::Failure("File ends where the name after " + std::string(after) + " should be");
    // A carriage return inside the line is a blank, as the save writes it.
    std::string name = OneLine(line);
    // A name the hull file could not hold back enters no model.
    if (const Result fits = CheckName(name); !fits) return Name::Failure(fits.Reason());
    return name;
}

// The keyword, then what `read` takes after it.
template <class Read>
auto AfterKeyword(ModelTextReader& in, std::string_view keyword, Read read) -> decltype(read(in, keyword)) {
    // A wrong keyword returns here, before `read` runs. The keyword is handed on as well, so that
    // a failure in the value names the field it belongs to.
    BASE_TRY(ExpectKeyword(in, keyword));
    return read(in, keyword);
}

}  // namespace

// Both checks come before any text is made, and the whole text is built in memory before the path
// is written, so a refused appendage never touches the file. ReadAppFile follows this layout line
// by line: a line added, dropped or moved here needs the same change there.
Result Appendage::SaveAppFile(const std::string& path, ErrorLog* log) const {
    // A file must import again: the reader takes no "nan" or "inf", nor a name the hull
    // file could not hold.
    Result fit = CheckFinite(*this, true);
    if (fit) fit = CheckNames(*this);
    if (!fit) return LoggedFailure(log, "ERROR: Failure saving Appendage file " + path + ". " + fit.Reason());

    std::string out;
    const std::string stars(kBannerWidth, '*');
    AppendLine(out, stars);
    AppendLine(out, BannerLine(""));
    AppendLine(out, BannerLine(Indented(kTextIndent, "Spindrel")));
    AppendLine(out, BannerLine(Indented(kTextIndent, "Version 1.0.1")));
    AppendLine(out, BannerLine(Indented(kTextIndent, kProductAuthor)));
    // With its trailing blank this text is 54 characters, which together with the 5 blanks of
    // indent fills the 59 exactly; a longer text would be cut.
    AppendLine(out, BannerLine(Indented(kTextIndent, "Please visit the website for updates and new versions ")));
    AppendLine(out, BannerLine(""));
    AppendLine(out, BannerLine(Indented(kAddressIndent, kProductWebAddress)));
    AppendLine(out, BannerLine(""));
    AppendLine(out, stars);

    AppendLine(out, "APPENDAGE_NAME");
    // The reader takes exactly one line as the name, so a line break within it would put the rest
    // where the next keyword is due.
    AppendLine(out, OneLine(name));
    AppendLine(out, "AP");
    AppendLine(out, ModelNumber(ap));
    AppendLine(out, "FP");
    AppendLine(out, ModelNumber(fp));
    AppendLine(out, "DENSITY");
    AppendLine(out, ModelNumber(density));
    AppendLine(out, "NUMBER_OF_FRAMES");
    AppendLine(out, base::UIntToStr(frames.size()));
    AppendLine(out, "***START_OF_FRAME_INFORMATION***");
    // The frame list may end in frames appended out of place, so the file takes its order from
    // FramesByY. The FRAME_INDEX written below is the position in that order, not the index in the
    // list.
    const std::vector<const Section*> inOrder = FramesByY(*this);
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        const Section& frame = *inOrder[i];
        AppendLine(out, "FRAME_INDEX: " + base::UIntToStr(i));
        AppendLine(out, "FRAME_NAME");
        AppendLine(out, OneLine(frame.name));
        AppendLine(out, "FRAME_Y");
        AppendLine(out, ModelNumber(frame.Y));
        // Only whole points are written: with 5 X and 4 Z values the count is 4, and the reader
        // finds a pair for each.
        const std::size_t m = std::min(frame.X.size(), frame.Z.size());
        AppendLine(out, "NUMBER_OF_COORDINATES");
        AppendLine(out, base::UIntToStr(m));
        AppendLine(out, "***START_OF_ORDINATES***");
        for (std::size_t k = 0; k < m; ++k) {
            AppendLine(out, ModelNumber(frame.X[k]));
            AppendLine(out, ModelNumber(frame.Z[k]));
        }
        AppendLine(out, "***END_OF_ORDINATES***");
    }
    AppendLine(out, "***END_OF_FILE***");

    if (const auto written = base::WriteFileAtomic(path, out); !written) {
        return LoggedFailure(log, "ERROR: Failure saving Appendage file " + path + ". " + written.Reason());
    }
    return Result::Success();
}

// For callers that need only success or failure: the reason and the warnings of dropped frames are
// not passed on.
bool Appendage::LoadAppFile(const std::string& path) { return ReadAppFile(path).Ok(); }

// Keywords are checked, but the other banner lines, the frame-index lines and the markers around
// frames and ordinates are skipped by position without being looked at.
Result Appendage::ReadAppFile(const std::string& path, ReadReport* report) {
    ReadReport local;
    // With no report given, the warnings go to a local one, so the code below need not test for
    // null.
    ReadReport& r = report ? *report : local;
    const auto read = ReadModelFile(path);
    if (!read) return Result::Failure(ModelFileText(read.Err()));
    const std::string& text = *read;
    ModelTextReader in(text);
    std::string_view line;
    // After the loop `line` holds the eighth line, the one tested for the web address.
    for (int i = 0; i < 8; ++i) {
        if (!in.ReadLine(line)) return Result::Failure("Not a version-1 appendage file: it ends within the banner");
    }
    if (line.find(kProductWebAddress) == std::string_view::npos) {
        return Result::Failure("Not a version-1 appendage file: line 8 does not hold " +
                               std::string(kProductWebAddress));
    }

    // Read into a copy, so a file that fails part way changes nothing.
    Appendage a = BlankCopy();
    in.SkipRestOfLine();
    in.SkipRestOfLine();

    std::uint32_t frameCount = 0;
    const auto header = [&]() -> Result {
        BASE_TRY_ASSIGN(a.name, AfterKeyword(in, "APPENDAGE_NAME", ExpectNameLine));
        // The list is in file order, and each keyword is demanded in its turn: a file with FP
        // before AP is refused.
        for (const auto& [keyword, into] : {std::pair{"AP", &a.ap}, {"FP", &a.fp}, {"DENSITY", &a.density}}) {
            BASE_TRY_ASSIGN(*into, AfterKeyword(in, keyword, ExpectNumber));
        }
        BASE_TRY_ASSIGN(frameCount, AfterKeyword(in, "NUMBER_OF_FRAMES", ExpectCount));
        return Result::Success();
    };
    BASE_TRY(header());
    // The first skip ends the line of the frame count, the second passes the start-of-frames
    // marker.
    in.SkipRestOfLine();
    in.SkipRestOfLine();

    // The count only bounds the loop: a file that holds fewer frames fails at its end.
    FramePlacer placer(a);
    for (std::uint32_t f = 0; f < frameCount; ++f) {
        const std::string inFrame = " in frame " + base::UIntToStr(f);
        Section frame;
        in.SkipRestOfLine();  // the frame-index line
        auto name = AfterKeyword(in, "FRAME_NAME", ExpectNameLine);
        // Failures within a frame get the frame's number added, counted from 0 as in the
        // FRAME_INDEX lines.
        if (!name) return Result::Failure(name.Reason() + inFrame);
        frame.name = std::move(*name);
        const auto y = AfterKeyword(in, "FRAME_Y", ExpectNumber);
        if (!y) return Result::Failure(y.Reason() + inFrame);
        const auto count = AfterKeyword(in, "NUMBER_OF_COORDINATES", ExpectCount);
        if (!count) return Result::Failure(count.Reason() + inFrame);
        const std::uint32_t m = *count;
        frame.SetY(*y);
        // The first skip ends the line of the coordinate count, the second passes the
        // start-of-ordinates marker.
        in.SkipRestOfLine();
        in.SkipRestOfLine();
        for (std::uint32_t k = 0; k < m; ++k) {
            double x = 0, z = 0;
            if (!in.ReadNumber(x) || !in.ReadNumber(z)) {
                return Result::Failure("Expected offset " + base::UIntToStr(k + 1) + " of " + base::UIntToStr(m) +
                                       " but found " + in.DescribeNext() + inFrame);
            }
            frame.AddOffset(x, z);
        }
        // More offsets than the count would be lost unread.
        if (in.NumberFollows()) {
            return Result::Failure("Expected ***END_OF_ORDINATES*** after " + Counted(m, "offset", "offsets") +
                                   ", as NUMBER_OF_COORDINATES says, but found " + in.DescribeNext() +
                                   inFrame);
        }
        // After the last Z the reader still stands on that number's line, which has to be ended
        // first. With m = 0 no number was read and it already stands at the end-of-ordinates line;
        // one more skip would then swallow the line after that marker and put the next frame out
        // of step.
        if (m > 0) in.SkipRestOfLine();
        in.SkipRestOfLine();  // the end-of-ordinates line
        // The name is kept apart because the frame is moved into the placer before the warning may
        // need it. A frame that cannot be placed is left out with a warning and does not fail the
        // read.
        const std::string frameName = frame.name;
        if (!placer.Add(std::move(frame))) r.WarnDroppedFrame(frameName, *y, a.name);
    }
    // The end marker tells a whole file from one cut short after its last number.
    BASE_TRY(ExpectKeyword(in, "***END_OF_FILE***"));

    // The placer was built on `a`, so it has to finish before `a` is moved from. The move then
    // replaces this whole appendage; its colour and flags, which the file does not hold, come
    // through from BlankCopy.
    placer.Finish();
    *this = std::move(a);
    return Result::Success();
}

// The file is read into a new appendage that joins the hull only on success, so a failed import
// adds no body. The body's colour and flags are the defaults, and dropped frames are logged only
// when the read succeeds.
Result Hullform::ImportAppFile(const std::string& path) {
    Appendage a;
    ReadReport report;
    if (const Result read = a.ReadAppFile(path, &report); !read) {
        return Fail("ERROR: Failed importing Appendage file " + path + ". " + read.Reason());
    }
    for (const std::string& warning : report.Lines()) log.Log(warning);
    appendages.push_back(std::move(a));
    return Result::Success();
}

}  // namespace core
