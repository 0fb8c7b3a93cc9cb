// The grid's navigation keys against a cell model of their own: random grids with fixed
// rows, columns, footers and right columns, hidden rows and columns, merged blocks and cells
// that answer fixed and read-only cells, driven by arrows (with Shift, and with Ctrl, which
// scroll), Home and End (with and without Ctrl), Page Up and Down (with and without Ctrl), Tab
// and Shift+Tab (a Tab past the last cell going on to the parent window) and Enter (appending
// a row or column past the last cell). After each key the current cell and the selection are
// compared with the model, and the view is held to its range with the current cell shown whole;
// after a Ctrl+arrow, the view is where the scroll puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GridWindow.h"
#include "platform/TestRig.h"
#include "support/Generators.h"
#include "widgets/grid/ExGrid.h"

using namespace grid;
using namespace platform;

namespace {

struct Block {
    int x0, y0, x1, y1;  // display cells, inclusive
};

// The grid as the keys see it, in display cells.
struct NavModel {
    int C = 0, R = 0, fc = 0, fr = 0, ff = 0, frc = 0;
    std::vector<Block> blocks;
    std::set<std::pair<int, int>> fixedBases;  // base cells that answer fixed
    std::set<std::pair<int, int>> readOnly;    // base cells that are read-only
    bool range = false, rowSelect = false, skipFixed = true, tabs = false, enter = false;
    bool homeEndRows = false, tabDown = false, enterDown = false, append = false, tabNext = false, insert = false;
    int curX = 0, curY = 0, ancX = 0, ancY = 0;

    const Block* BlockAt(int c, int r) const
    {
        for (const Block& b : blocks)
            if (c >= b.x0 && c <= b.x1 && r >= b.y0 && r <= b.y1) return &b;
        return nullptr;
    }
    Block Cell(int c, int r) const
    {
        if (const Block* b = BlockAt(c, r)) return *b;
        return {c, r, c, r};
    }
    int EndCol() const { return C - frc; }
    int EndRow() const { return R - ff; }
    bool Normal(int c, int r) const { return c >= fc && c < EndCol() && r >= fr && r < EndRow(); }
    bool Fixed(int c, int r) const
    {
        const Block b = Cell(c, r);
        return b.y0 >= EndRow() || c >= EndCol() || fixedBases.count({b.x0, b.y0}) > 0;
    }
    bool Editable(int c, int r) const
    {
        const Block b = Cell(c, r);
        return !Fixed(c, r) && !readOnly.count({b.x0, b.y0});
    }
    // The current cell moves to (c, r): to its block's first cell; a cell that answers fixed
    // refuses the move.
    void MoveTo(int c, int r, bool keepAnchor)
    {
        if (c < fc || r < fr || c >= C || r >= R || Fixed(c, r)) return;
        const Block b = Cell(c, r);
        if (b.x0 == curX && b.y0 == curY) return;  // a key that does not move keeps the selection
        curX = b.x0;
        curY = b.y0;
        if (!keepAnchor || !range) {
            ancX = curX;
            ancY = curY;
        }
    }
    void Arrow(int dx, int dy, bool shift)
    {
        const Block b = Cell(curX, curY);
        int c = dx > 0 ? b.x1 + 1 : dx < 0 ? b.x0 - 1 : curX;
        int r = dy > 0 ? b.y1 + 1 : dy < 0 ? b.y0 - 1 : curY;
        if (rowSelect && dx != 0) return;  // left and right scroll in row-select mode
        if (skipFixed && Normal(c, r) && Fixed(c, r)) {
            while (Normal(c, r) && Fixed(c, r)) {
                c += dx;
                r += dy;
            }
            if (Normal(c, r)) MoveTo(c, r, shift);
            return;
        }
        MoveTo(c, r, shift);
    }
    // Tab, Enter: one cell on along rows (or down columns), a merged block passed as one cell,
    // round to the first normal cell after the last; true when it went round. Enter down the
    // columns goes to the column after the block, Tab to the next one.
    bool StepOn(bool down, int& c, int& r, bool enter = false) const
    {
        const Block b = Cell(c, r);
        if (!down) {
            if (b.x1 + 1 < EndCol()) c = b.x1 + 1;
            else {
                c = fc;
                if (r + 1 < EndRow()) ++r;
                else {
                    r = fr;
                    return true;
                }
            }
        } else {
            if (b.y1 + 1 < EndRow()) r = b.y1 + 1;
            else {
                r = fr;
                const int next = enter ? b.x1 + 1 : c + 1;
                if (c + 1 < EndCol()) c = next < EndCol() ? next : fc;
                else {
                    c = fc;
                    return true;
                }
            }
        }
        return false;
    }
    void StepBack(bool down, int& c, int& r) const
    {
        if (!down) {
            if (c - 1 >= fc) --c;
            else {
                c = EndCol() - 1;
                r = r - 1 >= fr ? r - 1 : EndRow() - 1;
            }
        } else {
            if (r - 1 >= fr) --r;
            else {
                r = EndRow() - 1;
                c = c - 1 >= fc ? c - 1 : EndCol() - 1;
            }
        }
    }
};

struct Layout1D {
    std::vector<int> size;
    int fixed = 0, extent = 0, line = 1;
    int FixedExtent() const
    {
        int x = 0;
        for (int i = 0; i < fixed; ++i) x += size[std::size_t(i)] + line;
        return x;
    }
    // Cell i shows whole with `first` as the first scrolled cell.
    bool Whole(int first, int i) const
    {
        if (i < first) return false;
        int x = FixedExtent();
        for (int k = first; k <= i; ++k) x += size[std::size_t(k)] + (k < i ? line : 0);
        return x <= extent;
    }
    // The largest first cell: the smallest from which every cell to the end fits.
    int MaxFirst() const
    {
        const int n = int(size.size());
        for (int f = fixed; f < n; ++f)
            if (Whole(f, n - 1)) return f;
        return std::max(fixed, n - 1);
    }
    int LastWhole(int first) const
    {
        int last = first - 1;
        for (int i = first; i < int(size.size()) && Whole(first, i); ++i) last = i;
        return last;
    }
};

struct NavGen : ::testing::Test, gridtest::GridWindow {
    void TearDown() override
    {
        if (form) Close();
        form = nullptr;
    }
};

std::string Describe(const NavModel& m, const std::vector<int>& hiddenCols, const std::vector<int>& hiddenRows)
{
    std::ostringstream o;
    o << m.C << "x" << m.R << " fixed " << m.fc << "/" << m.fr << " footers " << m.ff << " right " << m.frc
      << (m.range ? " range" : "") << (m.rowSelect ? " rowselect" : "") << (m.skipFixed ? " skip" : "")
      << (m.tabs ? " tabs" : "") << (m.tabDown ? "(down)" : "") << (m.enter ? " enter" : "")
      << (m.enterDown ? "(down)" : "") << (m.homeEndRows ? " home-end-rows" : "") << (m.append ? " append" : "")
      << (m.tabNext ? " tab-to-next" : "") << (m.insert ? " advance-insert" : "") << " blocks";
    for (const Block& b : m.blocks) o << " [" << b.x0 << "," << b.y0 << "-" << b.x1 << "," << b.y1 << "]";
    o << " fixed cells";
    for (auto& p : m.fixedBases) o << " (" << p.first << "," << p.second << ")";
    o << " read-only";
    for (auto& p : m.readOnly) o << " (" << p.first << "," << p.second << ")";
    o << " hidden cols";
    for (int c : hiddenCols) o << " " << c;
    o << " hidden rows";
    for (int r : hiddenRows) o << " " << r;
    return o.str();
}

}  // namespace

