// The published properties of the selector buttons and their tools.
#include <tuple>
#include <vector>

#include "platform/PublishedFields.h"
#include "platform/controls/Published.h"
#include "platform/graphics/ImageList.h"
#include "widgets/flat/Classes.h"
#include "widgets/flat/ColorSelectors.h"
#include "widgets/flat/FlatCheckBox.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/flat/FlatColorComboBox.h"
#include "widgets/flat/FlatListBox.h"
#include "widgets/flat/TableSelector.h"
#include "widgets/flat/Selector.h"
#include "widgets/flat/StyleSelectors.h"
#include "widgets/flat/SelectorPanel.h"

namespace flat {

using platform::TPropertyList;
using namespace platform::published;

void TExSelectorItem::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    ColField(L, "BackGroundColor", BackGroundColor).SetDefault(platform::clNone);
    L.String("Caption", Caption);
    EnumField(L, "CaptionAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, CaptionAlignment)
        .SetDefault(platform::taCenter);
    L.Boolean("Enable", Enable).SetDefault(1);
    L.Integer("ImageIndex", ImageIndex).SetDefault(-1);
    L.String("Hint", Hint);
    L.String("Value", Value);
    EnumField(L, "ItemType", {"itAutoSizeButton", "itFullWidthButton"}, ItemType).SetDefault(itAutoSizeButton);
    L.Integer("Tag", Tag).SetDefault(0);
}

void TExCustomSelector::GetPublished(TPropertyList& L)
{
    TCustomControl::GetPublished(L);
    Enum(L, "Style", {"ssButton", "ssCombo"}, this, &TExCustomSelector::Style, &TExCustomSelector::SetStyle)
        .SetDefault(ssButton);
    Bool(L, "DropDownButton", this, &TExCustomSelector::DropDownButton, &TExCustomSelector::SetDropDownButton)
        .SetDefault(0);
    platform::PublishProperty(L, *this, "Caption");
    L.Object("Glyph", [this] { return static_cast<platform::TPersistent*>(Glyph()); });
    L.Object("GlyphHot", [this] { return static_cast<platform::TPersistent*>(GlyphHot()); });
    L.Object("GlyphDown", [this] { return static_cast<platform::TPersistent*>(GlyphDown()); });
    L.Component("Images", [this] { return static_cast<platform::TComponent*>(Images()); },
                [this](platform::TComponent* c) { SetImages(dynamic_cast<platform::TImageList*>(c)); });
    // Recorded while loading and applied again by Loaded, once the tools are read.
    Int(L, "SelectedIndex", this, &TExCustomSelector::SelectedIndex, &TExCustomSelector::SetSelectedIndex)
        .SetDefault(-1);
    Int(L, "ButtonsPerRow", this, &TExCustomSelector::ButtonsPerRow, &TExCustomSelector::SetButtonsPerRow)
        .SetDefault(1);
    platform::PublishProperty(L, *this, "Color").SetDefault(std::int64_t(std::int32_t(platform::clBtnFace)));
    for (auto [name, field, def] :
         {std::tuple<const char*, TColor*, TColor>{"ColorTo", &ColorTo, platform::clNone},
          {"ColorHot", &ColorHot, TColor(0xD6BEB5)},
          {"ColorHotTo", &ColorHotTo, platform::clNone},
          {"ColorDown", &ColorDown, TColor(0xB59584)},
          {"ColorDownTo", &ColorDownTo, platform::clNone},
          {"ColorSelected", &ColorSelected, TColor(0xDED7D6)},
          {"ColorSelectedTo", &ColorSelectedTo, platform::clNone},
          {"ColorDropDown", &ColorDropDown, TColor(0xF7F8F9)},
          {"ColorDropDownTo", &ColorDropDownTo, platform::clNone},
          {"BorderColor", &BorderColor, platform::clNone},
          {"BorderHotColor", &BorderHotColor, TColor(0)},
          {"BorderDownColor", &BorderDownColor, TColor(0x6B2408)},
          {"BorderDropDownColor", &BorderDropDownColor, TColor(0x808080)}})
        ColField(L, name, *field).SetDefault(std::int64_t(std::int32_t(def)));
    Bool(L, "AutoThemeAdapt", this, &TExCustomSelector::AutoThemeAdapt, &TExCustomSelector::SetAutoThemeAdapt)
        .SetDefault(0);
    platform::published::Version(L, Version());
    platform::PublishProperties(L, *this, {"ShowHint", "TabOrder", "TabStop"});
}

void TExCustomColorSelector::GetPublished(TPropertyList& L)
{
    TExCustomSelector::GetPublished(L);
    for (const char* n : {"ButtonsPerRow", "Images", "SelectedIndex"}) L.Take(n);
    Enum(L, "SelectionStyle", {"csDiscrete", "csColorCube", "csSpectrum"}, this, &TExCustomColorSelector::SelectionStyle,
         &TExCustomColorSelector::SetColorSelectionStyle)
        .SetDefault(csDiscrete);
    Bool(L, "ShowSelectedColor", this, &TExCustomColorSelector::ShowSelectedColor,
         &TExCustomColorSelector::SetShowSelectedColor)
        .SetDefault(1);
    L.Color("SelectedColor", [this] { return std::int64_t(std::int32_t(GetSelectedColor())); },
            [this](std::int64_t v) { SetSelectedColor(TColor(v)); })
        .SetDefault(std::int64_t(std::int32_t(platform::clNone)));
    L.Boolean("ShowRGBHint", ShowRGBHint).SetDefault(1);
}

void TExTextColorSelector::GetPublished(TPropertyList& L)
{
    TExCustomColorSelector::GetPublished(L);
    L.Take("SelectionStyle");
    L.Take("ShowRGBHint");
}

void TExImageStyleSelector::GetPublished(TPropertyList& L)
{
    TExCustomSelector::GetPublished(L);
    L.Take("ButtonsPerRow");
    L.Take("Images");
}

void TExCustomTableSelector::GetPublished(TPropertyList& L)
{
    TExCustomSelector::GetPublished(L);
    for (const char* n : {"ButtonsPerRow", "Images", "SelectedIndex", "ColorSelected", "ColorSelectedTo", "ColorDropDown",
                          "ColorDropDownTo", "BorderDropDownColor"})
        L.Take(n);
    Int(L, "DefaultColCount", this, &TExCustomTableSelector::DefaultColCount,
        &TExCustomTableSelector::SetDefaultColCount)
        .SetDefault(5);
    Int(L, "DefaultRowCount", this, &TExCustomTableSelector::DefaultRowCount,
        &TExCustomTableSelector::SetDefaultRowCount)
        .SetDefault(4);
}

// The table selector's tools are none of the user's: not written.
void TExCustomTableSelector::DefineProperties(platform::TFiler* Filer) { TCustomControl::DefineProperties(Filer); }

void TExCharacterSelector::GetPublished(TPropertyList& L)
{
    TExCustomSelector::GetPublished(L);
    for (const char* n : {"ColorSelected", "ColorSelectedTo", "Images", "SelectedIndex", "ButtonsPerRow"}) L.Take(n);
    Int(L, "ButtonsPerRow", this, &TExCharacterSelector::ButtonsPerRow, &TExCharacterSelector::SetButtonsPerRow)
        .SetDefault(10);
    Bool(L, "AutoLoad", this, &TExCharacterSelector::AutoLoad, &TExCharacterSelector::SetAutoLoad).SetDefault(0);
    // Loaded from the font while AutoLoad is on.
    Str(L, "Characters", this, &TExCharacterSelector::Characters, &TExCharacterSelector::SetCharacters)
        .SetStored([this] { return !AutoLoad(); });
    L.Object("CharFont", [this] { return static_cast<platform::TPersistent*>(CharFont()); });
}

// The character selector's tools are its characters: not written.
void TExCharacterSelector::DefineProperties(platform::TFiler* Filer) { TCustomControl::DefineProperties(Filer); }

void TExCustomSelector::DefineProperties(platform::TFiler* Filer)
{
    TCustomControl::DefineProperties(Filer);
    Filer->DefineProperty(
        "Tools",
        [this](platform::TReader& r) {
            if (r.ReadValue() != platform::vaCollection) throw platform::EReadError("Invalid property value");
            tools_.Clear();
            r.ReadItems([this] { return static_cast<platform::TPersistent*>(tools_.Add()); });
        },
        [this](platform::TWriter& w) {
            std::vector<platform::TPersistent*> items;
            for (int i = 0; i < tools_.Count(); ++i) items.push_back(tools_.Items(i));
            w.WriteItems(items);
        },
        tools_.Count() > 0);
}

void RegisterClasses()
{
    platform::RegisterComponentClasses<TExToolSelector, TExColorSelector, TExTextColorSelector, TExPenStyleSelector,
                                       TExPenWidthSelector, TExBrushStyleSelector, TExShadowSelector>();
    platform::RegisterComponentClasses<TFlatCheckBox, TFlatPanel, TFlatCheckListBox, TFlatColorComboBox, TFlatListBox,
                                       TExCharacterSelector, TExTableSelector, TExColorCubePanel,
                                       TExColorSpectrumPanel, TExGradientDirectionSelector, TExTableBorderSelector>();
}

const platform::TRegisterAtStart registrar(RegisterClasses);

}  // namespace flat
