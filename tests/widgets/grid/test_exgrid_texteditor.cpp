// The grid's text editor driven by keys: refusals and their beeps, pastes, the length
// limit, auto-completion, line breaks, walking out at the text's ends, and its look.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "base/Locale.h"
#include "base/StringList.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/controls/Edit.h"
#include "platform/system/Beep.h"
#include "platform/system/Clipboard.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExInplaceEdit.h"

using namespace platform;
using namespace grid;

namespace {

// The fixture keeps one grid window open for a test and restores two process-wide settings
// afterwards, the beep hook and the format settings. Tests set `type`, open an editor with
// OpenEmpty or F2, feed it through Type and Paste, then read Ed() and `beeps`.
struct TextEditorTest : ::testing::Test, gridtest::GridWindow {
    // The OnGetEditorType handler hands this out for whichever cell is asked about, so a test sets
    // it before it opens the editor.
    TEditorType type = edNormal;
    int beeps = 0;
    TBeepHook oldBeep;
    base::TFormatSettings oldFormat;
    void SetUp() override
    {
        oldFormat = base::FormatSettings();
        // The hook holds `this`, so TearDown has to put the old one back before the fixture is
        // destroyed.
        oldBeep = SetBeepHook([this](UINT) { ++beeps; });
        ASSERT_TRUE(OpenEditing(420, 300, 4, 5, false));
        g->OnGetEditorType = [this](TObject*, int, int, TEditorType& t) { t = type; };
    }
    void TearDown() override
    {
        Close();
        SetBeepHook(oldBeep);
        base::SetFormatSettings(oldFormat);
    }
    // Null when the grid has no in-place editor or one of another class. It is looked up afresh on
    // each call, so tests need not hold a pointer while the edit moves between cells.
    TExInplaceEdit* Ed() { return dynamic_cast<TExInplaceEdit*>(g->InplaceEditor()); }
    bool Editing() { return Ed() && Ed()->Visible(); }
    // Empties the current cell first, so the typed characters are the whole text. A failed ASSERT
    // here leaves this helper but not the calling test.
    void OpenEmpty()
    {
        g->SetCells(g->Col(), g->Row(), "");
        SendKey(g, VK_F2);
        ASSERT_TRUE(Editing());
    }
    // Characters with their key presses and releases, as typing gives them.
    void Type(const std::string& s)
    {
        for (char ch : s) {
            // For letters and digits the upper-case character is also the virtual key code. The
            // cast keeps toupper defined for characters above 127, which may be negative as char.
            Ed()->Perform(WM_KEYDOWN, WPARAM(std::toupper((unsigned char)ch)), 0);
            SendChar(Ed(), ch);
            Ed()->Perform(WM_KEYUP, WPARAM(std::toupper((unsigned char)ch)), 0);
        }
    }
    void Paste(const std::string& s)
    {
        Clipboard()->SetAsText(s);
        Ed()->Perform(WM_PASTE);
    }
};

}  // namespace

TEST_F(TextEditorTest, RefusedCharactersBeepOnlyWhereTheTypeSays)
{
    struct Case {
        TEditorType t;
        std::string typed, text;
        int beeps;
    };
    // In "12-x" the minus is refused because it is not in front and the x because it is no digit,
    // hence two beeps. The float type is quieter: "1x-" loses two characters for one beep, and the
    // second point of "2..5" vanishes without one.
    for (const Case& k : {Case{edNumeric, "12-x", "12", 2}, Case{edPositiveNumeric, "-3", "3", 1},
                          Case{edFloat, "1x-", "1", 1}, Case{edFloat, "2..5", "2.5", 0}}) {
        SCOPED_TRACE(k.typed);
        type = k.t;
        beeps = 0;
        OpenEmpty();
        Type(k.typed);
        EXPECT_EQ(Ed()->Text(), k.text);
        EXPECT_EQ(beeps, k.beeps);
        // Escape ends this edit, so the next round opens a new one under its own type.
        SendKey(Ed(), VK_ESCAPE);
    }
}

