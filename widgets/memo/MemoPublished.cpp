// The published properties of the text editor control, its gutter and active-line settings,
// the stylers and their elements, and the classes a form may hold.
#include <functional>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/StringList.h"
#include "platform/PublishedFields.h"
#include "platform/controls/Published.h"
#include "widgets/memo/Classes.h"
#include "widgets/memo/ExMemo.h"
#include "platform/graphics/ImageList.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoActions.h"
#include "widgets/memo/MemoFind.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoPrint.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoSource.h"
#include "widgets/memo/MemoStyler.h"

namespace memo {

using platform::TPropertyList;
using platform::TPropInfo;
using namespace platform::published;

namespace {

// Describes to the form reader and writer which properties the editor, its parts, the stylers and
// the dialogs have, how to get and set them, and when a value is left out of a saved form. Each
// GetPublished calls its base class first and then adds entries or adjusts inherited ones found by
// name, so an entry must be listed before Find looks it up. Defaults and stored tests have to
// match what the constructors set, since an omitted value comes back as the constructor's.
// RegisterClasses makes the classes known by name at program start. ColorValue widens through a
// signed 32-bit number, so a colour with its top bit set becomes negative.
std::int64_t ColorValue(platform::TColor c) { return std::int64_t(std::int32_t(c)); }

// An editor's text as "Lines": written as paragraphs, rows word wrap cut being no line breaks.
// The lines are asked for each time: an editor bound to a source shows the source's.
platform::TPropInfo& PublishLines(TPropertyList& L, std::function<TExMemoStrings*()> lines)
{
    // Both lambdas hold their own copy of the lines function, because they are called long after
    // this function has returned.
    return L.Strings(
        "Lines", [lines] { return lines()->Paragraphs(); },
        [lines](std::vector<std::string> read) {
            // Asked for once per read, so that clearing and filling work on the same list.
            TExMemoStrings* to = lines();
            to->BeginUpdate();
            // What was read replaces the text. Without this, the empty line a new editor holds
            // would stay in front of it.
            to->Clear();
            for (const std::string& l : read) to->Add(l);
            to->EndUpdate();
        });
}

// The four names go with the mask 15u in TCharStyle::GetPublished, one bit each; a fifth name
// would need a wider mask.
const std::vector<std::string> kFontStyles{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// A character setting written as its code.
TPropInfo& CharSetting(TPropertyList& L, const std::string& name, std::function<char()> get,
                       std::function<void(char)> set)
{
    // Going through unsigned char keeps the code within 0 to 255: a char holding 0xE9 is given as
    // 233, where a signed char would give -23.
    TPropInfo& p = L.Integer(name, [get] { return std::int64_t(static_cast<unsigned char>(get())); },
                             [set](std::int64_t v) { set(char(v)); }, platform::otUByte);
    // The entry is made as an integer and then marked as a character, so the getter and setter
    // above still deal in codes. The default 0 means that no character is set.
    p.Kind = platform::tkChar;
    return p.SetDefault(0);
}

}  // namespace

void TCharStyle::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    ColField(L, "TextColor", TextColor);
    ColField(L, "BkColor", BkColor);
    // Bits beyond the four named styles are masked off on reading. The default is the object's own
    // defaultStyle_ rather than a constant, so two styles of this class can omit different values.
    L.Set("Style", kFontStyles, [this] { return std::uint32_t(Style); },
          [this](std::uint32_t v) { Style = platform::TFontStyles(v & 15u); })
        .SetDefault(defaultStyle_);
}

// A source of another class is ignored without an error, unlike in TPrintOptions::Assign, which
// throws.
void TElementStyle::Assign(const platform::TPersistent& source)
{
    if (auto* s = dynamic_cast<const TElementStyle*>(&source)) Assign(*s);
}

void TElementStyle::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // Hands out the live keyword list itself, with no setter of its own, so reading works on that
    // object.
    L.Strings("KeyWords", [this] { return static_cast<base::TStrings*>(&KeyWords()); });
    L.Object("Font", [this] { return &Font(); });
    Col(L, "BGColor", this, &TElementStyle::BGColor, &TElementStyle::SetBGColor);
    // The names come without values, so their order is the only link to the enum and has to follow
    // it.
    Enum(L, "StyleType", {"stKeyword", "stBracket", "stSymbol"}, this, &TElementStyle::StyleType,
         &TElementStyle::SetStyleType)
        .SetDefault(stKeyword);
    // The brackets are single characters, and an element without them has code 0, which is the
    // default and so needs no writing.
    CharSetting(L, "BracketStart", [this] { return BracketStart(); }, [this](char c) { SetBracketStart(c); });
    CharSetting(L, "BracketEnd", [this] { return BracketEnd(); }, [this](char c) { SetBracketEnd(c); });
    Str(L, "Symbols", this, &TElementStyle::Symbols, &TElementStyle::SetSymbols);
    Str(L, "Info", this, &TElementStyle::Info, &TElementStyle::SetInfo);
}

