#include "app/ArrayDialog.h"

#include <string>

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
    OnActivate = [this](TObject*) { FillElementCombo(true); };
}

void TArrayDialog::FormShow(TObject*)
{
    TakeSelection();
    FillElementCombo();
}

ArrayRequest::Of TArrayDialog::Operand() const
{
    return SelectionRadioGroup->ItemIndex() == 1 ? ArrayRequest::Of::Appendage : ArrayRequest::Of::Frame;
}

void TArrayDialog::SelectionRadioGroupClick(TObject*) { FillElementCombo(); }

void TArrayDialog::TakeSelection()
{
    if (Model) choice_ = Model->Current();
}

void TArrayDialog::ModelChanged(bool current)
{
    // A new current element chosen becomes the choice; through a change of the hull the
    // choice follows its elements.
    if (current) TakeSelection();
    else if (Model) choice_.FollowOr(Model->Hull(), Model->Current());
    FillElementCombo(true);
}

void TArrayDialog::FillElementCombo(bool quiet)
{
    if (!Model) return;
    const core::Hullform& h = Model->Hull();
    ElementComboBox->Items().Clear();
    // The list holds what can be picked, the choice's line highlighted, or none when the
    // choice names none.
    const bool appendage = choice_.NamesAppendage(h);
    if (!appendage && !quiet) ShowFailure("Invalid Appendage Index - " + core::IndexText(choice_.appendage));
    if (Operand() == ArrayRequest::Of::Frame) {
        if (!appendage) return;
        NewAppendageCheckBox->SetEnabled(true);
        for (const core::Section& s : h.At(choice_.appendage).Frames()) ElementComboBox->Items().Add(ShownName(s.name));
        ElementComboBox->SetItemIndex(choice_.NamesFrame(h) ? ListLine(choice_.frame) : -1);
    } else {
        if (!appendage && !quiet) return;
        NewAppendageCheckBox->SetEnabled(false);
        for (const core::Appendage& a : h.Appendages()) ElementComboBox->Items().Add(ShownName(a.name));
        ElementComboBox->SetItemIndex(appendage ? ListLine(choice_.appendage) : -1);
    }
}

void TArrayDialog::ElementComboBoxChange(TObject*)
{
    if (!Model) return;
    const core::Hullform& h = Model->Hull();
    const int line = ElementComboBox->ItemIndex();
    if (Operand() == ArrayRequest::Of::Frame) {
        const std::optional<core::FrameIndex> j = FrameOfLine(line);
        if (j && choice_.NamesAppendage(h) && h.IsFrameIndexValid(choice_.appendage, *j))
            choice_.Choose(h, choice_.appendage, *j);
        return;
    }
    const std::optional<core::AppendageIndex> i = AppendageOfLine(line);
    if (!i || !h.IsAppendageIndexValid(*i)) return;
    // The frame goes with the appendage; one it lacks gives way to its first.
    choice_ = ElementChoice::Of(h, *i, h.IsFrameIndexValid(*i, choice_.frame) ? choice_.frame : core::FrameIndex{0});
}

void TArrayDialog::XEditClickBtn(TObject*) { EditClickBtn(XEdit); }
void TArrayDialog::YEditClickBtn(TObject*) { EditClickBtn(YEdit); }
void TArrayDialog::ZEditClickBtn(TObject*) { EditClickBtn(ZEdit); }

void TArrayDialog::EditClickBtn(edit::TExEditBtn* e)
{
    const std::string mode = e->GetCaption();
    if (mode != "pitch" && mode != "total") return;
    const bool total = mode == "total";
    e->SetFloat(ToggledValue(e->GetFloat(), total, CopyCountEdit->GetInt()));
    e->SetCaption(total ? "pitch" : "total");
}

void TArrayDialog::ExecuteBtnClick(TObject*)
{
    if (!Model) return;
    const core::Hullform& h = Model->Hull();
    if (!choice_.NamesAppendage(h)) {
        ShowFailure("Invalid Appendage Index - " + core::IndexText(choice_.appendage));
        return;
    }
    if (!choice_.NamesFrame(h)) {
        ShowFailure("Invalid Frame Index - " + core::IndexText(choice_.frame));
        return;
    }
    const int n = CopyCountEdit->GetInt();
    if (n <= 0) return;
    if (n > kMaxCopies) {
        ShowFailure("Too many copies: " + std::to_string(n) + ". At most " + std::to_string(kMaxCopies) +
                    " copies are made at once.");
        return;
    }
    if (n > kCopiesToConfirm &&
        ShowMessageBox("This will make " + std::to_string(n) + " copies. Continue?", "Confirm Copies",
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    auto pitch = [n](edit::TExEditBtn* e) { return PitchOf(e->GetFloat(), e->GetCaption() == "total", n); };
    ArrayRequest request;
    request.of = Operand();
    request.appendage = choice_.appendage;
    request.frame = choice_.frame;
    request.count = core::CopyCount(unsigned(n));
    request.step = {.x = pitch(XEdit), .y = pitch(YEdit), .z = pitch(ZEdit)};
    request.into = NewAppendageCheckBox->Checked() ? core::ArrayInto::NewAppendage : core::ArrayInto::SameAppendage;
    if (OnExecute) OnExecute(request);
}

void TArrayDialog::CloseBtnClick(TObject*) { Close(); }

}  // namespace app
