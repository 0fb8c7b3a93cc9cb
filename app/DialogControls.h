#pragma once
// Small builders for the controls of the model dialogs.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Hullform.h"
#include "core/Quantities.h"
#include "platform/forms/Forms.h"

namespace platform {
class TSaveDialog;
class TButton;
class TCheckBox;
class TRadioGroup;
}  // namespace platform
namespace edit {
class TExComboBox;
}

namespace app {


// What a pick in the array or split dialog's lists asks for: frame `frame` of appendage
// `appendage` made the current element.
struct SelectRequest {
    core::AppendageIndex appendage{0};
    core::FrameIndex frame{0};
};
using TSelectEvent = std::function<void(const SelectRequest&)>;

// What a pick of line `line` in a dialog's list names: of the appendages, or (frames) of
// the frames of appendage `current`, whose frame `frame` is current. An appendage goes with
// the current frame's index when it has such a frame, else with its first. None for a
// line that names nothing.
std::optional<SelectRequest> PickOf(const core::Hullform& h, core::AppendageIndex current, core::FrameIndex frame,
                                    bool frames, int line);

// A dialog's list of the hull's elements shows lines, line `index` highlighted (-1: none).
// Lines that read as shown are kept, so an open drop-down stays whole; the others are
// written again.
void ShowLines(edit::TExComboBox* combo, const std::vector<std::string>& lines, int index);

// What the array dialog's user asked for: count copies of frame `frame` of appendage
// `appendage` (in it or in a new one), or of the appendage; copy k moved by k times step:
// the current element.
struct ArrayRequest {
    enum class Of { Frame, Appendage };
    Of of = Of::Frame;
    core::AppendageIndex appendage{0};
    core::FrameIndex frame{0};
    core::CopyCount count{0};
    core::Step step;
    core::ArrayInto into = core::ArrayInto::SameAppendage;
};
using TArrayEvent = std::function<void(const ArrayRequest&)>;

// What the split dialog's user asked for: appendage `appendage` split in two at frame
// `frame`, the original kept or not: the current element.
struct SplitRequest {
    core::AppendageIndex appendage{0};
    core::FrameIndex frame{0};
    bool deleteOriginal = false;
};
using TSplitEvent = std::function<void(const SplitRequest&)>;

// The frames of an appendage or the appendages of the hull checked in the transform
// dialog's list, whichever it shows.
struct CheckedElements {
    std::vector<core::FrameIndex> frames;
    std::vector<core::AppendageIndex> appendages;
};

// What the transform dialog's user asked for: a scale (factors), a move (distances) or a
// rotation (angle) of the current frame or appendage, of the checked ones (`range`), or of
// the hull; `copy` works on copies.
struct TransformRequest {
    enum class Target { Frame, Appendage, Hull };
    enum class Operation { Scale, Move, Rotate };
    Target target = Target::Hull;
    Operation operation = Operation::Scale;
    double x = 0, y = 0, z = 0;
    core::Degrees angle{0};
    bool copy = false;
    bool range = false;
    core::AppendageIndex appendage{0};
    core::FrameIndex frame{0};
    CheckedElements checked;
};

// The checked lines of a list of target's elements as their indexes.
CheckedElements Checked(TransformRequest::Target target, const std::vector<unsigned>& lines);
using TTransformEvent = std::function<void(const TransformRequest&)>;

// What the transform dialog's delete asked for: the checked frames of `appendage` or the
// checked appendages (`checked`), or the whole hull.
struct DeleteRequest {
    TransformRequest::Target target = TransformRequest::Target::Hull;
    core::AppendageIndex appendage{0};
    CheckedElements checked;
};
using TDeleteEvent = std::function<void(const DeleteRequest&)>;

// Runs a save dialog offering name, which the name the user confirms replaces; false when
// the user cancels.
bool ExecuteWithName(platform::TSaveDialog* dialog, std::string& name);

// A tool window that stays on top of the main window and is shown without blocking it.
void SetupToolDialog(platform::TForm& form, const std::string& name, const std::string& caption, int width,
                     int height);
platform::TButton* MakeButton(platform::TComponent* owner, platform::TWinControl* parent, const std::string& name,
                              const std::string& caption, platform::TRect bounds, platform::TNotifyEvent click);
platform::TCheckBox* MakeCheckBox(platform::TComponent* owner, platform::TWinControl* parent,
                                  const std::string& name, const std::string& caption, platform::TRect bounds,
                                  platform::TNotifyEvent click = {});
platform::TRadioGroup* MakeRadioGroup(platform::TComponent* owner, platform::TWinControl* parent,
                                      const std::string& name, const std::string& caption,
                                      const std::vector<std::string>& items, platform::TRect bounds,
                                      platform::TNotifyEvent click);

}  // namespace app
