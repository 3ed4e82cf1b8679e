// Preloaded (LD_PRELOAD) into wholefile_saver, or into a test run again in a process of its own,
// by the tests that read what a save asks of the system: every move of a name and every sync is
// appended, in the order made, to the file named by VIRELDO_CALL_LOG, a line each, its fields
// split by tabs and its last the call's result (0, or the error number).
// VIRELDO_FAIL_FOLDER_SYNC=EIO (or EINVAL) makes the sync of a folder or of a whole file system
// fail so, as a failing disk (or a file system that syncs no folder) answers.
// VIRELDO_NO_RENAME_FLAGS=1 answers renameat2() with flags EINVAL, as file systems without them do.
// VIRELDO_SLOW_MOVES=<ms> makes every move or link onto a name that is not one of the save's own
// (".~vireldo-…") wait that long first, as a slow network folder does.
// VIRELDO_FAIL_ASIDE_MOVES=EIO fails every move or link from one of the save's temporary names
// (".~vireldo-…tmp") to another, as a disk that cannot take a new name answers.
// A slow disk: VIRELDO_HOLD_FOLDER_SYNC=FILE holds the sync of a folder or of a whole file system,
// and VIRELDO_HOLD_FILE_SYNC=FILE that of a file, while FILE exists: the call first logs "held",
// its kind and its name, so that a test knows the save is in that sync, and goes on once the test
// removed FILE (or after VIRELDO_HOLD_MAX_MS, two minutes unless said). VIRELDO_SLOW_FOLDER_SYNC_MS=N
// makes the sync of a folder or of a file system take N ms more, for a measure by hand.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

template <typename Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string nameOf(int handle)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", handle);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string("?");
}

std::string pathAt(int folder, const char *path)
{
    if (path == nullptr)
        return "?";
    if (path[0] == '/' || folder == AT_FDCWD)
        return path;
    return nameOf(folder) + "/" + path;
}

