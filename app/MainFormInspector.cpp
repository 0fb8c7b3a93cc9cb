// The model inspector: the tree's set-up and pop-up menu, the model commands of the tool
// bar, the frames list, the page switch and the status bar's names.
#include <algorithm>

#include "app/HullTreeText.h"
#include "app/ListLines.h"
#include "app/MainForm.h"
#include "app/OffsetsTable.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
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
    // The list drops its highlighted line when it loses the focus; as a view of the
    // selection it shows the current frame's line again. A key or a click that set or
    // cleared a mark (a box clicked, Space) makes the marks the selection's at once.
    FramesListBox->WindowProc = [this, inner = FramesListBox->WindowProc](TMessage& m) {
        inner(m);
        if (m.Msg == WM_KILLFOCUS && model_.HasFrame() && FramesListBox->Items().Count() > ListLine(model_.FrameIndex()))
            FramesListBox->SetItemIndex(ListLine(model_.FrameIndex()));
        if ((m.Msg >= WM_KEYFIRST && m.Msg <= WM_KEYLAST) || (m.Msg >= WM_MOUSEFIRST && m.Msg <= WM_MOUSELAST))
            TakeFramesListMarks();
    };
    ModelInspector->OnChange = click(&TMainForm::ModelInspectorChange);
    SetupOffsetGrid();
}

// --- Frames list ---

void TMainForm::FillFramesList()
{
    Redrawn(HullView::FramesList);
    Rebuilt(HullView::FramesList);
    FramesListBox->Clear();
    const core::Appendage* a = model_.Appendage();
    framesListOf_ = a ? std::optional(a->Tag()) : std::nullopt;
    if (!a || a->Frames().empty()) return;
    for (const core::Section& f : a->Frames()) FramesListBox->Items().Add(FramesListText(f));
    ShowFramesList();
}

bool TMainForm::MoveFramesListLines(const HullNotice& notice)
{
    const core::Appendage* a = model_.Appendage();
    const FramesNotice* f = a && notice.named ? notice.FramesOf(model_.AppendageIndex()) : nullptr;
    if (!f) return false;
    base::TStringList& lines = FramesListBox->Items();
    const auto sources = f->Sources(std::size_t(lines.Count()), a->GetFrameCount());
    // A notice that does not fit the lines leaves them to be read again whole.
    if (!sources) return false;
    // What each line shows: the frame it showed before, none for a new one.
    std::vector<std::optional<core::FrameIndex>> shows;
    for (core::FrameIndex j : core::Indexes<core::FrameIndex>(std::size_t(lines.Count()))) shows.push_back(j);
    bool changed = false;
    lines.BeginUpdate();
    try {
        for (auto j = f->removed.rbegin(); j != f->removed.rend(); ++j) {
            lines.Delete(ListLine(*j));
            shows.erase(shows.begin() + ListLine(*j));
            changed = true;
        }
        for (core::FrameIndex j : core::Indexes<core::FrameIndex>(sources->size())) {
            const std::optional<core::FrameIndex> from = (*sources)[j.value];
            if (!from) {
                lines.Insert(ListLine(j), FramesListText(a->At(j)));
                shows.insert(shows.begin() + ListLine(j), std::nullopt);
                changed = true;
                continue;
            }
            const auto at = std::find(shows.begin() + ListLine(j), shows.end(), from);
            if (at == shows.begin() + ListLine(j)) continue;
            lines.Move(int(at - shows.begin()), ListLine(j));
            shows.erase(at);
            shows.insert(shows.begin() + ListLine(j), from);
            changed = true;
        }
    } catch (...) {
        // The list is filled again whole when the loop idles.
        lines.EndUpdate();
        throw;
    }
    lines.EndUpdate();
    return changed;
}

bool TMainForm::ShowFramesList()
{
    const core::Appendage* a = model_.Appendage();
    const std::size_t n = a ? a->Frames().size() : 0;
    base::TStringList& lines = FramesListBox->Items();
    // Its lines again only where they do not read as the frames do (a name or a Y changed);
    // a new current line or new marks alone are no redraw. Lines that are not the frames'
    // at all are made anew.
    bool same = int(n) == lines.Count();
    if (!same) {
        Rebuilt(HullView::FramesList);
        FramesListBox->Clear();
        for (std::size_t k = 0; k < n; ++k) lines.Add(FramesListText(a->Frames()[k]));
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            const std::string text = FramesListText(a->Frames()[k]);
            if (lines.Get(int(k)) == text) continue;
            lines.Put(int(k), text);
            same = false;
        }
    }
    for (core::FrameIndex k : core::Indexes<core::FrameIndex>(n))
        if (FramesListBox->GetChecked(ListLine(k)) != model_.Marked(k)) FramesListBox->SetChecked(ListLine(k), model_.Marked(k));
    if (model_.HasFrame()) {
        FramesListBox->SetItemIndex(ListLine(model_.FrameIndex()));
        FramesListBox->ShowItem(ListLine(model_.FrameIndex()));
    } else {
        FramesListBox->SetItemIndex(-1);
    }
    return !same;
}

std::string TMainForm::FramesListText(const core::Section& f)
{
    return ShownName(f.name) + ": Y = " + base::FloatToStrG(f.GetY(), 15);
}

void TMainForm::ShowCurrentNames()
{
    // A hull without appendages (File > New) has no names to show.
    Redrawn(HullView::StatusBar);
    const core::Appendage* a = model_.Appendage();
    StatusBar->Panels().Items(1)->SetText(a ? a->name : "");
    StatusBar->Panels().Items(3)->SetText(model_.HasFrame() ? model_.Frame()->name : "");
}

void TMainForm::TakeFramesListMarks()
{
    // The list shows the current appendage's frames; lines it shows of none are no marks.
    const core::Appendage* a = model_.Appendage();
    if (redrawing_ || !a || framesListOf_ != std::optional(a->Tag())) return;
    if (FramesListBox->Items().Count() != int(a->GetFrameCount())) return;
    std::vector<bool> marks;
    bool same = true;
    for (core::FrameIndex k : core::Indexes<core::FrameIndex>(a->GetFrameCount())) {
        marks.push_back(FramesListBox->GetChecked(ListLine(k)));
        same = same && marks.back() == model_.Marked(k);
    }
    if (same) return;
    try {
        model_.MarkFrames(marks);
    } catch (...) {
        // Not taken (memory ran out): the list shows the selection's marks again.
        for (core::FrameIndex k : core::Indexes<core::FrameIndex>(a->GetFrameCount()))
            FramesListBox->SetChecked(ListLine(k), model_.Marked(k));
        throw;
    }
}

void TMainForm::FramesListBoxClick(TObject*)
{
    if (redrawing_) return;
    // The list shows the current appendage's frames.
    const core::Appendage* a = model_.Appendage();
    if (!a) return;
    const std::optional<core::FrameIndex> line = FrameOfLine(FramesListBox->ItemIndex());
    if (!line || !line->Below(a->Frames().size())) return;
    OffsetGrid->EndEdit();
    // A click on a line makes its frame current from its first point, the current frame's
    // line too.
    if (*line == model_.FrameIndex()) SelectPoint(core::OffsetIndex{0});
    else model_.Select(model_.AppendageIndex(), *line);
}

void TMainForm::ModelInspectorChange(TObject*)
{
    OffsetGrid->EndEdit();
    if (ModelInspector->GetActivePageIndex() == 0) {
        // The tree's page shows the whole hull.
        if (model_.Focus() != Focus::Hull) model_.ShowWholeHull();
        else DrawViews2D();
        return;
    }
    DrawViews2D();
    FillOffsetGrid();
}

}  // namespace app
