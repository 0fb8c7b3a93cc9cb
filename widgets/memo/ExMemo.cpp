// The editor control's core. A map of this file, top to bottom:
// - Construction and destruction; the version strings.
// - Lines and undo: SetInternalLines, the undo entry points, RecordUndo.
// - Store hooks (called by the line store): LinesTouched, LineEndsAsBefore, ScanSettlesAt,
//   LinesAdded, LinesCleared, DeleteStoreLine, BeforeLoad and AfterLoad.
// - Notices and layout: LinesChanged, ResizeEditor, Resize, the scroll bars (ResizeScrollBars,
//   ReadBarsBack, ScrollVChange, ScrollHChange, UpdateBars), Clear.
// - Geometry: EditorRect, GetVisible, CellRect, LineRect, ColRect, CellFromPos.
// - Caret: LineText, TrimmedLength, StoreLine, SetCurX/ApplyCurX, SetCurY, MakeVisible,
//   ShowCaret; scrolling (SetTopLine, SetLeftCol, scroll bar and mouse wheel).
// - Focus, font and window messages (WndProc, dropped files).
// - Options: the property setters (colours, border, margins, URLs, styler).
// - Per-line marks: flags and kept styles of the line property objects.
// - Block matching (BlockMatch), error marks, bookmarks, the saved memo state,
//   IsDelimiter.
// - TExMemo: constructor defaults, Loaded, RefreshMemo; SetupLogMemo (the log window's
//   settings).
// Painting is in MemoPaint.cpp, editing in MemoEditing.cpp, the mouse in MemoMouse.cpp,
// word wrap and the gutter in MemoWrap.cpp.
#include "widgets/memo/ExMemo.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/StrUtils.h"
#include "platform/controls/Menus.h"
#include "platform/forms/DragDrop.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Thread.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/MemoLimits.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoPrint.h"
#include "widgets/memo/MemoSource.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"
#include "widgets/memo/Tokenizer.h"
#include "widgets/memo/UndoList.h"

