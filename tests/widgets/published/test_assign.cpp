// Copies between objects: the base protocol (an unknown source hands the copy to its own
// AssignTo, which refuses with both class names), the settings each class copies compared
// by path against a fresh target and the settings it leaves, and the copies that failed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "base/StringList.h"
#include "platform/TestRig.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Graphics.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/grid/PrintSettings.h"
#include "platform/forms/Forms.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/grid/GrdCombo.h"
#include "widgets/grid/GrdUni.h"
#include "widgets/grid/WideStrings.h"
#include "widgets/memo/ExMemo.h"

using namespace pubtest;
using platform::TPersistent;

namespace {

// Runs a call and returns the message of the exception it threw, or "no error", so a refusal and a
// success can be compared as plain texts. Only exceptions derived from std::exception are caught;
// another kind would leave this function and fail the test.
std::string ErrorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// A small BMP picture, as file bytes.
std::string PictureBytes()
{
    // The odd size of 6 by 4 is what the panel test looks for after the copy, so a change here
    // must be made there too.
    platform::TBitmap b(6, 4);
    // The brush is set before the fill, because FillRect paints with the brush as it is at the
    // call.
    b.Canvas()->Brush().SetColor(platform::TColor(0x3366CC));
    // The right and bottom edges of a rectangle are not painted, so 0, 0, 6, 4 covers the bitmap
    // exactly.
    b.Canvas()->FillRect(platform::Rect(0, 0, 6, 4));
    std::ostringstream s;
    b.SaveToStream(s);
    return s.str();
}

// Tells whether a path is one of the names or lies under one. The dot added to the name keeps
// neighbours apart: "Font" covers "Font.Name", but "Color" does not cover "ColorTo". An empty name
// does not match ordinary paths here, so the caller handles the "copy everything" case itself.
bool Copied(const std::string& path, const std::set<std::string>& names)
{
    // Searching backwards from position 0 can match only at the very start, which makes rfind a
    // prefix test.
    for (const std::string& n : names)
        if (path == n || path.rfind(n + ".", 0) == 0) return true;
    return false;
}

// One class's copy: a source with every setting changed, copied through the base interface
// into a fresh target; the named settings (and everything under them) must equal the
// source's, every other one the fresh target's own.
struct CopyCase {
    // Label shown with each failure of the case.
    std::string what;
    // Called three times per case, for the source, the target and the untouched one, so it must
    // give a new and equal object each time.
    std::function<std::unique_ptr<platform::TComponent>()> make;  // the owner of the object
    // Picks the object under test out of its owner: the component itself or one of its parts. The
    // reference is good only while the owner lives.
    std::function<TPersistent&(platform::TComponent&)> part;
    // Paths counted from the part, not from its owner: "Color" in the caption's case is the
    // caption's colour. A single empty name stands for every setting.
    std::set<std::string> copies;
    std::set<std::string> kept;  // copied names the source cannot show apart from the target
};

// Gives the make function of a case for one component class. The object has no owner, so the
// returned pointer is what frees it.
template <class T>
std::function<std::unique_ptr<platform::TComponent>()> Maker()
{
    return [] {
        auto c = std::make_unique<T>(nullptr);
        // The same name for each object, so that the name is no difference between source, target
        // and fresh one at the start.
        c->SetName("Specimen");
        // Converted to the base pointer here, so that makers of different classes share one
        // function type.
        return std::unique_ptr<platform::TComponent>(std::move(c));
    };
}

// The table of copies. A whole part may be named, as "Caption" in the panel's case, and then all
// that lies under it must be copied. Where only some settings of a part are copied they are named
// one by one, as "IconBar.CheckColor" in the styler's case; an IconBar setting not named there
// must keep the fresh value. A setting newly copied by a class has to be added here, or its case
// fails as soon as the source's value differs.
std::vector<CopyCase> CopyCases()
{
    // The component itself is the part. Without the written return type the lambda would return by
    // value and try to copy the component instead of referring to it.
    auto panel = [](platform::TComponent& c) -> TPersistent& { return c; };
    return {
        {"panel",
         Maker<frame::TExPanel>(),
         panel,
         {"AnchorHint", "AutoHideChildren", "Background", "BackgroundPosition", "BevelInner", "BevelOuter", "BevelWidth",
          "BorderColor", "BorderShadow", "BorderStyle", "CanMove", "CanSize", "Caption", "CollapsColor", "CollapsDelay",
          "CollapsSteps", "Color", "ColorTo", "Cursor", "Enabled", "Font", "FixedTop", "FixedLeft", "FixedHeight",
          "FixedWidth", "FreeOnClose", "Height", "HelpContext", "Hint", "Hover", "HoverColor", "HoverFontColor",
          "Images", "ParentColor", "ParentFont", "ParentShowHint", "PictureContainer", "PopupMenu", "Position",
          "ShadowColor", "ShadowOffset", "ShowHint", "ShowMoveCursor", "TabStop", "Tag", "Text", "TextVAlign",
          "URLColor", "Visible"},
         // The caption's own copy leaves its text.
         {"Caption.Text"}},
        {"panel caption",
         Maker<frame::TExPanel>(),
         [](platform::TComponent& c) -> TPersistent& { return dynamic_cast<frame::TExPanel&>(c).Caption(); },
         {"ButtonPosition", "CloseButton", "CloseButtonColor", "CloseColor", "CloseMaxGlyph", "CloseMinGlyph", "Color",
          "ColorTo", "Flat", "Font", "Height", "Indent", "MaxGlyph", "MinGlyph", "MinMaxButton", "MinMaxButtonColor",
          "ShadeGrain", "ShadeLight", "ShadeType", "Shape", "TopIndent", "Background", "Visible"},
         {}},
        {"panel position",
         Maker<frame::TExPanel>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "Position"); },
         {"Key", "Section", "Save", "Location"},
         {}},
        {"panel auto size",
         Maker<frame::TExPanel>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "AutoSize"); },
         {"Enabled", "Height", "Width"},
         {}},
        // The menu styler's parts copy what their own lists name, not their base's colours.
        {"menu icon bar",
         Maker<frame::TExMenuStyler>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "IconBar"); },
         {"CheckColor", "CheckColorTo", "CheckBorder", "CheckGradientDirection", "RadioColor", "RadioColorTo",
          "RadioBorder", "RadioGradientDirection", "Size"},
         {}},
        {"menu selected item",
         Maker<frame::TExMenuStyler>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "SelectedItem"); },
         {"BorderColor", "Font", "UseSystemFont", "CheckColor", "CheckColorTo", "CheckGradientDirection", "RadioColor",
          "RadioColorTo", "RadioBorder", "RadioGradientDirection"},
         {}},
        {"menu root item",
         Maker<frame::TExMenuStyler>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "RootItem"); },
         {"Font", "UseSystemFont", "SelectedColor", "SelectedColorTo", "SelectedGradientDirection", "SelectedBorderColor",
          "SelectedTextColor", "HoverColor", "HoverColorTo", "HoverGradientDirection", "HoverBorderColor",
          "HoverTextColor"},
         {}},
        {"menu separator",
         Maker<frame::TExMenuStyler>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "Separator"); },
         {""},
         {}},
        {"menu background",
         Maker<frame::TExMenuStyler>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "Background"); },
         {"Image", "OffsetX", "OffsetY", "Position"},
         {}},
        {"menu side bar",
         Maker<frame::TExMenuStyler>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "SideBar"); },
         {"Visible", "Image.Image", "Image.OffsetX", "Image.OffsetY", "Image.Position", "Background.Image", "Background.OffsetX", "Background.OffsetY", "Background.Position", "Size", "SplitterWidth", "SplitterMargin", "SplitterGradientWidth",
          "SplitterGradientType", "BorderColor", "Alignment", "Caption", "Font", "ShadowColor", "Depth", "Direction"},
         {}},
        {"menu styler",
         Maker<frame::TExMenuStyler>(),
         [](platform::TComponent& c) -> TPersistent& { return c; },
         {"IconBar.CheckColor", "IconBar.CheckColorTo", "IconBar.CheckBorder", "IconBar.CheckGradientDirection",
          "IconBar.RadioColor", "IconBar.RadioColorTo", "IconBar.RadioBorder", "IconBar.RadioGradientDirection",
          "IconBar.Size", "SelectedItem.BorderColor", "SelectedItem.Font", "SelectedItem.UseSystemFont",
          "SelectedItem.CheckColor", "SelectedItem.CheckColorTo", "SelectedItem.CheckGradientDirection",
          "SelectedItem.RadioColor", "SelectedItem.RadioColorTo", "SelectedItem.RadioBorder",
          "SelectedItem.RadioGradientDirection", "RootItem.Font", "RootItem.UseSystemFont", "RootItem.SelectedColor",
          "RootItem.SelectedColorTo", "RootItem.SelectedGradientDirection", "RootItem.SelectedBorderColor",
          "RootItem.SelectedTextColor", "RootItem.HoverColor", "RootItem.HoverColorTo", "RootItem.HoverGradientDirection",
          "RootItem.HoverBorderColor", "RootItem.HoverTextColor", "Separator", "Background.Image", "Background.OffsetX",
          "Background.OffsetY", "Background.Position", "Glyphs", "SideBar.Visible", "SideBar.Image.Image", "SideBar.Image.OffsetX", "SideBar.Image.OffsetY", "SideBar.Image.Position",
          "SideBar.Background.Image", "SideBar.Background.OffsetX", "SideBar.Background.OffsetY", "SideBar.Background.Position", "SideBar.Size", "SideBar.SplitterWidth", "SideBar.SplitterMargin",
          "SideBar.SplitterGradientWidth", "SideBar.SplitterGradientType", "SideBar.BorderColor", "SideBar.Alignment",
          "SideBar.Caption", "SideBar.Font", "SideBar.ShadowColor", "SideBar.Depth", "SideBar.Direction", "Font",
          "UseSystemFont"},
         // The glyph setters make each copied picture transparent again, as a new styler's are.
         {"Glyphs.Check.TransparentColor", "Glyphs.Check.TransparentMode", "Glyphs.Radio.TransparentColor",
          "Glyphs.Radio.TransparentMode", "Glyphs.SubMenu.TransparentColor", "Glyphs.SubMenu.TransparentMode"}},
        // Option objects: every published setting.
        {"grid bands",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "Bands"); },
         {""},
         {}},
        {"grid control look",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "ControlLook"); },
         {""},
         {}},
        {"grid sort settings",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "SortSettings"); },
         {""},
         {}},
        {"grid grouping",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "Grouping"); },
         {""},
         {}},
        {"grid background",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "BackGround"); },
         {""},
         {}},
        {"grid navigation",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "Navigation"); },
         {""},
         {}},
        {"grid mouse actions",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "MouseActions"); },
         {""},
         {}},
        {"grid column size",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "ColumnSize"); },
         {""},
         {}},
        {"grid cell nodes",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "CellNode"); },
         {""},
         {}},
        {"grid size while typing",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "SizeWhileTyping"); },
         {""},
         {}},
        {"grid HTML settings",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "HTMLSettings"); },
         {""},
         {}},
        {"grid drag and drop",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "DragDropSettings"); },
         {""},
         {}},
        {"grid floating footer",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "FloatingFooter"); },
         {""},
         {}},
        {"edit lookup",
         Maker<edit::TExEdit>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "Lookup"); },
         {""},
         {}},
        {"edit persistence",
         Maker<edit::TExEdit>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "Persistence"); },
         {""},
         {}},
        {"calculator look",
         Maker<edit::TMoneyEdit>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "CalculatorLook"); },
         {""},
         {}},
        {"calculator extra buttons",
         Maker<edit::TExMoneyEdit>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "ExtraButtons"); },
         {""},
         {}},
        {"grid print settings",
         Maker<grid::TExStringGrid>(),
         [](platform::TComponent& c) -> TPersistent& { return *SubAt(c, "PrintSettings"); },
         {""},  // every published setting
         {}},
    };
}

