#pragma once

// What of the concept movements sheet needs no window: which
// columns a report has, the texts composed for a row, the note of negative
// parts, the receipt states, and the optional-columns defaults file.

#include "Currency.h"
#include "SignedConcepts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace rep201 {

inline constexpr int kOptionalFields = 16;
inline constexpr int kColumnKinds = 30;

// Optional fields 1-16 ticked, at [1]..[16].
using OptionalFlags = std::array<bool, kOptionalFields + 1>;

// Sheet column of each column kind 1-30 ([0] unused), 0 when the report lacks it.
using ColumnMap = std::array<int, kColumnKinds + 1>;

// Columns are numbered without gaps: Cod, Empleado, the concepts, Total (more
// than one concept), then the kinds in index order as their conditions hold.
ColumnMap BuildColumnMap(int conceptCount, bool netOnly, bool signature, const OptionalFlags &optional,
                         bool singleNet);

struct ColumnKind
{
    double width;
    const char *title;     // empty for the extra fields, whose title is the list item's text
    QString format;        // empty: text "@"
    bool centre;
};
const ColumnKind &ColumnKindAt(int kind);   // 1-30

// Sheet column title of a concept list item: kind letter, number and description.
QString ConceptColumnTitle(const QString &conceptItem);
// The list item of a concept: " + P 1    Sueldo".
QString ConceptItemText(QChar sign, QChar kind, const QString &conceptComboText);
using ::ConceptComboText;
// The list holds the net concept alone (number 0 of kind P, characters 4-8 "P 0  ").
bool IsNetOnly(const QStringList &items);

// RFC: four letters padded, the birth date yymmdd, the homoclave.
QString ComposeRfc(const QString &letters, const QDate &born, const QString &homoclave);
// CURP: four letters padded, the birth date yymmdd, the last part padded or cut to eight.
QString ComposeCurp(const QString &first, const QDate &born, const QString &last);
// The RFC cell is marked when the RFC is incomplete or its 13th character is O or L.
bool RfcNeedsMark(const QString &rfc);

// Which payment column gets the net amount: 0 Efectivo, 1 Cheque, 2 Transfer.
int PaymentColumn(const QString &formaPago);

// One negative movement row: the period and its four parts.
struct NegativeParts
{
    int period = 0;
    std::array<Currency, 5> parts{};   // [1]..[4]
};
// "Per #3", then "  Imp2 -50.00" per negative part, lines ended by CR LF between them.
QString NegativePartsNote(const QList<NegativeParts> &rows);

// Receipt state 0-5 (99 is 5, anything else outside 0-5 is 0) with its name and colour.
int ReceiptState(qint64 stored);
QString ReceiptStateName(int state);
int ReceiptStateColour(int state);
// Document type 0-8 (outside it 8) and its name ("" for 8).
int ReceiptType(qint64 stored);
QString ReceiptTypeName(int type);

// Defaults file "Defs_201.Key": two empty lines and the 16 ticks as "1"/"0".
OptionalFlags ReadDefaults(const QString &path);
// False, with the reason in Spanish, when the file cannot be written.
bool WriteDefaults(const QString &path, const OptionalFlags &flags, QString *error = nullptr);

} // namespace rep201
