// Each setter of a reference, in a component that holds a second reference to the same
// target: one of the two is moved to another target, the first target is freed, and neither
// may still name it. The second reference is a subclass's own (what a class built on the
// holder adds), or a second reference of the holder where it has one. Each case runs in a
// forked process, so that a crash is one failure.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TabControl.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/ImageList.h"
#include "support/ForkedCase.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/html/HtmlLabel.h"
#include "widgets/html/PictureContainer.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoActions.h"
#include "widgets/memo/MemoFind.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoSource.h"
#include "widgets/plot/SyncSplitter.h"

using namespace platform;

namespace {

// A holder with one more reference of its own, kept through the one mechanism.
// A freed holder's memory is zeroed and kept, so that a notice sent to it after it is freed
// crashes at once rather than by chance (each case is a child process of its own).
template <class H>
class Twice : public H {
public:
    using H::H;
    static void operator delete(void* p, std::size_t n) { std::memset(p, 0, n); }
    TComponent* Second() const { return second_; }
    void SetSecond(TComponent* c)
    {
        this->Refer(second_, c);
        second_ = c;
    }
    void Notification(TComponent* c, TComponent::TOperation op) override
    {
        H::Notification(c, op);
        if (op == TComponent::opRemove && c == second_) second_ = nullptr;
    }

private:
    TComponent* second_ = nullptr;
};

// A form that paints whatever is left after the target goes.
struct Scene {
    Scene()
    {
        EnsurePlatform();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 320, 240);
        other = std::make_unique<TForm>(nullptr);
        other->SetBounds(0, 0, 320, 240);
    }
    // A target of another owner, so that only the holder's watch tells it of the target's
    // going (its own owner tells the components it owns).
    template <class C>
    C* Elsewhere(C* c)
    {
        if (auto* ctl = dynamic_cast<TControl*>(static_cast<TComponent*>(c))) {
            ctl->SetParent(other.get());
            ctl->SetBounds(4, 4, 200, 120);
        }
        return c;
    }
    template <class C>
    C* Place(C* c)
    {
        if (auto* ctl = dynamic_cast<TControl*>(static_cast<TComponent*>(c))) {
            ctl->SetParent(form.get());
            ctl->SetBounds(4, 4, 200, 120);
        }
        return c;
    }
    void Paint()
    {
        if (form) (void)PaintToBitmap(form.get());
        if (other) (void)PaintToBitmap(other.get());
    }
    std::unique_ptr<TForm> form, other;
};

// The holder names first through set and through its second reference; set moves on to
// another, first is freed. get is what set gave; both must let go of the freed one.
template <class H, class T>
std::string TwoReferencesOneMoved(Scene& s, Twice<H>* holder, const std::function<void(T*)>& set,
                                  const std::function<T*()>& get, const std::function<T*()>& make)
{
    T* first = make();
    T* other = make();
    set(first);
    holder->SetSecond(first);
    set(other);
    s.Paint();
    delete first;
    if (holder->Second()) return "the second reference still names the freed target";
    if (get() != other) return "the setter's reference lost its new target";
    s.Paint();
    // And the other way round: the second reference moved, the setter's target freed.
    T* third = make();
    set(third);
    holder->SetSecond(third);
    holder->SetSecond(other);
    delete third;
    if (get()) return "the setter's reference still names the freed target";
    s.Paint();
    delete other;
    if (holder->Second()) return "the second reference still names its freed target";
    s.Paint();
    return "";
}

// The ways a holder and its target, owned by the same form, part: the base passes a
// component's leaving its owner to everything the owner holds, the target too, and that
// notice must not take away the holder's watch on it.
enum class Parting {
    HolderToAnotherOwner,          // InsertComponent into the other form; the target freed
    HolderRemovedThenInserted,     // RemoveComponent, InsertComponent; the target's owner freed
    HolderToNoOwner,               // RemoveComponent alone; the target freed, then the holder
    HolderToAnOwnerThenFreed,      // the holder's new owner freed with it; then the target
    TargetToAnotherOwner,          // the target moves instead; then it is freed
};
const Parting kPartings[] = {Parting::HolderToAnotherOwner, Parting::HolderRemovedThenInserted, Parting::HolderToNoOwner,
                             Parting::HolderToAnOwnerThenFreed, Parting::TargetToAnotherOwner};
const char* NameOf(Parting p)
{
    switch (p) {
    case Parting::HolderToAnotherOwner: return "holder to another owner, target freed";
    case Parting::HolderRemovedThenInserted: return "holder removed and inserted, target's owner freed";
    case Parting::HolderToNoOwner: return "holder to no owner, target freed";
    case Parting::HolderToAnOwnerThenFreed: return "holder's new owner freed, then target";
    case Parting::TargetToAnotherOwner: return "target to another owner, then freed";
    }
    return "?";
}

