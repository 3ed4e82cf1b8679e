#include "TariffTable.h"

#include "Database.h"
#include "Globals.h"

#include <algorithm>
#include <cmath>

Currency TariffTable::cell(int row, int column) const
{
    if (row < 0 || row >= cells.size() || column < 0 || column >= cells[row].size())
        return Currency();
    return cells[row][column];
}

int TariffTable::findRow(Currency amount) const
{
    for (int r = rowCount() - 1; r >= 0; --r)
        if (cell(r, 0) <= amount)
            return r;
    return -1;
}

Currency HeldAmount(double value)
{
    // nearbyint rounds ties to even in the default rounding mode.
    return Currency::fromWholeTenThousandths(std::nearbyint(value * 10000.0));
}

TariffTable BuildTariffTable(const QList<TariffCell> &cells, const TariffLoadOptions &options)
{
    TariffTable t;
    int rows = 0;
    int columns = 0;
    for (const TariffCell &c : cells) {
        if (c.row < 0 || c.column < 0)
            continue;
        rows = std::max(rows, c.row + 1);
        columns = std::max(columns, c.column + 1);
    }
    t.cells = QVector<QVector<Currency>>(rows, QVector<Currency>(columns));
    for (const TariffCell &c : cells) {
        if (c.row < 0 || c.column < 0)
            continue;
        double v = c.value;
        if (c.column == options.fractionRateColumn && v < 1)
            v *= 100;
        t.cells[c.row][c.column] = HeldAmount(v).rounded(std::clamp(options.decimals, 0, 4));
    }
    return t;
}

TariffTable LoadTariffTable(qint32 number, const TariffLoadOptions &options)
{
    QList<TariffCell> cells;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT numerorenglon,numerocolumna,valor FROM dbo.nom10029 WHERE numerotabla=")
        + QString::number(number) + QStringLiteral(" ORDER BY numerorenglon,numerocolumna"));
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields(0).isNull() || rs.Fields(1).isNull())
            continue;
        cells.append({int(rs.Fields(0).toInt()), int(rs.Fields(1).toInt()), rs.Fields(2).toDouble()});
    }
    rs.Close();
    return BuildTariffTable(cells, options);
}

Currency TariffTaxOfRow(const TariffTable &table, int row, Currency amount)
{
    const double marginal = table.cell(row, 2).toDouble() / 100.0 * (amount - table.cell(row, 0)).toDouble();
    return table.cell(row, 1) + HeldAmount(marginal);
}

Currency TariffTax(const TariffTable &table, Currency amount, int resultDecimals, bool *found)
{
    const int row = table.findRow(amount);
    if (found)
        *found = row >= 0;
    if (row < 0)
        return Currency();
    // Rounded once from the exact fee + excess x rate / 100: holding the marginal part
    // to 4 decimals first can move a cent (x.xx5016 held as x.xx50, then to even).
    const Currency rate = table.cell(row, 2);
    const __int128 exact = static_cast<__int128>(table.cell(row, 1).tenThousandths()) * 1000000
        + static_cast<__int128>(rate.tenThousandths()) * (amount - table.cell(row, 0)).tenThousandths();
    __int128 unit = 1000000;
    for (int k = std::clamp(resultDecimals, 0, 4); k < 4; ++k)
        unit *= 10;
    __int128 q = exact / unit;
    const __int128 r = exact % unit;
    const __int128 ar = r < 0 ? -r : r;
    if (2 * ar > unit || (2 * ar == unit && (q % 2) != 0))
        q += exact < 0 ? -1 : 1;
    return Currency::fromWideTenThousandths(q * (unit / 1000000));
}
