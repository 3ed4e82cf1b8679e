// The run of the monthly incidences calendar and the sheet it writes.

#include "frmRep_306.h"

#include "EmployeeCodes.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "FieldDate.h"
#include "Globals.h"
#include "PeriodRangeList.h"
#include "ReportRun.h"
#include "SheetLimits.h"
#include "SqlText.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace {

const QString kNothingFound306 = QStringLiteral("\r\n NO Hay Movimientos:\r\n\r\n") + QString(10, QLatin1Char(' '))
                              + QStringLiteral("En Criterio Seleccionado");
const QString kAllCodes306 = QString(30, QLatin1Char('z'));
const QString kMonths = QStringLiteral("EneFebMarAbrMayJunJulAgoSepOctNovDic");

// A day cell's value: the whole part and the rest, the rest of an hours kind
// being minutes written as hundredths (2.30 is two and a half hours).
QString IncidenceValueText(Currency whole, Currency rest, bool hours)
{
    if (hours)
        rest = Currency::fromDouble(rest.toDouble() * 5 / 3).rounded(4);
    const Currency value = (whole + rest).rounded(2);
    return QString::number(value.toDouble(), 'g', 15);
}

} // namespace

struct frmRep_306::Run
{
    int order = 1;
    QString codeFrom, codeTo;
    int exercise = 0;
    QList<PeriodRangeList::Range> ranges;
};

