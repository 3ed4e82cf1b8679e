#include "OldOfficeFiles.h"
#include "XlLegacyReader.h"
#include "XlModel.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A workbook made by hand the way Excel stores one: shared strings, a shared formula, inline and
// formula strings, booleans, errors, a style table, a frozen pane, print titles and a comment.
static const char *kMakeScript = R"PY(
import sys, zipfile
p = sys.argv[1]
files = {
"[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
<Override PartName="/xl/comments1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"/>
</Types>""",
"_rels/.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>""",
"xl/workbook.xml": """<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<bookViews><workbookView activeTab="1"/></bookViews>
<sheets><sheet name="Vacaciones" sheetId="1" r:id="rId1"/><sheet name="Otra hoja" sheetId="2" r:id="rId2"/></sheets>
<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="0">Vacaciones!$1:$2</definedName></definedNames>
</workbook>""",
"xl/_rels/workbook.xml.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>""",
"xl/sharedStrings.xml": """<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>Clave</t></si><si><t>Días</t></si><si><r><rPr><b/></rPr><t>Pérez</t></r><r><t xml:space="preserve"> Juan</t></r></si>
<si><t xml:space="preserve">  </t></si>
</sst>""",
"xl/styles.xml": """<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy/mm/dd"/></numFmts>
<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="14"/><color rgb="FFFF0000"/><name val="Arial"/></font></fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>
<fill><patternFill patternType="solid"><fgColor indexed="43"/><bgColor indexed="64"/></patternFill></fill></fills>
<borders count="2"><border><left/><right/><top/><bottom/></border>
<border><left style="thin"><color indexed="64"/></left><right/><top/><bottom style="double"><color rgb="FF0000FF"/></bottom></border></borders>
<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>
<xf numFmtId="0" fontId="1" fillId="2" borderId="1" applyFont="1"><alignment horizontal="centerContinuous" vertical="center" wrapText="1" shrinkToFit="1"/></xf>
<xf numFmtId="164" fontId="0" fillId="0" borderId="0"/>
<xf numFmtId="4" fontId="0" fillId="0" borderId="0"/></cellXfs>
</styleSheet>""",
"xl/worksheets/sheet1.xml": """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>
<sheetViews><sheetView workbookViewId="0"><pane ySplit="2" xSplit="1" topLeftCell="B3" state="frozen"/></sheetView></sheetViews>
<cols><col min="1" max="1" width="20.7109375" customWidth="1"/><col min="3" max="4" width="12.7109375" customWidth="1" style="3"/></cols>
<sheetData>
<row r="1" ht="24.75" customHeight="1"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>Desde</t></is></c>
<c r="H1" t="s"><v>3</v></c><c r="I1" t="inlineStr"><is><t xml:space="preserve"> </t></is></c></row>
<row r="3"><c r="A3" t="s"><v>2</v></c><c r="B3"><v>5</v></c><c r="C3" s="2"><v>45306</v></c><c r="D3" s="3"><f>B3*2</f><v>10</v></c><c r="E3" t="b"><v>1</v></c></row>
<row r="4"><c r="A4"><v>7</v></c><c r="B4"><v>3</v></c><c r="D4" s="3"><f t="shared" ref="D4:D6" si="0">B4*2+$B$3</f><v>11</v></c></row>
<row r="5"><c r="B5"><v>4</v></c><c r="D5" s="3"><f t="shared" si="0"/><v>13</v></c></row>
<row r="6"><c r="B6"><v>6</v></c><c r="D6" s="3"><f t="shared" si="0"/><v>17</v></c><c r="E6" t="e"><v>#DIV/0!</v></c>
<c r="F6" t="str"><f>VLOOKUP(A4,A1:B2,2,FALSE)</f><v>hallado</v></c><c r="G6"><f>SUM(B3:B6</f><v>1</v></c></row>
</sheetData>
<mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells>
<printOptions horizontalCentered="1"/>
<pageMargins left="0.5" right="0.5" top="1" bottom="1" header="0.3" footer="0.3"/>
<pageSetup paperSize="5" orientation="landscape" fitToHeight="0"/>
<headerFooter><oddHeader>&amp;LIzq&amp;CCentro</oddHeader></headerFooter>
<rowBreaks count="1" manualBreakCount="1"><brk id="19" max="16383" man="1"/></rowBreaks>
<legacyDrawing r:id="rId9"/>
</worksheet>""",
"xl/worksheets/_rels/sheet1.xml.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments" Target="../comments1.xml"/>
</Relationships>""",
"xl/comments1.xml": """<?xml version="1.0" encoding="UTF-8"?>
<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><authors><author>RH</author></authors>
<commentList><comment ref="B3" authorId="0"><text><r><t>Días pendientes</t></r></text></comment></commentList></comments>""",
"xl/worksheets/sheet2.xml": """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1"><f>Vacaciones!B3+1</f><v>6</v></c></row></sheetData><sheetProtection sheet="1"/></worksheet>""",
}
with zipfile.ZipFile(p, "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in files.items():
        z.writestr(name, text)
)PY";

