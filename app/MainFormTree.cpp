// The hull tree of the model inspector. A map of this file, top to bottom:
// - Node kinds and tags: SetKind, TagOf, AppendageOf, FrameOf, OwnerOf, KindOf.
// - Building: BuildHullTree (keeping what was expanded when asked), MakeAppendageNode,
//   UpdateHullTree, MoveFrameNodes, MakeFrameNodes, RefreshTreeTexts.
// - Selection: the tree's change events and ShowSelectionInTree.
// - In-place edits: the parameter links, ShowNodeAsModel, ChangeHullValue, MoveFrameTo.
// - Commands: add and delete an appendage or a frame, editing, word wrap, expand and collapse.
// - Selecting quietly: SelectNodeQuietly, SelectAppendageNode, SelectAppendageOf, SelectFrameNode.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/HullTreeText.h"
#include "app/ListLines.h"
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

// A number typed into the tree or the table; false (after the message) when it is none.
bool TypedNumber(const std::string& text, double& v)
{
    if (base::TryStrToFloat(text, v) && std::isfinite(v)) return true;
    ShowFailure("You must enter valid decimal numbers.");
    return false;
}

// A name the model refused (one the hull file could not give back), said as a sentence.
void ShownIfNameRefused(const core::Result& r)
{
    if (!r) ShowFailure(r.Reason() + ".");
}

const char* const kDensityNotPositive = "The density must be above 0.";

// What a node is, as its builder said, in the low bits of its data; an appendage's node
// holds its appendage's tag above them, which names it whatever line it stands on.
constexpr unsigned kKindBits = 8;
static_assert(sizeof(std::uintptr_t) >= sizeof(std::uint64_t));

void SetKind(TTreeNode* node, TreeNodeKind kind, std::uint64_t tag = 0)
{
    node->SetData(reinterpret_cast<void*>(static_cast<std::uintptr_t>(kind) | static_cast<std::uintptr_t>(tag << kKindBits)));
}

std::uint64_t TagOf(const TTreeNode* node)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node->Data()) >> kKindBits);
}

TTreeNode* AddNode(TTreeNodes* items, TTreeNode* parent, const std::string& text, TreeNodeKind kind)
{
    TTreeNode* node = parent ? items->AddChild(parent, text) : items->Add(nullptr, text);
    SetKind(node, kind);
    return node;
}

// Which nodes of a tree are expanded, by what they show: the hull's heads by their kind,
// an appendage's nodes by its tag. Read from the nodes alone (a tree whose update failed
// half way stands for no state of the hull).
struct TreeOpen {
    bool hull = true, info = false, appendages = false;
    struct Appendage {
        std::uint64_t tag;
        bool self, properties, frames;
    };
    std::vector<Appendage> each;
};

TreeOpen OpenNodes(TTreeNode* hull)
{
    TreeOpen open;
    if (hull) open.hull = hull->Expanded();
    for (int k = 0; hull && k < hull->Count(); ++k) {
        TTreeNode* head = hull->Item(k);
        if (TMainForm::KindOf(head) == TreeNodeKind::Information) open.info = head->Expanded();
        if (TMainForm::KindOf(head) != TreeNodeKind::Appendages) continue;
        open.appendages = head->Expanded();
        for (int i = 0; i < head->Count(); ++i) {
            TTreeNode* an = head->Item(i);
            if (TMainForm::KindOf(an) != TreeNodeKind::Appendage) continue;
            TreeOpen::Appendage a{TagOf(an), an->Expanded(), false, false};
            for (int c = 0; c < an->Count(); ++c) {
                if (TMainForm::KindOf(an->Item(c)) == TreeNodeKind::AppendageProperties) a.properties = an->Item(c)->Expanded();
                if (TMainForm::KindOf(an->Item(c)) == TreeNodeKind::Frames) a.frames = an->Item(c)->Expanded();
            }
            open.each.push_back(a);
        }
    }
    return open;
}

// Where a node stands: its places from the hull's node down, or from its appendage's node,
// which is named by its tag. Read from the nodes alone, as TreeOpen is.
struct TreeSpot {
    std::optional<std::uint64_t> appendage;
    std::vector<int> path;
};

