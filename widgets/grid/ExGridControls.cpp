// Editing the form controls of HTML cells: an edit over an EDIT, PASSWORD or MASK control
// and a combo box over a COMBO control; leaving them writes the value into the cell's HTML.
#include <algorithm>

#include "base/StrUtils.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridEditors.h"
#include "widgets/html/HtmlEngine.h"
#include "widgets/html/HtmlText.h"

using namespace platform;

namespace grid {

namespace {

// Lays a real edit or combo box over a form control drawn in an HTML cell and writes the result
// back into the cell's text. ControlEnter fills and places the window and records the cell, the
// control's ID and its type in htmlControl_. Leaving the window raises OnExit, and ControlExit
// uses that record to store the value. AdvanceHTMLEdit finds the next control of the same cell and
// enters it. One edit and one combo box serve all cells, so each entry must set them up afresh.
bool IsEditType(const std::string& t) { return t == "EDIT" || t == "PASSWORD" || t == "MASK"; }

}  // namespace

// Created at first use and kept hidden until ControlEnter places it. Its OnExit leads to
// ControlExit, which is how a typed value gets back to the cell.
TMaskEdit* TExStringGrid::ControlEdit()
{
    if (!htmlControl_.controlEdit) {
        htmlControl_.controlEdit = Construct<TControlEdit>(this);
        htmlControl_.controlEdit->SetSubComponent(true);
        htmlControl_.controlEdit->SetVisible(false);
        htmlControl_.controlEdit->SetBorderStyle(bsNone);
        htmlControl_.controlEdit->OnExit = [this](TObject* Sender) { ControlExit(Sender); };
    }
    return htmlControl_.controlEdit;
}

TComboBox* TExStringGrid::ControlCombo()
{
    if (!htmlControl_.controlCombo) {
        htmlControl_.controlCombo = Construct<TControlCombo>(this);
        htmlControl_.controlCombo->SetSubComponent(true);
        htmlControl_.controlCombo->SetVisible(false);
        htmlControl_.controlCombo->OnExit = [this](TObject* Sender) { ControlExit(Sender); };
    }
    return htmlControl_.controlCombo;
}

// ARealCol is the column that is recorded and written to later. CtrlType may come in any case; a
// type that is neither an edit type nor COMBO changes nothing.
void TExStringGrid::ControlEnter(const std::string& CellText, const std::string& CtrlType, const std::string& CtrlID,
                                 const std::string& CtrlValue, const TRect& CtrlRect, int ACol, int ARealCol, int ARow)
{
    (void)ACol;
    const std::string type = base::UpperCase(CtrlType);
    // The control is a child window: it goes where the cell's control shows.
    const TRect shown = ShownRect(CtrlRect);
    if (IsEditType(type)) {
        TMaskEdit* ed = ControlEdit();
        // Password character and mask are set for each type, also to none, because the same edit
        // may have served a PASSWORD or MASK control before.
        ed->SetPasswordChar(type == "PASSWORD" ? '*' : '\0');
        ed->SetEditMask(type == "MASK" ? html::GetControlProp(CellText, CtrlID) : std::string());
        ed->SetParent(this);
        ed->SetText(CtrlValue);
        // Leaves room for the drawn frame: a control of 100 by 20 at (10, 30) gets an edit of 96
        // by 16 at (11, 34), which still ends at the control's bottom, 50.
        ed->SetBounds(shown.Left + 1, shown.Top + 4, shown.Width() - 4, shown.Height() - 4);
        htmlControl_.htmlControlType = type;
        ed->Show();
        ed->BringToFront();
        if (ed->CanFocus()) ed->SetFocus();
    } else if (type == "COMBO") {
        TComboBox* cb = ControlCombo();
        cb->SetParent(this);
        cb->Items().Clear();
        bool edit = true;
        int dropCount = 8;
        // The handler fills the list and may change edit and dropCount, so style, text and list
        // length are set after it. It gets the row before the column, unlike the grid's own calls.
        if (OnControlComboList) OnControlComboList(this, ARow, ARealCol, CtrlID, type, CtrlValue, cb->Items(), edit, dropCount);
        cb->SetStyle(edit ? csDropDown : csDropDownList);
        cb->SetItemIndex(cb->Items().IndexOf(CtrlValue));
        // An editable box can show a value that is not in its list; a pure list depends on the
        // item index alone.
        if (edit) cb->SetText(CtrlValue);
        cb->SetDropDownCount(dropCount);
        cb->SetBounds(shown.Left, shown.Top, shown.Width(), shown.Height());
        htmlControl_.htmlControlType = type;
        cb->Show();
        cb->BringToFront();
        if (cb->CanFocus()) cb->SetFocus();
        cb->SetDroppedDown(true);
    } else {
        return;
    }
    htmlControl_.htmlControlCell = TPoint{ARealCol, ARow};
    htmlControl_.htmlControlID = CtrlID;
    // Arms ControlExit, which returns at once while this is false.
    htmlControl_.htmlControlActive = true;
}

// Runs when the edit or combo box loses the focus: takes its text, hides it, then updates the
// cell. It does nothing once the grid is being destroyed.
void TExStringGrid::ControlExit(TObject* Sender)
{
    (void)Sender;
    if (!htmlControl_.htmlControlActive || destroying_ || Destroying()) return;
    // Cleared before the window is hidden, so that a further exit event raised by the hiding finds
    // nothing to do.
    htmlControl_.htmlControlActive = false;
    const int c = htmlControl_.htmlControlCell.X, r = htmlControl_.htmlControlCell.Y;
    std::string value;
    if (IsEditType(htmlControl_.htmlControlType)) {
        value = htmlControl_.controlEdit->Text();
        htmlControl_.controlEdit->Hide();
    } else if (htmlControl_.htmlControlType == "COMBO") {
        value = htmlControl_.controlCombo->Text();
        htmlControl_.controlCombo->SetDroppedDown(false);
        htmlControl_.controlCombo->Hide();
    }
    std::string text = GetCellEx(c, r);
    // The cell is written only if SetControlValue reports success on the text read just now. The
    // column is already the real one; only the repaint maps it back.
    if (html::SetControlValue(text, htmlControl_.htmlControlID, value)) SetCellEx(c, r, text);
    RepaintCell(RemapColInv(c), r);
    // Copied because the field is cleared before the event, which comes last and so sees the cell
    // already updated.
    const std::string type = htmlControl_.htmlControlType;
    htmlControl_.htmlControlType.clear();
    if (OnControlEditDone) OnControlEditDone(this, r, c, htmlControl_.htmlControlID, type, value);
}

void TExStringGrid::AdvanceHTMLEdit(int ACol, int ARow, const std::string& CurrentID)
{
    const int rc = RemapCol(ACol);
    const std::string text = GetCellEx(rc, ARow);
    const std::string next = html::GetNextControlID(text, CurrentID);
    // After the last control the focus goes back to the grid.
    if (next.empty()) {
        if (CanFocus()) SetFocus();
        return;
    }
    html::HTMLDrawResult res;
    res.ControlID = next;
    // The point (-1, -1) lies on no control: the wanted one is named by the ID in res. A different
    // ID on return means it was not found, and nothing is entered.
    if (!HTMLHitTest(ACol, ARow, -1, -1, res) || res.ControlID != next) return;
    ControlEnter(text, res.ControlType, next, res.ControlValue, res.ControlRect, ACol, rc, ARow);
}

}  // namespace grid
