// Each setter of a reference, in a component that holds a second reference to the same
// target: one of the two is moved to another target, the first target is freed, and neither
// may still name it. The second reference is a subclass's own (what a class built on the
// holder adds), or a second reference of the holder where it has one. Each case runs in a
// forked process, so that a crash is one failure.
#include <gtest/gtest.h>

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
template <class H>
class Twice : public H {
public:
    using H::H;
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
        (void)PaintToBitmap(form.get());
        (void)PaintToBitmap(other.get());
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

struct HolderCase {
    std::string name;
    std::function<std::string()> run;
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
