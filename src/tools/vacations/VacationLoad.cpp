#include "VacationLoad.h"

#include "CheckedAmount.h"
#include "Connection.h"
#include "Currency.h"
#include "FixedWidth.h"
#include "Globals.h"
#include "SqlText.h"
#include "Transaction.h"
#include "WriteFailure.h"
#include "XlModel.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vacload {

namespace {

QDate fieldDate(const sql::Field &f)
{
    if (f.isNull())
        return {};
    const QDate d = f.toDate();
    return d.isValid() && d != gRefDate ? d : QDate();
}

QString isoDate(QDate d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("1899-12-30");
}

// Messages are joined by a semicolon and two blanks.
void addMessage(QString &text, const QString &message)
{
    if (!text.isEmpty())
        text += QStringLiteral(";  ");
    text += message;
}

void setText(XlWorksheet &sheet, int row, int col, const QString &text)
{
    sheet.setCellValue(row, col, text.isEmpty() ? XlValue() : XlValue(text));
}

void shade(XlWorksheet &sheet, int row, int col, int colorIndex)
{
    XlInterior in = sheet.cells(row, col).interior();
    if (colorIndex == 0) {
        in.setPattern(-4142);
        return;
    }
    in.setColorIndex(colorIndex);
    in.setPattern(1);
}

// Column F: the row's messages on orange, or emptied and uncoloured.
bool writeMessages(XlWorksheet &sheet, int row, const QString &message)
{
    setText(sheet, row, kColMessages, message);
    shade(sheet, row, kColMessages, message.isEmpty() ? 0 : kOrange);
    return message.isEmpty();
}

void writeStatus(XlWorksheet &sheet, int row, const QString &text, int colorIndex)
{
    setText(sheet, row, kColStatus, text);
    shade(sheet, row, kColStatus, colorIndex);
}

// Day counts: the nearest whole number, halves to even, kept far from overflow.
qint64 wholeDays(double value)
{
    const double r = std::nearbyint(value);
    return qint64(std::clamp(r, -1e9, 1e9));
}

// Vacation days are registered whole: a fraction would be taken as its rounding without a word.
QString fractionMessage(const QString &column, double value)
{
    if (value == std::floor(value))
        return QString();
    return column + QStringLiteral(", ") + QString::number(value) + QStringLiteral(" con Fracción (Indique Días Enteros)");
}

bool isRestDay(const LoaderState &s, QDate d)
{
    return s.restDays.contains(d);
}

struct EmployeeRow
{
    qint32 id = 0;
    QDate hire;          // fechaalta
    double pct = 0;      // premium percentage (tab 0 with the premium)
};

// ---- Tab 0: the vacation days of a row and the incidences already on them

struct VacationDays
{
    QList<QDate> days;        // working days, calendar order
    QString restText;         // positions of rest days inside the vacation: "04,05"
    QDate end;
};

VacationDays vacationDays(const LoaderState &s, QDate start, qint64 count)
{
    VacationDays v;
    QStringList rests;
    for (QDate d = start; d.isValid() && d <= s.perFin && v.days.size() < count; d = d.addDays(1)) {
        if (isRestDay(s, d))
            rests << QStringLiteral("%1").arg(start.daysTo(d) + 1, 2, 10, QLatin1Char('0'));
        else
            v.days << d;
    }
    // The walk stops at the last vacation day: rest days after it are no part of it.
    v.end = v.days.isEmpty() ? start : v.days.last();
    v.restText = rests.join(QLatin1Char(','));
    return v;
}

// A check read again inside the transaction that writes on its answer reads its rows locked
// (kLockedRead): a second clerk loading the same sheet waits, then sees what the first wrote.
enum class Read { Plain, ForWrite };

QString lockedIf(Read how) { return how == Read::ForWrite ? kLockedRead : QString(); }

// ---- Tab 1: the employee's control rows before the history start

struct Taken
{
    QDate first, last;
};

QList<Taken> takenVacations(const LoaderState &s, qint32 idEmp, QDate hire, Read how = Read::Plain)
{
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT fechainicio,fechafin FROM dbo.nom10014") + lockedIf(how) + QStringLiteral(" WHERE idempleado=")
        + sql::number(qint64(idEmp)) + QStringLiteral(" And fechainicio>=") + sql::dateLiteral(hire)
        + QStringLiteral(" And fechainicio<=") + sql::dateLiteral(s.historyStart.addDays(-1)) + QStringLiteral(" ORDER BY fechainicio,idtcontrolvacaciones"));
    QList<Taken> taken;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDate first = fieldDate(rs.Fields(0));
        QDate last = fieldDate(rs.Fields(1));
        if (!first.isValid())
            continue;
        if (!last.isValid() || last < first)
            last = first;   // a row without a last day counts one day
        taken.push_back({first, last});
    }
    return taken;
}

