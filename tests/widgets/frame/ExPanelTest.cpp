// Panels: the plain container, the mini-HTML caption and body with anchors, collapse and
// expand, the INI store, the caption bar's buttons and shades, groups, stylers, pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CaptionShot.h"
#include "FrameFixture.h"
#include "base/IniFile.h"
#include "platform/Streaming.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/Shell.h"
#include "platform/TestRig.h"
#include "support/RefusedIniPlaces.h"
#include "support/TestSupport.h"
#include "widgets/frame/ExPanel.h"

using namespace platform;
using namespace frame;

namespace {

TEST(PanelColours, BlendAndGradient)
{
    EXPECT_EQ(expanel::BlendColor(clBtnFace, clWhite, 100), clBtnFace);
    EXPECT_EQ(expanel::BlendColor(clBlack, clBtnFace, 0), TColor(ColorToRGB(clBtnFace)));
    EXPECT_EQ(expanel::BlendColor(TColor(0x000000), TColor(0x0000FF), 50), TColor(0x000080));  // 127.5 to even
    TBitmap b(30, 10);
    expanel::DrawGradient(b.Canvas(), TColor(0x00FF00), TColor(0xFF0000), true, Rect(0, 0, 30, 10), 0);
    EXPECT_EQ(b.Canvas()->Pixel(29, 9), TColor(0x00FF00));
}

struct PanelFixture : FrameFixture {
    TExPanel* panel = nullptr;
    std::vector<std::string> log;
    void SetUp() override
    {
        FrameFixture::SetUp();
        panel = Add<TExPanel>(10, 10, 200, 100);
        panel->Loaded();
    }
    // The first point of the body where an anchor lies.
    bool FindAnchor(const std::string& want, TPoint& at)
    {
        for (int y = 0; y < panel->Height(); y += 2)
            for (int x = 0; x < panel->Width(); x += 2) {
                TRect r{};
                if (panel->IsAnchor(x, y, r) == want) {
                    at = Point(x, y);
                    return true;
                }
            }
        return false;
    }
};

// An indent up to the ends of the integers puts the text beyond the panel: nothing of it
// shows, as with no text at all, and no anchor is found.
TEST_F(PanelFixture, AnIndentToTheEndsOfTheIntegersShowsNoText)
{
    panel->SetColor(TColor(0x00C0C0));
    panel->SetText("");
    const auto empty = PaintToBitmap(panel);
    panel->SetText("Lines <a href=\"x\">and a link</a> in the body");
    for (const int v : {INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1})
        for (const bool top : {false, true}) {
            SCOPED_TRACE(testing::Message() << (top ? "top indent " : "indent ") << v);
            panel->SetIndent(top ? 0 : v);
            panel->SetTopIndent(top ? v : 0);
            const auto bmp = PaintToBitmap(panel);
            int differ = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 200; ++x) differ += At(*bmp, x, y) != At(*empty, x, y);
            EXPECT_EQ(differ, 0);
            TPoint at;
            EXPECT_FALSE(FindAnchor("x", at));
        }
    panel->SetIndent(0);
    panel->SetTopIndent(0);
    TPoint at;
    EXPECT_TRUE(FindAnchor("x", at));  // the text itself shows where it is not moved away
}

// A caption up to the ends of the integers ends below the panel, as a tall one does: its
// text and link show, a press on it is a caption click, and the body stays covered.
TEST_F(PanelFixture, ACaptionAsHighAsAnIntShowsAsATallOne)
{
    panel->OnCaptionClick = [&](TObject*) { log.push_back("caption"); };
    panel->SetText("Lines <a href=\"x\">and a link</a> in the body");
    panel->Caption().SetVisible(true);
    panel->Caption().SetText("<B>Hull</B> <A href=\"cap\">data</A>");
    panel->Caption().SetHeight(10000);
    const auto tall = PaintToBitmap(panel);
    TPoint link;
    ASSERT_TRUE(FindAnchor("cap", link));
    for (const int h : {1 << 30, INT_MAX - 1, INT_MAX}) {
        SCOPED_TRACE(testing::Message() << "caption " << h << " high");
        panel->Caption().SetHeight(h);
        const auto bmp = PaintToBitmap(panel);
        int differ = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) differ += At(*bmp, x, y) != At(*tall, x, y);
        EXPECT_EQ(differ, 0);
        TPoint at;
        EXPECT_TRUE(FindAnchor("cap", at) && at == link);
        EXPECT_FALSE(FindAnchor("x", at));
        log.clear();
        ClickAt(panel, 150, 60);
        EXPECT_EQ(log, std::vector<std::string>{"caption"});
    }
}

TEST_F(PanelFixture, PlainContainerWithARaisedBevel)
{
    panel->SetColor(TColor(0x00C0C0));
    auto* child = new TButton(form);
    child->SetParent(panel);
    child->SetAlign(alClient);
    EXPECT_EQ(panel->Version(), "1.5.0.0");
    panel->SetVersion("9");
    EXPECT_EQ(panel->Version(), "1.5.0.0");
    child->SetVisible(false);
    auto bmp = PaintToBitmap(panel);
    LookAt(*bmp, "panel_plain");
    EXPECT_EQ(At(*bmp, 0, 50), Sys(clBtnHighlight));
    EXPECT_EQ(At(*bmp, 100, 0), Sys(clBtnHighlight));
    EXPECT_EQ(At(*bmp, 199, 50), Sys(clBtnShadow));
    EXPECT_EQ(At(*bmp, 100, 99), Sys(clBtnShadow));
    EXPECT_EQ(At(*bmp, 100, 50), TColor(0x00C0C0));
    // Children share the client area inside the bevel.
    EXPECT_EQ(child->BoundsRect(), Rect(1, 1, 199, 99));
}

