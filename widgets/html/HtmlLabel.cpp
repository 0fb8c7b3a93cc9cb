/*
 * Keeps mini-HTML in a string list and draws it through HTMLDrawEx on top of a background, bevels
 * and a border. Painting and hit testing take the same road: TextArea gives the layout rectangle,
 * LabelParams fills the settings and HTMLPaint calls the engine, so a link is found where it was
 * drawn. IsAnchor runs that road without drawing and stores the link it finds in
 * hoverAnchorIndex_, which the next Paint reads to show the hovered link. Mouse and hint handlers
 * build on IsAnchor. A change of the list clears the picture cache and invalidates the label; the
 * automatic size is settled at the end of Paint, once the text has been measured.
 */
#include "widgets/html/HtmlLabel.h"

#include "base/Extent.h"
#include "platform/graphics/Bands.h"
#include <algorithm>
#include <cmath>

#include "base/StringList.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Shell.h"
#include "widgets/html/HtmlEngine.h"
#include "widgets/html/HtmlText.h"
#include "widgets/html/PictureContainer.h"
#include "widgets/html/VersionText.h"

using namespace platform;

namespace html {

namespace {

// Marks "no link rectangle". MouseMove tests only Left == -1 to recognise it, so a real rectangle
// must not start at -1.
constexpr TRect kNoRect{-1, -1, -1, -1};

// The colour's RGB as a gradient takes it: system colours resolved, every other
// value by its low three bytes (so clNone reads as white).
COLORREF GradientRGB(TColor c)
{
    return c < 0 ? ColorToRGB(c) : COLORREF(c) & 0xFFFFFF;
}

// In the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
// DrawGradient rounds its band starts the same way in both places where it needs them.
int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

}  // namespace

THtmlLabel::THtmlLabel(TComponent* AOwner)
    : TGraphicControl(AOwner),
      htmlText_(std::make_unique<base::TStringList>()),
      pictureCache_(std::make_unique<THTMLPictureCache>())
{
    imageChangeLink_.OnChange = [this](TObject* Sender) { ImageListChanged(Sender); };
    SetBounds(Left(), Top(), 65, 17);
    SetColor(clWindow);
    // From here on a change reported by the list, whether made by a setter, by the highlighting
    // methods or through HTMLText(), ends in HTMLChanged.
    htmlText_->OnChange = [this](base::TStringList&) { HTMLChanged(); };
    autoSize_ = false;
    SetCaption("");
}

THtmlLabel::~THtmlLabel()
{
    pictureCache_->ClearPictures();
    // Members are destroyed in reverse order of declaration, so pictureCache_ goes before
    // htmlText_. Without this line a late change notice from the list would reach a cache that no
    // longer exists.
    htmlText_->OnChange = nullptr;
}

void THtmlLabel::Loaded()
{
    TGraphicControl::Loaded();
    // Drops a caption that loading may have set; the label draws from htmlText_ alone.
    SetCaption("");
}

void THtmlLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    // The pointers are cleared directly and not through the setters, because SetImages would call
    // UnRegisterChanges on a list that is being removed. The tests are separate, not chained, so
    // each reference is checked on its own.
    if (Operation == opRemove) {
        if (AComponent == images_) images_ = nullptr;
        if (AComponent == pictureContainer_) pictureContainer_ = nullptr;
        if (AComponent == focusControl_) focusControl_ = nullptr;
    }
    TGraphicControl::Notification(AComponent, Operation);
}

std::uint32_t THtmlLabel::GetVersionNr() const
{
    return 0x01070000u;
}

std::string THtmlLabel::Version() const
{
    // Formats what the virtual GetVersionNr returns, so an override there changes this string as
    // well.
    return VersionText(GetVersionNr());
}

// --- Text ---

std::string THtmlLabel::GetDisplText() const
{
    std::string s;
    // Lines are joined with nothing between them: "ab" and "cd" display as "abcd". A line break on
    // screen has to come from the markup.
    for (int i = 0; i < htmlText_->Count(); ++i) s += htmlText_->Get(i);
    return s;
}

