// The main window's commands that show the transform, array and split dialogs, and the
// changes those dialogs ask for.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/MainForm.h"
#include "app/ModelEdits.h"
#include "app/OffsetsTable.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "base/StrUtils.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Dialogs.h"

using namespace platform;

namespace app {

void TMainForm::ConnectDialogCommands()
{
    auto click = [this](void (TMainForm::*handler)(TObject*)) {
        return TNotifyEvent([this, handler](TObject* s) { (this->*handler)(s); });
    };
    Transform1->OnClick = ToolButton14->OnClick = click(&TMainForm::ToolButton14Click);
    ElementArray1->OnClick = ToolButton5->OnClick = click(&TMainForm::ToolButton5Click);
    Split1->OnClick = ToolButton11->OnClick = click(&TMainForm::Split1Click);
}

namespace {
void ShowDialog(TForm* dialog)
{
    if (!dialog) return;
    // Shown again while open: it reads the selection anew.
    if (dialog->Visible()) dialog->Hide();
    dialog->Show();
}

// The appendages and frames of the hull: an array that made no copy leaves it as it was.
std::size_t ElementCount(const core::Hullform& h)
{
    std::size_t n = h.GetAppendageCount();
    for (const core::Appendage& a : h.Appendages()) n += a.GetFrameCount();
    return n;
}
}  // namespace

void TMainForm::ToolButton14Click(TObject*)
{
    EnsureAppForms();
    ShowDialog(TransformDialog);
}

void TMainForm::ToolButton5Click(TObject*)
{
    EnsureAppForms();
    ShowDialog(ArrayDialog);
}

void TMainForm::Split1Click(TObject*)
{
    EnsureAppForms();
    ShowDialog(SplitDialog);
}

void TMainForm::Apply(const ArrayRequest& request)
{
    // The copies made stay, each refusal ending the array: one change. A request that made
    // none changed nothing. The refusal is shown once the change has ended.
    const bool frames = request.of == ArrayRequest::Of::Frame;
    core::Result r = core::Result::Success();
    model_.AsOne([&] {
        if (frames) {
            (void)model_.Reshape([&](core::Hullform& h) {
                const std::size_t before = ElementCount(h);
                r = h.CreateFrameArray(request.appendage, request.frame, request.count, request.step, request.into);
                return ElementCount(h) != before;
            });
            if (!r) ShowFailure("Frame Array Failed. " + r.Reason());
            return;
        }
        (void)model_.Reshape([&](core::Hullform& h) {
            unsigned made = 0;
            for (unsigned k = 1; k <= request.count.value && r; ++k) {
                r = h.MoveAppendage(request.appendage, k * request.step.x, k * request.step.y, k * request.step.z, true);
                if (r) ++made;
            }
            return made > 0;
        });
        // Shown once the change has ended; a message that cannot be made fails the change.
        if (!r) ShowFailure("Appendage Array Failed. " + r.Reason());
    });
}

void TMainForm::Apply(const SplitRequest& request)
{
    const core::Result r = model_.Reshape([&](core::Hullform& h) {
        return h.SplitAppendage(request.appendage, request.frame, request.deleteOriginal);
    });
    if (!r) ShowFailure("Split Failed. " + r.Reason());
}

void TMainForm::Apply(const SelectRequest& request)
{
    // As a pick of the frame's node in the tree: every view shows the element and its frame.
    OffsetGrid->EndEdit();
    const bool frame = model_.Hull().IsFrameIndexValid(request.appendage, request.frame);
    model_.Select(frame ? Focus::Frame : Focus::Appendage, request.appendage, request.frame);
}

namespace {

using Target = TransformRequest::Target;
using Operation = TransformRequest::Operation;

// What a transform did: the steps that changed the hull, and where a single moved frame went.
struct Outcome {
    unsigned done = 0;
    std::optional<core::FrameIndex> at;
    // A step's result: counted when it changed the hull, shown when refused.
    void Count(bool ok) { done += ok ? 1 : 0; }
};

// A refused step: one message box with the reason.
void Report(const std::string& what, const std::string& reason)
{
    ShowFailure(what + " Failed." + (reason.empty() ? std::string() : " " + reason));
}

// One frame of a scale or move. The Y it would take is refused first when another frame
// holds it.
struct FrameStep {
    bool move;
    double a, b, c;  // factors or distances
    bool copy;

    double TargetY(const core::Section& s) const { return move ? s.GetY() + b : (copy ? s.GetY() * b : s.GetY()); }