TEST_F(PanelFixture, CaptionBarAndBodyTextWithAnchors)
{
    panel->SetColor(clWhite);
    panel->Caption().SetVisible(true);
    panel->Caption().SetText("<B>Hull</B> data");
    panel->Caption().SetColor(TColor(0x800000));
    panel->SetText("See <A href=\"go\">this</A> or <A href=\"mailto:a@b.c\">mail</A>");
    auto bmp = PaintToBitmap(panel);
    LookAt(*bmp, "panel_html");
    // The bar in its colour, with the caption text in the caption font's colour.
    EXPECT_EQ(At(*bmp, 150, 5), TColor(0x800000));
    const TColor captionText = Sys(clHighlightText);
    EXPECT_GT(Count(*bmp, Rect(1, 1, 80, 18), captionText), 5);
    // The anchors in the link colour (blue) below the bar.
    EXPECT_GT(Count(*bmp, Rect(1, 19, 199, 40), TColor(0xFF0000)), 5);

    std::vector<std::string> shell;
    SetShellExecuteHookForTesting([&](const std::string& verb, const std::string& file) {
        shell.push_back(verb + " " + file);
        return true;
    });
    panel->OnAnchorClick = [&](TObject*, const std::string& a) { log.push_back("click " + a); };
    panel->OnAnchorEnter = [&](TObject*, const std::string& a) { log.push_back("enter " + a); };
    panel->OnAnchorExit = [&](TObject*, const std::string& a) { log.push_back("exit '" + a + "'"); };
    TPoint go, mail;
    ASSERT_TRUE(FindAnchor("go", go));
    ASSERT_TRUE(FindAnchor("mailto:a@b.c", mail));
    EXPECT_GE(go.Y, 19);
    SendMouse(panel, WM_MOUSEMOVE, go.X, go.Y);
    EXPECT_EQ(panel->Cursor(), crHandPoint);
    SendMouse(panel, WM_MOUSEMOVE, 190, 90);
    EXPECT_EQ(panel->Cursor(), crDefault);
    ClickAt(panel, go.X, go.Y);
    ClickAt(panel, mail.X, mail.Y);
    SetShellExecuteHookForTesting(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"enter go", "exit ''", "click go"}));
    EXPECT_EQ(shell, std::vector<std::string>{"open mailto:a@b.c"});
    EXPECT_EQ(panel->GetRawText(), "See this or mail");
}

TEST_F(PanelFixture, CollapseAndExpandStepByStep)
{
    panel->Caption().SetHeight(20);
    panel->CollapsSteps = 3;
    panel->CollapsDelay = 0;
    panel->CollapsColor = TColor(0x123456);
    const TColor color = panel->Color();
    std::vector<int> heights;
    panel->OnResize = [&](TObject*) { heights.push_back(panel->Height()); };
    panel->OnMinimize = [&](TObject*) { log.push_back("minimize"); };
    panel->OnMaximize = [&](TObject*) { log.push_back("maximize"); };
    panel->OnEndCollapsExpand = [&](TObject*) { log.push_back("end"); };
    auto* child = Add<TButton>(5, 30, 50, 20, panel);
    panel->SetCollaps(true);
    EXPECT_EQ(heights, (std::vector<int>{74, 48, 22, 20}));
    EXPECT_FALSE(child->Visible());
    EXPECT_EQ(panel->Color(), TColor(0x123456));
    EXPECT_EQ(panel->FullHeight(), 100);
    panel->SetCollaps(true);
    EXPECT_EQ(log, (std::vector<std::string>{"minimize", "end", "end"}));
    panel->SetHeight(30);
    EXPECT_EQ(panel->FullHeight(), 100);  // a height set while collapsed is not the full height
    panel->SetHeight(20);
    heights.clear();
    panel->SetCollaps(false);
    EXPECT_EQ(heights, (std::vector<int>{46, 72, 98, 100}));
    EXPECT_TRUE(child->Visible());
    EXPECT_EQ(panel->Color(), color);
    EXPECT_EQ(log.back(), "end");
    // Without steps: at once, and the colour stays; a hidden caption does not stop it.
    panel->CollapsSteps = 0;
    panel->SetCollaps(true);
    EXPECT_EQ(panel->Height(), 20);
    EXPECT_EQ(panel->Color(), color);
}

TEST_F(PanelFixture, ACollapseKeepsTheColourItTookAndRefusesCallsWhileBusy)
{
    panel->Caption().SetHeight(20);
    panel->CollapsSteps = 2;
    panel->CollapsDelay = 0;
    panel->CollapsColor = TColor(0x123456);
    panel->SetColor(TColor(0x00C0C0));
    std::vector<bool> busy;
    panel->OnResize = [&](TObject*) {
        busy.push_back(panel->CollapseBusy());
        panel->SetCollaps(!panel->Collaps());  // re-entered while busy: nothing
    };
    panel->SetCollaps(true);
    EXPECT_FALSE(panel->CollapseBusy());
    EXPECT_EQ(busy, (std::vector<bool>{true, true}));  // 60, then 20
    EXPECT_TRUE(panel->Collaps());
    EXPECT_EQ(panel->Height(), 20);
    EXPECT_EQ(panel->SavedColor(), TColor(0x00C0C0));
    EXPECT_EQ(panel->Color(), TColor(0x123456));
    panel->OnResize = nullptr;
    panel->SetCollaps(false);
    EXPECT_EQ(panel->Color(), TColor(0x00C0C0));
    EXPECT_EQ(panel->Height(), 100);
}

