// Component streaming: every value type round trip, a stream checked byte for byte
// against one built by hand, custom data through DefineProperties, children, graphics,
// and bad streams refused with EReadError.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "base/FileUtils.h"
#include "base/StringList.h"
#include "platform/PublishedFields.h"
#include "platform/Streaming.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace std::string_literals;

namespace {

// The values index the name list given to L.Enumeration in TProbe::GetPublished, so shDark, which
// is 2, goes out as the third name. Reordering one without the other would change what a stream
// means.
enum TShade { shLight, shMid, shDark };

class TProbeFont : public TPersistent {
public:
    // This starting value has to equal the default declared in GetPublished. If only one of them
    // moved, a font as built would be written, or a changed one silently left out.
    int Size = 8;
    std::string Name;
    // An owner publishes this object with L.Object, and its properties then appear in the owner's
    // own list under dotted names such as Font.Size, not as a nested block.
    void GetPublished(TPropertyList& L) override
    {
        L.Integer("Size", Size).SetDefault(8);
        L.String("Name", Name);
    }
};

// Value declares no default and is written even at 0, while an empty Caption is left out. An item
// in a stream may therefore hold one property or two.
class TProbeItem : public TCollectionItem {
public:
    int Value = 0;
    std::string Caption;
    void GetPublished(TPropertyList& L) override
    {
        L.Integer("Value", Value);
        L.String("Caption", Caption);
    }
};

// One published property of each kind, and two defined ones.
class TProbe : public TComponent {
public:
    using TComponent::TComponent;
    int Small = 0, Word = 0, Long = 0;
    std::int64_t Huge = 0;
    double Ext = 0;
    double Sng = 0;
    double Cur = 0;
    std::string Short, LongText;
    std::u16string Wide;
    std::uint32_t Styles = 0;
    int Shade = shLight;
    bool Flag = false, Other = true;
    std::uint32_t Colour = 0;
    TProbeFont Font;
    base::TStringList Lines;
    // The collection makes its items through this function, both for Items.Add and while reading.
    // The static_casts to TProbeItem in the tests depend on it returning that class.
    TCollection Items{[] { return new TProbeItem; }};
    std::vector<int> Margins;  // a defined list
    std::string Blob;          // defined binary data

    // The order of these calls is the order of the properties in the stream. The expected strings
    // in AStreamMatchesOneBuiltByHand and DefaultsAndEmptyValuesAreNotWritten follow it, so a
    // property added or moved here must be added or moved there too.
    void GetPublished(TPropertyList& L) override
    {
        TComponent::GetPublished(L);
        // The ordinal type limits what may be read back, not how wide the value is written: a
        // stream giving 300 for Small is refused, yet a Word of 0 takes one byte like any small
        // number.
        L.Integer("Small", Small, otSByte);
        L.Integer("Word", Word, otSWord);
        L.Integer("Long", Long);
        L.Int64("Huge", Huge);
        L.Float("Ext", Ext);
        L.Float("Sng", Sng, ftSingle);
        // Cur travels as an eight-byte integer scaled by 10000, so 12.3456 is stored as 123456 and
        // four decimals survive. Ext takes ten bytes and Sng four.
        L.Float("Cur", Cur, ftCurr);
        L.String("Short", Short);
        L.String("LongText", LongText);
        L.WideString("Wide", [this] { return Wide; }, [this](const std::u16string& v) { Wide = v; });
        // Bit k of the value stands for name k in the list. 0b101 has bits 0 and 2 set and so
        // gives fsBold and fsUnderline.
        L.Set("Styles", {"fsBold", "fsItalic", "fsUnderline"}, [this] { return Styles; },
              [this](std::uint32_t v) { Styles = v; });
        L.Enumeration("Shade", {"shLight", "shMid", "shDark"}, [this] { return Shade; }, [this](int v) { Shade = v; })
            .SetDefault(shLight);
        L.Boolean("Flag", Flag);
        L.Boolean("Other", Other);
        // A colour that has a name is written as an identifier, here 0x000000FF as clRed and 0 as
        // clBlack. The getter and setter only convert between the 32-bit field and the 64-bit
        // value the list works with.
        L.Color("Colour", [this] { return std::int64_t(Colour); }, [this](std::int64_t v) { Colour = std::uint32_t(v); });
        L.Object("Font", [this] { return &Font; });
        // The lines go out as one list under the name Lines.Strings, and an empty list is not
        // written at all.
        L.Strings("Lines", [this] { return &Lines; });
        L.Object("Items", [this] { return &Items; });
    }
    // The same function serves reading and writing: the filer picks the lambda it needs. The last
    // argument says whether there is anything to write, so an empty Margins or Blob leaves no
    // trace. Defined properties follow the published ones in the stream.
    void DefineProperties(TFiler* F) override
    {
        TComponent::DefineProperties(F);
        F->DefineProperty(
            "Margins",
            [this](TReader& r) {
                // The list read replaces the old margins. Without this, reading into a component
                // that already holds some would append to them.
                Margins.clear();
                r.ReadListBegin();
                while (!r.EndOfList()) Margins.push_back(r.ReadInteger());
                // The end mark must be taken off the stream here. Otherwise its zero byte would
                // stand where the next property name should begin.
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                // No count is stored: the list is closed by its end mark, and each number carries
                // its own type byte, so 15 and 300 can take different widths in one list.
                w.WriteListBegin();
                for (int m : Margins) w.WriteInteger(m);
                w.WriteListEnd();
            },
            !Margins.empty());
        F->DefineBinaryProperty(
            "Blob",
            [this](TStream& s) {
                // The stream passed in holds just this property's bytes, so its size is the blob's
                // length. The string must have that size before ReadBuffer writes into its
                // storage.
                Blob.assign(std::size_t(s.Size()), '\0');
                s.ReadBuffer(Blob.data(), s.Size());
            },
            [this](TStream& s) { s.WriteBuffer(Blob.data(), std::int64_t(Blob.size())); }, !Blob.empty());
    }
};

// Two published integers only: small enough to build by hand.
class TPoint2 : public TComponent {
public:
    using TComponent::TComponent;
    int X = 0, Y = 0;
    bool On = false;
    std::string Text;
    // X, Y and On have no declared default and are written even when 0 or false; Text is left out
    // while empty. Tests that build a stream for this class by hand rely on that.
    void GetPublished(TPropertyList& L) override
    {
        L.Integer("X", X);
        L.Integer("Y", Y);
        L.Boolean("On", On);
        L.String("Text", Text);
    }
};

// Holds its children as owned components and streams them.
class TBox : public TComponent {
public:
    using TComponent::TComponent;
    // Children are handed over in index order, which is the order they were created in.
    // AFailedReadLeavesNothingLoading counts on it when it cuts the stream inside the second
    // child. The unnamed second parameter is ignored.
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent*) override
    {
        for (int i = 0; i < ComponentCount(); ++i) Proc(Components(i));
    }
};

