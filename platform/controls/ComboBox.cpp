// The combo box. A map of this file, top to bottom:
// - Its parts: the edit (TComboEdit) and the drop-down list (TComboList).
// - TCustomComboBox: items, the edit and list, the window's parameters, style (the parts
//   made again), item height, bounds, the button's rectangle and the parts' layout.
// - Text and selection: the chosen item's text shown, SetText, SetItemIndex, the edit's
//   selection, moving the selection and choosing from the list.
// - Dropping down and closing up; focus leaving.
// - Notifications and events: CNCommand, Change, Select, DropDown, CloseUp, owner drawing.
// - Messages: Dispatch, DefaultHandler, the parts' window procedure, focus, font, enabled.
// - Mouse and keys: a press on the button, the arrows and F4, typed characters.
// - Painting.
#include "platform/controls/ComboBox.h"

#include <QWidget>

#include "base/StrUtils.h"
#include "platform/Private.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/controls/Edit.h"
#include "platform/graphics/GDI.h"

namespace platform {

// ---------------------------------------------------------------- the parts

// The edit part: its messages go through the combo box's ComboWndProc first.
class TCustomComboBox::TComboEdit : public TCustomEdit {
public:
    // combo_ is set before the body runs, because a message sent by the calls there goes through
    // WndProc, which uses it. Messages from the base constructor do not reach that override yet.
    explicit TComboEdit(TCustomComboBox* combo) : TCustomEdit(combo), combo_(combo)
    {
        SetBorderStyle(bsNone);
        SetAutoSize(false);
        SetTabStop(false);
        SetParentColor(true);
        SetParent(combo);
    }
    void WndProc(TMessage& m) override { combo_->ComboWndProc(m, this); }
    // The pointer over the edit part is over the combo box: it enters and leaves the box.
    TControl* PointerOwner() override { return combo_; }
    bool WantsWideChars() const override { return combo_->WantsWideChars(); }
    std::u16string ShownText() const override { return combo_->ShownEditText(Text()); }
    using TCustomEdit::ShownTextChanged;
    // The way back to the edit's own handling. ComboWndProc has to use this and not WndProc, which
    // would lead straight back to it.
    void Inherited(TMessage& m) { TCustomEdit::WndProc(m); }
    void Change() override
    {
        TCustomEdit::Change();
        // With settingText_ on, the combo box itself is writing the text, so it is neither copied
        // back nor reported. Only a change that starts in the edit, such as typing, sends
        // CBN_EDITCHANGE.
        if (combo_->settingText_) return;
        combo_->settingText_ = true;
        combo_->TCustomControl::SetText(Text());
        combo_->settingText_ = false;
        combo_->Notify(CBN_EDITCHANGE);
    }

private:
    TCustomComboBox* combo_;
};

// The list: in a window of its own that takes no focus and, while shown, the mouse;
// for csSimple a child below the edit.
class TCustomComboBox::TComboList : public TCustomListBox {
public:
    // A drop-down list gets no parent and a csSimple list gets the combo box. RecreateParts relies
    // on that to tell which kind it has.
    TComboList(TCustomComboBox* combo, bool popup) : TCustomListBox(combo), combo_(combo), popup_(popup)
    {
        ControlStyle &= ~csCaptureMouse;  // the drop-down holds the capture itself
        SetTabStop(false);
        if (popup) {
            SetBorderStyle(lbsNone);
            TControl::SetVisible(false);
        } else {
            SetParent(combo);
        }
    }
    void CreateParams(TCreateParams& params) override
    {
        TCustomListBox::CreateParams(params);
        if (!popup_) return;
        // A child window would be clipped to its parent; as a topmost popup the list can reach
        // beyond the form.
        params.Style = (params.Style & ~DWORD(WS_CHILD)) | WS_POPUP | WS_BORDER;
        params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    }
    bool CanFocus() const override { return false; }  // the combo box keeps the focus
    // A menu opening or the program losing the keyboard closes the list.
    void WMCancelMode(TWMCancelMode& m) override
    {
        TCustomListBox::WMCancelMode(m);
        if (popup_ && m.WParam == CANCEL_FOR_MENU_OR_PROGRAM && combo_->DroppedDown()) combo_->SetDroppedDown(false);
    }
    std::u16string ShownItemText(int Index) const override { return combo_->ShownItemText(Index); }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        if (!popup_) {
            if (combo_->CanFocus() && !combo_->ComboFocused()) combo_->SetFocus();
            TCustomListBox::MouseDown(Button, Shift, X, Y);
            return;
        }
        // A press outside closes the list without a choice.
        if (!PtInRect(ClientRect(), Point(X, Y))) {
            // The capture sends presses anywhere to the list, so the point can lie outside its
            // client area.
            combo_->SetDroppedDown(false);
            return;
        }
        const int i = ItemAtPos(Point(X, Y), true);
        // Marks the row in the list only. The combo box takes it over when the mouse button is
        // released, in MouseUp.
        if (i >= 0) SetItemIndex(i);
        // Skips the list box's own MouseDown, as the row has been set already.
        TControl::MouseDown(Button, Shift, X, Y);
    }
    void MouseMove(TShiftState Shift, int X, int Y) override
    {
        if (popup_) {
            const int i = ItemAtPos(Point(X, Y), true);
            if (i >= 0) SetItemIndex(i);  // the row under the mouse lights up
        }
        TCustomListBox::MouseMove(Shift, X, Y);
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        TCustomListBox::MouseUp(Button, Shift, X, Y);
        if (!popup_ || Button != mbLeft) return;
        // A release off the rows chooses nothing and leaves the list open, so letting go of the
        // press that opened it does no harm.
        const int i = ItemAtPos(Point(X, Y), true);
        if (i >= 0) combo_->ChooseFromList(i);
    }
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override
    {
        if (combo_->OwnerDrawn()) combo_->DrawListItem(Canvas(), Index, Rect, State);
        else TCustomListBox::DrawItem(Index, Rect, State);
    }
    void MeasureItem(int Index, int& Height) override { combo_->MeasureItem(Index, Height); }
    void DblClick() override
    {
        TCustomListBox::DblClick();
        if (!popup_) combo_->Notify(CBN_DBLCLK);
    }

protected:
    void SelectionChanged() override
    {
        // A drop-down's selection just follows the mouse and must not touch the combo box, or
        // closing without a choice would still change it. In a csSimple box the list's selection
        // is the box's.
        if (!popup_) combo_->MoveSelection(ItemIndex());
    }
    unsigned TopLevelFlags() const override { return popup_ ? unsigned(Qt::ToolTip | Qt::FramelessWindowHint) : 0u; }
    bool IsTopLevel() const override { return popup_ && !Parent(); }

private:
    TCustomComboBox* combo_;
    bool popup_;
};