// The holder on the form (shown on the other form, so that it outlives the first), its target
// on the form too; they part one way, the target goes, and the holder may not name it.
template <class H, class T>
std::string OwnerChanged(Parting how, const std::function<void(Twice<H>*, T*)>& set,
                         const std::function<T*(Twice<H>*)>& get)
{
    Scene s;
    auto* h = s.Elsewhere(new Twice<H>(s.form.get()));
    T* t = s.Place(new T(s.form.get()));
    set(h, t);
    if (get(h) != t) return "the setter did not take the target";
    s.Paint();
    switch (how) {
    case Parting::HolderToAnotherOwner:
        s.other->InsertComponent(h);
        if (get(h) != t) return "moving to another owner dropped the reference";
        s.Paint();
        delete t;
        break;
    case Parting::HolderRemovedThenInserted:
        s.form->RemoveComponent(h);
        s.other->InsertComponent(h);
        s.Paint();
        s.form.reset();  // the target goes with its owner
        break;
    case Parting::HolderToNoOwner:
        s.form->RemoveComponent(h);
        if (get(h) != t) return "leaving the owner dropped the reference";
        delete t;
        if (get(h)) return "the reference still names the freed target";
        s.Paint();
        delete h;
        s.Paint();
        return "";
    case Parting::HolderToAnOwnerThenFreed:
        s.other->InsertComponent(h);
        s.other.reset();  // the holder goes with its owner
        s.Paint();
        delete t;  // a target still watching the freed holder tells it, and crashes
        s.Paint();
        return "";
    case Parting::TargetToAnotherOwner:
        s.other->InsertComponent(t);
        s.Paint();
        delete t;
        break;
    }
    if (get(h)) return "the reference still names the freed target";
    s.Paint();
    return "";
}

struct HolderCase {
    std::string name;
    std::function<std::string()> run;
    std::function<std::string(Parting)> parted;
};

// The holder H placed on the form, its targets of class T made by another owner.
template <class H, class T>
HolderCase Of(const std::string& name, const std::function<void(H&, T*)>& set, const std::function<T*(H&)>& get)
{
    return {name, [set, get]() -> std::string {
                Scene s;
                auto* h = s.Place(new Twice<H>(s.form.get()));
                return TwoReferencesOneMoved<H, T>(
                    s, h, [&](T* t) { set(*h, t); }, [&] { return get(*h); },
                    [&] { return s.Elsewhere(new T(s.other.get())); });
            },
            [set, get](Parting how) -> std::string {
                return OwnerChanged<H, T>(
                    how, [&](Twice<H>* h, T* t) { set(*h, t); }, [&](Twice<H>* h) { return get(*h); });
            }};
}

