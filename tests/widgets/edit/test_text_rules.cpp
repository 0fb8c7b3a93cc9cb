// Classification, mixed case, hex and leading integers, number formats and range lists.
#include "EditFixture.h"

#include <climits>
#include <functional>

#include "base/Exception.h"
#include "base/StrUtils.h"
#include "widgets/edit/ExEditText.h"

using namespace edit;
using edittest::OneAndTwo;

namespace {

// The separators are shared settings, not part of the fixture object. They are set before each
// test because FormatsNumbers swaps them and does not put them back.
struct Separators : ::testing::Test {
    void SetUp() override
    {
        base::SetDecimalSeparator('.');
        base::SetThousandSeparator(',');
    }
};

// A minus counts only at the front, and a lone one is already an integer. A thousand separator
// makes the text a decimal, as in "1,234", but only with a digit before it and groups of three
// after it. Letters up to F make it hex, so "abc" is hex and "xyz" no number.
TEST_F(Separators, ClassifiesNumberTexts)
{
    const struct {
        const char* text;
        int kind;
    } cases[] = {{"", ntNotNumber},     {"12", ntInteger},    {"-12", ntInteger},   {"--1", ntNotNumber},
                 {"1A", ntHex},         {"ff", ntHex},        {"1.2.3", ntNotNumber}, {"1.25", ntDecimal},
                 {"1,234", ntDecimal},  {",123", ntNotNumber}, {"1,2,345", ntNotNumber}, {"12,345.6", ntDecimal},
                 {"1-2", ntNotNumber},  {"2.5-", ntNotNumber}, {"abc", ntHex},      {"xyz", ntNotNumber},  {"-", ntInteger}};
    for (const auto& c : cases) EXPECT_EQ(ClassifyNumberText(c.text), c.kind) << c.text;
}

TEST_F(Separators, WritesMixedCaseHexAndLeadingIntegers)
{
    EXPECT_EQ(MixedCaseText("mcdonald of the us ii"), "McDonald Of The Us II");
    // An apostrophe does not start a new word, while the hyphen in "New-York" does.
    EXPECT_EQ(MixedCaseText("o'brien"), "O'brien");
    EXPECT_EQ(MixedCaseText("macd"), "MacD");
    EXPECT_EQ(MixedCaseText("NEW-YORK city"), "New-York City");
    const struct {
        const char* text;
        int hex, leading;
    } cases[] = {{"FF", 255, 0}, {"1G", 16, 1}, {"12.5", 0x1205, 12}, {"abc", 0xABC, 0}, {"  -7x", 0x70, -7},
                 {"$1F", 0x1F, 31}, {"0x10", 16, 16}, {"FFFFFFFF", -1, 0}};
    // Each text goes through both readers. HexTextValue counts a character that is no hex digit as
    // a zero digit: "12.5" gives 1, 2, 0, 5, or 0x1205. Eight F digits fill the int and read as
    // -1. LeadingInteger skips leading blanks and stops at the first character that does not fit,
    // but takes $ and 0x as hex prefixes.
    for (const auto& c : cases) {
        EXPECT_EQ(HexTextValue(c.text), c.hex) << c.text;
        EXPECT_EQ(LeadingInteger(c.text), c.leading) << c.text;
    }
}

TEST_F(Separators, FormatsNumbers)
{
    EXPECT_EQ(FormatNumber(-1234567.5, 2), "-1,234,567.50");
    EXPECT_EQ(FormatNumber(999, 0), "999");
    EXPECT_EQ(FormatNumber(1000, 1), "1,000.0");
    EXPECT_EQ(FormatFixed(2.5, 3), "2.500");
    EXPECT_EQ(FormatGeneral(0.1), "0.1");
    EXPECT_EQ(EStrToFloat("1,234.5"), 1234.5);
    // Text that is no number reads as 0 instead of raising an error.
    EXPECT_EQ(EStrToFloat("x"), 0.0);
    // Writing and reading both follow the separators set at the moment, so swapping them swaps
    // their roles in both directions.
    base::SetDecimalSeparator(',');
    base::SetThousandSeparator('.');
    EXPECT_EQ(FormatNumber(1234.5, 2), "1.234,50");
    EXPECT_EQ(EStrToFloat("1.234,5"), 1234.5);
}

TEST(RangeList, ReadsAndWritesRanges)
{
    const struct {
        const char* text;
        bool ok;
        const char* back;
    } cases[] = {{"1,3-5;8", true, "1,3-5,8"}, {"1,x,4", false, "1,4"}, {"5-3", true, ""}, {"", true, ""},
                 {"2,2,1", true, "1-2"},        {"7-", false, ""},     {"1-2000000000", false, ""},
                 {"1-100000", true, "1-100000"}, {"99999999999-1", false, ""}, {"1-99999999999", false, ""},
                 {"-99999999999-1", false, ""}, {"2147483647", true, "2147483647"}, {"2147483648", false, ""},
                 {"2147483646-2147483647", true, "2147483646-2147483647"}};
    // A bad part makes the result false, but the good parts stay: "1,x,4" leaves 1 and 4. A
    // reversed range such as "5-3" is accepted and adds nothing. The text written back is sorted,
    // without duplicates, and joins neighbours.
    for (const auto& c : cases) {
        TRangeList list;
        EXPECT_EQ(list.StrToList(c.text), c.ok) << c.text;
        EXPECT_EQ(list.ToRangeStr(), c.back) << c.text;
    }
    TRangeList list;
    list.Add(8);
    list.AddMultiple(3, 3);
    list.Add(1);
    // 4 is already there from AddMultiple(3, 3), which added 3, 4 and 5, so the count stays at 5.
    list.Add(4);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.ToRangeStr(), "1,3-5,8");
    // Indexes follow the order of adding, not the sorted text: index 0 is the 8 added first.
    list.Delete(0);
    EXPECT_FALSE(list.InList(8));
    EXPECT_EQ(TRangeList().ToRangeStr(), "");  // an empty list reads nothing
}

