#pragma once

#include <QString>

// Employee codes are texts: padded ("00020"), unpadded ("9", "10") or with
// letters ("A12"). A range of codes orders them by one rule, in the range editor
// and in every statement alike. A code or bound is trimmed and compared through
// its key: a code of digits only is padded on the left with zeros to the code
// column's 30 characters, so codes of digits order as numbers (9 below 10, "20"
// the same as "00020") and before the others; any other code is its own text,
// compared as text without regard to case.
constexpr int kEmployeeCodeWidth = 30;

QString EmployeeCodeKey(const QString &code);
// Negative, zero or positive as a < b, a == b, a > b.
int CompareEmployeeCodes(const QString &a, const QString &b);
// An empty bound does not bound.
bool EmployeeCodeInRange(const QString &code, const QString &from, const QString &to);

// The same key in T-SQL for a code column (alias included), and the conditions
// column >= from and column <= to on it, the bound's key quoted as a text literal.
QString EmployeeCodeKeySql(const QString &column);
QString EmployeeCodeAtLeast(const QString &column, const QString &from);
QString EmployeeCodeAtMost(const QString &column, const QString &to);
// Both: "key>='from' And key<='to'".
QString EmployeeCodeBetween(const QString &column, const QString &from, const QString &to);
