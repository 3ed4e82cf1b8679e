#include "AccountDigits.h"

#include "Globals.h"
#include "SqlText.h"

#include <cmath>

namespace journal {

namespace {
qint32 wholeValue(const sql::Field &f)
{
    // Round half to even, as the cells were always stored.
    return qint32(std::nearbyint(f.toDouble()));
}
} // namespace

AccountDigitsTable ReadAccountDigitsTable(const QString &description, const QString &periodTypeName)
{
    AccountDigitsTable table;
    qint64 tableNumber = 0;
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT numerotabla FROM dbo.nom10027 WHERE descripcion=")
                                               + sql::quoteText(description) + QStringLiteral(" ORDER BY numerotabla"));
        if (rs.Eof() || rs.Fields(0).toInt() < 1)
            return table;
        tableNumber = rs.Fields(0).toInt();
    }
    // The column whose description ends with the type's name: compared here, so that a
    // quote, "%" or "_" in the name stays a character of the name.
    qint64 column = 0;
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT numerocolumna,descripcion FROM dbo.nom10028 WHERE numerotabla=")
                                               + sql::number(tableNumber) + QStringLiteral(" AND numerocolumna>0 ORDER BY numerocolumna"));
        for (; !rs.Eof(); rs.MoveNext()) {
            QString d = rs.Fields(1).text();
            while (d.endsWith(QLatin1Char(' ')))
                d.chop(1);
            if (d.endsWith(periodTypeName, Qt::CaseInsensitive)) {
                column = rs.Fields(0).toInt();
                break;
            }
        }
    }
    if (column < 1 || periodTypeName.isEmpty())
        return table;
    QHash<qint64, qint32> keys, values;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT numerorenglon,numerocolumna,valor FROM dbo.nom10029 WHERE numerotabla=") + sql::number(tableNumber)
        + QStringLiteral(" AND (numerocolumna=0 OR numerocolumna=") + sql::number(column)
        + QStringLiteral(") AND valor IS NOT NULL ORDER BY numerorenglon,numerocolumna"));
    QList<qint64> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 row = rs.Fields(0).toInt();
        if (rs.Fields(1).toInt() == 0) {
            keys.insert(row, wholeValue(rs.Fields(2)));
            rows << row;
        } else {
            values.insert(row, wholeValue(rs.Fields(2)));
        }
    }
    // A row without its conceptNo number is no entry; the first row of a conceptNo listed twice wins.
    for (qint64 row : rows)
        if (!table.digits.contains(keys[row]))
            table.digits.insert(keys[row], values.value(row, 0));
    return table;
}

bool LookupAccountDigits(qint32 conceptNo, QString &account, const AccountDigitsTable &table)
{
    const auto it = table.digits.constFind(conceptNo);
    if (it == table.digits.constEnd())
        return false;
    account = account.left(4) + QString::number(*it).rightJustified(4, QLatin1Char('0'));
    return true;
}

} // namespace journal
