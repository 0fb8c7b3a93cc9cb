// Custom cell editors through a link object, and the editor of fixed cells, driven by
// keys and the mouse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "tests/widgets/grid/GridWindow.h"
#include "tests/widgets/grid/TextLink.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridEditLink.h"
#include "widgets/grid/GridEditors.h"

using namespace platform;
using namespace grid;

namespace {

using gridtest::TTextLink;

struct LinkTest : ::testing::Test, gridtest::GridWindow {
    TTextLink* link = nullptr;
    std::vector<std::string> events;
    void SetUp() override
    {
        ASSERT_TRUE(OpenEditing(420, 300, 4, 5, false));
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 5; ++r) g->SetCells(c, r, std::to_string(c * 10 + r));
        link = new TTextLink(form);
        g->SetEditLink(link);
        g->OnGetEditorType = [](TObject*, int, int, TEditorType& t) { t = edCustom; };
        g->OnGetEditorProp = [this](TObject*, int c, int r, TEditLink* l) {
            events.push_back("prop " + std::to_string(c) + "," + std::to_string(r) + (l == link ? " link" : ""));
        };
        g->OnCellValidate = [this](TObject*, int c, int r, std::string& v, bool& ok) {
            events.push_back("validate " + std::to_string(c) + "," + std::to_string(r) + "=" + v);
            ok = v != "bad";
        };
    }
    void TearDown() override { Close(); }
    TWinControl* Focus() { return FindFocusedControl(); }
    void Type(const std::string& s)
    {
        for (char ch : s) SendChar(Focus(), ch);
    }
    void OpenEditor()
    {
        SendKey(g, VK_F2);
        ASSERT_TRUE(link->edit);
        ASSERT_TRUE(link->edit->Visible());
        ASSERT_EQ(Focus(), link->edit);
        link->edit->SelectAll();
    }
};

}  // namespace

TEST_F(LinkTest, TheLinkEditsTheCellAndEnterStoresTheValidatedValue)
{
    g->Navigation.AdvanceOnEnter = true;
    OpenEditor();
    EXPECT_EQ(events.front(), "prop 1,1 link");
    EXPECT_EQ(link->edit->Text(), "11");
    EXPECT_EQ(link->EditCol, 1);
    EXPECT_EQ(link->EditRow, 1);
    const TRect cell = g->CellRect(1, 1);
    EXPECT_EQ(link->edit->Left(), cell.Left);
    EXPECT_EQ(link->edit->Top(), cell.Top);
    EXPECT_EQ(g->ActiveEditControl(), link->edit);
    Type("42");
    EXPECT_EQ(g->Cells(1, 1), "11");
    SendKey(Focus(), VK_RETURN);
    EXPECT_EQ(g->Cells(1, 1), "42");
    EXPECT_EQ(events.back().substr(0, 8), "prop 2,1");  // advanced, and the next cell's editor opened
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(Focus(), link->edit);
    // A refused value keeps the editor open, the cell unchanged.
    link->edit->SelectAll();
    Type("bad");
    SendKey(Focus(), VK_RETURN);
    EXPECT_TRUE(link->edit->Visible());
    EXPECT_EQ(link->edit->Text(), "bad");
    EXPECT_EQ(g->Cells(2, 1), "21");
    EXPECT_EQ(g->Col(), 2);
    // Escape puts back the text the cell had when editing started.
    SendKey(Focus(), VK_ESCAPE);
    EXPECT_FALSE(link->edit->Visible());
    EXPECT_EQ(g->Cells(2, 1), "21");
    EXPECT_TRUE(g->Focused());
}

TEST_F(LinkTest, WantedKeysStayWithTheEditorOthersMoveTheGrid)
{
    g->SetRow(2);
    link->WantKeyUpDown = true;
    OpenEditor();
    Type("7");
    SendKey(Focus(), VK_UP);
    EXPECT_TRUE(link->edit->Visible());
    EXPECT_EQ(g->Row(), 2);
    link->WantKeyUpDown = false;
    SendKey(Focus(), VK_UP);
    EXPECT_FALSE(link->edit->Visible());
    EXPECT_EQ(g->Cells(1, 2), "7");
    EXPECT_EQ(g->Row(), 1);
}

