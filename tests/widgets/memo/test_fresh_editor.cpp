// Random sequences of edits, moves, searches, resizes and saves: after every step the editor
// is compared with a fresh editor given the same text, the same width and the same caret,
// selection and view (not the same rows): the rows, the caret and the selection on them, the
// picture and what a search finds are the fresh editor's. A second editor without word wrap
// takes the same edits at the same places in the text, and holds the same text and the same
// markers (one on each line at the start), each on a line of the text and in their order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/system/Clipboard.h"
#include "widgets/memo/MemoMarkers.h"

using namespace memo;
using namespace platform;
using memotest::Place;
using memotest::PlaceOf;
using memotest::RowOf;
using memotest::SamePicture;

namespace {

struct Setup {
    TWordWrap wrap = wwRightMargin;
    bool trim = false;
    bool styled = false;  // the log window's styler (quotes and comments run on over lines)
    bool urls = true;
    bool bars = false;       // both scroll bars (the rows are then compared with no fresh editor)
    bool smartTabs = false;
    int margin = 20;
    int width = 300;
};

constexpr int kHeight = 160;

// An editor with its own styler, made and freed together.
struct Editor {
    Editor(TComponent* owner, const Setup& s, TWordWrap wrap)
    {
        m = new TExMemo(owner);
        m->SetBounds(0, 0, s.width, kHeight);
        m->HandleNeeded();
        if (s.styled) {
            styler = new TExHTMLMemoStyler(owner);
            SetupLogMemo(*m, *styler);
            styler->BracketEndsAtLineEnd = false;
        }
        m->SetUrlAware(s.urls);
        // No scroll bars: whether one shows hangs on whether it showed before (a text that
        // fits either way keeps the bar it had), and the width the rows are cut at with it.
        m->SetScrollBars(s.bars ? ssBoth : ssNone);
        m->SetRightMargin(s.margin);
        m->SetWordWrap(wrap);
        m->TrimTrailingSpaces = s.trim;
        m->SmartTabs = s.smartTabs;
        m->SetHideSelection(false);
    }
    ~Editor()
    {
        delete m;
        delete styler;
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
    TExMemo* m = nullptr;
    TExHTMLMemoStyler* styler = nullptr;
};

void Load(TExMemo* m, const std::vector<std::string>& text)
{
    m->Lines()->Clear();
    for (const std::string& l : text) m->Lines()->Add(l);
    m->ClearUndoList();
    m->SetCursor(0, 0);
}

// The text of an editor without wrap: its lines.
std::vector<std::string> LinesOf(TExMemo& m)
{
    std::vector<std::string> out;
    for (int i = 0; i < m.Lines()->Count(); ++i) out.push_back(m.Lines()->Get(i));
    return out;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "|";
    return s;
}

// Row i as read, a continuation marked with a leading "+".
std::string Row(TExMemo& m, int i) { return (m.Lines()->IsWrapped(i) ? "+" : "") + m.Lines()->Get(i); }

// The markers' lines, in the order they were added.
std::string MarkerLines(TExMemo& m)
{
    std::string s;
    const TExMarkers& markers = m.MarkerList()->Markers();
    for (int i = 0; i < markers.Count(); ++i) s += std::to_string(markers.Items(i)->LineNumber) + " ";
    return s;
}

// One sequence: the editor under test, the plain editor beside it, and what went wrong.
struct Sequence {
    Sequence(TComponent* o, unsigned seed) : owner(o), rnd(seed)
    {
        const int kind = Pick(8);
        setup.wrap = kind < 2 ? wwNone : kind < 6 ? wwRightMargin : wwClientWidth;
        setup.trim = Pick(2) == 1;
        setup.styled = Pick(2) == 1;
        setup.urls = Pick(3) != 0;
        setup.margin = 14 + Pick(14);
        setup.width = 220 + Pick(160);
        setup.bars = Pick(4) == 0;
        setup.smartTabs = Pick(3) == 0;
        longText = Pick(4) == 0;
        editedEditor = std::make_unique<Editor>(owner, setup, setup.wrap);
        plainEditor = std::make_unique<Editor>(owner, setup, wwNone);
        edited = editedEditor->m;
        plain = plainEditor->m;
        const std::vector<std::string> text = Text();
        Load(edited, text);
        Load(plain, text);
        first = text;
        // A marker on every line: those of the wrapped editor move as the plain editor's do.
        for (int p = 0; p < int(text.size()); ++p)
            for (TExMemo* m : {edited, plain}) m->AddMarker(p, 0, std::to_string(p));
        // A copy of nothing leaves the clipboard as it was: each sequence starts from an
        // empty one, so that its seed alone replays it.
        Clipboard()->Clear();
    }

