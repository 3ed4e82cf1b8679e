// The stamped receipt XML both envelope windows read (the CFDI, its payroll complement
// 1.2 or 1.1 and the stamp): any bytes are read as a receipt file of the folder tree, and
// as the document store's text, into the texts an envelope prints, without a crash.

#include "FuzzMain.h"

#include "Envelope11.h"
#include "EnvelopeWriter.h"
#include "ReceiptQr.h"
#include "ReceiptXml.h"
#include "ReceiptXmlSources.h"
#include "Receipts.h"
#include "Receipts11.h"

#include <QDir>

#include <cstdlib>

namespace {
const QString kCompany = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
const QString kKey = QStringLiteral("6B29FC40-CA47-1067-B31D-00DD010662DA");

QString root()
{
    return fuzzFolder() + QStringLiteral("/Index");
}

bool sameLines(const ReceiptConceptArrays &a, const ReceiptConceptArrays &b)
{
    if (a.perceptions.size() != b.perceptions.size() || a.deductions.size() != b.deductions.size())
        return false;
    for (size_t i = 0; i < a.perceptions.size(); ++i) {
        const PerceptionLine &x = a.perceptions[i], &y = b.perceptions[i];
        if (x.key != y.key || x.description != y.description || x.inKind != y.inKind || x.satKey != y.satKey || x.taxed != y.taxed
            || x.exempt != y.exempt || x.total != y.total)
            return false;
    }
    for (size_t i = 0; i < a.deductions.size(); ++i) {
        const DeductionLine &x = a.deductions[i], &y = b.deductions[i];
        if (x.key != y.key || x.description != y.description || x.inKind != y.inKind || x.satKey != y.satKey || x.amount != y.amount)
            return false;
    }
    return true;
}

// The 1.2 window's reading: values and concept lines in one pass, then the printed stamp texts.
void read12(const QString &xml)
{
    ReceiptXmlValues12 v;
    ReceiptConceptArrays lines;
    if (!ReadReceiptXml(xml, v, lines))
        return;
    // The one-pass reading is the two readers' result, by its contract.
    ReceiptXmlValues12 alone;
    ReceiptConceptArrays aloneLines;
    if (!ParseReceiptXml(xml, alone) || alone != v)
        std::abort();
    LoadXmlConcepts(xml, aloneLines);
    if (!sameLines(lines, aloneLines))
        std::abort();
    (void)ReceiptQrText(v[34], v[29], v[3], ReceiverRfc(v), LeadingAmount(v[37]), v[27]);
    (void)StampOriginalString(v[32], v[29], v[31], v[47], v[27], v[30], v[48]);
}

// The 1.1 window's reading of a text.
void read11(const QString &text)
{
    ReceiptXmlValues11 v;
    ParseReceiptXml(text, v);
    ReceiptConceptArrays lines;
    LoadXmlConcepts11(text, lines);
    (void)StampOriginalString10(v);
    (void)ReceiptQrText(QStringLiteral("3.2"), v[29], v[3], v[6], LeadingAmount(v[37]), QString());
}
} // namespace

void fuzzSetUp()
{
    QDir().mkpath(root() + QLatin1Char('/') + kCompany + QStringLiteral("/docs/A"));
}

