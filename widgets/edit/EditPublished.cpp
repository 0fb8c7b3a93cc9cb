// The published properties of the edit controls, in their published order, and the
// classes a form may hold.
#include <string>
#include <vector>

#include "base/StringList.h"
#include "platform/PublishedFields.h"
#include "widgets/edit/Classes.h"
#include "platform/controls/Published.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "platform/controls/Menus.h"
#include "widgets/edit/EditList.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExMaskEdit.h"
#include "widgets/edit/ExProgr.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/edit/ParamTree.h"

namespace edit {

using platform::TPropertyList;
using platform::TPropInfo;
using namespace platform::published;

namespace {

// Builds the property lists through which a form stores and restores these controls, and registers
// the control classes. A GetPublished call first lets its base fill the list, then appends entries
// that pair a name with a field, or with a getter and setter, plus a default or a stored test that
// decides whether the value is written. Order matters: an entry whose setter depends on other
// values has to come after them, so Text and ItemIndex are moved or added late. The entries
// capture the object itself, so a list must not outlive it. The Assign methods copy the nested
// settings objects.
const std::vector<std::string> kEditTypes{"etString", "etNumeric",  "etFloat", "etUppercase", "etMixedCase",
                                          "etLowerCase", "etPassword", "etMoney", "etRange",     "etHex",
                                          "etAlphaNumeric", "etValidChars"};
// EditAlign and FocusAlign share this table. A name's position is its ordinal, so the order has to
// follow the enum: a stored "eaDefault" is position 2. Inserting a name in the middle shifts the
// meaning of those after it.
const std::vector<std::string> kEditAligns{"eaLeft", "eaRight", "eaDefault", "eaCenter"};
// The label enum is published by the edit, the mask edit and the combo box, all through this one
// table. A new position needs its name here at the same index as its enumerator, or the three
// controls will read and write the wrong one.
const std::vector<std::string> kLabelPositions{"lpLeftTop",     "lpLeftCenter",     "lpLeftBottom",
                                               "lpTopLeft",     "lpBottomLeft",     "lpLeftTopLeft",
                                               "lpLeftCenterLeft", "lpLeftBottomLeft", "lpTopCenter",
                                               "lpBottomCenter"};

// Goes through a signed 32-bit value first, so a colour with the top bit set becomes negative:
// 0x80000005 gives -2147483643, not 2147483653. Getter and default have to use the same form, or
// an untouched colour would compare as changed. Colours with the top bit clear, such as
// 0x00CAC7C7, come out the same either way.
std::int64_t ColorValue(platform::TColor c) { return std::int64_t(std::int32_t(c)); }

}  // namespace

// Copies every setting when the source is of this type, and leaves any other source to the base
// class.
void TLookupSettings::Assign(const platform::TPersistent& source)
{
    if (auto* s = dynamic_cast<const TLookupSettings*>(&source)) {
        // The two lists are copied into the lists this object already owns, so the pointers handed
        // out by GetPublished stay valid and the two settings objects share no strings.
        DisplayList->Assign(*s->DisplayList);
        ValueList->Assign(*s->ValueList);
        DisplayCount = s->DisplayCount;
        Color = s->Color;
        Enabled = s->Enabled;
        // Written straight to the field, so SetNumChars does not run. The value was already
        // accepted by the source object.
        numChars_ = s->numChars_;
        CaseSensitive = s->CaseSensitive;
        History = s->History;
        Multi = s->Multi;
        Separator = s->Separator;
        return;
    }
    TPersistent::Assign(source);
}

// Publishes the settings as a nested object: TExEdit hands out its Lookup member, and the entries
// here read and write that member in place.
void TLookupSettings::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Strings("DisplayList", [this] { return static_cast<base::TStrings*>(DisplayList.get()); });
    L.Strings("ValueList", [this] { return static_cast<base::TStrings*>(ValueList.get()); });
    L.Integer("DisplayCount", DisplayCount).SetDefault(4);
    ColField(L, "Color", Color).SetDefault(ColorValue(platform::clWindow));
    L.Boolean("Enabled", Enabled).SetDefault(0);
    // Goes through the setter, unlike the plain fields around it, so a value read from a form is
    // subject to whatever SetNumChars applies.
    Int(L, "NumChars", this, &TLookupSettings::NumChars, &TLookupSettings::SetNumChars).SetDefault(2);
    L.Boolean("CaseSensitive", CaseSensitive).SetDefault(0);
    L.Boolean("History", History).SetDefault(0);
    L.Boolean("Multi", Multi).SetDefault(0);
    // The character travels as an ordinal. The cast to unsigned char keeps it in 0 to 255 where
    // char is signed: byte 0xA7 reads as 167, not -89, and char(167) gives the same byte back. The
    // entry is created as an integer and then marked tkChar, so it is treated as a character; the
    // default ';' is the ordinal 59.
    TPropInfo& sep = L.Integer("Separator", [this] { return std::int64_t(static_cast<unsigned char>(Separator)); },
                               [this](std::int64_t v) { Separator = char(v); }, platform::otUByte);
    sep.Kind = platform::tkChar;
    sep.SetDefault(';');
}

// Copies the settings only; it neither loads nor saves the value they describe. A source of
// another type goes to the base class.
void TPersistence::Assign(const platform::TPersistent& source)
{
    if (auto* s = dynamic_cast<const TPersistence*>(&source)) {
        Enable = s->Enable;
        Key = s->Key;
        Section = s->Section;
        Location = s->Location;
        return;
    }
    TPersistent::Assign(source);
}