TreeSpot SpotOf(TTreeNode* node)
{
    TreeSpot spot;
    for (TTreeNode* n = node; n && n->Parent(); n = n->Parent()) {
        if (TMainForm::KindOf(n) == TreeNodeKind::Appendage) {
            spot.appendage = TagOf(n);
            break;
        }
        spot.path.insert(spot.path.begin(), n->Index());
    }
    return spot;
}

// The node at spot in the tree under hull, or none when the tree has none there.
TTreeNode* NodeAt(const TreeSpot& spot, TTreeNode* hull, TTreeNode* appendages)
{
    TTreeNode* n = hull;
    if (spot.appendage) {
        n = nullptr;
        for (int i = 0; appendages && i < appendages->Count() && !n; ++i)
            if (TagOf(appendages->Item(i)) == *spot.appendage) n = appendages->Item(i);
    }
    for (int k : spot.path) {
        if (!n || k >= n->Count()) return nullptr;
        n = n->Item(k);
    }
    return n;
}

// The appendage and the frame a node stands for, by where it stands: an appendage's node
// is its appendage's line, a frame's its frame's, and a property's or a frame's appendage
// two levels up. None for a node without one.
std::optional<core::AppendageIndex> AppendageOf(TTreeNode* n) { return n ? AppendageOfLine(n->Index()) : std::nullopt; }
std::optional<core::FrameIndex> FrameOf(TTreeNode* n) { return n ? FrameOfLine(n->Index()) : std::nullopt; }
std::optional<core::AppendageIndex> OwnerOf(TTreeNode* n)
{
    return n && n->Parent() ? AppendageOf(n->Parent()->Parent()) : std::nullopt;
}

// The frame node's two links: its name, then its Y.
constexpr int kFrameNameLink = 0, kFrameYLink = 1;

}  // namespace

TreeNodeKind TMainForm::KindOf(const TTreeNode* node)
{
    return node ? static_cast<TreeNodeKind>(reinterpret_cast<std::uintptr_t>(node->Data()) & ((1u << kKindBits) - 1))
                : TreeNodeKind::None;
}

void TMainForm::BuildHullTree(bool keepOpen)
{
    const bool editing = AllowEditing1 ? AllowEditing1->Checked() : true;
    const core::Hullform& Hull = model_.Hull();
    TTreeNodes* items = HullTreeView->Items();
    const TreeOpen open = keepOpen ? OpenNodes(items->GetFirstNode()) : TreeOpen{};
    // Kept open, the tree keeps its selected node too.
    const bool keepSelected = keepOpen && HullTreeView->Selected();
    const TreeSpot selected = keepSelected ? SpotOf(HullTreeView->Selected()) : TreeSpot{};
    Redrawn(HullView::Tree);
    Rebuilt(HullView::Tree);
    TTreeNodesUpdate many(items);  // the rows laid out once
    {
        building_ = true;
        const base::ScopeExit built([this] { building_ = false; });
        items->Clear();
        HullNode = InfoNode = AppendagesNode = AppPropsNode = FramesNode = nullptr;
        HullNode = AddNode(items, nullptr, HullNodeText(Hull, editing), TreeNodeKind::Hull);
        InfoNode = AddNode(items, HullNode, "<IMG src=\"idx:1\"> Hull Information", TreeNodeKind::Information);
        for (int k = 0; k < kFirstHullExtent; ++k)
            AddNode(items, InfoNode, HullInfoText(Hull, k, editing), TreeNodeKind::HullValue);
        const core::Extents hullExtents = Hull.GetExtents();
        for (int k = 0; k < kExtentCount; ++k)
            AddNode(items, InfoNode, ExtentNodeText(hullExtents, k), TreeNodeKind::Extent);
        AppendagesNode =
            AddNode(items, HullNode, AppendagesNodeText(Hull.GetAppendageCount()), TreeNodeKind::Appendages);
        for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(Hull.GetAppendageCount()))
            MakeAppendageNode(i, nullptr, editing);
        if (open.hull) HullNode->Expand(false);
        if (open.info) InfoNode->Expand(false);
        if (open.appendages) AppendagesNode->Expand(false);
        for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(Hull.GetAppendageCount())) {
            const std::uint64_t tag = Hull.At(i).Tag().Value();
            const auto was = std::find_if(open.each.begin(), open.each.end(), [&](const auto& w) { return w.tag == tag; });
            if (was == open.each.end()) continue;
            TTreeNode* an = AppendagesNode->Item(ListLine(i));
            if (was->properties) an->Item(0)->Expand(false);
            if (was->frames) an->Item(1)->Expand(false);
            if (was->self) an->Expand(false);
        }
    }
    many.End();
    TTreeNode* again = keepSelected ? NodeAt(selected, HullNode, AppendagesNode) : nullptr;
    HullTreeView->SetSelected(again ? again : AppendagesNode);
}

