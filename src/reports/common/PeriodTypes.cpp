#include "PeriodTypes.h"

#include "Globals.h"

#include <QListWidget>
#include <QSignalBlocker>

QString CleanPeriodTypeName(const QString &name)
{
    QString n = name.trimmed();
    const int at = n.toUpper().indexOf(QLatin1String("PERIODO"));
    if (at >= 0)
        n = (n.left(at) + n.mid(at + 7)).trimmed();
    return n;
}

void FillPeriodTypeList(QListWidget *list, TextGrid &periodTypes)
{
    const QSignalBlocker blocker(list);
    list->clear();
    periodTypes.resize(2, 0);
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT idtipoperiodo,ISNULL(nombretipoperiodo,'?\?\?') AS NomTipPer FROM dbo.nom10023 ORDER BY idtipoperiodo"));
    for (int n = 1; !rs.Eof(); rs.MoveNext(), ++n) {
        const QString name = CleanPeriodTypeName(rs.Fields(1).text());
        periodTypes.resize(2, n);
        periodTypes(1, n) = QString::number(rs.Fields(0).toInt());
        periodTypes(2, n) = name;
        auto *item = new QListWidgetItem(name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    rs.Close();
}
