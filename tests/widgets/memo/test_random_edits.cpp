// Random edits: with word wrap the text goes through edits, undo and redo as it does
// without; the picture after an edit is that of an editor that never drew the text before.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/TestRig.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"

using namespace memo;
using namespace platform;
using memotest::SamePicture;
using memotest::Unwrapped;

namespace {

// Line and column in the stored lines of column col of paragraph line; a column where a
// piece ends is the start of the next piece.
TPoint StoredAt(TExMemo& m, int line, int col)
{
    TExMemoStrings* l = m.Lines();
    for (int y = 0, para = -1; y < l->Count(); ++y) {
        if (y == 0 || !l->IsWrapped(y)) ++para;
        if (para != line) continue;
        for (int k = y;; ++k) {
            const bool more = k + 1 < l->Count() && l->IsWrapped(k + 1);
            if (col < l->LineLength(k) || !more) return {col, k};
            col -= l->LineLength(k);
        }
    }
    return {0, 0};
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "|";
    return s;
}

std::string Trimmed(std::vector<std::string> lines)
{
    for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    return Joined(lines);
}

struct Editor {
    Editor(TComponent* owner, bool wrap, int width = 600, int height = 200)
    {
        memo = new TExMemo(owner);
        memo->SetBounds(0, 0, width, height);
        memo->HandleNeeded();
        memo->SetRightMargin(20);
        memo->SetWordWrap(wrap ? wwRightMargin : wwNone);
    }
    void Load(const std::vector<std::string>& lines)
    {
        memo->Lines()->Clear();
        for (const std::string& l : lines) memo->Lines()->Add(l);
        // Lines added through the store wait for an edit or a resize to be wrapped.
        if (memo->WordWrap() != wwNone) memo->UpdateWrap();
        memo->ClearUndoList();
        memo->SetCursor(0, 0);
    }
    void Caret(int line, int col)
    {
        const TPoint p = StoredAt(*memo, line, col);
        memo->SetCursor(p.X, p.Y);
    }
    TExMemo* memo;
};

// One random edit at random places, made the same way in every editor given.
struct RandomEdit {
    std::mt19937& rnd;
    bool enter = true;  // Enter among the edits (else Backspace in its place)
    int Pick(int n) { return int(rnd() % unsigned(std::max(1, n))); }
    std::string Word()
    {
        std::string w;
        const int n = 1 + Pick(7);
        for (int i = 0; i < n; ++i) w += char('a' + Pick(26));
        return w;
    }
    // A place in the text: a line and a column at most at its end.
    void Place(const std::vector<std::string>& text, int& line, int& col)
    {
        line = Pick(int(text.size()));
        col = Pick(int(text[std::size_t(line)].size()) + 1);
    }
    void operator()(const std::vector<Editor*>& eds)
    {
        const std::vector<std::string> text = Unwrapped(*eds[0]->memo);
        int line, col;
        Place(text, line, col);
        const int kind = Pick(10);
        std::string s;
        int line2 = 0, col2 = 0;
        if (kind == 0) s = std::string(1, Pick(4) ? char('a' + Pick(26)) : ' ');
        if (kind == 1) s = Word() + (Pick(2) ? " " : "");
        if (kind == 5) s = Word() + (Pick(2) ? "\r\n" + Word() : std::string(" ")) + (Pick(3) ? "" : "\r\n");
        if (kind == 6 || kind == 9) {
            Place(text, line2, col2);
            if (line2 < line || (line2 == line && col2 < col)) {
                std::swap(line, line2);
                std::swap(col, col2);
            }
        }
        for (Editor* e : eds) {
            e->Caret(line, col);
            TExMemo* m = e->memo;
            switch (kind) {
            case 0:
            case 1:
                for (char c : s) SendChar(m, c);
                break;
            case 2: SendKey(m, VK_DELETE); break;
            case 3: SendKey(m, VK_BACK); break;
            case 4: SendKey(m, enter ? VK_RETURN : VK_BACK); break;
            case 5: m->InsertText(s); break;
            case 6: {
                const TPoint a = StoredAt(*m, line, col), b = StoredAt(*m, line2, col2);
                m->SetSelection(a.X, a.Y, b.X, b.Y);
                m->DeleteSelection();
                break;
            }
            case 8: SendKey(m, VK_TAB); break;
            case 9: {
                const TPoint a = StoredAt(*m, line, col), b = StoredAt(*m, line2, col2);
                m->SetSelection(a.X, a.Y, b.X, b.Y);
                m->CutToClipBoard();
                break;
            }
            default:
                SendKey(m, VK_DELETE);
                SendKey(m, VK_DELETE);
                break;
            }
        }
    }
};

std::vector<std::string> RandomText(RandomEdit& r)
{
    std::vector<std::string> lines(std::size_t(2 + r.Pick(3)));
    for (std::string& l : lines) {
        const int words = r.Pick(12);
        for (int i = 0; i < words; ++i) l += (i ? " " : "") + r.Word();
    }
    return lines;
}

}  // namespace

