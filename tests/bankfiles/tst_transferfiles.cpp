// The eight banks' payment files written out from their record layouts, field
// by field at the layout's positions, byte for byte as the bank receives them
// (Windows-1252, CR LF); the accounts each bank can pay to; the file names;
// the remembered parameters.

#include "Globals.h"
#include "TextFile.h"
#include "TransferFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace transfers;

namespace {

// Checks the payroll transfer writer against hand-built expectations for eight banks' layouts, and
// also checks its account rules, file names and remembered parameters, using QtTest data-driven
// slots. Each layout test joins fixed-width pieces into the expected lines, asserts their lengths,
// then passes RunParams and Paid rows to compareFile. compareFile runs Refusal, DetailLine,
// FileLines and files::writeLines into a temporary directory and compares the bytes read back with
// expectedBytes' CR LF rendering. Two fixed employees, juan and ana, supply the rows, and each
// test alters its own copy. The defaults tests point the global gAppPath at a fresh temporary
// directory before loading or saving, and the saved folder then reads back as that directory; sp
// and left supply the blank padding.
QString sp(int n) { return QString(n, QLatin1Char(' ')); }
// The value followed by blanks up to width (a left-aligned field).
QString left(const QString &s, int width) { return s + sp(width - int(s.size())); }

// Two employees. A CLABE's 18th digit is its check digit (weights 3, 7, 1).
TransferRow juan()
{
    // Juan has accents in every name part, payment form "03", bank key 072, and both a CLABE and a
    // 10-digit account. The layouts choose between the CLABE and the account by bank and form.
    TransferRow r;
    r.codEmp = QStringLiteral("123");
    r.nomLarg = QStringLiteral("PÉREZ LÓPEZ JUAN");
    r.apePat = QStringLiteral("Pérez");
    r.apeMat = QStringLiteral("López");
    r.nombre = QStringLiteral("Juan");
    r.formPag = QStringLiteral("03");
    r.bcoPagElec = QStringLiteral("072");
    // Under the CLABE rule the weights are applied to the first 17 digits and each product is
    // taken mod 10. Here those products sum to 89, and (10 − 9) mod 10 gives the final 1; changing
    // that digit to 2 is how the tests get a refusal.
    r.clabe = QStringLiteral("072225012345678901");
    r.ctaElect = QStringLiteral("1234567890");
    // Bajío's 30-wide branch field shows this as 29 zeros followed by "1".
    r.sucPagElect = QStringLiteral("1");
    // Together with rfc and homoCve this gives the RFC text of the Cash Win, BBVA and JP Morgan
    // files: "PELJ" + "840305" + "XY1".
    r.fechaNacimiento = QDate(1984, 3, 5);
    r.rfc = QStringLiteral("PELJ");
    r.homoCve = QStringLiteral("XY1");
    r.dscBco = QStringLiteral("BANORTE");   // the SAT catalogue's name of key 072
    return r;
}

// Ana has no second surname and no birth date, a code with a dash, a comma in her long name, form
// 28 and a 16-digit card account. Each of these shows up as a distinct case in the layouts.
TransferRow ana()
{
    TransferRow r;
    // The dash is handled differently by each file: Banorte writes "0000A 0042", Bajío "A 0042",
    // Banamex keeps only the digits "0042", and BanRegio writes it untouched as "0000A-0042".
    r.codEmp = QStringLiteral("A-0042");
    r.nomLarg = QStringLiteral("MUÑOZ, ANA");
    r.apePat = QStringLiteral("Muñoz");
    r.nombre = QStringLiteral("Ana");
    r.formPag = QStringLiteral("28");
    r.bcoPagElec = QStringLiteral("012");
    r.clabe = QStringLiteral("012180000987654322");
    r.ctaElect = QStringLiteral("4189143012345678");
    // The "&" becomes N in Cash Win and BBVA, giving "MUNA991230AB2" once the missing birth date
    // is filled in.
    r.rfc = QStringLiteral("MU&A");
    r.homoCve = QStringLiteral("AB2");
    r.dscBco = QStringLiteral("BBVA BANCOMER");
    return r;
}

// One transfer to write: an employee row and its net amount. compareFile writes the details in
// list order.
struct Paid
{
    TransferRow row;
    // Whole cents, so 123456 is 1234.56 pesos, as the BanRegio line prints it.
    qint64 cents;
};

// The file the run writes for these transfers, as bytes on disk.
QByteArray fileBytes(const RunParams &p, const QList<Paid> &paid)
{
    // Follows a run in order: it checks each row, appends its detail with a 1-based position, sums
    // every amount into the total, and then lets FileLines add the bank's header and trailer
    // lines.
    QStringList details;
    qint64 total = 0;
    for (const Paid &t : paid) {
        // A refusal is only logged, so a row the run would refuse still reaches the file. Its
        // message also shows up next to the byte mismatch in the test output.
        const QString why = Refusal(p, t.row, t.cents);
        if (!why.isEmpty())
            qWarning() << "refused" << t.row.codEmp << why;
        // Refused rows are counted too. With juan and ana the total is 123456 + 1000 = 124456, the
        // figure every header and trailer expects.
        total += t.cents;
        // The position starts at 1 for the first row. Bajío's first detail still reads 0000002, so
        // any layout-specific offset comes from DetailLine itself.
        details << DetailLine(p, t.row, t.cents, int(details.size()) + 1);
    }
    // The directory and its file are removed when dir goes out of scope, so the bytes must be read
    // before returning.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    files::writeLines(path, FileLines(p, details, total));
    QFile f(path);
    // If the file cannot be opened the result is empty, and compareFile then fails on the line
    // count instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Renders expected lines the way the file is meant to be stored: one byte per character and CR LF
// after every line, the last one included.
QByteArray expectedBytes(const QStringList &lines)
{
    QByteArray b;
    for (const QString &l : lines) {
        for (QChar c : l)
            b.append(char(c.unicode() < 256 ? c.unicode() : '?'));   // Latin-1 letters are the same bytes in 1252
        b.append("\r\n");
    }
    return b;
}

// Compares line by line first, so a failure reports the first line that differs rather than the
// whole file. QCOMPARE leaves the function at its first failure.
void compareFile(const RunParams &p, const QList<Paid> &paid, const QStringList &expected)
{
    const QByteArray got = fileBytes(p, paid);
    // Splitting on '\n' leaves each '\r' in its piece, so every line ending is compared as well.
    // The final CR LF adds an empty last piece on both sides.
    const QList<QByteArray> gotLines = got.split('\n');
    const QByteArray want = expectedBytes(expected);
    const QList<QByteArray> wantLines = want.split('\n');
    QCOMPARE(gotLines.size(), wantLines.size());
    for (int i = 0; i < wantLines.size(); ++i)
        QCOMPARE(gotLines[i], wantLines[i]);
    // Once the counts and every line agree this check passes as well; it covers the whole byte
    // array in one comparison.
    QCOMPARE(got, want);
}

} // namespace

// QtTest runs each slot in turn, once per row added by its _data slot where one exists.
class TestTransferFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void banorte_data();
    void banorte();
    void cashWinAndBbva_data();
    void cashWinAndBbva();
    void bajio();
    void banamex();
    void banamexRoutes_data();
    void banamexRoutes();
    void santander();
    void banRegio();
    void jpMorgan();
    void accounts_data();
    void accounts();
    void paymentFormsAndCents();
    void lettersOutsideTheCodePage();
    void fileNames_data();
    void fileNames();
    void defaultsFile();
    void defaultsFileEdges_data();
    void defaultsFileEdges();
    void defaultsFileKeepsUndefinedBytes();
};

