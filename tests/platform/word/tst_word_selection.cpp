/*
 * Tests the Word-style object model in platform/word by driving an Application's Selection the way
 * a macro would and checking the paragraph texts, formatting runs and positions it leaves. Each
 * test starts from a fresh application with one new empty document, types text through the
 * selection, and then moves, extends, formats, finds and replaces, or closes documents. Positions
 * are zero-based character offsets where each paragraph mark counts as one character. Paragraphs
 * are read back through the document's 1-based Paragraphs collection.
 */
#include "platform/word/Application.h"

#include <QTest>

using namespace word;

class TestWordSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void selectWholeDocumentThenType();
    void lineEndsInTypedText_data();
    void lineEndsInTypedText();
    void moves_data();
    void moves();
    void extendingSelects_data();
    void extendingSelects();
    void typingReplacesSelection();
    void overtype_data();
    void overtype();
    void pageBreak();
    void fontSize_data();
    void fontSize();
    void findReplaceInTypedText_data();
    void findReplaceInTypedText();
    void typingGoesOnAfterReplace();
    void paragraphFormatAppliesToAll();
    void pageSetupOrientationSwaps();
    void unitConversions();
    void closedDocument();

private:
    // Recreated for every test function by init() and released by cleanup(), so no test sees text
    // or options left by another.
    std::shared_ptr<Application> m_app;
    std::shared_ptr<Document> m_doc;
    // Typing and moving through the application's selection act on the document that is active at
    // the time.
    Selection &sel() { return m_app->Selection(); }
    QStringList texts()
    {
        QStringList out;
        // Paragraphs are numbered from 1, so the loop runs up to Count() inclusive.
        for (int i = 1; i <= m_doc->Paragraphs().Count(); ++i)
            out << m_doc->Paragraphs().Item(i).text();
        return out;
    }
    // Types paragraphs "uno", "dos largo", "tres" and leaves the insertion point at the start.
    void typeThree()
    {
        sel().TypeText(QStringLiteral("uno\rdos largo\rtres"));
        sel().HomeKey(wdStory);
    }
};

void TestWordSelection::init()
{
    // QTest calls init before each test function (and each data row), so every case begins with an
    // empty document that the new Add() makes active.
    m_app = std::make_shared<Application>();
    m_doc = m_app->Documents().Add();
}

void TestWordSelection::cleanup()
{
    // The document is dropped before the application that created it.
    m_doc.reset();
    m_app.reset();
}

void TestWordSelection::selectWholeDocumentThenType()
{
    m_doc->Activate();
    m_doc->Select();
    // Font settings made on a selection that covers an empty document are carried onto the text
    // typed next.
    sel().Font().setName(QStringLiteral("Courier New"));
    sel().Font().setSize(8);
    sel().TypeText(QStringLiteral("hola"));
    QCOMPARE(texts(), QStringList{"hola"});
    const Paragraph &p = m_doc->Paragraphs().Item(1);
    // The two font changes merge into one run rather than leaving a run for each.
    QCOMPARE(p.runs.size(), 1);
    QCOMPARE(p.runs[0].font.Name, QStringLiteral("Courier New"));
    QCOMPARE(p.runs[0].font.Size, 8.0);
    // After typing, the insertion point sits just past the four typed characters.
    QCOMPARE(sel().Start(), 4);
}

void TestWordSelection::lineEndsInTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("paragraphs");
    // A CR LF pair makes a single paragraph break, not two.
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    // A trailing CR still opens a final paragraph, which is empty.
    QTest::newRow("trailing CR") << "a\r" << QStringList{"a", ""};
    QTest::newRow("tab and line break stay in the paragraph") << "a\tb\vc" << QStringList{"a\tb\vc"};
}

void TestWordSelection::lineEndsInTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, paragraphs);
    sel().TypeText(typed);
    QCOMPARE(texts(), paragraphs);
}

