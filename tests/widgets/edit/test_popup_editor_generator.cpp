// Random sessions with the parameter tree's spin edit and date and time pickers: an edit
// started on a parameter whose text is a number, a date or a time in the regional format,
// the empty mark or something unreadable; digits, signs and letters typed, Backspace, Up and
// Down, the spin buttons and the wheel, the picker's fields chosen with Left and Right and
// typed, its calendar dropped down and moved by its keys, Enter, Esc and the focus lost.
// After each step the editor and the tree are held to a model written here from the rules of
// the pop-up editors and the editing flow: whether the editor shows, its text and selection,
// the picker's date, time, field and calendar, the parameter's text in the node, the change
// notices and the editing state. The model shares no code with the tree or its editors.
#include "EditFixture.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <vector>

#include "base/DateTime.h"
#include "platform/TestRig.h"
#include "support/Generators.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/edit/PopupEditors.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

namespace {

// Century years count only when 400 divides them: 1900 has 365 days, 2000 has 366.
bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must already be 1..12, since it indexes the table without a check; callers clamp or
// test it first.
int Days(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : days[m - 1];
}
// Days since 1970-01-01 of a calendar date.
long DaysFromCivil(int y, int m, int d)
{
    // January and February count as months of the year before, so a leap day falls at the end of
    // the counted year and the month formula needs no leap case. For 1970-01-01 this gives y 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Integer division truncates towards zero, so a negative year is shifted by 399 first to round
    // down: -1 belongs to era -1, not 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
// Pads to two digits and cuts nothing: 7 gives "07", 12 gives "12".
std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The picker's value: a calendar date and a time of day.
struct When {
    int y = 1899, m = 12, d = 30, h = 0, n = 0, s = 0;
    // Compares all six fields, so a date picker is also held to its time of day and a time picker
    // to its date.
    bool operator==(const When&) const = default;
};

// The regional settings of one session as the model sees them. Session gives the same values to
// the global settings, so the two sides must be changed together.
struct Formats {
    std::string date;  // letters d, m, y; "/" stands for the date separator
    char dateSep = '/', timeSep = ':';

    // The order of the picker's fields.
    std::string Fields() const
    {
        // A letter is kept at its first occurrence, so "dd/mm/yyyy" gives "dmy" and "yyyy/mm/dd"
        // gives "ymd". ReadDate and Kind index this string with 0..2, so a format must name all
        // three parts.
        std::string order;
        for (char c : date)
            if ((c == 'd' || c == 'm' || c == 'y') && order.find(c) == std::string::npos) order += c;
        return order;
    }
    std::string DateText(const When& w) const
    {
        // Works through runs of equal letters. With "m/d/yyyy" and the separator '.', 5 February
        // 2021 becomes "2.5.2021"; with "dd/mm/yyyy" it becomes "05.02.2021".
        std::string out;
        for (std::size_t i = 0; i < date.size();) {
            const char c = date[i];
            std::size_t run = 1;
            while (i + run < date.size() && date[i + run] == c) ++run;
            if (c == 'd') out += run >= 2 ? Two(w.d) : std::to_string(w.d);
            else if (c == 'm') out += run >= 2 ? Two(w.m) : std::to_string(w.m);
            else if (c == 'y') out += std::string(std::size_t(std::max(0, 4 - int(std::to_string(w.y).size()))), '0') + std::to_string(w.y);
            else if (c == '/') out += std::string(run, dateSep);
            else out += std::string(run, c);
            i += run;
        }
        return out;
    }
    // The result has eight characters for a time in range, the one length that ReadTime accepts.
    std::string TimeText(const When& w) const { return Two(w.h) + timeSep + Two(w.n) + timeSep + Two(w.s); }
};

// The expected state of the editor and its parameter. Session applies each action to the real
// controls and to this model, then compares the two. Commit and Close are separate steps: leaving
// with Enter or by losing the focus runs both, Esc runs Close alone, so the parameter stays as it
// was.
struct Model {
    char kind = 'S';  // S spin, D date, T time
    Formats f;
    std::string param;  // the anchor's text
    bool open = false, editing = false;
    int changes = 0;
    // Spin edit.
    std::string text;
    // Selection start and end in text, with 0 <= s <= e <= size; the real edit reports a start and
    // a length, so comparisons use e - s.
    int s = 0, e = 0;
    // Picker.
    When w;
    // Index into the field order, 0..2, not a fixed meaning: field 0 is the day in "dd/mm/yyyy"
    // and the year in "yyyy/mm/dd".
    int field = 0;
    // Digits entered so far in the current field; Digit empties it when the field is full.
    std::string typed;
    bool dropped = false;
    // The picker's value when the calendar was opened, put back by Esc.
    When beforeDrop;

    static long long SpinValue(const std::string& t)
    {
        // Outer spaces are dropped, then an optional sign and digits are read; other text counts
        // as 0. So " 7 " is 7, "+3" is 3, and "1.5", "x" and "1-2" are 0.
        std::string v = t;
        while (!v.empty() && v.front() == ' ') v.erase(0, 1);
        while (!v.empty() && v.back() == ' ') v.pop_back();
        std::size_t i = v.size() && (v[0] == '-' || v[0] == '+') ? 1 : 0;
        // A lone sign or an empty text has no digits. The length limit comes before the
        // conversion, so stoll cannot overflow and throw.
        if (i == v.size() || v.size() > 12) return 0;
        for (std::size_t k = i; k < v.size(); ++k)
            if (!std::isdigit((unsigned char)v[k])) return 0;
        const long long x = std::stoll(v);
        // A number outside the 32-bit range reads as 0, not as the nearest limit: "99999999999"
        // passes the length test and ends here as 0.
        return x < -2147483648LL || x > 2147483647LL ? 0 : x;
    }
    void SetSpin(long long v)
    {
        // Stepping stops at the limits, unlike reading: Up at 2147483647 leaves 2147483647. The
        // sum is formed in 64 bits by the callers, so it does not overflow before the clamp.
        text = std::to_string(std::clamp(v, -2147483648LL, 2147483647LL));
        // The whole text is selected after a start or a step, so the next typed character replaces
        // it.
        s = 0, e = int(text.size());
    }
    // What the picker commits.
    std::string PickerText() const { return kind == 'T' ? f.TimeText(w) : f.DateText(w); }
    // The date conversion: three numbers between separators in the format's order; a year
    // of one or two digits falls in 1950..2049.
    bool ReadDate(const std::string& v, When& out) const
    {
        // Begins with one empty part and adds one at each separator, so two separators make three
        // parts, and "soon" stays a single part and is refused.
        std::vector<std::string> parts(1);
        for (char c : v) {
            if (c == f.dateSep) parts.emplace_back();
            else parts.back() += c;
        }
        if (parts.size() != 3) return false;
        // Works on a copy, so a refused text leaves the caller's value untouched; an accepted one
        // replaces the date and keeps the time of day.
        When x = out;
        const std::string order = f.Fields();
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string& p = parts[i];
            // At most nine digits fit an int, so the stoi below cannot throw.
            if (p.empty() || p.size() > 9 || !std::all_of(p.begin(), p.end(), [](char c) { return std::isdigit((unsigned char)c); }))
                return false;
            const int n = std::stoi(p);
            if (order[i] == 'd') x.d = n;
            else if (order[i] == 'm') x.m = n;
            else x.y = n < 100 && p.size() <= 2 ? (n < 50 ? 2000 + n : 1900 + n) : n;
        }
        // The month is tested before Days uses it as an index. 31 February 2021 is refused here,
        // as that month has 28 days.
        if (x.y < 1 || x.y > 9999 || x.m < 1 || x.m > 12 || x.d < 1 || x.d > Days(x.y, x.m)) return false;
        out = x;
        return true;
    }
    bool ReadTime(const std::string& v, When& out) const
    {
        // Needs exactly two digits' room for each part and the separator at positions 2 and 5;
        // hours above 23, such as "25:00:00", are refused below. The date in out is left alone.
        if (v.size() != 8 || v[2] != f.timeSep || v[5] != f.timeSep) return false;
        const int h = std::atoi(v.substr(0, 2).c_str()), n = std::atoi(v.substr(3, 2).c_str()),
                  s2 = std::atoi(v.substr(6, 2).c_str());
        if (h > 23 || n > 59 || s2 > 59) return false;
        out.h = h, out.n = n, out.s = s2;
        return true;
    }
    void Start()
    {
        open = editing = true;
        // The empty mark is edited as an empty text, which the spin edit turns into "0".
        std::string v = param == "?" ? "" : param;
        if (kind == 'S') {
            SetSpin(SpinValue(v));
        } else {
            field = 0;
            typed.clear();
            dropped = false;
            // When the text cannot be read, w keeps what the picker held before: today in a new
            // picker, or the value left by the previous edit, even one ended with Esc.
            When x = w;
            if (kind == 'T' ? ReadTime(v, x) : ReadDate(v, x)) w = x;
        }
    }
    void Commit(const std::string& value)
    {
        // An empty text is stored as the mark "?", the reverse of what Start does.
        std::string v = value.empty() ? "?" : value;
        std::string escaped;
        for (char c : v) escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
        // A notice is expected only if the stored text differs. Enter straight after opening on "
        // 7 " counts as a change, because the edit already shows "7"; on "4" it does not.
        if (escaped != param) ++changes;
        param = escaped;
        editing = false;
    }
    void Close() { open = editing = dropped = false; }
    // Puts the new text in place of the selection and leaves the caret behind it: "120" with s 1
    // and e 2, given "5", becomes "150" with the caret at 2. An empty string deletes the
    // selection.
    void Replace(const std::string& with)
    {
        text = text.substr(0, std::size_t(s)) + with + text.substr(std::size_t(e));
        s = e = s + int(with.size());
    }

    // Maps a field index to its letter; a time has the fixed order h, n, s.
    char Kind(int fld) const { return kind == 'T' ? "hns"[fld] : f.Fields()[std::size_t(fld)]; }
    void SetField(int fld, int v)
    {
        switch (Kind(fld)) {
        case 'd': w.d = v; break;
        case 'm': w.m = v; break;
        case 'y': w.y = v; break;
        case 'h': w.h = v; break;
        case 'n': w.n = v; break;
        default: w.s = v; break;
        }
        // Month and year are clamped before the day, because the day's limit depends on both: 31
        // January with the month set to 2 in 2021 becomes 28 February. A typed 0 becomes 1 for a
        // day, month or year.
        w.m = std::clamp(w.m, 1, 12);
        w.y = std::clamp(w.y, 1, 9999);
        w.d = std::clamp(w.d, 1, Days(w.y, w.m));
        w.h = std::clamp(w.h, 0, 23);
        w.n = std::clamp(w.n, 0, 59);
        w.s = std::clamp(w.s, 0, 59);
    }
    // Wraps within lo..hi inclusive. The range is added before the second remainder since % of a
    // negative number is negative in C++: Wrap(0, 1, 12) goes through -1 and 11 to 12.
    static int Wrap(int v, int lo, int hi) { return lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1); }
    // Fields wrap without carrying into their neighbours, so a day up from 31 January gives 1
    // January. The year does not wrap; SetField holds it at 1 and 9999.
    void Step(int delta)
    {
        switch (Kind(field)) {
        case 'd': SetField(field, Wrap(w.d + delta, 1, Days(w.y, w.m))); break;
        case 'm': SetField(field, Wrap(w.m + delta, 1, 12)); break;
        case 'y': SetField(field, w.y + delta); break;
        case 'h': SetField(field, Wrap(w.h + delta, 0, 23)); break;
        case 'n': SetField(field, Wrap(w.n + delta, 0, 59)); break;
        default: SetField(field, Wrap(w.s + delta, 0, 59)); break;
        }
    }
    void Digit(char c)
    {
        typed += c;
        // The value is set after each digit, not once at the end: "0" in the day field shows 1 for
        // the moment, and a following "5" makes it 5.
        SetField(field, std::stoi(typed));
        // Four digits fill a year and two fill other fields; then the next field is chosen. The
        // last field stays chosen, and the next digit starts it afresh.
        if (typed.size() >= (Kind(field) == 'y' ? 4u : 2u)) {
            typed.clear();
            if (field < 2) ++field;
        }
    }
    // Days added to the date in the calendar.
    void AddDays(int k)
    {
        AddDays(w, k);
        Hold(w);
    }
    // The calendar's k-th cell (0..41): six weeks from the Monday on or before the first.
    When Cell(int k) const
    {
        // For a month that starts on a Thursday, monday0 is 3: cell 0 lies three days before the
        // first and cell 3 is the first. The extra + 7 keeps the remainder positive for dates
        // before 1970.
        const long first = DaysFromCivil(w.y, w.m, 1);
        const int monday0 = int(((first + 3) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
        When x = w;
        x.d = 1;
        // The result is not held to the picker's range, so in January of year 1 a leading cell can
        // fall in year 0; the caller must pass it through Hold.
        AddDays(x, k - monday0);
        return x;
    }
    // Days added; the picker holds 1 January 1 to 31 December 9999 and stops at either end.
    static void AddDays(When& x, int k)
    {
        // Goes day by day and may leave years 1..9999; the limits are applied by Hold afterwards.
        for (; k > 0; --k)
            if (++x.d > Days(x.y, x.m)) x.d = 1, x.m == 12 ? (x.m = 1, ++x.y) : ++x.m;
        for (; k < 0; ++k)
            if (--x.d < 1) x.m == 1 ? (x.m = 12, --x.y) : --x.m, x.d = Days(std::max(1, x.y), x.m);
    }
    // Moves to the very first or last date rather than clamping the year alone: 31 December of
    // year 0 becomes 1 January of year 1.
    static void Hold(When& x)
    {
        if (x.y < 1) x.y = 1, x.m = 1, x.d = 1;
        if (x.y > 9999) x.y = 9999, x.m = 12, x.d = 31;
    }
    void AddMonth(int k)
    {
        // One correction each way is enough because callers pass 1 or -1.
        w.m += k;
        if (w.m > 12) w.m = 1, ++w.y;
        if (w.m < 1) w.m = 12, --w.y;
        // Checked before the day is shortened: a month forward from 5 December 9999 ends on 31
        // December 9999, not on the 5th.
        if (w.y < 1 || w.y > 9999) return Hold(w);
        // 31 January moved forward one month becomes 28 or 29 February, and moving back then keeps
        // that shorter day.
        w.d = std::min(w.d, Days(w.y, w.m));
    }
};

// Milliseconds are decoded but dropped, so the picker and the model are compared in whole seconds.
When Read(TDateTimePicker* p)
{
    When w;
    int ms = 0;
    base::DecodeDate(p->DateTime(), w.y, w.m, w.d);
    base::DecodeTime(p->DateTime(), w.h, w.n, w.s, ms);
    return w;
}

// Text for the log and fault messages; its first ten characters are the date alone, which the
// calendar click uses.
std::string Show(const When& w)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", w.y, w.m, w.d, w.h, w.n, w.s);
    return buf;
}

}  // namespace

