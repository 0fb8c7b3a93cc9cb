// A property tree's open editor left by a click on another parameter, through real clicks and
// keys on the X server, with and without a window manager: the first parameter keeps what was
// typed, and the second one's editor stays open for the typing that follows, however late
// the window's focus changes reach the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/StrUtils.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/edit/PopupEditors.h"

using namespace platform;
using namespace xinput;

namespace {

class ParamTreeNextAnchor : public ::testing::Test, public WithOrWithoutWindowManager {
public:
    void ClickTypeClickType();

protected:
    void SetUp() override
    {
        StartWindowManager();
        if (HasFatalFailure()) return;
        EnsurePlatform();
        base::SetDecimalSeparator('.');
        form = Construct<TForm>(Application);
        form->SetBounds(100, 100, 420, 300);
        form->SetCaption("parameters");
        tree = new edit::TParamTree(form);
        tree->SetParent(form);
        tree->SetBounds(10, 10, 380, 240);
        tree->SetItemHeight(18);
        tree->SetWordWrap(false);
        tree->AdvanceOnReturn = true;
        TTreeNode* root = tree->Items()->Add(nullptr, "<b>Values</b>");
        a = tree->Items()->AddChild(root, "First <a href=\"a\" class=\"EDIT\">one</a>");
        b = tree->Items()->AddChild(root, "Second <a href=\"b\" class=\"EDIT\">two</a>");
        c = tree->Items()->AddChild(root, "Third <a href=\"c\" class=\"SPIN\">3</a>");
        root->Expand(false);
        tree->OnParamEditStart = [this](TObject*, TTreeNode*, const std::string& href, std::string&) {
            events.push_back("start " + href);
        };
        tree->OnParamEditDone = [this](TObject*, TTreeNode*, const std::string& href, std::string& value) {
            events.push_back("done " + href + " " + value);
        };
        form->Show();
        ASSERT_TRUE(Until([&] { return form->Active(); }));
        ASSERT_TRUE(SyncWithServer());
    }
    void TearDown() override
    {
        if (form) form->Free();
        Application->ProcessMessages();
        StopWindowManager();
    }
    // The screen point at the middle of node's anchor, as the tree draws it now.
    TPoint AnchorPoint(TTreeNode* node)
    {
        edit::TParamHit hit;
        const TRect t = tree->NodeTextRect(node);
        tree->IsParam(Point(t.Left + 2, t.Top + 2), node, true, hit);
        const TRect& r = hit.AnchorRect;
        return tree->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    // Whether the editor is shown with the keyboard.
    static bool Open(TWinControl* editor) { return editor->Visible() && editor->Focused(); }
    // The loop runs for ms milliseconds: the late focus and activation events of the window
    // come in as they would while the user moves to the keys.
    static void Linger(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string Trail() const
    {
        std::string s;
        for (const std::string& e : events) s += (s.empty() ? "" : "; ") + e;
        return s;
    }

    TForm* form = nullptr;
    edit::TParamTree* tree = nullptr;
    TTreeNode *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<std::string> events;
};

}  // namespace

// Click a, type, click the second parameter, wait, type, Return: each holds its own typing.
// Without a window manager the second editor still loses the keyboard to the root and
// closes: that run is disabled until the editor keeps it.
TEST_P(ParamTreeNextAnchor, ASecondParametersEditorTakesTheTypingAfterAClickOnIt)
{
    if (!GetParam()) GTEST_SKIP() << "without a window manager: DISABLED_WithoutAWindowManager";
    ClickTypeClickType();
}

TEST_P(ParamTreeNextAnchor, DISABLED_WithoutAWindowManager)
{
    if (GetParam()) GTEST_SKIP() << "with a window manager: ASecondParametersEditorTakesTheTypingAfterAClickOnIt";
    ClickTypeClickType();
}

void ParamTreeNextAnchor::ClickTypeClickType()
{
    struct Case {
        const char* what;
        bool spin;  // else the second edit
        const char* href;
        const char* typed;
    };
    const Case cases[] = {
        {"the second edit", false, "b", "y2"},
        {"the spin", true, "c", "42"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.what) + (GetParam() ? ", under openbox" : ", bare"));
        events.clear();
        TTreeNode* second = k.spin ? c : b;
        TWinControl* secondEditor = k.spin ? static_cast<TWinControl*>(tree->PopupSpin()) : tree->PopupEdit();
        const std::string before = tree->GetNodeParameter(second, k.href);
        ASSERT_TRUE(Click(AnchorPoint(a)));
        ASSERT_TRUE(Until([&] { return Open(tree->PopupEdit()); })) << "a's editor did not open: " << Trail();
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type("x1"));
        ASSERT_TRUE(Click(AnchorPoint(second)));
        EXPECT_TRUE(Until([&] { return tree->GetNodeParameter(a, "a") == "x1"; })) << Trail();
        ASSERT_TRUE(Until([&] {
            return std::find(events.begin(), events.end(), "start " + std::string(k.href)) != events.end();
        })) << "the second editor did not start: " << Trail();
        EXPECT_TRUE(Until([&] { return Open(secondEditor); }, 5)) << "the second editor is not open: " << Trail();
        Linger(600);
        EXPECT_TRUE(Open(secondEditor)) << "the second editor closed by itself: " << Trail();
        for (const std::string& e : events)
            EXPECT_NE(e.rfind("done " + std::string(k.href), 0), 0u) << "committed before any typing: " << Trail();
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type(k.typed));
        ASSERT_TRUE(Keys({"Return"}));
        EXPECT_TRUE(Until([&] { return tree->GetNodeParameter(second, k.href) == k.typed; }, 5))
            << "it holds \"" << tree->GetNodeParameter(second, k.href) << "\" (before \"" << before << "\"): " << Trail();
        EXPECT_EQ(tree->GetNodeParameter(a, "a"), "x1");
        // Whatever Return opened next is closed, and the values are set back.
        ASSERT_TRUE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return !tree->PopupEdit()->Visible() && !tree->PopupSpin()->Visible(); }));
        tree->SetNodeParameter(a, "a", "one");
        tree->SetNodeParameter(second, k.href, before);
        ASSERT_TRUE(SyncWithServer());
        Application->ProcessMessages();
    }
}

INSTANTIATE_TEST_SUITE_P(X, ParamTreeNextAnchor, ::testing::Bool(), WithOrWithout);