namespace memo {

using namespace platform;

namespace {
constexpr UINT kEmGetSel = 0x00B0, kWmThemeChanged = 0x031A;
}  // namespace

TExCustomMemo::TExCustomMemo(TComponent* owner) : TCustomControl(owner)
{
    ControlStyle |= csCaptureMouse | csClickEvents | csDoubleClicks | csReplicatable;
    SetBounds(0, 0, 100, 40);
    SetTabStop(true);
    Font()->SetName("COURIER NEW");
    Font()->SetHeight(-13);
    Font()->SetColor(clBlack);
    Font()->KeepAsDefault();
    ownLines_ = std::make_unique<TExMemoStrings>(this);
    lines_ = ownLines_.get();
    lines_->DoAdd("");
    lines_->OnChange = [this] { LinesChanged(); };
    ownUndo_ = std::make_unique<TExUndoList>(this);
    undo_ = ownUndo_.get();
    gutter_ = std::make_unique<TExGutter>(this);
    activeLineSettings_ = std::make_unique<TExActiveLineSettings>(this);
    urlStyle_ = std::make_unique<TCharStyle>(clBlue, clWhite, fsUnderline);
    lineBitmap_ = std::make_unique<TBitmap>(1, 1);
    tokenizer_ = std::make_unique<TTokenizerSetup>();
    printOptions_ = std::make_unique<TPrintOptions>();
    markerList_ = std::make_unique<TExMarkerList>(this);
    autoCompletion_ = std::make_unique<TAutoCompletion>(this);
    stylerList_ = new TExStylerList(this);
    SearchForStylers();
    TControl::SetCursor(crIBeam);
    creating_ = false;
}

TExCustomMemo::~TExCustomMemo()
{
    if (checker_) checker_->SetMemo(nullptr);
    if (source_) {
        TExMemoSource* s = source_;
        source_ = nullptr;
        s->Notification(this, opRemove);
        lines_ = ownLines_.get();
        undo_ = ownUndo_.get();
        styler_ = ownStyler_;
    }
    lines_->OnChange = nullptr;
    if (styler_ && styler_->AllStyles().Memo() == this) styler_->AllStyles().SetMemo(nullptr);
    if (caretCreated_ && HandleAllocated()) DestroyCaret();
}

std::string TExCustomMemo::Version() const
{
    const std::uint32_t v = GetVersionNr();
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
           "." + std::to_string(v & 0xFF);
}

std::string TExCustomMemo::GetVersionString() const { return Version() + " Januari, 2005"; }

// ---------------------------------------------------------------- lines and undo

void TExCustomMemo::SetInternalLines(const base::TStrings& source)
{
    upStyleLine_ = -1;
    lines_->Clear();
    lines_->BeginUpdate();
    for (int i = 0; i < source.Count(); ++i) {
        std::string s = lines_->ExpandTabs(source.Get(i));
        if (TrimTrailingSpaces) s.erase(s.find_last_not_of(' ') + 1);
        lines_->DoAdd(s);
        lines_->PutObject(i, source.GetObject(i));
    }
    lines_->EndUpdate();
    FMaxLength = lines_->MaxLength();
    if (wordWrap_ != wwNone) DoWrap();
    ResizeScrollBars(false);
    SelectionChanged();
    Invalidate();
}

void TExCustomMemo::Undo()
{
    const THold hold(*this);
    undo_->Undo();
}

void TExCustomMemo::Redo()
{
    const THold hold(*this);
    undo_->Redo();
}
bool TExCustomMemo::CanUndo() const { return undo_->CanUndo(); }
bool TExCustomMemo::CanRedo() const { return undo_->CanRedo(); }
void TExCustomMemo::ClearUndoList() { undo_->Clear(); }

void TExCustomMemo::SetUndoLimit(int n)
{
    undoLimit_ = std::clamp(n, 1, 100);
    undo_->SetLimit(undoLimit_);
}

void TExCustomMemo::UndoChange()
{
    if (OnUndoChange) OnUndoChange(this, CanUndo(), CanRedo());
}

bool TExCustomMemo::Modified() const { return undo_->Count() > 0; }

void TExCustomMemo::SetModified(bool v)
{
    if (!v) ClearUndoList();
}

void TExCustomMemo::RecordUndo(std::unique_ptr<TUndo> entry)
{
    // After an edit, once its rows are laid out, the caret is in view.
    caretMoved_ = true;
    undo_->Add(std::move(entry));
}

// ---------------------------------------------------------------- store hooks

void TExCustomMemo::LinesTouched(int index)
{
    // The state kept for the line it was read at, which need not be the top line now: the
    // caret may have scrolled the view since.
    if (index < upStyleLine_) upStyleLine_ = -1;
}

bool TExCustomMemo::LineEndsAsBefore(int index, std::string_view before, std::string_view after)
{
    PrepareTokenizer();
    if (!tokenizer_->styler) return true;  // no states are kept without a styler
    TStyle st;
    GetUpStyle(index, st);
    const TLineTokenizer tok(*tokenizer_);
    TStyle a = st, b = st;
    tok.Scan(before, a);
    tok.Scan(after, b);
    return a == b;
}

std::size_t TExCustomMemo::ScanSettlesAt(const std::function<char(std::size_t)>& at, std::size_t length,
                                         std::size_t editAt, std::string_view erased, std::string_view inserted,
                                         const std::vector<TTokenMark>& marks)
{
    PrepareTokenizer();
    return SettlesAt(*tokenizer_, at, length, editAt, erased, inserted, marks);
}

void TExCustomMemo::LinesAdded(int index)
{
    // A line added with word wrap on is wrapped at once. Left unwrapped until a resize or an
    // edit, its end would lie past the right edge with no horizontal scroll bar to reach it
    // (wrap hides that bar): the log window adds its lines this way.
    if (!HoldsRows()) LayOutRows(-1, -1);
    LinesChanged();
    ReadVeryLongLine(index);
}

void TExCustomMemo::LinesCleared()
{
    // The caret goes home without making a new line, so a refilled store has no stray empty line.
    curX_ = curY_ = 0;
    selStartX_ = selStartY_ = selEndX_ = selEndY_ = FSelCaretX = FSelCaretY = 0;
    upStyleLine_ = -1;
    lines_->DropStylesFrom(0);
}

void TExCustomMemo::RevalidateCaret()
{
    if (lines_->Count() == 0) lines_->DoAdd("");
    curY_ = std::clamp(curY_, 0, lines_->Count() - 1);
    ApplyCurX(curX_);
}

void TExCustomMemo::DeleteStoreLine(int index)
{
    const THold hold(*this);
    const int cx = curX_, cy = curY_, count = lines_->Count();
    // At the line's start: its text goes whole, padded by no caret.
    CaretTo(0, index);
    DeleteLine();
    CaretTo(count == 1 ? 0 : cx, index < cy ? cy - 1 : cy);
}

void TExCustomMemo::BeforeLoad()
{
    ClearSelection();
    ClearUndoList();
    curX_ = curY_ = 0;
    FNotify = false;
}

void TExCustomMemo::AfterLoad()
{
    upStyleLine_ = -1;
    lines_->DropStylesFrom(0);
    curX_ = curY_ = 0;
    topLine_ = leftCol_ = 0;
    FMaxLength = lines_->MaxLength();
    FNotify = true;
    LinesChanged();
    UpdateWrap();
    if (std::size_t(lines_->MaxLength()) >= kReadWhereAdded)
        for (int l = 0; l < lines_->Count(); ++l) ReadVeryLongLine(l);
    Invalidate();
}

// ---------------------------------------------------------------- notices and layout

void TExCustomMemo::LinesChanged()
{
    if (!FNotify) return;
    if (OnChange) OnChange(this);
    FMaxLength = lines_->MaxLength();
    ResizeScrollBars(false);
    Invalidate();
    WantReadAhead();
}

void TExCustomMemo::ResizeEditor()
{
    if (creating_) return;
    const THold hold(*this);
    // The new cuts keep the caret at its place in the text, and the text at the view's top
    // at the top (no further than the last page).
    UpdateWrap();
    const int top = topLine_;
    // At its offset in the text, which stops at the end of the line: no blanks are padded.
    SetCursor(std::min(curX_, curY_ < lines_->Count() ? lines_->LineLength(curY_) : 0), curY_);
    topLine_ = top;
    ResizeScrollBars(false);
    ResizeGutter();
    MakeVisible();
    // The same top, brought back into range: a taller view shows no rows past the last page.
    topLine_ = top;
    ClampTopLine();
    caretMoved_ = false;  // the caret was put back where it stood: no move the view follows
    UpdateBars();
    ReadBarsBack();
    Invalidate();
}

void TExCustomMemo::Resize()
{
    TCustomControl::Resize();
    // A scroll bar shown or hidden narrows or widens the text area, not the control: the rows
    // are cut anew at the new width, with the caret and the view kept at their places.
    if (settingBars_) {
        if (wordWrap_ != wwNone && lines_->Count() > 0) RelayAll(WrapWidthNow() > 0);
        return;
    }
    ResizeEditor();
}

int TExCustomMemo::BarMaxPos(int bar) const
{
    if (bar == SB_VERT) {
        const int vis = std::max(1, const_cast<TExCustomMemo*>(this)->GetVisible(1));
        return std::max(0, lines_->Count() - vis);
    }
    const int vis = std::max(1, const_cast<TExCustomMemo*>(this)->GetVisible(0));
    return std::max(0, FMaxLength - vis);
}

void TExCustomMemo::ResizeScrollBars(bool repaint)
{
    HWND h = Handle();
    const bool allowV = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    const bool allowH = (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) && wordWrap_ == wwNone;
    SCROLLINFO off;
    off.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (!allowV && barVisible_[SB_VERT]) {
        SetScrollInfo(h, SB_VERT, off, true);
        barVisible_[SB_VERT] = 0;
    }
    if (!allowH && barVisible_[SB_HORZ]) {
        SetScrollInfo(h, SB_HORZ, off, true);
        barVisible_[SB_HORZ] = 0;
    }
    if (!FNotify) return;
    const TFlagFor bars(settingBars_, true);
    // Text that fits the room without bars needs neither, whatever showed before: the bars
    // settle from none, so two that each only make room for the other go.
    if (barVisible_[SB_VERT] && barVisible_[SB_HORZ] && FCharWidth > 0 && FCharHeight > 0) {
        const int f = FrameWidth();
        const TRect r = EditorRect();
        const int rows = (std::max(0, r.Bottom - 1 - r.Top) + Height() - 2 * f - ClientHeight()) / FCharHeight;
        const int cols = (std::max(0, r.Right - 1 - r.Left) + Width() - 2 * f - ClientWidth()) / FCharWidth;
        if ((rows < 1 || lines_->Count() <= rows) && !(cols > 0 && cols < FMaxLength) && curX_ < cols) {
            HideScrollBars(h);
            barVisible_[SB_VERT] = barVisible_[SB_HORZ] = 0;
        }
    }
    // No view past the text: at most the half page past the last line that SetTopLine allows.
    topLine_ = std::clamp(topLine_, 0, std::max(BarMaxPos(SB_VERT), lines_->Count() - GetVisible(1) / 2));
    for (int round = 0; round < 3; ++round) {
        const int wasV = barVisible_[SB_VERT], wasH = barVisible_[SB_HORZ];
        if (allowV) {
            const int vis = GetVisible(1);
            if (vis < 1 || lines_->Count() <= vis) {
                if (barVisible_[SB_VERT]) SetScrollInfo(h, SB_VERT, off, true);
                barVisible_[SB_VERT] = 0;
                topLine_ = 0;
            } else {
                SCROLLINFO si;
                si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
                si.nMin = 0;
                si.nMax = lines_->Count();
                si.nPage = UINT(vis + 1);
                si.nPos = topLine_;
                SetScrollInfo(h, SB_VERT, si, true);
                barVisible_[SB_VERT] = 1;
            }
        }
        if (allowH) {
            const int vis = GetVisible(0);
            if (vis > 0 && vis < FMaxLength) {
                SCROLLINFO si;
                si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
                si.nMin = 0;
                si.nMax = FMaxLength;
                si.nPage = UINT(vis + 1);
                si.nPos = leftCol_;
                SetScrollInfo(h, SB_HORZ, si, true);
                barVisible_[SB_HORZ] = 1;
            } else {
                leftCol_ = 0;
                if (curX_ < vis || !barVisible_[SB_HORZ]) {
                    if (barVisible_[SB_HORZ]) SetScrollInfo(h, SB_HORZ, off, true);
                    barVisible_[SB_HORZ] = 0;
                }
            }
        }
        if (wasV == barVisible_[SB_VERT] && wasH == barVisible_[SB_HORZ]) break;
    }
    if (repaint) Invalidate();
    ReadBarsBack();
}

bool TExCustomMemo::ReadBarBack(int bar)
{
    if (!HandleAllocated() || !barVisible_[bar]) return false;
    const int pos = std::min(GetScrollPos(Handle(), bar), BarMaxPos(bar));
    if (bar == SB_VERT) {
        if (pos == topLine_ || topLine_ > BarMaxPos(SB_VERT)) return false;
        topLine_ = pos;
        return true;
    }
    if (pos == leftCol_) return false;
    leftCol_ = pos;
    return true;
}

void TExCustomMemo::ReadBarsBack()
{
    const bool v = ReadBarBack(SB_VERT);
    const bool h = ReadBarBack(SB_HORZ);
    if ((v || h) && OnTopLeftChanged) OnTopLeftChanged(this);
}

void TExCustomMemo::ScrollVChange(TObject*)
{
    if (ReadBarBack(SB_VERT) && OnTopLeftChanged) OnTopLeftChanged(this);
}

void TExCustomMemo::ScrollHChange(TObject*)
{
    if (ReadBarBack(SB_HORZ) && OnTopLeftChanged) OnTopLeftChanged(this);
}

void TExCustomMemo::UpdateBars()
{
    if (!HandleAllocated()) return;
    if (barVisible_[SB_VERT]) SetScrollPos(Handle(), SB_VERT, topLine_, true);
    if (barVisible_[SB_HORZ]) SetScrollPos(Handle(), SB_HORZ, leftCol_, true);
}

void TExCustomMemo::Clear()
{
    curX_ = curY_ = 0;
    leftCol_ = topLine_ = 0;
    {
        const TFlagFor quiet(FNotify, false);
        lines_->Clear();
        Invalidate();
        curX_ = curY_ = 0;
        selStartX_ = selStartY_ = selEndX_ = selEndY_ = 0;
    }
    FNotify = true;
    LinesChanged();
    ClearLineStyles();
}

// ---------------------------------------------------------------- geometry

TRect TExCustomMemo::EditorRect() const
{
    TRect r;
    // A gutter or margin read as large as an int is held far, not wrapped.
    const long long gutter = gutter_->Visible() && gutter_->GutterWidth() > 2 ? gutter_->GutterWidth() + 2LL : 2LL;
    r.Left = platform::HoldFar(gutter + FTextMargin);
    r.Top = 2;
    r.Right = ClientWidth() - 2;
    r.Bottom = ClientHeight() - 2;
    if (borderStyle_ == bsNone)
        InflateRect(r, 2, 2);
    else if (!ctl3D_)
        InflateRect(r, 1, 1);
    return r;
}

int TExCustomMemo::GetVisible(int kind)
{
    if (FCharWidth == 0 || FCharHeight == 0) ApplyFont();
    const TRect r = EditorRect();
    const int col = FCharWidth > 0 ? std::max(0, r.Right - 1 - r.Left) / FCharWidth : 0;
    const int row = FCharHeight > 0 ? std::max(0, r.Bottom - 1 - r.Top) / FCharHeight : 0;
    switch (kind) {
    case 0: return col;
    case 1: return row;
    case 2: return col + leftCol_ - 1;
    default: return row + topLine_ - 1;
    }
}

TRect TExCustomMemo::CellRect(int col, int row) const
{
    const TRect r = EditorRect();
    return Rect(r.Left + col * FCharWidth, r.Top + row * FCharHeight + 1, r.Left + (col + 1) * FCharWidth,
                r.Top + (row + 1) * FCharHeight + 1);
}

TRect TExCustomMemo::LineRect(int line) const
{
    const TRect r = EditorRect();
    const int top = r.Top + (line - topLine_) * FCharHeight;
    return Rect(r.Left, top, r.Right, top + FCharHeight);
}

TRect TExCustomMemo::ColRect(int col) const
{
    const TRect r = EditorRect();
    const int left = r.Left + (col - leftCol_) * FCharWidth;
    return Rect(left, r.Top, left + FCharWidth, r.Bottom);
}

TPoint TExCustomMemo::CellFromPos(int x, int y)
{
    if (FCharHeight == 0) ApplyFont();
    if (FCharWidth == 0 || FCharHeight == 0) return {0, 0};
    const TRect r = EditorRect();
    return {(x - r.Left) / FCharWidth, (y - r.Top) / FCharHeight};
}

TPoint TExCustomMemo::CharFromPos(int x, int y)
{
    if (FCharHeight == 0) ApplyFont();
    if (FCharWidth == 0 || FCharHeight == 0) return {1, 1};
    const TRect r = EditorRect();
    return {(y - r.Top) / FCharHeight + topLine_, (x - r.Left) / FCharWidth + leftCol_};
}

// ---------------------------------------------------------------- caret

const std::string& TExCustomMemo::LineText(int y) const
{
    static const std::string none;
    return y >= 0 && y < lines_->Count() ? lines_->Get(y) : none;
}

int TExCustomMemo::LineCount() const { return lines_->Count(); }

bool TExCustomMemo::HasContinuation(int y) const { return lines_->IsWrapped(y + 1); }

int TExCustomMemo::TrimmedLength(int y) const
{
    if (y < 0 || y >= lines_->Count()) return 0;
    int length = lines_->LineLength(y);
    if (!HasContinuation(y))
        while (length > 0 && lines_->CharAt(y, std::size_t(length - 1)) == ' ') --length;
    return length;
}

void TExCustomMemo::StoreLine(int y, const std::string& s)
{
    const TFlagFor quiet(FNotify, false);
    lines_->DoPut(y, s);
}

void TExCustomMemo::TrimLine(int y)
{
    // The blanks at the end of y's paragraph, which may fill its last pieces, once the caret
    // has left the paragraph (not when it only went to another of its pieces).
    if (y < 0 || y >= lines_->Count() || (curY_ >= 0 && curY_ < lines_->Count() && lines_->SameParagraph(y, curY_))) return;
    // Undo and redo put back the blanks noted between the edits, and trim no others.
    if (undo_->Performing()) return;
    const int paragraph = TextPos(0, y).Y;
    // Undo gives them back before it undoes the edit before; redo takes them again.
    undo_->NoteEndBlanks(paragraph, TrimParagraphEnd(y));
}

int TExCustomMemo::TrimParagraphEnd(int y, int most)
{
    // The paragraph's last row: a long run of continuations is passed by blocks.
    if (HasContinuation(y)) y = lines_->ParagraphLast(y);
    const TFlagFor quiet(FNotify, false);
    int trimmed = 0;
    for (; y >= 0; --y) {
        // Read in place from the line's end.
        const std::size_t length = std::size_t(lines_->LineLength(y));
        std::size_t keep = length;
        while (keep > 0 && trimmed + int(length - keep) < most && lines_->CharAt(y, keep - 1) == ' ') --keep;
        trimmed += int(length - keep);
        if (keep < length) lines_->Splice(y, keep, length - keep, {});
        if (keep > 0 || !lines_->IsWrapped(y)) break;
    }
    return trimmed;
}

void TExCustomMemo::SetCurX(int x)
{
    if (x == curX_) return;
    // Left of column 0: to the end of the line above, as it stands.
    if (x < 0 && curY_ > 0) {
        const int above = std::min(curY_ - 1, lines_->Count() - 1);
        return CaretTo(above >= 0 ? lines_->LineLength(above) : 0, curY_ - 1);
    }
    const THold hold(*this);
    caretMoved_ = true;
    ApplyCurX(std::max(0, x));
}

// A row's end and the next row's start, when a continuation follows, are one place of the
// text with two places of the caret. A step left from a row's start goes to the end of the
// row above (SetCurX below column 0); a step right from the end of a row that a continuation
// follows goes to the next row's start, so Right comes back the way Left went. Elsewhere a
// step is a column.
void TExCustomMemo::StepColumn(int dx)
{
    const THold hold(*this);
    if (dx > 0 && HasContinuation(curY_) && curX_ + dx > lines_->LineLength(curY_)) {
        LayOutRowsTo(curY_ + 1);
        curX_ = 0;
        SetCurY(curY_ + 1);
        return;
    }
    SetCurX(curX_ + dx);
}

void TExCustomMemo::ApplyCurX(int x)
{
    x = std::max(0, x);
    curX_ = x;
    const int longest = FMaxLength;
    if (curY_ < lines_->Count() || lines_->Count() == 0) {
        const TFlagFor quiet(FNotify, false);
        if (x > FMaxLength) {
            leftCol_ = std::max(0, x - GetVisible(0));
            FMaxLength = x;
        } else {
            FMaxLength = lines_->MaxLength();
        }
        if (lines_->Count() == 0) {
            if (AutoExpand) {
                lines_->DoAdd(std::string(std::size_t(x), ' '));
            } else {
                lines_->DoAdd("");
                x = 0;
            }
            Invalidate();
        } else {
            const int length = lines_->LineLength(curY_);
            if (x > length) {
                // Blanks past a piece that a continuation follows would land inside the paragraph.
                if (AutoExpand && !HasContinuation(curY_)) {
                    undo_->NoteEndBlanks(TextPos(0, curY_).Y, -(x - length));
                    lines_->Splice(curY_, std::size_t(length), 0, std::string(std::size_t(x - length), ' '));
                }
                else
                    x = length;
                Invalidate();
            }
        }
    }
    curX_ = x;
    MakeVisible();
    // A longer line (typed, or padded by the caret) is a longer range of the horizontal bar.
    if (FMaxLength != longest) ResizeScrollBars(false);
    UpdateBars();
    StatusChanged();
    if (caretShown_) ShowCaret(true);
    HintAfterCaretMove();
    CursorChanged();
    if (OnColumnChange) OnColumnChange(curX_);
}

void TExCustomMemo::SetCurY(int y)
{
    if (y == curY_) return;
    CaretTo(curX_, y);
}

void TExCustomMemo::CaretTo(int x, int y)
{
    if (y == curY_) return SetCurX(x);
    const THold hold(*this);
    caretMoved_ = true;
    if (lines_->Count() == 0) lines_->DoAdd("");
    y = std::clamp(y, 0, lines_->Count() - 1);
    const bool atCursor = activeLineSettings_->ActiveLineAtCursor();
    if (atCursor) activeLine_ = y;
    const int old = curY_;
    curY_ = y;
    // Trailing blanks go when the caret leaves the paragraph, not one of its pieces.
    if (old != y) TrimLine(old);
    ApplyCurX(x);
    if (atCursor && OnActiveLineChange) OnActiveLineChange(curY_);
}

void TExCustomMemo::SetCursor(int x, int y)
{
    const THold hold(*this);
    ClearSelection();
    // Column 0 directly, so that the column set fires its notices where the line stays.
    curX_ = 0;
    CaretTo(x, y);
    ClearSelection();  // collapsed at the new caret, where a Shift move starts from
    // Also where it stood: the caret put is in view.
    MakeVisible();
}

void TExCustomMemo::MakeVisible()
{
    bool changed = false;
    if (curX_ < leftCol_) {
        leftCol_ = std::max(0, curX_ - 2);
        changed = true;
    }
    const bool hBar = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    const bool vBar = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    const int lastCol = GetVisible(2);
    if (curX_ > lastCol && GetVisible(0) > 0) {
        if (ScrollMode == smStrict && !hBar)
            curX_ = lastCol;
        else
            leftCol_ += curX_ - lastCol + 2;
        changed = true;
    }
    if (curY_ < topLine_) {
        topLine_ = curY_;
        changed = true;
    }
    const int lastLine = GetVisible(3);
    if (curY_ > lastLine && GetVisible(1) > 0) {
        if (ScrollMode == smStrict && !vBar)
            curY_ = lastLine;
        else
            topLine_ += curY_ - lastLine;
        changed = true;
    }
    if (changed) {
        UpdateBars();
        Invalidate();
    }
}

void TExCustomMemo::ShowCaret(bool show)
{
    if (!HandleAllocated()) return;
    if (show) {
        if (!Focused() || hiddenCaret_ || !caretCreated_) return;
        const TRect cell = CellRect(curX_ - leftCol_, curY_ - topLine_);
        const TPoint pos{cell.Left, cell.Top + 1};
        if (pos != lastCaretPos_) {
            SetCaretPos(pos.X, pos.Y);
            lastCaretPos_ = pos;
        }
        if (!caretShown_) {
            platform::ShowCaret(Handle());
            caretShown_ = true;
        }
    } else if (caretShown_) {
        platform::HideCaret(Handle());
        caretShown_ = false;
    }
}

void TExCustomMemo::SetTopLine(int v)
{
    if (v < 0) return;
    const int old = topLine_;
    const int vis = GetVisible(1);
    // Lines that all fit show from the first; near the end the view keeps half a page of
    // text, but never starts below the line asked: that line stays in view.
    if (v + vis < lines_->Count())
        topLine_ = v;
    else if (lines_->Count() <= vis)
        topLine_ = 0;
    else
        topLine_ = std::min(v, lines_->Count() - vis / 2);
    UpdateBars();
    Invalidate();
    if (v != old && OnTopLeftChanged) OnTopLeftChanged(this);
}

void TExCustomMemo::SetLeftCol(int v)
{
    if (v == leftCol_) return;
    leftCol_ = std::max(0, v);
    UpdateBars();
    Invalidate();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TExCustomMemo::ScrollBarScroll(int bar, int code, int& pos)
{
    if (CanFocus()) SetFocus();
    const int cur = bar == SB_VERT ? topLine_ : leftCol_;
    const int page = bar == SB_VERT ? GetVisible(1) : GetVisible(0);
    switch (code) {
    case SB_LINEUP: pos = cur - 1; break;
    case SB_LINEDOWN: pos = cur + 1; break;
    case SB_PAGEUP: pos = cur - page; break;
    case SB_PAGEDOWN: pos = cur + page; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = BarMaxPos(bar); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: break;
    case SB_ENDSCROLL:
        if (scrollHint_) scrollHint_->ReleaseHandle();
        return;
    default: return;
    }
    if (ScrollHint && code == SB_THUMBTRACK) {
        std::string hint = "Row : " + std::to_string(pos + 1);
        if (OnScrollHint) OnScrollHint(this, pos + 1, hint);
        if (!scrollHint_) scrollHint_ = std::make_unique<THintWindow>(nullptr);
        scrollHint_->SetColor(clInfoBk);
        TRect r = scrollHint_->CalcHintRect(100, hint, nullptr);
        TPoint mouse;
        GetCursorPos(mouse);
        OffsetRect(r, mouse.X + 10, mouse.Y);
        scrollHint_->ActivateHint(r, hint);
    }
    DoScroll(bar, pos - cur);
    Invalidate();
}

void TExCustomMemo::DoScroll(int bar, int delta)
{
    int& v = bar == SB_VERT ? topLine_ : leftCol_;
    const int nv = std::clamp(v + delta, 0, BarMaxPos(bar));
    if (nv != v) {
        v = nv;
        UpdateBars();
        Invalidate();
        if (OnTopLeftChanged) OnTopLeftChanged(this);
    }
    ShowCaret(leftCol_ < curX_ || (leftCol_ == 0 && curX_ == 0));
}

void TExCustomMemo::DoScrollPage(int bar, int pages)
{
    DoScroll(bar, pages * (bar == SB_VERT ? GetVisible(1) : GetVisible(0)));
}

bool TExCustomMemo::DoMouseWheelDown(TShiftState, TPoint)
{
    if (topLine_ + GetVisible(1) < lines_->Count()) {
        topLine_ += 4;
        UpdateBars();
        Invalidate();
        if (OnTopLeftChanged) OnTopLeftChanged(this);
    }
    return true;
}

bool TExCustomMemo::DoMouseWheelUp(TShiftState, TPoint)
{
    const int old = topLine_;
    if (topLine_ < 5) {
        if (lines_->Count() > GetVisible(1)) topLine_ = 0;
    } else {
        topLine_ -= 4;
    }
    if (topLine_ != old) {
        UpdateBars();
        Invalidate();
        if (OnTopLeftChanged) OnTopLeftChanged(this);
    }
    return true;
}

// ---------------------------------------------------------------- focus, font, messages

void TExCustomMemo::WMSetFocus(TWMSetFocus& m)
{
    TCustomControl::WMSetFocus(m);
    if (FCharHeight == 0) ApplyFont();
    CreateCaret(Handle(), 2, std::max(1, FCharHeight - 2));
    caretCreated_ = true;
    caretShown_ = false;
    lastCaretPos_ = {-1, -1};
    ShowCaret(true);
    // The blink time is the desktop's: this control never changes it.
    Invalidate();
}

void TExCustomMemo::WMKillFocus(TWMKillFocus& m)
{
    TCustomControl::WMKillFocus(m);
    if (caretCreated_) {
        DestroyCaret();
        caretCreated_ = false;
        caretShown_ = false;
    }
    Invalidate();
}

void TExCustomMemo::WMGetDlgCode(TWMGetDlgCode& m)
{
    m.Result = LRESULT(DLGC_WANTARROWS | DLGC_WANTCHARS | (WantTab ? UINT(DLGC_WANTTAB) : 0u));
}

void TExCustomMemo::ApplyFont()
{
    TCanvas* c = lineBitmap_->Canvas();
    c->Font().Assign(*Font());
    if (c->TextWidth("W") != c->TextWidth("i")) {
        Font()->SetName("FixedSys");
        c->Font().Assign(*Font());
    }
    FCharWidth = c->TextWidth("W");
    FCharHeight = c->TextHeight("W");
}

void TExCustomMemo::SetMemoFont(const TFont& f)
{
    Font()->Assign(f);
    ApplyFont();
    if (caretCreated_ && HandleAllocated()) {
        CreateCaret(Handle(), 2, std::max(1, FCharHeight - 2));
        caretShown_ = false;
        lastCaretPos_ = {-1, -1};
        ShowCaret(true);
    }
    ResizeEditor();
    Invalidate();
}

void TExCustomMemo::CMFontChanged(TMessage& m)
{
    TCustomControl::CMFontChanged(m);
    if (creating_) return;
    ApplyFont();
    // Another character size is another geometry: laid out as a resize is.
    ResizeEditor();
}

void TExCustomMemo::Notification(TComponent* c, TOperation op)
{
    TCustomControl::Notification(c, op);
    if (op == opRemove && c && static_cast<TComponent*>(source_) == c) {
        source_ = nullptr;
        AttachDocument(nullptr, nullptr, nullptr);
    }
    if (op == opRemove && c && static_cast<TComponent*>(checker_) == c) checker_ = nullptr;
    if (op == opRemove && c && static_cast<TComponent*>(autoCompletionListImages_) == c) SetAutoCompletionListImages(nullptr);
    if (op == opRemove && c && markerList_ && static_cast<TComponent*>(markerList_->MarkerImageList()) == c) markerList_->SetMarkerImageList(nullptr);
    if (op == opRemove && c && static_cast<TComponent*>(ownStyler_) == c) ownStyler_ = nullptr;
    if (op == opRemove && c && static_cast<TComponent*>(styler_) == c) {
        styler_ = nullptr;
        useStyler_ = false;
        upStyleLine_ = -1;
        Invalidate();
    }
}

void TExCustomMemo::StylerGone(TExCustomMemoStyler* s)
{
    if (s != styler_) return;
    styler_ = nullptr;
    useStyler_ = false;
    upStyleLine_ = -1;
    lines_->DropStylesFrom(0);
    PrepareTokenizer();
    if (!Destroying()) Invalidate();
}

void TExCustomMemo::WMVScroll(TWMVScroll& m)
{
    int pos = m.WParamHi();
    ScrollBarScroll(SB_VERT, m.WParamLo(), pos);
}

void TExCustomMemo::WMHScroll(TWMHScroll& m)
{
    int pos = m.WParamHi();
    ScrollBarScroll(SB_HORZ, m.WParamLo(), pos);
}

void TExCustomMemo::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_COPY: CopyToClipBoard(); return;
    case WM_CUT: CutToClipBoard(); return;
    case WM_PASTE: PasteFromClipBoard(); return;
    case WM_COMMAND: MenuCommand(int(m.WParamLo())); return;
    case kEmGetSel: {
        // Start and end of the selection through the two pointers, when given.
        const int start = SelStart(), end = start + SelLength();
        if (m.WParam) *reinterpret_cast<DWORD*>(m.WParam) = DWORD(start);
        if (m.LParam) *reinterpret_cast<DWORD*>(m.LParam) = DWORD(end);
        m.Result = MakeLParam(start, end);
        return;
    }
    case kWmThemeChanged:
    case CM_SYSFONTCHANGED:
        TCustomControl::WndProc(m);
        if (AutoThemeAdapt) ThemeAdapt();
        return;
    case WM_SYSCHAR:
        if (m.CharCode() == VK_BACK && (m.KeyData() & KF_ALTDOWN_BIT)) return;  // Alt+Backspace undoes, no beep
        break;
    case WM_DROPFILES: WMDropFiles(m); return;
    default: break;
    }
    TCustomControl::WndProc(m);
}

