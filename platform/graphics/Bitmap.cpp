// TBitmap with its own BMP reader and writer, TGraphic files, TPicture.
#include <QBuffer>
#include "base/Checked.h"
#include <QImageReader>

#include <cstring>
#include <sstream>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "platform/Private.h"
#include "platform/TestRig.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/PictureFile.h"

namespace platform {

// Holds pictures in memory and moves them between files, streams and canvases. A bitmap keeps its
// pixels as a 32-bit QImage whatever depth the file had; BMP data goes through the reader and
// writers here, other formats through Qt. Loading decodes completely before the stored image is
// replaced, so a refused file leaves the old picture. The canvas draws on the same image through a
// device context, which is why replacing the image is followed by a canvas refresh and a change
// notice. A picture object owns one graphic, a bitmap or an icon for instance, and swaps it as a
// whole.
QImage& BitmapImage(TBitmap& b) { return b.impl()->image; }

// ---------------------------------------------------------------- TGraphic

void TGraphic::LoadFromFile(const std::string& fileName)
{
    std::istringstream in(ReadPictureFile(fileName));
    LoadFromStream(in);
}

void TGraphic::SaveToFile(const std::string& fileName) const
{
    // The picture is encoded in memory first, so an exception from SaveToStream comes before the
    // file is touched.
    std::ostringstream out;
    SaveToStream(out);
    if (const auto written = base::WriteFileAtomic(fileName, out.str()); !written)
        throw base::EInOutError(std::string(written.FailureKind() == base::WriteFault::NotWritten
                                                ? "Cannot write file \""
                                                : "Cannot create file \"") +
                                fileName + "\". " + written.Reason());
}

void TGraphic::SetTransparent(bool t)
{
    if (t != transparent_) {
        transparent_ = t;
        Changed();
    }
}

// ---------------------------------------------------------------- TBitmap

namespace {
long long picturePixelsMade = 0;
}  // namespace

void PicturePixelsMadeAdd(long long pixels) { picturePixelsMade += pixels; }
long long PicturePixelsMade() { return picturePixelsMade; }

TBitmap::TBitmap() : impl_(std::make_unique<Impl>())
{
    // The device context points at the image member itself. Code that changes the picture
    // therefore assigns to impl_->image in place; a new Impl would leave the canvas drawing on a
    // freed image.
    impl_->dc.image = &impl_->image;
}

TBitmap::TBitmap(int w, int h) : TBitmap() { SetSize(w, h); }

TBitmap::~TBitmap() = default;

int TBitmap::GetWidth() const { return impl_->image.isNull() ? impl_->emptyWidth : impl_->image.width(); }
int TBitmap::GetHeight() const { return impl_->image.isNull() ? impl_->emptyHeight : impl_->image.height(); }
bool TBitmap::GetEmpty() const { return impl_->image.isNull(); }
// A picture with one side still zero has no image, but its other side is remembered. SetWidth(10)
// on a new bitmap stores 10 x 0, and SetHeight(20) then reads that 10 back and makes 10 x 20
// pixels.
void TBitmap::SetWidth(int w) { SetSize(w, GetHeight()); }
void TBitmap::SetHeight(int h) { SetSize(GetWidth(), h); }

void TBitmap::SetSize(int w, int h)
{
    w = std::max(0, w);
    h = std::max(0, h);
    // Setting the size it already has costs nothing: no new pixels, no change notice.
    if (w == GetWidth() && h == GetHeight()) return;
    QImage img;
    if (w > 0 && h > 0) {
        img = QImage(w, h, QImage::Format_RGB32);
        PicturePixelsMadeAdd((long long)w * h);
        // A size whose pixels cannot be had is refused: the picture keeps the size it has.
        if (img.isNull())
            throw base::EOutOfMemory("Out of system resources: a picture of " + std::to_string(w) + " x " +
                                     std::to_string(h) + " pixels cannot be made");
    }
    // From here on nothing is refused, so the stored size and the image change together. Going to
    // a zero side drops the pixels, and growing again starts from white.
    impl_->emptyWidth = w;
    impl_->emptyHeight = h;
    if (w == 0 || h == 0) {
        impl_->image = QImage();
    } else {
        // New area is white; what fits of the old picture stays.
        img.fill(Qt::white);
        if (!impl_->image.isNull()) {
            QPainter p(&img);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, impl_->image);
        }
        impl_->image = img;
    }
    if (canvas_) canvas_->Refresh();
    Changed();
}

