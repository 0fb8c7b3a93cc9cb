/*
 * Declares a list that adds a current index and a set of marks to the scrolling and row painting
 * of TFlatRowList; the protected overrides are the points where the base asks it to paint a row or
 * to adjust the selection.
 */
#pragma once
// A flat, self-drawn list of strings with single or multiple selection.
#include "widgets/flat/FlatRows.h"

namespace flat {

class TFlatListBox : public TFlatRowList {
public:
    explicit TFlatListBox(platform::TComponent* AOwner);
    ~TFlatListBox() override;

    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    // False for an index that cannot be selected (outside 0..255).
    bool GetSelected(int index) const { return selection_.Get(index); }
    bool Selected(int index) const { return GetSelected(index); }
    void SetSelected(int index, bool value);
    int GetSelCount() const;
    int SelCount() const { return GetSelCount(); }
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    void GetPublished(platform::TPropertyList& L) override;

    // Runs on each ChangeIndex call, even if the index stays the same. SetItemIndex triggers it
    // before the marks are updated, MouseDown after.
    platform::TNotifyEvent OnChangeIndex;

    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
    void WMSetFocus(platform::TWMSetFocus& m) override;
    void WMKillFocus(platform::TWMKillFocus& m) override;

protected:
    void PaintRow(platform::TCanvas* c, int r, int item) override;
    void ItemsChanged() override;
    void ClearMarks() override;
    void FollowItems(const std::function<int(int)>& where) override;

private:
    void ChangeIndex(int value);
    TRepeatTimer timer_;
    TItemMarks selection_;
    // -1 while no item is current.
    int itemIndex_ = -1;
    bool multiSelect_ = false;
};

}  // namespace flat