// Lists what the stylers have in common. The texts are bound straight to their fields, so reading
// one runs no setter. The predefined stylers call this first and then attach their own stored
// tests to these entries by name, so renaming one here breaks their lookup.
void TExCustomMemoStyler::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.String("LineComment", LineComment);
    L.String("MultiCommentLeft", MultiCommentLeft);
    L.String("MultiCommentRight", MultiCommentRight);
    L.Object("CommentStyle", [this] { return CommentStyle(); });
    L.Object("NumberStyle", [this] { return NumberStyle(); });
    L.Object("listAuto", [this] { return &listAuto; });
    platform::published::Version(L, Version());
    L.String("Description", Description);
    L.String("Filter", Filter);
    L.String("DefaultExtension", DefaultExtension);
    L.String("StylerName", StylerName);
    L.String("Extensions", Extensions);
}

// Adds the element list, which takes the form of a collection and so needs its own reader and
// writer. A styler without elements writes nothing for it.
void TExCustomMemoStyler::DefineProperties(platform::TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    // The elements in a collection's form: read ones replace the styler's own.
    Filer->DefineProperty(
        "AllStyles",
        [this](platform::TReader& r) {
            // The marker that opens a collection must be taken off the stream before ReadItems can
            // read the items; any other kind of value stops the loading.
            if (r.ReadValue() != platform::vaCollection) throw platform::EReadError("Invalid property value");
            // The constructor may already have filled the list. Without clearing, a styler with 5
            // elements of its own that reads 6 would end up with 11.
            allStyles_.Clear();
            allStyles_.SetModified(true);
            // For each item in the stream a new element is added to the list and then filled, so
            // the stream's order is kept.
            r.ReadItems([this] { return static_cast<platform::TPersistent*>(allStyles_.Add()); });
            // Comes after the last item, so the styler is refreshed once with the complete list
            // instead of after every element.
            Update();
        },
        [this](platform::TWriter& w) {
            // Gathers pointers only; the elements remain owned by the list.
            std::vector<platform::TPersistent*> items;
            for (int i = 0; i < allStyles_.Count(); ++i) items.push_back(allStyles_.Items(i));
            w.WriteItems(items);
        },
        allStyles_.Count() > 0);
}

namespace {

// A predefined styler's texts are written where they differ from its constructor's.
void Presets(TPropertyList& L, std::initializer_list<std::pair<const char*, const char*>> presets)
{
    for (const auto& [name, value] : presets) {
        // The result is used without a test, so each name given must already be in the list.
        TPropInfo* p = L.Find(name);
        // The getter and the text are copied into the test, which outlives the initializer list.
        // With the preset "js", Extensions is left out while it reads "js" and written once it is
        // "js;mjs". A preset that differs from the constructor's text would lose values: one equal
        // to the preset would be omitted and come back as the constructor's.
        p->SetStored([get = p->GetStr, value = std::string(value)] { return get() != value; });
    }
}

// Sets the comment texts shared by the three predefined stylers, and the block marks for those
// that have them. The comment entries come from TExCustomMemoStyler::GetPublished, which must have
// run before.
void CommentsAndBlocks(TPropertyList& L, TExCustomMemoStyler* s, bool blocks)
{
    if (blocks) {
        // The base class does not list the block marks, so they have to be added before Presets
        // looks for them below.
        L.String("BlockStart", s->BlockStart);
        L.String("BlockEnd", s->BlockEnd);
    }
    Presets(L, {{"LineComment", "//"}, {"MultiCommentLeft", "<!--"}, {"MultiCommentRight", "-->"}});
    if (blocks) Presets(L, {{"BlockStart", "{"}, {"BlockEnd", "}"}});
}

}  // namespace

