/*
 * Timers that run on Qt's real timer or on a test clock that moves only when told to. Each living
 * timer is registered in a shared set, through which switching clocks and advancing the test clock
 * reach it. On the test clock, starting a timer just records a due time, and AdvanceTestClock
 * later fires the timers in order of that time, running their handlers inside the call.
 */
#include "platform/system/Clock.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>

namespace platform {

struct TClockTimer::Impl {
    QTimer real;
    int interval = 0;
    bool armed = false;       // armed on the test clock
    std::uint64_t due = 0;    // test clock time it fires at
    std::uint64_t order = 0;  // arming order, for timers due at the same time
};

struct ClockState {
    static bool on;
    static std::uint64_t now;
    static std::uint64_t lastOrder;
    static std::uint64_t realAtOn;  // the real tick count when the test clock was turned on
    static std::uint64_t nowAtOn;   // the test clock then
    // Created by the first timer's constructor, so even a timer with static storage is destroyed
    // before the set it must leave.
    static std::set<TClockTimer*>& All()
    {
        static std::set<TClockTimer*> all;
        return all;
    }
    static void Arm(TClockTimer* t, int ms)
    {
        t->impl_->armed = true;
        t->impl_->interval = ms;
        t->impl_->due = now + std::uint64_t(ms);
        t->impl_->order = ++lastOrder;
    }
    static void Fire(TClockTimer* t)
    {
        // The timer is disarmed or armed again before its handler runs, so a Stop or Start inside
        // the handler has the last word. A repeating interval of 0 becomes 1 ms; otherwise the
        // timer would stay due at the same instant and AdvanceTestClock would never finish.
        auto& i = *t->impl_;
        if (t->singleShot_) i.armed = false;
        else Arm(t, i.interval > 0 ? i.interval : 1);
        // The handler may free the timer.
        if (auto f = t->OnTimeout) f();
    }
};

bool ClockState::on = false;
std::uint64_t ClockState::now = 0;
std::uint64_t ClockState::lastOrder = 0;
std::uint64_t ClockState::realAtOn = 0;
std::uint64_t ClockState::nowAtOn = 0;

namespace {
std::uint64_t RealTicks()
{
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

TClockTimer::TClockTimer() : impl_(std::make_unique<Impl>())
{
    QObject::connect(&impl_->real, &QTimer::timeout, [this] {
        // The Qt timer itself repeats, so a single shot is made by stopping it at its first
        // timeout.
        if (singleShot_) impl_->real.stop();
        if (auto f = OnTimeout) f();
    });
    ClockState::All().insert(this);
}

TClockTimer::~TClockTimer() { ClockState::All().erase(this); }

void TClockTimer::Start(int ms)
{
    ms = ms < 0 ? 0 : ms;
    impl_->interval = ms;
    if (ClockState::on) {
        impl_->real.stop();
        ClockState::Arm(this, ms);
    } else {
        impl_->armed = false;
        impl_->real.start(ms);
    }
}

void TClockTimer::Stop()
{
    impl_->real.stop();
    impl_->armed = false;
}

bool TClockTimer::Active() const { return impl_->armed || impl_->real.isActive(); }

void SetTestClock(bool on)
{
    if (on == ClockState::on) return;
    // Set before the loop below, because Start picks the clock by it. Each running timer waits its
    // whole interval again: one with 300 of 1000 ms left gets 1000.
    ClockState::on = on;
    if (on) {
        ClockState::realAtOn = RealTicks();
        ClockState::nowAtOn = ClockState::now;
    }
    // Timers running keep running, on the other clock, from now.
    for (TClockTimer* t : ClockState::All()) {
        if (!t->Active()) continue;
        t->Start(t->impl_->interval);
    }
}

bool TestClockOn() { return ClockState::on; }

std::uint32_t TestClockToNextTimer()
{
    std::uint64_t next = UINT64_MAX;
    for (TClockTimer* t : ClockState::All())
        if (t->impl_->armed) next = std::min(next, t->impl_->due);
    // At time 100 with the next timer due at 250 this gives 150. With nothing armed, or a timer
    // already due, it gives 1, so the answer is never 0.
    return next != UINT64_MAX && next > ClockState::now ? std::uint32_t(std::min<std::uint64_t>(next - ClockState::now, UINT32_MAX)) : 1;
}

std::uint64_t ClockTicks()
{
    // Switched on at a real count of 5000 with the test clock at 200, a test time of 350 reads as
    // 5150.
    if (!ClockState::on) return RealTicks();
    // From the real count at the switch, on by what the test clock moved since.
    return ClockState::realAtOn + (ClockState::now - ClockState::nowAtOn);
}

void AdvanceTestClock(std::uint32_t ms)
{
    const std::uint64_t until = ClockState::now + ms;
    for (;;) {
        // Searched afresh after every firing, since a handler may start, stop or free timers.
        // Advancing by 10 from 0 fires a 4 ms repeating timer at 4 and 8, then leaves the clock at
        // 10.
        TClockTimer* next = nullptr;
        for (TClockTimer* t : ClockState::All()) {
            const auto& i = *t->impl_;
            if (!i.armed || i.due > until) continue;
            if (!next || i.due < next->impl_->due || (i.due == next->impl_->due && i.order < next->impl_->order))
                next = t;
        }
        if (!next) break;
        // The clock stands at the due time while the handler runs, so repeats count from there and
        // do not drift.
        ClockState::now = next->impl_->due;
        ClockState::Fire(next);
    }
    ClockState::now = until;
}

}  // namespace platform
