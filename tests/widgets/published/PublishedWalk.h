#pragma once
// Helpers of the published-property tests: the names each class publishes as
// data/published.tsv lists them from the component descriptions (kept apart from the code's
// own lists), every setting of an object as plain text by its path, the names a stream holds,
// and reading streams in another process of this binary.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/graphics/ColorNames.h"
#include "support/PublishedNames.h"
#include "support/TestSupport.h"

namespace pubtest {

using platform::TPersistent;
using platform::TPropertyList;
using platform::TPropInfo;

using Row = testsupport::NameRow;
using testsupport::NameList;

inline NameList ReadNames()
{
    return testsupport::ReadNameList(std::string(KORVELO_SOURCE_DIR) + "/tests/widgets/published/data/published.tsv");
}

inline bool IsSubObject(const TPropInfo& p) { return p.Kind == platform::tkClass && !p.GetStrings && !p.GetLines; }

inline std::vector<std::string> LinesOf(const TPropInfo& p)
{
    std::vector<std::string> lines;
    if (p.GetLines) return p.GetLines();
    if (base::TStrings* s = p.GetStrings ? p.GetStrings() : nullptr)
        for (int i = 0; i < s->Count(); ++i) lines.push_back(s->Get(i));
    return lines;
}

// Control characters and the backslash as escapes, so that a value stays on one line.
inline std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (static_cast<unsigned char>(c) < 32) out += "\\x" + std::to_string(int(c)) + ";";
        else out += c;
    }
    return out;
}

// One setting as text: enumerations and sets by their names, colours and integers as numbers,
// texts quoted, lists line by line, wide texts as code units.
inline std::string ValueText(const TPropInfo& p)
{
    switch (p.Kind) {
    case platform::tkEnumeration: {
        const std::int64_t v = p.GetOrd();
        return v >= 0 && v < std::int64_t(p.Names.size()) ? p.Names[std::size_t(v)] : "#" + std::to_string(v);
    }
    case platform::tkSet: {
        const std::int64_t v = p.GetOrd();
        std::string s = "[";
        for (std::size_t k = 0; k < p.Names.size() && k < 32; ++k)
            if (std::uint64_t(v) & (1ull << k)) s += (s.size() > 1 ? "," : "") + p.Names[k];
        return s + "]";
    }
    case platform::tkFloat: {
        char b[64];
        std::snprintf(b, sizeof b, "%.17g", p.GetFloat());
        return b;
    }
    case platform::tkString: return "\"" + Escape(p.GetStr()) + "\"";
    case platform::tkWString: {
        std::string s = "w\"";
        for (char16_t c : p.GetWStr()) s += "\\u" + std::to_string(unsigned(c));
        return s + "\"";
    }
    case platform::tkClass: {
        std::string s = "{";
        for (const std::string& l : LinesOf(p)) s += "\"" + Escape(l) + "\";";
        return s + "}";
    }
    default: return std::to_string(p.GetOrd());
    }
}

// Every setting of o by its path ("Lookup.Color"), sub-objects walked (each object once).
inline void Snapshot(TPersistent& o, const std::string& prefix, std::map<std::string, std::string>& out,
                     std::set<TPersistent*>& seen)
{
    if (!seen.insert(&o).second) return;
    const TPropertyList list = platform::PublishedOf(o);
    for (const TPropInfo& p : list.Items()) {
        const std::string path = prefix + p.Name;
        if (IsSubObject(p)) {
            if (p.Exists && !p.Exists()) {
                out[path] = "nil";
                continue;
            }
            TPersistent* sub = p.GetObject ? p.GetObject() : nullptr;
            if (!sub || dynamic_cast<platform::TComponent*>(sub)) continue;
            if (auto* c = dynamic_cast<platform::TCollection*>(sub)) {
                out[path] = "items " + std::to_string(c->Count());
                for (int i = 0; i < c->Count(); ++i)
                    Snapshot(*c->Items(i), path + "[" + std::to_string(i) + "].", out, seen);
                continue;
            }
            Snapshot(*sub, path + ".", out, seen);
            continue;
        }
        if (!p.GetOrd && !p.GetFloat && !p.GetStr && !p.GetWStr && !p.GetStrings && !p.GetLines) continue;
        out[path] = ValueText(p);
    }
}

inline std::map<std::string, std::string> Snapshot(TPersistent& o)
{
    std::map<std::string, std::string> m;
    std::set<TPersistent*> seen;
    Snapshot(o, "", m, seen);
    return m;
}

