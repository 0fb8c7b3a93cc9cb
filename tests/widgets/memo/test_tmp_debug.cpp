/*
 * Replays one seeded series of random edits on two memos holding the same text, one wrapping at
 * its right margin and one not wrapping, and prints both texts after each edit. Positions are
 * picked as paragraph and column of the unwrapped text, and StoredAt turns them into each memo's
 * own row and column. After the edits the wrapped memo is laid out again at a narrower margin,
 * then both are undone until nothing is left and redone the same way. Nothing is asserted: the W
 * and P lines of a step are there to be compared.
 */
#include <gtest/gtest.h>
#include <random>
#include "MemoFixture.h"
using namespace memo;
using namespace platform;
using memotest::Unwrapped;
namespace {
// Each line gets a closing bar, so empty lines still show: {"a", ""} gives "a||".
std::string J(const std::vector<std::string>& v){std::string s; for(auto&l:v) s+=l+"|"; return s;}
TPoint StoredAt(TExMemo& m, int line, int col)
{
    TExMemoStrings* l = m.Lines();
    for (int y = 0, para = -1; y < l->Count(); ++y) {
        // A wrapped row continues the paragraph above it, so only unwrapped rows count; row 0
        // starts a paragraph whatever its flag.
        if (y == 0 || !l->IsWrapped(y)) ++para;
        if (para != line) continue;
        for (int k = y;; ++k) {
            const bool more = k + 1 < l->Count() && l->IsWrapped(k + 1);
            // A column equal to the row's length moves on to the continuation row. With rows of 6
            // and 5 characters, column 6 becomes column 0 of the second row and column 8 becomes
            // column 2; the last row keeps what is left.
            if (col < l->LineLength(k) || !more) return {col, k};
            col -= l->LineLength(k);
        }
    }
    return {0, 0};
}
}
TEST(TmpDebug, Seed641)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    TExMemo* ms[2];
    for (int k = 0; k < 2; ++k) {
        ms[k] = new TExMemo(owner.get()); ms[k]->SetBounds(0,0,600,200); ms[k]->HandleNeeded(); ms[k]->SetRightMargin(20);
        ms[k]->SetWordWrap(k == 0 ? wwRightMargin : wwNone); ms[k]->TrimTrailingSpaces = true;
    }
    unsigned run = 641;
    std::mt19937 rnd(run);
    // Pick(0) gives 0 but still takes a draw; adding or dropping a draw shifts the picks after it.
    auto Pick=[&](int n){ return int(rnd() % unsigned(std::max(1, n))); };
    auto Word=[&]{ std::string w; const int n = 1 + Pick(7); for (int i = 0; i < n; ++i) w += char('a' + Pick(26)); return w; };
    std::vector<std::string> lines(std::size_t(2 + Pick(3)));
    for (std::string& l : lines) { const int words = Pick(12); for (int i = 0; i < words; ++i) l += (i ? " " : "") + Word(); }
    // The undo list is cleared after loading, so undo stops at the loaded text.
    for (auto* m : ms) { m->Lines()->Clear(); for (auto& l : lines) m->Lines()->Add(l); if (m->WordWrap()!=wwNone) m->UpdateWrap(); m->ClearUndoList(); m->SetCursor(0,0); }
    const int edits = 2 + Pick(8);
    for (int e = 0; e < edits; ++e) {
        const std::vector<std::string> text = Unwrapped(*ms[0]);
        int line = Pick(int(text.size())); int col = Pick(int(text[std::size_t(line)].size()) + 1);
        const int kind = Pick(10);
        std::string s; int line2 = 0, col2 = 0;
        if (kind == 0) s = std::string(1, Pick(4) ? char('a' + Pick(26)) : ' ');
        if (kind == 1) s = Word() + (Pick(2) ? " " : "");
        if (kind == 5) s = Word() + (Pick(2) ? "\r\n" + Word() : std::string(" ")) + (Pick(3) ? "" : "\r\n");
        if (kind == 6 || kind == 9) { line2 = Pick(int(text.size())); col2 = Pick(int(text[std::size_t(line2)].size()) + 1);
            // Puts the two ends in text order, the earlier one first.
            if (line2 < line || (line2 == line && col2 < col)) { std::swap(line, line2); std::swap(col, col2); } }
        for (auto* m : ms) {
            // Mapped for each memo separately, since the same paragraph sits on different rows
            // once one of them wraps.
            const TPoint p = StoredAt(*m, line, col); m->SetCursor(p.X, p.Y);
            switch (kind) {
            case 0: case 1: for (char c : s) SendChar(m, c); break;
            case 2: SendKey(m, VK_DELETE); break;
            case 3: SendKey(m, VK_BACK); break;
            case 4: SendKey(m, VK_RETURN); break;
            case 5: m->InsertText(s); break;
            case 6: { const TPoint a = StoredAt(*m, line, col), b = StoredAt(*m, line2, col2); m->SetSelection(a.X,a.Y,b.X,b.Y); m->DeleteSelection(); break; }
            case 8: SendKey(m, VK_TAB); break;
            case 9: { const TPoint a = StoredAt(*m, line, col), b = StoredAt(*m, line2, col2); m->SetSelection(a.X,a.Y,b.X,b.Y); m->CutToClipBoard(); break; }
            default: SendKey(m, VK_DELETE); SendKey(m, VK_DELETE); break;
            }
        }
        printf("edit %d kind %d at %d,%d-%d,%d s=\"%s\"\n  W %s\n  P %s\n", e, kind, line, col, line2, col2, s.c_str(), J(Unwrapped(*ms[0])).c_str(), J(Unwrapped(*ms[1])).c_str());
    }
    ms[0]->SetRightMargin(12); ms[0]->UpdateWrap();
    printf("relaid\n  W %s\n", J(Unwrapped(*ms[0])).c_str());
    int u = 0;
    // A memo with fewer steps sits out the remaining rounds. The name goes to stderr before the
    // call, so it is out even if the call crashes.
    while (ms[0]->CanUndo() || ms[1]->CanUndo()) { for (auto* m: ms) if (m->CanUndo()) { fprintf(stderr, "UNDO %s\n", m == ms[0] ? "W" : "P"); m->Undo(); } printf("undo %d caret %d,%d\n  W %s\n  P %s\n", u++, ms[0]->CurX(), ms[0]->CurY(), J(Unwrapped(*ms[0])).c_str(), J(Unwrapped(*ms[1])).c_str()); }
    int r = 0;
    { std::string rows; for (int i = 0; i < ms[0]->Lines()->Count(); ++i) rows += (ms[0]->Lines()->IsWrapped(i) ? "+" : "") + ms[0]->Lines()->Get(i) + "|"; printf("  rows %s\n", rows.c_str()); }
    while (ms[0]->CanRedo() || ms[1]->CanRedo()) { for (auto* m: ms) if (m->CanRedo()) { fprintf(stderr, "REDO %s\n", m == ms[0] ? "W" : "P"); m->Redo(); } printf("redo %d caret %d,%d\n  W %s\n  P %s\n", r++, ms[0]->CurX(), ms[0]->CurY(), J(Unwrapped(*ms[0])).c_str(), J(Unwrapped(*ms[1])).c_str());
        std::string rows; for (int i = 0; i < ms[0]->Lines()->Count(); ++i) rows += (ms[0]->Lines()->IsWrapped(i) ? "+" : "") + ms[0]->Lines()->Get(i) + "|"; printf("  rows %s\n", rows.c_str()); }
}
