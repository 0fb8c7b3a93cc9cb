#pragma once
// A white, flat, unbuffered 400 × 300 chart control on a host window of the tests, and a
// child process to run a case in.
#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/graphics/Graphics.h"
#include "support/ForkedCase.h"
#include "widgets/chart/Chart.h"

namespace charttest {

struct ChartOnHost {
    ChartOnHost()
    {
        platform::EnsurePlatform();
        host = std::make_unique<platform::TCustomControl>(nullptr);
        host->SetBounds(0, 0, 420, 330);
        chart = new chart::TChart(host.get());
        chart->SetParent(host.get());
        chart->SetBounds(0, 0, 400, 300);
        chart->SetBufferedDisplay(false);
        chart->SetView3D(false);
        chart->SetColor(platform::clWhite);
        chart->SetBevelOuter(chart::bvNone);
    }
    std::unique_ptr<platform::TCustomControl> host;
    chart::TChart* chart = nullptr;  // owned by host
};

// Every pixel of a bitmap, row by row.
inline std::vector<platform::COLORREF> Pixels(platform::TBitmap& b)
{
    std::vector<platform::COLORREF> px;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) px.push_back(platform::COLORREF(b.Canvas()->Pixel(x, y)));
    return px;
}

// A chart drawn on a white 400 x 300 bitmap.
inline std::vector<platform::COLORREF> PixelsOf(chart::TChart& c)
{
    platform::TBitmap bmp(400, 300);
    bmp.Canvas()->Brush().SetColor(platform::clWhite);
    bmp.Canvas()->FillRect({0, 0, 400, 300});
    c.Draw(bmp.Canvas(), {0, 0, 400, 300});
    return Pixels(bmp);
}

// A named series of kind T added to the chart.
template <class T>
T* NewSeries(chart::TChart& c, const char* name)
{
    auto* s = new T(&c);
    s->SetName(name);
    c.AddSeries(s);
    return s;
}

// Runs body in a child whose freed memory reads back as garbage: empty when it held, else
// what it said or how it ended.
inline std::string InChild(const std::function<std::string()>& body, int seconds = 20)
{
    const testsupport::ForkedResult r = testsupport::RunForked(
        [&]() -> std::string {
            mallopt(M_PERTURB, 0x5A);
            return body();
        },
        seconds);
    return r.ok() ? "" : r.Describe();
}

inline void ExpectPasses(const std::function<std::string()>& body, const std::string& what, int seconds = 10)
{
    EXPECT_EQ(InChild(body, seconds), "") << what;
}

}  // namespace charttest
