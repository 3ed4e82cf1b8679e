#pragma once

// A window's remembered choices ("Defs_NNN.Key" in the program folder), written
// back when the window closes with changes.

#include "Globals.h"
#include "ShellDialogs.h"
#include "TextFile.h"

#include <QStringList>

// The lines written to the file (ANSI, CR LF); when they cannot be, the clerk is
// told why under the window's title. Returns whether they were written.
inline bool WriteWindowDefaults(const QString &fileName, const QStringList &lines, const QString &title)
{
    QString error;
    if (files::writeLines(AppFile(fileName), lines, files::Encoding::Cp1252, false, &error))
        return true;
    TellDefaultsNotSaved(fileName, error, title);
    return false;
}