    // The Y the frame (or its copy) goes to, or the refusal with its reason.
    base::Result<double> Run(core::Hullform& h, core::AppendageIndex i, core::FrameIndex f) const
    {
        auto step = [&] { return move ? h.MoveFrame(i, f, a, b, c, copy) : h.ScaleFrame(i, f, a, b, c, copy); };
        // A frame that is not there: the model's own refusal.
        if (!h.IsFrameIndexValid(i, f)) return base::Result<double>::Failure(step().Reason());
        const core::Appendage& body = h.At(i);
        const double y = TargetY(body.At(f));
        if (FrameYHeld(body, y, copy ? std::nullopt : std::optional{f}))
            return base::Result<double>::Failure("Already a frame at Y=" + base::FloatToStr(y) + " m...");
        BASE_TRY(step());
        return y;
    }
};

// Scale or move of the current frame or of the checked frames.
Outcome FramesOperation(core::Hullform& h, const TransformRequest& r)
{
    const bool move = r.operation == Operation::Move;
    const FrameStep step{move, r.x, r.y, r.z, r.copy};
    Outcome out;
    if (!r.range) {
        const base::Result<double> y = step.Run(h, r.appendage, r.frame);
        out.Count(bool(y));
        if (!y)
            Report(move ? "Move Single Frame" : "Scale Single Frame", y.Reason());
        else if (move && !step.copy)
            out.at = FrameIndexAtY(h.At(r.appendage), *y);
        return out;
    }
    if (!h.IsAppendageIndexValid(r.appendage)) return out;
    const core::Appendage& body = h.At(r.appendage);
    // The checked frames are taken by their Y before anything changes, as frames that move
    // change the indexes of the others; lines beyond the frames name none.
    std::vector<core::FrameIndex> lines;
    std::vector<double> ys;
    for (core::FrameIndex k : r.checked.frames) {
        if (!k.Below(body.GetFrameCount())) continue;
        lines.push_back(k);
        ys.push_back(body.At(k).GetY());
    }
    std::vector<std::size_t> order(lines.size());
    for (std::size_t p = 0; p < order.size(); ++p) order[p] = p;
    // Frames moving up go from the front first, so that none is stopped by a checked
    // frame that is about to move out of its way; moving down, the other way round.
    if (move && !step.copy && step.b > 0) std::reverse(order.begin(), order.end());
    const std::string verb = move ? "Moving" : "Scaling";
    for (std::size_t p : order) {
        const std::optional<core::FrameIndex> j = FrameIndexAtY(h.At(r.appendage), ys[p]);
        if (!j) continue;
        const base::Result<double> res = step.Run(h, r.appendage, *j);
        out.Count(bool(res));
        if (res) continue;
        const std::string k = step.copy ? std::to_string(p) : core::IndexText(lines[p]);
        Report(step.copy ? verb + " Frame[" + k + "]" : verb + " Y location for Frame[" + k + "]", res.Reason());
    }
    return out;
}

Outcome TransformIn(core::Hullform& h, const TransformRequest& r)
{
    const double x = r.x, y = r.y, z = r.z;
    Outcome out;
    // A refused step says why; the other items of a range go on.
    auto report = [&out](const std::string& what, const core::Result& res) {
        out.Count(bool(res));
        if (!res) Report(what, res.Reason());
    };
    if (r.target == Target::Hull) {
        switch (r.operation) {
        case Operation::Scale: report("Scale Hull", h.Scale(x, y, z)); break;
        case Operation::Move: report("Move Hull", h.Move(x, y, z)); break;
        case Operation::Rotate: report("Rotate Hull", h.Rotate(r.angle)); break;
        }
        return out;
    }
    if (r.target == Target::Frame) {
        if (r.operation != Operation::Rotate) return FramesOperation(h, r);
        const std::vector<core::FrameIndex> frames = r.range ? r.checked.frames : std::vector{r.frame};
        for (core::FrameIndex j : frames)
            report("Rotating Frame[" + core::IndexText(j) + "]", h.RotateFrame(r.appendage, j, r.angle));
        return out;
    }
    // Copies go to the end of the list, so the checked indexes stay put.
    const std::vector<core::AppendageIndex> appendages = r.range ? r.checked.appendages : std::vector{r.appendage};
    for (core::AppendageIndex i : appendages) {
        const std::string k = "Appendage[" + core::IndexText(i) + "]";
        switch (r.operation) {
        case Operation::Scale: report("Scaling " + k, h.ScaleAppendage(i, x, y, z, r.copy)); break;
        case Operation::Move: report("Moving " + k, h.MoveAppendage(i, x, y, z, r.copy)); break;
        case Operation::Rotate: report("Rotating " + k, h.RotateAppendage(i, r.angle, r.copy)); break;
        }
    }
    return out;
}

}  // namespace

void TMainForm::Apply(const TransformRequest& request)
{
    // The hull and the selection change as one: a single moved frame stays the current one.
    // The steps' refusals are shown once the change has ended.
    model_.AsOne([&] {
        std::optional<core::FrameIndex> at;
        (void)model_.Reshape([&](core::Hullform& h) {
            const Outcome out = TransformIn(h, request);
            at = out.at;
            return out.done > 0;
        });
        if (at) model_.Select(request.appendage, *at);
    });
}

void TMainForm::Apply(const DeleteRequest& request)
{
    const core::Result done = model_.Reshape([&](core::Hullform& h) {
        if (request.target == Target::Hull) {
            h.Clear();
            return true;
        }
        unsigned deleted = 0;
        // From the last, so that the indexes before stay put.
        auto count = [&](const core::Result& r) {
            // Each item refused is reported, once the change has ended; the others go on.
            if (r) ++deleted;
            else Report("Delete", r.Reason());
        };
        const CheckedElements& c = request.checked;
        if (request.target == Target::Frame)
            for (auto k = c.frames.rbegin(); k != c.frames.rend(); ++k) count(h.DeleteFrame(request.appendage, *k));
        if (request.target == Target::Appendage)
            for (auto k = c.appendages.rbegin(); k != c.appendages.rend(); ++k) count(h.DeleteAppendage(*k));
        return deleted > 0;
    });
    // A delete that could not be made (memory ran out) changed nothing: that is its reason.
    if (!done && done.Reason() != THullModel::kNotChanged) Report("Delete", done.Reason());
}

// The open dialogs show the hull and the selection again after every change.
void TMainForm::ShowInTransformDialog(const HullNotice&)
{
    if (TransformDialog && TransformDialog->Visible()) TransformDialog->UpdateSelectionInfo(true);
}

void TMainForm::ShowInArrayDialog(const HullNotice&)
{
    if (ArrayDialog && ArrayDialog->Visible()) ArrayDialog->FillElementCombo(true);
}

void TMainForm::ShowInSplitDialog(const HullNotice&)
{
    if (SplitDialog && SplitDialog->Visible()) SplitDialog->ShowSelection();
}

}  // namespace app
