#include "JournalChecks.h"

#include <QLocale>

namespace journal {

QString AmountText(Currency amount)
{
    return QLocale::c().toString(amount.rounded(2).toDouble(), 'f', 2);
}

QString EntryBalance::warningText() const
{
    if (balanced() && omittedMovements == 0 && missingAccountLines == 0)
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
        t += QStringLiteral("\r\n") + indent + QString::number(omittedMovements) + QStringLiteral(" Movs del Periodo sin Línea");
    return t;
}

} // namespace journal
