#pragma once

// The statements the program sends through any connection while a recorder lives, as the
// server receives their text; for tests of what a write path sends.

#include "Connection.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

class SentStatements
{
public:
    SentStatements()
    {
        sql::Connection::setSentLog([this](const QString &statement) { m_sent << statement; });
    }
    ~SentStatements() { sql::Connection::setSentLog(nullptr); }
    SentStatements(const SentStatements &) = delete;
    SentStatements &operator=(const SentStatements &) = delete;

    const QStringList &all() const { return m_sent; }

    QList<QStringList> transactions() const { return transactionsIn(m_sent); }
    QString unlockedReads(const QString &table) const { return unlockedReadsIn(m_sent, table); }

    // The statements of each transaction, between BEGIN TRANSACTION and its COMMIT or ROLLBACK,
    // of statements in the order sent (here, or as a server received them).
    static QList<QStringList> transactionsIn(const QStringList &sent)
    {
        QList<QStringList> list;
        bool open = false;
        for (const QString &s : sent) {
            const QString word = s.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
            if (s.trimmed().compare(QLatin1String("BEGIN TRANSACTION"), Qt::CaseInsensitive) == 0) {
                list.append(QStringList());
                open = true;
            } else if (word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK")) {
                open = false;
            } else if (open) {
                list.last() << s;
            }
        }
        return list;
    }

    // What reads `table` inside a transaction without WITH (UPDLOCK, HOLDLOCK) after the table
    // (or after its alias), in a SELECT or in the SELECT of an INSERT: each such statement, or a
    // sentence when no transaction read the table at all. Empty when every read is locked.
    static QString unlockedReadsIn(const QStringList &sent, const QString &table)
    {
        const QRegularExpression read(QStringLiteral(R"((?:FROM|JOIN)\s+%1(?:\s+as\s+\w+)?(\s+WITH \(UPDLOCK, HOLDLOCK\))?)")
                                          .arg(QRegularExpression::escape(table)),
                                      QRegularExpression::CaseInsensitiveOption);
        int reads = 0;
        QStringList unlocked;
        for (const QStringList &transaction : transactionsIn(sent))
            for (const QString &s : transaction) {
                const QString word = s.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
                if (word != QLatin1String("SELECT") && word != QLatin1String("INSERT"))
                    continue;
                for (auto it = read.globalMatch(s); it.hasNext();) {
                    ++reads;
                    if (!it.next().hasCaptured(1))
                        unlocked << s;
                }
            }
        if (reads == 0)
            return QStringLiteral("no transaction read ") + table;
        return unlocked.join(QLatin1Char('\n'));
    }

private:
    QStringList m_sent;
};
