/*
 * Reads one stamped payroll receipt's XML into indexed text arrays and printable concept lines,
 * plus a few text helpers. For complement 1.2, a QXmlStreamReader walks every start element: the
 * element's upper-cased qualified name picks the rows of kSlots12 whose attributes fill
 * ReceiptXmlValues12, and perception, other-payment and deduction elements become lines. Results
 * are gathered apart and handed over only once the whole text has parsed. For complement 1.1, a
 * plain case-sensitive search for `name="` fills ReceiptXmlValues11 by table position, and each
 * value is entity-decoded.
 */
#include "ReceiptXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// One attribute of one element, and the index of ReceiptXmlValues12 its trimmed value goes to;
// both names are compared with upper-cased text, so they must be written in upper case.
struct Slot
{
    const char *node;
    const char *attribute;
    // Must stay below 49, the size of ReceiptXmlValues12.
    int index;
};

// Element (qualified, upper case) and attribute (upper case) of every text of a 1.2 receipt.
constexpr Slot kSlots12[] = {
    {"NOMINA12:EMISOR", "REGISTROPATRONAL", 1},
    {"CFDI:EMISOR", "RFC", 3},
    {"NOMINA12:RECEPTOR", "NUMEMPLEADO", 4},
    {"CFDI:RECEPTOR", "NOMBRE", 5},
    {"CFDI:RECEPTOR", "RFC", 6},
    {"NOMINA12:RECEPTOR", "NUMSEGURIDADSOCIAL", 7},
    {"NOMINA12:RECEPTOR", "TIPOREGIMEN", 8},
    {"NOMINA12:RECEPTOR", "CURP", 9},
    {"NOMINA12:RECEPTOR", "DEPARTAMENTO", 11},
    {"ADDITIONALNOMINAS", "PERIOD", 12},
    {"NOMINA12:RECEPTOR", "PERIODICIDADPAGO", 13},
    {"NOMINA12:NOMINA", "NUMDIASPAGADOS", 14},
    {"NOMINA12:RECEPTOR", "PUESTO", 16},
    {"NOMINA12:NOMINA", "FECHAINICIALPAGO", 17},
    {"NOMINA12:NOMINA", "FECHAFINALPAGO", 18},
    {"NOMINA12:RECEPTOR", "SALARIOBASECOTAPOR", 19},
    {"ADDITIONALNOMINAS", "SALARYTYPE", 20},
    {"NOMINA12:RECEPTOR", "TIPOJORNADA", 23},
    {"NOMINA12:RECEPTOR", "FECHAINICIORELLABORAL", 24},
    {"CFDI:COMPROBANTE", "LUGAREXPEDICION", 25},
    {"CFDI:COMPROBANTE", "FECHA", 26},
    {"TFD:TIMBREFISCALDIGITAL", "SELLOCFD", 27},
    {"TFD:TIMBREFISCALDIGITAL", "SELLOSAT", 28},
    {"TFD:TIMBREFISCALDIGITAL", "UUID", 29},
    {"TFD:TIMBREFISCALDIGITAL", "NOCERTIFICADOSAT", 30},
    {"TFD:TIMBREFISCALDIGITAL", "FECHATIMBRADO", 31},
    {"TFD:TIMBREFISCALDIGITAL", "VERSION", 32},
    {"CFDI:COMPROBANTE", "NOCERTIFICADO", 33},
    {"CFDI:COMPROBANTE", "VERSION", 34},
    {"NOMINA12:NOMINA", "VERSION", 35},
    {"ADDITIONALNOMINAS", "TOTALPAYROLL", 36},
    {"NOMINA12:RECEPTOR", "SALARIODIARIOINTEGRADO", 39},
    {"CFDI:COMPROBANTE", "METODODEPAGO", 40},
    {"CFDI:COMPROBANTE", "METODOPAGO", 42},
    {"CFDI:COMPROBANTE", "FORMAPAGO", 43},
    {"CFDI:COMPROBANTE", "TOTAL", 44},
    {"CFDI:RECEPTOR", "DOMICILIOFISCALRECEPTOR", 45},
    {"CFDI:RECEPTOR", "USOCFDI", 46},
    {"TFD:TIMBREFISCALDIGITAL", "RFCPROVCERTIF", 47},
    {"TFD:TIMBREFISCALDIGITAL", "LEYENDA", 48},
};

