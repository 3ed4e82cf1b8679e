// Envelope blocks written on the output sheet from the template block.

#include "EnvelopeRun.h"
#include "EnvelopeTemplate.h"
#include "EnvelopeWriter.h"
#include "PrintedPages.h"
#include "XlModel.h"
#include "XlPageModel.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kUuid = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

ReceiptXmlValues12 Texts(bool withFolio)
{
    ReceiptXmlValues12 v;
    for (int i = 1; i < int(v.size()); ++i)
        v[i] = QStringLiteral("V%1").arg(i);
    v[3] = QStringLiteral("AAA010101AAA");
    v[6] = QStringLiteral("RFC:  XAXX010101000");
    v[29] = withFolio ? kUuid : QString();
    v[32] = QStringLiteral("1.1");
    v[34] = QStringLiteral("4.0");
    v[44] = QStringLiteral("1234.5");
    v[41].clear();
    return v;
}

} // namespace

class TestEnvelopeWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A block that fails to write asks "¿Reintentar?": Yes writes it again, No stops with
    // what was written kept (the caller marks the set partial).
    void writeErrorAsksToRetry_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("attempts");
        QTest::newRow("written at once") << 0 << QList<bool>{} << true << 1;
        QTest::newRow("yes twice, then written") << 2 << QList<bool>{true, true} << true << 3;
        QTest::newRow("no keeps what was written") << 1 << QList<bool>{false} << false << 1;
        QTest::newRow("yes, then no") << 3 << QList<bool>{true, false} << false << 2;
    }
    void writeErrorAsksToRetry()
    {
        QFETCH(int, failures);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, written);
        QFETCH(int, attempts);
        int tried = 0;
        QStringList asked;
        const bool ok = WriteBlockOrAsk(
            [&] {
                if (++tried <= failures)
                    throw std::runtime_error("Disco lleno");
            },
            [&](const QString &error) {
                asked << error;
                return answers.value(asked.size() - 1, false);
            });
        QCOMPARE(ok, written);
        QCOMPARE(tried, attempts);
        QCOMPARE(asked.size(), qMin(failures, int(answers.size())));
        for (const QString &e : asked)
            QCOMPARE(e, QStringLiteral("Disco lleno"));
    }

    void writeErrorWithoutAQuestionStops()
    {
        int tried = 0;
        QVERIFY(!WriteBlockOrAsk([&] { ++tried; throw std::runtime_error("x"); }, {}));
        QCOMPARE(tried, 1);
    }

    void blocksTotalsAndPages()
    {
        XlApplication app;
        XlWorkbook book(&app, 2);
        PrepareEnvelopeWorkbook(book);
        EnvelopeTemplateInputs in;
        in.conceptRows = 14;
        WriteEnvelopeTemplate(*book.worksheet(2), in);
        XlWorksheet &out = *book.worksheet(1);
        EnvelopeWriter w(out, *book.worksheet(2), 14);

        // 20 perceptions (the third paid in kind) and 5 deductions: two blocks.
        ReceiptConceptArrays c;
        for (int i = 1; i <= 20; ++i)
            c.perceptions.push_back({QString::number(i), QStringLiteral("P%1").arg(i), i == 3 ? QStringLiteral("*") : QString(),
                                     QStringLiteral("001"), Currency::fromUnits(i), Currency::fromUnits(1), Currency::fromUnits(i + 1)});
        for (int i = 1; i <= 5; ++i)
            c.deductions.push_back({QString::number(50 + i), i == 2 ? QStringLiteral("PRESTAMO|3/10|1500.5") : QStringLiteral("D%1").arg(i),
                                    QString(), QStringLiteral("004"), Currency::fromUnits(10)});
        const ReceiptXmlValues12 v = Texts(true);
        EnvelopeBlock b{.block = 1, .blocks = 2, .texts = &v, .concepts = &c, .net = *Currency::parse(u"1234.5"), .xmlRead = true,
                        .documentState = 4, .consecutive = QStringLiteral("0007")};
        w.write(b);
        // T = 23 in block 1 (rows 1 to 40).
        QCOMPARE(out.cells(1, 10).text(), QStringLiteral("**CANCELADO**   CFDI   0007 (1/2)"));
        // The whole merged company band D:I takes the colour, its first cell included.
        for (int col = 4; col <= 9; ++col)
            QCOMPARE(out.cells(1, col).interior().colorIndex(), 17);
        QVERIFY(out.cells(1, 10).shrinkToFit());   // the title fits J:K, its mark whole
        QCOMPARE(out.cells(23, 6).text(), QStringLiteral("...en (2/2)"));
        QCOMPARE(out.cells(24, 11).text(), QStringLiteral("...en (2/2)"));
        QCOMPARE(out.cells(10, 9).text(), QStringLiteral("PRESTAMO  [3/10]"));
        QCOMPARE(out.cells(10, 10).value().toDouble(), 1500.5);
        QCOMPARE(out.cells(6, 4).text(), QStringLiteral("V12 V13"));
        QCOMPARE(out.cells(6, 10).text(), QStringLiteral("V17 - V18"));
        QCOMPARE(out.cells(7, 10).text(), QStringLiteral("V24"));
        QCOMPARE(w.outputPosition(), 40);

        b.block = 2;
        w.write(b);
        // Block 2 at rows 41 to 80: formulas over both blocks less the in-kind line.
        QCOMPARE(out.cells(41, 10).text(), QStringLiteral("**CANCELADO**   CFDI   0007 (2/2)"));
        QCOMPARE(out.cells(63, 4).formula(), QStringLiteral("=SUM(D9:D22)+SUM(D49:D62)-D11"));
        QCOMPARE(out.cells(63, 4).value().toDouble(), 210.0 - 3);      // 1 + ... + 20, less line 3
        QCOMPARE(out.cells(63, 6).value().toDouble(), 230.0 - 4);
        QCOMPARE(out.cells(63, 11).value().toDouble(), 50.0);
        QCOMPARE(out.cells(64, 11).value().toDouble(), 1234.5);
        QCOMPARE(out.cells(65, 4).text(), QStringLiteral("* UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS 50/100 M.N. *"));
        QCOMPARE(out.cells(49, 1).text(), QStringLiteral("001"));     // line 15 on block 2
        QVERIFY(out.cells(49, 7).text().isEmpty());                   // no sixth deduction
        QCOMPARE(out.cells(68, 3).text(), QStringLiteral("||1.1|") + kUuid + QStringLiteral("|V31|V47|V48|V27|V30||"));   // with its Leyenda
        QCOMPARE(int(out.pictures().size()), 2);                       // one QR per block
        QCOMPARE(out.pictures()[1].row, 70);                           // C(T+7) of block 2

        // The second block of the page: the third starts the next printed page.
        ReceiptConceptArrays one;
        one.perceptions.push_back({QStringLiteral("1"), QStringLiteral("Sueldo"), QString(), QStringLiteral("001"),
                                   Currency::fromUnits(5), Currency(), Currency::fromUnits(5)});
        const ReceiptXmlValues12 noFolio = Texts(false);
        EnvelopeBlock third{.texts = &noFolio, .concepts = &one, .net = Currency::fromUnits(5), .consecutive = QStringLiteral("0008")};
        const int start = w.outputPosition() + 1;
        w.write(third);
        const std::vector<int> breaks = xlPageBreakRows(out);
        QVERIFY(!breaks.empty());
        QCOMPARE(breaks.front(), start);
        QCOMPARE(out.cells(start, 10).text(), QStringLiteral("Recibo   0008 (1/1)"));
        QCOMPARE(out.cells(start, 4).interior().colorIndex(), 3);
        QCOMPARE(out.cells(start, 9).interior().colorIndex(), 3);
        // The page starts by a break set by hand, not only by the page model.
        QCOMPARE(out.hPageBreaks().manualCount(), 1);
        QCOMPARE(out.hPageBreaks().location(1), start);
        QVERIFY(out.cells(start + 23 + 12, 4).text().isEmpty());      // legend removed
        QCOMPARE(int(out.pictures().size()), 2);                       // no folio, no QR

        // Printed by LibreOffice: the cancelled receipt's title whole and its band in colour 17
        // (#9999FF) on page 1, the band of the receipt printed from the payroll data red on page 2.
        if (!PrintedWorkbook::available())
            QSKIP("LibreOffice or poppler-utils missing");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sobres.xlsx"));
        book.saveAs(path);
        PrintedWorkbook printed;
        QVERIFY2(printed.print(path, dir.path()), qPrintable(printed.error));
        QVERIFY(printed.pages.size() >= 2);
        // (the shrunk title's blanks come out as one)
        QVERIFY2(printed.pages[0].simplified().contains(QStringLiteral("**CANCELADO** CFDI 0007 (1/2)")), qPrintable(printed.pages[0]));
        QVERIFY2(printed.pages[1].simplified().contains(QStringLiteral("Recibo 0008 (1/1)")), qPrintable(printed.pages[1]));
        const QImage first = printed.page(1), second = printed.page(2);
        QVERIFY(PrintedWorkbook::pixelsOf(first, qRgb(0x99, 0x99, 0xFF)) > 200);
        QCOMPARE(PrintedWorkbook::pixelsOf(first, qRgb(0xFF, 0, 0)), 0);
        QVERIFY(PrintedWorkbook::pixelsOf(second, qRgb(0xFF, 0, 0)) > 200);
    }

    // More envelopes than one sheet's 1,048,576 rows hold go on in a further sheet named after
    // the first and printed as it is (page setup, columns); none is lost and none is cut.
    void envelopesPastOneSheetGoOnAFurtherSheet()
    {
        XlApplication app;
        XlWorkbook book(&app, 2);
        PrepareEnvelopeWorkbook(book);
        EnvelopeTemplateInputs in;
        in.conceptRows = 10;
        WriteEnvelopeTemplate(*book.worksheet(2), in);
        XlWorksheet &out = *book.worksheet(1);
        const QString formatName = book.worksheet(2)->name();
        EnvelopeWriter w(out, *book.worksheet(2), 10);
        ReceiptConceptArrays c;
        c.perceptions.push_back({QStringLiteral("1"), QStringLiteral("Sueldo"), QString(), QStringLiteral("001"),
                                 Currency::fromUnits(100), Currency(), Currency::fromUnits(100)});
        const ReceiptXmlValues12 v = Texts(false);
        int written = 0;
        // A sheet holds about 27,000 of these; the bound only keeps a broken writer from looping.
        while (book.worksheetsCount() < 3 && written < 60000) {
            EnvelopeBlock b{.block = 1, .blocks = 1, .texts = &v, .concepts = &c, .net = Currency::fromUnits(100),
                            .consecutive = QString::number(++written)};
            w.write(b);
        }
        QCOMPARE(book.worksheetsCount(), 3);
        XlWorksheet &next = *book.worksheet(2);
        QCOMPARE(next.name(), QStringLiteral("Sobre Recibo (2)"));
        QCOMPARE(book.worksheet(3)->name(), formatName);
        // Every envelope once, in order: its title row holds "Recibo   <number> (1/1)".
        int found = 0;
        for (XlWorksheet *ws : {&out, &next})
            for (int r = 1, last = ws->usedArea().r2; r <= last; ++r)
                if (const XlCell *cell = ws->cellAt(r, 10); cell && cell->text().startsWith(QLatin1String("Recibo")))
                    QCOMPARE(cell->text(), QStringLiteral("Recibo   %1 (1/1)").arg(++found));
        QCOMPARE(found, written);
        QCOMPARE(next.cellAt(1, 10)->text(), QStringLiteral("Recibo   %1 (1/1)").arg(written));
        QVERIFY(out.usedArea().r2 <= 1048576);
        // Printed alike: margins, zoom, column widths.
        QCOMPARE(next.pageSetup().zoom, out.pageSetup().zoom);
        QCOMPARE(next.pageSetup().topMargin, out.pageSetup().topMargin);
        QCOMPARE(next.pageSetup().leftMargin, out.pageSetup().leftMargin);
        for (int col = 1; col <= 11; ++col)
            QCOMPARE(next.columns(col).columnWidth(), out.columns(col).columnWidth());
    }
};

VIRELDO_TEST_MAIN(TestEnvelopeWriter)
#include "tst_envelopewriter.moc"
