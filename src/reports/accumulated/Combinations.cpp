#include "Combinations.h"

#include "Globals.h"
#include "Schema.h"
#include "SqlText.h"
#include "Transaction.h"

#include <algorithm>

namespace combinations {

namespace {

QString columnCondition(int combination, int column, const QString &type)
{
    return QStringLiteral(" WHERE NumComb=") + QString::number(combination) + QStringLiteral(" And NumColum=")
           + QString::number(column) + QStringLiteral(" And TipoConcep=") + sql::quoteText(type);
}

QList<int> numbers(const QString &query)
{
    QList<int> list;
    sql::Recordset rs = gCnn.OpenRecordset(query);
    for (; !rs.Eof(); rs.MoveNext())
        list << int(rs.Fields(0).toInt());
    return list;
}

void insertRow(int combination, const QString &text, int column, const QString &type)
{
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.Combinaciones (NumComb,DscCombColum,NumColum,TipoConcep,CadeConceps) VALUES(")
                 + QString::number(combination) + QLatin1Char(',') + sql::quoteText(text.left(40)) + QLatin1Char(',')
                 + QString::number(column) + QLatin1Char(',') + sql::quoteText(type) + QStringLiteral(",'')"));
}

} // namespace

void EnsureTable()
{
    if (TableExists(QStringLiteral("qzt"), QStringLiteral("Combinaciones")))
        return;
    if (!SchemaExists(QStringLiteral("qzt")))
        gCnn.Execute(QStringLiteral("create schema qzt"));
    gCnn.Execute(QStringLiteral("CREATE TABLE qzt.Combinaciones (NumComb int not null,DscCombColum varchar(40) not null,"
                                "NumColum int not null,TipoConcep varchar(1) not null,CadeConceps varchar(200) not null)"));
}

QList<Entry> ReadCombinations()
{
    QList<Entry> list;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT NumComb,DscCombColum FROM qzt.Combinaciones WHERE NumColum=0 ORDER BY NumComb"));
    for (; !rs.Eof(); rs.MoveNext())
        list.append({int(rs.Fields(0).toInt()), QString(), rs.Fields(1).text().trimmed(), QString()});
    return list;
}

QList<Entry> ReadColumns(int combination)
{
    QList<Entry> list;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT NumColum,TipoConcep,DscCombColum,CadeConceps FROM qzt.Combinaciones WHERE NumComb=")
        + QString::number(combination) + QStringLiteral(" And NumColum>0 ORDER BY TipoConcep,NumColum"));
    for (; !rs.Eof(); rs.MoveNext())
        list.append({int(rs.Fields(0).toInt()), rs.Fields(1).text().trimmed().toUpper(), rs.Fields(2).text().trimmed(),
                     rs.Fields(3).text().trimmed()});
    const QString order = QStringLiteral("PDO");
    std::stable_sort(list.begin(), list.end(), [&order](const Entry &a, const Entry &b) {
        const auto rank = [&order](const QString &t) { return t.size() == 1 && order.contains(t) ? order.indexOf(t) : 3; };
        return rank(a.type) < rank(b.type);
    });
    return list;
}

int AddCombination(const QString &name)
{
    Transaction t;
    const int number = SmallestFree(numbers(QStringLiteral("SELECT DISTINCT NumComb FROM qzt.Combinaciones")));
    insertRow(number, name, 0, QString());
    t.commit();
    return number;
}

int AddColumn(int combination, const QString &type, const QString &title)
{
    Transaction t;
    const int number = SmallestFree(numbers(QStringLiteral("SELECT NumColum FROM qzt.Combinaciones WHERE NumComb=")
                                            + QString::number(combination) + QStringLiteral(" And NumColum>0 And TipoConcep=")
                                            + sql::quoteText(type)));
    insertRow(combination, title, number, type);
    t.commit();
    return number;
}

void RenameCombination(int combination, const QString &name) { RenameColumn(combination, 0, QString(), name); }

void RenameColumn(int combination, int column, const QString &type, const QString &title)
{
    gCnn.Execute(QStringLiteral("UPDATE qzt.Combinaciones SET DscCombColum=") + sql::quoteText(title.left(40))
                 + columnCondition(combination, column, type));
}

void DeleteCombination(int combination)
{
    gCnn.Execute(QStringLiteral("DELETE FROM qzt.Combinaciones WHERE NumComb=") + QString::number(combination));
}

void DeleteColumn(int combination, int column, const QString &type)
{
    gCnn.Execute(QStringLiteral("DELETE FROM qzt.Combinaciones") + columnCondition(combination, column, type));
}

void WriteColumnConcepts(int combination, int column, const QString &type, const QList<int> &numbers)
{
    gCnn.Execute(QStringLiteral("UPDATE qzt.Combinaciones SET CadeConceps=") + sql::quoteText(ConceptString(numbers))
                 + columnCondition(combination, column, type));
}

QList<int> ConceptNumbers(const QString &concepts)
{
    QList<int> list;
    for (const QString &piece : concepts.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        if (const int n = piece.trimmed().toInt(); n > 0)
            list << n;
    return list;
}

QString ConceptString(const QList<int> &numbers)
{
    QString s;
    for (int n : numbers)
        s += QStringLiteral("%1\\").arg(n, 4, 10, QLatin1Char('0'));
    return s;
}

int SmallestFree(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    int candidate = 1;
    for (int n : numbers) {
        if (n == candidate)
            ++candidate;
        else if (n > candidate)
            break;
    }
    return candidate;
}

} // namespace combinations
