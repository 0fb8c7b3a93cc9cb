#pragma once
// The editor's line store: one entry per line, with the line's caller object, an
// optional property object, and the longest line kept up to date as lines change.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/StringList.h"
#include "widgets/memo/MemoTypes.h"

namespace memo {

class TExCustomMemo;

class TExMemoStrings : public base::TStrings {
    struct TParts;

public:
    // A line's text as the store holds it, kept to be put back (a deleted line's undo): a long
    // line's parts are shared with the line, not copied, and copied only where either changes.
    class THeldText {
    public:
        std::size_t Size() const;

    private:
        friend class TExMemoStrings;
        std::string text_;
        std::shared_ptr<const TParts> parts_;
        // Whether the line carried a state on, under the carry settings of that stamp.
        bool carries_ = false;
        long long carryStamp_ = -1;
        // The resume points the painter kept in the line (for the state it starts in), so
        // that the line put back is read from near the view, not from its start.
        std::shared_ptr<const TTokenMarks> marks_;
    };

    explicit TExMemoStrings(TExCustomMemo* memo = nullptr);
    ~TExMemoStrings() override;
    TExMemoStrings(const TExMemoStrings&) = delete;
    TExMemoStrings& operator=(const TExMemoStrings&) = delete;

    TExCustomMemo* Memo() const { return memo_; }
    void SetMemo(TExCustomMemo* memo) { memo_ = memo; }

    int Count() const override { return int(lines_.size()); }
    const std::string& Get(int index) const override;  // EStringListError outside the range
    void Put(int index, const std::string& s) override;
    void* GetObject(int index) const override;          // nullptr outside the range
    void PutObject(int index, void* obj) override;      // ignored outside the range
    void Insert(int index, const std::string& s) override;
    void Delete(int index) override;                    // ignored outside the range
    void Clear() override;
    int Add(const std::string& s) override;
    // The line goes with what is held on it: its properties (bookmarks, flags, error marks)
    // and, when it is a paragraph of one row, its paragraph's markers.
    void Move(int from, int to) override;

    // Plain list operations, without the editor's side effects (tabs are still expanded
    // by DoInsert when there is an editor).
    int DoAdd(const std::string& s);
    void DoInsert(int index, const std::string& s);
    void DoDelete(int index, int count = 1);  // count lines from index, in one move
    void DoPut(int index, const std::string& s);
    // Line index's text, held; put back as a new line at index, or as line index's text.
    THeldText Held(int index) const;
    // The same for a line about to go: the resume points move out of it rather than copied.
    THeldText TakeHeld(int index);
    void DoInsertHeld(int index, const THeldText& held);
    void DoPutHeld(int index, const THeldText& held);
    // Line index is cut at column at: the rest becomes a new line after it (the continuations
    // of the line stay after that one). A long line's parts move; only the cut one is copied.
    void SplitLine(int index, std::size_t at);
    // Line index + 1 joins the end of line index, after blanks blanks, and goes; its parts are shared.
    void JoinNext(int index, std::size_t blanks = 0);
    // Replaces erase characters of line index at column at by text, in place: the line is
    // not copied (a long one moves a part of it), and what was read of it before at (resume
    // points, the start states of the line and those above) stays.
    void Splice(int index, std::size_t at, std::size_t erase, std::string_view text);
    // Replaces count lines from index from by texts, in one move of the lines after them.
    // The first lines keep their objects and flags; lines added are word-wrap continuations.
    void ReplaceWrapped(int from, int count, std::vector<std::string> texts);
    // Empties the lines but keeps the property objects alive.
    void ClearStrings();

    void Assign(const base::TStrings& source);

