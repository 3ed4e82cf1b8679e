// The IMSS salary-modification notice (movement 07) against its published
// layouts: the IDSE batch line of 168 characters and the SUA movement line of
// 49, each field taken at the positions the layout gives, the 25-UMA cap, and
// the remembered defaults line.

#include "SalaryNotices.h"

#include <QTest>

using namespace salarymods;

namespace {

// A field of a layout: 1-based first and last position and the text it must hold.
struct Expect
{
    // from and to are both inclusive, so a field's width is to - from + 1. idseLayout checks each
    // text against that width before slicing, so a mistyped Expect fails on its own instead of
    // comparing a shifted slice.
    int from;
    int to;
    QString text;
};

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// Every row starts from this notice, and each later row calls it again so that edits made for one
// row never carry into the next. Its salary 345.60 shows as 034560 in the IDSE line and as 0034560
// in the SUA line.
Notice baseNotice()
{
    Notice n;
    n.registration = QStringLiteral("E6212345104");
    n.nss = QStringLiteral("12345678903");
    n.paterno = QStringLiteral("GARCIA");
    n.materno = QStringLiteral("LOPEZ");
    n.nombre = QStringLiteral("ANA MARIA");
    n.code = QStringLiteral("00042");
    n.tipCont = QStringLiteral("01");
    n.salaryType = QLatin1Char('M');
    n.date = QDate(2025, 3, 1);
    n.salary = Currency::parse(u"345.60").value();
    return n;
}

// Unwraps the parse result with value(), so every text given here must be a well-formed amount;
// three decimals such as 345.605 are accepted for the rounding rows.
Currency money(const char *text) { return Currency::parse(QString::fromLatin1(text)).value(); }

} // namespace

// Registering both types lets QTest store a Notice and a QList<Expect> in a data row and hand them
// back through QFETCH.
Q_DECLARE_METATYPE(salarymods::Notice)
Q_DECLARE_METATYPE(Expect)

class TestSalaryNotices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls each _data slot to build its rows and then runs the slot of the same name once
    // per row; noticePairs has no _data slot and runs once.
    void idseLayout_data();
    void idseLayout();
    void suaLayout_data();
    void suaLayout();
    void refusedNotices_data();
    void refusedNotices();
    void capAndUma_data();
    void capAndUma();
    void noticePairs();
    void defaultsLine_data();
    void defaultsLine();
};

