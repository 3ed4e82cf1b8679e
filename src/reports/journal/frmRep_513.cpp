/*
 * Builds the DAVRIK payroll journal entry on a single sheet, splitting department amounts across
 * the lines of a user table named PRORRATEOPOLIZA. The constructor lays out a check mark per table
 * row. Before period types load, CheckProrationTable looks for that table and keeps its number in
 * m_tabProrraNum only when its four columns are in place. BuildTempTables uses the number to make
 * employee, department and global line tables and to read the omitted movements. runReport writes,
 * for each kind P, D and O, the concept lines and then the contra lines accumulated in Run. Lines
 * whose account checks report an error are shaded and counted as orange.
 */
#include "frmRep_513.h"

#include "AccountStructure.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "JournalChecks.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "SheetLimits.h"
#include "SqlText.h"
#include "TempTables.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WorkbookFormats.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QStyle>

using namespace journal;
using namespace windowbuilding;

namespace {

// Compared upper-cased and trimmed with columns 0 to 3, in that order.
const char *const kColumnTitles[4] = {"NUMERODEPTO", "CUENTA", "SEGMENTO", "PORCENTAJE"};

// Half to even division of a signed 128-bit value.
__int128 divideHalfEven(__int128 v, qint64 d)
{
    // Division truncates toward zero, then the remainder decides the rounding. With d 10: 25 stays
    // 2 (a tie, 2 is even), 35 becomes 4, and -35 becomes -4, because q -3 is odd and v is
    // negative.
    __int128 q = v / d, r = v % d;
    const __int128 ar = r < 0 ? -r : r;
    if (2 * ar > d || (2 * ar == d && (q % 2) != 0))
        q += v < 0 ? -1 : 1;
    return q;
}

// "1,234.50": amounts in the information texts, grouped as the regional settings show them.
QString grouped(Currency amount)
{
    // A fixed English (US) locale: comma thousands and a dot decimal, whatever the machine's
    // settings.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(amount.rounded(2).toDouble(), 'f', 2);
}

// A percent of 60 shown "60.00%".
QString percentText(Currency percent)
{
    // The C locale has no grouping, so 1234.5 shows "1234.50%".
    return QLocale::c().toString(percent.rounded(2).toDouble(), 'f', 2) + QLatin1Char('%');
}

} // namespace

// Both divisions round half to even. Example: 1000.00 at 60.0000 percent gives 10,000,000 ×
// 600,000 / 10000 = 600,000,000 ten-thousandths, then /100 = 6,000,000, which is 600.00.
Currency ProratedAmount(Currency amount, Currency percent)
{
    // The product at four decimals, a hundredth of it at four decimals, then cents.
    // Held wide: a percent past 100 can take the product past money's range.
    const __int128 product = divideHalfEven(__int128(amount.tenThousandths()) * percent.tenThousandths(), 10000);
    return Currency::fromWideTenThousandths(divideHalfEven(product, 100)).rounded(2);
}

// One run's state. row starts at 5, the column header row, so the first line lands on row 6.
// orange counts the lines written with an error.
struct frmRep_513::Run : EntryState
{
    QString info;          // lblInfoPer
    // The same text on every line: the type's first three letters, the period number and the end
    // date as yyyy/MM/dd.
    QString reference;
    int row = 5;
    int orange = 0;

    // One per contra account and side. It sums the amounts posted against that account and lists
    // the concept numbers in first-met order, without duplicates.
    struct ContraEntry
    {
        QString account;
        bool credit = false;
        Currency amount;
        QList<qint64> concepts;
    };
    QList<ContraEntry> contras;

