// The run of the accumulations window and the sheet it writes: one block of
// concepts per employee, group totals by the chosen order and a global total.

#include "frmRep_402_Run.h"

#include "CellValues.h"
#include "Database.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "LeadingNumber.h"
#include "Linked.h"
#include "ClientRunTables.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "WorkbookFormats.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QSet>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

const QString kNothingFound402 = QStringLiteral("\r\n NO Hay Información:\r\n\r\n") + QString(10, QLatin1Char(' '))
                              + QStringLiteral("En Criterio Seleccionado");
const QString kCheck = QStringLiteral("#,##0_ ;[RED](#,##0);\\ ");
const QString kWaitNote = QStringLiteral("....Calculando...");
constexpr int kShadeMismatch = 37;
constexpr int kShadeLinked = 40;
constexpr int kShadeWarning = 45;


QDate dateOrNone(const sql::Field &f)
{
    const QDate d = DateOrRef(f);
    return d == gRefDate ? QDate() : d;
}

QString ymd402(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// The code as the sheet shows it: number, blank, type letter, blank.
QString codeText(const frmRep_402::Block::Line &l)
{
    return QString::number(l.number) + QLatin1Char(' ') + l.letter + QLatin1Char(' ');
}

} // namespace

namespace {

// One employee's rows of the driving recordset into a block; the recordset is
// left on the next employee's first row. Returns the rows read.
int LoadEmployeeConcepts(sql::Recordset &rs, frmRep_402::Block &block)
{
    block = {};
    if (rs.Eof())
        return 0;
    const qint64 id = rs.Fields(0).toInt();
    int count = 0;
    for (; !rs.Eof() && rs.Fields(0).toInt() == id; rs.MoveNext()) {
        ++count;
        const QString type = rs.Fields(1).text().trimmed();
        Currency tot = rs.Fields(6).toCurrency().rounded(2);
        Currency taxed = rs.Fields(7).toCurrency().rounded(2);
        Currency exempt = rs.Fields(8).toCurrency().rounded(2);
        int g = type.size() == 1 ? int(QStringLiteral("PDO").indexOf(type)) : -1;
        if (g < 0)
            continue;
        if (tot == Currency() && !(g == 0 && (taxed != Currency() || exempt != Currency())))
            continue;
        const QString satType = rs.Fields(5).text().trimmed();
        // A perception the tax authority counts as an other-payment deduction.
        if (satType == QLatin1String("OP") && g == 0) {
            g = 1;
            tot = -tot;
            taxed = -taxed;
            exempt = -exempt;
        }
        frmRep_402::Block::Line l;
        l.sat = (satType + QLatin1Char(' ') + rs.Fields(4).text().trimmed()).trimmed();
        l.number = rs.Fields(2).toInt();
        l.letter = type.at(0);
        l.description = rs.Fields(3).text();
        l.amounts = {tot, g == 0 ? taxed : Currency(), g == 0 ? exempt : Currency()};
        block.groups[g].append(l);
    }
    return count;
}

// An accumulator as a block, concepts in number order.
frmRep_402::Block BuildTotalsTable(const frmRep_402::Accumulator &acc)
{
    frmRep_402::Block block;
    for (int g = 0; g < 3; ++g)
        for (const auto &[key, entry] : acc.groups[g]) {
            frmRep_402::Block::Line l;
            l.sat = entry.sat;
            l.number = key.first;
            l.letter = QChar(key.second);
            l.description = entry.description;
            l.amounts = entry.amounts;
            l.employees = entry.employees;
            block.groups[g].append(l);
        }
    return block;
}

frmRep_402::EmpRecord ReadEmployee(const sql::Recordset &rs)
{
    frmRep_402::EmpRecord e;
    e.id = rs.Fields(QStringLiteral("idempleado")).toInt();
    e.code = rs.Fields(QStringLiteral("CodEmp")).text();
    e.name = rs.Fields(QStringLiteral("NomEmp")).text();
    e.status = rs.Fields(QStringLiteral("EdoEmp")).text().trimmed();
    e.hired = dateOrNone(rs.Fields(QStringLiteral("fechaalta")));
    e.left = dateOrNone(rs.Fields(QStringLiteral("fechabaja")));
    e.rehired = dateOrNone(rs.Fields(QStringLiteral("fechareingreso")));
    e.born = dateOrNone(rs.Fields(QStringLiteral("fechanacimiento")));
    e.rfc = rs.Fields(QStringLiteral("RFC")).text();
    e.homoclave = rs.Fields(QStringLiteral("HomCve")).text();
    e.curpFirst = rs.Fields(QStringLiteral("CURPI")).text();
    e.curpLast = rs.Fields(QStringLiteral("CURPF")).text();
    e.deptId = rs.Fields(QStringLiteral("IdDepto")).toInt();
    e.positionId = rs.Fields(QStringLiteral("IdPue")).toInt();
    e.registrationId = rs.Fields(QStringLiteral("IdRegPat")).toInt();
    e.benefitType = rs.Fields(QStringLiteral("TipPrest")).toInt();
    e.deptNumber = rs.Fields(QStringLiteral("NumDepto")).toInt();
    e.deptName = rs.Fields(QStringLiteral("DscDepto")).text();
    e.positionNumber = rs.Fields(QStringLiteral("NumPue")).toInt();
    e.positionName = rs.Fields(QStringLiteral("DscPue")).text();
    e.registration = rs.Fields(QStringLiteral("DscRegPat")).text();
    e.benefitName = rs.Fields(QStringLiteral("NomTipPrest")).text();
    return e;
}

QString groupCaption(int order, const frmRep_402::EmpRecord &e)
{
    switch (order) {
    case 2: return QString::number(e.deptNumber) + QLatin1Char('_') + e.deptName;
    case 3: return QString::number(e.positionNumber) + QLatin1Char('_') + e.positionName;
    case 4: return e.registration;
    default: return QString::number(e.benefitType) + QLatin1Char('_') + e.benefitName;
    }
}

} // namespace

