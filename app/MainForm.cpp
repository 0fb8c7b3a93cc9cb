// The main window: its parts and its life. A map of this file, top to bottom:
// - Builders: Make, MakeDialog, MakePanel, CheckItem.
// - The constructor (pictures, menus, tool bar, status bar, inspector, views, dialogs, the
//   model's view) and LogWriteFailed.
// - Parts: BuildToolBar, BuildStatusBar, BuildInspector, BuildViews, BuildCalculations,
//   LayoutHydroPanel, Resize, BuildMenus, BuildDialogs.
// - Life cycle: FormCreate, the OpenGL set-up, FormShow, ApplyGeometry, FormCloseQuery,
//   EndRun, FormClose, FormDestroy.
// - Views: HullChanged, the window's one view of the model, and its row for each view
//   (ShowInTree .. ShowInStatusBar).
// - The calculation pages' Report and Graph commands.
#include "app/MainForm.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <GL/gl.h>

#include "app/AppForms.h"
#include "app/LogForm.h"
#include "app/PrefForm.h"
#include "app/RunPages.h"
#include "app/Settings.h"
#include "app/ToolImages.h"
#include "app/View3D.h"
#include "base/ScopeGuard.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExProgr.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/plot/PlotGraph.h"
#include "widgets/plot/SyncSplitter.h"

using namespace platform;

namespace app {

namespace {

template <class T>
T* Make(TComponent* owner, TWinControl* parent, const std::string& name)
{
    // The owner is the form in every call here, while the parent is the control the new one lies
    // on.
    return MakeControl<T>(owner, parent, name);
}

template <class T>
T* MakeDialog(TComponent* owner, const std::string& name, const std::string& title, const std::string& filter,
              const std::string& ext)
{
    T* d = new T(owner);
    d->SetName(name);
    d->Title = title;
    d->Filter = filter;
    // The extension is given without a dot, as in "hll".
    d->DefaultExt = ext;
    return d;
}

TAppPanel* MakePanel(TComponent* owner, TWinControl* parent, const std::string& name, TAlign align)
{
    auto* p = Make<TAppPanel>(owner, parent, name);
    // A plain container: without bevel or caption, just the controls laid in it show.
    p->SetBevelOuter(bvNone);
    p->SetCaption("");
    p->SetAlign(align);
    return p;
}

TMenuItem* CheckItem(TComponent* owner, TMenuItem* parent, const std::string& caption, bool checked)
{
    TMenuItem* m = AddMenuItem(owner, parent, caption);
    // The item turns its own check when clicked, so ShowIndex1's handler has no toggle in it. The
    // check items of the calculation menus are made without this and are turned by ToggleCheck in
    // their handlers.
    m->AutoCheck = true;
    m->SetChecked(checked);
    return m;
}

}  // namespace

// Builds the whole window before it connects the form's events: first the pictures, then the parts
// that use them, then the set-up calls that work on finished parts. The model's view is added
// last, so that no notice can reach a control that has not been made.
TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("MainForm");
    SetCaption("Korvelo");
    Constraints.MinWidth = 700;
    Constraints.MinHeight = 500;
    SetBounds(287, 254, 700, 500);
    SetShowHint(true);

    // The pictures need no fonts: they are drawn while the font list is still being read
    // beside the application's start.
    FileImageList = new TImageList(this);
    FileImageList->SetName("FileImageList");
    // The menus and the tool bar are both given this list, so it must exist before either is
    // built.
    MakeToolImages(*FileImageList);
    HullTreeImageList = new TImageList(this);
    HullTreeImageList->SetName("HullTreeImageList");
    MakeTreeImages(*HullTreeImageList);
    // The menu bar first, so that nothing moves under it once the window is laid out.
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildInspector();
    BuildViews();
    BuildDialogs();
    ConnectDialogCommands();
    SetupViews();
    SetupView3D();
    SetupInspector();

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    // PrefForm is a global that may still be null when the frame changes, so it is tested here as
    // at its other uses.
    OnFrameChanged = [](TObject*) {
        if (PrefForm) PrefForm->FitMainFormToScreen();
    };
    OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    // The handler holds this form's pointer while Application is not the form's own, so the
    // destructor has to take it off again.
    Application->OnIdle = [this](TObject* s, bool& done) { RenderOnIdle(s, done); };
    model_.Log().OnWriteFailed = [this](const std::string& notice) { LogWriteFailed(notice); };
    model_.AddView([this](const HullNotice& notice) { HullChanged(notice); });
}

TMainForm::~TMainForm()
{
    model_.Log().OnWriteFailed = nullptr;  // the closing lines come after the controls are gone
    // An idle call after this point would run on a form that is gone. Application itself is tested
    // first, as it may be null by now.
    if (Application && Application->OnIdle) Application->OnIdle = nullptr;
    // FormDestroy calls this too, so ReleaseView3D has to bear a second call.
    ReleaseView3D();
}

void TMainForm::LogWriteFailed(const std::string& notice)
{
    // The notice goes into the hint as well, where it can be read whole when the inspector is too
    // narrow for it.
    StatusBar1->SetSimpleText(notice);
    StatusBar1->SetHint(notice);
    // A hidden log window is left alone, since its FormShow reads the log's lines again when it is
    // next shown.
    if (LogForm && LogForm->Visible()) LogForm->LogMemo->Lines()->Add(notice);
}