void TExCustomMemo::SetAcceptFiles(bool v)
{
    if (v == acceptFiles_) return;
    acceptFiles_ = v;
    if (HandleAllocated()) platform::DragAcceptFiles(this, v);
}

void TExCustomMemo::CreateWnd()
{
    TCustomControl::CreateWnd();
    if (acceptFiles_) platform::DragAcceptFiles(this, true);
}

void TExCustomMemo::WMDropFiles(TMessage& m)
{
    const auto drop = reinterpret_cast<platform::HDROP>(m.WParam);
    const UINT count = platform::DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[256];
        platform::DragQueryFile(drop, i, name, sizeof name);
        bool defaultHandler = true;
        if (OnFileDrop) OnFileDrop(this, name, defaultHandler);
        if (!defaultHandler) continue;
        try {
            Lines()->LoadFromFile(name);
        } catch (const std::exception& e) {
            Application->HandleException(this, &e);  // the text stays as it was
        }
    }
    platform::DragFinish(drop);
}

// ---------------------------------------------------------------- options

void TExCustomMemo::SetColorIndex(int index, TColor c)
{
    TColor& f = index == 0 ? bkColor_ : index == 1 ? selColor_ : selBkColor_;
    if (f == c) return;
    f = c;
    Invalidate();
}

void TExCustomMemo::SetBorderStyle(TBorderStyle b)
{
    borderStyle_ = b;
    UpdateGutter();
    Invalidate();
}