qint64 possibleHistoricDays(const LoaderState &s, QDate hire, const QList<Taken> &taken)
{
    qint64 possible = hire.daysTo(s.historyStart);
    const QDate lastFree = s.historyStart.addDays(-1);
    for (const Taken &t : taken)
        possible -= t.first.daysTo(std::min(t.last, lastFree)) + 1;
    return possible;
}

QString historicDaysMessage(qint64 days, double premium)
{
    QString message;
    if (days < 1 || days > 300)
        addMessage(message, QStringLiteral("Col_B_DiasVaca, INVALIDO (Debe ser entre 1 y 300)"));
    // Written so that a text read as no number ("nan") is refused too.
    if (!(premium >= 0 && premium <= 300))
        addMessage(message, QStringLiteral("Col_C_DiasPrima, INVALIDO (Debe ser entre 0 y 300)"));
    return message;
}

// Premium days of column C: four decimals; a text that is no number cannot be read.
double historicPremium(XlWorksheet &sheet, int row)
{
    const XlValue v = sheet.computedValue(row, 3);
    if (v.isText()) {
        bool ok = false;
        const double d = v.text().trimmed().toDouble(&ok);
        if (!ok && !v.text().trimmed().isEmpty())
            return -999;
        return ok ? std::round(d * 10000) / 10000 : 0;
    }
    if (v.isError() || v.isBool())
        return -999;
    return std::round(v.toDouble() * 10000) / 10000;
}

// A historic load writes each row as pieces: the first carries the row's premium
// days, the others none, each paid on its first day without rest days. A sheet row
// whose employee already has such a run of pieces with its days and premium was
// registered before: loaded again it would count the same vacation twice.
struct HistoricPiece
{
    QDate first, last;
    qint64 days = 0;
    qint64 premium4 = 0;   // ten-thousandths of a day
};

// Premium days in ten-thousandths; a value past what they can count stops the row as any
// amount too large does, never a wrapped count.
qint64 premiumTenThousandths(double premium)
{
    try {
        return Currency::fromDouble(premium).tenThousandths();
    } catch (const MoneyOverflow &) {
        throw AmountOverflow();
    }
}

// Per employee, the first days of the pieces that rows of this pass have matched or written.
using ClaimedPieces = QHash<qint32, QSet<QDate>>;

QList<HistoricPiece> historicPieces(const LoaderState &s, qint32 idEmp, Read how)
{
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT fechainicio,fechafin,ISNULL(diasvacaciones,0),ISNULL(diasprimavacacional,0) FROM dbo.nom10014")
        + lockedIf(how) + QStringLiteral(" WHERE idempleado=") + sql::number(qint64(idEmp)) + QStringLiteral(" And fechainicio<")
        + sql::dateLiteral(s.historyStart)
        + QStringLiteral(" And fechapago=fechainicio And ISNULL(diasdescanso,'')='' ORDER BY fechainicio,idtcontrolvacaciones"));
    QList<HistoricPiece> pieces;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDate first = fieldDate(rs.Fields(0));
        if (!first.isValid())
            continue;
        const QDate last = fieldDate(rs.Fields(1));
        pieces.push_back({first, last.isValid() ? last : first, rs.Fields(2).toInt(),
                          premiumTenThousandths(rs.Fields(3).toDouble())});
    }
    return pieces;
}