TEST_F(NavGen, RandomKeysMatchACellModel)
{
    const unsigned runs = testsupport::GeneratorRuns(40);
    const int stepsPerGrid = 120;
    long keys = 0;
    // KORVELO_NAV_SEED=n runs seed n alone (with KORVELO_GENERATOR_RUNS, that many from it on);
    // KORVELO_NAV_TRACE=1 prints each key and where the grid is after it.
    const char* one = std::getenv("KORVELO_NAV_SEED");
    const unsigned from = one ? unsigned(std::strtoul(one, nullptr, 10)) : 0;
    const bool trace = std::getenv("KORVELO_NAV_TRACE") != nullptr;
    for (unsigned seed = from; seed < from + (one && !std::getenv("KORVELO_GENERATOR_RUNS") ? 1 : runs); ++seed) {
        testsupport::TRandom rnd(seed);
        if (form) Close();
        NavModel m;
        const int realCols = rnd.Between(3, 11), realRows = rnd.Between(3, 28);
        m.fc = rnd.Below(3) == 0 ? 0 : rnd.Between(1, std::min(2, realCols - 2));
        m.fr = rnd.Below(3) == 0 ? 0 : rnd.Between(1, std::min(2, realRows - 2));
        m.frc = rnd.Chance(20) && realCols - m.fc >= 3 ? 1 : 0;
        m.ff = rnd.Chance(20) && realRows - m.fr >= 3 ? rnd.Between(1, 2) : 0;
        if (realRows - m.fr - m.ff < 1) m.ff = 0;
        Open(rnd.Between(220, 520), rnd.Between(140, 400), realCols, realRows);
        g->SetFixedCols(m.fc);
        g->SetFixedRows(m.fr);
        g->SetFixedRightCols(m.frc);
        g->SetFixedFooters(m.ff);
        // Hidden rows and columns among the normal ones (real indices).
        std::vector<int> hiddenRows, hiddenCols;
        for (int r = m.fr; r < realRows - m.ff; ++r)
            if (rnd.Chance(15) && int(hiddenRows.size()) + 1 < realRows - m.fr - m.ff) hiddenRows.push_back(r);
        for (int c = m.fc; c < realCols - m.frc; ++c)
            if (rnd.Chance(15) && int(hiddenCols.size()) + 1 < realCols - m.fc - m.frc) hiddenCols.push_back(c);
        for (auto it = hiddenRows.rbegin(); it != hiddenRows.rend(); ++it) g->HideRow(*it);
        for (auto it = hiddenCols.rbegin(); it != hiddenCols.rend(); ++it) g->HideColumn(*it);
        m.C = realCols - int(hiddenCols.size());
        m.R = realRows - int(hiddenRows.size());
        ASSERT_EQ(g->ColCount(), m.C) << "seed " << seed;
        ASSERT_EQ(g->RowCount(), m.R) << "seed " << seed;
        // The model's own map from display to real columns.
        std::vector<int> realOf;
        for (int c = 0; c < realCols; ++c)
            if (std::find(hiddenCols.begin(), hiddenCols.end(), c) == hiddenCols.end()) realOf.push_back(c);
        // Sizes.
        Layout1D lx, ly;
        lx.fixed = m.fc;
        ly.fixed = m.fr;
        for (int c = 0; c < m.C; ++c) {
            const int w = rnd.Chance(50) ? rnd.Between(20, 110) : g->DefaultColWidth();
            g->SetColWidths(c, w);
            lx.size.push_back(w);
        }
        for (int r = 0; r < m.R; ++r) {
            const int h = rnd.Chance(30) ? rnd.Between(14, 60) : g->DefaultRowHeight();
            g->SetRowHeights(r, h);
            ly.size.push_back(h);
        }
        // Merged blocks in the normal area over columns next to each other in the store.
        const int tries = rnd.Below(6);
        for (int k = 0; k < tries; ++k) {
            if (m.EndCol() - m.fc < 1 || m.EndRow() - m.fr < 1) break;
            const int x0 = rnd.Between(m.fc, m.EndCol() - 1), y0 = rnd.Between(m.fr, m.EndRow() - 1);
            const int x1 = std::min(m.EndCol() - 1, x0 + rnd.Below(3)), y1 = std::min(m.EndRow() - 1, y0 + rnd.Below(4));
            if (x0 == x1 && y0 == y1) continue;
            if (realOf[std::size_t(x1)] - realOf[std::size_t(x0)] != x1 - x0) continue;
            bool clash = false;
            for (const Block& b : m.blocks) clash = clash || !(x1 < b.x0 || x0 > b.x1 || y1 < b.y0 || y0 > b.y1);
            if (clash) continue;
            g->MergeCells(realOf[std::size_t(x0)], y0, x1 - x0 + 1, y1 - y0 + 1);
            m.blocks.push_back({x0, y0, x1, y1});
        }
        // Cells that answer fixed and read-only cells, by their base cells, never the first
        // normal one.
        auto someBases = [&] {
            std::set<std::pair<int, int>> bases;
            if (!rnd.Chance(40)) return bases;
            const int n = rnd.Between(1, 6);
            for (int k = 0; k < n; ++k) {
                const Block b = m.Cell(rnd.Between(m.fc, m.EndCol() - 1), rnd.Between(m.fr, m.EndRow() - 1));
                const Block first = m.Cell(m.fc, m.fr);
                if (b.x0 != first.x0 || b.y0 != first.y0) bases.insert({b.x0, b.y0});
            }
            return bases;
        };
        m.fixedBases = someBases();
        m.readOnly = someBases();
        for (const auto& b : m.readOnly) g->SetReadOnly(realOf[std::size_t(b.first)], b.second, true);
        // Options.
        m.range = rnd.Chance(60);
        m.rowSelect = rnd.Chance(12);
        m.skipFixed = rnd.Chance(75);
        m.tabs = rnd.Chance(50);
        m.tabDown = rnd.Chance(30);
        m.enter = rnd.Chance(40) && !m.rowSelect;
        m.enterDown = rnd.Chance(30);
        m.homeEndRows = rnd.Chance(30);
        m.append = rnd.Chance(15);
        m.tabNext = rnd.Chance(30);
        // A column appended down the columns goes at the end of the store: only without fixed
        // right or hidden columns does it land where the model puts it.
        m.insert = rnd.Chance(30) && (!m.enterDown || (m.frc == 0 && hiddenCols.empty()));
        TGridOptions o = g->Options() & ~(goRangeSelect | goRowSelect | goTabs | goEditing);
        if (m.range) o |= goRangeSelect;
        if (m.rowSelect) o |= goRowSelect;
        if (m.tabs) o |= goTabs;
        if (m.enter) o |= goEditing;
        g->SetOptions(o);
        g->Navigation.SkipFixedCells = m.skipFixed;
        g->Navigation.TabAdvanceDirection = m.tabDown ? adTopBottom : adLeftRight;
        g->Navigation.AdvanceOnEnter = m.enter;
        g->Navigation.AdvanceDirection = m.enterDown ? adTopBottom : adLeftRight;
        g->Navigation.HomeEndKey = m.homeEndRows ? heFirstLastRow : heFirstLastColumn;
        g->Navigation.AppendOnArrowDown = m.append;
        g->Navigation.TabToNextAtEnd = m.tabNext;
        g->Navigation.AdvanceInsert = m.insert;
        // Tabs the grid hands on to its window, kept from the window.
        int tabsOn = 0, tabsWanted = 0;
        {
            const TControl::TWndMethod previous = form->WindowProc;
            form->WindowProc = [previous, &tabsOn](TMessage& msg) {
                if (msg.Msg == WM_KEYDOWN && msg.WParam == VK_TAB) {
                    ++tabsOn;
                    return;
                }
                previous(msg);
            };
        }
        bool scrolledAway = false;
        form->Show();
        g->SetFocus();
        ASSERT_TRUE(ProcessUntil([&] { return g->Focused(); }));
        lx.extent = g->ClientWidth();
        ly.extent = g->ClientHeight();
        // The lines the platform grid lays its cells out with (the grid draws its own inside the cells).
        const int line = static_cast<TCustomGrid*>(g)->GridLineWidth();
        lx.line = (g->Options() & (goFixedVertLine | goVertLine)) ? line : 0;
        ly.line = (g->Options() & (goFixedHorzLine | goHorzLine)) ? line : 0;
        {
            const Block first = m.Cell(m.fc, m.fr);
            g->SetSelection(TGridRect{first.x0, first.y0, first.x0, first.y0});
            m.curX = m.ancX = first.x0;
            m.curY = m.ancY = first.y0;
        }
        ASSERT_EQ(g->Col(), m.curX) << "seed " << seed;
        ASSERT_EQ(g->Row(), m.curY) << "seed " << seed;
        // Cells answer fixed from here on (the start above is set without asking).
        g->OnIsFixedCell = [&m, &realOf](TObject*, int ARow, int ACol, bool& fixed) {
            const auto it = std::find(realOf.begin(), realOf.end(), ACol);
            if (it != realOf.end() && m.fixedBases.count({int(it - realOf.begin()), ARow})) fixed = true;
        };
        const std::string grid = Describe(m, hiddenCols, hiddenRows);
        std::vector<std::string> trail;
        for (int step = 0; step < stepsPerGrid; ++step) {
            struct KeyDef {
                const char* name;
                Word vk;
                TShiftState shift;
            };
            static const KeyDef keyTable[] = {
                {"Left", VK_LEFT, 0},         {"Right", VK_RIGHT, 0},         {"Up", VK_UP, 0},
                {"Down", VK_DOWN, 0},         {"Shift+Left", VK_LEFT, ssShift}, {"Shift+Right", VK_RIGHT, ssShift},
                {"Shift+Up", VK_UP, ssShift}, {"Shift+Down", VK_DOWN, ssShift}, {"Home", VK_HOME, 0},
                {"End", VK_END, 0},           {"Ctrl+Home", VK_HOME, ssCtrl},  {"Ctrl+End", VK_END, ssCtrl},
                {"PgUp", VK_PRIOR, 0},        {"PgDn", VK_NEXT, 0},            {"Ctrl+PgUp", VK_PRIOR, ssCtrl},
                {"Ctrl+PgDn", VK_NEXT, ssCtrl}, {"Tab", VK_TAB, 0},            {"Shift+Tab", VK_TAB, ssShift},
                {"Enter", VK_RETURN, 0},      {"Shift+Enter", VK_RETURN, ssShift},
                {"Ctrl+Left", VK_LEFT, ssCtrl}, {"Ctrl+Right", VK_RIGHT, ssCtrl}, {"Ctrl+Up", VK_UP, ssCtrl},
                {"Ctrl+Down", VK_DOWN, ssCtrl},
            };
            const KeyDef& k = rnd.Pick(keyTable);
            if (k.vk == VK_TAB && !m.tabs) continue;
            if (k.vk == VK_RETURN && !m.enter) continue;
            // An editor needs room: a cell the fixed cells leave no room to show takes none.
            if (k.vk == VK_RETURN && !(lx.Whole(g->LeftCol(), m.curX) && ly.Whole(g->TopRow(), m.curY))) continue;
            trail.push_back(k.name);
            const int top = g->TopRow(), left = g->LeftCol();
            const std::pair<int, int> curBefore{m.curX, m.curY};
            const std::string before = " cell " + std::to_string(m.curX) + "," + std::to_string(m.curY) + " anchor " +
                                       std::to_string(m.ancX) + "," + std::to_string(m.ancY);
            const int pageRows = std::max(1, ly.LastWhole(top) - top + 1);
            const bool shift = k.shift & ssShift, ctrl = k.shift & ssCtrl;
            const bool arrow = k.vk == VK_LEFT || k.vk == VK_RIGHT || k.vk == VK_UP || k.vk == VK_DOWN;
            // Ctrl with an arrow scrolls: a row up or down, a page of columns left or right.
            int wantTop = top, wantLeft = left;
            if (arrow && ctrl) {
                const int pageCols = std::max(1, lx.LastWhole(left) - left + 1);
                if (k.vk == VK_UP || k.vk == VK_DOWN) wantTop = std::clamp(top + (k.vk == VK_UP ? -1 : 1), m.fr, std::max(m.fr, ly.MaxFirst()));
                else wantLeft = std::clamp(left + (k.vk == VK_LEFT ? -pageCols : pageCols), m.fc, std::max(m.fc, lx.MaxFirst()));
            }
            // Enter on a read-only cell opens no editor and moves nothing.
            const bool stuck = k.vk == VK_RETURN && !m.Editable(m.curX, m.curY);
            // The model's move.
            switch (arrow && ctrl ? 0 : k.vk) {
            case VK_LEFT: m.Arrow(-1, 0, shift); break;
            case VK_RIGHT: m.Arrow(1, 0, shift); break;
            case VK_UP: m.Arrow(0, -1, shift); break;
            case VK_DOWN:
                if (m.append && !shift && m.Cell(m.curX, m.curY).y1 == m.EndRow() - 1) {
                    // Down on the last normal row appends one above the footers and goes to it.
                    ly.size.insert(ly.size.begin() + m.EndRow(), g->DefaultRowHeight());
                    ++m.R;
                }
                m.Arrow(0, 1, shift);
                break;
            case VK_HOME:
            case VK_END: {
                const bool home = k.vk == VK_HOME;
                if (m.homeEndRows && !ctrl) m.MoveTo(m.curX, home ? m.fr : m.EndRow() - 1, false);
                else if (m.rowSelect && !ctrl) m.MoveTo(home ? m.fc : m.EndCol() - 1, m.curY, false);
                else if (m.rowSelect) m.MoveTo(m.curX, home ? m.fr : m.EndRow() - 1, false);  // the row alone
                else m.MoveTo(home ? m.fc : m.EndCol() - 1, ctrl ? (home ? m.fr : m.EndRow() - 1) : m.curY, false);
                break;
            }
            case VK_NEXT:
            case VK_PRIOR: {
                int r = m.curY;
                if (ctrl) r = k.vk == VK_NEXT ? ly.LastWhole(top) : top;
                else r += k.vk == VK_NEXT ? pageRows : -pageRows;
                r = std::clamp(r, m.fr, m.EndRow() - 1);
                m.MoveTo(m.curX, r, false);
                break;
            }
            case VK_TAB: {
                int c = m.curX, r = m.curY;
                if (shift) m.StepBack(m.tabDown, c, r);
                else if (m.StepOn(m.tabDown, c, r) && m.tabNext) ++tabsWanted;  // round: the Tab goes on
                m.MoveTo(c, r, false);
                break;
            }
            case VK_RETURN: {
                // The first Enter opens the editor, the second takes its text and moves on
                // to the next cell that does not answer fixed and is not read-only; past the
                // last cell, with AdvanceInsert, to a row (or column) appended.
                if (stuck) break;
                int c = m.curX, r = m.curY;
                const int cells = (m.EndCol() - m.fc) * (m.EndRow() - m.fr);
                for (int n = 0; n < cells; ++n) {
                    if (shift) m.StepBack(m.enterDown, c, r);
                    else {
                        if (m.StepOn(m.enterDown, c, r, true) && m.insert) {
                            if (!m.enterDown) {
                                ly.size.insert(ly.size.begin() + m.EndRow(), g->DefaultRowHeight());
                                ++m.R;
                                c = m.fc;
                                r = m.EndRow() - 1;
                            } else {
                                lx.size.push_back(g->DefaultColWidth());
                                realOf.push_back(int(realOf.size()) + int(hiddenCols.size()));
                                ++m.C;
                                c = m.EndCol() - 1;
                                r = m.fr;
                            }
                        }
                    }
                    if (m.Editable(c, r)) {
                        m.MoveTo(c, r, false);
                        break;
                    }
                }
                break;
            }
            default: break;
            }
            // The grid's.
            if (stuck) {
                SendKey(g, VK_RETURN);
            } else if (k.vk == VK_RETURN) {
                SendKey(g, VK_RETURN);
                TWinControl* ed = g->InplaceEditor();
                if (!(ed && ed->Visible())) {
                    std::string t;
                    for (const std::string& n : trail) t += n + " ";
                    FAIL() << "seed " << seed << ": Enter opens no editor on " << m.curX << "," << m.curY
                           << " (grid at " << g->Col() << "," << g->Row() << ", editing "
                           << bool(g->Options() & goEditing) << ", switched off " << g->EditingSwitchedOff << ")\n"
                           << grid << "\nkeys: " << t;
                }
                SendKey(ed, VK_RETURN, k.shift);
            } else {
                SendKey(g, k.vk, k.shift);
            }
            ++keys;
            if (k.vk == VK_TAB) ProcessUntil([] { return false; }, 2);  // a Tab handed on arrives
            if (trace)
                std::printf("%s: %d,%d selection %d,%d-%d,%d top %d left %d editor mode %d\n", k.name, g->Col(), g->Row(),
                            g->Selection().Left, g->Selection().Top, g->Selection().Right, g->Selection().Bottom,
                            g->TopRow(), g->LeftCol(), int(g->EditorMode()));
            auto Sizes = [&] {
                std::string t = "\nrow heights";
                for (int r = 0; r < m.R; ++r)
                    t += " " + std::to_string(g->RowHeights(r)) + "/" + std::to_string(ly.size[std::size_t(r)]);
                t += "\ncolumn widths";
                for (int c = 0; c < m.C; ++c)
                    t += " " + std::to_string(g->ColWidths(c)) + "/" + std::to_string(lx.size[std::size_t(c)]);
                return t;
            };
            auto where = [&] {
                std::string t;
                for (const std::string& s : trail) t += s + " ";
                return "seed " + std::to_string(seed) + " step " + std::to_string(step) + "\n" + grid + "\nkeys: " + t +
                       "\nfrom top " + std::to_string(top) + " left " + std::to_string(left) + before +
                       "; the model now at " + std::to_string(m.curX) + "," + std::to_string(m.curY) + " anchor " +
                       std::to_string(m.ancX) + "," + std::to_string(m.ancY) + "; client " +
                       std::to_string(g->ClientWidth()) + "x" + std::to_string(g->ClientHeight()) + " against " +
                       std::to_string(lx.extent) + "x" + std::to_string(ly.extent) + " top now " + std::to_string(g->TopRow()) +
                       " visible rows " + std::to_string(g->VisibleRowCount()) + Sizes();
            };
            ASSERT_EQ(g->RowCount(), m.R) << where();
            ASSERT_EQ(g->ColCount(), m.C) << where();
            ASSERT_EQ(tabsOn, tabsWanted) << "Tabs handed on to the window\n" << where();
            // A row appended may bring a scroll bar that narrows the client.
            lx.extent = g->ClientWidth();
            ly.extent = g->ClientHeight();
            ASSERT_EQ(g->Col(), m.curX) << where();
            ASSERT_EQ(g->Row(), m.curY) << where();
            const TGridRect s = g->Selection();
            // A key without Shift (or with the Shift that only turns Tab and Enter back)
            // that leaves the current cell where it was may keep the selection or bring it
            // back to the current cell.
            const bool extends = shift && k.vk != VK_TAB && k.vk != VK_RETURN;
            if (!extends && m.curX == curBefore.first && m.curY == curBefore.second && s.Top == s.Bottom &&
                (s.Left == s.Right || m.rowSelect)) {
                m.ancX = m.curX;
                m.ancY = m.curY;
            }
            const int sl = m.rowSelect ? m.fc : std::min(m.ancX, m.curX), sr = m.rowSelect ? m.C - 1 : std::max(m.ancX, m.curX);
            ASSERT_EQ(s.Left, sl) << where();
            ASSERT_EQ(s.Right, sr) << where();
            ASSERT_EQ(s.Top, std::min(m.ancY, m.curY)) << where();
            ASSERT_EQ(s.Bottom, std::max(m.ancY, m.curY)) << where();
            // The view: the first scrolled cell in range, the current cell shown whole; after
            // a Ctrl+arrow, scrolled, and the current cell may be out of view until it moves.
            if (arrow && ctrl) {
                ASSERT_EQ(g->TopRow(), wantTop) << where();
                ASSERT_EQ(g->LeftCol(), wantLeft) << where();
                scrolledAway = true;
            }
            const bool moved = m.curX != curBefore.first || m.curY != curBefore.second;
            if (moved) scrolledAway = false;
            ASSERT_GE(g->TopRow(), m.fr) << where();
            ASSERT_LE(g->TopRow(), ly.MaxFirst()) << where();
            ASSERT_GE(g->LeftCol(), m.fc) << where();
            ASSERT_LE(g->LeftCol(), lx.MaxFirst()) << where();
            if (scrolledAway) continue;
            const bool rowFits = ly.Whole(m.curY, m.curY);
            ASSERT_TRUE(rowFits ? ly.Whole(g->TopRow(), m.curY) : g->TopRow() == m.curY) << where();
            if (!m.rowSelect) {
                const bool colFits = lx.Whole(m.curX, m.curX);
                ASSERT_TRUE(colFits ? lx.Whole(g->LeftCol(), m.curX) : g->LeftCol() == m.curX) << where();
            }
        }
    }
    std::printf("navigation keys: %ld\n", keys);
    EXPECT_GT(keys, 0);
}

