#pragma once
// What the grid's text readers and writers share: the most a load or a paste may put into
// a grid, and writing an export whole with the system's reason on failure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace grid {

// A load or paste beyond these is refused with EExGridError before any cell changes.
constexpr std::size_t kMaxLoadCols = 16384;
constexpr std::size_t kMaxLoadRows = 1048576;
constexpr std::size_t kMaxCellLength = 32767;
// Columns times rows: every whole-grid walk costs this much.
constexpr std::size_t kMaxLoadCells = std::size_t(1) << 24;

// The largest file a grid reads: the most cells at 16 bytes each. Above it a load is
// refused before anything is read.
constexpr std::uintmax_t kMaxLoadFileBytes = std::uintmax_t(kMaxLoadCells) * 16;

// Reads a grid file whole. EExGridError, naming the cause, when it cannot: failText, the file
// name and the reason (a folder, a FIFO or a device, unreadable, larger than
// kMaxLoadFileBytes); a missing file gives notFoundText when that is not empty.
std::string ReadLoadFile(const std::string& FileName, const std::string& failText,
                         const std::string& notFoundText = {});

// Whether cols columns, rows rows (and the two together) and a cell of cellLength
// characters fit a grid; if not, the reason says what is too much ("more than 16384
// columns, the most a grid takes").
base::Result<> CheckLoadLimits(std::size_t cols, std::size_t rows, std::size_t cellLength);

// Writes data to FileName whole or not at all (with Append, after what the file holds);
// on failure raises EExGridError with failText, the file name and the system's reason.
void WriteExportFile(const std::string& FileName, std::string_view data, bool Append, const std::string& failText);

}  // namespace grid
