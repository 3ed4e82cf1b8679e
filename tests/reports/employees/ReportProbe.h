#pragma once

// The saved workbook of the employee catalogue and the layout of its rows.

#include "Controls.h"
#include "WorkbookProbe.h"
#include "frmRep_101.h"

struct ReportProbe : WorkbookProbe
{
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
    QStringList titles() const { return WorkbookProbe::titles(4); }
};