TCanvas* TBitmap::Canvas()
{
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>();
        canvas_->AttachDC(&impl_->dc);
    }
    return canvas_.get();
}

std::uint32_t* TBitmap::ScanLine(int row)
{
    base::CheckIndex<base::ERangeError>(row, GetHeight(), [&](int) { return std::string("Scan line index out of range"); });
    // Row 0 is the top one, each pixel a 32-bit value with red, green and blue in its low 24 bits.
    // The pointer holds only until the image is replaced, as by SetSize, Assign or a load.
    return reinterpret_cast<std::uint32_t*>(impl_->image.scanLine(row));
}

TColor TBitmap::TransparentColor() const
{
    // A fixed colour wins. In automatic mode the bottom left pixel decides, so drawing over that
    // corner changes which colour is left out.
    if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
    if (GetEmpty()) return clDefault;
    return TColor(FromQRgb(impl_->image.pixel(0, GetHeight() - 1)));
}

void TBitmap::SetTransparentColor(TColor c)
{
    transparentColor_ = c;
    transparentMode_ = c == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::Assign(const TPersistent& source)
{
    if (auto* b = dynamic_cast<const TBitmap*>(&source)) {
        if (b == this) return;
        // A deep copy, so that drawing on one bitmap through its canvas or ScanLine does not show
        // in the other.
        impl_->image = b->impl_->image.copy();
        impl_->emptyWidth = b->impl_->emptyWidth;
        impl_->emptyHeight = b->impl_->emptyHeight;
        pixelFormat_ = b->pixelFormat_;
        transparentMode_ = b->transparentMode_;
        transparentColor_ = b->transparentColor_;
        transparent_ = b->transparent_;
        if (canvas_) canvas_->Refresh();
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TBitmap::Draw(TCanvas& canvas, const TRect& r)
{
    if (GetEmpty()) return;
    HDC dst = canvas.Handle();
    if (!transparent_) {
        StretchBlt(dst, r.Left, r.Top, r.Width(), r.Height(), &impl_->dc, 0, 0, GetWidth(), GetHeight(),
                   canvas.CopyMode);
        return;
    }
    // Pixels of the transparent colour leave the target as it was.
    QImage masked = impl_->image.convertToFormat(QImage::Format_ARGB32);
    // Only the low 24 bits are compared, because the top byte of the converted pixels holds alpha
    // and not colour.
    const QRgb key = ToQColor(ColorToRGB(TransparentColor())).rgb() & 0xFFFFFF;
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    // Recorded before the device is opened, so a recording target still gets the picture when
    // BeginDevice returns false.
    if (dst->recorder) dst->recorder->Blt(*dst, r, masked, SRCCOPY);
    QPainter p;
    if (!dst->BeginDevice(p)) return;
    const QRect target = dst->ToDeviceRect(ToQRect(r));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(target, masked);
    p.end();
    dst->Drawn(target);
}

namespace {

// The top byte is widened to unsigned before the shift; as an int, a value of 128 or more shifted
// by 24 would run into the sign bit.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
void Put32(std::string& s, std::uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 255)); }
void Put16(std::string& s, std::uint16_t v) { s.push_back(char(v & 255)); s.push_back(char(v >> 8)); }

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

// A picture is refused, with its size, before memory for its pixels is asked for.
void CheckPixelCount(long long width, long long height)
{
    // Multiplied in 64 bits: 65535 x 65535 is 4294836225, more than a 32-bit int can hold.
    if (std::uint64_t(width) * std::uint64_t(height) <= kMaxPicturePixels) return;
    throw EInvalidGraphic("The picture is too large: " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels, at most " + std::to_string(kMaxPicturePixels));
}

// Value of a masked field scaled to 0..255.
int MaskedValue(std::uint32_t v, std::uint32_t mask)
{
    // Without this a zero mask would keep the loop below searching for a set bit that is not
    // there.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    std::uint32_t max = mask >> shift;
    // For the mask 0x03E0 shift is 5 and max is 31. The value 0x0200 gives a field of 16, and 16 *
    // 255 / 31 is 131; a full field of 31 gives 255.
    return int(((v & mask) >> shift) * 255 / max);
}

// Checks headers, palette and pixel range before it reads from them, and throws EInvalidGraphic on
// what it cannot accept. The result is a 32-bit image with its top row first, whichever way the
// file stores its rows.
QImage DecodeBmp(const std::string& data)
{
    const auto* d = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t n = data.size();
    // 26 bytes are the 14 of the file header and the 12 of the smallest information header, so the
    // fields read up to offset 25 are there.
    if (n < 26 || d[0] != 'B' || d[1] != 'M') Invalid();
    const std::uint32_t offBits = U32(d + 10);
    const std::uint32_t hdrSize = U32(d + 14);
    if (14 + std::size_t(hdrSize) > n || hdrSize < 12) Invalid();
    long width, height;
    int bits, planes;
    std::uint32_t compression = 0, clrUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    std::uint32_t alphaMask = 0;  // headers from the fourth version on may name one
    const bool core = hdrSize == 12;
    if (core) {
        width = U16(d + 18);
        height = std::int16_t(U16(d + 20));
        planes = U16(d + 22);
        bits = U16(d + 24);
    } else {
        if (hdrSize < 40) Invalid();
        width = std::int32_t(U32(d + 18));
        height = std::int32_t(U32(d + 22));
        planes = U16(d + 26);
        bits = U16(d + 28);
        compression = U32(d + 30);
        clrUsed = U32(d + 46);
        // The three masks are at offset 54 either way: inside a header of 52 bytes or more, or
        // right behind one of 40. In the second case the header size does not vouch for them, so
        // the file length is checked for 14 + 40 + 12 bytes.
        if (compression == 3 || compression == 6) {
            if (hdrSize >= 52) {
                masks[0] = U32(d + 54); masks[1] = U32(d + 58); masks[2] = U32(d + 62);
                if (hdrSize >= 56 && bits == 32) alphaMask = U32(d + 66);
            } else if (14 + 40 + 12 <= n) {
                masks[0] = U32(d + 54); masks[1] = U32(d + 58); masks[2] = U32(d + 62);
            } else {
                Invalid();
            }
        }
    }
    (void)planes;
    // A negative height means that the first stored row is the top one. The sign is kept here,
    // before the height is made positive for the range check and the size calculations.
    const bool topDown = height < 0;
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) Invalid();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) Invalid();
    if (!(compression == 0 || compression == 1 || compression == 2 || compression == 3 || compression == 6)) Invalid();
    if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4)) Invalid();
    if (compression == 3 && bits != 16 && bits != 32) Invalid();
    // Plain 16 and 32-bit pixels have no masks in the file, so the standard layouts are filled in,
    // five bits a colour or eight. The pixel loop can then treat them like files that bring their
    // own masks.
    if ((bits == 16 || bits == 32) && compression == 0) {
        if (bits == 16) { masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F; }
        else { masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF; }
    }

    std::vector<QRgb> palette;
    if (bits <= 8) {
        // Zero colours used means a full palette for the depth, such as 16 entries for 4 bits. The
        // cap at 256 also keeps the size calculation below small.
        std::size_t count = clrUsed ? clrUsed : (1u << bits);
        if (count > 256) Invalid();
        const std::size_t entry = core ? 3 : 4;
        std::size_t at = 14 + hdrSize + ((compression == 3) && hdrSize == 40 ? 12 : 0);
        if (at + count * entry > n) Invalid();
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* e = d + at + i * entry;
            palette.push_back(qRgb(e[2], e[1], e[0]));
        }
        // Filled up with black to 256 entries, so that an index of up to 8 bits needs no check in
        // the loops below, even when the file defines only a few colours.
        palette.resize(256, qRgb(0, 0, 0));
    }

    if (offBits >= n) Invalid();
    const bool rle = compression == 1 || compression == 2;
    // Rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 is 4, so the row takes 16 bytes of which 15 are used.
    const std::size_t stride = ((std::size_t(width) * std::size_t(bits) + 31) / 32) * 4;
    // A few header bytes must not make a picture of gigabytes: plain pixels must all be
    // there, and no picture may have more pixels than memory is set aside for.
    if (!rle && offBits + stride * std::size_t(height) > n) Invalid();
    CheckPixelCount(width, height);
    QImage img(int(width), int(height), QImage::Format_RGB32);
    if (img.isNull()) Invalid();
    // Run-length data may skip pixels or stop early; what it does not reach stays black.
    img.fill(Qt::black);
    // In a bottom-up picture three rows high, stored row 0 goes to image row 2.
    auto rowOf = [&](long y) { return int(topDown ? y : height - 1 - y); };

    if (rle) {
        // Run-length encoded 8 or 4 bits, bottom-up.
        std::size_t p = offBits;
        long x = 0, y = 0;
        auto put = [&](int index) {
            // Pixels past the right edge are dropped but still advance x, so an overlong run does
            // not wrap into the next row.
            if (x < width && y < height) img.setPixel(int(x), rowOf(y), palette[std::size_t(index)]);
            ++x;
        };
        while (p + 1 < n && y < height) {
            int count = d[p], value = d[p + 1];
            p += 2;
            if (count > 0) {
                // In 4-bit data the two halves of the byte alternate: a count of 3 with the value
                // 0x5A gives the indexes 5, 10, 5.
                for (int i = 0; i < count; ++i)
                    put(compression == 1 ? value : (i % 2 == 0 ? value >> 4 : value & 15));
            } else if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                if (p + 1 >= n) break;
                // A jump moves right and up by two unsigned bytes. It may leave the picture; put
                // then drops the pixels, and the outer loop ends once y has passed the last row.
                x += d[p];
                y += d[p + 1];
                p += 2;
            } else {
                // A literal run: value is the number of pixels that follow. Five 4-bit pixels take
                // 3 bytes, and the step below rounds that up to 4, because such runs are padded to
                // an even length.
                std::size_t bytes = compression == 1 ? std::size_t(value) : std::size_t((value + 1) / 2);
                if (p + bytes > n) Invalid();
                for (int i = 0; i < value; ++i)
                    put(compression == 1 ? d[p + std::size_t(i)]
                                         : (i % 2 == 0 ? d[p + std::size_t(i / 2)] >> 4 : d[p + std::size_t(i / 2)] & 15));
                p += (bytes + 1) & ~std::size_t(1);
            }
        }
        return img;
    }

    for (long y = 0; y < height; ++y) {
        const unsigned char* row = d + offBits + std::size_t(y) * stride;
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(rowOf(y)));
        for (long x = 0; x < width; ++x) {
            QRgb c;
            switch (bits) {
            // The leftmost pixel is in the highest bit. Pixel 10 is in byte 1, shifted down by 7 -
            // 2 = 5.
            case 1: c = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: c = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
            case 8: c = palette[row[x]]; break;
            case 16: {
                std::uint32_t v = U16(row + 2 * x);
                c = qRgb(MaskedValue(v, masks[0]), MaskedValue(v, masks[1]), MaskedValue(v, masks[2]));
                break;
            }
            case 24: c = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            default: {
                std::uint32_t v = U32(row + 4 * x);
                // The alpha value goes into the top byte, which the RGB32 format does not use as
                // colour. SaveToStreamWithAlpha writes that byte out again; without an alpha mask
                // it is 255.
                c = qRgba(MaskedValue(v, masks[0]), MaskedValue(v, masks[1]), MaskedValue(v, masks[2]),
                          alphaMask ? MaskedValue(v, alphaMask) : 255);
                break;
            }
            }
            out[x] = c;
        }
    }
    return img;
}

