// The run of the annual adjustment: the data set, then the two annual sheets
// with the actual amounts as values.

#include "frmRep_403_Run.h"

#include "AnnualSheets.h"
#include "ExcelCellHelpers.h"
#include "Globals.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "TariffTable.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

void frmRep_403::WriteSheetHeader(const Run &st, const QStringList &differenceTitles)
{
    // The exercise is padded to four digits: 2023 stays "2023", 987 becomes "0987".
    const QString year = QStringLiteral("%1").arg(st.exercise, 4, 10, QLatin1Char('0'));
    const QString tail = QStringLiteral(" (") + st.tableText + QStringLiteral("), Ejercicio ") + year;
    AnnualSheetTitles t;
    t.sheet1 = QStringLiteral("Cálculo Anual ") + year;
    t.sheet2 = QStringLiteral("Dif ") + year;
    t.title1 = QStringLiteral("Cálculo Anual & ISPT Retenido") + tail;
    t.title2 = QStringLiteral("Diferencias ISR") + tail;
    // The range texts are joined with " ; ", followed by the employee code range title.
    t.subtitle = st.rangeTexts.join(QStringLiteral(" ; ")) + CodeRangeTitle(QStringLiteral("Emps"), st.codeFrom, st.codeTo);
    if (!st.orderCaption.isEmpty())
        t.subtitle += QStringLiteral("  [Orden: ") + st.orderCaption + QLatin1Char(']');
    WriteAnnualSheetHeader(t, differenceTitles);
}

void frmRep_403::runReport(ReportRun &run)
{
    Run st;
    // Order 1 is by code and 2 by department; the caption is the chosen option's text.
    st.order = optOrden[0]->isChecked() ? 1 : 2;
    st.orderCaption = optOrden[st.order - 1]->text();
    st.codeFrom = cmdCodInFi[0]->text();
    // An empty upper code means no upper limit.
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    st.tableNumber = qint32(cboTablaISPT->currentData().toLongLong());
    st.tableText = cboTablaISPT->currentText();
    st.exercise = m_ranges->exercise();
    st.ranges = m_ranges->ranges();
    st.concept44 = chkConcep44->isChecked();
    for (int i = 0; i < lstPers->count(); ++i)
        st.rangeTexts << lstPers->item(i)->text().chopped(std::min<qsizetype>(8, lstPers->item(i)->text().size()));

    // With no data set, the run ends before any sheet is written.
    const std::optional<DataSet> started = StartAnnualRun(run, st, cboEmpsVincu);
    if (!started)
        return;
    const DataSet &data = *started;
    // The first difference title is left empty; the other two come from the data set.
    WriteSheetHeader(st, {QString(), data.titles[1], data.titles[2]});
    SetCellComment(4, 7, GetEspecieConcepts());
    // The chosen annual tariff is read to 2 decimals for the sheets' tax formulas.
    const TariffTable tariff = LoadTariffTable(st.tableNumber, {.decimals = 2});
    AnnualSheetRun spec;
    spec.order = st.order;
    spec.exercise = st.exercise;
    const AnnualSheetsEnd end = WriteAnnualSheets(run, spec, data, tariff);
    // The workbook is named after the frame's trimmed title.
    DeliverWorkbook(run, fraRep_403->title().trimmed(), end.aborted, end.lastRow);
}
