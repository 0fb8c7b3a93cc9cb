// A combo box whose text was typed over, then an item picked from its list by a click or by
// Return, or the list left by Esc: the pick gives the combo box the item's text and index,
// whether or not the item was the selection already, and tells the change only when the text
// or the index changed. The text each pick must give is read from a fresh combo box given the
// same items and only that index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"

using namespace platform;

namespace {

const char* const kItems[] = {"apple", "banana", "cherry", "date"};

TComboBox* NewCombo(TForm* form, int top)
{
    auto* c = new TComboBox(form);
    c->SetParent(form);
    c->SetStyle(csDropDown);
    c->SetBounds(10, top, 150, 0);
    for (const char* s : kItems) c->Items().Add(s);
    return c;
}

// The text a combo box shows with only index chosen.
std::string FreshText(TForm* form, int index)
{
    TComboBox* fresh = NewCombo(form, 150);
    fresh->SetItemIndex(index);
    const std::string text = fresh->Text();
    fresh->Free();
    return text;
}

}  // namespace

TEST(ComboPicksAfterTyping, ThePickGivesTheItemsTextAndIndex)
{
    enum Way { ByClick, ByReturn, ByEsc };
    const char* const kWayNames[] = {"click", "Return", "Esc"};
    struct Row {
        const char* typed;  // typed over the text of item 2; "" types nothing
        int pick;           // the row clicked or moved to before Return
        Way way;
        bool changes;       // a change is told
    };
    const Row rows[] = {
        {"zzz", 2, ByClick, true},   {"zzz", 2, ByReturn, true},  {"zzz", 1, ByClick, true},
        {"zzz", 3, ByReturn, true},  {"cherry", 2, ByClick, false}, {"", 2, ByReturn, false},
        {"", 0, ByClick, true},      {"zzz", 2, ByEsc, false},
    };
    TForm* form = Construct<TForm>(Application);
    form->SetBounds(100, 100, 300, 240);
    form->Show();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("typed \"") + row.typed + "\", item " + std::to_string(row.pick) + " by " +
                     kWayNames[row.way]);
        TComboBox* c = NewCombo(form, 10);
        c->SetItemIndex(2);
        c->SetFocus();
        std::vector<std::string> changes;
        TWinControl* edit = c->EditControl();
        if (*row.typed) {
            for (const char* p = row.typed; *p; ++p) SendChar(edit, *p);
            ASSERT_EQ(c->Text(), row.typed);
        }
        c->OnChange = [&](TObject*) { changes.push_back(c->Text()); };
        SendKey(edit, VK_F4);
        ASSERT_TRUE(c->DroppedDown());
        TCustomListBox* list = c->ListControl();
        const std::string typedText = c->Text();
        switch (row.way) {
        case ByClick: {
            const TRect r = list->ItemRect(row.pick);
            const int y = (r.Top + r.Bottom) / 2;
            HostMouse(list, hmMove, mbLeft, 20, y);
            HostMouse(list, hmPress, mbLeft, 20, y);
            HostMouse(list, hmRelease, mbLeft, 20, y);
            break;
        }
        case ByReturn:
            for (int i = list->ItemIndex(); i < row.pick; ++i) SendKey(edit, VK_DOWN);
            for (int i = list->ItemIndex(); i > row.pick; --i) SendKey(edit, VK_UP);
            SendKey(edit, VK_RETURN);
            break;
        case ByEsc: SendKey(edit, VK_ESCAPE); break;
        }
        EXPECT_FALSE(c->DroppedDown());
        if (row.way == ByEsc) {
            EXPECT_EQ(c->Text(), typedText) << "Esc took an item";
            EXPECT_TRUE(changes.empty());
        } else {
            const std::string want = FreshText(form, row.pick);
            EXPECT_EQ(c->Text(), want);
            EXPECT_EQ(edit->Text(), want);
            EXPECT_EQ(c->ItemIndex(), row.pick);
            EXPECT_EQ(changes, row.changes ? std::vector<std::string>{want} : std::vector<std::string>{});
        }
        c->OnChange = nullptr;
        c->Free();
    }
    form->Free();
}
