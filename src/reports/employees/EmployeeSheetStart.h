#pragma once

// The one sheet of the employee workbooks: the workbook cut to its first sheet,
// which is selected, named, and given the body's font size and row height.

#include "XlGlobals.h"

#include <QString>

inline void StartSingleSheet(const QString &name, double fontSize, double rowHeight)
{
    while (gXlBook->worksheetsCount() >= 2)
        gXlBook->deleteWorksheet(gXlBook->worksheet(gXlBook->worksheetsCount()));
    gXlSheet = gXlBook->worksheet(1);
    gXlSheet->select();
    gXlSheet->cells().font().setSize(fontSize);
    gXlSheet->cells().setRowHeight(rowHeight);
    gXlSheet->range(QStringLiteral("A1")).select();
    gXlSheet->setName(name);
}
