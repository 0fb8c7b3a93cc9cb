// The nodes of a tree view: their order, levels and the walks through them.
#include <algorithm>
#include "base/Checked.h"
#include <cstddef>
#include <new>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "base/Exception.h"
#include "base/ScopeGuard.h"
#include "platform/controls/TreeView.h"

namespace platform {

namespace {
constexpr std::size_t kFirstChildRoom = 8;

// Under the address sanitizer the pool's pieces not in use are out of bounds, as freed
// heap pieces are: a node used after it went is caught.
void Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}
void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}
}  // namespace

// The nodes and their child lists, carved in order from large blocks: a tree of many nodes
// asks the heap for a few blocks instead of a piece per node, and gives them back at once
// when the whole tree goes. A piece given back is kept, by its size, for the next of that
// size; pieces larger than kLargest come from the heap.
class TTreeNodes::Pool final : public std::pmr::memory_resource {
public:
    ~Pool() override { ReleaseBlocks(); }

    // Every piece came back: the blocks go.
    void Release()
    {
        if (inUse_ == 0) ReleaseBlocks();
    }
    std::size_t BlocksTaken() const { return blocksTaken_; }

private:
    static constexpr std::size_t kStep = alignof(std::max_align_t);
    static constexpr std::size_t kLargest = 512;
    static constexpr std::size_t kBlock = 64 * 1024;
    struct FreePiece {
        FreePiece* next;
    };

    static std::size_t ClassOf(std::size_t bytes) { return (std::max(bytes, std::size_t(1)) + kStep - 1) / kStep; }

    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        if (bytes > kLargest || alignment > kStep) return ::operator new(bytes, std::align_val_t(alignment));
        const std::size_t c = ClassOf(bytes);
        const std::size_t size = c * kStep;
        ++inUse_;
        if (FreePiece* p = free_[c]) {
            Unpoison(p, size);
            free_[c] = p->next;
            return p;
        }
        if (left_ < size) {
            blocks_.emplace_back(new std::byte[kBlock]);
            ++blocksTaken_;
            next_ = blocks_.back().get();
            left_ = kBlock;
            Poison(next_, kBlock);
        }
        void* p = next_;
        next_ += size;
        left_ -= size;
        Unpoison(p, size);
        return p;
    }

    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        if (bytes > kLargest || alignment > kStep) {
            ::operator delete(p, std::align_val_t(alignment));
            return;
        }
        const std::size_t c = ClassOf(bytes);
        free_[c] = new (p) FreePiece{free_[c]};
        Poison(p, c * kStep);
        --inUse_;
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    void ReleaseBlocks()
    {
        for (const auto& block : blocks_) Unpoison(block.get(), kBlock);
        blocks_.clear();
        std::fill(std::begin(free_), std::end(free_), nullptr);
        next_ = nullptr;
        left_ = 0;
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    FreePiece* free_[kLargest / kStep + 1] = {};
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t inUse_ = 0;
    std::size_t blocksTaken_ = 0;
};

TTreeNode::TTreeNode(TTreeNodes* owner) : owner_(owner), children_(owner->pool_.get()) {}
TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::TreeView() const { return owner_->Owner(); }

void TTreeNode::SetText(const std::string& s)
{
    if (s == text_) return;
    // A text that cannot be laid out is not taken: the node keeps the one it had.
    std::string was = s;
    text_.swap(was);
    textWidth_ = -1;
    textBound_ = -1;
    try {
        owner_->Owner()->NodesChanged();
    } catch (...) {
        text_.swap(was);
        throw;
    }
}

TTreeNode* TTreeNode::Parent() const { return parent_ == owner_->root_.get() ? nullptr : parent_; }

int TTreeNode::Level() const
{
    int level = 0;
    for (const TTreeNode* p = Parent(); p; p = p->Parent()) ++level;
    return level;
}

// Walking siblings asks each node its index: the place a node last stood answers at once,
// and a search, after an insert or a move shifted them, notes every sibling's new place.
int TTreeNode::Index() const
{
    if (!parent_) return -1;
    const auto& sib = parent_->children_;
    if (indexHint_ >= 0 && std::size_t(indexHint_) < sib.size() && sib[std::size_t(indexHint_)] == this)
        return indexHint_;
    int found = -1;
    for (std::size_t i = 0; i < sib.size(); ++i) {
        sib[i]->indexHint_ = int(i);
        if (sib[i] == this) found = int(i);
    }
    return found;
}

