/*
 * Builds and checks Mexican identifiers (RFC, CURP, NSS and CLABE) from names, dates and numbers.
 * Names go through normalizeName and then plainLetters, and surnameCore and givenNameCore pick the
 * words that count. nameLetters builds the four opening letters that both rfcPersona and curp use.
 * Each builder appends a check digit from its own function, and each isValid function recomputes
 * that digit over the leading characters and compares it with the last one. No state is shared
 * beyond the function-local static lists, which are built on first call.
 */
#include "Identifiers.h"

#include <QStringList>

namespace demo::ids {

namespace {

// Surname words that surnameCore drops before any letter is taken.
const QStringList &particles()
{
    static const QStringList p{"DA", "DAS", "DE", "DEL", "DER", "DI", "DIE", "DD", "EL", "LA",
                               "LOS", "LAS", "LE", "LES", "MAC", "MC", "VAN", "VON", "Y"};
    return p;
}

// Words the tax authority will not issue; the RFC changes their last letter, the CURP its second.
const QStringList &inconvenientWords()
{
    static const QStringList w{
        "BACA", "BAKA", "BUEI", "BUEY", "CACA", "CACO", "CAGA", "CAGO", "CAKA", "CAKO", "COGE", "COGI", "COJA",
        "COJE", "COJI", "COJO", "COLA", "CULO", "FALO", "FETO", "GETA", "GUEI", "GUEY", "JETA", "JOTO", "KACA",
        "KACO", "KAGA", "KAGO", "KAKA", "KAKO", "KOGE", "KOGI", "KOJA", "KOJE", "KOJI", "KOJO", "KOLA", "KULO",
        "LILO", "LOCA", "LOCO", "LOKA", "LOKO", "MAME", "MAMO", "MEAR", "MEAS", "MEON", "MIAR", "MION", "MOCO",
        "MOKO", "MULA", "MULO", "NACA", "NACO", "PEDA", "PEDO", "PENE", "PIPI", "PITO", "POPO", "PUTA", "PUTO",
        "QULO", "RATA", "ROBA", "ROBE", "ROBO", "RUIN", "SENO", "TETA", "VACA", "VAGA", "VAGO", "VAKA", "VUEI",
        "VUEY", "WUEI", "WUEY"};
    return w;
}

// Only plain upper-case vowels match, so callers must pass text already normalized.
bool isVowel(QChar c)
{
    return QStringLiteral("AEIOU").contains(c);
}

// Ü folds to U here, so "MUÑOZ" becomes "MUXOZ" and "GÜERO" becomes "GUERO".
QString plainLetters(const QString &s)
{
    // Ñ counts as X inside the four letters and the consonants.
    QString out = normalizeName(s);
    out.replace(QChar(0x00D1), QLatin1Char('X'));
    out.replace(QChar(0x00DC), QLatin1Char('U'));
    return out;
}

QStringList words(const QString &s)
{
    return s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// "DE LA CRUZ" keeps only "CRUZ". Several kept words are joined without a space, so "GARCIA LOPEZ"
// gives "GARCIALOPEZ". When every word is a particle, as in "DE LA", all words are joined
// unfiltered ("DELA") so the core is not left empty.
QString surnameCore(const QString &s)
{
    QStringList w = words(plainLetters(s));
    QStringList kept;
    for (const QString &x : w)
        if (!particles().contains(x))
            kept << x;
    return kept.isEmpty() ? w.join(QString()) : kept.join(QString());
}

// A leading JOSE or MARIA is skipped only while another word follows. "JOSE LUIS" gives "LUIS",
// "MARIA JOSE" gives "JOSE", and a lone "MARIA" is kept.
QString givenNameCore(const QString &s)
{
    QStringList w = words(plainLetters(s));
    static const QStringList skip{"JOSE", "J", "J.", "MARIA", "MA", "MA.", "M", "M."};
    while (w.size() > 1 && skip.contains(w.first()))
        w.removeFirst();
    return w.isEmpty() ? QString() : w.first();
}

// The scan starts at index 1, so the first letter never counts. Empty or one-letter input, or
// input with no later vowel, yields X.
QChar firstInnerVowel(const QString &s)
{
    for (int i = 1; i < s.size(); ++i)
        if (isVowel(s[i]))
            return s[i];
    return QLatin1Char('X');
}

QChar firstInnerConsonant(const QString &s)
{
    for (int i = 1; i < s.size(); ++i)
        if (s[i].isLetter() && !isVowel(s[i]))
            return s[i];
    return QLatin1Char('X');
}

// Digits are 0-9, A-N are 10-23, & is 24, O-Z are 25-36, space is 37 and Ñ is 38. For example, 'O'
// gives 25. Anything else returns -1, which isValidRfc uses to reject the character.
int rfcCharValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'N')
        return 10 + (u - 'A');
    if (u == '&')
        return 24;
    if (u >= 'O' && u <= 'Z')
        return 25 + (u - 'O');
    if (u == ' ')
        return 37;
    if (u == 0x00D1)
        return 38;
    return -1;
}

// Characters with no code fall back to 0, the same value as a space.
int homonymyCode(QChar c)
{
    const ushort u = c.unicode();
    if (u == ' ')
        return 0;
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u == '&')
        return 10;
    if (u >= 'A' && u <= 'I')
        return 11 + (u - 'A');
    if (u >= 'J' && u <= 'R')
        return 21 + (u - 'J');
    if (u >= 'S' && u <= 'Z')
        return 32 + (u - 'S');
    if (u == 0x00D1)
        return 40;
    return 0;
}