TPixelFormat FormatOfBits(int bits)
{
    switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    default: return pf32bit;
    }
}

}  // namespace

void TBitmap::LoadFromStream(std::istream& s)
{
    std::ostringstream buf;
    buf << s.rdbuf();
    std::string data = buf.str();
    // Throws before the assignment when the data is not valid. The stream is read to its end, so
    // nothing that follows the picture in it can be read afterwards.
    impl_->image = DecodeBmp(data);
    // Remembers the depth of the file, although the image is held in 32 bits. The depth is at
    // offset 24 after a 12-byte header and at 28 otherwise; reading it there needs 30 bytes, which
    // a tiny file may not have.
    pixelFormat_ = FormatOfBits(data.size() >= 30 ? (U32(reinterpret_cast<const unsigned char*>(data.data()) + 14) == 12
                                                          ? U16(reinterpret_cast<const unsigned char*>(data.data()) + 24)
                                                          : U16(reinterpret_cast<const unsigned char*>(data.data()) + 28))
                                                   : 24);
    if (canvas_) canvas_->Refresh();
    Changed();
}

// Writes 24-bit pixels whatever PixelFormat says, behind 14 + 40 = 54 bytes of headers. The height
// is written positive, so the rows must go out from the bottom up.
void TBitmap::SaveToStream(std::ostream& s) const
{
    const int w = GetWidth(), h = GetHeight();
    const std::uint32_t stride = ((std::uint32_t(w) * 24 + 31) / 32) * 4;
    const std::uint32_t imageSize = stride * std::uint32_t(h);
    std::string out;
    out.reserve(54 + imageSize);
    out += "BM";
    Put32(out, 54 + imageSize);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, std::uint32_t(w));
    Put32(out, std::uint32_t(h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 3780);  // 96 dots per inch
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(impl_->image.constScanLine(y));
        std::size_t start = out.size();
        for (int x = 0; x < w; ++x) {
            out.push_back(char(qBlue(line[x])));
            out.push_back(char(qGreen(line[x])));
            out.push_back(char(qRed(line[x])));
        }
        // Pads the row to its stride: for a width of 5, 15 bytes were added and one zero follows.
        out.append(stride - (out.size() - start), '\0');
    }
    s.write(out.data(), std::streamsize(out.size()));
}

