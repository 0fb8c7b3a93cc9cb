// The model inspector: the tree's set-up and pop-up menu, the model commands of the tool
// bar, the frames list, the page switch and the status bar's names.
#include "app/HullTreeText.h"
#include "app/MainForm.h"
#include "app/OffsetsTable.h"
#include "base/StrUtils.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Dialogs.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;

namespace app {

frame::TExPopupMenu* TMainForm::MakePopup(const std::string& name)
{
    auto* menu = new frame::TExPopupMenu(this);
    menu->SetName(name);
    menu->SetMenuStyler(ExMenuOfficeStyler1);
    return menu;
}

void TMainForm::SetupInspector()
{
    auto click = [this](void (TMainForm::*handler)(TObject*)) {
        return TNotifyEvent([this, handler](TObject* s) { (this->*handler)(s); });
    };
    THullTree* t = HullTreeView;
    t->SetHTMLImages(HullTreeImageList);
    t->EmptyParam = "?";
    t->HoverColor = clGrayText;
    t->SetItemHeightEx(18);
    t->SetSelectionColor(clHighlight);
    t->SetSelectionFontColor(clHighlightText);
    t->SetParamColor(clNavy);
    t->ParamHint = false;
    t->SetShadowColor(clGray);
    t->SetShadowOffset(1);
    t->SetWordWrap(false);
    t->HotTrack = true;
    t->SetIndent(19);
    t->ParamListSorted = false;
    t->ToolTips = false;
    t->AdvanceOnReturn = false;
    t->EditAutoSize = false;
    t->OnChange = [this](TObject* s, TTreeNode* n) { HullTreeViewChange(s, n, false); };
    t->OnChanging = [this](TObject* s, TTreeNode* n, bool& allow) { HullTreeViewChanging(s, n, allow); };
    t->OnParamClick = [this](TObject* s, TTreeNode* n, const std::string& h, std::string& v) {
        HullTreeViewParamClick(s, n, h, v);
    };
    t->OnParamPrepare = [this](TObject* s, TTreeNode* n, const std::string& h, std::string& v) {
        HullTreeViewParamPrepare(s, n, h, v);
    };
    t->OnParamChanged = [this](TObject* s, TTreeNode* n, const std::string& h, const std::string& o,
                               const std::string& v) { HullTreeViewParamChanged(s, n, h, o, v); };
    t->OnExpanding = [this](TObject*, TTreeNode* n, bool&) { MakeFrameNodes(n); };
    t->OnExpanded = [this](TObject* s, TTreeNode* n) { HullTreeViewExpanded(s, n); };

    HullTreePopup = MakePopup("HullTreePopup");
    TMenuItem* items = HullTreePopup->Items();
    AllowEditing1 = AddMenuItem(this, items, "Allow Editing", click(&TMainForm::AllowEditing1Click));
    AllowEditing1->SetChecked(true);
    WordWrap1 = AddMenuItem(this, items, "Word Wrap", click(&TMainForm::WordWrap1Click));
    ExpandAll1 = AddMenuItem(this, items, "Expand All", click(&TMainForm::ExpandAll1Click));
    CollapseAll1 = AddMenuItem(this, items, "Collapse All", click(&TMainForm::CollapseAll1Click));
    AddMenuItem(this, items, "-");
    AddAppendage1 = AddMenuItem(this, items, "Add Appendage", click(&TMainForm::AddAppendage1Click));
    AddFrame1 = AddMenuItem(this, items, "Add Frame", click(&TMainForm::AddFrame1Click));
    DeleteAppendage1 = AddMenuItem(this, items, "Delete Appendage", click(&TMainForm::DeleteAppendage1Click));
    DeleteFrame1 = AddMenuItem(this, items, "Delete Frame", click(&TMainForm::DeleteFrame1Click));
    CompleteAppendage1 = AddMenuItem(this, items, "Complete Appendage");
    CompleteFrame1 = AddMenuItem(this, items, "Complete Frame");
    SetPopupMenu(t, HullTreePopup);
    ToolButton7->OnClick = click(&TMainForm::AddAppendage1Click);
    ToolButton9->OnClick = click(&TMainForm::DeleteAppendage1Click);
    ToolButton10->OnClick = click(&TMainForm::AddFrame1Click);
    ToolButton12->OnClick = click(&TMainForm::DeleteFrame1Click);

    ColorDialog = new TColorDialog(this);
    ColorDialog->SetName("ColorDialog");

    FramesListBox->OnClick = click(&TMainForm::FramesListBoxClick);
    ModelInspector->OnChange = click(&TMainForm::ModelInspectorChange);
    SetupOffsetGrid();
}

// --- Frames list ---

void TMainForm::FillFramesList()
{
    Redrawn(HullView::FramesList);
    FramesListBox->Clear();
    const core::Appendage* a = model_.Appendage();
    if (!a || a->Frames().empty()) return;
    framesListOf_ = model_.AppendageIndex();
    // A list filled anew has no marks, nor do its frames.
    model_.MarkFrames(model_.AppendageIndex(), std::vector<bool>(a->Frames().size(), false));
    for (const core::Section& f : a->Frames()) FramesListBox->Items().Add(FramesListText(f));
    FramesListBox->SetItemIndex(int(model_.FrameIndex().value));
}

void TMainForm::ShowSelectionInFramesList()
{
    const core::Appendage* a = model_.Appendage();
    if (!a || framesListOf_.value != model_.AppendageIndex().value || int(a->Frames().size()) != FramesListBox->Items().Count()) {
        FillFramesList();
        return;
    }
    // The same frames: their texts again (a name or a Y may have changed with it); a new
    // highlight alone is no redraw.
    RefreshFramesListTexts();
    FramesListBox->SetItemIndex(int(model_.FrameIndex().value));
}

std::string TMainForm::FramesListText(const core::Section& f)
{
    return ShownName(f.name) + ": Y = " + base::FloatToStrG(f.GetY(), 15);
}

void TMainForm::RefreshFramesList()
{
    const core::Hullform& h = model_.Hull();
    if (h.IsAppendageIndexValid(framesListOf_) &&
        int(h.Appendages()[framesListOf_.value].Frames().size()) == FramesListBox->Items().Count())
        Redrawn(HullView::FramesList);
    RefreshFramesListTexts();
}

void TMainForm::RefreshFramesListTexts()
{
    const core::Hullform& h = model_.Hull();
    const core::Appendage* a = h.IsAppendageIndexValid(framesListOf_) ? &h.Appendages()[framesListOf_.value] : nullptr;
    if (!a || int(a->Frames().size()) != FramesListBox->Items().Count()) {
        FillFramesList();
        return;
    }
    bool same = true;
    for (unsigned k = 0; k < a->Frames().size() && same; ++k)
        same = FramesListBox->Items().Get(int(k)) == FramesListText(a->Frames()[k]);
    if (same) return;
    // The texts again, with the marks the frames keep.
    FramesListBox->Clear();
    for (const core::Section& f : a->Frames()) FramesListBox->Items().Add(FramesListText(f));
    for (unsigned k = 0; k < a->Frames().size(); ++k)
        if (a->Frames()[k].checked) FramesListBox->SetChecked(int(k), true);
    FramesListBox->SetItemIndex(int(model_.FrameIndex().value));
}

void TMainForm::ShowCurrentNames()
{
    // A hull without appendages (File > New) has no names to show.
    Redrawn(HullView::StatusBar);
    const core::Appendage* a = model_.Appendage();
    StatusBar->Panels().Items(1)->SetText(a ? a->name : "");
    StatusBar->Panels().Items(3)->SetText(model_.HasFrame() ? model_.Frame()->name : "");
}

void TMainForm::FramesListBoxClick(TObject*)
{
    if (redrawing_) return;
    // The list shows the frames of the appendage it was filled for.
    const core::Hullform& h = model_.Hull();
    if (!h.IsAppendageIndexValid(framesListOf_)) return;
    const core::Appendage& a = h.Appendages()[framesListOf_.value];
    // The marks choose the frames the body plan shows in grey.
    std::vector<bool> marks(a.Frames().size());
    for (unsigned k = 0; k < marks.size(); ++k) marks[k] = FramesListBox->GetChecked(int(k));
    const bool marked = model_.MarkFrames(framesListOf_, marks);
    const int i = FramesListBox->ItemIndex();
    const bool current = framesListOf_.value == model_.AppendageIndex().value && i == int(model_.FrameIndex().value);
    // The same frame: only the marks may have changed, which the body plan shows.
    if (!h.IsFrameIndexValid(framesListOf_, core::FrameIndex(unsigned(i))) || current) {
        if (marked) DrawBodyPlan();
        return;
    }
    OffsetGrid->EndEdit();
    // the views that show the frame redraw on the model's notice
    model_.Select(framesListOf_, core::FrameIndex(unsigned(i)));
}

void TMainForm::ModelInspectorChange(TObject*)
{
    OffsetGrid->EndEdit();
    if (ModelInspector->GetActivePageIndex() == 0) {
        DrawAllViews();
        return;
    }
    DrawBodyPlan();
    FillOffsetGrid();
}

}  // namespace app
