/*
 * Carries the model's data between memory and text, with the checks needed on either side. For
 * reading, ReadModelFile loads a file whole under a size cap, ModelTextReader steps through text
 * by moving one position forward, FramePlacer puts frames into an appendage in Y order, and
 * ReadReport gathers warnings about those dropped. For writing, CheckNames and CheckFinite find
 * what could not be read back, and FramesByY gives the order to write in. Text quoted in messages
 * goes through CutForLog, which bounds its length.
 */
#include "core/ModelText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "core/Appendage.h"

namespace core {

namespace {

constexpr std::size_t kMaxQuoted = 40;
// Far beyond any real hull; a larger file is not worth exhausting memory on.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{1} << 30;

}  // namespace

std::string ModelNumber(double value) { return base::FormatShortest(value); }

void AppendLine(std::string& out, std::string_view text) {
    out.append(text);
    out.append("\r\n");
}

base::Result<std::string, ModelFileFault> ReadModelFile(const std::string& path) {
    using Read = base::Result<std::string, ModelFileFault>;
    base::Result<std::string> read = base::ReadFileLimited(path, kMaxFileSize);
    if (read) return std::move(*read);
    // The read has already failed, and the size only decides which fault to report. A path that is
    // no regular file, or whose size cannot be had, ends as NoHandle with the read's own reason.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    if (!ec && size > kMaxFileSize)
        return Read::Failure(ModelFileFault::TooLarge, "File is too large: " + base::UIntToStr(size) + " bytes");
    return Read::Failure(ModelFileFault::NoHandle, read.Reason());
}

std::string ModelFileText(const base::Error<ModelFileFault>& failure) {
    return failure.kind == ModelFileFault::NoHandle ? std::string("Unable to obtain file handle") : failure.reason;
}

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
    return base::UIntToStr(n) + " " + std::string(n == 1 ? one : many);
}

std::string CutForLog(std::string_view text) {
    std::string out;
    const std::size_t n = std::min(text.size(), kMaxQuoted);
    for (std::size_t i = 0; i < n; ++i) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control bytes below, turning UTF-8 letters into '?'.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Binary input must not put control bytes into the log.
        out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
    if (text.size() > n) out += "...";
    return out;
}

std::string QuoteForLog(std::string_view text) { return "\"" + CutForLog(text) + "\""; }

Result CheckName(std::string_view name) {
    static constexpr std::string_view kNameEnds[] = {"</HULL_NAME>", "</APPENDAGE_NAME>", "</SECTION_NAME>"};
    // The name is split into words by the reader class itself, and each word is held against all
    // three tags, so a hull's name may not hold a frame's end tag either.
    ModelTextReader words(name);
    std::string_view word;
    while (words.ReadWord(word))
        for (std::string_view end : kNameEnds)
            if (word == end)
                return Result::Failure("The name " + QuoteForLog(name) + " holds the word " + std::string(end) +
                                       ", which ends a name in the hull file");
    return Result::Success();
}

Result CheckNames(const Appendage& a) {
    BASE_TRY(CheckName(a.name));
    for (const Section& s : a.Frames()) BASE_TRY(CheckName(s.name));
    return Result::Success();
}

std::string TooManyOffsets(std::string_view what) {
    return "The " + std::string(what) + " of the file give more offsets than the reader allows (" +
           base::UIntToStr(kMaxForeignOffsets) + ", each frame counting as " + base::UIntToStr(kFrameCharge) +
           " beside its own)";
}

void ReadReport::WarnDroppedFrame(std::string_view frameName, double y, std::string_view appendageName) {
    // FramePlacer::Add returns only false, so its reason is worked out again from y: a finite Y
    // can only have been refused because it was taken.
    const bool position = std::isfinite(y);
    Warn(position ? WarningKind::RepeatedY : WarningKind::NoPosition, [&] {
        return "WARNING: Dropped frame " + QuoteForLog(frameName) + " of appendage " + QuoteForLog(appendageName) +
               ": Y=" + base::FloatToStr(y) + (position ? " repeats the Y of an earlier frame" : " is not a position");
    });
}

std::vector<std::string> ReadReport::Lines() const {
    // Indexed by WarningKind, so the phrases must stand in the order of the enum; the assertion
    // checks their number, not their order.
    static const char* const kRest[] = {"frames at a Y already taken", "frames at a Y that is no position"};
    static_assert(std::size(kRest) == static_cast<std::size_t>(WarningKind::kCount));
    std::vector<std::string> lines = warnings_;
    // With shownPerKind 10 and 13 warnings of a kind, ten lines were kept and this one says "3
    // more".
    for (std::size_t k = 0; k < std::size(kRest); ++k)
        if (counts_[k] > shownPerKind)
            lines.push_back("WARNING: ... and " + base::UIntToStr(counts_[k] - shownPerKind) + " more " + kRest[k]);
    return lines;
}

struct FramePlacer::Ys {
    std::unordered_set<double> held;  // the Y of every frame placed
    // Tells whether last means anything yet: without it a first frame at Y -5 would leave last at
    // the initial 0.
    bool any = false;
    double last = 0;  // the largest Y
    std::size_t added = 0;
};

// Frames the appendage already holds are entered first, so that new ones are tested against them
// too.
FramePlacer::FramePlacer(Appendage& a) : appendage_(a), ys_(std::make_unique<Ys>()) {
    for (const Section& s : a.frames) {
        ys_->held.insert(s.GetY());
        if (!ys_->any || s.GetY() > ys_->last) ys_->last = s.GetY();
        ys_->any = true;
    }
}

