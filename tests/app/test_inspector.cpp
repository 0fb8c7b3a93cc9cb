// The model inspector: the hull tree, the frames list and the offsets table, driven as the
// user drives them.
#include <regex>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <fstream>
#include <functional>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "AppFixture.h"
#include "Hulls.h"
#include "app/ArrayDialog.h"
#include "app/HullTreeText.h"
#include "app/ListLines.h"
#include "app/OffsetsTable.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "base/StrUtils.h"
#include "core/HydroData.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/controls/ExtCtrls.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/edit/ParamMarkup.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/edit/PopupEditors.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/html/HtmlEngine.h"
#include "widgets/plot/PlotGraph.h"

using namespace platform;

namespace {

const std::string kNumber = "You must enter valid decimal numbers.";

}  // namespace

// ---------------------------------------------------------------- node texts

TEST(HullTreeTexts, NodeTextsInBothModes)
{
    core::Hullform hull("");
    hulls::MakeBoxBarge(hull);
    hull.name = "A<B & \"C\"";
    core::Appendage& a = hull.EditAppendage(core::AppendageIndex{0});
    a.colour = 0x00336699;  // blue 33, green 66, red 99
    a.EditFrame(core::FrameIndex(1)).name = "F>1";
    core::Appendage named = a;
    named.name = "K&<1>";
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {app::HullNodeText(hull, true),
         "<B><IMG src=\"idx:0\"><A href=\"hull name\" class=\"EDIT\">A&lt;B &amp; &quot;C&quot;</A></B>"},
        {app::HullNodeText(hull, false), "<B><A href=\"hull name\">A&lt;B &amp; &quot;C&quot;</A></B>"},
        {app::HullInfoText(hull, 0, true),
         "<IMG src=\"idx:14\"> Density = <A href=\"density\" class=\"EDIT\">1.0250</A> Te/m<SUP>3"},
        {app::HullInfoText(hull, 1, false), "<IMG src=\"idx:15\"> AP = <A href=\"ap\">0.000</A> m"},
        {app::HullInfoText(hull, 5, true),
         "<IMG src=\"idx:19\"> Fwd Draught Mark Y = <A href=\"fwddraught\" class=\"EDIT\">0.000</A> m"},
        {app::HullInfoText(hull, 6, true), "<IMG src=\"idx:11\"> Max X = 5.000 m"},
        {app::HullInfoText(hull, 10, false), "<IMG src=\"idx:12\"> Max Y = 30.000 m"},
        {app::AppendagesNodeText(3), "<IMG src=\"idx:2\"> Appendages [3]"},
        {app::AppendageNodeText(a, core::AppendageIndex(2), true),
         "<B><IMG src=\"idx:21\"> <A href=\"appendage 2 name\" class=\"EDIT\">Barge</A></B>"},
        {app::AppendageNodeText(a, core::AppendageIndex(2), false), "<B><A href=\"appendage 2 name\">Barge</A></B>"},
        {app::AppendageNodeText(named, core::AppendageIndex(12345), true),
         "<B><IMG src=\"idx:21\"> <A href=\"appendage 12345 name\" class=\"EDIT\">K&amp;&lt;1&gt;</A></B>"},
        {app::AppendageNodeText(named, core::AppendageIndex(0), false), "<B><A href=\"appendage 0 name\">K&amp;&lt;1&gt;</A></B>"},
        {app::AppendagePropertyText(a, core::AppendageIndex(0), 3), "<IMG src=\"idx:10\"> Min Z = 0.000 m"},
        {app::AppendagePropertyText(a, core::AppendageIndex(0), 6),
         "<IMG src=\"idx:7\"> Active: <B><A href=\"appendage 0 active\">True</A></B>"},
        {app::ActiveNodeText(false, core::AppendageIndex(4)), "<IMG src=\"idx:7\"> Active: <B><A href=\"appendage 4 active\">False</A></B>"},
        {app::AppendagePropertyText(a, core::AppendageIndex(0), 7),
         "<IMG src=\"idx:5\"><A href=\"appendage 0 colour\"><FONT color=\"#996633\"> Change Colour</FONT></A>"},
        {app::FramesNodeText(11), "Frames [11]"},
        {app::FrameNodeText(a.Frames()[1], core::FrameIndex(1), core::AppendageIndex(0), true),
         "<IMG src=\"idx:20\"> <A href=\"appendage 0 frame 1\" class=\"EDIT\">F&gt;1</A> @ <A href=\"frame 1 "
         "ycoord\" class=\"EDIT\">3.000</A> m"},
        {app::FrameNodeText(a.Frames()[1], core::FrameIndex(1), core::AppendageIndex(0), false),
         "<IMG src=\"idx:20\"> <A href=\"appendage 0 frame 1\">F&gt;1</A> @ 3.000 m"},
        {app::FrameRestoreText(a.Frames()[1], core::FrameIndex(1), core::AppendageIndex(0)),
         "<A href=\"appendage 0 frame 1\" class=\"EDIT\">F&gt;1</A> @ <A href=\"frame 1 ycoord\" "
         "class=\"EDIT\">3.000</A> m"},
        {app::HullValueRestoreText(hull, 0),
         "<IMG src=\"idx:14\"> Density = <A href=\"density\" class=\"EDIT\">1.0250</A> Te/m^3"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A colour is written red, green, blue in upper-case pairs from its low byte up, its high
// byte left out: the same text as formatted, for every byte value in each place.
TEST(HullTreeTexts, AColourIsItsLowThreeBytesRedFirst)
{
    auto formatted = [](std::uint32_t c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        return std::string(buf);
    };
    for (std::uint32_t v = 0; v < 256; ++v)
        for (int place = 0; place < 4; ++place) {
            const std::uint32_t c = (v << (8 * place)) | (place == 3 ? 0x00A5C3E1u : 0x80000000u);
            ASSERT_EQ(app::HtmlColour(c), formatted(c)) << std::hex << c;
        }
    EXPECT_EQ(app::HtmlColour(0x00336699u), "996633");
    EXPECT_EQ(app::HtmlColour(std::uint32_t(-1)), "FFFFFF");
    EXPECT_EQ(app::HtmlColour(std::uint32_t(std::int32_t(-16777201))), "0F0000");  // a system colour's bits
}

TEST(HullTreeTexts, AnEmptyHullShowsZeroExtents)
{
    core::Hullform hull("");
    for (int k = 6; k < app::kHullInfoCount; ++k) EXPECT_NE(app::HullInfoText(hull, k, true).find("= 0.000 m"), std::string::npos);
}

// ---------------------------------------------------------------- where a new point goes

TEST(NewPoint, BetweenTheRightNeighboursAtBothEnds)
{
    const std::vector<double> X{0, 2, 4, 6}, Z{0, 1, 2, 3};
    struct Case {
        int p;
        bool midpoint;
        unsigned index;
        double x, z;
    } cases[] = {
        {2, true, 2, 3, 1.5},   // between points 1 and 2
        {0, true, 1, 1, 0.5},   // the first point: between points 0 and 1
        {3, true, 3, 5, 2.5},   // the last point: between points 2 and 3
        {9, true, 3, 5, 2.5},   // past the end: as the last point
        {2, false, 2, 0, 0},    // (0, 0) before the current point
        {3, false, 3, 0, 0},
    };
    for (const Case& c : cases) {
        app::TNewPoint at;
        ASSERT_TRUE(app::PlaceNewPoint(X, Z, core::OffsetIndex(unsigned(c.p)), c.midpoint, at)) << c.p;
        EXPECT_EQ(at.index, core::OffsetIndex{c.index}) << c.p << c.midpoint;
        EXPECT_DOUBLE_EQ(at.x, c.x) << c.p;
        EXPECT_DOUBLE_EQ(at.z, c.z) << c.p;
    }
    app::TNewPoint at;
    ASSERT_TRUE(app::PlaceNewPoint({4}, {2}, core::OffsetIndex(0), true, at));  // one point: a copy after it
    EXPECT_EQ(at.index, core::OffsetIndex{1});
    EXPECT_DOUBLE_EQ(at.x, 4);
    EXPECT_FALSE(app::PlaceNewPoint({}, {}, core::OffsetIndex(0), true, at));
}

// ---------------------------------------------------------------- the window

class Inspector : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        LoadHull(hulls::MakeBoxBarge);
        MarkSaved();
    }
    TTreeNode* Apps() const { return main->HullTreeView->Items()->Item(0)->Item(1); }
    TTreeNode* Info(int k) const { return main->HullTreeView->Items()->Item(0)->Item(0)->Item(k); }
    TTreeNode* AppNode(int i) const { return Apps()->Item(i); }
    TTreeNode* Prop(int i, int k) const { return AppNode(i)->Item(0)->Item(k); }
    // The frames node, opened: its frames' nodes are made when it is first expanded.
    TTreeNode* Frames(int i) const
    {
        TTreeNode* frames = AppNode(i)->Item(1);
        frames->Expand(false);
        return frames;
    }
    TTreeNode* FrameNode(int i, int j) const { return Frames(i)->Item(j); }
    const core::Appendage& Barge() { return main->Model().Hull().Appendages()[0]; }
    // Types value into the anchor href of node, as the in-place editor commits it.
    void Edit(TTreeNode* node, const std::string& href, const std::string& value)
    {
        main->HullTreeView->SetSelected(node);
        main->HullTreeView->ControlUpdate(main->HullTreeView, href, value);
    }
    // A click on the node's plain link.
    void ClickLink(TTreeNode* node, const std::string& href)
    {
        main->HullTreeView->SetSelected(node);
        main->HullTreeView->StartParamEdit(href, node, TRect{});
    }
    void ShowOffsets(int frame)
    {
        main->HullTreeView->SetSelected(FrameNode(0, frame));
        main->ModelInspector->SetActivePageIndex(2);
        main->ModelInspectorChange(main->ModelInspector);
    }
    // Types text into a cell of the offsets table and ends the edit with key.
    void TypeCell(int col, int row, const std::string& text, Word key = VK_RETURN)
    {
        app::TOffsetGrid* g = main->OffsetGrid;
        g->SetFocus();
        g->SetCol(col);
        g->SetRowEx(row);
        g->ShowEditor();
        ASSERT_NE(g->InplaceEditor(), nullptr);
        g->InplaceEditor()->SetText(text);
        if (key == VK_RETURN) g->HideEditor();
        else SendKey(g->InplaceEditor(), key);
        Application->ProcessMessages();
    }
    std::string Panel(int k) { return main->StatusBar->Panels()[k]->Text(); }
};

TEST_F(Inspector, SelectingNodesMakesThemCurrentAndNamesThemInTheStatusBar)
{
    main->HullTreeView->SetSelected(FrameNode(0, 2));
    EXPECT_EQ(int(main->Model().AppendageIndex().value), 0);
    EXPECT_EQ(int(main->Model().FrameIndex().value), 2);
    EXPECT_EQ(Panel(1), "Barge");
    EXPECT_EQ(Panel(3), "Frame 2");
    ASSERT_EQ(main->FramesListBox->Items().Count(), 11);
    EXPECT_EQ(main->FramesListBox->Items().Get(2), "Frame 2: Y = 6");
    EXPECT_EQ(main->FramesListBox->ItemIndex(), 2);

    // With KORVELO_SNAPSHOTS set, the tree's picture goes there for a look.
    if (const char* dir = std::getenv("KORVELO_SNAPSHOTS"))
        PaintToBitmap(main->HullTreeView)->SaveToFile(std::string(dir) + "/hulltree.bmp");

    main->HullTreeView->SetSelected(AppNode(0));
    EXPECT_EQ(int(main->Model().FrameIndex().value), 0);
    EXPECT_EQ(Panel(3), "Frame 0");
    EXPECT_FALSE(main->Modified());
}

