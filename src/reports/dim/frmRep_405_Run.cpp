// The DIM run: the exercise's movements summed per employee and DIM type, the
// annual tax, the working sheet "Datos Dim yyyy" and the records of "Dimyyyy".

#include "frmRep_405.h"

#include "AnnualTaxRule.h"
#include "Database.h"
#include "DimCertificate.h"
#include "DimRules.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodRangeList.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "TariffTable.h"
#include "WordRun.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"
#include "XlTypes.h"
#include "core/word/WordGlobals.h"
#include "platform/word/Document.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QHash>
#include <QListWidget>
#include <QPushButton>

namespace {

using dim::kOtherSlot;
using dim::kSeparationSlot;

// Text shown in cell (9,3) while a totals-only workbook run is working; it is cleared with the
// same note variables once the loop ends without abort.
const QString kWaitNote = QStringLiteral("....Calculando...");
// Whole-number format with negatives in red parentheses; used for the total, taxed and exempt
// columns (4 to 6) and for the difference cell in column 7.
const QString kWhole = QStringLiteral("#,##0_);[RED](#,##0);#,##0_)");
// Each legend entry starts with a two-digit shading colour index, which the closing legend rows
// read with left(2), followed by the caption. The codes match the kShade constants below.
const QStringList kLegend = {QStringLiteral("37") + annualtax::LeftLegend(),
                             QStringLiteral("06No se realizó cálculo por ingreso después del 1 Ene"),
                             QStringLiteral("41") + annualtax::AboveLegend(),
                             QStringLiteral("03Emp con Afore=2 forzado a no hacer cálculo anual"),
                             QStringLiteral("45Emp con RFC ó CURP Incompleto"),
                             QStringLiteral("40Emp con pago Separación"),
                             QStringLiteral("34Emp con Dif Exento y Gravado")};
// Shading colour indexes used on the working sheet. Each equals the prefix of its entry in
// kLegend, so the legend explains the colours actually applied.
constexpr int kShadeLeft = 37, kShadeEntered = 6, kShade400k = 41, kShadeAfore = 3, kShadeIdentity = 45,
              kShadeSeparation = 40, kShadeDifference = 34;

// These writers always target gXlSheet, so the global must point at the working sheet before they
// are called.
void put(int row, int col, const QString &text) { gXlSheet->setCellValue(row, col, XlValue(text)); }
void put(int row, int col, Currency amount) { gXlSheet->setCellValue(row, col, XlValue(amount.toDouble())); }
void putNumber(int row, int col, double v) { gXlSheet->setCellValue(row, col, XlValue(v)); }

// A NULL field reads as an empty string, so the employee fields below never carry a null text.
QString text(const sql::Field &f) { return f.isNull() ? QString() : f.text(); }

// Builds one employee from a #Temp_Emps row. ImpteD1 to ImpteD4 are that employee's sums of the
// four deduction groups. Groups 2 and 3 are negated, so the subsidy amounts come out with the
// opposite sign of the stored movements. A NULL employee type defaults to "S".
dim::Employee ReadEmployee(const sql::Recordset &rs)
{
    dim::Employee e;
    e.id = rs.Fields(QStringLiteral("idempleado")).toInt();
    e.code = text(rs.Fields(QStringLiteral("codigoempleado")));
    e.longName = text(rs.Fields(QStringLiteral("nombrelargo")));
    e.status = text(rs.Fields(QStringLiteral("estadoempleado")));
    e.hired = DateOrRef(rs.Fields(QStringLiteral("fechaalta")));
    e.left = DateOrRef(rs.Fields(QStringLiteral("fechabaja")));
    e.rehired = DateOrRef(rs.Fields(QStringLiteral("fechareingreso")));
    e.born = DateOrRef(rs.Fields(QStringLiteral("fechanacimiento")));
    e.rfc = text(rs.Fields(QStringLiteral("rfc")));
    e.homoclave = text(rs.Fields(QStringLiteral("homoclave")));
    e.curpFirst = text(rs.Fields(QStringLiteral("curpi")));
    e.curpLast = text(rs.Fields(QStringLiteral("curpf")));
    e.zone = text(rs.Fields(QStringLiteral("zonasalario")));
    e.afore = text(rs.Fields(QStringLiteral("numeroafore")));
    const sql::Field type = rs.Fields(QStringLiteral("tipoempleado"));
    e.type = type.isNull() ? QStringLiteral("S") : type.text();
    e.lastName1 = text(rs.Fields(QStringLiteral("apellidopaterno")));
    e.lastName2 = text(rs.Fields(QStringLiteral("apellidomaterno")));
    e.names = text(rs.Fields(QStringLiteral("nombre")));
    e.dailySalary = rs.Fields(QStringLiteral("sueldodiario")).toCurrency().rounded(2);
    e.withheld = rs.Fields(QStringLiteral("ImpteD1")).toCurrency().rounded(2);
    e.subsidyPaid = -rs.Fields(QStringLiteral("ImpteD2")).toCurrency().rounded(2);
    e.subsidyCredited = -rs.Fields(QStringLiteral("ImpteD3")).toCurrency().rounded(2);
    e.separationIsr = rs.Fields(QStringLiteral("ImpteD4")).toCurrency().rounded(2);
    return e;
}

} // namespace

