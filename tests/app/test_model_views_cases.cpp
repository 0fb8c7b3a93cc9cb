// A table of what a user does to the hull and what the main window must show after it: the
// current frame is the one chosen before (by name and Y) wherever it went, or the one the
// commands fall back to when it is gone; every view agrees with it; and the views are those a
// fresh main window given the same hull and the same selection shows. Edits that fail leave
// the hull, the modified flag and the views as they were, and say why.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "XAppFixture.h"
#include "support/XInput.h"
#include "Hulls.h"
#include "app/OffsetsTable.h"
#include "app/TransformDialog.h"
#include "core/Hullform.h"
#include "core/Section.h"
#include "platform/TestRig.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Graphics.h"
#include "support/ModelAccess.h"
#include "widgets/edit/MoneyEdit.h"

namespace {

using core::AppendageIndex;
using core::FrameIndex;
AppendageIndex A(unsigned i) { return AppendageIndex(i); }
FrameIndex F(unsigned j) { return FrameIndex(j); }

const char* const kNumber = "You must enter valid decimal numbers.";

core::Section Frame(const std::string& name, double y, int points, double width)
{
    core::Section s;
    s.name = name;
    s.SetY(y);
    for (int k = 0; k < points; ++k) s.AddOffset(width * (1 + 0.1 * k), 0.5 * k);
    return s;
}

// "Keel" (5 frames), "Body" (40 frames "Frame k" at Y k, of 3 to 7 points), "Rudder" (4
// frames): more frames in Body than the frames list shows at once.
void MakeHull(core::Hullform& h)
{
    h.name = "Views Hull";
    auto add = [&](const std::string& name, int frames, const std::string& prefix, double width) {
        h.AddAppendage(name);
        core::Appendage& a = modeltest::Appendages(h).back();
        modeltest::SetFrames(a, {});
        for (int k = 0; k < frames; ++k) a.InsertSection(Frame(prefix + std::to_string(k), k, 3 + k % 5, width + k));
    };
    add("Keel", 5, "Keel ", 0.25);
    add("Body", 40, "Frame ", 1.0);
    add("Rudder", 4, "Rudder ", 0.5);
}

// A frame as the user knows it.
struct Named {
    std::string appendage, frame;
    double y = 0;
    bool operator==(const Named&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Named& n)
{
    return os << n.appendage << " / " << n.frame << " @ " << n.y;
}

// What the main window shows, read as the user reads it.
struct Screen {
    std::string appendagePanel, framePanel;
    std::vector<std::string> treeLines;  // the rows shown: depth and text
    std::string treeSelected;
    std::vector<std::string> listLines;
    std::vector<bool> listChecks;
    int listIndex = -1;
    bool listIndexShows = false;
    std::vector<std::string> tableRows;
    int tableRow = -1;
    bool operator==(const Screen&) const = default;
};

std::string Describe(const Screen& s);
void PrintTo(const Screen& s, std::ostream* os) { *os << "\n" << Describe(s); }

std::string Describe(const Screen& s)
{
    std::ostringstream os;
    os << "status [" << s.appendagePanel << "] [" << s.framePanel << "]\n";
    os << "tree selected: " << s.treeSelected << "\n";
    for (const std::string& l : s.treeLines) os << "  tree| " << l << "\n";
    os << "list index " << s.listIndex << (s.listIndexShows ? " (shown)" : " (not shown)") << "\n";
    for (std::size_t k = 0; k < s.listLines.size(); ++k)
        os << "  list| " << (s.listChecks[k] ? "[x] " : "[ ] ") << s.listLines[k] << "\n";
    os << "table row " << s.tableRow << "\n";
    for (const std::string& r : s.tableRows) os << "  table| " << r << "\n";
    return os.str();
}

// The differences of two readings, line by line.
std::string Diff(const Screen& got, const Screen& fresh)
{
    std::ostringstream os;
    auto lines = [](const std::string& what, const std::vector<std::string>& a, const std::vector<std::string>& b,
                    std::ostringstream& out) {
        if (a == b) return;
        out << what << ": " << a.size() << " lines, a fresh window " << b.size() << "\n";
        for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
            const std::string x = k < a.size() ? a[k] : "-", y = k < b.size() ? b[k] : "-";
            if (x != y) out << "  " << k << ": [" << x << "] fresh [" << y << "]\n";
        }
    };
    if (got.appendagePanel != fresh.appendagePanel || got.framePanel != fresh.framePanel)
        os << "status bar [" << got.appendagePanel << "][" << got.framePanel << "] fresh [" << fresh.appendagePanel
           << "][" << fresh.framePanel << "]\n";
    if (got.treeSelected != fresh.treeSelected)
        os << "tree selects [" << got.treeSelected << "] fresh [" << fresh.treeSelected << "]\n";
    lines("tree", got.treeLines, fresh.treeLines, os);
    lines("frames list", got.listLines, fresh.listLines, os);
    if (got.listChecks != fresh.listChecks) os << "frames list check marks differ\n";
    if (got.listIndex != fresh.listIndex || got.listIndexShows != fresh.listIndexShows)
        os << "frames list highlights " << got.listIndex << (got.listIndexShows ? " shown" : " not shown")
           << ", fresh " << fresh.listIndex << (fresh.listIndexShows ? " shown" : " not shown") << "\n";
    lines("offsets table", got.tableRows, fresh.tableRows, os);
    if (got.tableRow != fresh.tableRow) os << "table row " << got.tableRow << " fresh " << fresh.tableRow << "\n";
    return os.str();
}

// What the screen shows where the table is, after the loop has run a while.
std::vector<platform::TColor> OnScreen(app::TOffsetGrid* grid)
{
    platform::ProcessUntil([] { return false; }, 50);
    const auto screen = platform::GrabScreen();
    const platform::TPoint at = grid->Parent()->ClientToScreen(platform::Point(grid->Left(), grid->Top()));
    std::vector<platform::TColor> pixels;
    for (int y = 0; y < grid->Height(); ++y)
        for (int x = 0; x < grid->Width(); ++x) {
            const int sx = at.X + x, sy = at.Y + y;
            const bool in = sx >= 0 && sy >= 0 && sx < screen->Width() && sy < screen->Height();
            pixels.push_back(in ? screen->Canvas()->Pixel(sx, sy) : platform::TColor(0));
        }
    return pixels;
}

class ModelViewsCases : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Layout();
    }
    void Layout()
    {
        main->SetBounds(0, 0, 900, 700);
        platform::Application->ProcessMessages();
    }
    const core::Appendage& App(unsigned i) const { return Hull().Appendages()[i]; }