// Copied names the walk leaves alone: references to other components and pictures, each
// checked in a case of its own below, and ParentFont, which the walk's own font change
// clears before the walk turns it back.
const std::set<std::string>& NotWalked()
{
    // These names are excused only from the last check of the test, that the walk changed
    // something; their values are still compared after the copy. The match is on the exact name as
    // a case lists it, so the same picture appears as "Image" for the background, "Image.Image"
    // for the side bar and "SideBar.Image.Image" for the whole styler.
    static const std::set<std::string> s = {"Images", "PictureContainer", "PopupMenu", "HelpContext", "Background",
                                            "CloseMaxGlyph", "CloseMinGlyph", "MaxGlyph", "MinGlyph", "Tag", "ParentFont",
                                            // the menu styler's pictures
                                            "Image", "Image.Image", "Background.Image", "SideBar.Image.Image",
                                            "SideBar.Background.Image"};
    return s;
}

}  // namespace

// Runs each row of the table with three objects: a changed source, a target that receives the
// copy, and one left as made. Each path of the source is then expected to hold either the source's
// value or the fresh one in the target.
TEST(Assign, EachClassCopiesWhatItListsAndLeavesTheRest)
{
    // Comes before the first component is made; the other tests here begin the same way.
    platform::EnsurePlatform();
    for (const CopyCase& k : CopyCases()) {
        // Names the case in each failure message below, since all cases share the same lines.
        SCOPED_TRACE(k.what);
        // The owners are held here until the end of the round, because src, dst and the snapshots
        // are taken from objects inside them.
        std::unique_ptr<platform::TComponent> srcOwner = k.make(), dstOwner = k.make(), freshOwner = k.make();
        TPersistent& src = k.part(*srcOwner);
        std::set<std::string> changed;
        std::set<TPersistent*> seen;
        // Changes the settings under the source. The empty text is the path to start from, so the
        // paths begin at the part itself.
        SetAllOther(src, "", changed, seen);
        // Taken after the changes and before the copy. It serves twice: to show that copying
        // leaves the source alone, and as the values expected in the target.
        const auto before = Snapshot(src);
        TPersistent& dst = k.part(*dstOwner);
        // The call is made on a TPersistent reference, so an overload declared only in the derived
        // class cannot be picked.
        dst.Assign(src);  // through the base interface
        EXPECT_EQ(Snapshot(src), before) << "the source changed";
        // The fresh values come from the third object, since the target can no longer tell what it
        // held before the copy.
        const auto got = Snapshot(dst), fresh = Snapshot(k.part(*freshOwner));
        // An empty name among the copies means that every path is expected to be copied, apart
        // from those in kept.
        const bool all = k.copies.count("") > 0;
        // Goes by the source's paths. A path that the target or the fresh object lacks makes at()
        // throw, which fails the test rather than passing over the setting.
        for (const auto& [path, value] : before) {
            // Asked first because kept is an exception to a wider name. For the panel,
            // "Caption.Text" lies under the copied "Caption"; tested in the other order it would
            // be expected to equal the source.
            if (k.kept.count(path)) {
                EXPECT_EQ(got.at(path), fresh.at(path)) << path << " is not copied";
            } else if (all || Copied(path, k.copies)) {
                EXPECT_EQ(got.at(path), value) << path;
            } else {
                // The target began equal to the fresh object, so a difference here means that the
                // copy touched a setting its case does not list.
                EXPECT_EQ(got.at(path), fresh.at(path)) << path << " is not copied";
            }
        }
        // Every copied name the walk could set differs from a fresh one's, so the copy shows.
        for (const std::string& n : k.copies) {
            // Guards against an empty success: if the source's value equals the fresh one, the
            // comparison above passes even when nothing was copied. One changed setting under the
            // name is enough.
            bool shows = false;
            for (const auto& [path, value] : before)
                if ((n.empty() || path == n || path.rfind(n + ".", 0) == 0) && value != fresh.at(path)) shows = true;
            // A misspelled name is caught here too, since no path lies under it and nothing shows.
            // The failure does not end the test, so the remaining names and cases are still
            // checked.
            if (!shows && !NotWalked().count(n)) ADD_FAILURE() << n << ": the walk set nothing under it";
        }
    }
}

