// Cell access: texts by real index, typed cells, per-cell attributes, widths of real
// columns, sorted rows, column order and controls placed on cells.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Checked.h"
#include "base/DateTime.h"
#include "base/Locale.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/controls/Controls.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/html/HtmlText.h"

namespace grid {

using namespace platform;

// ---------------------------------------------------------------- texts by real index

base::TStringList* TExStringGrid::HiddenRow(int ARow) const
{
    // A null result is how callers learn that the row is not hidden and that they must take the
    // display path through RemapRow. Otherwise the pointer refers to the hidden row's own list, so
    // what is written through it changes that row directly.
    TGridItem* h = indexMap_.FindHiddenRow(ARow);
    return h ? &h->Items() : nullptr;
}

std::string TExStringGrid::GetCellsEx(int ACol, int ARow)
{
    // A hidden row's list may be shorter than the column count, because it is padded only when a
    // cell is written. A column past its end therefore reads as empty text instead of raising.
    if (base::TStringList* h = HiddenRow(ARow)) return ACol >= 0 && ACol < h->Count() ? (*h)[ACol] : std::string();
    return GetCellEx(ACol, RemapRow(ARow));
}

void TExStringGrid::SetCellsEx(int ACol, int ARow, const std::string& Value)
{
    if (base::TStringList* h = HiddenRow(ARow)) {
        // This check must come before the padding loop, which would otherwise grow the list to
        // whatever index was passed. With 5 columns in all, index 4 may pad a shorter list up to 5
        // entries, while index 5 is refused.
        if (ACol < 0 || ACol >= GetAllColCount()) throw EExGridError("Cell index out of range");
        while (h->Count() <= ACol) h->Add(std::string());
        h->Put(ACol, Value);
        return;
    }
    const int r = RemapRow(ARow);
    SetCellEx(ACol, r, Value);
    // SetCellEx was given the real column. When hidden or moved columns make the display position
    // differ, the cell at that position needs its own repaint.
    const int d = RemapColInv(ACol);
    if (d != ACol) RepaintCell(d, r);
}

TObject* TExStringGrid::GetObjectsEx(int ACol, int ARow) const
{
    if (base::TStringList* h = HiddenRow(ARow)) {
        if (ACol < 0 || ACol >= h->Count()) return nullptr;
        // The slot may hold cell properties or a plain object. Properties are unwrapped so that
        // the caller gets the user object, never the internal wrapper.
        auto* o = static_cast<TObject*>(h->GetObject(ACol));
        if (auto* p = dynamic_cast<TCellProperties*>(o)) return p->CellObject;
        return o;
    }
    return GetObjectEx(ACol, RemapRow(ARow));
}

void TExStringGrid::SetObjectsEx(int ACol, int ARow, TObject* AObject)
{
    if (base::TStringList* h = HiddenRow(ARow)) {
        if (ACol < 0 || ACol >= GetAllColCount()) throw EExGridError("Cell index out of range");
        while (h->Count() <= ACol) h->Add(std::string());
        // The slot of a hidden cell keeps its properties; the user object goes inside them.
        auto* p = static_cast<TCellProperties*>(h->GetObject(ACol));
        // An empty slot gets its properties first, even when AObject is null. Storing the object
        // straight into the slot would leave no room for the cell's attributes.
        if (!p) {
            p = new TCellProperties(this, ACol, RemapRow(ARow));
            h->PutObject(ACol, p);
        }
        p->CellObject = AObject;
        return;
    }
    SetObjectEx(ACol, RemapRow(ARow), AObject);
}

std::u16string TExStringGrid::GetWideCells(int ACol, int ARow) { return DecodeWideStr(GetCellEx(ACol, ARow)); }

void TExStringGrid::SetWideCells(int ACol, int ARow, const std::u16string& Value)
{
    // Wide text is kept in the ordinary 8-bit store in encoded form, and GetWideCells decodes it
    // again. Code that reads such a cell directly sees the encoded text.
    SetGridCell(ACol, ARow, EncodeWideStr(Value));
}

std::string TExStringGrid::GetCurrentCell() { return GetGridCell(GetRealCol(), GetRowEx()); }

void TExStringGrid::SetCurrentCell(const std::string& Value) { SetCellEx(GetRealCol(), GetRowEx(), Value); }

std::string TExStringGrid::GetStrippedCell(int ACol, int ARow) { return html::HTMLStrip(GetCellEx(ACol, ARow)); }

std::string TExStringGrid::GetEditText(int ACol, int ARow)
{
    // The editor works with display columns while the store uses real ones, so the column is
    // translated first. The row passes through unchanged.
    return EditTextOf(TBaseGrid::GetEditText(RemapCol(ACol), ARow));
}

std::string TExStringGrid::EditTextOf(std::string s) const
{
    // Wide text as an 8-bit editor can hold it, not its encoded bytes.
    if (s.compare(0, kWidePrefix.size(), kWidePrefix) == 0) s = WideToAnsi(DecodeWideStr(s));
    // Decoding comes before stripping, so tags inside wide text are removed too. With EditWithTags
    // set, the user edits the markup itself.
    return EditWithTags ? s : html::HTMLStrip(s);
}

void TExStringGrid::SetEditText(int ACol, int ARow, const std::string& Value)
{
    // The test uses the real column, the same index the base call receives, and it raises before
    // anything is stored.
    if (!InStore(RemapCol(ACol), ARow)) throw EExGridError("Cell index out of range");
    TBaseGrid::SetEditText(RemapCol(ACol), ARow, Value);
}

// ---------------------------------------------------------------- per-cell attributes

namespace {
// Used by the setters: it turns a missing properties object into an exception, so they can work on
// a reference without a null test. Readers use PropOr instead.
TCellProperties& Need(TBaseGrid& g, int c, int r)
{
    TCellProperties* p = g.GetCellProperties(c, r);
    if (!p) throw EExGridError("Cell index out of range");
    return *p;
}
// An attribute of the cell's properties, or the default when it has none (none are made).
template <class T, class Get>
T PropOr(const TBaseGrid& g, int c, int r, T def, Get get)
{
    // CellProps only looks the properties up. Painting or querying a large grid this way does not
    // fill it with property objects for cells that have no attributes.
    const TCellProperties* p = g.CellProps(c, r);
    return p ? get(*p) : def;
}
}  // namespace

// Shared path of the attribute setters: fetch the properties, let the lambda change one field,
// then repaint. An invalid cell raises in Need, before any change or repaint. The column is real
// and is turned into a display column for the repaint only.
template <class Set>
void TExStringGrid::SetProp(int ACol, int ARow, Set set)
{
    set(Need(*this, ACol, ARow));
    RepaintCell(DisplColIndex(ACol), ARow);
}

TColor TExStringGrid::GetColors(int ACol, int ARow) const
{
    // clNone means the cell has no colour of its own. The other colour getters use the same
    // default.
    return PropOr(*this, ACol, ARow, TColor(clNone), [](const TCellProperties& p) { return p.BrushColor(); });
}
void TExStringGrid::SetColors(int ACol, int ARow, TColor v)
{
    SetProp(ACol, ARow, [&](TCellProperties& p) { p.SetBrushColor(v); });
}
TColor TExStringGrid::GetColorsTo(int ACol, int ARow) const
{
    return PropOr(*this, ACol, ARow, TColor(clNone), [](const TCellProperties& p) { return p.BrushColorTo(); });
}
void TExStringGrid::SetColorsTo(int ACol, int ARow, TColor v)
{
    SetProp(ACol, ARow, [&](TCellProperties& p) { p.SetBrushColorTo(v); });
}
TColor TExStringGrid::GetFontColors(int ACol, int ARow) const
{
    return PropOr(*this, ACol, ARow, TColor(clNone), [](const TCellProperties& p) { return p.FontColor; });
}
void TExStringGrid::SetFontColors(int ACol, int ARow, TColor v)
{
    SetProp(ACol, ARow, [&](TCellProperties& p) { p.FontColor = v; });
}
TFontStyles TExStringGrid::GetFontStyles(int ACol, int ARow) const
{
    return PropOr(*this, ACol, ARow, TFontStyles(0), [](const TCellProperties& p) { return p.FontStyle; });
}
void TExStringGrid::SetFontStyles(int ACol, int ARow, TFontStyles v)
{
    SetProp(ACol, ARow, [&](TCellProperties& p) { p.FontStyle = v; });
}
std::string TExStringGrid::GetFontNames(int ACol, int ARow) const
{
    return PropOr(*this, ACol, ARow, std::string(), [](const TCellProperties& p) { return p.FontName; });
}
void TExStringGrid::SetFontNames(int ACol, int ARow, const std::string& v)
{
    SetProp(ACol, ARow, [&](TCellProperties& p) { p.FontName = v; });
}
int TExStringGrid::GetFontSizes(int ACol, int ARow) const
{
    // Zero stands for no font size set on the cell, just as GetFontNames gives an empty name.
    return PropOr(*this, ACol, ARow, 0, [](const TCellProperties& p) { return p.FontSize; });
}
void TExStringGrid::SetFontSizes(int ACol, int ARow, int v)
{
    SetProp(ACol, ARow, [&](TCellProperties& p) { p.FontSize = v; });
}
TAlignment TExStringGrid::GetAlignments(int ACol, int ARow) const
{
    return PropOr(*this, ACol, ARow, taLeftJustify, [](const TCellProperties& p) { return p.Alignment; });
}
void TExStringGrid::SetAlignments(int ACol, int ARow, TAlignment v)
{
    SetProp(ACol, ARow, [&](TCellProperties& p) { p.Alignment = v; });
}

bool TExStringGrid::GetReadOnly(int ACol, int ARow)
{
    const TCellProperties* p = GetCellProperties(ACol, ARow);
    // A cell without properties counts as editable.
    return p && p->ReadOnly;
}

// This bypasses SetProp, so changing the flag requests no repaint.
void TExStringGrid::SetReadOnly(int ACol, int ARow, bool v) { Need(*this, ACol, ARow).ReadOnly = v; }

void TExStringGrid::SetRowColor(int ARow, TColor AColor)
{
    // The loop runs over all real columns after the fixed ones, hidden ones included, so a column
    // shown later already has the row's colour. With 1 fixed column and 6 in all, columns 1 to 5
    // are set. The row is repainted once at the end, not per cell.
    for (int c = FixedCols(); c < GetAllColCount(); ++c) {
        if (AColor == clNone) ClearPropCell(c, ARow);
        else Need(*this, c, ARow).SetBrushColor(AColor);
    }
    RepaintRow(ARow);
}

void TExStringGrid::SetRowFontColor(int ARow, TColor AColor)
{
    for (int c = FixedCols(); c < GetAllColCount(); ++c) {
        if (AColor == clNone) ClearPropCell(c, ARow);
        else Need(*this, c, ARow).FontColor = AColor;
    }
    RepaintRow(ARow);
}

// ---------------------------------------------------------------- typed cells

namespace {
bool ReadFloat(const std::string& s, double& v) { return base::TryParseDouble(s, v); }

// Only digits, separators, signs, exponent letters, blanks and parentheses: a text with
// words in it ("abc12", "12abc") is no number.
bool IsCleanNumber(const std::string& t)
{
    // Only the characters are checked, not their order: "1-2" passes here and is left for
    // ReadFloat to judge. An empty text passes as well, so CellFloat deals with that case
    // beforehand.
    const char ts = base::ThousandSeparator(), ds = base::DecimalSeparator();
    for (char ch : t)
        if (!((ch >= '0' && ch <= '9') || ch == ts || ch == ds || ch == '+' || ch == '-' || ch == 'e' ||
              ch == 'E' || ch == '(' || ch == ')' || ch == ' '))
            return false;
    return true;
}

}  // namespace

// The format is handed to snprintf with exactly one double, so it is parsed first and must contain
// exactly one floating-point conversion. A "%s", "%d" or second conversion would make snprintf
// read an argument that is missing or of the wrong type, which is undefined behaviour.
std::string TExStringGrid::FormatFloatCell(const std::string& fmt, double v)
{
    int conversions = 0;
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') continue;
        // A doubled percent sign prints one literal sign and takes no argument, so both characters
        // are skipped. With "%.1f%%", 12.5 gives "12.5%" and counts as one conversion.
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            ++i;
            continue;
        }
        // From here j passes over flags, width and precision in printf order. A '*' is not
        // accepted in either place, because it would consume an extra int argument.
        std::size_t j = i + 1;
        while (j < fmt.size() && std::string_view("-+ #0").find(fmt[j]) != std::string_view::npos) ++j;
        while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') ++j;
        if (j < fmt.size() && fmt[j] == '.') {
            ++j;
            while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') ++j;
        }
        // The character reached must be a floating conversion letter, so length modifiers are
        // refused too. The distance from '%' to that letter is capped at 8: "%-10.3f" has a
        // distance of 6 and passes.
        if (j >= fmt.size() || std::string_view("eEfgG").find(fmt[j]) == std::string_view::npos || j - i > 8)
            throw EExGridError("Invalid float format \"" + fmt + "\"");
        ++conversions;
        i = j;
    }
    // Plain text without a conversion would ignore the value, and two conversions would need a
    // second argument, so both are refused.
    if (conversions != 1) throw EExGridError("Invalid float format \"" + fmt + "\"");
    auto print = [&fmt](double x) {
        // snprintf limits the output to this buffer; a longer result is cut to 511 characters
        // rather than overrunning it.
        char buf[512];
        std::snprintf(buf, sizeof buf, fmt.c_str(), x);
        return std::string(buf);
    };
    // The sign test that follows compares whole printed texts, so it works for any width, flags or
    // surrounding text. With "%.3f", -0.0004 prints "-0.000"; its positive twin prints the same as
    // zero, so the cell gets "0.000". -0.001 keeps its sign.
    std::string s = print(v);
    // A value shown as zero shows no sign: never "-0.000".
    if (std::signbit(v) && print(-v) == print(0.0)) s = print(0.0);
    // This step comes last because the comparison above needs texts that were printed the same
    // way. With a comma as separator, 1234.5 under "%.2f" becomes "1234,50".
    const char ds = base::DecimalSeparator();
    if (ds != '.')
        for (char& ch : s)
            if (ch == '.') ch = ds;
    return s;
}