// The year has two digits, so 1990-05-17 becomes "900517".
QString dateDigits(const QDate &d)
{
    return d.toString(QStringLiteral("yyMMdd"));
}

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return !s.isEmpty();
}

} // namespace

// Accented vowels fold to their plain vowel, hyphens become spaces and other punctuation is
// dropped. simplified() then trims and collapses spaces, so "María-José  Núñez" becomes "MARIA
// JOSE NUÑEZ".
QString normalizeName(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s.toUpper()) {
        switch (c.unicode()) {
        case 0x00C1: case 0x00C0: case 0x00C4: case 0x00C2: out += QLatin1Char('A'); break;
        case 0x00C9: case 0x00C8: case 0x00CB: case 0x00CA: out += QLatin1Char('E'); break;
        case 0x00CD: case 0x00CC: case 0x00CF: case 0x00CE: out += QLatin1Char('I'); break;
        case 0x00D3: case 0x00D2: case 0x00D6: case 0x00D4: out += QLatin1Char('O'); break;
        case 0x00DA: case 0x00D9: case 0x00DB: out += QLatin1Char('U'); break;
        case 0x00DC: out += QChar(0x00DC); break;
        case 0x00D1: out += QChar(0x00D1); break;
        default:
            if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('&'))
                out += c;
            else if (c == QLatin1Char('-'))
                out += QLatin1Char(' ');
        }
    }
    return out.simplified();
}

// With both surnames the letters are the paternal initial, its first inner vowel, the maternal
// initial and the given-name initial: PÉREZ LÓPEZ JUAN gives "PELJ". For the RFC, a paternal core
// of two letters or fewer takes one letter from each surname and two from the name. With a single
// surname, the RFC takes two letters from it and two from the name, while the CURP puts X in the
// third place.
QString nameLetters(const QString &nombre, const QString &paterno, const QString &materno, bool forCurp)
{
    const QString p = surnameCore(paterno);
    const QString m = surnameCore(materno);
    const QString n = givenNameCore(nombre);
    QString letters;
    if (p.isEmpty() || m.isEmpty()) {
        // One surname only.
        const QString s = p.isEmpty() ? m : p;
        letters = forCurp ? s.left(1) + firstInnerVowel(s) + QLatin1Char('X') + n.left(1) : s.left(2) + n.left(2);
    } else if (!forCurp && p.size() <= 2) {
        letters = p.left(1) + m.left(1) + n.left(2);
    } else {
        letters = p.left(1) + firstInnerVowel(p) + m.left(1) + n.left(1);
    }
    // With truncation on, this both pads short results with X and cuts longer ones to four
    // characters.
    letters = letters.leftJustified(4, QLatin1Char('X'), true);
    if (inconvenientWords().contains(letters)) {
        if (forCurp)
            letters[1] = QLatin1Char('X');
        else
            letters[3] = QLatin1Char('X');
    }
    return letters;
}