// Whatever makes another element current, and whatever changes the hull, every view names
// the one current appendage and frame after it: the status bar, the frames list, the offsets
// table, the body plan or the 2D views, and the tree. Each command is given as the user
// gives it to the window, on the tree's page and on the offsets page; a dialog's choice
// leaves the current element as it was until the dialog acts.
TEST_F(Inspector, EveryViewNamesTheCurrentFrameAfterEachCommand)
{
    auto hullOfTwo = [](core::Hullform& h) {
        hulls::MakeBoxBarge(h);
        core::Appendage keel;
        keel.name = "Keel";
        for (int k = 0; k < 4; ++k) {
            core::Section f = hulls::NewFrame(k, 2.0 + k);
            f.name = "Keel " + std::to_string(k);
            for (auto [x, z] : {std::pair{-0.5, 0.0}, {0.5, 0.0}, {0.5 + k, -1.0}, {0.0, -2.0 - k}}) f.AddOffset(x, z);
            keel.InsertSection(f);
        }
        h.AppendAppendage(keel);
    };
    const std::string hll = dir.file("two.hll"), app = dir.file("keel.app"), gf = dir.file("two.gf");
    {
        core::Hullform h("");
        hullOfTwo(h);
        ASSERT_TRUE(h.SaveHullFile(hll));
        ASSERT_TRUE(h.Appendages()[1].SaveAppFile(app));
        ASSERT_TRUE(h.ExportGfFile(gf));
    }
    app::EnsureAppForms();
    auto pick = [](edit::TExComboBox* list, int index) {
        list->SetItemIndex(index);
        list->OnChange(list);
    };
    auto clickFrameLine = [&](int k) {
        main->FramesListBox->SetItemIndex(k);
        main->FramesListBox->OnClick(main->FramesListBox);
    };
    // A page of the inspector chosen as its tab is clicked.
    auto showPage = [&](int k) {
        if (main->ModelInspector->GetActivePageIndex() == k) return;
        main->ModelInspector->SetActivePageIndex(k);
        main->ModelInspectorChange(main->ModelInspector);
    };
    struct Case {
        const char* what;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"the hull's node", [&] { main->HullTreeView->SetSelected(main->HullTreeView->Items()->Item(0)); }},
        {"an appendage's node", [&] { main->HullTreeView->SetSelected(AppNode(1)); }},
        {"a frame's node", [&] { main->HullTreeView->SetSelected(FrameNode(0, 4)); }},
        {"a frame's node of the other appendage", [&] { main->HullTreeView->SetSelected(FrameNode(1, 2)); }},
        {"the colour link, the colour dialog cancelled",
         [&] {
             CancelDialog();
             main->HullTreeViewChange(main->HullTreeView, Prop(1, 7), true);
         }},
        {"the Active link", [&] { main->HullTreeViewChange(main->HullTreeView, Prop(1, 6), true); }},
        {"a line of the frames list", [&] { clickFrameLine(2); }},
        {"a mark in the frames list", [&] { ClickFramesBox(2); }},
        {"the Frames page", [&] { showPage(1); }},
        {"the Hull page", [&] { showPage(0); }},
        {"Add Appendage", [&] { main->AddAppendage1Click(main->AddAppendage1); }},
        {"Add Frame", [&] { main->AddFrame1Click(main->AddFrame1); }},
        {"Delete Frame", [&] { main->DeleteFrame1Click(main->DeleteFrame1); }},
        {"Delete Appendage", [&] { main->DeleteAppendage1Click(main->DeleteAppendage1); }},
        {"a frame renamed", [&] { Edit(FrameNode(0, 3), "appendage 0 frame 3", "Renamed"); }},
        {"a frame's Y typed", [&] { Edit(FrameNode(0, 1), "frame 1 ycoord", "7.5"); }},
        {"an appendage renamed", [&] { Edit(AppNode(1), "appendage 1 name", "Fin"); }},
        {"the density typed", [&] { Edit(Info(0), "density", "1.1"); }},
        {"an offset typed", [&] {
             std::string value = "4.5";
             bool valid = true;
             main->OffsetGridCellValidate(main->OffsetGrid, 1, 1, value, valid);
         }},
        {"Insert Point", [&] {
             main->OffsetGrid->SetRowEx(2);
             main->InsertPoint1Click(main->InsertPoint1);
         }},
        {"Delete Point", [&] { main->DeletePoint1Click(main->DeletePoint1); }},
        {"a frame picked in the array dialog", [&] {
             main->ElementArray1->Click();
             app::ArrayDialog->SelectionRadioGroup->SetItemIndex(0);
             app::ArrayDialog->FillElementCombo();
             pick(app::ArrayDialog->ElementComboBox, 1);
         }},
        {"an appendage picked in the array dialog", [&] {
             app::ArrayDialog->SelectionRadioGroup->SetItemIndex(1);
             app::ArrayDialog->FillElementCombo();
             pick(app::ArrayDialog->ElementComboBox, 1);
         }},
        {"the array made", [&] {
             app::ArrayDialog->CopyCountEdit->SetText("1");
             app::ArrayDialog->YEdit->SetFloat(80);
             app::ArrayDialog->ExecuteBtnClick(nullptr);
             app::ArrayDialog->Hide();
         }},
        {"an appendage picked in the split dialog", [&] {
             main->Split1->Click();
             pick(app::SplitDialog->AppComboBox, 1);
         }},
        {"a frame picked in the split dialog", [&] { pick(app::SplitDialog->FrameComboBox, 2); }},
        {"the split made", [&] {
             app::SplitDialog->SplitYBtnClick(nullptr);
             app::SplitDialog->Hide();
         }},
        {"a frame moved in the transform dialog", [&] {
             main->HullTreeView->SetSelected(FrameNode(0, 2));
             main->Transform1->Click();
             app::TTransformDialog* d = app::TransformDialog;
             d->SelectionRadioGroup->SetItemIndex(0);
             d->OperationRadioGroup->SetItemIndex(1);
             d->XEdit->SetValue(0);
             d->YEdit->SetValue(4);
             d->ZEdit->SetValue(0);
             d->ExecuteBtnClick(nullptr);
         }},
        {"checked appendages deleted in the transform dialog", [&] {
             app::TTransformDialog* d = app::TransformDialog;
             d->SelectionRadioGroup->SetItemIndex(1);
             d->UpdateSelectionInfo();
             d->CheckListBox->SetChecked(0, true);
             boxAnswers = {platform::mrOk};
             d->DeleteCheckedBtnClick(nullptr);
             d->Hide();
         }},
        {"a hull opened", [&] {
             boxAnswers = {platform::mrNo};
             AnswerDialog(hll);
             main->Open1Click(main->Open1);
         }},
        {"an appendage imported", [&] {
             AnswerDialog(app);
             main->Appendage1Click(main->Appendage1);
         }},
        {"a GF file imported", [&] {
             boxAnswers = {platform::mrNo};
             AnswerDialog(gf);
             main->GFFile1Click(main->GFFile1);
         }},
        {"New", [&] {
             boxAnswers = {platform::mrNo};
             main->N1Click(main->New1);
         }},
    };
    for (int page : {0, 2}) {
        LoadHull(hullOfTwo);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "page " << page << ": " << c.what);
            if (std::string(c.what).find(" page") == std::string::npos) showPage(page);
            ASSERT_TRUE(ViewsShowTheSelection());
            c.command();
            EXPECT_TRUE(ViewsShowTheSelection());
            // What is picked in a dialog is current at once.
            const std::string what = c.what;
            if (what == "a frame picked in the array dialog") {
                EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{1});
            }
            if (what == "a frame picked in the split dialog") {
                EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{2});
            }
            if (what.rfind("an appendage picked", 0) == 0) {
                EXPECT_EQ(main->Model().AppendageIndex(), core::AppendageIndex{1});
            }
            boxes.clear();
            boxAnswers.clear();
            dialogAnswers.clear();
        }
    }
}

// Each node of the tree carries what it is, given where the builder put it; a node moved
// with its frame stays a frame's node and, clicked, makes current the frame at its new place.
TEST_F(Inspector, TreeNodesCarryWhatTheyAre)
{
    using Kind = app::TreeNodeKind;
    (void)EditHull([](core::Hullform& h) { h.AddAppendage("Keel"); });
    main->ExpandAll1Click(main->ExpandAll1);
    std::map<Kind, int> counts;
    // The kind a node should have, from its place.
    std::function<void(TTreeNode*, const std::vector<int>&)> walk = [&](TTreeNode* n, const std::vector<int>& at) {
        Kind want = Kind::None;
        const std::size_t depth = at.size();
        if (depth == 1) want = Kind::Hull;
        else if (depth == 2) want = at[1] == 0 ? Kind::Information : Kind::Appendages;
        else if (depth == 3) want = at[1] == 0 ? (at[2] < 6 ? Kind::HullValue : Kind::Extent) : Kind::Appendage;
        else if (depth == 4) want = at[3] == 0 ? Kind::AppendageProperties : Kind::Frames;
        else if (depth == 5) want = at[3] == 1 ? Kind::Frame : at[4] < 6 ? Kind::Extent : at[4] == 6 ? Kind::Active : Kind::Colour;
        EXPECT_EQ(int(app::TMainForm::KindOf(n)), int(want)) << Shown(n);
        ++counts[want];
        for (int k = 0; k < n->Count(); ++k) {
            std::vector<int> next = at;
            next.push_back(k);
            walk(n->Item(k), next);
        }
    };
    walk(main->HullTreeView->Items()->Item(0), {0});
    EXPECT_EQ(counts[Kind::Frame], 12);
    EXPECT_EQ(counts[Kind::Appendage], 2);
    EXPECT_EQ(counts[Kind::Extent], 6 + 2 * 6);
    EXPECT_EQ(counts[Kind::None], 0);
    // Frame 1 given a Y past frame 3: its node moves to place 3 and is still a frame's.
    Edit(FrameNode(0, 1), "frame 1 ycoord", "10.5");
    ASSERT_EQ(Barge().Frames()[3].name, "Frame 1");
    TTreeNode* moved = FrameNode(0, 3);
    EXPECT_EQ(app::TMainForm::KindOf(moved), Kind::Frame);
    main->HullTreeView->SetSelected(AppNode(1));
    main->HullTreeView->SetSelected(moved);
    EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{3});
    EXPECT_EQ(Panel(3), "Frame 1");
}

// A frames node holds no nodes of its frames until it opens, whichever way it opens; then
// they carry the texts of the tree's mode. Until then it shows its count and its button.
TEST_F(Inspector, FrameNodesAreMadeWhenTheirNodeOpens)
{
    edit::TParamTree* tree = main->HullTreeView;
    auto framesNode = [&] { return AppNode(0)->Item(1); };
    struct Case {
        const char* way;
        bool editing;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"expanded", true, [&] { framesNode()->Expand(false); }},
        {"expanded in viewing mode", false, [&] { framesNode()->Expand(false); }},
        {"Expand All", true, [&] { main->ExpandAll1Click(main->ExpandAll1); }},
        {"Expand All in viewing mode", false, [&] { main->ExpandAll1Click(main->ExpandAll1); }},
        {"the + key on it", true, [&] {
             tree->SetSelected(framesNode());
             SendKey(tree, VK_ADD);
         }},
        {"the Right key on it", true, [&] {
             tree->SetSelected(framesNode());
             SendKey(tree, VK_RIGHT);
         }},
        {"a frame selected from code", true, [&] { main->SelectFrameNode(core::AppendageIndex(0), core::FrameIndex(3)); }},
        {"Add Frame", true, [&] { main->AddFrame1Click(main->AddFrame1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        if (main->AllowEditing1->Checked() != c.editing) main->AllowEditing1Click(main->AllowEditing1);
        else main->BuildHullTree();
        const int before = tree->Items()->Count();
        ASSERT_EQ(framesNode()->Count(), 0);
        EXPECT_TRUE(framesNode()->HasChildren());
        EXPECT_FALSE(framesNode()->Expanded());
        EXPECT_EQ(Shown(framesNode()), "Frames [" + std::to_string(Barge().Frames().size()) + "]");
        c.open();
        TTreeNode* frames = framesNode();
        const core::Appendage& a = Barge();
        ASSERT_EQ(frames->Count(), int(a.Frames().size()));
        EXPECT_TRUE(frames->Expanded());
        for (unsigned j = 0; j < a.Frames().size(); ++j)
            EXPECT_EQ(frames->Item(int(j))->Text(), app::FrameNodeText(a.Frames()[j], core::FrameIndex(j), core::AppendageIndex(0), c.editing)) << j;
        // Only the frames' own nodes were added (Add Frame rebuilt the tree first).
        EXPECT_EQ(tree->Items()->Count(), before + frames->Count());
    }
    // A frame selected among them acts as before.
    tree->SetSelected(FrameNode(0, 11));
    EXPECT_EQ(int(main->Model().FrameIndex().value), 11);
    EXPECT_EQ(Panel(3), "New Section");
}

// Names of 10 MB in the status bar and the tree cost a paint the work of what shows: the
// characters measured and laid out stay those of a short name.
TEST_F(Inspector, HugeNamesCostAPaintWhatShows)
{
    std::string name;
    while (name.size() < 10'000'000) name += "Keel & Chine ";
    (void)EditHull([&](core::Hullform& h) {
        h.name = name;
        h.EditAppendage(core::AppendageIndex{0}).name = name;
        h.EditAppendage(core::AppendageIndex{0}).EditFrame(core::FrameIndex(2)).name = name;
    });
    main->HullTreeView->SetSelected(FrameNode(0, 2));
    EXPECT_EQ(Panel(1), name);
    EXPECT_EQ(Panel(3), name);
    const std::uint64_t measured = TextCharactersHandled(), laidOut = html::LayoutCharacters();
    PaintToBitmap(main->StatusBar);
    PaintToBitmap(main->HullTreeView);
    EXPECT_LT(TextCharactersHandled() - measured, 100000u);
    EXPECT_LT(html::LayoutCharacters() - laidOut, 5'000'000u);
}

// A huge name is escaped into its node only as far as a row can show: the node text stays
// the size of what shows.
TEST(HullTreeTexts, AHugeNameIsEscapedOnlyAsFarAsARowShows)
{
    core::Hullform hull("");
    const std::string head = "<B><IMG src=\"idx:0\"><A href=\"hull name\" class=\"EDIT\">", tail = "</A></B>";
    struct Case {
        const char* what;
        std::string name;
        std::size_t shown;  // characters of the name in the node
    };
    const std::size_t cut = edit::kRowTextScan;
    const Case cases[] = {
        {"short", "A<B & C", 7},
        {"the longest whole", std::string(cut, 'a'), cut},
        {"100 MB of a & <", [] {
             std::string n;
             n.reserve(104'857'600);
             while (n.size() < 104'857'600) n += "a & <";
             return n;
         }(), cut},
        {"a two-byte character across the cut", "a" + [&] {
             std::string n;
             while (n.size() < cut + 10) n += "\xC3\xA9";
             return n;
         }(), cut - 1},
    };
    hulls::MakeBoxBarge(hull);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.name = c.name;
        EXPECT_EQ(app::ShownName(c.name), c.name.substr(0, c.shown));
        const std::string text = app::HullNodeText(hull, true);
        // The escaped part is all the work: at most six characters for each shown.
        EXPECT_LE(text.size(), head.size() + 6 * c.shown + tail.size());
        EXPECT_EQ(text, head + edit::HTMLPrep(c.name.substr(0, c.shown)) + tail);
        // The same for an appendage's and a frame's name.
        core::Appendage& a = hull.EditAppendage(core::AppendageIndex{0});
        a.name = c.name;
        a.EditFrame(core::FrameIndex(1)).name = c.name;
        EXPECT_EQ(app::AppendageNodeText(a, core::AppendageIndex(0), false),
                  "<B><A href=\"appendage 0 name\">" + edit::HTMLPrep(c.name.substr(0, c.shown)) + "</A></B>");
        EXPECT_EQ(app::FrameNodeText(a.Frames()[1], core::FrameIndex(1), core::AppendageIndex(0), false), "<IMG src=\"idx:20\"> <A href=\"appendage 0 frame 1\">" +
                                                                   edit::HTMLPrep(c.name.substr(0, c.shown)) +
                                                                   "</A> @ 3.000 m");
    }
}

// A huge name of the hull, an appendage or a frame: its node holds what a row shows, its
// editor starts with the whole name, the whole name given back is no change, a new one is
// taken and shown.
TEST_F(Inspector, AHugeNameShowsItsBeginningAndEditsWhole)
{
    std::string huge;
    while (huge.size() < 10'000'000) huge += "Keel & Chine ";
    struct Case {
        const char* href;
        std::function<TTreeNode*()> node;
        std::function<void(const std::string&)> rename;     // the name changed through the model
        std::function<std::string()> name;                  // the name as the hull holds it
        std::function<std::string()> text;
    };
    const core::AppendageIndex first{0};
    const Case cases[] = {
        {"hull name", [&] { return main->HullTreeView->Items()->Item(0); },
         [&](const std::string& n) { (void)Model().SetHullName(n); }, [&] { return Hull().name; },
         [&] { return app::HullNodeText(main->Model().Hull(), true); }},
        {"appendage 0 name", [&] { return AppNode(0); },
         [&](const std::string& n) { (void)Model().SetAppendageName(first, n); }, [&] { return Barge().name; },
         [&] { return app::AppendageNodeText(Barge(), core::AppendageIndex(0), true); }},
        {"appendage 0 frame 2", [&] { return FrameNode(0, 2); },
         [&](const std::string& n) { (void)Model().SetFrameName(first, core::FrameIndex{2}, n); },
         [&] { return Barge().Frames()[2].name; },
         [&] { return app::FrameNodeText(Barge().Frames()[2], core::FrameIndex(2), core::AppendageIndex(0), true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        c.rename(huge);
        MarkSaved();
        auto name = c.name;
        TTreeNode* node = c.node();
        EXPECT_EQ(node->Text(), c.text());
        EXPECT_LT(node->Text().size(), 6 * edit::kRowTextScan);
        EXPECT_NE(node->Text().find(edit::HTMLPrep(app::ShownName(huge))), std::string::npos);
        // The editor starts with the whole name; Esc leaves it unchanged.
        main->HullTreeView->SetSelected(node);
        main->HullTreeView->StartParamEdit(c.href, node, TRect{});
        edit::TPopupEdit* ed = main->HullTreeView->PopupEdit();
        ASSERT_TRUE(ed->Visible());
        EXPECT_EQ(ed->Text(), huge);
        SendKey(ed, VK_ESCAPE);
        EXPECT_FALSE(ed->Visible());
        EXPECT_FALSE(main->Modified());
        // Committed unchanged, nothing changes; a new name is taken.
        Edit(node, c.href, huge);
        EXPECT_FALSE(main->Modified());
        EXPECT_EQ(name(), huge);
        EXPECT_EQ(node->Text(), c.text());
        Edit(node, c.href, huge + "!");
        EXPECT_TRUE(main->Modified());
        EXPECT_EQ(name(), huge + "!");
        EXPECT_EQ(node->Text(), c.text());
        Edit(node, c.href, "Short & Sweet");
        EXPECT_EQ(name(), "Short & Sweet");
        EXPECT_EQ(node->Text(), c.text());
        EXPECT_NE(Shown(node).find("Short &amp; Sweet"), std::string::npos);
    }
}

TEST_F(Inspector, ViewingModeKeepsTheSelectionAndActsOnLinks)
{
    main->AllowEditing1Click(main->AllowEditing1);
    EXPECT_EQ(FrameNode(0, 1)->Text(), "<IMG src=\"idx:20\"> <A href=\"appendage 0 frame 1\">Frame 1</A> @ 3.000 m");
    TTreeNode* before = main->HullTreeView->Selected();
    main->HullTreeView->SetSelected(FrameNode(0, 1));
    EXPECT_EQ(main->HullTreeView->Selected(), before);
    main->HullTreeView->StartParamEdit("appendage 0 frame 1", FrameNode(0, 1), TRect{});
    EXPECT_EQ(int(main->Model().FrameIndex().value), 1);
    main->HullTreeView->StartParamEdit("appendage 0 active", Prop(0, 6), TRect{});
    main->HullTreeView->StartParamEdit("appendage 0 active", Prop(0, 6), TRect{});
    EXPECT_TRUE(Barge().active);  // flipped twice
}

TEST_F(Inspector, KeyboardSelectionNeverFlipsActiveNorOpensTheColourDialog)
{
    AppNode(0)->Expand(true);
    main->HullTreeView->SetSelected(Prop(0, 5));
    main->HullTreeView->SetFocus();
    SendKey(main->HullTreeView, VK_DOWN);
    ASSERT_EQ(main->HullTreeView->Selected(), Prop(0, 6));
    SendKey(main->HullTreeView, VK_DOWN);
    ASSERT_EQ(main->HullTreeView->Selected(), Prop(0, 7));
    SendKey(main->HullTreeView, VK_UP);
    EXPECT_TRUE(Barge().active);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(main->Modified());
}

TEST_F(Inspector, ActiveOffTakesTheAppendageOutOfTheHydrostatics)
{
    core::HydroData before;
    ASSERT_TRUE(main->Model().Hull().GetHydroStatics(2, 0, before));
    ClickLink(Prop(0, 6), "appendage 0 active");
    EXPECT_FALSE(Barge().active);
    EXPECT_EQ(html::HTMLStrip(Prop(0, 6)->Text()), " Active: False");
    EXPECT_TRUE(main->Modified());
    core::HydroData after;
    EXPECT_FALSE(main->Model().Hull().GetHydroStatics(2, 0, after));
    EXPECT_EQ(main->Model().Log().Lines().back(), "ERROR: Failed getting hydrostatics - less than 1 ACTIVE appendage present");
    ClickLink(Prop(0, 6), "appendage 0 active");
    EXPECT_TRUE(Barge().active);
}

TEST_F(Inspector, TheColourLinkOpensTheDialogAndTakesTheChosenColour)
{
    dialogAnswers.push_back([](TCommonDialog& d) {
        dynamic_cast<TColorDialog&>(d).Color = 0x00112233;
        return true;
    });
    ClickLink(Prop(0, 7), "appendage 0 colour");
    EXPECT_EQ(Barge().colour, 0x00112233u);
    EXPECT_NE(Prop(0, 7)->Text().find("#332211"), std::string::npos);
    EXPECT_TRUE(main->Modified());
}

TEST_F(Inspector, HullValuesWarnWhenDoubtfulAndRefuseWhatIsNoNumber)
{
    Edit(Info(0), "density", "2.5");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "New Density High. It is accepted, but please check.");
    EXPECT_DOUBLE_EQ(main->Model().Hull().waterDensity, 2.5);
    EXPECT_TRUE(main->Modified());

    Edit(Info(0), "density", "2.0");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(main->Model().Hull().waterDensity, 2.0);

    Edit(Info(0), "density", "abc");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], kNumber);
    EXPECT_DOUBLE_EQ(main->Model().Hull().waterDensity, 2.0);
    EXPECT_EQ(html::HTMLStrip(Info(0)->Text()), " Density = 2.0000 Te/m^3");

    // At the frame range's ends no warning; past them one.
    Edit(Info(1), "ap", "0");
    Edit(Info(2), "fp", "30");
    Edit(Info(3), "aftdraught", "30");
    EXPECT_EQ(boxes.size(), 2u);
    Edit(Info(4), "middraught", "-1");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2], "New Mid Draught mark Y location outside hull frame range. It is accepted, but please check.");
    EXPECT_DOUBLE_EQ(main->Model().Hull().midMarkY, -1);
}

