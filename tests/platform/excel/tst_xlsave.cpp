#include "FilesByHandle.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "XlWriter.h"
#include "WriteFailures.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <zlib.h>

// Reads a saved workbook with openpyxl, a reader we did not write, and hands back what it saw.
static const char *kDumpScript = R"PY(
import datetime, json, sys, openpyxl
p = sys.argv[1]
wb = openpyxl.load_workbook(p)
wv = openpyxl.load_workbook(p, data_only=True)
def rgb(c):
    return c.rgb if c is not None and c.type == 'rgb' else None
out = {"sheets": [ws.title for ws in wb.worksheets], "active": wb.active.title, "data": {}}
for ws in wb.worksheets:
    wsv = wv[ws.title]
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style and c.comment is None:
                continue
            v = wsv[c.coordinate].value
            if isinstance(v, (datetime.datetime, datetime.date)):
                v = v.isoformat()
            cells[c.coordinate] = {
                "value": v,
                "formula": c.value if isinstance(c.value, str) and c.value.startswith("=") else None,
                "fmt": c.number_format, "bold": bool(c.font.b), "italic": bool(c.font.i),
                "size": c.font.sz, "name": c.font.name, "underline": c.font.u, "color": rgb(c.font.color),
                "fill": c.fill.fill_type, "fg": rgb(c.fill.fgColor), "bg": rgb(c.fill.bgColor),
                "left": c.border.left.style, "right": c.border.right.style,
                "top": c.border.top.style, "bottom": c.border.bottom.style,
                "bottomColor": rgb(c.border.bottom.color),
                "h": c.alignment.horizontal, "v": c.alignment.vertical, "wrap": bool(c.alignment.wrap_text),
                "shrink": bool(c.alignment.shrink_to_fit),
                "comment": c.comment.text if c.comment else None,
                "locked": bool(c.protection.locked), "hidden": bool(c.protection.hidden),
            }
    pr = ws.sheet_properties.pageSetUpPr
    out["data"][ws.title] = {
        "cells": cells,
        "merges": sorted(str(m) for m in ws.merged_cells.ranges),
        "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
        "heights": {str(k): d.height for k, d in ws.row_dimensions.items() if d.height is not None},
        "freeze": ws.freeze_panes,
        "titleRows": ws.print_title_rows,
        "orientation": ws.page_setup.orientation,
        "paper": ws.page_setup.paperSize,
        "fitToPage": bool(pr.fitToPage) if pr is not None else False,
        "fitToWidth": ws.page_setup.fitToWidth,
        "fitToHeight": ws.page_setup.fitToHeight,
        "margins": [ws.page_margins.left, ws.page_margins.right, ws.page_margins.top, ws.page_margins.bottom],
        "header": ws.oddHeader.center.text,
        "footer": ws.oddFooter.right.text,
        "breaks": [b.id for b in ws.row_breaks.brk],
        "protected": bool(ws.protection.sheet),
        "hcenter": bool(ws.print_options.horizontalCentered),
    }
print(json.dumps(out))
)PY";

static QJsonObject readWithOpenpyxl(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kDumpScript), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A saved workbook as LibreOffice reads it: converted headless into a flat OpenDocument file (its own
// profile, so that a LibreOffice already open takes nothing), and the first sheet's texts, notes,
// header and footer read from there as LibreOffice shows them.
static const char *kOfficeTexts = R"PY(
import json, re, sys, xml.etree.ElementTree as ET
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0", "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0", "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0"}
T = lambda p, n: "{%s}%s" % (ns[p], n)
def inline(e):
    s = e.text or ""
    for k in e:
        if k.tag == T("text", "s"): s += " " * int(k.get(T("text", "c"), "1"))
        elif k.tag == T("text", "tab"): s += "\t"
        elif k.tag == T("text", "line-break"): s += "\n"
        elif k.tag == T("office", "annotation"): pass
        else: s += inline(k)
        s += k.tail or ""
    return s
def paragraphs(e): return "\n".join(inline(p) for p in e.findall("text:p", ns))
def column(n):
    s = ""
    while n: n, r = divmod(n - 1, 26); s = chr(65 + r) + s
    return s
doc = ET.parse(sys.argv[1]).getroot()
table = next(doc.iter(T("table", "table")))
cells, notes = {}, {}
row = 0
for r in table.iter(T("table", "table-row")):
    rows = int(r.get(T("table", "number-rows-repeated"), "1"))
    col = 0
    for c in r:
        if c.tag not in (T("table", "table-cell"), T("table", "covered-table-cell")): continue
        cols = int(c.get(T("table", "number-columns-repeated"), "1"))
        where = column(col + 1) + str(row + 1)
        if c.findall("text:p", ns): cells[where] = paragraphs(c)
        a = c.find("office:annotation", ns)
        if a is not None: notes[where] = paragraphs(a)
        col += cols
    row += rows
page = {}
for part in ("header", "footer"):
    e = next(doc.iter(T("style", "master-page"))).find("style:" + part, ns)
    if e is None: continue
    # one part alone (the centre's) is written without regions
    if e.findall("text:p", ns): page[part] = paragraphs(e)
    for region in ("left", "center", "right"):
        x = e.find("style:region-" + region, ns)
        if x is not None: page[part + "-" + region] = paragraphs(x)
print(json.dumps({"cells": cells, "notes": notes, "page": page}))
)PY";

