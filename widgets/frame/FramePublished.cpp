// The published properties of the panels, the page control and its sheets, the menus and
// their stylers, and the classes a form may hold.
#include <string>
#include <vector>

#include "platform/PublishedFields.h"
#include "widgets/frame/Classes.h"
#include "platform/controls/Published.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/html/PictureContainer.h"

namespace frame {

using platform::TPropertyList;
using platform::TPropInfo;
using namespace platform::published;

namespace {

// Passes through a signed 32-bit value, so a colour with its top bit set is sign-extended:
// 0x80000005 becomes -2147483643 and not a large positive number. Plain colours below that bit are
// unchanged.
std::int64_t ColorValue(TColor c) { return std::int64_t(std::int32_t(c)); }

// A name's position stands for the enum's number, so the order must follow the enum's declaration.
// A value added or moved there has to be added or moved here too, or properties would be read and
// written under the wrong names.
const std::vector<std::string> kDirections{"gdVertical", "gdHorizontal"};
const std::vector<std::string> kGradientTypes{"gtLeft", "gtRight", "gtBoth"};

// Color and ColorTo of a gradient part, and its direction when it publishes one.
void GradientBar(TPropertyList& L, TGradientBar* g, TColor color, TColor colorTo, bool direction,
                 TGradientDirection def = gdVertical)
{
    // The accessors hold the bare pointer g, so the list must not be used after the part is gone.
    // The default colours are parameters because each menu part starts with its own pair; a
    // default is what the writer compares with to leave a value out, and it sets nothing.
    L.Color("Color", [g] { return std::int64_t(g->Color()); }, [g](std::int64_t v) { g->SetColor(TColor(v)); })
        .SetDefault(ColorValue(color));
    L.Color("ColorTo", [g] { return std::int64_t(g->ColorTo()); }, [g](std::int64_t v) { g->SetColorTo(TColor(v)); })
        .SetDefault(ColorValue(colorTo));
    // A part that passes false, as TSeparator does, publishes no direction and def is then unused.
    // TIconBar and TRootItem pass gdHorizontal, while the others that publish it rely on
    // gdVertical.
    if (direction) EnumField(L, "GradientDirection", kDirections, g->GradientDirection).SetDefault(def);
}

// The check and radio colours of the icon bar and the selected item.
void CheckRadio(TPropertyList& L, TCheckRadioBar* b, TColor check, TColor radio)
{
    // One indexed setter serves both ends of the gradient: index 0 is CheckColor and index 1 is
    // CheckColorTo. The radio pair below follows the same scheme, so swapping the indexes would
    // exchange the two ends when a form is read.
    L.Color("CheckColor", [b] { return std::int64_t(b->CheckColor()); },
            [b](std::int64_t v) { b->SetCheckColor(0, TColor(v)); })
        .SetDefault(ColorValue(check));
    L.Color("CheckColorTo", [b] { return std::int64_t(b->CheckColorTo()); },
            [b](std::int64_t v) { b->SetCheckColor(1, TColor(v)); })
        .SetDefault(platform::clNone);
    ColField(L, "CheckBorder", b->CheckBorder).SetDefault(0x6F4B4B);
    EnumField(L, "CheckGradientDirection", kDirections, b->CheckGradientDirection).SetDefault(gdVertical);
    L.Color("RadioColor", [b] { return std::int64_t(b->RadioColor()); },
            [b](std::int64_t v) { b->SetRadioColor(0, TColor(v)); })
        .SetDefault(ColorValue(radio));
    L.Color("RadioColorTo", [b] { return std::int64_t(b->RadioColorTo()); },
            [b](std::int64_t v) { b->SetRadioColor(1, TColor(v)); })
        .SetDefault(platform::clNone);
    ColField(L, "RadioBorder", b->RadioBorder).SetDefault(0x6F4B4B);
    EnumField(L, "RadioGradientDirection", kDirections, b->RadioGradientDirection).SetDefault(gdVertical);
}

}  // namespace

// ---------------------------------------------------------------- panel settings

void TPanelCaption::GetPublished(TPropertyList& L)
{
    // The ancestor's properties are listed first and this class adds its own after them. The other
    // GetPublished() methods keep the same order, which matters where they look up an inherited
    // entry by name.
    TPersistent::GetPublished(L);
    // Bound to the setter and not to a field, so a value that is read passes through the caption's
    // own handling. The default of 0 means that a caption left hidden is not written, unless
    // KeepAsDefault() has recorded another starting value.
    Bool(L, "Visible", this, &TPanelCaption::Visible, &TPanelCaption::SetVisible).SetDefault(0);
    Int(L, "Height", this, &TPanelCaption::Height, &TPanelCaption::SetHeight).SetDefault(20);
    Str(L, "Text", this, &TPanelCaption::Text, &TPanelCaption::SetText);
    L.Object("Font", [this] { return &Font(); });
    Col(L, "Color", this, &TPanelCaption::Color, &TPanelCaption::SetColor).SetDefault(ColorValue(platform::clHighlight));
    Col(L, "ColorTo", this, &TPanelCaption::ColorTo, &TPanelCaption::SetColorTo).SetDefault(platform::clNone);
    Col(L, "CloseColor", this, &TPanelCaption::CloseColor, &TPanelCaption::SetCloseColor)
        .SetDefault(ColorValue(platform::clBtnFace));
    Bool(L, "CloseButton", this, &TPanelCaption::CloseButton, &TPanelCaption::SetCloseButton).SetDefault(0);
    Col(L, "CloseButtonColor", this, &TPanelCaption::CloseButtonColor, &TPanelCaption::SetCloseButtonColor)
        .SetDefault(ColorValue(platform::clWhite));
    Bool(L, "MinMaxButton", this, &TPanelCaption::MinMaxButton, &TPanelCaption::SetMinMaxButton).SetDefault(0);
    Col(L, "MinMaxButtonColor", this, &TPanelCaption::MinMaxButtonColor, &TPanelCaption::SetMinMaxButtonColor)
        .SetDefault(ColorValue(platform::clWhite));
    // The glyphs are given with a getter and no setter, so a reader fills the object the caption
    // already has and does not replace it. The cast brings the picture types to the common base
    // that the list works with.
    L.Object("CloseMinGlyph", [this] { return static_cast<platform::TPersistent*>(CloseMinGlyph()); });
    L.Object("CloseMaxGlyph", [this] { return static_cast<platform::TPersistent*>(CloseMaxGlyph()); });
    L.Object("MinGlyph", [this] { return static_cast<platform::TPersistent*>(MinGlyph()); });
    L.Object("MaxGlyph", [this] { return static_cast<platform::TPersistent*>(MaxGlyph()); });
    // This one is bound straight to the field, so setting it through the list runs no caption
    // code, unlike Flat and Shape below.
    EnumField(L, "ButtonPosition", {"cbpRight", "cbpLeft"}, ButtonPosition).SetDefault(cbpRight);
    Bool(L, "Flat", this, &TPanelCaption::Flat, &TPanelCaption::SetFlat).SetDefault(0);
    Enum(L, "Shape", {"csRectangle", "csRounded", "csSemiRounded"}, this, &TPanelCaption::Shape, &TPanelCaption::SetShape)
        .SetDefault(csRectangle);
    // The names are matched by position: stNormal is 0 and stRMetal, used by the psMetal preset,
    // is 10. Inserting a name in the middle would shift the meaning of all that follow it.
    Enum(L, "ShadeType",
         {"stNormal", "stNoise", "stDiagShade", "stHShade", "stVShade", "stHBump", "stVBump", "stSoftBump",
          "stHardBump", "stLMetal", "stRMetal", "stIRadial", "stORadial", "stHShadeInv", "stVShadeInv", "stXPCaption",
          "stBitmap", "stBitmapRStretch", "stBitmapLStretch"},
         this, &TPanelCaption::ShadeType, &TPanelCaption::SetShadeType)
        .SetDefault(stNormal);
    Int(L, "ShadeLight", this, &TPanelCaption::ShadeLight, &TPanelCaption::SetShadeLight).SetDefault(200);
    Int(L, "ShadeGrain", this, &TPanelCaption::ShadeGrain, &TPanelCaption::SetShadeGrain).SetDefault(32);
    L.Object("Background", [this] { return static_cast<platform::TPersistent*>(Background()); });
    Int(L, "Indent", this, &TPanelCaption::Indent, &TPanelCaption::SetIndent).SetDefault(0);
    Int(L, "TopIndent", this, &TPanelCaption::TopIndent, &TPanelCaption::SetTopIndent).SetDefault(0);
    // Runs last because it replaces the defaults given above with the values recorded by
    // KeepAsDefault(), and so needs the entries to be in the list already.
    kept_.Apply(L);
}

// The caption's font is an object with defaults of its own, so recording the caption's values does
// not cover it and it gets a separate call.
void TPanelCaption::KeepAsDefault()
{
    kept_.Keep(*this);
    font_->KeepAsDefault();
}

// The styler's constructor calls this after applying its preset. The call goes down to the
// caption, which passes it on to its own font, and to the text font, so nested values are compared
// with the preset as well.
void TExPanelSettings::KeepAsDefault()
{
    kept_.Keep(*this);
    caption_->KeepAsDefault();
    font_->KeepAsDefault();
}

// These entries are bound to plain fields, so reading them only stores values; nothing is loaded
// or saved at that moment. Key and Section are given no default here. A group saving its panels
// replaces Section for the duration with the panel's name.
void TPanelPosition::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Boolean("Save", Save).SetDefault(0);
    L.String("Key", Key);
    L.String("Section", Section);
    EnumField(L, "Location", {"clRegistry", "clInifile"}, Location).SetDefault(clRegistry);
}