void THtmlLabel::UpdateDisplText()
{
    Invalidate();
}

void THtmlLabel::HTMLChanged()
{
    // The cached pictures belong to the previous text, so they go before the repaint lays out the
    // new one.
    pictureCache_->ClearPictures();
    Invalidate();
}

void THtmlLabel::SetHTMLText(const base::TStrings* Value)
{
    if (Value) {
        std::string text = Value->Text();
        // The lines run together: "one" and "two" become "onetwo", so a word gap at a line end
        // must be present as a space in the text.
        std::erase_if(text, [](char ch) { return ch == '\r' || ch == '\n'; });
        htmlText_->SetText(text);
    }
    // Runs for a null list too, so such a call still asks for a repaint. Being virtual, this is
    // the place where a descendant can react to new text.
    UpdateDisplText();
}

std::string THtmlLabel::GetText() const
{
    return HTMLStrip(GetDisplText(), HTMLVariant::Panel);
}

void THtmlLabel::HilightText(const std::string& HiText, bool DoCase)
{
    // Works on Text() and not on GetDisplText(), so the list's own line breaks take part. The tags
    // are written into the stored text and therefore show up in HTMLText until they are removed.
    htmlText_->SetText(HiLight(htmlText_->Text(), HiText, "hi", DoCase));
}

void THtmlLabel::MarkText(const std::string& HiText, bool DoCase)
{
    htmlText_->SetText(HiLight(htmlText_->Text(), HiText, "e", DoCase));
}

void THtmlLabel::UnHilightText()
{
    // Only the text and the tag name are passed on, so tags set by HilightText cannot be told from
    // the same tags written by hand. The "e" tags of MarkText are a separate set.
    htmlText_->SetText(UnHiLight(htmlText_->Text(), "hi"));
}

void THtmlLabel::UnMarkText()
{
    htmlText_->SetText(UnHiLight(htmlText_->Text(), "e"));
}

void THtmlLabel::BeginUpdate()
{
    // Calls nest, and Paint is where the counter takes effect: while it is above zero the
    // background is still drawn, but frames, text and automatic sizing wait.
    ++updateCount_;
}

void THtmlLabel::EndUpdate()
{
    // A surplus EndUpdate is ignored, so the counter cannot fall below zero. After two BeginUpdate
    // calls the first EndUpdate leaves 1 and the second one repaints.
    if (updateCount_ > 0) {
        --updateCount_;
        if (updateCount_ == 0) Invalidate();
    }
}

void THtmlLabel::Doit()
{
    Repaint();
}

// --- Setters ---

void THtmlLabel::SetAutoSizing(bool Value)
{
    autoSizing_ = Value;
    // A read keeps the size the stream holds.
    if (Value && !(ComponentState() & csLoading)) {
        // 6 is the padding Paint adds to the measured text. The side shrinks to it here, and the
        // next Paint sets text plus 6 if AutoSizeType covers that direction.
        if (Align() == alLeft || Align() == alRight) SetWidth(6);
        if (Align() == alTop || Align() == alBottom) SetHeight(6);
    }
    Invalidate();
}

void THtmlLabel::SetAutoSizeType(TAutoSizeType Value)
{
    autoSizeType_ = Value;
    // Applies the current AutoSizing again, so the shrinking and the repaint also happen for a new
    // type.
    SetAutoSizing(autoSizing_);
}

void THtmlLabel::SetImages(TImageList* Value)
{
    // The old list must let go of the change link before images_ is overwritten, or its later
    // changes would go on repainting this label.
    if (images_ && images_ != Value) images_->UnRegisterChanges(&imageChangeLink_);
    Refer(images_, Value);
    images_ = Value;
    if (images_) images_->RegisterChanges(&imageChangeLink_);
    Invalidate();
}

void THtmlLabel::ImageListChanged(TObject*) { Invalidate(); }

