// The editor's options in an INI file: look, editing switches, completion, printing and markers.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "platform/graphics/ColorNames.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoLimits.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoPrint.h"
#include "widgets/memo/MemoStyler.h"

namespace memo {

using namespace platform;

namespace {

// Section and key names are the file format: a renamed one is no longer found in files already
// saved, and loading then keeps the current value.
const char* const kSection = "Memo Settings";
const char* const kPrefixSection = "Memo Setings";  // the page prefix's section, as the files have it
// Longest value in bytes that loading passes on; anything longer is cut to this length rather than
// refused. Saving does not apply it.
constexpr std::size_t kMaxValue = 2047;

// One setting, tied to its live object by two closures: save turns the current state into text,
// load turns text back into state. The closures hold references to the editor's parts, so a list
// of keys must not outlive the editor; MemoSettings builds one for each call and drops it at the
// end.
struct Key {
    std::string name;
    std::function<std::string()> save;
    std::function<void(const std::string&)> load;  // given the value read, or the current text
    const char* section = kSection;
};

std::string BoolText(bool v) { return v ? "1" : "0"; }

// Decimal, "$" hexadecimal or "0x" hexadecimal; fallback for anything else.
long long ReadNumber(const std::string& s, long long fallback)
{
    std::string digits = s;
    int radix = 10;
    // Only the prefix chooses the base: "$1F" and "0x1F" both give 31, while "1F" without one goes
    // to the decimal reader. A bare "0x" is too short for the second branch and goes there too.
    if (!s.empty() && s[0] == '$') {
        digits = s.substr(1);
        radix = 16;
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        digits = s.substr(2);
        radix = 16;
    }
    if (radix == 10) return base::StrToIntDef(s, fallback);
    // Up to eight hex digits fit 32 bits, and with a non-empty, all-hex text std::stoul neither
    // throws nor meets a sign or leading blanks.
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return fallback;
    // Eight digits can reach the sign bit as well, so "$FFFFFFFF" comes back as -1 and "$7FFFFFFF"
    // as 2147483647.
    return std::int32_t(std::stoul(digits, nullptr, 16));
}

// Names run together without a separator, so bold and italic give "fsBoldfsItalic", and no style
// gives an empty text. AddStyles looks for each name anywhere in the text, so it needs no
// separator to read this back.
std::string StyleText(TFontStyles s)
{
    std::string out;
    if (s & fsBold) out += "fsBold";
    if (s & fsItalic) out += "fsItalic";
    if (s & fsUnderline) out += "fsUnderline";
    if (s & fsStrikeOut) out += "fsStrikeOut";
    return out;
}

// Styles named in the text are added; none is taken away.
TFontStyles AddStyles(TFontStyles s, const std::string& text)
{
    // The match is case-sensitive and ignores whatever else the text holds. No name is part of
    // another, so one cannot set a second style by accident; an empty text returns s unchanged.
    if (text.find("fsBold") != std::string::npos) s |= fsBold;
    if (text.find("fsItalic") != std::string::npos) s |= fsItalic;
    if (text.find("fsUnderline") != std::string::npos) s |= fsUnderline;
    if (text.find("fsStrikeOut") != std::string::npos) s |= fsStrikeOut;
    return s;
}

// A colour that does not read (an empty text too) stops the loading with the conversion
// error; what was applied before stays.
Key ColorKey(std::string name, std::function<TColor()> get, std::function<void(TColor)> set)
{
    return {std::move(name), [get] { return ColorToString(get()); },
            [set](const std::string& v) { set(StringToColor(v)); }};
}

// Any number other than 0 counts as true. Text that does not read as a number falls back to the
// current state as 1 or 0, so "yes" on a switch that is off sets it to off again.
Key BoolKey(std::string name, std::function<bool()> get, std::function<void(bool)> set)
{
    return {std::move(name), [get] { return BoolText(get()); },
            [get, set](const std::string& v) { set(ReadNumber(v, get() ? 1 : 0) != 0); }};
}

// An integer as read: the setter or field it goes to holds it to its own range. A value that
// does not read, or lies beyond a 32-bit integer, leaves the current one.
Key IntKey(std::string name, std::function<int()> get, std::function<void(int)> set)
{
    return {std::move(name), [get] { return std::to_string(get()); },
            [get, set](const std::string& v) {
                // Held as long long so that a number too large for int is seen, not wrapped:
                // 3000000000 exceeds 2147483647, so the setter gets the current value instead. The
                // setter runs in either case.
                const long long n = ReadNumber(v, get());
                set(n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? int(n) : get());
            }};
}

Key StringKey(std::string name, std::function<std::string()> get, std::function<void(const std::string&)> set,
              const char* section = kSection)
{
    return {std::move(name), get, set, section};
}

// Name, colour, size and style of a font under four keys.
void FontKeys(std::vector<Key>& keys, const std::string& prefix, TFont& f)
{
    // With the prefix "Font" this makes FontName, FontColor, FontSize and FontStyle. The closures
    // refer to f itself, so the font must stay alive while the keys are used, and loading changes
    // the live font key by key.
    keys.push_back(StringKey(prefix + "Name", [&f] { return f.Name(); }, [&f](const std::string& v) { f.SetName(v); }));
    keys.push_back(ColorKey(prefix + "Color", [&f] { return f.Color(); }, [&f](TColor c) { f.SetColor(c); }));
    // The size is clamped here, before SetSize sees it, so an out-of-range number in the file
    // becomes the nearest allowed size rather than being ignored.
    keys.push_back(IntKey(prefix + "Size", [&f] { return f.Size(); },
                          [&f](int v) { f.SetSize(kFontPointsRange.Clamp(v)); }));
    keys.push_back({prefix + "Style", [&f] { return StyleText(f.Style()); },
                    [&f](const std::string& v) { f.SetStyle(AddStyles(f.Style(), v)); }});
}

// The keys in the order both operations handle them.
std::vector<Key> SettingsKeys(TExCustomMemo& m, TExGutter& g, TExActiveLineSettings& a, TAutoCompletion& ac,
                                     TPrintOptions& po, TExMarkerList& ml, TCharStyle& url,
                                     std::function<void(TWordWrap)> setWrap, std::function<void(bool)> setCase,
                                     std::function<void(int)> setUndoLimit, std::function<void(bool)> setUseStyler,
                                     std::function<void(int)> setHintDelay)
{
    // Order counts when loading: a colour that does not read ends the loop, so the keys pushed
    // before it have been applied and those after it have not. The setters passed in store fields
    // of TExCustomMemo on behalf of this free function; the other keys use the members of the
    // objects they are given.
    std::vector<Key> k;
    k.push_back(ColorKey("ActiveLineColor", [&a] { return a.ActiveLineColor(); }, [&a](TColor c) { a.SetActiveLineColor(c); }));
    k.push_back(ColorKey("ActiveLineTextColor", [&a] { return a.ActiveLineTextColor(); },
                         [&a](TColor c) { a.SetActiveLineTextColor(c); }));
    k.push_back(BoolKey("ShowActiveLine", [&a] { return a.ShowActiveLine(); }, [&a](bool v) { a.SetShowActiveLine(v); }));
    k.push_back(BoolKey("ShowActiveLineIndicator", [&a] { return a.ShowActiveLineIndicator(); },
                        [&a](bool v) { a.SetShowActiveLineIndicator(v); }));
    k.push_back(BoolKey("ShowGutter", [&g] { return g.Visible(); }, [&g](bool v) { g.SetVisible(v); }));
    k.push_back(IntKey("GutterDigitCount", [&g] { return g.DigitCount(); }, [&g](int v) { g.SetDigitCount(v); }));
    k.push_back(ColorKey("GutterColor", [&g] { return g.GutterColor(); }, [&g](TColor c) { g.SetGutterColor(c); }));
    k.push_back(ColorKey("GutterColorTo", [&g] { return g.GutterColorTo(); }, [&g](TColor c) { g.SetGutterColorTo(c); }));
    k.push_back(IntKey("GutterMargin", [&g] { return g.GutterMargin(); }, [&g](int v) { g.StoreGutterMargin(v); }));
    k.push_back(IntKey("GutterWidth", [&g] { return g.GutterWidth(); }, [&g](int v) { g.SetGutterWidth(v); }));
    k.push_back(BoolKey("ShowLineNumbers", [&g] { return g.ShowLineNumbers(); }, [&g](bool v) { g.SetShowLineNumbers(v); }));
    k.push_back(IntKey("LineNumberStart", [&g] { return g.LineNumberStart(); }, [&g](int v) { g.SetLineNumberStart(v); }));
    k.push_back(ColorKey("LineNumberTextColor", [&g] { return g.LineNumberTextColor(); },
                         [&g](TColor c) { g.SetLineNumberTextColor(c); }));
    k.push_back(BoolKey("ShowLeadingZeros", [&g] { return g.ShowLeadingZeros(); }, [&g](bool v) { g.SetShowLeadingZeros(v); }));
    // The same four keys FontKeys would make for the prefix "GutterFont", but with
    // GutterNumberSuffix between size and style. The lambdas capture gf by reference, which binds
    // them to the gutter's font and not to this local name, so they stay valid after the return.
    TFont& gf = g.Font();
    k.push_back(StringKey("GutterFontName", [&gf] { return gf.Name(); }, [&gf](const std::string& v) { gf.SetName(v); }));
    k.push_back(ColorKey("GutterFontColor", [&gf] { return gf.Color(); }, [&gf](TColor c) { gf.SetColor(c); }));
    k.push_back(IntKey("GutterFontSize", [&gf] { return gf.Size(); },
                       [&gf](int v) { gf.SetSize(kFontPointsRange.Clamp(v)); }));
    k.push_back(StringKey("GutterNumberSuffix", [&g] { return g.NumberSuffix(); },
                          [&g](const std::string& v) { g.SetNumberSuffix(v); }));
    k.push_back({"GutterFontStyle", [&gf] { return StyleText(gf.Style()); },
                 [&gf](const std::string& v) { gf.SetStyle(AddStyles(gf.Style(), v)); }});
    k.push_back(BoolKey("AutoCompletionActive", [&ac] { return ac.Active; }, [&ac](bool v) { ac.Active = v; }));
    // These colours differ only in key name and member, so a table of member pointers feeds one
    // loop; a further colour field needs just a row here.
    const std::pair<const char*, TColor TAutoCompletion::*> colours[] = {
        {"AutoCompletionColor", &TAutoCompletion::Color},           {"AutoCompletionColorEvent", &TAutoCompletion::ColorEvent},
        {"AutoCompletionColorFunc", &TAutoCompletion::ColorFunc},   {"AutoCompletionColorIdentifier", &TAutoCompletion::ColorIdentifier},
        {"AutoCompletionColorMethod", &TAutoCompletion::ColorMethod}, {"AutoCompletionColorProc", &TAutoCompletion::ColorProc},
        {"AutoCompletionColorVar", &TAutoCompletion::ColorVar}};
    for (const auto& colour : colours) {
        // Copied out so that the lambdas capture the member pointer by value: the table and the
        // loop variable are gone by the time the keys are used.
        TColor TAutoCompletion::*field = colour.second;
        k.push_back(ColorKey(colour.first, [&ac, field] { return ac.*field; }, [&ac, field](TColor c) { ac.*field = c; }));
    }
    k.push_back(IntKey("AutoCompletionDelay", [&ac] { return ac.Delay(); }, [&ac](int v) { ac.SetDelay(v); }));
    k.push_back(BoolKey("AutoCompletionShowImages", [&ac] { return ac.ShowImages(); }, [&ac](bool v) { ac.SetShowImages(v); }));
    k.push_back(BoolKey("AutoCompletionSizeDropDown", [&ac] { return ac.SizeDropDown; }, [&ac](bool v) { ac.SizeDropDown = v; }));
    k.push_back(IntKey("AutoCompletionWidth", [&ac] { return ac.Width; }, [&ac](int v) { ac.Width = v; }));
    FontKeys(k, "AutoCompletionFont", ac.Font());
    k.push_back(IntKey("AutoHintParameterDelay", [&m] { return m.AutoHintParameterDelay(); },
                       setHintDelay));
    k.push_back({"AutoHintParameters",
                 [&m] {
                     // The final arm catches everything that is neither hpAuto nor hpManual, so a
                     // mode added later would be saved as hpNone until it is named here.
                     const TAutoHintParameters v = m.AutoHintParameters();
                     return std::string(v == hpAuto ? "hpAuto" : v == hpManual ? "hpManual" : "hpNone");
                 },
                 [&m](const std::string& v) {
                     // Exact names only: a text that matches none of the three leaves the current
                     // mode as it is.
                     if (v == "hpAuto") m.SetAutoHintParameters(hpAuto);
                     if (v == "hpNone") m.SetAutoHintParameters(hpNone);
                     if (v == "hpManual") m.SetAutoHintParameters(hpManual);
                 }});
    // Two-way, unlike AutoHintParameters: on loading, any text other than "hpBelowCode" selects
    // hpAboveCode, so an unknown word can change the setting instead of keeping it.
    k.push_back({"AutoHintParameterPosition",
                 [&m] { return std::string(m.AutoHintParameterPosition == hpBelowCode ? "hpBelowCode" : "hpAboveCode"); },
                 [&m](const std::string& v) { m.AutoHintParameterPosition = v == "hpBelowCode" ? hpBelowCode : hpAboveCode; }});
    k.push_back(BoolKey("AutoIndent", [&m] { return m.AutoIndent; }, [&m](bool v) { m.AutoIndent = v; }));
    k.push_back(ColorKey("BkColor", [&m] { return m.BkColor(); }, [&m](TColor c) { m.SetBkColor(c); }));
    k.push_back(ColorKey("BlockColor", [&m] { return m.BlockColor; }, [&m](TColor c) { m.BlockColor = c; }));
    k.push_back(ColorKey("BlockLineColor", [&m] { return m.BlockLineColor; }, [&m](TColor c) { m.BlockLineColor = c; }));
    k.push_back(ColorKey("BreakpointColor", [&m] { return m.BreakpointColor(); }, [&m](TColor c) { m.SetBreakpointColor(c); }));
    k.push_back(ColorKey("BreakpointTextColor", [&m] { return m.BreakpointTextColor(); },
                         [&m](TColor c) { m.SetBreakpointTextColor(c); }));
    k.push_back(BoolKey("BlockShow", [&m] { return m.BlockShow; }, [&m](bool v) { m.BlockShow = v; }));
    k.push_back(BoolKey("CaseSensitive", [&m] { return m.CaseSensitive(); }, setCase));
    k.push_back(BoolKey("DelErase", [&m] { return m.DelErase; }, [&m](bool v) { m.DelErase = v; }));
    k.push_back(BoolKey("EnhancedHomeKey", [&m] { return m.EnhancedHomeKey; }, [&m](bool v) { m.EnhancedHomeKey = v; }));
    FontKeys(k, "Font", *m.MemoFont());
    k.push_back(BoolKey("HiddenCaret", [&m] { return m.HiddenCaret(); }, [&m](bool v) { m.SetHiddenCaret(v); }));
    k.push_back(BoolKey("HideSelection", [&m] { return m.HideSelection(); }, [&m](bool v) { m.SetHideSelection(v); }));
    k.push_back(BoolKey("ReadOnly", [&m] { return m.ReadOnly; }, [&m](bool v) { m.ReadOnly = v; }));
    k.push_back(IntKey("RightMargin", [&m] { return m.RightMargin(); }, [&m](int v) { m.SetRightMargin(v); }));
    k.push_back(ColorKey("RightMarginColor", [&m] { return m.RightMarginColor(); }, [&m](TColor c) { m.SetRightMarginColor(c); }));
    k.push_back(BoolKey("ShowRightMargin", [&m] { return m.ShowRightMargin; }, [&m](bool v) { m.ShowRightMargin = v; }));
    k.push_back(BoolKey("SmartTabs", [&m] { return m.SmartTabs; }, [&m](bool v) { m.SmartTabs = v; }));
    k.push_back(IntKey("TabSize", [&m] { return m.TabSize(); }, [&m](int v) { m.SetTabSize(v); }));
    // The key's spelling is what the files hold; the field it fills is TrimTrailingSpaces.
    // Changing the text would leave saved values unread.
    k.push_back(BoolKey("TrimTralingSpaces", [&m] { return m.TrimTrailingSpaces; }, [&m](bool v) { m.TrimTrailingSpaces = v; }));
    k.push_back(IntKey("UndoLimit", [&m] { return m.UndoLimit(); }, setUndoLimit));
    k.push_back(BoolKey("URLAware", [&m] { return m.UrlAware(); }, [&m](bool v) { m.SetUrlAware(v); }));
    k.push_back(ColorKey("URLBKColor", [&url] { return url.BkColor; }, [&url](TColor c) { url.BkColor = c; }));
    k.push_back(ColorKey("URLTextColor", [&url] { return url.TextColor; }, [&url](TColor c) { url.TextColor = c; }));
    k.push_back({"URLStyleStyle", [&url] { return StyleText(url.Style); },
                 [&url](const std::string& v) { url.Style = AddStyles(url.Style, v); }});
    // Loads only the flag. AttachDocument sets the same flag from whether a styler is present, so
    // attaching a document after loading replaces the loaded value, except while the component is
    // being streamed in.
    k.push_back(BoolKey("UseStyler", [&m] { return m.UseStyler(); }, setUseStyler));
    k.push_back(BoolKey("WantTab", [&m] { return m.WantTab; }, [&m](bool v) { m.WantTab = v; }));
    k.push_back({"WordWrap",
                 [&m] {
                     const TWordWrap w = m.WordWrap();
                     return std::string(w == wwNone ? "wwNone" : w == wwClientWidth ? "wwClientWidth" : "wwRightMargin");
                 },
                 [setWrap](const std::string& v) {
                     if (v == "wwNone") setWrap(wwNone);
                     if (v == "wwClientWidth") setWrap(wwClientWidth);
                     if (v == "wwRightMargin") setWrap(wwRightMargin);
                 }});
    k.push_back(IntKey("PrintMarginLeft", [&po] { return po.MarginLeft; }, [&po](int v) { po.MarginLeft = v; }));
    k.push_back(IntKey("PrintMarginRight", [&po] { return po.MarginRight; }, [&po](int v) { po.MarginRight = v; }));
    k.push_back(IntKey("PrintMarginTop", [&po] { return po.MarginTop; }, [&po](int v) { po.MarginTop = v; }));
    k.push_back(IntKey("PrintMarginBottom", [&po] { return po.MarginBottom; }, [&po](int v) { po.MarginBottom = v; }));
    k.push_back(StringKey("PrintJobName", [&po] { return po.JobName; }, [&po](const std::string& v) { po.JobName = v; }));
    k.push_back(BoolKey("PrintPageNr", [&po] { return po.PageNr; }, [&po](bool v) { po.PageNr = v; }));
    // The one key stored outside kSection. Saving and loading both take the section from the key,
    // so they agree on where it lives.
    k.push_back(StringKey("PrintPagePrefix", [&po] { return po.PagePrefix; },
                          [&po](const std::string& v) { po.PagePrefix = v; }, kPrefixSection));
    k.push_back(BoolKey("PrintLineNumbers", [&po] { return po.PrintLineNumbers; }, [&po](bool v) { po.PrintLineNumbers = v; }));
    k.push_back(StringKey("PrintTitle", [&po] { return po.Title; }, [&po](const std::string& v) { po.Title = v; }));
    k.push_back(IntKey("DefaultMarkerImageIndex", [&ml] { return ml.DefaultMarkerImageIndex(); },
                       [&ml](int v) { ml.SetDefaultMarkerImageIndex(v); }));
    k.push_back(BoolKey("UseDefaultMarkerImageIndex", [&ml] { return ml.UseDefaultMarkerImageIndex(); },
                        [&ml](bool v) { ml.SetUseDefaultMarkerImageIndex(v); }));
    return k;
}

}  // namespace

// Both directions run over the same key list, so a setting added to SettingsKeys is saved and
// loaded without further work here. Saving throws EInOutError when the file cannot be written or a
// value is refused; loading a file that does not exist changes nothing.
void TExCustomMemo::MemoSettings(const std::string& fileName, bool save)
{
    // Loading stores these straight into their fields, without rewrapping, re-preparing
    // keyword lists or clearing the undo list.
    const std::vector<Key> keys = SettingsKeys(
        *this, *gutter_, *activeLineSettings_, *autoCompletion_, *printOptions_, *markerList_, *urlStyle_,
        [this](TWordWrap w) { wordWrap_ = w; }, [this](bool v) { caseSensitive_ = v; },
        [this](int v) { undoLimit_ = v; }, [this](bool v) { useStyler_ = v; },
        [this](int v) { autoHintParameterDelay_ = v; });
    if (save) {
        base::TIniFile ini(fileName);
        ini.BeginUpdate();
        for (const Key& k : keys) (void)ini.WriteString(k.section, k.name, k.save());  // refusals: BatchRefusal
        if (const base::Result<> saved = ini.EndUpdate(); !saved)
            throw base::EInOutError("Unable to write to " + fileName + ". " + saved.Reason());
        // a value the file cannot hold is said, not dropped
        if (!ini.BatchRefusal().empty())
            throw base::EInOutError("Unable to write to " + fileName + ". " + ini.BatchRefusal());
        return;
    }
    if (!base::FileExists(fileName)) return;
    const base::TIniFile ini(fileName);
    for (const Key& k : keys) {
        // The current text serves as the default, so a missing key loads what is already there:
        // with a tab size of 4 and no TabSize in the file, v is "4". It is taken at this key's
        // turn, after the earlier keys were applied.
        std::string v = ini.ReadString(k.section, k.name, k.save());
        if (v.size() > kMaxValue) v.resize(kMaxValue);
        k.load(v);
    }
    // One repaint covers the whole load, as the fields stored directly ask for none.
    Invalidate();
}

void TExCustomMemo::SaveMemoSettingsToFile(const std::string& fileName) { MemoSettings(fileName, true); }

void TExCustomMemo::LoadMemoSettingsFromFile(const std::string& fileName) { MemoSettings(fileName, false); }

}  // namespace memo
