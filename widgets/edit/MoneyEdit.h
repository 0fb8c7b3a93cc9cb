#pragma once
// Number edits with a drop-down calculator: a stay-on-top window of buttons that works
// on the edit's text, chaining operators strictly left to right. TMoneyEdit sits on the
// plain edit, TExMoneyEdit on the typed edit.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls/Buttons.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "widgets/edit/ExEdit.h"

namespace edit {

class TCalculatorLook : public platform::TPersistent {
public:
    // Copies the bitmap, the sizes, the colours, the font and Flat from another look; any
    // other source does nothing.
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    std::shared_ptr<platform::TBitmap> ButtonBkg;  // empty: none
    int ButtonWidth = 24, ButtonHeight = 24;
    platform::TColor ButtonColor = platform::clSilver, Color = platform::clWhite;
    platform::TFont Font;
    bool Flat = false;
};

// Captions of the extra buttons 1 to 4 in the calculator's sixth column; an empty
// caption has no button.
class TExtraButtons : public platform::TPersistent {
public:
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    std::string Extra1, Extra2, Extra3, Extra4;
    // Caption n (1..4); empty for other numbers.
    const std::string& Caption(int n) const;
    bool Any() const { return !(Extra1.empty() && Extra2.empty() && Extra3.empty() && Extra4.empty()); }
};

using TExtraButtonClickEvent = std::function<void(platform::TObject* Sender, int idx, double& value)>;

// The calculator window: buttons in a grid, their cells painted in ButtonColor.
class TTabForm : public platform::TForm {
public:
    using TForm::TForm;
    int ButtonWidth = 24, ButtonHeight = 24;
    platform::TColor ButtonColor = platform::clSilver;
    // The extra-column flags, numbered 1 to 4: other numbers are not stored and read false.
    void SetEx(int n, bool on);
    bool GetEx(int n) const;
    void Paint() override;

private:
    std::array<bool, 4> ex_{};
};

// The calculator of one edit: its window, its running value and its keys.
class TCalculator {
public:
    // The edit's text as the calculator reads and writes it, and how a result is shown.
    struct Host {
        platform::TWinControl* Edit = nullptr;
        std::function<std::string()> Text;
        std::function<void(const std::string&)> SetText;
        std::function<void(double)> ShowValue;
        std::function<void()> AfterButton;  // the typed edit marks itself modified
        bool Typed = false;                 // digits work on the value (with a decimal divisor)
        std::function<double()> Value;
        std::function<void()> CalcChange;  // first on every button click and key press
        TExtraButtonClickEvent ExtraButtonClick;
    };
    explicit TCalculator(Host host);
    ~TCalculator();

    TCalculatorLook Look;
    TExtraButtons Extra;

    void ShowCalculator();
    void HideCalculator();
    bool Showing() const { return form_ != nullptr; }
    TTabForm* Form() const { return form_; }
    // The button with this tag (0..18, extra 19..22) while the calculator is open.
    platform::TSpeedButton* Button(int tag) const;
    // The action of the button with this tag; Sender is the clicked button.
    void NumButtonClick(int tag, platform::TObject* Sender = nullptr);
    void FormKeyPress(char key);
    void FormKeyDown(platform::Word key);
    // The drop button was clicked: opens unless the click just closed it.
    bool ShouldOpen();

    // The running value: accumulator, pending operator (-1 none, 0 add, 1 multiply,
    // 2 subtract, 3 divide), new-entry flag, and the error of a division by zero.
    double Accumulator = 0;
    int Pending = 0;
    bool NewEntry = false;
    bool Error = false;
    int DecimalDivisor = 0;
    // An operator waits for its second number.
    bool Chained = false;

    void docalc();  // the pending operator on the number shown
    void doeq();
    void doperc();
    void doplus();
    void domin();
    void domul();
    void dodiv();
    void Clear();
    // The edit's own C key: the text 0 and a new entry; the accumulator stays.
    void ClearEntry();
    // A digit typed in the edit began a new entry.
    void EntryTyped();
    void Digit(int d);     // the calculator's digit button
    void TypeDigit(char d);  // a digit typed: works on the text
    void Sign();
    void Decimal();
    // Applies a waiting operator to the number shown (one without a second number is
    // dropped), so that the text is the value: leaving the edit and reading it call this.
    void Finish();

    // The text as a number, thousand separators left out; 0 when it does not convert. The
    // edits' values read it so.
    double Number() const;
    // An empty text becomes 0, the caret after it; the running calculation stays.
    void EmptyToZero();

private:
    void Operator(int op);
    void BuildCalculator(TTabForm* form);
    void FormDeactivate(platform::TObject* Sender);

