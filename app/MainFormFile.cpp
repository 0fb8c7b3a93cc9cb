// The main window's File, Model and Help commands.
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/AboutForm.h"
#include "app/AppForms.h"
#include "app/LogForm.h"
#include "app/MainForm.h"
#include "app/ModelEdits.h"
#include "app/PrefForm.h"
#include "app/RunPages.h"
#include "app/Settings.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "core/ModelText.h"
#include "base/SystemInfo.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Dialogs.h"
#include "platform/system/Shell.h"

using namespace platform;

namespace app {

namespace {

bool HasImage(const core::Section& f, std::size_t k)
{
    const std::size_t n = std::min(f.Xs().size(), f.Zs().size());
    for (std::size_t j = 0; j < n; ++j)
        if (std::fabs(f.Xs()[j] + f.Xs()[k]) <= 1e-9 * (1 + std::fabs(f.Xs()[k])) &&
            std::fabs(f.Zs()[j] - f.Zs()[k]) <= 1e-9 * (1 + std::fabs(f.Zs()[k])))
            return true;
    return false;
}

// Frames with offsets at X < 0 that have no mirror image among the frame's offsets, and
// how many such offsets they hold: a half frame (X >= 0) cannot carry them.
std::vector<std::size_t> FramesWithUnmirroredPortOffsets(const core::Appendage& a, std::size_t& offsets)
{
    std::vector<std::size_t> frames;
    offsets = 0;
    for (std::size_t i = 0; i < a.Frames().size(); ++i) {
        const core::Section& f = a.Frames()[i];
        const std::size_t n = std::min(f.Xs().size(), f.Zs().size());
        const std::size_t before = offsets;
        for (std::size_t k = 0; k < n; ++k)
            if (f.Xs()[k] < 0 && !HasImage(f, k)) ++offsets;
        if (offsets > before) frames.push_back(i);
    }
    return frames;
}

// Frames that reach the centreline, or cross it, with offsets at X > 0 that have no
// mirror image: a half frame stands for the outline it makes with its image, so such a
// frame would read back as another outline. A frame wholly to starboard is written as a
// body of its own, which reads back with its mirror image (Appendage::GfFramesReadAsPairs).
std::vector<std::size_t> AsymmetricFrames(const core::Appendage& a)
{
    std::vector<std::size_t> frames;
    for (std::size_t i = 0; i < a.Frames().size(); ++i) {
        const core::Section& f = a.Frames()[i];
        const std::size_t n = std::min(f.Xs().size(), f.Zs().size());
        bool starboard = n > 0;
        for (std::size_t k = 0; k < n; ++k) starboard = starboard && f.Xs()[k] > 0;
        if (starboard) continue;
        for (std::size_t k = 0; k < n; ++k)
            if (f.Xs()[k] > 0 && !HasImage(f, k)) {
                frames.push_back(i);
                break;
            }
    }
    return frames;
}

// The first few of the frames by name and Y, and how many more there are.
std::string FrameNames(const core::Appendage& a, const std::vector<std::size_t>& frames)
{
    constexpr std::size_t kNamed = 5;
    const std::size_t named = std::min(frames.size(), kNamed);
    std::string text;
    for (std::size_t k = 0; k < named; ++k) {
        const core::Section& f = a.Frames()[frames[k]];
        if (k > 0) text += k + 1 == frames.size() ? " and " : ", ";
        text += core::QuoteForLog(f.name) + " at Y " + base::FloatToStr(f.GetY());
    }
    if (frames.size() > named) text += " and " + base::UIntToStr(frames.size() - named) + " more";
    return text;
}

}  // namespace

bool TMainForm::ConfirmHalfFrames(const std::vector<const core::Appendage*>& appendages, const std::string& format)
{
    std::string text;
    bool leftOut = false;  // a warning names what the file loses, not only how it reads back
    auto warn = [&](const std::string& line, bool loses = true) {
        model_.Log().Log(line);
        text += line + ".\n";
        leftOut = leftOut || loses;
    };
    const bool gf = format == "GF";
    for (const core::Appendage* a : appendages) {
        std::size_t n = 0;
        const std::vector<std::size_t> port = FramesWithUnmirroredPortOffsets(*a, n);
        if (n > 0) {
            warn("WARNING: Appendage " + core::QuoteForLog(a->name) + " has " + core::Counted(n, "offset", "offsets") +
                 " at X < 0 that the " + format + " file cannot carry (it holds half frames, X >= 0): " +
                 (n == 1 ? "it is" : "they are") + " left out of " + (port.size() == 1 ? "frame " : "frames ") +
                 FrameNames(*a, port));
        }
        // The GF file keeps a body off the centreline whole; any other frame is read back
        // as its starboard half and that half's image.
        if (const std::vector<std::size_t> m = gf ? AsymmetricFrames(*a) : std::vector<std::size_t>{}; !m.empty()) {
            const bool one = m.size() == 1;
            warn("WARNING: Appendage " + core::QuoteForLog(a->name) + " has " + core::Counted(m.size(), "frame", "frames") +
                 (one ? " that is" : " that are") + " not symmetric about the centreline: the " + format +
                 " file holds " + (one ? "its" : "their") + " starboard half, which reads back mirrored: " +
                 FrameNames(*a, m));
        }
        // A body off the centreline that is not mirrored: written whole, it reads back as a pair.
        if (const std::vector<std::size_t> p = gf ? a->GfFramesReadAsPairs() : std::vector<std::size_t>{}; !p.empty()) {
            const bool one = p.size() == 1;
            warn("WARNING: Appendage " + core::QuoteForLog(a->name) + " has " + core::Counted(p.size(), "frame", "frames") +
                     " off the centreline that " + (one ? "is" : "are") + " not mirrored: the " + format + " file holds " +
                     (one ? "it" : "each") + " as a body of its own, which reads back as a pair with its mirror image: " +
                     FrameNames(*a, p),
                 false);
        }
        // Frames the reader refuses by the Y the file gives them.
        if (const std::vector<std::size_t> y = gf ? a->GfFramesAtATakenY() : std::vector<std::size_t>{}; !y.empty()) {
            warn("WARNING: Appendage " + core::QuoteForLog(a->name) + " has " + core::Counted(y.size(), "frame", "frames") +
                 " at the Y of another frame, as the " + format + " file writes it: " +
                 (y.size() == 1 ? "it does" : "they do") + " not read back: " + FrameNames(*a, y));
        }
    }
    if (text.empty()) return true;
    return ShowMessageBox(text + (leftOut ? "\nExport without them?" : "\nExport anyway?"), "Korvelo",
                          MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

bool TMainForm::ConfirmLoseChanges()
{
    if (!model_.Modified()) return true;
    TMessageBoxRequest ask;
    ask.Text = "Note: Note: Present Hull NOT Saved - Continue?";
    ask.Caption = "Confirm Lose Changes";
    ask.Type = mtConfirmation;
    ask.Buttons = mbYesNoCancel;
    ask.ButtonCaptions = {{mbYes, "&Save"}, {mbNo, "Do&n't Save"}, {mbCancel, "Cancel"}};
    switch (AskMessageBox(ask)) {
    case mrYes:
        // The command goes on only once the hull is saved.
        return SaveHullAs();
    case mrNo: return true;
    default: return false;
    }
}

void TMainForm::RememberFile(const std::string& path)
{
    if (!PrefForm) return;
    PrefForm->AddRecentFile(path);
    PrefForm->AddRecentDir(path);
}

void TMainForm::AfterChange(bool clearResults, const std::string& remember) noexcept
{
    // Once the change is made: one put back by an outer change keeps the results and the
    // recent lists. Work that cannot wait for it is owed to the next idle.
    if (!model_.Changing()) {
        AfterMade(clearResults, remember);
        return;
    }
    try {
        model_.WhenMade([this, clearResults, remember] { AfterMade(clearResults, remember); });
    } catch (...) {
        if (clearResults) broken_ |= kResultsOwed;
    }
}

void TMainForm::AfterMade(bool clearResults, const std::string& remember) noexcept
{
    // The hull is the new one: its file and views stand whatever fails here.
    if (clearResults) {
        try {
            Runs->ClearResults();
        } catch (...) {
            broken_ |= kResultsOwed;
        }
    }
    if (remember.empty()) return;
    try {
        RememberFile(remember);
    } catch (...) {
        // The recent list goes without it.
    }
}

bool TMainForm::OpenHull(const std::string& path)
{
    if (const core::Result r = model_.Open(path); !r) {
        // Tried is remembered: the recent lists take a file that could not be read too.
        AfterChange(false, path);
        ShowFailure(FailureText("Could not open " + path, r.Reason()));
        return false;
    }
    AfterChange(true, path);
    return true;
}

bool TMainForm::SaveHull(const std::string& path)
{
    if (const core::Result r = model_.SaveAs(path); !r) {
        ShowFailure(FailureText("Could not save " + path, r.Reason()));
        return false;
    }
    AfterChange(false, path);
    return true;
}

bool TMainForm::SaveHullAs()
{
    std::string name = model_.Path();
    return ExecuteWithName(SaveHullDialog, name) && SaveHull(name);
}

void TMainForm::N1Click(TObject*)
{
    if (!ConfirmLoseChanges()) return;
    if (!ShownIfFailed(model_.New())) return;
    AfterChange(true, {});
}

void TMainForm::Open1Click(TObject*)
{
    if (!ConfirmLoseChanges()) return;
    if (OpenHullDialog->Execute()) OpenHull(OpenHullDialog->FileName);
}

void TMainForm::Save1Click(TObject*)
{
    SaveHullAs();
}

void TMainForm::Appendage1Click(TObject*)
{
    if (!ImportAppendageDialog->Execute()) return;
    const std::string path = ImportAppendageDialog->FileName;
    if (const core::Result r = model_.ImportAppendage(path); !r)
        ShowFailure(FailureText("Could not import " + path, r.Reason()));
}

void TMainForm::GFFile1Click(TObject*)
{
    if (!ConfirmLoseChanges()) return;
    if (!ImportDialog->Execute()) return;
    const std::string path = ImportDialog->FileName;
    // Read into a fresh model, as New leaves one, that logs to the program's log: the hull
    // is replaced only when the whole file has been read.
    core::Hullform read(core::ErrorLog::Into{model_.Log()});
    read.Clear();
    // The chosen filter decides the reader, not the file's extension.
    const core::Result r = ImportDialog->FilterIndex == 2 ? read.ImportDfhFile(path) : read.ImportGfFile(path, true);
    if (!r) {
        ShowFailure(FailureText("Could not import " + path, r.Reason()));
        return;
    }
    if (!ShownIfFailed(model_.Replace(std::move(read)), "Could not import " + path + ":\n")) return;
    AfterChange(true, {});
}

bool TMainForm::ExportWith(TSaveDialog* dialog, const std::string& what,
                           const std::function<core::Result(const std::string&)>& write)
{
    if (!dialog->Execute()) return false;
    const core::Result r = write(dialog->FileName);
    if (r) return true;
    ShowFailure(FailureText("Could not export " + what + " to " + dialog->FileName, r.Reason()));
    return false;
}

void TMainForm::N3Click(TObject*)
{
    const core::Appendage* a = model_.Appendage();
    if (!a) return;
    ExportWith(SaveOBJDialog, "the appendage",
               [this, a](const std::string& p) { return a->ExportObj(p, &model_.Log()); });
}

void TMainForm::CuurentFrametocrd1Click(TObject*)
{
    if (!model_.HasFrame()) return;
    const core::Appendage* a = model_.Appendage();
    const core::FrameIndex j = model_.FrameIndex();
    ExportWith(SaveCRDDialog, "the frame",
               [this, a, j](const std::string& p) { return a->ExportFrameToCrd(p, j, &model_.Log()); });
}

void TMainForm::CurrentAppendagetoAPPfile1Click(TObject*)
{
    const core::Appendage* a = model_.Appendage();
    if (!a) return;
    ExportWith(SaveAppDialog, "the appendage",
               [this, a](const std::string& p) { return a->SaveAppFile(p, &model_.Log()); });
}

void TMainForm::CurrentAppToFreeShip1Click(TObject*)
{
    const core::Appendage* a = model_.Appendage();
    if (!a) return;
    if (!ConfirmHalfFrames({a}, "FreeShip")) return;
    ExportWith(SaveTextDialog, "the appendage",
               [this, a](const std::string& p) { return a->ExportFreeShipText(p, &model_.Log()); });
}

void TMainForm::GHSGFFile1Click(TObject*)
{
    std::vector<const core::Appendage*> all;
    for (const core::Appendage& a : model_.Hull().Appendages()) all.push_back(&a);
    if (!ConfirmHalfFrames(all, "GF")) return;
    ExportWith(SaveGFDialog, "the hull", [this](const std::string& p) { return model_.Hull().ExportGfFile(p); });
}

void TMainForm::RF01Click(TObject* Sender)
{
    const int k = int(static_cast<TComponent*>(Sender)->Tag);
    const std::string entry = PrefForm->RecentFiles.Item(k);
    if (TRecentList::IsEmpty(entry) || !base::FileExists(entry)) return;
    if (!ConfirmLoseChanges()) return;
    OpenHull(entry);
}

void TMainForm::RD01Click(TObject* Sender)
{
    const int k = int(static_cast<TComponent*>(Sender)->Tag);
    const std::string entry = PrefForm->RecentDirs.Item(k);
    if (TRecentList::IsEmpty(entry) || !base::DirectoryExists(entry)) return;
    OpenHullDialog->InitialDir = entry;
    Open1Click(Sender);
}

void TMainForm::Exit1Click(TObject*) { Close(); }

void TMainForm::Preferences1Click(TObject*) { PrefForm->Show(); }

void TMainForm::ShowLogFile1Click(TObject*)
{
    EnsureAppForms();
    LogForm->ShowModal();
}

void TMainForm::About2Click(TObject*)
{
    EnsureAppForms();
    AboutForm->Show();
}

void TMainForm::Help1Click(TObject*)
{
    Application->HelpFile = "Korvelo.hlp";
    const std::string path = HelpFolder(Application->ExeName()) + Application->HelpFile;
    if (base::FileExists(path) && ShellExecute(nullptr, "open", path, "", "", SW_SHOWNORMAL) > 32) return;
    ShowFailure("The help file " + path + " could not be opened.");
}

void TMainForm::ModelData1Click(TObject*)
{
    std::string vendor = "not available", version = "not available";
    if (EnsureContext3D() && wglMakeCurrent(hDC, hRC)) {
        const base::OpenGLStrings gl = base::GetOpenGLStrings();
        vendor = gl.vendor;
        version = gl.version;
    }
    ShowMessageBox("OpenGL vendor: " + vendor + "\nOpenGL version: " + version, "Korvelo", MB_OK);
}

}  // namespace app
