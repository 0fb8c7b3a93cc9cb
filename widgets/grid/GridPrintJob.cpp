/*
 * Keeps column widths and offsets for printing and converts between point sizes and font heights
 * in 0.1 mm. Reading a column outside the tables raises, while writing one is ignored.
 */
#include "widgets/grid/GridPrintJob.h"

#include "base/Checked.h"
#include "widgets/grid/GridTypes.h"
#include "widgets/grid/PrintSettings.h"

namespace grid {

TGridPrintJob::TGridPrintJob() : settings_(std::make_unique<TPrintSettings>()) {}

TGridPrintJob::~TGridPrintJob() = default;

namespace {

void CheckColumn(int ACol)
{
    base::CheckIndex<EExGridError>(ACol, kMappedColumns, [&](int) { return std::string("Columns is not in valid range"); });
}

}  // namespace

int TGridPrintJob::ColWidth(int ACol) const
{
    CheckColumn(ACol);
    return colWidths_[ACol];
}

int TGridPrintJob::ColOffset(int ACol) const
{
    CheckColumn(ACol);
    return colOffsets_[ACol];
}

void TGridPrintJob::SetColWidth(int ACol, int Width)
{
    if (ACol >= 0 && ACol < kMappedColumns) colWidths_[ACol] = Width;  // the columns ColWidth reads
}

void TGridPrintJob::SetColOffset(int ACol, int Offset)
{
    if (ACol >= 0 && ACol < kMappedColumns) colOffsets_[ACol] = Offset;
}

// 254 units make an inch of 72 points: size 10 at scale 1 gives 35.28, cut to 35 and returned as
// -35.
int TGridPrintJob::MapFontHeight(int Size) const { return -int(Size * 254.0 / 72.0 * FontScale); }

int TGridPrintJob::MapFontSize(int Height) { return int(Height * 72.0 / 254.0); }

}  // namespace grid