void frmRep_306::runReport(ReportRun &run)
{
    if (m_kindsChanged)
        SaveDefaults();
    Run st;
    st.order = optOrden[0]->isChecked() ? 1 : 2;
    st.codeFrom = cmdCodInFi[0]->text();
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? kAllCodes306 : cmdCodInFi[1]->text();
    st.exercise = m_ranges->exercise();
    st.ranges = m_ranges->ranges();

    run.nothingProduced(kNothingFound306);
    {
        HourglassScope busy;
        run.createTempTable(QStringLiteral("EmpsRango"),
                            QStringLiteral("SELECT idempleado INTO #Temp_EmpsRango FROM dbo.nom10001 WHERE ")
                                + EmployeeCodeBetween(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo));
        // Every mnemonic goes in quoted: one with an apostrophe is a kind like any other.
        QStringList kinds;
        for (const QString &token : m_selection.split(QLatin1Char(','), Qt::SkipEmptyParts))
            kinds << sql::quoteText(token.trimmed());
        run.createTempTable(QStringLiteral("TipIncids"),
                            QStringLiteral("SELECT idtipoincidencia,mnemonico,tipoincidencia INTO #Temp_TipIncids FROM dbo.nom10022"
                                           " WHERE mnemonico IN (")
                                + kinds.join(QLatin1Char(',')) + QLatin1Char(')'));
        DoEvents();
        if (gAbort) {
            run.nothingProduced(QStringLiteral("\r\n\r\n\r\n") + QString(10, QLatin1Char(' ')) + ProcessAbortedText());
            return;
        }
        for (const bool current : {true, false}) {
            const QString suffix = current ? QStringLiteral("Vig") : QStringLiteral("His");
            QString where = QStringLiteral(" WHERE (idperiodo=-999)");
            for (const PeriodRangeList::Range &r : st.ranges)
                if (r.current == current)
                    where += QStringLiteral(" Or (idtipoperiodo=") + QString::number(r.typeId) + QStringLiteral(" And ejercicio=")
                             + QString::number(st.exercise) + QStringLiteral(" And numeroperiodo>=") + QString::number(r.first)
                             + QStringLiteral(" And numeroperiodo<=") + QString::number(r.last) + QLatin1Char(')');
            run.createTempTable(QStringLiteral("Periodos") + suffix,
                                QStringLiteral("SELECT idperiodo INTO #Temp_Periodos") + suffix + QStringLiteral(" FROM dbo.nom10002")
                                    + where);
            run.createTempTable(
                QStringLiteral("IncidsPers") + suffix,
                QStringLiteral("SELECT SQ.* INTO #Temp_IncidsPers") + suffix
                    + QStringLiteral(" FROM (SELECT SQ1.* FROM (SELECT I.idperiodo,I.idempleado,I.idtipoincidencia,I.fecha,"
                                     "Cast(Cast(I.valor as int) as float) as valor1,(I.valor-Cast(I.valor as int)) as valor2,"
                                     "TI.mnemonico,TI.tipoincidencia FROM ")
                    + (current ? QStringLiteral("dbo.nom10010") : QStringLiteral("dbo.nom10009"))
                    + QStringLiteral(" as I INNER JOIN #Temp_TipIncids as TI ON I.idtipoincidencia=TI.idtipoincidencia) as SQ1"
                                     " INNER JOIN #Temp_EmpsRango as E ON SQ1.idempleado=E.idempleado) as SQ"
                                     " INNER JOIN #Temp_Periodos")
                    + suffix + QStringLiteral(" as P ON SQ.idperiodo=P.idperiodo"));
        }
        DoEvents();
        if (gAbort) {
            run.nothingProduced(QStringLiteral("\r\n\r\n\r\n") + QString(10, QLatin1Char(' ')) + ProcessAbortedText());
            return;
        }
        run.createTempTable(QStringLiteral("MovsIncids"),
                            QStringLiteral("SELECT * INTO #Temp_MovsIncids FROM #Temp_IncidsPersVig UNION ALL SELECT * FROM #Temp_IncidsPersHis"));
        run.createTempTable(QStringLiteral("Emps"),
                            QStringLiteral("SELECT E.idempleado,E.codigoempleado,E.iddepartamento,E.idtipoperiodo,E.nombrelargo,E.estadoempleado,"
                                           "D.numerodepartamento,D.descripcion as DscDepto INTO #Temp_Emps FROM dbo.nom10001 as E LEFT OUTER JOIN"
                                           " dbo.nom10003 as D ON E.iddepartamento=D.iddepartamento WHERE ")
                                + EmployeeCodeBetween(QStringLiteral("E.codigoempleado"), st.codeFrom, st.codeTo));
        // Every incidence looks its employee up: without an index the join scans the employees for each.
        gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_IdEmp ON #Temp_Emps(idempleado)"));
        run.createTempTable(QStringLiteral("EmpsMovs"),
                            QStringLiteral("SELECT E.*,M.idtipoincidencia,M.idperiodo,M.mnemonico,M.tipoincidencia,M.fecha,M.valor1,"
                                           "M.valor2 INTO #Temp_EmpsMovs"
                                           " FROM #Temp_Emps as E INNER JOIN #Temp_MovsIncids as M ON E.idempleado=M.idempleado"));
    }
    // A day's incidences are listed in one cell: two kinds sharing a mnemonic, or one kind in two
    // periods, come by the kind's id and the period's.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT * FROM #Temp_EmpsMovs ORDER BY ")
        + (st.order == 2 ? QStringLiteral("numerodepartamento,iddepartamento,") : QString())
        + QStringLiteral("codigoempleado,fecha,mnemonico,idtipoincidencia,idperiodo"));
    const qint64 count = rs.RecordCount();
    if (count <= 0)
        return;
    const int fCode = rs.FieldIndex(QStringLiteral("codigoempleado"));
    const int fDept = rs.FieldIndex(QStringLiteral("iddepartamento"));
    const int fDate = rs.FieldIndex(QStringLiteral("fecha"));
    // The sheet takes two rows above each department and each employee and one per month of
    // an employee's incidences: counted before anything is written, so that a company too big
    // for one sheet is told so at once.
    {
        qint64 rows = 3;
        QString code, month;
        qint64 dept = -1;
        for (bool first = true; !rs.Eof(); rs.MoveNext(), first = false) {
            if (first || rs.Fields(fCode).text() != code) {
                code = rs.Fields(fCode).text();
                const qint64 d = rs.Fields(fDept).isNull() ? 0 : rs.Fields(fDept).toInt();
                if (st.order == 2 && d != dept)
                    rows += 2;
                dept = d;
                rows += 2;
                month.clear();
            }
            const QString key = DateOrRef(rs.Fields(fDate)).toString(QStringLiteral("yyyyMM"));
            if (key != month) {
                month = key;
                ++rows;
            }
        }
        rs.MoveFirst();
        if (RefuseOverSheet(run, rows, 33, QStringLiteral("Genere el reporte para menos empleados o menos periodos.")))
            return;
    }

    StartWorkbook(run);
    WriteSheetHeader(st);
    run.setProgressMax(100);
    int row = 3;
    qint64 prevDept = -1;
    qint64 processed = 0;
    const int fNumDept = rs.FieldIndex(QStringLiteral("numerodepartamento"));
    const int fDscDept = rs.FieldIndex(QStringLiteral("DscDepto"));
    const int fName = rs.FieldIndex(QStringLiteral("nombrelargo"));
    const int fStatus = rs.FieldIndex(QStringLiteral("estadoempleado"));
    const int fMnemonic = rs.FieldIndex(QStringLiteral("mnemonico"));
    const int fKind = rs.FieldIndex(QStringLiteral("tipoincidencia"));
    const int fWhole = rs.FieldIndex(QStringLiteral("valor1"));
    const int fRest = rs.FieldIndex(QStringLiteral("valor2"));
    std::array<QString, 33> days;
    int monthRow = 0;
    auto flushMonth = [&] {
        for (int d = 1; d <= 31; ++d)
            if (!days[d].isEmpty()) {
                gXlSheet->cells(monthRow, d + 1).setValue(XlValue(days[d]));
                days[d].clear();
            }
    };
    while (!rs.Eof()) {
        if (gAbort)
            break;
        const QString code = rs.Fields(fCode).text();
        if (st.order == 2) {
            const qint64 dept = rs.Fields(fDept).isNull() ? 0 : rs.Fields(fDept).toInt();
            if (dept != prevDept) {
                row += 2;
                const qint64 number = rs.Fields(fNumDept).isNull() ? 0 : rs.Fields(fNumDept).toInt();
                gXlSheet->cells(row, 1).setValue(XlValue(QString(5, QLatin1Char(' ')) + QString::number(number)
                                                         + QString(3, QLatin1Char(' ')) + rs.Fields(fDscDept).text()));
                SetFontBold(row, 1);
                SetFontSize(row, 1, 10);
                prevDept = dept;
            }
        }
        row += 2;
        gXlSheet->cells(row, 1).setValue(XlValue(code));
        SetHorizontalAlign(row, 1, -4152);
        gXlSheet->cells(row, 2).setValue(XlValue(rs.Fields(fName).text()));
        gXlSheet->cells(row, 10).setValue(XlValue(QLatin1Char(' ') + rs.Fields(fStatus).text()));
        gXlSheet->cells(row, 11).setValue(
            XlValue(QString::number(rs.Fields(fNumDept).isNull() ? 0 : rs.Fields(fNumDept).toInt())));
        gXlSheet->cells(row, 12).setValue(XlValue(rs.Fields(fDscDept).text()));
        SetFontSize(row, 1, 10, row, 12);
        SetFontBold(row, 1, row, 12);
        QString monthKey = QStringLiteral("999999");
        int months = 0;
        const int firstMonthRow = row + 1;
        while (!rs.Eof() && rs.Fields(fCode).text() == code) {
            const QDate date = DateOrRef(rs.Fields(fDate));
            const QString key = date.toString(QStringLiteral("yyyyMM"));
            if (key != monthKey) {
                if (months > 0)
                    flushMonth();
                monthKey = key;
                ++months;
                ++row;
                monthRow = row;
                QString name = kMonths.mid((date.month() - 1) * 3, 3);
                if (date.year() != st.exercise)
                    name += QStringLiteral(" %1").arg(date.year(), 4, 10, QLatin1Char('0'));
                gXlSheet->cells(row, 1).setValue(XlValue(name));
                // B:AF of the same row; as R1C1 text the model reads it once for every month.
                gXlSheet->cells(row, 33).setFormulaR1C1(QStringLiteral("=COUNTA(RC[-31]:RC[-1])"));
            }
            QString &cell = days[date.day()];
            if (!cell.isEmpty())
                cell += QLatin1Char(',');
            cell += IncidenceValueText(rs.Fields(fWhole).toCurrency(), rs.Fields(fRest).toCurrency(),
                                       rs.Fields(fKind).text() == QLatin1String("H"))
                    + rs.Fields(fMnemonic).text();
            ++processed;
            rs.MoveNext();
        }
        if (months > 0) {
            flushMonth();
            SetCellShading(firstMonthRow, 1, 42, row, 33);
        }
        if (run.step(int(processed * 100 / count)))
            break;
    }
    rs.Close();
    const bool aborted = gAbort;
    if (!aborted)
        gXlSheet->cells(row, 1).select();
    DeliverWorkbook(run, ReportTitle().trimmed(), aborted, row);
}