// What the generator found, each alone.
namespace {

struct NavCase : ::testing::Test, gridtest::GridWindow {
    void SetUp() override
    {
        Open(420, 300, 6, 10);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
    }
    void TearDown() override { Close(); }
    void Start(int c, int r)
    {
        form->Show();
        g->SetFocus();
        ASSERT_TRUE(ProcessUntil([&] { return g->Focused(); }));
        g->SetSelection(TGridRect{c, r, c, r});
    }
    std::string At() const { return std::to_string(g->Col()) + "," + std::to_string(g->Row()); }
    std::string Sel() const
    {
        const TGridRect s = g->Selection();
        return std::to_string(s.Left) + "," + std::to_string(s.Top) + "-" + std::to_string(s.Right) + "," +
               std::to_string(s.Bottom);
    }
};

}  // namespace

// The key step that passes a merged block read the shown column as a store column.
TEST_F(NavCase, RightFromABlockAfterAHiddenColumnLandsPastTheBlock)
{
    g->HideColumn(1);
    g->MergeCells(3, 2, 2, 1);  // store columns 3 and 4: shown columns 2 and 3
    Start(2, 2);
    SendKey(g, VK_RIGHT);
    EXPECT_EQ(At(), "4,2");
    SendKey(g, VK_LEFT);
    EXPECT_EQ(At(), "2,2");
}

