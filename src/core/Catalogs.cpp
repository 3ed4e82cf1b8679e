#include "Catalogs.h"

#include "Controls.h"
#include "FormBehaviour.h"
#include "Globals.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

QString num(qint64 v)
{
    return QString::number(v);
}

// The name of a period type without its first "PERIODO".
QString withoutPeriodo(const QString &name)
{
    const QString word = QStringLiteral("PERIODO");
    const qsizetype p = name.toUpper().indexOf(word);
    if (p < 0)
        return name;
    return (name.left(p) + name.mid(p + word.size())).trimmed();
}

void lookupNumberAndDescription(const QString &statement, qint32 &number, QString &description)
{
    HourglassScope busy;
    number = 0;
    description = QStringLiteral("? ? ?");
    sql::Recordset rs = gCnn.OpenRecordset(statement);
    if (!rs.Eof()) {
        number = static_cast<qint32>(rs.Fields(0).toInt());
        description = rs.Fields(1).text();
    }
    rs.Close();
}

} // namespace

void GetDeptoById(qint32 id, qint32 &number, QString &description)
{
    lookupNumberAndDescription(
        QStringLiteral("SELECT numerodepartamento,descripcion FROM dbo.nom10003 WHERE iddepartamento=") + num(id),
        number, description);
}

void GetPuestoById(qint32 id, qint32 &number, QString &description)
{
    lookupNumberAndDescription(QStringLiteral("SELECT numeropuesto,descripcion FROM dbo.nom10006 WHERE idpuesto=") + num(id),
                               number, description);
}

void GetCENDescription(int field, qint32 value, QString &description, bool classificationTableExists)
{
    description = QStringLiteral(" ** Sin  ") + (value == 0 ? QStringLiteral("Clasificar") : QStringLiteral("Descripción"))
                  + QStringLiteral(" ** ");
    if (value <= 0 || !classificationTableExists)
        return;
    HourglassScope busy;
    // Of a value classified twice, the first description in the field names' order, the one
    // the reports that list descriptions beside the values show.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT DscCampExtN FROM qzt.ClasifCEN WHERE NumCampExtN=")
                                           + num(field) + QStringLiteral(" And ValCampExtN=") + num(value)
                                           + QStringLiteral(" ORDER BY DscCampExtN"));
    if (!rs.Eof() && !rs.Fields(0).isNull())
        description = rs.Fields(0).text();
    rs.Close();
}

QString HistoryOrder(bool newestFirst)
{
    return newestFirst ? QStringLiteral("fecha DESC,CASE clavebajareingreso WHEN 'A' THEN 0 WHEN 'R' THEN 2 ELSE 1 END DESC,"
                                        "idbajareingreso DESC")
                       : QStringLiteral("fecha,CASE clavebajareingreso WHEN 'A' THEN 0 WHEN 'R' THEN 2 ELSE 1 END,idbajareingreso");
}

void GetPeriodDates(qint32 periodType, qint32 firstPeriod, qint32 lastPeriod, QDate &start, QDate &end, int exercise)
{
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT fechainicio,fechafin FROM dbo.nom10002 WHERE idtipoperiodo=") + num(periodType)
        + QStringLiteral(" AND ejercicio=") + num(exercise) + QStringLiteral(" AND (numeroperiodo=") + num(firstPeriod)
        + QStringLiteral(" OR numeroperiodo=") + num(lastPeriod) + QStringLiteral(") ORDER BY numeroperiodo"));
    if (!rs.Eof()) {
        // A null date reads as "no date" rather than as an invalid one.
        auto dateOr = [](const sql::Field &f) { return f.isNull() ? gRefDate : f.toDate(); };
        start = dateOr(rs.Fields(0));
        end = dateOr(rs.Fields(1));
        rs.MoveNext();
        if (!rs.Eof())
            end = dateOr(rs.Fields(1));
    }
    rs.Close();
}

int GetCurrentEjercicio()
{
    int year = QDate::currentDate().year();
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT TOP 1 ISNULL(ejercicio,0) AS EjerAct FROM dbo.nom10000"));
    if (!rs.Eof())
        year = static_cast<int>(rs.Fields(0).toInt());
    rs.Close();
    return year;
}

