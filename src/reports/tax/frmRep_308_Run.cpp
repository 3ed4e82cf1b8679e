// The sheet of the recalculation from 2008.

#include "frmRep_308.h"

#include "MonthlyTax.h"
#include "RecalcSheet.h"

using namespace recalcsheet;

void frmRep_308::WriteEmployeeRow(Run &st)
{
    const int days = WriteEmployeeAmounts(st);
    const monthlytax::Tax2008 tax = monthlytax::CalcTaxWithSubsidy2008(st.amounts[2], st.tariffs[0], st.tariffs[1], days);
    WriteBalance(st, tax.isr - tax.subsidy);
    PutCell(st.row, 18, tax.isr);
    PutCell(st.row, 19, -tax.subsidy);
    MarkWithoutDays(st, days, QStringLiteral("Impuesto y Subsidio"));
}

void frmRep_308::WriteSheetHeader(const Run &st)
{
    WriteRecalcSheetHeader(st, QString(),
                           QStringLiteral("Cod\\Empleado\\Ingreso\\Baja\\Edo\\Días\\Perc Total\\Gravado\\Exento\\ISPT Ret\\Sub Empleo Ent\\ISPT Cal\\Sub Empleo Cal\\")
                               + QStringLiteral("Dif ISPT\\Dif Sub Empleo\\ISR Contra\\ISR Favor\\Imp A/Sub\\Sub Empleo Acreditado\\RFC\\CURP\\Periodo\\"));
}
