#pragma once

// The options a report window keeps between openings in a file of its own in the
// program folder ("Defs_NNN.Key"): read when the window fills, written when it
// closes after a change. Used by the client, accumulated and document windows.

#include "Globals.h"
#include "RunOutcome.h"
#include "ShellDialogs.h"
#include "TextFile.h"

#include <QDialog>
#include <QFileInfo>
#include <QStringList>

#include <functional>

// The first lineCount lines of the window's file, written first as newFile when it is missing.
inline QStringList ReadWindowDefaults(const QString &fileName, const QStringList &newFile, int lineCount)
{
    const QString path = AppFile(fileName);
    if (!QFileInfo::exists(path))
        files::writeLines(path, newFile);
    return files::readLines(path, files::Encoding::Cp1252, lineCount).lines;
}

// The window's file replaced by lines; when it cannot be written the user is told,
// under the window's title, that the next opening keeps the old options.
inline bool WriteWindowDefaults(const QString &fileName, const QStringList &lines, const QString &windowTitle)
{
    QString error;
    if (files::writeLines(AppFile(fileName), lines, files::Encoding::Cp1252, false, &error))
        return true;
    TellDefaultsNotSaved(fileName, error, windowTitle.trimmed());
    return false;
}

// "Salir" of a window that keeps options: saved first when they changed, then closed.
inline void CloseKeepingDefaults(QDialog *window, bool changed, const std::function<bool()> &save)
{
    if (changed)
        save();
    CloseReportWindow(window);
}