void TestSalaryNotices::idseLayout_data()
{
    QTest::addColumn<Notice>("notice");
    QTest::addColumn<int>("guide");
    QTest::addColumn<QList<Expect>>("fields");

    // IDSE movement 07: 1-11 registration, 12-22 NSS, 23-49, 50-76, 77-103 the
    // names, 104-109 salary in cents, 110-115 blanks, 116 worker type, 117 salary
    // type, 118 "0", 119-126 ddmmyyyy, 127-131 blanks, 132-133 "07", 134-138
    // guide, 139-148 code, 149-167 blanks, 168 "9".
    const auto common = [](const QString &pat, const QString &mat, const QString &nom, const QString &salary,
                           QChar worker, QChar type, const QString &date, const QString &guide, const QString &code) {
        return QList<Expect>{{1, 11, QStringLiteral("E6212345104")},
                             {12, 22, QStringLiteral("12345678903")},
                             {23, 49, pat},
                             {50, 76, mat},
                             {77, 103, nom},
                             {104, 109, salary},
                             {110, 115, blanks(6)},
                             {116, 116, QString(worker)},
                             {117, 117, QString(type)},
                             {118, 118, QStringLiteral("0")},
                             {119, 126, date},
                             {127, 131, blanks(5)},
                             {132, 133, QStringLiteral("07")},
                             {134, 138, guide},
                             {139, 148, code},
                             {149, 167, blanks(19)},
                             {168, 168, QStringLiteral("9")}};
    };
    // Each name is padded on the right to the 27 columns of its field (GARCIA 6 + 21, LOPEZ 5 +
    // 22, ANA MARIA 9 + 18), and the code is padded to the 10 columns of 139-148 (5 + 5).
    const QString pat = QStringLiteral("GARCIA") + blanks(21), mat = QStringLiteral("LOPEZ") + blanks(22),
                  nom = QStringLiteral("ANA MARIA") + blanks(18), code = QStringLiteral("00042") + blanks(5);

    Notice n = baseNotice();
    // Base case: contract 01 gives worker type 1, salary type M gives 2, guide 417 is zero-padded
    // to 00417, and 1 March 2025 is written 01032025.
    QTest::newRow("mixed salary 345.60, permanent worker")
        << n << 417 << common(pat, mat, nom, QStringLiteral("034560"), '1', '2', QStringLiteral("01032025"),
                              QStringLiteral("00417"), code);
    n = baseNotice();
    // A one-digit 2 is accepted, as are the zero-padded 01 and 03 of the other rows.
    n.tipCont = QStringLiteral("2");
    n.salaryType = QLatin1Char('V');
    QTest::newRow("contract 2 is type 3, variable is 1")
        << n << 1 << common(pat, mat, nom, QStringLiteral("034560"), '3', '1', QStringLiteral("01032025"),
                            QStringLiteral("00001"), code);
    n = baseNotice();
    n.tipCont = QStringLiteral("03");
    n.salaryType = QLatin1Char('I');
    QTest::newRow("contract 3 is type 2, fixed is 0")
        << n << 417 << common(pat, mat, nom, QStringLiteral("034560"), '2', '0', QStringLiteral("01032025"),
                              QStringLiteral("00417"), code);
    n = baseNotice();
    // An empty contract type still yields a full line, with 0 in column 116.
    n.tipCont = QString();
    QTest::newRow("no contract type is 0")
        << n << 417 << common(pat, mat, nom, QStringLiteral("034560"), '0', '2', QStringLiteral("01032025"),
                              QStringLiteral("00417"), code);
    // Names longer than 27 are cut; a missing second surname is 27 blanks;
    // accents, ñ and punctuation are made plain one character for one.
    n = baseNotice();
    // The hyphen and the period each become one blank, so the cut at 27 falls just after "Y " and
    // keeps its trailing blank. The empty second surname fills all of 50-76 with blanks.
    n.paterno = QStringLiteral("MUÑOZ-DE LA O. CASTAÑEDA Y RIVAPALACIO");
    n.materno = QString();
    n.nombre = QStringLiteral("JOSÉ ÁNGEL");
    // The hyphen in the code also becomes a blank: A-10 turns into A 10 plus six blanks.
    n.code = QStringLiteral("A-10");
    n.date = QDate(2024, 12, 31);
    // 2714.25 is 25 × 108.57, the capped value in capAndUma. As 271425 it fills all six salary
    // columns, and guide 99999 fills all five guide columns.
    n.salary = money("2714.25");
    QTest::newRow("long, accented and missing names")
        << n << 99999
        << common(QStringLiteral("MUNOZ DE LA O  CASTANEDA Y "), blanks(27), QStringLiteral("JOSE ANGEL") + blanks(17),
                  QStringLiteral("271425"), '1', '2', QStringLiteral("31122024"), QStringLiteral("99999"),
                  QStringLiteral("A 10") + blanks(6));
}

void TestSalaryNotices::idseLayout()
{
    QFETCH(Notice, notice);
    QFETCH(int, guide);
    QFETCH(QList<Expect>, fields);
    const Line l = IdseLine(notice, guide);
    QCOMPARE(l.refusal, QString());
    // Every accepted IDSE line is exactly 168 characters long, whatever the length of the names or
    // the code.
    QCOMPARE(l.text.size(), 168);
    // covered adds up the field widths; reaching 168 shows that the expected list accounts for
    // every column of the line.
    int covered = 0;
    for (const Expect &e : fields) {
        QCOMPARE(e.text.size(), e.to - e.from + 1);
        // mid takes a 0-based start, hence from - 1: the salary field 104-109 is mid(103, 6).
        QCOMPARE(l.text.mid(e.from - 1, e.to - e.from + 1), e.text);
        covered += e.to - e.from + 1;
    }
    QCOMPARE(covered, 168);
}