// The object a path names ("Lookup" of an edit), null where there is none; a part made on
// first use is made, as a read of one of its settings makes it.
inline TPersistent* SubAt(TPersistent& o, const std::string& path)
{
    if (path.empty()) return &o;
    const std::size_t dot = path.find('.');
    std::string head = path.substr(0, dot);
    int item = -1;  // "Filter[0]": an item of a collection
    if (const std::size_t b = head.find('['); b != std::string::npos) {
        item = std::stoi(head.substr(b + 1));
        head = head.substr(0, b);
    }
    const TPropertyList list = platform::PublishedOf(o);
    const TPropInfo* p = list.Find(head);
    if (!p || !IsSubObject(*p) || !p->GetObject) return nullptr;
    TPersistent* sub = p->MakeObject ? p->MakeObject() : p->GetObject();
    if (sub && item >= 0) {
        auto* c = dynamic_cast<platform::TCollection*>(sub);
        sub = c && item < c->Count() ? c->Items(item) : nullptr;
    }
    if (!sub) return nullptr;
    return dot == std::string::npos ? sub : SubAt(*sub, path.substr(dot + 1));
}

// The setting a path names ("Gutter.GutterWidth"), null where there is none; list holds it.
inline const TPropInfo* InfoAt(TPersistent& o, const std::string& path, TPropertyList& list)
{
    const std::size_t dot = path.rfind('.');
    TPersistent* owner = SubAt(o, dot == std::string::npos ? "" : path.substr(0, dot));
    if (!owner) return nullptr;
    list = platform::PublishedOf(*owner);
    return list.Find(dot == std::string::npos ? path : path.substr(dot + 1));
}

inline void DeclaredRange(platform::TOrdType t, std::int64_t& lo, std::int64_t& hi)
{
    switch (t) {
    case platform::otSByte: lo = INT8_MIN, hi = INT8_MAX; break;
    case platform::otUByte: lo = 0, hi = UINT8_MAX; break;
    case platform::otSWord: lo = INT16_MIN, hi = INT16_MAX; break;
    case platform::otUWord: lo = 0, hi = UINT16_MAX; break;
    case platform::otSLong: lo = INT32_MIN, hi = INT32_MAX; break;
    case platform::otULong: lo = 0, hi = UINT32_MAX; break;
    }
}

struct IntSetting {
    std::string path;
    std::int64_t lo = 0, hi = 0;  // of the declared type
};

// The integer settings of o by path, sub-objects walked (each once); components it holds and
// collections' items are left to their own classes.
inline void Integers(TPersistent& o, const std::string& prefix, std::vector<IntSetting>& out,
                     std::set<TPersistent*>& seen)
{
    if (!seen.insert(&o).second) return;
    const TPropertyList list = platform::PublishedOf(o);
    for (const TPropInfo& p : list.Items()) {
        if (IsSubObject(p)) {
            if (p.Exists && !p.Exists()) continue;
            TPersistent* sub = p.GetObject ? p.GetObject() : nullptr;
            if (!sub || dynamic_cast<platform::TComponent*>(sub) || dynamic_cast<platform::TCollection*>(sub))
                continue;
            Integers(*sub, prefix + p.Name + ".", out, seen);
            continue;
        }
        if (p.Kind != platform::tkInteger || p.IsColor || !p.GetOrd || !p.SetOrd) continue;
        IntSetting s{prefix + p.Name};
        DeclaredRange(p.OrdType, s.lo, s.hi);
        out.push_back(s);
    }
}

// An ordinal setting by its path, as a number; a text where there is none.
inline std::string ValueAt(TPersistent& o, const std::string& path)
{
    TPropertyList list;
    const TPropInfo* p = InfoAt(o, path, list);
    return p && p->GetOrd ? std::to_string(p->GetOrd()) : "(no such setting)";
}

// Sets an ordinal setting by its path; false where there is none to set.
inline bool SetAt(TPersistent& o, const std::string& path, std::int64_t v)
{
    TPropertyList list;
    const TPropInfo* p = InfoAt(o, path, list);
    if (!p || !p->SetOrd) return false;
    p->SetOrd(v);
    return true;
}

inline std::string Write(platform::TComponent& c)
{
    platform::TMemoryStream m;
    m.WriteComponent(&c);
    return m.DataString();
}

