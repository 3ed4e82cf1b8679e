/*
 * Writes two default definition files into a folder, each only if absent, so an existing file's
 * content is kept; both end with the same 35-character flag line.
 */
#include "Tabular309.h"

#include <QFile>
#include <QFileInfo>

namespace demo {

namespace {

void writeOnce(const QString &path, const QByteArray &content)
{
    if (QFileInfo::exists(path))
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

} // namespace

void writeTabularDefaults(const QString &folder)
{
    // Optional fields: days worked (12), daily salary (18), RFC (27), seniority (33), status (35).
    QByteArray flags(35, '0');
    // Positions count from 1, so position 35 sets index 34, the last byte.
    for (int k : {12, 18, 27, 33, 35})
        flags[k - 1] = '1';
    writeOnce(folder + QStringLiteral("/Defs_309.Key"),
              QByteArray("0001,0002,0004,0005,0010,\\\\0001,0004,0005,\r\n0045,0055,\\\\\r\n0090,0108,\\\\\r\n") + flags
                  + QByteArray("\r\n"));
    writeOnce(folder + QStringLiteral("/Defs_309_2.Key"), flags + QByteArray("\r\n"));
}

} // namespace demo
