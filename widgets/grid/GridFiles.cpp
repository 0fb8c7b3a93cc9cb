#include "widgets/grid/GridFiles.h"

#include <filesystem>
#include <system_error>

#include "base/FileUtils.h"
#include "widgets/grid/GridTypes.h"

namespace grid {

base::Result CheckLoadLimits(std::size_t cols, std::size_t rows, std::size_t cellLength)
{
    using base::Result;
    if (cols > kMaxLoadCols)
        return Result::Failure("more than " + std::to_string(kMaxLoadCols) + " columns, the most a grid takes");
    if (rows > kMaxLoadRows)
        return Result::Failure("more than " + std::to_string(kMaxLoadRows) + " rows, the most a grid takes");
    if (cols * rows > kMaxLoadCells)
        return Result::Failure("more than " + std::to_string(kMaxLoadCells) + " cells, the most a grid takes");
    if (cellLength > kMaxCellLength)
        return Result::Failure("a cell of more than " + std::to_string(kMaxCellLength) +
                               " characters, the most a cell takes");
    return Result::Success();
}

std::string ReadLoadFile(const std::string& FileName, const std::string& failText, const std::string& notFoundText)
{
    std::string data, why;
    if (base::ReadFileLimited(FileName, data, kMaxLoadFileBytes, &why)) return data;
    std::error_code ec;
    if (!notFoundText.empty() && std::filesystem::symlink_status(FileName, ec).type() == std::filesystem::file_type::not_found)
        throw EExGridError(notFoundText);
    throw EExGridError(failText + FileName + ". " + why);
}

void WriteExportFile(const std::string& FileName, std::string_view data, bool Append, const std::string& failText)
{
    std::string all;
    if (Append && base::FileExists(FileName)) {
        // What is appended to is read whole first, so it is held to the cap of a load.
        std::string why;
        if (!base::ReadFileLimited(FileName, all, kMaxLoadFileBytes, &why))
            throw EExGridError(failText + FileName + ". " + why + "; it was not appended to");
        all.append(data);
        data = all;
    }
    std::string why;
    if (!base::WriteFileAtomic(FileName, data, &why))
        throw EExGridError(failText + FileName + (why.empty() ? std::string() : ". " + why));
}

}  // namespace grid