void frmRep_402::runReport(ReportRun &run)
{
    Run st;
    for (int i = 0; i < 5; ++i)
        if (optOrden[i]->isChecked()) {
            st.order = i + 1;
            break;
        }
    st.grouping = st.order > 1;
    st.totalsOnly = chkSoloTots->isChecked();
    st.codeFrom = cmdCodInFi[0]->text();
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    st.benefitType = LeadingNumberText(cboTipPrest->currentText(), false).toLongLong();
    st.benefitText = cboTipPrest->currentText();
    st.exercise = m_ranges->exercise();
    st.ranges = m_ranges->ranges();
    for (int i = 0; i < lstPers->count(); ++i)
        st.rangeTexts << lstPers->item(i)->text().chopped(std::min<qsizetype>(8, lstPers->item(i)->text().size()));
    st.isr = m_bISR;
    st.imss = m_bIMSS;
    st.isn = m_bISN;
    st.extra = m_bExGr ? 2 : 0;

    bool linked = false;
    const qint64 count = BuildRunTables(run, kNothingFound402, [&] { return BuildTempTables(run, st, linked); });
    if (count <= 0)
        return;

    // Every employee of the report read once; the run looks them up by id.
    const QHash<qint64, EmpRecord> emps = ReadRunEmployees<EmpRecord>([](const sql::Recordset &rs, EmpRecord &e) {
        e = ReadEmployee(rs);
        return e.id;
    });

    // Who shares a linking value: only they need their linked employees looked up.
    QSet<qint64> linkedIds;
    if (linked) {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT IdEmp FROM #Temp_EmpsVincu"));
        for (; !rs.Eof(); rs.MoveNext())
            linkedIds.insert(rs.Fields(0).toInt());
    }

    StartWorkbook(run);
    WriteSheetHeader(st);
    SetCellComment(4, 3, GetEspecieConcepts());
    run.setProgressMax(int(std::min<qint64>(count, INT_MAX)));
    st.row = m_bExGr ? 6 : 5;

    // The groups break on the id: two departments (positions) sharing a number are sorted apart.
    static const char *const keys[5] = {"CodEmp", "NumDepto,IdDepto,CodEmp", "NumPue,IdPue,CodEmp", "IdRegPat,CodEmp", "TipPrest,CodEmp"};
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT idempleado,TipConcep,NumConcep,DscConcep,CveAgrSAT,TipCveSAT,Tot,TImp1,TImp2 FROM #Temp_MovsConce2"
                       " ORDER BY ")
        + QLatin1String(keys[st.order - 1]) + QStringLiteral(",idempleado,TipConcep,NumConcep"));
    bool aborted = false;
    if (rs.RecordCount() > 0) {
        if (st.totalsOnly && st.order == 1)
            ShowCellWaitNote(7, 3, true, st.noteText, st.noteColour, kWaitNote);
        int processed = 0;
        Block block;
        while (!rs.Eof()) {
            if (gAbort) {
                aborted = true;
                break;
            }
            const qint64 id = rs.Fields(0).toInt();
            const auto found = emps.constFind(id);
            const int rows = LoadEmployeeConcepts(rs, block);
            if (rows > 0 && !block.empty() && found != emps.constEnd()) {
                const EmpRecord &e = found.value();
                if (st.grouping) {
                    const std::array<qint64, 4> current{e.deptId, e.positionId, e.registrationId, e.benefitType};
                    const int k = st.order - 2;
                    if (current[k] != st.previousKeys[k]) {
                        if (st.previousKeys[k] != -1)
                            CloseGroup(st);
                        st.previousKeys = current;
                        st.groupCaption = groupCaption(st.order, e);
                        if (!st.totalsOnly) {
                            st.row += 2;
                            const QString number = st.order == 2   ? QString::number(e.deptNumber)
                                                   : st.order == 3 ? QString::number(e.positionNumber)
                                                   : st.order == 4 ? QString()
                                                                   : QString::number(e.benefitType);
                            const QString name = st.order == 2   ? e.deptName
                                                 : st.order == 3 ? e.positionName
                                                 : st.order == 4 ? e.registration
                                                                 : e.benefitName;
                            PutCell(st.row, 2, number);
                            PutCell(st.row, 3, name);
                            SetFontBold(st.row, 2, st.row, 3);
                        } else {
                            st.noteRow = st.row + 4;
                            ShowCellWaitNote(st.noteRow, 3, true, st.noteText, st.noteColour, kWaitNote);
                        }
                    }
                }
                if (!st.totalsOnly) {
                    WriteEmployeeData(st, e);
                    if (linkedIds.contains(e.id)) {
                        QVector<qint32> ids;
                        GetLinkedEmployees(qint32(e.id), ids);
                        int shown = 0;
                        for (int i = 1; i < ids.size(); ++i) {
                            const auto other = emps.constFind(ids[i]);
                            if (other != emps.constEnd()) {
                                WriteEmployeeData(st, other.value());
                                ++shown;
                                continue;
                            }
                            // Outside the report's selection: no row rather than a row of someone else.
                            sql::Recordset code = gCnn.OpenRecordset(
                                QStringLiteral("SELECT CodEmp FROM #Temp_EmpsVincu WHERE IdEmp=") + QString::number(ids[i]));
                            const QString text = code.Eof() ? QString::number(ids[i]) : code.Fields(0).text();
                            if (!m_linkedLeftOut.contains(text))
                                m_linkedLeftOut << text;
                        }
                        if (shown > 0) {
                            SetCellShading(st.row - shown, 1, kShadeLinked, st.row - shown, 13 + st.extra);
                            SetCellShading(st.row - shown + 1, 2, kShadeLinked, st.row, 3);
                        }
                    }
                }
                WriteEmployeeBlock(st, block, !st.totalsOnly, true, false);
            }
            if (run.step(++processed)) {
                aborted = true;
                break;
            }
        }
        if (!aborted) {
            if (st.grouping && st.previousKeys[0] != -1)
                CloseGroup(st);
            if (st.totalsOnly && st.order == 1)
                ShowCellWaitNote(7, 3, false, st.noteText, st.noteColour, QString());
            st.row += 2;
            PutCell(st.row, 3, QStringLiteral("TOTAL GLOBAL"));
            SetFontBold(st.row, 3);
            if (!st.global.empty())
                WriteEmployeeBlock(st, BuildTotalsTable(st.global), true, false, true);
        }
    }
    rs.Close();
    gXlSheet->cells(5, 4).select();
    // The index goes before its table.
    run.tables().drop(QStringLiteral("Emps"), QStringLiteral("Index_Tmp_idemp"));
    std::sort(m_linkedLeftOut.begin(), m_linkedLeftOut.end());
    // Named as the other reports: after the title the window shows ("Acumulados de Emps (ISR)").
    DeliverWorkbook(run, fraRep_402->title().simplified(), aborted, st.row, 3);
}

