#pragma once
// The main window: it owns the one hull, the current selection and the shared flags, lays
// out the tool bar, menus, inspector, views and calculation pages, and runs the File,
// Model and Help commands.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Components.h"
#include "app/DialogControls.h"
#include "app/Failure.h"
#include "app/HullModel.h"
#include "app/HullTreeText.h"
#include "app/ModelEdits.h"
#include "core/Hullform.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/OpenGL.h"

namespace platform {
class TToolBar;
class TToolButton;
class TStatusBar;
class TSplitter;
class TImageList;
class TMenuItem;
class TOpenDialog;
class TSaveDialog;
class TSavePictureDialog;
class TLabel;
class TColorDialog;
class TTreeNode;
}  // namespace platform
namespace plot {
class TPlotGraph;
class TSyncSplitter;
}  // namespace plot
namespace frame {
class TExMainMenu;
class TExMenuOfficeStyler;
class TExPopupMenu;
}  // namespace frame
namespace flat {
class TFlatCheckListBox;
}
namespace edit {
class TExEdit;
class TExEditBtn;
class TExComboBox;
class TExProgress;
class TExToolButton;
}  // namespace edit

namespace app {

class TRunPages;
class TOffsetGrid;

// Whether a calculation run is live: set when a run starts, cleared by its end step.
class ApplicationState {
public:
    bool Running() const { return running_; }
    void SetRunning(bool running) { running_ = running; }

private:
    bool running_ = false;
};

class TMainForm : public platform::TForm {
public:
    explicit TMainForm(platform::TComponent* AOwner);
    ~TMainForm() override;

    // --- Components ---
    platform::TImageList* FileImageList;
    platform::TToolBar* ToolBar;
    platform::TToolButton *ToolButton1, *ToolButton2, *ToolButton3, *ToolButton14, *ToolButton5, *ToolButton11,
        *ToolButton7, *ToolButton9, *ToolButton10, *ToolButton12, *FitViewsBtn;
    platform::TStatusBar* StatusBar;
    TAppPageControl* ModelInspector = nullptr;
    TAppTabSheet *HullSheet, *AppendageSheet, *OffsetsSheet;
    THullTree* HullTreeView;
    platform::TStatusBar* StatusBar1;
    flat::TFlatCheckListBox* FramesListBox;
    platform::TSplitter* MainFormSplitter = nullptr;
    TAppPageControl* ViewControl = nullptr;
    TAppTabSheet *ModelViewSheet, *CalculationsSheet;
    TAppPanel *ViewMasterPanel, *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *OpenGLPanel;
    platform::TSplitter* Splitter1;
    plot::TSyncSplitter *SyncSplitter1, *SyncSplitter2;
    plot::TPlotGraph *SectionView, *PlanView, *SideView;
    TCaptionPanel* HydroPanel;
    edit::TExToolButton* StopButton;
    platform::TLabel* ProgressLabel;
    edit::TExEditBtn* TrimEdit;
    edit::TExProgress* ProgressBar;
    edit::TExComboBox* DraughtMarkComboBox;
    TAppPageControl* ExPageControl2;
    TAppTabSheet *HydroSheet, *CrossCurvesSheet, *LongCurvesSheet;