TTreeNode* TMainForm::MakeAppendageNode(core::AppendageIndex i, TTreeNode* next, bool editing)
{
    const core::Appendage& a = model_.Hull().At(i);
    TTreeNodes* items = HullTreeView->Items();
    TTreeNode* an = next ? items->Insert(next, AppendageNodeText(a, i, editing))
                         : items->AddChild(AppendagesNode, AppendageNodeText(a, i, editing));
    SetKind(an, TreeNodeKind::Appendage, a.Tag().Value());
    AppPropsNode = AddNode(items, an, AppendagePropertiesText(), TreeNodeKind::AppendageProperties);
    const core::Extents extents = a.GetExtents();
    static constexpr TreeNodeKind kProperties[kAppendagePropertyCount - kExtentCount] = {TreeNodeKind::Active,
                                                                                       TreeNodeKind::Colour};
    for (int k = 0; k < kAppendagePropertyCount; ++k)
        AddNode(items, AppPropsNode, k < kExtentCount ? ExtentNodeText(extents, k) : AppendagePropertyText(a, i, k),
                k < kExtentCount ? TreeNodeKind::Extent : kProperties[k - kExtentCount]);
    // The frames' own nodes are made when their node is first expanded.
    FramesNode = AddNode(items, an, FramesNodeText(a.GetFrameCount()), TreeNodeKind::Frames);
    FramesNode->SetHasChildren(a.GetFrameCount() > 0);
    return an;
}

void TMainForm::UpdateHullTree(const HullNotice& notice)
{
    if (building_ || !HullTreeView || !HullNode || !AppendagesNode) return;
    const core::Hullform& Hull = model_.Hull();
    const bool editing = AllowEditing1 ? AllowEditing1->Checked() : true;
    TTreeNodesUpdate many(HullTreeView->Items());  // the rows laid out once
    bool fits = notice.named;
    {
        // The tree's own selection moves off a node that goes: that means nothing.
        building_ = true;
        const base::ScopeExit built([this] { building_ = false; });
        if (fits && (!notice.appendagesRemoved.empty() || !notice.appendagesInserted.empty())) {
            const auto sources = notice.AppendageSources(std::size_t(AppendagesNode->Count()), Hull.GetAppendageCount());
            fits = sources.has_value();
            if (fits) {
                std::vector<TTreeNode*> went;
                for (core::AppendageIndex i : notice.appendagesRemoved) went.push_back(AppendagesNode->Item(ListLine(i)));
                for (TTreeNode* node : went) node->Delete();
                for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(sources->size()))
                    if (!(*sources)[i.value])
                        MakeAppendageNode(i, i.Below(std::size_t(AppendagesNode->Count())) ? AppendagesNode->Item(ListLine(i)) : nullptr,
                                          editing);
            }
        }
        for (const FramesNotice& f : fits ? notice.frames : std::vector<FramesNotice>{}) {
            fits = f.appendage.Below(std::size_t(AppendagesNode->Count())) && Hull.IsAppendageIndexValid(f.appendage);
            if (!fits) break;
            TTreeNode* an = AppendagesNode->Item(ListLine(f.appendage));
            if (an->Count() >= 2 && !(fits = MoveFrameNodes(an->Item(1), f, f.appendage, editing))) break;
        }
    }
    if (!fits) {
        BuildHullTree(true);
        many.End();
        return;
    }
    // As after a rebuild, a change of structure that leaves the whole hull in focus leaves
    // the appendages' node selected.
    if (Has(notice.what, HullChange::Structure) && model_.Focus() == Focus::Hull && HullTreeView->Selected() != AppendagesNode)
        SelectNodeQuietly([this] { HullTreeView->SetSelected(AppendagesNode); });
    RefreshTreeTexts();
    many.End();
}

