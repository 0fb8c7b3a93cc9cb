// A read refused part way into a component that stands on a form gives back every component
// it touched as it stood: the component, its place among its parent's children, the layout of
// its parent's other controls, controls elsewhere a setter reached, and the components linked
// to it (an editor's document source), with the read error said as the stream gives it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StreamTrip.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoSource.h"
#include "widgets/memo/MemoStrings.h"

using namespace platform;
using namespace streamtrip;

namespace {

// The form of a case and the component a stream is read into.
struct Scene {
    std::unique_ptr<TForm> form;
    TComponent* into = nullptr;
};

// A memo Memo1 on the document source Src1, whose lines are those given, beside an edit.
Scene MemoOnSource(const std::vector<std::string>& lines)
{
    Scene s{NewForm()};
    auto* edit = new TEdit(s.form.get());
    edit->SetName("Edit1");
    edit->SetParent(s.form.get());
    auto* src = new memo::TExMemoSource(s.form.get());
    src->SetName("Src1");
    auto* m = new memo::TExMemo(s.form.get());
    m->SetName("Memo1");
    m->SetParent(s.form.get());
    m->SetBounds(8, 40, 300, 120);
    m->SetMemoSource(src);
    src->Lines()->Clear();
    for (const std::string& l : lines) src->Lines()->Add(l);
    s.into = m;
    return s;
}

std::string SourceText(TForm& form)
{
    auto* src = dynamic_cast<memo::TExMemoSource*>(form.FindComponent("Src1"));
    std::string t;
    for (int i = 0; src && i < src->Lines()->Count(); ++i) t += src->Lines()->Get(i) + "|";
    return t;
}

// A panel group and a panel holding an edit beside the office styler, whose hidden notifier
// window is the form's last control; the stream is read into the group, which stands first.
Scene PanelsBesideAStyler()
{
    Scene s{NewForm()};
    auto* p1 = new frame::TExPanelGroup(s.form.get());
    p1->SetName("Panel1");
    p1->SetParent(s.form.get());
    p1->SetBounds(8, 8, 200, 100);
    auto* p2 = new TPanel(s.form.get());
    p2->SetName("Panel2");
    p2->SetParent(s.form.get());
    p2->SetBounds(8, 120, 200, 100);
    auto* e = new TEdit(s.form.get());
    e->SetName("Edit1");
    e->SetParent(p2);
    e->SetBounds(8, 8, 120, 37);
    auto* styler = new frame::TExMenuOfficeStyler(s.form.get());
    styler->SetName("Styler1");
    s.into = p1;
    return s;
}

// A panel group with two panels it has not laid out (Left 0, Width 180), and an edit 37 high
// that sizes itself to its font on another panel; the stream is read into the group's first
// panel.
Scene AGroupNotLaidOut()
{
    Scene s{NewForm()};
    auto* g = new frame::TExPanelGroup(s.form.get());
    g->SetName("Group1");
    g->SetParent(s.form.get());
    g->SetBounds(0, 0, 200, 400);
    std::vector<frame::TExPanel*> ps;
    for (int i = 0; i < 2; ++i) {
        auto* p = new frame::TExPanel(s.form.get());
        p->SetName("GPanel" + std::to_string(i + 1));
        p->SetParent(g);
        p->SetBounds(0, 10 + i * 100, 180, 80);
        ps.push_back(p);
    }
    auto* other = new TPanel(s.form.get());
    other->SetName("Other1");
    other->SetParent(s.form.get());
    other->SetBounds(220, 0, 200, 200);
    auto* e = new TEdit(s.form.get());
    e->SetName("Edit1");
    e->SetParent(other);
    e->SetBounds(8, 8, 120, 37);
    s.into = ps[0];
    return s;
}

// The stream of the component read into, changed as the case does it, written from a scene
// of its own.
using Damage = std::function<void(std::string& bytes)>;

void CutShort(std::string& b) { b.resize(b.size() - 2); }

// The value of the entry Name replaced by Value (the entry's own value skipped as a read would).
Damage Replaced(const std::string& name, const std::string& value)
{
    return [name, value](std::string& b) {
        const std::size_t at = b.find(Short(name));
        ASSERT_NE(at, std::string::npos) << name;
        TMemoryStream m(b);
        m.SetPosition(std::int64_t(at + name.size() + 1));
        TReader r(m);
        r.SkipValue();
        b.replace(at + name.size() + 1, std::size_t(m.Position()) - (at + name.size() + 1), value);
    };
}

}  // namespace