    frame::TExMainMenu* MainMenu1;
    frame::TExMenuOfficeStyler* ExMenuOfficeStyler1;
    platform::TMenuItem *File1, *New1, *Open1, *Save1, *Import1, *Appendage1, *GFFile1, *Export1, *N3,
        *CuurentFrametocrd1, *CurrentAppendagetoAPPfile1, *CurrentAppToFreeShip1, *GHSGFFile1, *RecentFiles1,
        *RecentDirs1, *Preferences1, *Exit1;
    platform::TMenuItem* RF[5];
    platform::TMenuItem* RD[5];
    platform::TMenuItem *Model1, *Transform1, *ElementArray1, *Split1, *ModelData1, *ShowLogFile1;
    platform::TMenuItem *View1, *SaveView1, *SaveBodyPlan1, *Save3DView1, *SavePlan1, *SaveSide1, *ImportRefImage1,
        *ClearRefImage1, *ShowIndex1, *AlwaysZoomAll1, *ZoomAll1, *ZoomActiveAppendage1, *ZoomActiveFrame1,
        *SnapOffset1;
    platform::TMenuItem* Calculations1;
    // Report and Graph submenus of the three calculation pages: index 0 hydrostatics,
    // 1 cross curves, 2 longitudinal curves.
    platform::TMenuItem *CalcMenu[3], *ReportMenu[3], *GraphMenu[3], *ReportSave[3], *ReportCopy[3],
        *AppendReport[3], *ShowActiveAppendages[3], *GraphSave[3], *GraphCopy[3], *LegendVisible[3];
    platform::TMenuItem* ShowAllDraughts1;
    // The Report and Graph items the commands below name: the hydrostatics, cross-curves
    // and longitudinal "Append Report", the longitudinal "Show Active Appendages" and
    // "Legend Visible".
    platform::TMenuItem *AppendHydroReport, *AppendCCReport, *AppendReport1, *ShowActiveAppendages3, *LegendVisible3;
    platform::TMenuItem *Help2, *About2, *Help1;

    platform::TOpenDialog *OpenHullDialog, *ImportAppendageDialog, *ImportDialog;
    platform::TSaveDialog *SaveHullDialog, *SaveOBJDialog, *SaveCRDDialog, *SaveAppDialog, *SaveTextDialog,
        *SaveGFDialog;

    // The calculation pages and their runs.
    std::unique_ptr<TRunPages> Runs;

    // --- Shared state ---
    ApplicationState AppState;
    // The hull and the selection: read through it, changed only by its operations, which
    // tell this window's views what changed.
    THullModel& Model() { return model_; }
    const THullModel& Model() const { return model_; }
    bool StopRequested = false;
    std::vector<double> AdditionalAngles, RunAngles;
    // The 3D view's switches, set from the preferences.
    bool ShowAxis = true, ShowCLLines = true, ShowBoundingBoxes = true, ShowSelectionHandles = false;
    platform::HGLRC hRC = nullptr;
    platform::HDC hDC = nullptr;

    // Unsaved changes: set by every change of the model, cleared by a save or a fresh open.
    bool Modified() const { return model_.Modified(); }

    // The views of the hull, each redrawn from it when the model tells of a change.
    enum class HullView { Tree, FramesList, Offsets, Views2D, View3D, StatusBar, Count };
    // The times a view was filled or drawn again, counted where the work is done.
    unsigned Redraws(HullView view) const { return redraws_[std::size_t(view)]; }
    // The times the tree, the frames list or the offsets table was filled whole (a whole
    // model, another appendage's frames, another frame's points), its rows all made anew.
    unsigned Rebuilds(HullView view) const { return rebuilds_[std::size_t(view)]; }

    // Every view rebuilt from the hull, showing the model's selection: what a change of the
    // hull's structure, selection and focus has the views do.
    void RefreshAll();
    // The views that failed to show a change (an allocation that failed while one was
    // drawn): each is rebuilt whole, as RefreshAll does, when the loop next idles.
    bool ViewsToRepair() const { return broken_ != 0; }
    void RepairViews();
    // A dialog that could not show the model reads it again when RepairViews runs.
    void RepairDialogsWhenIdle() noexcept { broken_ |= 1u << kTransformRow; }
    // Views the later parts of the window fill; each is rebuilt from the hull and shows the
    // model's selection. keepOpen: the nodes of what is still there stay expanded as they
    // were and the selected node stays selected (a tree rebuilt for the hull it showed);
    // else they open as a fresh tree's.
    void BuildHullTree(bool keepOpen = false);
    void FillFramesList();
    void DrawAllViews();
    void FillOffsetGrid();
    // The dialogs' requests, applied to the hull; a refusal is shown. The array and the
    // split act on the current element; a pick in their lists makes its element current.
    void Apply(const ArrayRequest& request);
    void Apply(const SplitRequest& request);
    void Apply(const SelectRequest& request);
    // A single moved frame stays the current one.
    void Apply(const TransformRequest& request);
    void Apply(const DeleteRequest& request);

