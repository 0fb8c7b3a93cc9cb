// The grid's integer lists, control list, file picture and hidden-row record.
#include "widgets/grid/ExObj.h"

#include "base/Checked.h"
#include "base/Exception.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PictureFile.h"

namespace grid {

// ---------------------------------------------------------------- TIntList

void TIntList::Check(int Index) const
{
    base::CheckIndex(Index, Count());
}

int TIntList::Items(int Index) const
{
    Check(Index);
    return items_[std::size_t(Index)];
}

void TIntList::Changed()
{
    // Every change passes the cell given at construction, so one handler can serve the lists of
    // many cells.
    if (OnChange) OnChange(this, col_, row_);
}

void TIntList::SetItems(int Index, int Value)
{
    Check(Index);
    items_[std::size_t(Index)] = Value;
    Changed();
}

void TIntList::Add(int Value)
{
    items_.push_back(Value);
    Changed();
}

void TIntList::Delete(int Index)
{
    Check(Index);
    items_.erase(items_.begin() + Index);
    Changed();
}

void TIntList::Insert(int Index, int Value)
{
    base::CheckInsertIndex(Index, Count());
    items_.insert(items_.begin() + Index, Value);
}

int TIntList::IndexOf(int Value) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[std::size_t(i)] == Value) return i;
    return -1;
}

std::string TIntList::GetStrValue() const
{
    std::string s;
    for (int i = 0; i < Count(); ++i) {
        if (i) s += ',';
        s += std::to_string(items_[std::size_t(i)]);
    }
    return s;
}

// The list is emptied first and the numbers are then added one by one, each raising OnChange. With
// "3,x,5" the 3 is already in the list when "x" raises. An empty list of parts clears without an
// event.
void TIntList::SetStrValue(const std::string& Value)
{
    base::TStringList parts;
    parts.SetCommaText(Value);
    items_.clear();
    for (int i = 0; i < parts.Count(); ++i) Add(int(base::StrToInt(parts[i])));
}

// ---------------------------------------------------------------- TSortIndexList

void TSortIndexList::AddIndex(int ACol, bool Ascending)
{
    // Column 2 is stored as 2 when ascending and as 0x80000002, a negative int, when descending.
    // Unsigned arithmetic keeps the top bit out of signed overflow. A column already present is
    // not looked for here.
    Add(int(unsigned(ACol & 0x7FFFFFFF) | (Ascending ? 0u : 0x80000000u)));
}

// Compares the column without its direction bit, so a descending key is found too.
int TSortIndexList::FindIndex(int ACol) const
{
    for (int i = 0; i < Count(); ++i)
        if (SortColumns(i) == ACol) return i;
    return -1;
}

void TSortIndexList::SetSortColumns(int Index, int ACol)
{
    // Keeps the old direction bit and replaces only the column; going through SetItems raises
    // OnChange.
    SetItems(Index, int((unsigned(Items(Index)) & 0x80000000u) | unsigned(ACol & 0x7FFFFFFF)));
}

void TSortIndexList::SetSortDirections(int Index, bool Ascending)
{
    const unsigned v = unsigned(Items(Index));
    SetItems(Index, int(Ascending ? v & 0x7FFFFFFFu : v | 0x80000000u));
}

void TSortIndexList::ToggleIndex(int ACol)
{
    const int i = FindIndex(ACol);
    // The exclusive-or flips only the direction: 0x80000002 becomes 2 and back again. A column
    // that is not a sort key is ignored.
    if (i >= 0) SetItems(i, int(unsigned(Items(i)) ^ 0x80000000u));
}

// ---------------------------------------------------------------- TControlList

int TControlList::AddControl(int ACol, int ARow, platform::TControl* AControl)
{
    items_.push_back({ACol, ARow, AControl});
    return Count() - 1;
}

int TControlList::ControlIndex(int ACol, int ARow) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[std::size_t(i)].Col == ACol && items_[std::size_t(i)].Row == ARow) return i;
    return -1;
}

// Later items move down by one, so indexes obtained earlier from AddControl or ControlIndex no
// longer hold.
void TControlList::RemoveControl(int Index)
{
    items_.erase(items_.begin() + base::CheckIndex(Index, Count()));
}

bool TControlList::HasHandle(platform::HWND AHandle) const
{
    for (const TControlItem& it : items_) {
        auto* w = dynamic_cast<platform::TWinControl*>(it.Control);
        // HandleAllocated is asked first, so Handle is read only from a control that already has
        // its window. A null or windowless control fails the cast and is passed over.
        if (w && w->HandleAllocated() && w->Handle() == AHandle) return true;
    }
    return false;
}

// ---------------------------------------------------------------- TFilePicture

void TFilePicture::SetFileName(const std::string& Value)
{
    if (Value.empty()) {
        filename_.clear();
        width_ = height_ = 0;
        return;
    }
    // Loaded into a local picture, and the fields are written only once that succeeded. The
    // picture serves for the size alone; DrawPicture takes its own from the cache.
    platform::TPicture pic;
    pic.LoadFromFile(Value);
    filename_ = Value;
    width_ = pic.Width();
    height_ = pic.Height();
}

// Constructor and destructor are defined here because the header only forward-declares the cache
// type, which unique_ptr needs complete to delete it.
TFilePicture::TFilePicture() : cache_(std::make_unique<platform::TPictureFileCache>()) {}
TFilePicture::~TFilePicture() = default;

void TFilePicture::DrawPicture(platform::TCanvas& Canvas, const platform::TRect& ARect) const
{
    if (filename_.empty()) return;
    // A file that went away or no longer reads draws nothing.
    if (platform::TPicture* pic = cache_->Get(filename_)) Canvas.StretchDraw(ARect, pic->Graphic());
}

void TFilePicture::Assign(const platform::TPersistent& Source)
{
    if (auto* p = dynamic_cast<const TFilePicture*>(&Source)) {
        // The size is copied with the name, so the file is not read. Each object keeps its own
        // cache.
        filename_ = p->filename_;
        width_ = p->width_;
        height_ = p->height_;
        return;
    }
    platform::TPersistent::Assign(Source);
}

// ---------------------------------------------------------------- TGridItem

TGridItem::TGridItem() : items_(std::make_unique<base::TStringList>()) {}

TGridItem::~TGridItem() { SetItems(nullptr); }

// The string list is not relied on to free its object slots, so they are deleted here before it
// goes. Each slot must therefore hold a TObject or null that nobody else frees. A null argument
// gives a fresh empty list, which keeps Items() valid; the destructor uses that to release
// everything.
void TGridItem::SetItems(std::unique_ptr<base::TStringList> list)
{
    if (items_)
        for (int i = 0; i < items_->Count(); ++i) delete static_cast<platform::TObject*>(items_->GetObject(i));
    items_ = list ? std::move(list) : std::make_unique<base::TStringList>();
}

}  // namespace grid