void TExCustomMemo::SetCtl3D(bool v)
{
    ctl3D_ = v;
    UpdateGutter();
    Invalidate();
}

void TExCustomMemo::SetScrollBars(TScrollStyle s)
{
    if (s == scrollBars_) return;
    scrollBars_ = s;
    ResizeEditor();
    ResizeScrollBars(true);
}

void TExCustomMemo::SetRightMargin(int v)
{
    v = kRightMarginRange.Clamp(v);
    if (v == rightMargin_) return;
    rightMargin_ = v;
    Invalidate();
}

void TExCustomMemo::SetRightMarginColor(TColor c)
{
    if (c == rightMarginColor_) return;
    rightMarginColor_ = c;
    Invalidate();
}

void TExCustomMemo::SetBreakpointColor(TColor c)
{
    if (c == breakpointColor_) return;
    breakpointColor_ = c;
    Invalidate();
}

void TExCustomMemo::SetBreakpointTextColor(TColor c)
{
    if (c == breakpointTextColor_) return;
    breakpointTextColor_ = c;
    Invalidate();
}

void TExCustomMemo::SetHiddenCaret(bool v)
{
    hiddenCaret_ = v;
    if (Focused()) ShowCaret(!v);
}

void TExCustomMemo::SetCaseSensitive(bool v)
{
    if (v == caseSensitive_) return;
    caseSensitive_ = v;
    Invalidate();
}

