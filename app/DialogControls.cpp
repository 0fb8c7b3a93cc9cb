/*
 * Translates list lines into element indexes and requests, keeps the dialogs' lists up to date,
 * and builds their windows and controls. PickOf checks a line against the hull, while Checked
 * converts lines as they come. The button, check box and radio group builders share Placed and
 * attach the click handler last.
 */
#include "app/DialogControls.h"

#include "app/Components.h"
#include "app/ListLines.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "widgets/edit/ExCombo.h"

using namespace platform;

namespace app {

CheckedElements Checked(TransformRequest::Target target, const std::vector<unsigned>& lines)
{
    CheckedElements c;
    for (unsigned k : lines) {
        if (target == TransformRequest::Target::Frame) c.frames.push_back(core::FrameIndex{k});
        if (target == TransformRequest::Target::Appendage) c.appendages.push_back(core::AppendageIndex{k});
    }
    return c;
}

std::optional<SelectRequest> PickOf(const core::Hullform& h, core::AppendageIndex current, core::FrameIndex frame,
                                    bool frames, int line)
{
    if (frames) {
        const std::optional<core::FrameIndex> j = FrameOfLine(line);
        if (!j || !h.IsFrameIndexValid(current, *j)) return std::nullopt;
        return SelectRequest{current, *j};
    }
    const std::optional<core::AppendageIndex> i = AppendageOfLine(line);
    if (!i || !h.IsAppendageIndexValid(*i)) return std::nullopt;
    // With frame 5 current, picking an appendage of 8 frames keeps 5, while one of 4 frames gives
    // 0. An appendage without frames also gets 0, an index that names nothing there.
    return SelectRequest{*i, h.IsFrameIndexValid(*i, frame) ? frame : core::FrameIndex{0}};
}

void ShowLines(edit::TExComboBox* combo, const std::vector<std::string>& lines, int index)
{
    base::TStrings& items = combo->Items();
    if (items.Count() != int(lines.size())) {
        items.BeginUpdate();
        try {
            items.Clear();
            for (const std::string& line : lines) items.Add(line);
        } catch (...) {
            // BeginUpdate needs its EndUpdate also when adding a line throws, or the list would be
            // left in its updating state.
            items.EndUpdate();
            throw;
        }
        items.EndUpdate();
    } else {
        for (int k = 0; k < items.Count(); ++k)
            if (items.Get(k) != lines[std::size_t(k)]) items.Put(k, lines[std::size_t(k)]);
    }
    // Set after the lines, as the index refers to the new list and clearing loses the old
    // selection.
    combo->SetItemIndex(index);
}

void SetupToolDialog(TForm& form, const std::string& name, const std::string& caption, int width, int height)
{
    form.SetName(name);
    form.SetCaption(caption);
    form.SetBorderStyle(bsToolWindow);
    form.SetFormStyle(fsStayOnTop);
    form.SetBounds(320, 240, width, height);
    // The width and height are meant for the inside, so they are applied again as client size
    // after the outer bounds.
    form.SetClientWidth(width);
    form.SetClientHeight(height);
}

namespace {
template <class T>
T* Placed(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& caption, TRect r)
{
    T* c = MakeControl<T>(owner, parent, name);
    // TRect holds edges but SetBounds takes a size: left 8 and right 128 give a width of 120.
    c->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    c->SetCaption(caption);
    return c;
}
}  // namespace

TButton* MakeButton(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& caption,
                    TRect bounds, TNotifyEvent click)
{
    auto* b = Placed<TButton>(owner, parent, name, caption, bounds);
    b->OnClick = std::move(click);
    return b;
}

TCheckBox* MakeCheckBox(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& caption,
                        TRect bounds, TNotifyEvent click)
{
    auto* b = Placed<TCheckBox>(owner, parent, name, caption, bounds);
    b->OnClick = std::move(click);
    return b;
}

TRadioGroup* MakeRadioGroup(TComponent* owner, TWinControl* parent, const std::string& name,
                            const std::string& caption, const std::vector<std::string>& items, TRect bounds,
                            TNotifyEvent click)
{
    auto* g = Placed<TRadioGroup>(owner, parent, name, caption, bounds);
    for (const std::string& s : items) g->Items().Add(s);
    // The first item is selected before the handler is attached, so this cannot call into a dialog
    // still under construction.
    g->SetItemIndex(0);
    g->OnClick = std::move(click);
    return g;
}

bool ExecuteWithName(TSaveDialog* dialog, std::string& name)
{
    // The dialog's own FileName is overwritten even if the user then cancels; the caller's name
    // changes only on confirmation.
    dialog->FileName = name;
    if (!dialog->Execute()) return false;
    name = dialog->FileName;
    return true;
}

}  // namespace app
