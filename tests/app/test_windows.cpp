// The log window, the about box and the preferences window with its settings file.
#include <fstream>
#include <functional>

#include "../base/FileSizeLimit.h"
#include "AppFixture.h"
#include "app/AboutForm.h"
#include "app/LogForm.h"
#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Thread.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/html/HtmlLabel.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoFixture.h"

using namespace platform;

namespace {

// Pixels of colour c in the rows of a bitmap from top to bottom (exclusive).
int CountColour(TBitmap& b, TColor c, int top, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Canvas()->Pixel(x, y) == c) ++n;
    return n;
}

int FirstRowWith(TBitmap& b, TColor c)
{
    for (int y = 0; y < b.Height(); ++y)
        if (CountColour(b, c, y, y + 1) > 0) return y;
    return -1;
}

}  // namespace

TEST_F(AppTest, LogWindowShowsEveryLineWithErrorRedAndNoteBlue)
{
    main->Model().Log().Log("ERROR: something failed");
    main->Model().Log().Log("NOTE: something noted");
    // The command shows the window modally; a timer closes it again.
    TTimer closer(nullptr);
    closer.SetInterval(50);
    closer.OnTimer = [](TObject*) { app::LogForm->Close(); };
    closer.SetEnabled(true);
    main->ShowLogFile1->Click();
    closer.SetEnabled(false);
    memo::TExMemo* m = app::LogForm->LogMemo;
    // The memo wraps long lines at its margin: join the continuations again.
    auto shown = [m] { return memotest::Unwrapped(*m); };
    EXPECT_EQ(shown(), main->Model().Log().Lines());
    // Typed text and a caret left further down are gone at the next opening: the log
    // as it is, with no empty line above it.
    m->Lines()->Add("typed by the user");
    m->SetCurY(6);
    app::LogForm->Show();
    EXPECT_EQ(shown(), main->Model().Log().Lines());
    app::LogForm->Hide();

    app::LogForm->Show();
    m->SetTopLine(m->Lines()->Count() - 2);
    auto b = PaintToBitmap(m);
    b->SaveToFile(dir.file("log.bmp"));
    // ERROR is red and NOTE blue, on their own rows, ERROR's above NOTE's.
    const int redRow = FirstRowWith(*b, clRed), blueRow = FirstRowWith(*b, clBlue);
    ASSERT_GE(redRow, 0);
    ASSERT_GE(blueRow, 0);
    EXPECT_LT(redRow, blueRow);
    EXPECT_GT(CountColour(*b, clRed, redRow, blueRow), 10);
    EXPECT_EQ(CountColour(*b, clRed, blueRow, b->Height()), 0);
    app::LogForm->Hide();
}

// A log file that can no longer be written (a full disk; here a file size limit) is said
// once, in the status bar and in the open log window; the log keeps its lines.
TEST_F(AppTest, LogThatCannotBeWrittenIsSaidOnceInTheStatusBarAndTheLogWindow)
{
    const std::string path = main->Model().Log().FilePath();
    ASSERT_FALSE(path.empty());
    app::LogForm->Show();
    memo::TExMemo* m = app::LogForm->LogMemo;
    auto count = [m](const std::string& prefix) {
        int n = 0;
        for (int i = 0; i < m->Lines()->Count(); ++i) n += m->Lines()->Get(i).rfind(prefix, 0) == 0;
        return n;
    };
    {
        FileSizeLimit limit(std::filesystem::file_size(path) + 10);
        ASSERT_TRUE(limit.Active());
        for (int i = 0; i < 5; ++i) main->Model().Log().Log("NOTE: line " + std::to_string(i) + " of the full disk");
    }
    const std::string said = main->StatusBar1->SimpleText();
    EXPECT_NE(said.find("can no longer be written: File too large"), std::string::npos) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_EQ(count("ERROR: The log file"), 1);
    app::LogForm->Hide();
    app::LogForm->Show();  // filled again from the log: still once, with every line kept
    EXPECT_EQ(count("ERROR: The log file"), 1);
    EXPECT_EQ(count("NOTE: line 4 of the full disk"), 1);
    app::LogForm->Hide();
}

TEST_F(AppTest, AboutBoxOpensAndCloses)
{
    main->About2->Click();
    app::TAboutForm* about = app::AboutForm;
    EXPECT_TRUE(about->Visible());
    EXPECT_FALSE(about->Modal());
    EXPECT_EQ(about->Caption(), "About");
    EXPECT_EQ(about->ClientWidth(), 315);
    EXPECT_EQ(about->ClientHeight(), 147);
    EXPECT_EQ(about->Label1->Caption(), "Korvelo");
    EXPECT_EQ(about->HtmlLabel1->GetText(), "www.korvelo.example");
    auto b = PaintToBitmap(about);
    EXPECT_GT(CountColour(*b, clBlue, 0, b->Height()), 10);  // the link
    about->Button1->Click();
    EXPECT_FALSE(about->Visible());
}

