// Grid printing against a cell model: random grids (hidden rows and columns, merged blocks,
// fixed rows and columns repeated or not, page breaks asked for by the page event) are
// printed to PDF and read back by pdftotext. The model lays the shown columns out in bands
// by their fixed print width and the rows of each band out in pages, and says which cell
// texts each page shows, line by line, in order; a page that ends by itself holds as many
// rows as every other such page (the one capacity the model does not compute). Fit to page,
// in each of its modes, scales the fixed column width to the page width by the model's own
// scale before the bands are made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GridWindow.h"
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
    int left = 0, top = 0, right = -1, bottom = -1;  // the range printed, shown cells
    bool repeatRows = false, repeatCols = false;
    std::vector<PrintBlock> blocks;
    std::vector<int> realCol, realRow;  // of each shown column and row
    std::set<int> breaks;               // the page event asks for a new page before these rows
    const PrintBlock* BlockAt(int c, int r) const
    {
        for (const PrintBlock& b : blocks)
            if (c >= b.x0 && c <= b.x1 && r >= b.y0 && r <= b.y1) return &b;
        return nullptr;
    }
    // The text a cell prints: its own, a block's from its first cell only.
    std::string Text(int c, int r) const
    {
        const PrintBlock* b = BlockAt(c, r);
        if (b && (b->x0 != c || b->y0 != r)) return {};
        return "c" + std::to_string(realCol[std::size_t(c)]) + "r" + std::to_string(realRow[std::size_t(r)]);
    }
    // Column bands: from the first shown column, as many as fit W - right (at least one),
    // the fixed columns repeated in front of every band but the first when asked.
    std::vector<std::pair<int, int>> Bands(int W, int margin, int width) const
    {
        std::vector<std::pair<int, int>> bands;
        int first = left;
        while (first <= right) {
            int total = (!bands.empty() && repeatCols && fc > 0) ? fc * width : 0;
            int last = first;
            total += width;
            while (last + 1 <= right && total + width <= W - margin) {
                ++last;
                total += width;
            }
            bands.emplace_back(first, last);
            first = last + 1;
        }
        return bands;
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
    // The pages with `capacity` rows to a page; also whether each page ended by itself.
    std::vector<Page> Pages(const std::vector<std::pair<int, int>>& bands, int capacity, std::vector<bool>& full) const
    {
        std::vector<Page> pages;
        full.clear();
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const bool rep = b > 0 && repeatCols && fc > 0;
            int n = 0;
            Page page;
            for (int r = top; r <= bottom; ++r) {
                if (n == 0 && r != 0 && repeatRows && fr > 0 && (!pages.empty() || top >= fr)) {
                    for (int f = 0; f < fr; ++f) page.push_back(Line(f, bands[b].first, bands[b].second, rep));
                    n += fr;
                }
                page.push_back(Line(r, bands[b].first, bands[b].second, rep));
                ++n;
                const bool more = r + 1 <= bottom;
                const bool asked = breaks.count(r + 1) > 0;
                if (more && (n >= capacity || asked)) {
                    pages.push_back(page);
                    full.push_back(!asked);
                    page.clear();
                    n = 0;
                }
            }
            pages.push_back(page);
            full.push_back(false);
        }
        return pages;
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

struct PrintGen : ::testing::Test, gridtest::GridWindow {
    testsupport::TempDir dir{"gridprintgen"};
    void TearDown() override
    {
        if (form) Close();
        form = nullptr;
    }
};

}  // namespace

