#include "SalaryChanges.h"

#include <QDir>
#include <QFile>

namespace demo {

void addBimesterSalaryChanges(Company &co, const QDate &upTo)
{
    const QString last = upTo.toString(QStringLiteral("yyyy-MM-dd"));
    // The border plant (registration 2) pays half of its unionised staff on
    // piece rates: their IMSS base is variable.
    co.exec(QStringLiteral("UPDATE nom10001 SET basecotizacionimss = 'V' WHERE cidregistropatronal = 2"
                           " AND tipoempleado = 'S' AND basecotizacionimss = 'F' AND idempleado % 2 = 0"));
    // The bimester dates, then per employee still employed on the date a salary
    // of 5 to 15 % above the integrated one (the variable pay of the bimester).
    // The days already in the history are looked up in an indexed copy: the demo's
    // indexes come only at the end, and each look-up would scan the history.
    co.exec(QStringLiteral("CREATE TEMP TABLE salary_days (idempleado INT, dia TEXT, tiposueldo TEXT COLLATE NOCASE)"));
    co.exec(QStringLiteral("INSERT INTO salary_days SELECT DISTINCT idempleado, substr(fecha, 1, 10), tiposueldo FROM nom10019"));
    co.exec(QStringLiteral("CREATE INDEX temp.salary_days_key ON salary_days(idempleado, dia)"));
    co.exec(QStringLiteral(
                "WITH RECURSIVE bim(d) AS (SELECT '2024-03-01' UNION ALL SELECT date(d, '+2 months') FROM bim"
                " WHERE date(d, '+2 months') <= '%1')"
                " INSERT INTO nom10019 (idempleado, fecha, sueldo, tiposueldo)"
                " SELECT E.idempleado, bim.d || ' 00:00:00',"
                " round(E.sueldointegrado * (105 + (E.idempleado * 7 + CAST(substr(bim.d, 6, 2) AS INTEGER)) % 11) / 100.0, 2),"
                " E.basecotizacionimss"
                " FROM nom10001 AS E, bim"
                " WHERE E.basecotizacionimss IN ('V', 'M') AND E.sueldointegrado > 0"
                " AND substr(E.fechaalta, 1, 10) < bim.d"
                " AND (E.fechabaja IS NULL OR substr(E.fechabaja, 1, 10) > bim.d"
                " OR (E.fechareingreso IS NOT NULL AND substr(E.fechareingreso, 1, 10) < bim.d))"
                " AND NOT EXISTS (SELECT 1 FROM temp.salary_days AS H WHERE H.idempleado = E.idempleado"
                " AND H.dia = bim.d AND H.tiposueldo = E.basecotizacionimss)")
                .arg(last));
    co.exec(QStringLiteral("DROP TABLE temp.salary_days"));
    // The newest change is the salary in force.
    const QString newest = QStringLiteral(
        "(SELECT %1 FROM nom10019 AS H WHERE H.idempleado = nom10001.idempleado AND H.tiposueldo = '%2'"
        " ORDER BY H.fecha DESC LIMIT 1)");
    co.exec(QStringLiteral("UPDATE nom10001 SET sueldovariable = %1, fechasueldovariable = %2"
                           " WHERE basecotizacionimss = 'V' AND %2 IS NOT NULL")
                .arg(newest.arg(QStringLiteral("H.sueldo"), QStringLiteral("V")),
                     newest.arg(QStringLiteral("H.fecha"), QStringLiteral("V"))));
    co.exec(QStringLiteral("UPDATE nom10001 SET csueldomixto = %1, cfechasueldomixto = %2"
                           " WHERE basecotizacionimss = 'M' AND %2 IS NOT NULL")
                .arg(newest.arg(QStringLiteral("H.sueldo"), QStringLiteral("M")),
                     newest.arg(QStringLiteral("H.fecha"), QStringLiteral("M"))));
}

bool writeSalaryNoticeDefaults(const QString &folder)
{
    QFile f(QDir(folder).filePath(QStringLiteral("Defaults_Rep304.Key")));
    if (f.exists())
        return true;
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(QByteArray("3/") + kDemoGuideNumber + "/\r\n") > 0;
}

} // namespace demo