TEST_F(PanelFixture, CaptionAndBodyAnchorsKeepTheirOwnHoverLinks)
{
    panel->Caption().SetVisible(true);
    panel->Caption().SetHeight(20);
    panel->Caption().SetText("<A href=\"cap\">caption link</A>");
    panel->SetText("<A href=\"body\">body link</A>");
    TPoint cap, body;
    ASSERT_TRUE(FindAnchor("cap", cap));
    ASSERT_TRUE(FindAnchor("body", body));
    EXPECT_EQ(panel->CaptionHoverLink(), -1);
    SendMouse(panel, WM_MOUSEMOVE, cap.X, cap.Y);
    EXPECT_GE(panel->CaptionHoverLink(), 0);
    const TRect capRect = panel->CaptionAnchorRect();
    EXPECT_TRUE(PtInRect(capRect, cap));
    EXPECT_EQ(panel->HoverLink(), -1);
    SendMouse(panel, WM_MOUSEMOVE, body.X, body.Y);
    EXPECT_EQ(panel->CaptionHoverLink(), -1);
    EXPECT_GE(panel->HoverLink(), 0);
    EXPECT_EQ(panel->PreviousHoverLink(), panel->HoverLink());
    SendMouse(panel, WM_MOUSEMOVE, 190, 90);
    EXPECT_EQ(panel->HoverLink(), -1);
    EXPECT_EQ(panel->PreviousHoverLink(), -1);
}

namespace {

struct CountingPanel : TExPanel {
    using TExPanel::TExPanel;
    int states = 0, shades = 0, paints = 0;
    void StateChange() override { ++states; }
    void ShadeHeader() override
    {
        ++shades;
        TExPanel::ShadeHeader();
    }
    void Paint() override
    {
        ++paints;
        TExPanel::Paint();
    }
};

}  // namespace

TEST_F(PanelFixture, CaptionNoticesReachTheirHandlersAndThePictureRepaints)
{
    auto* p = Add<CountingPanel>(10, 120, 150, 60);
    auto repainted = [&](const std::function<void()>& change) {
        Application->ProcessMessages();
        const int before = p->paints;
        change();
        return ProcessUntil([&] { return p->paints > before; }, 200);
    };
    Application->ProcessMessages();
    p->shades = 0;
    p->Caption().SetShadeType(stHShade);
    EXPECT_EQ(p->shades, 1);
    EXPECT_EQ(p->states, 0);
    EXPECT_TRUE(repainted([&] { p->Caption().SetVisible(true); }));
    EXPECT_EQ(p->states, 1);
    EXPECT_TRUE(repainted([&] { p->Caption().SetIndent(4); }));
    EXPECT_EQ(p->states, 1);
    TBitmap pic(8, 8);
    testsupport::TempDir dir("panelpic");
    pic.SaveToFile(dir.file("p.bmp"));
    EXPECT_TRUE(repainted([&] { p->Background().LoadFromFile(dir.file("p.bmp")); }));
    EXPECT_EQ(TCustomExPanel::GetVersionComp(), "1.5.0.0");
    EXPECT_EQ(p->Version(), TCustomExPanel::GetVersionComp());
}

TEST_F(PanelFixture, TheFullHeightComesBackFromAStreamInAnotherProcess)
{
    const char* kVar = "KORVELO_PANEL_STREAM_DIR";
    if (const char* d = std::getenv(kVar)) {
        // The reading side: a fresh panel of another height takes the stream's full height.
        TMemoryStream m;
        m.LoadFromFile(std::string(d) + "/panel.stream");
        TExPanel* fresh = Add<TExPanel>(0, 0, 120, 33);
        ASSERT_EQ(fresh->FullHeight(), 33);
        m.ReadComponent(fresh);
        std::ofstream(std::string(d) + "/read") << fresh->FullHeight();
        return;
    }
    panel->Caption().SetHeight(20);
    panel->SetCollaps(true);
    ASSERT_EQ(panel->Height(), 20);
    ASSERT_EQ(panel->FullHeight(), 100);
    testsupport::TempDir dir("panelstream");
    {
        TMemoryStream m;
        m.WriteComponent(panel);
        m.SaveToFile(dir.file("panel.stream"));
    }
    const std::string test = std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                             "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(testsupport::RunTestInChild(test, std::string(kVar) + "=" + dir.str()), 0);
    std::ifstream in(dir.file("read"));
    int read = 0;
    ASSERT_TRUE(in >> read);
    EXPECT_EQ(read, 100);
}

TEST_F(PanelFixture, PositionGoesThroughTheIniFile)
{
    testsupport::TempDir dir("panel");
    const std::string file = dir.file("panels.ini");
    panel->Position().Location = clInifile;
    panel->Position().Section = "Hydro";
    panel->SavePosition();  // no key: nothing written
    EXPECT_FALSE(std::ifstream(file).good());
    panel->Position().Key = file;
    panel->SetBounds(30, 40, 180, 90);
    panel->Caption().SetHeight(20);
    panel->SetCollaps(true);
    panel->SavePosition();
    base::TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("Hydro", "Top", 0), 40);
    EXPECT_EQ(ini.ReadInteger("Hydro", "Left", 0), 30);
    EXPECT_EQ(ini.ReadInteger("Hydro", "Height", 0), 20);
    EXPECT_EQ(ini.ReadInteger("Hydro", "FullHeight", 0), 90);
    EXPECT_EQ(ini.ReadInteger("Hydro", "Collaps", 0), 1);

    auto* other = Add<TExPanel>(0, 0, 100, 50);
    other->Caption().SetHeight(20);
    other->Position().Location = clInifile;
    other->Position().Key = file;
    other->Position().Section = "Hydro";
    other->Position().Save = true;
    other->Loaded();
    EXPECT_EQ(other->BoundsRect(), Rect(30, 40, 210, 60));
    EXPECT_TRUE(other->Collaps());
    EXPECT_EQ(other->FullHeight(), 90);
    other->SetCollaps(false);
    EXPECT_EQ(other->Height(), 90);
    // A store without "Collaps" loads as expanded.
    ASSERT_TRUE(base::TIniFile(file).DeleteKey("Hydro", "Collaps"));
    auto* third = Add<TExPanel>(0, 0, 100, 50);
    third->Position().Assign(other->Position());
    third->LoadPosition();
    EXPECT_FALSE(third->Collaps());
}

