#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Writes the chosen company on the main window's caption labels (when the main
// window exists; it writes them itself when it first shows).
void ShowCompanyCaption();

// Tells the clerk, once at start, that the program folder takes no files (a read-only share
// or installation folder): the settings, the windows' remembered values and the log would fail
// later without it, and the reports too unless its folder Reportes takes files.
void SayProgramFolderReadOnly(const QString &folder);
// Shows a message in the log window in one call and returns once the user
// closed it. An empty title gives "E R R O R" unless the message is
// informational (gBitacoInfo). The log window opens centred over the caller.
void ShowBitaco(QWidget *caller, const QString &text, const QString &title = QString());

// True when another program holds the file: it cannot be opened for reading,
// or an office program's lock file lies beside it (".~lock.NAME#", "~$NAME"),
// whose path then goes into `lockFile`. A file that does not exist counts as
// locked. Leaves the file as it was.
bool IsFileLocked(const QString &path, QString *lockFile = nullptr);
// What a "file is open" message adds for a lock file: its path, and that it may
// be removed when no program has the workbook open. Empty without a lock file.
QString LockFileNote(const QString &lockFile);

// Hands a finished report to the desktop's application for its kind of file,
// without waiting for it: a viewer or office program may keep running. When
// the desktop's opener cannot start or ends with a failure status, the user is
// told where the file was saved, so a report is never produced without a word.
void OpenSavedFile(const QString &path);
// The workbook and document hand-overs use OpenSavedFile from now on.
void InstallReportOpeners();
// Opens a web page in the desktop's browser the same way. Where none can be
// opened, the user is told the address to go to.
void OpenWebAddress(const QString &address);
// The program the desktop's opener runs, and the arguments that go before the
// file or address: "xdg-open" on Linux, "open" on macOS; on Windows the shell
// answers at once and no program is run. Tests put a stand-in in; an empty
// program gives the desktop's back.
void SetDesktopOpener(const QString &program, const QStringList &arguments = {});
// Openers started and not ended yet.
int RunningDesktopOpeners();
