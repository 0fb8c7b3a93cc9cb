// The hull tree of the model inspector: built from the hull, its node selection, its
// in-place edits and the add and delete commands.
#include <cmath>

#include "app/HullTreeText.h"
#include "app/MainForm.h"
#include "app/OffsetsTable.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "core/ModelText.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Dialogs.h"
#include "widgets/edit/ParamMarkup.h"
#include "widgets/edit/ParamTree.h"

using namespace platform;

namespace app {

namespace {

bool HasWords(const std::string& href, const char* a, const char* b)
{
    return href.find(a) != std::string::npos && href.find(b) != std::string::npos;
}

// A number typed into the tree or the table; false (after the message) when it is none.
bool TypedNumber(const std::string& text, double& v)
{
    if (base::TryStrToFloat(text, v) && std::isfinite(v)) return true;
    ShowMessage("You must enter valid decimal numbers.");
    return false;
}

// A name the hull file could not give back; true (after the message) when it is one.
bool NameRefused(const std::string& name)
{
    const core::Result fits = core::CheckName(name);
    if (fits) return false;
    ShowMessage(fits.Reason() + ".");
    return true;
}

const char* const kDensityNotPositive = "The density must be above 0.";

int IndexOf(TTreeNode* n) { return n ? n->Index() : -1; }
int GrandparentIndex(TTreeNode* n) { return n && n->Parent() ? IndexOf(n->Parent()->Parent()) : -1; }
// The appendage of an appendage's node, the frame of a frame's node, and the appendage two
// levels up (a frame's, a property's); an index past the end for a node without one.
core::AppendageIndex AppendageOf(TTreeNode* n) { return core::AppendageIndex(unsigned(IndexOf(n))); }
core::FrameIndex FrameOf(TTreeNode* n) { return core::FrameIndex(unsigned(IndexOf(n))); }
core::AppendageIndex OwnerOf(TTreeNode* n) { return core::AppendageIndex(unsigned(GrandparentIndex(n))); }

}  // namespace

void TMainForm::BuildHullTree()
{
    const bool editing = AllowEditing1 ? AllowEditing1->Checked() : true;
    const core::Hullform& Hull = model_.Hull();
    TTreeNodes* items = HullTreeView->Items();
    Redrawn(HullView::Tree);
    building_ = true;
    items->BeginUpdate();
    items->Clear();
    HullNode = items->Add(nullptr, HullNodeText(Hull, editing));
    HullNode->Expand(false);
    InfoNode = items->AddChild(HullNode, "<IMG src=\"idx:1\"> Hull Information");
    for (int k = 0; k < kFirstHullExtent; ++k) items->AddChild(InfoNode, HullInfoText(Hull, k, editing));
    const core::Extents hullExtents = Hull.GetExtents();
    for (int k = 0; k < kExtentCount; ++k) items->AddChild(InfoNode, ExtentNodeText(hullExtents, k));
    AppendagesNode = items->AddChild(HullNode, AppendagesNodeText(Hull.GetAppendageCount()));
    for (unsigned i = 0; i < Hull.GetAppendageCount(); ++i) {
        const core::Appendage& a = Hull.Appendages()[i];
        TTreeNode* an = items->AddChild(AppendagesNode, AppendageNodeText(a, core::AppendageIndex{i}, editing));
        AppPropsNode = items->AddChild(an, AppendagePropertiesText());
        const core::Extents extents = a.GetExtents();
        for (int k = 0; k < kAppendagePropertyCount; ++k)
            items->AddChild(AppPropsNode, k < kExtentCount ? ExtentNodeText(extents, k)
                                                           : AppendagePropertyText(a, core::AppendageIndex{i}, k));
        // The frames' own nodes are made when their node is first expanded.
        FramesNode = items->AddChild(an, FramesNodeText(unsigned(a.Frames().size())));
        FramesNode->SetHasChildren(!a.Frames().empty());
    }
    items->EndUpdate();
    building_ = false;
    HullTreeView->SetSelected(AppendagesNode);
}

bool TMainForm::IsFramesNode(TTreeNode* node) const
{
    return node && AppendagesNode && node->Parent() && node->Parent()->Parent() == AppendagesNode &&
           node->Index() == 1;
}

void TMainForm::MakeFrameNodes(TTreeNode* frames)
{
    if (!IsFramesNode(frames) || frames->Count() > 0) return;
    const int i = frames->Parent()->Index();
    const core::Hullform& Hull = model_.Hull();
    if (!Hull.IsAppendageIndexValid(core::AppendageIndex{unsigned(i)})) return;
    const core::Appendage& a = Hull.Appendages()[unsigned(i)];
    const bool editing = AllowEditing1 ? AllowEditing1->Checked() : true;
    TTreeNodes* items = HullTreeView->Items();
    items->BeginUpdate();
    for (unsigned j = 0; j < a.Frames().size(); ++j)
        items->AddChild(frames, FrameNodeText(a.Frames()[j], core::FrameIndex{j}, core::AppendageIndex{unsigned(i)}, editing));
    items->EndUpdate();
}

void TMainForm::RefreshTreeTexts()
{
    if (building_ || !HullTreeView || !HullNode || !InfoNode) return;
    const core::Hullform& Hull = model_.Hull();
    if (!AppendagesNode || AppendagesNode->Count() != int(Hull.GetAppendageCount())) {
        BuildHullTree();
        return;
    }
    Redrawn(HullView::Tree);
    const bool editing = AllowEditing1 ? AllowEditing1->Checked() : true;
    auto update = [](TTreeNode* node, const std::string& text) {
        if (node->Text() != text) node->SetText(text);
    };
    update(HullNode, HullNodeText(Hull, editing));
    // Of the hull's values only the computed extents: the values the user types keep the
    // text their editors wrote.
    if (InfoNode->Count() == kHullInfoCount) {
        const core::Extents e = Hull.GetExtents();
        for (int k = 0; k < kExtentCount; ++k) update(InfoNode->Item(kFirstHullExtent + k), ExtentNodeText(e, k));
    }
    const TTreeNodesUpdate many(HullTreeView->Items());  // the rows laid out once
    update(AppendagesNode, AppendagesNodeText(Hull.GetAppendageCount()));
    for (unsigned i = 0; i < Hull.GetAppendageCount(); ++i) {
        const core::Appendage& a = Hull.Appendages()[i];
        TTreeNode* an = AppendagesNode->Item(int(i));
        update(an, AppendageNodeText(a, core::AppendageIndex{i}, editing));
        if (an->Count() < 2) continue;
        TTreeNode* props = an->Item(0);
        if (props->Count() == kAppendagePropertyCount) {
            const core::Extents e = a.GetExtents();
            for (int k = 0; k < kAppendagePropertyCount; ++k)
                update(props->Item(k), k < kExtentCount ? ExtentNodeText(e, k)
                                                        : AppendagePropertyText(a, core::AppendageIndex{i}, k));
        }
        // The frames' nodes, once made, show their frames in order.
        TTreeNode* frames = an->Item(1);
        update(frames, FramesNodeText(unsigned(a.Frames().size())));
        for (int k = 0; k < frames->Count() && k < int(a.Frames().size()); ++k)
            update(frames->Item(k), FrameNodeText(a.Frames()[unsigned(k)], core::FrameIndex(unsigned(k)), core::AppendageIndex{i}, editing));
    }
}

// --- Selection ---

void TMainForm::HullTreeViewChanging(TObject*, TTreeNode*, bool& AllowChange)
{
    AllowChange = AllowEditing1->Checked();
}

void TMainForm::HullTreeViewExpanded(TObject*, TTreeNode*) { HullTreeView->Invalidate(); }

void TMainForm::HullTreeViewChange(TObject*, TTreeNode* Node, bool clicked)
{
    if (building_) return;
    model_.SelectPoint(core::OffsetIndex{0});
    if (!Node || HullTreeView->GetParamNodeRefCount(Node) == 0) return;
    const core::Hullform& Hull = model_.Hull();
    const std::string href = base::LowerCase(HullTreeView->GetParamItemRefs(Node->AbsoluteIndex(), 0));
    if (HasWords(href, "hull", "name") && (shown2D_.outlinesOf || shown2D_.bodyPlan)) DrawAllViews();
    if (HasWords(href, "appendage", "name")) ShowElement(AppendageOf(Node), core::FrameIndex{0});
    if (HasWords(href, "appendage", "frame")) ShowElement(OwnerOf(Node), FrameOf(Node));
    // Active and colour act only on a click on their link, never on a selection that the
    // keyboard moved there.
    const bool colour = HasWords(href, "appendage", "colour"), active = HasWords(href, "appendage", "active");
    const core::AppendageIndex owner = OwnerOf(Node);
    if ((colour || active) && Hull.IsAppendageIndexValid(owner)) {
        if (active && clicked) {
            // The appendage becomes current and every active appendage shows, as one change.
            const base::ScopeExit shown([this] { showWholeHull2D_ = false; });
            THullModel::Batch batch(model_);
            model_.Select(owner, model_.FrameIndex(), model_.PointIndex());
            showWholeHull2D_ = true;
            model_.SetAppendageActive(owner, !Hull.Appendages()[owner.value].active);
        } else {
            // The appendage is shown, with the colour picked for it.
            std::optional<std::uint32_t> picked;
            const std::uint32_t was = Hull.Appendages()[owner.value].colour;
            ColorDialog->Color = TColor(was);
            if (colour && clicked && ColorDialog->Execute() && std::uint32_t(ColorDialog->Color) != was)
                picked = std::uint32_t(ColorDialog->Color) & 0x00FFFFFF;
            THullModel::Batch batch(model_);
            model_.Select(owner, model_.FrameIndex(), model_.PointIndex());
            model_.ShowCurrent();
            if (picked) model_.SetAppendageColour(owner, *picked);
        }
    }
    HullTreeView->Invalidate();
}

void TMainForm::ShowElement(core::AppendageIndex i, core::FrameIndex j)
{
    // A new current element is shown by the model's notice; the same one is shown again
    // here, as the views may show something else (the whole hull, after its node).
    if (!model_.Select(i, j)) model_.ShowCurrent();
}

void TMainForm::HullTreeViewParamClick(TObject* Sender, TTreeNode* ANode, const std::string&, std::string&)
{
    HullTreeViewChange(Sender, ANode, true);
    HullTreeView->Invalidate();
}

// --- Edits ---

void TMainForm::HullTreeViewParamPrepare(TObject*, TTreeNode* ANode, const std::string& hrefIn, std::string& value)
{
    const core::Hullform& Hull = model_.Hull();
    const std::string href = base::LowerCase(hrefIn);
    if (HasWords(href, "hull", "name")) {
        value = Hull.name;
    } else if (HasWords(href, "appendage", "frame")) {
        const core::AppendageIndex i = OwnerOf(ANode);
        const core::FrameIndex j = FrameOf(ANode);
        if (Hull.IsFrameIndexValid(i, j)) value = Hull.Appendages()[i.value].Frames()[j.value].name;
    } else if (HasWords(href, "appendage", "name")) {
        const core::AppendageIndex i = AppendageOf(ANode);
        if (Hull.IsAppendageIndexValid(i)) value = Hull.Appendages()[i.value].name;
    }
}

void TMainForm::HullTreeViewParamChanged(TObject*, TTreeNode* ANode, const std::string& hrefIn, const std::string&,
                                         const std::string& escapedValue)
{
    // The tree hands the value over as it stands in the node text; the model keeps it plain.
    const std::string newvalue = edit::InvHTMLPrep(escapedValue);
    const std::string href = base::LowerCase(hrefIn);
    const core::Hullform& Hull = model_.Hull();
    {
        // The views hear of the edit once it is all done.
        THullModel::Batch batch(model_);
        struct HullValue {
            const char* href;
            double core::Hullform::*field;
            const char* warning;
        };
        const double minY = Hull.GetMinY(), maxY = Hull.GetMaxY();
        static const HullValue values[] = {
            {"density", &core::Hullform::waterDensity, "New Density High. It is accepted, but please check."},
            {"ap", &core::Hullform::ap, "New AP outside hull frame range. It is accepted, but please check."},
            {"fp", &core::Hullform::fp, "New FP outside hull frame range. It is accepted, but please check."},
            {"aftdraught", &core::Hullform::aftMarkY,
             "New Aft Draught mark Y location outside hull frame range. It is accepted, but please check."},
            {"middraught", &core::Hullform::midMarkY,
             "New Mid Draught mark Y location outside hull frame range. It is accepted, but please check."},
            {"fwddraught", &core::Hullform::fwdMarkY,
             "New Fwd Draught mark Y location outside hull frame range. It is accepted, but please check."},
        };
        for (int k = 0; k < 6; ++k) {
            if (href != values[k].href) continue;
            double v = 0;
            if (!TypedNumber(newvalue, v)) {
                ANode->SetText(HullValueRestoreText(Hull, k));
                break;
            }
            // The hull file and the runs take no density of 0 or below.
            if (k == 0 && !(v > 0)) {
                ShowMessage(kDensityNotPositive);
                ANode->SetText(HullValueRestoreText(Hull, k));
                break;
            }
            const bool doubtful = k == 0 ? v > 2.0 : k == 1 ? v < minY : k == 2 ? v > maxY : v < minY || v > maxY;
            if (doubtful) ShowMessage(values[k].warning);
            model_.SetHullValue(values[k].field, v);
            break;
        }

        const bool editing = AllowEditing1->Checked();
        if (HasWords(href, "appendage", "frame")) {
            model_.Select(OwnerOf(ANode), FrameOf(ANode));
            if (model_.HasFrame()) {
                const core::AppendageIndex i = model_.AppendageIndex();
                const core::FrameIndex j = model_.FrameIndex();
                // The node shows the part of the name a row shows, the editor gave the whole name:
                // the same name again is no change.
                if (!NameRefused(newvalue) && newvalue != model_.Frame()->name) {
                    model_.SetFrameName(i, j, newvalue);
                }
                ANode->SetText(FrameNodeText(*model_.Frame(), j, i, editing));
            }
        }
        if (HasWords(href, "appendage", "name")) {
            model_.Select(AppendageOf(ANode), core::FrameIndex{0});
            if (model_.HasAppendage()) {
                const core::AppendageIndex i = model_.AppendageIndex();
                if (!NameRefused(newvalue) && newvalue != model_.Appendage()->name) {
                    model_.SetAppendageName(i, newvalue);
                }
                ANode->SetText(AppendageNodeText(*model_.Appendage(), i, editing));
            }
        }
        if (HasWords(href, "hull", "name")) {
            if (!NameRefused(newvalue) && newvalue != Hull.name) {
                model_.SetHullName(newvalue);
            }
            ANode->SetText(HullNodeText(Hull, editing));
        }
        if (HasWords(href, "frame", "ycoord")) MoveFrameTo(ANode, newvalue);
    }
    HullTreeView->Invalidate();
}

void TMainForm::MoveFrameTo(TTreeNode* node, const std::string& typed)
{
    model_.Select(OwnerOf(node), FrameOf(node));
    if (!model_.HasFrame()) return;
    const core::Appendage& a = *model_.Appendage();
    const core::AppendageIndex ai = model_.AppendageIndex();
    const core::FrameIndex fj = model_.FrameIndex();
    const unsigned j = fj.value;
    double y = 0;
    if (!TypedNumber(typed, y)) {
        node->SetText(FrameRestoreText(a.Frames()[j], fj, ai));
        return;
    }
    // The one refusal: another frame already stands at that Y (the frame's own Y may be
    // that Y too, as for frames added at Y 0, so the result alone does not tell).
    const bool held = FrameYHeld(a, y, fj);
    const std::optional<core::FrameIndex> to = held ? std::nullopt : model_.MoveFrameToY(ai, fj, y);
    if (!to) {
        ShowMessage(held ? FrameTakenText(y) : FrameNotMovedText(y));
        node->SetText(FrameNodeText(a.Frames()[j], fj, ai, AllowEditing1->Checked()));
        return;
    }
    // The node goes with its frame; the views show each frame of the list at its place.
    const unsigned u = to->value;
    for (unsigned k = u; k < j; ++k) MoveNodeUp(node);
    for (unsigned k = j; k < u; ++k)
        if (TTreeNode* next = node->GetNextSibling()) MoveNodeUp(next);
    model_.SelectFrame(*to);
    ShowInViews(ai, *to);
}

void TMainForm::MoveNodeUp(TTreeNode* node)
{
    if (!node) return;
    TTreeNode* prev = node->GetPrevSibling();
    if (!prev || prev->Level() != node->Level()) return;
    node->MoveTo(prev, naInsert);
}

// --- Commands ---

void TMainForm::AddAppendage1Click(TObject*)
{
    const unsigned count = model_.Hull().GetAppendageCount();
    const std::string name = "New Appendage [" + std::to_string(count) + "]";
    {
        THullModel::Batch batch(model_);
        if (model_.AddAppendage(name)) {
            model_.Select(core::AppendageIndex{count}, model_.FrameIndex());
            model_.ShowCurrent();
        }
    }
    ShowCurrentNode(false);
}

void TMainForm::AddFrame1Click(TObject*)
{
    if (!model_.HasAppendage()) return;
    // Appended after the last frame whatever its Y: the user gives it its Y in the tree,
    // which moves it into order.
    core::Section frame;
    frame.name = "New Section";
    frame.SetY(0);
    frame.AddOffset(0, 0);
    const core::AppendageIndex i = model_.AppendageIndex();
    {
        THullModel::Batch batch(model_);
        if (model_.AppendFrame(i, frame)) model_.ShowCurrent();
    }
    ShowCurrentNode(true);
}

void TMainForm::DeleteAppendage1Click(TObject*)
{
    const core::AppendageIndex i = model_.AppendageIndex();
    bool deleted = false;
    {
        THullModel::Batch batch(model_);
        deleted = bool(model_.DeleteAppendage(i));
        if (deleted) model_.ShowCurrent();
    }
    if (!deleted) ShowMessage("No Appendages to Delete...");
    ShowCurrentNode(false);
}

void TMainForm::DeleteFrame1Click(TObject*)
{
    {
        THullModel::Batch batch(model_);
        const core::AppendageIndex i = model_.AppendageIndex();
        const core::FrameIndex j = model_.FrameIndex();
        // The model keeps the selection on a frame that is there.
        if (model_.DeleteFrame(i, j)) model_.ShowCurrent();
    }
    ShowCurrentNode(true);
}

void TMainForm::AllowEditing1Click(TObject*)
{
    AllowEditing1->SetChecked(!AllowEditing1->Checked());
    BuildHullTree();
}

void TMainForm::WordWrap1Click(TObject*)
{
    WordWrap1->SetChecked(!WordWrap1->Checked());
    HullTreeView->SetWordWrap(WordWrap1->Checked());
}

void TMainForm::ExpandAll1Click(TObject*) { HullTreeView->FullExpand(); }

void TMainForm::CollapseAll1Click(TObject*) { HullTreeView->FullCollapse(); }

// --- Selecting nodes from code ---

void TMainForm::ShowCurrentNode(bool frame)
{
    // The views show the current element already: the node's selection tells them nothing.
    const bool was = building_;
    building_ = true;
    const base::ScopeExit done([this, was] { building_ = was; });
    if (frame) SelectFrameNode(model_.AppendageIndex(), model_.FrameIndex());
    else SelectAppendageNode(model_.AppendageIndex(), true);
}

void TMainForm::SelectAppendageNode(core::AppendageIndex i, bool expand)
{
    const core::Hullform& Hull = model_.Hull();
    if (Hull.GetAppendageCount() == 0) return;
    if (!Hull.IsAppendageIndexValid(i)) i = core::AppendageIndex{Hull.GetAppendageCount() - 1};
    const TTreeNodesUpdate once(HullTreeView->Items());  // the rows laid out once, the node shown then
    if (TTreeNode* node = SelectAppendageOf(i)) node->SetExpanded(expand);
}

TTreeNode* TMainForm::SelectAppendageOf(core::AppendageIndex i)
{
    TTreeNode* root = HullTreeView->Items()->GetFirstNode();
    TTreeNode* info = root ? root->GetFirstChild() : nullptr;
    TTreeNode* apps = info ? info->GetNextSibling() : nullptr;
    if (!apps) return nullptr;
    if (i.value >= unsigned(apps->Count())) {
        apps->Expand(false);
        return nullptr;
    }
    TTreeNode* node = apps->Item(int(i.value));
    HullTreeView->SetSelected(node);
    return node;
}

void TMainForm::SelectFrameNode(core::AppendageIndex i, core::FrameIndex j)
{
    const core::Hullform& Hull = model_.Hull();
    if (!Hull.IsFrameIndexValid(i, j)) {
        if (!Hull.IsAppendageIndexValid(i) || Hull.Appendages()[i.value].Frames().empty()) {
            if (Hull.GetAppendageCount() > 0) SelectAppendageNode(i, true);
            return;
        }
    }
    const TTreeNodesUpdate once(HullTreeView->Items());
    TTreeNode* node = SelectAppendageOf(i);
    if (!node) return;
    node->Expand(false);
    if (node->Count() < 2) return;
    FramesNode = node->Item(1);
    FramesNode->Expand(false);
    // The frame itself becomes current, so that the views show it.
    if (j.value < unsigned(FramesNode->Count())) HullTreeView->SetSelected(FramesNode->Item(int(j.value)));
}

}  // namespace app
