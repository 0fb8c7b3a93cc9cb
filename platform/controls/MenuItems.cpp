// Menu items, short-cut texts and the platform's own look of an item.
#include <algorithm>
#include "base/Checked.h"
#include <cctype>

#include "base/Exception.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"

namespace platform {

// ---------------------------------------------------------------- short-cuts

TShortCut ShortCut(Word Key, TShiftState Shift)
{
    // The key has just the low byte of a short-cut, as ShortCutToKey shows by masking with 0x00FF.
    // A larger code gives 0, which IsShortCut takes as no short-cut.
    if (Key & 0xFF00) return 0;
    TShortCut s = Key;
    if (Shift & ssShift) s |= scShift;
    if (Shift & ssCtrl) s |= scCtrl;
    if (Shift & ssAlt) s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift)
{
    Key = ShortCut & 0x00FF;
    Shift = 0;
    if (ShortCut & scShift) Shift |= ssShift;
    if (ShortCut & scCtrl) Shift |= ssCtrl;
    if (ShortCut & scAlt) Shift |= ssAlt;
}

namespace {

struct KeyName {
    Word key;
    const char* name;
};
// Names for keys that KeyText cannot work out from the code. TextToShortCut finds keys by
// comparing with KeyText, so an entry added here works in both directions.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"},
    {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

// Digit and letter keys have the code of their ASCII character, and the function keys are counted
// from VK_F1, so VK_F1 + 11 gives "F12". An empty result means the key has no name.
std::string KeyText(Word key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
    if (key >= VK_F1 && key <= VK_F1 + 23) return "F" + std::to_string(key - VK_F1 + 1);
    for (const auto& k : kKeyNames)
        if (k.key == key) return k.name;
    return {};
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal would otherwise read past the end of a
    // shorter b. The casts keep toupper from getting a negative value, for which it is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper((unsigned char)x) == std::toupper((unsigned char)y);
           });
}

// Shared by the items of all menus, so a command number identifies an item across them. The number
// of a deleted item is not handed out again.
int gNextCommand = 1;

}  // namespace

std::string ShortCutToText(TShortCut ShortCut)
{
    const std::string name = KeyText(Word(ShortCut & 0x00FF));
    // A key without a name gives an empty text even when modifiers are set, so no lone "Ctrl+" is
    // shown.
    if (name.empty()) return {};
    std::string s;
    if (ShortCut & scShift) s += "Shift+";
    if (ShortCut & scCtrl) s += "Ctrl+";
    if (ShortCut & scAlt) s += "Alt+";
    return s + name;
}

TShortCut TextToShortCut(const std::string& Text)
{
    std::string rest = Text;
    TShortCut mods = 0;
    // Repeats until a pass removes nothing, so the modifiers may come in any order and case:
    // "ctrl+shift+f5" loses "ctrl+" in the first pass and "shift+" in the second, leaving "f5".
    for (bool more = true; more;) {
        more = false;
        for (auto [prefix, bit] : {std::pair{"Shift+", scShift}, std::pair{"Ctrl+", scCtrl}, std::pair{"Alt+", scAlt}}) {
            const std::string p = prefix;
            // Something must follow the prefix, so "Ctrl+" alone is left whole, matches no key and
            // gives 0.
            if (rest.size() > p.size() && EqualNoCase(rest.substr(0, p.size()), p)) {
                rest = rest.substr(p.size());
                mods |= bit;
                more = true;
            }
        }
    }
    for (int key = 1; key < 256; ++key) {
        const std::string name = KeyText(Word(key));
        // The test for an empty name is needed because many codes have none; without it an empty
        // text would match the first of them.
        if (!name.empty() && EqualNoCase(name, rest)) return TShortCut(key | mods);
    }
    return 0;
}

