/*
 * Binds the visual-styles library at run time and reads the name of the active colour scheme. Each
 * unit's accessor builds one static holder on its first call, which loads the library and fills
 * the slots of a ThemeApi; program end frees it. A failed load is quiet and leaves the slots null,
 * while an entry point that cannot be found throws. The scheme test takes its two functions either
 * from the ExXPVS copy or from a library handle it loads and releases within the call.
 */
#include "widgets/html/ThemeApi.h"

#include <cstdio>

#include "platform/system/OsVersion.h"
#include "widgets/html/HtmlText.h"

namespace html {

namespace {

// The line number comes from the FETCH that failed, so the message points at the entry point that
// was not found.
[[noreturn]] void AssertionFailure(int line)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s (%s, line %d)", "Assertion failure", "ThemeApi.cpp", line);
    throw EAssertionFailed(buf);
}

// The slot is written after the null check, so an entry point that is not found leaves it null and
// the throw ends the loading there.
template <class F>
void Fetch(platform::HMODULE lib, F& slot, const char* name, int line)
{
    platform::FARPROC p = platform::GetVisualStylesProc(lib, name);
    if (!p)
        AssertionFailure(line);
    slot = reinterpret_cast<F>(p);
}

// It has to be a macro so that __LINE__ is the line of its use; keep one FETCH to a line. It reads
// the member ThemeLibrary and so works inside ThemeApi's methods.
#define FETCH(var, name) Fetch(ThemeLibrary, var, name, __LINE__)

// Ties a binding to the lifetime of a static object: loaded in the constructor, freed in the
// destructor.
struct Holder {
    explicit Holder(ThemeUnit unit) : api(unit) { api.LoadThemeApi(); }
    ~Holder() { api.FreeThemeApi(); }
    ThemeApi api;
};

// Asks for the theme's file, colour and size names and uses the colour name alone. A name other
// than the three known ones gives 0, the same answer as no theme.
int SchemeFromName(decltype(ThemeApi::GetCurrentThemeName) query)
{
    wchar_t file[255] = {}, colour[255] = {}, size[255] = {};
    HRESULT hr = query(file, 255, colour, 255, size, 255);
    if (platform::FAILED(hr)) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "OLE error %08X", static_cast<unsigned>(hr));
        throw EOleSysError(msg, hr);
    }
    std::string name;
    // Wide characters beyond one byte become '?', so they cannot turn into a matching letter by
    // truncation: 0x014E would otherwise end up as 'N' (0x4E).
    for (const wchar_t* p = colour; *p; ++p)
        name.push_back(*p < 256 ? static_cast<char>(*p) : '?');
    if (name == "NormalColor")
        return 1;
    if (name == "HomeStead")
        return 2;
    if (name == "Metallic")
        return 3;
    return 0;
}

// Frees a library on every path out of the test.
struct LibraryGuard {
    platform::HMODULE lib;
    ~LibraryGuard()
    {
        if (lib)
            platform::FreeVisualStylesLibrary(lib);
    }
};

}  // namespace

void ThemeApi::LoadThemeApi()
{
    if (ThemeLibraryLoaded)
        return;
    ThemeLibrary = platform::LoadVisualStylesLibrary("UXTHEME.DLL");
    // A handle value below 32 counts as a failed load. The slots then stay null, so callers must
    // test a slot before calling through it.
    if (ThemeLibrary < 32) {
        ThemeLibraryLoaded = false;
        return;
    }
    ThemeLibraryLoaded = true;
    FETCH(OpenThemeData, "OpenThemeData");
    FETCH(CloseThemeData, "CloseThemeData");
    FETCH(DrawThemeBackground, "DrawThemeBackground");
    FETCH(DrawThemeText, "DrawThemeText");
    FETCH(GetThemeBackgroundContentRect, "GetThemeBackgroundContentRect");
    FETCH(GetThemeBackgroundExtent, "GetThemeBackgroundExtent");
    FETCH(GetThemeTextExtent, "GetThemeTextExtent");
    FETCH(GetThemeTextMetrics, "GetThemeTextMetrics");
    FETCH(GetThemeBackgroundRegion, "GetThemeBackgroundRegion");
    FETCH(HitTestThemeBackground, "HitTestThemeBackground");
    FETCH(DrawThemeEdge, "DrawThemeEdge");
    FETCH(DrawThemeIcon, "DrawThemeIcon");
    FETCH(IsThemePartDefined, "IsThemePartDefined");
    // The slot and the entry point differ in the case of one letter; the string is what the
    // library is asked for.
    FETCH(IsThemeBackGroundPartiallyTransparent, "IsThemeBackgroundPartiallyTransparent");
    FETCH(GetThemeColor, "GetThemeColor");
    FETCH(GetThemeMetric, "GetThemeMetric");
    FETCH(GetThemeString, "GetThemeString");
    FETCH(GetThemeBool, "GetThemeBool");
    FETCH(GetThemeInt, "GetThemeInt");
    FETCH(GetThemeEnumValue, "GetThemeEnumValue");
    FETCH(GetThemePosition, "GetThemePosition");
    FETCH(GetThemeFont, "GetThemeFont");
    FETCH(GetThemeRect, "GetThemeRect");
    FETCH(GetThemeMargins, "GetThemeMargins");
    FETCH(GetThemeIntList, "GetThemeIntList");
    FETCH(SetWindowTheme, "SetWindowTheme");
    FETCH(GetThemeFilename, "GetThemeFilename");
    FETCH(GetThemeSysColor, "GetThemeSysColor");
    FETCH(GetThemeSysColorBrush, "GetThemeSysColorBrush");
    FETCH(GetThemeSysBool, "GetThemeSysBool");
    FETCH(GetThemeSysSize, "GetThemeSysSize");
    FETCH(GetThemeSysFont, "GetThemeSysFont");
    FETCH(GetThemeSysString, "GetThemeSysString");
    FETCH(GetThemeSysInt, "GetThemeSysInt");
    FETCH(IsThemeActive, "IsThemeActive");
    FETCH(IsAppThemed, "IsAppThemed");
    FETCH(GetWindowTheme, "GetWindowTheme");
    FETCH(EnableThemeDialogTexture, "EnableThemeDialogTexture");
    FETCH(IsThemeDialogTextureEnabled, "IsThemeDialogTextureEnabled");
    FETCH(GetThemeAppProperties, "GetThemeAppProperties");
    FETCH(SetThemeAppProperties, "SetThemeAppProperties");
    FETCH(GetCurrentThemeName, "GetCurrentThemeName");
    FETCH(GetThemeDocumentationProperty, "GetThemeDocumentationProperty");
    // In the other units this slot stays null.
    if (Unit == ThemeUnit::APXPVS)
        FETCH(GetThemePartSize, "GetThemePartSize");
    FETCH(DrawThemeParentBackground, "DrawThemeParentBackground");
    FETCH(EnableTheming, "EnableTheming");
}