void TestWordSelection::moves_data()
{
    // From the start of "uno\rdos largo\rtres": a list of moves, the count each
    // returns and where the insertion point ends.
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QList<int>>("returned");
    QTest::addColumn<int>("position");

    // In "uno\rdos largo\rtres", "uno" takes offsets 0 to 2, its mark is 3, "dos largo" is 4 to 12
    // with its mark at 13, and "tres" is 14 to 17.
    QTest::newRow("right within a line") << "R2" << QList<int>{2} << 2;
    QTest::newRow("right over a paragraph mark") << "R4" << QList<int>{4} << 4;
    // Moving right is clamped at offset 18, just before the final paragraph mark, and returns only
    // the 18 characters it actually moved.
    QTest::newRow("right stops before the last mark") << "R99" << QList<int>{18} << 18;
    QTest::newRow("up from the first line moves nothing") << "U1" << QList<int>{0} << 0;
    // R2 reaches column 2, and D1 keeps that column on the next line: 4 + 2 = 6.
    QTest::newRow("down keeps the column") << "R2,D1" << QList<int>{2, 1} << 6;
    // R4 then R8 reach offset 12, column 8 of "dos largo". "tres" has only 4 characters, so D1
    // lands at 14 + 4 = 18.
    QTest::newRow("down clamps to a shorter line") << "R4,R8,D1" << QList<int>{4, 8, 1} << 18;
    QTest::newRow("down from the last line moves nothing") << "D2,D1" << QList<int>{2, 0} << 14;
    QTest::newRow("down by two") << "D2" << QList<int>{2} << 14;
    // D1 goes to 4, R5 to 9, and HomeKey returns 1 because it moved, ending back at 4.
    QTest::newRow("home to the line start") << "D1,R5,H" << QList<int>{1, 5, 1} << 4;
    // D2 goes to 14 and R3 to 17. U1 keeps column 3 on "dos largo" (offset 7), and HomeKey takes
    // it to 4.
    QTest::newRow("up then home") << "D2,R3,U1,H" << QList<int>{2, 3, 1, 1} << 4;
}

void TestWordSelection::moves()
{
    QFETCH(QString, moves);
    QFETCH(QList<int>, returned);
    QFETCH(int, position);
    typeThree();
    QList<int> got;
    for (const QString &m : moves.split(QLatin1Char(','))) {
        // Each move is a letter followed by an optional count. H carries no digits, so its count
        // parses as 0 and is ignored.
        const int n = m.mid(1).toInt();
        switch (m.at(0).toLatin1()) {
        case 'R': got << sel().MoveRight(wdCharacter, n); break;
        case 'U': got << sel().MoveUp(wdLine, n); break;
        case 'D': got << sel().MoveDown(wdLine, n); break;
        case 'H': got << sel().HomeKey(wdLine); break;
        }
    }
    QCOMPARE(got, returned);
    QCOMPARE(sel().Start(), position);
    QCOMPARE(sel().End(), position);
}

void TestWordSelection::extendingSelects_data()
{
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("selected");
    QTest::newRow("inside a line") << 4 << 3 << "dos";
    QTest::newRow("over a mark") << 2 << 3 << "o\rd";
    // Skipping to 14 and extending by 10 takes only "tres" plus the final mark (5 characters),
    // because the extension can include that last mark.
    QTest::newRow("up to the end, last mark included") << 14 << 10 << "tres\r";
}

void TestWordSelection::extendingSelects()
{
    QFETCH(int, skip);
    QFETCH(int, count);
    QFETCH(QString, selected);
    typeThree();
    sel().MoveRight(wdCharacter, skip);
    sel().MoveRight(wdCharacter, count, wdExtend);
    QCOMPARE(sel().Text(), selected);
    QCOMPARE(sel().Start(), skip);
    // A move without extending collapses to the end of the selection first.
    sel().MoveRight(wdCharacter, 1);
    QCOMPARE(sel().Start(), sel().End());
    // For the last row the collapse would end at 14 + 5 = 19, but the insertion point is clamped
    // to 18, before the final mark. The other rows collapse to the selection's end and go no
    // further.
    QCOMPARE(sel().Start(), std::min(skip + int(selected.size()), 18));
}

void TestWordSelection::typingReplacesSelection()
{
    sel().TypeText(QStringLiteral("ab"));
    sel().Font().setBold(true);
    sel().TypeText(QStringLiteral("CD"));
    sel().Font().setBold(false);
    sel().TypeText(QStringLiteral("ef"));
    sel().HomeKey(wdLine);
    sel().MoveRight(wdCharacter, 2);
    // Starting at offset 2 of "abCDef", this selects "CDe", which spans the bold run and one plain
    // character.
    sel().MoveRight(wdCharacter, 3, wdExtend);
    sel().TypeText(QStringLiteral("xyz"));
    QCOMPARE(texts(), QStringList{"abxyzf"});
    // The new text takes the formatting of the first character it replaced.
    const Paragraph &p = m_doc->Paragraphs().Item(1);
    // Only three runs are left: plain "ab", bold "xyz" and plain "f".
    QCOMPARE(p.runs.size(), 3);
    QCOMPARE(p.runs[1].Text, QStringLiteral("xyz"));
    QVERIFY(p.runs[1].font.Bold);
    QVERIFY(!p.runs[2].font.Bold);
}

