/*
 * Drives the message loop, worker threads, timers and a modal form from the GUI thread and checks
 * the order in which things happen. Messages posted to a TCounter collect in its got list, while a
 * TLambdaThread runs a test's lambda as its thread body. A synchronized call runs on the GUI
 * thread, so a test whose worker makes one has to process messages, wait for the thread or run a
 * modal loop until the call is served. Application is shared by the tests, so those that set
 * OnIdle clear it before their captured locals go away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/SystemInfo.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"
#include "platform/system/Thread.h"

using namespace platform;

namespace {

class TCounter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<int> got;
    void DefaultHandler(TMessage& m) override
    {
        // The test is on a range, so WM_USER + 1 is recorded as well, while the window's own
        // system messages, which lie below WM_USER, stay out of the list.
        if (m.Msg >= WM_USER) got.push_back(int(m.WParam));
        TCustomControl::DefaultHandler(m);
    }
};

struct Log {
    std::mutex m;
    std::vector<std::string> lines;
    void Add(const std::string& s)
    {
        std::lock_guard l(m);
        lines.push_back(s);
    }
    std::vector<std::string> Get()
    {
        // The returned copy is made while the lock is still held, so a caller can compare it while
        // another thread goes on adding lines.
        std::lock_guard l(m);
        return lines;
    }
};

class TLambdaThread : public TThread {
public:
    // Passing true creates the thread suspended, so the body and handlers such as OnTerminate are
    // in place before Start lets Execute run.
    explicit TLambdaThread(std::function<void(TLambdaThread&)> body) : TThread(true), body_(std::move(body)) {}
    using TThread::Synchronize;
    bool Stopping() const { return Terminated(); }

protected:
    void Execute() override { body_(*this); }

private:
    // Destroyed before the TThread base, so the tests wait for the thread to end before the object
    // goes out of scope.
    std::function<void(TLambdaThread&)> body_;
};

}  // namespace

TEST(Loop, IdleRunsOncePerEmptiedQueue)
{
    auto* c = new TCounter(nullptr);
    HWND h = c->Handle();
    std::vector<std::vector<int>> atIdle;
    // Each idle call takes a snapshot of what has arrived. The first sees 1, 2, 3 and posts 4 and
    // 5; the second must then see all five, which shows that idle comes only once the queue is
    // empty again.
    Application->OnIdle = [&](TObject*, bool& done) {
        atIdle.push_back(c->got);
        if (atIdle.size() == 1) {
            PostMessage(h, WM_USER, 4, 0);
            PostMessage(h, WM_USER, 5, 0);
        } else {
            PostMessage(h, WM_USER + 1, 99, 0);  // wakes the wait that follows
        }
        done = true;
    };
    for (int i = 1; i <= 3; ++i) PostMessage(h, WM_USER, WPARAM(i), 0);
    const int before = Application->IdleCount();
    while (atIdle.size() < 2) Application->HandleMessage();
    Application->OnIdle = nullptr;
    EXPECT_EQ(Application->IdleCount() - before, 2);
    EXPECT_EQ(atIdle[0], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(atIdle[1], (std::vector<int>{1, 2, 3, 4, 5}));
    // Drains the 99 posted by the second idle call while its window still exists.
    Application->ProcessMessages();
    delete c;
}

TEST(Loop, ProcessMessagesRunsPendingMessagesWithoutIdle)
{
    auto* c = new TCounter(nullptr);
    int idles = 0;
    Application->OnIdle = [&](TObject*, bool&) { ++idles; };
    PostMessage(c->Handle(), WM_USER, 1, 0);
    PostMessage(c->Handle(), WM_USER, 2, 0);
    // Posting only queues a message; nothing reaches the handler until the loop runs.
    EXPECT_TRUE(c->got.empty());
    Application->ProcessMessages();
    EXPECT_EQ(c->got, (std::vector<int>{1, 2}));
    EXPECT_EQ(idles, 0);
    Application->OnIdle = nullptr;
    delete c;
}

TEST(Thread, SynchronizeRunsOnTheGuiThreadAndBlocksTheWorker)
{
    const auto gui = std::this_thread::get_id();
    Log log;
    std::atomic<bool> callDone{false};
    TLambdaThread t([&](TLambdaThread& self) {
        log.Add("worker start");
        self.Synchronize([&] {
            EXPECT_EQ(std::this_thread::get_id(), gui);
            callDone = true;
            log.Add("synchronized");
        });
        // The flag is set inside the synchronized call, so a Synchronize that returned before the
        // call had run would log the other text and fail the comparison at the end.
        log.Add(callDone ? "worker after call" : "worker ran on too early");
        self.ReturnValue = 42;
    });
    EXPECT_TRUE(t.Suspended());
    bool terminated = false;
    t.OnTerminate = [&](TObject* s) {
        EXPECT_EQ(std::this_thread::get_id(), gui);
        EXPECT_EQ(s, &t);
        terminated = true;
    };
    t.Start();
    EXPECT_TRUE(ProcessUntil([&] { return t.Finished(); }));
    EXPECT_EQ(t.WaitFor(), 42);
    EXPECT_TRUE(terminated);
    EXPECT_EQ(log.Get(), (std::vector<std::string>{"worker start", "synchronized", "worker after call"}));
}

TEST(Thread, SynchronizedCallThatProcessesMessagesServesOtherWorkers)
{
    Log log;
    std::unique_ptr<TLambdaThread> second;
    TLambdaThread first([&](TLambdaThread& self) {
        self.Synchronize([&] {
            log.Add("first call start");
            // The calculation loop: start another worker, then let messages run until
            // its synchronized call has been served from in here.
            second = std::make_unique<TLambdaThread>([&](TLambdaThread& s2) {
                s2.Synchronize([&] { log.Add("second call"); });
            });
            second->Start();
            // The log holds one line here and the loop ends when the second worker adds another.
            // The limit of 5000 rounds, each sleeping at least 1 ms, turns a call that is never
            // served into a failed comparison instead of a hang.
            for (int i = 0; i < 5000 && log.Get().size() < 2; ++i) {
                Application->ProcessMessages();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            log.Add("first call end");
        });
        log.Add("first worker after call");
    });
    first.Start();
    first.WaitFor();
    // second is created inside the first worker's synchronized call, so it may be used only after
    // the first wait has returned.
    second->WaitFor();
    EXPECT_EQ(log.Get(), (std::vector<std::string>{"first call start", "second call", "first call end",
                                                   "first worker after call"}));
}

TEST(Thread, WaitForOnTheGuiThreadServesPendingCalls)
{
    std::atomic<int> frames{0};
    TLambdaThread t([&](TLambdaThread& self) {
        while (!self.Stopping()) self.Synchronize([&] { ++frames; });
    });
    t.Start();
    while (frames < 3) Application->ProcessMessages();
    t.Terminate();
    t.WaitFor();  // would deadlock if the pending frame could not run
    // Further frames may run between the check of the count and the worker's next look at
    // Stopping, so the total can exceed 3.
    EXPECT_GE(frames.load(), 3);
}

TEST(Thread, ExceptionInASynchronizedCallReachesTheWorker)
{
    std::string caught;
    TLambdaThread t([&](TLambdaThread& self) {
        try {
            // Thrown on the GUI thread, but it comes out of Synchronize on the worker, where the
            // catch below receives it.
            self.Synchronize([] { throw base::EConvertError("bad number"); });
        } catch (const base::EConvertError& e) {
            caught = e.what();
        }
        // This one leaves Execute uncaught; it is kept in FatalException and WaitFor still returns
        // normally.
        throw base::EAbort("stopped");
    });
    t.Start();
    t.WaitFor();
    EXPECT_EQ(caught, "bad number");
    // An assertion that ends the test, because rethrowing a null exception pointer is undefined.
    ASSERT_TRUE(t.FatalException);
    EXPECT_THROW(std::rethrow_exception(t.FatalException), base::EAbort);
}

namespace {
std::atomic<int> gFreed{0};
class TSelfFreeing : public TThread {
public:
    // Set in the constructor, as the test makes no Start call before which it could set it.
    TSelfFreeing() : TThread(false) { FreeOnTerminate = true; }
    ~TSelfFreeing() override { ++gFreed; }

protected:
    void Execute() override { Synchronize([] {}); }
};
}  // namespace

TEST(Thread, NotSuspendedStartsAfterConstructionAndFreesItself)
{
    gFreed = 0;
    // The pointer is not kept: the thread deletes itself, and only the counter tells when.
    Construct<TSelfFreeing>();
    EXPECT_TRUE(ProcessUntil([] { return gFreed.load() == 1; }));
}

namespace {
// Kept outside the object because they are read after it is gone. The destructor sets the first,
// and the worker copies it into the second as it leaves Execute, so a true copy would mean that
// the derived part was destroyed while the thread still ran.
std::atomic<bool> gDerivedGone{false}, gSawDerivedGone{false};
class TBusy : public TThread {
public:
    TBusy() : TThread(true) {}
    ~TBusy() override { gDerivedGone = true; }
    std::atomic<int> rounds{0};

protected:
    void Execute() override
    {
        while (!Terminated()) {
            ++rounds;
            Synchronize([] {});
        }
        gSawDerivedGone = gDerivedGone.load();
    }
};
}  // namespace

TEST(Thread, FreeStopsARunningThreadBeforeItsDerivedPartIsDestroyed)
{
    gDerivedGone = false;
    gSawDerivedGone = false;
    auto* t = new TBusy;
    t->Start();
    EXPECT_TRUE(ProcessUntil([&] { return t->rounds > 2; }));
    t->Free();  // serves the pending synchronized call while it waits
    EXPECT_TRUE(gDerivedGone);
    EXPECT_FALSE(gSawDerivedGone);
}

TEST(Thread, StartTwiceIsRefused)
{
    TLambdaThread t([](TLambdaThread&) {});
    t.Start();
    // The body is empty, so the worker may already have ended by now; the second Start is refused
    // either way.
    EXPECT_THROW(t.Start(), base::EInvalidOperation);
    t.WaitFor();
}

TEST(Timer, FiresWhileEnabled)
{
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(1);
    timer.OnTimer = [&](TObject* s) {
        EXPECT_EQ(s, &timer);
        if (++ticks == 3) timer.SetEnabled(false);
    };
    EXPECT_TRUE(ProcessUntil([&] { return ticks >= 3; }));
    // A longer timer started now fires after any further tick of the disabled one would have.
    TTimer later(nullptr);
    bool fired = false;
    later.SetInterval(20);
    later.OnTimer = [&](TObject*) {
        fired = true;
        later.SetEnabled(false);
    };
    EXPECT_TRUE(ProcessUntil([&] { return fired; }));
    EXPECT_EQ(ticks, 3);
}

// A timer whose handler takes longer than its interval is due again each time the handler
// returns: ProcessMessages still returns, having drained the rest, and the timer goes on
// ticking at later calls.
TEST(Timer, ASlowHandlerDoesNotKeepProcessMessagesFromReturning)
{
    TTimer slow(nullptr);
    int ticks = 0;
    slow.SetInterval(5);
    slow.OnTimer = [&](TObject*) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Bounds the case should the loop never stop by itself (4 s of ticks).
        if (++ticks == 200) slow.SetEnabled(false);
    };
    auto* target = new TCounter(nullptr);
    ASSERT_TRUE(ProcessUntil([&] { return ticks > 0; }));
    const int before = ticks;
    PostMessage(target->Handle(), WM_USER + 1, 7, 0);
    Application->ProcessMessages();
    // A loop that ended only through the bound above would add nearly 200 ticks, well over this
    // limit.
    EXPECT_LT(ticks - before, 100) << "the timer kept the loop going";
    EXPECT_EQ(target->got, std::vector<int>{7}) << "what waited beside the timer was not drained";
    const int after = ticks;
    EXPECT_TRUE(ProcessUntil([&] { return ticks > after; }));
    slow.SetEnabled(false);
    delete target;
}

TEST(Screen, SizeReachesTheLogThroughTheHook)
{
    // No screen has a size of -1, so a call that left the variables untouched would show.
    int w = -1, h = -1;
    base::GetScreenSize(w, h);
    EXPECT_EQ(w, Screen->Width());
    EXPECT_EQ(h, Screen->Height());
}

TEST(Loop, WorkerCanPostMessages)
{
    auto* c = new TCounter(nullptr);
    // Fetched before the thread starts, so the worker uses only the window handle and never
    // touches the control.
    HWND h = c->Handle();
    TLambdaThread t([h](TLambdaThread&) {
        for (int i = 1; i <= 3; ++i) PostMessage(h, WM_USER, WPARAM(i), 0);
    });
    t.Start();
    t.WaitFor();
    EXPECT_TRUE(ProcessUntil([&] { return c->got.size() == 3; }));
    EXPECT_EQ(c->got, (std::vector<int>{1, 2, 3}));
    delete c;
    EXPECT_FALSE(PostMessage(h, WM_USER, 4, 0));  // the window is gone
}

TEST(Loop, AMessagePostedToAFreedWindowReachesNoLaterWindow)
{
    // A new window often takes the address of one just freed.
    std::vector<TCounter*> later;
    for (int i = 0; i < 8; ++i) {
        auto* c = new TCounter(nullptr);
        PostMessage(c->Handle(), WM_USER, WPARAM(i), 0);
        delete c;
        // Made right after the delete and kept until the messages have been processed, so a stale
        // message would have a live window to reach if addresses alone decided.
        later.push_back(new TCounter(nullptr));
        later.back()->HandleNeeded();
    }
    Application->ProcessMessages();
    for (TCounter* c : later) {
        EXPECT_TRUE(c->got.empty());
        delete c;
    }
}

TEST(Thread, AModalLoopServesSynchronizedCalls)
{
    TForm* f = Construct<TForm>(Application);
    TLambdaThread t([f](TLambdaThread& self) { self.Synchronize([f] { f->SetModalResult(mrYes); }); });
    t.Start();
    // Nothing processes messages between Start and this call, so the worker's request can be
    // served only inside the modal loop, which its result then ends.
    EXPECT_EQ(f->ShowModal(), mrYes);
    t.WaitFor();
    f->Free();
}
