// The panel. A map of this file, top to bottom:
// - Colour routines (BlendColor, DrawGradient) and helpers: bevel colours, shell anchors.
// - Settings objects: the panel's stored position and its auto-size settings.
// - The panel (TCustomExPanel): construction, its caption's notices, the full height kept in
//   a stream, its settings' setters, the styler; DrawHTML and Paint (background, gradient,
//   caption bar, mini-HTML text, border), Resize, SetBounds, AlignControls.
// - Anchors: the anchor at a point, hover, the mouse over, pressing and leaving anchors,
//   hints.
// - Collapse: SetCollaps (its animation), the children shown and hidden.
// - Persistence: the panel's position saved to and loaded from the registry or an INI file,
//   Loaded, auto size.
// - Copying: Assign, AssignStyle, AssignSettings.
#include "widgets/frame/ExPanel.h"

#include "platform/graphics/Bands.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "platform/Streaming.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Shell.h"
#include "widgets/html/HtmlEngine.h"
#include "widgets/html/HtmlText.h"
#include "widgets/html/PictureContainer.h"

namespace frame {

using namespace platform;

// ---------------------------------------------------------------- colour routines

namespace expanel {

// Mixes two colours channel by channel; percent is the share of a. With percent 50, channels of
// 200 and 100 give 150; with 20 they give 120. Nothing clamps percent, so it has to lie between 0
// and 100 for each result to fit in a byte.
TColor BlendColor(TColor a, TColor b, int percent)
{
    // Returned unresolved, so a system colour stays a system colour instead of becoming a fixed
    // RGB value.
    if (percent == 100) return a;
    const COLORREF ca = ColorToRGB(a), cb = ColorToRGB(b);
    const double p = percent / 100.0;
    auto mix = [&](int shift) {
        const int x = int((ca >> shift) & 255), y = int((cb >> shift) & 255);
        return int(std::nearbyint(p * x + (1 - p) * y));
    };
    return TColor(platform::RGB(mix(0), mix(8), mix(16)));
}

// Fills r with bands of solid colour. Band i takes the start colour plus i/steps of the way to the
// end colour, so the last band stops one step short: from 0 to 255 in 64 steps it gets 251. The
// canvas keeps the pen and brush of the last band painted.
void DrawGradient(TCanvas* canvas, TColor from, TColor to, bool horizontal, TRect r, int steps)
{
    // Both the colour steps and the band width divide by steps.
    if (steps == 0) steps = 1;
    const COLORREF f = ColorToRGB(from), t = ColorToRGB(to);
    auto channel = [&](int shift, int i) {
        const int a = int((f >> shift) & 255), b = int((t >> shift) & 255);
        return int(a + std::nearbyint(double(i) * (b - a) / steps));
    };
    const double w = (horizontal ? r.Width() : r.Height()) / double(steps);
    // The first function gives a band's start offset, the second paints that band. The offset uses
    // the same rounding as x1 and y1 below, and the two have to stay equal.
    ForEachShownBand(steps, [&](int i) { return std::nearbyint(i * w); }, [&](int i) {
        const TColor c = TColor(platform::RGB(channel(0, i), channel(8, i), channel(16, i)));
        canvas->Pen().SetColor(c);
        canvas->Brush().SetColor(c);
        canvas->Brush().SetStyle(bsSolid);
        if (horizontal) {
            const int x1 = r.Left + int(std::nearbyint(i * w)), x2 = std::min(r.Right, x1 + int(w) + 1);
            canvas->FillRect(Rect(x1, r.Top, x2, r.Bottom));
        } else {
            // A band is one pixel longer than the truncated width, so rounding leaves no gaps. At
            // height 100 and 64 steps w is 1.5625: band 1 covers rows 2 to 3 and band 2 starts at
            // row 3, painting over the shared row. The minimum keeps the last band inside r.
            const int y1 = r.Top + int(std::nearbyint(i * w)), y2 = std::min(r.Bottom, y1 + int(w) + 1);
            canvas->FillRect(Rect(r.Left, y1, r.Right, y2));
        }
    });
}

}  // namespace expanel

namespace {

// Any bevel other than bvLowered gets the raised colours, so callers test for bvNone first.
void BevelColors(TPanelBevel b, TColor& top, TColor& bottom)
{
    top = b == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = b == bvLowered ? clBtnHighlight : clBtnShadow;
}

// Looks for the marks anywhere in the anchor, not just at its start, and is case sensitive.
// MouseDown hands a match to the shell and any other anchor to OnAnchorClick.
bool IsShellAnchor(const std::string& a)
{
    return a.find("://") != std::string::npos || a.find("mailto:") != std::string::npos;
}

}  // namespace

std::string RegistryIniPath() { return base::RegistryIniPath(); }

// ---------------------------------------------------------------- settings objects

void TPanelPosition::Assign(const TPersistent& source)
{
    // A source of another type is left to the base class. The fields are only copied: no position
    // is loaded or saved here.
    auto* s = dynamic_cast<const TPanelPosition*>(&source);
    if (!s) return TPersistent::Assign(source);
    Key = s->Key;
    Section = s->Section;
    Save = s->Save;
    Location = s->Location;
}

void TAutoSize::Assign(const TPersistent& source)
{
    auto* s = dynamic_cast<const TAutoSize*>(&source);
    if (!s) return TPersistent::Assign(source);
    SetEnabled(s->enabled_);
    Height = s->Height;
    Width = s->Width;
}

// Switching on fits the panel to its text at once; switching off leaves the size as it is.
// Settings without an owner just keep the flag.
void TAutoSize::SetEnabled(bool v)
{
    enabled_ = v;
    if (v && owner_) owner_->DoAutoSize();
}

// ---------------------------------------------------------------- the panel

TCustomExPanel::TCustomExPanel(TComponent* AOwner)
    : TCustomPanel(AOwner), background_(std::make_unique<TExImage>()), caption_(std::make_unique<TPanelCaption>()),
      position_(std::make_unique<TPanelPosition>()), autoSize_(std::make_unique<TAutoSize>(this)),
      pictureCache_(std::make_unique<html::THTMLPictureCache>()), shade_(std::make_unique<TBitmap>())
{
    DoubleBuffered = true;
    // The handlers capture this. That holds because the caption and the background are owned by
    // the panel and end with it.
    caption_->OnChange = [this](TObject* s) { CaptionChange(s); };
    caption_->OnShadeChange = [this](TObject* s) { CaptionShadeChange(s); };
    caption_->OnStateChange = [this](TObject* s) { CaptionStateChange(s); };
    background_->OnChange = [this](TObject* s) { BackgroundChanged(s); };
    // Starting values, so that an expand has a height and a colour to go back to even if no
    // collapse has recorded them.
    fullHeight_ = Height();
    savedColor_ = Color();
}

// A caption bar shown, hidden or made higher moves the aligned children off it or back.
void TCustomExPanel::CaptionChange(TObject*)
{
    Realign();
    Invalidate();
}
void TCustomExPanel::CaptionShadeChange(TObject*) { ShadeHeader(); }
void TCustomExPanel::CaptionStateChange(TObject*) { StateChange(); }
void TCustomExPanel::BackgroundChanged(TObject*) { Invalidate(); }

// Splits the number into four bytes, highest first: 0x01020304 reads as 1.2.3.4.
std::string TCustomExPanel::GetVersionComp()
{
    const unsigned v = GetVersionNr();
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
           "." + std::to_string(v & 0xFF);
}

void TCustomExPanel::DefineProperties(TFiler* Filer)
{
    TCustomPanel::DefineProperties(Filer);
    // A panel streamed while collapsed has only its caption's height in Height, so the height to
    // expand to travels as an entry of its own. The final true writes it in every case.
    Filer->DefineProperty(
        "FullHeight", [this](TReader& r) { LoadFullHeight(r); }, [this](TWriter& w) { StoreFullHeight(w); }, true);
}

// Sets the field alone and does not resize the panel.
void TCustomExPanel::LoadFullHeight(TReader& Reader) { fullHeight_ = int(Reader.ReadInteger()); }
void TCustomExPanel::StoreFullHeight(TWriter& Writer) { Writer.WriteInteger(fullHeight_); }

// Freed with its window still there (its form freed): the window's end is here, while the
// panel is whole.
TCustomExPanel::~TCustomExPanel()
{
    // This has to happen in this destructor: once it has finished, virtual calls from the base
    // destructors no longer reach this class's DestroyWnd. Without a window there is nothing left
    // to end, so nothing is saved.
    if (HandleAllocated()) SaveAsWindowEnds();
}

void TCustomExPanel::DestroyWnd()
{
    // Saved first, while the window and its bounds still exist.
    SaveAsWindowEnds();
    TCustomPanel::DestroyWnd();
}

void TCustomExPanel::SaveAsWindowEnds()
{
    // Teardown goes on whatever happens to the save; a failure goes to standard error.
    if (position_->Save) {
        // The destructor comes through here too, and an exception that leaves a destructor
        // terminates the program.
        try {
            SavePosition();
        } catch (const std::exception& e) {
            std::cerr << "Panel " << Name() << ": " << e.what() << '\n';
        }
    }
}

// The base class stores the text first, because DoAutoSize measures what Text() returns.
void TCustomExPanel::SetText(const std::string& s)
{
    TCustomPanel::SetText(s);
    Invalidate();
    DoAutoSize();
}

void TCustomExPanel::SetBackground(const TExImage& image)
{
    background_->Assign(image);
    Invalidate();
}
void TCustomExPanel::SetBackgroundPosition(TBackGroundPosition p) { bgPosition_ = p, Invalidate(); }
void TCustomExPanel::SetCaption(const TPanelCaption& c)
{
    caption_->Assign(c);
    Invalidate();
}
void TCustomExPanel::SetImages(TImageList* images)
{
    // Refer is given both the old and the new list, so it has to run before images_ is
    // overwritten. Notification clears the pointer when the list is freed.
    Refer(images_, images);
    images_ = images;
    Invalidate();
}
// These setters store the value and ask for a repaint without comparing it with the old one, so
// setting an equal value repaints as well.
void TCustomExPanel::SetURLColor(TColor c) { urlColor_ = c, Invalidate(); }
void TCustomExPanel::SetShadowColor(TColor c) { shadowColor_ = c, Invalidate(); }
void TCustomExPanel::SetShadowOffset(int v) { shadowOffset_ = v, Invalidate(); }
void TCustomExPanel::SetLineSpacing(int v) { lineSpacing_ = v, Invalidate(); }
void TCustomExPanel::SetEllipsis(bool v) { ellipsis_ = v, Invalidate(); }
void TCustomExPanel::SetIndent(int v) { indent_ = v, Invalidate(); }
void TCustomExPanel::SetTopIndent(int v) { topIndent_ = v, Invalidate(); }
void TCustomExPanel::SetTextVAlign(TTextVAlignment v) { textVAlign_ = v, Invalidate(); }
void TCustomExPanel::SetColorTo(TColor c) { colorTo_ = c, Invalidate(); }
void TCustomExPanel::SetBorderColor(TColor c) { borderColor_ = c, Invalidate(); }
void TCustomExPanel::SetBorderShadow(bool v) { borderShadow_ = v, Invalidate(); }
void TCustomExPanel::SetCanSize(bool v) { canSize_ = v, Invalidate(); }

void TCustomExPanel::SetStyler(TExPanelStyler* s)
{
    Refer(styler_, s);
    styler_ = s;
    // During loading only the reference is kept, and Loaded applies the style once the panel's own
    // properties are in. Setting null leaves the current look in place.
    if (styler_ && !Loading) AssignStyle(styler_->Settings());
}

// Drops the pointers to components that are being freed, so that Paint and Loaded do not follow
// them afterwards.
void TCustomExPanel::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove) {
        if (AComponent == images_) images_ = nullptr;
        // Only the addresses are compared; nothing is read through the cast pointer.
        if (AComponent == reinterpret_cast<TComponent*>(PictureContainer)) PictureContainer = nullptr;
        if (AComponent == styler_) styler_ = nullptr;
    }
    TCustomPanel::Notification(AComponent, Operation);
}

