#pragma once

// What of the voucher-card load needs no window: the period-range items of the
// window's list, the fixed-width load records ("05", "06"), the EDENRED header,
// the card-number check and the "Defs_205.Key" defaults file.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace rep205 {

// ---- Period-range list items: "h_Qui (3, 2025/02/01  al  4, 2025/02/28)  003_004"

// The first three characters of the period type's name without the word "Periodo".
QString TypeAbbreviation(const QString &typeName);
QString RangeItemText(bool vigente, const QString &typeName, int first, int last, const QDate &start,
                      const QDate &end);

struct RangeItem
{
    bool vigente = false;
    QString abbreviation;   // characters 3 to 5
    int first = 0;
    int last = 0;
};
// Read back by position, as the run reads it.
RangeItem ParseRangeItem(const QString &text);
// "Qui_2025 (003_004)": the review column's period label of an item.
QString PeriodLabel(const QString &itemText, int exercise);

// ---- Standard load layout

inline constexpr int kClientDigits = 8;
QString MarkerLine();   // "STK.SALTIT.P88"
// "06": sequence, card (zeros in front to 16) and amount; nothing when the
// sequence or the amount does not fit its field.
std::optional<QString> DetailRecord(int sequence, const QString &card, qint64 cents);
// "05": client, thirty zeros, count and total, "88"; nothing when the count or
// the total does not fit.
std::optional<QString> SummaryRecord(const QString &client, int count, qint64 totalCents);

// Why a card number cannot be loaded (empty when it can): not empty, only digits,
// and at most 16 of them in the standard layout, which would otherwise cut it.
QString CardRefusal(const QString &card, bool standardLayout);

// ---- EDENRED layout

struct EdenRedHeader
{
    QString branch;    // 3 digits
    QString group;     // 5 digits
    QString client;    // 4 digits
    QString company;   // upper case, 40 characters at most
    QDate dispersal;   // invalid: none
};
// Cells A1 to I1.
QStringList EdenRedHeaderCells(const EdenRedHeader &h, int count, qint64 totalCents);

// ---- Options

// The whole-number value a text starts with, zeros in front to `width`, its last
// `width` digits.
QString DigitsText(const QString &text, int width);

struct Defaults
{
    QString concepts;                       // "0015/0032/"
    QString client = QStringLiteral("0");
    int cardField = 1;                      // 1 or 3
    bool edenRed = false;
    QString branch = QStringLiteral("0");
    QString group = QStringLiteral("0");
    QString edenClient = QStringLiteral("0");
    bool dispersalSet = false;              // a dispersal date is chosen (not which day)
    QString company;
};
// Nine lines; a missing file or line keeps the default. Line 8 holds "1" when a
// dispersal date is chosen, "0" when not: the day itself is not kept, so an old
// date never comes back.
Defaults ReadDefaults(const QString &path);
// False, with the reason in Spanish, when the file cannot be written.
bool WriteDefaults(const QString &path, const Defaults &d, QString *error = nullptr);

} // namespace rep205