// Keeps errno as the call left it.
void note(const std::string &line, int result)
{
    const int error = errno;
    if (const char *log = std::getenv("VIRELDO_CALL_LOG")) {
        const std::string text = line + "\t" + std::to_string(result == 0 ? 0 : error) + "\n";
        const int out = ::open(log, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (out >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(out, text.data(), text.size());
            ::close(out);
        }
    }
    errno = error;
}

int injectedSyncFailure()
{
    const char *failure = std::getenv("VIRELDO_FAIL_FOLDER_SYNC");
    if (failure == nullptr)
        return 0;
    if (std::strcmp(failure, "EIO") == 0)
        return EIO;
    if (std::strcmp(failure, "EINVAL") == 0)
        return EINVAL;
    return 0;
}

void sleepMs(long ms)
{
    timespec pause{ms / 1000, (ms % 1000) * 1000000};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// Holds the call described while the file named by `variable` exists.
void holdWhileAsked(const char *variable, const std::string &call)
{
    const int error = errno;
    const char *hold = std::getenv(variable);
    if (hold != nullptr && ::access(hold, F_OK) == 0) {
        note("held\t" + call, 0);
        const char *most = std::getenv("VIRELDO_HOLD_MAX_MS");
        const long limit = most != nullptr ? std::atol(most) : 120000;
        for (long waited = 0; waited < limit && ::access(hold, F_OK) == 0; ++waited)
            sleepMs(1);
    }
    errno = error;
}

// The sync of a folder or of a file system, slowed and held as asked.
void beforeFolderSync(const std::string &call)
{
    const int error = errno;
    if (const char *slow = std::getenv("VIRELDO_SLOW_FOLDER_SYNC_MS"))
        sleepMs(std::atol(slow));
    errno = error;
    holdWhileAsked("VIRELDO_HOLD_FOLDER_SYNC", call);
}

bool isFolder(int handle)
{
    struct stat st{};
    return ::fstat(handle, &st) == 0 && S_ISDIR(st.st_mode);
}

int failWith(int error)
{
    errno = error;
    return -1;
}

bool oneOfTheSaves(const std::string &path, const char *ending)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.rfind(".~vireldo-", 0) == 0 && (ending == nullptr || (name.size() > std::strlen(ending)
                                                                     && name.compare(name.size() - std::strlen(ending), std::string::npos, ending) == 0));
}

// Before a move or link from `from` to `to`: the wait VIRELDO_SLOW_MOVES asks for, and the error
// VIRELDO_FAIL_ASIDE_MOVES injects (0: none).
int beforeMove(const std::string &from, const std::string &to)
{
    if (const char *slow = std::getenv("VIRELDO_SLOW_MOVES"); slow != nullptr && !oneOfTheSaves(to, nullptr)) {
        const long ms = std::atol(slow);
        timespec wait{ms / 1000, (ms % 1000) * 1000000L};
        while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
    if (const char *fail = std::getenv("VIRELDO_FAIL_ASIDE_MOVES");
        fail != nullptr && std::strcmp(fail, "EIO") == 0 && oneOfTheSaves(from, ".tmp") && oneOfTheSaves(to, ".tmp"))
        return EIO;
    return 0;
}

} // namespace

extern "C" {

int rename(const char *from, const char *to)
{
    const int injected = beforeMove(pathAt(AT_FDCWD, from), pathAt(AT_FDCWD, to));
    const int result = injected ? failWith(injected) : real<int (*)(const char *, const char *)>("rename")(from, to);
    note(std::string("rename\t") + pathAt(AT_FDCWD, from) + "\t" + pathAt(AT_FDCWD, to) + "\t0", result);
    return result;
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    const int injected = beforeMove(pathAt(fromFolder, from), pathAt(toFolder, to));
    const int result = injected ? failWith(injected)
                                : real<int (*)(int, const char *, int, const char *)>("renameat")(fromFolder, from, toFolder, to);
    note("rename\t" + pathAt(fromFolder, from) + "\t" + pathAt(toFolder, to) + "\t0", result);
    return result;
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    // A move the system refuses at once is no move to wait for.
    const bool noFlags = flags != 0 && std::getenv("VIRELDO_NO_RENAME_FLAGS");
    const int injected = noFlags ? EINVAL : beforeMove(pathAt(fromFolder, from), pathAt(toFolder, to));
    const int result = injected ? failWith(injected)
                                : real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2")(
                                 fromFolder, from, toFolder, to, flags);
    note("rename\t" + pathAt(fromFolder, from) + "\t" + pathAt(toFolder, to) + "\t" + std::to_string(flags), result);
    return result;
}

int link(const char *from, const char *to)
{
    const int injected = beforeMove(pathAt(AT_FDCWD, from), pathAt(AT_FDCWD, to));
    const int result = injected ? failWith(injected) : real<int (*)(const char *, const char *)>("link")(from, to);
    note(std::string("link\t") + pathAt(AT_FDCWD, from) + "\t" + pathAt(AT_FDCWD, to), result);
    return result;
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    const int injected = beforeMove(pathAt(fromFolder, from), pathAt(toFolder, to));
    const int result = injected ? failWith(injected)
                                : real<int (*)(int, const char *, int, const char *, int)>("linkat")(fromFolder, from, toFolder, to, flags);
    note("link\t" + pathAt(fromFolder, from) + "\t" + pathAt(toFolder, to), result);
    return result;
}

int fsync(int handle)
{
    const bool folder = isFolder(handle);
    if (folder)
        beforeFolderSync("fsync\tfolder\t" + nameOf(handle));
    else
        holdWhileAsked("VIRELDO_HOLD_FILE_SYNC", "fsync\tfile\t" + nameOf(handle));
    const int injected = folder ? injectedSyncFailure() : 0;
    const int result = injected ? failWith(injected) : real<int (*)(int)>("fsync")(handle);
    note(std::string("fsync\t") + (folder ? "folder\t" : "file\t") + nameOf(handle), result);
    return result;
}

int fdatasync(int handle)
{
    if (!isFolder(handle))
        holdWhileAsked("VIRELDO_HOLD_FILE_SYNC", "fdatasync\tfile\t" + nameOf(handle));
    const int result = real<int (*)(int)>("fdatasync")(handle);
    note(std::string("fdatasync\t") + (isFolder(handle) ? "folder\t" : "file\t") + nameOf(handle), result);
    return result;
}

int syncfs(int handle)
{
    beforeFolderSync("syncfs\t" + nameOf(handle));
    const int injected = injectedSyncFailure() == EIO ? EIO : 0;
    const int result = injected ? failWith(injected) : real<int (*)(int)>("syncfs")(handle);
    note("syncfs\t" + nameOf(handle), result);
    return result;
}

} // extern "C"