// Height and Width are on by default while Enabled is off, so a form that only switches Enabled on
// has both directions selected. Enabled goes through its setter, whereas the two directions are
// plain fields.
void TAutoSize::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    Bool(L, "Enabled", this, &TAutoSize::Enabled, &TAutoSize::SetEnabled).SetDefault(0);
    L.Boolean("Height", Height).SetDefault(1);
    L.Boolean("Width", Width).SetDefault(1);
}

// ---------------------------------------------------------------- the panel

void TCustomExPanel::GetPublished(TPropertyList& L)
{
    TCustomPanel::GetPublished(L);
    L.String("Text", [this] { return Text(); }, [this](const std::string& v) { SetText(v); });
    L.Object("Background", [this] { return &Background(); });
    // The accessors convert between the enum and the integer the list uses. The default 0 is the
    // first name, bpTopLeft.
    L.Enumeration("BackgroundPosition",
                  {"bpTopLeft", "bpTopRight", "bpBottomLeft", "bpBottomRight", "bpTiled", "bpStretched", "bpCenter"},
                  [this] { return int(BackgroundPosition()); },
                  [this](int v) { SetBackgroundPosition(TBackGroundPosition(v)); })
        .SetDefault(0);
    L.Object("Caption", [this] { return &Caption(); });
    // A component of another type makes the cast yield null, so a wrong reference clears Images
    // and no foreign object gets in. The other component properties here are guarded in the same
    // way.
    L.Component("Images", [this] { return static_cast<platform::TComponent*>(Images()); },
                [this](platform::TComponent* c) { SetImages(dynamic_cast<platform::TImageList*>(c)); });
    L.Component("PictureContainer", [this] { return static_cast<platform::TComponent*>(PictureContainer); },
                [this](platform::TComponent* c) {
                    // PictureContainer is a plain field, so this accessor does the work of a set
                    // method. Refer() takes the old and the new component and must run before the
                    // assignment, while the old one is still known; Invalidate() then has the
                    // panel drawn with the new container.
                    auto* container = dynamic_cast<html::TPictureContainer*>(c);
                    Refer(PictureContainer, container);
                    PictureContainer = container;
                    Invalidate();
                });
    Col(L, "URLColor", this, &TCustomExPanel::URLColor, &TCustomExPanel::SetURLColor).SetDefault(0xFF0000);
    L.Boolean("Hover", Hover).SetDefault(0);
    ColField(L, "HoverColor", HoverColor).SetDefault(platform::clNone);
    ColField(L, "HoverFontColor", HoverFontColor).SetDefault(platform::clNone);
    Col(L, "ShadowColor", this, &TCustomExPanel::ShadowColor, &TCustomExPanel::SetShadowColor).SetDefault(0x808080);
    Int(L, "ShadowOffset", this, &TCustomExPanel::ShadowOffset, &TCustomExPanel::SetShadowOffset).SetDefault(2);
    L.Boolean("AnchorHint", AnchorHint).SetDefault(0);
    Int(L, "LineSpacing", this, &TCustomExPanel::LineSpacing, &TCustomExPanel::SetLineSpacing).SetDefault(0);
    Bool(L, "Ellipsis", this, &TCustomExPanel::Ellipsis, &TCustomExPanel::SetEllipsis).SetDefault(0);
    Int(L, "Indent", this, &TCustomExPanel::Indent, &TCustomExPanel::SetIndent).SetDefault(0);
    Int(L, "TopIndent", this, &TCustomExPanel::TopIndent, &TCustomExPanel::SetTopIndent).SetDefault(0);
    Enum(L, "TextVAlign", {"tvaTop", "tvaCenter", "tvaBottom"}, this, &TCustomExPanel::TextVAlign,
         &TCustomExPanel::SetTextVAlign)
        .SetDefault(tvaTop);
    Col(L, "ColorTo", this, &TCustomExPanel::ColorTo, &TCustomExPanel::SetColorTo).SetDefault(platform::clNone);
    Col(L, "BorderColor", this, &TCustomExPanel::BorderColor, &TCustomExPanel::SetBorderColor).SetDefault(0);
    // BorderWidth belongs to an ancestor and is published by name, without accessors of its own
    // here. The longer list near the end does the same for the other inherited properties.
    platform::PublishProperty(L, *this, "BorderWidth");
    Bool(L, "BorderShadow", this, &TCustomExPanel::BorderShadow, &TCustomExPanel::SetBorderShadow).SetDefault(0);
    L.Boolean("Buffered", Buffered).SetDefault(1);
    // Setting this runs SetCollaps(), the same call that CloseAllPanels() and OpenAllPanels() use,
    // while CollapsColor, CollapsDelay and CollapsSteps only store a value for later use.
    Bool(L, "Collaps", this, &TCustomExPanel::Collaps, &TCustomExPanel::SetCollaps).SetDefault(0);
    ColField(L, "CollapsColor", CollapsColor).SetDefault(0x808080);
    L.Integer("CollapsDelay", CollapsDelay).SetDefault(20);
    L.Integer("CollapsSteps", CollapsSteps).SetDefault(0);
    L.Boolean("AutoHideChildren", AutoHideChildren).SetDefault(1);
    L.Boolean("CanMove", CanMove).SetDefault(0);
    Bool(L, "CanSize", this, &TCustomExPanel::CanSize, &TCustomExPanel::SetCanSize).SetDefault(0);
    L.Boolean("ShowMoveCursor", ShowMoveCursor).SetDefault(0);
    L.Boolean("FixedLeft", FixedLeft).SetDefault(0);
    L.Boolean("FixedTop", FixedTop).SetDefault(0);
    L.Boolean("FixedWidth", FixedWidth).SetDefault(0);
    L.Boolean("FixedHeight", FixedHeight).SetDefault(0);
    L.Boolean("FreeOnClose", FreeOnClose).SetDefault(0);
    L.Object("AutoSize", [this] { return &AutoSize(); });
    L.Object("Position", [this] { return &Position(); });
    // The panel holds a reference to its styler, and TExPanelStyler::Changed() uses it to find the
    // panels it has to restyle. Anything that is not a TExPanelStyler arrives as null.
    L.Component("Styler", [this] { return static_cast<platform::TComponent*>(Styler()); },
                [this](platform::TComponent* c) { SetStyler(dynamic_cast<TExPanelStyler*>(c)); });
    platform::published::Version(L, GetVersionComp());
    platform::PublishProperties(L, *this, {"Align", "Anchors", "BevelInner", "BevelOuter", "BevelWidth",
                                           "BorderStyle", "Color", "Constraints", "Cursor", "DragCursor", "DragKind",
                                           "DragMode", "Enabled", "Font", "Hint", "ParentColor", "ParentFont",
                                           "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop",
                                           "Visible"});
    // Has to follow the call above, since Find() returns the entry that call added and the result
    // is used without a test. It replaces the inherited default with this panel's own.
    L.Find("Color")->SetDefault(ColorValue(platform::clBtnFace));
}

