// Forms, the application's message loop, the screen and hints.
// A map of this file, top to bottom:
// - Helpers: the keyboard's heir in a form, a window tied to its owner's, the multiple-
//   document hooks, HandleAppException.
// - Start and end of the platform: fonts loaded aside, EnsurePlatform, InitPlatform,
//   DonePlatform; GetSystemMetrics.
// - TScreen: size, work area, cursor, forms and the active form.
// - TApplication: title, help, the message loop (Run, ProcessMessages, HandleMessage, Idle,
//   Terminate), exceptions and message boxes, hint texts and the hint shown for a control.
// - THintWindow, TCustomDockForm.
// - TCustomForm: life, flags and size, showing and hiding, window state, the active control
//   and focus, closing, ShowModal, painting, messages and dialog keys, SelectNext.
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "base/Exception.h"
#include "base/SystemInfo.h"
#include "platform/forms/Dialogs.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowActivation.h"
#include "platform/Private.h"
#include "platform/XServer.h"
#include "platform/TestRig.h"
#include "platform/system/Thread.h"
#include "base/ScopeGuard.h"

namespace platform {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
std::vector<TCustomForm*> gForms;
THintWindowClass gHintWindowClass;
// The off-screen platform has no window stacking.
bool OffscreenPlatform() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }
bool gInProcessMessages = false;
// How long ProcessMessages lets timers fire before it only drains what else is waiting.
constexpr qint64 kTimersWithinProcessMessagesMs = 500;

// Where the keyboard goes when an active window that is not modal hides or goes, as a window
// manager gives it: to the window's owner (a component that owns it, else the window it
// belongs to as a dialog), else to the main window. For a pop-up (a window a control owns)
// that is the control the owner's form has as its active one, which the pop-up did not
// leave, else the owner itself. Off screen no window server takes it away.
TWinControl* KeyboardHeir(TCustomForm* f)
{
    QWidget* w = HostWidget(f);
    if (OffscreenPlatform() || f->Destroying() || !f->Visible() || !f->Active() || f->Parent() || f->FormStyle() == fsMDIChild ||
        (w && w->windowModality() != Qt::NonModal))
        return nullptr;
    // Hidden while its focus leaves for another window: the keyboard is already going there.
    if (gFocus.goingTo && LiveWindowAt(gFocus.goingTo) && TopOf(gFocus.goingTo) != f) return nullptr;
    auto heir = [](TWinControl* c) -> TWinControl* {
        TCustomForm* form = dynamic_cast<TCustomForm*>(c) ? nullptr : GetParentForm(c);
        TWinControl* active = form ? form->ActiveControl() : nullptr;
        return active && LiveWindowAt(active) && active->CanFocus() ? active : c;
    };
    for (TComponent* o = f->Owner(); o && !o->Destroying(); o = o->Owner())
        if (auto* c = dynamic_cast<TWinControl*>(o); c && c != f && LiveWindowAt(c) && c->Showing()) return heir(c);
    if (TWinControl* owner = TransientOwner(w); owner && owner != f && !owner->Destroying() && owner->Showing())
        return heir(owner);
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    return main && main != f && !main->Destroying() && main->Visible() ? main : nullptr;
}

// A form that a control owns (a pop-up such as a calculator) belongs to that control's window:
// the window manager keeps it above that window, and a modal window does not block the
// pop-ups of its own controls.
void TieToOwnerWindow(TCustomForm* f)
{
    // A pop-up may be owned through a helper component of its control.
    TWinControl* owner = OwningControl(f);
    if (f->Parent() || !owner || dynamic_cast<TCustomForm*>(owner) || owner->Destroying() || !LiveWindowAt(owner))
        return;
    f->HandleNeeded();
    SetTransientFor(HostWidget(f), HostWidget(owner));
}

void GiveKeyboardTo(TWinControl* c)
{
    if (!c || !LiveWindowAt(c)) return;
    if (!dynamic_cast<TCustomForm*>(c) && c->CanFocus()) c->SetFocus();
    else ActivateWindowOf(c);
}
}  // namespace

// The multiple-document windows' side (MDI.cpp).
void MDIChildShown(TCustomForm* f, bool shown);
void MDIChildGone(TCustomForm* f);
void MDIChildRenamed(TCustomForm* f);
void MDIChildFocused(TCustomForm* frame, TWinControl* focused);
void MDIFrameGone(TCustomForm* f, TWinControl*& client);


