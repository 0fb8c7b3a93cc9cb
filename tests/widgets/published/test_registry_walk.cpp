// Every class a stream may create, by the registry of classes, and every setting it and its
// parts publish: a setting set to its declared default is written unless a new instance has
// that value already (else a new instance read from the stream keeps its own and the value is
// lost); and a setting set to its declared default, or to another value of its kind, is
// written, read into a new instance by another process and compared there, setting by setting.
// The normal run takes a fixed sample of the settings (every eighth of each class, from its
// first); KORVELO_PUBLISHED_ALL=1 takes them all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PublishedSpecimens.h"
#include "PublishedWalk.h"
#include "platform/TestRig.h"

using namespace pubtest;
using platform::TComponent;

namespace {

const char* const kDir = "PUBLISHED_REGISTRY_DIR";

// One setting of a class: its part's path and its name.
struct Leaf {
    std::string cls, part, name;
    std::string Path() const { return part.empty() ? name : part + "." + name; }
};

bool IsLeaf(const TPropInfo& p)
{
    if (IsSubObject(p) || p.IsReference) return false;
    return p.GetOrd || p.GetFloat || p.GetStr || p.GetWStr || p.GetStrings || p.GetLines;
}

// Every setting of o, parts walked (not the components it names, nor collections' items).
void Leaves(TPersistent& o, const std::string& cls, const std::string& part, std::vector<Leaf>& out,
            std::set<TPersistent*>& seen)
{
    if (!seen.insert(&o).second) return;
    const TPropertyList list = platform::PublishedOf(o);
    for (const TPropInfo& p : list.Items()) {
        if (IsSubObject(p)) {
            // A part not written (another name's alias, a font its control takes from its
            // parent) travels with what carries it.
            if ((p.Exists && !p.Exists()) || (p.Stored && !p.Stored())) continue;
            TPersistent* sub = p.GetObject ? p.GetObject() : nullptr;
            if (sub && !dynamic_cast<TComponent*>(sub) && !dynamic_cast<platform::TCollection*>(sub))
                Leaves(*sub, cls, part.empty() ? p.Name : part + "." + p.Name, out, seen);
            continue;
        }
        if (IsLeaf(p)) out.push_back({cls, part, p.Name});
    }
}

std::unique_ptr<TComponent> Specimen(const std::string& cls, const std::string& what)
{
    std::unique_ptr<TComponent> c(platform::FindClass(cls)(nullptr));
    c->SetName("Specimen");
    Prepare(*c, what);
    return c;
}

// The setting a leaf names on a component, null where there is none.
const TPropInfo* Find(TComponent& c, const Leaf& l, TPropertyList& keep)
{
    TPersistent* part = SubAt(c, l.part);
    if (!part) return nullptr;
    keep = platform::PublishedOf(*part);
    return keep.Find(l.name);
}

// Sets p to its declared default; false where it declares none.
bool SetDeclaredDefault(const TPropInfo& p)
{
    switch (p.Kind) {
    case platform::tkFloat: p.SetFloat(p.FloatDefault.value_or(0.0)); return true;
    case platform::tkString: p.SetStr(""); return bool(p.SetStr);
    case platform::tkWString: p.SetWStr(u""); return bool(p.SetWStr);
    case platform::tkClass:
        if (p.SetLines) p.SetLines({});
        else if (base::TStrings* s = p.GetStrings()) s->Clear();
        return true;
    default:
        if (!p.Default || !p.SetOrd) return false;
        p.SetOrd(*p.Default);
        return true;
    }
}

bool HasSetter(const TPropInfo& p)
{
    return p.SetOrd || p.SetFloat || p.SetStr || p.SetWStr || p.SetLines || p.GetStrings;
}

// The names the writer used for p ("Font.Color", "Items.Strings").
bool Written(const std::vector<std::string>& names, const Leaf& l)
{
    const std::string path = l.Path();
    for (const std::string& n : names)
        if (n == path || n == path + ".Strings") return true;
    return false;
}

// Settings left out, with the reason ("Class.Path" or "Path").
const std::map<std::string, std::string>& LeftOut()
{
    static const std::map<std::string, std::string> m = {
        {"Size", "a font's size in points is read, never written: its height carries it"},
        {"ZPosition", "an axis set to 0 takes 0.01, which the stream leaves to a new axis' 0: the "
                      "depth in pixels rounds the same"},
    };
    return m;
}

bool Skipped(const Leaf& l)
{
    if (LeftOut().count(l.name) || LeftOut().count(l.cls + "." + l.Path())) return true;
    if (NotAlone().count(l.name) || NotAlone().count(l.cls + "." + l.name)) return true;
    if (l.part.empty() && ChangedByLoaded().count(l.cls + "." + l.name)) return true;
    // An automatic axis computes its range: its ends travel where it is not automatic.
    if ((l.name == "Minimum" || l.name == "Maximum") && l.part.size() >= 4 &&
        l.part.compare(l.part.size() - 4, 4, "Axis") == 0)
        return true;
    return false;
}

std::vector<std::string> Classes()
{
    std::vector<std::string> out;
    for (const std::string& c : platform::RegisteredClassNames()) {
        if (c.rfind("T", 0) != 0) continue;
        // Classes made only inside a form (the visual-styles marker) are walked by the sweep.
        try {
            std::unique_ptr<TComponent> alone(platform::FindClass(c)(nullptr));
        } catch (const std::exception&) {
            continue;
        }
        out.push_back(c);
    }
    return out;
}

std::vector<Leaf> AllLeaves(int& classes)
{
    std::vector<Leaf> all;
    classes = 0;
    for (const std::string& cls : Classes()) {
        std::unique_ptr<TComponent> c = Specimen(cls, "");
        std::set<TPersistent*> seen;
        Leaves(*c, cls, "", all, seen);
        ++classes;
    }
    return all;
}

struct Case {
    std::string what;
    std::string want;
};

bool All() { return std::getenv("KORVELO_PUBLISHED_ALL") != nullptr; }

}  // namespace

