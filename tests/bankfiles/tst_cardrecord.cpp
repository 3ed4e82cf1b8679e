// The records of the card registration file against the bank's layout, the
// address split, the defaults line, the refusals, and the checking workbook
// whose formulas must rebuild every record of the file.

#include <QTest>

#include "CardRecord.h"
#include "CardWorkbook.h"
#include "Globals.h"
#include "XlGlobals.h"

using namespace cardreg;

namespace {

// A line of the file from the layout: (first position, width, content).
struct Slot
{
    int from;
    int width;
    QString text;
};

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }
QString pad(const QString &s, int n) { return s + blanks(n - int(s.size())); }

// The detail record of the layout, field by field, for the base employee below.
QList<Slot> baseDetail()
{
    return {{1, 1, "D"},
            {2, 10, "0000000123"},
            {12, 20, pad("MARIA GUADALUPE", 20)},
            {32, 20, pad("MUNOZ", 20)},
            {52, 20, pad("HERNANDEZ", 20)},
            {72, 5, "00007"},
            {77, 2, "05"},
            {79, 19, pad("MARIA MUNOZ", 19)},
            {98, 2, "CA"},
            {100, 24, pad("REFORMA", 24)},
            {124, 7, pad("123", 7)},
            {131, 2, "01"},
            {133, 8, blanks(8)},
            {141, 40, pad("CENTRO", 40)},
            {181, 3, "015"},
            {184, 2, "09"},
            {186, 5, "06600"},
            {191, 12, "D05512345678"},
            {203, 1, "F"},
            {204, 8, "19960229"},
            {212, 3, "001"},
            {215, 1, "S"},
            {216, 1, " "},
            {217, 3, "004"},
            {220, 3, "000"},
            {223, 2, "03"},
            {225, 13, "MUHM960229A1B"},
            {238, 18, "MUHM960229MDFXRN09"},
            {256, 3, "013"},
            {259, 16, "4189143012345678"},
            {275, 9, "070507201"},
            {284, 18, blanks(18)},
            {302, 5, "0806S"},
            {307, 15, "000000000008500"},
            {322, 16, QString(16, QLatin1Char('0'))},
            {338, 10, blanks(10)}};
}

QString place(QList<Slot> slots, const QList<Slot> &changes = {})
{
    for (const Slot &c : changes)
        for (Slot &s : slots)
            if (s.from == c.from)
                s = c;
    QString line(kRecordWidth, QLatin1Char('?'));
    for (const Slot &s : slots) {
        Q_ASSERT(s.text.size() == s.width);
        line.replace(s.from - 1, s.width, s.text);
    }
    Q_ASSERT(!line.contains(QLatin1Char('?')));
    return line;
}

// As ReadEmployeeRow leaves a row: trimmed, upper case, names and address cleaned.
EmployeeRow baseEmployee()
{
    EmployeeRow e;
    e.code = "00123";
    e.firstNames = "MARIA GUADALUPE";
    e.paterno = "MUNOZ";
    e.materno = "HERNANDEZ";
    e.address = "AV  REFORMA NO  123, COL  CENTRO";
    e.town = "LEON";
    e.stateName = "GUANAJUATO";
    e.postalCode = "06600";
    e.account = "4189143012345678";
    e.phone = "5512345678";
    e.sex = "F";
    e.birth = QDate(1996, 2, 29);
    e.employeeType = "S";
    e.rfc = "MUHM";
    e.homoclave = "A1B";
    e.curpi = "MUHM";
    e.curpf = "MDFXRN09";
    e.department = 7;
    return e;
}

RegDefaults baseDefaults()
{
    RegDefaults d;
    const QStringList v = {"", "05", "CA", "01", "015", "09", "001", "004", "3312345678", "0000008500", "00000042",
                           "00123", "/tmp"};
    for (int i = 1; i <= 12; ++i)
        d[i] = v[i];
    return d;
}

} // namespace

Q_DECLARE_METATYPE(EmployeeRow)

class TestCardRecord : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { gRefDate = QDate(1899, 12, 30); }
    void detailRecord_data();
    void detailRecord();
    void refusals_data();
    void refusals();
    void splitAddress_data();
    void splitAddress();
    void headerRecord();
    void defaultsLineAndFileName();
    void workbookTitle();
    void workbookRebuildsEachRecord();
};

