/*
 * Connects action objects to the editor's own commands. HandlesTarget accepts a focused editor,
 * narrowed to control_ when the action is bound; UpdateTarget sets the enabled state, and
 * ExecuteTarget forwards to one editor method. Apart from paste's update, these last two go
 * through GetControl, which throws for a target that is no editor.
 */
#include "widgets/memo/MemoActions.h"

#include "base/Exception.h"
#include "platform/system/Clipboard.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"

namespace memo {

using namespace platform;

TExMemoAction::~TExMemoAction() { Refer(control_, nullptr); }

void TExMemoAction::SetControl(TExCustomMemo* editor)
{
    if (editor == control_) return;
    // Refer needs both the old and the new editor, so it runs before control_ is overwritten.
    Refer(control_, editor);
    control_ = editor;
}

TExCustomMemo* TExMemoAction::GetControl(TObject* Target)
{
    auto* m = dynamic_cast<TExCustomMemo*>(Target);
    // A null target ends here too, since dynamic_cast of null gives null.
    if (!m) throw base::EInvalidCast("Invalid class typecast");
    return m;
}

bool TExMemoAction::HandlesTarget(TObject* Target)
{
    auto* m = dynamic_cast<TExCustomMemo*>(Target);
    if (!m || !m->Focused()) return false;
    return control_ ? m == control_ : true;
}

// HasSelection clamps columns to the row: with 5 characters, a selection from 7 to 9 becomes 5 to
// 5 and disables the action.
void TExMemoAction::UpdateTarget(TObject* Target) { SetEnabled(GetControl(Target)->HasSelection()); }

void TExMemoAction::Notification(TComponent* c, TOperation op)
{
    TAction::Notification(c, op);
    // Forgets a removed editor, so that neither HandlesTarget nor the destructor uses a dangling
    // pointer.
    if (op == opRemove && c && c == static_cast<TComponent*>(control_)) control_ = nullptr;
}

void TExMemoCut::ExecuteTarget(TObject* t) { GetControl(t)->CutToClipBoard(); }
void TExMemoCut::UpdateTarget(TObject* t) { TExMemoAction::UpdateTarget(t); }
void TExMemoCopy::ExecuteTarget(TObject* t) { GetControl(t)->CopyToClipBoard(); }
void TExMemoCopy::UpdateTarget(TObject* t) { TExMemoAction::UpdateTarget(t); }
void TExMemoPaste::ExecuteTarget(TObject* t) { GetControl(t)->PasteFromClipBoard(); }
// Depends on the clipboard alone, so the target is not cast and cannot throw.
void TExMemoPaste::UpdateTarget(TObject*) { SetEnabled(Clipboard()->HasFormat(CF_TEXT)); }
void TExMemoSelectAll::ExecuteTarget(TObject* t) { GetControl(t)->SelectAll(); }
void TExMemoSelectAll::UpdateTarget(TObject* t) { SetEnabled(GetControl(t)->Lines()->GetRealCount() > 0); }
void TExMemoUndo::ExecuteTarget(TObject* t) { GetControl(t)->Undo(); }
void TExMemoUndo::UpdateTarget(TObject* t) { SetEnabled(GetControl(t)->CanUndo()); }
void TExMemoRedo::ExecuteTarget(TObject* t) { GetControl(t)->Redo(); }
void TExMemoRedo::UpdateTarget(TObject* t) { SetEnabled(GetControl(t)->CanRedo()); }
void TExMemoDelete::ExecuteTarget(TObject* t) { GetControl(t)->ClearSelection(); }
void TExMemoDelete::UpdateTarget(TObject* t) { TExMemoAction::UpdateTarget(t); }

}  // namespace memo