// A typed hull value keeps the text the user typed while the hull holds it; a change that
// is no edit of its node and changes it (the whole hull deleted) shows the hull's value.
TEST_F(Inspector, TypedHullValuesKeepTheirTextUntilAnotherChangeChangesThem)
{
    Edit(Info(0), "density", "1.1");
    Edit(Info(1), "ap", "2.5");
    Edit(AppNode(0), "appendage 0 name", "Keel");
    EXPECT_NE(Info(0)->Text().find(">1.1</A>"), std::string::npos) << Info(0)->Text();
    EXPECT_NE(Info(1)->Text().find(">2.5</A>"), std::string::npos) << Info(1)->Text();

    main->Transform1->Click();
    app::TransformDialog->SelectionRadioGroup->SetItemIndex(2);
    app::TransformDialog->DeleteCheckedBtnClick(nullptr);
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 0u);
    EXPECT_DOUBLE_EQ(main->Model().Hull().waterDensity, 1.0);
    for (int k = 0; k < app::kFirstHullExtent; ++k)
        EXPECT_EQ(Info(k)->Text(), app::HullInfoText(main->Model().Hull(), k, true)) << "value " << k;
}

TEST_F(Inspector, NamesAreStoredAsTypedAndShownEscaped)
{
    Edit(AppNode(0), "appendage 0 name", "A<B & \"C\"");
    EXPECT_EQ(Barge().name, "A<B & \"C\"");
    EXPECT_EQ(Panel(1), "A<B & \"C\"");
    Edit(FrameNode(0, 3), "appendage 0 frame 3", "x>y");
    EXPECT_EQ(Barge().Frames()[3].name, "x>y");
    EXPECT_EQ(main->FramesListBox->Items().Get(3), "x>y: Y = 9");
    Edit(main->HullTreeView->Items()->Item(0), "hull name", "S&S");
    EXPECT_EQ(main->Model().Hull().name, "S&S");
    EXPECT_NE(AppNode(0)->Text().find(">A&lt;B &amp; &quot;C&quot;<"), std::string::npos);
    EXPECT_NE(main->HullTreeView->Items()->Item(0)->Text().find(">S&amp;S<"), std::string::npos);
    Edit(FrameNode(0, 3), "appendage 0 frame 3", "");
    EXPECT_EQ(Barge().Frames()[3].name, "?");
}

TEST_F(Inspector, NamesTheHullFileCouldNotGiveBackAndDensitiesOfZeroAreRefused)
{
    const std::string frameNode = FrameNode(0, 3)->Text();
    const std::string appNode = AppNode(0)->Text();
    const std::string hullNode = main->HullTreeView->Items()->Item(0)->Text();
    const std::string frameName = Barge().Frames()[3].name, appName = Barge().name, hullName = main->Model().Hull().name;
    Edit(FrameNode(0, 3), "appendage 0 frame 3", "Stn 1 </SECTION_NAME> </SECTION>");
    Edit(AppNode(0), "appendage 0 name", "B </APPENDAGE_NAME> </APPENDAGE>");
    Edit(main->HullTreeView->Items()->Item(0), "hull name", "H </HULL_NAME>");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "The name \"Stn 1 </SECTION_NAME> </SECTION>\" holds the word </SECTION_NAME>, which ends a "
                        "name in the hull file.");
    EXPECT_NE(boxes[1].find("</APPENDAGE_NAME>"), std::string::npos);
    EXPECT_NE(boxes[2].find("</HULL_NAME>"), std::string::npos);
    EXPECT_EQ(Barge().Frames()[3].name, frameName);
    EXPECT_EQ(Barge().name, appName);
    EXPECT_EQ(main->Model().Hull().name, hullName);
    EXPECT_EQ(FrameNode(0, 3)->Text(), frameNode);
    EXPECT_EQ(AppNode(0)->Text(), appNode);
    EXPECT_EQ(main->HullTreeView->Items()->Item(0)->Text(), hullNode);
    EXPECT_FALSE(main->Modified());

    const double density = main->Model().Hull().waterDensity;
    for (const char* typed : {"0", "-1.025"}) {
        Edit(Info(0), "density", typed);
        EXPECT_EQ(boxes.back(), "The density must be above 0.");
        EXPECT_EQ(main->Model().Hull().waterDensity, density);
    }
    EXPECT_EQ(boxes.size(), 5u);
    EXPECT_FALSE(main->Modified());
}

TEST_F(Inspector, ANewFramePositionMovesItsNodeAndTheCurrentFrameFollows)
{
    Edit(FrameNode(0, 0), "frame 0 ycoord", "100");
    ASSERT_EQ(Barge().Frames().size(), 11u);
    EXPECT_EQ(Barge().Frames()[10].name, "Frame 0");
    EXPECT_DOUBLE_EQ(Barge().Frames()[10].GetY(), 100);
    EXPECT_EQ(int(main->Model().FrameIndex().value), 10);
    EXPECT_EQ(Panel(3), "Frame 0");
    EXPECT_EQ(Shown(FrameNode(0, 10)), " Frame 0 @ 100.000 m");
    EXPECT_EQ(Shown(FrameNode(0, 0)), " Frame 1 @ 3.000 m");
    EXPECT_NE(FrameNode(0, 10)->Text().find("frame 10 ycoord"), std::string::npos);
    EXPECT_TRUE(main->Modified());

    // Back to the front, between two others, and onto a taken position.
    Edit(FrameNode(0, 10), "frame 10 ycoord", "-1");
    EXPECT_EQ(Barge().Frames()[0].name, "Frame 0");
    EXPECT_EQ(int(main->Model().FrameIndex().value), 0);
    Edit(FrameNode(0, 1), "frame 1 ycoord", "6");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "A frame of this appendage already lies at Y = 6.000 m.");
    EXPECT_EQ(Barge().Frames()[1].name, "Frame 1");
    EXPECT_DOUBLE_EQ(Barge().Frames()[1].GetY(), 3);
    EXPECT_EQ(Shown(FrameNode(0, 1)), " Frame 1 @ 3.000 m");
    EXPECT_EQ(Shown(FrameNode(0, 2)), " Frame 2 @ 6.000 m");

    Edit(FrameNode(0, 1), "frame 1 ycoord", "abc");
    EXPECT_EQ(boxes.back(), kNumber);
    EXPECT_DOUBLE_EQ(Barge().Frames()[1].GetY(), 3);
    EXPECT_EQ(FrameNode(0, 1)->Text().rfind("<A href=\"appendage 0 frame 1\"", 0), 0u);
}

TEST_F(Inspector, AddingAndDeletingAppendagesAndFrames)
{
    main->AddAppendage1Click(main->AddAppendage1);
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 2u);
    EXPECT_EQ(main->Model().Hull().Appendages()[1].name, "New Appendage [1]");
    EXPECT_EQ(int(main->Model().AppendageIndex().value), 1);
    EXPECT_EQ(main->HullTreeView->Selected(), AppNode(1));
    EXPECT_EQ(Shown(Apps()), " Appendages [2]");
    EXPECT_TRUE(main->Modified());

    // Add Frame appends "New Section" at Y 0 after the last frame, with no check of its Y:
    // the new appendage's frame lies at Y 0 already.
    main->AddFrame1Click(main->AddFrame1);
    EXPECT_TRUE(boxes.empty());
    const core::Appendage& added = main->Model().Hull().Appendages()[1];
    ASSERT_EQ(added.Frames().size(), 2u);
    EXPECT_EQ(added.Frames()[0].name, "Blank Frame");
    EXPECT_EQ(added.Frames()[1].name, "New Section");
    EXPECT_DOUBLE_EQ(added.Frames()[1].GetY(), 0);
    EXPECT_EQ(added.Frames()[1].GetOffsetCount(), 1u);
    EXPECT_EQ(int(main->Model().AppendageIndex().value), 1);
    EXPECT_EQ(int(main->Model().FrameIndex().value), 0);
    EXPECT_EQ(Shown(Frames(1)), "Frames [2]");
    EXPECT_EQ(Shown(FrameNode(1, 1)), " New Section @ 0.000 m");

    // Its Y typed in the tree moves it into order.
    Edit(FrameNode(1, 1), "frame 1 ycoord", "-2");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(added.Frames()[0].name, "New Section");
    EXPECT_DOUBLE_EQ(added.Frames()[0].GetY(), -2);
    EXPECT_EQ(Shown(FrameNode(1, 0)), " New Section @ -2.000 m");
    EXPECT_EQ(Shown(FrameNode(1, 1)), " Blank Frame @ 0.000 m");

    // On frames at Y 1, 2 and 3 the new frame is appended out of order, as the last.
    Edit(FrameNode(1, 0), "frame 0 ycoord", "1");
    Edit(FrameNode(1, 0), "frame 0 ycoord", "2");
    EXPECT_DOUBLE_EQ(added.Frames()[0].GetY(), 1);
    EXPECT_DOUBLE_EQ(added.Frames()[1].GetY(), 2);
    main->AddFrame1Click(main->ToolButton10);
    Edit(FrameNode(1, 2), "frame 2 ycoord", "3");
    main->AddFrame1Click(main->ToolButton10);
    ASSERT_EQ(added.Frames().size(), 4u);
    EXPECT_EQ(added.Frames()[3].name, "New Section");
    EXPECT_DOUBLE_EQ(added.Frames()[3].GetY(), 0);
    EXPECT_FALSE(added.FramesAscend());
    // A Y between two others puts it between them.
    Edit(FrameNode(1, 3), "frame 3 ycoord", "1.5");
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(added.FramesAscend());
    EXPECT_DOUBLE_EQ(added.Frames()[1].GetY(), 1.5);
    EXPECT_EQ(Shown(FrameNode(1, 1)), " New Section @ 1.500 m");
    EXPECT_EQ(Shown(FrameNode(1, 3)), " New Section @ 3.000 m");

    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(0), main->Model().PointIndex());
    for (int k = 0; k < 3; ++k) main->DeleteFrame1Click(main->ToolButton12);
    ASSERT_EQ(main->Model().Hull().Appendages()[1].Frames().size(), 1u);
    EXPECT_DOUBLE_EQ(main->Model().Hull().Appendages()[1].Frames()[0].GetY(), 3);
    EXPECT_EQ(Shown(Frames(1)), "Frames [1]");

    main->DeleteAppendage1Click(main->ToolButton9);
    main->DeleteAppendage1Click(main->ToolButton9);
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 0u);
    main->DeleteAppendage1Click(main->ToolButton9);
    EXPECT_EQ(boxes.back(), "No Appendages to Delete...");
    EXPECT_EQ(Shown(Apps()), " Appendages [0]");
}

