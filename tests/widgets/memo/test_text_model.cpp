// Random sequences of edits checked against a model of what each step means to the text: the
// lines, the caret and the selection as places in the text (column, line), worked out from the
// rules of the editing commands, not from the editor's rows. Two editors take the same steps,
// one with word wrap and one without; each is compared with its own model after every step,
// and the two texts with each other. An undo must give back a text held before an edit, a
// redo one held after it; at the end everything is undone (the first text) and redone (the
// last). Scripted sequences among the fixed ones hold the steps of known faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "MemoFixture.h"
#include "platform/system/Clipboard.h"

using namespace memo;
using namespace platform;

namespace {

constexpr int kTab = 4;

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "|";
    return s;
}

std::string Where(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

bool Before(TPoint a, TPoint b) { return a.Y < b.Y || (a.Y == b.Y && a.X < b.X); }

std::string TrimEnd(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::vector<std::string> Trimmed(std::vector<std::string> lines)
{
    for (std::string& l : lines) l = TrimEnd(l);
    return lines;
}

// Where a fresh wrap at width w starts the rows of a paragraph after its first: a piece
// takes words, each with its blank, while it stays shorter than w, else the first w
// characters; a rest of w characters or fewer is not cut again.
std::vector<int> RowStarts(const std::string& text, int w)
{
    std::vector<int> starts;
    if (w <= 0) return starts;
    for (std::size_t pos = 0; text.size() - pos > std::size_t(w);) {
        std::size_t end = pos;
        for (std::size_t i = pos; i + 1 < pos + std::size_t(w); ++i)
            if (text[i] == ' ') end = i + 1;
        if (end == pos) end = pos + std::size_t(w);
        starts.push_back(int(end));
        pos = end;
    }
    return starts;
}

// What the text is: lines, a caret and a selection (anchor and end; none when equal).
struct Model {
    std::vector<std::string> lines{""};
    TPoint caret{0, 0}, anchor{0, 0}, end{0, 0};
    bool overwrite = false, autoIndent = true, trim = false;
    // With word wrap (wrap: the width, 0 without), a place where a row starts is also the end
    // of the row before: rowEnd tells that the caret stands there.
    int wrap = 0;
    bool rowEnd = false;

    bool RowStart(int x) const
    {
        const std::vector<int> starts = RowStarts(lines[std::size_t(caret.Y)], wrap);
        return std::find(starts.begin(), starts.end(), x) != starts.end();
    }
    // The line left loses its end blanks, and the selection's ends past them come back.
    void Leave(int y)
    {
        std::string& l = lines[std::size_t(y)];
        l = TrimEnd(l);
        for (TPoint* p : {&anchor, &end})
            if (p->Y == y) p->X = std::min(p->X, int(l.size()));
    }
    // An arrow key: Right goes from a row's end to the next row's start (the same place) and
    // on a column, past the line's end padding it; Left comes back the same way, and from a
    // line's start to the end of the line above. With Shift the selection's end follows the
    // caret, else the selection goes. False when the caret only went over a row boundary (the
    // same place of the text).
    bool Arrow(int dx, bool shift)
    {
        bool moved = true;
        if (dx > 0) {
            if (rowEnd) {
                rowEnd = false;
                moved = false;
            } else {
                ++caret.X;
                if (int(Line().size()) < caret.X) Line().resize(std::size_t(caret.X), ' ');
                rowEnd = RowStart(caret.X);
            }
        } else if (!rowEnd && caret.X > 0 && RowStart(caret.X)) {
            rowEnd = true;
            moved = false;
        } else if (caret.X > 0) {
            --caret.X;
            rowEnd = false;
        } else if (caret.Y > 0) {
            Leave(caret.Y);
            --caret.Y;
            caret.X = int(Line().size());
        }
        if (shift)
            end = caret;
        else
            Collapse();
        return moved;
    }

    // A key that moves the caret by rows, words or pages to a place p (where the editor put
    // it): the line left loses its end blanks, the line landed on is padded up to the caret,
    // and no other line changes.
    void Moved(TPoint p, bool shift, bool atRowEnd)
    {
        if (p.Y != caret.Y) Leave(caret.Y);
        caret = p;
        if (int(Line().size()) < p.X) Line().resize(std::size_t(p.X), ' ');
        rowEnd = atRowEnd;
        if (shift)
            end = caret;
        else
            Collapse();
    }

    std::string& Line() { return lines[std::size_t(caret.Y)]; }
    bool HasSelection() const { return anchor != end; }
    void Collapse() { anchor = end = caret; }
    // The caret to a place; leaving its line takes the blanks at that line's end.
    void MoveTo(TPoint p)
    {
        if (p.Y != caret.Y && caret.Y < int(lines.size())) lines[std::size_t(caret.Y)] = TrimEnd(lines[std::size_t(caret.Y)]);
        caret = p;
        Collapse();
    }
    void Select(TPoint a, TPoint b)
    {
        MoveTo(a);
        anchor = a;
        end = b;
    }
    // The text between two places, lines joined by CR LF.
    void DeleteSelection(bool replacing)
    {
        if (!HasSelection()) return;
        TPoint a = anchor, b = end;
        if (Before(b, a)) std::swap(a, b);
        std::string& first = lines[std::size_t(a.Y)];
        const std::string tail = lines[std::size_t(b.Y)].substr(std::size_t(b.X));
        first = first.substr(0, std::size_t(a.X)) + tail;
        lines.erase(lines.begin() + a.Y + 1, lines.begin() + b.Y + 1);
        if (trim) first = TrimEnd(first);
        // Text that replaces the selection goes where it began: blanks up to there.
        if (replacing && int(first.size()) < a.X) first.resize(std::size_t(a.X), ' ');
        caret = {replacing ? a.X : std::min(a.X, int(first.size())), a.Y};
        Collapse();
    }
    void Insert(const std::string& s)
    {
        std::string& line = Line();
        if (int(line.size()) < caret.X) line.resize(std::size_t(caret.X), ' ');
        line.insert(std::size_t(caret.X), s);
        caret.X += int(s.size());
        Collapse();
    }
    void Type(char c)
    {
        // A letter replaces the selection; a tab leaves it and types at the caret.
        if (HasSelection() && c != '\t') DeleteSelection(true);
        if (c == '\t') {
            if (overwrite) {
                const int len = int(Line().size());
                if (caret.X + kTab <= len) {
                    caret.X += kTab;
                    Collapse();
                } else {
                    const int to = caret.X + kTab;
                    caret.X = len;
                    Insert(std::string(std::size_t(to - len), ' '));
                }
                return;
            }
            Insert(std::string(kTab, ' '));
            return;
        }
        if (overwrite && caret.X < int(Line().size())) {
            Line()[std::size_t(caret.X)] = c;
            ++caret.X;
            Collapse();
            return;
        }
        Insert(std::string(1, c));
    }
    void Enter()
    {
        std::string& line = Line();
        const std::size_t x = std::min(std::size_t(caret.X), line.size());
        std::string indent;
        if (autoIndent)
            for (std::size_t i = 0; i < x && line[i] == ' '; ++i) indent += ' ';
        std::string right = line.substr(x);
        right.erase(right.find_last_not_of(" \t") + 1);
        if (autoIndent) right.erase(0, std::min(right.find_first_not_of(' '), right.size()));
        line = TrimEnd(line.substr(0, x));
        lines.insert(lines.begin() + caret.Y + 1, indent + right);
        caret = {int(indent.size()), caret.Y + 1};
        Collapse();
    }
    void Delete()
    {
        if (HasSelection()) return DeleteSelection(false);
        std::string& line = Line();
        if (caret.X < int(line.size())) {
            line.erase(std::size_t(caret.X), 1);
        } else if (caret.Y + 1 < int(lines.size())) {
            line.resize(std::size_t(caret.X), ' ');
            line += lines[std::size_t(caret.Y + 1)];
            lines.erase(lines.begin() + caret.Y + 1);
        }
        Collapse();
    }
    void BackSpace()
    {
        if (HasSelection()) return DeleteSelection(false);
        if (caret.X > 0) {
            Line().erase(std::size_t(caret.X - 1), 1);
            --caret.X;
        } else if (caret.Y > 0) {
            // The caret goes to the end of the line above, leaving (and trimming) its own.
            const std::string moved = TrimEnd(Line());
            lines.erase(lines.begin() + caret.Y);
            --caret.Y;
            caret.X = int(Line().size());
            Line() += moved;
        }
        Collapse();
    }
    // aboveStart: the column where the row above the caret's starts.
    void DeleteLine(int aboveStart)
    {
        if (lines.size() == 1) {
            lines[0].clear();
            caret = {0, 0};
        } else if (caret.Y == int(lines.size()) - 1) {
            lines.pop_back();
            caret = {aboveStart, caret.Y - 1};
        } else {
            lines.erase(lines.begin() + caret.Y);
            caret.X = 0;
        }
        Collapse();
    }
    // Text put in at the caret (a selection goes first); the caret after it.
    void Paste(const std::string& s)
    {
        if (HasSelection()) DeleteSelection(true);
        std::vector<std::string> parts{""};
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
                parts.emplace_back();
                ++i;
            } else if (s[i] == '\t') {
                parts.back() += std::string(kTab, ' ');
            } else {
                parts.back() += s[i];
            }
        }
        std::string& line = Line();
        if (int(line.size()) < caret.X) line.resize(std::size_t(caret.X), ' ');
        const std::string tail = line.substr(std::size_t(caret.X));
        line.erase(std::size_t(caret.X));
        line += parts[0];
        for (std::size_t k = 1; k < parts.size(); ++k) lines.insert(lines.begin() + caret.Y + int(k), parts[k]);
        const int y = caret.Y + int(parts.size()) - 1;
        const int x = (parts.size() == 1 ? caret.X : 0) + int(parts.back().size());
        lines[std::size_t(y)] += tail;
        caret = {x, y};
        Collapse();
    }
};