    Host host_;
    TTabForm* form_ = nullptr;
    std::array<platform::TSpeedButton*, 23> buttons_{};
    bool reopenGuard_ = false;
};

// The drop button: gives the focus to its edit, then clicks.
class TDropCalculatorButton : public platform::TSpeedButton {
public:
    using TSpeedButton::TSpeedButton;
    platform::TWinControl* FocusControl = nullptr;
    void Click() override;
};

class TMoneyEdit : public platform::TCustomEdit {
public:
    explicit TMoneyEdit(platform::TComponent* AOwner);
    ~TMoneyEdit() override;

    // The value shown, after a waiting operator is applied.
    double GetValue() const;
    void SetValue(double v);
    TCalculator& Calculator() { return *calc_; }
    TDropCalculatorButton* DropButton() const { return button_; }
    bool EditorEnabled() const { return editorEnabled_; }
    void SetEditorEnabled(bool v);
    // The calculator's look and the captions of its extra buttons; setting copies them.
    TCalculatorLook& CalculatorLook() { return calc_->Look; }
    void SetCalculatorLook(const TCalculatorLook& look);
    TExtraButtons& ExtraButtons() { return calc_->Extra; }
    void SetExtraButtons(const TExtraButtons& buttons) { calc_->Extra = buttons; }
    TExtraButtonClickEvent OnExtraButtonClick;
    void ShowCalculator() { calc_->ShowCalculator(); }
    void HideCalculator() { calc_->HideCalculator(); }
    platform::TNotifyEvent OnClickBtn;
    virtual void BtnClick(platform::TObject* Sender);
    virtual std::uint32_t GetVersionNr() const { return 0x01010000; }
    // The nearest form around control: the control itself when it is one.
    virtual platform::TCustomForm* GetParentForm(platform::TControl* control);
    // Runs first on every calculator button click and calculator key press.
    virtual void CalcChange() {}
    std::string GetVersion() const;
    void GetPublished(platform::TPropertyList& L) override;
    void SetEditRect();
    int GetMinHeight();

    void KeyDown(platform::Word& Key, platform::TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void WMCut(platform::TMessage& m) override;
    void WMPaste(platform::TMessage& m) override;
    void WMSize(platform::TWMSize& m) override;
    void WMKillFocus(platform::TWMKillFocus& m) override;
    void CMExit(platform::TMessage& m) override;

protected:
    void CreateWnd() override;

private:
    std::unique_ptr<TCalculator> calc_;
    TDropCalculatorButton* button_;
    bool editorEnabled_ = true;
};

class TExMoneyEdit : public TExEdit {
public:
    explicit TExMoneyEdit(platform::TComponent* AOwner);
    ~TExMoneyEdit() override;

    // The value shown, after a waiting operator is applied.
    double GetValue();
    void SetValue(double v);
    TCalculator& Calculator() { return *calc_; }
    TDropCalculatorButton* DropButton() const { return button_; }
    bool EditorEnabled() const { return editorEnabled_; }
    void SetEditorEnabled(bool v);
    void SetButtonCaption(const std::string& s);
    void SetButtonHint(const std::string& s);
    void GetPublished(platform::TPropertyList& L) override;
    // The calculator's look and the captions of its extra buttons; setting copies them.
    TCalculatorLook& CalculatorLook() { return calc_->Look; }
    void SetCalculatorLook(const TCalculatorLook& look);
    TExtraButtons& ExtraButtons() { return calc_->Extra; }
    void SetExtraButtons(const TExtraButtons& buttons) { calc_->Extra = buttons; }
    TExtraButtonClickEvent OnExtraButtonClick;
    void ShowCalculator() { calc_->ShowCalculator(); }
    void HideCalculator() { calc_->HideCalculator(); }
    platform::TNotifyEvent OnClickBtn;
    std::uint32_t GetVersionNr() const override { return 0x01010001; }
    virtual void BtnClick(platform::TObject* Sender);
    virtual platform::TCustomForm* GetParentForm(platform::TControl* control);
    virtual void CalcChange() {}
    void SetEditRect();

    void KeyDown(platform::Word& Key, platform::TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void WMCut(platform::TMessage& m) override;
    void WMPaste(platform::TMessage& m) override;
    void WMSize(platform::TWMSize& m) override;
    void WMKillFocus(platform::TWMKillFocus& m) override;
    void CMExit(platform::TMessage& m) override;
    void Loaded() override;
    void LoadingChanged(bool Loading) override;

protected:
    void CreateWnd() override;
    void SetFlatRect(bool flat) override;

private:
    std::unique_ptr<TCalculator> calc_;
    TDropCalculatorButton* button_;
    bool editorEnabled_ = true;
    bool readOnlyRead_ = false;  // a read gave ReadOnly: EditorEnabled leaves it as read
};

}  // namespace edit