// Has no blocks, so BlockStart and BlockEnd do not appear among its properties.
void TExHTMLMemoStyler::GetPublished(TPropertyList& L)
{
    TExCustomMemoStyler::GetPublished(L);
    CommentsAndBlocks(L, this, false);
    Presets(L, {{"Description", "Web pages"}, {"Filter", "HTML Document (*.htm,*.html)|*.htm;*.html"},
                {"DefaultExtension", ".html"}, {"StylerName", "HTML document"}, {"Extensions", "htm;html"}});
}

// Differs from TExHTMLMemoStyler only in the order of Extensions. The test compares whole texts,
// so "htm;html" counts as changed here although it names the same two.
void TExWebMemoStyler::GetPublished(TPropertyList& L)
{
    TExCustomMemoStyler::GetPublished(L);
    CommentsAndBlocks(L, this, false);
    Presets(L, {{"Description", "Web pages"}, {"Filter", "HTML Document (*.htm,*.html)|*.htm;*.html"},
                {"DefaultExtension", ".html"}, {"StylerName", "HTML document"}, {"Extensions", "html;htm"}});
}

// Passes true for blocks, so the braces become properties that are written only when changed.
void TExJSMemoStyler::GetPublished(TPropertyList& L)
{
    TExCustomMemoStyler::GetPublished(L);
    CommentsAndBlocks(L, this, true);
    Presets(L, {{"Description", "JavaScript"}, {"Filter", "Javascript Files (*.js)|*.js"},
                {"DefaultExtension", ".js"}, {"StylerName", "JavaScript"}, {"Extensions", "js"}});
}

// ---------------------------------------------------------------- the editor

void TExGutter::GetPublished(TPropertyList& L)
{
    // Values that go through a setter here get the same treatment when a form is read as when a
    // program sets them.
    TPersistent::GetPublished(L);
    Bool(L, "Visible", this, &TExGutter::Visible, &TExGutter::SetVisible).SetDefault(1);
    Int(L, "GutterWidth", this, &TExGutter::GutterWidth, &TExGutter::SetGutterWidth).SetDefault(45);
    // Stored like any other setting: a margin other than 45 travels.
    Int(L, "GutterMargin", this, &TExGutter::GutterMargin, &TExGutter::SetGutterMargin).SetDefault(45);
    // The colours the theme gives a memo that follows it.
    const auto themed = [this](platform::TPropInfo& p) {
        // A gutter without a memo has no theme settings to ask, and its colours then keep just the
        // fixed defaults.
        if (memo_) memo_->ThemedSettings().Govern(p);
    };
    // The default is attached first, so the entry handed to Govern is already complete.
    themed(Col(L, "GutterColor", this, &TExGutter::GutterColor, &TExGutter::SetGutterColor)
               .SetDefault(ColorValue(platform::clBtnFace)));
    themed(Col(L, "GutterColorTo", this, &TExGutter::GutterColorTo, &TExGutter::SetGutterColorTo)
               .SetDefault(ColorValue(platform::clWhite)));
    Bool(L, "ShowLineNumbers", this, &TExGutter::ShowLineNumbers, &TExGutter::SetShowLineNumbers).SetDefault(1);
    Int(L, "LineNumberStart", this, &TExGutter::LineNumberStart, &TExGutter::SetLineNumberStart).SetDefault(1);
    Col(L, "LineNumberTextColor", this, &TExGutter::LineNumberTextColor, &TExGutter::SetLineNumberTextColor)
        .SetDefault(platform::clBlack);
    Int(L, "DigitCount", this, &TExGutter::DigitCount, &TExGutter::SetDigitCount).SetDefault(4);
    Bool(L, "ShowLeadingZeros", this, &TExGutter::ShowLeadingZeros, &TExGutter::SetShowLeadingZeros).SetDefault(0);
    Str(L, "NumberSuffix", this, &TExGutter::NumberSuffix, &TExGutter::SetNumberSuffix);
    L.Object("Font", [this] { return &Font(); });
}

