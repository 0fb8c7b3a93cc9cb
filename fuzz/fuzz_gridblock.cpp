// A block of cells on the clipboard in the grid's own format, pasted at (1,1) of a grid with
// a hidden column and a hidden row. Inputs are blocks and whole-grid streams of random grids
// with fields of their records changed (GridStreamFuzz.h). A refused block leaves the grid as
// it was; an accepted one copies and pastes again into a grid like the first to the same
// grid: texts, cell properties and graphics, merged blocks, widths, heights, hidden rows and
// columns (GridDump.h).
//
// Most inputs are accepted: a run that accepts fewer than half counts as a fault.
// With KORVELO_FUZZ_PLANT set, the grid pasted into loses its cells' font names, as a reader
// with that fault would: the run must report it.
#include <algorithm>
#include <cstdlib>

#include "FuzzDriver.h"
#include "GridDump.h"
#include "GridStreamFuzz.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/system/Clipboard.h"
#include "Offscreen.h"

namespace {

// An 8 x 8 grid that takes blocks and grows for them, every cell holding its own text, with
// its last column and row hidden.
void Prepare(grid::TExStringGrid& g)
{
    g.Navigation.AllowFmtClipboard = true;
    g.Navigation.AllowClipboardAlways = true;
    g.Navigation.AllowClipboardColGrow = true;
    g.Navigation.AllowClipboardRowGrow = true;
    for (int c = 0; c < g.ColCount(); ++c)
        for (int k = 0; k < g.RowCount(); ++k) g.SetCells(c, k, std::to_string(c * 10 + k));
    g.HideColumn(7);
    g.HideRow(7);
}

}  // namespace

int main(int argc, char** argv)
{
    const fuzz::Options opts = fuzz::StartOffscreen(argc, argv);
    fuzz::Rng rng(opts.seed);
    fuzz::Mutator bytes(opts.seed, {});
    const bool plant = std::getenv("KORVELO_FUZZ_PLANT") != nullptr;
    const unsigned format = grid::TExStringGrid::CellsClipboardFormat();
    return fuzz::RunInputs(
        "gridblock", opts, [&](long) { return fuzz::GenerateGridStream(rng, bytes, true); },
        [&](const std::string& input) {
            fuzz::Result r;
            fuzz::GridOnForm w(8, 8);
            Prepare(*w.g);
            const std::string before = fuzz::Dump(*w.g);
            platform::Clipboard()->SetFormatData(format, input);
            const int n = w.g->PasteFunc(1, 1);
            if (n == 0) {
                if (fuzz::Dump(*w.g) != before) r.fault = "refused but changed: " + fuzz::FirstDifferentLine(before, fuzz::Dump(*w.g));
                return r;
            }
            r.outcome = fuzz::Outcome::Accepted;
            int cols = 0, rows = 0;
            if (!grid::TExStringGrid::BinStreamSize(input, cols, rows)) {
                r.fault = "pasted a block of no size";
                return r;
            }
            const int left = w.g->RemapCol(1);
            const std::string copy = w.g->SaveRectToBinStream(platform::TRect{left, 1, left + cols - 1, 1 + rows - 1});
            fuzz::GridOnForm back(8, 8);
            Prepare(*back.g);
            platform::Clipboard()->SetFormatData(format, copy);
            if (back.g->PasteFunc(1, 1) != n) {
                r.fault = "its own copy pasted differently";
                return r;
            }
            if (plant) fuzz::PlantLostFontNames(*back.g);
            const std::string x = fuzz::Dump(*w.g), y = fuzz::Dump(*back.g);
            if (x != y) r.fault = "pasted back different: " + fuzz::FirstDifferentLine(x, y);
            return r;
        },
        0.5);
}
