// A stream read into a component where it stands: names and links are those of its owner's
// tree, in the trial read as in the real one, so that a refused read leaves the component as
// it was; a link is written only where a read finds that very component, and a link to
// nothing is refused alike for a new component and one that exists.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Streaming.h"

using namespace platform;

namespace {

// Holds its owned components as its stream's children, and one link to a TPlaceLeaf.
class TPlaceBox : public TComponent {
public:
    using TComponent::TComponent;
    int Colour = 0;
    TComponent* Link = nullptr;
    ~TPlaceBox() override { Refer(Link, nullptr); }
    void SetLink(TComponent* c)
    {
        if (c && !dynamic_cast<TPlaceBox*>(c) && c->ClassName() != "TPlaceLeaf") throw EReadError("Invalid property value");
        Refer(Link, c);
        Link = c;
    }
    void GetPublished(TPropertyList& L) override
    {
        TComponent::GetPublished(L);
        L.Integer("Colour", Colour).SetDefault(0);
        L.Component("Link", [this] { return Link; }, [this](TComponent* c) { SetLink(c); });
    }
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        if (op == opRemove && c == Link) Link = nullptr;
    }
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override
    {
        for (int i = 0; i < ComponentCount(); ++i)
            if (Components(i)->Owner() == Root) Proc(Components(i));
    }
};

// A link that takes leaves only.
class TPlaceLeaf : public TComponent {
public:
    using TComponent::TComponent;
    bool Active = true;
    TComponent* Target = nullptr;
    ~TPlaceLeaf() override { Refer(Target, nullptr); }
    void GetPublished(TPropertyList& L) override
    {
        TComponent::GetPublished(L);
        L.Boolean("Active", Active).SetDefault(1);
        L.Component("Target", [this] { return Target; },
                    [this](TComponent* c) {
                        if (c && !dynamic_cast<TPlaceLeaf*>(c)) throw EReadError("Invalid property value");
                        Refer(Target, c);
                        Target = c;
                    });
    }
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        if (op == opRemove && c == Target) Target = nullptr;
    }
};

void Register()
{
    RegisterClass("TPlaceBox", [](TComponent* o) { return new TPlaceBox(o); });
    RegisterClass("TPlaceLeaf", [](TComponent* o) { return new TPlaceLeaf(o); });
}

template <class T>
T* Add(TComponent* owner, const std::string& name)
{
    auto* c = new T(owner);
    c->SetName(name);
    return c;
}

std::string Write(TComponent& c)
{
    TMemoryStream m;
    m.WriteComponent(&c);
    return m.DataString();
}

// The refusal's message, or "read".
std::string ReadInto(TComponent* into, const std::string& bytes, TComponent** made = nullptr)
{
    TMemoryStream m(bytes);
    try {
        TComponent* c = m.ReadComponent(into);
        if (made) *made = c;
        else if (!into) delete c;
    } catch (const EReadError& e) {
        return e.what();
    }
    return "read";
}

// The stream of a component like c, changed by change, written from a copy with no owner.
std::string Changed(const std::string& cls, const std::function<void(TComponent&)>& change)
{
    std::unique_ptr<TComponent> c(FindClass(cls)(nullptr));
    change(*c);
    return Write(*c);
}

}  // namespace

