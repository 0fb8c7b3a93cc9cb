#pragma once
// One case in a forked child process, so that a crash, an abort or a hang is one failure of
// that case and the cases after it still run. The child runs the body and ends at once
// (_exit), without running the parent's destructors; what it says goes back through a pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

namespace testsupport {

struct ForkedResult {
    enum Kind { Passed, Failed, Crashed, Hung, NotRun } kind = NotRun;
    int signal = 0;       // for Crashed
    std::string message;  // what the body reported (Failed), or the signal's name
    bool ok() const { return kind == Passed; }
    std::string Describe() const
    {
        switch (kind) {
        case Passed: return "passed";
        case Failed: return "failed: " + message;
        case Crashed: return "crashed: " + message;
        case Hung: return "hung: " + message;
        case NotRun: return "not run: " + message;
        }
        return "?";
    }
};

// The body returns an empty string when the case holds, else what went wrong; an exception
// escaping it is a failure too. A body still running after timeoutSeconds is killed.
inline ForkedResult RunForked(const std::function<std::string()>& body, int timeoutSeconds = 10)
{
    ForkedResult r;
    int fds[2];
    if (pipe(fds) != 0) {
        r.message = std::strerror(errno);
        return r;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        r.message = std::strerror(errno);
        return r;
    }
    if (pid == 0) {
        close(fds[0]);
        std::string said;
        int code = 0;
        try {
            said = body();
            code = said.empty() ? 0 : 1;
        } catch (const std::exception& x) {
            said = std::string("exception: ") + x.what();
            code = 1;
        } catch (...) {
            said = "unknown exception";
            code = 1;
        }
        for (std::size_t at = 0; at < said.size();) {
            const ssize_t n = write(fds[1], said.data() + at, said.size() - at);
            if (n <= 0) break;
            at += std::size_t(n);
        }
        close(fds[1]);
        _exit(code);
    }
    close(fds[1]);
    std::string said;
    bool hung = false;
    for (int waited = 0;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        if (ready > 0) {
            char buf[4096];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n > 0) {
                said.append(buf, std::size_t(n));
                continue;
            }
            break;  // the child closed its end: it ended
        }
        if (ready < 0 && errno != EINTR) break;
        waited += 100;
        if (waited >= timeoutSeconds * 1000) {
            hung = true;
            kill(pid, SIGKILL);
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (hung) {
        r.kind = ForkedResult::Hung;
        r.message = "over " + std::to_string(timeoutSeconds) + " s";
    } else if (WIFSIGNALED(status)) {
        r.kind = ForkedResult::Crashed;
        r.signal = WTERMSIG(status);
        r.message = strsignal(r.signal);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        r.kind = ForkedResult::Passed;
    } else {
        r.kind = ForkedResult::Failed;
        r.message = said.empty() ? "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) : said;
    }
    return r;
}

}  // namespace testsupport