// State of one DIM run, filled from the form before the queries and then advanced by the sheet
// writers as rows are added.
struct frmRep_405::Run
{
    // concept44 defaults to true; when false, concept 44 is left out of deduction group 1.
    bool totalsOnly = false, compensate = false, concept44 = true;
    QString codeFrom, codeTo, tariffText, entity;
    int tariffNumber = 0;
    int exercise = 0;
    QList<PeriodRangeList::Range> ranges;
    QStringList rangeTexts;
    // Slots 1..15: name, concept numbers as the sheet lists them, record position.
    QStringList names, concepts, positions;
    // Maps a perception concept number to its DIM type slot 1..14. When a number is assigned to
    // two types, the first type keeps it. Numbers not in the map fall to kOtherSlot.
    QHash<int, int> slotOfConcept;
    // Last used row of the working sheet. Every writer pre-increments it, so the first employee
    // row is 7.
    int row = 6;
    // Last used row of the Dim sheet; records are pre-incremented into column 1, so the first one
    // lands in row 1.
    int dimRow = 0;
    XlWorksheet *dimSheet = nullptr;
    XlWorksheet *workSheet = nullptr;
};

namespace {

using Run405 = frmRep_405::Run;

// Leaves the workbook with exactly two sheets, named "Datos Dim " and "Dim" plus the four-digit
// exercise. It then writes the working sheet's titles and the captions of its 11 columns.
void WriteSheetHeader(const Run405 &st)
{
    // Sheets are numbered from 1, so this removes the last sheet until only two remain.
    while (gXlBook->worksheetsCount() > 2)
        gXlBook->worksheet(gXlBook->worksheetsCount())->remove();
    // Each added sheet goes after the current last one.
    while (gXlBook->worksheetsCount() < 2)
        gXlBook->addWorksheet(nullptr, gXlBook->worksheet(gXlBook->worksheetsCount()));
    // The exercise is zero-padded to four digits, so the sheet names have a fixed form.
    const QString year = QStringLiteral("%1").arg(st.exercise, 4, 10, QLatin1Char('0'));
    for (int i = 1; i <= 2; ++i) {
        XlWorksheet *ws = gXlBook->worksheet(i);
        ws->select();
        // gXlSheet follows the sheet being set up because the helpers used elsewhere act on it.
        gXlSheet = ws;
        ws->cells().font().setSize(i == 1 ? 10 : 11);
        ws->cells().setRowHeight(15);
        ws->setName((i == 1 ? QStringLiteral("Datos Dim ") : QStringLiteral("Dim")) + year);
    }
    // The loop left gXlSheet on sheet 2; the titles and captions below belong to sheet 1.
    gXlSheet = gXlBook->worksheet(1);
    gXlSheet->select();
    const QString title = QStringLiteral("Declaración Informativa Múltiple (") + st.tariffText
                          + QStringLiteral("), Ejercicio ") + year;
    const QString subtitle = st.rangeTexts.join(QStringLiteral(" ; "))
                             + CodeRangeTitle(QStringLiteral("Emps"), st.codeFrom, st.codeTo);
    // Each caption is split at its underscore. The part before it goes to row 4, and the part
    // after it is handed to FormatColumn. For "RFC_Total", "RFC" goes to row 4 and "Total" is
    // passed on. For "Csc_", the second part is empty.
    const QStringList captions = {QStringLiteral("Csc_"), QStringLiteral("Cod_Con"), QStringLiteral("Nombre_Concepto"),
                                  QStringLiteral("RFC_Total"), QStringLiteral("CURP_Gravado"), QStringLiteral("Zona_Exento"),
                                  QStringLiteral("Dias Lab_Suma de Conceptos"), QStringLiteral("Proporcion_"),
                                  QStringLiteral("Cálculo_"), QStringLiteral("Tarifa_"), QStringLiteral("Mes In Fin_Zona Edo")};
    const double widths[11] = {4, 7, 45, 16, 16, 16, 12, 12, 12, 12, 12};
    for (int k = 1; k <= 11; ++k) {
        const QString &c = captions[k - 1];
        const qsizetype at = c.indexOf(QLatin1Char('_'));
        put(4, k, c.left(at));
        // Columns 2, 3 and 7 to 11 are formatted as text; the rest hold numbers.
        const bool textColumn = k == 2 || k == 3 || k >= 7;
        // Column 1 gets an integer counter format, columns 4 to 6 get kWhole, and all other
        // columns get no format.
        const QString format = k == 1 ? QStringLiteral("###0_);[RED](###0);\\ ") : (k >= 4 && k <= 6 ? kWhole : QString());
        FormatColumn(k, widths[k - 1], textColumn, format, k == 2, false, 0, false, c.mid(at + 1), 5);
    }
    int row = 3;
    WriteReportTitles(5, 6, 3, 16, title, 10, subtitle, 10, 11, true, row, true, 0);
    FormatTitleRow(5, 11, true, true, 1);
    SelectCells(5, 7, 5, 10);
    // The inner vertical borders of G5:J5 are removed, so the caption centred across those four
    // cells reads as one block.
    gXlSheet->range(QStringLiteral("G5:J5")).borders(Xl::InsideVertical).setLineStyle(Xl::None);
    CenterAcrossCells(5, 7, 10);
    SelectCells(1, 1);
}

// The amount rows of the slots with amounts and their sum row.
void WriteDimTypeRows(Run405 &st, const dim::TypeSums &sums, bool skip400k, bool &sep, int &sepRow)
{
    // sums[i][0..2] are total, taxed and exempt. A slot is written only if at least one of its
    // three rounded amounts is non-zero. sep reports whether the separation slot was written, and
    // sepRow gives its row.
    sep = false;
    const int first = st.row + 1;
    Currency total, taxed, exempt;
    for (int i = 1; i <= kOtherSlot; ++i) {
        const Currency t = sums[i][0].rounded(2), g = sums[i][1].rounded(2), x = sums[i][2].rounded(2);
        if (t == Currency() && g == Currency() && x == Currency())
            continue;
        ++st.row;
        // The slot's record position is written with a trailing space, and the slot's concept list
        // goes in column 7.
        put(st.row, 2, st.positions[i] + QLatin1Char(' '));
        put(st.row, 3, st.names[i]);
        put(st.row, 4, t);
        put(st.row, 5, g);
        put(st.row, 6, x);
        put(st.row, 7, st.concepts[i]);
        total += t;
        taxed += g;
        exempt += x;
        // The separation row is shaded and remembered, so the caller can append the years of
        // service to its name.
        if (i == kSeparationSlot) {
            SetCellShading(st.row, 4, kShadeSeparation);
            sep = true;
            sepRow = st.row;
        }
    }
    const int last = st.row;
    // With no slot written there is no sum row either, and sep stays false.
    if (last < first)
        return;
    ++st.row;
    SetTopBorder(st.row, 4, st.row, 6);
    // The sum row is labelled from the first ISR field: its first three characters give the
    // number, shown without leading zeros and with a trailing space, and the rest gives the name.
    const QString base = dim::IsrFieldList().first();
    put(st.row, 2, QString::number(base.left(3).toInt()) + QLatin1Char(' '));
    put(st.row, 3, base.mid(3));
    // Live SUM formulas over the rows just written. For example, with slot rows 7 to 9, column D
    // gets =SUM(D7:D9).
    for (int c = 4; c <= 6; ++c)
        gXlSheet->cells(st.row, c).setFormula(QStringLiteral("=SUM(") + CellAddress(first, c) + QLatin1Char(':')
                                              + CellAddress(last, c) + QLatin1Char(')'));
    SetNumberFormat(st.row, 7, kWhole);
    // Column 7 of the sum row is total minus taxed minus exempt, so any non-zero value shows
    // amounts that do not split exactly.
    gXlSheet->cells(st.row, 7).setFormula(QStringLiteral("=") + CellAddress(st.row, 4) + QLatin1Char('-')
                                          + CellAddress(st.row, 5) + QLatin1Char('-') + CellAddress(st.row, 6));
    // The income-limit shading is skipped when skip400k is set, as it is for the company totals.
    if (!skip400k && annualtax::IncomeAboveLimit(total))
        SetCellShading(st.row, 4, kShade400k);
    // Shades the difference cell when the rounded total differs from taxed plus exempt.
    if ((total - taxed - exempt).rounded(2) != Currency())
        SetCellShading(st.row, 7, kShadeDifference);
}

// Writes one row per non-zero ISR item. Item 1 is skipped here because it already labels the sum
// row above. items is indexed from 1 while IsrFieldList is indexed from 0, hence [k - 1].
void WriteIsrRows(Run405 &st, const dim::IsrValues &items)
{
    for (int k = 2; k <= dim::kIsrItems; ++k) {
        const Currency v = items[k].rounded(2);
        if (v == Currency())
            continue;
        const QString &item = dim::IsrFieldList()[k - 1];
        ++st.row;
        put(st.row, 2, QString::number(item.left(3).toInt()) + QLatin1Char(' '));
        put(st.row, 3, item.mid(3));
        put(st.row, 4, v);
    }
}

} // namespace