// The component named Placed in form writes none of names (its part of the stream runs from its
// name on), and the form writes the same bytes twice.
inline void ExpectPlacedWritesNone(platform::TComponent& form, const std::vector<std::string>& names)
{
    const std::string bytes = Write(form);
    const std::size_t at = bytes.find("\x06Placed");
    ASSERT_NE(at, std::string::npos);
    const std::string own = bytes.substr(at);
    for (const std::string& n : names)
        EXPECT_EQ(own.find(std::string(1, char(n.size())) + n), std::string::npos) << n << " written";
    EXPECT_EQ(Write(form), bytes);
}

// The classes of the child components a stream holds for its top component, in order.
inline std::vector<std::string> WrittenChildren(const std::string& bytes)
{
    platform::TMemoryStream m(bytes);
    platform::TReader r(m);
    r.ReadSignature();
    std::uint8_t prefix = 0;
    m.ReadBuffer(&prefix, 1);
    if ((prefix & 0xF0) != 0xF0) m.Seek(-1, platform::soCurrent);
    r.ReadStr();
    r.ReadStr();
    while (!r.EndOfList()) {
        r.ReadStr();
        r.SkipValue();
    }
    r.ReadListEnd();
    std::vector<std::string> children;
    // Each child: its class, its name, its properties, its own children; only the class is kept.
    std::function<void()> skipComponent = [&] {
        m.ReadBuffer(&prefix, 1);
        if ((prefix & 0xF0) != 0xF0) m.Seek(-1, platform::soCurrent);
        else if (prefix & 0x02) r.ReadInteger();
        children.push_back(r.ReadStr());
        r.ReadStr();
        while (!r.EndOfList()) {
            r.ReadStr();
            r.SkipValue();
        }
        r.ReadListEnd();
        const std::size_t mark = children.size();
        while (!r.EndOfList()) skipComponent();
        r.ReadListEnd();
        children.resize(mark);
    };
    while (!r.EndOfList()) skipComponent();
    return children;
}

// The names of every component record a stream holds, the top one first, depth first.
inline std::vector<std::string> WrittenRecords(const std::string& bytes)
{
    platform::TMemoryStream m(bytes);
    platform::TReader r(m);
    r.ReadSignature();
    std::vector<std::string> names;
    std::function<void()> record = [&] {
        std::uint8_t prefix = 0;
        m.ReadBuffer(&prefix, 1);
        if ((prefix & 0xF0) != 0xF0) m.Seek(-1, platform::soCurrent);
        else if (prefix & 0x02) r.ReadInteger();
        r.ReadStr();
        names.push_back(r.ReadStr());
        while (!r.EndOfList()) {
            r.ReadStr();
            r.SkipValue();
        }
        r.ReadListEnd();
        while (!r.EndOfList()) record();
        r.ReadListEnd();
    };
    record();
    return names;
}

// The named components root owns, by name in order of their names, ";" after each.
inline std::string OwnedNames(platform::TComponent& root)
{
    std::set<std::string> names;
    for (int i = 0; i < root.ComponentCount(); ++i)
        if (!root.Components(i)->Name().empty()) names.insert(root.Components(i)->Name());
    std::string s;
    for (const std::string& n : names) s += n + ";";
    return s;
}

// Each link of a component root owns that leads out of root: the component that writes it
// (its parent control, chart, series or menu), the components its settings name (by
// reference or by name, parts walked). Empty when every link points into root.
inline std::string LinksOutside(platform::TComponent& root)
{
    const auto inside = [&root](const platform::TComponent* c) { return !c || c == &root || c->Owner() == &root; };
    std::string out;
    std::function<void(TPersistent&, const std::string&, std::set<TPersistent*>&)> walk =
        [&](TPersistent& o, const std::string& path, std::set<TPersistent*>& seen) {
            if (!seen.insert(&o).second) return;
            const TPropertyList list = platform::PublishedOf(o);
            for (const TPropInfo& p : list.Items()) {
                if (p.GetComponent) {
                    if (!inside(p.GetComponent())) out += path + p.Name + " names a component of another owner;";
                } else if (p.IsReference && p.GetStr) {
                    const std::string name = p.GetStr();
                    if (!name.empty() && !base::SameText(name, root.Name()) && !root.FindComponent(name))
                        out += path + p.Name + " names " + name + ", which the form lacks;";
                } else if (IsSubObject(p) && p.GetObject && (!p.Exists || p.Exists())) {
                    TPersistent* sub = p.GetObject();
                    if (sub && !dynamic_cast<platform::TComponent*>(sub) && !dynamic_cast<platform::TCollection*>(sub))
                        walk(*sub, path + p.Name + ".", seen);
                }
            }
        };
    for (int i = 0; i < root.ComponentCount(); ++i) {
        platform::TComponent* c = root.Components(i);
        if (c->Name().empty()) continue;
        if (!inside(c->GetParentComponent())) out += c->Name() + ": written by a component of another owner;";
        std::set<TPersistent*> seen;
        walk(*c, c->Name() + "/", seen);
    }
    return out;
}