// One step, as data: scripted sequences and random ones run through the same code.
enum class Op {
    Type,        // text: characters typed at place a
    Enter,       // at a
    Back,        // Backspace at a
    Del,         // Delete at a
    CtrlY,       // at a (whole lines only in the wrapped editor)
    Paste,       // Ctrl+V of text at a
    SelectKey,   // select a..b, then key (text[0]: 'D' Delete, 'B' Backspace, 'x' a letter, 'X' cut, 'S' DeleteSelection)
    EmptySelKey, // a selection of no text at a (a row's end to the next row's start), then key as above
    Overwrite,   // Insert key
    Indent,      // AutoIndent switched
    Trim,        // TrimTrailingSpaces switched
    Undo,
    Redo,
    Margin,      // the wrapped editor's margin: a.X
    Arrows,      // at a, arrow keys (text up to ':', R Right, L Left, r and l with Shift), then the
                 // key after ':' if any (a letter, t Tab, D Delete, B Backspace)
    Moves,       // at a, keys that move by rows, words or pages (kMoveKeys), with and without Shift
};

// The keys of a Moves step: a letter each, upper case without Shift, lower case with it.
struct MoveKey {
    char name;
    Word key;
    TShiftState shift;
};
const MoveKey kMoveKeys[] = {
    {'U', VK_UP, 0},          {'u', VK_UP, ssShift},          {'N', VK_DOWN, 0},    {'n', VK_DOWN, ssShift},
    {'H', VK_HOME, 0},        {'h', VK_HOME, ssShift},        {'E', VK_END, 0},     {'e', VK_END, ssShift},
    {'P', VK_PRIOR, 0},       {'p', VK_PRIOR, ssShift},       {'Q', VK_NEXT, 0},    {'q', VK_NEXT, ssShift},
    {'W', VK_RIGHT, ssCtrl},  {'w', VK_RIGHT, ssCtrl | ssShift}, {'B', VK_LEFT, ssCtrl}, {'b', VK_LEFT, ssCtrl | ssShift},
    {'A', VK_HOME, ssCtrl},   {'Z', VK_END, ssCtrl},          {'F', VK_NEXT, ssCtrl}, {'G', VK_PRIOR, ssCtrl},
};

struct StepData {
    StepData(Op o, TPoint pa = {0, 0}, TPoint pb = {0, 0}, std::string t = {}) : op(o), a(pa), b(pb), text(std::move(t)) {}
    Op op;
    TPoint a, b;
    std::string text;
};

