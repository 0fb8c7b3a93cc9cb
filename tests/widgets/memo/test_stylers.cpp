// The predefined stylers' contents, and the completion and hint they bring to an editor.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/Streaming.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/MemoLists.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

namespace {

// Checks the predefined stylers against tables of expected contents, then follows their hints and
// completion words into a live editor, and ends with the two list types beneath them. The tables
// pair a function that makes a styler with the values it must hold, so one loop covers every
// language. The editor tests attach a styler, type text, press the shortcut and read what the
// completion object shows. The last tests take the integer list through its edits and bounds, and
// stream a tagged string list out and back in.
struct Element {
    TStyleType type;
    std::string info;
    TColor color;
    TFontStyles style;
    int keywords;
};

// Filled by position. Seven strings stand in a row, so two that change places still compile and
// show up only as a failed comparison.
struct StylerCase {
    const char* name;
    std::function<TExCustomMemoStyler*(TComponent*)> make;
    std::string description, filter, extension, stylerName, extensions, blockStart, blockEnd;
    TColor numberColor;
    TFontStyles numberStyle;
    std::vector<Element> elements;
    std::vector<std::string> hints, completion;
};

// The Web and JavaScript cases share both lists. A hint is the word followed by its parameters in
// brackets, and the completion list has the bare words in the same order.
const std::vector<std::string> kHints = {"alert(message)", "confirm(message)", "prompt(message,defaultvalue)"};
const std::vector<std::string> kWords = {"alert", "confirm", "prompt"};

std::vector<StylerCase> Cases()
{
    const std::string web = "HTML Document (*.htm,*.html)|*.htm;*.html";
    return {
        {"HTML", [](TComponent* o) -> TExCustomMemoStyler* { return new TExHTMLMemoStyler(o); }, "Web pages", web,
         ".html", "HTML document", "htm;html", "", "", clBlack, 0,
         {{stKeyword, "HTML Standard Default", clNavy, 0, 107},
          {stKeyword, "HTML Table Keywords", clTeal, 0, 10},
          {stKeyword, "HTML Link Keywords", clRed, 0, 2},
          {stBracket, "Simple Bracket", clBackground, 0, 0},
          {stBracket, "Double Bracket", clBlue, 0, 0},
          {stSymbol, "Symbols Delimiters", clTeal, 0, 0}},
         {},
         {}},
        {"Web", [](TComponent* o) -> TExCustomMemoStyler* { return new TExWebMemoStyler(o); }, "Web pages", web,
         ".html", "HTML document", "html;htm", "{", "}", clNavy, fsBold,
         {{stKeyword, "Script Standard Default", clFuchsia, fsBold, 24},  // "WINDOW" twice, as given
          {stKeyword, "HTML Standard Default", clFuchsia, fsBold, 48},
          {stBracket, "Single Quote", clGreen, 0, 0},
          {stBracket, "Double Quote", clTeal, 0, 0},
          {stSymbol, "Symbols Delimiters", clTeal, 0, 0},
          {stKeyword, "JavaScript Functions", clGreen, fsBold, 7}},
         kHints,
         kWords},
        {"JS", [](TComponent* o) -> TExCustomMemoStyler* { return new TExJSMemoStyler(o); }, "JavaScript",
         "Javascript Files (*.js)|*.js", ".js", "JavaScript", "js", "{", "}", clNavy, fsBold,
         {{stKeyword, "Script Standard Default", clFuchsia, fsBold, 24},
          {stBracket, "Simple Quote", clGreen, 0, 0},
          {stBracket, "Double Quote", clTeal, 0, 0},
          {stSymbol, "Symbols Delimiters", clTeal, 0, 0},
          {stKeyword, "JavaScript Functions", clGreen, fsBold, 7}},
         kHints,
         kWords},
    };
}

// Copies the list into a vector, which Google Test can compare and print as a whole.
std::vector<std::string> Items(const base::TStrings& l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l.Count(); ++i) out.push_back(l.Get(i));
    return out;
}

}  // namespace