void TestCardRecord::detailRecord_data()
{
    QTest::addColumn<EmployeeRow>("employee");
    QTest::addColumn<QString>("expected");
    const QList<Slot> base = baseDetail();
    EmployeeRow e = baseEmployee();
    QTest::newRow("every field") << e << place(base);

    e = baseEmployee();
    e.birth = gRefDate;
    QTest::newRow("no birth date: 30 December 1899")
        << e << place(base, {{204, 8, "18991230"}, {225, 13, "MUHM991230A1B"}, {238, 18, "MUHM991230MDFXRN09"}});

    for (const char *phone : {"", "(55) 1234 5678", "TEL 5512345678"}) {
        e = baseEmployee();
        e.phone = phone;
        QTest::addRow("phone '%s' takes the default", phone) << e << place(base, {{191, 12, "D03312345678"}});
    }
    e = baseEmployee();
    e.phone = "12345";
    QTest::newRow("short phone zero-filled") << e << place(base, {{191, 12, "D00000012345"}});
    e.phone = "55 1234 5678";
    QTest::newRow("blanks in a phone are ignored") << e << place(base, {{191, 12, "D05512345678"}});

    for (const char *sex : {"M", "", "X"}) {
        e = baseEmployee();
        e.sex = sex;
        e.employeeType = sex;
        QTest::addRow("sex '%s' is M, type '%s' is 10", sex, sex) << e << place(base, {{203, 1, "M"}, {223, 2, "10"}});
    }

    e = baseEmployee();
    e.account = "";
    QTest::newRow("no account: sixteen zeros") << e << place(base, {{259, 16, QString(16, QLatin1Char('0'))}});
    e.account = "123";
    QTest::newRow("short account right-aligned") << e << place(base, {{259, 16, "0000000000000123"}});
    e.account = "4189 1430 1212 3434";
    QTest::newRow("card typed in groups of four") << e << place(base, {{259, 16, "4189143012123434"}});

    e = baseEmployee();
    e.address = "5 DE MAYO 120 COLONIA NORTE";
    QTest::newRow("street name starting with digits")
        << e << place(base, {{100, 24, pad("5 DE MAYO", 24)}, {124, 7, pad("120", 7)}, {141, 40, pad("NORTE", 40)}});
    e.address = "JUAREZ S/N COL CENTRO";
    QTest::newRow("no number")
        << e << place(base, {{100, 24, pad("JUAREZ", 24)}, {124, 7, pad("0", 7)}, {141, 40, pad("CENTRO", 40)}});
    e.address = "";
    QTest::newRow("no address") << e << place(base, {{100, 24, blanks(24)}, {124, 7, pad("0", 7)}, {141, 40, blanks(40)}});

    e = baseEmployee();
    e.code = "ABC12";
    QTest::newRow("code without leading digits") << e << place(base, {{2, 10, "0000000000"}});
    e.code = "12AB";
    QTest::newRow("code with letters after digits") << e << place(base, {{2, 10, "0000000012"}});

    e = baseEmployee();
    e.rfc = "Ñ&R,";
    e.curpf = "AB-C,D";
    e.homoclave = "A.1";
    QTest::newRow("RFC and CURP parts cleaned, commas blanks")
        << e << place(base, {{225, 13, "NNR 960229A 1"}, {238, 18, "MUHM960229AB C D  "}});

    e = baseEmployee();
    e.firstNames = "ROBERTO";
    e.paterno = "VILLASENOR DE LA CRUZ";
    QTest::newRow("short name of a single name, cut to 19")
        << e << place(base, {{12, 20, pad("ROBERTO", 20)}, {32, 20, "VILLASENOR DE LA CRU"}, {79, 19, "ROBERTO VILLASENOR "}});

    e = baseEmployee();
    e.department = 0;
    QTest::newRow("no department") << e << place(base, {{72, 5, "00000"}});
}

void TestCardRecord::detailRecord()
{
    QFETCH(EmployeeRow, employee);
    QFETCH(QString, expected);
    const DetailRecord r = BuildDetail(employee, baseDefaults());
    QCOMPARE(r.refusal, QString());
    QCOMPARE(r.fields.size(), kDetailFields);
    QCOMPARE(r.line(), expected);
}