// Two rows that differ only in whether the name and concept fields are filled; without them, 80
// blanks take their place.
void TestTransferFiles::banorte_data()
{
    QTest::addColumn<bool>("withNameAndConcept");
    QTest::addColumn<QStringList>("lines");
    // banorte() sets banorteDate to this date, and the header and every detail repeat it as
    // yyyyMMdd.
    const QString date = QStringLiteral("20250305");
    // Header: HNE, issuer (5), date, file number (2), count (6), total in cents (15), 49 zeros, 77 blanks.
    const QString header = QStringLiteral("HNE") + QStringLiteral("00007") + date + QStringLiteral("03")
                           + QStringLiteral("000002") + QStringLiteral("000000000124456") + QString(49, QLatin1Char('0'))
                           + sp(77);
    // Detail: D, date, code (10, zeros in front), name (40), concept (40), amount (15), 072, 01,
    // account (18, zeros in front), "0 ", 8 zeros, 18 blanks; cleaned: Ñ -> N, accents off, "-" -> blank.
    const QString tail1 = QStringLiteral("000000000123456") + QStringLiteral("072") + QStringLiteral("01")
                          + QStringLiteral("000000001234567890") + QStringLiteral("0 ") + QStringLiteral("00000000")
                          + sp(18);
    // Ana's 16-digit card is zero-filled to 18 like a CLABE. The bank key still reads 072 on both
    // lines, although Ana's key is 012.
    const QString tail2 = QStringLiteral("000000000001000") + QStringLiteral("072") + QStringLiteral("01")
                          + QStringLiteral("004189143012345678") + QStringLiteral("0 ") + QStringLiteral("00000000")
                          + sp(18);
    // banorte() passes the concept with blanks around it; the file holds it trimmed and
    // left-aligned in 40.
    const QString conceptText = left(QStringLiteral("DEPOSITO ELECTRONICO"), 40);
    // Juan's code "123" is zero-filled to ten digits. Ana's "A-0042" is also zero-filled in front,
    // with the dash turned into a blank, giving "0000A 0042".
    QTest::newRow("name and conceptText")
        << true
        << QStringList{header,
                       QStringLiteral("D") + date + QStringLiteral("0000000123") + left(QStringLiteral("PEREZ LOPEZ JUAN"), 40)
                           + conceptText + tail1,
                       QStringLiteral("D") + date + QStringLiteral("0000A 0042") + left(QStringLiteral("MUNOZ, ANA"), 40)
                           + conceptText + tail2};
    QTest::newRow("without both")
        << false
        << QStringList{header, QStringLiteral("D") + date + QStringLiteral("0000000123") + sp(80) + tail1,
                       QStringLiteral("D") + date + QStringLiteral("0000A 0042") + sp(80) + tail2};
}

// Issuer "7" and file number "3" are written zero-filled as "00007" and "03"; the count and total
// come from the two Paid rows.
void TestTransferFiles::banorte()
{
    QFETCH(bool, withNameAndConcept);
    QFETCH(QStringList, lines);
    RunParams p;
    p.bank = Banorte;
    p.issuer = QStringLiteral("7");
    p.fileNumber = QStringLiteral("3");
    p.banorteDate = QDate(2025, 3, 5);
    p.includeName = p.includeConcept = withNameAndConcept;
    p.conceptText = QStringLiteral("  DEPOSITO ELECTRONICO ");
    // Checks the expectation itself: a piece with the wrong width would otherwise show up only as
    // a confusing byte mismatch.
    for (const QString &l : lines)
        QCOMPARE(l.size(), 165);
    compareFile(p, {{juan(), 123456}, {ana(), 1000}}, lines);
}

// Same 108-wide layout for both banks; only the name differs. Cash Win writes the cleaned long
// name in capitals, while BBVA joins the name parts in their own case, accents removed.
void TestTransferFiles::cashWinAndBbva_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<QStringList>("lines");
    // Count (9), RFC text (16), account type (2), account (20, left), amount (15), name (40), 001001.
    QTest::newRow("Cash Win, Bancomer accounts")
        << int(CashWin)
        << QStringList{QStringLiteral("000000001") + left(QStringLiteral("PELJ840305XY1"), 16) + QStringLiteral("99")
                           + left(QStringLiteral("1234567890"), 20) + QStringLiteral("000000000123456")
                           + left(QStringLiteral("PEREZ LOPEZ JUAN"), 40) + QStringLiteral("001001"),
                       // No birth date: 30 December 1899; "&" -> N.
                       QStringLiteral("000000002") + left(QStringLiteral("MUNA991230AB2"), 16) + QStringLiteral("99")
                           + left(QStringLiteral("4189143012345678"), 20) + QStringLiteral("000000000001000")
                           + left(QStringLiteral("MUNOZ, ANA"), 40) + QStringLiteral("001001")};
    // BBVA: the name from its parts, an empty second surname leaves two blanks.
    QTest::newRow("BBVA Internet")
        << int(BBVA)
        << QStringList{QStringLiteral("000000001") + left(QStringLiteral("PELJ840305XY1"), 16) + QStringLiteral("99")
                           + left(QStringLiteral("1234567890"), 20) + QStringLiteral("000000000123456")
                           + left(QStringLiteral("Perez Lopez Juan"), 40) + QStringLiteral("001001"),
                       QStringLiteral("000000002") + left(QStringLiteral("MUNA991230AB2"), 16) + QStringLiteral("99")
                           + left(QStringLiteral("4189143012345678"), 20) + QStringLiteral("000000000001000")
                           + left(QStringLiteral("Munoz  Ana"), 40) + QStringLiteral("001001")};
}