// No number the inspector shows is a signed zero: the Wigley example's frame 0 holds X just
// below zero, which the table, the frames list, the tree and the status bar show as zeros
// without a sign.
TEST_F(Inspector, NoNumberShownIsASignedZero)
{
    ASSERT_TRUE(main->OpenHull(std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll"));
    const std::regex signedZero("(^|[^0-9.,])-0([.,]0*)?($|[^0-9.,])");
    auto check = [&](const std::string& where, const std::string& text) {
        EXPECT_FALSE(std::regex_search(text, signedZero)) << where << ": " << text;
    };
    main->ExpandAll1Click(nullptr);
    std::function<void(TTreeNode*)> walk = [&](TTreeNode* n) {
        check("the tree", Shown(n));
        for (int k = 0; k < n->Count(); ++k) walk(n->Item(k));
    };
    walk(main->HullTreeView->Items()->Item(0));
    const core::Appendage& a = Hull().Appendages()[0];
    bool negative = false;
    for (unsigned j = 0; j < a.GetFrameCount(); ++j) {
        main->Model().Select(app::Focus::Frame, core::AppendageIndex{0}, core::FrameIndex{j});
        main->ModelInspector->SetActivePageIndex(2);
        main->ModelInspectorChange(main->ModelInspector);
        const core::Section& f = a.Frames()[j];
        for (std::size_t k = 0; k < f.GetOffsetCount(); ++k) {
            negative |= std::signbit(f.Xs()[k]) && std::fabs(f.Xs()[k]) < 0.0005;
            for (int c = 0; c < 3; ++c) check("table row " + std::to_string(k + 1), main->OffsetGrid->Cells(c, int(k) + 1));
        }
        check("the frames list", main->FramesListBox->Items().Get(int(j)));
        for (int p = 0; p < 6; ++p) check("the status bar", Panel(p));
    }
    EXPECT_TRUE(negative) << "no X below zero shown as zero: the case tests nothing";
    // Frame 0's points 12 to 23 read 0.000 in the table.
    main->Model().Select(app::Focus::Frame, core::AppendageIndex{0}, core::FrameIndex{0});
    for (int k = 12; k <= 23 && k < int(a.Frames()[0].GetOffsetCount()); ++k)
        EXPECT_EQ(main->OffsetGrid->Cells(1, k + 1), "0.000") << "point " << k;
}

TEST_F(Inspector, FramesListClickMakesTheFrameCurrentAndKeepsItsMarks)
{
    main->HullTreeView->SetSelected(AppNode(0));
    ClickFramesBox(4);
    main->FramesListBox->SetItemIndex(5);
    main->FramesListBoxClick(main->FramesListBox);
    EXPECT_EQ(int(main->Model().FrameIndex().value), 5);
    EXPECT_EQ(Panel(3), "Frame 5");
    EXPECT_TRUE(main->Model().Marked(core::FrameIndex{4}));
    EXPECT_FALSE(main->Model().Marked(core::FrameIndex{5}));
    EXPECT_TRUE(main->FramesListBox->GetChecked(4));
    EXPECT_FALSE(main->Modified());
}

// The frames list's marks choose the frames the body plan draws grey: they are the view's,
// kept in the selection, never the hull's. A mark changes no hull and leaves it unmodified;
// the hull file has no place for one (a file saved with marks is the file saved without);
// a mark goes with its frame when the frame's Y moves it, and goes when the current
// appendage changes, frames come or go, or another hull is opened.
TEST_F(Inspector, MarksAreTheFramesListsAndNoPartOfTheHull)
{
    const std::string plain = dir.file("plain.hll"), marked = dir.file("marked.hll");
    ASSERT_TRUE(main->Model().Save(plain));
    main->ModelInspector->SetActivePageIndex(1);
    main->ModelInspectorChange(main->ModelInspector);
    main->Model().Select(core::AppendageIndex{0}, core::FrameIndex{5});
    // The grey outlines of the body plan.
    auto grey = [&] {
        constexpr platform::TColor kGrey = 0x808080;
        std::size_t n = 0;
        for (int k = 0; k < main->SectionView->Series().Count(); ++k)
            n += main->SectionView->Series().GetSeries(k).Color() == kGrey;
        return n;
    };
    // Lines 2 and 7 checked in the list, as the user clicks their boxes.
    for (int k : {2, 7}) ClickFramesBox(k);
    EXPECT_TRUE(main->Model().Marked(core::FrameIndex{2}) && main->Model().Marked(core::FrameIndex{7}));
    EXPECT_EQ(grey(), 2u);
    EXPECT_FALSE(main->Modified());
    ASSERT_TRUE(main->Model().Save(marked));
    std::ifstream a(plain, std::ios::binary), b(marked, std::ios::binary);
    const std::string plainText((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string markedText((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_EQ(markedText, plainText);
    // A value changed keeps the marks; a Y that moves frame 2 past frame 4 takes its mark along.
    Edit(FrameNode(0, 3), "appendage 0 frame 3", "Renamed");
    EXPECT_TRUE(main->FramesListBox->GetChecked(2) && main->FramesListBox->GetChecked(7));
    Edit(FrameNode(0, 2), "frame 2 ycoord", "13.5");
    ASSERT_EQ(Barge().Frames()[4].name, "Frame 2");
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(main->FramesListBox->GetChecked(k), k == 4 || k == 7) << k;
        EXPECT_EQ(main->Model().Marked(core::FrameIndex(unsigned(k))), k == 4 || k == 7) << k;
    }
    EXPECT_TRUE(ViewsShowTheSelection());
    // Frames added: the marks go.
    main->AddFrame1Click(main->AddFrame1);
    EXPECT_FALSE(main->Model().Marked(core::FrameIndex{7}));
    EXPECT_FALSE(main->FramesListBox->GetChecked(7));
    // Another appendage: none of its frames is marked.
    ASSERT_TRUE(EditHull([](core::Hullform& h) { return h.MoveAppendage(core::AppendageIndex{0}, 0, 40, 0, true); }));
    main->Model().Select(core::AppendageIndex{0}, core::FrameIndex{1});
    ClickFramesBox(3);
    ASSERT_TRUE(main->Model().Marked(core::FrameIndex{3}));
    main->Model().Select(core::AppendageIndex{1}, core::FrameIndex{1});
    EXPECT_FALSE(main->Model().Marked(core::FrameIndex{3}));
    EXPECT_FALSE(main->FramesListBox->GetChecked(3));
    // The first again: its marks show again; so do none on the other.
    main->Model().Select(core::AppendageIndex{0}, core::FrameIndex{1});
    EXPECT_TRUE(main->Model().Marked(core::FrameIndex{3}));
    EXPECT_TRUE(main->FramesListBox->GetChecked(3));
    EXPECT_EQ(grey(), 1u);
    main->Model().Select(core::AppendageIndex{1}, core::FrameIndex{1});
    EXPECT_FALSE(main->FramesListBox->GetChecked(3));
    // Another hull opened: none either.
    ClickFramesBox(3);
    ASSERT_TRUE(main->Model().Open(marked));
    EXPECT_FALSE(main->Model().Marked(core::FrameIndex{3}));
    EXPECT_EQ(grey(), 0u);
    EXPECT_TRUE(ViewsShowTheSelection());
}

// A command whose edits write and then throw, at each step: the hull is as it was (a file
// saved before and after reads the same), it is not modified, no view is redrawn, and every
// view names the current frame with the values it showed.
TEST_F(Inspector, AnEditThatThrowsLeavesTheHullAndEveryViewAsTheyWere)
{
    using View = app::TMainForm::HullView;
    ShowOffsets(3);
    const std::string before = dir.file("before.hll"), after = dir.file("after.hll");
    ASSERT_TRUE(main->Model().Save(before));
    const std::string cell = main->OffsetGrid->Cells(1, 2), status = Panel(3), tree = Shown(FrameNode(0, 3));
    struct Thrown {};
    const std::vector<std::function<void()>> steps = {
        [&] { (void)main->Model().SetFrameName(core::AppendageIndex{0}, core::FrameIndex{3}, "Renamed"); },
        [&] {
            (void)main->Model().EditFrame(core::AppendageIndex{0}, core::FrameIndex{3},
                                    [](core::SectionShape& s) { return s.SetX(core::OffsetIndex{1}, 9); });
        },
        [&] { main->Model().Select(app::Focus::Frame, core::AppendageIndex{0}, core::FrameIndex{6}); },
        [&] { (void)main->Model().DeleteFrame(core::AppendageIndex{0}, core::FrameIndex{0}); },
        [&] { (void)main->Model().AddAppendage("Keel"); },
        [&] { (void)main->Model().SetHullValue(&core::Hullform::waterDensity, 1.5); },
    };
    for (std::size_t done = 0; done <= steps.size(); ++done) {
        SCOPED_TRACE(done);
        std::vector<unsigned> redraws;
        for (int v = 0; v < int(View::Count); ++v) redraws.push_back(main->Redraws(View(v)));
        EXPECT_THROW(
            main->Model().AsOne([&] {
                for (std::size_t k = 0; k < done; ++k) steps[k]();
                (void)main->Model().EditFrame(core::AppendageIndex{0}, core::FrameIndex{3}, [](core::SectionShape& s) -> bool {
                    s.AddOffset(1, 1);
                    throw Thrown{};
                });
            }),
            Thrown);
        for (int v = 0; v < int(View::Count); ++v) EXPECT_EQ(main->Redraws(View(v)), redraws[std::size_t(v)]) << v;
        EXPECT_FALSE(main->Modified());
        EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{3});
        EXPECT_TRUE(ViewsShowTheSelection());
        EXPECT_EQ(main->OffsetGrid->Cells(1, 2), cell);
        EXPECT_EQ(Panel(3), status);
        EXPECT_EQ(Shown(FrameNode(0, 3)), tree);
        ASSERT_TRUE(main->Model().Save(after));
        std::ifstream a(before, std::ios::binary), b(after, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>()),
                  std::string(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>()));
    }
}

// A frame carries no check mark of its own: the frames list's marks are not the model's.
template <class S>
concept HasCheckMark = requires(S& s) { s.checked; };
static_assert(!HasCheckMark<core::Section> && !HasCheckMark<core::SectionShape>);

// A hull opened while the offsets table shows a frame of many points, its first frame of
// few: what the screen shows of the table is what the table paints now, with no row of the
// frame before left on it.
TEST_F(Inspector, AnOpenedHullLeavesNoRowOfTheFrameBeforeOnTheScreen)
{
    auto hull = [](int points) {
        return [points](core::Hullform& h) {
            core::Appendage& a = hulls::NewHull(h, "Rows", "Rows");
            core::Section s = hulls::NewFrame(0, 0);
            for (int k = 0; k < points; ++k) s.AddOffset(k + 0.5, k * 0.25);
            a.InsertSection(s);
        };
    };
    main->SetBounds(0, 0, 900, 700);
    main->ModelInspector->SetActivePageIndex(2);
    app::TOffsetGrid* grid = main->OffsetGrid;
    // The share of the table's pixels that the screen shows as the table paints them.
    auto shown = [&] {
        const auto own = GrabWindow(grid);
        const auto screen = GrabScreen();
        // The grab is of the whole window, its border and scroll bars too.
        const TPoint at = grid->Parent()->ClientToScreen(Point(grid->Left(), grid->Top()));
        long same = 0, all = 0;
        for (int y = 0; y < own->Height(); ++y)
            for (int x = 0; x < own->Width(); ++x) {
                const int sx = at.X + x, sy = at.Y + y;
                if (sx < 0 || sy < 0 || sx >= screen->Width() || sy >= screen->Height()) continue;
                ++all;
                same += screen->Canvas()->Pixel(sx, sy) == own->Canvas()->Pixel(x, y);
            }
        return all ? double(same) / double(all) : 0.0;
    };
    LoadHull(hull(40));
    ASSERT_EQ(grid->RowCount(), 41);
    // Scrolled to its last rows, the last point current.
    main->Model().SelectPoint(core::OffsetIndex{39});
    main->SetOffsetGridRows(41 - grid->VisibleRowCount(), 40);
    EXPECT_TRUE(ProcessUntil([&] { return shown() == 1.0; }, 20)) << shown();
    LoadHull(hull(3));
    ASSERT_EQ(grid->RowCount(), 4);
    EXPECT_TRUE(ProcessUntil([&] { return shown() == 1.0; }, 20)) << shown();
    // The same with the hull opened while the tree's page shows, the table hidden.
    LoadHull(hull(40));
    ASSERT_TRUE(ProcessUntil([&] { return shown() == 1.0; }, 20)) << shown();
    main->ModelInspector->SetActivePageIndex(0);
    ASSERT_TRUE(ProcessUntil([&] { return !grid->Showing(); }, 20));
    LoadHull(hull(3));
    main->ModelInspector->SetActivePageIndex(2);
    EXPECT_TRUE(ProcessUntil([&] { return grid->Showing() && shown() == 1.0; }, 20)) << shown();
    if (const char* dir = std::getenv("KORVELO_SNAPSHOTS")) {
        GrabScreen()->SaveToFile(std::string(dir) + "/rows-screen.bmp");
        GrabWindow(grid)->SaveToFile(std::string(dir) + "/rows-own.bmp");
    }
}

TEST_F(Inspector, ATypedOffsetIsStoredAndALetterIsRefused)
{
    ShowOffsets(2);
    ASSERT_EQ(main->OffsetGrid->RowCount(), 5);
    EXPECT_EQ(main->OffsetGrid->Cells(1, 2), "5.000");
    TypeCell(1, 2, "7.25");
    EXPECT_DOUBLE_EQ(Barge().Frames()[2].GetX(core::OffsetIndex(1)), 7.25);
    EXPECT_EQ(main->OffsetGrid->Cells(1, 2), "7.250");
    EXPECT_TRUE(main->Modified());
    EXPECT_TRUE(boxes.empty());

    TypeCell(2, 3, "x");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kNumber);
    EXPECT_DOUBLE_EQ(Barge().Frames()[2].GetZ(core::OffsetIndex(2)), 4);
    EXPECT_EQ(main->OffsetGrid->Cells(2, 3), "4.000");
}

// Every edit of a frame's offsets redraws the side and plan views beside the body plan,
// whether they show the one appendage or all of them.
TEST_F(Inspector, OffsetEditsRedrawTheSideAndPlanViews)
{
    auto holds = [](plot::TPlotGraph* v, double h, double z) {
        for (int s = 0; s < v->Series().Count(); ++s) {
            const plot::TPoints& p = v->Series().GetSeries(s);
            for (int k = 0; k < p.Count(); ++k)
                if (std::abs(double(p.GetPoints(k).x) - h) < 0.15 && std::abs(double(p.GetPoints(k).y) - z) < 0.15)
                    return true;
        }
        return false;
    };
    auto press = [this](TShiftState shift, int point, double x, double z) {
        main->Model().SelectPoint(core::OffsetIndex(point));
        plot::TPlotGraph* v = main->SectionView;
        v->SetVisRect(plot::Rect2D(-10, -2, 10, 10));
        v->Render(nullptr);
        const int px = v->WorldToPixelX(x), py = v->WorldToPixelY(z);
        v->MouseDown(mbLeft, shift, px, py);
        v->MouseUp(mbLeft, shift, px, py);
    };
    struct Case {
        const char* what;
        bool allAppendages;
        std::function<void()> edit;
        plot::TPlotGraph* view;
        double y, value;  // frame 2 lies at Y = 6
    } cases[] = {
        {"typed X", false, [&] { TypeCell(1, 1, "-7"); }, main->PlanView, 6, -7},
        {"Shift+click", false, [&] { press(ssShift, 2, 6, 5); }, main->SideView, 6, 5},
        {"Ctrl+click", true, [&] { press(ssCtrl, 0, -2, 8); }, main->SideView, 6, 8},
        {"typed Z", true, [&] { TypeCell(2, 2, "-1.5"); }, main->SideView, 6, -1.5},
    };
    for (const Case& c : cases) {
        if (c.allAppendages) {  // the Hull page draws them all; the Offsets page keeps them
            main->ModelInspector->SetActivePageIndex(0);
            main->ModelInspectorChange(main->ModelInspector);
        }
        ShowOffsets(2);
        ASSERT_FALSE(holds(c.view, c.y, c.value)) << c.what;
        c.edit();
        EXPECT_TRUE(holds(c.view, c.y, c.value)) << c.what;
        EXPECT_GT(c.view->Series().Count(), 0) << c.what;
    }
}

// File > New leaves no appendage or frame to name in the status bar.
TEST_F(Inspector, NewClearsTheNamesInTheStatusBar)
{
    main->HullTreeView->SetSelected(FrameNode(0, 2));
    ASSERT_EQ(Panel(1), "Barge");
    ASSERT_EQ(Panel(3), "Frame 2");
    main->N1Click(nullptr);
    EXPECT_EQ(Panel(1), "");
    EXPECT_EQ(Panel(3), "");
}

TEST_F(Inspector, TheHullSummaryFollowsEveryOffsetEdit)
{
    ShowOffsets(2);
    // Point 2 of frame 2 is (5, 4): raise it, then widen it.
    TypeCell(2, 3, "6.5");
    EXPECT_EQ(Shown(Info(8)), " Max Z = 6.500 m");   // the hull's
    EXPECT_EQ(Shown(Prop(0, 2)), " Max Z = 6.500 m");  // the appendage's
    TypeCell(1, 3, "8");
    EXPECT_EQ(Shown(Info(6)), " Max X = 8.000 m");
    EXPECT_EQ(Shown(Prop(0, 0)), " Max X = 8.000 m");
    // Deleting the point brings the old extents back.
    main->OffsetGrid->SetRowEx(3);
    main->DeletePoint1Click(nullptr);
    EXPECT_EQ(Shown(Info(8)), " Max Z = 4.000 m");
    EXPECT_EQ(Shown(Info(6)), " Max X = 5.000 m");
}

TEST_F(Inspector, AnEditEndedByMovingOnGoesToTheEditedRow)
{
    ShowOffsets(2);
    TypeCell(1, 2, "-3", VK_DOWN);
    EXPECT_EQ(main->OffsetGrid->Row(), 3);
    EXPECT_EQ(int(main->Model().PointIndex().value), 2);
    EXPECT_DOUBLE_EQ(Barge().Frames()[2].GetX(core::OffsetIndex(1)), -3);
    EXPECT_DOUBLE_EQ(Barge().Frames()[2].GetX(core::OffsetIndex(2)), 5);
}

TEST_F(Inspector, OffsetValidationCases)
{
    ShowOffsets(2);
    struct Case {
        std::string typed;
        bool valid;
        double stored;
    } cases[] = {{"1.5", true, 1.5}, {"-2", true, -2}, {" 3 ", true, 3}, {"abc", false, 5}, {"", false, 5},
                 {"1,2,3", false, 5}, {"nan", false, 5}, {"1e999", false, 5}};
    for (const Case& c : cases) {
        (void)Model().EditFrame(core::AppendageIndex{0}, core::FrameIndex{2},
                          [](core::SectionShape& s) { return s.SetX(core::OffsetIndex(1), 5); });
        std::string value = c.typed;
        bool valid = true;
        main->OffsetGridCellValidate(main->OffsetGrid, 1, 2, value, valid);
        EXPECT_EQ(valid, c.valid) << c.typed;
        EXPECT_DOUBLE_EQ(Barge().Frames()[2].GetX(core::OffsetIndex(1)), c.stored) << c.typed;
        EXPECT_DOUBLE_EQ(Barge().Frames()[2].GetX(core::OffsetIndex(0)), -5) << c.typed;
    }
    // A row past the frame's points is refused.
    std::string value = "1";
    bool valid = true;
    main->OffsetGridCellValidate(main->OffsetGrid, 1, 9, value, valid);
    EXPECT_FALSE(valid);
}

TEST_F(Inspector, InsertAndDeletePoint)
{
    ShowOffsets(2);
    main->OffsetGrid->SetRowEx(3);  // point 2 of (-5,0) (5,0) (5,4) (-5,4)
    main->InsertPoint1Click(main->InsertPoint1);
    const core::Section& f = Barge().Frames()[2];
    ASSERT_EQ(f.GetOffsetCount(), 5u);
    EXPECT_DOUBLE_EQ(f.GetX(core::OffsetIndex(2)), 5);
    EXPECT_DOUBLE_EQ(f.GetZ(core::OffsetIndex(2)), 2);
    EXPECT_EQ(main->OffsetGrid->Row(), 3);
    EXPECT_EQ(main->OffsetGrid->RowCount(), 6);

    // The last point takes a point between it and the one before.
    main->OffsetGrid->SetRowEx(5);
    main->InsertPoint1Click(main->InsertPoint1);
    ASSERT_EQ(f.GetOffsetCount(), 6u);
    EXPECT_DOUBLE_EQ(f.GetX(core::OffsetIndex(4)), 0);
    EXPECT_DOUBLE_EQ(f.GetZ(core::OffsetIndex(4)), 4);
    EXPECT_EQ(int(main->Model().PointIndex().value), 4);

    main->InsertAtMidpoint1->Click();
    EXPECT_FALSE(main->InsertAtMidpoint1->Checked());
    main->OffsetGrid->SetRowEx(1);
    main->InsertPoint1Click(main->InsertPoint1);
    ASSERT_EQ(f.GetOffsetCount(), 7u);
    EXPECT_DOUBLE_EQ(f.GetX(core::OffsetIndex(0)), 0);
    EXPECT_DOUBLE_EQ(f.GetX(core::OffsetIndex(1)), -5);

    // Emptied, the frame takes a first point again.
    for (int k = 0; k < 7; ++k) {
        main->OffsetGrid->SetRowEx(1);
        main->DeletePoint1Click(main->DeletePoint1);
    }
    EXPECT_EQ(f.GetOffsetCount(), 0u);
    EXPECT_EQ(main->OffsetGrid->RowCount(), 2);
    main->InsertPoint1Click(main->InsertPoint1);
    ASSERT_EQ(f.GetOffsetCount(), 1u);
    EXPECT_EQ(main->OffsetGrid->Cells(1, 1), "0.000");
    EXPECT_TRUE(main->Modified());
}

// A page switch leaves the table's current row on the current point, whatever pages it
// passes: the highlighted row is the point, and Delete Point deletes that row's point.
TEST_F(Inspector, APageSwitchHighlightsTheCurrentPointAndDeletePointDeletesIt)
{
    const std::vector<std::vector<int>> paths = {{1, 2}, {0, 2}, {2}, {1, 0, 1, 2}, {0, 1}};
    for (const std::vector<int>& pages : paths) {
        std::string trace;
        for (int p : pages) trace += std::to_string(p) + " ";
        SCOPED_TRACE("pages " + trace);
        LoadHull(hulls::MakeWigley);
        ShowOffsets(0);
        main->OffsetGrid->SetRowEx(4);  // point 3 of frame 0, Z 0.75
        ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{3});
        for (int p : pages) {
            main->ModelInspector->SetActivePageIndex(p);
            main->ModelInspectorChange(main->ModelInspector);
        }
        const core::Section& f = main->Model().Hull().Appendages()[0].Frames()[0];
        const core::OffsetIndex point = Model().PointIndex();
        const int row = main->OffsetGrid->Row();
        ASSERT_EQ(row, app::RowOfPoint(point));
        // A switch through the tree's page shows the whole hull, from the first point.
        EXPECT_EQ(point, core::OffsetIndex{std::find(pages.begin(), pages.end(), 0) == pages.end() ? 3u : 0u});
        const std::string x = main->OffsetGrid->Cells(1, row), z = main->OffsetGrid->Cells(2, row);
        char wanted[64];
        std::snprintf(wanted, sizeof wanted, "%.3f", f.GetZ(point));
        ASSERT_EQ(z, wanted);
        std::vector<double> zs = f.Zs();
        zs.erase(zs.begin() + point.value);
        main->DeletePoint1Click(main->DeletePoint1);
        EXPECT_EQ(f.Zs(), zs) << "deleted another point than row " << row << " (" << x << ", " << z << ")";
        EXPECT_EQ(main->OffsetGrid->Row(), app::RowOfPoint(Model().PointIndex()));
    }
}

// A node of the tree chosen sets the first point current, whether or not it changes the
// current element or the focus: the table highlights it, and Delete Point deletes it.
TEST_F(Inspector, ANodeChosenInTheTreeHighlightsTheFirstPoint)
{
    const struct {
        const char* name;
        std::function<TTreeNode*()> node;
    } nodes[] = {
        {"the density", [&] { return main->InfoNode->Item(0); }},
        {"the hull", [&] { return main->HullNode; }},
        {"the appendage", [&] { return AppNode(0); }},
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.name);
        LoadHull(hulls::MakeBoxBarge);
        ShowOffsets(2);
        main->OffsetGrid->SetRowEx(3);  // point 2 of (-5,0) (5,0) (5,4) (-5,4)
        ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{2});
        main->HullTreeView->SetSelected(n.node());
        ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{0});
        EXPECT_EQ(main->OffsetGrid->Row(), app::RowOfPoint(core::OffsetIndex{0}));
        const core::Section& f = *Model().Frame();
        std::vector<double> zs = f.Zs();
        zs.erase(zs.begin());
        main->DeletePoint1Click(main->DeletePoint1);
        EXPECT_EQ(f.Zs(), zs);
        EXPECT_EQ(main->OffsetGrid->Row(), app::RowOfPoint(Model().PointIndex()));
    }
}

