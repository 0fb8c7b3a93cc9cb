// File commands: open, save, new, imports and exports, with the unsaved-changes question.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "AppFixture.h"
#include "Hulls.h"
#include "base/FileUtils.h"
#include "core/HydroData.h"
#include "core/ModelText.h"
#include "app/HullTreeText.h"
#include "app/LogForm.h"
#include "app/OffsetsTable.h"
#include "app/RunPages.h"
#include "app/TransformDialog.h"
#include "platform/TestRig.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/GDI.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTitles.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/plot/PlotGraph.h"

using namespace platform;

namespace {

const std::string kLoseChanges = "Note: Note: Present Hull NOT Saved - Continue?";

}  // namespace

class FileCommands : public AppTest {
protected:
    // A barge saved by a hull of its own, as another run of the program would.
    std::string SaveBarge(const std::string& name)
    {
        LoadHull(hulls::MakeBoxBarge);
        const std::string path = dir.file(name);
        EXPECT_TRUE(main->Model().Hull().SaveHullFile(path));
        main->N1Click(main->New1);
        return path;
    }
    std::string Garbage(const std::string& name)
    {
        const std::string path = dir.file(name);
        std::ofstream(path) << "this is not a hull file\n";
        return path;
    }
    bool Logged(const std::string& start) const
    {
        for (const auto& l : main->Model().Log().Lines())
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
    // The program's log file as it stands.
    std::string LogFile() const
    {
        std::ifstream in(main->Model().Log().FilePath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The hull exported to a GF file at path through the menu, its warning answered OK, and
    // imported again from it with no message; the text of the warning.
    std::string ExportWarnedAndImportGf(const std::string& path)
    {
        boxes.clear();
        boxAnswers = {mrOk};
        AnswerDialog(path);
        main->GHSGFFile1->Click();
        EXPECT_EQ(boxes.size(), 1u);
        const std::string warning = boxes.empty() ? std::string() : boxes.front();
        EXPECT_TRUE(base::FileExists(path));
        boxes.clear();
        MarkSaved();
        AnswerDialog(path);
        main->GFFile1->Click();
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        return warning;
    }
    // Writes text to cap.gf and imports it through the menu; notices counts the change
    // notices each of the three views sends from then on.
    void ImportGfCountingViewNotices(const std::string& text, std::map<plot::TPlotGraph*, int>& notices)
    {
        std::ofstream(dir.file("cap.gf"), std::ios::binary) << text;
        for (plot::TPlotGraph* v : {main->SectionView, main->SideView, main->PlanView})
            v->OnChange = [&notices, v](platform::TObject*) { ++notices[v]; };
        AnswerDialog(dir.file("cap.gf"));
        main->GFFile1Click(main->GFFile1);
    }
    // The series of a view: their number, and the points they hold and have room for.
    static int CountSeries(plot::TPlotGraph* v, std::size_t& points, std::size_t& room)
    {
        points = room = 0;
        for (int k = 0; k < v->Series().Count(); ++k) {
            points += std::size_t(v->Series().GetSeries(k).Count());
            room += std::size_t(v->Series().GetSeries(k).Capacity());
        }
        return v->Series().Count();
    }
    std::string TreeText(int child) const { return Shown(main->HullTreeView->Items()->Item(0)->Item(child)); }
    // Model > View Log File..., closed again by a timer: the lines its memo holds, each
    // wrapped line joined again.
    std::vector<std::string> LogWindowLines()
    {
        platform::TTimer closer(nullptr);
        closer.SetInterval(50);
        closer.OnTimer = [](platform::TObject*) { app::LogForm->Close(); };
        closer.SetEnabled(true);
        main->ShowLogFile1->Click();
        closer.SetEnabled(false);
        memo::TExMemo* m = app::LogForm->LogMemo;
        std::vector<std::string> lines;
        for (int i = 0; i < m->Lines()->Count(); ++i) {
            if (m->Lines()->IsWrapped(i) && !lines.empty()) lines.back() += m->Lines()->Get(i);
            else lines.push_back(m->Lines()->Get(i));
        }
        return lines;
    }
};

TEST_F(FileCommands, OpenGoodFileRebuildsTheViewsAndEntersTheRecentLists)
{
    const std::string path = SaveBarge("barge.hll");
    AnswerDialog(path);
    main->Open1Click(main->Open1);
    EXPECT_EQ(main->Model().Hull().name, "Box Barge");
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    EXPECT_EQ(TreeText(1), " Appendages [1]");
    EXPECT_TRUE(Logged("NOTE: Hullform opened at"));
    EXPECT_FALSE(main->Modified());
    EXPECT_EQ(main->RF[0]->Caption(), "barge.hll");
    EXPECT_TRUE(main->RF[0]->Enabled());
    EXPECT_EQ(main->RD[0]->Caption(), dir.str() + "/");
    EXPECT_FALSE(main->RF[1]->Enabled());
    EXPECT_TRUE(boxes.empty());
}

// A file that could not be read leaves the hull as it was and says why; as every file
// opened, it enters the front of both recent lists.
TEST_F(FileCommands, BadFileKeepsTheHullSaysWhyAndEntersTheRecentLists)
{
    const std::string good = SaveBarge("barge.hll");
    AnswerDialog(good);
    main->Open1Click(main->Open1);
    const std::string bad = Garbage("bad.hll");
    AnswerDialog(bad);
    main->Open1Click(main->Open1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Could not open " + bad + ":\nFailure opening Hullform at " + bad +
                            ". Not a hull file: no <HULL> tag");
    EXPECT_EQ(main->Model().Hull().name, "Box Barge");
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    EXPECT_EQ(main->Model().Path(), good);
    EXPECT_EQ(main->RF[0]->Caption(), "bad.hll");
    EXPECT_EQ(main->RF[1]->Caption(), "barge.hll");
    EXPECT_FALSE(main->RF[2]->Enabled());
    EXPECT_EQ(app::PrefForm->RecentFiles.Item(0), bad);
    EXPECT_EQ(app::PrefForm->RecentFiles.Item(1), good);
    EXPECT_EQ(main->RD[0]->Caption(), dir.str() + "/");
    // Saved, the hull goes under its own file's name, never the bad one's.
    std::string offered;
    dialogAnswers.push_back([&](platform::TCommonDialog& d) {
        offered = dynamic_cast<platform::TSaveDialog&>(d).FileName;
        return false;
    });
    main->Save1->Click();
    EXPECT_EQ(offered, good);
}

// The log's file has no place, neither in the current folder (a folder holds its name)
// nor in the user's configuration folder: the reason reaches the user all the same.
TEST_F(FileCommands, TheReasonReachesTheUserWithoutALogFile)
{
    Stop();
    std::filesystem::remove(dir.file("Korvelo.log"));
    std::filesystem::create_directory(dir.file("Korvelo.log"));
    std::filesystem::create_directories(dir.file("config/Korvelo/Korvelo.log"));
    {
        const testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
        Start();
    }
    ASSERT_EQ(main->Model().Log().FilePath(), "");
    const std::string bad = Garbage("bad.hll");
    AnswerDialog(bad);
    main->Open1Click(main->Open1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Could not open " + bad + ":\nFailure opening Hullform at " + bad +
                            ". Not a hull file: no <HULL> tag");
    EXPECT_TRUE(Logged("ERROR: Failure opening Hullform at "));
}

// Each file command that fails shows the reason the model gave it for the failure.
TEST_F(FileCommands, EveryFailedFileCommandShowsItsReason)
{
    const std::string missing = dir.file("no-such-folder");
    const std::string dfh = dir.file("bad.dfh");
    std::ofstream(dfh) << "T\n1,0\n1200,1\n0,2.5x\n";
    const std::string app = dir.file("bad.app");
    std::ofstream(app) << "not an appendage\n";
    struct Case {
        const char* what;
        bool barge;  // the command runs on a hull with one appendage, else on an empty one
        TMenuItem* item;
        std::string path;
        int filter;
        std::string box;  // what the box starts with
    };
    const Case cases[] = {
        {"open", false, main->Open1, Garbage("bad.hll"), 1,
         "Could not open " + dir.file("bad.hll") + ":\nFailure opening Hullform at " + dir.file("bad.hll") +
             ". Not a hull file: no <HULL> tag"},
        {"save", true, main->Save1, missing + "/a.hll", 1,
         "Could not save " + missing + "/a.hll:\nFailure saving Hullform to " + missing + "/a.hll. "},
        {"appendage import", true, main->Appendage1, app, 1,
         "Could not import " + app + ":\nFailed importing Appendage file " + app + ". "},
        {"GF import", false, main->GFFile1, Garbage("bad.gf"), 1,
         "Could not import " + dir.file("bad.gf") + ":\nNo shapes found in GF file " + dir.file("bad.gf")},
        {"DFH import", false, main->GFFile1, dfh, 2,
         "Could not import " + dfh + ":\nFailed importing DFH file " + dfh +
             ". Expected the z of point 1 in frame 0 on line 4 but found \"2.5x\""},
        {"GF export", false, main->GHSGFFile1, dir.file("a.gf"), 1,
         "Could not export the hull to " + dir.file("a.gf") +
             ":\nExporting Hull Korvelo Hullform, too few appendages for GF file format (1<Num Appendages<256)"},
        {"OBJ export", true, main->N3, missing + "/a.obj", 1,
         "Could not export the appendage to " + missing + "/a.obj:\nFailure exporting OBJ file to " + missing + "/a.obj. "},
        {"CRD export", true, main->CuurentFrametocrd1, missing + "/a.crd", 1,
         "Could not export the frame to " + missing + "/a.crd:\nFailure exporting CRD file to " + missing + "/a.crd. "},
        {"appendage export", true, main->CurrentAppendagetoAPPfile1, missing + "/a.app", 1,
         "Could not export the appendage to " + missing + "/a.app:\nFailure saving Appendage file " + missing + "/a.app. "},
        {"FreeShip export", true, main->CurrentAppToFreeShip1, missing + "/a.txt", 1,
         "Could not export the appendage to " + missing + "/a.txt:\nFailure exporting FreeShip file to " + missing +
             "/a.txt. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull([](core::Hullform& h) { h.Clear(); });
        if (c.barge) LoadHull(hulls::MakeBoxBarge);
        boxes.clear();
        AnswerDialog(c.path, c.filter);
        c.item->Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].substr(0, c.box.size()), c.box);
    }
}

// Save offers the file the hull was opened from or last saved to; a new hull and one
// imported from a GF file offer none; an appendage imported into the hull, a failed open
// and a cancelled save change nothing of it.
TEST_F(FileCommands, SaveOffersTheOpenHullsOwnFile)
{
    const std::string barge = SaveBarge("box-barge.hll");
    const std::string gf = dir.file("barge.gf");
    LoadHull(hulls::MakeBoxBarge);
    ASSERT_TRUE(main->Model().Hull().ExportGfFile(gf));
    ASSERT_TRUE(main->Model().Hull().Appendages()[0].SaveAppFile(dir.file("part.app")));
    const std::string saved = dir.file("gf30.hll");
    const struct Step {
        const char* what;
        std::function<void()> run;
        std::string offered;  // by the Save after it
    } steps[] = {
        {"the hull saved", [&] { AnswerDialog(saved); main->Save1->Click(); }, saved},
        {"another hull opened", [&] { ASSERT_TRUE(main->OpenHull(barge)); }, barge},
        {"a save cancelled", [&] { CancelDialog(); main->Save1->Click(); }, barge},
        {"a file that is no hull refused", [&] { EXPECT_FALSE(main->OpenHull(Garbage("bad.hll"))); }, barge},
        {"an appendage imported", [&] { AnswerDialog(dir.file("part.app")); main->Appendage1->Click(); }, barge},
        {"a GF file imported", [&] { MarkSaved(); AnswerDialog(gf); main->GFFile1->Click(); }, ""},
        {"saved again", [&] { AnswerDialog(saved); main->Save1->Click(); }, saved},
        {"a new hull", [&] { MarkSaved(); main->N1Click(main->New1); }, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_TRUE(dialogAnswers.empty());
        std::string offered = "(no dialog)";
        dialogAnswers.push_back([&](platform::TCommonDialog& d) {
            offered = dynamic_cast<platform::TOpenDialog&>(d).FileName;
            return false;
        });
        main->Save1->Click();
        EXPECT_EQ(offered, step.offered);
        dialogAnswers.clear();
        boxes.clear();
    }
}

// The report and graph dialogs, shared by the three result pages, offer each page the
// name it last saved to, and none before its first save.
TEST_F(FileCommands, EachResultPageOffersItsOwnLastName)
{
    LoadHull(hulls::MakeBoxBarge);
    struct Save {
        TMenuItem* item;
        std::string name;  // chosen; empty: cancelled
        std::string offered;
    };
    const std::string hydro = dir.file("hand_hydro.html"), cross = dir.file("cc_box.csv"),
                      graph = dir.file("long.bmp");
    const Save saves[] = {
        {main->ReportSave[0], hydro, ""},
        {main->ReportSave[1], "", ""},
        {main->ReportSave[1], cross, ""},
        {main->ReportSave[0], "", hydro},
        {main->ReportSave[1], "", cross},
        {main->ReportSave[2], "", ""},
        {main->GraphSave[2], graph, ""},
        {main->GraphSave[0], "", ""},
        {main->GraphSave[2], "", graph},
        {main->ReportSave[0], hydro, hydro},
    };
    for (std::size_t k = 0; k < std::size(saves); ++k) {
        SCOPED_TRACE(k);
        const Save& s = saves[k];
        std::string offered = "(no dialog)";
        dialogAnswers.push_back([&](platform::TCommonDialog& d) {
            auto& od = dynamic_cast<platform::TOpenDialog&>(d);
            offered = od.FileName;
            if (s.name.empty()) return false;
            od.FileName = s.name;
            return true;
        });
        boxAnswers = {mrYes};
        s.item->Click();
        EXPECT_EQ(offered, s.offered);
        if (!s.name.empty()) {
            EXPECT_TRUE(base::FileExists(s.name));
        }
        dialogAnswers.clear();
    }
}

TEST_F(FileCommands, NewAsksOnlyWithChangesAndCancelKeepsTheHull)
{
    LoadHull(hulls::MakeBoxBarge);
    main->N1Click(main->New1);  // no changes: no question
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main->Model().Hull().name, "Korvelo Hullform");
    EXPECT_DOUBLE_EQ(main->Model().Hull().waterDensity, 1.0);

    LoadHull(hulls::MakeBoxBarge);
    MarkModified();
    boxAnswers = {mrCancel};
    main->N1Click(main->New1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kLoseChanges);
    EXPECT_EQ(captions[0], "Confirm Lose Changes");
    EXPECT_EQ(main->Model().Hull().name, "Box Barge");
    EXPECT_TRUE(dialogs.empty());

    // Save saves first; saved, the hull is emptied and nothing is pending.
    const std::string path = dir.file("kept.hll");
    boxAnswers = {mrYes};
    AnswerDialog(path);
    main->N1Click(main->New1);
    EXPECT_TRUE(base::FileExists(path));
    EXPECT_EQ(main->Model().Hull().name, "Korvelo Hullform");
    EXPECT_FALSE(main->Modified());
}

TEST_F(FileCommands, FailedSaveInTheQuestionStopsTheCommand)
{
    LoadHull(hulls::MakeBoxBarge);
    MarkModified();
    boxAnswers = {mrYes};
    AnswerDialog(dir.file("missing/folder/x.hll"));
    main->N1Click(main->New1);
    ASSERT_EQ(boxes.size(), 2u);
    const std::string path = dir.file("missing/folder/x.hll");
    EXPECT_EQ(boxes[1].rfind("Could not save " + path + ":\nFailure saving Hullform to " + path + ". ", 0), 0u)
        << boxes[1];
    EXPECT_EQ(main->Model().Hull().name, "Box Barge");
    EXPECT_TRUE(main->Modified());
}

TEST_F(FileCommands, OpenAsksAboutChangesFirst)
{
    const std::string path = SaveBarge("barge.hll");
    (void)Model().SetHullName("Edited");
    MarkModified();
    boxAnswers = {mrCancel};
    AnswerDialog(path);
    main->Open1Click(main->Open1);
    EXPECT_EQ(boxes, std::vector<std::string>{kLoseChanges});
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(main->Model().Hull().name, "Edited");
}

TEST_F(FileCommands, SaveClearsTheModifiedFlagAndFailuresAreShown)
{
    LoadHull(hulls::MakeBoxBarge);
    MarkModified();
    AnswerDialog(dir.file("saved.hll"));
    main->Save1Click(main->Save1);
    EXPECT_FALSE(main->Modified());
    EXPECT_EQ(main->RF[0]->Caption(), "saved.hll");

    struct Case {
        const char* what;
        TMenuItem* item;
    };
    const Case exports[] = {{"OBJ", main->N3},
                            {"CRD", main->CuurentFrametocrd1},
                            {"app", main->CurrentAppendagetoAPPfile1},
                            {"FreeShip", main->CurrentAppToFreeShip1},
                            {"GF", main->GHSGFFile1},
                            {"hull", main->Save1}};
    for (const Case& c : exports) {
        boxes.clear();
        AnswerDialog(dir.file("missing/out.file"));
        c.item->Click();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_NE(boxes[0].find("Could not"), std::string::npos) << c.what;
        EXPECT_NE(boxes[0].find("missing/out.file"), std::string::npos) << c.what;
    }
}

TEST_F(FileCommands, AppendageExportsNeedACurrentAppendage)
{
    for (TMenuItem* item : {main->N3, main->CuurentFrametocrd1, main->CurrentAppendagetoAPPfile1,
                            main->CurrentAppToFreeShip1})
        item->Click();
    EXPECT_TRUE(dialogs.empty());
    main->GHSGFFile1->Click();
    EXPECT_EQ(dialogs, std::vector<std::string>{"Export GF File"});
}

TEST_F(FileCommands, ExternalImportReplacesTheHullOnlyOnSuccess)
{
    LoadHull(hulls::MakeBoxBarge);
    const std::string gf = dir.file("barge.gf");
    ASSERT_TRUE(main->Model().Hull().ExportGfFile(gf));

    // Cancelling the dialog keeps the hull.
    CancelDialog();
    main->GFFile1->Click();
    EXPECT_EQ(main->Model().Hull().name, "Box Barge");
    // A file that does not read keeps it too, and says so.
    AnswerDialog(Garbage("bad.gf"));
    main->GFFile1->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Could not import"), std::string::npos);
    EXPECT_EQ(main->Model().Hull().name, "Box Barge");
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    EXPECT_FALSE(main->Modified());
    // A good one replaces the hull and counts as a change.
    AnswerDialog(gf);
    main->GFFile1->Click();
    EXPECT_EQ(main->Model().Hull().name, "Box Barge exported from Korvelo");
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    EXPECT_TRUE(main->Modified());
    EXPECT_EQ(boxes.size(), 1u);
}

// A GF or DFH file that does not read, or holds more offsets than the reader allows, leaves
// the hull as it was: its model, its name, its modified flag and its heel. The box gives the
// reason, and the log file and the log window gain only the import's own line.
TEST_F(FileCommands, FailedExternalImportLeavesTheHullAndSaysWhy)
{
    const std::string gf = Garbage("bad.gf");
    const std::string dfh = dir.file("bad.dfh");
    std::ofstream(dfh) << "T\n1,0\n1200,1\n0,2.5x\n";
    // One frame that says it has 50,000,000 points: refused at the cap, so the file need hold
    // no more than one point beyond it.
    const std::string huge = dir.file("huge.dfh");
    {
        std::string text = "T\n1,0\n0,50000000\n";
        for (std::size_t k = 0; k <= core::kMaxForeignOffsets; ++k) text += "1,1\n";
        std::ofstream(huge, std::ios::binary) << text;
    }
    struct Case {
        const char* what;
        std::string path;
        int filter;
        std::string reason;
    };
    const Case cases[] = {
        {"GF", gf, 1, "No shapes found in GF file " + gf},
        {"DFH", dfh, 2,
         "Failed importing DFH file " + dfh + ". Expected the z of point 1 in frame 0 on line 4 but found \"2.5x\""},
        {"DFH over the offset cap", huge, 2, "Failed importing DFH file " + huge + ". " + core::TooManyOffsets("frames")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::MakeBoxBarge);
        const std::vector<double> upright = main->Model().Hull().Appendages()[0].Frames()[2].Xs();
        (void)Model().SetHullName("Edited");
        (void)Model().SetHullValue(&core::Hullform::waterDensity, 1.1);
        (void)Model().SetHullValue(&core::Hullform::ap, 2);
        (void)Model().SetHullValue(&core::Hullform::fp, 28);
        ASSERT_TRUE(EditHull([](core::Hullform& h) { return h.Rotate(core::Degrees{7}); }));
        MarkModified();
        const std::string logBefore = LogFile();
        const std::size_t linesBefore = main->Model().Log().Lines().size();
        boxes.clear();
        boxAnswers = {mrNo};  // don't save
        AnswerDialog(c.path, c.filter);
        main->GFFile1->Click();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0], kLoseChanges);
        EXPECT_EQ(boxes[1], "Could not import " + c.path + ":\n" + c.reason);
        EXPECT_EQ(main->Model().Hull().name, "Edited");
        EXPECT_DOUBLE_EQ(main->Model().Hull().waterDensity, 1.1);
        EXPECT_DOUBLE_EQ(main->Model().Hull().ap, 2);
        EXPECT_DOUBLE_EQ(main->Model().Hull().fp, 28);
        ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
        EXPECT_EQ(main->Model().Hull().Appendages()[0].name, "Barge");
        EXPECT_EQ(main->Model().Hull().GetTotalOffsetCount(), 11u * 4u);
        EXPECT_TRUE(main->Modified());
        EXPECT_EQ(TreeText(1), " Appendages [1]");
        EXPECT_EQ(LogFile(), logBefore + "ERROR: " + c.reason + "\n");
        EXPECT_EQ(std::vector<std::string>(main->Model().Log().Lines().begin() + std::ptrdiff_t(linesBefore),
                                           main->Model().Log().Lines().end()),
                  std::vector<std::string>{"ERROR: " + c.reason});
        // The log window lists the line last.
        const std::vector<std::string> listed = LogWindowLines();
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed.back(), "ERROR: " + c.reason);
        EXPECT_EQ(listed, main->Model().Log().Lines());
        // The heel is kept too: turning back gives the upright offsets again.
        ASSERT_TRUE(EditHull([](core::Hullform& h) { return h.Rotate(core::Degrees{-7}); }));
        EXPECT_EQ(main->Model().Hull().Appendages()[0].Frames()[2].Xs(), upright);
    }
}