// Edits, then undo of all of them, then redo of all: with word wrap at every step the
// text is the one an editor without wrap has, undo gives the text back as it was and redo
// the edited one, also where a rewrap moved the place of an edit to another piece.
TEST(MemoRandomEdits, UndoAndRedoWithWrapGoAsWithout)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    Editor wrapped(owner.get(), true), plain(owner.get(), false);
    const std::vector<Editor*> eds = {&wrapped, &plain};
    int failures = 0;
    for (unsigned run = 0; run < 1000 && failures < 5; ++run) {
        std::mt19937 rnd(run);
        RandomEdit edit{rnd};
        const std::vector<std::string> text = RandomText(edit);
        wrapped.memo->SetRightMargin(20);
        for (Editor* e : eds) {
            e->memo->TrimTrailingSpaces = run % 2 == 1;
            e->Load(text);
        }
        const int edits = 2 + edit.Pick(8);
        for (int i = 0; i < edits; ++i) edit(eds);
        const std::vector<std::string> editedLines = Unwrapped(*plain.memo);
        const std::string edited = Joined(editedLines);
        std::string wrong;
        auto expect = [&](const char* step, const std::string& want) {
            for (Editor* e : eds)
                if (wrong.empty() && Joined(Unwrapped(*e->memo)) != want)
                    wrong = std::string(step) + (e == &wrapped ? " with wrap: " : " without wrap: ") +
                            Joined(Unwrapped(*e->memo)) + " for " + want;
        };
        expect("edits", edited);
        // Every third run the pieces are cut anew at another width before the undo, as a
        // resize does: the undo entries hold places in the text, not in the pieces.
        if (run % 3 == 2) {
            wrapped.memo->SetRightMargin(12);
            wrapped.memo->UpdateWrap();
        }
        for (Editor* e : eds)
            while (e->memo->CanUndo()) e->memo->Undo();
        expect("undo", Joined(text));
        for (Editor* e : eds)
            while (e->memo->CanRedo()) e->memo->Redo();
        // Blanks that a caret leaving a line trimmed are no edit: redo leaves them.
        expect("redo", Joined(Unwrapped(*plain.memo)));
        if (wrong.empty() && Trimmed(Unwrapped(*plain.memo)) != Trimmed(editedLines))
            wrong = "redo: " + Joined(Unwrapped(*plain.memo)) + " for " + edited;
        if (!wrong.empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << run << ", " << Joined(text) << ", " << edits << " edits; " << wrong;
        }
    }
    EXPECT_EQ(failures, 0);
}

