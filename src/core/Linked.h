#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QLabel;
class QListWidget;
class TempTableGuard;

// Item 0 "* NO VINCULAR *", then the text-field names, then the numeric ones.
void FillLinkCombo(QComboBox *combo, const QStringList &textNames, const QStringList &numNames);

// Builds #Temp_EmpsVincu00, #Temp_EmpsVincu01 and #Temp_EmpsVincu for the chosen
// field and notes them in the run's guard; `any` tells whether anyone is linked.
void BuildLinkedEmpsTemp(const QComboBox *combo, TempTableGuard &tables, bool &any);

// Lists the linked employees, grouped by value, and leaves no table behind.
void ReviewLinkedEmployees(const QComboBox *combo, QListWidget *list, QLabel *status);

// The other members of the employee's group at [1]..[n], in the order the group
// is kept under (status A, R, B, other; latest hire first). [0] is 0.
void GetLinkedEmployees(qint32 employeeId, QVector<qint32> &ids);

// After BuildLinkedEmpsTemp: for each shared value, the kept employee chosen
// among the report's own employees (employeesTable holds their idempleado;
// status A, R, B, other, latest hire first) paired with each other one of them.
// One kept outside the report would take the others' movements out of it.
// With asOf, the choice is made as things stood on that day (the last day of an
// exercise): one hired after it is never kept, and the status is the one of that
// day (a leave after it was still active, a re-entry after it was still a leave).
QList<QPair<qint64, qint64>> LinkedPairsWithin(const QString &employeesTable, const QDate &asOf = QDate());

// #Temp_EmpsVincuMap: every employee of employeesTable with the id its movements
// are booked under (IdKeep), noted in tables; re-booking through it takes one pass.
void BuildLinkedMap(TempTableGuard &tables, const QString &employeesTable, const QList<QPair<qint64, qint64>> &pairs);