// A file that reads replaces the hull; its warnings go to the program's log file, as the
// hull's own lines do, a few of each kind and a count of the rest, and the log window lists
// them. Rows: a DFH frame at a Y taken; a GF shape of 100 frames and 100,000 more at a Y
// taken; a DFH of 50,000 frames in random order, read as the same file in ascending order.
TEST_F(FileCommands, ExternalImportLogsItsWarningsToTheProgramsLog)
{
    const std::string twice = dir.file("twice.dfh");
    // The third frame repeats the Y of the first: it is dropped with a warning.
    std::ofstream(twice) << "T\n3,0\n1200,1\n100,2500\n2400,1\n100,2500\n1200,1\n200,2600\n";
    const std::string repeats = dir.file("repeats.gf");
    {
        std::string text = "R1\n* R 100100\n";
        for (int k = 0; k < 100; ++k) text += std::to_string(k) + ",1\n1,1\n";
        for (int k = 0; k < 100000; ++k) text += "50,1\n2,2\n";
        std::ofstream(repeats, std::ios::binary) << text;
    }
    constexpr int kShuffled = 50000;
    const std::string shuffled = dir.file("shuffled.dfh"), ascending = dir.file("ascending.dfh");
    {
        std::vector<int> order(kShuffled);
        for (int i = 0; i < kShuffled; ++i) order[std::size_t(i)] = i;
        auto write = [&](const std::string& path) {
            std::string text = "T\n" + std::to_string(kShuffled) + ",0\n";
            for (int i : order) text += std::to_string(i * 1000) + ",2\n100,0\n100,500\n";
            std::ofstream(path, std::ios::binary) << text;
        };
        write(ascending);
        std::shuffle(order.begin(), order.end(), std::mt19937(85));
        write(shuffled);
    }
    const std::string taken = "WARNING: Dropped frame ";
    struct Case {
        const char* what;
        std::string path;
        int filter;
        std::string hullName, appendageName;
        unsigned frames;
        std::vector<std::string> warnings;  // each line starts so
        std::string firstListed, currentFrame;
    };
    const Case cases[] = {
        {"DFH, a Y taken", twice, 2, "Korvelo Hullform", "Blank Name", 2, {taken}, "1.2: Y = 1.2", "1.2"},
        {"GF, 100,000 frames at a Y taken", repeats, 1, "R1", "R", 100,
         {taken, taken, taken, taken, taken, taken, taken, taken, taken, taken,
          "WARNING: ... and 99990 more frames at a Y already taken"},
         "0.000: Y = 0", "0.000"},
        {"DFH, 50,000 frames in random order", shuffled, 2, "Korvelo Hullform", "Blank Name", kShuffled, {},
         "0: Y = 0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::MakeBoxBarge);
        (void)Model().SetHullValue(&core::Hullform::fwdMarkY, 3);
        MarkSaved();
        const std::string logBefore = LogFile();
        const std::size_t linesBefore = main->Model().Log().Lines().size();
        const std::size_t listedBefore = LogWindowLines().size();
        boxes.clear();
        AnswerDialog(c.path, c.filter);
        main->GFFile1->Click();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(main->Model().Hull().name, c.hullName);
        EXPECT_DOUBLE_EQ(main->Model().Hull().waterDensity, 1.0);
        EXPECT_DOUBLE_EQ(main->Model().Hull().fwdMarkY, 3);
        ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
        const core::Appendage& a = main->Model().Hull().Appendages()[0];
        EXPECT_EQ(a.name, c.appendageName);
        ASSERT_EQ(a.GetFrameCount(), c.frames);
        EXPECT_TRUE(main->Modified());
        const std::vector<std::string> added(main->Model().Log().Lines().begin() + std::ptrdiff_t(linesBefore),
                                             main->Model().Log().Lines().end());
        ASSERT_EQ(added.size(), c.warnings.size());
        std::string logged;
        for (std::size_t k = 0; k < added.size(); ++k) {
            EXPECT_EQ(added[k].rfind(c.warnings[k], 0), 0u) << added[k];
            logged += added[k] + "\n";
        }
        EXPECT_EQ(LogFile(), logBefore + logged);
        // The log window lists the same lines, and only they are new.
        const std::vector<std::string> listed = LogWindowLines();
        EXPECT_EQ(listed, main->Model().Log().Lines());
        EXPECT_EQ(listed.size(), listedBefore + added.size());

        // The window shows the appendage: its node with its frames' count (their nodes come
        // when it opens), every frame in the frames list, the first one current.
        TTreeNodes* items = main->HullTreeView->Items();
        EXPECT_EQ(items->Count(), 15 + 11);
        TTreeNode* appendage = items->Item(0)->Item(1)->Item(0);
        EXPECT_EQ(Shown(appendage), " " + c.appendageName);
        EXPECT_EQ(Shown(appendage->Item(1)), "Frames [" + std::to_string(c.frames) + "]");
        appendage->Item(1)->Expand(false);
        EXPECT_EQ(items->Count(), 15 + 11 + int(c.frames));
        EXPECT_EQ(main->FramesListBox->Items().Count(), int(c.frames));
        EXPECT_EQ(main->FramesListBox->Items().Get(0), c.firstListed);
        EXPECT_EQ(main->StatusBar->Panels()[1]->Text(), c.appendageName);
        EXPECT_EQ(main->StatusBar->Panels()[3]->Text(), c.currentFrame);
    }
    // The shuffled file reads as the ascending one, frame for frame.
    core::Hullform sorted("");
    ASSERT_TRUE(sorted.ImportDfhFile(ascending));
    const auto& want = sorted.Appendages()[0].Frames();
    const auto& got = main->Model().Hull().Appendages()[0].Frames();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t j = 0; j < want.size(); ++j) {
        ASSERT_EQ(got[j].name, want[j].name) << j;
        ASSERT_EQ(got[j].GetY(), want[j].GetY()) << j;
        ASSERT_EQ(got[j].Xs(), want[j].Xs()) << j;
        ASSERT_EQ(got[j].Zs(), want[j].Zs()) << j;
    }
    EXPECT_EQ(want.back().GetOffsetCount(), 4u);
}