    // A linear search on account and side. Concepts 5 and 7 both credited to "2105" make one entry
    // with their sum and concepts 5,7; the same account on the debit side makes a separate entry.
    void accumulate(const QString &account, Currency amount, bool credit, qint64 conceptNumber)
    {
        auto it = std::find_if(contras.begin(), contras.end(),
                               [&](const ContraEntry &e) { return e.account == account && e.credit == credit; });
        if (it == contras.end())
            it = contras.insert(contras.end(), ContraEntry{account, credit, {}, {}});
        it->amount += amount;
        if (!it->concepts.contains(conceptNumber))
            it->concepts << conceptNumber;
    }

};

frmRep_513::frmRep_513(QWidget *parent)
    : JournalWindow(ClientEntry(QStringLiteral("513"), ReportTitle(), 2000), parent)
{
    BuildPeriodInfo(*this, tw(7000, 1350, 3100, 250),
                    [this] { return JournalPeriodTypeName(cascade()->periodTypeName()).left(3); });
    fraTabProrra = make<QGroupBox>(fraRep, QStringLiteral("fraTabProrra"), tw(240, 1750, 5200, 1850));
    fraTabProrra->setTitle(QStringLiteral("Info para Prorrateos  (Deptos)"));
    static const char *const captions[5] = {"Tabla    PRORRATEOPOLIZA", "Campo 1  NumeroDepto", "Campo 2  Cuenta",
                                            "Campo 3  Segmento", "Campo 4  Porcentaje"};
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize);
    // Row 0 is the table itself and rows 1 to 4 its columns, 290 twips apart. The OK and error
    // icons share one spot and only one of them is shown.
    for (int k = 0; k < 5; ++k) {
        const int top = 330 + k * 290;
        auto *ok = make<QLabel>(fraTabProrra, QString(), tw(200, top, 300, 270));
        ok->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(icon));
        ok->hide();
        imgTabProrraOK.add(ok);
        auto *err = make<QLabel>(fraTabProrra, QString(), tw(200, top, 300, 270));
        err->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(icon));
        err->hide();
        imgTabProrraErr.add(err);
        QLabel *l = label(fraTabProrra, QString(), QString::fromUtf8(captions[k]), tw(600, top, 4400, 270));
        SetTag(l, QStringLiteral("1"));
        lblTitTabProrra.add(l);
    }
}

QString frmRep_513::ReportTitle() { return QStringLiteral(" Póliza DAVRIK "); }

// Rechecked each time before period types load. The result is the table number BuildTempTables
// reads, or 0.
void frmRep_513::beforePeriodTypes() { m_tabProrraNum = CheckProrationTable(); }

// Every error icon is shown first, so rows the loop never reaches, such as when the table has
// fewer than four columns, stay marked as errors.
int frmRep_513::CheckProrationTable()
{
    HourglassScope busy;
    for (int k = 0; k < 5; ++k) {
        imgTabProrraOK[k]->hide();
        imgTabProrraErr[k]->show();
    }
    int n = 0;
    {
        // Of several tables so named, the lowest number.
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT numerotabla FROM dbo.nom10027 WHERE (UPPER(LTRIM(RTRIM(descripcion)))='PRORRATEOPOLIZA')"
                           " ORDER BY numerotabla"));
        // ORDER BY makes the first row the lowest table number.
        if (!rs.Eof())
            n = int(rs.Fields(0).toInt());
    }
    imgTabProrraOK[0]->setVisible(n >= 1);
    imgTabProrraErr[0]->setVisible(n < 1);
    if (n < 1) {
        // Lets the icons repaint before the run goes on.
        DoEvents();
        return 0;
    }
    // The run reads the four columns: all of them must be in place, in order.
    int passed = 0;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT numerocolumna,ISNULL(descripcion,'') AS ColDsc FROM dbo.nom10028 WHERE (numerotabla=")
                                           + sql::number(qint64(n)) + QStringLiteral(") ORDER BY numerocolumna"));
    // Column numbers must equal their position, 0 to 3. With columns 0, 2, 3 and 4, only the first
    // row passes and the three after the gap fail.
    for (int k = 1; k <= 4 && !rs.Eof(); ++k, rs.MoveNext()) {
        const bool pass = rs.Fields(0).toInt() == k - 1
                          && rs.Fields(1).text().trimmed().toUpper() == QLatin1String(kColumnTitles[k - 1]);
        imgTabProrraOK[k]->setVisible(pass);
        imgTabProrraErr[k]->setVisible(!pass);
        lblTitTabProrra[k]->setEnabled(pass);
        if (pass)
            ++passed;
    }
    DoEvents();
    return passed == 4 ? n : 0;
}