// The position is written once whichever way the panel's window ends: taken out of its
// parent, freed itself, or freed with its form.
TEST_F(PanelFixture, EveryEndOfThePanelsWindowWritesItsPosition)
{
    testsupport::TempDir dir("panelend");
    const std::vector<std::string> ways = {"taken out of its parent", "freed", "freed with its form"};
    for (const std::string& way : ways) {
        SCOPED_TRACE(way);
        const std::string file = dir.file(std::to_string(&way - ways.data()) + ".ini");
        auto* owner = Construct<TForm>(Application);
        owner->SetBounds(0, 0, 300, 200);
        auto* ex = new TExPanel(owner);
        ex->SetParent(owner);
        ex->SetBounds(12, 34, 150, 60);
        ex->Position().Location = clInifile;
        ex->Position().Key = file;
        ex->Position().Section = "End";
        ex->Position().Save = true;
        owner->Show();
        ASSERT_TRUE(ex->HandleAllocated());
        if (way == ways[0]) {
            ex->SetParent(nullptr);
            EXPECT_TRUE(std::ifstream(file).good());
            delete ex;
        } else if (way == ways[1]) {
            delete ex;
        }
        owner->Free();
        Application->ProcessMessages();
        base::TIniFile ini(file);
        EXPECT_EQ(ini.ReadInteger("End", "Top", 0), 34);
        EXPECT_EQ(ini.ReadInteger("End", "Left", 0), 12);
        EXPECT_EQ(ini.ReadInteger("End", "Width", 0), 150);
    }
}

TEST_F(PanelFixture, ARefusedPositionSaveIsReportedAndLeavesTheFileAsItWas)
{
    testsupport::RefusedIniPlaces refused;
    auto places = refused.Places();
    places.push_back({"a section with a line break", refused.WritableFile("panels.ini"), "section name"});
    auto* group = Add<TExPanelGroup>(0, 0, 200, 300);
    auto* member = Add<TExPanel>(0, 10, 100, 50, group);
    member->SetName("Hull");
    member->Position().Key = "member.ini";
    member->Position().Section = "Own";
    for (const auto& p : places) {
        const bool lineBreak = p.cause == "section name";
        auto* ex = Add<TExPanel>(10, 10, 100, 50);
        ex->Position().Location = clInifile;
        ex->Position().Key = p.path;
        ex->Position().Section = lineBreak ? "Hydro\nPanel" : "Hydro";
        ex->Position().Save = true;
        testsupport::ExpectUnableToWrite(p, [&] { ex->SavePosition(); });
        // Window teardown cannot hear of it: standard error names the file and why.
        const std::string before = testsupport::FileBytes(p.path);
        ASSERT_TRUE(ex->HandleAllocated());
        testing::internal::CaptureStderr();
        ex->SetParent(nullptr);  // destroys the window
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Unable to write to " + p.path + ". "), std::string::npos) << p.what << ": " << said;
        EXPECT_NE(said.find(p.cause), std::string::npos) << p.what << ": " << said;
        EXPECT_EQ(testsupport::FileBytes(p.path), before) << p.what;
        delete ex;
        // A group's save says it too, and each panel gets its own settings back.
        if (lineBreak) continue;
        group->Position().Location = clInifile;
        group->Position().Key = p.path;
        testsupport::ExpectUnableToWrite(p, [&] { group->SavePanelPositions(); });
        EXPECT_EQ(member->Position().Key, "member.ini") << p.what;
        EXPECT_EQ(member->Position().Section, "Own") << p.what;
    }
    EXPECT_EQ(testsupport::FileBytes(places.back().path), testsupport::RefusedIniPlaces::kOldText);
}

TEST_F(PanelFixture, CaptionButtonsCloseAndCollapse)
{
    panel->Caption().SetVisible(true);
    panel->Caption().SetCloseButton(true);
    panel->Caption().SetMinMaxButton(true);
    panel->Caption().SetCloseButtonColor(TColor(0x0000FF));
    auto bmp = PaintToBitmap(panel);
    LookAt(*bmp, "panel_buttons");
    EXPECT_GT(Count(*bmp, Rect(185, 1, 199, 18), TColor(0x0000FF)), 5);  // the cross
    EXPECT_GT(Count(*bmp, Rect(173, 1, 187, 18), clWhite), 5);            // the triangle
    panel->OnCaptionClick = [&](TObject*) { log.push_back("caption"); };
    panel->OnClose = [&](TObject*) { log.push_back("close"); };
    ClickAt(panel, 180, 8);  // min/max: collapses, and is a caption click too
    EXPECT_TRUE(panel->Collaps());
    ClickAt(panel, 50, 8);
    ClickAt(panel, 192, 8);
    EXPECT_EQ(log, (std::vector<std::string>{"caption", "caption", "close"}));
    EXPECT_FALSE(panel->Visible());
}

