// The marker list's image list is a reference: freed, it is let go of, and the gutter paints
// without it. Each case in a process of its own, so that a crash fails that case alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MemoFixture.h"
#include "platform/Streaming.h"
#include "platform/graphics/ImageList.h"
#include "support/ForkedCase.h"
#include "widgets/memo/MemoMarkers.h"

using namespace platform;

namespace {

enum class Holder { MarkerList, MarkerListAndCompletion, CompletionLetGo };

// An editor with a marker on its second line drawn from an image list; the list freed, the
// editor painted and written.
std::string MarkerImagesFreed(Holder holder)
{
    EnsurePlatform();
    TComponent owner(nullptr);
    auto* m = new memo::TExMemo(&owner);
    m->SetName("Memo");
    m->SetBounds(0, 0, 300, 120);
    m->HandleNeeded();
    m->Lines()->Add("one");
    m->Lines()->Add("two");
    m->Lines()->Add("three");
    m->AddMarker(1, 0, "marked");
    auto* images = new TImageList(16, 16);
    TBitmap b(16, 16);
    b.Canvas()->Brush().SetColor(clRed);
    b.Canvas()->FillRect({0, 0, 16, 16});
    images->Add(&b);
    m->MarkerList()->SetMarkerImageList(images);
    if (holder != Holder::MarkerList) m->SetAutoCompletionListImages(images);
    // Another reference to the same list let go of: the marker list still holds it.
    if (holder == Holder::CompletionLetGo) m->SetAutoCompletionListImages(nullptr);
    (void)PaintToBitmap(m);
    delete images;
    if (m->MarkerList()->MarkerImageList()) return "the marker list still names the freed image list";
    (void)PaintToBitmap(m);
    TMemoryStream s;
    s.WriteComponent(m);
    return "";
}

TEST(MemoMarkerImages, AFreedImageListIsLetGo)
{
    for (Holder h : {Holder::MarkerList, Holder::MarkerListAndCompletion, Holder::CompletionLetGo}) {
        const testsupport::ForkedResult r = testsupport::RunForked([h] { return MarkerImagesFreed(h); });
        EXPECT_TRUE(r.ok()) << "case " << int(h) << ": " << r.Describe();
    }
}

// Set through the published name, the list is watched the same way.
TEST(MemoMarkerImages, SetByItsPublishedName)
{
    const testsupport::ForkedResult r = testsupport::RunForked([]() -> std::string {
        EnsurePlatform();
        TComponent owner(nullptr);
        auto* m = new memo::TExMemo(&owner);
        m->HandleNeeded();
        m->AddMarker(0, 0, "");
        auto* images = new TImageList(&owner);
        images->SetName("Images");
        const TPropertyList list = PublishedOf(*m->MarkerList());
        const TPropInfo* p = list.Find("MarkerImageList");
        if (!p || !p->SetComponent) return "no published MarkerImageList";
        p->SetComponent(images);
        if (m->MarkerList()->MarkerImageList() != images) return "the published setter did not set it";
        delete images;
        if (m->MarkerList()->MarkerImageList()) return "the freed list is still named";
        (void)PaintToBitmap(m);
        return "";
    });
    EXPECT_TRUE(r.ok()) << r.Describe();
}

}  // namespace
