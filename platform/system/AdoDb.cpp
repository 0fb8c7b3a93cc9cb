// Record sets through the database helper process (korvelo-odbc), which holds the ODBC
// driver manager (unixODBC) and the driver.
#include "platform/system/AdoDb.h"

#include "base/Checked.h"
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "base/ScopeGuard.h"
#include "platform/Types.h"
#include "platform/system/DbWire.h"

// Runs queries in a helper process and hands their rows over one at a time. A connection starts
// the helper with one end of a socket pair and exchanges tagged frames with it; the process, the
// socket and the number of the streaming result live in a Handles object that record sets share.
// One result streams at a time: opening a record set drains whatever is left of another, whose
// next fetch then raises. Each request must be followed by reading its answer, or the frames fall
// out of step.
extern char** environ;

namespace platform {

namespace wire = dbwire;

namespace {

const char kHelperName[] = "korvelo-odbc";

// Beside the program first (an installed program), then where the build put it.
std::string HelperPath()
{
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string dir(self, size_t(n));
        dir.erase(dir.rfind('/') + 1);
        const std::string beside = dir + kHelperName;
        if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
#ifdef KORVELO_ODBC_HELPER
    if (::access(KORVELO_ODBC_HELPER, X_OK) == 0) return KORVELO_ODBC_HELPER;
#endif
    throw EDatabaseError(std::string("The database helper ") + kHelperName + " is not installed beside the program");
}

}  // namespace

// Held jointly by the connection and its open record sets. After the connection closes, a record
// set may still hold it, with fd at -1, and its calls raise the text in death.
struct TAdoConnection::Handles {
    pid_t pid = -1;
    int fd = -1;
    bool connected = false;
    long streams = 0;    // results begun so far
    long streaming = 0;  // the result whose records are still coming, or 0
    std::string death;   // why the helper ended, once it has
    int timeLimit = 0;   // seconds to wait for an answer

    ~Handles() { Shutdown(); }

    // The helper holds nothing to be saved: it is ended at once.
    void Shutdown()
    {
        // May run repeatedly, since each step checks or resets its own field. The wait after the
        // kill reaps the child, which would otherwise stay behind as a zombie.
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        pid = -1;
        connected = false;
        // A reason recorded earlier, such as a timeout, is kept.
        if (death.empty()) death = "The connection is closed";
    }

