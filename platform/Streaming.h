#pragma once
// Streams and component streaming: the binary form format that starts with "TPF0".
// A component is written as its class name, its name, its published properties in
// declaration order (each as its name and a typed value, sub-objects as "Sub.Prop", a
// removed sub-object as its name and nil),
// the data of DefineProperties, an end mark, its children and an end mark. Readers
// check every length and count against the stream and raise EReadError on bad data.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/Exception.h"
#include "platform/Classes.h"

namespace base {
class TStrings;
}

namespace platform {

class EStreamError : public base::Exception {
public:
    using base::Exception::Exception;
};
class EFilerError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EReadError : public EFilerError {
public:
    using EFilerError::EFilerError;
};
class EWriteError : public EFilerError {
public:
    using EFilerError::EFilerError;
};
class EClassNotFound : public EReadError {
public:
    using EReadError::EReadError;
};

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    // As many bytes as there are, up to Count.
    virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t p) { Seek(p, soBeginning); }
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t) {}
    // All Count bytes or EReadError "Stream read error" / EWriteError "Stream write error".
    void ReadBuffer(void* Buffer, std::int64_t Count);
    void WriteBuffer(const void* Buffer, std::int64_t Count);
    // Count 0: the whole source from its start.
    std::int64_t CopyFrom(TStream& Source, std::int64_t Count);

    // The component with its properties and children, after the signature. Whole or nothing:
    // a component below Instance whose class a read would not make again (IsReadableClass),
    // or a link refused, raises EWriteError and writes nothing.
    void WriteComponent(TComponent* Instance);
    // Into Instance (a stream of another class is refused), or a new component of the
    // registered class when Instance is null. Whole or nothing: a refused stream leaves
    // Instance as it was (its owner gains nothing) and raises EReadError with the reason.
    TComponent* ReadComponent(TComponent* Instance);
};

// Files larger than this are refused unread by TMemoryStream::LoadFromFile.
constexpr std::uintmax_t kMaxMemoryStreamFileSize = std::uintmax_t(256) << 20;

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string Data) : data_(std::move(Data)) {}
    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::int64_t Size() override { return std::int64_t(data_.size()); }
    void SetSize(std::int64_t n) override;
    const char* Memory() const { return data_.data(); }
    const std::string& DataString() const { return data_; }
    void Clear();
    // EInOutError, with the reason, for a file that cannot be read or is over the cap.
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;  // whole or not at all; EInOutError

private:
    std::string data_;
    std::int64_t pos_ = 0;
};

// ---- published properties