TEST(PredefinedStylers, HoldWhatEachLanguageDescribes)
{
    EnsurePlatform();
    for (const StylerCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new owner for each case frees the styler at the end of the round, after the last check
        // that uses it.
        TComponent owner(nullptr);
        TExCustomMemoStyler* s = c.make(&owner);
        EXPECT_EQ(s->Version(), "1.0");
        EXPECT_EQ(s->Description, c.description);
        EXPECT_EQ(s->Filter, c.filter);
        EXPECT_EQ(s->DefaultExtension, c.extension);
        EXPECT_EQ(s->StylerName, c.stylerName);
        EXPECT_EQ(s->Extensions, c.extensions);
        // The comment marks and the comment style are literals here, not table columns, because
        // the three stylers are expected to agree on them.
        EXPECT_EQ(s->LineComment, "//");
        EXPECT_EQ(s->MultiCommentLeft, "<!--");
        EXPECT_EQ(s->MultiCommentRight, "-->");
        EXPECT_EQ(s->BlockStart, c.blockStart);
        EXPECT_EQ(s->BlockEnd, c.blockEnd);
        EXPECT_EQ(s->CommentStyle()->TextColor, clSilver);
        EXPECT_EQ(s->CommentStyle()->Style, TFontStyles(fsItalic));
        EXPECT_EQ(s->NumberStyle()->TextColor, c.numberColor);
        EXPECT_EQ(s->NumberStyle()->Style, c.numberStyle);
        // Must stop the test on a mismatch, since the loop uses the same index into the table's
        // elements.
        ASSERT_EQ(s->AllStyles().Count(), int(c.elements.size()));
        for (int i = 0; i < s->AllStyles().Count(); ++i) {
            SCOPED_TRACE(i);
            const TElementStyle& e = *s->AllStyles().Items(i);
            const Element& want = c.elements[std::size_t(i)];
            EXPECT_EQ(e.StyleType(), want.type);
            EXPECT_EQ(e.Info(), want.info);
            EXPECT_EQ(e.Font().Color(), want.color);
            EXPECT_EQ(e.Font().Style(), want.style);
            // Compares the number of keywords, not the words, so a word swapped for another would
            // go unnoticed.
            EXPECT_EQ(e.KeyWords().Count(), want.keywords);
        }
        EXPECT_EQ(Items(s->HintParameter.Parameters), c.hints);
        EXPECT_EQ(Items(s->listAuto), c.completion);
        // Filling in the predefined styles must not count as a change made to them.
        EXPECT_FALSE(s->AllStyles().Modified());
    }
}

// The script stylers bring their own hints: a call typed in an editor that uses one
// shows its parameter list, the current parameter in bold.
class ScriptStylerTest : public MemoTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScriptStylerTest, ShowsTheHintsAndWordsOfItsOwn)
{
    // Both branches of the conditional need a common type. Casting the first to the base pointer
    // lets the second convert to it. Parameter 0 picks the Web styler, and any other value the
    // JavaScript one.
    TExCustomMemoStyler* s = GetParam() == 0 ? static_cast<TExCustomMemoStyler*>(new TExWebMemoStyler(owner.get()))
                                             : new TExJSMemoStyler(owner.get());
    memo->SetMemoStyler(s);
    Focus();
    // The text before the bold part is empty while the first parameter is being typed. After
    // "prompt(x, " the comma has moved on to the second, so "message," goes before it and
    // "defaultvalue" is bold.
    const struct {
        std::string line;
        std::string before, bold;
    } calls[] = {{"alert(", "", "message"}, {"confirm(", "", "message"}, {"prompt(x, ", "message,", "defaultvalue"}};
    for (const auto& call : calls) {
        SCOPED_TRACE(call.line);
        SetText({""});
        Type(call.line);
        // With Shift the shortcut asks for the parameter hint; without it, as further down, it
        // asks for the completion list.
        Key(VK_SPACE, ssCtrl | ssShift);
        ASSERT_TRUE(memo->HintVisible());
        EXPECT_EQ(memo->Completion()->Parts[0], call.before);
        EXPECT_EQ(memo->Completion()->Parts[1], call.bold);
        // BoldPart counts from 1 and Parts from 0, so 2 means Parts[1]. It stays 2 even when the
        // part before it is empty.
        EXPECT_EQ(memo->Completion()->BoldPart, 2);
        // Hidden before the next round, so that a hint left open cannot satisfy the next check for
        // a visible one.
        memo->HideHint();
    }
    // Its completion words: "c" and Ctrl+Space offer "confirm" alone.
    SetText({""});
    Type("c");
    Key(VK_SPACE, ssCtrl);
    ASSERT_TRUE(memo->CompletionVisible());
    EXPECT_EQ(Items(memo->Completion()->List->Items()), std::vector<std::string>{"confirm"});
    Word enter = VK_RETURN;
    memo->ListKeyDown(enter, 0);
    // The chosen word replaces the typed "c"; inserting it at the cursor instead would give
    // "cconfirm".
    EXPECT_EQ(memo->Lines()->Get(0), "confirm");
}