void TMainForm::BuildToolBar()
{
    ToolBar = Make<TToolBar>(this, this, "ToolBar");
    ToolBar->SetAlign(alTop);
    ToolBar->SetFlat(true);
    ToolBar->SetImages(FileImageList);
    // Makes one button on the bar and returns it for the form's member. An empty click, given as
    // {}, leaves the button without an action until a handler is attached to it.
    auto button = [this](const std::string& name, const std::string& hint, int image, TNotifyEvent click) {
        auto* b = Make<TToolButton>(this, ToolBar, name);
        b->SetHint(hint);
        b->SetImageIndex(image);
        b->OnClick = std::move(click);
        return b;
    };
    auto separator = [this](const std::string& name) {
        auto* b = Make<TToolButton>(this, ToolBar, name);
        b->SetStyle(tbsSeparator);
        b->SetWidth(8);
    };
    ToolButton1 = button("ToolButton1", "New", tiNew, [this](TObject* s) { N1Click(s); });
    ToolButton2 = button("ToolButton2", "Open", tiOpen, [this](TObject* s) { Open1Click(s); });
    ToolButton3 = button("ToolButton3", "Save", tiSave, [this](TObject* s) { Save1Click(s); });
    separator("ToolButton4");
    // The dialogs and the model commands attach their handlers to these buttons.
    ToolButton14 = button("ToolButton14", "Move, Scale and Copy", tiTransform, {});
    ToolButton5 = button("ToolButton5", "Create Multiple Copies", tiArray, {});
    ToolButton11 = button("ToolButton11", "Split Appendage Longitudinally", tiSplit, {});
    ToolButton7 = button("ToolButton7", "Add Appendage", tiAddAppendage, {});
    ToolButton9 = button("ToolButton9", "Delete Current Appendage", tiDeleteAppendage, {});
    ToolButton10 = button("ToolButton10", "Add Frame", tiAddFrame, {});
    ToolButton12 = button("ToolButton12", "Delete Current Frame", tiDeleteFrame, {});
    separator("ToolButton6");
    FitViewsBtn = button("FitViewsBtn", "Zoom All", tiZoomAll, {});
    // Called once, after the last button and separator, so that the arrangement covers them all.
    ToolBar->ArrangeButtons();
}

void TMainForm::BuildStatusBar()
{
    StatusBar = Make<TStatusBar>(this, this, "StatusBar");
    StatusBar->SetAlign(alBottom);
    // The widths add up to 608, which fits the form's least width of 700.
    const std::pair<const char*, int> panels[] = {{"  Appendage -", 70}, {"", 120}, {" Frame -", 48},
                                                  {"", 120}, {"X: 0.000m, Y: 0.000m, Z: 0.000m", 200}, {"", 50}};
    for (const auto& [text, width] : panels) {
        TStatusPanel* p = StatusBar->Panels().Add();
        p->SetText(text);
        p->SetWidth(width);
    }
}

void TMainForm::BuildInspector()
{
    ModelInspector = Make<TAppPageControl>(this, this, "ModelInspector");
    ModelInspector->SetAlign(alLeft);
    ModelInspector->ShowFocus = true;
    ModelInspector->SetWidth(233);
    ModelInspector->SetTabWidth(70);
    ModelInspector->SetTabStyle(frame::tsDotNet);
    HullSheet = AddSheet(this, ModelInspector, "HullSheet", "Hull");
    AppendageSheet = AddSheet(this, ModelInspector, "AppendageSheet", "Frames");
    OffsetsSheet = AddSheet(this, ModelInspector, "OffsetsSheet", "Offsets");
    StatusBar1 = Make<TStatusBar>(this, HullSheet, "StatusBar1");
    StatusBar1->SetAlign(alBottom);
    // One text over the whole width: LogWriteFailed writes its notice here with SetSimpleText.
    StatusBar1->SetSimplePanel(true);
    StatusBar1->SetSizeGrip(false);
    HullTreeView = Make<THullTree>(this, HullSheet, "HullTreeView");
    HullTreeView->SetAlign(alClient);
    FramesListBox = Make<flat::TFlatCheckListBox>(this, AppendageSheet, "FramesListBox");
    FramesListBox->SetAlign(alClient);
    // The offsets table goes on OffsetsSheet.
    ModelInspector->SetActivePage(HullSheet);

    MainFormSplitter = Make<TSplitter>(this, this, "MainFormSplitter");
    MainFormSplitter->SetAlign(alLeft);
    MainFormSplitter->SetWidth(3);
    // The splitter is put at the inspector's right edge, so that it stands between the inspector
    // and the views and not on the inspector's other side.
    MainFormSplitter->SetLeft(ModelInspector->Left() + ModelInspector->Width());
}

// Lays out two pages. The model page has two rows with Splitter1 between them: the body plan and
// the 3D panel above, the plan and the side view below. Each row is divided again by a splitter of
// its own, and the two are partners. The calculations page is left to BuildCalculations.
void TMainForm::BuildViews()
{
    ViewControl = Make<TAppPageControl>(this, this, "ViewControl");
    ViewControl->SetAlign(alClient);
    ViewControl->ShowFocus = true;
    // The calculation pages reflow their inputs down to this width; the inspector's
    // splitter stops there.
    ViewControl->Constraints.MinWidth = kViewMinWidth;
    ViewControl->SetTabWidth(80);
    ViewControl->SetTabStyle(frame::tsDotNet);
    ModelViewSheet = AddSheet(this, ViewControl, "ModelViewSheet", "Model View");
    CalculationsSheet = AddSheet(this, ViewControl, "CalculationsSheet", "Calculations");

    ViewMasterPanel = MakePanel(this, ModelViewSheet, "ViewMasterPanel", alClient);
    Panel1 = MakePanel(this, ViewMasterPanel, "Panel1", alTop);
    Panel1->SetHeight(210);
    Splitter1 = Make<TSplitter>(this, ViewMasterPanel, "Splitter1");
    Splitter1->SetAlign(alTop);
    Splitter1->SetHeight(3);
    // Placed at Panel1's lower edge, so that it divides the upper row from the lower one.
    Splitter1->SetTop(Panel1->Top() + Panel1->Height());
    Panel2 = MakePanel(this, ViewMasterPanel, "Panel2", alClient);

    // A row of views: a fixed-width panel with its view, a splitter, and the rest.
    auto row = [this](TAppPanel* rowPanel, TAppPanel*& left, const std::string& leftName, int width,
                      plot::TPlotGraph*& view, const std::string& viewName, const std::string& hint,
                      plot::TSyncSplitter*& splitter, const std::string& splitterName, TAppPanel*& rest,
                      const std::string& restName) {
        // The panel, view and splitter arguments are references to the form's own members, which
        // this helper sets. It must therefore run before anything uses those members.
        left = MakePanel(this, rowPanel, leftName, alLeft);
        left->SetWidth(width);
        view = Make<plot::TPlotGraph>(this, left, viewName);
        view->SetAlign(alClient);
        view->SetHint(hint);
        splitter = Make<plot::TSyncSplitter>(this, rowPanel, splitterName);
        splitter->SetAlign(alLeft);
        // The fixed panel is width wide, so this is its right edge; the rest panel then takes the
        // room that remains.
        splitter->SetLeft(width);
        rest = MakePanel(this, rowPanel, restName, alClient);
    };
    row(Panel1, Panel3, "Panel3", 209, SectionView, "SectionView", "Body Plan", SyncSplitter1, "SyncSplitter1",
        OpenGLPanel, "OpenGLPanel");
    // 207 and 209 are starting widths only. ApplyGeometry gives both left panels one width.
    row(Panel2, Panel5, "Panel5", 207, PlanView, "PlanView", "Plan", SyncSplitter2, "SyncSplitter2", Panel4, "Panel4");
    SideView = Make<plot::TPlotGraph>(this, Panel4, "SideView");
    SideView->SetAlign(alClient);
    SideView->SetHint("Side");
    // Each splitter is told of the other, so the link holds from both sides; both rows must have
    // been made first.
    SyncSplitter1->SetPartner(SyncSplitter2);
    SyncSplitter2->SetPartner(SyncSplitter1);

    BuildCalculations();
    ViewControl->SetActivePage(ModelViewSheet);
}

