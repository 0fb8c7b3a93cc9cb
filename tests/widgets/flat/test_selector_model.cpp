// The selector and the character picker with their drop-down panel against a model kept
// here: random tools added, inserted, deleted, enabled and disabled, the picker's characters
// set anew, the chosen index set, buttons per row changed, the drop-down opened and closed,
// the pointer moved over items and margins, pressed and released. After each step: the chosen
// index and character, the reports of choices, whether the drop-down shows, the panel's
// selected, hot and pressed items, each button's rectangle and the panel's size by the layout
// formulas, and each button's fill and frame read back from its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "FlatTestUtil.h"
#include "platform/graphics/ImageList.h"
#include "support/Generators.h"
#include "widgets/flat/ColorSelectors.h"
#include "widgets/flat/Selector.h"
#include "widgets/flat/TableSelector.h"

using namespace flat;
using namespace flattest;

namespace {

// The model's copy of one tool. An image of -1 means no picture and clNone no swatch; the defaults
// also fit a tool made from one character, where only the caption is set.
struct MTool {
    std::string caption;
    TSelectorItemType type = itAutoSizeButton;
    bool enable = true;
    int image = -1;
    TColor back = clNone;
};

// Step applies one random action both to the real selector and to these fields, and Check then
// compares the two. The fields must be updated by the model's own rules, not read back from the
// selector, or a wrong result would agree with itself.
struct SelectorModelTest : FlatTest {
    TExCustomSelector* sel = nullptr;
    // When set, this is the same object as sel, seen through its derived type. Null means a plain
    // tool selector, and much of the model branches on that.
    TExCharacterSelector* chars = nullptr;  // the character picker, when the seed takes it
    TImageList* images = nullptr;
    testsupport::TRandom* r = nullptr;
    std::ostringstream trace;
    // The model.
    std::vector<MTool> tools;
    // May be out of range: a negative index is stored as given, and deleting tools does not adjust
    // it.
    int chosen = -1;       // the selector's index
    bool open = false;
    // The open panel's selected, hot and pressed items, -1 for none. panelIndex can differ from
    // chosen, since a disabled or missing tool is not taken over when the panel opens.
    int panelIndex = -1, hot = -1, down = -1;
    bool held = false;
    // The indexes the model expects to be reported and those OnSelect delivered. Comparing whole
    // lists also catches a report that is missing, doubled or out of order.
    std::vector<int> reports, got;
    // Keeps its last value when a choice yields no character, that is, for index -1 or an empty
    // caption.
    char selectedChar = 0;
    int charReports = 0, charGot = 0;
    TPoint pointer = Point(0, 0);

    // The draws come in a fixed order, and the picture is drawn for only when there is an image
    // list. Adding or reordering draws changes what every later step of a seed does.
    MTool RandomTool()
    {
        static const char* const kCaptions[] = {"", "A", "Red", "Wide choice", "Dotted line", "1 pt", "More..."};
        MTool t;
        t.caption = r->Pick(kCaptions);
        t.type = r->Chance(25) ? itFullWidthButton : itAutoSizeButton;
        t.enable = !r->Chance(20);
        if (images && r->Chance(40)) t.image = r->Between(0, images->Count() - 1);
        static const TColor kSwatches[] = {TColor(0x2040C0), TColor(0x20A040), TColor(0xC04020)};
        if (r->Chance(30)) t.back = r->Pick(kSwatches);
        return t;
    }
    // Empties the selector first, so that tools it was made with can't shift the indexes against
    // the model's. Add then appends in the model's order.
    void ToSelector()
    {
        while (sel->Tools().Count() > 0) sel->Tools().Delete(0);
        for (const MTool& t : tools) Apply(sel->Tools().Add(), t);
    }
    static void Apply(TExSelectorItem* item, const MTool& t)
    {
        item->Caption = t.caption;
        item->ItemType = t.type;
        item->Enable = t.enable;
        item->ImageIndex = t.image;
        item->BackGroundColor = t.back;
    }

