#pragma once

#include "Currency.h"

#include <QDate>
#include <QString>
#include <QVector>

class QComboBox;

// A table filled for a window: (column, entry), both counted from 1; index 0
// of either exists and carries nothing.
template <typename T>
class Grid
{
public:
    Grid() = default;
    Grid(int columns, int entries) { resize(columns, entries); }
    void resize(int columns, int entries)
    {
        QVector<T> next((columns + 1) * (entries + 1));
        for (int c = 0; c <= std::min(columns, m_columns); ++c)
            for (int e = 0; e <= std::min(entries, m_entries); ++e)
                next[e * (columns + 1) + c] = std::move(m_cells[e * (m_columns + 1) + c]);
        m_cells = std::move(next);
        m_columns = columns;
        m_entries = entries;
    }
    int columns() const { return m_columns; }
    int lastEntry() const { return m_entries; }
    T &operator()(int column, int entry) { return m_cells[index(column, entry)]; }
    const T &operator()(int column, int entry) const { return m_cells[index(column, entry)]; }

private:
    qsizetype index(int column, int entry) const
    {
        Q_ASSERT(column >= 0 && column <= m_columns && entry >= 0 && entry <= m_entries);
        return qsizetype(entry) * (m_columns + 1) + column;
    }
    int m_columns = 0;
    int m_entries = 0;
    QVector<T> m_cells{T()};
};

using TextGrid = Grid<QString>;
using IntGrid = Grid<int>;

// Lookups
void GetDeptoById(qint32 id, qint32 &number, QString &description);
void GetPuestoById(qint32 id, qint32 &number, QString &description);
void GetCENDescription(int field, qint32 value, QString &description, bool classificationTableExists);
void GetPeriodDates(qint32 periodType, qint32 firstPeriod, qint32 lastPeriod, QDate &start, QDate &end,
                    int exercise);
int GetCurrentEjercicio();

// The ORDER BY of the leave and re-entry history (dbo.nom10020, unaliased), oldest first or
// newest first, without the employee. Of one date, a hire comes first, then a leave, then a
// re-entry: a same-day leave and re-entry leaves the employee active, as his record says,
// whichever of the two was stored first; events of one kind on one date go by record.
QString HistoryOrder(bool newestFirst);

// List fillers
void FillTipPerCombo(QComboBox *combo, TextGrid &periodTypes, int &lastIndex, bool withoutExtraordinary,
                     bool onlyExtraordinary);
void FillYearCombo(QComboBox *combo, int year, int &position, int before, int after);
void IndexTipPerYears(const TextGrid &periodTypes, IntGrid &yearIndex, const QComboBox *yearCombo);
void FillDeptoCombos(QComboBox *first, TextGrid &departments, QComboBox *second);
void FillTipPrestCombo(QComboBox *combo);
// which: 1 departments, 2 shifts, 3 positions
void FillCatalogCombo(QComboBox *combo, TextGrid &catalog, int which);
void FillRegPatCombo(QComboBox *combo, TextGrid &registrations);

// UMA values, newest first, at [1]..[n].
struct UMATable {
    QVector<QDate> dates{QDate()};
    QVector<Currency> values{Currency()};
    int lastEntry() const { return int(dates.size()) - 1; }
};
// False when the company has no 'UMA' table (the table is left as it was).
bool LoadUMATable(UMATable &table);
Currency ValueForDate(const QDate &date, const UMATable &table);
// The year whose UMA a date needs when the table has no value of that year (the newest
// value would be an older year's), else 0.
int MissingUMAYear(const QDate &date, const UMATable &table);

// A derived table of the names of one numeric extra field's values (ValCampExtN, DscCampExtN),
// one row per value: of a value listed twice (rows left by another program) the first name in
// text order, so that a join to it never doubles the row joined.
QString ClassificationValues(int field);