void TPersistence::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Boolean("Enable", Enable).SetDefault(0);
    L.String("Key", Key);
    L.String("Section", Section);
    // The names stand in enum order, because a stored name is turned into its position in this
    // list.
    EnumField(L, "Location", {"plInifile", "plRegistry"}, Location).SetDefault(plInifile);
}

// Publishes the edit's own settings first, then a chosen set of inherited ones, and Text at the
// end. Derived edits call this and then have to lift Text out again, so that their own entries
// come before it.
void TExEdit::GetPublished(TPropertyList& L)
{
    TCustomEdit::GetPublished(L);
    L.Object("LabelFont", [this] { return LabelFont(); });
    Enum(L, "LabelPosition", kLabelPositions, this, &TExEdit::LabelPosition, &TExEdit::SetLabelPosition)
        .SetDefault(lpLeftTop);
    Int(L, "LabelMargin", this, &TExEdit::LabelMargin, &TExEdit::SetLabelMargin).SetDefault(4);
    Bool(L, "LabelTransparent", this, &TExEdit::LabelTransparent, &TExEdit::SetLabelTransparent).SetDefault(0);
    // Entries given a bare field change it directly, with no setter and so no side effect. The
    // Bool, Int, Col, Enum and Str entries name a setter, which also runs while a form is being
    // read.
    L.Boolean("AutoFocus", AutoFocus).SetDefault(0);
    // A password edit keeps CanUndo off, whatever was stored.
    Bool(L, "CanUndo", this, &TExEdit::CanUndo, &TExEdit::SetCanUndo).SetDefault(1);
    Enum(L, "EditType", kEditTypes, this, &TExEdit::EditType, &TExEdit::SetEditType).SetDefault(etString);
    Enum(L, "EditAlign", kEditAligns, this, &TExEdit::EditAlign, &TExEdit::SetEditAlign).SetDefault(eaLeft);
    L.Boolean("ExcelStyleDecimalSeparator", ExcelStyleDecimalSeparator).SetDefault(0);
    L.Boolean("TabOnFullLength", TabOnFullLength).SetDefault(0);
    Col(L, "DisabledColor", this, &TExEdit::DisabledColor, &TExEdit::SetDisabledColor)
        .SetDefault(ColorValue(platform::clSilver));
    ColField(L, "FocusColor", FocusColor).SetDefault(ColorValue(platform::clWindow));
    ColField(L, "FocusFontColor", FocusFontColor).SetDefault(ColorValue(platform::clWindowText));
    ColField(L, "ErrorColor", ErrorColor).SetDefault(ColorValue(platform::clRed));
    ColField(L, "ErrorFontColor", ErrorFontColor).SetDefault(ColorValue(platform::clWhite));
    L.Boolean("FocusLabel", FocusLabel).SetDefault(0);
    ColField(L, "ModifiedColor", ModifiedColor).SetDefault(ColorValue(platform::clHighlight));
    L.Boolean("ReturnIsTab", ReturnIsTab).SetDefault(0);
    L.Boolean("ShowModified", ShowModified).SetDefault(0);
    Bool(L, "ShowURL", this, &TExEdit::ShowURL, &TExEdit::SetShowURL).SetDefault(0);
    ColField(L, "URLColor", URLColor).SetDefault(ColorValue(platform::clBlue));
    L.Integer("FocusWidthInc", FocusWidthInc).SetDefault(0);
    // Uses the same names as EditAlign but a different default: eaDefault here, eaLeft there.
    EnumField(L, "FocusAlign", kEditAligns, FocusAlign).SetDefault(eaDefault);
    // Tagged as a signed 16-bit ordinal, which spans -32768 to 32767. Precision just below carries
    // the same tag, and is written out with lambdas in order to pass it along with its getter and
    // setter.
    L.Integer("LengthLimit", LengthLimit, platform::otSWord).SetDefault(0);
    L.Integer("Precision", [this] { return std::int64_t(Precision()); },
              [this](std::int64_t v) { SetPrecision(int(v)); }, platform::otSWord)
        .SetDefault(0);
    Str(L, "Prefix", this, &TExEdit::Prefix, &TExEdit::SetPrefix);
    Str(L, "Suffix", this, &TExEdit::Suffix, &TExEdit::SetSuffix);
    L.Boolean("Signed", Signed).SetDefault(0);
    Bool(L, "Flat", this, &TExEdit::Flat, &TExEdit::SetFlat).SetDefault(0);
    Col(L, "FlatLineColor", this, &TExEdit::FlatLineColor, &TExEdit::SetFlatLineColor)
        .SetDefault(ColorValue(platform::clBlack));
    // Hands out the address of the member, so the reader fills this edit's own settings in place
    // and nothing is copied or owned by the list.
    L.Object("Persistence", [this] { return &Persistence; });
    L.Boolean("FlatParentColor", FlatParentColor).SetDefault(1);
    Bool(L, "Transparent", this, &TExEdit::Transparent, &TExEdit::SetTransparent).SetDefault(0);
    L.Boolean("OleDropSource", OleDropSource).SetDefault(0);
    Bool(L, "OleDropTarget", this, &TExEdit::OleDropTarget, &TExEdit::SetOleDropTarget).SetDefault(0);
    Bool(L, "FocusBorder", this, &TExEdit::FocusBorder, &TExEdit::SetFocusBorder).SetDefault(0);
    L.Boolean("HintShowLargeText", HintShowLargeText).SetDefault(0);
    L.Boolean("ShowError", ShowError).SetDefault(0);
    Bool(L, "AutoThousandSeparator", this, &TExEdit::AutoThousandSeparator, &TExEdit::SetAutoThousandSeparator)
        .SetDefault(1);
    Str(L, "EmptyText", this, &TExEdit::EmptyText, &TExEdit::SetEmptyText);
    Bool(L, "SoftBorder", this, &TExEdit::SoftBorder, &TExEdit::SetSoftBorder).SetDefault(0);
    Bool(L, "LabelAlwaysEnabled", this, &TExEdit::LabelAlwaysEnabled, &TExEdit::SetLabelAlwaysEnabled).SetDefault(0);
    Int(L, "ErrorMarkerLen", this, &TExEdit::ErrorMarkerLen, &TExEdit::SetErrorMarkerLen).SetDefault(0);
    Int(L, "ErrorMarkerPos", this, &TExEdit::ErrorMarkerPos, &TExEdit::SetErrorMarkerPos).SetDefault(0);
    L.Object("Lookup", [this] { return &Lookup; });
    L.String("ValidChars", ValidChars);
    Str(L, "LabelCaption", this, &TExEdit::LabelCaption, &TExEdit::SetLabelCaption);
    Version(L, GetVersion());
    // Only the inherited properties named here are published by this call. One left out is neither
    // stored nor restored by it, even though the control still has it.
    platform::PublishProperties(L, *this, {"Anchors", "AutoSelect", "AutoSize", "BiDiMode", "BorderStyle",
                                           "Color", "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode",
                                           "Enabled", "Font", "HideSelection", "Hint", "ImeMode", "ImeName",
                                           "MaxLength", "OEMConvert", "ParentBiDiMode", "ParentColor", "ParentCtl3D",
                                           "ParentFont", "ParentShowHint", "PasswordChar", "PopupMenu", "ReadOnly",
                                           "ShowHint", "TabOrder", "TabStop", "Visible"});
    // Has to follow the call above, which puts TabStop in the list; before it, or with the name
    // removed from that call, there is no entry to find. The inherited entry is reused and only
    // its default is changed to true.
    L.Find("TabStop")->SetDefault(1);
    // Last: the stored text is formatted by the type, precision, prefix and suffix read before it.
    L.String("Text", [this] { return GetText(); }, [this](const std::string& v) { SetText(v); });
}

