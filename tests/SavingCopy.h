#pragma once

// Another copy of the program saving a file, for the tests of what one copy's save does to
// another's: the test program is given wholefile_saver's path as WHOLEFILE_SAVER.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

inline Copy startCopy(const QString &path, const QByteArray &text, bool stop)
{
    Copy copy;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return copy;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    const QByteArray program(WHOLEFILE_SAVER), name = QFile::encodeName(path);
    char *args[] = {const_cast<char *>(program.constData()), const_cast<char *>(name.constData()),
                    const_cast<char *>(text.constData()), const_cast<char *>(stop ? "stop" : nullptr), nullptr};
    if (posix_spawn(&copy.pid, program.constData(), &actions, nullptr, args, environ) != 0)
        copy.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    copy.out = pipeEnds[0];
    return copy;
}

// What the copy said, once it ended.
inline QString endOf(Copy &copy)
{
    QByteArray said;
    char buffer[512];
    for (ssize_t n; (n = ::read(copy.out, buffer, sizeof buffer)) != 0;)
        if (n > 0)
            said.append(buffer, n);
        else if (errno != EINTR)
            break;
    ::close(std::exchange(copy.out, -1));
    ::waitpid(std::exchange(copy.pid, -1), nullptr, 0);
    return QString::fromUtf8(said);
}

// Started by startCopy(..., true): waits until the copy stopped itself in its turn.
inline bool stoppedInItsTurn(const Copy &copy)
{
    int status = 0;
    return copy.pid > 0 && ::waitpid(copy.pid, &status, WUNTRACED) == copy.pid && WIFSTOPPED(status);
}