// Makes the panel of run controls at the bottom, then the three result pages above it. The panel
// is shared: its Stop button, progress bar, trim and draught marks exist once for the three pages.
void TMainForm::BuildCalculations()
{
    HydroPanel = Make<TCaptionPanel>(this, CalculationsSheet, "HydroPanel");
    HydroPanel->Caption().SetVisible(false);
    HydroPanel->SetAlign(alBottom);
    // The progress text has the top row to itself, so that the longest shows whole.
    HydroPanel->SetHeight(64);
    StopButton = Make<edit::TExToolButton>(this, HydroPanel, "StopButton");
    StopButton->SetCaption("Stop");
    StopButton->SetBounds(8, 30, 60, 24);
    // Disabled from the start, as no run is under way yet.
    StopButton->SetEnabled(false);
    ProgressLabel = Make<TLabel>(this, HydroPanel, "ProgressLabel");
    ProgressLabel->SetCaption("Progress:");
    ProgressLabel->SetBounds(76, 2, 240, 14);
    ProgressBar = Make<edit::TExProgress>(this, HydroPanel, "ProgressBar");
    ProgressBar->SetBounds(76, 34, 110, 18);
    ProgressBar->SetMin(0);
    // Progress is counted in percent, 0 to 100.
    ProgressBar->SetMax(100);
    TrimEdit = Make<edit::TExEditBtn>(this, HydroPanel, "TrimEdit");
    TrimEdit->SetEditType(edit::etFloat);
    TrimEdit->SetPrecision(5);
    TrimEdit->Signed = true;
    TrimEdit->SetBounds(222, 32, 90, 21);
    TrimEdit->SetLabelCaption("Trim");
    TrimEdit->SetLabelPosition(edit::lpLeftCenter);
    // Written with five decimals, as the precision set above.
    TrimEdit->SetText("0.00000");
    TrimEdit->SetCaption("m");
    TrimEdit->SetButtonWidth(30);
    TrimEdit->SetHint("Enter trim. Button toggles between m and degrees");
    DraughtMarkComboBox = Make<edit::TExComboBox>(this, HydroPanel, "DraughtMarkComboBox");
    DraughtMarkComboBox->SetStyle(csDropDownList);
    DraughtMarkComboBox->SetBounds(322, 32, 124, 21);
    DraughtMarkComboBox->SetLabelCaption("Take Draughts From");
    DraughtMarkComboBox->SetLabelPosition(edit::lpTopLeft);
    for (const char* s : {"Y Origin", "Aft Draught Mark", "Mid Draught Mark", "Fwd Draught Mark"})
        DraughtMarkComboBox->Items().Add(s);
    DraughtMarkComboBox->SetHint("Select locations on Y-Axis from which draughts input should be taken");
    // Hooked up only now, because LayoutHydroPanel uses the trim edit and the combo without
    // testing them. The direct call that follows places them for the panel's present width.
    HydroPanel->OnResize = [this](TObject*) { LayoutHydroPanel(); };
    LayoutHydroPanel();

    ExPageControl2 = Make<TAppPageControl>(this, CalculationsSheet, "ExPageControl2");
    ExPageControl2->SetAlign(alClient);
    ExPageControl2->ShowFocus = true;
    ExPageControl2->SetExTabPosition(tpBottom);
    // The three calculation pages fill these sheets.
    HydroSheet = AddSheet(this, ExPageControl2, "ExTabSheet4", "Hydrostatics");
    CrossCurvesSheet = AddSheet(this, ExPageControl2, "ExTabSheet6", "Cross Curves");
    LongCurvesSheet = AddSheet(this, ExPageControl2, "ExTabSheet9", "Longitudinal Area");
    ExPageControl2->SetActivePage(HydroSheet);
    // Made last: it is given the form, and its pages fill the sheets made above.
    Runs = std::make_unique<TRunPages>(*this);
}

