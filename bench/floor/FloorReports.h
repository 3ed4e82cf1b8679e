#pragma once

// The reports the floor benchmark knows, each run as a clerk would run it: its
// window opened on the company, options ticked, "Generar Reporte" pressed.

#include "Stopwatch.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>

namespace floorbench {

struct FloorReport
{
    QString name;         // as given on the command line
    QString description;
    // Opens the window, sets the options and hands the run button's handler to press;
    // gives the path of a file written besides the workbook, of the Word document saved, or of
    // the folder of the documents saved (one per employee); or nothing.
    std::function<QString(const std::function<void(const std::function<void()> &click)> &press)> run;
    // A tool that only writes to the database: its floor is the SQL alone.
    bool databaseOnly = false;
    // The demo company it runs on; empty: the main company.
    QString company = {};
    // For `aborts`: the moments (ms after the press) "Abortar" is pressed at; empty: at a quarter,
    // half and three quarters of a whole run.
    QList<int> abortAtMs = {};
    // Those moments count from the start of the workbook's compressing, not from the press.
    bool abortWhileCompressing = false;
};

struct ReportOutcome
{
    Span time;            // from the button press to the saved workbook
    QString workbook;     // the saved .xlsx; empty when none was produced
    QString file;         // a file written besides it (the bank's text file), or empty
};

const QVector<FloorReport> &floorReports();
// Runs too long to be run whole, only aborted (`bench_floor aborts`).
const QVector<FloorReport> &abortOnlyReports();

// Opens the stand-in in folder on the report's demo company, runs the report and closes the
// connection; recording(true/false) brackets the run.
ReportOutcome runReport(const FloorReport &report, const QString &folder, const QString &work,
                        const std::function<void(bool)> &recording);

} // namespace floorbench