    int Pick(int n) { return int(rnd() % unsigned(std::max(1, n))); }
    std::string Word()
    {
        // Now and then what opens or closes a state, a URL or a keyword.
        static const char* const odd[] = {"'", "\"", "<!--", "-->", "http://a.b", "ERROR:", "12.5"};
        if (setup.styled && Pick(12) == 0) return odd[Pick(7)];
        std::string w;
        for (int i = 1 + Pick(7); i > 0; --i) w += char('a' + Pick(26));
        return w;
    }
    std::vector<std::string> Text()
    {
        std::vector<std::string> lines(std::size_t(2 + Pick(4)));
        for (std::string& l : lines) {
            for (int i = Pick(14); i > 0; --i) l += (l.empty() ? "" : Pick(6) ? " " : "  ") + Word();
            if (Pick(5) == 0) l += "  ";
        }
        // A paragraph far longer than the view, words and runs without a blank: an edit in it
        // leaves rows past the view cut short.
        if (longText) {
            std::string para;
            if (Pick(2)) {
                // Letters without a blank: cut hard, so that new cuts never meet the old ones.
                para = std::string(9000, 'a');
                for (char& c : para) c = char('a' + Pick(26));
            }
            while (para.size() < 9000)
                para += Pick(5) ? Word() + " " : std::string(std::size_t(20 + Pick(900)), char('a' + Pick(26))) + " ";
            lines.insert(lines.begin() + 1, para + " end");
        }
        return lines;
    }
    // A place in the text: a line and a column at most at its end.
    TPoint TextPlace()
    {
        const std::vector<std::string> text = LinesOf(*plain);
        // In a long text, half the places are in the first third of its longest line.
        if (longText && Pick(2)) {
            std::size_t line = 0;
            for (std::size_t i = 1; i < text.size(); ++i)
                if (text[i].size() > text[line].size()) line = i;
            return {Pick(int(text[line].size() / 3) + 1), int(line)};
        }
        const int line = Pick(int(text.size()));
        return {Pick(int(text[std::size_t(line)].size()) + 1), line};
    }
    // The plain editor's caret and selection where the edited editor's are, in the text.
    void Follow()
    {
        int sx, sy, ex, ey;
        edited->GetSelection(sx, sy, ex, ey);
        const TPoint c = edited->TextPos(edited->CurX(), edited->CurY());
        // A caret already there stays: set anew past a line's end, it would pad the line.
        if (c.X != plain->CurX() || c.Y != plain->CurY() || plain->HasSelection()) plain->SetCursor(c.X, c.Y);
        if (edited->HasSelection()) {
            const TPoint a = edited->TextPos(sx, sy), b = edited->TextPos(ex, ey);
            plain->SetSelection(a.X, a.Y, b.X, b.Y);
        }
    }
    // A caret taken past a line's end pads it with blanks, and one leaving a line trims its
    // blanks (by keys and the mouse, which only the edited editor takes): the plain editor's caret goes where the
    // edited one padded a line, and passes through a line it trimmed, so that a later edit
    // there finds the same blanks.
    void PassThroughPaddedAndTrimmed()
    {
        const std::vector<std::string> plainText = LinesOf(*plain);
        for (int y = 0; y < edited->ParagraphCount() && y < int(plainText.size()); ++y) {
            const std::string e = edited->ParagraphText(y), &p = plainText[std::size_t(y)];
            const std::string &longer = e.size() > p.size() ? e : p, &shorter = e.size() > p.size() ? p : e;
            if (!(longer.size() > shorter.size() && longer.compare(0, shorter.size(), shorter) == 0 &&
                  longer.find_first_not_of(' ', shorter.size()) == std::string::npos))
                continue;
            plain->SetCursor(&longer == &e ? int(e.size()) : 0, y);
            if (&longer == &e) continue;
            // The plain caret leaves the line now, so that it trims it even when the edited
            // caret came back to it (a press elsewhere and a drag back); it goes to a line
            // without blanks at its end, which it trims nothing from when it leaves.
            for (int z = 0; z < int(plainText.size()); ++z)
                if (z != y && (plainText[std::size_t(z)].empty() || plainText[std::size_t(z)].back() != ' ')) {
                    plain->SetCursor(0, z);
                    break;
                }
        }
    }
    void CaretAt(const TPoint& t)
    {
        const TPoint r = RowOf(*edited, {t});
        edited->SetCursor(r.X, r.Y);
        plain->SetCursor(t.X, t.Y);
    }
    void SelectBetween(TPoint a, TPoint b)
    {
        if (b.Y < a.Y || (b.Y == a.Y && b.X < a.X)) std::swap(a, b);
        CaretAt(a);
        const TPoint ra = RowOf(*edited, {a}), rb = RowOf(*edited, {b});
        edited->SetSelection(ra.X, ra.Y, rb.X, rb.Y);
        plain->SetSelection(a.X, a.Y, b.X, b.Y);
    }
    // Drops the selection of m on the cell of text place t, scrolled into view first.
    static void DropAt(TExMemo* m, const TPoint& r)
    {
        if (r.Y < m->TopLine() || r.Y >= m->TopLine() + m->GetVisible(1)) m->DoScroll(SB_VERT, r.Y - m->TopLine());
        if (r.X < m->LeftCol() || r.X >= m->LeftCol() + m->GetVisible(0) - 1) m->SetLeftCol(std::max(0, r.X - 3));
        const TRect cell = m->CellRect(r.X - m->LeftCol(), r.Y - m->TopLine());
        m->DragDrop(m, cell.Left + 1, cell.Top + 2);
    }

