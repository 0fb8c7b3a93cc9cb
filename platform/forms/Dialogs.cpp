/*
 * Shows message boxes and the file, folder and colour dialogs through Qt's own dialog classes. The
 * message box functions fill a request and hand it to AskUser, which asks the box hook first,
 * picks an answer itself when no box can be shown, and otherwise runs a QMessageBox. The Execute
 * methods follow the same order with the dialog hook, and an off-screen run without a hook counts
 * as cancelled. Real dialogs run through RunOverOwner, and the user's choice reaches the dialog's
 * fields after acceptance. Both hooks are shared state of the program, so one that is set answers
 * until it is replaced.
 */
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>

#include "base/FileUtils.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowActivation.h"
#include "platform/Private.h"

namespace platform {

namespace {

// An empty function means no hook. AskUser tests it on each call, so a change takes effect with
// the next box.
TMessageBoxHook gBoxHook;
TDialogHook gDialogHook;

bool Headless() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// Runs a dialog of the host's own above the window of the program it belongs to; the control
// that had the keyboard has it back after.
int RunOverOwner(QDialog& dialog)
{
    // The scope must exist before the dialog gets its transient parent, because it supplies the
    // owner window, and it must last until exec has returned.
    TModalWindowScope modalScope;
    KeepAboveStayOnTop(&dialog);
    SetTransientFor(&dialog, HostWidget(modalScope.Owner()));
    return dialog.exec();
}

// The order matters twice: boxes add their buttons in this order, and without a screen the first
// entry found in the mask is the answer. Retry with Cancel therefore answers mrCancel, since
// Cancel stands before Retry here.
const struct {
    TMsgDlgBtn button;
    int result;
    const char* caption;
} kButtons[] = {{mbYes, mrYes, "&Yes"},       {mbNo, mrNo, "&No"},           {mbOK, mrOk, "OK"},
                {mbCancel, mrCancel, "Cancel"}, {mbAbort, mrAbort, "&Abort"},  {mbRetry, mrRetry, "&Retry"},
                {mbIgnore, mrIgnore, "&Ignore"}, {mbAll, mrAll, "&All"},       {mbNoToAll, mrNoToAll, "N&o to All"},
                {mbYesToAll, mrYesToAll, "Yes to &All"}, {mbHelp, 0, "&Help"}};

// What Esc and the window's close button answer: Cancel, else No, else a lone OK.
int EscapeResult(TMsgDlgButtons buttons)
{
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    // Help is masked out first, so OK with Help (4 | 1024) still counts as a lone OK. Abort,
    // Retry, Ignore matches none of the tests and gives 0, meaning no escape answer.
    if ((buttons & ~TMsgDlgButtons(mbHelp)) == mbOK) return mrOk;
    return 0;
}

int AskUser(const TMessageBoxRequest& req)
{
    if (gBoxHook) return gBoxHook(req);
    // Widgets need a QApplication. The cast also gives null when there is no application object at
    // all, so early calls are answered from the table instead of showing a box.
    if (Headless() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (const auto& b : kButtons)
            if (req.Buttons & b.button) return b.result;
        return mrOk;
    }
    QMessageBox box;
    box.setWindowTitle(AnsiToQString(ShownWindowText(req.Caption)));
    box.setText(AnsiToQString(ShownWindowText(req.Text)));
    switch (req.Type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    default: break;
    }
    // Pairs each button with its modal result, because buttons added by caption and role carry no
    // such number in Qt.
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const auto& b : kButtons)
        if ((req.Buttons & b.button) && b.button != mbHelp) {
            QString caption = QString::fromLatin1(b.caption);
            // The loop runs on after a match, so the last caption given for a button wins.
            for (const auto& [which, text] : req.ButtonCaptions)
                if (which == b.button) caption = AnsiToQString(text);
            QPushButton* pb = box.addButton(caption, QMessageBox::ActionRole);
            buttons.push_back({pb, b.result});
        }
    // A mask that is empty or holds Help alone would leave a box without buttons; it gets an OK
    // instead.
    if (buttons.empty()) buttons.push_back({box.addButton(QMessageBox::Ok), mrOk});
    const int escape = EscapeResult(req.Buttons);
    // All the buttons from the table have the neutral ActionRole, from which Qt can't derive what
    // Esc means, so the button is named here.
    for (const auto& [btn, result] : buttons)
        if (result == escape) box.setEscapeButton(btn);
    RunOverOwner(box);
    for (const auto& [btn, result] : buttons)
        if (box.clickedButton() == btn) return result;
    // Reached when the box closed without one of the listed buttons. With no escape result the
    // first button answers, for example mrAbort for Abort, Retry, Ignore.
    return escape ? escape : buttons.front().second;
}

// Turns "Text|*.txt;*.log|All|*.*" into "Text (*.txt *.log);;All (*.*)". Qt parts patterns by
// spaces and filters by ";;". The order is kept, which lets FilterIndex be used on Qt's list as
// well.
QString QtFilter(const std::string& filter)
{
    QStringList parts;
    for (const auto& [desc, pats] : ParseDialogFilter(filter)) {
        QString p = AnsiToQString(pats);
        p.replace(';', ' ');
        parts << AnsiToQString(desc) + " (" + p + ")";
    }
    return parts.join(";;");
}

}  // namespace

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook)
{
    // The previous hook goes back to the caller, who can reinstall it later and so nest hooks.
    TMessageBoxHook old = std::move(gBoxHook);
    gBoxHook = std::move(hook);
    return old;
}