qint64 frmRep_513::BuildTempTables(ReportRun &run, Run &st)
{
    // The proration lines: one row per line of the user table that has all four cells.
    const QString where = QStringLiteral(" WHERE (T2.numerocolumna=%1) AND (T2.numerotabla=") + sql::number(qint64(m_tabProrraNum))
                          + QLatin1Char(')');
    const QString join = QStringLiteral(" LEFT OUTER JOIN dbo.nom10029 AS T2 ON (T1.NumReg=T2.numerorenglon)");
    run.createTempTable(QStringLiteral("DepPro01"), QStringLiteral("SELECT T2.numerorenglon AS NumReg,ISNULL(T2.valor,0) AS NumDepto INTO #Temp_DepPro01"
                                                                   " FROM dbo.nom10029 AS T2") + where.arg(0));
    run.createTempTable(QStringLiteral("DepPro02"), QStringLiteral("SELECT T1.*,ISNULL(T2.valor,0) AS CtaDeptoProrra INTO #Temp_DepPro02 FROM #Temp_DepPro01 AS T1")
                                                        + join + where.arg(1));
    run.createTempTable(QStringLiteral("DepPro03"), QStringLiteral("SELECT T1.*,ISNULL(T2.valor,0) AS SegmentoProrra INTO #Temp_DepPro03 FROM #Temp_DepPro02 AS T1")
                                                        + join + where.arg(2));
    run.createTempTable(QStringLiteral("DeptosProrra01"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.valor,0) AS PctgeProrra INTO #Temp_DeptosProrra01 FROM #Temp_DepPro03 AS T1") + join
                            + where.arg(3));
    // Per department, the sum of its lines' percents. runReport flags any total other than 100;
    // lines of 60 and 30 give 90.
    run.createTempTable(QStringLiteral("DeptosProrra02"), QStringLiteral("SELECT NumDepto,SUM(PctgeProrra) AS TotPctgeProrra INTO #Temp_DeptosProrra02"
                                                                         " FROM #Temp_DeptosProrra01 GROUP BY NumDepto"));
    // Intermediate tables are dropped as soon as the next one holds their columns.
    for (const char *t : {"DepPro01", "DepPro02", "DepPro03"})
        run.tables().drop(QLatin1String(t));

    st.periodId = ChosenPeriodId(st.choice);
    const QString period = sql::number(st.periodId);
    run.createTempTable(QStringLiteral("ConcepPDO"),
                        QStringLiteral("SELECT idconcepto AS IDConcep INTO #Temp_ConcepPDO FROM dbo.nom10004 WHERE tipoconcepto IN ('P','D','O')"));
    if (run.step(0))
        return 0;
    // Non-zero movements of P, D and O concepts in the chosen period, one row per movement.
    run.createTempTable(QStringLiteral("MovsPDO01"),
                        QStringLiteral("SELECT T1.idempleado AS IDEmp,T1.idmovtopdo AS IdMov,ISNULL(T1.importetotal,0) AS Importe,T2.IDConcep"
                                       " INTO #Temp_MovsPDO01 FROM ")
                            + st.choice.movements()
                            + QStringLiteral(" AS T1 INNER JOIN #Temp_ConcepPDO AS T2 ON (T1.idconcepto=T2.IDConcep)"
                                             " WHERE (T1.importetotal<>0) AND (T1.idperiodo=") + period + QLatin1Char(')'));
    // A left join, so a movement whose employee has no row gets IDDepto 0 instead of being lost.
    run.createTempTable(QStringLiteral("MovsPDO02"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.iddepartamento,0) AS IDDepto INTO #Temp_MovsPDO02"
                                       " FROM #Temp_MovsPDO01 AS T1 LEFT OUTER JOIN dbo.nom10001 AS T2 ON (T1.IDEmp=T2.idempleado)"));
    // ContabCtaConcep chooses the mode: 'E' per employee, 'D' per department, 'G' global. Any
    // other value is reported as omitted.
    run.createTempTable(QStringLiteral("MovsPDO"),
                        QStringLiteral("SELECT T1.*,ISNULL(RTRIM(T2.contabcuentacw),'') AS ContabCtaConcep INTO #Temp_MovsPDO"
                                       " FROM #Temp_MovsPDO02 AS T1 LEFT OUTER JOIN dbo.nom10004 AS T2 ON (T1.IDConcep=T2.idconcepto)"));
    run.tables().drop(QStringLiteral("MovsPDO01"));
    run.tables().drop(QStringLiteral("MovsPDO02"));

    // Concept columns shared by the three mode tables. The text ends at "#Temp_" so each caller
    // appends its table name and FROM clause.
    const QString c1c2 = QStringLiteral(
        "SELECT T1.*,ISNULL(RTRIM(T2.tipoconcepto),'') AS TipConcep,ISNULL(T2.numeroconcepto,0) AS NumConcep,ISNULL(T2.descripcion,'') AS DscConcep,"
        "ISNULL(RTRIM(T2.tipomovtocw),'') AS CgoAboConcep,ISNULL(T2.cuentacw,'') AS CtaConcep,ISNULL(T2.contracuentacw,'') AS ContraCta,"
        "ISNULL(RTRIM(T2.contabcontracuentacw),'') AS ContabContraCta INTO #Temp_");
    const QString j = QStringLiteral(" AS T1 LEFT OUTER JOIN dbo.nom10004 AS T2 ON (T1.IDConcep=T2.idconcepto)");
    auto dropAll = [&run](std::initializer_list<const char *> names) {
        for (const char *n : names)
            run.tables().drop(QLatin1String(n));
    };
    // Employees: one line per movement.
    run.createTempTable(QStringLiteral("MovsEmpPDO01"), QStringLiteral("SELECT * INTO #Temp_MovsEmpPDO01 FROM #Temp_MovsPDO WHERE (ContabCtaConcep='E')"));
    run.createTempTable(QStringLiteral("MovsEmpPDO02"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.cuentacw,'') AS CtaEmp,ISNULL(T2.codigoempleado,'') AS CodEmp,ISNULL(T2.nombrelargo,'') AS NomEmp"
                                       " INTO #Temp_MovsEmpPDO02 FROM #Temp_MovsEmpPDO01 AS T1 LEFT OUTER JOIN dbo.nom10001 AS T2 ON (T1.IDEmp=T2.idempleado)"));
    run.createTempTable(QStringLiteral("MovsEmpPDO"), c1c2 + QStringLiteral("MovsEmpPDO FROM #Temp_MovsEmpPDO02") + j);
    dropAll({"MovsEmpPDO01", "MovsEmpPDO02"});
    // Departments: summed per concept and department, one line per proration line.
    run.createTempTable(QStringLiteral("MovsDepPDO01"), QStringLiteral("SELECT * INTO #Temp_MovsDepPDO01 FROM #Temp_MovsPDO WHERE (ContabCtaConcep='D')"));
    // Summed per concept and department before the join to the proration lines. A department total
    // of 1000 with lines of 60 and 40 gives two rows of 1000, later prorated to 600 and 400.
    run.createTempTable(QStringLiteral("MovsDepPDO02"), QStringLiteral("SELECT IDConcep,IDDepto,SUM(Importe) AS Importe INTO #Temp_MovsDepPDO02"
                                                                       " FROM #Temp_MovsDepPDO01 GROUP BY IDConcep,IDDepto"));
    run.createTempTable(QStringLiteral("MovsDepPDO03"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.numerodepartamento,0) AS NumDepto,ISNULL(T2.descripcion,'') AS DscDepto INTO #Temp_MovsDepPDO03"
                                       " FROM #Temp_MovsDepPDO02 AS T1 LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.IDDepto=T2.iddepartamento)"));
    // A left join, so a department without proration lines keeps one row with percent 0 and NumReg
    // 0, and its line is prorated to 0.
    run.createTempTable(QStringLiteral("MovsDepPDO04"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.CtaDeptoProrra,0) AS CtaDeptoProrra,ISNULL(T2.SegmentoProrra,0) AS SegmentoProrra,"
                                       "ISNULL(T2.PctgeProrra,0) AS PctgeProrra,ISNULL(T2.NumReg,0) AS NumReg INTO #Temp_MovsDepPDO04 FROM #Temp_MovsDepPDO03 AS T1"
                                       " LEFT OUTER JOIN #Temp_DeptosProrra01 AS T2 ON (T1.NumDepto=T2.NumDepto)"));
    run.createTempTable(QStringLiteral("MovsDepPDO05"),
                        QStringLiteral("SELECT T1.*,ISNULL(T2.TotPctgeProrra,0) AS TotPctgeProrra INTO #Temp_MovsDepPDO05 FROM #Temp_MovsDepPDO04 AS T1"
                                       " LEFT OUTER JOIN #Temp_DeptosProrra02 AS T2 ON (T1.NumDepto=T2.NumDepto)"));
    run.createTempTable(QStringLiteral("MovsDepPDO"), c1c2 + QStringLiteral("MovsDepPDO FROM #Temp_MovsDepPDO05") + j);
    dropAll({"MovsDepPDO01", "MovsDepPDO02", "MovsDepPDO03", "MovsDepPDO04", "MovsDepPDO05", "DeptosProrra01", "DeptosProrra02"});
    // Global: one line per concept.
    run.createTempTable(QStringLiteral("MovsGloPDO01"), QStringLiteral("SELECT * INTO #Temp_MovsGloPDO01 FROM #Temp_MovsPDO WHERE ContabCtaConcep='G'"));
    run.createTempTable(QStringLiteral("MovsGloPDO02"), QStringLiteral("SELECT IDConcep,SUM(Importe) AS Importe INTO #Temp_MovsGloPDO02"
                                                                       " FROM #Temp_MovsGloPDO01 GROUP BY IDConcep"));
    run.createTempTable(QStringLiteral("MovsGloPDO"), c1c2 + QStringLiteral("MovsGloPDO FROM #Temp_MovsGloPDO02") + j);
    dropAll({"MovsGloPDO01", "MovsGloPDO02"});
    if (run.step(0))
        return 0;
    // Movements that reach no line: a mode the entry does not book, or no account at all.
    st.balance.readOmitted(
        QStringLiteral("SELECT C.tipoconcepto,C.numeroconcepto,C.descripcion,COUNT(*),SUM(M.Importe)"
                       " FROM #Temp_MovsPDO AS M INNER JOIN dbo.nom10004 AS C ON (M.IDConcep=C.idconcepto)"
                       " WHERE M.ContabCtaConcep NOT IN ('E','D','G')"
                       " OR (LTRIM(RTRIM(ISNULL(C.cuentacw,'')))='' AND LTRIM(RTRIM(ISNULL(C.contracuentacw,'')))='')"
                       " GROUP BY C.tipoconcepto,C.numeroconcepto,C.descripcion ORDER BY C.tipoconcepto,C.numeroconcepto"));
    // Serves as the progress denominator and as the line count in the sheet-size check.
    return CountTableRows(QStringLiteral("#Temp_MovsDepPDO")) + CountTableRows(QStringLiteral("#Temp_MovsEmpPDO"))
           + CountTableRows(QStringLiteral("#Temp_MovsGloPDO"));
}

