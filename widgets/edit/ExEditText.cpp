/*
 * Turns edit text into numbers, formatted text and integer lists, and back. The parsing and
 * formatting functions keep no state of their own; those that deal with separators ask base for
 * the current ones at each call, so a changed locale setting takes effect at once. TRangeList
 * holds its integers twice, in a vector for order and index and in a multiset for quick membership
 * tests, and each change has to update both. StrToList and ToRangeStr convert between such a list
 * and its range text.
 */
#include "widgets/edit/ExEditText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "base/Checked.h"
#include "base/Exception.h"
#include "base/StrUtils.h"

namespace edit {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Changes ASCII letters only; any other byte passes through as it is.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

}  // namespace

// One pass rules out the integer, decimal and hex readings one by one, and the narrowest one left
// wins. "12" could also be hex but gives ntInteger, "1F" gives ntHex, and "1.5" gives ntDecimal
// where the point is the decimal separator.
int ClassifyNumberText(const std::string& s)
{
    if (s.empty()) return ntNotNumber;
    const char thousand = base::ThousandSeparator(), decimal = base::DecimalSeparator();
    bool integer = true, decimalLike = true, hex = true;
    int lastThousand = -1, decimals = 0, minuses = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const int pos = int(i) + 1;
        if (c != '-' && !IsDigit(c)) integer = false;
        if (c != ',' && c != '-' && c != '.' && !IsDigit(c)) decimalLike = false;
        if (c != '-' && !IsDigit(c) && !IsHexLetter(c)) hex = false;
        if (c == thousand) {
            // Positions count from 1. The starting value -1 makes a separator in first place too
            // close as well: 1 - (-1) = 2.
            if (pos - lastThousand < 3) decimalLike = false;
            lastThousand = pos;
        }
        if (c == decimal) ++decimals;
        if (c == '-') {
            ++minuses;
            if (i > 0) return ntNotNumber;  // a sign only leads
        }
    }
    int result = ntNotNumber;
    if (hex && !integer) result = ntHex;
    if (integer) result = ntInteger;
    else if (decimalLike) result = ntDecimal;
    if (minuses > 1 || decimals > 1) result = ntNotNumber;
    return result;
}

std::string StripThousandSeparators(const std::string& s)
{
    std::string out;
    const char t = base::ThousandSeparator();
    for (char c : s)
        if (c != t) out += c;
    return out;
}

// Builds the result character by character; capitalise says whether the next letter goes up. Here
// i counts from 1 and equals the length of r after each append, which the position tests below
// rely on.
std::string MixedCaseText(const std::string& s)
{
    static const std::string separators = " \"$()*,-./:[\\]";
    std::string r;
    bool capitalise = true;
    const int n = int(s.size());
    for (int i = 1; i <= n; ++i) {
        const char c = s[std::size_t(i - 1)];
        if (separators.find(c) != std::string::npos) {
            capitalise = true;
            r += c;
        } else if (capitalise) {
            r += Upper(c);
            capitalise = false;
        } else {
            r += Lower(c);
        }
        // A name starting with Mc or Mac gets a second capital: "mcdonald" becomes "McDonald". The
        // test below does the same for " Mc" inside the text.
        if (r == "Mc" || r == "Mac") capitalise = true;
        const std::size_t mc = r.find(" Mc");
        if (mc != std::string::npos && int(mc) + 3 == i && i > 2) capitalise = true;
        // Numerals near the end stay in capitals. In "henry iii" the " I" at i = 7 raises the next
        // letter, and " II" at i = 8 the last, giving "Henry III".
        if (i > n - 3) {
            // The i >= 2 and i >= 3 guards keep the subtraction from going negative and becoming a
            // huge position.
            if (i >= 2 && r.compare(std::size_t(i - 2), 2, " I") == 0) capitalise = true;
            if (i >= 3 && r.compare(std::size_t(i - 3), 3, " II") == 0) capitalise = true;
        }
    }
    return r;
}

int HexTextValue(const std::string& s)
{
    // Unsigned, so overflow wraps instead of being undefined. "1F" gives 15 * 1 + 1 * 16 = 31;
    // after eight characters weight has wrapped to 0 and further ones add nothing.
    std::uint32_t sum = 0, weight = 1;
    for (std::size_t k = s.size(); k-- > 0;) {
        const char c = s[k];
        std::uint32_t d = 0;
        if (IsDigit(c)) d = std::uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F') d = std::uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') d = std::uint32_t(c - 'a' + 10);
        sum += d * weight;
        weight *= 16;
    }
    return int(sum);
}

// Skips spaces, takes one sign and an optional hex prefix, then reads digits up to the first
// character that does not fit. "-12abc" gives -12, "$1F" gives 31, and text without digits gives
// 0.
int LeadingInteger(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::uint32_t v = 0;
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (hex && (IsDigit(c) || IsHexLetter(c))) v = v * 16 + std::uint32_t(IsDigit(c) ? c - '0' : Upper(c) - 'A' + 10);
        else if (!hex && IsDigit(c)) v = v * 10 + std::uint32_t(c - '0');
        else break;
    }
    // Negating in unsigned arithmetic avoids signed overflow for "-2147483648".
    return negative ? int(0u - v) : int(v);
}

