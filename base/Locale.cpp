/*
 * Holds the number, date and time conventions in force for the whole process, and derives such
 * conventions from C locale data. The separators sit in atomics of their own, while the three
 * patterns share one mutex and are filled from the environment on first access. FormatSettings and
 * SetFormatSettings move all the fields at once, and the single accessors work on the same
 * storage. LocaleFormatSettings reads the environment afresh and leaves the settings in force
 * alone; it shares FormatSettingsFromC with the first load.
 */
#include "base/Locale.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

#include "base/DateTime.h"
#include "base/StrUtils.h"

namespace base {

namespace {

// The separators are read by every number conversion: no lock for them.
std::atomic<char> gDecimal{'.'}, gThousand{','}, gDate{'/'}, gTime{':'};

struct Patterns {
    std::mutex mutex;
    // Guarded by the mutex, like the strings; once set, the environment is not consulted again for
    // them.
    bool loaded = false;
    std::string shortDate, shortTime, longTime;
};

Patterns& ThePatterns()
{
    static Patterns p;
    return p;
}

bool PlainLocale(locale_t loc, int category)
{
    // Asks glibc for the name the category resolved to: "C.UTF-8" counts as plain through its "C."
    // prefix, "de_DE.UTF-8" does not. Callers keep the defaults for a plain locale.
    const char* name = nl_langinfo_l(_NL_LOCALE_NAME(category), loc);
    const std::string n = name ? name : "";
    return n.empty() || n == "C" || n == "POSIX" || n.rfind("C.", 0) == 0;
}

// The first punctuation character of a C format outside its conversions.
char SeparatorOf(const char* cFormat, char fallback)
{
    for (const char* p = cFormat; p && *p; ++p) {
        if (*p == '%') {
            // Steps over the conversion letter, so "%d.%m.%Y" gives '.'. A lone '%' at the end is
            // not stepped over, which keeps p from passing the terminator.
            if (p[1]) ++p;
            continue;
        }
        if (std::ispunct(static_cast<unsigned char>(*p))) return *p;
    }
    return fallback;
}

// The time pattern without its seconds (and the separator before them).
std::string WithoutSeconds(const std::string& pattern)
{
    // The quote character now open, or 0; an 's' inside quoted text is literal and must not be
    // taken for seconds.
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == 's' || c == 'S') {
            size_t from = i, to = i + 1;
            while (to < pattern.size() && (pattern[to] == 's' || pattern[to] == 'S')) ++to;
            // For "hh:nn:ss", from goes from 6 back to 5, which leaves "hh:nn"; text after the
            // seconds is kept.
            if (from > 0 && std::ispunct(static_cast<unsigned char>(pattern[from - 1]))) --from;
            return pattern.substr(0, from) + pattern.substr(to);
        }
    }
    return pattern;
}

// Under the lock: the defaults with the environment's date and time patterns, once.
void Load(Patterns& p)
{
    if (p.loaded) return;
    // Set before the locale is tried, so a failed newlocale leaves the defaults for good.
    p.loaded = true;
    // Built directly: calling FormatSettings() here would lock the mutex already held.
    const TFormatSettings d;
    p.shortDate = d.ShortDateFormat;
    p.shortTime = d.ShortTimeFormat;
    p.longTime = d.LongTimeFormat;
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!loc) return;
    if (!PlainLocale(loc, LC_TIME)) {
        // Just the patterns are taken from s; the separators it finds do not reach the atomics.
        const TFormatSettings s =
            FormatSettingsFromC(nl_langinfo_l(D_FMT, loc), nl_langinfo_l(T_FMT, loc), nullptr, nullptr);
        p.shortDate = s.ShortDateFormat;
        p.shortTime = s.ShortTimeFormat;
        p.longTime = s.LongTimeFormat;
    }
    freelocale(loc);
}

// Loads before running fn, so a setter's value cannot be overwritten by a later first load. The
// result is returned by value, copied under the lock. fn must not call back into anything that
// uses WithPatterns, as the mutex is not recursive.
template <class Fn>
auto WithPatterns(Fn&& fn)
{
    Patterns& p = ThePatterns();
    std::lock_guard lock(p.mutex);
    Load(p);
    return fn(p);
}

}  // namespace