    // A line with everything it carries, as word wrap moves lines about.
    struct TWorkLine {
        std::string text;
        void* object = nullptr;
        TLineProp* prop = nullptr;
        bool wrapped = false;  // a word-wrap continuation of the line before
    };
    std::vector<TWorkLine> WorkLines() const;
    bool IsWrapped(int index) const
    {
        Fresh(index);
        return index >= 0 && index < Count() && lines_[std::size_t(index)].wrapped;
    }
    void SetWrapped(int index, bool v);
    // The number of lines above index that are not continuations: the logical number
    // of the line at index. Counted from the nearer of the ends or of the last line asked.
    int UnwrappedBefore(int index) const;
    // Text coordinates: the paragraph (a line with its continuations) and the column in it
    // of column x of stored line y, and back; a column where a piece ends is the start of
    // the next piece. Both read from the last place asked, so near it they cost little.
    void TextPos(int x, int y, int& col, int& paragraph) const;
    void StoredPos(int col, int paragraph, int& x, int& y) const;
    bool HasWrapped() const { return wrappedCount_ > 0; }
    // Replaces the lines by work lines, inside an update; the property objects stay owned here.
    void AssignEx(std::vector<TWorkLine> lines);
    bool LoadFromFile(const std::string& path);
    // The paragraphs: each line with its word-wrap continuations joined, as files and streams hold them.
    std::vector<std::string> Paragraphs() const;
    void SaveToFile(const std::string& path);

    // Property objects.
    TLineProp* CreateProp(int index);
    TLineProp* GetLineProp(int index) const;
    void SetLineProp(int index, TLineProp* prop);
    // Stores prop as the line's property object directly (word wrap reattaches them).
    void RestoreObject(int index, TLineProp* prop);
    void ClearLinesProp();
    // Forgets the painter's cached start states of the lines from index on.
    void DropStylesFrom(int index);
    // Lines that can leave a state to the lines below them: those holding the opener or
    // any of the chars. The marks follow every change, so the painter can skip the others.
    void SetCarryMarks(const std::string& opener, const std::string& chars);
    int NextCarryLine(int from) const;    // the first marked line at or after from, or Count()
    int PrevCarryLine(int before) const;  // the last marked line before before, or -1
    bool IsCarryLine(int index) const;
    // Word-wrap pieces cut short of the wrap width so that an edit need not cut every
    // piece after it: the pieces after such a piece are cut from its end, and the paragraph
    // from it on is cut again where it is needed (the view, printing). The marks follow
    // the lines; a whole new set of lines has none.
    void MarkShortPiece(int index);
    void UnmarkShortPieces(int from, int to);  // lines from to to - 1
    int NextShortPiece(int from) const;        // the first marked at or after from, or Count()
    int PrevShortPiece(int before) const;      // the last marked before before, or -1
    bool HasShortPieces() const { return !shortPieces_.empty(); }
    // Rows where a paragraph is cut afresh again after a stretch of rows left as they were
    // behind a piece cut short (the row before such a row holds the characters that make its
    // start fall where a fresh wrap puts it), and rows whose text is not where their cut puts
    // it (that row before): a new cut may not line up with a row at or above such a row.
    void MarkFreshStart(int index);
    void UnmarkFreshStarts(int from, int to);  // lines from to to - 1
    int PrevFreshStart(int before) const;      // the last marked before before, or -1
    int NextFreshStart(int from) const;        // the first marked at or after from, or Count()
    void MarkUneven(int index);
    void UnmarkUneven(int from, int to);  // lines from to to - 1
    int NextUneven(int from) const;       // the first marked at or after from, or Count()
    // Lines whose text changed while the editor held its rows: their paragraphs are cut
    // again when it lets them go (or when a line is read from outside its work).
    void MarkEdited(int index);
    void UnmarkEdited(int from, int to);  // lines from to to - 1
    int NextEdited(int from) const;       // the first marked at or after from, or Count()
    bool HasEdited() const { return !edited_.empty(); }
    // The rows as they stand (not made valid first): the first and the last row of row y's
    // paragraph, and whether rows a and b are of one paragraph.
    int ParagraphFirst(int y) const;
    int ParagraphLast(int y) const;
    bool SameParagraph(int a, int b) const;
    // Counts the edits of the text (not the new cuts of its rows).
    long long EditStamp() const { return editStamp_; }
    int PropCount() const { return int(FLinesProp.size()); }

