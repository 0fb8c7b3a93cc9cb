// An editor far wider than what shows of it paints that part as the editor shown whole
// paints it, and keeps a picture of a line no wider than what shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/StringList.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"

using namespace platform;

namespace {

// A form `formW` wide showing an editor 100,000 x 200 from its column `left` on; textBottom:
// where its scroll bar starts on the form.
std::unique_ptr<TBitmap> Shown(int formW, int left, long long& made, int& textBottom)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, formW, 260);
    auto* m = new memo::TExMemo(form.get());
    m->SetParent(form.get());
    m->SetBounds(-left, 10, 100000, 200);
    for (int i = 0; i < 12; ++i) {
        std::string line = "line " + std::to_string(i) + ":";
        while (line.size() < 400) line += " word" + std::to_string(line.size() * (i + 3) % 97);
        m->Lines()->Add(line);
    }
    const long long before = PicturePixelsMade();
    form->Show();
    form->Repaint();
    Application->ProcessMessages();
    made = PicturePixelsMade() - before;
    textBottom = 10 + m->ClientHeight();
    auto shot = GrabWindow(form.get());
    form->Hide();
    return shot;
}

TEST(MemoShownPart, APartShownPaintsAsTheWholeDoes)
{
    EnsurePlatform();
    long long wholeMade = 0;
    int bottom = 0;
    auto whole = Shown(2200, 0, wholeMade, bottom);
    for (int left : {0, 500, 1337}) {
        SCOPED_TRACE("from column " + std::to_string(left));
        long long made = 0;
        auto part = Shown(400, left, made, bottom);
        int differ = 0;
        for (int y = 0; y < bottom; ++y)
            for (int x = 0; x < part->Width(); ++x)
                differ += part->Canvas()->Pixel(x, y) != whole->Canvas()->Pixel(x + left, y);
        EXPECT_EQ(differ, 0);
        // The form's own pixels, what shows of the editor and of its line: no more.
        EXPECT_LE(made, 2LL * 400 * 260 + 400 * 20);
    }
}

}  // namespace