void TestWordSelection::overtype_data()
{
    QTest::addColumn<bool>("overtype");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("insert") << false << "XY" << "XYabcdef";
    QTest::newRow("overtype") << true << "XY" << "XYcdef";
    // Overtyping writes past the six characters of the line without consuming its paragraph mark,
    // so "next" stays a separate paragraph.
    QTest::newRow("overtype past the end of the line") << true << "123456789" << "123456789";
}

void TestWordSelection::overtype()
{
    QFETCH(bool, overtype);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    sel().TypeText(QStringLiteral("abcdef\rnext"));
    sel().HomeKey(wdStory);
    // Overtype is an application-wide option, read when TypeText runs.
    m_app->Options().Overtype = overtype;
    sel().TypeText(typed);
    QCOMPARE(texts(), (QStringList{result, "next"}));
}

void TestWordSelection::pageBreak()
{
    sel().TypeText(QStringLiteral("a"));
    sel().TypeParagraph();
    sel().InsertBreak(wdPageBreak);
    sel().TypeText(QStringLiteral("b"));
    // The page break becomes a paragraph of its own holding "\f", and "b" starts the next
    // paragraph.
    QCOMPARE(texts(), (QStringList{"a", "\f", "b"}));
    // A break type that the code does not accept raises Error instead of being ignored.
    QVERIFY_THROWS_EXCEPTION(Error, sel().InsertBreak(2));
}

void TestWordSelection::fontSize_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("kept"); // -1: refused
    QTest::newRow("whole") << 8.0 << 8.0;
    QTest::newRow("half points kept") << 8.5 << 8.5;
    // Sizes are stored in half-point steps: 10.3 doubles to 20.6, which rounds to 21, giving 10.5.
    QTest::newRow("rounded to half points") << 10.3 << 10.5;
    QTest::newRow("zero refused") << 0.0 << -1.0;
    QTest::newRow("too large refused") << 2000.0 << -1.0;
}

void TestWordSelection::fontSize()
{
    QFETCH(double, size);
    QFETCH(double, kept);
    if (kept < 0) {
        // A refused size throws from the setter itself, before any text is typed.
        QVERIFY_THROWS_EXCEPTION(Error, sel().Font().setSize(size));
        return;
    }
    sel().Font().setSize(size);
    sel().TypeText(QStringLiteral("x"));
    QCOMPARE(m_doc->Paragraphs().Item(1).runs[0].font.Size, kept);
}

void TestWordSelection::findReplaceInTypedText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("all") << int(wdReplaceAll) << "Ana" << QStringList{"Sra. Ana y Ana", "Ana"};
    QTest::newRow("one") << int(wdReplaceOne) << "Ana" << QStringList{"Sra. Ana y #N#", "#N#"};
    // With wdReplaceNone, Execute still returns true when a match is found, but no text changes.
    QTest::newRow("none only finds") << int(wdReplaceNone) << "Ana" << QStringList{"Sra. #N# y #N#", "#N#"};
    QTest::newRow("replacement holding the tag") << int(wdReplaceAll) << "#N##N#"
                                                 << QStringList{"Sra. #N##N# y #N##N#", "#N##N#"};
}

void TestWordSelection::findReplaceInTypedText()
{
    QFETCH(int, mode);
    QFETCH(QString, replacement);
    QFETCH(QStringList, result);
    // "#N#" typed in two formats, so the tag is split between runs.
    sel().TypeText(QStringLiteral("Sra. #"));
    sel().Font().setBold(true);
    sel().TypeText(QStringLiteral("N# y #N#\r#N#"));
    // The search text is lowercase, so the matches show that the default search ignores case.
    QVERIFY(m_doc->Content().Find().Execute(QStringLiteral("#n#"), replacement, mode));
    QCOMPARE(texts(), result);
    if (mode != wdReplaceNone) {
        // The first tag starts in the plain run: the replacement is plain.
        QCOMPARE(m_doc->Paragraphs().Item(1).runs[0].Text, QStringLiteral("Sra. ") + replacement);
        QVERIFY(!m_doc->Paragraphs().Item(1).runs[0].font.Bold);
    }
    Range content = m_doc->Content();
    content.Find().MatchCase = true;
    // Once MatchCase is set on this Range's Find, the lowercase search finds nothing and returns
    // false.
    QVERIFY(!content.Find().Execute(QStringLiteral("sra."), QString(), wdReplaceAll));
    QVERIFY(content.Find().Execute(QStringLiteral("Sra."), QStringLiteral("Sra."), wdReplaceAll));
    // An empty search string finds nothing and returns false.
    QVERIFY(!m_doc->Content().Find().Execute(QString(), QStringLiteral("x"), wdReplaceAll));
}