void TExCustomMemo::SetHideSelection(bool v)
{
    if (v == hideSelection_) return;
    hideSelection_ = v;
    Invalidate();
}

void TExCustomMemo::SetUrlAware(bool v)
{
    if (v == urlAware_) return;
    urlAware_ = v;
    upStyleLine_ = -1;
    lines_->DropStylesFrom(0);
    Invalidate();
}

void TExCustomMemo::SetUseStyler(bool v)
{
    useStyler_ = v;
    upStyleLine_ = -1;
    lines_->DropStylesFrom(0);
    PrepareTokenizer();
    Invalidate();
}

void TExCustomMemo::SetCursorShape(TCursor c)
{
    TControl::SetCursor(c);
    FDefaultCursor = c;
}

void TExCustomMemo::SetMemoStyler(TExCustomMemoStyler* s)
{
    if (styler_ && styler_ != s && styler_->AllStyles().Memo() == this) styler_->AllStyles().SetMemo(nullptr);
    Refer(styler_, s);
    styler_ = s;
    // A stream holds UseStyler itself: the link read leaves it as read.
    if (!(ComponentState() & csLoading)) useStyler_ = s != nullptr;
    if (s) {
        s->AllStyles().SetMemo(this);
        for (int i = 0; i < s->AllStyles().Count(); ++i) {
            TElementStyle* e = s->AllStyles().Items(i);
            if (e->StyleType() != stKeyword) continue;
            base::TStringList& k = e->KeyWords();
            k.SetSorted(false);
            if (!caseSensitive_)
                for (int j = 0; j < k.Count(); ++j) k.Put(j, base::LowerCase(k.Get(j)));
            k.SetSorted(true);
        }
    }
    delimitersCached_ = false;
    upStyleLine_ = -1;
    lines_->DropStylesFrom(0);
    PrepareTokenizer();
    Invalidate();
}

