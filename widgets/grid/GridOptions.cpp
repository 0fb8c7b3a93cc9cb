// The grid's option objects.
#include "widgets/grid/GridOptions.h"

#include "base/Checked.h"
#include "base/Exception.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"

namespace grid {

using platform::TBitmap;

// An option built without a grid still stores its values; there is then just nothing to repaint.
void TGridOption::Changed() const
{
    if (grid_) grid_->Invalidate();
}

// ---------------------------------------------------------------- TBackGround

TBackGround::TBackGround(platform::TControl* AGrid) : TGridOption(AGrid), bitmap_(std::make_unique<TBitmap>()) {}
TBackGround::~TBackGround() = default;

void TBackGround::SetBitmap(const TBitmap& b)
{
    // The contents are copied into the bitmap already owned, so references handed out by Bitmap()
    // stay valid.
    bitmap_->Assign(b);
    Changed();
}

// ---------------------------------------------------------------- TBands

void TBands::ChangedIfActive() const
{
    // While the bands are off, colours and lengths are stored without a repaint; SetActive
    // invalidates on its own, so they show once the bands are switched on.
    if (active_) Changed();
}

void TBands::SetPrimaryColor(platform::TColor v)
{
    primaryColor_ = v;
    ChangedIfActive();
}

void TBands::SetSecondaryColor(platform::TColor v)
{
    secondaryColor_ = v;
    ChangedIfActive();
}

void TBands::SetPrimaryLength(int v)
{
    primaryLength_ = v;
    ChangedIfActive();
}

void TBands::SetSecondaryLength(int v)
{
    secondaryLength_ = v;
    ChangedIfActive();
}

// ---------------------------------------------------------------- TControlLook

TControlLook::TControlLook(platform::TControl* AGrid) : TGridOption(AGrid)
{
    // Every slot is filled here because the glyph getters dereference them without a test.
    for (auto& g : glyphs_) g = std::make_unique<TBitmap>();
}
TControlLook::~TControlLook() = default;

void TControlLook::SetGlyph(int i, const TBitmap& b)
{
    glyphs_[i]->Assign(b);
    Changed();
}

// ---------------------------------------------------------------- TSortSettings

TSortSettings::TSortSettings(platform::TControl* AGrid, std::function<int()> fixedRows)
    : TGridOption(AGrid), fixedRows_(std::move(fixedRows))
{
    for (auto& g : glyphs_) g = std::make_unique<TBitmap>();
}
TSortSettings::~TSortSettings() = default;

void TSortSettings::SetShow(bool v)
{
    // Setting the value it already has returns early and costs no repaint.
    if (show_ == v) return;
    Store(show_, v);
}

void TSortSettings::SetSortRow(int v)
{
    // The limit is asked for at each call, so it follows the grid's present fixed rows: with 2 of
    // them, rows 0 and 1 pass and 2 raises, leaving row_ as it was. Without a callback there is no
    // upper limit.
    if (fixedRows_ && v >= fixedRows_())
        throw base::Exception("Sort row should be smaller than number of fixed rows");
    row_ = v;
}

// ---------------------------------------------------------------- TFilter

TFilterData& TFilter::Items(int Index) const
{
    return *static_cast<TFilterData*>(TCollection::Items(base::CheckIndex(Index, Count())));
}

TFilterData& TFilter::GetColFilter(int Col)
{
    // The search stops at the first match, so a later item for the same column is not reached
    // through this method.
    for (int i = 0; i < Count(); ++i)
        if (Items(i).Column == Col) return Items(i);
    TFilterData& f = Add();
    f.Column = short(Col);
    return f;
}

// ---------------------------------------------------------------- TCellNode

TCellNode::TCellNode(platform::TControl* AGrid)
    : TGridOption(AGrid), expand_(std::make_unique<TBitmap>()), contract_(std::make_unique<TBitmap>())
{
}
TCellNode::~TCellNode() = default;

void TCellNode::SetNodeType(TNodeType v) { Update(nodeType_, v); }
void TCellNode::SetShowTree(bool v) { Update(showTree_, v); }
void TCellNode::SetShowTreeFull(bool v) { Update(showTreeFull_, v); }
void TCellNode::SetNodeIndent(int v) { Update(nodeIndent_, v); }
void TCellNode::SetTreeColor(platform::TColor v) { Update(treeColor_, v); }

// ---------------------------------------------------------------- TColumnSize

void TColumnSize::SetStretch(bool v)
{
    // The flag is stored first so that the callback can already read the new value; the callback
    // runs on every call, also when stretching is turned off.
    stretch_ = v;
    if (onStretch_) onStretch_();
}

}  // namespace grid