// The trim and the draught marks stay beside the progress bar while the panel is wide
// enough, else they go to rows below it; the panel grows to hold them and keeps its bottom.
void TMainForm::LayoutHydroPanel()
{
    // With the combo 124 wide and 21 high, one row needs a right limit of 446, so a client width
    // of 450. The panel is then 32 + 21 + 11 = 64 high; each further row adds 46, giving 110 and
    // then 156.
    constexpr int kTop = 32, kRowStep = 46, kBelow = 11, kGap = 10, kDesignTrim = 222, kDesignMarks = 322;
    const int right = HydroPanel->ClientWidth() - 4;
    // The room for the label to the left of the trim edit, or 0 when it has no label. It counts
    // only when the trim moves to a lower row, where the label would otherwise run off the left
    // edge.
    const int trimLabel = TrimEdit->Label() ? TrimEdit->Label()->Width() + TrimEdit->LabelMargin() + 4 : 0;
    int top = kTop;
    int trimX = kDesignTrim, marksX = kDesignMarks;
    // The combo is the rightmost control, so its right edge decides whether the first row holds
    // both.
    if (marksX + DraughtMarkComboBox->Width() > right) {
        top += kRowStep;
        trimX = 8 + trimLabel;
        marksX = trimX + TrimEdit->Width() + kGap;
    }
    TrimEdit->SetBounds(trimX, top, TrimEdit->Width(), TrimEdit->Height());
    // Tested again with the new place. With a trim edit 90 wide the combo now starts at 108 plus
    // the label's room; if it still does not fit, it gets a row to itself. When the first test
    // passed, nothing has changed and this one passes too.
    if (marksX + DraughtMarkComboBox->Width() > right) {
        top += kRowStep;
        marksX = 8;
    }
    DraughtMarkComboBox->SetBounds(marksX, top, DraughtMarkComboBox->Width(), DraughtMarkComboBox->Height());
    const int height = top + DraughtMarkComboBox->Height() + kBelow;
    // Setting the bounds can call this method again through OnResize. The width is unchanged, so
    // the second pass finds the same height and stops here. The top moves by the difference:
    // growing from 64 to 110 raises it by 46, and the bottom stays.
    if (HydroPanel->Height() != height)
        HydroPanel->SetBounds(HydroPanel->Left(), HydroPanel->Top() + HydroPanel->Height() - height,
                              HydroPanel->Width(), height);
}

void TMainForm::Resize()
{
    // A window made narrower takes the room from the inspector, not from the views.
    if (ModelInspector && MainFormSplitter && ViewControl) {
        // The widest inspector that leaves the views their least width. In a very narrow window
        // this can be small or negative, and then the splitter's MinSize wins. The test above
        // covers a resize that comes before the constructor has made these parts.
        const int most = ClientWidth() - MainFormSplitter->Width() - kViewMinWidth;
        if (ModelInspector->Width() > most) ModelInspector->SetWidth(std::max(MainFormSplitter->MinSize(), most));
    }
    // The base class comes second, so that it works with the inspector's new width.
    TForm::Resize();
}

