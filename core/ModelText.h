#pragma once
// Number text, lines and word reading shared by the model's own text files.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "core/TextScanner.h"

namespace core {

class Appendage;
class Section;

// The shortest text that reads back to the same double, in printf %g's plain or
// exponent notation, "." as the decimal point; "-0" for negative zero.
std::string ModelNumber(double value);

// Appends text and the carriage return and line feed that end every line of the files.
void AppendLine(std::string& out, std::string_view text);

// Text made fit for one line of a file: line breaks become blanks.
std::string OneLine(std::string_view text);

// v as a whole number within [min, max]; false when it is neither.
bool ToWholeNumber(double v, long long min, long long max, long long& out);

// A name or a word from a file, quoted and made fit for a log line: its first 40
// characters, control bytes shown as '?', and "..." when it is longer.
std::string QuoteForLog(std::string_view text);
// The same without the quotes, for the log lines that carry a name as it stands.
std::string CutForLog(std::string_view text);

// A count and its noun, singular for one: "1 frame", "2 frames".
std::string Counted(std::size_t n, std::string_view one, std::string_view many);

// Whether a name of the hull, an appendage or a frame reads back from the hull file;
// refused when it holds a word that ends a name there, the reason saying so.
Result CheckName(std::string_view name);
// CheckName for the appendage's name and each of its frames' names: every writer of a name
// refuses, naming it, what the readers would refuse.
Result CheckNames(const Appendage& a);

// The offsets a foreign file (GF, DFH) may give, every frame charged kFrameCharge beside
// its own offsets: far beyond any real hull, and it keeps a small file from taking
// gigabytes.
constexpr std::size_t kMaxForeignOffsets = std::size_t{1} << 22;
// A frame costs the window (its outline in each view, its name, its list line, and with
// Expand All its tree node) about what this many offsets cost, even without offsets: a file
// of empty frames at the cap costs the window no more than one of offsets at the cap.
constexpr std::size_t kFrameCharge = 22;
// What frames holding these offsets are charged against kMaxForeignOffsets.
constexpr std::size_t FramesCharge(std::size_t frames, std::size_t offsets) { return offsets + frames * kFrameCharge; }
// The reason a file over that cap is refused: "The <what> of the file give more offsets...".
std::string TooManyOffsets(std::string_view what);

// Whether every number of the appendage is finite; if not, the reason describes the
// first that is not, for the log ("The Y of section ...", "Offset 2 of section ...").
// ownValues adds its density, AP and FP under their names in the version-1 appendage file.
Result CheckFinite(const Appendage& a, bool ownValues);
// The same for one frame of the appendage.
Result CheckFinite(const Section& s, const Appendage& a);
// Whether v is finite; if not, the reason is "The value of <what> is not a finite number".
Result CheckFinite(double v, std::string_view what);

// Places frames read from a file as Appendage::InsertSection would place them one by
// one, but sorts them once at the end, so that a file of n frames in any order costs
// n log n: a frame is refused when its Y is not finite, or when it equals the Y of a
// frame other than the last. The appendage's frames are complete after Finish.
class FramePlacer {
public:
    explicit FramePlacer(Appendage& a);
    ~FramePlacer();
    FramePlacer(const FramePlacer&) = delete;
    FramePlacer& operator=(const FramePlacer&) = delete;
    // False, with the frame dropped, when it is refused.
    bool Add(Section&& frame);
    void Finish();

private:
    Appendage& appendage_;
    struct Ys;
    std::unique_ptr<Ys> ys_;
};

// The frames in ascending Y, frames of equal Y in list order. A list left out of order
// (Add Frame appends its frame at Y 0) is written this way so that every frame reads
// back: the readers place frames by Y and drop one that repeats the Y of an earlier one.
std::vector<const Section*> FramesByY(const Appendage& a);

// Why a model file was not read: it could not be opened or is no regular file (a device
// or a pipe would never end), or it is too large to be one of the model's files.
enum class ModelFileFault { NoHandle, TooLarge };
// Reads a whole model file. The failure's reason is the system's words for NoHandle,
// "File is too large: <n> bytes" for TooLarge.
base::Result<std::string, ModelFileFault> ReadModelFile(const std::string& path);
// What the model's messages say of a failed read: "Unable to obtain file handle" for
// NoHandle, else the reason.
std::string ModelFileText(const base::Error<ModelFileFault>& failure);

// The kinds of warning a reader gives; each kind is logged a few times per file at most.
enum class WarningKind { RepeatedY, NoPosition, kCount };

// The "WARNING: " lines for what a reader let pass: the first shownPerKind of each kind,
// and for each kind with more, one line that counts the rest. Why a read failed is in
// the reader's Result.
struct ReadReport {
    // What the foreign readers show of each kind, so that a small file writes a short log.
    static constexpr std::size_t kFewPerKind = 10;

    std::size_t shownPerKind = std::numeric_limits<std::size_t>::max();

    // Keeps the line that line() makes while fewer than shownPerKind of its kind are kept;
    // only counts it after that, without making it.
    template <class MakeLine>
    void Warn(WarningKind kind, MakeLine&& line) {
        if (counts_[static_cast<std::size_t>(kind)]++ < shownPerKind) warnings_.push_back(line());
    }
    // A frame a reader could not place in ascending Y: its Y is no position or is taken.
    void WarnDroppedFrame(std::string_view frameName, double y, std::string_view appendageName);
    // The lines to log, in the order given, the counts of the rest last.
    std::vector<std::string> Lines() const;

private:
    std::vector<std::string> warnings_;
    std::size_t counts_[static_cast<std::size_t>(WarningKind::kCount)] = {};
};

// Reads text held in memory as words, numbers and lines. A line ends at a line
// feed; a carriage return just before it is not part of the line.
class ModelTextReader : public TextScanner {
public:
    explicit ModelTextReader(std::string_view text) : TextScanner(text, 0) {}

    // Skips whitespace and takes the number that is the next word, or that starts it
    // just before a "<" (a tag glued to its value), which is left for the next read.
    // On false nothing is consumed: "1,025" and "2abc" are no numbers, nor are values
    // that are not finite ("nan", "inf").
    bool ReadNumber(double& value);
    // A number that is whole and within [min, max].
    bool ReadInteger(long long& value, long long min, long long max);
    // A whole number from 0 to 4294967295.
    bool ReadCount(std::uint32_t& value);

    // False at the end of the input.
    bool ReadLine(std::string_view& line) { return TakeLine(line, false); }
    // Skips up to and including the next line feed.
    void SkipRestOfLine();

    bool AtEnd();
};

}  // namespace core