public:
    // For the rows of the tables.
    void Answer(const std::string& path) { AnswerDialog(path); }
    void AnswerBox(int answer) { boxAnswers.push_back(answer); }
    std::string File(const std::string& name) const { return dir.file(name); }

protected:

    // The hull loaded, frame j of appendage i chosen as a click on its line in the frames list
    // chooses it (the frames page shown).
    void Choose(unsigned i, unsigned j)
    {
        Model().Select(app::Focus::Appendage, A(i), F(0));
        main->ModelInspector->SetActivePageIndex(1);
        main->ModelInspectorChange(main->ModelInspector);
        main->FramesListBox->SetItemIndex(int(j));
        main->FramesListBoxClick(main->FramesListBox);
        platform::Application->ProcessMessages();
    }

    std::optional<Named> Current() const
    {
        const app::THullModel& m = main->Model();
        if (!m.HasFrame()) return std::nullopt;
        return Named{m.Appendage()->name, m.Frame()->name, m.Frame()->GetY()};
    }

    Screen Read()
    {
        platform::Application->ProcessMessages();
        Screen s;
        s.appendagePanel = main->StatusBar->Panels().Items(1)->Text();
        s.framePanel = main->StatusBar->Panels().Items(3)->Text();
        auto* tree = main->HullTreeView;
        for (platform::TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNextVisible())
            s.treeLines.push_back(std::to_string(n->Level()) + " " + AppTest::Shown(n));
        if (platform::TTreeNode* n = tree->Selected()) s.treeSelected = std::to_string(n->Level()) + " " + AppTest::Shown(n);
        flat::TFlatCheckListBox* list = main->FramesListBox;
        for (int k = 0; k < list->Items().Count(); ++k) {
            s.listLines.push_back(list->Items().Get(k));
            s.listChecks.push_back(list->GetChecked(k));
        }
        s.listIndex = list->ItemIndex();
        s.listIndexShows = s.listIndex >= list->TopIndex() && s.listIndex < list->TopIndex() + list->RowCount() &&
                           list->TopIndex() <= list->LastTopIndex();
        app::TOffsetGrid* grid = main->OffsetGrid;
        for (int r = 0; r < grid->RowCount(); ++r)
            s.tableRows.push_back(grid->Cells(0, r) + " | " + grid->Cells(1, r) + " | " + grid->Cells(2, r));
        s.tableRow = grid->Row();
        return s;
    }

    std::string Bytes(const std::string& name)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(Hull().SaveHullFile(path));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // What a fresh main window shows given the hull saved at path, frame `want` current with
    // focus (given to its model), the inspector on page. The window that was
    // started is ended first; the fresh one stays for the next steps.
    Screen Fresh(const std::string& path, const std::optional<Named>& want, int page, app::Focus focus)
    {
        Stop();
        Start();
        Layout();
        core::Hullform read(core::ErrorLog::Into{main->Model().Log()});
        EXPECT_TRUE(read.OpenHullFile(path));
        EXPECT_TRUE(main->Model().Replace(std::move(read), false).Ok());
        return Given(want, page, focus);
    }
    // The same with the hull as it is now in memory (a file read puts frames in order).
    Screen Fresh(const std::optional<Named>& want, int page, app::Focus focus)
    {
        core::Hullform::Kept kept = Hull().Keep();
        Stop();
        Start();
        Layout();
        core::Hullform read(core::ErrorLog::Into{main->Model().Log()});
        read.Restore(std::move(kept));
        EXPECT_TRUE(main->Model().Replace(std::move(read), false).Ok());
        return Given(want, page, focus);
    }
    Screen Given(const std::optional<Named>& want, int page, app::Focus focus)
    {
        if (want) {
            std::optional<std::pair<unsigned, unsigned>> at;
            for (unsigned i = 0; i < Hull().GetAppendageCount(); ++i)
                if (App(i).name == want->appendage)
                    for (unsigned j = 0; j < App(i).GetFrameCount(); ++j)
                        if (App(i).Frames()[j].name == want->frame && App(i).Frames()[j].GetY() == want->y) at = {i, j};
            EXPECT_TRUE(at.has_value()) << "the fresh hull has no " << *want;
            if (at) main->Model().Select(focus, A(at->first), F(at->second));
        }
        main->ModelInspector->SetActivePageIndex(page);
        main->ModelInspectorChange(main->ModelInspector);
        return Read();
    }
};