std::string Describe(const StepData& s)
{
    static const char* const names[] = {"type",      "enter",    "backspace", "delete", "ctrl+y", "paste", "select+key",
                                        "empty sel+key", "overwrite", "indent", "trim",  "undo",   "redo",  "margin", "arrows",
                                        "moves"};
    std::string d = names[int(s.op)];
    if (s.op != Op::Undo && s.op != Op::Redo && s.op != Op::Overwrite && s.op != Op::Indent && s.op != Op::Trim)
        d += " at " + Where(s.a);
    if (s.op == Op::SelectKey) d += "-" + Where(s.b);
    std::string t;
    for (char c : s.text) t += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    if (!t.empty()) d += " \"" + t + "\"";
    return d;
}

// An editor with its model and, for each entry of its undo list, the text and caret before
// the entry's edit (what its undo gives back) and after it (what its redo gives back).
struct Tracked {
    Tracked(TComponent* owner, const std::vector<std::string>& text, TWordWrap wrap, int margin)
    {
        m = new TExMemo(owner);
        m->SetBounds(0, 0, 300, 160);
        m->HandleNeeded();
        m->SetScrollBars(ssNone);
        m->SetRightMargin(margin);
        m->SetWordWrap(wrap);
        m->Lines()->Clear();
        for (const std::string& l : text) m->Lines()->Add(l);
        m->ClearUndoList();
        m->SetCursor(0, 0);
        model.lines = text;
        Rewrapped();
    }
    ~Tracked() { delete m; }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    std::vector<std::string> Text() const
    {
        std::vector<std::string> t;
        for (int p = 0; p < m->ParagraphCount(); ++p) t.push_back(m->ParagraphText(p));
        return t;
    }
    TPoint Caret() const { return m->TextPos(m->CurX(), m->CurY()); }
    // The width the rows are cut at, for the model.
    void Rewrapped() { model.wrap = m->WordWrap() == wwNone ? 0 : std::min(m->GetVisible(0) - 1, m->RightMargin()); }
    // The caret to a place in the text, in the editor through its rows.
    void Place(TPoint t)
    {
        const TPoint r = m->StoredPos(t.X, t.Y);
        m->SetCursor(r.X, r.Y);
        model.MoveTo(t);
        // Where the editor puts a place that ends a row and starts the next: the arrows go on from there.
        const int y = m->CurY();
        model.rowEnd = m->CurX() > 0 && m->CurX() == m->Lines()->LineLength(y) && y + 1 < m->Lines()->Count() &&
                       m->Lines()->IsWrapped(y + 1);
    }

    struct Snap {
        std::vector<std::string> lines;
        TPoint caret, anchor, end;
    };
    struct Entry {
        Snap before;
        std::vector<std::string> afterLines;  // with the blanks the caret trimmed or padded since
        TPoint afterCaret;
    };
    Snap Now() const { return {model.lines, model.caret, model.anchor, model.end}; }
    struct Watch {
        int count = 0, undone = 0;
        std::string text;
        TPoint after;
    };
    Watch Look() const
    {
        const TExUndoList* u = m->UndoList();
        Watch w{u->Count(), u->Undone(), {}, {}};
        if (u->Count() > 0) {
            w.text = u->Get(0)->FText;
            w.after = {u->Get(0)->FAfterX, u->Get(0)->FAfterY};
        }
        return w;
    }
    // Around each key that may edit: the text before it and between the two entries a key
    // over a selection makes (Between), and the entries it made or merged into.
    void BeforeKey()
    {
        snaps = {Now()};
        mids.clear();
        watch = Look();
    }
    // gone: the text after the first edit; now, before the second.
    void Between(const Snap& gone)
    {
        mids.push_back(gone);
        snaps.push_back(Now());
    }
    void AfterKey()
    {
        const Watch w = Look();
        if (w.count == watch.count && w.undone == watch.undone) {
            // Typing on: the newest entry took the key.
            if (w.undone == 0 && w.count > 0 && (w.text != watch.text || w.after != watch.after)) {
                entries.back().afterLines = model.lines;
                entries.back().afterCaret = model.caret;
            }
            return;
        }
        const int done = watch.count - watch.undone, added = w.count - w.undone - done;
        entries.resize(std::size_t(done));
        // The entry before them holds the blanks the caret trimmed or padded since, up to these.
        if (!entries.empty()) entries.back().afterLines = snaps.front().lines;
        for (int k = 0; k < added; ++k) {
            const Snap& b = snaps[std::size_t(std::min(k, int(snaps.size()) - 1))];
            const Snap a = k + 1 < added && k < int(mids.size()) ? mids[std::size_t(k)] : Now();
            entries.push_back({b, a.lines, a.caret});
        }
        // The oldest entries past the limit go.
        while (int(entries.size()) > w.count) entries.erase(entries.begin());
    }

    TExMemo* m = nullptr;
    Model model;
    std::vector<Entry> entries;  // oldest first, as many as the undo list holds
    std::vector<Snap> snaps, mids;
    Watch watch;
};

struct Run {
    Run(TComponent* owner, const std::vector<std::string>& text, int margin)
        : wrapped(owner, text, wwRightMargin, margin), plain(owner, text, wwNone, margin)
    {
    }