    // A cell in view, perhaps past the end of its row.
    TPoint CellInView()
    {
        TExMemo& e = *edited;
        const int rows = std::max(1, std::min(e.GetVisible(1), e.Lines()->Count() - e.TopLine()));
        const int row = e.TopLine() + Pick(rows);
        const int length = row < e.Lines()->Count() ? e.Lines()->LineLength(row) : 0;
        int col = Pick(3) ? length + Pick(6) : Pick(length + 1);
        col = std::clamp(col, e.LeftCol(), e.LeftCol() + std::max(0, e.GetVisible(0) - 2));
        const TRect cell = e.CellRect(col - e.LeftCol(), row - e.TopLine());
        return {cell.Left + 1, cell.Top + 2};
    }
    // Text with a tab in it, now and then over two lines.
    std::string WithTab() { return Word() + "\t" + Word() + (Pick(3) ? std::string() : "\r\n\t" + Word()); }

    // One random step; what it was, for the report. moved: the caret moved (and stays in view).
    std::string Step(bool& moved)
    {
        Follow();
        moved = true;
        TExMemo* const both[] = {edited, plain};
        switch (Pick(33)) {
        case 24:
            moved = false;
            setup.wrap = setup.wrap == wwNone ? (Pick(2) ? wwRightMargin : wwClientWidth) : wwNone;
            edited->SetWordWrap(setup.wrap);
            return "wrap " + std::to_string(int(setup.wrap));
        case 25:
            moved = false;
            setup.trim = !setup.trim;
            for (TExMemo* m : both) m->TrimTrailingSpaces = setup.trim;
            return std::string("trim ") + (setup.trim ? "on" : "off");
        case 26:
            moved = false;
            for (TExMemo* m : both) SendKey(m, VK_INSERT);
            overwrite = !overwrite;
            return std::string("overwrite ") + (overwrite ? "on" : "off");
        case 27:
            CaretAt(TextPlace());
            for (TExMemo* m : both) SendKey(m, VK_BACK, ssCtrl);
            return "ctrl+backspace";
        case 28: {
            CaretAt(TextPlace());
            const std::string s = WithTab();
            if (Pick(2)) {
                for (TExMemo* m : both) m->InsertText(s);
                return "insert a tab";
            }
            Clipboard()->SetAsText(s);
            for (TExMemo* m : both) SendKey(m, 'V', ssCtrl);
            return "paste a tab";
        }
        case 29: {
            // A drag of the mouse, from and to cells perhaps past the rows' ends; a letter
            // typed over what it selected.
            const TPoint a = CellInView(), b = CellInView();
            SendMouse(edited, WM_LBUTTONDOWN, a.X, a.Y);
            SendMouse(edited, WM_MOUSEMOVE, b.X, b.Y, ssLeft);
            SendMouse(edited, WM_LBUTTONUP, b.X, b.Y);
            PassThroughPaddedAndTrimmed();
            if (Pick(2)) return "mouse drag";
            Follow();
            const char c = char('a' + Pick(26));
            for (TExMemo* m : both) SendChar(m, c);
            return std::string("mouse drag and type ") + c;
        }
        case 30: {
            const TPoint a = CellInView();
            SendMouse(edited, WM_LBUTTONDOWN, a.X, a.Y);
            SendMouse(edited, WM_LBUTTONUP, a.X, a.Y);
            PassThroughPaddedAndTrimmed();
            return "click in view";
        }
        case 31: {
            CaretAt(TextPlace());
            const std::string w = Word();
            for (TExMemo* m : both) {
                for (char c : w) SendChar(m, c);
                SendKey(m, VK_TAB);
                for (char c : w) SendChar(m, c);
            }
            return "type " + w + " tab " + w;
        }
        case 32: {
            // Shift with the arrows from a caret past a line's end, then a letter.
            const TPoint a = CellInView();
            SendMouse(edited, WM_LBUTTONDOWN, a.X, a.Y);
            SendMouse(edited, WM_LBUTTONUP, a.X, a.Y);
            static const platform::Word keys[] = {VK_DOWN, VK_UP, VK_LEFT, VK_RIGHT};
            for (int i = 1 + Pick(3); i > 0; --i) SendKey(edited, keys[Pick(4)], ssShift);
            PassThroughPaddedAndTrimmed();
            Follow();
            const char c = char('a' + Pick(26));
            for (TExMemo* m : both) SendChar(m, c);
            return std::string("click, shift keys and type ") + c;
        }
        case 0:
        case 1: {
            CaretAt(TextPlace());
            std::string s = Pick(3) ? std::string(1, char('a' + Pick(26))) : " ";
            if (Pick(3) == 0) s += Word();
            for (TExMemo* m : both)
                for (char c : s) SendChar(m, c);
            return "type \"" + s + "\"";
        }
        case 2:
            CaretAt(TextPlace());
            for (TExMemo* m : both) SendKey(m, VK_BACK);
            return "backspace";
        case 3:
            CaretAt(TextPlace());
            for (TExMemo* m : both) SendKey(m, VK_DELETE);
            return "delete";
        case 4:
            CaretAt(TextPlace());
            for (TExMemo* m : both) SendKey(m, VK_RETURN);
            return "enter";
        case 5: {
            CaretAt(TextPlace());
            const std::string s = Word() + (Pick(2) ? "\r\n" + Word() : std::string(" ")) + (Pick(3) ? "" : "\r\n");
            for (TExMemo* m : both) m->InsertText(s);
            return "paste";
        }
        case 6:
            SelectBetween(TextPlace(), TextPlace());
            for (TExMemo* m : both) m->DeleteSelection();
            return "delete a selection";
        case 7:
            SelectBetween(TextPlace(), TextPlace());
            for (TExMemo* m : both) m->CutToClipBoard();
            return "cut";
        case 8: {
            SelectBetween(TextPlace(), TextPlace());
            const char c = Pick(4) ? char('a' + Pick(26)) : ' ';
            for (TExMemo* m : both) SendChar(m, c);
            return std::string("type over a selection: ") + c;
        }
        case 9: {
            SelectBetween(TextPlace(), TextPlace());
            edited->CopyToClipBoard();
            CaretAt(TextPlace());
            for (TExMemo* m : both) m->PasteFromClipBoard();
            return "copy and paste";
        }
        case 10:
        case 11:
            moved = edited->CanUndo();
            for (TExMemo* m : both) m->Undo();
            return "undo";
        case 12:
            moved = edited->CanRedo();
            for (TExMemo* m : both) m->Redo();
            return "redo";
        case 13: {
            const std::string w = Word().substr(0, 2);
            // A search that finds nothing leaves the caret where it was.
            moved = edited->FindText(w, TFindOptions(Pick(2) ? int(frDown) : 0)) >= 0;
            return "find " + w;
        }
        case 14: {
            const std::string w = Word().substr(0, 1), by = Word();
            if (edited->FindText(w, TFindOptions(Pick(2) ? int(frDown) : 0)) < 0) {
                moved = false;
                return "replace, not found";
            }
            Follow();
            for (TExMemo* m : both) m->SetSelText(by);
            return "replace " + w + " by " + by;
        }
        case 15: {
            const TPoint a = TextPlace(), b = TextPlace(), d = TextPlace();
            SelectBetween(a, b);
            const TPoint ra = RowOf(*edited, {d});
            DropAt(edited, ra);
            DropAt(plain, d);
            if (std::getenv("MEMO_TRACE")) std::fprintf(stderr, "drop %d,%d-%d,%d at %d,%d\n", a.X, a.Y, b.X, b.Y, d.X, d.Y);
            return "drag and drop";
        }
        case 16: {
            static const platform::Word keys[] = {VK_NEXT, VK_PRIOR, VK_END, VK_HOME, VK_DOWN, VK_UP, VK_LEFT, VK_RIGHT};
            const platform::Word k = keys[Pick(8)];
            const TShiftState s = TShiftState((Pick(3) == 0 ? int(ssShift) : 0) | (Pick(3) == 0 ? int(ssCtrl) : 0));
            const TPoint was = edited->TextPos(edited->CurX(), edited->CurY());
            for (int i = 1 + Pick(3); i > 0; --i) SendKey(edited, k, s);
            // (Ctrl with Up or Down moves no caret.)
            moved = edited->TextPos(edited->CurX(), edited->CurY()) != was;
            PassThroughPaddedAndTrimmed();
            return "key " + std::to_string(k) + " shift " + std::to_string(int(s));
        }
        case 17:
            moved = false;
            setup.width = 200 + Pick(500);
            edited->SetBounds(0, 0, setup.width, kHeight);
            return "resize to " + std::to_string(setup.width);
        case 18:
            moved = false;
            setup.margin = 8 + Pick(40);
            edited->SetRightMargin(setup.margin);
            edited->UpdateWrap();
            return "right margin " + std::to_string(setup.margin);
        case 19: {
            moved = false;
            const std::string path = testing::TempDir() + "fresh_editor.txt";
            edited->Lines()->SaveToFile(path);
            std::remove(path.c_str());
            edited->OutputHTML(false);
            return "save and HTML";
        }
        case 20: {
            const TRect r = edited->EditorRect();
            const int x = r.Left + Pick(r.Width()), y = r.Top + Pick(r.Height());
            SendMouse(edited, WM_LBUTTONDOWN, x, y);
            SendMouse(edited, WM_LBUTTONUP, x, y);
            PassThroughPaddedAndTrimmed();
            return "click";
        }
        case 21:
            moved = false;
            edited->SetTopLine(Pick(edited->Lines()->Count()));
            return "scroll";
        case 22:
            CaretAt(TextPlace());
            for (TExMemo* m : both) SendKey(m, VK_TAB);
            return "tab";
        default:
            Follow();
            edited->SetCursor(edited->CurX(), edited->CurY());
            return "caret set again";
        }
    }

