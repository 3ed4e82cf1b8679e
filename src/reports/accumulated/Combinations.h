#pragma once

// The stored combinations of the combined accumulated report (qzt.Combinaciones):
// a row with column number 0 names a combination, its other rows are columns of
// one concept type ("P", "D", "O"), each with a title and its concepts as four
// digits and a backslash each ("0001\0015\").

#include <QList>
#include <QString>

namespace combinations {

struct Entry
{
    int number = 0;       // combination number, or column number within its type
    QString type;         // empty for a combination's name row
    QString text;         // name or title
    QString concepts;     // the column's concept string
};

// The schema and the table when missing (an existing table is left as it is).
void EnsureTable();
QList<Entry> ReadCombinations();
// Perception columns first, then deductions, then obligations, each by number.
QList<Entry> ReadColumns(int combination);
// New rows take the smallest free number, looked up and written in one
// transaction, so two users cannot end with the same number.
int AddCombination(const QString &name);
int AddColumn(int combination, const QString &type, const QString &title);
void RenameCombination(int combination, const QString &name);
void RenameColumn(int combination, int column, const QString &type, const QString &title);
void DeleteCombination(int combination);
void DeleteColumn(int combination, int column, const QString &type);
void WriteColumnConcepts(int combination, int column, const QString &type, const QList<int> &numbers);

// "0001\0015\" <-> the numbers 1, 15.
QList<int> ConceptNumbers(const QString &concepts);
QString ConceptString(const QList<int> &numbers);
// The smallest number from 1 that is not in the list.
int SmallestFree(QList<int> numbers);

} // namespace combinations
