// The chart panel's and the chart's own stream properties.
#include <algorithm>
#include <memory>
#include <vector>

#include "base/ScopeGuard.h"
#include "platform/Streaming.h"
#include "platform/graphics/ColorNames.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPalettes.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"

namespace chart {

using platform::TReader;
using platform::TWriter;

namespace {

// Zoom steps are repainted one by one: a stream may not ask for more than this.
constexpr int kMaxAnimatedZoomSteps = 1000;

}  // namespace

void TCustomChartPanel::DefineProperties(platform::TFiler* Filer)
{
    platform::TCustomControl::DefineProperties(Filer);
    // Given no writer and false, the setting is accepted from a stream but not written. Any
    // identifier other than bsSingle hides the border.
    Filer->DefineProperty("BorderStyle", [this](TReader& r) { Border().SetVisible(r.ReadIdent() == "bsSingle"); },
                          nullptr, false);
}

void TCustomChartPanelExtended::DefineProperties(platform::TFiler* Filer)
{
    TCustomChartPanel::DefineProperties(Filer);
    // The three zoom settings are read into Zoom and, like BorderStyle, have no writer.
    Filer->DefineProperty("AllowZoom", [this](TReader& r) { Zoom.Allow = r.ReadBoolean(); }, nullptr, false);
    Filer->DefineProperty("AnimatedZoom", [this](TReader& r) { Zoom.Animated = r.ReadBoolean(); }, nullptr, false);
    Filer->DefineProperty(
        "AnimatedZoomSteps",
        [this](TReader& r) {
            const int v = r.ReadInteger();
            // Checked before it is stored, so a refused value leaves the old step count in place.
            if (v < 0 || v > kMaxAnimatedZoomSteps) throw platform::EReadError("Invalid property value");
            Zoom.AnimatedSteps = v;
        },
        nullptr, false);
    bool custom = false;
    // One margin other than 15 is enough to write the whole list: 15, 15, 15, 20 is written, four
    // times 15 is left out.
    for (int m : PrintMargins) custom = custom || m != 15;
    Filer->DefineProperty(
        "PrintMargins",
        [this](TReader& r) {
            // Read into a local array and copied after the list end, so a read that fails halfway
            // leaves the margins as they were.
            int m[4];
            r.ReadListBegin();
            for (int& v : m) v = r.ReadInteger();
            r.ReadListEnd();
            for (int k = 0; k < 4; ++k) PrintMargins[k] = m[k];
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            for (int m : PrintMargins) w.WriteInteger(m);
            w.WriteListEnd();
        },
        custom);
}

void TCustomAxisPanel::DefineProperties(platform::TFiler* Filer)
{
    TCustomChartPanelExtended::DefineProperties(Filer);
    // Written as a collection of axes, each a list of its own settings.
    Filer->DefineProperty(
        "CustomAxes",
        [this](TReader& r) {
            if (r.ReadValue() != platform::vaCollection) throw platform::EReadError("Invalid property value");
            // The axes read replace those that stood once they are read whole. Those are taken
            // out, not freed: a refused read gives them back with what stands on them (a series,
            // an axis tool); an accepted one frees them, and what stood on them lets go.
            const int before = CustomAxes().Count();
            {
                // Runs if an exception leaves the block. Deleting from the end down to before
                // removes the new axes and keeps the old: with 2 old and 2 added, indices 3 and 2
                // go.
                base::ScopeFail drop([&] {
                    while (CustomAxes().Count() > before) CustomAxes().Delete(CustomAxes().Count() - 1);
                });
                while (!r.EndOfList()) {
                    const platform::TValueType t = r.NextValue();
                    // An item may have an index number in front of its list; it is read to get
                    // past it, and the axes keep the order of the stream.
                    if (t == platform::vaInt8 || t == platform::vaInt16 || t == platform::vaInt32) r.ReadInteger();
                    TChartAxis* axis = CustomAxes().Add();
                    r.ReadListBegin();
                    while (!r.EndOfList()) r.ReadProperty(axis);
                    r.ReadListEnd();
                }
                // The end of the collection is read inside the guarded block, so a failure here
                // drops the new axes as well.
                r.ReadListEnd();
            }
            // Shared because both callbacks need the axes after this function has returned, and a
            // unique_ptr can't be copied into them.
            auto taken = std::make_shared<std::vector<std::unique_ptr<TChartAxis>>>();
            // Index 0 each time, as the remaining axes move down by one when the first is taken.
            for (int i = 0; i < before; ++i) taken->push_back(CustomAxes().TakeOut(0));
            const auto release = [taken] { taken->clear(); };
            const bool kept = r.KeepTakenOut(
                [this, taken] {
                    // The way back: the axes read go first, then the old ones return to their
                    // former indices in ascending order.
                    CustomAxes().Clear();
                    for (std::size_t i = 0; i < taken->size(); ++i)
                        CustomAxes().GiveBack(int(i), std::move((*taken)[i]));
                    taken->clear();
                },
                release);
            // If the reader doesn't keep the callbacks, nothing is left to wait for, and the old
            // axes are freed at once.
            if (!kept) release();
        },
        [this](TWriter& w) {
            // Mirrors the reader: the collection mark, a list per axis without an index, and a
            // closing list end.
            w.WriteValue(platform::vaCollection);
            for (int i = 0; i < CustomAxes().Count(); ++i) {
                w.WriteListBegin();
                w.WriteProperties(CustomAxes().Get(i));
                w.WriteListEnd();
            }
            w.WriteListEnd();
        },
        CustomAxes().Count() > 0);
}

void TCustomAxisPanel::Loaded()
{
    TCustomChartPanelExtended::Loaded();
    // Groups hold names while loading, as a series may not exist yet when its group is read. A
    // name that matches no series is dropped when the list is cleared.
    for (int g = 0; g < SeriesGroups().Count(); ++g) {
        TSeriesGroup& group = SeriesGroups().Items(g);
        for (const std::string& name : group.PendingSeries)
            if (TChartSeries* s = FindSeriesByName(SeriesList(), name)) group.Add(s);
        group.PendingSeries.clear();
    }
    if (pendingPage_ > 0) {
        const int page = pendingPage_;
        // Cleared before SetPage, so the stored page is used once even if that call throws or
        // comes back here.
        pendingPage_ = 0;
        SetPage(page);
    }
}

void TCustomChart::Loaded()
{
    TCustomAxisPanel::Loaded();
    // After the inherited step, so the series groups are filled before the legend looks up its
    // series.
    Legend().ResolvePendingSeries();
}

void TCustomChart::SetBackColor(TColor color)
{
    BackWall().SetColor(color);
    // Outside loading, a new colour also makes the brush solid so that the colour shows. While
    // loading, the brush style is left alone, so one read from the stream isn't overwritten.
    if (Parent() && !(ComponentState() & csLoading)) BackWall().Brush().SetStyle(platform::bsSolid);
}

void TCustomChart::DefineProperties(platform::TFiler* Filer)
{
    TCustomAxisPanel::DefineProperties(Filer);
    Filer->DefineProperty(
        "BackColor",
        [this](TReader& r) {
            TColor c;
            // A colour comes as a name or as a number; NextValue looks without consuming, so the
            // matching read still finds the value. An unknown name is refused before the wall is
            // touched.
            if (r.NextValue() == platform::vaIdent) {
                if (!platform::IdentToColor(r.ReadIdent(), c)) throw platform::EReadError("Invalid property value");
            } else {
                c = TColor(std::uint32_t(r.ReadInteger()));
            }
            SetBackColor(c);
        },
        nullptr, false);
    bool write;
    // With an ancestor chart the index is written where the two differ, so a 0 over an inherited 3
    // is kept. Without one, an index above 0 is written.
    if (auto* a = dynamic_cast<TCustomChart*>(Filer->Ancestor))
        write = a->ColorPaletteIndex != ColorPaletteIndex;
    else
        write = ColorPaletteIndex > 0;
    Filer->DefineProperty(
        "ColorPaletteIndex",
        [this](TReader& r) {
            ColorPaletteIndex = r.ReadInteger();
            // Reading the index also applies the palette; 0 and negative values are just stored.
            if (ColorPaletteIndex >= 1) TColorPalettes::ApplyPalette(*this, ColorPaletteIndex);
        },
        [this](TWriter& w) { w.WriteInteger(ColorPaletteIndex); }, write);
}

}  // namespace chart