TFormatSettings FormatSettingsFromC(const char* dateFormat, const char* timeFormat, const char* decimalPoint,
                                    const char* thousandsSeparator)
{
    TFormatSettings s;
    std::string pattern;
    // A null or unconvertible format leaves both the pattern and its separator at their defaults.
    if (dateFormat && PatternFromCFormat(dateFormat, pattern)) {
        s.ShortDateFormat = pattern;
        s.DateSeparator = SeparatorOf(dateFormat, s.DateSeparator);
    }
    if (timeFormat && PatternFromCFormat(timeFormat, pattern)) {
        s.LongTimeFormat = pattern;
        s.ShortTimeFormat = WithoutSeconds(pattern);
        s.TimeSeparator = SeparatorOf(timeFormat, s.TimeSeparator);
    }
    // An empty or multi-byte separator does not fit a char and is passed over.
    if (decimalPoint && std::strlen(decimalPoint) == 1) s.DecimalSeparator = decimalPoint[0];
    if (thousandsSeparator && std::strlen(thousandsSeparator) == 1) s.ThousandSeparator = thousandsSeparator[0];
    // With decimal ',' and no usable thousands separator, the default ',' would clash, so it
    // becomes '.'.
    if (s.ThousandSeparator == s.DecimalSeparator) s.ThousandSeparator = s.DecimalSeparator == ',' ? '.' : ',';
    return s;
}

TFormatSettings LocaleFormatSettings()
{
    TFormatSettings s;
    locale_t loc = newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (!loc) return s;
    // The categories are judged apart, since LC_TIME may name a real locale while LC_NUMERIC is
    // plain.
    const bool plainTime = PlainLocale(loc, LC_TIME), plainNumbers = PlainLocale(loc, LC_NUMERIC);
    const TFormatSettings c = FormatSettingsFromC(plainTime ? nullptr : nl_langinfo_l(D_FMT, loc),
                                                  plainTime ? nullptr : nl_langinfo_l(T_FMT, loc),
                                                  plainNumbers ? nullptr : nl_langinfo_l(RADIXCHAR, loc),
                                                  plainNumbers ? nullptr : nl_langinfo_l(THOUSEP, loc));
    // Freed only now, because the langinfo strings belong to loc; c holds its own copies.
    freelocale(loc);
    return c;
}

TFormatSettings FormatSettings()
{
    TFormatSettings s;
    s.DecimalSeparator = gDecimal.load();
    s.ThousandSeparator = gThousand.load();
    s.DateSeparator = gDate.load();
    s.TimeSeparator = gTime.load();
    WithPatterns([&](Patterns& p) {
        s.ShortDateFormat = p.shortDate;
        s.ShortTimeFormat = p.shortTime;
        s.LongTimeFormat = p.longTime;
    });
    return s;
}

void SetFormatSettings(const TFormatSettings& s)
{
    gDecimal.store(s.DecimalSeparator);
    gThousand.store(s.ThousandSeparator);
    gDate.store(s.DateSeparator);
    gTime.store(s.TimeSeparator);
    WithPatterns([&](Patterns& p) {
        p.shortDate = s.ShortDateFormat;
        p.shortTime = s.ShortTimeFormat;
        p.longTime = s.LongTimeFormat;
    });
}

// The single fields, declared with the conversions that use them.

char DecimalSeparator() { return gDecimal.load(); }
void SetDecimalSeparator(char c) { gDecimal.store(c); }
char ThousandSeparator() { return gThousand.load(); }
void SetThousandSeparator(char c) { gThousand.store(c); }
char DateSeparator() { return gDate.load(); }
void SetDateSeparator(char c) { gDate.store(c); }
char TimeSeparator() { return gTime.load(); }
void SetTimeSeparator(char c) { gTime.store(c); }

std::string ShortDateFormat()
{
    return WithPatterns([](Patterns& p) { return p.shortDate; });
}
std::string ShortTimeFormat()
{
    return WithPatterns([](Patterns& p) { return p.shortTime; });
}
std::string LongTimeFormat()
{
    return WithPatterns([](Patterns& p) { return p.longTime; });
}
void SetShortDateFormat(std::string f)
{
    WithPatterns([&](Patterns& p) { p.shortDate = std::move(f); });
}
// Leaves the short time pattern as it is, unlike FormatSettingsFromC, which derives it from the
// long one.
void SetLongTimeFormat(std::string f)
{
    WithPatterns([&](Patterns& p) { p.longTime = std::move(f); });
}

}  // namespace base