// An object refuses a source it does not know with both class names, whether the copy is
// asked of it or handed to the source.
TEST(Assign, AForeignSourceIsRefusedWithBothClassNames)
{
    // The objects are all made before the table, because its rows only refer to them.
    platform::EnsurePlatform();
    platform::TFont font;
    platform::TPen pen;
    grid::TGRDUniComboBox combo(nullptr);
    // A part of the combo box, which must outlive it. The messages below name its class as
    // TComboBoxStrings, not as the type it is declared with here.
    grid::TWideStrings& wide = combo.Items();
    frame::TExMenuOfficeStyler styler(nullptr);
    frame::TExPanel panel(nullptr);
    chart::TChart chart(nullptr);
    memo::TExMemo memo(nullptr);
    frame::TExMenuStyler parts(nullptr);
    grid::TExStringGrid grid(nullptr);
    edit::TExEdit exEdit(nullptr);
    edit::TMoneyEdit money(nullptr);
    // One refused copy and the exact text it must give. The references keep each object's real
    // class, on which both the call and the names in the message depend.
    struct Row {
        std::string what;
        TPersistent& target;
        const TPersistent& source;
        // The whole message, or "no error" where the copy is quietly ignored.
        std::string error;
    };
    // In the common message the source's class comes first and the target's second, so swapping
    // the two objects swaps the names: compare the pen into a font with the row's own order. Some
    // targets refuse with a typecast error instead, which names no class, and those rows must keep
    // that wording.
    const std::vector<Row> rows = {
        {"a pen into a font", font, pen, "Cannot assign a TPen to a TFont"},
        {"a font into wide texts", wide, font, "Cannot assign a TFont to a TComboBoxStrings"},
        {"wide texts into a font", font, wide, "Cannot assign a TComboBoxStrings to a TFont"},
        {"a font into a menu styler", styler, font, "Cannot assign a TFont to a TExMenuOfficeStyler"},
        {"a chart into a font", font, chart, "Cannot assign a TChart to a TFont"},
        {"a font into a chart", chart, font, "Cannot assign a TFont to a TChart"},
        {"a chart into a panel", panel, chart, "Invalid class typecast"},
        {"a font into a menu icon bar", *SubAt(parts, "IconBar"), font, "Cannot assign a TFont to a TIconBar"},
        {"a font into a menu side bar", *SubAt(parts, "SideBar"), font, "Cannot assign a TFont to a TSideBar"},
        {"a font into menu glyphs", *SubAt(parts, "Glyphs"), font, "Cannot assign a TFont to a TMenuGlyphs"},
        {"a font into a menu background", *SubAt(parts, "Background"), font, "Cannot assign a TFont to a TBackground"},
        {"a font into print options", *SubAt(memo, "PrintOptions"), font, "Invalid class typecast"},
        {"a font into grid bands", *SubAt(grid, "Bands"), font, "Cannot assign a TFont to a TBands"},
        {"a font into a grid's floating footer", *SubAt(grid, "FloatingFooter"), font,
         "Cannot assign a TFont to a TFloatingFooter"},
        {"a font into edit lookup settings", *SubAt(exEdit, "Lookup"), font, "Cannot assign a TFont to a TLookupSettings"},
        // The calculator's look takes only its own kind and ignores the rest.
        {"a font into a calculator look", *SubAt(money, "CalculatorLook"), font, "no error"},
    };
    // The copy runs inside the lambda so that its exception becomes a text; one row that fails
    // does not stop the others.
    for (const Row& r : rows) EXPECT_EQ(ErrorOf([&] { r.target.Assign(r.source); }), r.error) << r.what;
    // Asked of the source: the same words.
    EXPECT_EQ(ErrorOf([&] { static_cast<const TPersistent&>(pen).AssignTo(font); }), "Cannot assign a TPen to a TFont");
}