bool TMainForm::MoveFrameNodes(TTreeNode* frames, const FramesNotice& notice, core::AppendageIndex i, bool editing)
{
    const core::Appendage& a = model_.Hull().At(i);
    if (frames->Count() == 0) {
        // Not made yet: made when the node is expanded, or now when it is (it had none).
        if (frames->Expanded() && a.GetFrameCount() > 0) MakeFrameNodes(frames);
        return true;
    }
    const auto sources = notice.Sources(std::size_t(frames->Count()), a.GetFrameCount());
    if (!sources) return false;
    TTreeNodes* items = HullTreeView->Items();
    std::vector<TTreeNode*> was;
    for (int k = 0; k < frames->Count(); ++k) was.push_back(frames->Item(k));
    for (core::FrameIndex j : notice.removed) was[j.value]->Delete();
    for (core::FrameIndex j : core::Indexes<core::FrameIndex>(sources->size())) {
        TTreeNode* at = j.Below(std::size_t(frames->Count())) ? frames->Item(ListLine(j)) : nullptr;
        if (const std::optional<core::FrameIndex> from = (*sources)[j.value]) {
            TTreeNode* node = was[from->value];
            if (node != at) node->MoveTo(at ? at : frames, at ? naInsert : naAddChild);
            continue;
        }
        TTreeNode* node = at ? items->Insert(at, FrameNodeText(a.At(j), j, i, editing))
                             : items->AddChild(frames, FrameNodeText(a.At(j), j, i, editing));
        SetKind(node, TreeNodeKind::Frame);
    }
    return true;
}

bool TMainForm::IsFramesNode(TTreeNode* node) const { return KindOf(node) == TreeNodeKind::Frames; }

void TMainForm::MakeFrameNodes(TTreeNode* frames)
{
    if (!IsFramesNode(frames) || frames->Count() > 0) return;
    const std::optional<core::AppendageIndex> i = AppendageOf(frames->Parent());
    const core::Hullform& Hull = model_.Hull();
    if (!i || !Hull.IsAppendageIndexValid(*i)) return;
    const core::Appendage& a = Hull.At(*i);
    const bool editing = AllowEditing1 ? AllowEditing1->Checked() : true;
    TTreeNodes* items = HullTreeView->Items();
    TTreeNodesUpdate many(items);
    for (core::FrameIndex j : core::Indexes<core::FrameIndex>(a.GetFrameCount()))
        AddNode(items, frames, FrameNodeText(a.At(j), j, *i, editing), TreeNodeKind::Frame);
    many.End();
}

void TMainForm::RefreshTreeTexts()
{
    if (building_ || !HullTreeView || !HullNode || !InfoNode) return;
    const core::Hullform& Hull = model_.Hull();
    if (!AppendagesNode || AppendagesNode->Count() != int(Hull.GetAppendageCount())) {
        BuildHullTree(true);
        return;
    }
    Redrawn(HullView::Tree);
    const bool editing = AllowEditing1 ? AllowEditing1->Checked() : true;
    auto update = [](TTreeNode* node, const std::string& text) {
        if (node->Text() != text) node->SetText(text);
    };
    update(HullNode, HullNodeText(Hull, editing));
    // The hull's values keep the text the user typed while it shows the model's value; a
    // change that is no edit of theirs (a cleared hull) shows the new one.
    if (InfoNode->Count() == kHullInfoCount) {
        for (int k = 0; k < kFirstHullExtent; ++k)
            if (!HullValueShown(InfoNode->Item(k)->Text(), Hull, k)) InfoNode->Item(k)->SetText(HullInfoText(Hull, k, editing));
        const core::Extents e = Hull.GetExtents();
        for (int k = 0; k < kExtentCount; ++k) update(InfoNode->Item(kFirstHullExtent + k), ExtentNodeText(e, k));
    }
    TTreeNodesUpdate many(HullTreeView->Items());  // the rows laid out once
    update(AppendagesNode, AppendagesNodeText(Hull.GetAppendageCount()));
    for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(Hull.GetAppendageCount())) {
        const core::Appendage& a = Hull.At(i);
        TTreeNode* an = AppendagesNode->Item(ListLine(i));
        update(an, AppendageNodeText(a, i, editing));
        if (an->Count() < 2) continue;
        TTreeNode* props = an->Item(0);
        if (props->Count() == kAppendagePropertyCount) {
            const core::Extents e = a.GetExtents();
            for (int k = 0; k < kAppendagePropertyCount; ++k)
                update(props->Item(k), k < kExtentCount ? ExtentNodeText(e, k) : AppendagePropertyText(a, i, k));
        }
        // The frames' nodes, once made, show their frames in order.
        TTreeNode* frames = an->Item(1);
        update(frames, FramesNodeText(a.GetFrameCount()));
        if (frames->HasChildren() != (a.GetFrameCount() > 0)) frames->SetHasChildren(a.GetFrameCount() > 0);
        for (core::FrameIndex j : core::Indexes<core::FrameIndex>(std::min<std::size_t>(frames->Count(), a.GetFrameCount())))
            update(frames->Item(ListLine(j)), FrameNodeText(a.At(j), j, i, editing));
    }
    many.End();
}

