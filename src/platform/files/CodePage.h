#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1252, the "ANSI" code page of the files our users' other programs read.
// Qt 6 only converts it when built with ICU, so the table lives here.
namespace files {

// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the
// C1 controls of the same value and are written back as those bytes.
QString fromCp1252(const QByteArray &bytes);
// Characters the code page lacks become '?'; `lossless` tells whether any did.
QByteArray toCp1252(const QString &text, bool *lossless = nullptr);
bool fitsCp1252(QChar c);
// Whether every character is below 0x80 or from 0xA0 to 0xFF: the code page holds those at
// the same values, and most texts hold nothing else.
bool sameInCp1252(QStringView text);

// The text with every letter the code page lacks replaced by its plain letter
// where one exists ("Ł" -> "L", "ő" -> "o", "ﬁ" -> "fi"); a character without
// one stays, so that toCp1252 still reports it. `changed` tells whether any was.
QString plainCp1252(const QString &text, bool *changed = nullptr);

} // namespace files