// ---------------------------------------------------------------- TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomControl(AOwner), items_(std::make_unique<TListItems>())
{
    ControlStyle &= ~(csCaptureMouse | csClickEvents);  // a click is a change of selection
    SetColor(clWindow);
    SetTabStop(true);
    // Keeps the same item selected as rows shift: with item 2 selected, an insertion at 2 makes it
    // 3. An index of -1 is below any row and stays.
    items_->OnInserted = [this](int index) {
        if (itemIndex_ >= index) ++itemIndex_;
    };
    // Deleting the selected item leaves no selection; deleting one before it moves the index down
    // by one.
    items_->OnDeleted = [this](int index) {
        if (itemIndex_ == index) itemIndex_ = -1;
        else if (itemIndex_ > index) --itemIndex_;
    };
    items_->OnMoved = [this](int from, int to) { itemIndex_ = MovedIndex(itemIndex_, from, to); };
    items_->OnCleared = [this] {
        itemIndex_ = -1;
        // Without an edit the text can only be that of an item, so it empties with the items. An
        // edit keeps what it shows.
        if (!EditStyle()) ShowItemText();
    };
    items_->OnChanged = [this] {
        // The list is a copy of items_, filled only while it can be seen. Changes made while it is
        // closed reach it when SetDroppedDown calls this handler again.
        if (list_ && (style_ == csSimple || dropped_)) {
            TListItems& l = list_->Items();
            l.BeginUpdate();
            l.Clear();
            for (int i = 0; i < items_->Count(); ++i) l.AddObject(items_->Get(i), items_->GetObject(i));
            l.EndUpdate();
            // Emptying the list lost its selection, so it is set again after the refill.
            list_->SetItemIndex(itemIndex_);
        }
        Invalidate();
    };
    // Comes after the handlers are set, because it calls OnChanged to fill a new list.
    RecreateParts();
    // The height of 0 is a placeholder that SetBounds replaces with one row's height in every
    // style but csSimple.
    SetBounds(0, 0, 145, 0);
}