void TBitmap::SaveToStreamWithAlpha(std::ostream& s) const
{
    const int w = GetWidth(), h = GetHeight();
    const std::uint32_t imageSize = std::uint32_t(w) * std::uint32_t(h) * 4;
    std::string out;
    // 122 is the 14-byte file header and the 108-byte information header, which is made up of 40
    // bytes of common fields, 16 of masks, 4 of colour space and 48 of zeros. These numbers have
    // to change together.
    out.reserve(122 + imageSize);
    out += "BM";
    Put32(out, 122 + imageSize);
    Put32(out, 0);
    Put32(out, 122);
    Put32(out, 108);  // the fourth version's header, which has an alpha mask
    Put32(out, std::uint32_t(w));
    Put32(out, std::uint32_t(h));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 3);  // bit fields
    Put32(out, imageSize);
    Put32(out, 3780);
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    Put32(out, 0x73524742);  // sRGB
    out.append(48, '\0');  // end points and gamma
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(impl_->image.constScanLine(y));
        // Written low byte first, a pixel becomes blue, green, red, alpha, which matches the masks
        // above. With four bytes a pixel the rows need no padding.
        for (int x = 0; x < w; ++x) Put32(out, line[x]);
    }
    s.write(out.data(), std::streamsize(out.size()));
}