// ---------------------------------------------------------------- edits with a button

void TExSpeedButton::GetPublished(TPropertyList& L)
{
    // The bounds only: this button keeps its own list.
    platform::TGraphicControl::GetPublished(L);
    // Published through setters, so reading either value from a form also updates the button
    // itself.
    Bool(L, "Etched", this, &TExSpeedButton::Etched, &TExSpeedButton::SetEtched).SetDefault(0);
    Bool(L, "Focused", this, &TExSpeedButton::Focused, &TExSpeedButton::SetFocused).SetDefault(0);
}

// Extends the list of TExEdit with the button's settings while keeping Text last.
void TExEditBtn::GetPublished(TPropertyList& L)
{
    TExEdit::GetPublished(L);
    // Text came last in the inherited list. It is lifted out whole, with its getter and setter,
    // and put back after the button entries, so that it is still read last.
    TPropInfo text = L.Take("Text");
    Int(L, "ButtonWidth", this, &TExEditBtn::ButtonWidth, &TExEditBtn::SetButtonWidth).SetDefault(16);
    Str(L, "ButtonHint", this, &TExEditBtn::ButtonHint, &TExEditBtn::SetButtonHint);
    Str(L, "ButtonCaption", this, &TExEditBtn::GetCaption, &TExEditBtn::SetCaption);
    L.Object("Glyph", [this] { return static_cast<platform::TPersistent*>(GetGlyph()); });
    L.Boolean("EditorEnabled", EditorEnabled).SetDefault(1);
    Bool(L, "Etched", this, &TExEditBtn::Etched, &TExEditBtn::SetEtched).SetDefault(0);
    // Moving hands the entry over; the local variable must not be used after this.
    L.Add(std::move(text));
}

// Text is moved for a second time here: TExEditBtn has already put it behind the button entries,
// and now the unit entries have to come before it as well. The resulting order is edit, button,
// units, Text.
void TUnitExEditBtn::GetPublished(TPropertyList& L)
{
    TExEditBtn::GetPublished(L);
    TPropInfo text = L.Take("Text");
    L.Strings("Units", [this] { return static_cast<base::TStrings*>(&Units()); });
    Str(L, "UnitID", this, &TUnitExEditBtn::UnitID, &TUnitExEditBtn::SetUnitID);
    // The value is read with UnitSpace and written with SetUnitSize; despite the different names
    // these two form one property.
    Int(L, "UnitSpace", this, &TUnitExEditBtn::UnitSpace, &TUnitExEditBtn::SetUnitSize).SetDefault(20);
    L.Add(std::move(text));
}

// ---------------------------------------------------------------- calculator edits

void TCalculatorLook::Assign(const platform::TPersistent& source)
{
    // A source of another type is ignored silently here, where the other Assign methods in this
    // file pass it to the base class. The self check has to come before the reset below: assigning
    // a look to itself would otherwise drop the very bitmap it is about to copy.
    auto* s = dynamic_cast<const TCalculatorLook*>(&source);
    if (!s || s == this) return;
    // The old bitmap is released first, so a source without one leaves this look without one too.
    // A source that has one is copied into a new bitmap; copying the shared pointer instead would
    // let a change to one look show up in the other.
    ButtonBkg.reset();
    if (s->ButtonBkg) {
        ButtonBkg = std::make_shared<platform::TBitmap>();
        ButtonBkg->Assign(*s->ButtonBkg);
    }
    ButtonWidth = s->ButtonWidth;
    ButtonHeight = s->ButtonHeight;
    ButtonColor = s->ButtonColor;
    Color = s->Color;
    // Copies the font's contents into the existing object, so the pointer published for Font stays
    // valid.
    Font.Assign(s->Font);
    Flat = s->Flat;
}