TCustomComboBox::~TCustomComboBox()
{
    // The parts go first: their messages pass through this control.
    if (list_ && GetCaptureControl() == list_) SetCaptureControl(nullptr);
    // Runs in the destructor's body, while items_ and the other members still exist for messages
    // the parts send as they go.
    delete edit_;
    edit_ = nullptr;
    delete list_;
    list_ = nullptr;
}

TListItems& TCustomComboBox::Items() { return *items_; }
void TCustomComboBox::Clear()
{
    items_->Clear();
    // Clearing the items leaves an edit's text alone, so it is emptied separately. Without an edit
    // there is nothing left to do here.
    SetText("");
}
bool TCustomComboBox::Sorted() const { return items_->Sorted(); }
void TCustomComboBox::SetSorted(bool Value) { items_->SetSorted(Value); }
TWinControl* TCustomComboBox::EditControl() const { return edit_; }
TCustomListBox* TCustomComboBox::ListControl() const { return list_; }
bool TCustomComboBox::ComboFocused() const { return Focused() || (edit_ && edit_->Focused()); }
bool TCustomComboBox::DroppedDown() const { return dropped_; }

void TCustomComboBox::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // A csSimple box has no frame round the whole: its edit and list stand as separate boxes with
    // a gap between them.
    if (style_ == csSimple) return;
    if (ctl3D_) params.ExStyle |= WS_EX_CLIENTEDGE;
    else params.Style |= WS_BORDER;
}

void TCustomComboBox::SetCtl3D(bool Value)
{
    if (Value == ctl3D_) return;
    ctl3D_ = Value;
    RecreateWnd();
    // The height includes FrameWidth(), so the bounds are set again to have SetBounds work it out
    // anew.
    SetBounds(Left(), Top(), Width(), Height());
}

void TCustomComboBox::CreateWnd()
{
    TCustomControl::CreateWnd();
    LayoutParts();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (Value == style_) return;
    // Has to precede the change of style_: SetDroppedDown returns at once for csSimple, so an open
    // list would stay open. It also needs the list that RecreateParts may delete.
    SetDroppedDown(false);
    style_ = Value;
    RecreateParts();
    RecreateWnd();
    SetBounds(Left(), Top(), Width(), Height());
}

// Brings edit and list in line with style_. A part that still fits is kept; one that doesn't is
// deleted, and a missing one is made with the settings held in the combo box.
void TCustomComboBox::RecreateParts()
{
    if (edit_ && !EditStyle()) {
        delete edit_;
        edit_ = nullptr;
    }
    if (!edit_ && EditStyle()) {
        edit_ = new TComboEdit(this);
        edit_->SetSubComponent(true);
        if (style_ == csSimple) edit_->SetBorderStyle(bsSingle);
        edit_->SetMaxLength(maxLength_);
        edit_->SetText(Text());
        // The edit before the list among its parts, as in a box made with both, whatever
        // styles came between.
        if (list_) {
            // Removing and inserting again puts the list behind the new edit in the order of
            // components.
            RemoveComponent(list_);
            InsertComponent(list_);
        }
    }
    const bool wantPopup = style_ != csSimple;
    // The list is of the wrong kind if it has a parent when a drop-down is wanted, or none when
    // csSimple needs a child.
    if (list_ && (list_->Parent() != nullptr) == wantPopup) {
        if (GetCaptureControl() == list_) SetCaptureControl(nullptr);
        delete list_;
        list_ = nullptr;
    }
    if (!list_) {
        list_ = new TComboList(this, wantPopup);
        list_->SetSubComponent(true);
    }
    list_->SetStyle(style_ == csOwnerDrawVariable ? lbOwnerDrawVariable
                    : OwnerDrawn()                ? lbOwnerDrawFixed
                                                  : lbStandard);
    // A list just made is empty, and a csSimple box shows it at once, so it is filled here.
    if (items_->OnChanged) items_->OnChanged();
    LayoutParts();
}

int TCustomComboBox::MeasureHeight() const
{
    // Measures on a bitmap of one pixel, so the height is known before the control has a window.
    TBitmap measure(1, 1);
    measure.Canvas()->Font().Assign(*const_cast<TCustomComboBox*>(this)->Font());
    return measure.Canvas()->TextHeight("Wg");
}

// 0 stands for automatic: the text height plus 2, so 15 for text 13 high.
int TCustomComboBox::ItemHeight() const { return itemHeight_ > 0 ? itemHeight_ : MeasureHeight() + 2; }

