// Stored counts at their largest values. The edit list box saving with MaxCount on and the
// largest Count ends at once: the items are written, then one empty end mark, and nothing
// for the count's missing items; they read back as saved. The typed edit's history of
// 20,000 entries, and a file that claims 20,000 among 20,000 unrelated keys, load and end.
// How long a load takes is the bench's; here each row only has to end, in its own process.
#include "EditFixture.h"

#include <cctype>
#include <climits>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "support/ForkedCase.h"
#include "support/TestSupport.h"
#include "widgets/edit/EditList.h"

using namespace edit;
using edittest::EditTest;

namespace {

// The numbered "Item" keys of a saved file, in order, as key=value.
std::vector<std::string> ItemLines(const std::string& path)
{
    std::vector<std::string> out;
    std::istringstream in(testsupport::FileBytes(path));
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.rfind("Item", 0) == 0 && l.size() > 4 && std::isdigit(static_cast<unsigned char>(l[4]))) out.push_back(l);
    }
    return out;
}

struct SaveRow {
    const char* name;
    int count;
    std::vector<std::string> items;
    std::vector<std::string> lines;  // the Item keys written
    const char* readBack;
};

const SaveRow kSaveRows[] = {
    {"LargestCount", INT_MAX, {"a", "b"}, {"Item1=a", "Item2=b", "Item3="}, "a|b"},
    {"LargestCountLessOne", INT_MAX - 1, {"a", "b"}, {"Item1=a", "Item2=b", "Item3="}, "a|b"},
    {"HundredMillion", 100000000, {"a", "b"}, {"Item1=a", "Item2=b", "Item3="}, "a|b"},
    {"LargestCountNoItems", INT_MAX, {}, {"Item1="}, ""},
    // The count below the items keeps the last ones, as before.
    {"CountBelowTheItems", 3, {"a", "b", "c", "d", "e"}, {"Item1=c", "Item2=d", "Item3=e", "Item4="}, "c|d|e"},
};

void PrintTo(const SaveRow& r, std::ostream* os) { *os << r.name; }

class LargestKeptCountCases : public EditTest, public ::testing::WithParamInterface<SaveRow> {};

}  // namespace

TEST_P(LargestKeptCountCases, SavesTheItemsAndOneEndMark)
{
    const SaveRow& r = GetParam();
    testsupport::TempDir dir;
    const std::string file = dir.file("kept.ini");
    const testsupport::ForkedResult res = testsupport::RunForked(
        [&]() -> std::string {
            TEditListBox* list = KeptList(150, 20, file, "Kept");
            for (const std::string& s : r.items) list->Items().Add(s);
            SaveKeptCount(*list, r.count);
            if (ItemLines(file) != r.lines) {
                std::string got;
                for (const std::string& l : ItemLines(file)) got += l + " ";
                return "wrote " + got.substr(0, 200);
            }
            const std::string held = ReadBack(file, "Kept");
            return held == r.readBack ? "" : "read back \"" + held + "\"";
        },
        20);
    EXPECT_TRUE(res.ok()) << res.Describe();
}

INSTANTIATE_TEST_SUITE_P(EditListBox, LargestKeptCountCases, ::testing::ValuesIn(kSaveRows),
                         [](const ::testing::TestParamInfo<SaveRow>& i) { return std::string(i.param.name); });

