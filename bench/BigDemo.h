#pragma once

// The big demo company for the report benchmarks: generated into folder unless a
// demo is already there, then opened on gCnn as the chosen company.

#include "DemoGenerator.h"
#include "Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

// The big demo the benchmarks measure: the same whatever day it is made (the card holders'
// hire day fixed too).
inline demo::GeneratorOptions BigDemoOptions(const QString &folder)
{
    return {.folder = folder, .big = true, .seed = 1, .cardHiresOn = demo::demoinfo::workingDay()};
}

inline void OpenBigDemo(const QString &folder)
{
    QDir().mkpath(folder);
    const QString company = QString::fromLatin1(demo::demoinfo::kMainCompany);
    if (!QFileInfo::exists(QDir(folder).filePath(company + QStringLiteral(".db")))) {
        QElapsedTimer clock;
        clock.start();
        demo::generateDemo(BigDemoOptions(folder));
        std::printf("demo generated in %.1f s\n", clock.elapsed() / 1000.0);
    }
    gCnn.Open(QStringLiteral("sqlite:") + folder);
    gCompanyDb = company;
    gCompanyName = company;
    gCnn.SetDefaultDatabase(company);
    sql::Recordset n = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM dbo.nom10001"));
    std::printf("employees in the company: %lld\n", n.Fields(0).toInt());
}

// Shows a report window and returns once its first activation has run, as when
// the user opens it.
template<class W>
void ActivateWindow(W &w)
{
    w.show();
    while (!w.firstActivationDone())
        QCoreApplication::processEvents();
}
