// The HTML label and the picture container in a form, the label linked to the container: each
// setting changed alone, the form written and read into a new form, every published setting
// comes back as written, the pictures' bytes too, and the new form writes the same bytes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "widgets/html/HtmlLabel.h"
#include "widgets/html/PictureContainer.h"

using namespace platform;

namespace {

// The form owns the other four, so these plain pointers stay valid just as long as form does. The
// struct can be returned by value because moving it moves the unique_ptr and leaves the components
// where they are.
struct HtmlForm {
    std::unique_ptr<TForm> form;
    html::TPictureContainer* pictures = nullptr;
    html::THtmlLabel* label = nullptr;
    TImageList* images = nullptr;
    TPanel* panel = nullptr;
};

// A form with a container, an image list, a panel and a label that names the container.
HtmlForm MakeForm()
{
    // Comes before the first component is made; each case calls MakeForm afresh, so this runs once
    // per case.
    EnsurePlatform();
    HtmlForm f;
    // The form has no owner, so the unique_ptr frees it. The components below name the form as
    // their owner and go with it, which is why nothing here deletes them.
    f.form = std::make_unique<TForm>(nullptr);
    f.form->SetName("Form1");
    f.form->SetBounds(0, 0, 400, 300);
    f.pictures = new html::TPictureContainer(f.form.get());
    // The tests look up the components in the form read back by these names, so a changed name
    // must be changed there too.
    f.pictures->SetName("Pictures1");
    f.images = new TImageList(f.form.get());
    f.images->SetName("Images1");
    f.panel = new TPanel(f.form.get());
    f.panel->SetName("Panel1");
    f.panel->SetParent(f.form.get());
    f.panel->SetBounds(200, 10, 100, 50);
    f.label = new html::THtmlLabel(f.form.get());
    f.label->SetName("Label1");
    f.label->SetParent(f.form.get());
    f.label->SetBounds(10, 10, 120, 30);
    // The link is set in the starting form, so a case writes PictureContainer unless its change
    // clears it, as "no PictureContainer" does.
    f.label->SetPictureContainer(f.pictures);
    return f;
}

std::string BitmapBytes(int w, int h, TColor colour)
{
    TBitmap b(w, h);
    b.Canvas()->Brush().SetColor(colour);
    b.Canvas()->FillRect(Rect(0, 0, w, h));
    std::ostringstream s;
    b.SaveToStream(s);
    return s.str();
}

// The item belongs to the container's collection, and the returned pointer is for further
// settings. The colour is the same for each picture, so pictures differ in their bytes by size: 6
// by 4 against 3 by 3 in the case of three.
html::TPictureItem* AddPicture(html::TPictureContainer& c, const std::string& name, int w, int h)
{
    html::TPictureItem* item = c.Items()->Add();
    item->Name = name;
    std::istringstream bytes(BitmapBytes(w, h, TColor(0x3366CC)));
    item->Picture()->LoadFromStream(bytes);
    return item;
}

// The name as a stream holds it: its length byte, then its characters.
bool Holds(const std::string& bytes, const std::string& name)
{
    // The length byte keeps a name from matching the start of a longer one: "Color" is looked for
    // as 5 then "Color", while "ColorTo" is held as 7 then "ColorTo". One byte holds the length,
    // so a name must be shorter than 256 characters.
    return bytes.find(std::string(1, char(name.size())) + name) != std::string::npos;
}

// One entry per item in the collection's order, so comparing two results also catches a lost,
// added or moved picture.
std::vector<std::string> ImageBytes(html::TPictureContainer& c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c.Items()->Count(); ++i) out.push_back(c.Items()->GetItem(i)->Picture()->ImageData());
    return out;
}

// One change made to a fresh form. An empty written list skips the search for names, but the form
// must still come back the same.
struct Case {
    const char* what;
    std::vector<std::string> written;  // names the stream must hold
    std::function<void(HtmlForm&)> change;
};

