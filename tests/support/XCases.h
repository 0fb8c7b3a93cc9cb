#pragma once
// Cases that run twice through the X server: on a bare server (false) and under a window
// manager (true).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/forms/Forms.h"
#include "support/XInput.h"

namespace xinput {

// A fixture's window manager for its case: started when the parameter asks for one.
class WithOrWithoutWindowManager : public ::testing::WithParamInterface<bool> {
protected:
    // Call first in SetUp; a manager that does not answer fails the case.
    void StartWindowManager()
    {
        wm = std::make_unique<WindowManager>(GetParam());
        if (GetParam()) {
            ASSERT_TRUE(wm->Running());
        }
    }
    void StopWindowManager() { wm.reset(); }
    std::unique_ptr<WindowManager> wm;
};

inline std::string WithOrWithout(const ::testing::TestParamInfo<bool>& p)
{
    return p.param ? "WindowManager" : "NoWindowManager";
}

// The window has the server's keyboard and the focus is on a control in it.
inline bool TakesKeys(platform::TCustomForm* f)
{
    platform::TWinControl* c = platform::FindFocusedControl();
    return f->Visible() && f->Active() && c && c != f && f->ContainsControl(c);
}

}  // namespace xinput
