// The published settings of a chart and its parts, in declaration order: one list per class,
// which the writer, the reader and the tests all go through. A setting with a fixed default
// names it in its entry; the others are written where they differ from the value the part
// had when its owner finished building it (TStreamDefaults).
// A map of this file, top to bottom:
// - Kept defaults (TStreamDefaults: Keep, KeptDefault, KeptPart) and the helpers that make a
//   setting's entry (Kept, checked float and integer setters, IntegerSetting ..
//   StringSetting) and register the series types.
// - Pens, brushes and fonts; gradients and shadows.
// - Value lists (and the multiplier older streams carry, read only).
// - Titles, walls and the legend: what every framed part shares (ShapeSettings), boxes, text
//   formats; positions, titles, walls, the legend, its title and symbol.
// - Axes: grid pens, titles, TChartAxis.
// - Panels and the chart: the panel, 3D options, zoom, back image, the extended panel, the
//   series list in a stream (TSeriesListStream), the axis panel and its children, the chart.
// - Series: marks and their symbol, pointers, callouts, then each series class from
//   TChartSeries to TPieSeries; SetParentComponent.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "base/StringList.h"
#include "platform/PublishedFields.h"
#include "platform/Streaming.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartColorButton.h"
#include "widgets/chart/ChartFastLine.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPointSeries.h"
#include "widgets/chart/ChartPointer.h"
#include "widgets/chart/ChartStreamDefaults.h"
#include "widgets/chart/ChartTitles.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/chart/ChartValues.h"

