// Column widths and column order kept in an INI file or in the registry's stand-in.
#include <algorithm>
#include <limits>
#include <cstdint>
#include <vector>

#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExInplaceEdit.h"
#include "widgets/grid/ExObj.h"

namespace grid {

namespace {

// The INI file and section of the column settings; false when none is named. A save
// makes the registry stand-in's folder; a load leaves the disk alone.
bool Place(const TColumnSize& cs, std::string& file, std::string& section, bool forSave = false)
{
    // An empty key or section name switches the storing off: the four callers return at once,
    // without an error and without changing the grid or the disk.
    if (cs.Key.empty() || cs.Section.empty()) return false;
    if (cs.Location == clIniFile) {
        file = cs.Key;
        section = cs.Section;
    } else {
        file = base::RegistryIniPath();
        if (forSave) base::MakeParentFolder(file);
        // Key and section are joined into one section name, so "App" and "Grid" share the common
        // file under "App\Grid" and stay apart from other grids stored there.
        section = cs.Key + "\\" + cs.Section;
    }
    return true;
}

}  // namespace

void TExStringGrid::SaveColSizes()
{
    std::string file, section;
    if (!Place(ColumnSize(), file, section, true)) return;
    base::TIniUpdate ini(file);
    for (int i = 0; i < ColCount(); ++i) ini.WriteInteger(section, "Col" + std::to_string(i), ColWidths(i));
    // Failure to write shows only in the result of End, so it is turned into an exception here;
    // without the check a lost save would pass unnoticed.
    if (!ini.End()) throw EExGridError("Cannot write the column settings to " + file);
}

void TExStringGrid::LoadColSizes()
{
    std::string file, section;
    if (!Place(ColumnSize(), file, section)) return;
    const base::TIniFile ini(file);
    for (int i = 0; i < ColCount(); ++i) {
        // The present width is the default, so a column without a stored entry keeps its width.
        const long long w = ini.ReadInteger(section, "Col" + std::to_string(i), ColWidths(i));
        // The range is checked on the long long, before the cast to int could cut a large number
        // down to a plausible width. A width outside 0 to 65535 is ignored, and an equal one
        // causes no call.
        if (w >= 0 && w <= 65535 && w != ColWidths(i)) SetColWidths(i, int(w));
    }
}

void TExStringGrid::SaveColPositions()
{
    std::string file, section;
    if (!Place(ColumnSize(), file, section, true)) return;
    base::TIniUpdate ini(file);
    // Each entry gives the original column now standing at position k. With the third of three
    // columns moved to the front, Pos0 is 2, Pos1 is 0 and Pos2 is 1.
    for (int k = 0; k < ColumnOrder().Count(); ++k)
        ini.WriteInteger(section, "Pos" + std::to_string(k), ColumnOrder().Items(k));
    if (!ini.End()) throw EExGridError("Cannot write the column settings to " + file);
}

void TExStringGrid::LoadColPositions()
{
    std::string file, section;
    if (!Place(ColumnSize(), file, section)) return;
    const base::TIniFile ini(file);
    // A missing Pos0 means that no order was stored. Without this return the loops below would
    // find no entries, fill the target with 0, 1, 2 and so on, and undo the present order.
    if (ini.ReadInteger(section, "Pos0", -1) == -1) return;
    const int n = ColCount();
    // what fits: columns of this grid, each once, in the stored order; the rest after them
    std::vector<int> target;
    std::vector<bool> seen(size_t(n), false);
    // Entries that are missing, out of range or repeated are skipped, so damaged settings still
    // give a full permutation. With four columns and the stored values 2, 0, 2, 9, this loop keeps
    // 2 and 0, and the next one adds 1 and 3.
    for (int k = 0; k < n; ++k) {
        const long long v = ini.ReadInteger(section, "Pos" + std::to_string(k), -1);
        if (v < 0 || v >= n || seen[size_t(v)]) continue;
        seen[size_t(v)] = true;
        target.push_back(int(v));
    }
    for (int c = 0; c < n; ++c)
        if (!seen[size_t(c)]) target.push_back(c);
    // the current order (original column at each position), then columns moved into place
    std::vector<int> now(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) now[size_t(k)] = k < ColumnOrder().Count() ? ColumnOrder().Items(k) : k;
    // Positions before k are final, so the search starts at k and moves go only from right to
    // left. From 0, 1, 2, 3 to the target 2, 0, 1, 3 takes one move, from position 2 to 0; after
    // it the other positions already match.
    for (int k = 0; k < n; ++k) {
        const auto it = std::find(now.begin() + k, now.end(), target[size_t(k)]);
        const int j = int(it - now.begin());
        // A column that the current order does not list from k on cannot be located and is passed
        // over.
        if (it == now.end() || j == k) continue;
        MoveColumn(j, k);
        // The same move is repeated in the local list, which must stay in step with the grid
        // because the next j is an index into it.
        const int v = now[size_t(j)];
        now.erase(now.begin() + j);
        now.insert(now.begin() + k, v);
    }
    // The list is rebuilt whole from the target, so it ends with one entry for each column even if
    // its count differed before.
    sort_.columnOrder.Clear();
    for (int v : target) sort_.columnOrder.Add(v);
}

}  // namespace grid

