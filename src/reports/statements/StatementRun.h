#pragma once

// What the statement windows (account statements, profit-sharing base, savings
// fund, pension plan) share in their runs: the message when their tables hold
// no row and the sum of listed subtotal rows.

#include <QList>
#include <QString>

class ReportRun;

// The run ends without output: the aborted text when the user aborted, else NothingFoundText().
void EndWithoutMovements(ReportRun &run);

// Longest formula a cell takes.
constexpr int kMaxFormulaLength = 8192;

// "=+E12+E30+E51": the sum of the listed rows of column col. When that text would
// not fit in a cell, the same sum as a SUMIF over rows first..last whose label in
// labelCol matches labelPattern (a SUMIF criterion, wildcards allowed).
QString ListedRowsFormula(int col, const QList<int> &rows, int labelCol, const QString &labelPattern, int first,
                          int last);
