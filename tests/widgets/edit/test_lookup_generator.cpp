// Random sessions in an edit with its completion list: characters typed and pasted,
// Backspace and Delete, the caret moved, the list's selection moved by its keys, entries
// picked by Enter or a click, focus out (with the history kept) and in, over random entry
// lists, value lists, numbers of characters, case rules and several entries in one text.
// After each step the edit is held to a model of the completion rules written here: the text,
// the selection, whether the list shows, what it offers in which order, its selected row,
// its height and width, and the entries kept. The model shares no code with the edit.
#include "EditFixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

#include "base/StringList.h"
#include "platform/controls/ListBox.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Clipboard.h"
#include "support/Generators.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

namespace {

std::string Upper(std::string s)
{
    for (char& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

// An entry as offered. It keeps its index because the offered list is filtered and sorted, while
// values belong to entries by their place in the unsorted list.
struct Entry {
    std::string text;
    int index;  // in the entry list
};

// The expected state of the edit: v is the text and s to e the selection, with the caret where
// both are equal. A session applies each step to the edit and to this model and then compares
// them; entry list, values and rules are drawn once per session, and only the history adds entries
// later.
struct Model {
    std::vector<std::string> display, values;
    int numChars = 2, count = 4;
    bool caseSensitive = false, multi = false, history = false;
    bool marks = false;  // the select events mark the value: "!" after the first, the index after the second
    int lastIndex = -1;  // the entry index the second event was given
    char sep = ';';
    std::string v;
    int s = 0, e = 0;
    bool known = true;
    bool shown = false;
    std::vector<Entry> offered;
    int selected = -1;

    // Where the word looked up begins: behind the last separator with multi, so 2 for "a;be", and
    // otherwise at the start of the text. Text that ends in a separator gives an empty word.
    int WordStart() const
    {
        if (!multi) return 0;
        const std::size_t p = v.rfind(sep);
        return p == std::string::npos ? 0 : int(p) + 1;
    }
    // Works out the list anew from the current word. It is called after typed characters,
    // Backspace and paste, but not after Delete or a move of the caret, which leave a shown list
    // as it is.
    void Refresh()
    {
        const std::string word = v.substr(std::size_t(WordStart()));
        // A word that is too short hides the list and leaves offered and selected alone; they
        // count only while shown is set.
        if (int(word.size()) < numChars) {
            shown = false;
            return;
        }
        const std::string key = caseSensitive ? word : Upper(word);
        offered.clear();
        for (int i = 0; i < int(display.size()); ++i) {
            const std::string entry = caseSensitive ? display[std::size_t(i)] : Upper(display[std::size_t(i)]);
            if (entry.compare(0, key.size(), key) == 0) offered.push_back({display[std::size_t(i)], i});
        }
        // The order ignores case even when matching does not. Entries that differ only in case
        // keep the order they were added in, which is why the sort has to be stable: "ab", "abd",
        // "AB" are offered as "ab", "AB", "abd".
        std::stable_sort(offered.begin(), offered.end(),
                         [](const Entry& a, const Entry& b) { return Upper(a.text) < Upper(b.text); });
        selected = offered.empty() ? -1 : 0;
        shown = !offered.empty();
    }
    // Puts the text in place of the selection and leaves the caret behind it. With an empty text
    // it deletes the selection, and with no selection either it does nothing.
    void Replace(const std::string& with)
    {
        v = v.substr(0, std::size_t(s)) + with + v.substr(std::size_t(e));
        s = e = s + int(with.size());
    }
    // Takes over the selected entry. With multi, what stands up to the last separator stays and
    // the caret goes to the end, so picking "cab" in "ab;c" gives "ab;cab;". Otherwise the value
    // replaces the whole text and is left selected.
    void Done()
    {
        shown = false;
        if (selected < 0) return;
        const Entry& pick = offered[std::size_t(selected)];
        // There may be fewer values than entries; an entry without one gives its own text.
        std::string value = pick.index < int(values.size()) ? values[std::size_t(pick.index)] : pick.text;
        lastIndex = pick.index;
        // Both select events act on the value before the separator is added, so entry 3 with value
        // "v3" ends as "v3!3", and with multi as "v3!3;".
        if (marks) value += "!" + std::to_string(pick.index);
        if (multi) {
            value += sep;
            const std::size_t p = v.rfind(sep);
            v = (p == std::string::npos ? std::string() : v.substr(0, p + 1)) + value;
            s = e = int(v.size());
        } else {
            v = value;
            s = 0, e = int(v.size());
        }
    }
    // A key for the shown list; false when it goes to the edit.
    bool ListKey(Word key)
    {
        if (!shown) return false;
        const int n = int(offered.size()), i = selected;
        switch (key) {
        case VK_RETURN: Done(); return true;
        case VK_HOME: selected = 0; return true;
        case VK_END: selected = n - 1; return true;
        // A page is as many rows as the list may show, cut off at either end: with 4 rows, Page Up
        // goes from row 6 to row 2 and from row 4 to row 0.
        case VK_NEXT: selected = std::min(n - 1, i + count); return true;
        case VK_PRIOR: selected = i > count ? i - count : 0; return true;
        case VK_UP: selected = std::max(0, i - 1); return true;
        case VK_DOWN: selected = std::min(n - 1, i + 1); return true;
        // Left and Right are not the list's keys, so they move the caret in the edit while the
        // list stays open.
        default: return false;
        }
    }
    void Leave()
    {
        shown = false;
        if (!history) return;
        // Blanks are trimmed from a copy, so the entry kept has none at its ends while the text in
        // the edit stays as typed.
        std::string t = v;
        while (!t.empty() && t.front() == ' ') t.erase(0, 1);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (t.empty()) return;
        for (const std::string& d : display)
            if (Upper(d) == Upper(t)) return;  // already there, in any case
        // A new entry goes to the end. A session starts with no more values than entries, so this
        // one has no value and gives its own text when picked.
        display.push_back(t);
    }
};

std::string Join(const std::vector<std::string>& l)
{
    std::string out;
    for (std::size_t i = 0; i < l.size(); ++i) out += (i ? "|" : "") + l[i];
    return out;
}

std::string Entries(const base::TStringList& l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l.Count(); ++i) out.push_back(l.Get(i));
    return Join(out);
}

}  // namespace

class LookupGenerator : public EditTest {
protected:
    // Plays one session of up to 40 steps from the seed and returns an empty string, or the log
    // with the first difference. The seed settles the random choices, so a failing session can be
    // played again.
    std::string Session(unsigned seed)
    {
        testsupport::TRandom r(seed);
        // The focus starts elsewhere, to agree with focused being false: the first step is then a
        // real entry into the edit.
        other->SetFocus();
        TExEdit* ed = New(10, 70 + int(seed % 2) * 30);  // a fresh edit: its window is made on the first refresh
        Model m;
        static const char* words[] = {"ab", "Abc", "abd", "b", "ba", "BAA", "bab", "c", "ca", "AB", "a b", "cab", "Bcd", "aa"};
        const int n = r.Chance(10) ? r.Below(3) : r.Between(3, 9);
        for (int i = 0; i < n; ++i) m.display.push_back(r.Pick(words));
        // From no values up to one for each entry, so both ways of filling in a pick occur.
        const int nv = r.Below(n + 1);
        for (int i = 0; i < nv; ++i) m.values.push_back("v" + std::to_string(i));
        m.numChars = r.Between(1, 3);
        m.count = r.Between(2, 5);
        m.caseSensitive = r.Chance(30);
        m.multi = r.Chance(40);
        m.history = r.Chance(40);
        ed->Lookup.Enabled = true;
        for (const auto& d : m.display) ed->Lookup.DisplayList->Add(d);
        for (const auto& v : m.values) ed->Lookup.ValueList->Add(v);
        ed->Lookup.SetNumChars(m.numChars);
        ed->Lookup.DisplayCount = m.count;
        ed->Lookup.CaseSensitive = m.caseSensitive;
        ed->Lookup.Multi = m.multi;
        ed->Lookup.History = m.history;
        m.marks = r.Chance(30);
        int indexSeen = -1;
        if (m.marks) {
            ed->OnLookupSelect = [](TObject*, std::string& v) { v += "!"; };
            // Records the index the edit hands over, which is compared with the model's lastIndex
            // after each step. Both start at -1, so an event without a pick shows up as well.
            ed->OnLookupIndexSelect = [&](TObject*, int k, std::string& v) {
                indexSeen = k;
                v += std::to_string(k);
            };
        } else {
            ed->OnLookupIndexSelect = [&](TObject*, int k, std::string&) { indexSeen = k; };
        }
        std::ostringstream log;
        log << "seed " << seed << ": entries " << Join(m.display) << " values " << m.values.size() << " chars " << m.numChars
            << " rows " << m.count << (m.caseSensitive ? " case" : "") << (m.multi ? " multi" : "")
            << (m.history ? " history" : "") << (m.marks ? " marks" : "") << "\n";
        bool focused = false;
        int lastWidth = -1;
        const char* clips[] = {"a", "ab", "B", "b;a", ";c", "ca", " x"};
        std::string fault;
        for (int step = 0; step < 40 && fault.empty(); ++step) {
            std::string what;
            if (!focused) {
                ed->SetFocus();
                focused = true;
                // The model has to follow this selection, because the next character typed
                // replaces all of it.
                m.s = 0, m.e = int(m.v.size());  // entered by the keyboard: all selected
                what = "focus in";
            } else {
                int k = r.Below(100);
                // A word no entry begins is mostly taken back.
                const std::string typed = Upper(m.v.substr(std::size_t(m.WordStart())));
                bool begins = false;
                // The comparison ignores case whatever the session's rule is. An empty word begins
                // every entry, so it counts as a match unless there are no entries at all.
                for (const auto& d : m.display) begins = begins || Upper(d).compare(0, typed.size(), typed) == 0;
                // 45 falls in the range of Backspace below. Without this, random letters would
                // soon leave a word that matches nothing, and the list would seldom show.
                if (!begins && r.Chance(70)) k = 45;
                if (k < 40) {
                    const char keys[] = "aabbcABC; ";
                    // The size of the array includes the closing zero, which must not be typed,
                    // hence the - 1.
                    char ch = keys[r.Below(int(sizeof keys) - 1)];
                    // Mostly the next letter of an entry the word begins.
                    const std::string word = Upper(m.v.substr(std::size_t(m.WordStart())));
                    // Only with the caret at the end and nothing selected does a typed letter
                    // continue the word. For the word "ab" and the entry "Abc" the letter is then
                    // "c".
                    if (!m.display.empty() && m.s == m.e && m.e == int(m.v.size()) && r.Chance(60)) {
                        const std::string& d = m.display[std::size_t(r.Below(int(m.display.size())))];
                        if (d.size() > word.size() && Upper(d).compare(0, word.size(), word) == 0) {
                            ch = d[word.size()];
                            // Turning the case round now and then makes the case rule matter: the
                            // letter still matches without case and may fail with it.
                            if (r.Chance(30)) ch = char(std::isupper((unsigned char)ch) ? std::tolower(ch) : std::toupper(ch));
                        }
                    }
                    what = std::string("type '") + ch + "'";
                    SendChar(ed, ch);
                    m.Replace(std::string(1, ch));
                    m.Refresh();
                } else if (k < 50) {
                    // Half the time the caret goes to the end first, in the edit and the model
                    // alike, so that Backspace shortens the word itself.
                    if (m.s == m.e && r.Chance(50)) {
                        m.s = m.e = int(m.v.size());  // at the end of the word looked up
                        ed->SetSelStart(m.s);
                    }
                    what = "Backspace";
                    SendChar(ed, 8);
                    // With nothing selected the character before the caret is taken into the
                    // selection and then removed. At the start of the text nothing is removed, but
                    // the list is still worked out again.
                    if (m.s == m.e && m.s > 0) --m.s;
                    m.Replace("");
                    m.Refresh();
                } else if (k < 54) {
                    what = "Delete";
                    SendKey(ed, VK_DELETE);
                    // The same for the character behind the caret. No Refresh follows: Delete
                    // leaves the list as it was.
                    if (m.s == m.e && m.e < int(m.v.size())) ++m.e;
                    m.Replace("");
                } else if (k < 72) {
                    // Down stands in the table twice, so the selection tends to move away from the
                    // first row.
                    const Word keys[] = {VK_UP, VK_DOWN, VK_DOWN, VK_HOME, VK_END, VK_NEXT, VK_PRIOR, VK_LEFT, VK_RIGHT};
                    const char* names[] = {"Up", "Down", "Down", "Home", "End", "Page Down", "Page Up", "Left", "Right"};
                    const int i = r.Below(9);
                    what = names[i];
                    SendKey(ed, keys[i]);
                    const Word key = keys[i];
                    // A shown list has the first say. Keys it does not take move the caret, and
                    // with text selected Left and Right only drop the selection at the near end
                    // without moving further.
                    if (!m.ListKey(key)) {
                        const int len = int(m.v.size());
                        if (key == VK_HOME) m.s = m.e = 0;
                        else if (key == VK_END) m.s = m.e = len;
                        else if (key == VK_LEFT) m.s = m.e = m.s != m.e ? m.s : std::max(0, m.s - 1);
                        else if (key == VK_RIGHT) m.s = m.e = m.s != m.e ? m.e : std::min(len, m.e + 1);
                    }
                } else if (k < 78) {
                    what = "Enter";
                    SendKey(ed, VK_RETURN);
                    // The answer is not needed: with no list shown, Enter changes nothing in the
                    // text.
                    m.ListKey(VK_RETURN);
                } else if (k < 84 && m.shown) {
                    // A click on a row that shows.
                    TCustomListBox* list = ed->LookupList();
                    // The list may be scrolled, so the click is aimed from the first visible row.
                    // With 5 entries, 4 rows and a top of 1, any of 4 rows can be hit.
                    const int top = list->TopIndex();
                    const int row = r.Below(std::min(m.count, int(m.offered.size()) - top));
                    what = "click row " + std::to_string(top + row);
                    // Rows are 12 pixels high and 6 more reaches the middle of one, so row 2 is
                    // clicked at 30.
                    ClickAt(list, 10, row * 12 + 6);
                    m.selected = top + row;
                    m.Done();
                } else if (k < 90) {
                    // Draws from 78 to 83 also come here when no list shows, since there is no row
                    // to click then.
                    const std::string clip = r.Pick(clips);
                    what = "paste '" + clip + "'";
                    Clipboard()->SetAsText(clip);
                    ed->PasteFromClipboard();
                    // Read before Replace, which drops the selection. Text pasted over a selection
                    // stays selected, while text pasted at a caret leaves the caret behind it.
                    const bool had = m.s != m.e;
                    const int from = m.s;
                    m.Replace(clip);
                    if (had) m.s = from;
                    m.Refresh();
                } else if (k < 95) {
                    // The second bound is drawn from the first upwards, so the selection is never
                    // reversed. An equal pair just places the caret.
                    const int a = r.Between(0, int(m.v.size())), b = r.Between(a, int(m.v.size()));
                    what = "select " + std::to_string(a) + ".." + std::to_string(b);
                    ed->Perform(EM_SETSEL, WPARAM(a), LPARAM(b));
                    m.s = a, m.e = b;
                } else {
                    what = "focus out";
                    other->SetFocus();
                    focused = false;
                    m.Leave();
                }
            }
            // Lets waiting messages run before anything is compared, so that the edit has finished
            // the step.
            Application->ProcessMessages();
            ++steps;
            if (m.shown) ++shownSteps;
            TCustomListBox* list = ed->LookupList();
            std::vector<std::string> offered;
            // The edit may have no list before it first opens, so the pointer is tested first. A
            // hidden list gives no rows, whatever it still holds.
            for (int i = 0; list && ed->LookupShown() && i < list->Items().Count(); ++i) offered.push_back(list->Items().Get(i));
            log << "  " << what << " -> '" << ed->Text() << "' sel " << ed->SelStart() << "/" << ed->SelLength()
                << (ed->LookupShown() ? " list " + Join(offered) + " at " + std::to_string(list->ItemIndex()) : "") << "\n";
            std::vector<std::string> want;
            for (const Entry& x : m.offered) want.push_back(x.text);
            // The first difference wins, and the order matters: by the time rows and selection are
            // read, the list is known to show as the model says, so its pointer can be used. The
            // selection is compared only while the edit has the focus.
            if (ed->Text() != m.v) fault = "text: want '" + m.v + "'";
            else if (focused && (ed->SelStart() != m.s || ed->SelStart() + ed->SelLength() != m.e))
                fault = "selection: want " + std::to_string(m.s) + "/" + std::to_string(m.e - m.s);
            else if (ed->LookupShown() != m.shown) fault = std::string("list: want ") + (m.shown ? "shown" : "hidden");
            else if (m.shown && offered != want) fault = "offered: want " + Join(want);
            else if (m.shown && list->ItemIndex() != m.selected) fault = "selected row: want " + std::to_string(m.selected);
            else if (indexSeen != m.lastIndex) fault = "index given to the select event: want " + std::to_string(m.lastIndex);
            else if (Join(m.display) != Entries(*ed->Lookup.DisplayList)) fault = "entries: want " + Join(m.display);
            if (!fault.empty() || !m.shown) {
                // A closed list forgets its width, so the next opening is measured anew.
                if (!m.shown) lastWidth = -1;
                continue;
            }
            // The window: a row of 12 pixels for each entry up to the rows shown, 4 more; its
            // width is set as it opens, from the widest entry, and kept while it shows.
            TWinControl* window = list->Parent();
            // With 6 entries offered and 4 rows allowed the height is 4 * 12 + 4 = 52, and with 2
            // entries it is 28.
            const int rows = std::min(int(m.offered.size()), m.count);
            if (window->Height() != rows * 12 + 4) fault = "height: want " + std::to_string(rows * 12 + 4);
            // The width starts from at least 50, gains the scroll bar when more is offered than
            // the rows hold, and then 10 more: a widest entry of 30 pixels without a scroll bar
            // gives 60.
            int width = 50;
            TBitmap measure(1, 1);
            measure.Canvas()->Font().SetName("Arial");
            measure.Canvas()->Font().SetSize(8);
            for (const auto& x : want) width = std::max(width, measure.Canvas()->TextWidth(x));
            if (int(m.offered.size()) > m.count) width += GetSystemMetrics(SM_CXVSCROLL);
            width += 10;
            // Set on the first step that finds the list open. Later steps may offer wider or
            // narrower entries, but the window must keep this width.
            if (lastWidth < 0) lastWidth = width;
            if (fault.empty() && window->Width() != lastWidth) fault = "width: want " + std::to_string(lastWidth);
        }
        // The event handlers hold references to locals of this function, so the edit has to go
        // before it returns.
        ed->Free();
        // With the variable set the log is printed for passing sessions too.
        if (std::getenv("KORVELO_GENERATOR_TRACE")) std::printf("%s\n", log.str().c_str());
        return fault.empty() ? "" : log.str() + "  " + fault;
    }
    // Summed over the sessions of a test, as they all run on the same fixture object.
    long steps = 0, shownSteps = 0;
};

TEST_F(LookupGenerator, RandomSessionsFollowTheCompletionRules)
{
    const unsigned runs = testsupport::GeneratorRuns(200);
    const int failed = testsupport::RunSessions(runs, [this](unsigned seed) { return Session(seed); });
    EXPECT_EQ(failed, 0) << "of " << runs << " sessions";
    // Most checks of the list are skipped while it is hidden, so a run that hardly opened it would
    // pass without proving much. Of 8000 steps, more than 800 have to show it.
    EXPECT_GT(shownSteps, steps / 10) << "the list hardly shows";
    std::printf("%u sessions, %ld steps, the list shown after %ld\n", runs, steps, shownSteps);
}
