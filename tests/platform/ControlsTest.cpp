/*
 * Drives the platform layer's controls, forms, dialogs and hints with messages and host events,
 * then checks what reached the handlers and which pixels were drawn. FormFixture gives its tests a
 * fresh form holding a TProbe, which writes each call it receives into a string log, so that one
 * comparison checks both content and order. SendMouse and SendKey hand over messages directly,
 * while HostMouse and HostKey start one step earlier, with the host's own events. Posted messages
 * and timers need the queue run by ProcessMessages or ProcessUntil before they show any effect.
 * The Application object, the dialog hooks and the caret blink time outlive a test, so a test that
 * changes them puts them back before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowActivation.h"
#include "platform/graphics/GDI.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/system/Thread.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A custom-drawn control that records what reaches it.
class TProbe : public TCustomControl {
public:
    explicit TProbe(TComponent* owner) : TCustomControl(owner) {}
    // Entries are in order of arrival, with numbers in decimal: "down 0 9 5,6" is button 0 with
    // shift state 9 at (5, 6). Tests compare these strings exactly, so a change of format here
    // breaks many of them.
    std::vector<std::string> log;
    int paints = 0;

    // The order of drawing matters: the black line goes on last and covers the top edge of the
    // blue frame. The pixel tests rely on this, and on the line leaving out its end point.
    void Paint() override
    {
        ++paints;
        TCanvas* c = Canvas();
        c->Brush().SetColor(clRed);
        c->Pen().SetColor(clBlue);
        c->Rectangle(ClientRect());
        c->Pen().SetColor(clBlack);
        c->MoveTo(0, 0);
        c->LineTo(lineTo.X, lineTo.Y);
    }
    // Logs before the inherited call, which raises OnMouseDown, so the log entry exists before a
    // test's handler runs. The state includes the pressed button itself: a left press with Shift
    // gives 1 + 8 = 9, a right press alone 16.
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override
    {
        log.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + "," +
                      std::to_string(y));
        // Kept for the next Paint, so a test can see in the pixels that the press changed the
        // control's state.
        lineTo = {x, y};
        TCustomControl::MouseDown(b, s, x, y);
    }
    // Does not call the inherited handler, unlike MouseDown, so a release on a probe is checked
    // through the log and not through an event.
    void MouseUp(TMouseButton b, TShiftState, int x, int y) override
    {
        log.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseMove(TShiftState, int x, int y) override
    {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    // Replaces the inherited method, so the log is where clicks on a probe show up. A test that
    // needs OnClick uses another class, such as TSwallow or TDoomed.
    void Click() override { log.push_back("click"); }
    void DblClick() override { log.push_back("dblclick"); }
    // The key is logged before it can be cleared, so Esc still shows as "keydown 27". The
    // inherited call then raises OnKeyDown with whatever value is left, which is 0 for Esc.
    void KeyDown(Word& key, TShiftState s) override
    {
        log.push_back("keydown " + std::to_string(key) + " " + std::to_string(s));
        // Clearing the key marks it as handled here, yet the character and the key-up for Esc
        // still arrive, as the keyboard test expects.
        if (key == VK_ESCAPE) key = 0;
        TCustomControl::KeyDown(key, s);
    }
    void KeyPress(char& key) override { log.push_back(std::string("char ") + key); }
    void KeyUp(Word& key, TShiftState) override { log.push_back("keyup " + std::to_string(key)); }
    void CMMouseEnter(TMessage& m) override
    {
        log.push_back("enter");
        TCustomControl::CMMouseEnter(m);
    }
    void CMMouseLeave(TMessage& m) override
    {
        log.push_back("leave");
        TCustomControl::CMMouseLeave(m);
    }
    void WMTimer(TWMTimer& m) override { log.push_back("timer " + std::to_string(m.TimerID())); }
    // Counts background erasing apart from painting, then lets the base class do its work, so the
    // control still looks as it would without the count.
    void WMEraseBkgnd(TWMEraseBkgnd& m) override
    {
        ++erases;
        TCustomControl::WMEraseBkgnd(m);
    }
    int erases = 0;
    // End point of the line that Paint draws. The starting value darkens the pixels x = 0 to 9 of
    // the top row and leaves x = 10 in the frame's blue.
    TPoint lineTo{10, 0};
};

// A control without a window of its own: its mouse messages and its painting come through the
// parent. It logs positions in its own coordinates, which shows whether the parent translated
// them. It has no MouseUp override, so releases leave no entry.
class TSpot : public TGraphicControl {
public:
    explicit TSpot(TComponent* owner) : TGraphicControl(owner) {}
    std::vector<std::string> log;
    void Paint() override
    {
        Canvas()->Brush().SetColor(clLime);
        Canvas()->FillRect(ClientRect());
    }
    void MouseDown(TMouseButton, TShiftState, int x, int y) override
    {
        log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    }
    void CMMouseEnter(TMessage&) override { log.push_back("enter"); }
    void CMMouseLeave(TMessage&) override { log.push_back("leave"); }
};

// Holds a white 200 by 150 form and a 60 by 40 probe at (20, 30). The form is not shown here, so
// tests about focus, host painting or the caret must call Show themselves.
struct FormFixture : ::testing::Test {
    TForm* form = nullptr;
    TProbe* probe = nullptr;
    void SetUp() override
    {
        form = Construct<TForm>(Application);
        form->SetBounds(0, 0, 200, 150);
        form->SetColor(clWhite);
        probe = Child<TProbe>(20, 30, 60, 40);
    }
    // The controls made by Child have the form as owner, so freeing the form frees those that are
    // left. A test that frees one earlier needs no further step here.
    void TearDown() override { form->Free(); }
    // A control of the form, placed on it.
    template <class T>
    T* Child(int left, int top, int width, int height)
    {
        // The form is passed as owner, which settles who frees the control, and then set as
        // parent, which settles where it appears. Tests that want a different parent build the
        // control by hand.
        auto* c = new T(form);
        c->SetParent(form);
        c->SetBounds(left, top, width, height);
        return c;
    }
};

}  // namespace

// The form is never shown here; PaintToBitmap alone makes the probe paint, exactly once. The probe
// covers x 20 to 79 and y 30 to 69, so (79, 69) is its last pixel and (80, 69) belongs to the form
// again.
TEST_F(FormFixture, CustomControlPaintsIntoABitmapAtItsPlace)
{
    auto b = PaintToBitmap(form);
    TCanvas* c = b->Canvas();
    EXPECT_EQ(probe->paints, 1);
    EXPECT_EQ(c->Pixel(5, 5), clWhite);        // the form's background
    EXPECT_EQ(c->Pixel(20, 30), clBlack);      // the line starts at the control's origin
    EXPECT_EQ(c->Pixel(79, 69), clBlue);       // the frame's bottom-right corner
    EXPECT_EQ(c->Pixel(80, 69), clWhite);      // right edge exclusive
    EXPECT_EQ(c->Pixel(50, 50), clRed);        // the fill
    EXPECT_EQ(c->Pixel(29, 30), clBlack);      // the line ...
    EXPECT_EQ(c->Pixel(30, 30), clBlue);       // ... without its last pixel, over the frame
}

// Checks the order of the notices as well as their content: "enter" comes before the first move,
// and "click" before the "up" of the release that caused it.
TEST_F(FormFixture, MouseMessagesReachTheHandlersAndDrawWhatTheyAsk)
{
    SendMouse(probe, WM_MOUSEMOVE, 3, 4);
    SendMouse(probe, WM_LBUTTONDOWN, 5, 6, ssShift);
    // The left press captures the mouse and the release gives it up; without the capture a release
    // outside the control would be lost to it.
    EXPECT_TRUE(probe->MouseCapture());
    SendMouse(probe, WM_LBUTTONUP, 5, 6);
    EXPECT_FALSE(probe->MouseCapture());
    SendMouse(probe, WM_RBUTTONDOWN, 7, 8);
    // A double-click message raises DblClick first and then MouseDown, whose state is ssDouble 64
    // + ssLeft 8 = 72.
    SendMouse(probe, WM_LBUTTONDBLCLK, 1, 1);
    const std::vector<std::string> expected = {
        "enter", "move 3,4", "down 0 9 5,6", "click", "up 0 5,6", "down 1 16 7,8", "dblclick", "down 0 72 1,1"};
    EXPECT_EQ(probe->log, expected);
    // Painting the probe itself puts its corner at (0, 0) of the bitmap. The last press was at (1,
    // 1), so the line is the single pixel (0, 0), since the end point is left out.
    auto b = PaintToBitmap(probe);
    // The control drew its line towards the last press.
    EXPECT_EQ(b->Canvas()->Pixel(0, 0), clBlack);
}

// Presses the right button with other modifiers and buttons already held, and expects the state to
// be those plus the right button: Shift alone gives 1 + 16 = 17.
TEST_F(FormFixture, MouseMessagesCarryEveryModifierAndButton)
{
    const TShiftState cases[] = {0,      ssShift,  ssCtrl, ssShift | ssCtrl, ssAlt | ssCtrl,
                                 ssLeft, ssMiddle, ssShift | ssCtrl | ssLeft | ssMiddle};
    for (TShiftState shift : cases) {
        probe->log.clear();
        SendMouse(probe, WM_RBUTTONDOWN, 1, 2, shift);
        SendMouse(probe, WM_RBUTTONUP, 1, 2);
        ASSERT_FALSE(probe->log.empty()) << shift;
        // front() is the press itself because a press sent without a move before it logs no
        // "enter". The release is sent to end the press before the next case.
        EXPECT_EQ(probe->log.front(), "down 1 " + std::to_string(shift | ssRight) + " 1,2") << shift;
    }
}

TEST_F(FormFixture, ReleaseOutsideTheControlIsNoClick)
{
    SendMouse(probe, WM_LBUTTONDOWN, 5, 6);
    // The probe is 60 wide, so x = 500 lies well outside. The message still goes to the probe,
    // which must compare the position with its bounds before it counts a click.
    SendMouse(probe, WM_LBUTTONUP, 500, 6);
    for (const auto& l : probe->log) EXPECT_NE(l, "click");
}

// One SendKey gives key down, character and key up, in that order. With Shift the letter arrives
// as "A", and the shift state 1 shows in the key-down entry.
TEST_F(FormFixture, KeyboardMessagesReachTheHandlers)
{
    SendKey(probe, 'A', ssShift);
    SendKey(probe, VK_ESCAPE);
    const std::vector<std::string> expected = {"keydown 65 1", "char A", "keyup 65", "keydown 27 0",
                                               "char \x1b", "keyup 27"};
    EXPECT_EQ(probe->log, expected);
}

TEST_F(FormFixture, FormKeyPreviewSeesKeysFirst)
{
    std::vector<std::string> order;
    form->KeyPreview = true;
    form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        order.push_back("form");
        // Setting the key to 0 in the form's handler ends its journey. So 'B' is logged by form
        // and probe, and 'Q' by the form alone, which makes three entries.
        if (key == 'Q') key = 0;
    };
    probe->OnKeyDown = [&](TObject*, Word&, TShiftState) { order.push_back("probe"); };
    SendKey(probe, 'B');
    SendKey(probe, 'Q');
    EXPECT_EQ(order, (std::vector<std::string>{"form", "probe", "form"}));
}

namespace {
// Overrides the message path at two levels: WndProc holds back the left press entirely, and
// WMLButtonUp adds to the handling of the release. The field downs goes up on button-up messages.
class TSwallow : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int seen = 0, downs = 0;
    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_LBUTTONDOWN) {
            ++seen;
            // Returning without the inherited call means the control never learns that it was
            // pressed, which is why the later release cannot become a click.
            return;  // never reaches the handlers
        }
        TCustomControl::WndProc(m);
    }
    void WMLButtonUp(TWMMouse& m) override
    {
        ++downs;
        TCustomControl::WMLButtonUp(m);
    }
};
}  // namespace

TEST_F(FormFixture, WndProcAndHandlersCanBeOverridden)
{
    auto* s = Child<TSwallow>(0, 0, 10, 10);
    bool clicked = false;
    s->OnClick = [&](TObject*) { clicked = true; };
    // ClickAt sends a press and a release. The press ends in WndProc and the release passes
    // through WMLButtonUp to the base class, so both counters read 1 while OnClick stays silent.
    ClickAt(s, 2, 2);
    EXPECT_EQ(s->seen, 1);
    EXPECT_EQ(s->downs, 1);
    EXPECT_FALSE(clicked);
}

TEST_F(FormFixture, GraphicControlGetsItsMouseAndPaintsOnTheParent)
{
    // The spot covers x 100 to 119 and y 10 to 29 of the form. Messages go to the form at (105,
    // 15), and the spot must see them at (5, 5).
    auto* spot = Child<TSpot>(100, 10, 20, 20);
    SendMouse(form, WM_MOUSEMOVE, 105, 15);
    SendMouse(form, WM_LBUTTONDOWN, 105, 15);
    SendMouse(form, WM_LBUTTONUP, 105, 15);
    // The point (5, 5) lies on neither the spot nor the probe, so the form has to send the spot
    // its leave notice.
    SendMouse(form, WM_MOUSEMOVE, 5, 5);
    EXPECT_EQ(spot->log, (std::vector<std::string>{"enter", "down 5,5", "leave"}));
    auto b = PaintToBitmap(form);
    EXPECT_EQ(b->Canvas()->Pixel(100, 10), clLime);
    EXPECT_EQ(b->Canvas()->Pixel(119, 29), clLime);
    EXPECT_EQ(b->Canvas()->Pixel(120, 29), clWhite);
}

TEST_F(FormFixture, WheelNotHandledGoesToTheParent)
{
    int formWheel = 0;
    // The probe has no wheel handler here, so the message climbs to the form. Setting handled to
    // true stops it there.
    form->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        formWheel = delta;
        handled = true;
    };
    SendMouse(probe, WM_MOUSEWHEEL, 5, 5);
    EXPECT_EQ(formWheel, 120);
}

namespace {
// Scribbles over its storage when freed, so that a read of a freed control shows.
template <class Base>
class TDoomed : public Base {
public:
    using Base::Base;
    static void* operator new(std::size_t n) { return ::operator new(n); }
    // Deleting through a base pointer still arrives here, because a virtual destructor picks the
    // operator delete of the object's real class and passes its real size. The destructors have
    // already run, so overwriting the storage harms nothing that is still in use.
    static void operator delete(void* p, std::size_t n)
    {
        // The bytes are not zero, so a pointer read from the freed control is not null and a null
        // check cannot hide the mistake.
        std::memset(p, 1, n);
        ::operator delete(p);
    }
};
}  // namespace

// The host counts two quick presses near each other as a double click, whatever each
// pressed: only when the first press reached the same control, with no key and no modal
// window between them, is it a double click there;
// else it is a press, and a press on an edit shown in the place of another gives it the focus.
TEST_F(FormFixture, ADoubleClickIsTwoPressesOnTheSameControl)
{
    // A graphic control that writes down each press, a double click as such.
    struct TPad : TGraphicControl {
        using TGraphicControl::TGraphicControl;
        // Points to the test's own log, so both pads write to one list and the order between them
        // is kept. It must be set before the first press, since MouseDown does not check it.
        std::vector<std::string>* log = nullptr;
        std::string name;
        void MouseDown(TMouseButton, TShiftState s, int, int) override
        {
            log->push_back(name + ((s & ssDouble) ? " double" : " press"));
        }
    };
    // The edits can take the focus only on a form that is shown, and the focus is checked at the
    // end of each case.
    form->Show();
    std::vector<std::string> log;
    enum Kind { Windowed, Graphic };
    enum Between { Nothing, AKey, AModalWindow };
    struct Case {
        const char* what;
        Kind kind;
        bool replaced;  // the first control hidden and another shown in its place between the presses
        std::vector<std::string> want;
        Between between = Nothing;  // what the user did between the two presses
    };
    const Case cases[] = {
        {"an edit pressed twice", Windowed, false, {"first press", "first double"}},
        {"an edit replaced by another", Windowed, true, {"first press", "second press"}},
        {"a graphic control pressed twice", Graphic, false, {"first press", "first double"}},
        {"a graphic control replaced by another", Graphic, true, {"first press", "second press"}},
        {"an edit pressed, a key typed, pressed again", Windowed, false, {"first press", "first press"}, AKey},
        {"a graphic control pressed, a key typed, pressed again", Graphic, false, {"first press", "first press"}, AKey},
        {"an edit pressed, a modal window shown, pressed again", Windowed, false, {"first press", "first press"}, AModalWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        TControl* made[2];
        for (int i = 0; i < 2; ++i) {
            const std::string name = i == 0 ? "first" : "second";
            if (c.kind == Windowed) {
                auto* e = Child<TEdit>(100, 60, 80, 22);
                e->OnMouseDown = [&log, name](TObject*, TMouseButton, TShiftState s, int, int) {
                    log.push_back(name + ((s & ssDouble) ? " double" : " press"));
                };
                made[i] = e;
            } else {
                auto* p = Child<TPad>(100, 60, 80, 22);
                p->log = &log;
                p->name = name;
                made[i] = p;
            }
            // Both controls lie at the same bounds, so visibility alone decides which one takes
            // the press.
            made[i]->SetVisible(i == 0);
        }
        // The host's events go to the edit's own window, or to the form over the graphic control.
        auto host = [&](int i, THostMouse kind) {
            // The two positions are the same spot: (10, 10) inside the control is (110, 70) on the
            // form, as the control sits at (100, 60).
            if (c.kind == Windowed) HostMouse(static_cast<TWinControl*>(made[i]), kind, mbLeft, 10, 10);
            else HostMouse(form, kind, mbLeft, 110, 70);
        };
        host(0, hmPress);
        host(0, hmRelease);
        const int second = c.replaced ? 1 : 0;
        if (c.replaced) {
            made[0]->Hide();
            made[1]->Show();
        }
        // The key goes where the user's keys would go: to the edit's window, or to the form, since
        // a graphic control has no window to receive it.
        if (c.between == AKey) HostKey(c.kind == Windowed ? static_cast<TWinControl*>(made[0]) : form, VK_SHIFT);
        // The unnamed object is destroyed at the end of this statement, so the modal scope opens
        // and closes between the two presses.
        if (c.between == AModalWindow) TModalWindowScope();
        // The host sees two quick presses near each other.
        host(second, hmDoubleClick);
        host(second, hmRelease);
        EXPECT_EQ(log, c.want);
        // The focus check matters most for the replaced edit: had the second press counted as a
        // double click of the first one, the new edit would not have been entered as by a normal
        // press.
        if (c.kind == Windowed) {
            EXPECT_TRUE(static_cast<TWinControl*>(made[second])->Focused());
        }
        // Deleted within the loop so that the next case does not find old controls at the same
        // place on the form.
        delete made[0];
        delete made[1];
    }
}

// After a handler has deleted the sender, the code that called the handler must not read the
// control again. TDoomed fills the storage on deletion to make such a read show, for both a
// windowed and a graphic control.
TEST_F(FormFixture, AControlFreedByItsOwnMouseHandlerIsNotTouchedAgain)
{
    auto freeIt = [](TObject* s) { delete s; };
    struct Case {
        const char* name;
        std::function<void(TControl*)> arm;  // sets the handler that frees the control
        std::vector<UINT> messages;
    };
    const Case cases[] = {
        {"click", [&](TControl* c) { c->OnClick = freeIt; }, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"double click", [&](TControl* c) { c->OnDblClick = freeIt; }, {WM_LBUTTONDBLCLK}},
        {"press",
         [](TControl* c) {
             // With automatic dragging the press goes on to start a drag, so the code after the
             // handler has a reason to use the control that the handler has just deleted.
             c->DragMode = dmAutomatic;
             c->OnMouseDown = [](TObject* s, TMouseButton, TShiftState, int, int) { delete s; };
         },
         {WM_LBUTTONDOWN}},
    };
    for (bool graphic : {false, true}) {
        for (const Case& k : cases) {
            TControl* c = graphic ? static_cast<TControl*>(Child<TDoomed<TGraphicControl>>(100, 10, 10, 10))
                                  : static_cast<TControl*>(Child<TDoomed<TCustomControl>>(100, 10, 10, 10));
            // Counted with the new control already in place, so before - 1 afterwards means that
            // it left its parent's list exactly once.
            const int before = form->ControlCount();
            k.arm(c);
            for (UINT msg : k.messages) {
                // A graphic control gets its messages through the form.
                if (graphic) SendMouse(form, msg, 105, 15);
                else SendMouse(static_cast<TWinControl*>(c), msg, 5, 5);
            }
            EXPECT_EQ(form->ControlCount(), before - 1) << k.name << (graphic ? " (graphic)" : "");
            // A left press captures the mouse. A capture still naming the freed control would send
            // the next mouse message to it.
            EXPECT_EQ(GetCaptureControl(), nullptr) << k.name << (graphic ? " (graphic)" : "");
        }
    }
}

TEST_F(FormFixture, PostedKeyIsHandledAfterTheCurrentMessage)
{
    std::vector<std::string> order;
    probe->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        order.push_back("key " + std::to_string(key));
        if (key == VK_RETURN) {
            // PostMessage only queues the key, so "posted" is written before the handler sees
            // VK_DOWN. That key runs when ProcessMessages empties the queue, after SendKey has
            // returned; a direct send would have put "key 40" before "posted".
            PostMessage(probe->Handle(), WM_KEYDOWN, VK_DOWN, 0);
            order.push_back("posted");
        }
    };
    SendKey(probe, VK_RETURN);
    order.push_back("returned");
    Application->ProcessMessages();
    EXPECT_EQ(order, (std::vector<std::string>{"key 13", "posted", "returned", "key 40"}));
}

TEST_F(FormFixture, AlignLaysOutChildrenInOrder)
{
    // The space is handed out in turn: the top control takes 20 pixels of the full width, the left
    // one 30 pixels of what remains below it, and the client control the rest, Rect(30, 20, 200,
    // 150).
    auto* top = new TProbe(form);
    top->SetParent(form);
    top->SetHeight(20);
    top->SetAlign(alTop);
    auto* left = new TProbe(form);
    left->SetParent(form);
    left->SetWidth(30);
    left->SetAlign(alLeft);
    auto* rest = new TProbe(form);
    rest->SetParent(form);
    rest->SetAlign(alClient);
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 20));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 20, 30, 150));
    EXPECT_EQ(rest->BoundsRect(), Rect(30, 20, 200, 150));
    int resized = 0;
    rest->OnResize = [&](TObject*) { ++resized; };
    form->SetBounds(0, 0, 300, 200);
    EXPECT_EQ(rest->BoundsRect(), Rect(30, 20, 300, 200));
    // Width and height change together in one SetBounds, so the child must hear of a single resize
    // and not one for each direction.
    EXPECT_EQ(resized, 1);
    // The form's own resize handler sees its children laid out in the new size already.
    std::vector<TRect> seen;
    form->OnResize = [&](TObject*) { seen.push_back(rest->BoundsRect()); };
    for (int width : {250, 400}) form->SetBounds(0, 0, width, 200);
    EXPECT_EQ(seen, (std::vector<TRect>{Rect(30, 20, 250, 200), Rect(30, 20, 400, 200)}));
}

// Bottom- and right-aligned controls are ordered by their outer edge. A control that grows
// keeps its place among them (its old edge orders it); a control moved, or newly aligned,
// goes where its bounds put it.
TEST_F(FormFixture, AlignKeepsTheOrderOfAControlThatOnlyChangesItsSize)
{
    for (TAlign a : {alBottom, alRight}) {
        const bool bottom = a == alBottom;
        // Sets the size before the alignment, so the control is already at its final size when it
        // joins the layout. It is not given a position, and the second control made ends up inside
        // the first.
        auto make = [&](int size) {
            auto* c = new TProbe(form);
            c->SetParent(form);
            if (bottom) c->SetHeight(size);
            else c->SetWidth(size);
            c->SetAlign(a);
            return c;
        };
        auto edge = [&](TControl* c) { return bottom ? c->Top() : c->Left(); };
        auto size = [&](TControl* c, int v) {
            if (bottom) c->SetHeight(v);
            else c->SetWidth(v);
        };
        const int end = bottom ? form->ClientHeight() : form->ClientWidth();
        TProbe* outer = make(20);
        TProbe* inner = make(20);
        ASSERT_EQ(edge(outer), end - 20) << int(a);
        ASSERT_EQ(edge(inner), end - 40) << int(a);
        // For alBottom the form ends at 150 and the inner control starts at 110 with height 20. At
        // height 50 its bottom would be 160, beyond the outer one's 150. Its old bottom of 130
        // must decide the order, which gives a new top of 80.
        size(inner, 50);  // grows past the one outside it
        EXPECT_EQ(edge(outer), end - 20) << int(a);
        EXPECT_EQ(edge(inner), end - 70) << int(a);
        // Shrinks and grows the outer control in two steps, to show that neither step makes the
        // two change places. The inner one follows: 35 + 50 = 85 from the end.
        size(outer, 5);
        size(outer, 35);
        EXPECT_EQ(edge(outer), end - 35) << int(a);
        EXPECT_EQ(edge(inner), end - 85) << int(a);
        // Alignment held off: the size is kept for the layout that follows.
        form->DisableAlign();
        // While alignment is off the new size is stored without a layout. EnableAlign then places
        // the control at 35 + 90 = 125 from the end, still inside the outer one.
        size(inner, 90);
        form->EnableAlign();
        EXPECT_EQ(edge(outer), end - 35) << int(a);
        EXPECT_EQ(edge(inner), end - 125) << int(a);
        // Moved past the outer one, it goes outside it.
        if (bottom) inner->SetBounds(inner->Left(), end - 10, inner->Width(), 90);
        else inner->SetBounds(end - 10, inner->Top(), 90, inner->Height());
        // The move put the inner control's outer edge at end + 80, past the outer control. So it
        // now takes the 90 pixels at the end and the other one follows at 90 + 35 = 125.
        EXPECT_EQ(edge(inner), end - 90) << int(a);
        EXPECT_EQ(edge(outer), end - 125) << int(a);
        // Aligned anew from the other side of the form, a control goes by its bounds.
        TProbe* late = new TProbe(form);
        late->SetParent(form);
        // Placed at the far side before it is aligned, so its edge is the smallest of the three
        // and it goes innermost: 90 + 35 + 10 = 135 from the end.
        late->SetBounds(0, 0, 10, 10);
        late->SetAlign(a);
        EXPECT_EQ(edge(late), end - 135) << int(a);
        delete late;
        delete inner;
        delete outer;
    }
}

TEST_F(FormFixture, WindowTimersSendTheirIdentifier)
{
    probe->SetTimer(7, 1);
    // The timer message comes through the queue, so the queue is run until the probe has logged
    // something. KillTimer then reports whether the identifier was still in use, hence true
    // followed by false.
    EXPECT_TRUE(ProcessUntil([&] { return !probe->log.empty(); }));
    EXPECT_EQ(probe->log.front(), "timer 7");
    EXPECT_TRUE(probe->KillTimer(7));
    EXPECT_FALSE(probe->KillTimer(7));
}

TEST_F(FormFixture, ShownFormPaintsThroughTheHostWindow)
{
    form->Show();
    probe->Repaint();
    EXPECT_TRUE(ProcessUntil([&] { return probe->paints > 0; }));
    EXPECT_GE(probe->erases, 1);
    // Drawing outside a paint message lands in the window at once.
    probe->Canvas()->Pixel(0, 0);
    probe->Canvas()->SetPixel(3, 3, clYellow);
    EXPECT_EQ(probe->Canvas()->Pixel(3, 3), clYellow);
    form->Hide();
}

// Both probes need a tab stop for Tab to move between them. The exit of the old control is raised
// before the enter of the new one.
TEST_F(FormFixture, FocusMovesWithSetFocusAndTab)
{
    auto* second = new TProbe(form);
    second->SetParent(form);
    second->SetTabStop(true);
    probe->SetTabStop(true);
    std::vector<std::string> order;
    probe->OnEnter = [&](TObject*) { order.push_back("enter probe"); };
    probe->OnExit = [&](TObject*) { order.push_back("exit probe"); };
    second->OnEnter = [&](TObject*) { order.push_back("enter second"); };
    form->Show();
    probe->SetFocus();
    EXPECT_TRUE(probe->Focused());
    EXPECT_EQ(form->ActiveControl(), probe);
    SendKey(probe, VK_TAB);
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(order, (std::vector<std::string>{"enter probe", "exit probe", "enter second"}));
    form->Hide();
}

// The host activates windows after they show: the activation of a window shown first, arriving
// after a second window showed and took the focus, neither leaves the focused control nor
// enters it again.
TEST_F(FormFixture, AWindowShownLaterKeepsTheFocusGivenToItBeforeTheWindowsAreActivated)
{
    std::vector<std::string> order;
    probe->OnEnter = [&](TObject*) { order.push_back("enter probe"); };
    probe->OnExit = [&](TObject*) { order.push_back("exit probe"); };
    TForm* later = Construct<TForm>(Application);
    later->SetBounds(240, 0, 200, 150);
    auto* there = new TProbe(later);
    there->SetParent(later);
    there->SetBounds(10, 10, 60, 40);
    there->OnEnter = [&](TObject*) { order.push_back("enter there"); };
    there->OnExit = [&](TObject*) { order.push_back("exit there"); };
    // Both forms are shown and given a focus before any message is run, so their activations are
    // still waiting when the second form already has the focus.
    form->Show();
    probe->SetFocus();
    later->Show();
    there->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return later->Active(); }));
    // Waiting for the second form to become active may stop before the queue is empty. This run
    // handles what is left, so a late notice would show up in the order checked below.
    Application->ProcessMessages();
    EXPECT_TRUE(there->Focused());
    // The first window keeps its control: the focus going to another window is no exit.
    EXPECT_EQ(order, (std::vector<std::string>{"enter probe", "enter there"}));
    EXPECT_EQ(form->ActiveControl(), probe);
    later->Free();
}

// A form forgets its active control once that control (or a control holding it) is freed:
// shown again, it focuses another control instead of the freed one.
TEST_F(FormFixture, AFreedActiveControlIsNoLongerTheFormsActiveControl)
{
    for (bool inPanel : {false, true}) {
        SCOPED_TRACE(inPanel ? "inside a freed panel" : "freed itself");
        auto* panel = Child<TPanel>(0, 80, 100, 60);
        auto* gone = new TProbe(form);
        // The form is the owner in both cases, but the panel case makes the panel the parent.
        // Freeing the panel then takes the control with it, and the form must notice without being
        // told of the control directly.
        gone->SetParent(inPanel ? static_cast<TWinControl*>(panel) : form);
        gone->SetTabStop(true);
        probe->SetTabStop(true);
        form->Show();
        gone->SetFocus();
        ASSERT_EQ(form->ActiveControl(), gone);
        // Hidden first, so that no focus is handed on when the control is freed; ActiveControl
        // must then be null until the form is shown again.
        form->Hide();
        if (inPanel) {
            panel->Free();
        } else {
            gone->Free();
            panel->Free();
        }
        EXPECT_EQ(form->ActiveControl(), nullptr);
        form->Show();
        EXPECT_TRUE(probe->Focused());
        EXPECT_EQ(form->ActiveControl(), probe);
        form->Hide();
    }
}

// A focused control taken out of its window (put elsewhere, or freed), or a parent of it,
// hands the focus on as a hidden one does: to the next control of its form, which hears its
// enter notice after the control left heard its exit (a freed one hears nothing), and the keys
// go there.
TEST_F(FormFixture, AFocusedControlTakenOutOfItsWindowHandsTheFocusOn)
{
    TForm* elsewhere = Construct<TForm>(Application);
    elsewhere->SetBounds(300, 0, 200, 150);
    enum Way { NoParent, AnotherForm, FreeIt, DeleteIt };
    struct Case {
        const char* what;
        Way way;
        bool inPanel;  // the way is done to a panel holding the focused control
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"parent taken away", NoParent, false, {"exit gone", "enter probe"}},
        {"put on another form", AnotherForm, false, {"exit gone", "enter probe"}},
        {"its panel's parent taken away", NoParent, true, {"exit gone", "enter probe"}},
        {"its panel put on another form", AnotherForm, true, {"exit gone", "enter probe"}},
        {"freed", FreeIt, false, {"enter probe"}},
        {"its panel freed", FreeIt, true, {"enter probe"}},
        {"deleted", DeleteIt, false, {"enter probe"}},
        {"its panel deleted", DeleteIt, true, {"enter probe"}},
    };
    // Each case builds its own panel and control, gives the control the focus, and takes it out of
    // the form in one way. The four ways run once on the control itself and once on the panel
    // around it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> order;
        auto* panel = Child<TPanel>(0, 80, 100, 60);
        auto* gone = new TProbe(form);
        gone->SetParent(c.inPanel ? static_cast<TWinControl*>(panel) : form);
        gone->SetBounds(5, 5, 40, 20);
        gone->SetTabStop(true);
        probe->SetTabStop(true);
        form->Show();
        gone->SetFocus();
        ASSERT_TRUE(gone->Focused());
        // The handlers are set after the control has the focus, so the notices from showing the
        // form and from SetFocus stay out of the order being checked.
        gone->OnExit = [&](TObject*) { order.push_back("exit gone"); };
        probe->OnEnter = [&](TObject*) { order.push_back("enter probe"); };
        // What is taken away: the panel when it holds the control, else the control. The expected
        // notices are the same either way.
        TWinControl* moved = c.inPanel ? static_cast<TWinControl*>(panel) : gone;
        switch (c.way) {
        case NoParent: moved->SetParent(nullptr); break;
        case AnotherForm: moved->SetParent(elsewhere); break;
        case FreeIt: moved->Free(); break;
        case DeleteIt: delete moved; break;
        }
        EXPECT_EQ(order, c.want);
        EXPECT_TRUE(probe->Focused());
        EXPECT_EQ(FindFocusedControl(), probe);
        EXPECT_EQ(form->ActiveControl(), probe);
        probe->log.clear();
        // The key is given to the form's window and not to the probe, so it arrives at the probe
        // only if the focus really moved there. Without Shift the character is a small k.
        HostKey(form, 'K');  // as the host hands the form's window a key
        EXPECT_EQ(probe->log, (std::vector<std::string>{"keydown 75 0", "char k", "keyup 75"}));
        // The handler refers to this iteration's order vector. The probe lives on into the next
        // iteration, where showing the form could raise the handler after the vector is gone.
        probe->OnEnter = nullptr;
        // A control that only lost its parent or changed it still exists and is deleted here. In
        // the other two ways it is gone already.
        if (c.way == NoParent || c.way == AnotherForm) {
            gone->OnExit = nullptr;
            delete moved;
        }
        // In the panel cases the panel was the thing moved, and is deleted by now; a second Free
        // would act on a dead object.
        if (!c.inPanel) panel->Free();
        form->Hide();
    }
    elsewhere->Free();
}

TEST_F(FormFixture, HintShowsTheShortHintThroughTheHooks)
{
    probe->SetHint("Short|Long text");
    probe->SetShowHint(true);
    std::string seen;
    // The hook gets the part of the hint before the bar, may replace the text and decides whether
    // it is shown. It refers to a local string, so it is removed again at the end of the test.
    Application->OnShowHint = [&](std::string& s, bool& canShow, THintInfo& info) {
        seen = s;
        EXPECT_EQ(info.HintControl, probe);
        EXPECT_EQ(info.CursorPos, Point(4, 5));
        s = "Changed";
        canShow = true;
    };
    EXPECT_TRUE(Application->ActivateHintFor(probe, {4, 5}));
    EXPECT_EQ(seen, "Short");
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_TRUE(Application->HintWindow()->Shown());
    EXPECT_EQ(Application->HintWindow()->Caption(), "Changed");
    Application->CancelHint();
    EXPECT_FALSE(Application->HintWindow()->Shown());
    Application->OnShowHint = nullptr;
}

// A hint of megabytes shows what a hint window can: the window holds and measures the same
// few thousand characters for a text four times as long.
TEST_F(FormFixture, AHugeHintShowsWhatAWindowCan)
{
    probe->SetShowHint(true);
    // Shows a hint of at least the given length and returns how many characters the text code
    // handled for it. The counter only grows, so the work is the difference around the call.
    auto show = [&](std::size_t length) {
        std::string hint = "Keel ";
        while (hint.size() < length) hint += "Chine W ";
        probe->SetHint(hint);
        const std::uint64_t before = TextCharactersHandled();
        EXPECT_TRUE(Application->ActivateHintFor(probe, {4, 5}));
        const std::uint64_t work = TextCharactersHandled() - before;
        EXPECT_EQ(Application->HintWindow()->Caption(), hint.substr(0, kShownWindowText) + "...");
        Application->CancelHint();
        return work;
    };
    const std::uint64_t small = show(std::size_t{1} << 20), large = show(std::size_t{4} << 20);
    EXPECT_LT(large, 4 * kShownWindowText);
    // Equal counts for one and four mebibytes show that the work depends on the shown limit and
    // not on the length of the hint. The check before it also keeps the count below four times
    // that limit.
    EXPECT_EQ(large, small);
    EXPECT_EQ(ShownWindowText("Short"), "Short");
}

namespace {
class THintRefuser : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // A result other than zero tells the application not to show the hint, so ActivateHintFor
    // returns false although the control has a hint and allows hints.
    void CMHintShow(TCMHintShow& m) override { m.Result = 1; }
};
}  // namespace

TEST_F(FormFixture, ControlCanRefuseItsHint)
{
    auto* r = new THintRefuser(form);
    r->SetParent(form);
    r->SetHint("never");
    r->SetShowHint(true);
    EXPECT_FALSE(Application->ActivateHintFor(r, {1, 1}));
}

namespace {
// Records the order of events during creation. The log and the reference are static because
// CreateForm calls the constructor with an owner alone, which leaves no way to pass them in. Both
// must be set before a form of this class is made.
class TOrderForm : public TForm {
public:
    static std::vector<std::string>* log;
    static TOrderForm** ref;
    explicit TOrderForm(TComponent* owner) : TForm(owner)
    {
        // Inside the constructor the test's variable must already point to this object, so
        // CreateForm has to store the address before it runs the constructor. Code called during
        // construction can then use the form through its global variable.
        log->push_back(*ref == this ? "ref set before constructor" : "ref not set");
        // Set during construction and still raised, which shows that OnCreate runs after the
        // constructor has finished.
        OnCreate = [](TObject*) { log->push_back("create"); };
        OnDestroy = [](TObject*) { log->push_back("destroy"); };
    }
};
std::vector<std::string>* TOrderForm::log = nullptr;
TOrderForm** TOrderForm::ref = nullptr;
}  // namespace

TEST(Forms, CreateFormSetsTheReferenceFirstAndRaisesCreate)
{
    std::vector<std::string> log;
    TOrderForm* f = nullptr;
    TOrderForm::log = &log;
    TOrderForm::ref = &f;
    Application->CreateForm(f);
    EXPECT_EQ(log, (std::vector<std::string>{"ref set before constructor", "create"}));
    f->Free();
    EXPECT_EQ(log.back(), "destroy");
    // The application must drop its main form when that form is freed, or later tests would meet a
    // pointer to a dead form.
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Forms, ShowModalReturnsTheModalResult)
{
    TForm* f = Construct<TForm>(Application);
    std::vector<std::string> log;
    f->OnShow = [&](TObject*) { log.push_back("show"); };
    f->OnClose = [&](TObject*, TCloseAction&) { log.push_back("close"); };
    f->OnHide = [&](TObject*) { log.push_back("hide"); };
    TTimer timer(nullptr);
    timer.SetInterval(1);
    // ShowModal does not return until a result is set, so the answer has to come from inside its
    // message loop. The timer gives it, and stops itself first so that it fires once.
    timer.OnTimer = [&](TObject*) {
        timer.SetEnabled(false);
        f->SetModalResult(mrOk);
    };
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(log, (std::vector<std::string>{"show", "close", "hide"}));
    f->Free();
}

TEST(Forms, CloseActionFreeReleasesTheForm)
{
    bool destroyed = false;
    TForm* f = Construct<TForm>(Application);
    // Choosing caFree asks for the form to be freed, but Close may be running inside one of the
    // form's own handlers. So the release waits for the queue, and f must not be used after
    // ProcessMessages.
    f->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    f->OnDestroy = [&](TObject*) { destroyed = true; };
    f->Show();
    f->Close();
    EXPECT_FALSE(destroyed);  // freed once the current message is done
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);
}

TEST(Dialogs, HooksAnswerMessageBoxesAndCommonDialogs)
{
    std::vector<TMessageBoxRequest> seen;
    // The hook stands in for the box: it sees the request, and its return value becomes the
    // answer. The previous hook is returned and put back later.
    auto old = SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        seen.push_back(r);
        return mrNo;
    });
    EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel), mrNo);
    ShowMessage("Done");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Text, "Save changes?");
    EXPECT_EQ(seen[0].Buttons, mbYesNoCancel);
    EXPECT_EQ(seen[1].Buttons, unsigned(mbOK));
    SetMessageBoxHook(old);

    testsupport::TempDir scratch;
    // This name is never created on disk, so the save dialog below has nothing to replace and asks
    // no question.
    const std::string chosen = scratch.file("hull.txt");
    auto oldDlg = SetDialogHook([&](TCommonDialog& d) {
        // The save dialog is caught by this cast too, as TSaveDialog derives from TOpenDialog. The
        // colour case changes the dialog and still returns false, so Execute reports a cancel
        // while the colour stays set.
        if (auto* o = dynamic_cast<TOpenDialog*>(&d)) {
            o->FileName = chosen;
            return true;
        }
        if (auto* c = dynamic_cast<TColorDialog*>(&d)) c->Color = clRed;
        return false;
    });
    TSaveDialog save(nullptr);
    save.Filter = "Hull files (*.txt)|*.txt|All files|*.*";
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, chosen);
    TColorDialog color(nullptr);
    EXPECT_FALSE(color.Execute());
    EXPECT_EQ(color.Color, clRed);
    // The folder browser starts in the current directory and gives the folder chosen.
    std::string start;
    // The returned hook is ignored here on purpose of order: it is the test's own first hook, and
    // oldDlg already holds the one to restore at the end.
    SetDialogHook([&](TCommonDialog& d) {
        auto* f = dynamic_cast<TBrowseFolderDialog*>(&d);
        if (!f) return false;
        start = f->Directory;
        f->Directory = scratch.str();
        return true;
    });
    TBrowseFolderDialog folder(nullptr);
    folder.Title = "Select directory";
    EXPECT_TRUE(folder.Execute());
    EXPECT_EQ(start, std::filesystem::current_path().string());
    EXPECT_EQ(folder.Directory, scratch.str());
    SetDialogHook(oldDlg);
    // The filter text alternates description and pattern, so four parts give two pairs, and the
    // second pair holds the pattern for all files.
    EXPECT_EQ(ParseDialogFilter(save.Filter).size(), 2u);
    EXPECT_EQ(ParseDialogFilter(save.Filter)[1].second, "*.*");
}

TEST(Dialogs, SaveDialogAsksBeforeReplacingAFile)
{
    testsupport::TempDir scratch;
    const std::string existing = scratch.file("hull.hll"), fresh = scratch.file("new.hll");
    { std::ofstream(existing) << "kept"; }
    std::vector<TMessageBoxRequest> asked;
    // The box hook reads this variable by reference, so each case can set its own answer without
    // installing a new hook.
    int answer = mrNo;
    auto oldBox = SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        asked.push_back(r);
        return answer;
    });
    std::string chosen;
    auto oldDlg = SetDialogHook([&](TCommonDialog& d) {
        // The cast to a reference throws if another kind of dialog arrives, so an unexpected one
        // cannot pass unnoticed.
        dynamic_cast<TOpenDialog&>(d).FileName = chosen;
        return true;
    });
    TSaveDialog save(nullptr);
    TSavePictureDialog picture(nullptr);
    TOpenDialog opener(nullptr);
    EXPECT_TRUE(save.Options & ofOverwritePrompt);
    EXPECT_TRUE(picture.Options & ofOverwritePrompt);
    EXPECT_FALSE(opener.Options & ofOverwritePrompt);
    struct Case {
        TOpenDialog* dialog;
        const std::string* file;
        bool prompt;
        int answer;
        bool executed;
        std::size_t questions;
    } cases[] = {
        {&save, &existing, true, mrNo, false, 1},    // No: nothing chosen
        {&save, &existing, true, mrYes, true, 1},    // Yes: replace
        {&picture, &existing, true, mrNo, false, 1},
        {&save, &fresh, true, mrNo, true, 0},        // a new file needs no question
        {&save, &existing, false, mrNo, true, 0},    // the prompt switched off
        {&opener, &existing, true, mrNo, true, 0},   // opening replaces nothing
    };
    for (const Case& c : cases) {
        asked.clear();
        chosen = *c.file;
        answer = c.answer;
        // The option is set afresh for each case because an earlier one may have cleared it on the
        // same dialog. The open dialog is left without it, as it starts.
        if (c.prompt && c.dialog != &opener) c.dialog->Options |= ofOverwritePrompt;
        else if (!c.prompt) c.dialog->Options &= ~unsigned(ofOverwritePrompt);
        EXPECT_EQ(c.dialog->Execute(), c.executed) << *c.file << " " << c.answer;
        ASSERT_EQ(asked.size(), c.questions) << *c.file;
        if (c.questions) {
            EXPECT_EQ(asked[0].Buttons, mbYesNo);
            EXPECT_NE(asked[0].Text.find(existing), std::string::npos) << asked[0].Text;
            EXPECT_NE(asked[0].Text.find("replace"), std::string::npos) << asked[0].Text;
        }
    }
    // Executing a save dialog only chooses a name. The content must be unchanged even after the
    // case answered with Yes.
    std::ifstream in(existing);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept");
    SetDialogHook(oldDlg);
    SetMessageBoxHook(oldBox);
}

// A name chosen without an extension takes the chosen filter's own, else the default;
// the question before replacing a file is about the name completed.
TEST(Dialogs, SaveDialogGivesANameTheChosenFiltersExtension)
{
    testsupport::TempDir scratch;
    { std::ofstream(scratch.file("rep.txt")) << "kept"; }
    std::vector<TMessageBoxRequest> asked;
    auto oldBox = SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        asked.push_back(r);
        return int(mrNo);
    });
    std::string typed;
    // Counts from 1, as the cases show: 2 picks the Text pair and gives ".txt", while 1 picks the
    // comma files.
    int filter = 1;
    auto oldDlg = SetDialogHook([&](TCommonDialog& d) {
        auto& o = dynamic_cast<TOpenDialog&>(d);
        o.FileName = typed;
        o.FilterIndex = filter;
        return true;
    });
    TSaveDialog save(nullptr);
    save.Filter = "Comma files|*.csv|Text|*.txt|Pictures|*.jpg;*.jpeg|All files|*.*";
    save.DefaultExt = "csv";
    struct Case {
        std::string typed;
        int filter;
        std::string chosen;  // "" when the dialog is not confirmed
    } cases[] = {
        {scratch.file("rep2"), 2, scratch.file("rep2.txt")},
        {scratch.file("rep2"), 1, scratch.file("rep2.csv")},
        {scratch.file("pic"), 3, scratch.file("pic.jpg")},
        {scratch.file("any"), 4, scratch.file("any.csv")},  // a filter naming no extension
        {scratch.file("rep2.dat"), 2, scratch.file("rep2.dat")},
        {scratch.file("dir.d/rep2"), 2, scratch.file("dir.d/rep2.txt")},
        {scratch.file("rep"), 2, ""},  // rep.txt exists: the user said No
    };
    for (const Case& c : cases) {
        typed = c.typed;
        filter = c.filter;
        asked.clear();
        // In the last case "rep" becomes "rep.txt", which exists. The box is answered with No and
        // Execute returns false; one question asked shows that the completed name was tested and
        // not the typed one.
        EXPECT_EQ(save.Execute(), !c.chosen.empty()) << c.typed;
        if (!c.chosen.empty()) EXPECT_EQ(save.FileName, c.chosen);
        else EXPECT_EQ(asked.size(), 1u) << c.typed;
    }
    TOpenDialog opener(nullptr);
    opener.Filter = save.Filter;
    // The filter variable is still 2 from the last case, so a save dialog would turn this name
    // into "rep2.txt".
    typed = scratch.file("rep2");
    EXPECT_TRUE(opener.Execute());
    EXPECT_EQ(opener.FileName, typed);  // opening names an existing file as typed
    // The filter has four pairs, so 5 is past the end and gives the default extension.
    EXPECT_EQ(save.FilterExtension(5), "csv");
    EXPECT_FALSE(HasFileExtension("/a.b/c"));
    EXPECT_TRUE(HasFileExtension("/a/c.txt"));
    SetDialogHook(oldDlg);
    SetMessageBoxHook(oldBox);
}

TEST(Application, ExceptionInAHandlerShowsTheExceptionBox)
{
    std::vector<TMessageBoxRequest> seen;
    auto old = SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        seen.push_back(r);
        return mrOk;
    });
    TForm* f = Construct<TForm>(Application);
    f->OnKeyDown = [](TObject*, Word&, TShiftState) { throw base::EConvertError("'x' is not a valid number"); };
    // Posted and not sent, so the handler throws while ProcessMessages runs. The exception has to
    // be caught there and shown, and must not leave the call.
    PostMessage(f->Handle(), WM_KEYDOWN, 'X', 0);
    Application->ProcessMessages();
    ASSERT_EQ(seen.size(), 1u);
    // The box shows the exception's text with a full stop added, as the thrown text has none.
    EXPECT_EQ(seen[0].Text, "'x' is not a valid number.");
    EXPECT_EQ(seen[0].Caption, Application->Title());
    EXPECT_EQ(seen[0].Type, mtError);
    // Aborts are silent.
    f->OnKeyDown = [](TObject*, Word&, TShiftState) { throw base::EAbort(""); };
    PostMessage(f->Handle(), WM_KEYDOWN, 'X', 0);
    Application->ProcessMessages();
    // The count is still 1 from the first exception, so EAbort ended the handler without a second
    // box.
    EXPECT_EQ(seen.size(), 1u);
    f->Free();
    SetMessageBoxHook(old);
}

TEST(Screen, SizeAndCursor)
{
    EXPECT_GT(Screen->Width(), 0);
    EXPECT_GT(Screen->Height(), 0);
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(FormFixture, HostEventsAreTranslatedIntoMessages)
{
    // Makes the form's windows without showing it, which is enough for the host's events to be
    // delivered.
    form->HandleNeeded();
    HostMouse(probe, hmMove, mbLeft, 3, 4);
    HostMouse(probe, hmPress, mbLeft, 5, 6, ssShift);
    HostMouse(probe, hmRelease, mbLeft, 5, 6);
    // Gives "dblclick" and a press with state 72. The release after it logs "up" with no second
    // "click".
    HostMouse(probe, hmDoubleClick, mbLeft, 5, 6);
    HostMouse(probe, hmRelease, mbLeft, 5, 6);
    HostKey(probe, 'K', ssShift);
    // An arrow key stands for no character, so it gives key down and key up with no "char" entry
    // between them.
    HostKey(probe, VK_LEFT);
    const std::vector<std::string> expected = {
        "enter", "move 3,4", "down 0 9 5,6", "click", "up 0 5,6", "dblclick", "down 0 72 5,6", "up 0 5,6",
        "keydown 75 1", "char K", "keyup 75", "keydown 37 0", "keyup 37"};
    EXPECT_EQ(probe->log, expected);
    int wheel = 0;
    probe->OnMouseWheel = [&](TObject*, TShiftState s, int delta, TPoint, bool& handled) {
        wheel = delta;
        EXPECT_EQ(s & ssCtrl, unsigned(ssCtrl));
        handled = true;
    };
    HostWheel(probe, 5, 5, -120, ssCtrl);
    EXPECT_EQ(wheel, -120);
}

namespace {
// Takes the capture for one gesture: it logs moves and the release, and lets go on the release.
// ReleaseCapture comes before the inherited call, so the base class already finds the mouse free.
class TCaptureWindow : public TWinControl {
public:
    using TWinControl::TWinControl;
    std::vector<std::string> log;
    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_MOUSEMOVE) log.push_back("move");
        if (m.Msg == WM_LBUTTONUP) {
            log.push_back("up");
            ReleaseCapture();
        }
        TWinControl::WndProc(m);
    }
};
}  // namespace

TEST_F(FormFixture, AHiddenWindowWithTheCaptureTakesTheMouse)
{
    form->HandleNeeded();
    // It has an owner but no parent and is never shown. Asking for its handle is what makes the
    // window that SetCapture needs.
    auto* cap = new TCaptureWindow(form);
    HWND h = cap->Handle();  // never shown
    SetCapture(h);
    EXPECT_EQ(GetCapture(), h);
    // Aimed at the probe, but the capture sends it to the other window. After the release the same
    // event reaches the probe again, and the first log stays at two entries.
    HostMouse(probe, hmMove, mbLeft, 3, 4);
    HostMouse(probe, hmRelease, mbLeft, 3, 4);
    EXPECT_EQ(cap->log, (std::vector<std::string>{"move", "up"}));
    EXPECT_EQ(GetCapture(), nullptr);
    HostMouse(probe, hmMove, mbLeft, 3, 4);
    EXPECT_EQ(cap->log.size(), 2u);
    EXPECT_EQ(probe->log.back(), "move 3,4");
}

TEST_F(FormFixture, RestingMouseShowsTheHintAfterThePause)
{
    probe->SetHint("Pause hint");
    probe->SetShowHint(true);
    // Saved because the pause belongs to the whole application. Set to 1, it lets the test wait
    // for the real timer without a noticeable delay.
    const int pause = Application->HintPause;
    Application->HintPause = 1;
    Application->CancelHint();
    SendMouse(probe, WM_MOUSEMOVE, 2, 2);
    EXPECT_TRUE(ProcessUntil([] { return Application->HintWindow() && Application->HintWindow()->Shown(); }));
    EXPECT_EQ(Application->HintWindow()->Caption(), "Pause hint");
    // Moving to a control without a hint takes it away.
    SendMouse(form, WM_MOUSEMOVE, 150, 140);
    EXPECT_FALSE(Application->HintWindow()->Shown());
    Application->HintPause = pause;
}

TEST_F(FormFixture, RightAndBottomAnchorsKeepTheirDistance)
{
    auto* corner = Child<TProbe>(150, 100, 30, 20);  // 20 from the right, 30 from the bottom
    corner->SetAnchors(akRight | akBottom);
    auto* stretch = Child<TProbe>(10, 10, 170, 20);
    stretch->SetAnchors(akLeft | akTop | akRight);
    // The form grows by 100 each way. The corner control moves from (150, 100) to (250, 200) at
    // the same size, while the other is anchored on both sides, so it keeps its left edge and its
    // right edge goes from 180 to 280.
    form->SetBounds(0, 0, 300, 250);
    EXPECT_EQ(corner->BoundsRect(), Rect(250, 200, 280, 220));
    EXPECT_EQ(stretch->BoundsRect(), Rect(10, 10, 280, 30));
}

TEST_F(FormFixture, CaretInvertsItsRectangleAndSurvivesPainting)
{
    form->Show();
    probe->Repaint();
    ASSERT_TRUE(ProcessUntil([&] { return probe->paints > 0; }));
    HWND h = probe->Handle();
    HDC dc = GetDC(h);
    const COLORREF before = GetPixel(dc, 10, 10);
    const UINT blink = GetCaretBlinkTime();
    // The caret inverts pixels, so a blink between two reads would change the result. The old time
    // is restored at the end because it applies to more than this window.
    SetCaretBlinkTime(1000000);  // no blink during the test
    ASSERT_TRUE(CreateCaret(h, 2, 12));
    // A caret 2 wide and 12 high at (10, 5) covers x 10 to 11 and y 5 to 16. So (10, 10) lies
    // inside it and (12, 10) just outside.
    SetCaretPos(10, 5);
    EXPECT_EQ(GetPixel(dc, 10, 10), before);  // created hidden
    ShowCaret(h);
    // The mask keeps the 24 colour bits after the inversion. The probe's fill here is red,
    // 0x0000FF, so the pixel becomes 0xFFFF00.
    EXPECT_EQ(GetPixel(dc, 10, 10), ~before & 0xFFFFFF);
    EXPECT_EQ(GetPixel(dc, 12, 10), before);
    probe->Repaint();  // painting keeps the caret where it was
    Application->ProcessMessages();
    EXPECT_EQ(GetPixel(dc, 10, 10), ~before & 0xFFFFFF);
    HideCaret(h);
    EXPECT_EQ(GetPixel(dc, 10, 10), before);
    TPoint p;
    EXPECT_TRUE(GetCaretPos(p));
    EXPECT_EQ(p, Point(10, 5));
    EXPECT_TRUE(DestroyCaret());
    // With the caret destroyed there is nothing to show, so the call must fail although the window
    // still exists.
    EXPECT_FALSE(ShowCaret(h));
    ReleaseDC(h, dc);
    SetCaretBlinkTime(blink);
    form->Hide();
}

namespace {
// Logs each vertical scroll message with its code and position, and moves the bar itself. The bar
// does not change its position until the control sets it, so leaving a code out here means no
// movement for it.
class TScroller : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> log;
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == WM_VSCROLL) {
            log.push_back("v " + std::to_string(m.WParamLo()) + " " + std::to_string(m.WParamHi()));
            int pos = GetScrollPos(Handle(), SB_VERT);
            if (m.WParamLo() == SB_LINEDOWN) SetScrollPos(Handle(), SB_VERT, pos + 1, true);
            if (m.WParamLo() == SB_PAGEDOWN) SetScrollPos(Handle(), SB_VERT, pos + 10, true);
            // Acts on the final thumb position only. The tracking messages sent while the thumb is
            // dragged are logged, but do not move the bar.
            if (m.WParamLo() == SB_THUMBPOSITION) SetScrollPos(Handle(), SB_VERT, m.WParamHi(), true);
            return;
        }
        TCustomControl::Dispatch(m);
    }
};
}  // namespace

TEST_F(FormFixture, ScrollBarsTakeClientSpaceAndSendScrollMessages)
{
    auto* s = Child<TScroller>(0, 0, 100, 80);
    HWND h = s->Handle();
    EXPECT_EQ(s->ClientRect(), Rect(0, 0, 100, 80));
    int resized = 0;
    s->OnResize = [&](TObject*) { ++resized; };
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 200;  // clamped to the last page
    // The largest position leaves a full page in view: 99 - 10 + 1 = 90, so the 200 asked for is
    // cut to 90. The call returns the position really set.
    EXPECT_EQ(SetScrollInfo(h, SB_VERT, si, true), 90);
    // The bar appears inside the control's bounds and makes the client area narrower, which counts
    // as one resize.
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(s->ClientRect(), Rect(0, 0, 100 - GetSystemMetrics(SM_CXVSCROLL), 80));
    SetScrollPos(h, SB_VERT, 0, true);
    HostScroll(s, SB_VERT, SB_LINEDOWN);
    HostScroll(s, SB_VERT, SB_PAGEDOWN);
    HostScroll(s, SB_VERT, SB_THUMBTRACK, 42);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 42);
    // Each action is followed by an end message, code 8, and the thumb drag gives code 5 and then
    // 4. The position goes 0, 1, 11 and then 42.
    EXPECT_EQ(s->log, (std::vector<std::string>{"v 1 0", "v 8 0", "v 3 0", "v 8 0", "v 5 42", "v 4 42", "v 8 0"}));
    // A range that fits in one page takes the bar away.
    si.fMask = SIF_RANGE | SIF_PAGE;
    // The range 0 to 5 is smaller than the page of 10, so there is nothing to scroll. The bar goes
    // away and the position returns to 0, although the mask does not name a position.
    si.nMax = 5;
    SetScrollInfo(h, SB_VERT, si, true);
    EXPECT_EQ(s->ClientRect(), Rect(0, 0, 100, 80));
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
    ShowScrollBar(h, SB_HORZ, true);
    EXPECT_EQ(s->ClientRect(), Rect(0, 0, 100, 80 - GetSystemMetrics(SM_CYHSCROLL)));
    ShowScrollBar(h, SB_HORZ, false);
    EXPECT_EQ(s->ClientHeight(), 80);
}

TEST_F(FormFixture, ParentColourAndFontReachTheChildrenThatFollowThem)
{
    auto* follower = new TProbe(form);
    follower->SetParent(form);
    follower->SetParentColor(true);
    EXPECT_EQ(follower->Color(), clWhite);
    form->SetColor(clNavy);
    EXPECT_EQ(follower->Color(), clNavy);
    EXPECT_EQ(probe->Color(), clBtnFace);  // keeps its own
    form->Font()->SetSize(14);
    EXPECT_EQ(follower->Font()->Size(), 14);
    EXPECT_TRUE(follower->ParentFont());
    // Changing the font directly makes it the control's own and ends the link to the parent. It
    // keeps the size of 14 it had then, and the form's later change to 9 no longer reaches it.
    follower->Font()->SetStyle(fsBold);
    EXPECT_FALSE(follower->ParentFont());
    form->Font()->SetSize(9);
    EXPECT_EQ(follower->Font()->Size(), 14);
}

namespace {
class TOwnHintWindow : public THintWindow {
public:
    using THintWindow::THintWindow;
    // Raised by the factory in the test and not by the constructor. It is static so that it can be
    // read after the window itself has been replaced.
    static int made;
    std::string shown;
    // Ten pixels for each character make the width easy to predict: "html" has 4, so the window is
    // 40 wide.
    TRect CalcHintRect(int, const std::string& hint, void*) override { return Rect(0, 0, 10 * int(hint.size()), 20); }
    void ActivateHint(TRect r, const std::string& hint) override
    {
        shown = hint;
        SetBounds(r.Left, r.Top, r.Width(), r.Height());
        ShowNoActivate();
    }
};
int TOwnHintWindow::made = 0;
}  // namespace

TEST_F(FormFixture, TheApplicationWideHintWindowClassMakesEveryHint)
{
    // The factory gives up the new window to the application, which names the owner. The test
    // reaches it again through HintWindow.
    SetHintWindowClass([](TComponent* owner) -> THintWindow* {
        ++TOwnHintWindow::made;
        return new TOwnHintWindow(owner);
    });
    probe->SetHint("html");
    probe->SetShowHint(true);
    ASSERT_TRUE(Application->ActivateHintFor(probe, {1, 1}));
    auto* w = dynamic_cast<TOwnHintWindow*>(Application->HintWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shown, "html");
    EXPECT_EQ(w->Width(), 40);
    EXPECT_TRUE(w->Shown());
    SetHintWindowClass(nullptr);  // back to the platform's
    ASSERT_TRUE(Application->ActivateHintFor(probe, {1, 1}));
    // Clearing the class must also replace a window already made from it, not just affect later
    // ones. The count of 1 shows that the factory was not called again.
    EXPECT_EQ(dynamic_cast<TOwnHintWindow*>(Application->HintWindow()), nullptr);
    EXPECT_EQ(TOwnHintWindow::made, 1);
    Application->CancelHint();
}

TEST_F(FormFixture, DragFromAControlDropsOnAnother)
{
    form->Show();
    auto* spot = Child<TSpot>(120, 30, 40, 40);
    std::vector<std::string> log;
    // With false the drag does not start at the press but waits until the mouse has moved past the
    // threshold of 2 pixels.
    probe->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { probe->BeginDrag(false, 2); };
    spot->OnDragOver = [&](TObject*, TObject* src, int x, int y, TDragState s, bool& accept) {
        log.push_back("over " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y));
        // Accepting is up to the target: the release becomes a drop because the source is the
        // probe.
        accept = src == probe;
    };
    spot->OnDragDrop = [&](TObject*, TObject* src, int x, int y) {
        log.push_back("drop " + std::to_string(x) + "," + std::to_string(y) + (src == probe ? " from probe" : ""));
    };
    probe->OnEndDrag = [&](TObject*, TObject* target, int x, int y) {
        log.push_back(std::string("end ") + (target == spot ? "on spot " : "nowhere ") + std::to_string(x) + "," +
                      std::to_string(y));
    };
    // A press and a release without moving far is an ordinary click.
    SendMouse(probe, WM_LBUTTONDOWN, 5, 5);
    SendMouse(probe, WM_MOUSEMOVE, 6, 6);
    // One pixel of movement is below the threshold, yet Dragging is already true as the drag is
    // waiting. The release ends it without any drag notice, and the probe gets its normal "up".
    EXPECT_TRUE(probe->Dragging());
    SendMouse(probe, WM_LBUTTONUP, 6, 6);
    EXPECT_FALSE(probe->Dragging());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(probe->log.back(), "up 0 6,6");
    // The probe sits at (20, 30) on the form and the spot at (120, 30).
    SendMouse(probe, WM_LBUTTONDOWN, 5, 5);
    SendMouse(probe, WM_MOUSEMOVE, 50, 5);    // over the probe still
    SendMouse(probe, WM_MOUSEMOVE, 105, 10);  // form (125, 40): spot (5, 10)
    // The first notice over the spot has state 0, for entering, and this one state 2, for moving.
    // The release then gives the drop and the end without another move notice.
    SendMouse(probe, WM_MOUSEMOVE, 106, 11);
    SendMouse(probe, WM_LBUTTONUP, 106, 11);
    EXPECT_EQ(log, (std::vector<std::string>{"over 0 5,10", "over 2 6,11", "drop 6,11 from probe", "end on spot 6,11"}));
    EXPECT_FALSE(probe->Dragging());
    EXPECT_FALSE(probe->MouseCapture());
    // Esc cancels; the end reports no target.
    log.clear();
    SendMouse(probe, WM_LBUTTONDOWN, 5, 5);
    SendMouse(probe, WM_MOUSEMOVE, 105, 10);
    SendKey(probe, VK_ESCAPE);
    EXPECT_FALSE(probe->Dragging());
    // The three entries are the entering notice, the leaving notice with state 1, and the end.
    // Only the first 12 characters of the last are compared, which leaves its coordinates open.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "over 1 5,10");
    EXPECT_EQ(log[2].substr(0, 12), "end nowhere ");
    form->Hide();
}

TEST_F(FormFixture, AnotherObjectCanSubclassTheWindowProcedure)
{
    std::vector<UINT> seen;
    // A copy of the procedure in place, kept both to pass on messages from the new one and to be
    // put back.
    auto old = probe->WindowProc;
    probe->WindowProc = [&](TMessage& m) {
        seen.push_back(m.Msg);
        if (m.Msg == WM_USER + 5) {
            m.Result = 77;
            // Returns without calling the old procedure, so the control never sees this message,
            // and Perform hands back the 77 set as the result.
            return;
        }
        old(m);
    };
    EXPECT_EQ(probe->Perform(WM_USER + 5), 77);
    SendMouse(probe, WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 5, WM_LBUTTONDOWN}));
    EXPECT_EQ(probe->log.back(), "down 0 8 5,5");
    // The replacement refers to locals of this test, while the probe lives until TearDown, so it
    // must be taken off before they go.
    probe->WindowProc = old;
    HWND h = probe->Handle();
    EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 1234);
    EXPECT_EQ(SetWindowRgn(h, CreateEllipticRgn(0, 0, 60, 40), true), 1);
}

namespace {
class TBevelled : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Shrinks the area given to aligned children by 3 on each side, so the 100 by 60 panel leaves
    // Rect(3, 3, 97, 57).
    void AdjustClientRect(TRect& r) override { InflateRect(r, -3, -3); }
};
}  // namespace

TEST_F(FormFixture, AlignedChildrenShareTheAdjustedClientArea)
{
    auto* panel = Child<TBevelled>(0, 0, 100, 60);
    auto* inner = new TProbe(form);
    inner->SetParent(panel);
    inner->SetAlign(alClient);
    EXPECT_EQ(inner->BoundsRect(), Rect(3, 3, 97, 57));
}

TEST(Messages, RegisteredMessagesAndHintParts)
{
    const UINT wheel = RegisterWindowMessage("MSWHEEL_ROLLMSG");
    // Win32 gives registered messages numbers from 0xC000 up. The same name must give the same
    // number each time, as that is how separate modules find each other's message.
    EXPECT_GE(wheel, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("MSWHEEL_ROLLMSG"), wheel);
    EXPECT_NE(RegisterWindowMessage("Other"), wheel);
    EXPECT_GT(WheelScrollLines(), 0);
    EXPECT_EQ(GetShortHint("Open|Opens a hull file"), "Open");
    EXPECT_EQ(GetLongHint("Open|Opens a hull file"), "Opens a hull file");
    // Without a bar the whole text serves as the long hint too.
    EXPECT_EQ(GetLongHint("Open"), "Open");
}

TEST_F(FormFixture, TheLongHintOfTheControlUnderTheMouseReachesOnHint)
{
    probe->SetHint("Run|Starts the run");
    std::vector<std::string> hints;
    Application->OnHint = [&](TObject*) { hints.push_back(Application->Hint); };
    // Clears whatever hint state an earlier test left, so that the list starts with this probe's
    // hint.
    Application->CancelHint();
    SendMouse(probe, WM_MOUSEMOVE, 3, 3);
    SendMouse(form, WM_MOUSEMOVE, 150, 140);
    // Entering the probe gives the part after the bar. Leaving it for the form, which has no hint,
    // must report an empty text so that a status line can be cleared.
    EXPECT_EQ(hints, (std::vector<std::string>{"Starts the run", ""}));
    Application->OnHint = nullptr;
}

namespace {
class TFramed : public TProbe {
public:
    using TProbe::TProbe;
    // The style is added after the inherited call, which fills in the parameters first; set before
    // it, the flag could be overwritten.
    void CreateParams(TCreateParams& p) override
    {
        TProbe::CreateParams(p);
        p.ExStyle |= WS_EX_CLIENTEDGE;
    }
    // Fills the whole client area without the probe's frame and line, so the tests can find the
    // exact border between client area and frame.
    void Paint() override
    {
        ++paints;
        Canvas()->Brush().SetColor(clRed);
        Canvas()->FillRect(ClientRect());
    }
};
}  // namespace

TEST_F(FormFixture, FrameAndBorderWidthSurroundTheClientArea)
{
    auto* f = Child<TFramed>(10, 10, 50, 40);
    f->SetColor(clYellow);
    f->SetBorderWidth(1);
    // The sunken edge takes 2 pixels and the border 1. With 3 on each side, 50 by 40 leaves a
    // client area of 44 by 34.
    EXPECT_EQ(f->FrameWidth(), 3);
    EXPECT_EQ(f->ClientRect(), Rect(0, 0, 44, 34));
    auto inner = new TProbe(form);
    inner->SetParent(f);
    inner->SetAlign(alClient);
    EXPECT_EQ(inner->BoundsRect(), Rect(0, 0, 44, 34));
    // The child fills the client area and would paint over the red that the next checks look for.
    inner->SetVisible(false);

    auto b = PaintToBitmap(form);
    TCanvas* c = b->Canvas();
    EXPECT_EQ(COLORREF(c->Pixel(10, 10)), GetSysColor(COLOR_BTNSHADOW));  // sunken edge
    EXPECT_EQ(c->Pixel(12, 12), clYellow);  // the border band
    EXPECT_EQ(c->Pixel(13, 13), clRed);     // the client area starts inside
    // The control starts at 10, so its client area begins at 13 and ends at 13 + 44 - 1 = 56
    // across and 13 + 34 - 1 = 46 down. The border band follows at 57 and 47.
    EXPECT_EQ(c->Pixel(56, 46), clRed);
    EXPECT_EQ(c->Pixel(57, 47), clYellow);

    form->Show();
    f->paints = 0;
    f->Repaint();
    ASSERT_TRUE(ProcessUntil([&] { return f->paints > 0; }));
    HDC dc = GetDC(f->Handle());
    // Coordinates of the device context start at the client area, not at the outer frame, so (43,
    // 33) is the last client pixel.
    EXPECT_EQ(GetPixel(dc, 0, 0), COLORREF(clRed));
    EXPECT_EQ(GetPixel(dc, 43, 33), COLORREF(clRed));
    ReleaseDC(f->Handle(), dc);
    f->log.clear();
    HostMouse(f, hmPress, mbLeft, 0, 0);
    ASSERT_FALSE(f->log.empty());
    EXPECT_EQ(f->log.back(), "down 0 8 0,0");
    inner->SetVisible(true);
    EXPECT_EQ(inner->ClientOrigin(), f->ClientOrigin());
    form->Hide();
}

TEST_F(FormFixture, ConstraintsLimitTheSize)
{
    probe->Constraints.MinWidth = 30;
    probe->Constraints.MaxHeight = 50;
    // The width of 10 is raised to 30 and the height of 80 cut to 50; the limits not set leave the
    // rest alone.
    probe->SetBounds(0, 0, 10, 80);
    EXPECT_EQ(probe->BoundsRect(), Rect(0, 0, 30, 50));
}

// A limit set by its published name, or copied in, applies at once, as one read from a stream does.
TEST_F(FormFixture, ANewLimitAppliesToTheSizeAtOnce)
{
    probe->SetBounds(0, 0, 80, 80);
    const TPropertyList list = PublishedOf(probe->Constraints);
    for (const char* name : {"MaxHeight", "MaxWidth"}) {
        const TPropInfo* p = list.Find(name);
        ASSERT_TRUE(p && p->SetOrd) << name;
        // Setting the value through the published property must resize the control by itself,
        // since no SetBounds follows.
        p->SetOrd(40);
    }
    EXPECT_EQ(probe->BoundsRect(), Rect(0, 0, 40, 40));
    TSizeConstraints wider;
    wider.MinWidth = 60;
    // Replaces all the limits at once, so the earlier maximum width of 40 is gone and the minimum
    // of 60 widens the control. The height has no limit now but stays at 40, as nothing forces it
    // to change.
    probe->Constraints.Assign(wider);
    EXPECT_EQ(probe->BoundsRect(), Rect(0, 0, 60, 40));
}

namespace {

// A control whose creation parameters need its own window, as measuring controls do.
class TSelfMeasuring : public TCustomControl {
public:
    explicit TSelfMeasuring(TComponent* owner) : TCustomControl(owner) {}
    int windowsMade = 0;
    bool measuring = false;
    void CreateParams(TCreateParams& params) override
    {
        TCustomControl::CreateParams(params);
        // HandleNeeded below starts the creation again and comes back to this method. The flag
        // ends that second round here, so it can finish making the window instead of recursing
        // without end.
        if (measuring) return;
        measuring = true;
        HandleNeeded();
        measuring = false;
    }
    void CreateWnd() override { ++windowsMade; }
};

}  // namespace

TEST_F(FormFixture, ParametersThatNeedTheWindowMakeOneWindowOnly)
{
    auto* c = Child<TSelfMeasuring>(10, 10, 50, 50);
    auto* inner = new TProbe(form);
    inner->SetParent(c);
    inner->SetBounds(0, 0, 20, 20);
    form->Show();
    // The inner round made the window while the outer one was still collecting its parameters. The
    // outer one must notice this and not make a second.
    EXPECT_EQ(c->windowsMade, 1);
    inner->lineTo = TPoint{20, 20};
    auto bmp = PaintToBitmap(form);
    // The point (15, 25) is (5, 15) inside the child, off both its frame and its diagonal line, so
    // the child's red fill shows there.
    EXPECT_EQ(bmp->Canvas()->Pixel(15, 25), clRed);  // the child shows inside the one window
    form->Hide();
}

// Measuring text on a control's canvas takes the font only: a form being built makes no
// window for it (its windows come when it shows), and the sizes are the window's own.
TEST(ControlCanvas, MeasuresTextWithoutMakingTheWindow)
{
    // This test has no fixture, so the platform is made ready before the first form is built.
    EnsurePlatform();
    TForm* form = Construct<TForm>(Application);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    TCanvas* canvas = panel->Canvas();
    canvas->Font().SetName("Arial");
    canvas->Font().SetHeight(-15);
    canvas->Font().SetStyle(fsBold);
    const TSize narrow = canvas->TextExtent("Hydrostatics");
    const TSize wide = canvas->TextExtentW(u"\u03a9 Displacement");
    // These checks must come before the call to Handle below, which makes the windows and would
    // hide an early creation by the measuring.
    EXPECT_FALSE(panel->HandleAllocated());
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_FALSE(canvas->HandleAllocated());
    EXPECT_GT(narrow.cx, 0);
    EXPECT_GT(narrow.cy, 0);

    HDC dc = canvas->Handle();  // drawing makes the window
    EXPECT_TRUE(panel->HandleAllocated());
    TSize onWindow, wideOnWindow;
    ASSERT_TRUE(GetTextExtentPoint32(dc, "Hydrostatics", -1, onWindow));
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"\u03a9 Displacement", -1, wideOnWindow));
    EXPECT_EQ(narrow.cx, onWindow.cx);
    EXPECT_EQ(narrow.cy, onWindow.cy);
    EXPECT_EQ(wide.cx, wideOnWindow.cx);
    // Measured again now that the window exists: the width must be the same, so a layout worked
    // out before the form is shown still fits afterwards.
    EXPECT_EQ(canvas->TextExtent("Hydrostatics").cx, onWindow.cx);
    form->Free();
}