void TMainForm::BuildMenus()
{
    ExMenuOfficeStyler1 = new frame::TExMenuOfficeStyler(this);
    ExMenuOfficeStyler1->SetName("ExMenuOfficeStyler1");
    ExMenuOfficeStyler1->SetStyle(frame::osOfficeXP);
    MainMenu1 = new frame::TExMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    MainMenu1->SetImages(FileImageList);
    MainMenu1->SetMenuStyler(ExMenuOfficeStyler1);
    TMenuItem* root = MainMenu1->Items();
    // Turns a pointer to one of the form's methods into an event bound to this form, so that the
    // menu below can be written as a table.
    auto click = [this](void (TMainForm::*handler)(TObject*)) {
        return TNotifyEvent([this, handler](TObject* s) { (this->*handler)(s); });
    };

    File1 = AddMenuItem(this, root, "&File");
    New1 = AddMenuItem(this, File1, "&New", click(&TMainForm::N1Click), ShortCut('N', ssCtrl));
    Open1 = AddMenuItem(this, File1, "&Open...", click(&TMainForm::Open1Click), ShortCut('O', ssCtrl));
    Save1 = AddMenuItem(this, File1, "&Save...", click(&TMainForm::Save1Click), ShortCut('S', ssCtrl));
    New1->SetImageIndex(tiNew);
    Open1->SetImageIndex(tiOpen);
    Save1->SetImageIndex(tiSave);
    Import1 = AddMenuItem(this, File1, "Import");
    Appendage1 = AddMenuItem(this, Import1, "Ver 1.x Appendage...", click(&TMainForm::Appendage1Click));
    GFFile1 = AddMenuItem(this, Import1, "External Model Files...", click(&TMainForm::GFFile1Click));
    Export1 = AddMenuItem(this, File1, "Export");
    N3 = AddMenuItem(this, Export1, "3D OBJ...", click(&TMainForm::N3Click));
    CuurentFrametocrd1 = AddMenuItem(this, Export1, "Cuurent Frame to crd...", click(&TMainForm::CuurentFrametocrd1Click));
    CurrentAppendagetoAPPfile1 = AddMenuItem(this, Export1, "Current Appendage to *.app file...",
                                      click(&TMainForm::CurrentAppendagetoAPPfile1Click));
    CurrentAppToFreeShip1 = AddMenuItem(this, Export1, "Current Appendage to FreeShip text file...",
                                 click(&TMainForm::CurrentAppToFreeShip1Click));
    GHSGFFile1 = AddMenuItem(this, Export1, "GHS GF File...", click(&TMainForm::GHSGFFile1Click));
    RecentFiles1 = AddMenuItem(this, File1, "Recent Files");
    RecentDirs1 = AddMenuItem(this, File1, "Recent Directories");
    // The five items of each menu share one handler, so the Tag, 0 to 4, is what tells them apart.
    // Their names count from one: k = 0 is RF01 and RD01.
    for (int k = 0; k < 5; ++k) {
        RF[k] = AddMenuItem(this, RecentFiles1, "- empty -", click(&TMainForm::RF01Click));
        RF[k]->SetName("RF0" + std::to_string(k + 1));
        RF[k]->Tag = k;
        RD[k] = AddMenuItem(this, RecentDirs1, "- empty -", click(&TMainForm::RD01Click));
        RD[k]->SetName("RD0" + std::to_string(k + 1));
        RD[k]->Tag = k;
    }
    AddMenuItem(this, File1, "-");
    Preferences1 = AddMenuItem(this, File1, "Preferences...", click(&TMainForm::Preferences1Click), ShortCut(VK_F9, 0));
    AddMenuItem(this, File1, "-");
    Exit1 = AddMenuItem(this, File1, "&Exit", click(&TMainForm::Exit1Click), ShortCut('Q', ssCtrl));

    // The dialogs attach to Transform1, ElementArray1 and Split1.
    Model1 = AddMenuItem(this, root, "&Model");
    Transform1 = AddMenuItem(this, Model1, "Transform...", {}, ShortCut('T', ssCtrl));
    ElementArray1 = AddMenuItem(this, Model1, "Create Element Array...", {}, ShortCut('A', ssCtrl));
    Split1 = AddMenuItem(this, Model1, "Split Longitudinally...");
    AddMenuItem(this, Model1, "-");
    ModelData1 = AddMenuItem(this, Model1, "Model Data...", click(&TMainForm::ModelData1Click));
    ShowLogFile1 = AddMenuItem(this, Model1, "View Log File...", click(&TMainForm::ShowLogFile1Click));

    // The views attach their commands here.
    View1 = AddMenuItem(this, root, "View");
    SaveView1 = AddMenuItem(this, View1, "&Save View");
    SaveBodyPlan1 = AddMenuItem(this, SaveView1, "Body Plan...");
    Save3DView1 = AddMenuItem(this, SaveView1, "3D View...");
    SavePlan1 = AddMenuItem(this, SaveView1, "Plan...");
    SaveSide1 = AddMenuItem(this, SaveView1, "Side Elevation...");
    ImportRefImage1 = AddMenuItem(this, View1, "Import Ref Image...");
    ClearRefImage1 = AddMenuItem(this, View1, "Clear Ref Image");
    AddMenuItem(this, View1, "-");
    ShowIndex1 = CheckItem(this, View1, "Show Index", true);
    AlwaysZoomAll1 = AddMenuItem(this, View1, "Always Zoom All", click(&TMainForm::AlwaysZoomAll1Click));
    AddMenuItem(this, View1, "-");
    ZoomAll1 = AddMenuItem(this, View1, "Zoom All");
    ZoomActiveAppendage1 = AddMenuItem(this, View1, "Zoom Active Appendage");
    ZoomActiveFrame1 = AddMenuItem(this, View1, "Zoom Active Frame");
    AddMenuItem(this, View1, "-");
    SnapOffset1 = AddMenuItem(this, View1, "Snap Offset", click(&TMainForm::SnapOffset1Click));

    // The calculation pages attach their Save and Copy commands here.
    Calculations1 = AddMenuItem(this, root, "&Calculations");
    // In the order of TRunKind. The arrays filled by i below are indexed elsewhere by rkHydros,
    // rkCrossCurves and rkLongCurves, so a page moved here alone would answer to another page's
    // commands.
    const char* pages[3] = {"Hydrostatics", "Cross Curves", "Longitudinal Curves"};
    // Each page's commands, in the order of the menus: report save, copy, append, show
    // active appendages; graph save, copy, legend visible.
    using Handler = void (TMainForm::*)(TObject*);
    // A null showActive or legend means that the page has no method of its own for it, and the
    // loop below supplies a small handler instead. The other handlers must be given, as they are
    // bound without a test.
    struct PageCommands {
        Handler reportSave, reportCopy, append, showActive, graphSave, graphCopy, legend;
        const char* appendName;
    };
    const PageCommands commands[3] = {
        {&TMainForm::Save4Click, &TMainForm::CopytoClipboard2Click, &TMainForm::AppendHydroReportClick,
         &TMainForm::ShowActiveAppendages1Click, &TMainForm::Save2Click, &TMainForm::CopytoClipboardraster1Click,
         &TMainForm::LegendVisible1Click, "AppendHydroReport"},
        {&TMainForm::Save5Click, &TMainForm::CopytoClipboard3Click, &TMainForm::AppendCCReportClick,
         &TMainForm::ShowActiveAppendages2Click, &TMainForm::Save3Click, &TMainForm::Copytoclipboard1Click,
         &TMainForm::LegendVisible2Click, "AppendCCReport"},
        {&TMainForm::Save7Click, &TMainForm::CopySelectiontoClipboard1Click, &TMainForm::AppendReport1Click, nullptr,
         &TMainForm::Save6Click, &TMainForm::CopytoClipboard4Click, nullptr, "AppendReport1"},
    };
    for (int i = 0; i < 3; ++i) {
        const PageCommands& c = commands[i];
        CalcMenu[i] = AddMenuItem(this, Calculations1, pages[i]);
        ReportMenu[i] = AddMenuItem(this, CalcMenu[i], "Report");
        ReportSave[i] = AddMenuItem(this, ReportMenu[i], "Save", click(c.reportSave));
        ReportCopy[i] = AddMenuItem(this, ReportMenu[i], "Copy Selection to Clipboard", click(c.reportCopy));
        AppendReport[i] = AddMenuItem(this, ReportMenu[i], "Append Report", click(c.append));
        AppendReport[i]->SetName(c.appendName);
        ShowActiveAppendages[i] = AddMenuItem(this, ReportMenu[i], "Show Active Appendages");
        // The fallback names the long curves outright, because that row alone has a null here. A
        // null in another row would make its click turn the long curves' item.
        ShowActiveAppendages[i]->OnClick = c.showActive ? click(c.showActive) : [this](TObject*) {
            ToggleCheck(ShowActiveAppendages[rkLongCurves]);
        };
        GraphMenu[i] = AddMenuItem(this, CalcMenu[i], "Graph");
        GraphSave[i] = AddMenuItem(this, GraphMenu[i], "Save", click(c.graphSave));
        GraphCopy[i] = AddMenuItem(this, GraphMenu[i], "Copy to Clipboard", click(c.graphCopy));
        LegendVisible[i] = AddMenuItem(this, GraphMenu[i], "Legend Visible");
        // The same arrangement as above, but ToggleLegend also tells the page about the change.
        LegendVisible[i]->OnClick = c.legend ? click(c.legend) : [this](TObject*) { ToggleLegend(rkLongCurves); };
        // The legends start out visible on all three pages.
        LegendVisible[i]->SetChecked(true);
    }
    // Second names for items already in the arrays, not new items: a check set through one is seen
    // through the other.
    AppendHydroReport = AppendReport[0];
    AppendCCReport = AppendReport[1];
    AppendReport1 = AppendReport[2];
    ShowActiveAppendages3 = ShowActiveAppendages[2];
    ShowActiveAppendages3->SetName("ShowActiveAppendages3");
    LegendVisible3 = LegendVisible[2];
    LegendVisible3->SetName("LegendVisible3");
    // Added after the loop, since only the hydrostatics report has this item.
    ShowAllDraughts1 = AddMenuItem(this, ReportMenu[0], "Show All Draughts", click(&TMainForm::ShowAllDraughts1Click));
    // A menu change reaches the preferences window and the file at once, so the three never disagree.
    ShowIndex1->OnClick = [](TObject*) {
        if (PrefForm) PrefForm->TakeMenuChecks();
    };

    Help2 = AddMenuItem(this, root, "&Help");
    About2 = AddMenuItem(this, Help2, "About", click(&TMainForm::About2Click));
    AddMenuItem(this, Help2, "-");
    Help1 = AddMenuItem(this, Help2, "&Help", click(&TMainForm::Help1Click), ShortCut(VK_F1, 0));
    // The menu is given to the form once it is complete.
    MainMenu1->SetForm(this);
}