// "Vacaciones YA Registradas (...)" naming the pieces of an earlier load of the same
// days and premium, claimed so that another row cannot match them; empty when none.
QString alreadyRegistered(const LoaderState &s, qint32 idEmp, qint64 days, double premium, ClaimedPieces &claimed,
                          Read how = Read::Plain)
{
    const qint64 premium4 = premiumTenThousandths(premium);
    const QList<HistoricPiece> pieces = historicPieces(s, idEmp, how);
    QSet<QDate> &taken = claimed[idEmp];
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].premium4 != premium4 || taken.contains(pieces[i].first))
            continue;
        qint64 sum = 0;
        qsizetype j = i;
        for (; j < pieces.size() && sum < days; ++j) {
            if ((j > i && pieces[j].premium4 != 0) || taken.contains(pieces[j].first))
                break;
            sum += pieces[j].days;
        }
        if (sum != days)
            continue;
        for (qsizetype k = i; k < j; ++k)
            taken.insert(pieces[k].first);
        return QStringLiteral("Vacaciones YA Registradas (") + isoDate(pieces[i].first) + QStringLiteral(" a ")
               + isoDate(pieces[j - 1].last) + QStringLiteral(", ") + QString::number(days) + QStringLiteral(" Días)");
    }
    return {};
}

// ---- The employee check

// What the check reads of an employee, looked up by the code of column A.
struct EmployeeLookup
{
    int count = 0;   // employees with that code
    qint32 id = 0;
    QString name, status, type;
    qint64 periodType = 0;
    QDate hire, rehire;
};

const QString kEmployeeColumns =
    QStringLiteral("SELECT idempleado,ISNULL(nombrelargo,'') as NomEmp,ISNULL(idtipoperiodo,0) as IdTipPer,"
                   "ISNULL(RTRIM(estadoempleado),'') as EdoEmp,fechaalta as FecA,fechareingreso as FecR,"
                   "ISNULL(RTRIM(tipoempleado),'') as TipEmp");

void readEmployee(const sql::Recordset &rs, EmployeeLookup &e)
{
    e.id = qint32(rs.Fields(0).toInt());
    e.name = rs.Fields(1).text();
    e.periodType = rs.Fields(2).toInt();
    e.status = rs.Fields(3).text();
    e.hire = fieldDate(rs.Fields(4));
    e.rehire = fieldDate(rs.Fields(5));
    e.type = rs.Fields(6).text();
}

EmployeeLookup lookUpEmployee(const QString &code)
{
    sql::Recordset rs =
        gCnn.OpenRecordset(kEmployeeColumns + QStringLiteral(" FROM dbo.nom10001 WHERE codigoempleado=") + sql::quoteText(code));
    EmployeeLookup e;
    e.count = rs.RecordCount();
    if (e.count == 1)
        readEmployee(rs, e);
    return e;
}

// A code the database cannot take for another: ASCII letters and digits only, so that no
// collation (case, accents, width, trailing blanks) makes two of them equal or matches a
// stored code that differs from it.
bool plainCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')))
            return false;
    }
    return true;
}

// The employees of many codes from one statement, each as the statement of its own code
// finds it. Codes that are not plain, and every code of a block whose rows do not all carry
// one of the codes asked for exactly, are looked up one by one.
QHash<QString, EmployeeLookup> lookUpEmployees(const QStringList &codes)
{
    QHash<QString, EmployeeLookup> found;
    QStringList plain;
    QSet<QString> asked;
    for (const QString &code : codes) {
        if (found.contains(code))
            continue;
        if (plainCode(code)) {
            found.insert(code, {});
            plain << code;
            asked.insert(code);
        } else {
            found.insert(code, lookUpEmployee(code));
        }
    }
    if (plain.isEmpty())
        return found;
    QStringList quoted;
    for (const QString &code : plain)
        quoted << sql::quoteText(code);
    sql::Recordset rs = gCnn.OpenRecordset(kEmployeeColumns + QStringLiteral(",codigoempleado as CodEmp FROM dbo.nom10001"
                                                                             " WHERE codigoempleado IN (")
                                           + quoted.join(QLatin1Char(',')) + u')');
    bool exact = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        const auto at = found.find(rs.Fields(7).text());
        if (at == found.end() || !asked.contains(at.key())) {
            exact = false;
            break;
        }
        if (++at->count == 1)
            readEmployee(rs, *at);
    }
    if (!exact)
        for (const QString &code : plain)
            found[code] = lookUpEmployee(code);
    return found;
}

