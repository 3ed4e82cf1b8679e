#include "DemoGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vireldo-demo"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the demo payroll stand-in (SQLite files) into a folder."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder to write the stand-in into."),
                                 QStringLiteral("FOLDER"));
    const QCommandLineOption big(QStringLiteral("big"),
                                 QStringLiteral("Big mode: 5,000 employees and two exercises of weekly payroll."));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed (default 1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    // Written by the settings coder later; accepted now so that scripts/run keeps working.
    const QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("Not implemented yet; ignored."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption source(QStringLiteral("source"), QStringLiteral("Not implemented yet; ignored."),
                                    QStringLiteral("SOURCE"));
    parser.addOptions({out, big, seed, settings, source});
    parser.process(app);

    if (!parser.isSet(out)) {
        if (parser.isSet(settings))
            return 0;
        std::fprintf(stderr, "vireldo-demo: --out FOLDER is required\n");
        return 2;
    }
    bool ok = false;
    const quint32 seedValue = parser.value(seed).toUInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "vireldo-demo: --seed takes a whole number\n");
        return 2;
    }
    demo::GeneratorOptions options;
    options.folder = parser.value(out);
    options.big = parser.isSet(big);
    options.seed = seedValue;
    try {
        QElapsedTimer timer;
        timer.start();
        const demo::GeneratorReport report = demo::generateDemo(options);
        std::printf("%s", qPrintable(report.summary()));
        std::printf("Generated in %.1f s\n", timer.elapsed() / 1000.0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vireldo-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