TEST_F(PanelFixture, CaptionShades)
{
    TPanelCaption& cap = panel->Caption();
    cap.SetVisible(true);
    cap.SetColor(TColor(0xFF8000));
    cap.SetShadeLight(100);
    EXPECT_EQ(cap.ShadeLight(), 200);
    cap.SetShadeType(stHShade);
    TBitmap* shade = panel->ShadeBitmap();
    ASSERT_EQ(shade->Width(), 200);
    EXPECT_NE(shade->Canvas()->Pixel(0, 5), shade->Canvas()->Pixel(199, 5));
    auto bmp = PaintToBitmap(panel);
    LookAt(*bmp, "panel_hshade");
    cap.SetShadeType(stNoise);
    auto first = std::make_unique<TBitmap>();
    first->Assign(*shade);
    cap.SetShadeType(stNoise);
    int differ = 0;
    for (int x = 0; x < 200; ++x) differ += first->Canvas()->Pixel(x, 5) != shade->Canvas()->Pixel(x, 5);
    EXPECT_GT(differ, 0);
    // A collapsed plain bar is drawn in CloseColor.
    cap.SetShadeType(stNormal);
    cap.SetCloseColor(TColor(0x00FF00));
    panel->SetCollaps(true);
    bmp = PaintToBitmap(panel);
    EXPECT_EQ(At(*bmp, 100, 5), TColor(0x00FF00));
}

TEST_F(PanelFixture, AutoSizeToTheText)
{
    panel->SetText("<B>Hydrostatics</B>");
    panel->AutoSize().SetEnabled(true);
    EXPECT_LT(panel->Width(), 150);
    EXPECT_LT(panel->Height(), 40);
    EXPECT_GT(panel->Width(), 40);
}

TEST_F(PanelFixture, GroupArrangesItsPanels)
{
    auto* group = Add<TExPanelGroup>(0, 0, 200, 400);
    group->SetBevelOuter(bvNone);
    const int heights[] = {50, 80, 60};
    std::vector<TExPanel*> ps;
    for (int i = 0; i < 3; ++i) {
        auto* p = Add<TExPanel>(0, 10 + i * 100, 100, heights[i], group);
        ps.push_back(p);
    }
    group->ArrangeControls();
    EXPECT_EQ(ps[0]->Top(), 8);
    EXPECT_EQ(ps[1]->Top(), 66);
    EXPECT_EQ(ps[2]->Top(), 154);
    EXPECT_EQ(ps[0]->Left(), 8);
    EXPECT_EQ(ps[0]->Width(), 184);
    group->SetColumns(2);
    EXPECT_EQ(ps[0]->Top(), 8);
    EXPECT_EQ(ps[1]->Top(), 8);
    EXPECT_EQ(ps[0]->Left(), 8);
    EXPECT_EQ(ps[1]->Left(), 104);
    EXPECT_EQ(ps[1]->Width(), 92);
    EXPECT_EQ(ps[2]->Top(), 96);
    EXPECT_EQ(ps[2]->Left(), 8);
    group->SetColumns(0);
    EXPECT_EQ(group->Columns(), 2);
    // Too tall for the group: a scroll bar of 16 pixels at its right.
    group->SetColumns(1);
    group->SetHeight(150);
    group->UpdateScrollbar();
    EXPECT_TRUE(group->GroupScrollBar()->Visible());
    EXPECT_EQ(group->GroupScrollBar()->Width(), 16);
    // The list: added panels take the default settings; bad indexes do nothing.
    group->DefaultPanel().Height = 33;
    TCustomExPanel* added = group->AddPanel();
    EXPECT_EQ(added->Height(), 33);
    EXPECT_EQ(group->PanelCount(), 1);
    EXPECT_EQ(group->GetPanelCount(), 1);
    EXPECT_EQ(group->GetPanel(0), added);
    EXPECT_EQ(group->Panels(0), added);
    EXPECT_THROW(group->GetPanel(1), base::EListError);
    EXPECT_THROW(group->GetPanel(-1), base::EListError);
    EXPECT_THROW(group->InsertPanel(5), base::EListError);
    EXPECT_THROW(group->InsertPanel(-1), base::EListError);
    EXPECT_EQ(group->PanelCount(), 1);
    group->RemovePanel(-1);
    group->RemovePanel(1);
    EXPECT_EQ(group->PanelCount(), 1);
    group->RemovePanel(0);
    EXPECT_EQ(group->PanelCount(), 0);
}

