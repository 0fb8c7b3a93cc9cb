// The page control against a model of its pages: tabs in page order for the pages that
// show one, and the tab selection on the active page's tab after every move, switch and
// change of what shows a tab. A click on each tab must then bring its own page.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "base/StringList.h"
#include "platform/TestRig.h"
#include "support/Generators.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;
using namespace frame;

namespace {

struct PageModelTest : FrameFixture {
    TExPageControl* pc = nullptr;
    void SetUp() override
    {
        FrameFixture::SetUp();
        pc = Add<TExPageControl>(10, 10, 380, 200);
    }
    TExTabSheet* NewSheet(const std::string& caption)
    {
        auto* s = new TExTabSheet(form);
        s->SetCaption(caption);
        s->SetExPageControl(pc);
        return s;
    }
    void ClickTab(int tab)
    {
        const TRect r = pc->TabRect(tab);
        ClickAt(pc, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

}  // namespace

TEST_F(PageModelTest, AMovedActiveSheetKeepsTheTabSelection)
{
    TExTabSheet* a = NewSheet("A");
    TExTabSheet* b = NewSheet("B");
    pc->SetActivePage(a);
    a->SetPageIndex(1);
    EXPECT_EQ(b->GetTabIndex(), 0);
    EXPECT_EQ(a->GetTabIndex(), 1);
    EXPECT_EQ(pc->TabIndex(), 1);
    EXPECT_EQ(pc->ActivePage(), a);
    ClickTab(b->GetTabIndex());
    EXPECT_EQ(pc->ActivePage(), b);
    EXPECT_EQ(pc->TabIndex(), 0);
}

// A tab's image is its own page's; an index of no tab has image 0, whichever pages hide
// their tabs.
TEST_F(PageModelTest, ImageIndexOfEveryTabAndOfNoTab)
{
    TExTabSheet* hidden = NewSheet("H");
    TExTabSheet* a = NewSheet("A");
    TExTabSheet* b = NewSheet("B");
    hidden->SetImageIndex(7);
    a->SetImageIndex(3);
    b->SetImageIndex(5);
    hidden->SetTabVisible(false);
    const struct {
        int tab, image;
    } cases[] = {{0, 3}, {1, 5}, {-1, 0}, {2, 0}, {std::numeric_limits<int>::max(), 0}, {std::numeric_limits<int>::min(), 0}};
    for (const auto& c : cases) EXPECT_EQ(pc->GetImageIndex(c.tab), c.image) << c.tab;
}

// Random sheets added, moved, switched and given or denied a tab; the model holds the page
// order, which pages show a tab and the active one.
TEST_F(PageModelTest, RandomMovesMatchAPageModel)
{
    const unsigned runs = testsupport::GeneratorRuns(30);
    long steps = 0;
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        while (pc->GetPageCount() > 0) delete pc->GetPage(0);
        struct Page {
            TExTabSheet* sheet;
            bool tab;
        };
        std::vector<Page> model;
        TExTabSheet* active = nullptr;
        int made = 0;
        for (int step = 0; step < 40; ++step, ++steps) {
            const int op = r.Below(10);
            const int n = int(model.size());
            std::string what;
            if ((op <= 1 && n < 6) || n < 2) {
                model.push_back({NewSheet("P" + std::to_string(made++)), true});
                if (!active) active = pc->ActivePage();
                what = "add";
            } else if (op <= 5) {
                const int from = r.Below(n), to = r.Below(n);
                model[std::size_t(from)].sheet->SetPageIndex(to);
                const Page p = model[std::size_t(from)];
                model.erase(model.begin() + from);
                model.insert(model.begin() + to, p);
                what = "move " + std::to_string(from) + " to " + std::to_string(to);
            } else if (op <= 7) {
                const int k = r.Below(n);
                if (!model[std::size_t(k)].tab) continue;
                pc->SetActivePage(model[std::size_t(k)].sheet);
                active = model[std::size_t(k)].sheet;
                what = "activate";
            } else {
                const int k = r.Below(n);
                if (model[std::size_t(k)].sheet == active) continue;
                model[std::size_t(k)].tab = !model[std::size_t(k)].tab;
                model[std::size_t(k)].sheet->SetTabVisible(model[std::size_t(k)].tab);
                what = "tab";
            }
            const std::string at = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " (" + what + ")";
            int activeTab = -1, t = 0;
            for (const Page& p : model) {
                if (!p.tab) {
                    ASSERT_EQ(p.sheet->GetTabIndex(), -1) << at;
                    continue;
                }
                if (p.sheet == active) activeTab = t;
                ASSERT_EQ(p.sheet->GetTabIndex(), t) << at << ": " << p.sheet->Caption();
                ++t;
            }
            ASSERT_EQ(pc->Tabs().Count(), t) << at;
            ASSERT_EQ(pc->ActivePage(), active) << at;
            ASSERT_EQ(pc->TabIndex(), activeTab) << at;
            for (int k = 0; k < int(model.size()); ++k) ASSERT_EQ(pc->GetPage(k), model[std::size_t(k)].sheet) << at;
        }
        // Each tab clicked brings its own page.
        for (int tab = 0; tab < pc->Tabs().Count(); ++tab) {
            ClickTab(tab);
            ASSERT_EQ(pc->ActivePage()->GetTabIndex(), tab) << "seed " << seed << " tab " << tab;
            ASSERT_EQ(pc->TabIndex(), tab) << "seed " << seed;
        }
    }
    EXPECT_GT(steps, 0);
}
