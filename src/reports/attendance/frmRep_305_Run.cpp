// The run of the overtime report and the sheet it writes.

#include "frmRep_305.h"

#include "EmployeeCodes.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "GroupTotals.h"
#include "PeriodCascade.h"
#include "SqlText.h"
#include "ReportRun.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kNothingFound305 = QStringLiteral("\r\n NO Hay Movimientos:\r\n\r\n") + QString(10, QLatin1Char(' '))
                              + QStringLiteral("En Criterio Seleccionado");
const QString kAllCodes305 = QString(30, QLatin1Char('z'));
const QString kMoney = QStringLiteral("#,##0.00;[RED](#,##0.00);\\ ");
const QString kHours = QStringLiteral("###0.00_);[RED](###0.00);\\ ");

// Whole hours plus the minutes held as hundredths, made a fraction of an hour.
Currency Hours(Currency whole, Currency minutes)
{
    return whole + Currency::fromDouble(minutes.toDouble() * 5 / 3);
}

XlValue Money(Currency c) { return XlValue(c.rounded(2).toDouble()); }

} // namespace

struct frmRep_305::Run
{
    int order = 2;
    QString codeFrom, codeTo;
    int k = 0;                   // optional columns chosen
    bool optional[3] = {};
    qint32 typeId = 0;
    QString typeName;
    int exercise = 0;
    bool current = false;
    QList<int> periods;          // the chosen period numbers, in list order
    bool deptFilter = false;
    qint64 deptFirst = 0, deptLast = 0;

    int p() const { return int(periods.size()); }
    int lastColumn() const { return 9 + k + 2 * p() + (p() > 1 ? 2 : 0); }
};

