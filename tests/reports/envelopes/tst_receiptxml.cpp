// Reading stamped payroll receipts: complement 1.2 by element and attribute name, complement
// 1.1 by text search, and the concept lines of a 1.2 receipt.

#include "ReceiptXml.h"
#include "ReceiptQr.h"

#include <QTest>

namespace {

// A CFDI 4.0 payroll receipt laid out as the tax authority publishes it, with the payroll
// system's own ADDITIONALNOMINAS element.
QString Receipt12(const QString &extraReceptor = QString(), const QString &dias = QStringLiteral("15.000"))
{
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="UTF-8"?>)"
               R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" xmlns:nomina12="http://www.sat.gob.mx/nomina12")"
               R"( xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="4.0" Fecha="2025-01-15T10:00:00")"
               R"( NoCertificado="00001000000505050505" Total="8123.40" MetodoPago="PUE" LugarExpedicion="37000">)"
               R"(<cfdi:Emisor Rfc="EMP010101AB1" Nombre="EMPRESA"/>)"
               R"(<cfdi:Receptor Rfc="PEGJ800101XY2" Nombre="  JUAN P&amp;REZ  " DomicilioFiscalReceptor="37100" UsoCFDI="CN01" %1/>)"
               R"(<cfdi:Complemento>)"
               R"(<nomina12:Nomina Version="1.2" FechaInicialPago="2025-01-01" FechaFinalPago="2025-01-15" NumDiasPagados="%2">)"
               R"(<nomina12:Emisor RegistroPatronal="Y1234567103"/>)"
               R"(<nomina12:Receptor Curp="PEGJ800101HGTRRN09" NumSeguridadSocial="12345678901" FechaInicioRelLaboral="2020-03-01")"
               R"( TipoRegimen="02" NumEmpleado="0007" Departamento="VENTAS" Puesto="VENDEDOR" PeriodicidadPago="04")"
               R"( TipoJornada="01" SalarioBaseCotApor="350.00" SalarioDiarioIntegrado="365.50"/>)"
               R"(<nomina12:Percepciones><nomina12:Percepcion TipoPercepcion="001" Clave="0001" Concepto="Sueldo" ImporteGravado="100.00" ImporteExento="50.00"/>)"
               R"(<nomina12:Percepcion ImporteExento="20.00" TipoPercepcion="019" Clave="0010" Concepto="Horas extra" ImporteGravado="30.00"/>)"
               R"(<nomina12:Percepcion TipoPercepcion="002" Clave="0002" Concepto="Nada" ImporteGravado="0.00" ImporteExento="0.00"/></nomina12:Percepciones>)"
               R"(<nomina12:Deducciones><nomina12:Deduccion TipoDeduccion="002" Clave="052" Concepto="ISR" Importe="12.34"/>)"
               R"(<nomina12:Deduccion TipoDeduccion="004" Clave="060" Concepto="Cero" Importe="0"/></nomina12:Deducciones>)"
               R"(<nomina12:OtrosPagos><nomina12:OtroPago TipoOtroPago="002" Clave="0100" Concepto="Subsidio" Importe="25.50"/>)"
               R"(<nomina12:OtroPago TipoOtroPago="999" Clave="0101" Concepto="Cero" Importe="0"/></nomina12:OtrosPagos>)"
               R"(</nomina12:Nomina>)"
               R"(<tfd:TimbreFiscalDigital Version="1.1" UUID="6F9619FF-8B86-D011-B42D-00C04FC964FF" FechaTimbrado="2025-01-15T10:05:00")"
               R"( RfcProvCertif="SAT970701NN3" SelloCFD="abcdefghSELLO12345678" NoCertificadoSAT="00001000000504465028" SelloSAT="satseal"/>)"
               R"(</cfdi:Complemento>)"
               R"(<ADDITIONALNOMINAS Period="2" SalaryType="Fijo" TotalPayroll="8123.40"/>)"
               R"(</cfdi:Comprobante>)")
        .arg(extraReceptor, dias);
}

} // namespace

class TestReceiptXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsComplement12ByNameAndAttribute()
    {
        ReceiptXmlValues12 v;
        QVERIFY(ParseReceiptXml(Receipt12(), v));
        // index -> value, as the receipt above carries it
        const std::pair<int, const char *> expected[] = {
            {1, "Y1234567103"}, {3, "EMP010101AB1"}, {4, "0007"}, {5, "JUAN P&REZ"}, {6, "PEGJ800101XY2"},
            {7, "12345678901"}, {8, "02"}, {9, "PEGJ800101HGTRRN09"}, {11, "VENTAS"}, {12, "2"}, {13, "04"},
            {14, "15"}, {16, "VENDEDOR"}, {17, "2025-01-01"}, {18, "2025-01-15"}, {19, "350.00"}, {20, "Fijo"},
            {23, "01"}, {24, "2020-03-01"}, {25, "37000"}, {26, "2025-01-15T10:00:00"}, {27, "abcdefghSELLO12345678"},
            {28, "satseal"}, {29, "6F9619FF-8B86-D011-B42D-00C04FC964FF"}, {30, "00001000000504465028"},
            {31, "2025-01-15T10:05:00"}, {32, "1.1"}, {33, "00001000000505050505"}, {34, "4.0"}, {35, "1.2"},
            {36, "8123.40"}, {39, "365.50"}, {40, ""}, {42, "PUE"}, {44, "8123.40"}, {45, "37100"}, {46, "CN01"},
            {47, "SAT970701NN3"}};
        for (const auto &[index, value] : expected)
            QVERIFY2(v[index] == QString::fromUtf8(value), qPrintable(QStringLiteral("index %1: %2").arg(index).arg(v[index])));
        // Not written by the reader.
        for (int index : {0, 2, 10, 15, 21, 22, 37, 38, 41})
            QVERIFY2(v[index].isEmpty(), qPrintable(QString::number(index)));
    }

    // The stamp's optional Leyenda goes between RfcProvCertif and SelloCFD of its original string.
    void stampLegendInTheOriginalString()
    {
        ReceiptXmlValues12 v;
        QString xml = Receipt12();
        xml.replace(QStringLiteral(" RfcProvCertif=\"SAT970701NN3\""),
                    QStringLiteral(" RfcProvCertif=\"SAT970701NN3\" Leyenda=\"Emitido por el SAT\""));
        QVERIFY(ParseReceiptXml(xml, v));
        QCOMPARE(v[48], QStringLiteral("Emitido por el SAT"));
        QCOMPARE(StampOriginalString(v[32], v[29], v[31], v[47], v[27], v[30], v[48]),
                 QStringLiteral("||1.1|6F9619FF-8B86-D011-B42D-00C04FC964FF|2025-01-15T10:05:00|SAT970701NN3|"
                                "Emitido por el SAT|abcdefghSELLO12345678|00001000000504465028||"));
        ReceiptXmlValues12 w;
        QVERIFY(ParseReceiptXml(Receipt12(), w));
        QVERIFY(w[48].isEmpty());
    }

    void namesInAnyCaseButOnlyTheKnownPrefixes()
    {
        ReceiptXmlValues12 v;
        QString xml = Receipt12();
        xml.replace(QStringLiteral("<cfdi:Receptor Rfc="), QStringLiteral("<CFDI:RECEPTOR xmlns:CFDI=\"http://www.sat.gob.mx/cfd/4\" RFC="));
        QVERIFY(ParseReceiptXml(xml, v));
        QCOMPARE(v[6], QStringLiteral("PEGJ800101XY2"));

        // The stamp under another prefix bound to the same namespace is not the stamp.
        ReceiptXmlValues12 w;
        QString other = Receipt12();
        other.replace(QStringLiteral("tfd:TimbreFiscalDigital"), QStringLiteral("t:TimbreFiscalDigital"));
        other.replace(QStringLiteral("xmlns:tfd="), QStringLiteral("xmlns:t="));
        QVERIFY(ParseReceiptXml(other, w));
        QVERIFY(w[kXmlSealIndex].isEmpty());
        QVERIFY(w[29].isEmpty());
    }

    void paidDaysAsANumber_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");
        QTest::newRow("15.000") << QStringLiteral("NumDiasPagados=\"15.000\"") << QStringLiteral("15");
        QTest::newRow("7.5") << QStringLiteral("NumDiasPagados=\"7.500\"") << QStringLiteral("7.5");
        QTest::newRow("absent") << QString() << QStringLiteral("0");
        QTest::newRow("text") << QStringLiteral("NumDiasPagados=\"x\"") << QStringLiteral("0");
    }
    void paidDaysAsANumber()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        QString xml = Receipt12();
        xml.replace(QStringLiteral("NumDiasPagados=\"15.000\""), attribute);
        ReceiptXmlValues12 v;
        QVERIFY(ParseReceiptXml(xml, v));
        QCOMPARE(v[14], expected);
    }

    void laterElementOverwritesOnlyWhatItCarries()
    {
        QString xml = Receipt12();
        xml.replace(QStringLiteral("</nomina12:Nomina>"),
                    QStringLiteral("</nomina12:Nomina><nomina12:Nomina Version=\"1.2\" FechaInicialPago=\"2025-02-01\"/>"));
        ReceiptXmlValues12 v;
        QVERIFY(ParseReceiptXml(xml, v));
        QCOMPARE(v[17], QStringLiteral("2025-02-01"));
        QCOMPARE(v[18], QStringLiteral("2025-01-15"));
        QCOMPARE(v[14], QStringLiteral("15"));
    }

    void notWellFormedWritesNothing()
    {
        ReceiptXmlValues12 v;
        v[3] = QStringLiteral("before");
        QVERIFY(!ParseReceiptXml(Receipt12().left(400), v));
        QCOMPARE(v[3], QStringLiteral("before"));
        QVERIFY(!XmlIsWellFormed(QString()));
        QVERIFY(!XmlIsWellFormed(QStringLiteral("<a><b></a>")));
    }

    void conceptLinesOfComplement12()
    {
        ReceiptConceptArrays c;
        LoadXmlConcepts(Receipt12(), c);
        // Perceptions, then other payments as perceptions with the amount as exempt; zero lines left out.
        QCOMPARE(int(c.perceptions.size()), 3);
        QCOMPARE(c.perceptions[0].key, QStringLiteral("0001"));
        QCOMPARE(c.perceptions[0].satKey, QStringLiteral("001"));
        QCOMPARE(c.perceptions[0].taxed, Currency::fromUnits(100));
        QCOMPARE(c.perceptions[0].exempt, Currency::fromUnits(50));
        QCOMPARE(c.perceptions[0].total, Currency::fromUnits(150));
        // Exempt written before taxed still adds both.
        QCOMPARE(c.perceptions[1].total, Currency::fromUnits(50));
        QCOMPARE(c.perceptions[2].description, QStringLiteral("Subsidio"));
        QCOMPARE(c.perceptions[2].satKey, QStringLiteral("002"));
        QCOMPARE(c.perceptions[2].taxed, Currency());
        QCOMPARE(c.perceptions[2].total, *Currency::parse(u"25.50"));
        QCOMPARE(int(c.deductions.size()), 1);
        QCOMPARE(c.deductions[0].key, QStringLiteral("052"));
        QCOMPARE(c.deductions[0].amount, *Currency::parse(u"12.34"));
        QVERIFY(c.deductions[0].inKind.isEmpty());
    }

    // One reading gives the texts and the lines the two readers give; a text that is not
    // well-formed, nothing at all.
    void textsAndLinesInOneReading()
    {
        ReceiptXmlValues12 once, texts;
        ReceiptConceptArrays lines, alone;
        lines.deductions.push_back({QStringLiteral("999"), QStringLiteral("before"), QString(), QString(), Currency::fromUnits(1)});
        alone.deductions = lines.deductions;
        QVERIFY(ReadReceiptXml(Receipt12(), once, lines));
        QVERIFY(ParseReceiptXml(Receipt12(), texts));
        LoadXmlConcepts(Receipt12(), alone);
        QCOMPARE(once, texts);
        QCOMPARE(once[29], texts[29]);
        QVERIFY(!once[kXmlSealIndex].isEmpty());
        QCOMPARE(lines.perceptions.size(), alone.perceptions.size());
        QCOMPARE(lines.deductions.size(), alone.deductions.size());
        for (size_t i = 0; i < lines.perceptions.size(); ++i) {
            QCOMPARE(lines.perceptions[i].key, alone.perceptions[i].key);
            QCOMPARE(lines.perceptions[i].description, alone.perceptions[i].description);
            QCOMPARE(lines.perceptions[i].satKey, alone.perceptions[i].satKey);
            QCOMPARE(lines.perceptions[i].total, alone.perceptions[i].total);
        }
        for (size_t i = 0; i < lines.deductions.size(); ++i) {
            QCOMPARE(lines.deductions[i].key, alone.deductions[i].key);
            QCOMPARE(lines.deductions[i].amount, alone.deductions[i].amount);
        }

        ReceiptXmlValues12 v;
        v[3] = QStringLiteral("before");
        ReceiptConceptArrays c;
        QVERIFY(!ReadReceiptXml(Receipt12().left(400), v, c));
        QVERIFY(!ReadReceiptXml(QString(), v, c));
        QCOMPARE(v[3], QStringLiteral("before"));
        QVERIFY(c.perceptions.empty() && c.deductions.empty());
    }

    void leadingAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("12.34") << QStringLiteral("12.3400");
        QTest::newRow("blanks") << QStringLiteral("  7") << QStringLiteral("7.0000");
        QTest::newRow("trailing text") << QStringLiteral("5.5abc") << QStringLiteral("5.5000");
        QTest::newRow("no number") << QStringLiteral("abc") << QStringLiteral("0.0000");
        QTest::newRow("empty") << QString() << QStringLiteral("0.0000");
        QTest::newRow("negative") << QStringLiteral("-3.25") << QStringLiteral("-3.2500");
    }
    void leadingAmount()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LeadingAmount(text).toString(4), expected);
    }

    void complement11ByCaseSensitiveSearch()
    {
        const QString text = QStringLiteral(
            R"(<cfdi:Comprobante version="3.2" fecha="2016-01-15T10:00:00" total="1500.00" noCertificado="111" LugarExpedicion="LEON" metodoDePago="NA">)"
            R"(<cfdi:Emisor rfc="EMP010101AB1"><cfdi:RegimenFiscal Regimen="601"/></cfdi:Emisor>)"
            R"(<cfdi:Receptor rfc="PEGJ800101XY2" nombre="O&apos;NEIL &amp; CO"/>)"
            R"(<nomina:Nomina Version="1.1" RegistroPatronal="Y1" NumEmpleado="7" TipoPuesto="X" Puesto="CAJERO" NumDiasPagados="15"/>)"
            R"(<tfd:TimbreFiscalDigital version="1.0" UUID="U-1" FechaTimbrado="2016-01-15T10:05:00" selloCFD="sello" noCertificadoSAT="222" selloSAT="s2"/>)"
            R"(</cfdi:Comprobante>)");
        ReceiptXmlValues11 v;
        ParseReceiptXml(text, v);
        QCOMPARE(v[2], QStringLiteral("601"));
        QCOMPARE(v[3], QStringLiteral("EMP010101AB1"));
        QCOMPARE(v[5], QStringLiteral("O'NEIL & CO"));   // entities decoded
        QCOMPARE(v[6], QStringLiteral("PEGJ800101XY2"));
        QCOMPARE(v[16], QStringLiteral("CAJERO"));        // not TipoPuesto
        QCOMPARE(v[27], QStringLiteral("sello"));
        QCOMPARE(v[32], QStringLiteral("1.0"));
        QCOMPARE(v[34], QStringLiteral("3.2"));
        QCOMPARE(v[35], QStringLiteral("1.1"));
        QCOMPARE(v[37], QStringLiteral("1500.00"));
        QVERIFY(v[9].isEmpty());   // no CURP attribute
        QVERIFY(v[15].isEmpty());

        // Another letter case, or single quotes, are not found.
        ReceiptXmlValues11 w;
        ParseReceiptXml(QStringLiteral("<x RFC=\"A\" selloCFD='s'/>"), w);
        QVERIFY(w[3].isEmpty());
        QVERIFY(w[kXmlSealIndex].isEmpty());
    }

    void documentTextHasDoubleQuotes()
    {
        // A file read from the folder tree is searched as a DOM writes it: double quotes.
        const QString written = XmlAsWritten(QStringLiteral("<a x='1 &amp; 2'><b selloCFD='s'/></a>"));
        ReceiptXmlValues11 v;
        ParseReceiptXml(written, v);
        QCOMPARE(v[kXmlSealIndex], QStringLiteral("s"));
        QVERIFY(written.contains(QStringLiteral("x=\"1 &amp; 2\"")));
        QVERIFY(XmlAsWritten(QStringLiteral("<a>")).isEmpty());
    }
};

VIRELDO_TEST_MAIN(TestReceiptXml)
#include "tst_receiptxml.moc"