namespace chart {

using platform::TPropertyList;
using platform::TPropInfo;

// ---------------------------------------------------------------- kept defaults

namespace {

// A tkClass entry comes in three shapes: one that hands out an object, one that hands out a string
// list and one that hands out lines. The last two are compared by their text as plain values, so
// Keep must descend into the first shape alone.
bool IsSubObject(const TPropInfo& p) { return p.Kind == platform::tkClass && !p.GetStrings && !p.GetLines; }

// The lines of a string list entry, by whichever getter it has.
std::vector<std::string> LinesOf(const std::function<std::vector<std::string>()>& getLines,
                                 const std::function<base::TStrings*()>& getStrings)
{
    // The lines getter wins when both are set. Without it getStrings must be set, since calling an
    // empty std::function throws. A list that is null leaves the result empty, so a null list and
    // a list with no lines compare as equal.
    std::vector<std::string> lines;
    if (getLines) {
        lines = getLines();
    } else if (base::TStrings* t = getStrings()) {
        for (int i = 0; i < t->Count(); ++i) lines.push_back(t->Get(i));
    }
    return lines;
}

}  // namespace

// Walks the part and what hangs from it, depth first, and records the present value of each
// setting under its name. It goes through the same published list as the writer, so a setting
// added to a GetPublished is kept without a change here. It has to run once the owner has finished
// building the part: what it records is what later counts as unchanged, and a second call replaces
// the earlier record.
void TStreamDefaults::Keep(platform::TPersistent& part)
{
    // Null for a part that keeps no defaults of its own. The walk goes on all the same, because
    // parts nested in it may keep theirs; just the recording is skipped.
    auto* d = dynamic_cast<TStreamDefaults*>(&part);
    const TPropertyList L = platform::PublishedOf(part);
    // With the map empty, the test that KeptDefault installs answers true for want of a kept
    // value. That is what lets each such setting past the Stored check further down and into the
    // record.
    if (d) d->kept_.clear();
    for (const TPropInfo& p : L.Items()) {
        if (IsSubObject(p)) {
            // Whether a part that may be removed was there as built.
            if (p.Exists) {
                // Recorded for an absent part too, as 0 against 1. KeptPart needs the answer later
                // to tell a part that was removed from one that was not there to begin with. An
                // absent part has nothing to descend into, so the walk goes to the next entry.
                const bool exists = p.Exists();
                if (d) d->kept_[p.Name].ord = exists;
                if (!exists) continue;
            }
            // Parts made on first use keep theirs when they are made; aliases are read only.
            else if (!p.GetObject || (p.Stored && !p.Stored())) continue;
            platform::TPersistent* o = p.GetObject();
            // Other components and collections are left alone. Descending into one would retake
            // its kept values as they stand at this moment, and a change made to it before now
            // would then pass for its built state. A null object is skipped.
            if (o && !dynamic_cast<platform::TComponent*>(o) && !dynamic_cast<platform::TCollection*>(o)) Keep(*o);
            continue;
        }
        // An entry whose test says it is not written, such as an alias, is not recorded either. An
        // entry without a test is recorded, whatever fixed default it has; the record does no
        // harm, as it is looked up just by entries that went through KeptDefault.
        if (!d || (p.Stored && !p.Stored())) continue;
        // One field of the record is filled according to the kind, and KeptDefault has to pick the
        // same field for the same kind. A kind added to one switch therefore needs its case in the
        // other. tkClass can mean just a string list here, as nested objects were dealt with
        // above; integers, booleans, enumerations, sets and colours share ord.
        TKept& k = d->kept_[p.Name];
        switch (p.Kind) {
        case platform::tkFloat: k.num = p.GetFloat(); break;
        case platform::tkString: k.text = p.GetStr(); break;
        case platform::tkWString: k.wide = p.GetWStr(); break;
        case platform::tkClass: k.lines = LinesOf(p.GetLines, p.GetStrings); break;
        default: k.ord = p.GetOrd(); break;
        }
    }
}

// Null means that nothing was kept under the name, which the callers treat differently:
// KeptDefault then writes the setting, KeptPart then does not count the part as built. The pointer
// leads into the map, so it must not be held across a Keep, which clears it.
const TStreamDefaults::TKept* TStreamDefaults::KeptOf(const std::string& name) const
{
    const auto it = kept_.find(name);
    return it == kept_.end() ? nullptr : &it->second;
}

// Gives an entry a Stored test that compares its present value with the kept one. Kind, name and
// getters must be in place before the call, as the test copies them. A NaN equals no number, so
// the float default can match nothing. An ordinal entry that already carries a fixed default must
// drop it before coming here, as TChartSeries does for Active.
void TStreamDefaults::KeptDefault(TPropInfo& p) const
{
    // The kept value decides alone: no fixed default may hide a change.
    if (p.Kind == platform::tkFloat) p.FloatDefault = std::numeric_limits<double>::quiet_NaN();
    // The answer holds only the getter it compares: every read and write lists the settings.
    const auto differs = [this, &p](auto get, auto field) {
        // Evaluated when the writer asks, not when the entry is made, so a change after the
        // listing still counts. If Width was kept as 1 and is now 3, then 3 != 1 and it is
        // written; set back to 1 it is left out. With no record it is written, which errs towards
        // a longer stream and not a lost value. The closure holds the part by pointer, so the list
        // must not outlive the part.
        p.SetStored([this, name = p.Name, get = std::move(get), field] {
            const TKept* k = KeptOf(name);
            return !k || get() != k->*field;
        });
    };
    switch (p.Kind) {
    case platform::tkFloat: differs(p.GetFloat, &TKept::num); break;
    case platform::tkString: differs(p.GetStr, &TKept::text); break;
    case platform::tkWString: differs(p.GetWStr, &TKept::wide); break;
    case platform::tkClass:
        // Both getters go into one closure that returns the lines, so a list is compared line by
        // line, order included. Keep reads it through the same LinesOf, which makes the two sides
        // comparable.
        differs([lines = p.GetLines, strings = p.GetStrings] { return LinesOf(lines, strings); }, &TKept::lines);
        break;
    default: differs(p.GetOrd, &TKept::ord); break;
    }
}

// The Stored test of a part that can be taken away. The entry's Exists must be set first, since it
// is copied into the test. A part that is there is written. One that is gone is written when Keep
// saw it (ord 1), so that reading removes it again, and left out when Keep saw none (ord 0) or
// kept nothing.
void TStreamDefaults::KeptPart(TPropInfo& p) const
{
    p.SetStored([this, exists = p.Exists, name = p.Name] {
        if (exists()) return true;
        const TKept* k = KeptOf(name);
        return k && k->ord != 0;
    });
}

namespace {

// Written where it differs from the part's kept default.
TPropInfo& Kept(TPropInfo& p, const TStreamDefaults& d)
{
    // The owner's kept values are reached through d, so it must be the object whose settings are
    // being listed: names are looked up in that one map, and another object's would give another
    // Width or Visible.
    d.KeptDefault(p);
    // The same entry comes back, so a caller can go on setting it up in the same expression.
    return p;
}

// In this and the following tables the position of a name is the value of its enumerator, because
// the entries cast between int and the enumeration. taCenter stands at index 2 and so travels for
// the TAlignment of value 2. A name inserted or moved without the same change in the enumeration
// would make streams read as another value. The words are what a stream holds, so respelling one
// breaks the reading of streams that have it.
const std::vector<std::string> kAlignments{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> kPenStyles{"psSolid", "psDash",  "psDot",        "psDashDot",
                                          "psDashDotDot", "psClear", "psInsideFrame"};
const std::vector<std::string> kBrushStyles{"bsSolid",  "bsClear",     "bsHorizontal", "bsVertical",
                                            "bsFDiagonal", "bsBDiagonal", "bsCross",    "bsDiagCross"};
const std::vector<std::string> kEndStyles{"esRound", "esSquare", "esFlat"};
const std::vector<std::string> kPenModes{"pmBlack",      "pmWhite",      "pmNop",        "pmNot",
                                         "pmCopy",       "pmNotCopy",    "pmMergePenNot", "pmMaskPenNot",
                                         "pmMergeNotPen", "pmMaskNotPen", "pmMerge",      "pmNotMerge",
                                         "pmMask",       "pmNotMask",    "pmXor",        "pmNotXor"};
// Names of a set, where the position is a bit and not a value: fsBold is bit 0 (1), fsItalic bit 1
// (2), fsUnderline bit 2 (4) and fsStrikeOut bit 3 (8).
const std::vector<std::string> kFontStyles{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const std::vector<std::string> kBevels{"bvNone", "bvLowered", "bvRaised", "bvSpace"};
// Shared by the chart's margins and an axis' position, whose two settings both cast to an
// enumeration in this order.
const std::vector<std::string> kUnits{"muPercent", "muPixels"};
const std::vector<std::string> kLegendAlignments{"laLeft", "laRight", "laTop", "laBottom"};
const std::vector<std::string> kLegendStyles{"lsAuto", "lsSeries", "lsValues", "lsLastValues"};
const std::vector<std::string> kTextStyles{"ltsPlain",   "ltsLeftValue", "ltsRightValue",  "ltsLeftPercent",
                                           "ltsRightPercent", "ltsXValue", "ltsValue", "ltsPercent",
                                           "ltsXAndValue", "ltsXAndPercent"};
const std::vector<std::string> kPointerStyles{"psRectangle", "psCircle",  "psTriangle",   "psDownTriangle",
                                              "psCross",     "psDiagCross", "psStar",     "psDiamond",
                                              "psSmallDot",  "psNothing", "psLeftTriangle", "psRightTriangle"};
const std::vector<std::string> kArrowHeads{"ahNone", "ahLine", "ahSolid"};
const std::vector<std::string> kBackImageModes{"pbmStretch", "pbmTile", "pbmCenter", "pbmCustom"};
const std::vector<std::string> kOrders{"loNone", "loAscending", "loDescending"};
const std::vector<std::string> kMarksStyles{"smsValue",        "smsPercent",           "smsLabel",
                                            "smsLabelPercent", "smsLabelValue",        "smsLegend",
                                            "smsPercentTotal", "smsLabelPercentTotal", "smsXValue",
                                            "smsXY"};
const std::vector<std::string> kLabelStyles{"talAuto", "talNone", "talValue", "talMark", "talText"};

// A float setter that refuses what is not a finite number.
std::function<void(double)> Finite(std::function<void(double)> set)
{
    // NaN and both infinities are refused. The throw comes before the call, so the setting keeps
    // the value it had. Where a setter needs a narrower range, its own check goes inside the
    // wrapped function and can rely on a finite number.
    return [set](double v) {
        if (!std::isfinite(v)) throw platform::EReadError("Invalid property value");
        set(v);
    };
}

// An integer setter that refuses what lies outside lo..hi.
std::function<void(std::int64_t)> Within(std::int64_t lo, std::int64_t hi, std::function<void(int)> set)
{
    // Both ends are allowed. The comparison is made on the 64 bit value, before it is narrowed:
    // 4294967297 would become 1 as an int and slip into a range of 1..100, but compared as it came
    // it is refused. The ends themselves must fit an int for the cast to keep the value.
    return [lo, hi, set](std::int64_t v) {
        if (v < lo || v > hi) throw platform::EReadError("Invalid property value");
        set(int(v));
    };
}

// T is deduced from the object and from both member pointers, and all three must agree. A getter
// inherited from a base has the base's type, so a derived class names that base in angle brackets,
// as TAreaSeries does for Transparency. T must also convert to TStreamDefaults, since the object's
// own kept value serves as the default.
template <class T>
TPropInfo& IntegerSetting(TPropertyList& L, const char* name, T* self, int (T::*get)() const, void (T::*set)(int),
                          std::int64_t lo, std::int64_t hi)
{
    return Kept(L.Integer(name, [self, get] { return std::int64_t((self->*get)()); },
                          Within(lo, hi, [self, set](int v) { (self->*set)(v); })),
                *self);
}

// The same where the setter itself refuses what lies outside the setting's range.
template <class T>
TPropInfo& IntegerSetting(TPropertyList& L, const char* name, T* self, int (T::*get)() const, void (T::*set)(int))
{
    return Kept(L.Integer(name, [self, get] { return std::int64_t((self->*get)()); },
                          [self, set](std::int64_t v) { (self->*set)(int(v)); }),
                *self);
}

// Both closures hold the object by pointer and the accessors as member pointers, so a call made
// later reads the state of that moment, and a virtual accessor still reaches its override.
template <class T>
TPropInfo& BooleanSetting(TPropertyList& L, const char* name, T* self, bool (T::*get)() const, void (T::*set)(bool))
{
    return Kept(L.Boolean(name, [self, get] { return (self->*get)(); }, [self, set](bool v) { (self->*set)(v); }),
                *self);
}

// The names must stand in the order of E's values, counted from 0, since the index is cast
// straight to E and back. E comes from the getter and the setter, which must use the same
// enumeration.
template <class T, class E>
TPropInfo& EnumSetting(TPropertyList& L, const char* name, const std::vector<std::string>& names, T* self,
                       E (T::*get)() const, void (T::*set)(E))
{
    return Kept(L.Enumeration(name, names, [self, get] { return int((self->*get)()); },
                              [self, set](int v) { (self->*set)(E(v)); }),
                *self);
}

// The getter returns a reference, but the closure's return type drops it, so each call hands out a
// copy. A kept or compared text therefore cannot change under the list when the object's string
// does.
template <class T>
TPropInfo& StringSetting(TPropertyList& L, const char* name, T* self, const std::string& (T::*get)() const,
                         void (T::*set)(const std::string&))
{
    return Kept(L.String(name, [self, get] { return (self->*get)(); },
                         [self, set](const std::string& v) { (self->*set)(v); }),
                *self);
}

// The series types and the components a stream may hold.
void RegisterChartClasses()
{
    // A stream names the class of each component it holds, and the registration is what lets such
    // a name become an object. A new series or tool class that may be streamed belongs in one of
    // these lists.
    platform::RegisterComponentClasses<TLineSeries, THorizLineSeries, TPointSeries, TAreaSeries, THorizAreaSeries,
                                       TBarSeries, THorizBarSeries, TPieSeries, TFastLineSeries, TChart, TComboFlat,
                                       TChartCustomTool, TChartCustomToolSeries, TChartCustomToolAxis>();
    // The bases a user may make too: what a stream holds, it reads.
    platform::RegisterComponentClasses<TChartSeries, TCustomSeries, TCustomLineSeries, TCustomBarSeries, TCircledSeries,
                                       TCustomChart, TChartSeriesSource>();
    platform::RegisterComponentClasses<TChartButton, TButtonColor>();
}

// A constant at namespace scope, so it is built while the program's statics are set up. Within
// this unit that happens in order of declaration: the name tables above exist by then, those
// further down, such as kGradientDirections, do not. RegisterChartClasses must therefore not list
// any class's settings.
const platform::TRegisterAtStart registerSeries(RegisterChartClasses);

}  // namespace

// ---------------------------------------------------------------- pens, brushes, fonts

void TChartPen::GetPublished(TPropertyList& L)
{
    // The base adds its entries first, then the pen its own. The order of the calls is the order
    // of the list, and so the order in which settings are met when a part is written.
    platform::TPen::GetPublished(L);
    // The reference is held because the test depends on the pen. With ColorOnReading set, the
    // colour is compared at writing time with what the owner would paint: equal, it is left out,
    // and the pen follows the owner again after reading. The kept colour plays no part in that
    // case. Without ColorOnReading the colour goes by its kept value like the rest.
    TPropInfo& color =
        L.Color("Color", [this] { return std::int64_t(Color()); }, [this](std::int64_t v) { SetColor(TColor(v)); });
    // A pen whose owner paints it in its own colour on reading holds only a colour of its own.
    if (ColorOnReading) color.SetStored([this] { return Color() != ColorOnReading(); });
    else Kept(color, *this);
    Kept(L.Enumeration("EndStyle", kEndStyles, [this] { return int(EndStyle()); },
                          [this](int v) { SetEndStyle(TPenEndStyle(v)); }), *this);
    Kept(L.Enumeration("Mode", kPenModes, [this] { return int(Mode()); },
                       [this](int v) { SetMode(platform::TPenMode(v)); }),
         *this);
    Kept(L.Enumeration("Style", kPenStyles, [this] { return int(Style()); },
                          [this](int v) { SetStyle(platform::TPenStyle(v)); }), *this);
    Kept(L.Boolean("SmallDots", [this] { return SmallDots(); }, [this](bool v) { SetSmallDots(v); }), *this);
    Kept(L.Integer("SmallSpace", [this] { return std::int64_t(SmallSpace()); },
                   [this](std::int64_t v) { SetSmallSpace(int(v)); }),
         *this);
    Kept(L.Boolean("Visible", [this] { return Visible(); }, [this](bool v) { SetVisible(v); }), *this);
    Kept(L.Integer("Width", [this] { return std::int64_t(Width()); }, [this](std::int64_t v) { SetWidth(int(v)); }),
         *this);
}

// Listing the settings does not make an image: the entry stores the getter and HasImage without
// calling either. Keep and the writer ask the test before the object, so a plain brush stays
// without one. Calling Image() here to fill the entry would give an image to each brush that is
// listed.
void TChartBrush::GetPublished(TPropertyList& L)
{
    platform::TBrush::GetPublished(L);
    Kept(L.Color("Color", [this] { return std::int64_t(Color()); }, [this](std::int64_t v) { SetColor(TColor(v)); }), *this);
    // Made when first read; a brush that never had one writes none.
    L.Object("Image", [this] { return Image(); }).SetStored([this] { return HasImage(); });
    Kept(L.Enumeration("Style", kBrushStyles, [this] { return int(Style()); },
                          [this](int v) { SetStyle(platform::TBrushStyle(v)); }), *this);
}

void TChartFont::GetPublished(TPropertyList& L)
{
    // Its own list in place of the platform font's.
    platform::TPersistent::GetPublished(L);
    // The range is that of one byte. The fixed default means the value 1 is left out, so a new
    // font has to start with 1 for it to come back.
    L.Integer("Charset", [this] { return std::int64_t(Charset()); }, Within(0, 255, [this](int v) { SetCharset(v); }))
        .SetDefault(1);
    Kept(L.Color("Color", [this] { return std::int64_t(Color()); }, [this](std::int64_t v) { SetColor(TColor(v)); }), *this);
    // The height in pixels, which holds every size; streams of old hold "Size" in points.
    Kept(L.Integer("Height", [this] { return std::int64_t(Height()); },
                   Within(-1400, 1400, [this](int v) { SetHeight(v); })),
         *this);
    // The name goes by the kept value, so a font that its owner set up with another face writes
    // none until that face is changed.
    Kept(L.String("Name", [this] { return Name(); }, [this](const std::string& v) { SetName(v); }), *this);
    L.Enumeration("Pitch", {"fpDefault", "fpVariable", "fpFixed"}, [this] { return int(Pitch()); },
                  [this](int v) { SetPitch(platform::TFontPitch(v)); })
        .SetDefault(platform::fpDefault);
    // Accepted on reading and left out on writing, as the test is false whatever the size. Keep
    // skips it for the same reason. Written next to Height it would set the same thing twice, the
    // second time rounded to points.
    L.Integer("Size", [this] { return std::int64_t(Size()); }, Within(-1000, 1000, [this](int v) { SetSize(v); }))
        .SetStored([] { return false; });
    // The mask keeps the four bits that have names in kFontStyles. Bold with underline is 1 + 4 =
    // 5; a value of 21 has a further bit set and is cut to 5 as well.
    Kept(L.Set("Style", kFontStyles, [this] { return std::uint32_t(Style()); },
                  [this](std::uint32_t v) { SetStyle(platform::TFontStyles(v & 15u)); }), *this);
    // Gradient, outline and shadow exist only once used: a font without one writes none.
    L.Object("Gradient", [this] { return Gradient(); }).SetStored([this] { return HasGradient(); });
    // Negative values are allowed, down to -1000. A number outside the range throws before the
    // setter is reached.
    Kept(L.Integer("InterCharSize", [this] { return std::int64_t(InterCharSize()); },
                   Within(-1000, 1000, [this](int v) { SetInterCharSize(v); })),
         *this);
    // HasOutLine and HasShadow are asked before the objects are, by Keep and by the writer alike.
    // A font that is merely listed or kept does not acquire them.
    L.Object("OutLine", [this] { return OutLine(); }).SetStored([this] { return HasOutLine(); });
    L.Object("Shadow", [this] { return Shadow(); }).SetStored([this] { return HasShadow(); });
}

namespace {

// Used by both kinds of gradient through one helper, so the two accept the same ten words in the
// same order.
const std::vector<std::string> kGradientDirections{
    "gdTopBottom",   "gdBottomTop",      "gdLeftRight", "gdRightLeft",  "gdFromCenter",
    "gdFromTopLeft", "gdFromBottomLeft", "gdRadial",    "gdDiagonalUp", "gdDiagonalDown"};

// The settings a bar gradient shares with the plain one.
void GradientBalanceDirection(TPropertyList& L, TCustomChartGradient* g)
{
    // The helpers take the common base class, so that the bar gradient, which publishes a smaller
    // choice of settings, can use them too. Its getters, setters and kept values are then those of
    // the same base object.
    Kept(L.Integer("Balance", [g] { return std::int64_t(g->Balance()); }, [g](std::int64_t v) { g->SetBalance(int(v)); }),
         *g);
    Kept(L.Enumeration("Direction", kGradientDirections, [g] { return int(g->Direction()); },
                          [g](int v) { g->SetDirection(TGradientDirection(v)); }), *g);
}

void GradientColor(TPropertyList& L, TCustomChartGradient* g, const char* name, TColor (TCustomChartGradient::*get)() const,
                   void (TCustomChartGradient::*set)(TColor))
{
    // The colour travels as a 64 bit integer and is cast back to TColor for the setter. The member
    // pointers choose which of the gradient's colours the name stands for.
    Kept(L.Color(name, [g, get] { return std::int64_t((g->*get)()); },
                    [g, set](std::int64_t v) { (g->*set)(TColor(v)); }), *g);
}

void GradientVisible(TPropertyList& L, TCustomChartGradient* g)
{
    Kept(L.Boolean("Visible", [g] { return g->Visible(); }, [g](bool v) { g->SetVisible(v); }), *g);
}

}  // namespace

// The full set of a gradient's settings. TBarSeriesGradient does not call this method but picks
// from the same helpers, so a setting added here does not appear for bars by itself.
void TCustomChartGradient::GetPublished(TPropertyList& L)
{
    platform::TPersistent::GetPublished(L);
    GradientBalanceDirection(L, this);
    GradientColor(L, this, "EndColor", &TCustomChartGradient::EndColor, &TCustomChartGradient::SetEndColor);
    GradientColor(L, this, "MidColor", &TCustomChartGradient::MidColor, &TCustomChartGradient::SetMidColor);
    Kept(L.Integer("RadialX", [this] { return std::int64_t(RadialX()); }, [this](std::int64_t v) { SetRadialX(int(v)); }),
         *this);
    Kept(L.Integer("RadialY", [this] { return std::int64_t(RadialY()); }, [this](std::int64_t v) { SetRadialY(int(v)); }),
         *this);
    GradientColor(L, this, "StartColor", &TCustomChartGradient::StartColor, &TCustomChartGradient::SetStartColor);
    GradientVisible(L, this);
}

// Adds one setting to those of the ordinary gradient, kept in the same record, as it is the same
// object.
void TChartFontGradient::GetPublished(TPropertyList& L)
{
    TChartGradient::GetPublished(L);
    Kept(L.Boolean("Outline", [this] { return Outline(); }, [this](bool v) { SetOutline(v); }), *this);
}

// Each setting goes by its kept value, because the parts that own a shadow may build it with
// different sizes and colours. A fixed default here would make a shadow of another size write
// itself although nobody changed it.
void TChartShadow::GetPublished(TPropertyList& L)
{
    platform::TPersistent::GetPublished(L);
    Kept(L.Color("Color", [this] { return std::int64_t(Color()); }, [this](std::int64_t v) { SetColor(TColor(v)); }),
         *this);
    Kept(L.Integer("HorizSize", [this] { return std::int64_t(HorizSize()); },
                   [this](std::int64_t v) { SetHorizSize(int(v)); }),
         *this);
    Kept(L.Boolean("Smooth", [this] { return Smooth(); }, [this](bool v) { SetSmooth(v); }), *this);
    Kept(L.Integer("Transparency", [this] { return std::int64_t(Transparency()); },
                   [this](std::int64_t v) { SetTransparency(TChartTransparency(v)); }),
         *this);
    Kept(L.Integer("VertSize", [this] { return std::int64_t(VertSize()); },
                   [this](std::int64_t v) { SetVertSize(int(v)); }),
         *this);
}

// ---------------------------------------------------------------- value lists

void TChartValueList::GetPublished(TPropertyList& L)
{
    platform::TPersistent::GetPublished(L);
    // The test asks the list itself whether the flag has to travel, in place of a kept value. Both
    // the setter and IsDateStored work on the list, so the question is answered for its state at
    // writing time.
    L.Boolean("DateTime", [this] { return DateTime(); }, [this](bool v) { SetDateTime(v); })
        .SetStored([this] { return IsDateStored(); });
    // Name and Order are assigned directly, without a setter in between. Reading an order does not
    // sort the values at that point.
    Kept(L.String("Name", [this] { return Name; }, [this](const std::string& v) { Name = v; }), *this);
    Kept(L.Enumeration("Order", kOrders, [this] { return int(Order); }, [this](int v) { Order = TChartListOrder(v); }),
         *this);
    // Neither a default nor a test is given here, so the entry leaves the decision to what the
    // property list does with a plain text setting.
    L.String("ValueSource", [this] { return ValueSource(); }, [this](const std::string& v) { SetValueSource(v); });
}

// Adds a value that is no published setting. The writing function is null and the last argument
// false, so it is not offered to a writer; a stream that has it gets its number read and passed to
// ReadMultiplier. Without this entry the name would be unknown to the reader.
void TChartValueList::DefineProperties(platform::TFiler* Filer)
{
    platform::TPersistent::DefineProperties(Filer);
    Filer->DefineProperty(
        "Multiplier", [this](platform::TReader& r) { ReadMultiplier(r.ReadFloat()); }, nullptr, false);
}

// ---------------------------------------------------------------- titles, walls, legend

namespace {

void TransparencySetting(TPropertyList& L, TChartCustomShape* self)
{
    // A fixed default of 0, for boxes that start out opaque. Marks and their symbol do not use
    // this helper: they list the same name with a kept value, so calling both for one class would
    // list it twice.
    L.Integer("Transparency", [self] { return std::int64_t(self->Transparency()); },
              [self](std::int64_t v) { self->SetTransparency(TChartTransparency(v)); })
        .SetDefault(0);
}

// What every framed part shares: visibility, colour, transparency, brush, frame and font.
template <class T>
void ShapeSettings(TPropertyList& L, T* self)
{
    // T is the class itself and not the common base, so that a member it declares anew is the one
    // called and its own kept values are consulted. Brush, Font and Frame hand out parts that live
    // inside the shape. They have no test: the walk goes into them, and each of their settings
    // decides for itself.
    L.Object("Brush", [self] { return &self->Brush(); });
    Kept(L.Color("Color", [self] { return std::int64_t(self->Color()); },
                 [self](std::int64_t v) { self->SetColor(TColor(v)); }),
         *self);
    L.Object("Font", [self] { return &self->Font(); });
    // The shape's pen is published as Frame. Walls list the same pen a second time under its own
    // name, for reading.
    L.Object("Frame", [self] { return &self->Pen(); });
    // Made when first read; a shape that never had one writes none. A hidden one keeps its settings.
    L.Object("Gradient", [self] { return &self->Gradient(); }).SetStored([self] {
        return static_cast<TChartCustomShape*>(self)->HasGradient();
    });
    // Every framed box is built with one: removed, it is written as nil.
    L.Object("Shadow", [self] { return self->Shadow(); })
        .SetRemovable([self] { return self->Shadow() != nullptr; }, [self] { self->SetShadow(nullptr); },
                      [self] { self->RestoreShadow(); });
    // This is the yes or no setting. The percentage is a separate entry, Transparency, added by
    // the calling class, because some classes give it a fixed default and others a kept one.
    Kept(L.Boolean("Transparent", [self] { return self->Transparent(); },
                   [self](bool v) { self->SetTransparent(v); }),
         *self);
    Kept(L.Boolean("Visible", [self] { return self->Visible(); }, [self](bool v) { self->SetVisible(v); }), *self);
}

// The box of a title or a legend: its bevel, corners and see-through percentage.
void BoxSettings(TPropertyList& L, TChartCustomShape* self)
{
    // A fixed default says just when a value is left out; nothing here assigns it. A box must
    // therefore be built with bvNone, a width of 2 and a rectangle. If a constructor began with a
    // bevel width of 3, a box set to 2 would write nothing and come back as 3. The default and the
    // constructor have to be changed together.
    L.Enumeration("Bevel", kBevels, [self] { return int(self->Bevel()); },
                  [self](int v) { self->SetBevel(TBevelCut(v)); })
        .SetDefault(bvNone);
    L.Integer("BevelWidth", [self] { return std::int64_t(self->BevelWidth()); },
              [self](std::int64_t v) { self->SetBevelWidth(int(v)); })
        .SetDefault(2);
    L.Enumeration("ShapeStyle", {"fosRectangle", "fosRoundRectangle"}, [self] { return int(self->ShapeStyle()); },
                  [self](int v) { self->SetShapeStyle(TChartObjectShapeStyle(v)); })
        .SetDefault(fosRectangle);
    TransparencySetting(L, self);
}

// Plain text or the chart-text markup, for the parts that show text.
void TextFormatSetting(TPropertyList& L, TChartCustomShape* self)
{
    // ttfNormal is the value left out. Titles, the legend and its title, axis titles and marks all
    // list this entry, so the same two words hold for each of them.
    L.Enumeration("TextFormat", {"ttfNormal", "ttfHtml"}, [self] { return int(self->TextFormat()); },
                  [self](int v) { self->SetTextFormat(TTextFormat(v)); })
        .SetDefault(ttfNormal);
}

}  // namespace

void TChartCustomShapePosition::GetPublished(TPropertyList& L)
{
    TChartCustomShape::GetPublished(L);
    // Listed before Left and Top, so that on reading the box already counts as placed by hand when
    // its coordinates arrive.
    L.Boolean("CustomPosition", [this] { return CustomPosition(); }, [this](bool v) { SetCustomPosition(v); })
        .SetStored([this] { return IsCustomStored(); });
    // Left and Top travel just while the box is placed by hand. Otherwise they are a result of the
    // layout, and writing them would store a place that is worked out again anyway. A custom place
    // at 0 is written too, since the test looks at the mode and not at the number.
    L.Integer("Left", [this] { return std::int64_t(Left()); }, [this](std::int64_t v) { SetLeft(int(v)); })
        .SetStored([this] { return CustomPosition(); });
    L.Integer("Top", [this] { return std::int64_t(Top()); }, [this](std::int64_t v) { SetTop(int(v)); })
        .SetStored([this] { return CustomPosition(); });
}

void TChartTitle::GetPublished(TPropertyList& L)
{
    // Position first, then the title's own settings, then the shared groups. Each helper adds a
    // fixed group of entries, so moving a call moves the whole group in the stream.
    TChartCustomShapePosition::GetPublished(L);
    Kept(L.Boolean("AdjustFrame", [this] { return AdjustFrame(); }, [this](bool v) { SetAdjustFrame(v); }), *this);
    Kept(L.Enumeration("Alignment", kAlignments, [this] { return int(Alignment()); },
                          [this](int v) { SetAlignment(TAlignment(v)); }), *this);
    BoxSettings(L, this);
    ShapeSettings(L, this);
    // Compared as a whole list with the text the title was built with. A title that was built with
    // a line and then emptied differs from it, so the empty text is written and the old line does
    // not return on reading.
    Kept(L.Strings("Text", [this] { return Text(); }, [this](std::vector<std::string> v) { SetText(v); }), *this);
    TextFormatSetting(L, this);
}

void TCustomChartWall::GetPublished(TPropertyList& L)
{
    TChartCustomShape::GetPublished(L);
    // Here the default is fixed, while Dark3D and Size go by what the wall was built with. The
    // walls of one chart can so differ in their built size without each writing it.
    L.Boolean("AutoHide", [this] { return AutoHide(); }, [this](bool v) { SetAutoHide(v); }).SetDefault(0);
    Kept(L.Boolean("Dark3D", [this] { return Dark3D(); }, [this](bool v) { SetDark3D(v); }), *this);
    ShapeSettings(L, this);
    // The frame under its other name: read, not written.
    L.Object("Pen", [this] { return &Pen(); }).SetStored([] { return false; });
    // ShapeSettings does not include the percentage, so it is added here. BoxSettings, which would
    // bring it along, is not used for walls, as they list no bevel or corner shape.
    TransparencySetting(L, this);
    Kept(L.Integer("Size", [this] { return std::int64_t(Size()); }, [this](std::int64_t v) { SetSize(int(v)); }),
         *this);
}

void TCustomChartLegend::GetPublished(TPropertyList& L)
{
    TChartCustomShapePosition::GetPublished(L);
    Kept(L.Enumeration("Alignment", kLegendAlignments, [this] { return int(Alignment()); },
                          [this](int v) { SetAlignment(TLegendAlignment(v)); }), *this);
    Kept(L.Boolean("CheckBoxes", [this] { return CheckBoxes(); }, [this](bool v) { SetCheckBoxes(v); }), *this);
    EnumSetting(L, "CheckBoxesStyle", {"cbsCheck", "cbsRadio"}, this, &TCustomChartLegend::CheckBoxesStyle,
                &TCustomChartLegend::SetCheckBoxesStyle);
    // A second name for the width of the symbol, which the symbol lists itself as Width, with the
    // same default of 20. Both entries reach the one object. A width of 30 differs from the
    // default under each name, and reading both sets the same number twice. The two defaults have
    // to stay equal.
    L.Integer("ColorWidth", [this] { return std::int64_t(Symbol().Width()); },
              [this](std::int64_t v) { Symbol().SetWidth(int(v)); })
        .SetDefault(20);
    BooleanSetting(L, "CurrentPage", this, &TCustomChartLegend::CurrentPage, &TCustomChartLegend::SetCurrentPage);
    L.Object("DividingLines", [this] { return &DividingLines(); });
    // Negative numbers are refused before the setter is reached; the upper end is the largest int,
    // so that a larger 64 bit number throws and is not cut down.
    L.Integer("FirstValue", [this] { return std::int64_t(FirstValue()); },
              Within(0, INT32_MAX, [this](int v) { SetFirstValue(v); }))
        .SetDefault(0);
    BooleanSetting(L, "FontSeriesColor", this, &TCustomChartLegend::FontSeriesColor,
                   &TCustomChartLegend::SetFontSeriesColor);
    IntegerSetting(L, "HorizMargin", this, &TCustomChartLegend::HorizMargin, &TCustomChartLegend::SetHorizMargin);
    BooleanSetting(L, "Inverted", this, &TCustomChartLegend::Inverted, &TCustomChartLegend::SetInverted);
    Kept(L.Enumeration("LegendStyle", kLegendStyles, [this] { return int(LegendStyle()); },
                          [this](int v) { SetLegendStyle(TLegendStyle(v)); }), *this);
    IntegerSetting(L, "MaxNumRows", this, &TCustomChartLegend::MaxNumRows, &TCustomChartLegend::SetMaxNumRows);
    BooleanSetting(L, "ResizeChart", this, &TCustomChartLegend::ResizeChart, &TCustomChartLegend::SetResizeChart);
    BoxSettings(L, this);
    ShapeSettings(L, this);
    // A reference, by name; the series of the chart are the names it can take.
    // Written where it is not the series the legend was built with (a series without a name
    // included), and then it must find its series again.
    TPropInfo& series = L.Reference("Series", [this] { return StreamedSeriesName(); },
                                    [this](const std::string& v) { SetSeriesName(v); });
    // The decision is left to the legend, since comparing names is not enough: a series without a
    // name reads as an empty text, just like no series at all.
    series.SetStored([this] { return SeriesStored(); });
    // Without a chart there is nothing to offer and the list of names stays empty. The names are
    // those of the moment: a series added or renamed later shows up when the settings are listed
    // again.
    if (chart_)
        for (TChartSeries* s : chart_->SeriesList()) series.Names.push_back(s->Name());
    // Symbol and Title are parts inside the legend with lists of their own. Their settings are
    // kept under the part and not under the legend, so the Visible of the one does not collide
    // with that of the other.
    L.Object("Symbol", [this] { return &Symbol(); });
    TextFormatSetting(L, this);
    Kept(L.Enumeration("TextStyle", kTextStyles, [this] { return int(TextStyle()); },
                          [this](int v) { SetTextStyle(TLegendTextStyle(v)); }), *this);
    L.Object("Title", [this] { return &Title(); });
    IntegerSetting(L, "TopPos", this, &TCustomChartLegend::TopPos, &TCustomChartLegend::SetTopPos);
    IntegerSetting(L, "VertMargin", this, &TCustomChartLegend::VertMargin, &TCustomChartLegend::SetVertMargin);
    IntegerSetting(L, "VertSpacing", this, &TCustomChartLegend::VertSpacing, &TCustomChartLegend::SetVertSpacing);
}

// Put together from the same helpers as a chart title. The alignment has another name here,
// TextAlignment, but uses the same three words, so the table must suit both enumerations.
void TLegendTitle::GetPublished(TPropertyList& L)
{
    TChartShape::GetPublished(L);
    BoxSettings(L, this);
    ShapeSettings(L, this);
    Kept(L.Strings("Text", [this] { return Text(); }, [this](std::vector<std::string> v) { SetText(v); }), *this);
    EnumSetting(L, "TextAlignment", kAlignments, this, &TLegendTitle::TextAlignment,
                &TLegendTitle::SetTextAlignment);
    TextFormatSetting(L, this);
}

// The simple settings all have fixed defaults, so none of them depends on when or whether Keep
// ran. In return the symbol must be built with exactly these values: its pen the default one,
// visible, on the left, 20 wide in percent. Gradient and Pen decide through their own settings.
void TLegendSymbol::GetPublished(TPropertyList& L)
{
    platform::TPersistent::GetPublished(L);
    L.Boolean("Continuous", [this] { return Continuous(); }, [this](bool v) { SetContinuous(v); }).SetDefault(0);
    L.Boolean("DefaultPen", [this] { return DefaultPen(); }, [this](bool v) { SetDefaultPen(v); }).SetDefault(1);
    L.Object("Gradient", [this] { return &Gradient(); });
    L.Object("Pen", [this] { return &Pen(); });
    L.Enumeration("Position", {"spLeft", "spRight"}, [this] { return int(Position()); },
                  [this](int v) { SetPosition(TLegendSymbolPosition(v)); })
        .SetDefault(spLeft);
    L.Boolean("Squared", [this] { return Squared(); }, [this](bool v) { SetSquared(v); }).SetDefault(0);
    L.Boolean("Visible", [this] { return Visible(); }, [this](bool v) { SetVisible(v); }).SetDefault(1);
    L.Integer("Width", [this] { return std::int64_t(Width()); }, [this](std::int64_t v) { SetWidth(int(v)); })
        .SetDefault(20);
    L.Enumeration("WidthUnits", {"lcsPercent", "lcsPixels"}, [this] { return int(WidthUnits()); },
                  [this](int v) { SetWidthUnits(TLegendSymbolSize(v)); })
        .SetDefault(lcsPercent);
}

// ---------------------------------------------------------------- axes

void TAxisGridPen::GetPublished(TPropertyList& L)
{
    // The default is a member of the pen, read while the list is made, and not one number for all
    // grids. Each grid pen can so have its own usual depth. DefaultZPosition has to be set before
    // the settings are listed.
    TDottedGrayPen::GetPublished(L);
    L.Float("ZPosition", [this] { return ZPosition(); }, Finite([this](double v) { SetZ(v); }))
        .SetFloatDefault(DefaultZPosition);
}

void TChartAxisTitle::GetPublished(TPropertyList& L)
{
    TChartCustomShape::GetPublished(L);
    // Whether the angle has to travel depends on the title's own judgement and not on one fixed
    // number, so a change of the usual angle belongs in IsAngleStored.
    L.Integer("Angle", [this] { return std::int64_t(Angle()); }, [this](std::int64_t v) { SetAngle(int(v)); })
        .SetStored([this] { return IsAngleStored(); });
    L.String("Caption", [this] { return Caption(); }, [this](const std::string& v) { SetCaption(v); });
    // The box the title may be drawn in, as every framed part has it.
    BoxSettings(L, this);
    ShapeSettings(L, this);
    TextFormatSetting(L, this);
}

// ZPosition, near the end, has the least obvious rule. A depth axis does not write it. On the
// other side 100 is left out; else anything up to 0.011, which covers both the untouched 0 and the
// 0.01 that the setter makes of it. So 5 is written and 0.01 is not. OtherSide is listed earlier,
// so the side is known when the position is read.
void TChartAxis::GetPublished(TPropertyList& L)
{
    platform::TPersistent::GetPublished(L);
    L.Object("Axis", [this] { return &Axis(); });
    // The values' format and the date format each have a test of their own. The first asks the
    // axis whether the format differs enough to be stored; the second, further down, writes
    // whatever is not empty.
    L.String("AxisValuesFormat", [this] { return AxisValuesFormat(); },
             [this](const std::string& v) { SetValuesFormat(v); })
        .SetStored([this] { return IsAxisValuesFormatStored(); });
    // The three automatic flags come well before Maximum and Minimum. When the ends are read, the
    // axis already knows which of them are fixed. Moving the ends above the flags would let a flag
    // read later act on an end that was just set.
    Kept(L.Boolean("Automatic", [this] { return Automatic(); }, [this](bool v) { SetAutomatic(v); }), *this);
    Kept(L.Boolean("AutomaticMaximum", [this] { return AutomaticMaximum(); },
                      [this](bool v) { SetAutomaticMaximum(v); }), *this);
    Kept(L.Boolean("AutomaticMinimum", [this] { return AutomaticMinimum(); },
                      [this](bool v) { SetAutomaticMinimum(v); }), *this);
    L.String("DateTimeFormat", [this] { return DateTimeFormat(); },
             [this](const std::string& v) { SetDateTimeFormat(v); })
        .SetStored([this] { return !DateTimeFormat().empty(); });
    // The end has a fixed default of 100, while StartPosition asks the axis itself. Both pass
    // through Finite, as a position that is not a number would spoil each coordinate computed from
    // it.
    L.Float("EndPosition", [this] { return EndPosition(); }, Finite([this](double v) { SetEndPosition(v); }))
        .SetFloatDefault(100);
    L.Object("Grid", [this] { return &Grid(); });
    Kept(L.Boolean("GridCentered", [this] { return GetGridCentered(); }, [this](bool v) { SetGridCentered(v); }), *this);
    BooleanSetting(L, "ExactDateTime", this, &TChartAxis::ExactDateTime, &TChartAxis::SetExactDateTime);
    BooleanSetting(L, "Horizontal", this, &TChartAxis::Horizontal, &TChartAxis::SetHorizontal);
    // No check in front of the setter and no default: the number goes to SetDesiredIncrement as
    // read.
    L.Float("Increment", [this] { return Increment(); }, [this](double v) { SetDesiredIncrement(v); });
    Kept(L.Boolean("Inverted", [this] { return Inverted(); }, [this](bool v) { SetInverted(v); }), *this);
    Kept(L.Boolean("Labels", [this] { return GetLabels(); }, [this](bool v) { SetLabels(v); }), *this);
    L.Integer("LabelsAngle", [this] { return std::int64_t(LabelsAngle()); },
              [this](std::int64_t v) {
                  // A full turn is refused in either direction: 359 and -359 pass, 360 and -360
                  // throw. The check is made on the 64 bit value, before the cast.
                  if (v < -359 || v > 359) throw platform::EReadError("Invalid property value");
                  SetLabelsAngle(int(v));
              })
        .SetDefault(0);
    EnumSetting(L, "LabelsAlign", {"alDefault", "alOpposite"}, this, &TChartAxis::LabelsAlign,
                &TChartAxis::SetLabelsAlign);
    BooleanSetting(L, "LabelsAlternate", this, &TChartAxis::LabelsAlternate, &TChartAxis::SetLabelsAlternate);
    BooleanSetting(L, "LabelsExponent", this, &TChartAxis::LabelsExponent, &TChartAxis::SetLabelsExponent);
    L.Object("LabelsFont", [this] { return &GetLabelsFont(); });
    BooleanSetting(L, "LabelsMultiLine", this, &TChartAxis::LabelsMultiLine, &TChartAxis::SetLabelsMultiLine);
    BooleanSetting(L, "LabelsOnAxis", this, &TChartAxis::LabelsOnAxis, &TChartAxis::SetLabelsOnAxis);
    L.Integer("LabelsSeparation", [this] { return std::int64_t(LabelsSeparation()); },
              [this](std::int64_t v) {
                  // A separation below 0 or above 100000 is refused, and the value 10 is left out.
                  // Throwing first means the axis keeps its old separation.
                  if (v < 0 || v > 100000) throw platform::EReadError("Invalid property value");
                  SetLabelsSeparation(int(v));
              })
        .SetDefault(10);
    IntegerSetting(L, "LabelsSize", this, &TChartAxis::LabelsSize, &TChartAxis::SetLabelsSize);
    L.Enumeration("LabelStyle", kLabelStyles, [this] { return int(LabelStyle()); },
                  [this](int v) { SetLabelStyle(TAxisLabelStyle(v)); })
        .SetDefault(talAuto);
    Kept(L.Boolean("Logarithmic", [this] { return Logarithmic(); }, [this](bool v) { SetLogarithmic(v); }), *this);
    L.Float("LogarithmicBase", [this] { return LogarithmicBase(); }, Finite([this](double v) {
                // A logarithm to base b divides by log(b), which is 0 for b = 1 and does not exist
                // for b <= 0. Bases between 0 and 1 pass. Finite has already refused NaN, which
                // both comparisons here would let through.
                if (v <= 0 || v == 1) throw platform::EReadError("Invalid property value");
                SetLogarithmicBase(v);
            }))
        .SetFloatDefault(10);
    // The ends are kept only where they are fixed; automatic ones are computed again.
    IntegerSetting(L, "MaximumOffset", this, &TChartAxis::MaximumOffset, &TChartAxis::SetMaximumOffset);
    L.Float("Maximum", [this] { return Maximum(); }, [this](double v) { SetMaximum(v); })
        .SetStored([this] { return !Automatic() && !AutomaticMaximum(); });
    // Each end has its own condition. With Automatic off, the maximum fixed and the minimum
    // automatic, Maximum is written and Minimum is left out. With Automatic on, neither is
    // written, whatever the two single flags say.
    L.Float("Minimum", [this] { return Minimum(); }, [this](double v) { SetMinimum(v); })
        .SetStored([this] { return !Automatic() && !AutomaticMinimum(); });
    IntegerSetting(L, "MinimumOffset", this, &TChartAxis::MinimumOffset, &TChartAxis::SetMinimumOffset);
    L.Object("MinorGrid", [this] { return &MinorGrid(); });
    IntegerSetting(L, "MinorTickCount", this, &TChartAxis::MinorTickCount, &TChartAxis::SetMinorTickCount);
    IntegerSetting(L, "MinorTickLength", this, &TChartAxis::MinorTickLength, &TChartAxis::SetMinorTickLength);
    L.Object("MinorTicks", [this] { return &MinorTicks(); });
    BooleanSetting(L, "OtherSide", this, &TChartAxis::OtherSide, &TChartAxis::SetOtherSide);
    // IsPosStored decides in place of a number, as the axis has to judge its own usual place. The
    // units follow in a separate entry, so both must be read for the position to mean the same.
    L.Float("PositionPercent", [this] { return PositionPercent(); },
            Finite([this](double v) { SetPositionPercent(v); }))
        .SetStored([this] { return IsPosStored(); });
    EnumSetting(L, "PositionUnits", kUnits, this, &TChartAxis::PositionUnits, &TChartAxis::SetPosUnits);
    BooleanSetting(L, "RoundFirstLabel", this, &TChartAxis::RoundFirstLabel, &TChartAxis::SetRoundFirstLabel);
    // Listed after EndPosition, with the axis deciding through IsStartStored. A value that is not
    // finite throws before the start is changed.
    L.Float("StartPosition", [this] { return StartPosition(); }, Finite([this](double v) { SetStartPosition(v); }))
        .SetStored([this] { return IsStartStored(); });
    IntegerSetting(L, "TickInnerLength", this, &TChartAxis::TickInnerLength, &TChartAxis::SetTickInnerLength);
    IntegerSetting(L, "TickLength", this, &TChartAxis::TickLength, &TChartAxis::SetTickLength);
    BooleanSetting(L, "TickOnLabelsOnly", this, &TChartAxis::TickOnLabelsOnly, &TChartAxis::SetTickOnLabelsOnly);
    // The tick pens and the title are parts of the axis, each with kept settings of its own. The
    // lengths beside them belong to the axis and are kept with it.
    L.Object("Ticks", [this] { return &Ticks(); });
    L.Object("TicksInner", [this] { return &TicksInner(); });
    L.Object("Title", [this] { return &Title(); });
    IntegerSetting(L, "TitleSize", this, &TChartAxis::TitleSize, &TChartAxis::SetTitleSize);
    Kept(L.Boolean("Visible", [this] { return Visible(); }, [this](bool v) { SetVisible(v); }), *this);
    // Kept at the front (or, on the other side, at the back) unless moved; a depth axis never writes it.
    L.Float("ZPosition", [this] { return ZPosition(); }, Finite([this](double v) { SetZPosition(v); }))
        .SetStored([this] { return !IsDepthAxis && (OtherSide() ? ZPosition() != 100 : ZPosition() > 0.011); })
        // Exactly 0 only as made: the setter gives 0.01 for it.
        .SetDerived([this] { return zPosition_ != 0; }, [this] { Set(zPosition_, 0.0); });
}

// ---------------------------------------------------------------- panels and the chart

void TCustomChartPanel::GetPublished(TPropertyList& L)
{
    // The base must list Left, Top, Width and Height: the loop that follows uses what Find returns
    // without a check for null. It changes just the defaults of those entries, while their getters
    // and setters stay the base's. The four numbers have to match what the constructor sets, or a
    // chart of 400 by 250 would come back in another size.
    platform::TCustomControl::GetPublished(L);
    // A chart where its constructor put it, at its size, writes neither.
    for (auto [name, value] : {std::pair<const char*, int>{"Left", 0}, {"Top", 0}, {"Width", 400}, {"Height", 250}})
        L.Find(name)->SetDefault(value);
    EnumSetting(L, "BevelOuter", kBevels, this, &TCustomChartPanel::BevelOuter, &TCustomChartPanel::SetBevelOuter);
    EnumSetting(L, "BevelInner", kBevels, this, &TCustomChartPanel::BevelInner, &TCustomChartPanel::SetBevelInner);
    IntegerSetting(L, "BevelWidth", this, &TCustomChartPanel::BevelWidth, &TCustomChartPanel::SetBevelWidth);
    L.Object("Border", [this] { return &Border(); });
    IntegerSetting(L, "BorderRound", this, &TCustomChartPanel::BorderRound, &TCustomChartPanel::SetBorderRound);
    IntegerSetting(L, "BorderWidth", this, &TCustomChartPanel::BorderWidth, &TCustomChartPanel::SetBorderWidth);
    Kept(L.Color("Color", [this] { return std::int64_t(Color()); }, [this](std::int64_t v) { SetColor(TColor(v)); }),
         *this);
    // The order is the index that Margin and SetMargin take: 0 left, 1 top, 2 right, 3 bottom. The
    // closures hold k by value, since they are called long after the loop has ended.
    const char* names[4] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
    for (int k = 0; k < 4; ++k)
        Kept(L.Integer(names[k], [this, k] { return std::int64_t(Margin(k)); },
                       [this, k](std::int64_t v) { SetMargin(k, int(v)); }),
             *this);
    L.Boolean("Monochrome", [this] { return Monochrome(); }, [this](bool v) { SetMonochrome(v); }).SetDefault(0);
    Kept(L.Enumeration("MarginUnits", kUnits, [this] { return int(MarginUnits()); },
                       [this](int v) { SetMarginUnits(TChartUnits(v)); }),
         *this);
    // A plain member that is set without a repaint, with true as the value left out.
    L.Boolean("PrintProportional", [this] { return PrintProportional; }, [this](bool v) { PrintProportional = v; })
        .SetDefault(1);
    L.Object("Shadow", [this] { return &Shadow(); });
    Kept(L.Boolean("View3D", [this] { return View3D(); }, [this](bool v) { SetView3D(v); }), *this);
    L.Object("View3DOptions", [this] { return &View3DOptions(); });
}

void TView3DOptions::GetPublished(TPropertyList& L)
{
    platform::TPersistent::GetPublished(L);
    using O = TView3DOptions;
    // One row of a table that saves writing the same entry nine times. Despite its name it also
    // serves zooms and offsets. The member pointers say how to read and set the value, and
    // fallback is the value left out of a stream.
    struct Angle {
        const char* name;
        int (O::*get)() const;
        void (O::*set)(int);
        int fallback;
    };
    // In declaration order, with their defaults.
    const Angle values[] = {{"Elevation", &O::Elevation, &O::SetElevation, 345},
                            {"FontZoom", &O::FontZoom, &O::SetFontZoom, 100},
                            {"HorizOffset", &O::HorizOffset, &O::SetHorizOffset, 0}};
    // Each closure holds a copy of its row, as the table is a local array that is gone when the
    // closures are called. The range is a wide common guard for all rows. It keeps the number
    // within an int, and any narrower limit is left to the setter.
    for (const Angle& a : values)
        L.Integer(a.name, [this, a] { return std::int64_t((this->*a.get)()); },
                  Within(-100000, 100000, [this, a](int v) { (this->*a.set)(v); }))
            .SetDefault(a.fallback);
    L.Boolean("Orthogonal", [this] { return Orthogonal(); }, [this](bool v) { SetOrthogonal(v); }).SetDefault(1);
    // A second table, and not one longer one, so that Orthogonal keeps its place between
    // HorizOffset and OrthoAngle. The rows follow the same pattern, so 345 for Rotation must be
    // what the options are built with.
    const Angle more[] = {{"OrthoAngle", &O::OrthoAngle, &O::SetOrthoAngle, 45},
                          {"Perspective", &O::Perspective, &O::SetPerspective, 15},
                          {"Rotation", &O::Rotation, &O::SetRotation, 345},
                          {"Tilt", &O::Tilt, &O::SetTilt, 0},
                          {"VertOffset", &O::VertOffset, &O::SetVertOffset, 0},
                          {"Zoom", &O::Zoom, &O::SetZoom, 100}};
    for (const Angle& a : more)
        L.Integer(a.name, [this, a] { return std::int64_t((this->*a.get)()); },
                  Within(-100000, 100000, [this, a](int v) { (this->*a.set)(v); }))
            .SetDefault(a.fallback);
    L.Boolean("ZoomText", [this] { return ZoomText(); }, [this](bool v) { SetZoomText(v); }).SetDefault(1);
}

// Most values here are plain members, set directly. Whatever must be refused has to be refused in
// the entry, which is why the two integer settings carry their range here. The fixed defaults
// repeat what a new zoom must start with.
void TChartZoom::GetPublished(TPropertyList& L)
{
    TZoomPanning::GetPublished(L);
    L.Boolean("Allow", [this] { return Allow; }, [this](bool v) { Allow = v; }).SetDefault(1);
    L.Boolean("Animated", [this] { return Animated; }, [this](bool v) { Animated = v; }).SetDefault(0);
    L.Integer("AnimatedSteps", [this] { return std::int64_t(AnimatedSteps); },
              Within(0, 1000, [this](int v) { AnimatedSteps = v; }))
        .SetDefault(8);
    // Brush and Pen appear in the stream just where HasBrush or HasPen says so. The getter is then
    // called on a part that exists, and an unused zoom gains neither.
    L.Object("Brush", [this] { return Brush(); }).SetStored([this] { return HasBrush(); });
    L.Enumeration("Direction", {"tzdHorizontal", "tzdVertical", "tzdBoth"}, [this] { return int(Direction); },
                  [this](int v) { Direction = TChartZoomDirection(v); })
        .SetDefault(tzdBoth);
    // Seven names, so seven bits: the mask 127 is 1 + 2 + 4 + 8 + 16 + 32 + 64. ssCtrl is at
    // position 2 and so has the value 4; shift with control is 5. The empty set is left out.
    L.Set("KeyShift", {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"},
          [this] { return std::uint32_t(KeyShift); }, [this](std::uint32_t v) { KeyShift = v & 127u; })
        .SetDefault(0);
    L.Integer("MinimumPixels", [this] { return std::int64_t(MinimumPixels); },
              Within(0, 100000, [this](int v) { MinimumPixels = v; }))
        .SetDefault(16);
    L.Enumeration("MouseButton", {"mbLeft", "mbRight", "mbMiddle"}, [this] { return int(MouseButton); },
                  [this](int v) { MouseButton = platform::TMouseButton(v); })
        .SetDefault(platform::mbLeft);
    L.Object("Pen", [this] { return Pen(); }).SetStored([this] { return HasPen(); });
    L.Boolean("UpLeftZooms", [this] { return UpLeftZooms; }, [this](bool v) { UpLeftZooms = v; }).SetDefault(0);
}

void TBackImage::GetPublished(TPropertyList& L)
{
    // The picture itself belongs to the base list, and its place comes after it. The range for
    // Left and Top is that of an int: it forbids no place but makes a number such as 2147483648
    // throw, where the bare cast would change it.
    platform::TPicture::GetPublished(L);
    // The place of a picture drawn in pbmCustom mode.
    L.Integer("Left", [this] { return std::int64_t(Left()); }, Within(INT32_MIN, INT32_MAX, [this](int v) { SetLeft(v); }))
        .SetDefault(0);
    L.Integer("Top", [this] { return std::int64_t(Top()); }, Within(INT32_MIN, INT32_MAX, [this](int v) { SetTop(v); }))
        .SetDefault(0);
}

void TCustomChartPanelExtended::GetPublished(TPropertyList& L)
{
    TCustomChartPanel::GetPublished(L);
    L.Enumeration("AllowPanning", {"pmNone", "pmHorizontal", "pmVertical", "pmBoth"},
                  [this] { return int(AllowPanning); }, [this](int v) { AllowPanning = TPanningMode(v); })
        .SetDefault(pmBoth);
    // The picture first: its settings below need it. Its place, mode and Inside travel also
    // without a graphic, set before one is loaded.
    L.Object("BackImage", [this] { return &GetBackImage(); }).SetStored([this] { return backImage_ != nullptr; });
    // The test is the value itself, which works as a default of false: true is written, false is
    // left out. BackImageTransp below follows the same pattern. Neither is tied to the picture
    // being there.
    L.Boolean("BackImageInside", [this] { return GetBackImageInside(); }, [this](bool v) { SetBackImageInside(v); })
        .SetStored([this] { return GetBackImageInside(); });
    // Asks backImage_ directly and answers pbmStretch when there is none, so that reading the mode
    // does not have to make a picture. The test does the same: no picture, or one that is
    // stretched, writes nothing. Setting a mode goes through SetBackImageMode.
    L.Enumeration("BackImageMode", kBackImageModes,
                  [this] { return int(backImage_ ? backImage_->Mode() : pbmStretch); },
                  [this](int v) { SetBackImageMode(TChartBackImageMode(v)); })
        .SetStored([this] { return backImage_ && backImage_->Mode() != pbmStretch; });
    L.Boolean("BackImageTransp", [this] { return GetBackImageTransp(); }, [this](bool v) { SetBackImageTransp(v); })
        .SetStored([this] { return GetBackImageTransp(); });
    // The gradient travels just once HasGradient is true. Zoom has no such test, as it is a member
    // that exists with the panel.
    L.Object("Gradient", [this] { return &Gradient(); }).SetStored([this] { return HasGradient(); });
    L.Object("Zoom", [this] { return &Zoom; });
}

namespace {

// Indexed by the group's state when written and searched by word when read, so the order must
// follow the enumeration: 0 yes, 1 no, 2 some.
const std::vector<std::string> kGroupActive{"gaYes", "gaNo", "gaSome"};

// The chart's series list in a stream: it carries the named groups, each with its name, the
// names of its series and whether they are shown. The series are found by name once read.
class TSeriesListStream : public platform::TPersistent {
public:
    // Keeps a reference to the chart's groups and owns nothing. The object has to go before the
    // groups do, which holds as the panel owns it next to them.
    explicit TSeriesListStream(TSeriesGroups& groups) : groups_(groups) {}
    void DefineProperties(platform::TFiler* Filer) override
    {
        // The last argument says whether there is something to write, judged at the moment the
        // writer asks. A chart without groups writes no entry, and reading a stream without one
        // leaves Read uncalled and the groups as they are.
        Filer->DefineProperty(
            "Groups", [this](platform::TReader& r) { Read(r); }, [this](platform::TWriter& w) { Write(w); },
            groups_.Count() > 0);
    }

private:
    // The layout is a collection mark, then for each group a list with name and value pairs, then
    // a closing end. A group called A with two series gives Name, A, Series, a nested list of two
    // names and its end, then the end of the group. Each begin needs its end in the same order, or
    // Read loses its place in everything that follows.
    void Write(platform::TWriter& w)
    {
        // The mark opens the collection and the last WriteListEnd of this method closes it. With
        // no group in between, the two would stand side by side, but the entry is not offered in
        // that case.
        w.WriteValue(platform::vaCollection);
        for (int g = 0; g < groups_.Count(); ++g) {
            TSeriesGroup& group = groups_.Items(g);
            w.WriteListBegin();
            w.WriteStr("Name");
            // Property names go out through WriteStr and values through WriteString. Read takes
            // them back with ReadStr and ReadString, and the two pairs must not be mixed.
            w.WriteString(group.Name);
            // A group without series writes no list at all. Read then leaves PendingSeries empty,
            // which comes to the same.
            if (group.Series().Count() > 0) {
                w.WriteStr("Series");
                w.WriteListBegin();
                for (int i = 0; i < group.Series().Count(); ++i)
                    w.WriteString(NameThatFinds(groups_.Chart()->SeriesList(), *group.Series().Get(i), "Groups.Series"));
                w.WriteListEnd();
            }
            // gaYes is the state left out. The word is written for whoever reads the stream; Read
            // checks it but does not apply it.
            if (group.GetActive() != gaYes) {
                w.WriteStr("Active");
                w.WriteIdent(kGroupActive[std::size_t(group.GetActive())]);
            }
            w.WriteListEnd();
        }
        w.WriteListEnd();
    }
    void Read(platform::TReader& r)
    {
        // Checked before the groups are cleared, so a value of another kind throws and leaves the
        // existing groups alone.
        if (r.ReadValue() != platform::vaCollection) throw platform::EReadError("Invalid property value");
        // What is read replaces the groups and is not added to them. Otherwise reading a stream
        // into a chart that already has groups would double them.
        groups_.Clear();
        while (!r.EndOfList()) {
            const platform::TValueType t = r.NextValue();
            // An item may begin with a number of its own. Write puts none there, but where one
            // stands it has to be taken off the stream, or ReadListBegin would meet it in place of
            // the list. The number itself is dropped: order comes from the stream.
            if (t == platform::vaInt8 || t == platform::vaInt16 || t == platform::vaInt32) r.ReadInteger();
            // Added before its settings are known and filled in as they come. They may come in any
            // order or be absent, in which case the new group's own values stand.
            TSeriesGroup& group = groups_.Add();
            r.ReadListBegin();
            while (!r.EndOfList()) {
                const std::string name = r.ReadStr();
                if (name == "Name") {
                    group.Name = r.ReadString();
                } else if (name == "Series") {
                    // The series are not there to be looked up yet, so their names are put aside
                    // in stream order. EndOfList looks without taking, which is why the end of
                    // this inner list must be read before the next name of the group.
                    r.ReadListBegin();
                    while (!r.EndOfList()) group.PendingSeries.push_back(r.ReadString());
                    r.ReadListEnd();
                } else if (name == "Active") {
                    // Follows from the series' own Active settings.
                    const std::string v = r.ReadIdent();
                    // The word is consumed either way, as the stream must move past it. An unknown
                    // word is an error, so a damaged stream is noticed here and not at some later
                    // value.
                    if (std::find(kGroupActive.begin(), kGroupActive.end(), v) == kGroupActive.end())
                        throw platform::EReadError("Invalid property value");
                } else {
                    // An unknown name cannot be skipped, as the length of its value is not known
                    // here. It stops the reading with the name in the message.
                    throw platform::EReadError("Property " + name + " does not exist");
                }
            }
            r.ReadListEnd();
        }
        // Takes the end mark that belongs to the collection, the counterpart of the last one in
        // Write. Left unread, it would be taken for the end of the list around this one.
        r.ReadListEnd();
    }
    TSeriesGroups& groups_;
};

}  // namespace

void TCustomAxisPanel::GetPublished(TPropertyList& L)
{
    TCustomChartPanelExtended::GetPublished(L);
    // A name with a function that finds the axis. The lambdas in the table capture nothing, so
    // they convert to plain function pointers.
    struct One {
        const char* name;
        TChartAxis& (*get)(TCustomAxisPanel&);
    };
    // The two switches belong to the axis list and not to the panel; the entry passes them on.
    // Both default to true.
    L.Boolean("AxisBehind", [this] { return AxisList().Behind(); }, [this](bool v) { AxisList().SetBehind(v); })
        .SetDefault(1);
    L.Boolean("AxisVisible", [this] { return AxisList().GetVisible(); }, [this](bool v) { AxisList().SetVisible(v); })
        .SetDefault(1);
    // The range is checked here, so 0 and 101 throw before the setter is called, while 1 and 100
    // pass.
    IntegerSetting(L, "Chart3DPercent", this, &TCustomAxisPanel::Chart3DPercent, &TCustomAxisPanel::SetChart3DPercent,
                   1, 100);
    BooleanSetting(L, "ClipPoints", this, &TCustomAxisPanel::ClipPoints, &TCustomAxisPanel::SetClipPoints);
    IntegerSetting(L, "MaxPointsPerPage", this, &TCustomAxisPanel::MaxPointsPerPage,
                   &TCustomAxisPanel::SetMaxPointsPerPage, 0, INT32_MAX);
    // The page is chosen once the series that make the pages are read.
    L.Integer("Page", [this] { return std::int64_t(Page()); }, Within(1, INT32_MAX, [this](int v) {
                  // During loading the number is just noted, because the pages depend on the
                  // points of series that follow as children. A page of 3 asked of a chart that
                  // has no series yet would have nothing to be checked against. Outside loading
                  // the page changes at once. Pages count from 1, so 0 is refused.
                  if (ComponentState() & csLoading) pendingPage_ = v;
                  else SetPage(v);
              }))
        .SetDefault(1);
    L.Boolean("ScaleLastPage", [this] { return ScaleLastPage(); }, [this](bool v) { SetScaleLastPage(v); })
        .SetDefault(1);
    BooleanSetting(L, "View3DWalls", this, &TCustomAxisPanel::View3DWalls, &TCustomAxisPanel::SetView3DWalls);
    const One axes[] = {{"BottomAxis", [](TCustomAxisPanel& p) -> TChartAxis& { return p.BottomAxis(); }},
                        {"DepthAxis", [](TCustomAxisPanel& p) -> TChartAxis& { return p.DepthAxis(); }},
                        {"DepthTopAxis", [](TCustomAxisPanel& p) -> TChartAxis& { return p.DepthTopAxis(); }},
                        {"LeftAxis", [](TCustomAxisPanel& p) -> TChartAxis& { return p.LeftAxis(); }},
                        {"RightAxis", [](TCustomAxisPanel& p) -> TChartAxis& { return p.RightAxis(); }},
                        {"TopAxis", [](TCustomAxisPanel& p) -> TChartAxis& { return p.TopAxis(); }}};
    for (const One& a : axes) {
        // The closure below captures this reference by reference, which binds it to the axis
        // itself and not to a variable of the loop, so it stays valid after the loop. The axes
        // must live as long as the list does.
        TChartAxis& axis = a.get(*this);
        L.Object(a.name, [&axis] { return &axis; });
    }
    // Made with the first listing and reused after that, since the settings are listed again for
    // each read and write. The entry's getter hands out the raw pointer, so replacing the object
    // each time would leave earlier lists pointing at a destroyed one.
    if (!seriesListStream_) seriesListStream_ = std::make_unique<TSeriesListStream>(SeriesGroups());
    L.Object("SeriesList", [this] { return seriesListStream_.get(); });
}

// Tells the writer which components travel inside the chart. They go in the order of the series
// list, and the reader adds them through SetParentComponent in the order met. The series so come
// back in their old drawing and legend order.
void TCustomAxisPanel::GetChildren(const std::function<void(platform::TComponent*)>& Proc, platform::TComponent* Root)
{
    TCustomChartPanelExtended::GetChildren(Proc, Root);
    for (TChartSeries* s : SeriesList()) Proc(s);
}

void TCustomChart::GetChildren(const std::function<void(platform::TComponent*)>& Proc, platform::TComponent* Root)
{
    TCustomAxisPanel::GetChildren(Proc, Root);
    // Asked first, so that the tool list of a chart without tools is not touched. The tools go
    // after the series that the base method has passed on, so a tool that refers to a series
    // stands behind it in the stream.
    if (!HasTools()) return;
    for (int i = 0; i < ToolList().Count(); ++i) Proc(ToolList().Get(i));
}

void TCustomChart::GetPublished(TPropertyList& L)
{
    TCustomAxisPanel::GetPublished(L);
    // Walls, titles and the legend are parts of the chart with lists of their own and no test
    // here. What is written of them is decided setting by setting inside.
    L.Object("BackWall", [this] { return &BackWall(); });
    L.Object("BottomWall", [this] { return &Walls().Bottom(); });
    L.Object("Foot", [this] { return &Foot(); });
    // The back wall's frame under its other name: read, not written.
    L.Object("Frame", [this] { return &BackWall().Pen(); }).SetStored([] { return false; });
    L.Object("LeftWall", [this] { return &Walls().Left(); });
    L.Object("Legend", [this] { return &Legend(); });
    L.Object("RightWall", [this] { return &RightWall(); });
    // The right button is the value left out here, while the zoom leaves out the left one. With
    // both at their defaults, dragging with one button zooms and with the other scrolls.
    L.Enumeration("ScrollMouseButton", {"mbLeft", "mbRight", "mbMiddle"}, [this] { return int(ScrollMouseButton); },
                  [this](int v) { ScrollMouseButton = platform::TMouseButton(v); })
        .SetDefault(platform::mbRight);
    L.Object("SubFoot", [this] { return &SubFoot(); });
    L.Object("SubTitle", [this] { return &SubTitle(); });
    L.Object("Title", [this] { return &Title(); });
}

// ---------------------------------------------------------------- series

void TSeriesMarks::GetPublished(TPropertyList& L)
{
    // The callout needs three answers in one entry: whether it exists, how to remove it, and how
    // to make it. Its getter gives null where there is none and so does not make one by being
    // asked. KeptPart comes last, as it copies the Exists that SetRemovable sets. A series built
    // with a callout that was removed then writes the removal; one built without writes nothing.
    TChartCustomShape::GetPublished(L);
    // Brings Color, which BackColor further down names a second time, and the frame, font and
    // shadow of the mark.
    ShapeSettings(L, this);
    // Some series make it as they are built: removed, it is written as nil. Others make it when
    // one of its settings is set or read from a stream, never when it is asked for.
    KeptPart(L.Object("Callout", [this]() -> platform::TPersistent* { return HasCallout() ? &Callout() : nullptr; })
                 .SetRemovable([this] { return HasCallout(); }, [this] { SetCallout(nullptr); })
                 .SetMadeOnUse([this] { return HasCallout(); }, [this] { return &Callout(); }));
    Kept(L.Integer("Angle", [this] { return std::int64_t(Angle()); },
                      Within(INT32_MIN, INT32_MAX, [this](int v) { SetAngle(v); })), *this);
    // The same settings as the callout's arrow and length and the shape colour: read, not written.
    L.Object("Arrow", [this]() -> platform::TPersistent* { return HasCallout() ? &Callout().Arrow() : nullptr; })
        .SetMadeOnUse([this] { return HasCallout(); }, [this] { return &Callout().Arrow(); })
        .SetStored([] { return false; });
    // Reads through StoredArrowLength and sets through SetArrowLength. As the test is false, Keep
    // does not record it; the length is recorded with the callout.
    L.Integer("ArrowLength", [this] { return std::int64_t(StoredArrowLength()); },
              [this](std::int64_t v) { SetArrowLength(int(v)); })
        .SetStored([] { return false; });
    L.Color("BackColor", [this] { return std::int64_t(Color()); }, [this](std::int64_t v) { SetColor(TColor(v)); })
        .SetStored([] { return false; });
    // Bevel, BevelWidth, ShapeStyle and Transparency are listed one by one and not through
    // BoxSettings, whose defaults are fixed. Here the kept value decides, so a series may build
    // its marks with another bevel or shape and still write just what was changed.
    Kept(L.Enumeration("Bevel", kBevels, [this] { return int(Bevel()); },
                          [this](int v) { SetBevel(TBevelCut(v)); }), *this);
    Kept(L.Integer("BevelWidth", [this] { return std::int64_t(BevelWidth()); },
                      [this](std::int64_t v) { SetBevelWidth(int(v)); }), *this);
    Kept(L.Boolean("Clip", [this] { return Clip(); }, [this](bool v) { SetClip(v); }), *this);
    // The setter gets any int; the range does no more than refuse numbers that would change in the
    // cast.
    Kept(L.Integer("DrawEvery", [this] { return std::int64_t(DrawEvery()); },
                      Within(INT32_MIN, INT32_MAX, [this](int v) { SetDrawEvery(v); })), *this);
    Kept(L.Boolean("MultiLine", [this] { return MultiLine(); }, [this](bool v) { SetMultiline(v); }), *this);
    Kept(L.Enumeration("ShapeStyle", {"fosRectangle", "fosRoundRectangle"}, [this] { return int(ShapeStyle()); },
                          [this](int v) { SetShapeStyle(TChartObjectShapeStyle(v)); }), *this);
    Kept(L.Enumeration("Style", kMarksStyles, [this] { return int(Style()); },
                          [this](int v) { SetStyle(TSeriesMarksStyle(v)); }), *this);
    // Written just where HasSymbol says there is one. The getter would return a symbol in any
    // case, so the test must stand in front of it.
    L.Object("Symbol", [this] { return &Symbol(); }).SetStored([this] { return HasSymbol(); });
    TextFormatSetting(L, this);
    Kept(L.Integer("Transparency", [this] { return std::int64_t(Transparency()); },
                      [this](std::int64_t v) { SetTransparency(TChartTransparency(v)); }), *this);
}

// Lists its entries itself and does not use ShapeSettings: the symbol shows no text, so Font is
// not among the entries added here, and neither are Color and Transparent. Bevel, shape and
// transparency go by kept values as they do for the marks.
void TSeriesMarksSymbol::GetPublished(TPropertyList& L)
{
    TChartCustomShape::GetPublished(L);
    Kept(L.Enumeration("Bevel", kBevels, [this] { return int(Bevel()); }, [this](int v) { SetBevel(TBevelCut(v)); }),
         *this);
    Kept(L.Integer("BevelWidth", [this] { return std::int64_t(BevelWidth()); },
                   [this](std::int64_t v) { SetBevelWidth(int(v)); }),
         *this);
    L.Object("Brush", [this] { return &Brush(); });
    L.Object("Frame", [this] { return &Frame(); });
    L.Object("Gradient", [this] { return &Gradient(); }).SetStored([this] { return HasGradient(); });
    // The frame under its other name: read, not written.
    L.Object("Pen", [this] { return &Pen(); }).SetStored([] { return false; });
    // Three functions: whether it is there, what to do when the stream holds nil for it, and how
    // to bring it back when the stream has settings for it after it was removed.
    L.Object("Shadow", [this] { return Shadow(); })
        .SetRemovable([this] { return Shadow() != nullptr; }, [this] { SetShadow(nullptr); },
                      [this] { RestoreShadow(); });
    Kept(L.Enumeration("ShapeStyle", {"fosRectangle", "fosRoundRectangle"}, [this] { return int(ShapeStyle()); },
                       [this](int v) { SetShapeStyle(TChartObjectShapeStyle(v)); }),
         *this);
    Kept(L.Integer("Transparency", [this] { return std::int64_t(Transparency()); },
                   [this](std::int64_t v) { SetTransparency(TChartTransparency(v)); }),
         *this);
    // A fixed default of false, unlike the other shapes, which keep the visibility they were built
    // with. The symbol must therefore start out hidden.
    L.Boolean("Visible", [this] { return Visible(); }, [this](bool v) { SetVisible(v); }).SetDefault(0);
}

// The simple settings go by kept values, because one class serves several owners. A series may
// build its pointer hidden and a callout its own visible and in another size; each then writes
// just its changes. Fixed numbers here would be right for one owner and wrong for the next.
void TSeriesPointer::GetPublished(TPropertyList& L)
{
    TChartCustomShapeBrushPen::GetPublished(L);
    L.Object("Brush", [this] { return &Brush(); });
    Kept(L.Boolean("Dark3D", [this] { return Dark3D(); }, [this](bool v) { SetDark3D(v); }), *this);
    Kept(L.Boolean("Draw3D", [this] { return Draw3D(); }, [this](bool v) { SetDraw3D(v); }), *this);
    L.Object("Gradient", [this] { return &Gradient(); });
    Kept(L.Integer("HorizSize", [this] { return std::int64_t(HorizSize()); }, [this](std::int64_t v) { SetHorizSize(int(v)); }),
         *this);
    // The setter is called SetInflate but sets the same flag as the getter reads.
    Kept(L.Boolean("InflateMargins", [this] { return InflateMargins(); }, [this](bool v) { SetInflate(v); }), *this);
    L.Object("Pen", [this] { return &Pen(); });
    Kept(L.Enumeration("Style", kPointerStyles, [this] { return int(Style()); },
                          [this](int v) { SetStyle(TSeriesPointerStyle(v)); }), *this);
    Kept(L.Integer("Transparency", [this] { return std::int64_t(Transparency()); },
                      [this](std::int64_t v) { SetTransparency(TChartTransparency(v)); }), *this);
    Kept(L.Integer("VertSize", [this] { return std::int64_t(VertSize()); }, [this](std::int64_t v) { SetVertSize(int(v)); }),
         *this);
    Kept(L.Boolean("Visible", [this] { return Visible(); }, [this](bool v) { SetVisible(v); }), *this);
}

// Adds the arrow and the distance to what a pointer has. The base comes first, so size and style
// stand before the arrow in a stream.
void TCallout::GetPublished(TPropertyList& L)
{
    TSeriesPointer::GetPublished(L);
    L.Object("Arrow", [this] { return &Arrow(); });
    Kept(L.Enumeration("ArrowHead", kArrowHeads, [this] { return int(ArrowHead()); },
                       [this](int v) { SetArrowHead(TArrowHeadStyle(v)); }),
         *this);
    Kept(L.Integer("ArrowHeadSize", [this] { return std::int64_t(ArrowHeadSize()); },
                   [this](std::int64_t v) { SetArrowHeadSize(int(v)); }),
         *this);
    Kept(L.Integer("Distance", [this] { return std::int64_t(Distance()); },
                   [this](std::int64_t v) { SetDistance(int(v)); }),
         *this);
}

void TMarksCallout::GetPublished(TPropertyList& L)
{
    // All that this brings may be left out as unchanged. The Length that follows has no test, so
    // an existing callout has at least one setting to write, and that is what makes the part again
    // on reading even if nothing else about it was changed.
    TCallout::GetPublished(L);
    // Always written: a callout is written only where it exists, and reading it makes it.
    L.Integer("Length", [this] { return std::int64_t(Length()); },
              [this](std::int64_t v) { SetLength(int(v)); });
}

void TChartSeries::GetPublished(TPropertyList& L)
{
    // The base list must hold Active, as the entry is looked up and used without a check for null.
    TCustomChartSeries::GetPublished(L);
    // Written where it differs from the series as built.
    TPropInfo& active = *L.Find("Active");
    // The inherited entry has the fixed default true, which KeptDefault does not remove for a
    // boolean. Left in place it would hide a change: a series built inactive and then switched on
    // has the value 1, equal to the default, though its kept value is 0. With the default gone, 1
    // != 0 decides and it is written.
    active.Default.reset();
    Kept(active, *this);
    L.Object("Brush", [this] { return &Brush(); });
    Kept(L.Boolean("ColorEachPoint", [this] { return ColorEachPoint(); }, [this](bool v) { SetColorEachPoint(v); }),
         *this);
    // The range is that of a 16 bit number. Cursor is a plain member, so this is the one place
    // where a value is refused.
    L.Integer("Cursor", [this] { return std::int64_t(Cursor); }, Within(-32768, 32767, [this](int v) { Cursor = v; }))
        .SetDefault(0);
    IntegerSetting(L, "Depth", this, &TChartSeries::Depth, &TChartSeries::SetDepth);
    // The words stand in the order of the enumeration: 0 is the top axis, 1 the bottom one, 2 both
    // and 3 a custom one. VertAxis below follows the same scheme with left and right.
    EnumSetting(L, "HorizAxis", {"aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis"}, this,
                &TChartSeries::HorizAxis, &TChartSeries::SetHorizAxis);
    L.Object("Marks", [this] { return &Marks(); });
    // The series' chart, by name. Not written: a series travels as its chart's child. Read, the
    // name of the chart it is read into is taken as it stands (another is the stream's mistake
    // and changes nothing); set in code, a chart of the owner's takes the series.
    L.Reference("ParentChart", [this] { return ParentChart() ? ParentChart()->Name() : std::string(); },
                [this](const std::string& name) {
                    // While the stream is read, the series gets its chart through
                    // SetParentComponent, so the name is ignored here and cannot move it to
                    // another chart.
                    if (ComponentState() & platform::TComponent::csLoading) return;
                    // Naming the chart the series is in does nothing. Without this, a series would
                    // be taken out and put back, or moved to another component that answers to the
                    // same name. An empty name goes on, as it means leaving the chart.
                    if (ParentChart() && ParentChart()->Name() == name && !name.empty()) return;
                    // The chart may be the owner itself or one of the owner's components, so the
                    // owner's own name is tried before the search. A series without an owner finds
                    // nothing.
                    platform::TComponent* owner = Owner();
                    platform::TComponent* named = nullptr;
                    if (!name.empty() && owner)
                        named = owner->Name() == name ? owner : owner->FindComponent(name);
                    auto* chart = dynamic_cast<TCustomAxisPanel*>(named);
                    // A name that finds nothing and a name that finds something other than a chart
                    // are refused alike, before anything is changed. An empty name passes with a
                    // null chart, which takes the series out of the one it is in.
                    if (!name.empty() && !chart) throw platform::EReadError("Invalid property value");
                    SetParentChart(chart);
                })
        .SetStored([] { return false; });
    // A reference by name: the single source (several travel as "DataSources"); one read is
    // found once the chart is read, one set in code must be a component of the owner.
    TPropInfo& source = L.Reference(
        "DataSource",
        [this] {
            // While a stream is read, the name Loaded is to find.
            if ((ComponentState() & platform::TComponent::csLoading) && PendingSourceNames)
                return PendingSourceNames->size() == 1 ? PendingSourceNames->front() : std::string();
            // Several sources have no single name, so the answer is empty, as it is for none. The
            // Stored test below asks for exactly one source in the same way, so an empty answer of
            // this kind is not written.
            if (DataSources().size() != 1) return std::string();
            // While being written, the name has to lead back to this same source from the owner,
            // so it comes from NameThatFinds and not straight from the component. At other times
            // the plain name is shown.
            if (BeingWritten(this)) return NameThatFinds(Owner(), *DataSources().front(), "DataSource");
            return DataSources().front()->Name();
        },
        [this](const std::string& name) {
            if (ComponentState() & platform::TComponent::csLoading) {
                // A fresh list replaces what was noted before, so the last name read counts. An
                // empty name leaves the list empty but present, which says that no source was
                // asked for; a null list says that the stream had no such setting.
                PendingSourceNames = std::make_unique<std::vector<std::string>>();
                if (!name.empty()) PendingSourceNames->push_back(name);
                return;
            }
            // Outside loading the name must be found at once. A series without an owner has
            // nowhere to look, so any name but the empty one throws on the next line, before the
            // present source is touched.
            platform::TComponent* c = name.empty() || !Owner() ? nullptr : Owner()->FindComponent(name);
            if (!name.empty() && !c) throw platform::EReadError("Invalid property value");
            // For an empty name this passes null, which leaves the series without a source.
            SetDataSource(c);
        });
    source.SetStored([this] { return DataSources().size() == 1; });
    // The series of the same chart are offered as possible sources, without the series itself,
    // which cannot feed on its own values. Outside a chart the list stays empty.
    if (ParentChart())
        for (TChartSeries* s : ParentChart()->SeriesList())
            if (s != this) source.Names.push_back(s->Name());
    // Pen stands before SeriesColor, and the order matters to classes that paint a pen with that
    // colour on reading. TFastLineSeries therefore switches this entry off and lists its pen
    // later.
    L.Object("Pen", [this] { return &Pen(); });
    // Always written: a series takes a free colour of its chart when it joins it.
    L.Color("SeriesColor", [this] { return std::int64_t(SeriesColor()); },
            [this](std::int64_t v) { SetSeriesColor(TColor(v)); });
    Kept(L.Boolean("ShowInLegend", [this] { return ShowInLegend(); }, [this](bool v) { SetShowInLegend(v); }), *this);
    L.String("Title", [this] { return Title(); }, [this](const std::string& v) { SetTitle(v); });
    // These texts go by kept values, so an owner that sets another format while building a series
    // does not cause it to be written each time.
    StringSetting(L, "ColorSource", this, &TChartSeries::ColorSource, &TChartSeries::SetColorSource);
    StringSetting(L, "PercentFormat", this, &TChartSeries::PercentFormat, &TChartSeries::SetPercentFormat);
    StringSetting(L, "ValueFormat", this, &TChartSeries::ValueFormat, &TChartSeries::SetValueFormat);
    EnumSetting(L, "VertAxis", {"aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis"}, this,
                &TChartSeries::VertAxis, &TChartSeries::SetVertAxis);
    StringSetting(L, "XLabelsSource", this, &TChartSeries::XLabelsSource, &TChartSeries::SetXLabelsSource);
    // The two value lists are parts with settings of their own: name, order, source. TPieSeries
    // turns off the second one and lists it under another name.
    L.Object("XValues", [this] { return &XValues(); });
    L.Object("YValues", [this] { return &YValues(); });
}

void TCustomSeries::GetPublished(TPropertyList& L)
{
    // The settings of the plain line come first, so those of a chart series stand at the front of
    // the list. Line, area and point series all go through here.
    TCustomLineSeries::GetPublished(L);
    BooleanSetting(L, "ClickableLine", this, &TCustomSeries::ClickableLine, &TCustomSeries::SetClickableLine);
    BooleanSetting(L, "ColorEachLine", this, &TCustomSeries::ColorEachLine, &TCustomSeries::SetColorEachLine);
    BooleanSetting(L, "Dark3D", this, &TCustomSeries::Dark3D, &TCustomSeries::SetDark3D);
    BooleanSetting(L, "InvertedStairs", this, &TCustomSeries::InvertedStairs, &TCustomSeries::SetInvertedStairs);
    IntegerSetting(L, "LineHeight", this, &TCustomSeries::LineHeight, &TCustomSeries::SetLineHeight);
    // A part of the series, kept with it: its visibility and style are those the series class
    // built, so a line without points and a point series each write none of it until changed.
    L.Object("Pointer", [this] { return &Pointer(); });
    // MultiArea of the area series is another view of this value. This entry is the one that is
    // written.
    EnumSetting(L, "Stacked", {"cssNone", "cssOverlap", "cssStack", "cssStack100"}, this, &TCustomSeries::Stacked,
                &TCustomSeries::SetStacked);
    BooleanSetting(L, "Stairs", this, &TCustomSeries::Stairs, &TCustomSeries::SetStairs);
}

void TPointSeries::GetPublished(TPropertyList& L)
{
    TCustomSeries::GetPublished(L);
    // The symbols' transparency, which the pointer carries: read, not written.
    L.Integer("Transparency", [this] { return std::int64_t(Transparency()); },
              [this](std::int64_t v) { SetTransparency(TChartTransparency(v)); })
        .SetStored([] { return false; });
}

namespace {

// The series' pen under the name the line kinds give it: read, not written.
void LinePenAlias(TPropertyList& L, TChartSeries* s)
{
    // Both names lead to the same pen, and writing both would store it twice. Keep skips the alias
    // as well, as its test is false, so the pen is kept once, through Pen. The fast line does it
    // the other way round and writes the LinePen entry.
    L.Object("LinePen", [s] { return &s->Pen(); }).SetStored([] { return false; });
}

}  // namespace

void TLineSeries::GetPublished(TPropertyList& L)
{
    TCustomSeries::GetPublished(L);
    // Uses the brush words for a setting that is a style alone; no brush object goes with it.
    Kept(L.Enumeration("LineBrush", kBrushStyles, [this] { return int(LineBrush()); },
                       [this](int v) { SetLineBrush(platform::TBrushStyle(v)); }),
         *this);
    LinePenAlias(L, this);
    L.Object("OutLine", [this] { return &OutLine(); });
    L.Object("Shadow", [this] { return &Shadow(); });
}

void TFastLineSeries::GetPublished(TPropertyList& L)
{
    // The inherited list holds Pen and, after it, SeriesColor. LinePen is added behind both, so
    // the line's own colour is read last and stands. In the inherited place the series colour
    // would paint over it. Turning off Pen affects writing; a stream that has it is still read.
    TCustomLineSeries::GetPublished(L);
    // The pen goes by its line name, after the series colour, which paints the line on reading.
    if (TPropInfo* p = L.Find("Pen")) p->SetStored([] { return false; });
    // All simple settings of this class have fixed defaults, so the constructor must start with
    // automatic repaint, all points drawn and nulls ignored, and with stairs off.
    L.Boolean("AutoRepaint", [this] { return AutoRepaint; }, [this](bool v) { AutoRepaint = v; }).SetDefault(1);
    L.Boolean("DrawAllPoints", [this] { return DrawAllPoints(); }, [this](bool v) { SetDrawAll(v); }).SetDefault(1);
    L.Boolean("IgnoreNulls", [this] { return IgnoreNulls(); }, [this](bool v) { SetIgnoreNulls(v); }).SetDefault(1);
    L.Boolean("InvertedStairs", [this] { return InvertedStairs(); }, [this](bool v) { SetInvertedStairs(v); })
        .SetDefault(0);
    L.Object("LinePen", [this] { return &LinePen(); });
    L.Boolean("Stairs", [this] { return Stairs(); }, [this](bool v) { SetStairs(v); }).SetDefault(0);
}

void TAreaSeries::GetPublished(TPropertyList& L)
{
    TCustomSeries::GetPublished(L);
    // Solid is the style left out. The style is a setting of its own, next to the brush object
    // that follows under another name.
    L.Enumeration("AreaBrush", kBrushStyles, [this] { return int(AreaBrush()); },
                  [this](int v) { SetAreaBrushStyle(platform::TBrushStyle(v)); })
        .SetDefault(platform::bsSolid);
    L.Object("AreaChartBrush", [this] { return &AreaChartBrush(); });
    Kept(L.Color("AreaColor", [this] { return std::int64_t(AreaColor()); },
                                      [this](std::int64_t v) { SetAreaColor(TColor(v)); }), *this);
    L.Object("AreaLinesPen", [this] { return &AreaLinesPen(); });
    LinePenAlias(L, this);
    // The base is named because the accessors are members of TCustomSeries while the object is a
    // TAreaSeries. Left to deduce T, the compiler would find two different types and refuse the
    // call. Transparency below is written this way for the same reason.
    BooleanSetting<TCustomSeries>(L, "DrawArea", this, &TCustomSeries::DrawArea, &TCustomSeries::SetDrawArea);
    L.Object("Gradient", [this] { return &Gradient(); });
    // A view of Stacked, which carries it: read, not written.
    L.Enumeration("MultiArea", {"maNone", "maStacked", "maStacked100"}, [this] { return int(MultiArea()); },
                  [this](int v) { SetMultiArea(TMultiArea(v)); })
        .SetStored([] { return false; });
    IntegerSetting<TCustomSeries>(L, "Transparency", this, &TCustomSeries::Transparency,
                                  &TCustomSeries::SetTransparency);
    // An area starts without an origin of its own, so false and 0 are left out. The bar series
    // lists the same two names with other rules: there the flag goes by its kept value and the
    // origin has no default.
    L.Boolean("UseYOrigin", [this] { return UseYOrigin(); }, [this](bool v) { SetUseOrigin(v); }).SetDefault(0);
    L.Float("YOrigin", [this] { return YOrigin(); }, Finite([this](double v) { SetOrigin(v); })).SetFloatDefault(0);
}

namespace {

// Several words begin with bs like those of the brush styles, but they are looked up in their own
// table, so the two do not mix. The spelling is what streams hold: changing bsCilinder would make
// a stream with that word unreadable.
const std::vector<std::string> kBarStyles{"bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder", "bsEllipse",
                                          "bsArrow",     "bsRectGradient", "bsCone", "bsBevel", "bsSlantCube",
                                          "bsDiamond",   "bsInvArrow", "bsInvCone"};
const std::vector<std::string> kMultiBars{"mbNone", "mbSide", "mbStacked", "mbStacked100", "mbSideAll", "mbSelfStack"};

}  // namespace

void TCustomBarSeries::GetPublished(TPropertyList& L)
{
    // Brings the Brush and Pen entries that the loop below turns off for writing. They stay in the
    // list and are still read, reaching the same brush and pen. The check for null there lets a
    // name be missing.
    TChartSeries::GetPublished(L);
    // The series' own brush and pen go by the bar names.
    for (const char* own : {"Brush", "Pen"})
        if (TPropInfo* p = L.Find(own)) p->SetStored([] { return false; });
    L.Object("BarBrush", [this] { return &BarBrush(); });
    L.Object("BarPen", [this] { return &BarPen(); });
    // From here on the settings go by kept values, so the upright and the horizontal bars can be
    // built differently and each writes just what was changed.
    IntegerSetting(L, "BevelSize", this, &TCustomBarSeries::BevelSize, &TCustomBarSeries::SetBevelSize);
    BooleanSetting(L, "AutoBarSize", this, &TCustomBarSeries::AutoBarSize, &TCustomBarSeries::SetAutoBarSize);
    BooleanSetting(L, "AutoMarkPosition", this, &TCustomBarSeries::AutoMarkPosition, &TCustomBarSeries::SetAutoMarkPosition);
    EnumSetting(L, "BarStyle", kBarStyles, this, &TCustomBarSeries::BarStyle, &TCustomBarSeries::SetBarStyle);
    IntegerSetting(L, "BarWidthPercent", this, &TCustomBarSeries::BarWidthPercent,
                   &TCustomBarSeries::SetBarWidthPercent);
    BooleanSetting(L, "Dark3D", this, &TCustomBarSeries::Dark3D, &TCustomBarSeries::SetDark3D);
    IntegerSetting(L, "DepthPercent", this, &TCustomBarSeries::DepthPercent, &TCustomBarSeries::SetDepthPercent);
    L.Object("Gradient", [this] { return &Gradient(); });
    // The stacking mode decides how StackGroup and OffsetPercent further down take effect, and it
    // comes before them in the stream.
    Kept(L.Enumeration("MultiBar", kMultiBars, [this] { return int(MultiBar()); },
                       [this](int v) { SetMultiBar(TMultiBar(v)); }),
         *this);
    IntegerSetting(L, "OffsetPercent", this, &TCustomBarSeries::OffsetPercent, &TCustomBarSeries::SetOffsetPercent);
    Kept(L.Boolean("SideMargins", [this] { return SideMargins(); }, [this](bool v) { SetSideMargins(v); }), *this);
    IntegerSetting(L, "StackGroup", this, &TCustomBarSeries::StackGroup, &TCustomBarSeries::SetStackGroup);
    L.Object("TickLines", [this] { return &TickLines(); });
    BooleanSetting(L, "UseYOrigin", this, &TCustomBarSeries::UseYOrigin, &TCustomBarSeries::SetUseYOrigin);
    // Without a default, so the origin does not depend on UseYOrigin being set. A value that is
    // not finite is refused, as each bar is measured from it.
    L.Float("YOrigin", [this] { return YOrigin(); }, Finite([this](double v) { SetYOrigin(v); }));
}

void TBarSeriesGradient::GetPublished(TPropertyList& L)
{
    // Goes straight to TPersistent and passes over the list of the ordinary gradient. EndColor and
    // the radial centre are thus not settings of a bar gradient, and the five that are come from
    // the shared helpers and the entry for Relative.
    platform::TPersistent::GetPublished(L);
    GradientBalanceDirection(L, this);
    GradientColor(L, this, "MidColor", &TCustomChartGradient::MidColor, &TCustomChartGradient::SetMidColor);
    // The cast names the base through which the helpers reach the kept values, so this setting is
    // looked up in the same record as theirs.
    Kept(L.Boolean("Relative", [this] { return Relative(); }, [this](bool v) { SetRelative(v); }), *static_cast<TCustomChartGradient*>(this));
    GradientColor(L, this, "StartColor", &TCustomChartGradient::StartColor, &TCustomChartGradient::SetStartColor);
    GradientVisible(L, this);
}

void TBarSeries::GetPublished(TPropertyList& L)
{
    TCustomBarSeries::GetPublished(L);
    // 0 is left out, so it must be what a new series starts with. The horizontal bars have the
    // same setting as a height, since their thickness runs the other way.
    L.Integer("CustomBarWidth", [this] { return std::int64_t(CustomBarWidth()); },
              [this](std::int64_t v) { SetCustomBarWidth(int(v)); })
        .SetDefault(0);
}

void THorizBarSeries::GetPublished(TPropertyList& L)
{
    TCustomBarSeries::GetPublished(L);
    L.Integer("CustomBarHeight", [this] { return std::int64_t(CustomBarHeight()); },
              [this](std::int64_t v) { SetCustomBarHeight(int(v)); })
        .SetDefault(0);
}

void TCircledSeries::GetPublished(TPropertyList& L)
{
    // The circle and the two radii have fixed defaults, which the pie inherits. A radius of 0 is
    // left out, so a series with no radius of its own writes neither.
    TChartSeries::GetPublished(L);
    L.Boolean("Circled", [this] { return Circled(); }, [this](bool v) { SetCircled(v); }).SetDefault(0);
    L.Integer("CustomXRadius", [this] { return std::int64_t(CustomXRadius()); },
              [this](std::int64_t v) { SetCustomXRadius(int(v)); })
        .SetDefault(0);
    L.Integer("CustomYRadius", [this] { return std::int64_t(CustomYRadius()); },
              [this](std::int64_t v) { SetCustomYRadius(int(v)); })
        .SetDefault(0);
}

void TPieOtherSlice::GetPublished(TPropertyList& L)
{
    platform::TPersistent::GetPublished(L);
    // Wraps a function that assigns a plain member, so that the owning series is repainted
    // afterwards. The inner function takes any type, which lets one wrapper serve the colour, the
    // style, the text and the value. The assignment comes first, as the repaint has to see the new
    // value.
    auto changed = [this](auto set) {
        return [this, set](auto v) {
            set(v);
            // The slice needs its owner from the start, as the pointer is used without a check for
            // null. It happens for each value set, also when the new one equals the old.
            owner_->Repaint();
        };
    };
    L.Color("Color", [this] { return std::int64_t(Color); },
            changed([this](std::int64_t v) { Color = TColor(v); }))
        .SetDefault(clUseSeriesColor);
    // Made when first read.
    L.Object("Legend", [this] { return &Legend(); }).SetStored([this] { return HasLegend(); });
    // poNone is left out, so a pie without an extra slice writes no style. The text and the value
    // beside it have no default.
    L.Enumeration("Style", {"poNone", "poBelowPercent", "poBelowValue"}, [this] { return int(Style); },
                  changed([this](int v) { Style = TPieOtherStyle(v); }))
        .SetDefault(poNone);
    L.String("Text", [this] { return text_; }, changed([this](const std::string& v) { text_ = v; }));
    // Finite is the outer layer, so a bad number throws before the member is changed and before
    // the series is repainted. The other way round a refusal would still come first, but inside
    // the wrapper.
    L.Float("Value", [this] { return Value; }, Finite(changed([this](double v) { Value = v; })));
}

void TPieSeries::GetPublished(TPropertyList& L)
{
    // YValues and Pen come with this list and are turned off for writing below, as PieValues and
    // PiePen carry them. Both old names are still read.
    TCircledSeries::GetPublished(L);
    // The Y list and the pen go by the pie's names for them.
    for (const char* own : {"YValues", "Pen"})
        if (TPropInfo* p = L.Find(own)) p->SetStored([] { return false; });
    // Kept values for what a pie may be built with; settings further down that have one fixed
    // starting value, such as RotationAngle and ExplodeBiggest, name it in their entry.
    IntegerSetting(L, "AngleSize", this, &TPieSeries::AngleSize, &TPieSeries::SetAngleSize);
    BooleanSetting(L, "AutoMarkPosition", this, &TPieSeries::AutoMarkPosition, &TPieSeries::SetAutoMarkPosition);
    // The marker colour stands for no colour of its own and is left out. A circle given a real
    // colour writes it.
    L.Color("CircleBackColor", [this] { return std::int64_t(CircleBackColor()); },
            [this](std::int64_t v) { SetCircleBackColor(TColor(v)); })
        .SetDefault(clUseSeriesColor);
    BooleanSetting(L, "Dark3D", this, &TPieSeries::Dark3D, &TPieSeries::SetDark3D);
    IntegerSetting(L, "DarkPen", this, &TPieSeries::DarkPen, &TPieSeries::SetDarkPen);
    L.Integer("ExplodeBiggest", [this] { return std::int64_t(ExplodeBiggest()); },
              [this](std::int64_t v) { SetExplodeBiggest(int(v)); })
        .SetDefault(0);
    L.Object("Gradient", [this] { return &CircleGradient(); });
    L.Enumeration("MultiPie", {"mpAutomatic", "mpDisabled"}, [this] { return int(MultiPie()); },
                  [this](int v) { SetMultiPie(TMultiPie(v)); })
        .SetDefault(mpAutomatic);
    // The slice repaints this series when one of its values is set, so it must already belong to
    // the pie when its settings are read.
    L.Object("OtherSlice", [this] { return &OtherSlice(); });
    L.Object("PiePen", [this] { return &PiePen(); });
    // The same list as YValues, published under the pie's name. Keep goes through this entry, so
    // its settings are kept once.
    L.Object("PieValues", [this] { return &GetPieValues(); });
    L.Integer("RotationAngle", [this] { return std::int64_t(RotationAngle()); },
              [this](std::int64_t v) { SetRotationAngle(int(v)); })
        .SetDefault(0);
    L.Object("Shadow", [this] { return &Shadow(); });
    BooleanSetting(L, "UsePatterns", this, &TPieSeries::UsePatterns, &TPieSeries::SetUsePatterns);
}

void TChartButton::GetPublished(TPropertyList& L)
{
    // The base must list Width and Height, since both are used without a check for null. Just the
    // default changes: a button of 75 by 25 writes neither number, and the constructor has to give
    // it that size.
    platform::TButton::GetPublished(L);
    L.Find("Width")->SetDefault(75);
    L.Find("Height")->SetDefault(25);
}

void TComboFlat::GetPublished(TPropertyList& L)
{
    // Brings Width ahead of DropDownWidth. The drop down width is compared with the width, so on
    // reading the width has to be in place first.
    platform::TComboBox::GetPublished(L);
    // Stored only when it differs from the width, which goes before it.
    L.Integer("DropDownWidth", [this] { return std::int64_t(DropDownWidth()); },
              [this](std::int64_t v) { SetDropDownWidth(int(v)); })
        .SetStored([this] { return IsDropDownWidthStored(); })
        .SetDerived([this] { return DroppedWidth() > 0; }, [this] { SetDroppedWidth(0); });
    L.Find("Height")->SetDefault(21);
    // The test that came with the base is removed, so the default of 13 alone decides whether the
    // height of an item is written. Left in, it could answer differently from the default.
    L.Find("ItemHeight")->SetDefault(13).Stored = nullptr;
    L.Find("Style")->SetDefault(platform::csDropDownList);
}

void TCustomChartElement::GetPublished(TPropertyList& L)
{
    platform::TComponent::GetPublished(L);
    // The fixed default for tools and other elements. TChartSeries takes this same entry, drops
    // the default and lets the kept value decide.
    L.Boolean("Active", [this] { return Active(); }, [this](bool v) { SetActive(v); }).SetDefault(1);
}

void TChartCustomToolSeries::GetPublished(TPropertyList& L)
{
    TChartCustomTool::GetPublished(L);
    // A reference to a component and not a part: the series belongs to the chart, and the tool
    // just points at it.
    L.Component("Series", [this] { return static_cast<platform::TComponent*>(Series()); },
                [this](platform::TComponent* c) {
                    // Null is accepted and clears the reference. A component that is no series is
                    // refused, and the check for c is what tells the two apart, as the cast gives
                    // null in both cases.
                    auto* s = dynamic_cast<TChartSeries*>(c);
                    if (c && !s) throw platform::EReadError("Invalid property value");
                    SetSeries(s);
                });
}

// Puts an element into its chart when it is read as a child of it. A parent that is no chart, null
// included, makes the cast fail and changes nothing.
void TCustomChartElement::SetParentComponent(platform::TComponent* Parent)
{
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(Parent)) SetParentChart(chart);
}

// A series joins by AddSeries and not by SetParentChart, the counterpart of GetChildren, which
// hands out the series list in order. Each series read is added after those before it, so the
// order of the stream becomes the order of the chart. Joining may give it a colour, which the
// SeriesColor in the stream settles.
void TChartSeries::SetParentComponent(platform::TComponent* Parent)
{
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(Parent)) chart->AddSeries(this);
}

}  // namespace chart
