#pragma once
// Helpers shared by every test binary: a scratch folder of the test's own and a file's
// bytes, an environment variable set for a scope, and outside tools that the project
// installs (a missing one fails the test and names its package).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/Locale.h"

namespace testsupport {

// A fresh folder under the system's temporary folder, unique to this process and test,
// removed with everything in it when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "korvelo")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder: " + pattern);
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // The path of a file named `name` inside the folder.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The bytes of a file; "<none>" when it cannot be opened.
inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<none>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Sets (or, given nullptr, unsets) an environment variable for its lifetime; the old value,
// or its absence, comes back on destruction.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ~ScopedEnv()
    {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline bool HaveTool(const std::string& tool)
{
    return std::system(("command -v '" + tool + "' >/dev/null 2>&1").c_str()) == 0;
}

// For use at the top of a test: fails it when `tool` is not on the PATH, naming the Debian
// package that scripts/install-deps.sh installs for it.
#define REQUIRE_TOOL(tool, package)                                                                  \
    do {                                                                                             \
        if (!::testsupport::HaveTool(tool))                                                          \
            FAIL() << "outside tool '" << (tool) << "' is missing: install the Debian package '"     \
                   << (package) << "' (scripts/install-deps.sh does)";                               \
    } while (0)

// Runs a shell command and returns what it printed on standard output; rc gets its exit code.
inline std::string RunCapture(const std::string& cmd, int* rc = nullptr)
{
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) {
        if (rc) *rc = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    if (rc) *rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The user's number, date and time settings with dates day/month/year and times
// hour:minute:second, put back as they were when the object goes.
class DayMonthYearSettings {
public:
    DayMonthYearSettings() : old_(base::FormatSettings())
    {
        base::TFormatSettings f = old_;
        f.ShortDateFormat = "dd/mm/yyyy";
        f.DateSeparator = '/';
        f.LongTimeFormat = "hh:nn:ss";
        f.TimeSeparator = ':';
        base::SetFormatSettings(f);
    }
    ~DayMonthYearSettings() { base::SetFormatSettings(old_); }
    DayMonthYearSettings(const DayMonthYearSettings&) = delete;
    DayMonthYearSettings& operator=(const DayMonthYearSettings&) = delete;

private:
    base::TFormatSettings old_;
};

// GoogleTest's variables that give a process a share of the cases: a child run on one named
// case must not inherit them, or the case may fall to another share and the child run none.
inline constexpr const char* kShardVariables[] = {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"};

// This process's environment for a child that runs named cases of this binary.
inline std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool shard = false;
        for (const char* name : kShardVariables) {
            const std::size_t n = std::strlen(name);
            shard = shard || (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=');
        }
        if (!shard) env.emplace_back(*e);
    }
    return env;
}

// The same for a child forked from this process.
inline void ForgetShards()
{
    for (const char* name : kShardVariables) unsetenv(name);
}

// Runs one test of this binary again in a process of its own, with one more environment
// variable ("NAME=value"); gives its exit status, or -1 when it could not run or ended by a
// signal.
inline int RunTestInChild(const std::string& test, const std::string& variable)
{
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return -1;
    std::string exe(self, std::size_t(len));
    std::string filter = "--gtest_filter=" + test;
    std::vector<char*> argv = {exe.data(), filter.data(), nullptr};
    std::vector<std::string> env = ChildEnvironment();
    env.push_back(variable);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testsupport
