#pragma once

#include <QString>
#include <QStringList>

// Drops one temporary table (after its index, when one is named) or every table
// of a run's list ("Periodos\Emps\"). A table or index that is already gone is
// passed over silently; any other failure is raised once the rest are dropped.
void DropTempTables(QString names, QString index, bool isList, bool isGlobal);

// Rows of a table, e.g. "#Temp_Emps".
qint64 CountTableRows(const QString &table);

// The temporary tables of one run. Each table is noted as soon as the statement
// that creates it has run; whatever is still noted when the guard goes away is
// dropped, so a run that failed or was aborted half-way never breaks the next.
class TempTableGuard
{
public:
    explicit TempTableGuard(bool global = false) : m_global(global) {}
    ~TempTableGuard();
    TempTableGuard(const TempTableGuard &) = delete;
    TempTableGuard &operator=(const TempTableGuard &) = delete;

    // Short name without "#Temp_" ("Emps").
    void add(const QString &shortName);
    // Drops one table now (after its index) and forgets it.
    void drop(const QString &shortName, const QString &index = QString());
    // Drops what is left, in the order the tables were made.
    void dropAll();
    // The list in the run's own form: each name followed by a backslash.
    QString list() const;

private:
    bool m_global;
    QStringList m_names;
};
