/*
 * Holds pictures of one common size, cut from bitmap strips or taken from icons, and draws them in
 * normal or greyed form. Each entry pairs a bitmap with optional alpha bytes, one per pixel. When
 * those bytes are absent, the bitmap's own transparent colour decides what shows, and drawing,
 * greying and icon export all branch on this. Edits to the entries end in Changed, which tells the
 * registered links and then the list's own handler. A link and its list point at each other, so
 * registering, unregistering and both destructors keep the two sides in step.
 */
#include "platform/graphics/ImageList.h"

#include <algorithm>

#include "platform/Private.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/IconImage.h"

namespace platform {

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}
TImageList::TImageList(int width, int height) : TComponent(nullptr), width_(width), height_(height) {}
TImageList::~TImageList()
{
    // The links are not owned. Clearing sender_ keeps a link that outlives the list from calling
    // into it when the link is destroyed.
    for (TChangeLink* l : links_) l->sender_ = nullptr;
}

TChangeLink::~TChangeLink()
{
    if (sender_) sender_->UnRegisterChanges(this);
}

void TImageList::RegisterChanges(TChangeLink* Value)
{
    // Registering twice with the same list does nothing, so links_ holds no duplicates.
    if (!Value || Value->sender_ == this) return;
    // A link belongs to one list at a time, so it leaves the old one before joining this one.
    if (Value->sender_) Value->sender_->UnRegisterChanges(Value);
    Value->sender_ = this;
    links_.push_back(Value);
}

void TImageList::UnRegisterChanges(TChangeLink* Value)
{
    if (!Value || Value->sender_ != this) return;
    // The find cannot miss: sender_ equals this exactly while the link is in links_.
    links_.erase(std::find(links_.begin(), links_.end(), Value));
    Value->sender_ = nullptr;
}

void TImageList::Changed()
{
    // a handler may register, unregister or destroy links: each link still registered is
    // told once, and one no longer in the list is not looked at
    const std::vector<TChangeLink*> links = links_;
    for (TChangeLink* l : links)
        if (std::find(links_.begin(), links_.end(), l) != links_.end() && l->OnChange) l->OnChange(this);
    if (OnChange) OnChange(this);
}

// Entries are stored at the list's size and their alpha bytes are indexed by its width, so a new
// size drops them all. Values below 1 become 1, which keeps the division in Add valid.
void TImageList::SetSize(int width, int height)
{
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    images_.clear();
    Changed();
}

int TImageList::Add(TBitmap* image)
{
    if (!image || image->Empty()) return -1;
    const int first = Count();
    // Whole cells count and a remainder is dropped: a strip 70 wide with 16-wide images gives 4. A
    // strip narrower than one cell still adds one image.
    const int n = std::max(1, image->Width() / width_);
    for (int i = 0; i < n; ++i) {
        auto b = std::make_unique<TBitmap>(width_, height_);
        b->Canvas()->CopyRect(Rect(0, 0, width_, height_), image->Canvas(),
                              Rect(i * width_, 0, (i + 1) * width_, height_));
        images_.push_back({std::move(b), {}});
    }
    Changed();
    return first;
}

int TImageList::AddMasked(TBitmap* image, TColor maskColor)
{
    const int first = Add(image);
    if (first < 0) return first;
    for (int i = first; i < Count(); ++i) {
        TBitmap* b = images_[std::size_t(i)].image.get();
        b->SetTransparentMode(tmFixed);
        b->SetTransparentColor(maskColor);
        b->SetTransparent(true);
    }
    return first;
}

// Returns an entry with a null image when there is no icon or no picture in it; ReplaceIcon tests
// for that.
TImageList::Entry TImageList::IconEntry(TIcon* icon) const
{
    Entry e;
    const IconImage* img = icon ? IconImageFor(icon->Handle(), width_, height_) : nullptr;
    if (!img) return e;
    QImage composed = img->Composed();
    // Smooth scaling suits pictures with real alpha. Masked ones are scaled without blending, so
    // their pixels stay either fully opaque or fully clear.
    if (composed.size() != QSize(width_, height_))
        composed = composed.scaled(width_, height_, Qt::IgnoreAspectRatio,
                                   img->alpha ? Qt::SmoothTransformation : Qt::FastTransformation);
    e.image = std::make_unique<TBitmap>(width_, height_);
    QImage& target = BitmapImage(*e.image);
    e.alpha.resize(std::size_t(width_) * std::size_t(height_));
    for (int y = 0; y < height_; ++y) {
        auto* from = reinterpret_cast<const QRgb*>(composed.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width_; ++x) {
            // The bitmap keeps opaque colours, while the transparency goes into the separate alpha
            // bytes, row by row.
            to[x] = from[x] | 0xFF000000u;
            e.alpha[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = std::uint8_t(qAlpha(from[x]));
        }
    }
    e.image->SetPixelFormat(pf32bit);
    return e;
}

int TImageList::AddIcon(TIcon* icon) { return ReplaceIcon(-1, icon); }

int TImageList::ReplaceIcon(int index, TIcon* icon)
{
    if (index < -1 || index >= Count()) return -1;
    // The entry is built before the list is touched, so an unusable icon leaves the list unchanged
    // and sends no notification.
    Entry e = IconEntry(icon);
    if (!e.image) return -1;
    if (index < 0) {
        images_.push_back(std::move(e));
        index = Count() - 1;
    } else {
        images_[std::size_t(index)] = std::move(e);
    }
    Changed();
    return index;
}

bool TImageList::GetIcon(int index, TIcon* icon) const
{
    if (!icon || index < 0 || index >= Count()) return false;
    const Entry& e = images_[std::size_t(index)];
    QImage argb = BitmapImage(*e.image).convertToFormat(QImage::Format_ARGB32);
    const bool keyed = e.alpha.empty() && e.image->Transparent();
    // The alpha byte is masked off so that the key compares with the pixels by colour alone.
    const QRgb key = keyed ? ToQColor(ColorToRGB(e.image->TransparentColor())).rgb() & 0xFFFFFF : 0;
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Stored alpha comes first, then the transparent colour; with neither, the pixel is
            // opaque.
            int a = 255;
            if (!e.alpha.empty()) a = e.alpha[std::size_t(y) * std::size_t(argb.width()) + std::size_t(x)];
            else if (keyed && (line[x] & 0xFFFFFF) == key) a = 0;
            line[x] = (line[x] & 0xFFFFFF) | (std::uint32_t(a) << 24);
        }
    }
    std::vector<IconImage> images;
    images.push_back(IconImage::FromArgb(argb, nullptr));
    icon->SetHandle(CreateIconFromImages(std::move(images)));
    return true;
}

