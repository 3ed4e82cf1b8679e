#include "JournalChecks.h"

#include "Globals.h"
#include "SqlText.h"

#include <QLocale>

namespace journal {

QString AmountText(Currency amount)
{
    return QLocale::c().toString(amount.rounded(2).toDouble(), 'f', 2);
}

void EntryBalance::readPeriod(const QString &movementTable, qint64 periodId, qint64 netConceptId)
{
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT C.idconcepto,C.tipoconcepto,C.numeroconcepto,C.descripcion,ISNULL(C.especie,0) as Especie,"
                       "SUM(M.importetotal) as Tot FROM ")
        + movementTable
        + QStringLiteral(" as M INNER JOIN dbo.nom10004 as C ON M.idconcepto=C.idconcepto WHERE M.idperiodo=") + sql::number(periodId)
        + QStringLiteral(" And M.importetotal<>0 GROUP BY C.idconcepto,C.tipoconcepto,C.numeroconcepto,C.descripcion,C.especie"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString kind = rs.Fields(1).text().trimmed();
        const bool inKind = rs.Fields(4).toInt() != 0;
        const Currency total = rs.Fields(5).toCurrency().rounded(2);
        Currency whole;
        if (kind == QLatin1String("P"))
            whole = inKind ? Currency() : total;
        else if (kind == QLatin1String("D"))
            whole = inKind ? Currency() : -total;
        else if (kind == QLatin1String("N"))
            whole = (netConceptId >= 0 ? rs.Fields(0).toInt() == netConceptId : rs.Fields(2).toInt() == 0) ? -total : Currency();
        else if (kind != QLatin1String("O"))
            continue;
        Concept &c = concepts[{kind, rs.Fields(2).toInt()}];
        c.name = rs.Fields(3).text().trimmed();
        c.whole += whole;
    }
}

void EntryBalance::readOmitted(const QString &query)
{
    for (sql::Recordset rs = gCnn.OpenRecordset(query); !rs.Eof(); rs.MoveNext()) {
        Omitted o;
        o.kind = rs.Fields(0).text().trimmed();
        o.number = rs.Fields(1).toInt();
        o.name = rs.Fields(2).text().trimmed();
        o.count = rs.Fields(3).toInt();
        o.amount = rs.Fields(4).toCurrency().rounded(2);
        omittedMovements += o.count;
        omitted.append(o);
    }
}

QString EntryBalance::omittedText(const QString &indent) const
{
    QString t = indent + QString::number(omittedMovements) + QStringLiteral(" Movs del Periodo sin Línea");
    for (const Omitted &o : omitted)
        t += QStringLiteral("\r\n") + indent + QStringLiteral("  ") + o.kind + QLatin1Char(' ') + QString::number(o.number)
             + QLatin1Char(' ') + o.name.left(24) + QStringLiteral(" (") + QString::number(o.count) + QStringLiteral("):  ")
             + AmountText(o.amount);
    return t;
}

QString EntryBalance::warningText() const
{
    QList<QPair<QString, Currency>> oneSided;
    Currency payroll;   // perceptions - deductions - net pay in cash, by the payroll's own figures
    for (auto it = concepts.cbegin(); it != concepts.cend(); ++it) {
        payroll += it->whole;
        const Currency off = it->booked - it->whole;
        if (off != Currency())
            oneSided.append({it.key().first + QLatin1Char(' ') + QString::number(it.key().second) + QLatin1Char(' ')
                                 + it->name.left(24),
                             off});
    }
    if (balanced() && omittedMovements == 0 && missingAccountLines == 0 && oneSided.isEmpty())
        return {};
    // Short lines: the log window is narrow.
    const QString indent(5, QLatin1Char(' '));
    QString t = QStringLiteral("\r\n Póliza Generada, Revise:\r\n");
    if (!balanced())
        t += QStringLiteral("\r\n") + indent + QStringLiteral("Cargos:     ") + AmountText(debit) + QStringLiteral("\r\n") + indent
             + QStringLiteral("Abonos:     ") + AmountText(credit) + QStringLiteral("\r\n") + indent + QStringLiteral("Diferencia: ")
             + AmountText(debit - credit);
    if (missingAccountLines > 0)
        t += QStringLiteral("\r\n") + indent + QString::number(missingAccountLines) + QStringLiteral(" Línea(s) en Hoja SIN Cta");
    if (omittedMovements > 0)
        t += QStringLiteral("\r\n") + omittedText(indent);
    // Every amount without its counterpart; with the payroll's own difference they
    // add up to the entry's difference.
    if (!oneSided.isEmpty() || payroll != Currency()) {
        t += QStringLiteral("\r\n\r\n") + indent + QStringLiteral("Sin Contrapartida (Cargos - Abonos):");
        for (const auto &[what, amount] : oneSided)
            t += QStringLiteral("\r\n") + indent + QStringLiteral("  ") + what + QStringLiteral(":  ") + AmountText(amount);
        if (payroll != Currency())
            t += QStringLiteral("\r\n") + indent + QStringLiteral("  Percepciones - Deducciones - Neto:  ") + AmountText(payroll);
    }
    return t;
}

} // namespace journal