void TCustomComboBox::SetItemHeight(int Value)
{
    // Zero or a negative value goes back to the automatic height.
    itemHeight_ = std::max(0, Value);
    if (list_) list_->SetItemHeight(ItemHeight());
    SetBounds(Left(), Top(), Width(), Height());
    Invalidate();
}

// The height passed in counts for csSimple only, so callers can pass Height() just to have it
// recomputed. Text 13 high and a FrameWidth of 2 give 15 + 2 + 4 = 21.
void TCustomComboBox::SetBounds(int l, int t, int w, int h)
{
    // Every style but the simple one is as high as one row.
    if (style_ != csSimple) h = ItemHeight() + 2 + 2 * FrameWidth();
    TCustomControl::SetBounds(l, t, w, h);
    LayoutParts();
}

void TCustomComboBox::WMSize(TWMSize& m)
{
    TCustomControl::WMSize(m);
    LayoutParts();
}

TRect TCustomComboBox::ButtonRect() const
{
    // The empty rectangle holds no point, so a csSimple box has nothing to press.
    if (style_ == csSimple) return TRect{};
    const TRect c = ClientRect();
    return Rect(std::max(0, c.Right - GetSystemMetrics(SM_CXVSCROLL)), 0, c.Right, c.Bottom);
}

void TCustomComboBox::LayoutParts()
{
    const TRect c = ClientRect();
    const int eh = MeasureHeight() + 2;
    if (list_) list_->SetItemHeight(ItemHeight());
    if (style_ == csSimple) {
        if (edit_) edit_->SetBounds(0, 0, c.Width(), eh + 4);
        // For text 13 high, eh is 15: the edit takes rows 0 to 19 and the list starts at 21, which
        // leaves it 79 of a client 100 high. A client too low for a list gives height 0.
        if (list_) list_->SetBounds(0, eh + 6, c.Width(), std::max(0, c.Height() - eh - 6));
        return;
    }
    // The edit is centred and ends one pixel before the button: it starts at 2 and is
    // ButtonRect().Left - 3 wide. A drop-down list gets its bounds only when it opens.
    if (edit_) edit_->SetBounds(2, std::max(0, (c.Height() - eh) / 2), std::max(0, ButtonRect().Left - 3), eh);
}

// ---------------------------------------------------------------- text and selection

void TCustomComboBox::ShowItemText()
{
    const std::string s = itemIndex_ >= 0 && itemIndex_ < items_->Count() ? items_->Get(itemIndex_) : std::string();
    // While this is set, the edit's Change stays quiet, so showing an item's text does not count
    // as typing.
    settingText_ = true;
    if (edit_) {
        edit_->SetText(s);
        if (edit_->Focused()) edit_->SelectAll();
    }
    TCustomControl::SetText(s);
    settingText_ = false;
    Invalidate();
}

void TCustomComboBox::SetText(const std::string& s)
{
    if (settingText_) {
        TCustomControl::SetText(s);
        return;
    }
    if (!EditStyle()) {
        // Without an edit the text can only be one of the items; any other text clears the
        // selection.
        SetItemIndex(items_->IndexOf(s));
        return;
    }
    // The edit and the control's own text are set together without a notification. itemIndex_
    // stays as it is, so afterwards the text may differ from the selected item's.
    settingText_ = true;
    if (edit_) edit_->SetText(s);
    TCustomControl::SetText(s);
    settingText_ = false;
}

void TCustomComboBox::SetItemIndex(int Value)
{
    if (Value < -1 || Value >= items_->Count()) Value = -1;
    // Comparing the index alone is not enough: after typing over an item, setting the same index
    // again has to bring its text back. Setting -1 when nothing is selected keeps the typed text.
    if (Value == itemIndex_ && (Value < 0 || Text() == items_->Get(Value))) return;
    itemIndex_ = Value;
    ShowItemText();  // -1 empties the edit as well
    // No CBN_SELCHANGE is sent from here. In a csSimple box the list may report back through
    // MoveSelection, which returns because itemIndex_ has this value already.
    if (list_) list_->SetItemIndex(Value);
}

void TCustomComboBox::SetMaxLength(int Value)
{
    // Kept here as well as in the edit, so that an edit made later by RecreateParts gets the same
    // limit.
    maxLength_ = std::max(0, Value);
    if (edit_) edit_->SetMaxLength(maxLength_);
}

