/*
 * Asks for a transform or delete of the model's current frame, appendage or hull, and leaves the
 * change itself to its owner. UpdateSelectionInfo reads the model into the label, the enabled
 * states, Extents and the check list. Execute reads the model again, packs the controls into a
 * TransformRequest, hands it to OnExecute and then shows the changed model. The check list
 * remembers what it was filled for, because its line numbers are handed on as indexes into the
 * model. Until Model is set, the update, execute and delete paths return early.
 */
#include "app/TransformDialog.h"

#include <algorithm>
#include <string>

#include "app/Components.h"
#include "app/DialogControls.h"
#include "app/HullTreeText.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/flat/FlatCheckListBox.h"

using namespace platform;

namespace app {

namespace {

// The small client height ends at 171, above the check list that starts at 176, so the range
// controls stay hidden. The large one clears the lowest buttons, which end at 366 + 25 = 391.
constexpr int kSmallHeight = 171, kLargeHeight = 400;

}  // namespace

TTransformDialog::TTransformDialog(TComponent* AOwner) : TForm(AOwner)
{
    SetupToolDialog(*this, "TransformDialog", "Transform", 329, kSmallHeight);
    SelectedLabel = MakeControl<TLabel>(this, this, "SelectedLabel");
    SelectedLabel->SetBounds(8, 6, 312, 16);
    SelectedLabel->Font()->SetStyle(fsBold);
    SelectedLabel->SetCaption("Current -");
    // The captions follow the order of Target, because SelectedTarget casts the button's index
    // straight to it: index 1 is Appendage. A reordered caption would aim the request at the wrong
    // kind of element.
    SelectionRadioGroup = MakeRadioGroup(this, this, "SelectionRadioGroup", "Operate on  - ",
                                         {"Frame", "Appendage", "Hull"}, Bounds(8, 26, 100, 84),
                                         [this](TObject* s) { SelectionRadioGroupClick(s); });
    OperationRadioGroup = MakeRadioGroup(this, this, "OperationRadioGroup", "Operation - ",
                                         {"Scale", "Move", "Rotate"}, Bounds(114, 26, 90, 84),
                                         [this](TObject* s) { OperationRadioGroupClick(s); });
    const char* names[3] = {"XEdit", "YEdit", "ZEdit"};
    const char* axes[3] = {"x", "y", "z"};
    edit::TMoneyEdit** edits[3] = {&XEdit, &YEdit, &ZEdit};
    for (int a = 0; a < 3; ++a) {
        auto* e = MakeControl<edit::TMoneyEdit>(this, this, names[a]);
        e->SetBounds(212, 30 + 28 * a, 108, 21);
        e->SetValue(a == 1 ? 0 : 1);
        e->ExtraButtons().Extra1 = std::string("+ ") + axes[a];
        e->ExtraButtons().Extra2 = std::string("- ") + axes[a];
        *edits[a] = e;
    }
    XEdit->OnExtraButtonClick = [this](TObject* s, int idx, double& v) { XEditExtraButtonClick(s, idx, v); };
    YEdit->OnExtraButtonClick = [this](TObject* s, int idx, double& v) { YEditExtraButtonClick(s, idx, v); };
    ZEdit->OnExtraButtonClick = [this](TObject* s, int idx, double& v) { ZEditExtraButtonClick(s, idx, v); };
    YEdit->SetValue(1);
    CopyCheckBox = MakeCheckBox(this, this, "CopyCheckBox", "Create A Copy", Bounds(8, 116, 100, 17));
    RangeCheckBox = MakeCheckBox(this, this, "RangeCheckBox", "Select Range", Bounds(8, 138, 100, 17),
                                 [this](TObject* s) { RangeCheckBoxClick(s); });
    ExecuteBtn = MakeButton(this, this, "ExecuteBtn", "&Execute", Bounds(164, 136, 75, 25),
                            [this](TObject* s) { ExecuteBtnClick(s); });
    CloseBtn = MakeButton(this, this, "CloseBtn", "&Close", Bounds(245, 136, 75, 25),
                          [this](TObject* s) { CloseBtnClick(s); });
    CheckListBox = MakeControl<flat::TFlatCheckListBox>(this, this, "CheckListBox");
    CheckListBox->SetBounds(8, 176, 312, 180);
    CheckAllBtn = MakeButton(this, this, "CheckAllBtn", "Check All", Bounds(8, 366, 90, 25),
                             [this](TObject* s) { CheckAllBtnClick(s); });
    UnCheckAllBtn = MakeButton(this, this, "UnCheckAllBtn", "Un-Check All", Bounds(104, 366, 90, 25),
                               [this](TObject* s) { UnCheckAllBtnClick(s); });
    DeleteCheckedBtn = MakeButton(this, this, "DeleteCheckedBtn", "Delete", Bounds(245, 366, 75, 25),
                                  [this](TObject* s) { DeleteCheckedBtnClick(s); });
    OnShow = [this](TObject* s) { FormShow(s); };
    // A selection changed while the dialog was in the background is read on its return.
    OnActivate = [this](TObject*) { UpdateSelectionInfo(true); };
}

void TTransformDialog::FormShow(TObject*) { UpdateSelectionInfo(); }

void TTransformDialog::SelectionRadioGroupClick(TObject*) { UpdateSelectionInfo(); }

void TTransformDialog::OperationRadioGroupClick(TObject*) { UpdateOperationControls(); }

void TTransformDialog::RangeCheckBoxClick(TObject*)
{
    // UpdateSelectionInfo calls this directly too, so the height is worked out from the box's
    // state and not toggled.
    SetClientHeight(RangeCheckBox->Checked() ? kLargeHeight : kSmallHeight);
}

std::optional<TTransformDialog::Target> TTransformDialog::SelectedTarget() const
{
    const int k = SelectionRadioGroup->ItemIndex();
    if (k < 0 || k > int(Target::Hull)) return std::nullopt;
    return Target(k);
}

std::optional<TTransformDialog::Operation> TTransformDialog::SelectedOperation() const
{
    const int k = OperationRadioGroup->ItemIndex();
    if (k < 0 || k > int(Operation::Rotate)) return std::nullopt;
    return Operation(k);
}

void TTransformDialog::UpdateSelectionInfo(bool keepMarks)
{
    if (!Model) return;
    const core::Hullform& h = Model->Hull();
    const std::optional<Target> kind = SelectedTarget();
    auto enable = [this](bool on) {
        ExecuteBtn->SetEnabled(on);
        RangeCheckBox->SetEnabled(on);
        CopyCheckBox->SetEnabled(on);
    };
    auto setExtents = [this](double maxX, double maxY, double maxZ, double minX, double minY, double minZ) {
        const double e[6] = {maxX, maxY, maxZ, minX, minY, minZ};
        std::copy(e, e + 6, Extents);
    };
    if (kind == Target::Frame) {
        if (Model->HasFrame()) {
            const core::Appendage& a = *Model->Appendage();
            const core::Section& s = *Model->Frame();
            SelectedLabel->SetCaption("App = " + ShownName(a.name) + ", Fr = " + ShownName(s.name));
            enable(true);
            // A frame lies at one Y, so GetY serves as maximum and minimum, and both extra buttons
            // of the Y edit give the same value.
            setExtents(s.GetMaxX(), s.GetY(), s.GetMaxZ(), s.GetMinX(), s.GetY(), s.GetMinZ());
        } else {
            SelectedLabel->SetCaption("No Frame Selected...");
            enable(false);
        }
        // Has to come after enable, which would switch the copy box on again. Transform reads a
        // disabled copy box as no copy.
        if (SelectedOperation() == Operation::Rotate) CopyCheckBox->SetEnabled(false);
        FillCheckList(keepMarks);
    } else if (kind == Target::Appendage) {
        if (Model->HasAppendage()) {
            const core::Appendage& a = *Model->Appendage();
            SelectedLabel->SetCaption("App = " + ShownName(a.name));
            enable(true);
            setExtents(a.GetMaxX(), a.GetMaxY(), a.GetMaxZ(), a.GetMinX(), a.GetMinY(), a.GetMinZ());
        } else {
            SelectedLabel->SetCaption("No Appendage Selected...");
            enable(false);
        }
        FillCheckList(keepMarks);
    } else {
        // This branch also runs when no radio button is checked. The check list keeps its old
        // lines here, but MarkedLines takes nothing from them for this choice.
        SelectedLabel->SetCaption("Hull = " + ShownName(h.name));
        ExecuteBtn->SetEnabled(true);
        if (RangeCheckBox->Checked()) RangeCheckBox->SetChecked(false);
        RangeCheckBoxClick(RangeCheckBox);
        RangeCheckBox->SetEnabled(false);
        CopyCheckBox->SetEnabled(false);
        setExtents(h.GetMaxX(), h.GetMaxY(), h.GetMaxZ(), h.GetMinX(), h.GetMinY(), h.GetMinZ());
    }
}

void TTransformDialog::UpdateOperationControls()
{
    const bool rotate = SelectedOperation() == Operation::Rotate;
    // Rotation takes its angle from the Y edit, so Y stays enabled while X and Z are switched off.
    XEdit->SetEnabled(!rotate);
    ZEdit->SetEnabled(!rotate);
    YEdit->SetEnabled(true);
    CopyCheckBox->SetEnabled(!rotate || SelectedTarget() != Target::Frame);
}

void TTransformDialog::FillCheckList(bool keepMarks)
{
    if (!Model) return;
    const core::Hullform& h = Model->Hull();
    const std::optional<Target> kind = SelectedTarget();
    // The wanted lines are built first, so they can be compared with the listed ones before the
    // control is touched. With the hull chosen or nothing selected both vectors stay empty, and so
    // the list ends up empty.
    std::vector<std::string> names;
    std::vector<core::ElementTag> tags;
    if (kind == Target::Frame && Model->HasFrame()) {
        for (const core::Section& s : Model->Appendage()->Frames()) {
            names.push_back(ShownName(s.name));
            tags.push_back(s.Tag());
        }
    } else if (kind == Target::Appendage && Model->HasAppendage()) {
        for (const core::Appendage& a : h.Appendages()) {
            names.push_back(ShownName(a.name));
            tags.push_back(a.Tag());
        }
    }
    const std::optional<core::AppendageIndex> listedApp =
        kind == Target::Frame ? std::optional{Model->AppendageIndex()} : std::nullopt;
    // Names alone would not do: a frame replaced by another of the same name gives equal names but
    // different tags. Tags alone would miss a rename. When everything matches, the list and its
    // marks are left untouched.
    if (keepMarks && kind == listedKind_ && listedApp == listedApp_ && names == listedNames_ && tags == listedTags_)
        return;
    // Kept, the checks follow the elements they were on, wherever those are now listed.
    std::vector<core::ElementTag> checked;
    if (keepMarks && kind == listedKind_)
        for (int k = 0; k < CheckListBox->Items().Count() && std::size_t(k) < listedTags_.size(); ++k)
            if (CheckListBox->GetChecked(k)) checked.push_back(listedTags_[std::size_t(k)]);
    CheckListBox->Clear();
    for (const std::string& n : names) CheckListBox->Items().Add(n);
    for (std::size_t k = 0; k < tags.size(); ++k)
        if (std::find(checked.begin(), checked.end(), tags[k]) != checked.end()) CheckListBox->SetChecked(int(k), true);
    listedKind_ = kind;
    listedApp_ = listedApp;
    listedNames_ = std::move(names);
    listedTags_ = std::move(tags);
}

std::vector<unsigned> TTransformDialog::MarkedLines() const
{
    std::vector<unsigned> marked;
    if (!Model) return marked;
    const core::Hullform& h = Model->Hull();
    const std::optional<Target> kind = SelectedTarget();
    // A list filled for another element names nothing of the current one.
    if (kind != listedKind_ || (kind == Target::Frame && listedApp_ != Model->AppendageIndex())) return marked;
    unsigned count = 0;
    // listedApp_ holds a value here: an empty one compares unequal to the current index and has
    // returned above.
    if (kind == Target::Frame && h.IsAppendageIndexValid(*listedApp_))
        count = h.At(*listedApp_).GetFrameCount();
    else if (kind == Target::Appendage)
        count = h.GetAppendageCount();
    for (unsigned k = 0; k < count && k < unsigned(CheckListBox->Items().Count()); ++k)
        if (CheckListBox->GetChecked(int(k))) marked.push_back(k);
    return marked;
}

void TTransformDialog::XEditExtraButtonClick(TObject*, int idx, double& value) { EditExtraButtonClick(0, idx, value); }
void TTransformDialog::YEditExtraButtonClick(TObject*, int idx, double& value) { EditExtraButtonClick(1, idx, value); }
void TTransformDialog::ZEditExtraButtonClick(TObject*, int idx, double& value) { EditExtraButtonClick(2, idx, value); }

void TTransformDialog::EditExtraButtonClick(int axis, int idx, double& value)
{
    // axis is 0, 1 or 2 for X, Y and Z, so the minimum of Y is Extents[3 + 1]. An idx other than 1
    // or 2 leaves the edit's value as it was.
    if (idx == 1) value = Extents[axis];
    if (idx == 2) value = Extents[3 + axis];
}

void TTransformDialog::CheckAllBtnClick(TObject*)
{
    for (int k = 0; k < CheckListBox->Items().Count(); ++k) CheckListBox->SetChecked(k, true);
}

void TTransformDialog::UnCheckAllBtnClick(TObject*)
{
    for (int k = 0; k < CheckListBox->Items().Count(); ++k) CheckListBox->SetChecked(k, false);
}

// These three take the operation from the call and not from the radio group. Unlike
// ExecuteBtnClick they neither read the model again first nor refresh the dialog afterwards.
void TTransformDialog::ScaleSelection() { Transform(Operation::Scale); }

void TTransformDialog::MoveSelection() { Transform(Operation::Move); }

void TTransformDialog::RotateSelection() { Transform(Operation::Rotate); }

void TTransformDialog::Transform(Operation op)
{
    const std::optional<Target> kind = SelectedTarget();
    if (!Model || !kind || !OnExecute) return;
    TransformRequest r;
    r.target = *kind;
    r.operation = op;
    r.x = XEdit->GetValue();
    r.y = YEdit->GetValue();
    r.z = ZEdit->GetValue();
    // A disabled box can still carry a check from an earlier choice, so the check counts just
    // while the box is enabled.
    r.copy = CopyCheckBox->Enabled() && CopyCheckBox->Checked();
    r.range = *kind != Target::Hull && RangeCheckBox->Checked();
    r.appendage = Model->AppendageIndex();
    r.frame = Model->FrameIndex();
    // The Y edit doubles as the angle in degrees: 45 there gives an angle of 45 as well as y = 45.
    if (op == Operation::Rotate) r.angle = core::Degrees{r.y};
    if (r.range) r.checked = Checked(*kind, MarkedLines());
    OnExecute(r);
}

void TTransformDialog::AfterChange() noexcept
{
    // The change stands whatever happens here: a dialog that cannot show it reads the model
    // again, its list filled anew, when the loop idles.
    try {
        UpdateSelectionInfo();
        // For the hull UpdateSelectionInfo does not refill the list, so this call removes lines
        // left over from a frame or appendage.
        FillCheckList();
    } catch (...) {
        // With the kind reset, the old lines no longer count as marked and the next fill carries
        // no marks over. OnShowOwed must not throw, because an exception leaving a noexcept
        // function ends the program.
        listedKind_.reset();
        if (OnShowOwed) OnShowOwed();
    }
}

void TTransformDialog::ExecuteBtnClick(TObject*)
{
    if (!Model) return;
    // The element may have gone since the dialog last looked; a list that no longer names
    // the model's items is refilled, which drops its marks.
    UpdateSelectionInfo(true);
    // The update above switches the button off when the frame or appendage has gone, so its state
    // is the test for a usable target.
    if (!ExecuteBtn->Enabled()) return;
    if (const std::optional<Operation> op = SelectedOperation()) Transform(*op);
    AfterChange();
}

void TTransformDialog::DeleteCheckedBtnClick(TObject*)
{
    if (!Model) return;
    if (ShowMessageBox("This will permanently delete selected items. Are you sure?", "Confirm Delete",
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const std::optional<Target> kind = SelectedTarget();
    // Brings the lines in step with the model before MarkedLines turns them into positions; marks
    // move with their elements' tags. For the hull MarkedLines gives an empty list, and the kind
    // alone tells what to delete.
    if (kind != Target::Hull) FillCheckList(true);
    if (kind && OnDelete) OnDelete({*kind, Model->AppendageIndex(), Checked(*kind, MarkedLines())});
    AfterChange();
}

void TTransformDialog::CloseBtnClick(TObject*) { Close(); }

}  // namespace app
