/*
 * Moves preferences between the settings file, the preferences window and the main window.
 * ReadSettings loads the file into stored_, the controls and the recent lists, then pushes the
 * switches to the main window. OK goes the other way: the typed numbers are checked into stored_,
 * the switches go to the main window, and WriteSettings saves from those two places, not from the
 * controls. A switch therefore has to reach the main window before a write, or its old state is
 * saved. Window geometry is read apart from the rest, and passes through PlaceMainForm before it
 * is applied.
 */
#include "app/PrefForm.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Failure.h"
#include "app/AppForms.h"
#include "app/MainForm.h"
#include "app/ViewGeometry.h"
#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;

namespace app {

namespace {

template <class T>
T* Make(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& caption, int l, int t,
        int w, int h)
{
    T* c = MakeControl<T>(owner, parent, name);
    c->SetBounds(l, t, w, h);
    c->SetCaption(caption);
    return c;
}

// The label stands left of the field, in the 120 pixels before it. The field takes no sign, in
// line with TakeSetting, which reads its text as a positive number.
edit::TExEdit* NumberEdit(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& label,
                          int precision, const std::string& suffix, const std::string& text, int top)
{
    auto* e = MakeControl<edit::TExEdit>(owner, parent, name);
    e->SetBounds(120, top, 80, 21);
    e->SetEditType(edit::etFloat);
    e->SetPrecision(precision);
    e->SetSuffix(suffix);
    e->Signed = false;
    e->SetLabelCaption(label);
    e->SetLabelPosition(edit::lpLeftCenter);
    e->SetText(text);
    return e;
}

}  // namespace

// The range test is made on the value AsShown returns, not on the raw number, and that same value
// goes into kept, so the field and the setting cannot differ. kept is written only on success,
// which lets the message and the restored field use it after a refusal.
bool TakeSetting(edit::TExEdit* field, double& kept, const SettingRange& range, const std::string& what)
{
    double typed = 0;
    if (ReadPositive(field->GetText(), typed)) {
        const double v = AsShown(range, typed);
        if (range.Holds(v)) {
            kept = v;
            if (v != typed) field->SetFloat(v);  // the field shows what is taken
            return true;
        }
    }
    ShowFailure(what + " must be a number from " + base::FormatFloat(range.format, range.lo) + " to " +
                base::FormatFloat(range.format, range.hi) + "; " + base::FormatFloat(range.format, kept) + " is kept.");
    field->SetFloat(kept);
    return false;
}

TPrefForm::TPrefForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("PrefForm");
    SetCaption("Preferences");
    SetBorderStyle(bsDialog);
    // Set before the children are made, because their places are computed from ClientWidth and
    // ClientHeight.
    SetBounds(300, 300, 320, 280);
    Position = poMainFormCenter;

    PrefPages = new TAppPageControl(this);
    PrefPages->SetName("PrefPages");
    PrefPages->SetParent(this);
    PrefPages->ShowFocus = true;
    // The pages end 40 pixels above the bottom of the client area; the OK button starts at 34
    // above it and is 25 high, so 6 pixels stay free between them and 9 below.
    PrefPages->SetBounds(4, 4, ClientWidth() - 8, ClientHeight() - 44);
    PrefPages->SetTabStyle(frame::tsDotNet);
    PrefPages->SetTabWidth(72);
    ProgramSheet = AddSheet(this, PrefPages, "ProgramSheet", "Program");
    Sheet2D = AddSheet(this, PrefPages, "Sheet2D", "2D");
    Sheet3D = AddSheet(this, PrefPages, "Sheet3D", "3D");
    CalculationsSheet = AddSheet(this, PrefPages, "CalculationsSheet", "Calculations");

    // The texts given here stand only until ReadSettings puts the stored values in the fields.
    ZoomInFactorEdit = NumberEdit(this, ProgramSheet, "ZoomInFactorEdit", "Zoom In Factor", 2, "", "1.10", 12);
    ZoomOutFactorEdit = NumberEdit(this, ProgramSheet, "ZoomOutFactorEdit", "Zoom Out Factor", 2, "", "0.90", 40);

    ShowIndexCheckBox = Make<TCheckBox>(this, Sheet2D, "ShowIndexCheckBox", "Show Index ", 12, 8, 200, 17);
    AlwaysZoomAllCheckBox = Make<TCheckBox>(this, Sheet2D, "AlwaysZoomAllCheckBox", "Always Zoom All", 12, 30, 200, 17);
    XSnapEdit = NumberEdit(this, Sheet2D, "XSnapEdit", "X Snap", 3, " m", "0.010", 60);
    ZSnapEdit = NumberEdit(this, Sheet2D, "ZSnapEdit", "Z Snap", 3, " m", "0.010", 88);

