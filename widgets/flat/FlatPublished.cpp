// The published properties of the selector buttons and their tools.
#include <string_view>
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
using platform::TPropInfo;
using namespace platform::published;

// A default is only compared with when writing: a value equal to it is left out. It therefore has
// to match what a new item starts with, or the value is lost on the next read.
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

// Subclasses call this first and then remove with Take what they do not offer, so a name changed
// here has to be changed in their lists as well. The accessors capture this, which means the
// property list must not be used after the selector is gone.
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
    // A component of another class turns into null in the cast, so SetImages receives either an
    // image list or null.
    L.Component("Images", [this] { return static_cast<platform::TComponent*>(Images()); },
                [this](platform::TComponent* c) { SetImages(dynamic_cast<platform::TImageList*>(c)); });
    // Recorded while loading and applied again by Loaded, once the tools are read.
    Int(L, "SelectedIndex", this, &TExCustomSelector::SelectedIndex, &TExCustomSelector::SetSelectedIndex)
        .SetDefault(-1);
    Int(L, "ButtonsPerRow", this, &TExCustomSelector::ButtonsPerRow, &TExCustomSelector::SetButtonsPerRow)
        .SetDefault(1);
    // The colours the theme gives a selector that follows it.
    const auto own = [this](platform::TPropInfo& p) { themed_.Govern(p); };
    own(platform::PublishProperty(L, *this, "Color").SetDefault(std::int64_t(std::int32_t(platform::clBtnFace))));
    // One row per colour: published name, member, default. The member is held by pointer, so the
    // property is bound to the selector's own field and not to a copy.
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
          {"BorderDropDownColor", &BorderDropDownColor, TColor(0x808080)}}) {
        platform::TPropInfo& p = ColField(L, name, *field).SetDefault(std::int64_t(std::int32_t(def)));
        // string_view compares the characters; comparing name with a literal directly would
        // compare two addresses. These three colours are kept from the theme, while the other ten
        // in the table are put under it, as Color was above.
        if (std::string_view(name) != "ColorDropDown" && std::string_view(name) != "ColorDropDownTo" &&
            std::string_view(name) != "BorderDownColor")
            own(p);
    }
    Bool(L, "AutoThemeAdapt", this, &TExCustomSelector::AutoThemeAdapt, &TExCustomSelector::SetAutoThemeAdapt)
        .SetDefault(0);
    // Qualified because inside the class the plain name finds the member Version first.
    platform::published::Version(L, Version());
    platform::PublishProperties(L, *this, {"ShowHint", "TabOrder", "TabStop"});
}

// Starts from the selector's full list, withdraws three properties and then adds the colour ones.
// The withdrawal has to follow the inherited call, since that call is what puts the names in the
// list.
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
    // ButtonsPerRow is taken out and published again just below, with this class's accessors and a
    // default of 10 where the base has 1. The removal keeps the base's entry from standing beside
    // the new one.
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

