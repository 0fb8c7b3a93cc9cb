// The grid's binary stream. Inputs are the streams of random grids with fields of their
// records changed (GridStreamFuzz.h). An accepted stream saves and loads again to the same
// grid: texts, cell properties and graphics with their objects, merged blocks, widths,
// heights, hidden rows and columns (GridDump.h). A refused one (EExGridError, EReadError)
// leaves the grid as it was.
//
// Most inputs are accepted: a run that accepts fewer than half counts as a fault.
// With KORVELO_FUZZ_PLANT set, the grid read back loses its cells' font names, as a reader
// with that fault would: the run must report it.
//
// ctest runs 11000 inputs (fuzz/CMakeLists.txt); the long run, by hand, is
// build/fuzz/fuzz_gridstream 20000 1 (or more inputs, or other seeds).
#include <cstdlib>

#include "FuzzDriver.h"
#include "GridDump.h"
#include "GridStreamFuzz.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "Offscreen.h"

int main(int argc, char** argv)
{
    const fuzz::Options opts = fuzz::StartOffscreen(argc, argv);
    fuzz::Rng rng(opts.seed);
    fuzz::Mutator bytes(opts.seed, {});
    const bool plant = std::getenv("KORVELO_FUZZ_PLANT") != nullptr;
    return fuzz::RunInputs(
        "gridstream", opts, [&](long) { return fuzz::GenerateGridStream(rng, bytes, false); },
        [&](const std::string& input) {
            fuzz::Result r;
            fuzz::GridOnForm w(3, 3);
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k) w.g->SetCells(c, k, std::to_string(c * 10 + k));
            const std::string before = fuzz::Dump(*w.g);
            try {
                w.g->LoadFromBinStream(input);
            } catch (const grid::EExGridError& e) {
                if (fuzz::Dump(*w.g) != before) r.fault = std::string("refused but changed: ") + e.what();
                return r;
            } catch (const platform::EReadError& e) {
                if (fuzz::Dump(*w.g) != before) r.fault = std::string("refused but changed: ") + e.what();
                return r;
            }
            r.outcome = fuzz::Outcome::Accepted;
            const std::string saved = w.g->SaveToBinStream();
            fuzz::GridOnForm back(1, 1);
            back.g->LoadFromBinStream(saved);
            if (plant) fuzz::PlantLostFontNames(*back.g);
            const std::string x = fuzz::Dump(*w.g), y = fuzz::Dump(*back.g);
            if (x != y) r.fault = "read back different: " + fuzz::FirstDifferentLine(x, y);
            return r;
        },
        0.5);
}