void TCalculatorLook::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // Reading this property has a side effect: the bitmap is created the first time it is asked
    // for, so that a form being read has an object to fill. The stored test therefore looks at the
    // pointer and not through this getter. Once the getter has run, the test answers true, even if
    // the bitmap is still without an image.
    L.Object("ButtonBkg", [this] {
         if (!ButtonBkg) ButtonBkg = std::make_shared<platform::TBitmap>();
         return static_cast<platform::TPersistent*>(ButtonBkg.get());
     })  // its transparency travels also without an image, set before one is loaded
        .SetStored([this] { return ButtonBkg != nullptr; });
    L.Integer("ButtonWidth", ButtonWidth).SetDefault(24);
    L.Integer("ButtonHeight", ButtonHeight).SetDefault(24);
    ColField(L, "ButtonColor", ButtonColor).SetDefault(ColorValue(platform::clSilver));
    ColField(L, "Color", Color).SetDefault(ColorValue(platform::clWhite));
    L.Object("Font", [this] { return &Font; });
    L.Boolean("Flat", Flat).SetDefault(0);
}

// Copies the four texts; a source of another type goes to the base class.
void TExtraButtons::Assign(const platform::TPersistent& source)
{
    if (auto* s = dynamic_cast<const TExtraButtons*>(&source)) {
        Extra1 = s->Extra1;
        Extra2 = s->Extra2;
        Extra3 = s->Extra3;
        Extra4 = s->Extra4;
        return;
    }
    TPersistent::Assign(source);
}

void TExtraButtons::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.String("Extra1", Extra1);
    L.String("Extra2", Extra2);
    L.String("Extra3", Extra3);
    L.String("Extra4", Extra4);
}

// Builds on TCustomEdit and not on TExEdit, so none of the label, prefix or precision settings
// appear here. EditorEnabled comes before the inherited edit properties, so a stored ReadOnly is
// applied after it and has the last word.
void TMoneyEdit::GetPublished(TPropertyList& L)
{
    TCustomEdit::GetPublished(L);
    L.Object("CalculatorLook", [this] { return &CalculatorLook(); });
    L.Object("ExtraButtons", [this] { return &ExtraButtons(); });
    L.Object("ButtonGlyph", [this] { return static_cast<platform::TPersistent*>(DropButton()->Glyph()); });
    Bool(L, "EditorEnabled", this, &TMoneyEdit::EditorEnabled, &TMoneyEdit::SetEditorEnabled).SetDefault(1);
    Version(L, GetVersion());
    platform::PublishEditProperties(L, *this);
    // Setting EditorEnabled sets ReadOnly to its negation: the one setting carries both.
    // EditorEnabled sets ReadOnly to its negation: ReadOnly is written where it differs from that.
    TPropInfo* readOnly = L.Find("ReadOnly");
    // The default has to go because the usual value depends on EditorEnabled. Take EditorEnabled
    // false and ReadOnly false: reading the first alone would make ReadOnly true, so the false
    // must be written, yet a default of false would suppress it. The test handles both cases:
    // equal values are written, and the usual pair of true and false is not.
    readOnly->Default.reset();
    readOnly->SetStored([this] { return ReadOnly() == EditorEnabled(); });
    // A text of "0" is left out of the form. Any other text is written, including an empty one, so
    // a cleared edit does not come back as "0".
    L.Find("Text")->SetStored([this] { return Text() != "0"; });
}

// Extends the full TExEdit list with the calculator settings and moves Text behind them. Because
// ReadOnly comes from that inherited list, it stands before EditorEnabled here, the reverse of the
// order in TMoneyEdit.
void TExMoneyEdit::GetPublished(TPropertyList& L)
{
    TExEdit::GetPublished(L);
    TPropInfo text = L.Take("Text");
    L.Object("CalculatorLook", [this] { return &CalculatorLook(); });
    L.Object("ExtraButtons", [this] { return &ExtraButtons(); });
    L.Object("ButtonGlyph", [this] { return static_cast<platform::TPersistent*>(DropButton()->Glyph()); });
    Bool(L, "EditorEnabled", this, &TExMoneyEdit::EditorEnabled, &TExMoneyEdit::SetEditorEnabled).SetDefault(1);
    // Read straight from the drop button but written through this control's own setter, so that
    // the control takes part in the change.
    L.String("ButtonCaption", [this] { return DropButton()->Caption(); },
             [this](const std::string& v) { SetButtonCaption(v); });
    L.String("ButtonHint", [this] { return DropButton()->Hint(); }, [this](const std::string& v) { SetButtonHint(v); });
    // Same rule as in TMoneyEdit: ReadOnly is written when it equals EditorEnabled, which is when
    // it is not the negation that setting EditorEnabled would give.
    TPropInfo* readOnly = L.Find("ReadOnly");
    readOnly->Default.reset();
    readOnly->SetStored([this] { return ReadOnly() == EditorEnabled(); });
    // Wraps the inherited setter. The capture copies that setter before the assignment replaces
    // it; calling readOnly->SetOrd from inside the lambda would call the lambda itself without
    // end. ReadOnly is read before EditorEnabled in this class, so the flag records that a form
    // supplied a value of its own. Outside loading, only the original setter runs.
    readOnly->SetOrd = [this, set = readOnly->SetOrd](std::int64_t v) {
        if (Loading()) readOnlyRead_ = true;
        set(v);
    };
    // Set on the lifted entry before it goes back, so the test travels with it. As in TMoneyEdit,
    // only the text "0" is left out.
    text.SetStored([this] { return GetText() != "0"; });
    L.Add(std::move(text));
}