void frmRep_513::WriteSheetHeader(const Run &st)
{
    UseFirstSheetOnly(8, 15);
    gXlSheet->cells(1, 1).select();
    // '/' is replaced because sheet names cannot contain it. The name is padded to 31, cut at 31,
    // then trimmed of trailing spaces.
    gXlSheet->setName(QString(st.info).replace(QLatin1Char('/'), QLatin1Char('-')).leftJustified(31).left(31).trimmed());
    using Kind = EntryColumn::Kind;
    // Nine columns with their header on row 5, which is why Run::row starts there.
    FormatEntryColumns({{"Bitácora", 20}, {"Cuenta", 15, Kind::Text, true}, {"Cargo", 12, Kind::Amount}, {"Abono", 12, Kind::Amount},
                        {"Referencia", 14}, {"Concepto", 35}, {"Diario", 10, Kind::Text, true}, {"Segmento", 10, Kind::Text, true},
                        {"Info", 20}},
                       sheetformat::SpacedMoneyBlankZero(), 5);
    int row = 3;
    WriteReportTitles(5, 6, 2, 12, QStringLiteral("Póliza DAVRIK"), 10, st.info, 10, 9, true, row, true, 1);
    SetFontSize(4, 1, 10, 4, 2);
    AlignCells(4, 1, 4, 1, 3);
    AlignCells(4, 2, 4, 2, 1);
    SetCellShading(4, 1, 15, 4, 2);
    SetNumberFormat(4, 2, QStringLiteral("yyyy/mm/dd;@"));
    // Row 4 carries the entry date: a label in column 1 and endDate in column 2, formatted
    // yyyy/mm/dd.
    gXlSheet->cells(4, 1).setValue(XlValue(QStringLiteral("FECHA POLIZA: ")));
    gXlSheet->cells(4, 2).setValue(XlValue(st.endDate));
    gXlSheet->cells(1, 1).select();
}

