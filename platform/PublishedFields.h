#pragma once
// Short forms of published entries on an object's getter and setter:
//   Int(L, "Margin", this, &T::Margin, &T::SetMargin).SetDefault(4);
// The getter may return a value or a const reference; the setter takes its argument by value
// or const reference.
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Streaming.h"

namespace platform::published {

template <class O, class T, class R, class A>
TPropInfo& Int(TPropertyList& L, const std::string& Name, O* o, R (T::*get)() const, void (T::*set)(A),
               TOrdType Type = otSLong)
{
    return L.Integer(Name, [o, get] { return std::int64_t((o->*get)()); },
                     [o, set](std::int64_t v) { (o->*set)(static_cast<std::decay_t<A>>(v)); }, Type);
}

template <class O, class T, class R, class A>
TPropInfo& Bool(TPropertyList& L, const std::string& Name, O* o, R (T::*get)() const, void (T::*set)(A))
{
    return L.Boolean(Name, [o, get] { return bool((o->*get)()); }, [o, set](bool v) { (o->*set)(v); });
}

template <class O, class T, class R, class A>
TPropInfo& Enum(TPropertyList& L, const std::string& Name, std::vector<std::string> Names, O* o, R (T::*get)() const,
                void (T::*set)(A))
{
    return L.Enumeration(Name, std::move(Names), [o, get] { return int((o->*get)()); },
                         [o, set](int v) { (o->*set)(static_cast<std::decay_t<A>>(v)); });
}

template <class O, class T, class R, class A>
TPropInfo& Col(TPropertyList& L, const std::string& Name, O* o, R (T::*get)() const, void (T::*set)(A))
{
    return L.Color(Name, [o, get] { return std::int64_t((o->*get)()); },
                   [o, set](std::int64_t v) { (o->*set)(static_cast<std::decay_t<A>>(v)); });
}

template <class O, class T, class R, class A>
TPropInfo& Str(TPropertyList& L, const std::string& Name, O* o, R (T::*get)() const, void (T::*set)(A))
{
    return L.String(Name, [o, get] { return std::string((o->*get)()); }, [o, set](const std::string& v) { (o->*set)(v); });
}

template <class O, class T, class R, class A>
TPropInfo& Flt(TPropertyList& L, const std::string& Name, O* o, R (T::*get)() const, void (T::*set)(A),
               TFloatType Type = ftExtended)
{
    return L.Float(Name, [o, get] { return double((o->*get)()); }, [o, set](double v) { (o->*set)(v); }, Type);
}

// A field of a colour (or any 32-bit word shown as a colour).
inline TPropInfo& ColField(TPropertyList& L, const std::string& Name, std::int32_t& Field)
{
    return L.Color(Name, [&Field] { return std::int64_t(Field); }, [&Field](std::int64_t v) { Field = std::int32_t(v); });
}

// A field of an enumeration.
template <class E>
TPropInfo& EnumField(TPropertyList& L, const std::string& Name, std::vector<std::string> Names, E& Field)
{
    return L.Enumeration(Name, std::move(Names), [&Field] { return int(Field); }, [&Field](int v) { Field = E(v); });
}

// A read-only text that every stream carries (a component's version); reading it changes nothing.
inline TPropInfo& Version(TPropertyList& L, std::string Text)
{
    return L.String("Version", [Text] { return Text; }, [](const std::string&) {});
}

// The defaults an owner gives its part's settings: the values of the part's ordinal settings
// once the owner has built it (Keep), put over the fixed defaults of the part's list (Apply),
// so that a value is written wherever a new part differs from it.
class TKeptDefaults {
public:
    void Keep(TPersistent& part)
    {
        ord_.clear();
        const TPropertyList L = PublishedOf(part);
        for (const TPropInfo& p : L.Items())
            if (p.Default && p.GetOrd) ord_[p.Name] = p.GetOrd();
    }
    void Apply(TPropertyList& L) const
    {
        for (const auto& [name, v] : ord_)
            if (TPropInfo* p = L.Find(name)) p->Default = v;
    }

private:
    std::map<std::string, std::int64_t> ord_;
};

}  // namespace platform::published

namespace platform {

// A class's own name without its namespace ("TBitmap"), as TObject::ClassName gives it.
std::string ClassNameOf(const std::type_info& Type);

// Registers each class under its class name (as ClassName gives it), made with the owner it
// is read into; asked again, it registers the same again.
template <class... T>
void RegisterComponentClasses()
{
    (RegisterClass(
         ClassNameOf(typeid(T)), [](TComponent* owner) -> TComponent* { return new T(owner); }, &typeid(T)),
     ...);
}

// Runs a registration when the program starts (as the file that holds it is loaded).
struct TRegisterAtStart {
    explicit TRegisterAtStart(void (*Run)()) { Run(); }
};

}  // namespace platform