void THtmlLabel::SetPictureContainer(TPictureContainer* Value)
{
    // Refer takes the old and the new pointer, so it has to run before the field is overwritten.
    Refer(pictureContainer_, Value);
    pictureContainer_ = Value;
}

void THtmlLabel::SetFocusControl(TWinControl* Value)
{
    Refer(focusControl_, Value);
    focusControl_ = Value;
}

void THtmlLabel::SetURLColor(TColor Value)
{
    if (urlColor_ == Value) return;
    urlColor_ = Value;
    Invalidate();
}

void THtmlLabel::SetVAlignment(TVAlignment Value)
{
    if (vAlignment_ == Value) return;
    vAlignment_ = Value;
    Invalidate();
}

void THtmlLabel::SetEllipsis(bool Value)
{
    if (ellipsis_ == Value) return;
    // HTMLPaint turns this into the opposite of WordWrap, so switching it changes the layout and
    // the measured size as well as the cut-off text.
    ellipsis_ = Value;
    Invalidate();
}

// The setters in this block repaint even when the value stays the same. Bevel and border widths
// also move the text, since TextArea builds its inset from them.
void THtmlLabel::SetBevelInner(TBevelCut Value) { bevelInner_ = Value; Invalidate(); }
void THtmlLabel::SetBevelOuter(TBevelCut Value) { bevelOuter_ = Value; Invalidate(); }
void THtmlLabel::SetBevelWidth(int Value) { bevelWidth_ = Value; Invalidate(); }
void THtmlLabel::SetBorderWidth(int Value) { borderWidth_ = Value; Invalidate(); }
void THtmlLabel::SetBorderStyle(TBorderStyle Value) { borderStyle_ = Value; Invalidate(); }
void THtmlLabel::SetShadowOffset(int Value) { shadowOffset_ = Value; Invalidate(); }
void THtmlLabel::SetShadowColor(TColor Value) { shadowColor_ = Value; Invalidate(); }
void THtmlLabel::SetHover(bool Value) { hover_ = Value; Invalidate(); }
void THtmlLabel::SetHoverColor(TColor Value) { hoverColor_ = Value; Invalidate(); }
void THtmlLabel::SetHoverFontColor(TColor Value) { hoverFontColor_ = Value; Invalidate(); }
void THtmlLabel::SetColorTo(TColor Value) { colorTo_ = Value; Invalidate(); }
void THtmlLabel::SetLineWidth(int Value) { lineWidth_ = Value; Invalidate(); }
void THtmlLabel::SetGradientType(TGradientType Value) { gradientType_ = Value; Invalidate(); }

void THtmlLabel::SetTransparent(bool Value)
{
    if (transparent_ == Value) return;
    transparent_ = Value;
    Invalidate();
}

// --- Drawing ---

bool THtmlLabel::HTMLPaint(const HTMLDrawParams& Params, HTMLDrawResult& Result)
{
    // Works on a copy, so the caller's Params stay as they were. Forcing these fields here, for
    // measuring, hit testing, painting and printing alike, keeps their line breaks and picture
    // sizes in step.
    HTMLDrawParams p = Params;
    p.Variant = HTMLVariant::Panel;
    p.FocusLink = -1;
    p.WordWrap = !ellipsis_;
    p.PictureCache = pictureCache_.get();
    p.PictureContainer = pictureContainer_;
    return HTMLDrawEx(p, Result);
}

HTMLDrawParams THtmlLabel::LabelParams(TCanvas* Canvas, std::string_view Text, const TRect& TextRect) const
{
    // The text comes in as a view; each caller holds the string in a local until its HTMLPaint
    // call is over. Hit point, hover link and HitTestOnly are left for the caller to fill in.
    HTMLDrawParams p;
    p.Canvas = Canvas;
    p.Text = Text;
    p.TextRect = TextRect;
    p.Images = images_;
    p.ShadowOffset = shadowOffset_;
    p.BlinkVisible = false;
    p.HoverStyle = hover_;
    p.LinkColor = urlColor_;
    p.HoverBackColor = hoverColor_;
    p.HoverFontColor = hoverFontColor_;
    p.ShadowColor = shadowColor_;
    return p;
}

