/*
 * Checks the conversions between calendar dates, clock times and TDateTime, a count of days from
 * 1899-12-30 whose fraction is the time of day, and the writing and reading of such values as
 * text. The formats are shared settings behind free functions, so tests that depend on them set
 * them through a guard that puts the old ones back. Expected moments are mostly built by encoding
 * a date and a time separately and adding the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "base/DateTime.h"
#include "base/Exception.h"

using namespace base;

namespace {

// Must be a named local: a temporary would put the old formats back before the next statement.
struct FormatGuard {
    // These initializers run before the constructor's body, so they hold the old formats by the
    // time the setters replace them.
    std::string date = ShortDateFormat(), time = LongTimeFormat();
    FormatGuard(const char* d, const char* t) {
        SetShortDateFormat(d);
        SetLongTimeFormat(t);
    }
    ~FormatGuard() {
        SetShortDateFormat(date);
        SetLongTimeFormat(time);
    }
};

// The plain sum holds only from 1899-12-30 on. Before that the fraction counts away from zero: day
// -1 at 06:00 is -1.25, while -1 + 0.25 gives -0.75.
TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms) { return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms); }

}  // namespace

TEST(DateTime, EncodeTable) {
    struct Case {
        int y, m, d;
        double value;
    } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
        {2000, 1, 1, 36526}, {2024, 2, 29, 45351}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        // Exact comparison is sound here, as whole day counts are exact in a double. The row 61
        // shows that 1900 has no leap day: 2 for 1 January, plus 31, plus 28.
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.value, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(DateTime, InvalidArgumentsRaise) {
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    // 2000 is divisible by 400, so it is a leap year, unlike 1900.
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
}

TEST(DateTime, DecodeTimeRoundsToMilliseconds) {
    int h, mi, s, ms;
    DecodeTime(EncodeTime(13, 5, 7, 9), h, mi, s, ms);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(mi, 5);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(ms, 9);
    // Within half a millisecond of midnight reads as the next day at 00:00:00.000.
    TDateTime t = At(2024, 12, 31, 23, 59, 59, 999) + 0.6 / 86400000.0;
    int y, mo, d;
    // The time is 999.6 ms into the last second, which rounds to 1000 and carries through to the
    // year. Both decoders must round alike, or the old date would appear with the new day's 00:00.
    DecodeDate(t, y, mo, d);
    DecodeTime(t, h, mi, s, ms);
    EXPECT_EQ(y, 2025);
    EXPECT_EQ(mo, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h + mi + s + ms, 0);
}

TEST(DateTime, NegativeValuesKeepTimeAsFraction) {
    // -1.25 is 1899-12-29 06:00.
    int y, mo, d, h, mi, s, ms;
    DecodeDate(-1.25, y, mo, d);
    // The whole part is cut towards zero, giving day -1, and 0.25 of a day is 6 hours forward from
    // its midnight. Rounding down instead would give day -2 at 18:00.
    DecodeTime(-1.25, h, mi, s, ms);
    EXPECT_EQ(y, 1899);
    EXPECT_EQ(mo, 12);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(mi, 0);
}

TEST(FormatDateTime, PatternTable) {
    // The "c" and "tt" rows take their text from these settings, not from the pattern alone.
    FormatGuard g("dd/mm/yyyy", "hh:nn:ss");
    const TDateTime t = At(2024, 2, 9, 13, 5, 7, 9);  // a Friday
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"d/m/yy", "9/2/24"},
        {"dd.mm.yyyy", "09.02.2024"},
        {"ddd dddd", "Fri Friday"},
        {"mmm mmmm", "Feb February"},
        {"yyyy-mm-dd", "2024-02-09"},
        {"h:n:s.z", "13:5:7.9"},
        {"hh:nn:ss.zzz", "13:05:07.009"},
        {"hh:mm", "13:05"},  // m after h is the minute
        {"h:mm am/pm", "1:05 pm"},
        {"hh:nn AM/PM", "01:05 PM"},
        {"h a/p", "1 p"},
        {"c", "09/02/2024 13:05:07"},
        {"t", "13:05"},
        {"tt", "13:05:07"},
        {"'dd' dd \"mm\"", "dd 09 mm"},
        {"yyyy\"-W\"", "2024-W"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, t), c.text) << c.format;
    // On the 12-hour clock both hour 0 and hour 12 are written as 12; only the marker tells them
    // apart.
    EXPECT_EQ(FormatDateTime("h am/pm", At(2024, 2, 9, 0, 30, 0, 0)), "12 am");
    EXPECT_EQ(FormatDateTime("h am/pm", At(2024, 2, 9, 12, 30, 0, 0)), "12 pm");
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 2, 9)), "09/02/2024");  // midnight: date only
}

TEST(FormatDateTime, DateTimeToStrIsShortDateBlankLongTime) {
    {
        FormatGuard g("dd/mm/yyyy", "hh:nn:ss");
        EXPECT_EQ(DateTimeToStr(At(2024, 2, 29, 13, 5, 7, 9)), "29/02/2024 13:05:07");
        // Unlike the "c" pattern, DateTimeToStr writes the time at midnight too.
        EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 2, 29)), "29/02/2024 00:00:00");
        EXPECT_EQ(DateToStr(EncodeDate(2024, 2, 29)), "29/02/2024");
        EXPECT_EQ(TimeToStr(EncodeTime(9, 8, 7, 0)), "09:08:07");
    }
    {
        FormatGuard g("m/d/yyyy", "h:nn:ss AM/PM");
        EXPECT_EQ(DateTimeToStr(At(2024, 2, 29, 13, 5, 7, 9)), "2/29/2024 1:05:07 PM");
    }
}

TEST(FormatDateTime, PatternFromCFormat) {
    struct Case {
        const char* c;
        const char* pattern;
    } cases[] = {
        {"%d/%m/%Y", "dd/mm/yyyy"},
        {"%d.%m.%Y", "dd.mm.yyyy"},
        {"%m/%d/%y", "mm/dd/yy"},
        {"%Y-%m-%d", "yyyy-mm-dd"},
        {"%F", "yyyy-mm-dd"},
        {"%H:%M:%S", "hh:nn:ss"},
        {"%T", "hh:nn:ss"},
        {"%r", "hh:nn:ss AM/PM"},
        {"%I:%M:%S %p", "hh:nn:ss AM/PM"},
        {"%e %B %Y", "d mmmm yyyy"},
        {"%Hh%M", "hh\"h\"nn"},
    };
    for (const Case& c : cases) {
        std::string p;
        EXPECT_TRUE(PatternFromCFormat(c.c, p)) << c.c;
        EXPECT_EQ(p, c.pattern) << c.c;
    }
    // Starts with text so that a refused conversion that still touched its output would show.
    std::string p = "unchanged";
    EXPECT_FALSE(PatternFromCFormat("%j", p));
    EXPECT_EQ(p, "unchanged");
    // A translated pattern formats as the C library would.
    ASSERT_TRUE(PatternFromCFormat("%Hh%M", p));
    EXPECT_EQ(FormatDateTime(p, At(2024, 2, 9, 13, 5, 7, 9)), "13h05");
}

TEST(DateTime, NowIsLocalTime) {
    time_t before = time(nullptr);
    TDateTime now = Now();
    time_t after = time(nullptr);
    struct tm a {}, b {};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    // time() gives whole seconds, so the lower bound takes millisecond 0 and the upper one 999.
    // tm_sec can be 60 in a leap second, hence the cap at 59.
    TDateTime lo = At(a.tm_year + 1900, a.tm_mon + 1, a.tm_mday, a.tm_hour, a.tm_min, std::min(a.tm_sec, 59), 0);
    TDateTime hi = At(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min, std::min(b.tm_sec, 59), 999);
    EXPECT_GE(now, lo);
    EXPECT_LE(now, hi);
}

TEST(DateTime, TickCountDoesNotGoBack) {
    unsigned a = GetTickCount();
    unsigned b = GetTickCount();
    // A step back by one would come out as 4294967295 and fail the bound.
    EXPECT_LE(b - a, 1000u);  // unsigned difference also holds across the 32-bit wrap
}

TEST(DateTime, DefaultFormatsAreUsable) {
    // No guard here: these are the formats in force outside the other tests' guards, so only their
    // presence is checked.
    EXPECT_FALSE(ShortDateFormat().empty());
    EXPECT_FALSE(LongTimeFormat().empty());
}

// What DateToStr writes for an early year reads back as that year; only a year written with
// one or two digits is put in a century.
TEST(DateTime, AYearWrittenWithFourDigitsIsReadAsWritten) {
    FormatGuard guard("dd/mm/yyyy", "hh:nn:ss");
    // FormatGuard does not cover the separator, so it is kept separately.
    const char sep = DateSeparator();
    SetDateSeparator('/');
    struct Case {
        const char* text;
        int year;
    } cases[] = {{"14/11/0006", 6}, {"14/11/0099", 99}, {"14/11/006", 6}, {"14/11/06", 2006}, {"14/11/6", 2006},
                 {"14/11/99", 1999}, {"14/11/1999", 1999}};
    // The number of digits decides, not the value: "006" stays year 6, while "06" becomes 2006.
    for (const Case& c : cases) {
        TDateTime t = 0;
        ASSERT_TRUE(TryStrToDate(c.text, t)) << c.text;
        int y = 0, m = 0, d = 0;
        DecodeDate(t, y, m, d);
        EXPECT_EQ(y, c.year) << c.text;
    }
    const TDateTime early = EncodeDate(6, 11, 14);
    TDateTime back = 0;
    ASSERT_TRUE(TryStrToDate(DateToStr(early), back));
    // Both sides are whole day counts, so the round trip through text must be exact.
    EXPECT_EQ(back, early) << DateToStr(early);
    SetDateSeparator(sep);
}