bool validateEmployee(XlWorksheet &sheet, const LoaderState &s, int row, const QString &code, const EmployeeLookup &found,
                      EmployeeRow &emp)
{
    QString message;
    if (found.count != 1) {
        message = QStringLiteral("Col_A_CodEmp, NO Encontrado");
    } else {
        emp.id = found.id;
        emp.hire = found.hire;
        const QDate rehire = found.rehire;
        const QString status = found.status.trimmed().toUpper();
        if (status == QLatin1String("B"))
            addMessage(message, QStringLiteral("Empleado (") + code + u'_' + found.name.trimmed()
                                    + QStringLiteral(") dado de BAJA"));
        if (s.historia) {
            if (!s.historyStart.isValid() || !emp.hire.isValid() || emp.hire >= s.historyStart)
                addMessage(message, QStringLiteral("'Fecha Alta Empleado (") + isoDate(emp.hire)
                                        + QStringLiteral("), NO es anterior a 'Fecha de Inicio de Historia' de la Empresa (")
                                        + isoDate(s.historyStart) + u')');
        } else if (found.periodType != s.idTipPer) {
            addMessage(message, QStringLiteral("Empleado No Está en TipoPeriodo_<") + s.tipPerNom + u'>');
        }
        if (message.isEmpty()) {
            setText(sheet, row, kColIdEmp, QString::number(emp.id));
            if (s.historia) {
                setText(sheet, row, kColExtra, u'_' + emp.hire.toString(QStringLiteral("yyyyMMdd")) + u'_');
            } else if (s.includePrima) {
                const QDate from = status == QLatin1String("R") && rehire.isValid() ? rehire : emp.hire;
                emp.pct = PrimaPctForSeniority(from.isValid() ? from : s.perFin, s.perFin, found.type, s.prima);
                setText(sheet, row, kColExtra, QString::number(emp.pct));
            }
        }
    }
    return writeMessages(sheet, row, message);
}

// ---- Tab 0: dates and days of a row

bool validateVigenteRow(XlWorksheet &sheet, const LoaderState &s, int row)
{
    const QDate start = CellDate(sheet, row, 2);
    QString message;
    if (!start.isValid()) {
        message = QStringLiteral("Col_B_FecIni, INVALIDA");
    } else {
        const double typed = CellNumber(sheet, row, 3);
        const qint64 days = wholeDays(typed);
        const bool inRange = start >= s.perIni && start <= s.perFin;
        if (!inRange)
            message = QStringLiteral("Col_B_FecIni, fuera del Rango_Per(") + isoDate(s.perIni) + QStringLiteral(" a ")
                      + isoDate(s.perFin) + u')';
        if (days < 1)
            addMessage(message, QStringLiteral("Col_C_DíasVaca, INVALIDO"));
        else if (const QString fraction = fractionMessage(QStringLiteral("Col_C_DíasVaca"), typed); !fraction.isEmpty())
            addMessage(message, fraction);
        if (inRange && days >= 1) {
            qint64 possible = start.daysTo(s.perFin) + 1;
            for (const QDate &d : s.restDays)
                if (d >= start && d <= s.perFin)
                    --possible;
            if (days > possible)
                addMessage(message, QStringLiteral("Col_C_DiasVaca, Mayor que ") + QString::number(possible)
                                        + QStringLiteral(" (Días Posibles con FecIni indicada)"));
        }
    }
    return writeMessages(sheet, row, message);
}

// The rows of one block whose vacation days are checked against the incidences already there.
struct DaysCheck
{
    int row = 0;
    qint32 idEmp = 0;
    QList<QDate> days;
};