std::string Str(const TMemoryStream& m) { return m.DataString(); }

// Builds a string with a one-byte length in front: "ab" becomes 02 61 62, and an empty string a
// single zero byte. The text must not exceed 255 bytes, since the length is cut down to one char.
std::string Short(const std::string& s) { return std::string(1, char(s.size())) + s; }

// Gives the lowest bytes of a value, least significant first: Le(1000, 2) is E8 03. Higher bytes
// are dropped without notice, so the caller picks a width that fits, at most 8.
std::string Le(std::uint64_t v, int bytes)
{
    std::string s;
    for (int k = 0; k < bytes; ++k) s += char((v >> (8 * k)) & 0xFF);
    return s;
}

// Every property is moved away from its starting value. One that was lost on the way would then
// show up in the round trip instead of passing because the fresh probe already held it.
void Fill(TProbe* p)
{
    // The four integers need one, two, four and eight bytes in turn, so each integer width of the
    // format is used.
    p->Small = -100;
    p->Word = -30000;
    p->Long = 70000;
    p->Huge = std::int64_t(1) << 40;
    p->Ext = -1234.5678e-3;
    // 0.25 is a power of two and exact in single precision, which lets the round trip compare it
    // with plain equality.
    p->Sng = 0.25;
    p->Cur = 12.3456;
    p->Short = "short text";
    // At 301 bytes the text is beyond a one-byte length and has to take the long string form. The
    // last byte is not valid UTF-8 by itself, so it also shows that bytes pass through
    // unconverted.
    p->LongText = std::string(300, 'x') + "\xe9";
    p->Wide = u"wide \u03a9 text";
    p->Styles = 0b101;
    p->Shade = shDark;
    p->Flag = true;
    p->Other = false;
    p->Colour = 0x000000FF;  // clRed
    p->Font.Size = 12;
    p->Font.Name = "Sans";
    p->Lines.Add("one");
    // The comma and space show that an entry is stored whole and not split into two.
    p->Lines.Add("two, three");
    auto* i1 = static_cast<TProbeItem*>(p->Items.Add());
    i1->Value = 5;
    i1->Caption = "first";
    // The caption stays empty, which gives one item whose only written property is Value.
    static_cast<TProbeItem*>(p->Items.Add())->Value = -7;
    p->Margins = {15, 20, 300, -1};
    // The length is given explicitly because the data starts with a zero byte, at which a plain C
    // string would end. The eight bytes are 0, 1, 2 and the five letters.
    p->Blob = std::string("\0\1\2bytes", 8);
}

// The probe has no owner, so the caller must delete it; the tests hold it in a unique_ptr.
TProbe* Filled()
{
    auto* p = new TProbe;
    p->SetName("Probe1");
    Fill(p);
    return p;
}

}  // namespace

TEST(Streaming, EveryValueTypeRoundTrips)
{
    std::unique_ptr<TProbe> p(Filled());
    TMemoryStream m;
    m.WriteComponent(p.get());
    EXPECT_EQ(Str(m).substr(0, 4), "TPF0");
    // Writing leaves the position at the end, so the stream has to be rewound before it can be
    // read.
    m.SetPosition(0);
    TProbe q;
    m.ReadComponent(&q);
    // The reader must have consumed the end marks too. A position short of the size would mean
    // that something was left for a later reader to trip over.
    EXPECT_EQ(m.Position(), m.Size());
    EXPECT_EQ(q.Name(), "Probe1");
    EXPECT_EQ(q.Small, -100);
    EXPECT_EQ(q.Word, -30000);
    EXPECT_EQ(q.Long, 70000);
    EXPECT_EQ(q.Huge, std::int64_t(1) << 40);
    EXPECT_DOUBLE_EQ(q.Ext, -1234.5678e-3);
    EXPECT_EQ(q.Sng, 0.25);
    EXPECT_DOUBLE_EQ(q.Cur, 12.3456);
    EXPECT_EQ(q.Short, "short text");
    EXPECT_EQ(q.LongText, p->LongText);
    EXPECT_EQ(q.Wide, p->Wide);
    EXPECT_EQ(q.Styles, 0b101u);
    EXPECT_EQ(q.Shade, shDark);
    EXPECT_TRUE(q.Flag);
    EXPECT_FALSE(q.Other);
    EXPECT_EQ(q.Colour, 0x000000FFu);
    EXPECT_EQ(q.Font.Size, 12);
    EXPECT_EQ(q.Font.Name, "Sans");
    ASSERT_EQ(q.Lines.Count(), 2);
    EXPECT_EQ(q.Lines[1], "two, three");
    ASSERT_EQ(q.Items.Count(), 2);
    EXPECT_EQ(static_cast<TProbeItem*>(q.Items.Items(0))->Caption, "first");
    EXPECT_EQ(static_cast<TProbeItem*>(q.Items.Items(1))->Value, -7);
    EXPECT_EQ(q.Margins, (std::vector<int>{15, 20, 300, -1}));
    EXPECT_EQ(q.Blob, p->Blob);
}

TEST(Streaming, IntegersTakeTheSmallestWidth)
{
    struct Case {
        std::int64_t v;
        std::string bytes;
    };
    // The rows sit on both sides of each limit. Values are signed, so 127 still fits one byte
    // while 128 needs two, written as 80 00. The type bytes 02, 03, 04 and 13 announce one, two,
    // four and eight bytes. The s suffix keeps the zero bytes, which would end an ordinary
    // literal.
    const Case cases[] = {
        {0, "\x02\x00"s},
        {-128, "\x02\x80"s},
        {127, "\x02\x7f"s},
        {128, "\x03\x80\x00"s},
        {-32768, "\x03\x00\x80"s},
        {32768, "\x04\x00\x80\x00\x00"s},
        {INT32_MIN, "\x04\x00\x00\x00\x80"s},
        {std::int64_t(INT32_MAX) + 1, "\x13\x00\x00\x00\x80\x00\x00\x00\x00"s},
    };
    for (const Case& c : cases) {
        TMemoryStream m;
        TWriter w(m);
        w.WriteInteger(c.v);
        EXPECT_EQ(m.DataString(), c.bytes) << c.v;
        m.SetPosition(0);
        TReader r(m);
        // ReadInt64 accepts every width, so one call can read back all rows.
        EXPECT_EQ(r.ReadInt64(), c.v);
    }
}