    // The panel's layout worked out from the tools: row buttons as wide and high as the
    // largest caption and picture with margins, full-width buttons 20 high, 2 pixels below a row.
    struct Layout {
        std::vector<TRect> rects;
        int width = 0, height = 0;
    };
    // Two passes: the first finds the common button size and the panel width, the second places
    // the buttons. Text is measured with the panel's own font on a scratch bitmap. For example,
    // five empty row buttons at three per row are 16 wide, and the panel is 3 * 16 + 2 * 4 = 56.
    Layout WorkOut(TExSelectorPanel* p)
    {
        TBitmap scratch(1, 1);
        scratch.Canvas()->Font().Assign(*p->Font());
        TCanvas* c = scratch.Canvas();
        // The picker sets its characters without a margin; other selectors leave 3 pixels.
        const int margin = chars ? 0 : 3, side = 4, gh = c->TextHeight("gh");
        int w = 16, h = 16, rowButtons = 0, width = 2 * side + 16;
        for (const MTool& t : tools) {
            const int tw = c->TextWidth(t.caption);
            const bool pic = images && t.image >= 0;
            if (t.type == itAutoSizeButton) {
                ++rowButtons;
                w = std::max(w, tw + (pic ? images->Width() : 0) + 2 * margin);
                // The margin counts twice in the width but once in the height: a picture 18 high
                // makes the row at least 18 + 3 = 21 high.
                h = std::max(h, std::max(gh, pic ? images->Height() : 0) + margin);
            } else {
                width = std::max(width, tw + (pic ? images->Width() : 0) + 2 * margin + 2 * side);
            }
        }
        const int perRow = sel->ButtonsPerRow();
        // Counts the row buttons of the whole panel, even when full-width ones part them. With
        // three per row, two row buttons around a full-width one still ask for two button widths,
        // though each stands on its own line.
        width = std::max(width, std::min(perRow, rowButtons) * w + 2 * side);
        Layout out;
        out.width = width;
        int x = side, y = 4, column = 0;
        bool afterRow = false;
        for (const MTool& t : tools) {
            if (t.type == itAutoSizeButton) {
                // column counts from 1 within the line, so with three per row the fourth button
                // makes it 4 and starts a new line as column 1.
                if (++column > perRow) {
                    y += h;
                    x = side;
                    column = 1;
                }
                out.rects.push_back(Rect(x, y, x + w, y + h));
                x += w;
                afterRow = true;
            } else {
                // y still holds the top of the row just filled, so its height is added here along
                // with the gap. After another full-width button y is already the next free line,
                // and nothing is added.
                if (afterRow) y += h + 2;
                out.rects.push_back(Rect(side, y, width - side, y + 20));
                y += 20;
                x = side;
                column = 0;
                afterRow = false;
            }
        }
        // Without tools there is no last button to measure from; -1 tells Check to leave the
        // height out.
        out.height = out.rects.empty() ? -1 : out.rects.back().Bottom + 4;
        return out;
    }

    TExSelectorPanel* Panel() const { return dynamic_cast<TExSelectorPanel*>(sel->Panel()); }

    // A chosen tool that is disabled or no longer there leaves the panel without a selection,
    // while chosen itself stays as it was. The pointer starts at -1, -1, off the buttons, so a
    // press before the first move hits nothing.
    void Open()
    {
        trace << "open\n";
        sel->DoDropDown();
        open = true;
        panelIndex = chosen >= 0 && chosen < int(tools.size()) && tools[std::size_t(chosen)].enable ? chosen : -1;
        hot = down = -1;
        held = false;
        pointer = Point(-1, -1);
    }
    // Closing this way is no choice: chosen and the reports stay as they are. panelIndex may go
    // stale, as Open works it out again.
    void Close()
    {
        trace << "close by a second press\n";
        // The pointer leaves the panel for the button first.
        SendMouse(sel, WM_MOUSEMOVE, 5, 5);
        sel->DoDropDown();
        open = false;
        hot = down = -1;
        held = false;
    }
    // PtInRect leaves out the right and bottom edges, so buttons that touch don't share a pixel
    // and the first hit is the only one.
    int ItemAt(const Layout& l, TPoint p) const
    {
        for (std::size_t i = 0; i < l.rects.size(); ++i)
            if (PtInRect(l.rects[i], p)) return int(i);
        return -1;
    }
    // Sends the move with the left button in the shift state when it is held, so that the panel
    // sees a drag where the model has one. A point on a margin goes to PointerOnto as item -1.
    void MoveTo(TPoint p)
    {
        TExSelectorPanel* panel = Panel();
        const Layout l = WorkOut(panel);
        trace << "move " << p.X << "," << p.Y << "\n";
        pointer = p;
        SendMouse(panel, WM_MOUSEMOVE, p.X, p.Y, held ? TShiftState(ssLeft) : TShiftState(0));
        PointerOnto(ItemAt(l, p), held, hot, down);
    }
    // A press on a margin leaves down alone but still counts as held, so the next release closes
    // the list without a report. hot is left to the moves.
    void Press()
    {
        TExSelectorPanel* panel = Panel();
        const Layout l = WorkOut(panel);
        trace << "press\n";
        held = true;
        SendMouse(panel, WM_LBUTTONDOWN, pointer.X, pointer.Y, ssLeft);
        const int i = ItemAt(l, pointer);
        if (i >= 0) down = i;
    }
    // A choice needs both a pressed and a hot item. The pressed one becomes the selection if it is
    // enabled; otherwise the old selection is reported again. With item 0 selected and disabled
    // item 1 pressed, the report is 0. If the panel opened without a selection, it is -1, and
    // chosen becomes -1 too.
    void Release()
    {
        TExSelectorPanel* panel = Panel();
        trace << "release\n";
        held = false;
        SendMouse(panel, WM_LBUTTONUP, pointer.X, pointer.Y);
        if (down >= 0 && hot >= 0) {
            if (down < int(tools.size()) && tools[std::size_t(down)].enable && down != panelIndex) panelIndex = down;
            chosen = panelIndex;
            reports.push_back(panelIndex);
            if (chars) {
                // The character changes only for a valid choice with a caption, but the picker's
                // own event is counted either way.
                if (chosen >= 0 && !tools[std::size_t(chosen)].caption.empty())
                    selectedChar = tools[std::size_t(chosen)].caption[0];
                ++charReports;
            }
        }
        hot = down = -1;
        open = false;  // any release closes the drop-down
    }

