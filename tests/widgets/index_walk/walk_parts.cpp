// The grid's index map, selected cells, sort keys and file cells, the chart series' drawing
// hooks, marks and legend, the menu stylers' colours, the flat controls' colour slots, the
// colour cube, and the edit's extra buttons and parameter tree walked.
#include <climits>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartFastLine.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPointSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/chart/TestChart.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/flat/ColorSelectors.h"
#include "widgets/flat/FlatCheckBox.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/flat/FlatColorComboBox.h"
#include "widgets/flat/SelectorPanel.h"
#include "widgets/flat/TableSelector.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExGridCheck.h"
#include "widgets/grid/ExGridFileCells.h"
#include "widgets/grid/ExObj.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/grid/GrdUni.h"
#include "widgets/grid/GridIndexMap.h"
#include "widgets/grid/GridEditState.h"
#include "widgets/grid/GridMouseState.h"
#include "widgets/grid/GridPrintJob.h"
#include "widgets/grid/GridSortState.h"
#include "widgets/index_walk/IndexWalk.h"

namespace indexwalk {
namespace {

using platform::TColor;

// A subject of S whose list holds N entries (a fixed set of slots).
template <class S, int N>
struct Counted : S {
    using S::S;
    // Replaces the count of S while its constructor, members and State stay as they are.
    // LegendSubject, for example, is walked over 2 legend columns although the chart beneath it
    // has 3 points.
    int Count() override { return N; }
};

// ---------------------------------------------------------------- grid helpers

// The index map of six rows: rows 2 and 4 hidden, marks on rows 1 and 3, column 1 hidden.
struct IndexMapSubject : Subject {
    // The row numbers chosen here overlap on purpose of coverage: the node at row 1 is given a 3,
    // so hidden row 2 and marked row 3 lie close to it, while the summary at 5 stands apart.
    explicit IndexMapSubject(bool filled)
    {
        // An empty subject keeps the map as constructed, yet Count still reports six, so the same
        // row numbers meet a map that knows nothing about them.
        if (!filled) return;
        for (int r : {2, 4}) {
            // InsertHidden takes the item over through the moved unique_ptr, so both fields are
            // filled in first; after the move item is null.
            auto item = std::make_unique<grid::TGridItem>();
            item->Idx = r;
            // The DropReason entry removes this same reason, so it has something to act on. The
            // AddReason entry uses kHiddenByFilter instead, which adds a second reason to rows 2
            // and 4.
            item->HiddenBy = grid::TGridIndexMap::kHiddenByUser;
            map.InsertHidden(std::move(item));
        }
        map.SetMarked(1, true);
        map.SetMarked(3, true);
        // The node is put in before it is contracted, since SetContracted names it by its row and
        // needs to find it there.
        map.PutNode(1, 3);
        map.SetContracted(1, true);
        map.PutSummary(5);
        map.HideColumn(1, 30);
        // Gives column 3 a saved width without hiding it, while column 1 got its width of 30
        // through HideColumn. State thus covers both ways of storing a width.
        map.SetSavedWidth(3, 40);
    }
    // Six is the number the constructor's rows are laid out for, not a figure asked of the map.
    // Rows used there go up to 5, the last index below it.
    int Count() override { return 6; }
    std::string State() override
    {
        std::ostringstream o;
        // Bars separate the parts of the text: hidden rows with their reasons, marks, nodes with
        // summaries, and columns. A change in one part therefore cannot pass for a change in
        // another.
        for (const auto& h : map.HiddenRows()) o << h->Idx << '/' << int(h->HiddenBy) << ',';
        o << '|' << map.MarkCount() << ':';
        for (int r : map.MarkedRows()) o << r << ',';
        o << '|';
        for (const auto& n : map.Nodes()) o << n.Row << '/' << n.Span << '/' << n.Contracted << ',';
        // Summaries follow the nodes without a bar between them. They stay distinguishable because
        // a node is written with slashes and a summary as a bare number.
        for (int r : map.Summaries()) o << r << ',';
        o << '|' << map.HiddenColCount() << ':';
        // Samples the columns instead of listing them: the first five, then the two numbers on
        // either side of the kMappedColumns bound. A change in a column between those does not
        // show, so a new entry that uses one needs it added here.
        for (int c : {0, 1, 2, 3, 4, grid::kMappedColumns - 1, grid::kMappedColumns})
            o << map.Visible(c) << '/' << map.SavedWidth(c) << ',';
        return o.str();
    }
    grid::TGridIndexMap map;
};
// Its column slots.
using IndexMapColumnsSubject = Counted<IndexMapSubject, grid::kColumnSlots>;

// The selected cells of a grid; filled: three.
struct SelectStateSubject : Subject {
    explicit SelectStateSubject(bool filled)
    {
        // Marks (0, 1), (1, 2) and (2, 3). No number repeats within a pair and no pair repeats, so
        // a lost, added or altered cell changes the text.
        if (filled)
            for (int i = 0; i < 3; ++i) select.MarkCell(i, i + 1, true);
    }
    int Count() override { return select.CellCount(); }
    std::string State() override
    {
        std::string s;
        // The cells are written in the order the selection keeps them, so a change of order shows
        // as well as a change of content.
        for (int i = 0; i < select.CellCount(); ++i)
            s += std::to_string(select.CellAt(i).X) + "," + std::to_string(select.CellAt(i).Y) + ";";
        return s;
    }
    grid::TSelectState select;
};

// A sort's state over four rows and columns, two keys and a followed row; empty: nothing.
struct SortStateSubject : Subject {
    explicit SortStateSubject(bool filled)
    {
        if (!filled) return;
        // Count reads columnOrder, so this call is what gives the filled subject its length of
        // four.
        sort.ResetColumnOrder(4);
        // Fills sortIndex with 3, 2, 1, 0 and preSortOrder with 0, 1, 2, 3. The two orders differ
        // at every place, so a call that mixed them up would show in State. The comma keeps both
        // additions in the one loop statement.
        for (int i = 0; i < 4; ++i) sort.sortIndex.Add(3 - i), sort.preSortOrder.Add(i);
        // The keys name columns 1 and 3 with opposite directions. Columns 0 and 2 carry no key, so
        // a column move can be followed from both kinds.
        sort.sortKeys.AddIndex(1, true), sort.sortKeys.AddIndex(3, false);
        // Row 2 is the one RowsMoved starts from in its second lambda, so that entry moves the
        // followed row itself.
        sort.followedRow = 2;
    }
    int Count() override { return sort.columnOrder.Count(); }
    std::string State() override
    {
        // Joins the four lists and the followed row with slashes. Each list writes itself through
        // GetStrValue, so a swap within one is seen in its own part of the text.
        return sort.sortIndex.GetStrValue() + "/" + sort.columnOrder.GetStrValue() + "/" + sort.sortKeys.GetStrValue() +
               "/" + sort.preSortOrder.GetStrValue() + "/" + std::to_string(sort.followedRow);
    }
    grid::TSortState sort;
};

// A print job's column tables; filled: widths and offsets in the first columns.
struct PrintJobSubject : Subject {
    explicit PrintJobSubject(bool filled)
    {
        // The filled test sits in the loop condition, so an empty subject runs no pass at all.
        // Widths become 100 to 103 and offsets 0, 10, 20 and 30, two sets without a common number,
        // so a value written to the wrong table is recognisable.
        for (int c = 0; filled && c < 4; ++c) job.SetColWidth(c, 100 + c), job.SetColOffset(c, 10 * c);
    }
    // The tables have a fixed size, so the count is the same for an empty and a filled job.
    int Count() override { return grid::kMappedColumns; }
    std::string State() override
    {
        std::string s;
        // Looks at the four filled columns, at column 4, which the constructor leaves alone, and
        // at the last one. Writes to the columns between 4 and the last do not appear in the text.
        for (int c : {0, 1, 2, 3, 4, grid::kMappedColumns - 1}) s += std::to_string(job.ColWidth(c)) + "," + std::to_string(job.ColOffset(c)) + ";";
        return s;
    }
    grid::TGridPrintJob job;
};

// An editor open on cell (2, 2) of four columns and rows; empty: none.
struct EditStateSubject : Subject {
    explicit EditStateSubject(bool filled)
    {
        if (!filled) return;
        // The order matters: Target names the cell and its texts, Choose the editor, and Begin
        // opens it on what the two have set.
        edit.Target(2, 2, "t", u"t");
        edit.Choose(grid::edNormal, "t");
        edit.Begin();
    }
    // The edit state is given no size of its own here, so the four columns and rows are a fixed
    // number. The edited cell (2, 2) lies inside it with neighbours on both sides.
    int Count() override { return 4; }
    std::string State() override
    {
        // Writes the phase as a number, then the cell and what is hidden. HiddenRecord is reduced
        // to 0 or 1, so the text says whether a record is held but not which, and it contains no
        // address.
        return std::to_string(int(edit.Phase())) + ":" + std::to_string(edit.Col()) + "," + std::to_string(edit.Row()) +
               "," + std::to_string(edit.HiddenCol()) + "," + std::to_string(edit.HiddenRecord() != nullptr);
    }
    grid::TGridEditState edit;
};

// A drag of rows 2 .. 3 under way.
struct OleDragSubject : Subject {
    explicit OleDragSubject(bool filled)
    {
        // Only this flag differs between the empty and the filled subject. The selection below is
        // set in both.
        drag.oleDragging = filled;
        // Row 2 is the top and row 3 the bottom, so State begins as 2,3. The first and third
        // numbers are the column bounds, which State leaves out because the walked method shifts
        // rows.
        drag.oleDragSel = {0, 2, 3, 3};
    }
    int Count() override { return 4; }
    std::string State() override { return std::to_string(drag.oleDragSel.Top) + "," + std::to_string(drag.oleDragSel.Bottom); }
    grid::TOleDragState drag;
};

struct SortKeysSubject : Subject {
    explicit SortKeysSubject(bool filled)
    {
        // The columns 2, 0 and 4 are added out of order, so a position and the column stored there
        // never agree: position 0 holds column 2, and column 0 sits at position 1. That keeps
        // GetSortColumns, which takes a position, apart from FindIndex, which takes a column.
        if (filled) keys.AddIndex(2, true), keys.AddIndex(0, false), keys.AddIndex(4, true);
    }
    int Count() override { return keys.Count(); }
    std::string State() override { return keys.GetStrValue(); }
    grid::TSortIndexList keys;
};

// A grid of 1 x 1 cells without fixed cells, or 5 x 5 with texts, a merged block, a footer
// with a calculation, a filter and three selected cells.
struct GridPartsSubject : Subject, OnForm {
    explicit GridPartsSubject(bool filled)
    {
        g = new grid::TExStringGrid(form);
        g->SetParent(form);
        g->SetBounds(0, 0, 380, 280);
        if (filled) {
            g->SetColCount(5);
            g->SetRowCount(5);
            // Every cell gets its own address as text, column first: column 3, row 1 holds 3.1. A
            // shifted row or column can therefore be recognised from the texts alone.
            for (int c = 0; c < 5; ++c)
                for (int r = 0; r < 5; ++r) g->SetCells(c, r, std::to_string(c) + "." + std::to_string(r));
            // Comes after the texts, so the block is merged from cells that already have content.
            g->MergeCells(2, 2, 2, 2);
            g->FloatingFooter().SetVisible(true);
            // Column 1 is the one given a calculation, and the filter below names the same column.
            // The footer is made visible first.
            g->FloatingFooter().SetColumnCalc(1, grid::acSUM);
            g->Filter().Add().Column = 1;
            g->GetSelectedCellsCount();
            g->SelectRange(1, 2, 1, 2);
            g->GetSelectedCellsCount();
        } else {
            // The fixed rows and columns go first. Once the grid shrinks to a single cell, no
            // fixed row or column is left to lay claim to it.
            g->SetFixedRows(0);
            g->SetFixedCols(0);
            g->SetColCount(1);
            g->SetRowCount(1);
        }
    }
    // The column count serves for rows as well, since the grid is square in both cases. It also
    // serves methods whose own list is shorter: the filter is given one entry, so Items(1) is
    // already past that entry while still below 5.
    int Count() override { return g->ColCount(); }
    std::string State() override
    {
        // Sizes, filter count and selected cells form the head, so growth or loss is visible
        // before any cell text. The filter appears by its count alone; a changed condition is not
        // in the text.
        std::string s = std::to_string(g->ColCount()) + "x" + std::to_string(g->RowCount()) + "/" +
                        std::to_string(g->Filter().Count()) + "/" + std::to_string(g->GetSelectedCellsCount()) + ":";
        // Runs by the grid's current size, not by the constructor's 5, so it stays within the grid
        // after a call has resized it. The column's calculation is repeated in each row next to
        // the text.
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c)
                s += g->Cells(c, r) + "#" + std::to_string(int(g->FloatingFooter().GetColumnCalc(c))) + ",";
        return s;
    }
    grid::TExStringGrid* g;
};

// The grid as its file readers and writers see it.
struct FileCellsSubject : GridPartsSubject {
    // The base is constructed first, so g already points to the finished grid when cells is bound
    // to it. Moving the grid into a member declared after cells would break that.
    explicit FileCellsSubject(bool filled) : GridPartsSubject(filled), cells(*g) {}
    grid::TExGridFileCells cells;
};

// ---------------------------------------------------------------- chart

std::string SeriesValues(chart::TChartSeries& s)
{
    // Used by both kinds of chart subject, so their texts agree. With three points the start reads
    // 3:1/10/a,2/20/b,3/30/c, and a removed, moved or relabelled point changes it.
    std::ostringstream o;
    o << s.Count() << ':';
    for (int i = 0; i < s.Count(); ++i) o << s.GetxValue(i) << '/' << s.GetyValue(i) << '/' << s.GetXLabel(i) << ',';
    // The marks are given as two counts. A call that adds or drops a mark entry shows here, while
    // one that merely shifts a mark does not.
    o << s.Marks().Positions.Count() << '/' << s.Marks().Items.Count();
    return o.str();
}

// A series of kind S on a painted chart, with three points and their marks when filled.
template <class S>
struct HookSubject : Subject {
    explicit HookSubject(bool filled)
    {
        // The series has no owner and no delete in this struct; it is handed to the chart on the
        // next line. That has to come before the points and the painting, which need the series in
        // its chart.
        series = new S(nullptr);
        series->SetParentChart(&host.chart);
        // Set before the painting below, so that the painting includes the marks and the walked
        // hooks find what it left for them.
        series->Marks().SetVisible(true);
        if (filled) {
            // The values 10, 20 and 30 rise in even steps. The Locate entry searches for 20, which
            // sits at index 1, with a point on either side of it.
            series->AddXY(1, 10, "a");
            series->AddXY(2, 20, "b");
            series->AddXY(3, 30, "c");
        }
        // Painted for the empty series too, so the hooks run after one complete painting in both
        // cases.
        host.Paint();
    }
    // Asks the series each time, so the count follows a call that adds or deletes points: after
    // one successful Delete of three it is 2.
    int Count() override { return series->Count(); }
    std::string State() override { return SeriesValues(*series); }
    charttest::ChartOnBitmap host;
    S* series;
};
using BarSubject = HookSubject<chart::TBarSeries>;
using HorizBarSubject = HookSubject<chart::THorizBarSeries>;
using LineSubject = HookSubject<chart::TLineSeries>;
using HorizLineSubject = HookSubject<chart::THorizLineSeries>;
using FastLineSubject = HookSubject<chart::TFastLineSeries>;
using PieHookSubject = HookSubject<chart::TPieSeries>;
using AreaSubject = HookSubject<chart::TAreaSeries>;
using HorizAreaSubject = HookSubject<chart::THorizAreaSeries>;

// A full chart with a legend and a series of three points when filled.
struct FullChartSubject : Subject {
    explicit FullChartSubject(bool filled)
    {
        platform::EnsurePlatform();
        chart.SetBounds(0, 0, 400, 300);
        series = new chart::TBarSeries(nullptr);
        series->SetParentChart(&chart);
        // The points are (0, 10, p0), (1, 20, p1) and (2, 30, p2). Unlike in HookSubject, x equals
        // the index here.
        if (filled)
            for (int i = 0; i < 3; ++i) series->AddXY(i, 10 * (i + 1), "p" + std::to_string(i));
        // Draws last, so that the legend and the axes have been laid out for the points before an
        // entry calls into them. The rectangle has the size of both the bounds and the bitmap.
        chart.Draw(bmp.Canvas(), {0, 0, 400, 300});
    }
    int Count() override { return series->Count(); }
    std::string State() override
    {
        // Legend widths 0 and 1 are the two slots LegendSubject is walked over, and the axis count
        // reveals an axis added by MakeStandardAxis or ReadAxisID.
        return SeriesValues(*series) + "/" + std::to_string(chart.Legend().ColumnWidths(0)) + "," +
               std::to_string(chart.Legend().ColumnWidths(1)) + "/" + std::to_string(chart.AxisList().Count());
    }
    // Declared before the chart, so it is destroyed after it, and the canvas the chart was drawn
    // on outlives the chart.
    platform::TBitmap bmp{400, 300};
    chart::TChart chart;
    chart::TBarSeries* series;
};

using LegendSubject = Counted<FullChartSubject, 2>;
using StandardAxesSubject = Counted<FullChartSubject, chart::TChartAxes::kStandard>;

// A wide text and the 8-bit text it shadows.
struct ShadowSubject : Subject {
    explicit ShadowSubject(bool filled) : ansi(filled ? "abc" : "")
    {
        // The wide text starts with an accented a, the 8-bit text with a plain one. Both are three
        // units long, so a position in one is a position in the other, and the first letter tells
        // which of them an answer came from.
        shadow.Set(filled ? u"\u00e0bc" : u"");
    }
    // The length of the 8-bit text, 3 or 0, since the walked positions are positions in that text.
    int Count() override { return int(ansi.size()); }
    // Asks the shadow in the way its users do, by handing it the current 8-bit text, and so shows
    // the outcome rather than the stored wide text. The conversion makes a plain string of it.
    std::string State() override { return platform::WideToAnsi(shadow.Get(ansi)); }
    std::string ansi;
    grid::TWideTextShadow shadow;
};

// Shared by the DrawMark entries of the different series. It is not reset between calls and is in
// no State, so anything a DrawMark writes to it is there for the next one. The entries for the
// marks themselves use a new position in each call instead.
chart::TSeriesMarkPosition APosition;

// ---------------------------------------------------------------- menu stylers, flat, edit

struct StylersSubject : Subject {
    // The flag is ignored: the colour pairs exist from construction, and there is nothing to fill.
    explicit StylersSubject(bool) {}
    int Count() override { return 2; }
    std::string State() override
    {
        std::string s;
        // Each pass writes five colours, three from bar and two from root, so the text has ten
        // numbers. A setter that hit the wrong pair or the wrong half of a pair changes a
        // different place than expected.
        for (int i = 0; i < 2; ++i)
            s += std::to_string(bar.GetCheckColor(i)) + "," + std::to_string(bar.GetRadioColor(i)) + "," +
                 std::to_string(bar.GetGradientColor(i)) + "," + std::to_string(root.GetHoverColor(i)) + "," +
                 std::to_string(root.GetSelectedColor(i)) + ";";
        return s;
    }
    // The entries for TGradientBar and TCheckRadioBar both work on this one object, through
    // methods TSelectedItem has from them.
    frame::TSelectedItem bar;
    frame::TRootItem root;
};

// The flat controls' colour slots: four, or five with the check list's check colour.
struct FlatColoursSubject : Subject, OnForm {
    explicit FlatColoursSubject(bool)
    {
        box = new flat::TFlatCheckBox(form);
        panel = new flat::TFlatPanel(form);
        checks = new flat::TFlatCheckListBox(form);
        combo = new flat::TFlatColorComboBox(form);
        // The casts are needed because a braced list in a range-based for must have one element
        // type, and the four pointers have different ones.
        for (platform::TControl* c : {static_cast<platform::TControl*>(box), static_cast<platform::TControl*>(panel),
                                      static_cast<platform::TControl*>(checks), static_cast<platform::TControl*>(combo)})
            c->SetParent(form);
        combo->HandleNeeded();  // fills its colours
    }
    // Stands for the slots the controls have in common. The check list accepts one more, which its
    // own SetColors entry has to allow for.
    int Count() override { return 4; }
    std::string State() override
    {
        std::ostringstream o;
        // The colours are grouped by control with bars between them: check box, panel, check list,
        // combo box. A colour set through one control that ends up in another is thus visible. The
        // combo box's item count comes last.
        o << box->ColorFocused() << ',' << box->ColorDown() << ',' << box->ColorCheck() << ',' << box->ColorBorder() << ','
          << box->ExColorFocused() << ',' << box->ExColorDown() << ',' << box->ExColorBorder() << '|'
          << panel->ColorHighLight() << ',' << panel->ColorShadow() << '|' << checks->ColorArrow() << ','
          << checks->ColorBorder() << ',' << checks->ColorItemsRect() << ',' << checks->ColorItemsSelect() << ','
          << checks->ExColorBorder() << '|' << combo->ColorArrow() << ',' << combo->ColorArrowBackground() << ','
          << combo->ColorBorder() << ',' << combo->ColorHighlight() << ',' << combo->ExColorBorder() << ','
          << combo->ExColorArrowBackground() << ',' << combo->ExColorHighlight() << '|' << combo->Items().Count();
        return o.str();
    }
    flat::TFlatCheckBox* box;
    flat::TFlatPanel* panel;
    flat::TFlatCheckListBox* checks;
    flat::TFlatColorComboBox* combo;
};

// The colour cube's cells are numbered from 1.
struct CubeSubject : Subject, OnForm {
    explicit CubeSubject(bool)
    {
        cube = new flat::TExColorCubePanel(form);
        cube->SetParent(form);
        // Lays out the cells before the walk, since entries such as PtInCell and the drawing ones
        // work with cell positions.
        cube->SetItemsPosition();
    }
    // With numbering from 1 the last cell is CellCount, so the count has to be one higher for that
    // cell to lie below it. Were there 3 cells, the count would be 4 and the indexes 1 to 3 real;
    // index 0 is inside the count but is no cell.
    int Count() override { return flat::TExColorCubePanel::CellCount + 1; }
    std::string State() override
    {
        // Contains the selected and hot cells with the selected colour. The drawing entries leave
        // their results on the canvas, which is not part of the text.
        return std::to_string(cube->SelectedCell()) + "/" + std::to_string(cube->HotCell()) + "/" +
               std::to_string(cube->SelectedColor());
    }
    flat::TExColorCubePanel* cube;
};

struct SelectorPanelSubject : Subject, OnForm {
    explicit SelectorPanelSubject(bool filled)
    {
        panel = new flat::TExSelectorPanel(form);
        panel->SetParent(form);
        // Add returns the new item, whose caption is set in place to c0, c1 or c2. The table
        // picker below gets no such filling and is the same in both cases.
        if (filled)
            for (int i = 0; i < 3; ++i) panel->Items().Add()->Caption = "c" + std::to_string(i);
        table = new flat::TExTableSelectorPanel(form);
        table->SetParent(form);
    }
    // The number of selector items. The table entries use the same subject and therefore this
    // count, although their cells have nothing to do with the items.
    int Count() override { return panel->Items().Count(); }
    std::string State() override
    {
        // Covers both controls, so a call on one that disturbed the other would show. The captions
        // are left out; the item count is what reveals an added or lost item.
        return std::to_string(panel->ItemIndex()) + "/" + std::to_string(panel->Items().Count()) + "/" +
               std::to_string(table->SelectedCols()) + "x" + std::to_string(table->SelectedRows());
    }
    flat::TExSelectorPanel* panel;
    flat::TExTableSelectorPanel* table;
};

// The calculator's four extra buttons and its tab form's flags are numbered from 1.
struct ExtraButtonsSubject : Subject, OnForm {
    explicit ExtraButtonsSubject(bool)
    {
        // Sets the first and third captions and leaves the second and fourth as constructed, so
        // the walk of Caption meets both kinds.
        buttons.Extra1 = "a";
        buttons.Extra3 = "c";
        tab = platform::Construct<edit::TTabForm>(form);
        // Raises a single flag away from both ends. If the others start out clear, State reads
        // 0100, and a SetEx on a wrong number shows at its place.
        tab->SetEx(2, true);
    }
    // One more than the four buttons, so that number 4 is still below the count. Index 0 is below
    // it too, although numbering starts at 1.
    int Count() override { return 5; }
    std::string State() override
    {
        std::string s;
        // Starts at 1 to match the numbering. The captions do not appear, because the walked
        // methods on buttons only read them.
        for (int i = 1; i <= 4; ++i) s += tab->GetEx(i) ? '1' : '0';
        return s;
    }
    edit::TExtraButtons buttons;
    edit::TTabForm* tab;
};

// A parameter tree of three nodes, the second with two anchors.
struct ParamTreeSubject : Subject, OnForm {
    explicit ParamTreeSubject(bool filled)
    {
        tree = new edit::TParamTree(form);
        tree->SetParent(form);
        if (filled) {
            tree->Items()->Add(nullptr, "first");
            // The nodes have no, two and one anchors, which makes three in the tree. This second
            // node, index 1, is the one the GetParamItemRefs entry holds fixed while it walks the
            // anchor number, since 0 and 1 are both real there.
            tree->Items()->Add(nullptr, "x <A HREF=\"p\">1</A> y <A HREF=\"q\">2</A>");
            tree->Items()->Add(nullptr, "third <A HREF=\"r\">3</A>");
        }
    }
    int Count() override { return tree->Items()->Count(); }
    std::string State() override
    {
        // The focus index comes first, so a call that moves the focus is noticed even when the
        // node texts stay the same.
        std::string s = std::to_string(tree->FocusIndex()) + ":";
        for (int i = 0; i < tree->Items()->Count(); ++i) s += tree->Items()->Item(i)->Text() + ",";
        return s;
    }
    edit::TParamTree* tree;
};

}  // namespace