// Opening tag searched first (empty: from the start) and attribute name of a 1.1 receipt.
struct TextSlot
{
    const char *tag;
    const char *attribute;
};
// Position in this table decides the index filled: entry n-1 writes index n of ReceiptXmlValues11,
// so inserting or removing an entry shifts every later index.
constexpr TextSlot kSlots11[] = {
    {"", "RegistroPatronal"}, {"<cfdi:RegimenFiscal", "Regimen"}, {"<cfdi:Emisor", "rfc"},
    {"", "NumEmpleado"}, {"<cfdi:Receptor", "nombre"}, {"<cfdi:Receptor", "rfc"},
    {"", "NumSeguridadSocial"}, {"", "TipoRegimen"}, {"", "CURP"}, {"", "metodoDePago"},
    {"", "Departamento"}, {"", "Period"}, {"", "PeriodicidadPago"}, {"", "NumDiasPagados"},
    {"", "xxx"}, {"", " Puesto"}, {"", "FechaInicialPago"}, {"", "FechaFinalPago"},
    {"", "FechaInicioRelLaboral"}, {"", "SalaryType"}, {"", "xxx"}, {"", "xxx"},
    {"", "TipoJornada"}, {"", "SalarioDiarioIntegrado"}, {"", "LugarExpedicion"}, {"", "fecha"},
    {"", "selloCFD"}, {"", "selloSAT"}, {"", "UUID"}, {"", "noCertificadoSAT"},
    {"", "FechaTimbrado"}, {"<tfd:TimbreFiscalDigital", "version"}, {"", "noCertificado"},
    {"<cfdi:Comprobante", "version"}, {"<nomina:Nomina", "Version"}, {"", "TotalPayroll"},
    {"", "total"},
};
// 37 entries fill indexes 1 to 37 of the 40-slot array.
static_assert(std::size(kSlots11) == 37);

} // namespace

// &amp; &lt; &gt; &quot; &apos; and numeric references; anything else stays as written.
QString DecodeXmlEntities(const QString &text)
{
    // Text without '&' is returned as it is, with no copy built.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A reference runs from '&' to the next ';'; with no ';' the '&' is copied literally.
        const qsizetype semi = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // A ';' more than ten characters on is not taken as ending a reference, so "a & b ... ;"
        // keeps its '&'.
        if (semi < 0 || semi - i > 10) {
            out += c;
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        QString decoded;
        if (name == QLatin1String("amp")) decoded = QStringLiteral("&");
        else if (name == QLatin1String("lt")) decoded = QStringLiteral("<");
        else if (name == QLatin1String("gt")) decoded = QStringLiteral(">");
        else if (name == QLatin1String("quot")) decoded = QStringLiteral("\"");
        else if (name == QLatin1String("apos")) decoded = QStringLiteral("'");
        else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "#x" or "#X" reads hexadecimal, otherwise decimal: "&#x41;" and "&#65;" both give
            // 'A'.
            const uint code = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            // Zero, values above 0x10FFFF and unparsable numbers leave decoded empty, so the
            // reference is kept as written.
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t cp = code;
                decoded = QString::fromUcs4(&cp, 1);
            }
        }
        // Unknown names such as "&nbsp;" fall here: only the '&' is copied, and the loop goes on
        // character by character through the rest.
        if (decoded.isEmpty()) {
            out += c;
            continue;
        }
        out += decoded;
        // The loop's ++i then steps past the ';'.
        i = semi;
    }
    return out;
}

namespace {

// Takes the leading amount, passes it through Currency's four-decimal text and a double, and
// prints it with 'g' at 15 significant digits, which drops trailing zeros: "15.000" gives "15" and
// "7.50" gives "7.5".
QString ShortestNumber(const QString &text)
{
    return QString::number(LeadingAmount(text).toString(4).toDouble(), 'g', 15);
}

} // namespace

