#include "EmployeeCodes.h"

#include "SqlText.h"

namespace {

bool digitsOnly(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString EmployeeCodeKey(const QString &code)
{
    const QString t = code.trimmed().toUpper();
    return digitsOnly(t) ? t.right(kEmployeeCodeWidth).rightJustified(kEmployeeCodeWidth, QLatin1Char('0')) : t;
}

int CompareEmployeeCodes(const QString &a, const QString &b)
{
    const int c = EmployeeCodeKey(a).compare(EmployeeCodeKey(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool EmployeeCodeInRange(const QString &code, const QString &from, const QString &to)
{
    return (from.trimmed().isEmpty() || CompareEmployeeCodes(code, from) >= 0)
           && (to.trimmed().isEmpty() || CompareEmployeeCodes(code, to) <= 0);
}

QString EmployeeCodeKeySql(const QString &column)
{
    // Digits only: nothing is left once the ten digits are taken out. Upper case as
    // the key is, whatever the column's collation.
    const QString code = QStringLiteral("UPPER(LTRIM(RTRIM(") + column + QStringLiteral(")))");
    QString stripped = code;
    for (char d = '0'; d <= '9'; ++d)
        stripped = QStringLiteral("REPLACE(") + stripped + QStringLiteral(",'") + QLatin1Char(d) + QStringLiteral("','')");
    return QStringLiteral("(CASE WHEN ") + code + QStringLiteral("<>'' AND ") + stripped
           + QStringLiteral("='' THEN RIGHT(REPLICATE('0',%1)+").arg(kEmployeeCodeWidth) + code
           + QStringLiteral(",%1) ELSE ").arg(kEmployeeCodeWidth) + code + QStringLiteral(" END)");
}

QString EmployeeCodeAtLeast(const QString &column, const QString &from)
{
    return EmployeeCodeKeySql(column) + QStringLiteral(">=") + sql::quoteText(EmployeeCodeKey(from));
}

QString EmployeeCodeAtMost(const QString &column, const QString &to)
{
    return EmployeeCodeKeySql(column) + QStringLiteral("<=") + sql::quoteText(EmployeeCodeKey(to));
}

QString EmployeeCodeBetween(const QString &column, const QString &from, const QString &to)
{
    return EmployeeCodeAtLeast(column, from) + QStringLiteral(" And ") + EmployeeCodeAtMost(column, to);
}
