// The labelled texts of an envelope, from the receipt's XML or from its payroll row.

#include "EnvelopeComposition.h"

#include <QTest>

namespace {

// One payroll row shared by the tests. No birth date and no re-entry date are set, so the texts
// built from those fields show the no-date value 1899-12-30.
EnvelopeReceiptRow Row()
{
    EnvelopeReceiptRow r;
    r.regPat = QStringLiteral("Y1234567103");
    r.codEmp = QStringLiteral("0007");
    r.nomLarg = QStringLiteral("PEREZ GOMEZ JUAN");
    // The blanks around the letters are expected to be trimmed in the composed RFC.
    r.rfc = QStringLiteral(" PEGJ ");
    r.homoclave = QStringLiteral("XY2");
    r.numSegSoc = QStringLiteral("12345678901");
    r.regEmp = QStringLiteral("02");
    r.dscRegEmp = QStringLiteral("Sueldos");
    r.curpi = QStringLiteral("PEGJ");
    r.curpf = QStringLiteral("HGTRRN09");
    r.formPag = QStringLiteral("03");
    r.dscFormPag = QStringLiteral("Transferencia electrónica de fondos");
    r.dscDepto = QStringLiteral("VENTAS");
    // The position is stored in lower case and expected upper-cased after "Pue:".
    r.dscPuesto = QStringLiteral("vendedor");
    r.baseCotIMSS = QStringLiteral("V");
    r.dscTurno = QStringLiteral("MATUTINO");
    // State R without a re-entry date is what makes "Fec Ult Ing" print 1899-12-30.
    r.edoEmp = QStringLiteral("R");
    r.cpEmp = QStringLiteral("37100");
    r.fecInPer = QDate(2025, 1, 1);
    r.fecFiPer = QDate(2025, 1, 15);
    r.fecA = QDate(2020, 3, 1);
    r.numPer = 2;
    r.diasPagPer = 15;
    r.diasSeptPer = 0;
    r.diasTrab = 13;
    r.diasSept = 2;
    r.faltas = 0.5;
    r.horasDia = 8;
    r.horasHE2 = 2;
    // The fraction is read as minutes: 2 hours plus 30/60 gives "HE2:  2.5".
    r.minutosHE2 = 0.30;
    r.sueldoDia = *Currency::parse(u"300");
    r.sueldoV = *Currency::parse(u"1234.5");
    r.sueldoBL = *Currency::parse(u"0");
    // This amount is printed only when the context's extNum5 flag is on, as "vales: 1,500.00" in
    // fromTheXml. With the flag off, as in fromPayrollData, entry 41 stays empty.
    r.extNum5 = 1500;
    return r;
}

} // namespace

class TestEnvelopeComposition : public QObject
{
    Q_OBJECT

    SATCatalogList regimes{3}, periodicities{2}, days{2};
    // Filled once in initTestCase; a slot that needs other settings copies it instead of changing
    // it.
    EnvelopeContext cx;

private Q_SLOTS:
    void initTestCase()
    {
        regimes.add(QStringLiteral("02"), QStringLiteral("Sueldos"));
        periodicities.add(QStringLiteral("04"), QStringLiteral("Quincenal"));
        days.add(QStringLiteral("01"), QStringLiteral("Diurna"));
        cx.issuerRfc = QStringLiteral("EMP010101AB1");
        cx.issuerPostalCode = QStringLiteral("37000");
        cx.periodTypeName = QStringLiteral("Quincenal");
        cx.regimes = &regimes;
        cx.periodicities = &periodicities;
        cx.workingDays = &days;
    }

    void fromPayrollData()
    {
        // false makes the composer take the payroll row. Only entries 12 and 20 are set
        // beforehand, and both are expected back with a label prefixed.
        ReceiptXmlValues12 v;
        v[12] = QStringLiteral("2");
        v[20] = QStringLiteral("Variable");
        ComposeEnvelopeTexts(v, false, Row(), cx);
        // The employer registration is split 3-5-2-1 with dashes.
        QCOMPARE(v[1], QStringLiteral("Reg Pat:  Y12-34567-10-3"));
        QCOMPARE(v[3], QStringLiteral("EMP010101AB1"));
        // No birth date: the no-date value 1899-12-30 as yymmdd.
        QCOMPARE(v[6], QStringLiteral("RFC:  PEGJ991230XY2"));
        // The social security number is grouped 2-2-2-4-1.
        QCOMPARE(v[7], QStringLiteral("Afil IMSS:  12-34-56-7890-1"));
        QCOMPARE(v[8], QStringLiteral("Reg: 02 Sueldos"));
        QCOMPARE(v[10], QStringLiteral("FPE: 03 Transferencia elect"));   // 27 characters
        QCOMPARE(v[12], QStringLiteral("Periodo: #2"));
        QCOMPARE(v[13], QStringLiteral("Quincenal"));
        QCOMPARE(v[14], QStringLiteral("Días:  15"));
        QCOMPARE(v[15], QStringLiteral("HE2:  2.5"));
        QCOMPARE(v[16], QStringLiteral("Pue: VENDEDOR"));
        QCOMPARE(v[17], QStringLiteral("2025-01-01"));
        // Variable salary as SBCA; no integrated salary: SDI shows the daily salary.
        QCOMPARE(v[19], QStringLiteral("SD: 300.00    SDI: 300.00    SBCA: 1,234.50"));
        QCOMPARE(v[20], QStringLiteral("Tipo Salario: Variable"));
        QCOMPARE(v[21], QStringLiteral("Hrs x Día: 8"));
        QCOMPARE(v[22], QStringLiteral("HE3:  0"));
        QCOMPARE(v[23], QStringLiteral("Jornada: MATUTINO"));
        // Re-entered without a re-entry date.
        QCOMPARE(v[24], QStringLiteral("Fec Ult Ing: 1899-12-30"));
        // Exactly twenty blanks separate the issuer and receiver postal codes.
        QCOMPARE(v[25], QStringLiteral("CP Emisor: 37000") + QString(20, QLatin1Char(' ')) + QStringLiteral("CP Recep: 37100"));
        QCOMPARE(v[26], QStringLiteral("Fecha y Hora Emisión:  ? ? ?"));
        QCOMPARE(v[37], QStringLiteral("DT: 15"));
        QCOMPARE(v[38], QStringLiteral("Fal: 0.5"));
        // Entries 40 and 41 stay empty because no payment method is present and extNum5 is off.
        QVERIFY(v[40].isEmpty());
        QVERIFY(v[41].isEmpty());
        QCOMPARE(v[46], QStringLiteral("Uso CFDI: CN01 Nómina"));
    }