void TMainForm::BuildDialogs()
{
    // These two helpers choose the dialog's type and supply the owner. The arguments that follow
    // are the name, the title, the filter and the default extension.
    auto open = [this](auto&&... a) { return MakeDialog<TOpenDialog>(this, a...); };
    auto save = [this](auto&&... a) { return MakeDialog<TSaveDialog>(this, a...); };
    OpenHullDialog = open("OpenHullDialog", "", "Korvelo Hull File|*.hll", "hll");
    SaveHullDialog = save("SaveHullDialog", "Save To Korvelo XML", "Korvelo Hullform|*.hll", "hll");
    ImportAppendageDialog = open("ImportAppendageDialog", "Import Appendage file", "Appendage File|*.app", "app");
    // The filter holds pairs of a text and a pattern, here two of them; the default extension is
    // that of the first pair.
    ImportDialog = open("ImportDialog", "Import GHS File", "GHS File|*.gf|Defcar DFH File|*.dfh", "gf");
    SaveOBJDialog = save("SaveOBJDialog", "Export Generic 3D model of sections", "3D Wavefront OBJ File|*.obj", "obj");
    SaveCRDDialog = save("SaveCRDDialog", "Export Current Frame to ASCII crd File", "ASCII Frame File|*.crd", "crd");
    SaveAppDialog = save("SaveAppDialog", "Export Current Appendage to app File", "Korvelo 1.6 Appendage File|*.app",
                         "app");
    SaveTextDialog = save("SaveTextDialog", "Export Current Appendage to FreeShip File", "FreeShip text files|*.txt",
                          "txt");
    SaveGFDialog = save("SaveGFDialog", "Export GF File", "GHS/AutoHydro Geometry|*.gf", "gf");
}

// --- Life cycle ---

void TMainForm::FormCreate(TObject*)
{
    // The views are first filled from the hull as the model holds it.
    RefreshAll();
    // Item 0 is "Y Origin".
    DraughtMarkComboBox->SetItemIndex(0);
    // The 3D view's context comes after the window is on the screen (RenderOnIdle).
}

bool TMainForm::SetupPixelFormat()
{
    PIXELFORMATDESCRIPTOR pfd;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 32;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(hDC, &pfd);
    if (format) SetPixelFormat(hDC, format, &pfd);
    return format != 0;
}

void TMainForm::SetupOpenGL()
{
    // Kept for as long as the view lives and given back in FormDestroy. A failure leaves it null,
    // and nothing further is set up.
    hDC = GetDC(OpenGLPanel->Handle());
    if (!hDC) {
        ShowFailure("Failed to obtain Device context for the 3D view");
        model_.Log().Log("OpenGL: Failed to obtain Device context for the 3D view");
        return;
    }
    // A rendering context can be created only on a device context that has a pixel format. Without
    // one creation is not tried, and the null hRC takes the failure path below.
    hRC = SetupPixelFormat() ? wglCreateContext(hDC) : nullptr;
    if (!hRC) {
        ShowFailure("Failed to obtain OpenGL Rendering Context for the 3D view");
        model_.Log().Log("OpenGL: Failed to obtain OpenGL Rendering Context for the 3D view");
        // hDC stays held here although there is no rendering context; FormDestroy releases the two
        // separately for this reason.
        return;
    }
    // OpenGL calls act on the thread's current context, so this comes before the view is
    // initialised and before the OpenGL information is read for the log.
    wglMakeCurrent(hDC, hRC);
    View3D->InitOpenGL();
    model_.Log().WriteOpenGLInfo();
    // Called by hand once, because the panel got its size before there was a context to tell.
    OpenGLPanelResize(OpenGLPanel);
}

void TMainForm::FormShow(TObject*)
{
    // This runs at each showing of the form, so the settings and the geometry are read again every
    // time.
    if (PrefForm) {
        PrefForm->ReadSettings();
        PrefForm->ReadGeometry();
    }
    HullSheet->SetVisible(false);
    HullSheet->SetVisible(true);
}

void TMainForm::ApplyGeometry(int left, int top, int width, int height, int bodyPlanWidth, int bodyPlanHeight)
{
    // The window is sized first, because the limits below are measured on panels that follow its
    // size.
    SetBounds(left, top, width, height);
    // The body plan leaves the 3D view beside it and the views below it a pane's room.
    const int wide = Panel1->Width() - SyncSplitter1->Width() - kMinPaneSize;
    const int high = ViewMasterPanel->Height() - Splitter1->Height() - kMinPaneSize;
    // The lower limit is applied last and so wins. With wide at 500 a requested 600 becomes 500;
    // with wide below kMinPaneSize the result is kMinPaneSize.
    bodyPlanWidth = std::max(kMinPaneSize, std::min(bodyPlanWidth, wide));
    bodyPlanHeight = std::max(kMinPaneSize, std::min(bodyPlanHeight, high));
    // Both left panels get the same width, so that the dividing lines of the upper and lower rows
    // meet.
    Panel3->SetWidth(bodyPlanWidth);
    Panel5->SetWidth(bodyPlanWidth);
    Panel1->SetHeight(bodyPlanHeight);
}

void TMainForm::FormCloseQuery(TObject*, bool& CanClose)
{
    if (AppState.Running()) {
        // The run unwinds first; its end closes the window.
        StopRequested = true;
        if (Runs) Runs->StopRun();
        // This attempt to close is refused, and the wish is remembered. EndRun calls Close later,
        // which comes back here with no run under way and goes on to the question about unsaved
        // changes.
        closeAfterRun_ = true;
        CanClose = false;
        return;
    }
    CanClose = ConfirmLoseChanges();
}

