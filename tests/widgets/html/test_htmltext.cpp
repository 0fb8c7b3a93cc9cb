/*
 * Checks the helpers that strip, highlight, escape and rewrite HTML-like text, read the controls
 * embedded in it, and parse colours and numbers. Each test walks a table of inputs and expected
 * results, most of them passed as views of exact-size buffers. The last test feeds the same
 * helpers texts put together at random and compares the results with regular expressions or with
 * each other. The version test replaces the reported system version for a while and must put it
 * back, since the detected flags outlive the call that sets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/system/OsVersion.h"
#include "widgets/html/HtmlText.h"

using namespace html;

namespace {

// The text in a heap block of exactly its size, no terminator: a read past the end
// is caught by the address sanitizer.
struct ExactText {
    // An empty text still gets a block of one byte, so buf points at real storage while n stays 0.
    explicit ExactText(const std::string& s) : buf(new char[s.size() ? s.size() : 1]), n(s.size())
    {
        std::copy(s.begin(), s.end(), buf.get());
    }
    // The view borrows buf, so the ExactText has to outlive every view taken from it.
    operator std::string_view() const { return {buf.get(), n}; }
    std::unique_ptr<char[]> buf;
    std::size_t n;
};

}  // namespace

TEST(HtmlText, Strip)
{
    struct Case {
        std::string in;
        HTMLVariant variant;
        std::string out;
    };
    // The variant matters for runs between a pair of Z tags: Grid and Tree drop just the tags,
    // Panel drops the text between them too. A tag runs from a "<" to the next ">", whatever lies
    // between, so in the "ad" case the second "<" is part of the tag that the first one opened. BR
    // and HR become CR LF in either letter case, and entities are left as they are.
    const std::vector<Case> cases = {
        {"a<B>b</B><BR>c", HTMLVariant::Grid, "ab\r\nc"},
        {"a<br>b<hR>c", HTMLVariant::Tree, "a\r\nb\r\nc"},
        {"x<Z>hid</Z>y", HTMLVariant::Grid, "xhidy"},
        {"x<Z>hid</Z>y", HTMLVariant::Tree, "xhidy"},
        {"x<Z>hid</Z>y", HTMLVariant::Panel, "xy"},
        {"x<z>hid</z>y<z>2</z>", HTMLVariant::Panel, "xy"},
        // the two letter cases pair separately
        {"x<z>hid</Z>y", HTMLVariant::Panel, "xhidy"},
        {"x<Z>hid", HTMLVariant::Panel, "xhid"},
        {"ab<cd", HTMLVariant::Grid, "ab<cd"},
        {"ab<cd", HTMLVariant::Panel, "ab<cd"},
        {"a<b<c>d", HTMLVariant::Grid, "ad"},
        {"a>b", HTMLVariant::Grid, "a>b"},
        {"<", HTMLVariant::Grid, "<"},
        {"<>", HTMLVariant::Grid, ""},
        {"", HTMLVariant::Grid, ""},
        {"<BR", HTMLVariant::Grid, "<BR"},
        {"&lt;B&gt;", HTMLVariant::Grid, "&lt;B&gt;"},
        {"<A href=\"x\">link</A> <IMG src=\"idx:1\">", HTMLVariant::Grid, "link "},
    };
    for (const Case& c : cases) {
        ExactText t(c.in);
        EXPECT_EQ(HTMLStrip(t, c.variant), c.out) << c.in;
    }
}

TEST(HtmlText, HighlightAndUnhighlight)
{
    struct Case {
        std::string in, hi, tag;
        bool doCase;
        std::string out;
    };
    // The search runs over the visible text, so a match may span tags: "bcd" is found although a
    // closing tag sits between c and d. The opening mark goes before a tag that directly precedes
    // the match, and the closing mark straight after its last character, so the two can cross
    // other tags. Matches do not overlap: "aaa" searched for "aa" gives one match and a plain "a".
    const std::vector<Case> cases = {
        {"a<B>bc</B>d", "bcd", "HI", false, "a<HI><B>bc</B>d</HI>"},
        {"abab", "ab", "hi", false, "<hi>ab</hi><hi>ab</hi>"},
        {"abab", "AB", "hi", true, "abab"},
        {"abab", "AB", "hi", false, "<hi>ab</hi><hi>ab</hi>"},
        {"aaaa", "aa", "e", true, "<e>aa</e><e>aa</e>"},
        {"aaa", "aa", "e", true, "<e>aa</e>a"},
        {"x<B>y</B>", "y", "hi", true, "x<hi><B>y</hi></B>"},
        // markup is not searched
        {"<B>b</B>", "B", "hi", true, "<B>b</B>"},
        {"<FONT color=\"clred\">red</FONT>", "red", "hi", false, "<hi><FONT color=\"clred\">red</hi></FONT>"},
        {"abab x", "ab", "hi", true, "<hi>ab</hi><hi>ab</hi> x"},
        {"a<b b", "b", "hi", true, "a<<hi>b</hi> <hi>b</hi>"},
        // an unterminated tag is visible text
        {"ab<cd", "cd", "hi", true, "ab<<hi>cd</hi>"},
        {"ab<cd", "<c", "hi", true, "ab<hi><c</hi>d"},
        {"a<b", "b", "hi", true, "a<<hi>b</hi>"},
        {"", "a", "hi", true, ""},
        {"abc", "", "hi", true, "abc"},
        {"abc", "abcd", "hi", true, "abc"},
        {"<<>>x", "x", "hi", true, "<<>><hi>x</hi>"},
    };
    for (const Case& c : cases) {
        ExactText t(c.in);
        ExactText h(c.hi);
        // With doCase true the letters must match exactly, so "AB" is not found in "abab". The
        // matched text keeps its own letters either way.
        std::string lit = HiLight(t, h, c.tag, c.doCase);
        EXPECT_EQ(lit, c.out) << c.in << " / " << c.hi;
        // Undoing must give back the input byte for byte. This works because no input in the table
        // holds the highlight tag itself.
        EXPECT_EQ(UnHiLight(lit, c.tag), c.in) << c.in;
    }

    struct UnCase {
        std::string in, tag, out;
    };
    // The tag name is matched without regard to case, other tags stay, and a mark cut off before
    // its ">" is kept as text.
    const std::vector<UnCase> unCases = {
        {"<hi>a</hi>b<HI>c</HI>", "hi", "abc"},
        {"<Hi>a</hI>", "HI", "a"},
        {"<e>a</e><hi>b</hi>", "e", "a<hi>b</hi>"},
        {"<hi", "hi", "<hi"},
        {"</hi", "hi", "</hi"},
        {"", "hi", ""},
    };
    for (const UnCase& c : unCases) {
        ExactText t(c.in);
        EXPECT_EQ(UnHiLight(t, c.tag), c.out) << c.in;
    }
}

TEST(HtmlText, FixMarkup)
{
    struct Case {
        std::string in, markup, nbsp;
    };
    // FixMarkup escapes each ampersand, even one that already starts an entity, so running it
    // twice changes the text again. FixNonBreaking replaces spaces one for one, so two spaces
    // become two entities, and it leaves markup characters alone.
    const std::vector<Case> cases = {
        {"a&b", "a&amp;b", "a&b"},
        {"<\"&\">", "&lt;&quot;&amp;&quot;&gt;", "<\"&\">"},
        {"&amp;", "&amp;amp;", "&amp;"},
        {"a b  c", "a b  c", "a&nbsp;b&nbsp;&nbsp;c"},
        {"", "", ""},
        {" ", " ", "&nbsp;"},
    };
    for (const Case& c : cases) {
        ExactText t(c.in);
        EXPECT_EQ(FixMarkup(t), c.markup) << c.in;
        EXPECT_EQ(FixNonBreaking(t), c.nbsp) << c.in;
    }
}

TEST(HtmlText, ControlValues)
{
    // Three controls in mixed letter case. The button in the middle lets the cases below show that
    // it is passed over, and the last one has an escaped value and a PROP.
    const std::string three =
        "x<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"1\" WIDTH=\"40\">"
        "<control type=\"button\" id=\"b1\" value=\"Go\">"
        "<CONTROL TYPE=\"edit\" ID=\"e2\" VALUE=\"a&lt;b&gt;c\" WIDTH=\"50\" PROP=\"99/99\">y";

    struct NextCase {
        std::string text, id, next;
    };
    // An empty ID asks for the first control, and a known ID for the next one after it. EDIT and
    // COMBO are returned while BUTTON, CHECK and RADIO are skipped, so "e1" leads to "e2"; a
    // skipped control can still be the starting point, as "b1" shows. An unknown ID, or the last
    // one, gives an empty result. A longer word such as CONTROLX is not taken for a control.
    const std::vector<NextCase> nextCases = {
        {three, "", "e1"},
        {three, "e1", "e2"},
        {three, "b1", "e2"},
        {three, "e2", ""},
        {three, "E1", ""},  // IDs compare exactly
        {"<CONTROL TYPE=\"CHECK\" ID=\"c\"><CONTROL TYPE=\"RADIO\" ID=\"r\">", "", ""},
        {"<CONTROL TYPE=\"CHECK\" ID=\"c\"><CONTROL TYPE=\"COMBO\" ID=\"k\">", "", "k"},
        {"no controls", "", ""},
        {"<CONTROL TYPE=\"EDIT\" ID=\"u\"", "", "u"},  // unterminated: attributes to the end
        {"<CONTROL TYPE=\"EDIT\" ID=\"u", "", ""},     // unterminated value reads empty
        {"<CONTROL", "", ""},
        {"<CONTROLX TYPE=\"EDIT\" ID=\"z\">", "", ""},
    };
    for (const NextCase& c : nextCases) {
        ExactText t(c.text);
        EXPECT_EQ(GetNextControlID(t, c.id), c.next) << c.text << " / " << c.id;
    }

    struct ValueCase {
        std::string text, id;
        bool found;
        std::string value, prop;
    };
    // The result says whether a control with the ID exists, not whether it has a readable value.
    // If it exists, an unquoted or unclosed value comes back empty; if not, the output string is
    // left alone. Entities in the value are decoded, and of two controls with the same ID the
    // first one answers.
    const std::vector<ValueCase> valueCases = {
        {three, "e1", true, "1", ""},
        {three, "b1", true, "Go", ""},
        {three, "e2", true, "a<b>c", "99/99"},
        {three, "zz", false, "untouched", ""},
        {"<CONTROL TYPE=\"EDIT\" VALUE=\"v\">", "", true, "v", ""},  // no ID= means an empty ID
        {"<CONTROL TYPE=EDIT ID=\"a\" VALUE=v>", "a", true, "", ""},  // unquoted reads empty
        {"<CONTROL ID=\"a\" VALUE=\"open", "a", true, "", ""},
        {"<CONTROL ID=\"a\" VALUE=\"1\"><CONTROL ID=\"a\" VALUE=\"2\">", "a", true, "1", ""},
    };
    for (const ValueCase& c : valueCases) {
        ExactText t(c.text);
        // The preset text tells "not found, nothing written" from "found, but empty".
        std::string v = "untouched";
        EXPECT_EQ(GetControlValue(t, c.id, v), c.found) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(GetControlProp(t, c.id), c.prop) << c.text;
    }

    // The opening word after "<" is enough, in either letter case and without a closing ">".
    EXPECT_TRUE(HasHTMLControl(three));
    EXPECT_TRUE(HasHTMLControl("<control"));
    EXPECT_FALSE(HasHTMLControl("<contro"));
    EXPECT_FALSE(HasHTMLControl(""));

    struct SetCase {
        std::string text, id, value;
        HTMLVariant variant;
        bool found;
        std::string out;
    };
    const std::string check = "a<CONTROL TYPE=\"check\" ID=\"c\" VALUE=\"FALSE\" WIDTH=\"16\">b";
    // Setting a value rebuilds the whole tag, with ID, VALUE, WIDTH and TYPE in that order and the
    // type in capitals. Grid also keeps a PROP that was there, while Tree drops it. A missing
    // WIDTH is written as empty quotes, and an unterminated tag comes out closed. The text around
    // the tag and the other controls stay as they were, and an unknown ID changes nothing.
    const std::vector<SetCase> setCases = {
        {check, "c", "TRUE", HTMLVariant::Grid, true,
         "a<CONTROL ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\" TYPE=\"CHECK\">b"},
        {check, "c", "TRUE", HTMLVariant::Tree, true,
         "a<CONTROL ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\" TYPE=\"CHECK\">b"},
        {check, "d", "TRUE", HTMLVariant::Grid, false, check},
        {check, "c", "<&\">", HTMLVariant::Grid, true,
         "a<CONTROL ID=\"c\" VALUE=\"&lt;&amp;&quot;&gt;\" WIDTH=\"16\" TYPE=\"CHECK\">b"},
        {check, "c", "<&>", HTMLVariant::Tree, true,
         "a<CONTROL ID=\"c\" VALUE=\"&lt;&amp;&gt;\" WIDTH=\"16\" TYPE=\"CHECK\">b"},
        {check, "c", "<&\">", HTMLVariant::Tree, true,
         "a<CONTROL ID=\"c\" VALUE=\"&lt;&amp;&quot;&gt;\" WIDTH=\"16\" TYPE=\"CHECK\">b"},
        {three, "e2", "z", HTMLVariant::Grid, true,
         "x<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"1\" WIDTH=\"40\">"
         "<control type=\"button\" id=\"b1\" value=\"Go\">"
         "<CONTROL ID=\"e2\" VALUE=\"z\" WIDTH=\"50\" TYPE=\"EDIT\" PROP=\"99/99\">y"},
        {three, "e2", "z", HTMLVariant::Tree, true,
         "x<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"1\" WIDTH=\"40\">"
         "<control type=\"button\" id=\"b1\" value=\"Go\">"
         "<CONTROL ID=\"e2\" VALUE=\"z\" WIDTH=\"50\" TYPE=\"EDIT\">y"},
        {"<CONTROL TYPE=\"EDIT\" ID=\"u\"", "u", "v", HTMLVariant::Grid, true,
         "<CONTROL ID=\"u\" VALUE=\"v\" WIDTH=\"\" TYPE=\"EDIT\">"},
        {"", "u", "v", HTMLVariant::Grid, false, ""},
    };
    for (const SetCase& c : setCases) {
        // SetControlValue edits its argument in place, so each case works on a copy and the
        // original stays available for the messages.
        std::string text = c.text;
        EXPECT_EQ(SetControlValue(text, c.id, c.value, c.variant), c.found) << c.text;
        EXPECT_EQ(text, c.out) << c.text;
        // Escaping on writing and decoding on reading must cancel out, so the value comes back
        // with its angle brackets, ampersand and quote intact.
        if (c.found) {
            std::string back;
            ASSERT_TRUE(GetControlValue(text, c.id, back));
            EXPECT_EQ(back, c.value) << c.text;
        }
    }
}

TEST(HtmlText, ColourNames)
{
    struct Case {
        std::string name;
        std::uint32_t value;
    };
    // Names match exactly and in lower case, so a capital letter or a trailing space makes a name
    // unknown. An unknown name gives 0, the same as black. System colours have the top bit set and
    // an index in the low byte, as in 0x80000001 for the background.
    const std::vector<Case> names = {
        {"clred", 0x0000FF},        {"clblack", 0},             {"clblue", 0xFF0000},
        {"clgreen", 0x008000},      {"claqua", 0xFFFF00},       {"clyellow", 0x00FFFF},
        {"clfuchsia", 0xFF00FF},    {"clwhite", 0xFFFFFF},      {"cllime", 0x00FF00},
        {"clsilver", 0xC0C0C0},     {"clgray", 0x808080},       {"clolive", 0x008080},
        {"clnavy", 0x800000},       {"clpurple", 0x800080},     {"clteal", 0x808000},
        {"clmaroon", 0x000080},     {"clbackground", 0x80000001}, {"clbtnface", 0x8000000F},
        {"clhighlight", 0x8000000D}, {"clhighlighttext", 0x8000000E}, {"clinfobk", 0x80000018},
        {"cl3ddkshadow", 0x80000015}, {"clinactivecaptiontext", 0x80000013},
        {"clRed", 0},               {"red", 0},                 {"", 0},
        {"clred ", 0},
    };
    for (const Case& c : names) {
        ExactText t(c.name);
        EXPECT_EQ(static_cast<std::uint32_t>(ColorFromName(t)), c.value) << c.name;
    }

    // Digits are read in pairs as red, green and blue, while the result has red in the low byte,
    // so "#FF8000" becomes 0x0080FF. Missing pairs count as 0 and a lone last digit is ignored:
    // "#12345" has red 12 and green 34, giving 0x3412.
    const std::vector<Case> hex = {
        {"#FF8000", 0x0080FF}, {"#000000", 0},         {"#FFFFFF", 0xFFFFFF}, {"#0A0B0C", 0x0C0B0A},
        {"#FF80", 0x80FF},     {"#FF8", 0xFF},         {"#", 0},              {"", 0},
        {"#12345", 0x3412},
        // non-hex characters never give a system colour
        {"#0000 0", 0x00F00000 & 0x00FFFFFF},
    };
    for (const Case& c : hex) {
        ExactText t(c.name);
        std::uint32_t v = static_cast<std::uint32_t>(ColorFromHex(t));
        // For this text just the top byte is checked; the value in the table is not compared.
        if (c.name == "#0000 0")
            EXPECT_EQ(v & 0xFF000000u, 0u);
        else
            EXPECT_EQ(v, c.value) << c.name;
    }
}

TEST(HtmlText, StringHelpers)
{
    struct IntCase {
        std::string text;
        int value;
        bool whole;
    };
    // Leading blanks and a sign are accepted, and "$" or "0x" starts a hexadecimal number. Reading
    // stops at the first character that does not fit and returns the value so far with whole
    // false, which holds even for a trailing blank. A number too large for an int is held at the
    // nearest limit and still counts as whole.
    const std::vector<IntCase> ints = {
        {"12", 12, true},   {"  -7", -7, true}, {"+3", 3, true},    {"12px", 12, false},
        {"$1F", 31, true},  {"0x10", 16, true}, {"0X1g", 1, false}, {"abc", 0, false},
        {"", 0, false},     {"-", 0, false},    {"99999999999", 2147483647, true},
        {"-99999999999", -2147483647 - 1, true}, {"5 ", 5, false},
    };
    for (const IntCase& c : ints) {
        ExactText t(c.text);
        // Preset to the opposite of the expected answer, so a call that forgets to write the flag
        // fails.
        bool whole = !c.whole;
        EXPECT_EQ(LenientStrToInt(t, &whole), c.value) << c.text;
        EXPECT_EQ(whole, c.whole) << c.text;
    }

    // Positions count from 1 and 0 means not found: "bc" starts at the second character of "aBCd".
    // The same number is returned and stored in pos, and an empty search text is not found.
    int pos = -1;
    EXPECT_EQ(VarPosNC("bc", "aBCd", pos), 2);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(VarPosNC("x", "abc", pos), 0);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(PosNoCase("", "abc"), 0);

    // Just the first match is replaced, so the second "two" is still there afterwards, and a
    // failed search leaves the string alone.
    std::string s = "one Two two";
    EXPECT_TRUE(ReplaceNoCase(s, "TWO", "2"));
    EXPECT_EQ(s, "one 2 two");
    EXPECT_FALSE(ReplaceNoCase(s, "three", "3"));
    EXPECT_EQ(s, "one 2 two");

    // CR LF and a lone CR each become one break, while a lone LF vanishes, which is why c and d
    // end up joined. With the flag set, the breaks go without a replacement.
    EXPECT_EQ(LineBreaksToBR("a\r\nb\rc\nd"), "a<BR>b<BR>cd");
    EXPECT_EQ(LineBreaksToBR("a\r\nb", true), "ab");
    // Just the two angle bracket entities are decoded; the ampersand entity stays escaped.
    EXPECT_EQ(RestoreAngleBrackets("&lt;B&gt;&amp;"), "<B>&amp;");
    EXPECT_EQ(PasswordMask("abc"), "***");
    EXPECT_EQ(PasswordMask(""), "");
    EXPECT_TRUE(IsFolder(std::filesystem::temp_directory_path().string()));
    EXPECT_FALSE(IsFolder("/no/such/folder/here"));
    EXPECT_FALSE(IsFolder(""));
}

TEST(HtmlText, WinXPFlag)
{
    // The minor number matters only within major version 5: 4.10 is too old despite its minor 10,
    // and 6.0 is new enough despite its 0.
    EXPECT_FALSE(IsWinXPOrLater(4, 10));
    EXPECT_FALSE(IsWinXPOrLater(5, 0));
    EXPECT_TRUE(IsWinXPOrLater(5, 1));
    EXPECT_TRUE(IsWinXPOrLater(6, 0));
    EXPECT_TRUE(grdhtmle::IsWinXP);
    EXPECT_TRUE(parhtml::IsWinXP);

    // The override does not touch the stored flags by itself. DetectWinXP reads the version,
    // stores the answer in its own namespace's flag and returns it, so the call must come before
    // the flag is checked.
    platform::SetOsVersionForTesting({5, 0, 2195});
    EXPECT_FALSE(grdhtmle::DetectWinXP());
    EXPECT_FALSE(grdhtmle::IsWinXP);
    EXPECT_TRUE(parhtml::IsWinXP);  // each unit keeps its own flag
    // After the reset both flags are worked out again, so tests that run later in this process do
    // not see the replaced version.
    platform::ResetOsVersionForTesting();
    EXPECT_TRUE(grdhtmle::DetectWinXP());
    EXPECT_TRUE(parhtml::DetectWinXP());
}

TEST(HtmlText, BrokenMarkupAlwaysEnds)
{
    // Random texts built from pieces of markup: every operation ends, stays inside the
    // text (checked by the address sanitizer) and highlighting undoes cleanly.
    const char* pieces[] = {"<", ">", "</", "\"", "=", "&", " ", "a", "b", "<B>", "<BR>", "<z>", "</z>", "<Z>",
                            "</Z>", "<CONTROL ", "ID=", "VALUE=", "TYPE=", "PROP=", "WIDTH=", "\"x\"", "&lt;",
                            "&gt;", "<hr", "EDIT", "\"e\"", "\r", "\n"};
    const int pieceCount = int(sizeof pieces / sizeof pieces[0]);
    // A fixed seed gives the same texts on each run, so a failure can be repeated. The unsigned
    // arithmetic below wraps by definition.
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short cycle, so the upper ones are used.
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string s;
        // From 0 to 11 pieces, so the empty text comes up as well.
        const int n = int(next() % 12);
        for (int i = 0; i < n; ++i)
            s += pieces[next() % pieceCount];
        ExactText t(s);
        // Stripped text holds no whole tag: a "<" left over is one that no ">" follows.
        // It is the text with line breaks for <BR> and <HR>, the panel's hidden runs
        // taken out, and then every run from a "<" to the next ">".
        const std::string broken = std::regex_replace(s, std::regex("<(BR|HR)>", std::regex::icase), "\r\n");
        // Hidden runs must go while their Z tags are still in the text, hence before the general
        // tag pattern is applied. The two letter cases are handled one after the other because
        // they do not close each other. The class [\s\S] is used since a dot does not match line
        // breaks.
        const std::string shown = std::regex_replace(std::regex_replace(broken, std::regex("<z>[\\s\\S]*?</z>"), ""),
                                                     std::regex("<Z>[\\s\\S]*?</Z>"), "");
        const std::regex tag("<[^>]*>");
        for (HTMLVariant v : {HTMLVariant::Grid, HTMLVariant::Tree, HTMLVariant::Panel}) {
            const std::string stripped = HTMLStrip(t, v);
            // Looking at the first "<" is enough: a ">" after any later one would also come after
            // this one.
            const std::size_t lt = stripped.find('<');
            EXPECT_TRUE(lt == std::string::npos || stripped.find('>', lt) == std::string::npos) << s;
            EXPECT_EQ(stripped, std::regex_replace(v == HTMLVariant::Panel ? shown : broken, tag, "")) << s;
            // A cut strip is the start of the whole one.
            for (std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(5)})
                EXPECT_EQ(HTMLStrip(t, v, cut), stripped.substr(0, cut)) << s << " cut at " << cut;
        }
        // Weighed without being made: the grid and tree text's characters, each its own weight.
        std::int64_t weights[256];
        // Weights run from 1000 to 1255, so a lost character shifts the sum by at least 1000 and a
        // wrong one by a little.
        for (int c = 0; c < 256; ++c) weights[c] = 1000 + c;
        for (std::size_t cut : {std::size_t(1), std::size_t(5), std::string::npos}) {
            const std::string whole = HTMLStrip(t, HTMLVariant::Tree, cut);
            std::int64_t expected = 0;
            // The character is taken as unsigned so that it can index the table without going
            // negative.
            for (unsigned char c : whole) expected += weights[c];
            std::size_t count = 0;
            EXPECT_EQ(HTMLStripWeight(t, cut, weights, count), expected) << s << " cut at " << cut;
            EXPECT_EQ(count, whole.size()) << s;
        }
        const std::string search = pieces[next() % pieceCount];
        ExactText h(search);
        // No piece contains a q or a 9, so the text cannot hold this tag beforehand and undoing
        // must restore it exactly.
        std::string lit = HiLight(t, h, "q9", next() % 2 == 0);
        EXPECT_EQ(UnHiLight(lit, "q9"), s) << s << " / " << search;
        EXPECT_EQ(HTMLStrip(FixMarkup(t)).size(), FixMarkup(t).size()) << s;  // escaped text has no tags
        const std::string nbsp = FixNonBreaking(t);
        EXPECT_EQ(nbsp.find(' '), std::string::npos) << s;
        // A space is one character and its entity six, so the text grows by five for each space.
        EXPECT_EQ(nbsp.size(), s.size() + 5 * std::size_t(std::count(s.begin(), s.end(), ' '))) << s;
        (void)HasHTMLControl(t);
        // The ID may be empty, and a control without an ID answers to that, so found can be true
        // here as well. Reading and writing must agree on it.
        std::string id = GetNextControlID(t, "");
        std::string value;
        bool found = GetControlValue(t, id, value);
        (void)GetControlProp(t, id);
        // When nothing is found, the text must come back unchanged, so a copy is edited and
        // compared with the original.
        std::string copy = s;
        EXPECT_EQ(SetControlValue(copy, id, "v<&>", next() % 2 ? HTMLVariant::Grid : HTMLVariant::Tree), found);
        if (found) {
            std::string back;
            EXPECT_TRUE(GetControlValue(copy, id, back)) << s;
        } else {
            EXPECT_EQ(copy, s);
        }
        (void)ColorFromHex(t);
        (void)ColorFromName(t);
        (void)LenientStrToInt(t);
        (void)RestoreAngleBrackets(t);
        EXPECT_EQ(LineBreaksToBR(t).find_first_of("\r\n"), std::string::npos) << s;
    }
}
