#pragma once
// The text editor control: a fixed-pitch multi-line editor with a gutter, styling by a
// styler, URL detection, undo, word wrap and its own scroll bars. A map of this file:
// - Forward declarations and kinds: scroll styles, word wrap, draw modes, hint parameters.
// - Small helpers: auto-correct, flag guards, saved positions, menu items.
// - TExCustomMemo: the text and its layout of rows, caret and selection, editing, search,
//   painting, scrolling, the gutter, styles, printing and published settings.
// - TExMemo: the published class.
#include <array>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/forms/FindDialog.h"
#include "platform/forms/Forms.h"
#include "platform/Streaming.h"
#include "widgets/memo/MemoLimits.h"
#include "widgets/memo/MemoLists.h"
#include "widgets/memo/MemoTypes.h"

namespace base {
class TStrings;
}
namespace platform {
class TPopupMenu;
class TImageList;
class TTimer;
}

namespace memo {

class TLineTokenizer;

class TExMemoStrings;
class TExUndoList;
class TExCustomMemoStyler;
class TExGutter;
class TExActiveLineSettings;
class TCharStyle;
struct TTokenizerSetup;
class TPrintOptions;
class TExMarkerList;
class TExMemoChecker;
class TExMemoSource;
class TAutoCompletion;
class TCompletionPopup;
class TExStylerList;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollMode { smAuto, smStrict };
enum TWordWrap { wwNone, wwClientWidth, wwRightMargin };
enum TDrawMode { dmScreen, dmHTML, dmPrinter, dmPrintPreview };
using platform::frDown;
using platform::frMatchCase;
using platform::frWholeWord;
using platform::TFindOptions;
enum TAutoHintParameters { hpAuto, hpManual, hpNone };
enum TAutoHintParameterPosition { hpBelowCode, hpAboveCode };
using platform::bsNone;
using platform::bsSingle;
using TBorderStyle = platform::TFormBorderStyle;

// Pairs of words that typing replaces (OldValue[i] by NewValue[i]).
class TAutoCorrect : public platform::TPersistent {
public:
    bool Active = true;
    std::vector<std::string> OldValue, NewValue;
    void GetPublished(platform::TPropertyList& L) override;
};

// Gives a flag a value for a scope, and its own value back when the scope is left.
class TFlagFor {
public:
    TFlagFor(bool& flag, bool value) : flag_(flag), old_(flag) { flag = value; }
    ~TFlagFor() { flag_ = old_; }
    TFlagFor(const TFlagFor&) = delete;
    TFlagFor& operator=(const TFlagFor&) = delete;

private:
    bool& flag_;
    bool old_;
};

// The caret, scroll and selection state, as saved and restored together.
struct TExMemoSavePos {
    int CurX = 0, CurY = 0, LeftCol = 0, TopLine = 0, SelStartX = 0, SelStartY = 0, SelEndX = 0, SelEndY = 0;
};

// An item of the built-in context menu: its text, command id (0 for a separator) and state.
struct TMemoMenuItem {
    std::string Caption;
    int Command = 0;
    bool Enabled = true;
};

class TExCustomMemo : public platform::TCustomControl {
public:
    explicit TExCustomMemo(platform::TComponent* owner);
    ~TExCustomMemo() override;

    // ---- lines and undo
    TExMemoStrings* Lines() const { return lines_; }
    // The Lines setter: the text goes into the lines the editor shows, an attached
    // source's or its own (SetInternalLines).
    void SetLines(const base::TStrings& lines) { SetInternalLines(lines); }
    void SetInternalLines(const base::TStrings& lines);
    TExUndoList* UndoList() const { return undo_; }
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void ClearUndoList();
    void ClearUndoRedo() { ClearUndoList(); }
    int UndoLimit() const { return undoLimit_; }
    void SetUndoLimit(int n);
    void UndoChange();
    bool Modified() const;
    void SetModified(bool v);

    // ---- caret and view
    int CurX() const { return curX_; }
    int CurY() const { return curY_; }
    void SetCurX(int x);
    void SetCurY(int y);
    // The caret to column x of line y in one step: every move that changes line and column
    // together goes through it, so only the line it lands on is padded (AutoExpand).
    void CaretTo(int x, int y);
    void SetCursor(int x, int y);
    int TopLine() const { return topLine_; }
    void SetTopLine(int v);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int v);
    int ActiveLine() const { return activeLine_; }
    void SetActiveLine(int line);
    int GetVisible(int kind);
    void MakeVisible();
    platform::TRect EditorRect() const;
    platform::TRect CellRect(int col, int row) const;
    platform::TRect LineRect(int line) const;
    platform::TRect ColRect(int col) const;
    platform::TPoint CellFromPos(int x, int y);
    platform::TPoint CharFromPos(int x, int y);  // X is the line, Y the column
    int CharWidth() const { return FCharWidth; }
    int CharHeight() const { return FCharHeight; }
    int MaxLength() const { return FMaxLength; }

    void LinesChanged();
    void BeginUpdate() { FNotify = false; }
    void EndUpdate() { FNotify = true; }
    void ResizeEditor();
    void ResizeScrollBars(bool repaint);
    void Clear();
    void ScrollBarScroll(int bar, int code, int& pos);
    // A visible bar's position read back into TopLine or LeftCol; OnTopLeftChanged tells
    // of a change.
    void ScrollVChange(platform::TObject* Sender);
    void ScrollHChange(platform::TObject* Sender);
    void DoScroll(int bar, int delta);
    void DoScrollPage(int bar, int pages);