void THtmlLabel::Frame3D(TRect& R, TColor TopColor, TColor BottomColor, int Width)
{
    platform::Frame3D(Canvas(), R, TopColor, BottomColor, Width);
}

void THtmlLabel::DrawGradient(TColor From, TColor To, int Steps, const TRect& R, bool Horizontal)
{
    TCanvas* c = Canvas();
    // Paint passes a quarter of the width, which is 0 for a label narrower than 4 pixels. One step
    // avoids dividing by zero below and gives a single band in the From colour.
    if (Steps == 0) Steps = 1;
    const COLORREF a = GradientRGB(From), b = GradientRGB(To);
    const double ra = GetRValue(a), ga = GetGValue(a), ba = GetBValue(a);
    // Bands run from 0 to Steps - 1, so the last one stops a step short of To. From 0 to 255 in 5
    // steps each adds 51, and the last band has 204.
    const double rs = (GetRValue(b) - ra) / Steps, gs = (GetGValue(b) - ga) / Steps, bs = (GetBValue(b) - ba) / Steps;
    const double band = double(Horizontal ? R.Width() : R.Height()) / Steps;
    ForEachShownBand(Steps, [&](int i) { return std::nearbyint(i * band); }, [&](int i) {
        const TColor col = TColor(RGB(RoundEven(ra + i * rs), RoundEven(ga + i * gs), RoundEven(ba + i * bs)));
        // Rectangle outlines with the pen, so the pen takes the band's colour too; otherwise lines
        // would show between the bands.
        c->Pen().SetColor(col);
        c->Brush().SetColor(col);
        c->Brush().SetStyle(bsSolid);
        const int start = RoundEven(i * band);
        if (Horizontal) {
            const int left = R.Left + start;
            // The extra pixel closes gaps left by rounding, and the limit keeps the last band
            // inside R. With width 65 and 16 steps a band is 4.0625 wide and drawn 5 wide; band 15
            // starts at 61 and is cut from 66 to 65.
            const int right = std::min(left + int(band) + 1, R.Right);
            c->Rectangle(left, R.Top, right, R.Bottom);
        } else {
            const int top = R.Top + start;
            const int bottom = std::min(top + int(band) + 1, R.Bottom);
            c->Rectangle(R.Left, top, R.Right, bottom);
        }
    });
}

