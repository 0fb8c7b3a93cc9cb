/*
 * Declares a single-line masked edit that carries its own attached label, focus and modified
 * colours and a flat border look. The work is split between two helper members: label_ holds the
 * settings of the caption beside the edit, and look_ holds the flags that flat drawing and mouse
 * tracking share. Simple getters read straight from those helpers, so the edit keeps no second
 * copy that could drift. Plain public fields can change without the edit hearing of it, while
 * settings with a setter go through code that can react. During loading, Loading() is true and the
 * final look is settled in Loaded.
 */
#pragma once
// A masked edit with the typed edit's label, focus colours and flat look.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls/Mask.h"
#include "widgets/edit/EditFlatLook.h"
#include "widgets/edit/EditLabel.h"

namespace edit {

using TMaskCompleteEvent = std::function<void(platform::TObject* Sender, const std::string& value, bool& accept)>;

class TExMaskEdit : public platform::TMaskEdit {
public:
    explicit TExMaskEdit(platform::TComponent* AOwner);
    ~TExMaskEdit() override;

    bool AutoFocus = false;
    bool AutoTab = true;
    bool ReturnIsTab = true;
    // FocusColor starts equal to normalColor_ (both clWindow), so with the defaults the two
    // background colours do not differ.
    platform::TColor FocusColor = platform::clWindow;
    platform::TColor FocusFontColor = platform::clBlack;
    platform::TColor ModifiedColor = platform::clRed;
    bool ShowModified = false;
    bool SelectFirstChar = false;
    bool CanUndo = false;
    bool FlatParentColor = true;
    // The handler answers through accept, which it gets by reference. The event may be unset, and
    // calling an empty std::function throws, so test it first.
    TMaskCompleteEvent OnMaskComplete;

    platform::TAlignment Alignement() const { return alignement_; }
    void SetAlignement(platform::TAlignment a);  // re-creates the window
    std::string LabelCaption() const { return label_.Caption(); }
    void SetLabelCaption(const std::string& s);
    TLabelPosition LabelPosition() const { return label_.Position; }
    void SetLabelPosition(TLabelPosition p);
    int LabelMargin() const { return label_.Margin; }
    void SetLabelMargin(int m);
    bool LabelTransparent() const { return label_.Transparent; }
    void SetLabelTransparent(bool v);
    bool LabelAlwaysEnabled() const { return label_.AlwaysEnabled; }
    void SetLabelAlwaysEnabled(bool v);
    // The font is handed out for change in place, which the edit does not notice; the label keeps
    // its old position until LabelFontChanged is called.
    platform::TFont* LabelFont() { return label_.Font(); }
    // After a change of LabelFont.
    void LabelFontChanged() { label_.Place(); }
    platform::TLabel* Label() const { return label_.Label(); }

    bool Flat() const { return look_.flat; }
    void SetFlat(bool v);
    void SetFlatLineColor(platform::TColor c);
    void SetSoftBorder(bool v);
    void SetFocusBorder(bool v);
    // Drawn from the next paint on.
    void SetBorder3D(bool v) { look_.border3D = v; }
    platform::TColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(platform::TColor c);
    bool MouseInside() const { return look_.mouseInside; }
    // A reference into this edit, not a snapshot: it follows later changes and must not outlive
    // the control.
    const TFlatLook& FlatLook() const { return look_; }
    void GetPublished(platform::TPropertyList& L) override;

    // Also the normal colour (while loading, the load-time colour).
    void SetColor(platform::TColor c) override;
    void SetEnabled(bool e) override;
    void SetVisible(bool v) override;
    void SetBounds(int l, int t, int w, int h) override;
    void SetParent(platform::TWinControl* p) override;
    // A label a refused read made goes with it.
    std::function<void()> KeepBeyondSettings() override
    {
        // The base class's restore function is made first and passed in, so the one returned
        // covers both the edit and its label.
        return label_.KeepAbsence(platform::TMaskEdit::KeepBeyondSettings());
    }
    bool GetModified() const { return Modified(); }
    void SetModifiedFlag(bool v);
    // The end of loading: colours, border and flat look taken, the label placed.
    void Loaded() override;
    // While read from a form, or while Loaded applies the flat look.
    bool Loading() const { return ComponentState() & csLoading; }

    virtual std::uint32_t GetVersionNr() const { return 0x02060201; }
    std::string GetVersion() const;

    void CreateParams(platform::TCreateParams& params) override;
    void CreateWnd() override;
    // Key is a reference here and in the two handlers below, so a change made to it is seen by the
    // caller.
    void KeyDown(platform::Word& Key, platform::TShiftState Shift) override;
    void KeyUp(platform::Word& Key, platform::TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void WMSetFocus(platform::TWMSetFocus& m) override;
    void WMKillFocus(platform::TWMKillFocus& m) override;
    void CMEnter(platform::TMessage& m) override;
    void CMMouseEnter(platform::TMessage& m) override;
    void CMMouseLeave(platform::TMessage& m) override;
    void WMSize(platform::TWMSize& m) override;

protected:
    void PaintWindow(platform::HDC dc) override;

private:
    void SetTextArea();

    // Sole store of the label settings; the getters above read it directly.
    TAttachedLabel label_;
    platform::TAlignment alignement_ = platform::taLeftJustify;
    TFlatLook look_;
    platform::TColor normalColor_ = platform::clWindow;
    platform::TColor normalFontColor_ = platform::clWindowText, disabledColor_ = platform::clSilver;
    platform::TBorderStyle savedBorder_ = platform::bsSingle;
    std::string focusInText_;
};

}  // namespace edit