void TExPanelSettings::GetPublished(TPropertyList& L)
{
    // The defaults here are those of a settings object and differ from the panel's in places:
    // CollapsDelay is 0 here and 20 there, AutoHideChildren 0 here and 1 there. The two lists
    // cannot be merged without changing what is left out of a stream.
    TPersistent::GetPublished(L);
    // Shared by the inner and the outer bevel, whose values come from one enum; the order must
    // follow it.
    const std::vector<std::string> bevels{"bvNone", "bvLowered", "bvRaised", "bvSpace"};
    L.Boolean("AnchorHint", AnchorHint).SetDefault(0);
    L.Boolean("AutoHideChildren", AutoHideChildren).SetDefault(0);
    EnumField(L, "BevelInner", bevels, BevelInner).SetDefault(platform::bvNone);
    EnumField(L, "BevelOuter", bevels, BevelOuter).SetDefault(platform::bvNone);
    L.Integer("BevelWidth", BevelWidth).SetDefault(1);
    ColField(L, "BorderColor", BorderColor).SetDefault(0);
    L.Boolean("BorderShadow", BorderShadow).SetDefault(0);
    EnumField(L, "BorderStyle", {"bsNone", "bsSingle"}, BorderStyle).SetDefault(platform::bsSingle);
    L.Integer("BorderWidth", BorderWidth).SetDefault(0);
    L.Boolean("CanMove", CanMove).SetDefault(0);
    L.Boolean("CanSize", CanSize).SetDefault(0);
    L.Object("Caption", [this] { return &Caption(); });
    L.Boolean("Collaps", Collaps).SetDefault(0);
    ColField(L, "CollapsColor", CollapsColor).SetDefault(ColorValue(platform::clBtnFace));
    L.Integer("CollapsDelay", CollapsDelay).SetDefault(0);
    L.Integer("CollapsSteps", CollapsSteps).SetDefault(0);
    ColField(L, "Color", Color).SetDefault(ColorValue(platform::clBtnFace));
    ColField(L, "ColorTo", ColorTo).SetDefault(platform::clNone);
    // The cursor is converted through an integer declared as a signed 16-bit ordinal, because the
    // platform's standard cursors have negative numbers.
    L.Integer("Cursor", [this] { return std::int64_t(Cursor); }, [this](std::int64_t v) { Cursor = platform::TCursor(v); },
              platform::otSWord)
        .SetDefault(platform::crDefault);
    L.Object("Font", [this] { return &Font(); });
    L.Boolean("FixedTop", FixedTop).SetDefault(0);
    L.Boolean("FixedLeft", FixedLeft).SetDefault(0);
    L.Boolean("FixedHeight", FixedHeight).SetDefault(0);
    L.Boolean("FixedWidth", FixedWidth).SetDefault(0);
    L.Integer("Height", Height).SetDefault(120);
    L.String("Hint", Hint);
    L.String("Text", Text);
    L.Boolean("Hover", Hover).SetDefault(0);
    ColField(L, "HoverColor", HoverColor).SetDefault(0);
    ColField(L, "HoverFontColor", HoverFontColor).SetDefault(0);
    L.Integer("Indent", Indent).SetDefault(0);
    L.Integer("TopIndent", TopIndent).SetDefault(0);
    // A reference that nothing makes: written only once it holds a position.
    L.Object("Position", [this] { return Position; })
        .SetRemovable([this] { return Position != nullptr; }, [this] { Position = nullptr; })
        .SetStored([this] { return Position != nullptr; });
    ColField(L, "ShadowColor", ShadowColor).SetDefault(0);
    L.Integer("ShadowOffset", ShadowOffset).SetDefault(0);
    L.Boolean("ShowHint", ShowHint).SetDefault(0);
    L.Boolean("ShowMoveCursor", ShowMoveCursor).SetDefault(0);
    EnumField(L, "TextVAlign", {"tvaTop", "tvaCenter", "tvaBottom"}, TextVAlign).SetDefault(tvaTop);
    ColField(L, "URLColor", URLColor).SetDefault(0xFF0000);
    L.Integer("Width", Width).SetDefault(0);
    // Setting these tells the settings' listeners (none while updating); the others are
    // written directly.
    for (const char* n : {"AnchorHint", "AutoHideChildren", "BevelInner", "BevelOuter", "BevelWidth", "BorderColor",
                          "BorderShadow", "BorderStyle", "BorderWidth", "CanMove", "CanSize", "Collaps", "CollapsColor",
                          "CollapsDelay", "CollapsSteps", "ColorTo", "Cursor", "Hover", "HoverColor", "HoverFontColor",
                          "Indent", "TopIndent", "Text", "TextVAlign", "URLColor"}) {
        // Find() is used without a null test, so each name in the loop must be published above
        // under exactly the same spelling.
        TPropInfo* p = L.Find(n);
        // The old setter is copied into the new one before being replaced, so the call chain does
        // not loop. It runs before Changed(), so a listener already sees the new value. Setting
        // Hover to 1, for example, stores 1 and then notifies, unless an update is open. Names
        // left out of the loop, such as Color and Height, are stored silently.
        if (p->SetOrd) p->SetOrd = [set = p->SetOrd, this](std::int64_t v) { set(v), Changed(); };
        // Text entries have a string setter and the others an ordinal one; testing both lets one
        // loop handle either kind.
        if (p->SetStr) p->SetStr = [set = p->SetStr, this](const std::string& v) { set(v), Changed(); };
    }
    // Placed after the last entry, so that the recorded defaults reach the whole list. For a
    // styler these are the values of the preset from its constructor.
    kept_.Apply(L);
}