// The incidence message of each check, from one statement for the whole block: the rows of
// each employee on the days of any of its checks, ordered by employee and date, which per
// check (its employee, its days) are the rows and the order of a statement of its own.
QStringList incidenceMessages(const LoaderState &s, const std::vector<DaysCheck> &checks, Read how = Read::Plain)
{
    QStringList messages;
    QList<qint32> employees;
    QHash<qint32, QList<QDate>> daysOf;   // the union of the employee's days, calendar order
    for (const DaysCheck &c : checks) {
        if (c.days.isEmpty())
            continue;
        auto at = daysOf.find(c.idEmp);
        if (at == daysOf.end()) {
            employees << c.idEmp;
            at = daysOf.insert(c.idEmp, {});
        }
        for (const QDate &d : c.days)
            if (!at->contains(d))
                at->append(d);
    }
    struct Incidence
    {
        QDate date;
        QString item;
    };
    QHash<qint32, QList<Incidence>> found;
    if (!employees.isEmpty()) {
        QStringList terms;
        for (qint32 id : employees) {
            QList<QDate> days = daysOf.value(id);
            std::sort(days.begin(), days.end());
            QStringList dates;
            for (const QDate &d : days)
                dates << sql::dateLiteral(d);
            terms << QStringLiteral("(I.idempleado=") + sql::number(qint64(id)) + QStringLiteral(" And I.fecha IN (")
                         + dates.join(QLatin1Char(',')) + QStringLiteral("))");
        }
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT I.idempleado as InciEmp,I.fecha as InciFecha,ISNULL(TI.mnemonico,'') as InciMnemo"
                           " FROM dbo.nom10010 as I")
            + lockedIf(how)
            + QStringLiteral(" LEFT OUTER JOIN dbo.nom10022 as TI ON I.idtipoincidencia=TI.idtipoincidencia WHERE I.idperiodo=")
            + sql::number(qint64(s.idPer)) + QStringLiteral(" And (") + terms.join(QStringLiteral(" Or "))
            + QStringLiteral(") ORDER BY I.idempleado,I.fecha,I.idtipoincidencia"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QDate date = rs.Fields(1).toDate();
            found[qint32(rs.Fields(0).toInt())].append({date, rs.Fields(2).text().trimmed() + u'_' + isoDate(date)});
        }
    }
    for (const DaysCheck &c : checks) {
        QStringList items;
        for (const Incidence &i : found.value(c.idEmp))
            if (c.days.contains(i.date))
                items << i.item;
        messages << (items.isEmpty() ? QString()
                                     : QStringLiteral("Empleado tiene Incidencias: (") + items.join(QLatin1Char(',')) + u')');
    }
    return messages;
}

// "Empleado tiene Incidencias: (...)" when any incidence lies on the days; empty otherwise. Read
// inside the transaction that writes the row.
QString incidenceMessage(const LoaderState &s, qint32 idEmp, const QList<QDate> &days)
{
    return incidenceMessages(s, {{0, idEmp, days}}, Read::ForWrite).first();
}

bool validateHistoriaRow(XlWorksheet &sheet, const LoaderState &s, int row, const EmployeeRow &emp, ClaimedPieces &claimed)
{
    const double typed = CellNumber(sheet, row, 2);
    const qint64 days = wholeDays(typed);
    const double premium = historicPremium(sheet, row);
    QString message = historicDaysMessage(days, premium);
    if (message.isEmpty())
        message = fractionMessage(QStringLiteral("Col_B_DiasVaca"), typed);
    if (message.isEmpty())
        message = alreadyRegistered(s, emp.id, days, premium, claimed);
    if (message.isEmpty()) {
        const qint64 possible = possibleHistoricDays(s, emp.hire, takenVacations(s, emp.id, emp.hire));
        if (days > possible)
            addMessage(message, QStringLiteral("Col_B_DiasVaca, Mayor que ") + QString::number(possible)
                                    + QStringLiteral(" (Días Posibles)"));
    }
    return writeMessages(sheet, row, message);
}

const QString kControlInsert = QStringLiteral(
    "INSERT INTO dbo.nom10014 (idempleado,ejercicio,diasvacaciones,diasprimavacacional,fechainicio,fechafin,"
    "diasdescanso,timestamp,fechapago)");

// Premium days: days x percentage / 100 to two decimals, halves to even.
QString premiumDaysText(qint64 days, double pct)
{
    // The percentage comes from the payroll's table: a value past any sense must stop the row.
    if (!std::isfinite(pct) || std::abs(pct) > 1e12)
        throw AmountOverflow();
    const qint64 hundredths = qint64(std::llround(pct * 100));
    const double exact = double(checkedMul(days, hundredths)) / 100.0;
    return sql::number(std::nearbyint(exact) / 100.0);
}

