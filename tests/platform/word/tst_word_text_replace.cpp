#include "platform/word/TextReplace.h"

#include <QtTest>

using namespace word;

class TestWordTextReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replace_data();
    void replace();
};

void TestWordTextReplace::replace_data()
{
    // Pieces starting with '~' are tab or break elements: matched, never edited.
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("with");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<int>("count");

    QTest::newRow("inside one piece") << QStringList{"abc#T#def"} << "#T#" << "X" << true << false
                                      << QStringList{"abcXdef"} << 1;
    QTest::newRow("over three pieces") << QStringList{"a#", "T", "#b"} << "#T#" << "X" << true << false
                                       << QStringList{"aX", "", "b"} << 1;
    QTest::newRow("starting at a piece boundary") << QStringList{"a", "#T", "#"} << "#T#" << "X" << true << false
                                                  << QStringList{"a", "X", ""} << 1;
    QTest::newRow("adjacent tags") << QStringList{"#T##T#"} << "#T#" << "X" << true << false
                                   << QStringList{"XX"} << 2;
    QTest::newRow("overlapping matches, left to right") << QStringList{"aaa"} << "aa" << "b" << true << false
                                                        << QStringList{"ba"} << 1;
    QTest::newRow("replacement is not searched again") << QStringList{"aba"} << "a" << "aa" << true << false
                                                       << QStringList{"aabaa"} << 2;
    QTest::newRow("first only") << QStringList{"#T#", "#T#"} << "#T#" << "X" << false << false
                                << QStringList{"X", "#T#"} << 1;
    QTest::newRow("empty replacement over pieces") << QStringList{"x#T", "#y"} << "#T#" << "" << true << false
                                                   << QStringList{"x", "y"} << 1;
    QTest::newRow("across a tab element: not replaced") << QStringList{"#T", "~\t", "#"} << "#T\t#" << "X" << true
                                                        << false << QStringList{"#T", "~\t", "#"} << 0;
    QTest::newRow("either side of a tab element") << QStringList{"#T#", "~\t", "#T#"} << "#T#" << "X" << true
                                                  << false << QStringList{"X", "~\t", "X"} << 2;
    QTest::newRow("case ignored by default") << QStringList{"#nombre#"} << "#NOMBRE#" << "X" << true << false
                                             << QStringList{"X"} << 1;
    QTest::newRow("case matched when asked") << QStringList{"#nombre#"} << "#NOMBRE#" << "X" << true << true
                                             << QStringList{"#nombre#"} << 0;
    QTest::newRow("case ignored: accented letters") << QStringList{"#año# y #AÑO#"} << "#Año#" << "X" << true << false
                                                    << QStringList{"X y X"} << 2;
    QTest::newRow("case ignored: the caseless mark inside the text") << QStringList{"ab-cd AB-CD"} << "b-C" << "X"
                                                                     << true << false << QStringList{"aXd AXD"} << 2;
    QTest::newRow("case ignored: a mark near the start, no room after it") << QStringList{"x#T", "#"} << "T##" << "X"
                                                                           << true << false
                                                                           << QStringList{"x#T", "#"} << 0;
    QTest::newRow("case ignored: letters only") << QStringList{"Nombre nombre"} << "NOMBRE" << "X" << true << false
                                                << QStringList{"X X"} << 2;
    QTest::newRow("empty find text finds nothing") << QStringList{"abc"} << "" << "X" << true << false
                                                   << QStringList{"abc"} << 0;
}

void TestWordTextReplace::replace()
{
    QFETCH(QStringList, pieces);
    QFETCH(QString, find);
    QFETCH(QString, with);
    QFETCH(bool, all);
    QFETCH(bool, matchCase);
    QFETCH(QStringList, result);
    QFETCH(int, count);

    auto make = [&] {
        std::vector<TextPiece> out;
        for (const QString &p : pieces)
            out.push_back(p.startsWith(QLatin1Char('~')) ? TextPiece{p.mid(1), false} : TextPiece{p, true});
        return out;
    };
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;

    // Finding only counts and changes nothing.
    std::vector<TextPiece> probe = make();
    QCOMPARE(replaceInPieces(probe, find, with, false, all, cs), count);
    for (size_t i = 0; i < probe.size(); ++i)
        QCOMPARE(probe[i].text, make()[i].text);

    std::vector<TextPiece> got = make();
    QCOMPARE(replaceInPieces(got, find, with, true, all, cs), count);
    QStringList texts;
    for (const TextPiece &p : got)
        texts << (p.editable ? p.text : QLatin1Char('~') + p.text);
    QCOMPARE(texts, result);
}

VIRELDO_TEST_GUILESS_MAIN(TestWordTextReplace)
#include "tst_word_text_replace.moc"