    // Tools, indexes and row length change only while the list is closed, and the mouse acts only
    // while it is open. That is why panelIndex, hot and down need no adjusting when tools come and
    // go.
    void Step()
    {
        if (!open) {
            // Case 7 exists for the picker alone. The values without a case of their own, 5 and 6,
            // open the list.
            switch (r->Below(chars ? 8 : 7)) {
            case 7: {
                // The characters anew: one button each, the old tools gone.
                static const char kChars[] = "AbQ#@%+9xyW";
                std::string text;
                const int n = r->Between(0, 14);
                for (int i = 0; i < n; ++i) text += kChars[r->Below(int(sizeof kChars) - 1)];
                trace << "characters '" << text << "'\n";
                // Has to be compared before the call. Setting the same text again leaves the tools
                // alone, including those inserted or deleted since, so the model must not rebuild
                // its list then.
                const bool same = text == chars->Characters();
                chars->SetCharacters(text);
                if (!same) {
                    tools.clear();
                    for (char ch : text) {
                        MTool t;
                        t.caption = std::string(1, ch);
                        tools.push_back(t);
                    }
                }
                break;
            }
            case 0: {
                const MTool t = RandomTool();
                // The upper bound is the count itself, so an insert can also append.
                const int at = r->Between(0, int(tools.size()));
                trace << "insert '" << t.caption << "' at " << at << " type " << t.type << " enable " << t.enable
                      << " image " << t.image << "\n";
                tools.insert(tools.begin() + at, t);
                Apply(sel->Tools().Insert(at), t);
                break;
            }
            case 1:
                if (!tools.empty()) {
                    const int at = r->Below(int(tools.size()));
                    trace << "delete " << at << "\n";
                    // chosen keeps its number when tools shift. With 2 chosen, deleting tool 0
                    // leaves 2, which now names the former tool 3; if there is none, the next
                    // opening shows no selection.
                    tools.erase(tools.begin() + at);
                    sel->Tools().Delete(at);
                }
                break;
            case 2:
                if (!tools.empty()) {
                    const int at = r->Below(int(tools.size()));
                    tools[std::size_t(at)].enable = !tools[std::size_t(at)].enable;
                    trace << "enable " << at << " " << tools[std::size_t(at)].enable << "\n";
                    sel->Tools().Items(at)->Enable = tools[std::size_t(at)].enable;
                }
                break;
            case 3: {
                // Reaches two below zero and two past the last index. An index past the end is
                // ignored, while -2 is kept and read back as -2.
                const int v = r->Between(-2, int(tools.size()) + 1);
                trace << "choose " << v << "\n";
                sel->SetSelectedIndex(v);
                if (v < int(tools.size())) chosen = v;
                break;
            }
            case 4: {
                // The selector turns 0 into 1. The model needs no copy of the number, as WorkOut
                // asks the selector for it.
                const int n = r->Between(0, 6);
                trace << "buttons per row " << n << "\n";
                sel->SetButtonsPerRow(n);
                break;
            }
            default: Open(); break;
            }
            return;
        }
        TExSelectorPanel* panel = Panel();
        const Layout l = WorkOut(panel);
        // Three of the eight cases move onto a button, one to the left margin, the others press,
        // release or close. While the button is held the list isn't closed by a second press, so
        // each drag ends in a release.
        switch (r->Below(8)) {
        case 0: case 1: case 2:
            if (!l.rects.empty()) {
                const TRect rc = l.rects[std::size_t(r->Below(int(l.rects.size())))];
                // Right and bottom are not part of a button, hence the - 1: the point is sure to
                // be inside.
                MoveTo(Point(r->Between(rc.Left, rc.Right - 1), r->Between(rc.Top, rc.Bottom - 1)));
            }
            break;
        case 3: MoveTo(Point(r->Between(0, 3), r->Between(0, panel->Height() - 1))); break;  // the margin
        case 4: if (!held) Press(); break;
        case 5: case 6: if (held) Release(); else Press(); break;
        default: if (!held) Close(); break;
        }
    }