// One tab-0 row, checked again and written whole; false when its days now meet incidences.
bool registerVigenteRow(XlWorksheet &sheet, const LoaderState &s, int row, const EmployeeRow &emp)
{
    const QDate start = CellDate(sheet, row, 2);
    const qint64 days = wholeDays(CellNumber(sheet, row, 3));
    const VacationDays v = vacationDays(s, start, days);
    Transaction transaction;
    // Inside the transaction, so what the check saw is what the row is written against.
    if (!writeMessages(sheet, row, incidenceMessage(s, emp.id, v.days)))
        return false;
    gCnn.Execute(kControlInsert + QStringLiteral(" OUTPUT INSERTED.idtcontrolvacaciones INTO #Temp_IDs VALUES (")
                 + sql::number(qint64(emp.id)) + u',' + sql::number(qint64(s.ejercicio)) + u',' + sql::number(days) + u','
                 + (s.includePrima ? premiumDaysText(days, emp.pct) : QStringLiteral("0")) + u','
                 + sql::dateLiteral(start) + u',' + sql::dateLiteral(v.end) + u',' + sql::quoteText(v.restText)
                 + QStringLiteral(",GETDATE(),") + sql::dateLiteral(s.perFin) + u')');
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT TOP 1 Id FROM #Temp_IDs ORDER BY Id DESC"));
    const qint64 idControl = rs.Fields(0).toInt();
    for (const QDate &d : v.days)
        gCnn.Execute(QStringLiteral("INSERT INTO dbo.nom10010 (idperiodo,idempleado,idtipoincidencia,idtarjetaincapacidad,"
                                    "idtcontrolvacaciones,fecha,valor,timestamp) VALUES (")
                     + sql::number(qint64(s.idPer)) + u',' + sql::number(qint64(emp.id)) + u','
                     + sql::number(qint64(s.vacIncidenceType)) + QStringLiteral(",0,") + sql::number(idControl) + u','
                     + sql::dateLiteral(d) + QStringLiteral(",1,GETDATE())"));
    transaction.commit();
    return true;
}

// One tab-1 row in pieces of at most 90 free days; false when its days no longer fit.
bool registerHistoriaRow(XlWorksheet &sheet, const LoaderState &s, int row, const EmployeeRow &emp, ClaimedPieces &claimed)
{
    const qint64 days = wholeDays(CellNumber(sheet, row, 2));
    double premium = historicPremium(sheet, row);
    Transaction transaction;
    // Checked again: the sheet may have changed hands since the review.
    const QString registered = alreadyRegistered(s, emp.id, days, premium, claimed, Read::ForWrite);
    if (!registered.isEmpty()) {
        writeMessages(sheet, row, registered);
        return false;
    }
    const QList<Taken> taken = takenVacations(s, emp.id, emp.hire, Read::ForWrite);
    const qint64 possible = possibleHistoricDays(s, emp.hire, taken);
    if (days > possible) {
        writeMessages(sheet, row, QStringLiteral("Col_B_DiasVaca, Mayor que ") + QString::number(possible)
                                      + QStringLiteral(" (Días Posibles)"));
        return false;
    }
    QDate current = emp.hire;
    qint64 left = days;
    while (left > 0) {
        qint64 piece = std::min<qint64>(left, 90);
        qint64 gap = current.daysTo(s.historyStart);
        for (const Taken &t : taken) {
            if (current < t.first) {
                gap = current.daysTo(t.first);
                break;
            }
            if (current <= t.last) {
                current = t.last.addDays(1);
                gap = current.daysTo(s.historyStart);
            }
        }
        piece = std::min(piece, gap);
        if (piece <= 0)   // the check above makes this impossible; never loop for ever
            throw sql::Error(QStringLiteral("Sin días libres antes de la Fecha de Inicio de Historia"));
        const QDate last = current.addDays(piece - 1);
        gCnn.Execute(kControlInsert + QStringLiteral(" VALUES (") + sql::number(qint64(emp.id)) + u','
                     + sql::number(qint64(current.year())) + u',' + sql::number(piece) + u',' + sql::number(premium) + u','
                     + sql::dateLiteral(current) + u',' + sql::dateLiteral(last) + QStringLiteral(",'',GETDATE(),")
                     + sql::dateLiteral(current) + u')');
        claimed[emp.id].insert(current);   // this run's own pieces are no earlier load
        current = current.addDays(piece);
        premium = 0;   // the premium days go with the first piece only
        left -= piece;
    }
    transaction.commit();
    return true;
}

