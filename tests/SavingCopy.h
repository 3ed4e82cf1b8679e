#pragma once

// Another copy of the program saving a file, for the tests of what one copy's save does to
// another's: the test program is given wholefile_saver's path as WHOLEFILE_SAVER.
//
// A copy started with "stop" stops itself in its turn; the test lets it go on with goOn(), which
// continues it only while it is stopped. A SIGCONT sent to a copy that is already going on may
// land while the copy ends, just as the leak check of a sanitizer build stops it to read its
// memory: it then takes away the stop that check waits for, and the copy spins for good.
// A copy never outlives its test: it is killed and reaped when its Copy goes (a failed check
// returns), and it dies with the test program (a test killed for taking too long).

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// Another copy of the program saving `text` as `path` (wholefile_saver), stopped right after its
// exchange when `stop`.
struct Copy
{
    pid_t pid = -1;
    int out = -1;
    Copy() = default;
    Copy(Copy &&other) noexcept : pid(std::exchange(other.pid, -1)), out(std::exchange(other.out, -1)) {}
    Copy &operator=(Copy &&) = delete;
    // A copy left running by a failed check is ended, not left stopped.
    ~Copy()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            ::close(out);
    }
};

// How long a copy may take to end, or to stop in its turn, before the test gives up on it (kills
// it and fails): far longer than any save takes, only so that a copy that never ends fails its
// test rather than hanging it.
constexpr int kCopyEndsWithinMs = 120000;

// The child of a fork(), before it runs `program`: it dies with the thread that started it,
// the test's, whatever ends that (SIGKILL, a timeout's abort). Safe between fork() and exec.
inline void dieWithTheTest(pid_t test)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != test)   // the test ended before the line above
        ::_exit(127);
}

// The same with wholefile_saver's third argument `mode` (null: none; "stop", "nuevo") and `env`,
// variables ("NAME=value") the copy gets beside, or in place of, the test's own.
inline Copy startCopy(const QString &path, const QByteArray &text, const char *mode, const QList<QByteArray> &env = {})
{
    Copy copy;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return copy;
    const QByteArray program(WHOLEFILE_SAVER), name = QFile::encodeName(path);
    char *args[] = {const_cast<char *>(program.constData()), const_cast<char *>(name.constData()),
                    const_cast<char *>(text.constData()), const_cast<char *>(mode), nullptr};
    QList<QByteArray> variables = env;
    for (char **e = environ; *e; ++e) {
        const QByteArray variable(*e);
        const QByteArray named = variable.left(variable.indexOf('=') + 1);
        if (std::none_of(env.begin(), env.end(), [&](const QByteArray &given) { return given.startsWith(named); }))
            variables << variable;
    }
    std::vector<char *> envp;
    for (QByteArray &v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const pid_t test = ::getpid();
    copy.pid = ::fork();
    if (copy.pid == 0) {
        dieWithTheTest(test);
        if (::dup2(pipeEnds[1], 1) < 0)
            ::_exit(127);
        ::execve(args[0], args, envp.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (copy.pid < 0)
        ::close(pipeEnds[0]);
    else
        copy.out = pipeEnds[0];
    return copy;
}

inline Copy startCopy(const QString &path, const QByteArray &text, bool stop)
{
    return startCopy(path, text, stop ? "stop" : nullptr);
}

// The state the system gives a process (/proc/PID/stat): 'T' stopped by a signal, 't' stopped
// by a tracer (a sanitizer's leak check), 'Z' ended, '?' not known.
inline char stateOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    // "PID (NAME) STATE ...": the name may hold spaces and parentheses, the state follows the last.
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && end + 2 < line.size() ? line[end + 2] : '?';
}

// Lets a copy stopped in its turn go on, only while it is stopped by its own signal: once it goes
// on nothing stops it again but a tracer, whose stop a SIGCONT would take away. True if it was
// continued.
inline bool goOn(const Copy &copy)
{
    return copy.pid > 0 && stateOf(copy.pid) == 'T' && ::kill(copy.pid, SIGCONT) == 0;
}

// What the copy said, once it ended. A copy that has not ended within kCopyEndsWithinMs is
// killed, and what it said is followed by a line saying so, which no check takes for an answer.
inline QString endOf(Copy &copy)
{
    QByteArray said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCopyEndsWithinMs);
    const auto msLeft = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    };
    bool ended = false;
    char buffer[512];
    while (copy.out >= 0 && msLeft() > 0) {
        pollfd readable = {copy.out, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(msLeft()));
        if (ready <= 0) {
            if (ready < 0 && errno != EINTR)
                break;
            continue;
        }
        const ssize_t n = ::read(copy.out, buffer, sizeof buffer);
        if (n > 0)
            said.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    if (copy.out >= 0)
        ::close(std::exchange(copy.out, -1));
    const pid_t pid = std::exchange(copy.pid, -1);
    for (int pauseUs = 100; pid > 0 && !ended && msLeft() > 0; pauseUs = std::min(pauseUs * 2, 20000)) {
        const pid_t seen = ::waitpid(pid, nullptr, WNOHANG);
        ended = seen == pid || (seen < 0 && errno != EINTR);
        if (!ended)
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
    }
    if (pid > 0 && !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        said += "\n(the copy did not end; killed)";
    }
    return QString::fromUtf8(said);
}

// Started by startCopy(..., true): waits until the copy stopped itself in its turn. A copy that
// ended instead (then reaped: its Copy has no process left), or did neither within
// kCopyEndsWithinMs, is not.
inline bool stoppedInItsTurn(Copy &copy)
{
    if (copy.pid <= 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCopyEndsWithinMs);
    for (int pauseUs = 100; std::chrono::steady_clock::now() < deadline; pauseUs = std::min(pauseUs * 2, 20000)) {
        int status = 0;
        const pid_t seen = ::waitpid(copy.pid, &status, WUNTRACED | WNOHANG);
        if (seen == copy.pid) {
            if (!WIFSTOPPED(status))
                copy.pid = -1;
            return WIFSTOPPED(status);
        }
        if (seen < 0 && errno != EINTR)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
    }
    return false;
}
