#pragma once

// The envelope run's chain of temporary tables: #Temp_Emps (one row per employee and period
// with the latest stamped receipt), #Temp_Movs (printable movements) and #Temp_Oblig108.

#include <QString>

class TempTableGuard;

struct EnvelopeSelection
{
    QString codeFrom, codeTo;          // compared as text with codigoempleado
    qint32 periodTypeId = 0;
    bool historic = true;
    int exercise = 0, firstPeriod = 0, lastPeriod = 0;
    bool departmentRange = false;      // the clerk narrowed the departments
    int firstDepartment = 0, lastDepartment = 0;
    int order = 1;                     // 1..5; 5 orders and filters by an extra numeric field
    int cenField = 1;                  // 1..5
    qint64 cenLower = 0, cenUpper = 0; // 0 upper: no upper bound (999999)
    bool hasDocuments = false;         // the company database holds dbo.nom10043
};

struct EnvelopeTables
{
    qint64 movements = 0;     // rows of #Temp_Movs
    bool oblig108 = false;    // #Temp_Oblig108 has rows
};

// Every table made is noted in `guard` as soon as it exists.
EnvelopeTables BuildEnvelopeTempTables(const EnvelopeSelection &s, TempTableGuard &guard);

// The ORDER BY columns of #Temp_Emps for the clerk's order (1..5; anything else by code).
QString EnvelopeOrderKey(int order);