enum TTypeKind { tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkWString, tkInt64 };
enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TPropInfo {
    std::string Name;
    TTypeKind Kind = tkInteger;
    TOrdType OrdType = otSLong;
    TFloatType FloatType = ftExtended;
    bool IsColor = false;            // written as its name ("clRed") where it has one
    // A text that names another component: written as an identifier, or nil for none.
    bool IsReference = false;
    // A reference held as the component itself (TPropertyList::Component): a name read is
    // looked up once the whole stream is read, before Loaded.
    std::function<void(TComponent*)> SetComponent;
    std::function<TComponent*()> GetComponent;  // the component itself
    std::vector<std::string> Names;  // of an enumeration's values or a set's elements
    std::function<std::int64_t()> GetOrd;
    std::function<void(std::int64_t)> SetOrd;
    std::function<double()> GetFloat;
    std::function<void(double)> SetFloat;
    std::function<std::string()> GetStr;
    std::function<void(const std::string&)> SetStr;
    std::function<std::u16string()> GetWStr;
    std::function<void(const std::u16string&)> SetWStr;
    std::function<TPersistent*()> GetObject;        // a sub-object streamed by its own properties
    // A sub-object that may be absent: Exists answers without making it, and a stored one
    // that does not exist is written as nil; reading nil calls SetNil, which removes it.
    std::function<bool()> Exists;
    std::function<void()> SetNil;
    // Gives back, as it was, a part SetNil removed; a refused read calls it.
    std::function<void()> Remake;
    // A sub-object made on first use: GetObject gives it only where it exists (null else), so
    // that asking changes nothing written; reading one of its settings makes it through MakeObject.
    std::function<TPersistent*()> MakeObject;
    std::function<base::TStrings*()> GetStrings;    // a string list ("Name.Strings")
    std::function<std::vector<std::string>()> GetLines;  // the same kept as lines
    std::function<void(std::vector<std::string>)> SetLines;
    std::optional<std::int64_t> Default;  // ordinals: not written when equal
    // Floats: not written when equal; without one, 0 is not written.
    std::optional<double> FloatDefault;
    // Not written when it answers false; when it answers true, written even where the text
    // or list is empty (without it, an empty one is taken as the default and not written).
    std::function<bool()> Stored;
    // A setting its getter derives from others (a height from the font) until it is given one:
    // Given answers whether it holds one of its own, Derive lets it derive again. A refused read
    // gives back which of the two it was, not only the value.
    std::function<bool()> Given;
    std::function<void()> Derive;

    // Settings in the style of a declaration: .SetDefault(8).
    TPropInfo& SetDefault(std::int64_t v)
    {
        Default = v;
        return *this;
    }
    TPropInfo& SetFloatDefault(double v)
    {
        FloatDefault = v;
        return *this;
    }
    TPropInfo& SetStored(std::function<bool()> f)
    {
        Stored = std::move(f);
        return *this;
    }
    TPropInfo& SetRemovable(std::function<bool()> exists, std::function<void()> remove,
                            std::function<void()> remake = {})
    {
        Exists = std::move(exists);
        SetNil = std::move(remove);
        Remake = std::move(remake);
        return *this;
    }
    TPropInfo& SetDerived(std::function<bool()> given, std::function<void()> derive)
    {
        Given = std::move(given);
        Derive = std::move(derive);
        return *this;
    }
    TPropInfo& SetMadeOnUse(std::function<bool()> exists, std::function<TPersistent*()> make)
    {
        Exists = std::move(exists);
        MakeObject = std::move(make);
        return *this;
    }
};

// The published properties of an object, in declaration order.
class TPropertyList {
public:
    TPropInfo& Integer(const std::string& Name, std::function<std::int64_t()> Get,
                       std::function<void(std::int64_t)> Set, TOrdType Type = otSLong);
    TPropInfo& Integer(const std::string& Name, int& Field, TOrdType Type = otSLong);
    TPropInfo& Int64(const std::string& Name, std::int64_t& Field);
    TPropInfo& Color(const std::string& Name, std::function<std::int64_t()> Get, std::function<void(std::int64_t)> Set);
    TPropInfo& Boolean(const std::string& Name, std::function<bool()> Get, std::function<void(bool)> Set);
    TPropInfo& Boolean(const std::string& Name, bool& Field);
    TPropInfo& Enumeration(const std::string& Name, std::vector<std::string> Names, std::function<int()> Get,
                           std::function<void(int)> Set);
    // Element i of Names is bit i.
    TPropInfo& Set(const std::string& Name, std::vector<std::string> Names, std::function<std::uint32_t()> Get,
                   std::function<void(std::uint32_t)> Set);
    TPropInfo& Float(const std::string& Name, std::function<double()> Get, std::function<void(double)> Set,
                     TFloatType Type = ftExtended);
    TPropInfo& Float(const std::string& Name, double& Field, TFloatType Type = ftExtended);
    TPropInfo& String(const std::string& Name, std::function<std::string()> Get,
                      std::function<void(const std::string&)> Set);
    TPropInfo& String(const std::string& Name, std::string& Field);
    // A component by its name ("" for none); Names may list the components it can name.
    TPropInfo& Reference(const std::string& Name, std::function<std::string()> Get,
                         std::function<void(const std::string&)> Set);
    // A component this one refers to and does not own: written as its name, nil for none,
    // where a read finds that very component by it (FindLinked), else EWriteError; read, the
    // name is found so once all of the stream's components are read, before Loaded. A name
    // found nowhere refuses the read.
    TPropInfo& Component(const std::string& Name, std::function<TComponent*()> Get,
                         std::function<void(TComponent*)> Set);
    TPropInfo& WideString(const std::string& Name, std::function<std::u16string()> Get,
                          std::function<void(const std::u16string&)> Set);
    TPropInfo& Object(const std::string& Name, std::function<TPersistent*()> Get);
    TPropInfo& Strings(const std::string& Name, std::function<base::TStrings*()> Get);
    TPropInfo& Strings(const std::string& Name, std::function<std::vector<std::string>()> Get,
                       std::function<void(std::vector<std::string>)> Set);