// A chart copied into a picture or a bitmap gives a bitmap of its size showing its colour.
TEST(Assign, AChartCopiesItselfIntoAPictureThroughTheBaseInterface)
{
    platform::EnsurePlatform();
    chart::TChart chart(nullptr);
    // The bitmaps below must have exactly this size, 120 by 90.
    chart.SetBounds(0, 0, 120, 90);
    chart.SetColor(platform::TColor(0x00FF00));
    chart.SetView3D(false);
    platform::TPicture picture;
    // Counts the notices of the picture. The handler is in place before the copy, or the notice
    // would be missed.
    int changes = 0;
    picture.OnChange = [&](platform::TObject*) { ++changes; };
    // The cast sends the call through the base class, so that an Assign declared only for pictures
    // is not chosen.
    static_cast<TPersistent&>(picture).Assign(chart);
    // A picture can hold other kinds of graphic; the cast gives null for those, and for an empty
    // picture.
    auto* bmp = dynamic_cast<platform::TBitmap*>(picture.Graphic());
    // Stops the test here, because the next lines use the pointer.
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 120);
    EXPECT_EQ(bmp->Height(), 90);
    // At least one notice is required. The exact number is left open, so a picture that reports
    // more than once still passes.
    EXPECT_GE(changes, 1);
    platform::TBitmap direct;
    // The same copy straight into a bitmap, without a picture between them.
    static_cast<TPersistent&>(direct).Assign(chart);
    EXPECT_EQ(direct.Width(), 120);
    EXPECT_EQ(direct.Height(), 90);
    // Independently: the colour the chart was given, near the corner of its back panel.
    const platform::TColor seen = direct.Canvas()->Pixel(4, 4);
    // Pure green has its full byte in the middle, so the number is the same whether red is kept in
    // the low or the high byte.
    EXPECT_EQ(platform::ColorToRGB(seen), 0x00FF00u);
}