void TestCardRecord::refusals_data()
{
    QTest::addColumn<EmployeeRow>("employee");
    QTest::addColumn<QString>("field");
    EmployeeRow e = baseEmployee();
    e.account = "072225012345678901";
    QTest::newRow("account of 18 digits") << e << "cuenta de 18 dígitos (CLABE), no tarjeta de 16 (072225012345678901)";
    e.account = "4189 1430 1212 34345";
    QTest::newRow("card of 17 digits") << e << "tarjeta de 17 dígitos, el archivo admite 16 (4189 1430 1212 34345)";
    e.account = "4189-1430-ABCD";
    QTest::newRow("card with letters") << e << "tarjeta con caracteres que no son dígitos (4189-1430-ABCD)";
    e = baseEmployee();
    e.address = "CALLE GUERRERO 47712345678  COL  CENTRO";
    QTest::newRow("street number of eleven digits") << e << "número exterior de 11 dígitos, el archivo admite 7 (47712345678)";
    e.address = "HIDALGO 12345678";
    QTest::newRow("street number of eight digits") << e << "número exterior de 8 dígitos, el archivo admite 7 (12345678)";
    e = baseEmployee();
    e.phone = "477-123-4567";
    QTest::newRow("phone with dashes") << e << "teléfono con caracteres que no son dígitos (477-123-4567)";
    e.phone = "524771234567";
    QTest::newRow("phone of twelve digits") << e << "teléfono de 14 caracteres, el archivo admite 12 (D0524771234567)";
    e = baseEmployee();
    e.code = "12345678901";
    QTest::newRow("code of eleven digits") << e << "código de empleado de 11 caracteres, el archivo admite 10";
    e = baseEmployee();
    e.department = 123456;
    QTest::newRow("department of six digits") << e << "departamento de 6 caracteres, el archivo admite 5";
    e = baseEmployee();
    e.postalCode = "-37000";
    QTest::newRow("negative postal code") << e << "código postal de 6 caracteres, el archivo admite 5";
    e = baseEmployee();
    e.materno = QStringLiteral("ŁUKASZ");
    QTest::newRow("letter outside the code page") << e << "carácter que el archivo no admite (Ł)";
}

void TestCardRecord::refusals()
{
    QFETCH(EmployeeRow, employee);
    QFETCH(QString, field);
    const DetailRecord r = BuildDetail(employee, baseDefaults());
    QVERIFY2(r.refusal.startsWith(field), qPrintable(r.refusal.toUtf8()));
}

void TestCardRecord::splitAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("street");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("neighbourhood");
    QTest::newRow("marker NO") << "AV  REFORMA NO  123  COL  CENTRO" << "REFORMA" << "123" << "CENTRO";
    QTest::newRow("digits before the first blank") << "5 DE MAYO 120 COLONIA NORTE" << "5 DE MAYO" << "120" << "NORTE";
    QTest::newRow("S/N") << "JUAREZ S/N COL CENTRO" << "JUAREZ" << "0" << "CENTRO";
    QTest::newRow("empty") << "" << "" << "0" << "";
    QTest::newRow("street type CALLE") << "CALLE HIDALGO 77 COL  EL COECILLO" << "HIDALGO" << "77" << "EL COECILLO";
    QTest::newRow("leading zeros dropped") << "BLVD  CAMPESTRE 0045 LAS AGUILAS" << "CAMPESTRE" << "45" << "LAS AGUILAS";
    QTest::newRow("no digits") << "JUAREZ CENTRO" << "JUAREZ" << "0" << "CENTRO";
    QTest::newRow("one word") << "JUAREZ" << "JUAREZ" << "0" << "";
    QTest::newRow("number of eleven digits kept whole") << "GUERRERO 47712345678" << "GUERRERO" << "47712345678" << "";
}

void TestCardRecord::splitAddress()
{
    QFETCH(QString, address);
    const AddressParts p = SplitAddress(address);
    QTEST(p.street, "street");
    QTEST(p.number, "number");
    QTEST(p.neighbourhood, "neighbourhood");
}