void TImageList::Delete(int index)
{
    // Later images move down by one index. An index out of range changes nothing and notifies
    // nobody.
    if (index >= 0 && index < Count()) {
        images_.erase(images_.begin() + index);
        Changed();
    }
}

void TImageList::Clear()
{
    images_.clear();
    Changed();
}

namespace {

// Every pixel becomes its grey value, lightened.
void Grey(TBitmap& b)
{
    for (int row = 0; row < b.Height(); ++row) {
        std::uint32_t* line = b.ScanLine(row);
        for (int col = 0; col < b.Width(); ++col) {
            std::uint32_t p = line[col];
            unsigned v = (((p >> 16) & 255) * 30 + ((p >> 8) & 255) * 59 + (p & 255) * 11) / 100;
            // Halving and adding 128 maps 0..255 to 128..255: black becomes 128, pure red (grey
            // 76) becomes 166 and white stays 255.
            v = 128 + v / 2;
            line[col] = (p & 0xFF000000u) | (v << 16) | (v << 8) | v;
        }
    }
}

// Expects one alpha byte per pixel of image, row by row; the bytes replace whatever alpha the
// bitmap carries.
void DrawWithAlpha(TCanvas* canvas, int x, int y, TBitmap& image, const std::vector<std::uint8_t>& alpha)
{
    QImage argb = BitmapImage(image).convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < argb.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(row));
        for (int col = 0; col < argb.width(); ++col)
            line[col] = (line[col] & 0xFFFFFF) |
                        (std::uint32_t(alpha[std::size_t(row) * std::size_t(argb.width()) + std::size_t(col)]) << 24);
    }
    HDC dc = canvas->Handle();
    const QRect target(x, y, argb.width(), argb.height());
    // A recording device context gets the picture in logical coordinates, before painting starts,
    // so it is recorded even if BeginDevice fails.
    if (dc->recorder) dc->recorder->Blt(*dc, FromQRect(target), argb, SRCCOPY);
    QPainter p;
    if (!dc->BeginDevice(p)) return;
    const QRect device = dc->ToDeviceRect(target);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(device, argb);
    p.end();
    dc->Drawn(device);
}

}  // namespace

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const
{
    if (!canvas || index < 0 || index >= Count()) return;
    const Entry& e = images_[std::size_t(index)];
    TBitmap* img = e.image.get();
    if (enabled) {
        if (e.alpha.empty())
            canvas->Draw(x, y, img);
        else
            DrawWithAlpha(canvas, x, y, *img, e.alpha);
        return;
    }
    TBitmap grey;
    grey.Assign(*img);
    Grey(grey);
    if (!e.alpha.empty()) {
        DrawWithAlpha(canvas, x, y, grey, e.alpha);
        return;
    }
    // Greying also changed the background pixels, so the key colour must go through the same
    // formula as in Grey, or it would no longer match them. A key of 255, 0, 255 has grey 104 and
    // becomes 180, 180, 180.
    if (img->Transparent()) {
        TColor key = img->TransparentColor();
        COLORREF rgb = ColorToRGB(key);
        unsigned v = (GetRValue(rgb) * 30 + GetGValue(rgb) * 59 + GetBValue(rgb) * 11) / 100;
        v = 128 + v / 2;
        grey.SetTransparentMode(tmFixed);
        grey.SetTransparentColor(TColor(RGB(int(v), int(v), int(v))));
        grey.SetTransparent(true);
    }
    canvas->Draw(x, y, &grey);
}

// Resizes the caller's bitmap to the list's size and copies the colours; an entry's alpha bytes
// are not passed on. A bad index leaves the bitmap as it was.
void TImageList::GetBitmap(int index, TBitmap* bitmap) const
{
    if (!bitmap || index < 0 || index >= Count()) return;
    bitmap->SetSize(width_, height_);
    bitmap->Canvas()->CopyRect(Rect(0, 0, width_, height_), images_[std::size_t(index)].image->Canvas(),
                               Rect(0, 0, width_, height_));
}

}  // namespace platform
