/*
 * Keeps pictures as their original file bytes, decodes one frame of them at a time and steps
 * through animated GIFs. The loaders fill imageData_, Decode turns the frame chosen by frame_ into
 * olePicture_, and Draw and the size getters work from that. Step has to be called at regular
 * intervals and moves to the next frame when its time has come. A cache, a collection and a
 * container own such pictures, find them by URL or name and pass the animation calls on.
 */
#include "widgets/html/PictureContainer.h"

#include "base/Checked.h"
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/PictureFile.h"
#include "widgets/html/OwnedItems.h"
#include "widgets/html/VersionText.h"

namespace html {

namespace {

// The platform's MulDiv: a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // Widened first, since the product of two ints may not fit an int. The next line rounds on
    // absolute values: 5 * 1 / 2 is (10 + 2) / 4 = 3, and the sign put back afterwards makes -5 /
    // 2 give -3.
    long long n = static_cast<long long>(a) * b;
    long long q = (2 * (n < 0 ? -n : n) + (c < 0 ? -c : c)) / (2 * static_cast<long long>(c < 0 ? -c : c));
    return static_cast<int>(((n < 0) != (c < 0)) ? -q : q);
}

// 16-bit little-endian value; bytes past the data read as 0.
std::uint16_t Word16(const std::string& d, std::size_t at)
{
    // The cast to unsigned char keeps bytes above 127 from turning negative and spoiling the OR.
    auto byte = [&](std::size_t i) -> unsigned { return i < d.size() ? static_cast<unsigned char>(d[i]) : 0u; };
    return static_cast<std::uint16_t>(byte(at) | (byte(at + 1) << 8));
}

// Offsets of the frame markers: a Graphic Control Extension right before an image
// descriptor, with at least ten bytes from the marker on.
std::vector<std::size_t> FrameMarkers(const std::string& d)
{
    std::vector<std::size_t> markers;
    // Written as p + 9 < size because size - 9 would wrap for short data. The scan tests every
    // byte offset and does not follow the GIF block structure. From a marker, the frame's delay
    // lies at +4, its left edge at +9 and its top at +11.
    for (std::size_t p = 0; p + 9 < d.size(); ++p) {
        if (static_cast<unsigned char>(d[p]) == 0x21 && static_cast<unsigned char>(d[p + 1]) == 0xF9 &&
            static_cast<unsigned char>(d[p + 2]) == 0x04 && static_cast<unsigned char>(d[p + 8]) == 0x2C)
            markers.push_back(p);
    }
    return markers;
}

std::string ReadAll(std::istream& s)
{
    // A stream already read to its end carries state flags that would make the read fail, so they
    // are cleared first. Reading starts at the beginning, whatever the current position.
    s.clear();
    s.seekg(0, std::ios::beg);
    return std::string(std::istreambuf_iterator<char>(s), std::istreambuf_iterator<char>());
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

// --- THTMLPicture ---

THTMLPicture::THTMLPicture() = default;
THTMLPicture::~THTMLPicture() = default;

// Leaves imageData_ and frame_ to the caller. In frameCount_, -1 means not counted yet; in
// nextFrameTime_ it makes Step fetch the current frame's delay.
void THTMLPicture::ResetState()
{
    empty_ = true;
    olePicture_.reset();
    frameCount_ = -1;
    nextFrameTime_ = -1;
    stepCount_ = -1;
}

void THTMLPicture::Assign(const platform::TPersistent& Source)
{
    Assign(&Source);
}

void THTMLPicture::Assign(const platform::TPersistent* Source)
{
    // Must run before SetFrame, whose decode would otherwise use the frame count cached for the
    // old bytes.
    ResetState();
    const auto* other = dynamic_cast<const THTMLPicture*>(Source);
    // The new bytes go in before the frame is reset, so that its decode counts their
    // frames, not those of the bytes being replaced, and cannot fail on the old ones.
    if (!Source) {
        imageData_.clear();
    } else if (other) {
        // Assigning a picture to itself keeps the bytes and goes back to frame 1.
        if (other != this)
            imageData_ = other->imageData_;
        // A picture without bytes copies as an empty one; there is nothing to decode.
        empty_ = imageData_.empty();
    }
    // Decodes and raises OnFrameChange only when there are bytes. If the decode throws, Changed is
    // not reached.
    SetFrame(1);
    if (other)
        Changed();
}

void THTMLPicture::Draw(platform::TCanvas& Canvas, const platform::TRect& Rect)
{
    // Both tests are needed: after a failed decode in ReadBytes, empty_ is false while olePicture_
    // is null.
    if (empty_ || !olePicture_)
        return;
    platform::HDC dc = Canvas.Handle();
    if (stretch_) {
        olePicture_->Draw(dc, Rect);
        return;
    }
    // The picture's size is in hundredths of a millimetre, 2540 to the inch: 2540 at 96 pixels per
    // inch gives 96 pixels.
    int w = MulDiv(olePicture_->HimetricWidth(), platform::GetDeviceCaps(dc, platform::LOGPIXELSX), 2540);
    int h = MulDiv(olePicture_->HimetricHeight(), platform::GetDeviceCaps(dc, platform::LOGPIXELSY), 2540);
    olePicture_->Draw(dc, platform::Bounds(Rect.Left, Rect.Top, w, h));
}

bool THTMLPicture::GetEmpty() const
{
    return empty_;
}

// No canvas is at hand, so the size is scaled by PixelsPerInchX and not by the device's resolution
// as in Draw; the two can differ.
int THTMLPicture::GetWidth() const
{
    return olePicture_ ? MulDiv(olePicture_->HimetricWidth(), PixelsPerInchX, 2540) : 0;
}

int THTMLPicture::GetHeight() const
{
    return olePicture_ ? MulDiv(olePicture_->HimetricHeight(), PixelsPerInchY, 2540) : 0;
}

int THTMLPicture::GetMaxWidth() const
{
    if (!olePicture_)
        return 0;
    // A GIF frame may be smaller than the whole image, so the logical size read by Decode goes
    // first. It is 0 for data without GIF frames, and the decoded width is used then.
    return logicalWidth_ != 0 ? logicalWidth_ : GetWidth();
}

int THTMLPicture::GetMaxHeight() const
{
    if (!olePicture_)
        return 0;
    return logicalHeight_ != 0 ? logicalHeight_ : GetHeight();
}

void THTMLPicture::LoadFromFile(const std::string& FileName)
{
    // Errors do not leave this method, unlike in the stream loaders; the caller sees a failure
    // only through GetEmpty. An exception out of Changed also marks the picture empty.
    try {
        imageData_ = platform::ReadPictureFile(FileName);
        empty_ = false;
        Decode();
        Changed();
    } catch (...) {
        empty_ = true;
    }
}

void THTMLPicture::ReadBytes(std::istream& Stream)
{
    imageData_ = ReadAll(Stream);
    empty_ = false;
    Decode();
}

void THTMLPicture::LoadFromStream(std::istream& Stream)
{
    ReadBytes(Stream);
    Changed();
}

void THTMLPicture::LoadFromStream(std::istream* Stream)
{
    if (Stream)
        LoadFromStream(*Stream);
}

void THTMLPicture::SaveToStream(std::ostream& Stream) const
{
    // Writes the bytes as loaded, with all frames, not the frame being shown.
    Stream.write(imageData_.data(), static_cast<std::streamsize>(imageData_.size()));
}

void THTMLPicture::SaveToStream(std::ostream* Stream) const
{
    if (Stream)
        SaveToStream(*Stream);
}

// Loads as LoadFromStream does, but without calling Changed.
void THTMLPicture::ReadData(std::istream& Stream)
{
    ReadBytes(Stream);
}

void THTMLPicture::WriteData(std::ostream& Stream) const
{
    SaveToStream(Stream);
}

void THTMLPicture::LoadFromResourceName(platform::HINSTANCE Instance, const std::string& Name)
{
    std::string data;
    // A missing resource leaves the current picture as it is.
    if (!platform::FindResourceData(Instance, platform::RT_RCDATA, Name, data))
        return;
    std::istringstream s(data);
    LoadFromStream(s);
}

void THTMLPicture::LoadFromResourceID(platform::HINSTANCE Instance, int ResID)
{
    std::istringstream s(platform::LoadResourceData(Instance, platform::RT_RCDATA, ResID));
    LoadFromStream(s);
}

void THTMLPicture::LoadFromURL(const std::string& URL)
{
    // Used for the prefix tests alone; names and paths are cut from URL itself and keep their
    // letter case.
    const std::string upper = Upper(URL);
    if (StartsWith(upper, "RES://")) {
        sourceURL_ = URL;
        std::string name = URL.substr(6);
        if (!name.empty())
            LoadFromResourceName(platform::HInstance(), name);
    } else if (StartsWith(upper, "FILE://")) {
        sourceURL_ = URL;
        std::string path = URL.substr(7);
        if (!path.empty())
            LoadFromFile(path);
    } else if (!BackgroundDownload) {
        // Only records the address; no data is fetched on this branch.
        downloadURL_ = URL;
        sourceURL_ = URL;
    } else if (!downloadBusy_) {
        downloadURL_ = URL;
        // Set before the thread starts, so that a second call in the meantime does not launch
        // another one.
        downloadBusy_ = true;
        TDownLoadThread::Launch(this);
    }
}

bool THTMLPicture::IsGIFFile() const
{
    // The four bytes are common to GIF87a and GIF89a.
    return imageData_.size() > 4 && imageData_.compare(0, 4, "GIF8") == 0;
}

int THTMLPicture::GetFrameCount()
{
    if (frameCount_ != -1)
        return frameCount_;
    // Answers -1 for data that is no GIF, while a GIF without markers gives 0. Decode therefore
    // tests for more than 0.
    if (!IsGIFFile())
        return -1;
    frameCount_ = static_cast<int>(FrameMarkers(imageData_).size());
    return frameCount_;
}

int THTMLPicture::GetFrameTime(int Index) const
{
    if (!IsGIFFile() || Index < 1)
        return -1;
    std::vector<std::size_t> markers = FrameMarkers(imageData_);
    if (static_cast<std::size_t>(Index) > markers.size())
        return -1;
    // Index counts from 1. The delay is in hundredths of a second, as GIF stores it.
    return Word16(imageData_, markers[static_cast<std::size_t>(Index) - 1] + 4);
}

void THTMLPicture::Decode()
{
    std::string block;
    try {
        // Reserving up front turns a lack of memory into the library's own exception before any
        // member has changed.
        block.reserve(imageData_.size());
    } catch (const std::bad_alloc&) {
        throw base::Exception("Could not allocate memory for image");
    }
    frameLeft_ = frameTop_ = 0;
    logicalWidth_ = logicalHeight_ = 0;
    if (IsGIFFile() && GetFrameCount() > 0) {
        // The GIF header holds the size of the whole image at offsets 6 and 8.
        logicalWidth_ = Word16(imageData_, 6);
        logicalHeight_ = Word16(imageData_, 8);
        std::vector<std::size_t> markers = FrameMarkers(imageData_);
        // A count cached from earlier bytes may not match these.
        if (markers.empty())
            markers.push_back(imageData_.size());
        // Builds a GIF in which the chosen frame comes first: everything before the first marker,
        // then the data from that frame's marker on. With markers at 800, 2000 and 3500, frame 2
        // gives bytes 0 to 799 followed by those from 2000 to the end.
        block.assign(imageData_, 0, markers.front());
        // A frame_ outside the range adds no frame data, so the decoder gets the leading part
        // alone.
        if (frame_ >= 1 && static_cast<std::size_t>(frame_) <= markers.size() && markers.front() < imageData_.size()) {
            std::size_t at = markers[static_cast<std::size_t>(frame_) - 1];
            block.append(imageData_, at, std::string::npos);
            frameLeft_ = Word16(imageData_, at + 9);
            frameTop_ = Word16(imageData_, at + 11);
        }
    } else {
        block = imageData_;
    }
    // Released first, so a failed decode leaves no picture instead of one that belongs to other
    // bytes.
    olePicture_.reset();
    olePicture_ = platform::ImageDecoder::Decode(block);
    if (!olePicture_)
        throw base::Exception("Could not load image. Invalid format");
}

void THTMLPicture::SetFrame(int Value)
{
    // Not checked against the frame count. Without bytes the number is just stored, and the next
    // load decodes that frame.
    frame_ = Value;
    if (!imageData_.empty()) {
        Decode();
        if (OnFrameChange)
            OnFrameChange(this);
    }
}

// Moves the number only; the caller has to call Decode to see the frame. With three frames the
// order is 1, 2, 3, 1.
void THTMLPicture::FrameNext()
{
    if (frame_ < frameCount_)
        ++frame_;
    else
        frame_ = 1;
}

// Going back from frame 1 takes the cached frameCount_, so the frames must have been counted
// before.
void THTMLPicture::FramePrev()
{
    if (frame_ >= 2)
        --frame_;
    else
        frame_ = frameCount_;
}

// Each call counts as 10 hundredths of a second, so the pace is right at one call every 100 ms. At
// most one frame is passed per call, and OnFrameChange is not raised.
bool THTMLPicture::Step()
{
    if (frameCount_ < 2 || empty_)
        return false;
    bool changed = false;
    if (nextFrameTime_ == -1)
        nextFrameTime_ = GetFrameTime(frame_);
    // nextFrameTime_ is a running total on the same clock as stepCount_, so late changes do not
    // add up. With a delay of 20 for frame 1, stepCount_ runs from -1 and the change comes at 2,
    // on the fourth call; a delay of 10 for frame 2 then sets the next time to 30.
    if (stepCount_ * 10 >= nextFrameTime_) {
        FrameNext();
        Decode();
        nextFrameTime_ += GetFrameTime(frame_);
        changed = true;
    }
    ++stepCount_;
    return changed;
}

void THTMLPicture::DownLoadProgress(std::uint32_t dwSize, std::uint32_t dwTotSize)
{
    if (OnDownLoadProgress)
        OnDownLoadProgress(this, dwSize, dwTotSize);
}

void THTMLPicture::DownLoadCancel(bool& Cancel)
{
    // The handler answers through the reference; without a handler Cancel keeps the value it came
    // with.
    if (OnDownLoadCancel)
        OnDownLoadCancel(this, Cancel);
}

void THTMLPicture::DownLoadComplete()
{
    if (OnDownLoadComplete)
        OnDownLoadComplete(this);
}

void THTMLPicture::DownLoadError(const std::string& err)
{
    if (OnDownLoadError)
        OnDownLoadError(this, err);
}

// --- TDownLoadThread ---

TDownLoadThread::TDownLoadThread(THTMLPicture* picture) : platform::TThread(true), picture_(picture)
{
    FreeOnTerminate = true;
}

// No pointer to the thread is kept: FreeOnTerminate makes it delete itself, so nothing may touch
// it after Start. It holds the picture as a plain pointer, so the picture has to outlive it.
void TDownLoadThread::Launch(THTMLPicture* picture)
{
    (new TDownLoadThread(picture))->Start();
}

// --- THTMLPictureCache ---

THTMLPictureCache::~THTMLPictureCache()
{
    ClearPictures();
}

// The cache owns the new picture, and callers must not delete it.
THTMLPicture* THTMLPictureCache::AddPicture()
{
    auto* p = new THTMLPicture();
    Add(p);
    return p;
}

THTMLPicture* THTMLPictureCache::FindPicture(const std::string& URL) const
{
    for (int i = 0; i < Count(); ++i) {
        auto* p = static_cast<THTMLPicture*>(Get(i));
        // Compares the address with its letter case; empty slots are skipped.
        if (p && p->SourceURL() == URL)
            return p;
    }
    return nullptr;
}

THTMLPicture* THTMLPictureCache::GetPicture(int Index) const
{
    return static_cast<THTMLPicture*>(Get(Index));
}

void THTMLPictureCache::SetPicture(int Index, THTMLPicture* Picture)
{
    THTMLPicture* old = GetPicture(Index);
    Put(Index, Picture);
    // The cache takes over Picture and destroys the one it replaces. Putting the same pointer back
    // must not delete it, hence the test.
    if (old != Picture)
        delete old;
}

void THTMLPictureCache::ClearPictures()
{
    for (int i = 0; i < Count(); ++i)
        delete static_cast<THTMLPicture*>(Get(i));
    Clear();
}

bool THTMLPictureCache::Animate()
{
    bool changed = false;
    for (int i = 0; i < Count(); ++i) {
        auto* p = static_cast<THTMLPicture*>(Get(i));
        // Steps every picture instead of stopping at the first change, because each one runs its
        // own clock.
        if (p && p->Step())
            changed = true;
    }
    return changed;
}

// --- TPictureItem ---

TPictureItem::TPictureItem(TPictureCollection* Collection)
    : picture_(std::make_unique<THTMLPicture>()), collection_(Collection)
{
}

TPictureItem::~TPictureItem() = default;

void TPictureItem::Assign(const platform::TPersistent& Source)
{
    const auto* other = dynamic_cast<const TPictureItem*>(&Source);
    if (!other)
        throw EInvalidCast("Invalid class typecast");
    if (other == this)
        return;
    Name = other->Name;
    Tag = other->Tag;
    // Copies into this item's own picture, so the two items do not share one.
    picture_->Assign(*other->picture_);
}

// --- TPictureCollection ---

TPictureCollection::TPictureCollection(TPictureContainer* Owner)
    : platform::TCollection([this] { return new TPictureItem(this); }), owner_(Owner)
{
}

TPictureCollection::~TPictureCollection() = default;

TPictureItem* TPictureCollection::Add()
{
    return static_cast<TPictureItem*>(TCollection::Add());
}

TPictureItem* TPictureCollection::Insert(int Index)
{
    base::CheckInsertIndex(Index, Count());
    return static_cast<TPictureItem*>(TCollection::Insert(Index));
}

TPictureItem* TPictureCollection::GetItem(int Index) const
{
    base::CheckIndex(Index, Count());
    // The cast holds because the factory given to the base in the constructor makes TPictureItem
    // objects.
    return static_cast<TPictureItem*>(TCollection::Items(Index));
}

void TPictureCollection::SetItem(int Index, const TPictureItem& Value)
{
    GetItem(Index)->Assign(Value);
}

void TPictureCollection::Delete(int Index)
{
    // Called for its index check alone.
    GetItem(Index);
    TCollection::Delete(Index);
}

int TPictureCollection::IndexOf(const TPictureItem* Item) const
{
    // An item of another collection gives -1, not its index there.
    return Item && Item->TCollectionItem::Collection() == this ? Item->Index() : -1;
}

bool TPictureCollection::Animate()
{
    bool changed = false;
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Picture()->Step())
            changed = true;
    return changed;
}

platform::TPersistent* TPictureCollection::GetOwner() const
{
    return owner_;
}

// --- TPictureContainer ---

TPictureContainer::TPictureContainer(platform::TComponent* AOwner)
    : platform::TComponent(AOwner), items_(new TPictureCollection(this))
{
}

TPictureContainer::~TPictureContainer()
{
    delete items_;
}

THTMLPicture* TPictureContainer::FindPicture(const std::string& Name)
{
    const std::string key = Upper(Name);
    for (int i = 0; i < items_->Count(); ++i) {
        TPictureItem* item = items_->GetItem(i);
        // Letter case is ignored and the first match wins. The picture still belongs to its item.
        if (Upper(item->Name) == key)
            return item->Picture();
    }
    return nullptr;
}

void TPictureContainer::SetItems(TPictureCollection* Value)
{
    if (!Value || Value == items_)
        return;
    // Takes ownership of Value. The old collection goes with its pictures, so pointers obtained
    // from FindPicture before are no longer valid.
    delete items_;
    items_ = Value;
    // Without this GetOwner would go on naming the collection's former owner.
    items_->owner_ = this;
}

std::uint32_t TPictureContainer::GetVersionNr()
{
    const std::uint32_t major = 1, minor = 0, release = 0, build = 0;
    return (major << 24) | (minor << 16) | (release << 8) | build;
}

std::string TPictureContainer::Version() const
{
    return VersionText(GetVersionNr());
}

}  // namespace html
