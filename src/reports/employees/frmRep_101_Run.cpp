// The run of the employee catalogue and the sheet it writes.

#include "frmRep_101.h"

#include "Catalogs.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "ReportRun.h"
#include "Schema.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"
#include "XlHandOver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// Slots whose column drops out with an order: "/" slot "_" order "/".
const QString kOrderDrops = QStringLiteral("/15_9/16_2/18_4/16_5/16_6/17_3/19_5/18_6/");

const QString kNothingFound = QStringLiteral("\r\n NO Hay Empleados:\r\n\r\n") + QString(10, QLatin1Char(' '))
                              + QStringLiteral("En Criterio Seleccionado");

void writeText101(int row, int col, const QString &text)
{
    if (!text.isEmpty())
        gXlSheet->cells(row, col).setValue(XlValue(text));
}

// One leave or re-entry of an employee, in date order.
struct HistoryEntry
{
    QString key;
    QDate date;
};

} // namespace

struct frmRep_101::RunState
{
    QHash<qint32, QVector<HistoryEntry>> historyByEmployee;   // by employee, read once for the run
    sql::FieldReader *field = nullptr;   // the employees' fields, each column found once
    qint16 order = 1;
    bool history = false;
    int cenField = 0;
    bool classification = false;
    StatusChoice chosen;   // period types, statuses and their dates

    bool excel = false;
    qint32 row = 5;
    qint32 firstRow = 6;
    qint32 lastRow = 0;
    qint32 prevTipPer = -1, prevDepto = -1, prevPue = -1, prevTurno = -1, prevRegPat = -1, prevTipPrest = -1,
           prevCEN = -1;
    QString prevSexo = QStringLiteral("*");
    QString label;       // the open one-level group
    QString labelDepto;
    QString labelTurno;
    QString labelTipPer;
    QString list1;
    QString list2;
};

void frmRep_101::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
}

void frmRep_101::runReport(ReportRun &run)
{
    RunState st;
    st.order = qint16(chosenOrder());
    m_sensitive = CheckValue(chkInfoSen) == 1;
    st.history = CheckValue(chkBajasReingresos) == 1;
    st.cenField = cboCENNum->currentIndex() + 1;
    st.classification = TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"));
    st.chosen = ChosenStatus();

    // Aborted before any row, the catalogue says it found nobody, as its own abort does.
    run.whenStopped(kNothingFound);
    qint32 count = 0;
    BuildTempTables(count, run, st.order, st.classification);
    run.nothingProduced(kNothingFound);
    if (count <= 0)
        return;

    // The groups break on the id: departments (positions, shifts, registrations) sharing
    // a number or text are sorted apart, so each group stays whole.
    static const char *const orderKeys[10] = {"CodEmp", "NumDepto,IdDepto,CodEmp", "NumPue,IdPue,CodEmp", "NumTurno,IdTurno,CodEmp",
                                              "IdTipPer,NumDepto,IdDepto,CodEmp", "NumDepto,IdDepto,IdTurno,CodEmp", "Sexo,CodEmp",
                                              "RegIMSS,IdRegPat,CodEmp", "TipPrest,CodEmp", "ValCEN,CodEmp"};
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY ")
                                           + QLatin1String(orderKeys[st.order - 1]));
    if (st.history) {
        // One statement for every listed employee rather than one per employee.
        sql::Recordset h = gCnn.OpenRecordset(QStringLiteral(
            "SELECT idempleado AS IdEmp,ISNULL(clavebajareingreso,'*') as CveABR,fecha as FecABR FROM dbo.nom10020"
            " WHERE idempleado IN (SELECT IdEmp FROM #Temp_Emps) ORDER BY idempleado,") + HistoryOrder(false));
        for (; !h.Eof(); h.MoveNext())
            st.historyByEmployee[qint32(h.Fields(0).toInt())].append({h.Fields(1).text(), DateOrRef(h.Fields(2))});
    }
    run.setProgressMax(count);
    int read = 0;
    sql::FieldReader field(rs);
    st.field = &field;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (gAbort)
            break;
        const qint32 periodType = qint32(field("IdTipPer").toInt());
        const QDate hired = DateOrRef(field("fechaalta"));
        const QDate left = DateOrRef(field("fechabaja"));
        const QDate reentered = DateOrRef(field("fechareingreso"));
        const QString status = field("EdoEmp").text().trimmed().toUpper();
        if (EmployeePassesFilter(periodType, status, st.chosen.periodTypeIds, st.chosen.statuses, st.chosen.ranges,
                                 hired, left, reentered)) {
            if (!st.excel) {
                StartWorkbook(run);
                st.excel = true;
                WriteSheetHeader(st.order, st.chosen.statuses, st.chosen.periodTypeNames, st.chosen.ranges, st.history);
            }
            GroupBreaks(rs, st);
            st.row += 1;
            WriteEmployeeRow(st);
            if (st.history)
                WriteAbrHistory(st, qint32(field("IdEmp").toInt()), st.row, 6);
        }
        ++read;
        run.step(read);
    }
    st.field = nullptr;
    rs.Close();
    if (!gAbort && st.excel) {
        CloseGroups(st);
        SelectCells(5, 3);
    }
    if (!st.excel)
        return;   // nothing passed the filter, or abort came first: the nothing-found message
    DeliverWorkbook(run, ReportTitle().trimmed(), gAbort, st.row);
}