// The names of the properties a stream holds for its top component, in order.
inline std::vector<std::string> WrittenNames(const std::string& bytes)
{
    platform::TMemoryStream m(bytes);
    platform::TReader r(m);
    r.ReadSignature();
    std::uint8_t prefix = 0;
    m.ReadBuffer(&prefix, 1);
    if ((prefix & 0xF0) != 0xF0) m.Seek(-1, platform::soCurrent);
    r.ReadStr();
    r.ReadStr();
    std::vector<std::string> names;
    while (!r.EndOfList()) {
        names.push_back(r.ReadStr());
        r.SkipValue();
    }
    return names;
}

// The default a row gives, as ValueText would show it; false where it names no single value.
inline bool DefaultText(const TPropInfo& p, const std::string& def, std::string& out)
{
    std::string t = def;
    t.erase(0, t.find_first_not_of(' '));
    if (t.empty() || t == "always" || t == "none" || t == "object") return false;
    std::smatch m;
    switch (p.Kind) {
    case platform::tkEnumeration: {
        const std::string word = t.substr(0, t.find_first_of(" ("));
        for (const std::string& n : p.Names)
            if (n == word) {
                out = n;
                return true;
            }
        return false;
    }
    case platform::tkSet:
        if (t[0] != '[') return false;
        out = t.substr(0, t.find(']') + 1);
        return true;
    case platform::tkString:
        if (!std::regex_search(t, m, std::regex("^\"([^\"]*)\""))) return false;
        out = "\"" + std::string(m[1]) + "\"";
        return true;
    case platform::tkWString:
        if (t != "\"\"") return false;
        out = "w\"\"";
        return true;
    case platform::tkClass:
        if (t != "empty") return false;
        out = "{}";
        return true;
    case platform::tkFloat:
        if (!std::regex_match(t, m, std::regex("(-?\\d+(\\.\\d+)?).*"))) return false;
        {
            char b[64];
            std::snprintf(b, sizeof b, "%.17g", std::stod(m[1]));
            out = b;
        }
        return true;
    default: {
        std::int64_t n;
        const std::string word = t.substr(0, t.find_first_of(" ("));
        if (std::regex_search(t, m, std::regex("\\((-?(0x[0-9A-Fa-f]+|\\d+))\\)")))
            n = std::stoll(m[1], nullptr, 0);
        else if (std::regex_match(word, std::regex("-?(0x[0-9A-Fa-f]+|\\d+)")))
            n = std::stoll(word, nullptr, 0);
        else if (word == "True" || word == "False")
            n = word == "True";
        else if (platform::TColor c; platform::IdentToColor(word, c))
            n = std::int64_t(std::int32_t(c));
        else if (word.size() == 3 && word[0] == '\'' && word[2] == '\'')
            n = static_cast<unsigned char>(word[1]);
        else
            return false;
        out = std::to_string(n);
        return true;
    }
    }
}

// Runs one test of this binary in a child process with Variable=Value set; true when it passed.
inline bool InChild(const std::string& test, const std::string& variable, const std::string& value)
{
    return testsupport::RunTestInChild(test, variable + "=" + value) == 0;
}