// The one way from the panel to the HTML engine, shared by painting, measuring and hit testing.
// checkOnly and measureOnly ask for results without a drawing; the results come back through the
// pointers, and a caller passes null for those it does not need. Returns whether the engine
// reports a link at hitX, hitY.
bool TCustomExPanel::DrawHTML(TCanvas* canvas, const std::string& text, TRect r, int hitX, int hitY, int hoverLink,
                              bool checkOnly, bool measureOnly, bool ellipsis, bool hitTest, std::string* anchor, int* link,
                              TRect* linkRect, int* width, int* height)
{
    html::HTMLDrawParams p;
    p.Variant = html::HTMLVariant::Panel;
    p.Canvas = canvas;
    p.Text = text;
    p.TextRect = r;
    p.Images = images_;
    p.HitX = hitX;
    p.HitY = hitY;
    p.FocusLink = -1;
    p.HoverLink = hoverLink;
    // A hit test runs with hover styling off and with fixed values for the shadow and the hover
    // colours, so the panel's own settings for these do not enter into it.
    p.ShadowOffset = hitTest ? 2 : shadowOffset_;
    p.HitTestOnly = checkOnly;
    p.MeasureOnly = measureOnly;
    p.HoverStyle = hitTest ? false : Hover;
    // Text either wraps or is cut off with an ellipsis, not both.
    p.WordWrap = !ellipsis;
    p.LinkColor = urlColor_;
    p.HoverBackColor = hitTest ? TColor(0xFF0000) : HoverColor;
    p.HoverFontColor = hitTest ? TColor(255) : HoverFontColor;
    p.ShadowColor = hitTest ? TColor(0x808080) : shadowColor_;
    p.PictureCache = pictureCache_.get();
    p.PictureContainer = PictureContainer;
    p.LineSpacing = lineSpacing_;
    html::HTMLDrawResult res;
    const bool hit = html::HTMLDrawEx(p, res);
    if (anchor) *anchor = res.AnchorValue;
    if (link) *link = res.LinkUnderPoint;
    if (linkRect) *linkRect = res.HoverRect;
    if (width) *width = res.MeasuredWidth;
    if (height) *height = res.MeasuredHeight;
    return hit;
}

