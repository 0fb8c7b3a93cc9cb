/*
 * Shows a button or combo box face that opens a drop-down window of tools. The tools and colours
 * live here and are copied into the window's panel each time it opens; a choice there comes back
 * through PanelSelect, which records the index and raises OnSelect. Painting follows state_ while
 * the window is open, and mouseIn_ and mouseDown_ for the pointer.
 */
#include "widgets/flat/Selector.h"

#include <algorithm>

#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"
#include "widgets/flat/FlatUtils.h"
#include "widgets/html/ThemeApi.h"
#include "widgets/html/VersionText.h"

namespace flat {

using namespace platform;

namespace {
constexpr UINT WM_THEMECHANGED = 0x031A;
// Width in pixels of the arrow strip of a split button; painting and the press test both use it,
// so the two change together.
constexpr int kArrowPart = 12;
}  // namespace

TExCustomSelector::TExCustomSelector(TComponent* AOwner)
    : TCustomControl(AOwner), glyph_(std::make_unique<TBitmap>()), glyphHot_(std::make_unique<TBitmap>()),
      glyphDown_(std::make_unique<TBitmap>()), tools_(this)
{
    // OnClick belongs to the main part of a split button only.
    ControlStyle &= ~unsigned(csClickEvents);
    SetBounds(0, 0, 22, 23);
    for (TBitmap* b : {glyph_.get(), glyphHot_.get(), glyphDown_.get()}) b->OnChange = [this](TObject*) { Invalidate(); };
    window_ = new TSelectorDropDownWindow(this, 0);
    // state_ goes back to absUp here and not in HideDropDown, so the face also recovers when the
    // window hides by itself.
    window_->OnHide = [this](TObject*) {
        state_ = absUp;
        Invalidate();
    };
    SetAppearanceStyle(esOffice2003Classic);
}

TExCustomSelector::~TExCustomSelector() = default;

std::string TExCustomSelector::Version() const { return html::VersionText(GetVersionNr()); }

void TExCustomSelector::SetStyle(TExSelectorStyle v)
{
    style_ = v;
    Invalidate();
}

void TExCustomSelector::SetDropDownButton(bool v)
{
    dropDownButton_ = v;
    Invalidate();
}

void TExCustomSelector::SetFlat(bool v)
{
    flat_ = v;
    Invalidate();
}

void TExCustomSelector::SetImages(TImageList* v)
{
    // Refer gets both the old and the new list, so it must run before images_ is overwritten.
    Refer(images_, v);
    images_ = v;
    Invalidate();
}

void TExCustomSelector::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // Once the image list is going away the pointer is dropped, and painting then skips the image.
    if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

// Keeps the wish even when it cannot be met yet: index 3 set while there are no tools leaves
// selectedIndex_ alone, and Loaded asks again with the recorded value. A negative index passes the
// test and means that nothing is selected.
void TExCustomSelector::SetSelectedIndex(int v)
{
    recordedIndex_ = v;
    if (v < tools_.Count()) {
        selectedIndex_ = v;
        Invalidate();
    }
}

void TExCustomSelector::SetButtonsPerRow(TNoOfButtons v) { buttonsPerRow_ = std::clamp(v, 1, 16); }

void TExCustomSelector::Loaded()
{
    TCustomControl::Loaded();
    themed_.Adapt([this] { ThemeAdapt(); }, {this});
    SetSelectedIndex(recordedIndex_);
}

void TExCustomSelector::SetAutoThemeAdapt(bool v)
{
    autoThemeAdapt_ = v;
    if (v && !(ComponentState() & csLoading)) ThemeAdapt();  // a read adapts in Loaded
}

void TExCustomSelector::ThemeAdapt()
{
    switch (html::GetXPColorScheme(html::XPColorSchemeTest::NoVersionCheck)) {
    case 1: SetAppearanceStyle(esOffice2003Blue); break;
    case 2: SetAppearanceStyle(esOffice2003Olive); break;
    case 3: SetAppearanceStyle(esOffice2003Silver); break;
    default: SetAppearanceStyle(esOffice2003Classic); break;
    }
}

// Overwrites the colours assigned below, those set by hand included; BorderDownColor,
// ColorDropDown and PanelBorderSelectedColor are not among them and keep their values.
void TExCustomSelector::SetAppearanceStyle(TExAppearanceStyle s)
{
    appearanceStyle_ = s;
    // Indexed by the style itself, so each style but classic needs its row at its own enum value.
    // Colours run blue, green, red from the high byte down: 0xFDEADA has blue 0xFD and red 0xDA.
    static const struct {
        TColor color, colorTo, borderDropDown;
    } faces[] = {{0xFDEADA, 0xE4AE88, 0x962D00}, {0xECE2E1, 0xB39698, 0x947C7C}, {0xCFF0EA, 0x8CC0B1, 0x5E8D75}};
    if (s == esOffice2003Classic) {
        SetColor(clBtnFace);
        ColorTo = clNone;
        BorderDropDownColor = 0x808080;
        ColorSelected = 0xDED7D6;
        ColorDown = 0xB59584;
        ColorDownTo = clNone;
        ColorHot = 0xD6BEB5;
        ColorHotTo = clNone;
        PanelColorHot = 0xD6BEB5;
        PanelColorDown = 0xDED7D6;
    } else {
        SetColor(faces[s].color);
        ColorTo = faces[s].colorTo;
        BorderDropDownColor = faces[s].borderDropDown;
        ColorSelected = 0x71BFFF;
        ColorDown = 0x087FE8;
        ColorDownTo = 0x7CDAF7;
        ColorHot = 0xDCFFFF;
        ColorHotTo = 0x5BC0F7;
        PanelColorHot = 0xC2EEFF;
        PanelColorDown = 0x6FC0FF;
    }
    ColorSelectedTo = PanelColorHotTo = PanelColorDownTo = clNone;
    BorderColor = clNone;
    BorderHotColor = 0x000000;
    Invalidate();
}

void TExCustomSelector::WndProc(TMessage& m)
{
    if (autoThemeAdapt_ && (m.Msg == WM_THEMECHANGED || m.Msg == CM_SYSFONTCHANGED)) ThemeAdapt();
    TCustomControl::WndProc(m);
}

// ---------------------------------------------------------------- face

void TExCustomSelector::Paint()
{
    if (style_ == ssCombo) {
        PaintComboFace();
        return;
    }
    Canvas()->Font().Assign(*Font());
    if (flat_) PaintButtonFace();
}

void TExCustomSelector::DrawArrow(const TRect& A)
{
    TCanvas* c = Canvas();
    // Centres a triangle 5 pixels wide and 3 high, then moves it one pixel right and down. In the
    // 12 by 23 strip of a default split button x is A.Left + 4 and y is A.Top + 11.
    const int x = A.Left + 1 + (A.Width() - 5) / 2, y = A.Top + 1 + (A.Height() - 3) / 2;
    c->Pen().SetColor(clBlack);
    c->MoveTo(x, y);
    c->LineTo(x + 5, y);
    c->MoveTo(x + 1, y + 1);
    c->LineTo(x + 4, y + 1);
    c->SetPixel(x + 2, y + 2, clBlack);
}

void TExCustomSelector::PaintButtonFace()
{
    TCanvas* c = Canvas();
    const TRect F = Rect(0, 0, Width(), Height());
    // F is the whole face, A the arrow strip and K the room for glyph and caption. At the default
    // width of 22 a split button has K from 0 to 10 and A from 10 to 22.
    const TRect A = dropDownButton_ ? Rect(F.Right - kArrowPart, F.Top, F.Right, F.Bottom) : TRect{};
    const TRect K = dropDownButton_ ? Rect(F.Left, F.Top, A.Left, F.Bottom) : F;
    auto frame = [&](const TRect& r, TColor color) {
        if (color == clNone) return;
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(color);
        c->FrameRect(r);
        c->Brush().SetStyle(bsClear);
    };
    auto separator = [&] {
        c->MoveTo(A.Left, F.Top);
        c->LineTo(A.Left, F.Bottom);
        DrawArrow(A);
    };
    // The open list comes first whatever the pointer does, and with mouseIn_ false the resting
    // face shows even while the button is held.
    if (state_ == absDropDown) {
        FillGradient(c, Color(), ColorTo, false, F, 16);
        frame(F, BorderDropDownColor);
        DrawGlyphAndCaption(glyph_.get(), K);
        if (dropDownButton_) DrawArrow(A);
    } else if (!mouseIn_) {
        FillGradient(c, Color(), ColorTo, false, F, 16);
        frame(F, BorderColor);
        DrawGlyphAndCaption(glyph_.get(), K);
        if (dropDownButton_) separator();
    } else if (mouseDown_) {
        // The hot face goes over everything first and the pressed fill then covers K alone, so the
        // arrow strip stays hot. That fill also runs over the border, which is why frame is called
        // again.
        if (dropDownButton_) {
            FillGradient(c, ColorHot, ColorHotTo, false, F, 16);
            frame(F, BorderHotColor);
            separator();
        }
        FillGradient(c, ColorDown, ColorDownTo, false, K, 16);
        frame(F, BorderDownColor);
        DrawGlyphAndCaption(glyphDown_->Empty() ? glyph_.get() : glyphDown_.get(), K);
    } else {
        FillGradient(c, ColorHot, ColorHotTo, false, F, 16);
        frame(F, BorderHotColor);
        DrawGlyphAndCaption(glyphHot_->Empty() ? glyph_.get() : glyphHot_.get(), K);
        if (dropDownButton_) separator();
    }
}

void TExCustomSelector::PaintComboFace()
{
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    const TRect F = Rect(0, 0, Width(), Height());
    const TRect B = Rect(F.Right - 13, F.Top + 1, F.Right - 1, F.Bottom - 1);
    const TRect K = Rect(F.Left, F.Top, B.Left, F.Bottom);
    // Also draws the line at the left edge of the arrow box, so it has to follow the gradient,
    // which would cover it.
    auto frame = [&](TColor color) {
        if (color == clNone) return;
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(color);
        c->FrameRect(F);
        c->Brush().SetStyle(bsClear);
        c->Pen().SetColor(color);
        c->MoveTo(B.Left, F.Top);
        c->LineTo(B.Left, F.Bottom);
    };
    c->Pen().SetColor(clWhite);
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(clWhite);
    c->Rectangle(F);
    if (state_ == absDropDown) {
        FillGradient(c, ColorDown, ColorDownTo, false, B, 16);
        frame(BorderDownColor);
        DrawGlyphAndCaption(glyph_.get(), K);
    } else if (!mouseIn_) {
        FillGradient(c, Color(), ColorTo, false, Rect(B.Left, B.Top, B.Right, B.Bottom - 1), 16);
        frame(BorderColor);
        DrawGlyphAndCaption(glyph_.get(), K);
    } else {
        // Pressed with the list closed looks as hot does.
        FillGradient(c, ColorHot, ColorHotTo, false, B, 16);
        frame(BorderHotColor);
        DrawGlyphAndCaption(glyphHot_->Empty() ? glyph_.get() : glyphHot_.get(), K);
    }
    DrawArrow(B);
}

// Returns where the caption may start, 0 when nothing was drawn. With a caption, a 16 by 16 glyph
// on a face 60 by 23 goes to (2, 3) and the caption starts at 20. Positions count from (0, 0) and
// not from R's corner, so R must begin there, as K does.
int TExCustomSelector::DrawGlyph(TBitmap* Bitmap, TRect R)
{
    if (!Bitmap || Bitmap->Empty()) return 0;
    const int w = Bitmap->Width(), h = Bitmap->Height();
    const int y = (R.Height() - h) / 2;
    const int x = Caption().empty() ? (R.Width() - w) / 2 : 2;
    if (w >= R.Width()) return 0;
    DrawTransparentBmp(Canvas(), x, y, Bitmap, Bitmap->TransparentColor());
    return x + w + 2;
}

void TExCustomSelector::DrawSelectedImage(TRect R, bool magentaBack)
{
    if (!images_ || selectedIndex_ < 0 || selectedIndex_ >= tools_.Count()) return;
    TBitmap image(images_->Width(), images_->Height());
    // The fill has to be there before the image: tmAuto takes the transparent colour from the
    // bitmap itself, so the background can drop out when it is stretched onto the face.
    image.Canvas()->Brush().SetColor(magentaBack ? TColor(0xFF00FF) : Color());
    image.Canvas()->FillRect(Rect(0, 0, image.Width(), image.Height()));
    images_->Draw(image.Canvas(), 0, 0, tools_.Items(selectedIndex_)->ImageIndex);
    image.SetTransparentMode(platform::tmAuto);
    image.SetTransparent(true);
    InflateRect(R, -2, -2);
    Canvas()->StretchDraw(R, &image);
}

void TExCustomSelector::DrawGlyphAndCaption(TBitmap* Bitmap, TRect R)
{
    TCanvas* c = Canvas();
    // The bitmap passed in is left aside in combo style: the selected tool's image is drawn
    // instead, and only with an empty caption.
    if (style_ == ssCombo) {
        if (selectedIndex_ >= 0 && selectedIndex_ < tools_.Count() && Caption().empty() && images_ &&
            tools_.Items(selectedIndex_)->ImageIndex >= 0)
            DrawSelectedImage(R, false);
        return;
    }
    if ((!Bitmap || Bitmap->Empty()) && Caption().empty() && selectedIndex_ >= 0 && images_) DrawSelectedImage(R, true);
    TRect text = R;
    if (Bitmap && !Bitmap->Empty()) text.Left = DrawGlyph(Bitmap, R);
    if (!Caption().empty()) {
        c->Brush().SetStyle(bsClear);
        DrawText(c->Handle(), Caption(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
}

// ---------------------------------------------------------------- mouse and keys

void TExCustomSelector::CMMouseEnter(TMessage& m)
{
    TCustomControl::CMMouseEnter(m);
    if (flat_ && !mouseIn_ && Enabled() && !GetCaptureControl()) {
        mouseIn_ = true;
        Invalidate();
    }
    if (OnMouseEnter) OnMouseEnter(this);
}

void TExCustomSelector::CMMouseLeave(TMessage& m)
{
    TCustomControl::CMMouseLeave(m);
    if (flat_ && mouseIn_ && Enabled()) {
        mouseIn_ = false;
        Invalidate();
    }
    if (OnMouseLeave) OnMouseLeave(this);
}

void TExCustomSelector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    mouseDown_ = true;
    // A split button reacts by part: at a width of 22, X from 11 on opens the list and anything
    // less is the main part. A combo opens it from anywhere.
    if (style_ == ssButton) {
        if (dropDownButton_ && X > Width() - kArrowPart)
            PopupBtnDown();
        else
            ButtonDown();
    } else {
        PopupBtnDown();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TExCustomSelector::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    mouseDown_ = false;
    // The constructor takes csClickEvents out of the style, so Click is raised here by hand.
    if (dropDownButton_ && style_ == ssButton && X < Width() - 8) Click();
    Invalidate();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TExCustomSelector::KeyDown(Word& Key, TShiftState Shift)
{
    // The base class goes first: Key is passed by reference, so a handler that sets it to 0 keeps
    // the keys below from acting.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK_F2) DoDropDown();
    // Escape closes an open drop-down from the button as well.
    if (Key == VK_ESCAPE && window_ && window_->Visible()) HideDropDown();
}

void TExCustomSelector::CMFontChanged(TMessage& m)
{
    TCustomControl::CMFontChanged(m);
    Invalidate();
}

void TExCustomSelector::CMTextChanged(TMessage& m)
{
    TCustomControl::CMTextChanged(m);
    Invalidate();
}

void TExCustomSelector::PopupBtnDown() { DoDropDown(); }

// A plain button toggles the list. A split one does not open it but reports the panel's present
// choice again, or -1 and null when there is no panel.
void TExCustomSelector::ButtonDown()
{
    if (!dropDownButton_) {
        DoDropDown();
        return;
    }
    if (OnSelect) {
        TExSelectorPanel* p = GeneralPanel();
        if (!p) {
            OnSelect(this, -1, nullptr);
        } else {
            const int i = p->ItemIndex();
            OnSelect(this, i, i >= 0 && i < tools_.Count() ? tools_.Items(i) : nullptr);
        }
    }
    Invalidate();
}

// ---------------------------------------------------------------- drop-down

void TExCustomSelector::DoDropDown()
{
    if (!window_) return;
    if (window_->Visible()) {
        HideDropDown();
        return;
    }
    // The panel must be filled before SetWindowSize, and the size settled before Height() decides
    // where the window goes.
    SetSelectorPanel();
    window_->SetWindowSize();
    const TRect work = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 800, 600);
    const TPoint p = ClientToScreen(Point(0, Height()));
    // Only the height decides the side. With the work area ending at 600 and the button's bottom
    // at 500, a window 97 high opens below (599 is under 600) and one 98 high opens above.
    if (window_->Height() + p.Y + 2 < work.Bottom) {
        window_->SetBounds(p.X, p.Y - 1, window_->Width(), window_->Height());
        window_->ShownAbove = false;
    } else {
        window_->SetBounds(p.X, p.Y - Height() - window_->Height() + 1, window_->Width(), window_->Height());
        window_->ShownAbove = true;
    }
    window_->Combo = style_ == ssCombo;
    state_ = absDropDown;
    window_->Show();
    Invalidate();
}

void TExCustomSelector::HideDropDown()
{
    if (window_) window_->Hide();
}

// Makes the panel on first use and refills it at each opening, so changes to the tools or colours
// here appear the next time the list opens, not in one already open.
void TExCustomSelector::SetSelectorPanel()
{
    if (!window_) return;
    if (!generalPanel_) {
        generalPanel_ = new TExSelectorPanel(window_);
        generalPanel_->SetParent(window_);
    }
    TExSelectorPanel* p = generalPanel_;
    p->WindowBorderColor = BorderDropDownColor;
    p->OnShouldHide = [this](TObject*) { HideDropDown(); };
    p->OnSelect = [this](TObject*) { PanelSelect(); };
    p->OnHotTool = [this](TObject*, int h) {
        if (OnHotTool) OnHotTool(this, h);
    };
    if (OnDrawTool)
        p->OnDrawItem = [this, p](TObject*, int i, TRect R) { OnDrawTool(this, p->Canvas(), i, R); };
    else
        p->OnDrawItem = nullptr;
    p->SetColor(ColorDropDown);
    p->ColorTo = ColorDropDownTo;
    p->BorderColor = BorderColor;
    p->BorderDownColor = BorderDownColor;
    p->BorderHotColor = BorderHotColor;
    p->BorderSelectedColor = PanelBorderSelectedColor;
    p->ColorDown = PanelColorDown;
    p->ColorDownTo = PanelColorDownTo;
    p->ColorHot = PanelColorHot;
    p->ColorHotTo = PanelColorHotTo;
    p->ColorSelected = ColorSelected;
    p->ColorSelectedTo = ColorSelectedTo;
    p->Images = images_;
    // The panel works on copies: the old ones are cleared first, or tools would pile up with each
    // opening. A new field of TExSelectorItem must be copied here to reach the list.
    p->Items().Clear();
    for (int i = 0; i < tools_.Count(); ++i) {
        const TExSelectorItem* t = tools_.Items(i);
        TExSelectorItem* item = p->Items().Add();
        item->Caption = t->Caption;
        item->CaptionAlignment = t->CaptionAlignment;
        item->ImageIndex = t->ImageIndex;
        item->Hint = t->Hint;
        item->Value = t->Value;
        item->Enable = t->Enable;
        item->ItemType = t->ItemType;
        item->BackGroundColor = t->BackGroundColor;
    }
    // Going through -1 makes the next call a change even when the same tool was selected last
    // time.
    p->SetItemIndex(-1);
    p->SetItemIndex(selectedIndex_);
    p->ButtonsPerRow = buttonsPerRow_;
    p->SetItemsPosition();
    SetPanel(p);
}

void TExCustomSelector::SetPanel(TExCustomSelectorPanel* p)
{
    // One panel shows in the window at a time.
    for (int i = 0; i < window_->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TExCustomSelectorPanel*>(window_->Controls(i)); other && other != p)
            other->Hide();
    panel_ = p;
    window_->SelectorPanel = p;
    p->SetLeft(0);
    p->SetTop(0);
    p->Show();
}

// Both indexes are stored before the event, so an OnSelect handler that reads the selection finds
// the new one.
void TExCustomSelector::PanelSelect()
{
    if (TExSelectorPanel* p = GeneralPanel()) selectedIndex_ = recordedIndex_ = p->ItemIndex();
    OnToolSelect();
}

void TExCustomSelector::OnToolSelect()
{
    TExSelectorPanel* p = GeneralPanel();
    if (!OnSelect || !p) return;
    const int i = p->ItemIndex();
    // The item handed out comes from tools_, not from the panel's copies, and is null when the
    // index lies outside the tools.
    OnSelect(this, i, i >= 0 && i < tools_.Count() ? tools_.Items(i) : nullptr);
}

}  // namespace flat