TEST(Streaming, ExtendedNumbersAreTenBytes)
{
    struct Case {
        double v;
        std::string bytes;
    };
    // The layout is a 64-bit fraction with its leading one stored, then sign and exponent in two
    // bytes, low byte first. For 1.0 only the top fraction bit is set (80) and the exponent is
    // 3FFF; 1.5 adds the next bit (C0); -2.0 has exponent 4000 with the sign bit on top, hence 00
    // C0.
    const Case cases[] = {
        {1.0, std::string(7, '\0') + "\x80\xff\x3f"},
        {1.5, std::string(7, '\0') + "\xc0\xff\x3f"},
        {-2.0, std::string(7, '\0') + "\x80\x00\xc0"s},
        {0.0, std::string(10, '\0')},
    };
    for (const Case& c : cases) {
        unsigned char b[10];
        DoubleToExtended(c.v, b);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 10), c.bytes) << c.v;
        EXPECT_EQ(ExtendedToDouble(b), c.v);
    }
    // The 64-bit fraction holds all 53 bits of a double, so exact equality is right here. The list
    // includes the smallest subnormal, 5e-324, and the largest finite double, where a slip in the
    // exponent handling would show.
    for (double v : {3.141592653589793, -1e300, 1e-300, 5e-324, 1.7976931348623157e308}) {
        unsigned char b[10];
        DoubleToExtended(v, b);
        EXPECT_EQ(ExtendedToDouble(b), v);
    }
    unsigned char inf[10];
    DoubleToExtended(HUGE_VAL, inf);
    EXPECT_TRUE(std::isinf(ExtendedToDouble(inf)));
}

TEST(Streaming, AStreamMatchesOneBuiltByHand)
{
    TPoint2 p;
    p.SetName("P");
    p.X = 5;
    p.Y = 1000;
    p.On = true;
    p.Text = "ab";
    TMemoryStream m;
    m.WriteComponent(&p);
    // The layout is the signature, the class name, the component's name, then each property as
    // name, type byte and value. True is the bare type byte 09 with no value after it. The first
    // closing zero ends the properties and the second the children, of which there are none.
    const std::string expected = "TPF0" + Short("TPoint2") + Short("P") +  //
                                 Short("X") + "\x02\x05" +                //
                                 Short("Y") + "\x03" + Le(1000, 2) +      //
                                 Short("On") + "\x09" +                   //
                                 Short("Text") + "\x06" + Short("ab") +   //
                                 std::string(1, '\0') + std::string(1, '\0');
    EXPECT_EQ(m.DataString(), expected);

    // values and properties by the format's rules: sets, identifiers, lists, collections,
    // binary data, long and wide strings, the sub-object path, and the end marks
    std::unique_ptr<TProbe> q(Filled());
    TMemoryStream full;
    full.WriteComponent(q.get());
    std::string e = "TPF0" + Short("TProbe") + Short("Probe1");
    // Le keeps only the low byte, so -100 appears as 9C.
    e += Short("Small") + "\x02" + Le(std::uint8_t(-100), 1);
    e += Short("Word") + "\x03" + Le(std::uint16_t(-30000), 2);
    e += Short("Long") + "\x04" + Le(70000, 4);
    e += Short("Huge") + "\x13" + Le(std::uint64_t(1) << 40, 8);
    unsigned char ext[10];
    // The ten bytes come from the same conversion the test above checks against fixed values. Here
    // only the type byte and the place in the stream are being checked.
    DoubleToExtended(q->Ext, ext);
    e += Short("Ext") + "\x05" + std::string(reinterpret_cast<char*>(ext), 10);
    // This is 0.25 as a single: the sign and fraction are zero and the exponent field is 125,
    // which gives 2 to the power of -2.
    e += Short("Sng") + "\x0f" + Le(0x3E800000u, 4);
    e += Short("Cur") + "\x10" + Le(123456, 8);
    e += Short("Short") + "\x06" + Short("short text");
    // The long form has a four-byte length, here 301, in place of the single length byte.
    e += Short("LongText") + "\x0c" + Le(301, 4) + q->LongText;
    // The length counts 16-bit units, not bytes: the 11 characters of the text take 22 bytes after
    // it.
    e += Short("Wide") + "\x12" + Le(q->Wide.size(), 4);
    for (char16_t c : q->Wide) e += Le(c, 2);
    // Only the names of set members are written, and an empty string closes the set. fsItalic is
    // missing because its bit is clear.
    e += Short("Styles") + "\x0b" + Short("fsBold") + Short("fsUnderline") + std::string(1, '\0');
    e += Short("Shade") + "\x07" + Short("shDark");
    e += Short("Flag") + "\x09";
    e += Short("Other") + "\x08";
    e += Short("Colour") + "\x07" + Short("clRed");
    e += Short("Font.Size") + "\x02\x0c";
    e += Short("Font.Name") + "\x06" + Short("Sans");
    e += Short("Lines.Strings") + "\x01" + "\x06" + Short("one") + "\x06" + Short("two, three") + std::string(1, '\0');
    // A collection stores no item count. Each item is opened by 01 and closed by a zero after its
    // properties, and one more zero closes the collection.
    e += Short("Items") + "\x0e";
    e += "\x01" + Short("Value") + "\x02\x05" + Short("Caption") + "\x06" + Short("first") + std::string(1, '\0');
    // -7 is F9 in one byte. The item ends straight after it because its caption is empty.
    e += "\x01" + Short("Value") + "\x02" + Le(std::uint8_t(-7), 1) + std::string(1, '\0');
    e += std::string(1, '\0');
    // 15, 20 and -1 take one byte each, and 300 takes two as 2C 01. The zero is the list's end
    // mark.
    e += Short("Margins") + "\x01" + "\x02\x0f" + "\x02\x14" + "\x03" + Le(300, 2) + "\x02\xff" + std::string(1, '\0');
    // Binary data has a four-byte size and then the raw bytes. The size alone marks its end, so
    // zeros inside the blob do no harm.
    e += Short("Blob") + "\x0a" + Le(8, 4) + q->Blob;
    e += std::string(2, '\0');
    EXPECT_EQ(full.DataString(), e);
}

TEST(Streaming, DefaultsAndEmptyValuesAreNotWritten)
{
    // The component is unnamed, and its empty name is still written as a zero byte. Huge is left
    // out at 0 although Small, Word and Long at 0 are written: an Int64 property treats zero as
    // its default and an Integer property does not.
    TProbe p;
    TMemoryStream m;
    m.WriteComponent(&p);
    // only the properties without a default: the integers, the set, the Booleans, the colour,
    // and the collection
    const std::string expected = "TPF0" + Short("TProbe") + Short("") + Short("Small") + "\x02\x00"s + Short("Word") +
                                 "\x02\x00"s + Short("Long") + "\x02\x00"s + Short("Styles") + "\x0b" + std::string(1, '\0') + Short("Flag") + "\x08" + Short("Other") +
                                 "\x09" + Short("Colour") + "\x07" + Short("clBlack") + Short("Items") + "\x0e" +
                                 std::string(1, '\0') + std::string(2, '\0');
    EXPECT_EQ(m.DataString(), expected);
}

