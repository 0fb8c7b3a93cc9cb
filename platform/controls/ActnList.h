#pragma once
// Actions: commands that find their target (the focused control) and keep their enabled
// state current, gathered in action lists.
#include <string>
#include <vector>

#include "platform/Classes.h"

namespace platform {

class TBasicAction : public TComponent {
public:
    using TComponent::TComponent;
    TNotifyEvent OnExecute, OnUpdate;
    virtual bool HandlesTarget(TObject* Target) { (void)Target; return false; }
    virtual void UpdateTarget(TObject* Target) { (void)Target; }
    virtual void ExecuteTarget(TObject* Target) { (void)Target; }
    // OnExecute when assigned, else ExecuteTarget on the focused control when this action
    // handles it; true when something ran.
    virtual bool Execute();
    // The same with OnUpdate and UpdateTarget.
    virtual bool Update();
    // The action list of its owner that holds it, if any: a stream writes the action there,
    // and reads it back into that list.
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Parent) override;
};

class TAction : public TBasicAction {
public:
    using TBasicAction::TBasicAction;
    void GetPublished(TPropertyList& L) override;
    std::string Caption, Hint;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool Checked = false;
    bool Execute() override;  // nothing while disabled

private:
    bool enabled_ = true;
};

// Actions, not owned; UpdateActions runs Update on each.
class TActionList : public TComponent {
public:
    using TComponent::TComponent;
    void Add(TBasicAction* a)
    {
        actions_.push_back(a);
        Refer(nullptr, a);
    }
    int ActionCount() const { return int(actions_.size()); }
    TBasicAction* Actions(int i) const { return actions_[std::size_t(i)]; }
    void UpdateActions();
    void Notification(TComponent* c, TOperation op) override;
    // The actions the stream's root owns, in the list's order.
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

private:
    std::vector<TBasicAction*> actions_;
};

}  // namespace platform
