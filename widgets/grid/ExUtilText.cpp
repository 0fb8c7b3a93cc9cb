// Cell text conversions: CSV and line-feed folding, lines, code pages, wide texts and
// the two classifiers.
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/StrUtils.h"
#include "widgets/grid/ExUtil.h"

namespace grid {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

bool Holds(const String& s, char c) { return s.find(c) != String::npos; }

// Every occurrence of `what` replaced by `with`.
String ReplaceAll(const String& s, std::string_view what, std::string_view with)
{
    // The scan goes on behind each replaced part and never reads inserted text again, so doubling
    // a quote mark comes to an end. The searched text must not be empty: it would match everywhere
    // without moving i, and the loop would not finish.
    String out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, what.size(), what) == 0) {
            out += with;
            i += what.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

// Each character of `from` replaced by the text at the same index of `to` (empty: removed).
String MapChars(const String& s, std::string_view from, std::initializer_list<std::string_view> to)
{
    // One pass over the source, so a replacement is never mapped again. The list must have an
    // entry for each character of from, as the index is not checked.
    String out;
    out.reserve(s.size());
    for (char c : s) {
        const size_t k = from.find(c);
        if (k == std::string_view::npos) out += c;
        else out += *(to.begin() + k);
    }
    return out;
}

}  // namespace

String CSVQuotes(const String& s) { return ReplaceAll(s, "\"", "\"\""); }

// Each pair becomes one character and a single one is dropped, so the outer quote marks of a CSV
// field vanish: "a""b" turns into a"b.
String DoubleToSingleChar(char c, const String& s)
{
    if (!Holds(s, c)) return s;
    String out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != c) {
            out += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == c) {
            out += c;
            ++i;
        }
    }
    return out;
}

// Inner quote marks stay as they are. Doubling them is the task of CSVQuotes, which has to run
// before this, or it would double the outer ones too.
void LineFeedsToCSV(String& s) { s = "\"" + ReplaceAll(s, "\r\n", "\x0B") + "\""; }

void LineFeedsToCSVNQ(String& s) { s = ReplaceAll(s, "\r\n", "\n"); }

namespace {

// The lines of text cut at line breaks outside quoted fields, or at every break; nullopt
// when a quoted field is left open.
std::optional<std::vector<String>> CutLines(const String& text, bool quotes)
{
    // With quotes set, the scan is either inside a quoted field, where line breaks and TABs are
    // plain content, or outside, where a break ends the line. Quote marks are copied along,
    // because PasteFields still needs them.
    std::vector<String> lines;
    String cur;
    bool fieldStart = true, quoted = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char ch = text[k];
        if (quoted) {
            cur += ch;
            if (ch == '"') {
                // Both marks of a pair are taken at once, so the second one cannot close the
                // field.
                if (k + 1 < text.size() && text[k + 1] == '"') cur += text[++k];  // a doubled quote mark
                else quoted = false;
            }
            continue;
        }
        if (ch == '\r' || ch == '\n') {
            lines.push_back(std::move(cur));
            // A moved-from string has no guaranteed content, so it is emptied before the next line
            // is collected.
            cur.clear();
            if (ch == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
            fieldStart = true;
            continue;
        }
        // A quote mark opens a field only at the start of the text, after a line break or after a
        // TAB. In 5" pipe it is an ordinary character.
        quoted = quotes && fieldStart && ch == '"';
        fieldStart = ch == '\t';
        cur += ch;
    }
    if (quoted) return std::nullopt;
    // The rest after the last break counts only if it holds something: "a" with a final break is
    // one line. An empty text still gives its one line.
    if (!cur.empty() || lines.empty()) lines.push_back(std::move(cur));
    return lines;
}

}  // namespace

std::vector<String> PasteLines(const String& s)
{
    const String text = s.substr(0, s.find('\0'));
    if (auto lines = CutLines(text, true)) return std::move(*lines);
    // With quotes off no field can be left open, so the result always holds a value and may be
    // dereferenced.
    return *CutLines(text, false);
}

namespace {

// A text whose every line break is CR LF and that holds no character 11, no zero byte and
// no leading ESC: what a copied field gives back as it is.
bool PlainBreaks(const String& s)
{
    if (Holds(s, '\x0B') || Holds(s, '\0') || (!s.empty() && s[0] == '\x1b')) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Every CR needs an LF behind it and every LF a CR before it, so CR CR LF fails at the
        // first CR.
        if (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')) return false;
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
    }
    return true;
}

String Quoted(const String& s) { return "\"" + CSVQuotes(s) + "\""; }

}  // namespace

