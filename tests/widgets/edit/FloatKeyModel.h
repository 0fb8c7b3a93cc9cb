#pragma once
// A model of the typed number edits' key and clipboard rules (integer, float and money
// edits with precision, prefix, suffix and sign), kept apart from the edits: the text of
// the value, the selection in it and what leaving the field does.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "widgets/edit/ExEdit.h"

namespace floatkeys {

using edit::TExEditType;
using edit::etFloat;
using edit::etMoney;
using edit::etNumeric;

// A text read as a number: optional "-", digits with at most one ".", at least one digit.
inline bool ParseNumber(const std::string& s, double& out)
{
    std::string t;
    for (char c : s)
        if (c != ',') t += c;
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') digit = true;
        else if (t[i] == '.' && !point) point = true;
        else return false;
    }
    if (!digit) return false;
    out = std::strtod(t.c_str(), nullptr);
    return true;
}

// 0 integer, 1 decimal, 2 not a number (hexadecimal never arises from these keys).
inline int Classify(const std::string& s)
{
    if (s.empty()) return 2;
    bool intLike = true, decLike = true;
    int points = 0, minus = 0, lastSep = -1;
    for (int i = 0; i < int(s.size()); ++i) {
        const char c = s[std::size_t(i)];
        const bool d = c >= '0' && c <= '9';
        if (!(d || c == '-')) intLike = false;
        if (!(d || c == '-' || c == '.' || c == ',')) decLike = false;
        if (c == ',') {
            // At least one digit before the first separator, two between two.
            if (lastSep < 0 ? i < 1 : i - lastSep < 3) decLike = false;
            lastSep = i;
        }
        if (c == '.') ++points;
        if (c == '-' && i > 0) return 2;  // a sign only leads
        if (c == '-') ++minus;
    }
    int r = intLike ? 0 : decLike ? 1 : 2;
    if (minus > 1 || points > 1) r = 2;
    return r;
}

inline std::string Fixed(double x, int precision)
{
    char buf[64];
    if (x == 0) x = 0;  // no negative zero
    std::snprintf(buf, sizeof buf, "%.*f", precision, x);
    return buf;
}

inline std::string Grouped(const std::string& digits)
{
    std::string r;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) r += ',';
        r += digits[std::size_t(i)];
    }
    return r;
}

struct Model {
    TExEditType type = etFloat;
    int precision = 2;
    bool isSigned = true;
    std::string prefix, suffix, v, focusIn;
    int s = 0, e = 0;        // selection in the value
    bool known = true;       // the selection is predicted, not read back
    bool focused = false;

    bool Money() const { return type == etMoney; }
    bool Float() const { return type == etFloat; }

    double Value() const
    {
        std::string t;
        for (char c : v)
            if (c != ',') t += c;
        if (Money() && !t.empty() && t.back() == '.') t.pop_back();
        double x = 0;
        return ParseNumber(t, x) ? x : 0.0;
    }
    // The program's text setter.
    std::string Shown(const std::string& text) const
    {
        std::string t = text;
        if (t.empty()) return t;
        const int c = Classify(t);
        if (type == etNumeric ? c != 0 : c > 1) t = "0";
        if (precision > 0 && type != etNumeric) {
            double x = 0;
            ParseNumber(t, x);
            t = Fixed(x, precision);
            if (Money()) t = Regrouped(t);
        }
        return t;
    }
    std::string Regrouped(const std::string& t) const
    {
        std::string rest = t, sign;
        if (!rest.empty() && rest[0] == '-') sign = "-", rest.erase(0, 1);
        const std::size_t p = rest.find('.');
        const std::string fraction = p == std::string::npos ? "" : rest.substr(p);
        Model m = *this;
        m.v = t;
        const double whole = std::trunc(std::fabs(m.Value()));
        return sign + Grouped(Fixed(whole, 0)) + fraction;
    }
    // The money edit's regrouping after a key, the caret moved by the change in length.
    void Regroup(bool afterKey = false)
    {
        if (v.empty() || (v == "-" && !afterKey)) return;
        const std::string t = Regrouped(v);
        const int caret = std::max(0, std::min(int(t.size()), e + int(t.size()) - int(v.size())));
        v = t;
        s = e = caret;
    }
    void Replace(const std::string& with)
    {
        v = v.substr(0, std::size_t(s)) + with + v.substr(std::size_t(e));
        s = e = s + int(with.size());
    }
    bool FractionComplete() const
    {
        const std::size_t d = v.find('.');
        if (precision <= 0 || d == std::string::npos) return false;
        const int c = s;
        return c >= int(d) + 1 && int(v.size() - d - 1) >= precision && int(v.size()) - c <= precision;
    }
    bool SpacingRefused() const
    {
        if (v.find(',') == std::string::npos) return false;
        std::string rest = v;
        int c = e, best = int(v.size());  // the caret: the end of the selection
        for (;;) {
            const std::size_t q = rest.find(',');
            if (q == std::string::npos) return best > 3;
            const int p = int(q) + 1, dist = std::abs(p - c);
            best = std::min(best, dist);
            if (dist < 3) return true;
            rest = rest.substr(q + 1);
            if (p < c) c -= p;
        }
    }
    void ToggleSign()
    {
        if (v.find('-') == std::string::npos) {
            v = "-" + v;
            s = e = s + 1;
        } else {
            v.erase(0, 1);
            s = e = std::max(0, s - 1);
        }
    }