// The two cases found by the random edits, written out.
TEST(MemoRandomEdits, UndoInAWrappedParagraphPutsTextBackWhereItWas)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    {
        // A forward delete lets a word move up a piece; its undo puts the letter back.
        Editor e(owner.get(), true);
        const std::string line = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii";
        e.Load({line});
        ASSERT_GT(e.memo->Lines()->Count(), 2);
        e.memo->SetCursor(2, 1);
        const int at = e.memo->Lines()->LineLength(0) + 2;
        std::string deleted = line;
        deleted.erase(std::size_t(at), 1);
        SendKey(e.memo, VK_DELETE);
        EXPECT_EQ(Unwrapped(*e.memo), std::vector<std::string>{deleted});
        e.memo->Undo();
        EXPECT_EQ(Unwrapped(*e.memo), std::vector<std::string>{line});
        EXPECT_EQ(e.memo->TextPos(e.memo->CurX(), e.memo->CurY()), (TPoint{at, 0}));
        e.memo->Redo();
        EXPECT_EQ(Unwrapped(*e.memo), std::vector<std::string>{deleted});
    }
    {
        // Backspace in the same place.
        Editor e(owner.get(), true);
        const std::string line = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii";
        e.Load({line});
        e.memo->SetCursor(3, 1);
        SendKey(e.memo, VK_BACK);
        e.memo->Undo();
        EXPECT_EQ(Unwrapped(*e.memo), std::vector<std::string>{line});
    }
    for (bool trim : {true, false}) {
        // The selection deleted trims the joined line, the paragraph fits a row; undo and
        // redo keep to their own line.
        SCOPED_TRACE(trim);
        Editor e(owner.get(), true);
        e.memo->TrimTrailingSpaces = trim;
        const std::vector<std::string> text = {"v n lrybmdv kph reym ", "qw lufsa"};
        e.Load(text);
        ASSERT_EQ(e.memo->Lines()->Count(), 3);
        const TPoint a = StoredAt(*e.memo, 0, 18), b = StoredAt(*e.memo, 0, 20);
        e.memo->SetSelection(a.X, a.Y, b.X, b.Y);
        e.memo->DeleteSelection();
        e.Caret(1, 3);
        SendChar(e.memo, 'B');
        // The caret leaving the first line trims it in any case.
        const std::vector<std::string> edited = Unwrapped(*e.memo);
        EXPECT_EQ(edited, (std::vector<std::string>{"v n lrybmdv kph re", "qw Blufsa"}));
        e.memo->Undo();
        e.memo->Undo();
        // The trim of the deleted selection is undone, and so is that of the caret leaving the line.
        EXPECT_EQ(Unwrapped(*e.memo), text);
        e.memo->Redo();
        e.memo->Redo();
        EXPECT_EQ(Unwrapped(*e.memo), edited);
    }
}


namespace {

// The log window's editor with quotes that run on into the next line, without wrap.
struct StyledEditor : Editor {
    explicit StyledEditor(TComponent* owner) : Editor(owner, false, 330, 90)
    {
        styler = new TExHTMLMemoStyler(owner);
        SetupLogMemo(*memo, *styler);
        memo->SetRightMargin(20);
        memo->SetScrollBars(ssVertical);  // the rows in view do not hang on the longest line
        styler->BracketEndsAtLineEnd = false;
    }
    std::unique_ptr<TBitmap> PaintAt(int top)
    {
        memo->SetTopLine(top);
        memo->SetLeftCol(0);
        return PaintToBitmap(memo);
    }
    TExHTMLMemoStyler* styler = nullptr;
};

// The stored lines, a continuation marked with a leading "+".
std::string StoredLines(TExMemo& m)
{
    std::string s;
    for (int i = 0; i < m.Lines()->Count(); ++i) s += (m.Lines()->IsWrapped(i) ? "+" : "") + m.Lines()->Get(i) + "|";
    return s;
}

// Words, blanks, quotes and comment markers: what opens and closes a state over lines.
std::string StyledPiece(RandomEdit& r)
{
    static const char* const pieces[] = {"<!--", "-->", "'", "\"", " ", " ", "x", "ab", "ERROR:", "12"};
    return pieces[r.Pick(int(std::size(pieces)))];
}

}  // namespace