namespace {
// Up to three whole numbers, each followed by one separator; a number stops growing at
// `cap`. False for anything else: a fourth number, a leading or doubled separator, or
// another character.
template <class IsSeparator>
bool NumberFields(const std::string& text, int cap, int (&parts)[3], int& n, IsSeparator isSeparator)
{
    // The caller must pass parts and n as zeros, since both are only added to. "12/5/24" leaves
    // parts at 12, 5, 24 and n at 3. A single trailing separator is accepted, because only a
    // separator without a number before it is refused.
    bool inNumber = false, good = true;
    for (char ch : base::Trim(text)) {
        if (ch >= '0' && ch <= '9') {
            if (!inNumber) {
                // A fourth number leaves n at 3, which keeps parts[n - 1] inside the array. Its
                // digits spoil the third field, but the result is already false.
                if (n == 3) good = false;
                else ++n;
            }
            inNumber = true;
            // The cap is tested before the digit is added, so a value can pass it by one digit and
            // then stops: with cap 1000, 999 may become 9999. This keeps long digit runs from
            // overflowing while still leaving them out of range for the caller.
            if (parts[n - 1] < cap) parts[n - 1] = parts[n - 1] * 10 + (ch - '0');
        } else {
            if (!inNumber || !isSeparator(ch)) good = false;
            inNumber = false;
        }
    }
    return good;
}

// The user's short date: day, month and year in the pattern's order.
base::TDateTime TextToDate(const std::string& text)
{
    // Only the first position of each letter matters, so "d/m/yy" and "dd/mm/yyyy" give the same
    // order. Lower-casing lets a pattern written with "M" match.
    const std::string f = base::LowerCase(base::ShortDateFormat());
    const std::size_t pd = f.find('d'), pm = f.find('m'), py = f.find('y');
    int parts[3] = {0, 0, 0}, n = 0;
    const bool bad = !NumberFields(text, 100000, parts, n, [](char ch) {
        return ch == '/' || ch == '.' || ch == '-' || ch == ' ' || ch == base::DateSeparator();
    });
    base::TDateTime d = 0;
    if (!bad && n == 3 && pd != std::string::npos && pm != std::string::npos && py != std::string::npos) {
        // Counts how many of the three letters stand before p, which is the index of that field in
        // parts. For "mm/dd/yyyy" the positions are 0, 3 and 6, so month is 0, day is 1 and year
        // is 2.
        auto rank = [&](std::size_t p) { return int(p > pd) + int(p > pm) + int(p > py); };
        int y = parts[rank(py)];
        // Years below 100 are placed in a fixed window: 25 becomes 2025 and 26 becomes 1926.
        // Larger values are taken as typed.
        if (y < 100) y += y <= 25 ? 2000 : 1900;
        // Impossible dates such as 31 February fail here and fall through to the same exception as
        // malformed text.
        if (base::TryEncodeDate(y, parts[rank(pm)], parts[rank(pd)], d)) return d;
    }
    throw base::EConvertError("'" + text + "' is not a valid date");
}

base::TDateTime TextToTime(const std::string& text)
{
    int parts[3] = {0, 0, 0}, n = 0;
    const bool bad =
        !NumberFields(text, 1000, parts, n, [](char ch) { return ch == ':' || ch == base::TimeSeparator(); });
    // Seconds may be left out and then stay at zero, so "9:5" reads as 09:05:00. An hour alone is
    // refused, and so is an AM or PM suffix, since letters are no separators.
    if (bad || n < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        throw base::EConvertError("'" + text + "' is not a valid time");
    return base::EncodeTime(parts[0], parts[1], parts[2], 0);
}
}  // namespace

void TExStringGrid::SetInts(int ACol, int ARow, int Value) { SetCellEx(ACol, ARow, base::IntToStr(Value)); }

int TExStringGrid::GetInts(int ACol, int ARow)
{
    const std::string s = GetCellEx(ACol, ARow);
    // An empty cell and a lone minus sign, as seen while a number is being typed, count as zero
    // instead of raising.
    if (s.empty() || s == "-") return 0;
    long long v = 0;
    // Parsing into a 64-bit value lets the range be checked before narrowing: "2147483648" raises
    // rather than wrapping to a negative int.
    if (!base::TryStrToInt(s, v) || v < INT32_MIN || v > INT32_MAX)
        throw EExGridError("Cell does not contain integer value");
    return int(v);
}

void TExStringGrid::SetFloats(int ACol, int ARow, double Value)
{
    SetCellEx(ACol, ARow, FloatCellText(Value));
}

namespace {
// The number a cell text holds: separators removed as RemoveSeps does; the text must be
// a number throughout (trailing words are no number).
double CellFloat(const std::string& text)
{
    std::string t = base::Trim(text);
    std::string s = RemoveSeps(t);
    // Zero is returned only when the cell itself is blank or a lone minus. If text was there and
    // removing the separators left nothing usable, the cell held no number and raises.
    if (s.empty() || s == "-") {
        if (t.empty() || t == "-") return 0;
        throw EExGridError("Cell does not contain a float value");
    }
    double v = 0;
    // The character check runs on t, the text before separators were removed, so words are seen as
    // the user wrote them. Both tests must pass.
    if (!ReadFloat(s, v) || !IsCleanNumber(t)) throw EExGridError("Cell does not contain a float value");
    return v;
}
}  // namespace

double TExStringGrid::GetFloats(int ACol, int ARow) { return CellFloat(GetCellEx(ACol, ARow)); }

void TExStringGrid::SetAllFloats(int ACol, int ARow, double Value)
{
    // Unlike SetFloats, this goes through SetCellsEx, so ARow is a real index and the value can
    // also reach a hidden row. GetAllFloats is its counterpart.
    SetCellsEx(ACol, ARow, FloatCellText(Value));
}

double TExStringGrid::GetAllFloats(int ACol, int ARow) { return CellFloat(GetCellsEx(ACol, ARow)); }

std::string TExStringGrid::DateCellText(base::TDateTime Value) const
{
    // A zero or negative date becomes a blank cell unless AllowNegativeDates is set.
    return Value <= 0 && !AllowNegativeDates ? std::string() : base::DateToStr(Value);
}

void TExStringGrid::SetDates(int ACol, int ARow, base::TDateTime Value) { SetCellEx(ACol, ARow, DateCellText(Value)); }

// A blank cell has no fields and raises EConvertError, so callers must expect that for cells
// written from a zero date.
base::TDateTime TExStringGrid::GetDates(int ACol, int ARow) { return TextToDate(GetCellEx(ACol, ARow)); }

void TExStringGrid::SetTimes(int ACol, int ARow, base::TDateTime Value)
{
    SetCellEx(ACol, ARow, base::TimeToStr(Value));
}

base::TDateTime TExStringGrid::GetTimes(int ACol, int ARow) { return TextToTime(GetCellEx(ACol, ARow)); }

std::string TExStringGrid::GetCtrlVal(int ACol, int ARow, const std::string& ControlID)
{
    std::string v;
    html::GetControlValue(GetCellEx(ACol, ARow), ControlID, v);
    return v;
}

void TExStringGrid::SetCtrlVal(int ACol, int ARow, const std::string& ControlID, const std::string& Value)
{
    const TCellsChange change(*this, TRect{ACol, ARow, ACol, ARow});
    std::string s = GetCellEx(ACol, ARow);
    // The edited text is a local copy; it goes back to the cell only when SetControlValue returns
    // true.
    if (html::SetControlValue(s, ControlID, Value)) SetCellEx(ACol, ARow, s);
}

// ---------------------------------------------------------------- widths of real columns

int TExStringGrid::GetAllColWidths(int ACol) const
{
    if (ACol < 0) return 0;  // columns past the hidden-column map are never hidden
    // A hidden column has no display position to ask, so its width comes from the index map.
    if (IsHiddenColumn(ACol)) return indexMap_.SavedWidth(ACol);
    const int d = RemapColInv(ACol);
    return d < ColCount() ? ColWidths(d) : 0;
}

void TExStringGrid::SetAllColWidths(int ACol, int AWidth)
{
    if (ACol < 0) return;
    // The width is saved for shown and hidden columns alike. Only a shown column with a display
    // position inside the grid is resized as well.
    indexMap_.SetSavedWidth(ACol, AWidth);
    if (!IsHiddenColumn(ACol)) {
        const int d = RemapColInv(ACol);
        if (d < ColCount()) SetColWidths(d, AWidth);
    }
}

// ---------------------------------------------------------------- sorted rows

int TExStringGrid::SortedRowIndex(int ARow) const
{
    // The sort state works with display rows, so its answer is turned into a real index before it
    // is returned.
    return RemapRowInv(sort_.SortedRow(ARow));
}

int TExStringGrid::UnSortedRowIndex(int ARow) const
{
    // Without a sort index the rows stand in their own order, and the row maps to itself.
    return sort_.sortIndex.Count() == 0 ? ARow : sort_.UnsortedRow(ARow);
}

std::string TExStringGrid::GetUnSortedCell(int ACol, int ARow)
{
    return GetCellEx(ACol, sort_.sortIndex.Count() >= ARow ? sort_.UnsortedRow(ARow) : ARow);
}

void TExStringGrid::SetUnSortedCell(int ACol, int ARow, const std::string& Value)
{
    // Rows outside the sort index are written at their own position, so this also works on an
    // unsorted grid.
    SetCellEx(ACol, ARow >= 0 && ARow < sort_.sortIndex.Count() ? sort_.UnsortedRow(ARow) : ARow, Value);
}

void TExStringGrid::SetSortIndexList(const std::vector<int>& Rows)
{
    sort_.sortIndex.Clear();
    // Inserting at the current count appends, so the list keeps the order of Rows. This only
    // replaces the index; no rows are moved here.
    for (int r : Rows) sort_.sortIndex.Insert(sort_.sortIndex.Count(), r);
}

void TExStringGrid::SetSortIndexes(const TSortIndexList& Keys)
{
    sort_.sortKeys.Clear();
    for (int k = 0; k < Keys.Count(); ++k) sort_.sortKeys.Insert(k, Keys.Items(k));
}

// ---------------------------------------------------------------- column order

void TExStringGrid::SetColumnOrder()
{
    sort_.ResetColumnOrder(ColCount());
}

void TExStringGrid::ResetColumnOrder()
{
    // Passes repeat until one makes no move. This relies on columnOrder following each MoveColumn;
    // if it stayed as it was, the loop would never end. With order 2, 0, 1, entry 0 moves from 1
    // to 0, giving 0, 2, 1, then entry 1 moves from 2 to 1, and the next pass finds nothing to do.
    for (bool moved = true; moved;) {
        moved = false;
        for (int i = 0; i < ColCount() && i < sort_.columnOrder.Count(); ++i) {
            // Column i holds the column that stood at entry i; bring the one that belongs here back.
            const int from = sort_.columnOrder.IndexOf(i);
            // Entries before i are already in place, so a column is only ever pulled leftwards. An
            // entry that is not found or is already right needs no move.
            if (from > i) {
                MoveColumn(from, i);
                moved = true;
            }
        }
    }
}

void TExStringGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    // Told of a move among the grid's columns: any other pair is refused before anything follows it.
    base::CheckIndex(FromIndex, ColCount());
    base::CheckIndex(ToIndex, ColCount());
    // The real indices are taken before anything moves, because moving columns in the index map
    // can change what RemapCol returns. The hidden rows and sort keys further down need the
    // columns as they were before the move.
    const int realFrom = RemapCol(FromIndex), realTo = RemapCol(ToIndex);
    // column 0 holds the rows' levels: they come back from the nodes as the change ends
    std::optional<TRowsChange> change;
    if ((realFrom == 0 || realTo == 0) && HasNodes()) change.emplace(*this);
    if (NumHiddenColumns() > 0) {
        // The store keeps real columns: move the real ones, hidden neighbours included.
        const int rf = RemapCol(FromIndex), rt = RemapCol(ToIndex);
        indexMap_.MovedColumn(rf, rt);
        TBaseGrid::ColumnMoved(rf, rt);
    } else {
        TBaseGrid::ColumnMoved(FromIndex, ToIndex);
    }
    // The sort and edit states receive the display indices even when columns are hidden, unlike
    // the store and the sort keys, which go by real ones.
    sort_.ColumnMoved(FromIndex, ToIndex);
    edit_.ColMoved(FromIndex, ToIndex);
    // Hidden rows keep a text per real column: theirs move as the store's did.
    for (auto& h : indexMap_.HiddenRows())
        if (realFrom < h->Items().Count() && realTo < h->Items().Count()) h->Items().Move(realFrom, realTo);
    // The sort column and the sort keys stay on the column they named.
    SortSettings().Column = TSortState::FollowColumn(SortSettings().Column, realFrom, realTo);
    if (SortSettings().IndexShow) sort_.KeysFollow(realFrom, realTo);
    if (EnhRowColMove) MovedSinceDown = true;
}