    const std::vector<TPropInfo>& Items() const { return items_; }
    const TPropInfo* Find(const std::string& Name) const;  // names compared without case
    TPropInfo* Find(const std::string& Name);  // to change what a base class declared
    // Takes an entry out (to put it back later with Add, after a derived class's own).
    TPropInfo Take(const std::string& Name);
    TPropInfo& Add(TPropInfo p);

private:
    TPropInfo& Entry(const std::string& Name, TTypeKind Kind);  // a new entry at the end
    std::vector<TPropInfo> items_;
};

TPropertyList PublishedOf(TPersistent& Instance);

// Copies every published setting of From into To by name (texts, numbers, lists; parts
// through their own Assign, collections item by item); To keeps what From does not publish.
void CopyPublished(const TPersistent& From, TPersistent& To);

// ---- collections

// The settings a theme gives a component that follows it: whenever it follows, each is
// written (the user may have set any of them), and the end of a read keeps what the read left
// in them, the theme giving only what is not written; so the values written survive a trip.
class TThemedSettings {
public:
    explicit TThemedSettings(std::function<bool()> Following) : following_(std::move(Following)) {}
    TThemedSettings(const TThemedSettings&) = delete;
    TThemedSettings& operator=(const TThemedSettings&) = delete;
    // Makes the ordinal entry P one of them.
    TPropInfo& Govern(TPropInfo& P);
    // Told when a read into the component begins.
    void LoadingChanged(bool Loading) { read_ = read_ || Loading; }
    // Where the component follows the theme, Apply (the theme's settings); at the end of a
    // read, the settings of Holders governed here keep their values.
    void Adapt(const std::function<void()>& Apply, std::initializer_list<TPersistent*> Holders);

private:
    std::function<bool()> following_;
    bool read_ = false, collecting_ = false;
    std::vector<std::pair<std::function<std::int64_t()>, std::function<void(std::int64_t)>>> governed_;
};

class TCollection;

class TCollectionItem : public TPersistent {
public:
    TCollection* Collection() const { return collection_; }
    int Index() const;

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
};

// Items of one class, made by the factory; the collection owns them.
class TCollection : public TPersistent {
public:
    explicit TCollection(std::function<TCollectionItem*()> ItemFactory) : factory_(std::move(ItemFactory)) {}
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;
    TCollectionItem* Add();
    // A new item placed at Index (0 to Count); std::out_of_range for any other.
    TCollectionItem* Insert(int Index);
    void Clear();
    void Delete(int Index);
    int Count() const { return int(items_.size()); }
    TCollectionItem* Items(int Index) const { return items_.at(std::size_t(Index)); }
    void Assign(const TPersistent& Source) override;  // item by item, through their Assign

private:
    friend class TCollectionItem;
    std::function<TCollectionItem*()> factory_;
    std::vector<TCollectionItem*> items_;
};

// ---- filers

enum TValueType : std::uint8_t {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary, vaSet,
    vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String, vaDouble
};

class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TStreamProc = std::function<void(TStream&)>;

class TFiler : public TObject {
public:
    explicit TFiler(TStream& Stream) : stream_(Stream) {}
    TStream& Stream() const { return stream_; }
    TComponent* Root = nullptr;
    // The object this one descends from in the form being written; null for none.
    TPersistent* Ancestor = nullptr;
    // A property of the object's own: a value written by WriteData and read by ReadData.
    virtual void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                                bool HasData) = 0;
    // The same for raw bytes, written as binary data.
    virtual void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                                      bool HasData) = 0;

