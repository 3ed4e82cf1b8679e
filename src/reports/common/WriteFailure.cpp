#include "WriteFailure.h"

#include "Connection.h"
#include "CheckedAmount.h"

#include <stdexcept>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kIndent = QStringLiteral("     ");

bool hasAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

QString DatabaseFailureReason(const QString &technical, int number)
{
    // SQL Server's numbers first; the texts cover the drivers that give none.
    if (number == 1205 || number == 1222 || hasAny(technical, {"locked", "database is busy", "deadlock", "lock request"}))
        return QStringLiteral("La base de datos está ocupada por otro usuario o proceso (bloqueada).");
    if (hasAny(technical, {"timeout", "time out", "timed out", "HYT00"}))
        return QStringLiteral("La base de datos tardó demasiado en responder.");
    if (number == 229 || number == 262 || hasAny(technical, {"permission", "denied", "readonly", "read-only"}))
        return QStringLiteral("El usuario no tiene permiso para escribir en la base de datos.");
    if (number == 1105 || number == 9002 || hasAny(technical, {"disk", "full", "I/O"}))
        return QStringLiteral("La base de datos no tiene espacio para escribir.");
    if (number == 2627 || number == 2601 || number == 547
        || hasAny(technical, {"constraint", "duplicate", "unique", "foreign key", "not null"}))
        return QStringLiteral("La base de datos rechazó los datos (registro repetido o incompleto).");
    if (hasAny(technical, {"communication link", "connection", "08S01", "08001", "not open", "gone away"}))
        return QStringLiteral("Se perdió la conexión con la base de datos.");
    return QStringLiteral("La base de datos rechazó la operación.");
}

QString DatabaseFailureReason(const std::exception &e)
{
    // Refused before anything was sent: the refusal says why.
    if (dynamic_cast<const AmountOverflow *>(&e) || dynamic_cast<const std::invalid_argument *>(&e))
        return QString::fromUtf8(e.what());
    if (const auto *db = dynamic_cast<const sql::Error *>(&e))
        return DatabaseFailureReason(db->description(), db->number());
    return DatabaseFailureReason(QString::fromUtf8(e.what()));
}

QString WriteFailureText(const QString &headline, const std::exception &e, const QString &nothingWritten)
{
    const QString technical = QString::fromUtf8(e.what()).trimmed();
    return kCrLf + kIndent + headline + kCrLf + kIndent + DatabaseFailureReason(e) + kCrLf + kIndent + nothingWritten + kCrLf
           + kCrLf + kIndent + QStringLiteral("Detalle técnico:") + kCrLf + kIndent
           + (technical.isEmpty() ? QStringLiteral("(sin descripción)") : technical);
}
