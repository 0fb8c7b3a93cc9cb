// The grid's side of its in-cell editor controls and editor links: laying a control over
// the cell and loading it, taking its value back through validation, the end of editing
// by a key, the combo item list, and the fixed-cell editor.
#include <cctype>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/Locale.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "platform/forms/Forms.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridEditorControls.h"
#include "widgets/grid/ExGridUndo.h"
#include "widgets/grid/ExRichEdit.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/GridEditLink.h"
#include "widgets/grid/GridEditorSetup.h"
#include "widgets/grid/GridEditors.h"

using namespace platform;

namespace grid {

// The platform's picker is always there.
bool DatePickerSupported = true;

namespace {

// Posted when a control lost the focus without saying to whom: decided once it settled.
constexpr UINT kCheckEditFocus = WM_USER + 0x511;
// Posted when an editor with a refused value lost the focus to another control of its window.
constexpr UINT kEditorFocusBack = WM_USER + 0x512;

// Builds the control in its slot on the first call and hands back the same one afterwards, so
// callers can ask by name without caring whether it exists. It is hidden and disabled before it
// gets the grid as parent; otherwise a bare control could flash up or take the focus before the
// editor setup has placed it.
template <class T>
T* Made(T*& slot, TExStringGrid* g)
{
    if (!slot) {
        slot = new T(g);
        slot->SetSubComponent(true);
        slot->SetVisible(false);
        slot->SetEnabled(false);
        slot->SetParent(g);
    }
    return slot;
}

}  // namespace

TGridSpin* TExStringGrid::GridSpin()
{
    // The slot is tested here as well as in Made, so the border is set once, when the control is
    // built. A border style changed later is not put back by the next call.
    if (!editControls_.spin) Made(editControls_.spin, this)->SetBorderStyle(bsNone);
    return editControls_.spin;
}
TGridCombo* TExStringGrid::GridCombo() { return Made(editControls_.combo, this); }
TGridUniCombo* TExStringGrid::GridUniCombo() { return Made(editControls_.uniCombo, this); }
TGridUniEdit* TExStringGrid::GridUniEdit()
{
    if (!editControls_.uniEdit) Made(editControls_.uniEdit, this)->SetBorderStyle(bsNone);
    return editControls_.uniEdit;
}
TGridEditBtn* TExStringGrid::GridEditBtn()
{
    if (!editControls_.editBtn) {
        Made(editControls_.editBtn, this)->SetBorderStyle(bsNone);
        editControls_.editBtn->SetButtonCaption("...");
    }
    return editControls_.editBtn;
}
TGridUnitEditBtn* TExStringGrid::GridUnitEditBtn()
{
    if (!editControls_.unitEditBtn) {
        Made(editControls_.unitEditBtn, this)->SetBorderStyle(bsNone);
        editControls_.unitEditBtn->SetButtonCaption("...");
    }
    return editControls_.unitEditBtn;
}
TGridCheckBox* TExStringGrid::GridCheckBox() { return Made(editControls_.checkBox, this); }
TGridButton* TExStringGrid::GridButton() { return Made(editControls_.button, this); }
TGridDatePicker* TExStringGrid::GetDateTimePicker() { return Made(editControls_.datePicker, this); }

// Built without Made, because nothing here may leave it disabled: StartFixedEdit shows it and then
// asks CanFocus, but does not enable it first.
TGridTransEdit* TExStringGrid::FixedCellEditor()
{
    if (!editControls_.transEdit) {
        editControls_.transEdit = new TGridTransEdit(this);
        editControls_.transEdit->SetSubComponent(true);
        editControls_.transEdit->SetBorderStyle(bsNone);
        editControls_.transEdit->SetParent(this);
    }
    return editControls_.transEdit;
}

void TExStringGrid::FreeEditControls()
{
    // Before the grid goes: their exits call into it.
    edit_.Cancel();
    // The link may meanwhile serve another grid. It is let go only while its host is still this
    // grid's, so the other grid does not lose its editor.
    if (EditLink() && EditLink()->Grid() == &linkHost_) EditLink()->SetGrid(nullptr);
    TWinControl* all[] = {editControls_.spin,        editControls_.combo,    editControls_.uniCombo,
                          editControls_.uniEdit,     editControls_.editBtn,  editControls_.unitEditBtn,
                          editControls_.checkBox,    editControls_.button,   editControls_.transEdit,
                          editControls_.datePicker};
    // Slots of controls that were not needed are null, and deleting null does nothing. Emptying
    // the structure afterwards makes a late accessor call build a new control instead of returning
    // a dead one.
    for (TWinControl* c : all) delete c;
    editControls_ = {};
}

// Tells whether a type is edited by a control of its own rather than by the grid's text editor. A
// custom type counts only while a link is assigned, and the date types depend on
// DatePickerSupported.
bool TExStringGrid::HasEditControl(TEditorType t)
{
    switch (t) {
    case edCustom: return EditLink() != nullptr;
    case edRichEdit: return richEditor_ || !destroying_;  // made when first shown
    case edNone: case edDataCheckBox: return false;
    case edDateEdit: case edDateEditUpDown: case edTimeEdit: return DatePickerSupported;
    default: return !IsTextEditorType(t);
    }
}

// Reads the slots directly instead of calling the accessors, so asking for the spin, combo, button
// or picker does not create it. The result is null when that control was not made yet, when no
// link is assigned or when the type has no control; callers must test it.
TWinControl* TExStringGrid::EditorControl()
{
    const TEditorType t = ActiveEditorType();
    if (IsSpinType(t)) return editControls_.spin;
    if (IsComboType(t)) return editControls_.combo;
    if (IsUniComboType(t)) return editControls_.uniCombo;
    if (IsEditBtnType(t)) return editControls_.editBtn;
    if (IsDateType(t)) return editControls_.datePicker;
    switch (t) {
    case edUniEdit: return editControls_.uniEdit;
    case edUnitEditBtn: return editControls_.unitEditBtn;
    case edCheckBox: return editControls_.checkBox;
    case edButton: return editControls_.button;
    case edRichEdit: return RichEditor();
    case edCustom: return EditLink() ? EditLink()->GetEditControl() : nullptr;
    default: return nullptr;
    }
}

// The typed key is held while the base class opens the editor, and the setup collects it through
// TakePendingChar. The guard takes it on the way out, also after an exception, so a key that no
// control wanted does not turn up in the next editor.
void TExStringGrid::ShowEditorChar(char Ch)
{
    edit_.HoldKey(Ch);
    base::ScopeExit done([this] { edit_.TakeKey(); });
    TBaseGrid::ShowEditorChar(Ch);
}

// The grid as the editor setup sees it.
class TExStringGrid::TEditorView final : public TGridEditorControls {
public:
    explicit TEditorView(TExStringGrid& grid) : TGridEditorControls(grid), g(grid) {}