    OpenGLZoomFactorEdit = NumberEdit(this, Sheet3D, "OpenGLZoomFactorEdit", "3D Zoom Factor", 2, "", "1.50", 8);
    ShowCLLinesCheckBox1 = Make<TCheckBox>(this, Sheet3D, "ShowCLLinesCheckBox1", "Show CL Lines", 12, 40, 200, 17);
    ShowCLLinesCheckBox1->SetHint("Determines if 3D view hides lines that run on CL only");
    ShowCLLinesCheckBox1->SetShowHint(true);
    ShowAxisCheckBox = Make<TCheckBox>(this, Sheet3D, "ShowAxisCheckBox", "Show Axis", 12, 62, 200, 17);
    ShowBoundingCheckBox = Make<TCheckBox>(this, Sheet3D, "ShowBoundingCheckBox", "Show Bounding Boxes", 12, 84, 200, 17);
    ShowSelectionHandlesCheckBox =
        Make<TCheckBox>(this, Sheet3D, "ShowSelectionHandlesCheckBox", "Show Selection Handles", 12, 106, 200, 17);
    // The same three switches are on by default in ReadSettings, when the file has no key for
    // them.
    ShowCLLinesCheckBox1->SetChecked(true);
    ShowAxisCheckBox->SetChecked(true);
    ShowBoundingCheckBox->SetChecked(true);

    AppendHydroReportCheckBox =
        Make<TCheckBox>(this, CalculationsSheet, "AppendHydroReportCheckBox", "Append Hydro Report", 12, 8, 200, 17);
    AppendCCCheckBox =
        Make<TCheckBox>(this, CalculationsSheet, "AppendCCCheckBox", "Append Cross Curve Report", 12, 30, 200, 17);
    ShowAllDraughtsCheckBox =
        Make<TCheckBox>(this, CalculationsSheet, "ShowAllDraughtsCheckBox", "Show All Draughts", 12, 52, 200, 17);
    GraphClipOptions =
        Make<TRadioGroup>(this, CalculationsSheet, "GraphClipOptions", "Graph Clipboard", 8, 76, 280, 84);
    // The order of these items is the meaning of the stored ClipboardFormat number: 0 bitmap, 1
    // metafile, 2 enhanced metafile. Reordering them would change what existing settings files
    // select.
    for (const char* s : {"Use bitmap clipboard format", "Use metafile clipboard format",
                          "Use enhanced metafile clipboard format"})
        GraphClipOptions->Items().Add(s);
    GraphClipOptions->SetItemIndex(2);

    OKButton = Make<TButton>(this, this, "OKButton", "OK", ClientWidth() - 84, ClientHeight() - 34, 75, 25);
    OKButton->OnClick = [this](TObject* s) { OKButtonClick(s); };
    // The page in front the first time; FormShow does not choose one, it only looks for a field on
    // whichever page is active.
    PrefPages->SetActivePage(Sheet3D);
    OnShow = [this](TObject* s) { FormShow(s); };
}

std::string TPrefForm::SettingsFile() const { return SettingsFileName(Application->ExeName()); }

// The file is read again at each showing, so values typed earlier and left without OK are replaced
// by the saved ones.
void TPrefForm::FormShow(TObject*)
{
    ReadSettings();
    // The keys go to the first field of the page in front, not to the tabs.
    std::vector<TWinControl*> list;
    if (TWinControl* page = PrefPages->ActivePage()) page->GetTabOrderList(list);
    // The list can hold controls the Tab key skips, so the first one with a tab stop is taken; if
    // there is none, the focus is left alone.
    for (TWinControl* c : list)
        if (c->TabStop()) {
            SetActiveControl(c);
            break;
        }
}

void TPrefForm::OKButtonClick(TObject*)
{
    // Confirming comes first, as WriteSettings saves what it leaves in stored_ and on the main
    // window. If the write fails the window stays open, but the new values are already in force
    // for this run.
    if (ConfirmWindowValues() && WriteSettings()) Close();
}