void frmRep_101::GroupBreaks(const sql::Recordset &rs, RunState &st)
{
    auto field = [&st](const char *name) { return qint32((*st.field)(name).toInt()); };
    auto closeGroup = [&st, this](const QString &label, QString &list) {
        st.lastRow = st.row;
        WriteSubtotalRow(st.row, label, st.firstRow, st.lastRow, QString());
        list += QString::number(st.row) + QLatin1Char('/');
    };
    auto heading = [&st](const QString &a, const QString &b) {
        st.row += 2;
        writeText101(st.row, 1, a);
        writeText101(st.row, 2, b);
        SetFontBold(st.row, 1, st.row, 2);
        st.lastRow = 0;
        st.firstRow = st.row + 1;
    };
    auto departmentHeading = [&](qint32 id) {
        qint32 number = 0;
        QString description;
        GetDeptoById(id, number, description);
        st.labelDepto = description;
        st.prevDepto = id;
        heading(QString::number(number), description);
    };

    switch (st.order) {
    case 1:
        return;
    case 5: {
        const qint32 periodType = field("IdTipPer");
        if (periodType != st.prevTipPer) {
            if (st.prevDepto != -1)
                closeGroup(st.labelDepto, st.list1);
            if (st.prevTipPer != -1) {
                st.row += 1;
                WriteSubtotalRow(st.row, st.labelTipPer, 0, 0, st.list1);
                st.list1.clear();
                st.list2 += QString::number(st.row) + QLatin1Char('/');
            }
            st.labelTipPer = LookupPeriodTypeName(periodType);
            st.row += 2;
            writeText101(st.row, 2, st.labelTipPer);
            SetFontBold(st.row, 1, st.row, 2);
            st.prevTipPer = periodType;
            st.prevDepto = -1;
            st.row -= 1;
        }
        const qint32 department = field("IdDepto");
        if (department != st.prevDepto) {
            if (st.prevDepto != -1)
                closeGroup(st.labelDepto, st.list1);
            departmentHeading(department);
        }
        return;
    }
    case 6: {
        const qint32 department = field("IdDepto");
        const qint32 shift = field("IdTurno");
        if (shift == st.prevTurno && department == st.prevDepto)
            return;
        if (st.prevTurno != -1) {
            closeGroup(st.labelTurno, st.list2);
            st.row += 1;
        }
        if (department != st.prevDepto) {
            if (st.prevDepto != -1) {
                WriteSubtotalRow(st.row, st.labelDepto, 0, 0, st.list2);
                st.list2.clear();
                st.list1 += QString::number(st.row) + QLatin1Char('/');
            }
            st.prevTurno = -1;
            departmentHeading(department);
        }
        qint32 number = 0;
        QString description;
        LookupShift(shift, number, description);
        st.row += 1;
        gXlSheet->cells(st.row, 1).setValue(XlValue(number));
        writeText101(st.row, 2, description);
        SetFontBold(st.row, 1, st.row, 2);
        st.labelTurno = description;
        st.prevTurno = shift;
        st.lastRow = 0;
        st.firstRow = st.row + 1;
        return;
    }
    case 7: {
        const QString gender = rs.Fields(QStringLiteral("Sexo")).text().trimmed().toUpper();
        if (gender == st.prevSexo)
            return;
        if (st.prevSexo != QLatin1String("*"))
            closeGroup(st.label, st.list1);
        st.label = gender == QLatin1String("M") ? QStringLiteral("H O M B R E S") : QStringLiteral("M U J E R E S");
        st.prevSexo = gender;
        heading(QString(), st.label);
        return;
    }
    default:
        break;
    }

    // The one-level orders keyed by a number.
    qint32 *previous = nullptr;
    qint32 key = 0;
    switch (st.order) {
    case 2: previous = &st.prevDepto; key = field("IdDepto"); break;
    case 3: previous = &st.prevPue; key = field("IdPue"); break;
    case 4: previous = &st.prevTurno; key = field("IdTurno"); break;
    case 8: previous = &st.prevRegPat; key = field("IdRegPat"); break;
    case 9: previous = &st.prevTipPrest; key = field("TipPrest"); break;
    default: previous = &st.prevCEN; key = field("ValCEN"); break;
    }
    if (key == *previous)
        return;
    if (*previous != -1)
        closeGroup(st.label, st.list1);
    QString a;
    qint32 number = 0;
    switch (st.order) {
    case 2:
        GetDeptoById(key, number, st.label);
        a = QString::number(number);
        break;
    case 3:
        GetPuestoById(key, number, st.label);
        a = QString::number(number);
        break;
    case 4:
        LookupShift(key, number, st.label);
        a = QString::number(number);
        break;
    case 8:
        st.label = rs.Fields(QStringLiteral("RegIMSS")).text().trimmed();
        break;
    case 9:
        st.label = rs.Fields(QStringLiteral("NomTipPrest")).text().trimmed();
        break;
    default:
        GetCENDescription(st.cenField, key, st.label, st.classification);
        a = QString::number(key);
        break;
    }
    *previous = key;
    heading(a, st.label);
}

