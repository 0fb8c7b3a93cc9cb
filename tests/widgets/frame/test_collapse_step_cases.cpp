// A panel's collapse with the largest step count and no pause ends, however the count came:
// set, read back from the panel's stream, copied from another panel or taken from a style.
// The collapse ends at the caption's height and the expand at the height before it. Each row
// runs in a process of its own, so that one that never ends fails alone.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>

#include "FrameFixture.h"
#include "platform/Streaming.h"
#include "support/ForkedCase.h"
#include "widgets/frame/ExPanel.h"

using namespace platform;
using namespace frame;

namespace {

// A panel as the one under test, with the given step count.
void Shaped(TExPanel& p, int steps)
{
    FrameFixture::Captioned(p);
    p.CollapsSteps = steps;
    p.CollapsDelay = 0;
}

struct StepsRow {
    const char* name;
    int steps;
    // Gives `to` the count, by way of a panel or settings it makes on the form.
    std::function<void(TExPanel& to, int steps, TForm* form)> give;
};

const StepsRow kRows[] = {
    {"SetLargest", INT_MAX, [](TExPanel& to, int n, TForm*) { to.CollapsSteps = n; }},
    {"SetHundredMillion", 100000000, [](TExPanel& to, int n, TForm*) { to.CollapsSteps = n; }},
    {"StreamedLargest", INT_MAX,
     [](TExPanel& to, int n, TForm* form) {
         auto* from = new TExPanel(form);
         from->SetName("Stored");
         Shaped(*from, n);
         TMemoryStream m;
         m.WriteComponent(from);
         m.SetPosition(0);
         from->Free();
         m.ReadComponent(&to);
     }},
    {"CopiedLargest", INT_MAX,
     [](TExPanel& to, int n, TForm* form) {
         auto* from = new TExPanel(form);
         Shaped(*from, n);
         to.Assign(*from);
         from->Free();
     }},
    {"StyledLargest", INT_MAX,
     [](TExPanel& to, int n, TForm* form) {
         auto* style = new TExPanelSettings;
         style->CollapsSteps = n;
         style->CollapsDelay = 0;
         style->Caption().SetVisible(true);
         style->Caption().SetHeight(20);
         to.AssignStyle(*style);
         delete style;
         (void)form;
     }},
};

void PrintTo(const StepsRow& r, std::ostream* os) { *os << r.name; }

class CollapseSteps : public FrameFixture, public ::testing::WithParamInterface<StepsRow> {};

}  // namespace

TEST_P(CollapseSteps, CollapseAndExpandEnd)
{
    const StepsRow& r = GetParam();
    const testsupport::ForkedResult res = testsupport::RunForked(
        [&]() -> std::string {
            auto* p = CaptionedPanel();
            r.give(*p, r.steps, form);
            p->CollapsDelay = 0;
            if (p->CollapsSteps != r.steps) return "the panel holds " + std::to_string(p->CollapsSteps) + " steps";
            if (p->Height() != 100) return "the panel is " + std::to_string(p->Height()) + " high before collapsing";
            return CollapseAndExpand(*p, 20, 100);
        },
        20);
    EXPECT_TRUE(res.ok()) << res.Describe();
}

INSTANTIATE_TEST_SUITE_P(Counts, CollapseSteps, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<StepsRow>& i) { return std::string(i.param.name); });
