#pragma once

// The account statement's period matrix: per concept and period of the report,
// the summed amounts of one employee (or of a group) and the flags that mark
// doubtful movements.

#include "Currency.h"
#include "SignedConcepts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace rep401 {

// One chosen concept: sign "+"/"-", kind letter P/D/O, number and the concept
// combo's text ("1    Sueldo").
struct ConceptChoice
{
    QChar sign = QLatin1Char('+');
    QChar kind = QLatin1Char('P');
    qint64 id = 0;
    QString comboText;
    int number() const;
    // Sign, kind and the combo text: "+P1    Sueldo".
    QString label() const { return QString(sign) + kind + comboText; }
    // Sign, kind and the number in four digits: "+P0001".
    QString code() const;
};

using ::ConceptComboText;

// One closed-period movement as the run reads it.
struct Movement
{
    QChar kind;   // tipoconcepto ('N' counts as 'P')
    int number = 0;
    int period = 0;
    Currency total, parts[4], value, reported;
};

struct Cell
{
    Currency amount;
    Currency detail[5];   // importe1..importe4, valor
    bool mismatch = false, reported = false, negative = false, zero = false;
    QString note;
};

class Matrix
{
public:
    Matrix() = default;
    Matrix(int concepts, int periods) : m_concepts(concepts), m_periods(periods), m_cells(concepts * periods) {}
    Cell &at(int c, int p) { return m_cells[c * m_periods + p]; }   // from 0
    const Cell &at(int c, int p) const { return m_cells[c * m_periods + p]; }
    void clear() { m_cells.fill(Cell()); }

private:
    int m_concepts = 0, m_periods = 0;
    QVector<Cell> m_cells;
};

// Which row and column of the matrix a movement belongs to: the concept by its
// kind and number, the period by its number; -1 when it is not reported.
class MatrixKeys
{
public:
    MatrixKeys(const QList<ConceptChoice> &concepts, const QList<int> &periods);
    int conceptIndex(QChar kind, int number) const;
    int periodIndex(int number) const { return m_periods.indexOf(number); }

private:
    QStringList m_keys;   // kind + number "0000"
    QList<int> m_periods;
};

// Adds the movement to its cell and sets the cell's flags; the movement's note
// follows those of the cell's earlier movements, so a cell names each of its
// movements' notes in the order they were added. The perception checks (parts
// against the total, negative parts) are left out with skipChecks.
void AddMovement(Cell &cell, const Movement &m, bool skipChecks);

} // namespace rep401