    // An undo gives back exactly the text and caret before its entry's edit; a redo the text
    // after it (but for blanks at line ends) and the caret after it (at most at its
    // paragraph's end).
    std::string UndoOrRedo(Tracked& t, bool undo)
    {
        const TExUndoList* u = t.m->UndoList();
        const int done = u->Count() - u->Undone();
        if (int(t.entries.size()) != u->Count()) return "the undo list holds " + std::to_string(u->Count()) + " entries, the test " + std::to_string(t.entries.size());
        Model& md = t.model;
        if (undo) {
            Tracked::Entry& e = t.entries[std::size_t(done - 1)];
            // Its redo gives back the text as it stands now: the blanks the caret trimmed or
            // padded since the edit are noted on it (or on the entry after it, given back and
            // taken again around it).
            e.afterLines = md.lines;
            // An undone deletion selects the text it gives back.
            const bool selects = dynamic_cast<const TDeleteBufUndo*>(u->Get(u->Undone())) != nullptr;
            t.m->Undo();
            md.lines = e.before.lines;
            md.caret = e.before.caret;
            md.Collapse();
            if (selects) {
                md.anchor = e.before.anchor;
                md.end = e.before.end;
            }
        } else {
            const Tracked::Entry& e = t.entries[std::size_t(done)];
            // A paste of one line redone with wrap selects what it put in (as the editor holds
            // it: a trim taken again may have shortened it).
            const auto* paste = dynamic_cast<const TPasteUndo*>(u->Get(u->Undone() - 1));
            const bool selects = paste && t.m->WordWrap() != wwNone && paste->FText.find('\r') == std::string::npos;
            t.m->Redo();
            // The text after the edit; blanks at line ends are those the redo left (blanks the
            // caret trimmed or padded while entries stood undone are not all the redo's).
            const std::vector<std::string> now = t.Text();
            if (Trimmed(now) != Trimmed(e.afterLines)) return "redo gave " + Joined(now) + " for " + Joined(e.afterLines);
            md.lines = now;
            md.caret = e.afterCaret;
            if (md.caret.Y < int(md.lines.size())) md.caret.X = std::min(md.caret.X, int(md.Line().size()));
            md.Collapse();
            if (selects && t.m->HasSelection()) {
                int sx, sy, ex, ey;
                t.m->GetSelection(sx, sy, ex, ey);
                md.anchor = t.m->TextPos(sx, sy);
                md.end = t.m->TextPos(ex, ey);
            }
        }
        md.rowEnd = false;
        const std::string wrong = Check(t);
        return wrong.empty() ? wrong : std::string(undo ? "undo: " : "redo: ") + wrong;
    }

