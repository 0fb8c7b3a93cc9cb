// Settings that did not travel through the component stream, each a case: written here, read
// into a new component by another process, and looked at there (the settings by path, the
// components it holds by name) and written again, which must give the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "base/StringList.h"
#include "platform/TestRig.h"
#include "platform/controls/ComboBox.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "widgets/chart/ChartColorButton.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExMaskEdit.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/flat/Selector.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GrdCombo.h"
#include "widgets/grid/GrdUni.h"
#include "widgets/grid/GridOptions.h"
#include "widgets/html/HTMLImage.h"
#include "widgets/html/PictureContainer.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoStyler.h"

using namespace pubtest;
using platform::TComponent;

namespace {

// Environment variable that splits the first test into two roles: unset, the process writes the
// streams and checks the results; set to a directory, it is the child that reads the streams found
// there.
const char* const kDir = "PUBLISHED_FAULTS_DIR";

// A small BMP picture, as file bytes.
std::string PictureBytes()
{
    platform::TBitmap b(6, 4);
    b.Canvas()->Brush().SetColor(platform::TColor(0x3366CC));
    b.Canvas()->FillRect(platform::Rect(0, 0, 6, 4));
    std::ostringstream s;
    b.SaveToStream(s);
    return s.str();
}

// One case. make runs only in the writing process; the child knows a case solely by the number in
// its file names. want may be empty, and the case then rests on the owned names, the links and the
// bytes of the second write.
struct Fault {
    std::string what;
    std::function<std::unique_ptr<TComponent>()> make;
    std::map<std::string, std::string> want;  // "path" or "Child/path" -> value text
};

template <class T>
std::unique_ptr<T> New()
{
    auto c = std::make_unique<T>(nullptr);
    c->SetName("Subject");
    return c;
}

// Sets the ordinal setting at path ("SideBar.Font.Height") of c.
void SetAt(TComponent& c, const std::string& path, std::int64_t v)
{
    // The last dot parts the holder of the setting from its name: "SideBar.Font.Height" gives
    // "SideBar.Font" and "Height". Without a dot the part is "", the component itself.
    const std::size_t dot = path.rfind('.');
    TPersistent* part = SubAt(c, dot == std::string::npos ? "" : path.substr(0, dot));
    ASSERT_NE(part, nullptr) << path;
    const platform::TPropertyList list = platform::PublishedOf(*part);
    const platform::TPropInfo* p = list.Find(dot == std::string::npos ? path : path.substr(dot + 1));
    ASSERT_NE(p, nullptr) << path;
    // Numbers, enumerations, colours and sets all go in as ordinals; a style set given 0 is empty
    // and is looked for as "[]".
    p->SetOrd(v);
}

// A component of class T with each setting of sets given its value: the values a new font,
// character style or bitmap has, which the owner builds otherwise.
template <class T>
Fault AtNewPartValues(const std::string& what, std::vector<std::pair<std::string, std::int64_t>> sets,
                      std::map<std::string, std::string> want)
{
    // The lambda copies sets, since it runs after this function has returned. The settings are
    // applied in the order listed.
    return {what,
            [sets] {
                auto c = New<T>();
                for (const auto& [path, v] : sets) SetAt(*c, path, v);
                return std::unique_ptr<TComponent>(std::move(c));
            },
            std::move(want)};
}

// The order of the cases is part of the test: a case's index names its files, and the last checks
// of the first test pick two cases by index, so a case inserted before those shifts the numbers.
std::vector<Fault> Faults()
{
    // Taken as a signed 32-bit number before widening, so a colour with its top bit set would be
    // negative both in SetOrd and in the expected text.
    const std::int64_t text = std::int32_t(platform::clWindowText);
    return {
        AtNewPartValues<frame::TExMenuStyler>(
            "a menu styler's fonts and glyph at a new font's and bitmap's values",
            {{"Font.Color", text}, {"RootItem.Font.Color", text}, {"SideBar.Font.Color", text},
             {"SideBar.Font.Height", -11}, {"SideBar.Font.Style", 0}, {"Glyphs.Check.TransparentMode", 0}},
            {{"Font.Color", std::to_string(text)}, {"RootItem.Font.Color", std::to_string(text)},
             {"SideBar.Font.Color", std::to_string(text)}, {"SideBar.Font.Height", "-11"},
             {"SideBar.Font.Style", "[]"}, {"Glyphs.Check.TransparentMode", "tmAuto"}}),
        AtNewPartValues<memo::TExMemo>("an editor's gutter font of 8 points and plain links",
                                       {{"Gutter.Font.Height", -11}, {"UrlStyle.Style", 0}},
                                       {{"Gutter.Font.Height", "-11"}, {"UrlStyle.Style", "[]"}}),
        AtNewPartValues<memo::TExHTMLMemoStyler>("a page styler's plain comments", {{"CommentStyle.Style", 0}},
                                                 {{"CommentStyle.Style", "[]"}}),
        AtNewPartValues<memo::TExWebMemoStyler>("a web styler's plain comments and numbers",
                                                {{"CommentStyle.Style", 0}, {"NumberStyle.Style", 0}},
                                                {{"CommentStyle.Style", "[]"}, {"NumberStyle.Style", "[]"}}),
        AtNewPartValues<memo::TExJSMemoStyler>("a script styler's plain comments and numbers",
                                               {{"CommentStyle.Style", 0}, {"NumberStyle.Style", 0}},
                                               {{"CommentStyle.Style", "[]"}, {"NumberStyle.Style", "[]"}}),
        {"a typed edit's text goes through its type and precision",
         [] {
             // Type and precision come before the text, so that the text is given to an edit
             // already set to floats of two decimals; "3.14" has just two.
             auto e = New<edit::TExEdit>();
             e->SetEditType(edit::etFloat);
             e->SetPrecision(2);
             e->SetText("3.14");
             return std::unique_ptr<TComponent>(std::move(e));
         },
         {{"EditType", "etFloat"}, {"Precision", "2"}, {"Text", "\"3.14\""}}},
        {"the grid's counts, fixed rows and option objects",
         [] {
             auto g = New<grid::TExStringGrid>();
             g->SetColCountEx(9);
             g->SetFixedRowsEx(2);
             g->Bands().SetActive(true);
             g->Bands().SetPrimaryLength(3);
             g->ControlLook().SetProgressXP(true);
             g->ControlLook().SetCheckBoxSize(20);
             return std::unique_ptr<TComponent>(std::move(g));
         },
         {{"ColCount", "9"},
          {"FixedRows", "2"},
          {"Bands.Active", "True"},
          {"Bands.PrimaryLength", "3"},
          {"ControlLook.ProgressXP", "True"},
          {"ControlLook.CheckSize", "20"}}},
        {"a panel's text and background picture",
         [] {
             auto p = New<frame::TExPanel>();
             p->SetText("Run <b>now</b>");
             // The picture is not among the wanted settings; the comparison of the second write
             // with the first covers it.
             std::istringstream bytes(PictureBytes());
             p->Background().LoadFromStream(bytes);
             return std::unique_ptr<TComponent>(std::move(p));
         },
         {{"Text", "\"Run <b>now</b>\""}}},
        {"a picture control's picture",
         [] {
             auto i = New<html::THTMLImage>();
             std::istringstream bytes(PictureBytes());
             i->HTMLPicture()->LoadFromStream(bytes);
             return std::unique_ptr<TComponent>(std::move(i));
         },
         {}},
        {"the wide combo box's items and text outside Latin-1",
         [] {
             auto c = New<grid::TGRDUniComboBox>();
             c->Items().Add(u"\u4e2d");
             c->Items().Add(u"\u03a9 star");
             // The expected text names the characters in decimal: U+03A9 is 937 and U+4E2D is
             // 20013. The two items are not in want and are compared through the second write.
             c->SetText(u"\u03a9\u4e2d");
             return std::unique_ptr<TComponent>(std::move(c));
         },
         {{"Text", "w\"\\u937\\u20013\""}}},
        {"a combo box's item height given, its items drawn by the platform",
         [] {
             auto c = New<platform::TComboBox>();
             c->SetItemHeight(22);
             return std::unique_ptr<TComponent>(std::move(c));
         },
         {{"ItemHeight", "22"}}},
        {"items given to a sorted wide combo box through its 8-bit view",
         [] {
             auto c = New<grid::TGRDUniComboBox>();
             // Sorting is on before the items are added, and they are expected in sorted order:
             // Keel, Bulb, Rudder is looked for as Bulb, Keel, Rudder.
             c->SetSorted(true);
             for (const char* t : {"Keel", "Bulb", "Rudder"}) c->Items().AnsiStrings().Add(t);
             return std::unique_ptr<TComponent>(std::move(c));
         },
         {{"Items.AnsiStrings", "{\"Bulb\";\"Keel\";\"Rudder\";}"}}},
        {"the wide edit's text outside Latin-1",
         [] {
             auto e = New<grid::TGrdUniEdit>();
             e->SetText(u"\u03a9\u20ac\u4e2d");
             return std::unique_ptr<TComponent>(std::move(e));
         },
         {{"Text", "w\"\\u937\\u8364\\u20013\""}}},
        {"a styler's comment marker, completion words and elements",
         [] {
             auto s = New<memo::TExHTMLMemoStyler>();
             s->LineComment = "--";
             // The object slots carry the small numbers 1 and 2 cast to pointers. They point at no
             // object and must not be followed or freed.
             s->listAuto.AddObject("alert", reinterpret_cast<platform::TObject*>(1));
             s->listAuto.AddObject("confirm", reinterpret_cast<platform::TObject*>(2));
             // Empties the collection first, so that it holds just the two elements added here and
             // Items(0) is "Errors".
             s->AllStyles().Clear();
             s->AllStyles().Add()->SetInfo("Errors");
             s->AllStyles().Items(0)->KeyWords().Add("ERROR");
             s->AllStyles().Add()->SetInfo("Notes");
             return std::unique_ptr<TComponent>(std::move(s));
         },
         {{"LineComment", "\"--\""}}},
        {"the page control's right tab margin, always stored",
         [] {
             auto p = New<frame::TExPageControl>();
             p->TabMargin().SetRightMargin(7);
             return std::unique_ptr<TComponent>(std::move(p));
         },
         {{"TabMargin.RightMargin", "7"}}},
        {"the flat combo's list width, stored where it differs from the width",
         [] {
             auto c = New<chart::TComboFlat>();
             c->SetWidth(80);
             c->SetDropDownWidth(150);
             return std::unique_ptr<TComponent>(std::move(c));
         },
         {{"DropDownWidth", "150"}}},
        {"the mask edit's colour given at load time",
         [] {
             auto e = New<edit::TExMaskEdit>();
             e->SetColor(platform::clYellow);
             return std::unique_ptr<TComponent>(std::move(e));
         },
         {{"Color", std::to_string(platform::clYellow)}}},
        {"the combo box's colour given at load time",
         [] {
             auto c = New<edit::TExComboBox>();
             c->SetColor(platform::clYellow);
             return std::unique_ptr<TComponent>(std::move(c));
         },
         {{"Color", std::to_string(platform::clYellow)}}},
        {"the gutter's margin",
         [] {
             auto m = New<memo::TExMemo>();
             m->Gutter()->SetGutterMargin(60);
             return std::unique_ptr<TComponent>(std::move(m));
         },
         {{"Gutter.GutterMargin", "60"}}},
        {"a selector's border colour, tools and the index chosen among them",
         [] {
             auto s = New<flat::TExToolSelector>();
             for (const char* c : {"one", "two", "three"}) s->Tools().Add()->Caption = c;
             // Set after the three tools exist, so that index 2 names the last of them, "three".
             s->SetSelectedIndex(2);
             s->BorderColor = platform::TColor(0x123456);
             return std::unique_ptr<TComponent>(std::move(s));
         },
         {{"SelectedIndex", "2"}, {"BorderColor", std::to_string(0x123456)}}},
        {"menus that name their styler in a form",
         [] {
             // The form is the root here and owns both styler and menu, so their settings are
             // looked for under "Name/path", and the menu's link is shown as the styler's name.
             auto f = std::make_unique<platform::TForm>(nullptr);
             f->SetName("Form1");
             auto* styler = new frame::TExMenuOfficeStyler(f.get());
             styler->SetName("ExMenuOfficeStyler1");
             styler->SetStyle(frame::osOffice2003Silver);
             auto* menu = new frame::TExPopupMenu(f.get());
             menu->SetName("PopupMenu1");
             menu->SetMenuStyler(styler);
             return std::unique_ptr<TComponent>(std::move(f));
         },
         {{"ExMenuOfficeStyler1/Style", "osOffice2003Silver"}, {"PopupMenu1/MenuStyler", "\"ExMenuOfficeStyler1\""}}},
        {"the parameter tree's nodes, nested, with their texts and parameters",
         [] {
             auto t = New<edit::TParamTree>();
             platform::TTreeNodes& n = *t->Items();
             platform::TTreeNode* hull = n.Add(nullptr, "<b>Hull</b> \"Ketch\"");
             platform::TTreeNode* info = n.AddChild(hull, "Information");
             n.AddChild(info, "Density <a href=\"density\" class=\"EDIT\">1.025</a> Te/m<SUP>3</SUP>");
             n.AddChild(info, "AP <a href=\"ap\">0.000</a> m");
             platform::TTreeNode* apps = n.AddChild(hull, "Appendages");
             platform::TTreeNode* keel = n.AddChild(apps, "<a href=\"app0name\" class=\"EDIT\">Keel &amp; bulb</a>");
             n.AddChild(keel, "Properties");
             platform::TTreeNode* frames = n.AddChild(keel, "Frames");
             n.AddChild(frames, "<a href=\"f0_0y\" class=\"EDIT\">2.50</a>");
             // Add takes a sibling where AddChild takes a parent: beside hull, this node is a
             // second root at level 0 and comes last in the walk, after hull's whole branch.
             n.Add(hull, "Second root");
             // Expanded once their children exist. Only these two show "+" in the expected nodes:
             // "0+" for Hull and "1+" for Information.
             hull->SetExpanded(true);
             info->SetExpanded(true);
             return std::unique_ptr<TComponent>(std::move(t));
         },
         {{".nodes",
           "0+<b>Hull</b> \"Ketch\";1+Information;2 Density <a href=\"density\" class=\"EDIT\">1.025</a> "
           "Te/m<SUP>3</SUP>;2 AP <a href=\"ap\">0.000</a> m;1 Appendages;2 <a href=\"app0name\" "
           "class=\"EDIT\">Keel &amp; bulb</a>;3 Properties;3 Frames;4 <a href=\"f0_0y\" "
           "class=\"EDIT\">2.50</a>;0 Second root;"},
          {".param density", "1.025"},
          {".param app0name", "Keel & bulb"}}},
    };
}

// The settings of a component and of each one it owns ("Name/path").
std::map<std::string, std::string> Looks(TComponent& c)
{
    // Gathers what is compared between the processes into one flat map. Keys that begin with a dot
    // are not setting paths but facts worked out here.
    std::map<std::string, std::string> m = Snapshot(c);
    // One level only: what an owned component itself owns is not visited by this loop.
    for (int i = 0; i < c.ComponentCount(); ++i) {
        TComponent* o = c.Components(i);
        // Without a name its keys would start at "/" and overwrite those of another unnamed
        // component.
        if (o->Name().empty()) continue;
        for (const auto& [k, v] : Snapshot(*o)) m[o->Name() + "/" + k] = v;
    }
    // A tree's nodes in order: level, "+" when expanded, text.
    if (auto* tree = dynamic_cast<platform::TCustomTreeView*>(&c)) {
        std::string nodes;
        // Goes through the nodes in tree order, a branch before the next sibling, so level and
        // order together fix the shape: "0+A;1 B;" is B under an expanded A.
        for (platform::TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext())
            nodes += std::to_string(n->Level()) + (n->Expanded() ? "+" : " ") + n->Text() + ";";
        m[".nodes"] = Escape(nodes);
    }
    if (auto* tree = dynamic_cast<edit::TParamTree*>(&c))
        for (const char* href : {"density", "app0name"}) m[std::string(".param ") + href] = tree->GetParameter(href);
    m[".owned"] = OwnedNames(c);
    m[".links"] = LinksOutside(c);
    return m;
}

}  // namespace