TEST_F(FileCommands, AppendageImportAddsAndCountsAsAChange)
{
    LoadHull(hulls::MakeBoxBarge);
    const std::string app = dir.file("barge.app");
    ASSERT_TRUE(main->Model().Hull().Appendages()[0].SaveAppFile(app));
    AnswerDialog(app);
    main->Appendage1->Click();
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 2u);
    EXPECT_TRUE(main->Modified());
    EXPECT_EQ(TreeText(1), " Appendages [2]");
}

TEST_F(FileCommands, RecentFileOpensAgainAndMissingEntriesDoNothing)
{
    const std::string path = SaveBarge("barge.hll");
    AnswerDialog(path);
    main->Open1Click(main->Open1);
    main->N1Click(main->New1);
    main->RF[0]->Click();
    EXPECT_EQ(main->Model().Hull().name, "Box Barge");
    std::filesystem::remove(path);
    main->N1Click(main->New1);
    main->RF[0]->Click();
    EXPECT_EQ(main->Model().Hull().name, "Korvelo Hullform");
    EXPECT_TRUE(boxes.empty());
    // The folder entry starts the open dialog there.
    CancelDialog();
    main->RD[0]->Click();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(main->OpenHullDialog->InitialDir, dir.str() + "/");
}

// A recent file that is no longer a hull file: opening it again says why.
TEST_F(FileCommands, ARecentFileThatNoLongerReadsShowsWhy)
{
    const std::string path = SaveBarge("barge.hll");
    AnswerDialog(path);
    main->Open1Click(main->Open1);
    std::ofstream(path) << "<HULL>\n<HULL_NAME>\nCut\n";
    main->RF[0]->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Could not open " + path + ":\nFailure opening Hullform at " + path +
                            ". File ends inside <HULL_NAME>");
    EXPECT_EQ(main->Model().Hull().name, "Box Barge");
}

