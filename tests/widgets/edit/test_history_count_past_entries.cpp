// A stored history whose count is larger than the entries the file holds loads every entry
// it holds, whatever other keys stand beside them.
#include "EditFixture.h"

#include <fstream>
#include <string>

#include "base/StringList.h"
#include "support/TestSupport.h"

using namespace edit;
using edittest::EditTest;
using edittest::Joined;

TEST_F(EditTest, AHistoryCountPastItsEntriesLosesNoEntry)
{
    const char* counts[] = {"2", "3", "5", "7", "100", "2147483647"};
    const char* besides[] = {"", "Other=1\n", "Ed=x\n", "LOOKUPDISPLAY=z\n"};
    for (const char* count : counts) {
        for (const char* beside : besides) {
            SCOPED_TRACE(std::string("LOOKUPCOUNT=") + count + " beside [" + beside + "]");
            testsupport::TempDir dir;
            {
                std::ofstream f(dir.file("edits.ini"), std::ios::binary);
                f << "[Stored]\n" << beside << "LOOKUPCOUNT=" << count
                  << "\nLOOKUPDISPL1=one\nLOOKUPDISPL2=two\nLOOKUPVAL1=1\nLOOKUPVAL2=2\n";
            }
            TExEdit* ed = HistoryEdit(10, 100, dir.file("edits.ini"), "Stored");
            ed->LoadPersist();
            EXPECT_EQ(Joined(*ed->Lookup.DisplayList), "one|two");
            EXPECT_EQ(Joined(*ed->Lookup.ValueList), "1|2");
            ed->Persistence.Enable = false;
            ed->Free();
        }
    }
}
