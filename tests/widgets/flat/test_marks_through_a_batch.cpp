// A disabled list's marks and current item stay on their items through a batch of changes
// that adds items and puts them in another order.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>

#include "FlatTestUtil.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/flat/FlatListBox.h"

using namespace flat;
using namespace flattest;

namespace {

bool Mark(TFlatCheckListBox* l, int i) { return l->GetChecked(i); }
bool Mark(TFlatListBox* l, int i) { return l->GetSelected(i); }
void SetMark(TFlatCheckListBox* l, int i) { l->SetChecked(i, true); }
void SetMark(TFlatListBox* l, int i) { l->SetSelected(i, true); }

template <class List>
class MarksThroughABatch : public FlatTest {};

using Lists = ::testing::Types<TFlatCheckListBox, TFlatListBox>;
TYPED_TEST_SUITE(MarksThroughABatch, Lists);

// Each item with its mark ([x]) and whether it is the current one (<).
template <class List>
std::map<std::string, std::string> States(List* l)
{
    std::map<std::string, std::string> out;
    for (int i = 0; i < l->Items().Count(); ++i)
        out[l->Items().Get(i)] = std::string(Mark(l, i) ? "[x]" : "") + (i == l->ItemIndex() ? "<" : "");
    return out;
}

template <class List>
std::string Shown(List* l)
{
    std::string out;
    const auto states = States(l);
    for (int i = 0; i < l->Items().Count(); ++i) out += (i ? " " : "") + l->Items().Get(i) + states.at(l->Items().Get(i));
    return out;
}

// The items in the order given, each with the state it had in before.
std::string Expected(const std::map<std::string, std::string>& before, std::initializer_list<const char*> order)
{
    std::string out;
    for (const char* s : order) {
        const auto at = before.find(s);
        out += (out.empty() ? "" : " ") + std::string(s) + (at == before.end() ? "" : at->second);
    }
    return out;
}

}  // namespace

// Items a to e, b and d marked, a current, then add f and reverse the order, in one update
// or as two changes: the marks and the current item stay on their items.
TYPED_TEST(MarksThroughABatch, AddThenReverseInOneUpdateOrApart)
{
    for (const bool batched : {true, false}) {
        SCOPED_TRACE(batched ? "in one update" : "apart");
        auto* l = this->template Make<TypeParam>();
        l->SetBounds(10, 10, 120, 137);
        if constexpr (std::is_same_v<TypeParam, TFlatListBox>) l->SetMultiSelect(true);
        for (const char* s : {"a", "b", "c", "d", "e"}) l->Items().Add(s);
        SetMark(l, 1);
        SetMark(l, 3);
        l->SetItemIndex(0);
        l->SetEnabled(false);
        ASSERT_TRUE(Mark(l, 1) && Mark(l, 3) && !Mark(l, 2));
        const auto before = States(l);
        if (batched) l->Items().BeginUpdate();
        l->Items().Add("f");
        l->Items().CustomSort([](const base::TStringList& s, int i, int j) { return s.Get(j).compare(s.Get(i)); });
        if (batched) l->Items().EndUpdate();
        EXPECT_EQ(Shown(l), Expected(before, {"f", "e", "d", "c", "b", "a"}));
    }
}