// The numbers are the ones the test body tells apart: 0 for Web, 1 for JavaScript.
INSTANTIATE_TEST_SUITE_P(WebAndJS, ScriptStylerTest, ::testing::Values(0, 1));

// Completion entries are offered in key order without case, or in the order the
// program's comparison gives.
class SortedCompletionTest : public MemoTest {};

TEST_F(SortedCompletionTest, EntriesAreOfferedInTheOrderOfTheComparison)
{
    auto* s = new TExCustomMemoStyler(owner.get());
    memo->SetMemoStyler(s);
    Focus();
    // The entries differ in leading word, case and trailing signs. The sort key is the name
    // inside, so the order expected is alpha, Beta, gamma, zeta.
    for (const char* e : {"function zeta(a)", "Beta", "var alpha", "gamma;"}) s->listAuto.Add(e);
    // Opens the list on an empty line, copies what it offers and closes it, so that the next call
    // builds it again under the comparison then in force. A fatal assertion cannot be used here,
    // because the lambda returns a value.
    auto open = [&] {
        SetText({""});
        Key(VK_SPACE, ssCtrl);
        EXPECT_TRUE(memo->CompletionVisible());
        std::vector<std::string> shown = Items(memo->Completion()->List->Items());
        memo->Hideauto();
        return shown;
    };
    EXPECT_EQ(open(), (std::vector<std::string>{"var alpha", "Beta", "gamma;", "function zeta(a)"}));
    // The indices still follow the order of adding, 0 for zeta to 3 for gamma, although the list
    // has been opened once: offering the entries sorted leaves the styler's own list as it was.
    EXPECT_LT(memo->SortAutoCompletList(s->listAuto, 2, 1), 0);   // alpha before Beta
    EXPECT_GT(memo->SortAutoCompletList(s->listAuto, 0, 3), 0);   // zeta after gamma

    // The program's own order: by length, longest first. The handler sees the list.
    int calls = 0;
    memo->OnSortAutoCompletionList = [&](TObject* sender, base::TStrings& list, int a, int b) {
        EXPECT_EQ(sender, memo);
        ++calls;
        // The sizes are made int before subtracting, as an unsigned difference could not go
        // negative. With a at "Beta" and b at "gamma;" the result is 6 - 4 = 2, so "Beta" comes
        // later. The four lengths are 16, 9, 6 and 4.
        return int(list.Get(b).size()) - int(list.Get(a).size());
    };
    EXPECT_EQ(open(), (std::vector<std::string>{"function zeta(a)", "var alpha", "gamma;", "Beta"}));
    EXPECT_GT(calls, 0);
}

