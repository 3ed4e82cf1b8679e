#include "FailureText.h"

#include "CheckedAmount.h"
#include "Connection.h"
#include "SqlText.h"

#include <QLoggingCategory>

#include <initializer_list>
#include <stdexcept>

namespace {
Q_LOGGING_CATEGORY(lcDatabase, "vireldo.database")

const QString kCrLf = QStringLiteral("\r\n");

bool hasAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

QString ownText(const std::exception &e)
{
    return QString::fromUtf8(e.what()).trimmed();
}
} // namespace

// The refusal itself says why, in Spanish.
bool RefusedBeforeSending(const std::exception &e)
{
    return dynamic_cast<const sql::TextRefused *>(&e) || dynamic_cast<const AmountOverflow *>(&e)
           || dynamic_cast<const std::invalid_argument *>(&e);
}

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
    if (RefusedBeforeSending(e))
        return ownText(e);
    if (const auto *db = dynamic_cast<const sql::Error *>(&e))
        return DatabaseFailureReason(db->message(), db->number());
    return DatabaseFailureReason(ownText(e));
}

QString DatabaseFailureDetail(const std::exception &e)
{
    const auto *db = dynamic_cast<const sql::Error *>(&e);
    if (!db || RefusedBeforeSending(e))
        return ownText(e);
    qCWarning(lcDatabase).noquote() << "La base de datos rechazó una instrucción:" << db->message().trimmed()
                                    << (db->number() >= 0 ? QStringLiteral("(número %1)").arg(db->number()) : QString())
                                    << "Instrucción:" << (db->statement().isEmpty() ? QStringLiteral("(ninguna)") : db->statement());
    return db->message().trimmed();
}

QString RunFailureText(const std::exception &e)
{
    if (RefusedBeforeSending(e) || !dynamic_cast<const sql::Error *>(&e))
        return ownText(e);
    const QString detail = DatabaseFailureDetail(e);
    return DatabaseFailureReason(e) + (detail.isEmpty() ? QString() : kCrLf + kCrLf + QLatin1Char(' ') + detail);
}
