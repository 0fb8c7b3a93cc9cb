// Picture formats: '0' digit, '#' optional digit, '.' decimal point, ',' thousands
// grouping, E+00 / E-00 exponent, '...' and "..." literal text, ';' separating the
// positive, negative and zero sections.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/StrUtils.h"

namespace base {

namespace {

struct Picture {
    std::string_view text;
    int intPlaces = 0;       // '0' and '#' before the point (or before E)
    int intZeros = 0;        // placeholders from the first '0' up to the point
    int decPlaces = 0;       // '0' and '#' after the point
    int decZeros = 0;        // up to and including the last '0' after the point
    bool grouping = false;
    bool hasPoint = false;
    bool scientific = false;
    bool expAlwaysSign = false;
    char expChar = 'E';
    int expDigits = 0;
};

// Literal text between quote marks: true when c is a quote mark or stands between a
// pair, with quote holding the open mark (0 outside quotes).
bool TakeQuoted(char c, char& quote) {
    if (quote) {
        if (c == quote) quote = 0;
        return true;
    }
    if (c == '\'' || c == '"') {
        quote = c;
        return true;
    }
    return false;
}

// The sections split at ';' outside quotes: the first three (the only ones read), how
// many there are, and whether any is not empty. Kept in place: a number is formatted often.
struct SectionList {
    std::string_view part[3];
    size_t count = 0;
    bool anyText = false;
    size_t size() const { return count; }
    std::string_view operator[](size_t i) const { return part[i]; }
};

SectionList Sections(std::string_view f) {
    SectionList out;
    auto add = [&](std::string_view sec) {
        if (out.count < 3) out.part[out.count] = sec;
        ++out.count;
        if (!sec.empty()) out.anyText = true;
    };
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (TakeQuoted(c, quote)) continue;
        if (c == ';') {
            add(f.substr(start, i - start));
            start = i + 1;
        }
    }
    add(f.substr(start));
    return out;
}

bool IsExponentAt(std::string_view s, size_t i) {
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

Picture Analyse(std::string_view s) {
    Picture p;
    p.text = s;
    bool afterPoint = false;
    bool seenZero = false;
    char quote = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (TakeQuoted(c, quote) || p.scientific) continue;
        switch (c) {
        case '0':
        case '#':
            if (afterPoint) {
                ++p.decPlaces;
                if (c == '0') p.decZeros = p.decPlaces;
            } else {
                ++p.intPlaces;
                if (c == '0') seenZero = true;
                if (seenZero) ++p.intZeros;
            }
            break;
        case '.':
            if (!afterPoint) {
                afterPoint = true;
                p.hasPoint = true;
            }
            break;
        case ',':
            if (!afterPoint) p.grouping = true;
            break;
        default:
            if (IsExponentAt(s, i)) {
                p.scientific = true;
                p.expChar = c;
                p.expAlwaysSign = s[i + 1] == '+';
                size_t j = i + 2;
                while (j < s.size() && s[j] == '0') {
                    ++p.expDigits;
                    ++j;
                }
                p.expDigits = std::min(p.expDigits, 4);
            }
            break;
        }
    }
    return p;
}

// Shortest decimal digits of |v| and the position of the decimal point:
// |v| = 0.digits x 10^point.
void DecimalDigits(double v, std::string& digits, int& point) {
    digits.clear();
    point = 0;
    if (v == 0) return;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string_view t(buf, static_cast<size_t>(r.ptr - buf));
    size_t e = t.find('e');
    for (char c : t.substr(0, e))
        if (c != '.') digits.push_back(c);
    int exp = 0;
    std::from_chars(t.data() + e + 1 + (t[e + 1] == '+' ? 1 : 0), t.data() + t.size(), exp);
    point = exp + 1;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// Keeps digits up to `keep` (may be <= 0) and rounds half away from zero.
void RoundDigits(std::string& digits, int& point, int keep) {
    if (keep < 0) {
        digits.clear();
        return;
    }
    if (static_cast<int>(digits.size()) <= keep) return;
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
            digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        } else {
            ++digits[static_cast<size_t>(i)];
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) point = 0;
}

struct Rendered {
    std::string intDigits;  // without leading zeros; may be empty
    std::string decDigits;  // trimmed to what is shown
    int exponent = 0;
    bool zero = true;
};

Rendered Render(const Picture& p, double value) {
    Rendered r;
    std::string digits;
    int point = 0;
    DecimalDigits(value, digits, point);
    if (p.scientific) {
        const int intPlaces = std::max(p.intPlaces, 1);
        if (!digits.empty()) {
            RoundDigits(digits, point, intPlaces + p.decPlaces);
            if (!digits.empty()) {
                r.exponent = point - intPlaces;
                point = intPlaces;
            }
        }
    } else {
        RoundDigits(digits, point, point + p.decPlaces);
    }
    r.zero = digits.empty();
    for (int i = 0; i < point && !digits.empty(); ++i)
        r.intDigits.push_back(i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0');
    for (int i = point; i < static_cast<int>(digits.size()); ++i) {
        if (i < 0) continue;
        r.decDigits.push_back(digits[static_cast<size_t>(i)]);
    }
    if (point < 0 && !digits.empty()) {
        r.decDigits.assign(static_cast<size_t>(-point), '0');
        r.decDigits += digits;
    }
    // Pad with zeros to the shown decimals, then drop optional trailing zeros.
    if (static_cast<int>(r.decDigits.size()) < p.decPlaces)
        r.decDigits.append(static_cast<size_t>(p.decPlaces) - r.decDigits.size(), '0');
    while (static_cast<int>(r.decDigits.size()) > p.decZeros && r.decDigits.back() == '0') r.decDigits.pop_back();
    return r;
}

std::string Apply(const Picture& p, const Rendered& r, bool negative) {
    const char sep = DecimalSeparator();
    char thousands = ThousandSeparator();
    if (thousands == sep) thousands = sep == ',' ? '.' : ',';
    std::string out;
    if (negative) out.push_back('-');

    std::string intDigits = r.intDigits;
    if (static_cast<int>(intDigits.size()) < p.intZeros)
        intDigits.insert(0, static_cast<size_t>(p.intZeros) - intDigits.size(), '0');
    const int len = static_cast<int>(intDigits.size());
    int placeIndex = 0;  // integer placeholders seen
    int next = 0;        // next integer digit to emit
    int decIndex = 0;
    bool afterPoint = false;
    bool done = false;
    auto emitInt = [&](int upTo) {
        for (; next < upTo; ++next) {
            out.push_back(intDigits[static_cast<size_t>(next)]);
            int remaining = len - next - 1;
            if (p.grouping && remaining > 0 && remaining % 3 == 0) out.push_back(thousands);
        }
    };
    const std::string_view s = p.text;
    char quote = 0;
    for (size_t i = 0; i < s.size() && !done; ++i) {
        const char c = s[i];
        const bool literal = quote && c != quote;
        if (TakeQuoted(c, quote)) {
            if (literal) out.push_back(c);
            continue;
        }
        switch (c) {
        case '0':
        case '#':
            if (!afterPoint) {
                ++placeIndex;
                // The digit for this place, plus every extra digit at the first place.
                int upTo = len - (p.intPlaces - placeIndex);
                emitInt(std::max(upTo, 0));
            } else {
                if (decIndex < static_cast<int>(r.decDigits.size())) out.push_back(r.decDigits[static_cast<size_t>(decIndex)]);
                ++decIndex;
            }
            break;
        case '.':
            if (!afterPoint) {
                emitInt(len);
                afterPoint = true;
                if (!r.decDigits.empty()) out.push_back(sep);
            }
            break;
        case ',':
            break;
        default:
            if (p.scientific && IsExponentAt(s, i)) {
                emitInt(len);
                out.push_back(p.expChar);
                if (r.exponent < 0)
                    out.push_back('-');
                else if (p.expAlwaysSign)
                    out.push_back('+');
                std::string e = std::to_string(std::abs(r.exponent));
                if (static_cast<int>(e.size()) < p.expDigits) e.insert(0, static_cast<size_t>(p.expDigits) - e.size(), '0');
                out += e;
                i += 1;
                while (i + 1 < s.size() && s[i + 1] == '0') ++i;
            } else {
                out.push_back(c);
            }
            break;
        }
    }
    return out;
}

// The decimals of "0", "0.0", "0.00", ...: one whole digit, then a point and zeros; -1
// for any other picture.
int PlainFixedDecimals(std::string_view f) {
    if (f.empty() || f[0] != '0') return -1;
    if (f.size() == 1) return 0;
    if (f[1] != '.' || f.size() == 2) return -1;
    for (size_t i = 2; i < f.size(); ++i)
        if (f[i] != '0') return -1;
    return static_cast<int>(f.size() - 2);
}

// PlainFixed from value * 10^decimals rounded to a whole number, where that gives what
// rounding the value's shortest digits gives: below 2^40 the product is within a few
// 2^-12 of the shortest digits', so only a product near a half may round otherwise.
// False, with out untouched, for such a product or a larger one.
bool ScaledFixed(double value, int decimals, std::string& out) {
    static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr std::uint64_t kWhole[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    if (decimals < 0 || decimals > 9) return false;
    const double scaled = std::fabs(value) * kScale[decimals];
    if (!(scaled < 0x1p40)) return false;
    const double whole = std::floor(scaled), part = scaled - whole;
    if (std::fabs(part - 0.5) < 0x1p-8) return false;
    const auto n = static_cast<std::uint64_t>(whole) + (part > 0.5 ? 1 : 0);
    char buf[40];
    char* p = buf;
    if (value < 0 && n > 0) *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, n / kWhole[decimals]).ptr;
    if (decimals > 0) {
        *p++ = DecimalSeparator();
        std::uint64_t fraction = n % kWhole[decimals];
        for (int i = decimals - 1; i >= 0; --i) {
            p[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        p += decimals;
    }
    out.assign(buf, p);
    return true;
}

// What the general path makes of such a picture, without its strings: tree texts format
// many numbers so.
std::string PlainFixed(double value, int decimals) {
    if (std::string fast; ScaledFixed(value, decimals, fast)) return fast;
    char buf[64];
    char digits[32];
    int count = 0, point = 0;
    if (value != 0) {
        const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
        const char* e = std::find(buf, r.ptr, 'e');
        for (const char* c = buf; c < e; ++c)
            if (*c != '.') digits[count++] = *c;
        int exp = 0;
        std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exp);
        point = exp + 1;
        while (count > 0 && digits[count - 1] == '0') --count;
    }
    // Rounded half away from zero at the last decimal, as RoundDigits rounds.
    const int keep = point + decimals;
    if (keep < 0) {
        count = 0;
    } else if (count > keep) {
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i < 0) {
                std::copy_backward(digits, digits + count, digits + count + 1);
                digits[0] = '1';
                ++count;
                ++point;
            } else {
                ++digits[i];
            }
        }
        while (count > 0 && digits[count - 1] == '0') --count;
    }
    if (count == 0) point = 0;
    std::string out;
    out.reserve(static_cast<size_t>(std::max(point, 1) + decimals + 2));
    if (value < 0 && count > 0) out.push_back('-');
    if (point <= 0 || count == 0) out.push_back('0');
    for (int i = 0; i < point && count > 0; ++i) out.push_back(i < count ? digits[i] : '0');
    if (decimals > 0) {
        out.push_back(DecimalSeparator());
        for (int i = point; i < point + decimals; ++i) out.push_back(i >= 0 && i < count ? digits[i] : '0');
    }
    return out;
}

}  // namespace

String FormatFloat(std::string_view format, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (const int decimals = PlainFixedDecimals(format); decimals >= 0) return PlainFixed(value, decimals);
    const SectionList sections = Sections(format);
    if (format.empty() || !sections.anyText) return FloatToStr(value);

    const bool negative = value < 0;
    std::string_view sec = sections[0];
    bool useSign = true;
    if (negative && sections.size() >= 2 && !sections[1].empty()) {
        sec = sections[1];
        useSign = false;
    }
    Picture p = Analyse(sec);
    Rendered r = Render(p, value);
    if (r.zero) {
        // A value that rounds to zero is shown as zero: the zero section, else the
        // positive one without a sign.
        if (sections.size() >= 3 && !sections[2].empty()) {
            Picture z = Analyse(sections[2]);
            return Apply(z, Render(z, 0.0), false);
        }
        if (!useSign) {
            Picture z = Analyse(sections[0]);
            return Apply(z, Render(z, 0.0), false);
        }
    }
    return Apply(p, r, negative && useSign && !r.zero);
}

}  // namespace base