void TestWordSelection::typingGoesOnAfterReplace()
{
    sel().TypeText(QStringLiteral("Sra. #N# y #N#\rfin"));
    // Replacing with an empty string removes the matches and leaves both spaces that surrounded
    // each tag.
    QVERIFY(m_doc->Content().Find().Execute(QStringLiteral("#N#"), QString(), wdReplaceAll));
    // Replacing does not move the insertion point back to the top.
    sel().TypeText(QStringLiteral("!"));
    QCOMPARE(texts(), (QStringList{"Sra.  y ", "fin!"}));
    sel().HomeKey(wdStory);
    // This places the insertion point at offset 6 of the 8-character line "Sra.  y ".
    sel().MoveRight(wdCharacter, 6);
    QVERIFY(m_doc->Content().Find().Execute(QStringLiteral("Sra.  y "), QStringLiteral("A"), wdReplaceAll));
    // A selection left past the new end of its line is brought back to it.
    QCOMPARE(sel().Start(), 1);
    sel().TypeText(QStringLiteral("b"));
    QCOMPARE(texts(), (QStringList{"Ab", "fin!"}));
}

void TestWordSelection::paragraphFormatAppliesToAll()
{
    sel().TypeText(QStringLiteral("a\rb"));
    m_doc->Paragraphs().Format().setSpaceBefore(0);
    m_doc->Paragraphs().Format().setSpaceAfter(0);
    // Setting a format through the Paragraphs collection writes it into each existing paragraph.
    m_doc->Paragraphs().Format().setLineUnitAfter(0);
    for (int i = 1; i <= 2; ++i)
        QCOMPARE(m_doc->Paragraphs().Item(i).format.SpaceAfter, 0.0);
    // Paragraphs typed later carry the format on.
    sel().TypeParagraph();
    QCOMPARE(m_doc->Paragraphs().Item(3).format.SpaceAfter, 0.0);
}

void TestWordSelection::pageSetupOrientationSwaps()
{
    PageSetup &ps = m_doc->PageSetup();
    ps.PageWidth = 612;
    ps.PageHeight = 792;
    // Switching to landscape swaps the stored width and height.
    ps.setOrientation(wdOrientLandscape);
    QCOMPARE(ps.PageWidth, 792.0);
    QCOMPARE(ps.PageHeight, 612.0);
    // Asking again for the orientation already in place leaves the sizes as they are and does not
    // swap them back.
    ps.setOrientation(wdOrientLandscape);
    QCOMPARE(ps.PageWidth, 792.0);
    ps.setOrientation(wdOrientPortrait);
    QCOMPARE(ps.PageWidth, 612.0);
}

void TestWordSelection::unitConversions()
{
    QCOMPARE(Application::CentimetersToPoints(2.54), 72.0);
    QCOMPARE(Global::InchesToPoints(8.5), 612.0);
    // 21.59 cm is 8.5 inches, or 612 points; times 20, that gives 12240.
    QCOMPARE(qRound(Global::CentimetersToPoints(21.59) * 20), 12240);
}

void TestWordSelection::closedDocument()
{
    auto second = m_app->Documents().Add();
    QCOMPARE(m_app->Documents().Count(), 2);
    // Adding a document makes it the active one.
    QCOMPARE(m_app->ActiveDocument(), second);
    second->Close();
    QCOMPARE(m_app->Documents().Count(), 1);
    // A closed document throws Error from its members, even though the shared_ptr still holds it.
    QVERIFY_THROWS_EXCEPTION(Error, second->Selection());
    QVERIFY_THROWS_EXCEPTION(Error, second->SaveAs(QStringLiteral("x.docx")));
    // Closing the active document makes the remaining one active again.
    QCOMPARE(m_app->ActiveDocument(), m_doc);
    QVERIFY_THROWS_EXCEPTION(Error, m_doc->Save()); // never saved: no name yet
    m_app->Quit();
    // Quit closes every open document, after which the application's Selection throws because no
    // document remains.
    QCOMPARE(m_app->Documents().Count(), 0);
    QVERIFY_THROWS_EXCEPTION(Error, m_app->Selection());
}

VIRELDO_TEST_GUILESS_MAIN(TestWordSelection)
#include "tst_word_selection.moc"
