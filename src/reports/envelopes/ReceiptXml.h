#pragma once

// Reading one stamped payroll receipt (CFDI) into the texts the envelopes print.

#include "Currency.h"

#include <QString>

#include <array>
#include <vector>

// Texts of a receipt of payroll complement 1.2, by index (0 unused). Indexes 47 and 48 carry the
// stamp's RfcProvCertif and Leyenda, which the stamp 1.1 original string needs.
using ReceiptXmlValues12 = std::array<QString, 49>;
// Texts of a receipt of payroll complement 1.1, by index (0 unused).
using ReceiptXmlValues11 = std::array<QString, 40>;

inline constexpr int kXmlSealIndex = 27;   // the XML counts as read when this one is filled

// True when the text is a well-formed XML document.
bool XmlIsWellFormed(const QString &xml);

// Complement 1.2: elements by qualified name and attributes by name, both without regard to
// case. Writes only the indexes found (14 always, as a number). False, with nothing written,
// when the text is not well-formed XML.
bool ParseReceiptXml(const QString &xml, ReceiptXmlValues12 &values);

// ParseReceiptXml and LoadXmlConcepts in one reading of the text: false, with nothing written
// or appended, when it is not well-formed XML.
struct ReceiptConceptArrays;
bool ReadReceiptXml(const QString &xml, ReceiptXmlValues12 &values, ReceiptConceptArrays &concepts);

// Complement 1.1: case-sensitive search of `name="` after an opening tag, in the text as the
// loaders hand it over. Values are entity-decoded.
void ParseReceiptXml(const QString &text, ReceiptXmlValues11 &values);

// &amp; &lt; &gt; &quot; &apos; and numeric references decoded; anything else stays as written.
QString DecodeXmlEntities(const QString &text);

// The XML's text with every attribute in double quotes and entities kept escaped, as a DOM
// writes a loaded document out. Empty when the text is not well-formed.
QString XmlAsWritten(const QString &xml);

// One printed concept line of an envelope.
struct PerceptionLine
{
    QString key, description, inKind, satKey;
    Currency taxed, exempt, total;
};
struct DeductionLine
{
    QString key, description, inKind, satKey;
    Currency amount;
};
struct ReceiptConceptArrays
{
    std::vector<PerceptionLine> perceptions;
    std::vector<DeductionLine> deductions;
    void clear() { perceptions.clear(); deductions.clear(); }
};

// The perceptions, other payments and deductions of the 1.2 complement, in document order;
// a line whose total (or amount) is 0 is left out.
void LoadXmlConcepts(const QString &xml, ReceiptConceptArrays &concepts);

// The number a text starts with, "." for decimals (VB Val on an amount attribute); 0 when none.
Currency LeadingAmount(const QString &text);
