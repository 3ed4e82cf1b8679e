#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

// Line-oriented text files as the program keeps them: one code page, CR LF.
namespace files {

enum class Encoding { Cp1252, Utf8 };

struct ReadResult {
    bool ok = false;          // false: missing or unreadable
    QString error;
    QStringList lines;        // without their line ends (CR LF, LF or CR)
};

// Reads at most `maxLines` lines and at most `maxBytes` bytes: a stray huge or
// binary file can never exhaust memory.
ReadResult readLines(const QString &path, Encoding encoding = Encoding::Cp1252,
                     int maxLines = -1, qint64 maxBytes = 16 * 1024 * 1024);

// Writes every line followed by CR LF, replacing the file. With `ownerOnly`
// the file is readable and writable by its owner alone (where the system knows
// permissions). Returns false with `error` set when the file cannot be written:
// the reason in Spanish (writeFailureText), never the system's own text.
bool writeLines(const QString &path, const QStringList &lines,
                Encoding encoding = Encoding::Cp1252, bool ownerOnly = false,
                QString *error = nullptr);

// Why `path` could not be written, in Spanish, for the user: a missing folder,
// a folder in the file's place, no permission, a full disk.
QString writeFailureText(const QString &path, QFileDevice::FileError error);

} // namespace files
