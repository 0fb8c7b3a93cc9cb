// Streams, published properties and the "TPF0" component format. A map of this file, top
// to bottom:
// - Helpers: SameText, the ranges of the ordinal types, the class table.
// - Streams: TStream (Size, ReadBuffer, WriteBuffer, CopyFrom, WriteComponent and
//   ReadComponent, the entry points of component streaming) and TMemoryStream.
// - Published properties: TPropertyList, one adder per kind (Integer .. Strings), Find,
//   and PublishedOf, through which the writer and the reader see an object's list.
// - Collections: TCollectionItem, TCollection.
// - Extended numbers: the 10-byte float of the format, to and from double.
// - Writer: values (WriteValue .. WriteCollection), then components: WriteDescendent ->
//   WriteComponent (class, name, WriteProperties, children) -> WriteProperties (each
//   stored entry by WriteProperty, then DefineProperties) -> WriteProperty (one entry;
//   sub-objects as "Sub.Prop", a removed one as nil).
// - Reader: values (ReadValue .. ReadBinary, SkipValue, ReadCollection), then components:
//   ReadRootComponent (signature, ReadComponent, then Loaded on each component read) ->
//   ReadComponent (class, name, properties, children) -> ReadProperty (walks "Sub.Prop",
//   else DefineProperties) -> ReadPropValue (one value into its entry).
// - Class registry: RegisterClass, FindClass.
#include "platform/Streaming.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "base/FileUtils.h"
#include "base/ScopeGuard.h"
#include "base/StringList.h"
#include "platform/Types.h"
#include "platform/graphics/ColorNames.h"

namespace platform {

namespace {

// Four bytes with no closing zero: it is written and compared by its fixed length of 4, not as a C
// string.
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};
// SkipValue, ReadItems and ReadComponent share one counter, depth_, against this limit. Level 64
// is still read and level 65 throws, which bounds the recursion a stream can cause.
constexpr int kMaxDepth = 64;  // nested lists, collections and components

// Compares byte by byte without regard to case. The sizes are compared first because std::equal
// takes the length from a alone and would otherwise run past a shorter b. The casts keep negative
// chars out of tolower, whose behaviour is undefined for them.
bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Gives the smallest and largest value of an ordinal type. A type without a case leaves lo and hi
// as they were, so callers fill them with the 32-bit signed range first.
void Range(TOrdType t, std::int64_t& lo, std::int64_t& hi)
{
    switch (t) {
    case otSByte: lo = INT8_MIN; hi = INT8_MAX; break;
    case otUByte: lo = 0; hi = UINT8_MAX; break;
    case otSWord: lo = INT16_MIN; hi = INT16_MAX; break;
    case otUWord: lo = 0; hi = UINT16_MAX; break;
    case otSLong: lo = INT32_MIN; hi = INT32_MAX; break;
    case otULong: lo = 0; hi = UINT32_MAX; break;
    }
}

struct TClassEntry {
    std::string name;  // as registered
    TComponentFactory make;
    // When null, IsReadableClass goes by the name alone. When set, the component's dynamic type
    // must match it too.
    const std::type_info* type = nullptr;  // the class made, where known
};

// By the lower-case name.
std::map<std::string, TClassEntry>& Classes()
{
    // A static inside the function is built on first use, so a registration that runs while the
    // program's other statics are still being initialised finds the map ready.
    static std::map<std::string, TClassEntry> m;
    return m;
}
// Guards Classes(): whoever calls it holds this lock. std::mutex has a constexpr constructor, so
// it can be locked by registrations made at program start.
std::mutex classesMutex;

// Makes the key of the class table, which is what lets a class be found however its name is
// capitalised.
std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// ---------------------------------------------------------------- streams

std::int64_t TStream::Size()
{
    // Measures by seeking to the end, then goes back to where the stream stood, so callers may ask
    // in the middle of a read. A stream whose Seek asks Size() for the end, as TMemoryStream's
    // does, needs a Size of its own, or the two would call each other without end.
    const std::int64_t at = Position();
    const std::int64_t n = Seek(0, soEnd);
    Seek(at, soBeginning);
    return n;
}

// All or nothing for the caller: a short read throws, though the bytes that were there have been
// consumed by then. A Count of 0 does not call Read at all, so an empty string or block needs no
// valid buffer.
void TStream::ReadBuffer(void* Buffer, std::int64_t Count)
{
    if (Count < 0 || (Count > 0 && Read(Buffer, Count) != Count)) throw EReadError("Stream read error");
}

// The writing counterpart of ReadBuffer: a short write throws, a negative Count throws, and a
// Count of 0 writes nothing and succeeds.
void TStream::WriteBuffer(const void* Buffer, std::int64_t Count)
{
    if (Count < 0 || (Count > 0 && Write(Buffer, Count) != Count)) throw EWriteError("Stream write error");
}

// A Count of 0 means the whole source from its start; another Count is taken from where the source
// stands. The data goes through a fixed buffer: 40000 bytes move as 16384, 16384 and 7232.
// ReadBuffer throws if the source ends early, and what was copied until then stays written.
std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count)
{
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    char buf[16384];
    std::int64_t left = Count;
    while (left > 0) {
        const std::int64_t n = std::min<std::int64_t>(left, sizeof buf);
        Source.ReadBuffer(buf, n);
        WriteBuffer(buf, n);
        left -= n;
    }
    return Count;
}

void TStream::WriteComponent(TComponent* Instance)
{
    // Written aside first, so that a refused write leaves this stream as it was.
    TMemoryStream aside;
    TWriter w(aside);
    w.WriteDescendent(Instance, nullptr);
    WriteBuffer(aside.Memory(), aside.Size());
}

// With null, the component is made from the class named in the stream. With an instance, the
// stream is read into it, its class must match, and it gets back what it held if the read fails.
TComponent* TStream::ReadComponent(TComponent* Instance)
{
    TReader r(*this);
    return r.ReadRootComponent(Instance);
}

// Returns what is left when less than Count remains: with 10 bytes and the position at 8, asking
// for 5 gives 2. The lower bound of 0 covers a negative Count and a position that Seek has put
// past the end.
std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count)
{
    const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(Count, Size() - pos_));
    if (n > 0) std::memcpy(Buffer, data_.data() + pos_, std::size_t(n));
    pos_ += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count)
{
    if (Count <= 0) return 0;
    // Grows the data when the write reaches past its end. After a Seek beyond the end, the gap
    // between the old end and the position is filled with zero bytes by resize.
    if (pos_ + Count > Size()) data_.resize(std::size_t(pos_ + Count));
    std::memcpy(data_.data() + pos_, Buffer, std::size_t(Count));
    pos_ += Count;
    return Count;
}

// Clamps below at 0 but not above at the size, so the position may lie past the end; Read then
// gives 0 bytes and Write extends the data. With 10 bytes, Seek(-3, soEnd) gives 7.
std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const std::int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? pos_ : Size();
    pos_ = std::max<std::int64_t>(0, base + Offset);
    return pos_;
}

void TMemoryStream::SetSize(std::int64_t n)
{
    data_.resize(std::size_t(std::max<std::int64_t>(0, n)));
    // A position beyond the new end is pulled back to it, so a following write appends without a
    // gap.
    pos_ = std::min(pos_, Size());
}

void TMemoryStream::Clear()
{
    data_.clear();
    pos_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName)
{
    // Read into a local result first: if the file cannot be read, the throw comes before data_ and
    // pos_ are touched and the stream keeps its old content.
    base::Result<std::string> read = base::ReadFileLimited(FileName, kMaxMemoryStreamFileSize);
    if (!read) throw base::EInOutError("Cannot open file " + FileName + ". " + read.Reason());
    data_ = std::move(*read);
    pos_ = 0;
}

// Writes the whole data, wherever the position stands, and leaves the position alone. A failure is
// reported as an exception with the file name and the reason given by the file layer.
void TMemoryStream::SaveToFile(const std::string& FileName) const
{
    if (const auto written = base::WriteFileAtomic(FileName, data_); !written)
        throw base::EInOutError("Cannot create file " + FileName + ". " + written.Reason());
}

// ---------------------------------------------------------------- published properties

// Lists are built for every property read: entries are made in place, room for a typical
// object's made at once.
TPropInfo& TPropertyList::Add(TPropInfo p)
{
    // The reference returned is to an element of the vector: it holds for settings chained onto
    // the call, but a later entry that makes the vector grow past its capacity leaves it dangling.
    if (items_.capacity() == 0) items_.reserve(32);
    items_.push_back(std::move(p));
    return items_.back();
}

// The common first step of the adders for the different kinds. It fills in only the name and kind;
// the adder then sets the functions that its kind needs, and the other functions of the entry stay
// as a fresh TPropInfo has them.
TPropInfo& TPropertyList::Entry(const std::string& Name, TTypeKind Kind)
{
    if (items_.capacity() == 0) items_.reserve(32);
    TPropInfo& p = items_.emplace_back();
    p.Name = Name;
    p.Kind = Kind;
    return p;
}

namespace {

// A value outside the declared type is refused where it is set, so what is written reads.
void CheckRange(TOrdType Type, std::int64_t v)
{
    std::int64_t lo = INT32_MIN, hi = INT32_MAX;
    Range(Type, lo, hi);
    // The error is an EReadError even when ordinary code, not a read, calls SetOrd. For an otUByte
    // entry 255 passes and 256 throws, before the setter has run.
    if (v < lo || v > hi) throw EReadError("Invalid property value");
}

const std::vector<std::string>& BooleanNames()
{
    // The order matters: the index is the ordinal value, so False must be 0 and True 1. WriteIdent
    // turns these two words into one-byte values.
    static const std::vector<std::string> names = {"False", "True"};
    return names;
}

}  // namespace

// The range check is wrapped around the caller's setter, so the object's own setter does not see a
// value outside Type. Without a Set, SetOrd stays empty, which is how CopyPublished and KeepValue
// recognise an entry they cannot set.
TPropInfo& TPropertyList::Integer(const std::string& Name, std::function<std::int64_t()> Get,
                                  std::function<void(std::int64_t)> Set, TOrdType Type)
{
    TPropInfo& p = Entry(Name, tkInteger);
    p.OrdType = Type;
    p.GetOrd = std::move(Get);
    if (Set)
        p.SetOrd = [Type, Set = std::move(Set)](std::int64_t v) {
            CheckRange(Type, v);
            Set(v);
        };
    return p;
}

// Binds the entry straight to the field by reference. The field must outlive the list and any copy
// of the entry, since both functions reach it through that reference.
TPropInfo& TPropertyList::Integer(const std::string& Name, int& Field, TOrdType Type)
{
    TPropInfo& p = Entry(Name, tkInteger);
    p.OrdType = Type;
    p.GetOrd = [&Field] { return std::int64_t(Field); };
    p.SetOrd = [&Field, Type](std::int64_t v) {
        CheckRange(Type, v);
        Field = int(v);
    };
    return p;
}

// Needs no range check, as the field holds any 64-bit value. When no default is named, the writer
// leaves out a value of 0.
TPropInfo& TPropertyList::Int64(const std::string& Name, std::int64_t& Field)
{
    TPropInfo& p = Entry(Name, tkInt64);
    p.GetOrd = [&Field] { return Field; };
    p.SetOrd = [&Field](std::int64_t v) { Field = v; };
    return p;
}

TPropInfo& TPropertyList::Color(const std::string& Name, std::function<std::int64_t()> Get,
                                std::function<void(std::int64_t)> Set)
{
    // colours are 32-bit words that may have the top bit set (system colours)
    TPropInfo& p = Entry(Name, tkInteger);
    // Takes the value as a signed 32-bit number: the word 0x80000005 comes out as -2147483643,
    // which WriteInteger can store as a vaInt32, the widest form ReadInteger accepts. Defaults are
    // compared with this signed form. The setter reverses it and hands over 2147483653.
    p.GetOrd = [Get = std::move(Get)] { return std::int64_t(std::int32_t(std::uint32_t(Get()))); };
    p.SetOrd = [Set = std::move(Set)](std::int64_t v) { Set(std::int64_t(std::uint32_t(std::int32_t(v)))); };
    p.IsColor = true;
    return p;
}

// A boolean is published as an enumeration of two names, so it is streamed as the word False or
// True. KeepParentFlags also uses the count of two names to recognise a flag.
TPropInfo& TPropertyList::Boolean(const std::string& Name, std::function<bool()> Get, std::function<void(bool)> Set)
{
    TPropInfo& p = Entry(Name, tkEnumeration);
    p.OrdType = otUByte;
    p.Names = BooleanNames();
    p.GetOrd = [Get = std::move(Get)] { return std::int64_t(Get() ? 1 : 0); };
    p.SetOrd = [Set = std::move(Set)](std::int64_t v) { Set(int(v) != 0); };
    return p;
}