// A non-empty err goes in column 1, shaded with colour 45, and counts as orange. Debits go in
// column 3 and credits in column 4. Lines without a kind, the contra lines, are booked without a
// concept, because their concepts' shares were already recorded through addShare.
void frmRep_513::WriteJournalLine(Run &st, const QString &err, const QString &account, const QString &segment, Currency amount,
                                  bool credit, const QString &conceptText, const QString &info, const QString &kind,
                                  qint64 number)
{
    const int r = ++st.row;
    if (!err.isEmpty()) {
        gXlSheet->cells(r, 1).setValue(XlValue(err));
        SetCellShading(r, 1, 45);
        ++st.orange;
    }
    gXlSheet->cells(r, 2).setValue(XlValue(account));
    gXlSheet->cells(r, credit ? 4 : 3).setValue(XlValue(amount.toDouble()));
    gXlSheet->cells(r, 5).setValue(XlValue(st.reference));
    gXlSheet->cells(r, 6).setValue(XlValue(conceptText));
    gXlSheet->cells(r, 7).setValue(XlValue(QString()));
    gXlSheet->cells(r, 8).setValue(XlValue(segment));
    gXlSheet->cells(r, 9).setValue(XlValue(info));
    if (kind.isEmpty())
        st.balance.add(amount, credit);
    else
        st.balance.add(amount, credit, kind, number);
}

