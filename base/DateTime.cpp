/*
 * Converts between calendar dates, clock times, text and a day count held in a double. Calendar
 * arithmetic runs on days from 1970-01-01, and kEpochOffset is added when encoding and subtracted
 * when decoding. Split is where a double becomes whole days and milliseconds, so decoding and
 * formatting round alike. Formatting scans a pattern from left to right and calls itself for the
 * user's default patterns. Parsing takes its field order from the same short date pattern and
 * leaves the final validity check to the encoding side.
 */
#include "base/DateTime.h"

#include <algorithm>
#include <sstream>
#include <vector>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

#include "base/Exception.h"
#include "base/StrUtils.h"

namespace base {

namespace {

constexpr long long kMsPerDay = 86400000;
// Days from 1970-01-01 to 1899-12-30.
constexpr long long kEpochOffset = 25569;

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end, where it shifts no later month.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved down first: year -1 lands in era
    // -1 with yoe 399, never a negative yoe.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11. The fraction gives the days before a month: for
    // May, month 2, it is 308 / 5 = 61, which is 31 + 30.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468,
    // so the result is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The leap days are taken out before dividing by 365. On the last day of an era, 146096, this
    // leaves 145999 and year 399; a plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Months 10 and 11 of the March year are January and February, which is why the year goes up
    // by one on the next line for them.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table directly; both callers test it first.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Splits t into a day number (days since 1899-12-30) and milliseconds of the day.
// Negative values keep the time of day as the absolute fraction, as the run-time
// library does.
void Split(TDateTime t, long long& day, long long& ms) {
    // Rounding or casting a NaN or an infinity to an integer has no usable result, so such a value
    // reads as day 0 at midnight.
    if (!std::isfinite(t)) {
        day = 0;
        ms = 0;
        return;
    }
    if (t >= 0) {
        // The whole value is rounded, not just its fraction, so a time within half a millisecond
        // of midnight carries into the next day and ms stays below a full day.
        const long long total = std::llround(t * static_cast<double>(kMsPerDay));
        day = total / kMsPerDay;
        ms = total % kMsPerDay;
    } else {
        // -1.25 is day -1 at 06:00: the fraction counts forward from midnight although the number
        // is negative.
        double ip = std::trunc(t);
        ms = std::llround(std::fabs(t - ip) * static_cast<double>(kMsPerDay));
        day = static_cast<long long>(ip);
        // A fraction such as 0.9999999999 rounds up to a full day. The carry goes away from zero,
        // so -1.9999999999 becomes day -2 at midnight.
        if (ms >= kMsPerDay) {
            ms -= kMsPerDay;
            day -= 1;
        }
    }
}

// Plain characters gather in literal and are flushed ahead of each pattern field, quoted if the
// formatter could take them for pattern letters. "%d de %B" becomes dd" de "mmmm. On false, out
// may hold a partial result.
bool TranslateCFormat(const char* c, std::string& out) {
    out.clear();
    std::string literal;
    auto flush = [&] {
        if (literal.empty()) return;
        bool needsQuote = false;
        for (char ch : literal)
            if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '"' || ch == '\'') needsQuote = true;
        // The formatter ends quoted text at the character that opened it, so text holding a double
        // quote needs single quotes around it.
        if (needsQuote && literal.find('"') == std::string::npos) {
            out += '"' + literal + '"';
        } else if (needsQuote) {
            out += '\'' + literal + '\'';
        } else {
            out += literal;
        }
        literal.clear();
    };
    for (const char* p = c; *p; ++p) {
        if (*p != '%') {
            literal.push_back(*p);
            continue;
        }
        // If the format ends in a lone %, p now stands on the terminator and the default case
        // returns false before the loop can step past it.
        ++p;
        // Skip glibc flags and the E / O modifiers.
        while (*p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#' || *p == 'E' || *p == 'O') ++p;
        const char* rep = nullptr;
        switch (*p) {
        case 'd': rep = "dd"; break;
        case 'e': rep = "d"; break;
        case 'm': rep = "mm"; break;
        case 'y': rep = "yy"; break;
        case 'Y': rep = "yyyy"; break;
        case 'b':
        case 'h': rep = "mmm"; break;
        case 'B': rep = "mmmm"; break;
        case 'a': rep = "ddd"; break;
        case 'A': rep = "dddd"; break;
        case 'H': rep = "hh"; break;
        case 'k': rep = "h"; break;
        // The 12-hour conversions give the same letters as the 24-hour ones. FormatInto picks the
        // clock by whether the pattern has an am/pm marker.
        case 'I': rep = "hh"; break;
        case 'l': rep = "h"; break;
        // Minutes use n, because m means the month except right after an hour.
        case 'M': rep = "nn"; break;
        case 'S': rep = "ss"; break;
        case 'p':
        case 'P': rep = "AM/PM"; break;
        case 'D': rep = "mm/dd/yy"; break;
        case 'F': rep = "yyyy-mm-dd"; break;
        case 'T': rep = "hh:nn:ss"; break;
        case 'R': rep = "hh:nn"; break;
        case 'r': rep = "hh:nn:ss AM/PM"; break;
        // These cases continue the loop and skip the flush, so the character joins the literal
        // text around it.
        case '%': literal.push_back('%'); continue;
        case 'n':
        case 't': literal.push_back(' '); continue;
        default: return false;
        }
        flush();
        out += rep;
    }
    flush();
    return !out.empty();
}

std::string Pad(int v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

bool StartsWithNoCase(const std::string& s, size_t i, const char* what) {
    for (size_t k = 0; what[k]; ++k) {
        if (i + k >= s.size()) return false;
        char a = s[i + k], b = what[k];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

void FormatInto(std::string& out, const std::string& f, TDateTime t, int depth);

void FormatInto(std::string& out, const std::string& f, TDateTime t, int depth) {
    // The caller's pattern runs at depth 0 and nested default patterns at 1 and 2. Without this
    // stop a short date pattern that itself contains "c" would recurse endlessly.
    if (depth > 2) return;
    int year, month, day, hour, minute, second, ms;
    DecodeDate(t, year, month, day);
    DecodeTime(t, hour, minute, second, ms);
    long long dayNo, msOfDay;
    Split(t, dayNo, msOfDay);
    // Day 1 gives 0, Sunday. Adding 7 before the second remainder keeps days before the epoch in
    // 0..6: day 0 gives -1, then 6, Saturday.
    const int weekday = static_cast<int>(((dayNo - 1) % 7 + 7) % 7);  // 1899-12-30 was a Saturday

    // A 12-hour clock when the format has an am/pm marker outside quotes.
    bool twelve = false;
    {
        // This needs its own pass over the pattern, since the hour is usually written before the
        // marker is reached.
        char q = 0;
        for (size_t i = 0; i < f.size(); ++i) {
            if (q) {
                if (f[i] == q) q = 0;
            } else if (f[i] == '"' || f[i] == '\'') {
                q = f[i];
            } else if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
                       StartsWithNoCase(f, i, "ampm")) {
                twelve = true;
            }
        }
    }
    bool lastWasHour = false;
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        char lc = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        // The run counts equal letters whatever their case. Each case consumes no more letters
        // than it knows, so "hhh" is written as hh and then h.
        size_t run = 1;
        while (i + run < f.size() && ((f[i + run] >= 'A' && f[i + run] <= 'Z') ? f[i + run] + 32 : f[i + run]) == lc) ++run;
        bool hourNow = false;
        switch (lc) {
        case '"':
        case '\'': {
            size_t end = f.find(c, i + 1);
            // An unclosed quote copies the rest of the pattern. The continue leaves lastWasHour
            // alone, so quoted text between hour and mm still lets mm mean minutes.
            if (end == std::string::npos) end = f.size();
            out.append(f, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        case 'd':
            if (run == 1) out += std::to_string(day);
            else if (run == 2) out += Pad(day, 2);
            else if (run == 3) out += kShortDays[weekday];
            else if (run == 4) out += kLongDays[weekday];
            else {
                // Five or more letters write the whole short date pattern, and five of them are
                // consumed.
                FormatInto(out, ShortDateFormat(), t, depth + 1);
                run = std::min<size_t>(run, 5);
            }
            i += std::min<size_t>(run, 5);
            lastWasHour = false;
            continue;
        case 'm':
            // One or two letters right after an hour are minutes, so "hh:mm" at 14:05 writes
            // 14:05. Three or more always name the month.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? std::to_string(minute) : Pad(minute, 2);
            } else if (run == 1) out += std::to_string(month);
            else if (run == 2) out += Pad(month, 2);
            else if (run == 3) out += kShortMonths[month - 1];
            else out += kLongMonths[month - 1];
            i += std::min<size_t>(run, 4);
            lastWasHour = false;
            continue;
        case 'y':
            if (run <= 2) out += Pad(year % 100, 2);
            else out += Pad(year, 4);
            i += std::min<size_t>(run, 4);
            lastWasHour = false;
            continue;
        case 'h': {
            int h = hour;
            if (twelve) {
                // Hour 0 and hour 12 both give 0 here and are shown as 12, while 13 becomes 1.
                h = hour % 12;
                if (h == 0) h = 12;
            }
            out += run == 1 ? std::to_string(h) : Pad(h, 2);
            i += std::min<size_t>(run, 2);
            hourNow = true;
            break;
        }
        case 'n':
            out += run == 1 ? std::to_string(minute) : Pad(minute, 2);
            i += std::min<size_t>(run, 2);
            break;
        case 's':
            out += run == 1 ? std::to_string(second) : Pad(second, 2);
            i += std::min<size_t>(run, 2);
            break;
        case 'z':
            // One or two letters write the milliseconds without padding, so 7 ms is "7" with z and
            // "007" with zzz.
            out += run < 3 ? std::to_string(ms) : Pad(ms, 3);
            i += run < 3 ? run : 3;
            break;
        case 'c':
            FormatInto(out, ShortDateFormat(), t, depth + 1);
            // At exact midnight only the date is written. DateTimeToStr differs in that it writes
            // the time then as well.
            if (msOfDay != 0) {
                out.push_back(' ');
                FormatInto(out, LongTimeFormat(), t, depth + 1);
            }
            i += 1;
            break;
        case 't':
            if (run >= 2) {
                FormatInto(out, LongTimeFormat(), t, depth + 1);
                i += 2;
            } else {
                FormatInto(out, ShortTimeFormat(), t, depth + 1);
                i += 1;
            }
            break;
        case 'a':
            if (StartsWithNoCase(f, i, "am/pm")) {
                const bool pm = hour >= 12;
                // The marker's first letter sets the case of the output here and for a/p, while
                // ampm writes capitals whatever its case.
                const bool upper = f[i] == 'A';
                out += pm ? (upper ? "PM" : "pm") : (upper ? "AM" : "am");
                i += 5;
            } else if (StartsWithNoCase(f, i, "a/p")) {
                const bool pm = hour >= 12;
                const bool upper = f[i] == 'A';
                out += pm ? (upper ? "P" : "p") : (upper ? "A" : "a");
                i += 3;
            } else if (StartsWithNoCase(f, i, "ampm")) {
                out += hour >= 12 ? "PM" : "AM";
                i += 4;
            } else {
                out.push_back(c);
                i += 1;
            }
            break;
        case '/':
        case ':':
            out.push_back(c == '/' ? DateSeparator() : TimeSeparator());
            i += 1;
            hourNow = lastWasHour;  // "hh:mm" shows minutes
            break;
        default:
            out.push_back(c);
            i += 1;
            // Only letters end an hour token, so "hh:mm" shows minutes.
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) hourNow = lastWasHour;
            break;
        }
        lastWasHour = hourNow;
    }
}

}  // namespace

bool PatternFromCFormat(const char* cFormat, std::string& pattern) {
    std::string out;
    // The translation goes to a local string, so the caller's pattern is unchanged when the format
    // is null or cannot be translated.
    if (!cFormat || !TranslateCFormat(cFormat, out)) return false;
    pattern = std::move(out);
    return true;
}

TDateTime Now() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t secs = ts.tv_sec;
    struct tm lt {};
    localtime_r(&secs, &lt);
    const long long days = DaysFromCivil(lt.tm_year + 1900, static_cast<unsigned>(lt.tm_mon + 1),
                                         static_cast<unsigned>(lt.tm_mday)) + kEpochOffset;
    // A leap second may be reported as 60. Held at 59, it cannot push 23:59:60 into the next day.
    const long long ms = ((lt.tm_hour * 60LL + lt.tm_min) * 60 + std::min(lt.tm_sec, 59)) * 1000 + ts.tv_nsec / 1000000;
    return static_cast<double>(days) + static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    // The month is tested before DaysInMonth uses it as an index, so the order of these tests
    // matters. out is written only for a date that exists.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    out = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffset);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime t;
    if (!TryEncodeDate(year, month, day, t)) throw EConvertError("Invalid argument to date encode");
    return t;
}

int DaysInAMonth(int year, int month) { return month < 1 || month > 12 ? 0 : DaysInMonth(year, month); }

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    // 18:00 gives 64800000 ms, or 0.75. The result can be added to a day number of zero or above;
    // for a negative one it must be subtracted, because Split reads the fraction by its absolute
    // value.
    const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

void DecodeDate(TDateTime t, int& year, int& month, int& day) {
    long long dayNo, ms;
    Split(t, dayNo, ms);
    CivilFromDays(dayNo - kEpochOffset, year, month, day);
}

void DecodeTime(TDateTime t, int& hour, int& minute, int& second, int& millisecond) {
    long long dayNo, ms;
    Split(t, dayNo, ms);
    millisecond = static_cast<int>(ms % 1000);
    long long s = ms / 1000;
    second = static_cast<int>(s % 60);
    minute = static_cast<int>((s / 60) % 60);
    // Split keeps ms below a full day, so the hour needs no remainder and stays in 0..23.
    hour = static_cast<int>(s / 3600);
}

std::string FormatDateTime(const std::string& format, TDateTime t) {
    std::string out;
    // An empty format counts as "c", the short date followed by the long time unless it is
    // midnight.
    FormatInto(out, format.empty() ? std::string("c") : format, t, 0);
    return out;
}

std::string DateToStr(TDateTime t) { return FormatDateTime(ShortDateFormat(), t); }
std::string TimeToStr(TDateTime t) { return FormatDateTime(LongTimeFormat(), t); }

std::string DateTimeToStr(TDateTime t) {
    std::string out = DateToStr(t);
    out.push_back(' ');
    out += TimeToStr(t);
    return out;
}

unsigned int GetTickCount() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    // The steady clock does not jump when the system time is set. The narrowing wraps after about
    // 49.7 days, and unsigned subtraction of two readings stays right across one wrap.
    return static_cast<unsigned int>(static_cast<unsigned long long>(ms));
}