// Runs in two processes. The writer saves a stream for each case and starts this same test as a
// child; the child reads each stream and saves its looks (.got) and a second write (.again); the
// writer then compares both with what it kept. State left in the writer's memory thus cannot hide
// a value missing from the stream.
TEST(PublishedFaults, EachSettingTravelsToANewComponentOfAnotherProcess)
{
    platform::EnsurePlatform();
    if (const char* dir = std::getenv(kDir)) {
        // Stops at the first number without a stream, so the files must count up from 0 without a
        // gap.
        for (int i = 0;; ++i) {
            const std::string base = std::string(dir) + "/" + std::to_string(i);
            if (!std::filesystem::exists(base + ".stream")) break;
            // Caught within the loop, so a stream that fails leaves the others to be read. The
            // message goes to .got, replacing looks already saved there if the second write is
            // what throws.
            try {
                platform::TMemoryStream m(Load(base + ".stream"));
                std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
                Save(base + ".got", Join(Looks(*c)));
                Save(base + ".again", Write(*c));
            } catch (const std::exception& e) {
                Save(base + ".got", std::string("refused: ") + e.what());
            }
        }
        // The child ends here; going on, it would write streams and start a child of its own.
        return;
    }
    const std::vector<Fault> faults = Faults();
    testsupport::TempDir dir("published-faults");
    std::vector<std::string> written, owned;
    for (std::size_t i = 0; i < faults.size(); ++i) {
        std::unique_ptr<TComponent> c = faults[i].make();
        written.push_back(Write(*c));
        owned.push_back(OwnedNames(*c));
        Save(dir.file(std::to_string(i)) + ".stream", written.back());
        // The component must show the wanted values before it travels, so that a failure after
        // reading points at the stream and not at make.
        for (const auto& [k, v] : faults[i].want) ASSERT_EQ(Looks(*c)[k], v) << faults[i].what << ": " << k;
    }
    // The string is this test's own suite and name and must follow any renaming. The check is
    // fatal because the loop below needs the files that the child leaves.
    ASSERT_TRUE(InChild("PublishedFaults.EachSettingTravelsToANewComponentOfAnotherProcess", kDir, dir.str()));
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const std::string base = dir.file(std::to_string(i));
        const std::string gotText = Load(base + ".got");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It comes before .again is loaded, which a refused stream may lack.
        ASSERT_EQ(gotText.rfind("refused: ", 0), std::string::npos) << faults[i].what << ": " << gotText;
        const auto got = Parse(gotText);
        for (const auto& [k, v] : faults[i].want)
            EXPECT_EQ(got.count(k) ? got.at(k) : "(missing)", v) << faults[i].what << ": " << k;
        // Exactly the components written, each link into the component read.
        EXPECT_EQ(got.count(".owned") ? got.at(".owned") : "(missing)", owned[i]) << faults[i].what;
        EXPECT_EQ(got.count(".links") ? got.at(".links") : "(missing)", "") << faults[i].what;
        EXPECT_EQ(Load(base + ".again"), written[i]) << faults[i].what << ": written again, the bytes differ";
    }
    // The wide list writes its texts once, as wide texts: no 8-bit copy goes before them.
    EXPECT_EQ(written[9].find("AnsiStrings"), std::string::npos);
    // Cases 9 and 11, counted from 0, are the wide combo box with text outside Latin-1 and the
    // sorted one. The second was filled through AnsiStrings, yet that name must not occur in its
    // stream.
    EXPECT_EQ(written[11].find("AnsiStrings"), std::string::npos);
}

