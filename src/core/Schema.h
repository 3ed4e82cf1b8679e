#pragma once

#include "Currency.h"

#include <QString>
#include <QStringList>

class QComboBox;

// Questions about the current database of gCnn.
bool SchemaExists(const QString &schema);
bool TableExists(const QString &schema, const QString &table);
bool ColumnExists(const QString &schema, const QString &table, const QString &column);
// Length in bytes; 0 when the table or the column does not exist.
qint16 GetColumnLength(const QString &schema, const QString &table, const QString &column);

// Names of the extra employee fields, at [1]..[5] (numeric) or [1]..[3] (text);
// the list is sized to hold them.
void LoadCENFieldNames(QStringList &names, bool textFields);
// Fills the numeric combo (" 1".." 5") and, when given, the text combo (" 1".." 3"),
// with their names; nothing is chosen afterwards.
void FillCENCombo(QComboBox *numCombo, QStringList &numNames, QComboBox *textCombo = nullptr,
                  QStringList *textNames = nullptr);

// "__Especie__" and one line per perception concept paid in kind.
QString GetEspecieConcepts();
// The company's non-deductible exempt factor times 100; 0 where the payroll has none.
Currency GetFactorNoDeducExento();
