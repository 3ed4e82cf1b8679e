#pragma once
// One test class per file, many files per executable: a file registers its class with
// one of the macros below (in place of QTEST_MAIN and its kin) and the shared main in
// TestMain.cpp runs the class named on the command line, alone in its process, with
// the application type the class asked for.

#include <QTest>

#include <memory>
#include <type_traits>

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

namespace VireldoTest {

using Runner = int (*)(int argc, char **argv);

// Returns a value only so that registration can initialise a static.
bool registerClass(const char *className, const char *file, Runner run);

template <class TestObject, class App>
int runClass(int argc, char **argv, const char *file)
{
    QTest::Internal::callInitMain<TestObject>();
    std::unique_ptr<std::conditional_t<std::is_void_v<App>, QCoreApplication, App>> app;
    if constexpr (!std::is_void_v<App>) {
        app = std::make_unique<App>(argc, argv);
        app->setAttribute(Qt::AA_Use96Dpi, true);
    }
    TestObject tc;
    QTest::setMainSourcePath(file);
    return QTest::qExec(&tc, argc, argv);
}

} // namespace VireldoTest

// What QTEST_MAIN would have made in this file: widgets, GUI or core application.
#if defined(QT_WIDGETS_LIB)
#define VIRELDO_TEST_DEFAULT_APP QApplication
#elif defined(QT_GUI_LIB)
#define VIRELDO_TEST_DEFAULT_APP QGuiApplication
#else
#define VIRELDO_TEST_DEFAULT_APP QCoreApplication
#endif

#define VIRELDO_TEST_CONCAT_(a, b) a##b
#define VIRELDO_TEST_CONCAT(a, b) VIRELDO_TEST_CONCAT_(a, b)

// The class runs under an application of type App (void: no application at all).
#define VIRELDO_TEST_MAIN_WITH_APP(TestObject, App)                                                     \
    namespace {                                                                                         \
    [[maybe_unused]] const bool VIRELDO_TEST_CONCAT(vireldoTestRegistered, __LINE__) =                  \
        VireldoTest::registerClass(#TestObject, __FILE__, [](int argc, char **argv) {                   \
            return VireldoTest::runClass<TestObject, App>(argc, argv, __FILE__);                        \
        });                                                                                             \
    }

#define VIRELDO_TEST_MAIN(TestObject) VIRELDO_TEST_MAIN_WITH_APP(TestObject, VIRELDO_TEST_DEFAULT_APP)
#define VIRELDO_TEST_GUILESS_MAIN(TestObject) VIRELDO_TEST_MAIN_WITH_APP(TestObject, QCoreApplication)
#define VIRELDO_TEST_APPLESS_MAIN(TestObject) VIRELDO_TEST_MAIN_WITH_APP(TestObject, void)
