// Grid printing against a cell model: random grids (hidden rows and columns, merged blocks,
// fixed rows and columns repeated or not, page breaks asked for by the page event) are
// printed to PDF and read back by pdftotext. The model lays the shown columns out in bands
// by their print widths and the rows of each band out in pages, and says which cell texts
// each page shows, line by line, in order; a page that ends by itself holds as many rows as
// every other such page (the one capacity the model does not compute). Fit to page, in each
// of its modes, scales the widths to the page width by the model's own scale before the
// bands are made.
// The second generator gives the cells texts of many widths in two fonts and lets the
// printing measure the columns (or take them from screen widths read from a settings file,
// or from the width event): the model measures each column by the measuring rule and places
// every printed text where its column starts, read back from the PDF's word boxes; the
// preview of each page, drawn onto a bitmap with one colour for each cell, shows the same
// cells in the same lines at the same places, and a page before the first or past the last
// shows none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GridWindow.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Printer.h"
#include "support/Generators.h"
#include "support/TestSupport.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExObj.h"

using namespace grid;
using namespace platform;

namespace {

using Page = std::vector<std::vector<std::string>>;  // lines of tokens

struct PrintBlock {
    int x0, y0, x1, y1;  // shown cells
};

struct PrintModel {
    int C = 0, R = 0, fc = 0, fr = 0;
    int realRows = 0;
    int left = 0, top = 0, right = -1, bottom = -1;  // the range printed, shown cells
    bool repeatRows = false, repeatCols = false;
    std::vector<PrintBlock> blocks;
    std::vector<int> realCol, realRow;  // of each shown column and row
    std::vector<std::string> texts;     // of each real cell, column by column
    std::set<int> breaks;               // the page event asks for a new page before these rows
    std::vector<int> widths;            // print width of each shown column, 0 when not printed
    int cs = 0;                         // the spacing after each printed column
    const PrintBlock* BlockAt(int c, int r) const
    {
        for (const PrintBlock& b : blocks)
            if (c >= b.x0 && c <= b.x1 && r >= b.y0 && r <= b.y1) return &b;
        return nullptr;
    }
    std::string Stored(int c, int r) const
    {
        return texts[std::size_t(realCol[std::size_t(c)] * realRows + realRow[std::size_t(r)])];
    }
    // The text a cell prints: its own, a block's from its first cell only, nothing from a
    // column without width.
    std::string Text(int c, int r) const
    {
        const PrintBlock* b = BlockAt(c, r);
        if (b && (b->x0 != c || b->y0 != r)) return {};
        if (widths[std::size_t(c)] <= 0) return {};
        return Stored(c, r);
    }
    int Room(int c) const { return widths[std::size_t(c)] > 0 ? widths[std::size_t(c)] + cs : 0; }
    bool Repeats(std::size_t band) const { return band > 0 && repeatCols && fc > 0; }
    // Column bands: from the first column of the range, as many as fit W - margin (at least
    // one), the fixed columns repeated in front of every band but the first when asked.
    std::vector<std::pair<int, int>> Bands(int W, int margin) const
    {
        std::vector<std::pair<int, int>> bands;
        int first = left;
        while (first <= right) {
            int total = 0;
            if (Repeats(bands.size()))
                for (int c = 0; c < fc; ++c) total += Room(c);
            int last = first;
            total += widths[std::size_t(first)] + cs;
            while (last + 1 <= right && total + widths[std::size_t(last + 1)] + cs <= W - margin) {
                ++last;
                total += widths[std::size_t(last)] + cs;
            }
            bands.emplace_back(first, last);
            first = last + 1;
        }
        return bands;
    }
    // The left edge of each shown column in a band (units): the block of repeated fixed
    // columns and the band's columns starts at `leftSize`, or centred on the page.
    std::vector<int> XPos(const std::vector<std::pair<int, int>>& bands, std::size_t band, int W, int leftSize,
                          bool centered) const
    {
        std::vector<int> cols;
        if (Repeats(band))
            for (int c = 0; c < fc; ++c) cols.push_back(c);
        for (int c = bands[band].first; c <= bands[band].second; ++c) cols.push_back(c);
        int block = 0;
        for (int c : cols) block += Room(c);
        int x = centered ? (block < W ? (W - block) / 2 : 0) : leftSize;
        std::vector<int> xpos(std::size_t(C), -1);
        for (int c : cols) {
            xpos[std::size_t(c)] = x;
            x += Room(c);
        }
        return xpos;
    }
    std::vector<std::string> Line(int r, int c0, int c1, bool repeatFixed) const
    {
        std::vector<std::string> line;
        if (repeatFixed)
            for (int c = 0; c < fc; ++c)
                if (auto t = Text(c, r); !t.empty()) line.push_back(t);
        for (int c = c0; c <= c1; ++c)
            if (auto t = Text(c, r); !t.empty()) line.push_back(t);
        return line;
    }
    // The pages with `capacity` rows to a page; also whether each page ended by itself and
    // the band of each page.
    std::vector<Page> Pages(const std::vector<std::pair<int, int>>& bands, int capacity, std::vector<bool>& full,
                            std::vector<std::size_t>* bandOf = nullptr) const
    {
        std::vector<Page> pages;
        full.clear();
        if (bandOf) bandOf->clear();
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const bool rep = Repeats(b);
            int n = 0;
            Page page;
            for (int r = top; r <= bottom; ++r) {
                if (n == 0 && r != 0 && repeatRows && fr > 0 && (!pages.empty() || top >= fr)) {
                    for (int f = 0; f < std::min(fr, r); ++f)
                        page.push_back(Line(f, bands[b].first, bands[b].second, rep));
                    n += std::min(fr, r);
                }
                page.push_back(Line(r, bands[b].first, bands[b].second, rep));
                ++n;
                const bool more = r + 1 <= bottom;
                const bool asked = breaks.count(r + 1) > 0;
                if (more && (n >= capacity || asked)) {
                    pages.push_back(page);
                    full.push_back(!asked);
                    if (bandOf) bandOf->push_back(b);
                    page.clear();
                    n = 0;
                }
            }
            pages.push_back(page);
            full.push_back(false);
            if (bandOf) bandOf->push_back(b);
        }
        return pages;
    }
    // The shown cell whose text prints as `token`.
    bool CellOf(const std::string& token, int& c, int& r) const
    {
        for (c = 0; c < C; ++c)
            for (r = 0; r < R; ++r)
                if (Stored(c, r) == token) return true;
        return false;
    }
};