    // Compares the real selector with the model, first the state and layout, then the painted
    // picture. An ASSERT leaves only this method, so the caller has to look at HasFatalFailure
    // itself.
    void Check()
    {
        // The seed and every step so far go into each message, so a failure shows the whole way to
        // it.
        const std::string at = trace.str();
        ASSERT_EQ(sel->Tools().Count(), int(tools.size())) << at;
        ASSERT_EQ(sel->SelectedIndex(), chosen) << at;
        ASSERT_EQ(got, reports) << at;
        ASSERT_EQ(sel->DropDownWindow()->Visible(), open) << at;
        if (chars) {
            ASSERT_EQ(chars->SelectedChar(), selectedChar) << at;
            ASSERT_EQ(charGot, charReports) << at;
        }
        // The rest concerns the panel, whose state the model follows only while it shows.
        if (!open) return;
        TExSelectorPanel* p = Panel();
        ASSERT_NE(p, nullptr) << at;
        ASSERT_EQ(p->ItemIndex(), panelIndex) << at;
        ASSERT_EQ(p->HotIndex(), hot) << at;
        ASSERT_EQ(p->DownIndex(), down) << at;
        const Layout l = WorkOut(p);
        ASSERT_EQ(p->Items().Count(), int(tools.size())) << at;
        ASSERT_EQ(p->Width(), l.width) << at;
        if (l.height >= 0) { ASSERT_EQ(p->Height(), l.height) << at; }
        ASSERT_EQ(sel->DropDownWindow()->Width(), p->Width()) << at;
        ASSERT_EQ(sel->DropDownWindow()->Height(), p->Height()) << at;
        for (std::size_t i = 0; i < tools.size(); ++i) ASSERT_EQ(p->Items().Items(int(i))->ItemRect, l.rects[i]) << i << "\n" << at;
        // The buttons' fills and frames on the picture.
        auto bmp = PaintToBitmap(p);
        for (std::size_t i = 0; i < tools.size(); ++i) {
            const TRect rc = l.rects[i];
            if (rc.Width() < 8 || rc.Bottom > p->Height()) continue;
            const int k = int(i);
            const std::string what = "button " + std::to_string(i) + " " + std::to_string(rc.Left) + "," +
                                     std::to_string(rc.Top) + ".." + std::to_string(rc.Right) + "," +
                                     std::to_string(rc.Bottom) + " in " + std::to_string(p->Width()) + "x" +
                                     std::to_string(p->Height()) + "\n" + at;
            // A button can be pressed, hot and selected at once; pressed wins over hot, and hot
            // over selected. A frame of clNone means that none is expected, so the frame pixels
            // are not looked at.
            TColor fill = sel->ColorDropDown, frame = clNone;
            if (k == down) fill = sel->PanelColorDown, frame = sel->BorderDownColor;
            else if (k == hot) fill = sel->PanelColorHot, frame = sel->BorderHotColor;
            else if (k == panelIndex) fill = sel->ColorSelected, frame = sel->PanelBorderSelectedColor;
            // A long caption in the picker's large font may cover a full-width button 20 high.
            const bool covered = chars && tools[i].caption.size() > 1;
            // One pixel in from the corner lies inside the frame and before the content, so it
            // shows the plain fill. The mask keeps just the three colour bytes.
            if (!covered) { ASSERT_EQ(At(*bmp, rc.Left + 1, rc.Top + 1), ColorToRGB(fill) & 0xFFFFFF) << what; }
            if (frame != clNone && !covered) {
                ASSERT_EQ(At(*bmp, rc.Left, rc.Top), ColorToRGB(frame) & 0xFFFFFF) << what;
                // Without a margin the picker's character may cover any edge but the corner. The
                // right edge may carry the end of a caption: the content is moved right by the
                // button's margin, not inset.
                if (!chars) {
                    ASSERT_EQ(At(*bmp, rc.Left, rc.Top + rc.Height() / 2), ColorToRGB(frame) & 0xFFFFFF) << what;
                    ASSERT_EQ(At(*bmp, rc.Left + 1, rc.Top), ColorToRGB(frame) & 0xFFFFFF) << what;
                    ASSERT_EQ(At(*bmp, rc.Left + 1, rc.Bottom - 1), ColorToRGB(frame) & 0xFFFFFF) << what;
                }
            }
            // A swatch without caption or picture shows its colour inside a 3-pixel border.
            const MTool& t = tools[i];
            // Tested only on a button in its plain state and without content, where nothing else
            // is drawn at the centre. On a 16 by 16 button that is the pixel 8, 8.
            if (t.back != clNone && fill == sel->ColorDropDown && t.caption.empty() && !(images && t.image >= 0) &&
                rc.Width() > 8 && rc.Height() > 8) {
                ASSERT_EQ(At(*bmp, rc.Left + rc.Width() / 2, rc.Top + rc.Height() / 2), ColorToRGB(t.back) & 0xFFFFFF) << what;
            }
        }
    }
};

}  // namespace

// Each seed builds a new selector, sometimes with pictures or as the character picker, fills it
// with up to eight tools and runs 60 steps, with a check after each.
TEST_F(SelectorModelTest, RandomStepsMatchAModelOfTheSelector)
{
    const unsigned runs = testsupport::GeneratorRuns(30);
    for (unsigned seed = 1; seed <= runs; ++seed) {
        testsupport::TRandom rnd(seed);
        // Points to a local of this round, so the fixture's methods may draw only inside the loop.
        r = &rnd;
        trace.str("");
        trace << "seed " << seed << "\n";
        chars = nullptr;
        if (r->Chance(30)) {
            sel = chars = Make<TExCharacterSelector>();
            // A random size varies the measured text, and with it the button sizes WorkOut has to
            // arrive at.
            chars->CharFont()->SetSize(r->Between(7, 20));
            // The picker's own event passes no index, so calls are merely counted. It stands
            // beside the base class's event of the same name, set further down; a pick must raise
            // both.
            chars->OnSelect = [this](TObject*) { ++charGot; };
        } else {
            sel = Make<TExToolSelector>();
        }
        sel->SetBounds(20, 20, 40, 23);
        selectedChar = 0;
        charReports = charGot = 0;
        // Must be cleared before RandomTool runs, as the list of the round before has been
        // deleted.
        images = nullptr;
        if (!chars && r->Chance(40)) {
            images = new TImageList(form);
            // At most 18 high: a full-width button is 20 high whatever its picture, and a
            // taller picture (drawn 2 below the button's top) reaches into the row below.
            images->SetSize(r->Between(8, 24), r->Between(8, 18));
            TBitmap pic(images->Width(), images->Height());
            pic.Canvas()->Brush().SetColor(TColor(0x00B000));
            pic.Canvas()->FillRect(Rect(0, 0, pic.Width(), pic.Height()));
            // Three entries of the same picture, so the tools' image indexes run from 0 to 2.
            for (int k = 0; k < 3; ++k) images->Add(&pic);
            sel->SetImages(images);
        }
        got.clear();
        reports.clear();
        sel->TExCustomSelector::OnSelect = [this](TObject*, int i, TExSelectorItem*) { got.push_back(i); };
        tools.clear();
        const int n = r->Between(0, 8);
        for (int i = 0; i < n; ++i) tools.push_back(RandomTool());
        ToSelector();
        chosen = -1;
        open = false;
        hot = down = -1;
        held = false;
        trace << (chars ? "characters, font " + std::to_string(chars->CharFont()->Size()) + ", " : std::string()) << n << " tools, images " << (images ? images->Width() : 0) << "x" << (images ? images->Height() : 0) << "\n";
        for (int step = 0; step < 60; ++step) {
            Step();
            Check();
            // Stops at the first difference. From there on the model and the selector have parted,
            // and later mismatches would tell nothing new.
            if (HasFatalFailure()) return;
        }
        if (open) sel->HideDropDown();
        // The selector goes before the image list it was given, so it doesn't outlive its
        // pictures. Without a list this deletes null, which does nothing.
        delete sel;
        delete images;
    }
}