    // A calculation run in progress: while any is live, closing stops it first.
    void BeginRun() { AppState.SetRunning(true); }
    void EndRun();

    // Asks before something would lose unsaved changes: true to go on (after a
    // successful save when the user chose to save), false to abandon the command.
    bool ConfirmLoseChanges();
    // Reads a hull file; the hull changes only when the read succeeds. Shows the reason
    // otherwise. Success enters the file in the recent lists.
    bool OpenHull(const std::string& path);
    bool SaveHull(const std::string& path);
    // The save dialog, offering the hull's own file; the hull written to the file chosen.
    bool SaveHullAs();
    // The window geometry written to and read from the settings file.
    void ApplyGeometry(int left, int top, int width, int height, int bodyPlanWidth, int bodyPlanHeight);

    // --- Event handlers ---
    void FormCreate(platform::TObject* Sender);
    void FormShow(platform::TObject* Sender);
    void FormCloseQuery(platform::TObject* Sender, bool& CanClose);
    void FormClose(platform::TObject* Sender, platform::TCloseAction& Action);
    void FormDestroy(platform::TObject* Sender);
    void N1Click(platform::TObject* Sender);
    void Open1Click(platform::TObject* Sender);
    void Save1Click(platform::TObject* Sender);
    void Appendage1Click(platform::TObject* Sender);
    void GFFile1Click(platform::TObject* Sender);
    void N3Click(platform::TObject* Sender);
    void CuurentFrametocrd1Click(platform::TObject* Sender);
    void CurrentAppendagetoAPPfile1Click(platform::TObject* Sender);
    void CurrentAppToFreeShip1Click(platform::TObject* Sender);
    void GHSGFFile1Click(platform::TObject* Sender);
    void RF01Click(platform::TObject* Sender);
    void RD01Click(platform::TObject* Sender);
    void Exit1Click(platform::TObject* Sender);
    void Preferences1Click(platform::TObject* Sender);
    void ShowLogFile1Click(platform::TObject* Sender);
    void About2Click(platform::TObject* Sender);
    void Help1Click(platform::TObject* Sender);
    void ModelData1Click(platform::TObject* Sender);
    void ToolButton14Click(platform::TObject* Sender);
    // The calculation pages' Report and Graph commands (hydrostatics, cross curves,
    // longitudinal curves): report save and copy, graph save and copy, the check items.
    void Save4Click(platform::TObject* Sender);
    void Save5Click(platform::TObject* Sender);
    void Save7Click(platform::TObject* Sender);
    void CopytoClipboard2Click(platform::TObject* Sender);
    void CopytoClipboard3Click(platform::TObject* Sender);
    void CopySelectiontoClipboard1Click(platform::TObject* Sender);
    void Save2Click(platform::TObject* Sender);
    void Save3Click(platform::TObject* Sender);
    void Save6Click(platform::TObject* Sender);
    void CopytoClipboardraster1Click(platform::TObject* Sender);
    void Copytoclipboard1Click(platform::TObject* Sender);
    void CopytoClipboard4Click(platform::TObject* Sender);
    void LegendVisible1Click(platform::TObject* Sender);
    void LegendVisible2Click(platform::TObject* Sender);
    void AppendHydroReportClick(platform::TObject* Sender);
    void AppendCCReportClick(platform::TObject* Sender);
    void AppendReport1Click(platform::TObject* Sender);
    void ShowActiveAppendages1Click(platform::TObject* Sender);
    void ShowActiveAppendages2Click(platform::TObject* Sender);
    void ShowAllDraughts1Click(platform::TObject* Sender);
    void ToolButton5Click(platform::TObject* Sender);
    void Split1Click(platform::TObject* Sender);
    void RenderOnIdle(platform::TObject* Sender, bool& Done);

