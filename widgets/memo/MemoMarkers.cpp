/*
 * Keeps the editor's line markers in the order they were added and ties them to the gutter and the
 * caret. The plain collection only stores, finds and shifts markers; the owning list adds the
 * images and asks the editor to update its gutter. The editor's own calls go through that list and
 * add the events. Lookups scan from the front, so the first marker with a matching line or name
 * wins.
 */
#include "widgets/memo/MemoMarkers.h"

#include "base/Checked.h"
#include "base/Exception.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "widgets/memo/ExMemo.h"

namespace memo {

using namespace platform;

TExMarker* TExMarkers::Add()
{
    // Each marker has its own allocation, so the returned pointer stays valid while the vector
    // grows, until that marker is removed or the list is cleared or assigned to.
    items_.push_back(std::make_unique<TExMarker>());
    return items_.back().get();
}

void TExMarkers::Assign(const TExMarkers& o)
{
    // Without this, assigning a list to itself would clear the markers before they are copied.
    if (&o == this) return;
    items_.clear();
    for (const auto& m : o.items_) Add()->Assign(*m);
}

void TExMarkers::AddMarker(int lineNumber, int imageIndex, const std::string& text)
{
    if (MarkerAtLine(lineNumber)) return;
    TExMarker* m = Add();
    m->LineNumber = lineNumber;
    m->ImageIndex = imageIndex;
    m->Text = text;
}

TExMarker* TExMarkers::GetMarkerAtLine(int lineNumber) const
{
    for (const auto& m : items_)
        if (m->LineNumber == lineNumber) return m.get();
    return nullptr;
}

int TExMarkers::GetMarkerImageIndex(int lineNumber) const
{
    const TExMarker* m = GetMarkerAtLine(lineNumber);
    return m ? m->ImageIndex : -1;
}

bool TExMarkers::HigherMarkerThanLine(int lineNumber) const
{
    for (const auto& m : items_)
        if (m->LineNumber > lineNumber) return true;
    return false;
}

void TExMarkers::AdjustMarkerLinePlus(int lineNumber)
{
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if ((*it)->LineNumber >= lineNumber) ++(*it)->LineNumber;
}

void TExMarkers::AdjustMarkerLineMinus(int lineNumber)
{
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if ((*it)->LineNumber >= lineNumber) --(*it)->LineNumber;
}

void TExMarkers::RemoveMarker(int lineNumber)
{
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if ((*it)->LineNumber == lineNumber) {
            // Erasing invalidates the iterator, so the loop must end here.
            items_.erase(it);
            return;
        }
}

bool TExMarkers::GetMarkers(TExMarkers& target) const
{
    // The target loses its former markers even when there are none to copy and the result is
    // false.
    target.Assign(*this);
    return Count() > 0;
}

// ---------------------------------------------------------------- the list

TExMarkerList::TExMarkerList(TExCustomMemo* owner) : owner_(owner), bitmap_(std::make_unique<TBitmap>()) {}

// Defined here, where TBitmap is a complete type, because the header only declares it and the
// unique_ptr must delete it.
TExMarkerList::~TExMarkerList() = default;

void TExMarkerList::SetMarkerImageList(TImageList* list)
{
    if (list == imageList_) return;
    // Needs the old list as well as the new one, so it comes before the assignment.
    if (owner_) owner_->Refer(imageList_, list);
    imageList_ = list;
    if (owner_) owner_->UpdateGutter();
}

void TExMarkerList::FastDeleteAll()
{
    markers_.Clear();
    if (owner_) owner_->UpdateGutter();
}

void TExMarkerList::SetDefaultMarkerImageIndex(int i)
{
    defaultIndex_ = i;
}

void TExMarkerList::SetUseDefaultMarkerImageIndex(bool v)
{
    useDefault_ = v;
}

TColor TExMarkerList::ImageTransparentColor() const { return bitmap_ ? bitmap_->TransparentColor() : 0xFFFFFF; }

void TExMarkerList::SetImageTransparentColor(TColor c)
{
    if (bitmap_) bitmap_->SetTransparentColor(c);
}

// ---------------------------------------------------------------- the editor's marker calls

void TExCustomMemo::AddMarker(int lineNumber, int imageIndex, const std::string& text)
{
    TExMarkers& m = markerList_->Markers();
    // The collection refuses a second marker by itself but does not report it; testing here keeps
    // OnMarkerAdded from firing when nothing was added.
    if (m.MarkerAtLine(lineNumber)) return;
    m.AddMarker(lineNumber, imageIndex, text);
    if (OnMarkerAdded) OnMarkerAdded(this, lineNumber, text);
    UpdateGutter();
}

void TExCustomMemo::RemoveMarker(int lineNumber)
{
    markerList_->Markers().RemoveMarker(lineNumber);
    if (OnMarkerRemoved) OnMarkerRemoved(this, lineNumber);
    UpdateGutter();
}

void TExCustomMemo::ClearAllMarkers() { markerList_->FastDeleteAll(); }

void TExCustomMemo::GoToMarker(int index)
{
    const TExMarkers& m = markerList_->Markers();
    // Items does not check its index, so a bad one has to be stopped before the marker is read.
    base::CheckIndex<base::Exception>(index, m.Count(), [&](int) { return std::string("Invalid marker index"); });
    const THold hold(*this);
    // A marker holds a line of the text: the caret goes to its first row.
    CaretTo(0, StoredPos(0, m.Items(index)->LineNumber).Y);
}

void TExCustomMemo::GoToMarkerName(const std::string& name)
{
    const TExMarkers& m = markerList_->Markers();
    // Compares the stored Text exactly, case included, not the DisplayName shown for an empty one.
    for (int i = 0; i < m.Count(); ++i)
        if (m.Items(i)->Text == name) {
            GoToMarker(i);
            return;
        }
    throw base::Exception("Marker name not found");
}

}  // namespace memo
