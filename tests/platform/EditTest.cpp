/*
 * Drives a single-line edit through typed keys, mouse messages, clipboard calls and host events,
 * then compares its text, selection, caret positions and painted pixels with expected values. Each
 * test starts from a fresh pair of edits on a small form: a probe that notes the messages it gets
 * and can swallow some of them, and a plain one that mostly serves to take the focus away.
 * Geometry checks rest on PosFromChar and CharFromPos being inverses, so most expected pixels are
 * derived from the edit itself. The clipboard is shared state, so tests that read it first put a
 * known text there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "platform/system/Clipboard.h"
#include "platform/TestRig.h"
#include "tests/platform/ControlFixture.h"

using namespace platform;

namespace {

// An edit that records and may intercept what a derived edit overrides.
class TProbeEdit : public TEdit {
public:
    using TEdit::TEdit;
    // One entry for each intercepted message, in order of arrival, written before the inherited
    // handler runs; tests mostly look at the last one.
    std::vector<std::string> log;
    // While set, the message is still logged but the inherited handler is not called, so the paste
    // or copy has no effect.
    bool blockPaste = false, blockCopy = false;
    LPARAM lastKeyData = 0;
    char lastChar = 0;

    // The character and its key data are noted before the refusal, so even a refused '#' shows in
    // lastChar. Refusing means returning without the inherited call, which is what inserts the
    // character.
    void WMChar(TWMChar& m) override
    {
        lastChar = char(m.CharCode());
        lastKeyData = m.KeyData();
        if (m.CharCode() == '#') return;  // refused
        TEdit::WMChar(m);
    }
    void WMPaste(TMessage& m) override
    {
        log.push_back("paste " + Clipboard()->AsText());
        if (!blockPaste) TEdit::WMPaste(m);
    }
    // The selected text is logged as it stands when the copy is asked for, whether or not the copy
    // then goes through.
    void WMCopy(TMessage& m) override
    {
        log.push_back("copy " + SelText());
        if (!blockCopy) TEdit::WMCopy(m);
    }
    void WMKeyDown(TWMKeyDown& m) override
    {
        log.push_back("keydown " + std::to_string(m.CharCode()));
        TEdit::WMKeyDown(m);
    }
    void WMSetFocus(TWMSetFocus& m) override
    {
        log.push_back("setfocus");
        TEdit::WMSetFocus(m);
    }
    void WMKillFocus(TWMKillFocus& m) override
    {
        log.push_back("killfocus");
        TEdit::WMKillFocus(m);
    }
    void WMPaint(TWMPaint& m) override
    {
        log.push_back("paint");
        TEdit::WMPaint(m);
    }
};

// The base SetUp must run first, since the form and Add are used straight after it. Both edits
// have the same size and start empty.
struct EditFixture : ControlFixture {
    TProbeEdit* edit = nullptr;
    TEdit* other = nullptr;
    void SetUp() override
    {
        ControlFixture::SetUp();
        form->SetBounds(0, 0, 220, 100);
        edit = Add<TProbeEdit>(10, 10, 150, 21);
        other = Add<TEdit>(10, 40, 150, 21);
    }
    // Sends characters alone to the probe edit, without moving the focus or the caret; they land
    // wherever the selection is.
    void Type(const std::string& s)
    {
        for (char c : s) SendChar(edit, c);
    }
};

}  // namespace

TEST_F(EditFixture, TypingMovesTheCaretAndShiftArrowsSelect)
{
    edit->SetFocus();
    Type("hello");
    EXPECT_EQ(edit->Text(), "hello");
    EXPECT_EQ(edit->SelStart(), 5);
    // From the caret at 5, two steps left put the moving end at 3 while the anchor stays at 5:
    // start 3, length 2, "lo". The "X" typed next replaces those two characters.
    SendKey(edit, VK_LEFT, ssShift);
    SendKey(edit, VK_LEFT, ssShift);
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_EQ(edit->SelLength(), 2);
    EXPECT_EQ(edit->SelText(), "lo");
    Type("X");
    EXPECT_EQ(edit->Text(), "helX");
    // The caret is at 4 after "helX", so the selection runs from 4 back to 0. SelStart would be 0
    // in either direction; CaretIndex shows that the caret is at the left end.
    SendKey(edit, VK_HOME, ssShift);
    EXPECT_EQ(edit->SelText(), "helX");
    EXPECT_EQ(edit->CaretIndex(), 0);
    SendKey(edit, VK_RIGHT);  // collapses to the selection's end
    EXPECT_EQ(edit->SelStart(), 4);
    EXPECT_EQ(edit->SelLength(), 0);
    SendKey(edit, VK_HOME);
    SendKey(edit, VK_DELETE);
    EXPECT_EQ(edit->Text(), "elX");
    SendKey(edit, VK_END);
    SendKey(edit, VK_BACK);
    EXPECT_EQ(edit->Text(), "el");
    SendKey(edit, 'A', ssCtrl);
    EXPECT_EQ(edit->SelLength(), 2);
    // The text is "el", so a start of 1 leaves one character, and the length of 5 shrinks to 1.
    edit->SetSelStart(1);
    edit->SetSelLength(5);  // cut at the end
    EXPECT_EQ(edit->SelText(), "l");
}

TEST_F(EditFixture, TextChangesRaiseOnChangeAndUserEditsMarkModified)
{
    int changes = 0;
    edit->OnChange = [&](TObject* s) {
        EXPECT_EQ(s, edit);
        ++changes;
    };
    edit->SetText("12");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(edit->Modified());
    edit->SetText("12");  // the same text is no change
    EXPECT_EQ(changes, 1);
    edit->SetFocus();
    // Taking the focus selects the whole text, so End drops that selection first; otherwise "3"
    // would replace "12" instead of following it.
    SendKey(edit, VK_END);
    Type("3");
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(edit->Modified());
    edit->SetSelText("4");  // a program's replacement keeps the flag as it was
    EXPECT_EQ(edit->Text(), "1234");
    edit->SetText("0");
    EXPECT_FALSE(edit->Modified());
    EXPECT_EQ(edit->SelStart(), 0);
    edit->SetSelStart(1);
    Type("5");
    SendKey(edit, 'Z', ssCtrl);  // undo
    EXPECT_EQ(edit->Text(), "0");
}

TEST_F(EditFixture, CaretPositionsAndCharactersAtPointsAgree)
{
    edit->SetText("W.iW 1,5");
    const int n = int(edit->Text().size());
    int lastX = -1;
    // Runs to n inclusive, because a text of n characters has n + 1 caret positions, the last one
    // behind the final character.
    for (int i = 0; i <= n; ++i) {
        const TPoint p = edit->PosFromChar(i);
        EXPECT_GT(p.X, lastX) << i;
        lastX = p.X;
        EXPECT_EQ(edit->CharFromPos(p), i) << i;
        EXPECT_EQ(edit->CharFromPos({p.X, p.Y + 3}), i) << i;
        // The messages carry a point packed into one value, x in the low word and y in the high
        // word, and must agree with the direct calls.
        EXPECT_EQ(edit->Perform(EM_CHARFROMPOS, 0, MakeLParam(p.X, p.Y)), i);
        if (i < n) {
            EXPECT_EQ(edit->Perform(EM_POSFROMCHAR, WPARAM(i)), MakeLParam(p.X, p.Y));
        }
    }
    EXPECT_EQ(edit->Perform(EM_POSFROMCHAR, WPARAM(n)), -1);  // past the last character
    // Points far outside the text are held to the nearest end, 0 or n.
    EXPECT_EQ(edit->CharFromPos({-50, 0}), 0);
    EXPECT_EQ(edit->CharFromPos({500, 0}), n);
    // The system caret stands where the caret index is.
    edit->SetFocus();
    edit->SetSelStart(3);
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(caret));
    EXPECT_EQ(caret, edit->PosFromChar(3));
    // The other edit is empty, so its caret can only stand at position 0.
    other->SetFocus();  // the caret goes with the focus
    ASSERT_TRUE(GetCaretPos(caret));
    EXPECT_EQ(caret, other->PosFromChar(0));
}

// A typed character lays the text out once, not every prefix of it (which grew with the
// square of the length: seconds per key at a few thousand characters).
TEST_F(EditFixture, TypingMeasuresTheTextOncePerChange)
{
    const int n = 3000;
    edit->SetText(std::string(n, 'a'));
    edit->SetFocus();
    SendKey(edit, VK_END);
    for (int i = 1; i <= 5; ++i) {
        // The counter is read before the key and again after the position queries and the paint,
        // so all of them together must fit the limit. For the first key that is 2 * 3001 = 6002
        // characters; measuring each prefix would take about 4.5 million.
        const long long before = EditCharactersMeasured();
        Type("b");
        EXPECT_GT(edit->PosFromChar(n + i).X, edit->PosFromChar(n + i - 1).X);
        PaintToBitmap(edit);
        const long long cost = EditCharactersMeasured() - before;
        EXPECT_GT(cost, 0);
        EXPECT_LE(cost, 2 * (n + i)) << "key " << i;
    }
}

// A long line is laid out in pieces; the boundaries still step by each character's own
// width across the joins, map back to their characters, and add up to the whole width.
TEST_F(EditFixture, ALongLineMeasuresTheSameAcrossItsPieces)
{
    // The period has 13 characters, so the text ends at 1539 repeats, 20007 characters.
    const std::string period = "Keel & Chine ";
    std::string text;
    while (text.size() < 20000) text += period;
    edit->SetText(text);
    const int n = int(text.size()), p = int(period.size());
    const int periodWidth = edit->PosFromChar(p).X - edit->PosFromChar(0).X;
    ASSERT_GT(periodWidth, 0);
    // Any 13 consecutive characters hold the same letters, whatever the offset, so each such
    // window must be as wide as the first, give or take a pixel of rounding. A window with a
    // faulty join inside it would stand out.
    for (int i = 0; i + p <= n; ++i) {
        ASSERT_NEAR(edit->PosFromChar(i + p).X - edit->PosFromChar(i).X, periodWidth, 1) << i;
        if (i > 0) {
            ASSERT_GT(edit->PosFromChar(i).X, edit->PosFromChar(i - 1).X) << i;
        }
    }
    // The indexes sit on, just before and just after multiples of 4096, and at the very end of the
    // text.
    for (const int i : {4095, 4096, 4097, 8192, 12288, n - 1, n}) EXPECT_EQ(edit->CharFromPos(edit->PosFromChar(i)), i);
    TBitmap bitmap;
    // The bitmap measures with the edit's own font, otherwise the two widths could not be
    // compared.
    bitmap.Canvas()->Font().Assign(*edit->Font());
    const int whole = bitmap.Canvas()->TextWidth(text);
    // The slack grows with the length, as rounding may add up along the line: 20007 / 4096 + 2
    // gives 6 pixels here.
    EXPECT_NEAR(edit->PosFromChar(n).X - edit->PosFromChar(0).X, whole, n / 4096 + 2);
}

// Boundaries read from one layout of the text stay in order and map back to their
// characters, ligatures and mixed widths included.
TEST_F(EditFixture, CaretBoundariesOfOneLayoutMapBack)
{
    for (const char* text : {"fi fl ffi WAVE", "iiiiWWWW....", "Tr\xe4ger \xa9 1,5"}) {
        edit->SetText(text);
        const int n = int(edit->Text().size());
        for (int i = 1; i <= n; ++i) {
            // If a pair such as "fi" were measured as one shape without splitting it, two
            // boundaries could share an x and the strict comparison would fail.
            EXPECT_GT(edit->PosFromChar(i).X, edit->PosFromChar(i - 1).X) << text << " " << i;
            EXPECT_EQ(edit->CharFromPos(edit->PosFromChar(i)), i) << text << " " << i;
        }
    }
}

TEST_F(EditFixture, FormattingRectangleKeepsRoomForAButton)
{
    const TRect client = edit->ClientRect();
    TRect r;
    edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r, edit->FormatRect());
    EXPECT_GE(r.Right, client.Right - 2);
    const TRect narrow = Rect(1, 1, client.Right - 30, client.Bottom);
    // The message takes the address of the rectangle, and this form of it sets the rectangle
    // without a redraw.
    edit->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&narrow));
    EXPECT_EQ(edit->FormatRect(), narrow);
    // Right-aligned text ends at the rectangle, not under the button.
    edit->SetAlignment(taRightJustify);
    // Set again after each change of alignment, so the checks below start from the narrow
    // rectangle in either case.
    edit->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&narrow));
    edit->SetText("42");
    EXPECT_LE(edit->PosFromChar(2).X, narrow.Right);
    EXPECT_GE(edit->PosFromChar(2).X, narrow.Right - 2);
    // A long text scrolls so that the caret stays inside it.
    edit->SetAlignment(taLeftJustify);
    edit->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&narrow));
    edit->SetFocus();
    edit->SetText(std::string(60, '8'));
    SendKey(edit, VK_END);
    EXPECT_LE(edit->PosFromChar(60).X, narrow.Right);
    SendKey(edit, VK_HOME);
    EXPECT_EQ(edit->PosFromChar(0).X, narrow.Left);
    // A new size gives the default back.
    edit->SetWidth(140);
    EXPECT_NE(edit->FormatRect(), narrow);
}

TEST_F(EditFixture, PasteAndCopyReachTheDerivedHandlersThatMayRefuseThem)
{
    edit->SetFocus();
    Clipboard()->SetAsText("abc\r\nnext line");
    // A single-line edit takes the clipboard text up to the first line break, hence "abc".
    SendKey(edit, 'V', ssCtrl);
    EXPECT_EQ(edit->Text(), "abc");
    edit->blockPaste = true;
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "abc");
    // The log holds the whole clipboard text, both lines: the handler sees it before it is cut
    // down, and sees it even when it then refuses.
    EXPECT_EQ(edit->log.back(), "paste abc\r\nnext line");
    edit->SelectAll();
    edit->blockCopy = true;
    // A marker text: if the blocked copy went through after all, "abc" would overwrite it.
    Clipboard()->SetAsText("kept");
    SendKey(edit, 'C', ssCtrl);
    EXPECT_EQ(edit->log.back(), "copy abc");
    EXPECT_EQ(Clipboard()->AsText(), "kept");
    edit->blockCopy = false;
    SendKey(edit, VK_INSERT, ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "abc");
    SendKey(edit, 'X', ssCtrl);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(Clipboard()->AsText(), "abc");
}

TEST_F(EditFixture, CharactersCarryTheirKeyDataWithTheKeypadBit)
{
    // Both keys below give '.', so this bit in the key data is what tells a handler which one was
    // pressed.
    constexpr LPARAM keypadBit = LPARAM(1) << 22;
    edit->SetFocus();
    SendKey(edit, VK_DECIMAL);
    EXPECT_EQ(edit->lastChar, '.');
    EXPECT_TRUE(edit->lastKeyData & keypadBit);
    SendKey(edit, 0xBE);
    EXPECT_EQ(edit->lastChar, '.');
    EXPECT_FALSE(edit->lastKeyData & keypadBit);
    // The same through the host's key events.
    HostKey(edit, VK_DECIMAL);
    EXPECT_EQ(edit->lastChar, '.');
    EXPECT_TRUE(edit->lastKeyData & keypadBit);
    HostKey(edit, 0xBE);
    EXPECT_FALSE(edit->lastKeyData & keypadBit);
    EXPECT_EQ(edit->Text(), "....");
    SendChar(edit, '#');  // refused by the derived handler
    EXPECT_EQ(edit->Text(), "....");
}

TEST_F(EditFixture, MaxLengthAndReadOnlyLimitTheUser)
{
    edit->SetFocus();
    edit->SetMaxLength(4);
    Type("12345");
    EXPECT_EQ(edit->Text(), "1234");
    edit->SetSelStart(2);
    edit->SetSelLength(1);
    Clipboard()->SetAsText("abc");
    // Replacing the selected "3" leaves three characters under a limit of 4, so just the "a" of
    // "abc" fits.
    edit->PasteFromClipboard();  // room for one
    EXPECT_EQ(edit->Text(), "12a4");
    edit->SetText("123456");  // the program is not limited
    EXPECT_EQ(edit->Text(), "123456");

    edit->SetReadOnly(true);
    edit->SelectAll();
    Type("9");
    SendKey(edit, VK_BACK);
    SendKey(edit, VK_DELETE);
    edit->PasteFromClipboard();
    // The clipboard still holds "abc" from above, so a cut that copied before being refused would
    // show there.
    edit->CutToClipboard();
    EXPECT_EQ(edit->Text(), "123456");
    EXPECT_EQ(Clipboard()->AsText(), "abc");
    edit->CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "123456");
    EXPECT_FALSE(edit->Modified());
}

namespace {
// A derived edit that asks for the password style in its window parameters.
class TPasswordStyleEdit : public TEdit {
public:
    using TEdit::TEdit;
    void CreateParams(TCreateParams& p) override
    {
        // The inherited call fills in the style first; the password bit is then added to it rather
        // than overwritten by it.
        TEdit::CreateParams(p);
        p.Style |= ES_PASSWORD;
    }
};
}  // namespace

TEST_F(EditFixture, PasswordEditsShowTheCharacterAndKeepTheTextOffTheClipboard)
{
    auto* styled = Add<TPasswordStyleEdit>(10, 70, 150, 21);
    styled->SetText("abc");
    edit->SetText("***");
    // The y is taken from the styled edit itself, so just the x is compared: "abc" must be as wide
    // as three asterisks in a plain edit.
    EXPECT_EQ(styled->PosFromChar(3), Point(edit->PosFromChar(3).X, styled->PosFromChar(3).Y));
    styled->SelectAll();
    Clipboard()->SetAsText("x");
    styled->CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "x");

    edit->SetPasswordChar('*');
    edit->SetText("secret");
    edit->SelectAll();
    Clipboard()->SetAsText("x");
    edit->CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "x");
    // The width of six masking characters, kept for two comparisons: the plain "secret" must
    // differ from it, and a literal "******" must match it.
    const int shown = edit->PosFromChar(6).X;
    edit->SetPasswordChar(0);
    EXPECT_NE(edit->PosFromChar(6).X, shown);
    edit->SetText("******");
    EXPECT_EQ(edit->PosFromChar(6).X, shown);
}

TEST_F(EditFixture, KeyboardFocusSelectsAllAndAClickPlacesTheCaret)
{
    edit->SetText("one two");
    // The focus goes elsewhere first, so that the next call is a real change of focus and selects
    // the text.
    other->SetFocus();
    edit->SetFocus();
    EXPECT_EQ(edit->SelLength(), 7);
    EXPECT_EQ(edit->log.back(), "setfocus");
    other->SetFocus();
    EXPECT_EQ(edit->log.back(), "killfocus");

    const TPoint p2 = edit->PosFromChar(2);
    ClickAt(edit, p2.X, p2.Y + 2);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 2);
    // Drag to character 6, then extend with Shift to the end.
    const TPoint p6 = edit->PosFromChar(6);
    // The press sets the anchor at 2 and the move, with the left button held, takes the caret to
    // 6, giving "e tw". The Shift click afterwards keeps that anchor and extends to 7.
    SendMouse(edit, WM_LBUTTONDOWN, p2.X, p2.Y);
    SendMouse(edit, WM_MOUSEMOVE, p6.X, p6.Y, ssLeft);
    SendMouse(edit, WM_LBUTTONUP, p6.X, p6.Y);
    EXPECT_EQ(edit->SelText(), "e tw");
    const TPoint p7 = edit->PosFromChar(7);
    ClickAt(edit, p7.X, p7.Y, ssShift);
    EXPECT_EQ(edit->SelText(), "e two");
    // Position 5 lies inside "two", which spans 4 to 7, so the double click selects that word and
    // drops the older selection.
    SendMouse(edit, WM_LBUTTONDBLCLK, edit->PosFromChar(5).X, p2.Y);
    EXPECT_EQ(edit->SelText(), "two");
}

TEST_F(EditFixture, PaintsTextAndSelection)
{
    edit->SetText("Sel 12.5");
    // The form is painted, not the edit, so edit coordinates have to be shifted by its position
    // plus the 2-pixel border.
    auto b = PaintToBitmap(form);
    TCanvas* c = b->Canvas();
    // The sunken border, the window colour inside and dark text pixels.
    const TRect area = Bounds(edit->Left() + 2, edit->Top() + 2, edit->ClientWidth(), edit->ClientHeight());
    int dark = 0, highlight = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
            const TColor p = c->Pixel(x, y);
            // Highlight is tested first because that colour may itself have a low byte under 0x60
            // and would otherwise be counted as text.
            if (p == TColor(ColorToRGB(clHighlight))) ++highlight;
            else if ((p & 0xFF) < 0x60) ++dark;
        }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(highlight, 0);
    EXPECT_EQ(c->Pixel(area.Right - 3, area.Bottom - 2), TColor(ColorToRGB(clWindow)));
    edit->SetFocus();
    edit->SetSelStart(4);
    edit->SetSelLength(4);
    b = PaintToBitmap(form);
    SaveSnapshot(*b, "edit");
    c = b->Canvas();
    // Position 5 is inside the selection, which covers 4 to 8, and one pixel below its top the
    // background is expected rather than a glyph.
    const TPoint s = edit->PosFromChar(5);
    EXPECT_EQ(c->Pixel(edit->Left() + 2 + s.X, edit->Top() + 2 + s.Y + 1), TColor(ColorToRGB(clHighlight)));
}

TEST_F(EditFixture, AutoSizeFitsTheHeightToTheFont)
{
    EXPECT_EQ(edit->Height(), 21);  // the default font with the sunken border
    edit->Font()->SetHeight(-20);
    EXPECT_GT(edit->Height(), 26);
    edit->SetAutoSize(false);
    edit->SetHeight(40);
    edit->Font()->SetHeight(-11);
    EXPECT_EQ(edit->Height(), 40);
    edit->SetAutoSize(true);
    const int sunken = edit->Height();
    edit->SetCtl3D(false);  // a flat one-pixel border
    // The sunken border takes 2 pixels on each side and the flat one 1, so the height drops by 2.
    EXPECT_EQ(edit->Height(), sunken - 2);
    EXPECT_EQ(edit->ClientWidth(), edit->Width() - 2);
    edit->SetAutoSize(false);
    // Set with automatic sizing off and well away from the fitted height, so that any resizing
    // after it is switched back on would be noticed.
    edit->SetHeight(40);
    edit->SetBorderStyle(bsNone);
    edit->SetAutoSize(true);  // only with a border
    EXPECT_EQ(edit->Height(), 40);
    EXPECT_EQ(edit->ClientWidth(), edit->Width());
}

TEST_F(EditFixture, HostInputReachesTheEdit)
{
    // Through the host's events: a click focuses and places the caret, keys type and select.
    HostMouse(edit, hmPress, mbLeft, 5, 5);
    HostMouse(edit, hmRelease, mbLeft, 5, 5);
    EXPECT_TRUE(edit->Focused());
    // Host keys carry no character, so the edit's text shows the translation: 'A' alone gives "a",
    // with Shift 'B' stays "B".
    HostKey(edit, 'A');
    HostKey(edit, 'B', ssShift);
    HostKey(edit, '7');
    EXPECT_EQ(edit->Text(), "aB7");
    HostKey(edit, VK_LEFT, ssShift);
    HostKey(edit, VK_LEFT, ssShift);
    EXPECT_EQ(edit->SelText(), "B7");
    HostKey(edit, VK_BACK);
    EXPECT_EQ(edit->Text(), "a");
    EXPECT_TRUE(edit->Modified());
}

TEST_F(EditFixture, AHandlerMayFreeTheEdit)
{
    edit->SetFocus();
    // The edit is destroyed while its own key message is still being handled, so nothing on the
    // way back may touch it, and the pointer must not be used after the Perform below.
    edit->OnKeyDown = [this](TObject*, Word&, TShiftState) { edit->Free(); };
    edit->Perform(WM_KEYDOWN, 'A', KeyDataOf('A'));  // the edit's own handling stops
    // The same for the character path, with the second edit focused after the first is gone.
    other->OnKeyPress = [this](TObject*, char&) { other->Free(); };
    other->SetFocus();
    SendChar(other, 'x');
    // Both edits must also have left the form's list of controls.
    EXPECT_EQ(form->ControlCount(), 0);
}