// The changes capture nothing and reach the components through the HtmlForm they are given, so the
// list can be built before any form exists.
std::vector<Case> Cases()
{
    using namespace html;
    return {
        {"nothing changed", {"PictureContainer"}, [](HtmlForm&) {}},
        {"AnchorHint", {"AnchorHint"}, [](HtmlForm& f) { f.label->AnchorHint = true; }},
        {"AutoSizing", {"AutoSizing"}, [](HtmlForm& f) { f.label->SetAutoSizing(true); }},
        {"AutoSizeType", {"AutoSizeType"}, [](HtmlForm& f) { f.label->SetAutoSizeType(asBoth); }},
        // The stream's width stands; reading AutoSizing does not size the label again.
        {"AutoSizing aligned left at a width of its own",
         {"Align", "AutoSizing", "AutoSizeType"},
         [](HtmlForm& f) {
             f.label->SetAlign(alLeft);
             f.label->SetAutoSizing(true);
             f.label->SetAutoSizeType(asHorizontal);
             // Set last, so that 40 is the width written and not one worked out by the autosizing
             // switched on above.
             f.label->SetWidth(40);
         }},
        {"AutoSizing aligned to the top", {"Align", "AutoSizing"},
         [](HtmlForm& f) {
             f.label->SetAlign(alTop);
             f.label->SetAutoSizing(true);
         }},
        {"BevelInner", {"BevelInner"}, [](HtmlForm& f) { f.label->SetBevelInner(bvLowered); }},
        {"BevelOuter", {"BevelOuter"}, [](HtmlForm& f) { f.label->SetBevelOuter(bvSpace); }},
        {"BevelWidth", {"BevelWidth"}, [](HtmlForm& f) { f.label->SetBevelWidth(3); }},
        {"BorderWidth", {"BorderWidth"}, [](HtmlForm& f) { f.label->SetBorderWidth(2); }},
        {"BorderStyle", {"BorderStyle"}, [](HtmlForm& f) { f.label->SetBorderStyle(bsSingle); }},
        {"Color", {"Color"}, [](HtmlForm& f) { f.label->SetColor(clYellow); }},
        {"ColorTo", {"ColorTo"}, [](HtmlForm& f) { f.label->SetColorTo(clRed); }},
        {"Ellipsis", {"Ellipsis"}, [](HtmlForm& f) { f.label->SetEllipsis(true); }},
        {"Enabled", {"Enabled"}, [](HtmlForm& f) { f.label->SetEnabled(false); }},
        {"FocusControl", {"FocusControl"}, [](HtmlForm& f) { f.label->SetFocusControl(f.panel); }},
        {"GradientType", {"GradientType"}, [](HtmlForm& f) { f.label->SetGradientType(gtCenterLine); }},
        {"Hint", {"Hint"}, [](HtmlForm& f) { f.label->SetHint("about"); }},
        {"HintShowFull", {"HintShowFull"}, [](HtmlForm& f) { f.label->HintShowFull = true; }},
        {"Hover", {"Hover"}, [](HtmlForm& f) { f.label->SetHover(true); }},
        {"HoverColor", {"HoverColor"}, [](HtmlForm& f) { f.label->SetHoverColor(clLime); }},
        {"HoverFontColor", {"HoverFontColor"}, [](HtmlForm& f) { f.label->SetHoverFontColor(TColor(0x123456)); }},
        {"HTMLHint", {"HTMLHint"}, [](HtmlForm& f) { f.label->HTMLHint = true; }},
        {"HTMLText", {"HTMLText.Strings"},
         [](HtmlForm& f) {
             // Two lines with quotes and markup, to show that the strings keep their order and
             // characters. The container is empty in this case, so "logo" names no picture here.
             f.label->HTMLText()->Add("<b>Hull</b> <a href=\"x\">data</a>");
             f.label->HTMLText()->Add("<img src=\"logo\">");
         }},
        {"Images", {"Images"}, [](HtmlForm& f) { f.label->SetImages(f.images); }},
        {"LineWidth", {"LineWidth"}, [](HtmlForm& f) { f.label->SetLineWidth(4); }},
        {"no PictureContainer", {}, [](HtmlForm& f) { f.label->SetPictureContainer(nullptr); }},
        {"ShadowColor", {"ShadowColor"}, [](HtmlForm& f) { f.label->SetShadowColor(clNavy); }},
        {"ShadowOffset", {"ShadowOffset"}, [](HtmlForm& f) { f.label->SetShadowOffset(5); }},
        {"Transparent", {"Transparent"}, [](HtmlForm& f) { f.label->SetTransparent(true); }},
        {"URLColor", {"URLColor"}, [](HtmlForm& f) { f.label->SetURLColor(clPurple); }},
        {"VAlignment", {"VAlignment"}, [](HtmlForm& f) { f.label->SetVAlignment(tvaBottom); }},
        {"Visible", {"Visible"}, [](HtmlForm& f) { f.label->SetVisible(false); }},
        {"one named picture", {"Items", "Picture.Data", "Name"},
         [](HtmlForm& f) { AddPicture(*f.pictures, "logo", 6, 4); }},
        {"an item's Tag", {"Items", "Tag"},
         [](HtmlForm& f) { f.pictures->Items()->Add()->Tag = 7; }},
        {"an empty item", {"Items"}, [](HtmlForm& f) { f.pictures->Items()->Add(); }},
        {"three pictures, one inserted first, one stretched",
         {"Items", "Picture.Data", "Picture.Stretch", "Tag"},
         [](HtmlForm& f) {
             AddPicture(*f.pictures, "second", 6, 4);
             AddPicture(*f.pictures, "third", 3, 3)->Picture()->SetStretch(true);
             // Inserting at 0 after two adds gives the order first, second, third, which differs
             // from the order of making. The first item has no picture loaded and a negative Tag,
             // so an item without a picture stands before two that have one.
             html::TPictureItem* first = f.pictures->Items()->Insert(0);
             first->Name = "first";
             first->Tag = -2;
         }},
    };
}

}  // namespace