void TExCustomMemo::SelectionChanged()
{
    if (OnSelectionChange) OnSelectionChange(this);
}

void TExCustomMemo::StatusChanged()
{
    if (OnStatusChange) OnStatusChange(this);
}

bool TExCustomMemo::IsTokenBoundary(char ch) const
{
    return std::string_view(" \"'(),.:;=[]").find(ch) != std::string_view::npos;
}

// ---------------------------------------------------------------- per-line marks

namespace {

template <class Field>
bool ReadFlag(const TExMemoStrings* lines, int line, Field f)
{
    const TLineProp* p = lines->GetLineProp(line);
    return p && p->*f;
}

}  // namespace

#define MEMO_FLAG(Get, Set, field, repaint)                                   \
    bool TExCustomMemo::Get(int line) const { return ReadFlag(lines_, line, &TLineProp::field); } \
    void TExCustomMemo::Set(int line, bool v)                                 \
    {                                                                         \
        if (line < 0 || line >= lines_->Count()) return;                      \
        TLineProp* p = lines_->GetLineProp(line);                             \
        if (!p) p = lines_->CreateProp(line);                                 \
        p->field = v;                                                         \
        if (repaint) Invalidate();                                            \
    }
MEMO_FLAG(GetBreakPoint, SetBreakPoint, FBreakPoint, true)
MEMO_FLAG(GetExecutable, SetExecutable, FExecutable, true)
#undef MEMO_FLAG