void TExPanelGroup::GetPublished(TPropertyList& L)
{
    TExPanel::GetPublished(L);
    Enum(L, "GroupStyle", {"gsVertical", "gsHorizontal"}, this, &TExPanelGroup::GroupStyle, &TExPanelGroup::SetGroupStyle)
        .SetDefault(gsVertical);
    // SetColumns() ignores zero and negative values, so such a number in a stream leaves the
    // present count alone. While loading, these setters do not move the panels; the layout is made
    // in Loaded().
    Int(L, "Columns", this, &TExPanelGroup::Columns, &TExPanelGroup::SetColumns).SetDefault(1);
    Int(L, "HorzPadding", this, &TExPanelGroup::HorzPadding, &TExPanelGroup::SetHorzPadding).SetDefault(8);
    Int(L, "VertPadding", this, &TExPanelGroup::VertPadding, &TExPanelGroup::SetVertPadding).SetDefault(8);
    // A reader fills the group's own settings object, the one InsertPanel() applies to each new
    // panel. Panels that exist already are not touched by a change here.
    L.Object("DefaultPanel", [this] { return &DefaultPanel(); });
}

void TExPanelStyler::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    // The settings read as they were stored: a style read while loading is not applied over them.
    L.Object("Settings", [this] { return &Settings(); });
    // The default agrees with the preset the constructor applies, so a styler left at psXP writes
    // no style.
    Enum(L, "Style", {"psXP", "psFlat", "psMetal", "psClassic"}, this, &TExPanelStyler::Style, &TExPanelStyler::SetStyle)
        .SetDefault(psXP);
    L.String("Comments", Comments);
    L.Integer("Tag", [this] { return std::int64_t(Tag); }, [this](std::int64_t v) { Tag = long(v); }).SetDefault(0);
}

