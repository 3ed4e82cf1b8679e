// The envelope workbook and its template block.

#include "DemoCompany.h"
#include "EnvelopeTemplate.h"
#include "ReceiptQr.h"
#include "XlModel.h"
#include "XlWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

class TestEnvelopeTemplate : public QObject
{
    Q_OBJECT

    static EnvelopeTemplateInputs Inputs(int n)
    {
        EnvelopeTemplateInputs in;
        in.conceptRows = n;
        in.companyName = QStringLiteral("Metalúrgica del Bajío");
        in.issuerRegimeKey = QStringLiteral("601");
        in.issuerRegimeDescription = QStringLiteral("General de Ley Personas Morales");
        in.issuerRfc = QStringLiteral("MBA180101AB1");
        in.issuerPostalCode = QStringLiteral("37000");
        in.receiverRegimeKey = QStringLiteral("605");
        in.receiverRegimeDescription = QStringLiteral("Sueldos y Salarios");
        return in;
    }

private Q_SLOTS:
    void twoSheets_data()
    {
        QTest::addColumn<int>("sheets");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    void twoSheets()
    {
        QFETCH(int, sheets);
        XlApplication app;
        XlWorkbook book(&app, sheets);
        PrepareEnvelopeWorkbook(book);
        QCOMPARE(book.worksheetsCount(), 2);
        QCOMPARE(book.worksheet(1)->name(), QStringLiteral("Sobre Recibo"));
        QCOMPARE(book.worksheet(2)->name(), QStringLiteral("Sobre Recibo (Formato)"));
        for (int i = 1; i <= 2; ++i) {
            XlWorksheet *ws = book.worksheet(i);
            QCOMPARE(ws->pageSetup().zoom, 84);
            QCOMPARE(qRound(ws->pageSetup().topMargin * 100), 2268);   // 0.8 cm in points
            QCOMPARE(ws->columns(3).columnWidth(), 22.0);
            QCOMPARE(ws->columns(11).columnWidth(), 11.0);
            QCOMPARE(ws->cells(40, 2).numberFormat(), QStringLiteral("@"));
            QCOMPARE(ws->cells(40, 2).rowHeight(), 12.5);
        }
    }

    void blockGeometry_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("totals");
        QTest::addColumn<int>("height");
        QTest::newRow("10") << 10 << 19 << 36;
        QTest::newRow("14") << 14 << 23 << 40;
    }
    void blockGeometry()
    {
        QFETCH(int, n);
        QFETCH(int, totals);
        QFETCH(int, height);
        QCOMPARE(EnvelopeTotalsRow(n), totals);
        QCOMPARE(EnvelopeBlockRows(n), height);
        XlApplication app;
        XlWorkbook book(&app, 2);
        PrepareEnvelopeWorkbook(book);
        XlWorksheet &ws = *book.worksheet(2);
        WriteEnvelopeTemplate(ws, Inputs(n));
        const int T = totals;
        QCOMPARE(ws.cells(1, 4).text(), QStringLiteral("METALÚRGICA DEL BAJÍO"));
        QCOMPARE(ws.cells(2, 4).text(), QStringLiteral("Reg Emisor:  601 General de Ley Personas Morales"));
        QCOMPARE(ws.cells(3, 10).text(), QStringLiteral("RFC:  MBA180101AB1"));
        QCOMPARE(ws.cells(8, 9).text(), QStringLiteral("Deducción"));
        QCOMPARE(ws.cells(T, 1).mergeArea().address(false), QStringLiteral("A%1:C%1").arg(T));
        QCOMPARE(ws.cells(T, 7).text(), QStringLiteral("Total Deducciones"));
        QCOMPARE(ws.cells(T + 1, 1).text(), QStringLiteral("CP Emisor: 37000"));
        QCOMPARE(ws.cells(T + 1, 7).text(), QStringLiteral("Neto a Pagar"));
        QCOMPARE(ws.cells(T + 1, 7).interior().colorIndex(), 15);
        QCOMPARE(ws.cells(T + 5, 1).text(), QStringLiteral("Cadena Original"));
        QCOMPARE(ws.cells(T + 7, 5).text(), QStringLiteral("Folio Fiscal UUID: "));
        QCOMPARE(ws.cells(T + 10, 5).mergeArea().address(false), QStringLiteral("E%1:K%2").arg(T + 10).arg(T + 12));
        QCOMPARE(ws.cells(T + 14, 7).text(), QStringLiteral("Firma del Empleado"));
        QCOMPARE(ws.cells(T + 13, 7).borders(Xl::EdgeBottom).lineStyle(), Xl::Continuous);
        // Heights: concept rows to the net 10, seals 18, 18, 28, certificate rows 10, the rest 12.5.
        QCOMPARE(ws.cells(9, 1).rowHeight(), 10.0);
        QCOMPARE(ws.cells(T + 1, 1).rowHeight(), 10.0);
        QCOMPARE(ws.cells(T + 2, 1).rowHeight(), 12.5);
        QCOMPARE(ws.cells(T + 4, 1).rowHeight(), 18.0);
        QCOMPARE(ws.cells(T + 5, 1).rowHeight(), 28.0);
        QCOMPARE(ws.cells(T + 14, 1).rowHeight(), 10.0);
        // A zero amount: blank in the taxed and exempt columns, 0.00 in the totals.
        ws.cells(9, 4).setValue(XlValue(0.0));
        ws.cells(9, 6).setValue(XlValue(0.0));
        ws.cells(9, 11).setValue(XlValue(1234.5));
        QCOMPARE(ws.cells(9, 4).text().trimmed(), QString());
        QCOMPARE(ws.cells(9, 6).text().trimmed(), QStringLiteral("0.00"));
        QCOMPARE(ws.cells(9, 11).text().trimmed(), QStringLiteral("1,234.50"));
        QCOMPARE(ws.cells(5, 3).mergeArea().address(false), QStringLiteral("C5:F5"));
    }