char GetHotkey(const std::string& Text)
{
    // A doubled '&' stands for the character itself and is skipped as a pair: "Cut && &Paste"
    // gives 'P'. An '&' at the very end marks nothing.
    for (std::size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != '&') continue;
        if (Text[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::toupper((unsigned char)Text[i + 1]));
    }
    return 0;
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(gNextCommand++) {}

TMenuItem::~TMenuItem()
{
    CloseMenus();
    // Leaving the parent first keeps a deleted item out of its list, whichever way the deletion
    // began.
    if (parent_) parent_->Remove(this);
    while (!items_.empty()) {
        TMenuItem* item = items_.back();
        items_.pop_back();
        // The child is taken off the list and its parent cleared before the delete, so its
        // destructor does not call Remove on this half-destroyed item.
        item->parent_ = nullptr;
        delete item;  // leaves its owner's list
    }
}

TMenuItem* TMenuItem::Items(int Index) const
{
    base::CheckIndex(Index, Count());
    return items_[std::size_t(Index)];
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    // From here on the item belongs to this one, whose destructor deletes it. Both checks come
    // before any change, so an exception leaves the list as it was. An index equal to Count()
    // appends.
    if (!Item) return;
    if (Item->parent_) throw base::Exception("Menu inserted twice");
    if (Index < 0 || Index > Count()) throw base::EListError("List index out of bounds (" + std::to_string(Index) + ")");
    items_.insert(items_.begin() + Index, Item);
    Item->parent_ = this;
    MenuChanged(true);
}

// Only detaches: the caller gets the item back to delete or insert elsewhere. An item that is not
// a direct child is ignored.
void TMenuItem::Remove(TMenuItem* Item)
{
    const int i = IndexOf(Item);
    if (i < 0) return;
    items_.erase(items_.begin() + i);
    Item->parent_ = nullptr;
    MenuChanged(true);
}

void TMenuItem::Delete(int Index)
{
    TMenuItem* item = Items(Index);
    // Removing first tells the menu while the item still exists, and leaves its destructor no
    // parent to detach from.
    Remove(item);
    delete item;
}

void TMenuItem::Clear()
{
    while (Count() > 0) Delete(Count() - 1);
}

// Looks at the direct children only, not into sub-menus, and the first match wins.
TMenuItem* TMenuItem::Find(const std::string& ACaption) const
{
    for (TMenuItem* item : items_)
        if (EqualNoCase(StripHotkey(item->caption_), StripHotkey(ACaption))) return item;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const
{
    // Only the root item, set up by TMenu's constructor, has menu_ set, so the climb must reach
    // the top. An item in a detached tree gives null.
    const TMenuItem* item = this;
    while (item->parent_) item = item->parent_;
    return item->menu_;
}

TComponent* TMenuItem::GetParentComponent() const
{
    // The children of the root name the menu itself as their parent, so the root item stays hidden
    // from callers.
    if (parent_ && parent_->menu_) return parent_->menu_;
    return parent_;
}

TImageList* TMenuItem::GetImageList() const
{
    // The nearest enclosing list wins over those further out and over the menu's own. The search
    // starts at the parent, so an item's SubMenuImages serve its children and not itself.
    for (const TMenuItem* p = parent_; p; p = p->parent_) {
        if (p->subMenuImages_) return p->subMenuImages_;
    }
    TMenu* menu = GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

void TMenuItem::MenuChanged(bool Rebuild)
{
    TMenu* menu = GetParentMenu();
    // Silent for items outside a menu and while the menu is being destroyed.
    if (!menu || menu->Destroying()) return;
    // A change on the root item is reported with null, meaning the menu as a whole, the same form
    // SetImages uses.
    menu->MenuChanged(this, (!parent_ && menu_) ? nullptr : this, Rebuild);
}

void TMenuItem::SetCaption(const std::string& Value)
{
    if (caption_ == Value) return;
    caption_ = Value;
    MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut Value)
{
    if (shortCut_ == Value) return;
    shortCut_ = Value;
    MenuChanged(true);
}

void TMenuItem::SetChecked(bool Value)
{
    if (checked_ == Value) return;
    checked_ = Value;
    // Only radio items with the same group index are switched off. Their field is written
    // directly, so the whole switch sends one notification and does not recurse.
    if (Value && radioItem_ && parent_) {
        for (TMenuItem* sibling : parent_->items_)
            if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) sibling->checked_ = false;
    }
    MenuChanged(false);
}

void TMenuItem::SetRadioItem(bool Value)
{
    if (radioItem_ == Value) return;
    radioItem_ = Value;
    if (checked_ && Value) {
        // SetChecked returns at once when the value is unchanged, so the mark is cleared first to
        // make it run through the group.
        checked_ = false;
        SetChecked(true);  // the others of the group go off
    }
    MenuChanged(false);
}

void TMenuItem::SetGroupIndex(int Value)
{
    if (groupIndex_ == Value) return;
    groupIndex_ = Value;
    // The item joins its new group as the checked one and the marks there go off; the group it
    // left is not touched.
    if (checked_ && radioItem_) {
        checked_ = false;
        SetChecked(true);
    }
}

void TMenuItem::SetEnabled(bool Value)
{
    if (enabled_ == Value) return;
    enabled_ = Value;
    MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value)
{
    if (visible_ == Value) return;
    visible_ = Value;
    MenuChanged(true);
}

void TMenuItem::SetDefault(bool Value)
{
    if (default_ == Value) return;
    // At most one item among its siblings stays default through this setter; the others are reset
    // without notifications of their own.
    if (Value && parent_)
        for (TMenuItem* sibling : parent_->items_) sibling->default_ = false;
    default_ = Value;
    MenuChanged(true);
}

void TMenuItem::SetImageIndex(int Value)
{
    if (imageIndex_ == Value) return;
    imageIndex_ = Value;
    MenuChanged(true);
}

TBitmap* TMenuItem::Bitmap()
{
    if (!bitmap_) {
        bitmap_ = std::make_unique<TBitmap>();
        // Drawing into the bitmap later reaches the menu through this handler. The item owns the
        // bitmap, so the captured pointer normally lasts as long as the handler.
        bitmap_->OnChange = [this](TObject*) { MenuChanged(true); };
    }
    return bitmap_.get();
}

// Looks at the field and does not call Bitmap(), which would create an empty bitmap just to answer
// the question.
bool TMenuItem::HasBitmap() const { return bitmap_ && !bitmap_->Empty(); }

void TMenuItem::SetBreak(TMenuBreak Value)
{
    if (break_ == Value) return;
    break_ = Value;
    MenuChanged(true);
}

void TMenuItem::SetSubMenuImages(TImageList* Value)
{
    Refer(subMenuImages_, Value);
    subMenuImages_ = Value;
    MenuChanged(true);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Drops the pointer when the image list goes away, so GetImageList does not return a deleted
    // one.
    if (Operation == opRemove && AComponent && AComponent == static_cast<TComponent*>(subMenuImages_))
        subMenuImages_ = nullptr;
}

bool TMenuItem::OwnerDrawn() const
{
    TMenu* menu = GetParentMenu();
    return (menu && menu->OwnerDraw()) || OnMeasureItem || OnDrawItem || OnAdvancedDrawItem;
}

void TMenuItem::Click()
{
    if (!enabled_) return;
    // The mark changes before OnClick, so the handler already sees the new state. A radio item is
    // only ever switched on here: clicking it again leaves it checked.
    if (AutoCheck) SetChecked(radioItem_ ? true : !checked_);
    if (OnClick) OnClick(this);
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel)
{
    // One of the three draws: the advanced handler takes precedence over the plain one, and the
    // default look is used when neither is set.
    if (OnAdvancedDrawItem) OnAdvancedDrawItem(this, ACanvas, ARect, State);
    else if (OnDrawItem) DrawItem(ACanvas, ARect, State & odSelected);
    else DefaultDraw(ACanvas, ARect, State, TopLevel);
}

void TMenuItem::DrawItem(TCanvas* ACanvas, TRect ARect, bool Selected)
{
    if (OnDrawItem) OnDrawItem(this, ACanvas, ARect, Selected);
}

// ---------------------------------------------------------------- the platform's look

namespace {
constexpr int kCheckWidth = 16;  // the column of check marks and pictures
constexpr int kArrowWidth = 14;  // the sub-menu arrow's column
}  // namespace

TSize TMenuItem::DefaultSize(TCanvas* ACanvas, bool Top) const
{
    ACanvas->Font().Assign(TMenu::MenuFont());
    const int textHeight = ACanvas->TextHeight("Wg");
    if (IsLine()) return {Top ? 6 : 0, 8};
    TRect r = Rect(0, 0, 0, 0);
    // DT_CALCRECT makes the call fill in r and draw nothing. An empty caption is measured as one
    // space.
    DrawText(ACanvas->Handle(), caption_.empty() ? std::string(" ") : caption_, -1, &r, DT_CALCRECT | DT_SINGLELINE);
    if (Top) return {r.Width() + 12, textHeight + 6};
    // The sum follows the columns DefaultDraw uses. A caption 50 wide needs 16 + 6 + 50 + 14 + 6 =
    // 92, and a short-cut text 40 wide brings that to 92 + 40 + 12 = 144.
    int w = kCheckWidth + 6 + r.Width() + kArrowWidth + 6;
    const std::string sc = ShortCutToText(shortCut_);
    if (!sc.empty()) w += ACanvas->TextWidth(sc) + 12;
    int h = textHeight + 6;
    if (TImageList* images = GetImageList(); images && imageIndex_ >= 0) h = std::max(h, images->Height() + 4);
    return {w, h};
}

void TMenuItem::DefaultDraw(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool Top) const
{
    TCanvas* c = ACanvas;
    HDC dc = c->Handle();
    const bool selected = State & odSelected;
    const TColor back = selected && (!Top || (State & odSelected)) ? clHighlight : clMenu;
    if (Top) {
        FillRect(dc, ARect, ColorToRGB(clMenu));
        // A top-level item shows its state by its edge and not by a highlight: sunken when
        // selected, raised when only hot.
        if (selected || (State & odHotLight)) {
            TRect e = ARect;
            DrawEdge(dc, e, selected ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
    } else {
        FillRect(dc, ARect, ColorToRGB(back));
    }
    if (IsLine()) {
        // A band two pixels high around the middle: for an item from 0 to 8 it runs from 3 to 5.
        TRect line = Rect(ARect.Left + 1, (ARect.Top + ARect.Bottom) / 2 - 1, ARect.Right - 1, (ARect.Top + ARect.Bottom) / 2 + 1);
        DrawEdge(dc, line, EDGE_ETCHED, BF_TOP);
        return;
    }
    c->Font().Assign(TMenu::MenuFont());
    if (default_) c->Font().SetStyle(c->Font().Style() | fsBold);
    // Text and outlines must not paint over the background just filled. The branches that need a
    // filled shape switch to solid, and the end of the method does so as well.
    c->Brush().SetStyle(bsClear);
    const TColor textColor = selected && !Top ? clHighlightText : clMenuText;
    const int mid = (ARect.Top + ARect.Bottom) / 2;
    if (!Top) {
        TImageList* images = GetImageList();
        // A picture takes the column of the check mark, so a checked item with a valid image shows
        // no mark. An index outside the list counts as no picture.
        if (images && imageIndex_ >= 0 && imageIndex_ < images->Count()) {
            images->Draw(c, ARect.Left + 2, mid - images->Height() / 2, imageIndex_, enabled_);
        } else if (checked_) {
            c->Pen().SetColor(textColor);
            c->Pen().SetWidth(1);
            const int x = ARect.Left + 4, y = mid;
            if (radioItem_) {
                c->Brush().SetStyle(bsSolid);
                c->Brush().SetColor(textColor);
                c->Ellipse(x + 2, y - 3, x + 8, y + 3);
                c->Brush().SetStyle(bsClear);
            } else {
                // Three copies of the tick, each one pixel lower, make a thick stroke out of a pen
                // one pixel wide.
                for (int d = 0; d < 3; ++d) {
                    c->MoveTo(x, y - 1 + d);
                    c->LineTo(x + 2, y + 1 + d);
                    c->LineTo(x + 7, y - 4 + d);
                }
            }
        }
    }
    // With odNoAccel the '&' is still taken out of the caption, but its letter is not underlined.
    const UINT flags = DT_SINGLELINE | DT_VCENTER | (Top ? DT_CENTER : DT_LEFT) | ((State & odNoAccel) ? UINT(DT_HIDEPREFIX) : 0u);
    TRect text = ARect;
    if (!Top) text.Left += kCheckWidth + 6;
    const std::string sc = Top ? std::string() : ShortCutToText(shortCut_);
    auto drawTexts = [&](TColor color, int dx) {
        c->Font().SetColor(color);
        TRect t = text;
        OffsetRect(t, dx, dx);
        DrawText(c->Handle(), caption_, -1, &t, flags);
        if (!sc.empty()) {
            // The short-cut is right-aligned and ends before the arrow column, so it lines up
            // between items with and without a sub-menu.
            TRect s = Rect(t.Left, t.Top, t.Right - kArrowWidth, t.Bottom);
            DrawText(c->Handle(), sc, -1, &s, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        }
    };
    if (!enabled_) {
        // A light copy one pixel right and down, drawn first and then covered by the
        // shadow-coloured text, gives the engraved look. It is left out on the highlight.
        if (!selected) drawTexts(clBtnHighlight, 1);
        drawTexts(clBtnShadow, 0);
    } else {
        drawTexts(textColor, 0);
    }
    if (!Top && Count() > 0) {
        // The sub-menu arrow: a small triangle pointing right.
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(textColor);
        c->Pen().SetColor(textColor);
        const int x = ARect.Right - 10;
        const TPoint pts[3] = {Point(x, mid - 3), Point(x, mid + 3), Point(x + 3, mid)};
        c->Polygon(pts, 3);
    }
    c->Brush().SetStyle(bsSolid);
}

// ---------------------------------------------------------------- TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(std::make_unique<TMenuItem>(nullptr))
{
    // The root has no owner and is held by items_. This link is what lets GetParentMenu find the
    // menu from an item at any depth.
    items_->menu_ = this;
}

TMenu::~TMenu()
{
    CloseMenus();
    // Freed here in the body, while the menu is still a complete object, and after the open menus
    // were closed.
    items_.reset();
}

TFont& TMenu::MenuFont()
{
    // Built on the first call and never deleted, so it remains valid until the program ends. All
    // menus share it, and a change made through the reference shows in each of them.
    static TFont* font = [] {
        auto* f = new TFont;
        f->SetColor(clMenuText);
        return f;
    }();
    return *font;
}

void TMenu::SetImages(TImageList* Value)
{
    Refer(images_, Value);
    images_ = Value;
    MenuChanged(this, nullptr, true);
}

void TMenu::SetOwnerDraw(bool Value)
{
    if (ownerDraw_ == Value) return;
    ownerDraw_ = Value;
    MenuChanged(this, nullptr, true);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent == images_) images_ = nullptr;
    TComponent::Notification(AComponent, Operation);
}

namespace {

TMenuItem* FindShortCut(TMenuItem* parent, TShortCut sc)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        // A visible match ends the search even when it is disabled, and IsShortCut then reports
        // false without trying a later item with the same keys. Disabled items are not searched
        // for children, so their sub-menus' short-cuts do nothing.
        if (item->ShortCut() == sc && item->Visible()) return item;
        if (item->Enabled() && item->Count() > 0)
            if (TMenuItem* found = FindShortCut(item, sc)) return found;
    }
    return nullptr;
}

// Searches depth first, whatever the items' visible and enabled state, and does not test the given
// parent itself.
TMenuItem* FindCommand(TMenuItem* parent, int command)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->Command() == command) return item;
        if (TMenuItem* found = FindCommand(item, command)) return found;
    }
    return nullptr;
}

}  // namespace

bool TMenu::IsShortCut(Word Key, TShiftState Shift)
{
    const TShortCut sc = ShortCut(Key, Shift & (ssShift | ssCtrl | ssAlt));
    // Needed because a search for 0 would match the first visible item that has no short-cut.
    if (sc == 0) return false;
    TMenuItem* item = FindShortCut(items_.get(), sc);
    if (!item || !item->Enabled()) return false;
    // The click runs before the method returns, and true tells the caller that the key was used.
    item->Click();
    return true;
}

TMenuItem* TMenu::FindItem(int Command) const { return FindCommand(items_.get(), Command); }

}  // namespace platform
