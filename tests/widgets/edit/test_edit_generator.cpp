// Random sessions in the number edits: typed keys, Backspace and Delete, Home, End and the
// arrows with and without Shift, pastes, focus in and out and Esc, over integer, float
// (precision, prefix, suffix, sign) and money edits. After each step the edit is held to a
// model of the key and clipboard rules written here: the text shown, the value read, the
// selection and what leaving the field does. The model shares no code with the edit.
#include "EditFixture.h"
#include "FloatKeyModel.h"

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

using floatkeys::Model;

const char* TypeName(TExEditType t) { return t == etNumeric ? "integer" : t == etMoney ? "money" : "float"; }

}  // namespace

// Runs random sessions against an edit and a model side by side. Session sets both up alike, then
// gives each step to both and compares text, selection and value, stopping at the first
// difference. The test runs Session once for each seed on the same fixture object, so the two
// edits are reused and the counters add up over the sessions.
class EditSessionGenerator : public EditTest {
protected:
    // One random session; empty when the edit followed the model throughout.
    std::string Session(unsigned seed)
    {
        // The choices of a session are all drawn from this generator, so a seed stands for a
        // session. Adding, removing or reordering a draw changes what the existing seeds do.
        testsupport::TRandom r(seed);
        // The edit with a button runs the same rules before its own.
        if (!button) {
            // Made by the first session that gets here and kept for the later ones.
            button = new TExEditBtn(form);
            button->SetParent(form);
            button->SetBounds(10, 100, 129, 21);
        }
        TExEdit* ed = r.Chance(25) ? button : e;
        // The float type is listed twice, so it is drawn more often than integer or money; the
        // empty prefix is weighted the same way.
        const TExEditType types[] = {etNumeric, etFloat, etFloat, etMoney};
        const char* prefixes[] = {"", "", "$", "L = "};
        const char* suffixes[] = {"", " m", " deg", " %"};
        // A mix of texts that are plain numbers and texts that are not, such as letters, nothing
        // at all, a sign in the middle or a point at the end. The model decides which of them a
        // given edit takes.
        const char* clips[] = {"1,234", "12", "3.5", "-7", "0", "9.99", "abc", "", "5.", "1-2", "12345", ".25"};
        Model m;
        m.type = r.Pick(types);
        m.precision = m.type == etNumeric ? 0 : r.Below(4);
        m.isSigned = r.Chance(70);
        m.prefix = r.Pick(prefixes);
        m.suffix = r.Pick(suffixes);
        // An earlier session may have stopped with the edit focused. Moving the focus away first
        // lets it leave under its old settings, before they are replaced.
        other->SetFocus();
        // The edit still has the type, prefix and suffix of its last session. They are cleared as
        // plain string settings first, so that nothing of them gets into the text of the new type.
        ed->SetEditType(etString);
        ed->SetPrefix("");
        ed->SetSuffix("");
        ed->SetEditType(m.type);
        ed->SetPrecision(m.precision);
        ed->Signed = m.isSigned;
        ed->SetPrefix(m.prefix);
        ed->SetSuffix(m.suffix);
        // Either a short number from 0 to 99 or a longer one up to 9999999, so that money edits
        // also start with values long enough for grouping.
        const std::string start = std::to_string(r.Below(2) ? r.Below(100) : r.Below(10000000));
        ed->SetText(start);
        m.v = m.Shown(start);
        // Collects the whole session, but is returned only when a check fails.
        std::ostringstream log;
        log << "seed " << seed << ": " << (ed == e ? "" : "with a button, ") << TypeName(m.type) << " precision " << m.precision
            << (m.isSigned ? " signed" : "") << " prefix '" << m.prefix << "' suffix '" << m.suffix << "' text '"
            << ed->Text() << "'\n";
        // The model counts positions from the start of the value, the edit from the start of its
        // text. With the prefix "L = " this is 4, so a fully selected "12" is 0..2 in the model
        // and 4/2 in the edit.
        const int lo = int(m.prefix.size());
        std::string last = ed->Text();
        for (int step = 0; step < 40; ++step) {
            std::string what;
            if (!m.focused) {
                ed->SetFocus();
                m.focused = true;
                // Kept for Esc, which brings back the value the edit had when the focus came in.
                m.focusIn = m.v;
                // The model does not predict the selection after a focus change; the check below
                // takes it over from the edit.
                m.known = false;
                what = "focus in";
            } else {
                // One draw picks the action through rising limits, so a branch whose extra
                // condition fails hands its draw to the next one. A 10 with 14 characters in the
                // value types a point instead of a digit, and a 39 with a selection becomes a
                // Backspace.
                const int k = r.Below(100);
                if (k < 30 && m.v.size() < 14) {
                    const char d = char('0' + r.Below(10));
                    what = std::string("type ") + d;
                    // The virtual key code of a digit equals its character, so no translation is
                    // needed.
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
                    // Without Shift, Home and End go to the ends of the value, not into the prefix
                    // or suffix. An arrow pressed over a selection is left unpredicted, and the
                    // arrows otherwise stop at 0 and at the length.
                    if (!shift) {
                        if (key == VK_HOME) m.s = m.e = 0;
                        else if (key == VK_END) m.s = m.e = len;
                        else if (m.s != m.e) m.known = false;
                        else if (key == VK_LEFT) m.s = m.e = std::max(0, m.s - 1);
                        else m.s = m.e = std::min(len, m.s + 1);
                    } else if (key == VK_HOME && !m.prefix.empty()) {
                        // With a prefix, Shift+Home selects the whole value, whatever was selected
                        // before.
                        m.s = 0, m.e = len;
                    } else if (key == VK_END && !m.suffix.empty()) {
                        // With a suffix, Shift+End moves the end of the selection and leaves its
                        // start.
                        m.e = len;
                    } else if (m.s == m.e) {
                        if (key == VK_HOME) m.s = 0;
                        else if (key == VK_END) m.e = len;
                        else if (key == VK_LEFT) m.s = std::max(0, m.s - 1);
                        else m.e = std::min(len, m.e + 1);
                    } else {
                        // Which end moves depends on how the selection was made, and the model
                        // keeps only its two ends.
                        m.known = false;
                    }
                } else if (k < 84) {
                    const std::string clip = r.Pick(clips);
                    what = "paste '" + clip + "'";
                    Clipboard()->SetAsText(clip);
                    ed->PasteFromClipboard();
                    if (m.Paste(clip)) {
                        // After an accepted paste the whole value is expected to be selected, but
                        // this is held against the edit just for money values of more than three
                        // characters. A refused paste leaves the model's selection as it was, and
                        // that is checked.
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
            // Counts the typed commas that had an effect, so the test can tell that this rule was
            // reached at all.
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
                // The edit's selection becomes the model's, so an unpredicted one goes unchecked
                // for a single step and the next key starts from a known state.
                m.s = ss, m.e = se, m.known = true;
            }
            const double got = ed->GetFloat(), want2 = m.Value();
            // The tolerance is relative above 1 and absolute below: about 0.01 for 10000000, and
            // 1e-9 for 0.5.
            if (std::fabs(got - want2) > 1e-9 * std::max(1.0, std::fabs(want2)))
                return log.str() + "  value: want " + std::to_string(want2) + " got " + std::to_string(got);
        }
        return "";
    }
    TExEditBtn* button = nullptr;
    // Session never resets these; they are totals over the whole run.
    long steps = 0, changes = 0, commas = 0;
};

TEST_F(EditSessionGenerator, RandomSessionsFollowTheKeyAndClipboardRules)
{
    const unsigned runs = testsupport::GeneratorRuns(400);
    const int failed = testsupport::RunSessions(runs, [this](unsigned seed) { return Session(seed); });
    EXPECT_EQ(failed, 0) << "of " << runs << " sessions";
    // Keeps the sessions from passing without testing much: with 400 runs of 40 steps, more than
    // 4000 of the 16000 steps must change the text.
    EXPECT_GT(changes, steps / 4) << "the keys hardly change the text";
    EXPECT_GT(commas, 0);
    std::printf("%u sessions, %ld steps, %ld changed the text\n", runs, steps, changes);
}