// ---------------------------------------------------------------- page control

void TTabMargin::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    Int(L, "LeftMargin", this, &TTabMargin::LeftMargin, &TTabMargin::SetLeftMargin).SetDefault(0);
    Int(L, "TopMargin", this, &TTabMargin::TopMargin, &TTabMargin::SetTopMargin).SetDefault(0);
    // Without a default there is no value for the writer to compare with and leave out, unlike the
    // two margins above.
    Int(L, "RightMargin", this, &TTabMargin::RightMargin, &TTabMargin::SetRightMargin);  // always stored
}

void TExTabSheet::GetPublished(TPropertyList& L)
{
    TCustomControl::GetPublished(L);
    platform::PublishProperties(L, *this, {"Caption", "Color"});
    L.Find("Color")->SetDefault(ColorValue(platform::clBtnFace));
    // Drops the condition that came with the inherited entry, so that comparison with the default
    // alone decides whether the colour is written.
    L.Find("Color")->Stored = nullptr;
    Col(L, "ColorTo", this, &TExTabSheet::ColorTo, &TExTabSheet::SetColorTo).SetDefault(platform::clNone);
    Bool(L, "Highlighted", this, &TExTabSheet::Highlighted, &TExTabSheet::SetHighlighted).SetDefault(0);
    // The default is 0, so any other index is written, including -1.
    Int(L, "ImageIndex", this, &TExTabSheet::ImageIndex, &TExTabSheet::SetImageIndex).SetDefault(0);
    // The place among the pages is the order the pages are read in.
    Int(L, "PageIndex", this, &TExTabSheet::GetPageIndex, &TExTabSheet::SetPageIndex).SetStored([] { return false; });
    Bool(L, "ShowClose", this, &TExTabSheet::ShowClose, &TExTabSheet::SetShowClose).SetDefault(0);
    // Tabs are enabled and visible by default, so a form records the ones that are switched off.
    Bool(L, "TabEnable", this, &TExTabSheet::TabEnable, &TExTabSheet::SetTabEnable).SetDefault(1);
    Bool(L, "TabVisible", this, &TExTabSheet::TabVisible, &TExTabSheet::SetTabVisible).SetDefault(1);
    platform::published::Col(L, "TabColor", this, &TExTabSheet::TabColor, &TExTabSheet::SetTabColor)
        .SetDefault(platform::clNone);
    Col(L, "TabColorTo", this, &TExTabSheet::TabColorTo, &TExTabSheet::SetTabColorTo).SetDefault(platform::clNone);
    Enum(L, "TabGradientDirection", kDirections, this, &TExTabSheet::TabGradientDirection,
         &TExTabSheet::SetTabGradientDirection)
        .SetDefault(gdVertical);
    EnumField(L, "HoverGradientDirection", kDirections, HoverGradientDirection).SetDefault(gdVertical);
    Col(L, "TextColor", this, &TExTabSheet::TextColor, &TExTabSheet::SetTextColor).SetDefault(0);
    // A new sheet is hidden until its control shows it; a stream keeps what it shows.
    platform::PublishProperties(L, *this, {"BorderWidth", "DragMode", "Enabled", "Font", "Constraints", "ParentFont",
                                           "ParentShowHint", "PopupMenu", "ShowHint", "Visible"});
}

// A reader hands each component its parent through this method. A sheet must join a page control
// as a page and not merely as a child control, so that case goes to SetExPageControl(). Any other
// parent, null included, takes the ordinary way.
void TExTabSheet::SetParentComponent(platform::TComponent* Parent)
{
    if (auto* pc = dynamic_cast<TExPageControl*>(Parent)) SetExPageControl(pc);
    else TCustomControl::SetParentComponent(Parent);
}

// Reports the pages in page order, which is why a sheet's PageIndex need not be stored. Pages
// owned by something other than Root, and those marked as subcomponents, are passed over, so a
// form writes just the pages that belong to it.
void TExPageControl::GetChildren(const std::function<void(platform::TComponent*)>& Proc, platform::TComponent* Root)
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->Owner() == Root && !GetPage(i)->IsSubComponent()) Proc(GetPage(i));
}