TEST(StreamPlace, NamesAreUniqueInTheWholeTreeOfTheForm)
{
    struct Case {
        const char* what;
        std::function<void(TComponent& form)> act;
    };
    const Case cases[] = {
        {"MID on the form beside Mid on its panel Deep",
         [](TComponent& f) { Add<TPlaceBox>(Add<TPlaceBox>(&f, "Deep"), "Mid"), Add<TPlaceBox>(&f, "MID"); }},
        {"Mid on the panel Deep beside MID on the form",
         [](TComponent& f) { Add<TPlaceBox>(&f, "MID"), Add<TPlaceBox>(Add<TPlaceBox>(&f, "Deep"), "Mid"); }},
        {"edit1 on panel P1 beside Edit1 on panel P2",
         [](TComponent& f) {
             Add<TPlaceBox>(Add<TPlaceBox>(&f, "P2"), "Edit1");
             Add<TPlaceBox>(Add<TPlaceBox>(&f, "P1"), "edit1");
         }},
        {"a panel owning x moved onto a form whose other panel owns X",
         [](TComponent& f) {
             Add<TPlaceBox>(Add<TPlaceBox>(&f, "P2"), "X");
             auto holder = std::make_unique<TPlaceBox>(nullptr);
             holder->SetName("P1");
             Add<TPlaceBox>(holder.get(), "x");
             f.InsertComponent(holder.get());
             holder.release();
         }},
    };
    for (const Case& c : cases) {
        TPlaceBox form;
        form.SetName("Form1");
        EXPECT_THROW(c.act(form), EComponentError) << c.what;
    }
    // Two forms keep their own names.
    TPlaceBox a, b;
    a.SetName("Form1");
    b.SetName("Form2");
    Add<TPlaceBox>(Add<TPlaceBox>(&a, "P1"), "Edit1");
    EXPECT_NO_THROW(Add<TPlaceBox>(Add<TPlaceBox>(&b, "P1"), "Edit1"));
}

