#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The log-window call of the report windows: gBitacoText and gBitacoTitle
// filled, gPosBitaco taken from the caller, the log window shown modally over
// it. Returns once the user closed it.
void ShowLogWindow(QWidget *caller, const QString &text, const QString &title);

// The classification dialog of the extra fields over caller, with the
// opener's hand-over (gPosClsfCEN; the caller moves out of sight and comes
// back where the dialog left it). gRepMode carries the caller's numeric field
// index in and "*" back when a field's name was changed.
void ShowClassificationDialog(QWidget *caller);

// The folder chooser over caller (gTreeTitle, gTreePath, gPosTree): returns the
// chosen folder as the file system spells it, or startFolder when cancelled.
QString ShowFolderChooser(QWidget *caller, const QString &title, const QString &startFolder);
// Before an export file is written over another: true when no file of that name
// (nor a symbolic link) is in folder or the user answered Yes to "¿ Desea Reemplazarlo ?".
bool AskReplaceFile(const QString &folder, const QString &fileName, const QString &title);
// The log text of a run that left an existing file alone.
QString FileNotReplacedText(const QString &path);
// The options of a window could not be kept on leaving it: the clerk is told, in
// Spanish, which file and why (`reason` as files::writeLines gives it).
void TellDefaultsNotSaved(const QString &fileName, const QString &reason, const QString &title);
// Lines of a window's options file were damaged and refused (`refused` as
// files::readLines names them): the clerk is told which file and that the
// window opens with its usual options there.
void TellDefaultsRefused(const QString &fileName, const QStringList &refused, const QString &title);
