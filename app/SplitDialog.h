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

    // Refill the appendage or frame list from the current selection; otherwise the list
    // is left and the log told why.
    void UpdateAppListBox();
    void UpdateFrameListBox();
    // After the selection changed elsewhere: both lists follow, or empty without one.
    void SelectionChanged();

    void FormShow(platform::TObject* Sender);
    void AppComboBoxChange(platform::TObject* Sender);
    void FrameComboBoxChange(platform::TObject* Sender);
    // Checks the selection and hands the split to OnSplit.
    void SplitYBtnClick(platform::TObject* Sender);

    // The hull and the selection the dialog shows; it changes neither.
    const THullModel* Model = nullptr;
    // The appendage or frame chosen in a list, for the main window to make current.
    TChooseEvent OnChoose;
    // The split the user asked for, for the main window to make.
    TSplitEvent OnSplit;

private:
    bool SelectionValid() const;
    void UpdateList(bool frames);
    void UpdateOrLog(bool frames, const char* where);
};

}  // namespace app