TEST_F(FileCommands, ClosingWithChangesAsks)
{
    (void)Model().SetHullName("Edited");
    MarkModified();
    boxAnswers = {mrCancel};
    main->Close();
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(boxes, std::vector<std::string>{kLoseChanges});
    boxAnswers = {mrNo};  // Don't Save
    main->Close();
    EXPECT_FALSE(main->Visible());
}

TEST_F(FileCommands, ClosingDuringARunStopsItFirst)
{
    main->BeginRun();
    main->Close();
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(main->StopRequested);
    main->EndRun();  // the run has unwound
    EXPECT_FALSE(main->Visible());
}

TEST_F(FileCommands, EverySaveAsksBeforeReplacingAFileAndNoLeavesItAlone)
{
    LoadHull(hulls::MakeBoxBarge);
    struct Case {
        const char* what;
        TMenuItem* item;
        const char* file;
    };
    const Case saves[] = {{"hull", main->Save1, "a.hll"},
                          {"OBJ", main->N3, "a.obj"},
                          {"CRD", main->CuurentFrametocrd1, "a.crd"},
                          {"app", main->CurrentAppendagetoAPPfile1, "a.app"},
                          {"FreeShip", main->CurrentAppToFreeShip1, "a.txt"},
                          {"GF", main->GHSGFFile1, "a.gf"},
                          {"report", main->ReportSave[0], "a.csv"},
                          {"graph", main->GraphSave[0], "a.bmp"},
                          {"view", main->SaveBodyPlan1, "v.bmp"}};
    for (const Case& c : saves) {
        const std::string path = dir.file(c.file);
        std::ofstream(path) << "kept\n";
        // No: the file stays as it was.
        boxes.clear();
        boxAnswers = {mrNo};
        AnswerDialog(path);
        c.item->Click();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_NE(boxes[0].find("replace"), std::string::npos) << c.what << ": " << boxes[0];
        std::ifstream in(path);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "kept") << c.what;
        // Yes: it is written.
        boxes.clear();
        boxAnswers = {mrYes};
        AnswerDialog(path);
        c.item->Click();
        EXPECT_EQ(boxes.size(), 1u) << c.what;
        std::ifstream again(path);
        std::getline(again, text);
        EXPECT_NE(text, "kept") << c.what;
    }
}

TEST_F(FileCommands, NoInTheSaveBeforeOpeningKeepsTheFileToOpen)
{
    const std::string path = SaveBarge("barge.hll");
    (void)Model().SetHullName("Edited");
    MarkModified();
    // Save to the question, then the file to open typed into the Save dialog: No to
    // replacing it is a save not made, so the command stops there.
    boxAnswers = {mrYes, mrNo};
    AnswerDialog(path);
    AnswerDialog(path);
    main->Open1Click(main->Open1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], kLoseChanges);
    EXPECT_NE(boxes[1].find("replace"), std::string::npos) << boxes[1];
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(main->Model().Hull().name, "Edited");
    dialogAnswers.clear();
    (void)EditHull([&](core::Hullform& h) { h.Clear(); });
    EXPECT_TRUE(main->Model().Open(path));  // the file was left as it was
    EXPECT_EQ(main->Model().Hull().name, "Box Barge");
}

// The question before a changed hull is replaced offers Save, Don't Save and Cancel: the
// command goes on only after a save that took place, or after Don't Save.
TEST_F(FileCommands, TheQuestionOffersSaveDontSaveAndCancel)
{
    const std::string other = SaveBarge("other.hll");
    std::vector<std::pair<TMsgDlgBtn, std::string>> offered;
    const TMessageBoxHook fixtureHook = SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        boxes.push_back(r.Text);
        captions.push_back(r.Caption);
        offered = r.ButtonCaptions;
        const int a = boxAnswers.empty() ? int(mrOk) : boxAnswers.front();
        if (!boxAnswers.empty()) boxAnswers.pop_front();
        return a;
    });
    enum { kNone, kConfirm, kCancel };
    struct Case {
        const char* what;
        int answer;
        int saveDialog;
        bool goesOn;
    };
    const Case cases[] = {{"Save", mrYes, kConfirm, true},
                          {"Save, its dialog cancelled", mrYes, kCancel, false},
                          {"Don't Save", mrNo, kNone, true},
                          {"Cancel", mrCancel, kNone, false}};
    int saves = 0;
    for (const Case& c : cases)
        for (const bool open : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (open ? ", Open" : ", New"));
            main->N1Click(main->New1);
            LoadHull(hulls::MakeBoxBarge);
            (void)Model().SetHullName("Edited");
            MarkModified();
            boxes.clear();
            captions.clear();
            dialogs.clear();
            boxAnswers = {c.answer};
            const std::string saved = dir.file("saved" + std::to_string(++saves) + ".hll");
            if (c.saveDialog == kConfirm) AnswerDialog(saved);
            if (c.saveDialog == kCancel) CancelDialog();
            if (open) AnswerDialog(other);
            if (open) main->Open1Click(main->Open1);
            else main->N1Click(main->New1);
            ASSERT_EQ(boxes, std::vector<std::string>{kLoseChanges});
            EXPECT_EQ(captions[0], "Confirm Lose Changes");
            EXPECT_EQ(offered, (std::vector<std::pair<TMsgDlgBtn, std::string>>{
                                   {mbYes, "&Save"}, {mbNo, "Do&n't Save"}, {mbCancel, "Cancel"}}));
            EXPECT_EQ(base::FileExists(saved), c.saveDialog == kConfirm);
            if (c.goesOn) {
                EXPECT_EQ(main->Model().Hull().name, open ? "Box Barge" : "Korvelo Hullform");
                EXPECT_FALSE(main->Modified());
            } else {
                // Stopped with the hull untouched: no file dialog of the command came up.
                EXPECT_EQ(main->Model().Hull().name, "Edited");
                EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
                EXPECT_TRUE(main->Modified());
                EXPECT_EQ(dialogs.size(), c.saveDialog == kCancel ? 1u : 0u);
            }
        }
    SetMessageBoxHook(fixtureHook);
    MarkSaved();
}

// Esc on the question, in the box on the screen, is Cancel: the hull stays as it was.
TEST_F(FileCommands, EscOnTheQuestionStopsTheCommand)
{
    LoadHull(hulls::MakeBoxBarge);
    (void)Model().SetHullName("Edited");
    MarkModified();
    const TMessageBoxHook answered = SetMessageBoxHook({});
    std::vector<std::string> buttons;
    KeyToNextMessageBox(VK_ESCAPE, &buttons);
    main->N1Click(main->New1);
    SetMessageBoxHook(answered);
    EXPECT_EQ(main->Model().Hull().name, "Edited");
    EXPECT_TRUE(main->Modified());
    EXPECT_TRUE(dialogs.empty());
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<std::string>{"&Save", "Cancel", "Do&n't Save"}));
}

TEST_F(FileCommands, ClosingAsksLikeNew)
{
    (void)Model().SetHullName("Edited");
    MarkModified();
    boxAnswers = {mrYes};
    CancelDialog();  // the save was not made: the window stays
    main->Close();
    EXPECT_TRUE(main->Visible());
    boxAnswers = {mrNo};
    main->Close();
    EXPECT_FALSE(main->Visible());
}