void TestSalaryNotices::suaLayout_data()
{
    QTest::addColumn<Notice>("notice");
    QTest::addColumn<QString>("line");
    // SUA movement 07: 1-11 registration, 12-22 NSS, 23-24 "07", 25-32 ddmmyyyy,
    // 33-40 blanks, 41-42 "00", 43-49 salary in cents.
    Notice n = baseNotice();
    // 11 + 11 + 2 + 8 + 8 + 2 + 7 = 49 characters. The salary takes seven columns here against six
    // in IDSE, so 345.60 becomes 0034560.
    QTest::newRow("345.60") << n
                            << QStringLiteral("E6212345104") + QStringLiteral("12345678903") + QStringLiteral("07")
                                   + QStringLiteral("01032025") + blanks(8) + QStringLiteral("00")
                                   + QStringLiteral("0034560");
    // 2828.50 is 25 × 113.14, the newer UMA used in noticePairs, and it still fits the seven
    // salary columns.
    n.salary = money("2828.50");
    n.date = QDate(2025, 11, 1);
    n.paterno = QStringLiteral("NÚÑEZ");   // names are not in the SUA line
    QTest::newRow("25 UMA of 2025") << n
                                    << QStringLiteral("E6212345104") + QStringLiteral("12345678903")
                                           + QStringLiteral("07") + QStringLiteral("01112025") + blanks(8)
                                           + QStringLiteral("00") + QStringLiteral("0282850");
}

void TestSalaryNotices::suaLayout()
{
    QFETCH(Notice, notice);
    QFETCH(QString, line);
    const Line l = SuaLine(notice);
    QCOMPARE(l.refusal, QString());
    // Checks the expected text itself, so a row whose pieces don't add up to 49 fails here and not
    // only as a mismatch.
    QCOMPARE(line.size(), 49);
    QCOMPARE(l.text, line);
}

void TestSalaryNotices::refusedNotices_data()
{
    QTest::addColumn<Notice>("notice");
    QTest::addColumn<bool>("idseRefused");
    QTest::addColumn<bool>("suaRefused");
    Notice n = baseNotice();
    // The NSS must be exactly 11 digits for both lines. The next two rows keep changing the same
    // notice, since only nss differs between them.
    n.nss = QStringLiteral("1234567890");
    QTest::newRow("NSS of 10 digits") << n << true << true;
    n.nss = QStringLiteral("123456789012");
    QTest::newRow("NSS of 12 digits") << n << true << true;
    n.nss = QStringLiteral("1234567890A");
    QTest::newRow("NSS with a letter") << n << true << true;
    n = baseNotice();
    // The code has ten IDSE columns and no place in the SUA line, so 11 characters refuse only the
    // IDSE line.
    n.code = QStringLiteral("12345678901");
    QTest::newRow("code of 11 characters") << n << true << false;
    n = baseNotice();
    // 10000.00 is 1000000 cents, seven digits: too wide for the six IDSE columns but within the
    // seven SUA ones. 100000.00 is eight digits and is refused by both.
    n.salary = money("10000.00");
    QTest::newRow("salary of 7 digits in cents") << n << true << false;
    n.salary = money("100000.00");
    QTest::newRow("salary of 8 digits in cents") << n << true << true;
    n = baseNotice();
    // Twelve characters in the eleven-column registration refuse both lines.
    n.registration = QStringLiteral("E62123451049");
    QTest::newRow("registration of 12 characters") << n << true << true;
}