TEST(Streaming, ChildrenAreMadeFromTheirRegisteredClass)
{
    // The reader looks up each child's class name and calls this function with the owner for the
    // new component. The root needs no such entry, because ReadComponent is given an object that
    // exists already.
    RegisterClass("TPoint2", [](TComponent* owner) { return new TPoint2(owner); });
    TBox box;
    box.SetName("Box");
    auto* a = new TPoint2(&box);
    a->SetName("A");
    a->X = 3;
    auto* b = new TPoint2(&box);
    b->SetName("B");
    b->Text = "bee";
    TMemoryStream m;
    m.WriteComponent(&box);
    m.SetPosition(0);
    TBox copy;
    m.ReadComponent(&copy);
    ASSERT_EQ(copy.ComponentCount(), 2);
    // The cast checks that the child is a real TPoint2 and not just some component carrying the
    // right name.
    auto* ca = dynamic_cast<TPoint2*>(copy.FindComponent("A"));
    auto* cb = dynamic_cast<TPoint2*>(copy.FindComponent("B"));
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->X, 3);
    EXPECT_EQ(cb->Text, "bee");

    // a class nobody registered
    TMemoryStream other("TPF0" + Short("TBox") + Short("") + std::string(1, '\0') + Short("TNobody") + Short("") +
                        std::string(4, '\0'));
    // The stream above names a child of class TNobody inside a TBox. The root matches its target,
    // so reading gets as far as the child before the lookup fails.
    TBox target;
    EXPECT_THROW(other.ReadComponent(&target), EClassNotFound);
}

namespace twin {
// Another class of the name TPoint2.
class TPoint2 : public TComponent {
public:
    using TComponent::TComponent;
};
}  // namespace twin

class TUnlisted : public TComponent {
public:
    using TComponent::TComponent;
};

