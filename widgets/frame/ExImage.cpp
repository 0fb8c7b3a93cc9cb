/*
 * Keeps a picture twice: as the raw file bytes and as the bitmap decoded from them. The loaders
 * hand their bytes to LoadFromBytes, which stores them, clears the empty flag, decodes through
 * LoadPicture and raises the change event; ReadData does the same without the event. Saving writes
 * the stored bytes back, so nothing is encoded again. Draw needs both a cleared empty flag and a
 * decoded bitmap.
 */
#include "widgets/frame/ExImage.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "base/Exception.h"
#include "platform/graphics/PictureFile.h"

namespace frame {

using namespace platform;

TExImage::TExImage() = default;
TExImage::~TExImage() = default;

void TExImage::LoadPicture()
{
    // The old picture goes first, so a failed decode leaves none rather than one that no longer
    // matches the bytes.
    picture_.reset();
    if (data_.empty()) throw base::Exception("Empty image stream created");
    auto b = std::make_unique<TBitmap>();
    if (!b->LoadFromImageData(data_) || b->Empty()) throw base::Exception("Could not load image. Invalid format");
    picture_ = std::move(b);
}

void TExImage::LoadFromBytes(const std::string& bytes)
{
    data_ = bytes;
    empty_ = false;
    LoadPicture();
    Changed();
}

void TExImage::LoadFromStream(std::istream& s)
{
    std::string bytes((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
    LoadFromBytes(bytes);
}

void TExImage::ReadData(std::istream& s)
{
    data_.assign(std::istreambuf_iterator<char>(s), std::istreambuf_iterator<char>());
    empty_ = false;
    LoadPicture();
}

void TExImage::LoadFromFile(const std::string& fileName)
{
    try {
        std::istringstream in(platform::ReadPictureFile(fileName));
        LoadFromStream(in);
    } catch (...) {
        // The flag alone is enough to stop Draw, whatever the failed load left behind.
        empty_ = true;
    }
}

void TExImage::SaveToStream(std::ostream& s) const { s.write(data_.data(), std::streamsize(data_.size())); }

void TExImage::LoadFromResourceName(HINSTANCE instance, const std::string& name)
{
    LoadFromBytes(LoadResourceData(instance, RT_RCDATA, name));
}

void TExImage::LoadFromResourceID(HINSTANCE instance, int id) { LoadFromBytes(LoadResourceData(instance, RT_RCDATA, id)); }

void TExImage::Assign(const TPersistent& source)
{
    empty_ = true;
    picture_.reset();
    auto* s = dynamic_cast<const TExImage*>(&source);
    if (!s) return;  // another kind of graphic: empty, the bytes kept, no event
    if (s->data_.empty()) {  // an empty picture copies as an empty one: there is nothing to build
        data_.clear();
        Changed();
        return;
    }
    data_ = s->data_;
    empty_ = false;
    LoadPicture();
    Changed();
}

void TExImage::AssignNil()
{
    empty_ = true;
    picture_.reset();
    data_.clear();
    Changed();
}

namespace {
// As the platform's multiply-then-divide: rounded to the nearest.
int MulDiv(int a, int b, int c) { return int((static_cast<long long>(a) * b + c / 2) / c); }
}  // namespace

int TExImage::HimetricWidth() const { return picture_ ? MulDiv(picture_->Width(), 2540, 96) : 0; }
int TExImage::HimetricHeight() const { return picture_ ? MulDiv(picture_->Height(), 2540, 96) : 0; }
// Pixels go through HIMETRIC and back, and rounding to nearest keeps the number: 100 pixels give
// 2646 units, and 2646 units give 100 pixels again.
int TExImage::GetWidth() const { return MulDiv(HimetricWidth(), 96, 2540); }
int TExImage::GetHeight() const { return MulDiv(HimetricHeight(), 96, 2540); }

void TExImage::Draw(TCanvas& canvas, const TRect& r)
{
    if (empty_ || !picture_) return;
    canvas.StretchDraw(r, picture_.get());
}

}  // namespace frame
