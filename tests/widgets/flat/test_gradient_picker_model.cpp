// The gradient direction picker against a model kept here: random start and end colours,
// indexes set, the face's style and size changed, the drop-down opened and closed by F2,
// Esc, the button and a release in the panel, keys that change nothing, the pointer moved
// over items and margins, pressed and released. After each step the choice and its reports,
// whether the drop-down shows, the panel's layout, its selected, hot and pressed items with
// their fills and frames, and each item's gradient read back from its pixels: which way and
// between which colours it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FlatTestUtil.h"
#include "PickerSession.h"
#include "support/Generators.h"
#include "widgets/flat/StyleSelectors.h"

using namespace flat;
using namespace flattest;

namespace {

const char* const kDirections[6] = {"VerticalIn",    "VerticalOut",   "HorizontalIn",
                                    "HorizontalOut", "VerticalInOut", "HorizontalInOut"};

int Channel(COLORREF c, int k) { return int((c >> (8 * k)) & 0xFF); }

// Whether two colours are within tol of each other on every channel.
bool Near(COLORREF a, COLORREF b, int tol)
{
    for (int k = 0; k < 3; ++k)
        if (std::abs(Channel(a, k) - Channel(b, k)) > tol) return false;
    return true;
}

// What is wrong with a run of colours read along a gradient that should go from `from` to
// `to`: its ends near them (the last stripe is one step short of `to`), and every channel
// moving only towards `to`; "" when nothing is.
std::string RunMisfit(const std::vector<COLORREF>& run, COLORREF from, COLORREF to)
{
    if (run.size() < 2) return "";
    // Where 80 stripes fall on fewer pixels, each pixel shows the last stripe drawn on it:
    // the ends lie up to a pixel's worth of stripes inside the colours.
    int tol = 2;
    for (int k = 0; k < 3; ++k) {
        const int delta = std::abs(Channel(to, k) - Channel(from, k));
        tol = std::max(tol, delta / 80 + delta / int(run.size()) + 2);
    }
    if (!Near(run.front(), from, tol)) return "starts at " + Hex(run.front()) + ", not near " + Hex(from);
    if (!Near(run.back(), to, tol)) return "ends at " + Hex(run.back()) + ", not near " + Hex(to);
    for (int k = 0; k < 3; ++k) {
        const int way = Channel(to, k) - Channel(from, k);
        for (std::size_t i = 1; i < run.size(); ++i) {
            const int step = Channel(run[i], k) - Channel(run[i - 1], k);
            if ((way >= 0 && step < 0) || (way <= 0 && step > 0))
                return "channel " + std::to_string(k) + " turns at " + std::to_string(i) + " (" + Hex(run[i - 1]) +
                       " to " + Hex(run[i]) + ")";
        }
    }
    return "";
}

// A session against the model of the gradient picker.
struct GradientModelTest : PickerSession {
    TExGradientDirectionSelector* sel = nullptr;
    // The model.
    int chosen = -1, panelIndex = -1, hot = -1, down = -1;
    TColor start = 0x808080, end = 0xFFFFFF;
    long steps = 0, openSteps = 0, gradientsRead = 0;  // what the run checked

    // Six buttons one below another: 100 wide (no caption, no picture), as high as the
    // larger of 20 and the text height with the margin of 3; 4 pixels round everything.
    std::vector<TRect> Layout(TExSelectorPanel* p, int& width, int& height) const
    {
        TBitmap scratch(1, 1);
        scratch.Canvas()->Font().Assign(*p->Font());
        const int w = 100;
        const int h = std::max(20, scratch.Canvas()->TextHeight("gh") + 3);
        width = w + 8;
        std::vector<TRect> rects;
        for (int k = 0; k < 6; ++k) rects.push_back(Rect(4, 4 + k * h, 4 + w, 4 + (k + 1) * h));
        height = 4 + 6 * h + 4;
        return rects;
    }
    TExSelectorPanel* Panel() const { return dynamic_cast<TExSelectorPanel*>(sel->Panel()); }
    int ItemAt(TPoint p) const
    {
        int w = 0, h = 0;
        const std::vector<TRect> rects = Layout(Panel(), w, h);
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (PtInRect(rects[i], p)) return int(i);
        return -1;
    }
    void Opened() override
    {
        open = true;
        held = false;
        panelIndex = chosen >= 0 && chosen < 6 ? chosen : -1;
        hot = down = -1;
        pointer = Point(-1, -1);
    }
    void Closed() override
    {
        PickerSession::Closed();
        hot = down = -1;
    }
    TColor RandomColour()
    {
        static const TColor kSome[] = {0x000000, 0xFFFFFF, 0x808080, 0x0000FF, 0xFF0000, 0x00FF00, 0x336699};
        if (r->Chance(30)) return r->Pick(kSome);
        return TColor(r->Below(0x1000000));
    }