namespace chart {

void TMarksItem::GetPublished(platform::TPropertyList& L)
{
    TChartCustomShape::GetPublished(L);
    // The value is passed as a number that stands for a place in the name list, so the names must
    // stay in the order of TBevelCut.
    L.Enumeration("Bevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}, [this] { return int(Bevel()); },
                  [this](int v) { SetBevel(TBevelCut(v)); })
        .SetDefault(bvNone);
    L.Integer("BevelWidth", [this] { return std::int64_t(BevelWidth()); },
              [this](std::int64_t v) { SetBevelWidth(int(v)); })
        .SetDefault(2);
    // Always written, so that an item at its defaults is told from a point without one.
    L.Color("Color", [this] { return std::int64_t(Color()); }, [this](std::int64_t v) { SetColor(TColor(v)); });
    L.Object("Font", [this] { return &Font(); });
    // Made when first read; an item that never had one writes none.
    L.Object("Gradient", [this] { return &Gradient(); }).SetStored([this] { return HasGradient(); });
    // Built with one: removed, it is written as nil.
    L.Object("Shadow", [this] { return Shadow(); })
        .SetRemovable([this] { return Shadow() != nullptr; }, [this] { SetShadow(nullptr); });
    L.Enumeration("ShapeStyle", {"fosRectangle", "fosRoundRectangle"}, [this] { return int(ShapeStyle()); },
                  [this](int v) { SetShapeStyle(TChartObjectShapeStyle(v)); })
        .SetDefault(fosRectangle);
    L.Strings(
        "Text",
        [this] {
            std::vector<std::string> lines;
            // No text gives no lines, while an empty text gives one empty line, so the two stay
            // apart. "A\r\n" gives "A" and "", which keeps the closing break when the lines are
            // joined again.
            if (!HasText) return lines;
            std::size_t at = 0;
            for (;;) {
                const std::size_t e = Text.find("\r\n", at);
                lines.push_back(Text.substr(at, e == std::string::npos ? std::string::npos : e - at));
                if (e == std::string::npos) return lines;
                at = e + 2;
            }
        },
        [this](std::vector<std::string> lines) {
            std::string t;
            // The break goes in front of each line but the first, the exact reverse of the split
            // above.
            for (std::size_t k = 0; k < lines.size(); ++k) t += (k ? "\r\n" : "") + lines[k];
            HasText = true;
            Text = t;
        });
    L.Integer("Transparency", [this] { return std::int64_t(Transparency()); },
              [this](std::int64_t v) { SetTransparency(int(v)); })
        .SetDefault(0);
    L.Boolean("Transparent", [this] { return Transparent(); }, [this](bool v) { SetTransparent(v); }).SetDefault(0);
}

void TSeriesMarks::DefineProperties(platform::TFiler* Filer)
{
    TChartCustomShape::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "Items",
        [this](platform::TStream& s) {
            unsigned char b[4];
            s.ReadBuffer(b, 4);
            // Put together from the lowest byte up, so the result doesn't depend on the machine's
            // byte order: 2, 1, 0, 0 gives 258.
            const auto n = std::int32_t(b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24));
            if (n < 1) return;
            // each item is at least its list's two marks
            if (n > (s.Size() - s.Position()) / 2) throw platform::EReadError("Invalid property value");
            Items.LoadingCustom = true;
            Items.StreamNames(n);
            TReader r(s);
            for (int i = 0; i < n; ++i) {
                r.ReadListBegin();
                // An empty list is a point without an item of its own.
                if (!r.EndOfList()) {
                    // Asked for after the empty-list test, so a point without settings doesn't get
                    // an item.
                    TMarksItem* item = Items.Get(i);
                    while (!r.EndOfList()) r.ReadProperty(item);
                }
                r.ReadListEnd();
            }
        },
        [this](platform::TStream& s) {
            const auto n = std::uint32_t(Items.Count());
            const unsigned char b[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                        static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
            // The count goes straight to the stream before the writer is made, so it stands ahead
            // of the lists, where the reader expects it.
            s.WriteBuffer(b, 4);
            TWriter w(s);
            // A point without an item writes an empty list; writing makes none.
            for (int i = 0; i < int(n); ++i) {
                w.WriteListBegin();
                // Has is asked first because Get may make the missing item.
                if (Items.Has(i)) w.WriteProperties(Items.Get(i));
                w.WriteListEnd();
            }
        },
        Items.Count() > 0);
}

}  // namespace chart
