// Date-time steps, hit tests and other small helpers of the chart engine.
#include "widgets/chart/ChartProcs.h"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "platform/controls/Controls.h"
#include "platform/controls/FrameControl.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Clipboard.h"

namespace chart {

using namespace platform;

// Gives the chart engine its shared helpers: calendar steps for axis labels, hit tests, an index
// sort, field and format texts, editor options and text export. The date functions work in days
// and index this table by TDateTimeStep, so its entries must keep the order of that enum. The
// field functions share the global ChartFieldsSeparator, which the overloads with a separator
// replace for the length of one call. Options are read and written through the INI file named by
// ChartEditorOptionsFile, opened anew on each call. Exporters supply AsString, and the clipboard,
// stream and file outputs all draw on it.
const double DateTimeStep[dtNone + 1] = {
    1.0 / 86400000000.0, 1.0 / 86400000.0, 1.0 / 86400, 5.0 / 86400, 10.0 / 86400, 15.0 / 86400, 30.0 / 86400,
    60.0 / 86400, 300.0 / 86400, 600.0 / 86400, 900.0 / 86400, 1800.0 / 86400, 3600.0 / 86400, 7200.0 / 86400,
    21600.0 / 86400, 43200.0 / 86400, 1, 2, 3, 7, 15, 30, 60, 90, 120, 182, 365, 1};

std::string ChartFieldsSeparator = ";";

// Steps are in days, so only those longer than one day show a date; exactly 1 still shows the
// time.
std::string DateTimeDefaultFormat(double step) { return step > 1 ? base::ShortDateFormat() : base::ShortTimeFormat(); }

// Finds the longest step not above the given one and returns its successor: 1 gives 2, and 10
// passes 7 and gives 15. Starting at dtSixMonths keeps e + 1 within dtOneYear, so a year or more
// stays at 365.
double NextDateTimeStep(double step)
{
    for (int e = dtSixMonths; e >= dtOneMicroSecond; --e)
        if (step >= DateTimeStep[e]) return DateTimeStep[e + 1];
    return DateTimeStep[dtOneYear];
}

// Matches within a microsecond, to absorb floating-point error: 7 gives dtOneWeek, 8 gives dtNone.
// The search leaves out the dtNone entry, whose value equals that of dtOneDay.
TDateTimeStep FindDateTimeStep(double value)
{
    for (int e = dtOneYear; e >= dtOneMicroSecond; --e)
        if (std::fabs(DateTimeStep[e] - value) < DateTimeStep[dtOneMicroSecond]) return TDateTimeStep(e);
    return dtNone;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: February has 28 days in 1900 and 29 in
    // 2000.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

// Moves a date back to the start of its step: for dtHalfMonth the 20th becomes the 15th and the
// 9th becomes the 1st. Steps of several months go back to the first of the same month, not of a
// quarter or half year. The result is built from year, month and day alone, so the time of day is
// dropped.
double ChartRoundDate(double date, TDateTimeStep step)
{
    if (date <= base::EncodeDate(1900, 1, 1)) return date;
    int y, m, d;
    base::DecodeDate(date, y, m, d);
    switch (step) {
    case dtHalfMonth: d = d >= 15 ? 15 : 1; break;
    case dtOneMonth:
    case dtTwoMonths:
    case dtThreeMonths:
    case dtFourMonths:
    case dtSixMonths: d = 1; break;
    case dtOneYear:
        d = 1;
        m = 1;
        break;
    default: break;
    }
    return base::EncodeDate(y, m, d);
}

namespace {
// Carries at most one year, enough for the steps of up to 6 months used here. November plus 3 is
// 14, so February of the next year; February minus 3 gives 12 - (3 - 2) = 11, November of the year
// before.
void MoveMonth(int& y, int& m, int k, bool up)
{
    if (up) {
        m += k;
        if (m > 12) {
            ++y;
            m -= 12;
        }
    } else if (k < m) {
        // k equal to m must take the other branch, since the subtraction would give month 0; there
        // it gives December.
        m -= k;
    } else {
        --y;
        m = 12 - (k - m);
    }
}
}  // namespace

void ChartDateTimeIncrement(bool isDateTime, bool increment, double& value, double anIncrement, TDateTimeStep step)
{
    // Plain numbers, steps shorter than half a month and dtNone move by anIncrement; the calendar
    // steps below ignore it.
    if (!isDateTime || step < dtHalfMonth || step > dtOneYear) {
        value += increment ? anIncrement : -anIncrement;
        return;
    }
    int y, m, d;
    base::DecodeDate(value, y, m, d);
    switch (step) {
    case dtHalfMonth:
        if (d > 15) {
            d = 15;
        } else if (d > 1) {
            d = 1;
        } else {
            MoveMonth(y, m, 1, increment);
            d = 15;
        }
        break;
    // The day becomes 1 before the move, so 31 January steps to 1 February and not to a day that
    // February lacks.
    case dtOneMonth: d = 1; MoveMonth(y, m, 1, increment); break;
    case dtTwoMonths: d = 1; MoveMonth(y, m, 2, increment); break;
    case dtThreeMonths: d = 1; MoveMonth(y, m, 3, increment); break;
    case dtFourMonths: d = 1; MoveMonth(y, m, 4, increment); break;
    case dtSixMonths: d = 1; MoveMonth(y, m, 6, increment); break;
    // Only dtOneYear gets here, as the test at the top turned away the steps outside the calendar
    // range.
    default: y += increment ? 1 : -1; break;
    }
    value = base::EncodeDate(y, m, d);
}

// ---------------------------------------------------------------- hit tests

bool PointInLine(TPoint p, int x0, int y0, int x1, int y1, int tolerance)
{
    if ((p.X == x0 && p.Y == y0) || (p.X == x1 && p.Y == y1)) return true;
    auto dist = [&](double x, double y) { return std::hypot(p.X - x, p.Y - y); };
    double d;
    const double dx = x1 - x0, dy = y1 - y0;
    // A segment of no length is a single point; the projection below would divide by zero.
    if (dx == 0 && dy == 0) {
        d = dist(x0, y0);
    } else {
        // u is where p projects onto the line, 0 at the first end and 1 at the second; outside
        // that range the nearer end counts. For (5,3) against (0,0)-(10,0), u is 0.5 and the
        // distance 3, a hit from tolerance 2 up.
        const double u = ((p.X - x0) * dx + (p.Y - y0) * dy) / (dx * dx + dy * dy);
        d = u < 0 ? dist(x0, y0) : u > 1 ? dist(x1, y1) : dist(x0 + u * dx, y0 + u * dy);
    }
    return d <= tolerance + 1;
}

bool PointInLine(TPoint p, TPoint p0, TPoint p1, int tolerance) { return PointInLine(p, p0.X, p0.Y, p1.X, p1.Y, tolerance); }
bool PointInLineTolerance(TPoint p, int x0, int y0, int x1, int y1, int tolerance)
{
    return PointInLine(p, x0, y0, x1, y1, tolerance);
}

// high is the last index, not the count. Each edge crossed to the right of p flips the answer, and
// j trails i so that the closing edge is included.
bool PointInPolygon(TPoint p, const TPoint* poly, int high)
{
    if (high < 0) return false;
    bool inside = false;
    int j = high;
    for (int i = 0; i <= high; ++i) {
        const TPoint a = poly[i], b = poly[j];
        // Each edge counts its lower Y but not its upper one, so a vertex shared by two edges is
        // not counted twice. Horizontal edges never pass, which keeps the division below from
        // dividing by zero.
        if ((p.Y >= a.Y && p.Y < b.Y) || (p.Y >= b.Y && p.Y < a.Y)) {
            const double x = (double(b.X) - a.X) * (double(p.Y) - a.Y) / (double(b.Y) - a.Y) + a.X;
            if (p.X < x) inside = !inside;
        }
        j = i;
    }
    return inside;
}

bool PointInTriangle(TPoint p, int x0, int x1, int y0, int y1)
{
    // The base lies on y0 and the apex at y1, midway between x0 and x1.
    const TPoint t[3] = {{x0, y0}, {(x0 + x1) / 2, y1}, {x1, y0}};
    return PointInPolygon(p, t, 2);
}

bool PointInHorizTriangle(TPoint p, int y0, int y1, int x0, int x1)
{
    const TPoint t[3] = {{x0, y0}, {x1, (y0 + y1) / 2}, {x0, y1}};
    return PointInPolygon(p, t, 2);
}

bool PointInEllipse(TPoint p, int left, int top, int right, int bottom)
{
    const int xc = (left + right) / 2, yc = (top + bottom) / 2;
    const double a2 = double(xc - left) * (xc - left), b2 = double(yc - top) * (yc - top);
    // A box too thin to have a radius has no inside, and would divide by zero below.
    if (a2 == 0 || b2 == 0) return false;
    const double dx = p.X - xc, dy = p.Y - yc;
    return dx * dx / a2 + dy * dy / b2 <= 1;
}

bool PointInEllipse(TPoint p, const TRect& r) { return PointInEllipse(p, r.Left, r.Top, r.Right, r.Bottom); }

bool CrossingLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double& x,
                   double& y)
{
    // The crossing of the two lines in a form that also holds for vertical ones.
    const double denom = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    // Parallel lines have no single crossing; x and y then get the end of the first segment, so
    // they are set in every case.
    if (std::fabs(denom) <= 1e-15) {
        x = x2;
        y = y2;
    } else {
        const double a = x1 * y2 - y1 * x2, b = x3 * y4 - y3 * x4;
        x = (a * (x3 - x4) - (x1 - x2) * b) / denom;
        y = (a * (y3 - y4) - (y1 - y2) * b) / denom;
    }
    const double c1 = x1 * y2 - x2 * y1, c2 = x3 * y4 - x4 * y3;
    auto side1 = [&](double px, double py) { return (y2 - y1) * px - (x2 - x1) * py - c1 > 0; };
    auto side2 = [&](double px, double py) { return (y4 - y3) * px - (x4 - x3) * py - c2 > 0; };
    // True when the ends of each segment lie on different sides of the other. x and y belong to
    // the endless lines and are filled in even when this is false.
    return side1(x3, y3) != side1(x4, y4) && side2(x1, y1) != side2(x2, y2);
}

// ---------------------------------------------------------------- other helpers

void ChartSort(int start, int end, const TChartSortCompare& compare, const TChartSortSwap& swap)
{
    // Quicksort that knows the items only by index, through the two callbacks. m is the index of
    // the pivot; 0LL makes the sum 64-bit, so large indices do not overflow.
    int i = start, j = end, m = int((0LL + start + end) / 2);
    while (i < j) {
        while (compare(i, m) < 0) ++i;
        while (compare(m, j) < 0) --j;
        if (i < j) {
            swap(i, j);
            // If the swap moved the pivot, m follows it; otherwise later comparisons would use
            // another item.
            if (i == m) m = j;
            else if (j == m) m = i;
        }
        if (i <= j) {
            ++i;
            --j;
        }
    }
    if (start < j) ChartSort(start, j, compare, swap);
    if (i < end) ChartSort(i, end, compare, swap);
}

std::string ChartStr(int number) { return std::to_string(number); }

int ChartNumFields(const std::string& text)
{
    if (text.empty()) return 0;
    int n = 1;
    std::string rest = text;
    // An empty separator is found at position 0 even in an empty text, so without this test the
    // loop would never end.
    for (std::size_t at; !ChartFieldsSeparator.empty() && (at = rest.find(ChartFieldsSeparator)) != std::string::npos;) {
        ++n;
        rest.erase(0, at + 1);
    }
    return n;
}

// index counts from 1. For "a;b;c" and 2 with the separator ";", the first pass cuts "a;" and the
// second returns "b". The last field has no separator after it and is returned below the loop.
std::string ChartExtractField(std::string text, int index)
{
    if (text.empty() || index < 1) return {};
    int n = 0;
    for (std::size_t at; !ChartFieldsSeparator.empty() && (at = text.find(ChartFieldsSeparator)) != std::string::npos;) {
        if (++n == index) return text.substr(0, at);
        text.erase(0, at + 1);
    }
    return text;
}

namespace {
template <class Fn>
auto WithSeparator(const std::string& separator, Fn&& fn)
{
    // Keep takes the old separator before the assignment and puts it back when the scope ends,
    // also when fn throws.
    struct Keep {
        std::string old = ChartFieldsSeparator;
        ~Keep() { ChartFieldsSeparator = old; }
    } keep;
    ChartFieldsSeparator = separator;
    return fn();
}
}  // namespace

int ChartNumFields(const std::string& text, const std::string& separator)
{
    return WithSeparator(separator, [&] { return ChartNumFields(text); });
}

std::string ChartExtractField(const std::string& text, int index, const std::string& separator)
{
    return WithSeparator(separator, [&] { return ChartExtractField(text, index); });
}

std::string ReplaceChar(std::string text, char search, char replace)
{
    // Comes before the removal test, so searching for '\0' with '\0' as replacement changes
    // nothing.
    if (search == replace) return text;
    if (replace == '\0') {
        std::erase(text, search);
        return text;
    }
    for (char& c : text)
        if (c == search) c = replace;
    return text;
}

namespace {
// Derived from the decimal separator, not read from the locale, so the two always differ.
char ThousandSeparator() { return base::DecimalSeparator() == ',' ? '.' : ','; }
}  // namespace

std::string StandardToLocalFormat(const std::string& format)
{
    std::string out = format;
    // One pass with else-if changes each character once, so the two separators can trade places:
    // "#,##0.00" becomes "#.##0,00" with a decimal comma. Two replacements in turn would merge
    // them.
    for (char& c : out) {
        if (c == ',') c = ThousandSeparator();
        else if (c == '.') c = base::DecimalSeparator();
    }
    return out;
}

std::string LocalToStandardFormat(const std::string& format)
{
    std::string out = format;
    const char t = ThousandSeparator(), d = base::DecimalSeparator();
    for (char& c : out) {
        if (c == t) c = ',';
        else if (c == d) c = '.';
    }
    return out;
}

// Tries numbers from 1 up and takes the first free one, so gaps are filled: with Series1 and
// Series3 present, "Series" gives Series2. Without an owner the name is empty.
std::string ChartGetUniqueName(const TComponent* owner, const std::string& baseName)
{
    if (!owner) return {};
    for (int n = 1;; ++n) {
        std::string name = baseName + std::to_string(n);
        if (!owner->FindComponent(name)) return name;
    }
}

void EnableControls(bool enable, const std::vector<TControl*>& controls)
{
    for (TControl* c : controls)
        if (c) c->SetEnabled(enable);
}

// Empty until something sets it; ChartTranslateControl then does nothing.
std::function<void(TControl*, const std::vector<TControl*>&)> ChartTranslateHook;

void ChartTranslateControl(TControl* control, const std::vector<TControl*>& exclude)
{
    if (ChartTranslateHook) ChartTranslateHook(control, exclude);
}

void ChartDrawCheckBox(int x, int y, TCanvas& canvas, bool checked, TColor, bool isCheckBox)
{
    TRect r{x, y, x + 13, y + 13};
    UINT state = isCheckBox ? UINT(DFCS_BUTTONCHECK) : UINT(DFCS_BUTTONRADIO);
    if (checked) state |= DFCS_CHECKED;
    DrawFrameControl(canvas.Handle(), &r, DFC_BUTTON, state);
}

// ---------------------------------------------------------------- editor options

namespace {
const char* const kOptionsKey = "SOFTWARE\\Korvelo\\Chart\\Editor";

std::string DefaultOptionsFile() { return base::UserConfigDir() + "ChartEditor.ini"; }
}  // namespace

std::string ChartEditorOptionsFile = DefaultOptionsFile();

bool ChartReadBoolOption(const std::string& name, bool def)
{
    return base::TIniFile(ChartEditorOptionsFile).ReadBool(kOptionsKey, name, def);
}

int ChartReadIntegerOption(const std::string& name, int def)
{
    return int(base::TIniFile(ChartEditorOptionsFile).ReadInteger(kOptionsKey, name, def));
}

namespace {
base::Result<> SaveOption(const std::string& name, long long value)
{
    // Creates the folder before the write, as the configuration folder may not exist yet.
    base::MakeParentFolder(ChartEditorOptionsFile);
    return base::TIniFile(ChartEditorOptionsFile).WriteInteger(kOptionsKey, name, value);
}
}  // namespace

base::Result<> ChartSaveBoolOption(const std::string& name, bool value) { return SaveOption(name, value ? 1 : 0); }

base::Result<> ChartSaveIntegerOption(const std::string& name, int value) { return SaveOption(name, value); }

// ---------------------------------------------------------------- TChartExportData

void TChartExportData::CopyToClipboard() { Clipboard()->SetAsText(AsString()); }

void TChartExportData::SaveToStream(std::ostream& s)
{
    const std::string text = AsString();
    // Written by length, so a zero character in the text does not cut it short.
    s.write(text.data(), std::streamsize(text.size()));
}

base::Result<> TChartExportData::SaveToFile(const std::string& fileName)
{
    if (const auto written = base::WriteFileAtomic(fileName, AsString()); !written)
        return base::Result<>::Failure(written.Reason());
    return base::Result<>::Success();
}

}  // namespace chart