// A hull replaced takes the results of the old one off the result pages.
TEST_F(FileCommands, ReplacingTheHullClearsTheResultPages)
{
    const std::string other = SaveBarge("other.hll");
    app::TRunPages& runs = *main->Runs;
    auto runAll = [&] {
        LoadHull(hulls::MakeBoxBarge);
        runs.StartDraftEdit->SetText("1");
        runs.EndDraftEdit->SetText("2");
        runs.DraftStepEdit->SetText("0.5");
        runs.CurveDraughtEdit->SetText("2");
        runs.StartAngleEdit->SetText("0");
        runs.EndAngleEdit->SetText("10");
        runs.AngleStepEdit->SetText("10");
        runs.StartDisp->SetText("100");
        runs.EndDisp->SetText("200");
        runs.DispStep->SetText("100");
        for (auto* b : {runs.RunHydrosButton, runs.RunCrossCurvesButton, runs.RunLongBuoyancyBtn}) {
            b->Click();
            runs.WaitForHandoff();
        }
        ASSERT_EQ(runs.HydroGrid->Cells(0, 0), "<B>Table of Hydrostatic Properties for Box Barge");
        ASSERT_GT(runs.CCChart->SeriesCount(), 0);
    };
    auto expectEmpty = [&](const char* what) {
        for (auto kind : {app::rkHydros, app::rkCrossCurves, app::rkLongCurves}) {
            grid::TExStringGrid* g = runs.Grid(kind);
            EXPECT_EQ(g->RowCount(), 5) << what;
            for (int r = 0; r < g->RowCount(); ++r)
                for (int c = 0; c < g->ColCount(); ++c) EXPECT_EQ(g->Cells(c, r), "") << what << " " << c << "," << r;
            chart::TChart* ch = runs.Chart(kind);
            for (int k = 0; k < ch->SeriesCount(); ++k) EXPECT_EQ(ch->GetSeries(k)->Count(), 0) << what;
        }
        EXPECT_EQ(runs.HydroChart->Title().Text(), std::vector<std::string>{"Hydrostatics"}) << what;
    };
    runAll();
    main->N1Click(main->New1);
    expectEmpty("New");
    runAll();
    AnswerDialog(other);
    main->Open1Click(main->Open1);
    expectEmpty("Open");
    runAll();
    std::ofstream(dir.file("one.gf")) << "";
    ASSERT_TRUE(main->Model().Hull().ExportGfFile(dir.file("one.gf")));
    AnswerDialog(dir.file("one.gf"));
    main->GFFile1Click(main->GFFile1);
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    expectEmpty("Import");
}

// The half-frame exports (GF, FreeShip) cannot carry offsets at X < 0 that have no mirror:
// the port hull of a catamaran is named in a warning, in the log and to the user, who
// may cancel before anything is written.
TEST_F(FileCommands, HalfFrameExportsWarnOfWhatTheyLeaveOut)
{
    LoadHull(hulls::MakeBoxBarge);
    core::Appendage port = main->Model().Hull().Appendages()[0];
    port.name = "Port Hull";
    for (unsigned k = 0; k < port.GetFrameCount(); ++k) port.EditFrame(core::FrameIndex(k)).Move(-8, 0);
    (void)EditHull([&](core::Hullform& h) { h.AppendAppendage(port); });
    struct Case {
        const char* what;
        TMenuItem* item;
        int appendage;
        const char* file;
        bool warns;
    };
    const Case cases[] = {{"GF", main->GHSGFFile1, 0, "cat.gf", true},
                          {"FreeShip, port", main->CurrentAppToFreeShip1, 1, "port.txt", true},
                          {"FreeShip, barge", main->CurrentAppToFreeShip1, 0, "barge.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->Model().Select(core::AppendageIndex(unsigned(c.appendage)), main->Model().FrameIndex(), main->Model().PointIndex());
        const std::string path = dir.file(c.file);
        const std::string warning = "WARNING: Appendage \"Port Hull\" has 44 offsets at X < 0 that the " +
                                    std::string(c.item == main->GHSGFFile1 ? "GF" : "FreeShip") +
                                    " file cannot carry (it holds half frames, X >= 0): they are left out of frames "
                                    "\"Frame 0\" at Y 0, \"Frame 1\" at Y 3, \"Frame 2\" at Y 6, \"Frame 3\" at Y 9, "
                                    "\"Frame 4\" at Y 12 and 6 more";
        // Cancel: nothing is written, not even a dialog shown.
        boxes.clear();
        dialogs.clear();
        boxAnswers = {mrCancel};
        AnswerDialog(path);
        c.item->Click();
        if (c.warns) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].rfind(warning + ".\n", 0), 0u) << boxes[0];
            EXPECT_EQ(main->Model().Log().Lines().back(), warning);
            EXPECT_TRUE(dialogs.empty());
            EXPECT_FALSE(base::FileExists(path));
            // OK: written as before.
            boxes.clear();
            boxAnswers = {mrOk};
            c.item->Click();
            EXPECT_EQ(boxes.size(), 1u);
        } else {
            EXPECT_TRUE(boxes.empty());
            dialogAnswers.clear();
        }
        EXPECT_TRUE(base::FileExists(path));
    }
}

// The box barge and a copy of it moved 10 m to starboard (Transform > Appendage, Move X 10,
// Create A Copy), exported to GF and imported again through the menus: the export names the
// copy's frames, a body off the centreline that is not mirrored, which reads back as a pair;
// the import reads the barge and the copy with its mirror image, three barges' volume with
// the centre on the centreline.
TEST_F(FileCommands, AGfExportOfABodyOffTheCentrelineNamesItAndImportsBackAsAPair)
{
    LoadHull(hulls::MakeBoxBarge);
    ASSERT_TRUE(EditHull([](core::Hullform& h) { return h.MoveAppendage(core::AppendageIndex{0}, 10, 0, 0, true); }));
    const std::size_t logged = main->Model().Log().Lines().size();
    const std::string box = ExportWarnedAndImportGf(dir.file("barges.gf"));
    const std::string warning = "WARNING: Appendage \"Barge\" has 11 frames off the centreline that are not mirrored: "
                                "the GF file holds each as a body of its own, which reads back as a pair with its mirror "
                                "image: \"Frame 0\" at Y 0, \"Frame 1\" at Y 3, \"Frame 2\" at Y 6, \"Frame 3\" at Y 9, "
                                "\"Frame 4\" at Y 12 and 6 more";
    EXPECT_EQ(box, warning + ".\n\nExport anyway?");
    // The warning, and the summary of the file opened.
    ASSERT_GT(main->Model().Log().Lines().size(), logged);
    EXPECT_EQ(main->Model().Log().Lines()[logged], warning);
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 2u);
    EXPECT_EQ(main->Model().Hull().name, "Box Barge exported from Korvelo");
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const core::Appendage& a = main->Model().Hull().Appendages()[k];
        EXPECT_EQ(a.Frames().size(), 11u);
        EXPECT_NEAR(a.GetMinX(), k == 0 ? -5 : -15, 1e-5);
        EXPECT_NEAR(a.GetMaxX(), k == 0 ? 5 : 15, 1e-5);
        // Read back, nothing is off the centreline without its image.
        EXPECT_TRUE(a.GfFramesReadAsPairs().empty());
    }
    for (double t : {1.0, 2.5}) {
        SCOPED_TRACE(t);
        core::HydroData after;
        ASSERT_TRUE(main->Model().Hull().GetHydroStatics(t, 0, after, false));
        // Three boxes 10 m wide and 30 m long, one on the centreline and two 10 m out.
        EXPECT_NEAR(after.volume, 3 * 10 * 30 * t, 1e-3);
        EXPECT_NEAR(after.TCB, 0, 1e-9);
        EXPECT_NEAR(after.WPA, 3 * 10 * 30, 1e-3);
        EXPECT_NEAR(after.I_T, 3 * 30 * 1000.0 / 12 + 2 * 300 * 100, 1e-2);
    }
}

// A body made in the window is a body of one-point frames: Add Appendage, Add Frame, a Y
// typed for the new frame, then Transform > Appendage, Move X 10. The GF export names its
// frames as a body off the centreline that reads back as a pair; imported again through the
// menus, each frame comes back at X 10 with its image at X -10, drawn to neither centreline.
TEST_F(FileCommands, AGfExportOfFramesAddedInTheWindowAndMovedOffTheCentrelineReadsBackAsAPair)
{
    MarkSaved();
    main->N1Click(main->New1);
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 0u);
    main->AddAppendage1->Click();
    main->AddFrame1->Click();
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    ASSERT_EQ(main->Model().Hull().Appendages()[0].Frames().size(), 2u);
    TTreeNode* frames = main->HullTreeView->Items()->Item(0)->Item(1)->Item(0)->Item(1);
    frames->Expand(false);
    ASSERT_EQ(frames->Count(), 2);
    main->HullTreeView->SetSelected(frames->Item(1));
    main->HullTreeView->ControlUpdate(main->HullTreeView, "frame 1 ycoord", "2");

    main->Transform1->Click();
    app::TTransformDialog* d = app::TransformDialog;
    d->SelectionRadioGroup->SetItemIndex(int(app::TTransformDialog::Target::Appendage));
    d->OperationRadioGroup->SetItemIndex(int(app::TTransformDialog::Operation::Move));
    d->XEdit->SetValue(10);
    d->YEdit->SetValue(0);
    d->ZEdit->SetValue(0);
    d->CopyCheckBox->SetChecked(false);
    d->ExecuteBtn->Click();
    d->Close();
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    struct Frame {
        std::string name;
        double y;
    };
    const std::vector<Frame> made = {{"Blank Frame", 0}, {"New Section", 2}};
    for (std::size_t k = 0; k < made.size(); ++k) {
        const core::Section& f = main->Model().Hull().Appendages()[0].Frames()[k];
        ASSERT_EQ(f.name, made[k].name);
        ASSERT_EQ(f.GetY(), made[k].y);
        ASSERT_EQ(f.Xs(), std::vector<double>{10});
        ASSERT_EQ(f.Zs(), std::vector<double>{0});
    }

    const std::string box = ExportWarnedAndImportGf(dir.file("moved.gf"));
    EXPECT_NE(box.find("has 2 frames off the centreline that are not mirrored"), std::string::npos) << box;
    EXPECT_NE(box.find("\"Blank Frame\" at Y 0 and \"New Section\" at Y 2."), std::string::npos) << box;
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    const core::Appendage& a = main->Model().Hull().Appendages()[0];
    ASSERT_EQ(a.Frames().size(), made.size());
    for (std::size_t k = 0; k < made.size(); ++k) {
        SCOPED_TRACE(made[k].name);
        const core::Section& f = a.Frames()[k];
        EXPECT_NEAR(f.GetY(), made[k].y, 1e-5);
        ASSERT_GT(f.GetOffsetCount(), 0u);
        for (unsigned i = 0; i < f.GetOffsetCount(); ++i) {
            EXPECT_NEAR(std::fabs(f.GetX(core::OffsetIndex(i))), 10, 1e-5) << i;
            EXPECT_NEAR(f.GetZ(core::OffsetIndex(i)), 0, 1e-5) << i;
        }
    }
    EXPECT_NEAR(main->Model().Hull().GetMinX(), -10, 1e-5);
    EXPECT_NEAR(main->Model().Hull().GetMaxX(), 10, 1e-5);
}

