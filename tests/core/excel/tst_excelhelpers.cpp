/*
 * Tests the Excel cell and sheet helpers against an in-memory XlApplication whose first worksheet
 * is the global gXlSheet. The helpers take 1-based row and column numbers, often a start cell plus
 * an end row and column, where a 0 changes which range is chosen. Each test calls the helpers and
 * reads back the selection, values, formats and borders. init builds the application, workbook,
 * sheet and company name before every test, and cleanup drops them, so no cell state carries over.
 * Data-driven cases pair a _data slot with the test of the same name.
 */
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "XlGlobals.h"

#include <QTest>

class TestExcelHelpers : public QObject
{
    Q_OBJECT

    QString selected() const { return gXlApp->selection().address(false); }
    XlRange at(const char *a) const { return gXlSheet->range(QString::fromLatin1(a)); }

private Q_SLOTS:
    void init()
    {
        gXlApp = std::make_unique<XlApplication>();
        gXlBook = gXlApp->addWorkbook();
        gXlSheet = gXlBook->worksheet(1);
        // WriteReportTitles prints this name in A1 and in the page header, as reportTitles checks.
        gCompanyName = QStringLiteral("Empresa Demo S.A.");
    }
    void cleanup()
    {
        // The sheet and book pointers are cleared before the application is destroyed.
        gXlSheet = nullptr;
        gXlBook = nullptr;
        gXlApp.reset();
    }

