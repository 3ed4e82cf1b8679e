#pragma once

// The vacation loader's window as a clerk drives it: the workbook saved where the clerk
// keeps it, and "Procesar" through to the log window.

#include "VacationFixture.h"

#include "WindowHarness.h"

#include <QTest>

// A workbook of rows saved where the user keeps it.
inline QString SaveWorkbook(const QString &path, const QList<QList<XlValue>> &rows)
{
    XlApplication app;
    XlWorkbook *wb = app.addWorkbook();
    FillSheet(*wb->worksheet(1), rows);
    wb->saveAs(path);
    return path;
}

// Clicks "Procesar" and returns the log window's text.
inline QString RunLoader(WindowHarness &w, UiHookScope &hooks, QString *title = nullptr)
{
    QString shown;
    hooks.driveNextModal([&shown, title](WindowHarness &log) {
        shown = log.text(QStringLiteral("txtBitaco"));
        if (title)
            *title = log.window()->windowTitle();
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    if (!w.click(QStringLiteral("cmdDoReport")))
        return QStringLiteral("<no run>");
    return shown;
}