// ---------------------------------------------------------------------------------------
// Structural edits with Body / Frame 30 (Y 30) current.

struct EditCase {
    const char* name;
    const char* does;  // what the user does
    std::function<void(AppTest&, app::TMainForm*)> edit;
    // The frame current afterwards: by name and Y; or, with byIndex, frame frameIndex of the
    // appendage named.
    Named then;
    bool byIndex = false;
    unsigned frameIndex = 0;
};

template <class E>
std::function<void(AppTest&, app::TMainForm*)> Reshaped(E e)
{
    return [e](AppTest&, app::TMainForm* m) { EXPECT_TRUE(m->Model().Reshape(e)); };
}

std::vector<EditCase> EditCases()
{
    using H = core::Hullform;
    const Named same{"Body", "Frame 30", 30};
    auto insert = [](double y) {
        return Reshaped([y](H& h) { return h.EditAppendage(A(1)).InsertSection(Frame("Inserted", y, 6, 9)).has_value(); });
    };
    auto deleteFrame = [](unsigned j) {
        return [j](AppTest&, app::TMainForm* m) { EXPECT_TRUE(m->Model().DeleteFrame(A(1), F(j))); };
    };
    auto moveToY = [](unsigned j, double y) {
        return [j, y](AppTest&, app::TMainForm* m) { EXPECT_TRUE(m->Model().MoveFrameToY(A(1), F(j), y).Ok()); };
    };
    return {
        {"InsertFrameBefore", "a frame inserted at Y 10.5", insert(10.5), same},
        {"InsertFrameJustBefore", "a frame inserted at Y 29.5", insert(29.5), same},
        {"InsertFrameAfter", "a frame inserted at Y 35.5", insert(35.5), same},
        {"AppendFrameAfterLast", "a frame appended at Y 45", 
         [](AppTest&, app::TMainForm* m) { EXPECT_TRUE(m->Model().AppendFrame(A(1), Frame("Appended", 45, 4, 2))); }, same},
        {"AddFrameCommand", "Add Frame (tool button): New Section at Y 0 after the last frame",
         [](AppTest&, app::TMainForm* m) { m->AddFrame1Click(m->AddFrame1); }, same},
        {"DeleteFrameBefore", "frame 10 deleted", deleteFrame(10), same},
        {"DeleteFrameJustBefore", "frame 29 deleted", deleteFrame(29), same},
        {"DeleteFrameAfter", "frame 35 deleted", deleteFrame(35), same},
        {"DeleteFrameInOtherAppendage", "frame 2 of Keel deleted",
         [](AppTest&, app::TMainForm* m) { EXPECT_TRUE(m->Model().DeleteFrame(A(0), F(2))); }, same},
        // The command keeps the current frame index (it selects the frame node of the current
        // appendage and frame), so the frame that took the deleted one's place is current.
        {"DeleteSelectedFrameCommand", "Delete Frame (tool button) on Frame 30: the frame at its place",
         [](AppTest&, app::TMainForm* m) { m->DeleteFrame1Click(m->DeleteFrame1); }, {"Body", "Frame 31", 31}},
        {"MoveFrameFromBeforeToAfter", "frame 10 moved to Y 33.5", moveToY(10, 33.5), same},
        {"MoveFrameFromAfterToBefore", "frame 35 moved to Y 5.5", moveToY(35, 5.5), same},
        {"MoveFrameBeforeStaysBefore", "frame 10 moved to Y 12.5", moveToY(10, 12.5), same},
        {"MoveSelectedFrameToStart", "Frame 30 moved to Y -2", moveToY(30, -2), {"Body", "Frame 30", -2}},
        {"MoveSelectedFrameToEnd", "Frame 30 moved to Y 50", moveToY(30, 50), {"Body", "Frame 30", 50}},
        {"MoveSelectedFrameInPlace", "Frame 30 moved to Y 30.25", moveToY(30, 30.25), {"Body", "Frame 30", 30.25}},
        {"SortCurrentAppendage", "Body mirrored in Y: its frames in reverse order",
         Reshaped([](H& h) { return bool(h.ScaleAppendage(A(1), 1, -1, 1, false)); }), {"Body", "Frame 30", -30}},
        {"SortOtherAppendage", "Keel mirrored in Y",
         Reshaped([](H& h) { return bool(h.ScaleAppendage(A(0), 1, -1, 1, false)); }), same},
        {"AddAppendage", "an appendage added",
         [](AppTest&, app::TMainForm* m) { EXPECT_TRUE(m->Model().AddAppendage("Added")); }, same},
        {"AddAppendageCommand", "Add Appendage (tool button): the new appendage current",
         [](AppTest&, app::TMainForm* m) { m->AddAppendage1Click(m->AddAppendage1); }, {"New Appendage [3]", "", 0}, true, 0},
        {"DeleteAppendageBefore", "Keel deleted",
         [](AppTest&, app::TMainForm* m) { EXPECT_TRUE(m->Model().DeleteAppendage(A(0))); }, same},
        {"DeleteAppendageAfter", "Rudder deleted",
         [](AppTest&, app::TMainForm* m) { EXPECT_TRUE(m->Model().DeleteAppendage(A(2))); }, same},
        {"DeleteSelectedAppendageCommand", "Delete Appendage (tool button) on Body: Rudder takes its place",
         [](AppTest&, app::TMainForm* m) { m->DeleteAppendage1Click(m->DeleteAppendage1); }, {"Rudder", "Rudder 0", 0}},
    };
}