TEST_F(NavCase, ShiftDownIntoABlockKeepsTheRangeSelection)
{
    g->SetOptions(g->Options() | goRangeSelect);
    g->MergeCells(1, 2, 2, 2);
    Start(2, 1);
    SendKey(g, VK_DOWN, ssShift);
    EXPECT_EQ(At(), "1,2");
    EXPECT_EQ(Sel(), "1,1-2,2");
}

TEST_F(NavCase, EndAndPageDownStayLeftOfTheFixedRightColumnAndAboveTheFooters)
{
    g->SetFixedRightCols(1);
    g->SetFixedFooters(1);
    Start(2, 3);
    SendKey(g, VK_END);
    EXPECT_EQ(At(), "4,3");
    SendKey(g, VK_END, ssCtrl);
    EXPECT_EQ(At(), "4,8");
    SendKey(g, VK_HOME, ssCtrl);
    SendKey(g, VK_NEXT);
    SendKey(g, VK_NEXT);
    EXPECT_EQ(At(), "1,8");
}

// A page key whose target stays or refuses moved the view away from the current cell.
TEST_F(NavCase, PageKeysKeepTheCurrentCellInView)
{
    g->SetFixedFooters(2);
    g->SetRowHeights(8, 120);
    g->SetRowHeights(9, 120);
    auto shown = [&] { return g->Row() >= g->TopRow() && g->Row() < g->TopRow() + g->VisibleRowCount(); };
    Start(1, 7);
    SendKey(g, VK_NEXT);  // nothing below: the current cell stays, and so does the view
    EXPECT_EQ(At(), "1,7");
    EXPECT_TRUE(shown()) << "top " << g->TopRow();
    g->OnIsFixedCell = [](TObject*, int ARow, int, bool& fixed) { fixed = fixed || ARow < 7; };
    SendKey(g, VK_PRIOR);  // a page up is refused
    EXPECT_EQ(At(), "1,7");
    EXPECT_TRUE(shown()) << "top " << g->TopRow();
}