// --- Selection ---

void TMainForm::HullTreeViewChanging(TObject*, TTreeNode*, bool& AllowChange)
{
    AllowChange = AllowEditing1->Checked();
}

void TMainForm::HullTreeViewExpanded(TObject*, TTreeNode*) { HullTreeView->Invalidate(); }

void TMainForm::HullTreeViewChange(TObject*, TTreeNode* Node, bool clicked)
{
    // A node the tree selects while it shows the model is no choice of the user's.
    if (building_ || redrawing_) return;
    SelectPoint(core::OffsetIndex{0});
    if (!Node || HullTreeView->GetParamNodeRefCount(Node) == 0) return;
    const core::Hullform& Hull = model_.Hull();
    switch (KindOf(Node)) {
    case TreeNodeKind::Hull: model_.ShowWholeHull(); break;
    case TreeNodeKind::Appendage:
        if (const std::optional<core::AppendageIndex> i = AppendageOf(Node))
            model_.Select(Focus::Appendage, *i, core::FrameIndex{0});
        break;
    case TreeNodeKind::Frame:
        if (const std::optional<core::AppendageIndex> i = OwnerOf(Node); i && FrameOf(Node))
            model_.Select(Focus::Frame, *i, *FrameOf(Node));
        break;
    case TreeNodeKind::Active:
    case TreeNodeKind::Colour: {
        // Active and colour act only on a click on their link, never on a selection that
        // the keyboard moved there.
        const std::optional<core::AppendageIndex> owner = OwnerOf(Node);
        if (!owner || !Hull.IsAppendageIndexValid(*owner)) break;
        if (KindOf(Node) == TreeNodeKind::Active && clicked) {
            // The appendage becomes current and every active appendage shows, as one change.
            model_.AsOne([&] {
                model_.Select(Focus::Hull, *owner, model_.FrameIndex());
                ShownIfFailed(model_.SetAppendageActive(*owner, !Hull.At(*owner).active));
            });
            break;
        }
        // The appendage is shown, with the colour picked for it.
        std::optional<std::uint32_t> picked;
        const std::uint32_t was = Hull.At(*owner).colour;
        ColorDialog->Color = TColor(was);
        if (KindOf(Node) == TreeNodeKind::Colour && clicked && ColorDialog->Execute() &&
            std::uint32_t(ColorDialog->Color) != was)
            picked = std::uint32_t(ColorDialog->Color) & 0x00FFFFFF;
        model_.AsOne([&] {
            model_.Select(Focus::Appendage, *owner, model_.FrameIndex());
            if (picked) ShownIfFailed(model_.SetAppendageColour(*owner, *picked));
        });
        break;
    }
    default: break;
    }
    ShowWhenMade(HullView::Tree, [this] { HullTreeView->Invalidate(); });
}

void TMainForm::ShowSelectionInTree()
{
    if (building_ || !HullTreeView || !AppendagesNode) return;
    TTreeNode* selected = HullTreeView->Selected();
    const core::AppendageIndex a = model_.AppendageIndex();
    switch (model_.Focus()) {
    case Focus::Hull: {
        // Any node of the hull names it, but none of another appendage or another frame: a
        // tree rebuilt keeping its selected node may hold one.
        TTreeNode* up = selected;
        while (up && KindOf(up) != TreeNodeKind::Appendage) up = up->Parent();
        const bool otherFrame = KindOf(selected) == TreeNodeKind::Frame && FrameOf(selected) != model_.FrameIndex();
        if ((up && AppendageOf(up) != a) || otherFrame)
            SelectNodeQuietly([this] { HullTreeView->SetSelected(AppendagesNode); });
        return;
    }
    case Focus::Appendage: {
        // A node of the appendage names it: its own, a property's, the current frame's.
        const bool otherFrame = KindOf(selected) == TreeNodeKind::Frame && FrameOf(selected) != model_.FrameIndex();
        for (TTreeNode* n = selected; n && !otherFrame; n = n->Parent())
            if (KindOf(n) == TreeNodeKind::Appendage && AppendageOf(n) == a) return;
        SelectNodeQuietly([&] { SelectAppendageNode(a, true); });
        return;
    }
    case Focus::Frame:
        if (KindOf(selected) == TreeNodeKind::Frame && OwnerOf(selected) == a && FrameOf(selected) == model_.FrameIndex())
            return;
        SelectNodeQuietly([&] { SelectFrameNode(a, model_.FrameIndex()); });
        return;
    }
}

