// Copying cells to the clipboard as TAB-separated text (plus the rich text of the first
// cell), cutting, and pasting text back over the cells.
#include <algorithm>

#include "platform/Streaming.h"
#include "platform/controls/Grids.h"
#include "platform/system/Clipboard.h"
#include "base/StrUtils.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/grid/GridFiles.h"

using namespace platform;

namespace grid {

// Turns cells into lines of TAB-separated fields and spreads such text back over cells. CopyText
// builds the text, CopyFunc puts it on the clipboard with optional rich text and cell data, and a
// cut empties its cells only after that copy. PasteFunc picks the first enabled format it finds,
// and PasteText handles plain text. ClipboardOrigin and LastClipOperation carry the source corner
// and the kind of operation from the copy to PasteNotify. Ranges hold shown columns, so RemapCol
// must turn them into real columns before SetCellEx, GetCellEx or ClipEditable is called.
bool TExStringGrid::ClipEditable(int ACol, int ARow)
{
    if (Navigation.AllowClipboardAlways) return true;
    // One of three states is enough here. OleDropPaste sets oleDropping around its paste, so a
    // grid closed to editing can still take dropped text. The cell's own read-only check comes
    // after this, with the result so far passed in.
    bool can = (Options() & goEditing) || MouseActions.RangeSelectAndEdit || oleDrag_.oleDropping;
    GetCellReadOnly(ACol, ARow, can);
    return can;
}

// ACol is a shown column; the merge test and the write use the real one. When the two differ, the
// cell is also repainted at its shown place.
void TExStringGrid::PasteInCell(int ACol, int ARow, const std::string& Value)
{
    const int c = RemapCol(ACol);
    // A merged block takes its text from the field of its base cell alone: the fields of the
    // cells it covers (empty in a copy of it) would write over that text.
    if (!IsBaseCell(c, ARow)) return;
    SetCellEx(c, ARow, Value);
    if (c != ACol) RepaintCell(ACol, ARow);
}

// Widens the selection so that a merged block at its top-left or bottom-right corner is taken
// whole. The copy and paste methods call it before they read Selection(), since a range cut
// through a block would start at a covered cell.
void TExStringGrid::CorrectSelection()
{
    TGridRect s = Selection();
    bool changed = false;
    if (IsMergedCell(RemapCol(s.Left), s.Top)) {
        const TPoint b = BaseCell(RemapCol(s.Left), s.Top);
        if (RemapColInv(b.X) != s.Left || b.Y != s.Top) {
            s.Left = RemapColInv(b.X);
            s.Top = b.Y;
            changed = true;
        }
    }
    if (IsMergedCell(RemapCol(s.Right), s.Bottom)) {
        const TPoint b = BaseCell(RemapCol(s.Right), s.Bottom);
        const TPoint span = CellSpan(b.X, b.Y);
        // The span counts the cells beyond the base cell: a block based at column 2 with span.X =
        // 1 ends at column 3.
        const int right = RemapColInv(b.X) + std::max(0, span.X), bottom = b.Y + std::max(0, span.Y);
        if (right != s.Right || bottom != s.Bottom) {
            // The larger edge wins, so this step can widen the selection but not shrink it.
            s.Right = std::max(s.Right, right);
            s.Bottom = std::max(s.Bottom, bottom);
            changed = true;
        }
    }
    if (changed) SetSelection(s);
}

// Builds the text for both the clipboard and a text drag. R holds shown columns. With Disjunct
// set, unmarked rows or columns inside R are left out; when both kinds of marking are on, only the
// column marks filter.
std::string TExStringGrid::CopyText(const TGridRect& R, bool Disjunct)
{
    const bool manyRows = R.Bottom > R.Top;
    std::string out;
    for (int r = R.Top; r <= R.Bottom; ++r) {
        if (MouseActions.DisjunctRowSelect && !RowMarked(r) && Disjunct && !MouseActions.DisjunctColSelect)
            continue;
        ExportNotification(esExportNewRow, r);
        std::string line;
        bool wrote = false;
        for (int c = R.Left; c <= R.Right; ++c) {
            if (MouseActions.DisjunctColSelect && !GetColSelect(c) && Disjunct) continue;
            const int rc = RemapCol(c);
            std::string s = ExportCell(rc, r);
            // Text with a closing tag is taken as HTML and stripped, unless tags are to be copied.
            // The rich text test is reached only when this one does not apply.
            if (!Navigation.CopyHTMLTagsToClipboard && s.find("</") != std::string::npos) s = GetStrippedCell(rc, r);
            else if (s.find("{\\") != std::string::npos) s = RichCellText(rc, r);  // rich text as its plain text
            // quoted when a paste would cut it or read it quoted, so that it pastes back
            line += CopyField(s, CopyBreaksAs11());
            line += '\t';
            wrote = true;
        }
        // Each field was followed by a TAB, so the last one is one too many: "a\tb\t" becomes
        // "a\tb". A row with no field written has nothing to remove, and pop_back on an empty
        // string is undefined.
        if (wrote) line.pop_back();
        out += line;
        // A single row stays without a line break, so one copied cell gives just its text. With
        // more rows each line ends in CR LF, the last one too: two rows of two give
        // "a\tb\r\nc\td\r\n".
        if (manyRows) out += "\r\n";
    }
    return out;
}

// Puts up to three formats on the clipboard between one Open and one Close, so they stand together
// as one content. It leaves LastClipOperation to its callers.
void TExStringGrid::CopyFunc(const TGridRect& R, bool Disjunct)
{
    // Kept for a later paste, which reports this corner to PasteNotify as the source.
    ClipboardOrigin = TPoint{R.Left, R.Top};
    ExportNotification(esExportStart, -1);
    const std::string text = CopyText(R, Disjunct);
    TClipboard* cb = Clipboard();
    cb->Open();
    cb->SetAsText(text);
    if (Navigation.AllowRTFClipboard) {
        // Read through the base class to get the cell's stored text with its rich text codes. Only
        // the top-left cell of the range is offered this way.
        const std::string rtf = TBaseGrid::Cells(RemapCol(R.Left), R.Top);
        if (rtf.find("{\\") != std::string::npos)
            cb->SetFormatData(RegisterClipboardFormat("Rich Text Format"), rtf + std::string(1, '\0'));
    }
    if (Navigation.AllowFmtClipboard)
        cb->SetFormatData(CellsClipboardFormat(),
                          SaveRectToBinStream(TRect{RemapCol(R.Left), R.Top, RemapCol(R.Right), R.Bottom}));
    cb->Close();
    ExportNotification(esExportDone, -1);
}

void TExStringGrid::CopySelectionToClipboard()
{
    CorrectSelection();
    // With disjunct marks the whole saved range is passed and CopyText filters it, because the
    // marked rows or columns may lie outside the current selection.
    if (MouseActions.DisjunctRowSelect || MouseActions.DisjunctColSelect)
        CopyFunc(TGridRect{GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()}, true);
    else
        CopyFunc(Selection(), false);
    LastClipOperation = coCopy;
}

void TExStringGrid::CopyToClipBoard()
{
    CopyFunc(TGridRect{GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()}, false);
    LastClipOperation = coCopy;
}

void TExStringGrid::CutToClipboard()
{
    const TRowsChange change(*this);
    const TGridRect R{GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()};
    // The copy has to come first, as the loop below empties the same cells. Cells that
    // ClipEditable refuses are copied but keep their text.
    CopyFunc(R, false);
    for (int r = R.Top; r <= R.Bottom; ++r)
        for (int c = R.Left; c <= R.Right; ++c)
            if (ClipEditable(RemapCol(c), r)) SetCellEx(RemapCol(c), r, "");
    LastClipOperation = coCut;
}

void TExStringGrid::CutSelectionToClipboard()
{
    const TRowsChange change(*this);
    CopySelectionToClipboard();
    // Read after the copy, because CopySelectionToClipboard may have widened the selection to
    // whole merged blocks.
    const TGridRect s = Selection();
    if (MouseActions.DisjunctRowSelect) {
        for (int r = RowCount() - 1; r >= FixedRows(); --r)
            if (RowMarked(r)) ClearRows(r, 1);
    } else if (MouseActions.DisjunctColSelect) {
        for (int c = ColCount() - 1; c >= FixedCols(); --c)
            if (GetColSelect(c)) ClearCols(c, 1);
    } else {
        for (int r = s.Top; r <= s.Bottom; ++r)
            for (int c = s.Left; c <= s.Right; ++c) {
                if (!ClipEditable(RemapCol(c), r)) continue;
                SetCellEx(RemapCol(c), r, "");
                // The cells went to the clipboard with their properties: these go too.
                if (Navigation.AllowFmtClipboard) ClearPropCell(RemapCol(c), r);
            }
        if (Navigation.AllowFmtClipboard) Invalidate();
    }
    // Set at the end, since CopySelectionToClipboard has just stored coCopy.
    LastClipOperation = coCut;
}

void TExStringGrid::PasteSize(const std::string& Text, TPoint& Size)
{
    // x: the most fields of a line; y: the line breaks (CR, LF or CR LF).
    const std::vector<std::string> lines = PasteLines(Text);
    Size = TPoint{0, 0};
    for (const std::string& l : lines) Size.X = std::max(Size.X, int(PasteFields(l).size()));
    // Only the text before the first zero counts; without a zero, find gives npos and substr keeps
    // it all.
    const std::string text = Text.substr(0, Text.find('\0'));
    const bool lastEnded = !text.empty() && (text.back() == '\r' || text.back() == '\n');
    // A last line without a break is not counted: "a\tb\r\nc" gives X = 2 and Y = 1, and with a
    // final CR LF Y = 2.
    Size.Y = int(lines.size()) - (lastEnded ? 0 : 1);
}

// Writes the text from the shown cell (ACol, ARow) to the right and down and returns the number of
// fields read, not of cells changed. The text is split and measured in full first, then written
// line by line, growing the grid where that is allowed.
int TExStringGrid::PasteText(int ACol, int ARow, const std::string& Text)
{
    // Negative positions must stop here: the limit check below casts both to size_t, where -1
    // would become a huge number.
    if (ACol < 0 || ARow < 0) return 0;
    if (!(Options() & goEditing) && !Navigation.AllowClipboardAlways && !MouseActions.RangeSelectAndEdit &&
        !oleDrag_.oleDropping)
        return 0;
    // Lines end at CR, LF or CR LF (text of other programs ends its lines with LF alone);
    // the text's last line may end without one.
    const std::vector<std::string> lines = PasteLines(Text);
    // Each line's fields as the cells will hold them (a quoted multi-line field unfolded).
    std::vector<std::vector<std::string>> table;
    table.reserve(lines.size());
    size_t fields = 0, longest = 0;
    for (const std::string& l : lines) {
        std::vector<std::string> row = PasteFields(l);
        for (const std::string& f : row) longest = std::max(longest, f.size());
        fields = std::max(fields, row.size());
        table.push_back(std::move(row));
    }
    // Too much for a grid is refused before any cell changes; a cell is measured as read.
    if (const base::Result<> fits = CheckLoadLimits(size_t(ACol) + fields, size_t(ARow) + lines.size(), longest); !fits)
        throw EExGridError("Cannot paste: the text has " + fits.Reason());
    const TRowsChange change(*this);  // a paste that changes nothing leaves an open edit alone
    // A footer shown in the last row takes that row out of the paste's reach.
    const bool footerRow = FloatingFooter().Visible() && FloatingFooter().FooterStyle() == fsFixedLastRow;
    int count = 0, maxCol = ACol, maxRow = ARow;
    int i = ARow;
    for (size_t ln = 0; ln < table.size(); ++ln, ++i) {
        const int lastRow = RowCount() - (footerRow ? 1 : 0);
        // Adds just the rows needed to make row i usable. With 10 rows and a footer lastRow is 9,
        // so i = 9 grows the grid to 11 rows.
        if (i >= lastRow && Navigation.AllowClipboardRowGrow) SetRowCount(RowCount() + (i - lastRow + 1));
        ImportNotification(PasteWholeGrid ? isImportNewRow : isImportSelRow, i);
        const bool lastLine = ln + 1 == table.size();
        int j = ACol;
        for (size_t fi = 0; fi < table[ln].size(); ++fi) {
            std::string& f = table[ln][fi];
            const bool more = fi + 1 < table[ln].size();
            // Grows one column at a time, as a line needs it; without growth the fields past the
            // last column are counted but not stored.
            if (j >= ColCount() && Navigation.AllowClipboardColGrow) SetColCount(j + 1);
            // Counted again because the row count may have changed since the line began.
            const int rows = RowCount() - (footerRow ? 1 : 0);
            // An empty field at the very end of the text is not stored, so the cell there keeps
            // its value. Empty fields elsewhere do overwrite their cells.
            const bool store = j < ColCount() && i < rows && ClipEditable(RemapCol(j), i) &&
                               !(lastLine && !more && f.empty());
            if (store) {
                bool allow = true;
                // Wide text is stored in an encoded form, so it is decoded for its own event and
                // encoded again with whatever the handler made of it.
                if (f.rfind(std::string(kWidePrefix), 0) == 0) {
                    std::u16string w = DecodeWideStr(f);
                    if (OnClipboardBeforePasteWideCell) OnClipboardBeforePasteWideCell(this, j, i, w, allow);
                    f = EncodeWideStr(w);
                } else if (OnClipboardBeforePasteCell) {
                    OnClipboardBeforePasteCell(this, j, i, f, allow);
                }
                if (allow) PasteInCell(j, i, f);
                // Both bounds lie one past the last cell: two fields from column 1 give maxCol =
                // 3, and the area below ends at column 2.
                maxCol = std::max(maxCol, j + 1);
                maxRow = std::max(maxRow, i + 1);
            }
            ++count;
            ++j;
        }
    }
    // If no cell was stored, the bounds still equal the start and the area shrinks to that one
    // cell.
    const TGridRect area{ACol, ARow, std::max(ACol, maxCol - 1), std::max(ARow, maxRow - 1)};
    PasteNotify(ClipboardOrigin, area, LastClipOperation);
    CellsChanged(TRect{RemapCol(area.Left), area.Top, RemapCol(area.Right), area.Bottom});
    return count;
}

// Tries the grid's own cell data, then rich text, then plain text. The result is the number of
// cells or fields, which PasteSelectionFromClipboard uses to see whether a single value came in.
int TExStringGrid::PasteFunc(int ACol, int ARow)
{
    TClipboard* cb = Clipboard();
    if (Navigation.AllowFmtClipboard && cb->HasFormat(CellsClipboardFormat())) {
        // data of another program is read and checked whole before a cell changes
        const std::string data = cb->GetFormatData(CellsClipboardFormat());
        TPoint size{0, 0};
        try {
            LoadBinStreamAt(TPoint{RemapCol(ACol), ARow}, data, Navigation.AllowClipboardColGrow,
                            Navigation.AllowClipboardRowGrow, &size);
        } catch (const EExGridError&) {
            // Data that cannot be read ends the paste with 0; the other formats are not tried
            // after it.
            return 0;
        } catch (const EReadError&) {
            return 0;
        }
        PasteNotify(ClipboardOrigin, TGridRect{ACol, ARow, ACol + size.X - 1, ARow + size.Y - 1}, LastClipOperation);
        return size.X * size.Y;
    }
    const unsigned rtfFormat = RegisterClipboardFormat("Rich Text Format");
    if (Navigation.AllowRTFClipboard && cb->HasFormat(rtfFormat)) {
        std::string rtf = cb->GetFormatData(rtfFormat);
        rtf = rtf.substr(0, rtf.find('\0'));
        if (ClipEditable(RemapCol(ACol), ARow)) PasteInCell(ACol, ARow, rtf);
        // Rich text goes into one cell, but the result is 0, so it does not set off the filling of
        // a selection.
        return 0;
    }
    if (cb->HasFormat(CF_TEXT)) return PasteText(ACol, ARow, cb->AsText());
    return 0;
}

void TExStringGrid::PasteFromClipboard()
{
    ImportNotification(isImportStart, -1);
    // PasteText reads this flag to report each line as a row of a whole-grid or of a selection
    // paste.
    PasteWholeGrid = true;
    PasteFunc(GetSaveStartCol(), GetSaveStartRow());
    PasteWholeGrid = false;
    ImportNotification(isImportDone, -1);
}

void TExStringGrid::PasteSelectionFromClipboard()
{
    ImportNotification(isImportStart, -1);
    PasteWholeGrid = false;
    CorrectSelection();
    const TGridRect s = Selection();
    // With row selection the paste starts at the first column that is not fixed, wherever the
    // selection begins.
    const int n = PasteFunc(MouseActions.RowSelect ? FixedCols() : s.Left, s.Top);
    const int cells = (s.Right - s.Left + 1) * (s.Bottom - s.Top + 1);
    // Both ends of the selection count: columns 2 to 4 and rows 1 to 2 make 6 cells. A text of two
    // or more fields is pasted once and not repeated.
    if (Navigation.AllowSmartClipboard && n == 1 && cells > 1) {
        // one value fills the selection
        const std::string t = GetCellEx(RemapCol(s.Left), s.Top);
        for (int r = s.Top; r <= s.Bottom; ++r)
            for (int c = s.Left; c <= s.Right; ++c) {
                if (c == s.Left && r == s.Top) continue;
                if (!ClipEditable(RemapCol(c), r)) continue;
                // A fresh copy for each cell, so that what the handler does to one value does not
                // reach the next.
                std::string v = t;
                bool allow = true;
                if (OnClipboardBeforePasteCell) OnClipboardBeforePasteCell(this, c, r, v, allow);
                if (allow) PasteInCell(c, r, v);
                // Reported as a copy even if the source was cut, since the one value goes to
                // several cells.
                PasteNotify(ClipboardOrigin, TGridRect{c, r, c, r}, coCopy);
            }
    }
    ImportNotification(isImportDone, -1);
}

}  // namespace grid
