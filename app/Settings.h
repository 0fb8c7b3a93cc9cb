#pragma once
// Where the settings file lives, and the recent-file and recent-folder lists.
#include <string>
#include <vector>

#include "base/FileUtils.h"

namespace app {

inline constexpr const char* kEmptyRecent = "- empty -";
inline constexpr int kRecentCount = 5;

// The executable's path with ".INI"; when that file may not be written there (an
// installed program), the same name in the user's configuration folder.
std::string SettingsFileName(const std::string& exeName);
// The user's configuration folder for the program (base::UserConfigDir).
using base::UserConfigDir;
// Tests point the program at a settings file of their own; empty restores the rule above.
void SetSettingsFileOverride(const std::string& path);
// The folder the help file is looked for in: the executable's, with its trailing separator,
// unless a test has put a folder of its own in its place (empty restores it).
std::string HelpFolder(const std::string& exeName);
void SetHelpFolderOverride(const std::string& folder);

// The main window's place and size and the body plan's size, as the settings file holds
// them (any whole number the file gives).
struct WindowGeometry {
    long long left, top, width, height, bodyPlanWidth, bodyPlanHeight;
};
// A screen's work area in pixels, right and bottom past its last column and row.
struct ScreenArea {
    int left, top, right, bottom;
};
// The smallest view pane the settings file can ask for.
inline constexpr int kMinPaneSize = 16;
// The geometry brought onto the area: the window no larger than the area and no smaller
// than minWidth x minHeight (unless the area is smaller), lying wholly within it; the body
// plan no larger than the window and no smaller than a pane. Every value of the result
// fits an int.
WindowGeometry FitToScreen(const WindowGeometry& g, const ScreenArea& area, int minWidth, int minHeight);
// A number read from the settings file kept within [lo, hi]; one that is no number gives def.
double ClampSetting(double v, double lo, double hi, double def);

// The one range of a number setting, for its field, its use, the file written and read: the
// least value its field shows, and a bound far beyond any use. A value typed beyond it is
// refused where it is taken (OK, or the moment of use), so what is taken is what is written.
struct SettingRange {
    double lo, hi;
    const char* format;  // as its field shows it
    bool Holds(double v) const { return v >= lo && v <= hi; }
};
inline constexpr SettingRange kZoomFactorRange{0.01, 100, "0.00"};
inline constexpr SettingRange kSnapRange{0.001, 1000, "0.000"};
// v as the setting's field shows it (rounded to its decimals): the one value the field, its
// use and the file hold.
double AsShown(const SettingRange& range, double v);

// Five places, newest first; a place without a path holds "- empty -".
class TRecentList {
public:
    TRecentList() : items_(kRecentCount, kEmptyRecent) {}
    const std::vector<std::string>& Items() const { return items_; }
    const std::string& Item(int k) const { return items_[std::size_t(k)]; }
    void Set(int k, const std::string& s) { items_[std::size_t(k)] = s; }
    // Moves an entry equal to path (case-sensitive) to the front, or puts path in front
    // and drops the oldest.
    void Add(const std::string& path);
    static bool IsEmpty(const std::string& entry) { return entry == kEmptyRecent; }

private:
    std::vector<std::string> items_;
};

}  // namespace app