TPropInfo& TPropertyList::Boolean(const std::string& Name, bool& Field)
{
    TPropInfo& p = Entry(Name, tkEnumeration);
    p.OrdType = otUByte;
    p.Names = BooleanNames();
    p.GetOrd = [&Field] { return std::int64_t(Field ? 1 : 0); };
    p.SetOrd = [&Field](std::int64_t v) { Field = int(v) != 0; };
    return p;
}

// The ordinal is the position in Names. The reader looks a word up there and passes its index on;
// the writer throws for a value that has no name, so gaps in an enumeration need a name of their
// own.
TPropInfo& TPropertyList::Enumeration(const std::string& Name, std::vector<std::string> Names,
                                      std::function<int()> Get, std::function<void(int)> Set)
{
    TPropInfo& p = Entry(Name, tkEnumeration);
    p.OrdType = otUByte;
    p.Names = std::move(Names);
    p.GetOrd = [Get = std::move(Get)] { return std::int64_t(Get()); };
    p.SetOrd = [Set = std::move(Set)](std::int64_t v) { Set(int(v)); };
    return p;
}

// Bit k of the value stands for Names[k]. With the names A, B and C the value 5, binary 101, is
// written as A and C. Bits that have no name are not written, and 32 names are the limit.
TPropInfo& TPropertyList::Set(const std::string& Name, std::vector<std::string> Names,
                              std::function<std::uint32_t()> Get, std::function<void(std::uint32_t)> Set)
{
    TPropInfo& p = Entry(Name, tkSet);
    p.Names = std::move(Names);
    p.GetOrd = [Get = std::move(Get)] { return std::int64_t(Get()); };
    p.SetOrd = [Set = std::move(Set)](std::int64_t v) { Set(std::uint32_t(v)); };
    return p;
}

// Type decides the number format in the stream, not the one in memory: the getter and setter work
// with double in each case.
TPropInfo& TPropertyList::Float(const std::string& Name, std::function<double()> Get, std::function<void(double)> Set,
                                TFloatType Type)
{
    TPropInfo& p = Entry(Name, tkFloat);
    p.FloatType = Type;
    p.GetFloat = std::move(Get);
    p.SetFloat = std::move(Set);
    return p;
}

TPropInfo& TPropertyList::Float(const std::string& Name, double& Field, TFloatType Type)
{
    return Float(Name, [&Field] { return Field; }, [&Field](double v) { Field = v; }, Type);
}

TPropInfo& TPropertyList::String(const std::string& Name, std::function<std::string()> Get,
                                 std::function<void(const std::string&)> Set)
{
    TPropInfo& p = Entry(Name, tkString);
    p.GetStr = std::move(Get);
    p.SetStr = std::move(Set);
    return p;
}

TPropInfo& TPropertyList::String(const std::string& Name, std::string& Field)
{
    return String(Name, [&Field] { return Field; }, [&Field](const std::string& v) { Field = v; });
}

// The same as a text entry in memory, but the flag changes the stream form: the text is written as
// an identifier, or as nil when it is empty.
TPropInfo& TPropertyList::Reference(const std::string& Name, std::function<std::string()> Get,
                                    std::function<void(const std::string&)> Set)
{
    TPropInfo& p = String(Name, std::move(Get), std::move(Set));
    p.IsReference = true;
    return p;
}

// Publishes a link to another component by that component's name. The text setter is null on
// purpose: a name can be turned into a pointer only when the whole tree has been read, so the
// reader files a fix-up with SetComponent instead. The lambda copies Get because the original is
// moved into GetComponent afterwards.
TPropInfo& TPropertyList::Component(const std::string& Name, std::function<TComponent*()> Get,
                                    std::function<void(TComponent*)> Set)
{
    TPropInfo& p = Reference(
        Name,
        [Get] {
            const TComponent* c = Get();
            return c ? c->Name() : std::string();
        },
        nullptr);
    p.SetComponent = std::move(Set);
    p.GetComponent = std::move(Get);
    return p;
}

TPropInfo& TPropertyList::WideString(const std::string& Name, std::function<std::u16string()> Get,
                                     std::function<void(const std::u16string&)> Set)
{
    TPropInfo& p = Entry(Name, tkWString);
    p.GetWStr = std::move(Get);
    p.SetWStr = std::move(Set);
    return p;
}

// A part has a getter and no setter here: the writer descends into the object it returns and
// writes its properties under a dotted name, and the reader sets those properties on the object in
// place.
TPropInfo& TPropertyList::Object(const std::string& Name, std::function<TPersistent*()> Get)
{
    TPropInfo& p = Entry(Name, tkClass);
    p.GetObject = std::move(Get);
    return p;
}

TPropInfo& TPropertyList::Strings(const std::string& Name, std::function<base::TStrings*()> Get)
{
    TPropInfo& p = Entry(Name, tkClass);
    p.GetStrings = std::move(Get);
    return p;
}

// For an object that keeps its lines in some other form than a TStrings. LinesOf and PutLines hide
// the difference between the two forms from the writer and the reader.
TPropInfo& TPropertyList::Strings(const std::string& Name, std::function<std::vector<std::string>()> Get,
                                  std::function<void(std::vector<std::string>)> Set)
{
    TPropInfo& p = Entry(Name, tkClass);
    p.GetLines = std::move(Get);
    p.SetLines = std::move(Set);
    return p;
}

// A linear search that ignores case. If two entries have the same name, the first one is found.
// The pointer is good until the list changes.
const TPropInfo* TPropertyList::Find(const std::string& Name) const
{
    for (const TPropInfo& p : items_)
        if (SameText(p.Name, Name)) return &p;
    return nullptr;
}

TPropInfo* TPropertyList::Find(const std::string& Name)
{
    // Runs the const search and removes the const again, which is sound because this overload is
    // called on a list that is not const.
    return const_cast<TPropInfo*>(std::as_const(*this).Find(Name));
}

// Removes an entry and hands it to the caller, keeping the order of the others. Pointers got from
// Find before this call may then point to another entry. A missing name throws logic_error, as a
// programming mistake rather than a bad stream.
TPropInfo TPropertyList::Take(const std::string& Name)
{
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (SameText(it->Name, Name)) {
            TPropInfo p = std::move(*it);
            items_.erase(it);
            return p;
        }
    throw std::logic_error("no published " + Name + " to take");
}

namespace {

// Whether the writer writes P as it stands.
bool Written(const TPropInfo& P)
{
    // For ordinals this follows the tests of WriteProperty, except that an Int64 of 0 without a
    // default counts as written here. For other kinds only the Stored condition is looked at,
    // though WriteProperty may still leave out an empty text or a float at its default.
    if (P.Stored && !P.Stored()) return false;
    switch (P.Kind) {
    case tkInteger: case tkChar: case tkInt64: case tkEnumeration: case tkSet:
        return !P.Default || *P.Default != P.GetOrd();
    default: return true;
    }
}

// Reading a setting X that a flag ParentX after it names (Color, Ctl3D, BiDiMode...) clears
// the flag: the flag is written, True too, wherever X is.
void KeepParentFlags(TPropertyList& L)
{
    const std::vector<TPropInfo>& items = L.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TPropInfo& flag = items[i];
        // Picks out boolean entries named Parent-something whose default is True; others keep
        // their own rule for being written.
        if (flag.Name.rfind("Parent", 0) != 0 || flag.Kind != tkEnumeration || flag.Names.size() != 2 ||
            !flag.Default || *flag.Default != 1)
            continue;
        const std::string setting = flag.Name.substr(6);
        std::size_t k = 0;
        while (k < i && !SameText(items[k].Name, setting)) ++k;
        // The loop stops at the flag itself, so a setting listed after its flag is not found and
        // the flag stays as it is. A setting without an ordinal getter is passed over too.
        if (k == i || !items[k].GetOrd || items[k].Kind == tkClass) continue;
        TPropInfo* f = L.Find(flag.Name);
        // Copies, because the function stored below outlives this loop and the flag's entry is
        // about to change. The copy of the flag still has its old default and Stored condition, so
        // its original rule can be asked later.
        const TPropInfo x = items[k];
        const TPropInfo before = *f;
        // Without a default WriteProperty cannot skip the flag, and the new Stored condition
        // decides alone. Example: ParentColor is True, its default, and Color differs from its own
        // default. The old rule says no, but the flag is 1 and Color is written, so ParentColor is
        // written as well and a read ends with it True.
        f->Default.reset();
        f->SetStored([before, x] { return Written(before) || (before.GetOrd() == 1 && Written(x)); });
    }
}

}  // namespace

// Builds a new list at each call. The entries' functions commonly refer to Instance or its fields,
// so a list must not be used after the object is gone, and one made before parts were added or
// removed may no longer fit.
TPropertyList PublishedOf(TPersistent& Instance)
{
    TPropertyList l;
    Instance.GetPublished(l);
    KeepParentFlags(l);
    return l;
}

// Copies by matching names, so the two objects may be of different classes: what the target lacks,
// has in another kind or cannot set is passed over. Values are set in the source's order and
// without regard to defaults. Copying an object onto itself does nothing.
void CopyPublished(const TPersistent& From, TPersistent& To)
{
    if (&From == &To) return;
    // The const is cast away because GetPublished is not a const method; from this list only the
    // getters are called.
    const TPropertyList from = PublishedOf(const_cast<TPersistent&>(From));
    const TPropertyList to = PublishedOf(To);
    for (const TPropInfo& s : from.Items()) {
        const TPropInfo* d = to.Find(s.Name);
        if (!d || d->Kind != s.Kind) continue;
        switch (s.Kind) {
        case tkFloat:
            if (d->SetFloat) d->SetFloat(s.GetFloat());
            break;
        case tkString:
            if (s.SetComponent && d->SetComponent) break;  // references are not copied by name
            if (d->SetStr) d->SetStr(s.GetStr());
            break;
        case tkWString:
            if (d->SetWStr) d->SetWStr(s.GetWStr());
            break;
        case tkClass:
            if (s.GetLines || s.GetStrings) {
                // The lines are gathered in a vector first, so a source and a target that publish
                // their lists in different forms can still be matched.
                std::vector<std::string> lines;
                if (s.GetLines) lines = s.GetLines();
                else if (base::TStrings* l = s.GetStrings())
                    for (int i = 0; i < l->Count(); ++i) lines.push_back(l->Get(i));
                if (d->SetLines) {
                    d->SetLines(lines);
                } else if (base::TStrings* l = d->GetStrings ? d->GetStrings() : nullptr) {
                    l->BeginUpdate();
                    l->Clear();
                    for (const std::string& x : lines) l->Add(x);
                    l->EndUpdate();
                }
            } else if (s.GetObject && d->GetObject) {
                TPersistent* a = s.GetObject();
                // The target's part is asked for, and perhaps made, only when the source has one.
                // Components are left out, since an entry that returns one is a reference and not
                // a part to copy into.
                TPersistent* b = !a ? nullptr : d->MakeObject ? d->MakeObject() : d->GetObject();
                if (a && b && !dynamic_cast<TComponent*>(a)) b->Assign(*a);
            }
            break;
        default:
            if (d->SetOrd) d->SetOrd(s.GetOrd());
            break;
        }
    }
}

// ---------------------------------------------------------------- collections

int TCollectionItem::Index() const
{
    // An item outside a collection has no index and gives -1. Otherwise the position is searched
    // for each time, so it stays right after insertions and deletions.
    if (!collection_) return -1;
    const auto& v = collection_->items_;
    const auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : int(it - v.begin());
}

// The collection owns its items and deletes them with itself.
TCollection::~TCollection() { Clear(); }

TPropInfo& TThemedSettings::Govern(TPropInfo& P)
{
    // While the theme is followed the default is dropped, so an ordinal setting is written
    // whatever its value. While Adapt is collecting, the getter and setter are noted too; an entry
    // without both cannot be put back and is not noted.
    if (following_()) P.Default.reset();
    if (collecting_ && P.GetOrd && P.SetOrd) governed_.push_back({P.GetOrd, P.SetOrd});
    return P;
}