    // The comparison after a step; empty when all agree. Every third step (and at the end)
    // all rows are compared, which cuts every row left cut short; else the rows in view.
    std::string Compare(bool allRows, bool moved)
    {
        TExMemo& e = *edited;
        // After a move of the caret its row is in view.
        if (moved && (e.CurY() < e.TopLine() || e.CurY() > e.GetVisible(3)))
            return "caret row " + std::to_string(e.CurY()) + " out of view (top line " + std::to_string(e.TopLine()) +
                   ", " + std::to_string(e.GetVisible(1)) + " rows)";
        // The text, read by paragraphs (which reads no row anew): the plain editor's but for
        // blanks at line ends, which a caret moving by rows pads and trims where the plain
        // editor's caret does not go.
        std::vector<std::string> text;
        for (int p = 0; p < e.ParagraphCount(); ++p) text.push_back(e.ParagraphText(p));
        const std::vector<std::string> plainText = LinesOf(*plain);
        auto trimmed = [](std::vector<std::string> lines) {
            for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
            return Joined(lines);
        };
        if (trimmed(text) != trimmed(plainText)) return "text " + Joined(text) + " for " + Joined(plainText);
        if (MarkerLines(e) != MarkerLines(*plain)) return "markers on " + MarkerLines(e) + "for " + MarkerLines(*plain);
        const TExMarkers& markers = e.MarkerList()->Markers();
        for (int i = 0; i < markers.Count(); ++i) {
            const int line = markers.Items(i)->LineNumber;
            if (line < 0 || line >= e.ParagraphCount() || (i > 0 && line < markers.Items(i - 1)->LineNumber))
                return "markers on " + MarkerLines(e) + "in " + std::to_string(e.ParagraphCount()) + " lines";
        }
        // With scroll bars the rows hang on whether a bar showed before: no fresh editor.
        if (setup.bars) return {};
        Editor fresh(owner, setup, setup.wrap);
        Load(fresh.m, text);
        TExMemo& f = *fresh.m;
        f.MarkerList()->SetItems(e.MarkerList()->Markers());
        if (allRows) {
            const std::vector<std::string> joined = memotest::Unwrapped(e);
            if (joined != text) return "rows hold " + Joined(joined) + " for " + Joined(text);
            if (e.Lines()->Count() != f.Lines()->Count())
                return "row count " + std::to_string(e.Lines()->Count()) + " for " + std::to_string(f.Lines()->Count());
            for (int i = 0; i < f.Lines()->Count(); ++i)
                if (Row(e, i) != Row(f, i)) return "row " + std::to_string(i) + " \"" + Row(e, i) + "\" for \"" + Row(f, i) + "\"";
            // A view past the last page after the rows were cut anew is no view of the text.
            if (e.TopLine() > std::max(0, e.Lines()->Count() - e.GetVisible(1) / 2))
                return "top line " + std::to_string(e.TopLine()) + " past the text";
        }
        // The same caret, selection and view in the fresh editor, by their places in the text.
        int sx, sy, ex, ey;
        e.GetSelection(sx, sy, ex, ey);
        const Place caret = PlaceOf(e, e.CurX(), e.CurY()), a = PlaceOf(e, sx, sy), b = PlaceOf(e, ex, ey);
        const Place top = PlaceOf(e, 0, e.TopLine());
        const TPoint fc = RowOf(f, caret), fa = RowOf(f, a), fb = RowOf(f, b), ft = RowOf(f, top);
        TExMemoSavePos state;
        state.CurX = fc.X;
        state.CurY = fc.Y;
        state.LeftCol = e.LeftCol();
        state.TopLine = ft.Y;
        state.SelStartX = fa.X;
        state.SelStartY = fa.Y;
        state.SelEndX = fb.X;
        state.SelEndY = fb.Y;
        f.ResetMemoState(state);
        // (The bar read back may have moved the column; the view is the edited editor's.)
        f.SetLeftCol(e.LeftCol());
        auto pe = PaintToBitmap(&e);
        auto pf = PaintToBitmap(&f);
        const int rows = e.GetVisible(1) + 1;
        for (int i = e.TopLine(); i < e.TopLine() + rows && (i < e.Lines()->Count() || i < f.Lines()->Count()); ++i) {
            if (i >= e.Lines()->Count() || i >= f.Lines()->Count() || Row(e, i) != Row(f, i))
                return "row " + std::to_string(i) + " in view \"" + (i < e.Lines()->Count() ? Row(e, i) : "-") + "\" for \"" +
                       (i < f.Lines()->Count() ? Row(f, i) : "-") + "\"";
        }
        if (e.TopLine() != f.TopLine())
            return "top line " + std::to_string(e.TopLine()) + " for " + std::to_string(f.TopLine());
        if (TPoint{e.CurX(), e.CurY()} != fc)
            return "caret (" + std::to_string(e.CurX()) + ", " + std::to_string(e.CurY()) + ") for (" +
                   std::to_string(fc.X) + ", " + std::to_string(fc.Y) + ")";
        if (TPoint{sx, sy} != fa || TPoint{ex, ey} != fb) return "selection rows";
        if (e.SelText() != f.SelText()) return "selected text \"" + e.SelText() + "\" for \"" + f.SelText() + "\"";
        if (!SamePicture(*pe, *pf)) return "picture";
        // What a search finds from here, down and up.
        const std::vector<std::string>& words = text;
        const std::string& line = words[std::size_t(Pick(int(words.size())))];
        if (!line.empty()) {
            const std::size_t at = std::size_t(Pick(int(line.size())));
            const std::string needle = line.substr(at, std::size_t(1 + Pick(4)));
            for (const TFindOptions o : {TFindOptions(frDown), TFindOptions(0), TFindOptions(int(frDown) | int(frWholeWord))}) {
                const int fe = e.FindTextPos(needle, o), ff = f.FindTextPos(needle, o);
                if (fe != ff)
                    return "search for \"" + needle + "\" (" + std::to_string(int(o)) + ") found " + std::to_string(fe) +
                           " for " + std::to_string(ff);
            }
        }
        return {};
    }

