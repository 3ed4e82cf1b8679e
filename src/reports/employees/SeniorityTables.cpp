/*
 * Reads the anniversary report's entitlement tables and minimum wages from the company database on
 * gCnn. LoadAllBenefitTables checks once whether nom10051 has FechaInicioVigencia, then fills the
 * 1970 and 2023 benefit sets through LoadBenefitTables and the default table from numeric table 1
 * of nom10029. LoadMinimumWages finds the 'SALARIOSMINIMOS' numeric table and fills each zone's
 * daily and integrated wage for one year. Each loader resets its output before reading, so the
 * same object can be loaded again.
 */
#include "SeniorityTables.h"

#include "Globals.h"
#include "Schema.h"
#include "SqlText.h"

namespace seniority {

void LoadBenefitTables(BenefitSet &set, bool use2023, bool hasVigencia)
{
    // Cleared first, so without the column the 2023 set stays empty here; LoadAllBenefitTables
    // then copies the 1970 set into it.
    set = BenefitSet{};
    if (use2023 && !hasVigencia)
        return;
    // A row without a seniority is the row of no year.
    QString filter = QStringLiteral(" WHERE Antiguedad IS NOT NULL");
    // With the column, a row whose vigencia year is neither 1970 nor 2023 belongs to neither set.
    if (hasVigencia)
        filter += QStringLiteral(" AND YEAR(FechaInicioVigencia)=") + (use2023 ? QStringLiteral("2023") : QStringLiteral("1970"));
    // Ordered by table, then seniority, so each benefit table's rows are contiguous and ascending
    // in the set.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT IDTablaPrestacion,Antiguedad,DiasVacaciones,PorcentajePrima,DiasAguinaldo "
                       "FROM dbo.nom10051") + filter + QStringLiteral(" ORDER BY IDTablaPrestacion,Antiguedad"));
    for (; !rs.Eof(); rs.MoveNext()) {
        BenefitRow row;
        row.id = qint32(rs.Fields(0).toInt());
        // Seniority, vacation days and bonus days are rounded to whole units; the premium
        // percentage keeps two decimals.
        row.antiguedad = rs.Fields(1).toCurrency().rounded(0);
        row.dias = rs.Fields(2).toCurrency().rounded(0);
        row.prima = rs.Fields(3).toCurrency().rounded(2);
        row.aguinaldo = rs.Fields(4).toCurrency().rounded(0);
        set.append(row);
    }
    rs.Close();
}

void LoadDefaultBenefitTable(DefaultBenefits &table)
{
    // Slot 0 stays an empty row, so the first renglon read lands at index 1.
    table.assign(1, DefaultBenefitRow{});
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT T1.numerorenglon,T1.numerocolumna,ISNULL(T1.valor,0) AS Valor FROM dbo.nom10029 AS T1"
        " INNER JOIN (SELECT numerorenglon FROM dbo.nom10029 WHERE (numerotabla=1) AND (numerocolumna=0) AND (valor IS NOT NULL))"
        " AS T2 ON (T1.numerorenglon=T2.numerorenglon)"
        " WHERE (T1.numerotabla=1) AND (T1.numerocolumna NOT IN (5,6)) ORDER BY T1.numerorenglon,T1.numerocolumna"));
    // A sentinel so the first record always opens a new row.
    qint64 previous = -99;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 renglon = rs.Fields(0).toInt();
        // The ORDER BY keeps a renglon's columns together, so a new renglon value means a new row.
        if (renglon != previous) {
            table.push_back(DefaultBenefitRow{});
            previous = renglon;
        }
        const qint64 c = rs.Fields(1).toInt();
        // Columns 0-4 are seniority, vacation days and premium; 7 and 8 the bonus days.
        int position = 0;
        // Column 0 goes to position 1 and 4 to 5; column 7 to 6 and 8 to 7. Any other column is
        // dropped.
        if (c >= 0 && c <= 4)
            position = int(c) + 1;
        else if (c == 7 || c == 8)
            position = int(c) - 1;
        if (position > 0)
            table.back()[position] = rs.Fields(2).toCurrency().rounded(2);
    }
    rs.Close();
}

void LoadAllBenefitTables(BenefitTables &tables)
{
    // Checked once here; both loads below depend on it.
    tables.hasVigencia = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10051"), QStringLiteral("FechaInicioVigencia"));
    LoadBenefitTables(tables.set1970, false, tables.hasVigencia);
    LoadBenefitTables(tables.set2023, true, tables.hasVigencia);
    if (!tables.hasVigencia)
        tables.set2023 = tables.set1970;
    LoadDefaultBenefitTable(tables.defaults);
}

bool LoadMinimumWages(int year, MinWageByZone &wages)
{
    // Zeroing first leaves every wage at zero when nothing is found; index 0 of the outer array is
    // never filled.
    for (auto &zone : wages)
        zone.fill(Currency());
    qint64 table = 0;
    // Of several tables so named, the lowest number; of a year's rows, the first date's.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT TOP 1 numerotabla FROM dbo.nom10027 WHERE (UPPER(descripcion)='SALARIOSMINIMOS') ORDER BY numerotabla"));
    if (!rs.Eof())
        table = rs.Fields(0).toInt();
    rs.Close();
    // No table found (or a table numbered 0): the wages stay zero.
    if (table == 0)
        return false;
    const QString t = sql::number(table);
    // The inner query picks one renglon, the earliest fecha in `year` or later (ties by renglon);
    // the outer query reads its columns 1-3 as the zones' daily wages.
    rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT T1.numerocolumna AS ZonaSal,ISNULL(T1.valor,0) AS SalDia FROM dbo.nom10029 AS T1 INNER JOIN "
                       "(SELECT TOP 1 numerorenglon FROM dbo.nom10029 WHERE (numerotabla=")
        + t + QStringLiteral(") AND (numerocolumna=0) AND (YEAR(fecha)>=") + sql::number(qint64(year))
        + QStringLiteral(") ORDER BY fecha,numerorenglon) AS T2 ON (T1.numerorenglon=T2.numerorenglon) WHERE (T1.numerotabla=") + t
        + QStringLiteral(") AND (T1.numerocolumna IN (1,2,3))"));
    bool found = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 zone = rs.Fields(0).toInt();
        // Keeps the index inside zones 1..3 of the array.
        if (zone < 1 || zone > 3)
            continue;
        wages[zone][1] = rs.Fields(1).toCurrency().rounded(2);
        // The integrated wage is derived from the rounded daily wage just stored.
        wages[zone][2] = IntegratedMinimumWage(wages[zone][1]);
        found = true;
    }
    rs.Close();
    // True once at least one zone column came back.
    return found;
}

} // namespace seniority