// Works on a copy of stored_ and assigns it back only when all four numbers pass, so one bad field
// cannot leave the settings half changed.
bool TPrefForm::ConfirmWindowValues()
{
    Stored taken = stored_;
    const struct {
        edit::TExEdit* field;
        double* value;
        const SettingRange& range;
        const char* what;
    } fields[] = {{ZoomInFactorEdit, &taken.zoomIn, kZoomFactorRange, "The Zoom In Factor"},
                  {ZoomOutFactorEdit, &taken.zoomOut, kZoomFactorRange, "The Zoom Out Factor"},
                  {XSnapEdit, &taken.xSnap, kSnapRange, "X Snap"},
                  {ZSnapEdit, &taken.zSnap, kSnapRange, "Z Snap"}};
    bool all = true;
    // The call stands before the && so that it runs even after an earlier refusal: with two bad
    // fields, both are reported and both are restored.
    for (const auto& f : fields) all = TakeSetting(f.field, *f.value, f.range, f.what) && all;
    // A refusal keeps the window open with nothing taken, as a value typed without OK.
    if (!all) return false;
    taken.clipboard = GraphClipOptions->ItemIndex();
    stored_ = taken;
    // Has to come before WriteSettings, which reads the switches from the main window.
    ApplyToMainForm();
    return true;
}

void TPrefForm::ReadSettings()
{
    // Opened once, so all values below come from the same reading object.
    const base::TIniFile ini(SettingsFile());
    // Every number within what its field shows and its use can take.
    auto number = [&ini](const char* section, const char* key, double def, double lo, double hi) {
        return ClampSetting(ini.ReadFloat(section, key, def), lo, hi, def);
    };
    // File values go through AsShown just as typed ones do in TakeSetting, so pressing OK on an
    // untouched field gives the setting it already had.
    auto shown = [&number](const char* section, const char* key, double def, const SettingRange& range) {
        return AsShown(range, number(section, key, def, range.lo, range.hi));
    };
    stored_.zoomIn = shown("General", "ZoomInFactor", 1.1, kZoomFactorRange);
    stored_.zoomOut = shown("General", "ZoomOutFactor", 0.9, kZoomFactorRange);
    stored_.xSnap = shown("2D", "XSnap", 0.01, kSnapRange);
    stored_.zSnap = shown("2D", "ZSnap", 0.01, kSnapRange);
    const long long clip = ini.ReadInteger("Calculations", "ClipboardFormat", 2);
    // Tested while still a long long: 4294967296 would wrap to 0 in a 32-bit int and pass as
    // bitmap, but here it falls back to 2.
    stored_.clipboard = clip >= 0 && clip <= 2 ? int(clip) : 2;
    ZoomInFactorEdit->SetFloat(stored_.zoomIn);
    ZoomOutFactorEdit->SetFloat(stored_.zoomOut);
    // One key per slot, RecentFile0 and RecentDir0 upwards. A missing key puts kEmptyRecent in its
    // slot, so entries from an earlier reading do not linger.
    for (int k = 0; k < kRecentCount; ++k) {
        RecentFiles.Set(k, ini.ReadString("General", "RecentFile" + std::to_string(k), kEmptyRecent));
        RecentDirs.Set(k, ini.ReadString("General", "RecentDir" + std::to_string(k), kEmptyRecent));
    }
    ShowIndexCheckBox->SetChecked(ini.ReadBool("2D", "ShowIndex", true));
    AlwaysZoomAllCheckBox->SetChecked(ini.ReadBool("2D", "AlwaysZoomAll", false));
    XSnapEdit->SetFloat(stored_.xSnap);
    ZSnapEdit->SetFloat(stored_.zSnap);
    ShowAxisCheckBox->SetChecked(ini.ReadBool("3D", "ShowAxis", true));
    ShowCLLinesCheckBox1->SetChecked(ini.ReadBool("3D", "ShowCLLines", true));
    ShowBoundingCheckBox->SetChecked(ini.ReadBool("3D", "ShowBoundingBoxes", true));
    ShowSelectionHandlesCheckBox->SetChecked(ini.ReadBool("3D", "ShowSelectionHandles", false));
    AppendHydroReportCheckBox->SetChecked(ini.ReadBool("Calculations", "AppendHydroReports", false));
    AppendCCCheckBox->SetChecked(ini.ReadBool("Calculations", "AppendCCReports", false));
    ShowAllDraughtsCheckBox->SetChecked(ini.ReadBool("Calculations", "ShowAllDraughts", false));
    GraphClipOptions->SetItemIndex(stored_.clipboard);
    // The menu shows what was read, so the menu and this window agree from the start.
    ApplyToMainForm();
    UpdateRecentMenus();
}