TEST_F(AppTest, PreferencesDefaultsWithoutSettingsFile)
{
    app::TPrefForm* p = app::PrefForm;
    EXPECT_EQ(p->ZoomInFactorEdit->Text(), "1.10");
    EXPECT_EQ(p->ZoomOutFactorEdit->Text(), "0.90");
    EXPECT_EQ(p->XSnapEdit->GetText(), "0.010");
    EXPECT_EQ(p->ZSnapEdit->GetText(), "0.010");
    EXPECT_EQ(p->OpenGLZoomFactorEdit->GetText(), "1.50");
    EXPECT_TRUE(p->ShowIndexCheckBox->Checked());
    EXPECT_TRUE(main->ShowAxis && main->ShowCLLines && main->ShowBoundingBoxes);
    EXPECT_FALSE(main->ShowSelectionHandles);
    EXPECT_FALSE(p->AppendHydroReportCheckBox->Checked() || p->AppendCCCheckBox->Checked() ||
                 p->ShowAllDraughtsCheckBox->Checked());
    EXPECT_EQ(p->GraphClipOptions->ItemIndex(), 2);
    main->Preferences1->Click();
    EXPECT_TRUE(p->Visible());
    EXPECT_EQ(p->PrefPages->ActivePage(), p->Sheet3D);
}

TEST_F(AppTest, PreferencesAndGeometrySurviveARestart)
{
    app::TPrefForm* p = app::PrefForm;
    main->Preferences1->Click();
    p->XSnapEdit->SetFloat(0.05);
    p->AlwaysZoomAllCheckBox->SetChecked(true);
    p->ShowAxisCheckBox->SetChecked(false);
    p->AppendCCCheckBox->SetChecked(true);
    p->GraphClipOptions->SetItemIndex(0);
    p->OKButton->Click();
    EXPECT_FALSE(p->Visible());
    // Applied and written at once: the menu and the file agree with the window.
    EXPECT_TRUE(main->AlwaysZoomAll1->Checked());
    EXPECT_TRUE(main->AppendReport[1]->Checked());
    EXPECT_FALSE(main->ShowAxis);
    base::TIniFile ini(SettingsFile());
    EXPECT_TRUE(ini.ReadBool("2D", "AlwaysZoomAll", false));
    EXPECT_TRUE(ini.ReadBool("Calculations", "AppendCCReports", false));
    // A menu change reaches the window and the file at once, and stays when the window
    // reads the file again.
    main->ShowIndex1->Click();
    EXPECT_FALSE(p->ShowIndexCheckBox->Checked());
    EXPECT_FALSE(base::TIniFile(SettingsFile()).ReadBool("2D", "ShowIndex", true));
    main->Preferences1->Click();
    EXPECT_FALSE(main->ShowIndex1->Checked());
    p->Hide();

    main->SetBounds(100, 120, 820, 610);
    main->Panel3->SetWidth(250);
    Stop();
    Start();
    p = app::PrefForm;
    EXPECT_EQ(main->Left(), 100);
    EXPECT_EQ(main->Top(), 120);
    EXPECT_EQ(main->Width(), 820);
    EXPECT_EQ(main->Height(), 610);
    EXPECT_EQ(main->Panel3->Width(), 250);
    EXPECT_EQ(main->Panel5->Width(), 250);
    EXPECT_EQ(main->Panel1->Height(), 209);
    EXPECT_DOUBLE_EQ(p->XSnapEdit->GetFloat(), 0.05);
    EXPECT_TRUE(main->AlwaysZoomAll1->Checked());
    EXPECT_FALSE(main->ShowIndex1->Checked());
    EXPECT_TRUE(main->AppendReport[1]->Checked());
    EXPECT_FALSE(main->ShowAxis);
    EXPECT_EQ(p->GraphClipOptions->ItemIndex(), 0);
}