void frmRep_306::WriteSheetHeader(const Run &st)
{
    UseFirstSheetOnly(7, 11.25);
    gXlSheet->setName(QStringLiteral("Incidencias Mensuales"));
    QStringList descriptions;
    for (const PeriodRangeList::Range &r : st.ranges)
        descriptions << r.description;
    QString title = QStringLiteral("Incids Mens:  ") + descriptions.join(QStringLiteral("; "));
    if (!st.codeFrom.isEmpty() || st.codeTo != kAllCodes306)
        title += QStringLiteral(" [Emp: ") + st.codeFrom + QStringLiteral(" - ")
                 + (st.codeTo == kAllCodes306 ? QString() : st.codeTo) + QLatin1Char(']');
    title += QStringLiteral(" [Ord: ") + optOrden[st.order - 1]->text() + QLatin1Char(']');

    FormatColumn(1, 10, true, QString(), false, false, 8, false, QStringLiteral("Mes"), 3);
    for (int c = 2; c <= 32; ++c)
        FormatColumn(c, 4, true, QString(), false, false, 0, false, QString::number(c - 1), 3);
    FormatColumn(33, 6, false, QStringLiteral("#,##0;[RED](#,##0);\\ "), false, false, 0, false, QStringLiteral("Total"), 3);
    SetFontSize(3, 1, 12, 3, 33);
    int row = 3;
    WriteReportTitles(4, 4, 2, 12, title, 8, QString(), 0, 33, true, row, true, 0);
    gXlSheet->cells(1, 1).select();
}