    // ---- selection and offsets
    void ClearSelection();
    void ExpandSelection();
    void SelectAll();
    int SelStart();
    void SetSelStart(int v);
    int SelLength();
    void SetSelLength(int n);
    std::string SelText();
    void SetSelText(const std::string& s);
    void InsertText(const std::string& s) { SetSelText(s); }
    int TextFromPos(int x, int y) const;
    platform::TPoint PosFromText(int offset) const;
    // Text coordinates of column x of stored line y: X the column in its paragraph (a line
    // with its word-wrap continuations), Y the paragraph; and back, where a column at a
    // piece's end is the next piece's start. Undo entries hold these: a rewrap moves none.
    platform::TPoint TextPos(int x, int y) const;
    platform::TPoint StoredPos(int col, int paragraph) const;
    // Blanks put back (an undo gives back those an edit trimmed): count of them at a place
    // in text coordinates, or at a paragraph's end up to length. The caret stays in the text.
    void InsertBlanksAt(int col, int paragraph, int count);
    void PadParagraph(int paragraph, int length);
    // At most count blanks taken from a paragraph's end (redo takes again those a caret trimmed).
    void TakeEndBlanks(int paragraph, int count);
    int ParagraphLength(int paragraph) const;
    // The paragraphs: a line with its word-wrap continuations, as the text holds it.
    int ParagraphCount() const;
    std::string ParagraphText(int paragraph) const;
    void DeleteSelection() { DeleteSelectionInt(true); }
    // The selection holds text: its ends are different places in the text (a row's end and
    // the next row's start, or two columns past a line's end, select nothing). Every key,
    // command and dialog asks this.
    bool HasSelection() const;
    // Ordered selection ends.
    void GetSelection(int& sx, int& sy, int& ex, int& ey) const;
    // Anchor at (sx, sy), end at (ex, ey); repaints.
    void SetSelection(int sx, int sy, int ex, int ey);

    // ---- movement and editing
    void MoveCursor(int dx, int dy, platform::TShiftState shift);
    // One column left or right, across a row boundary where there is one (see ExMemo.cpp).
    void StepColumn(int dx);
    void MovePage(int direction, platform::TShiftState shift);
    void GoHome(platform::TShiftState shift);
    void GoEnd(platform::TShiftState shift);
    void InsertChar(char ch);
    void NewLine();
    void DeleteChar(int x, int y);
    // DeleteChar of a backspace that joins a line whose end blanks its caret move took.
    void DeleteCharAt(int x, int y, int leftBlanks);
    void BackSpace();
    void BackWord();
    void DeleteLine();
    void TabLine(platform::TShiftState shift);
    // The client area repainted without erasing.
    void LineRefresh();
    // Raise OnFind and OnReplace (Ctrl+F, Ctrl+H).
    void DoFind();
    void DoReplace();
    std::string IndentCurrLine() const;
    int AddString(const std::string& s);
    void InsertString(int line, const std::string& s);
    void InsertTemplate(const std::string& s);
    void InsertTextAtXY(const std::string& s, int x, int y);
    // The caret to a column of a paragraph; count characters deleted from a column of a
    // paragraph, wherever its rows end.
    void CaretToText(int col, int paragraph);
    // A key that moved the caret on in the text (a tab in overwrite mode, a smart tab or
    // backspace): the caret to the place, and the selection ends there.
    void KeyCaretTo(int col, int paragraph);
    void DeleteTextAt(int col, int paragraph, int count);
    void DeleteTextAtXY(int x, int y, int count);
    void BlockIndent(int from, int to, int amount);
    void CopyToClipBoard();
    void CutToClipBoard();
    void PasteFromClipBoard();
    void DoCommand(platform::Word key, platform::TShiftState shift);
    bool Overwrite() const { return FOverwrite; }

    // ---- mouse, URLs, words, search
    virtual bool WordIsURL(std::string_view s);
    // How many leading characters of a run WordIsURL looks at; an override that looks at
    // more gives more (npos: the whole run). A long run is then read only as far as shown.
    virtual std::size_t WordIsURLReads() const { return kUrlPrefixLength; }
    static constexpr std::size_t kUrlPrefixLength = 8;  // "https://", the longest prefix known
    // An address that may be opened: a URL scheme or "www." with a host name; nothing else.
    static bool IsOpenableURL(std::string_view s, std::string& address);
    std::vector<std::string> ExtractURL(const std::string& s);
    bool TestforURLClick(const std::string& lineText);
    bool TestforURLMove(const std::string& lineText, int column);
    std::string WordAtXY(int x, int y);
    std::string FullWordAtXY(int x, int y);
    std::string TokenAtXY(int x, int y);
    std::string WordAtCursor();
    std::string WordAtCursorPos(int& start);
    std::string FullWordAtCursor();
    std::string WordTillCursor();
    int FindText(const std::string& s, TFindOptions options);
    int FindTextPos(const std::string& s, TFindOptions options);
    void SelClickUpdate(int x, int y, bool mayDrag, platform::TShiftState shift, platform::TMouseButton button);
    void DropText(int x, int y, const std::string& s);
    std::vector<TMemoMenuItem> ContextMenuItems();
    void MenuCommand(int id);