void HandleAppException(const std::exception* e)
{
    if (Application) {
        Application->HandleException(nullptr, e);
        return;
    }
    std::fprintf(stderr, "Unhandled exception: %s\n", e ? e->what() : "unknown");
}

namespace {

// The first text measured reads the font configuration and then the list of installed fonts:
// the largest part of the work before the first window shows, and none of it needs the
// display. A thread loads the configuration beside the application's start and, once the
// toolkit has its platform (the application runs its start-up routines), reads the font list
// into the toolkit's font database while the application goes on building its first window.
// The database is locked while it is read, so a text measured meanwhile waits for it. The
// thread is joined once the first form is built, when the platform is done with, or at exit.
struct FontLoader {
    std::mutex lock;
    std::condition_variable changed;
    std::thread thread;       // joined on the GUI thread
    bool running = false;     // the thread runs (set and read on the GUI thread)
    bool configured = false;  // the configuration is loaded
    bool platformUp = false;  // the toolkit can read the font list
    bool readList = false;    // false: the application did not come up

    void Reset() { running = configured = platformUp = readList = false; }
};
FontLoader gFonts;

void LoadFonts()
{
    FcInit();
    std::unique_lock<std::mutex> hold(gFonts.lock);
    gFonts.configured = true;
    gFonts.changed.notify_all();
    gFonts.changed.wait(hold, [] { return gFonts.platformUp; });
    if (!gFonts.readList) return;
    hold.unlock();
    QFontDatabase::families();
}

void ReleaseFontLoader(bool readList)
{
    std::lock_guard<std::mutex> hold(gFonts.lock);
    if (gFonts.platformUp) return;
    gFonts.platformUp = true;
    gFonts.readList = readList;
    gFonts.changed.notify_all();
}

// A start-up routine of the application. Text measured before the configuration is loaded
// would load it a second time: the application waits for it here.
void PlatformUp()
{
    if (!gFonts.running) return;
    ReleaseFontLoader(true);
    std::unique_lock<std::mutex> hold(gFonts.lock);
    gFonts.changed.wait(hold, [] { return gFonts.configured; });
}

void JoinFontLoader()
{
    if (gFonts.thread.joinable()) gFonts.thread.join();
    gFonts.running = false;
}

}  // namespace

void EnsurePlatform()
{
    static int argc = 1;
    static char name[] = "korvelo";
    static char* argv[] = {name, nullptr};
    const bool starting = !QCoreApplication::instance();
    InitPlatform(argc, argv);
    // Started on demand, the platform is handed over settled, its font list read.
    if (starting) JoinFontLoader();
}

void InitPlatform(int& argc, char** argv)
{
    if (!QCoreApplication::instance()) {
        gFonts.Reset();
        gFonts.running = true;
        qAddPreRoutine(PlatformUp);
        static const bool joinAtExit = std::atexit(JoinFontLoader) == 0;
        (void)joinAtExit;
        gFonts.thread = std::thread(LoadFonts);
        {
            // Without an application the thread reads no list and ends at once.
            base::ScopeFail failed([] { JoinFontLoader(); });
            base::ScopeExit release([] { ReleaseFontLoader(false); });
            auto* app = new QApplication(argc, argv);
            app->setQuitOnLastWindowClosed(false);
        }
        WatchPressesForKeyboard();
        WatchForMissedActivation();
        KeepKeysAfterPresses();
        KeepKeysForModalWindows();
    }
    SetGuiThread();
    if (!Application) Application = new TApplication;
    if (!Screen) Screen = new TScreen;
    // Controls float in a tool form; a form floats as itself.
    gDefaultFloatingSite = [](TControl* c) -> TWinControl* {
        if (dynamic_cast<TCustomForm*>(c)) return nullptr;
        return Construct<TCustomDockForm>(Application);
    };
    base::SetScreenSizeHook([](int& w, int& h) {
        w = Screen ? Screen->Width() : 0;
        h = Screen ? Screen->Height() : 0;
    });
}

void DonePlatform()
{
    JoinFontLoader();
    if (Application) {
        TApplication* a = Application;
        a->BeforeDestruction();
        delete a;
        Application = nullptr;
    }
    delete Screen;
    Screen = nullptr;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return Screen ? Screen->Width() : 0;
    case SM_CYSCREEN: return Screen ? Screen->Height() : 0;
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 22;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXICON: case SM_CYICON: return 32;
    default: return 0;
    }
}

