/*
 * Tests the DateText helpers: filling a month combo box, computing month bounds, formatting dates
 * in Spanish, keeping only digits and replacing special characters, plus the default replacement
 * table. Most slots come in pairs: the _data slot declares columns and rows, and its partner
 * fetches one row and compares a single call's result. Month and weekday names are expected in
 * Spanish, capitalised, without accents.
 */
#include <QTest>

#include "DateText.h"

#include <QComboBox>

class TestDateText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void monthCombo_data();
    void monthCombo();
    void monthBounds_data();
    void monthBounds();
    void dateText_data();
    void dateText();
    void digitsOnly_data();
    void digitsOnly();
    void replaceSpecialChars_data();
    void replaceSpecialChars();
    void replaceSpecialCharsFrom_data();
    void replaceSpecialCharsFrom();
    void defaultTableIsTheDocumentedOne();
};

void TestDateText::monthCombo_data()
{
    // With short names a month has three letters, and with annual a thirteenth entry *ANUAL*
    // follows December.
    QTest::addColumn<bool>("shortNames");
    QTest::addColumn<bool>("annual");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("short, annual") << true << true << 13 << "Ene" << "*ANUAL*";
    QTest::newRow("long") << false << false << 12 << "Enero" << "Diciembre";
    QTest::newRow("short") << true << false << 12 << "Ene" << "Dic";
    QTest::newRow("long, annual") << false << true << 13 << "Enero" << "*ANUAL*";
}

void TestDateText::monthCombo()
{
    QFETCH(bool, shortNames);
    QFETCH(bool, annual);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    // The combo starts with a selected item so the test can show that filling replaces the old
    // content and leaves nothing selected.
    QComboBox combo;
    combo.addItem("old");
    combo.setCurrentIndex(0);
    int handlerRuns = 0;
    // The counter shows that filling does not emit currentIndexChanged even though the index moves
    // from 0 to -1.
    connect(&combo, &QComboBox::currentIndexChanged, this, [&] { ++handlerRuns; });
    FillMonthCombo(&combo, shortNames, annual);
    QCOMPARE(combo.count(), count);
    QCOMPARE(combo.itemText(0), first);
    QCOMPARE(combo.itemText(count - 1), last);
    // Index 8 is September in both lengths, and its short form is Sep.
    QCOMPARE(combo.itemText(8), shortNames ? QStringLiteral("Sep") : QStringLiteral("Septiembre"));
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(handlerRuns, 0);
    // A choice from code afterwards runs the handler.
    combo.setCurrentIndex(2);
    QCOMPARE(handlerRuns, 1);
}

void TestDateText::monthBounds_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // December is the month whose last day sits right before a new year, yet the result must be 31
    // December of the same year.
    QTest::newRow("december rolls the year") << 2023 << 12 << QDate(2023, 12, 1) << QDate(2023, 12, 31);
    QTest::newRow("february") << 2023 << 2 << QDate(2023, 2, 1) << QDate(2023, 2, 28);
    QTest::newRow("leap february") << 2024 << 2 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    // 1900 is divisible by 100 but not by 400, so it is not a leap year; 2000 is divisible by 400,
    // so it is.
    QTest::newRow("1900 not leap") << 1900 << 2 << QDate(1900, 2, 1) << QDate(1900, 2, 28);
    QTest::newRow("2000 leap") << 2000 << 2 << QDate(2000, 2, 1) << QDate(2000, 2, 29);
    QTest::newRow("thirty days") << 2023 << 4 << QDate(2023, 4, 1) << QDate(2023, 4, 30);
    QTest::newRow("january") << 2023 << 1 << QDate(2023, 1, 1) << QDate(2023, 1, 31);
    // Months outside 1 to 12 give null dates.
    QTest::newRow("month 13 is no month") << 2023 << 13 << QDate() << QDate();
    QTest::newRow("month 0 is no month") << 2023 << 0 << QDate() << QDate();
}

void TestDateText::monthBounds()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    // Both outputs start as a real date, so the no-month rows prove GetMonthBounds overwrites them
    // with null dates rather than leaving them untouched.
    QDate a(1999, 1, 1), b(1999, 1, 1);
    GetMonthBounds(year, month, a, b);
    QCOMPARE(a, first);
    QCOMPARE(b, last);
}

void TestDateText::dateText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("longForm");
    QTest::addColumn<bool>("twoDigit");
    QTest::addColumn<bool>("shortForm");
    QTest::addColumn<QString>("expected");
    // 2 April 2023 is a Sunday, so the default form starts with Dom.
    const QDate sunday(2023, 4, 2);
    // The flags are long form, two-digit day and short form; the default form is weekday, day, de,
    // month abbreviation, a comma and a four-digit year.
    QTest::newRow("default") << sunday << false << false << false << "Dom 2 de Abr, 2023";
    QTest::newRow("default two-digit day") << sunday << false << true << false << "Dom 02 de Abr, 2023";
    QTest::newRow("long") << sunday << true << false << false << "2 de Abril del 2023";
    QTest::newRow("long two-digit") << sunday << true << true << false << "02 de Abril del 2023";
    QTest::newRow("short") << sunday << false << false << true << "2-Abr-23";
    // When every flag is set, the short form beats the long one, but the day is still padded.
    QTest::newRow("all flags: short wins") << sunday << true << true << true << "02-Abr-23";
    // 30 December 1899 is formatted like any other date; it fell on a Saturday.
    QTest::newRow("no-date value is a Saturday") << QDate(1899, 12, 30) << false << false << false
                                                 << "Sab 30 de Dic, 1899";
    QTest::newRow("wednesday without accent") << QDate(2024, 1, 3) << false << false << false
                                              << "Mie 3 de Ene, 2024";
    // The short form keeps the last two digits of the year, so 2000 becomes 00.
    QTest::newRow("short year 2000") << QDate(2000, 9, 15) << false << true << true << "15-Sep-00";
    QTest::newRow("long september") << QDate(2021, 9, 30) << true << false << false
                                    << "30 de Septiembre del 2021";
}

