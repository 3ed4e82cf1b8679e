// The sheet of the recalculation from 2008.

#include "frmRep_308.h"

#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "MonthlyTax.h"
#include "RecalcSheet.h"
#include "XlGlobals.h"

using namespace recalcsheet;

namespace {
constexpr int kLastCol = 22;
}

void frmRep_308::WriteEmployeeRow(Run &st)
{
    const int r = st.row;
    WriteEmployeeIdentity(st, 20);
    for (int c = 7; c <= 11; ++c)
        PutAmount(r, c, st.amounts[c - 6]);

    const int days = EmployeeDays(st);
    const monthlytax::Tax2008 tax = monthlytax::CalcTaxWithSubsidy2008(st.amounts[2], st.tariffs[0], st.tariffs[1], days);
    const Currency net = tax.isr - tax.subsidy;
    PutAmount(r, 12, net > Currency() ? net : Currency());
    PutAmount(r, 13, net < Currency() ? net : Currency());
    gXlSheet->cells(r, 14).setFormula(DifferenceFormula(r, 12, 13, 10, true));
    gXlSheet->cells(r, 15).setFormula(DifferenceFormula(r, 12, 13, 11, false));
    gXlSheet->cells(r, 16).setFormula(SignFormula(r, 14, true));
    gXlSheet->cells(r, 17).setFormula(SignFormula(r, 14, false));
    PutAmount(r, 18, tax.isr);
    PutAmount(r, 19, -tax.subsidy);
    MarkWithoutDays(st, days, QStringLiteral("Impuesto y Subsidio"));
}

void frmRep_308::WriteSheetHeader(const Run &st)
{
    UseFirstSheetOnly(8, 15);
    const QString year = QStringLiteral("%1").arg(exercise(), 4, 10, QLatin1Char('0'));
    gXlSheet->setName(QStringLiteral("Re-Cálculo Anual ") + year);
    const QString title = QStringLiteral("Re-Cálculo ISPT, Retenido contra Calculado (") + st.tableNames[0] + QStringLiteral(", ")
                          + st.tableNames[1] + QStringLiteral("), Ejercicio ") + year;
    const QStringList captions =
        (QStringLiteral("Cod\\Empleado\\Ingreso\\Baja\\Edo\\Días\\Perc Total\\Gravado\\Exento\\ISPT Ret\\Sub Empleo Ent\\ISPT Cal\\Sub Empleo Cal\\")
         + QStringLiteral("Dif ISPT\\Dif Sub Empleo\\ISR Contra\\ISR Favor\\Imp A/Sub\\Sub Empleo Acreditado\\RFC\\CURP\\Periodo\\"))
            .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    static const double widths[kLastCol] = {5, 30, 10, 10, 3, 6, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 14, 17, 12};
    for (int c = 1; c <= kLastCol; ++c) {
        const bool text = c <= 5 || c >= 20;
        const QString format = text ? QString() : c <= 7 ? F1() : F2();
        FormatColumn(c, widths[c - 1], text, format, false, c == 5, 0, false, captions.value(c - 1), 4);
    }
    int row = 3;
    WriteReportTitles(4, 5, 3, 14, title, 12, SheetSubtitle(st), 12, kLastCol, false, row, true, 0);
    SelectCells(1, 1);
}