// Each character becomes a two-digit code after a leading "0". Every overlapping two-digit window
// is multiplied by its second digit and summed. The sum modulo 1000 is at most 999, so n/34 is at
// most 29 and both indexes stay inside the 34-character alphabet, which has no 0 or O.
QString homonymyKey(const QString &nombre, const QString &paterno, const QString &materno)
{
    const QString full = normalizeName(paterno + QLatin1Char(' ') + materno + QLatin1Char(' ') + nombre);
    QString digits = QStringLiteral("0");
    for (QChar c : full)
        digits += QStringLiteral("%1").arg(homonymyCode(c), 2, 10, QLatin1Char('0'));
    qint64 sum = 0;
    for (int i = 0; i + 1 < digits.size(); ++i)
        sum += digits.mid(i, 2).toInt() * digits[i + 1].digitValue();
    const int n = int(sum % 1000);
    static const QString alphabet = QStringLiteral("123456789ABCDEFGHIJKLMNPQRSTUVWXYZ");
    return QString(alphabet[n / 34]) + alphabet[n % 34];
}

// An 11-character company body gets a leading space, so both forms weigh 12 positions from 13 down
// to 2. A remainder of 0 gives '0', a remainder of 1 gives 11-1=10 and so 'A', and any other r
// gives the digit 11-r.
QChar rfcCheckDigit(const QString &body)
{
    const QString s = body.size() == 11 ? QLatin1Char(' ') + body : body;
    int sum = 0;
    for (int i = 0; i < 12 && i < s.size(); ++i)
        sum += rfcCharValue(s[i]) * (13 - i);
    const int r = sum % 11;
    if (r == 0)
        return QLatin1Char('0');
    const int d = 11 - r;
    return d == 10 ? QLatin1Char('A') : QChar('0' + d);
}

QString rfcPersona(const QString &nombre, const QString &paterno, const QString &materno, const QDate &birth)
{
    const QString body = nameLetters(nombre, paterno, materno, false) + dateDigits(birth)
        + homonymyKey(nombre, paterno, materno);
    return body + rfcCheckDigit(body);
}

// letters3 is cut to three characters but not padded, and key2 is used as given.
QString rfcMoral(const QString &letters3, const QDate &date, const QString &key2)
{
    const QString body = plainLetters(letters3).left(3) + dateDigits(date) + key2;
    return body + rfcCheckDigit(body);
}

// The number of leading letters is the length minus nine (3 or 4). The date passes if it is valid
// in either century, and the check digit is recomputed over every character except the last.
bool isValidRfc(const QString &rfc)
{
    if (rfc.size() != 12 && rfc.size() != 13)
        return false;
    const int letters = rfc.size() - 9;
    for (int i = 0; i < letters; ++i)
        if (!rfc[i].isLetter() && rfc[i] != QLatin1Char('&'))
            return false;
    const QString ymd = rfc.mid(letters, 6);
    if (!QDate::fromString(QStringLiteral("19") + ymd, QStringLiteral("yyyyMMdd")).isValid()
        && !QDate::fromString(QStringLiteral("20") + ymd, QStringLiteral("yyyyMMdd")).isValid())
        return false;
    for (int i = 0; i < rfc.size(); ++i)
        if (rfcCharValue(rfc[i]) < 0)
            return false;
    return rfcCheckDigit(rfc.left(rfc.size() - 1)) == rfc.back();
}

const QStringList &curpStateCodes()
{
    static const QStringList s{"AS", "BC", "BS", "CC", "CL", "CM", "CS", "CH", "DF", "DG", "GT",
                               "GR", "HG", "JC", "MC", "MN", "MS", "NT", "NL", "OC", "PL", "QT",
                               "QR", "SP", "SL", "SR", "TC", "TS", "TL", "VZ", "YN", "ZS"};
    return s;
}

