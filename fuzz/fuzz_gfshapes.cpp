// The GF import's shape list: files of many shapes, of repeated names, of a dense shape
// repeated until it nears the reader's offset cap and of frames at a Y already taken. An accepted file gives at most 255
// appendages, no more offsets than the reader allows and frames in ascending Y; a refused
// one leaves the hull as it was and says why. (fuzz_gf saves and reopens what it reads;
// the hulls here are too large for that on every input.)
#include <cmath>

#include "RoundTrip.h"

namespace {

// The reader's caps: the shapes a GF file holds and the offsets a file may give.
constexpr std::size_t kShapes = 255;
constexpr std::size_t kOffsets = std::size_t{1} << 22;
// Warnings of three kinds, ten each and one line that counts the rest.
constexpr std::size_t kWarningLines = 3 * 11;

std::string Shapes(std::size_t count, bool repeat, const std::string& first)
{
    std::string text = "Shapes\r\n" + first;
    for (std::size_t k = 1; k < count; ++k)
        text += repeat ? std::string("*\r\nA\r\n") : "*\r\nS" + std::to_string(k) + "\r\n1\r\n0,1\r\n1,1\r\n";
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    const fuzz::Options opts = fuzz::ParseOptions(argc, argv);
    fuzz::Scratch dir;
    const std::string small = "*\r\nA\r\n2\r\n0,3\r\n0,0\r\n1,0\r\n1,1\r\n10,3\r\n0,0\r\n1,0\r\n1,1\r\n";
    // 20,000 points, 40,000 offsets once mirrored: 104 of them come just under the cap.
    std::string dense = "*\r\nA\r\n1\r\n0,20000\r\n";
    for (int k = 0; k < 20000; ++k) dense += "1," + std::to_string(k % 97) + "\r\n";
    // A shape of frames without points, most at a Y already taken, repeated.
    std::string taken = "*\r\nA\r\n3000\r\n";
    for (int k = 0; k < 3000; ++k) taken += (k < 20 ? std::to_string(k) : std::string("5")) + ",0\r\n";
    const std::vector<std::string> seeds = {Shapes(kShapes, false, small), Shapes(kShapes, true, small),
                                            Shapes(104, true, dense), Shapes(3, false, small + "*\r\nA\r\n"),
                                            Shapes(kShapes, true, taken)};
    const std::vector<std::string> tokens = {"*\r\nA\r\n", "* A ", "*\r\nS1\r\n", "* B 1 0,1 1,1\r\n", "**", "***"};
    core::Hullform h(dir.File("hull.log"));
    const std::string in = dir.File("in.gf");
    bool mirror = false;
    return fuzz::Run("gfshapes", opts, seeds, tokens, [&](const std::string& input) {
        fuzz::WriteBytes(in, input);
        h.Clear();
        h.name = "Before";
        mirror = !mirror;
        fuzz::Result r;
        const std::size_t lines = h.log.Lines().size();
        if (!h.ImportGfFile(in, mirror)) {
            if (h.name != "Before" || !h.Appendages().empty())
                r.fault = "refused but changed";
            else if (h.log.Lines().size() == lines || h.log.Lines().back().rfind("ERROR: ", 0) != 0)
                r.fault = "refused without a reason";
            return r;
        }
        r.outcome = fuzz::Outcome::Accepted;
        std::size_t offsets = 0;
        for (const core::Appendage& a : h.Appendages()) {
            offsets += a.GetTotalOffsetCount();
            if (!a.FramesAscend()) r.fault = "frames out of order in " + a.name;
            for (const core::Section& s : a.Frames())
                for (std::size_t k = 0; k < s.Xs().size(); ++k)
                    if (s.Xs().size() != s.Zs().size() || !std::isfinite(s.Xs()[k]) || !std::isfinite(s.Zs()[k]))
                        r.fault = "an offset that is no number in " + a.name;
        }
        // A few warnings of each kind, and a line counting the rest.
        if (h.log.Lines().size() - lines > kWarningLines)
            r.fault = "more warning lines than a few of each kind: " + std::to_string(h.log.Lines().size() - lines);
        else if (h.Appendages().size() > kShapes)
            r.fault = "more appendages than a GF file holds: " + std::to_string(h.Appendages().size());
        else if (offsets > kOffsets)
            r.fault = "more offsets than the reader allows: " + std::to_string(offsets);
        return r;
    });
}
