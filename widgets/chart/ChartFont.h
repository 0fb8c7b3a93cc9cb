/*
 * Keeps the look of chart elements as values behind setters. The inline setters of the shadow and
 * gradient classes hand the field and the new value to Set, which stores it and calls OnChange
 * when StoreChanged returns true. Values with a declared range pass through CheckSetting before
 * that. The font owns a gradient, an outline and a shadow as optional parts, which stay null until
 * a getter asks for them, so testing for a part and fetching it are different calls with different
 * effects.
 */
#pragma once
// Shadows, colour gradients and chart fonts: the settings objects that give chart
// elements their look.
#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"
#include "widgets/chart/ChartCanvas.h"
#include "widgets/chart/ChartStreamDefaults.h"

namespace chart {

class TChartHiddenPen;

// The chart font's name and size when a chart element is made.
extern std::string GetDefaultFontName;
// Both defaults are variables, not functions, in spite of their names: they are read and assigned
// without parentheses.
extern int GetDefaultFontSize;

class TChartShadow : public platform::TPersistent, public TStreamDefaults {
public:
    explicit TChartShadow(platform::TNotifyEvent change = {});
    void Assign(const platform::TPersistent& source) override;
    // Without a twin, a setting is written when it leaves its default.
    void GetPublished(platform::TPropertyList& L) override;

    TColor Color() const { return color_; }
    void SetColor(TColor v) { Set(color_, v); }
    // An offset in pixels: a smooth shadow draws a line per pixel of it.
    static constexpr TSettingRange SizeRange{-10000, 10000};
    int HorizSize() const { return horizSize_; }
    // The comma operator finishes CheckSetting before Set starts, so an exception from the check
    // leaves the field as it was and OnChange uncalled. The other ranged setters rely on the same
    // order.
    void SetHorizSize(int v) { CheckSetting(v, SizeRange), Set(horizSize_, v); }
    int VertSize() const { return vertSize_; }
    void SetVertSize(int v) { CheckSetting(v, SizeRange), Set(vertSize_, v); }
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool v) { Set(smooth_, v); }
    TChartTransparency Transparency() const { return transparency_; }
    void SetTransparency(TChartTransparency v) { CheckSetting(v, kTransparencyRange), Set(transparency_, v); }
    // The comparison is signed, not by distance: offsets of -8 and 3 give 3, and -8 and -3 give
    // -3.
    int Size() const { return std::max(horizSize_, vertSize_); }
    void SetSize(int v);
    // These two are members of the object, not constants, so two shadows can have different
    // defaults. Assigning them changes neither the current offsets nor the colour, and raises no
    // OnChange.
    int DefaultSize = 0;
    TColor DefaultColor = platform::clSilver;

    bool PrepareCanvas(TCanvas3D& canvas, const TRect& r, int z = 0);
    void FinishBlending(TCanvas3D& canvas);
    void Draw(TCanvas3D& canvas, const TRect& r, int z = 0);
    void DrawEllipse(TCanvas3D& canvas, const TRect& r, int z = 0);

    platform::TNotifyEvent OnChange;

private:
    template <class T>
    void Set(T& f, T v)
    {
        // StoreChanged stands first so that the value is stored even when no handler is set. T is
        // deduced from both arguments, so the field and the value must have exactly the same type.
        if (StoreChanged(f, v) && OnChange) OnChange(this);
    }
    TColor color_ = platform::clSilver;
    int horizSize_ = 0;
    bool smooth_ = true;
    TChartTransparency transparency_ = 0;
    int vertSize_ = 0;
    TChartBlend* blend_ = nullptr;
};

class TCustomChartGradient : public platform::TPersistent, public TStreamDefaults {
public:
    explicit TCustomChartGradient(platform::TNotifyEvent change = {});
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;