void TMainForm::HullTreeViewParamClick(TObject* Sender, TTreeNode* ANode, const std::string&, std::string&)
{
    HullTreeViewChange(Sender, ANode, true);
    ShowWhenMade(HullView::Tree, [this] { HullTreeView->Invalidate(); });
}

// --- Edits ---

void TMainForm::HullTreeViewParamPrepare(TObject*, TTreeNode* ANode, const std::string& href, std::string& value)
{
    const core::Hullform& Hull = model_.Hull();
    switch (KindOf(ANode)) {
    case TreeNodeKind::Hull: value = Hull.name; break;
    case TreeNodeKind::Frame: {
        const std::optional<core::AppendageIndex> i = OwnerOf(ANode);
        const std::optional<core::FrameIndex> j = FrameOf(ANode);
        if (HullTreeView->GetParamNodeIndex(ANode, href) == kFrameNameLink && i && j && Hull.IsFrameIndexValid(*i, *j))
            value = Hull.At(*i).At(*j).name;
        break;
    }
    case TreeNodeKind::Appendage:
        if (const std::optional<core::AppendageIndex> i = AppendageOf(ANode); i && Hull.IsAppendageIndexValid(*i))
            value = Hull.At(*i).name;
        break;
    default: break;
    }
}

void TMainForm::HullTreeViewParamChanged(TObject*, TTreeNode* ANode, const std::string& href, const std::string&,
                                         const std::string& escapedValue)
{
    // The views hear of the edit once it is all done; an edit that fails leaves the node
    // showing the model's value again, not what was typed.
    try {
        // The tree hands the value over as it stands in the node text; the model keeps it plain.
        const std::string newvalue = edit::InvHTMLPrep(escapedValue);
        const core::Hullform& Hull = model_.Hull();
        model_.AsOne([&] {
            const bool editing = AllowEditing1->Checked();
            switch (KindOf(ANode)) {
            case TreeNodeKind::HullValue: ChangeHullValue(ANode, newvalue); break;
            case TreeNodeKind::Frame: {
                const std::optional<core::AppendageIndex> i = OwnerOf(ANode);
                const std::optional<core::FrameIndex> j = FrameOf(ANode);
                if (!i || !j) break;
                if (HullTreeView->GetParamNodeIndex(ANode, href) == kFrameYLink) {
                    MoveFrameTo(ANode, newvalue);
                    break;
                }
                model_.Select(*i, *j);
                if (!model_.HasFrame()) break;
                // The node shows the part of the name a row shows, the editor gave the whole name:
                // the same name again is no change.
                if (newvalue != model_.Frame()->name) ShownIfNameRefused(model_.SetFrameName(*i, *j, newvalue));
                ANode->SetText(FrameNodeText(*model_.Frame(), *j, *i, editing));
                break;
            }
            case TreeNodeKind::Appendage: {
                const std::optional<core::AppendageIndex> i = AppendageOf(ANode);
                if (!i) break;
                model_.Select(*i, core::FrameIndex{0});
                if (!model_.HasAppendage()) break;
                if (newvalue != model_.Appendage()->name) ShownIfNameRefused(model_.SetAppendageName(*i, newvalue));
                ANode->SetText(AppendageNodeText(*model_.Appendage(), *i, editing));
                break;
            }
            case TreeNodeKind::Hull:
                if (newvalue != Hull.name) ShownIfNameRefused(model_.SetHullName(newvalue));
                ANode->SetText(HullNodeText(Hull, editing));
                break;
            default: break;
            }
        });
    } catch (...) {
        ShowNodeAsModel(ANode);
        throw;
    }
    // The edit is made: a tree that cannot be drawn again is rebuilt when the loop idles.
    ShowWhenMade(HullView::Tree, [this] { HullTreeView->Invalidate(); });
}

