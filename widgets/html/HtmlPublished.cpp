// The published properties of the picture and the picture control, and the classes a form may hold.

#include "platform/PublishedFields.h"
#include "platform/controls/Published.h"
#include "widgets/html/Classes.h"
#include "widgets/html/HTMLImage.h"
#include "widgets/html/HtmlLabel.h"
#include "widgets/html/SysMon.h"
#include "widgets/html/WinXP.h"
#include "widgets/html/PictureContainer.h"

namespace html {

using platform::TPropertyList;
using namespace platform::published;

void THTMLPicture::GetPublished(TPropertyList& L)
{
    TGraphic::GetPublished(L);
    Bool(L, "Stretch", this, &THTMLPicture::Stretch, &THTMLPicture::SetStretch).SetDefault(0);
    Int(L, "Frame", this, &THTMLPicture::Frame, &THTMLPicture::SetFrame).SetDefault(1);
}

void THTMLImage::GetPublished(TPropertyList& L)
{
    TGraphicControl::GetPublished(L);
    L.Object("HTMLPicture", [this] { return static_cast<platform::TPersistent*>(HTMLPicture()); });
    Enum(L, "PicturePosition",
         {"bpTopLeft", "bpTopRight", "bpBottomLeft", "bpBottomRight", "bpCenter", "bpTiled", "bpStretched"}, this,
         &THTMLImage::PicturePosition, &THTMLImage::SetPicturePosition)
        .SetDefault(bpTopLeft);
    platform::PublishProperties(L, *this, {"Align", "Anchors", "Constraints", "DragKind", "DragCursor", "DragMode", "Hint",
                                           "ParentShowHint", "ShowHint", "Visible"});
}

void RegisterClasses()
{
    platform::RegisterComponentClasses<THTMLImage, THtmlLabel, TPictureContainer, TWinXP, TSysMon>();
}

const platform::TRegisterAtStart registrar(RegisterClasses);

}  // namespace html