    // The template block set down as prepared rows leaves the output sheet as copying its area
    // as a range does, rows already there included (the spacer rows a page break leaves).
    void blockCopiedAsARange()
    {
        XlApplication app;
        XlWorkbook book(&app, 3);
        XlWorksheet &format = *book.worksheet(1), &prepared = *book.worksheet(2), &copied = *book.worksheet(3);
        format.cells(1, 1).setValue(XlValue(QStringLiteral("Nombre")));
        format.cells(1, 3).setValue(XlValue(2.5));
        format.cells(1, 3).font().setBold(true);
        format.range(format.cells(2, 1), format.cells(2, 4)).merge();
        format.cells(2, 1).setValue(XlValue(QStringLiteral("Empresa")));
        format.rows(3).setRowHeight(10);
        format.cells(4, 2).interior().setColorIndex(15);
        format.rows(5).setRowHeight(4);   // a spacer row, nothing in it
        const auto mark = [](XlWorksheet &ws, int row) {
            // What an earlier envelope left at and past the rows the next block covers.
            ws.cells(row, 1).setValue(XlValue(QStringLiteral("viejo")));
            ws.cells(row, 12).setValue(XlValue(7.0));
            ws.rows(row + 1).setRowHeight(30);
            ws.cells(row + 6, 2).setValue(XlValue(QStringLiteral("debajo")));
        };
        EnvelopeBlockCopy block(prepared, format, 5);
        for (XlWorksheet *ws : {&prepared, &copied})
            mark(*ws, 8);
        for (int row : {1, 7, 30}) {
            block.copy(row);
            copied.copyArea(format, {1, 1, 5, Xl::MaxCols}, row, 1);
        }

        QCOMPARE(prepared.rowData().size(), copied.rowData().size());
        for (size_t r = 0; r < copied.rowData().size(); ++r) {
            const XlRowData &a = prepared.rowData()[r], &b = copied.rowData()[r];
            QCOMPARE(a.height, b.height);
            QCOMPARE(a.hidden, b.hidden);
            QCOMPARE(a.hasStyle, b.hasStyle);
            QCOMPARE(a.style, b.style);
            QCOMPARE(a.cells.size(), b.cells.size());
            for (size_t c = 0; c < b.cells.size(); ++c) {
                QCOMPARE(a.cells[c].used, b.cells[c].used);
                QCOMPARE(a.cells[c].style, b.cells[c].style);
                QCOMPARE(a.cells[c].value().toString(), b.cells[c].value().toString());
            }
        }
        QCOMPARE(prepared.merges().size(), copied.merges().size());
        for (size_t i = 0; i < copied.merges().size(); ++i)
            QVERIFY(prepared.merges()[i] == copied.merges()[i]);
        // The block's own rows: the old texts of row 8 gone, its height the template's.
        QCOMPARE(prepared.cells(8, 1).value().toString(), QStringLiteral("Empresa"));
        QVERIFY(prepared.cells(8, 12).value().isEmpty());
        QCOMPARE(prepared.rows(9).rowHeight(), 10.0);
        QCOMPARE(prepared.cells(14, 2).value().toString(), QStringLiteral("debajo"));
    }