// The temp tables are built first and the size check runs before the workbook opens. After that,
// lines are written kind by kind, with each kind's contra lines after its concept lines.
void frmRep_513::runReport(ReportRun &run)
{
    Run st;
    st.choice = choice();
    st.typeName = JournalPeriodTypeName(st.choice.typeName);
    st.info = lblInfoPer->text();
    QDate start;
    periodDates(start, st.endDate);
    st.reference = st.typeName.left(3) + QLatin1Char(' ') + QString::number(st.choice.period) + QLatin1Char(' ')
                   + st.endDate.toString(QStringLiteral("yyyy/MM/dd"));
    const qint64 count = BuildTempTables(run, st);
    if (!entryFound(run, count, st.balance))
        return;
    // Refused before anything is written when it cannot fit one sheet: a line per movement,
    // then per kind one per contra account and side.
    QStringList contras;
    // UNION drops duplicates, so each distinct kind, contra account and side is counted once. That
    // is at least as many as the contra lines accumulate makes.
    for (const char *mode : {"Emp", "Dep", "Glo"})
        contras << QStringLiteral("SELECT TipConcep,LTRIM(RTRIM(ContraCta)) AS Cta,CgoAboConcep FROM #Temp_Movs") + QLatin1String(mode)
                       + QStringLiteral("PDO");
    const qint64 contraLines = CountTableRows(QStringLiteral("(") + contras.join(QStringLiteral(" UNION ")) + QStringLiteral(") AS T"));
    // Starting row, concept lines and contra lines must all fit on one sheet of nine columns.
    if (RefuseOverSheet(run, st.row + count + contraLines, 9, QStringLiteral("Revise qué conceptos se contabilizan por empleado.")))
        return;

    StartWorkbook(run);
    WriteSheetHeader(st);
    const AccountStructure structure = ReadAccountStructure();
    run.setProgressMax(100);
    qint64 read = 0;

    // Lines come in an order of their own: two concepts of one number, two departments of one
    // number and two proration lines of one segment apart by their ids and the table's row, an
    // employee's two movements of one concept (two loans) by the movements' ids.
    static const struct { const char *name, *fields, *order; } modes[3] = {
        {"Emp", ",CtaEmp,CodEmp,NomEmp", ",CodEmp,IdMov"},
        {"Dep", ",NumDepto,DscDepto,CtaDeptoProrra,SegmentoProrra,PctgeProrra,TotPctgeProrra", ",NumDepto,IDDepto,SegmentoProrra,NumReg"},
        {"Glo", "", ""}};
    for (const char *kindName : {"P", "D", "O"}) {
        if (gAbort)
            break;
        const QString kind = QLatin1String(kindName);
        // Cleared per kind, so each kind's contra lines sum only its own concepts.
        st.contras.clear();
        for (const auto &mode : modes) {
            if (gAbort)
                break;
            const QString m = QLatin1String(mode.name);
            sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT Importe,CtaConcep,CgoAboConcep,NumConcep,DscConcep,ContraCta")
                                                   + QLatin1String(mode.fields) + QStringLiteral(" FROM #Temp_Movs") + m
                                                   + QStringLiteral("PDO WHERE (TipConcep='") + kind
                                                   + QStringLiteral("') ORDER BY NumConcep,IDConcep") + QLatin1String(mode.order));
            sql::FieldReader f(rs);
            for (; !rs.Eof() && !gAbort; rs.MoveNext()) {
                const Currency importe = f("Importe").toCurrency();
                const QString conceptAccount = f("CtaConcep").text().trimmed();
                const bool credit = f("CgoAboConcep").text().trimmed() == QLatin1String("T");
                const qint64 number = f("NumConcep").toInt();
                const QString contra = f("ContraCta").text().trimmed();
                // Progress steps before the skip, so skipped rows still advance it. An abort takes
                // effect only after the current row is handled.
                const bool progressAbort = run.step(int(++read * 100 / count));
                // No line is written, and the row was already reported as omitted.
                if (conceptAccount.isEmpty() && contra.isEmpty()) {
                    if (progressAbort)
                        break;
                    continue;
                }
                QString account = conceptAccount, err, segment, modeText, sub, total;
                Currency amount = importe;
                if (m == QLatin1String("Emp")) {
                    const QString code = f("CodEmp").text(), name = f("NomEmp").text();
                    const QString own = f("CtaEmp").text().trimmed();
                    sub = code + QLatin1Char('_') + name;
                    modeText = sub + QStringLiteral(", CtaEmp_") + own;
                    err = CheckEmployeeAccount(structure, account, own, structure.employeePos, structure.employeeLen);
                } else if (m == QLatin1String("Dep")) {
                    const qint64 dept = f("NumDepto").toInt(), deptAccount = f("CtaDeptoProrra").toInt();
                    const QString deptName = f("DscDepto").text();
                    const Currency pct = f("PctgeProrra").toCurrency(), totalPct = f("TotPctgeProrra").toCurrency();
                    // The department's summed amount is cut to this proration line's percent; the
                    // info text still shows the full amount.
                    amount = ProratedAmount(importe, pct);
                    segment = QString::number(f("SegmentoProrra").toInt());
                    sub = deptName;
                    modeText = QString::number(dept) + QLatin1Char('_') + deptName + QStringLiteral(", CtaDepto_") + QString::number(deptAccount)
                               + QStringLiteral(", Segmento_") + segment + QStringLiteral(", Prorrateo_") + percentText(pct)
                               + QStringLiteral(" de $") + grouped(importe);
                    // A department whose percents do not total 100 shows the total in the info
                    // text and adds an error, so the line turns orange.
                    if (totalPct != Currency::fromUnits(100)) {
                        total = percentText(totalPct);
                        modeText += QStringLiteral(",  %TotProrrateo_") + total;
                    }
                    err = CheckDeptoAccount(structure, account, deptAccount, structure.deptPos, structure.deptLen);
                } else {
                    CheckConceptAccount(structure, account, QStringLiteral("CtaConcep"), err);
                }
                // Each concept's line has its counterpart on the contra line of its account;
                // what has none is named by concept in the closing message.
                st.balance.concepts[{kind, number}].name = f("DscConcep").text().trimmed();
                // The contra is accumulated only when its account passes the check. It sits on the
                // side opposite the concept line, so each pair balances.
                if (CheckConceptAccount(structure, contra, QStringLiteral("ContraCta"), err)) {
                    st.accumulate(contra, amount, !credit, number);
                    st.balance.addShare(amount, !credit, kind, number);
                }
                if (!total.isEmpty())
                    err += (err.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("Total Prorrateo ") + total
                           + QStringLiteral(" Incorrecto");
                // Example: kind D, number 12 and description "IMSS" give "D 12 IMSS"; an employee
                // line adds "  (code_name)".
                const QString name = kind + QLatin1Char(' ') + QString::number(number) + QLatin1Char(' ') + f("DscConcep").text();
                const QString conceptText = name + (sub.isEmpty() ? QString() : QStringLiteral("  (") + sub + QLatin1Char(')'));
                const QString info = QLatin1Char('*') + m + QStringLiteral("*  ") + name + QStringLiteral(", Cta_") + conceptAccount
                                     + QStringLiteral(", ") + (credit ? QStringLiteral("Abono") : QStringLiteral("Cargo"))
                                     + QStringLiteral(" $") + grouped(amount) + QStringLiteral(", ContraCta_") + contra
                                     + (modeText.isEmpty() ? QString() : QStringLiteral(", ") + modeText);
                WriteJournalLine(st, err, account, segment, amount, credit, conceptText, info, kind, number);
                if (progressAbort)
                    break;
            }
        }
        if (gAbort)
            break;
        // The contra accounts of the kind, in the order first met; never orange.
        for (const Run::ContraEntry &e : std::as_const(st.contras)) {
            QStringList numbers;
            for (qint64 n : e.concepts)
                numbers << QString::number(n);
            const int orange = st.orange;
            WriteJournalLine(st, QString(), e.account, QString(), e.amount, e.credit,
                             kind + QStringLiteral(" (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')'), QString());
            st.orange = orange;
        }
    }
    // Leaves the cursor on the last written row before delivery, which reports the orange count
    // with the balance warning.
    SelectCells(st.row, 1);
    deliverEntry(run, st.row, st.balance.warningText(), st.orange);
}
