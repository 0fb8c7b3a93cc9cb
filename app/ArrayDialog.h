#pragma once
// The array dialog: copies of the current frame or appendage, each shifted by a multiple
// of a pitch in X, Y and Z.
#include "app/DialogControls.h"
#include "app/HullModel.h"
#include "platform/forms/Forms.h"

namespace platform {
class TRadioGroup;
class TCheckBox;
class TButton;
}  // namespace platform
namespace edit {
class TExComboBox;
class TExEdit;
class TExEditBtn;
}  // namespace edit

namespace app {

class TArrayDialog : public platform::TForm {
public:
    explicit TArrayDialog(platform::TComponent* AOwner);

    platform::TRadioGroup* SelectionRadioGroup;
    edit::TExComboBox* ElementComboBox;
    edit::TExEdit* CopyCountEdit;
    platform::TCheckBox* NewAppendageCheckBox;
    edit::TExEditBtn *XEdit, *YEdit, *ZEdit;
    platform::TButton *ExecuteBtn, *CloseBtn;

    // What the copies are made of: the radio group's first item or its second.
    ArrayRequest::Of Operand() const;

    // Lists the frames of the current appendage or the appendages, the current one
    // highlighted; quiet shows no message when there is no current appendage. Run again
    // whenever the hull or the selection changes while the dialog shows.
    void FillElementCombo(bool quiet = false);

    void FormShow(platform::TObject* Sender);
    void SelectionRadioGroupClick(platform::TObject* Sender);
    // The element picked in the list is asked to be made current (OnSelect).
    void ElementComboBoxChange(platform::TObject* Sender);
    // The axis edits' buttons toggle the edit between "pitch" and "total".
    void XEditClickBtn(platform::TObject* Sender);
    void YEditClickBtn(platform::TObject* Sender);
    void ZEditClickBtn(platform::TObject* Sender);
    void EditClickBtn(edit::TExEditBtn* Edit);
    // Checks the current element and hands the copies of it to OnExecute.
    void ExecuteBtnClick(platform::TObject* Sender);
    void CloseBtnClick(platform::TObject* Sender);

    // The hull and the selection the dialog shows; it changes neither.
    const THullModel* Model = nullptr;
    // The copies the user asked for, for the main window to make.
    TArrayEvent OnExecute;
    // The element picked in the list, for the main window to make current.
    TSelectEvent OnSelect;
};

}  // namespace app
