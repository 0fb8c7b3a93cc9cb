#pragma once
// The preferences window: the settings file's only reader and writer, keeper of the
// recent lists and of the live values other windows read (snap steps, 3D zoom, the
// graph clipboard format).
#include <string>

#include "app/Components.h"
#include "app/Settings.h"
#include "platform/forms/Forms.h"

namespace platform {
class TCheckBox;
class TRadioGroup;
class TButton;
}  // namespace platform
namespace edit {
class TExEdit;
}

namespace app {

// kept takes the number in a setting's field when it is one within range (true); otherwise
// the user is told, and the field shows kept again (false).
bool TakeSetting(edit::TExEdit* field, double& kept, const SettingRange& range, const std::string& what);

class TPrefForm : public platform::TForm {
public:
    explicit TPrefForm(platform::TComponent* AOwner);

    TAppPageControl* PrefPages;
    TAppTabSheet *ProgramSheet, *Sheet2D, *Sheet3D, *CalculationsSheet;
    edit::TExEdit *ZoomInFactorEdit, *ZoomOutFactorEdit, *XSnapEdit, *ZSnapEdit, *OpenGLZoomFactorEdit;
    platform::TCheckBox *ShowIndexCheckBox, *AlwaysZoomAllCheckBox, *ShowCLLinesCheckBox1, *ShowAxisCheckBox,
        *ShowBoundingCheckBox, *ShowSelectionHandlesCheckBox, *AppendHydroReportCheckBox, *AppendCCCheckBox,
        *ShowAllDraughtsCheckBox;
    platform::TRadioGroup* GraphClipOptions;
    platform::TButton* OKButton;

    TRecentList RecentFiles, RecentDirs;

    // The settings file this run uses.
    std::string SettingsFile() const;
    void ReadSettings();
    // The main window's position and size and the body plan's size.
    void ReadGeometry();
    // The main window as it stands, with the frame the window manager has put around it,
    // brought onto the screen.
    void FitMainFormToScreen();
    // Writes the settings as they stand: the number fields and the clipboard choice as last
    // read or confirmed with OK (a value typed without OK is not written), the main menu's
    // check marks, the 3D view's switches, the window geometry and the recent lists. False
    // when the file could not be written; the reason has been shown. Nothing on disk
    // changes then.
    bool WriteSettings();
    void AddRecentFile(const std::string& path);
    void AddRecentDir(const std::string& path);
    void UpdateRecentMenus();
    // The main menu's check marks changed: the window's check boxes and the file follow.
    void TakeMenuChecks();

    void FormShow(platform::TObject* Sender);
    void OKButtonClick(platform::TObject* Sender);

private:
    // Places the main window as g asks, fitted with its frame to the screen it would mostly lie on.
    void PlaceMainForm(const WindowGeometry& g);
    // The window's switches onto the main menu's check marks and the 3D view.
    void ApplyToMainForm();
    // OK: the window's values become the settings, on the main window and in stored_;
    // false, with the field showing the setting again, when one is refused.
    bool ConfirmWindowValues();

    // The values of the number fields and the clipboard choice that the file holds.
    struct Stored {
        double zoomIn = 1.1, zoomOut = 0.9, xSnap = 0.01, zSnap = 0.01;
        int clipboard = 2;
    } stored_;
};

}  // namespace app
