// The run of the pre-calculation: the annual sheets with each employee's actual
// amounts followed, in the same cell formula, by what the rest of the exercise
// should add (=123456+15000+7500).

#include "frmRep_404.h"

#include "AnnualDataSet.h"
#include "AnnualFormulas.h"
#include "AnnualSheets.h"
#include "Catalogs.h"
#include "CellValues.h"
#include "ExcelCellHelpers.h"
#include "FixedWidth.h"
#include "Globals.h"
#include "PreCalcTax.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace precalc;

namespace {

// The tables one run loads; benefits and UMA are read only with the free bonus.
struct Tables
{
    TariffTable annual, dailyTax, dailySubsidy;
    BenefitTable benefits;
    UMATable uma;
};


// An amount as a value, or with its projection appended when there is one.
void amountPlus(int row, int col, Currency actual, Currency projected)
{
    // A zero projection writes the plain value; otherwise the cell gets the actual amount plus the
    // projection as a formula.
    if (projected == Currency())
        PutCell(row, col, actual);
    else
        PutFormula(row, col, ProjectedFormula(actual, {projected}));
}

} // namespace

void frmRep_404::runReport(ReportRun &run)
{
    AnnualSelection st;
    // As in the annual window, 1 is by code and 2 by department.
    const int order = optOrden[0]->isChecked() ? 1 : 2;
    st.codeFrom = cmdCodInFi[0]->text();
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    st.exercise = m_ranges->exercise();
    st.ranges = m_ranges->ranges();
    st.concept44 = chkConcep44->isChecked();
    st.salaryColumns = true;
    const bool withBonus = chkAguiLibre->isChecked();
    // The percent is read to 4 decimals only while its box is checked, else 0.
    const Currency percent = chkSueldoPctge->isChecked()
                                 ? HeldAmount(fixedwidth::NumericValue(txtSueldoPctge->text())).rounded(4)
                                 : Currency();
    qint32 tableNumber[3];
    QString tableText[3];
    for (int i = 0; i < 3; ++i) {
        tableNumber[i] = qint32(cboTablaISPT[i]->currentData().toLongLong());
        tableText[i] = cboTablaISPT[i]->currentText();
    }

    const std::optional<AnnualDataSet> started = StartAnnualRun(run, st, cboEmpsVincu);
    if (!started)
        return;
    const AnnualDataSet &data = *started;
    const QString year = QStringLiteral("%1").arg(st.exercise, 4, 10, QLatin1Char('0'));
    const QString bonusName = withBonus ? QStringLiteral("Ag Lib ") : QString();
    QString tail = withBonus ? QStringLiteral(" [Aguinaldo Libre]") : QString();
    // A percent of 0 or less adds nothing to the title.
    if (percent > Currency())
        tail += QStringLiteral("  [Sueldo+") + FormulaNumber(percent) + QStringLiteral("%] ");
    tail += QStringLiteral(" (") + tableText[0] + QStringLiteral(" / ") + tableText[1] + QStringLiteral(" / ") + tableText[2]
            + QStringLiteral("), Ejercicio ") + year;
    AnnualSheetTitles t;
    t.sheet1 = QStringLiteral("Pre-Calc ") + bonusName + year;
    t.sheet2 = QStringLiteral("Dif ") + bonusName + year;
    t.title1 = QStringLiteral("Pre-Cálculo Anual & ISPT Retenido") + tail;
    t.title2 = QStringLiteral("Diferencias ISR") + tail;
    QStringList ranges;
    for (const PeriodRangeList::Range &r : st.ranges)
        ranges << r.description + (r.days >= 1 ? QStringLiteral(" más ") + QString::number(r.days) + QStringLiteral(" días")
                                               : QString());
    t.subtitle = ranges.join(QStringLiteral(" ; "));
    const QString codes = CodeRangeTitle(QStringLiteral("Emps"), st.codeFrom, st.codeTo);
    // The code range is added, with a leading space, only when it has text.
    if (!codes.isEmpty())
        t.subtitle += QLatin1Char(' ') + codes;
    if (!optOrden[order - 1]->text().isEmpty())
        t.subtitle += QStringLiteral("  [Orden: ") + optOrden[order - 1]->text() + QLatin1Char(']');
    WriteAnnualSheetHeader(t, {QString(), data.titles[1], data.titles[2]});
    SetCellComment(4, 7, GetEspecieConcepts());

    Tables tables;
    if (withBonus) {
        tables.benefits = LoadSeniorityTable();
        // The bonus exemption is counted in UMA; a company without the table exempts nothing.
        LoadUMATable(tables.uma);
    }
    // All three tariffs are read to 2 decimals through TableOptions.
    tables.annual = LoadTariffTable(tableNumber[0], TableOptions());
    tables.dailyTax = LoadTariffTable(tableNumber[1], TableOptions());
    tables.dailySubsidy = LoadTariffTable(tableNumber[2], TableOptions());

    AnnualSheetRun spec;
    spec.order = order;
    spec.exercise = st.exercise;
    spec.history = false;
    spec.salaryColumns = true;
    spec.wholeFavour = true;
    // The row writer handed to WriteAnnualSheets. It captures this function's locals by reference,
    // so it must only run inside the call below. For each row it computes the employee's
    // projection and writes columns 7 to 11, 19 and 20.
    spec.writeAmounts = [&](int r, const AnnualEmployee &e, const AnnualDates &d) {
        ProjectionInput in;
        in.salary = RaisedDailySalary(e.daily, percent);
        // The remaining days come from the data set's list for the employee's period type.
        in.remainingDays = RemainingDays(data.daysList, e.typeId);
        in.noProjection = d.noProjection;
        in.withBonus = withBonus;
        if (withBonus) {
            // The days the sheet counts for the row, a whole number (0 when empty).
            in.daysWorked = int(EvaluatedCell(r, 6, 0).toDouble());
            // Bonus days come from the years of service between the effective and end dates.
            in.bonusDays = SeniorityBenefitDays(d.effective, d.end, e.employeeType, tables.benefits).days;
            // The UMA in force at the employee's end date bounds the exempt bonus.
            in.uma = ValueForDate(d.end, tables.uma);
        }
        const Projection p = ProjectEmployee(in, tables.dailyTax, tables.dailySubsidy);
        // Column 7 is the total plus salary (and bonus), and column 8 the taxed amount plus salary
        // (and taxable bonus).
        PutFormula(r, 7, withBonus ? ProjectedFormula(WholeActual(e.total), {p.salary, p.bonus})
                                   : ProjectedFormula(WholeActual(e.total), {p.salary}));
        PutFormula(r, 8, withBonus ? ProjectedFormula(WholeActual(e.taxed), {p.salary, p.taxable})
                                   : ProjectedFormula(WholeActual(e.taxed), {p.salary}));
        // Without the bonus, the exempt column still gets a formula, with no projection added.
        PutFormula(r, 9, withBonus ? ProjectedFormula(WholeActual(e.exempt), {p.exempt})
                                   : ProjectedFormula(WholeActual(e.exempt), {}));
        // Column 10 is withholding plus the projected tax, and column 11 the subsidy paid plus its
        // negative projection.
        amountPlus(r, 10, e.withheld, p.tax);
        amountPlus(r, 11, e.paid, p.subsidyPaid);
        // A zero credited projection writes the raw credited amount; otherwise the whole actual
        // amount plus the projection.
        if (p.subsidyCredited == Currency())
            PutCell(r, 19, e.credited);
        else
            PutFormula(r, 19, ProjectedFormula(WholeActual(e.credited), {p.subsidyCredited}));
        // Column 20 shows the raised daily salary that the projection used.
        PutCell(r, 20, in.salary);
    };
    // The annual tariff drives the sheets' annual tax.
    const AnnualSheetsEnd end = WriteAnnualSheets(run, spec, data, tables.annual);
    DeliverWorkbook(run, fraRep_404->title().trimmed(), end.aborted, end.lastRow);
}