// Paints from back to front: background, border, bevels, picture and text under a clip, caption
// bar, size grip. Later parts cover earlier ones, so the order matters. Everything is drawn in
// client coordinates, with or without the buffer.
void TCustomExPanel::Paint()
{
    TRect r = ClientRect();
    std::unique_ptr<TBitmap> buffer;
    TCanvas* c = Canvas();
    TRect held = r;  // what the buffer holds: the part the paint shows
    if (Buffered) {
        TRect clip;
        // With nothing to show, held becomes empty, and the bitmap below still gets one pixel each
        // way because its size is raised to at least 1.
        if (GetClipBox(c->Handle(), &clip) == NULLREGION || !IntersectRect(held, r, clip)) held = {0, 0, 0, 0};
        buffer = std::make_unique<TBitmap>(std::max(1, held.Width()), std::max(1, held.Height()));
        c = buffer->Canvas();
        // Shifts the origin so that the drawing code can go on using client coordinates. With a
        // clip from (40, 30) to (140, 90) the bitmap is 100 by 60 and client point (40, 30) lands
        // on its pixel (0, 0).
        SetWindowOrgEx(c->Handle(), held.Left, held.Top, nullptr);
    }
    // Background.
    if (colorTo_ == clNone) {
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(Color());
        c->Pen().SetColor(Color());
        c->FillRect(r);
    } else {
        expanel::DrawGradient(c, Color(), colorTo_, false, r, 64);
    }
    // Border with its shadow.
    const int bw = BorderWidth();
    if (borderColor_ != clNone && bw > 0) {
        // A clear brush keeps Rectangle from filling over the background just painted; it is set
        // back to solid afterwards.
        c->Brush().SetStyle(bsClear);
        c->Pen().SetColor(borderColor_);
        // Makes room for the two shadow lines. At a client width of 100 the right edge becomes 98:
        // the frame ends at column 97 and the shadow takes columns 98 and 99, the outer one with
        // less of the border colour. r stays reduced, so the bevels fall inside the shadow.
        if (borderShadow_) r.Right -= 2, r.Bottom -= 2;
        c->Rectangle(r);
        if (borderShadow_) {
            c->Pen().SetColor(expanel::BlendColor(borderColor_, clBtnFace, 50));
            c->MoveTo(r.Right, r.Top), c->LineTo(r.Right, r.Bottom), c->LineTo(r.Left, r.Bottom);
            c->Pen().SetColor(expanel::BlendColor(borderColor_, clBtnFace, 20));
            c->MoveTo(r.Right + 1, r.Top), c->LineTo(r.Right + 1, r.Bottom + 1), c->LineTo(r.Left, r.Bottom + 1);
        }
        c->Brush().SetStyle(bsSolid);
    }
    // Bevels.
    TColor top, bottom;
    if (BevelOuter() != bvNone) {
        BevelColors(BevelOuter(), top, bottom);
        // Frame3D shrinks r by the width it draws, so each following frame lies inside the one
        // before.
        Frame3D(c, r, top, bottom, BevelWidth());
    }
    if (borderColor_ == clNone) Frame3D(c, r, Color(), Color(), 1);
    if (BevelInner() != bvNone) {
        BevelColors(BevelInner(), top, bottom);
        Frame3D(c, r, top, bottom, BevelWidth());
    }
    // The clip for the picture and the text.
    r = ClientRect();
    // The cast makes the subtraction run in a wide type, so large caption or bevel values do not
    // overflow an int.
    if (caption_->Visible()) r.Top = Indented(r.Top, (long long)caption_->Height() - 2 * BevelWidth());
    if (borderShadow_) r.Right -= 2, r.Bottom -= 3;
    HDC dc = c->Handle();
    // The saved state lets RestoreDC lift the clip again; the caption bar and the grip are drawn
    // outside it.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    if (!background_->Empty()) {
        const int w = background_->Width(), h = background_->Height(), B = BevelWidth();
        // Positions for a picture at the right and at the bottom. With r from 0 to 200, a picture
        // 50 wide and a bevel of 1, xr is 149. The maximum makes a picture larger than the panel
        // start at the left or top edge instead of before it.
        const int xr = std::max(r.Left, r.Right - r.Left - w - B), yb = std::max(r.Top, Height() - h - B);
        switch (bgPosition_) {
        case TBackGroundPosition::bpTopLeft: c->Draw(r.Left, r.Top, background_.get()); break;
        case TBackGroundPosition::bpTopRight: c->Draw(xr, r.Top, background_.get()); break;
        case TBackGroundPosition::bpBottomLeft: c->Draw(r.Left, yb, background_.get()); break;
        case TBackGroundPosition::bpBottomRight: c->Draw(xr, yb, background_.get()); break;
        case TBackGroundPosition::bpTiled:
            // The tests on h and w stop a picture without height or width from looping for ever,
            // as y or x would not advance.
            for (int y = r.Top; h > 0 && y < Height(); y += h)
                for (int x = r.Left; w > 0 && x < Width(); x += w) c->Draw(x, y, background_.get());
            break;
        case TBackGroundPosition::bpStretched: c->StretchDraw(r, background_.get()); break;
        // Half of the right-aligned position centres the picture: an xr of 149 gives 74.
        case TBackGroundPosition::bpCenter: c->Draw(xr / 2, yb / 2, background_.get()); break;
        }
    }
    // The body text.
    TRect tr = r;
    InflateRect(tr, -bw, -bw);
    tr.Left = Indented(tr.Left, indent_);
    tr.Top = Indented(tr.Top, topIndent_);
    c->Font().Assign(*Font());
    // Centred and bottom text needs two passes: the first only finds the height th, the second
    // draws.
    if (textVAlign_ != tvaTop) {
        int th = 0;
        DrawHTML(c, Text(), tr, 0, 0, hoverLink_, true, false, ellipsis_, false, nullptr, nullptr, nullptr, nullptr, &th);
        if (caption_->Visible()) tr.Top = Indented(tr.Top, (long long)caption_->Height() - 2 * BevelWidth());
        // Text taller than its room stays at the top, so its beginning remains visible. With a
        // room of 100 and text of 40, centring moves the top down by 30 and bottom alignment by
        // 60.
        if (tr.Height() > th) {
            if (textVAlign_ == tvaCenter) tr.Top += (tr.Bottom - tr.Top - th) / 2;
            else tr.Top = tr.Bottom - th;
        }
    }
    DrawHTML(c, Text(), tr, 0, 0, hoverLink_, false, false, ellipsis_, false, nullptr, nullptr, nullptr, nullptr, nullptr);
    RestoreDC(c->Handle(), saved);
    // Drawn after RestoreDC, because the clip for the picture and the text leaves out most of the
    // caption's area.
    if (caption_->Visible()) CaptionBar(c);
    // The size grip.
    if (!collaps_ && canSize_) {
        TRect g = ClientRect();
        if (BevelOuter() != bvNone || BevelInner() != bvNone) InflateRect(g, -2 * BevelWidth(), -2 * BevelWidth());
        if (borderShadow_) g.Right -= 4, g.Bottom -= 4;
        const int X = g.Right, Y = g.Bottom;
        c->Pen().SetColor(TColor(0x808080));
        c->Pen().SetWidth(2);
        c->MoveTo(X, Y - 11), c->LineTo(X - 11, Y);
        c->MoveTo(X, Y - 6), c->LineTo(X - 7, Y);
        c->MoveTo(X, Y - 3), c->LineTo(X - 3, Y);
        c->Pen().SetColor(clWhite);
        c->Pen().SetWidth(1);
        c->MoveTo(X, Y - 12), c->LineTo(X - 12, Y);
        c->MoveTo(X, Y - 8), c->LineTo(X - 8, Y);
        c->MoveTo(X, Y - 4), c->LineTo(X - 4, Y);
    }
    if (buffer) {
        // The origin goes back to zero so that the copy reads the bitmap from its first pixel;
        // held then gives the place on the panel.
        SetWindowOrgEx(c->Handle(), 0, 0, nullptr);
        Canvas()->Draw(held.Left, held.Top, buffer.get());
    }
}

