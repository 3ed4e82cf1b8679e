/*
 * Tests find-and-replace over a paragraph split into pieces, running each row of one table twice:
 * once on a plain vector of TextPiece values through replaceInPieces, and once on a pugixml
 * paragraph with one run per piece, indexed by indexPart and edited through replaceInPart. Each
 * test first calls with the edit flag false, which must return the match count and leave every
 * text unchanged. It then calls with the flag true, which must return the same count and give the
 * expected pieces. fetchCase reads the columns declared in replace_data, so both tests see the
 * same rows.
 */
#include "platform/word/DocxReader.h"
#include "platform/word/TextReplace.h"

#include <QTest>

using namespace word;

class TestWordTextReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replace_data();
    void replace();
    // The same cases over the runs of a paragraph of a .docx part, where the text
    // elements are edited in place.
    void replaceInXml_data() { replace_data(); }
    void replaceInXml();
};

// Columns: the starting pieces, the text to find and its replacement, whether every match or only
// the first is replaced, whether case must match, the pieces expected after the edit, and the
// number of matches.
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
    // A match spanning pieces puts the replacement in the piece where it starts and removes the
    // matched characters from the later pieces, leaving them empty rather than dropping them.
    QTest::newRow("over three pieces") << QStringList{"a#", "T", "#b"} << "#T#" << "X" << true << false
                                       << QStringList{"aX", "", "b"} << 1;
    QTest::newRow("starting at a piece boundary") << QStringList{"a", "#T", "#"} << "#T#" << "X" << true << false
                                                  << QStringList{"a", "X", ""} << 1;
    QTest::newRow("adjacent tags") << QStringList{"#T##T#"} << "#T#" << "X" << true << false
                                   << QStringList{"XX"} << 2;
    // Scanning resumes after a match, so "aaa" holds one "aa", not two overlapping ones.
    QTest::newRow("overlapping matches, left to right") << QStringList{"aaa"} << "aa" << "b" << true << false
                                                        << QStringList{"ba"} << 1;
    QTest::newRow("replacement is not searched again") << QStringList{"aba"} << "a" << "aa" << true << false
                                                       << QStringList{"aabaa"} << 2;
    QTest::newRow("first only") << QStringList{"#T#", "#T#"} << "#T#" << "X" << false << false
                                << QStringList{"X", "#T#"} << 1;
    QTest::newRow("empty replacement over pieces") << QStringList{"x#T", "#y"} << "#T#" << "" << true << false
                                                   << QStringList{"x", "y"} << 1;
    // A tab piece is not editable, so a match running through it is neither replaced nor counted.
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
    // Only one '#' follows the T, so the three-character text has nothing left to match against.
    QTest::newRow("case ignored: a mark near the start, no room after it") << QStringList{"x#T", "#"} << "T##" << "X"
                                                                           << true << false
                                                                           << QStringList{"x#T", "#"} << 0;
    QTest::newRow("case ignored: letters only") << QStringList{"Nombre nombre"} << "NOMBRE" << "X" << true << false
                                                << QStringList{"X X"} << 2;
    QTest::newRow("accented text around the tag") << QStringList{"Señor #T# de León"} << "#T#" << "JOSÉ" << true << false
                                                  << QStringList{"Señor JOSÉ de León"} << 1;
    QTest::newRow("first only, accented text") << QStringList{"ñ#T#ñ#T#"} << "#T#" << "X" << false << false
                                               << QStringList{"ñXñ#T#"} << 1;
    QTest::newRow("an accent where a letter of the tag stands") << QStringList{"#TÉ# #te#"} << "#TE#" << "X" << true
                                                                << false << QStringList{"#TÉ# X"} << 1;
    // Replacing only the first match must not carry the noncharacter into the search for later
    // matches: the second tag stays.
    QTest::newRow("a noncharacter put in, the rest found after it")
        << QStringList{"#T# é #T#"} << "#T#" << QStringLiteral("\uFDD0") << false << false
        << QStringList{QStringLiteral("\uFDD0 é #T#")} << 1;
    // An empty find text gives a count of zero and leaves the text unchanged.
    QTest::newRow("empty find text finds nothing") << QStringList{"abc"} << "" << "X" << true << false
                                                   << QStringList{"abc"} << 0;
}