// The enum travels as an int because QTest::addColumn needs a registered type; p.bank takes it
// back as an int.
void TestTransferFiles::cashWinAndBbva()
{
    QFETCH(int, bank);
    QFETCH(QStringList, lines);
    RunParams p;
    p.bank = bank;
    for (const QString &l : lines)
        QCOMPARE(l.size(), 108);
    // Uses the account type "99", which pays ctaElect; the CLABE variant is tried next.
    compareFile(p, {{juan(), 123456}, {ana(), 1000}}, lines);

    // The CLABE account type writes "40" and pays the employee's CLABE, whatever
    // the account column holds; only a missing or wrong CLABE is refused.
    p.bank = CashWin;
    p.cashWinClabe = true;
    TransferRow r = juan();
    QCOMPARE(Refusal(p, r, 100), QString());
    // Offset 25 skips the 9-digit count and the 16-character RFC. The 22 characters taken are the
    // type and the 20-wide account, which now holds the CLABE.
    QCOMPARE(DetailLine(p, r, 100, 1).mid(25, 22), QStringLiteral("40") + left(QStringLiteral("072225012345678901"), 20));
    // With an empty account column the row is still accepted, because this type reads only the
    // CLABE.
    r.ctaElect.clear();
    QCOMPARE(Refusal(p, r, 100), QString());
    // Only the check digit changes (1 to 2), and that alone makes Refusal name the check digit.
    r.clabe = QStringLiteral("072225012345678902");
    QVERIFY2(Refusal(p, r, 100).contains(QStringLiteral("verificador")), qPrintable(Refusal(p, r, 100)));
    // An empty CLABE is refused before its digits are checked, hence the message's fixed
    // beginning.
    r.clabe.clear();
    QVERIFY2(Refusal(p, r, 100).startsWith(QStringLiteral("CLABE vacía")), qPrintable(Refusal(p, r, 100)));
}

// Bajío numbers header, details and trailer in one sequence: the header is 1, details 2 and 3, the
// trailer 4. Every line is 181 wide.
void TestTransferFiles::bajio()
{
    RunParams p;
    p.bank = Bajio;
    p.bajioGroup = QStringLiteral("123456");
    p.bajioAccount = QStringLiteral("98765");
    p.bajioGenerated = QDate(2024, 11, 5);
    p.bajioApplied = QDate(2024, 11, 6);
    // Written zero-filled to seven digits, "0000024", on every detail.
    p.lastPeriod = 24;
    const QString gen = QStringLiteral("20241105"), apl = QStringLiteral("20241106");
    // The five-digit company account, zero-filled to the 20-wide field, on the header and on each
    // detail.
    const QString company = QStringLiteral("00000000000000098765");
    // With no bajioLetter set, the header has "0" at position 17. The name field holds the code, a
    // blank, then the surnames and first name in capitals with no blanks between them.
    const QStringList lines = {
        // Header: constant (16), letter or 0, group (6), generation date, company account (20), 130 blanks.
        QStringLiteral("010000001030S900") + QStringLiteral("0") + QStringLiteral("123456") + gen + company + sp(130),
        // Detail: 02, sequence (7), 90, generation date, 000030, amount (15), application date, 00,
        // company account, " 00", account (20, zeros), blank, last period (7), code + names (40),
        // branch (30, zeros), 10 zeros.
        QStringLiteral("02") + QStringLiteral("0000002") + QStringLiteral("90") + gen + QStringLiteral("000030")
            + QStringLiteral("000000000123456") + apl + QStringLiteral("00") + company + QStringLiteral(" 00")
            + QStringLiteral("00000000001234567890") + QStringLiteral(" ") + QStringLiteral("0000024")
            + left(QStringLiteral("123 PEREZLOPEZJUAN"), 40) + QString(29, QLatin1Char('0')) + QStringLiteral("1")
            + QStringLiteral("0000000000"),
        QStringLiteral("02") + QStringLiteral("0000003") + QStringLiteral("90") + gen + QStringLiteral("000030")
            + QStringLiteral("000000000001000") + apl + QStringLiteral("00") + company + QStringLiteral(" 00")
            + QStringLiteral("00004189143012345678") + QStringLiteral(" ") + QStringLiteral("0000024")
            + left(QStringLiteral("A 0042 MUNOZANA"), 40) + QString(30, QLatin1Char('0'))
            + QStringLiteral("0000000000"),
        // Trailer: 09, sequence (7), 90, count (7), total (18), 145 blanks.
        QStringLiteral("09") + QStringLiteral("0000004") + QStringLiteral("90") + QStringLiteral("0000002")
            + QStringLiteral("000000000000124456") + sp(145)};
    // Checks the expectations' widths before comparing.
    for (const QString &l : lines)
        QCOMPARE(l.size(), 181);
    compareFile(p, {{juan(), 123456}, {ana(), 1000}}, lines);

    // A company account of 20 digits stays exact; a letter goes to position 17.
    p.bajioAccount = QStringLiteral("98765432109876543210");
    // HeaderLines is checked on its own here; mid(16, 35) covers letter (1), group (6), date (8)
    // and account (20).
    p.bajioLetter = QStringLiteral("A");
    QCOMPARE(HeaderLines(p).first().mid(16, 35),
             QStringLiteral("A") + QStringLiteral("123456") + gen + QStringLiteral("98765432109876543210"));
    // "ü" upper-cased stays "Ü" (the cleaning replaces only the small one).
    TransferRow r = juan();
    r.apeMat = QStringLiteral("Argüello");
    // mid(101, 40) is the name field: 2+7+2+8+6+15+8+2+20+3+20+1+7 characters come before it.
    QCOMPARE(DetailLine(p, r, 1, 1).mid(101, 40), left(QStringLiteral("123 PEREZARGÜELLOJUAN"), 40));
}

