// Colour button, flat combo box and the colour dialog of the chart's editors.
#include "widgets/chart/ChartColorButton.h"

#include "platform/forms/Dialogs.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "widgets/chart/ChartCanvas3D.h"

namespace chart {

using namespace platform;

// The width and height here are what SymbolRectangle works from until the button is resized.
TChartButton::TChartButton(TComponent* owner) : TButton(owner) { SetBounds(Left(), Top(), 75, 25); }

// Measured from the right edge and in quarters of the height, so the symbol follows a resize. At
// 75 by 25, q is 6 and the result is left 56, top 7, right 69, bottom 19.
TRect TChartButton::SymbolRectangle() const
{
    const int h = Height(), q = h / 4;
    return {Width() - 19, h - 3 * q, Width() - 6, h - q};
}

void TChartButton::LinkProperty(TObject* instance, const TColorProperty& property)
{
    // Only the pointer is kept, with no ownership taken. A null instance also drops the accessors,
    // so whatever they captured is released.
    instance_ = instance;
    property_ = instance ? property : TColorProperty{};
    Invalidate();
}

void TChartButton::Paint()
{
    // The base draws the button first, and the symbol then goes on top of it.
    TButton::Paint();
    TChartCanvas3D c;
    c.SetUseBuffer(false);
    c.InitWindow(Canvas(), nullptr, clBtnFace, false, ClientRect());
    c.ResetState();
    DrawSymbol(c);
}

void TChartButton::SetText(const std::string& s)
{
    TButton::SetText(s);
    Invalidate();
}

void TChartButton::SetEnabled(bool v)
{
    TButton::SetEnabled(v);
    Repaint();
}

TColor TButtonColor::SymbolColor() const
{
    // The callback wins over the linked property, and the button's own colour serves only when
    // neither can answer.
    if (GetColorProc) return GetColorProc();
    if (instance_ && property_.Get) return TColor(ColorToRGB(property_.Get()));
    return own_;
}

void TButtonColor::SetSymbolColor(TColor c)
{
    if (instance_ && property_.Set) property_.Set(c);
    else own_ = c;
}

void TButtonColor::DrawSymbol(TCanvas3D& canvas)
{
    const TColor c = SymbolColor();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(c);
    // With no colour there is no swatch at all, just the plain button.
    if (c == clNone) return;
    // A disabled button keeps its filled swatch but loses the outline.
    if (!Enabled()) canvas.Pen().SetStyle(psClear);
    canvas.Rectangle(SymbolRectangle());
}

void TButtonColor::Click()
{
    TColor k = SymbolColor();
    // Cancelling or choosing the same colour ends here, so the base Click runs only after a real
    // change.
    if (!EditColorDialog(this, k)) return;
    // Stored before the base Click, so code run from there already reads the new colour.
    SetSymbolColor(k);
    Repaint();
    TButton::Click();
}

// ---------------------------------------------------------------- flat combo box

TComboFlat::TComboFlat(TComponent* owner) : TComboBox(owner)
{
    SetStyle(csDropDownList);
    SetItemHeight(13);
    SetBounds(Left(), Top(), Width(), 21);
}

// Answered without a window: asking makes none.
int TComboFlat::DropDownWidth() { return int(Perform(CB_GETDROPPEDWIDTH)); }

void TComboFlat::SetDropDownWidth(int w) { Perform(CB_SETDROPPEDWIDTH, WPARAM(w)); }

void TComboFlat::AddItem(const std::string& text, TObject* object) { Items().AddObject(text, object); }

void TComboFlat::CMMouseEnter(TMessage& m)
{
    TComboBox::CMMouseEnter(m);
    mouseOver_ = true;
    Repaint();
}

void TComboFlat::CMMouseLeave(TMessage& m)
{
    TComboBox::CMMouseLeave(m);
    mouseOver_ = false;
    Repaint();
}

void TComboFlat::WMSetFocus(TWMSetFocus& m)
{
    TComboBox::WMSetFocus(m);
    mouseOver_ = false;
    Repaint();
}

void TComboFlat::WMKillFocus(TWMKillFocus& m)
{
    TComboBox::WMKillFocus(m);
    mouseOver_ = false;
    Repaint();
}

void TComboFlat::Paint()
{
    TComboBox::Paint();
    // With the mouse over it or the focus in it, the box keeps the base class's normal look.
    if (mouseOver_ || Focused()) return;
    TCanvas& c = *Canvas();
    c.Brush().SetStyle(bsClear);
    TRect r = ClientRect();
    c.Pen().SetColor(clBtnFace);
    c.Rectangle(r);
    // A second frame one pixel further in, so a border two pixels thick is painted over.
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    c.Rectangle(r);
    // With a width of 100 and a scroll bar of 17, the right edge is now 99 and the left becomes
    // 80.
    r.Left = r.Right - GetSystemMetrics(SM_CXVSCROLL) - 2;  // the drop-down button
    ++r.Top;
    --r.Bottom;
    c.Pen().SetColor(clWindow);
    c.Rectangle(r);
    c.MoveTo(r.Right - 2, r.Top);
    c.LineTo(r.Right - 2, r.Bottom);
}

// ---------------------------------------------------------------- colour dialog

std::vector<std::string>& ChartCustomEditColors()
{
    // Built on the first call and shared from then on, so callers get a reference to the same
    // list.
    static std::vector<std::string> colours;
    return colours;
}

TColor EditColor(TComponent* owner, TColor color)
{
    TColorDialog d(owner);
    d.Color = color;
    d.CustomColors = ChartCustomEditColors();
    // A cancelled dialog hands back the colour it was given and leaves the remembered custom
    // colours alone.
    if (!d.Execute()) return color;
    ChartCustomEditColors() = d.CustomColors;
    return d.Color;
}

bool EditColorDialog(TComponent* owner, TColor& color)
{
    const TColor n = EditColor(owner, color);
    // Cancelling and confirming the same colour look alike here: both give false and leave the
    // caller's colour untouched.
    if (n == color) return false;
    color = n;
    return true;
}

}  // namespace chart
