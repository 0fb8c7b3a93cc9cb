// The hull file: tagged lines written in a fixed order, read back as words.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "core/Appendage.h"
#include "core/Hullform.h"
#include "core/ModelText.h"
#include "core/Section.h"

namespace core {

namespace {

// The tag comes in bare, without its brackets, while the readers below compare words with the
// brackets on. The blanks round the value keep it a word of its own, which reading word by word
// needs.
void AppendValue(std::string& out, std::string_view tag, std::string_view value) {
    // "<TAG> value </TAG>"
    std::string line;
    // The 7 is the fixed part of the line: "<", "> ", " </" and ">" make 1 + 2 + 3 + 1. With tag
    // AP and value 0 that gives 4 + 1 + 7 = 12, the length of "<AP> 0 </AP>".
    line.reserve(2 * tag.size() + value.size() + 7);
    line.append("<").append(tag).append("> ").append(value).append(" </").append(tag).append(">");
    AppendLine(out, line);
}

// Meant for the moment just after a read has failed, since DescribeNext tells what the reader
// stands at when it is called.
std::string Expected(ModelTextReader& in, std::string_view what, std::string_view tag) {
    return "Expected " + std::string(what) + " after " + std::string(tag) + " but found " +
           in.DescribeNext();
}

// The closing tag is left unread. The callers' loops then meet it as a word that matches no branch
// and pass over it.
base::Result<double> ReadNumberAfter(ModelTextReader& in, std::string_view tag) {
    double value = 0;
    if (in.ReadNumber(value)) return value;
    return base::Result<double>::Failure(Expected(in, "a number", tag));
}

// Words up to the closing tag, joined by single blanks.
base::Result<std::string> ReadName(ModelTextReader& in, std::string_view openTag, std::string_view closeTag) {
    using Name = base::Result<std::string>;
    // Blanks and line breaks between the words are not kept, so a name written with three blanks
    // in a row comes back with one. A block with no words gives an empty name, which goes to
    // CheckName like any other.
    std::string result;
    std::string_view word;
    while (true) {
        if (!in.ReadWord(word)) return Name::Failure("File ends inside " + std::string(openTag));
        if (word == closeTag) break;
        if (!result.empty()) result.push_back(' ');
        result.append(word);
    }
    // A name the save would refuse (it holds another block's name end) enters no model.
    if (const Result fits = CheckName(result); !fits) return Name::Failure(fits.Reason());
    return result;
}

// Scans with a reader of its own, so the reader OpenHullFile makes later still starts at the top
// of the text.
bool HasHullTag(std::string_view text) {
    ModelTextReader scan(text);
    std::string_view word;
    while (scan.ReadWord(word))
        if (word == "<HULL>") return true;
    return false;
}

}  // namespace

// The count has to stand before the offsets, because ReadHullFileBlock takes as many pairs as the
// count it has read by then.
void Section::WriteHullFileBlock(std::string& out) const {
    AppendLine(out, "<SECTION>");
    AppendLine(out, "<SECTION_NAME>");
    AppendLine(out, name);
    AppendLine(out, "</SECTION_NAME>");
    AppendValue(out, "YCOORD", ModelNumber(Y));
    // Offsets are written as pairs, so the shorter list sets the count: 5 X values beside 4 Z
    // values give a count of 4 and four lines, and the fifth X is left out.
    const std::size_t n = std::min(X.size(), Z.size());
    AppendValue(out, "OFFSET_COUNT", base::UIntToStr(n));
    AppendLine(out, "<OFFSETS>");
    for (std::size_t i = 0; i < n; ++i) AppendLine(out, ModelNumber(X[i]) + " " + ModelNumber(Z[i]));
    AppendLine(out, "</OFFSETS>");
    AppendLine(out, "</SECTION>");
}

// Starts after <SECTION> has been read by the caller and ends having read </SECTION>. Words that
// match no branch, such as the closing tags of single values, are passed over. A file that ends
// returns at once; other failures set error and break, so that the one return at the bottom adds
// the section's name. That name is whatever has been read so far.
Result Section::ReadHullFileBlock(ModelTextReader& in) {
    const auto endsInside = [&] { return Result::Failure("File ends inside section " + QuoteForLog(name)); };
    // Stays 0 until <OFFSET_COUNT> is read. If <OFFSETS> comes first, no pair is taken, and the
    // number that follows is what gives the wrong order away.
    std::uint32_t count = 0;
    bool counted = false;
    std::string error;
    std::string_view word;
    while (true) {
        if (!in.ReadWord(word)) return endsInside();
        if (word == "</SECTION>") return Result::Success();
        if (word == "<SECTION_NAME>") {
            auto read = ReadName(in, word, "</SECTION_NAME>");
            if (!read) {
                error = read.Reason();
                break;
            }
            name = std::move(*read);
        } else if (word == "<YCOORD>") {
            const auto y = ReadNumberAfter(in, word);
            if (!y) {
                error = y.Reason();
                break;
            }
            SetY(*y);
        } else if (word == "<OFFSET_COUNT>") {
            if (!in.ReadCount(count)) {
                error = Expected(in, "a count", word);
                break;
            }
            counted = true;
        } else if (word == "<OFFSETS>") {
            // The count says how many pairs follow; nothing is reserved on its word.
            for (std::uint32_t k = 0; k < count && error.empty(); ++k) {
                double x = 0, z = 0;
                // z is tried after x has been read, and a pair is added when both are there, so
                // half a pair never reaches the section.
                if (in.ReadNumber(x) && in.ReadNumber(z)) {
                    AddOffset(x, z);
                } else if (in.AtEnd()) {
                    return endsInside();
                } else {
                    // k counts from 0 and the message from 1: with a count of 3 and two pairs
                    // before </OFFSETS>, the failure comes at k = 2 and names offset 3 of 3.
                    error = "Expected offset " + base::UIntToStr(k + 1) + " of " + base::UIntToStr(count) +
                            " after <OFFSETS> but found " + in.DescribeNext();
                }
            }
            // The error has ended just the loop over the pairs; this leaves the loop over the
            // words as well.
            if (!error.empty()) break;
            // More pairs than the count would be lost unread.
            if (in.NumberFollows()) {
                error = counted ? "Expected </OFFSETS> after " + Counted(count, "offset", "offsets") +
                                      ", as <OFFSET_COUNT> says, but found " + in.DescribeNext()
                                : "Expected <OFFSET_COUNT> before the offsets, but <OFFSETS> is followed by " +
                                      in.DescribeNext();
                break;
            }
        }
    }
    return Result::Failure(error + " in section " + QuoteForLog(name));
}

// The frames are written through pointers in the order FramesByY gives, so the appendage's own
// list is not rearranged by a save.
void Appendage::WriteHullFileBlock(std::string& out) const {
    AppendLine(out, "<APPENDAGE>");
    AppendLine(out, "<APPENDAGE_NAME>");
    AppendLine(out, name);
    AppendLine(out, "</APPENDAGE_NAME>");
    AppendValue(out, "ACTIVE", active ? "1" : "0");
    AppendValue(out, "FREE_FLOODING", freeFlooding ? "1" : "0");
    // Signed, so system colours (top bit set) are written as negative numbers.
    AppendValue(out, "APPENDAGE_COLOUR", base::IntToStr(static_cast<std::int32_t>(colour)));
    AppendValue(out, "SECTION_COUNT", base::UIntToStr(frames.size()));
    for (const Section* frame : FramesByY(*this)) frame->WriteHullFileBlock(out);
    AppendLine(out, "</APPENDAGE>");
}

// Reads from after <APPENDAGE> through </APPENDAGE>. A frame the placer does not take is a warning
// in the report and reading goes on, whereas a section that cannot be read fails the whole
// appendage.
Result Appendage::ReadHullFileBlock(ModelTextReader& in, ReadReport& report) {
    FramePlacer placer(*this);
    std::string error;
    std::string_view word;
    while (true) {
        if (!in.ReadWord(word)) return Result::Failure("File ends inside appendage " + QuoteForLog(name));
        if (word == "</APPENDAGE>") return Result::Success();
        if (word == "<APPENDAGE_NAME>") {
            auto read = ReadName(in, word, "</APPENDAGE_NAME>");
            if (!read) {
                error = read.Reason();
                break;
            }
            name = std::move(*read);
        } else if (word == "<ACTIVE>" || word == "<FREE_FLOODING>") {
            long long flag = 0;
            // The flag is held to 0 or 1, so a 2 is refused rather than taken as true.
            if (!in.ReadInteger(flag, 0, 1)) {
                error = Expected(in, "0 or 1", word);
                break;
            }
            (word == "<ACTIVE>" ? active : freeFlooding) = flag == 1;
        } else if (word == "<APPENDAGE_COLOUR>") {
            // Either reading of the 32 bits, so negative system colours come back too.
            long long c = 0;
            if (!in.ReadInteger(c, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::uint32_t>::max())) {
                error = Expected(in, "a colour", word);
                break;
            }
            // The cast wraps modulo 2^32, which undoes the signed writing: -1 and 4294967295 both
            // become 0xFFFFFFFF.
            colour = static_cast<std::uint32_t>(c);
        } else if (word == "<SECTION_COUNT>") {
            // The count must be readable, but it is compared with nothing: the <SECTION> blocks
            // themselves decide how many frames there are.
            std::uint32_t unused = 0;
            if (!in.ReadCount(unused)) {
                error = Expected(in, "a count", word);
                break;
            }
        } else if (word == "<SECTION>") {
            Section frame;
            if (const Result read = frame.ReadHullFileBlock(in); !read)
                return Result::Failure(read.Reason() + " of appendage " + QuoteForLog(name));
            // Name and Y are copied before the move, because the warning needs them after the
            // frame has been given away.
            const std::string frameName = frame.name;
            const double y = frame.Y;
            if (!placer.Add(std::move(frame))) report.WarnDroppedFrame(frameName, y, name);
        }
    }
    return Result::Failure(error + " in appendage " + QuoteForLog(name));
}

// All checks come before any text is built, and the text is complete before the file is touched,
// so a refused model leaves the file at path as it was.
Result Hullform::SaveHullFile(const std::string& path) const {
    // A file must open again, and the reader takes no "nan" or "inf".
    Result fit;  // the first refusal
    const std::pair<double, const char*> values[] = {{waterDensity, "<DENSITY>"},       {ap, "<AP>"},
                                                     {fp, "<FP>"},                      {fwdMarkY, "<FWD_DRAUGHT_MARK>"},
                                                     {midMarkY, "<MID_DRAUGHT_MARK>"}, {aftMarkY, "<AFT_DRAUGHT_MARK>"}};
    // Testing fit before each check keeps the first refusal; a later check would otherwise
    // overwrite its reason.
    for (const auto& [v, tag] : values)
        if (fit) fit = CheckFinite(v, tag);
    for (const Appendage& a : appendages)
        if (fit) fit = CheckFinite(a, false);
    if (fit) fit = CheckName(name);
    for (const Appendage& a : appendages)
        if (fit) fit = CheckNames(a);
    // OpenHullFile refuses a density that is not above 0, so saving one would make a file that
    // cannot be opened.
    if (fit && !(waterDensity > 0))
        fit = Result::Failure("The density " + ModelNumber(waterDensity) + " is not above 0");
    if (!fit) {
        return Fail("ERROR: Failure saving Hullform to " + path + ". " + fit.Reason());
    }

    std::string out;
    AppendLine(out, " <?xml version=\"1.0\" encoding=\"UTF-8\" ?> ");
    AppendLine(out, "<HULL>");
    AppendLine(out, "<HULL_NAME>");
    AppendLine(out, name);
    AppendLine(out, "</HULL_NAME>");
    AppendValue(out, "DENSITY", ModelNumber(waterDensity));
    AppendValue(out, "AP", ModelNumber(ap));
    AppendValue(out, "FP", ModelNumber(fp));
    AppendValue(out, "FWD_DRAUGHT_MARK", ModelNumber(fwdMarkY));
    AppendValue(out, "MID_DRAUGHT_MARK", ModelNumber(midMarkY));
    AppendValue(out, "AFT_DRAUGHT_MARK", ModelNumber(aftMarkY));
    // OpenHullFile has no branch for this tag and passes over it with its number; the appendages
    // are found by their own blocks.
    AppendValue(out, "APPENDAGE_COUNT", base::UIntToStr(appendages.size()));
    for (const Appendage& a : appendages) a.WriteHullFileBlock(out);
    AppendLine(out, "</HULL>");

    if (const auto written = base::WriteFileAtomic(path, out); !written) {
        // A file that could not be made at all has the one fixed reason.
        return Fail("ERROR: Failure saving Hullform to " + path + ". " +
                    (written.FailureKind() == base::WriteFault::NotCreated || written.Reason().empty()
                         ? std::string("Unable to obtain file handle")
                         : written.Reason()));
    }
    return Result::Success();
}

// A failure returns before Restore, so the hull keeps the model it had. Tags that are absent leave
// their fields as Cleared() set them.
Result Hullform::OpenHullFile(const std::string& path) {
    const auto file = ReadModelFile(path);
    if (!file) return Fail("ERROR: Failure opening Hullform at " + path + ". " + ModelFileText(file.Err()));
    const std::string& text = *file;
    // Without this test, a text with none of the known tags would pass through the loop without a
    // failure, and an empty model would replace the hull's.
    if (!HasHullTag(text)) {
        return Fail("ERROR: Failure opening Hullform at " + path + ". Not a hull file: no <HULL> tag");
    }

    // Read into a model of its own, which replaces the hull's only when the whole file was read.
    Kept read = Cleared();
    ModelTextReader in(text);
    ReadReport report;
    Result outcome;
    bool insideHull = false;
    std::string_view word;
    // A number read into its place, or the failure kept.
    const auto number = [&](std::string_view tag, double& into) {
        const auto value = ReadNumberAfter(in, tag);
        if (value) into = *value;
        else outcome = value.Err();
        // The caller can go on to test the value when this is true. Where the return is ignored,
        // the failure kept in outcome ends the loop.
        return value.Ok();
    };
    // outcome is tested first, so nothing more is read after a failure and its reason stands.
    while (outcome && in.ReadWord(word)) {
        if (word == "<HULL>") {
            insideHull = true;
        } else if (word == "</HULL>") {
            insideHull = false;
        } else if (word == "<APPENDAGE>") {
            Appendage a;
            outcome = a.ReadHullFileBlock(in, report);
            // Leaves before the push_back, so a partly read appendage does not join the model.
            if (!outcome) break;
            read.appendages.push_back(std::move(a));
        } else if (word == "<HULL_NAME>") {
            auto name = ReadName(in, word, "</HULL_NAME>");
            if (name) read.name = std::move(*name);
            else outcome = name.Err();
        } else if (word == "<DENSITY>") {
            // The value is tested only if a number was read; otherwise this message could replace
            // the one that says what was found instead.
            if (number(word, read.waterDensity) && !(read.waterDensity > 0))
                outcome = Result::Failure("The density after <DENSITY> must be above 0 but is " +
                                          ModelNumber(read.waterDensity));
        } else if (word == "<AP>") {
            number(word, read.ap);
        } else if (word == "<FP>") {
            number(word, read.fp);
        } else if (word == "<FWD_DRAUGHT_MARK>") {
            number(word, read.fwdMarkY);
        } else if (word == "<MID_DRAUGHT_MARK>") {
            number(word, read.midMarkY);
        } else if (word == "<AFT_DRAUGHT_MARK>") {
            number(word, read.aftMarkY);
        }
    }
    // A missing end tag means the file was cut short, and whole appendages may be missing.
    if (outcome && insideHull) outcome = Result::Failure("File ends before </HULL>");
    if (!outcome) return Fail("ERROR: Failure opening Hullform at " + path + ". " + outcome.Reason());
    Restore(std::move(read));

    // The warnings wait until the model is in place, so a failed opening does not log frames
    // dropped from a model that was never taken over.
    for (const std::string& warning : report.Lines()) log.Log(warning);
    log.Log("NOTE: Hullform opened at " + path);
    LogSummary();
    return Result::Success();
}

}  // namespace core
