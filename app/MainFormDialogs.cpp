// The main window's commands that show the transform, array and split dialogs.
#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/MainForm.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Dialogs.h"

using namespace platform;

namespace app {

void TMainForm::ConnectDialogCommands()
{
    auto click = [this](void (TMainForm::*handler)(TObject*)) {
        return TNotifyEvent([this, handler](TObject* s) { (this->*handler)(s); });
    };
    Transform1->OnClick = ToolButton14->OnClick = click(&TMainForm::ToolButton14Click);
    ElementArray1->OnClick = ToolButton5->OnClick = click(&TMainForm::ToolButton5Click);
    Split1->OnClick = ToolButton11->OnClick = click(&TMainForm::Split1Click);
}

namespace {
void ShowDialog(TForm* dialog)
{
    if (!dialog) return;
    // Shown again while open: it reads the selection anew.
    if (dialog->Visible()) dialog->Hide();
    dialog->Show();
}
}  // namespace

void TMainForm::ToolButton14Click(TObject*)
{
    EnsureAppForms();
    ShowDialog(TransformDialog);
}

void TMainForm::ToolButton5Click(TObject*)
{
    EnsureAppForms();
    ShowDialog(ArrayDialog);
}

void TMainForm::Split1Click(TObject*)
{
    EnsureAppForms();
    ShowDialog(SplitDialog);
}

void TMainForm::Choose(const ElementChoice& choice) { model_.Select(choice.appendage, choice.frame); }

void TMainForm::Apply(const ArrayRequest& request)
{
    if (request.of == ArrayRequest::Of::Frame) {
        // The copies that could be placed stay; the reason names the last one refused.
        core::Result r = core::Result::Success();
        model_.Change(HullChange::Structure, [&](core::Hullform& h) {
            r = h.CreateFrameArray(request.appendage, request.frame, request.count, request.step, request.into);
        });
        if (!r) ShowMessage("Frame Array Failed. " + r.Reason());
        return;
    }
    // The copies made so far stay; the one refused ends the array.
    core::Result r = core::Result::Success();
    model_.Change(HullChange::Structure, [&](core::Hullform& h) {
        for (unsigned k = 1; k <= request.count.value && r; ++k)
            r = h.MoveAppendage(request.appendage, k * request.step.x, k * request.step.y, k * request.step.z, true);
    });
    if (!r) ShowMessage("Appendage Array Failed. " + r.Reason());
}

void TMainForm::Apply(const SplitRequest& request)
{
    const core::Result r = model_.Change(HullChange::Structure, [&](core::Hullform& h) {
        return h.SplitAppendage(request.appendage, request.frame, request.deleteOriginal);
    });
    if (!r) ShowMessage("Split Failed. " + r.Reason());
}

void TMainForm::SelectionChanged()
{
    if (TransformDialog && TransformDialog->Visible()) TransformDialog->UpdateSelectionInfo(true);
    if (ArrayDialog && ArrayDialog->Visible()) ArrayDialog->FillElementCombo(true);
    if (SplitDialog && SplitDialog->Visible()) SplitDialog->SelectionChanged();
}

}  // namespace app