TEST_F(NavCase, EnterAndTabIntoABlockMakeItsFirstCellCurrent)
{
    g->SetOptions(g->Options() | goEditing | goTabs);
    g->Navigation.AdvanceOnEnter = true;
    g->MergeCells(3, 1, 1, 3);
    Start(2, 3);
    SendKey(g, VK_RETURN);
    ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->Visible());
    SendKey(g->InplaceEditor(), VK_RETURN);
    EXPECT_EQ(At(), "3,1");
    g->SetSelection(TGridRect{2, 3, 2, 3});
    SendKey(g, VK_TAB);
    EXPECT_EQ(At(), "3,1");
}

TEST_F(NavCase, HomeAndEndIntoABlockMakeItsFirstCellCurrent)
{
    g->MergeCells(1, 1, 2, 2);
    g->MergeCells(4, 5, 2, 1);
    g->Navigation.HomeEndKey = heFirstLastRow;
    Start(2, 6);
    SendKey(g, VK_HOME);
    EXPECT_EQ(At(), "1,1");
    g->Navigation.HomeEndKey = heFirstLastColumn;
    g->SetOptions(g->Options() | goRowSelect);
    g->SetSelection(TGridRect{1, 5, 1, 5});
    SendKey(g, VK_END);
    EXPECT_EQ(At(), "4,5");
}