// Four record kinds: a file header, a block header with the total, one detail per transfer and a
// trailer. Only the detail kind repeats.
void TestTransferFiles::banamex()
{
    RunParams p;
    p.bank = Banamex;
    p.bnmxClient = QStringLiteral("123");
    p.bnmxConsecutive = QStringLiteral("1");
    p.bnmxCompany = QStringLiteral("EMPRESA DEMO");
    p.bnmxDescription = QStringLiteral("DEPOSITOS POR NOMINA");
    p.bnmxBranch = QStringLiteral("870");
    p.bnmxAccount = QStringLiteral("1234567");
    // Written as yymmdd, "250305", on the first record.
    p.bnmxDate = QDate(2025, 3, 5);
    const QString total = QStringLiteral("000000000000124456");
    // The beneficiary is first name, a comma, the first surname, "/" and the second surname,
    // accents removed and case kept. Ana's empty second surname leaves the line ending in "/".
    const QStringList lines = {
        // 1: 1, client (12), yymmdd, consecutive (4), company (36), description (20), 15D01.
        QStringLiteral("1") + QStringLiteral("000000000123") + QStringLiteral("250305") + QStringLiteral("0001")
            + left(QStringLiteral("EMPRESA DEMO"), 36) + left(QStringLiteral("DEPOSITOS POR NOMINA"), 20)
            + QStringLiteral("15D01"),
        // 2: 21001, total (18), 01, branch (13), company account (7), count (6).
        QStringLiteral("21001") + total + QStringLiteral("01") + QStringLiteral("0000000000870")
            + QStringLiteral("1234567") + QStringLiteral("000002"),
        // 3: 30, operation, 01001, amount (18), type, account (20), reference (16), beneficiary (55),
        // 140 blanks, bank key (4), 00, 152 blanks. Form 3 pays the CLABE of bank 072: operation 002.
        QStringLiteral("30") + QStringLiteral("002") + QStringLiteral("01001") + QStringLiteral("000000000000123456")
            + QStringLiteral("40") + QStringLiteral("00072225012345678901") + left(QStringLiteral("123"), 16)
            + left(QStringLiteral("Juan,Perez/Lopez"), 55) + sp(140) + QStringLiteral("0072") + QStringLiteral("00")
            + sp(152),
        // Form 28, a 16-digit account of bank 012: type 03, operation 002; the code's digits only.
        QStringLiteral("30") + QStringLiteral("002") + QStringLiteral("01001") + QStringLiteral("000000000000001000")
            + QStringLiteral("03") + QStringLiteral("00004189143012345678") + left(QStringLiteral("0042"), 16)
            + left(QStringLiteral("Ana,Munoz/"), 55) + sp(140) + QStringLiteral("0012") + QStringLiteral("00")
            + sp(152),
        // 4: 4001, count (6), total (18), 000001, total (18).
        QStringLiteral("4001") + QStringLiteral("000002") + total + QStringLiteral("000001") + total};
    // Detail lines are 419 wide: 2+3+5+18+2+20+16+55+140+4+2+152.
    QCOMPARE(lines[0].size(), 84);
    QCOMPARE(lines[1].size(), 51);
    QCOMPARE(lines[2].size(), 419);
    QCOMPARE(lines[4].size(), 52);
    compareFile(p, {{juan(), 123456}, {ana(), 1000}}, lines);
}

// Each route joins the operation code, the account type and the four-digit bank key with "|". It
// shows which combinations lead to Banamex's own route (001, key 0000) and which to another bank's
// (002).
void TestTransferFiles::banamexRoutes_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("clabe");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("route");   // operation, type, bank key
    // A CLABE beginning with 002 takes the own-bank route and leaves the key at 0000.
    QTest::newRow("CLABE of Banamex") << "3" << "002180000111122229" << "" << "002" << "001|40|0000";
    QTest::newRow("CLABE of another bank") << "3" << "072225012345678901" << "" << "072" << "002|40|0072";
    QTest::newRow("16 digits, Banamex") << "28" << "" << "4189143012345678" << "002" << "001|03|0000";
    QTest::newRow("16 digits, bank 012") << "28" << "" << "4189143012345678" << "012" << "002|03|0012";
    // An 11-digit account takes the own-bank route and type 01 even with key 012.
    QTest::newRow("11 digits") << "28" << "" << "12345678901" << "012" << "001|01|0000";
}

void TestTransferFiles::banamexRoutes()
{
    QFETCH(QString, form);
    QFETCH(QString, clabe);
    QFETCH(QString, account);
    QFETCH(QString, key);
    QFETCH(QString, route);
    RunParams p;
    p.bank = Banamex;
    TransferRow r = juan();
    r.formPag = form;
    r.clabe = clabe;
    r.ctaElect = account;
    r.bcoPagElec = key;
    // A non-empty dscBco stands for a key found in the SAT catalogue; accounts() leaves it empty
    // to test an unknown key.
    r.dscBco = QStringLiteral("BANCO ") + key;
    QCOMPARE(Refusal(p, r, 100), QString());
    const QString line = DetailLine(p, r, 100, 1);
    // Offsets 2, 28 and 261 are where the operation, type and bank key fields start: 2; 2+3+5+18;
    // then +2+20+16+55+140.
    QCOMPARE(line.mid(2, 3) + QLatin1Char('|') + line.mid(28, 2) + QLatin1Char('|') + line.mid(261, 4), route);
}