void TCustomExPanel::Resize()
{
    Invalidate();
    TCustomPanel::Resize();
    // Auto size may change the bounds again, so the shade is checked after it, against the size
    // that results.
    DoAutoSize();
    if (ShadeStale()) ShadeHeader();
}

// Keeps fullHeight_ in step with an expanded panel. A collapsed height and the heights passed
// through during the animation must not get in, or the panel could not grow back: one of 200
// collapsed to 22 still remembers 200. Height() is read after the base call to get the height
// really in force.
void TCustomExPanel::SetBounds(int l, int t, int w, int h)
{
    const bool heightChanged = h != Height();
    TCustomPanel::SetBounds(l, t, w, h);
    if (heightChanged && !collaps_ && !collapseBusy_) fullHeight_ = Height();
}

void TCustomExPanel::AlignControls(TControl* aControl, TRect& rect)
{
    // Keeps aligned children below the caption bar. The maximum leaves a rectangle alone that
    // already starts lower.
    if (caption_->Visible()) rect.Top = std::max(rect.Top, caption_->Height());
    TCustomPanel::AlignControls(aControl, rect);
}

// ---------------------------------------------------------------- anchors

std::string TCustomExPanel::IsAnchor(int x, int y, TRect& anchorRect)
{
    // Rebuilds the rectangle of the text and lets the engine test the point against it. Besides
    // returning the anchor, or an empty string, it stores the link found in captionHoverLink_ or
    // hoverLink_, depending on which area the point is in; MouseMove and Paint work with these
    // fields.
    std::string anchor;
    TRect r = ClientRect();
    if (BevelOuter() != bvNone || BevelInner() != bvNone) InflateRect(r, -BevelWidth(), -BevelWidth());
    if (borderShadow_) r.Right -= 2, r.Bottom -= 2;
    InflateRect(r, -BorderWidth(), -BorderWidth());
    r = Rect(Indented(r.Left, indent_), Indented(r.Top, topIndent_), Indented(r.Right, indent_), Indented(r.Bottom, topIndent_));
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    int h = 0;
    if (textVAlign_ != tvaTop)
        DrawHTML(c, Text(), r, 0, 0, -1, true, false, false, true, nullptr, nullptr, nullptr, nullptr, &h);
    auto align = [&] {
        // Nothing moves for top alignment or when the text fills its room, the same rule as in
        // Paint.
        if (textVAlign_ == tvaTop || h >= r.Height()) return;
        if (textVAlign_ == tvaCenter) r.Top += (r.Bottom - r.Top - h) / 2;
        else r.Top = r.Bottom - h;
    };
    int link = -1;
    TRect linkRect{};
    bool hit;
    // Points above the caption's lower edge are tested against the caption's text, with its own
    // font and indents; the others go to the body text.
    if (caption_->Visible() && y < caption_->Height()) {
        r.Bottom = Indented(r.Top, caption_->Height());
        align();
        c->Font().Assign(caption_->Font());
        r.Left = Indented(r.Left, caption_->Indent());
        r.Top = Indented(r.Top, caption_->TopIndent());
        hit = DrawHTML(c, caption_->Text(), r, x, y, -1, true, false, false, true, &anchor, &link, &linkRect, nullptr, nullptr);
        captionHoverLink_ = link;
    } else {
        if (caption_->Visible()) r.Top = Indented(r.Top, caption_->Height());
        align();
        c->Font().Assign(*Font());
        hit = DrawHTML(c, Text(), r, x, y, -1, true, false, false, true, &anchor, &link, &linkRect, nullptr, nullptr);
        hoverLink_ = link;
    }
    // Without a hit anchorRect keeps what the caller put in it.
    if (!hit) anchor.clear();
    else anchorRect = linkRect;
    return anchor;
}

