// Stated cases: the range list's indexed access and its largest values, and the edit list box
// reading a damaged stored count. Cases that can crash or hang on a fault run in a process of
// their own.
#include "EditFixture.h"

#include <climits>
#include <fstream>
#include <functional>
#include <string>

#include "base/Exception.h"
#include "support/ForkedCase.h"
#include "support/TestSupport.h"
#include "widgets/edit/EditList.h"
#include "widgets/edit/ExEditText.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;
using edittest::OneAndTwo;

namespace {

// Runs the body through RunForked, so that a crash or a hang fails one case and the cases after it
// still run. The body answers with an empty string when it holds and with the reason when it does
// not; what names the case in the message.
void ExpectPasses(const std::function<std::string()>& body, const std::string& what, int seconds = 10)
{
    const testsupport::ForkedResult r = testsupport::RunForked(body, seconds);
    EXPECT_TRUE(r.ok()) << what << ": " << r.Describe();
}

}  // namespace

TEST(RangeListStatedCases, IndexesOutOfRangeRaiseTheListError)
{
    // The list holds two items, so 2 is the first index past the end, 5 lies well past it and -1
    // lies before the start. Reading and writing are tried at each of the three.
    const struct {
        const char* what;
        std::function<void(TRangeList&)> use;
    } cases[] = {
        {"Integer(5)", [](TRangeList& l) { (void)l.Integer(5); }},
        {"Integer(2)", [](TRangeList& l) { (void)l.Integer(2); }},
        {"Integer(-1)", [](TRangeList& l) { (void)l.Integer(-1); }},
        {"SetInteger(5, 9)", [](TRangeList& l) { l.SetInteger(5, 9); }},
        {"SetInteger(2, 9)", [](TRangeList& l) { l.SetInteger(2, 9); }},
        {"SetInteger(-1, 9)", [](TRangeList& l) { l.SetInteger(-1, 9); }},
    };
    for (const auto& k : cases)
        ExpectPasses(
            [&k]() -> std::string {
                TRangeList l = OneAndTwo();
                try {
                    k.use(l);
                } catch (const base::EListError&) {
                    // A refused write must leave no trace: both items are read back, and InList
                    // asks for the 9 the write carried, in case it landed where Count does not
                    // reach.
                    if (l.Count() != 2 || l.Integer(0) != 1 || l.Integer(1) != 2) return "the list changed";
                    if (l.InList(9)) return "9 is in the list";
                    return "";
                }
                // Reached only when the access returned without throwing, which is a failure too.
                return "no list error";
            },
            k.what);
}

TEST(RangeListStatedCases, IndexesInRangeReadAndWrite)
{
    TRangeList l = OneAndTwo();
    EXPECT_EQ(l.Integer(1), 2);
    l.SetInteger(1, 9);
    EXPECT_EQ(l.Integer(1), 9);
    EXPECT_TRUE(l.InList(9));
    EXPECT_FALSE(l.InList(2));
}

TEST(RangeListStatedCases, AddMultipleNeverWrapsPastTheLargestInteger)
{
    // Each run passes INT_MAX: from 2147483646 two values fit, from INT_MAX one, and from
    // 2147483640 only 8 of the 100.
    const struct {
        int first, count;
    } cases[] = {{2147483646, 3}, {INT_MAX, 2}, {2147483640, 100}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.first) + ", " + std::to_string(k.count));
        TRangeList l;
        // Both a refusal by exception and a shorter list are accepted; the test fixes only what
        // may stand in the list afterwards.
        try {
            l.AddMultiple(k.first, k.count);
        } catch (const base::Exception&) {
        }
        // A sum that wrapped would come out negative, so it would be below the first value, and
        // INT_MIN is the first value a wrap would reach.
        for (int i = 0; i < l.Count(); ++i) EXPECT_GE(l.Integer(i), k.first) << "item " << i;
        EXPECT_FALSE(l.InList(INT_MIN));
    }
    TRangeList l;
    // INT_MIN is a proper value when it is asked for, so a guard against wrapping must not turn it
    // away.
    l.AddMultiple(-2147483647 - 1, 2);
    EXPECT_TRUE(l.InList(INT_MIN));
    EXPECT_TRUE(l.InList(INT_MIN + 1));
}

TEST_F(EditTest, EditListBoxReadsADamagedItemCountAsNone)
{
    // Too large for the entries, too large for 32 bits either way, negative, no number, a number
    // with a tail, and nothing at all. Both stored items are expected for each of them.
    const char* counts[] = {"2147483647", "9999999999999", "-9999999999999", "-7", "abc", "12x", ""};
    for (const char* count : counts) {
        testsupport::TempDir dir;
        const std::string file = dir.file("list.ini");
        {
            // The block closes the stream, so the whole file is on disk before the list box reads
            // it.
            std::ofstream f(file);
            f << "[Angles]\nItemCount=" << count << "\nItem1=a\nItem2=b\n";
        }
        ExpectPasses(
            [&]() -> std::string {
                auto* list = new TEditListBox(form);
                list->SetParent(form);
                list->Persist.Enable = true;
                list->Persist.Key = file;
                list->Persist.Section = "Angles";
                list->LoadPersist();
                const int n = list->Items().Count();
                if (n != 2) return "loaded " + std::to_string(n) + " items";
                if (list->Items().Get(0) != "a" || list->Items().Get(1) != "b") return "other items";
                return "";
            },
            std::string("ItemCount=") + count);
    }
}
