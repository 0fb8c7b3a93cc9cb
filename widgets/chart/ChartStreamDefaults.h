#pragma once
// The defaults of a chart part's published settings that its owner decides: the values the
// part had when its owner finished building it. A stream holds a setting only where it
// differs from them; settings with a fixed default say so in their own list entry.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {
class TPersistent;
class TPropertyList;
struct TPropInfo;
}  // namespace platform

namespace chart {

class TStreamDefaults {
public:
    // Takes the current value of every published setting of part, and of its sub-parts that
    // exist, as their defaults. Owners call it once a part (a chart, a series, a part made on
    // first use) is built; writing a stream never does.
    static void Keep(platform::TPersistent& part);
    // Given by a derived class's constructor to its base's: the base keeps nothing, as the
    // derived class keeps all once it is built (each level's list is part of the next).
    struct TKeepInDerived {};
    // The entry is written where its value differs from the kept one (always when none was kept).
    void KeptDefault(platform::TPropInfo& p) const;
    // A part that may be removed (its entry's Exists set) is written where it exists, and as
    // nil where it was there as built and is no more.
    void KeptPart(platform::TPropInfo& p) const;
    bool HasKeptDefaults() const { return !kept_.empty(); }

protected:
    TStreamDefaults() = default;
    ~TStreamDefaults() = default;
    // A copy keeps the defaults of what it was built as.
    TStreamDefaults(const TStreamDefaults&) = default;
    TStreamDefaults& operator=(const TStreamDefaults&) { return *this; }

private:
    struct TKept {
        std::int64_t ord = 0;
        double num = 0;
        std::string text;
        std::u16string wide;
        std::vector<std::string> lines;
    };
    const TKept* KeptOf(const std::string& name) const;
    std::map<std::string, TKept> kept_;
};

}  // namespace chart