// The table-size picker against a model of its grid: random default sizes, the drop-down
// below or above its button, the pointer moved over cells, gaps, margins, the label and past
// the grid, with and without the button held (the grid grows past its edges while the work
// area has room), released. After each step: the grid's size and the size under the
// pointer, the panel's and the window's size, the label, the choice reported, each cell's fill.
namespace {

// Keeps the grid's expected size and selection for the table picker. The grid starts at the
// default size on each opening, may grow during a drag, and a release turns the selection into the
// chosen size.
struct TableModelTest : FlatTest {
    TExTableSelector* sel = nullptr;
    testsupport::TRandom* r = nullptr;
    std::ostringstream trace;
    // selCols and selRows are 0 after opening, the cell's numbers once the pointer has met one,
    // and -1 after it passed the grid on the label's side.
    int defCols = 5, defRows = 4, cols = 0, rows = 0, selCols = 0, selRows = 0;
    int chosenCols = 0, chosenRows = 0, reports = 0, got = 0;
    bool open = false, above = false;

    // kStep is the 24-pixel cell and a 2-pixel gap. The sizes below subtract 2 because the last
    // cell has no gap after it: five columns take 4 + 5 * 26 + 4 - 2 = 136 pixels.
    static constexpr int kCell = 24, kStep = 26, kMargin = 4, kLabel = 20;
    // Columns and rows count from 1. Above the button the label is on top and the rows run
    // upwards: of four rows, row 1 is at 20 + 4 + 78 = 102 and row 4 at 24. Adding a row therefore
    // moves the existing ones down within the panel.
    TRect Cell(int col, int row) const
    {
        const int x = kMargin + (col - 1) * kStep;
        const int y = above ? kLabel + kMargin + (rows - 1) * kStep - (row - 1) * kStep : kMargin + (row - 1) * kStep;
        return Rect(x, y, x + kCell, y + kCell);
    }
    // The label can be wider than a narrow grid, so the text "Cancel" sets the least width.
    int Width(TExTableSelectorPanel* p) const
    {
        TBitmap scratch(1, 1);
        scratch.Canvas()->Font().Assign(*p->Font());
        return std::max(kMargin + cols * kStep + kMargin - 2, scratch.Canvas()->TextWidth("Cancel"));
    }
    int Height() const { return kMargin + rows * kStep + kMargin + kLabel - 2; }

    // above is read after the drop-down has opened, as the window picks its side then. Cell
    // depends on it, so it must be known before any cell is worked out.
    void Open()
    {
        sel->DoDropDown();
        open = true;
        cols = defCols, rows = defRows, selCols = selRows = 0;
        above = sel->DropDownWindow()->ShownAbove;
        trace << "open " << (above ? "above" : "below") << "\n";
    }
    // A move first settles the selection on the grid as it stands, then lets a held button enlarge
    // the grid by at most one column and one row. A drag is made known through the shift state
    // alone; no button press is sent.
    void Move(TExTableSelectorPanel* p, int x, int y, bool held)
    {
        trace << "move " << x << "," << y << (held ? " held" : "") << "\n";
        // Where the work area leaves room, worked out before the move.
        const TRect work = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 800, 600);
        // Position and size are taken before the message, since handling it may resize the panel
        // and move its window.
        const TPoint origin = p->ClientToScreen(Point(0, 0));
        const int w = p->Width(), h = p->Height();
        SendMouse(p, WM_MOUSEMOVE, x, y, held ? TShiftState(ssLeft) : TShiftState(0));
        bool found = false;
        for (int row = 1; row <= rows && !found; ++row)
            for (int col = 1; col <= cols && !found; ++col)
                if (PtInRect(Cell(col, row), Point(x, y))) found = true, selCols = col, selRows = row;
        // Passing the grid towards the label cancels the selection. In a gap, or on a margin
        // elsewhere, the last selection stays. With four rows opening downwards the limit is y
        // 106.
        if (!found && (above ? y < kLabel + kMargin : y >= Cell(1, rows).Bottom)) selCols = selRows = -1;
        if (!held) return;
        // At five columns the panel is 136 wide: past x 130 and off the cells, a column is added
        // if another 26 pixels end before the work area's right edge.
        if (x > w - kMargin - 2 && !found && origin.X + w + kCell + 2 < work.Right) ++cols;
        // Rows grow away from the button: downwards past the lower edge, or upwards past the top
        // if the list opened above. Each side has its own test of the room left in the work area.
        if (!above ? y > h - kLabel - 2 && origin.Y + h + kCell + 2 < work.Bottom
                   : y < kLabel + 2 && origin.Y - kCell - 2 > work.Top)
            ++rows;
    }
    // The size chosen is the one the last move left; the release's own point isn't looked up.
    // Selections of 0 or -1 close the list without a report.
    void Release(TExTableSelectorPanel* p, int x, int y)
    {
        trace << "release " << x << "," << y << "\n";
        SendMouse(p, WM_LBUTTONUP, x, y);
        open = false;
        if (selCols > 0 && selRows > 0) chosenCols = selCols, chosenRows = selRows, ++reports;
    }

