#pragma once

#include <QDateTime>
#include <QString>

namespace files {

// The name of a finished workbook or document left for the user: the title
// (characters no file name may hold on Windows made "_", at most 120), a blank
// and the time, "Título 2026-12-14 22.31.18.xlsx" for extension ".xlsx". An
// empty title is `fallback`.
QString handOverFileName(const QString &title, const QDateTime &when, const QString &extension,
                         const QString &fallback);

// fileName in folder, or with " (2)", " (3)"... before its extension where that
// name is taken (a file, a folder, a link): two runs within the same second do not
// overwrite each other's workbook, document or log.
QString unusedPath(const QString &folder, const QString &fileName);

} // namespace files