    // --- 3D view (MainForm3D.cpp) ---
    class TView3D* View3D = nullptr;
    void OpenGLPanelResize(platform::TObject* Sender);
    void OpenGLPanelMouseDown(platform::TObject* Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                              int X, int Y);
    void OpenGLPanelMouseMove(platform::TObject* Sender, platform::TShiftState Shift, int X, int Y);
    void OpenGLPanelMouseUp(platform::TObject* Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                            int X, int Y);
    // One appendage (with its box) or all (with the hull box); the projection; the start camera.
    void SetViewMode3D(bool singleAppendage);
    void SetProjection3D();
    void ResetCamera3D();
    // The 3D view's rendering context is made once the window is on the screen: at the
    // first idle pass after the panel has been painted (the driver takes long to load).
    // Made now when it has not been tried yet; true when there is one.
    bool EnsureContext3D();
    bool ContextTried3D() const { return contextTried3D_; }
    // The hull changed: the next idle pass draws the 3D view again. The model's changes
    // call it; the idle pass itself does not look into the hull.
    void SceneChanged3D()
    {
        ++sceneChanges3D_;
        Redrawn(HullView::View3D);
    }
    // The times the 3D scene has been drawn.
    unsigned long SceneDraws3D() const { return sceneDraws3D_; }

    // --- 2D views (MainFormViews.cpp) ---
    platform::TSavePictureDialog* SaveImageDialog = nullptr;
    class TImportRefForm* ImportRefForm = nullptr;
    // Appendage i alone in the views, frame hi red (no frame when hi is out of range).
    void ShowAppendageInViews(core::AppendageIndex i, core::FrameIndex hi);
    void DrawAppendageInViews(core::AppendageIndex i, core::FrameIndex hi);
    // The current frame red over the marked frames of its appendage in grey.
    void DrawBodyPlan();
    // The 2D views as the selection has them: the side and plan views, and on the tree's
    // page the section view, show every active appendage (focus on the hull) or the
    // current appendage with its current frame red; on the other pages the section view is
    // the body plan of the current frame.
    void DrawViews2D();
    void ZoomAll1Click(platform::TObject* Sender);
    void ZoomActiveAppendage1Click(platform::TObject* Sender);
    void ZoomActiveFrame1Click(platform::TObject* Sender);
    void FitViewsBtnClick(platform::TObject* Sender);
    void ShowIndex1Click(platform::TObject* Sender);
    // Toggle their check marks; Always Zoom All also reaches the preferences.
    void AlwaysZoomAll1Click(platform::TObject* Sender);
    void SnapOffset1Click(platform::TObject* Sender);
    void SectionViewMouseDown(platform::TObject* Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                              int X, int Y);
    void SectionViewMouseMove(platform::TObject* Sender, platform::TShiftState Shift, int X, int Y);
    void SideViewMouseMove(platform::TObject* Sender, platform::TShiftState Shift, int X, int Y);
    void PlanViewMouseMove(platform::TObject* Sender, platform::TShiftState Shift, int X, int Y);
    void SectionViewXLabeling(platform::TObject* Sender, long double Val, std::string& Lbl);
    void BodyPlan1Click(platform::TObject* Sender);
    void Plan1Click(platform::TObject* Sender);
    void SideElevation1Click(platform::TObject* Sender);
    void ImportLines1Click(platform::TObject* Sender);
    void ClearRefImage1Click(platform::TObject* Sender);
    // Makes the body plan's point edits on the current frame (ApplyPointEdit); a test may
    // put a model of its own in its place.
    std::function<core::Result(core::SectionShape&, const PointEdit&)> EditPoint = ApplyPointEdit;
    // The offsets table's first shown row and current row, which point edits keep; the
    // current point stays as it is.
    int OffsetGridTopRow() const;
    void SetOffsetGridRows(int topRow, int row);