// ---------------------------------------------------------------- print settings

namespace grid {

namespace {

const char* Flag(bool v) { return v ? "Y" : "N"; }

// The prefix keeps several fonts apart in one section: "Font" gives FontName, "HeaderFont" gives
// HeaderFontName. ReadFont must be called with the same prefixes.
void WriteFont(base::TIniUpdate& ini, const std::string& section, const std::string& prefix, const platform::TFont& f)
{
    ini.WriteString(section, prefix + "Name", f.Name());
    ini.WriteInteger(section, prefix + "Size", f.Size());
    ini.WriteInteger(section, prefix + "Style", f.Style());
    ini.WriteInteger(section, prefix + "Color", static_cast<long long>(f.Color()));
}

void ReadFont(const base::TIniFile& ini, const std::string& section, const std::string& prefix, platform::TFont& f)
{
    f.SetName(ini.ReadString(section, prefix + "Name", "Arial"));
    const long long size = ini.ReadInteger(section, prefix + "Size", 10);
    // A missing size reads as 10 and is set, while a stored size outside 1 to 1638 leaves the
    // font's present size.
    if (size > 0 && size <= 1638) f.SetSize(int(size));
    // The stored style replaces the present one, so the settings read back as written.
    f.SetStyle(platform::TFontStyles(ini.ReadInteger(section, prefix + "Style", 0) & 15));
    // Both signed and unsigned spellings of a 32-bit colour are accepted: -1 and 4294967295 end as
    // the same bits after the cast. Values beyond either range leave the colour as it is.
    const long long color = ini.ReadInteger(section, prefix + "Color", 0);
    if (color >= -0x80000000LL && color <= 0xFFFFFFFFLL)
        f.SetColor(platform::TColor(static_cast<std::uint32_t>(color)));
}

// "TitleLines" keeps each line end as a backslash and 'n'.
std::string EncodeTitleLines(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        // The marker stands for the carriage return and the line feed is dropped, so a CR LF pair
        // gives one marker, not two. A raw line end would break the value, which has to fit on one
        // line of the INI file.
        if (ch == '\r') out += "\\n";
        else if (ch != '\n') out += ch;
    }
    return out;
}

std::string DecodeTitleLines(const std::string& stored)
{
    std::string out;
    for (size_t i = 0; i < stored.size(); ++i) {
        // Only a backslash followed by 'n' is a marker, and the extra step of i passes over the
        // 'n'. A backslash at the end of the text or before another character is copied unchanged.
        if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += stored[i];
        }
    }
    return out;
}

// A number outside 0 to last leaves the field alone, whereas a missing key reads as 0 and sets the
// field to value 0. The caller passes the highest value of the enumeration as last, so the cast
// cannot yield an unlisted one above it.
template <class E>
void ReadRange(const base::TIniFile& ini, const std::string& section, const char* key, int last, E& field)
{
    const long long v = ini.ReadInteger(section, key, 0);
    if (v >= 0 && v <= last) field = E(v);
}

// Unlike ReadRange, this does not keep the old value: a missing or out-of-range position becomes
// ppNone.
TPrintPosition ReadPosition(const base::TIniFile& ini, const std::string& section, const char* key)
{
    const long long v = ini.ReadInteger(section, key, 0);
    return v >= 1 && v <= 6 ? TPrintPosition(v) : ppNone;
}

}  // namespace