void TMainForm::EndRun()
{
    // Must come before Close: FormCloseQuery would otherwise still see a run, refuse and set
    // closeAfterRun_ again.
    AppState.SetRunning(false);
    if (closeAfterRun_) {
        // Cleared before closing, because the user may still refuse in the query. A flag left set
        // would close the window at the end of some later run.
        closeAfterRun_ = false;
        Close();
    }
}

void TMainForm::FormClose(TObject*, TCloseAction&)
{
    // Closing never fails for the settings: a file that cannot be written is reported only.
    if (PrefForm) PrefForm->WriteSettings();
}

void TMainForm::FormDestroy(TObject*)
{
    // Taken down in the reverse order of SetupOpenGL: the view while its context still exists,
    // then the rendering context, then the device context.
    ReleaseView3D();
    if (hRC) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(hRC);
        hRC = nullptr;
    }
    // Tested apart from hRC, since a failed context creation leaves a device context alone. Both
    // are set to null, so a second call finds nothing to free.
    if (hDC) {
        ReleaseDC(OpenGLPanel->Handle(), hDC);
        hDC = nullptr;
    }
}

// --- Views ---

void TMainForm::HullChanged(const HullNotice& notice)
{
    // Each view shows the hull and the selection as the model has them: the rows a change
    // names inserted, removed or moved and every value shown again in place (an edit under
    // way in it goes on), rebuilt whole only when the notice names nothing (a whole model
    // put in place), and the selection shown in it after a new one.
    // A view that fails is drawn again whole when the loop idles: the change stands, and
    // the other views show it.
    for (std::size_t k = 0; k < kRows; ++k) ShowIn(k, notice);
}

// Shows one view and reports whether that worked. No exception leaves it, so the loops in
// HullChanged and RepairViews go on to the next view. A failure is kept as a bit in broken_ until
// RepairViews takes it.
bool TMainForm::ShowIn(std::size_t k, const HullNotice& notice) noexcept
{
    // Indexed by k: first the views in the order of HullView, then the dialogs from kTransformRow
    // on. The assertion checks the number of rows and where the dialogs start, not the order, so a
    // new entry must be put in the right place by hand.
    static constexpr void (TMainForm::*kShow[])(const HullNotice&) = {
        &TMainForm::ShowInTree,            &TMainForm::ShowInFramesList,  &TMainForm::ShowInOffsets,
        &TMainForm::ShowIn2D,              &TMainForm::ShowIn3D,          &TMainForm::ShowInStatusBar,
        &TMainForm::ShowInTransformDialog, &TMainForm::ShowInArrayDialog, &TMainForm::ShowInSplitDialog,
    };
    static_assert(std::size(kShow) == kRows && kTransformRow == std::size_t(HullView::Count));
    // Saved and put back rather than set to false, because showing a view can lead to another call
    // of this method, and the inner one must not end the outer one's redrawing.
    const bool outer = redrawing_;
    redrawing_ = true;
    try {
        if (k < std::size(kShow)) (this->*kShow[k])(notice);
        redrawing_ = outer;
        return true;
    } catch (...) {
        redrawing_ = outer;
        // One bit for each view: the offsets table, k = 2, sets the value 4.
        broken_ |= 1u << k;
        // For the tree the kinds of change it missed are gathered too, over several failures if
        // need be. RepairViews decides by them what happens to the selection.
        if (k == std::size_t(HullView::Tree)) treeOwed_ = treeOwed_ | notice.what;
        return false;
    }
}

void TMainForm::RepairViews()
{
    if (!broken_) return;
    HullNotice all;
    // The notice names no rows, so the views that are repaired are rebuilt whole. Marks are
    // included here, which RefreshAll leaves out.
    all.what = HullChange::Structure | HullChange::Selection | HullChange::Focus | HullChange::Marks;
    // Taken and cleared before the redrawing, so that a view which fails again sets its bit anew
    // and is tried at the next repair.
    const unsigned broken = std::exchange(broken_, 0u);
    repairing_ = true;
    // The tree rebuilt keeps its selected node unless what it failed to show moved it.
    const HullChange owed = std::exchange(treeOwed_, HullChange::None);
    // A tree that failed on changed values alone keeps its selected node. One that missed a change
    // of structure, selection or focus is moved to the model's selection after it is rebuilt.
    treeKeepsSelection_ = !Has(owed, HullChange::Structure) && !Has(owed, HullChange::Selection) &&
                          !Has(owed, HullChange::Focus);
    for (std::size_t k = 0; k < kRows; ++k)
        if (broken & (1u << k)) ShowIn(k, all);
    // Always reached, since ShowIn lets no exception out.
    repairing_ = false;
    // The local copy is tested, because broken_ now holds just the views that failed again.
    if (broken & kResultsOwed) AfterChange(true, {});
}

void TMainForm::RefreshAll()
{
    HullNotice all;
    // With no rows named, this makes the views that look for a whole notice rebuild from the
    // model.
    all.what = HullChange::Structure | HullChange::Selection | HullChange::Focus;
    HullChanged(all);
}

void TMainForm::ShowInTree(const HullNotice& notice)
{
    const HullChange what = notice.what;
    if (notice.Whole()) BuildHullTree(repairing_);
    else if (Has(what, HullChange::Structure) || Has(what, HullChange::Values)) UpdateHullTree(notice);
    // treeKeepsSelection_ has a meaning only during a repair, so both are tested; an ordinary
    // notice never keeps the old node by it.
    const bool kept = repairing_ && treeKeepsSelection_;
    // The selection is shown after the rows are up to date, because the row to select may be one
    // that the change has just added.
    if (!kept && (Has(what, HullChange::Structure) || Has(what, HullChange::Selection) || Has(what, HullChange::Focus)))
        ShowSelectionInTree();
}