// Plain: the edit. UndoRedo: the edit inside a change that an error leaves (undone), then
// made again (redone).
enum class Mode { Plain, UndoRedo };
struct EditRun {
    EditCase edit;
    Mode mode;
};

void PrintTo(const EditRun& r, std::ostream* os) { *os << r.edit.name; }

class StructuralEditViews : public ModelViewsCases, public ::testing::WithParamInterface<EditRun> {};

TEST_P(StructuralEditViews, SelectionFollowsAndViewsShowWhatAFreshWindowShows)
{
    const EditCase& c = GetParam().edit;
    SCOPED_TRACE(std::string(c.name) + ": " + c.does);
    LoadHull(MakeHull);
    Choose(1, 30);
    // Frames 28 and 32 checked in the frames list to show beside it.
    std::vector<bool> marks(40, false);
    marks[28] = marks[32] = true;
    Model().MarkFrames(marks);
    ASSERT_EQ(Current(), (Named{"Body", "Frame 30", 30}));
    ASSERT_TRUE(main->FramesListBox->GetChecked(28));
    ASSERT_TRUE(ViewsShowTheSelection());

    if (GetParam().mode == Mode::UndoRedo) {
        const std::string bytes = Bytes("before.hll");
        const Screen before = Read();
        struct Undone {};
        try {
            Model().AsOne([&] {
                c.edit(*this, main);
                throw Undone{};
            });
        } catch (const Undone&) {
        }
        boxes.clear();
        EXPECT_EQ(Bytes("undone.hll"), bytes);
        EXPECT_FALSE(main->Modified());
        EXPECT_EQ(Current(), (Named{"Body", "Frame 30", 30})) << "after the undo";
        EXPECT_TRUE(ViewsShowTheSelection()) << "after the undo";
        const Screen undone = Read();
        EXPECT_EQ(undone, before) << "after the undo:\n" << Diff(undone, before);
    }

    c.edit(*this, main);
    boxes.clear();
    EXPECT_TRUE(main->Modified());
    std::optional<Named> want = c.then;
    if (c.byIndex) {
        const core::Hullform& h = Hull();
        want.reset();
        for (unsigned i = 0; i < h.GetAppendageCount(); ++i)
            if (App(i).name == c.then.appendage && c.frameIndex < App(i).GetFrameCount())
                want = Named{c.then.appendage, App(i).Frames()[c.frameIndex].name, App(i).Frames()[c.frameIndex].GetY()};
        ASSERT_TRUE(want.has_value()) << "no appendage " << c.then.appendage;
    }
    const std::optional<Named> now = Current();
    ASSERT_TRUE(now.has_value()) << "no current frame";
    EXPECT_EQ(*now, *want);
    EXPECT_TRUE(ViewsShowTheSelection());
    const Screen got = Read();
    EXPECT_TRUE(got.listIndexShows) << "the highlighted line of the frames list is not shown";
    EXPECT_EQ(got.framePanel, now->frame);
    EXPECT_EQ(got.appendagePanel, now->appendage);

    const int page = main->ModelInspector->GetActivePageIndex();
    const app::Focus focus = Model().Focus();
    const Screen fresh = Fresh(*now, page, focus);
    // The check marks apart: a change that adds or removes frames clears them; a frame moved
    // by its Y keeps its mark, as a kept choice follows its element. Either way a mark stays
    // on a frame checked before (28 or 32) or goes; it never lands on another frame.
    Screen unmarked = got;
    unmarked.listChecks = fresh.listChecks;
    // The tree keeps the nodes a user opened through a change of rows, where a fresh window
    // shows them closed: every line the fresh window shows is shown, in the same order.
    std::size_t seen = 0;
    for (const std::string& l : got.treeLines)
        if (seen < fresh.treeLines.size() && l == fresh.treeLines[seen]) ++seen;
    EXPECT_EQ(seen, fresh.treeLines.size()) << "the tree lacks the fresh window's line "
                                            << (seen < fresh.treeLines.size() ? fresh.treeLines[seen] : "");
    unmarked.treeLines = fresh.treeLines;
    EXPECT_EQ(unmarked, fresh) << Diff(got, fresh) << "--- got\n" << Describe(got) << "--- fresh\n" << Describe(fresh);
    for (std::size_t k = 0; k < got.listChecks.size(); ++k) {
        if (!got.listChecks[k]) continue;
        EXPECT_TRUE(got.listLines[k].rfind("Frame 28:", 0) == 0 || got.listLines[k].rfind("Frame 32:", 0) == 0)
            << "checked: " << got.listLines[k];
    }
}