// The same in a paragraph far longer than the view, where an edit leaves the pieces well
// past the view as they were: every row a paint shows is a piece a fresh wrap of its
// paragraph has at the same place, and once every piece is cut the pieces are a fresh wrap's.
TEST(MemoRandomEdits, EditsInALongWrappedParagraphGoAsWithout)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    Editor wrapped(owner.get(), true), plain(owner.get(), false);
    const std::vector<Editor*> eds = {&wrapped, &plain};
    // The pieces of a fresh wrap of the text, by their place in it.
    auto freshPieces = [&owner](const std::vector<std::string>& text) {
        Editor fresh(owner.get(), true);
        fresh.Load(text);
        std::map<std::pair<int, int>, std::string> at;
        for (int y = 0; y < fresh.memo->Lines()->Count(); ++y) {
            const TPoint t = fresh.memo->TextPos(0, y);
            at[{t.Y, t.X}] = fresh.memo->Lines()->Get(y);
        }
        delete fresh.memo;
        return at;
    };
    int failures = 0, cutShort = 0;
    for (unsigned run = 0; run < 300 && failures < 3; ++run) {
        std::mt19937 rnd(run);
        // A new line made with Enter is not cut into pieces until the next edit in it.
        RandomEdit edit{rnd, false};
        std::string para;
        while (para.size() < 12000)
            para += edit.Pick(4) ? edit.Word() + " " : std::string(std::size_t(20 + edit.Pick(6000)), char('a' + edit.Pick(26)));
        para += "end";
        const std::vector<std::string> text = {"first", para, "last"};
        for (Editor* e : eds) {
            e->memo->TrimTrailingSpaces = run % 2 == 0;
            e->Load(text);
        }
        std::string wrong;
        const int edits = 5 + edit.Pick(10);
        for (int i = 0; i < edits && wrong.empty(); ++i) {
            edit(eds);
            TExMemo* m = wrapped.memo;
            if (m->Lines()->HasShortPieces()) ++cutShort;
            const std::vector<std::string> now = Unwrapped(*plain.memo);
            if (Unwrapped(*m) != now) wrong = "text after edit " + std::to_string(i);
            m->SetTopLine(edit.Pick(m->Lines()->Count()));
            PaintToBitmap(m);
            const auto fresh = freshPieces(now);
            for (int y = m->TopLine(); y < std::min(m->Lines()->Count(), m->TopLine() + 14) && wrong.empty(); ++y) {
                const TPoint t = m->TextPos(0, y);
                const auto it = fresh.find({t.Y, t.X});
                if (it == fresh.end() || it->second != m->Lines()->Get(y))
                    wrong = "row " + std::to_string(y) + " after edit " + std::to_string(i) + ": " + m->Lines()->Get(y);
            }
        }
        const std::vector<std::string> editedLines = Unwrapped(*plain.memo);
        if (wrong.empty()) {
            wrapped.memo->LayOutRows(0, wrapped.memo->Lines()->Count() - 1);
            Editor fresh(owner.get(), true);
            fresh.Load(editedLines);
            for (int y = 0; y < fresh.memo->Lines()->Count() && wrong.empty(); ++y)
                if (y >= wrapped.memo->Lines()->Count() || wrapped.memo->Lines()->Get(y) != fresh.memo->Lines()->Get(y))
                    wrong = "pieces differ from a fresh wrap at " + std::to_string(y);
            if (wrong.empty() && wrapped.memo->Lines()->Count() != fresh.memo->Lines()->Count()) wrong = "piece count";
            delete fresh.memo;
        }
        for (Editor* e : eds)
            while (e->memo->CanUndo()) e->memo->Undo();
        if (wrong.empty() && (Unwrapped(*wrapped.memo) != text || Unwrapped(*plain.memo) != text)) wrong = "undo";
        for (Editor* e : eds)
            while (e->memo->CanRedo()) e->memo->Redo();
        if (wrong.empty() && Unwrapped(*wrapped.memo) != Unwrapped(*plain.memo)) wrong = "redo";
        if (wrong.empty() && Trimmed(Unwrapped(*plain.memo)) != Trimmed(editedLines)) wrong = "redo without wrap";
        if (!wrong.empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << run << ", " << edits << " edits; " << wrong;
        }
    }
    EXPECT_EQ(failures, 0);
    // Edits that left pieces cut short (each step reads every row after it, which cuts them
    // afresh, so only those of the step itself count).
    EXPECT_GT(cutShort, 30);
}

// With trailing blanks trimmed, the undo of a paste takes out only the pasted text: blanks
// typed before it stay, with word wrap or without, and the undo of the typing then takes
// only what was typed.
TEST(MemoRandomEdits, UndoOfAPasteKeepsTheBlanksBeforeIt)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "with wrap" : "without wrap");
        Editor e(owner.get(), wrap);
        e.memo->TrimTrailingSpaces = true;
        e.Load({"tix"});
        e.Caret(0, 3);
        SendChar(e.memo, 'a');
        SendChar(e.memo, ' ');
        e.memo->InsertText("kx\r\njglr\r\n");
        const std::vector<std::string> pasted = {"tixa kx", "jglr", ""};
        EXPECT_EQ(Unwrapped(*e.memo), pasted);
        e.memo->Undo();
        EXPECT_EQ(Unwrapped(*e.memo), std::vector<std::string>{"tixa "});
        e.memo->Undo();
        EXPECT_EQ(Unwrapped(*e.memo), std::vector<std::string>{"tix"});
        e.memo->Redo();
        e.memo->Redo();
        EXPECT_EQ(Unwrapped(*e.memo), pasted);
    }
}

