#pragma once
// Object model of the class library: objects, components with owners, events.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Exception.h"

namespace platform {

// A name refused: "A component named X already exists".
class EComponentError : public base::Exception {
public:
    using base::Exception::Exception;
};

class TObject {
public:
    virtual ~TObject() = default;
    // The class's own name without its namespace ("TBitmap").
    std::string ClassName() const;
    // Run by Construct<T>() and Application->CreateForm once the most derived
    // constructor has finished (forms raise OnCreate here, threads may start).
    virtual void AfterConstruction() {}
    // Run by Free() and by an owner before deleting, while the object is whole
    // (forms raise OnDestroy here).
    virtual void BeforeDestruction() {}
    void Free() { BeforeDestruction(); delete this; }
};

// Events are methods of objects: the sender comes first.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TFiler;
class TPropertyList;

class TPersistent : public TObject {
public:
    // Copies source into this object. An override takes the sources it knows and hands any
    // other to the base, which lets the source copy itself through its AssignTo.
    virtual void Assign(const TPersistent& source);
    // Copies this object into dest, for a dest that does not know this class. The base
    // raises EConvertError "Cannot assign a <this class> to a <dest class>".
    virtual void AssignTo(TPersistent& dest) const;
    // Raises EConvertError "Cannot assign a <source class, or nil> to a <this class>".
    [[noreturn]] void AssignError(const TPersistent* source) const;
    // Component streaming (Streaming.h): the published properties in declaration
    // order, and data of the class's own beyond them. Overrides call the base first.
    virtual void GetPublished(TPropertyList&) {}
    virtual void DefineProperties(TFiler*) {}
};

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;  // frees owned components, last first
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return int(components_.size()); }
    TComponent* Components(int i) const { return components_[std::size_t(i)]; }
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);
    TComponent* FindComponent(const std::string& name) const;

    const std::string& Name() const { return name_; }
    // Names are unique without regard to case among the owners above and every component
    // owned, at any depth, by the topmost of them that holds unique names, and the components
    // this one owns: the names links are found by. Another raises EComponentError.
    virtual void SetName(const std::string& n);
    // The component other than this one that already answers to n there; none when free.
    const TComponent* NameTakenBy(const std::string& n) const;
    // The owner whose tree this one's names are unique in (itself when none above holds
    // unique names).
    const TComponent* NameTree() const;
    // Whether the components this one owns must differ in name. The application's forms need
    // not: a second window of one class is made with the name its class gives it.
    virtual bool OwnsUniqueNames() const { return true; }
    long Tag = 0;
    // An inner part of its owner (a combo's edit, a grid's editor): streamed by its owner's
    // published properties, if at all, never as a child component of its own.
    bool IsSubComponent() const { return subComponent_; }
    void SetSubComponent(bool v) { subComponent_ = v; }

    bool Destroying() const { return destroying_; }
    // csLoading while a stream is read into the component, until just before Loaded.
    enum TComponentStateFlag : unsigned { csLoading = 1, csReading = 2, csWriting = 4 };
    unsigned ComponentState() const { return state_; }
    void SetComponentState(unsigned s) { state_ = s; }
    // The components streamed after this one's properties (none by default).
    virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root)
    {
        (void)Proc;
        (void)Root;
    }
    // The component that writes this one as its child in a stream (a control's parent, a
    // menu item's menu or item); none for a component its owner writes itself.
    virtual TComponent* GetParentComponent() const { return nullptr; }
    // Loaded is called once the component's properties are set up.
    virtual void Loaded() {}
    // While a stream is read: the component whose child this new one is (before its
    // properties are read), and when its loading starts and ends (ends just before Loaded,
    // or when the read fails).
    virtual void SetParentComponent(TComponent* Parent) { (void)Parent; }
    virtual void LoadingChanged(bool Loading) { (void)Loading; }
    // Before a read first sets anything on this component: what the read may change beyond its
    // settings (a control's order among its children), as a call that puts it back where
    // the read is refused; none by default.
    virtual std::function<void()> KeepBeyondSettings() { return {}; }
    // A component arrived in or left the owner, or one this asked about is going away.
    // The base passes it on to every owned component; overrides call it too.
    enum TOperation { opInsert, opRemove };
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Components that want Notification from a component not owned by their owner. The
    // watch goes both ways; RemoveFreeNotification keeps it while a reference of either
    // component (Refer) still names the other.
    void FreeNotification(TComponent* c);
    void RemoveFreeNotification(TComponent* c);
    // A reference this component holds (a pointer to another component, or to a part whose
    // going that component tells) moves from Old to New: New is watched, and Old stays
    // watched while any other reference of this component, or one of Old's, names the
    // other. Every setter of a reference goes through here; Notification (opRemove) clears
    // the pointer, and the count of the going component is dropped by the base.
    void Refer(TComponent* Old, TComponent* New);
    // How many references of this component name c (for tests).
    int ReferencesTo(const TComponent* c) const;
    void BeforeDestruction() override;

private:
    void ForgetReferences(TComponent* c);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    std::vector<std::pair<TComponent*, int>> references_;
    std::string name_;
    bool destroying_ = false;
    bool subComponent_ = false;
    unsigned state_ = 0;
};

// new T(args...) followed by AfterConstruction.
template <class T, class... A>
T* Construct(A&&... args)
{
    T* p = new T(std::forward<A>(args)...);
    p->AfterConstruction();
    return p;
}

}  // namespace platform
