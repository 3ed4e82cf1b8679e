// The sheet of the recalculation under the 2007 rules.

#include "frmRep_507.h"

#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "MonthlyTax.h"
#include "RecalcSheet.h"
#include "XlGlobals.h"

using namespace recalcsheet;

namespace {
constexpr int kLastCol = 27;
}

void frmRep_507::WriteEmployeeRow(Run &st)
{
    const int r = st.row;
    WriteEmployeeIdentity(st, 25);
    for (int c = 7; c <= 11; ++c)
        PutAmount(r, c, st.amounts[c - 6]);

    const int days = EmployeeDays(st);
    const monthlytax::Tax2007 tax =
        monthlytax::CalcTaxWithSubsidy2007(st.amounts[2], st.tariffs[0], st.tariffs[1], days, m_pctAccreditable);
    const Currency cas = monthlytax::CalcCASFromTable(st.amounts[2], st.tariffs[2], days);
    const Currency balance = tax.netTax - cas;
    PutAmount(r, 12, balance > Currency() ? balance : Currency());
    PutAmount(r, 13, balance < Currency() ? balance : Currency());
    gXlSheet->cells(r, 14).setFormula(DifferenceFormula(r, 12, 13, 10, true));
    gXlSheet->cells(r, 15).setFormula(DifferenceFormula(r, 12, 13, 11, false));
    gXlSheet->cells(r, 16).setFormula(SignFormula(r, 14, true));
    gXlSheet->cells(r, 17).setFormula(SignFormula(r, 14, false));
    gXlSheet->cells(r, 18).setFormula(SignFormula(r, 15, true));
    gXlSheet->cells(r, 19).setFormula(SignFormula(r, 15, false));
    PutAmount(r, 20, tax.tariffTax);
    PutAmount(r, 21, tax.subsidy);
    PutAmount(r, 22, tax.accreditable);
    PutAmount(r, 23, tax.netTax);
    PutAmount(r, 24, cas);
    MarkWithoutDays(st, days, QStringLiteral("Impuesto, Subsidio y CAS"));
}

void frmRep_507::WriteSheetHeader(const Run &st)
{
    UseFirstSheetOnly(8, 15);
    const QString year = QStringLiteral("%1").arg(exercise(), 4, 10, QLatin1Char('0'));
    gXlSheet->setName(QStringLiteral("Re-Cálculo Anual ") + year);
    const QString title = QStringLiteral("Re-Cálculo ISPT, Retenido contra Calculado [") + QString::number(m_pctSubsidy.toDouble(), 'f', 2)
                          + QStringLiteral("% Subsidio, ") + QString::number(m_pctAccreditable.toDouble(), 'f', 2)
                          + QStringLiteral("% Subsidio Acreditable] (") + st.tableNames[0] + QStringLiteral(", ") + st.tableNames[1]
                          + QStringLiteral(", ") + st.tableNames[2] + QStringLiteral("), Ejercicio ") + year;
    const QStringList captions =
        (QStringLiteral("Cod\\Empleado\\Ingreso\\Baja\\Edo\\Días\\Perc Total\\Gravado\\Exento\\ISPT Ret\\CAS Ent\\ISPT Cal\\CAS Cal\\Dif ISPT\\Dif CAS\\")
         + QStringLiteral("ISR Contra\\ISR Favor\\CAS Contra\\CAS Favor\\Imp A/Subs\\Subs Total\\Subs Acreditable\\Imp A/CAS\\CAS Acr\\RFC\\CURP\\Periodo\\"))
            .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    static const double widths[kLastCol] = {5, 30, 10, 10, 3, 6, 10, 10, 10, 10, 10, 10, 10, 10,
                                            10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 14, 17, 12};
    for (int c = 1; c <= kLastCol; ++c) {
        const bool text = c <= 5 || c >= 25;
        const QString format = text ? QString() : c <= 7 ? F1() : F2();
        FormatColumn(c, widths[c - 1], text, format, false, c == 5, 0, false, captions.value(c - 1), 4);
    }
    int row = 3;
    WriteReportTitles(4, 5, 3, 14, title, 12, SheetSubtitle(st), 12, kLastCol, false, row, true, 0);
    SelectCells(1, 1);
}