TEST(IntList, AddsInsertsDeletesAndFindsByHalving)
{
    TIntList l;
    for (int v : {2, 5, 9}) l.Add(v);
    l.Insert(1, 3);
    // Index 4 equals the count at this point, so inserting right behind the last number is
    // allowed.
    l.Insert(4, 11);
    EXPECT_EQ(std::vector<int>(l.begin(), l.end()), (std::vector<int>{2, 3, 5, 9, 11}));
    l.Delete(0);
    // Deleting the 2 left 3, 5, 9, 11. Putting 4 in place of 3 keeps the numbers ascending, which
    // the search by halving relies on.
    l.SetInteger(0, 4);
    EXPECT_EQ(l.GetInteger(0), 4);
    // The missing values lie below the first number, between two of them and above the last, so
    // the search has to end without a match on either side and in the middle.
    const struct {
        int value, index;
    } finds[] = {{4, 0}, {5, 1}, {9, 2}, {11, 3}, {1, -1}, {6, -1}, {12, -1}};
    for (const auto& f : finds) EXPECT_EQ(l.IndexOf(f.value), f.index) << f.value;
    // The nearest bad indices on each side: one below the first, and the count itself.
    for (int bad : {-1, 4}) {
        EXPECT_THROW(l.GetInteger(bad), base::EListError) << bad;
        EXPECT_THROW(l.SetInteger(bad, 0), base::EListError) << bad;
        EXPECT_THROW(l.Delete(bad), base::EListError) << bad;
    }
    EXPECT_THROW(l.Insert(6, 0), base::EListError);
    // The refused calls must not have changed the list.
    EXPECT_EQ(l.Count(), 4);
}

namespace {

// A component that publishes a tagged string list, as a form would hold one.
class ListHolder : public TComponent {
public:
    using TComponent::TComponent;
    // The inherited properties come first, then the list, then the number. With After behind the
    // list, a reader that stops at the wrong place in the list would not get its value right.
    void GetPublished(TPropertyList& L) override
    {
        TComponent::GetPublished(L);
        // Hands out the address of the member, so reading fills this very list and puts no new one
        // in its place.
        L.Object("Entries", [this] { return &entries; });
        L.Integer("After", after);
    }
    TExStringList entries;
    int after = 0;
};

std::string Streamed(ListHolder& h)
{
    TMemoryStream s;
    s.WriteComponent(&h);
    return s.DataString();
}

}  // namespace

TEST(ExStringList, StreamsItsStringsWithTheirTagsAndReadsIntoAClearedList)
{
    EnsurePlatform();
    ListHolder h(nullptr);
    h.SetName("Holder");
    h.after = 7;
    const std::string empty = Streamed(h);
    EXPECT_EQ(empty.find("Strings"), std::string::npos);  // nothing written for an empty list

    h.entries.AddTagged("function alert(message)", 5);
    h.entries.AddTagged("var answer", 1);
    // An empty string and a negative tag, so neither may be taken for the end of the list or
    // dropped.
    h.entries.AddTagged("", -3);
    const std::string data = Streamed(h);
    // The pairs, as a form file holds them.
    TMemoryStream expect;
    {
        // The inner block ends the writer before the bytes it wrote are compared.
        TWriter w(expect);
        w.WritePropName("Entries.Strings");
        w.WriteListBegin();
        w.WriteString("function alert(message)");
        w.WriteInteger(5);
        w.WriteString("var answer");
        w.WriteInteger(1);
        w.WriteString("");
        w.WriteInteger(-3);
        w.WriteListEnd();
    }
    EXPECT_NE(data.find(expect.DataString()), std::string::npos);

    ListHolder back(nullptr);
    // Without clearing first, this entry would make the count 4 and shift the tags checked below.
    back.entries.AddTagged("stale", 9);
    TMemoryStream in(data);
    in.ReadComponent(&back);
    ASSERT_EQ(back.entries.Count(), 3);
    EXPECT_EQ(Items(back.entries), (std::vector<std::string>{"function alert(message)", "var answer", ""}));
    EXPECT_EQ(back.entries.Tag(0), 5);
    EXPECT_EQ(back.entries.Tag(1), 1);
    EXPECT_EQ(back.entries.Tag(2), -3);
    EXPECT_EQ(back.after, 7);  // what follows the list is read as well

    // A list cut short in a pair is bad data, not a crash.
    const std::size_t at = data.find(expect.DataString());
    // Keeps everything before the list and all but the last two bytes of the list itself, so the
    // data runs out before the list is closed.
    const std::string cut = data.substr(0, at + expect.DataString().size() - 2);
    ListHolder broken(nullptr);
    TMemoryStream bad(cut);
    EXPECT_THROW(bad.ReadComponent(&broken), EReadError);
}
