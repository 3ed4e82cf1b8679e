#include "Linked.h"

#include "SqlText.h"

#include "Controls.h"
#include "FormBehaviour.h"

#include "Globals.h"
#include "Schema.h"
#include "TempTables.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

void FillLinkCombo(QComboBox *combo, const QStringList &textNames, const QStringList &numNames)
{
    {
        SilentFill fill(combo);
        combo->addItem(QStringLiteral("* NO VINCULAR *"));
        for (qsizetype i = 1; i < textNames.size(); ++i)
            combo->addItem(textNames[i]);
        for (qsizetype i = 1; i < numNames.size(); ++i)
            combo->addItem(numNames[i]);
    }
    combo->setCurrentIndex(0);
}

void BuildLinkedEmpsTemp(const QComboBox *combo, TempTableGuard &tables, bool &any)
{
    any = false;
    const int k = combo->currentIndex();
    if (k < 1 || k > 8)
        return;
    const bool textField = k < 4;
    const int field = textField ? k : k - 3;
    const QString column =
        (textField ? QStringLiteral("campoextra") : QStringLiteral("ccampoextranumerico")) + QString::number(field);
    const QString empty = textField ? QStringLiteral("''") : QStringLiteral("0");

    gCnn.Execute(QStringLiteral("SELECT idempleado AS IdEmp,codigoempleado AS CodEmp,ISNULL(nombrelargo,'') AS NomEmp,"
                                "fechaalta AS FecAlta,CASE estadoempleado WHEN 'A' THEN '1' WHEN 'R' THEN '2' "
                                "WHEN 'B' THEN '3' ELSE '4' END AS NumEdoEmp, ISNULL(")
                 + column + QLatin1Char(',') + empty
                 + QStringLiteral(") AS FldCE INTO #Temp_EmpsVincu00 FROM dbo.nom10001 WHERE ") + column
                 + QStringLiteral(" <>") + empty);
    tables.add(QStringLiteral("EmpsVincu00"));
    gCnn.Execute(QStringLiteral("SELECT T1.* INTO #Temp_EmpsVincu01 FROM #Temp_EmpsVincu00 AS T1 INNER JOIN "
                                "(SELECT FldCE FROM #Temp_EmpsVincu00 GROUP BY FldCE HAVING COUNT(FldCE)>1) AS T2 "
                                "ON T1.FldCE=T2.FldCE"));
    tables.add(QStringLiteral("EmpsVincu01"));
    if (!textField && TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN")))
        gCnn.Execute(QStringLiteral("SELECT T1.*,ISNULL(T2.DscCampExtN,'') AS DscCE INTO #Temp_EmpsVincu "
                                    "FROM #Temp_EmpsVincu01 AS T1 LEFT OUTER JOIN qzt.ClasifCEN AS T2 "
                                    "ON (T1.FldCE=T2.ValCampExtN AND T2.NumCampExtN=")
                     + QString::number(field) + QStringLiteral(")"));
    else
        gCnn.Execute(QStringLiteral("SELECT *,'' AS DscCE INTO #Temp_EmpsVincu FROM #Temp_EmpsVincu01"));
    tables.add(QStringLiteral("EmpsVincu"));
    any = CountTableRows(QStringLiteral("#Temp_EmpsVincu")) > 0;
}

void ReviewLinkedEmployees(const QComboBox *combo, QListWidget *list, QLabel *status)
{
    HourglassScope busy;
    status->setText(QStringLiteral("Revisando Empleados\r\n\r\n     Vinculados con Campo (") + combo->currentText()
                    + QStringLiteral(")"));
    list->setEnabled(false);
    status->setVisible(true);
    DoEvents();
    list->clear();

    struct Restore {
        QListWidget *list;
        QLabel *status;
        ~Restore()
        {
            list->setEnabled(true);
            status->setVisible(false);
        }
    } restore{list, status};

    TempTableGuard tables;
    bool any = false;
    BuildLinkedEmpsTemp(combo, tables, any);
    if (any) {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT FldCE,DscCE,CodEmp,NomEmp FROM #Temp_EmpsVincu ORDER BY CodEmp"));
        // By code: a value's heading comes again before each run of its employees.
        QString previous;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString value = rs.Fields(0).text();
            if (value != previous) {
                const QString description = rs.Fields(1).text();
                list->addItem(description.isEmpty() ? value : description);
                previous = value;
            }
            list->addItem(QString(10, QLatin1Char(' ')) + rs.Fields(2).text() + QString(5, QLatin1Char(' '))
                          + rs.Fields(3).text());
        }
        rs.Close();
    }
    tables.dropAll();
    DoEvents();
}