void TestCardRecord::headerRecord()
{
    // The company name keeps its case, accents and commas.
    const QString name = QStringLiteral("Metalúrgica del Bajío, S.A. de C.V.");
    const QString expected = place({{1, 1, "H"},
                                    {2, 2, "NE"},
                                    {4, 8, "00000042"},
                                    {12, 5, "00123"},
                                    {17, 40, pad(name, 40)},
                                    {57, 2, "07"},
                                    {59, 6, "000003"},
                                    {65, 283, blanks(283)}});
    QCOMPARE(HeaderLine(name, baseDefaults(), QStringLiteral("7"), 3), expected);
    const QString longName = QStringLiteral("Servicios Integrales de Manufactura del Centro, S.A.");
    QCOMPARE(HeaderLine(longName, baseDefaults(), QStringLiteral("07"), 3).mid(16, 40), longName.left(40));
}

void TestCardRecord::defaultsLineAndFileName()
{
    RegDefaults d = baseDefaults();
    d[12] = QStringLiteral("/home/Nómina/Bancos");
    const QString line = DefaultsLine(d);
    QCOMPARE(line, QStringLiteral("05CA01015090010043312345678000000850000000042") + QStringLiteral("00123")
                       + QStringLiteral("/home/Nómina/Bancos"));
    QCOMPARE(line.indexOf(QLatin1Char('/')), 50);   // the folder starts at character 51
    const RegDefaults back = ParseDefaultsLine(line, QStringLiteral("/prog"));
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(back[i], d[i]);
    // Written left-aligned; read back zero-filled; a short line has no folder.
    RegDefaults typed;
    for (int i = 1; i <= 12; ++i)
        typed[i] = QStringLiteral("7");
    typed[2] = QStringLiteral("A");
    QCOMPARE(DefaultsLine(typed).left(10), QStringLiteral("7 A 7 7  7"));
    const RegDefaults read = ParseDefaultsLine(DefaultsLine(typed).left(17), QStringLiteral("/prog"));
    QCOMPARE(read[1], QStringLiteral("07"));
    QCOMPARE(read[2], QStringLiteral("A"));
    QCOMPARE(read[4], QStringLiteral("007"));
    QCOMPARE(read[8], QStringLiteral("0000000000"));
    QCOMPARE(read[12], QString());
    // A sign typed into the file's tenth-digit field: read as a value of its width, so that
    // the line written from it keeps its fields in place and reads the same again.
    QString edited = DefaultsLine(d);
    edited.replace(27, 10, QStringLiteral("- 5"));
    edited.insert(27 + 3, QString(7, QLatin1Char(' ')));
    const RegDefaults signedRead = ParseDefaultsLine(edited, QStringLiteral("/prog"));
    QCOMPARE(signedRead[9].size(), 10);
    const RegDefaults again = ParseDefaultsLine(DefaultsLine(signedRead), QStringLiteral("/prog"));
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(again[i], signedRead[i]);
    QCOMPARE(again[12], d[12]);
    const RegDefaults empty = ParseDefaultsLine(QString(), QStringLiteral("/prog"));
    QCOMPARE(empty[1], QStringLiteral("0"));
    QCOMPARE(empty[2], QString());
    QCOMPARE(empty[12], QStringLiteral("/prog"));

    QCOMPARE(RegistrationFileName(QStringLiteral("123"), QStringLiteral("1")), QStringLiteral("NI0012301.ALT"));
    QCOMPARE(RegistrationFileName(QString(), QStringLiteral("1")), QStringLiteral("NI0000001.ALT"));
    QCOMPARE(NumberField(QStringLiteral(" 4 2"), 8), QStringLiteral("00000042"));
    QCOMPARE(NumberField(QStringLiteral("12.5x"), 5), QStringLiteral("00013"));
    QCOMPARE(NumberField(QStringLiteral("1234567"), 5), QStringLiteral("1234567"));   // never cut
}

void TestCardRecord::workbookTitle()
{
    const QString open(30, QLatin1Char('z'));
    const QString dates = QStringLiteral("Altas Empleados (Banorte)  2025/03/01 a 2025/03/31");
    QCOMPARE(WorkbookTitle(QDate(2025, 3, 1), QDate(2025, 3, 31), QString(), open), dates);
    QCOMPARE(WorkbookTitle(QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("002"), open),
             dates + QStringLiteral("   [Emp: 002 - ]"));
    QCOMPARE(WorkbookTitle(QDate(2025, 3, 1), QDate(2025, 3, 31), QString(), QStringLiteral("900")),
             dates + QStringLiteral("   [Emp:  - 900]"));
}