void FillTipPerCombo(QComboBox *combo, TextGrid &periodTypes, int &lastIndex, bool withoutExtraordinary,
                     bool onlyExtraordinary)
{
    SilentFill fill(combo);
    lastIndex = 0;
    QString filter;
    if (onlyExtraordinary)
        filter = QStringLiteral("  WHERE nombretipoperiodo Like '%extraordinario%'");
    else if (withoutExtraordinary)
        filter = QStringLiteral(" WHERE nombretipoperiodo NOT Like '%extraordinario%'");
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT idtipoperiodo AS IdTipPer,ISNULL(nombretipoperiodo,'') AS NomTipPer,"
                       "ISNULL(periodotrabajo,0) AS PerTra,ISNULL(ejercicio,0) AS Ejerci,"
                       "ISNULL(diasdelperiodo,0) AS DiasPer FROM dbo.nom10023")
        + filter + QStringLiteral(" ORDER BY idtipoperiodo"));
    const int n = rs.RecordCount();
    if (n > 0) {
        periodTypes.resize(5, n);
        for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i) {
            const qint64 exercise = rs.Fields(3).toInt();
            periodTypes(1, i) = num(rs.Fields(0).toInt());
            periodTypes(2, i) = withoutPeriodo(rs.Fields(1).text().trimmed());
            periodTypes(3, i) = exercise == 0 ? QStringLiteral("0") : num(rs.Fields(2).toInt());
            periodTypes(4, i) = num(exercise);
            periodTypes(5, i) = num(rs.Fields(4).toInt());
            combo->addItem(periodTypes(2, i));
        }
        lastIndex = n - 1;
    }
    rs.Close();
}

void FillYearCombo(QComboBox *combo, int year, int &position, int before, int after)
{
    SilentFill fill(combo);
    auto add = [combo](int y) { combo->addItem(QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'))); };
    for (int y = year - before; y <= year; ++y)
        add(y);
    position = combo->count();
    for (int y = year + 1; y <= year + after; ++y)
        add(y);
}

void IndexTipPerYears(const TextGrid &periodTypes, IntGrid &yearIndex, const QComboBox *yearCombo)
{
    yearIndex.resize(2, periodTypes.lastEntry());
    for (int i = 1; i <= periodTypes.lastEntry(); ++i) {
        const int year = periodTypes(4, i).toInt();
        yearIndex(1, i) = year;
        yearIndex(2, i) = 1;
        for (int k = 0; k < yearCombo->count(); ++k) {
            if (yearCombo->itemText(k).toInt() == year) {
                yearIndex(2, i) = k + 1;
                break;
            }
        }
    }
}

void FillDeptoCombos(QComboBox *first, TextGrid &departments, QComboBox *second)
{
    SilentFill fillFirst(first);
    SilentFill fillSecond(second);
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT iddepartamento AS IdDepto,ISNULL(numerodepartamento,0) AS NumDepto,ISNULL(descripcion,'') AS DscDepto"
        " FROM dbo.nom10003 ORDER BY numerodepartamento,iddepartamento"));
    departments.resize(3, 0);
    for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i) {
        departments.resize(3, i);
        departments(1, i) = num(rs.Fields(0).toInt());
        departments(2, i) = num(rs.Fields(1).toInt());
        departments(3, i) = rs.Fields(2).text().trimmed();
        first->addItem(departments(2, i));
        second->addItem(departments(2, i));
    }
    rs.Close();
}

void FillTipPrestCombo(QComboBox *combo)
{
    {
        SilentFill fill(combo);
        combo->addItem(QStringLiteral("*  TODOS"));
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT IDTabla,ISNULL(Nombre,'') AS NomTipPrest FROM dbo.nom10050 ORDER BY IDTabla"));
        for (; !rs.Eof(); rs.MoveNext())
            combo->addItem(num(rs.Fields(0).toInt()) + QStringLiteral("  ") + rs.Fields(1).text().trimmed());
        rs.Close();
    }
    combo->setCurrentIndex(0);
}