protected:
    TStream& stream_;
};

class TWriter : public TFiler {
public:
    using TFiler::TFiler;
    void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;

    void WriteSignature();
    void WriteDescendent(TComponent* Root, TComponent* AAncestor);  // signature, then the component
    void WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }
    void WriteComponent(TComponent* Component);
    void WriteProperties(TPersistent* Instance);
    void WritePropName(const std::string& Name);

    void WriteValue(TValueType Value);
    void WriteStr(const std::string& S);  // a length byte and up to 255 bytes
    void WriteInteger(std::int64_t Value);  // in the smallest of 8, 16, 32 and 64 bits
    void WriteBoolean(bool Value);
    void WriteChar(char Value);
    void WriteFloat(double Value);  // 10-byte extended
    void WriteSingle(float Value);
    void WriteDouble(double Value);
    void WriteCurrency(double Value);  // scaled by 10000
    void WriteDate(double Value);
    void WriteString(const std::string& Value);  // up to 255 bytes short, else long
    void WriteWideString(const std::u16string& Value);
    void WriteIdent(const std::string& Ident);  // False, True, nil and Null have their own types
    void WriteSet(const std::vector<std::string>& Elements);
    void WriteBinary(const TStreamProc& WriteData);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    void WriteCollection(TCollection* Value);
    // Items of a list that is no collection, in a collection's form.
    void WriteItems(const std::vector<TPersistent*>& Items);

private:
    void WriteProperty(TPersistent* Instance, const TPropInfo& P);
    std::string propPath_;
};

class TReader : public TFiler {
public:
    using TFiler::TFiler;
    void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;

    void ReadSignature();  // EReadError "Invalid stream format"
    TComponent* ReadRootComponent(TComponent* Root);
    TComponent* ReadComponent(TComponent* Component);
    void ReadProperty(TPersistent* Instance);

