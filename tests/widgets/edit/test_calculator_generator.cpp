// Random sessions on the calculator edits: the calculator opened by its drop button or F4,
// its buttons clicked (digits, operators, sign, point, clear, equals, percent, extra
// buttons), keys typed on it and in the edit, Backspace and Delete, selections, the value
// read, focus in and out. After each step the edit is held to a model of the calculator's
// rules written here: the text shown, the selection, whether the calculator is open, and
// the value read. The model shares no code with the edits.
#include "EditFixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/system/Clipboard.h"
#include "FloatKeyModel.h"
#include "support/Generators.h"
#include "widgets/edit/MoneyEdit.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

namespace {

// A text read as a number: blanks around, a sign, digits with at most one point, an
// exponent; thousand separators are taken out first. Anything else, and a number too large
// to hold, reads 0.
double Number(const std::string& text)
{
    std::string s;
    for (char c : text)
        if (c != ',') s += c;
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    int digits = 0;
    while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        if (j == s.size() || !std::isdigit((unsigned char)s[j])) return 0;
        while (j < s.size() && std::isdigit((unsigned char)s[j])) ++j;
        i = j;
    }
    if (i != s.size()) return 0;
    const double x = std::strtod(s.c_str(), nullptr);
    return std::isinf(x) ? 0 : x;  // too large to hold does not convert
}

// Fifteen significant digits, rounded half away from zero from the exact value; an exponent
// written as E and its value, below 1E-4 and from 1E15 on.
std::string General(double x)
{
    if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
    if (x == 0) return "0";
    static char buf[1000];
    std::snprintf(buf, sizeof buf, "%.780e", std::fabs(x));  // every digit of the double
    const std::string s = buf;
    std::string digits = s.substr(0, 1) + s.substr(2, 14);
    int exp = std::atoi(s.c_str() + s.find('e') + 1);
    if (s[16] >= '5') {
        int i = 14;
        while (i >= 0 && digits[std::size_t(i)] == '9') digits[std::size_t(i--)] = '0';
        if (i < 0) digits = "1" + digits.substr(0, 14), ++exp;
        else ++digits[std::size_t(i)];
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = x < 0 ? "-" : "";
    if (exp < -4 || exp >= 15) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        return out + "E" + std::to_string(exp);
    }
    if (exp < 0) return out + "0." + std::string(std::size_t(-exp - 1), '0') + digits;
    if (int(digits.size()) <= exp + 1) return out + digits + std::string(std::size_t(exp + 1 - int(digits.size())), '0');
    return out + digits.substr(0, std::size_t(exp + 1)) + "." + digits.substr(std::size_t(exp + 1));
}

std::string Fixed(double x, int precision)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", precision, x);
    std::string s = buf;
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// A number text of the float edit: a leading sign, digits and at most one point.
bool FloatText(const std::string& s)
{
    int points = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '-' && i == 0) continue;
        if (c == '.') ++points;
        else if (!std::isdigit((unsigned char)c)) return false;
    }
    return points <= 1;
}

struct Model {
    bool typed = false;  // on the float edit, with its precision, prefix and suffix
    int precision = 0;
    std::string prefix, suffix;
    std::string t = "0";  // the value text
    int s = 0, e = 0;     // selection in the whole text
    bool known = true;
    double acc = 0;
    int pending = 0;  // -1 none, 0 add, 1 multiply, 2 subtract, 3 divide
    bool newEntry = false, error = false, chained = false, open = false;
    bool readOnly = false;  // EditorEnabled off: the text is the calculator's only
    bool guard = false;     // closed by the press on the drop button that is about to click it
    int divisor = 0;

    int Length() const { return int(prefix.size() + t.size() + suffix.size()); }
    void CaretToEnd() { s = e = int(prefix.size() + t.size()); }
    // What the float edit's text setter makes of a text.
    std::string Shown(const std::string& v) const
    {
        if (!typed || v.empty()) return v;
        const std::string n = FloatText(v) ? v : "0";
        return precision > 0 ? Fixed(Number(n), precision) : n;
    }
    // The calculator writes the text; typing goes on at its end.
    void Set(const std::string& v)
    {
        t = v == "Error" ? v : Shown(v);
        CaretToEnd();
    }
    void ShowValue(double x) { Set(typed ? Fixed(x, precision) : General(x)); }
    void EmptyToZero()
    {
        if (t.empty()) Set("0");
    }