// A frame that reaches the centreline but is not symmetric about it would read back as
// its starboard half and that half's image: the GF export says so before anything is
// written, and Cancel writes nothing.
TEST_F(FileCommands, AGfExportWarnsOfFramesThatWouldReadBackAsAnotherOutline)
{
    LoadHull(hulls::MakeBoxBarge);
    // The starboard half alone, closed on the centreline.
    (void)EditHull([](core::Hullform& h) {
        core::Appendage& barge = h.EditAppendage(core::AppendageIndex{0});
        for (unsigned k = 0; k < barge.GetFrameCount(); ++k)
            for (unsigned i = 0; i < barge.GetOffsetCount(core::FrameIndex(k)); ++i)
                barge.EditFrame(core::FrameIndex(k)).SetX(core::OffsetIndex(i), std::max(barge.Frames()[k].GetX(core::OffsetIndex(i)), 0.0));
    });
    const std::string path = dir.file("half.gf");
    boxes.clear();
    boxAnswers = {mrCancel};
    AnswerDialog(path);
    main->GHSGFFile1->Click();
    const std::string warning = "WARNING: Appendage \"Barge\" has 11 frames that are not symmetric about the "
                                "centreline: the GF file holds their starboard half, which reads back mirrored: "
                                "\"Frame 0\" at Y 0, \"Frame 1\" at Y 3, \"Frame 2\" at Y 6, \"Frame 3\" at Y 9, "
                                "\"Frame 4\" at Y 12 and 6 more";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(warning + ".\n", 0), 0u) << boxes[0];
    EXPECT_EQ(main->Model().Log().Lines().back(), warning);
    EXPECT_FALSE(base::FileExists(path));
    dialogAnswers.clear();
}

// Before it writes, the GF export names each frame that will not read back where it was
// (a few by name and Y, then how many more): offsets to port without an image, frames
// that are not symmetric about the centreline, frames of a body off the centreline that is
// not mirrored (they read back as pairs), and frames whose Y the file writes as another's.
// Frames that read back in place are not named; Cancel writes nothing.
TEST_F(FileCommands, AGfExportNamesEachFrameThatWillNotReadBackInPlace)
{
    struct Frame {
        const char* name;
        double y;
        std::vector<std::pair<double, double>> offsets;
    };
    const std::vector<std::pair<double, double>> box = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {-0.0, 2}, {-2, 2}, {-2, 0}, {-0.0, 0}};
    // A closed loop off the centreline, then its image backwards.
    const std::vector<std::pair<double, double>> pair = {{3, 0}, {4, 0}, {4, 1}, {3, 1}, {3, 0},
                                                         {-3, 0}, {-3, 1}, {-4, 1}, {-4, 0}, {-3, 0}};
    struct Case {
        const char* what;
        std::vector<Frame> frames;  // in list order
        std::vector<std::string> warnings;
        std::string question = "Export without them?";
    };
    const Case cases[] = {
        {"whole outlines on the centreline, and a pair of loops off it as the reader makes them",
         {{"M", 0, box}, {"S1", 1, pair}, {"S2", 2, pair}}, {}},
        {"whole outlines on the centreline and a body off it not mirrored",
         {{"M", 0, box}, {"S1", 1, {{10, 0}}}, {"S2", 2, {{10.5, 0}, {11.5, 1}}}},
         {"WARNING: Appendage \"Body\" has 2 frames off the centreline that are not mirrored: the GF file holds each "
          "as a body of its own, which reads back as a pair with its mirror image: \"S1\" at Y 1 and \"S2\" at Y 2"},
         "Export anyway?"},
        {"a body across the centreline",
         {{"A", 0, {{-1, 0}, {3, 0}, {3, 2}, {-1, 2}, {-1, 0}}}, {"B", 1, {{-1, 0}, {3, 1}}}, {"C", 2, {{0, 0}}}},
         {"WARNING: Appendage \"Body\" has 4 offsets at X < 0 that the GF file cannot carry (it holds half frames, "
          "X >= 0): they are left out of frames \"A\" at Y 0 and \"B\" at Y 1",
          "WARNING: Appendage \"Body\" has 2 frames that are not symmetric about the centreline: the GF file holds "
          "their starboard half, which reads back mirrored: \"A\" at Y 0 and \"B\" at Y 1"}},
        {"one offset to port without an image",
         {{"M", 0, box}, {"P", 4, {{-1, 0}, {1, 0}, {1, 1}, {-1, 1}, {-2, 0.5}}}},
         {"WARNING: Appendage \"Body\" has 1 offset at X < 0 that the GF file cannot carry (it holds half frames, "
          "X >= 0): it is left out of frame \"P\" at Y 4"}},
        {"one half frame on the centreline",
         {{"M", 0, box}, {"H", 3, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}}},
         {"WARNING: Appendage \"Body\" has 1 frame that is not symmetric about the centreline: the GF file holds "
          "its starboard half, which reads back mirrored: \"H\" at Y 3"}},
        // The reader keeps a frame at the Y of the frame placed just before it, and the
        // file lists the frames in ascending Y: these all read back.
        {"frames added at Y 0 after the others",
         {{"M", 0, box}, {"N", 5, box}, {"New Section", 0, {{0, 0}}}, {"New Section", 0, {{0, 0}}}}, {}},
        {"frames whose Y differ past six digits", {{"M", 10, box}, {"N", 10.000001, box}}, {}},
        {"pairs of frames at one Y", {{"F0", 0, box}, {"F1", 0, box}, {"F2", 5, box}, {"F3", 5, box}, {"F4", 6, box}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<core::Section> frames;
        for (const Frame& f : c.frames) {
            core::Section s;
            s.name = f.name;
            s.SetY(f.y);
            for (auto [x, z] : f.offsets) s.AddOffset(x, z);
            frames.push_back(s);
        }
        LoadHull([&](core::Hullform& h) { modeltest::SetFrames(hulls::NewHull(h, "Hull", "Body"), frames); });
        const std::string path = dir.file("named.gf");
        std::filesystem::remove(path);
        boxes.clear();
        boxAnswers = {mrCancel};
        AnswerDialog(path);
        const std::size_t logged = main->Model().Log().Lines().size();
        main->GHSGFFile1->Click();
        if (c.warnings.empty()) {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            EXPECT_TRUE(base::FileExists(path));
            // Nothing named, nothing lost: every frame reads back at its Y.
            core::Hullform back(dir.file("back.log"));
            ASSERT_TRUE(back.ImportGfFile(path, true));
            ASSERT_EQ(back.Appendages().size(), 1u);
            std::vector<double> want, got;
            for (const Frame& f : c.frames) want.push_back(f.y);
            for (const core::Section& s : back.Appendages()[0].Frames()) got.push_back(s.GetY());
            std::sort(want.begin(), want.end());
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-5 * (1 + want[k])) << k;
            continue;
        }
        std::string text;
        for (const std::string& w : c.warnings) text += w + ".\n";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], text + "\n" + c.question);
        const std::vector<std::string> log(main->Model().Log().Lines().begin() + std::ptrdiff_t(logged),
                                           main->Model().Log().Lines().end());
        EXPECT_EQ(log, c.warnings);
        EXPECT_FALSE(base::FileExists(path));
        dialogAnswers.clear();
    }
}

// A huge hull is named by its first few frames and a count of the rest.
TEST_F(FileCommands, AGfExportNamesAFewFramesOfAHugeHull)
{
    std::vector<core::Section> frames;
    for (int k = 0; k < 255; ++k) {
        core::Section s;
        s.name = std::string(100000, 'F') + std::to_string(k);
        s.SetY(k);
        for (auto [x, z] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}}) s.AddOffset(x, z);
        frames.push_back(s);
    }
    LoadHull([&](core::Hullform& h) { modeltest::SetFrames(hulls::NewHull(h, "Hull", "Body"), frames); });
    boxes.clear();
    boxAnswers = {mrCancel};
    AnswerDialog(dir.file("huge.gf"));
    main->GHSGFFile1->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(" at Y 4 and 250 more.\n"), std::string::npos) << boxes[0].substr(0, 2000);
    EXPECT_LT(boxes[0].size(), 1000u);
    EXPECT_EQ(boxes[0].find(" at Y 5"), std::string::npos);
    dialogAnswers.clear();
}

