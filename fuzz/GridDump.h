#pragma once
// A grid as text, for comparing loads: its counts, hidden rows and columns, column widths
// and row heights, every cell's text, and every cell's properties and graphic with all that
// they publish (what the grid's stream holds of them) and the objects the graphic holds.
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExObj.h"

namespace fuzz {

// A text with its control bytes and backslashes written as \xx.
inline std::string Escaped(const std::string& s)
{
    std::string out;
    for (char ch : s) {
        if ((unsigned char)ch < 32 || ch == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%02x", (unsigned char)ch);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

// Every published property of an object, sub-objects and lists included, as name=value.
inline std::string DumpPublished(platform::TPersistent& o)
{
    std::string out;
    const platform::TPropertyList list = platform::PublishedOf(o);
    for (const platform::TPropInfo& p : list.Items()) {
        out += " " + p.Name + "=";
        switch (p.Kind) {
        case platform::tkFloat: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", p.GetFloat ? double(p.GetFloat()) : 0.0);
            out += buf;
            break;
        }
        case platform::tkString: out += p.GetStr ? Escaped(p.GetStr()) : ""; break;
        case platform::tkWString:
            if (p.GetWStr)
                for (char16_t ch : p.GetWStr()) out += std::to_string(unsigned(ch)) + ".";
            break;
        case platform::tkClass:
            if (p.GetStrings) {
                if (base::TStrings* s = p.GetStrings()) out += "[" + Escaped(s->Text()) + "]";
            } else if (p.GetLines) {
                for (const std::string& l : p.GetLines()) out += "[" + Escaped(l) + "]";
            } else if (p.GetObject && (!p.Exists || p.Exists())) {
                if (platform::TPersistent* sub = p.GetObject()) out += "{" + DumpPublished(*sub) + " }";
            }
            break;
        default: out += p.GetOrd ? std::to_string(p.GetOrd()) : ""; break;
        }
    }
    return out;
}

// The objects a cell graphic holds: a bitmap's size and pixels, an icon's and a picture's
// size, a file picture's name, the radio captions and the image list.
inline std::string DumpGraphicObjects(const grid::TCellGraphic& g)
{
    std::string out;
    if (auto* b = dynamic_cast<platform::TBitmap*>(g.CellGraphicRef)) {
        std::uint64_t h = 1469598103934665603ull;
        for (int y = 0; y < b->Height(); ++y)
            for (int x = 0; x < b->Width(); ++x) h = (h ^ std::uint64_t(b->Canvas()->Pixel(x, y))) * 1099511628211ull;
        out += " bitmap " + std::to_string(b->Width()) + "x" + std::to_string(b->Height()) + " " + std::to_string(h);
    }
    if (auto* p = dynamic_cast<platform::TPicture*>(g.CellGraphicRef))
        out += " picture " + std::to_string(p->Width()) + "x" + std::to_string(p->Height());
    if (auto* f = dynamic_cast<grid::TFilePicture*>(g.CellGraphicRef)) out += " file picture" + DumpPublished(*f);
    if (auto* l = dynamic_cast<grid::TIntList*>(g.CellGraphicRef)) out += " images " + l->StrValue();
    if (auto* i = dynamic_cast<platform::TIcon*>(g.CellIconRef))
        out += " icon " + std::to_string(i->GetWidth()) + "x" + std::to_string(i->GetHeight());
    if (g.RadioItems) out += " radio [" + Escaped(g.RadioItems->Text()) + "]";
    return out;
}

inline std::string Dump(grid::TExStringGrid& g)
{
    std::string out = std::to_string(g.ColCount()) + "x" + std::to_string(g.RowCount()) + " of " +
                      std::to_string(g.GetAllColCount()) + "x" + std::to_string(g.GetAllRowCount()) + "\nhidden columns";
    for (int c = 0; c < g.GetAllColCount(); ++c)
        if (g.IsHiddenColumn(c)) out += " " + std::to_string(c);
    out += "\nhidden rows";
    for (int r = 0; r < g.GetAllRowCount(); ++r)
        if (g.IsHiddenRow(r)) out += " " + std::to_string(r);
    out += "\nwidths";
    for (int c = 0; c < g.GetAllColCount(); ++c) out += " " + std::to_string(g.GetAllColWidths(c));
    out += "\nheights";
    for (int r = 0; r < g.RowCount(); ++r) out += " " + std::to_string(g.RowHeights(r));
    out += "\n";
    // Texts of every real row, shown or hidden.
    for (int r = 0; r < g.GetAllRowCount(); ++r) {
        for (int c = 0; c < g.GetAllColCount(); ++c) out += "[" + Escaped(g.Cells(c, r)) + "]";
        out += "\n";
    }
    // Properties of the cells shown.
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.GetAllColCount(); ++c)
            if (grid::TCellProperties* p = g.CellProps(c, r)) {
                out += std::to_string(c) + "," + std::to_string(r) + ":" + DumpPublished(*p);
                if (grid::TCellGraphic* gr = p->Graphic()) out += " graphic:" + DumpPublished(*gr) + DumpGraphicObjects(*gr);
                out += "\n";
            }
    return out;
}

// The first line where two dumps differ, both versions, for a fault's message.
inline std::string FirstDifferentLine(const std::string& a, const std::string& b)
{
    std::size_t i = 0, j = 0;
    for (;;) {
        const std::size_t ea = a.find('\n', i), eb = b.find('\n', j);
        const std::string la = a.substr(i, ea == std::string::npos ? std::string::npos : ea - i);
        const std::string lb = b.substr(j, eb == std::string::npos ? std::string::npos : eb - j);
        if (la != lb) return la.substr(0, 300) + " | " + lb.substr(0, 300);
        if (ea == std::string::npos || eb == std::string::npos) return "(lengths differ)";
        i = ea + 1;
        j = eb + 1;
    }
}

// A fresh grid on a form of its own, without fixed cells.
struct GridOnForm {
    platform::TForm* form;
    grid::TExStringGrid* g;
    GridOnForm(int cols, int rows)
    {
        form = platform::Construct<platform::TForm>(platform::Application);
        form->SetBounds(0, 0, 400, 300);
        g = new grid::TExStringGrid(form);
        g->SetParent(form);
        g->SetBounds(0, 0, 380, 280);
        g->SetFixedRows(0);
        g->SetFixedCols(0);
        g->SetColCount(cols);
        g->SetRowCount(rows);
    }
    ~GridOnForm() { form->Free(); }
    GridOnForm(const GridOnForm&) = delete;
    GridOnForm& operator=(const GridOnForm&) = delete;
};

}  // namespace fuzz