namespace {

// Whole numbers between separators, blanks around them allowed, and how many digits each
// was written with.
bool ReadFields(const std::string& s, char separator, std::vector<int>& fields, std::vector<int>* digits = nullptr)
{
    fields.clear();
    if (digits) digits->clear();
    std::string part;
    std::istringstream in(Trim(s));
    // A separator at the very end adds no field, so "1/2/" reads as two fields, while "1//2" has
    // an empty one and fails.
    while (std::getline(in, part, separator)) {
        const std::string t = Trim(part);
        // Nine digits at most keep stoi within int. Signs, decimals and letters are refused
        // because each character must be a digit.
        if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit((unsigned char)c); }))
            return false;
        fields.push_back(std::stoi(t));
        if (digits) digits->push_back(int(t.size()));
    }
    return !fields.empty();
}

}  // namespace

bool TryStrToDate(const std::string& s, TDateTime& out)
{
    std::vector<int> f, digits;
    if (!ReadFields(s, DateSeparator(), f, &digits) || f.size() < 2 || f.size() > 3) return false;
    // The fields' order is the short date format's.
    const std::string fmt = UpperCase(ShortDateFormat());
    struct Slot {
        std::size_t at;
        char kind;
    };
    std::vector<Slot> order;
    for (char k : {'D', 'M', 'Y'}) {
        const std::size_t at = fmt.find(k);
        // A letter the pattern lacks sorts behind those it has. The letter's own code is added so
        // that several missing ones still fall in the order D, M, Y.
        order.push_back({at == std::string::npos ? fmt.size() + std::size_t(k) : at, k});
    }
    std::sort(order.begin(), order.end(), [](const Slot& a, const Slot& b) { return a.at < b.at; });
    int day = 0, month = 0, year = 0, nowYear = 0, nowMonth = 0, nowDay = 0;
    DecodeDate(Now(), nowYear, nowMonth, nowDay);
    year = nowYear;  // a date without a year is in this one
    std::size_t i = 0;
    for (const Slot& slot : order) {
        // With two fields the year's slot is passed over wherever it stands: under yyyy-mm-dd,
        // "3-4" is the 4th of March of the current year.
        if (slot.kind == 'Y' && f.size() == 2) continue;
        // In a short year, 49 becomes 2049 and 50 becomes 1950.
        const int v = f[i], written = digits[i];
        ++i;
        if (slot.kind == 'D') day = v;
        else if (slot.kind == 'M') month = v;
        // Only a year of one or two digits is put in a century; 0006 is the year 6.
        else year = v < 100 && written <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
        if (i == f.size()) break;
    }
    // Fields are not range checked until here, so 31 February or month 13 makes this false and
    // leaves out unchanged.
    return TryEncodeDate(year, month, day, out);
}

bool TryStrToTime(const std::string& s, TDateTime& out)
{
    std::vector<int> f;
    if (!ReadFields(s, TimeSeparator(), f) || f.size() > 3) return false;
    // Left-out fields count as zero, so "7" reads as 07:00:00.
    f.resize(3, 0);
    // EncodeTime throws on values out of range, so they are turned into false first. Negative
    // numbers cannot occur, as ReadFields takes digits only.
    if (f[0] > 23 || f[1] > 59 || f[2] > 59) return false;
    out = EncodeTime(f[0], f[1], f[2], 0);
    return true;
}

}  // namespace base