// Skipping cells that answer fixed starts past the current block and keeps a range selection.
TEST_F(NavCase, SkippingFixedCellsStartsPastTheBlockAndKeepsTheSelection)
{
    g->SetOptions(g->Options() | goRangeSelect);
    g->MergeCells(1, 1, 1, 2);
    g->OnIsFixedCell = [](TObject*, int ARow, int ACol, bool& fixed) { fixed = fixed || (ACol == 1 && ARow == 3); };
    Start(1, 1);
    SendKey(g, VK_DOWN);
    EXPECT_EQ(At(), "1,4");
    g->SetSelection(TGridRect{1, 1, 1, 1});
    SendKey(g, VK_DOWN, ssShift);
    EXPECT_EQ(At(), "1,4");
    EXPECT_EQ(Sel(), "1,1-1,4");
}

TEST_F(NavCase, LeftAndRightInRowSelectModeSkipNoCell)
{
    g->SetOptions(g->Options() | goRowSelect);
    g->OnIsFixedCell = [](TObject*, int ARow, int ACol, bool& fixed) { fixed = fixed || (ACol == 2 && ARow == 2); };
    Start(1, 2);
    SendKey(g, VK_RIGHT);
    EXPECT_EQ(At(), "1,2");
}

// The cells of the current cell's block show selected, read through the shown columns.
TEST_F(NavCase, ABlockAfterAHiddenColumnShowsSelectedWhole)
{
    g->HideColumn(1);
    g->MergeCells(3, 2, 2, 1);  // shown columns 2 and 3
    Start(2, 2);
    EXPECT_TRUE(g->IsSelected(3, 2));
    EXPECT_FALSE(g->IsSelected(4, 2));
}

