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

// The n-th name a file handed over may take for `path`: `path` itself for n = 1, else with
// " (n)" before its extension ("Reporte 2026-12-14 22.31.18 (2).xlsx"). Such a file takes the
// first of them that is free at its move (WholeFile's Naming::NewName): two runs within the same
// second do not overwrite each other's workbook, document or log.
QString handOverPath(const QString &path, int n);

} // namespace files