    void extraFieldSplitsRowFive()
    {
        XlApplication app;
        XlWorkbook book(&app, 2);
        PrepareEnvelopeWorkbook(book);
        EnvelopeTemplateInputs in = Inputs(12);
        in.extNum5 = true;
        WriteEnvelopeTemplate(*book.worksheet(2), in);
        QCOMPARE(book.worksheet(2)->cells(5, 3).mergeArea().address(false), QStringLiteral("C5:D5"));
        QCOMPARE(book.worksheet(2)->cells(5, 5).mergeArea().address(false), QStringLiteral("E5:F5"));
    }

    void logo()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("Logo.PNG"));
        QFile f(png);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QrCodePng("logo"));
        f.close();
        const QString notPicture = dir.filePath(QStringLiteral("logo.jpg"));
        QFile g(notPicture);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("not a picture");
        g.close();
        const QStringList paths{png, notPicture, dir.filePath(QStringLiteral("missing.jpg")), QString()};
        for (const QString &path : paths) {
            XlApplication app;
            XlWorkbook book(&app, 2);
            PrepareEnvelopeWorkbook(book);
            EnvelopeTemplateInputs in = Inputs(14);
            in.logoPath = path;
            WriteEnvelopeTemplate(*book.worksheet(2), in);
            QCOMPARE(int(book.worksheet(2)->pictures().size()), path == png ? 1 : 0);
        }
    }

    void savedAndReadBack()
    {
        QTemporaryDir dir;
        XlApplication app;
        XlWorkbook book(&app, 1);
        PrepareEnvelopeWorkbook(book);
        WriteEnvelopeTemplate(*book.worksheet(2), Inputs(10));
        const QString path = dir.filePath(QStringLiteral("sobre.xlsx"));
        book.saveAs(path);
        const QJsonObject o = RunPythonJson(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['Sobre Recibo (Formato)']
print(json.dumps({'sheets': wb.sheetnames, 'merged': sorted(str(r) for r in ws.merged_cells.ranges),
                  'a19': ws['A19'].value, 'g20': ws['G20'].value, 'h24': ws.row_dimensions[24].height}))
)", {path});
        QCOMPARE(o.value(QStringLiteral("sheets")).toArray().size(), 2);
        const QJsonArray merged = o.value(QStringLiteral("merged")).toArray();
        QVERIFY(merged.contains(QStringLiteral("A19:C19")));
        QVERIFY(merged.contains(QStringLiteral("E29:K31")));
        QCOMPARE(o.value(QStringLiteral("a19")).toString(), QStringLiteral("Total Percepciones"));
        QCOMPARE(o.value(QStringLiteral("g20")).toString(), QStringLiteral("Neto a Pagar"));
        QCOMPARE(o.value(QStringLiteral("h24")).toDouble(), 28.0);
    }
};

VIRELDO_TEST_MAIN(TestEnvelopeTemplate)
#include "tst_envelopetemplate.moc"
