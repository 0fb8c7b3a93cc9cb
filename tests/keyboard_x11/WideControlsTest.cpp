// The grid's wide controls and flat combo boxes driven through the X server, with and without
// a window manager: characters of every kind typed on the keyboard arrive in the wide edit,
// the wide combo box and the grid's wide cell editor as typed, and a real pointer over any
// part of a flat combo box gives it its hover look.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "base/StrUtils.h"
#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "support/TestSupport.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GrdCombo.h"
#include "widgets/grid/GrdUni.h"
#include "widgets/grid/GridEditors.h"

using namespace platform;
using namespace xinput;

namespace {

// UTF-16 as hexadecimal codes, for messages.
std::string Hex(const std::u16string& s)
{
    std::string out;
    for (char16_t ch : s) out += base::Format("%04X ", unsigned(ch));
    return out;
}

class WideControls : public FormCase {
protected:
    WideControls() : FormCase("wide controls", Rect(100, 100, 620, 420)) {}
    template <class T>
    T* Add(int left, int top, int width, int height)
    {
        auto* c = new T(form);
        c->SetParent(form);
        c->SetBounds(left, top, width, height);
        return c;
    }
    // A real click on the middle left of a control.
    static bool ClickOn(TControl* c, int x = 12) { return Click(c->ClientToScreen(Point(x, c->Height() / 2))); }
};

// Keys of their own for characters the server's keyboard map lacks, while it lives. Without
// them xdotool binds such a character to a spare key for a moment and binds it back right
// after the key: a program that reads the map after that gets another character or none.
// The spare keys get the characters; the map is put back at the end.
class KeysForCharacters {
public:
    explicit KeysForCharacters(const std::u16string& chars)
    {
        const std::string original = dir_.file("original.xkb");
        const std::string map = Dump(original);
        const std::size_t types = map.find("xkb_types");
        const std::map<std::string, std::string> before = BoundKeys(map);
        if (types == std::string::npos || before.empty()) return;
        // Keys the map names but gives no symbols.
        const std::regex named("<(\\w+)>\\s*=\\s*\\d+;");
        const std::string codes = map.substr(0, types);
        std::vector<std::string> spare;
        for (std::sregex_iterator i(codes.begin(), codes.end(), named), e; i != e; ++i)
            if (!before.count((*i)[1])) spare.push_back((*i)[1]);
        std::string added;
        std::size_t k = 0;
        for (char16_t ch : chars) {
            if (ch < 0x80 || k >= spare.size()) continue;
            // the keysym of a character: its code in Latin-1, else the Unicode keysym
            const unsigned keysym = ch < 0x100 ? unsigned(ch) : 0x1000000u | unsigned(ch);
            added += base::Format("\n    key <%s> { [ 0x%x ] };", spare[k++].c_str(), keysym);
        }
        std::string changed = map;
        const std::size_t end = changed.find("\n};", map.find("xkb_symbols"));
        if (end == std::string::npos) return;
        changed.insert(end, added);
        const std::string with = dir_.file("with.xkb");
        std::ofstream(with) << changed;
        int rc = 0;
        testsupport::RunCapture("xkbcomp '" + with + "' \"$DISPLAY\" 2>&1", &rc);
        original_ = original;
        // Every key bound before keeps its symbols: a key taken from under Escape or Tab would
        // make xdotool bind that key for a moment, which is the race this class is here to end.
        const std::map<std::string, std::string> after = BoundKeys(Dump(dir_.file("loaded.xkb")));
        const bool kept = std::ranges::all_of(before, [&](const auto& key) {
            const auto it = after.find(key.first);
            return it != after.end() && it->second == key.second;
        });
        loaded_ = rc == 0 && kept && k == CountAbove127(chars) && after.size() == before.size() + k;
        platform::SyncWithServer();
        platform::Application->ProcessMessages();  // the toolkit reads the new map
    }
    ~KeysForCharacters()
    {
        if (!original_.empty()) testsupport::RunCapture("xkbcomp '" + original_ + "' \"$DISPLAY\" 2>&1");
        platform::SyncWithServer();
        platform::Application->ProcessMessages();
    }
    bool Loaded() const { return loaded_; }

private:
    // The server's keyboard map as xkbcomp writes it, saved to file; empty when that failed.
    static std::string Dump(const std::string& file)
    {
        int rc = 0;
        testsupport::RunCapture("xkbcomp -xkb \"$DISPLAY\" '" + file + "' 2>&1", &rc);
        std::ifstream in(file);
        const std::string map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return rc == 0 ? map : std::string();
    }
    // The keys the map's symbols give symbols, each with its symbols as written. The writer
    // pads short names ("key  <ESC> {").
    static std::map<std::string, std::string> BoundKeys(const std::string& map)
    {
        std::map<std::string, std::string> keys;
        const std::size_t from = map.find("xkb_symbols");
        if (from == std::string::npos) return keys;
        const std::size_t to = map.find("\n};", from);
        const std::string syms = map.substr(from, to == std::string::npos ? std::string::npos : to - from);
        const std::regex bound("key\\s+<(\\w+)>\\s*\\{([^}]*)\\}");
        for (std::sregex_iterator i(syms.begin(), syms.end(), bound), e; i != e; ++i) keys[(*i)[1]] = (*i)[2];
        return keys;
    }
    static std::size_t CountAbove127(const std::u16string& chars)
    {
        std::size_t n = 0;
        for (char16_t ch : chars) n += ch >= 0x80;
        return n;
    }
    testsupport::TempDir dir_{"keymap"};
    std::string original_;
    bool loaded_ = false;
};

// What is typed, as UTF-8 for xdotool and as the UTF-16 the controls must hold.
struct Typed {
    const char* what;
    std::string utf8;
    std::u16string wide;
};
const std::vector<Typed> kTyped = {
    {"Latin-1", "\xc3\xa9\xc3\xa4\xc3\xbf", u"\u00E9\u00E4\u00FF"},
    {"the 8-bit page's 0x80-0x9F range", "\xe2\x82\xac\xc5\xa0\xe2\x80\x93\xc5\x92\xc5\xbe\xe2\x80\x98\xe2\x80\x9d",
     u"\u20AC\u0160\u2013\u0152\u017E\u2018\u201D"},
    {"outside the page", "\xce\xa9\xd0\x96\xe6\x97\xa5", u"\u03A9\u0416\u65E5"},
    {"mixed", "a\xe2\x82\xac b\xce\xa9", u"a\u20AC b\u03A9"},
};

}  // namespace