TEST_F(TextEditorTest, PastesAreFilteredByTheEditorType)
{
    struct Case {
        TEditorType t;
        std::string pasted, text;
    };
    // The number types take a paste whole or not at all: "12a" leaves the text empty instead of
    // keeping "12". The case types convert it instead, mixed case word by word, so "aB cD" becomes
    // "Ab Cd".
    for (const Case& k : {Case{edPositiveNumeric, "-5", ""}, Case{edPositiveNumeric, "12", "12"},
                          Case{edPositiveNumeric, "12a", ""}, Case{edNumeric, "-5", "-5"}, Case{edFloat, "1.5", "1.5"},
                          Case{edFloat, "x", ""}, Case{edUpperCase, "ab", "AB"}, Case{edMixedCase, "aB cD", "Ab Cd"}}) {
        SCOPED_TRACE(k.pasted);
        type = k.t;
        OpenEmpty();
        Paste(k.pasted);
        EXPECT_EQ(Ed()->Text(), k.text);
        SendKey(Ed(), VK_ESCAPE);
    }
    // The events may change or refuse it; a replaced selection leaves the paste selected.
    type = edNormal;
    g->OnClipboardBeforePasteCell = [](TObject*, int, int, std::string& v, bool&) { v = "<" + v + ">"; };
    g->SetCells(1, 1, "abcd");
    SendKey(g, VK_F2);
    // Selects "bc" in "abcd". The handler turns the pasted "x" into "<x>", which replaces the
    // selection and gives "a<x>d".
    Ed()->SetSelStart(1);
    Ed()->SetSelLength(2);
    Paste("x");
    EXPECT_EQ(Ed()->Text(), "a<x>d");
    EXPECT_EQ(Ed()->SelText(), "<x>");
    // Refusing here must leave both the text and the clipboard's "y" apart, although "<x>" is
    // still selected and would be replaced.
    g->OnClipboardPaste = [](TObject*, bool& allow) { allow = false; };
    Paste("y");
    EXPECT_EQ(Ed()->Text(), "a<x>d");
    // Copy and cut ask first.
    bool asked = false;
    g->OnClipboardCut = [&](TObject* s, bool& allow) {
        // True only if the sender is the editor itself and not the grid. With `allow` cleared, the
        // selected text must survive the cut.
        asked = s == Ed();
        allow = false;
    };
    Ed()->SelectAll();
    Ed()->Perform(WM_CUT);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Ed()->Text(), "a<x>d");
    SendKey(Ed(), VK_ESCAPE);
    // All the pastes above lived in the editor alone; after Escape the cell still has its first
    // text.
    EXPECT_EQ(g->Cells(1, 1), "abcd");
}

TEST_F(TextEditorTest, TheLengthLimitMixedCaseAndTheKeypadSeparator)
{
    g->SetMaxEditLength(3);
    OpenEmpty();
    Type("abcd");
    EXPECT_EQ(Ed()->Text(), "abc");
    // Backspace is also a character message, so a limit that swallowed every key at three
    // characters would block it.
    SendKey(Ed(), VK_BACK);
    EXPECT_EQ(Ed()->Text(), "ab");
    Ed()->SetSelStart(0);
    Ed()->SetSelLength(1);
    Type("z");
    EXPECT_EQ(Ed()->Text(), "zb");
    SendKey(Ed(), VK_ESCAPE);
    // Zero lifts the limit; the five characters typed next would not fit in three.
    g->SetMaxEditLength(0);
    type = edMixedCase;
    OpenEmpty();
    Type("ab CD");
    EXPECT_EQ(Ed()->Text(), "Ab Cd");
    SendKey(Ed(), VK_ESCAPE);
    base::TFormatSettings f = base::FormatSettings();
    f.DecimalSeparator = ',';
    base::SetFormatSettings(f);
    g->ExcelStyleDecimalSeparator = true;
    type = edNormal;
    OpenEmpty();
    // The keypad key gives the user's separator, here a comma, while a point that arrives as a
    // plain character stays a point. Together they make ",.".
    SendKey(Ed(), VK_DECIMAL);
    SendChar(Ed(), '.');
    EXPECT_EQ(Ed()->Text(), ",.");
    SendKey(Ed(), VK_ESCAPE);
}

TEST_F(TextEditorTest, LookupCompletesFromTheListAndBackspaceDoesNot)
{
    base::TStringList items;
    items.Add("Alpha");
    items.Add("alpine");
    g->SetLookupItems(&items);
    g->Lookup = true;
    OpenEmpty();
    Type("al");
    // The first entry that begins with the typed text wins, whatever its case, and the typed
    // letters keep theirs: "al" finds "Alpha" and becomes "alpha". The added "pha" is selected, so
    // further typing replaces it.
    EXPECT_EQ(Ed()->Text(), "alpha");
    EXPECT_EQ(Ed()->SelText(), "pha");
    // Deletes the selected "pha". Completing again at once would bring it back and make the text
    // impossible to shorten.
    SendKey(Ed(), VK_BACK);
    EXPECT_EQ(Ed()->Text(), "al");
    Type("p");
    EXPECT_EQ(Ed()->Text(), "alpha");
    // With history, a new text joins the list when the editor is left.
    g->LookupHistory = true;
    Ed()->SetText("beta");
    SendKey(Ed(), VK_RETURN);
    EXPECT_EQ(g->Cells(1, 1), "beta");
    // IndexOf gives -1 for a missing entry, so zero or more means that "beta" has joined the list.
    EXPECT_GE(g->LookupItems().IndexOf("beta"), 0);
}

