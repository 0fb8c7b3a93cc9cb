/*
 * Builds a full string list of UTF-16 texts on five operations that a descendant supplies:
 * reading, counting, clearing, deleting and inserting. Adding, moving, text and comma-text
 * conversion, name=value access, assignment and streaming all reduce to these and to a few
 * overridable methods. Operations that make several changes bracket them with BeginUpdate and
 * EndUpdate, so a descendant hears of one update, not many. The 8-bit view stores no items; it
 * converts each text on the way in or out of the wide list it refers to.
 */
#include "widgets/grid/WideStrings.h"

#include "base/Checked.h"
#include "base/ScopeGuard.h"
#include "platform/Streaming.h"

#include "base/Exception.h"
#include "platform/Types.h"

namespace grid {

namespace {

// Counts the NUL character too, so CommaText quotes an item that contains one.
bool IsBlankOrControl(char16_t c) { return c <= 32; }
bool IsSkippable(char16_t c) { return c >= 1 && c <= 32; }

// Runs BeginUpdate/EndUpdate around a scope, also when it raises.
template <class List>
class Update {
public:
    // Holds a reference only, so the list must outlive the scope. Scopes may nest, as the list
    // counts them.
    explicit Update(List& l) : l_(l) { l_.BeginUpdate(); }
    ~Update() { l_.EndUpdate(); }

private:
    List& l_;
};

}  // namespace

// The 8-bit view.

int TAnsiStringsForWideStrings::Count() const { return owner_.GetCount(); }

const std::string& TAnsiStringsForWideStrings::Get(int index) const
{
    // The wide list has no 8-bit text to refer to, so the converted one is kept in last_. The next
    // Get on this view overwrites it: copy the result before reading another item.
    last_ = platform::WideToAnsi(owner_.Get(index));
    return last_;
}

void TAnsiStringsForWideStrings::Put(int index, const std::string& s) { owner_.Put(index, platform::AnsiToWide(s)); }
void* TAnsiStringsForWideStrings::GetObject(int index) const { return owner_.GetObject(index); }
void TAnsiStringsForWideStrings::PutObject(int index, void* obj) { owner_.PutObject(index, obj); }
void TAnsiStringsForWideStrings::Insert(int index, const std::string& s)
{
    owner_.Insert(index, platform::AnsiToWide(s));
}
int TAnsiStringsForWideStrings::Add(const std::string& s) { return owner_.Add(platform::AnsiToWide(s)); }
void TAnsiStringsForWideStrings::Delete(int index) { owner_.Delete(index); }
void TAnsiStringsForWideStrings::Clear() { owner_.Clear(); }

// The wide list.

TWideStrings::TWideStrings()
    : language_(platform::LOCALE_USER_DEFAULT), ansi_(std::make_unique<TAnsiStringsForWideStrings>(*this))
{
}

TWideStrings::~TWideStrings() = default;

void TWideStrings::Put(int index, const WideString& s)
{
    // The object is read first because Delete takes the item away, and its object must go back
    // with the new text.
    void* obj = GetObject(index);
    Delete(index);
    InsertObject(index, s, obj);
}

WideString TWideStrings::GetTextStr() const
{
    WideString out;
    // Each item is closed by CR LF, the last one too: "a" and "b" give "a\r\nb\r\n", which
    // SetTextStr reads back as two items.
    for (int i = 0; i < GetCount(); ++i) out += Get(i) + u"\r\n";
    return out;
}

void TWideStrings::SetTextStr(const WideString& text)
{
    Update<TWideStrings> u(*this);
    Clear();
    // Besides CR and LF, vertical tab, form feed and the Unicode line and paragraph separators end
    // a line.
    auto isBreak = [](char16_t c) { return c == u'\n' || c == 11 || c == 12 || c == u'\r' || c == 0x2028 || c == 0x2029; };
    size_t start = 0, i = 0;
    while (i < text.size()) {
        if (!isBreak(text[i])) {
            ++i;
            continue;
        }
        Add(text.substr(start, i - start));
        // CR LF counts as one break, so "a\r\n\nb" gives "a", an empty item and "b".
        i += text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        start = i;
    }
    // A last line with no break is still an item, while a text that ends in a break adds no empty
    // one.
    if (start < text.size()) Add(text.substr(start));
}

int TWideStrings::Add(const WideString& s)
{
    const int index = GetCount();
    Insert(index, s);
    return index;
}

int TWideStrings::AddObject(const WideString& s, void* obj)
{
    const int index = Add(s);
    // Uses the index that Add returned, so the object lands on the right item even when an
    // override of Add picks the place.
    PutObject(index, obj);
    return index;
}

void TWideStrings::AddStrings(const base::TStrings& list)
{
    Update<TWideStrings> u(*this);
    // Objects are carried over as bare pointers, so both lists then refer to the same ones.
    for (int i = 0; i < list.Count(); ++i) AddObject(platform::AnsiToWide(list.Get(i)), list.GetObject(i));
}

void TWideStrings::AddStrings(const TWideStrings& list)
{
    Update<TWideStrings> u(*this);
    // A list added to itself adds what it held at the start.
    const int n = list.GetCount();
    for (int i = 0; i < n; ++i) AddObject(list.Get(i), list.GetObject(i));
}

void TWideStrings::InsertObject(int index, const WideString& s, void* obj)
{
    Insert(index, s);
    PutObject(index, obj);
}

void TWideStrings::Exchange(int a, int b)
{
    // Both indexes checked before either item changes.
    for (const int i : {a, b})
        if (!base::InRange(i, GetCount())) Error("List index out of bounds (%d)", i);
    Update<TWideStrings> u(*this);
    const WideString text = Get(a);
    void* obj = GetObject(a);
    // Put keeps the object already at that index, so the objects are exchanged by separate calls.
    // The text and object of a were saved above because this overwrites them.
    Put(a, Get(b));
    PutObject(a, GetObject(b));
    Put(b, text);
    PutObject(b, obj);
}

void TWideStrings::Move(int from, int to)
{
    if (from == to) return;
    for (const int i : {from, to})
        if (!base::InRange(i, GetCount())) Error("List index out of bounds (%d)", i);
    Update<TWideStrings> u(*this);
    const WideString text = Get(from);
    void* obj = GetObject(from);
    Delete(from);
    // The target index counts after the removal: moving 0 to 2 in A, B, C leaves B, C and then
    // inserts A at 2, giving B, C, A.
    InsertObject(to, text, obj);
}

bool TWideStrings::SameText(const WideString& a, const WideString& b) const
{
    return platform::CompareTextWide(a, b) == 0;
}

int TWideStrings::IndexOf(const WideString& s) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (SameText(Get(i), s)) return i;
    return -1;
}