    // Does the step to one editor and its model; empty when both agree after it.
    std::string Apply(Tracked& t, const StepData& s)
    {
        TExMemo* m = t.m;
        Model& md = t.model;
        const int lines = int(md.lines.size());
        auto clampPlace = [&](TPoint p) {
            p.Y = std::clamp(p.Y, 0, lines - 1);
            p.X = std::clamp(p.X, 0, int(md.lines[std::size_t(p.Y)].size()));
            return p;
        };
        const TPoint a = clampPlace(s.a);
        switch (s.op) {
        case Op::Overwrite:
            SendKey(m, VK_INSERT);
            md.overwrite = !md.overwrite;
            return Check(t);
        case Op::Indent:
            m->AutoIndent = md.autoIndent = !md.autoIndent;
            return Check(t);
        case Op::Trim:
            m->TrimTrailingSpaces = md.trim = !md.trim;
            return Check(t);
        case Op::Margin:
            if (m->WordWrap() != wwNone) {
                m->SetRightMargin(s.a.X);
                m->UpdateWrap();
                t.Rewrapped();
            }
            return Check(t);
        case Op::Undo:
        case Op::Redo: {
            const bool undo = s.op == Op::Undo;
            if (undo ? !m->CanUndo() : !m->CanRedo()) return Check(t);
            return UndoOrRedo(t, undo);
        }
        default: break;
        }
        // An edit at a place.
        if (s.op == Op::SelectKey) {
            t.Place(a);
            // (The caret leaving its line may have trimmed the line of the other end.)
            const TPoint b = clampPlace(s.b);
            const TPoint ra = m->StoredPos(a.X, a.Y), rb = m->StoredPos(b.X, b.Y);
            m->SetSelection(ra.X, ra.Y, rb.X, rb.Y);
            md.Select(a, b);
        } else if (s.op == Op::EmptySelKey) {
            t.Place(a);
            // A row's end and the start of the row after it, where there is one.
            const TPoint r = m->StoredPos(a.X, a.Y);
            if (r.X == 0 && r.Y > 0 && m->Lines()->IsWrapped(r.Y)) {
                m->SetSelection(m->Lines()->LineLength(r.Y - 1), r.Y - 1, r.X, r.Y);
            } else {
                // (Shift+Right from a line's end to the next row's start, or past the end.)
                m->SetSelection(r.X, r.Y, r.X, r.Y);
            }
        } else if (s.op == Op::Moves) {
            // The wrapped editor takes the keys; its model takes the place each key put the
            // caret and checks that only the lines left and landed on changed. The plain
            // editor's caret is put at the same places (and its selection made the same), so
            // that the two texts stay the same.
            t.Place(a);
            if (&t == &plain) {
                for (std::size_t i = 0; i < landings.size(); ++i) {
                    const TPoint p = landings[i].first;
                    const TPoint r = m->StoredPos(p.X, p.Y);
                    m->SetCursor(r.X, r.Y);
                    md.Moved(p, landings[i].second, false);
                    if (md.HasSelection()) {
                        const TPoint ra = m->StoredPos(md.anchor.X, md.anchor.Y), rb = m->StoredPos(md.end.X, md.end.Y);
                        m->SetSelection(ra.X, ra.Y, rb.X, rb.Y);
                    }
                    const std::string wrong = Check(t);
                    if (!wrong.empty()) return "put at " + Where(p) + " (press " + std::to_string(i + 1) + "): " + wrong;
                }
                return {};
            }
            landings.clear();
            for (std::size_t i = 0; i < s.text.size(); ++i) {
                const MoveKey* k = std::find_if(std::begin(kMoveKeys), std::end(kMoveKeys),
                                                [&](const MoveKey& mk) { return mk.name == s.text[i]; });
                if (k == std::end(kMoveKeys)) continue;
                SendKey(m, k->key, k->shift);
                const int y = m->CurY();
                const bool atRowEnd = m->CurX() > 0 && m->CurX() == m->Lines()->LineLength(y) && y + 1 < m->Lines()->Count() &&
                                      m->Lines()->IsWrapped(y + 1);
                md.Moved(t.Caret(), (k->shift & ssShift) != 0, atRowEnd);
                landings.push_back({md.caret, (k->shift & ssShift) != 0});
                if (std::getenv("MEMO_MODEL_TRACE"))
                    std::fprintf(stderr, "  %c: caret %d,%d model %s\n", k->name, m->CurX(), m->CurY(), Where(md.caret).c_str());
                const std::string wrong = Check(t);
                if (!wrong.empty()) return "after " + std::string(1, k->name) + " (press " + std::to_string(i + 1) + "): " + wrong;
            }
            return {};
        } else if (s.op == Op::Arrows) {
            t.Place(a);
            const std::size_t colon = s.text.find(':');
            // The plain editor takes the presses that moved the wrapped one's caret in the text.
            const std::string presses = &t == &plain ? plainPresses : s.text.substr(0, colon);
            std::string moved;
            for (std::size_t i = 0; i < presses.size(); ++i) {
                const char p = presses[i];
                const bool right = p == 'R' || p == 'r', shift = p == 'r' || p == 'l';
                SendKey(m, right ? VK_RIGHT : VK_LEFT, shift ? TShiftState(ssShift) : TShiftState(0));
                if (md.Arrow(right ? 1 : -1, shift)) moved += p;
                if (std::getenv("MEMO_MODEL_TRACE"))
                    std::fprintf(stderr, "  %c: caret %d,%d sel %d model %s sel %s-%s rowEnd %d\n", p, m->CurX(), m->CurY(),
                                 int(m->HasSelection()), Where(md.caret).c_str(), Where(md.anchor).c_str(), Where(md.end).c_str(),
                                 int(md.rowEnd));
                const std::string wrong = Check(t);
                if (!wrong.empty()) return "after " + std::string(1, p) + " (press " + std::to_string(i + 1) + "): " + wrong;
            }
            // A bare press over a row boundary ends a selection without moving in the text: the
            // plain editor's selection is made as the wrapped one's.
            if (&t == &wrapped) {
                pressed = md;
                plainPresses = moved;
            }
            if (&t == &plain && (md.caret != pressed.caret || md.anchor != pressed.anchor || md.end != pressed.end)) {
                const Model& w = pressed;
                t.Place(w.end);
                const TPoint ra = m->StoredPos(w.anchor.X, w.anchor.Y), rb = m->StoredPos(w.end.X, w.end.Y);
                m->SetSelection(ra.X, ra.Y, rb.X, rb.Y);
                md.anchor = w.anchor;
                md.end = w.end;
                const std::string wrong = Check(t);
                if (!wrong.empty()) return "set as the wrapped editor: " + wrong;
            }
            if (colon == std::string::npos) return {};
        } else {
            t.Place(a);
        }
        const char key = s.op == Op::Arrows ? s.text.back() : s.text.empty() ? 'D' : s.text[0];
        std::string entryWrong;
        auto typeOne = [&](char c) {
            t.BeforeKey();
            if (c == '\t') {
                SendKey(m, VK_TAB);
            } else {
                SendChar(m, c);
                // A letter over a selection: two edits, the selection goes (the caret no further
                // than the end a trim left), then the letter is typed where it began.
                if (md.HasSelection()) {
                    const TPoint start = Before(md.end, md.anchor) ? md.end : md.anchor;
                    md.DeleteSelection(false);
                    const Tracked::Snap gone = t.Now();
                    if (int(md.Line().size()) < start.X) md.Line().resize(std::size_t(start.X), ' ');
                    md.caret = start;
                    md.Collapse();
                    t.Between(gone);
                }
            }
            const TPoint from = md.caret;
            const int length = int(md.Line().size());
            md.Type(c);
            t.AfterKey();
            // An overwrite tab is an entry from the caret before the key to the caret after it: of
            // no text where it moves on over the text, else the blanks that pad. Blanks put in at
            // the caret (at the line's end) may merge into the entry before, as typing does.
            if (c == '\t' && md.overwrite) {
                const TExUndoList* u = m->UndoList();
                const TUndo* e = u->Count() > 0 && u->Undone() == 0 ? u->Get(0) : nullptr;
                const std::string blanks(std::size_t(std::max(0, from.X + kTab - length)), ' ');
                const bool merges = from.X == length && e && e->FText.size() >= blanks.size() &&
                                    e->FText.compare(e->FText.size() - blanks.size(), blanks.size(), blanks) == 0;
                const bool right = e && TPoint{e->FAfterX, e->FAfterY} == md.caret &&
                                   (merges || (TPoint{e->FBeforeX, e->FBeforeY} == from && e->FText == blanks));
                if (entryWrong.empty() && !right)
                    entryWrong = "an overwrite tab at " + Where(from) + " recorded " +
                                 (e ? "\"" + e->FText + "\" " + Where({e->FBeforeX, e->FBeforeY}) + "-" +
                                          Where({e->FAfterX, e->FAfterY})
                                    : std::string("no entry"));
            }
        };
        switch (s.op) {
        case Op::Type:
            for (char c : s.text) typeOne(c);
            break;
        case Op::Enter:
            t.BeforeKey();
            SendKey(m, VK_RETURN);
            md.Enter();
            t.AfterKey();
            break;
        case Op::Back:
            t.BeforeKey();
            SendKey(m, VK_BACK);
            md.BackSpace();
            t.AfterKey();
            break;
        case Op::Del:
            t.BeforeKey();
            SendKey(m, VK_DELETE);
            md.Delete();
            t.AfterKey();
            break;
        case Op::CtrlY: {
            // On the last line the caret goes up a row: to the start of the row above, which
            // may be a continuation.
            const int row = m->CurY();
            const TPoint above = row > 0 ? m->TextPos(0, row - 1) : TPoint{0, 0};
            t.BeforeKey();
            SendChar(m, char(25));
            md.DeleteLine(above.X);
            t.AfterKey();
            break;
        }
        case Op::Paste: {
            Clipboard()->SetAsText(s.text);
            t.BeforeKey();
            SendKey(m, 'V', ssCtrl);
            const TPoint start = md.caret;
            md.Paste(s.text);
            t.AfterKey();
            // With wrap the caret goes back to where the paste began; without, it is put there,
            // so that both editors trim the same line ends.
            if (m->WordWrap() != wwNone)
                md.MoveTo(start);
            else
                t.Place(start);
            break;
        }
        case Op::SelectKey:
        case Op::EmptySelKey:
        case Op::Arrows:
            switch (key) {
            case 'B':
                t.BeforeKey();
                SendKey(m, VK_BACK);
                md.BackSpace();
                t.AfterKey();
                break;
            case 'S':
                t.BeforeKey();
                m->DeleteSelection();
                md.DeleteSelection(false);
                t.AfterKey();
                break;
            case 'X':
                t.BeforeKey();
                m->CutToClipBoard();
                md.DeleteSelection(false);
                t.AfterKey();
                break;
            case 'D':
                t.BeforeKey();
                SendKey(m, VK_DELETE);
                md.Delete();
                t.AfterKey();
                break;
            case 't': typeOne('\t'); break;
            default: typeOne(key); break;
            }
            break;
        default: break;
        }
        if (!entryWrong.empty()) return entryWrong;
        return Check(t);
    }
    static TPoint Caret(Tracked& t) { return t.Caret(); }