    // A digit's own rule before it is typed: a complete fraction is typed over from the
    // caret, or, at its end, refuses the digit.
    bool DigitFits()
    {
        if (Float() || Money()) {
            if (s == e && FractionComplete()) {
                if (precision < 1 || s == int(v.size())) return false;
                e = s + 1;
            }
        }
        return true;
    }
    void Digit(char d)
    {
        if (!DigitFits()) return;
        Replace(std::string(1, d));
        if (Money()) Regroup();
    }
    // A point's own rule before it is typed: refused (a second point moves the caret behind
    // the first), written as "0." in an empty value, or typed.
    enum TPointStep { pointRefused, pointWritten, pointTyped };
    TPointStep PointFits()
    {
        if (type == etNumeric) return pointRefused;
        const bool selHas = v.substr(std::size_t(s), std::size_t(e - s)).find('.') != std::string::npos;
        if (Money()) {
            if (precision == 0) return pointRefused;
            if (v.find('.') != std::string::npos) {
                // Over the whole value it starts again from zero, after the separator.
                if (s == 0 && e == int(v.size())) {
                    v = Shown("0");
                    s = e = int(v.find('.')) + 1;
                }
                return pointRefused;
            }
        } else if (!selHas) {
            const std::size_t d = v.find('.');
            if (d != std::string::npos || precision == 0) {
                if (d != std::string::npos && precision > 0) s = e = int(d) + 1;
                return pointRefused;
            }
        }
        if (SpacingRefused()) return pointRefused;
        if (v.empty()) {
            v = "0.";
            s = e = 2;
            return pointWritten;
        }
        return pointTyped;
    }
    void Point()
    {
        if (PointFits() == pointTyped) Replace(".");
    }
    void Comma()  // the thousand separator
    {
        if (!Float() || SpacingRefused()) return;
        Replace(",");
    }
    void Minus()  // sent only with nothing selected
    {
        if (!isSigned) return;
        ToggleSign();
    }
    void Backspace()
    {
        if (!prefix.empty() && s == 0 && e == 0) return;
        if (s == e && s > 0) --s;
        Replace("");
        if (Money()) Regroup();
    }
    void Delete()
    {
        if (!suffix.empty() && s == e && e >= int(v.size())) return;
        if (s == e && s < int(v.size())) ++e;
        const int at = s;
        Replace("");
        s = e = at;
        if (Money()) Regroup(true);
    }
    bool Paste(const std::string& clip)
    {
        const std::string n = v.substr(0, std::size_t(s)) + clip + v.substr(std::size_t(e));
        if (type == etNumeric) {
            if (Classify(n) != 0 || (!isSigned && n.find('-') != std::string::npos)) return false;
            v = n;
        } else {
            if (Classify(n) > 1 || (precision == 0 && clip.find('.') != std::string::npos)) return false;
            if (!isSigned && n.find('-') != std::string::npos) return false;
            Model m = *this;
            m.v = Shown(n);
            v = Fixed(m.Value(), precision);
            if (Money()) v = Regrouped(v);
        }
        return true;
    }
    void Leave()
    {
        if ((Float() || Money()) && (v.empty() || precision > 0)) {
            v = Fixed(Value(), precision);
            if (Money()) v = Regrouped(v);
        }
        if (type == etNumeric && v.empty()) v = "0";
    }
};

}  // namespace floatkeys