// Sorts even when the caller leaves early; after an explicit Finish it does nothing. The appendage
// must outlive the placer because of this.
FramePlacer::~FramePlacer() { Finish(); }

bool FramePlacer::Add(Section&& frame) {
    const double y = frame.GetY();
    if (!std::isfinite(y)) return false;
    // Only a Y at or beyond the last is taken when another frame already has it.
    if (ys_->any && y < ys_->last && ys_->held.count(y) > 0) return false;
    ys_->held.insert(y);
    if (!ys_->any || y > ys_->last) ys_->last = y;
    ys_->any = true;
    appendage_.frames.push_back(std::move(frame));
    ++ys_->added;
    return true;
}

void FramePlacer::Finish() {
    if (ys_->added == 0) return;
    // The count starts again from zero, so frames added after a Finish are sorted by the next one.
    ys_->added = 0;
    // Frames of equal Y keep the order they came in, as one-by-one placing gives them.
    std::stable_sort(appendage_.frames.begin(), appendage_.frames.end(),
                     [](const Section& a, const Section& b) { return a.GetY() < b.GetY(); });
}

// The pointers refer to the appendage's own frames and hold only while its list is left unchanged.
std::vector<const Section*> FramesByY(const Appendage& a) {
    std::vector<const Section*> frames;
    frames.reserve(a.Frames().size());
    for (const Section& s : a.Frames()) frames.push_back(&s);
    std::stable_sort(frames.begin(), frames.end(),
                     [](const Section* x, const Section* y) { return x->GetY() < y->GetY(); });
    return frames;
}

Result CheckFinite(double v, std::string_view what) {
    if (std::isfinite(v)) return Result::Success();
    return Result::Failure("The value of " + std::string(what) + " is not a finite number");
}

Result CheckFinite(const Appendage& a, bool ownValues) {
    const std::string of = " of appendage " + QuoteForLog(a.name);
    if (ownValues) {
        const std::pair<double, const char*> own[] = {{a.ap, "AP"}, {a.fp, "FP"}, {a.density, "DENSITY"}};
        // Tested here before the call so that the appendage's name can be added to the reason.
        for (const auto& [v, what] : own)
            if (!std::isfinite(v)) return Result::Failure(CheckFinite(v, what).Reason() + of);
    }
    for (const Section& s : a.Frames()) BASE_TRY(CheckFinite(s, a));
    return Result::Success();
}

Result CheckFinite(const Section& s, const Appendage& a) {
    const std::string section =
        " of section " + QuoteForLog(s.name) + " of appendage " + QuoteForLog(a.name) + " is not a finite number";
    if (!std::isfinite(s.GetY())) return Result::Failure("The Y" + section);
    const std::size_t n = s.GetOffsetCount();
    // The reason counts offsets from 1, so a bad number at k = 1 is reported as "Offset 2".
    for (unsigned k = 0; k < n; ++k)
        if (!std::isfinite(s.GetX(OffsetIndex(k))) || !std::isfinite(s.GetZ(OffsetIndex(k))))
            return Result::Failure("Offset " + base::UIntToStr(k + 1) + section);
    return Result::Success();
}

// Moves past whitespace, so trailing blank lines count as the end; a ReadLine after it no longer
// sees the blanks skipped.
bool ModelTextReader::AtEnd() {
    SkipSpace();
    return pos_ >= text_.size();
}

bool ModelTextReader::ReadNumber(double& value) {
    SkipSpace();
    const char* first = text_.data() + pos_;
    const char* last = text_.data() + text_.size();
    double v = 0;
    // Takes the longest number at the start and ignores the locale. For "1,025" it stops at the
    // comma, which the second test below refuses; "12</AP>" gives 12 and leaves "</AP>" for the
    // next read.
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    // "nan" and "inf" are no values of the model, and a number is a word of its own.
    if (r.ec != std::errc() || r.ptr == first || !std::isfinite(v)) return false;
    if (r.ptr != last && !IsSpace(*r.ptr) && *r.ptr != '<') return false;
    value = v;
    pos_ += static_cast<std::size_t>(r.ptr - first);
    return true;
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    // Each break character becomes one blank, so the length stays the same and a CR LF pair leaves
    // two.
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

bool ToWholeNumber(double v, long long min, long long max, long long& out) {
    // A NaN fails the negated range test, and 2.5 differs from its floor 2; on false, out keeps
    // its value.
    if (!(v >= static_cast<double>(min) && v <= static_cast<double>(max)) || v != std::floor(v)) return false;
    out = static_cast<long long>(v);
    return true;
}

bool ModelTextReader::ReadInteger(long long& value, long long min, long long max) {
    const std::size_t start = pos_;
    double v = 0;
    if (ReadNumber(v) && ToWholeNumber(v, min, max, value)) return true;
    // ReadNumber has already moved past a number such as 2.5 when ToWholeNumber refuses it, so the
    // position is put back for the caller to try another reading.
    pos_ = start;
    return false;
}

bool ModelTextReader::ReadCount(std::uint32_t& value) {
    long long v = 0;
    // A double holds every whole number up to this limit exactly, so nothing is lost on the way
    // through ReadNumber.
    if (!ReadInteger(v, 0, std::numeric_limits<std::uint32_t>::max())) return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

void ModelTextReader::SkipRestOfLine() {
    std::string_view ignored;
    // The result is ignored because at the end of the input there is nothing left to skip.
    ReadLine(ignored);
}

}  // namespace core
