#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

// Line-oriented text files as the program keeps them: one code page, CR LF.
namespace files {

enum class Encoding { Cp1252, Utf8 };

struct ReadResult {
    bool ok = false;          // false: missing or unreadable
    QString error;            // why, in Spanish
    QStringList lines;        // without their line ends (CR LF, LF or CR)
};

// Reads at most `maxLines` lines and at most `maxBytes` bytes: a stray huge or
// binary file can never exhaust memory.
ReadResult readLines(const QString &path, Encoding encoding = Encoding::Cp1252,
                     int maxLines = -1, qint64 maxBytes = 16 * 1024 * 1024);

// Writes every line followed by CR LF, replacing the file. With `ownerOnly`
// the file is readable and writable by its owner alone (where the system knows
// permissions). Returns false with `error` set (why, in Spanish) when the file
// cannot be written.
bool writeLines(const QString &path, const QStringList &lines,
                Encoding encoding = Encoding::Cp1252, bool ownerOnly = false,
                QString *error = nullptr);

// Why a typed name cannot name a file in the chosen folder, empty when it can:
// an empty name, or one holding "/", "\" or ".." that would reach another folder.
QString fileNameProblem(const QString &name);

} // namespace files