    TValueType ReadValue();
    TValueType NextValue();
    void SkipValue();
    bool EndOfList() { return NextValue() == vaNull; }
    void ReadListBegin();
    void ReadListEnd();
    std::string ReadStr();
    std::int32_t ReadInteger();
    std::int64_t ReadInt64();
    bool ReadBoolean();
    char ReadChar();
    double ReadFloat();  // extended, double, single or an integer
    float ReadSingle();
    double ReadDouble();
    double ReadCurrency();
    double ReadDate();
    std::string ReadString();  // wide and UTF-8 values in Windows-1252
    std::u16string ReadWideString();
    std::string ReadIdent();
    std::vector<std::string> ReadSet();
    // The bytes of a binary value.
    std::string ReadBinary();
    void ReadCollection(TCollection* Value);
    // A collection's form read into items that AddItem makes, one per item.
    void ReadItems(const std::function<TPersistent*()>& AddItem);
    // Bytes left in the stream.
    std::int64_t Remaining();
    // Within a defined property's ReadData, for what the read takes out of the object without
    // freeing it (an axis replaced): PutBack gives it back if the read is refused, among the
    // values kept, last first; Release lets it go once the read is accepted. False where nothing
    // of the object is kept (a read made it): the caller lets go at once.
    bool KeepTakenOut(std::function<void()> PutBack, std::function<void()> Release);

private:
    [[noreturn]] void PropValueError();
    void ReadPropValue(TPersistent* Instance, const TPropInfo& P);
    std::string ReadCounted(std::int64_t n);
    std::int32_t ReadLength();
    std::string propName_;
    bool propHandled_ = false;
    int depth_ = 0;
    std::vector<TComponent*> loaded_;
    std::vector<TComponent*> created_;  // made by this read, in the order made
    TComponent* ReadWhole(TComponent* Root);
    // The undo journal: before the read first sets anything on an object that stood before it,
    // the old value is kept with how to put it back. A refused read frees what it made, puts
    // the kept values back last first while those components load, and calls their Loaded.
    struct TKept {
        TComponent* Top;       // the component that stood before the read
        std::string Path;      // of the sub-object within Top ("" for Top itself, else "Sub.")
        std::string Prop;      // the entry or defined property set
        std::function<void(TReader& Back, TPersistent& Object)> Put;
        TComponent* Within = nullptr;  // Top is an inner part of it: put back while it owns Top
    };
    std::vector<TKept> journal_;
    // What the components around the one read held (every other component of the tree where it
    // stands): put back after the journal, before and after Loaded runs again.
    std::vector<TKept> around_;
    void KeepAround(TComponent* ARoot);
    std::vector<std::function<void()>> released_;  // run once the read is accepted
    // The object whose settings the undo is putting back, listed once for its entries.
    TPersistent* listedFor_ = nullptr;
    TPropertyList listed_;
    const TPropertyList& ListedOf(TPersistent& Object);
    struct TTouched {
        TComponent* Component;
        unsigned State;
    };
    std::vector<TTouched> touched_;  // components that stood before the read, in the order entered
    // The component whose settings are being read stood before the read: keep what it held.
    TComponent* keepTop_ = nullptr;
    std::string keepPath_;  // where ReadProperty stands within keepTop_
    // The object whose defined property is being read, where it stood before the read.
    TComponent* definedTop_ = nullptr;
    std::string definedPath_;
    // Listed: the list P was found in, that of the object at keepPath_, where the caller has it.
    void KeepValue(const TPropInfo& P, const TPropertyList* Listed = nullptr);
    void KeepPart(const TPropInfo& P);
    // Before a part is made on use: the removable parts of the object at keepTop_/keepPath_
    // that are absent, removed again by the undo.
    void KeepAbsentParts(const TPropertyList& List);
    void KeepDefined(const std::string& Name, const std::function<void(TWriter&)>& Write);
    void KeepPublished(TPersistent& Object, const std::string& Path, int Depth);
    // The refused read undone; rethrows the refusal, with a second failure added to it.
    [[noreturn]] void Undo(TComponent* ARoot);
    // References read by name, set once the whole stream is read.
    struct TFixup {
        std::function<void(TComponent*)> Set;
        std::string Name;
        std::string Prop;
        std::function<TComponent*()> Get;  // the link it replaces, kept where set
        TComponent* KeepTop = nullptr;
        std::string KeepPath;
    };
    std::vector<TFixup> fixups_;
    void ResolveFixups();
    void Relink(const TFixup& F, TComponent* C);  // keeps the link F replaces
    TComponent* parent_ = nullptr;  // whose children are being read
};

// The stream hooks of TComponent (SetParentComponent, LoadingChanged) named as an interface,
// for classes that declare them so.
class IStreamReadHooks {
public:
    virtual ~IStreamReadHooks() = default;
    virtual void SetParentComponent(TComponent* Parent) { (void)Parent; }
    virtual void LoadingChanged(bool Loading) { (void)Loading; }
};

// The component a link written as Name finds in a stream whose root is Root: Root itself or
// a component Root owns; else one of the tree where Root stands whose names are unique, outside Root's own; null for none. A link is written only where it finds
// its component so, and a read that finds none is refused.
TComponent* FindLinked(const TComponent* Root, const std::string& Name);

// Classes that ReadComponent may create (children, or a null instance).
using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;
// Type, where given, is the class Factory makes: a component of another class of that name
// is not readable.
void RegisterClass(const std::string& ClassName, TComponentFactory Factory, const std::type_info* Type = nullptr);
// Whether a read makes a component of Component's very class from its class name.
bool IsReadableClass(const TComponent& Component);
TComponentFactory FindClass(const std::string& ClassName);  // EClassNotFound "Class X not found"
// The names of the registered classes, as registered, in the order of their lower-case forms.
std::vector<std::string> RegisteredClassNames();

// The extended (80-bit) form of a double and back.
void DoubleToExtended(double Value, unsigned char Out[10]);
double ExtendedToDouble(const unsigned char In[10]);

}  // namespace platform