    void Check()
    {
        const std::string at = trace.str();
        ASSERT_EQ(sel->DropDownWindow()->Visible(), open) << at;
        ASSERT_EQ(got, reports) << at;
        ASSERT_EQ(sel->SelectedColCount(), chosenCols) << at;
        ASSERT_EQ(sel->SelectedRowCount(), chosenRows) << at;
        ASSERT_EQ(sel->DefaultColCount(), defCols) << at;
        ASSERT_EQ(sel->DefaultRowCount(), defRows) << at;
        if (!open) return;
        TExTableSelectorPanel* p = sel->TablePanel();
        ASSERT_EQ(p->ColCount, cols) << at;
        ASSERT_EQ(p->RowCount, rows) << at;
        ASSERT_EQ(p->SelectedCols(), selCols) << at;
        ASSERT_EQ(p->SelectedRows(), selRows) << at;
        ASSERT_EQ(p->Width(), Width(p)) << at;
        ASSERT_EQ(p->Height(), Height()) << at;
        ASSERT_EQ(sel->DropDownWindow()->Width(), p->Width()) << at;
        ASSERT_EQ(sel->DropDownWindow()->Height(), p->Height()) << at;
        // Row 1 stays next to the button: the window's edge that meets it does not move.
        const TPoint button = sel->ClientToScreen(Point(0, 0));
        // The window overlaps the button by one pixel on either side, which is where the + 1 and -
        // 1 come from.
        if (above) { ASSERT_EQ(sel->DropDownWindow()->Top() + p->Height(), button.Y + 1) << at; }
        else { ASSERT_EQ(sel->DropDownWindow()->Top(), button.Y + sel->Height() - 1) << at; }
        // 3 columns and 2 rows read "3 x 2 Table"; both 0, after opening, and -1, past the grid,
        // read "Cancel".
        const std::string label = selCols > 0 || selRows > 0
                                      ? std::to_string(selCols) + " x " + std::to_string(selRows) + " Table"
                                      : "Cancel";
        ASSERT_EQ(p->LabelText(), label) << at;
        auto bmp = PaintToBitmap(p);
        for (int row = 1; row <= rows; ++row)
            for (int col = 1; col <= cols; ++col) {
                const TRect c = Cell(col, row);
                ASSERT_EQ(p->CellRect(col, row), c) << col << "," << row << "\n" << at;
                // The selection is the block from cell 1, 1 to the cell under the pointer. With 0
                // or -1 no cell passes, so the whole grid shows unfilled.
                const bool in = col <= selCols && row <= selRows;
                ASSERT_EQ(At(*bmp, c.Left + kCell / 2, c.Top + kCell / 2), COLORREF(in ? 0x800000 : 0xFFFFFF))
                    << col << "," << row << "\n" << at;
                // The left edge at half height belongs to the cell's frame, which keeps its colour
                // whether or not the cell is filled.
                ASSERT_EQ(At(*bmp, c.Left, c.Top + kCell / 2), ColorToRGB(sel->BorderDropDownColor) & 0xFFFFFF)
                    << col << "," << row << "\n" << at;
            }
    }
};

}  // namespace