// The two switches are off by default, so a form that never used the active line stores nothing
// for them. The colour defaults pass through ColorValue because the getters' values are compared
// as signed numbers.
void TExActiveLineSettings::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    Bool(L, "ShowActiveLine", this, &TExActiveLineSettings::ShowActiveLine, &TExActiveLineSettings::SetShowActiveLine)
        .SetDefault(0);
    Bool(L, "ShowActiveLineIndicator", this, &TExActiveLineSettings::ShowActiveLineIndicator,
         &TExActiveLineSettings::SetShowActiveLineIndicator)
        .SetDefault(0);
    Col(L, "ActiveLineColor", this, &TExActiveLineSettings::ActiveLineColor,
        &TExActiveLineSettings::SetActiveLineColor)
        .SetDefault(ColorValue(platform::clNavy));
    Col(L, "ActiveLineTextColor", this, &TExActiveLineSettings::ActiveLineTextColor,
        &TExActiveLineSettings::SetActiveLineTextColor)
        .SetDefault(ColorValue(platform::clYellow));
    Bool(L, "ActiveLineAtCursor", this, &TExActiveLineSettings::ActiveLineAtCursor,
         &TExActiveLineSettings::SetActiveLineAtCursor)
        .SetDefault(0);
}

// Delay and ShowImages go through setters; the other simple settings are bound to their fields, so
// reading them has no further effect on the object.
void TAutoCompletion::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Boolean("Active", Active).SetDefault(1);
    L.Boolean("AutoDisplay", AutoDisplay).SetDefault(1);
    Int(L, "Delay", this, &TAutoCompletion::Delay, &TAutoCompletion::SetDelay).SetDefault(500);
    L.Integer("Width", Width).SetDefault(200);
    L.Integer("Height", Height).SetDefault(100);
    L.Boolean("SizeDropDown", SizeDropDown).SetDefault(1);
    ColField(L, "Color", Color).SetDefault(ColorValue(platform::clWindow));
    L.Object("Font", [this] { return &Font(); });
    Bool(L, "ShowImages", this, &TAutoCompletion::ShowImages, &TAutoCompletion::SetShowImages).SetDefault(0);
    // Colours have red in the lowest byte: 0x808000 is teal, 0xFF0000 blue, 0x0000FF red and
    // 0x800000 navy.
    ColField(L, "ColorIdentifier", ColorIdentifier).SetDefault(0x808000);
    ColField(L, "ColorVar", ColorVar).SetDefault(0xFF0000);
    ColField(L, "ColorProp", ColorProp).SetDefault(0x808000);
    ColField(L, "ColorEvent", ColorEvent).SetDefault(0x0000FF);
    ColField(L, "ColorMethod", ColorMethod).SetDefault(0x800000);
    ColField(L, "ColorFunc", ColorFunc).SetDefault(0x800000);
    ColField(L, "ColorProc", ColorProc).SetDefault(0x800000);
}

void TAutoCorrect::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Boolean("Active", Active).SetDefault(1);
    // Each list is taken by value and moved into the field, so it is replaced whole. The two lists
    // are read independently of one another.
    L.Strings("OldValue", [this] { return OldValue; }, [this](std::vector<std::string> v) { OldValue = std::move(v); });
    L.Strings("NewValue", [this] { return NewValue; }, [this](std::vector<std::string> v) { NewValue = std::move(v); });
}

void TPrintOptions::Assign(const platform::TPersistent& source)
{
    // Callers that know only the base type end up here. After the cast, the call below picks the
    // overload for TPrintOptions, which copies the fields, so this does not call itself.
    auto* o = dynamic_cast<const TPrintOptions*>(&source);
    if (!o) throw base::EInvalidCast("Invalid class typecast");
    Assign(*o);
}

// An empty JobName is kept empty here. The substitute title is chosen in Print alone, so it never
// gets into a saved form.
void TPrintOptions::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.String("JobName", JobName);
    L.String("Title", Title);
    L.Boolean("PageNr", PageNr).SetDefault(0);
    L.Boolean("PrintLineNumbers", PrintLineNumbers).SetDefault(0);
    L.Integer("MarginLeft", MarginLeft).SetDefault(0);
    L.Integer("MarginRight", MarginRight).SetDefault(0);
    L.Integer("MarginTop", MarginTop).SetDefault(0);
    L.Integer("MarginBottom", MarginBottom).SetDefault(0);
    L.String("PagePrefix", PagePrefix);
}