// Header, one record per transfer and a trailer, numbered in one five-digit sequence starting at
// 00001.
void TestTransferFiles::santander()
{
    RunParams p;
    p.bank = Santander;
    p.santanConcept = QStringLiteral("03");
    p.santanAccount = QStringLiteral("65501234567");
    // Written twice on the header in mmddyyyy form, "03052025".
    p.santanDate = QDate(2025, 3, 5);
    // Surnames and first name go in separate capitalised fields without accents. Ana's empty
    // second surname is 20 blanks, and the two-character concept ends each detail.
    const QStringList lines = {
        // 1, 00001, E, mmddyyyy, company account (16), mmddyyyy.
        QStringLiteral("1") + QStringLiteral("00001") + QStringLiteral("E") + QStringLiteral("03052025")
            + left(QStringLiteral("65501234567"), 16) + QStringLiteral("03052025"),
        // 2, sequence (5), code (7), surnames (30, 20), names (30) in capitals, account (16), amount (18), conceptText.
        QStringLiteral("2") + QStringLiteral("00002") + left(QStringLiteral("123"), 7) + left(QStringLiteral("PEREZ"), 30)
            + left(QStringLiteral("LOPEZ"), 20) + left(QStringLiteral("JUAN"), 30) + left(QStringLiteral("1234567890"), 16)
            + QStringLiteral("000000000000123456") + QStringLiteral("03"),
        QStringLiteral("2") + QStringLiteral("00003") + left(QStringLiteral("A 0042"), 7) + left(QStringLiteral("MUNOZ"), 30)
            + sp(20) + left(QStringLiteral("ANA"), 30) + left(QStringLiteral("4189143012345678"), 16)
            + QStringLiteral("000000000000001000") + QStringLiteral("03"),
        // 3, sequence (5), count (5), total (18).
        QStringLiteral("3") + QStringLiteral("00004") + QStringLiteral("00002") + QStringLiteral("000000000000124456")};
    QCOMPARE(lines[0].size(), 39);
    QCOMPARE(lines[1].size(), 129);
    QCOMPARE(lines[3].size(), 29);
    compareFile(p, {{juan(), 123456}, {ana(), 1000}}, lines);
}

// Comma-separated with quoted text and no header or trailer. The amount is pesos with two
// decimals: 123456 cents is 1234.56, 75 cents is 0.75.
void TestTransferFiles::banRegio()
{
    RunParams p;
    p.bank = BanRegio;
    TransferRow r2 = ana();
    // Each double quote becomes a blank, which is why the expected name has two blanks on each
    // side of LA.
    r2.nomLarg = QStringLiteral("MUÑOZ \"LA\" ANA");
    // Twelve digits with a leading zero, written as given.
    r2.ctaElect = QStringLiteral("012345678901");
    // Quoted code (10, zeros in front), name and account, then pesos with a point; nothing cleaned.
    compareFile(p, {{juan(), 123456}, {r2, 75}},
                {QStringLiteral("\"0000000123\",\"PÉREZ LÓPEZ JUAN\",\"1234567890\",1234.56"),
                 QStringLiteral("\"0000A-0042\",\"MUÑOZ  LA  ANA\",\"012345678901\",0.75")});
}

// The FH line takes its date and time from p.started (20250707, 140509), while each TR line takes
// jpmDate (20250306).
void TestTransferFiles::jpMorgan()
{
    RunParams p;
    p.bank = JPMorgan;
    p.jpmClient = QStringLiteral("CLI123");
    p.jpmVersion = QStringLiteral("01100");
    p.jpmAccount = QStringLiteral("000123456789");
    p.jpmDate = QDate(2025, 3, 6);
    p.started = QDateTime(QDate(2025, 7, 7), QTime(14, 5, 9));
    TransferRow r2 = ana();
    // Form "3" makes Ana payable here, because JP Morgan does not pay form 28 (see
    // paymentFormsAndCents), so her CLABE is used.
    r2.formPag = QStringLiteral("3");
    // The comma is dropped from the code ("A0042"); left in, it would add a field to the CSV line.
    r2.codEmp = QStringLiteral("A,0042");
    const QString commas26(26, QLatin1Char(','));
    // FH, client, run date, run time, version; TR with 43 fields; FT, count, lines, total in cents.
    compareFile(p, {{juan(), 123456}, {r2, 1000}},
                {QStringLiteral("FH,CLI123,20250707,140509,01100"),
                 QStringLiteral("TR,123,20250306,MX,,072,072225012345678901,,123456,MXN,GIR,01,01,000123456789,,,"
                                "PEREZ LOPEZ JUAN")
                     + commas26 + QStringLiteral("PELJ840305XY1"),
                 QStringLiteral("TR,A0042,20250306,MX,,012,012180000987654322,,1000,MXN,GIR,01,01,000123456789,,,"
                                "MUNOZ  ANA")
                     + commas26,
                 QStringLiteral("FT,2,4,124456")});
    // 42 commas mean 43 fields: 16 before the name, the name, 25 empty fields and the RFC text
    // last. Juan's RFC text fills that last field; Ana's stays empty.
    QCOMPARE(DetailLine(p, juan(), 1, 1).count(QLatin1Char(',')), 42);
}