TEST_F(PrintGen, RandomGridsPrintTheCellsOfACellModel)
{
    REQUIRE_TOOL("pdftotext", "poppler-utils");
    const unsigned runs = testsupport::GeneratorRuns(12);
    const char* one = std::getenv("KORVELO_PRINT_SEED");
    const unsigned from = one ? unsigned(std::strtoul(one, nullptr, 10)) : 0;
    int printed = 0, pagesRead = 0, cellsRead = 0, fitted = 0;
    for (unsigned seed = from; seed < from + (one && !std::getenv("KORVELO_GENERATOR_RUNS") ? 1 : runs); ++seed) {
        testsupport::TRandom rnd(seed);
        if (form) Close();
        form = nullptr;
        PrintModel m;
        const int realCols = rnd.Between(2, 12), realRows = rnd.Between(2, 45);
        m.fc = rnd.Chance(50) ? 0 : 1;
        m.fr = rnd.Chance(30) ? 0 : rnd.Between(1, std::min(2, realRows - 1));
        if (m.fc >= realCols) m.fc = 0;
        Open(600, 400, realCols, realRows);
        g->SetFixedCols(m.fc);
        g->SetFixedRows(m.fr);
        for (int c = 0; c < realCols; ++c)
            for (int r = 0; r < realRows; ++r) g->SetCells(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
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
        TPrintSettings& ps = g->PrintSettings();
        // All cells, or a range of them.
        m.left = 0, m.top = 0, m.right = m.C - 1, m.bottom = m.R - 1;
        const bool ranged = rnd.Chance(30);
        if (ranged) {
            m.left = rnd.Below(m.C);
            m.right = rnd.Between(m.left, m.C - 1);
            m.top = rnd.Below(m.R);
            m.bottom = rnd.Between(m.top, m.R - 1);
        }
        m.repeatRows = rnd.Chance(50);
        m.repeatCols = rnd.Chance(50) && m.left < m.fc;  // fixed columns outside the range have no width
        ps.RepeatFixedRows = m.repeatRows;
        ps.RepeatFixedCols = m.repeatCols;
        ps.Centered = rnd.Chance(50);
        const TPrintBorders borders[] = {pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround};
        ps.Borders = rnd.Pick(borders);
        ps.UseFixedWidth = true;
        ps.UseFixedHeight = true;
        ps.FixedHeight = rnd.Between(40, 110);
        ps.FitToPage = fpNever;
        Printer()->SetPrinterIndex(0);
        Printer()->FileName = dir.file("grid.pdf");
        // The page width in print units; a fixed width whose band end falls near it is moved.
        const int W = int(std::lround(254.0 / Printer()->PixelsPerInch() * Printer()->PageWidth()));
        int width = rnd.Between(250, 480);
        auto near = [&](int w) {
            for (int f : {0, m.fc * w}) {
                const int rest = (W - ps.RightSize - f) % w;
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
            if (scale >= 0.6 && scale <= 1.8 && scaled >= 250 && !near(scaled)) {
                ps.FitToPage = mode;
                ps.LeftSize = leftSize;
                g->OnFitToPage = [allow](TObject*, double&, bool& Allow) { Allow = allow; };
                printWidth = scaled;
                ++fitted;
                fitName = mode == fpGrow ? "grow" : mode == fpShrink ? "shrink" : mode == fpAlways ? "always" : allow ? "custom" : "custom refused";
            }
        }
        if (ranged) g->PrintRect(TGridRect{m.left, m.top, m.right, m.bottom});
        else g->Print();
        ++printed;
        int rc = 0;
        const std::string text = testsupport::RunCapture("pdftotext -layout " + Printer()->FileName + " -", &rc);
        ASSERT_EQ(rc, 0);
        const std::vector<Page> got = ReadPages(text);
        pagesRead += int(got.size());
        // The capacity of a page: the one that gives the pages read, the same for every page.
        const auto bands = m.Bands(W, ps.RightSize, printWidth);
        std::vector<Page> want;
        std::vector<bool> full;
        bool found = false;
        for (int capacity = 1; capacity <= m.R + m.fr + 1 && !found; ++capacity) {
            want = WithoutEmptyLines(m.Pages(bands, capacity, full));
            found = want == got;
        }
        std::ostringstream grid;
        grid << "seed " << seed << ": " << m.C << "x" << m.R << " shown, fixed " << m.fc << "/" << m.fr
             << (m.repeatRows ? " repeat rows" : "") << (m.repeatCols ? " repeat cols" : "") << " width " << width
             << " fit " << fitName << " printed width " << printWidth << " left " << ps.LeftSize
             << " height " << ps.FixedHeight << " bands " << bands.size() << " range " << m.left << "," << m.top
             << "-" << m.right << "," << m.bottom << " blocks";
        for (const PrintBlock& b : m.blocks) grid << " [" << b.x0 << "," << b.y0 << "-" << b.x1 << "," << b.y1 << "]";
        grid << " breaks";
        for (int r : m.breaks) grid << " " << r;
        if (!found) want = WithoutEmptyLines(m.Pages(bands, m.R + m.fr + 1, full));
        ASSERT_TRUE(found) << grid.str() << "\nread:\n" << Show(got) << "model (no page ending by itself):\n" << Show(want);
        ASSERT_EQ(int(got.size()), g->PrintPageCount()) << grid.str();
        for (const Page& p : got)
            for (const auto& l : p) cellsRead += int(l.size());
    }
    std::printf("printed grids: %d (fit to page: %d), pages read: %d, cells read: %d\n", printed, fitted, pagesRead,
                cellsRead);
    EXPECT_GT(printed, 0);
}