void frmRep_405::runReport(ReportRun &run)
{
    Run st;
    st.totalsOnly = chkSoloTots->isChecked();
    st.compensate = chkCompensar->isChecked();
    st.concept44 = chkConcep44->isChecked();
    st.codeFrom = cmdCodInFi[0]->text();
    // An empty upper code is replaced by OpenUpperBound, so the range stays open at the top.
    st.codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    st.tariffNumber = cboTablaISPT->currentData().toInt();
    st.tariffText = cboTablaISPT->currentText();
    // The entity is the first two characters of the combo's text.
    st.entity = cboEntFed->currentText().left(2);
    st.exercise = m_ranges->exercise();
    st.ranges = m_ranges->ranges();
    for (int i = 0; i < lstPers->count(); ++i)
        st.rangeTexts << lstPers->item(i)->text().chopped(std::min<qsizetype>(8, lstPers->item(i)->text().size()));
    // Index 0 of these lists is left empty, so each slot number indexes them directly.
    st.names = QStringList{QString()};
    st.concepts = QStringList{QString()};
    st.positions = QStringList{QString()};
    for (int k = 1; k <= dim::kTypeCount; ++k) {
        st.names << lstPercepsDIM->item(k - 1)->text();
        st.concepts << dim::NormalizeConceptList(m_stored[k - 1]);
        st.positions << QString::number(dim::DimTypes()[k - 1].position);
        const QString &list = m_stored[k - 1];
        // The stored list is read in four-character groups, with the concept number in the first
        // three. For example, "001,002" yields concept 1 at offset 0, and the next group is read
        // from offset 4.
        for (int at = 0; at + 3 < list.size(); at += 4)
            if (!st.slotOfConcept.contains(list.mid(at, 3).toInt()))
                st.slotOfConcept.insert(list.mid(at, 3).toInt(), k);
    }
    // Perceptions whose UserRole data is 0 make up the concept list shown for the other-income
    // slot, which is appended after the 14 types with record position 112.
    QStringList others;
    for (int i = 0; i < lstPerceps->count(); ++i)
        if (lstPerceps->item(i)->data(Qt::UserRole).toInt() == 0)
            others << QString::number(lstPerceps->item(i)->text().left(3).toInt());
    st.names << dim::OtherIncomeName();
    st.concepts << others.join(QLatin1Char(','));
    st.positions << QStringLiteral("112");

    // Preset outcome: any early return below reports that nothing was found.
    run.nothingProduced(NothingFoundText());
    // Checked between query batches. It processes pending events so an abort click can register,
    // and on abort it replaces the outcome text.
    auto aborted = [&run] {
        DoEvents();
        if (!ReportRun::abortRequested())
            return false;
        run.nothingProduced(AbortedBeforeOutputText());
        return true;
    };

    // The code bounds reach SQL quoted; an afore number left NULL is an ordinary employee.
    const QString range = CodeRangeCondition(QStringLiteral("codigoempleado"), st.codeFrom, st.codeTo);
    const QString selected = QStringLiteral(" WHERE (ISNULL(numeroafore,'')<>'1')") + range;
    run.createTempTable(QStringLiteral("EmpsRango"),
                        QStringLiteral("SELECT idempleado,codigoempleado INTO #Temp_EmpsRango FROM dbo.nom10001") + selected);
    // Perception concepts with especie=0 are the only ones whose movements reach the DIM types.
    run.createTempTable(QStringLiteral("ConcepsP"),
                        QStringLiteral("SELECT idconcepto AS idcC,numeroconcepto INTO #Temp_ConcepsP FROM dbo.nom10004"
                                       " WHERE (tipoconcepto='P') AND (especie=0)"));
    // A company without the tax authority's grouping columns forms its groups by number alone.
    const bool sat = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("ClaveAgrupadoraSAT"))
                     && ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("TipoClaveSAT"));
    auto satPart = [sat](const QString &part) { return sat ? part : QString(); };
    // Group 1 feeds the withheld tax (ImpteD1). Concept 44 leaves its 42..50 range when the option
    // is unchecked, and the tax-authority clauses are added only when both grouping columns exist.
    run.createTempTable(
        QStringLiteral("ConcepsD1"),
        QStringLiteral("SELECT idconcepto AS idcC INTO #Temp_ConcepsD1 FROM dbo.nom10004 WHERE (tipoconcepto='D') And (("
                       "numeroconcepto>=42 AND numeroconcepto<=50")
            + (st.concept44 ? QString() : QStringLiteral(" AND numeroconcepto<>44"))
            + QStringLiteral(") OR numeroconcepto=101 OR (numeroconcepto=150 AND descripcion='ISPT OTROS PATRONES')")
            + satPart(QStringLiteral(" OR (ClaveAgrupadoraSAT='004' AND TipoClaveSAT='OP') OR (ClaveAgrupadoraSAT='002' AND "
                                     "TipoClaveSAT='D') OR (ClaveAgrupadoraSAT='001' AND TipoClaveSAT='OP')"))
            + QLatin1Char(')'));
    // Group 2 feeds the subsidy paid (ImpteD2).
    run.createTempTable(
        QStringLiteral("ConcepsD2"),
        QStringLiteral("SELECT idconcepto AS idcC INTO #Temp_ConcepsD2 FROM dbo.nom10004 WHERE (tipoconcepto='D') AND (")
            + satPart(QStringLiteral("(ClaveAgrupadoraSAT='071' AND TipoClaveSAT='D') OR (ClaveAgrupadoraSAT='002' AND "
                                     "TipoClaveSAT='OP') OR "))
            + QStringLiteral("(numeroconcepto=85) OR (numeroconcepto=152 AND descripcion='SUBS AL EMPLEO OTROS PATRONES'))"));
    // Group 3 feeds the subsidy credited (ImpteD3).
    run.createTempTable(
        QStringLiteral("ConcepsD3"),
        QStringLiteral("SELECT idconcepto AS idcC INTO #Temp_ConcepsD3 FROM dbo.nom10004 WHERE (tipoconcepto='D') AND "
                       "(((numeroconcepto=32) AND (descripcion='SUBS AL EMPLEO ACREDITADO')) OR"
                       " ((numeroconcepto=151) AND (descripcion='SUBS AL EMPLEO ACREDITADO OTROS PATRONES'))")
            + satPart(QStringLiteral(" OR ((TipoClaveSAT='D') AND (ClaveAgrupadoraSAT='107'))")) + QLatin1Char(')'));
    // Group 4, concept 101 alone, feeds the separation ISR (ImpteD4).
    run.createTempTable(QStringLiteral("ConcepsD4"),
                        QStringLiteral("SELECT idconcepto as idcC INTO #Temp_ConcepsD4 FROM dbo.nom10004"
                                       " WHERE tipoconcepto='D' And numeroconcepto=101"));
    if (aborted())
        return;
    QStringList conditions;
    for (const PeriodRangeList::Range &r : st.ranges)
        conditions << QStringLiteral("(idtipoperiodo=%1 And ejercicio=%2 And numeroperiodo>=%3 And numeroperiodo<=%4)")
                          .arg(r.typeId)
                          .arg(st.exercise)
                          .arg(r.first)
                          .arg(r.last);
    // Without any period range there is nothing to select; the preset "nothing found" outcome
    // stands.
    if (conditions.isEmpty())
        return;
    run.createTempTable(QStringLiteral("PeriodosHis"), QStringLiteral("SELECT idperiodo INTO #Temp_PeriodosHis FROM "
                                                                      "dbo.nom10002 WHERE ")
                                                           + conditions.join(QStringLiteral(" Or ")));
    run.createTempTable(
        QStringLiteral("MovsPersHis"),
        // Summed per employee and concept at once: every later step only adds these up further.
        // Read by period (the exercise's movements lie together); the unary plus keeps the
        // employee index out, through which every employee's rows of every year were visited.
        QStringLiteral("SELECT M.idempleado,M.idconcepto as idcM,SUM(M.importetotal) as importetotal,SUM(M.importe1) as "
                       "importe1,SUM(M.importe2) as importe2 INTO #Temp_MovsPersHis FROM dbo.nom10007 as M WHERE "
                       "M.idperiodo IN (SELECT idperiodo FROM #Temp_PeriodosHis) AND +M.idempleado IN (SELECT idempleado "
                       "FROM #Temp_EmpsRango) GROUP BY M.idempleado,M.idconcepto"));
    if (aborted())
        return;
    // Keeps only movements of perception concepts and attaches their concept numbers.
    run.createTempTable(QStringLiteral("MovsConPuno"),
                        QStringLiteral("SELECT M.*,C.numeroconcepto INTO #Temp_MovsConPuno FROM #Temp_MovsPersHis as M "
                                       "INNER JOIN #Temp_ConcepsP as C ON M.idcM=C.idcC"));
    // Regrouped by concept number, so distinct concept ids sharing a number add into one row.
    run.createTempTable(QStringLiteral("MovsConPdos"),
                        QStringLiteral("SELECT idempleado,numeroconcepto,sum(importetotal) as Tot,sum(importe1) as TImp1,"
                                       "sum(importe2) as TImp2 INTO #Temp_MovsConPdos FROM #Temp_MovsConPuno GROUP BY "
                                       "idempleado,numeroconcepto"));
    // The employee code is attached only so the main loop can order the rows by code.
    run.createTempTable(QStringLiteral("MovsConP"),
                        QStringLiteral("SELECT M.*,E.codigoempleado into #Temp_MovsConP FROM #Temp_MovsConPdos as M "
                                       "INNER JOIN #Temp_EmpsRango as E ON M.idempleado=E.idempleado"));
    // Builds one table per deduction group, each holding that group's total per employee, named
    // #Temp_MovsD1 to #Temp_MovsD4.
    for (int g = 1; g <= 4; ++g)
        run.createTempTable(QStringLiteral("MovsD%1").arg(g),
                            QStringLiteral("SELECT SQ.idempleado,SUM(SQ.importetotal) as ImpteD%1 INTO #Temp_MovsD%1 FROM "
                                           "(SELECT M.idempleado,M.idcM,M.importetotal FROM #Temp_MovsPersHis as M INNER "
                                           "JOIN #Temp_ConcepsD%1 as C ON M.idcM=C.idcC) as SQ GROUP BY SQ.idempleado")
                                .arg(g));
    if (aborted())
        return;
    // Same employee selection as EmpsRango, with the columns ReadEmployee reads.
    run.createTempTable(QStringLiteral("Emps0"),
                        QStringLiteral("SELECT idempleado,codigoempleado,nombrelargo,estadoempleado,fechaalta,fechabaja,"
                                       "fechareingreso,fechanacimiento,rfc,homoclave,curpi,curpf,zonasalario,numeroafore,"
                                       "tipoempleado,apellidopaterno,apellidomaterno,nombre,sueldodiario INTO #Temp_Emps0 "
                                       "FROM dbo.nom10001")
                            + selected);
    // Chains Emps0 into Emps1, Emps2, Emps3 and finally #Temp_Emps, adding one ImpteD column per
    // step. The outer joins keep employees without those deductions, leaving their column NULL.
    for (int g = 1; g <= 4; ++g)
        run.createTempTable(g == 4 ? QStringLiteral("Emps") : QStringLiteral("Emps%1").arg(g),
                            QStringLiteral("SELECT E.*,D.ImpteD%1 INTO #Temp_Emps%2 FROM #Temp_Emps%3 as E LEFT OUTER JOIN "
                                           "#Temp_MovsD%1 as D ON E.idempleado=D.idempleado")
                                .arg(g)
                                .arg(g == 4 ? QString() : QString::number(g))
                                .arg(g - 1));
    gCnn.Execute(QStringLiteral("CREATE INDEX Index_Tmp_idemp ON #Temp_Emps(idempleado)"));
    // The perception row count also serves as the denominator of the progress percentage, so a
    // count of zero must end the run here.
    const qint64 movRows = gCnn.OpenRecordset(QStringLiteral("SELECT count(*) from #Temp_MovsConP")).Fields(0).toInt();
    if (movRows <= 0) {
        run.tables().drop(QStringLiteral("Emps"), QStringLiteral("Index_Tmp_idemp"));
        return;
    }

    // Every selected employee's row, read once; the run looks them up by id.
    QHash<qint64, QList<dim::Employee>> emps;
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps"));
        for (; !rs.Eof(); rs.MoveNext()) {
            dim::Employee e = ReadEmployee(rs);
            emps[e.id].append(e);
        }
    }

    dim::Employer employer;
    bool firstCertificate = true;
    // m_bConstancias switches the run from the workbook to Word certificates: no sheets are set up
    // then, and the employer data is loaded once for every certificate.
    if (m_bConstancias) {
        // US Letter, 0.5 cm margins: 120 columns of Courier New 8.
        StartWordDocument(run, {.widthCm = 21.59, .heightCm = 27.94, .topCm = 0.5, .bottomCm = 0.5, .leftCm = 0.5,
                                .rightCm = 0.5});
        employer = dim::LoadEmployerData();
    } else {
        StartWorkbook(run);
        WriteSheetHeader(st);
        // Sheet 2 receives the fixed-form records, and sheet 1 the working rows, which are written
        // through gXlSheet.
        st.dimSheet = gXlBook->worksheet(2);
        st.workSheet = gXlBook->worksheet(1);
        gXlSheet = st.workSheet;
    }

    // Rows of one employee must be contiguous, since the inner loop groups them by id as they
    // come; the ORDER BY guarantees that.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_MovsConP ORDER BY codigoempleado,idempleado,numeroconcepto"));
    QString noteText;
    short noteColour = 0;
    // Only totals-only workbook runs show the wait note; per-employee runs show their rows as they
    // are written.
    if (st.totalsOnly && !m_bConstancias)
        ShowCellWaitNote(9, 3, true, noteText, noteColour, kWaitNote);
    const TariffTable tariff = LoadTariffTable(st.tariffNumber, {.decimals = 2});
    // Tax from the selected tariff table, rounded to two decimals, handed to the annual
    // computation.
    const auto tariffTax = [&tariff](Currency amount) { return TariffTax(tariff, amount, 2); };
    dim::TypeSums totals{};
    dim::IsrValues isrTotals{};
    int nEmp = 0;
    qint64 done = 0;
    bool wasAborted = false;
    run.setProgressMax(100);
    // Field positions are looked up once instead of by name on every row.
    const int idField = rs.FieldIndex(QStringLiteral("idempleado"));
    const int numberField = rs.FieldIndex(QStringLiteral("numeroconcepto"));
    const int totField = rs.FieldIndex(QStringLiteral("Tot"));
    const int taxedField = rs.FieldIndex(QStringLiteral("TImp1"));
    const int exemptField = rs.FieldIndex(QStringLiteral("TImp2"));
    const int codeField = rs.FieldIndex(QStringLiteral("codigoempleado"));
    while (!rs.Eof()) {
        if (ReportRun::abortRequested()) {
            wasAborted = true;
            break;
        }
        const qint64 id = rs.Fields(idField).toInt();
        const QString code = rs.Fields(codeField).text();
        dim::TypeSums sums{};
        int rows = 0;
        // Consumes every row of the current employee. Each concept's amounts go to its assigned
        // slot, or to kOtherSlot when the number is not assigned.
        for (; !rs.Eof() && rs.Fields(idField).toInt() == id; rs.MoveNext()) {
            ++rows;
            const int slot = st.slotOfConcept.value(int(rs.Fields(numberField).toInt()), kOtherSlot);
            sums[slot][0] += rs.Fields(totField).toCurrency().rounded(2);
            sums[slot][1] += rs.Fields(taxedField).toCurrency().rounded(2);
            sums[slot][2] += rs.Fields(exemptField).toCurrency().rounded(2);
        }
        // done counts rows rather than employees, so the percentage matches movRows.
        done += rows;
        bool any = false;
        for (int i = 1; i <= kOtherSlot && !any; ++i)
            for (int j = 0; j < 3 && !any; ++j)
                any = sums[i][j] != Currency();
        const auto found = emps.constFind(id);
        // An employee with amounts but no row, or more than one row, in #Temp_Emps is skipped and
        // only his code is recorded in m_notFound.
        if (any && (found == emps.constEnd() || found->size() != 1)) {
            // Someone else's data would stand in his place: he is left out and named.
            m_notFound << code;
            any = false;
        }
        if (any) {
            const dim::Employee &e = found->first();
            ++nEmp;
            const dim::Year year = dim::EmployeeYear(e, st.exercise, dim::YearIncome(sums));
            for (int i = 1; i <= kOtherSlot; ++i)
                for (int j = 0; j < 3; ++j)
                    totals[i][j] += sums[i][j].rounded(2);
            const dim::AnnualTax tax = dim::ComputeAnnualTax(e, year, sums, st.compensate, tariffTax);
            for (int k = 1; k <= dim::kIsrItems; ++k)
                isrTotals[k] += tax.items[k];
            if (m_bConstancias) {
                dim::WriteEmployeeCertificate({.employee = &e, .year = year, .sums = &sums, .tax = &tax,
                                               .exercise = st.exercise, .entity = st.entity, .compensate = st.compensate,
                                               .employer = &employer, .companyName = gCompanyName,
                                               .legend = chkLeyenda->isChecked(), .presented = dtpFecPresent->date(),
                                               .folio = txtFolPresent->text()},
                                              firstCertificate);
                // Each finished certificate leaves the model for the file: thousands of
                // pages held whole until the save cost gigabytes.
                gWordDoc->SpillTypedParagraphs();
            } else if (!st.totalsOnly) {
                // Employee header row: counter, code, name, dashed RFC and CURP, zone, days,
                // proportion, calculation flag, exercise and month range.
                const int r = ++st.row;
                SetNumberFormat(r, 2, QStringLiteral("@"), r, 11);
                SetFontBold(r, 1, r, 3);
                AlignCells(r, 6, r, 6, 3);
                AlignCells(r, 9, r, 9, 3);
                putNumber(r, 1, nEmp);
                put(r, 2, e.code);
                put(r, 3, e.longName);
                const QString rfc = dim::DashedRfc(e), curp = dim::DashedCurp(e);
                put(r, 4, rfc);
                put(r, 5, curp);
                const bool incomplete = dim::IdentityIncomplete(e);
                if (incomplete)
                    m_incomplete << e.code;
                // A dashed RFC of any length other than 15, or a CURP of any length other than 20,
                // is shaded like an incomplete identity.
                if (rfc.size() != 15 || incomplete)
                    SetCellShading(r, 4, kShadeIdentity);
                if (curp.size() != 20 || incomplete)
                    SetCellShading(r, 5, kShadeIdentity);
                put(r, 6, e.zone);
                // Column 9 may be shaded three times; the later shading wins, so the afore mark
                // overrides "left", which overrides "entered".
                if (year.entered)
                    SetCellShading(r, 9, kShadeEntered);
                if (year.left)
                    SetCellShading(r, 9, kShadeLeft);
                SetNumberFormat(r, 7, QStringLiteral("###0_);[RED](###0);###0_)"));
                // Days are counted inclusively and never below 0. For example, a start and end 30
                // days apart give 31.
                putNumber(r, 7, std::max<qint64>(0, year.start.daysTo(year.end) + 1));
                SetNumberFormat(r, 8, QStringLiteral("#,##0.00_);[RED](#,##0.00);#,##0.00_)"));
                // The proportion column is always written as 0.
                putNumber(r, 8, 0);
                if (e.afore == QLatin1String("2"))
                    SetCellShading(r, 9, kShadeAfore);
                put(r, 9, year.calc ? QStringLiteral("Si") : QStringLiteral("No"));
                SetNumberFormat(r, 10, QStringLiteral("General"));
                putNumber(r, 10, st.exercise);
                // Start month, last month, employee type and entity, each with a leading space.
                // For example, months 3 and 12, type S and entity 09 give " 03 12 S 09".
                put(r, 11, QStringLiteral(" %1 %2 %3 %4")
                               .arg(year.start.month(), 2, 10, QLatin1Char('0'))
                               .arg(year.lastMonth, 2, 10, QLatin1Char('0'))
                               .arg(e.type.isEmpty() ? QStringLiteral("S") : e.type, st.entity));
                bool sep = false;
                int sepRow = 0;
                WriteDimTypeRows(st, sums, false, sep, sepRow);
                // Years of service are computed only when a separation row was written, and both
                // the separation row's name and the record receive them.
                const int years = sep ? dim::YearsOfService(e, year.end) : 0;
                if (sep)
                    put(sepRow, 3, st.names[kSeparationSlot] + QStringLiteral("     (%1 Años)").arg(years));
                WriteIsrRows(st, tax.items);
                // Row 47 is thirty times the daily salary rounded to whole units. For example,
                // 500.00 gives 15000.
                if (sep) {
                    ++st.row;
                    put(st.row, 2, QStringLiteral("47 "));
                    put(st.row, 3, QStringLiteral("Ingr Acum (ult sdo mens)"));
                    put(st.row, 4, (e.dailySalary * 30).rounded(0));
                }
                // Leaves one blank row between employees.
                ++st.row;
                const QString record = dim::BuildDimRecord(
                    {.employee = &e, .year = year, .sums = &sums, .tax = &tax, .separation = sep, .years = years,
                     .entity = st.entity});
                st.dimSheet->setCellValue(++st.dimRow, 1, XlValue(record));
            }
        }
        // Progress is the percentage of perception rows consumed. For example, 250 of 1000 gives
        // 25. A true return from step means the run was aborted.
        if (run.step(int(done * 100 / movRows))) {
            wasAborted = true;
            break;
        }
    }
    rs.Close();
    // Certificate runs end here after delivering the document.
    if (m_bConstancias) {
        // The certificates typed so far stay; no totals, no abort mark.
        run.tables().drop(QStringLiteral("Emps"), QStringLiteral("Index_Tmp_idemp"));
        DeliverWordDocument(run, QStringLiteral("Constancias Retención %1").arg(st.exercise));
        return;
    }
    // The company totals and the legend are written only when the loop ran to the end.
    if (!wasAborted) {
        SelectCells(st.row, 1);
        if (st.totalsOnly)
            ShowCellWaitNote(9, 3, false, noteText, noteColour, QString());
        // Leaves a blank row before the company totals row.
        st.row += 2;
        SetNumberFormat(st.row, 2, QStringLiteral("@"), st.row, 3);
        SetFontBold(st.row, 1, st.row, 3);
        putNumber(st.row, 1, nEmp);
        put(st.row, 3, QStringLiteral("TOTAL EMPRESA"));
        bool sep = false;
        int sepRow = 0;
        // The income-limit shading is skipped for the company sum.
        WriteDimTypeRows(st, totals, true, sep, sepRow);
        WriteIsrRows(st, isrTotals);
        st.row += 2;
        for (const QString &item : kLegend) {
            ++st.row;
            // The shading colour comes from the entry's two-digit prefix, and the caption from the
            // rest.
            SetCellShading(st.row, 2, item.left(2).toInt());
            put(st.row, 3, item.mid(2));
        }
        SelectCells(st.row, 1);
    }
    // The employee table and its index are dropped before the workbook is delivered, whether the
    // run was aborted or not.
    run.tables().drop(QStringLiteral("Emps"), QStringLiteral("Index_Tmp_idemp"));
    DeliverWorkbook(run, gXlSheet->name(), wasAborted, st.row, 3);
}
