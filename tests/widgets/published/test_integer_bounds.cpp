// Every published integer of every registered class set to the bounds of its declared type and
// to the largest size the setters take, written, and read back by another process: each reads
// back as the component held it once set (a value its setter refuses leaves the component as
// it was, and that is what is written). The settings come from the registry, not a list.
//
// The writing runs class by class in forked processes (a hang or a crash is that class's
// failure); one process of this binary started afresh reads every stream. The normal run takes
// every sixth setting of the walk; KORVELO_INT_BOUNDS=all takes every one (by hand; see
// tests/README.md).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "support/ForkedCase.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

constexpr const char* kDirVar = "KORVELO_INT_BOUNDS_DIR";
constexpr int kLargest = 1000000;

using pubtest::IntSetting;

// Whether every sub-object on the way to the setting is written (a chart's back image only
// with a picture in it): a setting of one that is not is not written at all.
bool WrittenAlong(TPersistent& o, const std::string& path)
{
    TPersistent* at = &o;
    std::size_t from = 0;
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', from)) {
        const std::string name = path.substr(from, dot - from);
        const TPropertyList list = PublishedOf(*at);
        const TPropInfo* p = list.Find(name);
        if (!p || (p->Stored && !p->Stored())) return false;
        at = p->GetObject ? p->GetObject() : nullptr;
        if (!at) return false;
        from = dot + 1;
    }
    return true;
}

bool TakeAll()
{
    const char* v = std::getenv("KORVELO_INT_BOUNDS");
    return v && std::string(v) == "all";
}

// One class's streams: "<n>.stream" and "<n>.meta" (class, path, value set, value held).
std::string WriteClass(const std::string& cls, const std::string& dir, int first, int stride, int& count,
                       int& unwritten)
{
    std::vector<IntSetting> settings;
    {
        std::unique_ptr<TComponent> probe(FindClass(cls)(nullptr));
        std::set<TPersistent*> seen;
        pubtest::Integers(*probe, "", settings, seen);
    }
    std::string problems;
    int n = first;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if ((int(i) + first) % stride) continue;
        const IntSetting& s = settings[i];
        std::vector<std::int64_t> values{s.lo, s.hi};
        if (kLargest > s.lo && kLargest < s.hi) values.push_back(kLargest);
        for (std::int64_t v : values) {
            std::unique_ptr<TComponent> c(FindClass(cls)(nullptr));
            TPropertyList list;
            const TPropInfo* p = pubtest::InfoAt(*c, s.path, list);
            if (!p) {
                problems += cls + " " + s.path + ": not found again\n";
                continue;
            }
            try {
                p->SetOrd(v);
            } catch (const std::exception&) {
                // refused where it is set: the component is written as it was
            }
            if (!WrittenAlong(*c, s.path)) {
                ++unwritten;
                continue;
            }
            std::ofstream(dir + "/" + std::to_string(n) + ".meta")
                << cls << "\n" << s.path << "\n" << v << "\n" << pubtest::ValueAt(*c, s.path) << "\n";
            pubtest::Save(dir + "/" + std::to_string(n) + ".stream", pubtest::Write(*c));
            ++n;
        }
    }
    count = n - first;
    return problems;
}

std::vector<std::string> MetaOf(const std::string& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

TEST(IntegerBounds, EveryPublishedIntegerAtItsBoundsReadsBackInAnotherProcess)
{
    EnsurePlatform();
    if (const char* dir = std::getenv(kDirVar)) {
        for (int i = 0;; ++i) {
            const std::string base = std::string(dir) + "/" + std::to_string(i);
            const std::vector<std::string> meta = MetaOf(base + ".meta");
            if (meta.size() < 4) break;
            std::string got;
            try {
                TMemoryStream m(pubtest::Load(base + ".stream"));
                std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
                got = pubtest::ValueAt(*c, meta[1]);
            } catch (const std::exception& e) {
                got = std::string("refused: ") + e.what();
            }
            pubtest::Save(base + ".got", got);
        }
        return;
    }
    testsupport::TempDir dir("int-bounds");
    const int stride = TakeAll() ? 1 : 6;
    std::vector<std::string> problems;
    int streams = 0, classes = 0, notWritten = 0;
    std::vector<std::string> ownerOnly;
    for (const std::string& cls : RegisteredClassNames()) {
        try {
            std::unique_ptr<TComponent> probe(FindClass(cls)(nullptr));
        } catch (const std::exception&) {
            ownerOnly.push_back(cls);  // made only with an owner of its kind
            continue;
        }
        ++classes;
        // The child counts its streams into a file; the parent goes on from there.
        const std::string countFile = dir.file("count");
        const int first = streams;
        const testsupport::ForkedResult r = testsupport::RunForked(
            [&]() {
                int count = 0, unwritten = 0;
                std::string problems = WriteClass(cls, dir.str(), first, stride, count, unwritten);
                pubtest::Save(countFile, std::to_string(count) + " " + std::to_string(unwritten));
                return problems;
            },
            120);
        if (!r.ok()) problems.push_back(cls + " writing " + r.Describe());
        std::istringstream written(pubtest::Load(countFile));
        int count = 0, unwritten = 0;
        written >> count >> unwritten;
        streams += count;
        notWritten += unwritten;
        std::remove(countFile.c_str());
    }
    ASSERT_TRUE(pubtest::InChild("IntegerBounds.EveryPublishedIntegerAtItsBoundsReadsBackInAnotherProcess", kDirVar,
                                 dir.str()));
    for (int i = 0; i < streams; ++i) {
        const std::string base = dir.file(std::to_string(i));
        const std::vector<std::string> meta = MetaOf(base + ".meta");
        const std::string got = pubtest::Load(base + ".got");
        if (meta.size() < 4 || got != meta[3])
            problems.push_back((meta.size() >= 4 ? meta[0] + " " + meta[1] + " = " + meta[2] + " (held " + meta[3] + ")"
                                                 : std::to_string(i)) +
                               ": read back " + (got.empty() ? "nothing" : got));
    }
    std::printf("INTBOUNDS | %d classes | %d streams | %d settings in a sub-object not written | %zu problems\n",
                classes, streams, notWritten, problems.size());
    std::string owned;
    for (const std::string& c : ownerOnly) owned += " " + c;
    std::printf("INTBOUNDS | made only with an owner:%s\n", owned.c_str());
    EXPECT_GT(streams, 0);
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << streams << ":\n" << pubtest::Listed(problems);
}