// ---------------------------------------------------------------- mask edit and combo box

void TExMaskEdit::GetPublished(TPropertyList& L)
{
    platform::TCustomMaskEdit::GetPublished(L);  // its own list, not the mask edit's
    L.Boolean("AutoFocus", AutoFocus).SetDefault(0);
    L.Boolean("AutoTab", AutoTab).SetDefault(1);
    // The defaults belong to this class and do not follow TExEdit: ReturnIsTab is on here and off
    // there, CanUndo is off here and on there, and ModifiedColor is clRed here and clHighlight
    // there. Copying an entry from one class to the other would change what is left out of the
    // form.
    L.Boolean("ReturnIsTab", ReturnIsTab).SetDefault(1);
    // Names are matched by position, so right comes before centre here to follow the order of the
    // enum.
    Enum(L, "Alignement", {"taLeftJustify", "taRightJustify", "taCenter"}, this, &TExMaskEdit::Alignement,
         &TExMaskEdit::SetAlignement)
        .SetDefault(platform::taLeftJustify);
    ColField(L, "FocusColor", FocusColor).SetDefault(ColorValue(platform::clWindow));
    ColField(L, "FocusFontColor", FocusFontColor).SetDefault(ColorValue(platform::clBlack));
    ColField(L, "ModifiedColor", ModifiedColor).SetDefault(ColorValue(platform::clRed));
    L.Boolean("ShowModified", ShowModified).SetDefault(0);
    Int(L, "LabelMargin", this, &TExMaskEdit::LabelMargin, &TExMaskEdit::SetLabelMargin).SetDefault(4);
    Enum(L, "LabelPosition", kLabelPositions, this, &TExMaskEdit::LabelPosition, &TExMaskEdit::SetLabelPosition)
        .SetDefault(lpLeftTop);
    Bool(L, "LabelTransparent", this, &TExMaskEdit::LabelTransparent, &TExMaskEdit::SetLabelTransparent)
        .SetDefault(0);
    L.Boolean("SelectFirstChar", SelectFirstChar).SetDefault(0);
    Bool(L, "Flat", this, &TExMaskEdit::Flat, &TExMaskEdit::SetFlat).SetDefault(0);
    Col(L, "DisabledColor", this, &TExMaskEdit::DisabledColor, &TExMaskEdit::SetDisabledColor)
        .SetDefault(ColorValue(platform::clSilver));
    L.Boolean("CanUndo", CanUndo).SetDefault(0);
    L.Object("LabelFont", [this] { return LabelFont(); });
    Bool(L, "LabelAlwaysEnabled", this, &TExMaskEdit::LabelAlwaysEnabled, &TExMaskEdit::SetLabelAlwaysEnabled)
        .SetDefault(0);
    // The line colour, soft border and focus border are kept together in the FlatLook structure.
    // They are read from it directly but written through setters of the control, which is why
    // these entries use lambdas instead of a getter member.
    L.Color("FlatLineColor", [this] { return ColorValue(FlatLook().lineColor); },
            [this](std::int64_t v) { SetFlatLineColor(platform::TColor(v)); })
        .SetDefault(ColorValue(platform::clBlack));
    L.Boolean("SoftBorder", [this] { return FlatLook().softBorder; }, [this](bool v) { SetSoftBorder(v); })
        .SetDefault(0);
    L.Boolean("FocusBorder", [this] { return FlatLook().focusBorder; }, [this](bool v) { SetFocusBorder(v); })
        .SetDefault(0);
    L.Boolean("FlatParentColor", FlatParentColor).SetDefault(1);
    Str(L, "LabelCaption", this, &TExMaskEdit::LabelCaption, &TExMaskEdit::SetLabelCaption);
    Version(L, GetVersion());
    platform::PublishEditProperties(L, *this);
    // The mask before the text, so that the text fills the mask's places.
    TPropInfo text = L.Take("Text");
    // Added at the end of the list on its own, while Text is held aside, which places it directly
    // before Text.
    platform::PublishProperty(L, *this, "EditMask");
    L.Add(std::move(text));
}