void TestSalaryNotices::refusedNotices()
{
    QFETCH(Notice, notice);
    QFETCH(bool, idseRefused);
    QFETCH(bool, suaRefused);
    // A line counts as refused when its refusal text is non-empty; the guide is fixed at 417
    // because no row depends on it.
    QCOMPARE(!IdseLine(notice, 417).refusal.isEmpty(), idseRefused);
    QCOMPARE(!SuaLine(notice).refusal.isEmpty(), suaRefused);
    // A refused IDSE notice carries no partial text.
    if (idseRefused)
        QVERIFY(IdseLine(notice, 417).text.isEmpty());
}

void TestSalaryNotices::capAndUma_data()
{
    QTest::addColumn<Currency>("salary");
    QTest::addColumn<Currency>("uma");
    QTest::addColumn<Currency>("capped");
    // The cap is 25 UMA: 25 × 108.57 = 2714.25, so 3000.00 comes down to it and 2714.25 itself is
    // kept.
    QTest::newRow("below the cap") << money("345.60") << money("108.57") << money("345.60");
    QTest::newRow("25 x 108.57") << money("3000.00") << money("108.57") << money("2714.25");
    QTest::newRow("exactly the cap") << money("2714.25") << money("108.57") << money("2714.25");
    // Cents round half to even: 345.605 goes down to 345.60 because 0 is even, and 345.615 goes up
    // to 345.62 because 1 is odd.
    QTest::newRow("cents half to even, down") << money("345.605") << money("108.57") << money("345.60");
    QTest::newRow("cents half to even, up") << money("345.615") << money("108.57") << money("345.62");
}

void TestSalaryNotices::capAndUma()
{
    QFETCH(Currency, salary);
    QFETCH(Currency, uma);
    QFETCH(Currency, capped);
    QCOMPARE(CappedSalary(salary, uma), capped);
}

void TestSalaryNotices::noticePairs()
{
    // Only a change of the employee's own base is a notice.
    const QString bases = QStringLiteral("FVM"), kinds = QStringLiteral("IVM");
    // bases and kinds are paired by index (F with I, V with V, M with M); of the nine pairs, only
    // these three on the diagonal are notices.
    for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 3; ++k)
            QCOMPARE(IsNotice(bases[b], kinds[k]), b == k);
    // A notice dated after a UMA change inside the range is capped with the new
    // UMA; one on the first date, or where the table has nothing, with the typed one.
    const QDate first(2024, 12, 1), after(2025, 2, 1);
    const Currency typed = money("108.57"), newer = money("113.14");
    // The date is after the first date and the last two amounts differ, so the fourth argument,
    // newer, is returned.
    QCOMPARE(UmaForNotice(after, first, typed, newer, typed), newer);
    // On the first date itself, and on 20 December where the last two amounts are equal, the typed
    // 100.00 is kept.
    QCOMPARE(UmaForNotice(first, first, money("100.00"), typed, typed), money("100.00"));
    QCOMPARE(UmaForNotice(QDate(2024, 12, 20), first, money("100.00"), typed, typed), money("100.00"));
    // With empty Currency values for the last two arguments, the typed amount is returned.
    QCOMPARE(UmaForNotice(after, first, typed, Currency(), Currency()), typed);
}

