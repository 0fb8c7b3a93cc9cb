// The published properties of the edit controls, in the order their Parts list them, and the
// classes a form may hold.
#include <string>
#include <vector>

#include "base/StringList.h"
#include "platform/PublishedFields.h"
#include "platform/controls/Published.h"
#include "widgets/edit/ExEdit.h"

namespace edit {

using platform::TPropertyList;
using platform::TPropInfo;
using namespace platform::published;

namespace {

const std::vector<std::string> kEditTypes{"etString", "etNumeric",  "etFloat", "etUppercase", "etMixedCase",
                                          "etLowerCase", "etPassword", "etMoney", "etRange",     "etHex",
                                          "etAlphaNumeric", "etValidChars"};
const std::vector<std::string> kEditAligns{"eaLeft", "eaRight", "eaDefault", "eaCenter"};
const std::vector<std::string> kLabelPositions{"lpLeftTop",     "lpLeftCenter",     "lpLeftBottom",
                                               "lpTopLeft",     "lpBottomLeft",     "lpLeftTopLeft",
                                               "lpLeftCenterLeft", "lpLeftBottomLeft", "lpTopCenter",
                                               "lpBottomCenter"};

std::int64_t ColorValue(platform::TColor c) { return std::int64_t(std::int32_t(c)); }

}  // namespace

void TLookupSettings::Assign(const platform::TPersistent& source)
{
    if (auto* s = dynamic_cast<const TLookupSettings*>(&source)) {
        DisplayList->Assign(*s->DisplayList);
        ValueList->Assign(*s->ValueList);
        DisplayCount = s->DisplayCount;
        Color = s->Color;
        Enabled = s->Enabled;
        numChars_ = s->numChars_;
        CaseSensitive = s->CaseSensitive;
        History = s->History;
        Multi = s->Multi;
        Separator = s->Separator;
        return;
    }
    TPersistent::Assign(source);
}

void TLookupSettings::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Strings("DisplayList", [this] { return static_cast<base::TStrings*>(DisplayList.get()); });
    L.Strings("ValueList", [this] { return static_cast<base::TStrings*>(ValueList.get()); });
    L.Integer("DisplayCount", DisplayCount).SetDefault(4);
    ColField(L, "Color", Color).SetDefault(ColorValue(platform::clWindow));
    L.Boolean("Enabled", Enabled).SetDefault(0);
    Int(L, "NumChars", this, &TLookupSettings::NumChars, &TLookupSettings::SetNumChars).SetDefault(2);
    L.Boolean("CaseSensitive", CaseSensitive).SetDefault(0);
    L.Boolean("History", History).SetDefault(0);
    L.Boolean("Multi", Multi).SetDefault(0);
    TPropInfo& sep = L.Integer("Separator", [this] { return std::int64_t(static_cast<unsigned char>(Separator)); },
                               [this](std::int64_t v) { Separator = char(v); }, platform::otUByte);
    sep.Kind = platform::tkChar;
    sep.SetDefault(';');
}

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
    EnumField(L, "Location", {"plInifile", "plRegistry"}, Location).SetDefault(plInifile);
}

void TExEdit::GetPublished(TPropertyList& L)
{
    TCustomEdit::GetPublished(L);
    L.Object("LabelFont", [this] { return LabelFont(); });
    Enum(L, "LabelPosition", kLabelPositions, this, &TExEdit::LabelPosition, &TExEdit::SetLabelPosition)
        .SetDefault(lpLeftTop);
    Int(L, "LabelMargin", this, &TExEdit::LabelMargin, &TExEdit::SetLabelMargin).SetDefault(4);
    Bool(L, "LabelTransparent", this, &TExEdit::LabelTransparent, &TExEdit::SetLabelTransparent).SetDefault(0);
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
    EnumField(L, "FocusAlign", kEditAligns, FocusAlign).SetDefault(eaDefault);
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
    platform::PublishProperties(L, *this, {"Anchors", "AutoSelect", "AutoSize", "BiDiMode", "BorderStyle",
                                           "Color", "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode",
                                           "Enabled", "Font", "HideSelection", "Hint", "ImeMode", "ImeName",
                                           "MaxLength", "OEMConvert", "ParentBiDiMode", "ParentColor", "ParentCtl3D",
                                           "ParentFont", "ParentShowHint", "PasswordChar", "PopupMenu", "ReadOnly",
                                           "ShowHint", "TabOrder", "TabStop", "Visible"});
    L.Find("TabStop")->SetDefault(1);
    // Last: the stored text is formatted by the type, precision, prefix and suffix read before it.
    L.String("Text", [this] { return GetText(); }, [this](const std::string& v) { SetText(v); });
}

namespace {

template <class T>
void One(const char* name)
{
    platform::RegisterClass(name, [](platform::TComponent* owner) -> platform::TComponent* { return new T(owner); });
}

const struct Registrar {
    Registrar() { One<TExEdit>("TExEdit"); }
} registrar;

}  // namespace

}  // namespace edit