void TExPageControl::GetPublished(TPropertyList& L)
{
    TCustomTabControl::GetPublished(L);
    // None is written where there are pages: a read would otherwise make the first one active.
    L.Component("ActivePage", [this] { return static_cast<platform::TComponent*>(ActivePage()); },
                [this](platform::TComponent* c) { SetActivePage(dynamic_cast<TExTabSheet*>(c)); })
        .SetStored([this] { return ActivePage() || GetPageCount() > 0; });
    L.Object("ActiveFont", [this] { return &ActiveFont(); });
    Col(L, "ActiveColor", this, &TExPageControl::ActiveColor, &TExPageControl::SetActiveColor)
        .SetDefault(ColorValue(platform::clBtnFace));
    Col(L, "ActiveColorTo", this, &TExPageControl::ActiveColorTo, &TExPageControl::SetActiveColorTo)
        .SetDefault(platform::clNone);
    L.Object("CloseGlyph", [this] { return static_cast<platform::TPersistent*>(CloseGlyph()); });
    Col(L, "DefaultTextColor", this, &TExPageControl::DefaultTextColor, &TExPageControl::SetDefaultTextColor)
        .SetDefault(0);
    Col(L, "DefaultTabColor", this, &TExPageControl::DefaultTabColor, &TExPageControl::SetDefaultTabColor)
        .SetDefault(ColorValue(platform::clBtnFace));
    Col(L, "DefaultTabColorTo", this, &TExPageControl::DefaultTabColorTo, &TExPageControl::SetDefaultTabColorTo)
        .SetDefault(platform::clNone);
    L.Boolean("FreeOnClose", FreeOnClose).SetDefault(0);
    L.Component("Images", [this] { return static_cast<platform::TComponent*>(ExImages()); },
                [this](platform::TComponent* c) { SetExImages(dynamic_cast<platform::TImageList*>(c)); });
    Int(L, "LowerActive", this, &TExPageControl::LowerActive, &TExPageControl::SetLowerActive).SetDefault(2);
    Bool(L, "RoundEdges", this, &TExPageControl::RoundEdges, &TExPageControl::SetRoundEdges).SetDefault(0);
    L.Boolean("ShowFocus", ShowFocus).SetDefault(0);
    L.Object("TabBackGround", [this] { return static_cast<platform::TPersistent*>(TabBackGround()); });
    L.Object("TabBackGroundActive", [this] { return static_cast<platform::TPersistent*>(TabBackGroundActive()); });
    // Has no default, so its value is not left out on account of being a usual one.
    Col(L, "TabBackGroundColor", this, &TExPageControl::TabBackGroundColor, &TExPageControl::SetTabBackGroundColor);
    Bool(L, "TabBorder3D", this, &TExPageControl::TabBorder3D, &TExPageControl::SetTabBorder3D).SetDefault(0);
    Col(L, "TabBorderColor", this, &TExPageControl::TabBorderColor, &TExPageControl::SetTabBorderColor)
        .SetDefault(0x808080);
    ColField(L, "TabHoverColor", TabHoverColor).SetDefault(platform::clNone);
    ColField(L, "TabHoverColorTo", TabHoverColorTo).SetDefault(platform::clNone);
    ColField(L, "TabHoverBorder", TabHoverBorder).SetDefault(platform::clNone);
    L.Object("TabMargin", [this] { return &TabMargin(); });
    // Declared as an unsigned byte, which gives a range of 0 to 255. No default is given here
    // either.
    L.Integer("TabOverlap", [this] { return std::int64_t(TabOverlap()); },
              [this](std::int64_t v) { SetTabOverlap(int(v)); }, platform::otUByte);
    Bool(L, "TabSheet3D", this, &TExPageControl::TabSheet3D, &TExPageControl::SetTabSheet3D).SetDefault(0);
    Col(L, "TabSheetBorderColor", this, &TExPageControl::TabSheetBorderColor, &TExPageControl::SetTabSheetBorderColor)
        .SetDefault(0x808080);
    Bool(L, "TabSplitLine", this, &TExPageControl::TabSplitLine, &TExPageControl::SetTabSplitLine).SetDefault(0);
    Enum(L, "TabStyle", {"tsClassic", "tsDotNet"}, this, &TExPageControl::TabStyle, &TExPageControl::SetTabStyle)
        .SetDefault(tsClassic);
    // The class has a member called Version(), which hides the helper of that name inside this
    // method; the full name is needed to reach the helper, and the argument calls the member.
    platform::published::Version(L, Version());
    platform::PublishProperties(L, *this, {"Align", "Anchors", "BiDiMode", "Constraints", "DockSite", "DragCursor",
                                           "DragKind", "DragMode", "Enabled", "Font", "ParentBiDiMode", "ParentFont",
                                           "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder"});
    L.Boolean("HotTrack", HotTrack).SetDefault(0);
    Bool(L, "MultiLine", this, &TExPageControl::MultiLine, &TExPageControl::SetMultiLine).SetDefault(0);
    Bool(L, "RaggedRight", this, &TExPageControl::RaggedRight, &TExPageControl::SetRaggedRight).SetDefault(0);
    L.Boolean("ScrollOpposite", ScrollOpposite).SetDefault(0);
    Int(L, "TabHeight", this, &TExPageControl::TabHeight, &TExPageControl::SetTabHeight).SetDefault(0);
    // Goes through SetExTabPosition(), so a position that is read gets this control's own
    // handling.
    L.Enumeration("TabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"}, [this] { return int(TabPosition()); },
                  [this](int v) { SetExTabPosition(platform::TTabPosition(v)); })
        .SetDefault(platform::tpTop);
    platform::PublishProperties(L, *this, {"TabStop"});
    // TabStop has just been listed, so the entry exists. The default of 1 means that a control
    // taken out of the tab order is the case that gets written.
    L.Find("TabStop")->SetDefault(1);
    Int(L, "TabWidth", this, &TExPageControl::TabWidth, &TExPageControl::SetTabWidth).SetDefault(0);
    platform::PublishProperties(L, *this, {"Visible"});
    // The constructor gives the control its own font ("Tahoma").
    L.Find("ParentFont")->SetDefault(0);
}

// ---------------------------------------------------------------- menus and stylers