std::vector<Page> ReadPages(const std::string& text)
{
    std::vector<Page> pages;
    std::size_t from = 0;
    for (std::size_t ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1) {
        Page page;
        std::istringstream lines(text.substr(from, ff - from));
        for (std::string l; std::getline(lines, l);) {
            std::istringstream in(l);
            std::vector<std::string> tokens;
            for (std::string w; in >> w;) tokens.push_back(w);
            if (!tokens.empty()) page.push_back(tokens);
        }
        pages.push_back(page);
    }
    return pages;
}

std::vector<Page> WithoutEmptyLines(std::vector<Page> pages)
{
    for (Page& p : pages) p.erase(std::remove_if(p.begin(), p.end(), [](const auto& l) { return l.empty(); }), p.end());
    return pages;
}

std::string Show(const std::vector<Page>& pages)
{
    std::string s;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        s += "--- page " + std::to_string(p + 1) + "\n";
        for (const auto& line : pages[p]) {
            for (const std::string& t : line) s += t + " ";
            s += "\n";
        }
    }
    return s;
}

// Whether pages read show the texts the model's pages hold; a text the page's edge cuts
// (one of `cut`) may show only its beginning.
bool SameTexts(const std::vector<Page>& want, const std::vector<Page>& got, const std::set<std::string>& cut)
{
    if (want.size() != got.size()) return false;
    for (std::size_t p = 0; p < want.size(); ++p) {
        if (want[p].size() != got[p].size()) return false;
        for (std::size_t l = 0; l < want[p].size(); ++l) {
            const auto &a = want[p][l], &b = got[p][l];
            if (a.size() != b.size()) return false;
            for (std::size_t t = 0; t < a.size(); ++t)
                if (a[t] != b[t] && !(cut.count(a[t]) && !b[t].empty() && a[t].rfind(b[t], 0) == 0)) return false;
        }
    }
    return true;
}

// A text placed on a page: its token, the left and top of its box (device pixels).
struct Placed {
    std::string token;
    double x, y, x1 = 0;  // x1: the right end of a word read
};
using PlacedPage = std::vector<Placed>;