namespace {
// One row of the replacement table, read by both tests.
struct ReplaceCase
{
    QStringList pieces;
    QString find, with;
    bool all, matchCase;
    QStringList result;
    int count;
};

// QFETCH reads the current row of the running test, so this helper works from either test
// function; the aggregate order must match the structured bindings below.
ReplaceCase fetchCase()
{
    QFETCH(QStringList, pieces);
    QFETCH(QString, find);
    QFETCH(QString, with);
    QFETCH(bool, all);
    QFETCH(bool, matchCase);
    QFETCH(QStringList, result);
    QFETCH(int, count);
    return {pieces, find, with, all, matchCase, result, count};
}
} // namespace

void TestWordTextReplace::replace()
{
    const auto [pieces, find, with, all, matchCase, result, count] = fetchCase();

    // Each call builds a fresh vector: a leading '~' is stripped and marks the piece not editable.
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
    // probe is compared with a fresh copy because the count-only call must not touch any text.
    for (size_t i = 0; i < probe.size(); ++i)
        QCOMPARE(probe[i].text, make()[i].text);

    std::vector<TextPiece> got = make();
    QCOMPARE(replaceInPieces(got, find, with, true, all, cs), count);
    QStringList texts;
    for (const TextPiece &p : got)
        texts << (p.editable ? p.text : QLatin1Char('~') + p.text);
    QCOMPARE(texts, result);
}

void TestWordTextReplace::replaceInXml()
{
    const auto [pieces, find, with, all, matchCase, result, count] = fetchCase();
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;

    // One run per piece: a text element, or a tab.
    pugi::xml_document doc;
    // The paragraph sits under document and body, like a paragraph in a real document part.
    pugi::xml_node p = doc.append_child("w:document").append_child("w:body").append_child("w:p");
    for (const QString &piece : pieces) {
        pugi::xml_node run = p.append_child("w:r");
        // Only the exact piece "~\t" becomes a tab element; every other piece is a text element
        // holding its UTF-8 bytes.
        if (piece == QLatin1String("~\t"))
            run.append_child("w:tab");
        else
            run.append_child("w:t").text().set(piece.toUtf8().constData());
    }
    auto texts = [&] {
        QStringList out;
        for (pugi::xml_node run : p.children("w:r"))
            out << (run.child("w:tab") ? QStringLiteral("~\t") : QString::fromUtf8(run.child("w:t").text().get()));
        return out;
    };

    // The part is indexed once and reused for all three calls; the last comparison checks that
    // this kept index stays in step with the edited tree.
    const PartText part = indexPart(doc.document_element());
    QCOMPARE(replaceInPart(part, find, with, false, all, cs), count);
    QCOMPARE(texts(), pieces);
    QCOMPARE(replaceInPart(part, find, with, true, all, cs), count);
    QCOMPARE(texts(), result);
    // An edited element keeps its spaces.
    for (pugi::xml_node run : p.children("w:r"))
        if (pugi::xml_node t = run.child("w:t"); t && !pieces.contains(QString::fromUtf8(t.text().get())))
            QCOMPARE(QString::fromUtf8(t.attribute("xml:space").value()), QStringLiteral("preserve"));
    // The part's texts kept from the first search follow the edit: searching again finds
    // what a fresh reading of the edited part finds.
    QCOMPARE(replaceInPart(part, find, with, false, true, cs),
             replaceInPart(indexPart(doc.document_element()), find, with, false, true, cs));
}

VIRELDO_TEST_GUILESS_MAIN(TestWordTextReplace)
#include "tst_word_text_replace.moc"
