// The sheet of the accumulated tabular report: columns by slots (information,
// concepts with their quantities, type totals, trailing information, stamps),
// the employee rows and the total rows as formulas.

#include "frmRep_309_Run.h"

#include "CellValues.h"
#include "Database.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "PeriodRangeList.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "WorkbookFormats.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// Excel number format for the date columns: dates shown as year-month-day, while text in the cell
// passes through unchanged (the ";@" section).
const QString kDate = QStringLiteral("yyyy-mm-dd;@");
// Excel refuses longer formulas; past it a total adds the marked group rows with SUMIF.
constexpr int kMaxFormula = 8192;
// Text put in the hidden marker column of every group total row by CloseGroup309; the SUMIF that
// GroupRowsFormula309 builds matches exactly this text, so both must stay equal.
const QString kGroupMark = QStringLiteral("S");

void putNumber(int row, int col, double value) { gXlSheet->cells(row, col).setValue(XlValue(value)); }

// A date counts as absent when invalid or equal to gRefDate; ymd309Sheet then yields an empty cell
// instead of that date.
bool noDate(const QDate &d) { return !d.isValid() || d == gRefDate; }
QString ymd309Sheet(const QDate &d) { return noDate(d) ? QString() : d.toString(QStringLiteral("yyyy-MM-dd")); }

// Counts the type total columns: Percepciones when there are P columns, Deducciones when there are
// D columns, NETO only when both exist, Obligaciones when there are O columns. Index 0 is not
// used. E.g. typeCols {0,3,2,0} gives 1+1+1+0 = 3.
int totalColumns(const frmRep_309::Run &st)
{
    const int *t = st.typeCols;
    return (t[1] > 0) + (t[2] > 0) + (t[1] > 0 && t[2] > 0) + (t[3] > 0);
}

// Last column of the amounts block, which sits right after the information columns; e.g. infoCount
// 4, five concept columns, two of them with quantity, three totals give 4+5+2+3 = 14.
// WriteTotals309 sums every column from infoCount+1 up to here.
int lastAmountColumn(const frmRep_309::Run &st)
{
    return st.infoCount + int(st.columns.size()) + st.qtyCount + totalColumns(st);
}

// Title and formatting of one sheet column, handed to FormatColumn; the defaults give a numeric
// column 8 wide.
struct Slot
{
    Slot(QString title = {}, double width = 8, bool text = false, bool centred = false, QString format = {})
        : title(std::move(title)), width(width), text(text), centred(centred), format(std::move(format))
    {
    }
    QString title;
    double width;
    bool text;
    bool centred;
    QString format;
};

struct Stamp
{
    QString status, type, uuid, issued;
};

// Indexed by the normalised stamp status 1..5, 5 being the fallback for a missing record or an
// out-of-range status; kStatusFill gives the shading of each. kDocumentText is indexed by the
// normalised document type, 4 for unknown types and 5 (empty) for a null one.
const char *const kStatusText[6] = {"", "Sin Sellar", "Sello Pendiente", "Sellado", "Cancelado", "No Aplica"};
const int kStatusFill[6] = {0, 45, 6, 10, 17, 3};
const char *const kDocumentText[6] = {"", "Finiquito", "Reingreso", "Extraordinario", "Pago Normal", ""};

} // namespace

// Whole years come from comparing month/day strings; the fraction is the days since the last
// anniversary over 365, rounded to four decimals. E.g. 9 full years plus 301 days give 9 + 301/365
// = 9.8247.
double YearsBetween309(const QDate &from, const QDate &to)
{
    if (noDate(from) || !to.isValid() || to <= from)
        return 0;
    // Zero-padded "/MM/dd" strings compare correctly as text; 29 February becomes the 28th so the
    // anniversary built below is a valid date in any year.
    auto md = [](const QDate &d) {
        const QString s = d.toString(QStringLiteral("/MM/dd"));
        return s == QLatin1String("/02/29") ? QStringLiteral("/02/28") : s;
    };
    const QString md1 = md(from), md2 = md(to);
    // When from's month/day falls later in the year than to's, the current year's anniversary is
    // not yet reached: one year less, and the last anniversary lies in the previous year.
    const bool before = md1 > md2;
    const int years = to.year() - from.year() - (before ? 1 : 0);
    const QDate last(to.year() - (before ? 1 : 0), md1.mid(1, 2).toInt(), md1.mid(4, 2).toInt());
    return std::round((years + double(last.daysTo(to)) / 365.0) * 10000.0) / 10000.0;
}

