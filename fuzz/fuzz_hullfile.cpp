// The hull file reader: an accepted file saves and opens again to the same model; a
// refused one leaves the hull as it was.
#include <cstdio>

#include "RoundTrip.h"

// Runs each input through one hull model that is made once and shared by the whole run. An input
// goes to a scratch file, OpenHullFile reads it, and CheckHullRead judges the result. The example
// opened first gives the model contents of its own, so a refusal has something to be compared
// with.
int main(int argc, char** argv)
{
    const fuzz::Options opts = fuzz::ParseOptions(argc, argv);
    fuzz::Scratch dir;
    const std::vector<std::string> seeds = {fuzz::ReadBytes(KORVELO_SOURCE_DIR "/examples/box-barge.hll"),
                                            fuzz::ReadBytes(KORVELO_SOURCE_DIR "/examples/wigley.hll")};
    const std::vector<std::string> tokens = {
        "<HULL>", "</HULL>", "<HULL_NAME>", "</HULL_NAME>", "<DENSITY>", "</DENSITY>", "<AP>", "<FP>",
        "<FWD_DRAUGHT_MARK>", "<MID_DRAUGHT_MARK>", "<AFT_DRAUGHT_MARK>", "<APPENDAGE_COUNT>", "<APPENDAGE>",
        "</APPENDAGE>", "<APPENDAGE_NAME>", "</APPENDAGE_NAME>", "<ACTIVE>", "<FREE_FLOODING>", "<APPENDAGE_COLOUR>",
        "<SECTION_COUNT>", "<SECTION>", "</SECTION>", "<SECTION_NAME>", "</SECTION_NAME>", "<YCOORD>", "</YCOORD>",
        "<OFFSET_COUNT>", "</OFFSET_COUNT>", "<OFFSETS>", "</OFFSETS>"};
    core::Hullform h(dir.File("hull.log"));
    if (const core::Result opened = h.OpenHullFile(KORVELO_SOURCE_DIR "/examples/wigley.hll"); !opened) {
        std::fprintf(stderr, "hullfile: cannot open the example hull: %s\n", opened.Reason().c_str());
        return 1;
    }
    const std::string in = dir.File("in.hll"), out = dir.File("out.hll");
    return fuzz::Run("hullfile", opts, seeds, tokens, [&](const std::string& input) {
        // Written before the check because the lambda handed to CheckHullRead opens the file by
        // its path; later inputs reuse both paths.
        fuzz::WriteBytes(in, input);
        return fuzz::CheckHullRead(h, [&] { return h.OpenHullFile(in); }, false, dir, out);
    });
}