    std::string Check(Tracked& t, bool selection = true)
    {
        const std::vector<std::string> text = t.Text();
        if (text != t.model.lines) return "text " + Joined(text) + " for " + Joined(t.model.lines);
        if (t.Caret() != t.model.caret) return "caret " + Where(t.Caret()) + " for " + Where(t.model.caret);
        if (!selection) return {};
        if (t.m->HasSelection() != t.model.HasSelection())
            return std::string("selection ") + (t.m->HasSelection() ? "held" : "none") + " for " +
                   (t.model.HasSelection() ? "held" : "none");
        if (t.m->HasSelection()) {
            int sx, sy, ex, ey;
            t.m->GetSelection(sx, sy, ex, ey);
            TPoint a = t.model.anchor, b = t.model.end;
            if (Before(b, a)) std::swap(a, b);
            if (t.m->TextPos(sx, sy) != a || t.m->TextPos(ex, ey) != b)
                return "selection " + Where(t.m->TextPos(sx, sy)) + "-" + Where(t.m->TextPos(ex, ey)) + " for " + Where(a) +
                       "-" + Where(b);
        }
        return {};
    }

    // A step for both editors; the same text in both (but for blanks at line ends, which a
    // caret going back to where a paste began with wrap trims sooner).
    std::string Step(const StepData& s)
    {
        // Ctrl+Y takes a row: the same edit in both only on a line of one row.
        if (s.op == Op::CtrlY) {
            const int y = std::clamp(s.a.Y, 0, int(wrapped.model.lines.size()) - 1);
            const TPoint r = wrapped.m->StoredPos(0, y);
            if (wrapped.m->Lines()->IsWrapped(r.Y) ||
                (r.Y + 1 < wrapped.m->Lines()->Count() && wrapped.m->Lines()->IsWrapped(r.Y + 1)))
                return {};
        }
        for (Tracked* t : {&wrapped, &plain}) {
            const std::string wrong = Apply(*t, s);
            if (!wrong.empty()) return std::string(t == &wrapped ? "wrapped: " : "plain: ") + wrong;
        }
        if (Trimmed(wrapped.model.lines) != Trimmed(plain.model.lines))
            return "wrap on " + Joined(wrapped.model.lines) + " and off " + Joined(plain.model.lines);
        return {};
    }

    // Everything undone, each step giving back the text and caret before its entry (at the
    // end, before the first), then everything redone.
    std::string UndoAndRedoAll()
    {
        for (Tracked* t : {&wrapped, &plain}) {
            const char* who = t == &wrapped ? "wrapped: " : "plain: ";
            const bool trace = std::getenv("MEMO_MODEL_TRACE") != nullptr;
            for (int n = 0; t->m->CanUndo() && n < 1000; ++n) {
                if (trace) {
                    TUndo* e = t->m->UndoList()->Get(t->m->UndoList()->Undone());
                    std::string r;
                    if (auto* i = dynamic_cast<TInsertCharUndo*>(e)) {
                        for (char c : i->FReplaced) r += c ? c : '0';
                        r += " lead " + std::to_string(i->FLeadBlanks) + " trimmed " + std::to_string(i->FTrimmed) + " end " +
                             std::to_string(i->FTrimmedEnd);
                    }
                    std::fprintf(stderr, "  entry %s text \"%s\" replaced \"%s\" before %d,%d after %d,%d\n", typeid(*e).name(),
                                 e->FText.c_str(), r.c_str(), e->FBeforeX, e->FBeforeY, e->FAfterX, e->FAfterY);
                }
                const std::string wrong = UndoOrRedo(*t, true);
                if (trace) std::fprintf(stderr, "%sundo: %s caret %s\n", who, Joined(t->Text()).c_str(), Where(t->Caret()).c_str());
                if (!wrong.empty()) return std::string(who) + "undoing all, " + wrong;
            }
            for (int n = 0; t->m->CanRedo() && n < 1000; ++n) {
                const std::string wrong = UndoOrRedo(*t, false);
                if (trace) std::fprintf(stderr, "%sredo: %s caret %s\n", who, Joined(t->Text()).c_str(), Where(t->Caret()).c_str());
                if (!wrong.empty()) return std::string(who) + "redoing all, " + wrong;
            }
        }
        return {};
    }

    Tracked wrapped, plain;
    Model pressed;             // the wrapped editor's after its arrow presses
    std::string plainPresses;  // those of its presses that moved in the text
    std::vector<std::pair<TPoint, bool>> landings;  // where its move keys put the caret, with Shift or not
};

// A random sequence: its text, margin and steps.
struct Script {
    std::vector<std::string> text;
    int margin = 10;
    std::vector<StepData> steps;
};