void frmRep_402::CloseGroup(Run &st)
{
    if (st.noteRow != 0) {
        ShowCellWaitNote(st.noteRow, 3, false, st.noteText, st.noteColour, QString());
        st.noteRow = 0;
    }
    st.row += 1;
    PutCell(st.row, 3, QStringLiteral("TOTAL  ") + st.groupCaption);
    SetFontBold(st.row, 3);
    if (!st.group.empty())
        WriteEmployeeBlock(st, BuildTotalsTable(st.group), true, false, false);
    st.group = {};
}

void frmRep_402::WriteEmployeeData(Run &st, const EmpRecord &e)
{
    const int x = st.extra;
    const int r = ++st.row;
    SetNumberFormat(r, 1, QStringLiteral("@"), r, 14 + x);
    SetFontBold(r, 1, r, 14 + x);
    PutCell(r, 2, e.code + QLatin1Char(' '));
    PutCell(r, 3, e.name);
    QDate start = e.hired;
    if (e.status == QLatin1String("R"))
        start = e.rehired;
    else if (e.status == QLatin1String("B") && e.rehired.isValid() && e.rehired > e.hired && e.rehired != e.left)
        start = e.rehired;
    // A missing date stays an empty cell, marked, rather than a date of 1899.
    PutCell(r, 5, ymd402(start));
    if (!start.isValid())
        SetCellShading(r, 5, kShadeWarning);
    if (e.status == QLatin1String("B")) {
        PutCell(r, 6, ymd402(e.left));
        if (!e.left.isValid())
            SetCellShading(r, 6, kShadeWarning);
    }
    const QString word = e.status == QLatin1String("B")   ? QStringLiteral("Baja")
                         : e.status == QLatin1String("R") ? QStringLiteral("Reingreso")
                                                          : QStringLiteral("Alta");
    PutCell(r, 8 + x, word);
    AlignCells(r, 8 + x, r, 8 + x, 1);
    const QString born = e.born.isValid() ? e.born.toString(QStringLiteral("yyMMdd")) : QString();
    const QString rfc = (e.rfc + QLatin1Char('-') + born + QLatin1Char('-') + e.homoclave).trimmed();
    PutCell(r, 9 + x, rfc);
    if (rfc.size() != 15 || born.isEmpty())
        SetCellShading(r, 9 + x, kShadeWarning);
    const QString curp = (e.curpFirst + QLatin1Char('-') + born + QLatin1Char('-') + e.curpLast).trimmed();
    PutCell(r, 10 + x, curp);
    if (curp.size() != 20 || born.isEmpty())
        SetCellShading(r, 10 + x, kShadeWarning);
    PutCell(r, 13 + x, e.deptName);
}

