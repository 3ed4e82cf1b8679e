#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>

// A tiny stand-in folder written with plain SQLite, in the format of STANDIN.md:
// nomGenerales, two companies and a document store.
namespace standin {

// Runs the statements on <folder>/<database>.db (created when missing).
void writeDatabase(const QString &folder, const QString &database, const QStringList &statements);
void buildSmallFolder(const QString &folder);
// How rowsText writes a value that came back as a date: as the text would read, or marked
// as a date ({ts'yyyy-MM-dd HH:mm:ss'}), where a text of the same form must not pass for one.
enum class Dates { Plain, Marked };
// Rows as text: fields joined by '|', rows by ';', NULL as "NULL", dates as
// yyyy-MM-dd HH:mm:ss, doubles with 17 digits.
QString rowsText(sql::Recordset &rs, Dates dates = Dates::Plain);

} // namespace standin
