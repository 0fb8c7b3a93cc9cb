#include "platform/graphics/ImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstdint>

#include "platform/Private.h"
#include "platform/graphics/PictureFile.h"

namespace platform {

namespace {

// Animations longer than this are shown up to it.
constexpr int kMaxFrames = 10000;

int ToHimetric(int pixels)
{
    // MulDiv(pixels, 2540, 96), rounded half away from zero
    long long n = static_cast<long long>(pixels) * 2540;
    return static_cast<int>((n + (n >= 0 ? 48 : -48)) / 96);
}

}  // namespace

struct DecodedImage::Impl {
    QImage image;
};

DecodedImage::DecodedImage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DecodedImage::~DecodedImage() = default;

int DecodedImage::Width() const { return impl_->image.width(); }
int DecodedImage::Height() const { return impl_->image.height(); }
int DecodedImage::HimetricWidth() const { return ToHimetric(Width()); }
int DecodedImage::HimetricHeight() const { return ToHimetric(Height()); }

void DecodedImage::Draw(HDC dc, const TRect& dest) const
{
    if (!dc || IsRectEmpty(dest) || impl_->image.isNull())
        return;
    QPainter p;
    if (!dc->BeginDevice(p))
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect device = dc->ToDeviceRect(ToQRect(dest));
    p.drawImage(device, impl_->image);
    p.end();
    dc->Drawn(device);
}

COLORREF DecodedImage::PixelAt(int x, int y) const
{
    if (!impl_->image.valid(x, y))
        return 0xFFFFFFFF;
    return FromQRgb(impl_->image.pixel(x, y));
}

// Frames are decoded when they are shown, one at a time: an animation of many frames of a
// large canvas would otherwise hold them all. Stepping on reads the next frame; going back
// reads again from the start, as a GIF's frames build on the ones before them.
struct ImageDecoder::Impl {
    QByteArray data;
    QString format;
    int count = 0;    // frames in the data
    int current = 0;  // the frame shown
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QImageReader> reader;
    int decoded = -1;  // index of `image`; -1 before the first read
    QImage image;
    int delay = 0;  // after `image`

    void Restart()
    {
        reader.reset();
        buffer = std::make_unique<QBuffer>(&data);
        buffer->open(QIODevice::ReadOnly);
        reader = std::make_unique<QImageReader>(buffer.get());
        decoded = -1;
        image = QImage();
        delay = 0;
    }

    // Reads on to frame `index`; false when a frame is damaged or over the picture cap.
    bool DecodeUpTo(int index)
    {
        if (index < decoded || !reader)
            Restart();
        while (decoded < index) {
            const QSize size = reader->size();
            if (size.isValid() && std::uint64_t(size.width()) * std::uint64_t(size.height()) > kMaxPicturePixels) {
                reader.reset();
                return false;
            }
            QImage next = reader->read();
            if (next.isNull()) {
                reader.reset();
                return false;
            }
            image = std::move(next);
            delay = std::max(0, reader->nextImageDelay());
            ++decoded;
        }
        return true;
    }
};

ImageDecoder::ImageDecoder(std::string bytes) : impl_(std::make_unique<Impl>())
{
    impl_->data = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    impl_->Restart();
    QImageReader& reader = *impl_->reader;
    impl_->format = QString::fromLatin1(reader.format()).toLower();
    if (!reader.canRead())
        return;
    const bool animated = reader.supportsAnimation();
    int count = 1;
    if (animated) {
        // The count from a scan of the data, before anything is decoded.
        QBuffer scanBuffer(&impl_->data);
        scanBuffer.open(QIODevice::ReadOnly);
        QImageReader scan(&scanBuffer);
        count = std::min(scan.imageCount(), kMaxFrames);
    }
    if (!impl_->DecodeUpTo(0))
        return;
    if (animated && count < 1) {
        // No scan: count by reading on, keeping no frame but the first.
        Impl counter;
        counter.data = impl_->data;
        counter.Restart();
        count = 0;
        while (count < kMaxFrames && counter.DecodeUpTo(count))
            ++count;
    }
    impl_->count = std::max(count, 1);
}

ImageDecoder::~ImageDecoder() = default;

std::unique_ptr<DecodedImage> ImageDecoder::Decode(const std::string& bytes)
{
    ImageDecoder d(bytes);
    return d.ReadFrame();
}

bool ImageDecoder::CanRead() const { return impl_->count > 0; }
std::string ImageDecoder::Format() const { return impl_->format.toStdString(); }
int ImageDecoder::FrameCount() const { return impl_->count; }
int ImageDecoder::CurrentFrame() const { return impl_->current; }

std::unique_ptr<DecodedImage> ImageDecoder::ReadFrame()
{
    if (impl_->current < 0 || impl_->current >= FrameCount() || !impl_->DecodeUpTo(impl_->current))
        return nullptr;
    auto img = std::make_unique<DecodedImage::Impl>();
    img->image = impl_->image;
    return std::unique_ptr<DecodedImage>(new DecodedImage(std::move(img)));
}

bool ImageDecoder::NextFrame()
{
    return JumpToFrame(impl_->current + 1);
}

bool ImageDecoder::JumpToFrame(int index)
{
    if (index < 0 || index >= FrameCount())
        return false;
    impl_->current = index;
    return true;
}

int ImageDecoder::FrameDelay() const
{
    if (impl_->current < 0 || impl_->current >= FrameCount() || FrameCount() < 2)
        return 0;
    if (!impl_->DecodeUpTo(impl_->current))
        return 0;
    return impl_->delay;
}

}  // namespace platform