// A form whose components a read would not make again as themselves is refused at the write,
// which leaves the stream as it was: a class nobody registered, and one that shares its name
// with a registered class. Registered, the same box is written and read back.
TEST(Streaming, AComponentNoReadMakesAgainIsRefusedAtTheWriteWhole)
{
    // Both classes are used for the children that are in order. With them registered, the
    // component named Odd is the only possible cause of a refusal.
    RegisterComponentClasses<TPoint2, TBox>();
    struct Case {
        const char* what;
        std::function<TComponent*(TComponent*)> make;
        const char* className;
    };
    const Case cases[] = {
        {"unregistered", [](TComponent* o) -> TComponent* { return new TUnlisted(o); }, "TUnlisted"},
        {"a registered name, another class", [](TComponent* o) -> TComponent* { return new twin::TPoint2(o); }, "TPoint2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TBox box;
        box.SetName("Box");
        (new TPoint2(&box))->SetName("A");
        // A box inside the box, together with A, puts writable components ahead of the odd one. A
        // writer that noticed the problem only on reaching it would already have put bytes into
        // the stream.
        auto* inner = new TBox(&box);
        inner->SetName("Inner");
        TComponent* odd = k.make(&box);
        odd->SetName("Odd");
        TMemoryStream m("kept");
        // A stream built from a string starts at position 0. Without the move to the end, a write
        // would go over the text that is compared afterwards.
        m.Seek(0, soEnd);
        try {
            m.WriteComponent(&box);
            ADD_FAILURE() << "written";
        } catch (const EWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Class "s + k.className + " of Odd cannot be read back");
        }
        EXPECT_EQ(Str(m), "kept");
    }
    // This must come after the loop, whose first case needs TUnlisted to be unknown.
    RegisterClass("TUnlisted", [](TComponent* o) -> TComponent* { return new TUnlisted(o); });
    TBox box;
    box.SetName("Box");
    (new TUnlisted(&box))->SetName("Odd");
    TMemoryStream m;
    m.WriteComponent(&box);
    m.SetPosition(0);
    TBox copy;
    m.ReadComponent(&copy);
    EXPECT_NE(dynamic_cast<TUnlisted*>(copy.FindComponent("Odd")), nullptr);
}

TEST(Streaming, LoadedRunsAfterTheWholeStream)
{
    // A probe for timing. The setter of its extra property records whether the component is
    // loading while values arrive, and Loaded records the X it finds.
    struct TLate : TPoint2 {
        using TPoint2::TPoint2;
        bool wasLoading = false;
        // X itself starts at 0, so -1 means that Loaded never ran, 0 that it ran before X was
        // read, and 9 that it ran at the right time.
        int seenX = -1;
        void Loaded() override { seenX = X; }
        void GetPublished(TPropertyList& L) override
        {
            TPoint2::GetPublished(L);
            L.Integer("Probe", [] { return 0; },
                      [this](std::int64_t) { wasLoading = ComponentState() & csLoading; });
        }
    };
    TPoint2 p;
    p.X = 9;
    TMemoryStream m;
    m.WriteComponent(&p);
    std::string d = m.DataString();
    // the same stream read into a class of another name is refused
    TLate late;
    m.SetPosition(0);
    // The stream names TPoint2 and the target is a TLate. Deriving from the named class is not
    // enough: the names have to match.
    EXPECT_THROW(m.ReadComponent(&late), EReadError);
    // The class name follows the four signature bytes, and with its length byte it takes 8, which
    // is the range replaced.
    d.replace(4, 8, Short("TLate"));
    // The last two bytes are the end marks of the properties and of the children. Inserting before
    // both makes Probe the last property.
    d.insert(d.size() - 2, Short("Probe") + "\x02\x01");
    TMemoryStream m2(d);
    m2.ReadComponent(&late);
    EXPECT_TRUE(late.wasLoading);
    EXPECT_EQ(late.seenX, 9);
    EXPECT_FALSE(late.ComponentState() & TComponent::csLoading);
}

// A failed read leaves no component loading: neither when the stream breaks off after
// some children were read, nor when one child's Loaded throws before the later ones
// were reached. The reader is usable again afterwards.
TEST(Streaming, AFailedReadLeavesNothingLoading)
{
    struct TFussy : TPoint2 {
        using TPoint2::TPoint2;
        int loadedCalls = 0;
        void Loaded() override
        {
            // The call is counted before it can raise, so a refused call counts as well.
            ++loadedCalls;
            if (Text == "fail") throw base::Exception("refused");
        }
    };
    RegisterClass("TFussy", [](TComponent* owner) { return new TFussy(owner); });
    auto loading = [](TComponent* c) { return (c->ComponentState() & TComponent::csLoading) != 0; };

    TBox box;
    box.SetName("Box");
    // B, the middle child, is the one that refuses, so there is one child before it that may have
    // finished loading and one after it whose turn has not come.
    for (const char* name : {"A", "B", "C"}) {
        auto* f = new TFussy(&box);
        f->SetName(name);
        f->X = 1;
    }
    dynamic_cast<TFussy*>(box.FindComponent("B"))->Text = "fail";
    TMemoryStream m;
    m.WriteComponent(&box);
    const std::string whole = m.DataString();

    {
        SCOPED_TRACE("a child's Loaded throws");
        TBox copy;
        TMemoryStream in(whole);
        // Whole or nothing: the refusal comes as the read error, and the children made go.
        EXPECT_THROW(in.ReadComponent(&copy), EReadError);
        ASSERT_EQ(copy.ComponentCount(), 0);
        EXPECT_FALSE(loading(&copy));
        for (int i = 0; i < copy.ComponentCount(); ++i) EXPECT_FALSE(loading(copy.Components(i))) << i;
    }
    {
        SCOPED_TRACE("the stream breaks off after the first child");
        // The search starts one byte after the first match and so finds the class name of the
        // second child.
        const std::size_t second = whole.find(Short("TFussy"), whole.find(Short("TFussy")) + 1);
        ASSERT_NE(second, std::string::npos);
        TBox copy;
        // Three bytes of B's class name are kept: its length and two letters. A is complete at
        // that point and B cannot be created.
        TMemoryStream in(whole.substr(0, second + 3));
        EXPECT_THROW(in.ReadComponent(&copy), EReadError);
        EXPECT_EQ(copy.ComponentCount(), 0);
        EXPECT_FALSE(loading(&copy));
        for (int i = 0; i < copy.ComponentCount(); ++i) EXPECT_FALSE(loading(copy.Components(i))) << i;
    }
    {
        SCOPED_TRACE("a good stream read next");
        dynamic_cast<TFussy*>(box.FindComponent("B"))->Text = "fine";
        TMemoryStream good;
        good.WriteComponent(&box);
        good.SetPosition(0);
        TBox copy;
        good.ReadComponent(&copy);
        ASSERT_EQ(copy.ComponentCount(), 3);
        for (int i = 0; i < copy.ComponentCount(); ++i) {
            auto* f = dynamic_cast<TFussy*>(copy.Components(i));
            ASSERT_TRUE(f);
            // Every child is loaded exactly once, including B, now that its text is accepted.
            EXPECT_EQ(f->loadedCalls, 1);
            EXPECT_FALSE(loading(f));
        }
    }
}

TEST(Streaming, BadStreamsRaiseReadErrors)
{
    std::unique_ptr<TProbe> p(Filled());
    TMemoryStream m;
    m.WriteComponent(p.get());
    const std::string good = m.DataString();
    // every cut of the stream
    for (std::size_t n = 0; n < good.size(); ++n) {
        // The cuts run from an empty stream to one that lacks just its final zero byte, so even a
        // missing end mark must be noticed. Each cut gets a fresh probe, so no state is carried
        // over from the previous one.
        TMemoryStream cut(good.substr(0, n));
        TProbe q;
        EXPECT_THROW(cut.ReadComponent(&q), EReadError) << n;
    }
    struct Case {
        const char* what;
        std::string data;
    };
    // A correct beginning with an empty name. The cases below add one bad property to it, mostly
    // followed by both end marks, so that the property itself is the reason for the refusal.
    const std::string head = "TPF0" + Short("TPoint2") + Short("");
    // The lengths are chosen against the data that follows: 7fffffff claims about two billion
    // bytes where two are present, ffffffff is -1 as a signed number, and 1000 binary bytes are
    // announced with none there. X.Y treats the integer X as if it were an object.
    const Case cases[] = {
        {"signature", "TPF1" + Short("TPoint2") + Short("") + std::string(2, '\0')},
        {"unknown property", head + Short("Z") + "\x02\x01" + std::string(2, '\0')},
        {"wrong value type", head + Short("X") + "\x06" + Short("1") + std::string(2, '\0')},
        {"bad Boolean", head + Short("On") + "\x07" + Short("Maybe") + std::string(2, '\0')},
        {"unknown value type", head + Short("X") + "\x40" + std::string(2, '\0')},
        {"long string past the end", head + Short("Text") + "\x0c" + Le(0x7fffffff, 4) + "ab"},
        {"negative length", head + Short("Text") + "\x0c" + Le(0xffffffff, 4) + std::string(2, '\0')},
        {"binary past the end", head + Short("Text") + "\x0a" + Le(1000, 4)},
        {"property path into nothing", head + Short("X.Y") + "\x02\x01" + std::string(2, '\0')},
    };
    for (const Case& c : cases) {
        TMemoryStream s(c.data);
        TPoint2 q;
        EXPECT_THROW(s.ReadComponent(&q), EReadError) << c.what;
    }
    // an integer too wide for its property
    {
        TProbe q;
        // 300 is a well-formed two-byte integer, but Small is declared otSByte, which ends at 127.
        std::string d = "TPF0" + Short("TProbe") + Short("") + Short("Small") + "\x03" + Le(300, 2) + std::string(2, '\0');
        TMemoryStream s(d);
        EXPECT_THROW(s.ReadComponent(&q), EReadError);
    }
    // deeply nested lists in a defined property are cut off, not followed to the end
    {
        // The first 01 opens the list that the Margins reader expects. The next one opens another
        // list where ReadInteger wants a number.
        std::string d = "TPF0" + Short("TProbe") + Short("") + Short("Margins") + std::string(100000, '\x01');
        TMemoryStream s(d);
        TProbe q;
        EXPECT_THROW(s.ReadComponent(&q), EReadError);
    }
}

TEST(Streaming, MutatedStreamsNeverCrash)
{
    std::unique_ptr<TProbe> p(Filled());
    TMemoryStream m;
    m.WriteComponent(p.get());
    const std::string good = m.DataString();
    // The seed is fixed and the sequence of mt19937 is laid down by the standard, so a failing
    // round comes back on every run.
    std::mt19937 rng(48);
    int refused = 0, read = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string d = good;
        // Each round makes one to four changes: a byte overwritten, one to four bytes removed, or
        // one byte inserted.
        for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k) {
            // The string cannot become empty here. The good stream is hundreds of bytes long and a
            // round removes 16 at most, so the remainder is always defined.
            const std::size_t at = rng() % d.size();
            switch (rng() % 3) {
            case 0: d[at] = char(rng()); break;
            case 1: d.erase(at, 1 + rng() % 4); break;
            default: d.insert(at, 1, char(rng())); break;
            }
        }
        TMemoryStream s(d);
        TProbe q;
        try {
            s.ReadComponent(&q);
            ++read;
        } catch (const EReadError&) {
            ++refused;
        } catch (const base::EConvertError&) {
            // A damaged value may also fail as a conversion, and that counts as a refusal. An
            // exception of another type leaves the loop and fails the test.
            ++refused;
        }
    }
    EXPECT_EQ(read + refused, 3000);
    EXPECT_GT(refused, 0);
}