inline void Save(const std::string& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string Load(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string Join(const std::map<std::string, std::string>& m)
{
    std::string s;
    for (const auto& [k, v] : m) s += k + "=" + v + "\n";
    return s;
}

inline std::map<std::string, std::string> Parse(const std::string& text)
{
    std::map<std::string, std::string> m;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return m;
}

// The child's part of a walk: each stream of dir ("0.stream", "1.stream"...) read into a new
// component of the class it names, and what report makes of it saved beside it (".got"), or
// why it was refused.
inline void ReadEachStream(const std::string& dir, const std::function<std::string(platform::TComponent&, const std::string&)>& report)
{
    for (int i = 0;; ++i) {
        const std::string base = dir + "/" + std::to_string(i);
        std::ifstream exists(base + ".stream");
        if (!exists) break;
        std::string got;
        try {
            platform::TMemoryStream m(Load(base + ".stream"));
            std::unique_ptr<platform::TComponent> c(m.ReadComponent(nullptr));
            got = report(*c, base);
        } catch (const std::exception& e) {
            got = std::string("refused: ") + e.what();
        }
        Save(base + ".got", got);
    }
}

// The settings of a written snapshot that read back otherwise, as " path: was -> read".
inline std::string Differences(const std::string& written, const std::string& got)
{
    const auto want = Parse(written), back = Parse(got);
    std::string diff;
    if (back.empty()) diff = " " + got.substr(0, 200);
    for (const auto& [k, v] : want)
        if (!back.empty() && (!back.count(k) || back.at(k) != v))
            diff += " " + k + ": " + v + " -> " + (back.count(k) ? back.at(k) : "?");
    if (diff.empty()) diff = " " + got.substr(0, 200);
    if (diff.size() > 300) diff = diff.substr(0, 300) + "...";
    return diff;
}

// The first 80 problems, a line each.
inline std::string Listed(const std::vector<std::string>& problems)
{
    std::string all;
    for (std::size_t k = 0; k < problems.size() && k < 80; ++k) all += "  " + problems[k] + "\n";
    return all;
}

// Values to try in turn for a setting; the first that the setter takes is the case.
inline std::vector<std::function<void(const TPropInfo&)>> Candidates(const TPropInfo& p)
{
    std::vector<std::function<void(const TPropInfo&)>> c;
    switch (p.Kind) {
    case platform::tkEnumeration: {
        const std::int64_t now = p.GetOrd();
        for (std::size_t k = 1; k < p.Names.size(); ++k) {
            const std::int64_t v = (now + std::int64_t(k)) % std::int64_t(p.Names.size());
            c.push_back([v](const TPropInfo& q) { q.SetOrd(v); });
        }
        break;
    }
    case platform::tkSet: {
        const std::int64_t now = p.GetOrd();
        for (std::size_t k = 0; k < p.Names.size() && k < 32; ++k)
            c.push_back([v = now ^ (std::int64_t(1) << k)](const TPropInfo& q) { q.SetOrd(v); });
        break;
    }
    case platform::tkFloat: {
        const double now = p.GetFloat();
        for (double v : {now + 1.25, 2.5, 0.5, now - 1.25, 40.0})
            c.push_back([v](const TPropInfo& q) { q.SetFloat(v); });
        break;
    }
    case platform::tkString:
        for (const char* v : {"Wq", "5", "3.5", "x=y", "7"})
            c.push_back([v](const TPropInfo& q) { q.SetStr(v); });
        break;
    case platform::tkWString:
        c.push_back([](const TPropInfo& q) { q.SetWStr(u"\u03a9\u20ac\u4e2d"); });
        break;
    case platform::tkClass:
        c.push_back([](const TPropInfo& q) {
            if (q.SetLines) {
                q.SetLines({"one", "two three"});
            } else if (base::TStrings* s = q.GetStrings()) {
                s->Clear();
                s->Add("one");
                s->Add("two three");
            }
        });
        break;
    default: {
        const std::int64_t now = p.GetOrd();
        std::vector<std::int64_t> vs;
        if (p.IsColor) vs = {0x00123456, 0x000000FF, 0x00008000, now + 1};
        else vs = {now + 3, now + 1, now - 1, 7, 20, 40, 100, 1, 2, 300};
        for (std::int64_t v : vs) c.push_back([v](const TPropInfo& q) { q.SetOrd(v); });
        break;
    }
    }
    return c;
}

// Every setting of o that takes another value set to one, sub-objects walked (not the
// components it names); the paths of the settings changed.
inline void SetAllOther(TPersistent& o, const std::string& prefix, std::set<std::string>& changed,
                        std::set<TPersistent*>& seen)
{
    if (!seen.insert(&o).second) return;
    const TPropertyList list = platform::PublishedOf(o);
    for (const TPropInfo& p : list.Items()) {
        if (IsSubObject(p)) {
            TPersistent* sub = p.GetObject ? p.GetObject() : nullptr;
            if (sub && !dynamic_cast<platform::TComponent*>(sub) && !dynamic_cast<platform::TCollection*>(sub))
                SetAllOther(*sub, prefix + p.Name + ".", changed, seen);
            continue;
        }
        if (!p.GetOrd && !p.GetFloat && !p.GetStr && !p.GetWStr && !p.GetStrings && !p.GetLines) continue;
        const std::string before = ValueText(p);
        for (auto& set : Candidates(p)) {
            try {
                set(p);
            } catch (const std::exception&) {
                continue;
            }
            if (ValueText(p) != before) {
                changed.insert(prefix + p.Name);
                break;
            }
        }
    }
}

}  // namespace pubtest
