#pragma once

// The program's log file: every Qt message (the statements a database refused, the
// driver's own warnings, the failures shown to the clerk) is written to "Vireldo.log"
// in the program folder as well as to the terminal, so that a clerk who starts the
// program from the desktop has a file to send. When the file would pass its bound it
// becomes "Vireldo anterior.log" (the one before is dropped) and a new one starts.
// Copies of the program started from one folder share the two files and lose no line;
// one stopped while writing (in a debugger) holds the others' lines up for a few
// milliseconds at most. Passwords of connection texts are masked before anything is written.

#include <QString>
#include <QtGlobal>

namespace programlog {

inline constexpr qint64 kDefaultBound = 4 * 1024 * 1024;

QString fileName();           // "Vireldo.log"
QString previousFileName();   // "Vireldo anterior.log"

// Writes the messages of every thread into folder's log file until the scope ends, then
// gives them back to the handler that was there before. While the file cannot be written
// (a folder out of reach, a full disk) the messages go to that handler alone; every line
// tries the file again.
class Scope
{
public:
    explicit Scope(const QString &folder, qint64 bound = kDefaultBound);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
    bool writing() const;   // the last line reached the file
};

// The log file, empty when there is none or the last line did not reach it.
QString path();

// A line for an error box saying where the details are; empty when there is no log file.
QString detailsLine();

// Writes a failure the clerk is shown (the box's title and text) into the log, and gives
// what the box adds: a blank line and, after indent, where the details are. Empty when
// that failure did not reach the file.
QString noteFailure(const QString &title, const QString &text, const QString &indent = QString());

// Connection-string passwords (password=..., pwd=...) replaced by asterisks: braced, quoted
// or plain up to ';'. Only values are masked, so words that merely hold "password" stay.
QString maskPasswords(const QString &text);

} // namespace programlog