int TWideStrings::IndexOfName(const WideString& name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const WideString t = Get(i);
        const size_t eq = t.find(u'=');
        // The name ends at the first '=', so "a=b=c" is named "a". An item with no '=' has no name
        // and is passed over, even when an empty name is sought.
        if (eq != WideString::npos && SameText(t.substr(0, eq), name)) return i;
    }
    return -1;
}

int TWideStrings::IndexOfObject(void* obj) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == obj) return i;
    return -1;
}

// Compares texts exactly, case included, unlike IndexOf, and in order. Objects are not compared.
bool TWideStrings::Equals(const TWideStrings& other) const
{
    if (GetCount() != other.GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

void TWideStrings::Assign(const platform::TPersistent& source)
{
    if (const auto* w = dynamic_cast<const TWideStrings*>(&source)) {
        // Clearing would empty the source as well if a list were assigned to itself.
        if (w == this) return;
        Update<TWideStrings> u(*this);
        Clear();
        AddStrings(*w);
        return;
    }
    if (const auto* s = dynamic_cast<const base::TStrings*>(&source)) return Assign(*s);
    platform::TPersistent::Assign(source);
}

void TWideStrings::Assign(const base::TStrings& source)
{
    Update<TWideStrings> u(*this);
    Clear();
    AddStrings(source);
}

void TWideStrings::AssignTo(base::TStrings& dest) const
{
    Update<base::TStrings> u(dest);
    dest.Clear();
    for (int i = 0; i < GetCount(); ++i) dest.AddObject(platform::WideToAnsi(Get(i)), GetObject(i));
}

void TWideStrings::AssignTo(TWideStrings& dest) const { dest.Assign(*this); }

void TWideStrings::AssignTo(platform::TPersistent& dest) const
{
    if (auto* w = dynamic_cast<TWideStrings*>(&dest)) return AssignTo(*w);
    if (auto* s = dynamic_cast<base::TStrings*>(&dest)) return AssignTo(*s);
    platform::TPersistent::AssignTo(dest);
}

void TWideStrings::BeginUpdate()
{
    // Only the outermost call reports: two nested pairs give one SetUpdateState(true) and one
    // SetUpdateState(false).
    if (updateCount_++ == 0) SetUpdateState(true);
}

void TWideStrings::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the count does not go below zero.
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

WideString TWideStrings::CommaText() const
{
    const int n = GetCount();
    // A single empty item needs its quotes, or it would come out as an empty text, just like a
    // list with no items.
    if (n == 1 && Get(0).empty()) return u"\"\"";
    WideString out;
    for (int i = 0; i < n; ++i) {
        const WideString t = Get(i);
        bool quote = false;
        for (char16_t c : t) quote = quote || IsBlankOrControl(c) || c == u'"' || c == u',';
        if (quote) {
            out += u'"';
            for (char16_t c : t) {
                // A quote inside an item is doubled: a"b is written as "a""b".
                if (c == u'"') out += u'"';
                out += c;
            }
            out += u'"';
        } else {
            out += t;
        }
        // Commas stand between items only, so an empty item in the middle shows as two commas in a
        // row: a,,b.
        if (i + 1 < n) out += u',';
    }
    return out;
}

void TWideStrings::SetCommaText(const WideString& text)
{
    Update<TWideStrings> u(*this);
    Clear();
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsSkippable(text[i])) ++i;
    while (i < n) {
        WideString item;
        if (text[i] == u'"') {
            ++i;
            // Up to the first quote that is not doubled; an unclosed item runs to the end.
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && !IsBlankOrControl(text[i]) && text[i] != u',') item += text[i++];
        }
        Add(item);
        while (i < n && IsSkippable(text[i])) ++i;
        // The comma is optional after blanks: both "a b" and "a, b" give the items a and b. At
        // most one comma is taken here, so a second one yields an empty item.
        if (i < n && text[i] == u',') {
            ++i;
            while (i < n && IsSkippable(text[i])) ++i;
        }
    }
}