// Reads an optional sign, digits, then an optional '.' and digits, stopping at the first other
// character: "12.50abc" gives 12.50 and " -3." gives -3.
Currency LeadingAmount(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    while (i < t.size() && t[i].isDigit()) { ++i; ++digits; }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit()) { ++i; ++digits; }
    }
    // A sign alone, "." alone or no digits at all gives 0; a failed Currency::parse also gives 0.
    if (digits == 0)
        return Currency();
    QString number = t.left(i);
    // "5." is sent to Currency::parse as "5".
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return Currency::parse(number).value_or(Currency());
}

// Reads to the end or to the first error; a text with no element at all does not count as
// well-formed.
bool XmlIsWellFormed(const QString &xml)
{
    QXmlStreamReader reader(xml);
    bool sawElement = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            sawElement = true;
    }
    return sawElement && !reader.hasError();
}

namespace {

// The texts of one element (its qualified name in upper case) of a 1.2 receipt.
void TakeSlots(const QString &node, const QXmlStreamReader &reader, ReceiptXmlValues12 &values)
{
    // Elements named in no row are skipped before their attributes are walked.
    bool known = false;
    for (const Slot &s : kSlots12)
        known = known || node == QLatin1String(s.node);
    if (!known)
        return;
    for (const QXmlStreamAttribute &a : reader.attributes()) {
        // Attribute names are upper-cased, so "Rfc" and "RFC" fill the same index.
        const QString name = a.qualifiedName().toString().toUpper();
        // Every matching row is applied, and a later attribute of the same name overwrites an
        // earlier one.
        for (const Slot &s : kSlots12) {
            if (node == QLatin1String(s.node) && name == QLatin1String(s.attribute))
                values[s.index] = a.value().toString().trimmed();
        }
    }
}

// The concept line of one element (its qualified name in upper case), when it is one.
void TakeConcept(const QString &node, const QXmlStreamReader &reader, ReceiptConceptArrays &concepts)
{
    const bool perception = node == QLatin1String("NOMINA12:PERCEPCION");
    const bool otherPayment = node == QLatin1String("NOMINA12:OTROPAGO");
    const bool deduction = node == QLatin1String("NOMINA12:DEDUCCION");
    if (!perception && !otherPayment && !deduction)
        return;
    // Each kind has its own SAT type attribute, whose value becomes satKey.
    const QLatin1String typeName = perception ? QLatin1String("TIPOPERCEPCION")
                                   : otherPayment ? QLatin1String("TIPOOTROPAGO")
                                                  : QLatin1String("TIPODEDUCCION");
    QString key, description, satKey;
    Currency taxed, second;
    for (const QXmlStreamAttribute &a : reader.attributes()) {
        const QString name = a.qualifiedName().toString().toUpper();
        const QString value = a.value().toString();
        if (name == typeName) satKey = value;
        else if (name == QLatin1String("CLAVE")) key = value;
        else if (name == QLatin1String("CONCEPTO")) description = value;
        else if (name == QLatin1String("IMPORTEGRAVADO") && perception) taxed = LeadingAmount(value);
        else if (name == QLatin1String(perception ? "IMPORTEEXENTO" : "IMPORTE")) second = LeadingAmount(value);
    }
    // Deductions are kept when their amount is not 0; perceptions and other payments when taxed +
    // second is not 0 (100 + 0 is kept, 0 + 0 is dropped). inKind is always left empty.
    if (deduction) {
        if (second != Currency())
            concepts.deductions.push_back({key, description, QString(), satKey, second});
    } else {
        // The total after every attribute, whatever their order in the element.
        const Currency total = taxed + second;
        if (total != Currency())
            concepts.perceptions.push_back({key, description, QString(), satKey, taxed, second, total});
    }
}

} // namespace