int TCustomComboBox::SelStart() const { return edit_ ? edit_->SelStart() : 0; }
void TCustomComboBox::SetSelStart(int Value)
{
    if (edit_) edit_->SetSelStart(Value);
}
int TCustomComboBox::SelLength() const { return edit_ ? edit_->SelLength() : 0; }
void TCustomComboBox::SetSelLength(int Value)
{
    if (edit_) edit_->SetSelLength(Value);
}
void TCustomComboBox::SelectAll()
{
    if (edit_) edit_->SelectAll();
}

// A change of selection made by the user, from the keys or a csSimple list. Unlike SetItemIndex it
// notifies, and the new text is shown while CBN_SELCHANGE is handled.
void TCustomComboBox::MoveSelection(int index)
{
    if (index < 0 || index >= items_->Count() || index == itemIndex_) return;
    // Stored before the list is told, since the list may call back here and the equal index then
    // ends the round.
    itemIndex_ = index;
    if (list_) list_->SetItemIndex(index);
    Invalidate();
    Notify(CBN_SELCHANGE);
}

void TCustomComboBox::ChooseFromList(int index)
{
    const bool valid = index >= 0 && index < items_->Count();
    // The item picked is the selection and its text the combo box's, also when it was the
    // selection already but typing had put another text in the edit.
    const bool changed = valid && (index != itemIndex_ || Text() != items_->Get(index));
    // Done after `changed` is worked out, which compares with the old selection. An index of -1,
    // as for Return with no row marked, leaves the selection alone and just closes the list.
    if (valid) itemIndex_ = index;
    Notify(CBN_SELENDOK);
    // Closing comes before CBN_SELCHANGE, so an OnCloseUp handler already sees the new index but
    // still the old text, which CNCommand replaces afterwards.
    SetDroppedDown(false);
    if (changed) Notify(CBN_SELCHANGE);
}

// ---------------------------------------------------------------- dropping down

void TCustomComboBox::SetDroppedDown(bool Value)
{
    if (Value == dropped_ || style_ == csSimple || !list_) return;
    if (!Value) {
        if (inCloseUp_) return;
        inCloseUp_ = true;
        // Cleared before the list hides and before the handler runs, so a further close request
        // from either returns at the top.
        dropped_ = false;
        list_->Hide();
        Invalidate();
        Notify(CBN_CLOSEUP);
        inCloseUp_ = false;
        return;
    }
    if (!Enabled()) return;
    Notify(CBN_DROPDOWN);  // the handler may still fill the list
    // Has to be set before OnChanged is called, which fills a drop-down only while dropped_ is
    // true. The row heights below need the filled list.
    dropped_ = true;
    if (items_->OnChanged) items_->OnChanged();
    int rows = 0;
    // Adds up the real row heights, as owner-drawn rows may differ, for at most dropDownCount_
    // rows. An empty list still gets the height of one row.
    for (int i = 0; i < std::min(items_->Count(), dropDownCount_); ++i) rows += list_->ItemRect(i).Height();
    if (rows == 0) rows = ItemHeight();
    const int f = FrameWidth();
    // The client area starts a frame's width inside the control, so -f and Height() - f are the
    // outer left and bottom edges.
    const TPoint below = ClientToScreen(Point(-f, Height() - f));
    // The 2 pixels are for the list's border above and below the rows.
    const int w = std::max(Width(), droppedWidth_), h = rows + 2;
    // On a screen 1080 high, a list of 102 under a control 21 high that ends at 1040 would reach
    // 1142, so it goes to 1040 - 21 - 102 = 917. If it fits neither way, it stays below.
    int y = below.Y;
    // Above the control when the screen ends below it.
    if (y + h > GetSystemMetrics(SM_CYSCREEN) && below.Y - Height() - h >= 0) y = below.Y - Height() - h;
    list_->SetBounds(below.X, y, w, h);
    list_->SetTopIndex(std::max(0, itemIndex_));
    list_->SetItemIndex(itemIndex_);
    ShowWithoutActivating(list_);
    // With the capture the list sees presses outside itself too, which is how such a press closes
    // it.
    SetCaptureControl(list_);
    Invalidate();
}

void TCustomComboBox::FocusLeft(TWinControl* focus)
{
    // Focus passing between the combo box and its own edit does not count as leaving.
    if (focus == this || (edit_ && focus == edit_)) return;
    SetDroppedDown(false);
    Invalidate();
}

// ---------------------------------------------------------------- notifications and events

void TCustomComboBox::Notify(Word code)
{
    // Sends the code to the control itself in the high word, where CNCommand reads it. Without a
    // window the handle is null, and none is created for this.
    Perform(CN_COMMAND, MakeWParam(0, code), LPARAM(HandleAllocated() ? Handle() : nullptr));
}

