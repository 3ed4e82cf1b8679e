/*
 * While the object lives, copies the distinct (employee, period) pairs of nom10043 into an indexed
 * temp table, and leftOut builds a condition that excludes those pairs. Without nom10043 nothing
 * is created and the condition is empty.
 */
#include "Stamped.h"

namespace demo {

StampedPairs::StampedPairs(Company &co) : m_co(co), m_has(co.has(QStringLiteral("nom10043")))
{
    if (!m_has)
        return;
    m_co.exec(QStringLiteral("CREATE TEMP TABLE stamped_pairs AS SELECT DISTINCT IdEmpleado,IdPeriodo FROM nom10043"));
    m_co.exec(QStringLiteral("CREATE INDEX temp.stamped_pairs_key ON stamped_pairs(IdEmpleado,IdPeriodo)"));
}

StampedPairs::~StampedPairs()
{
    if (!m_has)
        return;
    try {
        // Errors are swallowed because a destructor must not throw.
        m_co.exec(QStringLiteral("DROP TABLE temp.stamped_pairs"));
    } catch (const SqliteError &) {
        // A leftover temp table goes with the connection.
    }
}

QString StampedPairs::leftOut() const
{
    return m_has ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM temp.stamped_pairs d WHERE d.IdEmpleado=m.idempleado"
                                  " AND d.IdPeriodo=m.idperiodo)")
                 : QString();
}

} // namespace demo