    // 0 for an empty text or a text of one line break, else Count.
    int GetRealCount() const;
    int LineLength(int index) const
    {
        Fresh(index);
        return int(Len(std::size_t(index)));
    }
    // The length of row index as the rows stand: no row is cut first (a query that must not
    // change the rows, such as whether the selection holds text).
    int StandingLength(int index) const { return index >= 0 && index < Count() ? int(Len(std::size_t(index))) : 0; }
    // The character at column x of line index (which must hold it), read in place.
    char CharAt(int index, std::size_t x) const;
    // count characters of line index from column from (as far as the line goes), read in place.
    std::string Slice(int index, std::size_t from, std::size_t count) const;
    // The stretch of line index from column from up to column to at least (or to its end),
    // read in place or copied out of the parts of a long line; whole tells whether it reaches
    // the line's end. It stays as it is until the next change or stretch handed over.
    TLineText Stretch(int index, std::size_t from, std::size_t to, bool& whole) const;
    // Walks count characters of row y's paragraph from the row's start, as the rows stand:
    // false when a blank is among them or the paragraph ends first; else the row and the
    // column where the walk ends. Blocks of rows without a blank are passed by their counts.
    bool RunWithoutBlank(int y, std::size_t count, int& row, std::size_t& x) const;
    // Characters moved inside lines to make room or close it (edits).
    long long CharsMoved() const { return charsMoved_; }
    // Length of the longest line, kept as lines change (lines counted per length in use).
    int MaxLength() const { return maxLen_; }
    // Entries of that count: at most one per line, whatever the lines' lengths.
    std::size_t LengthRecordSize() const { return lengthCount_.size(); }
    // Characters written into lines (a whole line by Put or Insert, the text put in by Splice).
    long long CharsWritten() const { return charsWritten_; }
    int LockCount() const { return UpdateCount(); }
    bool Deleting() const { return FDeleting; }

    // An edit copies a line up to twice this long whole where that is simpler, and gives a
    // line that must grow this much room beyond.
    static constexpr std::size_t kSpliceCopyLimit = 4096;

    // Fired after every change while no update is under way.
    std::function<void()> OnChange;