void TExCustomCombo::GetPublished(TPropertyList& L)
{
    TCustomComboBox::GetPublished(L);
    L.Boolean("AutoFocus", AutoFocus).SetDefault(0);
    Bool(L, "Flat", this, &TExCustomCombo::Flat, &TExCustomCombo::SetFlat).SetDefault(1);
    Bool(L, "Etched", this, &TExCustomCombo::Etched, &TExCustomCombo::SetEtched).SetDefault(0);
    // No fixed default: the width is compared with DefaultButtonWidth each time the test is asked.
    // A width equal to the default is not written, so a form does not pin down a value that can
    // differ where it is opened.
    Int(L, "ButtonWidth", this, &TExCustomCombo::ButtonWidth, &TExCustomCombo::SetButtonWidth)
        .SetStored([this] { return ButtonWidth() != DefaultButtonWidth(); });
    L.Boolean("FocusBorder", FocusBorder).SetDefault(0);
    Int(L, "DropWidth", this, &TExCustomCombo::DropWidth, &TExCustomCombo::SetDropWidth).SetDefault(0);
    // The label settings are held by the attached label. Reads go to that object and writes go
    // through the control's setters.
    L.Boolean("LabelAlwaysEnabled", [this] { return AttachedLabel().AlwaysEnabled; },
              [this](bool v) { SetLabelAlwaysEnabled(v); })
        .SetDefault(0);
    L.Boolean("LabelTransparent", [this] { return AttachedLabel().Transparent; },
              [this](bool v) { SetLabelTransparent(v); })
        .SetDefault(0);
    L.Integer("LabelMargin", [this] { return std::int64_t(AttachedLabel().Margin); },
              [this](std::int64_t v) { SetLabelMargin(int(v)); })
        .SetDefault(4);
    L.Object("LabelFont", [this] { return LabelFont(); });
    // The enum is carried as an int both ways; the int is an index into kLabelPositions and is
    // cast back on writing.
    L.Enumeration("LabelPosition", kLabelPositions, [this] { return int(AttachedLabel().Position); },
                  [this](int v) { SetLabelPosition(TLabelPosition(v)); })
        .SetDefault(lpLeftTop);
    Col(L, "FlatLineColor", this, &TExCustomCombo::FlatLineColor, &TExCustomCombo::SetFlatLineColor)
        .SetDefault(ColorValue(platform::clBlack));
    Bool(L, "FlatParentColor", this, &TExCustomCombo::FlatParentColor, &TExCustomCombo::SetFlatParentColor)
        .SetDefault(1);
    Str(L, "LabelCaption", this, &TExCustomCombo::LabelCaption, &TExCustomCombo::SetLabelCaption);
    Version(L, GetVersion());
    platform::PublishComboProperties(L, *this);
    // Flat sets Ctl3D to its opposite: Ctl3D is written where it differs from that.
    TPropInfo* ctl3D = L.Find("Ctl3D");
    // Example: with Flat true, Ctl3D is expected to be false. A Ctl3D of true has to be written,
    // but a default of true would suppress it, so the default is removed and the test decides:
    // equal values are written, opposite ones are not. Flat stands earlier in the list, so a
    // stored Ctl3D is applied after it.
    ctl3D->Default.reset();
    ctl3D->SetStored([this] { return Ctl3D() == Flat(); });
}

// ---------------------------------------------------------------- tool buttons, progress bar, list

void TExToolButton::GetPublished(TPropertyList& L)
{
    TGraphicControl::GetPublished(L);
    Int(L, "GroupIndex", this, &TExToolButton::GroupIndex, &TExToolButton::SetGroupIndex).SetDefault(0);
    L.Object("Glyph", [this] { return static_cast<platform::TPersistent*>(Glyph()); });
    Bool(L, "Down", this, &TExToolButton::Down, &TExToolButton::SetDown).SetDefault(0);
    Bool(L, "AllowAllUp", this, &TExToolButton::AllowAllUp, &TExToolButton::SetAllowAllUp).SetDefault(0);
    Enum(L, "Layout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}, this, &TExToolButton::Layout,
         &TExToolButton::SetLayout)
        .SetDefault(platform::blGlyphLeft);
    Int(L, "Spacing", this, &TExToolButton::Spacing, &TExToolButton::SetSpacing).SetDefault(4);
    Int(L, "Margin", this, &TExToolButton::Margin, &TExToolButton::SetMargin).SetDefault(-1);
    Bool(L, "Flat", this, &TExToolButton::Flat, &TExToolButton::SetFlat).SetDefault(1);
    // clNone and the literal colours below are passed without ColorValue, since their top bit is
    // clear and the signed form is the same number.
    Col(L, "ColorTo", this, &TExToolButton::ColorTo, &TExToolButton::SetColorTo).SetDefault(platform::clNone);
    ColField(L, "ColorHot", ColorHot).SetDefault(0x00CAC7C7);
    ColField(L, "ColorHotTo", ColorHotTo).SetDefault(platform::clNone);
    ColField(L, "ColorDown", ColorDown).SetDefault(0x00D8D3D2);
    ColField(L, "ColorDownTo", ColorDownTo).SetDefault(platform::clNone);
    Col(L, "BorderColor", this, &TExToolButton::BorderColor, &TExToolButton::SetBorderColor)
        .SetDefault(platform::clNone);
    ColField(L, "BorderDownColor", BorderDownColor).SetDefault(platform::clNone);
    ColField(L, "BorderHotColor", BorderHotColor).SetDefault(platform::clNone);
    L.Object("GlyphDisabled", [this] { return static_cast<platform::TPersistent*>(GlyphDisabled()); });
    L.Object("GlyphHot", [this] { return static_cast<platform::TPersistent*>(GlyphHot()); });
    L.Object("GlyphDown", [this] { return static_cast<platform::TPersistent*>(GlyphDown()); });
    Bool(L, "Shaded", this, &TExToolButton::Shaded, &TExToolButton::SetShaded).SetDefault(1);
    Col(L, "ColorChecked", this, &TExToolButton::ColorChecked, &TExToolButton::SetColorChecked)
        .SetDefault(ColorValue(platform::clGray));
    Col(L, "ColorCheckedTo", this, &TExToolButton::ColorCheckedTo, &TExToolButton::SetColorCheckedTo)
        .SetDefault(platform::clNone);
    Enum(L, "Style", {"tasButton", "tasCheck"}, this, &TExToolButton::Style, &TExToolButton::SetStyle)
        .SetDefault(tasButton);
    Bool(L, "Rounded", this, &TExToolButton::Rounded, &TExToolButton::SetRounded).SetDefault(0);
    Bool(L, "DropDownButton", this, &TExToolButton::DropDownButton, &TExToolButton::SetDropDownButton).SetDefault(0);
    Bool(L, "AutoThemeAdapt", this, &TExToolButton::AutoThemeAdapt, &TExToolButton::SetAutoThemeAdapt).SetDefault(0);
    // A component that is not a popup menu turns into null in the cast, so the setter is told
    // there is no menu instead of being given a wrong type.
    L.Component("DropDownMenu", [this] { return static_cast<platform::TComponent*>(DropDownMenu()); },
                [this](platform::TComponent* c) { SetDropDownMenu(dynamic_cast<platform::TPopupMenu*>(c)); });
    Version(L, GetVersion());
    platform::PublishProperties(L, *this, {"Caption", "Color", "Enabled", "Font", "Hint", "ParentFont",
                                           "ParentShowHint", "PopupMenu", "ShowHint", "Visible"});
    // Changes the inherited entry's default to the button face colour. It must come after the call
    // that publishes Color and before the loop below hands that entry to the theme handling.
    L.Find("Color")->SetDefault(ColorValue(platform::clBtnFace));
    // What the theme gives a button that follows it.
    for (const char* n : {"Color", "ColorTo", "ColorHot", "ColorHotTo", "ColorDown", "ColorDownTo", "BorderColor",
                          "BorderDownColor", "BorderHotColor", "ColorChecked", "ColorCheckedTo", "Rounded", "Flat"})
        if (platform::TPropInfo* p = L.Find(n)) themed_.Govern(*p);
}