TEST_P(WideControls, TypedCharactersArriveAsTypedInEveryWideControl)
{
    auto* edit = Add<grid::TGrdUniEdit>(10, 10, 300, 24);
    auto* combo = Add<grid::TGRDUniComboBox>(10, 50, 300, 0);
    auto* g = Add<grid::TExStringGrid>(10, 100, 420, 160);
    g->SetColCount(3);
    g->SetRowCount(6);
    g->SetDefaultColWidth(130);
    g->SetOptions(g->Options() | goEditing);
    g->OnGetEditorType = [](TObject*, int c, int, grid::TEditorType& t) {
        if (c == 1) t = grid::edUniEdit;
    };
    ShowForm();
    if (HasFatalFailure()) return;
    std::u16string all;
    for (const Typed& k : kTyped) all += k.wide;
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    const KeysForCharacters keys(all);
    ASSERT_TRUE(keys.Loaded());
    for (const Typed& k : kTyped) {
        SCOPED_TRACE(k.what);
        edit->SetText(u"");
        ASSERT_TRUE(ClickOn(edit));
        ASSERT_TRUE(Until([&] { return edit->Focused(); }));
        ASSERT_TRUE(Type(k.utf8));
        EXPECT_TRUE(Until([&] { return edit->Text() == k.wide; })) << Hex(edit->Text());

        combo->SetText(u"");
        ASSERT_TRUE(ClickOn(combo->EditControl(), 5));
        ASSERT_TRUE(Until([&] { return combo->ComboFocused(); }));
        ASSERT_TRUE(Type(k.utf8));
        EXPECT_TRUE(Until([&] { return combo->Text() == k.wide; })) << Hex(combo->Text());

        // Typed on a cell: the first character opens the wide editor, the rest follow it.
        const int row = 1 + int(&k - kTyped.data());
        const TRect cell = g->CellRect(1, row);
        ASSERT_TRUE(Click(g->ClientToScreen(Point(cell.Left + 10, (cell.Top + cell.Bottom) / 2))));
        ASSERT_TRUE(Until([&] { return g->Col() == 1 && g->Row() == row && (g->Focused() || g->EditActive()); }));
        if (g->EditActive()) {  // a click on the current cell opens its editor: typing is to open it
            ASSERT_TRUE(Keys({"Escape"}));
            ASSERT_TRUE(Until([&] { return !g->EditActive() && g->Focused(); }));
        }
        ASSERT_TRUE(Type(k.utf8));
        ASSERT_TRUE(Keys({"Return"}));
        EXPECT_TRUE(Until([&] { return !g->EditActive() && g->GetWideCells(1, row) == k.wide; }))
            << Hex(g->GetWideCells(1, row)) << " at " << g->Col() << "," << g->Row();
    }
}

// A real pointer over the text part, the button and away: both flat combo classes show their
// hover look over either part, take the focus with AutoFocus, and drop the look once the
// pointer has left both.
TEST_P(WideControls, TheFlatCombosHoverLookFollowsARealPointerOverEveryPart)
{
    auto* narrow = Add<grid::TGRDComboBox>(10, 10, 240, 0);
    auto* wide = Add<grid::TGRDUniComboBox>(10, 60, 240, 0);
    auto* other = Add<TEdit>(10, 200, 200, 24);
    for (auto* c : std::vector<TCustomComboBox*>{narrow, wide}) c->Items().Add("Draught");
    narrow->AutoFocus = wide->AutoFocus = true;
    narrow->FocusBorder = wide->FocusBorder = true;
    ShowForm();
    if (HasFatalFailure()) return;
    auto check = [&](auto* c, const char* name) {
        SCOPED_TRACE(name);
        other->SetFocus();
        ASSERT_TRUE(MoveTo(form->ClientToScreen(Point(400, 300))));
        ASSERT_TRUE(Until([&] { return !c->MouseInControl() && other->Focused(); }));
        TWinControl* text = c->EditControl();
        ASSERT_TRUE(MoveTo(text->ClientToScreen(Point(6, text->Height() / 2))));
        EXPECT_TRUE(Until([&] { return c->MouseInControl() && c->ComboFocused(); }));
        ASSERT_TRUE(MoveTo(c->ClientToScreen(Point(c->ClientWidth() - c->ButtonWidth() / 2, c->ClientHeight() / 2))));
        EXPECT_TRUE(Until([&] { return c->MouseInControl(); }));
        ASSERT_TRUE(MoveTo(text->ClientToScreen(Point(20, text->Height() / 2))));
        EXPECT_TRUE(Until([&] { return c->MouseInControl(); }));
        ASSERT_TRUE(MoveTo(form->ClientToScreen(Point(400, 300))));
        EXPECT_TRUE(Until([&] { return !c->MouseInControl(); }));
    };
    check(narrow, "8-bit");
    check(wide, "wide");
}

INSTANTIATE_TEST_SUITE_P(X, WideControls, ::testing::Bool(), WithOrWithout);