    // ---- per-line marks
    bool GetBreakPoint(int line) const;
    bool BreakPoint(int line) const { return GetBreakPoint(line); }
    void SetBreakPoint(int line, bool v);
    bool GetExecutable(int line) const;
    bool Executable(int line) const { return GetExecutable(line); }
    void SetExecutable(int line, bool v);
    bool GetBookmark(int line) const;
    bool Bookmark(int line) const { return GetBookmark(line); }
    void SetBookmark(int line, bool v);
    bool GetWrapped(int line) const;
    bool Wrapped(int line) const { return GetWrapped(line); }
    void SetWrapped(int line, bool v);  // without a repaint
    bool GetLineStyle(int line, TStyle& style) const;
    void SetLineStyle(int line, const TStyle& style);
    void ClearLineStyles();
    void ClearBreakpoints();
    void ClearExecutableLines();
    // Swaps the brush and font colours of the canvas, the line bitmap's by default.
    void SwapColors(platform::TCanvas* canvas = nullptr);

    // ---- block matching, error marks, bookmarks, state
    struct TBlockMark {
        int Line = -1, Col = -1, Len = -1, Shown = -1;
    };
    const TBlockMark& BlockMatchStart() const { return blockStart_; }
    const TBlockMark& BlockMatchEnd() const { return blockEnd_; }
    void SetBlockMatchStart(int line, int col, int len);
    void SetBlockMatchEnd(int line, int col, int len);
    virtual void CursorChanged();
    void SetError(int line, int startCol, int length);
    void ClearWordError(int line, int startCol);
    void ClearLineErrors(int line);
    void ClearErrors();
    int GetBookmarks(int index) const;
    void SetBookmarks(int index, int line);
    void GotoBookmark(int index);
    void ClearBookmarks();
    bool HasBookmarks() const;
    void GetMemoState(TExMemoSavePos& state) const;
    void ResetMemoState(const TExMemoSavePos& state);
    bool CanCopy() { return HasSelection(); }
    bool CanPaste() { return EditCanModify(); }
    bool IsDelimiter(char ch);
    TAutoCorrect& AutoCorrect() { return autoCorrect_; }

    // ---- printing and HTML output
    TPrintOptions* PrintOptions() const { return printOptions_.get(); }
    void SetPrintOptions(const TPrintOptions& o);
    void Print();
    int NumberOfPages(platform::TCanvas* canvas, int pageWidth, int pageHeight);
    void PrintToCanvas(platform::TCanvas* canvas, int pageWidth, int pageHeight, int pageNr);
    bool SaveToHTML(const std::string& fileName, bool withFontSize);
    // Why the last SaveToHTML returned false, with the system's reason.
    const std::string& HTMLSaveError() const { return htmlSaveError_; }
    void OutputHTML(bool withFontSize);
    void CopyHTMLToClipboard();
    void DrawHTML(std::string_view text, const TStyle& style, int lineNo);
    const std::vector<std::string>& HTMLOutput() const { return html_; }

    // ---- settings file
    void SaveMemoSettingsToFile(const std::string& fileName);
    void LoadMemoSettingsFromFile(const std::string& fileName);

    // ---- markers, checker, sources
    void AddMarker(int lineNumber, int imageIndex, const std::string& text = {});
    void RemoveMarker(int lineNumber);
    void ClearAllMarkers();
    void GoToMarker(int index);
    void GoToMarkerName(const std::string& name);
    std::function<void(platform::TObject*, int line, const std::string& text)> OnMarkerAdded;
    std::function<void(platform::TObject*, int line)> OnMarkerRemoved;
    TExMarkerList* MarkerList() const { return markerList_.get(); }
    // The styler components beside the editor; the constructor fills it from the owner.
    TExStylerList* StylerList() const { return stylerList_; }
    void SearchForStylers();
    TExMemoChecker* MemoChecker() const { return checker_; }
    void SetMemoChecker(TExMemoChecker* c);
    TExMemoSource* MemoSource() const { return source_; }
    void SetMemoSource(TExMemoSource* s);
    TExMemoStrings* GetInternalLines() const { return lines_; }
    TExCustomMemoStyler* GetInternalStyles() const { return styler_; }
    TExUndoList* InternalUndoList() const { return undo_; }
    // Switches the editor to another document (the source's, or its own with nulls).
    void AttachDocument(TExMemoStrings* lines, TExUndoList* undo, TExCustomMemoStyler* styler);
    // Set while a find or replace dialog works on this editor: the selection stays shown.
    bool FindDialogOpen = false;