void TMainForm::ShowNodeAsModel(TTreeNode* node) noexcept
{
    try {
        const core::Hullform& Hull = model_.Hull();
        const bool editing = AllowEditing1->Checked();
        const std::optional<core::AppendageIndex> i =
            KindOf(node) == TreeNodeKind::Appendage ? AppendageOf(node) : OwnerOf(node);
        switch (KindOf(node)) {
        case TreeNodeKind::HullValue:
            if (node->Index() >= 0 && node->Index() < kFirstHullExtent)
                node->SetText(HullInfoText(Hull, node->Index(), editing));
            break;
        case TreeNodeKind::Frame:
            if (const std::optional<core::FrameIndex> j = FrameOf(node); i && j && Hull.IsFrameIndexValid(*i, *j))
                node->SetText(FrameNodeText(Hull.At(*i).At(*j), *j, *i, editing));
            break;
        case TreeNodeKind::Appendage:
            if (i && Hull.IsAppendageIndexValid(*i)) node->SetText(AppendageNodeText(Hull.At(*i), *i, editing));
            break;
        case TreeNodeKind::Hull: node->SetText(HullNodeText(Hull, editing)); break;
        default: break;
        }
    } catch (...) {
        // Rebuilt whole when the loop idles.
        broken_ |= 1u << unsigned(HullView::Tree);
    }
}

void TMainForm::ChangeHullValue(TTreeNode* node, const std::string& typed)
{
    // The information node's first six children, in order.
    struct HullValue {
        double core::Hullform::*field;
        const char* warning;
    };
    static const HullValue values[kFirstHullExtent] = {
        {&core::Hullform::waterDensity, "New Density High. It is accepted, but please check."},
        {&core::Hullform::ap, "New AP outside hull frame range. It is accepted, but please check."},
        {&core::Hullform::fp, "New FP outside hull frame range. It is accepted, but please check."},
        {&core::Hullform::aftMarkY,
         "New Aft Draught mark Y location outside hull frame range. It is accepted, but please check."},
        {&core::Hullform::midMarkY,
         "New Mid Draught mark Y location outside hull frame range. It is accepted, but please check."},
        {&core::Hullform::fwdMarkY,
         "New Fwd Draught mark Y location outside hull frame range. It is accepted, but please check."},
    };
    const core::Hullform& Hull = model_.Hull();
    const int k = node->Index();
    if (k < 0 || k >= kFirstHullExtent) return;
    double v = 0;
    if (!TypedNumber(typed, v)) {
        node->SetText(HullValueRestoreText(Hull, k));
        return;
    }
    // The hull file and the runs take no density of 0 or below.
    if (k == 0 && !(v > 0)) {
        ShowFailure(kDensityNotPositive);
        node->SetText(HullValueRestoreText(Hull, k));
        return;
    }
    const double minY = Hull.GetMinY(), maxY = Hull.GetMaxY();
    const bool doubtful = k == 0 ? v > 2.0 : k == 1 ? v < minY : k == 2 ? v > maxY : v < minY || v > maxY;
    if (doubtful) ShowMessage(values[k].warning);
    ShownIfFailed(model_.SetHullValue(values[k].field, v));
}

void TMainForm::MoveFrameTo(TTreeNode* node, const std::string& typed)
{
    const std::optional<core::AppendageIndex> owner = OwnerOf(node);
    const std::optional<core::FrameIndex> frame = FrameOf(node);
    if (!owner || !frame) return;
    model_.Select(*owner, *frame);
    if (!model_.HasFrame()) return;
    const core::Appendage& a = *model_.Appendage();
    const core::AppendageIndex ai = *owner;
    const core::FrameIndex fj = *frame;
    double y = 0;
    if (!TypedNumber(typed, y)) {
        node->SetText(FrameRestoreText(a.At(fj), fj, ai));
        return;
    }
    const base::Result<core::FrameIndex> to = model_.MoveFrameToY(ai, fj, y);
    if (!ShownIfFailed(to)) {
        node->SetText(FrameNodeText(a.At(fj), fj, ai, AllowEditing1->Checked()));
        return;
    }
    // The views show it current at its place; the tree moves its node when told.
    model_.Select(Focus::Frame, ai, *to);
}