// Every indexed access checks its index and raises the list error; nothing changes.
TEST(RangeList, IndexesOutsideTheListAreTheListError)
{
    const struct {
        const char* name;
        std::function<void(TRangeList&)> act;
    } rows[] = {
        {"Integer(5)", [](TRangeList& l) { (void)l.Integer(5); }},
        {"Integer(2)", [](TRangeList& l) { (void)l.Integer(2); }},
        {"Integer(-1)", [](TRangeList& l) { (void)l.Integer(-1); }},
        {"Integer(INT_MIN)", [](TRangeList& l) { (void)l.Integer(INT_MIN); }},
        {"SetInteger(5, 9)", [](TRangeList& l) { l.SetInteger(5, 9); }},
        {"SetInteger(-1, 9)", [](TRangeList& l) { l.SetInteger(-1, 9); }},
        {"SetInteger(INT_MAX, 9)", [](TRangeList& l) { l.SetInteger(INT_MAX, 9); }},
        {"Delete(2)", [](TRangeList& l) { l.Delete(2); }},
        {"Delete(-1)", [](TRangeList& l) { l.Delete(-1); }},
    };
    for (const auto& r : rows) {
        // Each row gets a fresh list of 1 and 2, so the valid indexes are 0 and 1, and 2 is the
        // first one past the end.
        TRangeList list = OneAndTwo();
        try {
            r.act(list);
            ADD_FAILURE() << r.name << ": no error";
        } catch (const base::EListError& e) {
            EXPECT_NE(std::string(e.what()).find("List index out of bounds"), std::string::npos) << r.name;
        }
        EXPECT_EQ(list.ToRangeStr(), "1-2") << r.name;
        // 9 is the value the SetInteger rows try to store.
        EXPECT_FALSE(list.InList(9)) << r.name;
    }
    TRangeList list = OneAndTwo();
    list.SetInteger(1, 9);
    EXPECT_EQ(list.Integer(1), 9);
    EXPECT_TRUE(list.InList(9));
    EXPECT_FALSE(list.InList(2));
}

// AddMultiple ends at the largest integer rather than wrapping past it.
TEST(RangeList, AddMultipleStopsAtTheLargestInteger)
{
    // From 2147483646 a count of 3 would need one number beyond INT_MAX, so only two are added. A
    // count of zero or less adds nothing.
    const struct {
        int first, count;
        const char* back;
    } rows[] = {{2147483646, 3, "2147483646-2147483647"}, {INT_MAX, 1, "2147483647"}, {INT_MAX, INT_MAX, "2147483647"},
                {5, 0, ""}, {5, -3, ""}};
    for (const auto& r : rows) {
        TRangeList list;
        list.AddMultiple(r.first, r.count);
        EXPECT_EQ(list.ToRangeStr(), r.back) << r.first << " " << r.count;
        // INT_MIN is where a wrapped addition would land.
        EXPECT_FALSE(list.InList(INT_MIN)) << r.first << " " << r.count;
    }
}

}  // namespace