// The bank column is a plain int that must equal the enum value the row name gives: 1 Banorte up
// to 8 JP Morgan. accounts() compares it with JPMorgan and Banamex.
void TestTransferFiles::accounts_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("account");   // CtaElect, or the CLABE where the bank pays to it
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("refusal");   // a word of the message; empty: accepted
    QTest::addColumn<bool>("known");        // the key is in the SAT bank catalogue
    // Dashes are accepted, and accounts() checks that only the digits reach the file.
    QTest::newRow("Banorte, CLABE typed with dashes") << 1 << "3" << "0722-2501-2345-678901" << "072" << "" << true;
    QTest::newRow("Banorte, CLABE with a wrong check digit") << 1 << "3" << "072225012345678902" << "072" << "verificador" << true;
    QTest::newRow("Banorte, 19 digits") << 1 << "3" << "0722250123456789012" << "072" << "admite 18" << true;
    QTest::newRow("Banorte, letters") << 1 << "3" << "12AB34" << "072" << "no numéricos" << true;
    QTest::newRow("Banorte, no account") << 1 << "3" << "  " << "072" << "vacía" << true;
    // Accounts have up to 12 digits (BanRegio's), cards 16 and CLABEs 18, whatever room the field has.
    QTest::newRow("BBVA, 20 digits") << 3 << "3" << "12345678901234567890" << "012" << "no es cuenta" << true;
    QTest::newRow("BBVA, 19 digits") << 3 << "3" << "6550123456789012345" << "012" << "19 dígitos: no es cuenta" << true;
    QTest::newRow("Cash Win, 19 digits") << 2 << "3" << "6550123456789012345" << "012" << "19 dígitos" << true;
    QTest::newRow("Bajío, 19 digits") << 4 << "3" << "6550123456789012345" << "030" << "19 dígitos" << true;
    QTest::newRow("Banamex form 28, 19 digits") << 5 << "28" << "6550123456789012345" << "002" << "19 dígitos" << true;
    QTest::newRow("BBVA, 17 digits") << 3 << "3" << "12345678901234567" << "012" << "17 dígitos" << true;
    QTest::newRow("BBVA, 13 digits") << 3 << "3" << "1234567890123" << "012" << "13 dígitos" << true;
    QTest::newRow("Bajío, a card of 16") << 4 << "3" << "4189143012345678" << "030" << "" << true;
    QTest::newRow("Cash Win, a CLABE of 18") << 2 << "3" << "072225012345678901" << "072" << "" << true;
    QTest::newRow("Banorte, 11 digits") << 1 << "3" << "70012345678" << "072" << "" << true;
    // Bajío's 20-wide field gives its own limit message before the length rule applies.
    QTest::newRow("Bajío, 21 digits") << 4 << "3" << "123456789012345678901" << "030" << "admite 20" << true;
    QTest::newRow("Banamex, CLABE of 17 digits") << 5 << "3" << "07222501234567890" << "072" << "no de 18" << true;
    QTest::newRow("Banamex, bank key not a number") << 5 << "28" << "4189143012345678" << "BBVA" << "no numérica" << true;
    QTest::newRow("Banamex, own bank needs no key") << 5 << "28" << "12345678901" << "" << "" << true;
    QTest::newRow("Santander, a CLABE does not fit") << 6 << "3" << "072225012345678901" << "014" << "admite 16" << true;
    QTest::newRow("Santander, 11 digits") << 6 << "3" << "65501234567" << "014" << "" << true;
    QTest::newRow("BanRegio, 12 digits") << 7 << "3" << "123456789012" << "058" << "" << true;
    QTest::newRow("BanRegio, a CLABE does not fit") << 7 << "3" << "058580123456789014" << "058" << "admite 12" << true;
    QTest::newRow("JP Morgan, empty CLABE") << 8 << "3" << "" << "072" << "vacía" << true;
    QTest::newRow("JP Morgan, no bank key") << 8 << "3" << "072225012345678901" << "" << "no numérica" << true;
    // Where the file carries the bank key: a bank of the SAT catalogue, and with a CLABE the
    // CLABE's own bank (its first three digits).
    QTest::newRow("JP Morgan, key 999 not a bank") << 8 << "3" << "021412053160286508" << "999" << "catálogo" << false;
    QTest::newRow("Banamex, key 999 not a bank") << 5 << "3" << "021412053160286508" << "999" << "catálogo" << false;
    // The CLABE starts with 021, and the message names that bank when the key says another.
    QTest::newRow("JP Morgan, key of another bank") << 8 << "3" << "021412053160286508" << "012" << "(021)" << true;
    QTest::newRow("Banamex, key of another bank") << 5 << "3" << "021412053160286508" << "072" << "(021)" << true;
    QTest::newRow("JP Morgan, key and CLABE agree") << 8 << "3" << "021412053160286508" << "021" << "" << true;
    QTest::newRow("Banamex, card of a bank not in the catalogue") << 5 << "28" << "4189143012345678" << "999" << "catálogo"
                                                                  << false;
    // No key goes into these files: none is asked for.
    QTest::newRow("Banamex, own CLABE, key not a bank") << 5 << "3" << "002180000111122229" << "999" << "" << false;
    // Banorte writes 072 whatever the key is, so the key is never checked.
    QTest::newRow("Banorte, key not a bank") << 1 << "3" << "1234567890" << "999" << "" << false;
}

// Each row alters only the account field the route reads. Juan's other field keeps its value,
// which is how the JP Morgan row with an empty CLABE shows that ctaElect is not used as a
// fallback.
void TestTransferFiles::accounts()
{
    QFETCH(int, bank);
    QFETCH(QString, form);
    QFETCH(QString, account);
    QFETCH(QString, key);
    QFETCH(QString, refusal);
    QFETCH(bool, known);
    RunParams p;
    p.bank = bank;
    TransferRow r = juan();
    r.formPag = form;
    r.bcoPagElec = key;
    // An empty dscBco is what makes a key count as outside the catalogue.
    r.dscBco = known ? QStringLiteral("BANCO ") + key : QString();
    if (bank == JPMorgan || (bank == Banamex && form == QLatin1String("3")))
        r.clabe = account;
    else
        r.ctaElect = account;
    // A row's refusal column only needs to be a substring of the Spanish message, so the rest of
    // the wording can change.
    const QString why = Refusal(p, r, 100);
    if (refusal.isEmpty())
        QCOMPARE(why, QString());
    else
        QVERIFY2(why.contains(refusal), qPrintable(why.toUtf8()));
    if (!why.isEmpty())
        return;
    // An accepted account reaches the file as its digits only.
    const QString digits = QString(account).remove(QLatin1Char('-'));
    QVERIFY2(DetailLine(p, r, 100, 1).contains(digits), qPrintable(DetailLine(p, r, 100, 1)));
}

// Payment forms: "03" and "3" count as the same form. Santander pays form 28 but JP Morgan does
// not, and an empty or "02" form is never paid by transfer.
void TestTransferFiles::paymentFormsAndCents()
{
    const struct
    {
        const char *form;
        int bank;
        bool paid;
    } forms[] = {{"03", Banorte, true}, {"3", JPMorgan, true},  {"28", Santander, true},
                 {"28", JPMorgan, false}, {"", Banorte, false}, {"02", Banorte, false}};
    for (const auto &f : forms) {
        TransferRow r;
        r.formPag = QString::fromLatin1(f.form);
        QVERIFY2(IsPaidByTransfer(r, f.bank) == f.paid, f.form);
    }
    // Fractions of a cent are dropped: 1,234.5678 pays 123456 cents, 100.009 pays 10000.
    QCOMPARE(NetCents(12345678), qint64(123456));
    QCOMPARE(NetCents(1000090), qint64(10000));
    QCOMPARE(NetCents(0), qint64(0));
    // For negative input only the sign is checked, not the magnitude.
    QVERIFY(NetCents(-5000) < 0);
    QVERIFY(NetCents(-1) < 0);
    // Weights 3, 7, 1 over the first 17 digits give products mod 10 that sum to 41, and (10 − 1)
    // mod 10 = 9 matches the last digit; a final 0 fails.
    QVERIFY(IsValidClabe(QStringLiteral("002180000111122229")));
    QVERIFY(!IsValidClabe(QStringLiteral("002180000111122220")));
}

