#pragma once
// A borderless form holding one panel with a visible, shaded caption; the caption heights are
// set in turn, each shown and painted before the next, and the form's picture is returned.
#include <vector>
#include <memory>

#include "platform/ControlFixture.h"
#include "platform/TestRig.h"
#include "widgets/frame/ExPanel.h"

struct CaptionShotSetup {
    int formWidth = 400, formHeight = 300;
    int panelWidth = 380, panelHeight = 280;
};

inline std::unique_ptr<platform::TBitmap> CaptionShot(const CaptionShotSetup& s, frame::TShadeType shade,
                                                      const std::vector<int>& heights,
                                                      int* shadePixels = nullptr)
{
    using namespace platform;
    auto* form = Construct<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, s.formWidth, s.formHeight);
    auto* p = new frame::TExPanel(form);
    p->SetParent(form);
    p->SetBounds(0, 0, s.panelWidth, s.panelHeight);
    p->Caption().SetVisible(true);
    if (!heights.empty()) p->Caption().SetHeight(*heights.begin());
    p->Caption().SetShadeType(shade);
    for (int h : heights) {
        p->Caption().SetHeight(h);
        form->Show();
        form->Repaint();
        Application->ProcessMessages();
    }
    if (shadePixels) *shadePixels = p->ShadeBitmap()->Width() * p->ShadeBitmap()->Height();
    auto shot = GrabWindow(form);
    form->Free();
    Application->ProcessMessages();
    return shot;
}
