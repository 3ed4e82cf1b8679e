// The sheet of the recalculation under the 2007 rules.

#include "frmRep_507.h"

#include "MonthlyTax.h"
#include "RecalcSheet.h"
#include "XlGlobals.h"

using namespace recalcsheet;

void frmRep_507::WriteEmployeeRow(Run &st)
{
    const int r = st.row;
    const int days = WriteEmployeeAmounts(st);
    const monthlytax::Tax2007 tax =
        monthlytax::CalcTaxWithSubsidy2007(st.amounts[2], st.tariffs[0], st.tariffs[1], days, m_pctAccreditable);
    const Currency cas = monthlytax::CalcCASFromTable(st.amounts[2], st.tariffs[2], days);
    WriteBalance(st, tax.netTax - cas);
    gXlSheet->cells(r, 18).setFormula(SignFormula(r, 15, true));
    gXlSheet->cells(r, 19).setFormula(SignFormula(r, 15, false));
    PutCell(r, 20, tax.tariffTax);
    PutCell(r, 21, tax.subsidy);
    PutCell(r, 22, tax.accreditable);
    PutCell(r, 23, tax.netTax);
    PutCell(r, 24, cas);
    MarkWithoutDays(st, days, QStringLiteral("Impuesto, Subsidio y CAS"));
}

void frmRep_507::WriteSheetHeader(const Run &st)
{
    const QString rates = QStringLiteral(" [") + QString::number(m_pctSubsidy.toDouble(), 'f', 2) + QStringLiteral("% Subsidio, ")
                          + QString::number(m_pctAccreditable.toDouble(), 'f', 2) + QStringLiteral("% Subsidio Acreditable]");
    WriteRecalcSheetHeader(st, rates,
                           QStringLiteral("Cod\\Empleado\\Ingreso\\Baja\\Edo\\Días\\Perc Total\\Gravado\\Exento\\ISPT Ret\\CAS Ent\\ISPT Cal\\CAS Cal\\Dif ISPT\\Dif CAS\\")
                               + QStringLiteral("ISR Contra\\ISR Favor\\CAS Contra\\CAS Favor\\Imp A/Subs\\Subs Total\\Subs Acreditable\\Imp A/CAS\\CAS Acr\\RFC\\CURP\\Periodo\\"));
}
