#pragma once

// A table of stored column layouts in the company's qzt schema: a row with column number 0
// names a layout; the layout's other rows are its columns, numbered within their concept type
// ("P", "D", "O"), each with a title and its concepts as a key list of four digits and a
// backslash per concept ("0001\0025\"). The payroll register's layouts (qzt.ReportesLR) and the
// accumulated report's combinations (qzt.Combinaciones) are two such tables; they differ only
// in the names of two columns, the room for concepts and the register's unique index.
//
// Header only: it serves report folders that do not depend on each other.

#include "Globals.h"
#include "Schema.h"
#include "SqlText.h"
#include "Transaction.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

class LayoutStore
{
public:
    struct Table
    {
        const char *name;            // in schema qzt
        const char *numberColumn;    // the layout's number
        const char *textColumn;      // the layout's name or the column's title, varchar(40)
        int conceptsWidth;           // varchar width of CadeConceps: five characters a concept
        const char *uniqueIndex;     // on (number, NumColum, TipoConcep); nullptr: none
        const char *typeOrder;       // the columns' types in the order they are listed; others after
    };

    struct Row
    {
        int number = 0;      // the layout's number, or the column's within its type
        QString type;        // empty for a layout's name row
        QString text;        // name or title
        QString concepts;    // the column's key list
    };

    explicit LayoutStore(const Table &table) : m_t(table) {}

    // The same table through another connection (a second clerk's); the store works on gCnn.
    LayoutStore on(sql::Connection &cn) const
    {
        LayoutStore other(m_t);
        other.m_cn = &cn;
        return other;
    }

    int maxConcepts() const { return m_t.conceptsWidth / 5; }

    // The table, with its schema, when missing (an existing table is left as it is). On gCnn.
    void ensureTable() const
    {
        if (TableExists(QStringLiteral("qzt"), QString::fromLatin1(m_t.name)))
            return;
        if (!SchemaExists(QStringLiteral("qzt")))
            gCnn.Execute(QStringLiteral("create schema qzt"));
        gCnn.Execute(QStringLiteral("CREATE TABLE ") + table() + QStringLiteral(" (") + number()
                     + QStringLiteral(" int not null,") + text()
                     + QStringLiteral(" varchar(40) not null,NumColum int not null,TipoConcep varchar(1) not null,"
                                      "CadeConceps varchar(")
                     + QString::number(m_t.conceptsWidth) + QStringLiteral(") not null)"));
        if (m_t.uniqueIndex)
            gCnn.Execute(QStringLiteral("CREATE UNIQUE INDEX ") + QString::fromLatin1(m_t.uniqueIndex) + QStringLiteral(" ON ")
                         + table() + QStringLiteral(" (") + number() + QStringLiteral(",NumColum,TipoConcep)"));
    }

    // The name rows, by number.
    QList<Row> layouts() const
    {
        QList<Row> list;
        sql::Recordset rs = m_cn->OpenRecordset(QStringLiteral("SELECT ") + number() + QLatin1Char(',') + text()
                                               + QStringLiteral(" FROM ") + table()
                                               + QStringLiteral(" WHERE NumColum=0 ORDER BY ") + number());
        for (; !rs.Eof(); rs.MoveNext())
            list.append({int(rs.Fields(0).toInt()), QString(), rs.Fields(1).text().trimmed(), QString()});
        return list;
    }

    // A layout's columns: by the table's order of types, each type by number.
    QList<Row> columns(int layout) const
    {
        QList<Row> list;
        sql::Recordset rs = m_cn->OpenRecordset(QStringLiteral("SELECT NumColum,TipoConcep,") + text()
                                               + QStringLiteral(",CadeConceps FROM ") + table() + QStringLiteral(" WHERE ")
                                               + number() + QLatin1Char('=') + QString::number(layout)
                                               + QStringLiteral(" And NumColum>0 ORDER BY TipoConcep,NumColum"));
        for (; !rs.Eof(); rs.MoveNext())
            list.append({int(rs.Fields(0).toInt()), rs.Fields(1).text().trimmed().toUpper(), rs.Fields(2).text().trimmed(),
                         rs.Fields(3).text().trimmed()});
        const QString order = QString::fromLatin1(m_t.typeOrder);
        const auto rank = [&order](const QString &t) { return t.size() == 1 && order.contains(t) ? order.indexOf(t) : order.size(); };
        std::stable_sort(list.begin(), list.end(), [&rank](const Row &a, const Row &b) { return rank(a.type) < rank(b.type); });
        return list;
    }