static QJsonObject readWithLibreOffice(const QString &path, const QString &workDir)
{
    QProcess office;
    office.start(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(workDir + QStringLiteral("/perfil")).toString(),
                                             QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                                             QStringLiteral("fods"), QStringLiteral("--outdir"), workDir, path});
    if (!office.waitForFinished(180000) || office.exitCode() != 0) return {};
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kOfficeTexts),
                                                 workDir + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".fods")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class TestXlSave : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QJsonObject dump;
    QString savedPath;

    QJsonObject sheet(const QString &name) const { return dump[QStringLiteral("data")].toObject()[name].toObject(); }
    QJsonObject cell(const QString &sheetName, const QString &addr) const
    {
        return sheet(sheetName)[QStringLiteral("cells")].toObject()[addr].toObject();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlWorksheet *ws = wb->worksheet(1);
        ws->setName(QStringLiteral("Nómina"));
        ws->range("A1").setValue("Empresa Demo S.A. de C.V.");
        ws->range("A1:E1").setHorizontalAlignment(Xl::CenterAcrossSelection);
        ws->range("A1").font().setSize(14);
        ws->range("A1").font().setBold(true);
        ws->range("A4:E4").interior().setColorIndex(36);
        ws->range("A4:E4").borders(Xl::EdgeBottom).setLineStyle(Xl::Double);
        ws->range("A4:E4").borders(Xl::EdgeBottom).setWeight(Xl::Thick);
        ws->range("A4:E4").borders(Xl::EdgeBottom).setColorIndex(5);
        ws->range("A4:E4").borders(Xl::EdgeLeft).setWeight(Xl::Thin);
        ws->range("A4").setValue("Nombre");
        ws->columns("A:A").setColumnWidth(30);
        ws->columns("C:C").setNumberFormat("#,##0.00");
        ws->range("A5").setValue("Juan Pérez");
        ws->range("B5").setValue(QDate(2024, 1, 15));
        ws->range("B5").setNumberFormat("yyyy/mm/dd");
        ws->range("C5").setValue(1234.5);
        ws->range("C6").setValue(100.25);
        ws->range("C7").setFormula("=SUM(C5:C6)");
        ws->range("D7").setFormula("=IF(C7>1000,\"Alto\",\"Bajo\")");
        ws->range("E7").setFormula("=C7>1000");
        ws->range("E8").setFormula("=VLOOKUP(1,A1:B2,2,FALSE)");
        ws->range("A9").setValue("Total quincena");
        ws->range("A9").characters(1, 5).setBold(true);
        ws->range("A9").font().setItalic(true);
        ws->range("A9").font().setColorIndex(3);
        ws->range("A9").font().setUnderline(Xl::UnderlineSingle);
        ws->range("B10:D11").setMergeCells(true);
        ws->range("B10").setValue("Combinada");
        ws->range("B10").setHorizontalAlignment(Xl::Center);
        ws->range("B10").setVerticalAlignment(Xl::Center);
        ws->range("B10").setWrapText(true);
        ws->range("F10").setValue("Reducida al ancho");
        ws->range("F10").setShrinkToFit(true);
        ws->rows(10).setRowHeight(30.75);
        ws->range("F5").interior().setPattern(Xl::Gray16);
        ws->range("C5").addComment("Sueldo diario").setVisible(false);
        ws->cells(5, 2).select();
        app.activeWindow().setFreezePanes(true);
        XlPageSetup &ps = ws->pageSetup();
        ps.printTitleRows = "$1:$4";
        ps.orientation = Xl::Landscape;
        ps.paperSize = Xl::PaperLegal;
        ps.leftMargin = 36;
        ps.zoom = 0;
        ps.fitToPagesWide = 1;
        ps.fitToPagesTall = 0;
        ps.centerHorizontally = true;
        ps.centerHeader = "Reporte";
        ps.rightFooter = "&P de &N";
        ws->hPageBreaks().add(ws->range("A20"));
        XlWorksheet *second = wb->addWorksheet(nullptr, ws);
        second->setName("Resumen");
        second->range("A1").setFormula("='Nómina'!C7*2");
        second->cells().setLocked(false);
        second->range("A1").setLocked(true);
        second->range("A1").setFormulaHidden(true);
        second->protect("clave");
        ws->activate();
        savedPath = wb->saveAs(dir.filePath("prueba"));
        QCOMPARE(savedPath, QFileInfo(dir.filePath("prueba.xlsx")).absoluteFilePath());
        QVERIFY(wb->saved());
        dump = readWithOpenpyxl(savedPath);
        QVERIFY2(!dump.isEmpty(), "openpyxl could not read the workbook");
    }

    void sheetsAndActive()
    {
        QCOMPARE(dump["sheets"].toArray(), QJsonArray({"Nómina", "Resumen"}));
        QCOMPARE(dump["active"].toString(), QStringLiteral("Nómina"));
    }

    void valuesAndFormulas_data()
    {
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QString>("addr");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("formula");
        QTest::newRow("text") << "Nómina" << "A5" << QVariant("Juan Pérez") << "";
        QTest::newRow("date") << "Nómina" << "B5" << QVariant("2024-01-15T00:00:00") << "";
        QTest::newRow("number") << "Nómina" << "C5" << QVariant(1234.5) << "";
        QTest::newRow("sum") << "Nómina" << "C7" << QVariant(1334.75) << "=SUM(C5:C6)";
        QTest::newRow("if text") << "Nómina" << "D7" << QVariant("Alto") << "=IF(C7>1000,\"Alto\",\"Bajo\")";
        QTest::newRow("unknown function") << "Nómina" << "E8" << QVariant(0) << "=VLOOKUP(1,A1:B2,2,FALSE)";
        QTest::newRow("rich text") << "Nómina" << "A9" << QVariant("Total quincena") << "";
        QTest::newRow("other sheet") << "Resumen" << "A1" << QVariant(2669.5) << "='Nómina'!C7*2";
    }
    void valuesAndFormulas()
    {
        QFETCH(QString, sheetName);
        QFETCH(QString, addr);
        QFETCH(QVariant, value);
        QFETCH(QString, formula);
        const QJsonObject c = cell(sheetName, addr);
        QCOMPARE(c["value"].toVariant(), value);
        QCOMPARE(c["formula"].toString(), formula);
    }

    void formats()
    {
        QCOMPARE(cell("Nómina", "B5")["fmt"].toString(), QStringLiteral("yyyy/mm/dd"));
        QCOMPARE(cell("Nómina", "C6")["fmt"].toString(), QStringLiteral("#,##0.00"));   // from the column
        const QJsonObject a1 = cell("Nómina", "A1");
        QVERIFY(a1["bold"].toBool());
        QCOMPARE(a1["size"].toDouble(), 14.0);
        QCOMPARE(a1["h"].toString(), QStringLiteral("centerContinuous"));
        const QJsonObject a9 = cell("Nómina", "A9");
        QVERIFY(a9["italic"].toBool());
        QCOMPARE(a9["color"].toString(), QStringLiteral("FFFF0000"));
        QCOMPARE(a9["underline"].toString(), QStringLiteral("single"));
        const QJsonObject d4 = cell("Nómina", "D4");
        QCOMPARE(d4["fill"].toString(), QStringLiteral("solid"));
        QCOMPARE(d4["fg"].toString(), QStringLiteral("FFFFFF99"));
        QCOMPARE(d4["bottom"].toString(), QStringLiteral("double"));
        QCOMPARE(d4["bottomColor"].toString(), QStringLiteral("FF0000FF"));
        QCOMPARE(cell("Nómina", "A4")["left"].toString(), QStringLiteral("thin"));
        QVERIFY(cell("Nómina", "B4")["left"].isNull());
        QCOMPARE(cell("Nómina", "F5")["fill"].toString(), QStringLiteral("gray125"));
        const QJsonObject b10 = cell("Nómina", "B10");
        QCOMPARE(b10["h"].toString(), QStringLiteral("center"));
        QCOMPARE(b10["v"].toString(), QStringLiteral("center"));
        QVERIFY(b10["wrap"].toBool());
        QVERIFY(!b10["shrink"].toBool());
        QVERIFY(cell("Nómina", "F10")["shrink"].toBool());
        QCOMPARE(cell("Nómina", "C5")["comment"].toString(), QStringLiteral("Sueldo diario"));
    }

    void layout()
    {
        const QJsonObject s = sheet("Nómina");
        QCOMPARE(s["merges"].toArray(), QJsonArray({"B10:D11"}));
        QVERIFY(qAbs(s["widths"].toObject()["A"].toDouble() - 30) < 1);
        QCOMPARE(s["heights"].toObject()["10"].toDouble(), 30.75);
        QCOMPARE(s["freeze"].toString(), QStringLiteral("B5"));
        QCOMPARE(s["titleRows"].toString(), QStringLiteral("$1:$4"));
        QCOMPARE(s["orientation"].toString(), QStringLiteral("landscape"));
        QCOMPARE(s["paper"].toVariant().toInt(), 5);
        QVERIFY(s["fitToPage"].toBool());
        // an absent fitToWidth means 1 page wide
        QVERIFY(s["fitToWidth"].isNull() || s["fitToWidth"].toVariant().toInt() == 1);
        QCOMPARE(s["fitToHeight"].toVariant().toInt(), 0);
        QCOMPARE(s["margins"].toArray()[0].toDouble(), 0.5);
        QCOMPARE(s["header"].toString(), QStringLiteral("Reporte"));
        QCOMPARE(s["footer"].toString(), QStringLiteral("&P de &N"));
        QCOMPARE(s["breaks"].toArray(), QJsonArray({19}));
        QVERIFY(s["hcenter"].toBool());
        QVERIFY(!s["protected"].toBool());
        QVERIFY(sheet("Resumen")["protected"].toBool());
        QVERIFY(cell("Resumen", "A1")["locked"].toBool());
        QVERIFY(cell("Resumen", "A1")["hidden"].toBool());
    }

    // A merged area over rows: Excel shows it with the format of its first cell, so every cell
    // of it not written by the sheet carries that format; cells the sheet does write keep
    // theirs, and the rows below the area are all there.
    void mergeOverRows()
    {
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlWorksheet *ws = wb->worksheet(1);
        ws->range("B2").setValue("Recibo");
        ws->range("B2").font().setBold(true);
        ws->range("B2").interior().setColorIndex(36);
        ws->range("B2:C4").setMergeCells(true);
        ws->range("C4").setValue(7);
        ws->range("A3").setValue("al lado");
        ws->range("A5").setValue("debajo");
        ws->range("B20").setValue("lejos");
        ws->range("E30:F31").setMergeCells(true);   // past the last written row, first cell plain
        ws->range("D40").interior().setColorIndex(36);
        ws->range("D40:D41").setMergeCells(true);
        const QString path = wb->saveAs(dir.filePath("combinadas.xlsx"));
        const QJsonObject d = readWithOpenpyxl(path);
        const QJsonObject s = d["data"].toObject()["Hoja1"].toObject();
        const QJsonObject cells = s["cells"].toObject();
        QCOMPARE(s["merges"].toArray(), QJsonArray({"B2:C4", "D40:D41", "E30:F31"}));
        QCOMPARE(cells["B2"].toObject()["value"].toString(), QStringLiteral("Recibo"));
        // openpyxl shows no format for the covered cells: the sheet's XML must give them B2's.
        QProcess p;
        p.start("/usr/bin/python3", {"-c", "import sys,zipfile; print(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode())", path});
        QVERIFY(p.waitForFinished(30000));
        const QString xml = QString::fromUtf8(p.readAllStandardOutput());
        auto styleOf = [&](const char *ref) {
            return QRegularExpression(QStringLiteral("<c r=\"%1\" s=\"(\\d+)\"").arg(QLatin1String(ref))).match(xml).captured(1);
        };
        QVERIFY(!styleOf("B2").isEmpty());
        for (const char *a : {"C2", "B3", "C3", "B4"})
            QVERIFY2(styleOf(a) == styleOf("B2"), a);
        QVERIFY(styleOf("D41") == styleOf("D40") && !styleOf("D41").isEmpty());
        QVERIFY(QRegularExpression(QStringLiteral("<c r=\"C4\"[^>]*><v>7</v>")).match(xml).hasMatch());   // the sheet's own cell
        QCOMPARE(cells["A3"].toObject()["value"].toString(), QStringLiteral("al lado"));
        QCOMPARE(cells["A5"].toObject()["value"].toString(), QStringLiteral("debajo"));
        QCOMPARE(cells["B20"].toObject()["value"].toString(), QStringLiteral("lejos"));
        QVERIFY(!xml.contains(QStringLiteral("r=\"F31\"")));
    }

    // Without merges over several rows the writer streams row by row; the same things must
    // come out.
    void streamedWorkbook()
    {
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlWorksheet *ws = wb->worksheet(1);
        ws->range("A1").setValue("Título");
        ws->range("A1:D1").setMergeCells(true);
        ws->range("A1").setHorizontalAlignment(Xl::Center);
        ws->rows(2).setRowHeight(22.5);
        ws->range("A3").setValue("Neto a pagar");
        ws->range("A3").characters(1, 4).setBold(true);
        ws->range("B3").setValue(10.5);
        ws->range("B4").setValue(2);
        ws->range("B5").setFormula("=SUM(B3:B4)");
        ws->range("B5").addComment("Suma");
        ws->range("C5").setFormula("=B5&\" pesos\"");
        ws->range("B3:B5").setNumberFormat("0.00");
        ws->range("D5").setFormula("=Nada!A1+1");   // no such sheet
        // control characters from payroll data must not break the file
        ws->range("E5").setValue(QString("a") + QChar(1) + "b");
        ws->range("E5").addComment(QString("nota") + QChar(2));
        ws->range("F5").setFormula("=\"x\"&E5");
        ws->range("G5").setValue(std::numeric_limits<double>::quiet_NaN());
        QVERIFY_THROWS_EXCEPTION(XlException, ws->range("H5").setValue(QString(40000, 'x')));
        const QString path = wb->saveAs(dir.filePath("flujo.xlsx"));
        const QJsonObject d = readWithOpenpyxl(path);
        const QJsonObject s = d["data"].toObject()["Hoja1"].toObject();
        const QJsonObject cells = s["cells"].toObject();
        QCOMPARE(s["merges"].toArray(), QJsonArray({"A1:D1"}));
        QCOMPARE(cells["A1"].toObject()["value"].toString(), QStringLiteral("Título"));
        QCOMPARE(cells["A1"].toObject()["h"].toString(), QStringLiteral("center"));
        QCOMPARE(s["heights"].toObject()["2"].toDouble(), 22.5);
        QCOMPARE(cells["A3"].toObject()["value"].toString(), QStringLiteral("Neto a pagar"));
        QCOMPARE(cells["B5"].toObject()["value"].toDouble(), 12.5);
        QCOMPARE(cells["B5"].toObject()["formula"].toString(), QStringLiteral("=SUM(B3:B4)"));
        QCOMPARE(cells["B5"].toObject()["fmt"].toString(), QStringLiteral("0.00"));
        QCOMPARE(cells["B5"].toObject()["comment"].toString(), QStringLiteral("Suma"));
        QCOMPARE(cells["C5"].toObject()["value"].toString(), QStringLiteral("12.5 pesos"));
        QCOMPARE(cells["D5"].toObject()["formula"].toString(), QStringLiteral("=#REF!+1"));
        QCOMPARE(cells["E5"].toObject()["comment"].toString(), QStringLiteral("nota"));
        QCOMPARE(cells["F5"].toObject()["value"].toString(), QStringLiteral("xab"));
        QCOMPARE(cells["G5"].toObject()["value"].toString(), QStringLiteral("#NUM!"));
        QCOMPARE(wb->worksheet(1)->range("D5").formula(), QStringLiteral("=Nada!A1+1"));   // the model keeps it
    }

    void pictureAtACell()
    {
        const QString png = dir.filePath("logo.png");
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(png));
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlWorksheet *ws = wb->worksheet(1);
        QVERIFY_THROWS_EXCEPTION(XlException, ws->addPicture(dir.filePath("no-hay.png"), 1, 1));
        const QString text = dir.filePath("logo.jpg");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no soy una imagen");
        }
        QVERIFY_THROWS_EXCEPTION(XlException, ws->addPicture(text, 1, 1));
        XlPicture &pic = ws->addPicture(png, 3, 2);
        // Stretched over 30 x 15 points: 40 x 20 pixels at 96 dpi from a 20 x 10 picture.
        pic.setSize(30, 15);
        ws->rows(1).insert();   // the picture moves with its cell
        QVERIFY(QFile::remove(png));   // the workbook keeps the picture itself
        const QString path = wb->saveAs(dir.filePath("imagen.xlsx"));
        QProcess p;
        p.start("/usr/bin/python3", {"-c", "import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                                           "print([n for n in z.namelist() if n.startswith('xl/media/')]); "
                                           "print(z.read('xl/drawings/drawing1.xml').decode())", path});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains("xl/media/image1.png"), qPrintable(out));
        QVERIFY2(out.contains("<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>3</xdr:row>"), qPrintable(out));
        // 40 x 20 pixels in EMU (9525 a pixel), whatever resolution the file states.
        const QRegularExpressionMatch ext = QRegularExpression(QStringLiteral("<a:ext cx=\"(\\d+)\" cy=\"(\\d+)\"/>")).match(out);
        QVERIFY2(ext.hasMatch(), qPrintable(out));
        QVERIFY2(qAbs(ext.captured(1).toInt() - 381000) < 9525 && qAbs(ext.captured(2).toInt() - 190500) < 9525, qPrintable(out));
    }

    // A picture stretched to a size in points has that size whatever resolution its file states,
    // or however it states it: 30 x 15 points are 40 x 20 pixels at 96 dpi.
    void pictureSizeWhateverTheStatedResolution_data()
    {
        QTest::addColumn<int>("dotsPerMetre");   // 0: the file states none
        QTest::addColumn<int>("unit");           // of the pHYs chunk: 1 metre, 0 unknown
        QTest::newRow("96 dpi") << 3780 << 1;
        QTest::newRow("300 dpi") << 11811 << 1;
        QTest::newRow("72 dpi") << 2835 << 1;
        QTest::newRow("none stated") << 0 << 1;
        QTest::newRow("unknown unit") << 11811 << 0;
    }

    void pictureSizeWhateverTheStatedResolution()
    {
        QFETCH(int, dotsPerMetre);
        QFETCH(int, unit);
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::blue);
        img.setDotsPerMeterX(dotsPerMetre ? dotsPerMetre : 3780);
        img.setDotsPerMeterY(dotsPerMetre ? dotsPerMetre : 3780);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(img.save(&buffer, "PNG"));
        // The pHYs chunk: length (9), type, x and y pixels a unit, unit, check sum.
        const qsizetype at = png.indexOf("pHYs") - 4;
        QVERIFY(at > 8);
        if (dotsPerMetre == 0) {
            png.remove(at, 4 + 4 + 9 + 4);
        } else {
            if (unit != 1) {
                png[at + 8 + 8] = char(unit);
                const quint32 sum = quint32(crc32(0, reinterpret_cast<const Bytef *>(png.constData() + at + 4), 4 + 9));
                for (int k = 0; k < 4; ++k) png[at + 17 + k] = char(sum >> (24 - 8 * k));
            }
        }
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlPicture &pic = wb->worksheet(1)->addPicture(png, QStringLiteral("azul"), 2, 2);
        QCOMPARE(pic.pixelWidth, 20);
        QCOMPARE(pic.pixelHeight, 10);
        pic.setSize(30, 15);
        const QString path = wb->saveAs(dir.filePath(QStringLiteral("resolucion.xlsx")));
        QProcess p;
        p.start("/usr/bin/python3", {"-c", "import sys,zipfile; print(zipfile.ZipFile(sys.argv[1]).read('xl/drawings/drawing1.xml').decode())", path});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch ext = QRegularExpression(QStringLiteral("<a:ext cx=\"(\\d+)\" cy=\"(\\d+)\"/>")).match(out);
        QVERIFY2(ext.hasMatch(), qPrintable(out));
        QVERIFY2(qAbs(ext.captured(1).toInt() - 381000) < 9525 && qAbs(ext.captured(2).toInt() - 190500) < 9525, qPrintable(out));
    }

    void pictureAnchorsFollowSizes_data()
    {
        QTest::addColumn<bool>("rowMerge");   // a merge over rows keeps the sheet from being streamed
        QTest::addColumn<bool>("secondSheet");
        QTest::newRow("streamed") << false << false;
        QTest::newRow("kept whole") << true << false;
        QTest::newRow("second sheet") << false << true;
    }

    // Pictures over rows and columns of their own sizes, hidden ones and offsets past the cell.
    // Excel draws a row of h points trunc(h * 4 / 3) pixels high and a column w characters wide
    // (Calibri 11, digits 7 pixels) trunc(7 w + 0.5) + 5 pixels wide; hidden ones take none;
    // an anchor's offsets are in EMU, 9525 a pixel.
    void pictureAnchorsFollowSizes()
    {
        QFETCH(bool, rowMerge);
        QFETCH(bool, secondSheet);
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QByteArray png;
        {
            QBuffer b(&png);
            QVERIFY(b.open(QIODevice::WriteOnly));
            QVERIFY(img.save(&b, "PNG"));
        }
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlWorksheet *ws = wb->worksheet(1);
        if (secondSheet) ws = wb->addWorksheet(nullptr, ws);
        ws->columns(1).setColumnWidth(10);   // 75 pixels
        ws->columns(2).setHidden(true);      // C keeps the default 64
        ws->rows(1).setRowHeight(30);        // 40 pixels
        ws->rows(2).setHidden(true);
        ws->rows(3).setRowHeight(7.5);       // 10 pixels; the others 20
        ws->range("A6000").setValue("fin");
        if (rowMerge) ws->range("D10:D11").setMergeCells(true);
        struct Case
        {
            int row, col;
            double xOffset, yOffset;
            int fromCol, fromColPx, fromRow, fromRowPx, toCol, toColPx, toRow, toRowPx, leftPx, topPx;
        };
        const Case cases[] = {
            // A4: 40 + 0 + 10 pixels from the top
            {4, 1, 0, 0, 0, 0, 3, 0, 0, 20, 3, 10, 0, 50},
            // A1 45 pixels down: past row 1 (40) and the hidden row 2, 5 into row 3 (10), ends 5 into row 4
            {1, 1, 0, 45, 0, 0, 2, 5, 0, 20, 3, 5, 0, 45},
            // B3 is hidden: the picture starts in C; 10 pixels high, it ends at the top of row 4
            {3, 2, 0, 0, 2, 0, 2, 0, 2, 20, 3, 0, 75, 40},
            // A1 80 pixels right: past A (75) and the hidden B, 5 into C
            {1, 1, 80, 0, 2, 5, 0, 0, 2, 25, 0, 10, 80, 0},
            // far down: 50 pixels for rows 1 to 3, then 4996 rows of 20 down to row 5000
            {5000, 3, 3, 2, 2, 3, 4999, 2, 2, 23, 4999, 12, 78, 50 + 4996 * 20 + 2},
        };
        for (const Case &c : cases) {
            XlPicture &p = ws->addPicture(png, QStringLiteral("azul"), c.row, c.col);
            p.setSize(15, 7.5);   // 20 x 10 pixels
            p.xOffset = c.xOffset;
            p.yOffset = c.yOffset;
        }
        const QString path = wb->saveAs(dir.filePath(QStringLiteral("anclas%1%2.xlsx").arg(rowMerge).arg(secondSheet)));
        QProcess py;
        py.start("/usr/bin/python3", {"-c", R"PY(
import json, sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
X = '{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}'
A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
names = [n for n in z.namelist() if n.startswith('xl/drawings/drawing')]
rels = z.read('xl/worksheets/_rels/sheet%s.xml.rels' % sys.argv[2]).decode()
out = []
for n in names:
    if n.split('/')[-1] not in rels: continue
    for a in ET.fromstring(z.read(n)).findall(X + 'twoCellAnchor'):
        f, t = a.find(X + 'from'), a.find(X + 'to')
        off = a.find('.//' + A + 'off')
        out.append([int(e.find(X + k).text) for e in (f, t) for k in ('col', 'colOff', 'row', 'rowOff')]
                   + [int(off.get('x')), int(off.get('y'))])
print(json.dumps(out))
)PY", path, secondSheet ? "2" : "1"});
        QVERIFY(py.waitForFinished(30000));
        const QJsonArray anchors = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
        QCOMPARE(anchors.size(), qsizetype(std::size(cases)));
        const double emu = 9525;
        for (qsizetype i = 0; i < anchors.size(); ++i) {
            const Case &c = cases[i];
            const QJsonArray a = anchors[i].toArray();
            const QString what = QStringLiteral("imagen %1: %2").arg(i + 1).arg(QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)));
            const auto near = [&](int k, int px) { return qAbs(a[k].toDouble() - px * emu) <= emu / 2; };
            QVERIFY2(a[0].toInt() == c.fromCol && near(1, c.fromColPx) && a[2].toInt() == c.fromRow && near(3, c.fromRowPx), qPrintable(what));
            QVERIFY2(a[4].toInt() == c.toCol && near(5, c.toColPx) && a[6].toInt() == c.toRow && near(7, c.toRowPx), qPrintable(what));
            QVERIFY2(near(8, c.leftPx) && near(9, c.topPx), qPrintable(what));
        }
    }

    // Every text the workbook stores reads whole in LibreOffice, blanks at either end included: a
    // reader drops them where the file does not say they are kept.
    void textsReadWholeInLibreOffice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("stored");
        QTest::newRow("typed text") << "cells" << "A1" << "  dos  ";
        QTest::newRow("typed text, tabs") << "cells" << "A2" << "\tuno\t";
        QTest::newRow("typed text, line ends") << "cells" << "A5" << "\nuno\n";
        QTest::newRow("typed text, blanks only") << "cells" << "A4" << "   ";
        QTest::newRow("formula text") << "cells" << "B1" << "  con fórmula   ";
        QTest::newRow("formula text, trailing blanks") << "cells" << "B2" << "HNE00000001" + QString(6, ' ');
        QTest::newRow("formula text, leading blank") << "cells" << "B3" << " 0042";
        QTest::newRow("formula text, tab and line end") << "cells" << "B4" << "\tpie\n";
        QTest::newRow("formula text, blanks only") << "cells" << "B5" << "   ";
        QTest::newRow("text with runs") << "cells" << "C1" << "  rico  ";
        QTest::newRow("merged") << "cells" << "D1" << "  combinada  ";
        QTest::newRow("note") << "notes" << "A3" << "  nota  ";
        QTest::newRow("header") << "page" << "header" << "  encabezado  ";
        QTest::newRow("footer") << "page" << "footer-right" << "\tpie de página  ";
    }
    void textsReadWholeInLibreOffice()
    {
        QFETCH(QString, kind);
        QFETCH(QString, where);
        QFETCH(QString, stored);
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QFAIL("LibreOffice (soffice) is not installed: scripts/setup installs it");
        static QJsonObject seen;
        static QTemporaryDir officeDir;
        if (seen.isEmpty()) {
            XlApplication app;
            XlWorkbook *wb = app.addWorkbook();
            XlWorksheet *ws = wb->worksheet(1);
            ws->range("A1:A5").setNumberFormat("@");
            ws->range("A5").setValue(QStringLiteral("\nuno\n"));
            ws->range("A4").setValue(QStringLiteral("   "));
            ws->range("A1").setValue(QStringLiteral("  dos  "));
            ws->range("A2").setValue(QStringLiteral("\tuno\t"));
            ws->range("A3").addComment(QStringLiteral("  nota  "));
            ws->range("B1").setFormula(QStringLiteral("=\"  con fórmula   \""));
            ws->range("B2").setFormula(QStringLiteral("=CONCATENATE(\"HNE\",TEXT(1,\"00000000\"),REPT(\" \",6))"));
            ws->range("B3").setFormula(QStringLiteral("=\" \"&TEXT(42,\"0000\")"));
            ws->range("B4").setFormula(QStringLiteral("=CONCATENATE(LEFT(A2,1),\"pie\",RIGHT(A5,1))"));
            ws->range("B5").setFormula(QStringLiteral("=REPT(\" \",3)"));
            ws->range("C1").setValue(QStringLiteral("  rico  "));
            ws->range("C1").characters(3, 4).setBold(true);
            ws->range("D1").setValue(QStringLiteral("  combinada  "));
            ws->range("D1:E1").merge();
            ws->pageSetup().centerHeader = QStringLiteral("  encabezado  ");
            ws->pageSetup().rightFooter = QStringLiteral("\tpie de página  ");
            const QString path = officeDir.filePath(QStringLiteral("textos.xlsx"));
            wb->saveAs(path);
            seen = readWithLibreOffice(path, officeDir.path());
            QVERIFY2(!seen.isEmpty(), "LibreOffice did not convert the workbook");
        }
        QCOMPARE(seen[kind].toObject()[where].toString(), stored);
    }

    void rangeWidthAndHeight()
    {
        XlApplication app;
        XlWorksheet *ws = app.addWorkbook()->worksheet(1);
        ws->columns(1).setColumnWidth(6);     // 47 pixels
        ws->columns(2).setColumnWidth(30);    // 215 pixels
        ws->columns(3).setColumnWidth(1);
        ws->columns(3).setHidden(true);
        ws->rows(1).setRowHeight(12.75);
        ws->rows(2).setRowHeight(20);
        QCOMPARE(ws->range("A1:C2").width(), (47 + 215) * 0.75);
        QCOMPARE(ws->range("A1:C2").height(), 32.75);
    }

    void handOverSavesUnderReportesAndOpens()
    {
        QTemporaryDir programDir;
        XlHandOver::setProgramFolder(programDir.path());
        QStringList opened;
        XlWorkbook *seen = nullptr;
        XlHandOver::setOpener([&](const QString &p, XlWorkbook &b) { opened << p; seen = &b; });
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        wb->worksheet(1)->range("A1").setValue("x");
        const QString first = XlHandOver::handOver(*wb, "Catálogo de Empleados: Enero/2024");
        const QString second = XlHandOver::handOver(*wb, "Catálogo de Empleados: Enero/2024");
        QCOMPARE(opened, QStringList({first, second}));
        QCOMPARE(seen, wb);
        QVERIFY(first != second);
        for (const QString &p : opened) {
            const QFileInfo fi(p);
            QVERIFY(fi.exists());
            QCOMPARE(fi.absolutePath(), QDir(programDir.filePath("Reportes")).absolutePath());
            QVERIFY2(fi.fileName().startsWith("Catálogo de Empleados_ Enero_2024 "), qPrintable(fi.fileName()));
            QVERIFY(fi.fileName().endsWith(".xlsx"));
        }
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder({});
    }

    // The name a workbook is handed over under is taken while it is saved (another copy of the
    // program handing over the same report in the same second): the workbook takes the next free
    // name, "(2)", and says so; the file that took the name stays as it is.
    void handOverTakesTheNextNameWhenItsOwnIsTakenMeanwhile()
    {
        QTemporaryDir programDir;
        XlHandOver::setProgramFolder(programDir.path());
        XlHandOver::setOpener([](const QString &, XlWorkbook &) {});
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        wb->worksheet(1)->range("A1").setValue("x");
        const QString title = QStringLiteral("Catálogo de Empleados");
        const QDir reportes(programDir.filePath("Reportes"));
        // Every name the save may have chosen, one a second since the test began.
        const QDateTime began = QDateTime::currentDateTime().addSecs(-1);
        QStringList planted;
        xlSetBeforeSync([&] {
            for (QDateTime t = began; t <= QDateTime::currentDateTime().addSecs(1); t = t.addSecs(1)) {
                QFile other(reportes.filePath(XlHandOver::fileNameFor(title, t)));
                if (other.open(QIODevice::WriteOnly | QIODevice::NewOnly) && other.write("PK de otra copia") == 16)
                    planted << other.fileName();
            }
        });
        QString saved, message;
        try {
            saved = XlHandOver::save(*wb, title);
        } catch (const XlException &e) {
            message = e.message();
        }
        xlSetBeforeSync({});
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder({});
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QVERIFY(!planted.isEmpty());
        for (const QString &name : planted) {
            QFile other(name);
            QVERIFY(other.open(QIODevice::ReadOnly));
            QCOMPARE(other.readAll(), QByteArray("PK de otra copia"));
        }
        QVERIFY2(saved.endsWith(QStringLiteral(" (2).xlsx")) && planted.contains(saved.chopped(9) + QStringLiteral(".xlsx")),
                 qPrintable(saved));
        QCOMPARE(wb->fullName(), saved);
        XlApplication reader;
        QCOMPARE(reader.openWorkbook(saved)->worksheet(1)->computedValue(1, 1).toString(), QStringLiteral("x"));
    }

    void unwritablePathFails()
    {
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        QVERIFY_THROWS_EXCEPTION(XlException, wb->saveAs("/proc/no/puede/libro.xlsx"));
        QVERIFY(!wb->saved());
    }

    // A disk that fills while the workbook is saved: the clerk reads in Spanish why
    // and where, and no broken workbook is left under the name (an earlier one stays).
    void fullDiskLeavesNoBrokenWorkbook_data()
    {
        QTest::addColumn<bool>("realDisk");
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<QString>("reason");
        QTest::newRow("injected write failure, new name") << false << false << "excede";
        QTest::newRow("injected write failure over an earlier copy") << false << true << "excede";
        QTest::newRow("tmpfs full, new name") << true << false << "no hay espacio suficiente en el disco";
        QTest::newRow("tmpfs full over an earlier copy") << true << true << "no hay espacio suficiente en el disco";
    }
    void fullDiskLeavesNoBrokenWorkbook()
    {
        QFETCH(bool, realDisk);
        QFETCH(bool, earlier);
        QFETCH(QString, reason);
        QTemporaryDir plain;
        SmallDisk disk(256);
        if (realDisk && !disk.mounted())
            QSKIP("mounting a tmpfs needs root");
        const QString folder = realDisk ? disk.path() : plain.path();
        const QString path = QDir(folder).filePath(QStringLiteral("Catálogo Empleados_Revisado.xlsx"));
        const QByteArray before("PK un libro anterior");
        if (earlier) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlWorksheet *ws = wb->worksheet(1);
        for (int r = 1; r <= 400; ++r)
            for (int c = 1; c <= 6; ++c)
                ws->cells(r, c).setValue(QStringLiteral("Empleado %1-%2").arg(r * 7919 % 10007).arg(c));
        QString message;
        try {
            if (realDisk) {
                disk.fill();
                wb->saveAs(path);
            } else {
                FileSizeLimit limit(2048);
                wb->saveAs(path);
            }
            QFAIL("the workbook was saved on a full disk");
        } catch (const XlException &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(reason) && message.contains(path), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("ZIP")) && !message.contains(QLatin1String("error")), qPrintable(message));
        QCOMPARE(QFileInfo::exists(path), earlier);
        if (earlier) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("relleno.bin"));
        left.removeAll(QFileInfo(path).fileName());
        QCOMPARE(left, QStringList());
    }

    // A link planted under the workbook's name is replaced: nothing lands where it points.
    void linkUnderTheNameIsReplaced()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("Reportes")) && QDir().mkpath(dir.filePath("fuera")));
        const QString target = dir.filePath("fuera/Libro.xlsx");
        const QString path = dir.filePath("Reportes/Libro.xlsx");
        QVERIFY(QFile::link(target, path));
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        wb->worksheet(1)->range("A1").setValue("x");
        wb->saveAs(path);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo(path).isSymLink());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(2) == "PK");
    }

    // Another program swaps the workbook's temporary file for a link to a file of its own
    // while the workbook is saved: before its parts are compressed into it, or once it is
    // whole (pictures anchored) and about to reach the disk. Nothing is written through the
    // link and the link is not handed over as the workbook, nor removed: the save fails saying
    // why, and the workbook that was under the name stays. (With a picture, the parts swapped away before
    // they were compressed are still read from the file they went to, and anchored into a
    // second file: that one is saved, whole.)
    void temporarySwappedForALinkIsNotSaved_data()
    {
        QTest::addColumn<bool>("beforeCompress");
        QTest::addColumn<bool>("picture");
        QTest::newRow("before the parts are compressed") << true << false;
        QTest::newRow("before the parts are compressed, a picture") << true << true;
        QTest::newRow("before it reaches the disk") << false << false;
        QTest::newRow("before it reaches the disk, a picture") << false << true;
    }
    void temporarySwappedForALinkIsNotSaved()
    {
        QFETCH(bool, beforeCompress);
        QFETCH(bool, picture);
        if (beforeCompress && !files::kFilesByHandle)
            QSKIP("reached by name, the library's output is whatever the temporary name names (the path for systems that keep an open file's name)");
        const bool refused = !(beforeCompress && picture);
        QTemporaryDir here;
        QVERIFY(QDir().mkpath(here.filePath("Reportes")) && QDir().mkpath(here.filePath("fuera")));
        const QString target = here.filePath("fuera/suyo.xlsx");
        const QByteArray theirs("PK el libro de otro");
        const QByteArray before("PK un libro anterior");
        const QString path = here.filePath("Reportes/Libro.xlsx");
        for (const auto &[name, bytes] : {std::pair{target, theirs}, std::pair{path, before}}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        }
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlWorksheet *ws = wb->worksheet(1);
        for (int r = 1; r <= 200; ++r)
            ws->cells(r, 1).setValue(QStringLiteral("Empleado %1").arg(r));
        if (picture) {
            QImage img(20, 10, QImage::Format_RGB32);
            img.fill(Qt::blue);
            QByteArray png;
            QBuffer b(&png);
            QVERIFY(b.open(QIODevice::WriteOnly) && img.save(&b, "PNG"));
            ws->addPicture(png, QStringLiteral("azul"), 3, 2);
        }
        int swapped = 0;
        const auto swap = [&] {
            const QDir reportes(here.filePath("Reportes"));
            for (const QString &name : reportes.entryList({QStringLiteral(".~vireldo*.tmp")}, QDir::Files | QDir::Hidden | QDir::System))
                if (QFile::remove(reportes.filePath(name)) && QFile::link(target, reportes.filePath(name)))
                    ++swapped;
        };
        (beforeCompress ? xlSetBeforeCompress : xlSetBeforeSync)(swap);
        QString message;
        try {
            xlWriteWorkbook(*wb, path);
        } catch (const XlException &e) {
            message = e.message();
        }
        xlSetBeforeCompress({});
        xlSetBeforeSync({});
        QVERIFY(swapped > 0);
        QFile t(target);
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(t.readAll(), theirs);
        QVERIFY(!QFileInfo(path).isSymLink());
        // The links the other program put under the temporary names stay its own.
        QStringList left = QDir(here.filePath("Reportes")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QVERIFY(left.removeOne(QStringLiteral("Libro.xlsx")));
        QCOMPARE(left.size(), swapped);
        for (const QString &name : left)
            QCOMPARE(QFileInfo(here.filePath("Reportes/" + name)).symLinkTarget(), target);
        if (refused) {
            QVERIFY2(message.contains(QStringLiteral("otro programa puso otro archivo en lugar del que se escribía")) && message.contains(path),
                     qPrintable(message));
            QFile kept(path);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), before);
        } else {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            XlApplication reader;
            XlWorksheet *saved = reader.openWorkbook(path)->worksheet(1);
            QCOMPARE(saved->computedValue(200, 1).toString(), QStringLiteral("Empleado 200"));
        }
    }

    // A style given to the whole sheet reaches every column, yet the sheet declares as its size
    // the cells it has, as Excel does: readers that trust the size (openpyxl read-only, which
    // pandas uses) would otherwise make 16,384 cells of every row.
    void sheetDeclaresTheCellsItHas()
    {
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlWorksheet *ws = wb->worksheet(1);
        ws->cells().font().setSize(8);
        ws->columns("E:E").setColumnWidth(20);
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 3; ++c)
                ws->cells(r, c).setValue(r * 10 + c);
        const QString path = wb->saveAs(dir.filePath(QStringLiteral("dimension.xlsx")));
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"PY(
import json, sys, openpyxl
ro = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]
rows = [len(r) for r in ro.iter_rows()]
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cols = sorted((d.min, d.max, d.font.sz, d.width if d.customWidth else None) for d in ws.column_dimensions.values())
print(json.dumps({"dimension": ro.calculate_dimension(), "maxColumn": ro.max_column, "maxRow": ro.max_row,
                  "rowLengths": rows, "cols": cols, "a1": ws["A1"].font.sz}))
)PY"), path});
        QVERIFY(py.waitForFinished(60000));
        QCOMPARE(py.exitCode(), 0);
        const QJsonObject seen = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
        QCOMPARE(seen["dimension"].toString(), QStringLiteral("A1:C4"));
        QCOMPARE(seen["maxColumn"].toInt(), 3);
        QCOMPARE(seen["maxRow"].toInt(), 4);
        QCOMPARE(seen["rowLengths"].toArray(), (QJsonArray{3, 3, 3, 3}));
        // The look: every column has the sheet's font, E its width, up to the last column.
        const QJsonArray cols = seen["cols"].toArray();
        QVERIFY(!cols.isEmpty());
        int next = 1;
        for (const QJsonValue &v : cols) {
            const QJsonArray col = v.toArray();
            QCOMPARE(col[0].toInt(), next);
            QCOMPARE(col[2].toDouble(), 8.0);
            if (col[0].toInt() <= 5 && col[1].toInt() >= 5)
                QVERIFY2(col[3].toDouble() >= 20, qPrintable(QString::number(col[3].toDouble())));
            next = col[1].toInt() + 1;
        }
        QCOMPARE(next, 16385);
        QCOMPARE(seen["a1"].toDouble(), 8.0);
    }

    // Cells.RowHeight gives every row its height, those written later too; a row
    // fitted to its content keeps following it (wrapped text set after the fit).
    void rowHeights()
    {
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlWorksheet *ws = wb->worksheet(1);
        ws->cells().setRowHeight(12.75);
        QCOMPARE(ws->rows(40).rowHeight(), 12.75);
        ws->columns("A:A").setColumnWidth(8);
        ws->range("A1").setValue("Empresa");
        ws->rows(2).entireRow().autoFit();
        ws->rows(2).setWrapText(true);
        ws->range("A2").setValue("Fecha de Alta del Empleado");
        ws->rows(3).setRowHeight(30);
        ws->range("A5").setValue("Juan");
        const QString path = wb->saveAs(dir.filePath("alturas"));
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import json, sys, openpyxl\n"
                                "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                "print(json.dumps({'default': ws.sheet_format.defaultRowHeight,\n"
                                "  'custom': bool(ws.sheet_format.customHeight),\n"
                                "  'rows': {str(k): d.height for k, d in ws.row_dimensions.items() if d.height is not None}}))"),
                 path});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject seen = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(seen["default"].toDouble(), 12.75);
        QVERIFY(seen["custom"].toBool());
        const QJsonObject rows = seen["rows"].toObject();
        // Four words in a column 8 characters wide take at least three lines.
        QVERIFY2(rows["2"].toDouble() >= 3 * 12.75, qPrintable(QString::number(rows["2"].toDouble())));
        QCOMPARE(rows["3"].toDouble(), 30.0);
        // Other rows have the sheet's height, said again on the row or not.
        for (const char *r : {"1", "5"})
            QCOMPARE(rows.contains(r) ? rows[r].toDouble() : 12.75, 12.75);
    }
};

VIRELDO_TEST_GUILESS_MAIN(TestXlSave)
#include "tst_xlsave.moc"
