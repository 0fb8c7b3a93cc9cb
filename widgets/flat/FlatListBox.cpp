/*
 * Keeps the selection of a string list: one current index plus a set of marks, changed by code, by
 * clicks and by edits of the items. Layout, scrolling and the record of item moves come from
 * TFlatRowList, which calls back into FollowItems, ItemsChanged and PaintRow. Index and marks are
 * separate state: with multiple selection a click can unmark an item and still make it the current
 * one.
 */
#include "widgets/flat/FlatListBox.h"

#include "platform/graphics/GDI.h"

namespace flat {

using namespace platform;

// The base gets the address of timer_ before that member is constructed, so its constructor may
// only store it.
TFlatListBox::TFlatListBox(TComponent* AOwner) : TFlatRowList(AOwner, &timer_)
{
    SetBounds(0, 0, 137, 99);
}

// timer_ is destroyed before the base destructor runs, so it has to be let go here; the base's own
// call then finds repeat_ null.
TFlatListBox::~TFlatListBox() { ReleaseRepeat(); }

void TFlatListBox::ChangeIndex(int value)
{
    itemIndex_ = value;
    if (OnChangeIndex) OnChangeIndex(this);
}

void TFlatListBox::SetItemIndex(int value)
{
    if (value < -1 || value >= Items().Count()) value = -1;  // an index out of range selects none
    if (value == itemIndex_) return;
    ChangeIndex(value);
    if (multiSelect_) {
        // Multiple selection toggles: choosing an unmarked 5 while 2 is marked leaves both marked.
        selection_.Set(value, !selection_.Get(value));
    } else {
        selection_.Clear();
        selection_.Set(value, true);
    }
    Invalidate();
}

void TFlatListBox::SetSelected(int index, bool value)
{
    if (index < 0 || index >= Items().Count()) return;
    if (!multiSelect_) selection_.Clear();
    selection_.Set(index, value);
    if (value) ChangeIndex(index);
    Invalidate();
}

int TFlatListBox::GetSelCount() const
{
    if (multiSelect_) return selection_.Count();
    return selection_.Get(itemIndex_) ? 1 : 0;
}

void TFlatListBox::SetMultiSelect(bool value)
{
    if (value == multiSelect_) return;
    multiSelect_ = value;
    if (value) ChangeIndex(0);
}

void TFlatListBox::FollowItems(const std::function<int(int)>& where)
{
    selection_.Remap(where);
    // With item 1 deleted, a current index of 3 maps to 2; a deleted current item maps to -1.
    const int idx = itemIndex_ < 0 ? -1 : where(itemIndex_);
    if (idx != itemIndex_) ChangeIndex(idx);
}

void TFlatListBox::ClearMarks()
{
    selection_.Clear();
    Invalidate();
}

void TFlatListBox::ItemsChanged()
{
    if (!Enabled()) {
        Invalidate();
        return;
    }
    // Marks are kept by position, which an edit may have given to other items. A disabled list
    // returned above because FollowItems has already moved its marks.
    selection_.Clear();
    if (itemIndex_ >= Items().Count()) ChangeIndex(-1);
    Invalidate();
}

void TFlatListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && Items().Count() > 0) {
        const int r = RowAt(X, Y);
        if (r >= 0) {
            // Rows are laid out for the height, not for the items, so a click can land below the
            // last item; the index then becomes -1.
            const int i = TopIndex() + r;
            const bool exists = i < Items().Count();
            if (multiSelect_) {
                if (selection_.Get(i))
                    selection_.Set(i, false);
                else if (exists)
                    selection_.Set(i, true);
            } else {
                selection_.Clear();
                if (exists) selection_.Set(i, true);
            }
            ChangeIndex(exists ? i : -1);
            if (CanFocus()) SetFocus();
            Invalidate();
            return;
        }
    }
    StripPress(X, Y);
    TFlatRowList::MouseDown(Button, Shift, X, Y);
}

void TFlatListBox::WMSetFocus(TWMSetFocus& m)
{
    TFlatRowList::WMSetFocus(m);
    if (TransparentMode() != tmNone) Invalidate();
}

void TFlatListBox::WMKillFocus(TWMKillFocus& m)
{
    TFlatRowList::WMKillFocus(m);
    if (TransparentMode() != tmNone) Invalidate();
}

void TFlatListBox::PaintRow(TCanvas* c, int r, int item)
{
    const TRect row = RowRect(r);
    if (selection_.Get(item)) {
        c->Brush().SetColor(colorItemsSelect_);
        c->FillRect(row);
        c->Brush().SetColor(colorBorder_);
        c->FrameRect(row);
    }
    TRect text = row;
    InflateRect(text, -3, 0);
    DrawRowText(c, text, Items().Get(item));
}

}  // namespace flat
