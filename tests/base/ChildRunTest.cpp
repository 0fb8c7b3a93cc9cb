// A case run again in a child process runs there whatever share of the cases the parent has:
// ctest gives the grid's X suite in halves (GoogleTest's shards), and its file cases read their
// files back in a child.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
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

// The parent's shard variables, set for one case and put back after it.
class ShardVariables {
public:
    ShardVariables(int total, int index)
    {
        Keep("GTEST_TOTAL_SHARDS", total_);
        Keep("GTEST_SHARD_INDEX", index_);
        setenv("GTEST_TOTAL_SHARDS", std::to_string(total).c_str(), 1);
        setenv("GTEST_SHARD_INDEX", std::to_string(index).c_str(), 1);
    }
    ~ShardVariables()
    {
        Back("GTEST_TOTAL_SHARDS", total_);
        Back("GTEST_SHARD_INDEX", index_);
    }
    ShardVariables(const ShardVariables&) = delete;
    ShardVariables& operator=(const ShardVariables&) = delete;

private:
    struct Old {
        bool set = false;
        std::string value;
    };
    static void Keep(const char* name, Old& old)
    {
        const char* v = std::getenv(name);
        old.set = v != nullptr;
        if (v) old.value = v;
    }
    static void Back(const char* name, const Old& old)
    {
        if (old.set)
            setenv(name, old.value.c_str(), 1);
        else
            unsetenv(name);
    }
    Old total_, index_;
};

// Under every share of two, three and five the named case runs in the child, as it does with
// no shares at all.
TEST(ChildRun, NamedCaseRunsWhateverShareTheParentHas)
{
    const testsupport::TempDir dir;
    int run = 0;
    for (int total : {0, 2, 3, 5})
        for (int index = 0; index < std::max(total, 1); ++index) {
            SCOPED_TRACE("shards " + std::to_string(total) + ", index " + std::to_string(index));
            std::optional<ShardVariables> shards;
            if (total > 0) shards.emplace(total, index);
            const std::string mark = dir.str() + "/mark" + std::to_string(run++);
            EXPECT_EQ(testsupport::RunTestInChild("ChildRunChild.LeavesItsMark", std::string(kMarkVar) + "=" + mark), 0);
            EXPECT_TRUE(std::ifstream(mark).good());
        }
}

}  // namespace