qint32 cellIdEmp(XlWorksheet &sheet, int row)
{
    return qint32(CellNumber(sheet, row, kColIdEmp));
}

} // namespace

QDate GetHistoryStartDate()
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT TOP 1 fechainiciohistoria as FecIniH FROM dbo.nom10000"));
    if (rs.RecordCount() != 1)
        return {};
    return fieldDate(rs.Fields(0));
}

qint32 GetVacIncidenceType()
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idtipoincidencia FROM dbo.nom10022 WHERE mnemonico='VAC'"));
    return rs.RecordCount() == 1 ? qint32(rs.Fields(0).toInt()) : 0;
}

QList<PrimaRow> LoadPrimaTable()
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT A.numerorenglon,A.numerocolumna,ISNULL(A.valor,0) as Valor FROM dbo.nom10029 as A INNER JOIN "
        "(SELECT numerorenglon FROM dbo.nom10029 WHERE numerotabla=1 And numerocolumna=0 And valor is Not NULL)"
        " as SQ ON A.numerorenglon=SQ.numerorenglon"
        " WHERE A.numerotabla=1 And A.numerocolumna IN (0,3,4)"
        " ORDER BY A.numerorenglon,A.numerocolumna"));
    QList<PrimaRow> table;
    qint64 current = std::numeric_limits<qint64>::min();
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 r = rs.Fields(0).toInt();
        if (r != current) {
            table.push_back({});
            current = r;
        }
        const double value = std::round(rs.Fields(2).toDouble() * 100) / 100;
        switch (rs.Fields(1).toInt()) {
        case 0: table.last().years = value; break;
        case 3: table.last().pctTrusted = value; break;
        case 4: table.last().pctOther = value; break;
        default: break;
        }
    }
    return table;
}

double PrimaPctForSeniority(QDate s, QDate e, const QString &tipoEmpleado, const QList<PrimaRow> &table)
{
    if (table.isEmpty())
        return 0;
    const bool sEnd = s.addDays(1).month() != s.month();
    const bool eEnd = e.addDays(1).month() != e.month();
    int months = (e.year() * 12 + e.month()) - (s.year() * 12 + s.month());
    if (!sEnd && !eEnd) {
        if (s.day() > e.day())
            --months;
    } else if (sEnd && !eEnd) {
        --months;
    }
    const int years = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int rest = months - years * 12;
    int y = years;
    if (rest > 0 || e.day() > s.day())
        y = years + 1;
    const bool trusted = tipoEmpleado == QLatin1String("C");
    for (const PrimaRow &r : table)
        if (r.years >= y)
            return trusted ? r.pctTrusted : r.pctOther;
    return trusted ? table.last().pctTrusted : table.last().pctOther;
}

double CellNumber(XlWorksheet &sheet, int row, int col)
{
    const XlValue v = sheet.computedValue(row, col);
    if (v.isNumber())
        return v.number();
    if (v.isText())
        return fixedwidth::NumericValue(v.text().trimmed());
    return 0;
}