// Does nothing until the main window exists. The keys match those WriteSettings stores, with the
// body plan's size taken from Panel3 there.
void TPrefForm::ReadGeometry()
{
    if (!MainForm) return;
    const base::TIniFile ini(SettingsFile());
    auto read = [&ini](const char* key, long long def) { return ini.ReadInteger("General", key, def); };
    // Kept as long long, so an oversized number in the file arrives unwrapped in PlaceMainForm,
    // where it is limited.
    const WindowGeometry asRead{read("MainFormLeft", 287),  read("MainFormTop", 254),   read("MainFormWidth", 700),
                                read("MainFormHeight", 500), read("BodyPlanWidth", 209), read("BodyPlanHeight", 209)};
    PlaceMainForm(asRead);
}

void TPrefForm::FitMainFormToScreen()
{
    // A maximised or minimised window is left as it is; its current bounds are not a place to fit.
    if (!MainForm || MainForm->WindowState() != wsNormal) return;
    const TMainForm& m = *MainForm;
    PlaceMainForm({m.Left(), m.Top(), m.Width(), m.Height(), m.Panel3->Width(), m.Panel3->Height()});
}

void TPrefForm::PlaceMainForm(const WindowGeometry& g)
{
    // On the screen the window would mostly lie on, whatever the file says: a size past the
    // screen would take the memory of a picture that size, a place off it hides the window.
    auto inInt = [](long long v) { return int(std::min<long long>(std::max<long long>(v, -(1 << 24)), 1 << 24)); };
    // The frame the window manager has put around the window, none before it is framed.
    const TRect frame = MainForm->FrameRect(), bounds = MainForm->BoundsRect();
    // The border widths on each side: bounds starting at 108 inside a frame starting at 100 give a
    // left border of 8. They are 0 while frame and bounds are equal.
    const int left = bounds.Left - frame.Left, top = bounds.Top - frame.Top, right = frame.Right - bounds.Right,
              bottom = frame.Bottom - bounds.Bottom;
    // The frame's rectangle, used only to choose the screen: left 100, width 700 and borders of 8
    // give 92 to 808. inInt keeps each part within 16777216 either way, so these sums stay inside
    // an int.
    const TRect wanted = Rect(inInt(g.left) - left, inInt(g.top) - top, inInt(g.left) + inInt(g.width) + right,
                              inInt(g.top) + inInt(g.height) + bottom);
    // Without a Screen the area is empty, and then, as with an area no larger than the borders,
    // the window is fitted to a square of 16384 from the origin instead.
    const TRect area = Screen ? Screen->WorkAreaFor(wanted) : TRect{};
    // The window itself within what the frame leaves of the area.
    const ScreenArea onto = area.Width() > left + right && area.Height() > top + bottom
                                ? ScreenArea{area.Left + left, area.Top + top, area.Right - right, area.Bottom - bottom}
                                : ScreenArea{0, 0, 1 << 14, 1 << 14};
    // Gets g as asked, not the limited copy, together with the area already reduced by the
    // borders, since ApplyGeometry places the window without its frame.
    const WindowGeometry fitted = FitToScreen(g, onto, MainForm->Constraints.MinWidth, MainForm->Constraints.MinHeight);
    MainForm->ApplyGeometry(int(fitted.left), int(fitted.top), int(fitted.width), int(fitted.height),
                            int(fitted.bodyPlanWidth), int(fitted.bodyPlanHeight));
}

// Copies one way, from the check boxes to the main window, and overwrites what is there. In
// AppendReport, 0 is the hydro report and 1 the cross curves; TakeMenuChecks and WriteSettings use
// the same order.
void TPrefForm::ApplyToMainForm()
{
    if (!MainForm) return;
    TMainForm& m = *MainForm;
    m.ShowIndex1->SetChecked(ShowIndexCheckBox->Checked());
    m.AlwaysZoomAll1->SetChecked(AlwaysZoomAllCheckBox->Checked());
    m.AppendReport[0]->SetChecked(AppendHydroReportCheckBox->Checked());
    m.AppendReport[1]->SetChecked(AppendCCCheckBox->Checked());
    m.ShowAllDraughts1->SetChecked(ShowAllDraughtsCheckBox->Checked());
    m.ShowAxis = ShowAxisCheckBox->Checked();
    m.ShowCLLines = ShowCLLinesCheckBox1->Checked();
    m.ShowBoundingBoxes = ShowBoundingCheckBox->Checked();
    m.ShowSelectionHandles = ShowSelectionHandlesCheckBox->Checked();
}