// With Hover off a link looks the same under the mouse, so there is nothing to repaint.
void TCustomExPanel::HoverRepaint(const TRect& r)
{
    if (Hover) InvalidateRect(r);
}

void TCustomExPanel::EnterAnchor(const std::string& anchor, const TRect& r)
{
    // lastAnchor_ is kept when the mouse leaves a link, so the name alone would miss a return to
    // the same one. The cursor, back at savedCursor_ by then, shows that this is a new entry.
    if (Cursor() == savedCursor_ || anchor != lastAnchor_) {
        if (AnchorHint && Application) Application->CancelHint();
        SetCursor(crHandPoint);
        if (OnAnchorEnter) OnAnchorEnter(this, anchor);
        HoverRepaint(r);
    }
    lastAnchor_ = anchor;
}

void TCustomExPanel::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseMove(Shift, X, Y);
    if (drag_ != dragNone) {
        // Screen coordinates are needed because the panel moves under the mouse, which shifts its
        // client coordinates along. Each move is worked out from the bounds at the start of the
        // drag, so no error adds up: a left edge of 10 with the mouse 30 further right gives 40.
        const TPoint p = ClientToScreen(Point(X, Y));
        const int dx = p.X - dragStart_.X, dy = p.Y - dragStart_.Y;
        TRect b = dragBounds_;
        if (drag_ == dragMove) {
            OffsetRect(b, FixedLeft ? 0 : dx, FixedTop ? 0 : dy);
        } else {
            if (!FixedWidth) b.Right += dx;
            if (!FixedHeight) b.Bottom += dy;
        }
        SetBounds(b.Left, b.Top, b.Width(), b.Height());
        return;
    }
    TRect ar{};
    // This call already stores the new link in hoverLink_ or captionHoverLink_, so the tests below
    // see the new state. previousHoverLink_ and the stored rectangles hold the old one.
    const std::string anchor = IsAnchor(X, Y, ar);
    moveTracking_ = false;
    if (caption_->Visible() && Y < caption_->Height()) {
        // Over the caption IsAnchor leaves hoverLink_ alone, so a link of the body that was lit
        // before has to be put out here.
        if (hoverLink_ != -1) {
            HoverRepaint(anchorRect_);
            hoverLink_ = previousHoverLink_ = -1;
        }
        if (!anchor.empty()) {
            if (anchor != lastAnchor_ || ar != captionAnchorRect_ || captionHoverLink_ == -1) {
                if (!lastAnchor_.empty()) HoverRepaint(captionAnchorRect_);
                HoverRepaint(ar);
            }
            EnterAnchor(anchor, ar);
            captionAnchorRect_ = ar;
        } else if (Cursor() == crHandPoint) {
            SetCursor(savedCursor_);
            if (OnAnchorExit) OnAnchorExit(this, anchor);
            captionHoverLink_ = -1;
            HoverRepaint(captionAnchorRect_);
        }
        return;
    }
    // The reverse case: the mouse came down from the caption, whose link is still marked.
    if (captionHoverLink_ != -1) {
        captionHoverLink_ = -1;
        HoverRepaint(captionAnchorRect_);
    }
    if (!anchor.empty()) {
        // The link number is compared as well, because two links may carry the same anchor text.
        if (anchor != lastAnchor_ || ar != anchorRect_ || hoverLink_ == -1 || hoverLink_ != previousHoverLink_) {
            TRect old = anchorRect_;
            InflateRect(old, 1, 1);
            HoverRepaint(old);
            HoverRepaint(ar);
        }
        EnterAnchor(anchor, ar);
        anchorRect_ = ar;
        previousHoverLink_ = hoverLink_;
    } else if (Cursor() == crHandPoint) {
        SetCursor(savedCursor_);
        if (OnAnchorExit) OnAnchorExit(this, anchor);
        TRect old = anchorRect_;
        InflateRect(old, 1, 1);
        HoverRepaint(old);
        hoverLink_ = previousHoverLink_ = -1;
    }
}

