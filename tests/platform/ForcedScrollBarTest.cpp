// Tree views and grids with a bar shown whatever its range (ShowScrollBar) and contents that
// fit the room only without that bar: the bars settle, as in a list box (ListBoxBars).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/controls/Grids.h"
#include "platform/controls/TreeView.h"
#include "platform/graphics/GDI.h"
#include "platform/TestRig.h"
#include "support/ForkedCase.h"

using namespace platform;

namespace {

// The client size a window of outer size w x h (frame taken off) should have with contents of
// wide x high, bars forced as given: a bar shows when forced or when the contents pass the
// room the other bar leaves.
std::string Settled(TWinControl* c, int frameW, int frameH, int wide, int high, bool forcedH, bool forcedV)
{
    const int hs = GetSystemMetrics(SM_CYHSCROLL), vs = GetSystemMetrics(SM_CXVSCROLL);
    const int w = c->Width() - frameW, h = c->Height() - frameH;
    bool vert = forcedV || high > h - (forcedH ? hs : 0);
    const bool horz = forcedH || wide > w - (vert ? vs : 0);
    vert = vert || high > h - (horz ? hs : 0);
    const int cw = w - (vert ? vs : 0), ch = h - (horz ? hs : 0);
    if (c->ClientWidth() == cw && c->ClientHeight() == ch) return "";
    return "client " + std::to_string(c->ClientWidth()) + "x" + std::to_string(c->ClientHeight()) + ", wanted " +
           std::to_string(cw) + "x" + std::to_string(ch);
}

struct ForcedCase {
    const char* what;
    bool horz, vert;  // the bars forced
    int rows;         // rows of 16 in a room 64 high
    bool wide;        // contents that fit the width only without a vertical bar
};

// Each case: the bars forced, then sized taller and shorter, a row added, the rows cleared.
const ForcedCase kCases[] = {
    {"horizontal forced, rows that fit only without it", true, false, 4, false},
    {"horizontal forced, few rows", true, false, 2, false},
    {"horizontal forced, rows that never fit", true, false, 9, false},
    {"vertical forced, a width that fits only without it", false, true, 2, true},
    {"vertical forced, rows and a width that fit only without bars", false, true, 4, true},
    {"both forced, rows that fit only without them", true, true, 4, false},
    {"both forced, rows and a width that fit only without them", true, true, 4, true},
};

// Runs the steps on a control made by make; contents() gives its contents' size, grow() adds
// a row, clear() takes them all.
struct Subject {
    std::function<TWinControl*(TComponent*)> make;
    std::function<void(int& wide, int& high)> contents;
    std::function<void()> grow, clear;
};

std::string RunSteps(const ForcedCase& k, Subject& s, TComponent* owner)
{
    TWinControl* c = s.make(owner);
    const int frameW = 2 * c->FrameWidth(), frameH = frameW;
    const int hs = GetSystemMetrics(SM_CYHSCROLL);
    const auto check = [&]() -> std::string {
        int wide = 0, high = 0;
        s.contents(wide, high);
        return Settled(c, frameW, frameH, wide, high, k.horz, k.vert);
    };
    if (k.horz) ShowScrollBar(c->Handle(), SB_HORZ, true);
    if (k.vert) ShowScrollBar(c->Handle(), SB_VERT, true);
    if (std::string e = check(); !e.empty()) return "forced: " + e;
    for (const int h : {48, 80, 64 + hs, 64}) {
        c->SetHeight(h + frameH);
        if (std::string e = check(); !e.empty()) return "at height " + std::to_string(h) + ": " + e;
    }
    const int w = c->Width();
    for (const int dw : {-8, 8, 0}) {
        c->SetWidth(w + dw);
        if (std::string e = check(); !e.empty()) return "at width " + std::to_string(w + dw) + ": " + e;
    }
    s.grow();
    if (std::string e = check(); !e.empty()) return "a row added: " + e;
    s.clear();
    if (std::string e = check(); !e.empty()) return "cleared: " + e;
    return "";
}

}  // namespace

TEST(TreeViewBars, ABarShownWhateverItsRangeSettles)
{
    const int vs = GetSystemMetrics(SM_CXVSCROLL);
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        const testsupport::ForkedResult r = testsupport::RunForked([&k, vs]() -> std::string {
            auto owner = std::make_unique<TComponent>();
            TTreeView* t = nullptr;
            // The widest row, as the horizontal bar's range has it.
            const auto widest = [&t]() {
                SCROLLINFO si;
                si.fMask = SIF_RANGE;
                GetScrollInfo(t->Handle(), SB_HORZ, si);
                return t->Items()->Count() > 0 ? si.nMax + 1 : 0;
            };
            Subject s;
            s.make = [&](TComponent* o) -> TWinControl* {
                t = new TTreeView(o);
                t->HandleNeeded();
                const int frame = 2 * t->FrameWidth();
                t->SetBounds(0, 0, 300, 64 + frame);
                for (int i = 0; i < k.rows; ++i) t->Items()->Add(nullptr, "row " + std::to_string(i));
                // A width the rows fit only without a vertical bar, else one well over them.
                t->SetWidth(frame + widest() + (k.wide ? vs / 2 : 2 * vs));
                return t;
            };
            s.contents = [&](int& wide, int& high) {
                wide = widest();
                high = t->Items()->Count() * t->ItemHeight();
            };
            s.grow = [&] { t->Items()->Add(nullptr, "one more"); };
            s.clear = [&] { t->Items()->Clear(); };
            return RunSteps(k, s, owner.get());
        });
        EXPECT_TRUE(r.ok()) << r.Describe();
    }
}

TEST(GridBars, ABarShownWhateverItsRangeSettles)
{
    const int vs = GetSystemMetrics(SM_CXVSCROLL);
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        const testsupport::ForkedResult r = testsupport::RunForked([&k, vs]() -> std::string {
            auto owner = std::make_unique<TComponent>();
            TStringGrid* g = nullptr;
            Subject s;
            s.make = [&](TComponent* o) -> TWinControl* {
                g = new TStringGrid(o);
                g->SetFixedRows(0);
                g->SetFixedCols(0);
                g->SetGridLineWidth(0);
                g->SetDefaultRowHeight(16);
                g->SetDefaultColWidth(40);
                g->SetColCount(2);
                g->SetRowCount(std::max(1, k.rows));
                g->HandleNeeded();
                const int frame = 2 * g->FrameWidth();
                g->SetBounds(0, 0, frame + 80 + (k.wide ? vs / 2 : 2 * vs), 64 + frame);
                return g;
            };
            s.contents = [&](int& wide, int& high) {
                wide = 40 * g->ColCount();
                high = 16 * g->RowCount();
            };
            s.grow = [&] { g->SetRowCount(g->RowCount() + 1); };
            s.clear = [&] { g->SetRowCount(1); };
            return RunSteps(k, s, owner.get());
        });
        EXPECT_TRUE(r.ok()) << r.Describe();
    }
}
