#pragma once

// Runs the employee catalogue through its window and catches what it hands
// over: the saved workbook (read back with the Excel layer's reader) and any
// log window.

#include "Controls.h"
#include "WindowHarness.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "frmRep_101.h"

#include <QTemporaryDir>

#include <memory>

struct ReportProbe
{
    QTemporaryDir out;
    QStringList handedOver;
    std::unique_ptr<XlApplication> app;
    XlWorksheet *sheet = nullptr;

    ReportProbe()
    {
        XlHandOver::setProgramFolder(out.path());
        XlHandOver::setOpener([this](const QString &path, XlWorkbook &) { handedOver << path; });
    }
    ~ReportProbe()
    {
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder(QString());
    }

    // Presses "Generar Reporte"; false when the click could not be made.
    bool run(WindowHarness &h)
    {
        handedOver.clear();
        sheet = nullptr;
        app.reset();
        if (!h.click(QStringLiteral("cmdDoReport")))
            return false;
        if (!handedOver.isEmpty()) {
            app = std::make_unique<XlApplication>();
            sheet = app->openWorkbook(handedOver.last())->worksheet(1);
        }
        return true;
    }

    QString text(int row, int col) const
    {
        const XlValue v = sheet->computedValue(row, col);
        return v.isEmpty() ? QString() : v.toString();
    }
    QString formula(int row, int col) const
    {
        XlRange r = sheet->cells(row, col);
        return r.hasFormula() ? r.formula() : QString();
    }
    int shade(int row, int col) const { return sheet->cells(row, col).interior().colorIndex(); }
    int lastRow() const { return sheet->usedArea().r2; }

    // Rows from 6 down, columns A and B: "row|A|B", a formula as "=...>value";
    // B is left out on employee rows (A holds a three-digit code).
    QStringList layout() const
    {
        QStringList rows;
        for (int r = 6; r <= lastRow(); ++r) {
            QString a = formula(r, 1);
            if (!a.isEmpty())
                a += QLatin1Char('>') + text(r, 1);
            else
                a = text(r, 1);
            const QString b = text(r, 2);
            if (a.isEmpty() && b.isEmpty())
                continue;
            const bool employee = a.size() == 3 && a.at(0) == QLatin1Char('0');
            rows << QString::number(r) + QLatin1Char('|') + a + (employee ? QString() : QLatin1Char('|') + b);
        }
        return rows;
    }
    QStringList titles() const
    {
        QStringList t;
        for (int c = 1; c <= sheet->usedArea().c2; ++c)
            t << text(4, c);
        while (!t.isEmpty() && t.last().isEmpty())
            t.removeLast();
        return t;
    }
};