void ThemeApi::FreeThemeApi()
{
    if (!ThemeLibraryLoaded)
        return;
    // The slots keep their addresses after this, so nothing may be called through them once the
    // library is released.
    platform::FreeVisualStylesLibrary(ThemeLibrary);
    if (Unit == ThemeUnit::ExXPVS)
        ThemeLibraryLoaded = false;
}

ThemeApi& AEBXPVS()
{
    // The static is built on the first call and shared afterwards. If loading throws, it counts as
    // not built and the next call tries again. The other four accessors work alike.
    static Holder h(ThemeUnit::AEBXPVS);
    return h.api;
}

ThemeApi& APXPVS()
{
    static Holder h(ThemeUnit::APXPVS);
    return h.api;
}

ThemeApi& ExXPVS()
{
    static Holder h(ThemeUnit::ExXPVS);
    return h.api;
}

ThemeApi& ParXPVS()
{
    static Holder h(ThemeUnit::ParXPVS);
    return h.api;
}

ThemeApi& ACXPVS()
{
    static Holder h(ThemeUnit::ACXPVS);
    return h.api;
}

ThemeApi& ThemeApiOf(ThemeUnit unit)
{
    switch (unit) {
    case ThemeUnit::AEBXPVS: return AEBXPVS();
    case ThemeUnit::APXPVS: return APXPVS();
    case ThemeUnit::ExXPVS: return ExXPVS();
    case ThemeUnit::ParXPVS: return ParXPVS();
    // Leaves the switch for the shared return, which also catches a value outside the enumeration.
    case ThemeUnit::ACXPVS: break;
    }
    return ACXPVS();
}

int GetXPColorScheme(XPColorSchemeTest copy)
{
    if (copy == XPColorSchemeTest::Grid) {
        if (!grdhtmle::IsWinXP)
            return 0;
        // The first use of this copy binds the library here; after a failed load the slots are
        // null and the answer is 0.
        ThemeApi& api = ExXPVS();
        if (!api.IsThemeActive || !api.GetCurrentThemeName)
            return 0;
        if (api.IsThemeActive() == 0)
            return 0;
        return SchemeFromName(api.GetCurrentThemeName);
    }
    if (copy == XPColorSchemeTest::Standing) {
        platform::OsVersionInfo v = platform::GetOsVersion();
        // Version 5.0 stops here; 5.1 and 6.0 go on.
        if (!(v.major > 5 || (v.major == 5 && v.minor >= 1)))
            return 0;
    }
    // NoVersionCheck starts here, so on a system without the library it is the failed load that
    // gives 0.
    LibraryGuard guard{platform::LoadVisualStylesLibrary("uxtheme.dll")};
    if (guard.lib == 0)
        return 0;
    // This pointer and the next one are valid while guard holds the library, so they must not
    // outlive this call.
    auto isActive = reinterpret_cast<decltype(ThemeApi::IsThemeActive)>(
        platform::GetVisualStylesProc(guard.lib, "IsThemeActive"));
    if (!isActive || isActive() == 0)
        return 0;
    auto query = reinterpret_cast<decltype(ThemeApi::GetCurrentThemeName)>(
        platform::GetVisualStylesProc(guard.lib, "GetCurrentThemeName"));
    if (!query)
        return 0;
    return SchemeFromName(query);
}

}  // namespace html