// Runs random sessions against real controls. The regional settings are global and each session
// overwrites them, so they are saved before and restored after every test.
class PopupEditorGenerator : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        format_ = base::ShortDateFormat();
        timeFormat_ = base::LongTimeFormat();
        dateSep_ = base::DateSeparator();
        timeSep_ = base::TimeSeparator();
    }
    void TearDown() override
    {
        base::SetShortDateFormat(format_);
        base::SetLongTimeFormat(timeFormat_);
        base::SetDateSeparator(dateSep_);
        base::SetTimeSeparator(timeSep_);
        EditTest::TearDown();
    }

    // Plays up to 30 random steps and returns an empty string if the tree kept to the model,
    // otherwise the log with the first fault. The choices come from the seeded generator, so
    // adding, removing or reordering a draw changes what an existing seed plays.
    std::string Session(unsigned seed)
    {
        testsupport::TRandom r(seed);
        Model m;
        // Spin and date are listed twice to give them more weight than time.
        const char kinds[] = {'S', 'S', 'D', 'D', 'T'};
        m.kind = r.Pick(kinds);
        const char* formats[] = {"dd/mm/yyyy", "yyyy/mm/dd", "m/d/yyyy", "d/m/yyyy"};
        const char seps[] = {'/', '-', '.'};
        m.f.date = r.Pick(formats);
        m.f.dateSep = r.Pick(seps);
        m.f.timeSep = r.Chance(70) ? ':' : '.';
        base::SetShortDateFormat(m.f.date);
        base::SetDateSeparator(m.f.dateSep);
        base::SetLongTimeFormat("hh:nn:ss");
        base::SetTimeSeparator(m.f.timeSep);

        // A new picker shows today.
        const std::time_t now = std::time(nullptr);
        const std::tm* today = std::localtime(&now);
        // The model starts from today because an unreadable first value leaves the picker as it
        // was created; the time of day stays at midnight.
        m.w.y = today->tm_year + 1900, m.w.m = today->tm_mon + 1, m.w.d = today->tm_mday;
        auto* tree = new TParamTree(form);
        tree->SetParent(form);
        tree->SetBounds(150, 10, 240, 200);
        tree->SetWordWrap(false);
        TTreeNode* root = tree->Items()->Add(nullptr, "<b>Hull</b>");
        // The start value: readable, empty, or not readable.
        When start;
        // The comma sequences the draws, so the year and month are known when the day's upper
        // limit is computed.
        start.y = r.Between(1990, 2030), start.m = r.Between(1, 12), start.d = r.Between(1, Days(start.y, start.m));
        start.h = r.Between(0, 23), start.n = r.Between(0, 59), start.s = r.Between(0, 59);
        const int how = r.Below(10);
        if (m.kind == 'S') {
            const char* values[] = {"4", "0", "-12", " 7 ", "x", "2147483647", "-2147483648", "99999999999", "1.5", "+3"};
            // Half of the draws give a plain number, one in ten the empty mark, the rest a text
            // from the list, with both 32-bit limits, a number beyond them, outer spaces and
            // unreadable forms.
            m.param = how < 5 ? std::to_string(r.Between(-50, 50)) : how < 6 ? "?" : r.Pick(values);
        } else if (m.kind == 'D') {
            // DateText does not check its date, so the last case writes a well-formed text for 31
            // February, which ReadDate must refuse.
            m.param = how < 7 ? m.f.DateText(start) : how < 8 ? "?" : how < 9 ? "soon" : m.f.DateText({2021, 2, 31});
        } else {
            m.param = how < 7 ? m.f.TimeText(start) : how < 8 ? "?" : "25" + std::string(1, m.f.timeSep) + "00" + m.f.timeSep + "00";
        }
        // Upper and lower case are mixed here, and the last test writes "DATE", so the class must
        // be matched without regard to case.
        const std::string cls = m.kind == 'S' ? "SPIN" : m.kind == 'D' ? "date" : "TIME";
        // The value goes into the markup unescaped; that works because none of the start values
        // holds a character that Commit would escape.
        TTreeNode* node = tree->Items()->AddChild(root, "Value <a href=\"p\" class=\"" + cls + "\">" + m.param + "</a> here");
        root->Expand(false);
        tree->OnParamChanged = [&](TObject*, TTreeNode*, const std::string&, const std::string&, const std::string&) {
            ++changesSeen;
        };
        // The counter belongs to the fixture and outlives a session, while the model's count
        // starts at 0.
        changesSeen = 0;
        tree->HandleNeeded();
        tree->SetFocus();
        TPopupSpinEdit* spin = tree->PopupSpin();
        TPopupDatePicker* picker = tree->PopupDate();
        TWinControl* editor = m.kind == 'S' ? static_cast<TWinControl*>(spin) : picker;

        std::ostringstream log;
        log << "seed " << seed << ": " << cls << " '" << m.param << "' format " << m.f.date << " '" << m.f.dateSep << "' '"
            << m.f.timeSep << "'\n";
        std::string fault;
        for (int step = 0; step < 30 && fault.empty(); ++step) {
            std::string what;
            // Drawn on every step, even when the closed editor leaves no choice but to start an
            // edit. The ranges below 16 are shared by all editors; the rest depends on the kind.
            const int k = r.Below(100);
            try {
                if (!m.open) {
                    what = "edit";
                    tree->EditParam("p");
                    m.Start();
                } else if (k < 8) {
                    what = "Enter";
                    SendKey(editor, VK_RETURN);
                    if (m.kind != 'S' && m.dropped) {
                        m.dropped = false;  // Enter closes the calendar and keeps its date
                    } else {
                        m.Commit(m.kind == 'S' ? m.text : m.PickerText());
                        m.Close();
                    }
                } else if (k < 12) {
                    what = "Esc";
                    SendKey(editor, VK_ESCAPE);
                    if (m.kind != 'S' && m.dropped) {
                        // The first Esc undoes whatever was done since the calendar opened and
                        // leaves the editor open; with the calendar closed, Esc ends the edit
                        // without a commit.
                        m.w = m.beforeDrop;
                        m.dropped = false;
                    } else {
                        m.Close();
                    }
                } else if (k < 14) {
                    what = "focus out";
                    // Either way the edit must be committed: it does not matter which control
                    // takes the focus, nor whether the calendar is open.
                    if (r.Chance(50)) tree->SetFocus();
                    else other->SetFocus();
                    m.Commit(m.kind == 'S' ? m.text : m.PickerText());
                    m.Close();
                } else if (k < 16) {
                    // Another window is activated: the editor's window loses the activation.
                    what = "deactivated";
                    editor->Perform(CM_DEACTIVATE, 0, 0);
                    if (!m.dropped) {  // a picker whose calendar is open stays
                        m.Commit(m.kind == 'S' ? m.text : m.PickerText());
                        m.Close();
                    }
                } else if (m.kind == 'S') {
                    if (k < 40) {
                        const char keys[] = "0123456789-a ";
                        // The size less one leaves out the terminating zero.
                        const char ch = keys[r.Below(int(sizeof keys) - 1)];
                        what = std::string("type '") + ch + "'";
                        SendChar(spin, ch);
                        // The letter and the space are sent too, but must change nothing. A minus
                        // is taken at any position, so texts like "1-2" arise and later step from
                        // 0.
                        if (std::isdigit((unsigned char)ch) || ch == '-') m.Replace(std::string(1, ch));
                    } else if (k < 50) {
                        what = "Backspace";
                        SendKey(spin, VK_BACK);
                        // With nothing selected, the selection is widened over the character
                        // before the caret and then removed; at the start of the text nothing
                        // happens.
                        if (m.s == m.e && m.s > 0) --m.s;
                        m.Replace("");
                    } else if (k < 66) {
                        const bool up = r.Chance(50);
                        what = up ? "Up" : "Down";
                        SendKey(spin, up ? VK_UP : VK_DOWN);
                        // Steps from the value of the text as it stands: a lone "-" reads as 0, so
                        // Up gives "1".
                        m.SetSpin(Model::SpinValue(m.text) + (up ? 1 : -1));
                    } else if (k < 80) {
                        const bool up = r.Chance(50);
                        what = up ? "spin button up" : "spin button down";
                        (up ? spin->SpinButton()->UpButton() : spin->SpinButton()->DownButton())->Click();
                        m.SetSpin(Model::SpinValue(m.text) + (up ? 1 : -1));
                    } else if (k < 86) {
                        const int delta = r.Chance(50) ? 120 : -120;
                        what = delta > 0 ? "wheel up" : "wheel down";
                        HostWheel(spin, 5, 5, delta);  // the spin edit steps by its keys and buttons only
                    } else if (k < 94) {
                        // Drawing b from a..n keeps the order and range that Replace depends on.
                        const int n = int(m.text.size()), a = r.Between(0, n), b = r.Between(a, n);
                        what = "select " + std::to_string(a) + ".." + std::to_string(b);
                        spin->Perform(EM_SETSEL, WPARAM(a), LPARAM(b));
                        m.s = a, m.e = b;
                    } else {
                        const bool home = r.Chance(50);
                        what = home ? "Home" : "End";
                        SendKey(spin, home ? VK_HOME : VK_END);
                        m.s = m.e = home ? 0 : int(m.text.size());
                    }
                } else {
                    if (k < 36) {
                        const bool up = r.Chance(50);
                        what = up ? "Up" : "Down";
                        SendKey(picker, up ? VK_UP : VK_DOWN);
                        // With the calendar open the arrows move by a week and leave typed digits
                        // alone; otherwise they step the field and discard them. The comma keeps
                        // both actions in the else branch.
                        if (m.dropped) m.AddDays(up ? -7 : 7);
                        else m.Step(up ? 1 : -1), m.typed.clear();
                    } else if (k < 56) {
                        const bool left = r.Chance(50);
                        what = left ? "Left" : "Right";
                        SendKey(picker, left ? VK_LEFT : VK_RIGHT);
                        // Left and Right move by a day in the open calendar; otherwise they choose
                        // a field and stop at the first and last one.
                        if (m.dropped) m.AddDays(left ? -1 : 1);
                        else m.field = std::clamp(m.field + (left ? -1 : 1), 0, 2), m.typed.clear();
                    } else if (k < 84) {
                        const char ch = char('0' + r.Below(10));
                        what = std::string("type ") + ch;
                        SendChar(picker, ch);
                        m.Digit(ch);
                    } else if (k < 88 && m.dropped) {
                        const int i = r.Below(42);
                        When day = m.Cell(i);
                        what = "click " + Show(day).substr(0, 10);
                        // The cell's place from the first of the month: a day before year 1 has no date.
                        const long first = DaysFromCivil(m.w.y, m.w.m, 1);
                        const int monday0 = int(((first + 3) % 7 + 7) % 7);
                        // Dates are day numbers here, so the cell is addressed by an offset from
                        // the first of the month, without building a date before year 1.
                        const TRect cell = picker->CalendarDayRect(base::EncodeDate(m.w.y, m.w.m, 1) - monday0 + i);
                        ClickAt(static_cast<TWinControl*>(picker->Calendar()), (cell.Left + cell.Right) / 2,
                                (cell.Top + cell.Bottom) / 2);
                        // A click on a cell outside the range lands on the nearest end date, and
                        // closes the calendar while the editor stays open.
                        Model::Hold(day);
                        m.w.y = day.y, m.w.m = day.m, m.w.d = day.d;
                        m.dropped = false;
                    } else if (k < 88) {
                        const bool up = r.Chance(50);
                        what = std::string("click the button") + (m.kind == 'T' ? up ? " up" : " down" : "");
                        const int h = picker->ClientHeight();
                        // Aims three pixels inside the right edge, a quarter of the height from
                        // the top or bottom: for a height of 20, y is 5 or 14. For a date both
                        // points must open or close the calendar.
                        ClickAt(picker, picker->ClientWidth() - 3, up ? h / 4 : h - h / 4 - 1);
                        if (m.kind == 'T') {
                            m.Step(up ? 1 : -1);
                        } else {
                            // The value is saved on opening only; saving it on closing as well
                            // would have no use, since Esc restores it just while the calendar is
                            // open.
                            if (!m.dropped) m.beforeDrop = m.w;
                            m.dropped = !m.dropped;
                        }
                    } else if (k < 92) {
                        what = "F4";
                        SendKey(picker, VK_F4);
                        // On a time picker F4 must have no effect, so the model stays as it is.
                        if (m.kind == 'D') {
                            if (!m.dropped) m.beforeDrop = m.w;
                            m.dropped = !m.dropped;
                        }
                    } else if (m.dropped) {
                        const bool next = r.Chance(50);
                        what = next ? "Page Down" : "Page Up";
                        SendKey(picker, next ? VK_NEXT : VK_PRIOR);
                        m.AddMonth(next ? 1 : -1);
                    } else {
                        what = "type x";
                        SendChar(picker, 'x');
                    }
                }
                // Queued messages are handled before the comparison, and inside the try, so an
                // exception thrown there is also reported as a fault.
                Application->ProcessMessages();
            } catch (const std::exception& x) {
                fault = std::string("exception: ") + x.what();
            }
            // After an exception the state is not read or compared; the step is logged by name and
            // the session ends.
            if (!fault.empty()) {
                log << "  " << what << "\n";
                break;
            }
            ++steps;
            const std::string param = tree->GetNodeParameter(node, "p");
            log << "  " << what << " -> " << (editor->Visible() ? "open" : "closed");
            if (m.kind == 'S') log << " '" << spin->Text() << "' sel " << spin->SelStart() << "/" << spin->SelLength();
            else log << " " << Show(Read(picker)) << " field " << picker->Field() << (picker->DroppedDown() ? " calendar" : "");
            log << ", node '" << param << "'\n";
            // The first mismatch is reported. Node text, notices and editing state are compared in
            // every step, text, selection, field and calendar only while the editor is open. The
            // picker's value is checked even when closed, because Start may fall back on it.
            if (editor->Visible() != m.open) fault = std::string("editor: want ") + (m.open ? "open" : "closed");
            else if (param != m.param) fault = "node: want '" + m.param + "'";
            else if (changesSeen != m.changes) fault = "change notices: want " + std::to_string(m.changes);
            else if (tree->Editing() != m.editing) fault = std::string("editing: want ") + (m.editing ? "on" : "off");
            else if (m.open && m.kind == 'S' && spin->Text() != m.text) fault = "text: want '" + m.text + "'";
            else if (m.open && m.kind == 'S' && (spin->SelStart() != m.s || spin->SelLength() != m.e - m.s))
                fault = "selection: want " + std::to_string(m.s) + "/" + std::to_string(m.e - m.s);
            else if (m.kind != 'S' && Read(picker) != m.w) fault = "picker: want " + Show(m.w);
            else if (m.open && m.kind != 'S' && picker->Field() != m.field) fault = "field: want " + std::to_string(m.field);
            else if (m.open && m.kind != 'S' && picker->DroppedDown() != m.dropped)
                fault = std::string("calendar: want ") + (m.dropped ? "dropped" : "closed");
            else if (m.open && m.kind != 'S' && picker->DisplayText() != m.PickerText())
                fault = "shown: want '" + m.PickerText() + "'";
        }
        // With this environment variable set, the log is printed for passing sessions too.
        if (std::getenv("KORVELO_GENERATOR_TRACE")) std::printf("%s\n", log.str().c_str());
        // The calendar is closed before its tree is freed, and the messages left over are handled
        // before the next session builds a new tree.
        if (picker->DroppedDown()) picker->SetDroppedDown(false);
        tree->Free();
        Application->ProcessMessages();
        return fault.empty() ? "" : log.str() + "  " + fault;
    }
    std::string format_, timeFormat_;
    char dateSep_ = '/', timeSep_ = ':';
    int changesSeen = 0;
    // Summed over all sessions of a test, for the closing printout.
    long steps = 0;
};