void frmRep_402::WriteEmployeeBlock(Run &st, const Block &block, bool write, bool accumulate, bool counts)
{
    const int x = st.extra;
    const int first = st.row + 1;
    bool mismatch = false;
    const int n = block.rows();
    const bool split = m_bExGr && m_cFactorNoDeduc > Currency();
    auto comment = [&](int row, int col, int employees) {
        if (counts && employees > 0)
            SetCellComment(row, col, QString::number(employees) + QStringLiteral(" Emps"));
    };
    if (write)
        for (int i = 0; i < n; ++i) {
            const int r = ++st.row;
            if (i < block.groups[0].size()) {
                const Block::Line &l = block.groups[0][i];
                PutCell(r, 1, l.sat);
                PutCell(r, 2, codeText(l));
                PutCell(r, 3, l.description);
                for (int j = 0; j < 3; ++j) {
                    PutCell(r, 4 + j, l.amounts[j]);
                    comment(r, 4 + j, l.employees[j]);
                }
                // ISR: the total must be its taxed plus exempt parts. ISN: a concept
                // accumulated under two kinds can count more taxed than its total.
                if ((st.isr && l.amounts[0] != l.amounts[1] + l.amounts[2]) || (st.isn && l.amounts[2] < Currency())) {
                    SetCellShading(r, 4, kShadeMismatch);
                    mismatch = true;
                }
            }
            if (i < block.groups[1].size()) {
                const Block::Line &l = block.groups[1][i];
                PutCell(r, 7 + x, l.sat);
                PutCell(r, 8 + x, codeText(l));
                PutCell(r, 9 + x, l.description);
                PutCell(r, 10 + x, l.amounts[0]);
                comment(r, 10 + x, l.employees[0]);
            }
            if (i < block.groups[2].size()) {
                const Block::Line &l = block.groups[2][i];
                PutCell(r, 12 + x, codeText(l));
                PutCell(r, 13 + x, l.description);
                PutCell(r, 14 + x, l.amounts[0]);
                comment(r, 14 + x, l.employees[0]);
            }
            if (split) {
                gXlSheet->cells(r, 7).setFormula(QStringLiteral("=(") + CellAddress(r, 6) + QStringLiteral("*(100-D5))/100"));
                gXlSheet->cells(r, 8).setFormula(QStringLiteral("=(") + CellAddress(r, 6) + QStringLiteral("*D5)/100"));
            }
        }
    if (accumulate)
        for (int g = 0; g < 3; ++g)
            for (const Block::Line &l : block.groups[g]) {
                const std::pair<qint64, ushort> key{l.number, l.letter.unicode()};
                for (Accumulator *acc : {&st.global, st.grouping ? &st.group : nullptr}) {
                    if (!acc)
                        continue;
                    auto [it, added] = acc->groups[g].try_emplace(key);
                    if (added) {
                        it->second.sat = l.sat;
                        it->second.description = l.description;
                    }
                    const int parts = g == 0 ? 3 : 1;
                    for (int m = 0; m < parts; ++m) {
                        it->second.amounts[m] += l.amounts[m];
                        if (acc == &st.global && l.amounts[m] != Currency())
                            ++it->second.employees[m];
                    }
                }
            }
    if (write && n > 0) {
        WriteSheetTotals(st, first, st.row);
        if (mismatch)
            SetCellShading(st.row, 7 + x, kShadeMismatch);
        st.row += 1;
    }
}