// A stream read into a group's panel that turns on AutoSize (neither side sized to its text),
// so that the panel tells the group of its size: refused, it leaves the group's scroll bar and
// the other panels as they were, the bar hidden with the Max it had; taken, the group lays its
// panels out and shows the bar once the read ends.
TEST_F(PanelFixture, AReadIntoAGroupsPanelMovesTheGroupOnlyWhenTaken)
{
    auto* group = Add<TExPanelGroup>(0, 0, 200, 400);
    group->SetBevelOuter(bvNone);
    std::vector<TExPanel*> ps;
    for (int i = 0; i < 3; ++i) ps.push_back(Add<TExPanel>(0, 10 + i * 100, 100, 50, group));
    TExPanel* first = ps[0];
    first->AutoSize().Width = false;
    first->AutoSize().Height = false;
    first->SetHeight(600);
    first->AutoSize().SetEnabled(true);
    ASSERT_TRUE(group->GroupScrollBar()->Visible());
    TMemoryStream taken;
    taken.WriteComponent(first);
    first->AutoSize().SetEnabled(false);
    // The hidden bar keeps the Max of the last height too tall for the group, not the stream's.
    first->SetHeight(300);
    group->UpdateScrollbar();
    ASSERT_TRUE(group->GroupScrollBar()->Visible());
    first->SetHeight(50);
    group->UpdateScrollbar();
    group->ArrangeControls();
    ASSERT_FALSE(group->GroupScrollBar()->Visible());
    std::string bytes = taken.DataString();
    // A setting the stream holds after AutoSize, misnamed.
    const std::size_t version = bytes.find("\x07Version");
    ASSERT_GT(version, bytes.find("AutoSize.Enabled"));
    bytes[version + 2] = 'x';

    const auto state = [&] {
        TScrollBar* bar = group->GroupScrollBar();
        std::string s = "bar " + std::to_string(bar->Visible()) + " " + std::to_string(bar->Max()) + " " +
                        std::to_string(bar->PageSize()) + " " + std::to_string(bar->Position()) + " " +
                        std::to_string(bar->Left()) + "," + std::to_string(bar->Top()) + "," +
                        std::to_string(bar->Width()) + "," + std::to_string(bar->Height()) + ";";
        for (TExPanel* p : ps)
            s += " " + std::to_string(p->Left()) + "," + std::to_string(p->Top()) + "," + std::to_string(p->Width()) +
                 "," + std::to_string(p->Height());
        return s;
    };
    const std::string before = state();
    // Twice: the first refusal leaves nothing that changes the second.
    for (int n = 1; n <= 2; ++n) {
        TMemoryStream refused(bytes);
        EXPECT_THROW(refused.ReadComponent(first), EReadError);
        EXPECT_EQ(state(), before) << "refusal " << n;
    }

    taken.SetPosition(0);
    taken.ReadComponent(first);
    ASSERT_EQ(first->Height(), 600);
    EXPECT_TRUE(group->GroupScrollBar()->Visible());
    EXPECT_EQ(group->GroupScrollBar()->Max(), group->PanelHeights());
    EXPECT_EQ(ps[1]->Top(), first->Top() + first->Height() + 8);
}

TEST_F(PanelFixture, StylerRestylesItsPanels)
{
    auto* styler = new TExPanelStyler(form);
    panel->SetStyler(styler);
    EXPECT_TRUE(panel->Caption().Visible());
    EXPECT_EQ(panel->ColorTo(), TColor(0xE3F0F2));
    auto* other = Add<TExPanel>(0, 0, 50, 50);
    int restyled = 0;
    panel->OnEndCollapsExpand = [&](TObject*) { ++restyled; };
    styler->SetStyle(psClassic);
    EXPECT_EQ(restyled, 1);
    EXPECT_FALSE(panel->Caption().Visible());
    EXPECT_EQ(panel->BevelOuter(), bvRaised);
    EXPECT_EQ(panel->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(other->ColorTo(), clNone);  // names no styler
    auto bmp = PaintToBitmap(panel);
    LookAt(*bmp, "panel_classic");
}

TEST(PanelPicture, LoadsDrawsAndFails)
{
    testsupport::TempDir dir("eximage");
    TBitmap src(20, 10);
    src.Canvas()->Brush().SetColor(clRed);
    src.Canvas()->FillRect(Rect(0, 0, 20, 10));
    src.SaveToFile(dir.file("a.bmp"));
    TExImage img;
    int changes = 0;
    img.OnChange = [&](TObject*) { ++changes; };
    img.LoadFromFile(dir.file("a.bmp"));
    EXPECT_FALSE(img.Empty());
    EXPECT_EQ(img.Width(), 20);
    EXPECT_EQ(img.HimetricWidth(), 529);
    TBitmap canvas(40, 20);
    img.Draw(*canvas.Canvas(), Rect(0, 0, 40, 20));
    EXPECT_EQ(canvas.Canvas()->Pixel(39, 19), clRed);
    img.SetWidth(5);
    EXPECT_EQ(img.Width(), 20);
    std::ofstream(dir.file("bad.bmp")) << "not a picture";
    img.LoadFromFile(dir.file("bad.bmp"));
    EXPECT_TRUE(img.Empty());
    EXPECT_EQ(img.Width(), 0);
    std::istringstream bad("not a picture");
    try {
        img.LoadFromStream(bad);
        FAIL();
    } catch (const base::Exception& e) {
        EXPECT_STREQ(e.what(), "Could not load image. Invalid format");
    }
    changes = 0;
    img.AssignNil();
    EXPECT_TRUE(img.Empty());
    EXPECT_EQ(changes, 1);
    TExImage copy;
    img.LoadFromFile(dir.file("a.bmp"));
    copy.Assign(img);
    EXPECT_EQ(copy.Width(), 20);
}

}  // namespace

