/*
 * Keeps a session log both as lines in memory and as a text file that is emptied when opened.
 * Construction opens the file, or a fallback, and writes a header describing the system;
 * destruction adds a closing block. The writers here go through WriteLine, which stores the line
 * first, then either hands it to another log set in into_ or writes and flushes it to its own
 * file. Once the file fails, the stream's error flag stops further writes while the list keeps
 * growing.
 */
#include "core/ErrorLog.h"

#include <new>

#include <string_view>

#include "base/DateTime.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "base/SystemInfo.h"
#include "core/ProductInfo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

namespace core {

const std::string& ErrorLog::Separator() {
    static const std::string separator(66, '-');
    return separator;
}

// The two parts are joined without a separator, so the folder text has to end with its own.
ErrorLog::ErrorLog() : ErrorLog(kDefaultPath, base::UserConfigDir() + kDefaultPath) {}

ErrorLog::ErrorLog(const std::string& path, const std::string& fallbackPath) {
    // The fallback's folder is made only once the first path was refused. If both fail, the header
    // still reaches lines_.
    if (!Open(path) && !fallbackPath.empty()) {
        base::MakeParentFolder(fallbackPath);
        Open(fallbackPath);
    }
    WriteHeader();
}

bool ErrorLog::Open(const std::string& path) {
    // Read-only by its mode bits means read-only for root too.
    if (path.empty() || !base::MayWrite(path)) return false;
    // Not through a link (that would truncate whatever it names) and without waiting on a
    // FIFO; only a regular file is taken, and only then truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    // The tests run left to right with truncation last, so a file refused by an earlier one keeps
    // its contents.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags == -1 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    // From here the stream owns fd, and fclose releases both; only when fdopen fails must fd be
    // closed by hand.
    file_ = ::fdopen(fd, "w");
    if (!file_) {
        ::close(fd);
        return false;
    }
    filePath_ = path;
    return true;
}

void ErrorLog::WriteHeader() {
    WriteSeparator();
    Log(kProductName);
    Log("Logfile initialised.");
    WriteDateTime();
    WriteSeparator();
    Log("Windows System Information.");
    WriteSystemInfo();
    WriteSeparator();
}

ErrorLog::~ErrorLog() {
    if (!file_) return;
    // The closing block needs memory for its texts: with none left the log ends without it.
    try {
        // An exception leaving a destructor would end the program, and the file below must still
        // be closed.
        WriteSeparator();
        Log("Destructor called, Application shutting down.");
        WriteDateTime();
        WriteSeparator();
    } catch (const std::bad_alloc&) {
    }
    std::fclose(file_);
    file_ = nullptr;
}

// The error flag stays set until cleared, which nothing here does, so one failed write ends file
// output for good.
bool ErrorLog::IsUsable() const { return into_ ? into_->IsUsable() : file_ && !std::ferror(file_); }

// Returns 1 when the file took the line, else 0. The two texts differ where the list shows a
// shorter form, as in WriteMemoryInfo.
int ErrorLog::WriteLine(const std::string& fileText, const std::string& listText) {
    // The list keeps every line, whether the file takes it or not.
    lines_.push_back(listText);
    if (into_) return into_->WriteLine(fileText, listText);
    if (!IsUsable()) return 0;
    // Cleared so that an older error is not reported as the cause of this write's failure.
    errno = 0;
    std::fwrite(fileText.data(), 1, fileText.size(), file_);
    std::fputc('\n', file_);
    // Through to the file at once, so a crash keeps the lines that explain it.
    std::fflush(file_);
    // The results of the writes above are not looked at: the stream's flag gathers a failure of
    // any of them, the flush included.
    if (IsUsable()) return 1;
    // Said once: later writes see an unusable file and only keep their lines.
    writeError_ = errno ? std::strerror(errno) : "write error";
    const std::string notice = "ERROR: The log file " + filePath_ + " can no longer be written: " + writeError_ +
                               ". Its lines are kept in memory only.";
    lines_.push_back(notice);
    // A handler that logs from here cannot recurse: IsUsable is already false, so its line is only
    // kept.
    if (OnWriteFailed) OnWriteFailed(notice);
    return 0;
}

int ErrorLog::Log(const std::string& text) { return WriteLine(text, text); }

bool ErrorLog::WriteSeparator() { return Log(Separator()) != 0; }

bool ErrorLog::WriteDateTime() {
    return Log("Date and Time: " + base::DateTimeToStr(base::Now())) != 0;
}

std::string ErrorLog::WindowsVersionName(unsigned platformId, unsigned major, unsigned minor,
                                         unsigned build) {
    // Windows 9x puts the version in the upper half of the build number: 0x040A07CE leaves 0x07CE
    // = 1998, which with 4.10 gives "Windows 98".
    build &= 0xFFFFu;
    if (platformId == 1 && major == 4) {
        if (minor < 10) {
            if (build == 950) return "Windows 95";
            if (build >= 951 && build <= 1080) return "Windows 95 SP1";
            if (build > 1080) return "Windows 95 OSR2";
        } else if (minor == 10) {
            if (build == 1998) return "Windows 98";
            if (build >= 1999 && build <= 2182) return "Windows 98 SP1";
            if (build >= 2183) return "Windows 98 SE";
        } else if (minor == 90) {
            return "Windows ME";
        }
    } else if (platformId == 2) {
        if (major == 3 && minor == 51) return "Windows NT 3.51";
        if (major == 4 && minor == 0) return "Windows NT 4";
        if (major == 5 && minor == 0) return "Windows 2000";
        if (major == 5 && minor == 1) return "Windows XP";
    } else if (platformId == 3) {
        return "Windows CE";
    }
    return "unknown Windows version";
}

std::string ErrorLog::FreeMemoryText(std::uint64_t availPhysBytes) {
    const std::uint64_t k = availPhysBytes / 1024;
    if (k < 1000) return "< 1000 KB";
    // The remainder is padded to three digits: 1,029,120 bytes are 1005 KB, written "1,005 KB".
    // Only one comma is set, so 8388608 KB reads "8388,608 KB".
    return base::Format("%llu,%03llu KB", static_cast<unsigned long long>(k / 1000),
                        static_cast<unsigned long long>(k % 1000));
}

void ErrorLog::WriteSystemInfo() {
    base::SystemInfo info;
    if (!base::QuerySystemInfo(info)) return;
    // The name line carries what this system reports about itself.
    std::string osName = info.osName;
    if (!info.osRelease.empty()) osName += (osName.empty() ? "" : " ") + info.osRelease;
    if (!info.osPrettyName.empty()) osName += " (" + info.osPrettyName + ")";
    Log(osName);
    Log("Build Number: " + base::UIntToStr(info.buildNumber & 0xFFFFu));
    Log("UserName: " + info.userName);
    Log("ComputerName: " + info.computerName);
    WriteMemoryInfo();
    int width = 0, height = 0;
    base::GetScreenSize(width, height);
    Log("Screen Resolution = " + base::IntToStr(width) + " by " + base::IntToStr(height));
}

bool ErrorLog::WriteMemoryInfo() {
    std::uint64_t avail = 0, total = 0;
    unsigned load = 0;
    if (!base::QueryMemoryStatus(avail, total, load)) return false;
    Log("Free Memory: " + FreeMemoryText(avail));
    const std::string usage = "Memory Usage: " + base::UIntToStr(load);
    return WriteLine(usage + " %", usage) != 0;
}

bool ErrorLog::WriteOpenGLInfo() {
    // Taken before the block is written, so the result tells the state on entry, not whether these
    // lines arrived.
    const bool usable = IsUsable();
    const base::OpenGLStrings gl = base::GetOpenGLStrings();
    WriteSeparator();
    Log("OpenGL & Display Driver Properties");
    Log("OpenGL vendor: " + gl.vendor);
    Log("OpenGL renderer: " + gl.renderer);
    Log("OpenGL version: " + gl.version);
    Log("OpenGL extensions: " + gl.extensions);
    Log("GLU version: " + gl.gluVersion);
    WriteSeparator();
    return usable;
}

Result LoggedFailure(ErrorLog* log, const std::string& line) {
    if (log) log->Log(line);
    // The prefix is dropped only at the very start: "ERROR: no file" is logged whole but gives the
    // reason "no file".
    constexpr std::string_view kError = "ERROR: ";
    return Result::Failure(line.rfind(kError, 0) == 0 ? line.substr(kError.size()) : line);
}

}  // namespace core