    // Per cent: 50 runs the colours evenly.
    static constexpr TSettingRange BalanceRange{0, 100};
    static constexpr TSettingRange RadialRange{-100000, 100000};
    int Balance() const { return balance_; }
    void SetBalance(int v) { CheckSetting(v, BalanceRange), Set(balance_, v); }
    TGradientDirection Direction() const { return direction_; }
    void SetDirection(TGradientDirection v) { Set(direction_, v); }
    TColor EndColor() const { return endColor_; }
    void SetEndColor(TColor v) { Set(endColor_, v); }
    TColor StartColor() const { return startColor_; }
    void SetStartColor(TColor v) { Set(startColor_, v); }
    // midColor_ counts only while middle_ is set. With the flag off the getter answers clNone
    // whatever colour the field holds, so code that needs the effective colour must come through
    // here.
    TColor GetMidColor() const { return middle_ ? midColor_ : platform::clNone; }
    TColor MidColor() const { return GetMidColor(); }
    void SetMidColor(TColor v);
    void UseMiddleColor();
    int RadialX() const { return radialX_; }
    void SetRadialX(int v) { CheckSetting(v, RadialRange), Set(radialX_, v); }
    int RadialY() const { return radialY_; }
    void SetRadialY(int v) { CheckSetting(v, RadialRange), Set(radialY_, v); }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { Set(visible_, v); }

    void Draw(TCanvas3D& canvas, const TRect& r, int roundSize = 0);
    void DrawRadial(TCanvas3D& canvas, const TRect& r);
    void Draw(TCanvas3D& canvas, const TFourPoints& p);
    void Draw(TCanvas3D& canvas, const TFourPoints& p, int z);
    void Draw(TCanvas3D& canvas, TPointArray& pts, int z, bool is3D);

    platform::TNotifyEvent OnChange;

protected:
    // Protected rather than private because TChartFontGradient stores its own setting through it
    // and so shares the same change event.
    template <class T>
    void Set(T& f, T v)
    {
        if (StoreChanged(f, v) && OnChange) OnChange(this);
    }

private:
    void RadialFill(TCanvas3D& canvas, const TRect& r);
    int balance_ = 50;
    TGradientDirection direction_ = gdTopBottom;
    TColor endColor_ = platform::clYellow;
    TColor midColor_ = platform::clNone;
    int radialX_ = 0, radialY_ = 0;
    TColor startColor_ = platform::clWhite;
    bool visible_ = false;
    bool middle_ = false;
};

class TChartGradient : public TCustomChartGradient {
public:
    using TCustomChartGradient::TCustomChartGradient;
};

// Adds one flag to the gradient, with its own Assign and GetPublished overrides. A further setting
// here needs a place in both, as the base versions know nothing of it.
class TChartFontGradient : public TChartGradient {
public:
    using TChartGradient::TChartGradient;
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    bool Outline() const { return outline_; }
    void SetOutline(bool v) { Set(outline_, v); }

private:
    bool outline_ = false;
};

class TChartFont : public platform::TFont, public TStreamDefaults {
public:
    void GetPublished(platform::TPropertyList& L) override;
    explicit TChartFont(platform::TNotifyEvent change = {});
    // Defined out of line because deleting outline_ needs the complete TChartHiddenPen, which this
    // header merely declares.
    ~TChartFont() override;
    void Assign(const platform::TPersistent& source) override;

    // Each made on first use.
    TChartFontGradient* GetGradient();
    TChartHiddenPen* GetOutLine();
    TChartShadow* GetShadow();
    // The short names create the part too, exactly like the Get forms they call.
    TChartFontGradient* Gradient() { return GetGradient(); }
    TChartHiddenPen* OutLine() { return GetOutLine(); }
    TChartShadow* Shadow() { return GetShadow(); }
    // These tests look at the pointer and create nothing. Ask them first when a font without the
    // part should stay without it.
    bool HasGradient() const { return gradient_ != nullptr; }
    bool HasOutLine() const { return outline_ != nullptr; }
    bool HasShadow() const { return shadow_ != nullptr; }
    void SetGradient(const TChartFontGradient* g);
    void SetOutLine(const TChartHiddenPen* p);
    void SetShadow(const TChartShadow* s);
    int InterCharSize() const { return interCharSize_; }
    void SetInterCharSize(int v);
    // The character set the font is asked for (1, the default set); kept and streamed.
    int Charset() const { return charset_; }
    void SetCharset(int v);
    // The canvas the font was last applied to.
    TChartCanvas* LastCanvas = nullptr;

private:
    // Null means the part was never asked for. Being unique_ptr, these members also rule out
    // copying a font by construction or plain assignment; Assign is the way to copy settings.
    std::unique_ptr<TChartFontGradient> gradient_;
    std::unique_ptr<TChartHiddenPen> outline_;
    std::unique_ptr<TChartShadow> shadow_;
    int interCharSize_ = 0;
    int charset_ = 1;
    platform::TNotifyEvent change_;
};

}  // namespace chart