// --- Commands ---

void TMainForm::AddAppendage1Click(TObject*)
{
    const unsigned count = model_.Hull().GetAppendageCount();
    const std::string name = "New Appendage [" + std::to_string(count) + "]";
    model_.AsOne([&] {
        if (ShownIfFailed(model_.AddAppendage(name)))
            model_.Select(Focus::Appendage, core::AppendageIndex{count}, core::FrameIndex{0});
    });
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
    const core::FrameIndex j = model_.FrameIndex();
    model_.AsOne([&] {
        if (ShownIfFailed(model_.AppendFrame(i, frame))) model_.Select(Focus::Frame, i, j);
    });
}

void TMainForm::DeleteAppendage1Click(TObject*)
{
    const bool deleted = model_.AsOne([&] {
        const bool gone = bool(model_.DeleteAppendage(model_.AppendageIndex()));
        // The model keeps the selection on an appendage that is there.
        if (gone && model_.HasAppendage())
            model_.Select(Focus::Appendage, model_.AppendageIndex(), model_.FrameIndex());
        return gone;
    });
    if (!deleted) ShowFailure("No Appendages to Delete...");
    // The appendage that took the deleted one's place shows open, as its node chosen does,
    // once the delete is made; a tree that cannot show it so is rebuilt when the loop idles.
    else
        ShowWhenMade(HullView::Tree, [this] {
            if (model_.HasAppendage()) SelectNodeQuietly([&] { SelectAppendageNode(model_.AppendageIndex(), true); });
        });
}

void TMainForm::DeleteFrame1Click(TObject*)
{
    model_.AsOne([&] {
        // The model keeps the selection on a frame that is there.
        if (ShownIfFailed(model_.DeleteFrame(model_.AppendageIndex(), model_.FrameIndex())) && model_.HasAppendage())
            model_.Select(model_.HasFrame() ? Focus::Frame : Focus::Appendage, model_.AppendageIndex(),
                          model_.FrameIndex());
    });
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

void TMainForm::SelectNodeQuietly(const std::function<void()>& select)
{
    // The views show the selection already: the node's selection tells nothing.
    const bool was = building_;
    building_ = true;
    const base::ScopeExit done([this, was] { building_ = was; });
    select();
}

void TMainForm::SelectAppendageNode(core::AppendageIndex i, bool expand)
{
    const core::Hullform& Hull = model_.Hull();
    if (Hull.GetAppendageCount() == 0) return;
    if (!Hull.IsAppendageIndexValid(i)) i = core::AppendageIndex{Hull.GetAppendageCount() - 1};
    TTreeNodesUpdate once(HullTreeView->Items());  // the rows laid out once, the node shown then
    if (TTreeNode* node = SelectAppendageOf(i)) node->SetExpanded(expand);
    once.End();
}

TTreeNode* TMainForm::SelectAppendageOf(core::AppendageIndex i)
{
    TTreeNode* root = HullTreeView->Items()->GetFirstNode();
    TTreeNode* info = root ? root->GetFirstChild() : nullptr;
    TTreeNode* apps = info ? info->GetNextSibling() : nullptr;
    if (!apps) return nullptr;
    if (!i.Below(std::size_t(apps->Count()))) {
        apps->Expand(false);
        return nullptr;
    }
    TTreeNode* node = apps->Item(ListLine(i));
    HullTreeView->SetSelected(node);
    return node;
}

void TMainForm::SelectFrameNode(core::AppendageIndex i, core::FrameIndex j)
{
    const core::Hullform& Hull = model_.Hull();
    if (!Hull.IsFrameIndexValid(i, j)) {
        if (!Hull.IsAppendageIndexValid(i) || Hull.At(i).GetFrameCount() == 0) {
            if (Hull.GetAppendageCount() > 0) SelectAppendageNode(i, true);
            return;
        }
    }
    TTreeNodesUpdate once(HullTreeView->Items());
    if (TTreeNode* node = SelectAppendageOf(i)) {
        node->Expand(false);
        if (node->Count() >= 2) {
            FramesNode = node->Item(1);
            FramesNode->Expand(false);
            // The frame itself becomes current, so that the views show it.
            if (j.Below(std::size_t(FramesNode->Count()))) HullTreeView->SetSelected(FramesNode->Item(ListLine(j)));
        }
    }
    once.End();
}

}  // namespace app
