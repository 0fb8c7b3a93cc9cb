#pragma once
// The bounds the grid file and binary stream readers hold every record to: as many
// columns and rows as a load may put into a grid.
#include "widgets/grid/GridFiles.h"

namespace grid::binio {

constexpr int kMaxCols = int(kMaxLoadCols);
constexpr int kMaxRows = int(kMaxLoadRows);
constexpr int kMaxSize = 1 << 16;  // widths and heights in pixels

}  // namespace grid::binio
