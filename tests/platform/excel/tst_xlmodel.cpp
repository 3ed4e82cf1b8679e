/*
 * Exercises the spreadsheet model through Qt Test by building cells, formulas, formats, borders,
 * merges, comments and page setup on a worksheet, then comparing what the model reads back with
 * the expected text or number. Each *_data slot fills a table, and its partner slot runs once per
 * row, reading the row through QFETCH. Before every test function and every data row, init builds
 * a new application and workbook, so ws always starts on the first sheet of a fresh workbook and
 * no test sees another's edits. Input the model rejects is expected to raise XlException, checked
 * with QVERIFY_THROWS_EXCEPTION.
 */
#include "XlModel.h"
#include "XlPageModel.h"

#include <QTest>

class TestXlModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<XlApplication> app;
    XlWorksheet *ws = nullptr;

private Q_SLOTS:
    // Qt Test calls this before every test function and before each of its data rows, so rows of
    // one table also start from an empty sheet.
    void init()
    {
        app = std::make_unique<XlApplication>();
        // Sheets are numbered from 1 here, as index() and location() are elsewhere in this class.
        ws = app->addWorkbook()->worksheet(1);
    }

    // Column letters form a base-26 count with no zero digit: 27 is 26+1, giving A then A; 702 is
    // 26*26+26, the last two-letter column ZZ, so 703 opens AAA. 16384 (XFD) is the last column,
    // and badAddressesThrow expects XFE1 to be rejected.
    void columnLetters_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("letters");
        QTest::newRow("1") << 1 << "A";
        QTest::newRow("26") << 26 << "Z";
        QTest::newRow("27") << 27 << "AA";
        QTest::newRow("52") << 52 << "AZ";
        QTest::newRow("53") << 53 << "BA";
        QTest::newRow("702") << 702 << "ZZ";
        QTest::newRow("703") << 703 << "AAA";
        QTest::newRow("16384") << 16384 << "XFD";
    }
    void columnLetters()
    {
        QFETCH(int, col);
        QFETCH(QString, letters);
        // Both directions are checked, so each row proves that the two conversions invert each
        // other.
        QCOMPARE(xlColumnLetters(col), letters);
        QCOMPARE(xlColumnNumber(letters), col);
    }

    // Parsing normalises an address: letters are upper-cased, a reversed block is put top-left
    // first, dollars and surrounding spaces are dropped, and a block of one cell collapses to that
    // cell.
    void parseAreas_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("normal");
        QTest::newRow("cell") << "b5" << "B5";
        QTest::newRow("block") << "B5:F9" << "B5:F9";
        QTest::newRow("reversed") << "F9:B5" << "B5:F9";
        QTest::newRow("absolute") << "$B$5:$C$6" << "B5:C6";
        QTest::newRow("column") << "B:B" << "B:B";
        QTest::newRow("rows") << "5:7" << "5:7";
        QTest::newRow("same cell") << "B5:B5" << "B5";
        QTest::newRow("mixed dollars") << "$b5:C$6" << "B5:C6";
        QTest::newRow("spaces around") << " B5 : C6 " << "B5:C6";
        QTest::newRow("absolute rows") << "$5:$7" << "5:7";
        QTest::newRow("last cell") << "XFD1048576" << "XFD1048576";
    }
    void parseAreas()
    {
        QFETCH(QString, address);
        QFETCH(QString, normal);
        // xlAreaAddress writes the parsed area back out, so every row tests parsing and writing
        // together.
        QCOMPARE(xlAreaAddress(xlParseArea(address)), normal);
    }

    // Each row must make xlParseArea throw rather than return an area.
    void badAddressesThrow_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("row 0") << "A0";
        QTest::newRow("letters alone") << "B";
        // XFE is one column past XFD, the last column the parser accepts.
        QTest::newRow("too far") << "XFE1";
        QTest::newRow("mixed kinds") << "B:5";
        QTest::newRow("junk") << "A1:B2:C3";
        QTest::newRow("row alone") << "5";
        // 1048577 is one past 1048576, the last row, which parseAreas accepts in XFD1048576.
        QTest::newRow("past the last row") << "A1048577";
        QTest::newRow("four letters") << "ABCD1";
        QTest::newRow("dollar without row") << "A$";
        QTest::newRow("two dollars") << "$$A1";
        QTest::newRow("open end") << "A1:";
        QTest::newRow("not a letter") << "Ñ1";
    }
    void badAddressesThrow()
    {
        QFETCH(QString, address);
        QVERIFY_THROWS_EXCEPTION(XlException, xlParseArea(address));
    }

    // The print-title rows of a sheet, as the workbook's defined name writes them.
    void rowSpans_data()
    {
        // Only a span of whole rows parses; cell blocks, column spans, a lone number, a missing
        // end, a blank after the colon and a doubled dollar all return false.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("wantFirst");
        QTest::addColumn<int>("wantLast");
        QTest::newRow("plain") << "1:3" << true << 1 << 3;
        QTest::newRow("absolute") << "$1:$5" << true << 1 << 5;
        QTest::newRow("mixed") << "2:$2" << true << 2 << 2;
        QTest::newRow("past int") << "99999999999:4" << true << 0 << 4;
        QTest::newRow("cells") << "A1:B3" << false << 0 << 0;
        QTest::newRow("columns") << "$A:$B" << false << 0 << 0;
        QTest::newRow("one row") << "3" << false << 0 << 0;
        QTest::newRow("no end") << "1:" << false << 0 << 0;
        QTest::newRow("blank inside") << "1: 3" << false << 0 << 0;
        QTest::newRow("two dollars") << "$$1:3" << false << 0 << 0;
    }
    void rowSpans()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, wantFirst);
        QFETCH(int, wantLast);
        // Both start at -1, so a row expecting true cannot pass unless the call writes both
        // outputs.
        int first = -1, last = -1;
        QCOMPARE(xlParseRowSpan(text, first, last), ok);
        if (ok) {
            QCOMPARE(first, wantFirst);
            QCOMPARE(last, wantLast);
        }
    }

    // Typing into a cell picks a value type from the text and the cell's number format;
    // formatAfter checks whether typing a date also changes that format.
    void typedEntry_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("formatAfter");
        // The table stores the types as int, because that is how the slot compares them.
        const int num = int(XlValue::Type::Number), text = int(XlValue::Type::Text), date = int(XlValue::Type::Date);
        QTest::newRow("leading zeros become a number") << "General" << "00123" << num << "123" << "General";
        // With the text format @, the leading zeros survive and the value stays text.
        QTest::newRow("text format keeps text") << "@" << "00123" << text << "00123" << "@";
        // The apostrophe forces text and is not part of the shown value.
        QTest::newRow("apostrophe keeps text") << "General" << "'00123" << text << "00123" << "General";
        // The thousands separator is dropped and the trailing zero goes under General, so 1,234.50
        // becomes 1234.5.
        QTest::newRow("grouped number") << "General" << "1,234.50" << num << "1234.5" << "General";
        QTest::newRow("percent") << "General" << "12%" << num << "0.12" << "General";
        // A date typed into a General cell gives the cell a date format that follows the typed
        // order and separator.
        QTest::newRow("slash date") << "General" << "2024/01/15" << date << "2024/01/15" << "yyyy/mm/dd";
        QTest::newRow("dash date") << "General" << "2024-01-15" << date << "2024-01-15" << "yyyy-mm-dd";
        // A cell that already has a date format keeps it, so 2024-01-15 is shown as 15/01/2024.
        QTest::newRow("date keeps cell format") << "dd/mm/yyyy" << "2024-01-15" << date << "15/01/2024" << "dd/mm/yyyy";
        QTest::newRow("plain text") << "General" << "Juan Pérez" << text << "Juan Pérez" << "General";
        // Letters, digits and a dash that do not form a date or number stay text.
        QTest::newRow("rfc-like text") << "General" << "PEJJ-800101" << text << "PEJJ-800101" << "General";
        // The quoted literal "Clave " comes first, @ stands for the typed text, _) pads with a
        // space, and \- writes a dash, giving "Clave abc -".
        QTest::newRow("text section literals") << "\"Clave \"@_)\\-" << "abc" << text << "Clave abc -" << "\"Clave \"@_)\\-";
    }
    void typedEntry()
    {
        QFETCH(QString, format);
        QFETCH(QString, input);
        QFETCH(int, type);
        QFETCH(QString, shown);
        QFETCH(QString, formatAfter);
        XlRange c = ws->range("C3");
        c.setNumberFormat(format);
        c.setValue(input);
        QCOMPARE(int(c.value().type()), type);
        QCOMPARE(c.text(), shown);
        QCOMPARE(c.numberFormat(), formatAfter);
    }

    // Setting an empty string empties the value but leaves the cell's formatting, here bold, in
    // place.
    void emptyTextClearsAndKeepsFormat()
    {
        XlRange c = ws->range("A1");
        c.setValue(5);
        c.font().setBold(true);
        c.setValue("");
        QVERIFY(c.value().isEmpty());
        QVERIFY(c.font().bold());
    }

    // Number formats turn a stored double into the text that text() returns.
    void displayText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("general int") << 1234.0 << "General" << "1234";
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet General shows 0.3.
        QTest::newRow("general fraction") << 0.1 + 0.2 << "General" << "0.3";
        QTest::newRow("money") << 1234567.891 << "#,##0.00" << "1,234,567.89";
        QTest::newRow("money negative") << -1234.5 << "#,##0.00" << "-1,234.50";
        QTest::newRow("currency sign") << 50.0 << "$#,##0.00" << "$50.00";
        // A negative value uses the second section, whose parentheses are shown with no minus
        // sign.
        QTest::newRow("accounting sections") << -50.0 << "#,##0.00;[Red](#,##0.00)" << "(50.00)";
        // Zero uses the third section, which here is just the quoted dash.
        QTest::newRow("zero section") << 0.0 << "#,##0.00;-#,##0.00;\"-\"" << "-";
        QTest::newRow("optional decimals") << 2.5 << "0.##" << "2.5";
        // 2.5 under "0" shows 3, so a half rounds up here.
        QTest::newRow("whole") << 2.5 << "0" << "3";
        // The serial day 45306 is shown as 15/01/2024, and its .75 fraction of a day is 0.75*24 =
        // 18 hours, hence 18:00 below.
        QTest::newRow("date") << 45306.0 << "dd/mm/yyyy" << "15/01/2024";
        QTest::newRow("month name") << 45306.0 << "d \"de\" mmmm \"de\" yyyy" << "15 de enero de 2024";
        QTest::newRow("time") << 45306.75 << "hh:mm" << "18:00";
        QTest::newRow("percent") << 0.125 << "0.00%" << "12.50%";
        // \$ writes a literal dollar and _) adds one space, so 5 shows as "$5 ".
        QTest::newRow("escaped sign and padding") << 5.0 << "\\$0_)" << "$5 ";
        QTest::newRow("quoted suffix") << 5.0 << "0\" kg\"" << "5 kg";
        // The * fill marker and its character add nothing to the text.
        QTest::newRow("fill character dropped") << 5.0 << "0*-" << "5";
    }
    void displayText()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        XlRange c = ws->range("B2");
        c.setNumberFormat(format);
        c.setValue(value);
        QCOMPARE(c.text(), shown);
    }

    // A positive count inserts rows at..at+count-1; a negative count removes rows at..at-count-1.
    // For example, 4 and -2 remove rows 4:5, shrinking A2:A10 to A2:A8.
    void rowInsertAdjustsReferences_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("after");
        // the formula sits in H1, above every insert point
        QTest::newRow("below ref") << "=A5" << 6 << 1 << "=A5";
        QTest::newRow("at ref") << "=A5" << 5 << 1 << "=A6";
        QTest::newRow("absolute moves too") << "=$A$5*2" << 3 << 2 << "=$A$7*2";
        QTest::newRow("inside range grows") << "=SUM(A2:A10)" << 5 << 3 << "=SUM(A2:A13)";
        QTest::newRow("at range start moves") << "=SUM(A2:A10)" << 2 << 1 << "=SUM(A3:A11)";
        QTest::newRow("after range end") << "=SUM(A2:A10)" << 11 << 1 << "=SUM(A2:A10)";
        QTest::newRow("whole column stays") << "=SUM(A:A)" << 2 << 1 << "=SUM(A:A)";
        QTest::newRow("whole rows move") << "=SUM(3:4)" << 2 << 1 << "=SUM(4:5)";
        QTest::newRow("other sheet untouched") << "=Otra!A5" << 2 << 1 << "=Otra!A5";
        QTest::newRow("delete inside range shrinks") << "=SUM(A2:A10)" << 4 << -2 << "=SUM(A2:A8)";
        QTest::newRow("delete ref") << "=A5+1" << 5 << -1 << "=#REF!+1";
        QTest::newRow("delete above ref") << "=A5" << 2 << -2 << "=A3";
        // Rows 3:6 are removed and they cover all of A4:A5, so the reference becomes #REF!.
        QTest::newRow("delete whole range") << "=SUM(A4:A5)" << 3 << -4 << "=SUM(#REF!)";
        // Rows 3:5 are removed: A4 and A5 go, so the range's top takes the first surviving row at
        // the cut, 3, and A8 moves up three rows to A5.
        QTest::newRow("delete range top") << "=SUM(A4:A8)" << 3 << -3 << "=SUM(A3:A5)";
    }
    void rowInsertAdjustsReferences()
    {
        QFETCH(QString, formula);
        QFETCH(int, at);
        QFETCH(int, count);
        QFETCH(QString, after);
        // A second sheet is added for the "other sheet untouched" row. Adding a sheet makes it
        // active, as sheetsAndSelection checks, so ws is activated again afterwards.
        app->activeWorkbook()->addWorksheet()->setName("Otra");
        ws->activate();
        ws->range("H1").setFormula(formula);
        // For example, at 3 with count 2 inserts rows "3:4", so $A$5 moves to $A$7 even though it
        // is absolute.
        if (count > 0) ws->rows(QStringLiteral("%1:%2").arg(at).arg(at + count - 1)).insert();
        else ws->rows(QStringLiteral("%1:%2").arg(at).arg(at - count - 1)).remove();
        QCOMPARE(ws->range("H1").formula(), after);
    }

    void insertOnAnotherSheetAdjustsQualifiedRefs()
    {
        // other holds the data; the formulas on ws reach it by its quoted name.
        XlWorksheet *other = app->activeWorkbook()->addWorksheet(nullptr, ws);
        other->setName("Datos Mes");
        other->range("A5").setValue(7);
        ws->range("A1").setFormula("='Datos Mes'!A5*2");
        other->range("B1").setFormula("=A5+Hoja1!A1");
        // Inserting a row on other moves qualified references to it from ws as well as other's own
        // unqualified ones, but leaves its reference to Hoja1 alone.
        other->rows(2).insert();
        QCOMPARE(ws->range("A1").formula(), QStringLiteral("='Datos Mes'!A6*2"));
        QCOMPARE(other->range("B1").formula(), QStringLiteral("=A6+Hoja1!A1"));
        // A6 holds 7 and Hoja1!A1 is 'Datos Mes'!A6*2 = 14, so B1 is 7 + 14 = 21.
        QCOMPARE(other->range("B1").value().number(), 21.0);
        // Removing the sheet turns references to it into #REF!, both in the formula text and in
        // the computed value.
        other->remove();
        QCOMPARE(ws->range("A1").value().errorCode(), XlError::Ref);
        QCOMPARE(ws->range("A1").formula(), QStringLiteral("=#REF!*2"));
    }

    void copiedSheetKeepsItsOwnReferences()
    {
        ws->range("A1").setValue(5);
        ws->range("A2").setFormula("=A1*3");
        ws->range("A1:B1").setMergeCells(true);
        // A copy placed next to ws in the same workbook gets a unique name with " (2)" appended
        // and the next index.
        XlWorksheet *copy = ws->copy(nullptr, ws);
        QCOMPARE(copy->name(), QStringLiteral("Hoja1 (2)"));
        QCOMPARE(copy->index(), 2);
        copy->range("A1").setValue(10);
        // The copy's A2 now reads the copy's own A1 (10*3 = 30), while the original still gives
        // 5*3 = 15.
        QCOMPARE(copy->range("A2").value().number(), 30.0);
        QCOMPARE(ws->range("A2").value().number(), 15.0);
        QVERIFY(copy->range("B1").mergeCells());
        // with no place given the copy goes to a new workbook of its own
        ws->range("A1").font().setBold(true);
        // The copy keeps the sheet's name because it sits alone in a new workbook, and that
        // workbook becomes the active one.
        XlWorksheet *alone = ws->copy();
        QVERIFY(alone->workbook() != ws->workbook());
        QCOMPARE(alone->workbook()->worksheetsCount(), 1);
        QCOMPARE(alone->name(), QStringLiteral("Hoja1"));
        QCOMPARE(alone->range("A2").value().number(), 15.0);
        QVERIFY(alone->range("A1").font().bold());
        QCOMPARE(app->activeWorkbook(), alone->workbook());
    }

    // Each QVariant maps to a value type; a null variant gives an empty value.
    void variants_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<int>("type");
        QTest::newRow("null") << QVariant() << int(XlValue::Type::Empty);
        QTest::newRow("int") << QVariant(12) << int(XlValue::Type::Number);
        QTest::newRow("double") << QVariant(1.5) << int(XlValue::Type::Number);
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << int(XlValue::Type::Date);
        QTest::newRow("text") << QVariant(QStringLiteral("00123")) << int(XlValue::Type::Text);
        QTest::newRow("bool") << QVariant(true) << int(XlValue::Type::Bool);
    }
    void variants()
    {
        QFETCH(QVariant, in);
        QFETCH(int, type);
        const XlValue v = XlValue::fromVariant(in);
        QCOMPARE(int(v.type()), type);
        // A date is compared through toDateTime().date(), since the converted-back variant is read
        // as a date-time; other types are compared as strings.
        if (type == int(XlValue::Type::Date)) QCOMPARE(v.toVariant().toDateTime().date(), in.toDate());
        else if (type != int(XlValue::Type::Empty)) QCOMPARE(v.toVariant().toString(), in.toString());
    }

    // A1:A3 hold 10, 20 and 30, so the sum is 60 and B4 is 60/10 = 6.
    void movedFormulaKeepsItsTargets()
    {
        // a running total below the insert point still adds the same cells
        for (int r = 1; r <= 3; ++r) ws->cells(r, 1).setValue(r * 10);
        ws->range("A4").setFormula("=SUM(A1:A3)");
        ws->range("B4").setFormula("=A4/A1");
        ws->rows(2).insert();
        // Row 2 lies inside A1:A3, so the range grows to A1:A4 while the total stays 60, and the
        // value 20 that was in A2 now sits in A3.
        QCOMPARE(ws->range("A5").formula(), QStringLiteral("=SUM(A1:A4)"));
        QCOMPARE(ws->range("B5").formula(), QStringLiteral("=A5/A1"));
        QCOMPARE(ws->range("A5").value().number(), 60.0);
        QVERIFY(ws->range("A2").value().isEmpty());
        // The old A3 value, 30, has moved down to A4.
        QCOMPARE(ws->range("A4").value().number(), 30.0);
        // Removing the blank row restores the original formula text and the ratio 60/10.
        ws->rows(2).remove();
        QCOMPARE(ws->range("A4").formula(), QStringLiteral("=SUM(A1:A3)"));
        QCOMPARE(ws->range("B4").value().number(), 6.0);
    }

    // An insert made while a row is copied pastes a copy of that row into the new rows, shifting
    // relative references by the distance moved.
    void copyInsertRowShiftsRelativeRefs()
    {
        ws->range("A3").setValue("Empleado");
        ws->range("B3").setValue(100);
        ws->range("C3").setFormula("=B3*2");
        ws->range("D3").setFormula("=$B$3+B3");
        ws->range("B3").font().setBold(true);
        ws->rows(3).setRowHeight(20);
        ws->range("A3:B3").setMergeCells(false);
        ws->range("E10").setFormula("=SUM(C1:C5)");
        ws->rows(3).copy();
        ws->rows(6).insert();
        // Ending copy mode makes the next insert a plain blank insert.
        app->setCutCopyMode(false);
        QCOMPARE(ws->range("C6").formula(), QStringLiteral("=B6*2"));
        // The relative B3 follows the paste to B6, while the absolute $B$3 keeps pointing at row
        // 3.
        QCOMPARE(ws->range("D6").formula(), QStringLiteral("=$B$3+B6"));
        QCOMPARE(ws->range("A6").value().text(), QStringLiteral("Empleado"));
        QVERIFY(ws->range("B6").font().bold());
        QCOMPARE(ws->range("B6").rowHeight(), 20.0);
        // E10 moves down to E11, but its range C1:C5 lies above row 6 and is unchanged.
        QCOMPARE(ws->range("E11").formula(), QStringLiteral("=SUM(C1:C5)"));
        // copying a row above itself: the source moves down before it is pasted
        ws->rows(3).copy();
        // Inserting at row 2 pushes the source from row 3 to row 4, and the absolute $B$3 also
        // moves with that insert to $B$4.
        ws->rows(2).insert();
        QCOMPARE(ws->range("C2").formula(), QStringLiteral("=B2*2"));
        QCOMPARE(ws->range("C4").formula(), QStringLiteral("=B4*2"));
        QCOMPARE(ws->range("D4").formula(), QStringLiteral("=$B$4+B4"));
        // a copied row inserted into three selected rows: three copies, the rest moves down by three
        ws->rows(4).copy();
        // The row copied here is the original row 3, which is now at row 4 after the previous
        // insert.
        ws->rows("8:10").insert();
        app->setCutCopyMode(false);
        for (int r = 8; r <= 10; ++r) {
            QCOMPARE(ws->cells(r, 3).formula(), QStringLiteral("=B%1*2").arg(r));
            QCOMPARE(ws->cells(r, 1).value().text(), QStringLiteral("Empleado"));
        }
        QCOMPARE(ws->range("C7").formula(), QStringLiteral("=B7*2"));   // above: not moved
        QVERIFY(ws->range("C11").formula().isEmpty());
        // The earlier insert at row 2 grew C1:C5 to C1:C6, and E11 moved to E12 and then to E15;
        // the insert at row 8 lies below the range, so the range keeps its size.
        QCOMPARE(ws->range("E15").formula(), QStringLiteral("=SUM(C1:C6)"));   // its range lies above: kept
    }

    // M1:M3 each get the formula shifted to their own row, so M2 reads A2 and M3 reads A3.
    void filledFormulasMoveOnTheirOwn()
    {
        // a formula filled down: an insert moves only what lies below it
        ws->range("M1:M3").setFormula("=A1*2");
        // The new row 2 splits the fill: M1 keeps A1, and the former M2 and M3 move to M3 and M4
        // with their references.
        ws->rows(2).insert();
        QCOMPARE(ws->range("M1").formula(), QStringLiteral("=A1*2"));
        QCOMPARE(ws->range("M3").formula(), QStringLiteral("=A3*2"));
        QCOMPARE(ws->range("M4").formula(), QStringLiteral("=A4*2"));
        // a copy that pushes a reference off the sheet is #REF! for good, as in Excel
        ws->range("C2").setFormula("=B1+1");
        // Copying up one row would move B1 to row 0, so the reference becomes #REF!.
        ws->range("C2").copy(ws->range("C1"));
        QCOMPARE(ws->range("C1").formula(), QStringLiteral("=#REF!+1"));
        QCOMPARE(ws->range("C1").value().errorCode(), XlError::Ref);
        // Copying a #REF! reference never brings it back, even to a place where the shifted
        // reference would exist.
        ws->range("C1").copy(ws->range("C3"));
        QCOMPARE(ws->range("C3").formula(), QStringLiteral("=#REF!+1"));
        // C2 to D5 is one column right and three rows down, so B1 becomes C4, and the source is
        // untouched.
        ws->range("C2").copy(ws->range("D5"));
        QCOMPARE(ws->range("D5").formula(), QStringLiteral("=C4+1"));
        QCOMPARE(ws->range("C2").formula(), QStringLiteral("=B1+1"));
        // so is a filled copy whose reference would fall past the last column
        ws->range("XFB1:XFD1").setFormula("=XFC2+1");
        QCOMPARE(ws->range("XFB1").formula(), QStringLiteral("=XFC2+1"));
        QCOMPARE(ws->range("XFC1").formula(), QStringLiteral("=XFD2+1"));
        // XFD is the last column, so XFD1 would need XFE2 and gets #REF!.
        QCOMPARE(ws->range("XFD1").formula(), QStringLiteral("=#REF!+1"));
    }

    void formulaTextFollowsEditsAfterBeingRead()
    {
        // Copies of one formula are read (and saved) many times over; their text must follow
        // the row inserts and deletes made after they were read, down to a reference lost.
        ws->range("N2:N4").setFormula("=A2*2+$B$1");
        // The formulas move to N3:N5, their relative A references follow them, and $B$1 becomes
        // $B$2.
        ws->rows(1).insert();
        // The text is read twice to check that a second read gives the same result as the first.
        for (int pass = 0; pass < 2; ++pass)
            for (int r = 3; r <= 5; ++r)
                QCOMPARE(ws->cells(r, 14).formula(), QStringLiteral("=A%1*2+$B$2").arg(r));
        // Removing row 2 deletes $B$2, which turns it into #REF!, while the relative parts move
        // back up with their cells.
        ws->rows(2).remove();
        for (int r = 2; r <= 4; ++r)
            QCOMPARE(ws->cells(r, 14).formula(), QStringLiteral("=A%1*2+#REF!").arg(r));
    }

    void formulaValueOutlivesTheTextItRead()
    {
        // A formula that hands on a cell's text (whole, or cut longer than it is) gives a value
        // of its own: it stays readable after the cell takes another text.
        ws->range("A1").setValue(QStringLiteral("Nómina quincenal"));
        ws->range("B1").setFormula("=A1");
        // A length of 40 is longer than the text, so LEFT returns all of it.
        ws->range("C1").setFormula("=LEFT(A1,40)");
        const XlValue whole = ws->range("B1").value(), cut = ws->range("C1").value();
        ws->range("A1").setValue(QStringLiteral("otro texto más largo que el primero"));
        // The values were copied out before A1 changed and was cleared, so they must still hold
        // the first text.
        ws->range("A1").clearContents();
        QCOMPARE(whole.text(), QStringLiteral("Nómina quincenal"));
        QCOMPARE(cut.text(), QStringLiteral("Nómina quincenal"));
        // With A1 empty, B1's current value reads as 0 when taken as a number.
        QCOMPARE(ws->range("B1").value().toDouble(), 0.0);
    }

    // The comment belongs to the cell and outlives every change to the cell's value or formula,
    // including clearContents.
    void commentStaysWithChangingContent()
    {
        XlRange c = ws->range("F2");
        c.setValue(QStringLiteral("Año — ñandú"));
        c.addComment("nota");
        QCOMPARE(c.value().text(), QStringLiteral("Año — ñandú"));
        c.setFormula("=1+1");
        QCOMPARE(c.value().number(), 2.0);
        c.setValue(5);
        QCOMPARE(c.value().number(), 5.0);
        QVERIFY(!c.hasFormula());
        c.clearContents();
        QVERIFY(c.value().isEmpty());
        QCOMPARE(c.comment()->text(), QStringLiteral("nota"));
        c.setValue(QStringLiteral("texto"));
        // The copy carries both the value at the time of copying and the comment; changing the
        // source afterwards leaves G3 alone.
        c.copy(ws->range("G3"));
        c.setValue(QStringLiteral("otro"));
        QCOMPARE(ws->range("G3").value().text(), QStringLiteral("texto"));
        QCOMPARE(ws->range("G3").comment()->text(), QStringLiteral("nota"));
    }

    // Unmerging A2:A8 removes the merge A5:C5, which overlaps it, leaving only B3:B6.
    void insertMovesMergesAndBreaks()
    {
        ws->range("A5:C5").setMergeCells(true);
        ws->range("A2:A8").setMergeCells(false);
        ws->range("B3:B6").setMergeCells(true);
        ws->hPageBreaks().add(ws->range("A10"));
        // Row 4 lies inside B3:B6, so the merge grows to B3:B7, and the manual break before row 10
        // moves to 11.
        ws->rows(4).insert();
        QCOMPARE(ws->merges().size(), size_t(1));
        QCOMPARE(xlAreaAddress(ws->merges()[0]), QStringLiteral("B3:B7"));
        QCOMPARE(ws->hPageBreaks().location(1), 11);
    }

    // Merging keeps only the top-left value and empties the other cells, which still report as
    // merged.
    void mergeKeepsTopLeftValue()
    {
        ws->range("A1").setValue("uno");
        ws->range("B1").setValue("dos");
        ws->range("A1:B1").setMergeCells(true);
        QVERIFY(ws->range("B1").mergeCells());
        QVERIFY(ws->range("B1").value().isEmpty());
        QCOMPARE(ws->range("A1").value().text(), QStringLiteral("uno"));
        // Unmerging through the top-left cell alone undoes the whole merge.
        ws->range("A1").setMergeCells(false);
        QVERIFY(!ws->range("B1").mergeCells());
    }

    // Colour index and fill pattern depend on each other: a colour on an unpatterned cell brings
    // the Solid pattern, and None removes both.
    void interiorColorIndex()
    {
        XlRange c = ws->range("D4");
        QCOMPARE(c.interior().colorIndex(), Xl::None);
        c.interior().setColorIndex(35);
        QCOMPARE(c.interior().colorIndex(), 35);
        QCOMPARE(c.interior().pattern(), Xl::Solid);
        c.interior().setPattern(Xl::Gray16);
        c.interior().setColorIndex(15);
        QCOMPARE(c.interior().pattern(), Xl::Gray16);   // a colour keeps a pattern already there
        c.interior().setColorIndex(Xl::None);
        QCOMPARE(c.interior().pattern(), Xl::None);
        QCOMPARE(c.interior().colorIndex(), Xl::None);
        // 57 must be rejected with an exception.
        QVERIFY_THROWS_EXCEPTION(XlException, c.interior().setColorIndex(57));
    }

    // Font and pattern colours start automatic; None also means automatic for them.
    void automaticColorIndex_data()
    {
        QTest::addColumn<bool>("pattern");
        QTest::newRow("font colour") << false;
        QTest::newRow("pattern colour") << true;
    }
    // The slot runs once for the font colour and once for the pattern colour, through the get and
    // set lambdas.
    void automaticColorIndex()
    {
        QFETCH(bool, pattern);
        // The range covers four cells, so a colour set on it must also read back from its corner
        // F6.
        XlRange c = ws->range("E5:F6");
        const auto get = [&](const XlRange &r) {
            return pattern ? r.interior().patternColorIndex() : r.font().colorIndex();
        };
        const auto set = [&](int v) {
            if (pattern) c.interior().setPatternColorIndex(v);
            else c.font().setColorIndex(v);
        };
        QCOMPARE(get(c), Xl::Automatic);
        set(3);
        QCOMPARE(get(c), 3);
        QCOMPARE(get(ws->range("F6")), 3);
        set(Xl::None);
        QCOMPARE(get(c), Xl::Automatic);
        set(46);
        set(Xl::Automatic);
        QCOMPARE(get(c), Xl::Automatic);
        QVERIFY_THROWS_EXCEPTION(XlException, set(57));
    }

    // Two adjacent cells share one border line: B2's bottom is B3's top, so changing either one
    // changes both.
    void sharedBorderEdges()
    {
        ws->range("B2").borders(Xl::EdgeBottom).setLineStyle(Xl::Double);
        QCOMPARE(ws->range("B3").borders(Xl::EdgeTop).lineStyle(), Xl::Double);
        ws->range("B3").borders(Xl::EdgeTop).setLineStyle(Xl::None);
        QCOMPARE(ws->range("B2").borders(Xl::EdgeBottom).lineStyle(), Xl::None);
        // Setting only a weight draws a Continuous line on the vertical lines inside the block;
        // the outer right edge of D3 stays None.
        ws->range("B2:D4").borders(Xl::InsideVertical).setWeight(Xl::Thin);
        QCOMPARE(ws->range("C3").borders(Xl::EdgeLeft).lineStyle(), Xl::Continuous);
        QCOMPARE(ws->range("D3").borders(Xl::EdgeRight).lineStyle(), Xl::None);
    }

    // One call for the three settings of a border: the same lines as setting them one after another.
    void borderLineAtOnce_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("weight");
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("cell");     // a cell the line runs along, and its side
        QTest::addColumn<int>("side");
        QTest::newRow("bottom double thick") << int(Xl::EdgeBottom) << int(Xl::Double) << int(Xl::Thick) << 5
                                             << QStringLiteral("I4") << int(Xl::EdgeBottom);
        QTest::newRow("inside vertical thin") << int(Xl::InsideVertical) << int(Xl::Continuous) << int(Xl::Thin) << 3
                                              << QStringLiteral("H3") << int(Xl::EdgeRight);
        QTest::newRow("inside horizontal automatic") << int(Xl::InsideHorizontal) << int(Xl::Dot) << int(Xl::Medium)
                                                     << int(Xl::Automatic) << QStringLiteral("J2") << int(Xl::EdgeBottom);
        // No line, then a weight: the weight draws a continuous one.
        QTest::newRow("none then weight") << int(Xl::EdgeLeft) << int(Xl::None) << int(Xl::Hairline) << 10
                                          << QStringLiteral("H4") << int(Xl::EdgeLeft);
    }
    // The same edge is drawn with setLine on H2:J4 and with three separate setters on H12:J14, ten
    // rows lower. Every side of each cell in G1:J5 is then compared with its twin.
    void borderLineAtOnce()
    {
        QFETCH(int, edge);
        QFETCH(int, style);
        QFETCH(int, weight);
        QFETCH(int, color);
        QFETCH(QString, cell);
        QFETCH(int, side);
        ws->range("H2:J4").borders(edge).setLine(style, weight, color);
        XlBorder one = ws->range("H12:J14").borders(edge);
        one.setLineStyle(style);
        one.setWeight(weight);
        one.setColorIndex(color);
        // The loop covers the block, the rows above and below it, and column G on its left, so
        // lines shared with neighbours are compared too.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c)
                for (int e : {int(Xl::EdgeLeft), int(Xl::EdgeTop), int(Xl::EdgeRight), int(Xl::EdgeBottom)}) {
                    const XlBorder at = ws->cells(1 + r, 7 + c).borders(e);
                    const XlBorder twin = ws->cells(11 + r, 7 + c).borders(e);
                    QCOMPARE(at.lineStyle(), twin.lineStyle());
                    QCOMPARE(at.weight(), twin.weight());
                    QCOMPARE(at.colorIndex(), twin.colorIndex());
                }
        const XlBorder drawn = ws->range(cell).borders(side);
        // When the style is None, the weight that follows still draws a Continuous line.
        QCOMPARE(drawn.lineStyle(), style == Xl::None ? int(Xl::Continuous) : style);
        QCOMPARE(drawn.weight(), weight);
        QCOMPARE(drawn.colorIndex(), color);
        // A weight of 7 is refused by setLine with an exception.
        QVERIFY_THROWS_EXCEPTION(XlException, ws->range("H2").borders(edge).setLine(style, 7, color));
    }

    // Formatting a whole column or row reaches cells that are first filled later.
    void wholeColumnFormatReachesNewCells()
    {
        ws->columns("C:C").setNumberFormat("@");
        ws->columns("C:C").setColumnWidth(20);
        // The column's @ format keeps "007" as text.
        ws->range("C7").setValue("007");
        QCOMPARE(ws->range("C7").value().text(), QStringLiteral("007"));
        QCOMPARE(ws->range("C9").columnWidth(), 20.0);
        ws->rows(7).setWrapText(true);
        // Setting wrap on row 7 leaves the column's number format on C7.
        QCOMPARE(ws->range("C7").numberFormat(), QStringLiteral("@"));
        QCOMPARE(ws->range("F7").wrapText(), true);
        QCOMPARE(ws->range("C8").numberFormat(), QStringLiteral("@"));
    }

    // A new sheet goes in front of the active one and becomes active. Names are checked on rename,
    // and selection works only on the active sheet.
    void sheetsAndSelection()
    {
        XlWorkbook *wb = app->activeWorkbook();
        XlWorksheet *added = wb->addWorksheet();
        QCOMPARE(wb->worksheetsCount(), 2);
        QCOMPARE(wb->worksheet(1), added);      // added before the active sheet
        QCOMPARE(wb->activeSheet(), added);
        // Renaming is refused for a name already used, a slash, a tab character (QChar 9), and a
        // name of 32 characters.
        QVERIFY_THROWS_EXCEPTION(XlException, added->setName("Hoja1"));
        QVERIFY_THROWS_EXCEPTION(XlException, added->setName("a/b"));
        QVERIFY_THROWS_EXCEPTION(XlException, added->setName(QString("a") + QChar(9)));
        QVERIFY_THROWS_EXCEPTION(XlException, added->setName(QString(32, 'x')));
        added->setName("Resumen Enero");
        QVERIFY_THROWS_EXCEPTION(XlException, ws->range("A1").select());   // not the active sheet
        ws->activate();
        ws->range("B3:C4").select();
        QCOMPARE(app->selection().address(false), QStringLiteral("B3:C4"));
        QCOMPARE(app->activeCell().address(false), QStringLiteral("B3"));
        // Freezing at the active cell B3 gives freezeRow 3 and freezeCol 2.
        app->activeWindow().setFreezePanes(true);
        QCOMPARE(ws->freezeRow(), 3);
        QCOMPARE(ws->freezeCol(), 2);
        added->remove();
        // Removing the only sheet left must throw.
        QVERIFY_THROWS_EXCEPTION(XlException, ws->remove());   // the last sheet stays
    }

    // Each setup word turns on one page setting, and the expected breaks are the first rows of
    // pages 2, 3 and onward.
    void pageBreaks_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("breaks");
        // 100 rows of 15 points on Letter with the default 0.75" top and bottom margins
        QTest::newRow("portrait") << "" << "46,91";
        // Rows 1:2 repeat on later pages, leaving 43 rows there: 46..88, so the second break is at
        // 89.
        QTest::newRow("title rows repeat") << "titles" << "46,89";
        // Page 2 starts at the manual break at row 20 and holds 43 rows after the two title rows,
        // so the next break is at 63.
        QTest::newRow("manual break restarts the count") << "titles manual" << "20,63";
        // 612 pt of page width used as height, less 108, leaves 504 pt, so 504/15 = 33 rows per
        // page, giving breaks at 34, 67 and 100.
        QTest::newRow("landscape") << "landscape" << "34,67,100";
        // At 50% each row takes 7.5 pt, 684/7.5 = 91 rows fit, and the only break is at 92.
        QTest::newRow("zoom 50") << "zoom" << "92";
        // Legal is 14" = 1008 pt; less 108 that is 900 pt, exactly 60 rows, so the break is at 61.
        QTest::newRow("legal") << "legal" << "61";
        // Fitting to one page wide and one tall leaves no breaks at all.
        QTest::newRow("fit on one page") << "fit" << "";
    }
    void pageBreaks()
    {
        QFETCH(QString, setup);
        QFETCH(QString, breaks);
        for (int r = 1; r <= 100; ++r) ws->cells(r, 1).setValue(r);
        XlPageSetup &ps = ws->pageSetup();
        if (setup.contains("titles")) ps.printTitleRows = "$1:$2";
        if (setup.contains("manual")) ws->hPageBreaks().add(ws->range("A20"));
        if (setup.contains("landscape")) ps.orientation = Xl::Landscape;
        if (setup.contains("zoom")) ps.zoom = 50;
        if (setup.contains("legal")) ps.paperSize = Xl::PaperLegal;
        // The zoom is set to 0 along with the fit counts.
        if (setup.contains("fit")) { ps.zoom = 0; ps.fitToPagesWide = 1; ps.fitToPagesTall = 1; }
        XlHPageBreaks hb = ws->hPageBreaks();
        QStringList got;
        // location is read from 1 to count, covering both manual and automatic breaks.
        for (int i = 1; i <= hb.count(); ++i) got << QString::number(hb.location(i));
        QCOMPARE(got.join(','), breaks);
        QCOMPARE(hb.manualCount(), setup.contains("manual") ? 1 : 0);
        // Walking the rows one by one finds the same automatic breaks (printed at a zoom).
        if (!setup.contains("manual") && !setup.contains("fit")) {
            // XlPageWalker is built from the sheet after its setup is done; breakBefore(r) reports
            // whether a new page starts at row r.
            XlPageWalker walker(*ws);
            QStringList walked;
            for (int r = 1; r <= 100; ++r)
                if (walker.breakBefore(r)) walked << QString::number(r);
            QCOMPARE(walked.join(','), breaks);
        }
    }

    // A cell holds at most one comment: a second addComment throws, and inserting a row above
    // moves the comment down with its cell.
    void comments()
    {
        XlRange c = ws->range("B2");
        QVERIFY(!c.comment());
        c.addComment("uno").setVisible(true);
        QVERIFY_THROWS_EXCEPTION(XlException, c.addComment("otra"));
        QCOMPARE(c.comment()->text(), QStringLiteral("uno"));
        QVERIFY(c.comment()->visible());
        ws->rows(1).insert();
        QCOMPARE(ws->range("B3").comment()->text(), QStringLiteral("uno"));
    }
};

VIRELDO_TEST_GUILESS_MAIN(TestXlModel)
#include "tst_xlmodel.moc"