bool ReadReceiptXml(const QString &xml, ReceiptXmlValues12 &values, ReceiptConceptArrays &concepts)
{
    // Kept aside until the whole text proved well-formed.
    ReceiptXmlValues12 found = values;
    // Lines are collected apart and appended only after the text has parsed.
    ReceiptConceptArrays lines;
    QXmlStreamReader reader(xml);
    bool sawElement = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        sawElement = true;
        const QString node = reader.qualifiedName().toString().toUpper();
        // Both readers see every element; TakeSlots and TakeConcept each ignore names they do not
        // know.
        TakeSlots(node, reader, found);
        TakeConcept(node, reader, lines);
    }
    // On failure neither values nor concepts are touched.
    if (!sawElement || reader.hasError())
        return false;
    // Index 14 is always rewritten as a number, even when no element filled it.
    found[14] = ShortestNumber(found[14]);
    values = std::move(found);
    // Appended after lines the caller already has, never replacing them.
    concepts.perceptions.insert(concepts.perceptions.end(), std::make_move_iterator(lines.perceptions.begin()),
                                std::make_move_iterator(lines.perceptions.end()));
    concepts.deductions.insert(concepts.deductions.end(), std::make_move_iterator(lines.deductions.begin()),
                               std::make_move_iterator(lines.deductions.end()));
    return true;
}

bool ParseReceiptXml(const QString &xml, ReceiptXmlValues12 &values)
{
    // The concept lines are read and then thrown away.
    ReceiptConceptArrays unused;
    return ReadReceiptXml(xml, values, unused);
}

void ParseReceiptXml(const QString &text, ReceiptXmlValues11 &values)
{
    for (int n = 1; n <= int(std::size(kSlots11)); ++n) {
        const TextSlot &s = kSlots11[n - 1];
        // The needle is case-sensitive and needs a double quote, so `name='…'` is not found.
        const QString needle = QLatin1String(s.attribute) + QStringLiteral("=\"");
        qsizetype start = 0;
        // With a tag, the search starts at its first occurrence; a missing tag means searching
        // from the start.
        if (*s.tag) {
            start = text.indexOf(QLatin1String(s.tag));
            if (start < 0)
                start = 0;
        }
        // The first occurrence after start wins; a slot whose attribute is missing keeps its
        // earlier value.
        const qsizetype pos = text.indexOf(needle, start);
        if (pos < 0)
            continue;
        const qsizetype from = pos + needle.size();
        // The value runs up to the next double quote.
        const qsizetype end = text.indexOf(QLatin1Char('"'), from);
        if (end < 0)
            continue;
        values[n] = DecodeXmlEntities(text.mid(from, end - from));
    }
}

QString XmlAsWritten(const QString &xml)
{
    QXmlStreamReader reader(xml);
    // With namespace processing off, prefixed names are written exactly as the source has them.
    reader.setNamespaceProcessing(false);
    QString out;
    out.reserve(xml.size() + xml.size() / 8);
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            // A declaration without a version is written as version 1.0.
            writer.writeStartDocument(reader.documentVersion().toString().isEmpty()
                                          ? QStringLiteral("1.0")
                                          : reader.documentVersion().toString());
            break;
        case QXmlStreamReader::StartElement:
        {
            writer.writeStartElement(reader.qualifiedName().toString());
            // const: walking a copy the reader still shares would copy every attribute
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &a : attributes)
                writer.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            break;
        }
        case QXmlStreamReader::EndElement: writer.writeEndElement(); break;
        case QXmlStreamReader::Characters: writer.writeCharacters(reader.text().toString()); break;
        case QXmlStreamReader::Comment: writer.writeComment(reader.text().toString()); break;
        case QXmlStreamReader::ProcessingInstruction:
            writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                              reader.processingInstructionData().toString());
            break;
        // Token types not handled here, such as DTDs and entity references, are left out of the
        // output.
        default: break;
        }
    }
    // Any parse error discards the partial output and gives an empty string.
    if (reader.hasError())
        return QString();
    return out;
}

// Appends each concept line as it is read, without a well-formedness check; lines found before a
// parse error stay appended.
void LoadXmlConcepts(const QString &xml, ReceiptConceptArrays &concepts)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            TakeConcept(reader.qualifiedName().toString().toUpper(), reader, concepts);
    }
}