void TCustomExPanel::CMMouseLeave(TMessage& m)
{
    // The link is reset before its rectangle is invalidated, so the coming paint draws it without
    // the hover look. The rectangle is the one MouseMove stored, with a pixel of margin.
    if (hoverLink_ >= 0) {
        hoverLink_ = -1;
        TRect old = anchorRect_;
        InflateRect(old, 1, 1);
        HoverRepaint(old);
    }
    if (captionHoverLink_ >= 0) {
        captionHoverLink_ = -1;
        TRect old = captionAnchorRect_;
        InflateRect(old, 1, 1);
        HoverRepaint(old);
    }
    TCustomPanel::CMMouseLeave(m);
}

// Tries the uses of a press in turn: caption buttons, anchors, then a drag of the caption or the
// grip. The first that applies ends the matter, so a link in the caption is followed instead of
// moving the panel.
void TCustomExPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    lastDown_ = Point(X, Y);
    if (Shift & ssDouble) return;
    // When this returns true no member may be touched any more.
    if (CaptionButtonsClick(X, Y)) return;  // the panel is gone
    TRect ar{};
    const std::string anchor = IsAnchor(X, Y, ar);
    if (!anchor.empty()) {
        // The button is tested only further down, so an anchor answers to any mouse button.
        if (IsShellAnchor(anchor)) ShellExecute(nullptr, "open", anchor, "", "", SW_NORMAL);
        else if (OnAnchorClick) OnAnchorClick(this, anchor);
        return;
    }
    if (Button != mbLeft) return;
    // The caption bar drags the panel; the grip at the bottom right sizes it.
    const int bs = ButtonSize();
    TRect a = ClientRect();
    const int buttons = (caption_->CloseButton() ? 1 : 0) + (caption_->MinMaxButton() ? 1 : 0);
    // Takes the buttons' strip out of the area that drags. With a client width of 300 and two
    // buttons of 20 at the right, X has to lie between 0 and 260.
    if (caption_->ButtonPosition == cbpRight) a.Right -= bs * buttons;
    else a.Left += bs * buttons;
    // The height of a horizontal scroll bar serves as the side of the square that acts as the
    // grip.
    const int sb = GetSystemMetrics(SM_CYHSCROLL);
    if (caption_->Visible() && Y < caption_->Height() && X > a.Left && X < a.Right && CanMove) {
        drag_ = dragMove;
        moveTracking_ = true;
        if (ShowMoveCursor) SetCursor(crSizeAll);
    } else if (Y >= Height() - sb && X >= Width() - sb && canSize_ && !collaps_) {
        drag_ = dragSize;
    } else {
        return;
    }
    BringToFront();
    // The fixed starting point and bounds from which MouseMove works. The capture keeps the moves
    // coming when the mouse gets outside the panel.
    dragStart_ = ClientToScreen(Point(X, Y));
    dragBounds_ = BoundsRect();
    SetMouseCapture(true);
}

void TCustomExPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    if (drag_ == dragNone) return;
    // The drag is over before the cursor, the event and the group are dealt with, so a handler of
    // OnEndMoveSize finds the panel at rest.
    drag_ = dragNone;
    SetMouseCapture(false);
    if (ShowMoveCursor && moveTracking_) SetCursor(savedCursor_);
    if (OnEndMoveSize) OnEndMoveSize(this);
    Synchronize();
}

void TCustomExPanel::CMHintShow(TCMHintShow& m)
{
    THintInfo* info = HintInfoOf(m);
    // Zero lets the hint appear. Away from an anchor the panel's ordinary hint stands; on one, its
    // text and a place next to the mouse replace it.
    m.Result = 0;
    if (!info || !AnchorHint) return;
    TRect ar{};
    std::string anchor = IsAnchor(info->CursorPos.X, info->CursorPos.Y, ar);
    if (anchor.empty()) return;
    if (OnAnchorHint) OnAnchorHint(this, anchor);
    const TPoint p = ClientToScreen(info->CursorPos);
    info->HintPos = Point(p.X + 10, p.Y - 10);
    info->HintStr = anchor;
}

// ---------------------------------------------------------------- collapse

