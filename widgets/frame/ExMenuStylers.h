/*
 * Holds the look of owner-drawn menus as a tree of persistent parts, with a styler component at
 * the root that owns one of each part. Coloured parts share a base that stores a start colour, an
 * end colour and a pointer to the menu, through which a part can ask for the menu's items to be
 * read again. Painting code reaches the parts by reference through the styler's accessors, so it
 * sees changes without any copying. Plain fields just store a value, while private fields are
 * changed through setters. The concrete stylers differ in what they publish and in the ready-made
 * looks they offer.
 */
#pragma once
// Menu stylers: the colours, gradients, fonts, glyphs, background picture and side bar
// that the owner-drawn menus are painted with, in persistent parts; the office styler
// with its four looks and the fantasy styler with nine.
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Streaming.h"
#include "platform/controls/Controls.h"
#include "widgets/frame/ExMenuUtil.h"

namespace platform {
// Declared by name alone, so these types are incomplete here. Classes that hold one in a
// unique_ptr therefore declare their constructor and destructor and define them in the source
// file, where the full type is known.
class TMenu;
class TPicture;
class TBitmap;
class TFont;
}  // namespace platform

namespace frame {

using platform::TPersistent;

// Re-reads the items of a menu after a change of its styler: A after a side-bar change,
// B after a change of item sizes (Part of the menus' unit).
void RefreshMenu(platform::TMenu* menu, bool a, bool b);

// Base of the coloured parts. An end colour of clNone means one plain colour, because DrawGradient
// replaces clNone by the start colour before it compares the two.
class TGradientBar : public TPersistent {
public:
    TGradientBar();
    void Assign(const TPersistent& source) override;
    // Index 0 is color_ and index 1 is colorTo_, the order that SetColor and SetColorTo rely on.
    TColor GetGradientColor(int index) const;
    void SetGradientColor(int index, TColor value);
    TColor Color() const { return color_; }
    TColor ColorTo() const { return colorTo_; }
    void SetColor(TColor c) { SetGradientColor(0, c); }
    void SetColorTo(TColor c) { SetGradientColor(1, c); }
    TGradientDirection GradientDirection = gdVertical;
    // Stores only, as the colour setters do: the menu is not refreshed.
    void SetGradientDirection(TGradientDirection d) { GradientDirection = d; }
    // Borrowed, never owned: Refresh hands this pointer on as it stands, so a menu that is
    // destroyed first must not be left in here.
    platform::TMenu* Menu = nullptr;

protected:
    void Refresh(bool a, bool b) const { RefreshMenu(Menu, a, b); }
    // The low byte of a colour is red and the third byte blue, as ColorToRGBVal splits them:
    // 0xD8BDAF is red AF, green BD, blue D8.
    TColor color_ = TColor(0xD8BDAF), colorTo_ = platform::clNone;
};

// A coloured part with check and radio boxes (the icon column and the selected item).
class TCheckRadioBar : public TGradientBar {
public:
    // Index 0 the colour, 1 the colour-to.
    TColor GetCheckColor(int index) const;
    void SetCheckColor(int index, TColor value);
    TColor GetRadioColor(int index) const;
    void SetRadioColor(int index, TColor value);
    // The borders and the gradient directions are plain fields, so writing them refreshes nothing;
    // the colour pairs sit in protected arrays and are written through the indexed setters.
    TColor CheckBorder = TColor(0x6F4B4B), RadioBorder = TColor(0x6F4B4B);
    TGradientDirection CheckGradientDirection = gdVertical, RadioGradientDirection = gdVertical;
    TColor CheckColor() const { return check_[0]; }
    TColor CheckColorTo() const { return check_[1]; }
    TColor RadioColor() const { return radio_[0]; }
    TColor RadioColorTo() const { return radio_[1]; }

protected:
    // The position in each array is the property index: slot 0 is read by CheckColor and slot 1 by
    // CheckColorTo. With clNone in slot 1 a box starts out in one plain colour.
    TColor check_[2] = {TColor(0x6FC0FF), platform::clNone};
    TColor radio_[2] = {TColor(0x6FC0FF), platform::clNone};
};

class TIconBar : public TCheckRadioBar {
public:
    void GetPublished(platform::TPropertyList& L) override;
    TIconBar();
    void Assign(const TPersistent& source) override;
    int Size() const { return size_; }
    // Since size_ is private, outside code cannot write the width directly, unlike TSeparator's
    // Width or TSideBar's Size, which are bare fields whose change triggers nothing by itself.
    void SetSize(int value);

private:
    int size_ = 24;
};

// The look of the selected item: the inherited gradient, the check and radio boxes, and a font of
// its own with a flag for using the system font instead.
class TSelectedItem : public TCheckRadioBar {
public:
    void GetPublished(platform::TPropertyList& L) override;
    TSelectedItem();
    ~TSelectedItem() override;
    void Assign(const TPersistent& source) override;
    // Lends the owned font for reading and editing. It dereferences font_ without a test, so the
    // constructor has to create the font, and edits made through the reference bypass SetFont.
    platform::TFont& Font() { return *font_; }
    void SetFont(const platform::TFont& f);
    bool UseSystemFont() const { return useSystemFont_; }
    void SetUseSystemFont(bool v);
    TColor BorderColor = TColor(0x6F4B4B);

private:
    std::unique_ptr<platform::TFont> font_;
    bool useSystemFont_ = true;
};

// An item in three states. The inherited colour pair serves the normal state, while the selected
// and hover states each bring their own pair, gradient direction, border colour and text colour.
class TRootItem : public TGradientBar {
public:
    void GetPublished(platform::TPropertyList& L) override;
    TRootItem();
    ~TRootItem() override;
    void Assign(const TPersistent& source) override;
    TColor GetSelectedColor(int index) const;
    void SetSelectedColor(int index, TColor value);
    TColor GetHoverColor(int index) const;
    void SetHoverColor(int index, TColor value);
    platform::TFont& Font() { return *font_; }
    void SetFont(const platform::TFont& f);
    bool UseSystemFont() const { return useSystemFont_; }
    void SetUseSystemFont(bool v);
    TColor SelectedColor() const { return selected_[0]; }
    TColor SelectedColorTo() const { return selected_[1]; }
    TColor HoverColor() const { return hover_[0]; }
    TColor HoverColorTo() const { return hover_[1]; }
    TGradientDirection SelectedGradientDirection = gdVertical, HoverGradientDirection = gdVertical;
    TColor SelectedBorderColor = TColor(0x947C7C), SelectedTextColor = platform::clWindowText;
    TColor HoverBorderColor = TColor(0x6F4B4B), HoverTextColor = platform::clWindowText;

private:
    std::unique_ptr<platform::TFont> font_;
    bool useSystemFont_ = true;
    // Both slots hold a real colour here, so these states start as true gradients: hover runs from
    // red FF, green F6, blue CF to red FF, green D8, blue 9D.
    TColor selected_[2] = {TColor(0xF2E8E8), TColor(0xCDB8B9)};
    TColor hover_[2] = {TColor(0xCFF6FF), TColor(0x9DD8FF)};
};

// GradientType, GradientWidth and Margin have the same types and roles as the last three arguments
// of DrawGradientEx. With their initial values that function paints one solid band in the start
// colour, shortened by 2 pixels at each end.
class TSeparator : public TGradientBar {
public:
    void GetPublished(platform::TPropertyList& L) override;
    TSeparator();
    void Assign(const TPersistent& source) override;
    int Width = 1;
    TGradientType GradientType = gtBoth;
    int GradientWidth = 0;
    int Margin = 2;
};

// A gradient with an optional picture on top. Image, CalcPicturePosition and WorkBitmap are not
// const, so drawing code needs a non-const reference, as DrawImage takes.
class TBackground : public TGradientBar {
public:
    void GetPublished(platform::TPropertyList& L) override;
    TBackground();
    ~TBackground() override;
    void Assign(const TPersistent& source) override;
    // The picture, made on first use; a bitmap in it is transparent.
    platform::TPicture* Image();
    // Ask this first when a picture may be absent: calling Image() merely to look would create an
    // empty one.
    bool HasImage() const;  // holds a picture that is not empty
    // nullptr empties and frees the picture.
    void SetImage(platform::TPicture* value);
    TBackgroundPosition Position = bpCenter;
    int OffsetX = 0, OffsetY = 0, MarginX = 0, MarginY = 0;
    void CalcPicturePosition(const TRect& r, int& x, int& y);
    platform::TBitmap* WorkBitmap();

private:
    // Image() and WorkBitmap() lend pointers that stay owned here. SetImage(nullptr) frees the
    // picture, so a pointer obtained from Image() must not be kept across that call.
    std::unique_ptr<platform::TPicture> image_;
    std::unique_ptr<platform::TBitmap> work_;
};

// Draws a background's colour and picture in r (Part of the menus' picture routines).
void DrawImage(TCanvas* canvas, TRect r, TBackground& background, bool drawColor);

// Derives directly from TPersistent and not from the gradient base, so it carries a menu pointer
// of its own.
class TMenuGlyphs : public TPersistent {
public:
    void GetPublished(platform::TPropertyList& L) override;
    TMenuGlyphs();
    ~TMenuGlyphs() override;
    void Assign(const TPersistent& source) override;
    // The getters lend the owned bitmaps. Callers must not delete them or hold them beyond the
    // life of this object.
    platform::TBitmap* SubMenu() const { return subMenu_.get(); }
    platform::TBitmap* Check() const { return check_.get(); }
    platform::TBitmap* Radio() const { return radio_.get(); }
    void SetSubMenu(platform::TBitmap* value);
    void SetCheck(platform::TBitmap* value);
    void SetRadio(platform::TBitmap* value);
    // The glyphs' transparency as they are now is not written.
    void KeepAsDefault();
    platform::TMenu* Menu = nullptr;

private:
    std::unique_ptr<platform::TBitmap> subMenu_, check_, radio_;
};

enum TDirection { dDownToUp, dUpToDown };
enum TSideBarVisibleIn { viFirstVisible, viFirstLevel, viAnyLevel };

// Text settings for the side bar, kept apart from its colours. This class has no gradient base
// either, and its Menu field is the one TSideBar inherits.
class TBarCaption : public TPersistent {
public:
    void GetPublished(platform::TPropertyList& L) override;
    TBarCaption();
    ~TBarCaption() override;
    void Assign(const TPersistent& source) override;
    platform::TFont& Font() { return *font_; }
    void SetFont(const platform::TFont& f);
    std::string Caption;
    platform::TAlignment Alignment = platform::taLeftJustify;
    TDirection Direction = dDownToUp;
    TColor ShadowColor = platform::clNone;
    int Depth = 1;
    int StartOffset = 6;
    TColor SecondColor = platform::clNone;
    platform::TMenu* Menu = nullptr;

private:
    std::unique_ptr<platform::TFont> font_;
};

// The side bar is its own caption and owns two backgrounds. Each of those has a separate Menu
// pointer inherited from TGradientBar, so one side bar involves three pointers that have to agree.
class TSideBar : public TBarCaption {
public:
    void GetPublished(platform::TPropertyList& L) override;
    TSideBar();
    ~TSideBar() override;
    void Assign(const TPersistent& source) override;
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    TBackground& Image() { return *image_; }
    TBackground& Background() { return *background_; }
    void SetImage(const TBackground& v);
    void SetBackground(const TBackground& v);
    TSideBarVisibleIn VisibleIn = viFirstVisible;
    int Size = 24;
    TColor SplitterColor = TColor(0x808080), SplitterColorTo = platform::clNone;
    int SplitterWidth = 1, SplitterMargin = 0, SplitterGradientWidth = 0;
    TGradientType SplitterGradientType = gtBoth;
    TColor BorderColor = TColor(0xA19D9D);
    // A result of painting and not a setting; it stays 0 until something has been painted.
    int BarHeight = 0;  // of the drop-down it was last painted in

private:
    bool visible_ = false;
    std::unique_ptr<TBackground> image_, background_;
};

// Root of the tree and owner of all its parts. It declares no GetPublished of its own, so each
// concrete styler below decides which properties it publishes.
class TCustomExMenuStyler : public platform::TComponent {
public:
    explicit TCustomExMenuStyler(platform::TComponent* AOwner);
    ~TCustomExMenuStyler() override;
    void Assign(const TPersistent& source) override;