std::vector<EditRun> EditRuns()
{
    std::vector<EditRun> runs;
    for (const EditCase& c : EditCases())
        for (Mode m : {Mode::Plain, Mode::UndoRedo}) runs.push_back({c, m});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Cases, StructuralEditViews, ::testing::ValuesIn(EditRuns()), [](const auto& info) {
    return std::string(info.param.edit.name) + (info.param.mode == Mode::Plain ? "" : "_UndoRedo");
});

// ---------------------------------------------------------------------------------------
// A frame's Y typed in the tree: the frame edited is current and stays so wherever it goes.

TEST_F(ModelViewsCases, AFrameYTypedInTheTreeMakesThatFrameCurrentWhereverItGoes)
{
    LoadHull(MakeHull);
    Choose(1, 30);
    main->ModelInspector->SetActivePageIndex(0);
    main->ModelInspectorChange(main->ModelInspector);
    platform::TTreeNode* frames = main->AppendagesNode->Item(1)->Item(1);
    frames->Expand(false);
    platform::TTreeNode* node = frames->Item(5);
    main->HullTreeView->SetSelected(node);
    ASSERT_EQ(Current(), (Named{"Body", "Frame 5", 5}));
    main->HullTreeView->ControlUpdate(main->HullTreeView, "frame 5 ycoord", "33.5");
    platform::Application->ProcessMessages();
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(App(1).Frames()[33].name, "Frame 5");
    EXPECT_EQ(Current(), (Named{"Body", "Frame 5", 33.5}));
    EXPECT_TRUE(ViewsShowTheSelection());
    const Screen got = Read();
    EXPECT_EQ(got.framePanel, "Frame 5");
    EXPECT_EQ(got.listIndex, 33);
    EXPECT_TRUE(got.listIndexShows);
    // The frames list and the table are those of a fresh window; the tree keeps its nodes
    // as edited until it is built again, so only its texts of the frame are compared.
    const std::string path = dir.file("edited.hll");
    ASSERT_TRUE(Hull().SaveHullFile(path));
    const Screen fresh = Fresh(path, Named{"Body", "Frame 5", 33.5}, 0, Model().Focus());
    EXPECT_EQ(got.listLines, fresh.listLines);
    EXPECT_EQ(got.tableRows, fresh.tableRows);
    EXPECT_EQ(got.appendagePanel, fresh.appendagePanel);
    EXPECT_EQ(got.framePanel, fresh.framePanel);
}