TEST_F(Inspector, DeletingTheLastPointMakesThePointBeforeItCurrent)
{
    ShowOffsets(2);
    main->OffsetGrid->SetRowEx(4);
    main->DeletePoint1Click(main->DeletePoint1);
    EXPECT_EQ(Barge().Frames()[2].GetOffsetCount(), 3u);
    EXPECT_EQ(int(main->Model().PointIndex().value), 2);
    EXPECT_EQ(main->OffsetGrid->RowCount(), 4);
    EXPECT_EQ(main->OffsetGrid->Row(), 3);
}

// ---------------------------------------------------------------- what the views show

namespace {

constexpr TColor kRed = 0x0000FF;

int RedPixels(plot::TPlotGraph* v)
{
    v->SetVisRect(plot::Rect2D(-8, -2, 8, 6));
    v->Render(nullptr);
    TBitmap& b = *v->Bitmap();
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Canvas()->Pixel(x, y) == kRed) ++n;
    return n;
}

// The X of series s's point k in view v.
double SeriesX(plot::TPlotGraph* v, int s, int k) { return double(v->Series().GetSeries(s).GetPoints(k).x); }

}  // namespace

TEST_F(Inspector, TheSelectedFrameIsDrawnRedAndActiveOffEmptiesTheViews)
{
    main->HullTreeView->SetSelected(FrameNode(0, 2));
    plot::TPlotGraph* body = main->SectionView;
    ASSERT_EQ(body->Series().Count(), 11);
    EXPECT_EQ(body->Series().GetSeries(2).Color(), kRed);
    EXPECT_NE(body->Series().GetSeries(3).Color(), kRed);
    EXPECT_GT(RedPixels(body), 50);

    ClickLink(Prop(0, 6), "appendage 0 active");
    EXPECT_EQ(main->SectionView->Series().Count(), 0);
    EXPECT_EQ(main->PlanView->Series().Count(), 0);
    EXPECT_EQ(main->SideView->Series().Count(), 0);
    ClickLink(Prop(0, 6), "appendage 0 active");
    EXPECT_GT(main->SideView->Series().Count(), 0);
}

TEST_F(Inspector, ATypedOffsetRedrawsTheBodyPlan)
{
    ShowOffsets(2);
    plot::TPlotGraph* body = main->SectionView;
    ASSERT_GT(body->Series().Count(), 0);
    const int last = body->Series().Count() - 1;
    EXPECT_DOUBLE_EQ(SeriesX(body, last, 1), 5);
    TypeCell(1, 2, "2.5");
    ASSERT_GT(body->Series().Count(), 0);
    EXPECT_DOUBLE_EQ(SeriesX(body, body->Series().Count() - 1, 1), 2.5);
}

namespace {

// The Ys 0, 2, ..., 40 of the Wigley hull's frames with others put in and added after.
std::vector<double> WigleyYs(std::vector<double> between, std::vector<double> after = {}, std::vector<double> left = {})
{
    std::vector<double> ys = std::move(between);
    for (int k = 0; k <= 20; ++k)
        if (std::find(left.begin(), left.end(), 2.0 * k) == left.end()) ys.push_back(2.0 * k);
    std::sort(ys.begin(), ys.end());
    ys.insert(ys.end(), after.begin(), after.end());
    return ys;
}

}  // namespace