    // ---- completion and parameter hints
    TAutoCompletion* AutoCompletion() const { return autoCompletion_.get(); }
    // The kind pictures of the completion list: images 0 to 4 (variable, property, event,
    // procedure, method); nullptr for the list's own.
    platform::TImageList* AutoCompletionListImages() const { return autoCompletionListImages_; }
    void SetAutoCompletionListImages(platform::TImageList* images);
    TAutoHintParameters AutoHintParameters() const { return autoHintParameters_; }
    void SetAutoHintParameters(TAutoHintParameters v);
    int AutoHintParameterDelay() const { return autoHintParameterDelay_; }
    void SetAutoHintParameterDelay(int ms);
    TAutoHintParameterPosition AutoHintParameterPosition = hpBelowCode;
    void ShowForm(bool unused = false);
    void UpdateCompletionList(const std::string& token);
    // Order of two completion entries: OnSortAutoCompletionList when assigned, else their
    // keys compared without case. The list is offered in this order.
    int SortAutoCompletList(base::TStrings& list, int index1, int index2);
    void ListKeyDown(platform::Word& key, platform::TShiftState shift);
    void ListMouseUp(platform::TObject* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X,
                     int Y);  // a click accepts the entry
    // The list's key and mouse handlers and its leaving, attached while it is open.
    void SetEventAutoCompletion();
    void KilleventAutoCompletion();
    void AcceptCompletion(bool keyboard);
    void AutoCompleteTimer();
    bool SearchParameter(std::string& name, int& delimiters);
    bool CompletionVisible() const;
    bool HintVisible() const;
    TCompletionPopup* Completion() const { return completion_.get(); }
    // focusBack: the list closed inside the editor's own window (its keys, a click back in
    // the editor), which takes the focus again; left for another window, it does not.
    void HideForm(bool focusBack = true);
    void Hideauto(bool focusBack = true);
    // The list left: the focus back only when the editor's own window is the active one.
    void CompletionLeft();
    bool PrepareShowHint();
    // After a caret move by a key without Ctrl: the parameter hint follows the caret (hpAuto).
    void HintAfterCaretMove();
    void HideHint();
    void TimerHint();  // the hint timer fired: the hint goes

    // ---- word wrap and gutter
    // The rows are a layout of the text: a paragraph (a line with its word-wrap
    // continuations) is cut into rows no wider than the wrap width, afresh after every edit.
    // The caret, the selection and the view keep their places in the text as rows are cut
    // anew (RowsRelaying, RowsRelaid); bookmarks and markers hold lines of the text
    // (bookmarks on the line's record, markers moved by ParagraphsMoved).
    TWordWrap WordWrap() const { return wordWrap_; }
    void SetWordWrap(TWordWrap w);
    // The whole text cut at the wrap width (DoWrap), joined into its paragraphs (UndoWrap),
    // or both at once (UpdateWrap, which resizes and re-lays out use).
    void DoWrap();
    void UndoWrap();
    void UpdateWrap();
    // Makes the rows from .. to those of a fresh wrap: cuts again the paragraphs the text of
    // which changed while the rows were held, and those where an edit left a piece cut short
    // at or above the rows (from -1: only the first). Every reader of rows goes through it:
    // the paint for the view, the caret keys for the rows they cross, a search as it reads,
    // printing for all, and the line store for a row read from outside the editor's work.
    void LayOutRows(int from, int to);
    // The cut short pieces of the rows between the caret and row to, before the caret goes there.
    void LayOutRowsTo(int to) { LayOutRows(std::min(curY_, to), std::max(curY_, to)); }
    // While the editor works on its rows (an edit, a paint, a key), they stay as they are; the
    // last hold to go lays out the text that changed meanwhile.
    class THold {
    public:
        explicit THold(TExCustomMemo& m) : m_(m) { ++m.holds_; }
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TExCustomMemo& m_;
    };
    bool HoldsRows() const { return holds_ > 0; }
    // The line store is about to cut the rows from .. from + count - 1 of the same text anew,
    // and has: the places kept move with their text.
    void RowsRelaying(int from, int count);
    void RowsRelaid(int from, int count, int added);
    // Row y, length characters long, had erased characters from column at replaced by put:
    // the places kept on it move with the text (the caret is placed by the edit itself), and
    // none is left past an end the edit cut off (a trim, a shorter row put).
    void RowSpliced(int y, int at, int erased, int put, int length);
    // delta paragraphs were added at paragraph (delta > 0), or -delta paragraphs from there
    // taken away, joined to the one before: the markers move with their paragraphs, those
    // on paragraphs taken away to the one before (the first stays first).
    void ParagraphsMoved(int paragraph, int delta);
    bool HoldsMarkers() const;
    // Pieces cut again past the view after an edit, beyond what it changed.
    static constexpr int kCutAhead = 256;
    // Rows between a piece cut short and a reader below it from which the rows near the reader
    // are cut afresh on their own where the text allows (CutAfreshNear).
    static constexpr int kFarRows = 2 * kCutAhead;
    // Characters word wrap has read to cut lines into pieces.
    long long WrappedChars() const { return wrappedChars_; }
    TExGutter* Gutter() const { return gutter_.get(); }
    TExActiveLineSettings* ActiveLineSettings() const { return activeLineSettings_.get(); }
    void UpdateGutter();
    void ResizeGutter();