TEST_F(TextEditorTest, LineFeedOnEnterBreaksLinesAndCtrlEnterEnds)
{
    g->Navigation.LineFeedOnEnter = true;
    // Row 1 lies above, so an Up that leaked from the editor to the grid would show as a changed
    // row.
    g->SetRow(2);
    OpenEmpty();
    Type("ab");
    SendKey(Ed(), VK_RETURN);
    Type("cd");
    EXPECT_EQ(Ed()->Text(), "ab\ncd");
    // Up on the second line moves the caret, not the current cell.
    SendKey(Ed(), VK_UP);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_TRUE(Editing());
    // The caret stood at the end of "cd", column 2 of the second line. One line up, that is index
    // 2, the end of "ab".
    EXPECT_EQ(Ed()->SelStart(), 2);
    SendKey(Ed(), VK_RETURN, ssCtrl);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(g->Cells(1, 2), "ab\ncd");
}

TEST_F(TextEditorTest, WalkingOutOfTheTextMovesTheEditToTheNextCell)
{
    g->Navigation.CursorWalkEditor = true;
    g->SetCells(2, 1, "next");
    OpenEmpty();
    Type("x");
    // The caret is behind the "x", so Right has nowhere to go in the text: the value is stored and
    // the edit reopens one column on.
    SendKey(Ed(), VK_RIGHT);
    EXPECT_EQ(g->Cells(1, 1), "x");
    EXPECT_EQ(g->Col(), 2);
    ASSERT_TRUE(Editing());
    EXPECT_EQ(Ed()->Text(), "next");
    // Left leaves the cell only from the start of the text; elsewhere it would just move the caret
    // through "next".
    Ed()->SetSelStart(0);
    SendKey(Ed(), VK_LEFT);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_TRUE(Editing());
    SendKey(Ed(), VK_ESCAPE);
}

TEST_F(TextEditorTest, WalkingOutMovesAlongTheRowWithoutTouchingTheAdvanceDirection)
{
    g->Navigation.CursorWalkEditor = true;
    g->Navigation.AdvanceDirection = adTopBottom;
    std::vector<TAdvanceDirection> seen;
    // Samples the direction while the cell is changing. Switching it for the move and restoring it
    // afterwards would escape the final check but not this one.
    g->OnCellChanging = [&](TObject*, int, int, int, int, bool&) { seen.push_back(g->Navigation.AdvanceDirection); };
    OpenEmpty();
    Type("x");
    SendKey(Ed(), VK_RIGHT);
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(g->Row(), 1);
    // Without a sample the loop below would pass without checking anything.
    ASSERT_FALSE(seen.empty());
    for (TAdvanceDirection d : seen) EXPECT_EQ(d, adTopBottom);
    EXPECT_EQ(g->Navigation.AdvanceDirection, adTopBottom);
    SendKey(Ed(), VK_ESCAPE);
}

TEST_F(TextEditorTest, RightAlignedCellsAndPasswordCellsShowSo)
{
    g->SetAlignments(1, 1, taRightJustify);
    g->SetCells(1, 1, "42");
    SendKey(g, VK_F2);
    ASSERT_TRUE(Editing());
    EXPECT_TRUE(Ed()->VAlign());
    EXPECT_EQ(Ed()->Alignment(), taRightJustify);
    EXPECT_EQ(Ed()->PasswordChar(), 0);
    SendKey(Ed(), VK_ESCAPE);
    // The type is asked for as an editor opens, so column 2 gets a password edit after column 1
    // had a plain one.
    type = edPassword;
    g->SetCol(2);
    SendKey(g, VK_F2);
    ASSERT_TRUE(Editing());
    EXPECT_FALSE(Ed()->VAlign());
    EXPECT_EQ(Ed()->PasswordChar(), '*');
    // A double click in the editor is the cell's.
    std::string clicked;
    // The event gives the row before the column; the text is built the other way round, so "2,1"
    // is column 2, row 1.
    g->OnDblClickCell = [&](TObject*, int r, int c) { clicked = std::to_string(c) + "," + std::to_string(r); };
    SendMouse(Ed(), WM_LBUTTONDBLCLK, 3, 3);
    EXPECT_EQ(clicked, "2,1");
    SendKey(Ed(), VK_ESCAPE);
}

