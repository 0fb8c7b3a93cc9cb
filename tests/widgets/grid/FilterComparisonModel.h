#pragma once
// The filter's comparison of a cell text with an operand, written from the rule alone: as
// numbers when both are numbers (the decimal separator read as ".", thousand separators
// left out), else as dates when both read as dates in the order of the user's short date
// format, else as texts, their first 255 bytes in byte order.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/DateTime.h"
#include "base/StrUtils.h"

namespace filtermodel {

// The user's separators of these cases: "." decimal, "," thousands, "/" dates, M/d/yyyy.
class UsSeparators {
public:
    UsSeparators() : oldFormat_(base::ShortDateFormat())
    {
        base::SetDecimalSeparator('.');
        base::SetThousandSeparator(',');
        base::SetDateSeparator('/');
        base::SetShortDateFormat("M/d/yyyy");
    }
    ~UsSeparators() { base::SetShortDateFormat(oldFormat_); }

private:
    std::string oldFormat_;
};

inline bool Number(std::string_view s, double& v)
{
    std::string n;
    for (char c : s) {
        if (c == base::ThousandSeparator()) continue;
        n += c == base::DecimalSeparator() ? '.' : c;
    }
    return !n.empty() && base::TryParseDouble(n, v) && !std::isnan(v);
}

inline bool Whole(std::string_view s, long long& v)
{
    return !s.empty() && s.find_first_of(" \t") == std::string_view::npos && base::TryStrToInt(s, v);
}

inline bool Date(std::string_view s, double& v)
{
    const std::string fmt = base::UpperCase(base::ShortDateFormat());
    // The fields in the order D, M and Y first occur in the format.
    const char letters[3] = {'D', 'M', 'Y'};
    std::size_t firstAt[3];
    for (int i = 0; i < 3; ++i) firstAt[i] = fmt.find(letters[i]);
    const char sep = base::DateSeparator();
    const std::size_t p = s.find(sep);
    if (p == std::string_view::npos) return false;
    const std::size_t q = s.find(sep, p + 1);
    if (q == std::string_view::npos) return false;
    const std::string_view fields[3] = {s.substr(0, p), s.substr(p + 1, q - p - 1), s.substr(q + 1)};
    long long value[3] = {0, 0, 0};  // day, month, year
    for (int i = 0; i < 3; ++i) {
        // Letter i takes the field of its rank among the three.
        int rank = 0;
        for (int j = 0; j < 3; ++j) rank += firstAt[j] < firstAt[i];
        if (!Whole(fields[rank], value[i])) return false;
    }
    if (value[0] >= 32 || value[1] > 12) return false;
    if (value[0] < 0 || value[1] < 0 || value[2] < 0 || value[2] > 9999) return false;
    base::TDateTime t;
    if (!base::TryEncodeDate(int(value[2]), int(value[1]), int(value[0]), t)) return false;
    v = t;
    return true;
}

// -1, 0 or 1: the text against the operand.
inline int Compare(std::string_view text, std::string_view operand)
{
    text = text.substr(0, 255);
    double a = 0, b = 0;
    if ((Number(text, a) && Number(operand, b)) || (Date(text, a) && Date(operand, b))) return a < b ? -1 : a > b ? 1 : 0;
    for (std::size_t i = 0; i < std::min(text.size(), operand.size()); ++i)
        if (text[i] != operand[i]) return (unsigned char)text[i] < (unsigned char)operand[i] ? -1 : 1;
    return text.size() < operand.size() ? -1 : text.size() > operand.size() ? 1 : 0;
}

// How a pair is compared: 1 numbers, 2 dates, 3 texts.
inline int Manner(std::string_view text, std::string_view operand)
{
    double a = 0, b = 0;
    if (Number(text, a) && Number(operand, b)) return 1;
    if (Date(text, a) && Date(operand, b)) return 2;
    return 3;
}

}  // namespace filtermodel