// Tools are stored as a collection rather than as an ordinary property. Reading replaces the
// present tools instead of adding to them, and writing goes in index order so that a read restores
// the same order. With no tools the last argument is false, which says there is nothing to write.
// The table and character selectors call TCustomControl's version directly and so pass this one
// by.
void TExCustomSelector::DefineProperties(platform::TFiler* Filer)
{
    TCustomControl::DefineProperties(Filer);
    Filer->DefineProperty(
        "Tools",
        [this](platform::TReader& r) {
            // Checked before Clear, so a value of the wrong kind raises an error and leaves the
            // existing tools in place.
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

// ---------------------------------------------------------------- flat controls

namespace {

// Goes through a signed 32-bit value so that a colour has one 64-bit form wherever it is compared:
// 0x80000001 becomes -2147483647, not 2147483649. Values with the top bit clear, such as 0x8396A0,
// come out unchanged.
std::int64_t ColorValue(TColor c) { return std::int64_t(std::int32_t(c)); }

// A colour of an indexed writer.
template <class T>
TPropInfo& IndexedColor(TPropertyList& L, const char* name, T* o, TColor (T::*get)() const, int index,
                        TColor def)
{
    // Reading uses the getter but writing goes to SetColors by number, so get and index have to
    // name the same colour. T is deduced from both o and get, which means the getter has to be
    // declared in the very class o points to.
    return L.Color(name, [o, get] { return ColorValue((o->*get)()); },
                   [o, index](std::int64_t v) { o->SetColors(index, TColor(v)); })
        .SetDefault(ColorValue(def));
}

// An amount (0..100) of an indexed writer.
template <class T>
TPropInfo& ExAmount(TPropertyList& L, const char* name, T* o, TExColors (T::*get)() const, int index, int def)
{
    return L.Integer(name, [o, get] { return std::int64_t((o->*get)()); },
                     [o, index](std::int64_t v) {
                         // Tested while still 64 bits wide: 4294967301 cut down to a 32-bit int
                         // would be 5 and pass. A value outside the range fails the read instead
                         // of being clamped.
                         if (v < 0 || v > 100) throw platform::EReadError("Invalid property value");
                         o->SetExColors(index, TExColors(v));
                     })
        .SetDefault(def);
}

// Names are tied to the TTransparentMode values by position, so their order has to stay that of
// the enum.
const std::vector<std::string> kTransparentModes{"tmAlways", "tmNotFocused", "tmNone"};

// What both flat lists publish before and after their own colours.
void RowListHead(TPropertyList& L, TFlatRowList* r, bool multiSelect)
{
    // Hands out the list's own strings object, so lines added through it reach the control by way
    // of its change handlers.
    L.Strings("Items", [r] { return static_cast<base::TStrings*>(&r->Items()); });
    L.Integer("ItemHeight", [r] { return std::int64_t(r->ItemHeight()); },
              [r](std::int64_t v) {
                  // Rejects what int(v) or the later row arithmetic could not hold. A small value
                  // such as 0 or -5 passes and is raised to 1 by SetItemHeight.
                  if (v < -1000000 || v > 1000000) throw platform::EReadError("Invalid property value");
                  r->SetItemHeight(int(v));
              })
        .SetDefault(17);
    // MultiSelect is declared in TFlatListBox and not in the shared base, hence the cast; if the
    // list is of another class the result is null and the property is left out.
    if (auto* b = multiSelect ? dynamic_cast<TFlatListBox*>(r) : nullptr)
        Bool(L, "MultiSelect", b, &TFlatListBox::MultiSelect, &TFlatListBox::SetMultiSelect).SetDefault(0);
    Bool(L, "ScrollBars", r, &TFlatRowList::ScrollBars, &TFlatRowList::SetScrollBars).SetDefault(0);
    Bool(L, "Sorted", r, &TFlatRowList::Sorted, &TFlatRowList::SetSorted).SetDefault(0);
}

void RowListTail(TPropertyList& L, TFlatRowList* r)
{
    platform::PublishProperties(L, *r, {"Align", "Anchors"});
    Enum(L, "BiDiMode", {"bdLeftToRight", "bdRightToLeft"}, r, &TFlatRowList::BiDiMode, &TFlatRowList::SetBiDiMode)
        .SetDefault(bdLeftToRight);
    platform::PublishProperties(L, *r, {"ParentBiDiMode", "Constraints", "DragKind", "Enabled", "Font", "ParentFont",
                                        "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"});
    // Find can reach the entry only once it has been published, so this follows the call above.
    // The default 1 agrees with the constructor, which turns ParentColor on.
    L.Find("ParentColor")->SetDefault(1);
}

// The numbers 0 to 3 are positions in the array of TFlatRowList::SetColors; a change of order
// there has to be made here too. Color's default is the value the constructor sets, and it needs
// no ColorValue because its top bit is clear.
void RowListColors(TPropertyList& L, TFlatRowList* r)
{
    platform::PublishProperty(L, *r, "Color").SetDefault(0xE1EAEB);
    IndexedColor(L, "ColorArrow", r, &TFlatRowList::ColorArrow, 0, platform::clBlack);
    IndexedColor(L, "ColorBorder", r, &TFlatRowList::ColorBorder, 1, TColor(0x8396A0));
    IndexedColor(L, "ColorItemsRect", r, &TFlatRowList::ColorItemsRect, 2, platform::clWhite);
    IndexedColor(L, "ColorItemsSelect", r, &TFlatRowList::ColorItemsSelect, 3, TColor(0x9CDEF7));
}

}  // namespace

void TFlatCheckBox::GetPublished(TPropertyList& L)
{
    TCustomControl::GetPublished(L);
    Bool(L, "Checked", this, &TFlatCheckBox::Checked, &TFlatCheckBox::SetChecked).SetDefault(0);
    platform::PublishProperty(L, *this, "Caption");
    Enum(L, "Layout", {"checkboxLeft", "checkboxRight"}, this, &TFlatCheckBox::Layout, &TFlatCheckBox::SetLayout)
        .SetDefault(checkboxLeft);
    platform::PublishProperty(L, *this, "Color").SetDefault(0xE1EAEB);
    IndexedColor(L, "ColorFocused", this, &TFlatCheckBox::ColorFocused, 0, platform::clWhite);
    IndexedColor(L, "ColorDown", this, &TFlatCheckBox::ColorDown, 1, TColor(0xC5D6D9));
    IndexedColor(L, "ColorCheck", this, &TFlatCheckBox::ColorCheck, 2, platform::clBlack);
    IndexedColor(L, "ColorBorder", this, &TFlatCheckBox::ColorBorder, 3, TColor(0x8396A0));
    Bool(L, "UseExColors", this, &TFlatCheckBox::UseExColors, &TFlatCheckBox::SetUseExColors).SetDefault(0);
    // Amounts have a numbering of their own: the border is amount 2 here but colour 3 above. A
    // mix-up would still compile and set the wrong member.
    ExAmount(L, "ExColorFocused", this, &TFlatCheckBox::ExColorFocused, 0, 10);
    ExAmount(L, "ExColorDown", this, &TFlatCheckBox::ExColorDown, 1, 10);
    ExAmount(L, "ExColorBorder", this, &TFlatCheckBox::ExColorBorder, 2, 50);
    Bool(L, "Transparent", this, &TFlatCheckBox::Transparent, &TFlatCheckBox::SetTransparent).SetDefault(0);
    platform::PublishProperties(L, *this, {"Anchors", "BiDiMode", "Constraints", "DragKind", "Enabled", "Font",
                                           "ParentBiDiMode", "ParentColor", "ParentFont", "ShowHint", "TabOrder",
                                           "TabStop", "Visible"});
    L.Find("ParentColor")->SetDefault(1);
    L.Find("TabStop")->SetDefault(1);
}

void TFlatPanel::GetPublished(TPropertyList& L)
{
    TCustomPanel::GetPublished(L);
    Bool(L, "Transparent", this, &TFlatPanel::Transparent, &TFlatPanel::SetTransparent).SetDefault(0);
    platform::PublishProperties(L, *this, {"Caption", "Font", "Color"});
    // Replaces whatever default the general entry for Color came with. It goes through ColorValue
    // because clBtnFace is a system colour, with its top bit set.
    L.Find("Color")->SetDefault(ColorValue(platform::clBtnFace));
    IndexedColor(L, "ColorHighLight", this, &TFlatPanel::ColorHighLight, 0, TColor(0x8396A0));
    IndexedColor(L, "ColorShadow", this, &TFlatPanel::ColorShadow, 1, TColor(0x8396A0));
    platform::PublishProperties(L, *this, {"Alignment", "Align", "Cursor", "Enabled", "Hint", "ParentShowHint",
                                           "ShowHint", "PopupMenu", "TabOrder", "TabStop", "Visible"});
}

void TFlatListBox::GetPublished(TPropertyList& L)
{
    TCustomControl::GetPublished(L);
    RowListHead(L, this, true);
    Enum(L, "TransparentMode", kTransparentModes, this, &TFlatRowList::TransparentMode, &TFlatRowList::SetTransparent)
        .SetDefault(tmNone);
    RowListColors(L, this);
    // The cast makes o the class that declares ExColorBorder; with a plain this, T would be
    // deduced as two different classes and the call would not compile.
    ExAmount(L, "ExColorBorder", static_cast<TFlatRowList*>(this), &TFlatRowList::ExColorBorder, 0, 40);
    Bool(L, "UseExColors", this, &TFlatRowList::UseExColors, &TFlatRowList::SetUseExColors).SetDefault(0);
    RowListTail(L, this);
}

void TFlatCheckListBox::GetPublished(TPropertyList& L)
{
    TCustomControl::GetPublished(L);
    RowListHead(L, this, false);
    RowListColors(L, this);
    // Number 4 lies beyond what TFlatRowList::SetColors accepts. As o is a TFlatCheckListBox here,
    // the write goes to the SetColors found in that class.
    IndexedColor(L, "ColorCheck", this, &TFlatCheckListBox::ColorCheck, 4, platform::clBlack);
    // Standing before or after ExColorBorder makes no difference to a read: while loading, both
    // setters store their value and leave the border colour as it is.
    Bool(L, "UseExColors", this, &TFlatRowList::UseExColors, &TFlatRowList::SetUseExColors).SetDefault(0);
    ExAmount(L, "ExColorBorder", static_cast<TFlatRowList*>(this), &TFlatRowList::ExColorBorder, 0, 40);
    Enum(L, "TransparentMode", kTransparentModes, this, &TFlatRowList::TransparentMode, &TFlatRowList::SetTransparent)
        .SetDefault(tmNone);
    RowListTail(L, this);
}

void TFlatColorComboBox::GetPublished(TPropertyList& L)
{
    TCustomComboBox::GetPublished(L);
    // Colour and highlight amount not written at what a new box has (clWindow, 30), which a
    // read would not change.
    platform::PublishProperty(L, *this, "Color").SetDefault(ColorValue(platform::clWindow));
    // These numbers belong to the combo box's own SetColors and differ from those of the row
    // lists: the border is 2 here and 1 there.
    IndexedColor(L, "ColorArrow", this, &TFlatColorComboBox::ColorArrow, 0, platform::clBlack);
    IndexedColor(L, "ColorArrowBackground", this, &TFlatColorComboBox::ColorArrowBackground, 1, TColor(0xC5D6D9));
    IndexedColor(L, "ColorBorder", this, &TFlatColorComboBox::ColorBorder, 2, TColor(0x8396A0));
    IndexedColor(L, "ColorHighlight", this, &TFlatColorComboBox::ColorHighlight, 3, platform::clHighlight);
    ExAmount(L, "ExColorBorder", this, &TFlatColorComboBox::ExColorBorder, 0, 50);
    ExAmount(L, "ExColorArrowBackground", this, &TFlatColorComboBox::ExColorArrowBackground, 1, 10);
    ExAmount(L, "ExColorHighlight", this, &TFlatColorComboBox::ExColorHighlight, 2, 30);
    Bool(L, "UseExColors", this, &TFlatColorComboBox::UseExColors, &TFlatColorComboBox::SetUseExColors).SetDefault(0);
    Int(L, "BoxWidth", this, &TFlatColorComboBox::BoxWidth, &TFlatColorComboBox::SetBoxWidth);
    Bool(L, "ShowNames", this, &TFlatColorComboBox::ShowNames, &TFlatColorComboBox::SetShowNames);
    Col(L, "Value", this, &TFlatColorComboBox::Value, &TFlatColorComboBox::ReadValue);
    platform::PublishProperties(L, *this, {"DropDownCount", "Sorted", "MaxLength", "Font", "ParentFont", "Enabled",
                                           "Visible", "TabStop", "PopupMenu", "Hint", "ParentShowHint", "ShowHint",
                                           "DragCursor", "DragKind", "DragMode"});
    L.Find("TabStop")->SetDefault(1);
}

void TExGradientDirectionSelector::GetPublished(TPropertyList& L)
{
    TExCustomSelector::GetPublished(L);
    L.Take("ButtonsPerRow");
    L.Take("Images");
    ColField(L, "StartColor", StartColor).SetDefault(0x808080);
    ColField(L, "EndColor", EndColor).SetDefault(0xFFFFFF);
}

// Lists the concrete controls that a stored form may name; the selectors' custom base classes are
// not among them. A new control has to be added here before a form that holds it can be read.
void RegisterClasses()
{
    platform::RegisterComponentClasses<TExToolSelector, TExColorSelector, TExTextColorSelector, TExPenStyleSelector,
                                       TExPenWidthSelector, TExBrushStyleSelector, TExShadowSelector>();
    platform::RegisterComponentClasses<TFlatCheckBox, TFlatPanel, TFlatCheckListBox, TFlatColorComboBox, TFlatListBox,
                                       TExCharacterSelector, TExTableSelector, TExColorCubePanel,
                                       TExColorSpectrumPanel, TExGradientDirectionSelector, TExTableBorderSelector>();
}

// Its constructor runs during static initialisation. Objects of one translation unit are built in
// order of definition, so as the last one it finds kTransparentModes ready.
const platform::TRegisterAtStart registrar(RegisterClasses);

}  // namespace flat
