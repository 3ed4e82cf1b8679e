#pragma once

// The chain of employee temporary tables both envelope runs build: #Temp_EmpsRango (the code
// range with the SAT catalogue texts), then from the run's own #Temp_Emps00 (one row per
// employee and period) #Temp_Emps (department, position, shift, latest document, employer
// registration, overtime), #Temp_Conceptos and #Temp_Movs00 (the rows' printable movements).

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class TempTableGuard;

// Runs the statement and notes the table in `guard` ("Emps" for #Temp_Emps).
void MakeTempTable(TempTableGuard &guard, const QString &shortName, const QString &statement);

struct EmployeeRange
{
    QString codeFrom, codeTo;
    bool historic = true;
    bool departmentRange = false;
    int firstDepartment = 0, lastDepartment = 0;
    int order = 1, cenField = 1;
    qint64 cenLower = 0, cenUpper = 0;
    bool hasDocuments = false;
};

template <class Selection>
EmployeeRange RangeOf(const Selection &s)
{
    return {s.codeFrom, s.codeTo, s.historic, s.departmentRange, s.firstDepartment, s.lastDepartment,
            s.order, s.cenField, s.cenLower, s.cenUpper, s.hasDocuments};
}

struct EmployeeChain
{
    // T1/T2 aliases with every condition in parentheses, or a letter a table (E, D, P...) with
    // bare conditions: each run keeps the statement texts it has always sent.
    bool numberedAliases = false;
    // One period: overtime and movements are read for this id alone and the rows name their
    // period in IdPeriodo. None: a range, each row carries its own period in IdPer.
    std::optional<qint32> onePeriod;
    QString employeeColumns;             // after RegEmp in #Temp_EmpsRango01, each with its comma
    QList<std::pair<QString, QString>> periodRows; // short name and statement: #Temp_Emps00 from #Temp_EmpsRango
    bool stampedDocumentsOnly = false;   // the latest document with a UUID, not the latest of any
    QString movementColumns;             // after Impte2 in #Temp_Movs00; %1 stands for the movement's alias
    QString indexPrefix;                 // indexes on the tables joined with large ones ("Index_Tmp11_"); empty: none
};

void BuildEmployeeChain(const EmployeeRange &r, const EmployeeChain &how, TempTableGuard &guard);