// Each scene's component read from its stream changed and damaged: refused with the message
// the damage gives, and the form as before: every setting of every component, each parent's
// controls in their order, the form's stream, and the document source's lines.
TEST(StreamRefusedReads, ARefusedReadGivesEveryComponentItTouchedBackAsItStood)
{
    EnsurePlatform();
    struct Case {
        const char* what;
        std::function<Scene()> make;
        std::function<void(Scene&)> change;  // on the scene whose stream is written
        Damage damage;
        const char* said;
    };
    const auto newLine = [](Scene& s) {
        auto* src = dynamic_cast<memo::TExMemoSource*>(s.form->FindComponent("Src1"));
        src->Lines()->Clear();
        src->Lines()->Add("NEW LINE");
    };
    const auto memoScene = [] { return MemoOnSource({"kept"}); };
    const auto panelChange = [](Scene& s) {
        auto* p = dynamic_cast<frame::TExPanel*>(s.into);
        p->SetColor(clRed);
        p->Font()->SetSize(20);
        p->SetBounds(30, 40, 150, 90);
    };
    const auto groupChange = [](Scene& s) {
        auto* p = dynamic_cast<frame::TExPanel*>(s.into);
        p->SetColor(clRed);
        p->Font()->SetSize(20);
        p->SetBounds(0, 10, 160, 120);
    };
    const Case cases[] = {
        {"a memo on a source, cut short", memoScene, newLine, CutShort, "Stream read error"},
        {"a memo on a source, a number for its lines", memoScene, newLine, Replaced("Lines.Strings", "\x02\x07"),
         "Invalid property value"},
        {"a memo on a source, its width out of range", memoScene, newLine,
         Replaced("Width", std::string("\x13\x00\x00\x00\x00\x00\x01\x00\x00", 9)), "Invalid property value"},
        {"a memo on a source, its source found nowhere", memoScene, newLine, Replaced("MemoSource", "\x07" + Short("Nowhere1")),
         "Nowhere1"},
        {"a panel group first among its siblings, cut short", PanelsBesideAStyler, panelChange, CutShort, "Stream read error"},
        {"a panel group first among its siblings, a text for its colour", PanelsBesideAStyler, panelChange,
         Replaced("Color", "\x06\x03" "abc"), "Invalid property value"},
        {"a group's panel, cut short", AGroupNotLaidOut, groupChange, CutShort, "Stream read error"},
        {"a group's panel, a text for its colour", AGroupNotLaidOut, groupChange, Replaced("Color", "\x06\x03" "abc"),
         "Invalid property value"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::string bytes;
        {
            Scene w = k.make();
            k.change(w);
            bytes = Write(*w.into);
        }
        k.damage(bytes);
        if (HasFatalFailure()) return;
        Scene s = k.make();
        Deep(*s.form);  // parts made on first use are made before the picture is taken
        const std::string before = Deep(*s.form), stream = Write(*s.form), lines = SourceText(*s.form);
        const std::string said = ReadInto(bytes, s.into);
        EXPECT_NE(said.find(k.said), std::string::npos) << said;
        EXPECT_EQ(SourceText(*s.form), lines);
        const std::string again = Write(*s.form);
        EXPECT_TRUE(again == stream) << FirstDifference(stream, again);
        const std::string after = Deep(*s.form);
        EXPECT_TRUE(after == before) << FirstDifference(before, after);
    }
}
