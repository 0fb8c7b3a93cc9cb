/*
 * Turns a class name into something a test can examine, and keeps the exceptions to the checks as
 * tables. PlaceOf gives the owner component and the path of the part; MakeSpecimen builds that
 * owner, has PrepareFor create a collection item where the path needs one, and then has Prepare
 * set what a single case depends on. FreshPart makes a part apart from the one its owner holds.
 * The other functions return constant tables keyed by class, by property name or by both, so a
 * change to a published class may need entries in several of them.
 */
#pragma once
// Where the published-property tests find each listed class: a component made by its
// registered class name, or a part of one at a path; what a case needs set first; and the
// names left out of a check, each with its reason.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "PublishedWalk.h"
#include "platform/Streaming.h"
#include "platform/controls/ListBox.h"
#include "widgets/edit/EditList.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/grid/GrdCombo.h"
#include "widgets/grid/GridOptions.h"
#include "widgets/grid/PrintSettings.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoPrint.h"
#include "widgets/memo/MemoStyler.h"

namespace pubtest {

// Says how to reach an object of a class. For TFont it is {"TExEdit", "LabelFont"}: make a TExEdit
// and follow LabelFont. For TEdit it is {"TEdit", ""}: the component made is itself the object.
struct Place {
    std::string owner;  // a registered component class
    std::string path;   // the part of it, "" for the component itself
};

// Looks the class up by its exact name and returns null when it has no row, so a caller must test
// the result before using it. The pointer leads into a table that lives as long as the program;
// the caller does not own it.
inline const Place* PlaceOf(const std::string& cls)
{
    // Keys are case-sensitive, and two of them differ in one letter only: TBackGround is a part of
    // the grid, TBackground a part of the menu styler. If a key is entered twice, the map keeps
    // the first row and drops the second without a word. A path that ends in [0] names the first
    // item of a collection, so its class also needs a branch in PrepareFor that adds this item.
    static const std::map<std::string, Place> m = {
        {"TFont", {"TExEdit", "LabelFont"}},
        {"TSizeConstraints", {"TExEdit", "Constraints"}},
        {"TExEdit", {"TExEdit", ""}},
        {"TEdit", {"TEdit", ""}},
        {"TPanel", {"TPanel", ""}},
        {"TLabel", {"TLabel", ""}},
        {"TButton", {"TButton", ""}},
        {"TCheckBox", {"TCheckBox", ""}},
        {"TRadioButton", {"TRadioButton", ""}},
        {"TGroupBox", {"TGroupBox", ""}},
        {"TComboBox", {"TComboBox", ""}},
        {"TLookupSettings", {"TExEdit", "Lookup"}},
        {"TPersistence", {"TExEdit", "Persistence"}},
        {"TExEditBtn", {"TExEditBtn", ""}},
        {"TUnitExEditBtn", {"TUnitExEditBtn", ""}},
        {"TMoneyEdit", {"TMoneyEdit", ""}},
        {"TExMoneyEdit", {"TExMoneyEdit", ""}},
        {"TCalculatorLook", {"TMoneyEdit", "CalculatorLook"}},
        {"TExtraButtons", {"TExMoneyEdit", "ExtraButtons"}},
        {"TExMaskEdit", {"TExMaskEdit", ""}},
        {"TExComboBox", {"TExComboBox", ""}},
        {"TExToolButton", {"TExToolButton", ""}},
        {"TExRepeatButton", {"TExRepeatButton", ""}},
        {"TExProgress", {"TExProgress", ""}},
        {"TExStringGrid", {"TExStringGrid", ""}},
        {"TBackGround", {"TExStringGrid", "BackGround"}},
        {"TBands", {"TExStringGrid", "Bands"}},
        {"TControlLook", {"TExStringGrid", "ControlLook"}},
        {"TSortSettings", {"TExStringGrid", "SortSettings"}},
        {"TGrouping", {"TExStringGrid", "Grouping"}},
        {"TFilterData", {"TExStringGrid", "Filter[0]"}},
        {"TCellNode", {"TExStringGrid", "CellNode"}},
        {"TSizeWhileTyping", {"TExStringGrid", "SizeWhileTyping"}},
        {"TMouseActions", {"TExStringGrid", "MouseActions"}},
        {"TColumnSize", {"TExStringGrid", "ColumnSize"}},
        {"TNavigation", {"TExStringGrid", "Navigation"}},
        {"THTMLSettings", {"TExStringGrid", "HTMLSettings"}},
        {"TDragDropSettings", {"TExStringGrid", "DragDropSettings"}},
        {"TFloatingFooter", {"TExStringGrid", "FloatingFooter"}},
        {"TPrintSettings", {"TExStringGrid", "PrintSettings"}},
        {"TExPanel", {"TExPanel", ""}},
        {"TPanelCaption", {"TExPanel", "Caption"}},
        {"TPanelPosition", {"TExPanel", "Position"}},
        {"TAutoSize", {"TExPanel", "AutoSize"}},
        {"TExPageControl", {"TExPageControl", ""}},
        {"TTabMargin", {"TExPageControl", "TabMargin"}},
        {"TExMenuOfficeStyler", {"TExMenuOfficeStyler", ""}},
        {"TExMainMenu", {"TExMainMenu", ""}},
        {"TExPanelGroup", {"TExPanelGroup", ""}},
        {"TExPanelSettings", {"TExPanelGroup", "DefaultPanel"}},
        {"TExPanelStyler", {"TExPanelStyler", ""}},
        {"TExTabSheet", {"TExTabSheet", ""}},
        {"TExPopupMenu", {"TExPopupMenu", ""}},
        {"TExMenuStyler", {"TExMenuStyler", ""}},
        {"TExMenuFantasyStyler", {"TExMenuFantasyStyler", ""}},
        {"TIconBar", {"TExMenuStyler", "IconBar"}},
        {"TSelectedItem", {"TExMenuStyler", "SelectedItem"}},
        {"TRootItem", {"TExMenuStyler", "RootItem"}},
        {"TSeparator", {"TExMenuStyler", "Separator"}},
        {"TBackground", {"TExMenuStyler", "Background"}},
        {"TMenuGlyphs", {"TExMenuStyler", "Glyphs"}},
        {"TSideBar", {"TExMenuStyler", "SideBar"}},
        {"TGrdUniEdit", {"TGrdUniEdit", ""}},
        {"TGrdEditBtn", {"TGrdEditBtn", ""}},
        {"TGrdUnitEditBtn", {"TGrdUnitEditBtn", ""}},
        {"TExSpeedButton", {"TExSpeedButton", ""}},
        {"TChartButton", {"TChartButton", ""}},
        {"TButtonColor", {"TButtonColor", ""}},
        {"TGRDComboBox", {"TGRDComboBox", ""}},
        {"TGRDUniComboBox", {"TGRDUniComboBox", ""}},
        {"TExHTMLMemoStyler", {"TExHTMLMemoStyler", ""}},
        {"TCharStyle", {"TExHTMLMemoStyler", "CommentStyle"}},
        {"TExMemo", {"TExMemo", ""}},
        {"TEditListBox", {"TEditListBox", ""}},
        {"TELPersist", {"TEditListBox", "Persist"}},
        {"TTabPositionItem", {"TEditListBox", "TabPositions[0]"}},
        {"TParamTree", {"TParamTree", ""}},
        {"TExGutter", {"TExMemo", "Gutter"}},
        {"TExActiveLineSettings", {"TExMemo", "ActiveLineSettings"}},
        {"TAutoCompletion", {"TExMemo", "AutoCompletion"}},
        {"TAutoCorrect", {"TExMemo", "AutoCorrect"}},
        {"TPrintOptions", {"TExMemo", "PrintOptions"}},
        {"TExMarkerList", {"TExMemo", "MarkerList"}},
        {"TExWebMemoStyler", {"TExWebMemoStyler", ""}},
        {"TExJSMemoStyler", {"TExJSMemoStyler", ""}},
        {"TExStringGridCheck", {"TExStringGridCheck", ""}},
        {"TCapitalCheck", {"TCapitalCheck", ""}},
        {"TExGridUndoRedo", {"TExGridUndoRedo", ""}},
        {"TExToolSelector", {"TExToolSelector", ""}},
        {"THTMLImage", {"THTMLImage", ""}},
        {"TPictureContainer", {"TPictureContainer", ""}},
        {"TPictureItem", {"TPictureContainer", "Items[0]"}},
        {"THtmlLabel", {"THtmlLabel", ""}},
        {"TExColorSelector", {"TExColorSelector", ""}},
        {"TExTextColorSelector", {"TExTextColorSelector", ""}},
        {"TExPenStyleSelector", {"TExPenStyleSelector", ""}},
        {"TExPenWidthSelector", {"TExPenWidthSelector", ""}},
        {"TExBrushStyleSelector", {"TExBrushStyleSelector", ""}},
        {"TExShadowSelector", {"TExShadowSelector", ""}},
        {"TForm", {"TForm", ""}},
        {"TMainMenu", {"TMainMenu", ""}},
        {"TPopupMenu", {"TPopupMenu", ""}},
        {"TMenuItem", {"TMenuItem", ""}},
        {"TImageList", {"TImageList", ""}},
    };
    // Uses find because the table is constant and a missing class has to give null, not an empty
    // Place.
    const auto it = m.find(cls);
    return it == m.end() ? nullptr : &it->second;
}

// The settings that a component read alone cannot keep, and why.
inline const std::map<std::string, std::string>& NotAlone()
{
    // Maps a setting to the reason it is left out. A key without a dot is a property name on its
    // own, whatever class has it; the key TExTabSheet.Visible names the property of one class, so
    // Visible elsewhere has no entry here. A lookup therefore has to try both forms. A new
    // property that refers to another component belongs here under its bare name.
    static const std::map<std::string, std::string> m = {
        {"TabOrder", "a component read alone has no parent to take its place in; the form test reads it under one"},
        {"PopupMenu", "names another component: the form test reads it beside its menu"},
        {"DropDownMenu", "names another component: the form test reads it beside its menu"},
        {"HTMLImages", "names another component: the form test reads it beside its image list"},
        {"UndoRedo", "names another component: the form test reads it beside it"},
        {"CellChecker", "names another component: the form test reads it beside it"},
        {"GridImages", "names another component: the form test reads it beside its image list"},
        {"PictureContainer", "names another component: the form test reads it beside it"},
        {"Images", "names another component: the form test reads it beside its image list"},
        {"Styler", "names another component: the form test reads it beside its styler"},
        {"ActivePage", "names a page: the form test reads it with its pages"},
        {"MenuStyler", "names another component: the form test reads it beside its styler"},
        {"SyntaxStyles", "names another component: the form test reads it beside its styler"},
        {"AutoCompletionListImages", "names another component: the form test reads it beside its image list"},
        {"MarkerImageList", "names another component: the form test reads it beside its image list"},
        {"MemoChecker", "names another component"},
        {"Menu", "names another component: the form test reads it beside its menu"},
        {"WindowMenu", "names an item of another component: the form test reads it beside its menu"},
        {"FocusControl", "names another component"},
        {"MemoSource", "names another component"},
        {"Version", "read-only: reading it changes nothing"},
        {"TExTabSheet.Visible", "its control shows the active sheet and hides the rest"},
    };
    return m;
}

// Classes listed only for the rows others inherit.
inline const std::set<std::string>& Abstract()
{
    // None of these names has a row in PlaceOf, which returns null for them. A test that goes
    // through listed classes has to consult this set before it takes a missing place for an error.
    static const std::set<std::string> s = {"TControl", "TBaseGrid", "TBarCaption", "TListBox", "TTreeView", "TCustomForm", "TMenu"};
    return s;
}

// What a case ("Class.Name") needs before its value is set, on the specimen made for it.
inline void Prepare(platform::TComponent& c, const std::string& what)
{
    // Keys join the class that has the property and the property's name, while the component
    // passed in is the one MakeSpecimen made. For a part the two differ: TSortSettings.Row
    // receives the TExStringGrid that holds the part. The casts are to references, so an entry
    // paired with the wrong component throws std::bad_cast instead of being skipped. Entries are
    // not inherited: Precision is listed again for each of its four edit classes.
    static const std::map<std::string, std::function<void(platform::TComponent&)>> m = {
        // Precision belongs to the number types.
        {"TExEdit.Precision", [](platform::TComponent& x) { dynamic_cast<edit::TExEdit&>(x).SetEditType(edit::etFloat); }},
        {"TExEditBtn.Precision", [](platform::TComponent& x) { dynamic_cast<edit::TExEdit&>(x).SetEditType(edit::etFloat); }},
        {"TUnitExEditBtn.Precision", [](platform::TComponent& x) { dynamic_cast<edit::TExEdit&>(x).SetEditType(edit::etFloat); }},
        {"TExMoneyEdit.Precision", [](platform::TComponent& x) { dynamic_cast<edit::TExEdit&>(x).SetEditType(edit::etFloat); }},
        // An index among items.
        {"TExComboBox.ItemIndex",
         [](platform::TComponent& x) {
             // This c is the combo box cast from x and hides the function's own parameter. Three
             // items make 0, 1 and 2 valid as ItemIndex; the other boxes get a single item, so
             // only 0 is an index among theirs.
             auto& c = dynamic_cast<edit::TExComboBox&>(x);
             c.Items().Add("Y Origin");
             c.Items().Add("Aft Draught Mark");
             c.Items().Add("Fwd Draught Mark");
         }},
        {"TComboBox.ItemIndex",
         [](platform::TComponent& x) { dynamic_cast<platform::TCustomComboBox&>(x).Items().Add("one"); }},
        {"TComboBox.ItemHeight",
         [](platform::TComponent& x) { dynamic_cast<platform::TCustomComboBox&>(x).SetStyle(platform::csOwnerDrawFixed); }},
        {"TGRDComboBox.ItemIndex",
         [](platform::TComponent& x) { dynamic_cast<platform::TCustomComboBox&>(x).Items().Add("one"); }},
        {"TGRDUniComboBox.ItemIndex",
         [](platform::TComponent& x) { dynamic_cast<grid::TGRDUniComboBox&>(x).Items().Add(u"\u4e2d"); }},
        {"TGRDComboBox.ItemHeight",
         [](platform::TComponent& x) { dynamic_cast<platform::TCustomComboBox&>(x).SetStyle(platform::csOwnerDrawFixed); }},
        {"TGRDUniComboBox.ItemHeight",
         [](platform::TComponent& x) { dynamic_cast<platform::TCustomComboBox&>(x).SetStyle(platform::csOwnerDrawFixed); }},
        // Items have a height of their own when their owner draws them.
        {"TExComboBox.ItemHeight",
         [](platform::TComponent& x) { dynamic_cast<edit::TExComboBox&>(x).SetStyle(platform::csOwnerDrawFixed); }},
        {"TEditListBox.ItemIndex",
         [](platform::TComponent& x) { dynamic_cast<platform::TCustomListBox&>(x).Items().Add("one"); }},
        // Down belongs to a grouped button.
        {"TExToolButton.Down", [](platform::TComponent& x) { dynamic_cast<edit::TExToolButton&>(x).SetGroupIndex(1); }},
        {"TExRepeatButton.Down", [](platform::TComponent& x) { dynamic_cast<edit::TExToolButton&>(x).SetGroupIndex(1); }},
        // The sort row is one of the fixed rows.
        {"TSortSettings.Row", [](platform::TComponent& x) { dynamic_cast<grid::TExStringGrid&>(x).SetFixedRows(3); }},
    };
    // A case without an entry is the normal situation: the specimen then stays as it was made.
    const auto it = m.find(what);
    if (it != m.end()) it->second(c);
}

// What the walk of a part's class needs on its owner: the part must exist.
inline void PrepareFor(platform::TComponent& c, const std::string& part)
{
    // A new grid's filter has no item, so Filter[0] would lead nowhere; after this Add it names
    // the new item. The class name in part selects the step, and with the default empty string
    // none of the three applies.
    if (part == "TFilterData") dynamic_cast<grid::TExStringGrid&>(c).Filter().Add();
    // The collection is reached by its published name through SubAt, and the cast is to a pointer:
    // if the path gives no collection, nothing is added and no exception is thrown here. That
    // differs from the filter line above, whose reference cast throws when the component is not a
    // grid.
    if (part == "TTabPositionItem")
        if (auto* tabs = dynamic_cast<platform::TCollection*>(SubAt(c, "TabPositions"))) tabs->Add();
    // Works as for the tab positions: one item added to Items makes Items[0] a valid path on a new
    // container.
    if (part == "TPictureItem")
        if (auto* items = dynamic_cast<platform::TCollection*>(SubAt(c, "Items"))) items->Add();
}

// Here cls is the component to create, what is the case and part is the class examined inside it.
// For the sort row these are TExStringGrid, TSortSettings.Row and TSortSettings. For a component
// examined directly, part stays empty. Each call makes a new component, so a value set in one case
// cannot carry over to the next.
inline std::unique_ptr<platform::TComponent> MakeSpecimen(const std::string& cls, const std::string& what,
                                                          const std::string& part = "")
{
    // Created with a null owner, so the unique_ptr is alone in freeing it; an owner would free it
    // as well.
    std::unique_ptr<platform::TComponent> c(platform::FindClass(cls)(nullptr));
    c->SetName("Specimen");
    // The part's item is created before the case is prepared, so an entry in Prepare may rely on
    // it.
    PrepareFor(*c, part);
    Prepare(*c, what);
    return c;
}

// A new instance of a part's class, made apart from the part its owner holds (owner: a new
// component of the owner's class, for the parts that keep their owner); null where the
// class has none.
inline std::unique_ptr<TPersistent> FreshPart(const std::string& cls, platform::TComponent& owner)
{
    using Make = std::function<TPersistent*(platform::TComponent&)>;
    // Gives the owner as the grid pointer that the part constructors take. Casting to a reference
    // first and then taking the address means that a wrong owner throws std::bad_cast; a pointer
    // cast would hand null to the constructor.
    auto grid = [](platform::TComponent& o) { return &dynamic_cast<grid::TExStringGrid&>(o); };
    // The same for the parts of the memo, by way of its base class TExCustomMemo.
    auto memo = [](platform::TComponent& o) { return &dynamic_cast<memo::TExCustomMemo&>(o); };
    // The map is static and outlives the call that fills it, so its functions capture grid and
    // memo by value; a capture by reference would dangle from the second call on. Parts that take
    // the owner get its pointer, so the owner passed in should outlive the part returned. Two
    // parts take a function as well: TSortSettings gets one that returns 1, and TColumnSize one
    // that does nothing. Each entry creates its object only when it is called, not when the map is
    // built.
    static const std::map<std::string, Make> m = {
        {"TFont", [](platform::TComponent&) -> TPersistent* { return new platform::TFont; }},
        {"TSizeConstraints", [](platform::TComponent&) -> TPersistent* { return new platform::TSizeConstraints; }},
        {"TLookupSettings", [](platform::TComponent&) -> TPersistent* { return new edit::TLookupSettings; }},
        {"TPersistence", [](platform::TComponent&) -> TPersistent* { return new edit::TPersistence; }},
        {"TCalculatorLook", [](platform::TComponent&) -> TPersistent* { return new edit::TCalculatorLook; }},
        {"TExtraButtons", [](platform::TComponent&) -> TPersistent* { return new edit::TExtraButtons; }},
        {"TBackGround", [grid](platform::TComponent& o) -> TPersistent* { return new grid::TBackGround(grid(o)); }},
        {"TBands", [grid](platform::TComponent& o) -> TPersistent* { return new grid::TBands(grid(o)); }},
        {"TControlLook", [grid](platform::TComponent& o) -> TPersistent* { return new grid::TControlLook(grid(o)); }},
        {"TSortSettings",
         [grid](platform::TComponent& o) -> TPersistent* { return new grid::TSortSettings(grid(o), [] { return 1; }); }},
        {"TGrouping", [](platform::TComponent&) -> TPersistent* { return new grid::TGrouping; }},
        {"TCellNode", [grid](platform::TComponent& o) -> TPersistent* { return new grid::TCellNode(grid(o)); }},
        {"TSizeWhileTyping", [](platform::TComponent&) -> TPersistent* { return new grid::TSizeWhileTyping; }},
        {"TMouseActions", [](platform::TComponent&) -> TPersistent* { return new grid::TMouseActions; }},
        {"TColumnSize", [](platform::TComponent&) -> TPersistent* { return new grid::TColumnSize([] {}); }},
        {"TNavigation", [](platform::TComponent&) -> TPersistent* { return new grid::TNavigation; }},
        {"THTMLSettings", [](platform::TComponent&) -> TPersistent* { return new grid::THTMLSettings; }},
        {"TDragDropSettings",
         [grid](platform::TComponent& o) -> TPersistent* { return new grid::TDragDropSettings(grid(o)); }},
        {"TFloatingFooter", [grid](platform::TComponent& o) -> TPersistent* { return new grid::TFloatingFooter(grid(o)); }},
        {"TPrintSettings", [](platform::TComponent&) -> TPersistent* { return new grid::TPrintSettings; }},
        {"TPanelCaption", [](platform::TComponent&) -> TPersistent* { return new frame::TPanelCaption; }},
        {"TPanelPosition", [](platform::TComponent&) -> TPersistent* { return new frame::TPanelPosition; }},
        {"TAutoSize",
         [](platform::TComponent& o) -> TPersistent* {
             // The owner is cast to the base class TCustomExPanel, which is enough for this
             // constructor, so the owner need not be exactly a TExPanel.
             return new frame::TAutoSize(&dynamic_cast<frame::TCustomExPanel&>(o));
         }},
        {"TTabMargin",
         [](platform::TComponent& o) -> TPersistent* {
             // This one needs a TExPageControl itself, the owner that PlaceOf names for
             // TTabMargin; another component would throw std::bad_cast.
             return new frame::TTabMargin(&dynamic_cast<frame::TExPageControl&>(o));
         }},
        {"TCharStyle", [](platform::TComponent&) -> TPersistent* { return new memo::TCharStyle; }},
        {"TExPanelSettings", [](platform::TComponent&) -> TPersistent* { return new frame::TExPanelSettings; }},
        {"TIconBar", [](platform::TComponent&) -> TPersistent* { return new frame::TIconBar; }},
        {"TSelectedItem", [](platform::TComponent&) -> TPersistent* { return new frame::TSelectedItem; }},
        {"TRootItem", [](platform::TComponent&) -> TPersistent* { return new frame::TRootItem; }},
        {"TSeparator", [](platform::TComponent&) -> TPersistent* { return new frame::TSeparator; }},
        {"TBackground", [](platform::TComponent&) -> TPersistent* { return new frame::TBackground; }},
        {"TMenuGlyphs", [](platform::TComponent&) -> TPersistent* { return new frame::TMenuGlyphs; }},
        {"TSideBar", [](platform::TComponent&) -> TPersistent* { return new frame::TSideBar; }},
        {"TExGutter", [memo](platform::TComponent& o) -> TPersistent* { return new memo::TExGutter(memo(o)); }},
        {"TExActiveLineSettings",
         [memo](platform::TComponent& o) -> TPersistent* { return new memo::TExActiveLineSettings(memo(o)); }},
        {"TAutoCompletion", [memo](platform::TComponent& o) -> TPersistent* { return new memo::TAutoCompletion(memo(o)); }},
        {"TAutoCorrect", [](platform::TComponent&) -> TPersistent* { return new memo::TAutoCorrect; }},
        {"TPrintOptions", [](platform::TComponent&) -> TPersistent* { return new memo::TPrintOptions; }},
        {"TExMarkerList", [memo](platform::TComponent& o) -> TPersistent* { return new memo::TExMarkerList(memo(o)); }},
        {"TELPersist", [](platform::TComponent&) -> TPersistent* { return new edit::TELPersist; }},
    };
    // The owner is used only when an entry is found, so for an unknown class it is left untouched
    // and the result is null. Otherwise the new object passes straight into the unique_ptr, and
    // two calls for one class give two separate objects.
    const auto it = m.find(cls);
    return it == m.end() ? nullptr : std::unique_ptr<TPersistent>(it->second(owner));
}

// Parts without a class of their own to make apart from their owner, and why.
inline const std::map<std::string, std::string>& NoFreshPart()
{
    // These are the three classes for which PrepareFor adds an item, and FreshPart returns null
    // for each of them. Every other class that PlaceOf finds at a path has an entry in FreshPart.
    // A new part class therefore needs either an entry there or a reason here.
    static const std::map<std::string, std::string> m = {
        {"TFilterData", "an item exists only in its collection: the walk reads the one a new grid's filter adds"},
        {"TTabPositionItem", "an item exists only in its collection: the walk reads the one a new list box adds"},
        {"TPictureItem", "an item exists only in its collection: the walk reads the one a new container adds"},
    };
    return m;
}

// Settings that take no value but their own, and why.
inline const std::map<std::string, std::string>& Untakeable()
{
    // Keys are always the class and the property together, so a height that is fixed for one class
    // stays open to checks on others. Nothing is inherited: each of the four combo box classes has
    // its own row, and a new one would need another. For a part, the class named is the part's
    // own, as in TExPanelSettings.Position.
    static const std::map<std::string, std::string> m = {
        {"TExComboBox.Height", "a combo box is as high as its font makes it"},
        {"TGRDComboBox.Height", "a combo box is as high as its font makes it"},
        {"TComboBox.Height", "a combo box is as high as its font makes it"},
        {"TGRDUniComboBox.Height", "a combo box is as high as its font makes it"},
        {"TExStringGrid.FixedColWidth", "set only at design time, which this system has not; the widths travel as ColWidths"},
        {"TExPanelSettings.Position", "a reference that nothing makes"},
        {"TExTabSheet.PageIndex", "a place among a control's pages: a sheet alone has none"},
    };
    return m;
}

// Names a class writes at its default ("Class.Name"): stream properties of its own that are
// always stored, and the always stored names of its parts.
inline const std::set<std::string>& WrittenAtDefault()
{
    // Keys start at the component and follow the path to the stored name, so they may have more
    // than one dot: TExPageControl.TabMargin.RightMargin is RightMargin inside the TabMargin of a
    // page control. This differs from Prepare and Untakeable, which would name the part's own
    // class, TTabMargin. An element is listed name by name: CommentStyle has separate entries for
    // TextColor and BkColor, and listing one says nothing of the other.
    static const std::set<std::string> s = {"TExPanel.FullHeight", "TExPageControl.TabMargin.RightMargin",
                                            // a predefined styler's elements, and their colours
                                            "TExHTMLMemoStyler.AllStyles", "TExHTMLMemoStyler.CommentStyle.TextColor",
                                            "TExHTMLMemoStyler.CommentStyle.BkColor",
                                            "TExHTMLMemoStyler.NumberStyle.TextColor",
                                            "TExHTMLMemoStyler.NumberStyle.BkColor",
                                            // the pickers' items, made by their constructors
                                            "TExColorSelector.Tools", "TExTextColorSelector.Tools",
                                            "TExPenStyleSelector.Tools", "TExPenWidthSelector.Tools",
                                            "TExBrushStyleSelector.Tools", "TExShadowSelector.Tools",
                                            "TExPanelGroup.FullHeight",
                                            // a new sheet is hidden until its control shows it
                                            "TExTabSheet.Visible",
                                            // the glyphs the menu styler's constructor loads
                                            "TExMenuStyler.Glyphs.Check.Data", "TExMenuStyler.Glyphs.Radio.Data",
                                            "TExMenuStyler.Glyphs.SubMenu.Data",
                                            // the editor's link colours, its own
                                            "TExMemo.UrlStyle.TextColor", "TExMemo.UrlStyle.BkColor",
                                            // the predefined stylers' elements, colours and words
                                            "TExWebMemoStyler.AllStyles", "TExWebMemoStyler.CommentStyle.TextColor",
                                            "TExWebMemoStyler.CommentStyle.BkColor",
                                            "TExWebMemoStyler.NumberStyle.TextColor", "TExWebMemoStyler.NumberStyle.BkColor",
                                            "TExWebMemoStyler.listAuto.Strings",
                                            "TExJSMemoStyler.AllStyles", "TExJSMemoStyler.CommentStyle.TextColor",
                                            "TExJSMemoStyler.CommentStyle.BkColor",
                                            "TExJSMemoStyler.NumberStyle.TextColor", "TExJSMemoStyler.NumberStyle.BkColor",
                                            "TExJSMemoStyler.listAuto.Strings"};
    return s;
}

// Cases ("Class.Name") that read back changed by the class's Loaded, as its description says.
inline const std::map<std::string, std::string>& ChangedByLoaded()
{
    // For these, a value that differs after reading is expected, and the text says what changes
    // it. The key names a single class, so OwnerDraw has one row for the main menu and one for the
    // popup menu. The memo and the office styler both have AutoThemeAdapt, but with different
    // effects, hence their different reasons.
    static const std::map<std::string, std::string> m = {
        {"TExMenuOfficeStyler.AutoThemeAdapt", "Loaded adapts the style to the desktop's colour scheme"},
        {"TExMainMenu.OwnerDraw", "Loaded makes the menu owner-drawn"},
        {"TExPopupMenu.OwnerDraw", "Loaded makes the menu owner-drawn"},
        {"TExMemo.AutoThemeAdapt", "Loaded takes the gutter's colours from the desktop's colour scheme"},
    };
    return m;
}

// Names the code publishes beyond the list ("Class.Name" or "Name").
inline const std::set<std::string>& BeyondTheList()
{
    // The platform's own names for a window and a menu item, which no window or menu of the
    // program sets in its form resource.
    static const std::set<std::string> s = {"TForm.ActiveControl", "TForm.BiDiMode",      "TForm.Ctl3D",
                                            "TForm.HelpContext",   "TForm.KeyPreview",    "TForm.ParentBiDiMode",
                                            "TMenuItem.AutoCheck", "TMenuItem.Hint"};
    // Each entry now present has the full form with its class, so HelpContext is listed for TForm
    // alone and Hint for TMenuItem alone. A bare name would stand for that property in whatever
    // class publishes it, so use one only when this is meant.
    return s;
}

// Classes whose list gives no order.
inline const std::set<std::string>& OrderLeftOut()
{
    // Holds bare class names, each of them a component that PlaceOf gives with an empty path.
    // Being listed here concerns only the order of the properties; which names a class publishes
    // is a separate matter, with its exceptions in BeyondTheList.
    static const std::set<std::string> s = {"TEditListBox", "TParamTree",   "TLabel",    "TButton",    "TChartButton",
                                            "TButtonColor", "TCheckBox",    "TRadioButton", "TGroupBox", "TForm",
                                            "TMainMenu",    "TPopupMenu",   "TMenuItem", "TImageList"};
    return s;
}

}  // namespace pubtest