// The reverse of ApplyToMainForm, for the menu items alone; the 3D switches are not copied back to
// their boxes.
void TPrefForm::TakeMenuChecks()
{
    if (!MainForm) return;
    const TMainForm& m = *MainForm;
    ShowIndexCheckBox->SetChecked(m.ShowIndex1->Checked());
    AlwaysZoomAllCheckBox->SetChecked(m.AlwaysZoomAll1->Checked());
    AppendHydroReportCheckBox->SetChecked(m.AppendReport[0]->Checked());
    AppendCCCheckBox->SetChecked(m.AppendReport[1]->Checked());
    ShowAllDraughtsCheckBox->SetChecked(m.ShowAllDraughts1->Checked());
    // Saved at once, because the next ReadSettings sets the menu from the file and would otherwise
    // bring the old marks back. A failure has already been shown by WriteSettings, so the result
    // is not used here.
    WriteSettings();
}

bool TPrefForm::WriteSettings()
{
    const std::string file = SettingsFile();
    base::TIniUpdate ini(file);
    ini.WriteFloat("General", "ZoomInFactor", stored_.zoomIn);
    ini.WriteFloat("General", "ZoomOutFactor", stored_.zoomOut);
    for (int k = 0; k < kRecentCount; ++k) {
        ini.WriteString("General", "RecentFile" + std::to_string(k), RecentFiles.Item(k));
        ini.WriteString("General", "RecentDir" + std::to_string(k), RecentDirs.Item(k));
    }
    // The switches come from the main window, not from the check boxes, so a box ticked without OK
    // is not saved. With no main window, neither the geometry nor the switches are written in this
    // update.
    if (MainForm) {
        const TMainForm& m = *MainForm;
        ini.WriteInteger("General", "MainFormLeft", m.Left());
        ini.WriteInteger("General", "MainFormTop", m.Top());
        ini.WriteInteger("General", "MainFormWidth", m.Width());
        ini.WriteInteger("General", "MainFormHeight", m.Height());
        ini.WriteInteger("General", "BodyPlanWidth", m.Panel3->Width());
        ini.WriteInteger("General", "BodyPlanHeight", m.Panel3->Height());
        ini.WriteBool("2D", "ShowIndex", m.ShowIndex1->Checked());
        ini.WriteBool("2D", "AlwaysZoomAll", m.AlwaysZoomAll1->Checked());
        ini.WriteBool("3D", "ShowAxis", m.ShowAxis);
        ini.WriteBool("3D", "ShowCLLines", m.ShowCLLines);
        ini.WriteBool("3D", "ShowBoundingBoxes", m.ShowBoundingBoxes);
        ini.WriteBool("3D", "ShowSelectionHandles", m.ShowSelectionHandles);
        ini.WriteBool("Calculations", "AppendHydroReports", m.AppendReport[0]->Checked());
        ini.WriteBool("Calculations", "AppendCCReports", m.AppendReport[1]->Checked());
        ini.WriteBool("Calculations", "ShowAllDraughts", m.ShowAllDraughts1->Checked());
    }
    ini.WriteFloat("2D", "XSnap", stored_.xSnap);
    ini.WriteFloat("2D", "ZSnap", stored_.zSnap);
    ini.WriteInteger("Calculations", "ClipboardFormat", stored_.clipboard);
    // A value the file refuses (a recent path with a line break) is said, not dropped.
    const base::Result<> saved = ini.End();
    if (saved) return true;
    ShowFailure("Unable to write to " + file + ". " + saved.Reason());
    return false;
}

// Saves the whole settings file, not just the list, so the window geometry of this moment is
// stored along with it.
void TPrefForm::AddRecentFile(const std::string& path)
{
    RecentFiles.Add(path);
    UpdateRecentMenus();
    WriteSettings();
}

// Takes a file's path and keeps only its directory part.
void TPrefForm::AddRecentDir(const std::string& path)
{
    RecentDirs.Add(base::ExtractFilePath(path));
    UpdateRecentMenus();
    WriteSettings();
}

// Has to follow each change to the lists, as the menu items hold their own captions. Slot k of a
// list belongs to RD[k] or RF[k]; an empty slot is disabled, so it cannot be chosen.
void TPrefForm::UpdateRecentMenus()
{
    if (!MainForm) return;
    for (int k = 0; k < kRecentCount; ++k) {
        const std::string& dir = RecentDirs.Item(k);
        const std::string& file = RecentFiles.Item(k);
        MainForm->RD[k]->SetCaption(base::ExtractFilePath(dir));
        MainForm->RD[k]->SetEnabled(!TRecentList::IsEmpty(dir));
        MainForm->RF[k]->SetCaption(base::ExtractFileName(file));
        MainForm->RF[k]->SetEnabled(!TRecentList::IsEmpty(file));
    }
}

}  // namespace app
