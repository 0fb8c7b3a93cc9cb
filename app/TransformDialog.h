#pragma once
// The transform dialog: asks for a scale, move or rotation of the current frame, appendage
// or the whole hull, or of a range of checked frames or appendages, on copies when asked,
// or for the delete of checked frames, checked appendages or the hull. Its owner applies
// what it asks for.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DialogControls.h"
#include "app/HullModel.h"
#include "platform/forms/Forms.h"

namespace platform {
class TLabel;
class TRadioGroup;
class TCheckBox;
class TButton;
}  // namespace platform
namespace edit {
class TMoneyEdit;
}
namespace flat {
class TFlatCheckListBox;
}

namespace app {

class TTransformDialog : public platform::TForm {
public:
    explicit TTransformDialog(platform::TComponent* AOwner);

    platform::TLabel* SelectedLabel;
    platform::TRadioGroup *SelectionRadioGroup, *OperationRadioGroup;
    edit::TMoneyEdit *XEdit, *YEdit, *ZEdit;
    platform::TCheckBox *CopyCheckBox, *RangeCheckBox;
    platform::TButton *ExecuteBtn, *CloseBtn, *CheckAllBtn, *UnCheckAllBtn, *DeleteCheckedBtn;
    flat::TFlatCheckListBox* CheckListBox;

    // What the dialog works on and what it does, in the order of their radio buttons.
    using Target = TransformRequest::Target;
    using Operation = TransformRequest::Operation;
    // The hull and the selection it shows; it changes neither.
    const THullModel* Model = nullptr;
    // The change and the delete the user asked for, for the main window to make.
    TTransformEvent OnExecute;
    TDeleteEvent OnDelete;
    // The dialog could not show the model after a change: it is to be read again when the
    // main window's loop idles.
    std::function<void()> OnShowOwed;

    // Reads the main window's selection again. keepMarks keeps the check marks when the
    // list still names the same items.
    void UpdateSelectionInfo(bool keepMarks = false);
    void UpdateOperationControls();
    void FillCheckList(bool keepMarks = false);
    void ScaleSelection();
    void MoveSelection();
    void RotateSelection();

    void FormShow(platform::TObject* Sender);
    void SelectionRadioGroupClick(platform::TObject* Sender);
    void OperationRadioGroupClick(platform::TObject* Sender);
    void RangeCheckBoxClick(platform::TObject* Sender);
    // The extra calculator buttons of the axis edits: 1 takes the axis's maximum, 2 its minimum.
    void XEditExtraButtonClick(platform::TObject* Sender, int idx, double& value);
    void YEditExtraButtonClick(platform::TObject* Sender, int idx, double& value);
    void ZEditExtraButtonClick(platform::TObject* Sender, int idx, double& value);
    void EditExtraButtonClick(int axis, int idx, double& value);
    void CheckAllBtnClick(platform::TObject* Sender);
    void UnCheckAllBtnClick(platform::TObject* Sender);
    void ExecuteBtnClick(platform::TObject* Sender);
    void DeleteCheckedBtnClick(platform::TObject* Sender);
    void CloseBtnClick(platform::TObject* Sender);

    // The extents of the element at the last update: max X, Y, Z, then min X, Y, Z.
    double Extents[6] = {0, 0, 0, 0, 0, 0};

private:
    // The checked lines that still name an element of the model, in line order.
    std::vector<unsigned> MarkedLines() const;
    // The checked radio buttons; none when no button is checked.
    std::optional<Target> SelectedTarget() const;
    std::optional<Operation> SelectedOperation() const;
    // The operation the user asked for, handed to OnExecute.
    void Transform(Operation op);
    // After a change of the model: this dialog again, marks cleared.
    void AfterChange() noexcept;

    // What the check list names: the operate-on choice and appendage it was filled for.
    std::optional<Target> listedKind_;
    std::optional<core::AppendageIndex> listedApp_;
    std::vector<std::string> listedNames_;
    std::vector<core::ElementTag> listedTags_;  // what each line names: its check follows it
};

}  // namespace app