void TCustomExPanel::SetCollaps(bool value)
{
    // Announced before anything changes, and only if the state is really about to change.
    if (collaps_ && !value && OnMaximize) OnMaximize(this);
    if (value && !collaps_ && OnMinimize) OnMinimize(this);
    // The pauses below process messages, so a click can come back in here in the middle of the
    // animation.
    if (collapseBusy_) return;
    if (value != collaps_) {
        collapseBusy_ = true;
        collaps_ = value;
        // While loading, only the flag changes; the heights come from the stream.
        if (!Loading) {
            const int ch = caption_->Height();
            // Run after each step: pending messages are handled so that the new height shows, the
            // group can follow, then the thread sleeps. A negative delay counts as none.
            auto pause = [this] {
                if (Application) Application->ProcessMessages();
                Synchronize();
                std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, CollapsDelay)));
            };
            // Each step moves a pixel at least: a stored count beyond the distance takes as
            // many steps as there are pixels.
            auto stepsOver = [this](long long distance) {
                // The inner maximum keeps the upper bound from falling below the lower one, which
                // std::clamp does not allow. A panel no higher than its caption gets no steps.
                return int(std::clamp<long long>(CollapsSteps, 0, std::max(0LL, distance)));
            };
            if (value) {
                // Taken before the height shrinks. SetBounds no longer updates it, since collaps_
                // is already set.
                fullHeight_ = Height();
                if (AutoHideChildren) ShowHideChildren(false);
                savedColor_ = Color();
                if (CollapsSteps > 0) {
                    SetColor(CollapsColor);
                    const int steps = stepsOver(static_cast<long long>(Height()) - ch);
                    // With height 200, caption 22 and 10 steps the distance is 178 and a step 17,
                    // which ends at 30. The last SetHeight below takes the remaining 8.
                    const int step = steps > 0 ? int((static_cast<long long>(Height()) - ch) / steps) : 0;
                    for (int i = 0; i < steps; ++i) {
                        SetHeight(Height() - step);
                        pause();
                    }
                }
                // Makes up for the rounded step, and does the whole change in one go when
                // CollapsSteps is zero.
                SetHeight(ch);
            } else {
                if (CollapsSteps > 0) {
                    SetColor(savedColor_);
                    // Here collaps_ is already false, so only collapseBusy_ keeps SetBounds from
                    // replacing fullHeight_ with an intermediate height. From 22 to 200 in 10
                    // steps the loop reaches 192, and the last SetHeight reaches 200.
                    const int steps = stepsOver(static_cast<long long>(fullHeight_) - ch);
                    const int step = steps > 0 ? int((static_cast<long long>(fullHeight_) - ch) / steps) : 0;
                    for (int i = 0; i < steps; ++i) {
                        SetHeight(Height() + step);
                        pause();
                    }
                }
                SetHeight(fullHeight_);
                // Shown after the panel has reached its full height, just as they are hidden
                // before it shrinks.
                if (AutoHideChildren) ShowHideChildren(true);
            }
            Synchronize();
        }
        collapseBusy_ = false;
    }
    // Reached even if the value was the current one, so the state change and the end event are not
    // proof of a switch.
    StateChange();
    if (OnEndCollapsExpand) OnEndCollapsExpand(this);
}

void TCustomExPanel::ShowHideChildren(bool visible)
{
    // Applies to all children alike, whatever each one's own visibility was before.
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetVisible(visible);
}

void TCustomExPanel::Synchronize()
{
    // Tells a parent group that this panel's place or size may have changed; under any other
    // parent nothing happens.
    if (auto* group = dynamic_cast<TExPanelGroup*>(Parent())) group->ChildPanelChanged(this);
}

std::string TCustomExPanel::GetRawText() const { return html::HTMLStrip(Text(), html::HTMLVariant::Panel); }

// ---------------------------------------------------------------- persistence

void TCustomExPanel::SavePosition()
{
    const TPanelPosition& p = *position_;
    // Both names are needed; with either one empty nothing is saved, and LoadPosition has the same
    // test.
    if (p.Key.empty() || p.Section.empty()) return;
    if (p.Location == clRegistry) base::MakeParentFolder(RegistryIniPath());
    base::TIniWriteBatch ini(p.Location == clInifile ? p.Key : RegistryIniPath());
    // For an INI file Key is the file and Section its section. For the registry both go into the
    // section's name, so Key App and Section Panel give App\Panel. LoadPosition has to build the
    // same name.
    const std::string section = p.Location == clInifile ? p.Section : p.Key + "\\" + p.Section;
    ini.WriteInteger(section, "Top", Top());
    ini.WriteInteger(section, "Left", Left());
    ini.WriteInteger(section, "Height", Height());
    // Height may be that of a collapsed panel, so the height to expand to is stored beside it.
    ini.WriteInteger(section, "FullHeight", fullHeight_);
    ini.WriteInteger(section, "Width", Width());
    ini.WriteInteger(section, "Collaps", collaps_ ? 1 : 0);
    ini.Save();
}

void TCustomExPanel::LoadPosition()
{
    const TPanelPosition& p = *position_;
    if (p.Key.empty() || p.Section.empty()) return;
    base::TIniFile ini(p.Location == clInifile ? p.Key : RegistryIniPath());
    const std::string section = p.Location == clInifile ? p.Section : p.Key + "\\" + p.Section;
    // Places and sizes as the setters take them; a damaged value keeps what the panel has.
    constexpr long long kLargest = 1000000;
    // The panel's current value is the default, so an entry that is missing changes nothing.
    // Places may be negative, sizes may not.
    auto place = [&](const char* key, int def) { return int(ini.ReadInteger(section, key, def, -kLargest, kLargest)); };
    auto size = [&](const char* key, int def) { return int(ini.ReadInteger(section, key, def, 0, kLargest)); };
    SetTop(place("Top", Top()));
    SetLeft(place("Left", Left()));
    SetHeightEx(size("Height", Height()));
    SetWidth(size("Width", Width()));
    SetCollaps(ini.ReadInteger(section, "Collaps", 0, 0, 1) == 1);
    // Has to come last: collapsing sets fullHeight_ to the height of the moment, which for a panel
    // saved collapsed is the caption's. With Height 22 and FullHeight 200 stored, this line brings
    // back the 200.
    fullHeight_ = size("FullHeight", Height());
}

void TCustomExPanel::Loaded()
{
    TCustomPanel::Loaded();
    // Cleared before the position is loaded, because SetCollaps changes the height only when
    // Loading is false.
    Loading = false;
    if (position_->Save) LoadPosition();
    // The cursor to return to when the mouse leaves an anchor or a drag ends.
    savedCursor_ = Cursor();
    savedColor_ = Color();
    if (styler_) AssignStyle(styler_->Settings());
}