// A Y typed in the tree for a frame, added with Add Frame or not, puts it where its Y
// belongs among the frames in order, whatever the frames still at Y 0 after them; a Y
// another frame holds is refused and the user is told why. After each edit the tree, the
// frames list and the model show the same frames in the same order, each with its own
// offsets, and the other appendages are left alone.
TEST_F(Inspector, TypedYsPlaceFramesAmongTheOthers)
{
    const std::string kTaken = "A frame of this appendage already lies at Y = ";
    struct Step {
        int node;
        const char* typed;
        std::vector<double> ys;  // after the edit
        std::string message;     // shown by the edit, if any
        bool addFrame = false;   // Add Frame is chosen first
        std::vector<std::string> names = {};  // after the edit, when given
    };
    struct Case {
        const char* what;
        std::function<void()> setup;  // the hull, with the appendage edited current
        std::vector<Step> steps;
        int app = 0;  // the appendage edited
    };
    auto wigley = [&](int added) {
        return [this, added] {
            LoadHull(hulls::MakeWigley);
            main->Model().Select(core::AppendageIndex(0), main->Model().FrameIndex(), main->Model().PointIndex());
            for (int k = 0; k < added; ++k) main->AddFrame1Click(main->AddFrame1);
        };
    };
    auto body = [&](std::vector<std::pair<const char*, double>> frames, int added) {
        return [this, frames, added] {
            LoadHull([&](core::Hullform& h) {
                core::Appendage& a = hulls::NewHull(h, "Hull", "Body");
                double half = 0.5;
                for (auto [name, y] : frames) {
                    core::Section s;
                    s.name = name;
                    s.SetY(y);
                    for (auto [x, z] : {std::pair{half, 0.0}, {half, 1.0}, {-half, 1.0}, {-half, 0.0}})
                        s.AddOffset(x, z);
                    a.InsertSection(s);
                    half += 0.5;
                }
            });
            main->Model().Select(core::AppendageIndex(0), main->Model().FrameIndex(), main->Model().PointIndex());
            for (int k = 0; k < added; ++k) main->AddFrame1Click(main->AddFrame1);
        };
    };
    const Case cases[] = {
        {"one added, to 5", wigley(1), {{21, "5", WigleyYs({5}), ""}}},
        {"the last of two added, to 5, then the other to 41", wigley(2),
         {{22, "5", WigleyYs({5}, {0}), ""}, {22, "41", WigleyYs({5, 41}), ""}}},
        {"the first of two added, to 7, then the other to 1", wigley(2),
         {{21, "7", WigleyYs({7}, {0}), ""}, {22, "1", WigleyYs({7, 1}), ""}}},
        {"three added, to 5, -3 and 41", wigley(3),
         {{23, "5", WigleyYs({5}, {0, 0}), ""},
          {23, "-3", WigleyYs({5, -3}, {0}), ""},
          {23, "41", WigleyYs({5, -3, 41}), ""}}},
        {"three added, to 39, 0.5 and 12.5", wigley(3),
         {{22, "39", WigleyYs({39}, {0, 0}), ""},
          {22, "0.5", WigleyYs({39, 0.5}, {0}), ""},
          {23, "12.5", WigleyYs({39, 0.5, 12.5}), ""}}},
        {"added, to the Y of a frame in order", wigley(2), {{22, "2", WigleyYs({}, {0, 0}), kTaken + "2.000 m."}}},
        {"added, to the Y of the first frame", wigley(2), {{22, "0", WigleyYs({}, {0, 0}), kTaken + "0.000 m."}}},
        {"added, to minus 0", wigley(1), {{21, "-0", WigleyYs({}, {0}), kTaken + "0.000 m."}}},
        {"added, to the Y of the last frame", wigley(2), {{22, "40", WigleyYs({}, {0, 0}), kTaken + "40.000 m."}}},
        {"added, to the Y of a frame placed before", wigley(2),
         {{22, "5", WigleyYs({5}, {0}), ""}, {22, "5", WigleyYs({5}, {0}), kTaken + "5.000 m."}}},
        {"frames in order, to the Ys of the last and the first", wigley(0),
         {{5, "40", WigleyYs({}), kTaken + "40.000 m."}, {20, "0", WigleyYs({}), kTaken + "0.000 m."}}},
        {"added, past every frame", wigley(1), {{21, "45", WigleyYs({}, {45}), ""}}},
        {"added, before every frame", wigley(1), {{21, "-3", WigleyYs({-3}), ""}}},
        {"added, just past a frame", wigley(1), {{21, "2.0000001", WigleyYs({2.0000001}), ""}}},
        {"added, not a number", wigley(2),
         {{22, "abc", WigleyYs({}, {0, 0}), kNumber}, {22, "?", WigleyYs({}, {0, 0}), kNumber}}},
        {"in order, to its own Y", wigley(0), {{5, "10", WigleyYs({}), ""}}},
        {"in order, in place and then on", wigley(0),
         {{5, "10.5", WigleyYs({10.5}, {}, {10}), ""}, {5, "15", WigleyYs({15}, {}, {10}), ""}}},
        {"the first, past every frame", wigley(0), {{0, "41", WigleyYs({41}, {}, {0}), ""}}},
        {"three bodies, one moved about", body({{"A", 0}, {"B", 2}, {"C", 4}}, 0),
         {{1, "3", {0, 3, 4}, ""}, {1, "5", {0, 4, 5}, ""}, {2, "-1", {-1, 0, 4}, ""}, {0, "0", {-1, 0, 4}, kTaken + "0.000 m."}}},
        {"added to frames at 1, 2 and 3, to 0", body({{"A", 1}, {"B", 2}, {"C", 3}}, 1), {{3, "0", {0, 1, 2, 3}, ""}}},
        {"an appendage added: its only frame, then a frame added to it",
         [&] {
             wigley(0)();
             main->AddAppendage1Click(main->AddAppendage1);
         },
         {{0, "7", {7}, "", false, {"Blank Frame"}},
          {1, "7", {7, 0}, kTaken + "7.000 m.", true, {"Blank Frame", "New Section"}},
          {1, "3", {3, 7}, "", false, {"New Section", "Blank Frame"}},
          {0, "3.0", {3, 7}, "", false, {"New Section", "Blank Frame"}}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        ASSERT_EQ(int(main->Model().AppendageIndex().value), c.app);
        const core::Appendage& a = main->Model().Hull().Appendages().at(std::size_t(c.app));
        std::vector<std::size_t> counts;
        for (const core::Appendage& other : main->Model().Hull().Appendages()) counts.push_back(other.Frames().size());
        std::map<std::string, std::vector<double>> offsets;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string("frame ") + std::to_string(s.node) + " to " + s.typed);
            if (s.addFrame) {
                main->AddFrame1Click(main->AddFrame1);
                ++counts[std::size_t(c.app)];
            }
            for (const core::Section& f : a.Frames()) offsets.emplace(f.name, f.Xs());
            boxes.clear();
            const std::string href = "frame " + std::to_string(s.node) + " ycoord";
            Edit(FrameNode(c.app, s.node), href, s.typed);
            if (s.message.empty()) {
                EXPECT_TRUE(boxes.empty()) << boxes.front();
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0], s.message);
            }
            std::vector<double> ys;
            for (const core::Section& f : a.Frames()) ys.push_back(f.GetY());
            EXPECT_EQ(ys, s.ys);
            if (!s.names.empty()) {
                std::vector<std::string> names;
                for (const core::Section& f : a.Frames()) names.push_back(f.name);
                EXPECT_EQ(names, s.names);
            }
            // The tree, the frames list and the model agree.
            ASSERT_EQ(Frames(c.app)->Count(), int(a.Frames().size()));
            ASSERT_EQ(main->FramesListBox->Items().Count(), int(a.Frames().size()));
            EXPECT_EQ(Shown(Frames(c.app)), "Frames [" + std::to_string(a.Frames().size()) + "]");
            for (std::size_t k = 0; k < a.Frames().size(); ++k) {
                const core::Section& f = a.Frames()[k];
                SCOPED_TRACE(k);
                // A Y that was no number: the frame's text again, without its picture.
                if (s.message == kNumber && int(k) == s.node) {
                    EXPECT_EQ(FrameNode(c.app, int(k))->Text(),
                              "<A href=\"appendage " + std::to_string(c.app) + " frame " + std::to_string(k) +
                                  "\" class=\"EDIT\">" + f.name + "</A> @ <A href=\"frame " + std::to_string(k) +
                                  " ycoord\" class=\"EDIT\">" + base::FormatFloat("0.000", f.GetY()) + "</A> m");
                } else {
                    EXPECT_EQ(Shown(FrameNode(c.app, int(k))), " " + f.name + " @ " + base::FormatFloat("0.000", f.GetY()) + " m");
                }
                EXPECT_EQ(main->FramesListBox->Items().Get(int(k)).rfind(f.name + ": Y = ", 0), 0u);
                EXPECT_EQ(f.Xs(), offsets[f.name]);
            }
        }
        for (std::size_t i = 0; i < main->Model().Hull().Appendages().size(); ++i)
            EXPECT_EQ(main->Model().Hull().Appendages()[i].Frames().size(), counts.at(i)) << "appendage " << i;
    }
}

// Frames added and placed by typed Ys are saved where they stand: File > Save, New and
// File > Open bring each back in its place, with its name and its offsets.
TEST_F(Inspector, FramesPlacedByTypedYsComeBackInPlaceFromTheFile)
{
    LoadHull(hulls::MakeWigley);
    main->Model().Select(core::AppendageIndex(0), main->Model().FrameIndex(), main->Model().PointIndex());
    for (int k = 0; k < 3; ++k) main->AddFrame1Click(main->AddFrame1);
    for (const char* typed : {"5", "-3", "41"}) Edit(FrameNode(0, 23), "frame 23 ycoord", typed);
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    const std::vector<core::Section> placed = main->Model().Hull().Appendages().at(0).Frames();
    ASSERT_EQ(placed.size(), 24u);
    ASSERT_EQ(placed.front().GetY(), -3);
    ASSERT_EQ(placed.back().GetY(), 41);

    const std::string path = dir.file("w84.hll");
    AnswerDialog(path);
    main->Save1->Click();
    main->N1Click(main->New1);
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 0u);
    AnswerDialog(path);
    main->Open1->Click();
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    const core::Appendage& a = main->Model().Hull().Appendages()[0];
    ASSERT_EQ(a.Frames().size(), placed.size());
    std::vector<double> added;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        SCOPED_TRACE(k);
        const core::Section& f = a.Frames()[k];
        EXPECT_EQ(f.name, placed[k].name);
        EXPECT_EQ(f.GetY(), placed[k].GetY());
        EXPECT_EQ(f.Xs(), placed[k].Xs());
        EXPECT_EQ(f.Zs(), placed[k].Zs());
        if (f.name == "New Section") {
            added.push_back(f.GetY());
            EXPECT_EQ(f.Xs(), std::vector<double>{0});
            EXPECT_EQ(f.Zs(), std::vector<double>{0});
        }
        EXPECT_EQ(Shown(FrameNode(0, int(k))), " " + f.name + " @ " + base::FormatFloat("0.000", f.GetY()) + " m");
    }
    EXPECT_EQ(added, (std::vector<double>{-3, 5, 41}));
    EXPECT_EQ(Shown(Frames(0)), "Frames [24]");
}

// Every command that changes the hull does it through the model, which tells each view once:
// the tree, the frames list, the offsets table, the 2D views, the 3D view and the status bar
// each redraw once, and the test calls no redraw of its own. A refused edit redraws nothing.
// Every change sets the modified flag through the model; a refusal, a new selection, a save,
// an open and New leave it clear.
TEST_F(Inspector, EveryCommandRedrawsEachViewOnce)
{
    using View = app::TMainForm::HullView;
    const View views[] = {View::Tree, View::FramesList, View::Offsets, View::Views2D, View::View3D, View::StatusBar};
    const std::string app = dir.file("barge.app"), hll = dir.file("barge.hll"), gf = dir.file("barge.gf");
    ASSERT_TRUE(Barge().SaveAppFile(app));
    ASSERT_TRUE(Hull().SaveHullFile(hll));
    ASSERT_TRUE(Hull().ExportGfFile(gf));
    app::EnsureAppForms();
    // Copies of the current frame (of 0) or appendage (of 1), each 40 m further along Y.
    auto array = [&](int of, const char* count) {
        // Shown, it takes the current element.
        main->ElementArray1->Click();
        app::ArrayDialog->SelectionRadioGroup->SetItemIndex(of);
        app::ArrayDialog->CopyCountEdit->SetText(count);
        app::ArrayDialog->YEdit->SetFloat(40);
        app::ArrayDialog->ExecuteBtnClick(nullptr);
    };
    struct Case {
        const char* what;
        std::function<void()> command;
        unsigned redraws = 1;  // of each view
        bool selection = false;  // a new current frame: only the views that show it redraw
        std::function<void()> before = {};  // done before the redraws are counted
        std::function<void()> after = {};   // what the views show after it
    };
    // The node an edit is typed into, selected first as the user selects it.
    auto select = [&](std::function<TTreeNode*()> node) { return [this, node] { main->HullTreeView->SetSelected(node()); }; };
    // A click on a line of the frames list, as the user clicks it.
    auto clickFrame = [&](int k) {
        main->FramesListBox->SetItemIndex(k);
        main->FramesListBox->OnClick(main->FramesListBox);
    };
    const Case cases[] = {
        {"Add Appendage", [&] { main->AddAppendage1Click(main->AddAppendage1); }},
        {"Add Frame", [&] { main->AddFrame1Click(main->AddFrame1); }},
        {"Delete Frame", [&] { main->DeleteFrame1Click(main->DeleteFrame1); }},
        {"Delete Appendage", [&] { main->DeleteAppendage1Click(main->DeleteAppendage1); }},
        // The new last appendage deleted: the one before it becomes current, its node selected.
        {"Delete Appendage of two", [&] { main->DeleteAppendage1Click(main->DeleteAppendage1); }, 1, false,
         [&] { main->AddAppendage1Click(main->AddAppendage1); }},
        {"hull name typed", [&] { Edit(main->HullTreeView->Items()->Item(0), "hull name", "Renamed"); }, 1, false,
         select([&] { return main->HullTreeView->Items()->Item(0); })},
        {"density typed", [&] { Edit(Info(0), "density", "1.1"); }, 1, false, select([&] { return Info(0); })},
        {"density 0 refused", [&] { Edit(Info(0), "density", "0"); }, 0, false, select([&] { return Info(0); })},
        {"appendage name typed", [&] { Edit(AppNode(0), "appendage 0 name", "Keel"); }, 1, false,
         select([&] { return AppNode(0); })},
        {"frame Y typed", [&] { Edit(FrameNode(0, 2), "frame 2 ycoord", "7.5"); }, 1, false,
         [&] { main->HullTreeView->SetSelected(FrameNode(0, 2)); }},
        {"Active clicked", [&] { main->HullTreeViewChange(main->HullTreeView, Prop(0, 6), true); }},
        // Of another appendage than the current one: it becomes current, and the 2D views show
        // every active appendage (the other one only, its outline with no frame marked red).
        {"Active of another appendage clicked",
         [&] { main->HullTreeViewChange(main->HullTreeView, Prop(0, 6), true); }, 1, false,
         [&] {
             array(1, "1");
             main->Model().Select(core::AppendageIndex{1}, core::FrameIndex{0});
         },
         [&] {
             EXPECT_EQ(main->Model().AppendageIndex().value, 0u);
             ASSERT_EQ(main->SideView->Series().Count(), 1);
             EXPECT_NE(main->SideView->Series().GetSeries(0).Color(), 0x0000FFu);
         }},
        {"offset typed",
         [&] {
             std::string value = "4.5";
             bool valid = true;
             main->OffsetGridCellValidate(main->OffsetGrid, 1, 2, value, valid);
             EXPECT_TRUE(valid);
         }},
        {"Insert Point", [&] { main->InsertPoint1Click(main->InsertPoint1); }},
        {"Delete Point", [&] { main->DeletePoint1Click(main->DeletePoint1); }},
        {"frame array", [&] { array(0, "2"); }},
        {"appendage array", [&] { array(1, "1"); }},
        {"split", [&] {
             main->Split1->Click();  // shown, it takes the current frame
             app::SplitDialog->SplitYBtnClick(nullptr);
         }},
        {"transform", [&] {
             app::TransformDialog->SelectionRadioGroup->SetItemIndex(2);
             app::TransformDialog->OperationRadioGroup->SetItemIndex(1);
             app::TransformDialog->ExecuteBtnClick(nullptr);
         }},
        {"appendage import", [&] {
             AnswerDialog(app);
             main->Appendage1Click(main->Appendage1);
         }},
        {"GF import", [&] {
             AnswerDialog(gf);
             main->GFFile1Click(main->GFFile1);
         }},
        {"Open", [&] {
             AnswerDialog(hll);
             main->Open1Click(main->Open1);
         }},
        {"New", [&] { main->N1Click(main->New1); }},
        // No change of the hull: nothing is redrawn.
        {"Save", [&] {
             AnswerDialog(dir.file("saved-again.hll"));
             main->Save1Click(main->Save1);
         }, 0},
        {"a frame picked in the split dialog",
         [&] {
             app::SplitDialog->FrameComboBox->SetItemIndex(3);
             app::SplitDialog->FrameComboBoxChange(app::SplitDialog->FrameComboBox);
         },
         1, true, [&] { main->Split1->Click(); }},
        {"a frame clicked in the frames list", [&] { clickFrame(4); }, 1, true},
        {"the current frame clicked again", [&] { clickFrame(int(main->Model().FrameIndex().value)); }, 0},
    };
    auto showsSelection = [](View v) { return v == View::Offsets || v == View::Views2D || v == View::StatusBar; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::MakeBoxBarge);
        if (c.before) c.before();
        boxes.clear();
        std::map<View, unsigned> before;
        for (View v : views) before[v] = main->Redraws(v);
        c.command();
        for (View v : views)
            EXPECT_EQ(main->Redraws(v) - before[v], !c.selection || showsSelection(v) ? c.redraws : 0u) << int(v);
        const std::string what = c.what;
        const bool changes = c.redraws > 0 && !c.selection && what != "Open" && what != "New";
        EXPECT_EQ(main->Modified(), changes);
        if (c.redraws > 0) {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        }
        if (c.after) c.after();
    }
}

