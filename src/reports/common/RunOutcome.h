#pragma once

// What the account-statement, profit-sharing, savings-fund and pension-plan
// runs share: the texts of the log window when nothing was produced, and the
// employee code range as the runs read it from the range editor.

#include <QString>

// "NO Hay Movimientos: ... En Criterio Seleccionado", laid out for the log window.
QString NothingFoundText();
// "Proceso:   A B O R T A D O" three lines down, for an abort before any output.
QString AbortedBeforeOutputText();

// The upper bound of an open code range: thirty letters "z".
QString OpenUpperBound();

// How a code-range condition is written into the statement that takes it.
enum class CodeRangeStyle {
    // " AND (column>='from') AND (column<='to')" after a WHERE of the caller's; an
    // empty lower bound and an open upper one (empty or OpenUpperBound()) are left
    // out, so codes that sort after the letters are not lost.
    AndConditions,
    // " WHERE column>='from' And column<='to'" on its own, empty when both bounds
    // are empty; only an empty bound is left out (a typed upper bound is kept).
    WhereClause,
};

// The employee-code range from..to on column, both ends included and compared as
// text, each bound quoted.
QString CodeRangeCondition(const QString &column, const QString &from, const QString &to,
                           CodeRangeStyle style = CodeRangeStyle::AndConditions);

// " [label: from - to]" for a sheet title, empty when the range is open at both
// ends; an open upper bound shows as nothing.
QString CodeRangeTitle(const QString &label, const QString &from, const QString &to);