// Column order fixed here must match WriteEmployeeRow and WriteAmounts309, which advance through
// the same slots; it also sets st.lastCol and st.markerCol, which the row and total writers need,
// so it runs before them.
void frmRep_309::WriteSheetHeader(Run &st)
{
    UseFirstSheetOnly(8, 12.75);
    // Excel limits sheet names to 31 characters.
    gXlSheet->setName(fraRep_309->title().left(31));

    // Title line.
    QString title = fraRep_309->title();
    if (m_bCombined)
        title += QStringLiteral(" <<") + lblCombinaSel->text() + QStringLiteral(">>");
    // Order 1 with only totals omits the "[Ord: ...]" brackets; the order text itself is still
    // appended.
    const bool bare = st.order == 1 && st.onlyTotals;
    if (!bare)
        title += QStringLiteral("  [Ord: ");
    // Order 6 groups by a numbered field: its name, plus its range only when narrowed; an upper
    // bound of 0 is read as open (999999).
    if (st.order == 6) {
        title += m_numNames.value(st.cenField).trimmed();
        const qint64 lower = cmdCENInFi[0]->text().trimmed().toLongLong();
        qint64 upper = cmdCENInFi[1]->text().trimmed().toLongLong();
        if (upper == 0)
            upper = 999999;
        if (lower > 0 || upper < 999999)
            title += QStringLiteral(": ") + QString::number(lower) + QLatin1Char('-') + QString::number(upper);
    } else {
        title += optOrden[st.order - 1]->text();
    }
    if (!bare)
        title += QLatin1Char(']');
    if (st.onlyTotals)
        title += QStringLiteral("  (*Solo Totales*)");
    title += QStringLiteral("  Prest_(") + cboTipPrest->currentText() + QLatin1Char(')');
    if (DepartmentRangeNarrowed(cboDep))
        title += QStringLiteral(" (Dptos: ") + cboDep[0]->currentText() + QStringLiteral(" al ") + cboDep[1]->currentText() + QLatin1Char(')');
    const QString codes = CodeRangeTitle(QStringLiteral("Emps"), st.codeFrom, st.codeTo);
    if (!codes.isEmpty())
        title += QLatin1Char(' ') + codes;
    // The period ranges form the second title line.
    const QString periods = st.rangeTexts.join(QStringLiteral(" ; "));

    // Columns by slots.
    auto optionalText = [this](int k) { return lstCampOps->item(k)->text(); };
    // Slots 1..27 line up with st.info; slot 0 is unused. Slots 6..26 take their titles from list
    // items slot-6 (items 0..20), and slot 27 from item 21.
    QList<Slot> leading(28);
    leading[1] = {QStringLiteral("Cod"), 7, true};
    leading[2] = {QStringLiteral("Empleado"), 35, true};
    // With only totals each row is a group, so column 1 shows the group number only for orders 2
    // and 3, and column 2 is titled after the grouping of the chosen order (indexed by st.order).
    if (st.onlyTotals) {
        leading[1].title = st.order == 2 || st.order == 3 ? QStringLiteral("Num") : QString();
        const QStringList names = {QString(), QString(), QStringLiteral("Departamento"), QStringLiteral("Puesto"),
                                   QStringLiteral("Reg Patronal"), QStringLiteral("Tipo Prestación"),
                                   m_numNames.value(st.cenField).trimmed()};
        leading[2].title = names.value(st.order);
        if (st.order == 1 || st.order == 4 || st.order == 5)
            leading[2].width = 14;
    }
    leading[3] = {QStringLiteral("Tipo Periodo"), 12, true};
    leading[4] = st.onlyTotals ? Slot{QStringLiteral("Tot Emps"), 6, false} : Slot{QStringLiteral("Departamento"), 22, true};
    leading[5] = {QStringLiteral("Puesto"), 20, true};
    for (int s = 6; s <= 13; ++s)
        leading[s] = {optionalText(s - 6), 18, true};
    for (int s = 14; s <= 16; ++s)
        leading[s] = {optionalText(s - 6), 7, false, true};
    for (int s = 17; s <= 22; ++s)
        leading[s] = {optionalText(s - 6).left(10), 6};
    for (int s = 23; s <= 26; ++s)
        leading[s] = {optionalText(s - 6), 12, false, false, sheetformat::SpacedMoneyBlankZero()};
    leading[27] = {optionalText(21), 5, true, true};

    // Slots 1..19 line up with st.info2: 10..12 and 13..15 are two start/end/average trios (age
    // and seniority), 16..18 the validity start, end and days.
    QList<Slot> trailing(20);
    trailing[1] = {QStringLiteral("F Pag"), 4, true, true};
    trailing[2] = {QStringLiteral("Cta Pago Elect"), 18, true, true};
    trailing[3] = {QStringLiteral("CLABE"), 18, true, true};
    trailing[4] = {QStringLiteral("Afil IMSS"), 14, true, true};
    trailing[5] = {QStringLiteral("RFC"), 18, true};
    const QStringList dates = {QStringLiteral("Nacimiento"), QStringLiteral("Alta      "), QStringLiteral("Reingreso "),
                               QStringLiteral("Baja      ")};
    for (int i = 6; i <= 9; ++i)
        trailing[i] = {QStringLiteral("Fecha de ") + dates[i - 6], 11, false, true, kDate};
    const QStringList trio = {QStringLiteral("Inicial "), QStringLiteral("Final   "), QStringLiteral("Promedio")};
    for (int i = 10; i <= 15; ++i)
        trailing[i] = {trio[(i - 10) % 3], 8, false, false, sheetformat::SpacedMoneyBlankZero()};
    trailing[16] = {QStringLiteral("Inicial"), 10, false, true, kDate};
    trailing[17] = {QStringLiteral("Final  "), 10, false, true, kDate};
    trailing[18] = {QStringLiteral("Días   "), 6, false, true, QStringLiteral("#")};
    trailing[19] = {QStringLiteral("Edo"), 4, true, true};

    auto format = [](int col, const Slot &s) {
        FormatColumn(col, s.width, s.text, s.format, false, s.centred, 0, false, s.title, 5);
    };
    int c = 0;
    // Only flagged slots take a column, in slot order; c counts them, and the total writers take
    // st.infoCount as that count.
    for (int s = 1; s <= 27; ++s)
        if (st.info[s])
            format(++c, leading[s]);
    const int blockFirst = c + 1;
    const int colour[4] = {0, 1, 5, 9};
    // Each concept column is shaded by type: "PDO".indexOf gives P 1, D 2, O 3, anything else 0. A
    // quantity column follows its amount; rows 4 and 5 are merged over the pair and row 6 labels
    // them "Importe" and the legend.
    for (const Run::Column &col : st.columns) {
        format(++c, {col.title, 12, false, false, sheetformat::SpacedMoneyBlankZero()});
        PutCell(4, c, col.type + QLatin1Char('_') + col.numbers);
        const int t = int(QStringLiteral("PDO").indexOf(col.type)) + 1;
        SetCellShading(4, c, colour[t]);
        if (col.quantity) {
            format(++c, {QString(), 9, false, false, sheetformat::SpacedMoneyBlankZero()});
            SetCellShading(4, c, colour[t]);
            MergeCellsAligned(4, c - 1, c, 2);
            MergeCellsAligned(5, c - 1, c, 2);
            PutCell(6, c - 1, QStringLiteral("Importe"));
            PutCell(6, c, col.legend);
        }
    }
    const int blockLast = c;
    // Type totals in the same order WriteAmounts309 writes them.
    if (st.typeCols[1] > 0)
        format(++c, {QStringLiteral("Total Percepciones"), 12, false, false, sheetformat::SpacedMoneyBlankZero()});
    if (st.typeCols[2] > 0)
        format(++c, {QStringLiteral("Total Deducciones"), 12, false, false, sheetformat::SpacedMoneyBlankZero()});
    if (st.typeCols[1] > 0 && st.typeCols[2] > 0)
        format(++c, {QStringLiteral("NETO"), 12, false, false, sheetformat::SpacedMoneyBlankZero()});
    if (st.typeCols[3] > 0)
        format(++c, {QStringLiteral("Total Obligaciones"), 12, false, false, sheetformat::SpacedMoneyBlankZero()});
    // Header spans in row 4: age, seniority and validity over three columns each, the stamp
    // columns over four.
    QList<QPair<int, QString>> across;
    for (int i = 1; i <= 19; ++i) {
        if (!st.info2[i])
            continue;
        format(++c, trailing[i]);
        if (i == 10 || i == 13 || i == 16)
            across.append({c, i == 10 ? QStringLiteral("Edad") : i == 13 ? QStringLiteral("Antigüedad") : QStringLiteral("Vigencia")});
    }
    // Stamp columns exist only for a single period; WriteEmployeeRow fills them from m_stamps.
    if (m_bSinglePeriod) {
        const QList<Slot> stamps = {{QStringLiteral("Status Sobre-Recibo"), 14, true, true},
                                    {QStringLiteral("Tipo Documento"), 16, true, true},
                                    {QStringLiteral("UUID"), 42, true, true},
                                    {QStringLiteral("Fecha y Hora de Emisión"), 24, true, true}};
        for (const Slot &s : stamps)
            format(++c, s);
        // c-3 is the first of the four stamp columns.
        across.append({c - 3, QStringLiteral("TIMBRADO")});
    }
    st.lastCol = c;
    // With quantity columns their sub-headers use row 6, so the title rows passed on move down by
    // one and row 6 gets title formatting.
    const int x = st.qtyCount > 0 ? 1 : 0;
    int row = 3;
    WriteReportTitles(6 + x, 7 + x, 3, 12, title, 10, periods, 10, st.lastCol, true, row, true, 1);
    if (x)
        FormatTitleRow(6, st.lastCol, true, true, 1);
    FormatTitleRow(4, st.lastCol, true, true, 1);
    // Shading of the concept headers is set again after FormatTitleRow on row 4; k steps one or
    // two columns exactly as the loop above.
    if (blockLast >= blockFirst) {
        SetFontColor(4, blockFirst, 2, 4, blockLast);
        int k = blockFirst;
        for (const Run::Column &col : st.columns) {
            const int t = int(QStringLiteral("PDO").indexOf(col.type)) + 1;
            SetCellShading(4, k, colour[t], 4, col.quantity ? k + 1 : k);
            k += col.quantity ? 2 : 1;
        }
    }
    for (const auto &[first, text] : across) {
        PutCell(4, first, text);
        CenterAcrossCells(4, first, first + (text == QLatin1String("TIMBRADO") ? 3 : 2));
    }
    // The group total rows carry a hidden mark for the totals that add them with SUMIF.
    st.markerCol = st.lastCol + 1;
    gXlSheet->columns(st.markerCol).setHidden(true);
    SelectCells(1, 1);
}

