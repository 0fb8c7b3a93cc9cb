/*
 * Bounds the size of what goes into a grid and moves whole files between disk and memory. The
 * limit check hands back a result for its caller to act on, while the reader and the writer throw
 * EExGridError. No state is kept between calls.
 */
#include "widgets/grid/GridFiles.h"

#include <filesystem>
#include <system_error>

#include "base/FileUtils.h"
#include "widgets/grid/GridTypes.h"

namespace grid {

base::Result<> CheckLoadLimits(std::size_t cols, std::size_t rows, std::size_t cellLength)
{
    using Result = base::Result<>;
    if (cols > kMaxLoadCols)
        return Result::Failure("more than " + std::to_string(kMaxLoadCols) + " columns, the most a grid takes");
    if (rows > kMaxLoadRows)
        return Result::Failure("more than " + std::to_string(kMaxLoadRows) + " rows, the most a grid takes");
    // The per-axis checks come first and hold this product to 2^34. At 16384 columns, 1024 rows
    // just fit and 1025 do not.
    if (cols * rows > kMaxLoadCells)
        return Result::Failure("more than " + std::to_string(kMaxLoadCells) + " cells, the most a grid takes");
    if (cellLength > kMaxCellLength)
        return Result::Failure("a cell of more than " + std::to_string(kMaxCellLength) +
                               " characters, the most a cell takes");
    return Result::Success();
}

std::string ReadLoadFile(const std::string& FileName, const std::string& failText, const std::string& notFoundText)
{
    base::Result<std::string> read = base::ReadFileLimited(FileName, kMaxLoadFileBytes);
    if (read) return std::move(*read);
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone counts as present and
    // gets failText.
    if (!notFoundText.empty() && std::filesystem::symlink_status(FileName, ec).type() == std::filesystem::file_type::not_found)
        throw EExGridError(notFoundText);
    throw EExGridError(failText + FileName + ". " + read.Reason());
}

void WriteExportFile(const std::string& FileName, std::string_view data, bool Append, const std::string& failText)
{
    // Declared outside the branch because data is pointed at it and must stay valid until the
    // write.
    std::string all;
    if (Append && base::FileExists(FileName)) {
        // What is appended to is read whole first, so it is held to the cap of a load.
        base::Result<std::string> read = base::ReadFileLimited(FileName, kMaxLoadFileBytes);
        if (!read) throw EExGridError(failText + FileName + ". " + read.Reason() + "; it was not appended to");
        all = std::move(*read);
        all.append(data);
        data = all;
    }
    if (const auto written = base::WriteFileAtomic(FileName, data); !written)
        throw EExGridError(failText + FileName + (written.Reason().empty() ? std::string() : ". " + written.Reason()));
}

}  // namespace grid