void frmRep_101::CloseGroups(RunState &st)
{
    st.lastRow = st.row;
    auto close = [&st, this](const QString &label, QString &list) {
        WriteSubtotalRow(st.row, label, st.firstRow, st.lastRow, QString());
        list += QString::number(st.row) + QLatin1Char('/');
    };
    auto enclose = [&st, this](const QString &label, QString &from, QString *to) {
        st.row += 1;
        WriteSubtotalRow(st.row, label, 0, 0, from);
        if (to)
            *to += QString::number(st.row) + QLatin1Char('/');
    };
    switch (st.order) {
    case 1:
        if (st.row >= st.firstRow)
            WriteSubtotalRow(st.row, QStringLiteral("Empresa"), st.firstRow, st.lastRow, QString());
        break;
    case 5:
        close(st.labelDepto, st.list1);
        enclose(st.labelTipPer, st.list1, &st.list2);
        enclose(QStringLiteral("Empresa"), st.list2, nullptr);
        break;
    case 6:
        close(st.labelTurno, st.list2);
        enclose(st.labelDepto, st.list2, &st.list1);
        enclose(QStringLiteral("Empresa"), st.list1, nullptr);
        break;
    default:
        close(st.label, st.list1);
        enclose(QStringLiteral("Empresa"), st.list1, nullptr);
        break;
    }
}