    // ---- painting
    void Paint() override;
    // Draws a line and leaves style at its end, unless lastDrawn says no line follows.
    void DrawLine(platform::TCanvas* canvas, int lineNo, TStyle& style, TDrawMode mode, const platform::TRect& rect,
                  bool lastDrawn = false);
    void GetUpStyle(int lineNo, TStyle& style);
    // Leaves style at the end of line lineNo, reading from resume point from (its state) or
    // from the last of marks past it; with marks, records the end state there.
    void ReadToLineEnd(int lineNo, TStyle& style, const TLineTokenizer& tok, TTokenMarks* marks, TTokenMark from);
    // Reads a long line on from its last resume point (start, the line's start, when it has
    // none) without drawing, making resume points, up to goal or its end (npos), settling on
    // the points an edit left ahead; true when the state at its end is known.
    bool ReadOn(int lineNo, const TLineTokenizer& tok, TTokenMarks& marks, const TTokenMark& start,
                std::size_t goal);
    // The resume points line lineNo keeps for the start state start and the styler as set, or none.
    TTokenMarks* KeptMarks(int lineNo, const TStyle& start) const;
    // Whether long lines are still being read on in idle time (a slice per timer tick, so
    // that a key waits for one slice at most), to know their resume points and end states
    // before a move or a paint asks for them.
    bool ReadsAhead() const;
    // Characters read ahead of any paint so far, in idle time or where a line was added (not
    // counted in TokenizedChars).
    long long ReadAheadChars() const { return readAheadChars_; }
    // Characters a tick of the idle read reads (the rest of a line when little more is left).
    static constexpr std::size_t kReadAheadSlice = 64 * 1024;
    // A line this long or longer is read through where it is added or loaded, as its store
    // takes it whole: a first move to its end before the idle read got there would read it
    // all then (a shorter line's read costs a move a few milliseconds at most).
    static constexpr std::size_t kReadWhereAdded = std::size_t(16) << 20;
    std::string FormatLineNumber(int& x, long long number) const;
    void ThemeAdapt();
    virtual void LoadStyle() {}

    // ---- styler
    TExCustomMemoStyler* SyntaxStyles() const { return styler_; }
    void SetMemoStyler(TExCustomMemoStyler* s);
    bool UseStyler() const { return useStyler_; }
    void SetUseStyler(bool v);
    virtual bool IsWordBoundary(char ch) const { return ch == ' '; }
    virtual bool IsTokenBoundary(char ch) const;
    virtual bool EditCanModify() { return true; }
    virtual void SelectionChanged();
    virtual void StatusChanged();
    virtual std::uint32_t GetVersionNr() const { return 0x01060009; }
    virtual std::string GetVersionString() const;
    std::string Version() const;