String CopyField(const String& cell, bool breaksAs11)
{
    // This case comes first because the steps below know only CR LF breaks. The escaped text has
    // no TAB or break left, and its ESC right after the opening quote mark tells PasteFields how
    // to read it.
    if (!PlainBreaks(cell)) return Quoted(EscapeText(cell));
    // After the test above a CR can only be part of CR LF, so looking for CR alone is enough.
    const bool breaks = Holds(cell, CR);
    if (breaks && breaksAs11) return Quoted(ReplaceAll(cell, "\r\n", "\x0B"));
    // Quote marks further inside need no care, since the paste functions give a quote mark meaning
    // only at the start of a field.
    if (!breaks && !Holds(cell, '\t') && (cell.empty() || cell[0] != '"')) return cell;
    return Quoted(ReplaceAll(cell, "\r\n", "\n"));
}

namespace {

// Every line break (CR, LF or CR LF) becomes CR LF.
String BreaksToCrLf(const String& s)
{
    if (!Holds(s, '\n') && !Holds(s, '\r')) return s;
    String out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n') {
            out += s[i];
            continue;
        }
        out += "\r\n";
        // The LF of a CR LF pair is skipped, or one break would become two.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    }
    return out;
}

// Every line break (CR, LF, CR LF or character 11) as CR LF.
String GridLineBreaks(const String& s)
{
    String t = BreaksToCrLf(s);
    CSVToLineFeeds(t);
    return t;
}

}  // namespace

// On each round k stands at the start of a field. The field is read as quoted if it can be, else
// as plain text, and k ends at the TAB behind it or at the end of the line.
std::vector<String> PasteFields(const String& line)
{
    std::vector<String> fields;
    std::size_t k = 0;
    for (;;) {
        String f;
        bool quoted = false;
        if (k < line.size() && line[k] == '"') {
            // Up to the closing quote mark, when there is one.
            std::size_t e = k + 1;
            String inner;
            for (; e < line.size(); ++e) {
                if (line[e] != '"') {
                    inner += line[e];
                    continue;
                }
                if (e + 1 < line.size() && line[e + 1] == '"') {
                    inner += '"';
                    ++e;
                    continue;
                }
                break;
            }
            // Stopping short of the end means that a closing quote mark was found. Without one,
            // inner is thrown away and the field is read again below from its opening mark, which
            // then stays in the text.
            if (e < line.size()) {
                quoted = true;
                // The search starts behind the closing mark, so TABs inside the quotes do not cut
                // the field. Text up to the next TAB is appended: "a"b gives ab.
                const std::size_t tab = line.find('\t', e + 1);
                const std::size_t end = tab == String::npos ? line.size() : tab;
                const String rest = line.substr(e + 1, end - e - 1);
                // An escaped field is a copied text exactly; others take the grid's line breaks.
                if (!inner.empty() && inner[0] == '\x1b') f = UnEscapeText(inner) + rest;
                else f = GridLineBreaks(inner + rest);
                k = end;
            }
        }
        if (!quoted) {
            const std::size_t tab = line.find('\t', k);
            const std::size_t end = tab == String::npos ? line.size() : tab;
            f = GridLineBreaks(line.substr(k, end - k));
            k = end;
        }
        fields.push_back(std::move(f));
        // A TAB at the very end leaves k at the line's size after the step, and one more round
        // adds the empty last field. An empty line gives one empty field.
        if (k >= line.size()) break;
        ++k;  // past the TAB
    }
    return fields;
}

void CSVToLineFeeds(String& s)
{
    if (Holds(s, '\x0B')) s = ReplaceAll(s, "\x0B", "\r\n");
}

// The CR alone carries the break and the LF is dropped, so CR LF becomes a single "~".
void LineFeedsToJava(String& s) { s = MapChars(s, "\r\n", {"~", ""}); }

void JavaToLineFeeds(String& s)
{
    s = ReplaceAll(s, "~", "\r\n");
    // A lone "^" stands for an empty text.
    if (s == "^") s.clear();
}

String EscapeText(const String& s)
{
    // The length 6 is needed because the set ends in a zero byte, which would otherwise end the
    // literal early. Some replacements are split in two because b, e and 0 are hex digits and
    // would be read as part of \x1b. The leading ESC marks the whole text as escaped.
    return "\x1b" + MapChars(s, std::string_view("\r\n\t\x08\x1b\0", 6),
                             {"\x1br", "\x1bn", "\x1bt", "\x1b" "b", "\x1b" "e", "\x1b" "0"});
}