// Applies the theme's values through Apply without losing settings that a read has just given.
// Without a preceding read it simply applies them. After a read it notes the governed values,
// applies, and sets back those that changed: a setting read as 4 that Apply turns into 7 becomes 4
// again.
void TThemedSettings::Adapt(const std::function<void()>& Apply, std::initializer_list<TPersistent*> Holders)
{
    const bool read = read_;
    // The mark of a read is used up here, even when nothing is followed, so the next call applies
    // the theme plainly.
    read_ = false;
    if (!following_()) return;
    if (!read) {
        Apply();
        return;
    }
    governed_.clear();
    collecting_ = true;
    {
        // Listing a holder runs its GetPublished, which passes entries through Govern and so fills
        // governed_. The scope guard ends the collecting even if a listing throws.
        base::ScopeExit done([this] { collecting_ = false; });
        for (TPersistent* h : Holders)
            if (h) (void)PublishedOf(*h);
    }
    std::vector<std::int64_t> kept;
    // All values are taken before Apply runs, in the order of governed_, so kept[i] belongs to
    // governed_[i].
    for (const auto& g : governed_) kept.push_back(g.first());
    Apply();
    // The current value is asked for again just before each comparison, so a change caused by an
    // earlier setter in this loop is noticed too.
    for (std::size_t i = 0; i < governed_.size(); ++i)
        if (governed_[i].first() != kept[i]) governed_[i].second(kept[i]);
    governed_.clear();
}

// The factory makes an item of the right class, and from here on the collection owns it. The
// caller gets a pointer to fill in, not to delete.
TCollectionItem* TCollection::Add()
{
    TCollectionItem* item = factory_();
    item->collection_ = this;
    items_.push_back(item);
    return item;
}

TCollectionItem* TCollection::Insert(int Index)
{
    // An Index equal to Count() appends. The check comes before the factory call, so a refused
    // insertion makes no item.
    if (Index < 0 || Index > Count()) throw std::out_of_range("collection index out of range");
    TCollectionItem* item = factory_();
    item->collection_ = this;
    items_.insert(items_.begin() + Index, item);
    return item;
}

// Deletes from the end, so the remaining items do not have to be shifted each time.
void TCollection::Clear()
{
    while (!items_.empty()) Delete(Count() - 1);
}

// The item is taken out of the list before it is deleted, so code in its destructor finds the
// collection already without it. An Index out of range throws from at() with nothing changed.
void TCollection::Delete(int Index)
{
    TCollectionItem* item = items_.at(std::size_t(Index));
    items_.erase(items_.begin() + Index);
    delete item;
}

void TCollection::Assign(const TPersistent& Source)
{
    auto* s = dynamic_cast<const TCollection*>(&Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    // Must come before Clear, which would otherwise delete the very items that are to be copied.
    if (s == this) return;
    Clear();
    // New items come from this collection's own factory and take their content by Assign, so the
    // two collections share no items.
    for (TCollectionItem* item : s->items_) Add()->Assign(*item);
}

// ---------------------------------------------------------------- extended numbers

void DoubleToExtended(double Value, unsigned char Out[10])
{
    // The ten bytes hold a 64-bit mantissa with its leading 1 written out, then 15 bits of
    // exponent with a bias of 16383 and the sign bit on top, lowest byte first. The sign is taken
    // with signbit so that -0.0 keeps it; zero leaves mantissa and exponent at 0.
    std::uint16_t signExp = std::signbit(Value) ? 0x8000 : 0;
    std::uint64_t mant = 0;
    const double a = std::fabs(Value);
    // Tested first because a NaN also compares unequal to 0 and would fall into the branch for
    // ordinary numbers.
    if (std::isnan(Value)) {
        signExp |= 0x7FFF;
        mant = 0xC000000000000000ull;
    } else if (std::isinf(Value)) {
        signExp |= 0x7FFF;
        mant = 0x8000000000000000ull;
    } else if (a != 0) {
        int e = 0;
        const double m = std::frexp(a, &e);  // a = m * 2^e, m in [0.5, 1)
        // m * 2^64 lies between 2^63 and 2^64, so the top bit is set and the value fits. For 1.0,
        // frexp gives m = 0.5 and e = 1: the mantissa is 2^63 and the exponent field 1 - 1 + 16383
        // = 0x3FFF. The bytes are seven zeros, then 80 FF 3F.
        mant = std::uint64_t(std::ldexp(m, 64));
        signExp |= std::uint16_t(e - 1 + 16383);
    }
    for (int k = 0; k < 8; ++k) Out[k] = static_cast<unsigned char>(mant >> (8 * k));
    Out[8] = static_cast<unsigned char>(signExp & 0xFF);
    Out[9] = static_cast<unsigned char>(signExp >> 8);
}

double ExtendedToDouble(const unsigned char In[10])
{
    std::uint64_t mant = 0;
    for (int k = 0; k < 8; ++k) mant |= std::uint64_t(In[k]) << (8 * k);
    const int signExp = In[8] | (In[9] << 8);
    const bool negative = signExp & 0x8000;
    const int e = signExp & 0x7FFF;
    double v;
    // The largest exponent marks the special values: infinity when nothing but the top mantissa
    // bit may be set, otherwise NaN. For the rest the mantissa is taken as an integer, hence the
    // extra -63: for 1.0 it is 2^63 * 2^(16383 - 16383 - 63) = 1. A value too large for a double
    // becomes infinity in ldexp.
    if (e == 0x7FFF)
        v = (mant << 1) == 0 ? HUGE_VAL : std::nan("");
    else
        v = std::ldexp(double(mant), e - 16383 - 63);
    return negative ? -v : v;
}

// ---------------------------------------------------------------- writer

void TWriter::DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData, bool HasData)
{
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteData(*this);
}

// As DefineProperty, but the data is wrapped by WriteBinary with its length in front, so its
// extent is known to a reader.
void TWriter::DefineBinaryProperty(const std::string& Name, TStreamProc, TStreamProc WriteData, bool HasData)
{
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteBinary(WriteData);
}

void TWriter::WriteValue(TValueType Value)
{
    const auto b = static_cast<std::uint8_t>(Value);
    stream_.WriteBuffer(&b, 1);
}

// One length byte and then the characters, the form used for class names, component names,
// property names and identifiers. More than 255 bytes cannot be expressed and throw; the message
// quotes just the first 40. An empty string is a single zero byte.
void TWriter::WriteStr(const std::string& S)
{
    if (S.size() > 255) throw EWriteError("Name too long to stream: " + S.substr(0, 40));
    const auto n = static_cast<std::uint8_t>(S.size());
    stream_.WriteBuffer(&n, 1);
    stream_.WriteBuffer(S.data(), std::int64_t(S.size()));
}

namespace {

// Writes the low bytes first by shifting, so the result does not depend on the byte order of the
// machine. Widening a negative number fills the high bits with ones, and the low bytes stay right:
// -2 as a 16-bit value gives FE FF.
template <class T>
void PutLE(TStream& s, T v)
{
    unsigned char b[sizeof(T)];
    for (std::size_t k = 0; k < sizeof(T); ++k) b[k] = static_cast<unsigned char>(std::uint64_t(v) >> (8 * k));
    s.WriteBuffer(b, sizeof(T));
}

}  // namespace

// Chooses the shortest form that holds the value: 127 takes a tag and one byte, 128 a tag and two,
// 40000 a tag and four. ReadInt64 accepts all four forms.
void TWriter::WriteInteger(std::int64_t Value)
{
    if (Value >= INT8_MIN && Value <= INT8_MAX) {
        WriteValue(vaInt8);
        PutLE(stream_, std::int8_t(Value));
    } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
        WriteValue(vaInt16);
        PutLE(stream_, std::int16_t(Value));
    } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
        WriteValue(vaInt32);
        PutLE(stream_, std::int32_t(Value));
    } else {
        WriteValue(vaInt64);
        PutLE(stream_, Value);
    }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

// A character has no form of its own in the stream; it is a string of length 1, and ReadChar
// refuses any other length.
void TWriter::WriteChar(char Value) { WriteString(std::string(1, Value)); }

// The 64-bit mantissa of the extended form has room for all 53 bits of a double, so an ordinary
// value comes back exactly.
void TWriter::WriteFloat(double Value)
{
    WriteValue(vaExtended);
    unsigned char b[10];
    DoubleToExtended(Value, b);
    stream_.WriteBuffer(b, 10);
}

void TWriter::WriteSingle(float Value)
{
    WriteValue(vaSingle);
    std::uint32_t bits;
    // The bits are copied with memcpy, the permitted way to see a float as an integer, so that
    // PutLE can order the bytes.
    std::memcpy(&bits, &Value, 4);
    PutLE(stream_, bits);
}

void TWriter::WriteDouble(double Value)
{
    WriteValue(vaDouble);
    std::uint64_t bits;
    std::memcpy(&bits, &Value, 8);
    PutLE(stream_, bits);
}

// Stores a whole number of ten-thousandths, rounded to the nearest: 1.23456 becomes 12346 and is
// read back as 1.2346.
void TWriter::WriteCurrency(double Value)
{
    WriteValue(vaCurrency);
    PutLE(stream_, std::int64_t(std::llround(Value * 10000.0)));
}

// The bytes are the same as those of WriteDouble; only the tag tells a date from a number.
void TWriter::WriteDate(double Value)
{
    WriteValue(vaDate);
    std::uint64_t bits;
    std::memcpy(&bits, &Value, 8);
    PutLE(stream_, bits);
}

// Up to 255 bytes the short form with one length byte is used, above that the long form with a
// four-byte length. That length is signed, which sets the upper limit.
void TWriter::WriteString(const std::string& Value)
{
    if (Value.size() <= 255) {
        WriteValue(vaString);
        WriteStr(Value);
        return;
    }
    if (Value.size() > std::size_t(INT32_MAX)) throw EWriteError("String too long to stream");
    WriteValue(vaLString);
    PutLE(stream_, std::int32_t(Value.size()));
    stream_.WriteBuffer(Value.data(), std::int64_t(Value.size()));
}

// The length written counts 16-bit units, not bytes, and readers double it. Halving the limit
// makes sure that the byte count still fits a signed 32-bit number.
void TWriter::WriteWideString(const std::u16string& Value)
{
    if (Value.size() > std::size_t(INT32_MAX / 2)) throw EWriteError("String too long to stream");
    WriteValue(vaWString);
    PutLE(stream_, std::int32_t(Value.size()));
    for (char16_t c : Value) PutLE(stream_, std::uint16_t(c));
}

// Four words have one-byte values of their own and are written that way in any capitalisation.
// ReadIdent turns them back into the fixed spellings, so the original case of such a word is lost.
void TWriter::WriteIdent(const std::string& Ident)
{
    if (SameText(Ident, "False"))
        WriteValue(vaFalse);
    else if (SameText(Ident, "True"))
        WriteValue(vaTrue);
    else if (SameText(Ident, "Null"))
        WriteValue(vaNull);
    else if (SameText(Ident, "nil"))
        WriteValue(vaNil);
    else {
        WriteValue(vaIdent);
        WriteStr(Ident);
    }
}

// The elements follow one another without a count, and an empty string ends the set. An element
// must therefore have a name that is not empty.
void TWriter::WriteSet(const std::vector<std::string>& Elements)
{
    WriteValue(vaSet);
    for (const std::string& e : Elements) WriteStr(e);
    WriteStr({});
}

void TWriter::WriteBinary(const TStreamProc& WriteData)
{
    // Collected aside, because the length stands before the data and is known only after WriteData
    // has run.
    TMemoryStream m;
    WriteData(m);
    if (m.Size() > INT32_MAX) throw EWriteError("Binary data too long to stream");
    WriteValue(vaBinary);
    PutLE(stream_, std::int32_t(m.Size()));
    stream_.WriteBuffer(m.Memory(), m.Size());
}

void TWriter::WriteCollection(TCollection* Value)
{
    // A null collection is written as an empty one, so the value is complete either way.
    std::vector<TPersistent*> items;
    for (int i = 0; Value && i < Value->Count(); ++i) items.push_back(Value->Items(i));
    WriteItems(items);
}

void TWriter::WriteItems(const std::vector<TPersistent*>& Items)
{
    WriteValue(vaCollection);
    const std::string saved = propPath_;
    // Each item is read as an object of its own: inside it a property is named Width, not
    // Columns.Width. The path is put back afterwards for the properties that follow the
    // collection.
    propPath_.clear();  // items' properties stand without the collection's path
    for (TPersistent* item : Items) {
        WriteListBegin();
        WriteProperties(item);
        WriteListEnd();
    }
    propPath_ = saved;
    WriteListEnd();
}

// Puts the path of the current sub-object in front, so a property Size met while propPath_ is
// "Font." gets the name Font.Size. The 255-byte limit of WriteStr applies to the joined name.
void TWriter::WritePropName(const std::string& Name) { WriteStr(propPath_ + Name); }