void TestDateText::dateText()
{
    QFETCH(QDate, date);
    QFETCH(bool, longForm);
    QFETCH(bool, twoDigit);
    QFETCH(bool, shortForm);
    QFETCH(QString, expected);
    QCOMPARE(FormatDateText(date, longForm, twoDigit, shortForm), expected);
}

void TestDateText::digitsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("account with blanks and dashes") << "0123 4567-89 01" << "012345678901";
    QTest::newRow("no digits") << "ABC-/ " << "";
    QTest::newRow("empty") << "" << "";
    // The middle character is an Arabic-Indic digit; only ASCII 0 to 9 are kept, which leaves 13.
    QTest::newRow("other scripts' digits are not digits") << QString::fromUtf8("1٢3") << "13";
    QTest::newRow("leading zeros kept") << "00-07" << "0007";
}

void TestDateText::digitsOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DigitsOnly(text), expected);
}

void TestDateText::replaceSpecialChars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    // Empty from and to texts select the default table: Ñ and & both become N, and Ó becomes O.
    QTest::newRow("defaults") << QString::fromUtf8("PEÑA & GÓMEZ") << "" << "" << "PENA N GOMEZ";
    QTest::newRow("defaults, all accents")
        << QString::fromUtf8("áéíóúü ÁÉÍÓÚ ñ") << "" << "" << "aeiouu AEIOU n";
    QTest::newRow("defaults, punctuation to blanks")
        << QString::fromUtf8("a.b-c_d@e%f#g!h¡i$j¿k?l") << "" << "" << "a b c d e f g h i j k l";
    // Characters outside the table pass through: the table lists only a lowercase ü, and nothing
    // for ç, ô, slash, comma, pipe or apostrophe.
    QTest::newRow("defaults leave the rest") << QString::fromUtf8("Ü ç ô /,|'") << "" << ""
                                             << QString::fromUtf8("Ü ç ô /,|'");
    QTest::newRow("pipe to blank") << "A|B||C" << "|" << " " << "A B  C";
    QTest::newRow("comma to blank") << "PEREZ,JUAN" << "," << " " << "PEREZ JUAN";
    // Each from character pairs with the to character at the same position, and those with no
    // partner are removed: - becomes _, while . and / vanish.
    QTest::newRow("shorter to-text removes") << "a-b.c/d" << "-./" << "_" << "a_bcd";
    QTest::newRow("empty to-text removes all") << "a-b" << "-" << "" << "ab";
    QTest::newRow("case-sensitive") << "nN" << "n" << "x" << "xN";
    // Replacements run one after another over the whole text: a to b gives bb, then b to c gives
    // cc, so this is no simultaneous mapping.
    QTest::newRow("applied in order") << "ab" << "ab" << "bc" << "cc";
}

void TestDateText::replaceSpecialChars()
{
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    ReplaceSpecialChars(text, from, to);
    QCOMPARE(text, expected);
}

void TestDateText::replaceSpecialCharsFrom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("expected");
    // Position 5 is the P of the second PEÑA, so only the second Ñ changes.
    QTest::newRow("only after the position") << QString::fromUtf8("PEÑA PEÑA") << 5 << QString::fromUtf8("PEÑA PENA");
    QTest::newRow("from the start") << QString::fromUtf8("PEÑA & GÓMEZ") << 0 << "PENA N GOMEZ";
    QTest::newRow("past the end") << QString::fromUtf8("ÑA") << 9 << QString::fromUtf8("ÑA");
    // A negative start counts as the beginning of the text.
    QTest::newRow("before the start") << QString::fromUtf8("ÑA") << -3 << "NA";
    QTest::newRow("empty") << QString() << 0 << QString();
}

void TestDateText::replaceSpecialCharsFrom()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(QString, expected);
    const QString before = text;
    // cleaned shares text's data until it is written, so the last check catches a write that
    // reached the shared copy.
    QString cleaned = text;
    ReplaceSpecialChars(cleaned, qsizetype(from));
    QCOMPARE(cleaned, expected);
    // A text shared with another is copied before it is changed.
    QCOMPARE(text, before);
}

void TestDateText::defaultTableIsTheDocumentedOne()
{
    // The two tables pair by position. & appears twice in from, at the 6th and 24th places,
    // mapping first to N and then to a blank; because the replacements run in order, every & has
    // already become N, as the defaults row shows.
    QCOMPARE(kSpecialCharsFrom.size(), 26);
    QCOMPARE(kSpecialCharsTo.size(), 26);
    QCOMPARE(kSpecialCharsFrom, QString::fromUtf8(".-_ñÑ&áéíóúüÁÉÍÓÚ@%#!¡$&¿?"));
    QCOMPARE(kSpecialCharsTo, QStringLiteral("   nNNaeiouuAEIOU") + QString(9, QLatin1Char(' ')));
}

VIRELDO_TEST_MAIN(TestDateText)
#include "tst_datetext.moc"