void frmRep_101::WriteSubtotalRow(qint32 &row, const QString &label, qint32 firstRow, qint32 lastRow,
                                  const QString &subtotalList)
{
    row += 1;
    writeText101(row, 2, label);
    SetNumberFormat(row, 1, QStringLiteral("General"));
    QString formula = QStringLiteral("=");
    if (firstRow != 0 && lastRow != 0)
        formula += QStringLiteral("COUNTA(") + CellAddress(firstRow, 1) + QLatin1Char(':') + CellAddress(lastRow, 1)
                   + QLatin1Char(')');
    const QStringList rows = subtotalList.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &r : rows)
        formula += QLatin1Char('+') + CellAddress(r.toInt(), 1);
    // An enclosing total with nothing inside counts nothing rather than being a broken formula.
    if (formula.size() == 1)
        formula += QLatin1Char('0');
    gXlSheet->cells(row, 1).setFormula(formula);
    SetFontBold(row, 1, row, 2);
}

void frmRep_101::WriteAbrHistory(const RunState &st, qint32 employeeId, qint32 &row, qint16 column)
{
    const auto found = st.historyByEmployee.constFind(employeeId);
    if (found == st.historyByEmployee.constEnd() || found->isEmpty())
        return;
    row -= 1;
    QDate previous = found->first().date;
    for (const HistoryEntry &entry : *found) {
        const QDate date = entry.date;
        const QString text = QStringLiteral("  ")
                             + (date == gRefDate ? QStringLiteral("???\?/?\?/??") : date.toString(QStringLiteral("yyyy/MM/dd")))
                             + QLatin1Char('_') + entry.key;
        row += 1;
        gXlSheet->cells(row, column).setValue(XlValue(text));
        if (date != previous) {
            XlRange above = gXlSheet->cells(row - 1, column);
            above.setValue(XlValue(above.value().toString() + QLatin1Char('_') + QString::number(previous.daysTo(date))));
        }
        previous = date;
    }
}