// The transparent colour is written only when there is a bitmap whose mode is tmFixed. In other
// cases it is derived from the picture, and storing it would turn a derived value into a set one.
void TExMarkerList::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // A component of another kind makes the cast give null, so the setter then receives null as if
    // no image list had been chosen. The other component properties below work the same way.
    L.Component("MarkerImageList", [this] { return static_cast<platform::TComponent*>(MarkerImageList()); },
                [this](platform::TComponent* c) { SetMarkerImageList(dynamic_cast<platform::TImageList*>(c)); });
    Int(L, "DefaultMarkerImageIndex", this, &TExMarkerList::DefaultMarkerImageIndex,
        &TExMarkerList::SetDefaultMarkerImageIndex)
        .SetDefault(-1);
    Bool(L, "UseDefaultMarkerImageIndex", this, &TExMarkerList::UseDefaultMarkerImageIndex,
         &TExMarkerList::SetUseDefaultMarkerImageIndex)
        .SetDefault(0);
    // Read from the picture's corner until a colour is set.
    Col(L, "ImageTransparentColor", this, &TExMarkerList::ImageTransparentColor,
        &TExMarkerList::SetImageTransparentColor)
        .SetStored([this] { return Bitmap() && Bitmap()->TransparentMode() == platform::tmFixed; });
}