namespace {

constexpr int kLarge = 20000;

// A history section written by hand: the count line, then the given keys.
void WriteHistory(const std::string& path, const std::string& countLine, const std::function<void(std::ostream&)>& keys)
{
    std::ofstream out(path, std::ios::binary);
    out << "[Stored]\n" << countLine;
    keys(out);
    out << "DraughtEdit=7\n";
}

struct HistoryRow {
    const char* name;
    std::function<void(const std::string&)> write;
    int entries;  // read back as "d<i>" shown with value "v<i>", i from 1
};

const std::vector<HistoryRow>& HistoryRows()
{
    static const std::vector<HistoryRow> rows = {
        {"TwentyThousandEntries",
         [](const std::string& f) {
             WriteHistory(f, "LOOKUPCOUNT=" + std::to_string(kLarge) + "\n", [](std::ostream& o) {
                 for (int i = 1; i <= kLarge; ++i)
                     o << "LOOKUPDISPL" << i << "=d" << i << "\nLOOKUPVAL" << i << "=v" << i << "\n";
             });
         },
         kLarge},
        // Written in the other order, values first, displays last.
        {"TwentyThousandEntriesValuesFirst",
         [](const std::string& f) {
             WriteHistory(f, "", [](std::ostream& o) {
                 for (int i = 1; i <= kLarge; ++i) o << "LOOKUPVAL" << i << "=v" << i << "\n";
                 for (int i = 1; i <= kLarge; ++i) o << "LOOKUPDISPL" << i << "=d" << i << "\n";
                 o << "LOOKUPCOUNT=" << kLarge << "\n";
             });
         },
         kLarge},
        // A damaged file: the count names 20,000 entries among 20,000 keys that are none.
        {"CountAmongFillerKeys",
         [](const std::string& f) {
             WriteHistory(f, "LOOKUPCOUNT=" + std::to_string(kLarge) + "\n", [](std::ostream& o) {
                 for (int i = 1; i <= kLarge; ++i) o << "Filler" << i << "=x\n";
             });
         },
         0},
        {"LargestCountOverTwoEntries",
         [](const std::string& f) {
             WriteHistory(f, "LOOKUPCOUNT=2147483647\n", [](std::ostream& o) {
                 o << "LOOKUPDISPL1=d1\nLOOKUPVAL1=v1\nLOOKUPDISPL2=d2\nLOOKUPVAL2=v2\n";
             });
         },
         2},
        // Entries numbered far past their count's reach in the file: the loop goes over the
        // entries held, not up to the number.
        {"LargestCountOverAFarEntry",
         [](const std::string& f) {
             WriteHistory(f, "LOOKUPCOUNT=2147483647\n", [](std::ostream& o) {
                 o << "LOOKUPDISPL1=d1\nLOOKUPVAL1=v1\nLOOKUPDISPL2000000000=d2\nLOOKUPVAL2000000000=v2\n";
             });
         },
         2},
    };
    return rows;
}

void PrintTo(const HistoryRow& r, std::ostream* os) { *os << r.name; }

class LargeHistoryCases : public EditTest, public ::testing::WithParamInterface<HistoryRow> {};

}  // namespace

TEST_P(LargeHistoryCases, LoadsWhatIsStoredAndEnds)
{
    const HistoryRow& r = GetParam();
    testsupport::TempDir dir;
    const std::string file = dir.file("edits.ini");
    r.write(file);
    const testsupport::ForkedResult res = testsupport::RunForked(
        [&]() -> std::string {
            TExEdit* ed = HistoryEdit(10, 100, file, "Stored");
            ed->LoadPersist();
            ed->Persistence.Enable = false;
            const base::TStrings& shown = *ed->Lookup.DisplayList;
            const base::TStrings& values = *ed->Lookup.ValueList;
            if (shown.Count() != r.entries) return "loaded " + std::to_string(shown.Count()) + " entries";
            if (values.Count() != r.entries) return "loaded " + std::to_string(values.Count()) + " values";
            for (int i = 0; i < r.entries; ++i)
                if (shown.Get(i) != "d" + std::to_string(i + 1) || values.Get(i) != "v" + std::to_string(i + 1))
                    return "entry " + std::to_string(i + 1) + " reads " + shown.Get(i) + "/" + values.Get(i);
            if (ed->GetText() != "7") return "the text reads \"" + ed->GetText() + "\"";
            return "";
        },
        120);
    EXPECT_TRUE(res.ok()) << res.Describe();
}

INSTANTIATE_TEST_SUITE_P(TypedEdit, LargeHistoryCases, ::testing::ValuesIn(HistoryRows()),
                         [](const ::testing::TestParamInfo<HistoryRow>& i) { return std::string(i.param.name); });