TEST_F(NavCase, DownFromABlockOnTheLastRowAppendsARow)
{
    g->Navigation.AppendOnArrowDown = true;
    g->MergeCells(2, 8, 1, 2);  // down to the last row
    Start(2, 8);
    SendKey(g, VK_DOWN);
    EXPECT_EQ(g->RowCount(), 11);
    EXPECT_EQ(At(), "2,10");
}

// The step to a block's far edge is for keys that move the current cell: Ctrl+Down scrolls
// one row from a block that runs out of view, and Ctrl+Right one page of columns.
TEST_F(NavCase, CtrlArrowsInABlockScrollByTheirOwnStep)
{
    for (int r = 1; r < 10; ++r) g->SetRowHeights(r, 130);
    for (int c = 1; c < 6; ++c) g->SetColWidths(c, 150);
    g->MergeCells(2, 1, 2, 2);
    Start(2, 1);
    ASSERT_EQ(g->TopRow(), 1);
    ASSERT_EQ(g->LeftCol(), 1);
    SendKey(g, VK_DOWN, ssCtrl);
    EXPECT_EQ(g->TopRow(), 2);
    EXPECT_EQ(At(), "2,1");
    EXPECT_EQ(Sel(), "2,1-2,1");
    const int page = g->VisibleColCount();
    SendKey(g, VK_RIGHT, ssCtrl);
    EXPECT_EQ(g->LeftCol(), 1 + page);
    EXPECT_EQ(At(), "2,1");
}