// Lists the properties of the editor a form can hold. Parts such as the gutter are handed out as
// live objects without setters, so reading fills the existing part instead of replacing it.
// Settings bound to a field change silently, while those with accessors run the setter. The
// defaults repeat the constructor's values, so a change to one calls for a change to the other.
void TExMemo::GetPublished(TPropertyList& L)
{
    TExCustomMemo::GetPublished(L);
    Bool(L, "AcceptFiles", this, &TExMemo::AcceptFiles, &TExMemo::SetAcceptFiles).SetDefault(0);
    // The cast gives the lambda the return type TPersistent*, the common base by which the list
    // handles parts of different classes.
    L.Object("ActiveLineSettings", [this] { return static_cast<platform::TPersistent*>(ActiveLineSettings()); });
    L.Object("AutoCompletion", [this] { return static_cast<platform::TPersistent*>(AutoCompletion()); });
    L.Component("AutoCompletionListImages",
                [this] { return static_cast<platform::TComponent*>(AutoCompletionListImages()); },
                [this](platform::TComponent* c) { SetAutoCompletionListImages(dynamic_cast<platform::TImageList*>(c)); });
    L.Object("AutoCorrect", [this] { return static_cast<platform::TPersistent*>(&AutoCorrect()); });
    Enum(L, "AutoHintParameters", {"hpAuto", "hpManual", "hpNone"}, this, &TExMemo::AutoHintParameters,
         &TExMemo::SetAutoHintParameters)
        .SetDefault(hpAuto);
    Int(L, "AutoHintParameterDelay", this, &TExMemo::AutoHintParameterDelay, &TExMemo::SetAutoHintParameterDelay)
        .SetDefault(2500);
    // AutoHintParameterPosition is a plain field, hence EnumField rather than Enum; the order of
    // the names still has to follow the enum.
    EnumField(L, "AutoHintParameterPosition", {"hpBelowCode", "hpAboveCode"}, AutoHintParameterPosition)
        .SetDefault(hpBelowCode);
    L.Boolean("AutoIndent", AutoIndent).SetDefault(1);
    L.Boolean("AutoExpand", AutoExpand).SetDefault(1);
    L.Boolean("AutoThemeAdapt", AutoThemeAdapt).SetDefault(0);
    L.Boolean("BlockShow", BlockShow).SetDefault(1);
    ColField(L, "BlockColor", BlockColor).SetDefault(ColorValue(platform::clAqua));
    ColField(L, "BlockLineColor", BlockLineColor).SetDefault(platform::clNone);
    Col(L, "BkColor", this, &TExMemo::BkColor, &TExMemo::SetBkColor).SetDefault(ColorValue(platform::clWhite));
    Enum(L, "BorderStyle", {"bsNone", "bsSingle"}, this, &TExMemo::BorderStyle, &TExMemo::SetBorderStyle)
        .SetDefault(platform::bsSingle);
    Col(L, "BreakpointColor", this, &TExMemo::BreakpointColor, &TExMemo::SetBreakpointColor)
        .SetDefault(ColorValue(platform::clRed));
    Col(L, "BreakpointTextColor", this, &TExMemo::BreakpointTextColor, &TExMemo::SetBreakpointTextColor)
        .SetDefault(ColorValue(platform::clWhite));
    Bool(L, "CaseSensitive", this, &TExMemo::CaseSensitive, &TExMemo::SetCaseSensitive).SetDefault(0);
    // These come from the control base class and are added by name. The editor's defaults differ
    // from the inherited ones, so they are set right after, once Find can see the entries.
    platform::PublishProperties(L, *this, {"Ctl3D", "Cursor"});
    L.Find("Ctl3D")->SetDefault(0);
    L.Find("Cursor")->SetDefault(platform::crIBeam);
    L.Boolean("DelErase", DelErase).SetDefault(1);
    L.Boolean("EnhancedHomeKey", EnhancedHomeKey).SetDefault(0);
    platform::PublishProperties(L, *this, {"Font"});
    // The editor's own font ("COURIER NEW"): written whenever it differs from the one it was built with.
    L.Find("Font")->Stored = nullptr;
    L.Object("Gutter", [this] { return static_cast<platform::TPersistent*>(Gutter()); });
    Bool(L, "HiddenCaret", this, &TExMemo::HiddenCaret, &TExMemo::SetHiddenCaret).SetDefault(0);
    Bool(L, "HideSelection", this, &TExMemo::HideSelection, &TExMemo::SetHideSelection).SetDefault(1);
    // A new editor holds one empty line, which is not written; no line at all is.
    // Written as paragraphs: rows word wrap cut are no line breaks of the text.
    PublishLines(L, [this] { return Lines(); })
        .SetStored([this] {
        // An editor with no lines is written, as is one whose single line holds text; one empty
        // line is not. Get(0) is reached only when the count is exactly 1, so an empty list is
        // never indexed.
        return Lines()->Count() != 1 || !Lines()->Get(0).empty();
    });
    L.Object("MarkerList", [this] { return static_cast<platform::TPersistent*>(MarkerList()); });
    // Checker, source and styler are separate components that the editor only refers to, so they
    // are published as references and not as parts written inside it.
    L.Component("MemoChecker", [this] { return static_cast<platform::TComponent*>(MemoChecker()); },
                [this](platform::TComponent* c) { SetMemoChecker(dynamic_cast<TExMemoChecker*>(c)); });
    // Once a source is attached, the Lines entry above shows the source's text, because it asks
    // for the list at every use.
    L.Component("MemoSource", [this] { return static_cast<platform::TComponent*>(MemoSource()); },
                [this](platform::TComponent* c) { SetMemoSource(dynamic_cast<TExMemoSource*>(c)); });
    L.Object("PrintOptions", [this] { return static_cast<platform::TPersistent*>(PrintOptions()); });
    L.Boolean("ReadOnly", ReadOnly).SetDefault(0);
    Int(L, "RightMargin", this, &TExMemo::RightMargin, &TExMemo::SetRightMargin).SetDefault(80);
    Col(L, "RightMarginColor", this, &TExMemo::RightMarginColor, &TExMemo::SetRightMarginColor).SetDefault(0xE2E2E2);
    Enum(L, "ScrollBars", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, this, &TExMemo::ScrollBars,
         &TExMemo::SetScrollBars)
        .SetDefault(ssBoth);
    L.Boolean("ScrollHint", ScrollHint).SetDefault(0);
    EnumField(L, "ScrollMode", {"smAuto", "smStrict"}, ScrollMode).SetDefault(smAuto);
    Col(L, "SelColor", this, &TExMemo::SelColor, &TExMemo::SetSelColor).SetDefault(ColorValue(platform::clWhite));
    Col(L, "SelBkColor", this, &TExMemo::SelBkColor, &TExMemo::SetSelBkColor).SetDefault(ColorValue(platform::clNavy));
    L.Boolean("ShowRightMargin", ShowRightMargin).SetDefault(1);
    L.Boolean("SmartTabs", SmartTabs).SetDefault(0);
    // The property is named SyntaxStyles and read by that getter, but set through SetMemoStyler.
    L.Component("SyntaxStyles", [this] { return static_cast<platform::TComponent*>(SyntaxStyles()); },
                [this](platform::TComponent* c) { SetMemoStyler(dynamic_cast<TExCustomMemoStyler*>(c)); });
    Int(L, "TabSize", this, &TExMemo::TabSize, &TExMemo::SetTabSize).SetDefault(4);
    L.Boolean("TrimTrailingSpaces", TrimTrailingSpaces).SetDefault(0);
    Int(L, "UndoLimit", this, &TExMemo::UndoLimit, &TExMemo::SetUndoLimit).SetDefault(100);
    Bool(L, "UrlAware", this, &TExMemo::UrlAware, &TExMemo::SetUrlAware).SetDefault(1);
    L.Object("UrlStyle", [this] { return static_cast<platform::TPersistent*>(UrlStyle()); });
    Bool(L, "UseStyler", this, &TExMemo::UseStyler, &TExMemo::SetUseStyler).SetDefault(1);
    platform::published::Version(L, Version());
    L.Boolean("WantTab", WantTab).SetDefault(1);
    Enum(L, "WordWrap", {"wwNone", "wwClientWidth", "wwRightMargin"}, this, &TExMemo::WordWrap, &TExMemo::SetWordWrap)
        .SetDefault(wwNone);
    platform::PublishProperties(L, *this, {"Align", "Anchors", "Enabled", "PopupMenu", "ShowHint", "TabOrder",
                                           "TabStop", "Visible"});
    // Overrides the inherited default, so only an editor taken out of the tab order stores this
    // value.
    L.Find("TabStop")->SetDefault(1);
}

