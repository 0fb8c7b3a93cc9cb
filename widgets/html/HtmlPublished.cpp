// The published properties of the picture, the picture control, the container of named
// pictures and the HTML label, and the classes a form may hold.

#include "platform/PublishedFields.h"
#include "base/StringList.h"
#include "platform/controls/Published.h"
#include "platform/graphics/ImageList.h"
#include "widgets/html/Classes.h"
#include "widgets/html/HTMLImage.h"
#include "widgets/html/HtmlLabel.h"
#include "widgets/html/SysMon.h"
#include "widgets/html/WinXP.h"
#include "widgets/html/PictureContainer.h"

namespace html {

using platform::TPropertyList;
using namespace platform::published;

// The inherited properties are entered first. The defaults state the value a fresh object has, so
// a changed initial value in the class needs the same change here.
void THTMLPicture::GetPublished(TPropertyList& L)
{
    TGraphic::GetPublished(L);
    Bool(L, "Stretch", this, &THTMLPicture::Stretch, &THTMLPicture::SetStretch).SetDefault(0);
    Int(L, "Frame", this, &THTMLPicture::Frame, &THTMLPicture::SetFrame).SetDefault(1);
}

void THTMLImage::GetPublished(TPropertyList& L)
{
    TGraphicControl::GetPublished(L);
    // Has a getter only: the picture is handed out as an object whose own properties are then read
    // or set, and it is not replaced by another one.
    L.Object("HTMLPicture", [this] { return static_cast<platform::TPersistent*>(HTMLPicture()); });
    // The names have to stand in the order of the enum's values, because a name is matched to its
    // value by position.
    Enum(L, "PicturePosition",
         {"bpTopLeft", "bpTopRight", "bpBottomLeft", "bpBottomRight", "bpCenter", "bpTiled", "bpStretched"}, this,
         &THTMLImage::PicturePosition, &THTMLImage::SetPicturePosition)
        .SetDefault(bpTopLeft);
    platform::PublishProperties(L, *this, {"Align", "Anchors", "Constraints", "DragKind", "DragCursor", "DragMode", "Hint",
                                           "ParentShowHint", "ShowHint", "Visible"});
}

void TPictureItem::GetPublished(TPropertyList& L)
{
    TCollectionItem::GetPublished(L);
    L.Object("Picture", [this] { return static_cast<platform::TPersistent*>(Picture()); });
    // Name and Tag are bound to the fields themselves, without a setter, so assigning them runs no
    // code of the item.
    L.String("Name", Name);
    L.Integer("Tag", Tag).SetDefault(0);
}

void TPictureContainer::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.Object("Items", [this] { return static_cast<platform::TPersistent*>(Items()); })
        .SetStored([this] { return Items()->Count() > 0; });
    // Must be qualified: inside the class a plain Version finds the member function and hides the
    // helper of the same name.
    platform::published::Version(L, Version());
}