// PlainTexts edits the row in place: it swaps letters missing from Windows-1252 for their plain
// form and returns the letters it replaced.
void TestTransferFiles::lettersOutsideTheCodePage()
{
    RunParams p;
    p.bank = Banorte;
    p.banorteDate = QDate(2025, 3, 5);
    TransferRow r = juan();
    r.nomLarg = QStringLiteral("TREVIÑO GARZA ALEJANDRA ŁUCJA");
    r.nombre = QStringLiteral("Alejandra Łucja");
    // Windows-1252 has "Ñ" but no "Ł": the plain letter goes in its place and is named.
    QCOMPARE(PlainTexts(r), QStringLiteral("Ł"));
    // Ñ exists in Windows-1252, so PlainTexts keeps it; only Ł is replaced.
    QCOMPARE(r.nomLarg, QStringLiteral("TREVIÑO GARZA ALEJANDRA LUCJA"));
    QCOMPARE(r.nombre, QStringLiteral("Alejandra Lucja"));
    QCOMPARE(Refusal(p, r, 100), QString());
    // Banorte's name field: positions 20-59, cleaned ("Ñ" -> "N").
    const QString line = DetailLine(p, r, 100, 1);
    // Banorte's own cleaning then turns Ñ into N within the 40-wide name field.
    QCOMPARE(line.mid(19, 40), left(QStringLiteral("TREVINO GARZA ALEJANDRA LUCJA"), 40));
    QCOMPARE(CharsOutsideCp1252(line), QString());
    // A second pass finds nothing left to replace and returns empty.
    QCOMPARE(PlainTexts(r), QString());

    // A sign without a plain letter stays, and the line names it: the run refuses the employee.
    r = juan();
    r.nomLarg = QStringLiteral("LI 李 WEI");
    // No plain letter exists for 李, so PlainTexts leaves the row untouched and the character
    // reaches the detail line.
    QCOMPARE(PlainTexts(r), QString());
    QCOMPARE(CharsOutsideCp1252(DetailLine(p, r, 100, 1)), QStringLiteral("李"));
    p.bank = BanRegio;
    // BanRegio does no cleaning at all, so an emoji outside the Basic Multilingual Plane also
    // passes through and is reported as the whole character.
    r.nomLarg = QStringLiteral("LI 😀 WEI");
    QCOMPARE(CharsOutsideCp1252(DetailLine(p, r, 100, 1)), QStringLiteral("😀"));
}

// Each builder is called here while the rows are added, so a wrong name shows under its row label.
void TestTransferFiles::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // "NI", issuer zero-filled to 5, file number to 2, ".pag": "123" and "2" give NI 00123 02.
    QTest::newRow("Banorte") << FileNameBanorte("123", "2") << "NI0012302.pag";
    QTest::newRow("Banorte, empty boxes") << FileNameBanorte("", "") << "NI0000000.pag";
    QTest::newRow("Banorte, 7 and 3") << FileNameBanorte("7", "3") << "NI0000703.pag";
    // The stem is trimmed and put in capitals; an empty stem leaves just the extension.
    QTest::newRow("Cash Win") << FileNameText(" nomina1 ", ".txt") << "NOMINA1.txt";
    QTest::newRow("BBVA, empty") << FileNameText("", ".txt") << ".txt";
    QTest::newRow("Santander") << FileNameText("Santander", ".txt") << "SANTANDER.txt";
    // "D", the group's last four digits zero-filled, the second argument in two digits, the
    // month's tens digit, ".", its units digit and the day. March 15 gives 0.315 and November 9
    // gives 1.109.
    QTest::newRow("Bajío, March") << FileNameBajio("123456", "1", QDate(2024, 3, 15)) << "D3456010.315";
    QTest::newRow("Bajío, November") << FileNameBajio("7", "2", QDate(2024, 11, 9)) << "D0007021.109";
    QTest::newRow("Bajío, group 0") << FileNameBajio("0", "1", QDate(2024, 11, 5)) << "D0000011.105";
    // "BNMX", consecutive in two digits, the type's first three letters, and the periods' last two
    // digits, joined by "_" when they differ.
    QTest::newRow("Banamex, two periods") << FileNameBanamex("1", "Semanal", "5", "6") << "BNMX01Sem05_06.txt";
    QTest::newRow("Banamex, one period") << FileNameBanamex("1", "Semanal", "12", "12") << "BNMX01Sem12.txt";
    // The word after "Periodo" gives the three letters, and period 105 keeps only "05".
    QTest::newRow("Banamex, after PERIODO") << FileNameBanamex("01", "Periodo Quincenal", "105", "105")
                                            << "BNMX01Qui05.txt";
    QTest::newRow("Banamex, short type") << FileNameBanamex("1", "Q", "5", "5") << "BNMX01Q05.txt";
    // "N" and eight digits: shorter values are zero-filled in front, longer ones keep their first
    // eight.
    QTest::newRow("BanRegio") << FileNameBanRegio("12345") << "N00012345.txt";
    QTest::newRow("BanRegio, ten digits") << FileNameBanRegio("1234567890") << "N12345678.txt";
    QTest::newRow("BanRegio, default") << FileNameBanRegio("0") << "N00000000.txt";
    QTest::newRow("JP Morgan") << FileNameText("jpmspei", ".csv") << "JPMSPEI.csv";
}

void TestTransferFiles::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(name, expected);
}