// The key names and encodings here must match those in LoadPrintSettings, since a key it does not
// find there is silently replaced by a default.
void TExStringGrid::SavePrintSettings(const std::string& FileName, const std::string& Section)
{
    const TPrintSettings& p = PrintSettings();
    base::TIniUpdate ini(FileName);
    ini.WriteInteger(Section, "ColumnSpacing", p.ColumnSpacing);
    ini.WriteInteger(Section, "RowSpacing", p.RowSpacing);
    ini.WriteInteger(Section, "TitleSpacing", p.TitleSpacing);
    ini.WriteInteger(Section, "FixedHeight", p.FixedHeight);
    ini.WriteInteger(Section, "FixedWidth", p.FixedWidth);
    ini.WriteString(Section, "Centered", Flag(p.Centered));
    ini.WriteString(Section, "NoAutoSize", Flag(p.NoAutoSize));
    ini.WriteString(Section, "UseFixedHeight", Flag(p.UseFixedHeight));
    ini.WriteString(Section, "UseFixedWidth", Flag(p.UseFixedWidth));
    ini.WriteString(Section, "RepeatFixedRows", Flag(p.RepeatFixedRows));
    ini.WriteString(Section, "RepeatFixedCols", Flag(p.RepeatFixedCols));
    ini.WriteInteger(Section, "Borders", p.Borders);
    ini.WriteInteger(Section, "BorderStyle", p.BorderStyle);
    ini.WriteInteger(Section, "Date", p.Date);
    ini.WriteInteger(Section, "PageNr", p.PageNr);
    ini.WriteInteger(Section, "Title", p.Title);
    ini.WriteInteger(Section, "Time", p.Time);
    ini.WriteString(Section, "DateFormat", p.DateFormat);
    ini.WriteString(Section, "TitleText", p.TitleText);
    ini.WriteInteger(Section, "FooterSize", p.FooterSize);
    ini.WriteInteger(Section, "HeaderSize", p.HeaderSize);
    ini.WriteInteger(Section, "LeftSize", p.LeftSize);
    ini.WriteInteger(Section, "RightSize", p.RightSize);
    ini.WriteInteger(Section, "FitToPage", p.FitToPage);
    WriteFont(ini, Section, "Font", p.Font());
    WriteFont(ini, Section, "HeaderFont", p.HeaderFont());
    WriteFont(ini, Section, "FooterFont", p.FooterFont());
    ini.WriteString(Section, "PageNumSep", p.PageNumSep);
    ini.WriteString(Section, "PageSuffix", p.PageSuffix);
    ini.WriteString(Section, "PagePrefix", p.PagePrefix);
    ini.WriteInteger(Section, "Orientation", p.Orientation == platform::poLandscape ? 1 : 0);
    ini.WriteString(Section, "TitleLines", EncodeTitleLines(p.TitleLines().Text()));
    if (const base::Result<> saved = ini.End(); !saved)
        throw EExGridError("Cannot write the print settings to " + FileName + ". " + saved.Reason());
}