    void Start()
    {
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
            throw EDatabaseError(std::string("Cannot start the database helper: ") + std::strerror(errno));
        // The helper's end must not already sit on its fixed descriptor, or dup2 keeps
        // close-on-exec set.
        int child = sv[1];
        if (child <= wire::kHelperFd) {
            child = ::fcntl(sv[1], F_DUPFD_CLOEXEC, wire::kHelperFd + 1);
            ::close(sv[1]);
        }
        // This process must drop its copy of the helper's end on every path; while it stayed open,
        // the helper's death would not show as end of stream.
        base::ScopeExit closeChild([child] {
            if (child >= 0) ::close(child);
        });
        // Stored in the member before anything below can throw, so the destructor closes it.
        fd = sv[0];
        // A driver stuck on a file (a FIFO, a dead network share) must not hold the caller.
        const timeval limit{timeLimit, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        // Looked up before the file actions are initialised, because it can throw and they need an
        // explicit destroy.
        const std::string path = HelperPath();
        // The driver's own messages go nowhere.
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        // The copy made by dup2 has no close-on-exec flag, so it survives into the helper while
        // the socket's other descriptors are closed there.
        posix_spawn_file_actions_adddup2(&fa, child, wire::kHelperFd);
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        // posix_spawn returns its error number instead of setting errno.
        const int e = child < 0 ? errno : ::posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        if (child < 0 || e != 0) {
            pid = -1;
            throw EDatabaseError("Cannot start the database helper " + path + ": " + std::strerror(e));
        }
    }

    // Why the helper stopped answering; it is gone after this.
    std::string Died()
    {
        // The first cause found stays the answer for all later calls, and the child is waited for
        // only once.
        if (!death.empty()) return death;
        if (fd >= 0) ::close(fd);
        fd = -1;
        int status = 0;
        pid_t r = -1;
        while (pid > 0 && (r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        pid = -1;
        // A driver that dies of a segmentation fault is reported as signal 11 here.
        if (r > 0 && WIFSIGNALED(status))
            death = "The database driver crashed (signal " + std::to_string(WTERMSIG(status)) + ", " +
                    std::string(::strsignal(WTERMSIG(status))) + "); the file may be damaged";
        else if (r > 0 && WIFEXITED(status))
            death = "The database helper stopped (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
        else
            death = "The database helper stopped answering";
        connected = false;
        return death;
    }

    void Send(char tag, const std::string& payload)
    {
        if (fd < 0 || !wire::SendFrame(fd, tag, payload)) throw EDatabaseError(Died());
    }

    void Receive(char& tag, std::string& payload)
    {
        // Cleared first because an end of stream sets no errno, and a stale EAGAIN would then pass
        // for a timeout.
        errno = 0;
        if (fd >= 0 && wire::RecvFrame(fd, tag, payload)) return;
        if (fd >= 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Set before Shutdown, which fills in a reason only when there is none; Died then
            // returns this text.
            death = "The database driver gave no answer within " + std::to_string(timeLimit) +
                    " seconds; the file may be a pipe or a device, or out of reach";
            Shutdown();
        }
        throw EDatabaseError(Died());
    }

    // Reads what is left of the current result.
    void Drain()
    {
        char tag = 0;
        std::string payload;
        // Any frame other than a row ends the result, an error included, so a failure in the
        // skipped part is not reported.
        while (streaming) {
            Receive(tag, payload);
            if (tag != wire::kRow) streaming = 0;
        }
    }
};

TAdoConnection::TAdoConnection() = default;
TAdoConnection::~TAdoConnection() = default;

void TAdoConnection::Open(const std::string& ConnectionString)
{
    Close();
    auto h = std::make_shared<Handles>();
    // At least one second, because a receive timeout of zero means waiting without limit.
    h->timeLimit = std::max(1, TimeLimit);
    h->Start();
    h->Send(wire::kConnect, AnsiToUtf8(ConnectionString));
    char tag = 0;
    std::string reply;
    h->Receive(tag, reply);
    if (tag == wire::kFailed) throw EDatabaseError(Utf8ToAnsi(reply));
    if (tag != wire::kConnected) throw EDatabaseError("The database helper gave an unexpected answer");
    h->connected = true;
    // Kept only once the helper has confirmed the connection. On any throw above, the local
    // pointer is the last owner, and its destructor ends the helper.
    h_ = std::move(h);
}

void TAdoConnection::Close()
{
    // Record sets still open on the connection end with it.
    if (h_) h_->Shutdown();
    h_.reset();
}

bool TAdoConnection::Connected() const { return h_ && h_->connected; }

TAdoRecordSet::TAdoRecordSet() = default;
TAdoRecordSet::~TAdoRecordSet() { Close(); }

void TAdoRecordSet::Open(const std::string& Source)
{
    // Finishes this set's own earlier result first, even if it came from a different connection.
    Close();
    if (!ActiveConnection || !ActiveConnection->Connected())
        throw EDatabaseError("The record set has no open connection");
    const std::shared_ptr<TAdoConnection::Handles> h = ActiveConnection->h_;
    h->Drain();  // another record set's result
    h->Send(wire::kQuery, AnsiToUtf8(Source));
    char tag = 0;
    std::string reply;
    h->Receive(tag, reply);
    if (tag == wire::kFailed) throw EDatabaseError(Utf8ToAnsi(reply));
    wire::Reader in(reply);
    std::int64_t rows = -1;
    std::uint32_t n = 0;
    // The count is checked against the reply's length before it sizes the vector, so a corrupt
    // number cannot ask for a huge allocation.
    if (tag != wire::kHeader || !in.I64(rows) || !in.U32(n) || n > reply.size())
        throw EDatabaseError("The database helper gave an unexpected answer");
    std::vector<TAdoField> fields(n);
    for (TAdoField& f : fields) {
        std::string name;
        if (!in.Str(name)) throw EDatabaseError("The database helper gave an unexpected answer");
        f.Name = Utf8ToAnsi(name);
    }
    // Numbers start at 1, which leaves 0 free to mean that nothing is streaming. Members change
    // only from here on, after the header has been read in full.
    h->streaming = ++h->streams;
    s_ = h;
    stream_ = h->streaming;
    fields_ = std::move(fields);
    recordCount_ = rows >= 0 && rows <= LONG_MAX ? long(rows) : -1;
    eof_ = false;
    // Loads the first record; for a result without rows this sets eof_ at once, with the field
    // names still available.
    Fetch();
}

void TAdoRecordSet::Fetch()
{
    // The number no longer matches once another record set has drained this result or begun its
    // own.
    if (s_->streaming != stream_) {
        eof_ = true;
        throw EDatabaseError("The record set's connection has begun another query");
    }
    char tag = 0;
    std::string payload;
    {
        // When receiving fails, the result is marked as ended, so that Close does not try to drain
        // a stream that is gone.
        base::ScopeFail lost([this] {
            eof_ = true;
            s_->streaming = 0;
        });
        s_->Receive(tag, payload);
    }
    if (tag != wire::kRow) {
        eof_ = true;
        s_->streaming = 0;
        if (tag == wire::kEnd) return;
        if (tag == wire::kFailed) throw EDatabaseError(Utf8ToAnsi(payload));
        throw EDatabaseError("The database helper gave an unexpected answer");
    }
    wire::Reader in(payload);
    for (TAdoField& f : fields_) {
        std::uint8_t null = 0;
        std::string value;
        if (!in.U8(null) || !in.Str(value)) {
            eof_ = true;
            // A malformed row spoils only this result: its remaining frames are read off so the
            // next query starts at its own answer.
            s_->Drain();
            throw EDatabaseError("The database helper gave an unexpected answer");
        }
        f.Value = null ? std::string() : Utf8ToAnsi(value);
        f.ActualSize = null ? 0 : int(value.size());
    }
}

void TAdoRecordSet::MoveNext()
{
    if (!s_ || eof_) throw EDatabaseError("The record set has no current record");
    Fetch();
}

void TAdoRecordSet::Close()
{
    // The rest of an unfinished result is read and dropped, so that the connection can
    // run the next query.
    if (s_ && s_->streaming == stream_ && s_->streaming) {
        // Close also runs from the destructor, where an escaping exception would end the program;
        // a lost connection has nothing left to drain anyway.
        try {
            s_->Drain();
        } catch (const EDatabaseError&) {
        }
    }
    s_.reset();
    stream_ = 0;
    fields_.clear();
    recordCount_ = -1;
    eof_ = true;
}

const TAdoField& TAdoRecordSet::Fields(int Index) const
{
    base::CheckIndex<base::EListError>(Index, FieldCount(), [&](int) { return std::string("Field index out of bounds"); });
    return fields_[size_t(Index)];
}

}  // namespace platform