// The two pauses are added after the inherited list is complete, so the theme handling set up
// there does not cover them.
void TExRepeatButton::GetPublished(TPropertyList& L)
{
    TExToolButton::GetPublished(L);
    L.Integer("InitRepeatPause", InitRepeatPause).SetDefault(400);
    L.Integer("RepeatPause", RepeatPause).SetDefault(100);
}

// Position, Min, Max and the rest come only from the names given below, since the base called here
// is TWinControl; the two colours are this class's own.
void TExProgress::GetPublished(TPropertyList& L)
{
    platform::TWinControl::GetPublished(L);  // its own list, not the progress bar's
    Col(L, "BarColor", this, &TExProgress::BarColor, &TExProgress::SetProBarColor)
        .SetDefault(ColorValue(platform::clHighlight));
    Col(L, "BkColor", this, &TExProgress::BkColor, &TExProgress::SetProBkColor).SetDefault(ColorValue(platform::clWindow));
    Version(L, GetVersion());
    platform::PublishProperties(L, *this, {"Align", "Anchors", "Constraints", "DragCursor", "DragKind", "DragMode",
                                           "Enabled", "Hint", "Max", "Min", "Orientation", "ParentShowHint",
                                           "PopupMenu", "Position", "Smooth", "Step", "ShowHint", "TabOrder",
                                           "TabStop", "Visible"});
}

// Sets both fields directly and reports one change at the end, so the tab stops are applied once
// for the pair and never with a new position and an old type. The owner is not copied: the item
// stays in its own collection and notifies that one.
void TTabPositionItem::Assign(const platform::TPersistent& source)
{
    if (auto* s = dynamic_cast<const TTabPositionItem*>(&source)) {
        position_ = s->position_;
        type_ = s->type_;
        owner_->Changed();
        return;
    }
    TCollectionItem::Assign(source);
}

void TTabPositionItem::GetPublished(TPropertyList& L)
{
    TCollectionItem::GetPublished(L);
    // Goes through the setters, since a change to a stop has to reach the list box; writing the
    // fields alone would leave the list showing the old stops.
    Int(L, "TabPosition", this, &TTabPositionItem::TabPosition, &TTabPositionItem::SetTabPosition).SetDefault(0);
    Enum(L, "TabType", {"tableft", "tabright"}, this, &TTabPositionItem::TabType, &TTabPositionItem::SetTabType)
        .SetDefault(tableft);
}

// Copies the settings only; no items are loaded or saved by it. A source of another type goes to
// the base class.
void TELPersist::Assign(const platform::TPersistent& source)
{
    if (auto* s = dynamic_cast<const TELPersist*>(&source)) {
        Enable = s->Enable;
        Storage = s->Storage;
        Key = s->Key;
        Section = s->Section;
        Count = s->Count;
        MaxCount = s->MaxCount;
        return;
    }
    TPersistent::Assign(source);
}

void TELPersist::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Boolean("Enable", Enable).SetDefault(0);
    EnumField(L, "Storage", {"stInifile", "stRegistry"}, Storage).SetDefault(stInifile);
    L.String("Key", Key);
    L.String("Section", Section);
    L.Integer("Count", Count).SetDefault(0);
    L.Boolean("MaxCount", MaxCount).SetDefault(0);
}

// Starts from the full TListBox list, which brings the items, then adds the list's own settings
// and ends with the selection.
void TEditListBox::GetPublished(TPropertyList& L)
{
    TListBox::GetPublished(L);
    ColField(L, "HintColor", HintColor).SetDefault(ColorValue(platform::clWhite));
    L.Boolean("ReturnIsTab", ReturnIsTab).SetDefault(0);
    L.Boolean("ReturnIsClick", ReturnIsClick).SetDefault(0);
    L.Boolean("ReturnIsDblClick", ReturnIsDblClick).SetDefault(0);
    L.Boolean("AutoInsert", AutoInsert).SetDefault(0);
    L.Boolean("AutoDelete", AutoDelete).SetDefault(0);
    // A default has to equal the value a new list starts with, because a value left out of a form
    // is never set on reading. AllowEdit starts true and has default 1, ReturnIsTab starts false
    // and has default 0. Change an initial value in the class and its default here must change
    // too.
    Bool(L, "AllowEdit", this, &TEditListBox::AllowEdit, &TEditListBox::SetAllowEdit).SetDefault(1);
    L.Boolean("LookupIncr", LookupIncr).SetDefault(0);
    L.Boolean("LookupFull", LookupFull).SetDefault(0);
    Enum(L, "ScrollStyle", {"ssNormal", "ssFlat", "ssEncarta"}, this, &TEditListBox::ScrollStyle,
         &TEditListBox::SetScrollStyle)
        .SetDefault(ssNormal);
    Col(L, "ScrollColor", this, &TEditListBox::ScrollColor, &TEditListBox::SetScrollColor).SetDefault(platform::clNone);
    // The default is the system's scroll bar width, asked for whenever the list is built. Where
    // that is 17, a width of 17 is not written, and a list read on another system keeps the width
    // it was created with there.
    Int(L, "ScrollWidth", this, &TEditListBox::ScrollWidth, &TEditListBox::SetScrollWidth)
        .SetDefault(platform::GetSystemMetrics(platform::SM_CXVSCROLL));
    Bool(L, "ScrollHorizontal", this, &TEditListBox::ScrollHorizontal, &TEditListBox::SetScrollHorizontal)
        .SetDefault(1);
    ColField(L, "FocusColor", FocusColor).SetDefault(ColorValue(platform::clWindow));
    Bool(L, "Hovering", this, &TEditListBox::Hovering, &TEditListBox::SetHovering).SetDefault(0);
    L.Object("Persist", [this] { return &Persist; });
    // Written only when there is at least one stop, so a list without columns leaves no empty
    // collection in the form.
    L.Object("TabPositions", [this] { return &TabPositions(); }).SetStored([this] { return TabPositions().Count() > 0; });
    Version(L, GetVersion());
    // After the items it chooses among.
    L.Integer("ItemIndex", [this] { return std::int64_t(ItemIndex()); },
              [this](std::int64_t v) { SetIndexAndScroll(int(v)); })
        .SetDefault(-1);
}