TEST(Streaming, GraphicsTravelAsTheirData)
{
    class THolder : public TComponent {
    public:
        TBitmap Bitmap;
        TPicture Picture;
        TIcon Icon;
        void GetPublished(TPropertyList& L) override
        {
            L.Object("Bitmap", [this] { return &Bitmap; });
            L.Object("Picture", [this] { return &Picture; });
            L.Object("Icon", [this] { return &Icon; });
        }
    };
    THolder h;
    h.Bitmap.SetSize(3, 2);
    h.Bitmap.SetPixelFormat(pf32bit);
    // Each pixel gets its own value, top byte included: the one at x 2, y 1 is 80204060. Swapped
    // rows, shifted columns or a lost top byte would all be seen in the comparison below.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) h.Bitmap.ScanLine(y)[x] = 0x40000000u * std::uint32_t(x) + 0x102030u * std::uint32_t(y + 1);
    // Setting a colour also fixes the transparency mode, which is read back as tmFixed below. This
    // colour has no name, so the stream holds it as a plain four-byte integer.
    h.Bitmap.SetTransparentColor(TColor(0x00123456));
    h.Picture.Bitmap()->SetSize(4, 4);
    h.Picture.Bitmap()->ScanLine(1)[2] = 0xFF00FF00u;
    TBitmap iconImage(16, 16), iconMask(16, 16);
    iconImage.Canvas()->Brush().SetColor(clRed);
    iconImage.Canvas()->FillRect(TRect{0, 0, 16, 16});
    h.Icon.SetHandle(CreateIconFromBitmaps(&iconImage, &iconMask));
    TMemoryStream m;
    m.WriteComponent(&h);
    // The picture is carried as one binary property, while the bitmap also has ordinary properties
    // such as its transparent colour.
    EXPECT_NE(m.DataString().find(Short("Picture.Data") + "\x0a"), std::string::npos);
    EXPECT_NE(m.DataString().find(Short("Bitmap.TransparentColor") + "\x04" + Le(0x00123456, 4)), std::string::npos);
    m.SetPosition(0);
    THolder q;
    try {
        m.ReadComponent(&q);
    } catch (const EReadError& e) {
        // The message and the position reached show which property stopped the read. FAIL also
        // leaves the test, so the checks below do not run on a half-read holder.
        FAIL() << e.what() << " at " << m.Position() << " of " << m.DataString();
    }
    ASSERT_EQ(q.Bitmap.Width(), 3);
    EXPECT_EQ(q.Bitmap.PixelFormat(), pf32bit);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(q.Bitmap.ScanLine(y)[x], h.Bitmap.ScanLine(y)[x]) << x << "," << y;
    EXPECT_EQ(q.Bitmap.TransparentMode(), tmFixed);
    EXPECT_EQ(q.Bitmap.TransparentColor(), TColor(0x00123456));
    // This is checked before Bitmap() is called, because Bitmap() also returns an object for a
    // picture that holds nothing, as the setup above shows, and so would prove nothing about the
    // read.
    ASSERT_NE(dynamic_cast<TBitmap*>(q.Picture.Graphic()), nullptr);
    // Only the three colour bytes are compared; the top byte is masked off.
    EXPECT_EQ(q.Picture.Bitmap()->ScanLine(1)[2] & 0xFFFFFFu, 0x00FF00u);
    ASSERT_FALSE(q.Icon.Empty());
    EXPECT_EQ(q.Icon.Width(), 16);
}

// A memory stream that cannot be saved says why after the file name, and the old file stays.
TEST(Streaming, MemoryStreamSaveFailureGivesTheSystemsReason)
{
    testsupport::TempDir d("memsave");
    const std::string f = d.file("locked.bin");
    ASSERT_TRUE(base::WriteFileAtomic(f, "old"));
    // Write permission is taken from the file itself, not from its directory.
    ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
    TMemoryStream m;
    m.Write("new", 3);
    try {
        m.SaveToFile(f);
        ADD_FAILURE() << "saved";
    } catch (const base::EInOutError& e) {
        // The whole message is compared. It has the stream's own text with the file name first,
        // then the reason, which names the file again.
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + f + ". Cannot write \"" + f + "\": the file is read-only");
    }
    std::string back;
    ASSERT_TRUE(base::ReadFile(f, back));
    EXPECT_EQ(back, "old");
}

