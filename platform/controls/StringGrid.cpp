// The draw grid's events and the string grid's cell store.
#include <algorithm>

#include "base/Checked.h"
#include "base/StringList.h"
#include "platform/controls/Grids.h"
#include "platform/graphics/GDI.h"

namespace platform {

// ---------------------------------------------------------------- TDrawGrid

bool TDrawGrid::SelectCell(int ACol, int ARow)
{
    // Without a handler the cell may be selected; a handler refuses by setting can to false.
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
    return can;
}

// The base grid does its own work first, so the handler runs after it.
void TDrawGrid::TopLeftChanged()
{
    TCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TDrawGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TDrawGrid::RowMoved(int FromIndex, int ToIndex)
{
    if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// The handler fills s by reference; with no handler, or one that leaves s alone, the text is
// empty.
std::string TDrawGrid::GetEditText(int ACol, int ARow)
{
    std::string s;
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
    return s;
}

void TDrawGrid::SetEditText(int ACol, int ARow, const std::string& Value)
{
    if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

std::string TDrawGrid::GetEditMask(int ACol, int ARow)
{
    std::string s;
    if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, s);
    return s;
}

void TDrawGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState)
{
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

// ---------------------------------------------------------------- the cell store

namespace {
struct Cell {
    std::string text;
    // Not owned: overwriting, clearing or dropping a cell never frees the object.
    TObject* object = nullptr;
};
// Cells returns a reference, so a cell that was never stored needs a string that outlives the
// call.
const std::string kEmpty;
}  // namespace

// Rows of cells, each row only as long as its last written cell.
struct TStringGrid::Store {
    std::vector<std::vector<Cell>> rows;
    unsigned long long version = 0;  // counts the writes

    // Null means that nothing is stored there, which readers treat as empty text and no object.
    // The pointer lasts only until the store next grows or moves cells.
    const Cell* Find(int c, int r) const
    {
        if (r < 0 || r >= int(rows.size())) return nullptr;
        const auto& row = rows[std::size_t(r)];
        return c >= 0 && c < int(row.size()) ? &row[std::size_t(c)] : nullptr;
    }
    // Grows the store just enough to hold the cell: on an empty store, Need(3, 5) makes six rows,
    // the first five empty and the last with four cells. Neither index may be negative; SetCells
    // and SetObjects test that before calling.
    Cell& Need(int c, int r)
    {
        ++version;
        if (r >= int(rows.size())) rows.resize(std::size_t(r) + 1);
        auto& row = rows[std::size_t(r)];
        if (c >= int(row.size())) row.resize(std::size_t(c) + 1);
        return row[std::size_t(c)];
    }
};

// A row or column of the grid seen as a string list.
class TStringGrid::Lines : public base::TStrings {
public:
    Lines(TStringGrid* g, bool isRow, int index) : grid_(g), isRow_(isRow), index_(index) {}
    // Read from the grid on every call, so a list that is kept while the grid is resized follows
    // the new size.
    int Count() const override { return isRow_ ? grid_->ColCount() : grid_->RowCount(); }
    const std::string& Get(int i) const override
    {
        Check(i);
        return isRow_ ? grid_->Cells(i, index_) : grid_->Cells(index_, i);
    }
    void Put(int i, const std::string& s) override
    {
        Check(i);
        if (isRow_) grid_->SetCells(i, index_, s);
        else grid_->SetCells(index_, i, s);
    }
    void* GetObject(int i) const override
    {
        Check(i);
        return isRow_ ? grid_->Objects(i, index_) : grid_->Objects(index_, i);
    }
    void PutObject(int i, void* obj) override
    {
        Check(i);
        // obj must have been a TObject* when it became a void*, since this cast cannot adjust a
        // pointer of another type.
        auto* o = static_cast<TObject*>(obj);
        if (isRow_) grid_->SetObjects(i, index_, o);
        else grid_->SetObjects(index_, i, o);
    }
    void Insert(int, const std::string&) override
    {
        throw base::EStringListError("A grid row or column cannot have items inserted");
    }
    void Delete(int) override { throw base::EStringListError("A grid row or column cannot have items deleted"); }
    // Empties every cell; the following Adds fill the cells from the first on.
    void Clear() override
    {
        for (int i = 0; i < Count(); ++i) {
            Put(i, std::string());
            PutObject(i, nullptr);
        }
        // Add writes at this position and not after the last filled cell, so without a Clear the
        // first Add overwrites cell 0. Put leaves the position alone.
        filled_ = 0;
    }
    // Returns the index written. In a grid of three columns, a row list takes three Adds after
    // Clear and throws on the fourth.
    int Add(const std::string& s) override
    {
        if (filled_ >= Count()) throw base::EStringListError("A grid row or column is full");
        Put(filled_, s);
        return filled_++;
    }

private:
    void Check(int i) const
    {
        base::CheckIndex<base::EStringListError>(i, Count(), [&](int) { return std::string("List index out of bounds (" + std::to_string(i) + ")"); });
    }
    TStringGrid* grid_;
    bool isRow_;
    int index_;
    int filled_ = 0;
};

// ---------------------------------------------------------------- TStringGrid

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner), store_(std::make_unique<Store>()) {}

// Defined here because Store is complete only in this file, and freeing it needs the full type.
TStringGrid::~TStringGrid() = default;

const std::string& TStringGrid::Cells(int ACol, int ARow) const
{
    const Cell* c = store_->Find(ACol, ARow);
    return c ? c->text : kEmpty;
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value)
{
    // Only negative indexes are refused. A cell beyond ColCount or RowCount is stored all the
    // same.
    if (ACol < 0 || ARow < 0) throw EInvalidGridOperation("Grid index out of range");
    const Cell* old = store_->Find(ACol, ARow);
    // Writing empty text to a cell that isn't stored changes nothing, so the store does not grow
    // and the version stays.
    if (!old && Value.empty()) return;
    if (old && old->text == Value) return;
    // Value may be another cell's text (Cells returns a reference into the store), which
    // growing the store would move: take it before the store grows.
    std::string text = Value;
    store_->Need(ACol, ARow).text = std::move(text);
    InvalidateCell(ACol, ARow);
}

TObject* TStringGrid::Objects(int ACol, int ARow) const
{
    const Cell* c = store_->Find(ACol, ARow);
    return c ? c->object : nullptr;
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value)
{
    if (ACol < 0 || ARow < 0) throw EInvalidGridOperation("Grid index out of range");
    // Clearing an object that was never stored must not grow the store. Any other call counts as a
    // write, even with the same object.
    if (!Value && !store_->Find(ACol, ARow)) return;
    store_->Need(ACol, ARow).object = Value;
}

// The list is made on first request and kept by the grid, so callers must not delete it. Later
// calls for the same index return the same list, including its Add position. Growing colLists_
// moves only the owning pointers, so lists already handed out stay valid.
base::TStrings* TStringGrid::Cols(int Index)
{
    if (Index < 0) throw EInvalidGridOperation("Grid index out of range");
    if (Index >= int(colLists_.size())) colLists_.resize(std::size_t(Index) + 1);
    auto& l = colLists_[std::size_t(Index)];
    if (!l) l = std::make_unique<Lines>(this, false, Index);
    return l.get();
}

base::TStrings* TStringGrid::Rows(int Index)
{
    if (Index < 0) throw EInvalidGridOperation("Grid index out of range");
    if (Index >= int(rowLists_.size())) rowLists_.resize(std::size_t(Index) + 1);
    auto& l = rowLists_[std::size_t(Index)];
    if (!l) l = std::make_unique<Lines>(this, true, Index);
    return l.get();
}

std::string TStringGrid::GetEditText(int ACol, int ARow)
{
    // A handler replaces the stored text entirely; the cell is not used as a starting value.
    if (OnGetEditText) return TDrawGrid::GetEditText(ACol, ARow);
    return Cells(ACol, ARow);
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value)
{
    // Stored before the event, so a handler that reads Cells finds the new text.
    SetCells(ACol, ARow, Value);
    TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState)
{
    if (DefaultDrawing()) {
        const std::string& s = Cells(ACol, ARow);
        if (!s.empty()) {
            TCanvas* c = Canvas();
            TRect r = ARect;
            r.Left += 2;
            // A clear brush keeps the text from painting a background over the cell; it goes back
            // to solid for later drawing.
            c->Brush().SetStyle(bsClear);
            DrawText(c->Handle(), s, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            c->Brush().SetStyle(bsSolid);
        }
    }
    // Comes last, so a handler draws over the default text.
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

// Also rises on column and row moves and on size changes, so an unchanged number means unchanged
// cells, but a new number does not prove a difference.
unsigned long long TStringGrid::ContentVersion() const { return store_->version; }

int TStringGrid::StoredRowCount() const { return int(store_->rows.size()); }

int TStringGrid::StoredColCount(int ARow) const
{
    if (ARow < 0 || ARow >= int(store_->rows.size())) return 0;
    return int(store_->rows[std::size_t(ARow)].size());
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    ++store_->version;
    for (auto& row : store_->rows) {
        const int need = std::max(FromIndex, ToIndex) + 1;
        if (int(row.size()) < need) {
            if (int(row.size()) <= std::min(FromIndex, ToIndex)) continue;  // nothing stored in the span
            // Both ends must exist before the move. With three cells stored, moving column 1 to 4
            // grows the row to five; the old cells 2 to 4 then shift to 1 to 3 and the moved one
            // lands at 4.
            row.resize(std::size_t(need));
        }
        Cell moved = std::move(row[std::size_t(FromIndex)]);
        row.erase(row.begin() + FromIndex);
        // ToIndex is the final position, counted after the removal, so it needs no adjustment for
        // either direction.
        row.insert(row.begin() + ToIndex, std::move(moved));
    }
    TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex)
{
    ++store_->version;
    auto& rows = store_->rows;
    const int need = std::max(FromIndex, ToIndex) + 1;
    // When no stored row reaches the span, only blank rows would trade places, and both steps are
    // skipped.
    if (int(rows.size()) < need && int(rows.size()) > std::min(FromIndex, ToIndex)) rows.resize(std::size_t(need));
    if (int(rows.size()) >= need) {
        auto moved = std::move(rows[std::size_t(FromIndex)]);
        rows.erase(rows.begin() + FromIndex);
        rows.insert(rows.begin() + ToIndex, std::move(moved));
    }
    TDrawGrid::RowMoved(FromIndex, ToIndex);
}

void TStringGrid::SizeChanged(int OldColCount, int OldRowCount)
{
    // Rows beyond the new count go. Columns beyond it keep their cells: a derived grid
    // keeps the cells of columns it hides there.
    auto& rows = store_->rows;
    ++store_->version;
    // Only shrinks: added rows get storage when first written, and rows cut here come back blank
    // if the grid grows again.
    if (int(rows.size()) > RowCount()) rows.resize(std::size_t(RowCount()));
    TDrawGrid::SizeChanged(OldColCount, OldRowCount);
}

}  // namespace platform