TRect THtmlLabel::TextArea(int HitX, int HitY, int HoverLink, bool& Vertical, bool& Horizontal)
{
    // Inside the painted frames and the extra margin inside them.
    TRect R = ClientRect();
    const bool bevel = bevelOuter_ != bvNone || bevelInner_ != bvNone;
    // The sum is kept in 64 bits because it adds up to five int widths. With both bevels set,
    // bevel width 1, border width 2 and a single border it is 2 + 1 + 1 + 1 + 2 = 7. The frames
    // drawn in Paint must match this sum.
    long long inset = borderWidth_;
    if (bevelOuter_ != bvNone) inset += bevelWidth_;
    if (bevelInner_ != bvNone) inset += bevelWidth_;
    if (bevel) inset += bevelWidth_;
    if (borderStyle_ == bsSingle) inset += borderWidth_;
    R = Rect(base::SumExtent(R.Left, inset), base::SumExtent(R.Top, inset), base::SumExtent(R.Right, -inset),
             base::SumExtent(R.Bottom, -inset));

    const TAlign align = Align();
    // A side set by the alignment is not sized by the text: alLeft with asBoth gives only
    // Horizontal, and alClient gives neither flag.
    Vertical = autoSizing_ && (align == alNone || align == alTop || align == alBottom) &&
               (autoSizeType_ == asVertical || autoSizeType_ == asBoth);
    Horizontal = autoSizing_ && (align == alNone || align == alLeft || align == alRight) &&
                 (autoSizeType_ == asHorizontal || autoSizeType_ == asBoth);
    const int bottom = R.Bottom;  // alignment works in the label, not in the room grown for sizing
    // The added room frees the layout from the label's present size; otherwise a small label would
    // wrap its text and measure itself small again.
    if (Horizontal) R.Right += 65535;
    if (Vertical) R.Bottom += 65535;

    // Top alignment needs no height, so this extra engine pass runs only for the other two.
    if (vAlignment_ == tvaCenter || vAlignment_ == tvaBottom) {
        const std::string text = GetDisplText();
        HTMLDrawParams p = LabelParams(Canvas(), text, R);
        p.HitX = HitX;
        p.HitY = HitY;
        p.HoverLink = HoverLink;
        p.HitTestOnly = true;
        HTMLDrawResult res;
        res.HoverRect = kNoRect;
        HTMLPaint(p, res);
        const int h = res.MeasuredHeight;
        // A text taller than the room left inside the frames stays at the top.
        if (h < Height()) {
            // With no frames, a label 100 high and text 40 high, centring starts at 30 and bottom
            // alignment at 60. With an inset of 10, height 45 and text 40, both formulas go
            // negative or above the frame, and max keeps Top at 10.
            if (vAlignment_ == tvaCenter)
                R.Top += std::max(0, (bottom - R.Top - h) / 2);
            else
                R.Top = std::max(R.Top, bottom - h);
        }
    }
    return R;
}

void THtmlLabel::Paint()
{
    SetCaption("");
    TCanvas* c = Canvas();
    TRect R = ClientRect();
    // About one colour step for four pixels of width, 16 for the initial width of 65. The count
    // comes from the width for a vertical gradient too.
    const int n = R.Width() / 4;

    if (!transparent_) {
        if (colorTo_ != clNone && (gradientType_ == gtFullHorizontal || gradientType_ == gtFullVertical)) {
            DrawGradient(Color(), colorTo_, n, R, gradientType_ == gtFullHorizontal);
        } else {
            c->Pen().SetColor(Color());
            c->Brush().SetColor(Color());
            c->Brush().SetStyle(bsSolid);
            c->Rectangle(R);
        }
    }
    TRect band{R.Left, 0, R.Right, 0};
    bool line = true;
    // The line types lay a strip 2 pixels high over the flat fill, and also when Transparent has
    // left that fill out. For a height of 17 the centre line covers rows 8 and 9.
    switch (gradientType_) {
    case gtBottomLine: band.Top = R.Bottom - 2; band.Bottom = R.Bottom; break;
    case gtCenterLine: band.Top = R.Top + (R.Bottom - R.Top) / 2; band.Bottom = band.Top + 2; break;
    case gtTopLine: band.Top = R.Top; band.Bottom = R.Top + 2; break;
    default: line = false; break;
    }
    if (line) DrawGradient(Color(), colorTo_, n, band, true);

    c->Font().Assign(*Font());
    // Leaves after the background, so during BeginUpdate the frames, the text and the resizing
    // below are skipped; EndUpdate asks for the full paint.
    if (updateCount_ > 0) return;

    R = ClientRect();
    if (bevelOuter_ != bvNone) {
        const bool lowered = bevelOuter_ == bvLowered;
        // Dark above and light below looks sunken. Values other than bvLowered, bvSpace included,
        // take the raised colours. R is passed by reference, so the next frame starts from what
        // this one leaves.
        Frame3D(R, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow, bevelWidth_);
    }
    Frame3D(R, Color(), Color(), borderWidth_);
    if (bevelInner_ != bvNone) {
        const bool lowered = bevelInner_ == bvLowered;
        Frame3D(R, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow, bevelWidth_);
    }
    if (borderStyle_ == bsSingle && borderWidth_ > 0) {
        c->Pen().SetColor(clBlack);
        c->Pen().SetWidth(borderWidth_);
        c->Rectangle(R);
        // The canvas is used further on, so the thick pen must not stay behind.
        c->Pen().SetWidth(1);
    }

    const std::string text = GetDisplText();
    c->Brush().SetColor(Color());

    TPoint pt;
    // The engine wants the pointer's place to show the hovered link, and a paint can come without
    // a mouse message, so the position is asked for afresh.
    GetCursorPos(pt);
    pt = ScreenToClient(pt);

    bool vertical = false, horizontal = false;
    R = TextArea(pt.X, pt.Y, hoverAnchorIndex_, vertical, horizontal);

    HTMLDrawParams p = LabelParams(c, text, R);
    p.HitX = pt.X;
    p.HitY = pt.Y;
    p.HoverLink = hoverAnchorIndex_;
    HTMLDrawResult res;
    res.HoverRect = kNoRect;
    HTMLPaint(p, res);
    const int w = res.MeasuredWidth, h = res.MeasuredHeight;

    // Comparing first ends the cycle: a new size may bring another Paint, which measures the same
    // text and then changes nothing. A text height of 13 gives a label height of 19.
    if (vertical && Height() != h + 6) SetHeight(h + 6);
    if (horizontal && Width() != w + 6) SetWidth(w + 6);
}

