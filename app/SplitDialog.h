#pragma once
// The split dialog: splits an appendage in two at one of its frames.
#include "app/DialogControls.h"
#include "app/HullModel.h"
#include "platform/forms/Forms.h"

namespace platform {
class TGroupBox;
class TCheckBox;
class TButton;
}  // namespace platform
namespace edit {
class TExComboBox;
}

namespace app {

class TSplitDialog : public platform::TForm {
public:
    explicit TSplitDialog(platform::TComponent* AOwner);

    platform::TGroupBox* GroupBox1;
    edit::TExComboBox *AppComboBox, *FrameComboBox;
    platform::TCheckBox* DeleteOriginalCheckBox;
    platform::TButton* SplitYBtn;

    // Refill the appendage or frame list from the current selection; otherwise the list is
    // left and the log told why.
    void UpdateAppListBox();
    void UpdateFrameListBox();
    // Both lists show the hull and the selection: the appendages and the current one's frames,
    // the current lines highlighted (none for none). Run whenever the hull or the selection
    // changes while the dialog shows.
    void ShowSelection();

    void FormShow(platform::TObject* Sender);
    // The appendage or frame picked in a list is asked to be made current (OnSelect).
    void AppComboBoxChange(platform::TObject* Sender);
    void FrameComboBoxChange(platform::TObject* Sender);
    // Checks the current element and hands the split at it to OnSplit.
    void SplitYBtnClick(platform::TObject* Sender);

    // The hull and the selection the dialog shows; it changes neither.
    const THullModel* Model = nullptr;
    // The split the user asked for, for the main window to make.
    TSplitEvent OnSplit;
    // The element picked in a list, for the main window to make current.
    TSelectEvent OnSelect;

private:
    void UpdateList(bool frames);
    void UpdateOrLog(bool frames, const char* where);
    void Pick(bool frames);
};

}  // namespace app
