#pragma once
// The program's main window holding the box barge, driven through the X server with and
// without a window manager.
#include "AppFixture.h"
#include "Hulls.h"
#include "support/XCases.h"

class XAppTest : public AppTest, public xinput::WithOrWithoutWindowManager {
protected:
    void SetUp() override
    {
        StartWindowManager();
        if (HasFatalFailure()) return;
        AppTest::SetUp();
        LoadHull(hulls::MakeBoxBarge);
        MarkSaved();
    }
    void TearDown() override
    {
        AppTest::TearDown();
        StopWindowManager();
    }
    // Waits until the server has given the main window the keyboard.
    void AwaitMainActive() { ASSERT_TRUE(xinput::Until([&] { return main->Active(); })); }
};
