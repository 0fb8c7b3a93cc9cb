#pragma once
// Places where an INI file cannot be written, for root too (the writer goes by mode bits),
// each with the file that was there before, so a test can check it is left byte for byte.

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "support/TestSupport.h"

namespace testsupport {

class RefusedIniPlaces {
public:
    struct Place {
        std::string what;   // names the case in failure messages
        std::string path;   // the INI file to write
        std::string cause;  // part of the reason the writer gives
    };

    // What the files that are there hold before the write.
    static constexpr const char* kOldText = "[Kept]\r\nValue=1\r\n";

    RefusedIniPlaces() : dir_("refused-ini")
    {
        const std::string readOnly = dir_.file("read-only.ini");
        Write(readOnly);
        ::chmod(readOnly.c_str(), 0444);
        lockedDir_ = dir_.file("locked");
        ::mkdir(lockedDir_.c_str(), 0755);
        const std::string inLocked = lockedDir_ + "/settings.ini";
        Write(inLocked);
        ::chmod(lockedDir_.c_str(), 0555);
        const std::string plain = dir_.file("plain.txt");
        Write(plain);
        places_ = {
            {"a read-only file", readOnly, "the file is read-only"},
            {"a file in a read-only folder", inLocked, "its folder is read-only"},
            {"a folder", dir_.str(), "it is a folder"},
            {"a path below a regular file", plain + "/settings.ini", "Not a directory"},
        };
    }
    ~RefusedIniPlaces() { ::chmod(lockedDir_.c_str(), 0755); }
    RefusedIniPlaces(const RefusedIniPlaces&) = delete;
    RefusedIniPlaces& operator=(const RefusedIniPlaces&) = delete;

    const std::vector<Place>& Places() const { return places_; }
    // A writable file holding kOldText, for a write refused for what it holds.
    std::string WritableFile(const std::string& name) const
    {
        const std::string path = dir_.file(name);
        Write(path);
        return path;
    }

private:
    static void Write(const std::string& path) { std::ofstream(path, std::ios::binary) << kOldText; }

    TempDir dir_;
    std::string lockedDir_;
    std::vector<Place> places_;
};

// save() must throw EInOutError "Unable to write to <path>. <a reason naming the cause>"
// and leave what is at the path as it was.
template <class Save>
void ExpectUnableToWrite(const RefusedIniPlaces::Place& p, Save&& save)
{
    const std::string before = FileBytes(p.path);
    try {
        save();
        ADD_FAILURE() << p.what << ": the refused save was not reported";
    } catch (const base::EInOutError& e) {
        const std::string m = e.what();
        EXPECT_EQ(m.rfind("Unable to write to " + p.path + ". ", 0), 0u) << p.what << ": " << m;
        EXPECT_NE(m.find(p.cause), std::string::npos) << p.what << ": " << m;
    }
    EXPECT_EQ(FileBytes(p.path), before) << p.what;
}

}  // namespace testsupport