void TestSalaryNotices::defaultsLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("guide");
    QTest::addColumn<QStringList>("files");   // IDSE folder, name, SUA folder, name
    // app is the same folder passed to ParseDefaultsLine below. Any folder that is not read falls
    // back to /prog, each name falls back to ModSalIDSE or ModSalSUA, and an unread format falls
    // back to 3.
    const QString app = QStringLiteral("/prog");
    QTest::newRow("empty") << QString() << 3 << QStringLiteral("00000")
                           << QStringList{app, QStringLiteral("ModSalIDSE"), app, QStringLiteral("ModSalSUA")};
    // The items are format, guide, IDSE folder, IDSE name, SUA folder and SUA name, each ended by
    // "/". Folders written with backslashes come back with "/" when the build is not for Windows.
    QTest::newRow("all six, Windows folders")
        << QStringLiteral("1/00123/C:\\IMSS\\IDSE/MOVS/D:\\SUA/SUAMOV/") << 1 << QStringLiteral("00123")
        << QStringList{
#ifdef Q_OS_WIN
               QStringLiteral("C:\\IMSS\\IDSE"), QStringLiteral("MOVS"), QStringLiteral("D:\\SUA"),
#else
               QStringLiteral("C:/IMSS/IDSE"), QStringLiteral("MOVS"), QStringLiteral("D:/SUA"),
#endif
               QStringLiteral("SUAMOV")};
    // Format and guide before the empty item are kept; everything after it takes the defaults, so
    // X, Y and Z are all ignored.
    QTest::newRow("third item empty stops the reading")
        << QStringLiteral("2/00077//X/Y/Z/") << 2 << QStringLiteral("00077")
        << QStringList{app, QStringLiteral("ModSalIDSE"), app, QStringLiteral("ModSalSUA")};
    // Written back, a blank item would be empty and stop the next reading sooner.
    QTest::newRow("blank folder item stops the reading")
        << QStringLiteral("2/00077/X/Y/ /Z/") << 2 << QStringLiteral("00077")
        << QStringList{QStringLiteral("X"), QStringLiteral("Y"), app, QStringLiteral("ModSalSUA")};
    // Guide 5 is zero-padded to 00005, and the lone trailing folder is not taken.
    QTest::newRow("cut short") << QStringLiteral("1/5/\\srv\\idse") << 1 << QStringLiteral("00005")
                               << QStringList{app, QStringLiteral("ModSalIDSE"), app, QStringLiteral("ModSalSUA")};
    // Format 7 is outside the accepted values and becomes 3, while guide 1 is still read as 00001.
    QTest::newRow("format out of range") << QStringLiteral("7/1/") << 3 << QStringLiteral("00001")
                                         << QStringList{app, QStringLiteral("ModSalIDSE"), app,
                                                        QStringLiteral("ModSalSUA")};
    // 71421283542 does not fit in an int and also falls back to 3.
    QTest::newRow("format past an int's range") << QStringLiteral("71421283542/1/") << 3 << QStringLiteral("00001")
                                                << QStringList{app, QStringLiteral("ModSalIDSE"), app,
                                                               QStringLiteral("ModSalSUA")};
}

void TestSalaryNotices::defaultsLine()
{
    QFETCH(QString, line);
    QFETCH(int, format);
    QFETCH(QString, guide);
    QFETCH(QStringList, files);
    const Defaults d = ParseDefaultsLine(line, QStringLiteral("/prog"));
    QCOMPARE(d.format, format);
    QCOMPARE(d.guide, guide);
    QCOMPARE((QStringList{d.folder[1], d.name[1], d.folder[2], d.name[2]}), files);

    // Folders with "/" in them (every Linux path) survive a save and a read.
    Defaults linux = d;
    // These two folders hold six "/" between them, yet the saved line has only six "/" in all, so
    // the slashes inside the folders are not written as plain "/".
    linux.folder[1] = QStringLiteral("/home/nomina/IMSS 2025/idse");
    linux.folder[2] = QStringLiteral("/srv/sua");
    const QString saved = DefaultsLine(linux);
    QCOMPARE(saved.count(QLatin1Char('/')), 6);
    QVERIFY(saved.endsWith(QLatin1Char('/')));
    // Reading back with /other as the default folder means a folder lost in the round trip would
    // show up as /other instead of matching by chance.
    const Defaults back = ParseDefaultsLine(saved, QStringLiteral("/other"));
    QCOMPARE(back.format, linux.format);
    QCOMPARE(back.guide, linux.guide);
    QCOMPARE(back.folder[1], linux.folder[1]);
    QCOMPARE(back.folder[2], linux.folder[2]);
    QCOMPARE(back.name[1], linux.name[1]);
    QCOMPARE(back.name[2], linux.name[2]);
}

VIRELDO_TEST_APPLESS_MAIN(TestSalaryNotices)
#include "tst_salarynotices.moc"