    // --- Property tree, frames list and offsets table (MainFormInspector.cpp, MainFormOffsets.cpp) ---
    frame::TExPopupMenu* HullTreePopup = nullptr;
    platform::TImageList* HullTreeImageList = nullptr;
    platform::TMenuItem *AllowEditing1 = nullptr, *WordWrap1 = nullptr, *ExpandAll1 = nullptr,
                        *CollapseAll1 = nullptr, *AddAppendage1 = nullptr, *AddFrame1 = nullptr,
                        *DeleteAppendage1 = nullptr, *DeleteFrame1 = nullptr, *CompleteAppendage1 = nullptr,
                        *CompleteFrame1 = nullptr;
    platform::TColorDialog* ColorDialog = nullptr;
    TOffsetGrid* OffsetGrid = nullptr;
    frame::TExPopupMenu* OffsetGridPopupMenu = nullptr;
    platform::TMenuItem *InsertPoint1 = nullptr, *DeletePoint1 = nullptr, *AddPoint1 = nullptr,
                        *CompleteFrame2 = nullptr, *InsertAtMidpoint1 = nullptr;
    // The hull node, the information node, the appendages node, the last appendage-properties
    // node and the last frames node.
    platform::TTreeNode *HullNode = nullptr, *InfoNode = nullptr, *AppendagesNode = nullptr,
                        *AppPropsNode = nullptr, *FramesNode = nullptr;
    void SelectAppendageNode(core::AppendageIndex i, bool expand);
    void SelectFrameNode(core::AppendageIndex i, core::FrameIndex j);
    // What a node of the tree is, as its builder said.
    static TreeNodeKind KindOf(const platform::TTreeNode* node);
    // A frames node holds its frames' nodes from its first expansion on; until then it only
    // shows that it has them.
    bool IsFramesNode(platform::TTreeNode* node) const;
    void MakeFrameNodes(platform::TTreeNode* frames);
    // clicked: the node's first anchor was clicked, which alone flips Active or opens the
    // colour dialog.
    void HullTreeViewChange(platform::TObject* Sender, platform::TTreeNode* Node, bool clicked = false);
    void HullTreeViewChanging(platform::TObject* Sender, platform::TTreeNode* Node, bool& AllowChange);
    void HullTreeViewExpanded(platform::TObject* Sender, platform::TTreeNode* Node);
    void HullTreeViewParamClick(platform::TObject* Sender, platform::TTreeNode* ANode, const std::string& href,
                                std::string& value);
    // A node holds what of a name a row shows: the name's editor starts with the whole name.
    void HullTreeViewParamPrepare(platform::TObject* Sender, platform::TTreeNode* ANode, const std::string& href,
                                  std::string& value);
    void HullTreeViewParamChanged(platform::TObject* Sender, platform::TTreeNode* ANode, const std::string& href,
                                  const std::string& oldvalue, const std::string& newvalue);
    void AllowEditing1Click(platform::TObject* Sender);
    void WordWrap1Click(platform::TObject* Sender);
    void ExpandAll1Click(platform::TObject* Sender);
    void CollapseAll1Click(platform::TObject* Sender);
    void AddAppendage1Click(platform::TObject* Sender);
    void AddFrame1Click(platform::TObject* Sender);
    void DeleteAppendage1Click(platform::TObject* Sender);
    void DeleteFrame1Click(platform::TObject* Sender);
    void FramesListBoxClick(platform::TObject* Sender);
    // The frames list's marks made the selection's, when a key or a click changed them.
    void TakeFramesListMarks();
    void ModelInspectorChange(platform::TObject* Sender);
    void OffsetGridSelectCell(platform::TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void OffsetGridCellValidate(platform::TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid);
    void InsertPoint1Click(platform::TObject* Sender);
    void InsertAtMidpoint1Click(platform::TObject* Sender);  // toggles its check mark
    void DeletePoint1Click(platform::TObject* Sender);

private:
    THullModel model_;
    // What the model told: each view shows it again.
    void HullChanged(const HullNotice& notice);
    void ShowInTree(const HullNotice& notice);
    void ShowInFramesList(const HullNotice& notice);
    void ShowInOffsets(const HullNotice& notice);
    void ShowIn2D(const HullNotice& notice);
    void ShowIn3D(const HullNotice& notice);
    void ShowInStatusBar(const HullNotice& notice);
    // The open dialogs, each a row of the table of views after the views themselves.
    void ShowInTransformDialog(const HullNotice& notice);
    void ShowInArrayDialog(const HullNotice& notice);
    void ShowInSplitDialog(const HullNotice& notice);
    static constexpr unsigned kTransformRow = unsigned(HullView::Count), kRows = kTransformRow + 3;
    // Shows notice in row k of the table (a view, then the open dialogs); one that fails is
    // left to RepairViews. True when it showed it.
    bool ShowIn(std::size_t k, const HullNotice& notice) noexcept;
    // What a command shows in view beside its change, once the change is made and told
    // (dropped when it is put back); one that fails leaves the view to RepairViews. After
    // the change it allocates nothing before show runs.
    template <class Show>
    void ShowWhenMade(HullView view, Show show)
    {
        auto shown = [this, view, show]() noexcept {
            try {
                show();
            } catch (...) {
                broken_ |= 1u << unsigned(view);
            }
        };
        if (model_.Changing()) model_.WhenMade(shown);  // one that cannot wait fails the change
        else shown();
    }
    // A tree node edited shows what the model holds again.
    void ShowNodeAsModel(platform::TTreeNode* node) noexcept;
    // Work after a change made that does not belong to it (the old results cleared, the
    // recent files): one that fails is done again when the loop idles, or left.
    void AfterChange(bool clearResults, const std::string& remember) noexcept;
    void AfterMade(bool clearResults, const std::string& remember) noexcept;
    unsigned broken_ = 0;  // by view, then the dialogs and the old results to clear
    HullChange treeOwed_ = HullChange::None;  // what the notices the tree failed to show changed
    bool treeKeepsSelection_ = false;          // the tree repaired keeps its selected node
    static constexpr unsigned kResultsOwed = 1u << kRows;
    void Redrawn(HullView view) { ++redraws_[std::size_t(view)]; }
    void Rebuilt(HullView view) { ++rebuilds_[std::size_t(view)]; }
    unsigned redraws_[std::size_t(HullView::Count)] = {};
    unsigned rebuilds_[std::size_t(HullView::Count)] = {};
    // The tree's rows of the appendages and the frames that a notice names as come, gone or
    // moved, the others kept (expanded or not), then every text read again; the tree
    // rebuilt whole when the notice does not fit it.
    void UpdateHullTree(const HullNotice& notice);
    // The nodes of appendage i (its properties, its frames' heading), before next (at the
    // end without one).
    platform::TTreeNode* MakeAppendageNode(core::AppendageIndex i, platform::TTreeNode* next, bool editing);
    // The frames node's frame nodes as the notice has them, when they are made; false
    // when the notice does not fit them.
    bool MoveFrameNodes(platform::TTreeNode* frames, const FramesNotice& notice, core::AppendageIndex i, bool editing);
    // The frames list's lines of the frames the notice names as come, gone or moved; true
    // when a line moved.
    bool MoveFramesListLines(const HullNotice& notice);
    // What the frames list and the offsets table were filled from: the current appendage's
    // frames, the current frame's points (none for none).
    std::optional<core::ElementTag> framesListOf_, offsetsOf_;
    // The tree's texts again from the hull, its nodes kept (an edit may be under way in one).
    void RefreshTreeTexts();
    // The tree's selected node at the current element (unless it names it already), quietly.
    void ShowSelectionInTree();
    // The frames list as the selection has it: the current appendage's frames (their lines
    // made again only when their texts changed: then true), the marks, the current frame's line.
    bool ShowFramesList();
    static std::string FramesListText(const core::Section& frame);
    // The offsets table again, its scroll kept and the current point's row current.
    void RefreshOffsetGrid();
    // The current point's row current in the table, where it is scrolled.
    void ShowCurrentPoint();
    // The current point set by the window alone, which the model tells no view: the table
    // shows it once the change is made (nothing when the change is put back).
    void SelectPoint(core::OffsetIndex point);
    // The 2D views' parts: appendage i's outlines (in the section view too with section),
    // frame hi red; every active appendage's; the body plan of the current frame.
    void AddAppendageOutlines(core::AppendageIndex i, core::FrameIndex hi, bool section);
    void AddHullOutlines(bool section);
    void AddBodyPlan();
    // The body plan's box of appendage i (of the hull without one) when Always Zoom All is set.
    void ZoomWhenAlways(std::optional<core::AppendageIndex> i);
    void BuildToolBar();
    void BuildStatusBar();
    // The log file stopped taking lines: said in the status bar and the log window.
    void LogWriteFailed(const std::string& notice);
    void BuildInspector();
    void BuildViews();
    void BuildCalculations();
    void LayoutHydroPanel();
    void Resize() override;
    static constexpr int kViewMinWidth = 460;
    void BuildMenus();
    void BuildDialogs();
    void ConnectDialogCommands();
    void SetupOpenGL();
    bool SetupPixelFormat();  // on hDC; false when no format fits
    // 2D views (MainFormViews.cpp).
    void SetupViews();
    void SnapSteps(double& xStep, double& zStep);
    void ShowCursor(plot::TPlotGraph* view, int kind, int X, int Y);
    void SaveViewAs(plot::TPlotGraph* view, const std::string& title);
    double xSnap_ = 0.01, zSnap_ = 0.01;  // the last snap steps that were accepted
    // 3D view (MainForm3D.cpp).
    void SetupView3D();
    void ReleaseView3D();
    bool MakeCurrent3D();
    // The preferences' "3D Zoom Factor", or the last one accepted.
    double ZoomFactor3D();
    void DrawScene3D();
    // A digest of all the 3D view shows: the hull's changes (counted, not read), the current
    // appendage, the camera, the switches and the panel.
    std::size_t SceneKey3D() const;
    std::size_t drawnScene3D_ = 0;  // SceneKey3D of the frame on the panel
    bool sceneDrawn3D_ = false;
    unsigned long sceneChanges3D_ = 0;
    unsigned long sceneDraws3D_ = 0;
    bool panelPainted3D_ = false;  // the panel has been on the screen
    bool contextTried3D_ = false;  // SetupOpenGL has run
    double zoomFactor3D_ = 1.5;

    void SetupInspector();  // MainFormInspector.cpp
    void SetupOffsetGrid();  // MainFormOffsets.cpp
    void ShowCurrentNames();
    // A frame's new Y typed into the tree: the frame and its node move into order.
    void MoveFrameTo(platform::TTreeNode* node, const std::string& typed);
    // A hull value typed into its node of the hull's information.
    void ChangeHullValue(platform::TTreeNode* node, const std::string& typed);
    frame::TExPopupMenu* MakePopup(const std::string& name);
    // Selects appendage i's node (null, with the appendages node expanded, when it has none).
    platform::TTreeNode* SelectAppendageOf(core::AppendageIndex i);
    // The tree's node selected from code: its selection tells nothing.
    void SelectNodeQuietly(const std::function<void()>& select);
    // The current frame's shape changed through the model; edit's false changed nothing.
    core::Result EditCurrentFrame(const std::function<bool(core::SectionShape&)>& edit);
    // Shows the point's row of the table, where it is scrolled.
    void ShowPoint(core::OffsetIndex point);
    bool building_ = false;  // the tree is being rebuilt: its selection changes mean nothing
    bool redrawing_ = false;  // the views are redrawn from the model: their clicks mean nothing
    bool repairing_ = false;  // the views that failed are rebuilt for the hull they showed
    // Runs a save dialog; on a chosen path runs write and reports its failure.
    bool ExportWith(platform::TSaveDialog* dialog, const std::string& what,
                    const std::function<core::Result(const std::string&)>& write);
    // Enters a hull file in the recent lists.
    void RememberFile(const std::string& path);
    // Before a half-frame export (format names the file): logs a warning for each
    // appendage whose offsets at X < 0 the file cannot carry and asks whether to go on.
    bool ConfirmHalfFrames(const std::vector<const core::Appendage*>& appendages, const std::string& format);
    static void ToggleCheck(platform::TMenuItem* item);
    // Toggles a calculation page's Legend Visible and shows or hides its graph's legend.
    void ToggleLegend(int page);

    // The file the hull was opened from or last saved to; empty for a new or imported hull.
    bool closeAfterRun_ = false;
};

// The view's picture written to file as a bitmap; a failure of the write says why.
base::Result<> SaveViewBitmap(plot::TPlotGraph& view, const std::string& file);

}  // namespace app
