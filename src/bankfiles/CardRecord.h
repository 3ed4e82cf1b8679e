#pragma once

// The payroll-card registration file for Banorte: the header and the detail
// record of 347 characters, the address split, the field rules, and the
// registration defaults the window keeps in "Defs_509.Key".

#include "FixedWidth.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace sql {
class FieldReader;
class Recordset;
}

namespace cardreg {

inline constexpr int kRecordWidth = 347;
inline constexpr int kDetailFields = 42;

// Values 1..12 (index 0 unused): occupation, street type, dwelling, municipality,
// state, nationality, schooling, phone, salary, promoter, company identifier, folder.
struct RegDefaults
{
    std::array<QString, 13> value;
    const QString &operator[](int i) const { return value[size_t(i)]; }
    QString &operator[](int i) { return value[size_t(i)]; }
};

// Widths of values 1 to 11 in the defaults line and in the window's boxes.
int DefaultWidth(int index);
// The one line of "Defs_509.Key": 1..11 left-aligned in their widths, then the folder.
QString DefaultsLine(const RegDefaults &d);
// Reads a line (an empty one gives the starting values with startFolder as the folder).
RegDefaults ParseDefaultsLine(const QString &line, const QString &startFolder);
// Reads "Defs_509.Key" of the program folder (a missing or damaged one gives the starting
// values); the file is left as it is.
RegDefaults LoadDefaults(QStringList *refused = nullptr);   // refused: damaged lines, named
// Writes "Defs_509.Key"; false with error (why, in Spanish) when it cannot be written.
bool SaveDefaults(const RegDefaults &d, QString *error = nullptr);
// The defaults file's name.
QString DefaultsFileName();

// "NI" + identifier as five digits + consecutive as two digits + ".ALT".
QString RegistrationFileName(const QString &identifier, const QString &consecutive);

// Field rules: the shared fixed-width ones (a number field never cuts, a text
// field is cut or filled with blanks).
using fixedwidth::NumberField;
using fixedwidth::NumericValue;
using fixedwidth::TextField;

// The address as street, number (decimal digits without leading zeros, "0"
// when there is none) and neighbourhood. The address comes cleaned, commas
// already blanks.
struct AddressParts
{
    QString street;
    QString number = QStringLiteral("0");
    QString neighbourhood;
};
AddressParts SplitAddress(const QString &address);

// An employee of the selection, its texts trimmed and upper-cased; names,
// address, town and state name cleaned.
struct EmployeeRow
{
    QString code, firstNames, paterno, materno, address, town, stateName, postalCode, account, phone, sex,
        employeeType, rfc, homoclave, curpi, curpf;
    QDate birth;             // gRefDate when missing
    qint64 department = 0;
};
EmployeeRow ReadEmployeeRow(const sql::Recordset &rs);
// The same through a reader that looks each column up once for the whole result.
EmployeeRow ReadEmployeeRow(sql::FieldReader &fields);

// One employee's record: its 42 fields as they go into the file (cleaned), the
// parts the workbook shows, and why it cannot be written when it cannot.
struct DetailRecord
{
    QStringList fields;      // 42 texts, each of its field's width when the record fits
    QString shortName;
    AddressParts address;
    QString cleanAddress;    // the address after the cleaning and comma replacement
    QString refusal;         // empty when the record fits the layout
    QString line() const { return fields.join(QString()); }
};
DetailRecord BuildDetail(const EmployeeRow &e, const RegDefaults &d);

// Name and width of detail field i (1..42), as the layout captions them.
QString FieldName(int i);
int FieldWidth(int i);

QString HeaderLine(const QString &companyName, const RegDefaults &d, const QString &consecutive, int records);

} // namespace cardreg