int TTreeNode::AbsoluteIndex() const
{
    int index = 0;
    for (const TTreeNode* n = owner_->GetFirstNode(); n && n != this; n = n->GetNext()) ++index;
    return index;
}

TTreeNode* TTreeNode::Item(int i) const
{
    base::CheckIndex<base::EListError>(i, Count(), [&](int) { return std::string("Tree view index out of bounds (" + std::to_string(i) + ")"); });
    return children_[std::size_t(i)];
}

void TTreeNode::SetHasChildren(bool v)
{
    if (v == hasChildren_) return;
    hasChildren_ = v;
    owner_->Owner()->NodesChanged();
}

bool TTreeNode::HasAsParent(const TTreeNode* node) const
{
    if (!node) return false;
    for (const TTreeNode* p = Parent(); p; p = p->Parent())
        if (p == node) return true;
    return false;
}

TTreeNode* TTreeNode::GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
TTreeNode* TTreeNode::GetLastChild() const { return children_.empty() ? nullptr : children_.back(); }

TTreeNode* TTreeNode::GetNextSibling() const
{
    const int i = Index();
    return i >= 0 && i + 1 < int(parent_->children_.size()) ? parent_->children_[std::size_t(i + 1)] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    const int i = Index();
    return i > 0 ? parent_->children_[std::size_t(i - 1)] : nullptr;
}