String UnEscapeText(const String& s)
{
    if (s.empty() || s[0] != '\x1b') return s;
    String t;
    for (size_t i = 1; i < s.size(); ++i) {
        // An ESC in last place has no letter after it and is kept as it is.
        if (s[i] != '\x1b' || i + 1 >= s.size()) {
            t += s[i];
            continue;
        }
        switch (s[++i]) {
        case 'r': t += '\r'; break;
        case 'n': t += '\n'; break;
        case 't': t += '\t'; break;
        case 'b': t += '\x08'; break;
        case 'e': t += '\x1b'; break;
        case '0': t += '\0'; break;
        // An unknown letter stays and only its ESC is dropped.
        default: t += s[i];
        }
    }
    return t;
}

// Texts that the TAB / backspace folding cannot give back (they hold those characters,
// line feeds without a CR or CRs without a line feed, or begin with ESC) are written
// escaped instead.
String LfToFile(const String& s)
{
    // The last test catches texts that hold just one of CR and LF. FileToLf knows a folded text by
    // its backspace, so a CR without any LF could not be recognised.
    const bool awkward = Holds(s, '\t') || Holds(s, '\x08') || (!s.empty() && s[0] == '\x1b') ||
                         Holds(s, '\n') != Holds(s, CR);
    if (awkward) return EscapeText(s);
    // CR becomes TAB and LF becomes backspace, which keeps a multi-line cell on one line of a
    // file.
    return Holds(s, CR) ? MapChars(s, "\r\n", {"\t", "\x08"}) : s;
}

String FileToLf(const String& s, bool multiLine)
{
    // ESC is tested first, as it marks the escaped form. A TAB is turned back into CR only when
    // there is a backspace too; otherwise it is an ordinary TAB.
    String t = (!s.empty() && s[0] == '\x1b')  ? UnEscapeText(s)
               : Holds(s, '\x08')             ? MapChars(s, "\t\x08", {"\r", "\n"})
                                             : s;
    if (multiLine) return t;
    return GetNextLine(t, false);
}

short ProgressPercent(long long part, long long whole)
{
    // The product is formed in double, so a large part cannot overflow. In the default rounding
    // mode 1 of 8 (12.5) gives 12 and 3 of 8 (37.5) gives 38. Nothing caps the result at 100.
    return short(std::nearbyint(double(part) * 100.0 / double(whole < 1 ? 1 : whole)));
}

// CR becomes a backslash and an n, and LF is dropped. CLFToLF gives back a CR alone, which
// GetNextLine also takes as a line end.
String LFToCLF(const String& s) { return MapChars(s, "\r\n", {"\\n", ""}); }

String CLFToLF(const String& s) { return ReplaceAll(s, "\\n", "\r"); }

String LineFeedsToXLS(const String& s) { return MapChars(s, "\r", {""}); }

String CRToLF(const String& s) { return LineFeedsToXLS(s); }

String HTMLLineBreaks(const String& s) { return Holds(s, CR) ? ReplaceAll(s, "\r", "<br>") : s; }

String GetNextLine(String& text, bool multiLine)
{
    // Only a CR ends a line, with an LF behind it taken along. An LF on its own stays inside the
    // line.
    const size_t cr = text.find(CR);
    if (cr == String::npos) {
        String line = std::move(text);
        // Callers loop until the text is empty, so it is cleared explicitly after the move.
        text.clear();
        return line;
    }
    String line = text.substr(0, cr);
    size_t rest = cr + 1;
    if (rest < text.size() && text[rest] == LF) ++rest;
    if (multiLine) text.erase(0, rest);
    else text.clear();
    return line;
}

std::vector<String> TextLines(String text, bool multiLine)
{
    std::vector<String> lines;
    // The body runs before the test, so an empty text still gives one empty line.
    do lines.push_back(GetNextLine(text, multiLine));
    while (!text.empty());
    return lines;
}

// Counts every CR, so "a" with a final line break is 2 lines here but one entry in TextLines.
int LinesInText(const String& s, bool multiLine) { return multiLine ? 1 + NumChar(CR, s) : 1; }

void StringToOem(String& s) { s = platform::CharToOem(s); }

void OemToString(String& s) { s = platform::OemToChar(s); }

void StringToPassword(String& s, char mask) { s.assign(s.size(), mask); }