void frmRep_305::runReport(ReportRun &run)
{
    if (m_changed)
        SaveDefaults();
    Run st;
    st.codeFrom = cmdCodInFi[0]->text();
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? kAllCodes305 : cmdCodInFi[1]->text();
    st.order = optOrden[0]->isChecked() ? 1 : optOrden[1]->isChecked() ? 2 : 3;
    for (int i = 0; i < 3; ++i) {
        st.optional[i] = chkCampOps[i]->isChecked();
        st.k += st.optional[i] ? 1 : 0;
    }
    st.typeId = m_cascade->periodTypeId();
    st.typeName = m_cascade->periodTypeName();
    st.exercise = m_cascade->exercise();
    st.current = optVigHis[0]->isChecked();
    for (int i = cboPer[0]->currentIndex(); i >= 0 && i <= cboPer[1]->currentIndex(); ++i)
        st.periods << cboPer[0]->itemText(i).toInt();
    if (st.periods.isEmpty())
        st.periods << m_cascade->firstPeriod();
    // No departments, or the whole list: every employee, those without a department too.
    const int nDept = cboDep[0]->count();
    st.deptFilter = nDept > 0 && (cboDep[0]->currentIndex() > 0 || cboDep[1]->currentIndex() < nDept - 1);
    st.deptFirst = cboDep[0]->currentText().trimmed().toLongLong();
    st.deptLast = cboDep[1]->currentText().trimmed().toLongLong();

    run.nothingProduced(kNothingFound305);
    const QString aborted = QStringLiteral("\r\n\r\n\r\n") + QString(10, QLatin1Char(' ')) + ProcessAbortedText();
    {
        HourglassScope busy;
        run.createTempTable(QStringLiteral("Periodos"),
                            QStringLiteral("SELECT idperiodo,numeroperiodo INTO #Temp_Periodos FROM dbo.nom10002 WHERE idtipoperiodo=")
                                + QString::number(st.typeId) + QStringLiteral(" And ejercicio=") + QString::number(st.exercise)
                                + QStringLiteral(" And numeroperiodo>=") + QString::number(st.periods.first())
                                + QStringLiteral(" And numeroperiodo<=") + QString::number(st.periods.last()));
        QStringList concepts;
        for (const QString &line : m_lines)
            for (const QString &piece : line.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int n = piece.trimmed().toInt(&ok);
                if (ok)
                    concepts << QString::number(n);
            }
        if (concepts.isEmpty())
            concepts << QStringLiteral("-999");
        run.createTempTable(QStringLiteral("IdConceps"),
                            QStringLiteral("SELECT idconcepto INTO #Temp_IdConceps FROM dbo.nom10004 WHERE tipoconcepto='P' And numeroconcepto IN (")
                                + concepts.join(QLatin1Char(',')) + QLatin1Char(')'));
        // The movements of the chosen periods only: the period join goes into the same
        // statement instead of a table of every period's movements first.
        run.createTempTable(QStringLiteral("MovsPers"),
                            QStringLiteral("SELECT M.idempleado,P.numeroperiodo,Cast(0 as float) AS valor1HE2,Cast(0 as float) AS valor2HE2,"
                                           "Cast(0 as float) AS valor1HE3,Cast(0 as float) AS valor2HE3,"
                                           "M.importetotal,M.importe1,M.importe2,M.importe3 INTO #Temp_MovsPers FROM ")
                                + (st.current ? QStringLiteral("dbo.nom10008") : QStringLiteral("dbo.nom10007"))
                                + QStringLiteral(" AS M INNER JOIN #Temp_Periodos AS P ON M.idperiodo=P.idperiodo"
                                                 " INNER JOIN #Temp_IdConceps AS C ON M.idconcepto=C.idconcepto"
                                                 " WHERE (M.importetotal<>0 Or M.importe1<>0 Or M.importe2<>0 Or M.importe3<>0)"));
        DoEvents();
        if (gAbort) {
            run.nothingProduced(aborted);
            return;
        }
        qint64 he2 = 0, he3 = 0;
        {
            sql::Recordset rs = gCnn.OpenRecordset(
                QStringLiteral("SELECT idtipoincidencia,mnemonico FROM dbo.nom10022 WHERE mnemonico IN ('HE2','HE3')"));
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString m = rs.Fields(1).text().trimmed().toUpper();
                if (m == QLatin1String("HE2"))
                    he2 = rs.Fields(0).toInt();
                else if (m == QLatin1String("HE3"))
                    he3 = rs.Fields(0).toInt();
            }
        }
        const QString incidences = st.current ? QStringLiteral("dbo.nom10010") : QStringLiteral("dbo.nom10009");
        const QString whole = QStringLiteral("Cast(Cast(I.valor as int) as float)");
        const QString rest = QStringLiteral("(I.valor-Cast(I.valor as int))");
        const QString zero = QStringLiteral("Cast(0 as float)");
        for (const bool doubles : {true, false}) {
            const QString name = doubles ? QStringLiteral("MovsHE2") : QStringLiteral("MovsHE3");
            run.createTempTable(
                name, QStringLiteral("SELECT I.idempleado,P.numeroperiodo,") + (doubles ? whole : zero)
                          + QStringLiteral(" AS valor1HE2,") + (doubles ? rest : zero) + QStringLiteral(" AS valor2HE2,")
                          + (doubles ? zero : whole) + QStringLiteral(" AS valor1HE3,") + (doubles ? zero : rest)
                          + QStringLiteral(" AS valor2HE3,") + zero + QStringLiteral(" AS importetotal,") + zero
                          + QStringLiteral(" AS importe1,") + zero + QStringLiteral(" AS importe2,") + zero
                          + QStringLiteral(" AS importe3 INTO #Temp_") + name + QStringLiteral(" FROM ") + incidences
                          + QStringLiteral(" AS I INNER JOIN #Temp_Periodos AS P ON I.idperiodo=P.idperiodo WHERE I.idtipoincidencia=")
                          + QString::number(doubles ? he2 : he3) + QStringLiteral(" And I.valor<>0"));
        }
        DoEvents();
        if (gAbort) {
            run.nothingProduced(aborted);
            return;
        }
        run.createTempTable(QStringLiteral("MovsAll"),
                            QStringLiteral("SELECT * INTO #Temp_MovsAll FROM #Temp_MovsPers UNION ALL SELECT * FROM #Temp_MovsHE2"
                                           " UNION ALL SELECT * FROM #Temp_MovsHE3"));
        run.createTempTable(QStringLiteral("MovsAgrup"),
                            QStringLiteral("SELECT idempleado,numeroperiodo,SUM(valor1HE2) AS Tvalor1HE2,SUM(valor2HE2) AS Tvalor2HE2,"
                                           "SUM(valor1HE3) AS Tvalor1HE3,SUM(valor2HE3) AS Tvalor2HE3,SUM(importetotal) AS Timportetotal,"
                                           "SUM(importe1) AS Timporte1,SUM(importe2) AS Timporte2,SUM(importe3) AS Timporte3"
                                           " INTO #Temp_MovsAgrup FROM #Temp_MovsAll GROUP BY idempleado,numeroperiodo"));
        run.createTempTable(QStringLiteral("EmpsRango"),
                            QStringLiteral("SELECT E.idempleado,E.codigoempleado,E.nombrelargo,E.iddepartamento,E.idpuesto,"
                                           "ISNULL(E.sueldodiario,0) AS sueldodiario,ISNULL(D.numerodepartamento,0) AS NumDepto,"
                                           "ISNULL(D.descripcion,'') AS DscDepto,ISNULL(D.beneficiario,'') AS Beneficia INTO #Temp_EmpsRango"
                                           " FROM dbo.nom10001 AS E LEFT OUTER JOIN dbo.nom10003 AS D ON E.iddepartamento=D.iddepartamento"
                                           " WHERE (")
                                + EmployeeCodeBetween(QStringLiteral("E.codigoempleado"), st.codeFrom, st.codeTo) + QLatin1Char(')')
                                + (st.deptFilter ? QStringLiteral(" And (ISNULL(D.numerodepartamento,0)>=")
                                                       + QString::number(st.deptFirst)
                                                       + QStringLiteral(") And (ISNULL(D.numerodepartamento,0)<=")
                                                       + QString::number(st.deptLast) + QLatin1Char(')')
                                                 : QString()));
        // Every grouped movement looks its employee up: without an index the join scans the employees for each.
        gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_IdEmp ON #Temp_EmpsRango(idempleado)"));
        run.createTempTable(QStringLiteral("EmpsMovs"),
                            QStringLiteral("SELECT M.*,E.codigoempleado,E.nombrelargo,E.iddepartamento,E.idpuesto,E.sueldodiario,"
                                           "E.NumDepto,E.DscDepto,E.Beneficia,ISNULL(P.numeropuesto,0) AS NumPuesto,"
                                           "ISNULL(P.descripcion,'') AS DscPuesto INTO #Temp_EmpsMovs FROM #Temp_MovsAgrup AS M"
                                           " INNER JOIN #Temp_EmpsRango AS E ON M.idempleado=E.idempleado"
                                           " LEFT OUTER JOIN dbo.nom10006 AS P ON E.idpuesto=P.idpuesto"));
    }
    // The groups break on the id: departments (positions) sharing a number are sorted apart.
    static const char *const orders[3] = {"codigoempleado", "NumDepto,iddepartamento,codigoempleado",
                                          "NumPuesto,idpuesto,codigoempleado"};
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_EmpsMovs ORDER BY ")
                                           + QLatin1String(orders[st.order - 1]) + QStringLiteral(",numeroperiodo"));
    const qint64 count = rs.RecordCount();
    if (count <= 0)
        return;

    StartWorkbook(run);
    WriteSheetHeader(st);
    run.setProgressMax(100);
    const int p = st.p();
    GroupedRows rows{st.order == 1 ? 5 : 4, 0, {}, {}};
    rows.groupFirstRow = rows.row + 1;
    qint64 prevGroup = -1;
    QString groupLabel;
    qint64 read = 0;
    const int fCode = rs.FieldIndex(QStringLiteral("codigoempleado"));
    const int fPeriod = rs.FieldIndex(QStringLiteral("numeroperiodo"));
    const int fGroup = rs.FieldIndex(st.order == 3 ? QStringLiteral("idpuesto") : QStringLiteral("iddepartamento"));
    const int fGroupNumber = rs.FieldIndex(st.order == 3 ? QStringLiteral("NumPuesto") : QStringLiteral("NumDepto"));
    const int fGroupName = rs.FieldIndex(st.order == 3 ? QStringLiteral("DscPuesto") : QStringLiteral("DscDepto"));
    const QString values[8] = {QStringLiteral("Tvalor1HE2"), QStringLiteral("Tvalor2HE2"), QStringLiteral("Tvalor1HE3"),
                               QStringLiteral("Tvalor2HE3"), QStringLiteral("Timportetotal"), QStringLiteral("Timporte1"),
                               QStringLiteral("Timporte2"), QStringLiteral("Timporte3")};
    int f[8];
    for (int i = 0; i < 8; ++i)
        f[i] = rs.FieldIndex(values[i]);
    QList<Currency> hours(2 * p + 1);
    while (!rs.Eof()) {
        if (gAbort)
            break;
        if (st.order > 1) {
            const qint64 group = rs.Fields(fGroup).isNull() ? 0 : rs.Fields(fGroup).toInt();
            if (group != prevGroup) {
                if (prevGroup != -1) {
                    WriteSubtotalRow(rows.row, groupLabel, st, rows.groupFirstRow, rows.row, QString(), false);
                    rows.noteSubtotal();
                }
                rows.row += 2;
                groupLabel = rs.Fields(fGroupName).text().trimmed();
                gXlSheet->cells(rows.row, 1).setValue(XlValue(QString::number(rs.Fields(fGroupNumber).toInt())));
                gXlSheet->cells(rows.row, 2).setValue(XlValue(groupLabel));
                SetFontBold(rows.row, 1, rows.row, 2);
                prevGroup = group;
                rows.groupFirstRow = rows.row + 1;
            }
        }
        const int r = ++rows.row;
        const QString code = rs.Fields(fCode).text();
        gXlSheet->cells(r, 1).setValue(XlValue(code));
        gXlSheet->cells(r, 2).setValue(XlValue(rs.Fields(QStringLiteral("nombrelargo")).text().trimmed()));
        int c = 2;
        if (st.optional[0])
            gXlSheet->cells(r, ++c).setValue(XlValue(double(rs.Fields(QStringLiteral("NumDepto")).toInt())));
        if (st.optional[1])
            gXlSheet->cells(r, ++c).setValue(XlValue(rs.Fields(QStringLiteral("DscDepto")).text().trimmed()));
        if (st.optional[2])
            gXlSheet->cells(r, ++c).setValue(XlValue(rs.Fields(QStringLiteral("Beneficia")).text().trimmed()));
        gXlSheet->cells(r, ++c).setValue(Money(rs.Fields(QStringLiteral("sueldodiario")).toCurrency()));
        std::fill(hours.begin(), hours.end(), Currency());
        Currency amounts[5];
        while (!rs.Eof() && rs.Fields(fCode).text() == code) {
            for (int a = 1; a <= 4; ++a)
                amounts[a] += rs.Fields(f[3 + a]).toCurrency().rounded(2);
            const int j = int(st.periods.indexOf(int(rs.Fields(fPeriod).toInt()))) + 1;
            if (j > 0) {
                hours[2 * j - 1] += Hours(rs.Fields(f[0]).toCurrency(), rs.Fields(f[1]).toCurrency());
                hours[2 * j] += Hours(rs.Fields(f[2]).toCurrency(), rs.Fields(f[3]).toCurrency());
            }
            ++read;
            rs.MoveNext();
        }
        const int firstHours = c + 1;
        for (int i = 1; i <= 2 * p; ++i) {
            ++c;
            if (hours[i].rounded(2) != Currency())
                gXlSheet->cells(r, c).setValue(XlValue(hours[i].rounded(2).toDouble()));
        }
        // Relative R1C1 text is the same on every row, so the model reads it once.
        const auto sameRow = [](int from, int to) { return QStringLiteral("RC[%1]").arg(to - from); };
        int doublesCell = firstHours, triplesCell = firstHours + 1;
        if (p > 1) {
            for (int t = 0; t < 2; ++t) {
                QString formula = QStringLiteral("=");
                ++c;
                for (int j = 0; j < p; ++j)
                    formula += QLatin1Char('+') + sameRow(c, firstHours + 2 * j + t);
                gXlSheet->cells(r, c).setFormulaR1C1(formula);
            }
            doublesCell = c - 1;
            triplesCell = c;
        }
        ++c;
        gXlSheet->cells(r, c).setFormulaR1C1(QLatin1Char('=') + sameRow(c, doublesCell) + QLatin1Char('+')
                                             + sameRow(c, triplesCell));
        const int totalCell = c + 1;
        for (int a = 1; a <= 4; ++a) {
            ++c;
            if (amounts[a] != Currency())
                gXlSheet->cells(r, c).setValue(Money(amounts[a]));
        }
        gXlSheet->cells(r, ++c).setValue(Money(amounts[1] - amounts[4]));
        if (amounts[2] + amounts[3] != amounts[1])
            SetCellShading(r, totalCell, 37);
        if (run.step(int(read * 100 / count)))
            break;
    }
    rs.Close();
    const bool wasAborted = gAbort;
    if (!wasAborted) {
        if (st.order == 1) {
            if (rows.row >= rows.groupFirstRow)
                WriteSubtotalRow(rows.row, QStringLiteral("Empresa"), st, rows.groupFirstRow, rows.row, QString(), true);
        } else if (prevGroup != -1) {
            WriteSubtotalRow(rows.row, groupLabel, st, rows.groupFirstRow, rows.row, QString(), false);
            rows.noteSubtotal();
            rows.row += 1;
            WriteSubtotalRow(rows.row, QStringLiteral("Empresa"), st, 0, 0, rows.subtotalRows, true);
        }
        gXlSheet->cells(rows.row, 1).select();
    }
    DeliverWorkbook(run, ReportTitle().trimmed(), wasAborted, rows.row);
}