TEST_F(PopupEditorGenerator, RandomSpinDateAndTimeEditsFollowTheEditorRules)
{
    const unsigned runs = testsupport::GeneratorRuns(150);
    const int failed = testsupport::RunSessions(runs, [this](unsigned seed) { return Session(seed); });
    EXPECT_EQ(failed, 0) << "of " << runs << " sessions";
    std::printf("%u sessions, %ld steps\n", runs, steps);
}

// A date of an early year that the picker committed opens the picker on that year again.
TEST_F(PopupEditorGenerator, AnEarlyYearCommittedByThePickerOpensOnTheSameYear)
{
    // The year comes first in this format, so the digits typed after opening go into it.
    base::SetShortDateFormat("yyyy/mm/dd");
    base::SetDateSeparator('/');
    auto* tree = new TParamTree(form);
    tree->SetParent(form);
    tree->SetBounds(150, 10, 240, 200);
    TTreeNode* node = tree->Items()->Add(nullptr, "Built <a href=\"d\" class=\"DATE\">1999/11/14</a>");
    tree->HandleNeeded();
    tree->EditParam("d");
    TPopupDatePicker* p = tree->PopupDate();
    // Four digits fill the year field; month and day keep their values from the node.
    for (char c : std::string("0006")) SendChar(p, c);
    SendKey(p, VK_RETURN);
    EXPECT_EQ(tree->GetNodeParameter(node, "d"), "0006/11/14");
    // The second edit reads back the committed text. All four digits matter: "06" would be read as
    // 2006.
    tree->EditParam("d");
    int y = 0, m = 0, d = 0;
    base::DecodeDate(p->Date(), y, m, d);
    EXPECT_EQ(y, 6);
    // Committing without a change must leave the text as it was.
    SendKey(p, VK_RETURN);
    EXPECT_EQ(tree->GetNodeParameter(node, "d"), "0006/11/14");
    tree->Free();
}