void frmRep_402::WriteSheetTotals(Run &st, int firstRow, int lastRow)
{
    const int x = st.extra;
    const int r = ++st.row;
    gXlSheet->cells(r, 1).select();
    const QList<int> sums = x ? QList<int>{4, 5, 6, 7, 8, 12, 16} : QList<int>{4, 5, 6, 10, 14};
    for (int c : sums)
        gXlSheet->cells(r, c).setFormula(QStringLiteral("=SUM(") + CellAddress(firstRow, c) + QLatin1Char(':')
                                         + CellAddress(lastRow, c) + QLatin1Char(')'));
    SetNumberFormat(r, 7 + x, kCheck, 0, 0, false, 3);
    gXlSheet->cells(r, 7 + x).setFormula(QLatin1Char('=') + CellAddress(r, 4) + QLatin1Char('-') + CellAddress(r, 5)
                                         + QLatin1Char('-') + CellAddress(r, 6));
    gXlSheet->cells(r, 11 + x).setFormula(QLatin1Char('=') + CellAddress(r, 4) + QLatin1Char('-') + CellAddress(r, 10 + x));
    SetFontBold(r, 1, r, 14 + x);
    const QList<int> edges = x ? QList<int>{4, 5, 6, 7, 8, 12, 13, 16} : QList<int>{4, 5, 6, 10, 11, 14};
    for (int c : edges)
        SetTopBorder(r, c);
    PutCell(r, 3, QStringLiteral("Total Percepciones"));
    PutCell(r, 9 + x, QStringLiteral("Total Deducciones y Neto"));
    PutCell(r, 13 + x, QStringLiteral("Total Obligaciones"));
}