// Settings are assigned straight into the grid's own object. A missing key mostly resets its
// setting to the default given here instead of keeping the present value, so loading an empty
// section is not without effect.
void TExStringGrid::LoadPrintSettings(const std::string& FileName, const std::string& Section)
{
    TPrintSettings& p = PrintSettings();
    const base::TIniFile ini(FileName);
    // The fields take every int: so does the reading, and a value beyond is damaged.
    auto num = [&](const char* key, int def) {
        return int(ini.ReadInteger(Section, key, def, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    // Only an exact "Y" counts as true; "y" or "1" reads as false. The default passes through the
    // same comparison, which is why it is given as text.
    auto flag = [&](const char* key, const char* def) { return ini.ReadString(Section, key, def) == "Y"; };
    p.ColumnSpacing = num("ColumnSpacing", 20);
    p.RowSpacing = num("RowSpacing", 20);
    p.TitleSpacing = num("TitleSpacing", 20);
    p.FixedHeight = num("FixedHeight", 0);
    p.FixedWidth = num("FixedWidth", 0);
    p.Centered = flag("Centered", "Y");
    p.NoAutoSize = flag("NoAutoSize", "N");
    p.UseFixedHeight = flag("UseFixedHeight", "N");
    p.UseFixedWidth = flag("UseFixedWidth", "N");
    p.RepeatFixedRows = flag("RepeatFixedRows", "N");
    p.RepeatFixedCols = flag("RepeatFixedCols", "N");
    ReadRange(ini, Section, "Borders", pbCustom, p.Borders);
    ReadRange(ini, Section, "BorderStyle", platform::psInsideFrame, p.BorderStyle);
    p.Date = ReadPosition(ini, Section, "Date");
    p.PageNr = ReadPosition(ini, Section, "PageNr");
    p.Title = ReadPosition(ini, Section, "Title");
    p.Time = ReadPosition(ini, Section, "Time");
    p.DateFormat = ini.ReadString(Section, "DateFormat", "");
    p.TitleText = ini.ReadString(Section, "TitleText", "");
    p.FooterSize = num("FooterSize", 100);
    p.HeaderSize = num("HeaderSize", 100);
    p.LeftSize = num("LeftSize", 100);
    p.RightSize = num("RightSize", 100);
    ReadRange(ini, Section, "FitToPage", fpCustom, p.FitToPage);
    ReadFont(ini, Section, "Font", p.Font());
    ReadFont(ini, Section, "HeaderFont", p.HeaderFont());
    ReadFont(ini, Section, "FooterFont", p.FooterFont());
    p.PageNumSep = ini.ReadString(Section, "PageNumSep", "");
    p.PageSuffix = ini.ReadString(Section, "PageSuffix", "");
    p.PagePrefix = ini.ReadString(Section, "PagePrefix", "");
    const long long o = ini.ReadInteger(Section, "Orientation", 0);
    // A missing key gives portrait, but a number other than 0 or 1 keeps the present orientation.
    if (o == 0 || o == 1) p.Orientation = o ? platform::poLandscape : platform::poPortrait;
    p.TitleLines().SetText(DecodeTitleLines(ini.ReadString(Section, "TitleLines", "")));
}

// ---------------------------------------------------------------- published settings

void TExStringGrid::SetAutoThemeAdapt(bool v)
{
    if (v && !(ComponentState() & csLoading)) ThemeAdapt();  // a read adapts in Loaded
    autoThemeAdapt_ = v;
    Invalidate();
}

// There is no test for an unchanged value, so setting true again sizes the columns again. Setting
// false does not touch the widths here.
void TExStringGrid::SetAutoSizeP(bool v)
{
    autoSize_ = v;
    if (v) AutoSizeColumns(false, 10);
    Invalidate();
}

void TExStringGrid::SetMaxEditLength(int v)
{
    maxEditLength_ = v;
    // The cast gives null when there is no editor or it is of another class; then only the field
    // changes. An existing TExInplaceEdit gets the new limit at once.
    if (auto* ed = dynamic_cast<TExInplaceEdit*>(InplaceEditor())) ed->LengthLimit = v;
}

namespace {
// Field and value share one template type, so a setter must pass exactly the type of its member.
// An unchanged value returns before the repaint.
template <class T>
void ChangeAndRepaint(TExStringGrid& g, T& field, T v)
{
    if (field == v) return;
    field = v;
    g.Invalidate();
}
}  // namespace

void TExStringGrid::SetSelectionColor(platform::TColor v) { ChangeAndRepaint(*this, selectionColor_, v); }
void TExStringGrid::SetSelectionTextColor(platform::TColor v) { ChangeAndRepaint(*this, selectionTextColor_, v); }
void TExStringGrid::SetSelectionRectangle(bool v) { ChangeAndRepaint(*this, selectionRectangle_, v); }
void TExStringGrid::SetSelectionResizer(bool v) { ChangeAndRepaint(*this, selectionResizer_, v); }
void TExStringGrid::SetShowSelection(bool v) { ChangeAndRepaint(*this, showSelection_, v); }

void TExStringGrid::SetActiveCellShow(bool v)
{
    activeCellShow_ = v;
    Invalidate();
}

void TExStringGrid::SetActiveCellColor(platform::TColor v)
{
    activeCellColor_ = v;
    Invalidate();
}

void TExStringGrid::SetActiveCellColorTo(platform::TColor v)
{
    activeCellColorTo_ = v;
    Invalidate();
}

void TExStringGrid::SetFlat(bool v)
{
    flat_ = v;
    Invalidate();
}

void TExStringGrid::SetActiveCellFont(const platform::TFont& f)
{
    // The values are copied into the grid's existing font object, so the caller keeps ownership of
    // f.
    ActiveCellFont().Assign(f);
    Invalidate();
}

void TExStringGrid::SetXYOffset(platform::TPoint APoint)
{
    xyOffset_ = APoint;
    Invalidate();
}

void TExStringGrid::SetIntegralHeight(bool v)
{
    integralHeight_ = v;
    // Setting the present bounds again runs the sizing with the new flag, which therefore has to
    // be stored first.
    SetBounds(Left(), Top(), Width(), Height());
}

void TExStringGrid::SetVAlignment(TVAlignment v)
{
    vAlignment_ = v;
    // Inside an update lock the value is stored but no repaint is requested here.
    if (updateCount_ == 0) Invalidate();
}

void TExStringGrid::SetLook(TGridLook v)
{
    if (look_ == v) return;
    look_ = v;
    Invalidate();
    // The footer is left alone while the component is still being read from its stream.
    if (!(ComponentState() & csLoading)) UpdateFooter();
}

void TExStringGrid::SetURLShow(bool v)
{
    urlShow_ = v;
    Invalidate();
}

void TExStringGrid::SetURLFull(bool v)
{
    urlFull_ = v;
    // With URLs not shown the value is only stored. Nothing is lost by that, because SetURLShow
    // repaints when it turns them on.
    if (urlShow_) Invalidate();
}

void TExStringGrid::SetURLColor(platform::TColor v)
{
    urlColor_ = v;
    if (urlShow_) Invalidate();
}

}  // namespace grid