void TCustomComboBox::CNCommand(TMessage& m)
{
    switch (m.WParamHi()) {
    case CBN_SELCHANGE:
        // The text is brought up to date first, so that Click and Select handlers read the new
        // item's text.
        ShowItemText();
        Click();
        Select();
        break;
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    case CBN_DBLCLK: DblClick(); break;
    default: break;
    }
}

void TCustomComboBox::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Select()
{
    if (OnSelect) OnSelect(this);
    else Change();
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::MeasureItem(int Index, int& Height)
{
    // Without a handler Height keeps the value the list passed in.
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    // Relies on the brush and font that DrawListItem or Paint set for the row's state.
    Canvas()->FillRect(Rect);
    if (Index >= 0 && Index < items_->Count()) DrawItemText(Canvas(), Rect, ShownItemText(Index));
}

std::u16string TCustomComboBox::ShownItemText(int Index) const { return AnsiToWide(items_->Get(Index)); }
std::u16string TCustomComboBox::ShownEditText(const std::string& text) const { return AnsiToWide(text); }

void TCustomComboBox::ShownTextChanged()
{
    if (edit_) edit_->ShownTextChanged();
    Invalidate();
    if (list_) list_->Invalidate();
}

// Owner-drawn rows of the list draw through the combo box's canvas, put on the list's DC.
void TCustomComboBox::DrawListItem(TCanvas* target, int Index, const TRect& Rect, TOwnerDrawState State)
{
    static_cast<TControlCanvas*>(Canvas())->PaintOn(target->Handle(), [&] {
        TCanvas* c = Canvas();
        // Font and brush are set for each row, so what a handler does to them for one row does not
        // carry over to the next.
        c->Font().Assign(*Font());
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor((State & odSelected) ? clHighlight : Color());
        if (State & odSelected) c->Font().SetColor(clHighlightText);
        DrawItem(Index, Rect, State);
    });
}

// ---------------------------------------------------------------- messages

void TCustomComboBox::Dispatch(TMessage& m)
{
    if (m.Msg == CN_COMMAND) CNCommand(m);
    else TCustomControl::Dispatch(m);
}

void TCustomComboBox::DefaultHandler(TMessage& m)
{
    switch (m.Msg) {
    case CB_ADDSTRING: m.Result = items_->Add(reinterpret_cast<const char*>(m.LParam)); return;
    case CB_DELETESTRING:
        // An index out of range deletes nothing, and the result is the count either way.
        if (int(m.WParam) >= 0 && int(m.WParam) < items_->Count()) items_->Delete(int(m.WParam));
        m.Result = items_->Count();
        return;
    case CB_GETCOUNT: m.Result = items_->Count(); return;
    case CB_GETCURSEL: m.Result = itemIndex_; return;
    // Selects without a notification. An index out of range clears the selection, so the result is
    // then -1.
    case CB_SETCURSEL: SetItemIndex(int(m.WParam)); m.Result = itemIndex_; return;
    case CB_RESETCONTENT: items_->Clear(); return;
    case CB_SHOWDROPDOWN: SetDroppedDown(m.WParam != 0); m.Result = 1; return;
    case CB_GETDROPPEDSTATE: m.Result = dropped_; return;
    case CB_GETDROPPEDWIDTH: m.Result = std::max(Width(), droppedWidth_); return;
    case CB_SETDROPPEDWIDTH:
        SetDroppedWidth(int(m.WParam));
        m.Result = std::max(Width(), droppedWidth_);
        return;
    case CB_GETITEMHEIGHT: m.Result = ItemHeight(); return;
    case CB_SETITEMHEIGHT: SetItemHeight(int(m.LParam)); return;
    case CB_FINDSTRINGEXACT: {
        const std::string s = m.LParam ? reinterpret_cast<const char*>(m.LParam) : "";
        m.Result = -1;
        // Starts at the row after WParam, so -1 begins at row 0 and 2 at row 3.
        for (int i = std::max(0, int(m.WParam) + 1); i < items_->Count(); ++i)
            if (base::CompareText(items_->Get(i), s) == 0) {
                m.Result = i;
                break;
            }
        // Nothing further down matched, so IndexOf looks through the whole list and finds rows
        // before the start too.
        if (m.Result < 0) m.Result = items_->IndexOf(s);
        return;
    }
    case CB_GETDROPPEDCONTROLRECT:
        if (auto* r = reinterpret_cast<TRect*>(m.LParam)) *r = list_ && dropped_ ? list_->BoundsRect() : TRect{};
        return;
    default: break;
    }
    TCustomControl::DefaultHandler(m);
}

void TCustomComboBox::ComboWndProc(TMessage& Message, TWinControl* Child)
{
    auto* edit = dynamic_cast<TComboEdit*>(Child);
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        Word key = Message.CharCode();
        KeyDown(key, KeyDataToShiftState(Message.KeyData()));
        // A key set to 0 has been used by the combo box or a handler, and the edit never sees it.
        // Otherwise the edit gets the key as the handlers left it.
        if (!key) return;
        Message.SetCharCode(key);
        break;
    }
    case WM_CHAR: {
        char ch = char(Message.CharCode());
        KeyPress(ch);
        if (!ch) return;
        // Goes through unsigned char because a plain char above 127 may be negative and would
        // become a wrong code when widened.
        Message.SetCharCode(Word((unsigned char)ch));
        break;
    }
    case CM_WANTSPECIALKEY:
        // The combo box speaks for its edit: what it wants, the edit keeps.
        Message.Result = Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam);
        if (Message.Result) return;
        break;
    case WM_GETDLGCODE:
        if (edit) edit->Inherited(Message);
        // The answers are joined, so a key that either the edit or the combo box asks for is
        // delivered.
        Message.Result |= Perform(WM_GETDLGCODE);
        return;
    case WM_KILLFOCUS:
        if (edit) edit->Inherited(Message);
        // WParam is read as the control that gets the focus, which lets FocusLeft tell a move
        // within the combo box from leaving it.
        FocusLeft(reinterpret_cast<TWinControl*>(Message.WParam));
        return;
    case CM_ENTER:
    case CM_EXIT:
        if (edit) edit->Inherited(Message);
        Perform(Message.Msg);  // the combo box's OnEnter and OnExit
        Invalidate();
        return;
    default: break;
    }
    if (edit) edit->Inherited(Message);
}