// Wide texts copy into wide texts and into a string list, both through the base interface.
TEST(Assign, WideTextsCopyThroughTheBaseInterface)
{
    platform::EnsurePlatform();
    // Each combo box has a list of its own; the lists are reached by reference and live as long as
    // the boxes.
    grid::TGRDUniComboBox ca(nullptr), cb(nullptr);
    grid::TWideStrings &a = ca.Items(), &b = cb.Items();
    // A Chinese character here and a Greek letter with plain letters in the next entry: a copy
    // that went through a single-byte text could not keep both.
    a.Add(u"\u4e2d");
    a.Add(u"\u03a9 star");
    // Copies the whole list in one call, through the base class as in the tests above.
    static_cast<TPersistent&>(b).Assign(a);
    // The count must be right before the entries are read by index. It also shows that nothing was
    // added twice.
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.Get(0), u"\u4e2d");
    EXPECT_EQ(b.Get(1), u"\u03a9 star");
}

// Copying a fresh panel into another, and a panel into a group's entry.
TEST(Assign, PanelsCopyWithoutAPictureAndWithTheirMenuAndHelp)
{
    platform::EnsurePlatform();
    // Declared first and so destroyed last: the panels below live on the stack and are gone before
    // the form that owns them, which therefore does not try to delete them.
    platform::TForm form(nullptr);
    frame::TExPanel a(&form), b(&form);
    // Neither panel has a picture yet, so this is the copy of an empty background onto an empty
    // one, which must not throw.
    EXPECT_EQ(ErrorOf([&] { b.Assign(a); }), "no error");
    platform::TPopupMenu menu(&form);
    // The menu is a separate component, so the panel holds only a reference to it.
    platform::SetPopupMenu(&a, &menu);
    a.HelpContext = 42;
    a.Tag = 9;
    a.SetParentFont(false);
    a.SetText("Run <b>now</b>");
    // The stream is a named variable because it must live through the load in the next line.
    std::istringstream bytes(PictureBytes());
    a.Background().LoadFromStream(bytes);
    // The second copy onto the same target, this time with a menu, a picture and changed settings
    // in the source.
    b.Assign(a);
    // Compares addresses: both panels must refer to the same menu, not to a duplicate of it.
    EXPECT_EQ(platform::GetPopupMenu(&b), &menu);
    EXPECT_EQ(b.HelpContext, 42);
    EXPECT_EQ(b.Tag, 9);
    EXPECT_FALSE(b.ParentFont());
    EXPECT_EQ(b.Text(), "Run <b>now</b>");
    // The size of the picture made by PictureBytes, 6 by 4, shows that the image itself arrived.
    EXPECT_EQ(b.Background().Width(), 6);
    EXPECT_EQ(b.Background().Height(), 4);
    // A fresh panel copied over a full one empties its picture.
    frame::TExPanel fresh(&form);
    // The target now holds a 6 by 4 picture and the source holds none. A copy that skipped an
    // empty source would leave the old picture in place.
    b.Assign(fresh);
    EXPECT_TRUE(b.Background().Empty());
    // Writing a group's entry copies the panel into it.
    frame::TExPanelGroup group(&form);
    // The group gets its parent before a panel is added to it.
    group.SetParent(&form);
    // Makes entry 0, which the calls below write to.
    group.AddPanel();
    frame::TExPanel plain(&form);
    // First a panel without a picture, then the full one, so both kinds of source go into the same
    // entry.
    EXPECT_EQ(ErrorOf([&] { group.SetPanel(0, &plain); }), "no error");
    EXPECT_EQ(ErrorOf([&] { group.SetPanel(0, &a); }), "no error");
    // Read from the group's own entry, to show that the text of a reached it and replaced what
    // plain had left there.
    EXPECT_EQ(group.Panels(0)->Text(), "Run <b>now</b>");
    EXPECT_EQ(group.Panels(0)->HelpContext, 42);
}

