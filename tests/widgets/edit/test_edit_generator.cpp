// Random sessions in the number edits: typed keys, Backspace and Delete, Home, End and the
// arrows with and without Shift, pastes, focus in and out and Esc, over integer, float
// (precision, prefix, suffix, sign) and money edits. After each step the edit is held to a
// model of the key and clipboard rules written here: the text shown, the value read, the
// selection and what leaving the field does. The model shares no code with the edit.
#include "EditFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/system/Clipboard.h"
#include "widgets/edit/ExEdBtn.h"
#include "support/Generators.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

namespace {

// A text read as a number: optional "-", digits with at most one ".", at least one digit.
bool ParseNumber(const std::string& s, double& out)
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
int Classify(const std::string& s)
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

std::string Fixed(double x, int precision)
{
    char buf[64];
    if (x == 0) x = 0;  // no negative zero
    std::snprintf(buf, sizeof buf, "%.*f", precision, x);
    return buf;
}

std::string Grouped(const std::string& digits)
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

    void Digit(char d)
    {
        if (Float() || Money()) {
            if (s == e && FractionComplete()) {
                if (precision < 1 || s == int(v.size())) return;
                e = s + 1;
            }
        }
        Replace(std::string(1, d));
        if (Money()) Regroup();
    }
    void Point()
    {
        if (type == etNumeric) return;
        const bool selHas = v.substr(std::size_t(s), std::size_t(e - s)).find('.') != std::string::npos;
        if (Money()) {
            if (precision == 0) return;
            if (v.find('.') != std::string::npos) {
                // Over the whole value it starts again from zero, after the separator.
                if (s == 0 && e == int(v.size())) {
                    v = Shown("0");
                    s = e = int(v.find('.')) + 1;
                }
                return;
            }
        } else if (!selHas) {
            const std::size_t d = v.find('.');
            if (d != std::string::npos || precision == 0) {
                if (d != std::string::npos && precision > 0) s = e = int(d) + 1;
                return;
            }
        }
        if (SpacingRefused()) return;
        if (v.empty()) {
            v = "0.";
            s = e = 2;
            return;
        }
        Replace(".");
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

const char* TypeName(TExEditType t) { return t == etNumeric ? "integer" : t == etMoney ? "money" : "float"; }

}  // namespace

class EditSessionGenerator : public EditTest {
protected:
    // One random session; empty when the edit followed the model throughout.
    std::string Session(unsigned seed)
    {
        testsupport::TRandom r(seed);
        // The edit with a button runs the same rules before its own.
        if (!button) {
            button = new TExEditBtn(form);
            button->SetParent(form);
            button->SetBounds(10, 100, 129, 21);
        }
        TExEdit* ed = r.Chance(25) ? button : e;
        const TExEditType types[] = {etNumeric, etFloat, etFloat, etMoney};
        const char* prefixes[] = {"", "", "$", "L = "};
        const char* suffixes[] = {"", " m", " deg", " %"};
        const char* clips[] = {"1,234", "12", "3.5", "-7", "0", "9.99", "abc", "", "5.", "1-2", "12345", ".25"};
        Model m;
        m.type = r.Pick(types);
        m.precision = m.type == etNumeric ? 0 : r.Below(4);
        m.isSigned = r.Chance(70);
        m.prefix = r.Pick(prefixes);
        m.suffix = r.Pick(suffixes);
        other->SetFocus();
        ed->SetEditType(etString);
        ed->SetPrefix("");
        ed->SetSuffix("");
        ed->SetEditType(m.type);
        ed->SetPrecision(m.precision);
        ed->Signed = m.isSigned;
        ed->SetPrefix(m.prefix);
        ed->SetSuffix(m.suffix);
        const std::string start = std::to_string(r.Below(2) ? r.Below(100) : r.Below(10000000));
        ed->SetText(start);
        m.v = m.Shown(start);
        std::ostringstream log;
        log << "seed " << seed << ": " << (ed == e ? "" : "with a button, ") << TypeName(m.type) << " precision " << m.precision
            << (m.isSigned ? " signed" : "") << " prefix '" << m.prefix << "' suffix '" << m.suffix << "' text '"
            << ed->Text() << "'\n";
        const int lo = int(m.prefix.size());
        std::string last = ed->Text();
        for (int step = 0; step < 40; ++step) {
            std::string what;
            if (!m.focused) {
                ed->SetFocus();
                m.focused = true;
                m.focusIn = m.v;
                m.known = false;
                what = "focus in";
            } else {
                const int k = r.Below(100);
                if (k < 30 && m.v.size() < 14) {
                    const char d = char('0' + r.Below(10));
                    what = std::string("type ") + d;
                    SendKey(ed, Word(d));
                    m.Digit(d);
                } else if (k < 36) {
                    what = "type .";
                    SendKey(ed, 0xBE);
                    m.Point();
                } else if (k < 38) {
                    what = "type ,";
                    SendKey(ed, 0xBC);
                    m.Comma();
                } else if (k < 40 && m.s == m.e) {
                    what = "type -";
                    SendKey(ed, 0xBD);
                    m.Minus();
                } else if (k < 50) {
                    what = "Backspace";
                    SendKey(ed, VK_BACK);
                    m.Backspace();
                } else if (k < 56) {
                    what = "Delete";
                    SendKey(ed, VK_DELETE);
                    m.Delete();
                } else if (k < 76) {
                    const Word keys[] = {VK_HOME, VK_END, VK_LEFT, VK_RIGHT};
                    const Word key = r.Pick(keys);
                    const bool shift = r.Chance(40);
                    what = std::string(shift ? "Shift+" : "") +
                           (key == VK_HOME ? "Home" : key == VK_END ? "End" : key == VK_LEFT ? "Left" : "Right");
                    SendKey(ed, key, shift ? TShiftState(ssShift) : TShiftState(0));
                    const int len = int(m.v.size());
                    if (!shift) {
                        if (key == VK_HOME) m.s = m.e = 0;
                        else if (key == VK_END) m.s = m.e = len;
                        else if (m.s != m.e) m.known = false;
                        else if (key == VK_LEFT) m.s = m.e = std::max(0, m.s - 1);
                        else m.s = m.e = std::min(len, m.s + 1);
                    } else if (key == VK_HOME && !m.prefix.empty()) {
                        m.s = 0, m.e = len;
                    } else if (key == VK_END && !m.suffix.empty()) {
                        m.e = len;
                    } else if (m.s == m.e) {
                        if (key == VK_HOME) m.s = 0;
                        else if (key == VK_END) m.e = len;
                        else if (key == VK_LEFT) m.s = std::max(0, m.s - 1);
                        else m.e = std::min(len, m.e + 1);
                    } else {
                        m.known = false;
                    }
                } else if (k < 84) {
                    const std::string clip = r.Pick(clips);
                    what = "paste '" + clip + "'";
                    Clipboard()->SetAsText(clip);
                    ed->PasteFromClipboard();
                    if (m.Paste(clip)) {
                        m.known = m.Money() && m.v.size() > 3;
                        m.s = 0, m.e = int(m.v.size());
                    }
                } else if (k < 90) {
                    what = "Esc";
                    SendKey(ed, VK_ESCAPE);
                    m.v = m.Shown(m.focusIn);
                    m.s = 0, m.e = int(m.v.size());
                } else if (k < 96) {
                    what = "focus out";
                    other->SetFocus();
                    m.focused = false;
                    m.Leave();
                } else {
                    // Select a random part of the value with the mouse's message.
                    const int a = r.Between(0, int(m.v.size())), b = r.Between(a, int(m.v.size()));
                    what = "select " + std::to_string(a) + ".." + std::to_string(b);
                    ed->Perform(EM_SETSEL, WPARAM(lo + a), LPARAM(lo + b));
                    m.s = a, m.e = b;
                }
            }
            const std::string text = ed->Text();
            ++steps;
            if (text != last) ++changes;
            if (what == "type ," && text != last) ++commas;
            last = text;
            log << "  " << what << " -> '" << text << "' sel " << ed->SelStart() << "/" << ed->SelLength() << "\n";
            const std::string want = m.prefix + m.v + m.suffix;
            if (text != want) return log.str() + "  text: want '" + want + "'";
            const int ss = ed->SelStart() - lo, se = ss + ed->SelLength();
            if (m.focused) {
                if (ss < 0 || se > int(m.v.size()))
                    return log.str() + "  selection outside the value";
                if (m.known && (ss != m.s || se != m.e))
                    return log.str() + "  selection: want " + std::to_string(lo + m.s) + "/" + std::to_string(m.e - m.s);
                m.s = ss, m.e = se, m.known = true;
            }
            const double got = ed->GetFloat(), want2 = m.Value();
            if (std::fabs(got - want2) > 1e-9 * std::max(1.0, std::fabs(want2)))
                return log.str() + "  value: want " + std::to_string(want2) + " got " + std::to_string(got);
        }
        return "";
    }
    TExEditBtn* button = nullptr;
    long steps = 0, changes = 0, commas = 0;
};

TEST_F(EditSessionGenerator, RandomSessionsFollowTheKeyAndClipboardRules)
{
    const unsigned runs = testsupport::GeneratorRuns(400);
    const int failed = testsupport::RunSessions(runs, [this](unsigned seed) { return Session(seed); });
    EXPECT_EQ(failed, 0) << "of " << runs << " sessions";
    EXPECT_GT(changes, steps / 4) << "the keys hardly change the text";
    EXPECT_GT(commas, 0);
    std::printf("%u sessions, %ld steps, %ld changed the text\n", runs, steps, changes);
}