// Each stream is refused where the component stands, and leaves it, its owner and every
// component of the form as they were.
TEST(StreamPlace, ARefusedReadIntoAComponentWithAnOwnerLeavesItAsItWas)
{
    Register();
    struct Case {
        const char* what;
        std::string cls;
        std::function<void(TComponent&)> change;
        const char* refusal;
    };
    const Case cases[] = {
        {"a child named like the form", "TPlaceBox",
         [](TComponent& p) {
             p.SetName("P1");
             static_cast<TPlaceBox&>(p).Colour = 5;
             Add<TPlaceBox>(&p, "Form1");
         },
         "A component named Form1 already exists"},
        {"a child named like a component of another panel", "TPlaceBox",
         [](TComponent& p) {
             p.SetName("P1");
             static_cast<TPlaceBox&>(p).Colour = 5;
             Add<TPlaceBox>(&p, "MID");
         },
         "A component named MID already exists"},
        {"a child named like a sibling", "TPlaceBox",
         [](TComponent& p) {
             p.SetName("P1");
             static_cast<TPlaceBox&>(p).Colour = 5;
             Add<TPlaceBox>(&p, "s1");
         },
         "A component named s1 already exists"},
        {"renamed as the form's other panel", "TPlaceBox",
         [](TComponent& p) {
             p.SetName("deep");
             static_cast<TPlaceBox&>(p).Colour = 5;
         },
         "A component named deep already exists"},
        {"a link at a component of the owner of the wrong class", "TPlaceLeaf",
         [](TComponent& t) {
             t.SetName("T1");
             auto& leaf = static_cast<TPlaceLeaf&>(t);
             leaf.Active = false;
             leaf.Target = Add<TPlaceBox>(&t, "Chart1");  // gives the link its name
         },
         "Invalid property value"},
        {"a link at nothing", "TPlaceLeaf",
         [](TComponent& t) {
             t.SetName("T1");
             auto& leaf = static_cast<TPlaceLeaf&>(t);
             leaf.Active = false;
             leaf.Target = Add<TPlaceLeaf>(&t, "Nope");
         },
         "Property Target names Nope, which does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPlaceBox form;
        form.SetName("Form1");
        auto* s1 = Add<TPlaceLeaf>(&form, "S1");
        Add<TPlaceBox>(&form, "Chart1");
        Add<TPlaceBox>(Add<TPlaceBox>(&form, "Deep"), "Mid");
        TComponent* into = c.cls == "TPlaceBox" ? static_cast<TComponent*>(Add<TPlaceBox>(&form, "P1"))
                                                 : Add<TPlaceLeaf>(&form, "T1");
        if (auto* t = dynamic_cast<TPlaceLeaf*>(into)) {
            t->Target = s1;
        }
        // A leaf writes no children: the one made above only gave the link its name.
        const std::string bytes = Changed(c.cls, c.change);
        const std::string before = Write(form);
        const int owned = form.ComponentCount();
        EXPECT_EQ(ReadInto(into, bytes), c.refusal);
        EXPECT_EQ(Write(form), before);
        EXPECT_EQ(form.ComponentCount(), owned);
        EXPECT_EQ(into->ComponentCount(), 0);
        if (auto* t = dynamic_cast<TPlaceLeaf*>(into)) {
            EXPECT_TRUE(t->Active);
            EXPECT_EQ(t->Target, s1);
        } else {
            EXPECT_EQ(static_cast<TPlaceBox*>(into)->Colour, 0);
            EXPECT_EQ(into->Name(), "P1");
        }
    }
}

// A link names one component: written where a read finds that very one by its name (the
// stream's own components, or where the root stands), refused otherwise; read by the same rule.
TEST(StreamPlace, ALinkIsWrittenOnlyWhereAReadFindsItsComponent)
{
    Register();
    TPlaceBox form;
    form.SetName("Form1");
    auto* p1 = Add<TPlaceBox>(&form, "P1");
    auto* below = Add<TPlaceLeaf>(p1, "edit1");
    auto* sibling = Add<TPlaceLeaf>(&form, "Edit2");
    auto* label = Add<TPlaceLeaf>(&form, "Label1");
    TPlaceBox other;
    other.SetName("Form2");
    auto* elsewhere = Add<TPlaceLeaf>(&other, "Edit3");

    // Owned below the form: the form's stream does not hold it.
    label->Target = below;
    EXPECT_THROW(Write(form), EWriteError);
    // Owned by another form.
    label->Target = elsewhere;
    EXPECT_THROW(Write(form), EWriteError);
    // One the form holds: written, and read back as that one.
    label->Target = sibling;
    const std::string bytes = Write(form);
    TComponent* read = nullptr;
    ASSERT_EQ(ReadInto(nullptr, bytes, &read), "read");
    std::unique_ptr<TComponent> back(read);
    auto* backLabel = dynamic_cast<TPlaceLeaf*>(back->FindComponent("Label1"));
    ASSERT_NE(backLabel, nullptr);
    EXPECT_EQ(backLabel->Target, back->FindComponent("Edit2"));

    // A component written alone names its owner's: read where it stands, the same one; read
    // with no owner, a link to nothing, refused.
    below->Target = sibling;
    const std::string alone = Write(*p1);
    below->Target = nullptr;
    EXPECT_EQ(ReadInto(p1, alone), "A component named edit1 already exists");
    label->Target = nullptr;
    p1->RemoveComponent(below);
    delete below;
    EXPECT_EQ(ReadInto(p1, alone), "read");
    auto* again = dynamic_cast<TPlaceLeaf*>(p1->FindComponent("edit1"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Target, sibling);
    TPlaceBox loose;
    EXPECT_EQ(ReadInto(&loose, alone), "Property Target names Edit2, which does not exist");
    EXPECT_EQ(loose.ComponentCount(), 0);
}

// A link to nothing: refused alike for a new component and one that exists, which keeps its link.
TEST(StreamPlace, ALinkToNothingIsRefusedForANewAndAnExistingComponent)
{
    Register();
    TPlaceBox form;
    form.SetName("Form1");
    auto* s1 = Add<TPlaceLeaf>(&form, "S1");
    auto* t1 = Add<TPlaceLeaf>(&form, "T1");
    t1->Target = s1;
    const std::string bytes = Changed("TPlaceLeaf", [](TComponent& t) {
        t.SetName("T1");
        static_cast<TPlaceLeaf&>(t).Target = Add<TPlaceLeaf>(&t, "Nope");
    });
    const std::string& leafOnly = bytes;  // the leaf writes no children
    const std::string refusal = "Property Target names Nope, which does not exist";
    EXPECT_EQ(ReadInto(t1, leafOnly), refusal);
    EXPECT_EQ(t1->Target, s1);
    EXPECT_EQ(ReadInto(nullptr, leafOnly), refusal);
    TPlaceLeaf fresh;
    EXPECT_EQ(ReadInto(&fresh, leafOnly), refusal);
    EXPECT_EQ(fresh.Target, nullptr);
}
