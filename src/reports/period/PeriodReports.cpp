#include "PeriodReports.h"

#include "ExcelCellHelpers.h"
#include "ReportRegistry.h"
#include "frmRep_201.h"
#include "frmRep_202.h"

void RegisterPeriodReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_201"), [](QWidget *parent) { return new frmRep_201(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_202"), [](QWidget *parent) { return new frmRep_202(parent); });
}

void SheetWaitNote::showHeader(int row)
{
    ShowCellWaitNote(row, 2, true, m_text, m_colour, QStringLiteral("Revisando Info Empleados"));
}

void SheetWaitNote::hideHeader(int row) { ShowCellWaitNote(row, 2, false, m_text, m_colour, QString()); }

void SheetWaitNote::showBelow(int row)
{
    m_row = row;
    ShowCellWaitNote(m_row + 2, 2, true, m_text, m_colour, QStringLiteral("Revisando Info"));
}

void SheetWaitNote::keepShowing(int row)
{
    if (m_row < 0)
        showBelow(row);
}

void SheetWaitNote::hide()
{
    if (m_row < 0)
        return;
    ShowCellWaitNote(m_row + 2, 2, false, m_text, m_colour, QString());
    m_row = -1;
}