String HTMLColor(uint32_t color)
{
    char buf[8];
    // Red is the lowest byte: 0x0000FF gives "FF0000". The buffer has room for the six digits and
    // the closing zero.
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return buf;
}

String EncodeWideStr(const WideString& s)
{
    String out(kWidePrefix);
    out.reserve(kWidePrefix.size() + 2 * s.size());
    for (char16_t u : s) {
        // The high byte of a character below 256 is zero, so the result can contain zero bytes and
        // must be handled by its length.
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

WideString DecodeWideStr(const String& s)
{
    if (s.compare(0, kWidePrefix.size(), kWidePrefix) != 0) return platform::AnsiToWide(s);
    WideString out;
    // The casts to unsigned char keep bytes from 0x80 up from turning negative where char is
    // signed. A last byte without a partner is ignored.
    for (size_t i = kWidePrefix.size(); i + 1 < s.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(s[i]) * 256 + static_cast<unsigned char>(s[i + 1]));
    return out;
}

String WideStandIn(const WideString& s)
{
    String out;
    out.reserve(s.size());
    for (char16_t ch : s) out += ch < 256 ? char(ch) : '?';
    return out;
}

TTextType TextType(const String& s, bool html)
{
    if (s.empty()) return TTextType::ttText;
    // The tests on the first characters come before the HTML search, so a formula that contains
    // tags is still a formula.
    if (s[0] == '=') return TTextType::ttFormula;
    if (s.compare(0, 2, "|\\") == 0) return TTextType::ttUnicode;
    if (s.compare(0, 2, "{\\") == 0) return TTextType::ttRTF;
    if (html && (s.find("</") != String::npos || s.find("<B") != String::npos || s.find("<I") != String::npos))
        return TTextType::ttHTML;
    return TTextType::ttText;
}

TAutoType IsType(const String& s)
{
    if (s.empty()) return TAutoType::atString;
    const char thousand = base::ThousandSeparator();
    const char decimal = base::DecimalSeparator();
    bool integer = true, number = true;
    int lastThousand = -1, thousands = 0, decimals = 0, minuses = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const int pos = static_cast<int>(i) + 1;
        const bool digit = c >= '0' && c <= '9';
        if (c != '-' && !digit) integer = false;
        if (c == '-' && pos > 1) integer = number = false;
        if (c != '-' && !digit && c != thousand && c != decimal) number = false;
        if (c == thousand) {
            // As lastThousand starts at -1, a separator in first place gives 1 + 1 = 2 and is
            // refused, while in "1,234.5" position 2 gives 3 and passes.
            if (pos - lastThousand < 3) number = false;
            lastThousand = pos;
            ++thousands;
        }
        if (c == decimal) ++decimals;
        if (c == '-') ++minuses;
    }
    if (thousands > 1 || minuses > 1 || decimals > 1) return TAutoType::atString;
    if (integer) return TAutoType::atNumeric;
    return number ? TAutoType::atFloat : TAutoType::atString;
}

String RemoveSeps(const String& s)
{
    String t = base::Trim(s);
    if (t.empty()) return {};
    const char thousand = base::ThousandSeparator();
    const char decimal = base::DecimalSeparator();
    // Parentheses around the whole text mean a negative number: with ',' for thousands and '.' for
    // decimals, "(1,234.50)" gives "-1234.50".
    bool negative = t.front() == '(' && t.back() == ')';
    // Leading signs, currency and blanks go; a leading "E" too, so "EUR -3" reads as -3.
    while (t.size() >= 2 && !((t[0] >= '0' && t[0] <= '9') || t[0] == thousand || t[0] == decimal)) {
        if (t[0] == '-') negative = true;
        t.erase(0, 1);
    }
    String out;
    for (char c : t) {
        if (c == thousand) continue;
        // The user's decimal separator becomes '.', and the first character that cannot belong to
        // a number ends the reading, so "12 kg" gives "12".
        if (c == decimal) out += '.';
        else if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' || c == 'e') out += c;
        else break;
    }
    return negative ? "-" + out : out;
}

String FixDecimalSeparator(const String& s)
{
    if (base::DecimalSeparator() != ',') return s;
    String out = s;
    const size_t k = out.find(',');
    // Only the first comma is replaced, so "3,5" becomes "3.5"; thousands separators are left in
    // place, unlike in RemoveSeps.
    if (k != String::npos) out[k] = '.';
    return out;
}

}  // namespace grid