    // New rows take the smallest free number, looked up and written in one transaction with
    // the numbers read locked until it ends, so two users cannot end with the same number.
    int addLayout(const QString &name) const
    {
        Transaction t(*m_cn);
        const int n = SmallestFree(numbers(QStringLiteral("SELECT DISTINCT ") + number() + QStringLiteral(" FROM ") + table()
                                           + kLockedRead));
        insertRow(n, name, 0, QString());
        t.commit();
        return n;
    }

    int addColumn(int layout, const QString &type, const QString &title) const
    {
        Transaction t(*m_cn);
        const int n = SmallestFree(numbers(QStringLiteral("SELECT NumColum FROM ") + table() + kLockedRead
                                           + QStringLiteral(" WHERE ") + number() + QLatin1Char('=') + QString::number(layout)
                                           + QStringLiteral(" And NumColum>0 And TipoConcep=") + sql::quoteText(type)));
        insertRow(layout, title, n, type);
        t.commit();
        return n;
    }

    // Column 0 with an empty type is the layout's name row.
    void rename(int layout, int column, const QString &type, const QString &title) const
    {
        m_cn->Execute(QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET ") + text() + QLatin1Char('=')
                     + sql::quoteText(title.left(40)) + rowCondition(layout, column, type));
    }

    // The layout with all its columns.
    void deleteLayout(int layout) const
    {
        m_cn->Execute(QStringLiteral("DELETE FROM ") + table() + QStringLiteral(" WHERE ") + number() + QLatin1Char('=')
                     + QString::number(layout));
    }

    void deleteColumn(int layout, int column, const QString &type) const
    {
        m_cn->Execute(QStringLiteral("DELETE FROM ") + table() + rowCondition(layout, column, type));
    }

    // The column's key list; empty when the column is not there.
    QString concepts(int layout, int column, const QString &type) const
    {
        sql::Recordset rs = m_cn->OpenRecordset(QStringLiteral("SELECT CadeConceps FROM ") + table()
                                               + rowCondition(layout, column, type));
        return rs.RecordCount() == 1 ? rs.Fields(0).text().trimmed() : QString();
    }

    void writeConcepts(int layout, int column, const QString &type, const QString &keys) const
    {
        m_cn->Execute(QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET CadeConceps=") + sql::quoteText(keys)
                     + rowCondition(layout, column, type));
    }

    // 1, 25 -> "0001\0025\".
    static QString KeyList(const QList<int> &numbers)
    {
        QString keys;
        for (int n : numbers)
            keys += QStringLiteral("%1\\").arg(n, 4, 10, QLatin1Char('0'));
        return keys;
    }

    // "0001\0025\" -> 1, 25, in its order (a piece that is no number counts as 0).
    static QList<int> KeyNumbers(const QString &keys)
    {
        QList<int> list;
        for (const QString &piece : keys.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
            list << piece.trimmed().toInt();
        return list;
    }

    // The smallest number from 1 that is not in the list.
    static int SmallestFree(QList<int> numbers)
    {
        std::sort(numbers.begin(), numbers.end());
        int candidate = 1;
        for (int n : numbers) {
            if (n > candidate)
                break;
            if (n == candidate)
                ++candidate;
        }
        return candidate;
    }

private:
    QString table() const { return QStringLiteral("qzt.") + QString::fromLatin1(m_t.name); }
    QString number() const { return QString::fromLatin1(m_t.numberColumn); }
    QString text() const { return QString::fromLatin1(m_t.textColumn); }

    QString rowCondition(int layout, int column, const QString &type) const
    {
        return QStringLiteral(" WHERE ") + number() + QLatin1Char('=') + QString::number(layout)
               + QStringLiteral(" And NumColum=") + QString::number(column) + QStringLiteral(" And TipoConcep=")
               + sql::quoteText(type);
    }

    QList<int> numbers(const QString &query) const
    {
        QList<int> list;
        sql::Recordset rs = m_cn->OpenRecordset(query);
        for (; !rs.Eof(); rs.MoveNext())
            list << int(rs.Fields(0).toInt());
        return list;
    }

    void insertRow(int layout, const QString &title, int column, const QString &type) const
    {
        m_cn->Execute(QStringLiteral("INSERT INTO ") + table() + QStringLiteral(" (") + number() + QLatin1Char(',') + text()
                     + QStringLiteral(",NumColum,TipoConcep,CadeConceps) VALUES(") + QString::number(layout)
                     + QLatin1Char(',') + sql::quoteText(title.left(40)) + QLatin1Char(',') + QString::number(column)
                     + QLatin1Char(',') + sql::quoteText(type) + QStringLiteral(",'')"));
    }

    Table m_t;
    sql::Connection *m_cn = &gCnn;
};