    // Steps on the closed picker: an index or colours set, the face's size, or a step all
    // pickers share (a key that changes nothing, the drop-down opened).
    void ClosedStep()
    {
        switch (r->Below(4)) {
        case 0: {
            const int v = r->Between(-2, 8);
            trace << "choose " << v << "\n";
            sel->SetSelectedIndex(v);
            if (v < 6) chosen = v;
            break;
        }
        case 1: {
            const bool combo = r->Chance(40);
            const int w = r->Between(30, 200), h = r->Between(16, 30);
            trace << (combo ? "combo " : "button ") << w << "x" << h << "\n";
            sel->SetStyle(combo ? ssCombo : ssButton);
            sel->SetBounds(20, 20, w, h);
            break;
        }
        case 2: ColoursStep(); break;
        default: PickerSession::OpenStep(); break;
        }
    }
    void ColoursStep()
    {
        start = RandomColour();
        end = RandomColour();
        trace << "colours " << Hex(COLORREF(start)) << " to " << Hex(COLORREF(end)) << "\n";
        sel->StartColor = start;
        sel->EndColor = end;
    }
    // Steps on the open drop-down: the pointer moved, pressed, released; colours changed; or
    // a step all pickers share (keys that change nothing, the drop-down closed).
    void ShownStep()
    {
        TExSelectorPanel* p = Panel();
        int width = 0, height = 0;
        const std::vector<TRect> rects = Layout(p, width, height);
        switch (r->Below(11)) {
        case 0: case 1: case 2: case 3: {
            TPoint at;
            if (r->Chance(80)) {
                const TRect rc = rects[std::size_t(r->Below(int(rects.size())))];
                at = Point(r->Between(rc.Left, rc.Right - 1), r->Between(rc.Top, rc.Bottom - 1));
            } else {
                at = Point(r->Between(0, width - 1), r->Between(0, height - 1));
            }
            trace << "move " << at.X << "," << at.Y << (held ? " held" : "") << "\n";
            pointer = at;
            SendMouse(p, WM_MOUSEMOVE, at.X, at.Y, held ? TShiftState(ssLeft) : TShiftState(0));
            PointerOnto(ItemAt(at), held, hot, down);
            break;
        }
        case 4: case 5:
            if (!held && pointer.X >= 0) {
                trace << "press\n";
                held = true;
                SendMouse(p, WM_LBUTTONDOWN, pointer.X, pointer.Y, ssLeft);
                if (const int i = ItemAt(pointer); i >= 0) down = i;
            }
            break;
        case 6: case 7:
            if (held) {
                trace << "release\n";
                SendMouse(p, WM_LBUTTONUP, pointer.X, pointer.Y);
                if (down >= 0 && hot >= 0) {
                    panelIndex = chosen = down;
                    reports.push_back(chosen);
                }
                Closed();
            }
            break;
        case 8: ColoursStep(); break;
        default: PickerSession::CloseStep(); break;
        }
    }