// Uses a fresh temporary directory as gAppPath, so LoadDefaults starts with no file and writes an
// eight-line one.
void TestTransferFiles::defaultsFile()
{
    QTemporaryDir dir;
    gAppPath = dir.path();
    const QString company = QStringLiteral("Industrias Demostración del Bajío, S.A. de C.V.");
    TransferDefaults d = LoadDefaults(company);
    QCOMPARE(d.lastBank, 1);
    files::ReadResult read = files::readLines(DefaultsPath());
    QVERIFY(read.ok);
    QCOMPARE(read.lines.size(), 8);
    // The first line holds the file number (2), issuer (5), Banorte concept (40), then the folder
    // to the end of the line.
    QCOMPARE(read.lines[0], QStringLiteral("01") + QStringLiteral("00000") + left(QStringLiteral("DEPOSITO ELECTRONICO"), 40)
                                + dir.path());
    QCOMPARE(read.lines[4].mid(56, 4), QStringLiteral("002 "));
    // The company name is cut to the 36 characters the field holds.
    QCOMPARE(read.lines[4].mid(60, 36), company.left(36));
    QCOMPARE(read.lines[1].size(), 209);

    // A Bajío run with a 20-digit company account, then Banorte file 7.
    d.bajioAccount = QStringLiteral("12345678901234567890");
    d.bajioGroup = QStringLiteral("123");
    // The order matters: the Bajío save stores the 20-digit account, and the Banorte save then
    // stores file number 7 and makes Banorte the remembered bank.
    QVERIFY(SaveDefaults(d, Bajio));
    d.lastFileNumber = QStringLiteral("7");
    QVERIFY(SaveDefaults(d, Banorte));
    read = files::readLines(DefaultsPath());
    // A ninth line now holds the last bank, "1" for Banorte.
    QCOMPARE(read.lines.size(), 9);
    QVERIFY(read.lines[0].startsWith(QStringLiteral("07")));
    // The group "123" is zero-filled to six, and the 20-digit account follows it intact.
    QCOMPARE(read.lines[3].mid(1, 26), QStringLiteral("000123") + QStringLiteral("12345678901234567890"));
    QCOMPARE(read.lines[8], QStringLiteral("1"));

    // Opening again keeps the last bank; the account stays exact through the rewrite.
    QVERIFY(SaveDefaults(d, Santander));
    d = LoadDefaults(company);
    QCOMPARE(d.lastBank, int(Santander));
    QCOMPARE(d.bajioAccount, QStringLiteral("12345678901234567890"));
    QCOMPARE(d.bajioGroup, QStringLiteral("123"));
    QCOMPARE(NextFileNumber(d.lastFileNumber), QStringLiteral("8"));
    d = LoadDefaults(company);
    QCOMPARE(d.lastBank, int(Santander));
    // Loading again does not add lines.
    QCOMPARE(files::readLines(DefaultsPath()).lines.size(), 9);

    // Numbers wider than their fields (a sign, a sixth digit typed into the file) keep the
    // Banorte line's widths: its concept and folder read back the same.
    for (const auto &[fileNumber, issuer] : {std::pair{"-7", "-0700"}, std::pair{"123", "123456"}}) {
        d.lastFileNumber = QString::fromLatin1(fileNumber);
        d.issuer = QString::fromLatin1(issuer);
        QVERIFY(SaveDefaults(d, Banorte));
        const QString line = files::readLines(DefaultsPath()).lines.value(0);
        QCOMPARE(line.mid(7, 40), left(QStringLiteral("DEPOSITO ELECTRONICO"), 40));
        QCOMPARE(line.mid(47), dir.path());
        // folder[1] is the folder of bank 1, Banorte, read back through LoadDefaults.
        QCOMPARE(LoadDefaults(company).folder[1], dir.path());
    }
}

// ReadDefaults parses lines directly, with "/p" as the application path and "X" as the company, so
// no file is involved.
void TestTransferFiles::defaultsFileEdges_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("lastBank");
    QTest::addColumn<QString>("nextFile");
    QTest::addColumn<QString>("santanderName");
    // The first line is file 99, issuer 00012, concept NOMINA and folder "/x". The sixth holds
    // Santander's 14-wide name "PAGOS" after 16 other characters.
    const QStringList eight = {QStringLiteral("9900012") + left(QStringLiteral("NOMINA"), 40) + QStringLiteral("/x"),
                               QString(), QString(), QString(), QString(),
                               QStringLiteral("123") + sp(13) + left(QStringLiteral("PAGOS"), 14) + QStringLiteral("/y"),
                               QString(), QString()};
    // Reading stops at the first empty line: line 6 is not reached.
    QTest::newRow("file 99 wraps to 1") << eight << 1 << "1" << "Santander";
    // Filling the empty lines lets reading reach the sixth line and a ninth bank line.
    QStringList full = eight;
    for (int i = 1; i < 8; ++i)
        if (full[i].isEmpty())
            full[i] = QStringLiteral("x");
    full << QStringLiteral("9");
    // A remembered bank outside 1–8 reads as 1.
    QTest::newRow("bank 9 is Banorte") << full << 1 << "1" << "PAGOS";
    full.last() = QStringLiteral("A");
    QTest::newRow("a letter is Banorte") << full << 1 << "1" << "PAGOS";
    full.last() = QStringLiteral("7");
    // A first line that is not a number leaves the file number at its default, while the ninth
    // line's 7 is still read.
    full[0] = QStringLiteral("x7");
    QTest::newRow("a file number that is no number") << full << 7 << "1" << "PAGOS";
    QTest::newRow("first line empty") << QStringList{QString(), QStringLiteral("x")} << 1 << "2" << "Santander";
}

void TestTransferFiles::defaultsFileEdges()
{
    QFETCH(QStringList, lines);
    QFETCH(int, lastBank);
    QFETCH(QString, nextFile);
    QFETCH(QString, santanderName);
    const TransferDefaults d = ReadDefaults(lines, QStringLiteral("/p"), QStringLiteral("X"));
    QCOMPARE(d.lastBank, lastBank);
    QCOMPARE(NextFileNumber(d.lastFileNumber), nextFile);
    QCOMPARE(d.santander[2], santanderName);
    // 98 moves to 99, while 99 wraps to 1 as the first row shows.
    QCOMPARE(NextFileNumber(QStringLiteral("98")), QStringLiteral("99"));
}


// Appends five bytes to the end of the first line, where the folder lies, and then reloads.
void TestTransferFiles::defaultsFileKeepsUndefinedBytes()
{
    // Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined; a folder holding them
    // must come back byte for byte when the opening rewrites the file, else the next
    // opening reads another folder.
    QTemporaryDir dir;
    gAppPath = dir.path();
    const QString company = QStringLiteral("Empresa");
    (void)LoadDefaults(company);
    QFile f(DefaultsPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const QByteArray odd("\x81\x8D\x8F\x90\x9D", 5);
    // The first CR LF ends the folder field, so the bytes are inserted just before it.
    const qsizetype firstEnd = bytes.indexOf("\r\n");
    QVERIFY(firstEnd > 0);
    bytes.insert(firstEnd, odd);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();

    const TransferDefaults d = LoadDefaults(company);
    // The bytes come back as the control code points U+0081, U+008D, U+008F, U+0090 and U+009D.
    QCOMPARE(d.folder[1], dir.path() + QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // LoadDefaults rewrites the file, and comparing the whole file shows that those bytes and
    // every other line survived the rewrite unchanged.
    QCOMPARE(f.readAll(), bytes);
}

VIRELDO_TEST_MAIN(TestTransferFiles)
#include "tst_transferfiles.moc"
