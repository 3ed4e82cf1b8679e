#pragma once

// Mexican personal and bank identifiers built by their public rules, with their
// check digits, so that stand-in data passes the validations clerks and banks run.

#include <QDate>
#include <QString>

namespace demo::ids {

// Upper case without accents; Ñ and Ü kept apart as the tax rules need them.
QString normalizeName(const QString &s);

// The four letters that open an individual's RFC and CURP (particles dropped,
// JOSÉ/MARÍA skipped in compound given names, inconvenient words defused).
QString nameLetters(const QString &nombre, const QString &paterno, const QString &materno, bool forCurp);

// RFC of an individual: 4 letters, birth date yymmdd, 2-character homonymy key and check digit.
QString rfcPersona(const QString &nombre, const QString &paterno, const QString &materno, const QDate &birth);
// RFC of a company: 3 letters, incorporation date yymmdd, 2-character key and check digit.
QString rfcMoral(const QString &letters3, const QDate &date, const QString &key2);
QString homonymyKey(const QString &nombre, const QString &paterno, const QString &materno);
// Check digit over the first 11 (company) or 12 (individual) characters.
QChar rfcCheckDigit(const QString &body);
bool isValidRfc(const QString &rfc);

// CURP: sex 'H' or 'M', state two-letter code ("JC", "NE"...), differentiator
// 0-9 before 2000 and A-Z from 2000 on (it is taken modulo its range).
QString curp(const QString &nombre, const QString &paterno, const QString &materno, const QDate &birth, QChar sexo,
             const QString &state, int differentiator);
QChar curpCheckDigit(const QString &first17);
bool isValidCurp(const QString &curp);

// IMSS number: subdelegation (2), registration year (2), birth year (2), sequence (4), Luhn digit.
QString nss(int subdelegation, int registrationYear, int birthYear, int sequence);
int nssCheckDigit(const QString &first10);
bool isValidNss(const QString &nss);

// CLABE: bank (3), branch city (3), account (11), check digit with weights 3, 7, 1.
QString clabe(const QString &bank3, int plaza, qint64 account);
int clabeCheckDigit(const QString &first17);
bool isValidClabe(const QString &clabe);

// The two-letter CURP codes of the 32 federal entities, in the tax authority's order.
const QStringList &curpStateCodes();

} // namespace demo::ids
