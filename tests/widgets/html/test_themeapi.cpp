/*
 * Checks how a ThemeApi binding fills its function pointers from the visual styles library, and
 * how GetXPColorScheme turns the platform's style state into a number from 0 to 3. The tests set
 * platform overrides (library present, scheme name, active flag, system version), call the widget
 * code, then compare the answers and the library's load count. The overrides and grdhtmle::IsWinXP
 * are shared by all tests, so the fixture puts them back after each one. The binding that ExXPVS()
 * returns also lives on between calls, so some results depend on it having been loaded earlier.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "platform/system/OsVersion.h"
#include "platform/system/VisualStyles.h"
#include "widgets/html/HtmlText.h"
#include "widgets/html/ThemeApi.h"

using namespace html;

namespace {

struct ThemeApiTest : ::testing::Test {
    void TearDown() override
    {
        platform::ResetVisualStyles();
        platform::ResetOsVersionForTesting();
        // Comes after the version reset, so that detection does not run against a version a test
        // has set. ColourSchemeTest writes IsWinXP directly and relies on this call to undo it.
        grdhtmle::DetectWinXP();
    }
};

// Number of entry-point variables that are set.
int Filled(const ThemeApi& a)
{
    // Holds 47 pointers. The last two, GetThemePartSize and DrawThemeBackgroundEx, are the ones a
    // unit may leave empty, which gives the 45 and 46 expected below.
    const void* slots[] = {
        (void*)a.OpenThemeData, (void*)a.CloseThemeData, (void*)a.DrawThemeBackground, (void*)a.DrawThemeText,
        (void*)a.GetThemeBackgroundContentRect, (void*)a.GetThemeBackgroundExtent, (void*)a.GetThemeTextExtent,
        (void*)a.GetThemeTextMetrics, (void*)a.GetThemeBackgroundRegion, (void*)a.HitTestThemeBackground,
        (void*)a.DrawThemeEdge, (void*)a.DrawThemeIcon, (void*)a.IsThemePartDefined,
        (void*)a.IsThemeBackGroundPartiallyTransparent, (void*)a.GetThemeColor, (void*)a.GetThemeMetric,
        (void*)a.GetThemeString, (void*)a.GetThemeBool, (void*)a.GetThemeInt, (void*)a.GetThemeEnumValue,
        (void*)a.GetThemePosition, (void*)a.GetThemeFont, (void*)a.GetThemeRect, (void*)a.GetThemeMargins,
        (void*)a.GetThemeIntList, (void*)a.SetWindowTheme, (void*)a.GetThemeFilename, (void*)a.GetThemeSysColor,
        (void*)a.GetThemeSysColorBrush, (void*)a.GetThemeSysBool, (void*)a.GetThemeSysSize, (void*)a.GetThemeSysFont,
        (void*)a.GetThemeSysString, (void*)a.GetThemeSysInt, (void*)a.IsThemeActive, (void*)a.IsAppThemed,
        (void*)a.GetWindowTheme, (void*)a.EnableThemeDialogTexture, (void*)a.IsThemeDialogTextureEnabled,
        (void*)a.GetThemeAppProperties, (void*)a.SetThemeAppProperties, (void*)a.GetCurrentThemeName,
        (void*)a.GetThemeDocumentationProperty, (void*)a.DrawThemeParentBackground, (void*)a.EnableTheming,
        (void*)a.GetThemePartSize, (void*)a.DrawThemeBackgroundEx,
    };
    int n = 0;
    for (const void* s : slots)
        n += s != nullptr;
    return n;
}

}  // namespace

TEST_F(ThemeApiTest, LoadsEveryEntryPoint)
{
    // What differs between the units: how many variables get filled, whether GetThemePartSize is
    // among them, and whether ThemeLibraryLoaded stays true after FreeThemeApi.
    struct Case {
        ThemeUnit unit;
        int filled;
        bool partSize;
        bool loadedAfterFree;
    };
    const Case cases[] = {
        {ThemeUnit::AEBXPVS, 45, false, true}, {ThemeUnit::APXPVS, 46, true, true},
        {ThemeUnit::ExXPVS, 45, false, false}, {ThemeUnit::ParXPVS, 45, false, true},
        {ThemeUnit::ACXPVS, 45, false, true},
    };
    for (const Case& c : cases) {
        // Taken anew for each unit and compared as a difference, because another binding may
        // already hold the library.
        const int before = platform::VisualStylesLibraryLoadCount();
        ThemeApi api(c.unit);
        EXPECT_FALSE(api.ThemeLibraryLoaded);
        EXPECT_EQ(Filled(api), 0);
        api.LoadThemeApi();
        EXPECT_TRUE(api.ThemeLibraryLoaded);
        EXPECT_GE(api.ThemeLibrary, 32u);
        EXPECT_EQ(Filled(api), c.filled);
        EXPECT_EQ(api.GetThemePartSize != nullptr, c.partSize);
        EXPECT_EQ(api.DrawThemeBackgroundEx, nullptr);
        api.LoadThemeApi();  // once only
        EXPECT_EQ(platform::VisualStylesLibraryLoadCount(), before + 1);
        api.FreeThemeApi();
        // The library is released for each unit, even where the flag on the next line still says
        // loaded.
        EXPECT_EQ(platform::VisualStylesLibraryLoadCount(), before);
        EXPECT_EQ(api.ThemeLibraryLoaded, c.loadedAfterFree);
        // A variable that is not null therefore does not show that the library is still held.
        EXPECT_EQ(Filled(api), c.filled);  // the variables are not cleared
    }
}

TEST_F(ThemeApiTest, MissingLibraryLeavesEveryVariableEmpty)
{
    platform::SetVisualStylesPresent(false);
    ThemeApi api(ThemeUnit::ParXPVS);
    api.LoadThemeApi();
    EXPECT_FALSE(api.ThemeLibraryLoaded);
    EXPECT_EQ(Filled(api), 0);
    // Freeing a binding whose load found no library has to be allowed, as a caller may pair the
    // two calls without looking at the flag.
    api.FreeThemeApi();
    EXPECT_EQ(GetXPColorScheme(), 0);
    EXPECT_EQ(GetXPColorScheme(XPColorSchemeTest::NoVersionCheck), 0);
}

TEST_F(ThemeApiTest, MissingEntryPointIsAnAssertionFailure)
{
    platform::SetVisualStylesHiddenProc("GetThemeColor");
    ThemeApi api(ThemeUnit::AEBXPVS);
    try {
        api.LoadThemeApi();
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        const std::string m = e.what();
        // rfind with position 0 can match only at the start, so this is a prefix test. The line
        // number in the message is left unchecked.
        EXPECT_EQ(m.rfind("Assertion failure (ThemeApi.cpp, line ", 0), 0u) << m;
        EXPECT_EQ(m.back(), ')');
    }
    // The flag is already set when the lookup fails, so the binding holds the library and the
    // FreeThemeApi at the end is needed.
    EXPECT_TRUE(api.ThemeLibraryLoaded);
    EXPECT_NE(api.IsThemeBackGroundPartiallyTransparent, nullptr);  // fetched before
    EXPECT_EQ(api.GetThemeColor, nullptr);
    EXPECT_EQ(api.GetThemeMetric, nullptr);  // not fetched after
    // The entries before GetThemeColor in Filled's table: loading stops at the first name it
    // cannot find and keeps what it has.
    EXPECT_EQ(Filled(api), 14);
    api.FreeThemeApi();
}

TEST_F(ThemeApiTest, ColourSchemeTest)
{
    // The inputs of one case, then the expected answers of the three ways to ask: the default
    // call, NoVersionCheck and Grid.
    struct Case {
        const wchar_t* scheme;
        int active;
        bool present;
        platform::OsVersionInfo version;
        bool winXP;
        int standing, noCheck, grid;
    };
    const platform::OsVersionInfo xp{5, 1, 2600}, w2k{5, 0, 2195}, nt4{4, 0, 1381}, modern{6, 1, 7601};
    // The three known names answer 1, 2 and 3 and must match in case. The default call answers 0
    // on 5.0 and the scheme from 5.1 up; NoVersionCheck ignores the version; Grid follows IsWinXP
    // instead.
    const Case cases[] = {
        {L"NormalColor", 1, true, xp, true, 1, 1, 1},
        {L"HomeStead", 1, true, modern, true, 2, 2, 2},
        {L"Metallic", 1, true, xp, true, 3, 3, 3},
        {L"normalcolor", 1, true, xp, true, 0, 0, 0},
        {L"Royale", 1, true, xp, true, 0, 0, 0},
        {L"NormalColor", 0, true, xp, true, 0, 0, 0},       // styles off
        {L"NormalColor", 1, true, w2k, false, 0, 1, 0},     // older system
        {L"NormalColor", 1, true, nt4, false, 0, 1, 0},
        {L"NormalColor", 1, true, modern, false, 1, 1, 0},  // grid trusts its engine's flag
        {L"NormalColor", 1, false, xp, true, 0, 0, 1},      // grid's binding was loaded before
    };
    ExXPVS();  // the grid's binding loads while the library is present
    for (const Case& c : cases) {
        // Clears the previous case's overrides before the new ones are set.
        platform::ResetVisualStyles();
        platform::SetVisualStylesColorScheme(c.scheme);
        platform::SetVisualStylesActiveOverride(c.active);
        platform::SetVisualStylesPresent(c.present);
        platform::SetOsVersionForTesting(c.version);
        // Assigned rather than detected, so that a case can pair a version with the opposite flag.
        grdhtmle::IsWinXP = c.winXP;
        const int loads = platform::VisualStylesLibraryLoadCount();
        EXPECT_EQ(GetXPColorScheme(), c.standing) << c.version.major << "." << c.version.minor;
        EXPECT_EQ(GetXPColorScheme(XPColorSchemeTest::NoVersionCheck), c.noCheck);
        EXPECT_EQ(GetXPColorScheme(XPColorSchemeTest::Grid), c.grid);
        EXPECT_EQ(platform::VisualStylesLibraryLoadCount(), loads);  // freed on every path
    }
}

TEST_F(ThemeApiTest, DesktopWithoutWindowsSchemeAnswersZero)
{
    // the desktop style is active but its scheme is none of the three
    ASSERT_EQ(platform::uxtheme::IsThemeActive(), 1);
    EXPECT_EQ(GetXPColorScheme(), 0);
    EXPECT_EQ(GetXPColorScheme(XPColorSchemeTest::Grid), 0);
}

TEST_F(ThemeApiTest, FailingNameQueryRaisesOleError)
{
    // With styles off the answer is 0 whatever the scheme, so they are forced on to make the name
    // query matter.
    platform::SetVisualStylesActiveOverride(1);
    platform::SetVisualStylesNameQueryResult(platform::E_FAIL);
    const int loads = platform::VisualStylesLibraryLoadCount();
    try {
        GetXPColorScheme();
        FAIL() << "no exception";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.ErrorCode, platform::E_FAIL);
    }
    // The library has to be released when the query throws, too.
    EXPECT_EQ(platform::VisualStylesLibraryLoadCount(), loads);
    EXPECT_THROW(GetXPColorScheme(XPColorSchemeTest::Grid), EOleSysError);
}

TEST_F(ThemeApiTest, ConsumersDrawThemedOnlyWhileActive)
{
    // A consumer's rule: themed when the system flag is set and IsThemeActive is nonzero.
    auto drawButton = [](ThemeApi& api, platform::TBitmap& bmp, int state) {
        // Starts from all white, so that any pixel of another colour was drawn by the theme.
        bmp.Canvas()->Brush().SetColor(platform::clWhite);
        bmp.Canvas()->FillRect(platform::Rect(0, 0, 40, 20));
        // The pointer is tested before it is called, since a binding that found no library leaves
        // it null.
        if (!(grdhtmle::IsWinXP && api.IsThemeActive && api.IsThemeActive()))
            return false;
        HTHEME h = api.OpenThemeData(nullptr, L"button");
        if (!h)
            return false;
        platform::TRect r = platform::Rect(0, 0, 40, 20);
        api.DrawThemeBackground(h, bmp.Canvas()->Handle(), 1, state, &r, nullptr);
        api.CloseThemeData(h);
        return true;
    };
    auto whitePixels = [](platform::TBitmap& bmp) {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                n += bmp.Canvas()->Pixel(x, y) == platform::clWhite;
        return n;
    };
    platform::TBitmap bmp(40, 20);
    ThemeApi& api = ExXPVS();
    ASSERT_TRUE(api.ThemeLibraryLoaded);

    EXPECT_TRUE(drawButton(api, bmp, 1));
    // All 800 pixels white would mean that nothing was drawn.
    EXPECT_LT(whitePixels(bmp), 40 * 20);

    // The binding stays loaded; only the answer of IsThemeActive changes, and OpenThemeData then
    // gives no handle either.
    platform::SetVisualStylesActiveOverride(0);
    EXPECT_FALSE(drawButton(api, bmp, 1));
    EXPECT_EQ(whitePixels(bmp), 40 * 20);
    EXPECT_EQ(api.OpenThemeData(nullptr, L"button"), 0u);
}