    // true makes the composer take XML values. Keys already in the entries are expanded from the
    // catalogues where found, and kept where not.
    void fromTheXml()
    {
        ReceiptXmlValues12 v;
        v[8] = QStringLiteral("02");
        v[13] = QStringLiteral("04");
        v[23] = QStringLiteral("09");
        v[39] = QStringLiteral("365.5");
        v[19] = QStringLiteral("350");
        v[46] = QStringLiteral("cn01");
        v[42] = QStringLiteral("PUE");
        v[6] = QStringLiteral("PEGJ800101XY2");
        EnvelopeContext withTitle = cx;
        withTitle.extNum5 = true;
        withTitle.extNum5Title = QStringLiteral("vales");
        ComposeEnvelopeTexts(v, true, Row(), withTitle);
        QCOMPARE(v[6], QStringLiteral("RFC:  PEGJ800101XY2"));   // kept
        QCOMPARE(v[8], QStringLiteral("Reg: 02 Sueldos"));
        QCOMPARE(v[13], QStringLiteral("Quincenal"));
        QCOMPARE(v[23], QStringLiteral("Jornada: 09"));            // not in the catalogue: the key alone
        // Here SD comes from the row, SDI from entry 39 and SBCA from entry 19. Each is
        // reformatted with two decimals, so 365.5 becomes 365.50.
        QCOMPARE(v[19], QStringLiteral("SD: 300.00    SDI: 365.50    SBCA: 350.00"));
        QCOMPARE(v[25].right(15), QStringLiteral("CP Recep: 37100"));   // no receiver postal code in the XML
        QCOMPARE(v[40], QStringLiteral("MP: PUE"));
        QCOMPARE(v[41], QStringLiteral("vales: 1,500.00"));
        // The XML key "cn01" is upper-cased, and this path joins it to its description with two
        // blanks instead of one.
        QCOMPARE(v[46], QStringLiteral("Uso CFDI: CN01  Nómina"));
    }

    void paymentMethod_data()
    {
        // Entry 40 holds the older method and entry 42 the newer. The older one wins when both are
        // present, and the text is empty when neither is.
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QString>("text");
        QTest::newRow("older only") << "NA" << "" << "MP: NA";
        QTest::newRow("newer only") << "" << "PUE" << "MP: PUE";
        QTest::newRow("both") << "NA" << "PUE" << "MP: NA";
        QTest::newRow("neither") << "" << "" << "";
    }
    void paymentMethod()
    {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        QFETCH(QString, text);
        ReceiptXmlValues12 v;
        v[40] = older;
        v[42] = newer;
        ComposeEnvelopeTexts(v, true, Row(), cx);
        QCOMPARE(v[40], text);
    }

    // Entry 44 gives the net amount only while entry 36 is empty; once 36 holds 8000, it takes
    // precedence.
    void netFallsBackToTheReceiptTotal()
    {
        ReceiptXmlValues12 v;
        v[44] = QStringLiteral("8123.40");
        QCOMPARE(ReceiptNetAmount(v), *Currency::parse(u"8123.40"));
        v[36] = QStringLiteral("8000");
        QCOMPARE(ReceiptNetAmount(v), Currency::fromUnits(8000));
    }

    // An RFC is four letters (three for a company), the date as yymmdd and a three-character
    // homoclave: 13 characters for a person, 12 for a company. The date is added only when
    // the letters column does not hold it already.
    void issuerRfc_data()
    {
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<QString>("homoclave");
        QTest::addColumn<QString>("expected");
        QTest::newRow("company letters") << "MBA" << "K75" << "MBA980312K75";
        QTest::newRow("company letters and date") << "MBA980312" << "K75" << "MBA980312K75";
        QTest::newRow("company, whole") << " MBA980312K75 " << "K75" << "MBA980312K75";
        QTest::newRow("person letters") << "RUTC" << "AB1" << "RUTC980312AB1";
        QTest::newRow("person letters and date") << "RUTC980312" << "AB1" << "RUTC980312AB1";
        QTest::newRow("person, whole") << "RUTC980312AB1" << "AB1" << "RUTC980312AB1";
        QTest::newRow("empty") << "" << "" << "980312";
    }
    void issuerRfc()
    {
        QFETCH(QString, rfc);
        QFETCH(QString, homoclave);
        QFETCH(QString, expected);
        // The date 1998-03-12 supplies 980312 only when the letters lack it. Surrounding blanks
        // are trimmed, and empty inputs give the date alone.
        QCOMPARE(IssuerRfc(rfc, QDate(1998, 3, 12), homoclave), expected);
    }
};

VIRELDO_TEST_MAIN(TestEnvelopeComposition)
#include "tst_envelopecomposition.moc"