void TestCardRecord::workbookRebuildsEachRecord()
{
    gCompanyName = QStringLiteral("Metalúrgica del Bajío, S.A. de C.V.");
    gXlApp = std::make_unique<XlApplication>();
    gXlBook = gXlApp->addWorkbook();
    WriteSheetHeader(WorkbookTitle(QDate(2025, 11, 1), QDate(2025, 11, 20), QString(), QString(30, QLatin1Char('z'))));
    XlWorksheet *summary = gXlBook->worksheet(1);
    XlWorksheet *detail = gXlBook->worksheet(2);
    QCOMPARE(summary->name(), QStringLiteral("RESUMEN  Alta Emps Banorte"));
    QCOMPARE(detail->name(), QStringLiteral("DETALLE  Alta Emps Banorte"));
    QCOMPARE(summary->computedValue(2, 1).toString(), QStringLiteral("Altas Empleados (Banorte)  2025/11/01 a 2025/11/20"));
    gXlSheet = detail;
    WriteRecordLayout();
    gXlSheet = summary;
    QCOMPARE(detail->computedValue(4, 2).toString(), QStringLiteral("EMPLEADO 10"));
    QCOMPARE(detail->computedValue(4, 46).toString(), QStringLiteral("FINAL"));
    QCOMPARE(detail->computedValue(1, 1).toString(), QString());

    // Every row of the table of records, a leading blank left by the cleaning included.
    QList<EmployeeRow> employees;
    employees << baseEmployee();
    EmployeeRow e = baseEmployee();
    e.firstNames = QStringLiteral(".JUAN");
    e.rfc = QStringLiteral("Ñ&R,");
    e.account = QString();
    e.phone = QString();
    e.birth = gRefDate;
    e.address = QStringLiteral("JUAREZ S/N COL CENTRO");
    e.sex = QStringLiteral("M");
    e.employeeType = QStringLiteral("C");
    e.code = QStringLiteral("12AB");
    employees << e;
    const RegDefaults d = baseDefaults();
    QStringList lines;
    for (int i = 0; i < employees.size(); ++i) {
        const DetailRecord r = BuildDetail(employees[i], d);
        QCOMPARE(r.refusal, QString());
        WriteDetailRow(detail, kFirstDetailRow + i, r, employees[i], d);
        WriteSummaryRow(summary, kFirstSummaryRow + i, r, employees[i]);
        lines << r.line();
    }
    WriteRecordFormulas(detail, kFirstDetailRow, kFirstDetailRow + int(employees.size()) - 1);
    WriteHeaderRow(detail, gCompanyName, d, QStringLiteral("01"), int(employees.size()));

    QVERIFY(detail->cells(6, 43).formula().startsWith(
        QStringLiteral("=CONCATENATE(LEFT(A6&REPT(\" \",1),1),TEXT(B6,\"0000000000\"),LEFT(C6&REPT(\" \",20),20),")));
    QVERIFY(detail->cells(6, 43).formula().endsWith(QStringLiteral("LEFT(N6&REPT(\" \",2),2))")));
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(detail->computedValue(kFirstDetailRow + i, kFinalColumn).toString(), lines[i]);
    QCOMPARE(detail->computedValue(5, kFinalColumn).toString(), HeaderLine(gCompanyName, d, QStringLiteral("01"), 2));
    QCOMPARE(summary->computedValue(5, 3).toString(),
             QStringLiteral("AV  REFORMA NO  123  COL  CENTRO, LEON, GUANAJUATO,  CP 06600"));
    QCOMPARE(summary->computedValue(6, 4).toString(), QString(16, QLatin1Char('0')));

    // An account typed into the sheet shows zero-filled to 18 digits in positions 284 to 301.
    detail->cells(6, 37).setValue(XlValue(123.0));
    QCOMPARE(detail->computedValue(6, kFinalColumn).toString().mid(283, 18), QStringLiteral("000000000000000123"));

    gXlSheet = nullptr;
    gXlBook = nullptr;
    gXlApp.reset();
}

VIRELDO_TEST_MAIN(TestCardRecord)
#include "tst_cardrecord.moc"
