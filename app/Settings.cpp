/*
 * Chooses the paths of the settings and help files, brings stored numbers and window sizes into
 * range, and reorders the recent list. The two override strings are shared by the whole program
 * and read on each call, so an override counts from the next path asked for.
 */
#include "app/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/FileUtils.h"
#include "base/StrUtils.h"

namespace app {

namespace {
std::string gOverride;
std::string gHelpFolder;
}

void SetSettingsFileOverride(const std::string& path) { gOverride = path; }

std::string HelpFolder(const std::string& exeName)
{
    return gHelpFolder.empty() ? base::ExtractFilePath(exeName) : gHelpFolder;
}

void SetHelpFolderOverride(const std::string& folder) { gHelpFolder = folder; }

std::string SettingsFileName(const std::string& exeName)
{
    if (!gOverride.empty()) return gOverride;
    const std::string beside = base::ChangeFileExt(exeName, ".INI");
    if (base::MayWrite(beside)) return beside;
    const std::string file = UserConfigDir() + base::ExtractFileName(beside);
    // The fallback folder may not exist yet; it is made here so that a later write finds it.
    base::MakeParentFolder(file);
    return file;
}

WindowGeometry FitToScreen(const WindowGeometry& g, const ScreenArea& area, int minWidth, int minHeight)
{
    const long long areaWidth = std::max(1, area.right - area.left), areaHeight = std::max(1, area.bottom - area.top);
    // Within [lo, hi], hi winning where the area is smaller than the least size.
    auto fit = [](long long v, long long lo, long long hi) { return std::min(std::max(v, lo), hi); };
    WindowGeometry r;
    r.width = fit(g.width, minWidth, areaWidth);
    r.height = fit(g.height, minHeight, areaHeight);
    // Needs the final width: on an area from 0 to 1920, a width of 2500 becomes 1920, which leaves
    // 0 as the only left.
    r.left = fit(g.left, area.left, area.left + areaWidth - r.width);
    r.top = fit(g.top, area.top, area.top + areaHeight - r.height);
    r.bodyPlanWidth = fit(g.bodyPlanWidth, kMinPaneSize, r.width);
    r.bodyPlanHeight = fit(g.bodyPlanHeight, kMinPaneSize, r.height);
    return r;
}

double AsShown(const SettingRange& range, double v)
{
    double shown = v;
    return base::TryStrToFloat(base::FormatFloat(range.format, v), shown) ? shown : v;
}

double ClampSetting(double v, double lo, double hi, double def)
{
    // A NaN would pass through the min and max below unchanged; an infinity also gives def, not
    // the nearer bound.
    if (!std::isfinite(v)) return def;
    return std::min(std::max(v, lo), hi);
}

void TRecentList::Add(const std::string& path)
{
    int found = -1;
    for (int k = 0; k < kRecentCount; ++k)
        if (items_[std::size_t(k)] == path) found = k;
    // Exactly one entry leaves before the insertion, so the list keeps its kRecentCount places.
    if (found >= 0)
        items_.erase(items_.begin() + found);
    else
        items_.pop_back();
    items_.insert(items_.begin(), path);
}

}  // namespace app
