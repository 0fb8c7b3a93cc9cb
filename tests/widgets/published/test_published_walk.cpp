// Every name that data/published.tsv lists for a component class or one of its parts: a new
// instance has the listed default; at defaults a stream holds only the names listed as always
// written; each name set alone to another value is written, read into a new instance of the
// class the stream names by another process of this binary, and every setting compared there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "PublishedSpecimens.h"
#include "platform/TestRig.h"

using namespace pubtest;
using platform::TComponent;

namespace {

const char* const kWalkDir = "PUBLISHED_WALK_DIR";

struct Case {
    std::string what;  // "Class.Name"
    std::string want;  // the specimen's settings once set
};

const std::string* Known(const std::map<std::string, std::string>& m, const Row& r)
{
    auto it = m.find(r.cls + "." + r.name);
    if (it == m.end()) it = m.find(r.name);
    return it == m.end() ? nullptr : &it->second;
}

// Each listed class that has a specimen: its part (the class itself or an inner part) and
// what it publishes.
template <class Visit> void WalkListedParts(const NameList& names, Visit visit)
{
    for (const std::string& cls : names.classes) {
        const Place* where = PlaceOf(cls);
        if (!where) continue;
        std::unique_ptr<TComponent> owner = MakeSpecimen(where->owner, "", cls);
        TPersistent* part = SubAt(*owner, where->path);
        if (!part) continue;
        visit(cls, *where, *owner, platform::PublishedOf(*part));
    }
}


}  // namespace