TDialogHook SetDialogHook(TDialogHook hook)
{
    TDialogHook old = std::move(gDialogHook);
    gDialogHook = std::move(hook);
    return old;
}

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, long)
{
    // Indexed by TMsgDlgType, so the entries must stay in the order of that enum. The empty one
    // serves mtCustom while there is no Application to give a title.
    static const char* kCaptions[] = {"Warning", "Error", "Information", "Confirm", ""};
    TMessageBoxRequest req;
    req.Text = msg;
    req.Type = type;
    req.Buttons = buttons;
    req.Caption = type == mtCustom && Application ? Application->Title() : kCaptions[type];
    return AskUser(req);
}

void ShowMessage(const std::string& msg)
{
    TMessageBoxRequest req;
    req.Text = msg;
    req.Type = mtCustom;
    req.Buttons = mbOK;
    req.Caption = Application ? Application->Title() : "";
    AskUser(req);
}

int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    TMessageBoxRequest req;
    req.Text = text;
    req.Caption = caption;
    // The lowest four bits choose the buttons and the next four the icon. MB_YESNO |
    // MB_ICONQUESTION is 0x24: 4 gives Yes and No, 0x20 gives the question icon. Higher bits have
    // no influence.
    switch (flags & 0xF) {
    case MB_OKCANCEL: req.Buttons = mbOKCancel; break;
    case MB_ABORTRETRYIGNORE: req.Buttons = mbAbortRetryIgnore; break;
    case MB_YESNOCANCEL: req.Buttons = mbYesNoCancel; break;
    case MB_YESNO: req.Buttons = mbYesNo; break;
    case MB_RETRYCANCEL: req.Buttons = mbRetry | mbCancel; break;
    default: req.Buttons = mbOK; break;
    }
    switch (flags & 0xF0) {
    case MB_ICONERROR: req.Type = mtError; break;
    case MB_ICONQUESTION: req.Type = mtConfirmation; break;
    case MB_ICONWARNING: req.Type = mtWarning; break;
    case MB_ICONINFORMATION: req.Type = mtInformation; break;
    default: req.Type = mtCustom; break;
    }
    return AskUser(req);  // the modal results equal the ID_ values
}

int AskMessageBox(const TMessageBoxRequest& request) { return AskUser(request); }

// Parts are taken in twos, so a last description without patterns is dropped: "A|*.a|B" gives the
// one pair (A, *.a). An empty filter gives no pairs.
std::vector<std::pair<std::string, std::string>> ParseDialogFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!filter.empty()) parts.push_back(cur);
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out.push_back({parts[i], parts[i + 1]});
    return out;
}

bool HasFileExtension(const std::string& path) { return base::ExtractFileExt(path).size() > 1; }

std::string TOpenDialog::FilterExtension(int index) const
{
    const auto filters = ParseDialogFilter(Filter);
    if (index >= 1 && index <= int(filters.size())) {
        const std::string& patterns = filters[std::size_t(index - 1)].second;
        const std::string first = patterns.substr(0, patterns.find(';'));
        // Takes the pattern only if it is "*." plus a plain extension. "*.jpg;*.jpeg" gives "jpg",
        // while "*.*" and "*.tar.gz" fall through to DefaultExt, as does an index out of range.
        if (first.size() > 2 && first.compare(0, 2, "*.") == 0 && first.find_first_of("*?.", 2) == std::string::npos)
            return first.substr(2);
    }
    return DefaultExt;
}