namespace {

TEST_F(PanelFixture, CaptionDragsAndGripSizes)
{
    panel->Caption().SetVisible(true);
    panel->CanMove = true;
    panel->SetCanSize(true);
    panel->OnCaptionClick = [&](TObject*) { log.push_back("caption"); };
    panel->OnEndMoveSize = [&](TObject*) { log.push_back("end"); };
    SendMouse(panel, WM_LBUTTONDOWN, 50, 8);
    EXPECT_TRUE(panel->MoveTracking());
    SendMouse(panel, WM_MOUSEMOVE, 70, 38);
    SendMouse(panel, WM_LBUTTONUP, 70, 38);
    EXPECT_EQ(panel->BoundsRect(), Rect(30, 40, 230, 140));
    SendMouse(panel, WM_MOUSEMOVE, 60, 60);
    EXPECT_FALSE(panel->MoveTracking());
    EXPECT_EQ(log, std::vector<std::string>{"end"});  // a drag, no caption click
    // The grip at the bottom right sizes; FixedHeight keeps the height.
    panel->FixedHeight = true;
    SendMouse(panel, WM_LBUTTONDOWN, 195, 95);
    SendMouse(panel, WM_MOUSEMOVE, 215, 125);
    SendMouse(panel, WM_LBUTTONUP, 215, 125);
    EXPECT_EQ(panel->Width(), 220);
    EXPECT_EQ(panel->Height(), 100);
}

TEST_F(PanelFixture, GroupWheelAndCollapseAll)
{
    auto* group = Add<TExPanelGroup>(0, 0, 200, 100);
    std::vector<TExPanel*> ps;
    for (int i = 0; i < 3; ++i) ps.push_back(Add<TExPanel>(0, i * 100, 100, 60, group));
    group->ArrangeControls();
    group->UpdateScrollbar();
    group->ArrangeControls();
    ASSERT_TRUE(group->GroupScrollBar()->Visible());
    const int top = ps[0]->Top();
    EXPECT_TRUE(group->DoMouseWheelDown(0, Point(10, 10)));  // one notch: 4 pixels
    EXPECT_EQ(ps[0]->Top(), top - 4);
    SendMouse(group, WM_MOUSEWHEEL, 10, 10);  // and back up
    EXPECT_EQ(ps[0]->Top(), top);
    for (TExPanel* p : ps) p->Caption().SetHeight(20), p->CollapsSteps = 0;
    group->CloseAllPanels();
    for (TExPanel* p : ps) EXPECT_TRUE(p->Collaps());
    EXPECT_EQ(ps[1]->Top() - ps[0]->Top(), 20 + 8);
    group->OpenAllPanels();
    EXPECT_EQ(ps[1]->Height(), 60);
}

}  // namespace

namespace {

TEST_F(PanelFixture, AnchorHintsAndTheRegistryStore)
{
    panel->SetText("<A href=\"calc\">run</A>");
    panel->AnchorHint = true;
    panel->OnAnchorHint = [](TObject*, std::string& a) { a = "Run: " + a; };
    TPoint at;
    ASSERT_TRUE(FindAnchor("calc", at));
    THintInfo info;
    info.CursorPos = at;
    panel->Perform(CM_HINTSHOW, 0, LPARAM(&info));
    EXPECT_EQ(info.HintStr, "Run: calc");
    const TPoint screen = panel->ClientToScreen(at);
    EXPECT_EQ(info.HintPos, Point(screen.X + 10, screen.Y - 10));

    testsupport::TempDir dir("panelreg");
    const testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir.str());
    panel->Position().Key = "Software\\Korvelo";
    panel->Position().Section = "Run";
    panel->SetBounds(12, 34, 150, 60);
    panel->SavePosition();
    EXPECT_EQ(base::TIniFile(RegistryIniPath()).ReadInteger("Software\\Korvelo\\Run", "Left", 0), 12);
    auto* other = Add<TExPanel>(0, 0, 10, 10);
    other->Position().Assign(panel->Position());
    other->LoadPosition();
    EXPECT_EQ(other->BoundsRect(), Rect(12, 34, 162, 94));
}

}  // namespace

// The min/max button takes the maximise picture's width: a click just inside it, past the
// narrower minimise picture, collapses the panel.
TEST_F(PanelFixture, TheMinMaxButtonIsAsWideAsItsMaximisePicture)
{
    panel->Caption().SetVisible(true);
    panel->Caption().SetMinMaxButton(true);
    TBitmap narrow(8, 8), wide(16, 16);
    const int x = panel->ClientRect().Right - 14;  // inside 16 pixels, outside 8
    panel->Caption().SetMinGlyph(&narrow);
    panel->Caption().SetMaxGlyph(&wide);
    ClickAt(panel, x, 8);
    EXPECT_TRUE(panel->Collaps());
    ClickAt(panel, x, 8);
    EXPECT_FALSE(panel->Collaps());
    panel->Caption().SetMinGlyph(&wide);
    panel->Caption().SetMaxGlyph(&narrow);
    ClickAt(panel, x, 8);
    EXPECT_FALSE(panel->Collaps());
}

// Each style's caption height; the styles that give a height of 20 give it however the
// caption was set before.
TEST_F(PanelFixture, EveryStyleGivesItsCaptionHeight)
{
    const struct {
        TExPanelStyle style;
        int height;  // -1: left as it was
    } rows[] = {{psXP, 20}, {psFlat, 20}, {psMetal, 20}, {psClassic, -1}};
    for (const auto& r : rows) {
        auto* styler = new TExPanelStyler(form);
        styler->SetStyle(psClassic);
        styler->Settings().Caption().SetHeight(37);
        styler->SetStyle(r.style);
        EXPECT_EQ(styler->Settings().Caption().Height(), r.height < 0 ? 37 : r.height) << int(r.style);
        delete styler;
    }
}

// A panel freed by its owner leaves the group, and the others' Index is their place again.
TEST_F(PanelFixture, APanelFreedElsewhereLeavesTheIndexesInOrder)
{
    auto* group = Add<TExPanelGroup>(0, 0, 200, 400);
    std::vector<TCustomExPanel*> ps;
    for (int i = 0; i < 4; ++i) ps.push_back(group->AddPanel());
    delete ps[1];
    ASSERT_EQ(group->PanelCount(), 3);
    for (int i = 0; i < group->PanelCount(); ++i) EXPECT_EQ(group->Panels(i)->Index(), i);
    EXPECT_EQ(group->Panels(1), ps[2]);
}

