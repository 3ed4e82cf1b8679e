#pragma once

// What the tools that write into the payroll's tables tell the clerk when the
// database refuses a write: what happened, in Spanish, and what was left as it
// was; the database's own text (often English, with the statement) goes under
// it as the technical detail.

#include <QString>

#include <exception>

// "La base de datos está ocupada ..." from the database's text and error number.
QString DatabaseFailureReason(const QString &technical, int number = -1);
QString DatabaseFailureReason(const std::exception &e);

// The log window's text: the headline (what could not be done), the reason, what
// stays as it was, then "Detalle técnico:" and the database's text.
QString WriteFailureText(const QString &headline, const std::exception &e, const QString &nothingWritten);