// Each seed places the form anew, so that lists open on both sides of the button and with
// differing room to grow, then runs 50 steps of setting defaults, opening, moving and releasing.
TEST_F(TableModelTest, RandomDragsMatchAModelOfTheGrid)
{
    const unsigned runs = testsupport::GeneratorRuns(30);
    const TRect work = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 800, 600);
    for (unsigned seed = 1; seed <= runs; ++seed) {
        testsupport::TRandom rnd(seed);
        r = &rnd;
        trace.str("");
        trace << "seed " << seed << "\n";
        // The form near the bottom of the work area opens the drop-down above the button;
        // near the right edge the grid has little room to grow.
        const int top = r->Chance(40) ? work.Bottom - r->Between(40, 200) : r->Between(0, 200);
        const int left = r->Chance(30) ? work.Right - r->Between(150, 300) : r->Between(0, 200);
        form->SetBounds(left, top, 400, 400);
        sel = Make<TExTableSelector>();
        sel->SetBounds(20, 20, 40, 23);
        sel->OnSelect = [this](TObject*) { ++got; };
        got = reports = 0;
        chosenCols = chosenRows = 0;
        defCols = 5, defRows = 4;
        open = false;
        trace << "form at " << left << "," << top << " work " << work.Right << "x" << work.Bottom << "\n";
        for (int step = 0; step < 50; ++step) {
            if (!open) {
                if (r->Chance(30)) {
                    // Reaches past both ends of the accepted range, 1 to 60.
                    const int c = r->Between(-1, 62), w = r->Between(-1, 62);
                    trace << "defaults " << c << " " << w << "\n";
                    sel->SetDefaultColCount(c);
                    sel->SetDefaultRowCount(w);
                    // A number out of range keeps the old default, and a larger one is cut to 8:
                    // 45 gives 8, 0 changes nothing. The calls below set the result again, which
                    // keeps the grid small enough to check cell by cell.
                    if (c >= 1 && c <= 60) defCols = std::min(c, 8);
                    if (w >= 1 && w <= 60) defRows = std::min(w, 8);
                    sel->SetDefaultColCount(defCols);
                    sel->SetDefaultRowCount(defRows);
                } else {
                    Open();
                }
            } else {
                TExTableSelectorPanel* p = sel->TablePanel();
                const bool held = r->Chance(40);
                int x, y;
                if (r->Chance(60)) {
                    const TRect c = Cell(r->Between(1, cols), r->Between(1, rows));
                    // One pixel more on every side than the cell itself, so its edges and the gaps
                    // around it are met often.
                    x = r->Between(c.Left - 1, c.Right), y = r->Between(c.Top - 1, c.Bottom);
                } else {
                    x = r->Between(0, p->Width() - 1), y = r->Between(0, p->Height() - 1);
                }
                if (r->Chance(12)) Release(p, x, y);
                else Move(p, x, y, held);
            }
            Check();
            if (HasFatalFailure()) return;
        }
        if (open) sel->HideDropDown();
        delete sel;
    }
}

// The colour pickers' palettes against a model of the chosen colour: random colours set (of
// the palette, of none, of no colour), chosen indexes set, the drop-down opened, the pointer
// moved, pressed and released over swatches, the "More Colors..." and "Automatic" items and
// the margins. After each step: the chosen colour and index, the reports, whether the
// drop-down shows, the panel's selected, hot and pressed items, each button's fill and swatch.
namespace {

// Follows colour and index as two separate values: setting one leaves the other alone until the
// list opens or an item is picked. Button rectangles are taken from the panel itself, so the
// layout is not under test here.
struct PaletteModelTest : FlatTest {
    TExCustomColorSelector* sel = nullptr;
    testsupport::TRandom* r = nullptr;
    std::ostringstream trace;
    std::vector<TColor> colours;  // each tool's colour, as the picker made them
    TColor colour = clNone;
    int chosen = -1, panelIndex = -1, hot = -1, down = -1;
    bool open = false, held = false;
    std::vector<int> reports, got;
    TPoint pointer = Point(-1, -1);