// sexo and state are inserted unchecked. A missing maternal surname contributes X. The
// differentiator 27 becomes '7' for a birth before 2000 and 'B' (27 mod 26 = 1) from 2000 on.
QString curp(const QString &nombre, const QString &paterno, const QString &materno, const QDate &birth, QChar sexo,
             const QString &state, int differentiator)
{
    const QString p = surnameCore(paterno);
    const QString m = surnameCore(materno);
    const QString n = givenNameCore(nombre);
    QString body = nameLetters(nombre, paterno, materno, true) + dateDigits(birth) + sexo + state
        + firstInnerConsonant(p) + (m.isEmpty() ? QChar(QLatin1Char('X')) : firstInnerConsonant(m))
        + firstInnerConsonant(n);
    if (birth.year() < 2000)
        body += QChar('0' + (differentiator % 10));
    else
        body += QChar('A' + (differentiator % 26));
    return body + curpCheckDigit(body);
}

// Ñ sits between N and O in the dictionary. Weights run from 18 down to 2, and (10 - sum % 10) %
// 10 maps a sum ending in 0 to '0' rather than to 10.
QChar curpCheckDigit(const QString &first17)
{
    static const QString dict = QStringLiteral("0123456789ABCDEFGHIJKLMN") + QChar(0x00D1) + QStringLiteral("OPQRSTUVWXYZ");
    int sum = 0;
    for (int i = 0; i < 17 && i < first17.size(); ++i)
        sum += int(dict.indexOf(first17[i])) * (18 - i);
    return QChar('0' + (10 - sum % 10) % 10);
}

// "NE" is accepted besides the 32 state codes, and the character at index 10 must be H or M.
bool isValidCurp(const QString &c)
{
    if (c.size() != 18)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!c[i].isLetter())
            return false;
    if (!QDate::fromString(QStringLiteral("19") + c.mid(4, 6), QStringLiteral("yyyyMMdd")).isValid()
        && !QDate::fromString(QStringLiteral("20") + c.mid(4, 6), QStringLiteral("yyyyMMdd")).isValid())
        return false;
    if (c[10] != QLatin1Char('H') && c[10] != QLatin1Char('M'))
        return false;
    if (!curpStateCodes().contains(c.mid(11, 2)) && c.mid(11, 2) != QLatin1String("NE"))
        return false;
    return curpCheckDigit(c.left(17)) == c[17];
}

// Luhn rule: every second digit (odd index) is doubled and reduced by 9 when it exceeds 9, so 7
// gives 14 and then 5. The input must hold at least ten characters, which isValidNss checks before
// calling.
int nssCheckDigit(const QString &first10)
{
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int d = first10[i].digitValue();
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return (10 - sum % 10) % 10;
}

// Each part is reduced modulo its width, so the registration year 2015 becomes "15" and an
// oversized sequence loses its high digits.
QString nss(int subdelegation, int registrationYear, int birthYear, int sequence)
{
    const QString body = QStringLiteral("%1%2%3%4")
                             .arg(subdelegation % 100, 2, 10, QLatin1Char('0'))
                             .arg(registrationYear % 100, 2, 10, QLatin1Char('0'))
                             .arg(birthYear % 100, 2, 10, QLatin1Char('0'))
                             .arg(sequence % 10000, 4, 10, QLatin1Char('0'));
    return body + QString::number(nssCheckDigit(body));
}

bool isValidNss(const QString &n)
{
    return n.size() == 11 && allDigits(n) && nssCheckDigit(n.left(10)) == n[10].digitValue();
}

// Each weighted product is taken modulo 10 before summing. first17 must hold seventeen digits.
int clabeCheckDigit(const QString &first17)
{
    static const int weights[3] = {3, 7, 1};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17[i].digitValue() * weights[i % 3]) % 10;
    return (10 - sum % 10) % 10;
}

// The bank code is padded or cut to three characters ("12" gives "012"), and the account is
// reduced modulo 10^11 to fit its eleven digits.
QString clabe(const QString &bank3, int plaza, qint64 account)
{
    const QString body = bank3.rightJustified(3, QLatin1Char('0'), true)
        + QStringLiteral("%1").arg(plaza % 1000, 3, 10, QLatin1Char('0'))
        + QStringLiteral("%1").arg(account % 100000000000LL, 11, 10, QLatin1Char('0'));
    return body + QString::number(clabeCheckDigit(body));
}

bool isValidClabe(const QString &c)
{
    return c.size() == 18 && allDigits(c) && clabeCheckDigit(c.left(17)) == c[17].digitValue();
}

} // namespace demo::ids