void TCustomExPanel::DoAutoSize()
{
    if (!autoSize_->Enabled()) return;
    // A direction that follows the text is measured with practically no limit; the other keeps the
    // panel's present inner size, so with only Height set the text wraps at the current width.
    const int W = autoSize_->Width ? 65535 : Width() - 2 * BevelWidth();
    const int H = autoSize_->Height ? 65535 : Height() - 2 * BevelWidth();
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    int tw = 0, th = 0;
    DrawHTML(c, Text(), Rect(0, 0, W, H), 0, 0, hoverLink_, false, true, false, false, nullptr, nullptr, nullptr, &tw, &th);
    // Adds to the text what surrounds it. A text 80 high with a bevel of 1, a top indent of 4 and
    // a caption of 22 gives 80 + 2 + 4 + 22 = 108.
    if (autoSize_->Width) SetWidth(2 * BevelWidth() + tw + indent_);
    if (autoSize_->Height)
        SetHeightEx(th + 2 * BevelWidth() + topIndent_ + (caption_->Visible() ? caption_->Height() : 0));
    Synchronize();
}

// ---------------------------------------------------------------- copying

void TCustomExPanel::Assign(const TPersistent& source)
{
    auto* s = dynamic_cast<const TCustomExPanel*>(&source);
    // Unlike the settings objects above, another type is refused outright, before any member has
    // changed.
    if (!s) throw base::EInvalidCast("Invalid class typecast");
    // The source is only read; the cast is there for getters that are called on a non-const panel.
    auto* src = const_cast<TCustomExPanel*>(s);
    AnchorHint = s->AnchorHint;
    AutoHideChildren = s->AutoHideChildren;
    background_->Assign(*s->background_);
    // Plain fields are set directly, without a repaint for each; the Invalidate at the end covers
    // them. Values whose setters do more go through those.
    bgPosition_ = s->bgPosition_;
    SetBevelInner(src->BevelInner());
    SetBevelOuter(src->BevelOuter());
    SetBevelWidth(src->BevelWidth());
    borderColor_ = s->borderColor_;
    borderShadow_ = s->borderShadow_;
    SetBorderStyle(src->BorderStyle());
    CanMove = s->CanMove;
    canSize_ = s->canSize_;
    caption_->Assign(*s->caption_);
    CollapsColor = s->CollapsColor;
    CollapsDelay = s->CollapsDelay;
    CollapsSteps = s->CollapsSteps;
    SetColor(src->Color());
    colorTo_ = s->colorTo_;
    SetCursor(src->Cursor());
    SetEnabled(src->Enabled());
    Font()->Assign(*src->Font());
    FixedTop = s->FixedTop, FixedLeft = s->FixedLeft, FixedHeight = s->FixedHeight, FixedWidth = s->FixedWidth;
    FreeOnClose = s->FreeOnClose;
    SetHeightEx(src->Height());
    HelpContext = s->HelpContext;
    SetHint(src->Hint());
    Hover = s->Hover;
    HoverColor = s->HoverColor;
    HoverFontColor = s->HoverFontColor;
    // Goes through the setter so that Refer takes note of the shared list; the images themselves
    // are not copied.
    SetImages(s->images_);
    SetParentColor(src->ParentColor());
    SetParentFont(src->ParentFont());
    SetParentShowHint(src->ParentShowHint());
    PictureContainer = s->PictureContainer;
    platform::SetPopupMenu(this, platform::GetPopupMenu(src));
    position_->Assign(*s->position_);
    shadowColor_ = s->shadowColor_;
    shadowOffset_ = s->shadowOffset_;
    SetShowHint(src->ShowHint());
    ShowMoveCursor = s->ShowMoveCursor;
    SetTabStop(src->TabStop());
    Tag = s->Tag;
    // Comes after the font and the height, since SetText ends in DoAutoSize. If this panel's auto
    // size is on, the text is measured in the new font and the fitted size replaces the copied
    // one.
    SetText(src->Text());
    textVAlign_ = s->textVAlign_;
    urlColor_ = s->urlColor_;
    SetVisible(src->Visible());
    Invalidate();
}

// Takes over look and behaviour from the settings. Text, images and the stored position are not
// among them, and size and hint are left to AssignSettings.
void TCustomExPanel::AssignStyle(TExPanelSettings& st)
{
    AnchorHint = st.AnchorHint;
    AutoHideChildren = st.AutoHideChildren;
    SetBevelInner(st.BevelInner);
    SetBevelOuter(st.BevelOuter);
    SetBevelWidth(st.BevelWidth);
    borderColor_ = st.BorderColor;
    borderShadow_ = st.BorderShadow;
    SetBorderStyle(st.BorderStyle);
    SetBorderWidth(st.BorderWidth);
    CanMove = st.CanMove;
    canSize_ = st.CanSize;
    // The caption comes before SetCollaps, which shrinks the panel to the caption's height.
    caption_->Assign(st.Caption());
    SetCollaps(st.Collaps);
    CollapsColor = st.CollapsColor;
    CollapsDelay = st.CollapsDelay;
    CollapsSteps = st.CollapsSteps;
    SetColor(st.Color);
    colorTo_ = st.ColorTo;
    SetCursor(st.Cursor);
    Font()->Assign(st.Font());
    FixedTop = st.FixedTop, FixedLeft = st.FixedLeft, FixedHeight = st.FixedHeight, FixedWidth = st.FixedWidth;
    Hover = st.Hover;
    HoverColor = st.HoverColor;
    HoverFontColor = st.HoverFontColor;
    indent_ = st.Indent;
    shadowColor_ = st.ShadowColor;
    shadowOffset_ = st.ShadowOffset;
    SetShowHint(st.ShowHint);
    ShowMoveCursor = st.ShowMoveCursor;
    textVAlign_ = st.TextVAlign;
    topIndent_ = st.TopIndent;
    urlColor_ = st.URLColor;
    Invalidate();
}

void TCustomExPanel::AssignSettings(TExPanelSettings& st)
{
    AssignStyle(st);
    // Set after the style, once any collapse or expand it started has run to its end.
    SetHeightEx(st.Height);
    SetWidth(st.Width);
    SetHint(st.Hint);
}

}  // namespace frame