    // The gradient of item i inside D, read along its middle and checked across.
    void CheckGradient(TBitmap& b, int i, const TRect& rc)
    {
        const std::string what = std::string("item ") + std::to_string(i) + " (" + kDirections[i] + ")";
        TRect d = rc;
        InflateRect(d, -4, -4);
        const bool across = i == 2 || i == 3 || i == 5;  // colours change from left to right
        const COLORREF s = ColorToRGB(start) & 0xFFFFFF, e = ColorToRGB(end) & 0xFFFFFF;
        // The run along the axis, through the middle of the other axis.
        std::vector<COLORREF> run;
        const int len = across ? d.Width() : d.Height();
        for (int k = 0; k < len; ++k)
            run.push_back(across ? At(b, d.Left + k, (d.Top + d.Bottom) / 2) : At(b, (d.Left + d.Right) / 2, d.Top + k));
        // Each line across the axis is one colour.
        for (int k = 0; k < len && fault.empty(); ++k)
            for (int q : {0, 1, 2}) {
                const int o = across ? d.Top + q * (d.Height() - 1) / 2 : d.Left + q * (d.Width() - 1) / 2;
                const COLORREF c = across ? At(b, d.Left + k, o) : At(b, o, d.Top + k);
                Same(Hex(c), Hex(run[std::size_t(k)]), what + ": line " + std::to_string(k) + " is one colour");
            }
        if (i < 4) {
            const bool in = i == 0 || i == 2;
            Same(RunMisfit(run, in ? s : e, in ? e : s), "", what + "'s colours");
        } else {
            const int mid = len / 2;  // the halves split at the whole midpoint
            const std::vector<COLORREF> first(run.begin(), run.begin() + mid), second(run.begin() + mid, run.end());
            Same(RunMisfit(first, s, e), "", what + "'s first half");
            Same(RunMisfit(second, e, s), "", what + "'s second half");
        }
    }

    void Check() override
    {
        Same(sel->SelectedIndex(), chosen, "chosen index");
        Same(List(got), List(reports), "reports");
        Same(sel->DropDownWindow()->Visible(), open, "drop-down shown");
        Same(sel->Tools().Count(), 6, "items");
        ++steps;
        if (!open || !fault.empty()) return;
        ++openSteps;
        TExSelectorPanel* p = Panel();
        if (!Same(p != nullptr, true, "the general panel")) return;
        Same(p->ItemIndex(), panelIndex, "panel index");
        Same(p->HotIndex(), hot, "hot item");
        Same(p->DownIndex(), down, "pressed item");
        int width = 0, height = 0;
        const std::vector<TRect> rects = Layout(p, width, height);
        Same(p->Width(), width, "panel width");
        Same(p->Height(), height, "panel height");
        if (!Same(p->Items().Count(), 6, "panel items")) return;
        auto b = PaintToBitmap(p);
        for (int i = 0; i < 6 && fault.empty(); ++i) {
            const TExSelectorItem* item = p->Items().Items(i);
            const TRect rc = rects[std::size_t(i)];
            const std::string what = "item " + std::to_string(i);
            Same(item->ItemRect == rc, true, what + "'s rectangle");
            Same(item->Hint, kDirections[i], what + "'s hint");
            Same(item->Value, kDirections[i], what + "'s value");
            TColor fill = sel->ColorDropDown, frame = clNone;
            if (i == down) fill = sel->PanelColorDown, frame = sel->BorderDownColor;
            else if (i == hot) fill = sel->PanelColorHot, frame = sel->BorderHotColor;
            else if (i == panelIndex) fill = sel->ColorSelected, frame = sel->PanelBorderSelectedColor;
            SameColour(At(*b, rc.Left + 1, rc.Top + 1), ColorToRGB(fill) & 0xFFFFFF, what + "'s fill");
            SameColour(At(*b, rc.Left + 2, rc.Bottom - 2), ColorToRGB(fill) & 0xFFFFFF, what + "'s fill below");
            if (frame != clNone) SameColour(At(*b, rc.Left, rc.Top), ColorToRGB(frame) & 0xFFFFFF, what + "'s frame");
            CheckGradient(*b, i, rc);
            ++gradientsRead;
        }
        if (!fault.empty()) Snapshot(*b, "gradient-picker-fault");
    }

    void Start() override
    {
        sel = Make<TExGradientDirectionSelector>();
        button = sel;
        sel->SetBounds(20, 20, 40, 23);
        chosen = sel->SelectedIndex();
        hot = down = -1;
        start = sel->StartColor;
        end = sel->EndColor;
    }
    void Step() override
    {
        if (open) ShownStep();
        else ClosedStep();
    }
};

}  // namespace

TEST_F(GradientModelTest, RandomStepsMatchAModelOfTheGradientDirections)
{
    RunAll(100);
    std::printf("%ld steps, %ld with the drop-down open, %ld gradients read back\n", steps, openSteps, gradientsRead);
}