// A GF import of many small frames at the reader's cap fills each view with one notice and
// exact room for every outline: the window's work follows the offsets, with no hundred
// points kept per frame nor a repaint per point.
TEST_F(FileCommands, AGfImportFillsTheViewsOnceWithRoomForWhatTheyShow)
{
    // One shape of 200 frames of three points, named 255 times.
    std::string text = "Cap\n* A 200\n";
    for (int f = 0; f < 200; ++f) text += std::to_string(f) + ",3\n1,0\n2,1\n0,2\n";
    for (int k = 1; k < 255; ++k) text += "* A\n";
    std::map<plot::TPlotGraph*, int> notices;
    ImportGfCountingViewNotices(text, notices);
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 255u);
    for (plot::TPlotGraph* v : {main->SectionView, main->SideView, main->PlanView}) {
        SCOPED_TRACE(v->Name());
        EXPECT_LE(notices[v], 2);
        std::size_t points = 0, room = 0;
        const int outlines = CountSeries(v, points, room);
        EXPECT_EQ(room, points);
        EXPECT_EQ(outlines, v == main->SectionView ? 255 * 200 : 255);
    }
}

// A GF import at the reader's offset cap makes tree nodes only for the rows the tree can show:
// each frames node tells its count and that it has children, and the nodes of its frames are
// made when it is first expanded. Rows: 255 shapes of 587 three-point frames; one shape of
// 16,384 frames of 117 points, mirrored and with each frame's charge exactly the cap of
// 4,194,304 offsets, where one point more refuses the file and the window keeps the hull it read.
TEST_F(FileCommands, AGfImportAtTheCapMakesTreeNodesOnlyForWhatIsShown)
{
    struct Case {
        int shapes, frames, points;
        bool oneMore;  // a file of one point more follows, refused
    };
    // At the cap: each frame's offsets and its charge.
    const Case cases[] = {{255, 587, 3, false}, {1, 16384, 117, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shapes) + " x " + std::to_string(c.frames) + " x " + std::to_string(c.points));
        auto file = [&](const std::string& name, int extra) {
            std::string text = "Cap\n* A " + std::to_string(c.frames) + "\n";
            for (int f = 0; f < c.frames; ++f) {
                const int m = c.points + (f == c.frames - 1 ? extra : 0);
                text += std::to_string(f) + "," + std::to_string(m) + "\n";
                for (int k = 0; k < m; ++k) text += std::to_string(1 + k % 2) + "," + std::to_string(k) + "\n";
            }
            for (int k = 1; k < c.shapes; ++k) text += "* A\n";
            std::ofstream(dir.file(name), std::ios::binary) << text;
            return dir.file(name);
        };
        std::map<plot::TPlotGraph*, int> notices;
        for (plot::TPlotGraph* v : {main->SectionView, main->SideView, main->PlanView})
            v->OnChange = [&notices, v](platform::TObject*) { ++notices[v]; };
        boxAnswers = {mrNo};  // the last row's changes are given up
        AnswerDialog(file("cap.gf", 0));
        main->GFFile1Click(main->GFFile1);
        ASSERT_EQ(main->Model().Hull().GetAppendageCount(), std::size_t(c.shapes));
        const core::Appendage& a = main->Model().Hull().Appendages()[unsigned(c.shapes) / 2];
        ASSERT_EQ(a.Frames().size(), std::size_t(c.frames));
        // Each frame's points and their mirror images: none lies on the centreline.
        const unsigned offsets = a.Frames()[0].GetOffsetCount();
        ASSERT_EQ(offsets, 2u * unsigned(c.points));
        if (c.oneMore) {
            EXPECT_EQ(core::FramesCharge(std::size_t(c.frames), main->Model().Hull().GetTotalOffsetCount()),
                      core::kMaxForeignOffsets);
        }

        // The hull, the information node and its twelve values, the appendages node; for each
        // appendage its node, the properties node and its eight values, and the frames node.
        TTreeNodes* items = main->HullTreeView->Items();
        const int shown = 1 + 13 + 1 + c.shapes * 11;
        EXPECT_EQ(items->Count(), shown);
        TTreeNode* apps = items->Item(0)->Item(1);
        ASSERT_EQ(apps->Count(), c.shapes);
        for (int i = 0; i < c.shapes; ++i) {
            TTreeNode* frames = apps->Item(i)->Item(1);
            ASSERT_EQ(Shown(frames), "Frames [" + std::to_string(c.frames) + "]") << i;
            EXPECT_TRUE(frames->HasChildren()) << i;
            EXPECT_EQ(frames->Count(), 0) << i;
        }
        // The body plan keeps a series per frame, each its offsets and the first again, filled
        // as one change with room for exactly what it shows.
        std::size_t points = 0, room = 0;
        for (int k = 0; k < main->SectionView->Series().Count(); ++k) {
            points += std::size_t(main->SectionView->Series().GetSeries(k).Count());
            room += std::size_t(main->SectionView->Series().GetSeries(k).Capacity());
        }
        EXPECT_EQ(main->SectionView->Series().Count(), c.shapes * c.frames);
        EXPECT_EQ(points, std::size_t(c.shapes) * std::size_t(c.frames) * (offsets + 1));
        EXPECT_EQ(room, points);
        for (plot::TPlotGraph* v : {main->SectionView, main->SideView, main->PlanView}) {
            EXPECT_LE(notices[v], 2) << v->Name();
            v->OnChange = nullptr;
        }

        // Opening an appendage shows its two headings; opening its frames node makes its frames.
        const int i = c.shapes / 2;
        apps->Item(i)->Expand(false);
        EXPECT_EQ(items->Count(), shown);
        TTreeNode* frames = apps->Item(i)->Item(1);
        frames->Expand(false);
        ASSERT_EQ(frames->Count(), c.frames);
        EXPECT_EQ(items->Count(), shown + c.frames);
        const int pick = std::min(999, c.frames / 2);
        for (int j : {0, pick, c.frames - 1})
            EXPECT_EQ(frames->Item(j)->Text(), app::FrameNodeText(a.Frames()[unsigned(j)], core::FrameIndex(unsigned(j)), core::AppendageIndex(unsigned(i)), true))
                << j;
        if (c.shapes > 1) {
            EXPECT_EQ(apps->Item(i + 1)->Item(1)->Count(), 0);
        }

        // Selecting one of them makes that frame current, as any frame node does.
        main->HullTreeView->SetSelected(frames->Item(pick));
        EXPECT_EQ(int(main->Model().AppendageIndex().value), i);
        EXPECT_EQ(int(main->Model().FrameIndex().value), pick);
        EXPECT_EQ(main->FramesListBox->Items().Count(), c.frames);
        EXPECT_EQ(main->FramesListBox->ItemIndex(), pick);
        EXPECT_EQ(main->SectionView->Series().Count(), c.frames);
        EXPECT_EQ(main->SectionView->Series().GetSeries(pick).Color(), 0x0000FFu);
        if (!c.oneMore) continue;

        // One point more is over the cap: refused with the reason, and the hull stays.
        boxes.clear();
        boxAnswers = {mrNo};
        const std::string over = file("over.gf", 1);
        AnswerDialog(over);
        main->GFFile1Click(main->GFFile1);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], "Could not import " + over + ":\nFailed reading GF file " + over + ". " +
                                core::TooManyOffsets("shapes"));
        EXPECT_EQ(main->Model().Log().Lines().back(), "ERROR: Failed reading GF file " + over + ". " +
                                                     core::TooManyOffsets("shapes"));
        ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
        EXPECT_EQ(core::FramesCharge(std::size_t(c.frames), main->Model().Hull().GetTotalOffsetCount()),
                  core::kMaxForeignOffsets);
        EXPECT_EQ(Shown(apps->Item(0)->Item(1)), "Frames [16384]");
    }
}