void frmRep_305::WriteSubtotalRow(int &row, const QString &label, const Run &st, int firstRow, int lastRow,
                                  const QString &subtotalRows, bool companyTotal)
{
    row += 1;
    TotalsRow totals;
    totals.firstSumColumn = st.k + 4;
    totals.lastSumColumn = st.lastColumn();
    totals.countFunction = QStringLiteral("COUNTA");
    totals.countedColumn = 1;
    WriteTotalsFormulas(row, totals, label, firstRow, lastRow, subtotalRows);
    gXlSheet->cells(row, 1).setNumberFormat(QStringLiteral("####_);;"));
    SetFontBold(row, totals.firstSumColumn, row, totals.lastSumColumn);
    if (companyTotal)
        SetCellShading(row, totals.firstSumColumn, 15, row, totals.lastSumColumn);
    SetTopBorder(row, totals.firstSumColumn, row, totals.lastSumColumn, false);
    if (!subtotalRows.isEmpty())
        SetBottomBorder(row, totals.firstSumColumn, row, totals.lastSumColumn, false, false);
    SetFontBold(row, 1, row, 2);
}

void frmRep_305::WriteSheetHeader(const Run &st)
{
    UseFirstSheetOnly(8, 16);
    gXlSheet->setName(QStringLiteral("Horas Extras"));
    const int last = st.lastColumn();
    QString name = st.typeName.trimmed();
    const int at = name.toUpper().indexOf(QStringLiteral("PERIODO"));
    if (at >= 0)
        name = name.mid(at + 7).trimmed();
    if (!name.toUpper().contains(QStringLiteral("PERIODO")))
        name = QStringLiteral("Periodo ") + name;
    const int first = st.periods.first(), lastPeriod = st.periods.last();
    QDate start, end;
    GetPeriodDates(st.typeId, first, lastPeriod, start, end, st.exercise);
    QString title = QStringLiteral("Horas Extras:  ") + name + QStringLiteral("  (") + QString::number(first)
                    + QStringLiteral(", ") + start.toString(QStringLiteral("yyyy-MM-dd"));
    if (first < lastPeriod)
        title += QStringLiteral("  al  ") + QString::number(lastPeriod) + QStringLiteral(", ")
                 + end.toString(QStringLiteral("yyyy-MM-dd"));
    title += QStringLiteral(")  [Orden: ") + optOrden[st.order - 1]->text() + QLatin1Char(']');
    if (st.deptFilter)
        title += QStringLiteral(" (Dptos: ") + QString::number(st.deptFirst) + QStringLiteral(" al ")
                 + QString::number(st.deptLast) + QLatin1Char(')');
    if (!st.codeFrom.isEmpty() || st.codeTo != kAllCodes305)
        title += QStringLiteral("  [Emps: ") + st.codeFrom + QStringLiteral(" - ")
                 + (st.codeTo == kAllCodes305 ? QString() : st.codeTo) + QLatin1Char(']');

    // The period label: three letters of the type's name and the number.
    QString shortName = st.typeName.trimmed();
    const int word = shortName.toUpper().indexOf(QStringLiteral("PERIODO "));
    if (word >= 0)
        shortName = shortName.mid(word + 8);
    shortName = shortName.left(3);
    struct Column { double width; bool text; QString format; QString lower; QString upper; bool chosen; };
    QList<Column> columns = {{8, true, QString(), QStringLiteral("Cod"), QString(), true},
                             {30, true, QString(), QStringLiteral("Empleado"), QString(), true},
                             {6, false, QStringLiteral("###0 "), QStringLiteral("#Depto"), QString(), st.optional[0]},
                             {28, true, QString(), QStringLiteral("Departamento"), QString(), st.optional[1]},
                             {12, true, QString(), QStringLiteral("Beneficiario"), QString(), st.optional[2]},
                             {10, false, kMoney, QStringLiteral("Sueldo Diario"), QString(), true}};
    for (int period : st.periods) {
        columns.append({7, false, kHours, QStringLiteral("HE2"), shortName + QLatin1Char(' ') + QString::number(period), true});
        columns.append({7, false, kHours, QStringLiteral("HE3"), QString(), true});
    }
    if (st.p() > 1) {
        columns.append({7, false, kHours, QStringLiteral("HE2"), QStringLiteral("Total"), true});
        columns.append({7, false, kHours, QStringLiteral("HE3"), QStringLiteral("Total"), true});
    }
    columns.append({7, false, kHours, QStringLiteral("HE"), QStringLiteral("Total"), true});
    columns.append({10, false, kMoney, QStringLiteral("$"), QStringLiteral("Total"), true});
    columns.append({10, false, kMoney, QStringLiteral("Gravado $"), QStringLiteral("ISPT"), true});
    columns.append({10, false, kMoney, QStringLiteral("Exento $"), QString(), true});
    columns.append({10, false, kMoney, QStringLiteral("Gravado $"), QStringLiteral("IMSS"), true});
    columns.append({10, false, kMoney, QStringLiteral("Exento $"), QString(), true});
    int c = 0;
    for (const Column &col : columns) {
        if (!col.chosen)
            continue;
        ++c;
        FormatColumn(c, col.width, col.text, col.format, false, false, 0, false, col.lower, 4);
        if (!col.upper.isEmpty())
            gXlSheet->cells(3, c).setValue(XlValue(col.upper));
    }
    int row = 4;
    WriteReportTitles(5, 5, 3, 14, title, 12, QString(), 0, last, true, row, true, 0);
    FormatTitleRow(3, last, true, true, 1);
    for (int j = 0; j < st.p(); ++j)
        CenterAcrossCells(3, st.k + 4 + 2 * j, st.k + 5 + 2 * j);
    CenterAcrossCells(3, last - 3, last - 2);
    CenterAcrossCells(3, last - 1, last);
    gXlSheet->cells(1, 1).select();
}