TEST_F(LinkTest, TheControlWantsTabAndArrowsWhileItEditsWithTabsOn)
{
    g->SetOptions(g->Options() | goTabs);
    OpenEditor();
    EXPECT_EQ(link->edit->Perform(WM_GETDLGCODE) & DLGC_WANTTAB, LRESULT(DLGC_WANTTAB));
    SendKey(Focus(), VK_TAB);
    EXPECT_FALSE(link->edit->Visible());
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(link->edit->Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);  // its own procedure is back
}

TEST_F(LinkTest, ACharacterTypedOnTheGridArrivesInTheLinksControl)
{
    SendChar(g, '5');
    ASSERT_TRUE(ProcessUntil([&] { return link->edit && link->edit->Text().find('5') != std::string::npos; }, 500));
    SendKey(Focus(), VK_ESCAPE);
    EXPECT_EQ(g->Cells(1, 1), "11");
}

// The character that opens a pop-up editor stays as typed, unselected, once the pop-up has
// the keyboard: the next one goes after it.
TEST_F(LinkTest, ACharacterOpeningAPopupLinkIsFollowedByTheNextOne)
{
    link->EditStyle = esPopup;
    link->PopupWidth = 150;
    link->PopupHeight = 60;
    SendChar(g, 'q');
    // Under X the activation comes back from the server: each round waits for it.
    ASSERT_TRUE(ProcessUntil(
        [&] {
            SyncWithServer();
            return link->PopupForm() && link->PopupForm()->Active();
        },
        2000));
    Application->ProcessMessages();
    ASSERT_EQ(Focus(), link->edit);
    EXPECT_EQ(link->edit->Text(), "q");
    EXPECT_EQ(link->edit->SelStart(), 1);
    EXPECT_EQ(link->edit->SelLength(), 0);
    Type("w");
    EXPECT_EQ(link->edit->Text(), "qw");
    SendKey(Focus(), VK_RETURN);
    EXPECT_EQ(g->Cells(1, 1), "qw");
}

TEST_F(LinkTest, WithoutALinkACustomCellOpensNothing)
{
    g->SetEditLink(nullptr);
    SendKey(g, VK_F2);
    EXPECT_FALSE(g->EditActive());
    EXPECT_FALSE(g->InplaceEditor() && g->InplaceEditor()->Visible());
}

TEST_F(LinkTest, FixedCellsAreEditedByClickAndValidatedWhenLeft)
{
    g->OnGetEditorType = nullptr;
    g->MouseActions.FixedRowsEdit = fceLeftClick;
    g->MouseActions.FixedColsEdit = fceDblClick;
    const TRect head = g->CellRect(2, 0);
    ClickAt(g, head.Left + 5, head.Top + 5);
    TGridTransEdit* e = g->FixedCellEditor();
    ASSERT_TRUE(e->Visible());
    EXPECT_EQ(Focus(), e);
    EXPECT_EQ(e->Text(), "20");
    EXPECT_EQ(e->Left(), head.Left + 1);
    e->SelectAll();
    Type("Draught");
    SendKey(e, VK_RETURN);
    EXPECT_TRUE(e->Visible());  // Enter does not close it
    const TRect normal = g->CellRect(3, 3);
    ClickAt(g, normal.Left + 5, normal.Top + 5);
    EXPECT_FALSE(e->Visible());
    EXPECT_EQ(g->Cells(2, 0), "Draught");
    EXPECT_EQ(events.back(), "validate 2,0=Draught");
    // A refused value keeps the editor on its cell.
    ClickAt(g, head.Left + 5, head.Top + 5);
    ASSERT_TRUE(e->Visible());
    e->SelectAll();
    Type("bad");
    EXPECT_FALSE(e->StopEdit());
    EXPECT_TRUE(e->Visible());
    EXPECT_EQ(g->Cells(2, 0), "Draught");
    e->SelectAll();
    Type("Heel");
    // A double click on a fixed column: the running edit stops first.
    const TRect side = g->CellRect(0, 2);
    SendMouse(g, WM_LBUTTONDBLCLK, side.Left + 5, side.Top + 5);
    SendMouse(g, WM_LBUTTONUP, side.Left + 5, side.Top + 5);
    EXPECT_EQ(g->Cells(2, 0), "Heel");
    ASSERT_TRUE(e->Visible());
    EXPECT_EQ(e->Text(), "2");
    EXPECT_EQ(e->Row, 2);
    // Read-only cells are not edited.
    EXPECT_TRUE(e->StopEdit());
    g->OnCanEditCell = [](TObject*, int, int, bool& can) { can = false; };
    ClickAt(g, head.Left + 5, head.Top + 5);
    EXPECT_FALSE(e->Visible());
}