// Sizes and places in the settings file past the screen, or negative, open the window on
// the screen: no larger than the work area and wholly inside it, the body plan inside the
// window; closing writes the window as it stands, so the file holds them fitted.
TEST_F(AppTest, SettingsOfAnyGeometryOpenTheWindowOnTheScreen)
{
    struct Case {
        const char* what;
        const char* lines;
    };
    const Case cases[] = {
        {"past the screen and above it",
         "MainFormLeft=5000\nMainFormTop=-3000\nMainFormWidth=5000\nMainFormHeight=-50\nBodyPlanWidth=99999\n"
         "BodyPlanHeight=-7\n"},
        {"the largest and least numbers",
         "MainFormLeft=-2147483648\nMainFormTop=2147483647\nMainFormWidth=2147483647\nMainFormHeight=2147483647\n"
         "BodyPlanWidth=2147483647\nBodyPlanHeight=2147483647\n"},
        {"past any int", "MainFormLeft=99999999999999\nMainFormWidth=-99999999999999\nBodyPlanWidth=-99999999999\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stop();
        std::ofstream(SettingsFile(), std::ios::binary) << "[General]\n" << c.lines;
        Start();
        const TRect area = Screen->WorkAreaRect();
        ASSERT_GT(area.Width(), 0);
        const int minWidth = main->Constraints.MinWidth, minHeight = main->Constraints.MinHeight;
        auto onTheScreen = [&](long long left, long long top, long long width, long long height) {
            EXPECT_GE(left, area.Left);
            EXPECT_GE(top, area.Top);
            EXPECT_LE(left + width, area.Right);
            EXPECT_LE(top + height, area.Bottom);
            EXPECT_GE(width, std::min(minWidth, area.Width()));
            EXPECT_GE(height, std::min(minHeight, area.Height()));
        };
        onTheScreen(main->Left(), main->Top(), main->Width(), main->Height());
        // The body plan inside the window, the 3D view and the views below it a pane each.
        EXPECT_GE(main->Panel3->Width(), app::kMinPaneSize);
        EXPECT_GE(main->OpenGLPanel->Width(), app::kMinPaneSize);
        EXPECT_GE(main->Panel1->Height(), app::kMinPaneSize);
        EXPECT_GE(main->Panel2->Height(), app::kMinPaneSize);
        Stop();
        base::TIniFile ini(SettingsFile());
        onTheScreen(ini.ReadInteger("General", "MainFormLeft", 0), ini.ReadInteger("General", "MainFormTop", 0),
                    ini.ReadInteger("General", "MainFormWidth", 0), ini.ReadInteger("General", "MainFormHeight", 0));
        const long long bodyPlan = ini.ReadInteger("General", "BodyPlanWidth", -1);
        EXPECT_GE(bodyPlan, 0);
        EXPECT_LE(bodyPlan, ini.ReadInteger("General", "MainFormWidth", 0));
        Start();
    }
}

// The numbers the preferences window reads are kept to what their fields show and their
// use takes: a snap step of 0 or below, a huge zoom factor or text that is no finite number.
TEST_F(AppTest, SettingsNumbersAreKeptWithinTheirFields)
{
    Stop();
    std::ofstream(SettingsFile(), std::ios::binary)
        << "[General]\nZoomInFactor=1e300\nZoomOutFactor=-4\n[2D]\nXSnap=0\nZSnap=nan\n"
           "[Calculations]\nClipboardFormat=-1\n";
    Start();
    app::TPrefForm* p = app::PrefForm;
    EXPECT_DOUBLE_EQ(p->ZoomInFactorEdit->GetFloat(), 100);
    EXPECT_DOUBLE_EQ(p->ZoomOutFactorEdit->GetFloat(), 0.01);
    EXPECT_DOUBLE_EQ(p->XSnapEdit->GetFloat(), 0.001);
    EXPECT_DOUBLE_EQ(p->ZSnapEdit->GetFloat(), 0.01);
    EXPECT_EQ(p->GraphClipOptions->ItemIndex(), 2);
}

// A value typed into the preferences window without OK is not the setting: a View menu
// toggle, a report menu toggle, a recent file and the closing of the main window write
// the settings, each with the value the file held; the window, shown again, reads that
// value back. A switch cleared without OK stays on in the 3D view.
TEST_F(AppTest, AValueTypedWithoutOKIsNotWritten)
{
    app::TPrefForm* p = app::PrefForm;
    auto stored = [this](const char* section, const char* key) {
        return base::TIniFile(SettingsFile()).ReadFloat(section, key, -1);
    };
    main->Preferences1->Click();
    p->XSnapEdit->SetFloat(0.05);
    p->ZoomInFactorEdit->SetFloat(1.5);
    p->OKButton->Click();
    ASSERT_DOUBLE_EQ(stored("2D", "XSnap"), 0.05);

    main->Preferences1->Click();
    p->XSnapEdit->SetText("0.250");
    p->ZSnapEdit->SetText("0.750");
    p->ZoomInFactorEdit->SetText("3.00");
    p->GraphClipOptions->SetItemIndex(0);
    p->ShowAxisCheckBox->SetChecked(false);
    p->Hide();
    struct Writer {
        const char* what;
        std::function<void()> act;
    };
    const Writer writers[] = {
        {"Show Index", [&] { main->ShowIndex1->Click(); }},
        {"Always Zoom All", [&] { main->AlwaysZoomAll1->Click(); }},
        {"Append Report", [&] { main->AppendReport[0]->Click(); }},
        {"Show All Draughts", [&] { main->ShowAllDraughts1->Click(); }},
        {"a recent file", [&] { p->AddRecentFile(dir.file("a.hll")); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        w.act();
        EXPECT_DOUBLE_EQ(stored("2D", "XSnap"), 0.05);
        EXPECT_DOUBLE_EQ(stored("2D", "ZSnap"), 0.01);
        EXPECT_DOUBLE_EQ(stored("General", "ZoomInFactor"), 1.5);
        EXPECT_EQ(base::TIniFile(SettingsFile()).ReadInteger("Calculations", "ClipboardFormat", -1), 2);
        EXPECT_TRUE(main->ShowAxis);
        EXPECT_TRUE(base::TIniFile(SettingsFile()).ReadBool("3D", "ShowAxis", false));
    }
    // The field keeps what was typed until the window reads the file again.
    EXPECT_EQ(p->XSnapEdit->GetText(), "0.250");
    main->Preferences1->Click();
    EXPECT_EQ(p->XSnapEdit->GetText(), "0.050");
    EXPECT_TRUE(p->ShowAxisCheckBox->Checked());
    p->XSnapEdit->SetText("0.250");
    p->Hide();
    Stop();
    EXPECT_DOUBLE_EQ(stored("2D", "XSnap"), 0.05);
    Start();
}

// A recent path the settings file cannot hold (a line break) is said when the settings
// are written, not dropped; the window stays open.
TEST_F(AppTest, ARecentPathWithALineBreakIsSaidWhenTheSettingsAreWritten)
{
    app::TPrefForm* p = app::PrefForm;
    main->Preferences1->Click();
    p->RecentFiles.Set(0, "/tmp/two\nlines.hll");
    p->XSnapEdit->SetFloat(0.05);
    p->OKButton->Click();
    EXPECT_TRUE(p->Visible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unable to write to"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("the value has a line break"), std::string::npos) << boxes[0];
    EXPECT_DOUBLE_EQ(base::TIniFile(SettingsFile()).ReadFloat("2D", "XSnap", 0), 0.05);
    p->Hide();
}

TEST_F(AppTest, ClosingNeverFailsForAnUnwritableSettingsFile)
{
    app::SetSettingsFileOverride(dir.file("missing/Korvelo.INI"));
    main->Close();
    EXPECT_FALSE(main->Visible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unable to write to"), std::string::npos);
    EXPECT_NE(boxes[0].find("No such file or directory"), std::string::npos) << boxes[0];
}

TEST(RecentList, NewestFirstCaseSensitiveFiveAtMost)
{
    app::TRecentList l;
    for (const char* p : {"D:\\h1\\a.hll", "D:\\h2\\b.hll", "D:\\h1\\a.hll"}) l.Add(p);
    EXPECT_EQ(l.Items(), (std::vector<std::string>{"D:\\h1\\a.hll", "D:\\h2\\b.hll", "- empty -", "- empty -",
                                                   "- empty -"}));
    l.Add("D:\\H1\\A.HLL");
    EXPECT_EQ(l.Item(0), "D:\\H1\\A.HLL");
    EXPECT_EQ(l.Item(1), "D:\\h1\\a.hll");
    for (const char* p : {"c", "d", "e", "f"}) l.Add(p);
    EXPECT_EQ(l.Items(), (std::vector<std::string>{"f", "e", "d", "c", "D:\\H1\\A.HLL"}));
}

// The window's geometry fitted to a screen's work area: no larger, no smaller than the least
// size unless the area is, wholly inside it, the body plan inside the window.
TEST(SettingsFile, GeometryIsFittedToTheScreen)
{
    struct Case {
        const char* what;
        app::WindowGeometry read;
        app::ScreenArea area;
        app::WindowGeometry fitted;
    };
    const long long big = 2147483647, huge = 99999999999999;
    const Case cases[] = {
        {"inside", {287, 254, 700, 500, 209, 209}, {0, 0, 1600, 900}, {287, 254, 700, 500, 209, 209}},
        {"right of the screen", {5000, 254, 700, 500, 209, 209}, {0, 0, 1600, 900}, {900, 254, 700, 500, 209, 209}},
        {"above and left", {-300, -40, 700, 500, 209, 209}, {0, 0, 1600, 900}, {0, 0, 700, 500, 209, 209}},
        {"wider than the screen", {287, 254, big, big, big, big}, {0, 0, 1600, 900}, {0, 0, 1600, 900, 1600, 900}},
        {"negative sizes", {287, 254, -5, -huge, -1, -huge}, {0, 0, 1600, 900}, {287, 254, 320, 240, 16, 16}},
        {"a screen left of the first", {-1500, 100, 700, 500, 209, 209}, {-1280, 0, 0, 1024},
         {-1280, 100, 700, 500, 209, 209}},
        {"a screen smaller than the least window", {0, 0, 700, 500, 209, 209}, {10, 20, 210, 120},
         {10, 20, 200, 100, 200, 100}},
        {"a work area below a panel", {huge, -huge, 700, 500, 209, 209}, {0, 30, 1600, 900}, {900, 30, 700, 500, 209, 209}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const app::WindowGeometry g = app::FitToScreen(c.read, c.area, 320, 240);
        EXPECT_EQ(g.left, c.fitted.left);
        EXPECT_EQ(g.top, c.fitted.top);
        EXPECT_EQ(g.width, c.fitted.width);
        EXPECT_EQ(g.height, c.fitted.height);
        EXPECT_EQ(g.bodyPlanWidth, c.fitted.bodyPlanWidth);
        EXPECT_EQ(g.bodyPlanHeight, c.fitted.bodyPlanHeight);
    }
}

TEST(SettingsFile, BesideTheProgramOrInTheUserConfigFolder)
{
    testsupport::TempDir d("korvelo-ini");
    const std::string exe = d.file("bin/korvelo");
    std::filesystem::create_directories(d.file("bin"));
    EXPECT_EQ(app::SettingsFileName(exe), d.file("bin/korvelo.INI"));

    // An installed program's folder cannot be written: the user's folder takes it.
    std::filesystem::permissions(d.file("bin"), std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                    std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    const testsupport::ScopedEnv config("XDG_CONFIG_HOME", d.file("config"));
    EXPECT_EQ(app::SettingsFileName(exe), d.file("config/Korvelo/korvelo.INI"));
    EXPECT_TRUE(base::DirectoryExists(d.file("config/Korvelo")));
    std::filesystem::permissions(d.file("bin"), std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

// One range for each number setting: a value its field cannot show (a Z snap of 0.0004 reads
// 0.000 there, a zoom factor of 0.004 reads 0.00) is refused at OK, and nothing is written;
// a value with more decimals than its field shows is taken as the field shows it, and the
// same value is written, read at the next start and used.
TEST_F(AppTest, ANumberSettingIsTakenAsItsFieldShowsItOrRefused)
{
    app::TPrefForm* p = app::PrefForm;
    auto stored = [this](const char* section, const char* key) {
        return base::TIniFile(SettingsFile()).ReadFloat(section, key, -1);
    };
    main->Preferences1->Click();
    p->ZSnapEdit->SetFloat(0.25);
    p->OKButton->Click();
    ASSERT_DOUBLE_EQ(stored("2D", "ZSnap"), 0.25);
    const struct {
        edit::TExEdit* field;
        const char *section, *key, *typed, *what;
        double kept;
    } refused[] = {
        {p->ZSnapEdit, "2D", "ZSnap", "0.0004", "Z Snap", 0.25},
        {p->XSnapEdit, "2D", "XSnap", "-1", "X Snap", 0.01},
        {p->ZoomInFactorEdit, "General", "ZoomInFactor", "0.004", "Zoom In Factor", 1.1},
        {p->ZoomOutFactorEdit, "General", "ZoomOutFactor", "250", "Zoom Out Factor", 0.9},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        main->Preferences1->Click();
        const double before = stored(r.section, r.key);
        boxes.clear();
        r.field->SetText(r.typed);
        p->OKButton->Click();
        EXPECT_TRUE(p->Visible());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(r.what), std::string::npos) << boxes[0];
        EXPECT_DOUBLE_EQ(r.field->GetFloat(), r.kept);
        EXPECT_DOUBLE_EQ(stored(r.section, r.key), before);
        p->Hide();
    }
    boxes.clear();
    main->Preferences1->Click();
    p->ZSnapEdit->SetText("0.0015");
    p->OKButton->Click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(p->ZSnapEdit->GetText(), "0.002");
    EXPECT_DOUBLE_EQ(stored("2D", "ZSnap"), 0.002);
    Stop();
    Start();
    EXPECT_EQ(app::PrefForm->ZSnapEdit->GetText(), "0.002");
}