TTreeNode* TTreeNode::GetNext() const
{
    if (!children_.empty()) return children_.front();
    for (const TTreeNode* n = this; n; n = n->Parent())
        if (TTreeNode* s = n->GetNextSibling()) return s;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const
{
    TTreeNode* n = GetPrevSibling();
    if (!n) return Parent();
    while (TTreeNode* last = n->GetLastChild()) n = last;
    return n;
}

TTreeNode* TTreeNode::GetNextVisible() const
{
    if (expanded_ && !children_.empty()) return children_.front();
    for (const TTreeNode* n = this; n; n = n->Parent())
        if (TTreeNode* s = n->GetNextSibling()) return s;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const
{
    TTreeNode* n = GetPrevSibling();
    if (!n) return Parent();
    while (n->expanded_ && !n->children_.empty()) n = n->children_.back();
    return n;
}

void TTreeNode::SetExpanded(bool v)
{
    if (v) Expand(false);
    else Collapse(false);
}

void TTreeNode::Expand(bool Recurse)
{
    TCustomTreeView* tree = owner_->Owner();
    std::optional<TTreeNodesUpdate> update;
    if (Recurse) update.emplace(owner_);
    if (HasChildren() && !expanded_) {
        NMTREEVIEW nm;
        nm.action = TVE_EXPAND;
        nm.itemNew.hItem = this;
        nm.itemNew.lParam = LPARAM(this);
        if (!tree->SendNotify(TVN_ITEMEXPANDING, &nm)) {
            expanded_ = true;
            tree->NodesChanged();
            tree->SendNotify(TVN_ITEMEXPANDED, &nm);
        }
    }
    // A node without children has nothing to expand and nothing to ask: it is passed over.
    if (Recurse)
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (children_[i]->HasChildren()) children_[i]->Expand(true);
    if (update) update->End();
}

void TTreeNode::Collapse(bool Recurse)
{
    TCustomTreeView* tree = owner_->Owner();
    std::optional<TTreeNodesUpdate> update;
    if (Recurse) update.emplace(owner_);
    if (expanded_) {
        NMTREEVIEW nm;
        nm.action = TVE_COLLAPSE;
        nm.itemNew.hItem = this;
        nm.itemNew.lParam = LPARAM(this);
        if (!tree->SendNotify(TVN_ITEMEXPANDING, &nm)) {
            expanded_ = false;
            tree->NodesChanged();
            // A hidden selection moves up to the collapsed node.
            if (tree->Selected() && tree->Selected()->HasAsParent(this)) tree->SetSelected(this);
            tree->SendNotify(TVN_ITEMEXPANDED, &nm);
        }
    }
    if (Recurse)
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Collapse(true);
    if (update) update->End();
}

bool TTreeNode::IsVisible() const
{
    for (const TTreeNode* p = Parent(); p; p = p->Parent())
        if (!p->expanded_) return false;
    return true;
}

bool TTreeNode::Selected() const { return owner_->Owner()->Selected() == this; }

void TTreeNode::SetSelected(bool v)
{
    TCustomTreeView* tree = owner_->Owner();
    if (v) tree->SetSelected(this);
    else if (tree->Selected() == this) tree->SetSelected(nullptr);
}

void TTreeNode::MakeVisible()
{
    for (TTreeNode* p = Parent(); p; p = p->Parent()) p->Expand(false);
    owner_->Owner()->ScrollIntoView(this);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const { return owner_->Owner()->NodeRect(this, TextOnly); }

void TTreeNode::Delete() { owner_->Delete(this); }

void TTreeNode::DeleteChildren()
{
    TTreeNodesUpdate update(owner_);
    {
        // A handler may clear the tree meanwhile: what goes is freed when the loop ends.
        TTreeNodes* owner = owner_;
        ++owner->deleting_;
        const base::ScopeExit freed([owner] {
            --owner->deleting_;
            owner->Free(nullptr);
        });
        while (TTreeNode* last = owner_->LastStaying(this)) owner_->Delete(last);
    }
    update.End();
}

void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode)
{
    if (Destination == this) return;
    if (Destination && (Destination->owner_ != owner_ || Destination->HasAsParent(this)))
        throw base::EInvalidOperation("Cannot move a node into its own branch or another tree");
    TTreeNode* root = owner_->root_.get();
    TTreeNode* parent = root;
    int index = 0;
    switch (Mode) {
    case naAdd:
    case naAddFirst: parent = Destination ? Destination->parent_ : root; break;
    case naAddChild:
    case naAddChildFirst: parent = Destination ? Destination : root; break;
    case naInsert: parent = Destination ? Destination->parent_ : root; break;
    }
    auto& from = parent_->children_;
    from.erase(from.begin() + Index());
    switch (Mode) {
    case naAdd:
    case naAddChild: index = parent->Count(); break;
    case naAddFirst:
    case naAddChildFirst: index = 0; break;
    case naInsert: index = Destination ? Destination->Index() : parent->Count(); break;
    }
    parent_ = parent;
    parent->children_.insert(parent->children_.begin() + index, this);
    owner_->Owner()->NodesChanged();
}

// ---------------------------------------------------------------- TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView* owner) : owner_(owner), pool_(std::make_unique<Pool>()), root_(new TTreeNode(this))
{
    root_->expanded_ = true;
}

TTreeNodes::~TTreeNodes()
{
    for (TTreeNode* n : doomed_) Destroy(n);
    for (TTreeNode* n : root_->children_) Destroy(n);
    root_.reset();
}

int TTreeNodes::Count() const
{
    int n = 0;
    for (const TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) ++n;
    return n;
}

TTreeNode* TTreeNodes::Item(int index) const
{
    TTreeNode* node = GetFirstNode();
    for (int i = 0; node && i < index; ++i) node = node->GetNext();
    if (index < 0 || !node) throw base::EListError("Tree view index out of bounds (" + std::to_string(index) + ")");
    return node;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return root_->GetFirstChild(); }

TTreeNode* TTreeNodes::ParentOf(TTreeNode* sibling) const { return sibling ? sibling->parent_ : root_.get(); }

TTreeNode* TTreeNodes::AttachNew(TTreeNode* parent, int index, std::string s, void* ptr)
{
    if (parent->owner_ != this) throw base::EInvalidOperation("The node belongs to another tree view");
    auto& children = parent->children_;
    // A parent's first child brings room for a few: most parents have several.
    if (children.capacity() == 0) children.reserve(kFirstChildRoom);
    void* place = pool_->allocate(sizeof(TTreeNode), alignof(TTreeNode));
    auto* node = new (place) TTreeNode(this);
    ++owner_->work_.nodesMade;
    owner_->work_.nodeBlocks = pool_->BlocksTaken();
    node->text_ = std::move(s);
    node->data_ = ptr;
    node->parent_ = parent;
    children.insert(children.begin() + std::clamp(index, 0, parent->Count()), node);
    owner_->NodesChanged();
    return node;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, std::string S, void* Ptr)
{
    TTreeNode* parent = ParentOf(Sibling);
    return AttachNew(parent, parent->Count(), std::move(S), Ptr);
}

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* Sibling, std::string S, void* Ptr)
{
    return AttachNew(ParentOf(Sibling), 0, std::move(S), Ptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, std::string S, void* Ptr)
{
    TTreeNode* parent = Parent ? Parent : root_.get();
    return AttachNew(parent, parent->Count(), std::move(S), Ptr);
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* Parent, std::string S, void* Ptr)
{
    return AttachNew(Parent ? Parent : root_.get(), 0, std::move(S), Ptr);
}

TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, std::string S, void* Ptr)
{
    if (!Sibling) return AddObject(nullptr, std::move(S), Ptr);
    return AttachNew(Sibling->parent_, Sibling->Index(), std::move(S), Ptr);
}

void TTreeNodes::Delete(TTreeNode* Node)
{
    // A node already going (deleted from a notice of its own deletion, or a clear's) is
    // left to the deletion under way.
    if (!Node || Node->owner_ != this || Node == root_.get() || Node->going_) return;
    Node->going_ = true;
    ++deleting_;
    // A selection inside the deleted branch moves to a neighbour of the branch.
    TTreeNode* moveTo = nullptr;
    TTreeNode* sel = owner_->selected_;
    if (sel && (sel == Node || sel->HasAsParent(Node))) {
        moveTo = Node->GetNextSibling();
        if (!moveTo) moveTo = Node->GetPrevSibling();
        if (!moveTo) moveTo = Node->Parent();
        owner_->selected_ = nullptr;
    }
    {
        // A notice that throws stops the deletion: the node stays, unless a clear took it
        // out meanwhile.
        const base::ScopeFail stays([&] {
            Node->going_ = false;
            --deleting_;
            Free(Node->Index() >= 0 ? nullptr : Node);
        });
        owner_->NodeRemoving(Node);
    }
    // The notices may have deleted that neighbour too.
    if (moveTo && moveTo->going_) moveTo = StayingNeighbour(Node);
    auto& sib = Node->parent_->children_;
    if (const int i = Node->Index(); i >= 0) sib.erase(sib.begin() + i);
    --deleting_;
    Free(Node);
    owner_->NodesChanged();
    owner_->SelectionMoved(moveTo);
}

// Everything goes at once: each node still hears of its deletion, children before their
// parent, but none is unlinked from its siblings or looked for one by one, and the pool's
// blocks go together at the end.
void TTreeNodes::Clear()
{
    owner_->selected_ = nullptr;  // no selection moves while everything goes
    BeginUpdate();
    const base::ScopeExit ended([this] { EndUpdate(); });
    auto& top = root_->children_;
    while (!top.empty()) {
        TTreeNode* last = top.back();
        top.pop_back();
        if (!last->going_) Drop(last);
    }
    std::pmr::vector<TTreeNode*>(pool_.get()).swap(top);
    pool_->Release();
}

// Each node goes right after its notice, while it is still at hand: one walk over the branch.
// A node whose own deletion is under way is left to it.
void TTreeNodes::Drop(TTreeNode* node)
{
    node->going_ = true;
    const base::ScopeFail freed([&] { Free(node); });  // a notice threw: it goes all the same
    auto& children = node->children_;
    while (!children.empty()) {
        TTreeNode* last = children.back();
        children.pop_back();
        if (!last->going_) Drop(last);
    }
    owner_->NodeGone(node);
    Free(node);
}

void TTreeNodes::Free(TTreeNode* node)
{
    if (deleting_ > 0) {
        if (node) doomed_.push_back(node);
        return;
    }
    if (node) Destroy(node);
    while (!doomed_.empty()) {  // no notice comes from here: nothing is added meanwhile
        TTreeNode* n = doomed_.back();
        doomed_.pop_back();
        Destroy(n);
    }
}

void TTreeNodes::Destroy(TTreeNode* node)
{
    for (TTreeNode* child : node->children_) Destroy(child);
    node->~TTreeNode();
    pool_->deallocate(node, sizeof(TTreeNode), alignof(TTreeNode));
}

TTreeNode* TTreeNodes::LastStaying(const TTreeNode* parent) const
{
    const auto& c = parent->children_;
    for (auto it = c.rbegin(); it != c.rend(); ++it)
        if (!(*it)->going_) return *it;
    return nullptr;
}

TTreeNode* TTreeNodes::StayingNeighbour(const TTreeNode* node) const
{
    const auto& sib = node->parent_->children_;
    const int i = node->Index();
    if (i >= 0) {
        for (std::size_t k = std::size_t(i) + 1; k < sib.size(); ++k)
            if (!sib[k]->going_) return sib[k];
        for (std::size_t k = std::size_t(i); k-- > 0;)
            if (!sib[k]->going_) return sib[k];
    }
    TTreeNode* parent = node->Parent();
    return parent && !parent->going_ ? parent : nullptr;
}

void TTreeNodes::BeginUpdate() { ++updateCount_; }

void TTreeNodes::LeaveUpdate() noexcept
{
    if (updateCount_ > 0) --updateCount_;
    owner_->rowsValid_ = false;
}

void TTreeNodes::EndUpdate()
{
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) owner_->NodesChanged();
}

}  // namespace platform
