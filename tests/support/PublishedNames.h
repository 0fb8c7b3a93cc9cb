#pragma once
// Lists of published names kept apart from the code's own lists, one row a line: class, name,
// type, default, separated by tabs; lines starting with "#" are comments. "@inherits" names
// the class whose rows come first; a row of the class itself replaces the inherited row of the
// same name; "@removes" takes an inherited name out; "@last" moves an inherited row after the
// class's own (a text read once the settings that format it are in).
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct NameRow {
    std::string cls, name, type, def;
    bool Always() const { return def == "always"; }
};

// The rows of each class, resolved, and the classes in the list's order.
struct NameList {
    std::map<std::string, std::vector<NameRow>> rows;
    std::vector<std::string> classes;
};

inline std::vector<std::string> SplitFields(const std::string& line, char sep)
{
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string x; std::getline(in, x, sep);) f.push_back(x);
    return f;
}

inline NameList ReadNameList(const std::string& file)
{
    std::ifstream in(file);
    std::map<std::string, std::vector<NameRow>> own;
    std::map<std::string, std::string> base;
    std::map<std::string, std::vector<std::string>> last, removes;
    NameList out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = SplitFields(line, '\t');
        f.resize(4);
        if (!own.count(f[0]) && !base.count(f[0])) out.classes.push_back(f[0]);
        if (f[1] == "@inherits") base[f[0]] = f[2];
        else if (f[1] == "@last") last[f[0]].push_back(f[2]);
        else if (f[1] == "@removes") removes[f[0]].push_back(f[2]);
        else own[f[0]].push_back({f[0], f[1], f[2], f[3]});
    }
    std::function<std::vector<NameRow>(const std::string&)> resolve = [&](const std::string& cls) {
        std::vector<NameRow> r;
        if (base.count(cls)) r = resolve(base[cls]);
        for (const NameRow& x : own[cls]) {
            bool replaced = false;
            for (NameRow& y : r)
                if (y.name == x.name) {
                    y = x;
                    replaced = true;
                }
            if (!replaced) r.push_back(x);
        }
        for (const std::string& n : removes[cls]) std::erase_if(r, [&](const NameRow& y) { return y.name == n; });
        for (const std::string& n : last[cls])
            for (std::size_t k = 0; k < r.size(); ++k)
                if (r[k].name == n) {
                    NameRow moved = r[k];
                    r.erase(r.begin() + std::ptrdiff_t(k));
                    r.push_back(moved);
                    break;
                }
        for (NameRow& y : r) y.cls = cls;
        return r;
    };
    for (const std::string& c : out.classes) out.rows[c] = resolve(c);
    return out;
}

}  // namespace testsupport