void TWriter::WriteSignature() { stream_.WriteBuffer(kSignature, 4); }

void TWriter::WriteDescendent(TComponent* ARoot, TComponent* AAncestor)
{
    // Root is set before anything is written, because WriteProperty looks up links from it and
    // GetChildren is given it.
    Root = ARoot;
    Ancestor = AAncestor;
    WriteSignature();
    WriteComponent(ARoot);
}

void TWriter::WriteComponent(TComponent* Component)
{
    const unsigned state = Component->ComponentState();
    // The component can tell from csWriting that it is being streamed while its getters run. The
    // guard puts the earlier state back even when a property or a child refuses.
    Component->SetComponentState(state | TComponent::csWriting);
    base::ScopeExit restore([&] { Component->SetComponentState(state); });
    // Filled in for a writer whose WriteComponent is called directly. It also makes this component
    // the root for the check that follows, which exempts the root.
    if (!Root) Root = Component;
    // Below the root, only what a read makes again as itself (the caller makes the root).
    if (Component != Root && !IsReadableClass(*Component))
        throw EWriteError("Class " + Component->ClassName() + " of " + Component->Name() + " cannot be read back");
    // The order is fixed by ReadComponent: class name, component name, properties up to a list
    // end, children up to another list end. An object without properties or children still writes
    // both ends.
    WriteStr(Component->ClassName());
    WriteStr(Component->Name());
    propPath_.clear();
    WriteProperties(Component);
    WriteListEnd();
    // The component itself decides which children to offer. Each of them is written in full by a
    // recursive call, nested inside this one's child list.
    Component->GetChildren([this](TComponent* child) { WriteComponent(child); }, Root);
    WriteListEnd();
}

namespace {

// The lines of a string-list entry, as written.
std::vector<std::string> LinesOf(const TPropInfo& P)
{
    std::vector<std::string> lines;
    if (P.GetLines) {
        lines = P.GetLines();
    } else if (base::TStrings* s = P.GetStrings ? P.GetStrings() : nullptr) {
        for (int i = 0; i < s->Count(); ++i) lines.push_back(s->Get(i));
    }
    return lines;
}

// Lines set into a string-list entry, as read.
void PutLines(const TPropInfo& P, std::vector<std::string> lines)
{
    if (P.SetLines) {
        P.SetLines(std::move(lines));
    } else if (base::TStrings* s = P.GetStrings ? P.GetStrings() : nullptr) {
        // The list is replaced as a whole inside one update bracket. An entry with neither way of
        // setting lines is left as it is.
        s->BeginUpdate();
        s->Clear();
        for (const std::string& l : lines) s->Add(l);
        s->EndUpdate();
    }
}

}  // namespace

void TWriter::WriteProperties(TPersistent* Instance)
{
    // The published entries come first, in the order the object lists them, and its defined
    // properties after them. A read sets them in that same order, which matters where one setter
    // influences another.
    const TPropertyList list = PublishedOf(*Instance);
    for (const TPropInfo& p : list.Items())
        if (!p.Stored || p.Stored()) WriteProperty(Instance, p);
    Instance->DefineProperties(this);
}

// Writes one entry, name and value, or nothing when it holds its default. It does not ask Stored
// itself: WriteProperties has done so, and here the presence of a Stored condition only makes an
// empty text or list count as worth writing.
void TWriter::WriteProperty(TPersistent*, const TPropInfo& P)
{
    switch (P.Kind) {
    case tkInteger: case tkChar: case tkInt64: {
        const std::int64_t v = P.GetOrd();
        if (P.Default && *P.Default == v) return;
        // An Int64 entry without a named default has 0 as its implied one; the smaller integer
        // kinds are written even when they are 0.
        if (P.Kind == tkInt64 && !P.Default && v == 0) return;
        WritePropName(P.Name);
        std::string name;
        // A colour with a name is written as that identifier. A text that starts with $ is the
        // numeric spelling, and then the number itself is written.
        if (P.IsColor && (name = ColorToString(TColor(std::uint32_t(v))))[0] != '$')
            WriteIdent(name);
        else
            WriteInteger(v);
        return;
    }
    case tkEnumeration: {
        const std::int64_t v = P.GetOrd();
        if (P.Default && *P.Default == v) return;
        // Refused while writing, since there is no word for the value and a stream without one
        // could not be read back.
        if (v < 0 || v >= std::int64_t(P.Names.size())) throw EWriteError("Property " + P.Name + " is out of range");
        WritePropName(P.Name);
        WriteIdent(P.Names[std::size_t(v)]);
        return;
    }
    case tkSet: {
        const std::int64_t v = P.GetOrd();
        if (P.Default && *P.Default == v) return;
        WritePropName(P.Name);
        std::vector<std::string> on;
        // Walks the names rather than the bits, so the elements are written in the order of
        // declaration.
        for (std::size_t k = 0; k < P.Names.size() && k < 32; ++k)
            if (std::uint64_t(v) & (1ull << k)) on.push_back(P.Names[k]);
        WriteSet(on);
        return;
    }
    case tkFloat: {
        const double v = P.GetFloat();
        const double d = P.FloatDefault.value_or(0.0);
        // -0.0 equals 0.0 in a comparison, so the sign bits are compared as well and -0.0 is
        // written. A NaN equals nothing, not even itself, and is therefore written too.
        if (v == d && std::signbit(v) == std::signbit(d)) return;
        WritePropName(P.Name);
        if (P.FloatType == ftSingle)
            WriteSingle(float(v));
        else if (P.FloatType == ftCurr)
            WriteCurrency(v);
        else
            WriteFloat(v);
        return;
    }
    // An empty text or list is the default of an entry that names none; one whose Stored
    // condition holds differs from its default and is written, empty or not.
    case tkString: {
        const std::string v = P.GetStr();
        // A link is written only where a read finds the very component by its name.
        if (P.GetComponent)
            if (TComponent* target = P.GetComponent(); target && FindLinked(Root, v) != target)
                throw EWriteError("Property " + propPath_ + P.Name + " links to " +
                                  (v.empty() ? std::string("a component with no name") : v) +
                                  ", which the stream does not hold");
        // Comes after the link check, so a link to a component without a name throws instead of
        // being dropped as an empty text.
        if (v.empty() && !P.Stored) return;
        WritePropName(P.Name);
        if (!P.IsReference) WriteString(v);
        else if (v.empty()) WriteValue(vaNil);
        else {
            // Not done through WriteIdent, which would turn a component called Null or True into
            // one of the one-byte values and lose the name.
            WriteValue(vaIdent);
            WriteStr(v);
        }
        return;
    }
    case tkWString: {
        const std::u16string v = P.GetWStr();
        if (v.empty() && !P.Stored) return;
        WritePropName(P.Name);
        WriteWideString(v);
        return;
    }
    case tkClass: {
        if (P.GetStrings || P.GetLines) {
            const std::vector<std::string> lines = LinesOf(P);
            if (lines.empty() && !P.Stored) return;
            // The list has its lines under the name Lines.Strings, say, and ReadProperty accepts
            // no other last part for a string list.
            WritePropName(P.Name + ".Strings");
            WriteListBegin();
            for (const std::string& l : lines) WriteString(l);
            WriteListEnd();
            return;
        }
        // A part that was removed is recorded as nil, so that reading into an object that has it
        // by default removes it there too.
        if (P.Exists && !P.Exists()) {
            WritePropName(P.Name);
            WriteIdent("nil");
            return;
        }
        TPersistent* o = P.GetObject ? P.GetObject() : nullptr;
        if (!o || dynamic_cast<TComponent*>(o)) return;  // references to components are not streamed
        if (auto* c = dynamic_cast<TCollection*>(o)) {
            WritePropName(P.Name);
            WriteCollection(c);
            return;
        }
        // The part's properties are written flat into the surrounding list, under a longer path.
        // Parts within parts add up: A, then B, give names that start with A.B. and the path is
        // cut back afterwards.
        const std::string saved = propPath_;
        propPath_ += P.Name + ".";
        WriteProperties(o);
        propPath_ = saved;
        return;
    }
    }
}

// ---------------------------------------------------------------- reader

namespace {

// Gets the message out of a stored exception by throwing it again, since an exception_ptr offers
// no other access to it.
std::string Reason(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "Unknown error";
    }
}

// Set while every setting of a component is kept, or a setting with its Parent flag.
thread_local bool keepingAll = false;
// Marks the entries of every published setting kept whole: put back once more after Loaded.
const char kWhole = '=';

// The sub-object at Path ("A.B.") of Top, as a read reaches it; null where there is none.
TPersistent* SubObject(TPersistent* Top, const std::string& Path)
{
    // An empty Path gives Top itself. For "A.B." the first round finds the dot at 1 and looks up
    // A, the second finds it at 3 and looks up B. The closing dot is needed, as each name is cut
    // at the dot behind it.
    TPersistent* obj = Top;
    for (std::size_t start = 0; obj && start < Path.size();) {
        const std::size_t dot = Path.find('.', start);
        const TPropertyList list = PublishedOf(*obj);
        const TPropInfo* p = list.Find(Path.substr(start, dot - start));
        if (!p || p->Kind != tkClass) return nullptr;
        // MakeObject is preferred, so a part that is made on use comes into being by being looked
        // for here.
        obj = p->MakeObject ? p->MakeObject() : p->GetObject ? p->GetObject() : nullptr;
        start = dot + 1;
    }
    return obj;
}

}  // namespace


namespace {

// The defined properties an object declares, with how each writes its data.
class TDefinedList : public TFiler {
public:
    using TFiler::TFiler;
    // The flag saying whether there is data is ignored: a property that would write nothing at
    // present still has to be known, as a read may fill it. Without both functions it could not be
    // kept and put back.
    void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool) override
    {
        if (ReadData && WriteData) Items.push_back({Name, std::move(WriteData)});
    }
    // Binary properties are left out of this list. They are kept when a read meets one, in
    // TReader::DefineBinaryProperty.
    void DefineBinaryProperty(const std::string&, TStreamProc, TStreamProc, bool) override {}
    std::vector<std::pair<std::string, TWriterProc>> Items;
};

}  // namespace

// The bound of 0 covers a position beyond the end. The length checks compare against this before
// memory is set aside.
std::int64_t TReader::Remaining() { return std::max<std::int64_t>(0, stream_.Size() - stream_.Position()); }

// Does not return. Callers rely on that where it ends a switch in a function that must return a
// value.
void TReader::PropValueError() { throw EReadError("Invalid property value"); }

void TReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool)
{
    // ReadProperty has set propName_ and called the object's DefineProperties, which offers its
    // properties one after another. The first offer with the right name is taken and the others
    // are ignored.
    if (propHandled_ || !ReadData || !SameText(Name, propName_)) return;
    propHandled_ = true;
    if (keepTop_) {
        // The old content is kept by running the property's own writer. Without a writer there is
        // nothing to record it with, so the published settings of the object concerned are kept in
        // its place.
        if (WriteData) KeepDefined(Name, WriteData);
        else if (TPersistent* obj = SubObject(keepTop_, keepPath_)) KeepPublished(*obj, keepPath_, 0);
    }
    // What it reads is put back as a whole.
    TComponent* const keep = keepTop_;
    TComponent* const outerTop = definedTop_;
    const std::string outerPath = definedPath_;
    // While ReadData runs, KeepTakenOut files its entries under this component and path. With
    // keepTop_ null, properties read inside the data are not recorded one by one, because the
    // record made above covers them.
    definedTop_ = keepTop_;
    definedPath_ = keepPath_;
    keepTop_ = nullptr;
    base::ScopeExit back([&] {
        keepTop_ = keep;
        definedTop_ = outerTop;
        definedPath_ = outerPath;
    });
    ReadData(*this);
}

void TReader::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                                   bool HasData)
{
    if (propHandled_ || !ReadData || !SameText(Name, propName_)) return;
    propHandled_ = true;
    if (keepTop_) {
        // Data a writer would not write may have nothing to write it from (a picture's graphic).
        if (WriteData && HasData) KeepDefined(Name, [&WriteData](TWriter& w) { w.WriteBinary(WriteData); });
        else if (TPersistent* obj = SubObject(keepTop_, keepPath_)) KeepPublished(*obj, keepPath_, 0);
    }
    TComponent* const keep = keepTop_;
    keepTop_ = nullptr;
    base::ScopeExit back([&] { keepTop_ = keep; });
    // The block is read out completely first. ReadData cannot run past its own data, and the main
    // stream stands behind the block however much of it ReadData uses.
    TMemoryStream m(ReadBinary());
    ReadData(m);
}

