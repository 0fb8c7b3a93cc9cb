// The widget suites run on the test clock: every test starts with it on, so timers fire
// when the test moves the clock and waiting costs no real time. A test that waits on
// another process turns it off with RealClock.
#include <gtest/gtest.h>

#include "platform/TestRig.h"

namespace {

struct TestClockOnAtStart : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { platform::UseTestClock(true); }
    void OnTestEnd(const ::testing::TestInfo&) override { platform::UseTestClock(false); }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestClockOnAtStart);
    return true;
}();

}  // namespace
