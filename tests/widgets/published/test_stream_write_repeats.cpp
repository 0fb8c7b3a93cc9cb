// A form written again and again gives the same bytes, whatever getter is asked between the
// writes, with its window made first or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "StreamForms.h"
#include "StreamTrip.h"
#include "platform/Streaming.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/PageControl.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartColorButton.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;
using namespace streamtrip;
using namespace streamforms;


// An edit 48 high beside a flat combo box on a panel: the form written three times gives the
// same bytes whether nothing is asked between the writes, the combo's drop-down width is
// asked, or every getter of every component is, with the form's window made first or not;
// where it is not, the edit stays 48 high.
TEST(StreamWriteRepeats, WritingAFormChangesNothingWhateverGetterIsAsked)
{
    enum Ask { Nothing, DropDownWidth, EveryGetter };
    const char* const askNames[] = {"nothing asked", "the drop-down width asked", "every getter asked"};
    for (const char* cls : {"TEdit", "TExEdit", "TMaskEdit", "TGrdSpinEdit", "TExMaskSpinEdit"})
        for (const Ask ask : {Nothing, DropDownWidth, EveryGetter})
            for (const bool made : {false, true})
                [&] {
                    SCOPED_TRACE(std::string(cls) + ", " + askNames[ask] + (made ? ", the window made first" : ""));
                    auto form = NewForm();
                    auto* panel = new TPanel(form.get());
                    panel->SetName("Panel1");
                    panel->SetParent(form.get());
                    panel->SetBounds(8, 8, 400, 200);
                    auto* edit = dynamic_cast<TControl*>(Make(cls, form.get()));
                    ASSERT_NE(edit, nullptr);
                    edit->SetName("Edit1");
                    edit->SetParent(panel);
                    edit->SetBounds(8, 8, 120, 48);
                    auto* combo = new chart::TComboFlat(form.get());
                    combo->SetName("Combo1");
                    combo->SetParent(panel);
                    combo->SetBounds(8, 80, 120, 21);
                    if (made) form->HandleNeeded();
                    std::string first;
                    for (int n = 1; n <= 3; ++n) {
                        SCOPED_TRACE("write " + std::to_string(n));
                        if (ask == DropDownWidth) combo->DropDownWidth();
                        if (ask == EveryGetter) Getters(*form);
                        const std::string bytes = Write(*form);
                        if (n == 1) first = bytes;
                        EXPECT_TRUE(bytes == first) << FirstDifference(first, bytes);
                        // A window made fits an edit that sizes itself to its font.
                        if (!made) {
                            EXPECT_EQ(edit->Height(), 48);
                        }
                    }
                }();
}

// ---------------------------------------------------------------- writing changes nothing

// An edit 48 high beside a flat combo on a panel: the form written three times gives the same
// bytes, with no getter asked and with every getter of every component asked before each
// write, and those bytes are the ones written with none asked; the edit stays 48 high. With
// the form's window made before the first write, the three writes agree.
TEST(StreamWriteRepeats, AFormWrittenThreeTimesGivesTheSameBytesWithEveryGetterAsked)
{
    struct Built {
        std::unique_ptr<TForm> form;
        TControl* edit = nullptr;
    };
    // Where the combo stands: beside the edit on the panel, the same with a drop-down width of
    // its own, or on the form.
    enum Combo { OnThePanel, WithAWidth, OnTheForm };
    const auto build = [](const char* cls, Combo at) {
        Built b{NewForm()};
        auto* panel = new TPanel(b.form.get());
        panel->SetName("Panel1");
        panel->SetParent(b.form.get());
        panel->SetBounds(8, 8, 400, 200);
        b.edit = dynamic_cast<TControl*>(Make(cls, b.form.get()));
        b.edit->SetName("Edit1");
        b.edit->SetParent(panel);
        b.edit->SetBounds(8, 8, 120, 48);
        auto* combo = new chart::TComboFlat(b.form.get());
        combo->SetName("Combo1");
        combo->SetParent(at == OnTheForm ? static_cast<TWinControl*>(b.form.get()) : panel);
        combo->SetBounds(8, at == OnTheForm ? 280 : 80, 120, 21);
        if (at == WithAWidth) combo->SetDropDownWidth(200);
        return b;
    };
    for (const char* cls : {"TEdit", "TExEdit", "TMaskEdit", "TGrdSpinEdit", "TExMaskSpinEdit"})
        for (const Combo at : {OnThePanel, WithAWidth, OnTheForm})
            for (const bool ask : {false, true})
                for (const bool made : {false, true})
                    [&] {
                        SCOPED_TRACE(std::string(cls) +
                                     (at == OnThePanel   ? ""
                                      : at == WithAWidth ? ", the combo's drop-down width set"
                                                         : ", the combo on the form") +
                                     (ask ? ", every getter asked before each write" : ", nothing asked") +
                                     (made ? ", the window made" : ""));
                        std::string first;
                        if (!made) {
                            Built plain = build(cls, at);
                            first = Write(*plain.form);
                        }
                        Built b = build(cls, at);
                        if (made) {
                            b.form->HandleNeeded();
                            if (ask) AskEveryGetter(*b.form);
                            first = Write(*b.form);
                        }
                        for (int n = 1; n <= 3; ++n) {
                            SCOPED_TRACE("write " + std::to_string(n));
                            if (ask) AskEveryGetter(*b.form);
                            const std::string bytes = Write(*b.form);
                            EXPECT_TRUE(bytes == first) << FirstDifference(first, bytes);
                            // A window made fits an edit that sizes itself to its font.
                            if (!made) {
                                EXPECT_EQ(b.edit->Height(), 48);
                            }
                        }
                    }();
}