std::vector<HolderCase> Cases()
{
    using memo::TExMemo;
    return {
        Of<TPopupMenu, TImageList>(
            "TMenu.Images", [](TPopupMenu& m, TImageList* l) { m.SetImages(l); }, [](TPopupMenu& m) { return m.Images(); }),
        Of<TMenuItem, TImageList>(
            "TMenuItem.SubMenuImages", [](TMenuItem& m, TImageList* l) { m.SetSubMenuImages(l); },
            [](TMenuItem& m) { return m.SubMenuImages(); }),
        Of<TToolBar, TImageList>(
            "TToolBar.Images", [](TToolBar& b, TImageList* l) { b.SetImages(l); }, [](TToolBar& b) { return b.Images(); }),
        Of<TTabControl, TImageList>(
            "TTabControl.Images", [](TTabControl& t, TImageList* l) { t.SetImages(l); },
            [](TTabControl& t) { return t.Images(); }),
        Of<frame::TExPanel, TImageList>(
            "TExPanel.Images", [](frame::TExPanel& p, TImageList* l) { p.SetImages(l); },
            [](frame::TExPanel& p) { return p.Images(); }),
        Of<frame::TExPageControl, TImageList>(
            "TExPageControl.ExImages", [](frame::TExPageControl& p, TImageList* l) { p.SetExImages(l); },
            [](frame::TExPageControl& p) { return p.ExImages(); }),
        Of<edit::TParamTree, TImageList>(
            "TParamTree.HTMLImages", [](edit::TParamTree& t, TImageList* l) { t.SetHTMLImages(l); },
            [](edit::TParamTree& t) { return t.HTMLImages(); }),
        Of<html::THtmlLabel, TImageList>(
            "THtmlLabel.Images", [](html::THtmlLabel& t, TImageList* l) { t.SetImages(l); },
            [](html::THtmlLabel& t) { return t.Images(); }),
        Of<TExMemo, TImageList>(
            "TExMemo.AutoCompletionListImages", [](TExMemo& m, TImageList* l) { m.SetAutoCompletionListImages(l); },
            [](TExMemo& m) { return m.AutoCompletionListImages(); }),
        Of<TExMemo, TImageList>(
            "TExMemo.MarkerList.MarkerImageList", [](TExMemo& m, TImageList* l) { m.MarkerList()->SetMarkerImageList(l); },
            [](TExMemo& m) { return m.MarkerList()->MarkerImageList(); }),
        Of<TLabel, TEdit>(
            "TLabel.FocusControl", [](TLabel& l, TEdit* e) { l.SetFocusControl(e); },
            [](TLabel& l) { return dynamic_cast<TEdit*>(l.FocusControl()); }),
        Of<frame::TExPanel, frame::TExPanelStyler>(
            "TExPanel.Styler", [](frame::TExPanel& p, frame::TExPanelStyler* x) { p.SetStyler(x); },
            [](frame::TExPanel& p) { return p.Styler(); }),
        Of<html::THtmlLabel, TEdit>(
            "THtmlLabel.FocusControl", [](html::THtmlLabel& l, TEdit* e) { l.SetFocusControl(e); },
            [](html::THtmlLabel& l) { return dynamic_cast<TEdit*>(l.FocusControl()); }),
        Of<html::THtmlLabel, html::TPictureContainer>(
            "THtmlLabel.PictureContainer", [](html::THtmlLabel& l, html::TPictureContainer* c) { l.SetPictureContainer(c); },
            [](html::THtmlLabel& l) { return l.PictureContainer(); }),
        Of<memo::TExMemoCut, TExMemo>(
            "TExMemoAction.Control", [](memo::TExMemoCut& a, TExMemo* m) { a.SetControl(m); },
            [](memo::TExMemoCut& a) { return dynamic_cast<TExMemo*>(a.Control()); }),
        Of<memo::TExMemoFindDialog, TExMemo>(
            "TExMemoFindDialog.ExMemo", [](memo::TExMemoFindDialog& f, TExMemo* m) { f.SetExMemo(m); },
            [](memo::TExMemoFindDialog& f) { return dynamic_cast<TExMemo*>(f.ExMemo()); }),
        Of<memo::TExMemoSource, TExMemo>(
            "TExMemoSource.Memo (given by the memo)",
            [](memo::TExMemoSource& x, TExMemo* m) {
                if (x.Memo()) x.Memo()->SetMemoSource(nullptr);
                if (m) m->SetMemoSource(&x);
            },
            [](memo::TExMemoSource& x) { return dynamic_cast<TExMemo*>(x.Memo()); }),
        Of<TExMemo, memo::TExMemoSource>(
            "TExMemo.MemoSource (the source naming the memo back)",
            [](TExMemo& m, memo::TExMemoSource* x) { m.SetMemoSource(x); }, [](TExMemo& m) { return m.MemoSource(); }),
        Of<plot::TSyncSplitter, plot::TSyncSplitter>(
            "TSyncSplitter.Partner (partners naming each other)",
            [](plot::TSyncSplitter& a, plot::TSyncSplitter* b) {
                a.SetPartner(b);
                if (b) b->SetPartner(&a);
            },
            [](plot::TSyncSplitter& a) { return a.Partner(); }),
    };
}

TEST(ReferenceHolders, ASecondReferenceToTheSameTargetKeepsItsWatch)
{
    for (const HolderCase& c : Cases()) {
        const testsupport::ForkedResult r = testsupport::RunForked(c.run);
        EXPECT_TRUE(r.ok()) << c.name << ": " << r.Describe();
        std::printf("[holder] %s | %s\n", c.name.c_str(), r.Describe().c_str());
    }
}

// A holder and its target owned by the same form part (either changes owner, or the owner
// that took one is freed): the target's going still reaches the holder.
TEST(ReferenceHolders, AHolderKeepsItsWatchWhenItOrItsTargetChangesOwner)
{
    for (const HolderCase& c : Cases()) {
        const testsupport::ForkedResult r = testsupport::RunForked([&] {
            std::string said;
            for (Parting how : kPartings)
                if (std::string s = c.parted(how); !s.empty()) said += std::string(NameOf(how)) + ": " + s + "; ";
            return said;
        });
        EXPECT_TRUE(r.ok()) << c.name << ": " << r.Describe();
        std::printf("[parted] %s | %s\n", c.name.c_str(), r.Describe().c_str());
    }
}

// Two components naming each other: one lets go of the other, which still names it and
// must still hear when it goes.
TEST(ReferenceHolders, AComponentNamedBackKeepsTheWatchWhenItLetsGo)
{
    const testsupport::ForkedResult r = testsupport::RunForked([]() -> std::string {
        EnsurePlatform();
        auto* a = new Twice<TComponent>(nullptr);
        auto* b = new Twice<TComponent>(nullptr);
        auto* c = new Twice<TComponent>(nullptr);
        a->SetSecond(b);
        b->SetSecond(a);
        a->SetSecond(c);
        if (b->ReferencesTo(a) != 1 || a->ReferencesTo(b) != 0) return "the counts do not follow the references";
        delete a;
        if (b->Second()) return "b still names the freed a";
        delete b;
        delete c;
        return "";
    });
    EXPECT_TRUE(r.ok()) << r.Describe();
}

}  // namespace