// A GF file of 255 shapes named alike, each 64 frames of many points: the window does the
// work of what it shows, batched. The views hold an outline per frame and one per appendage
// in side and plan, with one notice each; the tree holds no frame nodes until one opens;
// the pages, a click on a frame and New each do the work of their own view.
TEST_F(FileCommands, AGfImportAtTheCapCostsEachViewItsOwnWork)
{
    constexpr int kShapes = 255, kFrames = 64, kPoints = 32;
    std::string text = "CAP\n* R " + std::to_string(kFrames) + "\n";
    for (int i = 0; i < kFrames; ++i) {
        text += std::to_string(i) + "," + std::to_string(kPoints) + "\n";
        for (int j = 0; j < kPoints; ++j) text += std::to_string(1 + j % 5) + "," + std::to_string(j / 16.0) + "\n";
    }
    for (int k = 1; k < kShapes; ++k) text += "* R\n";
    std::map<plot::TPlotGraph*, int> notices;
    ImportGfCountingViewNotices(text, notices);
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), std::size_t(kShapes));
    const core::Appendage& last = main->Model().Hull().Appendages()[kShapes - 1];
    ASSERT_EQ(last.Frames().size(), std::size_t(kFrames));
    const unsigned offsets = last.Frames()[0].GetOffsetCount();  // mirrored
    ASSERT_EQ(offsets, 2u * kPoints);

    std::size_t points = 0, room = 0;
    EXPECT_EQ(CountSeries(main->SectionView, points, room), kShapes * kFrames);
    EXPECT_EQ(points, std::size_t(kShapes) * kFrames * (offsets + 1));
    EXPECT_EQ(room, points);
    for (plot::TPlotGraph* v : {main->SideView, main->PlanView}) {
        SCOPED_TRACE(v->Name());
        EXPECT_EQ(CountSeries(v, points, room), kShapes);  // no frame marked red
        EXPECT_EQ(points, std::size_t(kShapes) * (2 * kFrames + 2));
        EXPECT_EQ(room, points);
    }
    for (plot::TPlotGraph* v : {main->SectionView, main->SideView, main->PlanView}) EXPECT_LE(notices[v], 2) << v->Name();

    // The tree: hull, information and its values, appendages; per appendage its node, its
    // properties with their values and the frames node, which shows its count.
    TTreeNodes* items = main->HullTreeView->Items();
    EXPECT_EQ(items->Count(), 15 + kShapes * 11);
    EXPECT_EQ(TreeText(1), " Appendages [255]");
    TTreeNode* apps = items->Item(0)->Item(1);
    EXPECT_EQ(Shown(apps->Item(kShapes - 1)->Item(1)), "Frames [64]");
    EXPECT_EQ(main->FramesListBox->Items().Count(), kFrames);
    EXPECT_EQ(main->FramesListBox->Items().Get(1), "0.305: Y = 0.3048");
    EXPECT_EQ(main->StatusBar->Panels()[1]->Text(), "R");
    EXPECT_EQ(main->StatusBar->Panels()[3]->Text(), "0.000");

    // The Frames page draws the body plan of the current frame only; the Hull page all.
    notices.clear();
    main->ModelInspector->SetActivePageIndex(1);
    main->ModelInspectorChange(main->ModelInspector);
    ASSERT_EQ(CountSeries(main->SectionView, points, room), 1);
    EXPECT_EQ(points, offsets + 1);
    EXPECT_EQ(main->SectionView->Series().GetSeries(0).Color(), 0x0000FFu);
    main->ModelInspector->SetActivePageIndex(0);
    main->ModelInspectorChange(main->ModelInspector);
    EXPECT_EQ(CountSeries(main->SectionView, points, room), kShapes * kFrames);
    for (plot::TPlotGraph* v : {main->SectionView, main->SideView, main->PlanView}) EXPECT_LE(notices[v], 2) << v->Name();

    // A click on the last frame of the last appendage: one appendage drawn, its frame red.
    TTreeNode* frames = apps->Item(kShapes - 1)->Item(1);
    apps->Item(kShapes - 1)->Expand(false);
    frames->Expand(false);
    EXPECT_EQ(items->Count(), 15 + kShapes * 11 + kFrames);
    main->HullTreeView->SetSelected(frames->Item(kFrames - 1));
    EXPECT_EQ(int(main->Model().AppendageIndex().value), kShapes - 1);
    EXPECT_EQ(int(main->Model().FrameIndex().value), kFrames - 1);
    EXPECT_EQ(CountSeries(main->SectionView, points, room), kFrames);
    EXPECT_EQ(main->SectionView->Series().GetSeries(kFrames - 1).Color(), 0x0000FFu);
    EXPECT_EQ(CountSeries(main->SideView, points, room), 2);  // the outline and the red mark
    EXPECT_EQ(main->FramesListBox->ItemIndex(), kFrames - 1);
    EXPECT_EQ(main->OffsetGrid->RowCount(), int(offsets) + 1);
    EXPECT_EQ(main->StatusBar->Panels()[3]->Text(), "19.202");

    // New, the import's changes given up, lets every series and node go.
    boxAnswers.push_back(int(platform::mrNo));
    main->N1Click(main->New1);
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 0u);
    for (plot::TPlotGraph* v : {main->SectionView, main->SideView, main->PlanView})
        EXPECT_EQ(v->Series().Count(), 0) << v->Name();
    EXPECT_EQ(items->Count(), 15);
}

// A GF shape of 100,000 frames in descending Y, imported in the window: the views hold what
// the Parts draw, the tree makes the frames' nodes when their node opens, and the last of
// them, reached with End, is the last frame.
TEST_F(FileCommands, AGfImportOfAHundredThousandFramesOpensAndReachesTheLastFrame)
{
    constexpr int kFrames = 100000;
    std::string text = "D\n* D " + std::to_string(kFrames) + "\n";
    for (int i = kFrames - 1; i >= 0; --i) text += std::to_string(i) + ",0\n";
    std::ofstream(dir.file("down.gf"), std::ios::binary) << text;
    AnswerDialog(dir.file("down.gf"));
    main->GFFile1Click(main->GFFile1);
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    ASSERT_EQ(main->Model().Hull().Appendages()[0].Frames().size(), std::size_t(kFrames));
    EXPECT_EQ(main->SectionView->Series().Count(), kFrames);
    for (plot::TPlotGraph* v : {main->SideView, main->PlanView}) {
        ASSERT_EQ(v->Series().Count(), 1) << v->Name();
        EXPECT_EQ(v->Series().GetSeries(0).Count(), 2 * kFrames + 2) << v->Name();
    }
    EXPECT_EQ(main->FramesListBox->Items().Count(), kFrames);
    EXPECT_EQ(main->FramesListBox->Items().Get(0), "0.000: Y = 0");
    EXPECT_EQ(main->StatusBar->Panels()[3]->Text(), "0.000");

    edit::TParamTree* tree = main->HullTreeView;
    EXPECT_EQ(tree->Items()->Count(), 15 + 11);
    TTreeNode* appendage = tree->Items()->Item(0)->Item(1)->Item(0);
    TTreeNode* frames = appendage->Item(1);
    EXPECT_EQ(Shown(frames), "Frames [100000]");
    appendage->Parent()->Expand(false);
    appendage->Expand(false);
    frames->Expand(false);
    EXPECT_EQ(tree->Items()->Count(), 15 + 11 + kFrames);
    tree->SetFocus();
    SendKey(tree, VK_END);
    ASSERT_EQ(tree->Selected(), frames->Item(kFrames - 1));
    EXPECT_EQ(Shown(tree->Selected()), " 30479.695 @ 30479.695 m");
    EXPECT_EQ(int(main->Model().FrameIndex().value), kFrames - 1);
    EXPECT_EQ(main->StatusBar->Panels()[3]->Text(), "30479.695");
    EXPECT_EQ(main->SectionView->Series().GetSeries(kFrames - 1).Color(), 0x0000FFu);
}

// A hull name of megabytes, opened ten times: the window's title stays the program's, and
// each open logs, measures and adds to the log window the same few characters at both
// sizes; the log holds the start of the name.
TEST_F(FileCommands, AHugeHullNameCostsEachOpenTheSame)
{
    struct Cost {
        std::size_t logged, listed;
        std::uint64_t measured;
    };
    auto open = [&](std::size_t length) {
        const std::string name = hulls::LongName(length);
        LoadHull([&](core::Hullform& h) {
            hulls::MakeBoxBarge(h);
            h.name = name;
        });
        const std::string path = dir.file("named.hll");
        EXPECT_TRUE(main->Model().Hull().SaveHullFile(path));
        auto listed = [&] {
            std::size_t n = 0;
            for (const std::string& l : LogWindowLines()) n += l.size();
            return n;
        };
        auto opened = [&] {
            AnswerDialog(path);
            main->Open1->Click();
            PaintToBitmap(main->HullTreeView);
            PaintToBitmap(main->StatusBar);
        };
        boxes.clear();
        opened();
        const std::size_t logBefore = LogFile().size(), listedBefore = listed();
        const std::uint64_t measuredBefore = TextCharactersHandled();
        for (int k = 0; k < 10; ++k) opened();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(main->Model().Hull().name, name);
        EXPECT_EQ(main->Caption(), "Korvelo");
        EXPECT_EQ(Application->Title(), "Korvelo");
        EXPECT_TRUE(Logged("NOTE: Hull name - " + core::CutForLog(name)));
        EXPECT_NE(Shown(main->HullTreeView->Items()->Item(0)).find(app::ShownName(name)), std::string::npos);
        return Cost{(LogFile().size() - logBefore) / 10, (listed() - listedBefore) / 10,
                    (TextCharactersHandled() - measuredBefore) / 10};
    };
    const Cost small = open(std::size_t{1} << 20), large = open(std::size_t{2} << 20);
    EXPECT_EQ(large.logged, small.logged);
    EXPECT_EQ(large.listed, small.listed);
    EXPECT_EQ(large.measured, small.measured);
    EXPECT_LT(large.logged, 2000u);
    EXPECT_LT(large.listed, 2000u);
    EXPECT_LT(large.measured, 100000u);
}

// An export refused for a frame of an appendage whose names are megabytes: the box holds the
// start of each name and is the same at both sizes.
TEST_F(FileCommands, AnExportRefusalNamingHugeNamesShowsTheSameBox)
{
    auto refuse = [&](std::size_t length) {
        const std::string name = hulls::LongName(length);
        LoadHull([&](core::Hullform& h) {
            hulls::MakeBoxBarge(h);
            core::Appendage& a = h.EditAppendage(core::AppendageIndex{0});
            a.name = name;
            core::SectionShape& f = a.EditFrame(core::FrameIndex(2));
            f.name = name;
            f.ClearOffsets();
            for (int k = 0; k < 300; ++k) f.AddOffset(k * 0.01, k * 0.01);
        });
        boxes.clear();
        boxAnswers = {mrOk};
        AnswerDialog(dir.file("refused.gf"));
        main->GHSGFFile1->Click();
        EXPECT_FALSE(boxes.empty());
        std::string shown;
        for (const std::string& b : boxes) shown += b;
        EXPECT_NE(shown.find("Exporting Appendage: " + core::CutForLog(name) + ", frame " + core::CutForLog(name)),
                  std::string::npos)
            << shown.substr(0, 2000);
        return shown;
    };
    const std::string small = refuse(std::size_t{1} << 20), large = refuse(std::size_t{2} << 20);
    EXPECT_EQ(large, small);
    EXPECT_LT(large.size(), 2000u);
}