TValueType TReader::ReadValue()
{
    std::uint8_t b;
    stream_.ReadBuffer(&b, 1);
    // vaDouble is the highest tag accepted; a larger byte means the stream is not standing at a
    // value.
    if (b > vaDouble) PropValueError();
    return TValueType(b);
}

// The next byte, not checked: it may be the length of a property name.
TValueType TReader::NextValue()
{
    std::uint8_t b;
    stream_.ReadBuffer(&b, 1);
    // Looks ahead by stepping back one byte, so the stream has to support seeking. At the end of
    // the data it throws like any other read.
    stream_.Seek(-1, soCurrent);
    return TValueType(b);
}

std::string TReader::ReadCounted(std::int64_t n)
{
    // Checked before the string is made, so a wrong length is reported as an error and does not
    // first claim the memory it names.
    if (n < 0 || n > Remaining()) throw EReadError("Stream read error");
    std::string s(std::size_t(n), '\0');
    stream_.ReadBuffer(s.data(), n);
    return s;
}

namespace {

// Rebuilds the number from its low byte upwards, the reverse of PutLE. The conversion to T
// restores the sign: the byte FF as an int8_t is -1.
template <class T>
T GetLE(TStream& s)
{
    unsigned char b[sizeof(T)];
    s.ReadBuffer(b, sizeof(T));
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < sizeof(T); ++k) v |= std::uint64_t(b[k]) << (8 * k);
    return T(v);
}

}  // namespace

// Reads a length that counts bytes. It does not suit wide strings, whose length counts 16-bit
// units, so those do their own check.
std::int32_t TReader::ReadLength()
{
    const std::int32_t n = GetLE<std::int32_t>(stream_);
    if (n < 0 || n > Remaining()) throw EReadError("Stream read error");
    return n;
}

std::string TReader::ReadStr()
{
    std::uint8_t n;
    stream_.ReadBuffer(&n, 1);
    return ReadCounted(n);
}

