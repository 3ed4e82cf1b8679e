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
// Rows as text: fields joined by '|', rows by ';', NULL as "NULL", dates as
// yyyy-MM-dd HH:mm:ss, doubles with 17 digits.
QString rowsText(sql::Recordset &rs);

} // namespace standin