TEST_F(LinkTest, APopupLinkEditsInABorderlessFormAtTheCell)
{
    link->EditStyle = esPopup;
    link->AutoPopupWidth = true;
    link->PopupHeight = 60;
    OpenEditor();
    TForm* popup = link->PopupForm();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(link->edit->Parent(), popup);
    EXPECT_EQ(link->GetParent(), popup);
    const TRect cell = g->CellRect(1, 1);
    EXPECT_EQ(link->PopupWidth, cell.Width());
    const TPoint at = g->ClientToScreen(Point(cell.Left, cell.Top));
    EXPECT_EQ(popup->Left(), at.X);
    EXPECT_EQ(popup->Top(), at.Y);
    Type("55");
    SendKey(Focus(), VK_RETURN);
    EXPECT_EQ(g->Cells(1, 1), "55");
    EXPECT_FALSE(g->EditActive());
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(g->LinkFormClosed());
}

// A value of a fixed cell (a column's or a row's header) that the judge refuses keeps the
// fixed-cell editor open and focused whichever way it is left: a press on a normal cell,
// twice (judged each time, the current cell staying), a press on another control and Tab
// (the focus refused); what is typed next goes on into it, and no editor of the grid's own
// opens.
TEST_F(LinkTest, ARefusedFixedCellValueKeepsItsEditorAndTheFocus)
{
    g->OnGetEditorType = nullptr;
    g->MouseActions.FixedRowsEdit = fceLeftClick;
    g->MouseActions.FixedColsEdit = fceLeftClick;
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 270, 100, 24);
    // A column's header and a row's header.
    for (const TPoint at : {TPoint{2, 0}, TPoint{0, 2}}) {
        const std::string cell = std::to_string(at.X) + "," + std::to_string(at.Y);
        SCOPED_TRACE(cell);
        const std::string was = g->Cells(at.X, at.Y);
        g->SetCol(1);
        g->SetRow(1);
        const TRect head = g->CellRect(at.X, at.Y);
        ClickAt(g, head.Left + 5, head.Top + 5);
        TGridTransEdit* e = g->FixedCellEditor();
        ASSERT_TRUE(e->Visible());
        ASSERT_EQ(Focus(), e);
        e->SelectAll();
        Type("bad");
        events.clear();
        const TRect normal = g->CellRect(3, 3);
        const std::vector<std::function<void()>> leaves = {
            [&] { ClickAt(g, normal.Left + 5, normal.Top + 5); },
            [&] { ClickAt(g, normal.Left + 5, normal.Top + 5); },
            [&] {
                HostMouse(other, hmPress, mbLeft, 5, 5);
                HostMouse(other, hmRelease, mbLeft, 5, 5);
            },
            [&] { HostKey(e, VK_TAB); },
        };
        int n = 0;
        for (const auto& leave : leaves) {
            SCOPED_TRACE(n);
            leave();
            Application->ProcessMessages();
            EXPECT_EQ(events.size(), size_t(++n));
            EXPECT_EQ(events.back(), "validate " + cell + "=bad");
            EXPECT_TRUE(e->Visible());
            EXPECT_EQ(Focus(), e);
            EXPECT_EQ(e->Text(), "bad");
            EXPECT_EQ(g->Col(), 1);
            EXPECT_EQ(g->Row(), 1);
            EXPECT_EQ(g->Cells(at.X, at.Y), was);
        }
        Type("!");
        EXPECT_EQ(e->Text(), "bad!");
        EXPECT_FALSE(g->EditActive());
        EXPECT_FALSE(g->InplaceEditor() && g->InplaceEditor()->Visible());
        // Mended, the value is kept as the press leaves it, and the press goes on.
        e->SelectAll();
        Type("Heel");
        ClickAt(g, normal.Left + 5, normal.Top + 5);
        EXPECT_FALSE(e->Visible());
        EXPECT_EQ(g->Cells(at.X, at.Y), "Heel");
        EXPECT_EQ(g->Col(), 3);
        EXPECT_EQ(g->Row(), 3);
        EXPECT_TRUE(g->Focused());
    }
}