// Passes over one complete value of whatever kind without interpreting it, calling itself for
// nested ones. It has to know the layout of each tag, so a tag added to the format needs a case
// here.
void TReader::SkipValue()
{
    if (++depth_ > kMaxDepth) throw EReadError("Stream nests too deeply");
    switch (ReadValue()) {
    case vaNull: case vaFalse: case vaTrue: case vaNil: break;
    case vaList:
        while (!EndOfList()) SkipValue();
        ReadListEnd();
        break;
    case vaInt8: ReadCounted(1); break;
    case vaInt16: ReadCounted(2); break;
    case vaInt32: case vaSingle: ReadCounted(4); break;
    case vaExtended: ReadCounted(10); break;
    case vaString: case vaIdent: ReadStr(); break;
    case vaBinary: case vaLString: case vaUTF8String: ReadCounted(ReadLength()); break;
    case vaWString: {
        // The count is in 16-bit units; it is widened to 64 bits before doubling so that the
        // product cannot overflow.
        const std::int32_t n = GetLE<std::int32_t>(stream_);
        if (n < 0 || std::int64_t(n) * 2 > Remaining()) throw EReadError("Stream read error");
        ReadCounted(std::int64_t(n) * 2);
        break;
    }
    case vaSet:
        while (!ReadStr().empty()) {
        }
        break;
    case vaCollection:
        while (!EndOfList()) {
            const TValueType t = NextValue();
            // An item may have an integer in front of its list. It is recognised by its tag and
            // read away.
            if (t == vaInt8 || t == vaInt16 || t == vaInt32) ReadInteger();
            ReadListBegin();
            while (!EndOfList()) {
                // Inside an item, properties are pairs of a name and a value: the name is a
                // counted string without a tag, the value may be of any kind.
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        break;
    case vaCurrency: case vaDate: case vaInt64: case vaDouble: ReadCounted(8); break;
    }
    --depth_;
}

void TReader::ReadListBegin()
{
    if (ReadValue() != vaList) PropValueError();
}

void TReader::ReadListEnd()
{
    if (ReadValue() != vaNull) PropValueError();
}

// Accepts the three forms of up to 32 bits and throws for the rest, vaInt64 included; a caller
// that expects such values uses ReadInt64.
std::int32_t TReader::ReadInteger()
{
    switch (ReadValue()) {
    case vaInt8: return GetLE<std::int8_t>(stream_);
    case vaInt16: return GetLE<std::int16_t>(stream_);
    case vaInt32: return GetLE<std::int32_t>(stream_);
    default: PropValueError();
    }
}

std::int64_t TReader::ReadInt64()
{
    // Small values of a 64-bit property are stored in a shorter form: 5 is written as a vaInt8 and
    // arrives here through ReadInteger.
    if (NextValue() == vaInt64) {
        ReadValue();
        return GetLE<std::int64_t>(stream_);
    }
    return ReadInteger();
}

bool TReader::ReadBoolean()
{
    const TValueType t = ReadValue();
    if (t != vaTrue && t != vaFalse) PropValueError();
    return t == vaTrue;
}

char TReader::ReadChar()
{
    const std::string s = ReadString();
    if (s.size() != 1) PropValueError();
    return s[0];
}

double TReader::ReadFloat()
{
    // The tag is only looked at, because the functions called from here read it themselves.
    // Integers are accepted as well, so a whole number in the stream can fill a float property.
    switch (NextValue()) {
    case vaExtended: {
        ReadValue();
        unsigned char b[10];
        stream_.ReadBuffer(b, 10);
        return ExtendedToDouble(b);
    }
    case vaDouble: return ReadDouble();
    case vaSingle: return ReadSingle();
    case vaInt64: case vaInt8: case vaInt16: case vaInt32: return double(ReadInt64());
    default: ReadValue(); PropValueError();
    }
}

float TReader::ReadSingle()
{
    // Another number format is accepted and narrowed. The two functions do not call each other in
    // a circle, since ReadFloat comes back here for vaSingle alone.
    if (NextValue() != vaSingle) return float(ReadFloat());
    ReadValue();
    const std::uint32_t bits = GetLE<std::uint32_t>(stream_);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Strict about its tag, unlike the other float readers; ReadFloat calls it once it has seen
// vaDouble.
double TReader::ReadDouble()
{
    if (ReadValue() != vaDouble) PropValueError();
    const std::uint64_t bits = GetLE<std::uint64_t>(stream_);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

double TReader::ReadCurrency()
{
    // A currency property also accepts a plain number. In its own form, a stored 12346 gives
    // 1.2346.
    if (NextValue() != vaCurrency) return ReadFloat();
    ReadValue();
    return double(GetLE<std::int64_t>(stream_)) / 10000.0;
}

double TReader::ReadDate()
{
    if (NextValue() != vaDate) return ReadFloat();
    ReadValue();
    const std::uint64_t bits = GetLE<std::uint64_t>(stream_);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Accepts narrow and wide forms alike. A wide or UTF-8 text is read by ReadWideString and then
// converted to the 8-bit code page.
std::string TReader::ReadString()
{
    switch (NextValue()) {
    case vaWString: case vaUTF8String: return WideToAnsi(ReadWideString());
    default: break;
    }
    switch (ReadValue()) {
    case vaString: return ReadStr();
    case vaLString: return ReadCounted(ReadLength());
    default: PropValueError();
    }
}

std::u16string TReader::ReadWideString()
{
    switch (ReadValue()) {
    case vaWString: {
        const std::int32_t n = GetLE<std::int32_t>(stream_);
        if (n < 0 || std::int64_t(n) * 2 > Remaining()) throw EReadError("Stream read error");
        // The bytes are fetched in one piece and joined in pairs, low byte first, so the result is
        // the same on a machine of either byte order.
        const std::string bytes = ReadCounted(std::int64_t(n) * 2);
        std::u16string s(std::size_t(n), u'\0');
        for (std::size_t k = 0; k < s.size(); ++k)
            s[k] = char16_t(std::uint8_t(bytes[2 * k]) | (std::uint8_t(bytes[2 * k + 1]) << 8));
        return s;
    }
    case vaUTF8String: return AnsiToWide(Utf8ToAnsi(ReadCounted(ReadLength())));
    case vaString: return AnsiToWide(ReadStr());
    case vaLString: return AnsiToWide(ReadCounted(ReadLength()));
    default: PropValueError();
    }
}

// The reverse of WriteIdent: the one-byte values come back as their words, so a property such as a
// boolean can look up False among its names like any other identifier.
std::string TReader::ReadIdent()
{
    switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: PropValueError();
    }
}

std::vector<std::string> TReader::ReadSet()
{
    if (ReadValue() != vaSet) PropValueError();
    std::vector<std::string> out;
    for (std::string s; !(s = ReadStr()).empty();) out.push_back(s);
    return out;
}

std::string TReader::ReadBinary()
{
    if (ReadValue() != vaBinary) PropValueError();
    return ReadCounted(ReadLength());
}

// The caller has already read the vaCollection tag. The items in the stream replace the present
// ones, which are deleted before the first new item is made.
void TReader::ReadCollection(TCollection* Value)
{
    Value->Clear();
    ReadItems([Value] { return Value->Add(); });
}

// Expects the collection tag to have been read and takes the stream up to and including the
// closing list end. AddItem makes the next item, so this also serves lists that are not a
// TCollection.
void TReader::ReadItems(const std::function<TPersistent*()>& AddItem)
{
    if (++depth_ > kMaxDepth) throw EReadError("Stream nests too deeply");
    // Items are made by the read: nothing of theirs is kept.
    TComponent* const keep = keepTop_;
    keepTop_ = nullptr;
    base::ScopeExit back([&] { keepTop_ = keep; });
    while (!EndOfList()) {
        const TValueType t = NextValue();
        if (t == vaInt8 || t == vaInt16 || t == vaInt32) ReadInteger();  // the item's order: not kept
        TPersistent* item = AddItem();
        ReadListBegin();
        while (!EndOfList()) ReadProperty(item);
        ReadListEnd();
    }
    ReadListEnd();
    --depth_;
}

void TReader::ReadSignature()
{
    char sig[4];
    // Fewer than four bytes count as a wrong signature too, since Read, not ReadBuffer, is used.
    if (stream_.Read(sig, 4) != 4 || std::memcmp(sig, kSignature, 4) != 0) throw EReadError("Invalid stream format");
}

namespace {

// Whether Part is owned by Owner or by one of the components it owns, at any depth.
bool OwnsDeep(const TComponent& Owner, const TComponent* Part)
{
    // Part is only compared, not looked into, so the question may be asked about a component that
    // has been freed. Undo depends on this.
    for (int j = 0; j < Owner.ComponentCount(); ++j)
        if (Owner.Components(j) == Part || OwnsDeep(*Owner.Components(j), Part)) return true;
    return false;
}

// Sets the state and tells a component that listens when csLoading comes or goes.
void SetLoadingState(TComponent* c, unsigned s)
{
    const bool was = c->ComponentState() & TComponent::csLoading, now = s & TComponent::csLoading;
    c->SetComponentState(s);
    // LoadingChanged is called after the new state is in place and only when csLoading really
    // changed, so repeated calls with the same flag go unnoticed.
    if (was != now) c->LoadingChanged(now);
}

}  // namespace

TComponent* TReader::ReadRootComponent(TComponent* ARoot)
{
    // Every refusal reaches the caller as the stream's own error, naming its reason.
    try {
        return ReadWhole(ARoot);
    } catch (const EReadError&) {
        // Passed on as it is, which also preserves a class derived from EReadError. The handler
        // below turns other standard exceptions into an EReadError with the same text.
        throw;
    } catch (const std::exception& e) {
        throw EReadError(e.what());
    }
}

TComponent* TReader::ReadWhole(TComponent* ARoot)
{
    // Stands before anything is kept or changed, so a stream of another format is refused with
    // nothing to undo.
    ReadSignature();
    Root = ARoot;
    // The records of one read. created_ holds the components it made, loaded_ those waiting for
    // Loaded, touched_ those that stood before with their states. journal_ and around_ hold how to
    // put old values back, and released_ what to let go once the read succeeds.
    loaded_.clear();
    created_.clear();
    journal_.clear();
    released_.clear();
    touched_.clear();
    around_.clear();
    base::ScopeExit forget([this] {
        loaded_.clear();
        created_.clear();
        journal_.clear();
        around_.clear();
        released_.clear();
        touched_.clear();
        keepTop_ = nullptr;
    });
    fixups_.clear();
    base::ScopeExit noFixups([this] { fixups_.clear(); });
    TComponent* c = nullptr;
    try {
        // Needed when reading into an existing component, because its setters may also change
        // components standing next to it.
        if (ARoot) KeepAround(ARoot);
        c = ReadComponent(ARoot);
        // Done when the whole tree is there, so a property may name a component that comes later
        // in the stream.
        ResolveFixups();
        // ReadComponent enters a component after its children, so Loaded runs on children before
        // their parent. Links are already in place by then. The loop uses a copy because Loaded is
        // the component's own code and loaded_ must not matter to the walk.
        for (TComponent* l : std::vector<TComponent*>(loaded_)) {
            SetLoadingState(l, l->ComponentState() & ~unsigned(TComponent::csLoading));
            l->Loaded();
        }
    } catch (...) {
        // Undo ends by throwing in either case, so the lines after this block are reached only by
        // a read that succeeded.
        Undo(ARoot);
    }
    // Accepted: what it took out goes.
    std::vector<std::function<void()>> release;
    // Swapped out first, so the list is empty while the functions run. They run outside the try
    // block: from here on the read stands and is not undone.
    release.swap(released_);
    for (auto& r : release) r();
    return c;
}

// Takes a failed read back in fixed steps: free what it made, put old values back, restore the
// states, run Loaded again, and correct what Loaded changed. A failure in one step is noted and
// the others still run. It must be called inside a catch block, since it asks for the current
// exception, and it ends by throwing.
void TReader::Undo(TComponent* ARoot)
{
    const std::exception_ptr refusal = std::current_exception();
    std::string second;
    const auto also = [&](std::exception_ptr e) {
        if (second.empty()) second = Reason(e);
    };
    // Whole or nothing: the components this read made go, last first.
    const std::vector<TComponent*> made = created_;
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        // Taken off the list before it is freed, so the loop at the end does not meet a dead
        // component.
        std::erase(loaded_, *it);
        try {
            (*it)->Free();
        } catch (...) {
            also(std::current_exception());
        }
    }
    created_.clear();
    // The read may have made its own root, which is freed by now.
    Root = ARoot;
    keepTop_ = nullptr;
    // The components that stood before load while they are given back what they held.
    for (const TTouched& t : touched_) SetLoadingState(t.Component, t.State | TComponent::csLoading);
    const auto putBack = [&](const std::vector<TKept>& entries) {
        TMemoryStream none;
        // A reader on an empty stream that serves as the context for the entries: they take from
        // it the root, the components that were made, and the published list of the object at
        // hand.
        TReader back(none);
        back.Root = ARoot;
        back.created_ = made;  // freed: a kept link to one of them is put back as none
        // Entries of one object follow each other: it is found and listed once for them.
        const TKept* run = nullptr;
        TPersistent* obj = nullptr;
        // Walked backwards, so if a value was changed twice the oldest record is applied last and
        // wins.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            try {
                if (!run || run->Top != it->Top || run->Within != it->Within || run->Path != it->Path) {
                    run = &*it;
                    // The remembered list is dropped although the address may be the same, because
                    // an object found again may have different parts or be a new one.
                    back.listedFor_ = nullptr;
                    obj = nullptr;
                    // An inner part its owner freed (a radio group's button) takes nothing back.
                    if (!it->Within || OwnsDeep(*it->Within, it->Top)) obj = SubObject(it->Top, it->Path);
                }
                if (obj) it->Put(back, *obj);
            } catch (...) {
                // After a failure the object is looked up afresh for the next entry, as the setter
                // that threw may have replaced it.
                run = nullptr;
                also(std::current_exception());
            }
        }
    };
    // The component's own records come first, then those of its surroundings, so side effects of
    // the first are corrected by the second.
    putBack(journal_);
    putBack(around_);
    // Dropped without being called: what these functions would let go belongs to the object again.
    released_.clear();
    std::vector<TKept> whole;
    // The entries marked as whole settings are needed for a second round after Loaded. They are
    // moved aside here before the journal is emptied.
    for (TKept& k : journal_)
        if (!k.Prop.empty() && k.Prop[0] == kWhole) whole.push_back(std::move(k));
    journal_.clear();
    for (const TTouched& t : touched_) SetLoadingState(t.Component, t.State);
    bool loadedRan = false;
    for (const TTouched& t : touched_) {
        if (t.State & TComponent::csLoading) continue;  // an outer read calls its Loaded
        loadedRan = true;
        try {
            // A component that had finished loading was put back into loading above, so it is told
            // once more that loading is over.
            t.Component->Loaded();
        } catch (...) {
            also(std::current_exception());
        }
    }
    // What Loaded changed of the settings kept (a text it formats, a label it places) is put
    // back as it was, while loading.
    if (loadedRan && !whole.empty()) {
        for (const TTouched& t : touched_) SetLoadingState(t.Component, t.State | TComponent::csLoading);
        putBack(whole);
        // The states are restored a second time, because csLoading was switched on again while the
        // settings were put back.
        for (const TTouched& t : touched_) SetLoadingState(t.Component, t.State);
    }
    // And what it moved around the component read (a group laying out its panels).
    if (loadedRan) putBack(around_);
    around_.clear();
    touched_.clear();
    // Components read but not entered here (none stood before) stop loading too.
    for (TComponent* l : loaded_)
        if (l->ComponentState() & TComponent::csLoading)
            SetLoadingState(l, l->ComponentState() & ~unsigned(TComponent::csLoading));
    // When the undo went well the original exception continues with its own type. Otherwise both
    // messages are joined in an EReadError, so the caller learns that the old state may not be
    // complete.
    if (second.empty()) std::rethrow_exception(refusal);
    throw EReadError(Reason(refusal) + "; then, while given back what it held: " + second);
}

void TReader::KeepAround(TComponent* ARoot)
{
    // The tree where the root stands: its top and every component the top owns, at any depth,
    // but the root and its inner parts, which the read keeps as it enters them.
    auto* top = const_cast<TComponent*>(ARoot->NameTree());
    // Collected before anything is recorded. If the root is itself the top of its tree, the walk
    // stops at once and there are no surroundings to keep.
    std::vector<TComponent*> around;
    const std::function<void(TComponent*)> walk = [&](TComponent* c) {
        if (c == ARoot) return;
        if (!(c->IsSubComponent() && OwnsDeep(*ARoot, c))) around.push_back(c);
        for (int i = 0; i < c->ComponentCount(); ++i) walk(c->Components(i));
    };
    walk(top);
    if (around.empty()) return;
    std::vector<TKept> kept;
    // KeepPublished writes into journal_, so the journal is emptied for the time being. The guard
    // moves what was collected to around_ and gives the journal back, also after an exception.
    kept.swap(journal_);
    keepingAll = true;
    base::ScopeExit done([&] {
        keepingAll = false;
        keepTop_ = nullptr;
        keepPath_.clear();
        // Put back last first: each component's settings in the order a read sets them.
        std::reverse(journal_.begin(), journal_.end());
        around_.insert(around_.end(), std::make_move_iterator(journal_.begin()), std::make_move_iterator(journal_.end()));
        journal_.swap(kept);
    });
    for (TComponent* c : around) {
        keepTop_ = c;
        keepPath_.clear();
        // Remembers where this component's entries begin, so that all of them can be marked as
        // lying within the top.
        const std::size_t first = journal_.size();
        KeepPublished(*c, "", 0);
        if (std::function<void()> f = c->KeepBeyondSettings())
            journal_.push_back({c, "", std::string(1, kWhole), [f = std::move(f)](TReader&, TPersistent&) { f(); }});
        // One the read frees (a styler a setter replaces) takes nothing back.
        if (c != top)
            for (std::size_t k = first; k < journal_.size(); ++k) journal_[k].Within = top;
    }
}

const TPropertyList& TReader::ListedOf(TPersistent& Object)
{
    // Undo sets many values of one object in a row, and building its list for each of them would
    // be costly. Just the last object's list is remembered; setting listedFor_ to null forces a
    // new one.
    if (listedFor_ != &Object) {
        listed_ = PublishedOf(Object);
        listedFor_ = &Object;
    }
    return listed_;
}

// For the reading function of a defined property that takes something out of its object: PutBack
// is filed for an undo, Release runs when the read is accepted. False means that nothing was
// filed, because no such property is being read or the component was made by this read; the caller
// then still has to deal with what it took out.
bool TReader::KeepTakenOut(std::function<void()> PutBack, std::function<void()> Release)
{
    if (!definedTop_) return false;
    journal_.push_back({definedTop_, definedPath_, propName_, [PutBack = std::move(PutBack)](TReader&, TPersistent&) {
                            PutBack();
                        }});
    released_.push_back(std::move(Release));
    return true;
}

namespace {

// Compares the representation, not the value: 0 and -0 differ, and a NaN equals itself, neither of
// which == gives.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Records the present value of an entry in the journal, together with a function that sets it
// again. It must run before the new value is set. Nothing is recorded for an entry that cannot be
// both read and set, or when keepTop_ is null.
void TReader::KeepValue(const TPropInfo& P, const TPropertyList* Listed)
{
    if (!keepTop_) return;
    // A setting and its Parent flag set each other: both are kept, put back as a read sets
    // them, the setting first.
    if (!keepingAll && P.Kind != tkClass) {
        // Works in both directions: from Color the flag name is ParentColor, from ParentColor the
        // setting is Color. The length test excludes an entry that is called just Parent.
        const bool isFlag = P.Name.size() > 6 && P.Name.rfind("Parent", 0) == 0;
        const std::string flag = isFlag ? P.Name : "Parent" + P.Name, setting = isFlag ? P.Name.substr(6) : P.Name;
        TPropertyList own;
        if (!Listed)
            if (TPersistent* obj = SubObject(keepTop_, keepPath_)) {
                own = PublishedOf(*obj);
                Listed = &own;
            }
        if (Listed) {
            const TPropertyList& list = *Listed;
            const TPropInfo *f = list.Find(flag), *x = list.Find(setting);
            if (f && x && f->Kind == tkEnumeration && x->Kind != tkClass) {
                // With this set, the two calls below skip the search for a partner, which would
                // otherwise go on without end. The flag is recorded first because the journal is
                // applied backwards: the setting is then put back first and the flag last.
                keepingAll = true;
                base::ScopeExit done([] { keepingAll = false; });
                KeepValue(*f);
                KeepValue(*x);
                return;
            }
        }
    }
    std::function<void(TReader&, TPersistent&)> put;
    const std::string name = P.Name;
    // Put back through the entry as the object lists it then, where it now differs (a setter
    // given what it holds may still make a part or move another setting).
    const auto through = [name](auto f) -> std::function<void(TReader&, TPersistent&)> {
        // The entry P itself is not stored, since its functions may refer to parts that are gone
        // by then. Only the name is, and the entry is looked up again in the object's list of that
        // moment.
        return [name, f](TReader& back, TPersistent& o) {
            if (const TPropInfo* p = back.ListedOf(o).Find(name)) f(back, *p);
        };
    };
    switch (P.Kind) {
    case tkInteger: case tkChar: case tkInt64: case tkEnumeration: case tkSet: {
        if (!P.GetOrd || !P.SetOrd) return;
        const std::int64_t v = P.GetOrd();
        // One that derived its value derives it again: the value put back would be its own.
        const bool derived = P.Given && P.Derive && !P.Given();
        put = through([v, derived](TReader&, const TPropInfo& p) {
            if (derived && p.Given && p.Derive) {
                // If the read gave the setting a value, the object is told to derive it again; if
                // it is still derived, nothing needs doing.
                if (p.Given()) p.Derive();
                return;
            }
            if (p.SetOrd && !(p.GetOrd && p.GetOrd() == v)) p.SetOrd(v);
        });
        break;
    }
    case tkFloat: {
        if (!P.GetFloat || !P.SetFloat) return;
        const double v = P.GetFloat();
        const bool derived = P.Given && P.Derive && !P.Given();
        put = through([v, derived](TReader&, const TPropInfo& p) {
            if (derived && p.Given && p.Derive) {
                if (p.Given()) p.Derive();
                return;
            }
            // Bit for bit: -0 is put back as -0, a NaN as itself.
            if (p.SetFloat && !(p.GetFloat && SameBits(p.GetFloat(), v))) p.SetFloat(v);
        });
        break;
    }
    case tkString: {
        if (P.SetComponent && P.GetComponent && keepingAll) {
            // A link as it stood, for a setter of another that moves it (a page freed, the
            // active page); one whose target is no more under its name is not put back.
            TComponent* const old = P.GetComponent();
            put = through([old, oldName = old ? old->Name() : std::string()](TReader& back, const TPropInfo& p) {
                if (!p.SetComponent || !p.GetComponent || p.GetComponent() == old) return;
                // The old target is looked up by the name it had and compared by address, without
                // being touched, so a component that was freed meanwhile is not used.
                if (old && FindLinked(back.Root, oldName) != old) return;
                p.SetComponent(old);
            });
            break;
        }
        if (P.SetComponent || !P.GetStr || !P.SetStr) return;  // a link is kept where its fix-up sets it
        const std::string v = P.GetStr();
        put = through([v](TReader&, const TPropInfo& p) {
            if (p.SetStr && !(p.GetStr && p.GetStr() == v)) p.SetStr(v);
        });
        break;
    }
    case tkWString: {
        if (!P.GetWStr || !P.SetWStr) return;
        const std::u16string v = P.GetWStr();
        put = through([v](TReader&, const TPropInfo& p) {
            if (p.SetWStr && !(p.GetWStr && p.GetWStr() == v)) p.SetWStr(v);
        });
        break;
    }
    case tkClass: {
        if (P.GetStrings || P.GetLines) {
            // The old lines are stored in the entry itself, and are set again only if the list
            // differs then.
            put = through([lines = LinesOf(P)](TReader&, const TPropInfo& p) {
                if (LinesOf(p) != lines) PutLines(p, lines);
            });
            break;
        }
        auto* c = dynamic_cast<TCollection*>(P.GetObject ? P.GetObject() : nullptr);
        if (!c) return;  // a part removed by nil is not made again
        // The items as a stream, read back in their order.
        TMemoryStream m;
        TWriter w(m);
        // Items may link to components, and the writer looks those up from the root.
        w.Root = Root;
        try {
            w.WriteCollection(c);
        } catch (const std::exception&) {
            return;  // items no stream holds are not kept
        }
        put = through([bytes = m.DataString()](TReader& back, const TPropInfo& p) {
            auto* c = dynamic_cast<TCollection*>(p.GetObject ? p.GetObject() : nullptr);
            if (!c) return;
            TMemoryStream m(bytes);
            TReader r(m);
            r.Root = back.Root;
            // ReadCollection expects the tag to be gone already, so it is read here.
            if (r.ReadValue() != vaCollection) return;
            r.ReadCollection(c);
            // This small reader has its own list of links, which ReadWhole does not see, so they
            // are resolved at once.
            r.ResolveFixups();
        });
        break;
    }
    }
    // The mark in front of the name tells Undo that the entry belongs to a complete record and is
    // to be applied once more after Loaded.
    journal_.push_back({keepTop_, keepPath_, keepingAll ? kWhole + name : name, std::move(put)});
}

// Called before nil is read for a part. If there is no part now, the read changes nothing and
// nothing is recorded.
void TReader::KeepPart(const TPropInfo& P)
{
    if (!keepTop_ || !P.Exists || !P.Exists()) return;
    // A part a nil read removes is made again; its settings are kept with the others.
    journal_.push_back({keepTop_, keepPath_, P.Name, [name = P.Name](TReader& back, TPersistent& o) {
                            const TPropInfo* p = back.ListedOf(o).Find(name);
                            if (!p || !p->Exists || p->Exists()) return;
                            // The ways of getting the part back are tried in order of preference;
                            // the last merely asks for it, which makes it where a part is made on
                            // first use.
                            if (p->Remake) p->Remake();
                            else if (p->MakeObject) p->MakeObject();
                            else if (p->GetObject) p->GetObject();
                        }});
}

// Called just before a missing part is made. It records the parts the object lacks at this moment,
// not only the one about to be made, as making one may bring others with it.
void TReader::KeepAbsentParts(const TPropertyList& List)
{
    if (!keepTop_) return;
    // A part made on use (with any part it holds) is removed again.
    for (const TPropInfo& q : List.Items()) {
        // A part can be recorded only if the entry can tell whether it exists and can remove it.
        if (!q.Exists || !q.SetNil || q.Exists()) continue;
        journal_.push_back({keepTop_, keepPath_, q.Name, [name = q.Name](TReader& back, TPersistent& o) {
                                const TPropInfo* p = back.ListedOf(o).Find(name);
                                if (p && p->Exists && p->SetNil && p->Exists()) p->SetNil();
                            }});
    }
}

namespace {

// What the defined property Name of o writes now; none where it cannot.
std::optional<std::string> WritesNow(TPersistent& o, const std::string& Name, TComponent* Root)
{
    // The stream is never written to. It is there because a filer needs one, while the object only
    // lists its defined properties.
    TMemoryStream none;
    TDefinedList defined(none);
    o.DefineProperties(&defined);
    for (const auto& [name, write] : defined.Items)
        if (name == Name) {
            TMemoryStream m;
            TWriter w(m);
            w.Root = Root;
            try {
                write(w);
            } catch (const std::exception&) {
                return std::nullopt;
            }
            return m.DataString();
        }
    return std::nullopt;
}

}  // namespace

// Records a defined property by what its writer produces at this moment, as bytes. On an undo the
// bytes are read back through the object's own reading function.
void TReader::KeepDefined(const std::string& Name, const std::function<void(TWriter&)>& Write)
{
    if (!keepTop_) return;
    TMemoryStream m;
    TWriter w(m);
    w.Root = Root;
    try {
        Write(w);
    } catch (const std::exception&) {
        // A value its own writer refuses: the object's published settings are kept instead.
        if (TPersistent* obj = SubObject(keepTop_, keepPath_)) KeepPublished(*obj, keepPath_, 0);
        return;
    }
    // Kept with the whole settings, put back after Loaded as well (a Loaded that empties what
    // no read set).
    const std::string prop = keepingAll ? kWhole + Name : Name;
    journal_.push_back({keepTop_, keepPath_, prop, [Name, bytes = m.DataString()](TReader& back, TPersistent& o) {
                            // Nothing is read back when the property would write the same bytes
                            // now, which avoids side effects of its reading function.
                            if (WritesNow(o, Name, back.Root) == bytes) return;
                            TMemoryStream m(bytes);
                            TReader r(m);
                            r.Root = back.Root;
                            // DefineProperties is called on this reader directly, without
                            // ReadProperty, so the name it is to answer to has to be set by hand.
                            r.propName_ = Name;
                            o.DefineProperties(&r);
                            r.ResolveFixups();
                        }});
}

// Every published setting of Object, its parts' too: kept where a defined property sets what
// it cannot write.
void TReader::KeepPublished(TPersistent& Object, const std::string& Path, int Depth)
{
    // A limit on parts within parts, which also stops a chain of parts that leads back to itself.
    if (Depth > 8) return;
    const TPropertyList list = PublishedOf(Object);
    const std::string savedPath = keepPath_;
    base::ScopeExit back([&] { keepPath_ = savedPath; });
    for (const TPropInfo& p : list.Items()) {
        keepPath_ = Path;
        if (p.Kind == tkClass && !p.GetStrings && !p.GetLines) {
            // A part a writer leaves out may be made by asking for it: not asked. One made on
            // first use is kept where it is made.
            if ((p.Exists && !p.Exists()) || (p.Stored && !p.Stored() && !p.MakeObject)) continue;
            TPersistent* sub = p.GetObject ? p.GetObject() : nullptr;
            if (!sub || dynamic_cast<TComponent*>(sub)) continue;
            if (dynamic_cast<TCollection*>(sub)) {
                KeepValue(p);
                continue;
            }
            // The deeper call records under the longer path, such as Font. for a part named Font,
            // so SubObject can find the part again from the component.
            KeepPublished(*sub, Path + p.Name + ".", Depth + 1);
            continue;
        }
        if (p.Kind != tkClass) KeepValue(p);
        else if (p.GetStrings || p.GetLines) KeepValue(p);
    }
}

namespace {

// The component itself counts as a candidate and is looked at before those it finds by name. A
// null component gives null.
TComponent* FindNamed(TComponent* in, const std::string& name)
{
    if (!in) return nullptr;
    if (SameText(in->Name(), name)) return in;
    return in->FindComponent(name);
}

// Searches depth first: a component, then all it owns, then its next sibling. The branch at skip
// is left out, because the caller has already searched it.
TComponent* InTree(const TComponent& in, const std::string& name, const TComponent* skip)
{
    for (int i = 0; i < in.ComponentCount(); ++i) {
        TComponent* c = in.Components(i);
        if (c == skip) continue;
        if (SameText(c->Name(), name)) return c;
        if (TComponent* d = InTree(*c, name, skip)) return d;
    }
    return nullptr;
}

}  // namespace

// Finds the component a link names, nearest first: the root and what it finds by name, then the
// rest of the tree in which the root stands, and for a root that is the top of its tree, its
// owner. The writer's link check uses the same search, so it refuses a link that a read would
// resolve differently. An empty name gives null.
TComponent* FindLinked(const TComponent* Root, const std::string& Name)
{
    if (!Root || Name.empty()) return nullptr;
    if (TComponent* c = FindNamed(const_cast<TComponent*>(Root), Name)) return c;
    const TComponent* at = Root;
    const TComponent* tree = at->NameTree();
    if (tree != at) {
        if (SameText(tree->Name(), Name)) return const_cast<TComponent*>(tree);
        return InTree(*tree, Name, at);
    }
    return FindNamed(at->Owner(), Name);
}

// Sets a link once its target is known, and before that records the old one if the component stood
// before the read. The old target is the one at this moment, after all other properties were read.
void TReader::Relink(const TFixup& F, TComponent* C)
{
    if (F.KeepTop && F.Get) {
        const std::string name = F.Prop;
        journal_.push_back({F.KeepTop, F.KeepPath, name, [name, old = F.Get()](TReader& back, TPersistent& o) {
                                const TPropInfo* p = back.ListedOf(o).Find(name);
                                if (!p || !p->SetComponent) return;
                                // An old target that this read had made is freed by now, so none
                                // is set in its place.
                                const bool freed = std::find(back.created_.begin(), back.created_.end(), old) !=
                                                   back.created_.end();
                                p->SetComponent(freed ? nullptr : old);
                            }});
    }
    F.Set(C);
}

void TReader::ResolveFixups()
{
    // Taken out of fixups_ first, so the list is not changed under the loop while setters run.
    std::vector<TFixup> pending;
    pending.swap(fixups_);
    for (const TFixup& f : pending) {
        if (f.Name.empty()) {
            Relink(f, nullptr);
            continue;
        }
        // A link to nothing is refused: the read cannot keep what it was given.
        TComponent* c = FindLinked(Root, f.Name);
        // Throws even though the components are complete; within ReadWhole this leads to Undo, so
        // no half-linked tree remains.
        if (!c) throw EReadError("Property " + f.Prop + " names " + f.Name + ", which does not exist");
        Relink(f, c);
    }
}

// Reads one component with its properties and children, the counterpart of
// TWriter::WriteComponent. With null it makes the component from the class in the stream;
// otherwise the class has to match. It leaves csLoading set and enters the component in loaded_;
// links and the call of Loaded are left to ReadWhole.
TComponent* TReader::ReadComponent(TComponent* Component)
{
    if (++depth_ > kMaxDepth) throw EReadError("Stream nests too deeply");
    // an optional prefix of flags (inherited, child position, inline)
    std::uint8_t prefix;
    stream_.ReadBuffer(&prefix, 1);
    // A high half of F marks the flag byte. Bit 0x02 says that a position follows, which is read
    // and not used: after F2 comes an integer, after F1 the class name. A different byte is
    // already the length of the class name, so the stream steps back.
    if ((prefix & 0xF0) == 0xF0) {
        if (prefix & 0x02) ReadInteger();
    } else {
        stream_.Seek(-1, soCurrent);
    }
    const std::string className = ReadStr();
    const std::string name = ReadStr();
    if (!Component) {
        const TComponentFactory f = FindClass(className);
        // The root becomes the owner of the components made below it. For the first one it is
        // still null, and that component then becomes the root itself.
        Component = f(Root);
        if (!Component) throw EClassNotFound("Class " + className + " not found");
        created_.push_back(Component);  // freed if the read fails
        if (!Root) Root = Component;
        // The component whose child list is being read becomes the visual or logical parent,
        // separately from the owner given above.
        if (parent_ && parent_ != Component) Component->SetParentComponent(parent_);
    } else if (!SameText(className, Component->ClassName())) {
        throw EReadError("Stream holds a " + className + " where a " + Component->ClassName() + " belongs");
    }
    const unsigned state = Component->ComponentState();
    // What a component that stood before the read held is kept before the read sets it.
    const bool stood = std::find(created_.begin(), created_.end(), Component) == created_.end();
    if (stood) touched_.push_back({Component, state});
    const bool keep = stood;
    TComponent* const outerKeep = keepTop_;
    keepTop_ = keep ? Component : nullptr;
    base::ScopeExit keepBack([&] { keepTop_ = outerKeep; });
    if (keep) {
        // Every published setting too, put back last and in the order a read sets them, so that
        // what one setter does to another (a brush's style by its colour, an index by its list)
        // ends as it was.
        std::vector<TKept> all;
        // Sets the earlier journal aside, so that the complete record can be put in front of it
        // further down.
        all.swap(journal_);
        {
            keepingAll = true;
            base::ScopeExit done([&] {
                keepingAll = false;
                keepTop_ = Component;
            });
            keepPath_.clear();
            KeepPublished(*Component, "", 0);
            // Its defined properties after them: a setting may reset one (column widths by
            // their default).
            TMemoryStream none;
            // Asks the component which defined properties it has; each is then recorded by running
            // its writer.
            TDefinedList defined(none);
            Component->DefineProperties(&defined);
            for (const auto& [name, write] : defined.Items) KeepDefined(name, write);
            // Its inner parts (an edit's label) and theirs too, put back after it: their settings
            // follow its own.
            std::vector<TComponent*> owners{Component};
            // Goes on to parts of parts, since each part found is appended to owners while the
            // loop runs. An index is used because appending may move the vector's elements. At
            // most 64 owners are looked at.
            for (std::size_t o = 0; o < owners.size() && o < 64; ++o)
                for (int i = 0; i < owners[o]->ComponentCount(); ++i)
                    if (TComponent* part = owners[o]->Components(i); part->IsSubComponent()) {
                        keepTop_ = part;
                        keepPath_.clear();
                        const std::size_t first = journal_.size();
                        KeepPublished(*part, "", 0);
                        // A part the read freed (a radio group's button) has nothing to take back.
                        for (std::size_t k = first; k < journal_.size(); ++k) journal_[k].Within = Component;
                        owners.push_back(part);
                    }
        }
        // Undo walks the journal backwards. Turned round, the complete record is applied in the
        // order the object lists its settings, and standing at the front it comes after the single
        // changes that the read records later.
        std::reverse(journal_.begin(), journal_.end());
        journal_.insert(journal_.end(), all.begin(), all.end());
        // What it holds beyond its settings (its children's order), put back after them.
        if (std::function<void()> putBack = Component->KeepBeyondSettings())
            journal_.insert(journal_.begin(), TKept{Component, "", std::string(1, kWhole),
                                                    [f = std::move(putBack)](TReader&, TPersistent&) { f(); }});
    }
    // Setters can see from these flags that values are coming from a stream, and may put off work
    // until Loaded.
    SetLoadingState(Component, state | TComponent::csLoading | TComponent::csReading);
    {
        // One that stood before the read loads on while the undo gives it back what it held.
        base::ScopeFail undo([&] {
            if (!stood) SetLoadingState(Component, state);
        });
        // Set before the children are read, so that a child meets its parent's name.
        if (!name.empty() && name != Component->Name()) {
            if (keep)
                journal_.push_back({Component, "", "Name", [old = Component->Name()](TReader&, TPersistent& o) {
                                        static_cast<TComponent&>(o).SetName(old);
                                    }});
            Component->SetName(name);
        }
        // Properties read directly on the component have an empty path.
        keepPath_.clear();
        while (!EndOfList()) ReadProperty(Component);
        ReadListEnd();
        {
            TComponent* const outer = parent_;
            // Children find their parent here. The former value is restored afterwards, as this
            // component may itself be in the middle of another's child list.
            parent_ = Component;
            base::ScopeExit back([&] { parent_ = outer; });
            while (!EndOfList()) ReadComponent(nullptr);
        }
        ReadListEnd();
    }
    // Reading is over, but csLoading stays until all components are read and the links are set.
    SetLoadingState(Component, (state | TComponent::csLoading) & ~unsigned(TComponent::csReading));
    // Reached after the children have been entered, which gives the order of the Loaded calls.
    loaded_.push_back(Component);
    --depth_;
    return Component;
}

// Reads one name and its value. A name such as A.B.C is followed part by part: A and B have to be
// sub-objects, and C is a published entry or else a defined property of B. A name that leads
// nowhere throws, so unknown properties are not passed over in silence.
void TReader::ReadProperty(TPersistent* Instance)
{
    const std::string path = ReadStr();
    if (path.empty()) PropValueError();
    TPersistent* obj = Instance;
    std::size_t start = 0;
    // Only the settings of the component that stood before the read are kept, by their path.
    TComponent* const keep = keepTop_;
    // An object that is not the component itself, such as a collection's item, was made by this
    // read and needs no record.
    if (Instance != keepTop_) keepTop_ = nullptr;
    base::ScopeExit back([&] {
        keepTop_ = keep;
        keepPath_.clear();
    });
    keepPath_.clear();
    for (;;) {
        const std::size_t dot = path.find('.', start);
        const std::string seg = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const TPropertyList list = PublishedOf(*obj);
        const TPropInfo* p = list.Find(seg);
        if (dot == std::string::npos) {
            if (p) {
                // Whatever branch applies, the old state is recorded before ReadPropValue changes
                // it. A nil for a part that can be removed needs the part itself recorded, not a
                // value.
                if (p->Kind == tkClass && p->SetNil && NextValue() == vaNil) KeepPart(*p);
                else KeepValue(*p, &list);
                ReadPropValue(obj, *p);
                return;
            }
            // The object is asked through DefineProperties, which calls back this reader's
            // DefineProperty. That compares the name with propName_ and sets propHandled_ when it
            // takes the value.
            propName_ = seg;
            propHandled_ = false;
            obj->DefineProperties(this);
            const bool handled = propHandled_;
            propHandled_ = false;
            propName_.clear();
            if (!handled) throw EReadError("Property " + path + " does not exist");
            return;
        }
        if (!p || p->Kind != tkClass) throw EReadError("Property " + path + " does not exist");
        if (p->GetStrings || p->SetLines) {
            base::TStrings* s = p->GetStrings ? p->GetStrings() : nullptr;
            if ((!s && !p->SetLines) || !SameText(path.substr(dot + 1), "Strings"))
                throw EReadError("Property " + path + " does not exist");
            // All lines are read before the list is touched, so an error among them leaves the
            // list as it was.
            std::vector<std::string> lines;
            ReadListBegin();
            while (!EndOfList()) lines.push_back(ReadString());
            ReadListEnd();
            KeepValue(*p);
            PutLines(*p, std::move(lines));
            return;
        }
        // Has to come before MakeObject in the next line, because afterwards the part exists and
        // its absence could not be recorded.
        if (p->MakeObject && p->Exists && !p->Exists()) KeepAbsentParts(list);
        TPersistent* sub = p->MakeObject ? p->MakeObject() : p->GetObject ? p->GetObject() : nullptr;
        if (!sub) throw EReadError("Property " + path + " does not exist");
        obj = sub;
        // Includes the dot at the end, the form in which SubObject expects a path.
        keepPath_ = path.substr(0, dot + 1);
        start = dot + 1;
    }
}

// Reads a value of the kind the entry declares and passes it to the setter. A value of another
// type or outside the range throws before the setter is called.
void TReader::ReadPropValue(TPersistent*, const TPropInfo& P)
{
    switch (P.Kind) {
    case tkInteger: case tkChar: {
        std::int64_t v;
        if (P.IsColor && NextValue() == vaIdent) {
            TColor c;
            if (!IdentToColor(ReadIdent(), c)) PropValueError();
            // Brought to the signed form in which colours are published, the same as the number
            // read in the other branch would have.
            v = std::int32_t(std::uint32_t(c));
        } else {
            v = ReadInteger();
        }
        std::int64_t lo = INT32_MIN, hi = INT32_MAX;
        Range(P.OrdType, lo, hi);
        // An unsigned 32-bit value may be stored as a negative 32-bit integer: -1 becomes
        // 4294967295 and then passes the range check.
        if (P.OrdType == otULong && v < 0) v += std::int64_t(1) << 32;
        if (v < lo || v > hi) PropValueError();
        P.SetOrd(v);
        return;
    }
    case tkInt64: P.SetOrd(ReadInt64()); return;
    case tkEnumeration: {
        const std::string id = ReadIdent();
        for (std::size_t k = 0; k < P.Names.size(); ++k)
            if (SameText(P.Names[k], id)) {
                // The position of the word among the names is the value. A word that is not found
                // throws after the loop.
                P.SetOrd(std::int64_t(k));
                return;
            }
        PropValueError();
    }
    case tkSet: {
        std::uint32_t bits = 0;
        for (const std::string& e : ReadSet()) {
            std::size_t k = 0;
            while (k < P.Names.size() && !SameText(P.Names[k], e)) ++k;
            // An unknown element is refused rather than dropped. The limit of 32 also keeps the
            // shift below within the width of the word.
            if (k >= P.Names.size() || k >= 32) PropValueError();
            bits |= 1u << k;
        }
        P.SetOrd(bits);
        return;
    }
    case tkFloat:
        // The declared type picks the reading function, but each of them also accepts the other
        // number formats.
        P.SetFloat(P.FloatType == ftSingle ? double(ReadSingle()) : P.FloatType == ftCurr ? ReadCurrency() : ReadFloat());
        return;
    case tkString:
        if (P.SetComponent) {
            // A link is only noted here: nil leaves the name empty, otherwise an identifier or a
            // plain string gives it. ResolveFixups looks it up later.
            std::string name;
            if (NextValue() == vaNil) ReadValue();
            else name = NextValue() == vaIdent ? (ReadValue(), ReadStr()) : ReadString();
            // None too is set once every component is read: one read later (a form's main
            // menu) may take the place of none meanwhile.
            fixups_.push_back({P.SetComponent, name, P.Name, P.GetComponent, keepTop_, keepPath_});
            return;
        }
        // A reference held as text takes an identifier, a nil, which becomes the empty text, or an
        // ordinary string.
        if (P.IsReference && (NextValue() == vaIdent || NextValue() == vaNil))
            P.SetStr(ReadValue() == vaNil ? std::string() : ReadStr());
        else
            P.SetStr(ReadString());
        return;
    case tkWString: P.SetWStr(ReadWideString()); return;
    case tkClass: {
        if (P.SetNil && NextValue() == vaNil) {
            ReadValue();
            P.SetNil();
            return;
        }
        TPersistent* o = P.GetObject ? P.GetObject() : nullptr;
        auto* c = dynamic_cast<TCollection*>(o);
        // What remains here are collections. Plain parts do not arrive as a value, because their
        // properties are read under dotted names. The tag is consumed in this test, as
        // ReadCollection requires.
        if (!c || ReadValue() != vaCollection) PropValueError();
        ReadCollection(c);
        return;
    }
    }
}

// ---------------------------------------------------------------- class registry

void RegisterClass(const std::string& ClassName, TComponentFactory Factory, const std::type_info* Type)
{
    std::lock_guard<std::mutex> lock(classesMutex);
    // Registering a name again, in whatever capitalisation, replaces the earlier entry. The name
    // is kept as given for RegisteredClassNames.
    Classes()[Lower(ClassName)] = {ClassName, std::move(Factory), Type};
}

// Tells whether a read would make the very same class again. The name alone is not enough: an
// object of a derived class that reports the registered name would come back as the base class, so
// the actual type is compared where it is known.
bool IsReadableClass(const TComponent& Component)
{
    const std::string name = Component.ClassName();
    std::lock_guard<std::mutex> lock(classesMutex);
    const auto it = Classes().find(Lower(name));
    return it != Classes().end() && (!it->second.type || *it->second.type == typeid(Component));
}

TComponentFactory FindClass(const std::string& ClassName)
{
    std::lock_guard<std::mutex> lock(classesMutex);
    const auto it = Classes().find(Lower(ClassName));
    if (it == Classes().end()) throw EClassNotFound("Class " + ClassName + " not found");
    // Returns a copy of the factory, so the caller runs it after the lock is released and a
    // constructor may itself use the registry.
    return it->second.make;
}

std::vector<std::string> RegisteredClassNames()
{
    std::lock_guard<std::mutex> lock(classesMutex);
    std::vector<std::string> names;
    // The map is ordered by the lower-case names, so the result is sorted without regard to case
    // but spelled as registered.
    for (const auto& [lower, entry] : Classes()) names.push_back(entry.name);
    return names;
}

}  // namespace platform