void THtmlLabel::HTMLPrint(TCanvas* Canvas, const TRect& Rect)
{
    // Fixed colours and shadow on paper.
    const std::string text = GetDisplText();
    // LabelParams is left out on purpose of the output: link and hover colours keep the defaults
    // of HTMLDrawParams. Rect is used as given, without frames, background or vertical alignment.
    HTMLDrawParams p;
    p.Canvas = Canvas;
    p.Text = text;
    p.TextRect = Rect;
    p.Images = images_;
    p.ShadowOffset = 1;
    p.Printing = true;
    p.BlinkVisible = false;
    HTMLDrawResult res;
    res.HoverRect = kNoRect;
    HTMLPaint(p, res);
}

// --- Anchors and the mouse ---

std::string THtmlLabel::IsAnchor(int X, int Y, TRect& Rect)
{
    // Hit tests come outside Paint, and the text must be measured in the label's font to land
    // where it was drawn.
    Canvas()->Font().Assign(*Font());
    Rect = kNoRect;
    bool vertical = false, horizontal = false;
    const TRect R = TextArea(X, Y, -1, vertical, horizontal);
    const std::string text = GetDisplText();
    HTMLDrawParams p = LabelParams(Canvas(), text, R);
    p.HitX = X;
    p.HitY = Y;
    p.HitTestOnly = true;
    p.LinkColor = clWhite;
    p.HoverBackColor = clNone;
    p.HoverFontColor = clNone;
    p.ShadowColor = clNone;
    HTMLDrawResult res;
    res.HoverRect = Rect;
    const bool hit = HTMLPaint(p, res);
    // Every hit test, also one from a click or a hint, changes this shared index, and the next
    // Paint takes it as the hovered link.
    hoverAnchorIndex_ = res.LinkUnderPoint;
    Rect = res.HoverRect;
    if (hit) return res.AnchorValue;
    // The engine may name a link whose columns hold the point on another line.
    hoverAnchorIndex_ = -1;
    Rect = kNoRect;
    return {};
}

std::string THtmlLabel::IsAnchor(int X, int Y)
{
    TRect r;
    return IsAnchor(X, Y, r);
}

void THtmlLabel::HoverInvalidate(const TRect& R)
{
    // A graphic control has no window of its own, so the area is invalidated in the parent's
    // coordinates. For a label at (100, 50), (5, 2, 40, 15) becomes (105, 52, 140, 65). Without a
    // parent nothing happens.
    if (!Parent()) return;
    TRect r = R;
    OffsetRect(r, Left(), Top());
    Parent()->InvalidateRect(r);
}