// After random edits anywhere in the text, the view drawn from any first line is the one an
// editor that never drew the text draws: no state kept for a line above the view outlives
// an edit above it.
TEST(MemoRandomEdits, ThePictureAfterAnEditIsThatOfAFreshEditor)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    StyledEditor edited(owner.get()), fresh(owner.get());
    const int tops[] = {0, 2, 5};
    int failures = 0, relaid = 0;
    for (unsigned run = 0; run < 1000 && failures < 5; ++run) {
        std::mt19937 rnd(run);
        RandomEdit r{rnd};
        std::vector<std::string> text(12);
        for (std::string& l : text)
            for (int k = r.Pick(12); k > 0; --k) l += StyledPiece(r);
        // With word wrap (the log window's) and without.
        for (StyledEditor* e : {&edited, &fresh}) e->memo->SetWordWrap(run % 2 ? wwRightMargin : wwNone);
        edited.Load(text);
        // Drawn first from one first line only (the state kept above it is all there is).
        edited.PaintAt(tops[run % 3]);
        for (int step = 0; step < 3; ++step) {
            const std::vector<std::string> now = Unwrapped(*edited.memo);
            int line, col;
            r.Place(now, line, col);
            edited.Caret(line, col);
            TExMemo* m = edited.memo;
            switch (r.Pick(6)) {
            case 0: for (char c : StyledPiece(r)) SendChar(m, c); break;
            case 1: SendKey(m, VK_DELETE); break;
            case 2: SendKey(m, VK_BACK); break;
            case 3: SendKey(m, VK_RETURN); break;
            case 4: m->InsertText(StyledPiece(r) + "\r\n" + StyledPiece(r)); break;
            default: m->Undo(); break;
            }
            m->ClearSelection();
            // The same stored lines and continuations, which no rewrap has to make.
            fresh.memo->Lines()->Clear();
            for (int i = 0; i < m->Lines()->Count(); ++i) {
                fresh.memo->Lines()->Add(m->Lines()->Get(i));
                fresh.memo->SetWrapped(i, m->Lines()->IsWrapped(i));
            }
            auto first = fresh.PaintAt(0);
            // A new line is not rewrapped until an edit or resize does it, which the fresh
            // editor's first paint may do: only the same layout can show the same picture.
            if (StoredLines(*m) != StoredLines(*fresh.memo)) {
                ++relaid;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                const int top = tops[(run + k) % 3];
                auto a = edited.PaintAt(top), b = fresh.PaintAt(top);
                if (!SamePicture(*a, *b)) {
                    ++failures;
                    ADD_FAILURE() << "seed " << run << ", step " << step << ", first line " << top << ": "
                                  << Joined(Unwrapped(*m)) << " stored " << StoredLines(*m) << " fresh "
                                  << StoredLines(*fresh.memo);
                    break;
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_LT(relaid, 200);
}

// A quote typed above the view, after the view was scrolled up from where it was drawn,
// changes the state the view starts in: the view is drawn as a fresh editor draws it.
// Without the edit the quote opened on the first line runs on through the view.
TEST(MemoRandomEdits, AQuoteTypedAboveTheViewChangesTheStateItStartsIn)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    StyledEditor edited(owner.get()), fresh(owner.get());
    edited.Load({"x 'a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    edited.PaintAt(3);
    edited.memo->SetTopLine(0);  // scrolled up to the caret
    ASSERT_EQ(edited.memo->TopLine(), 0);
    SendChar(edited.memo, '\'');
    fresh.Load(Unwrapped(*edited.memo));
    auto a = edited.PaintAt(3), b = fresh.PaintAt(3);
    EXPECT_TRUE(SamePicture(*a, *b));
}
