#include "Rep102Data.h"

#include "Connection.h"
#include "Globals.h"

namespace rep102 {

namespace {

QString key4(qint64 n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

const QList<SheetSpec> &AssessmentSheets()
{
    static const QList<SheetSpec> sheets = {
        {QStringLiteral("Empleados"),
         QStringLiteral("20Nombre|20Primer Apellido|20Segundo Apellido|35Email|12Sexo|10Clave Depto|10Clave Área|"
                        "10Clave Puesto|10Clave Centro Trabajo|")},
        {QStringLiteral("Departamentos"), QStringLiteral("10Clave|40Nombre|")},
        {QStringLiteral("Puestos"), QStringLiteral("10Clave|40Nombre|")},
        {QStringLiteral("Centros de Trabajo"), QStringLiteral("10Clave|50Nombre|60Dirección|")},
        {QStringLiteral("Áreas"), QStringLiteral("10Clave|40Nombre|")},
    };
    return sheets;
}

QStringList AssessmentEmployee(const QString &name, const QString &surname1, const QString &surname2,
                               const QString &email, const QString &sex, qint32 department, qint32 position,
                               qint32 registration)
{
    const QString s = sex.trimmed().toUpper();
    const QString gender = s == QLatin1String("M")   ? QStringLiteral("Masculino")
                           : s == QLatin1String("F") ? QStringLiteral("Femenino")
                                                     : QString();
    return {name, surname1, surname2, email, gender, key4(department), QStringLiteral("0001"), key4(position),
            key4(registration)};
}

QList<QStringList> AssessmentCatalog(int sheet)
{
    QList<QStringList> rows;
    if (sheet == 6) {
        rows.append({QStringLiteral("0001"), gCompanyName});
        return rows;
    }
    QString query;
    if (sheet == 3)
        query = QStringLiteral("SELECT numerodepartamento AS Num,ISNULL(descripcion,'') AS Dsc FROM dbo.nom10003 "
                               "WHERE (numerodepartamento IS NOT NULL) ORDER BY Num,iddepartamento");
    else if (sheet == 4)
        query = QStringLiteral("SELECT numeropuesto AS Num,ISNULL(descripcion,'') AS Dsc FROM dbo.nom10006 "
                               "WHERE (numeropuesto IS NOT NULL) ORDER BY Num,idpuesto");
    else if (sheet == 5)
        query = QStringLiteral("SELECT cidregistropatronal AS Num,ISNULL(cregistroimss,'') AS Dsc,"
                               "ISNULL(LocalidadRegPatronal,'') AS Dir FROM dbo.nom10035 "
                               "WHERE (cidregistropatronal IS NOT NULL) ORDER BY Num");
    else
        return rows;
    sql::Recordset rs = gCnn.OpenRecordset(query);
    while (!rs.Eof()) {
        QString name = rs.Fields(QStringLiteral("Dsc")).text().trimmed();
        if (name.isEmpty())
            name = QStringLiteral("**Sin Nombre**");
        QStringList row = {key4(rs.Fields(QStringLiteral("Num")).toInt()), name};
        if (sheet == 5)
            row.append(rs.Fields(QStringLiteral("Dir")).text().trimmed());
        rows.append(row);
        rs.MoveNext();
    }
    rs.Close();
    return rows;
}

QList<QStringList> ConceptRows()
{
    QList<QStringList> rows;
    sql::Recordset check = gCnn.OpenRecordset(
        QStringLiteral("SELECT COUNT(*)  FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA='dbo' AND "
                       "TABLE_NAME='nom10004' AND COLUMN_NAME='ClaveAgrupadoraSAT'"));
    const qint64 found = check.Eof() ? 0 : check.Fields(0).toInt();
    check.Close();
    if (found != 1)
        return rows;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT tipoconcepto,numeroconcepto,descripcion,ClaveAgrupadoraSAT FROM dbo.nom10004 "
                       "WHERE tipoconcepto IN ('P','D') ORDER BY tipoconcepto DESC,numeroconcepto ASC"));
    while (!rs.Eof()) {
        rows.append({rs.Fields(QStringLiteral("tipoconcepto")).text().trimmed()
                         + key4(rs.Fields(QStringLiteral("numeroconcepto")).toInt()),
                     rs.Fields(QStringLiteral("descripcion")).text().trimmed(),
                     QStringLiteral("  ") + rs.Fields(QStringLiteral("ClaveAgrupadoraSAT")).text().trimmed()});
        rs.MoveNext();
    }
    rs.Close();
    return rows;
}

} // namespace rep102