// Lines of tokens from placed texts: those whose tops lie within `slack` of a line's first
// join it; lines top to bottom, tokens left to right.
Page Lines(PlacedPage words, double slack)
{
    std::sort(words.begin(), words.end(), [](const Placed& a, const Placed& b) { return a.y < b.y; });
    std::vector<PlacedPage> lines;
    for (const Placed& w : words) {
        if (lines.empty() || w.y - lines.back().front().y > slack) lines.emplace_back();
        lines.back().push_back(w);
    }
    Page page;
    for (PlacedPage& l : lines) {
        std::sort(l.begin(), l.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
        std::vector<std::string> tokens;
        for (const Placed& w : l) tokens.push_back(w.token);
        page.push_back(tokens);
    }
    return page;
}

double Attr(const std::string& line, const std::string& name)
{
    const std::size_t at = line.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::strtod(line.c_str() + at + name.size() + 2, nullptr);
}

// The words of each page of `pdftotext -bbox`, in device pixels of 96 per inch.
std::vector<PlacedPage> ReadWords(const std::string& html)
{
    std::vector<PlacedPage> pages;
    std::istringstream in(html);
    for (std::string l; std::getline(in, l);) {
        if (l.find("<page ") != std::string::npos) pages.emplace_back();
        const std::size_t open = l.find("<word ");
        if (open == std::string::npos || pages.empty()) continue;
        const std::size_t from = l.find('>', open) + 1, to = l.find("</word>", from);
        pages.back().push_back(
            {l.substr(from, to - from), Attr(l, "xMin") / 0.75, Attr(l, "yMin") / 0.75, Attr(l, "xMax") / 0.75});
    }
    // A word the reader split at a gap of a pixel or two in a small font is one text.
    for (PlacedPage& p : pages) {
        std::sort(p.begin(), p.end(),
                  [](const Placed& a, const Placed& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        PlacedPage joined;
        for (const Placed& w : p) {
            if (!joined.empty() && std::abs(joined.back().y - w.y) < 2 && w.x > joined.back().x1 - 1 &&
                w.x - joined.back().x1 < 3) {
                joined.back().token += w.token;
                joined.back().x1 = w.x1;
            } else {
                joined.push_back(w);
            }
        }
        p = joined;
    }
    return pages;
}

struct PrintGen : ::testing::Test, gridtest::GridWindow {
    testsupport::TempDir dir{"gridprintgen"};
    void TearDown() override
    {
        if (form) Close();
        form = nullptr;
    }
    // A random grid on a new form: shown cells with hidden rows and columns among them,
    // fixed rows and columns, merged blocks and page breaks asked for by the page event.
    // With `varied`, texts of many widths (some cells empty), else "c<col>r<row>".
    void MakeGrid(testsupport::TRandom& rnd, PrintModel& m, bool varied)
    {
        if (form) Close();
        form = nullptr;
        const int realCols = rnd.Between(2, 12), realRows = rnd.Between(2, 45);
        m.realRows = realRows;
        m.fc = rnd.Chance(50) ? 0 : 1;
        m.fr = rnd.Chance(30) ? 0 : rnd.Between(1, std::min(2, realRows - 1));
        if (m.fc >= realCols) m.fc = 0;
        Open(600, 400, realCols, realRows);
        g->SetFixedCols(m.fc);
        g->SetFixedRows(m.fr);
        m.texts.assign(std::size_t(realCols * realRows), {});
        const char* letters[] = {"x", "m", "W", "i", "l", "e"};
        for (int c = 0; c < realCols; ++c)
            for (int r = 0; r < realRows; ++r) {
                std::string t = "c" + std::to_string(c) + "r" + std::to_string(r);
                if (varied) {
                    if (rnd.Chance(8)) t.clear();
                    else
                        for (int k = rnd.Below(rnd.Chance(20) ? 30 : 8); k > 0; --k) t += rnd.Pick(letters);
                }
                m.texts[std::size_t(c * realRows + r)] = t;
                g->SetCells(c, r, t);
            }
        std::vector<int> hiddenRows, hiddenCols;
        for (int r = m.fr; r < realRows; ++r)
            if (rnd.Chance(15) && int(hiddenRows.size()) + 1 < realRows - m.fr) hiddenRows.push_back(r);
        for (int c = m.fc; c < realCols; ++c)
            if (rnd.Chance(15) && int(hiddenCols.size()) + 1 < realCols - m.fc) hiddenCols.push_back(c);
        for (auto it = hiddenRows.rbegin(); it != hiddenRows.rend(); ++it) g->HideRow(*it);
        for (auto it = hiddenCols.rbegin(); it != hiddenCols.rend(); ++it) g->HideColumn(*it);
        for (int c = 0; c < realCols; ++c)
            if (std::find(hiddenCols.begin(), hiddenCols.end(), c) == hiddenCols.end()) m.realCol.push_back(c);
        for (int r = 0; r < realRows; ++r)
            if (std::find(hiddenRows.begin(), hiddenRows.end(), r) == hiddenRows.end()) m.realRow.push_back(r);
        m.C = int(m.realCol.size());
        m.R = int(m.realRow.size());
        ASSERT_EQ(g->ColCount(), m.C);
        ASSERT_EQ(g->RowCount(), m.R);
        // Merged blocks among the normal cells, over columns next to each other in the store.
        for (int k = rnd.Below(5); k > 0; --k) {
            if (m.fc >= m.C || m.fr >= m.R) break;
            const int x0 = rnd.Between(m.fc, m.C - 1), y0 = rnd.Between(m.fr, m.R - 1);
            const int x1 = std::min(m.C - 1, x0 + rnd.Below(3)), y1 = std::min(m.R - 1, y0 + rnd.Below(3));
            if ((x0 == x1 && y0 == y1) || m.realCol[std::size_t(x1)] - m.realCol[std::size_t(x0)] != x1 - x0) continue;
            bool clash = false;
            for (const PrintBlock& b : m.blocks) clash = clash || !(x1 < b.x0 || x0 > b.x1 || y1 < b.y0 || y0 > b.y1);
            if (clash) continue;
            g->MergeCells(m.realCol[std::size_t(x0)], y0, x1 - x0 + 1, y1 - y0 + 1);
            m.blocks.push_back({x0, y0, x1, y1});
        }
        // Pages asked for by the page event.
        for (int r = 1; r < m.R; ++r)
            if (rnd.Chance(8)) m.breaks.insert(r);
        g->OnPrintNewPage = [&m](TObject*, int ARow, bool& NewPage) { NewPage = NewPage || m.breaks.count(ARow) > 0; };
        // All cells, or a range of them.
        m.left = 0, m.top = 0, m.right = m.C - 1, m.bottom = m.R - 1;
        if (rnd.Chance(30)) {
            m.left = rnd.Below(m.C);
            m.right = rnd.Between(m.left, m.C - 1);
            m.top = rnd.Below(m.R);
            m.bottom = rnd.Between(m.top, m.R - 1);
        }
        m.repeatRows = rnd.Chance(50);
        m.repeatCols = rnd.Chance(50) && m.left < m.fc;  // fixed columns outside the range have no width
        m.widths.assign(std::size_t(m.C), 0);
        Printer()->SetPrinterIndex(0);
        Printer()->FileName = dir.file("grid.pdf");
    }
    // The repeats the model asks for, centred or not, random borders, rows of a fixed height.
    TPrintSettings& Settings(testsupport::TRandom& rnd, const PrintModel& m)
    {
        TPrintSettings& ps = g->PrintSettings();
        ps.RepeatFixedRows = m.repeatRows;
        ps.RepeatFixedCols = m.repeatCols;
        ps.Centered = rnd.Chance(50);
        const TPrintBorders borders[] = {pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround};
        ps.Borders = rnd.Pick(borders);
        ps.UseFixedHeight = true;
        return ps;
    }
    bool Ranged(const PrintModel& m) const
    {
        return m.left != 0 || m.top != 0 || m.right != m.C - 1 || m.bottom != m.R - 1;
    }
    void PrintIt(const PrintModel& m)
    {
        if (Ranged(m)) g->PrintRect(TGridRect{m.left, m.top, m.right, m.bottom});
        else g->Print();
    }
};

std::string Describe(const PrintModel& m, unsigned seed)
{
    std::ostringstream d;
    d << "seed " << seed << ": " << m.C << "x" << m.R << " shown, fixed " << m.fc << "/" << m.fr
      << (m.repeatRows ? " repeat rows" : "") << (m.repeatCols ? " repeat cols" : "") << " range " << m.left << ","
      << m.top << "-" << m.right << "," << m.bottom << " blocks";
    for (const PrintBlock& b : m.blocks) d << " [" << b.x0 << "," << b.y0 << "-" << b.x1 << "," << b.y1 << "]";
    d << " breaks";
    for (int r : m.breaks) d << " " << r;
    d << " widths";
    for (int w : m.widths) d << " " << w;
    d << " spacing " << m.cs;
    return d.str();
}

// The seeds of a run: the fixed sample and the seeds that once failed, KORVELO_GENERATOR_RUNS
// of them, or the one that KORVELO_PRINT_SEED names (with KORVELO_GENERATOR_RUNS, that many
// from it on).
std::vector<unsigned> Seeds(unsigned sample, std::vector<unsigned> onceFailed = {})
{
    const bool longRun = std::getenv("KORVELO_GENERATOR_RUNS") != nullptr;
    const char* one = std::getenv("KORVELO_PRINT_SEED");
    const unsigned from = one ? unsigned(std::strtoul(one, nullptr, 10)) : 0;
    const unsigned n = one && !longRun ? 1 : testsupport::GeneratorRuns(sample);
    std::vector<unsigned> seeds;
    for (unsigned s = from; s < from + n; ++s) seeds.push_back(s);
    if (!one && !longRun) seeds.insert(seeds.end(), onceFailed.begin(), onceFailed.end());
    return seeds;
}

// Whether the pages read are the model's for some capacity of a page (the same for every
// page that ends by itself); `want` becomes those pages, or the pages no page of which
// ends by itself when there are none, and `bandOf` the band of each page.
bool MatchPages(const PrintModel& m, const std::vector<std::pair<int, int>>& bands, const std::vector<Page>& got,
                const std::set<std::string>& cut, std::vector<Page>& want, std::vector<std::size_t>& bandOf)
{
    std::vector<bool> full;
    for (int capacity = 1; capacity <= m.R + m.fr + 1; ++capacity) {
        want = WithoutEmptyLines(m.Pages(bands, capacity, full, &bandOf));
        if (SameTexts(want, got, cut)) return true;
    }
    want = WithoutEmptyLines(m.Pages(bands, m.R + m.fr + 1, full));
    return false;
}

}  // namespace

TEST_F(PrintGen, RandomGridsPrintTheCellsOfACellModel)
{
    REQUIRE_TOOL("pdftotext", "poppler-utils");
    int printed = 0, pagesRead = 0, cellsRead = 0, fitted = 0;
    for (unsigned seed : Seeds(12)) {
        testsupport::TRandom rnd(seed);
        PrintModel m;
        MakeGrid(rnd, m, false);
        TPrintSettings& ps = Settings(rnd, m);
        ps.UseFixedWidth = true;
        ps.FixedHeight = rnd.Between(40, 110);
        ps.FitToPage = fpNever;
        // The page width in print units; a fixed width whose band end falls near it is moved.
        const int W = int(std::lround(254.0 / Printer()->PixelsPerInch() * Printer()->PageWidth()));
        int width = rnd.Between(250, 480);
        // the room of a band: a block that starts at the left margin has that much less
        auto margin = [&] { return ps.RightSize + (ps.Centered ? 0 : ps.LeftSize); };
        auto near = [&](int w) {
            for (int f : {0, m.fc * w}) {
                const int rest = (W - margin() - f) % w;
                if (rest < 4 || w - rest < 4) return true;
            }
            return false;
        };
        while (near(width)) ++width;
        ps.FixedWidth = width;
        // Fit to page: every column of the range scaled by (page width - margins) / their
        // total, within the mode's bounds; kept to scales whose text still fits its row.
        int printWidth = width;
        const char* fitName = "never";
        if (rnd.Chance(50)) {
            const TFitToPage modes[] = {fpGrow, fpShrink, fpAlways, fpCustom};
            const TFitToPage mode = rnd.Pick(modes);
            const int leftSize = rnd.Between(10, 100);
            const int n = m.right - m.left + 1;
            double scale = double(W - ps.RightSize - leftSize) / double(n * width);
            const bool allow = rnd.Chance(70);
            if (mode == fpShrink) scale = std::min(scale, 1.0);
            if (mode == fpGrow) scale = std::max(scale, 1.0);
            if (mode == fpCustom && !allow) scale = 1.0;
            const int scaled = scale == 1.0 ? width : int(width * scale);
            ps.LeftSize = leftSize;
            if (!(scale >= 0.6 && scale <= 1.8 && scaled >= 250 && !near(scaled))) {
                ps.LeftSize = 0;
            } else {
                ps.FitToPage = mode;
                g->OnFitToPage = [allow](TObject*, double&, bool& Allow) { Allow = allow; };
                printWidth = scaled;
                ++fitted;
                fitName = mode == fpGrow ? "grow" : mode == fpShrink ? "shrink" : mode == fpAlways ? "always" : allow ? "custom" : "custom refused";
            }
        }
        for (int c = m.left; c <= m.right; ++c) m.widths[std::size_t(c)] = printWidth;
        PrintIt(m);
        ++printed;
        int rc = 0;
        const std::string text = testsupport::RunCapture("pdftotext -layout " + Printer()->FileName + " -", &rc);
        ASSERT_EQ(rc, 0);
        const std::vector<Page> got = ReadPages(text);
        pagesRead += int(got.size());
        // The capacity of a page: the one that gives the pages read, the same for every page.
        const auto bands = m.Bands(W, margin());
        std::vector<Page> want;
        std::vector<std::size_t> bandOf;
        const bool found = MatchPages(m, bands, got, {}, want, bandOf);
        std::ostringstream grid;
        grid << Describe(m, seed) << " width " << width << " fit " << fitName << " printed width " << printWidth
             << " left " << ps.LeftSize << " height " << ps.FixedHeight << " bands " << bands.size();
        ASSERT_TRUE(found) << grid.str() << "\nread:\n" << Show(got) << "model (no page ending by itself):\n" << Show(want);
        ASSERT_EQ(int(got.size()), g->PrintPageCount()) << grid.str();
        for (const Page& p : got)
            for (const auto& l : p) cellsRead += int(l.size());
    }
    std::printf("printed grids: %d (fit to page: %d), pages read: %d, cells read: %d\n", printed, fitted, pagesRead,
                cellsRead);
    EXPECT_GT(printed, 0);
}

namespace {

constexpr double kPixelsPerUnit = 96.0 / 254.0;  // the printer's and the preview bitmap's

int Units(int px) { return int(std::lround(px / kPixelsPerUnit)); }

// The width in pixels of a text in a font set at the print height of its points (times the
// scale of a page fitted to its width).
int TextPixels(const TFont& f, const std::string& s, double scale = 1.0)
{
    TBitmap b(1, 1);
    b.Canvas()->Font().Assign(f);
    const int units = int(f.Size() * 254.0 / 72.0 * scale);
    b.Canvas()->Font().SetHeight(-std::max(1, int(std::lround(units * kPixelsPerUnit))));
    return b.Canvas()->TextExtent(s).cx;
}

// Each cell prints in a colour of its own (its text too, so that the colour fills it).
TColor CellColour(int realCol, int row) { return TColor(RGB(20 + 10 * realCol, 20 + 5 * row, 150)); }
bool CellOfColour(std::uint32_t argb, int& realCol, int& row)
{
    const int r = int(argb >> 16 & 0xFF), gr = int(argb >> 8 & 0xFF), b = int(argb & 0xFF);
    if (b != 150 || r < 20 || gr < 20 || (r - 20) % 10 || (gr - 20) % 5) return false;
    realCol = (r - 20) / 10;
    row = (gr - 20) / 5;
    return true;
}

}  // namespace

TEST_F(PrintGen, RandomMeasuredColumnsPrintAndPreviewAsTheModelSays)
{
    REQUIRE_TOOL("pdftotext", "poppler-utils");
    int printed = 0, pagesRead = 0, wordsPlaced = 0, previews = 0, previewCells = 0;
    int measured = 0, stored = 0, sizedByEvent = 0, fitted = 0, blockColumns = 0, widened = 0, cutTexts = 0;
    const int pw = Printer()->PageWidth(), ph = Printer()->PageHeight();
    const int W = int(std::lround(254.0 / Printer()->PixelsPerInch() * pw));
    // once failed: a block's cells measured by their own texts (35) and words of two fonts
    // joined (24), both the test's; a fixed row printed twice (79); a band past the page at
    // the left margin (108); words split by the reader in small fitted fonts (258, 341, the
    // test's); a text cut by the page (433)
    for (unsigned seed : Seeds(8, {24, 35, 79, 108, 258, 341, 433})) {
        testsupport::TRandom rnd(seed);
        PrintModel m;
        MakeGrid(rnd, m, true);
        g->Font()->SetSize(rnd.Between(7, 11));
        g->FixedFont().SetSize(rnd.Between(7, 12));
        g->FixedFont().SetStyle(rnd.Chance(50) ? TFontStyles(fsBold) : 0);
        g->OnGetCellPrintColor = [](TObject*, int ARow, int ACol, TGridDrawState, TBrush& brush, TFont& font) {
            brush.SetColor(CellColour(ACol, ARow));
            font.SetColor(CellColour(ACol, ARow));
        };
        TPrintSettings& ps = Settings(rnd, m);
        ps.FixedHeight = rnd.Between(50, 110);
        ps.ColumnSpacing = rnd.Between(0, 40);
        ps.LeftSize = rnd.Between(0, 200);
        ps.RightSize = rnd.Between(0, 100);
        m.cs = ps.ColumnSpacing + 20;
        auto fontOf = [&](int c, int r) -> const TFont& { return c < m.fc || r < m.fr ? g->FixedFont() : *g->Font(); };
        std::vector<char> printedCol(std::size_t(m.C), 0);
        for (int c = m.left; c <= m.right; ++c) printedCol[std::size_t(c)] = 1;
        if (m.repeatCols)
            for (int c = 0; c < m.fc; ++c) printedCol[std::size_t(c)] = 1;
        std::ostringstream how;
        if (rnd.Chance(65)) {
            // Measured: the widest text of the rows that print (the fixed rows too when they
            // repeat), cells of blocks across columns left out; a text takes 4 on either side,
            // an empty cell is as wide as "gh"; every cell of a block holds the block's text.
            ++measured;
            how << "measured";
            std::vector<int> rows;
            for (int r = 0; m.repeatRows && r < std::min(m.fr, m.top); ++r) rows.push_back(r);
            for (int r = m.top; r <= m.bottom; ++r) rows.push_back(r);
            // A column with no cell counted is as wide as its cells would be empty.
            for (int c = 0; c < m.C; ++c) {
                if (!printedCol[std::size_t(c)]) continue;
                int w = 0;
                bool counted = false;
                for (int r : rows) {
                    const PrintBlock* b = m.BlockAt(c, r);
                    if (b && b->x1 > b->x0) continue;
                    const std::string t = b ? m.Stored(b->x0, b->y0) : m.Stored(c, r);  // a block reads as one
                    w = std::max(w, t.empty() ? Units(TextPixels(fontOf(c, r), "gh"))
                                              : Units(TextPixels(fontOf(c, r), t)) + 8);
                    counted = true;
                }
                for (int r : rows)
                    if (!counted) w = std::max(w, Units(TextPixels(fontOf(c, r), "gh")));
                m.widths[std::size_t(c)] = w;
            }
        } else {
            // The screen widths, some of them read from a settings file: each at least its
            // widest text and a margin, so that no text wraps.
            ++stored;
            how << "stored";
            ps.NoAutoSize = true;
            const std::string ini = dir.file("cols.ini");
            std::ofstream out(ini);
            out << "[Widths]\n";
            std::vector<int> screen(std::size_t(m.C));
            for (int c = 0; c < m.C; ++c) {
                int widest = 0;
                for (int r = 0; r < m.R; ++r) widest = std::max(widest, TextPixels(fontOf(c, r), m.Stored(c, r)));
                const int before = widest + rnd.Between(16, 80);
                g->SetColWidths(c, before);
                screen[std::size_t(c)] = before;
                if (rnd.Chance(70)) {
                    screen[std::size_t(c)] = widest + rnd.Between(16, 80);
                    out << "Col" << c << "=" << screen[std::size_t(c)] << "\n";
                }
            }
            out.close();
            g->ColumnSize().Location = clIniFile;
            g->ColumnSize().Key = ini;
            g->ColumnSize().Section = "Widths";
            g->LoadColSizes();
            for (int c = 0; c < m.C; ++c) {
                ASSERT_EQ(g->ColWidths(c), screen[std::size_t(c)]) << "column " << c << " after loading";
                if (printedCol[std::size_t(c)])
                    m.widths[std::size_t(c)] = int(std::lround((screen[std::size_t(c)] - 4) * 254.0 / 96.0));
            }
            // and written back as read
            g->ColumnSize().Key = dir.file("saved.ini");
            g->SaveColSizes();
            std::ifstream in(dir.file("saved.ini"));
            std::map<std::string, int> written;
            for (std::string l; std::getline(in, l);)
                if (const std::size_t eq = l.find('='); eq != std::string::npos)
                    written[l.substr(0, eq)] = std::atoi(l.c_str() + eq + 1);
            for (int c = 0; c < m.C; ++c) ASSERT_EQ(written["Col" + std::to_string(c)], screen[std::size_t(c)]);
            std::filesystem::remove(dir.file("saved.ini"));
        }
        // Fit to page over the range's columns, within the mode's bounds.
        double fontScale = 1.0;
        if (rnd.Chance(40)) {
            const TFitToPage modes[] = {fpGrow, fpShrink, fpAlways, fpCustom};
            const TFitToPage mode = rnd.Pick(modes);
            const bool allow = rnd.Chance(70);
            long long T = 0;
            for (int c = m.left; c <= m.right; ++c) T += m.widths[std::size_t(c)] + m.cs;
            const long long S = (long long)(m.right - m.left + 1) * m.cs;
            double scale = T == S ? 1.0 : double(W - ps.RightSize - ps.LeftSize - S) / double(T - S);
            if (mode == fpShrink) scale = std::min(scale, 1.0);
            if (mode == fpGrow) scale = std::max(scale, 1.0);
            if (mode == fpCustom && !allow) scale = 1.0;
            if (scale >= 0.7 && scale <= 2.0) {
                ps.FitToPage = mode;
                g->OnFitToPage = [allow](TObject*, double&, bool& Allow) { Allow = allow; };
                if (scale != 1.0) {
                    for (int c = m.left; c <= m.right; ++c)
                        m.widths[std::size_t(c)] = int(m.widths[std::size_t(c)] * scale);
                    fontScale = scale;
                }
                ++fitted;
                how << " fit " << int(mode) << (allow ? "" : " refused") << " scale " << scale;
            }
        }
        // The width event widens some columns of the range, and every column where a text
        // would run into the next one: a block's text, which no column is measured by, or a
        // text in a font fitted to the page, which does not scale quite as the widths do.
        std::map<int, int> asked;
        if (rnd.Chance(20)) {
            ++sizedByEvent;
            for (int c = m.left; c <= m.right; ++c)
                if (rnd.Chance(40))
                    asked[c] = m.widths[std::size_t(c)] = m.widths[std::size_t(c)] + rnd.Between(0, 200);
            how << " event";
        }
        std::vector<int> printedRows;
        for (int r = 0; m.repeatRows && r < m.fr; ++r) printedRows.push_back(r);
        for (int r = std::max(m.top, m.repeatRows ? m.fr : 0); r <= m.bottom; ++r) printedRows.push_back(r);
        for (int c = m.left; c <= m.right; ++c)
            for (int r : printedRows) {
                const std::string t = m.Text(c, r);
                if (t.empty()) continue;
                const PrintBlock* b = m.BlockAt(c, r);
                const int last = b ? std::min(b->x1, m.right) : c;
                int room = 0;
                for (int cc = c; cc <= last; ++cc) room += m.Room(cc);
                const int need = Units(TextPixels(fontOf(c, r), t, fontScale) + 3) + 8;
                if (need > room) {
                    asked[last] = m.widths[std::size_t(last)] += need - room;
                    ++widened;
                }
            }
        if (!asked.empty())
            g->OnPrintSetColumnWidth = [asked](TObject*, int ACol, int& Width) {
                if (auto it = asked.find(ACol); it != asked.end()) Width = it->second;
            };
        for (int c = 0; c < m.C; ++c)
            for (int r = m.top; r <= m.bottom && printedCol[std::size_t(c)]; ++r)
                if (const PrintBlock* b = m.BlockAt(c, r); !b || b->x1 == b->x0) break;
                else if (r == m.bottom) ++blockColumns;

        PrintIt(m);
        ++printed;
        int rc = 0;
        const std::string html = testsupport::RunCapture("pdftotext -bbox " + Printer()->FileName + " -", &rc);
        ASSERT_EQ(rc, 0);
        const std::vector<PlacedPage> words = ReadWords(html);
        std::vector<Page> got;
        for (const PlacedPage& p : words) got.push_back(Lines(p, 8));
        pagesRead += int(got.size());
        const auto bands = m.Bands(W, ps.RightSize + (ps.Centered ? 0 : ps.LeftSize));
        // A band of one column (after the repeated fixed ones) may reach past the page,
        // whose edge then cuts its texts.
        std::set<std::string> cut;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const std::vector<int> xpos = m.XPos(bands, b, W, ps.LeftSize, ps.Centered);
            for (int c = 0; c < m.C; ++c)
                for (int r = 0; xpos[std::size_t(c)] >= 0 && r < m.R; ++r)
                    if (const std::string t = m.Text(c, r);
                        !t.empty() && xpos[std::size_t(c)] + 4 + Units(TextPixels(fontOf(c, r), t, fontScale)) > W - 3)
                        cut.insert(t);
        }
        cutTexts += int(cut.size());
        std::vector<Page> want;
        std::vector<std::size_t> bandOf;
        const bool found = MatchPages(m, bands, got, cut, want, bandOf);
        const std::string grid = Describe(m, seed) + " " + how.str() + " centred " + std::to_string(ps.Centered) +
                                 " left " + std::to_string(ps.LeftSize) + " right " + std::to_string(ps.RightSize) +
                                 " bands " + std::to_string(bands.size());
        ASSERT_TRUE(found) << grid << "\nread:\n" << Show(got) << "model (no page ending by itself):\n" << Show(want);
        ASSERT_EQ(int(got.size()), g->PrintPageCount()) << grid;
        // Every text starts 4 units inside its column.
        std::map<std::string, std::pair<int, int>> cellOf;
        for (int c = 0; c < m.C; ++c)
            for (int r = 0; r < m.R; ++r) cellOf[m.Stored(c, r)] = {c, r};
        for (std::size_t p = 0; p < words.size(); ++p) {
            const std::vector<int> xpos = m.XPos(bands, bandOf[p], W, ps.LeftSize, ps.Centered);
            for (const Placed& w : words[p]) {
                std::string token = w.token;
                if (!cellOf.count(token))
                    for (const std::string& t : cut)
                        if (t.rfind(token, 0) == 0) token = t;
                ASSERT_TRUE(cellOf.count(token)) << grid << "\npage " << p + 1 << ": a text of no cell " << w.token;
                const int c = cellOf[token].first;
                const double want = double(std::lround((xpos[std::size_t(c)] + 4) * kPixelsPerUnit));
                ASSERT_NEAR(w.x, want, 1.0) << grid << "\npage " << p + 1 << " text " << w.token << " column " << c
                                            << " at " << xpos[std::size_t(c)];
                ++wordsPlaced;
            }
        }

        // The preview: each page, chosen by its number, on a bitmap larger than the page with
        // the page at an offset, shows the printed page's cells in their colours and places.
        const int off = rnd.Between(0, 40);
        const TRect page{off, off, off + pw, off + ph};
        TBitmap bmp(pw + off + 17, ph + off + 9);
        const int pages = int(got.size());
        std::vector<int> begun;  // the pages the page event says the preview begins
        g->OnPrintPage = [&begun](TObject*, TCanvas*, int PageNr, int, int) { begun.push_back(PageNr); };
        for (int p = 0; p <= pages + 1; ++p) {
            begun.clear();
            bmp.Canvas()->Brush().SetColor(TColor(RGB(192, 192, 192)));
            bmp.Canvas()->FillRect({0, 0, bmp.Width(), bmp.Height()});
            bmp.Canvas()->Brush().SetColor(clWhite);
            bmp.Canvas()->FillRect(page);
            g->SetPreviewPage(p);
            if (Ranged(m)) g->PrintPreviewRect(bmp.Canvas(), page, TGridRect{m.left, m.top, m.right, m.bottom});
            else g->PrintPreview(bmp.Canvas(), page);
            ASSERT_EQ(g->PrintPageCount(), pages) << grid << "\npreview of page " << p;
            std::map<std::pair<int, int>, TRect> boxes;
            for (int y = 0; y < bmp.Height(); ++y) {
                const std::uint32_t* line = bmp.ScanLine(y);
                for (int x = 0; x < bmp.Width(); ++x) {
                    if (!(x >= page.Left && x < page.Right && y >= page.Top && y < page.Bottom)) {
                        ASSERT_EQ(line[x] & 0xFFFFFF, 0xC0C0C0u) << grid << "\npreview of page " << p
                                                                 << " paints outside its page at " << x << "," << y;
                        continue;
                    }
                    int rc0 = 0, r0 = 0;
                    if (!CellOfColour(line[x], rc0, r0)) continue;
                    auto [it, added] = boxes.try_emplace({rc0, r0}, TRect{x, y, x + 1, y + 1});
                    if (!added) {
                        it->second.Left = std::min(it->second.Left, x);
                        it->second.Right = std::max(it->second.Right, x + 1);
                        it->second.Bottom = y + 1;
                    }
                }
            }
            if (p < 1 || p > pages) {
                ASSERT_TRUE(boxes.empty() && begun.empty()) << grid << "\npreview of page " << p << " of " << pages;
                continue;
            }
            ASSERT_EQ(begun, std::vector<int>{p}) << grid;
            ++previews;
            const std::vector<int> xpos = m.XPos(bands, bandOf[std::size_t(p - 1)], W, ps.LeftSize, ps.Centered);
            PlacedPage seen;
            for (const auto& [cell, box] : boxes) {
                const auto col = std::find(m.realCol.begin(), m.realCol.end(), cell.first);
                ASSERT_TRUE(col != m.realCol.end() && cell.second < m.R) << grid << "\na colour of no cell";
                const int c = int(col - m.realCol.begin()), r = cell.second;
                std::string token = m.Stored(c, r);
                if (const PrintBlock* b = m.BlockAt(c, r); b && (b->x0 != c || b->y0 != r)) token = "(inside)" + token;
                if (token.empty()) continue;
                // the fill starts at the column's edge, a border may cover its first pixels
                const int edge = off + int(std::lround(xpos[std::size_t(c)] * kPixelsPerUnit));
                ASSERT_TRUE(xpos[std::size_t(c)] >= 0 && box.Left >= edge && box.Left <= edge + 3)
                    << grid << "\npreview of page " << p << ": " << token << " from " << box.Left << ", its column at "
                    << edge;
                seen.push_back({token, double(box.Left), double(box.Top)});
                ++previewCells;
            }
            const Page shown = Lines(seen, 6);
            ASSERT_TRUE(SameTexts({shown}, {got[std::size_t(p - 1)]}, cut))
                << grid << "\npreview of page " << p << ":\n"
                << Show({shown}) << "printed:\n"
                << Show({got[std::size_t(p - 1)]});
        }
    }
    std::printf(
        "printed grids: %d (measured %d, stored widths %d, width event %d, fit to page %d, columns of "
        "blocks only %d, columns widened for a text %d, texts cut by the page's edge %d), pages read: %d, texts "
        "placed: %d, preview pages: %d, cells "
        "seen in them: %d\n",
        printed, measured, stored, sizedByEvent, fitted, blockColumns, widened, cutTexts, pagesRead, wordsPlaced,
        previews, previewCells);
    EXPECT_GT(printed, 0);
}