// A setting at its declared default that a new instance does not have is written.
TEST(PublishedRegistry, ASettingAtItsDeclaredDefaultIsWrittenWhereANewInstanceDiffers)
{
    platform::EnsurePlatform();
    int classes = 0;
    const std::vector<Leaf> leaves = AllLeaves(classes);
    EXPECT_GE(classes, 60);
    std::vector<std::string> problems;
    int checked = 0;
    for (const Leaf& l : leaves) {
        if (Skipped(l)) continue;
        std::unique_ptr<TComponent> c = Specimen(l.cls, l.cls + "." + l.name);
        TPropertyList keep;
        const TPropInfo* p = Find(*c, l, keep);
        if (!p || !HasSetter(*p)) continue;
        const std::string fresh = ValueText(*p);
        try {
            if (!SetDeclaredDefault(*p)) continue;
        } catch (const std::exception&) {
            continue;
        }
        const std::string now = ValueText(*p);
        if (now == fresh) continue;
        ++checked;
        if (!Written(WrittenNames(Write(*c)), l))
            problems.push_back(l.cls + "." + l.Path() + ": " + now + " not written; a new instance has " + fresh);
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << checked << ":\n" << Listed(problems);
}

// Each setting set to its declared default, then to another value of its kind, travels to a
// new instance of another process.
TEST(PublishedRegistry, EachSettingSetTravelsToANewInstanceOfAnotherProcess)
{
    platform::EnsurePlatform();
    if (const char* dir = std::getenv(kDir)) {
        ReadEachStream(dir, [](TComponent& c, const std::string&) { return Join(Snapshot(c)); });
        return;
    }
    int classes = 0;
    const std::vector<Leaf> leaves = AllLeaves(classes);
    const std::size_t every = All() ? 1 : 8;
    testsupport::TempDir dir("published-registry");
    std::vector<Case> cases;
    std::set<std::string> classesWalked;
    std::map<std::string, std::size_t> ofClass;  // the leaves of each class taken so far
    for (const Leaf& l : leaves) {
        if (Skipped(l) || ofClass[l.cls]++ % every != 0) continue;
        // The declared default first, then a value other than the new instance's.
        for (int round = 0; round < 2; ++round) {
            std::unique_ptr<TComponent> c = Specimen(l.cls, l.cls + "." + l.name);
            TPropertyList keep;
            const TPropInfo* p = Find(*c, l, keep);
            if (!p || !HasSetter(*p)) break;
            const std::string fresh = ValueText(*p);
            bool taken = false;
            if (round == 0) {
                try {
                    taken = SetDeclaredDefault(*p) && ValueText(*p) != fresh;
                } catch (const std::exception&) {
                }
            } else {
                for (auto& set : Candidates(*p)) {
                    try {
                        set(*p);
                    } catch (const std::exception&) {
                        continue;
                    }
                    if (ValueText(*p) != fresh) {
                        taken = true;
                        break;
                    }
                }
            }
            if (!taken) continue;
            const std::string base = dir.file(std::to_string(cases.size()));
            Save(base + ".stream", Write(*c));
            cases.push_back({l.cls + "." + l.Path() + (round == 0 ? " at its declared default" : " changed"),
                             Join(Snapshot(*c))});
            classesWalked.insert(l.cls);
        }
    }
    ASSERT_TRUE(InChild("PublishedRegistry.EachSettingSetTravelsToANewInstanceOfAnotherProcess", kDir, dir.str()));
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string got = Load(dir.file(std::to_string(i)) + ".got");
        if (got == cases[i].want) continue;
        problems.push_back(cases[i].what + ":" + Differences(cases[i].want, got));
    }
    std::string unwalked;
    std::set<std::string> withLeaves;
    for (const Leaf& l : leaves)
        if (!Skipped(l)) withLeaves.insert(l.cls);
    for (const std::string& c : withLeaves)
        if (!classesWalked.count(c)) unwalked += c + " ";
    EXPECT_EQ(unwalked, "") << "classes with settings none of which was walked";
    EXPECT_GE(classes, 60);
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << cases.size() << " cases:\n" << Listed(problems);
}