// Holds text and a styler for editors to share. Its Lines entry gets no stored test here, unlike
// the editor's, which leaves out a single empty line.
void TExMemoSource::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.Component("SyntaxStyler", [this] { return static_cast<platform::TComponent*>(SyntaxStyler()); },
                [this](platform::TComponent* c) { SetSyntaxStyler(dynamic_cast<TExCustomMemoStyler*>(c)); });
    PublishLines(L, [this] { return Lines(); });
    Bool(L, "ReadOnly", this, &TExMemoSource::ReadOnly, &TExMemoSource::SetReadOnly).SetDefault(0);
}

namespace {

// A text setting written where it differs from the one the constructor gave.
TPropInfo& TextWithDefault(TPropertyList& L, const std::string& name, std::string& field, std::string def)
{
    // The test refers to the field itself and so compares its current text at each write; the
    // object must outlive the property list. The default text is moved into the test and owned by
    // it.
    return L.String(name, field).SetStored([&field, def = std::move(def)] { return field != def; });
}

}  // namespace

void TExMemoFindDialog::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    // The text must equal the one the constructor gives, letter for letter, or the unchanged
    // message would be written to every form.
    TextWithDefault(L, "NotFoundMessage", NotFoundMessage,
                    "Finished searching the document. The search item was not found.");
    L.Boolean("DisplayMessage", DisplayMessage).SetDefault(1);
    // Read as the dialog's text, so that what was read reads back before any Execute.
    L.String("FindText", [this] { return FindText(); },
             [this](const std::string& v) {
                 // The text is kept in two places, the component and the dialog it wraps, and both
                 // must be set to agree. This needs dialog_ to exist before a form is read.
                 SetFindText(v);
                 dialog_->SetFindText(v);
             });
    L.Component("ExMemo", [this] { return static_cast<platform::TComponent*>(ExMemo()); },
                [this](platform::TComponent* c) { SetExMemo(dynamic_cast<TExCustomMemo*>(c)); });
}

void TExMemoFindReplaceDialog::GetPublished(TPropertyList& L)
{
    TExMemoFindDialog::GetPublished(L);
    // The inherited test compares with the find dialog's longer message, by which this class's own
    // "Text not found" would count as changed. Replacing the test keeps the unchanged message out
    // of the form.
    L.Find("NotFoundMessage")->SetStored([this] { return NotFoundMessage != "Text not found"; });
    L.String("ReplaceText", [this] { return ReplaceText(); },
             [this](const std::string& v) {
                 SetReplaceText(v);
                 // The cast is unchecked, so it relies on this class having created its dialog_ as
                 // a TReplaceDialog.
                 static_cast<platform::TReplaceDialog*>(dialog_)->SetReplaceText(v);
             });
}

// A form names its components by class, so a new component must be added here before a form can
// hold it. Parts such as the gutter or print options are not listed, since their owners create
// them.
void RegisterClasses()
{
    platform::RegisterComponentClasses<TExMemo, TExHTMLMemoStyler, TExWebMemoStyler, TExJSMemoStyler>();
    platform::RegisterComponentClasses<TExMemoSource, TExMemoFindDialog, TExMemoFindReplaceDialog,
                                       TExMemoCapitalChecker, TExMemoCut, TExMemoCopy, TExMemoPaste, TExMemoSelectAll,
                                       TExMemoUndo, TExMemoRedo, TExMemoDelete>();
}

// Its constructor runs during static initialization and takes the function to register with, so
// the program needs no explicit call. The order relative to objects in other source files is not
// fixed.
const platform::TRegisterAtStart registrar(RegisterClasses);

}  // namespace memo