// With moves, keys that move by rows, words and pages come between the steps, drawn apart so
// that the other steps are those of the same seed without them.
Script RandomScript(unsigned seed, int count, bool moves = false)
{
    std::mt19937 rnd(seed), moveRnd(seed * 7919u + 1u);
    auto pick = [&](int n) { return int(rnd() % unsigned(std::max(1, n))); };
    auto word = [&] {
        std::string w;
        for (int i = 1 + pick(6); i > 0; --i) w += pick(12) ? char('a' + pick(6)) : char(0xE0 + pick(8));
        return w;
    };
    Script sc;
    sc.margin = 6 + pick(14);
    for (int n = 1 + pick(4); n > 0; --n) {
        std::string l = std::string(std::size_t(pick(3) ? 0 : pick(7)), ' ');
        for (int i = pick(6); i > 0; --i) l += (pick(4) ? " " : "  ") + word();
        if (pick(4) == 0) l += std::string(std::size_t(1 + pick(8)), ' ');
        sc.text.push_back(l);
    }
    // Places are picked large and clamped to the text when the step runs.
    auto place = [&] { return TPoint{pick(4) ? pick(40) : 999, pick(6)}; };
    for (int i = 0; i < count; ++i) {
        if (moves && moveRnd() % 2 == 0) {
            StepData m{Op::Moves, {int(moveRnd() % 4 ? moveRnd() % 40 : 999), int(moveRnd() % 6)}};
            const int keys = int(std::size(kMoveKeys));
            char c = kMoveKeys[moveRnd() % unsigned(keys)].name;
            for (int n = 1 + int(moveRnd() % 8); n > 0; --n) {
                if (moveRnd() % 2 == 0) c = kMoveKeys[moveRnd() % unsigned(keys)].name;
                m.text += c;
            }
            sc.steps.push_back(m);
        }
        StepData s{Op::Type, place(), place(), {}};
        switch (pick(26)) {
        case 0:
        case 1:
        case 2:
            s.op = Op::Type;
            s.text = pick(3) ? word() : pick(2) ? " " : pick(2) ? "\t" : "  x";
            break;
        case 3:
        case 4: s.op = Op::Enter; break;
        case 5: s.op = Op::Back; break;
        case 6: s.op = Op::Del; break;
        case 7: s.op = Op::CtrlY; break;
        case 8:
            s.op = Op::Paste;
            s.text = word() + (pick(2) ? "\r\n  " + word() : " ") + (pick(3) ? "" : "\r\n" + word());
            break;
        case 9:
        case 10:
            s.op = Op::SelectKey;
            s.text = std::string(1, "DBxSX"[pick(5)]);
            break;
        case 11:
        case 12:
            s.op = Op::EmptySelKey;
            s.text = std::string(1, "DBxSX"[pick(5)]);
            break;
        case 13: s.op = Op::Overwrite; break;
        case 14: s.op = Op::Indent; break;
        case 15: s.op = Op::Trim; break;
        case 16:
        case 17:
        case 18: s.op = Op::Undo; break;
        case 19: s.op = Op::Redo; break;
        case 20:
            s.op = Op::Margin;
            s.a.X = 5 + pick(16);
            break;
        case 22:
        case 23:
        case 24:
        case 25: {
            // Arrow keys, runs of one way mostly, with Shift or not, then perhaps a key over
            // what they selected.
            s.op = Op::Arrows;
            char c = "RLrl"[pick(4)];
            for (int n = 1 + pick(8); n > 0; --n) {
                if (pick(3) == 0) c = "RLrl"[pick(4)];
                s.text += c;
            }
            if (pick(4) != 0) s.text += std::string(":") + (pick(3) ? pick(2) ? char('a' + pick(6)) : char(0xE0 + pick(8)) : "tDBt"[pick(4)]);
            break;
        }
        default: s.op = Op::Enter; break;
        }
        sc.steps.push_back(s);
    }
    return sc;
}

// Sequences that once went wrong, by hand.
std::vector<std::pair<const char*, Script>> Scripted()
{
    std::vector<std::pair<const char*, Script>> out;
    // Ctrl+Y on the first of two lines, the second empty, then undo.
    out.push_back({"undo of ctrl+y above an empty line", {{"ab", ""}, 20, {{Op::CtrlY, {0, 0}}, {Op::Undo}, {Op::Redo}, {Op::Undo}}}});
    out.push_back({"undo of ctrl+y of the only line", {{"ab"}, 20, {{Op::CtrlY, {1, 0}}, {Op::Undo}, {Op::Type, {2, 0}, {}, "c"}}}});
    // Enter at the end of a wrapped run of blanks, auto-indent on, then typing and undo.
    out.push_back({"enter in a wrapped run of blanks",
                   {{"ab", std::string(10, ' ')}, 6, {{Op::Enter, {4, 1}}, {Op::Type, {4, 2}, {}, "x"}, {Op::Undo}, {Op::Undo}}}});
    out.push_back({"enter after wrapped blanks",
                   {{"ab", "  " + std::string(10, ' ') + "cd"}, 6, {{Op::Enter, {5, 1}}, {Op::Undo}, {Op::Redo}}}});
    // A selection of no text (a row's end and the next row's start) and Delete, Backspace, a letter.
    for (const char* k : {"D", "B", "x", "S", "X"})
        out.push_back({"a selection of no text", {{"aaaa bbbb cccc dddd"}, 10, {{Op::EmptySelKey, {5, 0}, {}, k}, {Op::Undo}, {Op::Redo}}}});
    // Overwrite typing after an auto-indented Enter in a wrapped paragraph, undone and redone.
    out.push_back({"overwrite after an indented enter",
                   {{"  ab cd ef gh ij"}, 8,
                    {{Op::Overwrite}, {Op::Enter, {5, 0}}, {Op::Type, {2, 1}, {}, "e"}, {Op::Undo}, {Op::Redo}}}});
    out.push_back({"overwrite after enter at a line's start",
                   {{" abcdef"}, 20, {{Op::Overwrite}, {Op::Enter, {0, 0}}, {Op::Type, {0, 1}, {}, "x"}, {Op::Undo}, {Op::Redo}}}});
    out.push_back({"overwrite after enter, undone and redone in insert mode",
                   {{" abcdef"}, 20,
                    {{Op::Overwrite}, {Op::Enter, {0, 0}}, {Op::Type, {0, 1}, {}, "x"}, {Op::Overwrite}, {Op::Undo}, {Op::Redo}}}});
    out.push_back({"overwrite after enter in a wrapped line",
                   {{" abcdefghijk"}, 11, {{Op::Overwrite}, {Op::Enter, {0, 0}}, {Op::Type, {0, 1}, {}, "x"}, {Op::Undo}, {Op::Redo}}}});
    out.push_back({"overwrite undone and redone", {{"abc"}, 20, {{Op::Overwrite}, {Op::Type, {0, 0}, {}, "e"}, {Op::Undo}, {Op::Redo}}}});
    out.push_back({"enter before an indented word", {{"    one two"}, 30, {{Op::Enter, {8, 0}}, {Op::Undo}, {Op::Redo}}}});
    out.push_back({"enter without auto-indent", {{"    ab"}, 30, {{Op::Indent}, {Op::Enter, {4, 0}}, {Op::Undo}, {Op::Redo}}}});
    out.push_back({"ctrl+y of the last line", {{"a", "b", "c"}, 30, {{Op::CtrlY, {0, 2}}, {Op::Undo}, {Op::Redo}, {Op::Undo}}}});
    out.push_back({"a tab in overwrite mode inside the line",
                   {{"abcdefgh"}, 30, {{Op::Overwrite}, {Op::Type, {1, 0}, {}, "\t"}, {Op::Type, {6, 0}, {}, "\tx"}, {Op::Undo}, {Op::Redo}}}});
    // An overwrite tab over the text is an entry of no text; the letter typed after it merges into it.
    out.push_back({"a letter after an overwrite tab, undone",
                   {{"abcdefghij"}, 8, {{Op::Overwrite}, {Op::Type, {2, 0}, {}, "\tX"}, {Op::Undo}, {Op::Undo}, {Op::Redo}}}});
    out.push_back({"overwrite at a row's end",
                   {{"  aaaa bbbb cccc", "dd"}, 8,
                    {{Op::Overwrite}, {Op::Enter, {4, 0}}, {Op::Type, {7, 1}, {}, "eea"}, {Op::Undo}, {Op::Redo}}}});
    // Right from the end of a wrapped row to the next row's start and on, as Left comes back.
    out.push_back({"right across wrapped rows", {{"ab cd ef gh ij"}, 6, {{Op::Arrows, {0, 0}, {}, "RRRRRRRRRRRRRRRRR"},
                                                                         {Op::Arrows, {14, 0}, {}, "LLLLLLLLLLLLLLLLL"},
                                                                         {Op::Arrows, {0, 0}, {}, "rrrrr:D"},
                                                                         {Op::Undo}, {Op::Redo}}}});
    // A tab over a held selection, in overwrite and insert mode: the selection ends.
    out.push_back({"an overwrite tab over a held selection",
                   {{"abcdefghij"}, 20, {{Op::Overwrite}, {Op::Arrows, {0, 0}, {}, "rr:t"}, {Op::Arrows, {6, 0}, {}, "r:D"}, {Op::Undo}, {Op::Redo}}}});
    out.push_back({"a tab over a held selection",
                   {{"abcdefghij"}, 20, {{Op::Arrows, {0, 0}, {}, "rr:t"}, {Op::Arrows, {6, 0}, {}, "r:D"}, {Op::Undo}, {Op::Undo}}}});
    // An overwrite tab past the paragraph's end pads it: its undo puts the caret back where the key found it.
    out.push_back({"an overwrite tab near the end", {{"abcdefgh"}, 20, {{Op::Overwrite}, {Op::Type, {6, 0}, {}, "\t"}, {Op::Undo}, {Op::Redo}}}});
    // Backspace at the start of a line that ends in blanks (the caret leaving it takes them),
    // and onto one: the undo gives them back.
    out.push_back({"backspace from a line ending in blanks", {{"ab", "cd  "}, 20, {{Op::Back, {0, 1}}, {Op::Undo}, {Op::Redo}, {Op::Undo}}}});
    out.push_back({"backspace onto end blanks", {{"ab cd  ", "ef"}, 20, {{Op::Back, {0, 1}}, {Op::Undo}, {Op::Redo}}}});
    out.push_back({"a caret pad taken by a backspace",
                   {{"ab", ""}, 20, {{Op::Type, {2, 0}, {}, "x"}, {Op::Arrows, {0, 1}, {}, "rl:B"}, {Op::Undo}, {Op::Undo}, {Op::Redo}, {Op::Redo}}}});
    return out;
}

