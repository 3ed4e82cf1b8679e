#pragma once

// The attendance model of the demo: the client's weekly attendance and
// overtime sheet, laid out as the attendance list window fills it (header
// cells E2, E3 and A5, the week's days in G8:L8, the template employee row 9
// and a signature line under it), and the window's defaults naming it.

#include <QString>

namespace demo {

// Writes "<folder>/Modelos Excel/Asistencia DAVRIK.xlsx" and, when there is
// none yet, "<folder>/Defs_516.Key" with that model; returns the model's path.
QString writeAttendanceModel(const QString &folder);
// "<programFolder>/Defs_516.Key" naming the model at modelPath, unless there is one.
void writeAttendanceDefaults(const QString &programFolder, const QString &modelPath);

} // namespace demo