    void cellAddress_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<QString>("address");
        // Columns are 1-based: 27 is AA, 52 is AZ, 53 is BA, and 702 = 26 × 26 + 26 gives ZZ; row
        // 0 yields the column letters alone.
        QTest::newRow("B12") << 12 << 2 << false << "B12";
        QTest::newRow("$B$12") << 12 << 2 << true << "$B$12";
        QTest::newRow("AA") << 1 << 27 << false << "AA1";
        QTest::newRow("AZ") << 1 << 52 << false << "AZ1";
        QTest::newRow("BA") << 1 << 53 << false << "BA1";
        QTest::newRow("ZZ") << 7 << 702 << false << "ZZ7";
        QTest::newRow("row 0 gives letters") << 0 << 2 << false << "B";
    }
    void cellAddress()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, absolute);
        QFETCH(QString, address);
        QCOMPARE(CellAddress(row, col, absolute), address);
    }

    void ruleSAgainstRuleZ()
    {
        // The same arguments select differently: SelectCells with end row 0 keeps just B5, while
        // AlignCells reads end row 0 as the start row and spans B5:F5, with code 1 aligning left
        // and centring vertically.
        SelectCells(5, 2, 0, 6);
        QCOMPARE(selected(), QStringLiteral("B5"));
        AlignCells(5, 2, 0, 6, 1);
        QCOMPARE(selected(), QStringLiteral("B5:F5"));
        QCOMPARE(at("F5").horizontalAlignment(), Xl::Left);
        QCOMPARE(at("F5").verticalAlignment(), Xl::Center);
        // A start row of 0 selects the whole column.
        SelectCells(0, 2, 0, 0);
        QCOMPARE(selected(), QStringLiteral("B:B"));
        SelectCells(2, 2, 4, 3);
        QCOMPARE(selected(), QStringLiteral("B2:C4"));
    }

    void selectionTakesInMergedBlocks()
    {
        // Code 2 merges B3:D3; the border call on B3 then selects the whole merged block, so D3
        // gets the line while B3 stays the active cell.
        MergeCellsAligned(3, 2, 4, 2);
        SetBottomBorder(3, 2, 0, 0, false, true);
        QCOMPARE(selected(), QStringLiteral("B3:D3"));
        QCOMPARE(at("D3").borders(Xl::EdgeBottom).lineStyle(), Xl::Continuous);
        QCOMPARE(gXlApp->activeCell().address(false), QStringLiteral("B3"));
    }

    void fontSizeZeroDoesNothing()
    {
        // Size 0 returns before selecting, so I9 stays selected and B2 keeps the default 11.
        SelectCells(9, 9);
        SetFontSize(2, 2, 0, 3, 3);
        QCOMPARE(selected(), QStringLiteral("I9"));
        QCOMPARE(at("B2").font().size(), 11.0);
        SetFontSize(2, 2, 16, 3, 3);
        QCOMPARE(at("C3").font().size(), 16.0);
        QCOMPARE(selected(), QStringLiteral("B2:C3"));
    }

    void alignmentCodes_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        // Each helper reads the code its own way: merge uses 1, 2 and 3 for left, centre and right
        // and leaves other codes at General; align uses 1 for left, 2 for right and anything else
        // for centre; the number-format helper maps 2 to right and 3 to centre.
        QTest::newRow("merge 1 left") << "merge" << 1 << Xl::Left;
        QTest::newRow("merge 2 centre") << "merge" << 2 << Xl::Center;
        QTest::newRow("merge 3 right") << "merge" << 3 << Xl::Right;
        QTest::newRow("merge 9 leaves it") << "merge" << 9 << Xl::General;
        QTest::newRow("align 1 left") << "align" << 1 << Xl::Left;
        QTest::newRow("align 2 right") << "align" << 2 << Xl::Right;
        QTest::newRow("align 0 centre") << "align" << 0 << Xl::Center;
        QTest::newRow("align 7 centre") << "align" << 7 << Xl::Center;
        QTest::newRow("mergewrap 2 right") << "mergewrap" << 2 << Xl::Right;
        QTest::newRow("numberformat 2 right") << "numfmt" << 2 << Xl::Right;
        QTest::newRow("numberformat 3 centre") << "numfmt" << 3 << Xl::Center;
    }
    void alignmentCodes()
    {
        QFETCH(QString, helper);
        QFETCH(int, code);
        QFETCH(int, expected);
        // Every branch starts at B3: merge, align and the number format cover B3:D3, mergewrap
        // covers B3:D4, and all are judged by B3's horizontal alignment.
        if (helper == "merge") {
            MergeCellsAligned(3, 2, 4, code);
            QVERIFY(at("C3").mergeCells());
            QCOMPARE(at("B3").verticalAlignment(), Xl::Center);
        } else if (helper == "align") {
            AlignCells(3, 2, 3, 4, code);
        } else if (helper == "mergewrap") {
            MergeWrapCells(3, 2, 4, 4, code);
            QVERIFY(at("D4").mergeCells());
            QVERIFY(at("B3").wrapText());
        } else {
            SetNumberFormat(3, 2, "0.00", 3, 4, false, code);
        }
        QCOMPARE(at("B3").horizontalAlignment(), expected);
    }

    void numberFormatAloneChangesOnlyTheFormat()
    {
        at("B2").setHorizontalAlignment(Xl::Right);
        at("B2").setWrapText(false);
        // The whole style is snapshotted; copying the old number format back into after and
        // comparing proves that alignment, wrap and the rest were untouched.
        XlStyle before = gXlSheet->styleAt(2, 2);
        SetNumberFormat(2, 2, "#,##0.00", 0, 0, false, 0);
        XlStyle after = gXlSheet->styleAt(2, 2);
        QCOMPARE(after.numberFormat, QStringLiteral("#,##0.00"));
        after.numberFormat = before.numberFormat;
        QVERIFY(after == before);
        // The true flag turns wrap text on along with the format.
        SetNumberFormat(2, 2, "@", 0, 0, true, 0);
        QVERIFY(at("B2").wrapText());
    }

    void shading()
    {
        // Pattern 0 gives a solid fill of colour 3 across B2:D2.
        SetCellShading(2, 2, 3, 0, 4, 0);
        QCOMPARE(at("D2").interior().colorIndex(), 3);
        QCOMPARE(at("D2").interior().pattern(), Xl::Solid);
        // When a pattern is given, the colour argument 6 does not reach B2.
        SetCellShading(2, 2, 6, 0, 0, Xl::Gray16);
        QCOMPARE(at("B2").interior().pattern(), Xl::Gray16);
        QCOMPARE(at("B2").interior().colorIndex(), 3);   // only the pattern changed
        SetFontColor(5, 1, 5, 0, 3);
        QCOMPARE(at("C5").font().colorIndex(), 5);
    }

    void borders_data()
    {
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("dbl");
        QTest::addColumn<bool>("thin");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("weight");
        QTest::newRow("bottom medium") << false << false << false << Xl::Continuous << Xl::Medium;
        QTest::newRow("bottom thin") << false << false << true << Xl::Continuous << Xl::Thin;
        // A double line is always Thick and ignores the thin flag; otherwise the thin flag picks
        // Thin over Medium.
        QTest::newRow("bottom double ignores thin") << false << true << true << Xl::Double << Xl::Thick;
        QTest::newRow("top medium") << true << false << false << Xl::Continuous << Xl::Medium;
        QTest::newRow("top double") << true << true << false << Xl::Double << Xl::Thick;
    }
    void borders()
    {
        QFETCH(bool, top);
        QFETCH(bool, dbl);
        QFETCH(bool, thin);
        QFETCH(int, style);
        QFETCH(int, weight);
        // Row 4, columns 1 to 3, is A4:C4; C4 is inside, and D4, just outside, must have no line.
        if (top) SetTopBorder(4, 1, 4, 3, dbl);
        else SetBottomBorder(4, 1, 4, 3, dbl, thin);
        XlBorder b = at("C4").borders(top ? Xl::EdgeTop : Xl::EdgeBottom);
        QCOMPARE(b.lineStyle(), style);
        QCOMPARE(b.weight(), weight);
        QCOMPARE(b.colorIndex(), Xl::Automatic);
        QCOMPARE(at("D4").borders(top ? Xl::EdgeTop : Xl::EdgeBottom).lineStyle(), Xl::None);
    }

    void waitNoteOnEmptyCell()
    {
        QString text = "x";
        short colour = 0;
        // Showing the note hands back the cell's previous text and colour through the references,
        // here empty and none, and fills the cell with colour 35.
        ShowCellWaitNote(3, 2, true, text, colour, "PROCESANDO");
        QCOMPARE(text, QString());
        QCOMPARE(colour, short(Xl::None));
        QCOMPARE(at("B3").value().text(), QStringLiteral("....PROCESANDO.... (Espere)"));
        QCOMPARE(at("B3").interior().colorIndex(), 35);
        // Hiding puts back what the references hold, which leaves the cell empty and unfilled.
        ShowCellWaitNote(3, 2, false, text, colour, "PROCESANDO");
        QVERIFY(at("B3").value().isEmpty());
        QCOMPARE(at("B3").interior().colorIndex(), Xl::None);
        QCOMPARE(at("B3").interior().pattern(), Xl::None);
    }

    void waitNoteRestoresFormulaAndStyle()
    {
        at("A1").setValue(2);
        at("A2").setValue(3);
        XlRange c = at("A3");
        c.setFormula("=SUM(A1:A2)");
        c.interior().setColor(Xl::rgb(12, 34, 56));   // not a palette colour
        c.interior().setPattern(Xl::Gray16);
        c.font().setBold(true);
        const XlStyle before = gXlSheet->styleAt(3, 1);
        QString text;
        short colour = 0;
        ShowCellWaitNote(3, 1, true, text, colour, "Revisando Info");
        QVERIFY(!c.hasFormula());
        // A1 changes while the note is shown; the formula comes back rather than its old value, so
        // it recalculates to 10 + 3 = 13.
        at("A1").setValue(10);
        ShowCellWaitNote(3, 1, false, text, colour, "Revisando Info");
        QCOMPARE(c.formula(), QStringLiteral("=SUM(A1:A2)"));
        QCOMPARE(c.value().number(), 13.0);
        // The RGB colour outside the palette, the pattern and the bold font all return exactly.
        QVERIFY(gXlSheet->styleAt(3, 1) == before);
    }

    void waitNoteKeepsTextAsText()
    {
        at("C2").setValue("'00123");
        QString text;
        short colour = 0;
        ShowCellWaitNote(2, 3, true, text, colour, "Revisando Info Empleados");
        // The leading apostrophe marks text; the saved 00123 goes back as text, not as the number
        // 123.
        QCOMPARE(text, QStringLiteral("00123"));
        ShowCellWaitNote(2, 3, false, text, colour, "Revisando Info Empleados");
        QVERIFY(at("C2").value().isText());
        QCOMPARE(at("C2").value().text(), QStringLiteral("00123"));
    }

    void appendComment()
    {
        AppendCellComment(4, 3, "Primera");
        QCOMPARE(at("C4").comment()->text(), QStringLiteral("Primera"));
        QVERIFY(!at("C4").comment()->visible());
        // A second call adds its text on a new line under the first.
        AppendCellComment(4, 3, "Segunda");
        QCOMPARE(at("C4").comment()->text(), QStringLiteral("Primera\nSegunda"));
        QCOMPARE(selected(), QStringLiteral("C4"));
    }

    void setComment()
    {
        SelectCells(9, 9);
        SetCellComment(2, 2, "Nota");
        QCOMPARE(selected(), QStringLiteral("I9"));   // not selected
        QCOMPARE(at("B2").comment()->text(), QStringLiteral("Nota"));
        QVERIFY(!at("B2").comment()->visible());
        QVERIFY(at("B2").comment()->autoSize());
        // A cell that already has a comment makes the call throw.
        QVERIFY_THROWS_EXCEPTION(XlException, SetCellComment(2, 2, "Otra"));
        SetCellComment(40000, 2, "Lejos");   // long reports pass row 32767
        QCOMPARE(at("B40000").comment()->text(), QStringLiteral("Lejos"));
        // Row 0 is outside the sheet and throws.
        QVERIFY_THROWS_EXCEPTION(XlException, SetCellComment(0, 2, "Fuera"));
    }

    void abortedBanner()
    {
        at("A1").setValue("Titulo");
        at("C7").setValue(5);
        WriteAbortedBanner(5, 2, 0, 0, "Reporte ABORTADO");
        // The message is wrapped in four dots, in size 14 bold with font colour 3 on fill 15.
        QCOMPARE(at("B5").value().text(), QStringLiteral("....Reporte ABORTADO...."));
        QCOMPARE(at("B5").font().size(), 14.0);
        QVERIFY(at("B5").font().bold());
        QCOMPARE(at("B5").font().colorIndex(), 3);
        QCOMPARE(at("B5").interior().colorIndex(), 15);
        QCOMPARE(at("C5").font().size(), 11.0);   // only the start cell is the banner
        // The Gray16 pattern covers the whole sheet, including cells the call never named, such as
        // Z100.
        for (const char *a : {"A1", "C7", "Z100", "C5"}) {
            QCOMPARE(at(a).interior().pattern(), Xl::Gray16);
            QCOMPARE(at(a).interior().patternColorIndex(), Xl::Automatic);
        }
        // With an end row and column, here row 8 across columns 1 to 4, the bold reaches D8.
        WriteAbortedBanner(8, 1, 8, 4, "Reporte ABORTADO");
        QVERIFY(at("D8").font().bold());
    }

    void copyInsertRow()
    {
        at("A3").setValue("Depto");
        at("B3").setFormula("=SUM(B1:B2)");
        at("B3").font().setBold(true);
        at("B10").setFormula("=B3");
        // Row 3 is copied and inserted at row 6, so relative references move by three and
        // SUM(B1:B2) becomes SUM(B4:B5); B10 shifts to B11 and still points at B3, which did not
        // move.
        CopyInsertRow(3, 6);
        QVERIFY(!gXlApp->cutCopyMode());
        QCOMPARE(selected(), QStringLiteral("6:6"));
        QCOMPARE(at("A6").value().text(), QStringLiteral("Depto"));
        QCOMPARE(at("B6").formula(), QStringLiteral("=SUM(B4:B5)"));
        QVERIFY(at("B6").font().bold());
        QCOMPARE(at("B11").formula(), QStringLiteral("=B3"));
        // The shift here is 40000 - 3 = 39997, which moves B1:B2 to B39998:B39999.
        CopyInsertRow(3, 40000);
        QCOMPARE(at("B40000").formula(), QStringLiteral("=SUM(B39998:B39999)"));
        QVERIFY_THROWS_EXCEPTION(XlException, CopyInsertRow(0, 5));
        // Three copies at once: rows 8 to 10, what was below moves down by three.
        CopyInsertRows(3, 8, 3);
        QVERIFY(!gXlApp->cutCopyMode());
        QCOMPARE(selected(), QStringLiteral("8:10"));
        for (int r = 8; r <= 10; ++r)
            QCOMPARE(gXlSheet->cells(r, 2).formula(), QStringLiteral("=SUM(B%1:B%2)").arg(r - 2).arg(r - 1));
        QCOMPARE(at("B14").formula(), QStringLiteral("=B3"));
    }

    void helpersNeedTheActiveSheet()
    {
        // Adding a sheet makes it the active one, and the helper then throws, since gXlSheet is no
        // longer active.
        XlWorksheet *other = gXlBook->addWorksheet(nullptr, gXlSheet);
        QVERIFY(gXlBook->activeSheet() == other);
        QVERIFY_THROWS_EXCEPTION(XlException, SetFontBold(1, 1));
    }

    void rowHeight()
    {
        // End row 0 sets row 7 alone, so A8 keeps the default 15.
        SetRowHeight(7, 24.75f, 0);
        QCOMPARE(at("A7").rowHeight(), 24.75);
        QCOMPARE(at("A8").rowHeight(), 15.0);
        // End row 9 covers rows 7 to 9 and selects them.
        SetRowHeight(7, 15, 9);
        QCOMPARE(at("A9").rowHeight(), 15.0);
        QCOMPARE(selected(), QStringLiteral("7:9"));
    }

    void formatColumn()
    {
        // Column 2 gets width 12, the number format and centring; size 0 and bold false leave the
        // font as it was, and an empty heading writes nothing in row 4.
        FormatColumn(2, 12, true, "#,##0.00", true, true, 0, false, "", 4);
        QCOMPARE(at("B50").numberFormat(), QStringLiteral("#,##0.00"));
        QCOMPARE(at("B50").horizontalAlignment(), Xl::Center);
        QCOMPARE(at("B50").columnWidth(), 12.0);
        QCOMPARE(at("B50").font().size(), 11.0);
        QVERIFY(!at("B50").font().bold());
        QVERIFY(at("B4").value().isEmpty());
        // Column 28 is AB; an empty format becomes the text format "@", and the heading Sueldo
        // lands in row 4.
        FormatColumn(28, 20, true, "", false, false, 9, true, "Sueldo", 4);
        QCOMPARE(selected(), QStringLiteral("AB:AB"));
        QCOMPARE(at("AB4").value().text(), QStringLiteral("Sueldo"));
        QCOMPARE(at("AB900").numberFormat(), QStringLiteral("@"));
        QCOMPARE(at("AB900").font().size(), 9.0);
        QVERIFY(at("AB900").font().bold());
        QCOMPARE(at("AB1").columnWidth(), 20.0);
    }

    void reportTitles_data()
    {
        QTest::addColumn<int>("thirdSize");
        QTest::addColumn<int>("rowIn");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("rowOut");
        // The row moves down by the gap, plus one more when the third title has a size: 3 + 1 + 1
        // = 5, 3 + 1 = 4, and 3 + 3 = 6.
        QTest::newRow("with subtitle") << 10 << 3 << 1 << 5;
        QTest::newRow("without subtitle") << 0 << 3 << 1 << 4;
        QTest::newRow("wide gap") << 0 << 3 << 3 << 6;
    }
    void reportTitles()
    {
        QFETCH(int, thirdSize);
        QFETCH(int, rowIn);
        QFETCH(int, gap);
        QFETCH(int, rowOut);
        int row = rowIn;
        // row is updated in place to the column-title row, and the freeze falls one row below it
        // at column 2.
        WriteReportTitles(5, rowOut + 1, 2, 14, "Catálogo de Empleados", 12, "Activos", thirdSize, 6, true, row, false, gap);
        QCOMPARE(row, rowOut);
        QCOMPARE(gXlSheet->pageSetup().printTitleRows, QStringLiteral("$1:$5"));
        QCOMPARE(gXlSheet->freezeRow(), rowOut + 1);
        QCOMPARE(gXlSheet->freezeCol(), 2);
        QCOMPARE(at("A1").value().text(), QStringLiteral("Empresa Demo S.A."));
        QCOMPARE(at("A1").font().size(), 14.0);
        QVERIFY(at("A1").font().bold());
        QCOMPARE(at("F1").horizontalAlignment(), Xl::CenterAcrossSelection);
        QCOMPARE(at("A2").value().text(), QStringLiteral("Catálogo de Empleados"));
        QCOMPARE(at("A2").font().size(), 12.0);
        QCOMPARE(at("A3").value().text(), thirdSize > 0 ? QStringLiteral("Activos") : QString());
        // The column titles span columns 1 to 6, with text format, fill 36 and a double bottom
        // line, while column 7 is left bare.
        XlRange titles = gXlSheet->cells(rowOut, 1);
        QCOMPARE(titles.numberFormat(), QStringLiteral("@"));
        QCOMPARE(titles.interior().colorIndex(), 36);
        QCOMPARE(gXlSheet->cells(rowOut, 6).borders(Xl::EdgeBottom).lineStyle(), Xl::Double);
        QCOMPARE(gXlSheet->cells(rowOut, 7).interior().colorIndex(), Xl::None);
        // Every printed page names the company and the report: on a wide sheet the titles
        // centred across all columns land on a middle page.
        QCOMPARE(gXlSheet->pageSetup().leftHeader, QStringLiteral("Empresa Demo S.A.\nCatálogo de Empleados"));
    }

    void titleRowFrame()
    {
        // With the first flag set, inner vertical lines are drawn between the five columns of row
        // 4.
        FormatTitleRow(4, 5, true, false, 1);
        QCOMPARE(at("B4").borders(Xl::EdgeRight).lineStyle(), Xl::Continuous);
        // The second call removes the inner lines and draws a frame round A4:E4 in colour 5, thin
        // at the sides, continuous on top and thick along the bottom.
        FormatTitleRow(4, 5, false, true, 1);
        QCOMPARE(at("B4").borders(Xl::EdgeRight).lineStyle(), Xl::None);
        QCOMPARE(at("C4").borders(Xl::EdgeLeft).lineStyle(), Xl::None);
        XlBorder left = at("A4").borders(Xl::EdgeLeft), right = at("E4").borders(Xl::EdgeRight);
        QCOMPARE(left.lineStyle(), Xl::Continuous);
        QCOMPARE(left.colorIndex(), 5);
        QCOMPARE(right.weight(), Xl::Thin);
        QCOMPARE(at("C4").borders(Xl::EdgeTop).lineStyle(), Xl::Continuous);
        QCOMPARE(at("C4").borders(Xl::EdgeBottom).weight(), Xl::Thick);
        QVERIFY(at("Z4").wrapText());   // the whole row wraps
        QVERIFY(at("C4").font().bold());
    }

    void grid()
    {
        // With every flag on, the edges of B2:D5 are drawn in colour 15.
        DrawSheetGrid(2, 2, 5, 4, true, true, true, true, true, true, 15);
        QCOMPARE(at("C3").borders(Xl::EdgeRight).lineStyle(), Xl::Continuous);
        QCOMPARE(at("C3").borders(Xl::EdgeBottom).colorIndex(), 15);
        QCOMPARE(at("B2").borders(Xl::EdgeLeft).weight(), Xl::Thin);
        DrawSheetGrid(2, 2, 5, 4, false, false, false, false, false, false, 15);
        for (int r = 2; r <= 5; ++r)
            for (int c = 2; c <= 4; ++c)
                for (int e : {Xl::EdgeLeft, Xl::EdgeTop, Xl::EdgeRight, Xl::EdgeBottom})
                    QCOMPARE(gXlSheet->cells(r, c).borders(e).lineStyle(), Xl::None);
        // End row 0 with end column 4 selects only B2.
        DrawSheetGrid(2, 2, 0, 4, true, false, false, false, false, false, 1);
        QCOMPARE(selected(), QStringLiteral("B2"));
    }
};

VIRELDO_TEST_GUILESS_MAIN(TestExcelHelpers)
#include "tst_excelhelpers.moc"
