#pragma once

// What the clerk is told when the database refuses something: what happened, in
// Spanish, first; the database's own text (often English) under it. The statement
// that was running is no reading for the clerk: it goes to the program's
// diagnostic log (Qt's message log, category "vireldo.database"). A text refused
// before anything was sent is told as such, with no word of the database.

#include <QString>

#include <exception>

// A text or amount refused before anything was sent: the refusal is the whole story.
bool RefusedBeforeSending(const std::exception &e);

// "La base de datos está ocupada ..." from the database's text and error number.
QString DatabaseFailureReason(const QString &technical, int number = -1);
QString DatabaseFailureReason(const std::exception &e);

// The database's own text of a failure without the statement it was running; the
// statement is written to the diagnostic log. Any other failure's text as raised.
QString DatabaseFailureDetail(const std::exception &e);

// A failure as the clerk reads it (a report run's, a window's that could not open):
// for the database's refusals the reason in Spanish, an empty line and the database's
// text; for a text or amount refused before anything was sent, the refusal; anything
// else (a file, a sheet) as it was raised.
QString RunFailureText(const std::exception &e);
