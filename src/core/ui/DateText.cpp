#include "DateText.h"

#include "Controls.h"

#include <QComboBox>

#include <array>

const QString kSpecialCharsFrom = QStringLiteral(".-_ñÑ&áéíóúüÁÉÍÓÚ@%#!¡$&¿?");
const QString kSpecialCharsTo = QStringLiteral("   nNNaeiouuAEIOU         ");

const QStringList &MonthNames()
{
    static const QStringList names{
        QStringLiteral("Enero"),   QStringLiteral("Febrero"), QStringLiteral("Marzo"),
        QStringLiteral("Abril"),   QStringLiteral("Mayo"),    QStringLiteral("Junio"),
        QStringLiteral("Julio"),   QStringLiteral("Agosto"),  QStringLiteral("Septiembre"),
        QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
    return names;
}

void FillMonthCombo(QComboBox *combo, bool shortNames, bool addAnnual)
{
    SilentFill fill(combo);
    for (const QString &name : MonthNames())
        combo->addItem(shortNames ? name.left(3) : name);
    if (addAnnual)
        combo->addItem(QString::fromUtf16(kAnnualItem));
}

void GetMonthBounds(int year, int month, QDate &firstDay, QDate &lastDay)
{
    if (month < 1 || month > 12) {
        firstDay = lastDay = QDate();
        return;
    }
    firstDay = QDate(year, month, 1);
    const QDate next = month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
    lastDay = next.addDays(-1);
}

QString FormatDateText(const QDate &date, bool longForm, bool twoDigitDay, bool shortForm)
{
    static const QString weekdays = QStringLiteral("DomLunMarMieJueVieSab");
    const int y = date.year();
    const QString day = twoDigitDay ? QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'))
                                    : QString::number(date.day());
    const QString month = MonthNames().value(date.month() - 1);
    const QString year4 = QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
    if (shortForm)
        return day + QLatin1Char('-') + month.left(3) + QLatin1Char('-') + year4.right(2);
    if (longForm)
        return day + QStringLiteral(" de ") + month + QStringLiteral(" del ") + year4;
    const int w = date.dayOfWeek() % 7; // Sunday first
    return weekdays.mid(w * 3, 3) + QLatin1Char(' ') + day + QStringLiteral(" de ") + month.left(3)
           + QStringLiteral(", ") + QString::number(y);
}

QString DigitsOnly(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

namespace {

// What the default table makes of each Latin-1 character (every character it names is one):
// the character after the whole chain of entries, or -1 when an entry drops it.
const std::array<int, 256> &defaultSpecialMap()
{
    static const std::array<int, 256> map = [] {
        std::array<int, 256> m{};
        for (int c = 0; c < 256; ++c) {
            int v = c;
            for (qsizetype i = 0; i < kSpecialCharsFrom.size(); ++i) {
                if (v != kSpecialCharsFrom[i].unicode())
                    continue;
                if (i >= kSpecialCharsTo.size()) {
                    v = -1;
                    break;
                }
                v = kSpecialCharsTo[i].unicode();
            }
            m[size_t(c)] = v;
        }
        return m;
    }();
    return map;
}

} // namespace

void ReplaceSpecialChars(QString &text, qsizetype from)
{
    // The default table is read once into a map: bank layouts clean every field of every
    // record with it.
    const std::array<int, 256> &map = defaultSpecialMap();
    const auto mapped = [&map](char16_t u) { return u < 256 ? map[u] : int(u); };
    // Most fields hold nothing to replace: they are read through, never copied.
    const char16_t *in = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    qsizetype k = qBound(qsizetype(0), from, n);
    while (k < n && mapped(in[k]) == int(in[k]))
        ++k;
    if (k == n)
        return;
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    qsizetype at = k;
    for (; k < n; ++k) {
        const int v = mapped(out[k]);
        if (v >= 0)
            out[at++] = char16_t(v);
    }
    text.truncate(at);
}

void ReplaceSpecialChars(QString &text, const QString &fromChars, const QString &toChars)
{
    if (fromChars.isEmpty()) {
        ReplaceSpecialChars(text, qsizetype(0));
        return;
    }
    const QString &from = fromChars;
    const QString &to = toChars;
    // One pass over the text, each character taken through the whole table in
    // order (a replacement is seen by later entries); the text is only copied
    // when something changes, as most fields have nothing to replace.
    // Characters outside the table pass at once (bank files run this over every line).
    bool inTable[256] = {};
    bool wideEntries = false;
    for (QChar f : from) {
        if (f.unicode() < 256)
            inTable[f.unicode()] = true;
        else
            wideEntries = true;
    }
    qsizetype out = 0;
    bool changed = false;
    for (qsizetype k = 0; k < text.size(); ++k) {
        QChar c = text.at(k);
        const char16_t u = c.unicode();
        if (u < 256 ? !inTable[u] : !wideEntries) {
            if (changed)
                text[out] = c;
            ++out;
            continue;
        }
        bool keep = true;
        for (qsizetype i = 0; i < from.size(); ++i) {
            if (c != from[i])
                continue;
            if (i >= to.size()) {
                keep = false;
                break;
            }
            c = to[i];
        }
        if (!changed && (!keep || c != text.at(k))) {
            changed = true;
            text.detach();
        }
        if (!keep)
            continue;
        if (changed)
            text[out] = c;
        ++out;
    }
    if (changed)
        text.truncate(out);
}