// ---------------------------------------------------------------- TScreen

int TScreen::Width() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

TRect TScreen::WorkAreaRect() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? FromQRect(s->availableGeometry()) : TRect{};
}

TRect TScreen::WorkAreaFor(const TRect& r) const
{
    const QRect want(r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height()));
    QScreen* best = QGuiApplication::primaryScreen();
    long long most = -1, nearest = -1;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const QRect common = g.intersected(want);
        const long long held = common.isEmpty() ? 0 : (long long)common.width() * common.height();
        // How far the rectangle's centre lies from the screen, for a rectangle on none.
        const long long dx = std::max({0LL, (long long)g.left() - want.center().x(), (long long)want.center().x() - g.right()});
        const long long dy = std::max({0LL, (long long)g.top() - want.center().y(), (long long)want.center().y() - g.bottom()});
        const long long away = dx * dx + dy * dy;
        if (held > most || (held == 0 && most == 0 && away < nearest)) {
            best = s;
            most = held;
            nearest = away;
        }
    }
    return best ? FromQRect(best->availableGeometry()) : TRect{};
}

void TScreen::SetCursor(TCursor c)
{
    if (c == cursor_) return;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    cursor_ = c;
    if (c != crDefault) QGuiApplication::setOverrideCursor(CursorFor(c));
}

int TScreen::FormCount() const { return int(gForms.size()); }
TCustomForm* TScreen::Forms(int i) const { return gForms[std::size_t(i)]; }
TCustomForm* TScreen::ActiveForm() const
{
    for (TCustomForm* f : gForms)
        if (f->Active()) return f;
    return nullptr;
}

// ---------------------------------------------------------------- TApplication

struct TApplication::Impl {
    TClockTimer hintTimer, hideTimer;
    TPoint hintPos;
};

namespace {
void HintMouse(TControl* c, TPoint pos);
void ControlGone(TControl* c);
}  // namespace

TApplication::TApplication() : impl_(std::make_unique<Impl>())
{
    impl_->hintTimer.SetSingleShot(true);
    impl_->hideTimer.SetSingleShot(true);
    impl_->hintTimer.OnTimeout = [this] {
        if (hintControl_) Guarded([&] { ActivateHintFor(hintControl_, impl_->hintPos); });
    };
    impl_->hideTimer.OnTimeout = [this] { HideHint(); };
    gHintMouseHook = &HintMouse;
    gControlGoneHook = &ControlGone;
}

TApplication::~TApplication()
{
    gHintMouseHook = nullptr;
    // The forms and the hint window go while the application is still whole, last first.
    while (ComponentCount() > 0) {
        TComponent* c = Components(ComponentCount() - 1);
        c->BeforeDestruction();
        delete c;
    }
    gControlGoneHook = nullptr;
    hintControl_ = nullptr;
    hintWindow_ = nullptr;
}

void TApplication::SetTitle(const std::string& t) { title_ = t; }

std::string TApplication::ExeName() const { return QCoreApplication::applicationFilePath().toStdString(); }

bool TApplication::HelpContents()
{
    if (HelpFile.empty()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(HelpFile)));
}

void TApplication::FormCreated(TCustomForm* f)
{
    if (!mainForm_) mainForm_ = f;
    JoinFontLoader();  // long done by the time a form is built
    f->AfterConstruction();
}

void TApplication::Run()
{
    running_ = true;
    if (mainForm_ && ShowMainForm) mainForm_->Show();
    while (!terminated_) {
        try {
            HandleMessage();
        } catch (const std::exception& e) {
            HandleException(this, &e);
        } catch (...) {
            HandleException(this, nullptr);
        }
    }
    running_ = false;
}

void TApplication::ProcessMessages()
{
    DeleteLetGoWindows();
    const bool nested = gInProcessMessages;
    gInProcessMessages = true;
    auto* d = QAbstractEventDispatcher::instance();
    // Timers that keep falling due (a handler slower than its interval) would keep the loop
    // going: past a while only the rest is drained, and they fire at the next call.
    QElapsedTimer clock;
    clock.start();
    for (int guard = 0; guard < 10000; ++guard) {
        bool did = CheckSynchronize();
        const QEventLoop::ProcessEventsFlags flags =
            clock.elapsed() < kTimersWithinProcessMessagesMs ? QEventLoop::AllEvents
                                                             : QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers;
        if (d && d->processEvents(flags)) did = true;
        if (!did) break;
    }
    gInProcessMessages = nested;
}

