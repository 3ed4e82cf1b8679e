// The pieces of the 1.1 envelopes that need no database: the complement's concept lines found
// as text, the stamp 1.0 original string and the template block's rows.

#include "Envelope11.h"
#include "EnvelopeTemplate.h"
#include "XlModel.h"

#include <QTest>

class TestEnvelope11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row holds one concept element on its own. The expected amount is the line's taxed part
    // plus its exempt part; for example, 100.50 + 20.25 gives 120.75. A row with zero in both
    // parts expects no line at all, so both counts are zero and the amount and description are
    // empty.
    void conceptLines_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("perceptions");
        QTest::addColumn<int>("deductions");
        QTest::addColumn<QString>("amount");   // total of the line found
        QTest::addColumn<QString>("description");
        // The placeholders take concept, taxed amount and exempt amount. The type and key
        // attributes are fixed so that the key checks in conceptLines hold for every row.
        const QString p = QStringLiteral("<nomina:Percepcion TipoPercepcion=\"001\" Clave=\"001\" Concepto=\"%1\" ImporteGravado=\"%2\" ImporteExento=\"%3\"/>");
        const QString d = QStringLiteral("<nomina:Deduccion TipoDeduccion=\"002\" Clave=\"052\" Concepto=\"%1\" ImporteGravado=\"%2\" ImporteExento=\"%3\"/>");
        QTest::newRow("perception both parts") << p.arg("Sueldo", "100.50", "20.25") << 1 << 0 << "120.75" << "Sueldo";
        QTest::newRow("perception zero") << p.arg("Sueldo", "0.00", "0.00") << 0 << 0 << "" << "";
        QTest::newRow("deduction exempt only") << d.arg("ISR", "0.00", "65.50") << 0 << 1 << "65.5" << "ISR";
        QTest::newRow("deduction taxed only") << d.arg("IMSS", "100.00", "0.00") << 0 << 1 << "100" << "IMSS";
        QTest::newRow("deduction both parts") << d.arg("Otro", "10.00", "5.00") << 0 << 1 << "15" << "Otro";
        QTest::newRow("deduction zero") << d.arg("Otro", "0.00", "0.00") << 0 << 0 << "" << "";
        // The description is expected with &amp; and &quot; already unescaped, so the loader must
        // decode entities rather than copy the attribute text.
        QTest::newRow("entities decoded") << p.arg("Prima &amp; &quot;bono&quot;", "1", "0") << 1 << 0 << "1"
                                          << "Prima & \"bono\"";
        // The plural Percepciones container carries totals but must not become a perception, so
        // only the singular elements count as lines.
        QTest::newRow("container is no line") << QStringLiteral("<nomina:Percepciones TotalGravado=\"5\" TotalExento=\"0\"/>") << 0 << 0
                                              << "" << "";
    }
    void conceptLines()
    {
        QFETCH(QString, element);
        QFETCH(int, perceptions);
        QFETCH(int, deductions);
        QFETCH(QString, amount);
        QFETCH(QString, description);
        ReceiptConceptArrays c;
        // The element is wrapped in a Nomina 1.1 element, as it sits in a receipt, and the text is
        // handed to the loader as a string.
        LoadXmlConcepts11(QStringLiteral("<nomina:Nomina Version=\"1.1\">") + element + QStringLiteral("</nomina:Nomina>"), c);
        QCOMPARE(int(c.perceptions.size()), perceptions);
        QCOMPARE(int(c.deductions.size()), deductions);
        if (perceptions) {
            // Both sides are formatted with two decimals, so the row's "65.5" matches a total of
            // 65.50. The amount is only read when a line is expected.
            QCOMPARE(c.perceptions[0].total.toString(2), QString::number(amount.toDouble(), 'f', 2));
            QCOMPARE(c.perceptions[0].description, description);
            // For a perception, key is compared with 001, which Clave and TipoPercepcion both hold
            // here. For a deduction, satKey must be 002, the TipoDeduccion value, not Clave 052.
            QCOMPARE(c.perceptions[0].key, QStringLiteral("001"));
        }
        if (deductions) {
            QCOMPARE(c.deductions[0].amount.toString(2), QString::number(amount.toDouble(), 'f', 2));
            QCOMPARE(c.deductions[0].description, description);
            QCOMPARE(c.deductions[0].satKey, QStringLiteral("002"));
        }
    }

    void perceptionsBeforeDeductionsInDocumentOrder()
    {
        ReceiptConceptArrays c;
        // Deductions and perceptions are interleaved, with no Nomina wrapper and only one amount
        // attribute on each. Each array must keep the document order of its own kind.
        LoadXmlConcepts11(QStringLiteral("<nomina:Deduccion Clave=\"2\" ImporteExento=\"1\"/><nomina:Percepcion Clave=\"A\" ImporteGravado=\"1\"/>"
                                         "<nomina:Deduccion Clave=\"1\" ImporteGravado=\"3\"/><nomina:Percepcion Clave=\"B\" ImporteExento=\"2\"/>"),
                          c);
        QCOMPARE(int(c.perceptions.size()), 2);
        QCOMPARE(c.perceptions[0].key, QStringLiteral("A"));
        QCOMPARE(c.perceptions[1].key, QStringLiteral("B"));
        QCOMPARE(c.deductions[0].key, QStringLiteral("2"));
        // The deduction keys come out as 2 then 1, their reading order, so the loader must not
        // sort by Clave.
        QCOMPARE(c.deductions[1].key, QStringLiteral("1"));
    }

    void stampOriginalString()
    {
        ReceiptXmlValues11 v;
        // With every entry empty the result is still eight bars: two leading, four separators
        // between five fields, and two trailing.
        QCOMPARE(StampOriginalString10(v), QStringLiteral("||||||||"));
        // The entries are set in a different order from the expected string, which runs 32, 29,
        // 31, 27, 30. The function therefore fixes the field order itself.
        v[32] = QStringLiteral("1.0");
        v[29] = QStringLiteral("AD662D33-6934-459C-A128-BDF0393E0F44");
        v[31] = QStringLiteral("2015-04-01T10:31:16");
        v[27] = QStringLiteral("SelloCFD==");
        v[30] = QStringLiteral("00001000000203285333");
        QCOMPARE(StampOriginalString10(v), QStringLiteral("||1.0|AD662D33-6934-459C-A128-BDF0393E0F44|2015-04-01T10:31:16|SelloCFD==|00001000000203285333||"));
    }

    // Two sizes check that everything from the totals row down moves with conceptRows while the
    // heading block stays put.
    void templateRows_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("14 concept rows") << 14;
        QTest::newRow("10 concept rows") << 10;
    }
    void templateRows()
    {
        QFETCH(int, n);
        XlApplication app;
        XlWorkbook *book = app.addWorkbook();
        // The book must end with two named sheets. The template is written into the second one,
        // the format sheet.
        PrepareEnvelope11Workbook(*book);
        QCOMPARE(book->worksheetsCount(), 2);
        QCOMPARE(book->worksheet(1)->name(), QStringLiteral("Sobre Recibo"));
        QCOMPARE(book->worksheet(2)->name(), QStringLiteral("Sobre Recibo (Formato)"));
        XlWorksheet &ws = *book->worksheet(2);
        WriteEnvelope11Template(ws, {.conceptRows = n, .companyName = QStringLiteral("Empresa Uno"), .issuerRegime = QStringLiteral("General"),
                                     .issuerRfc = QStringLiteral("AAA010101AAA"), .placeOfIssue = QStringLiteral("León")});
        auto text = [&](int r, int c) { return ws.computedValue(r, c).toString(); };
        // Rows 1 to 8 stay; from the totals row on everything moves with n (14: rows 23 to 37).
        const int d = n - 14;
        // The company name is expected upper-cased, and the regime is prefixed with its label.
        QCOMPARE(text(2, 4), QStringLiteral("EMPRESA UNO"));
        QCOMPARE(text(3, 4), QStringLiteral("Reg Fis: General"));
        QCOMPARE(text(3, 10), QStringLiteral("AAA010101AAA"));
        const QStringList titles = {"AgSAT", "Num", "Percepción", "Gravado", "Exento", "Total", "AgSAT", "Num", "Deducción", "Total"};
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(text(8, c), titles[c - 1]);
        QCOMPARE(text(23 + d, 1), QStringLiteral("Total Percepciones"));
        QCOMPARE(text(23 + d, 7), QStringLiteral("Total Deducciones"));
        QCOMPARE(text(24 + d, 1), QStringLiteral("Lugar de Expedición: León"));
        QCOMPARE(text(24 + d, 7), QStringLiteral("Neto a Pagar"));
        QCOMPARE(text(26 + d, 1), QStringLiteral("Sello Digital del CFDI"));
        QCOMPARE(text(27 + d, 1), QStringLiteral("Sello del SAT"));
        QCOMPARE(text(28 + d, 1), QStringLiteral("Cadena Original"));
        QCOMPARE(text(29 + d, 5), QStringLiteral("Serie del Certificado del Emisor:"));
        QCOMPARE(text(30 + d, 5), QStringLiteral("Folio Fiscal UUID: "));
        QCOMPARE(text(31 + d, 5), QStringLiteral("Serie del Certificado del SAT:"));
        QCOMPARE(text(32 + d, 5), QStringLiteral("Fecha y Hora de Certificación:"));
        QVERIFY(text(33 + d, 5).startsWith(QStringLiteral("Recibí de la empresa arriba mencionada")));
        QCOMPARE(text(36 + d, 4), QStringLiteral("Este documento es una representación impresa de un CFDI"));
        QCOMPARE(text(37 + d, 7), QStringLiteral("Firma del Empleado"));
        // Zero shows blank in the taxed and exempt columns, 0.00 in the totals.
        QCOMPARE(ws.cells(9, 4).numberFormat(), QStringLiteral("#,##0.00_ ;[RED](#,##0.00);\\ "));
        // Unlike the taxed and exempt columns, whose zero section prints an escaped blank, the
        // totals column repeats the positive format for zero.
        QCOMPARE(ws.cells(9, 6).numberFormat(), QStringLiteral("#,##0.00_ ;[RED](#,##0.00);#,##0.00_ "));
        // Like the text rows, the coloured net row and the taller original-string row shift by d.
        QCOMPARE(ws.cells(24 + d, 7).interior().colorIndex(), 15);
        QCOMPARE(ws.rows(28 + d).rowHeight(), 28.0);
    }
};

VIRELDO_TEST_MAIN(TestEnvelope11)
#include "tst_envelope11.moc"
