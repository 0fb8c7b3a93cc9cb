/*
 * Keeps the tables by which a memo colours text: a styler owns a collection of elements, and an
 * element holds keywords, bracket characters or symbols with a font and a background. Element
 * setters and changes to the collection end in the collection's Update, which has the attached
 * memo load the styles again; with no memo attached only the table changes. The concrete stylers
 * fill their tables in their constructors and then clear the Modified flag. Loaded reads that flag
 * to decide whether the table stays, so the order of filling, flagging and loading matters.
 */
#include "widgets/memo/MemoStyler.h"

#include "base/StrUtils.h"
#include "widgets/memo/ExMemo.h"

namespace memo {

using namespace platform;

void TCharStyle::Assign(const TPersistent& source)
{
    // Only another TCharStyle has fields to copy; a source of a different type is left to the base
    // class.
    if (auto* s = dynamic_cast<const TCharStyle*>(&source)) {
        TextColor = s->TextColor;
        BkColor = s->BkColor;
        Style = s->Style;
        return;
    }
    TPersistent::Assign(source);
}

// ---------------------------------------------------------------- elements

TElementStyle::TElementStyle(TElementStyles* collection) : collection_(collection)
{
    font_.SetName("Courier New");
    font_.SetSize(8);
    font_.SetColor(clBlack);
    // The background is taken once, at creation: the memo's colour when the collection has a memo,
    // else white. An element created before a memo is attached therefore starts white.
    bgColor_ = collection && collection->Memo() ? collection->Memo()->BkColor() : clWhite;
}

// Taking an element away counts as a change of the collection, so Delete, Clear and Assign flag it
// through here. The collection is held by plain pointer and must still exist when its elements go.
TElementStyle::~TElementStyle()
{
    if (collection_) collection_->SetModified(true);
}

void TElementStyle::Changed()
{
    if (collection_) collection_->Update();
}

// Sorting is off during the copy and then set back, so this list keeps its own Sorted setting
// whatever the source has. Assign below differs: it takes over the source's setting.
void TElementStyle::SetKeyWords(const base::TStrings& words)
{
    const bool sorted = keyWords_.Sorted();
    keyWords_.SetSorted(false);
    keyWords_.Assign(words);
    keyWords_.SetSorted(sorted);
    Changed();
}

void TElementStyle::SetFont(const TFont& f)
{
    font_.Assign(f);
    Changed();
}

void TElementStyle::SetBGColor(TColor c)
{
    bgColor_ = c;
    Changed();
}

void TElementStyle::SetStyleType(TStyleType t)
{
    styleType_ = t;
    Changed();
}

void TElementStyle::SetBracketStart(char c)
{
    bracketStart_ = c;
    Changed();
}

void TElementStyle::SetBracketEnd(char c)
{
    bracketEnd_ = c;
    Changed();
}

void TElementStyle::SetSymbols(const std::string& s)
{
    symbols_ = s;
    Changed();
}

void TElementStyle::SetInfo(const std::string& s)
{
    info_ = s;
    Changed();
}

std::string TElementStyle::DisplayName() const { return info_.empty() ? "TElementStyle" : info_; }

// collection_ is not copied: the element stays in its own collection and reports there. The fields
// are written directly instead of through the setters, so Changed is called once, when all of them
// are in place.
void TElementStyle::Assign(const TElementStyle& source)
{
    if (&source == this) return;
    keyWords_.SetSorted(false);
    keyWords_.Assign(source.keyWords_);
    keyWords_.SetSorted(source.keyWords_.Sorted());
    font_.Assign(source.font_);
    bgColor_ = source.bgColor_;
    styleType_ = source.styleType_;
    bracketStart_ = source.bracketStart_;
    bracketEnd_ = source.bracketEnd_;
    symbols_ = source.symbols_;
    info_ = source.info_;
    Changed();
}

// A sorted list is searched by Find, where index is needed only to make the call. An unsorted one
// is compared entry by entry, so a miss costs a pass over the whole list.
bool TElementStyle::HasKeyword(const std::string& key) const
{
    if (keyWords_.Sorted()) {
        int index = 0;
        return keyWords_.Find(key, index);
    }
    for (int i = 0; i < keyWords_.Count(); ++i)
        if (base::SameText(keyWords_.Get(i), key)) return true;
    return false;
}

TElementStyle* TElementStyles::Add() { return Insert(Count()); }

// An index outside the range is clamped, not refused: with 3 elements, -2 inserts at 0 and 9
// appends at 3. The collection owns the new element; the pointer is valid until the element is
// deleted, or the list is cleared or assigned. Update runs before the caller has set anything, so
// the memo first loads the element with its defaults.
TElementStyle* TElementStyles::Insert(int index)
{
    if (index < 0) index = 0;
    if (index > Count()) index = Count();
    auto item = std::make_unique<TElementStyle>(this);
    TElementStyle* p = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    Update();
    return p;
}

void TElementStyles::Delete(int index)
{
    // An index outside the range changes nothing and does not make the memo reload.
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    Update();
}

void TElementStyles::Clear()
{
    items_.clear();
    Update();
}

void TElementStyles::Assign(const TElementStyles& source)
{
    // Without this test, assigning a collection to itself would clear the very items about to be
    // copied.
    if (&source == this) return;
    items_.clear();
    for (const auto& s : source.items_) {
        auto item = std::make_unique<TElementStyle>(this);
        // The copy reports its change before it is in items_, so a reload started here does not
        // find it yet. The Update after the loop is what lets the memo load the last element.
        item->Assign(*s);
        items_.push_back(std::move(item));
    }
    Update();
}

void TElementStyles::Update()
{
    if (memo_) memo_->LoadStyle();
}

// Symbol elements contribute each character of their set, bracket elements their two ends; keyword
// elements contribute nothing. With kSymbols loaded ';' is a boundary, while '_' is one only if
// some element names it.
bool TElementStyles::IsWordBoundary(char ch) const
{
    for (const auto& e : items_) {
        if (e->StyleType() == stSymbol && e->Symbols().find(ch) != std::string::npos) return true;
        // Character 0 is excluded so that a bracket element whose ends are 0 does not turn it into
        // a boundary.
        if (e->StyleType() == stBracket && ch != 0 && (ch == e->BracketStart() || ch == e->BracketEnd())) return true;
    }
    return false;
}

// ---------------------------------------------------------------- stylers

TExCustomMemoStyler::TExCustomMemoStyler(TComponent* owner)
    : TComponent(owner),
      commentStyle_(std::make_unique<TCharStyle>(clSilver, clWhite, fsItalic)),
      numberStyle_(std::make_unique<TCharStyle>(clNavy, clWhite, fsBold))
{
}

TExCustomMemoStyler::~TExCustomMemoStyler()
{
    // The memo is told while allStyles_ still exists, since members are destroyed after this body.
    // Notification has cleared the pointer if the memo went first.
    if (TExCustomMemo* m = allStyles_.Memo()) m->StylerGone(this);
}

void TExCustomMemoStyler::SetStyles(const TElementStyles& styles)
{
    allStyles_.Assign(styles);
    Update();
}

// Takes ownership of style for index 1 (comments) and 2 (numbers). For another index nothing is
// stored and the object stays the caller's. Null is ignored, so neither style can become null
// here.
void TExCustomMemoStyler::SetStyle(int index, TCharStyle* style)
{
    if (!style) return;
    // Passing the style already held must be skipped: reset would delete the object and keep a
    // pointer to it.
    if (index == 1 && style != commentStyle_.get()) commentStyle_.reset(style);
    if (index == 2 && style != numberStyle_.get()) numberStyle_.reset(style);
}

void TExCustomMemoStyler::DrawKeyword(TCanvas*, const std::string&, TRect&) {}

void TExCustomMemoStyler::Loaded()
{
    TComponent::Loaded();
    // A table not flagged as modified is emptied. The flag must be read before Clear, because the
    // elements destroyed there set it.
    if (!allStyles_.Modified()) allStyles_.Clear();
    Update();
}

// The flag is read now and put back when the returned function runs, after the base class's own
// step, which may be empty. The function holds this, so the styler must outlive it.
std::function<void()> TExCustomMemoStyler::KeepBeyondSettings()
{
    return [this, then = TComponent::KeepBeyondSettings(), modified = allStyles_.Modified()] {
        if (then) then();
        allStyles_.SetModified(modified);
    };
}

void TExCustomMemoStyler::Notification(TComponent* c, TOperation op)
{
    TComponent::Notification(c, op);
    // The memo is cast to TComponent so that both sides compare as the same base pointer.
    // Forgetting it here keeps later updates and the destructor from calling a memo that is gone.
    if (op == opRemove && allStyles_.Memo() && static_cast<TComponent*>(allStyles_.Memo()) == c)
        allStyles_.SetMemo(nullptr);
}

void TExCustomMemoStyler::Update() { allStyles_.Update(); }

namespace {

// Shared by all the tables below. Quotes are not in it, as the bracket elements make them
// boundaries; '&' is not either, so the HTML keyword "&lt" is not split by this set.
constexpr const char* kSymbols = " ,;:.()[]=-*/^%<>#\r\n";

TElementStyle* AddElement(TExCustomMemoStyler& s, TStyleType type, const std::string& info, TColor color,
                          TFontStyles style = 0)
{
    TElementStyle* e = s.AllStyles().Add();
    e->SetStyleType(type);
    e->SetInfo(info);
    e->Font().SetColor(color);
    e->Font().SetStyle(style);
    return e;
}

void AddKeywords(TElementStyle* e, std::initializer_list<const char*> words)
{
    for (const char* w : words) e->KeyWords().Add(w);
}

// For quotes, where the same character opens and closes.
void SetBracket(TElementStyle* e, char c)
{
    e->SetBracketStart(c);
    e->SetBracketEnd(c);
}

void SetWebCommon(TExCustomMemoStyler& s)
{
    s.LineComment = "//";
    s.MultiCommentLeft = "<!--";
    s.MultiCommentRight = "-->";
    s.DefaultExtension = ".html";
    s.StylerName = "HTML document";
    s.Description = "Web pages";
    s.Filter = "HTML Document (*.htm,*.html)|*.htm;*.html";
}

void AddScriptDefaults(TElementStyle* e)
{
    AddKeywords(e, {"SCRIPT", "OBJECT", "FOR", "IF", "THEN", "THIS", "DO", "WHILE", "BREAK", "{", "}", "(", ")",
                    "SWITCH", "ELSE", "FUNCTION", "WINDOW", "DOCUMENT", ";", "RETURN", "STYLE", "VAR", "WINDOW",
                    "LOCATION"});
}

void AddScriptTail(TExCustomMemoStyler& s, const char* singleQuoteInfo, bool withHtml)
{
    AddScriptDefaults(AddElement(s, stKeyword, "Script Standard Default", clFuchsia, fsBold));
    // The condition covers the AddElement call too: without HTML no empty element is left behind.
    // The table then has 5 elements instead of 6, and those after the script keywords stand one
    // place earlier.
    if (withHtml)
        AddKeywords(AddElement(s, stKeyword, "HTML Standard Default", clFuchsia, fsBold),
                    {"A", "B", "I", "U", "P", "BASE", "BLINK", "LINK", "FONT", "STRONG", "IMG", "BASEFONT",
                     "BGSOUND", "DD", "DEL", "DFN", "DIR", "DIV", "DL", "DT", "COL", "BR", "HR", "COLGROUP", "TABLE",
                     "MULTICOL", "TBODY", "TD", "TEXTAREA", "TFOOT", "TH", "THEAD", "TR", "TT", "CAPTION", "CENTER",
                     "CITE", "CODE", "BLOCKQUOTE", "FORM", "FRAME", "IFRAME", "ILAYER", "FRAMESET", "BUTTON",
                     "LABEL", "LAYER", "OPTION"});
    SetBracket(AddElement(s, stBracket, singleQuoteInfo, clGreen), '\'');
    SetBracket(AddElement(s, stBracket, "Double Quote", clTeal), '"');
    AddElement(s, stSymbol, "Symbols Delimiters", clTeal)->SetSymbols(kSymbols);
    AddKeywords(AddElement(s, stKeyword, "JavaScript Functions", clGreen, fsBold),
                {"alert", "confirm", "prompt", "indexOf", "select", "write", "focus"});
    for (const char* w : {"alert", "confirm", "prompt"}) s.listAuto.Add(w);
    for (const char* h : {"alert(message)", "confirm(message)", "prompt(message,defaultvalue)"})
        s.HintParameter.Parameters.Add(h);
}

}  // namespace

TExHTMLMemoStyler::TExHTMLMemoStyler(TComponent* owner) : TExCustomMemoStyler(owner)
{
    version_ = "1.0";
    SetWebCommon(*this);
    Extensions = "htm;html";
    NumberStyle()->TextColor = clBlack;
    NumberStyle()->Style = 0;
    // Called after the colour and style are set, so that black and plain are the values it finds.
    NumberStyle()->KeepAsDefault();
    AddKeywords(AddElement(*this, stKeyword, "HTML Standard Default", clNavy),
                {"&lt",      "ABREV",    "ACRONYM",   "ADDRESS",   "APPLET",  "AREA",     "AU",      "AUTHOR",
                 "B",        "BANNER",   "BASE",      "BASEFONT",  "BGSOUND", "BIG",      "BLINK",   "BLOCQUOTE",
                 "BODY",     "BQ",       "BR",        "CAPTION",   "CENTER",  "CITE",     "CODE",    "COL",
                 "COLGROUP", "COMMENT",  "CREDIT",    "DEL",       "DFN",     "DIR",      "DIV",     "DL",
                 "DT",       "DD",       "EM",        "EMBED",     "FIG",     "FN",       "FONT",    "FORM",
                 "FRAME",    "FRAMESET", "HEAD",      "H1",        "H2",      "H3",       "H4",      "H5",
                 "H6",       "HR",       "HTML",      "I",         "IFRAME",  "IMG",      "INPUT",   "INS",
                 "ISINDEX",  "KBD",      "LANG",      "LH",        "LI",      "LINK",     "LISTING", "MAP",
                 "MARQUEE",  "MATH",     "MENU",      "META",      "MULTICOL", "NOBR",    "NOFRAMES", "NOTE",
                 "OL",       "OVERLAY",  "P",         "PARAM",     "PERSON",  "PLAINTEXT", "PRE",    "Q",
                 "RANGE",    "SAMP",     "SCRIPT",    "SELECT",    "SMALL",   "SPACER",   "SPOT",    "STRIKE",
                 "STRONG",   "SUB",      "SUP",       "TAB",       "TBODY",   "TEXTAREA", "TEXTFLOW", "TFOOT",
                 "TH",       "THEAD",    "TITLE",     "TT",        "U",       "UL",       "VAR",     "WBR",
                 "XMP",      "DOCTYPE",  "PUBLIC"});
    AddKeywords(AddElement(*this, stKeyword, "HTML Table Keywords", clTeal),
                {"TABLE", "BORDER", "TD", "TR", "STYLE", "BORDERCOLOR", "WIDTH", "ID", "BORDERCOLORLIGHT",
                 "BORDERCOLORDARK"});
    AddKeywords(AddElement(*this, stKeyword, "HTML Link Keywords", clRed), {"A", "HREF"});
    SetBracket(AddElement(*this, stBracket, "Simple Bracket", clBackground), '\'');
    SetBracket(AddElement(*this, stBracket, "Double Bracket", clBlue), '"');
    AddElement(*this, stSymbol, "Symbols Delimiters", clTeal)->SetSymbols(kSymbols);
    // Must stay last: it marks the finished table as unmodified, the state in which Loaded empties
    // it.
    AllStyles().SetModified(false);
}

TExWebMemoStyler::TExWebMemoStyler(TComponent* owner) : TExCustomMemoStyler(owner)
{
    version_ = "1.0";
    SetWebCommon(*this);
    Extensions = "html;htm";
    BlockStart = "{";
    BlockEnd = "}";
    AddScriptTail(*this, "Single Quote", true);
    AllStyles().SetModified(false);
}

TExJSMemoStyler::TExJSMemoStyler(TComponent* owner) : TExCustomMemoStyler(owner)
{
    version_ = "1.0";
    SetWebCommon(*this);
    // These assignments must follow SetWebCommon, whose HTML names and filter they replace. The
    // comment markers it set stay in force.
    Description = "JavaScript";
    Filter = "Javascript Files (*.js)|*.js";
    DefaultExtension = ".js";
    StylerName = "JavaScript";
    Extensions = "js";
    BlockStart = "{";
    BlockEnd = "}";
    AddScriptTail(*this, "Simple Quote", false);
    AllStyles().SetModified(false);
}

// Works on an existing styler, whatever its table holds: the old elements are cleared first, so a
// second call gives the same five elements again, not ten.
void SetupLogStyler(TExCustomMemoStyler& s)
{
    s.LineComment = "//";
    s.MultiCommentLeft = "<!--";
    s.MultiCommentRight = "-->";
    s.CommentStyle()->TextColor = clSilver;
    s.CommentStyle()->BkColor = clWhite;
    s.CommentStyle()->Style = fsItalic;
    s.NumberStyle()->TextColor = clBlack;
    s.NumberStyle()->BkColor = clWhite;
    s.NumberStyle()->Style = 0;
    s.BracketEndsAtLineEnd = true;
    s.AllStyles().Clear();
    AddKeywords(AddElement(s, stKeyword, "ERROR marker", clRed, fsBold), {"ERROR"});
    SetBracket(AddElement(s, stBracket, "Simple Bracket", clBackground), '\'');
    SetBracket(AddElement(s, stBracket, "Double Bracket", clBlue), '"');
    AddElement(s, stSymbol, "Symbols Delimiters", clTeal)->SetSymbols(kSymbols);
    AddKeywords(AddElement(s, stKeyword, "NOTE marker", clBlue, fsBold), {"NOTE"});
    // New elements take the memo's background when one is attached, so white is set on all of them
    // here.
    for (int i = 0; i < s.AllStyles().Count(); ++i) s.AllStyles().Items(i)->SetBGColor(clWhite);
    // Unlike the constructors, this leaves the table flagged as modified, so a later Loaded keeps
    // it.
    s.AllStyles().SetModified(true);
}

}  // namespace memo