TEST(HtmlPublished, EachSettingAloneComesBackFromAFormAndIsWrittenAgainTheSame)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        HtmlForm f = MakeForm();
        c.change(f);
        // Written before the snapshots are taken, so that the second writing below can show
        // whether reading the settings altered anything.
        const std::string bytes = pubtest::Write(*f.form);
        for (const std::string& n : c.written) EXPECT_TRUE(Holds(bytes, n)) << n;
        const auto label = pubtest::Snapshot(*f.label);
        const auto pictures = pubtest::Snapshot(*f.pictures);
        // Asking every setting changed nothing written.
        EXPECT_EQ(pubtest::Write(*f.form), bytes);

        TMemoryStream in(bytes);
        // Read without an owner, so the unique_ptr holds the whole new tree. The first form stays
        // alive beside it for the comparisons.
        std::unique_ptr<TComponent> back(in.ReadComponent(nullptr));
        // An ASSERT that fails leaves the test, so the remaining cases do not run; it guards the
        // pointers used below. The EXPECT checks let the loop go on.
        ASSERT_NE(back, nullptr);
        auto* rl = dynamic_cast<html::THtmlLabel*>(back->FindComponent("Label1"));
        auto* rp = dynamic_cast<html::TPictureContainer*>(back->FindComponent("Pictures1"));
        ASSERT_NE(rl, nullptr);
        ASSERT_NE(rp, nullptr);
        EXPECT_EQ(pubtest::Snapshot(*rl), label);
        EXPECT_EQ(pubtest::Snapshot(*rp), pictures);
        EXPECT_EQ(ImageBytes(*rp), ImageBytes(*f.pictures));
        // A link must lead to the component of the same name inside the new tree. Both forms are
        // alive, so a link still pointing at the first form's container would differ from rp and
        // fail. A link that was null must stay null.
        EXPECT_EQ(rl->PictureContainer(), f.label->PictureContainer() ? rp : nullptr);
        EXPECT_EQ(rl->FocusControl(), f.label->FocusControl() ? back->FindComponent("Panel1") : nullptr);
        EXPECT_EQ(rl->Images(), f.label->Images() ? back->FindComponent("Images1") : nullptr);
        // Writing what was read must give the first bytes again, which also covers the order of
        // the settings and anything the snapshots leave out.
        EXPECT_EQ(pubtest::Write(*back), bytes);
    }
}

// At its defaults each writes only what is always written; the label's text without markup
// comes back, and a named picture is found again by the label's container.
TEST(HtmlPublished, AtDefaultsOnlyTheAlwaysWrittenNamesAndThePicturesAreFoundAgain)
{
    // Needed here as well, because the label below is made before MakeForm is called.
    EnsurePlatform();
    html::THtmlLabel label(nullptr);
    label.SetName("Label1");
    // The lists are compared whole: an extra name, a missing one or another order fails. A setting
    // whose default no longer matches its starting value would show up here.
    EXPECT_EQ(pubtest::WrittenNames(pubtest::Write(label)),
              (std::vector<std::string>{"Left", "Top", "Width", "Height", "Version"}));
    html::TPictureContainer pictures(nullptr);
    pictures.SetName("Pictures1");
    EXPECT_EQ(pubtest::WrittenNames(pubtest::Write(pictures)), (std::vector<std::string>{"Version"}));

    HtmlForm f = MakeForm();
    // Stored as "Logo" and looked up below as "logo", so the search must not depend on case.
    AddPicture(*f.pictures, "Logo", 5, 2);
    f.label->HTMLText()->Add("Ship <b>data</b>");
    TMemoryStream in(pubtest::Write(*f.form));
    std::unique_ptr<TComponent> back(in.ReadComponent(nullptr));
    auto* rl = dynamic_cast<html::THtmlLabel*>(back->FindComponent("Label1"));
    ASSERT_NE(rl, nullptr);
    ASSERT_NE(rl->PictureContainer(), nullptr);
    EXPECT_EQ(rl->GetText(), "Ship data");
    html::THTMLPicture* logo = rl->PictureContainer()->FindPicture("logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_GT(logo->GetWidth(), 0);
    // The item read back must know its place and belong to the new container's own collection.
    EXPECT_EQ(rl->PictureContainer()->Items()->GetItem(0)->Index(), 0);
    EXPECT_EQ(rl->PictureContainer()->Items()->GetItem(0)->Collection(), rl->PictureContainer()->Items());
}