class TestXlRead : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    XlApplication app;
    XlWorkbook *book = nullptr;

    XlRange at(const char *sheet, const char *a) const
    {
        return book->worksheet(QString::fromUtf8(sheet))->range(QString::fromLatin1(a));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString path = dir.filePath("entrada.xlsx");
        QProcess p;
        p.start("/usr/bin/python3", {"-c", QString::fromUtf8(kMakeScript), path});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        book = app.openWorkbook(path);
    }

    void sheets()
    {
        QCOMPARE(book->worksheetsCount(), 2);
        QCOMPARE(book->worksheet(1)->name(), QStringLiteral("Vacaciones"));
        QCOMPARE(book->activeSheet()->name(), QStringLiteral("Otra hoja"));
        QVERIFY(book->saved());
        QVERIFY(book->worksheet(2)->protectContents());
    }

    void values_data()
    {
        QTest::addColumn<QString>("addr");
        QTest::addColumn<QString>("text");
        QTest::newRow("shared string") << "A1" << "Clave";
        QTest::newRow("accents") << "B1" << "Días";
        QTest::newRow("inline") << "C1" << "Desde";
        QTest::newRow("rich runs joined") << "A3" << "Pérez Juan";
        QTest::newRow("blank-only shared string") << "H1" << "  ";
        QTest::newRow("blank-only inline string") << "I1" << " ";
        QTest::newRow("number") << "B3" << "5";
        QTest::newRow("date format") << "C3" << "2024/01/15";
        QTest::newRow("formula") << "D3" << "10.00";
        QTest::newRow("bool") << "E3" << "TRUE";
        QTest::newRow("shared formula master") << "D4" << "11.00";
        QTest::newRow("shared formula copy") << "D6" << "17.00";
        QTest::newRow("error") << "E6" << "#DIV/0!";
        QTest::newRow("unknown function keeps the file's value") << "F6" << "hallado";
        QTest::newRow("unparsable keeps the file's value") << "G6" << "1";
    }
    void values()
    {
        QFETCH(QString, addr);
        QFETCH(QString, text);
        QCOMPARE(book->worksheet(1)->range(addr).text(), text);
    }

    void formulas()
    {
        QCOMPARE(at("Vacaciones", "D5").formula(), QStringLiteral("=B5*2+$B$3"));
        QCOMPARE(at("Vacaciones", "D6").formula(), QStringLiteral("=B6*2+$B$3"));
        QCOMPARE(at("Vacaciones", "G6").formula(), QStringLiteral("=SUM(B3:B6"));
        QCOMPARE(at("Otra hoja", "A1").value().number(), 6.0);
        QVERIFY(at("Vacaciones", "C3").value().isDate());
    }

    void styles()
    {
        XlRange a1 = at("Vacaciones", "A1");
        QVERIFY(a1.font().bold());
        QCOMPARE(a1.font().size(), 14.0);
        QCOMPARE(a1.font().name(), QStringLiteral("Arial"));
        QCOMPARE(a1.font().colorIndex(), 3);
        QCOMPARE(a1.interior().colorIndex(), 36);
        QCOMPARE(a1.interior().pattern(), Xl::Solid);
        QCOMPARE(a1.borders(Xl::EdgeLeft).lineStyle(), Xl::Continuous);
        QCOMPARE(a1.borders(Xl::EdgeLeft).colorIndex(), Xl::Automatic);
        QCOMPARE(a1.borders(Xl::EdgeBottom).lineStyle(), Xl::Double);
        QCOMPARE(a1.borders(Xl::EdgeBottom).colorIndex(), 5);
        QCOMPARE(a1.horizontalAlignment(), Xl::CenterAcrossSelection);
        QCOMPARE(a1.verticalAlignment(), Xl::Center);
        QVERIFY(a1.wrapText());
        QVERIFY(a1.shrinkToFit());
        QCOMPARE(at("Vacaciones", "C99").numberFormat(), QStringLiteral("#,##0.00"));   // column style
    }

    void layout()
    {
        XlWorksheet *ws = book->worksheet(1);
        QVERIFY(ws->range("B1").mergeCells());
        QCOMPARE(ws->range("A1").columnWidth(), 20.0);
        QCOMPARE(ws->range("D1").columnWidth(), 12.0);
        QCOMPARE(ws->range("A1").rowHeight(), 24.75);
        QCOMPARE(ws->freezeRow(), 3);
        QCOMPARE(ws->freezeCol(), 2);
        const XlPageSetup &ps = ws->pageSetup();
        QCOMPARE(ps.printTitleRows, QStringLiteral("$1:$2"));
        QCOMPARE(ps.orientation, Xl::Landscape);
        QCOMPARE(ps.paperSize, Xl::PaperLegal);
        QCOMPARE(ps.zoom, 0);
        QCOMPARE(ps.fitToPagesTall, 0);
        QCOMPARE(ps.leftMargin, 36.0);
        QVERIFY(ps.centerHorizontally);
        QCOMPARE(ps.leftHeader, QStringLiteral("Izq"));
        QCOMPARE(ps.centerHeader, QStringLiteral("Centro"));
        QCOMPARE(ws->hPageBreaks().location(1), 20);
        QCOMPARE(ws->range("B3").comment()->text(), QStringLiteral("Días pendientes"));
    }

    void changesWakeTheEngine()
    {
        XlRange b4 = at("Vacaciones", "B4");
        b4.setValue(100);
        QCOMPARE(at("Vacaciones", "D4").value().number(), 205.0);
        // the file's value of a formula we cannot compute is stale now
        QVERIFY_THROWS_EXCEPTION(XlException, at("Vacaciones", "F6").value());
    }

    void roundTripThroughOurWriter()
    {
        const QString out = dir.filePath("copia.xlsx");
        book->saveAs(out);
        XlApplication other;
        XlWorkbook *again = other.openWorkbook(out);
        XlWorksheet *ws = again->worksheet(1);
        QCOMPARE(ws->range("D6").formula(), QStringLiteral("=B6*2+$B$3"));
        QCOMPARE(ws->range("D4").value().number(), 205.0);
        QCOMPARE(ws->range("C3").text(), QStringLiteral("2024/01/15"));
        QVERIFY(ws->range("A1").font().bold());
        QCOMPARE(ws->range("A1").interior().colorIndex(), 36);
        QCOMPARE(ws->range("A1").borders(Xl::EdgeBottom).lineStyle(), Xl::Double);
        QVERIFY(ws->range("A1:B1").mergeCells());
        QCOMPARE(ws->range("A1").columnWidth(), 20.0);
        QCOMPARE(ws->range("A1").rowHeight(), 24.75);
        QCOMPARE(ws->freezeRow(), 3);
        QCOMPARE(ws->pageSetup().printTitleRows, QStringLiteral("$1:$2"));
        QCOMPARE(ws->range("B3").comment()->text(), QStringLiteral("Días pendientes"));
        QCOMPARE(again->worksheet(2)->name(), QStringLiteral("Otra hoja"));
    }

    void badFilesFailClearly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a zip") << "basura.xlsx" << QByteArray("esto no es un libro");
        QTest::newRow("empty") << "vacio.xlsx" << QByteArray();
        QTest::newRow("old format") << "viejo.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        QTest::newRow("missing") << "" << QByteArray();
    }
    void badFilesFailClearly()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QString path = dir.filePath(name.isEmpty() ? QStringLiteral("no-existe.xlsx") : name);
        if (!name.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        XlApplication a;
        QVERIFY_THROWS_EXCEPTION(XlException, a.openWorkbook(path));
        QCOMPARE(a.workbooksCount(), 0);
    }

    // Each hostile file opens or fails with a message that names what was refused; none takes the
    // program down or makes it allocate what a header claims.
    void hostileWorkbooks()
    {
        QProcess p;
        p.start("/usr/bin/python3", {qEnvironmentVariable("VIRELDO_SOURCE_DIR") + "/tests/platform/excel/hostile_workbooks.py", dir.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        auto refusal = [&](const char *name) {
            XlApplication a;
            try {
                a.openWorkbook(dir.filePath(QString::fromLatin1(name)));
            } catch (const XlException &e) {
                return e.message();
            }
            return QStringLiteral("opened");
        };
        const QString claims = refusal("claims-1gib.xlsx");
        QVERIFY2(claims.contains(QStringLiteral("claims-1gib.xlsx")) && claims.contains(QStringLiteral("xl/worksheets/sheet1.xml se descomprime a más de 256 MB")),
                 qPrintable(claims));
        const QString bomb = refusal("bomb.xlsx");
        QVERIFY2(bomb.contains(QStringLiteral("xl/worksheets/sheet1.xml se descomprime a más de 200 veces")), qPrintable(bomb));
        const QString column = refusal("long-column.xlsx");
        QVERIFY2(column.contains(QStringLiteral("celda AAAAAAAAAAAAAAAAAAAA1")), qPrintable(column));

        // A formula nested past Excel's 64 levels is kept as the file's text with the file's value;
        // once the workbook changes, asking for its value is a clear error. The rest reads.
        XlApplication a;
        XlWorksheet *ws = a.openWorkbook(dir.filePath("deep-formula.xlsx"))->worksheet(1);
        QCOMPARE(ws->range("B1").value().number(), 2.0);
        QCOMPARE(ws->range("A1").formula().size(), 1 + 5000 + 1 + 5000);
        QCOMPARE(ws->range("A1").value().number(), 1.0);
        ws->range("B1").setValue(3);
        QVERIFY_THROWS_EXCEPTION(XlException, ws->range("A1").value());

        // Splits and breaks past the sheet's edge stay inside it.
        XlWorksheet *far = a.openWorkbook(dir.filePath("far-splits.xlsx"))->worksheet(1);
        QVERIFY(far->freezeRow() >= 1 && far->freezeRow() <= 1048576);
        QVERIFY(far->freezeCol() >= 1 && far->freezeCol() <= 16384);
        QCOMPARE(far->pageBreaks(), std::vector<int>{6});
    }

    void truncatedAndPartlessZips()
    {
        QFile src(dir.filePath("entrada.xlsx"));
        QVERIFY(src.open(QIODevice::ReadOnly));
        const QByteArray all = src.readAll();
        for (qsizetype cut : {all.size() / 2, all.size() - 30, qsizetype(200)}) {
            const QString p = dir.filePath(QStringLiteral("cortado%1.xlsx").arg(cut));
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(all.left(cut));
            f.close();
            XlApplication a;
            QVERIFY_THROWS_EXCEPTION(XlException, a.openWorkbook(p));
        }
        // a zip, but not a workbook
        const QString p = dir.filePath("otro.xlsx");
        QProcess py;
        py.start("/usr/bin/python3", {"-c", "import sys,zipfile; z=zipfile.ZipFile(sys.argv[1],'w'); z.writestr('a.txt','x'); z.close()", p});
        QVERIFY(py.waitForFinished(30000));
        XlApplication a;
        QVERIFY_THROWS_EXCEPTION(XlException, a.openWorkbook(p));
    }

    // An old workbook (Excel 97-2003) saved by LibreOffice from ours: its first sheet's
    // numbers, texts and dates at the same cells.
    void oldWorkbookValues()
    {
        SKIP_WITHOUT_LIBREOFFICE();
        QTemporaryDir here;
        XlApplication app;
        XlWorksheet *ws = app.addWorkbook()->worksheet(1);
        ws->setCellValue(1, 1, XlValue(QStringLiteral("002")));
        ws->setCellValue(1, 2, XlValue(QDate(2024, 1, 3)));
        ws->setCellValue(2, 3, XlValue(2.5));
        ws->setCellValue(3, 1, XlValue(QStringLiteral("Muñoz Núñez")));
        const QString old = SaveInOldOfficeFormat(ws->workbook()->saveAs(here.filePath(QStringLiteral("libro.xlsx"))),
                                                  QStringLiteral("xls"));
        QVERIFY(IsCompoundFile(old));
        XlWorksheet *read = app.addWorkbook()->worksheet(1);
        ReadXlsValues(old, *read);
        QCOMPARE(read->cells(1, 1).value().toString(), QStringLiteral("002"));
        // A date or its serial number, as the file's format tells FreeXL.
        QVERIFY(read->cells(1, 2).value().isNumber());
        QCOMPARE(read->cells(1, 2).value().toDate(), QDate(2024, 1, 3));
        QCOMPARE(read->cells(2, 3).value().number(), 2.5);
        QCOMPARE(read->cells(3, 1).value().toString(), QStringLiteral("Muñoz Núñez"));
        QVERIFY(read->cells(2, 1).value().isEmpty());
    }

    // A damaged old workbook on which the reading library itself faults (found by
    // fuzzing): an exception with the file's name, and the program goes on; nothing
    // reaches the sheet.
    void damagedOldWorkbook()
    {
        const QString path = qEnvironmentVariable("VIRELDO_SOURCE_DIR") + QStringLiteral("/tests/platform/excel/damaged.xls");
        QVERIFY(QFileInfo::exists(path));
        XlApplication app;
        XlWorksheet *ws = app.addWorkbook()->worksheet(1);
        try {
            ReadXlsValues(path, *ws);
            QFAIL("read");
        } catch (const XlException &e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        QCOMPARE(ws->usedArea().r1, 0);
    }
};

VIRELDO_TEST_GUILESS_MAIN(TestXlRead)
#include "tst_xlread.moc"
