/*
 * Turns what the user enters into requests and hands them out, changing neither hull nor selection
 * itself. Showing or activating the window, or clicking the radio group, refills the list from
 * Model; a pick there goes out through OnSelect, and Execute sends an ArrayRequest through
 * OnExecute. Model and both callbacks are set after construction, so the handlers do nothing while
 * Model is null and skip a callback that is empty.
 */
#include "app/ArrayDialog.h"

#include <optional>
#include <string>
#include <vector>

#include "app/Failure.h"
#include "app/Components.h"
#include "app/DialogControls.h"
#include "app/HullTreeText.h"
#include "app/ListLines.h"
#include "app/ModelEdits.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"

using namespace platform;

namespace app {

TArrayDialog::TArrayDialog(TComponent* AOwner) : TForm(AOwner)
{
    SetupToolDialog(*this, "ArrayDialog", "Create Element Array", 313, 218);
    SelectionRadioGroup = MakeRadioGroup(this, this, "SelectionRadioGroup", "Operate on  - ", {"Frame", "Appendage"},
                                         Bounds(8, 8, 120, 64), [this](TObject* s) { SelectionRadioGroupClick(s); });
    ElementComboBox = MakeControl<edit::TExComboBox>(this, this, "ElementComboBox");
    ElementComboBox->SetStyle(csDropDownList);
    ElementComboBox->SetBounds(140, 26, 164, 21);
    ElementComboBox->SetLabelCaption("Select Element -");
    ElementComboBox->SetLabelPosition(edit::lpTopLeft);
    ElementComboBox->OnChange = [this](TObject* s) { ElementComboBoxChange(s); };
    CopyCountEdit = MakeControl<edit::TExEdit>(this, this, "CopyCountEdit");
    CopyCountEdit->SetEditType(edit::etNumeric);
    CopyCountEdit->Signed = false;
    CopyCountEdit->SetBounds(244, 72, 60, 21);
    CopyCountEdit->SetLabelCaption("Copy Count");
    CopyCountEdit->SetLabelPosition(edit::lpTopLeft);
    CopyCountEdit->SetText("1");
    NewAppendageCheckBox =
        MakeCheckBox(this, this, "NewAppendageCheckBox", "Create In New Appendage", Bounds(8, 78, 170, 17));
    const char* names[3] = {"XEdit", "YEdit", "ZEdit"};
    const char* labels[3] = {"X ", "Y", "Z"};
    // Addresses of the members, so that one loop can create and store the three edits. Their tops
    // are 26 apart: 108, 134 and 160.
    edit::TExEditBtn** edits[3] = {&XEdit, &YEdit, &ZEdit};
    for (int a = 0; a < 3; ++a) {
        auto* e = MakeControl<edit::TExEditBtn>(this, this, names[a]);
        e->SetEditType(edit::etFloat);
        e->SetPrecision(3);
        e->SetSuffix(" m");
        e->Signed = true;
        e->SetBounds(30, 108 + 26 * a, 130, 21);
        e->SetLabelCaption(labels[a]);
        e->SetLabelPosition(edit::lpLeftCenter);
        e->SetText("0.000");
        e->SetButtonWidth(30);
        // The button's caption is also the edit's state: EditClickBtn and ExecuteBtnClick compare
        // it with "pitch" and "total" to know what the number means, so the words must stay the
        // same in those places.
        e->SetCaption("pitch");
        *edits[a] = e;
    }
    XEdit->OnClickBtn = [this](TObject* s) { XEditClickBtn(s); };
    YEdit->OnClickBtn = [this](TObject* s) { YEditClickBtn(s); };
    ZEdit->OnClickBtn = [this](TObject* s) { ZEditClickBtn(s); };
    ExecuteBtn = MakeButton(this, this, "ExecuteBtn", "&Execute", Bounds(148, 186, 75, 25),
                            [this](TObject* s) { ExecuteBtnClick(s); });
    CloseBtn = MakeButton(this, this, "CloseBtn", "&Close", Bounds(229, 186, 75, 25),
                          [this](TObject* s) { CloseBtnClick(s); });
    OnShow = [this](TObject* s) { FormShow(s); };
    // The hull or the selection may have changed while another window was active. Quiet, so that a
    // missing appendage is not reported at each return to the dialog.
    OnActivate = [this](TObject*) { FillElementCombo(true); };
}

void TArrayDialog::FormShow(TObject*) { FillElementCombo(); }

ArrayRequest::Of TArrayDialog::Operand() const
{
    // An index other than 1 counts as Frame, also when no item is selected.
    return SelectionRadioGroup->ItemIndex() == 1 ? ArrayRequest::Of::Appendage : ArrayRequest::Of::Frame;
}

void TArrayDialog::SelectionRadioGroupClick(TObject*) { FillElementCombo(); }

void TArrayDialog::FillElementCombo(bool quiet)
{
    if (!Model) return;
    const core::Hullform& h = Model->Hull();
    // The list holds what can be picked, the current element's line highlighted, or none
    // when there is none.
    const bool appendage = Model->HasAppendage();
    // The message does not end the fill: in frame mode it goes on to show an empty list with
    // nothing highlighted, so no names of an earlier appendage remain.
    if (!appendage && !quiet) ShowFailure("Invalid Appendage Index - " + core::IndexText(Model->AppendageIndex()));
    std::vector<std::string> lines;
    if (Operand() == ArrayRequest::Of::Frame) {
        NewAppendageCheckBox->SetEnabled(true);
        if (appendage)
            for (const core::Section& s : Model->Appendage()->Frames()) lines.push_back(ShownName(s.name));
        ShowLines(ElementComboBox, lines, Model->HasFrame() ? ListLine(Model->FrameIndex()) : -1);
    } else {
        // The choice of where the copies go is offered for frames only.
        NewAppendageCheckBox->SetEnabled(false);
        for (const core::Appendage& a : h.Appendages()) lines.push_back(ShownName(a.name));
        ShowLines(ElementComboBox, lines, appendage ? ListLine(Model->AppendageIndex()) : -1);
    }
}

void TArrayDialog::ElementComboBoxChange(TObject*)
{
    if (!Model) return;
    const std::optional<SelectRequest> pick = PickOf(Model->Hull(), Model->AppendageIndex(), Model->FrameIndex(),
                                                     Operand() == ArrayRequest::Of::Frame, ElementComboBox->ItemIndex());
    // One that names nothing changes nothing: the list shows the current element again.
    if (!pick) FillElementCombo(true);
    else if (OnSelect) OnSelect(*pick);
}

void TArrayDialog::XEditClickBtn(TObject*) { EditClickBtn(XEdit); }
void TArrayDialog::YEditClickBtn(TObject*) { EditClickBtn(YEdit); }
void TArrayDialog::ZEditClickBtn(TObject*) { EditClickBtn(ZEdit); }

void TArrayDialog::EditClickBtn(edit::TExEditBtn* e)
{
    const std::string mode = e->GetCaption();
    // With another caption the meaning of the number is unknown, so neither it nor the caption is
    // touched.
    if (mode != "pitch" && mode != "total") return;
    const bool total = mode == "total";
    // Number and caption change together, or Execute would read a total as a pitch or the reverse.
    // The conversion uses the copy count at the moment of the click; changing the count later does
    // not rewrite the number shown.
    e->SetFloat(ToggledValue(e->GetFloat(), total, CopyCountEdit->GetInt()));
    e->SetCaption(total ? "pitch" : "total");
}

void TArrayDialog::ExecuteBtnClick(TObject*)
{
    if (!Model) return;
    if (!Model->HasAppendage()) {
        ShowFailure("Invalid Appendage Index - " + core::IndexText(Model->AppendageIndex()));
        return;
    }
    // Needed in both modes: the check comes before the operand is looked at, so copying an
    // appendage also requires a current frame.
    if (!Model->HasFrame()) {
        ShowFailure("Invalid Frame Index - " + core::IndexText(Model->FrameIndex()));
        return;
    }
    const int n = CopyCountEdit->GetInt();
    // A count of zero ends quietly. From here on n is positive, which keeps the later conversion
    // to unsigned exact.
    if (n <= 0) return;
    // Tested before the confirmation, so that the user is not asked about a count that would then
    // be refused.
    if (n > kMaxCopies) {
        ShowFailure("Too many copies: " + std::to_string(n) + ". At most " + std::to_string(kMaxCopies) +
                    " copies are made at once.");
        return;
    }
    // A count equal to kCopiesToConfirm still goes ahead unasked; above it, an answer other than
    // OK ends without a request.
    if (n > kCopiesToConfirm &&
        ShowMessageBox("This will make " + std::to_string(n) + " copies. Continue?", "Confirm Copies",
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Each edit is read by its own caption, so X may hold a total while Y holds a pitch. Totals
    // are divided up by the n read above, not by the count at the time the button was toggled.
    auto pitch = [n](edit::TExEditBtn* e) { return PitchOf(e->GetFloat(), e->GetCaption() == "total", n); };
    ArrayRequest request;
    request.of = Operand();
    // Both indexes are filled in whatever the operand; request.of tells the receiver which element
    // to copy.
    request.appendage = Model->AppendageIndex();
    request.frame = Model->FrameIndex();
    request.count = core::CopyCount(unsigned(n));
    request.step = {.x = pitch(XEdit), .y = pitch(YEdit), .z = pitch(ZEdit)};
    request.into = NewAppendageCheckBox->Checked() ? core::ArrayInto::NewAppendage : core::ArrayInto::SameAppendage;
    // The dialog stays open afterwards, so the same array can be executed again.
    if (OnExecute) OnExecute(request);
}

void TArrayDialog::CloseBtnClick(TObject*) { Close(); }

}  // namespace app