// ---------------------------------------------------------------- controls on cells

TControl* TExStringGrid::GetCellControls(int ACol, int ARow) const
{
    // The properties are looked up by display row, so the real row is translated first. The column
    // is already real.
    const int r = RemapRow(ARow);
    const TCellProperties* p = CellProps(ACol, r);
    return p ? p->Control : nullptr;
}

void TExStringGrid::SetCellControls(int ACol, int ARow, TControl* AControl)
{
    // One index space: the list keeps real indices and follows the rows as the index map
    // moves them; the store takes the display row.
    TControlList& placed = indexMap_.Placed();
    const int r = RemapRow(ARow);
    // The list is searched with the real row, not r. Using the display row would find the wrong
    // entry as soon as rows are hidden above it.
    const int i = placed.ControlIndex(ACol, ARow);
    if (!AControl) {
        if (i >= 0) placed.RemoveControl(i);
        // Removing a control clears both the list entry and the cell's pointer. CellProps is used
        // so that clearing a cell without properties does not create any.
        if (TCellProperties* p = CellProps(ACol, r)) p->Control = nullptr;
        return;
    }
    // This comes before the list is changed, so an invalid cell raises while the placed controls
    // are still as they were.
    TCellProperties& p = Need(*this, ACol, r);
    // Any earlier entry for the cell is dropped first, so the new control replaces it instead of
    // being listed beside it.
    if (i >= 0) placed.RemoveControl(i);
    placed.AddControl(ACol, ARow, AControl);
    p.Control = AControl;
    AControl->SetParent(this);
    const TRect rc = CellRect(RemapColInv(ACol), r);
    AControl->SetBounds(rc.Left, rc.Top, rc.Width() - 1, rc.Height() - 1);
}

