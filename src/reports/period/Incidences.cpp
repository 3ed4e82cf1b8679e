#include "Incidences.h"

#include <QStringList>

namespace incidences {

namespace {
const QString kKeys = QStringLiteral("ATRB/ATRY/CAST/ENFG/FINJ/INC /MAT /PCS /PSS /****/VAC /RET /HE2 /");
const QString kOtherOvertime = QStringLiteral("HE1 /HE3 /HE4 /HE5 /");
} // namespace

int IncidenceColumn(const QString &mnemonic, const QString &kind)
{
    const QString key = (mnemonic.trimmed().toUpper() + QStringLiteral("    ")).left(4) + QLatin1Char('/');
    const int at = int(kKeys.indexOf(key));
    // Keys sit every five characters; a match elsewhere would straddle two keys.
    if (at >= 0 && at % 5 == 0)
        return at / 5 + 1;
    if (key == QLatin1String("R   /"))
        return 12;
    if (kOtherOvertime.indexOf(key) % 5 == 0 && kOtherOvertime.contains(key))
        return 14;
    return kind.toUpper() == QLatin1String("D") ? 10 : 15;
}

Currency HoursValue(Currency hoursMinutes)
{
    const qint64 v = hoursMinutes.tenThousandths();
    qint64 whole = v / 10000;
    if (v < 0 && v % 10000 != 0)
        whole -= 1;
    const qint64 fraction = (v % 10000 + 10000) % 10000; // ten-thousandths of an hour written as minutes
    // fraction * 100 / 60 in ten-thousandths, rounded half to even.
    const qint64 num = fraction * 10, den = 6;
    qint64 q = num / den;
    const qint64 r = num % den;
    if (r * 2 > den || (r * 2 == den && (q % 2) != 0))
        ++q;
    return Currency::fromUnits(whole) + Currency::fromTenThousandths(q);
}

Currency ColumnValue(int column, Currency value)
{
    return column >= 13 && column <= 15 ? HoursValue(value) : value;
}

QString ColumnTitle(int column)
{
    static const QStringList titles = [] {
        QStringList t{QStringLiteral("Cod"), QStringLiteral("Empleado")};
        t << QStringLiteral("ATRB/ATRY/CAST/ENFG/FINJ/INC/MAT/PCS/PSS/OtDias/VAC/RET/HE Dob/OtHE/OtHoras/  TOT")
                 .split(QLatin1Char('/'));
        t << QStringLiteral("Sdo Diario") << QStringLiteral("Importe") << QStringLiteral("Fec_Alta")
          << QStringLiteral("Fec_Status") << QStringLiteral("Status");
        return t;
    }();
    return titles.value(column - 1);
}

bool ListedWithoutIncidences(const QList<HistoryMove> &newestFirst, const QString &status, const QDate &statusDate,
                             const QDate &rangeStart)
{
    bool result = false;
    for (const HistoryMove &m : newestFirst) {
        const QString key = m.key.trimmed().toUpper();
        if (key.isEmpty() || key == QLatin1String("A") || key == QLatin1String("R")) {
            result = true;
            if (status == QLatin1String("B") && statusDate == m.date) {
                result = false;
                continue;
            }
            break;
        }
        if (m.date <= rangeStart)
            break;
    }
    return result;
}

} // namespace incidences
