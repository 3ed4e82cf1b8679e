#include "WriteFailure.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kIndent = QStringLiteral("     ");
} // namespace

QString WriteFailureText(const QString &headline, const std::exception &e, const QString &nothingWritten)
{
    const QString text = kCrLf + kIndent + headline + kCrLf + kIndent + DatabaseFailureReason(e) + kCrLf + kIndent + nothingWritten;
    if (RefusedBeforeSending(e))
        return text;
    const QString technical = DatabaseFailureDetail(e);
    return text + kCrLf + kCrLf + kIndent + QStringLiteral("Detalle técnico:") + kCrLf + kIndent
           + (technical.isEmpty() ? QStringLiteral("(sin descripción)") : technical);
}
