#include "AnnualFormulas.h"

QString FormulaNumber(Currency amount)
{
    QString t = QString::number(amount.toDouble(), 'f', 4);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

Currency WholeActual(Currency amount)
{
    return (amount + Currency::fromTenThousandths(100)).rounded(0);
}

QString ProjectedFormula(Currency actual, const QList<Currency> &projected)
{
    QString f = QLatin1Char('=') + FormulaNumber(actual);
    for (const Currency &p : projected)
        f += QLatin1Char('+') + FormulaNumber(p);
    return f;
}