// The child's part: each stream read into a new component of the class it names.
TEST(PublishedWalk, EveryListedNameTravelsToANewInstanceOfAnotherProcess)
{
    platform::EnsurePlatform();
    if (const char* dir = std::getenv(kWalkDir)) {
        ReadEachStream(dir, [](TComponent& c, const std::string& base) {
            const std::string place = Load(base + ".place");
            TPersistent* part = SubAt(c, place);
            return part ? Join(Snapshot(*part)) : "no part at " + place;
        });
        return;
    }
    const NameList names = ReadNames();
    testsupport::TempDir dir("published-walk");
    std::vector<Case> cases;
    std::vector<std::string> problems;
    for (const std::string& cls : names.classes) {
        const Place* where = PlaceOf(cls);
        if (!where) {
            if (!Abstract().count(cls)) problems.push_back(cls + ": no specimen to walk it on");
            continue;
        }
        for (const Row& r : names.rows.at(cls)) {
            if (Known(NotAlone(), r) || r.type.find("(sub-object)") != std::string::npos || r.def == "object") continue;
            std::unique_ptr<TComponent> owner = MakeSpecimen(where->owner, r.cls + "." + r.name, cls);
            TPersistent* part = SubAt(*owner, where->path);
            if (!part) {
                problems.push_back(cls + ": no part at " + where->path);
                break;
            }
            const TPropertyList list = platform::PublishedOf(*part);
            const TPropInfo* p = list.Find(r.name);
            if (!p) {
                problems.push_back(cls + "." + r.name + ": not published");
                continue;
            }
            const std::string before = ValueText(*p);
            bool taken = false;
            for (auto& set : Candidates(*p)) {
                try {
                    set(*p);
                } catch (const std::exception&) {
                    continue;
                }
                if (ValueText(*p) != before) {
                    taken = true;
                    break;
                }
            }
            if (!taken) {
                if (!Known(Untakeable(), r)) problems.push_back(cls + "." + r.name + ": took no other value");
                continue;
            }
            const int i = int(cases.size());
            const std::string base = dir.file(std::to_string(i));
            Save(base + ".stream", Write(*owner));
            Save(base + ".place", where->path);
            cases.push_back({cls + "." + r.name, Join(Snapshot(*part))});
        }
    }
    ASSERT_TRUE(InChild("PublishedWalk.EveryListedNameTravelsToANewInstanceOfAnotherProcess", kWalkDir, dir.str()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string got = Load(dir.file(std::to_string(i)) + ".got");
        if (got == cases[i].want || ChangedByLoaded().count(cases[i].what)) continue;
        problems.push_back(cases[i].what + ":" + Differences(cases[i].want, got));
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << cases.size() << " cases:\n" << Listed(problems);
}

// A new instance shows the listed defaults, and written at them holds only the names listed
// as always written, each of those once.
TEST(PublishedWalk, ANewInstanceHasTheListedDefaultsAndWritesOnlyTheAlwaysWrittenNames)
{
    platform::EnsurePlatform();
    const NameList names = ReadNames();
    std::vector<std::string> problems;
    WalkListedParts(names, [&](const std::string& cls, const Place& where, TComponent& owner, const TPropertyList& list) {
        std::set<std::string> always;
        for (const Row& r : names.rows.at(cls)) {
            if (r.Always()) always.insert(r.name);
            const TPropInfo* p = list.Find(r.name);
            if (!p) {
                problems.push_back(cls + "." + r.name + ": not published");
                continue;
            }
            if (IsSubObject(*p)) continue;
            std::string want;
            if (!DefaultText(*p, r.def, want)) continue;
            if (ValueText(*p) != want) problems.push_back(cls + "." + r.name + ": " + ValueText(*p) + " where " + want + " is listed");
        }
        if (!where.path.empty()) return;  // parts are written with their owner's names
        std::multiset<std::string> written;
        const std::string bytes = Write(owner);
        for (const std::string& n : WrittenNames(bytes)) written.insert(n);
        // Its own inner parts are not children in a stream.
        for (const std::string& child : WrittenChildren(bytes)) problems.push_back(cls + ": writes a child " + child);
        for (const std::string& n : written)
            if (!always.count(n) && !WrittenAtDefault().count(cls + "." + n))
                problems.push_back(cls + ": writes " + n + " at its default");
        for (const std::string& n : always)
            if (written.count(n) != 1 && !NotAlone().count(n)) problems.push_back(cls + ": does not write " + n + " once");
    });
    EXPECT_TRUE(problems.empty()) << Listed(problems);
}

// The code publishes what the list gives, and the list every name the code publishes.
TEST(PublishedWalk, TheCodePublishesTheListedNamesInTheListedOrder)
{
    platform::EnsurePlatform();
    const NameList names = ReadNames();
    std::vector<std::string> problems;
    WalkListedParts(names, [&](const std::string& cls, const Place&, TComponent&, const TPropertyList& list) {
        std::set<std::string> listed;
        for (const Row& r : names.rows.at(cls)) listed.insert(r.name);
        for (const TPropInfo& p : list.Items())
            if (!listed.count(p.Name) && !BeyondTheList().count(cls + "." + p.Name) && !BeyondTheList().count(p.Name))
                problems.push_back(cls + "." + p.Name + ": published, not listed");
        // The listed order, where both have the name.
        std::vector<std::string> codeOrder, listOrder;
        for (const TPropInfo& p : list.Items())
            if (listed.count(p.Name)) codeOrder.push_back(p.Name);
        for (const Row& r : names.rows.at(cls))
            if (list.Find(r.name)) listOrder.push_back(r.name);
        if (codeOrder != listOrder && !OrderLeftOut().count(cls)) {
            std::string a, b;
            for (const auto& n : codeOrder) a += n + " ";
            for (const auto& n : listOrder) b += n + " ";
            problems.push_back(cls + ": order\n    code: " + a + "\n    list: " + b);
        }
    });
    EXPECT_TRUE(problems.empty()) << Listed(problems);
}

// Each part's listed defaults are a new instance's of its class, made apart from the part its
// owner holds (an owner may give its part other values: those are not the class's defaults).
TEST(PublishedWalk, ANewInstanceOfEachPartClassHasTheListedDefaults)
{
    platform::EnsurePlatform();
    const NameList names = ReadNames();
    std::vector<std::string> problems;
    int parts = 0;
    for (const std::string& cls : names.classes) {
        const Place* where = PlaceOf(cls);
        if (!where || where->path.empty() || NoFreshPart().count(cls)) continue;
        std::unique_ptr<TComponent> owner = MakeSpecimen(where->owner, "", cls);
        std::unique_ptr<TPersistent> fresh = FreshPart(cls, *owner);
        if (!fresh) {
            problems.push_back(cls + ": no new instance to read");
            continue;
        }
        ++parts;
        const TPropertyList list = platform::PublishedOf(*fresh);
        for (const Row& r : names.rows.at(cls)) {
            const TPropInfo* p = list.Find(r.name);
            std::string want;
            if (!p) problems.push_back(cls + "." + r.name + ": not published by a new instance");
            else if (!IsSubObject(*p) && DefaultText(*p, r.def, want) && ValueText(*p) != want)
                problems.push_back(cls + "." + r.name + ": " + ValueText(*p) + " where " + want + " is listed");
        }
    }
    EXPECT_GT(parts, 30);
    EXPECT_TRUE(problems.empty()) << Listed(problems);
}
