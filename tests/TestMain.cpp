// The main of every grouped test executable (see TestMain.h and tests/README.md).
//   tst_core tst_database [QTest options]   runs one class, chosen by its file name
//   tst_core TstDatabase [QTest options]    ... or by its class name
//   tst_core --list                         names the classes
//   tst_core [QTest options]                runs every class, each in its own process
#include "TestMain.h"

#include "TieOrder.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Entry {
    std::string className;
    std::string fileStem; // "tst_database" for .../tst_database.cpp
    VireldoTest::Runner run;
};

std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

std::string stemOf(const char *file)
{
    std::string name(file);
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Each class gets a fresh process, as it would with a main of its own: its own
// application type, no state left over from another class.
int runEachInItsOwnProcess(int argc, char **argv)
{
    int failed = 0;
    for (const Entry &e : registry()) {
        std::vector<char *> args{argv[0], const_cast<char *>(e.fileStem.c_str())};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0
            || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++failed;
            std::fprintf(stderr, "FAILED: %s (%s)\n", e.className.c_str(), e.fileStem.c_str());
        }
    }
    std::fprintf(stderr, "%zu classes, %d failed\n", registry().size(), failed);
    return failed == 0 ? 0 : 1;
}

} // namespace

bool VireldoTest::registerClass(const char *className, const char *file, Runner run)
{
    for (const Entry &e : registry()) {
        if (e.className == className || e.fileStem == stemOf(file)) {
            std::fprintf(stderr, "Test class %s (%s) is registered twice\n", className, file);
            std::abort();
        }
    }
    registry().push_back({className, stemOf(file), run});
    return true;
}

int main(int argc, char **argv)
{
    // scripts/test runs the suite a second time with the stand-in giving unordered rows in
    // another order than SQLite's own: a result whose order matters then needs its ORDER BY.
    if (qEnvironmentVariableIntValue("VIRELDO_TEST_REVERSED_ORDER") != 0)
        sql::TestRowOrder::setReversedOrder(true);
    // Both passes: the stand-in refuses a statement whose rows tie on its ORDER BY and differ in
    // what it selects, whatever order they were stored in. Only the tests switch it on.
    sql::TestRowOrder::setTieCheck(true);
    const auto &entries = registry();
    if (entries.empty()) {
        std::fprintf(stderr, "No test class is registered in this program\n");
        return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
        for (const Entry &e : entries)
            std::printf("%s %s\n", e.fileStem.c_str(), e.className.c_str());
        return 0;
    }
    if (argc > 1) {
        for (const Entry &e : entries) {
            if (e.className == argv[1] || e.fileStem == argv[1]) {
                argv[1] = argv[0]; // the class's own arguments follow the program name
                return e.run(argc - 1, argv + 1);
            }
        }
    }
    if (entries.size() == 1)
        return entries.front().run(argc, argv);
    if (argc > 1 && argv[1][0] != '-') {
        std::fprintf(stderr, "No test class %s here; --list names them\n", argv[1]);
        return 2;
    }
    return runEachInItsOwnProcess(argc, argv);
}