// ---------------------------------------------------------------------------------------
// The offsets table focused before a hull of fewer points per frame is opened.

TEST_F(ModelViewsCases, TheFocusedOffsetsTableShowsOnlyTheOpenedFramesRows)
{
    const std::string examples = std::string(KORVELO_SOURCE_DIR) + "/examples/";
    AnswerDialog(examples + "wigley.hll");
    main->Open1->Click();
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(Hull().Appendages()[0].Frames()[0].GetOffsetCount(), 23u);
    main->ModelInspector->SetActivePageIndex(2);
    main->ModelInspectorChange(main->ModelInspector);
    app::TOffsetGrid* grid = main->OffsetGrid;
    ASSERT_EQ(grid->RowCount(), 24);
    // A click on a cell far down: the table has the keyboard, that row current.
    grid->SetFocus();
    grid->SetCol(1);
    grid->SetRowEx(18);
    bool can = true;
    main->OffsetGridSelectCell(grid, 1, 18, can);
    platform::Application->ProcessMessages();
    ASSERT_TRUE(platform::ProcessUntil([&] { return grid->Focused(); }, 50));

    AnswerDialog(examples + "box-barge.hll");
    main->Open1->Click();
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(Hull().Appendages()[0].Frames()[0].GetOffsetCount(), 4u);
    platform::ProcessUntil([] { return false; }, 20);
    const Screen got = Read();
    const std::vector<platform::TColor> ownPixels = OnScreen(grid);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(got.tableRows.size(), 5u);
    for (int r = 5; r < 24; ++r) {
        EXPECT_EQ(grid->Cells(0, r), "") << "row " << r;
        EXPECT_EQ(grid->Cells(1, r), "") << "row " << r;
    }
    EXPECT_GE(got.tableRow, 1);
    EXPECT_LE(got.tableRow, 4);
    EXPECT_TRUE(ViewsShowTheSelection());

    // A fresh window, the table given the keyboard, the same hull opened.
    Stop();
    Start();
    Layout();
    main->ModelInspector->SetActivePageIndex(2);
    main->ModelInspectorChange(main->ModelInspector);
    main->OffsetGrid->SetFocus();
    AnswerDialog(examples + "box-barge.hll");
    main->Open1->Click();
    platform::ProcessUntil([] { return false; }, 20);
    const Screen fresh = Read();
    EXPECT_EQ(got.tableRows, fresh.tableRows) << Diff(got, fresh);
    EXPECT_EQ(got.tableRow, fresh.tableRow);
    const std::vector<platform::TColor> freshPixels = OnScreen(main->OffsetGrid);
    ASSERT_EQ(ownPixels.size(), freshPixels.size());
    long differ = 0;
    for (std::size_t k = 0; k < ownPixels.size(); ++k) differ += ownPixels[k] != freshPixels[k];
    EXPECT_EQ(differ, 0) << "pixels of the table on the screen that differ from a fresh window's";
}


// ---------------------------------------------------------------------------------------
// The same through the X server, bare and under a window manager: a click on a cell of the
// table, then Ctrl+O.

class FocusedTableX : public XAppTest {};