WideString TWideStrings::Names(int index) const
{
    const WideString t = Get(index);
    const size_t eq = t.find(u'=');
    return eq == WideString::npos ? WideString() : t.substr(0, eq);
}

WideString TWideStrings::Values(const WideString& name) const
{
    const int i = IndexOfName(name);
    if (i < 0) return {};
    const WideString t = Get(i);
    // The value starts after the name and its '=': for "k=v" that is position 2. An item "k="
    // gives an empty text, the same answer as for a missing name.
    return name.size() + 1 <= t.size() ? t.substr(name.size() + 1) : WideString();
}

void TWideStrings::SetValues(const WideString& name, const WideString& value)
{
    int i = IndexOfName(name);
    // Setting an empty value removes the first item of that name, or does nothing when there is
    // none.
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    // A new name gets an empty item first, so that one Put serves both cases. An existing item is
    // rewritten in place, with the name spelled as given here.
    if (i < 0) i = Add(WideString());
    Put(i, name + u"=" + value);
}

void TWideStrings::SetAnsiStrings(const base::TStrings& list) { ansi_->Assign(list); }

void TWideStrings::Error(const std::string& message, int data) const
{
    std::string text = message;
    const size_t k = text.find("%d");
    // Only the first %d is replaced; a message without one is raised as it stands.
    if (k != std::string::npos) text.replace(k, 2, std::to_string(data));
    throw base::EStringListError(text);
}

}  // namespace grid

// ---------------------------------------------------------------- streaming

namespace grid {

void TWideStrings::GetPublished(platform::TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // Read from old streams; never written, as the wide texts travel whole in "WideStrings".
    L.Strings("AnsiStrings", [this] { return ansi_.get(); }).SetStored([] { return false; });
}

void TWideStrings::DefineProperties(platform::TFiler* Filer)
{
    TPersistent::DefineProperties(Filer);
    bool doWrite;
    if (Filer->Ancestor) {
        auto* a = dynamic_cast<TWideStrings*>(Filer->Ancestor);
        // An ancestor of another class counts as different. A list emptied since its ancestor is
        // also written, so the emptiness is not lost on reading.
        doWrite = !a || !Equals(*a);
    } else {
        doWrite = GetCount() > 0;
    }
    Filer->DefineProperty(
        "WideStrings", [this](platform::TReader& r) { ReadData(r); }, [this](platform::TWriter& w) { WriteData(w); },
        doWrite);
}

void TWideStrings::ReadData(platform::TReader& Reader)
{
    Reader.ReadListBegin();
    BeginUpdate();
    {
        // Ends the update even if the reader raises part way, and before the end-of-list mark is
        // read.
        base::ScopeExit end([this] { EndUpdate(); });
        Clear();
        while (!Reader.EndOfList()) {
            const platform::TValueType t = Reader.NextValue();
            // Items may be stored as 8-bit strings, which are widened here; the others are read as
            // wide strings.
            if (t == platform::vaString || t == platform::vaLString)
                Add(platform::AnsiToWide(Reader.ReadString()));
            else
                Add(Reader.ReadWideString());
        }
    }
    Reader.ReadListEnd();
}

void TWideStrings::WriteData(platform::TWriter& Writer)
{
    Writer.WriteListBegin();
    // Only the texts are written; the objects are not streamed.
    for (int i = 0; i < GetCount(); ++i) Writer.WriteWideString(Get(i));
    Writer.WriteListEnd();
}

}  // namespace grid
