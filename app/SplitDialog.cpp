#include "app/SplitDialog.h"

#include <string>

#include "app/Components.h"
#include "app/DialogControls.h"
#include "app/HullTreeText.h"
#include "app/ModelEdits.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "widgets/edit/ExCombo.h"

using namespace platform;

namespace app {

namespace {

std::string OutOfBounds(const THullModel& model, const std::string& where)
{
    return "ERROR: In " + where + ", appendage[" + std::to_string(model.AppendageIndex().value) + "] or frame [" +
           std::to_string(model.FrameIndex().value) + "] found out of bounds";
}

}  // namespace

TSplitDialog::TSplitDialog(TComponent* AOwner) : TForm(AOwner)
{
    SetupToolDialog(*this, "SplitDialog", "Split Appendage", 233, 178);
    GroupBox1 = MakeControl<TGroupBox>(this, this, "GroupBox1");
    GroupBox1->SetBounds(8, 4, 217, 116);
    GroupBox1->SetCaption("Appendage and Frame");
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
    OnActivate = [this](TObject*) { SelectionChanged(); };
}

bool TSplitDialog::SelectionValid() const { return Model && Model->HasFrame(); }

void TSplitDialog::UpdateList(bool frames)
{
    const core::Hullform& h = Model->Hull();
    edit::TExComboBox* c = frames ? FrameComboBox : AppComboBox;
    c->Items().Clear();
    if (frames) {
        for (const core::Section& s : Model->Appendage()->Frames()) c->Items().Add(ShownName(s.name));
    } else {
        for (const core::Appendage& a : h.Appendages()) c->Items().Add(ShownName(a.name));
    }
    c->SetItemIndex(int(frames ? Model->FrameIndex().value : Model->AppendageIndex().value));
}

void TSplitDialog::UpdateAppListBox() { UpdateOrLog(false, "TSplitForm::UpdateAppListBox()"); }

void TSplitDialog::UpdateFrameListBox() { UpdateOrLog(true, "TSplitForm::UpdateFrameListBox()"); }

void TSplitDialog::UpdateOrLog(bool frames, const char* where)
{
    if (!Model) return;
    if (SelectionValid())
        UpdateList(frames);
    else
        Model->Log().Log(OutOfBounds(*Model, where));
}

void TSplitDialog::SelectionChanged()
{
    if (SelectionValid()) {
        UpdateList(false);
        UpdateList(true);
        return;
    }
    AppComboBox->Items().Clear();
    FrameComboBox->Items().Clear();
}

void TSplitDialog::FormShow(TObject*)
{
    UpdateAppListBox();
    UpdateFrameListBox();
}

void TSplitDialog::AppComboBoxChange(TObject*)
{
    const core::AppendageIndex i{static_cast<unsigned>(AppComboBox->ItemIndex())};
    if (!Model || !Model->Hull().IsAppendageIndexValid(i)) return;
    // The frame list follows the appendage; a frame it lacks gives way to its first.
    const core::FrameIndex frame = Model->FrameIndex();
    if (OnChoose) OnChoose({i, Model->Hull().IsFrameIndexValid(i, frame) ? frame : core::FrameIndex{0}});
    SelectionChanged();
}

void TSplitDialog::FrameComboBoxChange(TObject*)
{
    const core::FrameIndex j{static_cast<unsigned>(FrameComboBox->ItemIndex())};
    if (!Model || !Model->Hull().IsFrameIndexValid(core::AppendageIndex(unsigned(AppComboBox->ItemIndex())), j))
        return;
    if (OnChoose) OnChoose({Model->AppendageIndex(), j});
}

void TSplitDialog::SplitYBtnClick(TObject*)
{
    if (!Model) return;
    if (!SelectionValid()) {
        ShowMessage("Split Failed. " +
                    core::LoggedFailure(&Model->Log(), OutOfBounds(*Model, "TSplitDialog::SplitYBtnClick()")).Reason());
        return;
    }
    if (OnSplit) OnSplit({Model->AppendageIndex(), Model->FrameIndex(), DeleteOriginalCheckBox->Checked()});
}

}  // namespace app
