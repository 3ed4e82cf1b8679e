#pragma once

// The demo payroll instance: a realistic, seeded stand-in with two companies, for
// a person to try the program and for benchmarks.

#include <QDate>
#include <QList>
#include <QString>

namespace demo {

struct GeneratorOptions
{
    QString folder;
    bool big = false; // 5,000 employees, two exercises of weekly payroll
    int scale = 1;    // with big: the main company's employees of each type times this (memory benchmarks)
    quint32 seed = 1;
    QDate cardHiresOn = {}; // the day the newest hires joined (card registration); invalid: today
};

struct GeneratorReport
{
    struct Count
    {
        QString file;
        QString table;
        qint64 rows = 0;
    };
    struct File
    {
        QString name;
        qint64 bytes = 0;
    };
    QList<Count> counts;
    QList<File> files;
    QString summary() const;
};

// What the demo holds, for the checks that read it.
namespace demoinfo {
constexpr int kCurrentExercise = 2025;
constexpr int kPreviousExercise = 2024;
inline const char *kMainCompany = "ctMetalurgicaBajio";
inline const char *kOldCompany = "ctServiciosTapatios";
inline const char *kHistoryCompany = "ctMetalurgicaBajio2023"; // exercises 2022 and 2023 of the main company
// The day the working periods of 2025 contain.
constexpr int kWorkingMonth = 11, kWorkingDay = 20;
inline QDate workingDay() { return QDate(kCurrentExercise, kWorkingMonth, kWorkingDay); }
} // namespace demoinfo

// Writes nomGenerales.db, the company databases and the document store into
// options.folder (created when missing; files of the same names are replaced).
GeneratorReport generateDemo(const GeneratorOptions &options);

} // namespace demo