void GetLinkedEmployees(qint32 employeeId, QVector<qint32> &ids)
{
    const QString id = QString::number(employeeId);
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT IdEmp FROM #Temp_EmpsVincu WHERE (IdEmp<>") + id
        + QStringLiteral(") AND (FldCE IN (SELECT FldCE FROM #Temp_EmpsVincu WHERE IdEmp=") + id
        + QStringLiteral(")) ORDER BY NumEdoEmp,FecAlta DESC,IdEmp"));
    ids = QVector<qint32>(rs.RecordCount() + 1, 0);
    for (int i = 1; !rs.Eof() && !gAbort; rs.MoveNext(), ++i)
        ids[i] = static_cast<qint32>(rs.Fields(0).toInt());
    rs.Close();
}

QList<QPair<qint64, qint64>> LinkedPairsWithin(const QString &employeesTable, const QDate &asOf)
{
    QString rank = QStringLiteral("V.NumEdoEmp");
    QString join;
    if (asOf.isValid()) {
        const QString day = sql::dateLiteral(asOf);
        join = QStringLiteral(" INNER JOIN dbo.nom10001 AS N ON V.IdEmp=N.idempleado");
        rank = QStringLiteral("CASE WHEN N.fechaalta>") + day + QStringLiteral(" THEN '9' WHEN N.fechareingreso>") + day
               + QStringLiteral(" THEN '3' WHEN N.estadoempleado='B' AND N.fechabaja>") + day
               + QStringLiteral(" THEN (CASE WHEN N.fechareingreso>N.fechaalta THEN '2' ELSE '1' END) ELSE V.NumEdoEmp END");
    }
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT V.FldCE,V.IdEmp,") + rank
                                           + QStringLiteral(" AS RankEdo FROM #Temp_EmpsVincu AS V INNER JOIN ") + employeesTable
                                           + QStringLiteral(" AS E ON V.IdEmp=E.idempleado") + join
                                           + QStringLiteral(" ORDER BY V.FldCE,RankEdo,V.FecAlta DESC,V.IdEmp"));
    QString value;
    qint64 keeper = 0;
    bool first = true;
    QList<QPair<qint64, qint64>> pairs;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString v = rs.Fields(0).text();
        const qint64 id = rs.Fields(1).toInt();
        if (first || v != value) {
            keeper = id;
            value = v;
            first = false;
        } else {
            pairs.append({keeper, id});
        }
    }
    rs.Close();
    return pairs;
}

void BuildLinkedMap(TempTableGuard &tables, const QString &employeesTable, const QList<QPair<qint64, qint64>> &pairs)
{
    DropTempTables(QStringLiteral("EmpsVincuMap"), QString(), false, false);
    gCnn.Execute(QStringLiteral("SELECT idempleado,idempleado AS IdKeep INTO #Temp_EmpsVincuMap FROM ") + employeesTable);
    tables.add(QStringLiteral("EmpsVincuMap"));
    for (const auto &p : pairs)
        gCnn.Execute(QStringLiteral("UPDATE #Temp_EmpsVincuMap SET IdKeep=") + QString::number(p.first)
                     + QStringLiteral(" WHERE idempleado=") + QString::number(p.second));
}
