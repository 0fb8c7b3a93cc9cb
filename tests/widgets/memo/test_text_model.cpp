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

// What the text is: lines, a caret and a selection (anchor and end; none when equal).
struct Model {
    std::vector<std::string> lines{""};
    TPoint caret{0, 0}, anchor{0, 0}, end{0, 0};
    bool overwrite = false, autoIndent = true, trim = false;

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
                                        "empty sel+key", "overwrite", "indent", "trim",  "undo",   "redo",  "margin"};
    std::string d = names[int(s.op)];
    if (s.op != Op::Undo && s.op != Op::Redo && s.op != Op::Overwrite && s.op != Op::Indent && s.op != Op::Trim)
        d += " at " + Where(s.a);
    if (s.op == Op::SelectKey) d += "-" + Where(s.b);
    std::string t;
    for (char c : s.text) t += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    if (!t.empty()) d += " \"" + t + "\"";
    return d;
}

// An editor with its model and the texts its edits held, for undo and redo.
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
    // The caret to a place in the text, in the editor through its rows.
    void Place(TPoint t)
    {
        const TPoint r = m->StoredPos(t.X, t.Y);
        m->SetCursor(r.X, r.Y);
        model.MoveTo(t);
    }
    // Before an edit: what undo must give back.
    void BeforeEdit()
    {
        kept = held;
        keptAt = at;
        held.resize(std::size_t(at + 1));
        held.back().lines = model.lines;
        held.back().caret = model.caret;
    }
    void AfterEdit()
    {
        held.push_back({model.lines, model.caret});
        at = int(held.size()) - 1;
    }
    // An edit that recorded nothing (the editor can still redo) leaves the texts after it.
    void RecordedNothing()
    {
        if (!m->CanRedo()) return;
        held = kept;
        at = keptAt;
    }

    struct Held {
        std::vector<std::string> lines;
        TPoint caret;
    };
    TExMemo* m = nullptr;
    Model model;
    std::vector<Held> held;  // the texts before and after the edits so far
    int at = 0;              // the one the editor holds now
    std::vector<Held> kept;
    int keptAt = 0;
};

