// The source tree read as a newcomer reads it: every large file opens with a map of its
// parts, and the root README says what each components folder holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, because the first getline fails; the size
// check below then passes over it.
std::vector<std::string> Lines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Lower(std::string s)
{
    // std::tolower is undefined for negative values other than EOF, so each byte goes in as
    // unsigned char; comments may hold bytes above 0x7F.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The comment lines a file opens with (after "#pragma once"), up to its first line of code.
std::vector<std::string> OpeningComment(const std::vector<std::string>& lines)
{
    std::vector<std::string> comment;
    for (const std::string& line : lines) {
        // Blank lines before the comment are skipped, but the first blank line after it has begun
        // ends it.
        if (line == "#pragma once" || line.empty()) {
            if (!comment.empty() && line.empty()) break;
            continue;
        }
        if (line.rfind("//", 0) != 0) break;
        comment.push_back(line);
    }
    return comment;
}

TEST(SourceMaps, EveryFileOverSevenHundredLinesOpensWithAMapOfItsParts)
{
    const fs::path root(KORVELO_SOURCE_DIR);
    std::size_t large = 0;
    for (const char* folder : {"base", "core", "platform", "widgets", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::vector<std::string> lines = Lines(entry.path());
            // Exactly 700 lines still passes without a map; 701 needs one.
            if (lines.size() <= 700) continue;
            ++large;
            const std::string name = fs::relative(entry.path(), root).string();
            const std::vector<std::string> comment = OpeningComment(lines);
            // A map names the file's parts, one line or more each, in the order they come.
            std::size_t items = 0;
            bool saysMap = false;
            for (const std::string& line : comment) {
                saysMap = saysMap || Lower(line).find("map") != std::string::npos;
                // An item is a line that starts with a dash after "// ", or one indented by at
                // least three blanks after the slashes. The bool adds 0 or 1.
                items += line.rfind("// -", 0) == 0 || line.rfind("//   ", 0) == 0;
            }
            EXPECT_TRUE(saysMap && items >= 2) << name << " (" << lines.size() << " lines) opens with no map";
        }
    }
    // Without this the test would pass on a wrong root or a broken size filter, having checked
    // nothing.
    EXPECT_GT(large, 10u);
}

TEST(SourceMaps, TheRootReadmeSaysWhatEachComponentsFolderHolds)
{
    const fs::path root(KORVELO_SOURCE_DIR);
    const std::string readme = testsupport::FileBytes((root / "README.md").string());
    std::size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(root / "widgets")) {
        if (!entry.is_directory()) continue;
        ++folders;
        // For the folder memo this is "| widgets/memo/ | ", so the README table must keep this
        // exact spacing.
        const std::string row = "| widgets/" + entry.path().filename().string() + "/ | ";
        const std::size_t at = readme.find(row);
        // This has to stop the test, since the substr below would start from npos plus the row
        // length.
        ASSERT_NE(at, std::string::npos) << row;
        // Takes the rest of the table line: with the row at 100, a 17-character prefix and the
        // newline at 160, that is 43 characters from 117.
        const std::string what = readme.substr(at + row.size(), readme.find('\n', at) - at - row.size());
        // The closing table bar is counted in this length too.
        EXPECT_GT(what.size(), 20u) << row << what;
        const bool editor = what.find("text editor") != std::string::npos;
        if (entry.path().filename() == "memo") {
            EXPECT_TRUE(editor) << what;
        }
        if (entry.path().filename() == "edit") {
            EXPECT_FALSE(editor) << what;
        }
    }
    EXPECT_GE(folders, 8u);
}

}  // namespace
