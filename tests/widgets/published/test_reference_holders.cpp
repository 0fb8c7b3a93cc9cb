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

TImageList* NewList() { return new TImageList(16, 16); }

template <class H>
HolderCase ImagesCase(const std::string& name, const std::function<void(H&, TImageList*)>& set,
                      const std::function<TImageList*(H&)>& get)
{
    return {name, [set, get]() -> std::string {
                Scene s;
                auto* h = s.Place(new Twice<H>(s.form.get()));
                return TwoReferencesOneMoved<H, TImageList>(
                    s, h, [&](TImageList* l) { set(*h, l); }, [&] { return get(*h); }, NewList);
            }};
}

std::vector<HolderCase> Cases()
{
    std::vector<HolderCase> all;
    all.push_back(ImagesCase<TPopupMenu>(
        "TMenu.Images", [](TPopupMenu& m, TImageList* l) { m.SetImages(l); }, [](TPopupMenu& m) { return m.Images(); }));
    all.push_back(ImagesCase<TMenuItem>(
        "TMenuItem.SubMenuImages", [](TMenuItem& m, TImageList* l) { m.SetSubMenuImages(l); },
        [](TMenuItem& m) { return m.SubMenuImages(); }));
    all.push_back(ImagesCase<TToolBar>(
        "TToolBar.Images", [](TToolBar& b, TImageList* l) { b.SetImages(l); }, [](TToolBar& b) { return b.Images(); }));
    all.push_back(ImagesCase<TTabControl>(
        "TTabControl.Images", [](TTabControl& t, TImageList* l) { t.SetImages(l); },
        [](TTabControl& t) { return t.Images(); }));
    all.push_back(ImagesCase<frame::TExPanel>(
        "TExPanel.Images", [](frame::TExPanel& p, TImageList* l) { p.SetImages(l); },
        [](frame::TExPanel& p) { return p.Images(); }));
    all.push_back(ImagesCase<frame::TExPageControl>(
        "TExPageControl.ExImages", [](frame::TExPageControl& p, TImageList* l) { p.SetExImages(l); },
        [](frame::TExPageControl& p) { return p.ExImages(); }));
    all.push_back(ImagesCase<edit::TParamTree>(
        "TParamTree.HTMLImages", [](edit::TParamTree& t, TImageList* l) { t.SetHTMLImages(l); },
        [](edit::TParamTree& t) { return t.HTMLImages(); }));
    all.push_back(ImagesCase<html::THtmlLabel>(
        "THtmlLabel.Images", [](html::THtmlLabel& t, TImageList* l) { t.SetImages(l); },
        [](html::THtmlLabel& t) { return t.Images(); }));
    all.push_back(ImagesCase<memo::TExMemo>(
        "TExMemo.AutoCompletionListImages",
        [](memo::TExMemo& m, TImageList* l) { m.SetAutoCompletionListImages(l); },
        [](memo::TExMemo& m) { return m.AutoCompletionListImages(); }));
    all.push_back(ImagesCase<memo::TExMemo>(
        "TExMemo.MarkerList.MarkerImageList",
        [](memo::TExMemo& m, TImageList* l) { m.MarkerList()->SetMarkerImageList(l); },
        [](memo::TExMemo& m) { return m.MarkerList()->MarkerImageList(); }));

    all.push_back({"TLabel.FocusControl", []() -> std::string {
                       Scene s;
                       auto* h = s.Place(new Twice<TLabel>(s.form.get()));
                       return TwoReferencesOneMoved<TLabel, TEdit>(
                           s, h, [&](TEdit* e) { h->SetFocusControl(e); },
                           [&] { return dynamic_cast<TEdit*>(h->FocusControl()); },
                           [&] { return s.Elsewhere(new TEdit(s.other.get())); });
                   }});
    all.push_back({"TExPanel.Styler", []() -> std::string {
                       Scene s;
                       auto* h = s.Place(new Twice<frame::TExPanel>(s.form.get()));
                       return TwoReferencesOneMoved<frame::TExPanel, frame::TExPanelStyler>(
                           s, h, [&](frame::TExPanelStyler* p) { h->SetStyler(p); }, [&] { return h->Styler(); },
                           [&] { return new frame::TExPanelStyler(s.other.get()); });
                   }});
    all.push_back({"THtmlLabel.PictureContainer", []() -> std::string {
                       Scene s;
                       auto* h = s.Place(new Twice<html::THtmlLabel>(s.form.get()));
                       return TwoReferencesOneMoved<html::THtmlLabel, html::TPictureContainer>(
                           s, h, [&](html::TPictureContainer* p) { h->SetPictureContainer(p); },
                           [&] { return h->PictureContainer(); },
                           [&] { return new html::TPictureContainer(s.other.get()); });
                   }});
    all.push_back({"TExMemoAction.Control", []() -> std::string {
                       Scene s;
                       auto* h = new Twice<memo::TExMemoCut>(s.form.get());
                       return TwoReferencesOneMoved<memo::TExMemoCut, memo::TExMemo>(
                           s, h, [&](memo::TExMemo* m) { h->SetControl(m); }, [&] { return dynamic_cast<memo::TExMemo*>(h->Control()); },
                           [&] { return s.Elsewhere(new memo::TExMemo(s.other.get())); });
                   }});
    all.push_back({"TExMemoFindDialog.ExMemo", []() -> std::string {
                       Scene s;
                       auto* h = new Twice<memo::TExMemoFindDialog>(s.form.get());
                       return TwoReferencesOneMoved<memo::TExMemoFindDialog, memo::TExMemo>(
                           s, h, [&](memo::TExMemo* m) { h->SetExMemo(m); }, [&] { return dynamic_cast<memo::TExMemo*>(h->ExMemo()); },
                           [&] { return s.Elsewhere(new memo::TExMemo(s.other.get())); });
                   }});
    all.push_back({"TExMemoSource.Memo (given by the memo)", []() -> std::string {
                       Scene s;
                       auto* h = new Twice<memo::TExMemoSource>(s.form.get());
                       return TwoReferencesOneMoved<memo::TExMemoSource, memo::TExMemo>(
                           s, h,
                           [&](memo::TExMemo* m) {
                               if (h->Memo()) h->Memo()->SetMemoSource(nullptr);
                               if (m) m->SetMemoSource(h);
                           },
                           [&] { return dynamic_cast<memo::TExMemo*>(h->Memo()); },
                           [&] { return s.Elsewhere(new memo::TExMemo(s.other.get())); });
                   }});
    all.push_back({"TExMemo.MemoSource (the source naming the memo back)", []() -> std::string {
                       Scene s;
                       auto* h = s.Place(new Twice<memo::TExMemo>(s.form.get()));
                       return TwoReferencesOneMoved<memo::TExMemo, memo::TExMemoSource>(
                           s, h, [&](memo::TExMemoSource* x) { h->SetMemoSource(x); }, [&] { return h->MemoSource(); },
                           [&] { return new memo::TExMemoSource(s.other.get()); });
                   }});
    all.push_back({"TSyncSplitter.Partner (partners naming each other)", []() -> std::string {
                       Scene s;
                       auto* h = s.Place(new Twice<plot::TSyncSplitter>(s.form.get()));
                       return TwoReferencesOneMoved<plot::TSyncSplitter, plot::TSyncSplitter>(
                           s, h,
                           [&](plot::TSyncSplitter* p) {
                               h->SetPartner(p);
                               if (p) p->SetPartner(h);
                           },
                           [&] { return h->Partner(); }, [&] { return s.Elsewhere(new plot::TSyncSplitter(s.other.get())); });
                   }});
    return all;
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
