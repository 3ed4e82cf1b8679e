/*
 * Drives the spreadsheet formula engine through an XlApplication fixture. initTestCase fills one
 * worksheet with numbers, text, a boolean, an error formula and text outside the basic plane, and
 * adds a second sheet whose name needs quoting. The data-driven evaluate slot writes each formula
 * into H20 and compares the result, rendered by describe, with an expected "kind:value" string.
 * Other slots check failures that must throw XlException (unknown functions, syntax errors,
 * over-deep or over-long formulas, circular references, off-sheet R1C1 offsets), recomputation
 * after writes, a long dependency chain, and conversion between A1 and R1C1 text on different host
 * cells. Slots share the fixture cells, so several clear what they wrote to keep later rows'
 * ranges unchanged.
 */
#include "XlFormula.h"
#include "XlModel.h"
#include "XlNumberFormat.h"

#include <QTest>

// Writes what the engine gave as "kind:value" so that table rows read naturally.
static QString describe(const XlValue &v)
{
    // Number and Date both print as "n:" through xlNumberToText, so a date result reads as its
    // serial number; a type outside the switch falls through to an empty string, which matches no
    // expected row.
    switch (v.type()) {
    case XlValue::Type::Empty: return QStringLiteral("empty");
    case XlValue::Type::Number:
    case XlValue::Type::Date: return QStringLiteral("n:") + xlNumberToText(v.number());
    case XlValue::Type::Text: return QStringLiteral("t:") + v.text();
    case XlValue::Type::Bool: return QStringLiteral("b:") + v.toString();
    case XlValue::Type::Error: return QStringLiteral("e:") + v.toString();
    }
    return QString();
}

class TestXlFormula : public QObject
{
    Q_OBJECT

