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

    // Lists the frames or appendages and shows the element the dialog works on, which is the
    // current one until the user chooses another in the list; quiet shows no message when
    // there is no such appendage.
    void FillElementCombo(bool quiet = false);
    // The hull or the selection changed: with a new current element (current) the dialog
    // works on it again, else on the element its user chose.
    void ModelChanged(bool current);
    // The element the dialog works on.
    const ElementChoice& Choice() const { return choice_; }

    void FormShow(platform::TObject* Sender);
    void SelectionRadioGroupClick(platform::TObject* Sender);
    // The element chosen in the list is the one the dialog works on.
    void ElementComboBoxChange(platform::TObject* Sender);
    // The axis edits' buttons toggle the edit between "pitch" and "total".
    void XEditClickBtn(platform::TObject* Sender);
    void YEditClickBtn(platform::TObject* Sender);
    void ZEditClickBtn(platform::TObject* Sender);
    void EditClickBtn(edit::TExEditBtn* Edit);
    // Checks the choice and hands it to OnExecute.
    void ExecuteBtnClick(platform::TObject* Sender);
    void CloseBtnClick(platform::TObject* Sender);

    // The hull and the selection the dialog shows; it changes neither.
    const THullModel* Model = nullptr;
    // The copies the user asked for, for the main window to make.
    TArrayEvent OnExecute;

private:
    // The dialog's choice, taken from the selection when the dialog shows.
    void TakeSelection();
    ElementChoice choice_;
};

}  // namespace app