    // At the end: undo of everything gives the first text, redo of everything the last (but
    // for blanks at line ends, which a caret past a line's end pads and one leaving it trims).
    std::string UndoAndRedoAll()
    {
        auto trimmed = [](std::vector<std::string> lines) {
            for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
            return Joined(lines);
        };
        auto textOf = [](TExMemo& m) {
            std::vector<std::string> t;
            for (int p = 0; p < m.ParagraphCount(); ++p) t.push_back(m.ParagraphText(p));
            return t;
        };
        // Entries the sequence undid last are redone first: the last text is theirs.
        for (TExMemo* m : {edited, plain})
            for (int n = 0; m->CanRedo() && n < 1000; ++n) m->Redo();
        const std::string last = trimmed(textOf(*edited));
        if (trimmed(textOf(*plain)) != last) return "redo of the entries undone last " + Joined(textOf(*plain)) + " for " + last;
        for (TExMemo* m : {edited, plain}) {
            for (int n = 0; m->CanUndo() && n < 1000; ++n) {
                m->Undo();
                if (std::getenv("MEMO_TRACE")) {
                    const TExCustomMemo::THold hold(*m);
                    std::fprintf(stderr, "undo %s: %s\n", m == edited ? "E" : "P", Joined(textOf(*m)).c_str());
                }
            }
            if (trimmed(textOf(*m)) != trimmed(first))
                return std::string(m == edited ? "edited" : "plain") + " undo of all " + Joined(textOf(*m)) + " for " +
                       Joined(first);
        }
        for (TExMemo* m : {edited, plain}) {
            for (int n = 0; m->CanRedo() && n < 1000; ++n) {
                m->Redo();
                if (std::getenv("MEMO_TRACE")) {
                    const TExCustomMemo::THold hold(*m);
                    std::fprintf(stderr, "redo %s: %s\n", m == edited ? "E" : "P", Joined(textOf(*m)).c_str());
                }
            }
            if (trimmed(textOf(*m)) != last)
                return std::string(m == edited ? "edited" : "plain") + " redo of all " + Joined(textOf(*m)) + " for " + last;
        }
        return {};
    }

