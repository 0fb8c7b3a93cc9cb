#include "app/SplitDialog.h"

#include <string>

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

std::string OutOfBounds(const ElementChoice& e, const std::string& where)
{
    return "ERROR: In " + where + ", appendage[" + core::IndexText(e.appendage) + "] or frame [" +
           core::IndexText(e.frame) + "] found out of bounds";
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
    OnActivate = [this](TObject*) { ShowChoice(); };
}

bool TSplitDialog::ChoiceValid() const { return Model && choice_.NamesFrame(Model->Hull()); }

void TSplitDialog::UpdateList(bool frames)
{
    // Each list holds what can be picked, its line of the choice highlighted, or none when
    // the choice names none.
    const core::Hullform& h = Model->Hull();
    edit::TExComboBox* c = frames ? FrameComboBox : AppComboBox;
    c->Items().Clear();
    if (frames) {
        if (!choice_.NamesAppendage(h)) return;
        for (const core::Section& f : h.At(choice_.appendage).Frames()) c->Items().Add(ShownName(f.name));
        c->SetItemIndex(choice_.NamesFrame(h) ? ListLine(choice_.frame) : -1);
    } else {
        for (const core::Appendage& a : h.Appendages()) c->Items().Add(ShownName(a.name));
        c->SetItemIndex(choice_.NamesAppendage(h) ? ListLine(choice_.appendage) : -1);
    }
}

void TSplitDialog::UpdateAppListBox() { UpdateOrLog(false, "TSplitForm::UpdateAppListBox()"); }

void TSplitDialog::UpdateFrameListBox() { UpdateOrLog(true, "TSplitForm::UpdateFrameListBox()"); }

void TSplitDialog::UpdateOrLog(bool frames, const char* where)
{
    if (!Model) return;
    choice_ = Model->Current();
    if (ChoiceValid())
        UpdateList(frames);
    else
        Model->Log().Log(OutOfBounds(choice_, where));
}

void TSplitDialog::ShowChoice()
{
    if (!Model) return;
    UpdateList(false);
    UpdateList(true);
}

void TSplitDialog::ModelChanged(bool current)
{
    if (!Model) return;
    // A new current element chosen becomes the choice; through a change of the hull the
    // choice follows its elements.
    if (current) choice_ = Model->Current();
    else choice_.FollowOr(Model->Hull(), Model->Current());
    ShowChoice();
}

void TSplitDialog::FormShow(TObject*)
{
    UpdateAppListBox();
    UpdateFrameListBox();
}

void TSplitDialog::AppComboBoxChange(TObject*)
{
    if (!Model) return;
    const std::optional<core::AppendageIndex> i = AppendageOfLine(AppComboBox->ItemIndex());
    if (!i || !Model->Hull().IsAppendageIndexValid(*i)) return;
    // The frame list follows the appendage; a frame it lacks gives way to its first.
    choice_ = ElementChoice::Of(Model->Hull(), *i,
                                Model->Hull().IsFrameIndexValid(*i, choice_.frame) ? choice_.frame : core::FrameIndex{0});
    ShowChoice();
}

void TSplitDialog::FrameComboBoxChange(TObject*)
{
    if (!Model) return;
    const std::optional<core::FrameIndex> j = FrameOfLine(FrameComboBox->ItemIndex());
    if (j && choice_.NamesAppendage(Model->Hull()) && Model->Hull().IsFrameIndexValid(choice_.appendage, *j))
        choice_.Choose(Model->Hull(), choice_.appendage, *j);
}

void TSplitDialog::SplitYBtnClick(TObject*)
{
    if (!Model) return;
    if (!ChoiceValid()) {
        ShowFailure("Split Failed. " +
                    core::LoggedFailure(&Model->Log(), OutOfBounds(choice_, "TSplitDialog::SplitYBtnClick()")).Reason());
        return;
    }
    if (OnSplit) OnSplit({choice_.appendage, choice_.frame, DeleteOriginalCheckBox->Checked()});
}

}  // namespace app
