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
    QStringList refused;      // what was wrong with each refused line, in Spanish
};

// Reads at most `maxLines` lines and at most `maxBytes` bytes: a stray huge or
// binary file can never exhaust memory. A line longer than `maxLineBytes` or
// holding a NUL byte is damaged: it comes back empty, so that its reader keeps
// its default, and is named in `refused`.
ReadResult readLines(const QString &path, Encoding encoding = Encoding::Cp1252,
                     int maxLines = -1, qint64 maxBytes = 16 * 1024 * 1024, qsizetype maxLineBytes = 4096);

// Every line followed by CR LF, as writeLines writes them.
QByteArray lineBytes(const QStringList &lines, Encoding encoding = Encoding::Cp1252);

// Writes every line followed by CR LF, replacing the file. With `ownerOnly`
// the file is readable and writable by its owner alone (where the system knows
// permissions). Returns false with `error` set (why, in Spanish) when the file
// cannot be written.
bool writeLines(const QString &path, const QStringList &lines,
                Encoding encoding = Encoding::Cp1252, bool ownerOnly = false,
                QString *error = nullptr);
// The same for an output file of a run: a failure throws std::runtime_error with
// "No se pudo escribir el archivo PATH: why" and whether the file that was there
// stayed (keptFileNote), the run's failure message.
void writeLinesOrThrow(const QString &path, const QStringList &lines, Encoding encoding = Encoding::Cp1252);

// Why a typed name cannot name a file in the chosen folder, empty when it can:
// an empty name, one holding "/", "\" or ".." that would reach another folder,
// or one that Windows or a USB stick (FAT) cannot hold: < > : " | ? *, control
// characters, a trailing dot or blank, a device name (CON, PRN, AUX, NUL,
// COM1-9, LPT1-9, also with an extension). The name is taken trimmed.
QString fileNameProblem(const QString &name);

// A name made of database text turned into one fileNameProblem accepts: each
// refused character becomes "_", as do the first dot of a ".." and a leading
// dot; trailing dots and blanks are dropped; a device name gets a "_" after it
// ("CON.txt" -> "CON_.txt"). Empty when nothing is left.
QString cleanFileName(const QString &name);

} // namespace files
