#include "Schema.h"

#include "Controls.h"
#include "Globals.h"
#include "SqlText.h"
#include "FormBehaviour.h"

#include <QComboBox>

namespace {

qint64 scalar(const QString &statement)
{
    sql::Recordset rs = gCnn.OpenRecordset(statement);
    const qint64 v = rs.Eof() ? 0 : rs.Fields(0).toInt();
    rs.Close();
    return v;
}

} // namespace

bool SchemaExists(const QString &schema)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME=")
                  + sql::quoteText(schema))
           == 1;
}

bool TableExists(const QString &schema, const QString &table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA=")
                  + sql::quoteText(schema) + QStringLiteral(" And TABLE_NAME=") + sql::quoteText(table))
           == 1;
}

bool ColumnExists(const QString &schema, const QString &table, const QString &column)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA=")
                  + sql::quoteText(schema) + QStringLiteral(" And TABLE_NAME=") + sql::quoteText(table)
                  + QStringLiteral(" And COLUMN_NAME=") + sql::quoteText(column))
           == 1;
}

qint16 GetColumnLength(const QString &schema, const QString &table, const QString &column)
{
    return static_cast<qint16>(scalar(QStringLiteral("SELECT ISNULL(COL_LENGTH(")
                                      + sql::quoteText(schema + QLatin1Char('.') + table) + QLatin1Char(',')
                                      + sql::quoteText(column) + QStringLiteral("),0)")));
}

void LoadCENFieldNames(QStringList &names, bool textFields)
{
    const int n = textFields ? 3 : 5;
    while (names.size() <= n)
        names.append(QString());
    for (int i = 1; i <= n; ++i)
        names[i] = QStringLiteral("Extra ") + (textFields ? QStringLiteral("Tex") : QStringLiteral("Num"))
                   + QString::number(i);
    if (!TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN")))
        return;
    // Of several names of one field (rows left twice by another program) the last read wins: in an
    // order of their own, not in whatever order the server reads them.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT NumCampExtN,DscCampExtN FROM qzt.ClasifCEN WHERE ValCampExtN=0 And NumCampExtN")
        + (textFields ? QStringLiteral(">10") : QStringLiteral("<11")) + QStringLiteral(" ORDER BY NumCampExtN,DscCampExtN"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 field = rs.Fields(0).toInt();
        const QString name = rs.Fields(1).text().trimmed();
        if (name.isEmpty())
            continue;
        if (field >= 1 && field <= 5)
            names[field] = name;
        else if (textFields && field >= 11 && field <= 13)
            names[field - 10] = name;
    }
    rs.Close();
}

void FillCENCombo(QComboBox *numCombo, QStringList &numNames, QComboBox *textCombo, QStringList *textNames)
{
    {
        SilentFill fill(numCombo);
        for (int i = 1; i <= 5; ++i)
            numCombo->addItem(QStringLiteral(" ") + QString::number(i));
    }
    LoadCENFieldNames(numNames, false);
    if (textCombo && textNames) {
        {
            SilentFill fill(textCombo);
            for (int i = 1; i <= 3; ++i)
                textCombo->addItem(QStringLiteral(" ") + QString::number(i));
        }
        LoadCENFieldNames(*textNames, true);
    }
}

QString GetEspecieConcepts()
{
    const QString crlf = QStringLiteral("\r\n");
    QString lines;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT numeroconcepto,descripcion FROM dbo.nom10004 WHERE (tipoconcepto='P') AND (especie=1) "
        "ORDER BY numeroconcepto"));
    for (; !rs.Eof(); rs.MoveNext())
        lines += QString::number(rs.Fields(0).toInt()) + QStringLiteral("  ") + rs.Fields(1).text().trimmed() + crlf;
    rs.Close();
    return QStringLiteral("__Especie__") + crlf + (lines.isEmpty() ? QStringLiteral("* Ninguno *") : lines);
}

Currency GetFactorNoDeducExento()
{
    SetHourglass(true);
    Currency result;
    if (ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10000"), QStringLiteral("FactorNoDeducExento"))) {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT FactorNoDeducExento FROM dbo.nom10000"));
        if (!rs.Eof())
            result = Currency::fromDouble(rs.Fields(0).toDouble() * 100.0).rounded(2);
        rs.Close();
    }
    return result;
}