// Columns 1 and 2 always get code and name; each lambda takes a column only when its slot is
// shown, so c stays aligned with the header.
void frmRep_309::WriteEmployeeRow(Run &st, const EmployeeRecord &e)
{
    const int r = ++st.row;
    PutCell(r, 1, e.codEmp);
    PutCell(r, 2, e.nomLarg);
    int c = 2;
    auto text = [&](int slot, const QString &value) {
        if (st.info[slot])
            PutCell(r, ++c, value);
    };
    // A shown whole-number slot still takes its column; zero leaves it blank.
    auto whole = [&](int slot, qint64 value) {
        if (!st.info[slot])
            return;
        ++c;
        if (value != 0)
            putNumber(r, c, double(value));
    };
    text(3, QLatin1Char(' ') + e.nomTipPer);
    text(4, QLatin1Char(' ') + e.dscDepto);
    text(5, QLatin1Char(' ') + e.dscPue);
    for (int k = 1; k <= 3; ++k)
        text(5 + k, QLatin1Char(' ') + e.cet[k]);
    // Numbered fields show their description, else the number, else nothing when it is 0.
    for (int k = 1; k <= 5; ++k)
        text(8 + k, QLatin1Char(' ') + (!e.dscCEN[k].isEmpty() ? e.dscCEN[k] : e.cen[k] == 0 ? QString() : QString::number(e.cen[k])));
    whole(14, st.exercise);
    whole(15, e.numPerIni);
    whole(16, e.numPerFin);
    // Six day figures from the eight: the first adds dias[0] and dias[1]; dias[7] is not shown.
    // Values are rounded to two decimals and zeros left blank.
    const double days[6] = {e.dias[0] + e.dias[1], e.dias[2], e.dias[3], e.dias[4], e.dias[5], e.dias[6]};
    for (int i = 0; i < 6; ++i) {
        if (!st.info[17 + i])
            continue;
        ++c;
        const double v = std::round(days[i] * 100.0) / 100.0;
        if (v != 0)
            putNumber(r, c, v);
    }
    // A zero salary leaves its cell blank; with a salary date, a cell comment gives that date, the
    // period type and number, and the period's start and end.
    for (int i = 0; i < 4; ++i) {
        if (!st.info[23 + i])
            continue;
        ++c;
        if (e.sueldo[i] == Currency())
            continue;
        putNumber(r, c, e.sueldo[i].toDouble());
        if (!noDate(e.fecSueldo[i]))
            SetCellComment(r, c,
                           e.fecSueldo[i].toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("\r\n") + e.nomTipPer2
                               + QStringLiteral("  #") + QString::number(e.numPer) + QStringLiteral("\r\n")
                               + (noDate(e.fecIniPer) ? QString() : e.fecIniPer.toString(QStringLiteral("yyyy/MM/dd")))
                               + QStringLiteral("\r\n")
                               + (noDate(e.fecFinPer) ? QString() : e.fecFinPer.toString(QStringLiteral("yyyy/MM/dd"))));
    }
    text(27, e.baseCotIMSS);
    // Amounts start after the information columns; c becomes the last amount column.
    c = WriteAmounts309(st, r, false, c);

    auto text2 = [&](int slot, const QString &value) {
        if (st.info2[slot])
            PutCell(r, ++c, value);
    };
    text2(1, e.formPag);
    text2(2, e.ctaPagElect);
    text2(3, e.clabe);
    text2(4, e.numIMSS);
    text2(5, e.rfc);
    // c is the RFC column just written, shaded when the RFC was flagged.
    if (st.info2[5] && e.rfcWarning)
        SetCellShading(r, c, 45);
    text2(6, ymd309Sheet(e.fecN));
    text2(7, ymd309Sheet(e.fecA));
    text2(8, ymd309Sheet(e.fecR));
    text2(9, ymd309Sheet(e.fecB));

    // First period range of the employee's period type; without one the age, seniority and
    // validity cells stay blank but their columns are still counted.
    int range = -1;
    if (st.info2[10] || st.info2[13] || st.info2[16])
        for (int i = 0; i < st.ranges.size() && range < 0; ++i)
            if (st.ranges[i].typeId == e.idTipPer)
                range = i;
    const QDate S = range >= 0 ? st.rangeStart[range] : QDate();
    const QDate E = range >= 0 ? st.rangeEnd[range] : QDate();
    // Age measures from birth, seniority from entry: years at the range start, at its end, and an
    // average formula.
    for (const bool seniority : {false, true}) {
        if (!st.info2[seniority ? 13 : 10])
            continue;
        QDate base = seniority ? e.fecA : e.fecN;
        if (range >= 0 && !noDate(base)) {
            // A re-entry after entry and before the range end replaces the base. A leave ("B")
            // after the base and on or before the range start clears it, so YearsBetween309 yields
            // 0 for both cells.
            if (seniority) {
                if (e.fecR > e.fecA && e.fecR < E)
                    base = e.fecR;
                // Left before the ranges began: no seniority inside them.
                if (e.edoEmp == QLatin1String("B") && e.fecB > base && e.fecB <= S)
                    base = QDate();
            }
            putNumber(r, c + 1, YearsBetween309(base, S));
            putNumber(r, c + 2, YearsBetween309(base, E));
            PutFormula(r, c + 3, QStringLiteral("=(") + CellAddress(r, c + 1) + QLatin1Char('+') + CellAddress(r, c + 2)
                                     + QStringLiteral(")/2"));
        }
        c += 3;
    }
    // Validity runs from the range start, moved to a later entry or re-entry, to the range end,
    // moved back to a leave inside the range; when start passes end nothing is written. Days count
    // both ends: equal dates give 1.
    if (st.info2[16]) {
        if (range >= 0) {
            QDate d1 = S, d2 = E;
            const bool inRange = (S <= e.fecR && e.fecR <= E) || (S <= e.fecA && e.fecA <= E);
            if (e.fecA > d1)
                d1 = e.fecA;
            if (e.fecR > d1 && e.fecR <= E)
                d1 = e.fecR;
            // A leave after the last entry ends the validity; an older one (before a re-entry) does not.
            const bool leftAfterEntry = !noDate(e.fecB) && e.fecB > e.fecR;
            // With an early leave and neither entry nor re-entry inside the range, start becomes
            // the day after the range, so the row shows no validity.
            if (leftAfterEntry && e.fecB < d1 && !inRange)
                d1 = E.addDays(1);
            if (leftAfterEntry && S <= e.fecB && e.fecB <= d2)
                d2 = e.fecB;
            if (d1 <= d2) {
                PutCell(r, c + 1, ymd309Sheet(d1));
                PutCell(r, c + 2, ymd309Sheet(d2));
                PutFormula(r, c + 3, QStringLiteral("=1+(") + CellAddress(r, c + 2) + QLatin1Char('-') + CellAddress(r, c + 1)
                                         + QLatin1Char(')'));
            }
        }
        c += 3;
    }
    text2(19, e.edoEmp);

    if (m_bSinglePeriod) {
        // Stamp of the latest receipt document of the employee in the period.
        const auto found = m_stamps.constFind(e.id);
        // No stamp record leaves status and type at 5. A status outside 1..4 becomes 5; a null
        // type (-99 from ReadStamps) becomes 5 and any other type outside 1..3 becomes 4.
        int status = 5, type = 5;
        QString uuid, issued;
        if (found != m_stamps.constEnd()) {
            status = found->status;
            if (status < 1 || status > 4)
                status = 5;
            type = found->type == -99 ? 5 : (found->type < 1 || found->type > 3) ? 4 : found->type;
            uuid = found->uuid;
            issued = found->issued;
        }
        PutCell(r, c + 1, QString::fromUtf8(kStatusText[status]));
        SetCellShading(r, c + 1, kStatusFill[status]);
        if (kStatusFill[status] != 6)
            SetFontColor(r, c + 1, 2);
        PutCell(r, c + 2, QString::fromUtf8(kDocumentText[type]));
        PutCell(r, c + 3, uuid);
        PutCell(r, c + 4, issued);
    }
}

