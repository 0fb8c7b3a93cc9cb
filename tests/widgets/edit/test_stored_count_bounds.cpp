// Stored counts at their largest values: the edit list box saving with a largest kept count
// ends and its items read back; the typed edit's history of 20,000 entries is written and
// read back whole. Each runs in a process of its own, so that a hang fails its own row.
#include "EditFixture.h"

#include <climits>
#include <fstream>
#include <functional>
#include <string>

#include "support/ForkedCase.h"
#include "support/TestSupport.h"
#include "widgets/edit/EditList.h"

using namespace edit;
using edittest::EditTest;

TEST_F(EditTest, EditListBoxSavesWithTheLargestKeptCount)
{
    const struct {
        const char* name;
        int count;
    } rows[] = {{"2147483647", INT_MAX}, {"1e8", 100000000}};
    for (const auto& r : rows) {
        testsupport::TempDir dir;
        const std::string file = dir.file("list.ini");
        const testsupport::ForkedResult res = testsupport::RunForked(
            [&]() -> std::string {
                TEditListBox* list = KeptList(150, 20, file, "Kept");
                list->Items().Add("a");
                list->Items().Add("b");
                SaveKeptCount(*list, r.count);
                const std::string held = ReadBack(file, "Kept");
                return held == "a|b" ? "" : "read back \"" + held + "\"";
            },
            20);
        EXPECT_TRUE(res.ok()) << "MaxCount on, Count " << r.name << ": " << res.Describe();
    }
}

// Written by one edit and read by a fresh one: every entry comes back, in order.
TEST_F(EditTest, TypedEditHistoryOfTwentyThousandEntriesLoadsWhole)
{
    constexpr int kEntries = 20000;
    testsupport::TempDir dir;
    const std::string file = dir.file("edits.ini");
    const testsupport::ForkedResult res = testsupport::RunForked(
        [&]() -> std::string {
            TExEdit* a = HistoryEdit(10, 100, file, "Stored");
            for (int i = 1; i <= kEntries; ++i) {
                a->Lookup.DisplayList->Add("entry " + std::to_string(i));
                a->Lookup.ValueList->Add(std::to_string(i));
            }
            a->SavePersist();
            a->Persistence.Enable = false;
            delete a;
            TExEdit* b = HistoryEdit(10, 140, file, "Stored");
            b->LoadPersist();
            b->Persistence.Enable = false;
            if (b->Lookup.DisplayList->Count() != kEntries)
                return "loaded " + std::to_string(b->Lookup.DisplayList->Count()) + " entries";
            if (b->Lookup.ValueList->Count() != kEntries)
                return "loaded " + std::to_string(b->Lookup.ValueList->Count()) + " values";
            for (int i = 0; i < kEntries; ++i)
                if (b->Lookup.DisplayList->Get(i) != "entry " + std::to_string(i + 1) ||
                    b->Lookup.ValueList->Get(i) != std::to_string(i + 1))
                    return "entry " + std::to_string(i + 1) + " differs";
            return "";
        },
        120);
    EXPECT_TRUE(res.ok()) << res.Describe();
}
