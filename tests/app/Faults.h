#pragma once
// The allocator of app_tests (test_model_faults.cpp), which a test can make fail.

namespace faults {
// Allocations this thread may still make before one fails; below 0 none fails.
extern thread_local long left;
}  // namespace faults