// Rows come ordered by employee, then document id descending, so the first row per employee is its
// highest IdDocumento and later ones are skipped. Nulls come back as -99 or an empty UUID; the C
// locale gives the AM/PM text.
void frmRep_309::ReadStamps(qint64 periodId)
{
    m_stamps.clear();
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT IdEmpleado,ISNULL(Estado,-99) AS Estado,ISNULL(TipoDocumento,-99) AS TipoDocumento,ISNULL(UUID,'') AS UUID,"
                       "FechaEmision FROM dbo.nom10043 WHERE IdPeriodo=")
        + QString::number(periodId) + QStringLiteral(" ORDER BY IdEmpleado,IdDocumento DESC"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 id = rs.Fields(0).toInt();
        if (m_stamps.contains(id))
            continue;
        StampRow s;
        s.status = int(rs.Fields(1).toInt());
        s.type = int(rs.Fields(2).toInt());
        s.uuid = rs.Fields(3).text().trimmed();
        const QDateTime when = rs.Fields(4).toDateTime();
        s.issued = when.isValid() ? QLocale::c().toString(when, QStringLiteral("yyyy/MM/dd  hh:mm:ss AP")) : QString();
        m_stamps.insert(id, s);
    }
}

// Concept types are chosen by position: the first typeCols[1] columns are P, the next typeCols[2]
// D, the rest O, so the columns must come in that order. A type total sums its cells, quantities
// included (P = columns plus quantity cells), then subtracts the quantity cells. E.g. base 4, two
// P columns, one with quantity: =SUM over columns 5..7 minus the quantity cell.
int WriteAmounts309(frmRep_309::Run &st, int row, bool group, int after)
{
    if (group)
        putNumber(row, 3, st.groupEmployees);
    int c = after;
    const int base = after;
    QStringList quantities[4];
    int k = 0;
    for (int j = 0; j < st.columns.size(); ++j) {
        putNumber(row, ++c, (group ? st.groupAmount[j] : st.amount[j]).toDouble());
        ++k;
        if (st.columns[j].quantity) {
            putNumber(row, ++c, (group ? st.groupQty[j] : st.qty[j]).toDouble());
            const int t = k <= st.typeCols[1] ? 1 : k <= st.typeCols[1] + st.typeCols[2] ? 2 : 3;
            quantities[t] << CellAddress(row, c);
        }
    }
    const int P = st.typeCols[1] + st.typeQty[1], D = st.typeCols[2] + st.typeQty[2], O = st.typeCols[3] + st.typeQty[3];
    auto total = [&](int first, int last, int t) {
        QString f = QStringLiteral("=SUM(") + CellAddress(row, first) + QLatin1Char(':') + CellAddress(row, last) + QLatin1Char(')');
        if (!quantities[t].isEmpty())
            f += QStringLiteral("-(") + quantities[t].join(QLatin1Char('+')) + QLatin1Char(')');
        PutFormula(row, ++c, f);
    };
    if (st.typeCols[1] > 0)
        total(base + 1, base + P, 1);
    if (st.typeCols[2] > 0)
        total(base + P + 1, base + P + D, 2);
    // NETO is the Percepciones total minus the Deducciones total, the two columns just written.
    if (st.typeCols[1] > 0 && st.typeCols[2] > 0) {
        ++c;
        PutFormula(row, c, QLatin1Char('=') + CellAddress(row, c - 2) + QLatin1Char('-') + CellAddress(row, c - 1));
    }
    if (st.typeCols[3] > 0)
        total(base + P + D + 1, base + P + D + O, 3);
    return c;
}