bool TOpenDialog::Execute()
{
    // The hook's answer is final, so the hook itself has to fill FileName and Files.
    if (gDialogHook) return gDialogHook(*this);
    if (Headless()) return false;
    QFileDialog dlg(nullptr, AnsiToQString(Title), AnsiToQString(InitialDir), QtFilter(Filter));
    dlg.setAcceptMode(IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Multiple selection is tested first and wins over ofFileMustExist; Qt's ExistingFiles mode
    // asks for existing files anyway.
    if (!IsSave()) dlg.setFileMode((Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                   : (Options & ofFileMustExist)  ? QFileDialog::ExistingFile
                                                                  : QFileDialog::AnyFile);
    if (!(Options & ofOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!DefaultExt.empty()) dlg.setDefaultSuffix(AnsiToQString(DefaultExt));
    const QStringList filters = dlg.nameFilters();
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) dlg.selectNameFilter(filters[FilterIndex - 1]);
    // After the filter, which would give the name its own extension: the name offered as given.
    if (!FileName.empty()) dlg.selectFile(AnsiToQString(FileName));
    if (IsSave()) {
        // A name typed without an extension takes the one of the filter chosen last.
        auto follow = [this, &dlg](const QString& filter) {
            // A filter that isn't found gives -1 + 1 = 0, an index for which FilterExtension
            // returns DefaultExt.
            const int index = int(dlg.nameFilters().indexOf(filter)) + 1;
            dlg.setDefaultSuffix(AnsiToQString(FilterExtension(index)));
        };
        // The signal reports changes only, so the filter selected at the start is applied by hand.
        // This replaces the suffix set from DefaultExt above.
        follow(dlg.selectedNameFilter());
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, follow);
    }
    if (RunOverOwner(dlg) != QDialog::Accepted) return false;
    Files.clear();
    for (const QString& f : dlg.selectedFiles()) Files.push_back(QStringToAnsi(f));
    if (!Files.empty()) FileName = Files.front();
    FilterIndex = int(dlg.nameFilters().indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) { Options |= ofOverwritePrompt; }

bool TSaveDialog::Execute()
{
    if (!gDialogHook) return TOpenDialog::Execute();  // the platform's dialog asks itself
    if (!gDialogHook(*this)) return false;
    // A hook shows no Qt dialog that would add the suffix, so it is added here: "rep2" with
    // "*.txt" becomes "rep2.txt". This has to come before the existence test, which must look at
    // the final name.
    if (!FileName.empty() && !HasFileExtension(FileName)) {
        const std::string ext = FilterExtension(FilterIndex);
        if (!ext.empty()) FileName += "." + ext;
    }
    if (!(Options & ofOverwritePrompt) || FileName.empty() || !QFileInfo(AnsiToQString(FileName)).isFile())
        return true;
    TMessageBoxRequest req;
    req.Text = FileName + " already exists.\nDo you want to replace it?";
    req.Caption = Title.empty() ? "Confirm Save As" : Title;
    req.Type = mtWarning;
    req.Buttons = mbYesNo;
    const int answer = AskUser(req);
    // OK counts as consent too, since a box hook may answer with it. With no box hook off screen,
    // AskUser gives mrYes and the save goes ahead.
    return answer == mrYes || answer == mrOk;
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner)
{
    Filter = "All (*.bmp;*.png;*.jpg;*.jpeg;*.gif)|*.bmp;*.png;*.jpg;*.jpeg;*.gif|Bitmaps (*.bmp)|*.bmp|"
             "PNG images (*.png)|*.png|JPEG images (*.jpg)|*.jpg;*.jpeg|GIF images (*.gif)|*.gif";
}

TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TSaveDialog(AOwner)
{
    Filter = "Bitmaps (*.bmp)|*.bmp";
    DefaultExt = "bmp";
}

bool TBrowseFolderDialog::Execute()
{
    // Filled in before the hook is asked, so the hook sees the starting folder as well. The value
    // stays even if the dialog is cancelled.
    if (Directory.empty()) Directory = QStringToAnsi(QDir::currentPath());
    if (gDialogHook) return gDialogHook(*this);
    if (Headless()) return false;
    QFileDialog dlg(nullptr, AnsiToQString(Title), AnsiToQString(Directory));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    // The default of -1, -1 means no wish, and Qt places the window.
    if (Position.X >= 0 && Position.Y >= 0) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QPoint at(Position.X, Position.Y);
        const QSize size = dlg.sizeHint();
        // A window that would cross the right edge is put to the left of the point instead: at x
        // 1800 with width 600 and a right edge of 1919 it moves to 1200. The size hint is used
        // because the dialog hasn't been shown yet.
        if (at.x() + size.width() > screen.right()) at.rx() -= size.width();
        if (at.y() + size.height() > screen.bottom()) at.ry() -= size.height();
        dlg.move(at);
    }
    if (RunOverOwner(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    Directory = QStringToAnsi(dlg.selectedFiles().front());
    return true;
}

bool TColorDialog::Execute()
{
    if (gDialogHook) return gDialogHook(*this);
    if (Headless()) return false;
    QColorDialog dlg(ToQColor(ColorToRGB(Color)));
    dlg.setWindowTitle(Title.empty() ? QColorDialog::tr("Select Color") : AnsiToQString(Title));
    if (RunOverOwner(dlg) != QDialog::Accepted) return false;
    const QColor c = dlg.selectedColor();
    if (!c.isValid()) return false;
    Color = TColor(RGB(c.red(), c.green(), c.blue()));
    return true;
}

}  // namespace platform