// Failures of decoding are returned as false with a reason, not thrown, and the old picture stays.
// The first two bytes choose the reader, not a file name.
bool TBitmap::LoadFromImageData(const std::string& bytes, std::string* why)
{
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        try {
            impl_->image = DecodeBmp(bytes);
        } catch (const EInvalidGraphic& e) {
            return fail(e.what());
        }
    } else {
        QByteArray ba(bytes.data(), qsizetype(bytes.size()));
        QBuffer buffer(&ba);
        QImageReader reader(&buffer);
        // The size comes from the header of the data, so an oversized picture is refused before
        // its pixels are decoded. A format that does not tell its size goes straight to read.
        if (const QSize size = reader.size(); size.isValid()) {
            try {
                CheckPixelCount(size.width(), size.height());
            } catch (const EInvalidGraphic& e) {
                return fail(e.what());
            }
        }
        QImage img = reader.read();
        if (img.isNull()) return fail("The picture cannot be decoded: " + reader.errorString().toStdString());
        if (img.hasAlphaChannel()) {
            // Transparent parts over white, as the desktop shows them.
            QImage flat(img.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter p(&flat);
            p.drawImage(0, 0, img);
            p.end();
            impl_->image = flat;
        } else {
            impl_->image = img.convertToFormat(QImage::Format_RGB32);
        }
    }
    pixelFormat_ = pf24bit;
    if (canvas_) canvas_->Refresh();
    Changed();
    return true;
}

