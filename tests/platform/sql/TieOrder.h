#pragma once

// The order of a result's rows for the tests, set in the stand-in through its seam
// (SqliteDriver::setResultOrder) and linked into the test programs only: unordered rows come in
// another order than SQLite's own, the rows that tie on a top-level ORDER BY too, as a server may
// return them in any order, and a result whose ties would show is refused. The rules are in
// TieOrder.cpp and STANDIN.md.

#include "Driver.h"

#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

// The switches (tests/TestMain.cpp sets them): the seam is set while either is on.
struct TestRowOrder
{
    // Connections opened afterwards give the rows of a SELECT without ORDER BY, and the ties of
    // one with it, in another order than SQLite's own (STANDIN.md).
    static void setReversedOrder(bool on);
    static bool reversedOrder();
    // A statement whose rows tie on its top-level ORDER BY and differ in what it selects is
    // refused, naming the statement, in whatever order the rows were stored.
    static void setTieCheck(bool on);
    static bool tieCheck();
};

struct TiePlan
{
    // Per ORDER BY term, the result column that holds its value; empty: the statement has no
    // ORDER BY the rule reads, and its rows are left as they come.
    QList<int> keys;
    // Per ORDER BY term, how the server compares its texts: the database's case-insensitive,
    // accent-sensitive collation unless the term names another.
    enum class Texts { CaseInsensitive, AccentInsensitive, Exact };
    QList<Texts> texts;
    // The statement to run instead (prepared, the caller's to finalize), or null: the original.
    sqlite3_stmt *statement = nullptr;
    QString sql;             // the text run
    int visible = 0;         // the caller's columns; the ones after them are keys added for the rule
    qint64 limit = -1;       // the statement's LIMIT (TOP), taken off the text and made afterwards
};

// Reads the SQLite text of a statement returning rows (original, prepared from it, gives
// the result's columns) and prepares the one whose rows orderTies puts in order.
TiePlan planTieOrder(sqlite3 *db, sqlite3_stmt *original, const QString &sqlText);

// With reorder, puts every run of rows whose ORDER BY values are exactly equal in descending
// order of their columns; then makes the cut of the LIMIT and drops the columns the plan added.
void orderTies(ResultData &rows, const TiePlan &plan, bool reorder);

// The rows as read for the plan (before orderTies): the first of two rows that tie on every
// ORDER BY term as the server compares them and differ in a column of the caller's, among the
// rows the LIMIT keeps or in a run of ties it cuts; -1 when there are none. tieText says so.
int firstTie(const ResultData &rows, const TiePlan &plan);
QString tieText(const ResultData &rows, const TiePlan &plan, int first);

} // namespace sql