// Fills w in stages: the grid's table, the file cells generated from one shared list, the charts,
// then the menu, flat and edit controls. The using directives hold from where they stand to the
// end of the function, so later tables see the names of the earlier namespaces too, and a type
// name found in two of them would have to be qualified.
void AddPartWalkers(Walkers& w)
{
    using namespace grid;
    // Arguments that are not walked are held at values that suit the subject. AddReason and
    // DropReason leave the other end of the row range open with INT_MAX or INT_MIN, so one end at
    // a time decides. Several editor entries hold 2, the column and row of the cell the filled
    // editor is on.
    const Walkers parts = {
        // ---- the grid's index map: rows, marks, hidden columns
        {"TGridIndexMap::RemapRow", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.RemapRow(i); })},
        {"TGridIndexMap::RemapRowInv", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.RemapRowInv(i); })},
        {"TGridIndexMap::FindHiddenRow", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.FindHiddenRow(i); })},
        {"TGridIndexMap::Marked", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.Marked(i); })},
        {"TGridIndexMap::FindNode", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.FindNode(i); })},
        {"TGridIndexMap::IsSummary", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.IsSummary(i); })},
        {"TGridIndexMap::Level", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.Level(i); })},
        {"TGridIndexMap::Covered", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.Covered(i); })},
        {"TGridIndexMap::Hides", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.Hides(i); })},
        {"TGridIndexMap::SetNodeSpan", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.SetNodeSpan(i, 2); })},
        {"TGridIndexMap::SetContracted", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.SetContracted(i, false); })},
        {"TGridIndexMap::DropNode", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.DropNode(i); })},
        {"TGridIndexMap::DropSummary", W<IndexMapSubject>([](IndexMapSubject& m, int i) { m.map.DropSummary(i); })},
        {"TGridIndexMap::AddReason",
         W<IndexMapSubject>(AsCount([](IndexMapSubject& m, int i) { m.map.AddReason(i, INT_MAX, TGridIndexMap::kHiddenByFilter); }),
                            AsCount([](IndexMapSubject& m, int i) { m.map.AddReason(INT_MIN, i, TGridIndexMap::kHiddenByFilter); }))},
        {"TGridIndexMap::DropReason",
         W<IndexMapSubject>(AsCount([](IndexMapSubject& m, int i) { m.map.DropReason(i, INT_MAX, TGridIndexMap::kHiddenByUser); }),
                            AsCount([](IndexMapSubject& m, int i) { m.map.DropReason(INT_MIN, i, TGridIndexMap::kHiddenByUser); }))},
        {"TGridIndexMap::InsertedRows", W<IndexMapSubject>(AsCount([](IndexMapSubject& m, int i) { m.map.InsertedRows(i, 1); }),
                                                           AsCount([](IndexMapSubject& m, int i) { m.map.InsertedRows(0, i); }))},
        {"TGridIndexMap::SwappedRows", W<IndexMapSubject>(AsCount([](IndexMapSubject& m, int i) { m.map.SwappedRows(i, 1); }),
                                                          AsCount([](IndexMapSubject& m, int i) { m.map.SwappedRows(1, i); }))},
        {"TGridIndexMap::MovedShownRow", W<IndexMapSubject>(AsCount([](IndexMapSubject& m, int i) { m.map.MovedShownRow(i, 0); }),
                                                            AsCount([](IndexMapSubject& m, int i) { m.map.MovedShownRow(0, i); }))},
        {"TGridIndexMap::RemapCol", W<IndexMapColumnsSubject>([](IndexMapColumnsSubject& m, int i) { m.map.RemapCol(i); })},
        {"TGridIndexMap::RemapColInv", W<IndexMapColumnsSubject>([](IndexMapColumnsSubject& m, int i) { m.map.RemapColInv(i); })},
        {"TGridIndexMap::IsHiddenColumn", W<IndexMapColumnsSubject>([](IndexMapColumnsSubject& m, int i) { m.map.IsHiddenColumn(i); })},
        {"TGridIndexMap::Visible", W<IndexMapColumnsSubject>([](IndexMapColumnsSubject& m, int i) { m.map.Visible(i); })},
        {"TGridIndexMap::SetVisible", W<IndexMapColumnsSubject>([](IndexMapColumnsSubject& m, int i) { m.map.SetVisible(i, true); })},
        {"TGridIndexMap::SavedWidth", W<IndexMapColumnsSubject>([](IndexMapColumnsSubject& m, int i) { m.map.SavedWidth(i); })},
        {"TGridIndexMap::SetSavedWidth", W<IndexMapColumnsSubject>([](IndexMapColumnsSubject& m, int i) { m.map.SetSavedWidth(i, 50); })},
        {"TGridIndexMap::HideColumn", W<IndexMapColumnsSubject>([](IndexMapColumnsSubject& m, int i) { m.map.HideColumn(i, 20); })},
        {"TGridIndexMap::ShowColumn", W<IndexMapColumnsSubject>([](IndexMapColumnsSubject& m, int i) { m.map.ShowColumn(i); })},
        {"TGridIndexMap::InsertedColumns",
         W<IndexMapSubject>(AsCount([](IndexMapSubject& m, int i) { m.map.InsertedColumns(i, 1, 6); }),
                            AsCount([](IndexMapSubject& m, int i) { m.map.InsertedColumns(0, i, 6); }),
                            AsCount([](IndexMapSubject& m, int i) { m.map.InsertedColumns(0, 1, i); }))},
        {"TGridIndexMap::RemovedColumns",
         W<IndexMapSubject>(AsCount([](IndexMapSubject& m, int i) { m.map.RemovedColumns(i, 1, 5); }),
                            AsCount([](IndexMapSubject& m, int i) { m.map.RemovedColumns(0, i, 5); }),
                            AsCount([](IndexMapSubject& m, int i) { m.map.RemovedColumns(0, 1, i); }))},
        {"TGridIndexMap::MovedColumn", W<IndexMapColumnsSubject>([](IndexMapColumnsSubject& m, int i) { m.map.MovedColumn(i, 0); },
                                                                 [](IndexMapColumnsSubject& m, int i) { m.map.MovedColumn(0, i); })},
        // ---- a sort's state, a print job's columns, a drag's rows
        {"TSortState::SortedRow", W<SortStateSubject>([](SortStateSubject& s, int i) { s.sort.SortedRow(i); })},
        {"TSortState::UnsortedRow", W<SortStateSubject>([](SortStateSubject& s, int i) { s.sort.UnsortedRow(i); })},
        {"TSortState::ColumnMoved", W<SortStateSubject>([](SortStateSubject& s, int i) { s.sort.ColumnMoved(i, 0); },
                                                        [](SortStateSubject& s, int i) { s.sort.ColumnMoved(0, i); })},
        {"TSortState::Swapped", W<SortStateSubject>([](SortStateSubject& s, int i) { s.sort.Swapped(i, 0); },
                                                    [](SortStateSubject& s, int i) { s.sort.Swapped(0, i); })},
        {"TSortState::FollowColumn", W<SortStateSubject>(AsCount([](SortStateSubject&, int i) {
             // A static function, so the subject is not used and cannot change. The number takes
             // each of the three places in turn: for 3 the calls are (3, 0, 1), (1, 3, 0) and (1,
             // 0, 3). If one of them throws, those after it are not reached.
             TSortState::FollowColumn(i, 0, 1), TSortState::FollowColumn(1, i, 0), TSortState::FollowColumn(1, 0, i);
         }))},
        {"TSortState::KeysFollow", W<SortStateSubject>(AsCount([](SortStateSubject& s, int i) { s.sort.KeysFollow(i, 0); }),
                                                       AsCount([](SortStateSubject& s, int i) { s.sort.KeysFollow(0, i); }))},
        {"TSortState::RowsMoved", W<SortStateSubject>(AsCount([](SortStateSubject& s, int i) { s.sort.RowsMoved(i, 0); }),
                                                      AsCount([](SortStateSubject& s, int i) { s.sort.RowsMoved(2, i); }))},
        {"TGridEditState::Target", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.Target(i, 0, "", u""); }),
                                                       AsCount([](EditStateSubject& e, int i) { e.edit.Target(0, i, "", u""); }))},
        {"TGridEditState::SetComboDefault", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.SetComboDefault(i); }))},
        {"TGridEditState::RowCopiedOver", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.RowCopiedOver(i, 2); }),
                                                              AsCount([](EditStateSubject& e, int i) { e.edit.RowCopiedOver(2, i); }))},
        {"TGridEditState::RowsSwapped", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.RowsSwapped(i, 2); }),
                                                            AsCount([](EditStateSubject& e, int i) { e.edit.RowsSwapped(2, i); }))},
        {"TGridEditState::RowsCut", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.RowsCut(i); }))},
        {"TGridEditState::RowGone", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.RowGone(i); }))},
        {"TGridEditState::RowShifted", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.RowShifted(i, 0); }),
                                                           AsCount([](EditStateSubject& e, int i) { e.edit.RowShifted(0, i); }))},
        {"TGridEditState::RowHidden", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.RowHidden(i, &e); }))},
        {"TGridEditState::RowShown", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) {
             // Row 2 is the edited row, so hiding it gives RowShown a hidden editor to bring back.
             // The address of the subject serves as the record: it is not null and stays valid
             // through both calls.
             e.edit.RowHidden(2, &e);
             // Must pass the same record as the line before, as that is how the hidden editor is
             // recognised; the walked number is the row it comes back to.
             e.edit.RowShown(&e, i);
         }))},
        {"TGridEditState::ColsInserted", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.ColsInserted(i, 1); }),
                                                             AsCount([](EditStateSubject& e, int i) { e.edit.ColsInserted(0, i); }))},
        {"TGridEditState::ColsRemoved", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.ColsRemoved(i, 1); }),
                                                            AsCount([](EditStateSubject& e, int i) { e.edit.ColsRemoved(1, i); }))},
        {"TGridEditState::ColMoved", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.ColMoved(i, 0); }),
                                                         AsCount([](EditStateSubject& e, int i) { e.edit.ColMoved(0, i); }))},
        {"TGridEditState::ColsSwapped", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.ColsSwapped(i, 2); }),
                                                            AsCount([](EditStateSubject& e, int i) { e.edit.ColsSwapped(2, i); }))},
        {"TGridEditState::ColHidden", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) { e.edit.ColHidden(i, 5); }))},
        {"TGridEditState::ColShown", W<EditStateSubject>(AsCount([](EditStateSubject& e, int i) {
             // Hides the edited column first, so that there is a hidden one to show. Without it
             // the two calls below would meet an editor whose column is in view.
             e.edit.ColHidden(2, 5);
             e.edit.ColShown(i, 5);
             // Walks the second argument, on whatever state the call above has left. For the
             // number 2 the first call names the hidden column itself, so this one then starts
             // from an editor already shown.
             e.edit.ColShown(0, i);
         }))},
        {"TGridPrintJob::ColWidth", W<PrintJobSubject>([](PrintJobSubject& p, int i) { p.job.ColWidth(i); })},
        {"TGridPrintJob::ColOffset", W<PrintJobSubject>([](PrintJobSubject& p, int i) { p.job.ColOffset(i); })},
        {"TGridPrintJob::SetColWidth", W<PrintJobSubject>([](PrintJobSubject& p, int i) { p.job.SetColWidth(i, 7); })},
        {"TGridPrintJob::SetColOffset", W<PrintJobSubject>([](PrintJobSubject& p, int i) { p.job.SetColOffset(i, 7); })},
        {"TOleDragState::RowsInserted",
         W<OleDragSubject>(AsCount([](OleDragSubject& d, int i) { d.drag.RowsInserted(i, 1); }),
                           AsCount([](OleDragSubject& d, int i) { d.drag.RowsInserted(0, i); }))},
        // ---- selected cells and sort keys
        {"TSelectState::CellAt", W<SelectStateSubject>([](SelectStateSubject& s, int i) { s.select.CellAt(i); })},
        {"TSelectState::HasCell", W<SelectStateSubject>(AsCount([](SelectStateSubject& s, int i) { s.select.HasCell(i, 1); }))},
        {"TSelectState::MarkCell", W<SelectStateSubject>(AsCount([](SelectStateSubject& s, int i) { s.select.MarkCell(i, 1, true); }))},
        {"TSortIndexList::GetSortColumns", W<SortKeysSubject>([](SortKeysSubject& k, int i) { k.keys.GetSortColumns(i); })},
        {"TSortIndexList::SortColumns", W<SortKeysSubject>([](SortKeysSubject& k, int i) { k.keys.SortColumns(i); })},
        {"TSortIndexList::SetSortColumns", W<SortKeysSubject>([](SortKeysSubject& k, int i) { k.keys.SetSortColumns(i, 3); })},
        {"TSortIndexList::GetSortDirections", W<SortKeysSubject>([](SortKeysSubject& k, int i) { k.keys.GetSortDirections(i); })},
        {"TSortIndexList::SortDirections", W<SortKeysSubject>([](SortKeysSubject& k, int i) { k.keys.SortDirections(i); })},
        {"TSortIndexList::SetSortDirections",
         W<SortKeysSubject>([](SortKeysSubject& k, int i) { k.keys.SetSortDirections(i, false); })},
        {"TSortIndexList::FindIndex", W<SortKeysSubject>(AsCount([](SortKeysSubject& k, int i) { k.keys.FindIndex(i); }))},
        {"TSortIndexList::ToggleIndex", W<SortKeysSubject>(AsCount([](SortKeysSubject& k, int i) { k.keys.ToggleIndex(i); }))},
        {"TSortIndexList::AddIndex", W<SortKeysSubject>(AsCount([](SortKeysSubject& k, int i) { k.keys.AddIndex(i, true); }))},
        // ---- the grid's footer, filter, selection, checks and file cells
        {"TFloatingFooter::GetColumnCalc",
         W<GridPartsSubject>([](GridPartsSubject& g, int i) { g.g->FloatingFooter().GetColumnCalc(i); })},
        {"TFloatingFooter::SetColumnCalc",
         W<GridPartsSubject>([](GridPartsSubject& g, int i) { g.g->FloatingFooter().SetColumnCalc(i, acMAX); })},
        {"TFilter::Items", W<GridPartsSubject>([](GridPartsSubject& g, int i) { g.g->Filter().Items(i); })},
        {"TFilter::SetItem", W<GridPartsSubject>([](GridPartsSubject& g, int i) {
             // A new entry with one condition. State gives the filter by its count, so a SetItem
             // that made the list longer would show, while the replaced condition would not.
             TFilterData d;
             d.Condition = "x";
             g.g->Filter().SetItem(i, d);
         })},
        {"TFilter::GetColFilter", W<GridPartsSubject>(AsCount([](GridPartsSubject& g, int i) { g.g->Filter().GetColFilter(i); }))},
        {"TExStringGrid::GetSelectedCell", W<GridPartsSubject>([](GridPartsSubject& g, int i) { g.g->GetSelectedCell(i); })},
        {"TExStringGrid::QueryInsertRow", W<GridPartsSubject>([](GridPartsSubject& g, int i) { g.g->QueryInsertRow(i); })},
        {"TExStringGrid::SetComboSelection", W<GridPartsSubject>([](GridPartsSubject& g, int i) { g.g->SetComboSelection(i); })},
        {"TExStringGridCheck::Correct", W<GridPartsSubject>([](GridPartsSubject&, int i) {
             // The check is built without a grid and the subject is unnamed, so nothing here
             // reaches the subject. The two calls walk the column and then the row, with the other
             // at 0.
             TExStringGridCheck check(nullptr);
             check.Correct(i, 0, "x");
             check.Correct(0, i, "x");
         })},
        {"TExStringGridCheck::MarkError", W<GridPartsSubject>([](GridPartsSubject&, int i) {
             // As with Correct, the check has no grid to mark the error in, and column and row are
             // walked one after the other.
             TExStringGridCheck check(nullptr);
             check.MarkError(i, 0, "x");
             check.MarkError(0, i, "x");
         })},
        {"TBaseGrid::SizeChanged", W<GridPartsSubject>(AsCount([](GridPartsSubject& g, int i) {
             // The qualified name runs the base grid's own version, past the one in TExStringGrid,
             // which has its own entry. The size that is not walked is the grid's current one, 5
             // when filled.
             g.g->TBaseGrid::SizeChanged(i, g.g->RowCount());
             // Reads the column count again instead of reusing an earlier value, so it fits the
             // grid as the first call left it.
             g.g->TBaseGrid::SizeChanged(g.g->ColCount(), i);
         }))},
        {"TExStringGrid::SizeChanged", W<GridPartsSubject>(AsCount([](GridPartsSubject& g, int i) {
             // Unqualified, so it takes the version of TExStringGrid, with the same two steps as
             // for the base.
             g.g->SizeChanged(i, g.g->RowCount());
             g.g->SizeChanged(g.g->ColCount(), i);
         }))},
        {"TWideTextShadow::Expect", W<ShadowSubject>(AsCount([](ShadowSubject& s, int i) { s.shadow.Expect(s.ansi, i, 1, u"x"); }),
                                                     AsCount([](ShadowSubject& s, int i) { s.shadow.Expect(s.ansi, 0, i, u"x"); }))},
        {"TWideTextShadow::ExpectUndo",
         W<ShadowSubject>(AsCount([](ShadowSubject& s, int i) { s.shadow.ExpectUndo(s.ansi, i); }))},
        {"TWideTextShadow::Get", W<ShadowSubject>(AsCount([](ShadowSubject& s, int i) { (void)s.shadow.Get(s.ansi, i); }))},
        {"TWideTextShadow::Sync", W<ShadowSubject>(AsCount([](ShadowSubject& s, int i) { s.shadow.Sync(s.ansi, i); }))},
        {"TCapitalCheck::Correct", W<GridPartsSubject>([](GridPartsSubject&, int i) {
             // Again built without a grid, so the given text x and the walked column or row are
             // what Correct has to work with.
             TCapitalCheck check(nullptr);
             check.Correct(i, 0, "x");
             check.Correct(0, i, "x");
         })},
    };
    // Merged before the file cells, whose entries are added one at a time with their class name
    // put in front.
    w.insert(parts.begin(), parts.end());

    // The file cells: through the store's own interface and through the grid's.
    auto cellCalls = [](auto get) {
        using S = FileCellsSubject;
        // Builds the list of cell calls once for any get that turns the subject into a reference.
        // The type get returns decides which interface the calls go through. The walkers capture
        // get by copy, because the parameter is gone once this lambda has returned. The names have
        // no class in front; the two loops below add it.
        return Walkers{
            {"RealCol", W<S>([get](S& s, int i) { get(s).RealCol(i); })},
            {"CellText", W<S>([get](S& s, int i) { get(s).CellText(i, 0); }, [get](S& s, int i) { get(s).CellText(0, i); })},
            {"IsBaseCell", W<S>([get](S& s, int i) { get(s).IsBaseCell(i, 0); }, [get](S& s, int i) { get(s).IsBaseCell(0, i); })},
            {"Span", W<S>([get](S& s, int i) { get(s).Span(i, 0); }, [get](S& s, int i) { get(s).Span(0, i); })},
            {"IsFixedCell", W<S>([get](S& s, int i) { get(s).IsFixedCell(i, 0); }, [get](S& s, int i) { get(s).IsFixedCell(0, i); })},
            {"Alignment", W<S>([get](S& s, int i) {
                 // The answers come back through h and v. They are dropped, and both calls write
                 // to the same pair.
                 platform::TAlignment h;
                 TVAlignment v;
                 get(s).Alignment(i, 0, h, v);
                 get(s).Alignment(0, i, h, v);
             })},
            {"CellLook", W<S>([get](S& s, int i) {
                 // CellLook writes into a brush and a font made for this call, so nothing carries
                 // over from one number to the next. The second pass works on what the first has
                 // left in them.
                 platform::TBrush brush;
                 platform::TFont font;
                 get(s).CellLook(i, 0, brush, font);
                 get(s).CellLook(0, i, brush, font);
             })},
            {"ExportNotification", W<S>(AsCount([get](S& s, int i) { get(s).ExportNotification(esExportNewRow, i); }))},
            {"LoadCell", W<S>([get](S& s, int i) { get(s).LoadCell(i, 0, "n"); }, [get](S& s, int i) { get(s).LoadCell(0, i, "n"); })},
            {"SetColCount", W<S>(AsCount([get](S& s, int i) { get(s).SetColCount(i); }))},
            {"SetRowCount", W<S>(AsCount([get](S& s, int i) { get(s).SetRowCount(i); }))},
        };
    };
    // The explicit return type matters: without the reference the lambda would return a copy of
    // cells, and the calls would miss the subject's own object.
    for (const auto& [name, walker] : cellCalls([](FileCellsSubject& s) -> TExGridFileCells& { return s.cells; }))
        w.emplace("TExGridFileCells::" + name, walker);
    // The same object seen as its base interface. A method that differs between the two views is
    // thus walked both ways, under keys such as TGridCellStore::CellText and
    // TExGridFileCells::CellText.
    for (const auto& [name, walker] : cellCalls([](FileCellsSubject& s) -> TGridCellStore& { return s.cells; }))
        w.emplace("TGridCellStore::" + name, walker);

    using namespace chart;
    // A key names the class whose method is meant, while the object may be of a class derived from
    // it: the TCustomBarSeries entries run on a TBarSeries and the TCustomSeries entries on a
    // TLineSeries.
    const Walkers charts = {
        // ---- the series' drawing hooks
        {"TBarSeries::CalcXPos", W<BarSubject>([](BarSubject& s, int i) { s.series->CalcXPos(i); })},
        {"TBarSeries::CalcYPos", W<BarSubject>([](BarSubject& s, int i) { s.series->CalcYPos(i); })},
        {"TBarSeries::DrawMark", W<BarSubject>([](BarSubject& s, int i) { s.series->DrawMark(i, "m", APosition); })},
        {"TBarSeries::DrawSeriesForward", W<BarSubject>([](BarSubject& s, int i) { s.series->DrawSeriesForward(i); })},
        {"THorizBarSeries::CalcXPos", W<HorizBarSubject>([](HorizBarSubject& s, int i) { s.series->CalcXPos(i); })},
        {"THorizBarSeries::CalcYPos", W<HorizBarSubject>([](HorizBarSubject& s, int i) { s.series->CalcYPos(i); })},
        {"THorizBarSeries::DrawMark", W<HorizBarSubject>([](HorizBarSubject& s, int i) { s.series->DrawMark(i, "m", APosition); })},
        {"THorizBarSeries::DrawSeriesForward",
         W<HorizBarSubject>([](HorizBarSubject& s, int i) { s.series->DrawSeriesForward(i); })},
        {"TCustomBarSeries::DrawLegendShape",
         W<BarSubject>([](BarSubject& s, int i) { s.series->DrawLegendShape(i, {0, 0, 10, 10}); })},
        {"TCustomBarSeries::DrawValue", W<BarSubject>([](BarSubject& s, int i) { s.series->DrawValue(i); })},
        {"TCustomBarSeries::GetBarStyle", W<BarSubject>([](BarSubject& s, int i) { s.series->GetBarStyle(i); })},
        {"TCustomBarSeries::GetOriginPos", W<BarSubject>([](BarSubject& s, int i) { s.series->GetOriginPos(i); })},
        {"TCustomBarSeries::InternalGetOriginPos",
         W<BarSubject>([](BarSubject& s, int i) { s.series->InternalGetOriginPos(i, 0); })},
        {"TCustomBarSeries::PointOrigin", W<BarSubject>([](BarSubject& s, int i) { s.series->PointOrigin(i, true); })},
        {"TCustomBarSeries::PrepareLegendCanvas", W<BarSubject>([](BarSubject& s, int i) {
             // Colour and brush style are passed as variables because PrepareLegendCanvas may
             // change them. They start from fixed values, so a call does not depend on the one
             // before, and what it leaves in them is dropped.
             TColor c = 0;
             platform::TBrushStyle b{};
             s.series->PrepareLegendCanvas(i, c, b);
         })},
        {"TCustomSeries::CalcStackedPos", W<LineSubject>([](LineSubject& s, int i) { s.series->CalcStackedPos(i, 5); })},
        {"TCustomSeries::CalcXPos", W<LineSubject>([](LineSubject& s, int i) { s.series->CalcXPos(i); })},
        {"TCustomSeries::CalcYPos", W<LineSubject>([](LineSubject& s, int i) { s.series->CalcYPos(i); })},
        {"TCustomSeries::ClickedPointer", W<LineSubject>([](LineSubject& s, int i) { s.series->ClickedPointer(i, 1, 1, 1, 1); })},
        {"TCustomSeries::DoGetPointerStyle", W<LineSubject>([](LineSubject& s, int i) { s.series->DoGetPointerStyle(i); })},
        {"TCustomSeries::DrawLegendShape",
         W<LineSubject>([](LineSubject& s, int i) { s.series->DrawLegendShape(i, {0, 0, 10, 10}); })},
        {"TCustomSeries::DrawMark", W<LineSubject>([](LineSubject& s, int i) { s.series->DrawMark(i, "m", APosition); })},
        {"TCustomSeries::DrawPointer", W<LineSubject>([](LineSubject& s, int i) { s.series->DrawPointer(5, 5, 0, i); })},
        {"TCustomSeries::DrawValue", W<LineSubject>([](LineSubject& s, int i) { s.series->DrawValue(i); })},
        {"TCustomSeries::GetOriginPos", W<LineSubject>([](LineSubject& s, int i) { s.series->GetOriginPos(i); })},
        {"TCustomSeries::PointOrigin", W<LineSubject>([](LineSubject& s, int i) { s.series->PointOrigin(i, true); })},
        {"THorizLineSeries::DrawMark",
         W<HorizLineSubject>([](HorizLineSubject& s, int i) { s.series->DrawMark(i, "m", APosition); })},
        {"TLineSeries::PrepareLegendCanvas", W<LineSubject>([](LineSubject& s, int i) {
             TColor c = 0;
             platform::TBrushStyle b{};
             s.series->PrepareLegendCanvas(i, c, b);
         })},
        {"TFastLineSeries::CalcPosition", W<FastLineSubject>([](FastLineSubject& s, int i) {
             // The position comes back in x and y. They start at 0 and are dropped, since the
             // point of the entry is the call with the walked index.
             int x = 0, y = 0;
             s.series->CalcPosition(i, x, y);
         })},
        {"TFastLineSeries::DrawLegendShape",
         W<FastLineSubject>([](FastLineSubject& s, int i) { s.series->DrawLegendShape(i, {0, 0, 10, 10}); })},
        {"TFastLineSeries::DrawMark", W<FastLineSubject>([](FastLineSubject& s, int i) { s.series->DrawMark(i, "m", APosition); })},
        {"TFastLineSeries::DrawValue", W<FastLineSubject>([](FastLineSubject& s, int i) { s.series->DrawValue(i); })},
        {"TFastLineSeries::NotifyNewValue",
         W<FastLineSubject>([](FastLineSubject& s, int i) { s.series->NotifyNewValue(s.series, i); })},
        {"TFastLineSeries::PrepareLegendCanvas", W<FastLineSubject>([](FastLineSubject& s, int i) {
             TColor c = 0;
             platform::TBrushStyle b{};
             s.series->PrepareLegendCanvas(i, c, b);
         })},
        {"TAreaSeries::DrawLegendShape", W<AreaSubject>([](AreaSubject& s, int i) { s.series->DrawLegendShape(i, {0, 0, 10, 10}); })},
        {"TAreaSeries::DrawSeriesForward", W<AreaSubject>([](AreaSubject& s, int i) { s.series->DrawSeriesForward(i); })},
        {"TAreaSeries::GetOriginPos", W<AreaSubject>([](AreaSubject& s, int i) { s.series->GetOriginPos(i); })},
        {"TAreaSeries::PrepareLegendCanvas", W<AreaSubject>([](AreaSubject& s, int i) {
             TColor c = 0;
             platform::TBrushStyle b{};
             s.series->PrepareLegendCanvas(i, c, b);
         })},
        {"THorizAreaSeries::DrawMark",
         W<HorizAreaSubject>([](HorizAreaSubject& s, int i) { s.series->DrawMark(i, "m", APosition); })},
        {"TCircledSeries::PrepareLegendCanvas", W<PieHookSubject>([](PieHookSubject& s, int i) {
             TColor c = 0;
             platform::TBrushStyle b{};
             // Qualified to run the version of TCircledSeries on a pie. The pie's own
             // PrepareLegendCanvas has an entry further down, which calls it without the
             // qualification.
             s.series->TCircledSeries::PrepareLegendCanvas(i, c, b);
         })},
        {"TPieSeries::AddSampleValues", W<PieHookSubject>(AsCount([](PieHookSubject& s, int i) {
             // The number is how many sample points to add, so a huge one would ask for that many
             // points. 1000 is passed on and 1001 is left out, in which case the entry does
             // nothing. Zero and negative numbers are passed on.
             if (i <= 1000) s.series->AddSampleValues(i);
         }))},
        {"TPieSeries::BelongsToOtherSlice", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->BelongsToOtherSlice(i); })},
        {"TPieSeries::CalcExplodedOffset", W<PieHookSubject>([](PieHookSubject& s, int i) {
             // Both offsets are outputs, start at 0 and are dropped after the call.
             int x = 0, y = 0;
             s.series->CalcExplodedOffset(i, x, y);
         })},
        {"TPieSeries::CalcExplodedRadius", W<PieHookSubject>([](PieHookSubject& s, int i) {
             int x = 0, y = 0;
             s.series->CalcExplodedRadius(i, x, y);
         })},
        {"TPieSeries::CalcXPos", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->CalcXPos(i); })},
        {"TPieSeries::CompareSlice", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->CompareSlice(i, 0); },
                                                       [](PieHookSubject& s, int i) { s.series->CompareSlice(0, i); })},
        {"TPieSeries::Delete", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->Delete(i); })},
        {"TPieSeries::DrawLegendShape",
         W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->DrawLegendShape(i, {0, 0, 10, 10}); })},
        {"TPieSeries::DrawMark", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->DrawMark(i, "m", APosition); })},
        {"TPieSeries::DrawValue", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->DrawValue(i); })},
        {"TPieSeries::IsOtherSlicePoint", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->IsOtherSlicePoint(i); })},
        {"TPieSeries::LegendToValueIndex", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->LegendToValueIndex(i); })},
        {"TPieSeries::PrepareLegendCanvas", W<PieHookSubject>([](PieHookSubject& s, int i) {
             TColor c = 0;
             platform::TBrushStyle b{};
             s.series->PrepareLegendCanvas(i, c, b);
         })},
        {"TPieSeries::SliceBrushStyle", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->SliceBrushStyle(i); })},
        {"TPieSeries::SliceEndZ", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->SliceEndZ(i); })},
        {"TPieSeries::SwapValueIndex", W<PieHookSubject>([](PieHookSubject& s, int i) { s.series->SwapValueIndex(i, 0); },
                                                         [](PieHookSubject& s, int i) { s.series->SwapValueIndex(0, i); })},
        // ---- values passed between linked series
        {"TChartSeries::AddChartValue", W<BarSubject>([](BarSubject& s, int i) {
             // The index belongs to the source, s.series, while the receiver is an empty series
             // that lives for this call. State describes the source, so what arrives in the
             // receiver is not in the text.
             TBarSeries other(nullptr);
             other.AddChartValue(*s.series, i);
         })},
        {"TChartSeries::AddedValue", W<BarSubject>([](BarSubject& s, int i) {
             // The same pairing as for AddChartValue: the source's index is walked and the
             // receiver starts empty.
             TBarSeries other(nullptr);
             other.AddedValue(*s.series, i);
         })},
        {"TChartSeries::DeletedValue", W<BarSubject>([](BarSubject& s, int i) {
             TBarSeries other(nullptr);
             // The receiver needs a point before a deletion can be passed on to it. It gets a
             // single one, so of the source's indexes 0, 1 and 2 just 0 has a counterpart here.
             other.AddXY(1, 1);
             other.DeletedValue(*s.series, i);
         })},
        {"TChartSeries::NotifyNewValue", W<BarSubject>([](BarSubject& s, int i) { s.series->NotifyNewValue(s.series, i); })},
        {"TChartSeries::NotifyValue", W<BarSubject>([](BarSubject& s, int i) { s.series->NotifyValue(veAdd, i); })},
        {"TChartSeries::CheckSampleCount", W<BarSubject>(AsCount([](BarSubject& s, int i) { s.series->CheckSampleCount(i); }))},
        // ---- marks
        {"TSeriesMarks::MarkItem", W<BarSubject>([](BarSubject& s, int i) { s.series->Marks().MarkItem(i); })},
        {"TSeriesMarks::TextWidth", W<BarSubject>([](BarSubject& s, int i) { s.series->Marks().TextWidth(i); })},
        {"TSeriesMarks::UsePosition", W<BarSubject>([](BarSubject& s, int i) {
             // A new position for each call, so the shared APosition is neither read nor written
             // by the marks' own methods.
             TSeriesMarkPosition p;
             s.series->Marks().UsePosition(i, p);
         })},
        {"TSeriesMarks::AntiOverlap", W<BarSubject>([](BarSubject& s, int i) {
             // AntiOverlap takes two indexes. This lambda walks the second with the first at 0,
             // and the next one swaps their parts.
             TSeriesMarkPosition p;
             s.series->Marks().AntiOverlap(0, i, p);
         }, [](BarSubject& s, int i) {
             TSeriesMarkPosition p;
             s.series->Marks().AntiOverlap(i, 0, p);
         })},
        {"TSeriesMarks::InternalDraw", W<BarSubject>([](BarSubject& s, int i) {
             // The walked number is the point's index; the text and the 0 before it stay the same.
             TSeriesMarkPosition p;
             s.series->Marks().InternalDraw(i, 0, "m", p);
         })},
        // ---- the chart, its legend, axes and tools
        {"TCustomChart::FormattedLegend", W<FullChartSubject>([](FullChartSubject& c, int i) { c.chart.FormattedLegend(i); })},
        {"TCustomChart::FormattedValueLegend",
         W<FullChartSubject>([](FullChartSubject& c, int i) { c.chart.FormattedValueLegend(c.series, i); })},
        {"TCustomChart::InternalFormattedLegend",
         W<FullChartSubject>([](FullChartSubject& c, int i) { c.chart.InternalFormattedLegend(c.chart.Legend(), i); })},
        {"TCustomChartLegend::ColumnWidths", W<LegendSubject>([](LegendSubject& c, int i) { c.chart.Legend().ColumnWidths(i); })},
        {"TCustomChartLegend::SetColumnWidths",
         W<LegendSubject>([](LegendSubject& c, int i) { c.chart.Legend().SetColumnWidths(i, 33); })},
        {"TCustomChartLegend::DoMouseDown", W<FullChartSubject>([](FullChartSubject& c, int i) { c.chart.Legend().DoMouseDown(i); })},
        {"TCustomChartLegend::FormattedLegend",
         W<FullChartSubject>([](FullChartSubject& c, int i) { c.chart.Legend().FormattedLegend(i); })},
        {"TCustomChartLegend::FormattedValue",
         W<FullChartSubject>([](FullChartSubject& c, int i) { c.chart.Legend().FormattedValue(c.series, i); })},
        {"TCustomAxisPanel::MakeStandardAxis",
         W<StandardAxesSubject>([](StandardAxesSubject& c, int i) { c.chart.MakeStandardAxis(i); })},
        {"TChartCustomToolAxis::ReadAxisID", W<StandardAxesSubject>([](StandardAxesSubject& c, int i) {
             auto* tool = new TChartCustomToolAxis(nullptr);
             // The tool joins the chart before it reads an axis number, because the axes that
             // number refers to are those of the chart. The tool is left with the chart; nothing
             // here deletes it.
             tool->SetParentChart(&c.chart);
             tool->ReadAxisID(i);
         })},
        {"TChartAxis::DrawGrids", W<FullChartSubject>(AsCount([](FullChartSubject& c, int i) {
             // Draws anew before each call. DrawGrids receives just a number, so the canvas and
             // the axis layout it works with have to come from a drawing that went before.
             c.chart.Draw(c.bmp.Canvas(), {0, 0, 400, 300});
             c.chart.LeftAxis().DrawGrids(i);
         }))},
        {"TChartAxis::CalcLabelsIncrement",
         W<FullChartSubject>(AsCount([](FullChartSubject& c, int i) { c.chart.LeftAxis().CalcLabelsIncrement(i); }))},
        {"TChartAxis::CalcDateTimeIncrement",
         W<FullChartSubject>(AsCount([](FullChartSubject& c, int i) { c.chart.BottomAxis().CalcDateTimeIncrement(i); }))},
        {"TChartValueList::Locate", W<BarSubject>(AsCount([](BarSubject& s, int i) { s.series->YValues().Locate(20, i, 2); }),
                                                  AsCount([](BarSubject& s, int i) { s.series->YValues().Locate(20, 0, i); }))},
        {"TChartFunction::CalculatePeriod", W<BarSubject>(AsCount([](BarSubject& s, int i) {
             TLineSeries out(nullptr);
             auto* f = new TChartFunction(nullptr);
             // The function is given to a series that lives for this call and is not deleted here.
             // The points it works on are those of the subject's series, passed in below.
             out.SetFunction(f);
             // Walks the first index with the last held at 2, the final one of the three points.
             // The next call holds the first at 0 and walks the last.
             f->CalculatePeriod(*s.series, 1, i, 2);
             f->CalculatePeriod(*s.series, 1, 0, i);
         }))},
    };
    w.insert(charts.begin(), charts.end());

    using namespace frame;
    using namespace flat;
    const Walkers controls = {
        // ---- the menu stylers' colour pairs
        {"TGradientBar::GetGradientColor", W<StylersSubject>([](StylersSubject& s, int i) { s.bar.GetGradientColor(i); })},
        {"TGradientBar::SetGradientColor", W<StylersSubject>([](StylersSubject& s, int i) { s.bar.SetGradientColor(i, 5); })},
        {"TCheckRadioBar::GetCheckColor", W<StylersSubject>([](StylersSubject& s, int i) { s.bar.GetCheckColor(i); })},
        {"TCheckRadioBar::SetCheckColor", W<StylersSubject>([](StylersSubject& s, int i) { s.bar.SetCheckColor(i, 5); })},
        {"TCheckRadioBar::GetRadioColor", W<StylersSubject>([](StylersSubject& s, int i) { s.bar.GetRadioColor(i); })},
        {"TCheckRadioBar::SetRadioColor", W<StylersSubject>([](StylersSubject& s, int i) { s.bar.SetRadioColor(i, 5); })},
        {"TRootItem::GetHoverColor", W<StylersSubject>([](StylersSubject& s, int i) { s.root.GetHoverColor(i); })},
        {"TRootItem::SetHoverColor", W<StylersSubject>([](StylersSubject& s, int i) { s.root.SetHoverColor(i, 5); })},
        {"TRootItem::GetSelectedColor", W<StylersSubject>([](StylersSubject& s, int i) { s.root.GetSelectedColor(i); })},
        {"TRootItem::SetSelectedColor", W<StylersSubject>([](StylersSubject& s, int i) { s.root.SetSelectedColor(i, 5); })},
        {"TTabMargin::SetMargin", W<StylersSubject>([](StylersSubject&, int i) {
             // A margin set of its own for each call. State cannot see it, so the entry has to
             // check the outcome itself.
             TTabMargin m;
             m.SetMargin(i, 3);
             // Numbers outside 0 to 2 must store nothing. SetMargin(3, 3) has to leave the three
             // margins at zero, or the throw reports it; SetMargin(1, 3) is allowed to store its
             // 3. The check relies on a new TTabMargin starting with zeros.
             if ((i < 0 || i > 2) && (m.LeftMargin() || m.TopMargin() || m.RightMargin())) throw std::logic_error("stored");
         })},
        // ---- the flat controls' colour slots
        {"TFlatCheckBox::SetColors", W<FlatColoursSubject>([](FlatColoursSubject& f, int i) { f.box->SetColors(i, 5); })},
        {"TFlatCheckBox::SetExColors", W<FlatColoursSubject>([](FlatColoursSubject& f, int i) { f.box->SetExColors(i, 7); })},
        {"TFlatPanel::SetColors", W<FlatColoursSubject>([](FlatColoursSubject& f, int i) { f.panel->SetColors(i, 5); })},
        {"TFlatCheckListBox::SetColors", W<FlatColoursSubject>([](FlatColoursSubject& f, int i) {
             // Slot 4 is the check list's check colour, valid here although it lies past the count
             // of 4 that the subject reports. It is left out so that a rightful change is not
             // taken for one past the end. The TFlatRowList entry below has no such exception, as
             // the slot belongs to the check list.
             if (i != 4) f.checks->SetColors(i, 5);
         })},
        {"TFlatRowList::SetColors", W<FlatColoursSubject>([](FlatColoursSubject& f, int i) { f.checks->TFlatRowList::SetColors(i, 5); })},
        {"TFlatRowList::SetExColors", W<FlatColoursSubject>([](FlatColoursSubject& f, int i) { f.checks->SetExColors(i, 7); })},
        {"TFlatColorComboBox::SetColors", W<FlatColoursSubject>([](FlatColoursSubject& f, int i) { f.combo->SetColors(i, 5); })},
        {"TFlatColorComboBox::SetExColors", W<FlatColoursSubject>([](FlatColoursSubject& f, int i) { f.combo->SetExColors(i, 7); })},
        {"TFlatColorComboBox::ItemColor", W<FlatColoursSubject>([](FlatColoursSubject& f, int i) { f.combo->ItemColor(i); })},
        {"TFlatColorComboBox::DrawItem", W<FlatColoursSubject>([](FlatColoursSubject& f, int i) {
             // DrawItem is called directly here, outside a painting, so the entry holds the canvas
             // for the drawing and gives it back afterwards. The two calls belong together.
             f.combo->Canvas()->Lock();
             f.combo->DrawItem(i, {0, 0, 50, 12}, {});
             f.combo->Canvas()->Unlock();
         })},
        // ---- the colour cube, selector and table picker
        {"TExColorCubePanel::Cell", W<CubeSubject>([](CubeSubject& c, int i) { c.cube->Cell(i); })},
        {"TExColorCubePanel::PtInCell", W<CubeSubject>([](CubeSubject& c, int i) { c.cube->PtInCell(i, {10, 10}); })},
        {"TExColorCubePanel::DrawColorCube", W<CubeSubject>([](CubeSubject& c, int i) { c.cube->DrawColorCube(i); })},
        {"TExColorCubePanel::DrawHotBorder", W<CubeSubject>([](CubeSubject& c, int i) { c.cube->DrawHotBorder(i); })},
        {"TExColorCubePanel::DrawSelectedBorder", W<CubeSubject>([](CubeSubject& c, int i) { c.cube->DrawSelectedBorder(i); })},
        {"TExColorCubePanel::SetSelectedIndexAndColor",
         W<CubeSubject>(AsCount([](CubeSubject& c, int i) { c.cube->SetSelectedIndexAndColor(platform::clRed, i); }))},
        {"TExSelectorPanel::DrawItem", W<SelectorPanelSubject>([](SelectorPanelSubject& s, int i) { s.panel->DrawItem(i, false); })},
        {"TExSelectorPanel::SetItemIndex",
         W<SelectorPanelSubject>([](SelectorPanelSubject& s, int i) { s.panel->SetItemIndex(i); })},
        {"TExTableSelectorPanel::CellRect",
         W<SelectorPanelSubject>(AsCount([](SelectorPanelSubject& s, int i) { s.table->CellRect(i, 1); }),
                                 AsCount([](SelectorPanelSubject& s, int i) { s.table->CellRect(1, i); }))},
        {"TExTableSelectorPanel::InvalidateSelection",
         W<SelectorPanelSubject>(AsCount([](SelectorPanelSubject& s, int i) { s.table->InvalidateSelection(i, 1); }),
                                 AsCount([](SelectorPanelSubject& s, int i) { s.table->InvalidateSelection(1, i); }))},
        // ---- the calculator's extra buttons and the parameter tree
        {"TExtraButtons::Caption", W<ExtraButtonsSubject>([](ExtraButtonsSubject& e, int i) { e.buttons.Caption(i); })},
        {"TTabForm::GetEx", W<ExtraButtonsSubject>([](ExtraButtonsSubject& e, int i) { e.tab->GetEx(i); })},
        {"TTabForm::SetEx", W<ExtraButtonsSubject>([](ExtraButtonsSubject& e, int i) { e.tab->SetEx(i, true); })},
        {"TParamTree::GetParamItemRefCount",
         W<ParamTreeSubject>([](ParamTreeSubject& p, int i) { p.tree->GetParamItemRefCount(i); })},
        {"TParamTree::GetParamItemRefs", W<ParamTreeSubject>([](ParamTreeSubject& p, int i) { p.tree->GetParamItemRefs(i, 0); },
                                                             [](ParamTreeSubject& p, int i) { p.tree->GetParamItemRefs(1, i); })},
        {"TParamTree::GetParamRefs", W<ParamTreeSubject>([](ParamTreeSubject& p, int i) { p.tree->GetParamRefs(i); })},
    };
    // The last table goes in, and w then holds the entries of all four stages.
    w.insert(controls.begin(), controls.end());
}

}  // namespace indexwalk