// A series copies its style and own data, takes the source's function and its data sources.
TEST(Assign, ASeriesCopiesStyleDataFunctionAndSources)
{
    platform::EnsurePlatform();
    chart::TChart chart(nullptr);
    chart::TLineSeries a(nullptr), b(nullptr), fed(nullptr), copy(nullptr), own(nullptr);
    // Puts all five on one chart. The chart is declared before them, so they are destroyed first
    // and it is still there when they go.
    for (chart::TLineSeries* s : {&a, &b, &fed, &copy, &own}) s->SetParentChart(&chart);
    // Gives the points (0, 0), (1, 10), (2, 20) and (3, 30).
    for (int i = 0; i < 4; ++i) a.AddXY(i, 10 * i);
    a.Style = 5;
    // Marks the points as the series' own. The copy must carry the mark along with the points.
    a.OwnData = true;
    b.Assign(a);
    EXPECT_EQ(b.Style, 5u);
    EXPECT_TRUE(b.OwnData);
    // Checked before the value at index 3 is read, which needs four points.
    ASSERT_EQ(b.Count(), 4);
    // The last of the four points: 10 times 3.
    EXPECT_EQ(b.YValues()[3], 30);
    // A series fed by a: its copy is fed by a too, and shows a's points.
    fed.AddDataSource(&a);
    // The source here has no points added by hand; what it shows comes from a.
    copy.Assign(fed);
    // Exactly one source is expected, and the list must not be empty when its first entry is read.
    ASSERT_EQ(copy.DataSources().size(), 1u);
    // The copy must be fed by a itself, not by the series it was copied from.
    EXPECT_EQ(copy.DataSources()[0], &a);
    // Its points come from a source, so they must not count as its own.
    EXPECT_FALSE(copy.OwnData);
    EXPECT_EQ(copy.Count(), 4);
    // The function moves from the source to a target without one.
    auto* f = new chart::TChartMovingFunction(nullptr);
    // From here fed refers to the function, which the next copy is expected to take away from it.
    fed.SetFunction(f);
    own.Assign(fed);
    // The same address shows that the function was handed over and not duplicated. The next two
    // checks complete the move: the old series has let go of it, and the function names its new
    // series as parent. A function left on both would have two series claiming it.
    EXPECT_EQ(own.SeriesFunction(), f);
    EXPECT_EQ(fed.SeriesFunction(), nullptr);
    EXPECT_EQ(f->ParentSeries(), &own);
}