    TComponent* owner;
    std::mt19937 rnd;
    Setup setup;
    std::vector<std::string> first;
    bool overwrite = false;
    bool longText = false;
    std::unique_ptr<Editor> editedEditor, plainEditor;
    TExMemo* edited = nullptr;
    TExMemo* plain = nullptr;
};

}  // namespace

TEST(MemoFreshEditor, EveryStepLeavesWhatAFreshEditorShows)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    // MEMO_SEED runs the one sequence of that seed (MEMO_RUNS: that many from it on);
    // MEMO_TRACE shows the text after each step.
    const unsigned base = std::getenv("MEMO_SEED") ? unsigned(std::atoi(std::getenv("MEMO_SEED"))) : 20241213;
    int failures = 0, withShortPieces = 0;
    const unsigned runs = std::getenv("MEMO_RUNS") ? unsigned(std::atoi(std::getenv("MEMO_RUNS")))
                          : std::getenv("MEMO_SEED") ? 1
                                                     : 100;
    std::vector<unsigned> seeds;
    for (unsigned run = 0; run < runs; ++run) seeds.push_back(base + run);
    // The normal run also takes seeds whose sequences once failed a long run.
    static const unsigned onceFailed[] = {20241428, 20241492, 20241567, 20241594, 20241849, 20241855, 20242133,
                                          20242200, 20242282, 20242678, 20242752, 20242913, 20243279, 20243569,
                                          20243603, 20243681, 20243714, 20243844, 20243940, 20244153, 20244253,
                                          20244381, 20246494, 20248496,
                                          // (a place asked kept over rows a rewrap took away)
                                          20242000, 20242241, 20244393, 20245907, 20247210, 20248216,
                                          20248967, 20248979, 20249616, 20249681, 20249969, 20250837,
                                          20249751, 30008162, 30005187, 30000547,
                                          // (asking whether text was selected cut rows left cut short)
                                          20241488, 20241504, 20242316};
    if (!std::getenv("MEMO_SEED") && !std::getenv("MEMO_RUNS")) seeds.insert(seeds.end(), std::begin(onceFailed), std::end(onceFailed));
    std::printf("first seed %u, %zu sequences\n", base, seeds.size());
    // A long run goes on to its end and counts the sequences that fail (the first 20 shown).
    const int stopAt = std::getenv("MEMO_RUNS") ? int(runs) : 5;
    for (std::size_t run = 0; run < seeds.size() && failures < stopAt; ++run) {
        const unsigned seed = seeds[run];
        Sequence s(owner.get(), seed);
        std::string steps, wrong;
        const int count = 30 + s.Pick(10);
        for (int i = 0; i < count && wrong.empty(); ++i) {
            bool moved = false;
            steps += s.Step(moved) + "; ";
            // The plain editor's caret goes where the step left the other's: as that caret
            // moved, it pads or trims the line it reaches or leaves.
            s.Follow();
            if (std::getenv("MEMO_TRACE")) {
                // Rows read cut those left cut short: read while the editor holds its rows.
                const TExCustomMemo::THold hold(*s.edited);
                std::vector<std::string> rows;
                if (std::string(std::getenv("MEMO_TRACE")) == "rows")
                    for (int r = 0; r < s.edited->Lines()->Count(); ++r) rows.push_back(Row(*s.edited, r));
                else
                    for (int p = 0; p < s.edited->ParagraphCount(); ++p) rows.push_back(s.edited->ParagraphText(p));
                std::string e = Joined(rows), p = Joined(LinesOf(*s.plain));
                if (e.size() > 600 && !std::getenv("MEMO_TRACE_ALL")) e = e.substr(0, 600) + "...";
                if (p.size() > 600 && !std::getenv("MEMO_TRACE_ALL")) p = p.substr(0, 600) + "...";
                int a[4], b[4];
                s.edited->GetSelection(a[0], a[1], a[2], a[3]);
                s.plain->GetSelection(b[0], b[1], b[2], b[3]);
                std::fprintf(stderr,
                             "%s\n  E %s caret %d,%d (text %d,%d) sel %d,%d-%d,%d top %d rows %d visible %d\n  P %s caret %d,%d sel %d,%d-%d,%d\n",
                             steps.c_str(), e.c_str(), s.edited->CurX(), s.edited->CurY(),
                             s.edited->TextPos(s.edited->CurX(), s.edited->CurY()).X,
                             s.edited->TextPos(s.edited->CurX(), s.edited->CurY()).Y, a[0], a[1], a[2], a[3],
                             s.edited->TopLine(), s.edited->Lines()->Count(), s.edited->GetVisible(1), p.c_str(),
                             s.plain->CurX(), s.plain->CurY(), b[0], b[1], b[2], b[3]);
            }
            if (s.edited->Lines()->HasShortPieces()) ++withShortPieces;
            wrong = s.Compare(i % 3 == 2 || i + 1 == count, moved);
        }
        if (wrong.empty()) wrong = s.UndoAndRedoAll();
        if (!wrong.empty() && ++failures <= 20) {
            ADD_FAILURE() << "seed " << seed << " (wrap " << int(s.setup.wrap) << ", trim " << s.setup.trim << ", styled "
                          << s.setup.styled << ", urls " << s.setup.urls << ", bars " << s.setup.bars << ", smart tabs " << s.setup.smartTabs << ", margin "
                          << s.setup.margin << ", width " << s.setup.width << "): " << steps << "-> " << wrong;
        }
    }
    std::printf("%d of %zu sequences failed\n", failures, seeds.size());
    EXPECT_EQ(failures, 0);
    if (runs >= 100) {
        EXPECT_GT(withShortPieces, int(runs / 20));
    }
}
