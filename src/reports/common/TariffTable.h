#pragma once

// A numeric table of the payroll (nom10027 catalogue, nom10029 cells) as the
// tax calculations read it: tariffs (lower limit, fixed fee, rate in percent),
// subsidy and salary-credit tables (lower limit, amount).

#include "Currency.h"

#include <QList>
#include <QVector>

class QComboBox;

struct TariffTable
{
    // cells[r][c]: the cell of numerorenglon r and numerocolumna c; every row has
    // as many columns as the widest one, a cell the table lacks is 0.
    QVector<QVector<Currency>> cells;

    int rowCount() const { return int(cells.size()); }
    Currency cell(int row, int column) const;
    // The last row whose column 0 (the lower limit) is not above amount; the rows
    // are expected in ascending order. -1 when there is none (or no rows).
    int findRow(Currency amount) const;
};

struct TariffLoadOptions
{
    // Each cell rounded (half to even) to this many decimals; 4 keeps it as stored.
    int decimals = 2;
    // A value below 1 in this column is a rate written as a fraction and counts
    // times 100, scaled before the rounding so that 0.0192 stays 1.92 %; -1: none.
    int fractionRateColumn = -1;
};

// The table of that number; a table without cells has no rows.
TariffTable LoadTariffTable(qint32 number, const TariffLoadOptions &options = {});

// Same, from cells already read: (row, column, value) triples in any order.
struct TariffCell
{
    int row = 0;
    int column = 0;
    double value = 0;
};
TariffTable BuildTariffTable(const QList<TariffCell> &cells, const TariffLoadOptions &options = {});

// A double held as the payroll's money: the nearest ten-thousandth, ties to even.
Currency HeldAmount(double value);

// The tax of amount by a tariff (columns 0 lower limit, 1 fee, 2 rate in percent):
// fee + (amount - lower limit) x rate / 100, rounded once to resultDecimals (half to
// even) from the exact amount. 0 when no row takes the amount.
Currency TariffTax(const TariffTable &table, Currency amount, int resultDecimals = 4, bool *found = nullptr);
// The same for a row already found: the fee plus the marginal part, held.
Currency TariffTaxOfRow(const TariffTable &table, int row, Currency amount);