    // ---- options
    platform::TColor BkColor() const { return bkColor_; }
    void SetBkColor(platform::TColor c) { SetColorIndex(0, c); }
    platform::TColor SelColor() const { return selColor_; }
    void SetSelColor(platform::TColor c) { SetColorIndex(1, c); }
    platform::TColor SelBkColor() const { return selBkColor_; }
    void SetSelBkColor(platform::TColor c) { SetColorIndex(2, c); }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle b);
    bool Ctl3D() const override { return ctl3D_; }
    void SetCtl3D(bool v) override;
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    platform::TFont* MemoFont() { return Font(); }
    void SetMemoFont(const platform::TFont& f);
    int TabSize() const { return tabSize_; }
    void SetTabSize(int n) { tabSize_ = kTabSizeRange.Clamp(n); }
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int v);
    platform::TColor RightMarginColor() const { return rightMarginColor_; }
    void SetRightMarginColor(platform::TColor c);
    platform::TColor BreakpointColor() const { return breakpointColor_; }
    void SetBreakpointColor(platform::TColor c);
    platform::TColor BreakpointTextColor() const { return breakpointTextColor_; }
    void SetBreakpointTextColor(platform::TColor c);
    bool HiddenCaret() const { return hiddenCaret_; }
    void SetHiddenCaret(bool v);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool v);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool v);
    bool UrlAware() const { return urlAware_; }
    void SetUrlAware(bool v);
    TCharStyle* UrlStyle() const { return urlStyle_.get(); }
    void SetCursorShape(platform::TCursor c);

    // Files dropped from the desktop: each raises OnFileDrop and, unless it says no, is loaded.
    bool AcceptFiles() const { return acceptFiles_; }
    void SetAcceptFiles(bool v);
    bool AutoIndent = true;
    bool AutoExpand = true;
    bool AutoThemeAdapt = false;
    // The gutter's colours the theme gives while AutoThemeAdapt is on.
    platform::TThemedSettings& ThemedSettings() { return themed_; }
    void LoadingChanged(bool loading) override
    {
        TCustomControl::LoadingChanged(loading);
        themed_.LoadingChanged(loading);
    }
    bool BlockShow = true;
    platform::TColor BlockColor = platform::clAqua;
    platform::TColor BlockLineColor = platform::clNone;
    bool DelErase = true;
    bool EnhancedHomeKey = false;
    bool ReadOnly = false;
    TScrollMode ScrollMode = smAuto;
    bool ScrollHint = false;
    bool ShowRightMargin = true;
    bool SmartTabs = false;
    bool TrimTrailingSpaces = false;
    bool WantTab = true;

    // ---- events
    platform::TNotifyEvent OnChange, OnSelectionChange, OnStatusChange, OnCursorChange, OnTopLeftChanged;
    std::function<void(platform::TObject*, bool canUndo, bool canRedo)> OnUndoChange;
    std::function<void(platform::TObject*, const std::string& url)> OnURLClick;
    std::function<void(platform::TObject*, int line)> OnGutterClick, OnGutterRightClick;
    std::function<void(platform::TObject*, platform::TCanvas*, int line, const platform::TRect&)> OnGutterDraw;
    std::function<void(int line)> OnActiveLineChange;
    std::function<void(int column)> OnColumnChange;
    std::function<void(platform::TObject*, bool& allow)> OnOverwriteToggle;
    std::function<void(platform::TObject*, const std::string& file, bool& defaultHandler)> OnFileDrop;
    std::function<void(platform::TObject*, int row, std::string& hint)> OnScrollHint;
    platform::TNotifyEvent OnFind, OnReplace;
    std::function<void(platform::TObject*, const std::string& word, std::string& newWord)> OnWordComplete;

    std::function<void(platform::TObject*, const std::string& token, bool& show)> OnBeforeAutoCompletion;
    std::function<void(platform::TObject*, const std::string& token, base::TStrings& list)> OnGetAutoCompletionList;
    platform::TNotifyEvent OnStartAutoCompletion, OnAutoCompletion, OnCancelAutoCompletion;
    std::function<void(platform::TObject*, std::string& entry)> OnInsertAutoCompletionEntry;
    std::function<int(platform::TObject*, base::TStrings& list, int index1, int index2)> OnSortAutoCompletionList;
    std::function<void(platform::TObject*, const std::string& token, std::string& hint, bool& handled)>
        OnGetParameterHint;
    // Hints under the mouse: the word (or token) at text column X of line Y, the hint to
    // show (the word to begin with) and whether to show it.
    std::function<void(platform::TObject*, int X, int Y, const std::string& word, std::string& hint, bool& show)>
        OnHintForWord;
    std::function<void(platform::TObject*, int X, int Y, const std::string& token, std::string& hint, bool& show)>
        OnHintForToken;
    // The text position the last hint was asked for (column, line).
    platform::TPoint HintCell() const { return FHintCell; }

    // The lines the styler has tokenized so far to find the state at the top of the view.
    long long UpStyleScans() const { return upStyleScans_; }
    // Characters the painter has read with the tokenizer to draw lines and their end states.
    long long TokenizedChars() const { return tokenizedChars_; }
    // Characters the painter has looked at to find where the pieces URL detection cuts end.
    long long PieceScannedChars() const { return pieceScannedChars_; }

    // ---- hooks of the line store and the styler
    void LinesTouched(int index);
    // True when line index, rewritten from before to after, leaves the scan in the state it
    // left it before, so that the states known below it still hold.
    bool LineEndsAsBefore(int index, std::string_view before, std::string_view after);
    // Where the scan of a line (read by at(), length long) settles again after an edit at
    // column editAt put inserted where erased was; npos when not known (see SettlesAt).
    std::size_t ScanSettlesAt(const std::function<char(std::size_t)>& at, std::size_t length, std::size_t editAt,
                              std::string_view erased, std::string_view inserted,
                              const std::vector<TTokenMark>& marks);
    void LinesAdded(int index);
    void LinesCleared();
    void RevalidateCaret();
    void DeleteStoreLine(int index);
    void BeforeLoad();
    void AfterLoad();
    void StylerGone(TExCustomMemoStyler* s);

    // ---- platform handlers
    void WndProc(platform::TMessage& m) override;
    void CreateWnd() override;
    void KeyDown(platform::Word& key, platform::TShiftState shift) override;
    void KeyUp(platform::Word& key, platform::TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void WMLButtonDblClk(platform::TWMMouse& m) override;
    void WMRButtonUp(platform::TWMMouse& m) override;
    // The built-in context menu as last shown (nullptr before the first right click).
    platform::TPopupMenu* ContextMenu() const { return contextMenu_.get(); }
    void DragDrop(platform::TObject* source, int x, int y) override;
    void DragOver(platform::TObject* source, int x, int y, platform::TDragState state, bool& accept) override;
    bool DoMouseWheelDown(platform::TShiftState shift, platform::TPoint pos) override;
    bool DoMouseWheelUp(platform::TShiftState shift, platform::TPoint pos) override;
    void Resize() override;
    void Notification(platform::TComponent* c, TOperation op) override;
    void CMHintShow(platform::TCMHintShow& m) override;
    void WMSetFocus(platform::TWMSetFocus& m) override;
    void WMKillFocus(platform::TWMKillFocus& m) override;
    void WMEraseBkgnd(platform::TWMEraseBkgnd& m) override { m.Result = 1; }
    void WMGetDlgCode(platform::TWMGetDlgCode& m) override;
    void CMFontChanged(platform::TMessage& m) override;
    void WMVScroll(platform::TWMVScroll& m) override;
    void WMHScroll(platform::TWMHScroll& m) override;

    void ShowCaret(bool show);

protected:
    void ApplyFont();
    void SetColorIndex(int index, platform::TColor c);
    void DeleteSelectionInt(bool repaint, bool replacing = false);
    void StoreLine(int y, const std::string& s);  // replaces a line with notices off
    // Replaces count characters of line y from column x by s, in place, with notices off.
    void ReplaceInLine(int y, int x, std::size_t count, const std::string& s);
    // Re-wraps the paragraph of line y after an edit up to line last; true in aligned when
    // it met the stored pieces again after last. Returns the line after the new pieces.
    // Pieces after line cutTo that the new ones do not meet are left as they are, the rest
    // of a stored line becoming a piece cut short (see TExMemoStrings::MarkShortPiece).
    // With exact the cut starts at line y itself (whose start is one of a fresh wrap).
    int RewrapParagraph(int y, int last, int w, int cutTo, bool& aligned, bool exact = false);
    // A reader reaches row from of a paragraph cut short at row s far above it: when the
    // text between is cut by hard cuts only, the rows near from are cut afresh at once and
    // those between are left as they were (see TExMemoStrings::MarkFreshStart). False when
    // that does not hold.
    bool CutAfreshNear(int s, int from, int to, int w);
    // One cut of a paragraph cut short that reaches the rows from .. to (or of the first one
    // below from up to to); false when none does.
    bool CutShortReaching(int from, int to, int w);
    // Every paragraph joined, and cut at the wrap width when cut; in one change of the lines.
    void RelayAll(bool cut);
    int WrapWidthNow();
    void ClampTopLine();  // no further than the last page
    const std::string& LineText(int y) const;     // "" outside the range
    int LineCount() const;
    bool HasContinuation(int y) const;  // the next line is y's word-wrap continuation
    int TrimmedLength(int y) const;  // without trailing blanks unless continued, read in place
    void TrimLine(int y);
    // The blanks at the end of y's paragraph go, at most most of them; how many went.
    int TrimParagraphEnd(int y, int most = std::numeric_limits<int>::max());
    void ApplyCurX(int x);  // the column setter without its early return
    void ReadBarsBack();  // both bars, told once
    bool ReadBarBack(int bar);  // true when TopLine or LeftCol changed
    int BarMaxPos(int bar) const;
    void FinishMove(bool extend);
    bool NoteShift(platform::TShiftState shift) const;
    void UpdateBars();
    void RecordUndo(std::unique_ptr<class TUndo> entry);
    void PrepareTokenizer();
    // The colours and style of a run before the active line, breakpoints and selection.
    void RunColors(const TStyle& st, platform::TColor& font, platform::TFontStyles& style,
                   platform::TColor& brush);
    void DrawRun(std::string_view text, const TStyle& st, int lineNo, int& counter, int& x, platform::TCanvas* c,
                 int charW, TDrawMode mode, bool customKeyword, const platform::TRect& textRect);
    // Paint's steps: the line bitmap sized to the text area and given the font, the gutter,
    // the margins and strips around the text with the border.
    void FreshLineBitmap();
    void DrawGutter();
    void DrawMargin();
    void BlockMatch();
    void SetBlockMark(TBlockMark& mark, int line, int col, int len);
    void InvalidateLine(int line);
    int SmartTarget(bool forTab) const;

    void OpenURL(const std::string& run);
    // The URL run (of ExtractURL) that holds column x of row y, read in place; false when the
    // run there is no URL.
    bool UrlRunAt(int y, int x, std::string& run);
    bool FindInLines(const std::string& s, TFindOptions options, int& line, int& col);
    void InsertNoUndo(const std::string& s);  // the text part of SetSelText
    void RunChecker(char key);
    void MemoSettings(const std::string& fileName, bool save);
    TCompletionPopup& Popup();
    platform::TPoint PopupPoint(int lines) const;  // below the caret by `lines` lines, on the screen
    std::string CompletionToken();
    void StartCompletionTimer();
    void StopCompletionTimer();  // the checker's work for Enter, Tab and Space

    // The current document: the editor's own, or an attached source's.
    std::unique_ptr<TExMemoStrings> ownLines_;
    std::unique_ptr<TExUndoList> ownUndo_;
    TExMemoStrings* lines_ = nullptr;
    TExUndoList* undo_ = nullptr;
    std::unique_ptr<TExGutter> gutter_;
    std::unique_ptr<TExActiveLineSettings> activeLineSettings_;
    std::unique_ptr<TCharStyle> urlStyle_;
    // One line of the text area, the part of it that shows: from lineLeft_ on, in pixels
    // from the text area's left, drawn with that offset.
    std::unique_ptr<platform::TBitmap> lineBitmap_;
    int lineLeft_ = 0;
    std::unique_ptr<TTokenizerSetup> tokenizer_;
    std::unique_ptr<platform::THintWindow> scrollHint_;
    std::unique_ptr<platform::TPopupMenu> contextMenu_;
    std::unique_ptr<TPrintOptions> printOptions_;
    std::unique_ptr<TExMarkerList> markerList_;
    std::unique_ptr<TAutoCompletion> autoCompletion_;
    platform::TImageList* autoCompletionListImages_ = nullptr;
    std::unique_ptr<TCompletionPopup> completion_;  // made when first needed
    // The idle read of long lines: the timer, made when a line first needs it, and the line
    // it is at.
    std::unique_ptr<platform::TTimer> readAhead_;
    int readAheadLine_ = 0;
    std::string readAheadSetup_;  // the tokenizer's setup when the read last began
    long long readAheadChars_ = 0;
    void WantReadAhead();
    void ReadAheadStep();
    // Reads line l on from its last resume point, a slice (npos: to its end); false when its
    // end state was known already.
    bool ReadLineAhead(int l, std::size_t slice);
    // Line l read through at once when it is kReadWhereAdded long or longer and not wrapped,
    // keeping every other resume point the read makes.
    void ReadVeryLongLine(int l);
    bool swallowSpace_ = false;  // the blank of the Ctrl+Space that opened the list
    std::vector<std::string> html_;
    std::string htmlSaveError_;
    std::string htmlTag_;  // the FONT tag of the last run written
    TExMemoChecker* checker_ = nullptr;
    TExStylerList* stylerList_ = nullptr;  // owned as a component
    TExMemoSource* source_ = nullptr;
    TExCustomMemoStyler* ownStyler_ = nullptr;  // the editor's own styler while a source is attached
    TAutoHintParameters autoHintParameters_ = hpAuto;
    int autoHintParameterDelay_ = 2500;
    TExCustomMemoStyler* styler_ = nullptr;
    TAutoCorrect autoCorrect_;

    int curX_ = 0, curY_ = 0;
    int selStartX_ = 0, selStartY_ = 0, selEndX_ = 0, selEndY_ = 0, FSelCaretX = 0, FSelCaretY = 0;
    int topLine_ = 0, leftCol_ = 0;
    int FCharWidth = 0, FCharHeight = 0;
    int FMaxLength = 0;
    bool FNotify = true;
    bool FOverwrite = false;
    int activeLine_ = -1;
    int FTextMargin = 2;
    TStyle upStyle_;
    int upStyleLine_ = -1;
    long long upStyleScans_ = 0;
    long long tokenizedChars_ = 0;
    long long pieceScannedChars_ = 0;
    long long wrappedChars_ = 0;
    platform::TCursor FDefaultCursor = platform::crIBeam;

    platform::TColor bkColor_ = platform::clWhite, selColor_ = platform::clWhite, selBkColor_ = platform::clNavy;
    TBorderStyle borderStyle_ = bsSingle;
    bool ctl3D_ = false;
    TScrollStyle scrollBars_ = ssBoth;
    int tabSize_ = 4;
    int rightMargin_ = 80;
    platform::TColor rightMarginColor_ = 0xE2E2E2;
    platform::TColor breakpointColor_ = platform::clRed, breakpointTextColor_ = platform::clWhite;
    bool acceptFiles_ = false;
    void WMDropFiles(platform::TMessage& m);
    bool hiddenCaret_ = false, caseSensitive_ = false, hideSelection_ = true, urlAware_ = true, useStyler_ = true;
    TWordWrap wordWrap_ = wwNone;
    int undoLimit_ = 100;

    bool FMouseSelecting = false, FDragPending = false, FDragging = false;
    platform::TPoint FHintCell{-1, -1};
    bool caretShown_ = false, caretCreated_ = false;
    platform::TPoint lastCaretPos_{-1, -1};
    bool lastKeyCtrl_ = false;
    bool wrapping_ = false;
    bool settingBars_ = false;  // the scroll bars are being set (their showing resizes the text)
    int holds_ = 0;
    // The caret moved while the rows were held: once they are laid out, the view shows it.
    bool caretMoved_ = false;
    // The places kept while rows are cut anew: caret, selection ends, the caret at the last
    // selection update, the view's top and the active line, with where they stand in the text.
    struct TKeptPlace {
        int* x;
        int* y;
        platform::TPoint text;
        int after = -1;       // rows past the span cut anew, or -1 inside it
        bool rowEnd = false;  // at the end of a row that a continuation follows
    };
    std::vector<TKeptPlace> kept_;
    // Every place in the text the editor keeps by row and column: the caret, the selection's
    // anchor and end, the caret at the last selection update and the block marks. (Undo
    // entries hold places in the text; bookmarks and markers hold paragraphs.)
    std::vector<std::pair<int*, int*>> KeptPoints();
    // The view's top in the text, kept over a series of new cuts with no scroll or edit between.
    platform::TPoint topText_{0, 0};
    int topShown_ = -1;
    long long topStamp_ = -1;
    bool creating_ = true;
    TBlockMark blockStart_, blockEnd_;
    TIntList bookmarks_{10, -1};
    std::string delimiters_;
    bool delimitersCached_ = false;
    int barVisible_[2] = {0, 0};
    platform::TThemedSettings themed_{[this] { return AutoThemeAdapt; }};
};

class TExMemo : public TExCustomMemo {
public:
    explicit TExMemo(platform::TComponent* owner);
    void Loaded() override;
    void GetPublished(platform::TPropertyList& L) override;
    // Its own handlers, set when it is made: a change repaints, a gutter click moves the
    // caret to the line, the gutter shows each line's marker, bookmark, number and marks.
    void ExSyntaxMemoChange(platform::TObject* Sender);
    void ExSyntaxMemoGutterClick(platform::TObject* Sender, int line);
    void ExSyntaxMemoGutterDraw(platform::TObject* Sender, platform::TCanvas* ACanvas, int LineNo,
                                const platform::TRect& rct);
    bool IsWordBoundary(char ch) const override;
    void RefreshMemo();
};

// Sets up an editor as the program's log window shows its log.
void SetupLogMemo(TExMemo& memo, TExCustomMemoStyler& styler);

}  // namespace memo