// One command that changes every appendage is one change: each view redraws once, for ten
// appendages as for a thousand.
TEST_F(Inspector, AChangeOfEveryAppendageRedrawsEachViewOnce)
{
    using View = app::TMainForm::HullView;
    for (unsigned count : {10u, 1000u}) {
        SCOPED_TRACE(count);
        LoadHull([&](core::Hullform& h) {
            hulls::MakeBoxBarge(h);
            const core::Appendage barge = h.Appendages()[0];
            for (unsigned k = 1; k < count; ++k) h.AppendAppendage(barge);
        });
        ASSERT_EQ(Hull().GetAppendageCount(), count);
        std::vector<unsigned> before;
        for (int v = 0; v < int(View::Count); ++v) before.push_back(main->Redraws(View(v)));
        ASSERT_TRUE(EditHull([](core::Hullform& h) { return h.Scale(2, 1, 1); }));
        for (int v = 0; v < int(View::Count); ++v) EXPECT_EQ(main->Redraws(View(v)) - before[std::size_t(v)], 1u) << v;
    }
}

// A click on an appendage's name and the rename typed into it are two actions of the user,
// each redrawing once: the click shows the appendage in the views that show the current
// element (the tree and the 3D view as they were), the rename redraws every view once.
TEST_F(Inspector, AClickOnANameThenItsRenameRedrawEachViewOnceEach)
{
    using View = app::TMainForm::HullView;
    LoadHull([](core::Hullform& h) {
        hulls::MakeBoxBarge(h);
        h.AppendAppendage(h.Appendages()[0]);
    });
    std::vector<unsigned> counts(static_cast<std::size_t>(View::Count));
    auto redrawn = [&](View v) { return main->Redraws(v) - counts[std::size_t(v)]; };
    auto count = [&] {
        for (int v = 0; v < int(View::Count); ++v) counts[std::size_t(v)] = main->Redraws(View(v));
    };
    count();
    ClickLink(AppNode(0), "appendage 0 name");
    for (View v : {View::Tree, View::View3D}) EXPECT_EQ(redrawn(v), 0u) << int(v);
    for (View v : {View::FramesList, View::Offsets, View::Views2D, View::StatusBar}) EXPECT_LE(redrawn(v), 1u) << int(v);
    EXPECT_EQ(redrawn(View::Views2D), 1u);  // from the whole hull to the appendage
    count();
    main->HullTreeView->ControlUpdate(main->HullTreeView, "appendage 0 name", "Keel");
    for (int v = 0; v < int(View::Count); ++v) EXPECT_EQ(redrawn(View(v)), 1u) << v;
    EXPECT_EQ(Hull().Appendages()[0].name, "Keel");
    EXPECT_EQ(main->StatusBar->Panels()[1]->Text(), "Keel");
}

// Expand All, Collapse All, a rebuild, the add and delete commands, a frame node selected
// and a rename on a hull of many one-frame appendages lay the tree's rows out a few times
// at most: four times the appendages cost about four times the rows listed and measured.
// Expanding or collapsing redraws no view but the tree, and Expand All makes only the
// frames' nodes.
TEST_F(Inspector, CommandsOfManyNodesLayTheRowsOutOnce)
{
    using View = app::TMainForm::HullView;
    // A hull file of `count` appendages of one frame of three offsets.
    auto open = [&](int count) {
        std::string text = "<HULL>\r\n<HULL_NAME>\r\nMany\r\n</HULL_NAME>\r\n";
        for (int i = 0; i < count; ++i)
            text += "<APPENDAGE>\r\n<APPENDAGE_NAME>\r\nA" + std::to_string(i) +
                    "\r\n</APPENDAGE_NAME>\r\n<SECTION>\r\n<SECTION_NAME>\r\nF\r\n</SECTION_NAME>\r\n"
                    "<YCOORD> 1 </YCOORD>\r\n<OFFSET_COUNT> 3 </OFFSET_COUNT>\r\n<OFFSETS>\r\n0 0\r\n1 0\r\n0 1\r\n"
                    "</OFFSETS>\r\n</SECTION>\r\n</APPENDAGE>\r\n";
        text += "</HULL>\r\n";
        const std::string path = dir.file("many-" + std::to_string(count) + ".hll");
        std::ofstream(path, std::ios::binary) << text;
        MarkSaved();
        ASSERT_TRUE(main->OpenHull(path));
        ASSERT_EQ(main->Model().Hull().GetAppendageCount(), std::size_t(count));
    };
    struct Work {
        std::size_t layouts, listed, measured, texts, made, views;
    };
    enum Step { kExpandAll, kCollapseAll, kRebuild, kRename, kAddAppendage, kDeleteAppendage, kAddFrame, kDeleteFrame,
                kSelectFrame };
    auto command = [&](int count, Step step) {
        open(count);
        if (step != kExpandAll) main->ExpandAll1Click(main->ExpandAll1);
        const auto before = main->HullTreeView->LayoutWork();
        const std::size_t viewsBefore = main->Redraws(View::Views2D);
        switch (step) {
        case kExpandAll: main->ExpandAll1Click(main->ExpandAll1); break;
        case kCollapseAll: main->CollapseAll1Click(main->CollapseAll1); break;
        case kRebuild: main->BuildHullTree(); break;
        case kRename: Edit(AppNode(0), "appendage 0 name", "Renamed"); break;
        case kAddAppendage: main->AddAppendage1->Click(); break;
        case kDeleteAppendage: main->Model().Select(core::AppendageIndex(count / 2), core::FrameIndex(0)); main->DeleteAppendage1->Click(); break;
        case kAddFrame: main->Model().Select(core::AppendageIndex(count / 2), core::FrameIndex(0)); main->AddFrame1->Click(); break;
        case kDeleteFrame: main->Model().Select(core::AppendageIndex(count / 2), core::FrameIndex(0)); main->DeleteFrame1->Click(); break;
        case kSelectFrame: main->SelectFrameNode(core::AppendageIndex(count - 1), core::FrameIndex(0)); break;
        }
        const auto after = main->HullTreeView->LayoutWork();
        if (step == kExpandAll || step == kCollapseAll) {
            // Every node of the hull is shown, or none below the hull's.
            const int rows = 1 + 13 + 1 + count * (1 + 1 + 8 + 1 + 1);
            EXPECT_EQ(main->HullTreeView->Items()->Count(), rows);
            EXPECT_EQ(AppNode(count - 1)->Item(1)->Expanded(), step == kExpandAll);
        }
        return Work{after.layouts - before.layouts,           after.rowsListed - before.rowsListed,
                    after.rowsMeasured - before.rowsMeasured, after.textsMeasured - before.textsMeasured,
                    after.nodesMade - before.nodesMade,       main->Redraws(View::Views2D) - viewsBefore};
    };
    const struct {
        const char* what;
        Step step;
        std::size_t texts;  // node texts measured at most, 0: any number
        // Layouts at most: a change of the hull's structure rebuilds the tree (collapsed),
        // then shows the node it selects; each as one change of the rows.
        std::size_t layouts;
    } steps[] = {{"Expand All", kExpandAll, 0, 3},
                 {"Collapse All", kCollapseAll, 0, 3},
                 {"rebuild", kRebuild, 0, 3},
                 {"Add Appendage", kAddAppendage, 0, 4},
                 {"Delete Appendage", kDeleteAppendage, 0, 4},
                 {"Add Frame", kAddFrame, 0, 4},
                 {"Delete Frame", kDeleteFrame, 0, 4},
                 {"a frame node selected", kSelectFrame, 0, 3},
                 {"a rename", kRename, 4, 3}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const Work small = command(250, s.step), large = command(1000, s.step);
        EXPECT_LE(large.layouts, s.layouts);
        EXPECT_LE(small.layouts, s.layouts);
        EXPECT_LE(large.listed, 5 * std::max<std::size_t>(small.listed, 1));
        EXPECT_LE(large.measured, 5 * std::max<std::size_t>(small.measured, 1));
        EXPECT_LE(large.texts, 5 * std::max<std::size_t>(small.texts, 1));
        if (s.texts) {
            EXPECT_LE(large.texts, s.texts);
        }
        if (s.step == kExpandAll || s.step == kCollapseAll) {
            EXPECT_EQ(large.views, 0u);
            EXPECT_EQ(small.views, 0u);
        }
        // Expand All makes the frames' nodes, one an appendage.
        if (s.step == kExpandAll) {
            EXPECT_EQ(large.made, 1000u);
            EXPECT_EQ(small.made, 250u);
        }
        // A few layouts of the whole tree at most.
        EXPECT_LE(large.listed, 4u * (15 + 12 * 1000));
    }
    EXPECT_EQ(main->Model().Hull().Appendages()[0].name, "Renamed");
}

// Opening a hull and Expand All walk its frames for their extents a few times in all,
// not once for each extent shown: the tree's hull and appendage values, the log's summary
// and the views' zoom each take all six in one walk. Four times the frames, about four
// times the frames walked; the extents shown are those of the single getters.
TEST_F(Inspector, OpeningAHullWalksItsFramesForExtentsAFewTimes)
{
    auto walked = [&](int appendages, int frames) {
        std::string text = "<HULL>\r\n<HULL_NAME>\r\nWalked\r\n</HULL_NAME>\r\n";
        for (int i = 0; i < appendages; ++i) {
            text += "<APPENDAGE>\r\n<APPENDAGE_NAME>\r\nA" + std::to_string(i) + "\r\n</APPENDAGE_NAME>\r\n";
            for (int f = 0; f < frames; ++f)
                text += "<SECTION>\r\n<SECTION_NAME>\r\nF\r\n</SECTION_NAME>\r\n<YCOORD> " + std::to_string(f + i) +
                        " </YCOORD>\r\n<OFFSET_COUNT> 3 </OFFSET_COUNT>\r\n<OFFSETS>\r\n0 -" + std::to_string(i) +
                        "\r\n" + std::to_string(f + 1) + " 0\r\n0 " + std::to_string(i + 1) + "\r\n</OFFSETS>\r\n</SECTION>\r\n";
            text += "</APPENDAGE>\r\n";
        }
        text += "</HULL>\r\n";
        const std::string path = dir.file("walked-" + std::to_string(appendages) + ".hll");
        std::ofstream(path, std::ios::binary) << text;
        MarkSaved();
        const std::uint64_t before = core::FramesWalkedForExtents();
        EXPECT_TRUE(main->OpenHull(path));
        main->ExpandAll1Click(main->ExpandAll1);
        platform::Application->ProcessMessages();
        return core::FramesWalkedForExtents() - before;
    };
    const std::uint64_t small = walked(10, 5), large = walked(40, 5);
    EXPECT_GT(small, 0u);
    EXPECT_LE(small, 4u * 10 * 5);
    EXPECT_LE(large, 4u * 40 * 5);
    EXPECT_LE(large, 5 * small);
    const core::Hullform& h = main->Model().Hull();
    const core::Extents e = h.GetExtents();
    const double single[] = {h.GetMaxX(), h.GetMinX(), h.GetMaxZ(), h.GetMinZ(), h.GetMaxY(), h.GetMinY()};
    const double together[] = {e.maxX, e.minX, e.maxZ, e.minZ, e.maxY, e.minY};
    for (int k = 0; k < app::kExtentCount; ++k) {
        EXPECT_EQ(together[k], single[k]) << k;
        EXPECT_EQ(main->InfoNode->Item(app::kFirstHullExtent + k)->Text(), app::HullInfoText(h, app::kFirstHullExtent + k, true)) << k;
    }
    EXPECT_EQ(main->InfoNode->Item(app::kFirstHullExtent)->Text(), "<IMG src=\"idx:11\"> Max X = 5.000 m");
    EXPECT_EQ(main->InfoNode->Item(app::kFirstHullExtent + 3)->Text(), "<IMG src=\"idx:10\"> Min Z = -39.000 m");
    const core::Appendage& last = h.Appendages()[39];
    const core::Extents a = last.GetExtents();
    EXPECT_EQ(a.maxX, last.GetMaxX());
    EXPECT_EQ(a.minZ, last.GetMinZ());
    EXPECT_EQ(a.maxY, last.GetMaxY());
    EXPECT_EQ(a.minY, 39.0);
    EXPECT_EQ(AppNode(39)->Item(0)->Item(3)->Text(), "<IMG src=\"idx:10\"> Min Z = -39.000 m");
    EXPECT_EQ(AppNode(39)->Item(0)->Item(5)->Text(), "<IMG src=\"idx:9\"> Min Y = 39.000 m");
}

// A frame name of megabytes costs the Frames page what shows: its line holds what a row
// shows of the name, and four times the name measures and draws the same characters.
TEST_F(Inspector, AHugeFrameNameCostsTheFramesPageWhatShows)
{
    auto show = [&](std::size_t length) {
        std::string name = "Keel ";
        while (name.size() < length) name += "Chine W ";
        (void)EditHull([&](core::Hullform& h) { h.EditAppendage(core::AppendageIndex{0}).EditFrame(core::FrameIndex(2)).name = name; });
        main->HullTreeView->SetSelected(FrameNode(0, 2));
        main->ModelInspector->SetActivePageIndex(1);
        main->ModelInspectorChange(main->ModelInspector);
        EXPECT_EQ(main->FramesListBox->Items().Get(2), app::ShownName(name) + ": Y = 6");
        const std::uint64_t before = TextCharactersHandled();
        PaintToBitmap(main->FramesListBox);
        return TextCharactersHandled() - before;
    };
    const std::uint64_t small = show(std::size_t{1} << 20), large = show(std::size_t{4} << 20);
    EXPECT_LT(large, 20000u);
    EXPECT_EQ(large, small);
}

