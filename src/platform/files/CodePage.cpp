#include "CodePage.h"

namespace files {

namespace {
// 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int byteFor(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // The C1 control an undefined byte reads as goes back to that byte, as on Windows, so
    // that a file read and written again keeps it.
    if (u < 0xA0 && kHigh[u - 0x80] == 0)
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == u)
            return 0x80 + i;
    return -1;
}
} // namespace

QString fromCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            // Undefined bytes map to the C1 control of the same value, as Windows does.
            out.append(QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b)));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

bool fitsCp1252(QChar c)
{
    return byteFor(c.unicode()) >= 0;
}

bool sameInCp1252(QStringView text)
{
    if (QtPrivate::isAscii(text))
        return true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && (u < 0xA0 || u > 0xFF))
            return false;
    }
    return true;
}

QByteArray toCp1252(const QString &text, bool *lossless)
{
    // The usual file line: its Latin-1 bytes are the code page's.
    if (sameInCp1252(text)) {
        if (lossless)
            *lossless = true;
        return text.toLatin1();
    }
    // Sized once and written in place: a bank file is hundreds of characters a line.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *to = out.data();
    bool ok = true;
    for (QChar c : text) {
        int b = byteFor(c.unicode());
        if (b < 0) {
            ok = false;
            b = '?';
        }
        *to++ = static_cast<char>(b);
    }
    if (lossless)
        *lossless = ok;
    return out;
}

QString plainCp1252(const QString &text, bool *changed)
{
    bool any = false;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (fitsCp1252(c)) {
            if (any)
                out.append(c);
            continue;
        }
        QString plain;
        // Letters with a stroke have no decomposition.
        static const char16_t stroked[][2] = {{0x0141, 'L'}, {0x0142, 'l'}, {0x0110, 'D'}, {0x0111, 'd'},
                                              {0x0126, 'H'}, {0x0127, 'h'}, {0x0166, 'T'}, {0x0167, 't'},
                                              {0x0131, 'i'}, {0x0197, 'I'}, {0x0268, 'i'}, {0x0180, 'b'},
                                              {0x01B5, 'Z'}, {0x01B6, 'z'}, {0x0243, 'B'}, {0x0246, 'E'},
                                              {0x0247, 'e'}};
        for (const auto &s : stroked)
            if (s[0] == c.unicode())
                plain = QChar(s[1]);
        if (plain.isEmpty() && !c.isSurrogate()) {
            const QString parts = QString(c).normalized(QString::NormalizationForm_KD);
            for (QChar p : parts)
                if (p.category() != QChar::Mark_NonSpacing && p.category() != QChar::Mark_SpacingCombining
                    && p.category() != QChar::Mark_Enclosing)
                    plain.append(p);
            bool plainFits = true;
            for (QChar p : plain)
                plainFits = plainFits && fitsCp1252(p) && p.unicode() >= 0x20;
            if (!plainFits)
                plain.clear();
        }
        if (plain.isEmpty())
            plain = c;
        else if (!any) {
            any = true;
            out = text.left(i);
        }
        if (any)
            out.append(plain);
    }
    if (changed)
        *changed = any;
    return any ? out : text;
}

} // namespace files