std::string FormatFixed(double x, int decimals) { return base::FloatToStrFixed(x, std::max(0, decimals)); }

std::string FormatGeneral(double x) { return base::FloatToStr(x); }

std::string FormatNumber(double x, int decimals)
{
    std::string s = FormatFixed(x, decimals);
    const char d = base::DecimalSeparator(), t = base::ThousandSeparator();
    std::size_t start = s.empty() || s[0] != '-' ? 0 : 1;
    std::size_t end = s.find(d);
    if (end == std::string::npos) end = s.size();
    // Inserts from the right, so positions further left stay valid: "1234567.50" gets a separator
    // at 4, then at 1. Because start skips the sign, "-123" gets none.
    for (std::size_t k = end; k > start + 3; k -= 3) s.insert(k - 3, 1, t);
    return s;
}

double EStrToFloat(const std::string& s)
{
    double v = 0;
    // A conversion failure ends as 0 here, so callers cannot tell it from a real zero.
    return base::TryStrToFloat(StripThousandSeparators(s), v) ? v : 0.0;
}

// ---------------------------------------------------------------- range lists

void TRangeList::Add(int i)
{
    if (InList(i)) return;
    items_.push_back(i);
    members_.insert(i);
}

void TRangeList::CheckIndex(int index) const
{
    base::CheckIndex(index, Count());
}

int TRangeList::Integer(int index) const
{
    CheckIndex(index);
    return items_[std::size_t(index)];
}

void TRangeList::SetInteger(int index, int value)
{
    CheckIndex(index);
    int& slot = items_[std::size_t(index)];
    // Erases through the iterator, which removes one copy; erasing by value would drop every equal
    // member and put the two containers out of step.
    members_.erase(members_.find(slot));
    slot = value;
    members_.insert(value);
}

void TRangeList::AddMultiple(int first, int count)
{
    // 64-bit arithmetic keeps first + count - 1 from overflowing. A count of 0 or less puts last
    // before first, so nothing is added.
    const std::int64_t last = std::min<std::int64_t>(std::int64_t(first) + count - 1, INT32_MAX);
    base::CheckCount(int(std::max<std::int64_t>(0, last - first + 1)), MaxCount);
    // The 64-bit counter lets the loop end even when last is the largest int.
    for (std::int64_t i = first; i <= last; ++i) Add(int(i));
}

void TRangeList::Delete(int index)
{
    CheckIndex(index);
    members_.erase(members_.find(items_[std::size_t(index)]));
    items_.erase(items_.begin() + index);
}

bool TRangeList::InList(int i) const { return members_.count(i) > 0; }

bool TRangeList::StrToList(const std::string& text)
{
    Clear();
    bool ok = true;
    auto single = [&](const std::string& part) {
        long long v = 0;
        // The range test comes before the value is narrowed to int. A number already in the list
        // is accepted even when the list is full.
        if (!base::TryStrToInt(part, v) || v < INT32_MIN || v > INT32_MAX) ok = false;
        else if (!InList(int(v)) && Count() >= MaxCount) ok = false;
        else Add(int(v));
    };
    auto range = [&](const std::string& part) {
        const std::size_t dash = part.find('-');
        long long a = 0, b = 0;
        auto fits = [](long long v) { return v >= INT32_MIN && v <= INT32_MAX; };
        if (!base::TryStrToInt(part.substr(0, dash), a) || !base::TryStrToInt(part.substr(dash + 1), b) || !fits(a) ||
            !fits(b)) {
            ok = false;
            return;
        }
        // A reversed range such as "5-3" adds nothing and does not count as a failure.
        if (b < a) return;
        // Counts the whole range, including integers already listed: with 99999 held, "1-2" is
        // refused because 2 > 1.
        if (b - a + 1 > MaxCount - Count()) {  // refused whole, never expanded
            ok = false;
            return;
        }
        for (long long v = a; v <= b; ++v) Add(int(v));
    };
    std::string s = text;
    // Cuts one part off the front per turn; a failed part clears ok but the rest is still read. A
    // trailing separator leaves s empty and ends the loop.
    while (!s.empty()) {
        const std::size_t d = s.find_first_of(",;");
        if (d == std::string::npos) {
            if (s.find('-') != std::string::npos) range(s);
            else single(s);
            s.clear();
        } else {
            const std::string part = s.substr(0, d);
            if (part.find('-') != std::string::npos) range(part);
            else single(part);
            s.erase(0, d + 1);
        }
    }
    return ok;
}

std::string TRangeList::ToRangeStr() const
{
    // Sorts a copy, so the order that indexes refer to is kept. For 8, 1, 4, 3, 5 the runs come
    // out as "1,3-5,8".
    std::vector<int> v = items_;
    std::sort(v.begin(), v.end());
    std::string out;
    for (std::size_t i = 0; i < v.size();) {
        std::size_t j = i;
        while (j + 1 < v.size() && v[j + 1] == v[j] + 1) ++j;
        if (!out.empty()) out += ',';
        out += std::to_string(v[i]);
        if (j > i) out += '-' + std::to_string(v[j]);
        i = j + 1;
    }
    return out;
}

std::string TRangeList::Show() const
{
    std::ostringstream os;
    for (int i : items_) os << i << '\n';
    return os.str();
}

}  // namespace edit