void frmRep_402::WriteSheetHeader(const Run &st)
{
    UseFirstSheetOnly(10, 13);
    const QString base = st.isr ? QStringLiteral("ISR") : st.imss ? QStringLiteral("IMSS") : QStringLiteral("ISN");
    gXlSheet->setName(QStringLiteral("Acumulados Emp (") + base + QLatin1Char(')'));
    const bool plain = st.order == 1 && st.totalsOnly;
    QString title = QStringLiteral("Acumulados para (") + (st.imss ? QStringLiteral("IMSS Variable") : base) + QStringLiteral("): ");
    if (!plain)
        title += QStringLiteral("  [Ord: ");
    title += optOrden[st.order - 1]->text();
    if (!plain)
        title += QLatin1Char(']');
    if (st.totalsOnly)
        title += QStringLiteral("  (*Solo Totales*)");
    title += QStringLiteral("  Prest_(") + st.benefitText + QLatin1Char(')');
    if (const QString codes = CodeRangeTitle(QStringLiteral("Emps"), st.codeFrom, st.codeTo); !codes.isEmpty())
        title += QLatin1Char(' ') + codes;
    const QString subtitle = st.rangeTexts.join(QStringLiteral(" ; "));

    struct Column
    {
        const char *caption;
        int width;
        bool text;
        bool money;
        bool right;
        bool centred;
        bool exGrOnly;
    };
    static const Column columns[] = {
        {"SAT", 8, true, false, false, true, false},
        {"Cod", 8, true, false, true, false, false},
        {"Percepciones", 34, true, false, false, false, false},
        {"Importe", 12, false, true, false, false, false},
        {"Gravado", 12, false, true, false, false, false},
        {"Exento", 12, false, true, false, false, false},
        {"Exento Deducible", 12, false, true, false, false, true},
        {"Exento NO Deducible", 12, false, true, false, false, true},
        {"SAT", 8, true, false, false, true, false},
        {"Cod", 8, true, false, true, false, false},
        {"Deducciones", 30, true, false, false, false, false},
        {"Importe", 12, false, true, false, false, false},
        {"Neto", 12, false, true, false, false, false},
        {"Cod", 8, true, false, true, false, false},
        {"Obligaciones", 30, true, false, false, false, false},
        {"Importe", 12, false, true, false, false, false},
    };
    int col = 0;
    for (const Column &c : columns) {
        if (c.exGrOnly && !m_bExGr)
            continue;
        ++col;
        FormatColumn(col, c.width, c.text, c.money ? sheetformat::SpacedMoneyBlankZero() : QString(), c.right, c.centred, 0, false,
                     QString::fromUtf8(c.caption), 4);
    }
    int row = 3;
    WriteReportTitles(5, 6, 4, 12, title, 10, subtitle, 10, col, true, row, true, 0);
    if (m_bExGr) {
        SetCellShading(5, 3, 43, 5, 4);
        AlignCells(5, 3, 5, 3, 3);
        SetNumberFormat(5, 4, QStringLiteral("#0.00"));
        PutCell(5, 3, QStringLiteral("Factor NO Deduc Ingresos Exentos:"));
        PutCell(5, 4, m_cFactorNoDeduc);
    }
    SelectCells(1, 1);
}