// A memory stream loads a file only up to its cap; a larger one, a FIFO or a missing file
// is refused unread with the reason after the file name, and the stream is left as it was.
TEST(Streaming, MemoryStreamLoadIsCappedAndSaysWhy)
{
    testsupport::TempDir d("memload");
    const std::string big = d.file("big.bin"), fifo = d.file("fifo.bin"), small = d.file("small.bin");
    ASSERT_TRUE(base::WriteFileAtomic(big, "x"));
    // The file is one byte over the cap, the smallest size that must be refused. Extending it this
    // way takes no disk space for the gap.
    ASSERT_EQ(::truncate(big.c_str(), off_t(kMaxMemoryStreamFileSize) + 1), 0);  // sparse
    // Opening a FIFO for reading normally waits until someone opens it for writing. A load that
    // did not look at the file type first would hang here instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path, reason;
    } cases[] = {
        {big, "the file is too large (" + std::to_string(kMaxMemoryStreamFileSize + 1) + " bytes, at most " +
                  std::to_string(kMaxMemoryStreamFileSize) + ")"},
        {fifo, "it is not a regular file"},
        {d.file("missing.bin"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        TMemoryStream m("kept");
        try {
            m.LoadFromFile(c.path);
            ADD_FAILURE() << "loaded " << c.path;
        } catch (const base::EInOutError& e) {
            const std::string said = e.what();
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the message begins with the file name part.
            EXPECT_EQ(said.rfind("Cannot open file " + c.path + ". ", 0), 0u) << said;
            EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        }
        EXPECT_EQ(m.DataString(), "kept");
    }
    ASSERT_TRUE(base::WriteFileAtomic(small, "abc"));
    TMemoryStream m;
    m.LoadFromFile(small);
    EXPECT_EQ(m.DataString(), "abc");
    // Loading leaves the stream at its beginning, ready to be read without a rewind.
    EXPECT_EQ(m.Position(), 0);
}

namespace {

// Floats whose starting values are not 0: each declares its value as its default.
class TFloatProbe : public TComponent {
public:
    using TComponent::TComponent;
    // The starting values of End and Scale must equal the defaults declared below. A value left
    // out of a stream is not set on reading, so the fresh component has to hold it already.
    double End = 100, Scale = 1.5, Plain = 0;
    void GetPublished(TPropertyList& L) override
    {
        TComponent::GetPublished(L);
        L.Float("End", End).SetFloatDefault(100);
        L.Float("Scale", Scale, ftSingle).SetFloatDefault(1.5);
        // With no default declared, a float is left out at 0, and only at positive zero.
        L.Float("Plain", Plain);
    }
};

}  // namespace

TEST(Streaming, AFloatIsWrittenWhenItLeavesItsDefault)
{
    struct Case {
        const char* what;
        double end, scale, plain;
        std::vector<std::string> written;
    };
    // The last column lists the names that must appear. In the last row each value is the default
    // of another property, or of none, which would expose a default shared between them. The
    // negative zero row needs more than ==, since -0.0 == 0.0 is true.
    const Case cases[] = {
        {"all at their defaults", 100, 1.5, 0, {}},
        {"zero where the default is not", 0, 0, 0, {"End", "Scale"}},
        {"negative zero differs from zero", 100, 1.5, -0.0, {"Plain"}},
        {"moved values", 25, 2.5, 7, {"End", "Scale", "Plain"}},
        {"the default of one is no default of another", 1.5, 100, 100, {"End", "Scale", "Plain"}},
    };
    for (const Case& c : cases) {
        TFloatProbe p;
        p.End = c.end;
        p.Scale = c.scale;
        p.Plain = c.plain;
        TMemoryStream m;
        m.WriteComponent(&p);
        for (const char* name : {"End", "Scale", "Plain"}) {
            const bool want = std::find(c.written.begin(), c.written.end(), name) != c.written.end();
            // The name is searched for with its length byte, the way it stands in the stream.
            EXPECT_EQ(m.DataString().find(Short(name)) != std::string::npos, want) << c.what << ": " << name;
        }
        TFloatProbe back;
        // 42 occurs in no row, so it tells a Plain that was left alone from one that was set to 0.
        back.Plain = 42;  // what is not written stays as it was
        m.SetPosition(0);
        m.ReadComponent(&back);
        EXPECT_EQ(back.End, c.end) << c.what;
        EXPECT_EQ(back.Scale, c.scale) << c.what;
        // Equality cannot tell -0.0 from 0.0, so the sign is compared separately.
        EXPECT_EQ(std::signbit(back.End), std::signbit(c.end)) << c.what;
        if (std::find(c.written.begin(), c.written.end(), "Plain") != c.written.end()) {
            EXPECT_EQ(back.Plain, c.plain) << c.what;
            EXPECT_EQ(std::signbit(back.Plain), std::signbit(c.plain)) << c.what;
        } else {
            EXPECT_EQ(back.Plain, 42) << c.what;
        }
    }
}

namespace {

// A sub-object made as its owner is built, which code may remove.
class TRemovableProbe : public TComponent {
public:
    using TComponent::TComponent;
    std::unique_ptr<TProbeFont> Font = std::make_unique<TProbeFont>();
    int Made = 0;  // how often the getter made one
    void GetPublished(TPropertyList& L) override
    {
        TComponent::GetPublished(L);
        // The getter makes a new font if there is none, which lets a stream set Font.Size after a
        // nil. The first SetRemovable function answers whether the object exists without making
        // it, and the second drops it. Asking through the getter instead would bring back what was
        // removed.
        L.Object("Font", [this] {
             if (!Font) {
                 Font = std::make_unique<TProbeFont>();
                 ++Made;
             }
             return Font.get();
         }).SetRemovable([this] { return Font != nullptr; }, [this] { Font.reset(); });
    }
};

}  // namespace

TEST(Streaming, ARemovedSubObjectTravelsAsNil)
{
    const std::string head = "TPF0" + Short("TRemovableProbe") + Short("P");
    const std::string end(2, '\0');
    // As built, nothing is written because the size is at its default and the name is empty. A
    // removed font is a single nil entry, type byte 0D, under the plain name Font. The size of 0
    // in that row is not compared, as there is no object.
    struct Case {
        const char* what;
        std::function<void(TRemovableProbe&)> change;
        std::string written;
        bool there;
        int size;
    } cases[] = {
        {"as built", [](TRemovableProbe&) {}, "", true, 8},
        {"changed", [](TRemovableProbe& p) { p.Font->Size = 12; }, Short("Font.Size") + "\x02\x0c", true, 12},
        {"removed", [](TRemovableProbe& p) { p.Font.reset(); }, Short("Font") + "\x0d", false, 0},
    };
    for (const Case& c : cases) {
        TRemovableProbe p;
        p.SetName("P");
        c.change(p);
        TMemoryStream m;
        m.WriteComponent(&p);
        EXPECT_EQ(m.DataString(), head + c.written + end) << c.what;
        EXPECT_EQ(p.Made, 0) << c.what << ": writing made the object";
        // The target starts with a font of its own, so reading nil has to remove it actively;
        // skipping the entry would fail the check.
        TRemovableProbe back;
        m.SetPosition(0);
        m.ReadComponent(&back);
        EXPECT_EQ(back.Font != nullptr, c.there) << c.what;
        if (back.Font) {
            EXPECT_EQ(back.Font->Size, c.size) << c.what;
        }
        EXPECT_EQ(back.Made, 0) << c.what << ": reading made the object";
    }
    // nil, then settings: the object is made again and takes them
    TMemoryStream again(head + Short("Font") + "\x0d" + Short("Font.Size") + "\x02\x05" + end);
    // The order in the stream matters: nil first drops the font, then the path Font.Size goes
    // through the getter, which makes a new one to take the 5.
    TRemovableProbe back;
    again.ReadComponent(&back);
    ASSERT_NE(back.Font, nullptr);
    EXPECT_EQ(back.Font->Size, 5);
    // nil where the object cannot be removed is refused
    TMemoryStream wrong("TPF0" + Short("TProbe") + Short("") + Short("Font") + "\x0d" + end);
    // TProbe publishes its Font without SetRemovable, so there is no way to carry out a nil.
    TProbe probe;
    EXPECT_THROW(wrong.ReadComponent(&probe), EReadError);
}

namespace {

// A component that names another by a reference.
class TReferenceProbe : public TComponent {
public:
    using TComponent::TComponent;
    std::string Target;
    bool Written = false;  // whether "none" differs from the default here
    void GetPublished(TPropertyList& L) override
    {
        TComponent::GetPublished(L);
        // The list returns the property's description, which is kept as a reference so that
        // SetStored changes the entry in the list and not a copy.
        TPropInfo& p = L.Reference("Target", [this] { return Target; }, [this](const std::string& v) { Target = v; });
        // Without this an empty target counts as the default and is left out. Forcing it to be
        // stored is what puts nil into the stream.
        if (Written) p.SetStored([] { return true; });
    }
};

}  // namespace

// A reference is written as an identifier, none as nil where it is written at all; reading takes
// an identifier, nil or a string.
TEST(Streaming, AReferenceTravelsAsAnIdentifier)
{
    const std::string head = "TPF0" + Short("TReferenceProbe") + Short("R");
    const std::string end(2, '\0');
    struct Case {
        const char* what;
        std::string target;
        bool written;
        std::string stream;
    } cases[] = {
        {"a name", "Series2", false, Short("Target") + "\x07" + Short("Series2")},
        {"none, not written", "", false, ""},
        {"none, written", "", true, Short("Target") + "\x0d"},
    };
    for (const Case& c : cases) {
        TReferenceProbe r;
        r.SetName("R");
        r.Target = c.target;
        r.Written = c.written;
        TMemoryStream m;
        m.WriteComponent(&r);
        EXPECT_EQ(m.DataString(), head + c.stream + end) << c.what;
        TReferenceProbe back;
        // The earlier value separates two outcomes that would otherwise look the same: nil clears
        // the target, and a property that is not written leaves it at Before.
        back.Target = "Before";
        m.SetPosition(0);
        m.ReadComponent(&back);
        EXPECT_EQ(back.Target, c.stream.empty() ? "Before" : c.target) << c.what;
    }
    TMemoryStream quoted(head + Short("Target") + "\x06" + Short("Quoted") + end);
    TReferenceProbe back;
    quoted.ReadComponent(&back);
    EXPECT_EQ(back.Target, "Quoted");
    // An integer is none of the accepted forms and is refused.
    TMemoryStream wrong(head + Short("Target") + "\x02\x05" + end);
    EXPECT_THROW(wrong.ReadComponent(&back), EReadError);
}

namespace {

// A probe whose Loaded refuses a text, with a link to another component of its owner; of a class
// no registry makes.
class TRefuser : public TProbe {
public:
    using TProbe::TProbe;
    int loadedCalls = 0;
    TComponent* Buddy = nullptr;
    std::string refuse = "refuse";  // Loaded raises while Short holds this
    std::string refuseAgain;        // and again, while Short holds this, once given back
    void GetPublished(TPropertyList& L) override
    {
        TProbe::GetPublished(L);
        // The link is written as the other component's name and has to be looked up again on
        // reading, so a name that no component bears makes the read fail.
        L.Component("Buddy", [this] { return Buddy; }, [this](TComponent* c) { Buddy = c; });
    }
    void Loaded() override
    {
        ++loadedCalls;
        // This test comes first, so a Short equal to both texts would give the first message. The
        // count above goes up before either can raise.
        if (Short == refuse) throw base::Exception("No valid " + Short);
        if (!refuseAgain.empty() && Short == refuseAgain) throw base::Exception("Still refused");
    }
};

}  // namespace

// Each way a read sets what a component held (entries, a sub-object's, string lists, a
// collection, defined and binary properties, its name, a link) is given back when the read is
// refused at its end or in Loaded, values at their defaults too, and Loaded runs once more;
// an accepted read runs it once.
TEST(Streaming, ARefusedReadGivesBackWhatItSet)
{
    // Not registered: the read goes into it and it is given back.
    struct Row {
        const char* what;
        std::function<std::string(std::string)> damage;  // of the stream read
        const char* reason;                              // in the error; "" for an accepted read
    };
    const std::string end(2, '\0');
    // The rows fail at different moments: Loaded raises after all values are in, the link names a
    // component that does not exist, and the cut takes away the last end mark once every property
    // has been read. In each case there is a full set of values to give back.
    const Row rows[] = {
        {"accepted", [](std::string s) { return s; }, ""},
        {"Loaded refuses", [](std::string s) {
             // The range replaced is the name with its length byte (6), the type byte (1), the
             // text's length (1) and its ten letters. The new text is shorter, so its length byte
             // is rebuilt by Short.
             const std::size_t at = s.find(Short("Short"));
             return s.replace(at, 6 + 1 + 1 + 10, Short("Short") + "\x06" + Short("refuse"));
         },
         "No valid refuse"},
        {"a link to nothing", [](std::string s) {
             const std::size_t at = s.find(Short("Other2"));
             return s.replace(at, 7, Short("Other9"));
         },
         "Other9"},
        {"cut before the end", [](std::string s) { return s.substr(0, s.size() - 1); }, "Stream read error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TBox box;
        box.SetName("Box");
        auto* other1 = new TPoint2(&box);
        other1->SetName("Other1");
        auto* other2 = new TPoint2(&box);
        other2->SetName("Other2");
        // The one read into holds its own settings, Long and Lines at their defaults.
        auto* into = new TRefuser(&box);
        into->SetName("Into");
        into->Short = "kept";
        into->Font.Size = 10;
        into->Buddy = other1;
        static_cast<TProbeItem*>(into->Items.Add())->Caption = "own";
        into->Margins = {1, 2};
        into->Blob = "own";
        // The stream: every setting changed, another name, the link to Other2.
        std::unique_ptr<TRefuser> from(new TRefuser(&box));
        Fill(from.get());
        from->Short = "abcdefghij";  // ten letters, replaced by the damage
        from->SetName("Renamed");
        from->Buddy = other2;
        TMemoryStream fm;
        fm.WriteComponent(from.get());
        // This takes the source out of the box before the read. Otherwise the box would hold a
        // component named Renamed already, and the count of 3 below would be 4.
        from.reset();
        // The snapshot is the component's own stream with its name, Long, the number of lines and
        // the link added in plain. The writer leaves out an empty Lines, so the stream alone would
        // not state it.
        const auto held = [&] {
            TMemoryStream m;
            m.WriteComponent(into);
            return m.DataString() + "|" + into->Name() + "|" + std::to_string(into->Long) + "|" +
                   std::to_string(into->Lines.Count()) + "|" + (into->Buddy ? into->Buddy->Name() : "none");
        };
        const std::string before = held();
        // Counting starts anew here, so the totals below belong to this read alone.
        into->loadedCalls = 0;
        TMemoryStream in(row.damage(fm.DataString()));
        if (!*row.reason) {
            in.ReadComponent(into);
            EXPECT_EQ(into->loadedCalls, 1);
            EXPECT_EQ(into->Name(), "Renamed");
            EXPECT_EQ(into->Buddy, other2);
            EXPECT_EQ(into->Long, 70000);
            continue;
        }
        try {
            in.ReadComponent(into);
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(row.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(held(), before);
        EXPECT_EQ(into->Buddy, other1);
        // Long and Lines were at their starting values before the read. They must return to them
        // even though a stream of the old state has no entry for the empty Lines.
        EXPECT_EQ(into->Long, 0);
        EXPECT_EQ(into->Lines.Count(), 0);
        EXPECT_EQ(box.ComponentCount(), 3);
        EXPECT_FALSE(into->ComponentState() & TComponent::csLoading);
        // Loaded: once more after the values are back (and once by the read that it refused).
        EXPECT_EQ(into->loadedCalls, std::string(row.what) == "Loaded refuses" ? 2 : 1);
    }
}

// A Loaded that raises again once the component has its values back: both reasons are told.
TEST(Streaming, ALoadedRefusingAgainIsToldWithTheRefusal)
{
    TRefuser into;
    into.SetName("Into");
    // The first Loaded sees the text refuse from the stream and raises. The old value both is then
    // put back, and the second Loaded raises on that one.
    into.Short = "both";
    into.refuseAgain = "both";
    TRefuser from;
    from.SetName("Into");
    from.Short = "refuse";
    TMemoryStream m;
    m.WriteComponent(&from);
    m.SetPosition(0);
    try {
        m.ReadComponent(&into);
        ADD_FAILURE() << "read";
    } catch (const EReadError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("No valid refuse"), std::string::npos) << what;
        EXPECT_NE(what.find("Still refused"), std::string::npos) << what;
    }
    // The old value stays in place although the second Loaded raised as well.
    EXPECT_EQ(into.Short, "both");
    EXPECT_EQ(into.loadedCalls, 2);
}