// A move refused by a cell that answers fixed leaves editing as the current cell has it, even
// when the refused cell is read-only.
TEST_F(NavCase, ARefusedMoveOntoAReadOnlyCellKeepsTheCurrentCellEditable)
{
    g->SetOptions(g->Options() | goEditing);
    g->Navigation.SkipFixedCells = false;
    g->SetReadOnly(2, 2, true);
    g->OnIsFixedCell = [](TObject*, int ARow, int ACol, bool& fixed) { fixed = fixed || (ACol == 2 && ARow == 2); };
    Start(2, 3);
    SendKey(g, VK_UP);
    EXPECT_EQ(At(), "2,3");
    EXPECT_FALSE(g->EditingSwitchedOff);
    SendKey(g, VK_RETURN);
    EXPECT_TRUE(g->InplaceEditor() && g->InplaceEditor()->Visible());
}

// Enter down the columns from a block at the foot of its columns goes on to the column after
// the block: column by column it had gone into the block's second column and round again.
TEST_F(NavCase, EnterDownTheColumnsFromABlockGoesToTheColumnAfterIt)
{
    g->SetOptions(g->Options() | goEditing);
    g->Navigation.AdvanceOnEnter = true;
    g->Navigation.AdvanceDirection = adTopBottom;
    g->MergeCells(3, 7, 2, 3);  // columns 3 and 4 of the last three rows
    Start(3, 7);
    SendKey(g, VK_RETURN);
    ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->Visible());
    SendKey(g->InplaceEditor(), VK_RETURN);
    EXPECT_EQ(At(), "5,1");
}

// The same refusal by a click.
TEST_F(NavCase, AClickRefusedByAReadOnlyCellKeepsTheCurrentCellEditable)
{
    g->SetOptions(g->Options() | goEditing);
    g->SetReadOnly(2, 2, true);
    g->OnIsFixedCell = [](TObject*, int ARow, int ACol, bool& fixed) { fixed = fixed || (ACol == 2 && ARow == 2); };
    Start(2, 3);
    const TRect r = g->CellRect(2, 2);
    ClickAt(g, r.Left + 3, r.Top + 3);
    EXPECT_EQ(At(), "2,3");
    EXPECT_FALSE(g->EditingSwitchedOff);
    SendKey(g, VK_RETURN);
    EXPECT_TRUE(g->InplaceEditor() && g->InplaceEditor()->Visible());
}

// Editing switched off on a read-only cell comes back on the next editable cell, also on a
// cell with properties of its own (here a merged block).
TEST_F(NavCase, EditingComesBackOnAMergedCellAfterAReadOnlyOne)
{
    g->SetOptions(g->Options() | goEditing);
    g->SetReadOnly(1, 2, true);
    g->MergeCells(2, 2, 1, 2);
    Start(1, 3);
    SendKey(g, VK_UP);
    EXPECT_EQ(At(), "1,2");
    EXPECT_TRUE(g->EditingSwitchedOff);
    SendKey(g, VK_RIGHT);
    EXPECT_EQ(At(), "2,2");
    EXPECT_FALSE(g->EditingSwitchedOff);
    EXPECT_TRUE(g->Options() & goEditing);
    SendKey(g, VK_RETURN);
    EXPECT_TRUE(g->InplaceEditor() && g->InplaceEditor()->Visible());
}

// Passing a block that answers fixed from its second column, Enter down the columns goes on
// to the column right after the block, not one further.
TEST_F(NavCase, EnterDownPastAFixedBlockFromItsSecondColumnTakesTheNextColumn)
{
    g->SetOptions(g->Options() | goEditing);
    g->Navigation.AdvanceOnEnter = true;
    g->Navigation.AdvanceDirection = adTopBottom;
    g->MergeCells(2, 7, 2, 3);  // columns 2 and 3 of the last three rows
    g->OnIsFixedCell = [](TObject*, int ARow, int ACol, bool& fixed) { fixed = fixed || (ACol == 2 && ARow == 7); };
    Start(3, 6);
    SendKey(g, VK_RETURN);
    ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->Visible());
    SendKey(g->InplaceEditor(), VK_RETURN);
    EXPECT_EQ(At(), "4,1");
}