    void Calc()
    {
        EmptyToZero();
        const double a = Number(t);
        bool zero = false;
        switch (pending) {
        case 0: acc += a; break;
        case 1: acc *= a; break;
        case 2: acc -= a; break;
        case 3:
            if (a == 0) zero = true;
            else acc /= a;
            break;
        default: acc = a; break;
        }
        if (!std::isfinite(acc)) acc = 0;
        error = zero;
        if (zero) {
            acc = 0;
            Set("Error");
        } else {
            ShowValue(acc);
        }
        newEntry = true;
    }
    void Operator(int op)
    {
        Calc();
        pending = op;
        chained = true;
    }
    void Equals()
    {
        chained = false;
        Calc();
        EmptyToZero();
        if (!error) acc = Number(t);
        pending = -1;
    }
    void Percent()
    {
        EmptyToZero();
        Set(General(acc * Number(t) / 100));
    }
    // An entry starts: the number shown is replaced.
    bool Starts() const { return t == "0" || newEntry || error; }
    void TypeDigit(char d)
    {
        if (Starts()) {
            Set(std::string(1, d));
            newEntry = error = false;
        } else {
            Set(t + d);
        }
    }
    void Digit(int d)
    {
        if (!typed) return TypeDigit(char('0' + d));
        double v = Number(t);
        if ((v == 0 && divisor == 0) || newEntry || error) {
            Set(std::to_string(d));
            newEntry = error = false;
            return;
        }
        if (divisor > 0) {
            v += double(d) / divisor;
            divisor *= 10;
        } else {
            v = v * 10 + d;
        }
        ShowValue(v);
    }
    void Point()
    {
        if (typed) {
            if (t.find('.') == std::string::npos) Set(t + ".");
            divisor = 10;
            newEntry = false;
            error = false;
            return;
        }
        if (Starts()) {
            Set("0.");
            newEntry = error = false;
        } else if (t.find('.') == std::string::npos) {
            Set(t + ".");
        }
    }
    void Sign() { Set(t.find('-') != std::string::npos ? t.substr(1) : "-" + t); }
    void Clear()
    {
        Set("0");
        acc = 0;
        pending = -1;
        chained = false;
        error = false;
    }
    // A waiting operator is worked out when the edit is left or read.
    void Finish()
    {
        if (!chained) return;
        if (!newEntry) return Equals();
        chained = false;
        pending = -1;
        acc = Number(t);
    }
    double Value()
    {
        Finish();
        if (typed && t.empty()) Set("0");
        return Number(t);
    }