bool TBitmap::LoadFromImageFile(const std::string& fileName, std::string* why)
{
    std::string data;
    try {
        data = ReadPictureFile(fileName);
    } catch (const base::EInOutError& e) {
        if (why) *why = e.what();
        return false;
    }
    if (LoadFromImageData(data, why)) return true;
    // Only a decoding failure gets the file name put in front; the message of a failed read is
    // passed on as it came.
    if (why) *why = "Cannot load \"" + fileName + "\". " + *why;
    return false;
}

// ---------------------------------------------------------------- TPicture

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange) OnChange(this);
}

void TPicture::Assign(const TPersistent& source)
{
    if (auto* p = dynamic_cast<const TPicture*>(&source)) {
        if (p == this) return;
        if (auto* b = dynamic_cast<TBitmap*>(p->graphic_.get())) {
            // Copies the graphic, so the two pictures can be changed independently. A source
            // holding neither a bitmap nor an icon leaves this picture empty.
            auto copy = std::make_unique<TBitmap>();
            copy->Assign(*b);
            graphic_ = std::move(copy);
        } else if (auto* icon = dynamic_cast<TIcon*>(p->graphic_.get())) {
            auto copy = std::make_unique<TIcon>();
            copy->Assign(*icon);
            graphic_ = std::move(copy);
        } else {
            graphic_.reset();
        }
        Changed();
        return;
    }
    if (auto* b = dynamic_cast<const TBitmap*>(&source)) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(*b);
        graphic_ = std::move(copy);
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::SetGraphic(TGraphic* g)
{
    // Ownership depends on the kind: a bitmap is copied and stays the caller's, while another
    // graphic is taken over and later deleted by the picture. Null empties the picture.
    if (auto* b = dynamic_cast<TBitmap*>(g)) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(*b);
        graphic_ = std::move(copy);
    } else {
        graphic_.reset(g);
    }
    Changed();
}

TBitmap* TPicture::Bitmap()
{
    auto* b = dynamic_cast<TBitmap*>(graphic_.get());
    // Not a mere query: an icon held here is discarded for an empty bitmap, and OnChange fires.
    // The pointer returned is valid until the picture's graphic is replaced.
    if (!b) {
        graphic_ = std::make_unique<TBitmap>();
        b = static_cast<TBitmap*>(graphic_.get());
        Changed();
    }
    return b;
}

void TPicture::LoadFromFile(const std::string& fileName)
{
    std::string ext;
    auto dot = fileName.rfind('.');
    if (dot != std::string::npos) ext = fileName.substr(dot + 1);
    // The cast keeps a char with a negative value from reaching tolower, which is undefined for
    // it.
    for (char& c : ext) c = char(std::tolower((unsigned char)c));
    if (ext == "ico") {
        auto icon = std::make_unique<TIcon>();
        icon->LoadFromFile(fileName);
        graphic_ = std::move(icon);
        Changed();
        return;
    }
    // Loaded into a new object that is moved in at the end, so an exception on the way leaves the
    // present graphic in place and OnChange silent.
    auto b = std::make_unique<TBitmap>();
    if (ext == "bmp") {
        b->LoadFromFile(fileName);
    } else if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif") {
        if (!b->LoadFromImageData(ReadPictureFile(fileName)))
            throw EInvalidGraphic("Invalid graphic format: \"" + fileName + "\" cannot be decoded as ." + ext);
    } else {
        throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    }
    graphic_ = std::move(b);
    Changed();
}

void TPicture::SaveToFile(const std::string& fileName) const
{
    // An empty picture writes no file and raises no error.
    if (graphic_) graphic_->SaveToFile(fileName);
}

}  // namespace platform
