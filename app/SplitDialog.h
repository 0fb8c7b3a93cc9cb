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

    // Refill the appendage or frame list from the current selection, which the dialog then
    // works on; otherwise the list is left and the log told why.
    void UpdateAppListBox();
    void UpdateFrameListBox();
    // The hull or the selection changed: with a new current element (current) the dialog
    // works on it again, else on the element its user chose; both lists follow, or empty
    // without one.
    void ModelChanged(bool current);
    // The element the dialog works on: the current one until the user chooses another.
    const ElementChoice& Choice() const { return choice_; }

    void FormShow(platform::TObject* Sender);
    // The appendage or frame chosen in a list is the one the dialog works on.
    void AppComboBoxChange(platform::TObject* Sender);
    void FrameComboBoxChange(platform::TObject* Sender);
    // Checks the element chosen and hands the split to OnSplit.
    void SplitYBtnClick(platform::TObject* Sender);

    // The hull and the selection the dialog shows; it changes neither.
    const THullModel* Model = nullptr;
    // The split the user asked for, for the main window to make.
    TSplitEvent OnSplit;

private:
    bool ChoiceValid() const;
    void UpdateList(bool frames);
    void UpdateOrLog(bool frames, const char* where);
    void ShowChoice();
    ElementChoice choice_;
};

}  // namespace app
