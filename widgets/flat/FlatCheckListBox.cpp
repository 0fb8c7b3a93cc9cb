/*
 * Implements a list whose rows each carry a check mark, kept apart from the single selected row.
 * Marks live in checks_ by item index and the selection in itemIndex_, so both have to follow when
 * items move. A press on a square changes a mark, a press elsewhere on a row changes the
 * selection, and PaintRow shows both. Scrolling and the frame are left to the base list.
 */
#include "widgets/flat/FlatCheckListBox.h"

#include <algorithm>

#include "platform/system/Thread.h"

namespace flat {

using namespace platform;

namespace {
// One scroll timer serves every check list; it lives from the first list to the last.
TRepeatTimer* gTimer = nullptr;
// Raised once by each constructor and lowered once by each destructor; the timer is deleted when
// it returns to zero.
int gLists = 0;

TRepeatTimer* SharedTimer()
{
    if (!gTimer) gTimer = new TRepeatTimer;
    ++gLists;
    return gTimer;
}
}  // namespace

TFlatCheckListBox::TFlatCheckListBox(TComponent* AOwner) : TFlatRowList(AOwner, SharedTimer())
{
    SetBounds(0, 0, 99, 137);
}

TFlatCheckListBox::~TFlatCheckListBox()
{
    // Has to come before the delete below, while the shared timer still exists.
    ReleaseRepeat();
    if (--gLists == 0) {
        delete gTimer;
        gTimer = nullptr;
    }
}

void TFlatCheckListBox::SetChecked(int i, bool value)
{
    if (i < Items().Count()) checks_.Set(i, value);
    Invalidate();
}

void TFlatCheckListBox::Clear()
{
    Items().Clear();
    checks_.Clear();
    itemIndex_ = -1;
    Invalidate();
}

void TFlatCheckListBox::SetItemIndex(int i)
{
    if (i < -1 || i >= Items().Count()) i = -1;  // an index out of range selects none
    if (i == itemIndex_) return;
    itemIndex_ = i;
    Invalidate();
}

void TFlatCheckListBox::SetColors(int index, TColor value)
{
    // Index 4 belongs to this class; the others are passed to the base list.
    if (index == 4)
        SetColorAt(colorCheck_, value);
    else
        TFlatRowList::SetColors(index, value);
}

void TFlatCheckListBox::ItemsChanged()
{
    if (Enabled()) checks_.Clear();
    Invalidate();
}

// Here where maps an old item index to its new one. If item 2 moves to 3, its mark and a selection
// on it both move to 3. No selection, -1, is not passed to where.
void TFlatCheckListBox::FollowItems(const std::function<int(int)>& where)
{
    checks_.Remap(where);
    const int idx = itemIndex_ < 0 ? -1 : where(itemIndex_);
    if (idx != itemIndex_) itemIndex_ = idx;
}

void TFlatCheckListBox::ClearMarks()
{
    checks_.Clear();
    Invalidate();
}

TRect TFlatCheckListBox::CheckRect(int r) const
{
    const TRect row = RowRect(r);
    const int left = BiDiMode() == bdRightToLeft ? row.Right - 14 : row.Left + 3;
    return Rect(left, row.Top + 3, left + 11, row.Top + 14);
}

void TFlatCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Items().Count() > 0 && Button == mbLeft) {
        const int r = RowAt(X, Y);
        // Rows count from the top of the view: with TopIndex 5, row 2 is item 7.
        const int item = TopIndex() + r;
        if (r >= 0 && item < Items().Count()) {
            if (PtInRect(CheckRect(r), Point(X, Y))) {
                checks_.Set(item, !checks_.Get(item));
                if (CanFocus()) SetFocus();
                if (OnClickCheck) OnClickCheck(this);
            } else {
                itemIndex_ = item;
                if (CanFocus()) SetFocus();
            }
            Invalidate();
            return;
        }
    }
    StripPress(X, Y);
    TFlatRowList::MouseDown(Button, Shift, X, Y);
}

void TFlatCheckListBox::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_SPACE) {
        if (itemIndex_ >= 0 && itemIndex_ < Items().Count()) checks_.Set(itemIndex_, !checks_.Get(itemIndex_));
        Invalidate();
        return;
    }
    TFlatRowList::KeyDown(Key, Shift);
}

void TFlatCheckListBox::WMSetFocus(TWMSetFocus& m)
{
    TFlatRowList::WMSetFocus(m);
    if (TransparentMode() != tmNone) Invalidate();
}

void TFlatCheckListBox::WMKillFocus(TWMKillFocus& m)
{
    TFlatRowList::WMKillFocus(m);
    // The selection lasts as long as the focus; the check marks are kept.
    itemIndex_ = -1;
    Invalidate();
}

void TFlatCheckListBox::PaintRow(TCanvas* c, int r, int item)
{
    const TRect row = RowRect(r);
    // The selection bar is painted first, so the square and the text lie on top of it.
    if (item == itemIndex_) {
        c->Brush().SetColor(colorItemsSelect_);
        c->FillRect(row);
        c->Brush().SetColor(colorBorder_);
        c->FrameRect(row);
    }
    const TRect box = CheckRect(r);
    c->Brush().SetColor(colorItemsRect_);
    c->FillRect(box);
    c->Brush().SetColor(colorBorder_);
    c->FrameRect(box);
    if (checks_.Get(item)) DrawCheckMark(c, box.Left, box.Top, colorCheck_);
    TRect text = row;
    // Trimming both sides serves both reading directions: the square takes 14 pixels at one edge,
    // which leaves 5 before the text.
    InflateRect(text, -19, 0);
    DrawRowText(c, text, Items().Get(item));
}

}  // namespace flat