    TExSelectorPanel* Panel() const { return dynamic_cast<TExSelectorPanel*>(sel->Panel()); }
    int ItemAt(TPoint p) const
    {
        TExSelectorPanel* panel = Panel();
        for (int i = 0; i < panel->Items().Count(); ++i)
            if (PtInRect(panel->Items().Items(i)->ItemRect, p)) return i;
        return -1;
    }
    // If the colour belongs to a tool, opening moves the index to the first tool that has it: with
    // index 3 set and the colour of tool 5, both chosen and panelIndex become 5. Otherwise the
    // index stays. The pointer keeps its place from the last opening, so a press can hit an item
    // before any move; as hot is still -1, releasing it then chooses nothing.
    void Open()
    {
        trace << "open\n";
        sel->DoDropDown();
        open = true;
        panelIndex = chosen >= 0 && chosen < int(colours.size()) ? chosen : -1;
        if (colour != clNone)
            for (std::size_t i = 0; i < colours.size(); ++i)
                if (colours[i] == colour) {
                    panelIndex = chosen = int(i);
                    break;
                }
        hot = down = -1;
        held = false;
    }
    void MoveTo(TPoint p)
    {
        trace << "move " << p.X << "," << p.Y << "\n";
        pointer = p;
        SendMouse(Panel(), WM_MOUSEMOVE, p.X, p.Y, held ? TShiftState(ssLeft) : TShiftState(0));
        PointerOnto(ItemAt(p), held, hot, down);
    }
    void Step()
    {
        if (!open) {
            switch (r->Below(4)) {
            case 0: {
                const TColor pick = colours[std::size_t(r->Below(int(colours.size())))];
                // About 60 in 100 draws take a tool's colour, and the rest split evenly between
                // clNone and one fixed colour.
                const TColor c = r->Chance(60) ? pick : r->Chance(50) ? clNone : TColor(0x123456);
                trace << "colour " << std::hex << c << std::dec << "\n";
                sel->SetSelectedColor(c);
                colour = c;
                break;
            }
            case 1: {
                const int v = r->Between(-2, int(colours.size()) + 1);
                trace << "choose " << v << "\n";
                sel->SetSelectedIndex(v);
                // Only the index moves; the colour is untouched, and the next opening may overrule
                // the index by it.
                if (v < int(colours.size())) chosen = v;
                break;
            }
            default: Open(); break;
            }
            return;
        }
        TExSelectorPanel* p = Panel();
        // A list opened here is left only by a release. Releases without a press before them are
        // dropped, as are second presses.
        switch (r->Below(7)) {
        case 0: case 1: case 2: {
            const TRect rc = p->Items().Items(r->Below(p->Items().Count()))->ItemRect;
            MoveTo(Point(r->Between(rc.Left, rc.Right - 1), r->Between(rc.Top, rc.Bottom - 1)));
            break;
        }
        case 3: MoveTo(Point(r->Between(0, 3), r->Between(0, p->Height() - 1))); break;
        case 4:
            if (!held) {
                trace << "press\n";
                held = true;
                SendMouse(p, WM_LBUTTONDOWN, pointer.X, pointer.Y, ssLeft);
                if (const int i = ItemAt(pointer); i >= 0) down = i;
            }
            break;
        default:
            if (held) {
                trace << "release\n";
                held = false;
                SendMouse(p, WM_LBUTTONUP, pointer.X, pointer.Y);
                // As in the plain selector, a pressed and a hot item are both needed. The colour
                // then follows the chosen tool, even if that tool's colour is clNone.
                if (down >= 0 && hot >= 0) {
                    if (down != panelIndex) panelIndex = down;
                    chosen = panelIndex;
                    if (chosen >= 0) colour = colours[std::size_t(chosen)];
                    reports.push_back(chosen);
                }
                hot = down = -1;
                open = false;
            }
            break;
        }
    }
    void Check()
    {
        const std::string at = trace.str();
        ASSERT_EQ(sel->GetSelectedColor(), colour) << at;
        ASSERT_EQ(sel->SelectedIndex(), chosen) << at;
        ASSERT_EQ(got, reports) << at;
        ASSERT_EQ(sel->DropDownWindow()->Visible(), open) << at;
        if (!open) return;
        TExSelectorPanel* p = Panel();
        ASSERT_EQ(p->ItemIndex(), panelIndex) << at;
        ASSERT_EQ(p->HotIndex(), hot) << at;
        ASSERT_EQ(p->DownIndex(), down) << at;
        auto bmp = PaintToBitmap(p);
        for (int i = 0; i < p->Items().Count(); ++i) {
            const TExSelectorItem* item = p->Items().Items(i);
            const TRect rc = item->ItemRect;
            const std::string what = "button " + std::to_string(i) + "\n" + at;
            // Same precedence as the panel's painting: pressed, then hot, then selected. The
            // swatch below is expected in every one of these states.
            TColor fill = sel->ColorDropDown;
            if (i == down) fill = sel->PanelColorDown;
            else if (i == hot) fill = sel->PanelColorHot;
            else if (i == panelIndex) fill = sel->ColorSelected;
            ASSERT_EQ(At(*bmp, rc.Left + 1, rc.Top + 1), ColorToRGB(fill) & 0xFFFFFF) << what;
            // The swatch: 12 by 12 at 3 in a row button, at 4 in a full-width one.
            if (item->BackGroundColor != clNone) {
                // From the swatch's start, 6 pixels in is its middle, at 9, 9 in a row button and
                // 10, 10 in a full-width one. Its left column is the grey frame.
                const int in = item->ItemType == itFullWidthButton ? 4 : 3;
                ASSERT_EQ(At(*bmp, rc.Left + in + 6, rc.Top + in + 6), ColorToRGB(item->BackGroundColor) & 0xFFFFFF) << what;
                ASSERT_EQ(At(*bmp, rc.Left + in, rc.Top + in + 6), COLORREF(0x808080)) << what;
            }
        }
    }
};

}  // namespace

// Half of the seeds take the text colour picker, the others the plain one; both go through the
// same 50 random steps.
TEST_F(PaletteModelTest, RandomChoicesMatchAModelOfTheColour)
{
    const unsigned runs = testsupport::GeneratorRuns(30);
    for (unsigned seed = 1; seed <= runs; ++seed) {
        testsupport::TRandom rnd(seed);
        r = &rnd;
        trace.str("");
        const bool text = r->Chance(50);
        trace << "seed " << seed << (text ? " text colours" : " colours") << "\n";
        if (text) sel = Make<TExTextColorSelector>();
        else sel = Make<TExColorSelector>();
        sel->SetBounds(20, 20, 40, 23);
        got.clear();
        reports.clear();
        sel->OnSelect = [this](TObject*, int i, TExSelectorItem*) { got.push_back(i); };
        colours.clear();
        // The palette and the starting colour and index are read from the new picker rather than
        // prescribed, so the test follows whichever palette it has. From then on the model changes
        // them by its own rules.
        for (int i = 0; i < sel->Tools().Count(); ++i) colours.push_back(sel->Tools().Items(i)->BackGroundColor);
        colour = sel->GetSelectedColor();
        chosen = sel->SelectedIndex();
        open = held = false;
        hot = down = -1;
        pointer = Point(-1, -1);
        for (int step = 0; step < 50; ++step) {
            Step();
            Check();
            if (HasFatalFailure()) return;
        }
        if (open) sel->HideDropDown();
        delete sel;
    }
}
