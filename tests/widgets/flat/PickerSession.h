#pragma once
// One random session of a picker against a model: the steps every picker shares (a key that
// changes nothing, the drop-down opened by F2, the button or a call, and closed by Esc, F2,
// the button or a release after a key), its trace and the first difference from the model.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "FlatTestUtil.h"
#include "support/Generators.h"
#include "widgets/flat/Selector.h"

namespace flattest {

using namespace flat;

inline std::string Hex(TColor c)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%06X", unsigned(c));
    return b;
}

inline std::string List(const std::vector<int>& v)
{
    std::string s = "{";
    for (int x : v) s += (s.size() > 1 ? " " : "") + std::to_string(x);
    return s + "}";
}

// One random session: a trace of its steps and the first difference from the model.
struct PickerSession : FlatTest {
    testsupport::TRandom* r = nullptr;
    std::ostringstream trace;
    std::string fault;
    std::vector<int> reports, got;
    bool open = false, held = false;  // the drop-down shows; the button is held in it
    TPoint pointer = Point(-1, -1);

    virtual ~PickerSession() = default;
    virtual void Closed()
    {
        open = false;
        held = false;
    }
    // The button held in the panel is let go there; the drop-down closes.
    void Release(TWinControl* panel)
    {
        trace << "release\n";
        SendMouse(panel, WM_LBUTTONUP, pointer.X, pointer.Y);
    }
    // A key closed the drop-down: the pointer that was over it is now over the form, and a
    // button held in it is let go after, through the host as the windowing system delivers
    // it, so that the release goes where the platform sends it.
    void ClosedByKey(TWinControl* panel)
    {
        if (pointer.X >= 0) {
            const TPoint p = form->ScreenToClient(panel->ClientToScreen(pointer));
            SendMouse(form, WM_MOUSEMOVE, p.X, p.Y, held ? TShiftState(ssLeft) : TShiftState(0));
            if (held) {
                trace << "release after the close\n";
                HostMouse(form, hmRelease, mbLeft, p.X, p.Y);
            }
        }
        Closed();
    }

    TExCustomSelector* button = nullptr;  // the picker
    virtual void Opened() = 0;

    // A step on the closed picker that all share: a key that changes nothing, or the
    // drop-down opened by F2, by a click on the button or by a call.
    void OpenStep()
    {
        switch (r->Below(4)) {
        case 0: {
            static const Word kKeys[] = {VK_DOWN, VK_UP, VK_RETURN, VK_SPACE, VK_ESCAPE, VK_F4};
            const Word k = r->Pick(kKeys);
            trace << "key " << k << " on the button\n";
            SendKey(button, k);
            break;
        }
        case 1:
            trace << "F2\n";
            SendKey(button, VK_F2);
            Opened();
            break;
        case 2:
            trace << "click on the button\n";
            ClickAt(button, 5, 5);
            Opened();
            break;
        default:
            trace << "open\n";
            button->DoDropDown();
            Opened();
            break;
        }
    }
    // A step on the open drop-down that all share: a key on the panel that changes nothing
    // (it has no keyboard navigation), or the drop-down closed by Esc on the panel or the
    // button, by F2 or by a click on the button.
    void CloseStep()
    {
        TWinControl* panel = button->Panel();
        switch (r->Below(4)) {
        case 0: {
            static const Word kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RETURN, VK_SPACE, VK_TAB};
            const Word k = r->Pick(kKeys);
            trace << "key " << k << " on the panel\n";
            HostKey(panel, k);
            break;
        }
        case 1: {
            const bool onPanel = r->Chance(50);
            trace << "Esc on the " << (onPanel ? "panel" : "button") << "\n";
            if (onPanel) HostKey(panel, VK_ESCAPE);
            else SendKey(button, VK_ESCAPE);
            ClosedByKey(panel);
            break;
        }
        case 2:
            trace << "F2\n";
            SendKey(button, VK_F2);
            ClosedByKey(panel);
            break;
        default:
            if (held) break;  // the button is held in the panel
            trace << "click on the button\n";
            SendMouse(button, WM_MOUSEMOVE, 5, 5);  // the pointer leaves the panel for the button
            ClickAt(button, 5, 5);
            Closed();
            break;
        }
    }

    // The picker made for a session and the model's start; a step; the checks after it.
    virtual void Start() = 0;
    virtual void Step() = 0;
    virtual void Check() = 0;
    // Sessions of 50 steps, each step held to the model.
    void RunAll(unsigned sample = 25)
    {
        const int failed = testsupport::RunSessions(testsupport::GeneratorRuns(sample), [&](unsigned seed) {
            testsupport::TRandom rnd(seed);
            Reset(seed, rnd);
            open = held = false;
            pointer = Point(-1, -1);
            Start();
            button->OnSelect = [this](TObject*, int i, TExSelectorItem*) { got.push_back(i); };
            for (int step = 0; step < 50 && fault.empty(); ++step) {
                Step();
                Check();
            }
            if (button->DropDownWindow()->Visible()) button->HideDropDown();
            delete button;
            return fault;
        });
        EXPECT_EQ(failed, 0);
    }

    void Reset(unsigned seed, testsupport::TRandom& rnd)
    {
        r = &rnd;
        trace.str("");
        trace << "seed " << seed << "\n";
        fault.clear();
        reports.clear();
        got.clear();
    }
    bool Same(const std::string& have, const std::string& want, const std::string& what)
    {
        if (!fault.empty()) return false;
        if (have == want) return true;
        fault = what + ": '" + have + "', the model: '" + want + "'\n" + trace.str();
        return false;
    }
    bool Same(long long have, long long want, const std::string& what)
    {
        return Same(std::to_string(have), std::to_string(want), what);
    }
    bool SameColour(COLORREF have, COLORREF want, const std::string& what)
    {
        return Same(Hex(TColor(have)), Hex(TColor(want)), what);
    }
};

}  // namespace flattest