// A frame name of megabytes costs the Offsets page and the status bar what shows: twice
// the name measures and draws the same characters when the frame is selected.
TEST_F(Inspector, AHugeFrameNameCostsTheOffsetsPageWhatShows)
{
    auto show = [&](std::size_t length) {
        const std::string name = hulls::LongName(length);
        (void)EditHull([&](core::Hullform& h) { h.EditAppendage(core::AppendageIndex{0}).EditFrame(core::FrameIndex(2)).name = name; });
        // Each round from a tree of new nodes, none of its texts measured yet.
        main->BuildHullTree();
        main->ModelInspector->SetActivePageIndex(2);
        main->ModelInspectorChange(main->ModelInspector);
        const std::uint64_t before = TextCharactersHandled();
        main->HullTreeView->SetSelected(FrameNode(0, 2));
        PaintToBitmap(main->OffsetGrid);
        PaintToBitmap(main->StatusBar);
        EXPECT_EQ(Panel(3), name);
        EXPECT_EQ(main->OffsetGrid->Cells(1, 1), "-5.000");
        return TextCharactersHandled() - before;
    };
    const std::uint64_t small = show(std::size_t{1} << 20), large = show(std::size_t{2} << 20);
    EXPECT_LT(large, 20000u);
    EXPECT_EQ(large, small);
}

// A frame of many points costs the offsets table the rows that show: four times the points
// fill the same rows; a row scrolled to, edited or selected is filled when it is reached.
TEST_F(Inspector, TheOffsetsTableFillsTheRowsThatShow)
{
    app::TOffsetGrid* g = main->OffsetGrid;
    auto show = [&](int points) {
        (void)EditHull([&](core::Hullform& h) {
            core::SectionShape& f = h.EditAppendage(core::AppendageIndex{0}).EditFrame(core::FrameIndex(2));
            f.ClearOffsets();
            for (int k = 0; k < points; ++k) f.AddOffset(k * 0.25, k % 7);
        });
        main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(2), main->Model().PointIndex());
        main->Model().SelectPoint(core::OffsetIndex(0));
        const std::size_t before = g->RowsFilled();
        main->ModelInspector->SetActivePageIndex(2);
        main->ModelInspectorChange(main->ModelInspector);
        PaintToBitmap(g);
        EXPECT_EQ(g->RowCount(), points + 1);
        return g->RowsFilled() - before;
    };
    const std::size_t small = show(20000), large = show(80000);
    EXPECT_EQ(large, small);
    EXPECT_LE(large, std::size_t(app::TOffsetGrid::kFirstRows + 2 * g->VisibleRowCount()));
    EXPECT_EQ(g->Cells(0, 1), "0");
    EXPECT_EQ(g->Cells(1, 2), "0.250");
    // The last rows, scrolled to.
    g->SetTopRow(80001 - g->VisibleRowCount());
    PaintToBitmap(g);
    EXPECT_EQ(g->Cells(0, 80000), "79999");
    EXPECT_EQ(g->Cells(1, 80000), "19999.750");
    EXPECT_EQ(g->Cells(2, 80000), "3.000");
    // Ctrl+Home and Ctrl+End go to the first and the last row, filled.
    g->SetFocus();
    SendKey(g, VK_HOME, ssCtrl);
    EXPECT_EQ(g->Row(), 1);
    SendKey(g, VK_END, ssCtrl);
    EXPECT_EQ(g->Row(), 80000);
    PaintToBitmap(g);
    EXPECT_EQ(g->Cells(1, 79999), "19999.500");
    EXPECT_EQ(int(main->Model().PointIndex().value), 79999);
    // A row far down, selected: filled, and made the current point.
    g->SetTopRow(1);
    g->SetRowEx(50001);
    EXPECT_EQ(g->Cells(1, 50001), "12500.000");
    EXPECT_EQ(int(main->Model().PointIndex().value), 50000);
    EXPECT_LT(g->RowsFilled(), std::size_t(80000));
}

// ---------------------------------------------------------------- what the views show is what edits change

class ShownFrame : public Inspector {
protected:
    void SetUp() override
    {
        Inspector::SetUp();
        // Each frame's second point tells it apart: X = 5 + its number.
        LoadHull([](core::Hullform& h) {
            hulls::MakeBoxBarge(h);
            core::Appendage& a = h.EditAppendage(core::AppendageIndex{0});
            for (unsigned k = 0; k < a.GetFrameCount(); ++k) a.EditFrame(core::FrameIndex{k}).SetX(core::OffsetIndex(1), 5.0 + k);
        });
    }
    // The X of the red outline's second point in the body plan.
    double BodyPlanX()
    {
        const auto& series = main->SectionView->Series();
        if (series.Count() == 0) return -1;
        const plot::TPoints& red = series.GetSeries(series.Count() - 1);
        return red.Count() > 1 ? double(red.GetPoints(1).x) : -1;
    }
    double SecondX(const std::string& frame)
    {
        for (const core::Section& s : Barge().Frames())
            if (s.name == frame) return s.GetX(core::OffsetIndex(1));
        return -1;
    }
};

// A frame moved in the transform dialog stays the current one, and the frames list, the
// offsets table and the body plan show it: a value typed into the table goes to it.
TEST_F(ShownFrame, AFrameMovedInTheTransformDialogIsTheOneTheViewsShowAndEdit)
{
    ShowOffsets(1);
    ASSERT_EQ(main->OffsetGrid->Cells(1, 2), "6.000");
    main->Transform1->Click();
    app::TTransformDialog* d = app::TransformDialog;
    d->SelectionRadioGroup->SetItemIndex(0);
    d->OperationRadioGroup->SetItemIndex(1);
    d->XEdit->SetValue(0);
    d->YEdit->SetValue(4);  // Frame 1 from Y 3 to Y 7: after Frame 2
    d->ZEdit->SetValue(0);
    d->CopyCheckBox->SetChecked(false);
    d->RangeCheckBox->SetChecked(false);
    d->ExecuteBtn->Click();
    ASSERT_EQ(Barge().Frames()[2].name, "Frame 1");
    EXPECT_EQ(int(main->Model().FrameIndex().value), 2);
    EXPECT_EQ(main->FramesListBox->ItemIndex(), 2);
    EXPECT_EQ(main->OffsetGrid->Cells(1, 2), "6.000");
    EXPECT_EQ(Panel(3), "Frame 1");
    TypeCell(1, 2, "8.5");
    EXPECT_EQ(SecondX("Frame 1"), 8.5);
    EXPECT_EQ(SecondX("Frame 2"), 7);
}

// A frame picked in a dialog is current at once: every view names it, the status bar with
// the rest; the rows the table fills later and the values typed into it are that frame's,
// and the dialog acts on it.
TEST_F(ShownFrame, AfterADialogsPickEveryViewNamesTheFrameTheTableEdits)
{
    constexpr int kPoints = 3 * app::TOffsetGrid::kFirstRows;
    (void)EditHull([&](core::Hullform& h) {
        for (unsigned j : {2u, 5u}) {
            core::SectionShape& f = h.EditAppendage(core::AppendageIndex{0}).EditFrame(core::FrameIndex{j});
            f.ClearOffsets();
            for (int k = 0; k < kPoints; ++k) f.AddOffset(j * 1000.0 + k, 0);
        }
    });
    auto fixed = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", v);
        return std::string(text);
    };
    ShowOffsets(2);
    app::TOffsetGrid* g = main->OffsetGrid;
    ASSERT_EQ(g->Cells(1, 1), "2000.000");
    main->Split1->Click();
    app::SplitDialog->FrameComboBox->SetItemIndex(5);
    app::SplitDialog->FrameComboBox->OnChange(app::SplitDialog->FrameComboBox);
    EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{5});
    EXPECT_EQ(Panel(3), "Frame 5");
    EXPECT_EQ(g->Cells(1, 1), "5000.000");
    EXPECT_TRUE(ViewsShowTheSelection());
    // The last rows, scrolled to: frame 5's.
    g->SetTopRow(kPoints + 1 - g->VisibleRowCount());
    PaintToBitmap(g);
    EXPECT_EQ(g->Cells(1, kPoints), fixed(5000.0 + kPoints - 1));
    // A value typed into a row far down goes to the frame the table and the status bar name.
    TypeCell(1, kPoints - 1, "7.5");
    EXPECT_EQ(Barge().Frames()[5].GetX(core::OffsetIndex(unsigned(kPoints - 2))), 7.5);
    EXPECT_EQ(Barge().Frames()[2].GetX(core::OffsetIndex(unsigned(kPoints - 2))), 2000.0 + kPoints - 2);
    EXPECT_EQ(g->Cells(1, kPoints - 1), "7.500");
    EXPECT_EQ(Panel(3), "Frame 5");
    // The body plan, drawn again for the edit, shows that frame too.
    EXPECT_EQ(BodyPlanX(), 5001);
    // So does a point inserted or deleted from the table's menu.
    g->SetRowEx(3);
    main->InsertPoint1Click(main->InsertPoint1);
    EXPECT_EQ(Barge().Frames()[5].GetOffsetCount(), unsigned(kPoints + 1));
    EXPECT_EQ(Barge().Frames()[2].GetOffsetCount(), unsigned(kPoints));
    main->DeletePoint1Click(main->DeletePoint1);
    EXPECT_EQ(Barge().Frames()[5].GetOffsetCount(), unsigned(kPoints));
    EXPECT_EQ(Barge().Frames()[2].GetOffsetCount(), unsigned(kPoints));
    EXPECT_TRUE(ViewsShowTheSelection());
    // The split acts on the frame picked, which stays current.
    app::SplitDialog->SplitYBtn->Click();
    ASSERT_EQ(Hull().GetAppendageCount(), 3u);
    EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{5});
    EXPECT_EQ(Hull().Appendages()[1].Frames().back().GetX(core::OffsetIndex{0}), 5000.0);
    EXPECT_EQ(Panel(3), "Frame 5");
    EXPECT_EQ(g->Cells(1, 1), "5000.000");
    EXPECT_TRUE(ViewsShowTheSelection());
    app::SplitDialog->Hide();
}

// The open dialogs show the hull as it is: a frame renamed in the tree or an offset typed
// into the table shows in them at once.
TEST_F(Inspector, OpenDialogsShowNamesAndExtentsChangedElsewhere)
{
    ShowOffsets(2);
    main->Transform1->Click();
    app::TTransformDialog* d = app::TransformDialog;
    d->SelectionRadioGroup->SetItemIndex(0);
    d->UpdateSelectionInfo();
    main->Split1->Click();
    main->ElementArray1->Click();
    ASSERT_EQ(d->Extents[0], 5);
    Edit(FrameNode(0, 2), "appendage 0 frame 2", "Keel Frame");
    ASSERT_EQ(Barge().Frames()[2].name, "Keel Frame");
    EXPECT_EQ(d->SelectedLabel->Caption(), "App = Barge, Fr = Keel Frame");
    EXPECT_EQ(d->CheckListBox->Items().Get(2), "Keel Frame");
    EXPECT_EQ(app::SplitDialog->FrameComboBox->Items().Get(2), "Keel Frame");
    EXPECT_EQ(app::ArrayDialog->ElementComboBox->Items().Get(2), "Keel Frame");
    ShowOffsets(2);
    TypeCell(1, 2, "7.25");
    EXPECT_EQ(d->Extents[0], 7.25);
}

// A click on an appendage in the tree shows it once: its frames in the list, its first
// frame's points in the table, its outlines in the views, each filled one time.
TEST_F(Inspector, ATreeClickOnAnAppendageFillsEachViewOnce)
{
    ASSERT_TRUE(EditHull([](core::Hullform& h) { return h.MoveAppendage(core::AppendageIndex{0}, 0, 40, 0, true); }));
    main->Model().Select(core::AppendageIndex{0}, core::FrameIndex{3});
    using View = app::TMainForm::HullView;
    const View views[] = {View::FramesList, View::Offsets, View::Views2D, View::StatusBar};
    std::map<View, unsigned> before;
    for (View v : views) before[v] = main->Redraws(v);
    const std::size_t rows = main->OffsetGrid->RowsFilled();
    main->HullTreeView->SetSelected(AppNode(1));
    EXPECT_EQ(int(main->Model().AppendageIndex().value), 1);
    EXPECT_EQ(int(main->Model().FrameIndex().value), 0);
    EXPECT_EQ(main->OffsetGrid->RowsFilled() - rows, 4u);
    for (View v : views) EXPECT_EQ(main->Redraws(v) - before[v], 1u) << int(v);
    EXPECT_EQ(main->FramesListBox->Items().Count(), 11);
    EXPECT_EQ(main->SectionView->Series().Count(), 11);
    // The same appendage clicked again after the hull's name: the views show it again.
    main->HullTreeView->SetSelected(main->HullTreeView->Items()->Item(0));
    main->HullTreeView->SetSelected(AppNode(1));
    EXPECT_EQ(main->SectionView->Series().Count(), 11);
    // Its name typed again unchanged: nothing is redrawn, the views go on showing it.
    for (View v : views) before[v] = main->Redraws(v);
    Edit(AppNode(1), "appendage 1 name", Barge().name);
    for (View v : views) EXPECT_EQ(main->Redraws(v) - before[v], 0u) << int(v);
    EXPECT_EQ(main->SectionView->Series().Count(), 11);
}

// A frames list scrolled down on a long appendage shows its lines after another appendage of
// few frames is chosen, and brings the highlighted line into view when it is refilled.
TEST_F(Inspector, TheFramesListShowsItsLinesAfterAnotherAppendage)
{
    main->HullTreeView->SetSelected(AppNode(0));
    for (int k = 0; k < 50; ++k) main->AddFrame1Click(main->AddFrame1);
    main->AddAppendage1Click(main->AddAppendage1);  // one frame
    main->HullTreeView->SetSelected(AppNode(0));
    main->ModelInspector->SetActivePageIndex(1);
    main->ModelInspectorChange(main->ModelInspector);
    flat::TFlatCheckListBox* list = main->FramesListBox;
    ASSERT_GT(list->Items().Count(), list->RowCount());
    ASSERT_GT(list->RowCount(), 0);
    for (int k = 0; k < 10; ++k) SendKey(list, VK_NEXT);
    ASSERT_GT(list->TopIndex(), 0);
    main->HullTreeView->SetSelected(AppNode(1));
    main->ModelInspectorChange(main->ModelInspector);
    EXPECT_EQ(list->Items().Count(), 1);
    EXPECT_EQ(list->TopIndex(), 0);
    EXPECT_TRUE(ViewsShowTheSelection());
    // Back on the long appendage, at its top, then its last frame made current in the tree:
    // that line comes into view.
    main->HullTreeView->SetSelected(AppNode(0));
    main->ModelInspectorChange(main->ModelInspector);
    EXPECT_EQ(list->TopIndex(), 0);
    main->HullTreeView->SetSelected(FrameNode(0, 60));
    ASSERT_EQ(list->ItemIndex(), 60);
    EXPECT_TRUE(ViewsShowTheSelection());
    EXPECT_GE(list->ItemIndex(), list->TopIndex());
    EXPECT_LT(list->ItemIndex(), list->TopIndex() + list->RowCount());
}