// A copy tells its owner: the caption's notices repaint the panel, a font's one notice.
TEST(Assign, CopiesRaiseTheirChangeNotices)
{
    platform::EnsurePlatform();
    frame::TExPanel a(nullptr), b(nullptr);
    // Changed on the source before the copy, so the two captions differ when it runs; the shade
    // notice below depends on that difference.
    a.Caption().SetColor(platform::TColor(0x123456));
    int changes = 0, shades = 0;
    // Both handlers sit on the target's caption, since it is the receiver of a copy that must
    // report the change.
    b.Caption().OnChange = [&](platform::TObject*) { ++changes; };
    b.Caption().OnShadeChange = [&](platform::TObject*) { ++shades; };
    b.Caption().Assign(a.Caption());
    // A lower limit only, because a copy that sets several settings may report each of them.
    EXPECT_GE(changes, 1);
    EXPECT_GE(shades, 1);  // the colour differs
    platform::TFont f, g;
    // Gives the source font a name to carry over, which the last line looks for in the target.
    f.SetName("Courier New");
    int fontChanges = 0;
    g.OnChange = [&](platform::TObject*) { ++fontChanges; };
    static_cast<TPersistent&>(g).Assign(f);
    // Exactly one, unlike the caption above: the font must report the copy as a whole and not once
    // for each setting.
    EXPECT_EQ(fontChanges, 1);
    EXPECT_EQ(g.Name(), "Courier New");
}
