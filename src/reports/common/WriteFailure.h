#pragma once

// What the clerk is told when the database refuses a run or a write: the
// reason in Spanish and the database's text (FailureText.h), and for the tools
// that write into the payroll's tables, the log window's whole text.

#include "FailureText.h"

#include <QString>

#include <exception>

// The log window's text of the tools that write into the payroll's tables: the
// headline (what could not be done), the reason, what stays as it was, then
// "Detalle técnico:" and the database's text (none for a refusal before sending).
QString WriteFailureText(const QString &headline, const std::exception &e, const QString &nothingWritten);
