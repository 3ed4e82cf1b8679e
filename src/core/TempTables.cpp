#include "TempTables.h"

#include "Globals.h"

#include <optional>

namespace {

// SQL Server answers 3701 for a table or index that does not exist; other
// drivers only say so in words.
bool isAlreadyGone(const sql::Error &e)
{
    if (e.number() == 3701)
        return true;
    const QString d = e.message();
    return d.contains(QLatin1String("does not exist"), Qt::CaseInsensitive)
           || d.contains(QLatin1String("no such table"), Qt::CaseInsensitive)
           || d.contains(QLatin1String("no such index"), Qt::CaseInsensitive);
}

void execTolerant(const QString &statement, std::optional<sql::Error> &firstFailure)
{
    try {
        gCnn.Execute(statement);
    } catch (const sql::Error &e) {
        if (!isAlreadyGone(e) && !firstFailure)
            firstFailure = e;
    }
}

} // namespace

void DropTempTables(QString names, QString index, bool isList, bool isGlobal)
{
    const QString prefix = isGlobal ? QStringLiteral("##") : QStringLiteral("#");
    std::optional<sql::Error> failure;
    if (!index.isEmpty())
        execTolerant(QStringLiteral("DROP INDEX ") + index + QStringLiteral(" ON ") + prefix + names, failure);
    if (isList) {
        // A last name without its backslash is still a name.
        const QStringList list = names.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        for (const QString &name : list)
            execTolerant(QStringLiteral("DROP TABLE ") + prefix + QStringLiteral("Temp_") + name, failure);
    } else {
        execTolerant(QStringLiteral("DROP TABLE ") + prefix + names, failure);
    }
    if (failure)
        throw *failure;
}

qint64 CountTableRows(const QString &table)
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    const qint64 n = rs.Eof() ? 0 : rs.Fields(0).toInt();
    rs.Close();
    return n;
}

TempTableGuard::~TempTableGuard()
{
    try {
        dropAll();
    } catch (...) {
        // A destructor must not throw; a lost connection leaves nothing to drop anyway.
    }
}

void TempTableGuard::add(const QString &shortName)
{
    if (!m_names.contains(shortName, Qt::CaseInsensitive))
        m_names.append(shortName);
}

void TempTableGuard::drop(const QString &shortName, const QString &index)
{
    m_names.removeIf([&](const QString &n) { return n.compare(shortName, Qt::CaseInsensitive) == 0; });
    DropTempTables(QStringLiteral("Temp_") + shortName, index, false, m_global);
}

void TempTableGuard::dropAll()
{
    if (m_names.isEmpty() || gCnn.State() != sql::ObjectState::Open)
        return;
    const QString names = list();
    m_names.clear();
    DropTempTables(names, QString(), true, m_global);
}

QString TempTableGuard::list() const
{
    QString s;
    for (const QString &n : m_names)
        s += n + QLatin1Char('\\');
    return s;
}