// Adds the column's cells of each group total row as "=+X+Y..."; past the length limit it uses
// SUMIF over the marked rows between the first and last group, which relies on CloseGroup309
// marking every group total row.
QString GroupRowsFormula309(const QList<int> &rows, int col, int markerCol)
{
    QString f = QStringLiteral("=");
    for (int g : rows)
        f += QLatin1Char('+') + CellAddress(g, col);
    if (f.size() <= kMaxFormula)
        return f;
    const int first = rows.first(), last = rows.last();
    return QStringLiteral("=SUMIF(") + CellAddress(first, markerCol) + QLatin1Char(':') + CellAddress(last, markerCol)
           + QStringLiteral(",\"") + kGroupMark + QStringLiteral("\",") + CellAddress(first, col) + QLatin1Char(':')
           + CellAddress(last, col) + QLatin1Char(')');
}

// With a row block it sums that block; with both 0 it adds the group total rows; with neither,
// only the caption and formatting are written. Sums cover every amount, quantity and total column.
void WriteTotals309(frmRep_309::Run &st, const QString &caption, int firstRow, int lastRow, bool global)
{
    const int first = st.infoCount + 1;
    const int last = lastAmountColumn(st);
    const int r = ++st.row;
    SelectCells(r, 1);
    const bool block = firstRow > 0 && lastRow > 0;
    // With only totals, column 3 holds the groups' employee counts, summed over a block when
    // grouping by more than order 1; otherwise column 1 counts the employee codes.
    if (st.onlyTotals) {
        SetFontBold(r, 3);
        SetTopBorder(r, 3, r, 3, false);
        if (block && st.order > 1)
            PutFormula(r, 3, QStringLiteral("=SUM(") + CellAddress(firstRow, 3) + QLatin1Char(':') + CellAddress(lastRow, 3) + QLatin1Char(')'));
    } else {
        QString count;
        if (block)
            count = QStringLiteral("=COUNTA(") + CellAddress(firstRow, 1) + QLatin1Char(':') + CellAddress(lastRow, 1) + QLatin1Char(')');
        else if (!st.groupRows.isEmpty())
            count = GroupRowsFormula309(st.groupRows, 1, st.markerCol);
        if (!count.isEmpty()) {
            SetFontBold(r, 1);
            SetNumberFormat(r, 1, QStringLiteral("General"));
            PutFormula(r, 1, count);
        }
    }
    for (int c = first; c <= last; ++c) {
        if (block)
            PutFormula(r, c, QStringLiteral("=SUM(") + CellAddress(firstRow, c) + QLatin1Char(':') + CellAddress(lastRow, c) + QLatin1Char(')'));
        else if (!st.groupRows.isEmpty())
            PutFormula(r, c, GroupRowsFormula309(st.groupRows, c, st.markerCol));
    }
    PutCell(r, 2, QString(10, QLatin1Char(' ')) + QStringLiteral("Total ") + caption);
    SetFontBold(r, 2, r, last);
    if (global)
        SetCellShading(r, 2, 15, r, last);
    if (last >= first)
        SetTopBorder(r, first, r, last, false);
}

// With only totals the group's amounts go on its own current row and the group accumulators are
// reset; otherwise a total row is added below the group's employees. Either way the last row is
// recorded and marked for the grand totals.
void CloseGroup309(frmRep_309::Run &st)
{
    if (st.onlyTotals) {
        if (st.noteRow != 0) {
            ShowCellWaitNote(st.noteRow, 2, false, st.noteText, st.noteColour, QStringLiteral("PROCESANDO"));
            st.noteRow = 0;
        }
        WriteAmounts309(st, st.row, true, st.infoCount);
        st.groupEmployees = 0;
        for (int j = 0; j < st.columns.size(); ++j)
            st.groupAmount[j] = st.groupQty[j] = Currency();
    } else {
        const QString label = st.groupNumber + (st.groupNumber.isEmpty() ? QString() : QStringLiteral("_")) + st.groupName;
        WriteTotals309(st, label, st.firstDataRow, st.row, false);
    }
    st.groupRows << st.row;
    PutCell(st.row, st.markerCol, kGroupMark);
}
