#pragma once
// Inputs for the grid's binary stream, made from valid ones: a random grid (texts, cell
// properties, merged blocks, column widths and row heights, graphics with their objects) is
// written whole or as a block, its records are read back, a few of their fields (or whole
// records) are changed, and the records are written again. Now and then the bytes are
// mutated instead, as the other readers' fuzzers do.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FuzzDriver.h"
#include "GridDump.h"
#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/graphics/Graphics.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExGridStreamRecords.h"
#include "widgets/grid/ExObj.h"

namespace fuzz {

using Rng = std::mt19937;

inline std::size_t Pick(Rng& rng, std::size_t n)
{
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

inline const std::vector<std::string>& CellTexts()
{
    static const std::vector<std::string> texts = {
        "plain", "two\r\nlines", "lone\rcr", "lf\nonly", "tab\there", std::string("nul\0byte", 8), "\x1b" "esc",
        "a,b,\"q\"", "cw 1,2", "3,4,x", "\x80\x93 caf\xe9", std::string(300, 'x'), "<B>bold</B>", "=1+2", "12.5",
        "-7", " ", "\r\n", "Y", "N",
    };
    return texts;
}

// A random grid of at most 6 x 6 cells in g (real columns and shown rows).
inline void RandomGrid(Rng& rng, grid::TExStringGrid& g)
{
    using namespace platform;
    const int cols = 1 + int(Pick(rng, 6)), rows = 1 + int(Pick(rng, 6));
    g.SetColCount(cols);
    g.SetRowCount(rows);
    const std::vector<std::string>& texts = CellTexts();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (Pick(rng, 10) < 6) g.SetCells(c, r, texts[Pick(rng, texts.size())]);
    for (int c = 0; c < cols; ++c)
        if (Pick(rng, 3) == 0) g.SetColWidths(c, int(Pick(rng, 200)));
    for (int r = 0; r < rows; ++r)
        if (Pick(rng, 3) == 0) g.SetRowHeights(r, 1 + int(Pick(rng, 60)));
    // Merged blocks over cells not yet merged.
    for (int k = int(Pick(rng, 3)); k > 0; --k) {
        const int c = int(Pick(rng, cols)), r = int(Pick(rng, rows));
        const int w = 1 + int(Pick(rng, cols - c)), h = 1 + int(Pick(rng, rows - r));
        bool free = w * h > 1;
        for (int y = r; free && y < r + h; ++y)
            for (int x = c; free && x < c + w; ++x) free = !g.IsMergedCell(x, y);
        if (free) g.MergeCells(c, r, w, h);
    }
    const TColor colors[] = {clRed, clBlue, TColor(0x123456), clBtnFace, clWindowText, clNone};
    for (int k = int(Pick(rng, 8)); k > 0; --k) {
        const int c = int(Pick(rng, cols)), r = int(Pick(rng, rows));
        grid::TCellProperties* p = g.GetCellProperties(c, r);
        if (!p) continue;
        switch (Pick(rng, 12)) {
        case 0: p->SetBrushColor(colors[Pick(rng, 6)]); break;
        case 1: p->SetBrushColorTo(colors[Pick(rng, 6)]); break;
        case 2: p->FontColor = colors[Pick(rng, 6)]; break;
        case 3: p->FontStyle = TFontStyles(Pick(rng, 16)); break;
        case 4: p->FontName = Pick(rng, 2) ? "Courier" : "Tahoma"; break;
        case 5: p->FontSize = int(Pick(rng, 40)); break;
        case 6: p->Alignment = TAlignment(Pick(rng, 3)); break;
        case 7: p->SetVAlignment(grid::TVAlignment(Pick(rng, 3))); break;
        case 8: p->SetWordWrap(Pick(rng, 2)); break;
        case 9: p->ReadOnly = Pick(rng, 2); break;
        case 10: p->BorderWidth = int(Pick(rng, 4)), p->BorderColor = colors[Pick(rng, 6)]; break;
        default: p->Editor = grid::TEditorType(Pick(rng, 31)); break;
        }
    }
    for (int k = int(Pick(rng, 4)); k > 0; --k) {
        const int c = int(Pick(rng, cols)), r = int(Pick(rng, rows));
        switch (Pick(rng, 12)) {
        case 0: g.AddCheckBox(c, r, Pick(rng, 2), Pick(rng, 2)); break;
        case 1: g.AddRotated(c, r, int(Pick(rng, 360)), texts[Pick(rng, texts.size())]); break;
        case 2: g.AddComment(c, r, texts[Pick(rng, texts.size())]); break;
        case 3: g.AddProgress(c, r, clRed, clWhite); break;
        case 4: g.AddProgressPie(c, r, clBlue, int(Pick(rng, 101))); break;
        case 5: {
            base::TStrings* items = g.CreateRadio(c, r, int(Pick(rng, 2)), int(Pick(rng, 3)) - 1);
            for (int i = int(Pick(rng, 4)); i > 0; --i) items->Add(texts[Pick(rng, texts.size())]);
            break;
        }
        case 6: {
            TBitmap* b = g.CreateBitmap(c, r, Pick(rng, 2), grid::TCellHAlign(Pick(rng, 6)), grid::TCellVAlign(Pick(rng, 6)));
            b->SetSize(1 + int(Pick(rng, 6)), 1 + int(Pick(rng, 6)));
            for (int y = 0; y < b->Height(); ++y)
                for (int x = 0; x < b->Width(); ++x) b->Canvas()->SetPixel(x, y, TColor(Pick(rng, 0x1000000)));
            break;
        }
        case 7: g.AddButton(c, r, 1 + int(Pick(rng, 60)), 1 + int(Pick(rng, 30)), texts[Pick(rng, texts.size())],
                            grid::TCellHAlign(Pick(rng, 6)), grid::TCellVAlign(Pick(rng, 6)));
            break;
        case 8: g.AddMarker(c, r, int(Pick(rng, 5)), int(Pick(rng, 5))); break;
        case 9: {
            g.CreateFilePicture(c, r, Pick(rng, 2), grid::TStretchMode(Pick(rng, 5)), int(Pick(rng, 4)), grid::haLeft, grid::vaTop);
            break;
        }
        case 10: {
            g.AddMultiImage(c, r, int(Pick(rng, 2)), grid::haLeft, grid::vaTop);
            if (grid::TIntList* l = g.GetCellImages(c, r))
                for (int i = int(Pick(rng, 4)); i > 0; --i) l->Add(int(Pick(rng, 20)));
            break;
        }
        default: g.AddColorComment(c, r, texts[Pick(rng, texts.size())], colors[Pick(rng, 6)]); break;
        }
    }
}

// The records of a binary stream: the header, then per cell its record and those that follow
// it by its flags.
struct StreamRecords {
    std::unique_ptr<grid::TGridPropIO> header;
    std::vector<std::vector<std::unique_ptr<platform::TComponent>>> cells;
};

// The records of data, read as the grid reads them; false when they do not read.
inline bool ReadRecords(grid::TExStringGrid* owner, const std::string& data, StreamRecords& out)
{
    using namespace grid;
    try {
        platform::TMemoryStream in(data);
        out.header = std::make_unique<TGridPropIO>(nullptr);
        in.ReadComponent(out.header.get());
        while (in.Position() < in.Size()) {
            std::vector<std::unique_ptr<platform::TComponent>> group;
            auto cell = std::make_unique<TGridCellIO>(nullptr);
            in.ReadComponent(cell.get());
            const bool hasProp = cell->HasProp;
            group.push_back(std::move(cell));
            if (hasProp) {
                auto prop = std::make_unique<TGridCellPropIO>(owner);
                in.ReadComponent(prop.get());
                const bool hasGraphic = prop->HasGraphic;
                group.push_back(std::move(prop));
                if (hasGraphic) {
                    auto gio = std::make_unique<TGridGraphicIO>(nullptr);
                    in.ReadComponent(gio.get());
                    const TCellType t = gio->CellGraphic().CellType;
                    group.push_back(std::move(gio));
                    std::unique_ptr<platform::TComponent> object;
                    switch (t) {
                    case ctBitmap: case ctBitButton: object = std::make_unique<TGridBMPIO>(nullptr); break;
                    case ctIcon: object = std::make_unique<TGridIconIO>(nullptr); break;
                    case ctPicture: object = std::make_unique<TGridPicIO>(nullptr); break;
                    case ctFilePicture: object = std::make_unique<TGridFilePicIO>(nullptr); break;
                    case ctRadio: case ctImages: object = std::make_unique<TGridSLIO>(nullptr); break;
                    default: break;
                    }
                    if (object) {
                        in.ReadComponent(object.get());
                        group.push_back(std::move(object));
                    }
                }
            }
            out.cells.push_back(std::move(group));
        }
    } catch (const platform::EReadError&) {
        return false;
    }
    return true;
}

inline std::string WriteRecords(StreamRecords& records)
{
    platform::TMemoryStream out;
    out.WriteComponent(records.header.get());
    for (auto& group : records.cells)
        for (auto& r : group) out.WriteComponent(r.get());
    return out.DataString();
}

// The fields of an object and of its sub-objects, each with its getter and setter.
inline void CollectFields(platform::TPersistent& o, std::vector<platform::TPropInfo>& out)
{
    const platform::TPropertyList list = platform::PublishedOf(o);
    for (const platform::TPropInfo& p : list.Items()) {
        if (p.Kind == platform::tkClass && p.GetObject && !p.GetStrings && !p.GetLines) {
            if (platform::TPersistent* sub = p.GetObject()) CollectFields(*sub, out);
            continue;
        }
        out.push_back(p);
    }
}

// One field given another value of its kind: an edge of its range, a near value, another text.
inline void MutateField(Rng& rng, const platform::TPropInfo& p)
{
    using namespace platform;
    static const std::int64_t ints[] = {0,     1,     -1,    2,     3,     5,          7,          8,
                                        16,    63,    64,    100,   255,   256,        1000,       16383,
                                        16384, 16385, 32767, -32768, 65535, 131072,    2147483647, -2147483647 - 1};
    static const std::int64_t colors[] = {0x1FFFFFFF, 0x000000FF, 0x8000000F, 0x7FFFFFFF, 0x00123456, 0};
    static const double floats[] = {0, 1, -1, 0.5, 1e308, -1e-300, 123.456};
    switch (p.Kind) {
    case tkEnumeration:
        if (p.SetOrd) p.SetOrd(std::int64_t(Pick(rng, std::max<std::size_t>(1, p.Names.size()))));
        break;
    case tkSet:
        if (p.SetOrd) p.SetOrd(std::int64_t(Pick(rng, std::size_t(1) << std::min<std::size_t>(p.Names.size(), 16))));
        break;
    case tkFloat:
        if (p.SetFloat) p.SetFloat(floats[Pick(rng, std::size(floats))]);
        break;
    case tkString:
        if (p.SetStr && p.GetStr) {
            std::string s = p.GetStr();
            const std::vector<std::string>& texts = CellTexts();
            switch (Pick(rng, 5)) {
            case 0: s = texts[Pick(rng, texts.size())]; break;
            case 1: s += "," + std::to_string(ints[Pick(rng, std::size(ints))]); break;  // a list one longer
            case 2: if (!s.empty()) s.erase(Pick(rng, s.size()), 1 + Pick(rng, 4)); break;
            case 3: s.insert(Pick(rng, s.size() + 1), texts[Pick(rng, texts.size())].substr(0, 8)); break;
            default: s.clear(); break;
            }
            p.SetStr(s);
        }
        break;
    case tkWString:
        if (p.SetWStr) p.SetWStr(Pick(rng, 2) ? u"\u03A9 wide" : u"");
        break;
    case tkClass:
        if (p.SetLines && p.GetLines) {
            std::vector<std::string> lines = p.GetLines();
            if (!lines.empty() && Pick(rng, 2)) lines.erase(lines.begin() + std::ptrdiff_t(Pick(rng, lines.size())));
            else lines.push_back(std::to_string(ints[Pick(rng, std::size(ints))]));
            p.SetLines(lines);
        } else if (p.GetStrings) {
            if (base::TStrings* s = p.GetStrings()) {
                if (s->Count() && Pick(rng, 2)) s->Delete(int(Pick(rng, std::size_t(s->Count()))));
                else s->Add(std::to_string(ints[Pick(rng, std::size(ints))]));
            }
        }
        break;
    default:
        if (!p.SetOrd) break;
        if (p.IsColor) p.SetOrd(colors[Pick(rng, std::size(colors))]);
        else if (p.GetOrd && Pick(rng, 5) < 3) p.SetOrd(p.GetOrd() + std::int64_t(Pick(rng, 7)) - 3);  // a near value
        else p.SetOrd(ints[Pick(rng, std::size(ints))]);
        break;
    }
}

// A stream of a random grid, whole or a block of it, with 0 to 3 fields or records changed
// (mostly one); one input in ten has its bytes mutated instead.
inline std::string GenerateGridStream(Rng& rng, Mutator& bytes, bool block)
{
    GridOnForm source(1, 1);
    grid::TExStringGrid& g = *source.g;
    RandomGrid(rng, g);
    std::string data;
    if (block || Pick(rng, 4) == 0) {
        const int l = int(Pick(rng, std::size_t(g.GetAllColCount()))), t = int(Pick(rng, std::size_t(g.RowCount())));
        const int r = l + int(Pick(rng, std::size_t(g.GetAllColCount() - l))), b = t + int(Pick(rng, std::size_t(g.RowCount() - t)));
        data = g.SaveRectToBinStream(platform::TRect{l, t, r, b});
    } else {
        data = g.SaveToBinStream();
    }
    if (Pick(rng, 10) == 0) return bytes.Mutate(data);
    StreamRecords records;
    if (!ReadRecords(&g, data, records)) return data;  // the grid's own stream always reads
    // mostly one change, so that most inputs stay readable and reach the round trip
    const std::size_t roll = Pick(rng, 20);
    const std::size_t changes = roll < 5 ? 0 : roll < 16 ? 1 : roll < 18 ? 2 : 3;
    for (std::size_t k = 0; k < changes; ++k) {
        if (Pick(rng, 8) == 0 && !records.cells.empty()) {
            // a whole cell's records dropped, repeated or moved
            const std::size_t i = Pick(rng, records.cells.size());
            switch (Pick(rng, 3)) {
            case 0: records.cells.erase(records.cells.begin() + std::ptrdiff_t(i)); break;
            case 1: {
                StreamRecords copy;
                platform::TMemoryStream one;
                for (auto& r : records.cells[i]) one.WriteComponent(r.get());
                // the same records again, read from their own bytes
                platform::TMemoryStream headed;
                headed.WriteComponent(records.header.get());
                headed.Write(one.DataString().data(), std::int64_t(one.DataString().size()));
                if (ReadRecords(&g, headed.DataString(), copy) && !copy.cells.empty())
                    records.cells.insert(records.cells.begin() + std::ptrdiff_t(Pick(rng, records.cells.size() + 1)),
                                         std::move(copy.cells.front()));
                break;
            }
            default: std::swap(records.cells[i], records.cells[Pick(rng, records.cells.size())]); break;
            }
            continue;
        }
        // a field of any record, each field as likely as the next
        std::vector<platform::TPropInfo> fields;
        CollectFields(*records.header, fields);
        for (auto& group : records.cells)
            for (auto& r : group) CollectFields(*r, fields);
        if (!fields.empty()) {
            // A setter refuses a value outside its declared type, as the reader does: such a
            // field keeps its value here, and the byte mutations still carry such values.
            try {
                MutateField(rng, fields[Pick(rng, fields.size())]);
            } catch (const platform::EReadError&) {
            }
        }
    }
    return WriteRecords(records);
}

// The planted fault: every cell of g loses its font name, as a reader that forgot it would.
inline void PlantLostFontNames(grid::TExStringGrid& g)
{
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.GetAllColCount(); ++c)
            if (grid::TCellProperties* p = g.CellProps(c, r)) p->FontName.clear();
}

}  // namespace fuzz