void TApplication::HandleMessage()
{
    DeleteLetGoWindows();
    auto* d = QAbstractEventDispatcher::instance();
    bool did = CheckSynchronize();
    if (d && d->processEvents(QEventLoop::AllEvents)) did = true;
    if (did || terminated_) return;
    Idle();
    if (!terminated_ && d) d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::Idle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ++idleCount_;
    bool done = true;
    if (OnIdle) Guarded([&] { OnIdle(this, done); });
    // An idle handler that is not done wants another call before the loop waits.
    if (!done)
        if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void TApplication::Terminate()
{
    terminated_ = true;
    // May come from a worker: wake the GUI thread's wait, not the caller's.
    if (auto* app = QCoreApplication::instance())
        if (auto* d = QAbstractEventDispatcher::instance(app->thread())) d->wakeUp();
}

void TApplication::HandleException(TObject* Sender, const std::exception* e)
{
    if (e && dynamic_cast<const base::EAbort*>(e)) return;
    if (e && OnException) {
        // A failing handler must not take the loop down: its own exception goes to the box.
        try {
            OnException(Sender, *e);
        } catch (const base::EAbort&) {
        } catch (const std::exception& inner) {
            ShowException(inner);
        } catch (...) {
            ShowException(base::Exception("Unknown exception"));
        }
        return;
    }
    if (e) ShowException(*e);
    else ShowException(base::Exception("Unknown exception"));
}

namespace {

// An exception's message is shown with a full stop unless it ends in a character up to
// '.' in ASCII: a control character, a blank or one of !"#$%&'()*+,-. (so "Failed!",
// "(see log)" and "Done." get none).
bool EndsInPunctuation(const std::string& msg)
{
    return !msg.empty() && (unsigned char)msg.back() <= '.';
}

}  // namespace

std::string TApplication::ExceptionText(const std::exception& e)
{
    std::string msg = e.what();
    if (!msg.empty() && !EndsInPunctuation(msg)) msg += '.';
    return msg;
}

void TApplication::ShowException(const std::exception& e)
{
    MessageBox(ExceptionText(e), title_, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    return ShowMessageBox(text, caption, flags);
}

std::string ShownWindowText(const std::string& text)
{
    if (text.size() <= kShownWindowText) return text;
    return text.substr(0, kShownWindowText) + "...";
}

std::string GetShortHint(const std::string& h)
{
    auto bar = h.find('|');
    return bar == std::string::npos ? h : h.substr(0, bar);
}

std::string GetLongHint(const std::string& h)
{
    auto bar = h.find('|');
    return bar == std::string::npos ? h : h.substr(bar + 1);
}

void TApplication::SetHint(const std::string& hint)
{
    if (hint == Hint) return;
    Hint = hint;
    if (OnHint) Guarded([&] { OnHint(this); });
}

namespace {

std::string ShortHint(const std::string& h) { return GetShortHint(h); }

void HintMouse(TControl* c, TPoint pos)
{
    TApplication* a = Application;
    if (!a) return;
    a->impl()->hintPos = pos;
    if (c == a->HintControl()) return;
    a->SetHint(GetLongHint(c->Hint()));
    a->CancelHint();
    a->SetHintControl(c);
    if (a->ShowHint && c->ShowHint()) a->impl()->hintTimer.Start(a->HintPause);
}

void ControlGone(TControl* c)
{
    if (Application && Application->HintControl() == c) {
        Application->SetHintControl(nullptr);
        Application->impl()->hintTimer.Stop();
    }
}

}  // namespace

bool TApplication::ActivateHintFor(TControl* c, TPoint pos)
{
    if (!c) return false;
    hintControl_ = c;
    THintInfo info;
    info.HintControl = c;
    TPoint screen = c->ClientToScreen(pos);
    info.HintPos = {screen.X, screen.Y + 20};
    info.HintMaxWidth = Screen ? Screen->Width() : 800;
    info.HintColor = HintColor;
    info.CursorRect = c->ClientRect();
    info.CursorPos = pos;
    info.HideTimeout = HintHidePause;
    info.HintStr = ShortHint(c->Hint());
    bool canShow = c->Perform(CM_HINTSHOW, 0, LPARAM(&info)) == 0;
    if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
    if (!canShow || info.HintStr.empty()) {
        HideHint();
        return false;
    }
    info.HintStr = ShownWindowText(info.HintStr);
    if (!hintWindow_) hintWindow_ = gHintWindowClass ? gHintWindowClass(this) : new THintWindow(this);
    hintWindow_->SetColor(info.HintColor);
    TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    OffsetRect(r, info.HintPos.X, info.HintPos.Y);
    hintWindow_->ActivateHintData(r, info.HintStr, info.HintData);
    if (info.HideTimeout > 0) impl_->hideTimer.Start(info.HideTimeout);
    return true;
}

void TApplication::ActivateHint(TPoint cursorPos)
{
    for (TCustomForm* f : gForms) {
        if (!f->HandleAllocated() || !f->Visible()) continue;
        TPoint p = f->ScreenToClient(cursorPos);
        if (!PtInRect(f->ClientRect(), p)) continue;
        TControl* c = f->ControlAtPos(p, false, true);
        TControl* hit = f;
        while (c) {
            hit = c;
            p = {p.X - c->Left(), p.Y - c->Top()};
            auto* wc = dynamic_cast<TWinControl*>(c);
            c = wc ? wc->ControlAtPos(p, false, true) : nullptr;
        }
        ActivateHintFor(hit, p);
        return;
    }
}

void TApplication::CancelHint()
{
    impl_->hintTimer.Stop();
    HideHint();
    hintControl_ = nullptr;
}

void TApplication::HideHint()
{
    impl_->hideTimer.Stop();
    if (hintWindow_) hintWindow_->ReleaseHandle();
}

// ---------------------------------------------------------------- THintWindow

void SetHintWindowClass(THintWindowClass make)
{
    gHintWindowClass = std::move(make);
    if (Application) Application->DropHintWindow();
}

void TApplication::DropHintWindow()
{
    impl_->hideTimer.Stop();
    if (hintWindow_) {
        THintWindow* w = hintWindow_;
        hintWindow_ = nullptr;
        w->Free();
    }
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    TControl::SetVisible(false);
    SetColor(clInfoBk);
    Canvas()->Font().SetColor(clInfoText);
}

unsigned ToolTipWindowFlags() { return unsigned(Qt::ToolTip | Qt::FramelessWindowHint); }

unsigned THintWindow::TopLevelFlags() const { return ToolTipWindowFlags(); }

void THintWindow::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.Style |= WS_BORDER;
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*)
{
    TBitmap measure(1, 1);
    measure.Canvas()->Font().Assign(Canvas()->Font());
    TRect r = Rect(0, 0, maxWidth, 0);
    DrawText(measure.Canvas()->Handle(), hint, -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    r.Right += 6 + 2 * FrameWidth();
    r.Bottom += 2 + 2 * FrameWidth();
    return r;
}

void THintWindow::ActivateHint(TRect r, const std::string& hint)
{
    SetText(hint);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    ShowNoActivate();
    Invalidate();
}

void THintWindow::ActivateHintData(TRect r, const std::string& hint, void*) { ActivateHint(r, hint); }

void THintWindow::ShowNoActivate()
{
    HandleNeeded();
    if (QWidget* w = HostWidget(this)) {
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->show();
        if (!OffscreenPlatform()) w->raise();
    }
    TControl::SetVisible(true);
}

void THintWindow::ReleaseHandle()
{
    if (QWidget* w = HostWidget(this)) w->hide();
    TControl::SetVisible(false);
}

bool THintWindow::Shown() const
{
    QWidget* w = HostWidget(const_cast<THintWindow*>(this));
    return w && w->isVisible();
}

void THintWindow::Paint()
{
    TCanvas* c = Canvas();
    c->Brush().SetColor(Color());
    c->FillRect(ClientRect());
    TRect r = ClientRect();
    r.Left += 2;
    r.Top += 1;
    c->Brush().SetStyle(bsClear);
    DrawText(c->Handle(), Text(), -1, &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

// ---------------------------------------------------------------- TCustomDockForm

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner) { SetBorderStyle(bsSizeToolWin); }

void TCustomDockForm::DoAddDockClient(TControl* Client, const TRect& ARect)
{
    TCustomForm::DoAddDockClient(Client, ARect);
    Client->SetAlign(alClient);
    SetCaption(Client->Caption());
    if (!Client->Visible()) Client->Show();
}

void TCustomDockForm::DoRemoveDockClient(TControl* Client)
{
    TCustomForm::DoRemoveDockClient(Client);
    if (Client->Align() == alClient && Client->Parent() != this) Client->SetAlign(alNone);
    if (DockClientCount() == 0) {
        // Docked back while it had the keyboard: the window the control went to takes it.
        TCustomForm* site = Active() && !OffscreenPlatform() ? GetParentForm(Client) : nullptr;
        Hide();
        Release();
        if (site && site != this) GiveKeyboardTo(site);
    }
}

void TCustomDockForm::CMDockNotification(TCMDockNotification& m)
{
    auto* client = reinterpret_cast<TControl*>(m.WParam);
    const auto* rec = reinterpret_cast<const TDockNotifyRec*>(m.LParam);
    if (rec->ClientMsg == CM_TEXTCHANGED) SetCaption(client->Caption());
    else if (rec->ClientMsg == CM_VISIBLECHANGED && DockClientCount() == 1) SetVisible(client->Visible());
    m.Result = 0;
}

// ---------------------------------------------------------------- TCustomForm

TCustomForm* GetParentForm(TControl* c)
{
    while (c && c->Parent()) c = c->Parent();
    return dynamic_cast<TCustomForm*>(c);
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>(this))
{
    TWinControl::SetVisible(false);
    SetBounds(100, 100, 320, 240);
    gForms.push_back(this);
}

TCustomForm::~TCustomForm()
{
    if (formStyle_ == fsMDIChild) MDIChildGone(this);
    if (mdiClient_) MDIFrameGone(this, mdiClient_);
    std::erase(gForms, this);
    if (Application && Application->MainForm() == this) Application->ClearMainForm();
}

void TCustomForm::AfterConstruction()
{
    if (created_) return;
    created_ = true;
    DoCreate();
}

void TCustomForm::BeforeDestruction()
{
    // Freed while it has the keyboard: the owner takes it first.
    GiveKeyboardTo(KeyboardHeir(this));
    TWinControl::BeforeDestruction();
    DoDestroy();
}

void TCustomForm::DoCreate()
{
    if (OnCreate) OnCreate(this);
}
void TCustomForm::DoDestroy()
{
    if (OnDestroy) OnDestroy(this);
}
void TCustomForm::DoShow()
{
    if (OnShow) OnShow(this);
}
void TCustomForm::DoHide()
{
    if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& action)
{
    if (OnClose) OnClose(this, action);
}

unsigned TCustomForm::TopLevelFlags() const
{
    Qt::WindowFlags f = Qt::Window;
    switch (borderStyle_) {
    case bsNone: f = Qt::Window | Qt::FramelessWindowHint; break;
    case bsDialog: f = Qt::Dialog; break;
    case bsToolWindow: case bsSizeToolWin: f = Qt::Tool; break;
    default: break;
    }
    if (formStyle_ == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    return unsigned(f);
}

bool TCustomForm::FixedSize() const
{
    return borderStyle_ == bsDialog || borderStyle_ == bsSingle || borderStyle_ == bsToolWindow;
}

void TCustomForm::CreateWnd() {}

namespace {

// The extents of the frame the window manager has put around window: left, right, top, bottom.
bool FrameExtents(const QWidget* window, std::uint32_t (&ltrb)[4])
{
    xcb_connection_t* conn = OffscreenPlatform() ? nullptr : X11Connection();
    const WId id = window ? window->internalWinId() : 0;
    if (!conn || !id) return false;
    static const xcb_atom_t extents = XAtom(conn, "_NET_FRAME_EXTENTS");
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(conn, xcb_get_property(conn, 0, xcb_window_t(id), extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    const bool got = r && r->format == 32 && xcb_get_property_value_length(r) == 16;
    if (got) std::memcpy(ltrb, xcb_get_property_value(r), 16);
    std::free(r);
    return got;
}

// Tells a form, once the events of the moment are handled, that the window manager has set
// the extents of its frame.
class FrameWatch : public QAbstractNativeEventFilter {
public:
    explicit FrameWatch(xcb_atom_t extents) : extents_(extents) { qApp->installNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        if (p->atom != extents_) return false;
        for (TCustomForm* f : gForms) {
            QWidget* w = HostWidget(f);
            if (!w || w->internalWinId() != WId(p->window)) continue;
            QTimer::singleShot(0, qApp, [form = TControlRef<TCustomForm>(f), host = QPointer<QWidget>(w)] {
                TCustomForm* f = form;
                if (host && f && HostWidget(f) == host && f->OnFrameChanged)
                    Guarded([f] { f->OnFrameChanged(f); });
            });
        }
        return false;
    }

private:
    xcb_atom_t extents_;
};

void WatchFrames()
{
    xcb_connection_t* conn = OffscreenPlatform() ? nullptr : X11Connection();
    if (!conn) return;
    static FrameWatch watch(XAtom(conn, "_NET_FRAME_EXTENTS"));
}

}  // namespace

TRect TCustomForm::FrameRect() const
{
    std::uint32_t e[4] = {};
    if (!Visible() || !FrameExtents(HostWidget(const_cast<TCustomForm*>(this)), e)) return BoundsRect();
    // Each side within reason: a frame is never wider than a screen.
    for (std::uint32_t& side : e) side = std::min<std::uint32_t>(side, 1U << 14);
    return Rect(Left() - int(e[0]), Top() - int(e[2]), Left() + Width() + int(e[1]), Top() + Height() + int(e[3]));
}

void TCustomForm::SetVisible(bool v)
{
    if (v == Visible()) {
        TWinControl::SetVisible(v);
        return;
    }
    if (v) {
        if (Position == poScreenCenter || Position == poDesktopCenter || Position == poMainFormCenter ||
            Position == poOwnerFormCenter) {
            TRect area = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 800, 600);
            SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(),
                      Height());
        }
        DoShow();
        WatchFrames();
        TieToOwnerWindow(this);
        TWinControl::SetVisible(true);
        if (formStyle_ == fsMDIChild) MDIChildShown(this, true);
        FocusFirstControl();
    } else {
        TWinControl* heir = KeyboardHeir(this);
        TWinControl::SetVisible(false);
        if (formStyle_ == fsMDIChild) MDIChildShown(this, false);
        DoHide();
        GiveKeyboardTo(heir);
    }
}

void TCustomForm::Show()
{
    SetVisible(true);
    if (QWidget* w = HostWidget(this); w && !OffscreenPlatform()) {
        w->raise();
        RequestKeyboard(w);
    } else if (w) {
        NoteWindowShown(w);
    }
}

void TCustomForm::Hide() { SetVisible(false); }

bool TCustomForm::Active() const
{
    QWidget* w = HostWidget(const_cast<TCustomForm*>(this));
    return w && w->isActiveWindow();
}

TWindowState TCustomForm::WindowState() const
{
    QWidget* w = HostWidget(const_cast<TCustomForm*>(this));
    if (!w) return wsNormal;
    if (w->isMinimized()) return wsMinimized;
    if (w->isMaximized()) return wsMaximized;
    return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState s)
{
    HandleNeeded();
    QWidget* w = HostWidget(this);
    if (s == wsMinimized) w->setWindowState(Qt::WindowMinimized);
    else if (s == wsMaximized) w->setWindowState(Qt::WindowMaximized);
    else w->setWindowState(Qt::WindowNoState);
}

void TCustomForm::SetActiveControl(TWinControl* c)
{
    // Only a control inside the form: the form keeps it no longer than it stays there.
    if (c && c != this && !ContainsControl(c))
        throw base::EInvalidOperation("The active control of a form must be a control inside it");
    TWinControl* was = activeControl_;
    Refer(was, c);
    activeControl_ = c;
    if (c && Visible() && c->CanFocus()) {
        // The control that has the focus may refuse to be left: then it stays the active one.
        base::ScopeFail refused([&] {
            Refer(c, was);
            activeControl_ = was;
        });
        c->SetFocus();
    }
}

void TCustomForm::FocusFirstControl()
{
    TWinControl* c = activeControl_;
    if (!c || !c->CanFocus() || !ContainsControl(c)) {
        // Nothing chosen: the focus stays where it is inside the form, or goes to the
        // first control in tab order.
        if (TWinControl* f = FindFocusedControl(); f && f != this && ContainsControl(f)) return;
        std::vector<TWinControl*> list;
        GetTabOrderList(list);
        auto first = std::find_if(list.begin(), list.end(), [](TWinControl* w) { return w->CanFocus() && w->TabStop(); });
        c = first == list.end() ? nullptr : *first;
    }
    if (c) c->SetFocus();
}

void TCustomForm::ChildRemoved(TControl* c)
{
    // The active control taken out (freed, or put elsewhere) is no longer the form's.
    if (!activeControl_) return;
    auto* wc = dynamic_cast<TWinControl*>(c);
    if (activeControl_ == c || (wc && wc->ContainsControl(activeControl_))) activeControl_ = nullptr;
}

void TCustomForm::ChildFocused(TWinControl* c)
{
    activeControl_ = c;
    if (!mdiClient_) return;
    for (TControl* p = c; p; p = p->Parent())
        if (auto* child = dynamic_cast<TCustomForm*>(p); child && child->formStyle_ == fsMDIChild) {
            child->activeControl_ = c;
            break;
        }
    MDIChildFocused(this, c);
}

bool TCustomForm::CloseQuery()
{
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void TCustomForm::Close()
{
    if (inModal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application && Application->MainForm() == this) {
        Hide();
        Application->Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        Release();
    }
}

void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

TModalResult TCustomForm::ShowModal()
{
    if (Visible() || inModal_) throw base::EInvalidOperation("Cannot make a visible window modal");
    modalResult_ = mrNone;
    // Declared first, so that it acts after the form has hidden.
    TModalWindowScope modalScope;
    inModal_ = true;
    HandleNeeded();
    modalScope.BelongToOwner(this);
    if (QWidget* w = HostWidget(this)) w->setWindowModality(Qt::ApplicationModal);
    auto finish = [this] {
        inModal_ = false;
        Hide();
        if (QWidget* w = HostWidget(this)) w->setWindowModality(Qt::NonModal);
    };
    {
        base::ScopeExit restore([&] { finish(); });
        Show();
        while (true) {
            Application->HandleMessage();
            if (Application->Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
            if (modalResult_ == mrNone) continue;
            // The result closes the form unless the form refuses.
            TCloseAction action = caHide;
            if (CloseQuery()) DoClose(action);
            else action = caNone;
            if (action == caNone && !Application->Terminated()) {
                modalResult_ = mrNone;
                continue;
            }
            break;
        }
    }
    return modalResult_;
}

void TCustomForm::Paint()
{
    if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC dc)
{
    canvas_->PaintOn(dc, [this] { Paint(); });
}

void TCustomForm::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_CLOSE: Close(); break;
    case CM_ACTIVATE:
        if (OnActivate) OnActivate(this);
        break;
    case CM_DEACTIVATE:
        if (OnDeactivate) OnDeactivate(this);
        break;
    case CM_RELEASE: Free(); break;  // nothing of this form is touched after this
    case CM_TEXTCHANGED:
        TWinControl::Dispatch(m);
        if (formStyle_ == fsMDIChild) MDIChildRenamed(this);
        break;
    default: TWinControl::Dispatch(m); break;
    }
}

void TCustomForm::CMDialogKey(TCMDialogKey& m)
{
    // Ctrl+Tab is left to the controls (a page control turns its pages with it).
    if (m.CharCode() == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
        // From a pop-up window of one of its controls, Tab moves on from that control.
        TWinControl* cur = FindFocusedControl();
        if (cur && !ContainsControl(cur) && activeControl_) cur = activeControl_;
        SelectNext(cur, GetKeyState(VK_SHIFT) >= 0, true);
        m.Result = 1;
        return;
    }
    TWinControl::CMDialogKey(m);
}

void TCustomForm::SelectNext(TWinControl* cur, bool goForward, bool checkTabStop)
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return;
    int start = -1;
    for (int i = 0; i < int(list.size()); ++i)
        if (list[std::size_t(i)] == cur) start = i;
    const int n = int(list.size());
    for (int step = 1; step <= n; ++step) {
        int i = start < 0 ? (goForward ? step - 1 : n - step) : ((start + (goForward ? step : -step)) % n + n) % n;
        TWinControl* c = list[std::size_t(i)];
        if (c->CanFocus() && (!checkTabStop || c->TabStop())) {
            c->SetFocus();
            return;
        }
    }
}

}  // namespace platform