TEST_P(FocusedTableX, AClickedTableShowsOnlyTheOpenedFramesRowsAfterCtrlO)
{
    const std::string examples = std::string(KORVELO_SOURCE_DIR) + "/examples/";
    auto showTable = [&] {
        main->SetBounds(0, 0, 900, 700);
        main->ModelInspector->SetActivePageIndex(2);
        main->ModelInspectorChange(main->ModelInspector);
        platform::Application->ProcessMessages();
    };
    auto clickRow = [&](int row) {
        app::TOffsetGrid* g = main->OffsetGrid;
        const platform::TRect r = g->CellRect(1, row);
        ASSERT_TRUE(xinput::Click(g->ClientToScreen(platform::Point(r.Left + 10, r.Top + 8))));
        ASSERT_TRUE(xinput::Until([&] { return g->Focused() && g->Row() == row; }))
            << "row " << row << ": the table " << (g->Focused() ? "has" : "has not") << " the keyboard, row " << g->Row();
    };
    AwaitMainActive();
    showTable();
    AnswerDialog(examples + "wigley.hll");
    main->Open1->Click();
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(main->OffsetGrid->RowCount(), 24);
    clickRow(18);
    AnswerDialog(examples + "box-barge.hll");
    ASSERT_TRUE(xinput::Keys({"ctrl+o"}));
    ASSERT_TRUE(xinput::Until([&] { return Hull().name == "Box Barge"; }));
    app::TOffsetGrid* grid = main->OffsetGrid;
    EXPECT_EQ(grid->RowCount(), 5);
    const int row = grid->Row();
    EXPECT_GE(row, 1);
    EXPECT_LE(row, 4);
    const std::vector<platform::TColor> own = OnScreen(grid);

    // A fresh program given the same hull, the same row clicked.
    Stop();
    Start();
    AwaitMainActive();
    showTable();
    AnswerDialog(examples + "box-barge.hll");
    main->Open1->Click();
    // The restarted program may not get the keyboard from the server: the table is then given
    // it and the row made current as a click does.
    {
        app::TOffsetGrid* g = main->OffsetGrid;
        const platform::TRect r = g->CellRect(1, row);
        xinput::Click(g->ClientToScreen(platform::Point(r.Left + 10, r.Top + 8)));
        if (!xinput::Until([&] { return g->Focused() && g->Row() == row; }, 3)) {
            main->SetFocus();
            g->SetFocus();
            g->SetCol(1);
            g->SetRowEx(row);
        }
    }
    const std::vector<platform::TColor> fresh = OnScreen(main->OffsetGrid);
    ASSERT_EQ(own.size(), fresh.size());
    long differ = 0;
    const int w = main->OffsetGrid->Width();
    int top = -1, bottom = -1;
    for (std::size_t k = 0; k < own.size(); ++k)
        if (own[k] != fresh[k]) {
            ++differ;
            if (top < 0) top = int(k) / w;
            bottom = int(k) / w;
        }
    EXPECT_EQ(differ, 0) << "pixels of the table on the screen that differ from a fresh program's, in its lines "
                         << top << " to " << bottom << " (a row is 20 high, under a heading of 20)";
}

INSTANTIATE_TEST_SUITE_P(X, FocusedTableX, ::testing::Bool(), xinput::WithOrWithout);

// ---------------------------------------------------------------------------------------
// Edits that fail: nothing changes and the user is told.

struct FailCase {
    const char* name;
    const char* does;
    std::function<void(ModelViewsCases&, app::TMainForm*, const std::string& examples)> act;
    // The message box the user sees; or, when empty, the log line.
    std::string box, logLine;
};