// ---------------------------------------------------------------- parameter tree

void TParamTree::GetPublished(TPropertyList& L)
{
    TCustomTreeView::GetPublished(L);
    Col(L, "ParamColor", this, &TParamTree::ParamColor, &TParamTree::SetParamColor).SetDefault(platform::clGreen);
    Col(L, "SelectionColor", this, &TParamTree::SelectionColor, &TParamTree::SetSelectionColor)
        .SetDefault(ColorValue(platform::clHighlight));
    Col(L, "SelectionFontColor", this, &TParamTree::SelectionFontColor, &TParamTree::SetSelectionFontColor)
        .SetDefault(ColorValue(platform::clHighlightText));
    L.Component("HTMLImages", [this] { return static_cast<platform::TComponent*>(HTMLImages()); },
                [this](platform::TComponent* c) { SetHTMLImages(dynamic_cast<platform::TImageList*>(c)); });
    L.Boolean("ParamListSorted", ParamListSorted).SetDefault(0);
    Bool(L, "ShowSelection", this, &TParamTree::ShowSelection, &TParamTree::SetShowSelection).SetDefault(0);
    L.Boolean("ParamHint", ParamHint).SetDefault(0);
    Col(L, "ShadowColor", this, &TParamTree::ShadowColor, &TParamTree::SetShadowColor)
        .SetDefault(ColorValue(platform::clGray));
    Int(L, "ShadowOffset", this, &TParamTree::ShadowOffset, &TParamTree::SetShadowOffset).SetDefault(1);
    Bool(L, "WordWrap", this, &TParamTree::WordWrap, &TParamTree::SetWordWrap).SetDefault(1);
    Bool(L, "Hover", this, &TParamTree::Hover, &TParamTree::SetHover).SetDefault(1);
    ColField(L, "HoverColor", HoverColor).SetDefault(platform::clGreen);
    ColField(L, "HoverFontColor", HoverFontColor).SetDefault(ColorValue(platform::clWhite));
    L.Boolean("EditAutoSize", EditAutoSize).SetDefault(0);
    Int(L, "LineSpacing", this, &TParamTree::LineSpacing, &TParamTree::SetLineSpacing).SetDefault(0);
    L.String("EmptyParam", EmptyParam).SetStored([this] { return EmptyParam != "?"; });
    L.Boolean("AdvanceOnReturn", AdvanceOnReturn).SetDefault(0);
    L.Boolean("ShowFocusBorder", ShowFocusBorder).SetDefault(1);
    L.Integer("ItemHeight", [this] { return std::int64_t(GetItemHeight()); },
              [this](std::int64_t v) { SetItemHeightEx(int(v)); })
        .SetDefault(16);
    Version(L, GetVersion());
    platform::PublishProperties(L, *this, {"Align", "Anchors", "Color", "Constraints", "Ctl3D", "Enabled", "Font",
                                           "Hint", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
                                           "PopupMenu", "ShowHint", "TabOrder", "TabStop", "Visible"});
    L.Find("TabStop")->SetDefault(1);
    L.Boolean("HotTrack", HotTrack).SetDefault(0);
    Int(L, "Indent", this, &TParamTree::Indent, &TParamTree::SetIndent).SetDefault(19);
    L.Boolean("RowSelect", RowSelect).SetDefault(0);
    Bool(L, "ShowButtons", this, &TParamTree::ShowButtons, &TParamTree::SetShowButtons).SetDefault(1);
    Bool(L, "ShowLines", this, &TParamTree::ShowLines, &TParamTree::SetShowLines).SetDefault(1);
    Bool(L, "ShowRoot", this, &TParamTree::ShowRoot, &TParamTree::SetShowRoot).SetDefault(1);
    L.Boolean("ToolTips", ToolTips).SetDefault(0);
}

void RegisterClasses()
{
    platform::RegisterComponentClasses<TExEdit, TExEditBtn, TUnitExEditBtn, TMoneyEdit, TExMoneyEdit, TExMaskEdit,
                                       TExComboBox, TExToolButton, TExRepeatButton, TExProgress, TEditListBox,
                                       TParamTree, TExSpeedButton>();
}

const platform::TRegisterAtStart registrar(RegisterClasses);

}  // namespace edit
