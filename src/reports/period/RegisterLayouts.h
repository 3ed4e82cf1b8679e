#pragma once

// The payroll register's stored column layouts (qzt.ReportesLR), a LayoutStore: a row with column
// number 0 names a layout, the other rows of its number are its perception ("P") and
// deduction ("D") columns, each with a title and the concepts it adds up, kept as a
// concept key list: four digits and a backslash per concept ("0001\0025\").

#include <QList>
#include <QString>

class LayoutStore;

namespace reglayout {

// The table itself, for what the functions below do not offer (another clerk's connection).
const LayoutStore &Store();

// CadeConceps is varchar(300): five characters a concept.
constexpr int kMaxConcepts = 60;

// "1,25" (the column's working list) -> "0001\0025\".
QString BuildConceptKeyList(const QString &working);
// "0001\0025\" -> "1, 25" (the sheet's comments).
QString ConceptKeyListText(const QString &keys);
// Concept numbers of a key list, in its order.
QList<int> ConceptNumbers(const QString &keys);

struct Column
{
    QChar type;        // 'P' or 'D'
    QString title;     // trimmed
    QString concepts;  // key list, trimmed
};

// The layout's columns as the run reads them: perceptions first, each type by number.
QList<Column> ReadColumns(int layout);

struct Duplicate
{
    bool found = false;
    bool perceptions = true;
    QString conceptKey;   // four digits
    QString firstTitle, secondTitle;
};
// The first concept that stands in two columns of one type.
Duplicate FindDuplicateConcept(const QList<Column> &columns);
QString DuplicateMessage(const Duplicate &d);

// A worksheet name from a layout's label: its first 31 characters, the characters a sheet
// name cannot hold (: \ / ? * [ ]) turned into "_".
QString SheetName(const QString &label);

// The table, with its schema, when missing; it gets a unique index on (NumRep, NumColum,
// TipoConcep) so that two windows cannot store the same layout or column number.
void EnsureTable();

struct Entry
{
    int number = 0;
    QString text;      // layout name or column title
    QChar type;        // columns only
};
QList<Entry> ReadLayouts();
QList<Entry> ReadLayoutColumns(int layout);   // perceptions first, each type by number

// New rows take the smallest free number, looked up and written in one transaction.
int AddLayout(const QString &name);
int AddColumn(int layout, QChar type, const QString &title);
void RenameLayout(int layout, const QString &name);
void RenameColumn(int layout, int column, QChar type, const QString &title);
void DeleteLayout(int layout);
void DeleteColumn(int layout, int column, QChar type);
QString ReadColumnConcepts(int layout, int column, QChar type);
void WriteColumnConcepts(int layout, int column, QChar type, const QString &keys);

} // namespace reglayout