// Inherited properties are published in several small groups between the label's own ones, because
// the order of the calls is the order of the list. Move a line only if that order may change.
void THtmlLabel::GetPublished(TPropertyList& L)
{
    using Self = THtmlLabel;
    // Shared by the inner and the outer bevel, so both accept the same names in the same order.
    const std::vector<std::string> bevels{"bvNone", "bvLowered", "bvRaised", "bvSpace"};
    TGraphicControl::GetPublished(L);
    platform::PublishProperties(L, *this, {"Align", "Anchors", "BiDiMode"});
    Col(L, "ColorTo", this, &Self::ColorTo, &Self::SetColorTo).SetDefault(platform::clNone);
    platform::PublishProperties(L, *this, {"Constraints", "DragKind", "ParentBiDiMode"});
    // A public field bound directly, so a change does not repaint; the value is read when a hint
    // is about to show. HintShowFull and HTMLHint work the same way.
    L.Boolean("AnchorHint", AnchorHint).SetDefault(0);
    // Comes before AutoSizeType, whose setter calls SetAutoSizing again. While the label is
    // loading neither call shrinks it, so the stored size survives.
    Bool(L, "AutoSizing", this, &Self::AutoSizing, &Self::SetAutoSizing).SetDefault(0);
    Enum(L, "AutoSizeType", {"asVertical", "asHorizontal", "asBoth"}, this, &Self::AutoSizeType,
         &Self::SetAutoSizeType)
        .SetDefault(asVertical);
    Enum(L, "BevelInner", bevels, this, &Self::BevelInner, &Self::SetBevelInner).SetDefault(bvNone);
    Enum(L, "BevelOuter", bevels, this, &Self::BevelOuter, &Self::SetBevelOuter).SetDefault(bvNone);
    Int(L, "BevelWidth", this, &Self::BevelWidth, &Self::SetBevelWidth).SetDefault(1);
    Int(L, "BorderWidth", this, &Self::BorderWidth, &Self::SetBorderWidth).SetDefault(0);
    Enum(L, "BorderStyle", {"bsNone", "bsSingle"}, this, &Self::BorderStyle, &Self::SetBorderStyle)
        .SetDefault(platform::bsNone);
    platform::PublishProperties(L, *this, {"Color", "DragCursor", "DragMode", "Enabled"});
    Bool(L, "Ellipsis", this, &Self::Ellipsis, &Self::SetEllipsis).SetDefault(0);
    // A component of another type turns into null in the dynamic_cast, which clears the reference
    // instead of storing a wrong pointer. Images and PictureContainer are handled alike.
    L.Component("FocusControl", [this] { return static_cast<platform::TComponent*>(FocusControl()); },
                [this](platform::TComponent* c) { SetFocusControl(dynamic_cast<platform::TWinControl*>(c)); });
    Enum(L, "GradientType", {"gtFullHorizontal", "gtFullVertical", "gtBottomLine", "gtCenterLine", "gtTopLine"}, this,
         &Self::GradientType, &Self::SetGradientType)
        .SetDefault(gtFullHorizontal);
    platform::PublishProperties(L, *this, {"Font", "Hint"});
    L.Boolean("HintShowFull", HintShowFull).SetDefault(0);
    Bool(L, "Hover", this, &Self::Hover, &Self::SetHover).SetDefault(0);
    Col(L, "HoverColor", this, &Self::HoverColor, &Self::SetHoverColor).SetDefault(platform::clNone);
    Col(L, "HoverFontColor", this, &Self::HoverFontColor, &Self::SetHoverFontColor).SetDefault(platform::clNone);
    L.Boolean("HTMLHint", HTMLHint).SetDefault(0);
    // Gives out the label's own list, so edits arrive through its OnChange and HTMLChanged and not
    // through SetHTMLText. Line breaks therefore stay in the list, and GetDisplText joins the
    // lines for drawing.
    L.Strings("HTMLText", [this] { return static_cast<base::TStrings*>(HTMLText()); });
    L.Component("Images", [this] { return static_cast<platform::TComponent*>(Images()); },
                [this](platform::TComponent* c) { SetImages(dynamic_cast<platform::TImageList*>(c)); });
    Int(L, "LineWidth", this, &Self::LineWidth, &Self::SetLineWidth).SetDefault(0);
    platform::PublishProperties(L, *this, {"ParentShowHint", "ParentColor", "ParentFont"});
    L.Component("PictureContainer", [this] { return static_cast<platform::TComponent*>(PictureContainer()); },
                [this](platform::TComponent* c) { SetPictureContainer(dynamic_cast<TPictureContainer*>(c)); });
    platform::PublishProperties(L, *this, {"PopupMenu"});
    Col(L, "ShadowColor", this, &Self::ShadowColor, &Self::SetShadowColor).SetDefault(platform::clGray);
    Int(L, "ShadowOffset", this, &Self::ShadowOffset, &Self::SetShadowOffset).SetDefault(2);
    platform::PublishProperties(L, *this, {"ShowHint"});
    Bool(L, "Transparent", this, &Self::Transparent, &Self::SetTransparent).SetDefault(0);
    Col(L, "URLColor", this, &Self::URLColor, &Self::SetURLColor).SetDefault(platform::clBlue);
    Enum(L, "VAlignment", {"tvaTop", "tvaCenter", "tvaBottom"}, this, &Self::VAlignment, &Self::SetVAlignment)
        .SetDefault(tvaTop);
    platform::PublishProperties(L, *this, {"Visible"});
    // Shows the text built from GetVersionNr; SetVersion has an empty body, so the value cannot be
    // altered through the label.
    platform::published::Version(L, Version());
}

void RegisterClasses()
{
    // Lists the classes a form names directly. THTMLPicture and TPictureItem are absent, since
    // they are reached through the properties of their owners. A new component class has to be
    // added here.
    platform::RegisterComponentClasses<THTMLImage, THtmlLabel, TPictureContainer, TWinXP, TSysMon>();
}

// Constructed during static initialisation, which hands over RegisterClasses without a call from
// elsewhere. A program that uses THtmlLabel needs GetPublished from this unit, so the registrar is
// linked in with it.
const platform::TRegisterAtStart registrar(RegisterClasses);

}  // namespace html
