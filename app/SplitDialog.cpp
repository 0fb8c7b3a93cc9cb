/*
 * Shows the hull's appendages and the current appendage's frames in two lists, and passes the
 * user's picks and split requests on through OnSelect and OnSplit. The model is only read here: a
 * pick becomes visible once the owner has changed the selection and the lists are filled again.
 * Model must be set before the dialog is of use, as each handler returns at once while it is null.
 */
#include "app/SplitDialog.h"

#include <optional>
#include <string>
#include <vector>

#include "app/Failure.h"
#include "app/Components.h"
#include "app/DialogControls.h"
#include "app/HullTreeText.h"
#include "app/ListLines.h"
#include "app/ModelEdits.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "widgets/edit/ExCombo.h"

using namespace platform;

namespace app {

namespace {

std::string OutOfBounds(const THullModel& m, const std::string& where)
{
    return "ERROR: In " + where + ", appendage[" + core::IndexText(m.AppendageIndex()) + "] or frame [" +
           core::IndexText(m.FrameIndex()) + "] found out of bounds";
}

}  // namespace

TSplitDialog::TSplitDialog(TComponent* AOwner) : TForm(AOwner)
{
    SetupToolDialog(*this, "SplitDialog", "Split Appendage", 233, 178);
    GroupBox1 = MakeControl<TGroupBox>(this, this, "GroupBox1");
    GroupBox1->SetBounds(8, 4, 217, 116);
    GroupBox1->SetCaption("Appendage and Frame");
    // Both lists are children of GroupBox1, so the group box has to be made before this is called.
    // The drop-down list style allows no typed text, only a listed line.
    auto combo = [this](const std::string& name, const std::string& label, int top, TNotifyEvent change) {
        auto* c = MakeControl<edit::TExComboBox>(this, GroupBox1, name);
        c->SetStyle(csDropDownList);
        c->SetBounds(12, top, 193, 21);
        c->SetLabelCaption(label);
        c->SetLabelPosition(edit::lpTopLeft);
        c->OnChange = std::move(change);
        return c;
    };
    AppComboBox = combo("AppComboBox", "Split Appendage", 36, [this](TObject* s) { AppComboBoxChange(s); });
    FrameComboBox = combo("FrameComboBox", "At Frame", 82, [this](TObject* s) { FrameComboBoxChange(s); });
    DeleteOriginalCheckBox =
        MakeCheckBox(this, this, "DeleteOriginalCheckBox", "Delete Original", Bounds(12, 130, 100, 17));
    SplitYBtn = MakeButton(this, this, "SplitYBtn", "Split Y", Bounds(150, 126, 75, 25),
                           [this](TObject* s) { SplitYBtnClick(s); });
    OnShow = [this](TObject* s) { FormShow(s); };
    // Coming back to the dialog refills both lists, as the hull may have changed while another
    // window was active.
    OnActivate = [this](TObject*) { ShowSelection(); };
}

void TSplitDialog::UpdateList(bool frames)
{
    // Each list holds what can be picked, the current element's line highlighted, or none
    // when there is none.
    std::vector<std::string> lines;
    if (frames) {
        // Without a current appendage there is nothing to ask for frames: the list is emptied and
        // -1 highlights no line.
        if (Model->HasAppendage())
            for (const core::Section& f : Model->Appendage()->Frames()) lines.push_back(ShownName(f.name));
        ShowLines(FrameComboBox, lines, Model->HasFrame() ? ListLine(Model->FrameIndex()) : -1);
    } else {
        for (const core::Appendage& a : Model->Hull().Appendages()) lines.push_back(ShownName(a.name));
        ShowLines(AppComboBox, lines, Model->HasAppendage() ? ListLine(Model->AppendageIndex()) : -1);
    }
}

void TSplitDialog::UpdateAppListBox() { UpdateOrLog(false, "TSplitForm::UpdateAppListBox()"); }

void TSplitDialog::UpdateFrameListBox() { UpdateOrLog(true, "TSplitForm::UpdateFrameListBox()"); }

// Even the appendage list is refilled only when there is a current frame. FormShow calls this once
// for each list, so showing the dialog without a frame logs two lines.
void TSplitDialog::UpdateOrLog(bool frames, const char* where)
{
    if (!Model) return;
    if (Model->HasFrame())
        UpdateList(frames);
    else
        Model->Log().Log(OutOfBounds(*Model, where));
}

// Unlike UpdateOrLog this needs no current frame and logs nothing: with no selection the lists
// lose their old lines or their highlight.
void TSplitDialog::ShowSelection()
{
    if (!Model) return;
    UpdateList(false);
    UpdateList(true);
}

void TSplitDialog::FormShow(TObject*)
{
    UpdateAppListBox();
    UpdateFrameListBox();
}

// PickOf turns the line chosen in the list into a request, judged against the current hull and
// selection.
void TSplitDialog::Pick(bool frames)
{
    if (!Model) return;
    const std::optional<SelectRequest> pick =
        PickOf(Model->Hull(), Model->AppendageIndex(), Model->FrameIndex(), frames,
               (frames ? FrameComboBox : AppComboBox)->ItemIndex());
    // One that names nothing changes nothing: the list shows the current element again.
    if (!pick) ShowSelection();
    else if (OnSelect) OnSelect(*pick);
}

void TSplitDialog::AppComboBoxChange(TObject*) { Pick(false); }

void TSplitDialog::FrameComboBoxChange(TObject*) { Pick(true); }

void TSplitDialog::SplitYBtnClick(TObject*)
{
    if (!Model) return;
    if (!Model->HasFrame()) {
        ShowFailure("Split Failed. " +
                    core::LoggedFailure(&Model->Log(), OutOfBounds(*Model, "TSplitDialog::SplitYBtnClick()")).Reason());
        return;
    }
    // The split is named by indexes into the current hull, so the receiver has to use them before
    // the hull changes.
    if (OnSplit) OnSplit({Model->AppendageIndex(), Model->FrameIndex(), DeleteOriginalCheckBox->Checked()});
}

}  // namespace app