TEST_F(TextEditorTest, APressPlacesTheCaretWithCaretPositioningAndTypingWidensTheColumn)
{
    g->MouseActions.CaretPositioning = true;
    g->SetCells(1, 1, "abcdefgh");
    const TRect cell = g->CellRect(1, 1);
    const TPoint at{cell.Left + cell.Width() / 2, cell.Top + cell.Height() / 2};
    ClickAt(g, at.X, at.Y);
    ASSERT_TRUE(Editing());
    // Where the caret belongs depends on the font, so the editor's own hit test supplies the
    // answer. The point goes from the grid's client area over the screen to the editor's.
    const int expected = Ed()->CharFromPos(Ed()->ScreenToClient(g->ClientToScreen(at)));
    // Strictly inside the eight characters: a caret simply left at the start or the end cannot
    // pass.
    EXPECT_GT(expected, 0);
    EXPECT_LT(expected, 8);
    EXPECT_EQ(Ed()->SelStart(), expected);
    EXPECT_EQ(Ed()->SelLength(), 0);
    EXPECT_FALSE(g->CaretFromMouse());
    SendKey(Ed(), VK_ESCAPE);
    // With SizeWhileTyping.Width the column widens to the text being typed.
    g->SizeWhileTyping.Width = true;
    const int width = g->ColWidths(1);
    OpenEmpty();
    Type("a long text that does not fit the column");
    EXPECT_GT(g->ColWidths(1), width);
    SendKey(Ed(), VK_ESCAPE);
}

TEST_F(TextEditorTest, LeavingForAnotherWindowJudgesTheValueOnceAndClosesTheEditor)
{
    TEdit* other = EditInAnotherWindow();
    std::vector<std::string> judged;
    g->OnCellValidate = [&](TObject*, int, int, std::string& v, bool& ok) {
        judged.push_back(v);
        ok = v != "bad";
    };
    g->SetCells(1, 1, "old");
    SendKey(g, VK_F2);
    Ed()->SetText("bad");
    other->SetFocus();
    EXPECT_FALSE(Editing());
    EXPECT_EQ(g->Cells(1, 1), "old");
    // Comparing the whole list also catches a second judgement of the same value. A refused value
    // is dropped with the editor, and the cell keeps "old".
    EXPECT_EQ(judged, std::vector<std::string>{"bad"});
    // The grid needs the focus back before a new edit can be left for the other window again.
    g->SetFocus();
    SendKey(g, VK_F2);
    Ed()->SetText("good");
    other->SetFocus();
    EXPECT_FALSE(Editing());
    EXPECT_EQ(g->Cells(1, 1), "good");
    EXPECT_FALSE(g->ValidatePending());
}

TEST_F(TextEditorTest, TheEditorTakesItsCellsColourAndFont)
{
    g->SetColors(1, 1, clYellow);
    g->SetFontStyles(1, 1, fsBold);
    g->SetCells(1, 1, "x");
    SendKey(g, VK_F2);
    ASSERT_TRUE(Editing());
    // Both sides go through ColorToRGB, so the comparison is between the colours themselves, not
    // between ways of writing them.
    EXPECT_EQ(ColorToRGB(Ed()->Color()), ColorToRGB(clYellow));
    EXPECT_TRUE(Ed()->Font()->Style() & fsBold);
    SendKey(Ed(), VK_ESCAPE);
}

TEST_F(TextEditorTest, TheFloatTypeTakesOneSignInFrontAndNoExponent)
{
    type = edFloat;
    OpenEmpty();
    Type("12");
    Ed()->SetSelStart(0);
    Type("-");
    EXPECT_EQ(Ed()->Text(), "-12");
    EXPECT_EQ(beeps, 0);
    Ed()->SetSelStart(0);
    Type("-");  // a second sign
    EXPECT_EQ(Ed()->Text(), "-12");
    EXPECT_EQ(beeps, 1);
    Ed()->SetSelStart(3);
    Type("e+E");  // dropped without a beep
    EXPECT_EQ(Ed()->Text(), "-12");
    EXPECT_EQ(beeps, 1);
    // The sign in the selection is replaced.
    Ed()->SetSelStart(0);
    Ed()->SetSelLength(1);
    // The text is "-12" before and after, so the unchanged beep count is what shows that the sign
    // was accepted.
    Type("-");
    EXPECT_EQ(Ed()->Text(), "-12");
    EXPECT_EQ(beeps, 1);
    SendKey(Ed(), VK_ESCAPE);
}