void TMainForm::ShowInFramesList(const HullNotice& notice)
{
    const HullChange what = notice.what;
    // Another appendage's frames, or a whole model, fill the list anew.
    const core::Appendage* a = model_.Appendage();
    // The list remembers the tag of the appendage it was filled for, not its index. No appendage
    // is an empty optional, which matches a list that was filled for none.
    if (notice.Whole() || (a ? std::optional(a->Tag()) : std::nullopt) != framesListOf_) {
        FillFramesList();
        return;
    }
    // An exact comparison: focus together with another kind of change goes on below.
    if (what == HullChange::Focus) return;
    // The lines of the frames that came, went or moved; then every line read again, the
    // marks and the current line: a new current line or new marks alone are no redraw.
    const bool moved = MoveFramesListLines(notice);
    // Called for its work as well as its answer. Put straight into the condition below, it would
    // be skipped whenever an earlier term was true. It follows the moving of the lines, so that
    // line and frame agree when read.
    const bool reread = ShowFramesList();
    if (reread || moved || Has(what, HullChange::Values) || Has(what, HullChange::Structure)) Redrawn(HullView::FramesList);
}

void TMainForm::ShowInOffsets(const HullNotice& notice)
{
    const HullChange what = notice.what;
    // Another frame, or a whole model, fills the table anew; the same frame shows its values
    // and its points again in place, the current point's row current.
    const core::Section* f = model_.Frame();
    // Another frame is told by its tag, as the appendage is in ShowInFramesList. If the frame is
    // the same, structure, values or selection refresh the table in place, and focus or marks
    // alone lead only to the current point.
    if (notice.Whole() || (f ? std::optional(f->Tag()) : std::nullopt) != offsetsOf_) FillOffsetGrid();
    else if (Has(what, HullChange::Structure) || Has(what, HullChange::Values) || Has(what, HullChange::Selection))
        RefreshOffsetGrid();
    else ShowCurrentPoint();
}

// The notice is not looked at: the 2D views are drawn again on every change, a new selection or
// new marks included.
void TMainForm::ShowIn2D(const HullNotice&) { DrawViews2D(); }

void TMainForm::ShowIn3D(const HullNotice& notice)
{
    const HullChange what = notice.what;
    // A selection, focus or marks alone leave the 3D scene as it is.
    if (Has(what, HullChange::Structure) || Has(what, HullChange::Values)) SceneChanged3D();
}

void TMainForm::ShowInStatusBar(const HullNotice& notice)
{
    const HullChange what = notice.what;
    // Values count too, since a name may have been edited; focus and marks do not touch the names.
    if (Has(what, HullChange::Structure) || Has(what, HullChange::Values) || Has(what, HullChange::Selection))
        ShowCurrentNames();
}


// --- The calculation pages' Report and Graph commands ---

void TMainForm::Save4Click(TObject*) { Runs->ReportSaveClick(rkHydros); }
// The numbers in these handlers' names do not follow the pages: Save5 is the cross curves' report
// and Save3 their graph. The table in BuildMenus pairs them. Runs is used without a test because
// the constructor makes it, before a menu can be clicked.
void TMainForm::Save5Click(TObject*) { Runs->ReportSaveClick(rkCrossCurves); }
void TMainForm::Save7Click(TObject*) { Runs->ReportSaveClick(rkLongCurves); }
void TMainForm::CopytoClipboard2Click(TObject*) { Runs->ReportCopyClick(rkHydros); }
void TMainForm::CopytoClipboard3Click(TObject*) { Runs->ReportCopyClick(rkCrossCurves); }
void TMainForm::CopySelectiontoClipboard1Click(TObject*) { Runs->ReportCopyClick(rkLongCurves); }
void TMainForm::Save2Click(TObject*) { Runs->GraphSaveClick(rkHydros); }
void TMainForm::Save3Click(TObject*) { Runs->GraphSaveClick(rkCrossCurves); }
void TMainForm::Save6Click(TObject*) { Runs->GraphSaveClick(rkLongCurves); }
void TMainForm::CopytoClipboardraster1Click(TObject*) { Runs->GraphCopyClick(rkHydros); }
void TMainForm::Copytoclipboard1Click(TObject*) { Runs->GraphCopyClick(rkCrossCurves); }
void TMainForm::CopytoClipboard4Click(TObject*) { Runs->GraphCopyClick(rkLongCurves); }

// For items that do not turn their own check. On an AutoCheck item it would undo what the click
// has just done.
void TMainForm::ToggleCheck(TMenuItem* item) { item->SetChecked(!item->Checked()); }

void TMainForm::ToggleLegend(int page)
{
    // The item is turned first, so that whatever the page reads from it is the new state.
    ToggleCheck(LegendVisible[page]);
    // The menu position is used directly as the run's kind, which is why the menus are built in
    // that order.
    Runs->LegendVisibleClick(TRunKind(page));
}

void TMainForm::LegendVisible1Click(TObject*) { ToggleLegend(rkHydros); }
void TMainForm::LegendVisible2Click(TObject*) { ToggleLegend(rkCrossCurves); }

// The stored items reach the preferences window and the file at once, so the three never disagree.
void TMainForm::AppendHydroReportClick(TObject*)
{
    // Turned before the preferences window takes the checks, or it would take the old one.
    ToggleCheck(AppendHydroReport);
    if (PrefForm) PrefForm->TakeMenuChecks();
}

void TMainForm::AppendCCReportClick(TObject*)
{
    // The same order as in AppendHydroReportClick: the check first, then the preferences.
    ToggleCheck(AppendCCReport);
    if (PrefForm) PrefForm->TakeMenuChecks();
}

void TMainForm::ShowAllDraughts1Click(TObject*)
{
    // One of the stored checks, so it is passed on like the two above.
    ToggleCheck(ShowAllDraughts1);
    if (PrefForm) PrefForm->TakeMenuChecks();
}

// This item and the two below turn their check and nothing else: the preferences window is not
// told, and no page is called.
void TMainForm::AppendReport1Click(TObject*) { ToggleCheck(AppendReport1); }
void TMainForm::ShowActiveAppendages1Click(TObject*) { ToggleCheck(ShowActiveAppendages[rkHydros]); }
void TMainForm::ShowActiveAppendages2Click(TObject*) { ToggleCheck(ShowActiveAppendages[rkCrossCurves]); }

}  // namespace app
