// Controls given the largest size their setters take paint what shows: the pictures made for
// a paint in a window of a fixed size (windows' backing images, buffers) stay within a fixed
// multiple of those made for the same control at its usual size. Pixels made are counted,
// not seconds.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "PublishedWalk.h"
#include "platform/TestRig.h"
#include "platform/controls/Controls.h"
#include "platform/forms/Forms.h"

using namespace platform;

namespace {

constexpr int kLargest = 1000000;
constexpr int kFormW = 400, kFormH = 300;

struct Painted {
    long long pixels = 0;  // pictures made from the form's showing to its last paint
    int width = 0, height = 0;
};

// The control in a shown form of a fixed size, with the setting at `value` (none: as made).
Painted PaintIn(const std::string& cls, const std::string& path, const std::int64_t* value)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, kFormW, kFormH);
    TComponent* made = FindClass(cls)(form.get());
    auto* c = dynamic_cast<TControl*>(made);
    EXPECT_TRUE(c) << cls;
    if (!c) return {};
    c->SetParent(form.get());
    c->SetBounds(10, 10, 200, 150);
    if (value) {
        EXPECT_TRUE(pubtest::SetAt(*c, path, *value)) << cls << " " << path;
    }
    const long long before = PicturePixelsMade();
    form->Show();
    Application->ProcessMessages();
    form->Repaint();
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> shot = GrabWindow(form.get());
    EXPECT_EQ(shot->Width(), form->Width());
    Painted p{PicturePixelsMade() - before, c->Width(), c->Height()};
    form->Hide();
    return p;
}

struct LargeSetting {
    const char* cls;
    const char* path;
};

constexpr LargeSetting kLargeSettings[] = {
    {"TExPanel", "Constraints.MinWidth"}, {"TExPanel", "Constraints.MinHeight"}, {"TExPanel", "Caption.Height"},
    {"TExEditBtn", "ButtonWidth"},        {"TExMemo", "Gutter.GutterWidth"},     {"TPanel", "Constraints.MinWidth"},
};

TEST(LargestSizePaint, ASettingAtTheLargestValuePaintsWhatShows)
{
    EnsurePlatform();
    for (const LargeSetting& s : kLargeSettings) {
        SCOPED_TRACE(std::string(s.cls) + " " + s.path);
        const Painted usual = PaintIn(s.cls, s.path, nullptr);
        const std::int64_t v = kLargest;
        const Painted large = PaintIn(s.cls, s.path, &v);
        std::printf("LARGESTSIZE | %s %s | %lld pixels made at the usual size | %lld at %d x %d\n", s.cls, s.path,
                    usual.pixels, large.pixels, large.width, large.height);
        // The grab of the form counts once in each.
        EXPECT_LE(large.pixels, 3 * usual.pixels + 2LL * kFormW * kFormH)
            << "usual " << usual.pixels << ", largest " << large.pixels << " (control " << large.width << " x "
            << large.height << ")";
    }
}

}  // namespace
