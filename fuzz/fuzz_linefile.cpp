// Line files in the Windows-1252 code page (and UTF-8): any bytes read as lines, each
// line free of line ends, and the lines written back read the same.

#include "FuzzMain.h"

#include "CodePage.h"
#include "TextFile.h"

#include <cstdlib>

std::vector<QByteArray> fuzzSeeds()
{
    return {QByteArray("C:\\Nóminas\\Bancos\r\n12\r\n\r\nÑandú €\r\n"), QByteArray("uno\ndos\rtres\r\n"),
            QByteArray("\xEF\xBB\xBFUTF-8 ñ\r\n"), QByteArray("\x80\x81\x8D\x9F\xFF\r\n\x00x\r\n", 10), QByteArray()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzzWriteFile(QStringLiteral("lineas.txt"), bytes);
    for (const files::Encoding enc : {files::Encoding::Cp1252, files::Encoding::Utf8}) {
        const files::ReadResult r = files::readLines(path, enc, 1000, 64 * 1024);
        if (!r.ok)
            continue;
        for (const QString &line : r.lines)
            if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
                std::abort();
        // What was read goes out and comes back the same (the code page holds it).
        const QString out = fuzzFolder() + QStringLiteral("/copia.txt");
        bool lossless = true;
        for (const QString &line : r.lines) {
            bool ok = true;
            (void)files::toCp1252(line, &ok);
            lossless = lossless && ok;
        }
        if (enc == files::Encoding::Cp1252 && lossless && files::writeLines(out, r.lines, enc)) {
            const files::ReadResult back = files::readLines(out, enc, 1000, 1024 * 1024);
            if (!back.ok || back.lines != r.lines)
                std::abort();
        }
    }
    (void)files::fromCp1252(bytes);
    return 0;
}