    // Replaces tabs by the editor's tab size in blanks.
    std::string ExpandTabs(const std::string& s) const;

protected:
    void SetUpdateState(bool updating) override;

private:
    // The text of a long line in parts of about the same length, so that an edit anywhere
    // in it moves the characters of one part only, and edits far apart cost no more than
    // edits side by side.
    // The parts are shared between copies of the line (a held text): a part is copied
    // before it changes while another holds it.
    struct TParts {
        static constexpr std::size_t kPart = 16 * 1024;  // parts hold up to twice this
        std::vector<std::shared_ptr<std::string>> parts;
        std::vector<std::size_t> ends;  // where each part ends in the line
        explicit TParts(std::string_view text);
        const std::string& Part(std::size_t k) const { return *parts[k]; }
        std::string& Own(std::size_t k);  // part k, for a change
        // The text from column at on taken out as parts of their own (part at's cut).
        std::unique_ptr<TParts> Split(std::size_t at);
        // other's text added at the end, its parts shared.
        void Append(const TParts& other);
        std::size_t Size() const { return ends.empty() ? 0 : ends.back(); }
        std::size_t Start(std::size_t k) const { return k ? ends[k - 1] : 0; }
        std::size_t Find(std::size_t x) const;  // the part holding column x (the last for the end)
        char At(std::size_t x) const;
        void AppendTo(std::string& out, std::size_t from, std::size_t count) const;
        // Replaces erase characters from column at by text: what went, and how many characters moved.
        void Splice(std::size_t at, std::size_t erase, std::string_view text, std::string& erased, long long& moved);
        void Reindex(std::size_t from = 0);  // the ends from part from on
    };
    // A line: its text held whole, or in parts when long; object is the caller's object when
    // the line has no property object.
    struct Line : TWorkLine {
        Line() = default;
        Line(std::string t, bool wrap);
        explicit Line(TWorkLine w);
        std::unique_ptr<TParts> parts;
        // Whether the text holds a blank: 1 or 0, -1 while not known (a line reached for
        // change, a line in parts until asked).
        mutable signed char blank = -1;
        bool HoldsBlank() const;  // reads the text when not known
        void SwapText(Line& other);  // the text and what is known of it
    };
    static constexpr std::size_t kLongLine = 64 * 1024;  // lines longer than this are held in parts
    // The lines in blocks, so that a line put in or taken out anywhere moves one block of
    // them: a paragraph of many rows cut anew near its start moves a few rows, not all. Each
    // block keeps the sum of its lines' lengths, its count of continuations and its count of
    // lines holding a blank, made again when asked after a line of it was reached for change
    // (or put in or taken out): a walk over many rows (a place in a paragraph of many rows, a
    // paragraph's first row, a run without a blank) passes whole blocks at once. The count of
    // blanks adds the lines' own flags, so it reads only the lines reached for change since.
    class TRows {
    public:
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        Line& operator[](std::size_t i)
        {
            TBlock& b = blocks_[Block(i)];
            b.known = false;
            Line& l = b.lines[i - b.first];
            l.blank = -1;
            return l;
        }
        const Line& operator[](std::size_t i) const
        {
            const TBlock& b = blocks_[Block(i)];
            return b.lines[i - b.first];
        }
        void insert(std::size_t at, Line line);
        void insert(std::size_t at, std::vector<Line>& lines);  // moved in
        void erase(std::size_t from, std::size_t to);           // lines from to to - 1
        void clear();
        void push_back(Line line);
        void Stale(std::size_t i) { (*this)[i]; }  // line i was changed
        // Blocks whose lines may hold kept style state or resume points: a line's block is
        // marked when its property is handed out or a line with a property comes in, and
        // unmarked when the styles are dropped from its first line on.
        void MarkStyled(std::size_t i) const { blocks_[Block(i)].styled = true; }
        // Calls drop for each line from from on in a marked block.
        template <class Drop>
        void DropStyled(std::size_t from, const Drop& drop)
        {
            if (from >= size_) return;
            for (std::size_t b = Block(from); b < blocks_.size(); ++b) {
                TBlock& k = blocks_[b];
                if (!k.styled) continue;
                for (std::size_t i = std::max(from, k.first) - k.first; i < k.lines.size(); ++i) drop(k.lines[i]);
                if (from <= k.first) k.styled = false;
            }
        }
        // The blocks: the one holding line i, and a block's first line and its end.
        std::size_t BlockOf(std::size_t i) const { return Block(i); }
        std::size_t First(std::size_t b) const { return blocks_[b].first; }
        std::size_t End(std::size_t b) const { return blocks_[b].first + blocks_[b].lines.size(); }
        // A block's sums, by the lengths given for its lines.
        template <class Length>
        std::size_t Chars(std::size_t b, const Length& length) const
        {
            Sum(b, length);
            return blocks_[b].chars;
        }
        template <class Length>
        std::size_t Wrapped(std::size_t b, const Length& length) const
        {
            Sum(b, length);
            return blocks_[b].wrapped;
        }
        // Block b's lines holding a blank (those not known are read).
        template <class Length>
        std::size_t Blanks(std::size_t b, const Length& length) const
        {
            Sum(b, length);
            const TBlock& k = blocks_[b];
            if (k.unread > 0) {
                k.blanks = 0;
                for (const Line& l : k.lines) k.blanks += l.HoldsBlank() ? 1 : 0;
                k.unread = 0;
            }
            return k.blanks;
        }

