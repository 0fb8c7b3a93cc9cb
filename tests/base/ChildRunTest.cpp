// A case run again in a child process runs there whatever share of the cases the parent has:
// ctest gives the grid's X suite in halves (GoogleTest's shards), and its file cases read their
// files back in a child.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/TestSupport.h"

namespace {

constexpr const char* kMarkVar = "KORVELO_CHILD_RUN_MARK";

// Run only as the child: leaves the file it is told of.
TEST(ChildRunChild, LeavesItsMark)
{
    const char* mark = std::getenv(kMarkVar);
    if (!mark) GTEST_SKIP() << "run by ChildRun's cases";
    std::ofstream(mark) << "ran\n";
}

// Under every share of two, three and five the named case runs in the child, as it does with
// no shares at all.
TEST(ChildRun, NamedCaseRunsWhateverShareTheParentHas)
{
    const testsupport::TempDir dir;
    int run = 0;
    for (int total : {0, 2, 3, 5})
        for (int index = 0; index < std::max(total, 1); ++index) {
            SCOPED_TRACE("shards " + std::to_string(total) + ", index " + std::to_string(index));
            // The parent's shares, or none (total 0), for this round only.
            const std::string totalText = std::to_string(total), indexText = std::to_string(index);
            const testsupport::ScopedEnv shards("GTEST_TOTAL_SHARDS", total > 0 ? totalText.c_str() : nullptr);
            const testsupport::ScopedEnv share("GTEST_SHARD_INDEX", total > 0 ? indexText.c_str() : nullptr);
            const std::string mark = dir.str() + "/mark" + std::to_string(run++);
            EXPECT_EQ(testsupport::RunTestInChild("ChildRunChild.LeavesItsMark", std::string(kMarkVar) + "=" + mark), 0);
            EXPECT_TRUE(std::ifstream(mark).good());
        }
}

}  // namespace
