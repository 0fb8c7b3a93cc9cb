#pragma once
// The platform tests' form fixture, larger, with a pixel reader and a count of pixels
// dark in every channel (text in any dark colour, not blue or red lines), and a captioned
// panel to collapse and expand.
#include <string>

#include "platform/ControlFixture.h"
#include "platform/LookAt.h"
#include "widgets/frame/ExPanel.h"

struct FrameFixture : ControlFixture {
    void SetUp() override
    {
        ControlFixture::SetUp();
        form->SetBounds(0, 0, 400, 300);
    }
    static platform::TColor At(platform::TBitmap& b, int x, int y) { return b.Canvas()->Pixel(x, y); }
    static int Black(platform::TBitmap& b, const platform::TRect& r)
    {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const platform::TColor c = b.Canvas()->Pixel(x, y);
                n += (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60;
            }
        return n;
    }
    // A panel 200 x 100 at 10, 10 with its caption shown, 20 high.
    static void Captioned(frame::TExPanel& p)
    {
        p.SetBounds(10, 10, 200, 100);
        p.Caption().SetVisible(true);
        p.Caption().SetHeight(20);
    }
    frame::TExPanel* CaptionedPanel()
    {
        auto* p = new frame::TExPanel(form);
        p->SetParent(form);
        Captioned(*p);
        return p;
    }
    // Collapses p and expands it again: "" when they end at the heights given, else where they ended.
    static std::string CollapseAndExpand(frame::TExPanel& p, int collapsed, int expanded)
    {
        p.SetCollaps(true);
        if (p.Height() != collapsed) return "collapsed to " + std::to_string(p.Height());
        p.SetCollaps(false);
        if (p.Height() != expanded) return "expanded to " + std::to_string(p.Height());
        return "";
    }
};