void TCustomComboBox::CMWantSpecialKey(TCMWantSpecialKey& m)
{
    // Claims both keys while the list is open, so they reach KeyDown to pick or close and do not
    // press a form's default or cancel button.
    if (dropped_ && (m.CharCode() == VK_RETURN || m.CharCode() == VK_ESCAPE)) m.Result = 1;
    else TCustomControl::CMWantSpecialKey(m);
}

void TCustomComboBox::SetFocus()
{
    if (edit_) edit_->SetFocus();
    else TCustomControl::SetFocus();
}

void TCustomComboBox::WMSetFocus(TWMSetFocus& m)
{
    TCustomControl::WMSetFocus(m);
    // Focus that lands on the combo box itself goes on to the edit, where typing belongs.
    if (edit_ && edit_->CanFocus()) edit_->SetFocus();
    Invalidate();
}

void TCustomComboBox::WMKillFocus(TWMKillFocus& m)
{
    TCustomControl::WMKillFocus(m);
    FocusLeft(reinterpret_cast<TWinControl*>(m.WParam));
}

void TCustomComboBox::CMFontChanged(TMessage& m)
{
    TCustomControl::CMFontChanged(m);
    // Row and control height follow the font, so SetBounds has to work them out again.
    SetBounds(Left(), Top(), Width(), Height());
}

void TCustomComboBox::CMEnabledChanged(TMessage& m)
{
    // A disabled control cannot open its list but can close it, since SetDroppedDown tests
    // Enabled() only when opening.
    if (!Enabled()) SetDroppedDown(false);
    if (edit_) edit_->SetEnabled(Enabled());
    TCustomControl::CMEnabledChanged(m);
}