// A bookmark is on a line of the text, kept by its first row (which keeps its property object
// as the rows are cut anew).
bool TExCustomMemo::GetBookmark(int line) const
{
    return line >= 0 && ReadFlag(lines_, StoredPos(0, line).Y, &TLineProp::FBookmark);
}

void TExCustomMemo::SetBookmark(int line, bool v)
{
    if (line < 0) return;
    const int row = StoredPos(0, line).Y;
    if (row < 0 || row >= lines_->Count()) return;
    TLineProp* p = lines_->GetLineProp(row);
    if (!p) p = lines_->CreateProp(row);
    p->FBookmark = v;
    Invalidate();
}

bool TExCustomMemo::GetWrapped(int line) const { return lines_->IsWrapped(line); }
void TExCustomMemo::SetWrapped(int line, bool v) { lines_->SetWrapped(line, v); }

bool TExCustomMemo::GetLineStyle(int line, TStyle& style) const
{
    const TLineProp* p = lines_->GetLineProp(line);
    if (!p || !p->FHasStyle) return false;
    style = p->FStyle;
    return true;
}

void TExCustomMemo::SetLineStyle(int line, const TStyle& style)
{
    if (line < 0 || line >= lines_->Count()) return;
    TLineProp* p = lines_->GetLineProp(line);
    if (!p) p = lines_->CreateProp(line);
    p->FStyle = style;
    p->FHasStyle = true;
}

void TExCustomMemo::ClearLineStyles()
{
    lines_->DropStylesFrom(0);
    upStyleLine_ = -1;
}

void TExCustomMemo::ClearBreakpoints()
{
    for (int i = 0; i < lines_->Count(); ++i)
        if (TLineProp* p = lines_->GetLineProp(i)) p->FBreakPoint = false;
    Invalidate();
}

void TExCustomMemo::ClearExecutableLines()
{
    for (int i = 0; i < lines_->Count(); ++i)
        if (TLineProp* p = lines_->GetLineProp(i)) p->FExecutable = false;
    Invalidate();
}

// ---------------------------------------------------------------- block matching