    void Button(int tag, int extraAdd)
    {
        if (typed && ((tag >= 10 && tag <= 14) || tag >= 16)) divisor = 0;
        if (tag <= 9) Digit(tag);
        else if (tag <= 13) Operator(tag == 10 ? 0 : tag == 11 ? 2 : tag == 12 ? 1 : 3);
        else if (tag == 14) Sign();
        else if (tag == 15) Point();
        else if (tag == 16) Clear();
        else if (tag == 17) Equals();
        else if (tag == 18) Percent();
        else {
            EmptyToZero();
            const double v = Number(t);
            if (v + extraAdd != v) Set(General(v + extraAdd));  // only a changed value is written
        }
    }
    void FormKey(char k)
    {
        if (k == '.' || k == ',') {
            if (t.find('.') == std::string::npos) Set(t + ".");
            return;
        }
        switch (k) {
        case 13: Equals(); open = false; break;
        case 27: open = false; break;
        case '%': Percent(); break;
        case '*': Operator(1); break;
        case '+': Operator(0); break;
        case '-': Operator(2); break;
        case '/': Operator(3); break;
        case '=': Equals(); break;
        case 'C':
        case 'c':
            Set("0");
            acc = 0;
            newEntry = true;
            pending = -1;
            chained = false;
            error = false;
            break;
        default:
            if (std::isdigit((unsigned char)k)) TypeDigit(k);
        }
    }
    void FormBackspace()
    {
        std::string v = t;
        if (!v.empty()) v.pop_back();
        Set(v.empty() ? "0" : v);
    }
    // A character typed in the typed edit: its own rule first (a complete fraction typed
    // over from the caret or, at its end, refusing a digit; a second point moving the caret
    // behind the first; a point in an empty value writing "0."; no sign, the edit is not
    // signed), then the calculator's filter and the edit's typing.
    void TypedKey(char k)
    {
        if (k == '-') return;  // only the calculator's sign button turns it
        const int lo = int(prefix.size());
        floatkeys::Model f;
        f.type = edit::etFloat;
        f.precision = precision;
        f.isSigned = false;
        f.prefix = prefix;
        f.suffix = suffix;
        f.v = t;
        f.s = s - lo;
        f.e = e - lo;
        bool on = true;
        if (k == 8) on = prefix.empty() || s > lo || s != e;
        else if (k == '.') on = f.PointFits() == floatkeys::Model::pointTyped;
        else if (k == ',') on = !f.SpacingRefused();
        else on = f.DigitFits();
        t = f.v;
        s = f.s + lo;
        e = f.e + lo;
        if (on) Filtered(k);
    }
    // A digit, point or Backspace the key filter lets on: a digit over 0 or a finished
    // calculation starts a new entry, Backspace on one character leaves 0, a thousand
    // separator and a second point are dropped; the rest is the edit's own typing.
    void Filtered(char k)
    {
        const bool digit = std::isdigit((unsigned char)k);
        const int lo = int(prefix.size());
        if ((t == "0" || newEntry) && digit) {
            t = Shown(std::string(1, k));
            s = e = lo + 1;
            newEntry = error = false;
            return;
        }
        if (t.size() == 1 && k == 8) {
            t = Shown("0");
            s = e = lo + 1;
            return;
        }
        if (k == ',' || (k == '.' && t.find('.') != std::string::npos)) return;
        if (k == 8) {
            if (s == e) {
                if (s <= lo) return;
                --s;
            }
            Replace("");
        } else {
            Replace(std::string(1, k));
        }
    }
    // A character typed in the plain edit.
    void EditChar(char k)
    {
        switch (k) {
        case 13:
        case '=': Equals(); break;
        case '%': Percent(); break;
        case '*': Operator(1); break;
        case '+': Operator(0); break;
        case '/': Operator(3); break;
        case '-':
            if (!readOnly && (t.empty() || t == "0" || e - s >= int(t.size()))) {
                t = "-";
                s = e = 1;
                newEntry = false;
                return;
            }
            Operator(2);
            break;
        case 'C':
        case 'c':
            Set("0");
            newEntry = true;
            pending = -1;
            chained = false;
            error = false;
            break;
        default: break;
        }
        if ((k == 8 || std::isdigit((unsigned char)k) || k == '.') && !readOnly) Filtered(k);
    }
    // Replaces the selection (in the whole text) within the value.
    void Replace(const std::string& with)
    {
        const int lo = int(prefix.size());
        t = t.substr(0, std::size_t(s - lo)) + with + t.substr(std::size_t(e - lo));
        s = e = s + int(with.size());
    }
    void Delete()
    {
        EmptyToZero();  // the caret after the 0: nothing follows it to delete
        if (readOnly) return;
        if (s == e) {
            if (s >= int(t.size())) return;
            ++e;
        }
        Replace("");
    }
};

}  // namespace