    XlApplication app;
    // Set once in initTestCase and shared by every slot; slots that add a sheet call
    // ws->activate() again when they finish.
    XlWorksheet *ws = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        // A4 and F1:F3 are left empty on purpose, so A1:A5 holds two numbers, text, a blank and
        // TRUE, which the SUM, COUNTA and COUNTIF rows count on.
        ws = app.addWorkbook()->worksheet(1);
        ws->range("A1").setValue(10);
        ws->range("A2").setValue(20);
        ws->range("A3").setValue("abc");
        ws->range("A5").setValue(true);
        // The "numeric text coerced" row expects this text to multiply as 5, giving B1*2 = 10,
        // while COUNT(A1:B3) does not count it as a number.
        ws->range("B1").setValue("'5");
        ws->range("B2").setValue(2.5);
        ws->range("B3").setValue(-3.14159);
        ws->range("C1").setValue("  Hola   Mundo ");
        ws->range("C2").setValue("Ventas");
        ws->range("C3").setValue("Compras");
        ws->range("C4").setValue("ventas");
        ws->range("D2").setValue(100);
        ws->range("D3").setValue(50);
        ws->range("D4").setValue(7);
        // E1 evaluates to #DIV/0! and feeds the error propagation and SUM-with-error rows.
        ws->range("E1").setFormula("=1/0");
        // L1 starts with a character stored as a surrogate pair in QString and L2 with ñ; the
        // wildcard rows at the end count against these two cells.
        ws->range("L1").setValue(QStringLiteral("😀x"));
        ws->range("L2").setValue(QStringLiteral("ñx"));
        // The space in "Datos Mes" forces the quoted sheet form in references; its A1 = 1000 gives
        // 1000/10 = 100 in the "other sheet" row.
        XlWorksheet *other = app.activeWorkbook()->addWorksheet(nullptr, ws);
        other->setName("Datos Mes");
        other->range("A1").setValue(1000);
        // ws is made active again after adding the second sheet; later slots that add and remove
        // sheets repeat this step.
        ws->activate();
    }

    void evaluate_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        // operators and precedence
        QTest::newRow("add") << "=1+2" << "n:3";
        QTest::newRow("precedence") << "=2+3*4" << "n:14";
        QTest::newRow("parens") << "=(2+3)*4" << "n:20";
        // Negation is applied before the power, so this is (-2)^2 = 4, not -(2^2) = -4.
        QTest::newRow("unary binds before power") << "=-2^2" << "n:4";
        // 50% is 0.5, and 0.5 times A1 = 10 gives 5.
        QTest::newRow("percent") << "=50%*A1" << "n:5";
        QTest::newRow("division") << "=A2/A1" << "n:2";
        QTest::newRow("div by zero") << "=A1/0" << "e:#DIV/0!";
        // A4 is empty and counts as zero in the divisor.
        QTest::newRow("div by empty cell") << "=A1/A4" << "e:#DIV/0!";
        QTest::newRow("empty cell is zero") << "=A4+1" << "n:1";
        QTest::newRow("bare empty ref") << "=A4" << "n:0";
        QTest::newRow("numeric text coerced") << "=B1*2" << "n:10";
        QTest::newRow("text in arithmetic") << "=A3+1" << "e:#VALUE!";
        QTest::newRow("bool in arithmetic") << "=A5+1" << "n:2";
        QTest::newRow("error propagates") << "=E1+1" << "e:#DIV/0!";
        QTest::newRow("concat number") << "=\"Total: \"&A1" << "t:Total: 10";
        QTest::newRow("concat decimal") << "=B2&\"\"" << "t:2.5";
        QTest::newRow("concat bool") << "=A5&\"\"" << "t:TRUE";
        QTest::newRow("quote in text") << "=\"a\"\"b\"" << "t:a\"b";
        QTest::newRow("compare numbers") << "=A1<A2" << "b:TRUE";
        // C2 "Ventas" and C4 "ventas" compare equal because text comparison ignores case.
        QTest::newRow("compare text no case") << "=C2=C4" << "b:TRUE";
        // Text ranks above any number, so "abc" > 10 is TRUE.
        QTest::newRow("text greater than number") << "=A3>A1" << "b:TRUE";
        QTest::newRow("not equal") << "=A1<>10" << "b:FALSE";
        QTest::newRow("empty equals empty text") << "=A4=\"\"" << "b:TRUE";
        QTest::newRow("less or equal") << "=A1<=10" << "b:TRUE";
        QTest::newRow("greater or equal") << "=A1>=11" << "b:FALSE";
        QTest::newRow("subtraction left to right") << "=10-2-3" << "n:5";
        QTest::newRow("division left to right") << "=12/2/3" << "n:2";
        // Evaluated as (2^3)^2 = 8^2 = 64, not 2^9.
        QTest::newRow("power left to right") << "=2^3^2" << "n:64";
        // & binds looser than +, so 1+2 becomes 3 first and then joins "3" to give "33".
        QTest::newRow("concat after arithmetic") << "=1+2&3" << "t:33";
        // & binds tighter than =, so the text "12" built from 1&2 is compared with "12".
        QTest::newRow("compare after concat") << "=1&2=\"12\"" << "b:TRUE";
        // references
        QTest::newRow("absolute ref") << "=$A$1+A$2" << "n:30";
        QTest::newRow("other sheet") << "='Datos Mes'!A1/10" << "n:100";
        QTest::newRow("missing sheet") << "=Nada!A1" << "e:#REF!";
        // H20 shares no row with D2:D4, so the bare multi-cell reference yields #VALUE!.
        QTest::newRow("implicit intersection") << "=D2:D4" << "e:#VALUE!";
        // functions
        QTest::newRow("SUM range") << "=SUM(A1:A5)" << "n:30";
        // Typed-in arguments are coerced, unlike range cells: 10+5+3+1 = 19.
        QTest::newRow("SUM args") << "=SUM(A1,5,\"3\",TRUE)" << "n:19";
        QTest::newRow("SUM bad text arg") << "=SUM(A1,\"x\")" << "e:#VALUE!";
        QTest::newRow("SUM range with error") << "=SUM(E1:E2)" << "e:#DIV/0!";
        // Column D holds 100, 50 and 7, so the sum is 157.
        QTest::newRow("SUM whole column") << "=SUM(D:D)" << "n:157";
        // Four non-empty cells: A1, A2, A3 and A5; A4 is blank.
        QTest::newRow("COUNTA") << "=COUNTA(A1:A5)" << "n:4";
        // Only A1, A2, B2 and B3 hold numbers; the text in A3 and B1 is not counted.
        QTest::newRow("COUNT") << "=COUNT(A1:B3)" << "n:4";
        QTest::newRow("IF true") << "=IF(A1>5,\"grande\",\"chico\")" << "t:grande";
        // With no else argument a false condition returns FALSE.
        QTest::newRow("IF false no else") << "=IF(A1>50,1)" << "b:FALSE";
        // The untaken branch 1/0 is never evaluated, so no #DIV/0! appears.
        QTest::newRow("IF lazy branch") << "=IF(A1>5,1,1/0)" << "n:1";
        QTest::newRow("IF text condition") << "=IF(A3,1,2)" << "e:#VALUE!";
        QTest::newRow("AND") << "=AND(A1>5,A2>5)" << "b:TRUE";
        QTest::newRow("OR") << "=OR(A1>50,A2>15)" << "b:TRUE";
        QTest::newRow("NOT") << "=NOT(A1>5)" << "b:FALSE";
        // The double nearest 2.675 lies slightly below it, yet 2.68 is expected, so rounding must
        // work on the decimal digit and go half away from zero.
        QTest::newRow("ROUND half away") << "=ROUND(2.675,2)" << "n:2.68";
        QTest::newRow("ROUND negative") << "=ROUND(-2.5,0)" << "n:-3";
        QTest::newRow("ROUND tens") << "=ROUND(1234.5,-2)" << "n:1200";
        QTest::newRow("INT floors") << "=INT(-3.5)" << "n:-4";
        QTest::newRow("ABS") << "=ABS(B3)" << "n:3.14159";
        QTest::newRow("MAX") << "=MAX(A1:B3)" << "n:20";
        QTest::newRow("MIN") << "=MIN(A1:B3)" << "n:-3.14159";
        // An empty range gives 0 rather than an error.
        QTest::newRow("MAX empty") << "=MAX(F1:F3)" << "n:0";
        // Matches Ventas and ventas ignoring case, summing D2 and D4: 100+7 = 107.
        QTest::newRow("SUMIF text") << "=SUMIF(C2:C4,\"ventas\",D2:D4)" << "n:107";
        // With no sum range the criteria range itself is summed: 100+50 = 150.
        QTest::newRow("SUMIF operator") << "=SUMIF(D2:D4,\">=50\")" << "n:150";
        QTest::newRow("SUMIF wildcard") << "=SUMIF(C2:C4,\"V*\",D2:D4)" << "n:107";
        QTest::newRow("SUMIF not equal") << "=SUMIF(C2:C4,\"<>Ventas\",D2:D4)" << "n:50";
        QTest::newRow("COUNTIF text") << "=COUNTIF(C2:C4,\"ventas\")" << "n:2";
        QTest::newRow("COUNTIF operator") << "=COUNTIF(D2:D4,\">10\")" << "n:2";
        QTest::newRow("COUNTIF number") << "=COUNTIF(A1:A5,20)" << "n:1";
        QTest::newRow("COUNTIF blanks") << "=COUNTIF(A1:A5,\"\")" << "n:1";
        // Blank A4 counts as not equal to "abc", so four of the five cells match.
        QTest::newRow("COUNTIF not equal counts blanks") << "=COUNTIF(A1:A5,\"<>abc\")" << "n:4";
        // Two of three names start with V, giving 2/3 shown to 15 significant digits.
        QTest::newRow("ratio of counts") << "=COUNTIF(C2:C4,\"V*\")/COUNTIF(C2:C4,\"*\")" << "n:0.666666666666667";
        QTest::newRow("CONCATENATE") << "=CONCATENATE(\"A\",1,\"-\",B2)" << "t:A1-2.5";
        QTest::newRow("LEFT") << "=LEFT(\"Nomina\",3)" << "t:Nom";
        QTest::newRow("LEFT default") << "=LEFT(\"Nomina\")" << "t:N";
        QTest::newRow("RIGHT") << "=RIGHT(\"Nomina\",2)" << "t:na";
        // A negative count is #VALUE!, while an omitted count is 1, as the "LEFT default" row
        // shows.
        QTest::newRow("LEFT negative") << "=LEFT(\"x\",-1)" << "e:#VALUE!";
        QTest::newRow("MID") << "=MID(\"ABCDEF\",2,3)" << "t:BCD";
        // MID positions start at 1, so a start of 0 is #VALUE!.
        QTest::newRow("MID bad start") << "=MID(\"ABC\",0,1)" << "e:#VALUE!";
        QTest::newRow("LEN") << "=LEN(C2)" << "n:6";
        QTest::newRow("REPT") << "=REPT(\"-\",3)" << "t:---";
        QTest::newRow("UPPER") << "=UPPER(\"ñandú\")" << "t:ÑANDÚ";
        // Leading and trailing spaces are dropped and inner runs shrink to one space.
        QTest::newRow("TRIM") << "=TRIM(C1)" << "t:Hola Mundo";
        QTest::newRow("VALUE") << "=VALUE(\"1,234.5\")" << "n:1234.5";
        QTest::newRow("VALUE bad") << "=VALUE(\"abc\")" << "e:#VALUE!";
        QTest::newRow("TEXT money") << "=TEXT(1234.5,\"#,##0.00\")" << "t:1,234.50";
        QTest::newRow("TEXT zeros") << "=TEXT(7,\"000\")" << "t:007";
        // Halves round away from zero, so 2.5 shows as 03.
        QTest::newRow("TEXT zeros round half away") << "=TEXT(2.5,\"00\")" << "t:03";
        QTest::newRow("TEXT zeros negative") << "=TEXT(-2.5,\"000\")" << "t:-003";
        // Zeros set a minimum width, not a maximum.
        QTest::newRow("TEXT zeros wider number") << "=TEXT(123456,\"000\")" << "t:123456";
        QTest::newRow("TEXT zeros negative whole") << "=TEXT(-7,\"000\")" << "t:-007";
        QTest::newRow("TEXT zeros of zero") << "=TEXT(0,\"00\")" << "t:00";
        QTest::newRow("TEXT date") << "=TEXT(45306,\"yyyy/mm/dd\")" << "t:2024/01/15";
        // The section after ; formats negatives, and the minus sign is left out because that
        // section writes its own parentheses.
        QTest::newRow("TEXT negative section") << "=TEXT(-5,\"0;(0)\")" << "t:(5)";
        QTest::newRow("TEXT percent") << "=TEXT(0.256,\"0.0%\")" << "t:25.6%";
        // SUM(A1:A2) is 30 > 25, so the result is ROUND(20/3,2) = 6.67.
        QTest::newRow("nested") << "=IF(SUM(A1:A2)>25,ROUND(A2/3,2),0)" << "n:6.67";
        // Excel's dates run from 1900 to 9999; TEXT of a number outside them as a date is #VALUE!
        QTest::newRow("TEXT mmmm past 9999") << "=TEXT(1E20,\"mmmm\")" << "e:#VALUE!";
        QTest::newRow("TEXT mmm past 9999") << "=TEXT(1E20,\"mmm\")" << "e:#VALUE!";
        QTest::newRow("TEXT mmmmm past 9999") << "=TEXT(1E20,\"mmmmm\")" << "e:#VALUE!";
        // One past 2958465, which the next row shows as 9999/12/31, so it falls after the last
        // date.
        QTest::newRow("TEXT 10000-01-01") << "=TEXT(2958466,\"yyyy\")" << "e:#VALUE!";
        QTest::newRow("TEXT 9999-12-31") << "=TEXT(2958465,\"yyyy/mm/dd\")" << "t:9999/12/31";
        QTest::newRow("TEXT before 1900") << "=TEXT(-1,\"mmmm\")" << "e:#VALUE!";
        QTest::newRow("YEAR past 9999") << "=YEAR(1E20)" << "e:#NUM!";
        // arguments far outside what an int holds
        QTest::newRow("ROUND to 1E10 digits") << "=ROUND(1.5,1E10)" << "n:1.5";
        QTest::newRow("ROUND to -1E10 digits") << "=ROUND(1.5,-1E10)" << "n:0";
        QTest::newRow("ROUNDUP to 1E10 digits") << "=ROUNDUP(1.25,1E10)" << "n:1.25";
        QTest::newRow("ROUNDDOWN to -1E10 digits") << "=ROUNDDOWN(1.5,-1E10)" << "n:0";
        QTest::newRow("LEFT 1E10") << "=LEFT(\"abc\",1E10)" << "t:abc";
        QTest::newRow("RIGHT 1E10") << "=RIGHT(\"abc\",1E10)" << "t:abc";
        // A start past the end gives empty text, and a huge length stops at the end of the text.
        QTest::newRow("MID from 1E10") << "=MID(\"abc\",1E10,1)" << "t:";
        QTest::newRow("MID 1E10 long") << "=MID(\"abc\",2,1E10)" << "t:bc";
        QTest::newRow("DATE year 1E10") << "=DATE(1E10,1,1)" << "e:#NUM!";
        // Year 10000 is past the last date, so #NUM!, the same as a year of 1E10.
        QTest::newRow("DATE year 10000") << "=DATE(10000,1,1)" << "e:#NUM!";
        QTest::newRow("DATE month 1E10") << "=DATE(2024,1E10,1)" << "e:#NUM!";
        QTest::newRow("DATE day -1E10") << "=DATE(2024,1,-1E10)" << "e:#NUM!";
        // wildcards match whole characters, also those outside the basic plane
        QTest::newRow("COUNTIF emoji and star") << "=COUNTIF(L1:L2,\"😀*\")" << "n:1";
        QTest::newRow("COUNTIF star and x") << "=COUNTIF(L1:L2,\"*x\")" << "n:2";
        QTest::newRow("COUNTIF ñ and star") << "=COUNTIF(L1:L2,\"ñ*\")" << "n:1";
        // ~ escapes the whole next character, here the two-unit emoji, and the rest matches L1.
        QTest::newRow("COUNTIF escaped emoji") << "=COUNTIF(L1:L2,\"~😀x*\")" << "n:1";
    }

    void evaluate()
    {
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        // Each row reuses H20 and replaces the previous formula; no row refers to column H.
        XlRange cell = ws->range("H20");
        cell.setFormula(formula);
        QCOMPARE(describe(cell.value()), expected);
    }

    void unknownFunctionFailsLoudly()
    {
        XlRange cell = ws->range("H21");
        cell.setFormula("=VLOOKUP(1,A1:B3,2,FALSE)");
        // The text is stored even though VLOOKUP cannot be evaluated; the failure comes only when
        // the value is read.
        QCOMPARE(cell.formula(), QStringLiteral("=VLOOKUP(1,A1:B3,2,FALSE)"));
        QVERIFY_THROWS_EXCEPTION(XlException, cell.value());
        // a formula that leans on it fails too, instead of showing a wrong number
        ws->range("H22").setFormula("=H21+1");
        // H22 depends on H21, so the exception reaches dependents too.
        QVERIFY_THROWS_EXCEPTION(XlException, ws->range("H22").value());
        // Cleared so no later slot reads a cell that throws.
        ws->range("H21:H22").clearContents();
    }

    void syntaxErrorsAreRefused_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::newRow("open paren") << "=SUM(A1";
        QTest::newRow("trailing operator") << "=1+";
        QTest::newRow("open text") << "=\"abc";
        QTest::newRow("stray") << "=1)";
    }
    void syntaxErrorsAreRefused()
    {
        QFETCH(QString, formula);
        // Refused already when set, so no broken formula is stored.
        QVERIFY_THROWS_EXCEPTION(XlException, ws->range("H23").setFormula(formula));
    }

    // Excel refuses formulas nested past 64 levels or longer than 8,192 characters; deeper or
    // longer ones (and absurd runs of operators) must fail as a formula error, not take the
    // program down.
    void deepOrLongFormulasAreRefused_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("accepted");
        // levels copies of open, then 1, then as many closing parentheses: nested("ABS(", 2) gives
        // =ABS(ABS(1)).
        auto nested = [](const QString &open, int levels) {
            return QLatin1Char('=') + open.repeated(levels) + QLatin1Char('1') + QString(levels, QLatin1Char(')'));
        };
        QTest::newRow("64 parentheses") << nested(QStringLiteral("("), 64) << true;
        QTest::newRow("65 parentheses") << nested(QStringLiteral("("), 65) << false;
        QTest::newRow("5,000 parentheses") << nested(QStringLiteral("("), 5000) << false;
        // Function calls nest to the same 64-level limit as parentheses.
        QTest::newRow("64 ABS(") << nested(QStringLiteral("ABS("), 64) << true;
        QTest::newRow("5,000 ABS(") << nested(QStringLiteral("ABS("), 5000) << false;
        QTest::newRow("20,000 unary minus") << QStringLiteral("=") + QString(20000, QLatin1Char('-')) + QStringLiteral("1") << false;
        // 20,000 characters including the =, past the length limit on that count alone.
        QTest::newRow("10,000 terms") << QStringLiteral("=1") + QStringLiteral("+1").repeated(9999) << false;
        QTest::newRow("20,000 percent") << QStringLiteral("=1") + QString(20000, QLatin1Char('%')) << false;
        // "1" and 431 terms of 19 characters: 8,190 characters, and 2 or 3 more
        const QString terms = QStringLiteral("=1") + QStringLiteral("+1.0000000000000000").repeated(431);
        QTest::newRow("8,192 characters") << terms + QStringLiteral("+0") << true;
        QTest::newRow("8,193 characters") << terms + QStringLiteral("+00") << false;
    }
    void deepOrLongFormulasAreRefused()
    {
        QFETCH(QString, formula);
        QFETCH(bool, accepted);
        XlRange cell = ws->range("H24");
        if (accepted) {
            cell.setFormula(formula);
            // Accepted text must evaluate without an error and read back unchanged.
            QVERIFY(!cell.value().isError());
            QCOMPARE(cell.formula(), formula);
        } else {
            QVERIFY_THROWS_EXCEPTION(XlException, cell.setFormula(formula));
            // parseR1C1 must refuse the same text, so both entry points keep the limits.
            QVERIFY_THROWS_EXCEPTION(XlException, XlFormula::parseR1C1(formula, 1, 1));
        }
        // H24 is cleared after each row so the next row starts from an empty cell.
        cell.clearContents();
    }

    void circularReferenceFails()
    {
        ws->range("J1").setFormula("=J2+1");
        ws->range("J2").setFormula("=J1+1");
        // J1 and J2 each depend on the other; reading J1 must throw instead of recursing without
        // end or returning a number.
        QVERIFY_THROWS_EXCEPTION(XlException, ws->range("J1").value());
        ws->range("J1:J2").clearContents();
    }

    void cacheFollowsWrites()
    {
        ws->range("K1").setValue(1);
        ws->range("K2").setFormula("=K1*2");
        QCOMPARE(ws->range("K2").value().number(), 2.0);
        // K2 first read 2; after K1 changes, the next read must give 21*2 = 42, not the earlier
        // result.
        ws->range("K1").setValue(21);
        QCOMPARE(ws->range("K2").value().number(), 42.0);
    }

    void longChainDownTheSheet()
    {
        XlWorksheet *s = app.activeWorkbook()->addWorksheet();
        s->cells(1, 1).setValue(1);
        // Row r holds the row above plus 1, so row 20000 reads 20000 after following a chain
        // 19,999 formulas deep.
        for (int r = 2; r <= 20000; ++r) s->cells(r, 1).setFormulaR1C1("=R[-1]C+1");
        QCOMPARE(s->cells(20000, 1).value().number(), 20000.0);
        // The scratch sheet is removed and ws made active again for later slots.
        s->remove();
        ws->activate();
    }

    void formulaTextForms_data()
    {
        QTest::addColumn<QString>("a1");
        QTest::addColumn<QString>("r1c1");
        QTest::addColumn<QString>("host");
        // From host C5, A1 is 4 rows up and 2 columns left, and B2 is 3 up and 1 left.
        QTest::newRow("relative") << "=A1+B2" << "=R[-4]C[-2]+R[-3]C[-1]" << "C5";
        QTest::newRow("absolute") << "=$A$1*2" << "=R1C1*2" << "C5";
        // From C1, $A1 is the same row in column 1, and A$1 is row 1 two columns left.
        QTest::newRow("mixed") << "=$A1+A$1" << "=RC1+R1C[-2]" << "C1";
        QTest::newRow("range") << "=SUM(B2:B4)" << "=SUM(R[-3]C:R[-1]C)" << "B5";
        // Whole columns in R1C1 have only a C part; from C1, column B is C[-1].
        QTest::newRow("whole column") << "=SUM(B:B)" << "=SUM(C[-1]:C[-1])" << "C1";
        QTest::newRow("whole rows") << "=SUM(2:3)" << "=SUM(R[-3]:R[-2])" << "A5";
        QTest::newRow("sheet") << "='Datos Mes'!A1" << "='Datos Mes'!R[-1]C[-1]" << "B2";
    }
    void formulaTextForms()
    {
        QFETCH(QString, a1);
        QFETCH(QString, r1c1);
        QFETCH(QString, host);
        XlRange cell = ws->range(host);
        // Converting both ways on the same host means each form must produce the other exactly.
        cell.setFormula(a1);
        QCOMPARE(cell.formulaR1C1(), r1c1);
        cell.setFormulaR1C1(r1c1);
        QCOMPARE(cell.formula(), a1);
        cell.clearContents();
    }

    // Reports write one R1C1 text on every row; each row must get what the text means there,
    // whether the same text was read on another row before or not.
    void rowTemplateOnEveryRow_data()
    {
        QTest::addColumn<QString>("r1c1");
        QTest::addColumn<QStringList>("hosts");   // written in this order
        QTest::addColumn<QStringList>("a1");      // what each host shows
        QTest::addColumn<QStringList>("back");    // R1C1 form shown back, when not the text written
        // Each host resolves the offsets against its own cell: N5 gives L5+M5, and P2 gives N2+O2.
        QTest::newRow("same row") << "=RC[-2]+RC[-1]" << QStringList{"N5", "N6", "N900", "P2"}
                                  << QStringList{"=L5+M5", "=L6+M6", "=L900+M900", "=N2+O2"} << QStringList();
        QTest::newRow("column above") << "=SUM(R1C:R[-1]C)" << QStringList{"C10", "C4", "D2"}
                                      << QStringList{"=SUM(C$1:C9)", "=SUM(C$1:C3)", "=SUM(D$1:D1)"} << QStringList();
        // row 5 fixed, the other end one below the host: the ends swap between rows 2 and 10
        QTest::newRow("range turns round") << "=SUM(R5C1:R[1]C1)" << QStringList{"B2", "B10"}
                                           << QStringList{"=SUM($A3:$A$5)", "=SUM($A$5:$A11)"}
                                           << QStringList{"=SUM(R[1]C1:R5C1)", "=SUM(R5C1:R[1]C1)"};
        QTest::newRow("absolute") << "=R1C1*2" << QStringList{"C5", "F9"} << QStringList{"=$A$1*2", "=$A$1*2"} << QStringList();
        QTest::newRow("whole rows") << "=SUM(R[-3]:R[-2])" << QStringList{"A5", "B9"} << QStringList{"=SUM(2:3)", "=SUM(6:7)"}
                                    << QStringList();
        QTest::newRow("whole columns") << "=SUM(C[-1]:C[-1])" << QStringList{"C1", "E7"} << QStringList{"=SUM(B:B)", "=SUM(D:D)"}
                                       << QStringList();
        QTest::newRow("other sheet") << "='Datos Mes'!R[-1]C[-1]" << QStringList{"B2", "C3"}
                                     << QStringList{"='Datos Mes'!A1", "='Datos Mes'!B2"} << QStringList();
    }
    void rowTemplateOnEveryRow()
    {
        QFETCH(QString, r1c1);
        QFETCH(QStringList, hosts);
        QFETCH(QStringList, a1);
        QFETCH(QStringList, back);
        XlWorksheet *sheet = app.activeWorkbook()->addWorksheet();
        for (int i = 0; i < hosts.size(); ++i) {
            XlRange cell = sheet->range(hosts[i]);
            // Hosts are written in list order on one fresh sheet, so nothing resolved for an
            // earlier host may carry over to a later one.
            cell.setFormulaR1C1(r1c1);
            QCOMPARE(cell.formula(), a1[i]);
            // With back empty, the R1C1 read back must equal the text written.
            QCOMPARE(cell.formulaR1C1(), back.isEmpty() ? r1c1 : back[i]);
        }
        // The scratch sheet is removed and ws made active again for later slots.
        sheet->remove();
        ws->activate();
    }

    void rowTemplateValuesAndLimits()
    {
        for (int r = 1; r <= 3; ++r) {
            // K1:K3 hold 1.5, 3 and 4.5, and each L cell doubles the K cell on its row, giving
            // r*3.
            ws->cells(r, 11).setValue(r * 1.5);
            ws->cells(r, 12).setFormulaR1C1("=RC[-1]*2");
        }
        for (int r = 1; r <= 3; ++r) QCOMPARE(ws->cells(r, 12).value().number(), r * 3.0);
        // one row up from row 1 is off the sheet, read before on another row or not
        ws->range("L5").setFormulaR1C1("=R[-1]C+1");
        QVERIFY_THROWS_EXCEPTION(XlException, ws->range("L1").setFormulaR1C1("=R[-1]C+1"));
        ws->range("K1:L5").clearContents();
    }

    void rangeFormulaShiftsRelativeRefs()
    {
        // One A1 text written to M1:M3 shifts per row as if written in M1, so M2 reads A2 and M3
        // reads A3.
        ws->range("M1:M3").setFormula("=A1*2");
        QCOMPARE(ws->range("M2").formula(), QStringLiteral("=A2*2"));
        QCOMPARE(ws->range("M2").value().number(), 40.0);
        QCOMPARE(describe(ws->range("M3").value()), QStringLiteral("e:#VALUE!"));   // A3 holds text
    }
};

// The test class is declared in this .cpp, so its meta-object code comes from the generated
// tst_xlformula.moc included below.
VIRELDO_TEST_GUILESS_MAIN(TestXlFormula)
#include "tst_xlformula.moc"