    private:
        struct TBlock {
            std::vector<Line> lines;
            std::size_t first = 0;  // the block's first line
            // Lines holding a blank among those known to, and lines not known.
            mutable std::size_t chars = 0, wrapped = 0, blanks = 0, unread = 0;
            mutable bool known = false;
            mutable bool styled = false;
        };
        template <class Length>
        void Sum(std::size_t b, const Length& length) const
        {
            const TBlock& k = blocks_[b];
            if (k.known) return;
            k.chars = k.wrapped = k.blanks = k.unread = 0;
            for (const Line& l : k.lines) {
                k.chars += length(l);
                k.wrapped += l.wrapped ? 1 : 0;
                k.blanks += l.blank > 0 ? 1 : 0;
                k.unread += l.blank < 0 ? 1 : 0;
            }
            k.known = true;
        }
        static constexpr std::size_t kBlock = 1024;  // blocks hold up to twice this
        std::vector<TBlock> blocks_;
        std::size_t size_ = 0;
        mutable std::size_t hint_ = 0;  // the block found last
        std::size_t Block(std::size_t i) const;  // the block holding line i (the last for the end)
        void Restart(std::size_t from);          // first lines from block from on
    };
    void Changed();
    void Grew(int length);
    void Shrank(int length);
    void ResetMax();
    void Touched(int index);  // tells the editor that cached styles from index on are stale
    void InsertLine(int index, std::string text);
    // carries: whether the line carries a state on, when known (else it is read).
    void InsertLine(int index, Line line, std::optional<bool> carries = std::nullopt);
    void PutLine(int index, Line put, std::optional<bool> carries = std::nullopt);  // the line's text replaced by put's
    void PutHeldMarks(int index, const THeldText& held);
    std::optional<bool> HeldCarries(const THeldText& held) const
    {
        return held.carryStamp_ == carryStamp_ ? std::optional<bool>(held.carries_) : std::nullopt;
    }
    static Line LineOf(const THeldText& held);
    void SetCarryMark(int index, bool carries);
    bool CarriesLine(const Line& l) const;  // Carries, read over a long line's parts in place
    // delta paragraphs were added (or -delta taken away) at the one row starts; the editor's
    // places held by paragraph move with them.
    void ParagraphsMoved(int row, int delta);
    bool Carries(const std::string& text) const;
    void MarkCarry(int index);  // after the line's text changed in place
    // The same after a splice, reading only near it unless a carrying character went.
    void MarkCarrySpliced(int index, std::size_t at, std::string_view erased, std::size_t inserted);
    void RebuildCarry();

    TExCustomMemo* memo_;
    TRows lines_;
    std::vector<std::unique_ptr<TLineProp>> FLinesProp;
    bool FDeleting = false;
    int maxLen_ = 0;
    std::map<int, int> lengthCount_;  // lines of each length in use
    long long charsWritten_ = 0;
    int wrappedCount_ = 0;  // continuation lines
    std::string carryOpener_, carryChars_;
    long long carryStamp_ = 0;  // counts changes of the two
    std::vector<int> carry_;  // the marked lines, ascending
    std::vector<int> shortPieces_;  // pieces cut short, ascending
    std::vector<int> freshStarts_;  // rows cut afresh after rows left as they were, ascending
    std::vector<int> uneven_;       // rows whose text is not where their cut puts it, ascending
    std::vector<int> edited_;       // lines edited since their paragraph was last cut, ascending
    long long editStamp_ = 0;
    // A line read from outside the editor's work (or through the store's own interface) is
    // one of a fresh wrap: the editor cuts first what an edit left to cut or cut short there.
    void Fresh(int index) const;
    // After a change made through the store's own interface: the editor lays out the text now.
    void EditDone() const;
    // The last answer of UnwrappedBefore, valid while the lines' order and flags stay.
    mutable int askedIndex_ = -1, askedUnwrapped_ = 0;
    // The last place asked in text coordinates: stored line colIndex_ starts at column
    // colValue_ of paragraph colPara_. A change at or before it moves it back to the
    // changed line when that is near, else forgets it.
    mutable int colIndex_ = -1, colValue_ = 0, colPara_ = 0;
    mutable long long charsMoved_ = 0;
    mutable std::string window_;  // the stretch of a line in parts last handed over
    std::size_t Len(std::size_t k) const { return LineLen(lines_[k]); }
    const Line& Row(std::size_t k) const { return lines_[k]; }  // read only, from a change too
    static std::size_t LineLen(const Line& l) { return l.parts ? l.parts->Size() : l.text.size(); }
    int WrappedIn(int from, int to) const;  // continuations among lines from to to - 1
    bool AllContinued(std::size_t b) const;  // block b's lines but its first are continuations
    // The line's text held whole again (Get hands it over whole).
    void Join(std::size_t k) const;
    std::string Copy(int index, std::size_t from, std::size_t count) const;  // read in place
    void RetreatColumn(int index) const;
    // Before a change at index: the last answer of UnwrappedBefore moves back to index when
    // near (the lines above a change keep their count), else it is forgotten.
    void RetreatAsked(int index) const;
    static constexpr int kNear = 4096;  // lines a remembered place is moved back at most
    // A property handed out may come to hold style state: its line's block is walked when
    // the styles are dropped.
    void Styled(int index) const { lines_.MarkStyled(std::size_t(index)); }
    void ForgetColumn(int index) const { if (index <= colIndex_) colIndex_ = -1; }
};

}  // namespace memo
