// A name the program writes into one of its files either reads back as written or is
// refused at the write, with the name in the reason, and no file is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "HullFixtures.h"
#include "core/Appendage.h"
#include "core/ErrorLog.h"
#include "core/Hullform.h"

using namespace core;
using namespace fixtures;

namespace {

// Ten names shaped like tags, keywords or end markers, and one plain name. Each goes through both
// tests, which accept either outcome, so the list does not say which names are refused.
const std::vector<std::string> kNames = {
    "a </SECTION_NAME> b", "</HULL_NAME>", "</APPENDAGE_NAME>", "x </APPENDAGE_NAME>", "</SECTION_NAME>",
    "<SECTION_NAME>", "***END_OF_FILE***", "FRAME_NAME", "NUMBER_OF_FRAMES", "***END_OF_ORDINATES***",
    "plain name",
};

enum class Where { Appendage, Frame };

// Puts the name under test in just one of the two places, the appendage or its single frame, and
// an ordinary name in the other. A failure then points to the place whose name was mishandled.
Appendage Body(Where where, const std::string& name) {
    Appendage a;
    a.name = where == Where::Appendage ? name : "Keel";
    a.ap = 0;
    a.fp = 10;
    a.density = 1.025;
    a.InsertSection(MakeFrame(2.5, {{0, 0}, {0.5, -0.25}}, where == Where::Frame ? name : "F1"));
    return a;
}

// A substring match, so the reason may wrap the name in other words; with no lines the answer is
// false.
bool Mentions(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& l : lines)
        if (l.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(NamesWrittenReadBack, TheAppendageFileReadsBackEveryNameItWrites) {
    for (Where where : {Where::Appendage, Where::Frame}) {
        for (const std::string& name : kNames) {
            SCOPED_TRACE((where == Where::Appendage ? "appendage " : "frame ") + name);
            ScopedTempDir dir;
            Hullform writer(dir.File("w.log"));
            const std::string path = dir.File("named.app");
            // Counted after the writer is built and before the save, so that lines logged earlier
            // cannot pass for the reason of the refusal.
            const std::size_t before = writer.log.Lines().size();
            const Appendage a = Body(where, name);
            if (!a.SaveAppFile(path, &writer.log)) {
                EXPECT_FALSE(std::filesystem::exists(path));
                EXPECT_TRUE(Mentions(LinesSince(writer, before), name)) << "the refusal names the name";
                continue;
            }
            // A second Hullform does the reading, so the names compared below come from the file
            // and not from the writer's memory.
            Hullform reader(dir.File("r.log"));
            ASSERT_TRUE(reader.ImportAppFile(path)) << "a file the writer wrote is read back";
            ASSERT_EQ(reader.Appendages().size(), 1u);
            const Appendage& back = reader.Appendages()[0];
            EXPECT_EQ(back.name, a.name);
            ASSERT_EQ(back.Frames().size(), 1u);
            EXPECT_EQ(back.Frames()[0].name, a.Frames()[0].name);
        }
    }
}

TEST(NamesWrittenReadBack, TheHullFileReadsBackEveryNameItWrites) {
    for (Where where : {Where::Appendage, Where::Frame}) {
        for (const std::string& name : kNames) {
            SCOPED_TRACE((where == Where::Appendage ? "appendage " : "frame ") + name);
            ScopedTempDir dir;
            Hullform hull(dir.File("w.log"));
            hull.AppendAppendage(Body(where, name));
            const std::string path = dir.File("named.hll");
            const std::size_t before = hull.log.Lines().size();
            if (!hull.SaveHullFile(path)) {
                EXPECT_FALSE(std::filesystem::exists(path));
                EXPECT_TRUE(Mentions(LinesSince(hull, before), name)) << "the refusal names the name";
                continue;
            }
            Hullform back(dir.File("r.log"));
            ASSERT_TRUE(back.OpenHullFile(path));
            ASSERT_EQ(back.Appendages().size(), 1u);
            // Compared with what the hull held when it saved, so the check is on the file alone
            // and not on how AppendAppendage stored the name.
            EXPECT_EQ(back.Appendages()[0].name, hull.Appendages()[0].name);
            EXPECT_EQ(back.Appendages()[0].Frames()[0].name, hull.Appendages()[0].Frames()[0].name);
        }
    }
}