void TExStringGrid::CellControlsUpdate()
{
    TControlList& placed = indexMap_.Placed();
    for (int i = 0; i < placed.Count(); ++i) {
        TControlItem& it = placed.GetControl(i);
        if (!it.Control) continue;
        // Hidden rows and columns are tested by real index, since a translated position alone does
        // not show that a cell is hidden.
        const bool hidden = IsHiddenRow(it.Row) || IsHiddenColumn(it.Col);
        const int c = RemapColInv(it.Col), r = RemapRow(it.Row);
        // Fixed columns do not scroll, so only the others are tested. The upper bound lets one
        // column past the visible count through, which may be partly in view: with LeftCol 3 and 4
        // visible, columns 3 to 7 keep their controls. Rows follow the same rule.
        const bool out = c >= FixedCols() && (c < LeftCol() || c > LeftCol() + VisibleColCount());
        const bool outRow = r >= FixedRows() && (r < TopRow() || r > TopRow() + VisibleRowCount());
        if (hidden || out || outRow) {
            it.Control->SetVisible(false);
            continue;
        }
        // Bounds are set before the control is made visible, so a control scrolled back into view
        // does not appear at its old place first.
        const TRect rc = GetCellRect(c, r);
        it.Control->SetBounds(rc.Left, rc.Top, rc.Width(), rc.Height());
        it.Control->SetVisible(true);
        it.Control->Invalidate();
    }
}

}  // namespace grid
