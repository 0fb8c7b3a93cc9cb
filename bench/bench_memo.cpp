// Text editor: the log window's path. Log lines are added one by one, then the view is
// painted and scrolled to the end; the repaint of a full view at the end of a long log, the
// jump to the start and back to the end, and a page up and down there, beside the toolkit's
// plain text editor.
#include <benchmark/benchmark.h>

// Before the toolkit's headers, whose emit macro would take its parameters' name.
#include "widgets/memo/Tokenizer.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextCursor>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>
#include <memory>
#include <string>

#include "GuiBenchMain.h"
#include "RecordingReporter.h"
#include "platform/graphics/Graphics.h"
#include "platform/TestRig.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"

namespace {

std::string LogLine(int i)
{
    switch (i % 5) {
    case 0: return "ERROR: Unable to obtain file handle for \"C:/hulls/boat" + std::to_string(i) + ".hul\"";
    case 1: return "NOTE: " + std::to_string(i % 97) + " frames, displacement 12.5 t at draught 0.8 m";
    case 2: return "Hull 'Boat " + std::to_string(i) + "' read, see http://www.example.org/hulls for the format";
    case 3:
        return "Hydrostatics at heel 0 deg: waterplane area 14.2 m2, LCF 4.61 m, KB 0.33 m, BMt 1.92 m, "
               "BMl 22.8 m, TPC 0.146 t/cm, MCT 0.051 t.m/cm";
    default: return "    run " + std::to_string(i) + " done";
    }
}

struct LogView {
    LogView()
    {
        owner = std::make_unique<platform::TComponent>(nullptr);
        styler = new memo::TExHTMLMemoStyler(owner.get());
        memo = new memo::TExMemo(owner.get());
        memo->SetBounds(0, 0, 670, 355);
        memo->HandleNeeded();
        memo::SetupLogMemo(*memo, *styler);
        canvas = std::make_unique<platform::TBitmap>(670, 355);
    }
    void Fill(int n)
    {
        memo->Lines()->Clear();
        for (int i = 0; i < n; ++i) memo->Lines()->Add(LogLine(i));
    }
    void Paint() { memo->PaintTo(canvas->Canvas()->Handle(), 0, 0); }
    std::unique_ptr<platform::TComponent> owner;
    memo::TExHTMLMemoStyler* styler;
    memo::TExMemo* memo;
    std::unique_ptr<platform::TBitmap> canvas;
};

// Adds n lines one by one, paints, goes to the end (Ctrl+End) and paints again.
void BM_FillLogAndScrollToEnd(benchmark::State& state)
{
    const int n = int(state.range(0));
    LogView view;
    for (auto _ : state) {
        view.Fill(n);
        view.Paint();
        view.memo->MovePage(1, platform::ssCtrl);
        view.Paint();
        benchmark::DoNotOptimize(view.memo->TopLine());
    }
    state.SetComplexityN(n);
    state.counters["lines"] = double(view.memo->Lines()->Count());
}
BENCHMARK(BM_FillLogAndScrollToEnd)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// One repaint of the whole view at the end of a log of 100,000 lines.
void BM_RepaintAtEnd(benchmark::State& state)
{
    LogView view;
    view.Fill(100000);
    view.memo->MovePage(1, platform::ssCtrl);
    view.Paint();
    for (auto _ : state) {
        view.Paint();
        benchmark::ClobberMemory();
    }
    state.counters["topLine"] = view.memo->TopLine();
}
BENCHMARK(BM_RepaintAtEnd)->Unit(benchmark::kMillisecond);

// A character typed at the end of a log of 100,000 lines (word wrap on), with its repaint.
void BM_TypeAtEnd(benchmark::State& state)
{
    LogView view;
    view.Fill(100000);
    view.memo->MovePage(1, platform::ssCtrl);
    view.Paint();
    for (auto _ : state) {
        view.memo->InsertChar('x');
        view.Paint();
    }
}
BENCHMARK(BM_TypeAtEnd)->Unit(benchmark::kMillisecond);

// Ctrl+Home then Ctrl+End on a log of 100,000 lines, each move with its repaint.
void BM_JumpHomeEnd(benchmark::State& state)
{
    LogView view;
    view.Fill(100000);
    platform::SendKey(view.memo, platform::VK_END, platform::ssCtrl);
    view.Paint();
    for (auto _ : state) {
        platform::SendKey(view.memo, platform::VK_HOME, platform::ssCtrl);
        view.Paint();
        platform::SendKey(view.memo, platform::VK_END, platform::ssCtrl);
        view.Paint();
    }
    state.counters["topLine"] = view.memo->TopLine();
}
BENCHMARK(BM_JumpHomeEnd)->Unit(benchmark::kMillisecond);

// Page Up then Page Down at the end of a log of 100,000 lines, each with its repaint: the
// gutter numbers lines far from the start.
void BM_PageUpDownAtEnd(benchmark::State& state)
{
    LogView view;
    view.Fill(100000);
    platform::SendKey(view.memo, platform::VK_END, platform::ssCtrl);
    view.Paint();
    for (auto _ : state) {
        platform::SendKey(view.memo, platform::VK_PRIOR);
        view.Paint();
        platform::SendKey(view.memo, platform::VK_NEXT);
        view.Paint();
    }
    state.counters["topLine"] = view.memo->TopLine();
}
BENCHMARK(BM_PageUpDownAtEnd)->Unit(benchmark::kMillisecond);

// The first Ctrl+End on a freshly filled and painted log: the view jumps from the top to the
// end, and the styled memo must know the state at the new top line. Beside the same memo
// without a styler.
void FirstCtrlEnd(benchmark::State& state, bool styled)
{
    const int n = int(state.range(0));
    LogView view;
    if (!styled) view.memo->SetUseStyler(false);
    view.Fill(n);
    for (auto _ : state) {
        state.PauseTiming();
        platform::SendKey(view.memo, platform::VK_HOME, platform::ssCtrl);
        view.Paint();
        view.memo->Lines()->DropStylesFrom(0);  // as after the log was filled
        state.ResumeTiming();
        platform::SendKey(view.memo, platform::VK_END, platform::ssCtrl);
        view.Paint();
    }
    state.counters["topLine"] = view.memo->TopLine();
}
void BM_FirstCtrlEnd(benchmark::State& state) { FirstCtrlEnd(state, true); }
void BM_FirstCtrlEndPlain(benchmark::State& state) { FirstCtrlEnd(state, false); }
BENCHMARK(BM_FirstCtrlEnd)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstCtrlEndPlain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A one-line file of n characters in the log window without wrapping: a repaint at the
// line's start, and one scrolled to its middle, where the styles of the half before
// must be read to draw the view.
std::string LongLine(std::size_t n)
{
    std::string s;
    while (s.size() < n) s += LogLine(int(s.size() % 5)) + ' ';
    s.resize(n);
    return s;
}

void PaintLongLine(benchmark::State& state, bool middle)
{
    const std::size_t n = std::size_t(state.range(0));
    LogView view;
    view.memo->SetWordWrap(memo::wwNone);
    view.memo->Lines()->Add(LongLine(n));
    if (middle) view.memo->SetLeftCol(int(n / 2));
    view.Paint();
    for (auto _ : state) {
        view.Paint();
        benchmark::ClobberMemory();
    }
    state.counters["leftCol"] = view.memo->LeftCol();
    state.SetComplexityN(state.range(0));
}
void BM_PaintLongLine(benchmark::State& state) { PaintLongLine(state, false); }
void BM_PaintLongLineMiddle(benchmark::State& state) { PaintLongLine(state, true); }
BENCHMARK(BM_PaintLongLine)->Arg(1 << 20)->Arg(1 << 22)->Arg(1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLongLineMiddle)->Arg(1 << 20)->Arg(1 << 22)->Arg(1 << 24)->Unit(benchmark::kMillisecond);

// The floors: the view painted with a line as long as it is wide, and one pass over the
// half line before the middle that looks at every character.
void BM_PaintViewWideLine(benchmark::State& state)
{
    LogView view;
    view.memo->SetWordWrap(memo::wwNone);
    view.memo->Lines()->Add(LongLine(100));
    view.Paint();
    for (auto _ : state) {
        view.Paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintViewWideLine)->Unit(benchmark::kMillisecond);

void BM_PassOverHalfLine(benchmark::State& state)
{
    const std::string line = LongLine(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::size_t blanks = 0;
        for (std::size_t i = 0; i < line.size() / 2; ++i) blanks += line[i] == ' ' || line[i] == '\'';
        benchmark::DoNotOptimize(blanks);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PassOverHalfLine)->Arg(1 << 20)->Arg(1 << 22)->Arg(1 << 24)->Unit(benchmark::kMillisecond);

// The tokenizer alone: a read of a 1 MB log line without drawing, with URL detection off
// and on (what the first End on a long line never shown reads), beside the pass above. The
// second argument's bits: 1 URL detection, 2 an escape character, 4 step by step (as a read
// that draws goes), 8 no bracket elements.
void BM_ReadLongLine(benchmark::State& state)
{
    const std::string line = LongLine(std::size_t(state.range(0)));
    LogView view;
    if (state.range(1) & 2) view.styler->EscapeChar = "\\";
    if (state.range(1) & 8)
        for (int i = view.styler->AllStyles().Count() - 1; i >= 0; --i)
            if (view.styler->AllStyles().Items(i)->StyleType() == memo::stBracket) view.styler->AllStyles().Delete(i);
    memo::TTokenizerSetup setup;
    setup.styler = view.styler;
    setup.urlAware = (state.range(1) & 1) != 0;
    setup.isURL = [&view](std::string_view s) { return view.memo->WordIsURL(s); };
    setup.urlReads = view.memo->WordIsURLReads();
    setup.Prepare();
    memo::TLineTokenizer tok(setup);
    tok.SetQuick((state.range(1) & 4) == 0);
    std::vector<memo::TTokenMark> marks;
    for (auto _ : state) {
        marks.clear();
        memo::TStyle st;
        tok.Line(line, st, nullptr, std::string_view::npos, memo::TTokenMark{}, &marks);
        benchmark::DoNotOptimize(st);
    }
    state.counters["ns/char"] = benchmark::Counter(double(line.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadLongLine)
    ->ArgsProduct({{1 << 20}, {0, 1, 2, 3, 4, 5, 8, 9}})
    ->Unit(benchmark::kMillisecond);

// Editing a long line: one line of n characters (100 for the short line beside it), in
// five set-ups: no wrap without URL detection, the log window as it is (wrap at the right
// margin, URL detection on), no wrap with URL detection on, the same with a line that is one
// URL (no blank, quote or comma in it), and that line in the log window (wrapped by hard cuts). Load (the line added and painted), a
// keystroke at the line's end with its paint, and its undo with its paint; and the heap
// the editor holds beyond the text.
enum EditSetup { kNoWrap, kLogWrap, kUrls, kOneUrl, kWrapOneUrl };
const char* const kSetupNames[] = {"no wrap", "log window wrap", "URL detection", "URL detection, one URL",
                                   "log window wrap, one URL"};

// A URL of n characters: the log's lines with their blanks, quotes and commas made dots.
std::string OneUrl(std::size_t n)
{
    std::string s = "http://" + LongLine(n);
    s.resize(n);
    for (char& c : s)
        if (c == ' ' || c == '"' || c == '\'' || c == ',') c = '.';
    return s;
}

struct LongLineView : LogView {
    explicit LongLineView(int setup)
    {
        memo->SetWordWrap(setup == kLogWrap || setup == kWrapOneUrl ? memo::wwRightMargin : memo::wwNone);
        memo->SetUrlAware(setup != kNoWrap);
    }
    void Load(const std::string& line)
    {
        memo->Lines()->Clear();
        memo->Lines()->Add(line);
        Paint();
    }
    // The caret to the end of the text, as Ctrl+End puts it, and the view painted there.
    void ToEnd()
    {
        memo->MovePage(1, platform::ssCtrl);
        Paint();
    }
};

// Bytes the heap holds, blocks mapped on their own included.
double HeapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// CPU time of this thread in milliseconds (the editor paints in it).
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The ways of editing the line: a keystroke at its end, a 100-character paste there, a
// selection of 100 characters deleted there, the same cut and pasted back, a keystroke in
// the middle of the line, 20 characters dragged 20 columns to the left and dropped, the last
// 6 characters (as a find left them selected) replaced by 3 and the next one sought, an
// indent of 4 blanks at the line's start, and a 100-character paste in the middle. Then every
// way of editing a selection in the middle of the line (100 characters deleted, cut, copied,
// typed over, and 20 dragged 20 columns to the left), the first keystroke in the middle after
// the line was loaded, and two keystrokes far apart, at a third and at two thirds of the line,
// each with its paint there; a keystroke in overwrite mode in the middle and a paste holding a
// tab in the middle; Enter in the middle, a paste of three lines there, and Ctrl+Y of the
// line with a short line after it, with the caret at its start and in its middle; and Home
// then End with the caret in the middle, each with its paint, on the line as loaded, on the
// line after Enter in its middle and its undo, and on the line after Ctrl+Y in its middle and
// its undo (a move: its undo and redo find nothing to do); and the first End on the line never
// shown (below a short line, the caret put at its start unpainted). Each with its paint, then
// its undo and redo with theirs (the indent's undo and redo take the blanks out and put them
// in again). With URL detection on, every path also runs on the line after Ctrl+Y in its
// middle, its undo, its redo and its undo again (the line put back as it was held).
enum EditPath {
    kTypeEnd, kPasteEnd, kDeleteEnd, kCutPasteEnd, kTypeMiddle, kDragDrop, kReplace, kIndent, kPasteMiddle,
    kDeleteMiddle, kCutMiddle, kCopyMiddle, kTypeOverMiddle, kDragMiddle, kFirstMiddle, kFarApart,
    kOverwriteMiddle, kPasteTabMiddle, kEnterMiddle, kPasteLinesMiddle, kCtrlY, kHomeEnd,
    kHomeEndRejoined, kCtrlYMiddle, kHomeEndAfterCtrlY, kFirstEndUnshown
};
const char* const kPathNames[] = {"keystroke at the end",          "paste at the end",
                                  "selection deleted at the end",  "cut and paste back at the end",
                                  "keystroke in the middle",       "drag and drop at the end",
                                  "replace at the end",            "indent",
                                  "paste in the middle",           "selection deleted in the middle",
                                  "selection cut in the middle",   "selection copied in the middle",
                                  "selection typed over in the middle", "drag and drop in the middle",
                                  "first keystroke in the middle after loading", "keystrokes far apart",
                                  "keystroke in overwrite mode in the middle", "paste with a tab in the middle",
                                  "Enter in the middle",           "paste of three lines in the middle",
                                  "Ctrl+Y of the line (a short line after it)",
                                  "Home then End from the middle",
                                  "Home then End from the middle after Enter there and its undo",
                                  "Ctrl+Y in the middle of the line (a short line after it)",
                                  "Home then End from the middle after Ctrl+Y there and its undo",
                                  "first End on the line never shown"};
constexpr int kPathCount = 26;
// The set-ups again, on the line put back by the undo of Ctrl+Y in its middle.
constexpr int kAfterCtrlY = 10;

// Each run's steps in milliseconds, and what the editor holds beyond the text in bytes,
// by set-up, edit path and length.
struct EditCosts {
    double load = 0, edit = 0, undo = 0, redo = 0, held = 0;
    // The first iteration's edit, what a user's first such edit costs: the median over the
    // runs of the benchmark, each with a fresh editor and load (one sample is mostly noise).
    double first = 0;
    std::vector<double> firsts;
};
std::map<std::tuple<int, int, long>, EditCosts>& Costs()
{
    static std::map<std::tuple<int, int, long>, EditCosts> costs;
    return costs;
}

// Text columns a to b of the line selected.
void SelectText(memo::TExCustomMemo* m, long a, long b)
{
    const platform::TPoint p = m->StoredPos(int(a), 0), q = m->StoredPos(int(b), 0);
    m->SetSelection(p.X, p.Y, q.X, q.Y);
}

// The caret at text column col of the line, the view there painted.
void CaretAt(LongLineView& view, long col)
{
    const platform::TPoint p = view.memo->StoredPos(int(col), 0);
    view.memo->SetCursor(p.X, p.Y);
    view.Paint();
}

// The edit of a path at its place, with the caret put there first (not timed).
void PlaceFor(LongLineView& view, int path, long n, const std::string& line)
{
    memo::TExCustomMemo* m = view.memo;
    switch (path) {
    case kTypeMiddle:
    case kPasteTabMiddle:
    case kEnterMiddle:
    case kPasteLinesMiddle:
    case kHomeEnd:
    case kPasteMiddle: CaretAt(view, n / 2); break;
    case kHomeEndRejoined:
        CaretAt(view, n / 2);
        m->NewLine();
        m->Undo();
        CaretAt(view, n / 2);
        break;
    case kCtrlY:
        if (m->Lines()->Count() == 1) m->Lines()->Add("end");
        CaretAt(view, 0);
        break;
    case kCtrlYMiddle:
        if (m->Lines()->Count() == 1) m->Lines()->Add("end");
        CaretAt(view, n / 2);
        break;
    case kHomeEndAfterCtrlY:
        if (m->Lines()->Count() == 1) m->Lines()->Add("end");
        CaretAt(view, n / 2);
        m->DeleteLine();
        view.Paint();
        m->Undo();
        view.Paint();
        break;
    case kOverwriteMiddle:
        CaretAt(view, n / 2);
        if (!m->Overwrite()) m->DoCommand(platform::VK_INSERT, 0);
        break;
    case kFirstMiddle:
        view.Load(line);
        CaretAt(view, n / 2);
        break;
    case kFirstEndUnshown:
        // Added below a short line that is painted; the line itself never is.
        m->Lines()->Clear();
        m->Lines()->Add("start");
        view.Paint();
        m->Lines()->Add(line);
        m->SetCursor(0, 1);
        break;
    case kFarApart: CaretAt(view, n / 3); break;
    case kIndent:
        // SetCursor starts from column 0 and so scrolls nowhere when asked for it.
        m->SetCursor(1, 0);
        m->SetCurX(0);
        break;
    case kDeleteEnd:
    case kCutPasteEnd: SelectText(m, n - 100, n); break;
    case kDeleteMiddle:
    case kCutMiddle:
    case kCopyMiddle:
    case kTypeOverMiddle:
        CaretAt(view, n / 2);
        SelectText(m, n / 2, n / 2 + 100);
        break;
    case kDragMiddle:
        CaretAt(view, n / 2);
        SelectText(m, n / 2, n / 2 + 20);
        break;
    default:
        view.ToEnd();
        if (path == kDragDrop) SelectText(m, n - 20, n);
        if (path == kReplace) SelectText(m, n - 6, n);
        break;
    }
}

// Drops the selection on the cell of text column col, as the mouse leaves it.
void DropAt(memo::TExCustomMemo* m, long col)
{
    const platform::TPoint p = m->StoredPos(int(col), 0);
    const platform::TRect r = m->CellRect(p.X - m->LeftCol(), p.Y - m->TopLine());
    m->DragDrop(m, r.Left + 1, r.Top + 1);
}

void EditBy(LongLineView& view, int path, long n, const std::string& line)
{
    memo::TExCustomMemo* m = view.memo;
    switch (path) {
    case kPasteEnd:
    case kPasteMiddle: m->InsertText(std::string(100, 'p')); break;
    case kPasteTabMiddle: m->InsertText(std::string(50, 'p') + "\t" + std::string(49, 'p')); break;
    case kEnterMiddle: m->NewLine(); break;
    case kPasteLinesMiddle: m->InsertText("first\r\nsecond\r\nthird"); break;
    case kCtrlY:
    case kCtrlYMiddle: m->DeleteLine(); break;
    case kHomeEnd:
    case kHomeEndRejoined:
    case kHomeEndAfterCtrlY:
        platform::SendKey(m, platform::VK_HOME, 0);
        view.Paint();
        platform::SendKey(m, platform::VK_END, 0);
        break;
    case kFirstEndUnshown: platform::SendKey(m, platform::VK_END, 0); break;
    case kDeleteEnd:
    case kDeleteMiddle: m->DeleteSelection(); break;
    case kCutPasteEnd:
        m->CutToClipBoard();
        m->PasteFromClipBoard();
        break;
    case kCutMiddle: m->CutToClipBoard(); break;
    case kCopyMiddle: m->CopyToClipBoard(); break;
    case kTypeOverMiddle: platform::SendChar(m, 'x'); break;
    case kDragDrop: DropAt(m, n - 40); break;
    case kDragMiddle: DropAt(m, n / 2 - 20); break;
    case kReplace:
        m->SetSelText("pin");
        m->FindText(line.substr(std::size_t(n - 6)), platform::frDown);
        break;
    case kIndent: m->BlockIndent(0, 0, 4); break;
    case kFarApart:
        m->InsertChar('x');
        view.Paint();
        CaretAt(view, 2 * n / 3);
        m->InsertChar('y');
        break;
    default: m->InsertChar('x'); break;
    }
}

void UndoBy(LongLineView& view, int path)
{
    if (path == kIndent)
        view.memo->BlockIndent(0, 0, -4);
    else
        view.memo->Undo();
}

void RedoBy(LongLineView& view, int path)
{
    if (path == kIndent)
        view.memo->BlockIndent(0, 0, 4);
    else
        view.memo->Redo();
}

// One load per run (timed once), then per iteration the edit with its paint, its undo with
// its paint and its redo with its paint, each timed on its own; the redo is undone again
// untimed so that each iteration starts from the loaded text.
void LongLineEdit(benchmark::State& state, bool afterCtrlY)
{
    const int setup = int(state.range(0));
    const long n = long(state.range(1));
    const int path = int(state.range(2));
    const std::string line =
        setup == kOneUrl || setup == kWrapOneUrl ? OneUrl(std::size_t(n)) : LongLine(std::size_t(n));
    EditCosts c;
    const double heap = HeapBytes();
    LongLineView view(setup);
    double t = CpuMs();
    view.Load(line);
    c.load = CpuMs() - t;
    c.held = HeapBytes() - heap - double(line.size());
    view.ToEnd();
    // Ctrl+Y in the middle of the long line (row 0, or 1 below the first End's short line),
    // painted or not, its undo, redo and undo again: the line put back as it was held.
    auto ctrlYAndUndo = [&](int row, bool paint) {
        memo::TExCustomMemo* m = view.memo;
        if (m->Lines()->Count() == row + 1) m->Lines()->Add("end");
        const platform::TPoint p = m->StoredPos(int(n / 2), row);
        m->SetCursor(p.X, p.Y);
        if (paint) view.Paint();
        m->DeleteLine();
        if (paint) view.Paint();
        m->Undo();
        if (paint) view.Paint();
        m->Redo();
        if (paint) view.Paint();
        m->Undo();
        if (paint) view.Paint();
        m->ClearUndoList();
    };
    const bool reloads = path == kFirstMiddle || path == kFirstEndUnshown;
    if (afterCtrlY && !reloads) ctrlYAndUndo(0, true);
    long k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlaceFor(view, path, n, line);
        if (afterCtrlY && path == kFirstMiddle) {
            ctrlYAndUndo(0, false);
            CaretAt(view, n / 2);
        }
        if (afterCtrlY && path == kFirstEndUnshown) {
            ctrlYAndUndo(1, false);
            view.memo->SetCursor(0, 1);
        }
        if (path != kFirstEndUnshown) view.Paint();
        state.ResumeTiming();
        t = CpuMs();
        EditBy(view, path, n, line);
        view.Paint();
        const double edited = CpuMs();
        UndoBy(view, path);
        view.Paint();
        const double undone = CpuMs();
        RedoBy(view, path);
        view.Paint();
        const double redone = CpuMs();
        c.edit += edited - t;
        if (k == 0) c.first = edited - t;
        c.undo += undone - edited;
        c.redo += redone - undone;
        ++k;
        state.SetIterationTime((redone - t) / 1e3);
        state.PauseTiming();
        if (path == kIndent) view.memo->BlockIndent(0, 0, -4);
        if (path == kOverwriteMiddle) view.memo->DoCommand(platform::VK_INSERT, 0);
        while (view.memo->CanUndo()) view.memo->Undo();
        view.memo->ClearSelection();
        state.ResumeTiming();
    }
    c.edit /= double(std::max(1L, k));
    c.undo /= double(std::max(1L, k));
    c.redo /= double(std::max(1L, k));
    const int key = setup + (afterCtrlY ? kAfterCtrlY : 0);
    c.firsts = Costs()[{key, path, n}].firsts;
    c.firsts.push_back(c.first);
    std::vector<double> sorted = c.firsts;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t h = sorted.size() / 2;
    c.first = sorted.size() % 2 ? sorted[h] : (sorted[h - 1] + sorted[h]) / 2;
    Costs()[{key, path, n}] = c;
    state.counters["lines"] = double(view.memo->Lines()->Count());
}
void BM_LongLineEdit(benchmark::State& state) { LongLineEdit(state, false); }
void BM_LongLineEditAfterCtrlY(benchmark::State& state) { LongLineEdit(state, true); }
// The paths each iteration of which starts from the line as loaded.
const std::vector<std::int64_t> kEditPaths = {
    kTypeEnd,     kPasteEnd,        kDeleteEnd,      kCutPasteEnd,   kTypeMiddle,       kDragDrop, kReplace,
    kIndent,      kPasteMiddle,     kDeleteMiddle,   kCutMiddle,     kCopyMiddle,       kTypeOverMiddle,
    kDragMiddle,  kFarApart,        kOverwriteMiddle, kPasteTabMiddle, kEnterMiddle,    kPasteLinesMiddle,
    kCtrlY,       kHomeEnd,         kHomeEndRejoined, kCtrlYMiddle,   kHomeEndAfterCtrlY};
BENCHMARK(BM_LongLineEdit)
    ->ArgsProduct({{kNoWrap, kLogWrap, kUrls, kOneUrl, kWrapOneUrl},
                   {100, 1L << 20, 4L << 20, 16L << 20, 60L << 20},
                   kEditPaths})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Each iteration of the first keystroke loads the line again and paints its middle (untimed,
// a pass over half the line): a few iterations, or the long lines take hours.
BENCHMARK(BM_LongLineEdit)
    ->ArgsProduct({{kNoWrap, kLogWrap, kUrls, kOneUrl, kWrapOneUrl},
                   {100, 1L << 20, 4L << 20, 16L << 20, 60L << 20},
                   {kFirstMiddle, kFirstEndUnshown}})
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Every path with URL detection on, on the line Ctrl+Y took and its undo put back.
BENCHMARK(BM_LongLineEditAfterCtrlY)
    ->ArgsProduct({{kLogWrap, kUrls, kOneUrl, kWrapOneUrl},
                   {100, 1L << 20, 60L << 20},
                   kEditPaths})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineEditAfterCtrlY)
    ->ArgsProduct({{kLogWrap, kUrls, kOneUrl, kWrapOneUrl}, {100, 1L << 20, 60L << 20}, {kFirstMiddle, kFirstEndUnshown}})
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A long line whose end was never shown, and a long line after Ctrl+Y in its middle and its
// undo, with URL detection on: the first End there (the line loaded and painted at its start,
// not timed), and after Ctrl+Y, its undo (each painted, not timed) a repaint of the view, a
// keystroke, and the view moved on 200 columns at a time, each with its paint; and Enter
// after Ctrl+Y, its undo, redo and undo again. Wall-clock milliseconds, by path and length.
// The first End again once the editor has read the line in idle time (the events let run
// after the load's paint until it is done, not timed; that read's wall-clock time apart).
enum LaterPath {
    kFirstEnd,
    kFirstEndNoUrls,
    kPaintAfterCtrlY,
    kEnterAfterCtrlY,
    kTypeAfterCtrlY,
    kScrollAfterCtrlY,
    kFirstEndIdle,
    kFirstEndIdleNoUrls
};
const char* const kLaterNames[] = {"first End of a line never shown",
                                   "first End of a line never shown",
                                   "repaint in the middle after Ctrl+Y there and its undo",
                                   "Enter in the middle after Ctrl+Y there, its redo and undo",
                                   "keystroke in the middle after Ctrl+Y there and its undo",
                                   "repaints 2,000 columns on, one by one, after Ctrl+Y in the middle and its undo",
                                   "first End of a line never shown, after its read in idle time",
                                   "first End of a line never shown, after its read in idle time"};
// The idle read's wall-clock milliseconds, by path, set-up and length.
std::map<std::tuple<int, int, long>, std::vector<double>>& IdleReadCosts()
{
    static std::map<std::tuple<int, int, long>, std::vector<double>> costs;
    return costs;
}
std::map<std::tuple<int, int, long>, std::vector<double>>& LaterCosts()
{
    static std::map<std::tuple<int, int, long>, std::vector<double>> costs;
    return costs;
}

// The median of the samples kept under key, 0 when there are none.
double MedianAt(const std::map<std::tuple<int, int, long>, std::vector<double>>& costs,
                const std::tuple<int, int, long>& key)
{
    const auto it = costs.find(key);
    if (it == costs.end() || it->second.empty()) return 0.0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double WallMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_LongLineLater(benchmark::State& state)
{
    const int path = int(state.range(0));
    const long n = long(state.range(1));
    const bool firstEnd =
        path == kFirstEnd || path == kFirstEndNoUrls || path == kFirstEndIdle || path == kFirstEndIdleNoUrls;
    const int setup = path == kFirstEndNoUrls || path == kFirstEndIdleNoUrls ? kNoWrap
                      : firstEnd                                             ? kUrls
                                                                             : int(state.range(2));
    const std::string line = setup == kOneUrl || setup == kWrapOneUrl ? OneUrl(std::size_t(n)) : LongLine(std::size_t(n));
    std::vector<double>& samples = LaterCosts()[{path, setup, n}];
    for (auto _ : state) {
        LongLineView view(setup);
        memo::TExCustomMemo* m = view.memo;
        double ms = 0;
        if (firstEnd) {
            view.Load(line);
            m->SetCursor(0, 0);
            view.Paint();
            if (path == kFirstEndIdle || path == kFirstEndIdleNoUrls) {
                const double r0 = WallMs();
                platform::ProcessUntil([m] { return !m->ReadsAhead(); }, 1 << 24);
                IdleReadCosts()[{path, setup, n}].push_back(WallMs() - r0);
            }
            const double t0 = WallMs();
            platform::SendKey(m, platform::VK_END);
            view.Paint();
            ms = WallMs() - t0;
        } else {
            view.memo->Lines()->Clear();
            view.memo->Lines()->Add(line);
            view.memo->Lines()->Add("a short line after it");
            view.Paint();
            CaretAt(view, n / 2);
            m->DeleteLine();
            view.Paint();
            m->Undo();
            view.Paint();
            if (path == kEnterAfterCtrlY) {
                m->Redo();
                view.Paint();
                m->Undo();
                view.Paint();
                const double t0 = WallMs();
                m->NewLine();
                view.Paint();
                ms = WallMs() - t0;
            } else if (path == kTypeAfterCtrlY) {
                const double t0 = WallMs();
                platform::SendChar(m, 'x');
                view.Paint();
                ms = WallMs() - t0;
            } else if (path == kScrollAfterCtrlY) {
                const double t0 = WallMs();
                for (int i = 1; i <= 10; ++i) {
                    m->SetLeftCol(int(n / 2) + 200 * i);
                    view.Paint();
                }
                ms = (WallMs() - t0) / 10;
            } else {
                // The first repaint after the undo, then the mean of the next few.
                view.Paint();
                const double t0 = WallMs();
                for (int i = 0; i < 5; ++i) {
                    m->Invalidate();
                    view.Paint();
                }
                ms = (WallMs() - t0) / 5;
            }
        }
        state.SetIterationTime(ms / 1e3);
        samples.push_back(ms);
    }
}
BENCHMARK(BM_LongLineLater)
    ->ArgsProduct({{kFirstEnd, kFirstEndNoUrls, kFirstEndIdle, kFirstEndIdleNoUrls}, {1L << 20, 60L << 20}, {kUrls}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineLater)
    ->ArgsProduct({{kPaintAfterCtrlY, kEnterAfterCtrlY, kTypeAfterCtrlY, kScrollAfterCtrlY},
                   {1L << 20, 60L << 20},
                   {kUrls, kOneUrl, kLogWrap, kWrapOneUrl}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The peer: the toolkit's plain text editor with the same log, font and view size.
struct PeerView {
    PeerView()
    {
        edit.resize(670, 355);
        QFont f("Courier New");
        f.setPixelSize(13);
        edit.setFont(f);
        edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        target.fill(Qt::white);
    }
    void Fill(int n)
    {
        QStringList lines;
        lines.reserve(n);
        for (int i = 0; i < n; ++i) lines << QString::fromStdString(LogLine(i));
        edit.setPlainText(lines.join(QChar('\n')));
    }
    void Move(QTextCursor::MoveOperation op)
    {
        edit.moveCursor(op);
        edit.ensureCursorVisible();
    }
    // A page up or down as the keys do it: the caret and the view move by a page.
    void Page(bool up)
    {
        QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &press);
    }
    void Paint() { edit.render(&target); }
    QPlainTextEdit edit;
    QImage target{670, 355, QImage::Format_RGB32};
};

void BM_PeerRepaintAtEnd(benchmark::State& state)
{
    PeerView view;
    view.Fill(100000);
    view.Move(QTextCursor::End);
    view.Paint();
    for (auto _ : state) {
        view.Paint();
        benchmark::ClobberMemory();
    }
    state.counters["topLine"] = view.edit.verticalScrollBar()->value();
}
BENCHMARK(BM_PeerRepaintAtEnd)->Unit(benchmark::kMillisecond);

void BM_PeerJumpHomeEnd(benchmark::State& state)
{
    PeerView view;
    view.Fill(100000);
    view.Move(QTextCursor::End);
    view.Paint();
    for (auto _ : state) {
        view.Move(QTextCursor::Start);
        view.Paint();
        view.Move(QTextCursor::End);
        view.Paint();
    }
    state.counters["topLine"] = view.edit.verticalScrollBar()->value();
}
BENCHMARK(BM_PeerJumpHomeEnd)->Unit(benchmark::kMillisecond);

void BM_PeerPageUpDownAtEnd(benchmark::State& state)
{
    PeerView view;
    view.Fill(100000);
    view.Move(QTextCursor::End);
    view.Paint();
    for (auto _ : state) {
        view.Page(true);
        view.Paint();
        view.Page(false);
        view.Paint();
    }
    state.counters["topLine"] = view.edit.verticalScrollBar()->value();
}
BENCHMARK(BM_PeerPageUpDownAtEnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [](const RecordingReporter& reporter) {
        const struct {
            const char *what, *ours, *peer;
            double goal;
        } pairs[] = {{"Ctrl+Home, Ctrl+End with repaints", "BM_JumpHomeEnd", "BM_PeerJumpHomeEnd", 2.0},
                     {"repaint at the end", "BM_RepaintAtEnd", "BM_PeerRepaintAtEnd", 1.5},
                     {"Page Up, Page Down at the end with repaints", "BM_PageUpDownAtEnd", "BM_PeerPageUpDownAtEnd",
                      2.0}};
        for (const char* n : {"100000", "1000000"}) {
            const double ours = reporter.Time(std::string("BM_FirstCtrlEnd/") + n);
            const double plain = reporter.Time(std::string("BM_FirstCtrlEndPlain/") + n);
            if (ours > 0 && plain > 0)
                std::printf("first Ctrl+End with its repaint on %s log lines: %.2f ms, without the styler %.2f ms (ratio %.2f)\n",
                            n, ours, plain, ours / plain);
        }
        // A long line: a repaint at its start or in its middle stays near the floor's cost
        // (the middle resumes from a point saved near the view).
        const double view = reporter.Time("BM_PaintViewWideLine");
        for (const char* n : {"1048576", "4194304", "16777216"}) {
            const double start = reporter.Time(std::string("BM_PaintLongLine/") + n);
            const double middle = reporter.Time(std::string("BM_PaintLongLineMiddle/") + n);
            const double pass = reporter.Time(std::string("BM_PassOverHalfLine/") + n);
            if (view > 0 && start > 0 && middle > 0 && pass > 0)
                std::printf("a line of %s characters: repaint at its start %.2f ms (a short line %.2f ms, ratio %.1f); "
                            "in its middle %.2f ms (a pass over the half before %.2f ms, ratio %.1f)\n",
                            n, start, view, start / view, middle, pass, middle / pass);
        }
        // Editing a long line: each step of each edit path at each size against the same at
        // 1 MB and against a short line, in each set-up; and what the editor holds beyond the
        // text. The goal: every ratio to 1 MB under 3 at 60 MB.
        const auto& costs = Costs();
        double worst = 0;
        for (int setup : {int(kNoWrap), int(kLogWrap), int(kUrls), int(kOneUrl), int(kWrapOneUrl), kAfterCtrlY + kLogWrap, kAfterCtrlY + kUrls,
                          kAfterCtrlY + kOneUrl, kAfterCtrlY + kWrapOneUrl}) {
            for (int path = 0; path < kPathCount; ++path) {
                const auto shortLine = costs.find({setup, path, 100}), oneMB = costs.find({setup, path, 1L << 20});
                if (shortLine == costs.end() || oneMB == costs.end()) continue;
                std::printf("long line, %s%s, %s (CPU ms; ratio to 1 MB, to a short line):\n", kSetupNames[setup % kAfterCtrlY],
                            setup >= kAfterCtrlY ? ", after Ctrl+Y in its middle and its undo" : "", kPathNames[path]);
                for (long n : {1L << 20, 4L << 20, 16L << 20, 60L << 20}) {
                    const auto it = costs.find({setup, path, n});
                    if (it == costs.end()) continue;
                    const EditCosts& c = it->second;
                    auto col = [&](const char* what, double v, double one, double small) {
                        std::printf("  %s %8.3f (%5.2f, %7.1f)", what, v, one > 0 ? v / one : 0, small > 0 ? v / small : 0);
                        // A load reads the whole line: only the edits are held to the goal.
                        if (n == (60L << 20) && one > 0 && std::string(what) != "load") worst = std::max(worst, v / one);
                    };
                    std::printf("  %2ld MB:", n >> 20);
                    col("load", c.load, oneMB->second.load, shortLine->second.load);
                    col("edit", c.edit, oneMB->second.edit, shortLine->second.edit);
                    col("first edit", c.first, oneMB->second.first, shortLine->second.first);
                    col("undo", c.undo, oneMB->second.undo, shortLine->second.undo);
                    col("redo", c.redo, oneMB->second.redo, shortLine->second.redo);
                    std::printf("  held beyond the text %.1f MB  (first edit: median of %zu loads)\n",
                                c.held / 1048576.0, c.firsts.size());
                }
            }
        }
        if (worst > 0) std::printf("long line edits: largest ratio to 1 MB at 60 MB %.2f (goal: under 3)\n", worst);
        // The paths above at 60 MB against 1 MB (median of the runs): the goal, under 3.
        for (const auto& [key, samples] : LaterCosts()) {
            const auto [path, setup, size] = key;
            if (size != (1L << 20)) continue;
            auto median = [&, path = path, setup = setup](long n) { return MedianAt(LaterCosts(), {path, setup, n}); };
            const double one = median(1L << 20), sixty = median(60L << 20);
            if (one > 0 && sixty > 0)
                std::printf("%s, %s: 1 MB %.2f ms, 60 MB %.2f ms (ratio %.2f, goal: under 3)\n", kLaterNames[path],
                            kSetupNames[setup], one, sixty, sixty / one);
            auto idle = [&, path = path, setup = setup](long n) { return MedianAt(IdleReadCosts(), {path, setup, n}); };
            if (idle(1L << 20) > 0)
                std::printf("  its read in idle time before: 1 MB %.0f ms, 60 MB %.0f ms (wall clock)\n",
                            idle(1L << 20), idle(60L << 20));
        }
        for (const auto& p : pairs) {
            const double ours = reporter.Time(p.ours), peer = reporter.Time(p.peer);
            if (ours > 0 && peer > 0)
                std::printf("%s on 100,000 log lines: %.2f ms, plain text editor %.2f ms (ratio %.2f, goal: %.1f or less)\n",
                            p.what, ours, peer, ours / peer, p.goal);
        }
    });
}