namespace {

std::string UpperAscii(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void TExCustomMemo::InvalidateLine(int line)
{
    if (line < 0 || line >= lines_->Count() || !HandleAllocated()) return;
    InvalidateRect(LineRect(line));
}

void TExCustomMemo::SetBlockMark(TBlockMark& mark, int line, int col, int len)
{
    InvalidateLine(mark.Shown);
    mark.Line = line;
    mark.Col = col;
    mark.Len = len;
    mark.Shown = line;
    InvalidateLine(line);
}

void TExCustomMemo::SetBlockMatchStart(int line, int col, int len) { SetBlockMark(blockStart_, line, col, len); }
void TExCustomMemo::SetBlockMatchEnd(int line, int col, int len) { SetBlockMark(blockEnd_, line, col, len); }

void TExCustomMemo::BlockMatch()
{
    if (!styler_ || lines_->Count() == 0) return;
    const std::string bs = UpperAscii(styler_->BlockStart), be = UpperAscii(styler_->BlockEnd);
    if (bs.empty() || be.empty()) return;
    auto find = [&](const std::string& text, const std::string& word, std::size_t from) -> std::size_t {
        const std::size_t p = text.find(word, from);
        if (p == std::string::npos) return p;
        return p == 0 || IsWordBoundary(text[p - 1]) ? p : std::string::npos;
    };
    // raise: the word that opens a level in this direction; close: the one that ends it.
    auto search = [&](const std::string& raise, const std::string& close, int from, int to, int step,
                      int& line, int& col, int& len) {
        const int target = find(UpperAscii(LineText(curY_)), raise, 0) != std::string::npos ? 0 : -1;
        int level = 0;
        for (int y = from; step > 0 ? y <= to : y >= to; y += step) {
            if (y < 0 || y >= lines_->Count()) break;
            const std::string text = UpperAscii(LineText(y));
            std::size_t pos = 0;
            for (;;) {
                const std::size_t a = find(text, raise, pos), b = find(text, close, pos);
                if (a == std::string::npos && b == std::string::npos) break;
                if (b == std::string::npos || (a != std::string::npos && a < b)) {
                    ++level;
                    pos = a + raise.size();
                } else {
                    --level;
                    if (level == target) {
                        line = y;
                        col = int(b);
                        len = int(close.size());
                        return true;
                    }
                    pos = b + close.size();
                }
            }
        }
        return false;
    };
    int sl = -1, sc = -1, sn = -1, el = -1, ec = -1, en = -1;
    const bool down = search(bs, be, curY_, GetVisible(3), 1, sl, sc, sn);
    const bool up = search(be, bs, curY_, topLine_, -1, el, ec, en);
    if (down && up) {
        SetBlockMatchStart(sl, sc, sn);
        SetBlockMatchEnd(el, ec, en);
    } else {
        SetBlockMatchStart(-1, -1, -1);
        SetBlockMatchEnd(-1, -1, -1);
    }
}

void TExCustomMemo::CursorChanged()
{
    BlockMatch();
    if (OnCursorChange) OnCursorChange(this);
}

// ---------------------------------------------------------------- error marks, bookmarks, state

void TExCustomMemo::SetError(int line, int startCol, int length)
{
    if (line < 0 || line >= lines_->Count())
        throw base::EListError(base::Format("List index out of bounds (%d)", line));
    TLineProp* p = lines_->GetLineProp(line);
    if (!p) p = lines_->CreateProp(line);
    p->FErrorPos.push_back(startCol);
    p->FErrorLen.push_back(length);
    InvalidateLine(line);
}

void TExCustomMemo::ClearWordError(int line, int startCol)
{
    TLineProp* p = lines_->GetLineProp(line);
    if (!p) return;
    for (std::size_t i = 0; i < p->FErrorPos.size(); ++i)
        if (p->FErrorPos[i] == startCol) {
            p->FErrorPos.erase(p->FErrorPos.begin() + std::ptrdiff_t(i));
            p->FErrorLen.erase(p->FErrorLen.begin() + std::ptrdiff_t(i));
            InvalidateLine(line);
            return;
        }
}

void TExCustomMemo::ClearLineErrors(int line)
{
    if (TLineProp* p = lines_->GetLineProp(line)) {
        p->FErrorPos.clear();
        p->FErrorLen.clear();
    }
}

void TExCustomMemo::ClearErrors()
{
    for (int i = 0; i < lines_->Count(); ++i) ClearLineErrors(i);
    Invalidate();
}

namespace {

void CheckBookmark(int index)
{
    if (index < 0 || index > 9) throw base::Exception("Invalid bookmark index");
}

}  // namespace

// A numbered bookmark is kept in the property object of its line's first row, which moves with
// the text; a line a change takes away takes its bookmarks with it.
int TExCustomMemo::GetBookmarks(int index) const
{
    CheckBookmark(index);
    const unsigned bit = 1u << index;
    const auto holds = [&](int row) {
        const TLineProp* p = row >= 0 && row < lines_->Count() ? lines_->GetLineProp(row) : nullptr;
        return p && (p->FBookmarkIndices & bit);
    };
    const int known = bookmarks_.GetInteger(index);
    // With no lines there is nothing to hold it yet: it stays as set.
    if (lines_->Count() == 0) return known;
    if (known >= 0 && known < ParagraphCount() && holds(StoredPos(0, known).Y)) return known;
    for (int row = 0; row < lines_->Count(); ++row)
        if (holds(row)) return TextPos(0, row).Y;
    return -1;
}

void TExCustomMemo::SetBookmarks(int index, int line)
{
    CheckBookmark(index);
    const unsigned bit = 1u << index;
    const int old = GetBookmarks(index);
    if (old != -1) {
        TLineProp* p = lines_->GetLineProp(StoredPos(0, old).Y);
        if (p) p->FBookmarkIndices &= ~bit;
        if (!p || p->FBookmarkIndices == 0) SetBookmark(old, false);
    }
    if (line < -1 || (lines_->Count() > 0 && line >= ParagraphCount())) line = -1;
    bookmarks_.SetInteger(index, line);
    if (line == -1) return;
    SetBookmark(line, true);
    if (TLineProp* p = lines_->GetLineProp(StoredPos(0, line).Y)) p->FBookmarkIndices |= bit;
}

void TExCustomMemo::GotoBookmark(int index)
{
    const THold hold(*this);
    CheckBookmark(index);
    const int line = GetBookmarks(index);
    if (line == -1) return;
    // The bookmark's line of the text, at its first row.
    const int row = StoredPos(0, line).Y;
    SetTopLine(row);
    CaretTo(1, row);
}

void TExCustomMemo::ClearBookmarks()
{
    for (int i = 0; i < bookmarks_.Count(); ++i) SetBookmarks(i, -1);
}

bool TExCustomMemo::HasBookmarks() const
{
    for (int i = 0; i < bookmarks_.Count(); ++i)
        if (GetBookmarks(i) != -1) return true;
    return false;
}

void TExCustomMemo::GetMemoState(TExMemoSavePos& s) const
{
    s = {curX_, curY_, leftCol_, topLine_, selStartX_, selStartY_, selEndX_, selEndY_};
}

void TExCustomMemo::ResetMemoState(const TExMemoSavePos& s)
{
    curX_ = s.CurX;
    curY_ = s.CurY;
    leftCol_ = s.LeftCol;
    topLine_ = s.TopLine;
    selStartX_ = s.SelStartX;
    selStartY_ = s.SelStartY;
    selEndX_ = s.SelEndX;
    selEndY_ = s.SelEndY;
    if (caretShown_) ShowCaret(true);
    ResizeScrollBars(false);
    Invalidate();
}

bool TExCustomMemo::IsDelimiter(char ch)
{
    if (!delimitersCached_) {
        delimiters_.clear();
        if (styler_) {
            for (int i = 0; i < styler_->AllStyles().Count(); ++i)
                if (styler_->AllStyles().Items(i)->StyleType() == stSymbol) {
                    delimiters_ = styler_->AllStyles().Items(i)->Symbols();
                    break;
                }
            delimitersCached_ = true;
        }
    }
    if (!styler_) return ch == ' ';
    return delimiters_.find(ch) != std::string::npos;
}

// ---------------------------------------------------------------- TExMemo

TExMemo::TExMemo(TComponent* owner) : TExCustomMemo(owner)
{
    SetBounds(0, 0, 350, 250);
    DoubleBuffered = true;
    OnGutterClick = [this](TObject* s, int line) { ExSyntaxMemoGutterClick(s, line); };
    OnGutterDraw = [this](TObject* s, TCanvas* c, int line, const TRect& r) { ExSyntaxMemoGutterDraw(s, c, line, r); };
    OnChange = [this](TObject* s) { ExSyntaxMemoChange(s); };
}

void TExMemo::ExSyntaxMemoChange(TObject*) { Invalidate(); }

void TExMemo::ExSyntaxMemoGutterClick(TObject*, int line) { SetCurY(line); }

void TExMemo::Loaded()
{
    TExCustomMemo::Loaded();
    ThemedSettings().Adapt([this] { ThemeAdapt(); }, {this, Gutter()});
    LoadStyle();
    FMaxLength = lines_->MaxLength();
    ResizeScrollBars(false);
}

bool TExMemo::IsWordBoundary(char ch) const
{
    if (styler_) return ch == ' ' || styler_->AllStyles().IsWordBoundary(ch);
    return TExCustomMemo::IsWordBoundary(ch);
}

void TExMemo::RefreshMemo()
{
    ApplyCurX(curX_);
    FMaxLength = lines_->MaxLength();
    ResizeScrollBars(false);
    Invalidate();
}

void SetupLogMemo(TExMemo& m, TExCustomMemoStyler& styler)
{
    m.ActiveLineSettings()->SetShowActiveLine(false);
    m.SetBorderStyle(bsSingle);
    m.SetCtl3D(false);
    m.DelErase = true;
    m.EnhancedHomeKey = false;
    TFont f;
    f.SetName("COURIER NEW");
    f.SetHeight(-13);
    f.SetColor(clBlack);
    m.SetMemoFont(f);
    TExGutter* g = m.Gutter();
    g->SetVisible(true);
    g->SetShowLineNumbers(true);
    g->SetLineNumberStart(1);
    g->SetDigitCount(5);
    g->SetShowLeadingZeros(false);
    g->Font().SetName("Courier New");
    g->Font().SetHeight(-13);
    g->SetGutterColorTo(clBtnFace);
    m.SetRightMarginColor(clGray);
    m.ShowRightMargin = true;
    m.SetSelColor(clWhite);
    m.SetSelBkColor(clNavy);
    m.SmartTabs = false;
    m.SetTabSize(4);
    m.SetUndoLimit(100);
    m.TrimTrailingSpaces = false;
    m.UrlStyle()->TextColor = clBlue;
    m.UrlStyle()->BkColor = clWhite;
    m.UrlStyle()->Style = fsUnderline;
    SetupLogStyler(styler);
    m.SetMemoStyler(&styler);
    m.SetWordWrap(wwRightMargin);
    m.AutoCorrect().Active = true;
    m.ReadOnly = false;
}

}  // namespace memo