namespace {

// A form of the given width holding a panel 1000 x 120 with a shaded caption, painted.
std::unique_ptr<TBitmap> ShadedPanelShown(int formWidth, TShadeType shade, int& shadePixels)
{
    return CaptionShot({formWidth, 200, 1000, 120}, shade, {40}, &shadePixels);
}

// A panel 380 x 280 whose caption has a shade and the height given, set once or first to
// another height.
std::unique_ptr<TBitmap> CaptionShownAfter(TShadeType shade, const std::vector<int>& heights)
{
    return CaptionShot({}, shade, heights);
}

// A panel 380 x 280 in a form 400 x 300 whose caption, of the given height, has a shade.
std::unique_ptr<TBitmap> TallCaptionShown(int captionHeight, TShadeType shade)
{
    return CaptionShownAfter(shade, {captionHeight});
}

}  // namespace

// The hard bump's top rows are alike on every tall caption of even height: its edges come
// from squares of the caption's height, which are worked out wide enough not to wrap.
TEST(PanelShade, TallCaptionsShadeTheirTopAsAShorterOne)
{
    const auto base = TallCaptionShown(10000, stHardBump);
    for (const int h : {23172, 40000, 70000, 200000, 2000000000}) {
        const auto tall = TallCaptionShown(h, stHardBump);
        int differ = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x) differ += base->Canvas()->Pixel(x, y) != tall->Canvas()->Pixel(x, y);
        EXPECT_EQ(differ, 0) << "caption " << h;
    }
}

// The caption's shade holds what shows of the panel, and what shows is that part of the
// shade of the whole caption.
TEST(PanelShade, WhatShowsIsThatPartOfTheWholeShade)
{
    for (TShadeType st : {stDiagShade, stHShade, stHShadeInv, stVShade, stVShadeInv, stHBump, stVBump, stSoftBump,
                          stHardBump, stIRadial, stORadial, stNormal}) {
        SCOPED_TRACE("shade " + std::to_string(int(st)));
        int partPixels = 0, wholePixels = 0;
        auto part = ShadedPanelShown(300, st, partPixels);
        auto whole = ShadedPanelShown(1100, st, wholePixels);
        int differ = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 300; ++x) differ += part->Canvas()->Pixel(x, y) != whole->Canvas()->Pixel(x, y);
        EXPECT_EQ(differ, 0);
        EXPECT_LE(partPixels, (300 + 4) * 40);
        EXPECT_EQ(wholePixels, 1000 * 40);
    }
}

namespace {

int ChannelGap(TColor a, TColor b)
{
    int gap = 0;
    for (int shift : {0, 8, 16}) gap = std::max(gap, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return gap;
}

const TShadeType kSteadyShades[] = {stDiagShade, stHShade, stHShadeInv, stVShade, stVShadeInv,
                                    stHBump,     stVBump,  stSoftBump,  stHardBump};

}  // namespace

// On a caption millions of pixels high the rows that show lie at the very top of the shade:
// they are the top row of a small caption's shade, to a level, up to the largest height.
TEST(PanelShade, AsHighAsAnIntHoldsTheTopIsASmallCaptionsTop)
{
    for (TShadeType st : {stDiagShade, stVShade, stVShadeInv, stVBump, stSoftBump, stHBump, stHShade}) {
        const auto small = CaptionShownAfter(st, {1000});
        for (const int h : {9000000, 100000000, INT_MAX}) {
            SCOPED_TRACE("shade " + std::to_string(int(st)) + ", caption " + std::to_string(h));
            const auto tall = CaptionShownAfter(st, {h});

            int worst = 0;
            // Inside the panel's two-pixel frame.
            for (int y = 2; y < 270; y += 9)
                for (int x = 4; x < 370; x += 7) worst = std::max(worst, ChannelGap(small->Canvas()->Pixel(x, 2), tall->Canvas()->Pixel(x, y)));
            EXPECT_LE(worst, 2);
        }
    }
}

// A caption made taller than what shows, or given a height and then another, shows the shade
// of the height it has.
TEST(PanelShade, AHeightSetTwoWaysGivesOnePicture)
{
    for (TShadeType st : kSteadyShades)
        for (const std::vector<int>& twice : std::vector<std::vector<int>>{{200, 300}, {300, 200}, {40, 300}, {5000, 300}}) {
            SCOPED_TRACE("shade " + std::to_string(int(st)) + ", " + std::to_string(twice[0]) + " then " +
                         std::to_string(twice[1]));
            const auto direct = CaptionShownAfter(st, {twice[1]});
            const auto after = CaptionShownAfter(st, twice);
            int differ = 0;
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x) differ += direct->Canvas()->Pixel(x, y) != after->Canvas()->Pixel(x, y);
            EXPECT_EQ(differ, 0);
        }
}

// A stored step count beyond the panel's height takes a step a pixel: collapsing and
// opening again ends, however large the count.
TEST(PanelCollapse, TheLargestStepCountEnds)
{
    for (const int steps : {INT_MAX, 100000000, 1000, 1, 0, -1, INT_MIN}) {
        SCOPED_TRACE(steps);
        auto* form = Construct<TForm>(Application);
        form->SetBounds(0, 0, 300, 300);
        auto* p = new TExPanel(form);
        p->SetParent(form);
        p->SetBounds(0, 0, 200, 150);
        p->Caption().SetVisible(true);
        p->CollapsSteps = steps;
        p->CollapsDelay = 0;
        const auto start = std::chrono::steady_clock::now();
        p->SetCollaps(true);
        EXPECT_EQ(p->Height(), p->Caption().Height());
        p->SetCollaps(false);
        EXPECT_EQ(p->Height(), 150);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
        form->Free();
        Application->ProcessMessages();
    }
}