QDate CellDate(XlWorksheet &sheet, int row, int col)
{
    const XlValue v = sheet.computedValue(row, col);
    if (v.isNumber()) {
        const QDate d = v.toDate();
        return d.isValid() && d.year() > 1899 ? d : QDate();
    }
    if (!v.isText())
        return {};
    const QString t = v.text().trimmed();
    for (const char *format : {"yyyy-MM-dd", "yyyy/MM/dd", "dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

QString CellCode(XlWorksheet &sheet, int row)
{
    const XlValue v = sheet.computedValue(row, 1);
    return v.isEmpty() ? QString() : v.toString().trimmed().toUpper();
}

namespace {

// body(row, code) for each row of the sheet that holds an employee code, and the progress after
// every row; a body that returns false ends the walk there.
template<class Body>
void forEachCodedRow(XlWorksheet &sheet, int lastRow, const RowProgress &progress, Body body)
{
    for (int row = 1; row <= lastRow; ++row) {
        const QString code = CellCode(sheet, row);
        if (!code.isEmpty() && !body(row, code))
            return;
        if (progress)
            progress(row, lastRow);
    }
}

} // namespace

// Rows whose statements are read together: the employees of up to this many codes, and
// the incidences on their days, each in one statement.
constexpr int kReviewBlock = 250;

ReviewResult ReviewVacationRows(XlWorksheet &sheet, const LoaderState &s, int lastRow, const RowProgress &progress)
{
    ReviewResult result;
    ClaimedPieces claimed;
    const auto orange = [&result] {
        result.clean = false;
        ++result.orange;
    };
    for (int first = 1; first <= lastRow;) {
        // The next block: the rows up to its last code.
        QList<QPair<int, QString>> coded;
        int last = first - 1;
        while (last < lastRow && coded.size() < kReviewBlock) {
            ++last;
            const QString code = CellCode(sheet, last);
            if (!code.isEmpty())
                coded.append({last, code});
        }
        QStringList codes;
        for (const auto &[row, code] : coded)
            codes << code;
        const QHash<QString, EmployeeLookup> employees = lookUpEmployees(codes);

        // Row by row as before; the incidences of the rows that reach them are read for the
        // whole block and written in the same order.
        std::vector<DaysCheck> checks;
        for (const auto &[row, code] : coded) {
            EmployeeRow emp;
            bool ok = validateEmployee(sheet, s, row, code, employees.value(code), emp);
            if (ok && s.historia) {
                ok = validateHistoriaRow(sheet, s, row, emp, claimed);
            } else if (ok) {
                ok = validateVigenteRow(sheet, s, row);
                if (ok)
                    checks.push_back({row, emp.id,
                                      vacationDays(s, CellDate(sheet, row, 2), wholeDays(CellNumber(sheet, row, 3))).days});
            }
            if (!ok)
                orange();
        }
        const QStringList messages = incidenceMessages(s, checks);
        for (size_t i = 0; i < checks.size(); ++i)
            if (!writeMessages(sheet, checks[i].row, messages[qsizetype(i)]))
                orange();
        if (progress)
            for (int row = first; row <= last; ++row)
                progress(row, lastRow);
        first = last + 1;
    }
    return result;
}

RegistrationResult RegisterVacations(XlWorksheet &sheet, const LoaderState &s, int lastRow, const RowProgress &progress)
{
    RegistrationResult result;
    ClaimedPieces claimed;
    forEachCodedRow(sheet, lastRow, progress, [&](int row, const QString &) {
        EmployeeRow emp;
        emp.id = cellIdEmp(sheet, row);
        bool registered = false;
        try {
            if (s.historia) {
                const QString hire = sheet.computedValue(row, kColExtra).toString();
                emp.hire = QDate::fromString(hire.mid(1, 8), QStringLiteral("yyyyMMdd"));
                registered = registerHistoriaRow(sheet, s, row, emp, claimed);
            } else {
                emp.pct = s.includePrima ? CellNumber(sheet, row, kColExtra) : 0;
                registered = registerVigenteRow(sheet, s, row, emp);
            }
        } catch (const std::exception &e) {
            result.failedRow = row;
            result.reason = DatabaseFailureReason(e);
            result.error = DatabaseFailureDetail(e);
            writeMessages(sheet, row, QStringLiteral("NO Registrado: ") + result.reason);
            writeStatus(sheet, row, QStringLiteral("  ERROR"), kRed);
            return false;
        }
        if (registered) {
            QString text = QStringLiteral("  OK");
            if (!s.historia)
                text += QStringLiteral("  (")
                        + (s.includePrima ? QString::number(emp.pct) + QStringLiteral("% PV") : QStringLiteral("SIN Prima Vac"))
                        + u')';
            writeStatus(sheet, row, text, kGreen);
            ++result.registered;
        } else {
            writeStatus(sheet, row, QStringLiteral("  ERROR"), kRed);
            ++result.refused;
        }
        return true;
    });
    return result;
}

QString AnnotatedCopyPath(const QString &inputPath)
{
    const QFileInfo fi(inputPath);
    return fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral("_Revisado.xlsx");
}

} // namespace vacload
