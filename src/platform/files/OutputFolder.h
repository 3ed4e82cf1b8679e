#pragma once

#include <QString>

namespace files {

// The folder next to the program where finished workbooks and documents are left for the user,
// "Reportes" in programFolder.
QString reportsFolder(const QString &programFolder);

// Why no file can be made in the folder, in Spanish; empty where one can.
QString folderWriteProblem(const QString &folder);

// Where a window's output folder starts when none is stored: the program folder, or, where that
// takes no file (a read-only share), its reports folder when that one does.
QString defaultOutputFolder(const QString &programFolder);

} // namespace files