class CalculatorGenerator : public EditTest {
protected:
    void TearDown() override
    {
        if (plain) plain->HideCalculator();
        if (typed) typed->HideCalculator();
        EditTest::TearDown();
    }
    std::string Session(unsigned seed)
    {
        testsupport::TRandom r(seed);
        if (!plain) {
            plain = Placed<TMoneyEdit>(150, 40);
            typed = Placed<TExMoneyEdit>(150, 80);
        }
        Model m;
        m.typed = r.Chance(40);
        other->SetFocus();
        TWinControl* ed = m.typed ? static_cast<TWinControl*>(typed) : plain;
        TCalculator& c = m.typed ? typed->Calculator() : plain->Calculator();
        c.HideCalculator();
        // A fresh running value.
        c.Accumulator = 0;
        c.Pending = 0;
        c.NewEntry = c.Error = c.Chained = false;
        c.ShouldOpen();  // no reopen guard left by the session before
        TExtraButtons extra;
        const int extraAdd[5] = {0, r.Chance(50) ? 0 : 10, r.Chance(50) ? 0 : -3, 0, r.Chance(50) ? 0 : 1};
        if (r.Chance(50)) extra.Extra1 = "+ x";
        if (r.Chance(30)) extra.Extra2 = "- x";
        if (r.Chance(30)) extra.Extra4 = "y";
        std::ostringstream log;
        log << "seed " << seed << ": " << (m.typed ? "typed" : "plain");
        if (m.typed) {
            const char* prefixes[] = {"", "", "$"};
            const char* suffixes[] = {"", " m"};
            m.precision = r.Below(3);
            m.prefix = r.Pick(prefixes);
            m.suffix = r.Pick(suffixes);
            typed->SetEditType(etString);
            typed->SetPrefix("");
            typed->SetSuffix("");
            typed->SetEditType(etFloat);
            typed->SetPrecision(m.precision);
            typed->SetPrefix(m.prefix);
            typed->SetSuffix(m.suffix);
            typed->SetExtraButtons(extra);
            typed->SetText("0");
            log << " precision " << m.precision << " prefix '" << m.prefix << "' suffix '" << m.suffix << "'";
        } else {
            plain->SetExtraButtons(extra);
            plain->SetEditorEnabled(true);
            plain->SetText("0");
        }
        m.Set("0");
        // The extra buttons' handler: some add to the value, the others leave it alone.
        auto handler = [&](TObject*, int idx, double& v) {
            if (extraAdd[idx]) v += extraAdd[idx];
        };
        plain->OnExtraButtonClick = handler;
        typed->OnExtraButtonClick = handler;
        log << " extras " << extra.Extra1 << "|" << extra.Extra2 << "|" << extra.Extra4 << "\n";
        const int lo = int(m.prefix.size());
        bool focused = false;
        auto text = [&] { return m.typed ? typed->Text() : plain->Text(); };
        for (int step = 0; step < 40; ++step) {
            std::string what;
            double read = 0, wantRead = 0;
            bool wasRead = false;
            if (!focused && !m.open) {
                ed->SetFocus();
                focused = true;
                m.known = false;
                what = "focus in";
            } else if (!m.open) {
                const int k = r.Below(100);
                if (k < 12) {
                    if (r.Chance(50)) {
                        what = "drop button";
                        (m.typed ? typed->DropButton() : plain->DropButton())->Click();
                    } else {
                        what = "F4";
                        SendKey(ed, VK_F4);
                    }
                    // A calculator closed by a click on the drop button is not opened by it again.
                    if (m.guard) {
                        what += " (closed it)";
                        m.guard = false;
                    } else {
                        m.open = true;
                        m.divisor = 0;
                    }
                } else if (k < 20) {
                    what = "read the value";
                    read = m.typed ? typed->GetValue() : plain->GetValue();
                    wantRead = m.Value();
                    wasRead = true;
                } else if (k < 26) {
                    what = "focus out";
                    other->SetFocus();
                    focused = false;
                    m.Finish();
                    if (m.typed && (m.t.empty() || m.precision > 0)) m.t = Fixed(Number(m.t), m.precision);
                    m.known = false;
                } else if (m.typed && k >= 60) {
                    continue;  // the typed edit's other keys have a generator of their own
                } else if (m.typed) {
                    // Digits, points, Backspace, a thousand separator and a refused minus, with
                    // the edit's precision, prefix and suffix.
                    const char keys[] = "01234567890123\b\b-..,";
                    const char ch = keys[r.Below(int(sizeof keys) - 1)];
                    what = std::string("type ") + (ch == '\b' ? "Backspace" : std::string(1, ch));
                    SendChar(ed, ch);
                    m.TypedKey(ch);
                } else if (k < 70) {
                    const char keys[] = "0123456789012345678901234.+-*/=%Cc\r\b\b\bx,";
                    const char ch = keys[r.Below(int(sizeof keys) - 1)];
                    what = std::string("type ") + (ch == '\r' ? "Enter" : ch == '\b' ? "Backspace" : std::string(1, ch));
                    SendChar(ed, ch);
                    m.EditChar(ch);
                } else if (k < 73) {
                    const char* clips[] = {"12", "3.5", "-4", "x", "7,000"};
                    const std::string clip = r.Pick(clips);
                    what = "paste '" + clip + "'";
                    Clipboard()->SetAsText(clip);
                    plain->PasteFromClipboard();
                    if (!m.readOnly) m.Replace(clip);
                } else if (k < 74) {
                    what = "cut";
                    plain->CutToClipboard();
                    if (!m.readOnly) m.Replace("");
                } else if (k < 76) {
                    m.readOnly = !m.readOnly;
                    what = m.readOnly ? "editor off" : "editor on";
                    plain->SetEditorEnabled(!m.readOnly);
                } else if (k < 78) {
                    what = "Delete";
                    SendKey(ed, VK_DELETE);
                    m.Delete();
                } else if (k < 90) {
                    const Word keys[] = {VK_HOME, VK_END, VK_LEFT, VK_RIGHT};
                    const Word key = r.Pick(keys);
                    what = key == VK_HOME ? "Home" : key == VK_END ? "End" : key == VK_LEFT ? "Left" : "Right";
                    SendKey(ed, key);
                    const int len = m.Length();
                    if (key == VK_HOME) m.s = m.e = 0;
                    else if (key == VK_END) m.s = m.e = len;
                    else if (m.s != m.e) m.s = m.e = key == VK_LEFT ? m.s : m.e;
                    else m.s = m.e = std::clamp(m.s + (key == VK_LEFT ? -1 : 1), 0, len);
                } else {
                    const int a = r.Between(0, m.Length()), b = r.Between(a, m.Length());
                    what = "select " + std::to_string(a) + ".." + std::to_string(b);
                    ed->Perform(EM_SETSEL, WPARAM(a), LPARAM(b));
                    m.s = a, m.e = b;
                    m.known = true;
                }
            } else {
                const int k = r.Below(100);
                if (k < 55) {
                    static const int tags[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 5, 10, 11, 12, 13, 14, 15, 15, 16, 17, 17, 18, 19, 20, 22};
                    const int tag = r.Pick(tags);
                    TSpeedButton* b = c.Button(tag);
                    if (!b) continue;
                    what = "button '" + b->Caption() + "'";
                    b->Click();
                    m.Button(tag, tag > 18 ? extraAdd[tag - 18] : 0);
                } else if (k < 85) {
                    const char keys[] = "0123456789012345+-*/=%.,Cx";
                    const char ch = keys[r.Below(int(sizeof keys) - 1)];
                    what = std::string("calculator key ") + ch;
                    SendChar(c.Form(), ch);
                    m.FormKey(ch);
                } else if (k < 90) {
                    what = "calculator Backspace";
                    SendKey(c.Form(), VK_BACK);
                    m.FormBackspace();
                } else if (k < 93) {
                    // Another window activated, the mouse on the drop button or elsewhere.
                    const bool onButton = r.Chance(50);
                    what = onButton ? "deactivated over the drop button" : "deactivated";
                    const TPoint p = onButton ? ed->ClientToScreen(Point(ed->ClientWidth() - 8, ed->ClientHeight() / 2))
                                              : other->ClientToScreen(Point(5, 5));
                    SetCursorPos(p.X, p.Y);
                    c.Form()->Perform(CM_DEACTIVATE, 0, 0);
                    m.guard = onButton;
                    m.open = false;
                } else if (k < 96) {
                    const int how = r.Below(5);
                    const Word keys[] = {VK_RETURN, VK_ESCAPE, VK_TAB, VK_F4};
                    if (how < 4) {
                        what = std::string("calculator ") + (how == 0 ? "Enter" : how == 1 ? "Esc" : how == 2 ? "Tab" : "F4");
                        SendKey(c.Form(), keys[how]);
                        if (how == 0) m.FormKey(13);
                    } else {
                        what = "drop button closes";
                        (m.typed ? typed->DropButton() : plain->DropButton())->Click();
                    }
                    m.open = false;
                } else {
                    what = "read the value";
                    read = m.typed ? typed->GetValue() : plain->GetValue();
                    wantRead = m.Value();
                    wasRead = true;
                }
            }
            Application->ProcessMessages();
            ++steps;
            const std::string shown = text();
            log << "  " << what << " -> '" << shown << "' sel " << SelStart(ed) << "/" << SelLength(ed);
            if (wasRead) log << " read " << read;
            log << "\n";
            const std::string want = m.prefix + m.t + m.suffix;
            if (shown != want) return log.str() + "  text: want '" + want + "'";
            if (c.Showing() != m.open) return log.str() + "  calculator: want " + (m.open ? "open" : "closed");
            if (wasRead && std::fabs(read - wantRead) > 1e-9 * std::max(1.0, std::fabs(wantRead)))
                return log.str() + "  value: want " + General(wantRead);
            if (focused && !m.open) {
                const int ss = SelStart(ed), se = ss + SelLength(ed);
                if (m.known && (ss != m.s || se != m.e))
                    return log.str() + "  selection: want " + std::to_string(m.s) + "/" + std::to_string(m.e - m.s);
                if (m.typed && (ss < lo || se > lo + int(m.t.size()))) return log.str() + "  selection outside the value";
                m.s = ss, m.e = se, m.known = true;
            }
        }
        return "";
    }
    static int SelStart(TWinControl* w) { return static_cast<TCustomEdit*>(w)->SelStart(); }
    static int SelLength(TWinControl* w) { return static_cast<TCustomEdit*>(w)->SelLength(); }
    TMoneyEdit* plain = nullptr;
    TExMoneyEdit* typed = nullptr;
    long steps = 0;
};

TEST_F(CalculatorGenerator, RandomSessionsFollowTheCalculatorRules)
{
    const unsigned runs = testsupport::GeneratorRuns(200);
    const int failed = testsupport::RunSessions(runs, [this](unsigned seed) { return Session(seed); });
    EXPECT_EQ(failed, 0) << "of " << runs << " sessions";
    std::printf("%u sessions, %ld steps\n", runs, steps);
}