struct Run {
    Run(TComponent* owner, const std::vector<std::string>& text, int margin)
        : wrapped(owner, text, wwRightMargin, margin), plain(owner, text, wwNone, margin)
    {
        for (Tracked* t : {&wrapped, &plain}) t->held.push_back({text, {0, 0}});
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
            }
            return Check(t);
        case Op::Undo:
        case Op::Redo: {
            const bool undo = s.op == Op::Undo;
            if (undo ? !m->CanUndo() : !m->CanRedo()) return Check(t);
            undo ? m->Undo() : m->Redo();
            const std::vector<std::string> now = t.Text();
            // The text held before (undo) or after (redo) an edit: the same, or failing that the
            // same but for blanks at line ends (a caret leaving a line while entries stood undone
            // trims it, and undo gives back only what was trimmed after its edit).
            int found = -1;
            for (const bool exact : {true, false}) {
                auto same = [&](int k) {
                    return exact ? t.held[std::size_t(k)].lines == now : Trimmed(t.held[std::size_t(k)].lines) == Trimmed(now);
                };
                if (undo) {
                    for (int k = t.at - 1; k >= 0 && found < 0; --k)
                        if (same(k)) found = k;
                } else {
                    for (int k = t.at + 1; k < int(t.held.size()) && found < 0; ++k)
                        if (same(k)) found = k;
                }
            }
            if (found < 0) return std::string(undo ? "undo" : "redo") + " gave " + Joined(now) + ", a text never held";
            t.at = found;
            md.lines = now;
            md.caret = Caret(t);
            md.Collapse();
            // An undone deletion selects the text it gives back.
            if (m->HasSelection()) {
                int sx, sy, ex, ey;
                m->GetSelection(sx, sy, ex, ey);
                md.anchor = m->TextPos(sx, sy);
                md.end = m->TextPos(ex, ey);
            }
            return Check(t, false);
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
        } else {
            t.Place(a);
        }
        t.BeforeEdit();
        const char key = s.text.empty() ? 'D' : s.text[0];
        switch (s.op) {
        case Op::Type:
            for (char c : s.text) {
                if (c == '\t')
                    SendKey(m, VK_TAB);
                else
                    SendChar(m, c);
                md.Type(c);
            }
            break;
        case Op::Enter:
            SendKey(m, VK_RETURN);
            md.Enter();
            break;
        case Op::Back:
            SendKey(m, VK_BACK);
            md.BackSpace();
            break;
        case Op::Del:
            SendKey(m, VK_DELETE);
            md.Delete();
            break;
        case Op::CtrlY: {
            // On the last line the caret goes up a row: to the start of the row above, which
            // may be a continuation.
            const int row = m->CurY();
            const TPoint above = row > 0 ? m->TextPos(0, row - 1) : TPoint{0, 0};
            SendChar(m, char(25));
            md.DeleteLine(above.X);
            break;
        }
        case Op::Paste: {
            Clipboard()->SetAsText(s.text);
            SendKey(m, 'V', ssCtrl);
            const TPoint start = md.caret;
            md.Paste(s.text);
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
            switch (key) {
            case 'B':
                SendKey(m, VK_BACK);
                md.BackSpace();
                break;
            case 'S':
                m->DeleteSelection();
                md.DeleteSelection(false);
                break;
            case 'X':
                m->CutToClipBoard();
                md.DeleteSelection(false);
                break;
            case 'D':
                SendKey(m, VK_DELETE);
                md.Delete();
                break;
            default:
                // Two edits: the selection goes, then the letter is typed.
                SendChar(m, key);
                if (md.HasSelection()) {
                    md.DeleteSelection(true);
                    t.AfterEdit();
                }
                md.Type(key);
                break;
            }
            break;
        default: break;
        }
        t.AfterEdit();
        t.RecordedNothing();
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
                t->m->Undo();
                if (trace) std::fprintf(stderr, "%sundo: %s caret %s\n", who, Joined(t->Text()).c_str(), Where(t->Caret()).c_str());
            }
            if (Trimmed(t->Text()) != Trimmed(t->held.front().lines))
                return std::string(who) + "undo of all " + Joined(t->Text()) + " for " + Joined(t->held.front().lines);
            for (int n = 0; t->m->CanRedo() && n < 1000; ++n) {
                t->m->Redo();
                if (trace) std::fprintf(stderr, "%sredo: %s caret %s\n", who, Joined(t->Text()).c_str(), Where(t->Caret()).c_str());
            }
            // The last text an edit left, before later undos.
            int last = int(t->held.size()) - 1;
            if (Trimmed(t->Text()) != Trimmed(t->held[std::size_t(last)].lines))
                return std::string(who) + "redo of all " + Joined(t->Text()) + " for " + Joined(t->held[std::size_t(last)].lines);
        }
        return {};
    }

    Tracked wrapped, plain;
};

// A random sequence: its text, margin and steps.
struct Script {
    std::vector<std::string> text;
    int margin = 10;
    std::vector<StepData> steps;
};

Script RandomScript(unsigned seed, int count)
{
    std::mt19937 rnd(seed);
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
        StepData s{Op::Type, place(), place(), {}};
        switch (pick(22)) {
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
    out.push_back({"overwrite at a row's end",
                   {{"  aaaa bbbb cccc", "dd"}, 8,
                    {{Op::Overwrite}, {Op::Enter, {4, 0}}, {Op::Type, {7, 1}, {}, "eea"}, {Op::Undo}, {Op::Redo}}}});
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
            std::fprintf(stderr, "%s\n  W %s caret %s\n  P %s caret %s\n", Describe(s).c_str(),
                         Joined(run.wrapped.Text()).c_str(), Where(run.wrapped.Caret()).c_str(),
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

// MEMO_MODEL_RUNS=20000 runs that many sequences; MEMO_MODEL_SEED=n the one of seed n (with
// MEMO_MODEL_RUNS, that many from it on); MEMO_MODEL_TRACE=1 shows the texts after each step.
TEST(MemoTextModel, RandomSequencesKeepTheTextsMeaning)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    const char* seedVar = std::getenv("MEMO_MODEL_SEED");
    const char* runsVar = std::getenv("MEMO_MODEL_RUNS");
    const unsigned base = seedVar ? unsigned(std::atoi(seedVar)) : 5150;
    const unsigned runs = runsVar ? unsigned(std::atoi(runsVar)) : seedVar ? 1 : 150;
    int failures = 0;
    for (unsigned run = 0; run < runs; ++run) {
        const Script sc = RandomScript(base + run, 40);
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