void THtmlLabel::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    TRect R;
    // This call already replaces hoverAnchorIndex_, so the tests below compare the new index with
    // the stored lastAnchor_, lastAnchorIndex_ and hoverAnchorRect_.
    const std::string A = IsAnchor(X, Y, R);
    if (!A.empty()) {
        // The old rectangle must be repainted before it is overwritten further down, or the link
        // just left would keep its hover look.
        if ((A != lastAnchor_ || !(R == hoverAnchorRect_) || hoverAnchorIndex_ == -1) && hover_ && R.Left != -1)
            HoverInvalidate(hoverAnchorRect_);
        // Counts as entering when the pointer comes from plain text, meets another anchor value,
        // or meets another link with the same value, which only the index tells apart.
        if (Cursor() == crDefault || A != lastAnchor_ || lastAnchorIndex_ != hoverAnchorIndex_) {
            if (AnchorHint && Application) Application->CancelHint();
            SetCursor(crHandPoint);
            if (OnAnchorEnter) OnAnchorEnter(this, A);
            if (hover_) {
                if (R.Left == -1)
                    Invalidate();
                else
                    HoverInvalidate(hoverAnchorRect_);
            }
        }
        lastAnchor_ = A;
        lastAnchorIndex_ = hoverAnchorIndex_;
        hoverAnchorRect_ = R;
        if (hover_) HoverInvalidate(hoverAnchorRect_);
    } else if (Cursor() == crHandPoint) {
        // The hand cursor serves as the record of having been on a link. Setting it back makes a
        // return to the same link count as entering, although lastAnchor_ still holds its value.
        SetCursor(crDefault);
        if (OnAnchorExit) OnAnchorExit(this, std::string());
        if (hover_) {
            if (hoverAnchorRect_.Left == -1)
                Invalidate();
            else
                HoverInvalidate(hoverAnchorRect_);
        }
        hoverAnchorRect_ = R;
        if (hover_) HoverInvalidate(hoverAnchorRect_);
    }
}

void THtmlLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    const std::string A = IsAnchor(X, Y);
    // Anchors holding one of these marks go to the shell and do not raise OnAnchorClick; one such
    // as "page2" goes to the event instead.
    if (A.find("://") != std::string::npos || A.find("mailto:") != std::string::npos) {
        ShellExecute(nullptr, "open", A, "", "", SW_NORMAL);
    } else if (!A.empty() && OnAnchorClick) {
        OnAnchorClick(this, A);
    }
}

void THtmlLabel::CMHintShow(TCMHintShow& Message)
{
    THintInfo* info = HintInfoOf(Message);
    bool found = false;
    if (info && AnchorHint) {
        std::string A = IsAnchor(info->CursorPos.X, info->CursorPos.Y);
        if (!A.empty()) {
            found = true;
            // The handler receives A by reference, so what it leaves there becomes the hint text.
            if (OnAnchorHint) OnAnchorHint(this, A);
            TPoint p = ClientToScreen(info->CursorPos);
            info->HintPos = {p.X + 10, p.Y - 10};
            info->HintStr = A;
        }
    }
    // Comes into play away from links or with AnchorHint off, so a link's own hint takes
    // precedence over the whole text.
    if (info && HintShowFull && !found) {
        const std::string text = GetDisplText();
        info->HintStr = HTMLHint ? text : HTMLStrip(text, HTMLVariant::Panel);
    }
    Message.Result = 0;
}

void THtmlLabel::CMMouseLeave(TMessage& Message)
{
    // Tested before the index is reset, since afterwards there would be no sign that a link needs
    // repainting. The Paint that follows then finds -1 and draws no link as hovered.
    if (hover_ && hoverAnchorIndex_ != -1) HoverInvalidate(hoverAnchorRect_);
    hoverAnchorIndex_ = -1;
    TGraphicControl::CMMouseLeave(Message);
    if (OnMouseLeave) OnMouseLeave(this);
}

void THtmlLabel::CMMouseEnter(TMessage& Message)
{
    TGraphicControl::CMMouseEnter(Message);
    if (OnMouseEnter) OnMouseEnter(this);
}

}  // namespace html