TEST_F(TextEditorTest, CtrlZAfterAPasteGivesTheTextBeforeIt)
{
    OpenEmpty();
    Type("ab");
    Paste("cd");
    EXPECT_EQ(Ed()->Text(), "abcd");
    // One undo step takes back the whole paste and leaves the typed "ab".
    SendKey(Ed(), 'Z', ssCtrl);
    EXPECT_EQ(Ed()->Text(), "ab");
    SendKey(Ed(), VK_ESCAPE);
}

namespace {

// A grid that records its editing progress.
class TProgressGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    struct Progress {
        std::string text;
        TPoint point;
        int pos;
    };
    std::vector<Progress> progress;
    // Records the call and does not pass it on to the inherited method.
    void EditProgress(const std::string& Text, TPoint CaretPoint, int CaretPos) override
    {
        progress.push_back({Text, CaretPoint, CaretPos});
    }
};

}  // namespace

// Every way the text editor closes raises OnEditingDone once, after the progress of its
// last text with no caret.
TEST(TextEditorClosing, EveryWayOfClosingEndsTheEditingOnce)
{
    struct Way {
        const char* name;
        std::function<void(TExStringGrid*, TWinControl* other)> close;
        std::string text;  // the last progress
    };
    // The cell holds "11" and the editor "5" when each way runs. Ways that store the value end on
    // "5"; Escape ends on the cell's old text.
    const Way ways[] = {
        {"Enter", [](TExStringGrid* g, TWinControl*) { SendKey(g->InplaceEditor(), VK_RETURN); }, "5"},
        {"Tab", [](TExStringGrid* g, TWinControl*) { SendKey(g->InplaceEditor(), VK_TAB); }, "5"},
        {"Down", [](TExStringGrid* g, TWinControl*) { SendKey(g->InplaceEditor(), VK_DOWN); }, "5"},
        {"Up", [](TExStringGrid* g, TWinControl*) { SendKey(g->InplaceEditor(), VK_UP); }, "5"},
        {"Escape", [](TExStringGrid* g, TWinControl*) { SendKey(g->InplaceEditor(), VK_ESCAPE); }, "11"},
        {"a click on another cell",
         [](TExStringGrid* g, TWinControl*) {
             const TRect r = g->CellRect(2, 2);
             ClickAt(g, r.Left + 3, r.Top + 3);
         },
         "5"},
        // (a form that closes takes the focus from its editor on a display: the same way)
        {"the focus to another control", [](TExStringGrid*, TWinControl* other) { other->SetFocus(); }, "5"},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        EnsurePlatform();
        // Each way gets its own form, so focus or editor state left by one closing cannot reach
        // the next. The form owns the grid and the edit, and Free takes them along.
        TForm* form = Construct<TForm>(Application);
        form->SetBounds(0, 0, 400, 300);
        auto* g = new TProgressGrid(form);
        g->SetParent(form);
        g->SetBounds(0, 0, 380, 250);
        g->SetColCount(4);
        g->SetRowCount(4);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetOptions(g->Options() | goEditing | goTabs);
        g->SetCells(1, 2, "11");
        auto* other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(0, 260, 60, 18);
        int done = 0;
        g->OnEditingDone = [&](TObject*) { ++done; };
        form->Show();
        g->SetFocus();
        // Focus may arrive through the message loop, so the test waits for it before it sends
        // keys.
        ASSERT_TRUE(ProcessUntil([&] { return g->Focused(); }));
        g->SetCol(1);
        // With one fixed row of four, row 2 has a normal row on either side, so both Up and Down
        // can leave it.
        g->SetRow(2);
        SendKey(g, VK_F2);
        ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->Visible());
        g->InplaceEditor()->SetText("5");
        // Drops the progress of opening and SetText; whatever comes last below stems from the
        // closing.
        g->progress.clear();
        w.close(g, other);
        // Lets posted messages run before counting, so that a late second OnEditingDone would be
        // noticed.
        Application->ProcessMessages();
        EXPECT_FALSE(g->InplaceEditor()->Visible());
        EXPECT_EQ(done, 1);
        ASSERT_FALSE(g->progress.empty());
        EXPECT_EQ(g->progress.back().text, w.text);
        EXPECT_EQ(g->progress.back().point.X, -1);
        EXPECT_EQ(g->progress.back().point.Y, -1);
        EXPECT_EQ(g->progress.back().pos, -1);
        form->Free();
        Application->ProcessMessages();
    }
}