    // These accessors dereference their pointers without a test, so the constructor must create
    // every part. The references stay valid as long as the part is not replaced and the styler
    // lives.
    TBackground& Background() { return *background_; }
    TIconBar& IconBar() { return *iconBar_; }
    TSelectedItem& SelectedItem() { return *selectedItem_; }
    TRootItem& RootItem() { return *rootItem_; }
    TMenuGlyphs& Glyphs() { return *glyphs_; }
    TSideBar& SideBar() { return *sideBar_; }
    TSeparator& Separator() { return *separator_; }
    platform::TFont& Font() { return *font_; }
    bool UseSystemFont() const { return useSystemFont_; }

    void SetBackground(const TBackground& v);
    void SetIconBar(const TIconBar& v);
    void SetSelectedItem(const TSelectedItem& v);
    void SetRootItem(const TRootItem& v);
    void SetGlyphs(const TMenuGlyphs& v);
    void SetSideBar(const TSideBar& v);
    void SetSeparator(const TSeparator& v);
    void SetFont(const platform::TFont& v);
    void SetUseSystemFont(bool v);
    TColor MenuBorderColor = TColor(0x7C7C94);

    // Attaches the styler to the menu that takes it (the last one is remembered).
    void SetMenu(platform::TMenu* menu);
    platform::TMenu* Menu() const { return menu_; }
    platform::TBitmap* WorkBitmap();
    // True while the styler is read from a form.
    bool Loading = false;
    // Only records the state. An override has to call this version too, or Loading would keep its
    // old value.
    void LoadingChanged(bool loading) override { Loading = loading; }

protected:
    // Asks the menu's platform to redraw its bar (main menus).
    void RedrawMenuBar();
    // The fonts and glyphs as the constructor leaves them are their stream defaults.
    void KeepBuiltAsDefault();

private:
    bool useSystemFont_ = true;
    std::unique_ptr<TSeparator> separator_;
    std::unique_ptr<TBackground> background_;
    std::unique_ptr<platform::TFont> font_;
    std::unique_ptr<TIconBar> iconBar_;
    std::unique_ptr<TMenuGlyphs> glyphs_;
    std::unique_ptr<TRootItem> rootItem_;
    std::unique_ptr<TSelectedItem> selectedItem_;
    std::unique_ptr<TSideBar> sideBar_;
    // Borrowed and single: if two menus take the same styler in turn, Menu() returns the second
    // and the first is no longer reachable from here.
    platform::TMenu* menu_ = nullptr;
    std::unique_ptr<platform::TBitmap> work_;
};

// The freely configurable styler. It inherits the base constructor and adds just the list of
// published properties.
class TExMenuStyler : public TCustomExMenuStyler {
public:
    void GetPublished(platform::TPropertyList& L) override;
    using TCustomExMenuStyler::TCustomExMenuStyler;
};

enum TOfficeStyle { osOffice2003Blue, osOffice2003Olive, osOffice2003Silver, osOfficeXP };

class TExMenuOfficeStyler : public TCustomExMenuStyler {
public:
    void GetPublished(platform::TPropertyList& L) override;
    explicit TExMenuOfficeStyler(platform::TComponent* AOwner);
    void Loaded() override;
    // The base runs first so that Loading is already up to date when the theme settings hear of
    // the change.
    void LoadingChanged(bool loading) override
    {
        TCustomExMenuStyler::LoadingChanged(loading);
        themed_.LoadingChanged(loading);
    }
    TOfficeStyle Style() const { return style_; }
    void SetStyle(TOfficeStyle value);
    bool AutoThemeAdapt = false;
    // The desktop's theme changed (the notifier window's message).
    void ThemeChanged(platform::TObject* Sender);
    platform::TWinControl* Notifier() const { return notifier_; }

private:
    TOfficeStyle style_ = osOffice2003Blue;
    // The lambda captures this and reads AutoThemeAdapt at each call, so a later change of the
    // flag is seen at once. It also ties the object to its address.
    platform::TThemedSettings themed_{[this] { return AutoThemeAdapt; }};
    // A raw pointer in a class without a destructor of its own, so nothing here deletes the
    // window.
    platform::TWinControl* notifier_ = nullptr;
};

enum TFantasyStyle {
    fsArctic, fsAquaBlue, fsChocolate, fsMacOS, fsSilverFox, fsSoftSand, fsTerminalGreen, fsTextured, fsWindowsClassic
};

class TExMenuFantasyStyler : public TCustomExMenuStyler {
public:
    void GetPublished(platform::TPropertyList& L) override;
    explicit TExMenuFantasyStyler(platform::TComponent* AOwner);
    TFantasyStyle Style() const { return style_; }
    void SetStyle(TFantasyStyle value);

private:
    // Starts at the third look and not at the enumeration's zero value, which would be fsArctic.
    TFantasyStyle style_ = fsChocolate;
};

}  // namespace frame
