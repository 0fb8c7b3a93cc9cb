#include "app/AppForms.h"


#include "app/AboutForm.h"
#include "app/ArrayDialog.h"
#include "app/Failure.h"
#include "app/LogForm.h"
#include "app/MainForm.h"
#include "app/PrefForm.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/Locale.h"
#include "platform/forms/Forms.h"

using namespace platform;

namespace app {

TMainForm* MainForm = nullptr;
TPrefForm* PrefForm = nullptr;
TLogForm* LogForm = nullptr;
TAboutForm* AboutForm = nullptr;
TTransformDialog* TransformDialog = nullptr;
TArrayDialog* ArrayDialog = nullptr;
TSplitDialog* SplitDialog = nullptr;

void CreateAppForms()
{
    // An exception that reaches the loop (a run's failure among them) is a failure shown.
    Application->OnException = [](TObject*, const std::exception& e) {
        ShowFailure(TApplication::ExceptionText(e));
    };
    // The main window's create event runs before any other window exists; the
    // reference-image window joins this order as it comes.
    Application->CreateForm(MainForm);
    Application->CreateForm(PrefForm);
}

namespace {
// True when it made the form.
template <class T>
bool EnsureForm(T*& f)
{
    if (f) return false;
    Application->CreateForm(f);
    return true;
}
}  // namespace

void EnsureAppForms()
{
    // None of these is needed for the main window's first paint, and together they cost a
    // good part of a start (fonts of their own among them).
    if (!Application || !MainForm) return;
    // The dialogs read the hull and the selection through the main window's model and hand
    // back what their user asked for; the main window applies it.
    TMainForm* owner = MainForm;
    if (EnsureForm(TransformDialog)) {
        TransformDialog->Model = &owner->Model();
        TransformDialog->OnExecute = [owner](const TransformRequest& r) { owner->Apply(r); };
        TransformDialog->OnDelete = [owner](const DeleteRequest& r) { owner->Apply(r); };
        TransformDialog->OnShowOwed = [owner] { owner->RepairDialogsWhenIdle(); };
    }
    if (EnsureForm(ArrayDialog)) {
        ArrayDialog->Model = &owner->Model();
        ArrayDialog->OnExecute = [owner](const ArrayRequest& r) { owner->Apply(r); };
        ArrayDialog->OnSelect = [owner](const SelectRequest& r) { owner->Apply(r); };
    }
    if (EnsureForm(SplitDialog)) {
        SplitDialog->Model = &owner->Model();
        SplitDialog->OnSplit = [owner](const SplitRequest& r) { owner->Apply(r); };
        SplitDialog->OnSelect = [owner](const SelectRequest& r) { owner->Apply(r); };
    }
    EnsureForm(LogForm);
    EnsureForm(AboutForm);
}

namespace {
template <class T>
void FreeForm(T*& f)
{
    if (f) f->Free();
    f = nullptr;
}
}  // namespace

void FreeAppForms()
{
    FreeForm(AboutForm);
    FreeForm(LogForm);
    FreeForm(SplitDialog);
    FreeForm(ArrayDialog);
    FreeForm(PrefForm);
    FreeForm(TransformDialog);
    FreeForm(MainForm);
    if (Application) Application->ClearMainForm();
}

void StartKorvelo(int& argc, char** argv)
{
    InitPlatform(argc, argv);
    base::SetFormatSettings(base::LocaleFormatSettings());  // the user's numbers and dates
}

void CreateKorvelo()
{
    Application->Initialize();
    Application->SetTitle("Korvelo");
    Application->HelpFile = "Korvelo.hlp";
    CreateAppForms();
}

int RunKorvelo(int argc, char** argv)
{
    // Every writer (the log, printing, saves) then sees EFBIG and keeps its old file.
    base::IgnoreFileSizeSignal();
    StartKorvelo(argc, argv);
    try {
        CreateKorvelo();
        Application->Run();
    } catch (const base::Exception& e) {
        ShowFailure(TApplication::ExceptionText(e));
    }
    DonePlatform();
    return 0;
}

}  // namespace app