std::vector<FailCase> FailCases()
{
    return {
        {"TreeDensityNotANumber", "\"abc\" typed as the density in the tree",
         [](ModelViewsCases&, app::TMainForm* m, const std::string&) {
             platform::TTreeNode* density = m->InfoNode->Item(0);
             m->HullTreeView->SetSelected(density);
             m->HullTreeView->ControlUpdate(m->HullTreeView, "density", "abc");
         },
         kNumber, ""},
        {"TreeFrameYNotANumber", "\"abc\" typed as the Y of Frame 30 in the tree",
         [](ModelViewsCases&, app::TMainForm* m, const std::string&) {
             platform::TTreeNode* frames = m->AppendagesNode->Item(1)->Item(1);
             frames->Expand(false);
             m->HullTreeView->SetSelected(frames->Item(30));
             m->HullTreeView->ControlUpdate(m->HullTreeView, "frame 30 ycoord", "abc");
         },
         kNumber, ""},
        {"OffsetCellNotANumber", "\"x\" typed into an X cell of the offsets table",
         [](ModelViewsCases&, app::TMainForm* m, const std::string&) {
             app::TOffsetGrid* g = m->OffsetGrid;
             m->ModelInspector->SetActivePageIndex(2);
             m->ModelInspectorChange(m->ModelInspector);
             g->SetFocus();
             g->SetCol(1);
             g->SetRowEx(2);
             g->ShowEditor();
             ASSERT_NE(g->InplaceEditor(), nullptr);
             g->InplaceEditor()->SetText("x");
             g->HideEditor();
             platform::Application->ProcessMessages();
         },
         kNumber, ""},
        {"TransformMoveOntoAnotherFrame", "Transform: Frame 30 moved by 1 in Y onto Frame 31",
         [](ModelViewsCases&, app::TMainForm* m, const std::string&) {
             m->Transform1->Click();
             app::TTransformDialog* d = app::TransformDialog;
             d->SelectionRadioGroup->SetItemIndex(0);
             d->OperationRadioGroup->SetItemIndex(1);
             d->XEdit->SetValue(0);
             d->YEdit->SetValue(1);
             d->ZEdit->SetValue(0);
             d->CopyCheckBox->SetChecked(false);
             d->RangeCheckBox->SetChecked(false);
             d->ExecuteBtn->Click();
             d->Close();
         },
         "Move Single Frame Failed. Already a frame at Y=31 m...", ""},
        {"OpenUnreadableFile", "File > Open of a file that is not there",
         [](ModelViewsCases& t, app::TMainForm* m, const std::string&) {
             t.AnswerBox(platform::mrNo);  // "Don't Save", when unsaved changes are asked about
             t.Answer(t.File("missing.hll"));
             m->Open1->Click();
         },
         "", "ERROR: Failure opening Hullform at %s. Unable to obtain file handle"},
    };
}

struct FailRun {
    FailCase c;
    bool modified;
};

void PrintTo(const FailRun& r, std::ostream* os) { *os << r.c.name << (r.modified ? " modified" : ""); }

class FailedEditViews : public ModelViewsCases, public ::testing::WithParamInterface<FailRun> {};

TEST_P(FailedEditViews, LeaveTheHullModifiedAndViewsAsTheyWereAndSayWhy)
{
    const FailCase& c = GetParam().c;
    SCOPED_TRACE(std::string(c.name) + ": " + c.does);
    LoadHull(MakeHull);
    Choose(1, 30);
    if (GetParam().modified) MarkModified();
    ASSERT_EQ(main->Modified(), GetParam().modified);
    const std::string bytes = Bytes("before.hll");
    const Screen before = Read();
    const std::size_t logged = Model().Log().Lines().size();
    boxes.clear();

    c.act(*this, main, std::string(KORVELO_SOURCE_DIR) + "/examples/");
    platform::Application->ProcessMessages();

    EXPECT_EQ(Bytes("after.hll"), bytes);
    EXPECT_EQ(main->Modified(), GetParam().modified);
    EXPECT_EQ(Current(), (Named{"Body", "Frame 30", 30}));
    EXPECT_TRUE(ViewsShowTheSelection());
    const Screen after = Read();
    // The tree's page may be the one shown after a tree edit; what each view shows is compared.
    EXPECT_EQ(after.appendagePanel, before.appendagePanel);
    EXPECT_EQ(after.framePanel, before.framePanel);
    EXPECT_EQ(after.listLines, before.listLines);
    EXPECT_EQ(after.listChecks, before.listChecks);
    EXPECT_EQ(after.listIndex, before.listIndex);
    EXPECT_EQ(after.tableRows, before.tableRows) << Diff(after, before);
    EXPECT_EQ(after.treeLines.empty(), false);
    if (!c.box.empty()) {
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    } else {
        std::string line = c.logLine;
        line.replace(line.find("%s"), 2, dir.file("missing.hll"));
        const std::vector<std::string>& lines = Model().Log().Lines();
        bool found = false;
        for (std::size_t k = logged; k < lines.size(); ++k) found = found || lines[k].find(line) != std::string::npos;
        EXPECT_TRUE(found) << "the log has no line \"" << line << "\"";
    }
}

std::vector<FailRun> FailRuns()
{
    std::vector<FailRun> runs;
    for (const FailCase& c : FailCases())
        for (bool modified : {false, true}) runs.push_back({c, modified});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedEditViews, ::testing::ValuesIn(FailRuns()), [](const auto& info) {
    return std::string(info.param.c.name) + (info.param.modified ? "_Modified" : "_Saved");
});

}  // namespace
