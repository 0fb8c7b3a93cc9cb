// A control's value written into HTML text is read back as it was typed, whatever it holds,
// and never reaches another attribute of its tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/html/HtmlText.h"

using namespace html;

namespace {

const std::string kPre = "pre";
const std::string kTag = "<CONTROL TYPE=\"edit\" ID=\"c\" VALUE=\"\" WIDTH=\"60\" PROP=\"pp\">";
const std::string kPost = "post <CONTROL TYPE=\"edit\" ID=\"d\" VALUE=\"other\" WIDTH=\"30\">";

const std::vector<std::string> kValues = {
    "WIDTH=5", "TYPE=EDIT", "PROP=p", "ID=d", "VALUE=x", " WIDTH=\"7\"", "x&y", "say \"hi\"", "&amp;",
    "&lt;b&gt;", "<b>", "a'b", "\"", "=", "plain", "", "&quot;", "a > b < c", "WIDTH=5 TYPE=CHECK PROP=q",
};

}  // namespace

TEST(HtmlControlValues, AValueReadsBackAsTypedAndLeavesTheOtherAttributes)
{
    for (HTMLVariant variant : {HTMLVariant::Grid, HTMLVariant::Tree}) {
        for (const std::string& v : kValues) {
            SCOPED_TRACE(std::string(variant == HTMLVariant::Grid ? "grid " : "tree ") + "[" + v + "]");
            std::string text = kPre + kTag + kPost;
            ASSERT_TRUE(SetControlValue(text, "c", v, variant));
            std::string back;
            ASSERT_TRUE(GetControlValue(text, "c", back));
            EXPECT_EQ(back, v);
            // The next control is untouched.
            std::string other;
            ASSERT_TRUE(GetControlValue(text, "d", other));
            EXPECT_EQ(other, "other");
            if (variant == HTMLVariant::Grid) {
                EXPECT_EQ(GetControlProp(text, "c"), "pp");
            }
            // A later value gives the text a value set once gives: nothing of v is left.
            std::string direct = kPre + kTag + kPost;
            ASSERT_TRUE(SetControlValue(direct, "c", "again", variant));
            ASSERT_TRUE(SetControlValue(text, "c", "again", variant));
            EXPECT_EQ(text, direct);
            // Written twice, read the same.
            std::string twice = kPre + kTag + kPost;
            ASSERT_TRUE(SetControlValue(twice, "c", v, variant));
            std::string once;
            ASSERT_TRUE(GetControlValue(twice, "c", once));
            ASSERT_TRUE(SetControlValue(twice, "c", once, variant));
            ASSERT_TRUE(GetControlValue(twice, "c", back));
            EXPECT_EQ(back, v);
        }
    }
}

TEST(HtmlControlValues, AttributeNamesInsideOtherValuesAreNotTakenForAttributes)
{
    // WIDTH and TYPE written after VALUE, and PROP, each found as an attribute only.
    const std::string text = "<CONTROL TYPE=\"edit\" ID=\"c\" VALUE=\"WIDTH=5 PROP=x ID=z\" WIDTH=\"60\" PROP=\"pp\">";
    std::string value;
    ASSERT_TRUE(GetControlValue(text, "c", value));
    EXPECT_EQ(value, "WIDTH=5 PROP=x ID=z");
    EXPECT_EQ(GetControlProp(text, "c"), "pp");
    EXPECT_FALSE(GetControlValue(text, "z", value));
    EXPECT_EQ(GetNextControlID(text, ""), "c");
}