// ---------------------------------------------------------------- mouse and keys

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (CanFocus() && !ComboFocused()) SetFocus();
        // Without an edit the whole field opens the list; with one only the button does, as a
        // press on the text is for the caret.
        if (style_ != csSimple && (!EditStyle() || PtInRect(ButtonRect(), Point(X, Y)))) SetDroppedDown(!dropped_);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // The inherited call runs first and may set Key to 0, which means the key is used up.
    if (!Key) return;
    if (style_ != csSimple &&
        (Key == VK_F4 || ((Shift & ssAlt) && (Key == VK_DOWN || Key == VK_UP)))) {
        SetDroppedDown(!dropped_);
        Key = 0;
        return;
    }
    if (dropped_ && (Key == VK_RETURN || Key == VK_ESCAPE)) {
        // Return picks the row the list shows selected, as a click on it does.
        if (Key == VK_RETURN) ChooseFromList(list_ ? list_->ItemIndex() : -1);
        else SetDroppedDown(false);
        Key = 0;
        return;
    }
    const int n = items_->Count();
    if (n == 0) return;
    // With an edit and a closed list, Home, End and the page keys keep their meaning in the text.
    // Up and Down move the selection in either case.
    const bool listKeys = !EditStyle() || dropped_;
    // A page is one row less than the list shows, so one row stays in view: 7 for a list of 8.
    const int page = std::max(1, dropDownCount_ - 1);
    int to = -1;
    switch (Key) {
    case VK_UP: to = std::max(0, itemIndex_ - 1); break;
    case VK_DOWN: to = std::min(n - 1, itemIndex_ + 1); break;
    case VK_PRIOR: if (listKeys) to = std::max(0, itemIndex_ - page); break;
    // With nothing selected the page counts from row 0, so a page of 7 leads to row 7, or to the
    // last row of a shorter list.
    case VK_NEXT: if (listKeys) to = std::min(n - 1, std::max(0, itemIndex_) + page); break;
    case VK_HOME: if (listKeys) to = 0; break;
    case VK_END: if (listKeys) to = n - 1; break;
    default: return;
    }
    // No move was chosen, so Key stays as it is and goes on to the edit.
    if (to < 0) return;
    MoveSelection(to);
    // Used up even at the first or last row, where nothing moves, so the edit does not act on it
    // as well.
    Key = 0;
}

void TCustomComboBox::KeyPress(char& Key)
{
    TCustomControl::KeyPress(Key);
    // An edit takes typed characters itself. Without one, control characters and the space are
    // passed over.
    if (!Key || EditStyle() || static_cast<unsigned char>(Key) <= ' ') return;
    // A letter selects the next item that starts with it.
    const int i = NextItemStartingWith(Key, itemIndex_, items_->Count(), [this](int k) { return items_->Get(k); });
    if (i >= 0) MoveSelection(i);
    Key = 0;
}

// ---------------------------------------------------------------- painting

void TCustomComboBox::Paint()
{
    TCanvas* c = Canvas();
    c->Brush().SetColor(Color());
    c->Brush().SetStyle(bsSolid);
    c->FillRect(ClientRect());
    // The edit and list do their own painting, so the background is enough here.
    if (style_ == csSimple) return;
    // The drop button.
    TRect b = ButtonRect();
    HDC dc = c->Handle();
    FillRect(dc, b, ColorToRGB(clBtnFace));
    TRect edge = b;
    DrawEdge(dc, edge, dropped_ ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (dropped_ ? UINT(BF_FLAT) : 0u));
    // The arrow moves one pixel right and down while the list is open, in step with the sunken
    // button.
    const int cx = (b.Left + b.Right) / 2 + (dropped_ ? 1 : 0), cy = (b.Top + b.Bottom) / 2 + (dropped_ ? 1 : 0);
    const TColor arrow = Enabled() ? clBtnText : clGrayText;
    c->Pen().SetColor(arrow);
    c->Brush().SetColor(arrow);
    const TPoint tri[] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
    c->Polygon(tri, 3);
    if (EditStyle()) return;
    // The selected item in place of an edit.
    const TRect r = Rect(2, 2, b.Left - 1, ClientHeight() - 2);
    // While the list is open the highlight belongs to its row, so the field is shown plain.
    const bool lit = ComboFocused() && !dropped_;
    c->Font().Assign(*Font());
    c->Brush().SetColor(lit ? clHighlight : Color());
    if (lit) c->Font().SetColor(clHighlightText);
    if (OwnerDrawn()) {
        // odComboBoxEdit tells a handler that it draws the field and not a row of the list.
        if (itemIndex_ >= 0) DrawItem(itemIndex_, r, odComboBoxEdit | (lit ? odSelected | odFocused : 0u));
        else c->FillRect(r);
    } else {
        c->FillRect(r);
        if (itemIndex_ >= 0) {
            TRect t = Rect(r.Left + 2, r.Top, r.Right, r.Bottom);
            // The background is filled already, so the text is drawn with a clear brush, which is
            // made solid again afterwards.
            c->Brush().SetStyle(bsClear);
            DrawTextW(c->Handle(), ShownItemText(itemIndex_), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            c->Brush().SetStyle(bsSolid);
        }
    }
    if (lit) c->DrawFocusRect(r);
}

}  // namespace platform