void TIconBar::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // Both helpers take this object, since the icon bar is a gradient part and a check and radio
    // part in one. Its gradient runs horizontally by default, unlike the selected item's.
    GradientBar(L, this, TColor(0xFFF9F9), TColor(0xBBA0A1), true, gdHorizontal);
    CheckRadio(L, this, TColor(0x6FC0FF), TColor(0x6FC0FF));
    Int(L, "Size", this, &TIconBar::Size, &TIconBar::SetSize).SetDefault(24);
}

void TSelectedItem::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    GradientBar(L, this, TColor(0xC2EEFF), platform::clNone, true);
    ColField(L, "BorderColor", BorderColor).SetDefault(0x6F4B4B);
    L.Object("Font", [this] { return &Font(); });
    // On by default, so a form records the flag when a styler is to use the Font listed before it.
    // The font is published whatever the flag says.
    Bool(L, "UseSystemFont", this, &TSelectedItem::UseSystemFont, &TSelectedItem::SetUseSystemFont).SetDefault(1);
    CheckRadio(L, this, TColor(0x3E80FE), TColor(0x3E80FE));
}

void TRootItem::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    GradientBar(L, this, TColor(0xE5D7D7), TColor(0xF7F2F2), true, gdHorizontal);
    L.Object("Font", [this] { return &Font(); });
    Bool(L, "UseSystemFont", this, &TRootItem::UseSystemFont, &TRootItem::SetUseSystemFont).SetDefault(1);
    // As with the check colours, the first argument picks the end of the gradient: 0 for
    // SelectedColor and 1 for SelectedColorTo. The hover pair below uses its own setter in the
    // same way.
    L.Color("SelectedColor", [this] { return std::int64_t(SelectedColor()); },
            [this](std::int64_t v) { SetSelectedColor(0, TColor(v)); })
        .SetDefault(0xF2E8E8);
    L.Color("SelectedColorTo", [this] { return std::int64_t(SelectedColorTo()); },
            [this](std::int64_t v) { SetSelectedColor(1, TColor(v)); })
        .SetDefault(0xCDB8B9);
    EnumField(L, "SelectedGradientDirection", kDirections, SelectedGradientDirection).SetDefault(gdVertical);
    ColField(L, "SelectedBorderColor", SelectedBorderColor).SetDefault(0x947C7C);
    ColField(L, "SelectedTextColor", SelectedTextColor).SetDefault(ColorValue(platform::clWindowText));
    L.Color("HoverColor", [this] { return std::int64_t(HoverColor()); },
            [this](std::int64_t v) { SetHoverColor(0, TColor(v)); })
        .SetDefault(0xCFF6FF);
    L.Color("HoverColorTo", [this] { return std::int64_t(HoverColorTo()); },
            [this](std::int64_t v) { SetHoverColor(1, TColor(v)); })
        .SetDefault(0x9DD8FF);
    EnumField(L, "HoverGradientDirection", kDirections, HoverGradientDirection).SetDefault(gdVertical);
    ColField(L, "HoverBorderColor", HoverBorderColor).SetDefault(0x6F4B4B);
    ColField(L, "HoverTextColor", HoverTextColor).SetDefault(ColorValue(platform::clWindowText));
}

void TSeparator::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // Passing false leaves GradientDirection out; a separator is described by GradientType and
    // GradientWidth instead.
    GradientBar(L, this, TColor(0x8F6D6E), platform::clNone, false);
    L.Integer("Width", Width).SetDefault(1);
    EnumField(L, "GradientType", kGradientTypes, GradientType).SetDefault(gtBoth);
    L.Integer("GradientWidth", GradientWidth).SetDefault(0);
    L.Integer("Margin", Margin).SetDefault(2);
}

void TBackground::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    GradientBar(L, this, TColor(0xFFFAFD), platform::clNone, true);
    L.Object("Image", [this] { return static_cast<platform::TPersistent*>(Image()); })
        .SetStored([this] { return HasImage(); });
    // These positions have three names more than the panel's BackgroundPosition, and the numbers
    // differ: bpTiled is 6 here and 4 there, bpCenter 8 here and 6 there. Values must not be
    // carried from one to the other as numbers.
    EnumField(L, "Position",
              {"bpTopLeft", "bpTopRight", "bpBottomLeft", "bpBottomRight", "bpTopCenter", "bpBottomCenter", "bpTiled",
               "bpStretched", "bpCenter", "bpXY"},
              Position)
        .SetDefault(bpCenter);
    L.Integer("OffsetX", OffsetX).SetDefault(0);
    L.Integer("OffsetY", OffsetY).SetDefault(0);
    L.Integer("MarginX", MarginX).SetDefault(0);
    L.Integer("MarginY", MarginY).SetDefault(0);
}

void TMenuGlyphs::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // The three glyphs are read into the objects held by this part, since no setter is given.
    L.Object("SubMenu", [this] { return static_cast<platform::TPersistent*>(SubMenu()); });
    L.Object("Check", [this] { return static_cast<platform::TPersistent*>(Check()); });
    L.Object("Radio", [this] { return static_cast<platform::TPersistent*>(Radio()); });
}

void TBarCaption::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.String("Caption", Caption);
    L.Object("Font", [this] { return &Font(); });
    EnumField(L, "Alignment", {"taLeftJustify", "taRightJustify", "taCenter"}, Alignment).SetDefault(platform::taLeftJustify);
    EnumField(L, "Direction", {"dDownToUp", "dUpToDown"}, Direction).SetDefault(dDownToUp);
    ColField(L, "ShadowColor", ShadowColor).SetDefault(platform::clNone);
    L.Integer("Depth", Depth).SetDefault(1);
}