void frmRep_101::WriteSheetHeader(qint16 order, const QString &statusList, const QString &periodTypeNames,
                                  const RangeDates &dates, bool history)
{
    UseFirstSheetOnly(10, 12.75);
    gXlSheet->setName(QStringLiteral("Catalogo Emps"));

    QString title = QStringLiteral("Catálogo de Empleados  [Ord: ");
    if (order == 10) {
        const int field = qBound(1, cboCENNum->currentIndex() + 1, 5);
        title += field < m_numNames.size() ? m_numNames[field].trimmed() : QString();
        const qint64 from = cmdCENInFi[0]->text().toLongLong();
        qint64 to = cmdCENInFi[1]->text().toLongLong();
        if (to == 0)
            to = 999999;
        if (from > 0 || to < 999999)
            title += QStringLiteral(": ") + QString::number(from) + QLatin1Char('-') + QString::number(to);
    } else {
        title += optOrden[order - 1]->text();
    }
    QString statusText;
    if (statusList.contains(QLatin1Char('A')))
        statusText = QStringLiteral("Activos");
    else if (statusList.contains(QLatin1Char('R')))
        statusText = QStringLiteral("Reingresos");
    if (statusList.contains(QLatin1Char('B')))
        statusText += (statusList.size() > 2 ? QStringLiteral(" y ") : QString()) + QStringLiteral("Bajas");
    title += QStringLiteral("] (") + statusText + QLatin1Char(')');
    const bool rangeOfR = !(CheckValue(chkABR[2]) == 2 && CheckValue(chkRango[2]) == 0);
    for (int k = 0; k < 3; ++k) {
        if (k == 2 && !rangeOfR)
            continue;
        const QDate from = dates[2 * k + 1];
        const QDate to = dates[2 * k + 2];
        if (from.year() != 1900 || to.year() != 3000)
            title += QStringLiteral(" ") + QLatin1Char("ABR"[k]) + QStringLiteral("_(")
                     + (from.year() == 1900 ? QString() : from.toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(" - ")
                     + (to.year() == 3000 ? QString() : to.toString(QStringLiteral("yyyy-MM-dd"))) + QLatin1Char(')');
    }
    const QString subtitle = QStringLiteral("Pers_(") + periodTypeNames + QStringLiteral(")  Prest_(")
                             + cboTipPrest->currentText() + QStringLiteral(")  Depto_(") + cboDepto->currentText()
                             + QStringLiteral(")  Puesto_(") + cboPuesto->currentText() + QStringLiteral(")  Turno_(")
                             + cboTurno->currentText() + QLatin1Char(')');

    struct Slot { int width; const char *title; const char *format; };
    static const Slot kSlots[29] = {
        {0, "", ""},
        {7, "Código", ""}, {35, "Empleado", ""}, {5, "Edo", ""},
        {12, "Fec_Edo", "yyyy/mm/dd;@"}, {12, "Fec_Alta", "yyyy/mm/dd;@"}, {22, "Fecha_ABR_Dias", ""},
        {12, "Afil IMSS", ""}, {18, "RFC", ""}, {25, "CURP", ""},
        {12, "S Día", "#,##0.00_ ;-#,##0.00 ;\\ "}, {12, "SDI", "#,##0.00_ ;-#,##0.00 ;\\ "},
        {12, "Vble", "#,##0.00_ ;-#,##0.00 ;\\ "}, {12, "SDI Mixto", "#,##0.00_ ;-#,##0.00 ;\\ "},
        {10, "Tipo Emp", ""}, {12, "Tipo Prestación", ""}, {22, "Departamento", ""}, {20, "Puesto", ""},
        {12, "Turno", ""}, {12, "Periodo", ""},
        {12, "", ""}, {12, "", ""}, {12, "", ""},
        {12, "", ""}, {12, "", ""}, {12, "", ""}, {12, "", ""}, {12, "", ""},
        {16, "Expediente", ""}};
    int column = 0;
    for (int s = 1; s <= 28; ++s) {
        if (kOrderDrops.contains(QStringLiteral("/%1_%2/").arg(s).arg(order)))
            continue;
        if ((s >= 7 && s <= 13 && !m_sensitive) || (s == 6 && !history))
            continue;
        ++column;
        QString slotTitle = QString::fromUtf8(kSlots[s].title);
        if (s >= 20 && s <= 22)
            slotTitle = s - 19 < m_textNames.size() ? m_textNames[s - 19] : QString();
        else if (s >= 23 && s <= 27)
            slotTitle = s - 22 < m_numNames.size() ? m_numNames[s - 22] : QString();
        const bool isText = QLatin1String(kSlots[s].format).isEmpty();
        FormatColumn(column, kSlots[s].width, isText, QString::fromUtf8(kSlots[s].format), false, s >= 3 && s <= 5, 0,
                     false, slotTitle, 4);
    }
    int row = 3;
    WriteReportTitles(4, 5, 3, 12, title, 10, subtitle, 10, column, true, row, true, 0);
    gXlSheet->cells(1, 1).select();
}

void frmRep_101::WriteEmployeeRow(RunState &st)
{
    const int row = st.row;
    sql::FieldReader &field = *st.field;
    auto text = [&field](const char *name) { return field(name).text(); };
    auto date = [&field](const char *name) { return DateOrRef(field(name)); };

    writeText101(row, 1, text("CodEmp"));
    writeText101(row, 2, text("NomEmp"));
    const QString status = text("EdoEmp").trimmed().toUpper();
    int position = status.isEmpty() ? 0 : int(QStringLiteral("ABR").indexOf(status)) + 1;
    if (position < 1 || status.size() != 1)
        position = 1;
    if (position == 2)
        SetCellShading(row, 1, 46);
    writeText101(row, 3, status);
    const QDate hired = date("fechaalta");
    const QDate left = date("fechabaja");
    const QDate reentered = date("fechareingreso");
    WriteDateCell(row, 4, position == 1 ? hired : position == 2 ? left : reentered);
    if (position == 3)
        WriteDateCell(row, 5, hired);
    else if (position == 2)
        WriteDateCell(row, 5, (reentered > hired && reentered != left) ? reentered : hired);

    int column = st.history ? 6 : 5;
    if (m_sensitive) {
        const QDate born = date("fechanacimiento");
        const bool bornKnown = born.isValid() && born != gRefDate;
        // Without a birth date the identifiers cannot be rebuilt: left open and shaded.
        const QString birth = bornKnown ? born.toString(QStringLiteral("yyMMdd")) : QString();

        const QString nss = text("NumSegSoc").trimmed();
        writeText101(row, ++column, nss);
        if (nss.size() != 11)
            SetCellShading(row, column, 45);

        const QString rfc = text("RFC").trimmed() + QLatin1Char('-') + birth + QLatin1Char('-') + text("HomCve").trimmed();
        writeText101(row, ++column, rfc);
        if (!bornKnown || rfc.size() != 15 || rfc.at(14).toUpper() == QLatin1Char('O')
            || rfc.at(14).toUpper() == QLatin1Char('L'))
            SetCellShading(row, column, 45);

        const QString curp = text("CURPI").trimmed() + QLatin1Char('-') + birth + QLatin1Char('-') + text("CURPF").trimmed();
        writeText101(row, ++column, curp);
        if (!bornKnown || curp.size() != 20)
            SetCellShading(row, column, 45);

        for (const char *name : {"SDia", "SDI", "SVble"})
            gXlSheet->cells(row, ++column).setValue(XlValue(field(name).toCurrency().rounded(2).toDouble()));
        ++column;
        // the two cells to the left; the same text on every row is read once
        gXlSheet->cells(row, column).setFormulaR1C1(QStringLiteral("=RC[-2]+RC[-1]"));
    }
    writeText101(row, ++column, text("TipEmp").trimmed().toUpper() == QLatin1String("C") ? QStringLiteral("Conf")
                                                                                       : QStringLiteral("Sind"));
    if (st.order != 9)
        writeText101(row, ++column, text("NomTipPrest").trimmed());
    if (st.order != 2 && st.order != 5 && st.order != 6)
        writeText101(row, ++column, text("DscDepto"));
    if (st.order != 3)
        writeText101(row, ++column, text("DscPuesto"));
    if (st.order != 4 && st.order != 6) {
        qint32 number = 0;
        QString description;
        LookupShift(qint32(field("IdTurno").toInt()), number, description);
        writeText101(row, ++column, description);
    }
    if (st.order != 5)
        writeText101(row, ++column, LookupPeriodTypeName(qint32(field("IdTipPer").toInt())));
    for (const char *name : {"CET1", "CET2", "CET3"})
        writeText101(row, ++column, text(name));
    static const char *const kDscCen[] = {"DscCEN1", "DscCEN2", "DscCEN3", "DscCEN4", "DscCEN5"};
    static const char *const kCen[] = {"CEN1", "CEN2", "CEN3", "CEN4", "CEN5"};
    for (int i = 1; i <= 5; ++i) {
        const QString description = field(kDscCen[i - 1]).text().trimmed();
        if (!description.isEmpty()) {
            writeText101(row, ++column, description);
        } else {
            const qint64 value = std::llround(field(kCen[i - 1]).toDouble());
            writeText101(row, ++column, value == 0 ? QString() : QString::number(value));
        }
    }
    writeText101(row, ++column, text("Expedi"));
}