// Receipts as the demo's document store and folder tree keep them.
std::vector<QByteArray> fuzzSeeds()
{
    demo::Receipt r;
    r.uuid = kKey;
    r.fechaTimbrado = QDateTime(QDate(2024, 11, 15), QTime(10, 30, 5));
    r.folio = QStringLiteral("123");
    r.emisorRfc = QStringLiteral("EMP010101AB1");
    r.emisorNombre = QStringLiteral("EMPRESA DEMOSTRACIÓN & ASOCIADOS");
    r.emisorRegimen = QStringLiteral("601");
    r.emisorCp = QStringLiteral("36000");
    r.registroPatronal = QStringLiteral("A1234567890");
    r.rfc = QStringLiteral("PEMJ800101AB1");
    r.nombre = QStringLiteral("JOSÉ PÉREZ MUÑOZ");
    r.curp = QStringLiteral("PEMJ800101HGTRXS09");
    r.nss = QStringLiteral("12345678901");
    r.cp = QStringLiteral("36000");
    r.numEmpleado = QStringLiteral("0001");
    r.departamento = QStringLiteral("VENTAS");
    r.puesto = QStringLiteral("VENDEDOR");
    r.banco = QStringLiteral("002");
    r.cuentaBancaria = QStringLiteral("1234567890");
    r.fechaInicioRelLaboral = QDate(2015, 3, 1);
    r.sbc = 45012;
    r.sdi = 47123;
    r.fechaPago = QDate(2024, 11, 15);
    r.fechaInicial = QDate(2024, 11, 1);
    r.fechaFinal = QDate(2024, 11, 15);
    r.diasPagados = 15;
    r.percepciones = {{QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("Sueldo"), 675000, 0},
                      {QStringLiteral("019"), QStringLiteral("0010"), QStringLiteral("Horas extra"), 10000, 10000}};
    r.deducciones = {{QStringLiteral("002"), QStringLiteral("0045"), QStringLiteral("ISR"), 70012, 0},
                     {QStringLiteral("001"), QStringLiteral("0052"), QStringLiteral("IMSS"), 15034, 0}};
    r.otrosPagos = {{QStringLiteral("002"), QStringLiteral("0060"), QStringLiteral("Subsidio para el empleo"), 0, 0}};

    demo::Receipt11 r11;
    r11.uuid = kKey;
    r11.fechaTimbrado = QStringLiteral("2016-05-20T12:00:00");
    r11.fecha = QStringLiteral("2016-05-20T11:00:00");
    r11.emisorRfc = QStringLiteral("CLA010101AB1");
    r11.emisorNombre = QStringLiteral("COMERCIAL LAGUNA");
    r11.regimen = QStringLiteral("601");
    r11.lugar = QStringLiteral("TORREÓN, COAHUILA");
    r11.registroPatronal = QStringLiteral("B9876543210");
    r11.rfc = QStringLiteral("GOMA850505XY2");
    r11.nombre = QStringLiteral("ANA GÓMEZ");
    r11.numEmpleado = QStringLiteral("0007");
    r11.curp = QStringLiteral("GOMA850505MCLMNN01");
    r11.nss = QStringLiteral("98765432109");
    r11.departamento = QStringLiteral("ALMACÉN");
    r11.puesto = QStringLiteral("AUXILIAR");
    r11.fechaPago = QDate(2016, 5, 20);
    r11.fechaInicial = QDate(2016, 5, 14);
    r11.fechaFinal = QDate(2016, 5, 20);
    r11.inicioRelLaboral = QDate(2012, 1, 9);
    r11.period = 20;
    r11.sdi = 250.5;
    r11.percepciones = {{QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("Sueldo"), 1500, 0}};
    r11.deducciones = {{QStringLiteral("002"), QStringLiteral("045"), QStringLiteral("ISR"), 120.25, 0}};

    return {demo::receiptXml(r).toUtf8(), demo::receipt11Xml(r11).toUtf8(),
            QByteArray("\xEF\xBB\xBF") + demo::receiptXml(r).toUtf8()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzzWriteFile(QStringLiteral("Index/") + kCompany + QStringLiteral("/docs/A/") + kKey + QStringLiteral(".xml"), bytes);
    // An amount past money's range is refused, and the window's run tells it.
    const auto reading = [](void (*read)(const QString &), const QString &text) {
        try {
            read(text);
        } catch (const MoneyOverflow &) {
        }
    };
    QString xml;
    if (LoadXmlFromFolder(root(), kCompany, kKey, xml))
        reading(read12, xml);
    QString text;
    if (LoadXmlTextFromFolder(root(), kCompany, kKey, text))
        reading(read11, text);
    // The document store hands over its text as stored; the 1.1 window trims it.
    const QString stored = QString::fromUtf8(bytes);
    if (XmlIsWellFormed(stored))
        reading(read12, stored);
    reading(read11, stored.trimmed());
    return 0;
}