    // ACol is the column as shown. The cell's own column is stored remapped, while the box, the
    // look and the edit text are asked for with the shown one; mixing the two goes wrong as soon
    // as columns are hidden or moved.
    void EditorCell(int ACol, int ARow, TEditorCell& cell) override
    {
        cell.col = g.RemapCol(ACol);
        cell.row = ARow;
        cell.box = g.ShownRect(g.TCustomGrid::CellRect(ACol, ARow));
        TBrush brush;
        cell.font.Assign(*g.Font());
        TColor colorTo = clNone;
        TAlignment ha = taLeftJustify;
        TVAlignment va = vtaTop;
        bool ww = false;
        TGridDrawState state = 0;
        brush.SetColor(g.Color());
        // Colour and font start from the grid's own, so a cell with no look of its own still gets
        // usable values. The alignments, the wrap flag and the second colour are received because
        // the call needs them, and are then dropped.
        g.GetVisualProperties(ACol, ARow, state, false, false, true, brush, colorTo, cell.font, ha, va, ww);
        cell.color = brush.Color();
        cell.text = g.GetEditText(ACol, ARow);
        cell.type = g.ActiveEditorType();
        cell.flat = g.Look() == glSoft || g.Look() == glStudio || g.Look() == glXP || g.Look() == glListView;
    }
    TEditorRules EditorRules() override
    {
        TEditorRules r;
        r.excelDecimalSeparator = g.ExcelStyleDecimalSeparator;
        r.comboDefaultIndex = g.ComboDefaultIndex();
        r.autoComboDropSize = g.Navigation.AutoComboDropSize;
        r.directComboDrop = g.MouseActions.DirectComboDrop;
        r.directDateDrop = g.MouseActions.DirectDateDrop;
        r.maxEditLength = g.MaxEditLength();
        r.xyOffset = g.XYOffset();
        return r;
    }
    std::string StoredText(int col, int row) override { return g.GetCellEx(col, row); }
    std::u16string WideText(int col, int row) override { return g.GetWideCells(col, row); }
    TWinControl* ShowRichEditor(int col, int row, const TRect& box) override
    {
        g.ShowRichEditor(col, row, box);
        return g.RichEditor();
    }
    TEditLink* Link() override { return g.EditLink(); }
    TEditLinkHost* LinkHost() override { return &g.linkHost_; }
    void AdjustLink(int col, int row, TEditLink* link) override
    {
        if (g.OnGetEditorProp) g.OnGetEditorProp(&g, col, row, link);
    }
    void SetActiveControl(TWinControl* control) override { g.edit_.Attach(control); }
    char TakePendingChar() override { return g.edit_.TakeKey(); }
    // With typedWide_ set, a '?' is taken as the narrow form of that character and the wide one is
    // used. With typedWide_ zero, a '?' is just a question mark and goes the ordinary way.
    char16_t WideChar(char ch) override { return ch == '?' && g.typedWide_ ? g.typedWide_ : TGridEditorControls::WideChar(ch); }

private:
    TExStringGrid& g;
};

void TExStringGrid::ShowEditControl(int ACol, int ARow)
{
    edit_.Offer();
    // The remembered text belongs to the previous cell. Left in place, the same text typed into
    // this cell would count as already accepted, and CommitEditControl would skip the validation.
    keptControlText_.reset();
    TEditorView view(*this);
    TEditorSetup(view, ACol, ARow).Show();
}

// Gives the active control's value as one string, whatever the control is. The float and date
// spins are tested before the general spin case, which would return their raw text unformatted.
// Wide text comes back encoded and has to pass through DecodeWideStr before it is used as wide
// text.
std::string TExStringGrid::EditControlText()
{
    const TEditorType t = ActiveEditorType();
    if (t == edFloatSpinEdit) {
        try {
            return FloatCellText(GridSpin()->FloatValue());
        } catch (const EExGridError&) {
            return GridSpin()->Text();  // a format the grid cannot use keeps the typed text
        }
    }
    if (t == edDateSpinEdit) return DateCellText(GridSpin()->DateValue());
    if (IsSpinType(t)) return GridSpin()->Text();
    if (IsComboType(t)) return GridCombo()->Text();
    if (IsEditBtnType(t)) return GridEditBtn()->Text();
    if (t == edUnitEditBtn) return GridUnitEditBtn()->CellText();
    if (t == edUniEdit) return EncodeWideStr(GridUniEdit()->Text());
    if (IsUniComboType(t)) return EncodeWideStr(GridUniCombo()->Text());
    if (t == edCustom && EditLink()) return EditLink()->GetEditorValue();
    if (t == edRichEdit) return RichToString(RichEditor());
    if (IsDateType(t)) {
        TGridDatePicker* p = GetDateTimePicker();
        // A picker that is not checked means no date, so the value is the empty string and not the
        // date the picker still holds.
        if (!p->Checked()) return std::string();
        return t == edTimeEdit ? base::TimeToStr(p->DateTime()) : base::DateToStr(p->DateTime());
    }
    // Types with no value of their own to read, such as a check box or a button, report what the
    // cell already stores.
    return GetCellEx(GetRealCol(), Row());
}

// The counterpart of EditControlText: puts the current cell's content back into the active
// control. It serves after a validation, to show what the cell really holds, and in
// CancelEditControl, to undo the typing. GetEditText takes the shown column, the stored-text calls
// take the real one.
void TExStringGrid::LoadEditControl()
{
    const TEditorType t = ActiveEditorType();
    const int rc = GetRealCol(), r = Row();
    const std::string text = GetEditText(Col(), r);
    TCustomEdit* edit = nullptr;
    if (IsSpinType(t)) (edit = GridSpin())->SetText(text);
    else if (IsEditBtnType(t)) (edit = GridEditBtn())->SetText(text);
    else if (t == edUnitEditBtn) GridUnitEditBtn()->SetCellText(text);
    else if (t == edUniEdit) {
        GridUniEdit()->SetText(GetWideCells(rc, r));
        edit = GridUniEdit();
    }
    else if (IsComboType(t)) {
        TGridCombo* c = GridCombo();
        // SelectEqual runs first in any case. The text is skipped only when an item matched in a
        // csDropDownList combo, where the selected item is already what shows. With no match, or
        // in a combo that can be typed in, the text is set as well.
        if (!SelectEqual(*c, c->Items(), GetCellEx(rc, r)) || c->Style() != csDropDownList) c->SetText(text);
    } else if (IsUniComboType(t)) {
        TGridUniCombo* c = GridUniCombo();
        const WideString wide = GetWideCells(rc, r);
        if (!SelectEqual(*c, c->Items(), wide) || c->Style() != csDropDownList) c->SetText(wide);
    } else if (t == edCustom && EditLink()) EditLink()->SetEditorValue(text);
    else if (t == edRichEdit) CellToRich(rc, r, RichEditor());
    else if (IsDateType(t)) GetDateTimePicker()->LoadFromCell(GetCellEx(rc, r));
    if (edit) {
        // The caret goes behind the last character. The qualified call reads the base edit's text,
        // because the wide edit has a Text of its own in another string type. The controls that
        // leave edit null are not touched.
        edit->SetSelStart(int(edit->TCustomEdit::Text().size()));
        edit->Invalidate();
    }
}

// Takes the control's value into its cell through validation. True means the editing may go on to
// its end: the value was accepted, unchanged, or there was nothing to judge. False means it was
// refused or a judgement is still running.
bool TExStringGrid::CommitEditControl()
{
    const TEditorType t = ActiveEditorType();
    if (!EditActive() || IsTextEditorType(t) || t == edCheckBox || t == edButton) return true;
    // A validation handler that opens a message box moves the focus, which can lead back here.
    // Answering false keeps the editor open instead of judging the same value twice.
    if (Validating()) return false;
    // The edited cell, wherever rows have carried its record since the control opened.
    int rc = 0, r = 0;
    if (!JudgedCell(rc, r)) return true;  // its record is gone: nothing to judge
    // The spin's value within its limits, however the editor is left.
    if (IsSpinType(t)) GridSpin()->LimitValue();
    if (keptControlText_ && EditControlText() == *keptControlText_) return true;  // nothing new
    // The comparison needs the text as the editor was given it, and GetEditText wants the shown
    // column, so the real one is mapped back first.
    if (EditControlText() == GetEditText(RemapColInv(rc), r)) return true;  // the cell's own text: unchanged
    edit_.Offer();
    // Remembered to notice a cell that changed although the value was refused. If it held 5 and
    // holds 0 afterwards, the control is loaded again and shows 0; if it still holds 5, the
    // refused typing stays.
    const std::string before = GetCellEx(rc, r);
    bool valid;
    if (IsWideType(t)) valid = ValidateCellWide(DecodeWideStr(EditControlText()));
    else valid = ValidateCell(EditControlText());
    // A kept value, or the handler's replacement, shows as the cell holds it; a refused
    // one stays in the control to be mended.
    const bool here = JudgedCell(rc, r) && rc == GetRealCol() && r == Row();
    if (here && (valid || GetCellEx(rc, r) != before)) LoadEditControl();
    // Read after the reload, so it matches what the control now shows. A further commit of the
    // same text, like the one HideEditControl makes, then stops at the test above and does not
    // call the handler again.
    if (valid) keptControlText_ = EditControlText();
    TWinControl* ctl = EditorControl();
    // The focus returns to a refused value at once, except while the control is closing or while a
    // focus change is under way. In the second case CommitEditLeaving posts a message and Dispatch
    // does it later.
    if (!valid && !hidingControl_ && !focusBackLater_ && ctl && ctl->Visible() && ctl->CanFocus() && !ctl->Focused())
        ctl->SetFocus();
    return valid;
}

// Closes the active control: commit, close the editing, give the focus to the grid, then hide. The
// order matters, since hiding a window that has the focus would leave the focus to chance. The
// result of the commit is not looked at, so a refused value does not hold the control open here;
// callers that want that commit beforehand.
void TExStringGrid::HideEditControl(int ACol, int ARow)
{
    (void)ACol;
    (void)ARow;
    edit_.TakeKey();
    const TEditorType t = ActiveEditorType();
    if (!EditActive() || IsTextEditorType(t)) return;
    TWinControl* ctl = EditorControl();
    // While this is set, EditControlExit ignores the focus changes caused by the closing itself,
    // and CommitEditControl does not pull the focus back to the control.
    hidingControl_ = true;
    {
        // Runs only when the commit throws. The flag is cleared and the control hidden before the
        // exception goes on, so the grid is not left with a half-closed editor.
        base::ScopeFail undo([&] {
            hidingControl_ = false;
            edit_.Close();
            if (ctl) ctl->Hide();
        });
        if (!advance_.discarding) CommitEditControl();
    }
    edit_.Close();
    // The focus may sit in a child window of the control, such as the edit inside a combo, so
    // containment counts too. It has to be read before the control is disabled and hidden.
    const bool hadFocus = ctl && (ctl->Focused() || (FindFocusedControl() && ctl->ContainsControl(FindFocusedControl())));
    // The grid takes the focus while the control is still closing: it opens no editor then.
    {
        base::ScopeExit done([this] { hidingControl_ = false; });
        if (hadFocus && CanFocus()) SetFocus();
    }
    if (t == edCustom && EditLink()) {
        // A pop-up link is not made invisible itself; its form is hidden further down.
        // RestoreWinProc is called for both styles, so the link's control gets its own message
        // handling back.
        if (EditLink()->EditStyle != esPopup) EditLink()->SetVisible(false);
        EditLink()->RestoreWinProc();
        // The pop-up goes with the edit: no window stays behind.
        if (EditLink()->EditStyle == esPopup && EditLink()->PopupForm()) EditLink()->PopupForm()->Hide();
    } else if (ctl) {
        if (auto* cb = dynamic_cast<TCustomComboBox*>(ctl)) cb->SetDroppedDown(false);
        ctl->SetEnabled(false);
        ctl->Hide();
    }
    DoneEditing();
}

// Posts F2 to the grid as if it had been pressed. The editor therefore opens when the message loop
// gets there, not before this returns, and without a window handle nothing happens.
void TExStringGrid::ShowCellEdit()
{
    if (HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_F2, 0);
}

void TExStringGrid::HideCellEdit() { HideEditControl(Col(), Row()); }

// Ends the editing by a key. A Tab or arrow is played again to the grid, so it moves the current
// cell under the usual settings. AlwaysEdit is switched off only after that, for the focus change
// and the Return step, and the destructor restores it even if a handler throws.
void TExStringGrid::DoneInplaceEdit(Word Key, TShiftState Shift)
{
    struct Restore {
        TExStringGrid* g;
        bool always;
        ~Restore()
        {
            g->Navigation.AlwaysEdit = always;
            g->inDoneInplaceEdit_ = false;
        }
    } restore{this, Navigation.AlwaysEdit};
    inDoneInplaceEdit_ = true;
    HideInplaceEdit();
    // The four arrows have consecutive codes, 37 to 40, so one range covers them. KeyDown takes
    // its key by reference and may change it; the copy leaves Key as it was for the test below.
    if (Key == VK_TAB || (Key >= VK_LEFT && Key <= VK_DOWN)) {
        Word k = Key;
        KeyDown(k, Shift);
    }
    Navigation.AlwaysEdit = false;
    if (CanFocus()) SetFocus();
    if (Key == VK_RETURN) AdvanceEdit(Col(), Row(), false, true, true, false);
}

// Loads the cell's content over the typing, then closes with discarding set, which makes
// HideEditControl skip the commit. Escape is neither a move nor Return, so DoneInplaceEdit just
// closes and gives the grid the focus.
void TExStringGrid::CancelEditControl(TShiftState Shift)
{
    LoadEditControl();
    advance_.discarding = true;
    base::ScopeExit done([this] { advance_.discarding = false; });
    DoneInplaceEdit(VK_ESCAPE, Shift);
}

void TExStringGrid::EditControlExit(TWinControl* Control, TWinControl* NewFocus)
{
    (void)Control;
    if (!EditActive() || IsTextEditorType(ActiveEditorType()) || inDoneInplaceEdit_ || hidingControl_) return;
    // The judge's own window (a message box) has the focus while the value is judged: the
    // control stays, for the value to be mended when the judgement ends.
    if (Validating()) return;
    // Back to the grid itself: the move of the current cell judges the value. A check box
    // or a button has no value to judge: leaving it, also for the grid (Shift+Tab), ends it.
    const TEditorType t = ActiveEditorType();
    if (NewFocus == this && t != edCheckBox && t != edButton) return;
    if (!NewFocus) {
        if (HandleAllocated()) PostMessage(Handle(), kCheckEditFocus, 0, 0);
        return;
    }
    // Another control of the window: a refused value keeps the control open with the keys.
    if (!CommitEditLeaving(NewFocus)) return;
    HideInplaceEdit();
    FocusOnReturn(this);  // left for another window: the grid has the keys when this one has them again
}

// Tells whether the focus may leave. Going nowhere, to the grid or to another form is let through
// without judging; inside the same form the value must pass first.
bool TExStringGrid::CommitEditLeaving(TWinControl* NewFocus)
{
    if (!NewFocus || NewFocus == this || GetParentForm(NewFocus) != GetParentForm(this)) return true;
    // Taken now, in the middle of the focus change, the focus would go on to the new control.
    const bool was = std::exchange(focusBackLater_, true);
    base::ScopeExit back([&] { focusBackLater_ = was; });
    if (CommitEdit()) return true;
    // Posted instead of done now, because the system is still moving the focus. Dispatch gives it
    // back once that has ended.
    if (HandleAllocated()) PostMessage(Handle(), kEditorFocusBack, 0, 0);
    return false;
}

// Handles the grid's two posted messages and passes the rest to the base class. Time goes by
// between posting and arrival, so the state is tested again: the editor may have closed meanwhile,
// or a judgement may have begun.
void TExStringGrid::Dispatch(TMessage& m)
{
    if (m.Msg == kEditorFocusBack) {
        if (Validating() || !EditActive()) return;
        TWinControl* ed = IsTextEditorType(ActiveEditorType()) ? InplaceEditor() : EditorControl();
        if (ed && ed->Visible() && ed->CanFocus() && !ed->Focused()) ed->SetFocus();
        return;
    }
    if (m.Msg != kCheckEditFocus) {
        TBaseGrid::Dispatch(m);
        return;
    }
    if (!EditActive() || IsTextEditorType(ActiveEditorType()) || inDoneInplaceEdit_ || Validating()) return;
    TWinControl* focus = FindFocusedControl();
    TWinControl* ctl = EditorControl();
    // Focus on the grid, the control or a child of the control means the editing goes on. Anything
    // else closes the editor, including no focused control at all.
    if (focus == this || (ctl && focus && (focus == ctl || ctl->ContainsControl(focus)))) return;
    HideInplaceEdit();
    FocusOnReturn(this);
}

// The handler works on a copy and the caller gets that copy back; without a handler the text
// returns unchanged.
std::string TExStringGrid::EllipsClick(const std::string& S)
{
    std::string s = S;
    if (OnEllipsClick) OnEllipsClick(this, GetRealCol(), Row(), s);
    return s;
}

void TExStringGrid::ComboChange(TObject* Sender)
{
    auto* combo = dynamic_cast<TCustomComboBox*>(Sender);
    if (!combo) return;
    const int i = combo->ItemIndex();
    // With nothing selected the index is -1, and the handlers get an empty text and a null object
    // instead of a read outside the list.
    const std::string text = i >= 0 ? combo->Items().Get(i) : std::string();
    if (OnComboChange) OnComboChange(this, Col(), GetRowEx(), i, text);
    if (OnComboObjectChange)
        OnComboObjectChange(this, Col(), GetRowEx(), i, text,
                            i >= 0 ? static_cast<TObject*>(combo->Items().GetObject(i)) : nullptr);
}

void TExStringGrid::ComboCloseUp()
{
    if (OnComboCloseUp) OnComboCloseUp(this, Row(), Col());
}

// Typing in the combo's edit: no item is selected.
void TExStringGrid::ComboEditChange(const std::string& Text)
{
    if (OnComboChange) OnComboChange(this, Col(), GetRowEx(), -1, Text);
}

void TExStringGrid::ClearComboString() { GridCombo()->Items().Clear(); }
void TExStringGrid::AddComboString(const std::string& S) { GridCombo()->Items().Add(S); }

void TExStringGrid::AddComboStringObject(const std::string& S, TObject* AObject)
{
    TListItems& items = GridCombo()->Items();
    // Add returns the index of the new item, so the object lands on that item and not on an equal
    // one added earlier.
    items.PutObject(items.Add(S), AObject);
}

// Deletes one item per call, so a text that is in the list twice needs two calls. False means it
// was not there.
bool TExStringGrid::RemoveComboString(const std::string& S)
{
    TListItems& items = GridCombo()->Items();
    const int i = items.IndexOf(S);
    if (i < 0) return false;
    items.Delete(i);
    return true;
}

// What is passed on is the item's index, not its text. Fill the list first: an item added or
// removed above it later makes the index point to another one.
bool TExStringGrid::SetComboSelectionString(const std::string& S)
{
    const int i = GridCombo()->Items().IndexOf(S);
    if (i < 0) return false;
    edit_.SetComboDefault(i);
    return true;
}

int TExStringGrid::GetComboCount() { return GridCombo()->Items().Count(); }

void TExStringGrid::SubclassProc(TMessage& Message)
{
    // Without this answer the dialog handling would take Tab and the arrows for moving between
    // controls. With goTabs the editor must see them itself.
    if (Message.Msg == WM_GETDLGCODE && (Options() & goTabs)) {
        Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
        return;
    }
    linkHost_.PassOn(Message);
}

void TExStringGrid::KeyUp(Word& Key, TShiftState Shift)
{
    const Word key = Key;
    // Moves, Insert and Delete end a type-to-find prefix (Home does not).
    if ((key >= VK_PRIOR && key <= VK_END) || (key >= VK_LEFT && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE)
        SearchText.clear();
    TBaseGrid::KeyUp(Key, Shift);
    if (Navigation.AlwaysEdit && ((key >= VK_LEFT && key <= VK_DOWN) || (key == VK_TAB && (Options() & goTabs))))
        ShowInplaceEdit();
}

void TExStringGrid::ControlEditKey(TObject* Sender, char Key)
{
    // Copied before ControlExit, which may clear or change the record of the control being left;
    // the advance below still needs the cell and the id.
    const TPoint cell = htmlControl_.htmlControlCell;
    const std::string id = htmlControl_.htmlControlID;
    ControlExit(Sender);
    // Return goes back to the grid and stays on the cell. With AdvanceAuto, Tab moves on to the
    // next cell; without it, the step goes from the noted control within the HTML editing.
    if (Key == '\r' || Navigation.AdvanceAuto) {
        if (CanFocus()) SetFocus();
        if (Key == '\t') AdvanceEdit(Col(), Row(), true, false, true, false);
        return;
    }
    AdvanceHTMLEdit(RemapColInv(cell.X), cell.Y, id);
}

// ---------------------------------------------------------------- fixed cells

void TExStringGrid::StartFixedEdit(int ACol, int ARow)
{
    TGridTransEdit* e = FixedCellEditor();
    // The one fixed-cell editor is shared. If it is still open on another cell, that editing must
    // end first, and a refusal leaves it where it is.
    if (e->Visible() && !e->StopEdit()) return;
    bool can = true;
    GetCellReadOnly(RemapCol(ACol), ARow, can);
    if (!can) return;
    const TRect r = ShownRect(TCustomGrid::CellRect(ACol, ARow));
    if (IsRectEmpty(r)) return;
    // One pixel stays free on each side, so the cell's lines remain visible: a cell 64 by 20 gives
    // an editor of 62 by 18.
    e->SetBounds(r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2);
    e->SetText(GetCellEx(RemapCol(ACol), ARow));
    e->Col = ACol;
    e->Row = ARow;
    e->Show();
    if (e->CanFocus()) e->SetFocus();
}

// Carries the noted press from grid to screen to edit coordinates and puts the caret at the
// character there. A point outside the edit leaves the caret alone and the request standing.
void TExStringGrid::PlaceCaretFromMouse(TCustomEdit* edit)
{
    if (!CaretFromMouse() || !edit) return;
    const TPoint p = edit->ScreenToClient(ClientToScreen(caretPoint_));
    if (!PtInRect(edit->ClientRect(), p)) return;
    edit->SetSelStart(edit->CharFromPos(p));
    edit_.DropMouseCaret();
}

// Notes where the mouse went down, for PlaceCaretFromMouse, and starts the fixed-cell editor when
// the settings ask for it. True means the press was meant for that editor, even if StartFixedEdit
// then opened none.
bool TExStringGrid::EditPress(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && MouseActions.CaretPositioning) {
        edit_.AskMouseCaret();
        caretPoint_ = TPoint{X, Y};
    }
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.X < 0 || cell.Y < 0) return false;
    const bool dbl = Shift & ssDouble;
    // The second press of a double click does not count as a left click, so fceLeftClick and
    // fceDblClick do not both answer to it.
    auto asked = [&](TGridFixedCellEdit how) {
        return (how == fceDblClick && dbl && Button == mbLeft) || (how == fceLeftClick && !dbl && Button == mbLeft) ||
               (how == fceRightClick && Button == mbRight);
    };
    // A cell in the fixed corner is both, so either of the two settings is enough to open it.
    const bool fixedRow = cell.Y < FixedRows(), fixedCol = cell.X < FixedCols();
    if ((fixedRow && asked(MouseActions.FixedRowsEdit)) || (fixedCol && asked(MouseActions.FixedColsEdit))) {
        StartFixedEdit(cell.X, cell.Y);
        return true;
    }
    return false;
}

}  // namespace grid
