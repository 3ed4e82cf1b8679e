#include "AnnualTariffs.h"

#include "Controls.h"
#include "Database.h"
#include "Globals.h"
#include "SqlText.h"

#include <QComboBox>

void FillISRTables(QComboBox *combo, const QString &likePattern)
{
    SilentFill fill(combo);
    combo->clear();
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT numerotabla,descripcion FROM dbo.nom10027 WHERE descripcion like ")
                                           + sql::quoteText(likePattern) + QStringLiteral(" ORDER BY descripcion,numerotabla"));
    for (; !rs.Eof(); rs.MoveNext())
        combo->addItem(rs.Fields(1).text(), qint64(rs.Fields(0).toInt()));
    rs.Close();
    combo->setCurrentIndex(-1);
}

int PreCalcTableList(const QString &description)
{
    const QString upper = description.toUpper();
    if (upper.contains(QLatin1String("ISRANUAL")))
        return 0;
    return upper.contains(QLatin1String("ISRDIA")) ? 1 : 2;
}

void FillPreCalcTables(QComboBox *annual, QComboBox *dailyTax, QComboBox *dailySubsidy)
{
    QComboBox *lists[3] = {annual, dailyTax, dailySubsidy};
    SilentFill f0(annual), f1(dailyTax), f2(dailySubsidy);
    for (QComboBox *c : lists)
        c->clear();
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT numerotabla,descripcion FROM dbo.nom10027 WHERE (descripcion like '%ISRAnual%') Or"
                       " (descripcion like '%ISRDia') Or (descripcion like '%SubEmpDia') ORDER BY descripcion,numerotabla"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString text = rs.Fields(1).text();
        lists[PreCalcTableList(text)]->addItem(text, qint64(rs.Fields(0).toInt()));
    }
    rs.Close();
    for (QComboBox *c : lists)
        c->setCurrentIndex(-1);
}

void SelectDefaultISRTable(QComboBox *combo, int exercise, const QString &marker)
{
    const int n = combo->count();
    int choice = n > 0 ? 0 : -1;
    bool found = false;
    for (int back = 0; back < 4 && !found; ++back) {
        const QString year = QStringLiteral("%1").arg(exercise - back, 4, 10, QLatin1Char('0'));
        for (int i = n - 1; i >= 0; --i)
            if (combo->itemText(i).contains(year)) {
                choice = i;
                found = true;
                break;
            }
    }
    for (int i = 0; i < n; ++i)
        if (combo->itemText(i).toUpper().contains(marker.toUpper())) {
            choice = i;
            break;
        }
    combo->setCurrentIndex(choice);
}