std::string RunScript(TComponent* owner, const Script& sc, std::string& steps)
{
    Run run(owner, sc.text, sc.margin);
    Clipboard()->Clear();
    for (const StepData& s : sc.steps) {
        steps += Describe(s) + "; ";
        const std::string wrong = run.Step(s);
        if (std::getenv("MEMO_MODEL_TRACE"))
            std::fprintf(stderr, "%s\n  W %s caret %s entries %d undone %d\n  P %s caret %s\n", Describe(s).c_str(),
                         Joined(run.wrapped.Text()).c_str(), Where(run.wrapped.Caret()).c_str(),
                         run.wrapped.m->UndoList()->Count(), run.wrapped.m->UndoList()->Undone(),
                         Joined(run.plain.Text()).c_str(), Where(run.plain.Caret()).c_str());
        if (!wrong.empty()) return wrong;
    }
    return run.UndoAndRedoAll();
}

}  // namespace

TEST(MemoTextModel, ScriptedSequencesKeepTheTextsMeaning)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    for (const auto& [what, sc] : Scripted()) {
        std::string steps;
        const std::string wrong = RunScript(owner.get(), sc, steps);
        EXPECT_EQ(wrong, "") << what << " (margin " << sc.margin << "): " << Joined(sc.text) << ": " << steps;
    }
}

namespace {

void RunRandom(bool moves)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    const char* seedVar = std::getenv("MEMO_MODEL_SEED");
    const char* runsVar = std::getenv("MEMO_MODEL_RUNS");
    const unsigned base = seedVar ? unsigned(std::atoi(seedVar)) : 5150;
    const unsigned runs = runsVar ? unsigned(std::atoi(runsVar)) : seedVar ? 1 : 150;
    int failures = 0;
    for (unsigned run = 0; run < runs; ++run) {
        const Script sc = RandomScript(base + run, 40, moves);
        std::string steps;
        const std::string wrong = RunScript(owner.get(), sc, steps);
        if (!wrong.empty() && ++failures <= 10)
            ADD_FAILURE() << "seed " << base + run << " (margin " << sc.margin << ") " << Joined(sc.text) << ": " << steps
                          << "-> " << wrong;
        if (failures >= (runsVar ? int(runs) : 5)) break;
    }
    std::printf("%d of %u sequences failed\n", failures, runs);
    EXPECT_EQ(failures, 0);
}

}  // namespace

// MEMO_MODEL_RUNS=20000 runs that many sequences; MEMO_MODEL_SEED=n the one of seed n (with
// MEMO_MODEL_RUNS, that many from it on); MEMO_MODEL_TRACE=1 shows the texts after each step.
TEST(MemoTextModel, RandomSequencesKeepTheTextsMeaning) { RunRandom(false); }

// The same sequences with Up, Down, Home, End, the page keys and Ctrl+arrows between the
// steps, with and without Shift, across wrapped rows: after each key only the line the caret
// left (its end blanks) and the one it landed on (padded up to it) have changed.
TEST(MemoTextModel, RandomMovesChangeOnlyTheLinesLeftAndLandedOn) { RunRandom(true); }