void TSideBar::GetPublished(TPropertyList& L)
{
    // The side bar is itself a caption, so its text, font, alignment and direction come from the
    // base and sit beside the bar's own entries, not in a nested object.
    TBarCaption::GetPublished(L);
    Bool(L, "Visible", this, &TSideBar::Visible, &TSideBar::SetVisible).SetDefault(0);
    EnumField(L, "VisibleIn", {"viFirstVisible", "viFirstLevel", "viAnyLevel"}, VisibleIn).SetDefault(viFirstVisible);
    L.Object("Image", [this] { return &Image(); });
    L.Object("Background", [this] { return &Background(); });
    L.Integer("Size", Size).SetDefault(24);
    // The splitter entries are bound to fields, so changing one through the list stores it without
    // running code; Visible above is the entry that goes through a setter.
    ColField(L, "SplitterColor", SplitterColor).SetDefault(0x808080);
    ColField(L, "SplitterColorTo", SplitterColorTo).SetDefault(platform::clNone);
    L.Integer("SplitterWidth", SplitterWidth).SetDefault(1);
    L.Integer("SplitterMargin", SplitterMargin).SetDefault(0);
    L.Integer("SplitterGradientWidth", SplitterGradientWidth).SetDefault(0);
    EnumField(L, "SplitterGradientType", kGradientTypes, SplitterGradientType).SetDefault(gtBoth);
    ColField(L, "BorderColor", BorderColor).SetDefault(0xA19D9D);
}

void TExMenuStyler::GetPublished(TPropertyList& L)
{
    // Each part below is published as a nested object, and its own GetPublished() supplies the
    // entries and their defaults. A new setting for a part therefore belongs in that part's
    // method, not here.
    TCustomExMenuStyler::GetPublished(L);
    L.Object("Background", [this] { return &Background(); });
    L.Object("IconBar", [this] { return &IconBar(); });
    L.Object("SelectedItem", [this] { return &SelectedItem(); });
    L.Object("RootItem", [this] { return &RootItem(); });
    L.Object("Glyphs", [this] { return &Glyphs(); });
    L.Object("SideBar", [this] { return &SideBar(); });
    L.Object("Separator", [this] { return &Separator(); });
    L.Object("Font", [this] { return &Font(); });
    Bool(L, "UseSystemFont", this, &TExMenuStyler::UseSystemFont, &TExMenuStyler::SetUseSystemFont).SetDefault(1);
    ColField(L, "MenuBorderColor", MenuBorderColor).SetDefault(0x7C7C94);
}

void TExMenuOfficeStyler::GetPublished(TPropertyList& L)
{
    TCustomExMenuStyler::GetPublished(L);
    // Listed ahead of Style, so a reader working in list order knows whether the theme is followed
    // before it meets the style.
    L.Boolean("AutoThemeAdapt", AutoThemeAdapt).SetDefault(0);
    // The style the theme gives a styler that follows it.
    themed_.Govern(Enum(L, "Style", {"osOffice2003Blue", "osOffice2003Olive", "osOffice2003Silver", "osOfficeXP"}, this,
                        &TExMenuOfficeStyler::Style, &TExMenuOfficeStyler::SetStyle));
}

void TExMenuFantasyStyler::GetPublished(TPropertyList& L)
{
    TCustomExMenuStyler::GetPublished(L);
    // Style is marked as stored in all cases, so the first style, fsArctic, is written like any
    // other and a form states its choice explicitly.
    Enum(L, "Style",
         {"fsArctic", "fsAquaBlue", "fsChocolate", "fsMacOS", "fsSilverFox", "fsSoftSand", "fsTerminalGreen",
          "fsTextured", "fsWindowsClassic"},
         this, &TExMenuFantasyStyler::Style, &TExMenuFantasyStyler::SetStyle)
        .SetStored([] { return true; });
}

namespace {

// The menu components' own settings: the styler named in the form, the owner-drawn switch and the version.
template <class M>
void MenuSettings(TPropertyList& L, M* m)
{
    // The menu's internal styler is not a component the form could name, so a reference to it is
    // left out; the menu supplies it again by itself. A reference is written when another styler
    // has been assigned.
    L.Component("MenuStyler", [m] { return static_cast<platform::TComponent*>(m->MenuStyler()); },
                [m](platform::TComponent* c) { m->SetMenuStyler(dynamic_cast<TCustomExMenuStyler*>(c)); })
        .SetStored([m] { return m->MenuStyler() && m->MenuStyler() != m->InternalStyler(); });
    // The entry comes from the base menu class, so the callers must run the base GetPublished()
    // first. It is tested because the template serves two menu classes. With 1 as the default,
    // switching owner drawing off is what gets written.
    if (TPropInfo* p = L.Find("OwnerDraw")) p->SetDefault(1);
    Version(L, "1.1.0.0");
}

}  // namespace

void TExMainMenu::GetPublished(TPropertyList& L)
{
    // The base goes first, because MenuSettings() looks for an entry that the base adds.
    TMainMenu::GetPublished(L);
    MenuSettings(L, this);
}

void TExPopupMenu::GetPublished(TPropertyList& L)
{
    TPopupMenu::GetPublished(L);
    MenuSettings(L, this);
}

void RegisterClasses()
{
    // Lists the components a form can name as classes. Parts such as TIconBar, TSideBar and
    // TPanelCaption are absent because they are reached as object properties of the component that
    // holds them. A new component class has to be added here before a form can hold it.
    platform::RegisterComponentClasses<TExPanel, TExPanelGroup, TExPanelStyler, TExPageControl, TExTabSheet,
                                       TExMainMenu, TExPopupMenu, TExMenuStyler, TExMenuOfficeStyler,
                                       TExMenuFantasyStyler>();
}

// Namespace-scope objects in one source file are built in the order they are written. Standing
// last, the registrar is built after kDirections and kGradientTypes, so registration cannot meet
// those lists before they are filled.
const platform::TRegisterAtStart registrar(RegisterClasses);

}  // namespace frame
