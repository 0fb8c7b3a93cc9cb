/*
 * Exercises a monitor component whose counters turn raw statistics into figures, and the
 * statistics source that reads a /proc tree. The first group swaps in a scripted source through a
 * global hook, so each test sets the raw value and the clock by hand, asks a counter for its
 * value, then compares the result and the logged calls. The second group writes small text files
 * into a temporary directory and reads them back through the real source. The last test joins both
 * halves on the running system, where it can check only ranges and signs.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/StringList.h"
#include "platform/TestRig.h"
#include "platform/system/PerfData.h"
#include "support/TestSupport.h"
#include "widgets/html/SysMon.h"

using namespace html;
using platform::DWORD;

namespace {

// Statistics under the test's control, with a log of every live-area call.
struct FakeStats : platform::PerfStatistics {
    // An empty optional stands for data that is not there: without a value, Start and Read fail
    // although the counter can still be opened and described.
    struct Entry {
        std::optional<std::string> description, differentiate;
        std::optional<DWORD> value;
    };
    // The map's order decides the order of the lists: KERNEL before VMM, and cPageFaults before
    // cpgFree because 'P' sorts before 'p'. The list test relies on this.
    std::map<std::string, std::map<std::string, Entry>> objects;
    bool live = true;
    DWORD tick = 0;
    // Start, Read and Stop write their entry before looking the counter up, so failed attempts
    // show here as well.
    std::vector<std::string> log;
    // TickCount and Connect are not counted, so a count of zero says nothing about those two.
    int touches = 0;
    std::string connectedTo;
    // Not owned. While it is null, Connect reports that no remote machine answered.
    PerfStatistics* remote = nullptr;

    // Looks up with find rather than operator[], which would add an empty object or counter and so
    // change what later lists and lookups return.
    Entry* Find(const std::string& o, const std::string& c)
    {
        auto oi = objects.find(o);
        if (oi == objects.end()) return nullptr;
        auto ci = oi->second.find(c);
        return ci == oi->second.end() ? nullptr : &ci->second;
    }
    std::vector<std::string> Objects() override
    {
        ++touches;
        std::vector<std::string> out;
        for (auto& [k, v] : objects) out.push_back(k);
        return out;
    }
    std::vector<std::string> Counters(const std::string& o) override
    {
        ++touches;
        std::vector<std::string> out;
        if (auto oi = objects.find(o); oi != objects.end())
            for (auto& [k, v] : oi->second) out.push_back(k);
        return out;
    }
    bool OpenCounter(const std::string& o, const std::string& c, platform::PerfCounterKey& key) override
    {
        ++touches;
        Entry* e = Find(o, c);
        if (!e) return false;
        key.Description = e->description;
        key.Differentiate = e->differentiate;
        return true;
    }
    bool LiveDataPresent() override
    {
        ++touches;
        return live;
    }
    // Success depends on a value being present, not on its size, so a counter standing at 0 still
    // starts.
    bool Start(const std::string& o, const std::string& c) override
    {
        ++touches;
        log.push_back("start " + o + "\\" + c);
        Entry* e = Find(o, c);
        return e && e->value;
    }
    // On failure v keeps whatever the caller put there.
    bool Read(const std::string& o, const std::string& c, DWORD& v) override
    {
        ++touches;
        log.push_back("read " + o + "\\" + c);
        Entry* e = Find(o, c);
        if (!e || !e->value) return false;
        v = *e->value;
        return true;
    }
    // Needs only the entry, not a value, so a counter whose figure has vanished can still be
    // stopped.
    bool Stop(const std::string& o, const std::string& c) override
    {
        ++touches;
        log.push_back("stop " + o + "\\" + c);
        return Find(o, c) != nullptr;
    }
    DWORD TickCount() override { return tick; }
    PerfStatistics* Connect(const std::string& machine) override
    {
        connectedTo = machine;
        return remote;
    }
};

// The source is installed before the test body runs and removed after it. Monitors local to a test
// are therefore destroyed while stats is still in place, and their stop calls land in its log.
struct SysMonTest : ::testing::Test {
    FakeStats stats;
    void SetUp() override
    {
        // The three entries cover a plain figure, a running total that must become a rate, and a
        // counter with no flag text, which is read as a plain figure.
        stats.objects["KERNEL"]["CPUUsage"] = {"Processor Usage (%)", "FALSE", 12};
        stats.objects["VMM"]["cPageFaults"] = {"Page faults", "TRUE", 1000};
        stats.objects["VMM"]["cpgFree"] = {"Free memory", std::nullopt, 777};
        platform::SetPerfStatisticsForTesting(&stats);
    }
    void TearDown() override { platform::SetPerfStatisticsForTesting(nullptr); }

    TMonObject* Counter(TSysMon& mon, const std::string& o, const std::string& c)
    {
        TMonObject* m = mon.Monitors()->Add();
        m->SetSysObject(o);
        m->SetCounter(c);
        return m;
    }
};

TEST_F(SysMonTest, VersionIsFixed)
{
    TSysMon mon;
    EXPECT_EQ(mon.GetVersionNr(), 0x01010000u);
    mon.SetVersion("9.9.9.9");
    EXPECT_EQ(mon.Version(), "1.1.0.0");
}

TEST_F(SysMonTest, NewCounterStartsClear)
{
    TSysMon mon;
    TMonObject* m = mon.Monitors()->Add();
    EXPECT_FALSE(m->Differentiate);
    EXPECT_FALSE(m->Started());
    EXPECT_EQ(m->LastTick(), 0u);
    EXPECT_EQ(m->LastValue(), 0u);
    EXPECT_EQ(mon.Monitors()->GetOwner(), &mon);
    EXPECT_EQ(m->Collection(), mon.Monitors());
}

TEST_F(SysMonTest, MissingNameNeverTouchesTheStatistics)
{
    // Both names are needed, so each half is also tried without the other.
    const std::pair<std::string, std::string> cases[] = {{"", ""}, {"KERNEL", ""}, {"", "CPUUsage"}};
    for (const auto& [o, c] : cases) {
        TSysMon mon;
        TMonObject* m = Counter(mon, o, c);
        // Cleared after the names are set, so that only the calls below are counted.
        stats.touches = 0;
        EXPECT_EQ(m->GetValue(), -1) << o << "\\" << c;
        EXPECT_EQ(m->GetName(), "");
        EXPECT_FALSE(m->GetDiff());
        m->MonStart();
        m->MonStop();
        EXPECT_FALSE(m->Started());
        EXPECT_EQ(stats.touches, 0) << o << "\\" << c;
    }
}

TEST_F(SysMonTest, RawCounterReadsItsFigure)
{
    TSysMon mon;
    TMonObject* m = Counter(mon, "KERNEL", "CPUUsage");
    stats.tick = 5000;
    EXPECT_EQ(m->GetValue(), 12);
    EXPECT_TRUE(m->Started());
    EXPECT_FALSE(m->Differentiate);
    EXPECT_EQ(m->LastValue(), 12u);
    EXPECT_EQ(m->LastTick(), 5000u);
    stats.objects["KERNEL"]["CPUUsage"].value = 0xFFFFFFFFu;  // a 32-bit figure reads signed
    // The result equals the failure value, so -1 alone does not tell a caller that a reading
    // failed.
    EXPECT_EQ(m->GetValue(), -1);
}

TEST_F(SysMonTest, NoLiveDataGivesMinusOneAndRetriesStart)
{
    stats.live = false;
    TSysMon mon;
    TMonObject* m = Counter(mon, "VMM", "cPageFaults");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m->GetValue(), -1);
        EXPECT_FALSE(m->Started());
    }
    // The description area still answers: each retry re-reads the running-total flag.
    EXPECT_TRUE(m->Differentiate);
    // Failed tries must not move the base. With value and tick still 0, the first good reading
    // below covers the whole total: 1000 * 1000 / 2000 = 500.
    EXPECT_EQ(m->LastValue(), 0u);
    // Once the live area appears the counter starts.
    stats.live = true;
    stats.tick = 2000;
    EXPECT_EQ(m->GetValue(), 500);  // 1000 over the 2 s since the system started
    EXPECT_TRUE(m->Started());
}

TEST_F(SysMonTest, RatePerSecond)
{
    TSysMon mon;
    TMonObject* m = Counter(mon, "VMM", "cPageFaults");
    stats.tick = 4000;
    // Ticks are milliseconds and the base starts at 0, so this is 1000 * 1000 / 4000.
    EXPECT_EQ(m->GetValue(), 250);  // the first reading divides by the time since start
    EXPECT_TRUE(m->Differentiate);

    // Here dt is the number of milliseconds since the previous step, and want is the change in raw
    // * 1000 / dt, rounded to a whole number.
    struct Step {
        DWORD raw;
        DWORD dt;
        int want;
    };
    // Each step builds on the raw value of the one before, starting from 1000, so reordering them
    // changes the expected rates. The last step scales a change of 3000000 by 1000, and 3000000000
    // no longer fits a signed 32-bit integer.
    const Step steps[] = {
        {1500, 1000, 500},        // 500 over a second
        {1501, 2000, 0},          // 0.5 rounds to the even 0
        {1504, 2000, 2},          // 1.5 rounds to the even 2
        {1504, 500, 0},           // no change
        {1503, 2000, 0},          // -0.5 rounds to 0
        {3001503, 1000, 3000000}, // large change: no 32-bit overflow in the scaling
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        stats.tick += s.dt;
        stats.objects["VMM"]["cPageFaults"].value = s.raw;
        EXPECT_EQ(m->GetValue(), s.want) << "step " << i;
    }
    // A running total that wraps past 2^32 still gives its true change.
    stats.objects["VMM"]["cPageFaults"].value = 0xFFFFFF00u;
    stats.tick += 1000;
    // The result is ignored; the call only makes 0xFFFFFF00 the base for the next reading.
    m->GetValue();
    stats.objects["VMM"]["cPageFaults"].value = 0x100u;
    stats.tick += 1000;
    // Modulo 2^32, 0x100 - 0xFFFFFF00 is 0x200, or 512 over one second. The small fall from 1504
    // to 1503 above needs the same difference taken as signed, or it would come out as a huge
    // rate.
    EXPECT_EQ(m->GetValue(), 0x200);
}

TEST_F(SysMonTest, FirstReadingOfATotalPast2To31IsPositive)
{
    TSysMon mon;
    TMonObject* m = Counter(mon, "VMM", "cPageFaults");
    // Read as a signed number this total would be negative. The first reading has to take it as
    // unsigned: 3221225472 * 1000 / 1000000 = 3221225.472, which rounds to 3221225.
    stats.objects["VMM"]["cPageFaults"].value = 0xC0000000u;  // 3221225472 since start
    stats.tick = 1000000;
    EXPECT_EQ(m->GetValue(), 3221225);
    stats.objects["VMM"]["cPageFaults"].value = 0xC0000000u + 500;
    stats.tick += 1000;
    EXPECT_EQ(m->GetValue(), 500);
}

TEST_F(SysMonTest, NoTimePassedGivesNoRateAndKeepsTheBase)
{
    TSysMon mon;
    TMonObject* m = Counter(mon, "VMM", "cPageFaults");
    stats.tick = 1000;
    m->GetValue();
    stats.objects["VMM"]["cPageFaults"].value = 1100;
    // The tick is still 1000, so there is no time to divide by. The reading is refused and 1100
    // must not become the new base.
    EXPECT_EQ(m->GetValue(), -1);
    EXPECT_EQ(m->LastValue(), 1000u);
    stats.tick = 2000;
    stats.objects["VMM"]["cPageFaults"].value = 1300;
    // 1300 - 1000 over one second. Had the refused reading moved the base to 1100, this would give
    // 200.
    EXPECT_EQ(m->GetValue(), 300);
}

TEST_F(SysMonTest, UnreadableValueKeepsTheLastReading)
{
    TSysMon mon;
    TMonObject* m = Counter(mon, "VMM", "cpgFree");
    stats.tick = 100;
    EXPECT_EQ(m->GetValue(), 777);
    // Only the value goes; the entry stays and the counter was already started, so it is the read
    // that fails.
    stats.objects["VMM"]["cpgFree"].value.reset();
    stats.tick = 200;
    EXPECT_EQ(m->GetValue(), -1);
    EXPECT_EQ(m->LastValue(), 777u);
    // Value and tick must stay a pair from the same reading, since a rate is worked out from both.
    EXPECT_EQ(m->LastTick(), 100u);
}

TEST_F(SysMonTest, UnknownCounterGivesMinusOneAndNoName)
{
    TSysMon mon;
    TMonObject* m = Counter(mon, "KERNEL", "VMs");
    for (int i = 0; i < 2; ++i) {
        // Cleared on each round, so the second round proves that a failed start is tried again.
        // The log also shows that a failed start does not hold back the read.
        stats.log.clear();
        EXPECT_EQ(m->GetValue(), -1);
        EXPECT_FALSE(m->Started());
        EXPECT_EQ(stats.log, (std::vector<std::string>{"start KERNEL\\VMs", "read KERNEL\\VMs"}));
    }
    EXPECT_EQ(m->GetName(), "");
    m->Differentiate = true;
    EXPECT_FALSE(m->GetDiff());
    EXPECT_TRUE(m->Differentiate);  // a key that does not open leaves the flag
}

TEST_F(SysMonTest, ChangingANameStopsTheCounterFirst)
{
    TSysMon mon;
    TMonObject* m = Counter(mon, "KERNEL", "CPUUsage");
    m->GetValue();
    ASSERT_TRUE(m->Started());
    stats.log.clear();
    // The stop has to go out under the old names; once the object name has changed, the started
    // counter could no longer be addressed.
    m->SetSysObject("VMM");
    EXPECT_EQ(stats.log, (std::vector<std::string>{"stop KERNEL\\CPUUsage"}));
    EXPECT_FALSE(m->Started());
    m->SetCounter("cpgFree");  // not started: nothing to stop
    EXPECT_EQ(stats.log.size(), 1u);
    EXPECT_EQ(m->GetValue(), 777);
    // The new counter is started on its first reading, not when its name is set.
    EXPECT_EQ(stats.log, (std::vector<std::string>{"stop KERNEL\\CPUUsage", "start VMM\\cpgFree", "read VMM\\cpgFree"}));
}

TEST_F(SysMonTest, DestroyingStopsStartedCounters)
{
    {
        // The inner block destroys the monitor while stats lives on, so the log can be checked
        // afterwards. The middle counter is never started and must not be stopped; the other two
        // stop in reverse order of creation.
        TSysMon mon;
        Counter(mon, "KERNEL", "CPUUsage")->GetValue();
        Counter(mon, "VMM", "cpgFree");
        Counter(mon, "VMM", "cPageFaults")->MonStart();
        stats.log.clear();
    }
    EXPECT_EQ(stats.log, (std::vector<std::string>{"stop VMM\\cPageFaults", "stop KERNEL\\CPUUsage"}));
}

TEST_F(SysMonTest, StopClearsStartedEvenWithoutLiveData)
{
    TSysMon mon;
    TMonObject* m = Counter(mon, "KERNEL", "CPUUsage");
    m->MonStart();
    ASSERT_TRUE(m->Started());
    stats.live = false;
    stats.log.clear();
    m->MonStop();
    EXPECT_FALSE(m->Started());
    // With no live area there is nothing to call, yet the flag must still drop so that a later
    // reading starts the counter afresh.
    EXPECT_TRUE(stats.log.empty());
}

TEST_F(SysMonTest, DiffFlagNeedsExactTRUE)
{
    struct Case {
        std::optional<std::string> text;
        bool want;
    };
    // Text counts only up to its first NUL, so the six characters of "TRUE\0x" match. Lower case,
    // a trailing space and the 300-character text do not.
    const Case cases[] = {{"TRUE", true}, {"true", false}, {"TRUE ", false}, {"", false}, {std::nullopt, false},
                          {std::string("TRUE\0x", 6), true}, {std::string(300, 'T'), false}};
    TSysMon mon;
    TMonObject* m = Counter(mon, "VMM", "cPageFaults");
    for (const Case& c : cases) {
        stats.objects["VMM"]["cPageFaults"].differentiate = c.text;
        // Starts from the opposite value, so a GetDiff that left the flag alone would fail. A
        // missing text clears the flag here, unlike a key that does not open, which leaves it.
        m->Differentiate = !c.want;
        EXPECT_EQ(m->GetDiff(), c.want) << (c.text ? *c.text : "(none)");
        EXPECT_EQ(m->Differentiate, c.want);
    }
}

TEST_F(SysMonTest, NameIsTheDescriptionText)
{
    struct Case {
        std::optional<std::string> text;
        std::string want;
    };
    // 255 characters is the longest text returned. One more gives an empty name rather than a
    // shortened one, and an embedded NUL ends the text early.
    const Case cases[] = {{"Page faults", "Page faults"}, {std::nullopt, ""}, {std::string("Cut\0rest", 8), "Cut"},
                          {std::string(255, 'a'), std::string(255, 'a')}, {std::string(256, 'a'), ""}};
    TSysMon mon;
    TMonObject* m = Counter(mon, "VMM", "cPageFaults");
    for (const Case& c : cases) {
        stats.objects["VMM"]["cPageFaults"].description = c.text;
        EXPECT_EQ(m->GetName(), c.want);
    }
}

TEST_F(SysMonTest, MachineFallsBackToLocalAndUsesARemoteThatAnswers)
{
    // Declared before the monitor so that it is destroyed after it, because counters started on
    // the remote source may still be stopped there.
    FakeStats remote;
    TSysMon mon;
    TMonObject* m = Counter(mon, "VMM", "cPageFaults");
    mon.Machine = "far";
    // stats.remote is still null, so the connection yields nothing and the name comes from the
    // local entry. The machine name is passed on with two backslashes in front.
    EXPECT_EQ(m->GetName(), "Page faults");
    EXPECT_EQ(stats.connectedTo, "\\\\far");

    remote.objects["VMM"]["cPageFaults"] = {"Remote faults", "FALSE", 42};
    stats.remote = &remote;
    EXPECT_EQ(m->GetName(), "Remote faults");
    EXPECT_EQ(m->GetValue(), 42);
    EXPECT_FALSE(m->Differentiate);
    // The lists always come from the local computer.
    stats.touches = remote.touches = 0;
    EXPECT_EQ(mon.SysObjects()->Count(), 2);
    EXPECT_EQ(remote.touches, 0);
}

TEST_F(SysMonTest, ListsObjectsAndCounters)
{
    TSysMon mon;
    base::TStringList* list = mon.SysObjects();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get(0), "KERNEL");
    EXPECT_EQ(list->Get(1), "VMM");
    // A caller that needs the objects after asking for counters has to copy them first, as the
    // same list is overwritten.
    EXPECT_EQ(mon.Counters("VMM"), list);  // one list, refilled
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get(0), "cPageFaults");
    EXPECT_EQ(mon.Counters("")->Count(), 0);
    EXPECT_EQ(mon.Counters("NOPE")->Count(), 0);
}

TEST_F(SysMonTest, CollectionIndexing)
{
    TSysMon mon;
    TMonCollection* c = mon.Monitors();
    TMonObject* a = c->Add();
    // Inserting at 0 moves the earlier item from index 0 to 1.
    TMonObject* b = c->Insert(0);
    EXPECT_EQ(c->GetItem(0), b);
    EXPECT_EQ(a->Index(), 1);
    // With two items the valid indexes are 0 and 1.
    EXPECT_THROW(c->GetItem(2), base::EListError);
    EXPECT_THROW(c->GetItem(-1), base::EListError);
    EXPECT_THROW(c->Insert(3), base::EListError);
    EXPECT_THROW(c->SetItem(0, *a), base::EConvertError);  // the item has no Assign of its own
    c->Delete(0);
    EXPECT_EQ(c->Count(), 1);
    EXPECT_EQ(c->GetItem(0), a);

    // Created without an owner; SetMonitors makes the monitor its owner, so the test does not
    // delete it.
    auto* other = new TMonCollection(nullptr);
    other->Add();
    mon.SetMonitors(other);
    EXPECT_EQ(mon.Monitors(), other);
    EXPECT_EQ(other->GetOwner(), &mon);
}

// --- The figures of a /proc tree ---

struct ProcTree {
    // Must stay ahead of root, which is initialised from it; members are initialised in the order
    // they are declared.
    testsupport::TempDir dir{"korvelo-proc"};
    std::filesystem::path root = dir.path();
    // Opening the stream empties an existing file, so a second Write replaces the text. The
    // temporary stream closes at the end of the statement, which puts the text on disk before the
    // next read.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
};

// Uses the page size of the machine running the test: with 4096-byte pages, 64 kB is 16 pages.
DWORD Pages(std::uint64_t kb)
{
    return DWORD(kb * 1024 / std::uint64_t(sysconf(_SC_PAGESIZE)));
}

TEST(ProcStatistics, ReadsTheFiguresOfItsTree)
{
    ProcTree tree;
    tree.Write("stat", "cpu  100 0 100 800 0 0 0 0 0 0\ncpu0 100 0 100 800 0 0 0 0 0 0\n");
    tree.Write("meminfo", "MemTotal:  8000000 kB\nMemFree:   1024000 kB\nBuffers:     4096 kB\n"
                          "Cached:    400000 kB\nSwapCached:    8 kB\nSwapTotal: 2048000 kB\n"
                          "SwapFree:  2000000 kB\nMlocked:        64 kB\nCommitted_AS: 3000000 kB\n");
    tree.Write("vmstat", "nr_free_pages 1\npgfault 123456789012\npgmajfault 3\npswpin 17\npswpout 29\n");
    tree.Write("loadavg", "0.10 0.20 0.30 2/345 6789\n");
    auto s = platform::MakeProcPerfStatistics(tree.root.string());
    ASSERT_TRUE(s->LiveDataPresent());

    struct Case {
        const char* object;
        const char* counter;
        DWORD want;
    };
    // Some figures are derived: swap in use is 2048000 - 2000000 = 48000 kB, the disk cache is
    // 400000 + 4096 kB, and the thread count is the number after the slash in "2/345".
    const Case cases[] = {
        {"KERNEL", "Threads", 345},
        {"VMM", "cpgFree", Pages(1024000)},
        {"VMM", "cpgDiskcache", Pages(404096)},  // buffers and page cache, not SwapCached
        {"VMM", "cpgCommit", Pages(3000000)},
        {"VMM", "cpgLocked", Pages(64)},
        {"VMM", "cpgSwapfile", Pages(2048000)},
        {"VMM", "cpgSwapfileInUse", Pages(48000)},
        {"VMM", "cPageFaults", DWORD(123456789012ull & 0xFFFFFFFFu)},  // wraps as a 32-bit total
        {"VMM", "cPageIns", 17},
        {"VMM", "cPageOuts", 29},
    };
    for (const Case& c : cases) {
        DWORD v = 0;
        EXPECT_TRUE(s->Start(c.object, c.counter)) << c.counter;
        ASSERT_TRUE(s->Read(c.object, c.counter, v)) << c.counter;
        EXPECT_EQ(v, c.want) << c.counter;
    }

    // Processor usage: busy share of the time since the previous reading.
    DWORD v = 99;
    // Start takes the baseline. Without it the first reading would show the share since boot, 200
    // busy of 1000, instead of 0.
    ASSERT_TRUE(s->Start("KERNEL", "CPUUsage"));
    ASSERT_TRUE(s->Read("KERNEL", "CPUUsage", v));
    EXPECT_EQ(v, 0u);  // no time has passed since the start
    // The total grows from 1000 to 1100, while idle and I/O wait together grow from 800 to 840,
    // which leaves 60 busy.
    tree.Write("stat", "cpu  160 0 100 820 20 0 0 0 0 0\n");  // 60 busy of 100
    ASSERT_TRUE(s->Read("KERNEL", "CPUUsage", v));
    EXPECT_EQ(v, 60u);
    ASSERT_TRUE(s->Read("KERNEL", "CPUUsage", v));
    EXPECT_EQ(v, 60u);  // no new time: the last share stands
    tree.Write("stat", "cpu  160 0 100 1020 20 0 0 0 0 0\n");  // idle all along
    ASSERT_TRUE(s->Read("KERNEL", "CPUUsage", v));
    EXPECT_EQ(v, 0u);
}

TEST(ProcStatistics, DescribesWhatItServes)
{
    // Names and descriptions do not come from the tree, so they are served even for a path that
    // does not exist.
    auto s = platform::MakeProcPerfStatistics("/nonexistent-proc");
    EXPECT_EQ(s->Objects(), (std::vector<std::string>{"KERNEL", "VMM"}));
    EXPECT_TRUE(s->Counters("NOPE").empty());
    platform::PerfCounterKey key;
    ASSERT_TRUE(s->OpenCounter("VMM", "cPageFaults", key));
    EXPECT_EQ(key.Differentiate, "TRUE");
    EXPECT_EQ(key.Description, "Page faults");
    ASSERT_TRUE(s->OpenCounter("KERNEL", "CPUUsage", key));
    EXPECT_EQ(key.Differentiate, "FALSE");
    EXPECT_FALSE(s->OpenCounter("KERNEL", "VMs", key));
    // Names are matched with regard to case.
    EXPECT_FALSE(s->OpenCounter("kernel", "CPUUsage", key));
    // A tree without the files publishes no live figures.
    EXPECT_FALSE(s->LiveDataPresent());
    DWORD v = 0;
    EXPECT_FALSE(s->Start("VMM", "cpgFree"));
    EXPECT_FALSE(s->Read("VMM", "cpgFree", v));
}

TEST(ProcStatistics, MissingFieldsCannotBeRead)
{
    ProcTree tree;
    // Some files exist, so live data counts as present, but the fields asked for below are
    // missing. Each must fail on its own instead of reading as 0.
    tree.Write("meminfo", "MemTotal: 100 kB\n");
    tree.Write("stat", "intr 1 2 3\n");
    auto s = platform::MakeProcPerfStatistics(tree.root.string());
    DWORD v = 0;
    EXPECT_TRUE(s->LiveDataPresent());
    EXPECT_FALSE(s->Read("VMM", "cpgFree", v));
    EXPECT_FALSE(s->Start("KERNEL", "CPUUsage"));
    EXPECT_FALSE(s->Read("KERNEL", "Threads", v));
}

// --- The monitor on this system's own figures ---

TEST(SysMonSystem, ServesRealValuesAndRates)
{
    platform::RealClock realTime;  // the system's own figures, over real time
    // Null selects the system's own source in place of a scripted one.
    platform::SetPerfStatisticsForTesting(nullptr);
    TSysMon mon;
    base::TStringList* objects = mon.SysObjects();
    EXPECT_GE(objects->IndexOf("KERNEL"), 0);
    EXPECT_GE(objects->IndexOf("VMM"), 0);

    TMonObject* cpu = mon.Monitors()->Add();
    cpu->SetSysObject("KERNEL");
    cpu->SetCounter("CPUUsage");
    TMonObject* free = mon.Monitors()->Add();
    free->SetSysObject("VMM");
    free->SetCounter("cpgFree");
    TMonObject* threads = mon.Monitors()->Add();
    threads->SetSysObject("KERNEL");
    threads->SetCounter("Threads");
    TMonObject* faults = mon.Monitors()->Add();
    faults->SetSysObject("VMM");
    faults->SetCounter("cPageFaults");

    EXPECT_EQ(cpu->GetName(), "Processor Usage (%)");
    const int usage = cpu->GetValue();
    EXPECT_GE(usage, 0);
    EXPECT_LE(usage, 100);

    std::ifstream meminfo("/proc/meminfo");
    std::string label;
    std::uint64_t totalKb = 0;
    // Takes the label and number from the first line, which is checked to be the memory total; it
    // serves as the upper bound for free pages.
    meminfo >> label >> totalKb;
    ASSERT_EQ(label, "MemTotal:");
    const int freePages = free->GetValue();
    EXPECT_GT(freePages, 0);
    EXPECT_LE(DWORD(freePages), Pages(totalKb));
    EXPECT_GE(threads->GetValue(), 1);

    EXPECT_GE(faults->GetValue(), 0);  // first reading: the average since the system started
    EXPECT_TRUE(faults->Differentiate);
    // Touch fresh memory so that page faults happen, and let the clock move on.
    const DWORD t0 = platform::GetTickCount();
    // Fresh anonymous mappings fault on every first touch; the heap could
    // hand back pages that are already there.
    constexpr std::size_t kBlock = std::size_t(1) << 20;
    // The unsigned difference stays right if the tick count wraps. At least 20 ms must pass, since
    // a second reading in the same tick would give -1 instead of a rate.
    while (platform::GetTickCount() - t0 < 20) {
        void* p = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(p, MAP_FAILED);
        // One write every 4096 bytes touches 256 places in the block. The volatile access keeps
        // the compiler from dropping writes whose results are never read.
        for (std::size_t i = 0; i < kBlock; i += 4096) static_cast<volatile char*>(p)[i] = char(i);
        munmap(p, kBlock);
    }
    EXPECT_GT(faults->GetValue(), 0);

    TMonObject* unknown = mon.Monitors()->Add();
    unknown->SetSysObject("KERNEL");
    unknown->SetCounter("VMs");
    EXPECT_EQ(unknown->GetValue(), -1);
    EXPECT_EQ(unknown->GetName(), "");
}

}  // namespace