// Streams that hold a value the component cannot take, each made from a stream it reads by
// changing one byte: the reading fails as a whole, with "Invalid property value".
TEST(PublishedFaults, AValueTheComponentCannotTakeIsRefused)
{
    platform::EnsurePlatform();
    // The first match of near in the stream counts, so it must be a run of bytes that occurs
    // nowhere earlier. counted shows that the unchanged stream reads in full.
    const struct Refused {
        const char* what;
        std::function<std::unique_ptr<TComponent>()> make;
        std::string near;  // the bytes the changed one stands by
        int offset;        // from the start of near
        char was, now;
        std::function<int(TComponent&)> count;  // what a reading of the unchanged stream holds
        int counted;
    } cases[] = {
        {"a tree's node one level deeper than a child of the node before it",
         [] {
             auto t = New<edit::TParamTree>();
             // Root is at level 0 and Lx at level 1. near is the length byte 2 and the letters,
             // and the level stands two bytes before it. Raised to 2, it would skip a level
             // beneath Root.
             t->Items()->AddChild(t->Items()->Add(nullptr, "Root"), "Lx");
             return std::unique_ptr<TComponent>(std::move(t));
         },
         "\x02Lx", -2, '\x01', '\x02',  // the child's level, before its text
         [](TComponent& c) { return dynamic_cast<edit::TParamTree&>(c).Items()->Count(); }, 2},
        {"an image list's picture of another size than the list's",
         [] {
             auto list = New<platform::TImageList>();
             // The list and its one picture are both 20 by 16. "\x05Width" takes bytes 0 to 5, the
             // value type is byte 6 and the width byte 7: 0x14 is 20, and 0x15 makes it 21 against
             // the list's 20.
             list->SetSize(20, 16);
             platform::TBitmap b(20, 16);
             list->Add(&b);
             return std::unique_ptr<TComponent>(std::move(list));
         },
         "\x05Width", 7, '\x14', '\x15',  // the width, after its value type
         [](TComponent& c) { return dynamic_cast<platform::TImageList&>(c).Count(); }, 1},
    };
    for (const Refused& r : cases) {
        SCOPED_TRACE(r.what);
        std::string bytes = Write(*r.make());
        const std::size_t at = bytes.find(r.near);
        ASSERT_NE(at, std::string::npos);
        // The sum is done in signed numbers because offset may be negative, as the tree's -2 is.
        // The reference stays valid since bytes is not resized after this.
        char& changed = bytes[std::size_t(std::ptrdiff_t(at) + r.offset)];
        // Guards the position: if the layout of the stream moved, the wrong byte would be changed
        // below.
        ASSERT_EQ(changed, r.was);
        {
            // The same bytes are read unchanged first, so the refusal below comes from the one
            // changed byte.
            platform::TMemoryStream m(bytes);
            std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
            ASSERT_EQ(r.count(*back), r.counted);
        }
        changed = r.now;
        platform::TMemoryStream m(bytes);
        try {
            std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
            // Reached only if the reading returned. An exception of another type is not caught
            // here and fails the test.
            ADD_FAILURE() << "read";
        } catch (const platform::EReadError& e) {
            EXPECT_STREQ(e.what(), "Invalid property value");
        }
    }
}