void FillCatalogCombo(QComboBox *combo, TextGrid &catalog, int which)
{
    static const char *const suffix[] = {"", "03", "32", "06"};
    static const char *const stem[] = {"", "departamento", "turno", "puesto"};
    {
        SilentFill fill(combo);
        combo->addItem(QStringLiteral("*  TODOS"));
        catalog.resize(3, 1);
        catalog(1, 1) = QStringLiteral("-99");
        catalog(2, 1) = QStringLiteral("-99");
        catalog(3, 1) = QStringLiteral("* TODOS");
        if (which >= 1 && which <= 3) {
            QString statement = QStringLiteral("SELECT idzzz AS Id,ISNULL(numerozzz,0) AS Num,ISNULL(descripcion,'') "
                                               "AS Dsc FROM dbo.nom100yyy ORDER BY numerozzz,idzzz");
            statement.replace(QStringLiteral("yyy"), QLatin1String(suffix[which]));
            statement.replace(QStringLiteral("zzz"), QLatin1String(stem[which]));
            sql::Recordset rs = gCnn.OpenRecordset(statement);
            for (int e = 2; !rs.Eof(); rs.MoveNext(), ++e) {
                catalog.resize(3, e);
                catalog(1, e) = num(rs.Fields(0).toInt());
                catalog(2, e) = num(rs.Fields(1).toInt());
                catalog(3, e) = rs.Fields(2).text().trimmed();
                combo->addItem(catalog(2, e) + QStringLiteral("  ") + catalog(3, e));
            }
            rs.Close();
        }
    }
    combo->setCurrentIndex(0);
}

void FillRegPatCombo(QComboBox *combo, TextGrid &registrations)
{
    SilentFill fill(combo);
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT cidregistropatronal,cregistroimss FROM dbo.nom10035 ORDER BY cregistroimss,cidregistropatronal"));
    if (rs.RecordCount() > 0)
        registrations.resize(2, rs.RecordCount());
    for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i) {
        registrations(1, i) = num(rs.Fields(0).toInt());
        registrations(2, i) = rs.Fields(1).text();
        combo->addItem(registrations(2, i));
    }
    rs.Close();
}

bool LoadUMATable(UMATable &table)
{
    // Of several tables so named, the lowest number, as every look-up of a table by name; of
    // two rows of one date, the lower row number, as the minimum wages take theirs.
    sql::Recordset rs =
        gCnn.OpenRecordset(QStringLiteral("SELECT TOP 1 numerotabla FROM dbo.nom10027 WHERE (descripcion='UMA') ORDER BY numerotabla"));
    const qint64 number = rs.Eof() ? 0 : rs.Fields(0).toInt();
    rs.Close();
    if (number < 1)
        return false;
    rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(T1.valor,0) AS Valor,T2.fecha FROM dbo.nom10029 AS T1 INNER JOIN "
                       "(SELECT numerorenglon,fecha FROM dbo.nom10029 WHERE (numerotabla=")
        + num(number)
        + QStringLiteral(") AND (numerocolumna=0) AND (fecha IS NOT NULL)) AS T2 ON (T1.numerorenglon=T2.numerorenglon)"
                         " WHERE (T1.numerotabla=")
        + num(number) + QStringLiteral(") AND (T1.numerocolumna=1) ORDER BY T2.fecha DESC,T2.numerorenglon"));
    table = UMATable();
    for (; !rs.Eof(); rs.MoveNext()) {
        table.values.append(rs.Fields(0).toCurrency().rounded(2));
        table.dates.append(rs.Fields(1).toDate());
    }
    rs.Close();
    return true;
}

Currency ValueForDate(const QDate &date, const UMATable &table)
{
    for (int i = 1; i <= table.lastEntry(); ++i)
        if (table.dates[i] <= date)
            return table.values[i];
    return Currency();
}

int MissingUMAYear(const QDate &date, const UMATable &table)
{
    // Each year's UMA is in force from February 1st; January still takes the year before's.
    const int needed = date.month() == 1 ? date.year() - 1 : date.year();
    for (int i = 1; i <= table.lastEntry(); ++i)
        if (table.dates[i] <= date)
            return table.dates[i].year() >= needed ? 0 : needed;
    return needed;
}

QString ClassificationValues(int field)
{
    return QStringLiteral("(SELECT ValCampExtN,MIN(DscCampExtN) AS DscCampExtN FROM qzt.ClasifCEN WHERE NumCampExtN=") + num(field)
           + QStringLiteral(" AND ValCampExtN<>0 GROUP BY ValCampExtN)");
}
