#pragma once

// Building SQL text. Every value that a user typed or a file held goes into a
// statement through one of these, never pasted raw.
//
// Statements that create #Temp_ tables are sent as plain batches built with these
// helpers, not as parameterised commands: SQL Server runs a parameterised command
// through sp_executesql, which is a scope of its own, and a #table created inside
// it is dropped when that call returns, so the next statement of the run would not
// find it.

#include "Connection.h"
#include "Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace sql {

// A text refused before it could reach a statement: nothing was sent to the
// database, and the message (in Spanish) says what was wrong with the text.
class TextRefused : public Error
{
public:
    using Error::Error;
};

// 'text' with every apostrophe doubled. A text holding a NUL character is
// refused with TextRefused before it can reach a statement.
QString quoteText(QStringView text);
// Invariant numbers: no group separators, '.' for decimals.
QString number(qint64 value);
QString number(double value);
QString number(Currency value, int decimals = 4);
// Dates in the forms SQL Server reads the same under every login language and date
// order, and that every driver passes as they are (FreeTDS sends an ODBC escape {d'...'}
// as the bare 'yyyy-mm-dd', which a Spanish login reads as year-day-month):
// 'yyyymmdd'; an invalid date gives NULL.
QString dateLiteral(QDate date);
// 'yyyy-mm-ddThh:mm:ss' (ISO 8601); an invalid value gives NULL.
QString dateTimeLiteral(const QDateTime &value);
// [name] with every ']' doubled, for database, table and column names.
QString bracketName(QStringView name);

} // namespace sql
