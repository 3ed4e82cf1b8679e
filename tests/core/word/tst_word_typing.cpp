#include "core/word/WordGlobals.h"
#include "core/word/WordTyping.h"

#include "../../platform/word/PyDocx.h"
#include "platform/word/HandOver.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace word;

class TestWordTyping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typeLine_data();
    void typeLine();
    void underlineStopsAtParagraphMark();
    void emphasize_data();
    void emphasize();
    void emphasisTouchesOnlyTheLastLine();
    void withoutWordFails();
    void typedPagesHandedOver();

private:
    static const Paragraph &para(int index) { return gWordDoc->Paragraphs().Item(index); }
    // Per character: bold and italic both set.
    static QString emphasisMask(const Paragraph &p);
};

void TestWordTyping::init()
{
    // As the reports set Word up before typing.
    gWordApp = std::make_shared<Application>();
    gWordApp->setVisible(true);
    gWordDoc = gWordApp->Documents().Add();
    gWordDoc->Activate();
    gWordDoc->Select();
    gWordApp->Options().Overtype = false;
    gWordApp->Selection().Font().setName(QStringLiteral("Courier New"));
    gWordApp->Selection().Font().setSize(8);
}

void TestWordTyping::cleanup()
{
    gWordDoc.reset();
    gWordApp.reset();
}

QString TestWordTyping::emphasisMask(const Paragraph &p)
{
    QString mask;
    for (const Run &r : p.runs)
        mask += QString(r.Text.size(), r.font.Bold && r.font.Italic ? QLatin1Char('X') : QLatin1Char('.'));
    return mask;
}

void TestWordTyping::typeLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint16>("blankLines");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QStringList>("paragraphs");

    QTest::newRow("no blank lines") << "Nombre: JUAN" << qint16(0) << false
                                    << QStringList{"Nombre: JUAN", ""};
    QTest::newRow("two blank lines first") << "Nombre: JUAN" << qint16(2) << false
                                           << QStringList{"", "", "Nombre: JUAN", ""};
    QTest::newRow("seven blank lines, as a receipt") << "x" << qint16(7) << false
                                                     << QStringList{"", "", "", "", "", "", "", "x", ""};
    QTest::newRow("a negative count types none") << "x" << qint16(-1) << false << QStringList{"x", ""};
    QTest::newRow("underlined") << "___" << qint16(1) << true << QStringList{"", "___", ""};
    QTest::newRow("empty text is an empty paragraph") << "" << qint16(0) << false << QStringList{"", ""};
}

void TestWordTyping::typeLine()
{
    QFETCH(QString, text);
    QFETCH(qint16, blankLines);
    QFETCH(bool, underline);
    QFETCH(QStringList, paragraphs);

    WordTypeLine(text, blankLines, underline);

    QStringList got;
    for (int i = 1; i <= gWordDoc->Paragraphs().Count(); ++i)
        got << para(i).text();
    QCOMPARE(got, paragraphs);

    const Paragraph &line = para(paragraphs.size() - 1);
    for (const Run &r : line.runs) {
        QCOMPARE(r.font.Underline, underline ? int(wdUnderlineSingle) : int(wdUnderlineNone));
        QCOMPARE(r.font.Name, QStringLiteral("Courier New"));
        QCOMPARE(r.font.Size, 8.0);
    }
    // The insertion point waits at the start of the new empty paragraph.
    Selection &sel = gWordApp->Selection();
    QCOMPARE(sel.Start(), sel.End());
    int startOfLast = 0;
    for (int i = 1; i < gWordDoc->Paragraphs().Count(); ++i)
        startOfLast += para(i).length() + 1;
    QCOMPARE(sel.Start(), startOfLast);
    QCOMPARE(sel.Font().Underline(), int(wdUnderlineNone));
    QVERIFY(!sel.Font().Bold());
}

void TestWordTyping::underlineStopsAtParagraphMark()
{
    WordTypeLine(QStringLiteral("TITULO"), 0, true);
    WordTypeLine(QStringLiteral("texto"), 0, false);
    QCOMPARE(para(1).runs.size(), 1);
    QCOMPARE(para(1).runs[0].font.Underline, int(wdUnderlineSingle));
    QCOMPARE(para(2).text(), QStringLiteral("texto"));
    QCOMPARE(para(2).runs.size(), 1);
    QCOMPARE(para(2).runs[0].font.Underline, int(wdUnderlineNone));
}

void TestWordTyping::emphasize_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QList<int>>("spans"); // skip, count pairs, emphasised in order
    QTest::addColumn<QString>("mask");

    const QString sixty = QStringLiteral("%1").arg(QString(), 60, QLatin1Char('a'));
    QTest::newRow("45 skipped, 10 emphasised")
        << sixty << false << QList<int>{45, 10} << QString(45, '.') + QString(10, 'X') + QString(5, '.');
    QTest::newRow("whole line") << "ABCDE" << false << QList<int>{0, 5} << "XXXXX";
    QTest::newRow("length 0 emphasises nothing") << "ABCDE" << false << QList<int>{2, 0} << ".....";
    QTest::newRow("last characters, as an amount")
        << "Total percepciones      1,234" << false << QList<int>{24, 5} << QString(24, '.') + "XXXXX";
    // Two amounts on one line: each call goes up to the same line again.
    QTest::newRow("two spans on one line")
        << "Sueldo   100  Aguinaldo   200" << false << QList<int>{9, 3, 26, 3}
        << ".........XXX..............XXX";
    QTest::newRow("underlined line") << "SECCION" << true << QList<int>{0, 3} << "XXX....";
}

void TestWordTyping::emphasize()
{
    QFETCH(QString, line);
    QFETCH(bool, underline);
    QFETCH(QList<int>, spans);
    QFETCH(QString, mask);

    WordTypeLine(QStringLiteral("encabezado"), 1, false);
    WordTypeLine(line, 0, underline);
    for (int i = 0; i + 1 < spans.size(); i += 2)
        WordEmphasizeSpan(spans[i], spans[i + 1]);

    const int count = gWordDoc->Paragraphs().Count();
    QCOMPARE(count, 4);
    const Paragraph &typed = para(3);
    QCOMPARE(typed.text(), line);
    QCOMPARE(emphasisMask(typed), mask);
    for (const Run &r : typed.runs)
        QCOMPARE(r.font.Underline, underline ? int(wdUnderlineSingle) : int(wdUnderlineNone));

    // Back on the empty paragraph below, typing plain.
    Selection &sel = gWordApp->Selection();
    QCOMPARE(sel.Start(), sel.End());
    QCOMPARE(sel.Start(), para(1).length() + 1 + para(2).length() + 1 + typed.length() + 1);
    QVERIFY(!sel.Font().Bold());
    QVERIFY(!sel.Font().Italic());
    WordTypeLine(QStringLiteral("siguiente"), 0, false);
    QCOMPARE(para(4).text(), QStringLiteral("siguiente"));
    QCOMPARE(emphasisMask(para(4)), QStringLiteral("........."));
    QCOMPARE(para(4).runs[0].font.Underline, int(wdUnderlineNone));
    QCOMPARE(para(4).runs[0].font.Name, QStringLiteral("Courier New"));
}

void TestWordTyping::emphasisTouchesOnlyTheLastLine()
{
    WordTypeLine(QStringLiteral("Empleado: 0001"), 0, false);
    WordTypeLine(QStringLiteral("Empleado: 0002"), 0, false);
    WordEmphasizeSpan(10, 4);
    QCOMPARE(emphasisMask(para(1)), QString(14, QLatin1Char('.')));
    QCOMPARE(emphasisMask(para(2)), QString(10, QLatin1Char('.')) + QStringLiteral("XXXX"));
}

void TestWordTyping::withoutWordFails()
{
    gWordApp.reset();
    QVERIFY_THROWS_EXCEPTION(word::Error, WordTypeLine(QStringLiteral("x"), 0, false));
    QVERIFY_THROWS_EXCEPTION(word::Error, WordEmphasizeSpan(0, 1));
    // An application without a document fails the same way.
    gWordApp = std::make_shared<Application>();
    QVERIFY_THROWS_EXCEPTION(word::Error, WordTypeLine(QStringLiteral("x"), 0, false));
}

// Two pages typed as a receipt run types them, handed over, and read by python-docx.
void TestWordTyping::typedPagesHandedOver()
{
    PageSetup &ps = gWordDoc->PageSetup();
    ps.TopMargin = ps.BottomMargin = gWordGlobal.CentimetersToPoints(1);
    ps.LeftMargin = ps.RightMargin = gWordGlobal.CentimetersToPoints(0.5);
    ps.PageWidth = gWordGlobal.CentimetersToPoints(21.7);
    ps.PageHeight = gWordGlobal.CentimetersToPoints(9.3);
    gWordDoc->Paragraphs().Format().setSpaceBefore(0);
    gWordDoc->Paragraphs().Format().setSpaceAfter(0);

    WordTypeLine(QStringLiteral("RECIBO"), 0, false);
    WordTypeLine(QStringLiteral("     ____"), 0, true);
    WordTypeLine(QStringLiteral("Empleado 0042 JUAN PEREZ"), 1, false);
    WordEmphasizeSpan(9, 4);
    gWordApp->Selection().InsertBreak(wdPageBreak);
    WordTypeLine(QStringLiteral("$ 1,234.50"), 0, false);
    WordEmphasizeSpan(0, 10);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString handed;
    DocumentOpener previous = setDocumentOpener([&](const QString &path) { handed = path; });
    const QString path = HandOverDocument(*gWordDoc, dir.path(), QStringLiteral("Recibos"));
    setDocumentOpener(previous);
    QCOMPARE(handed, path);

    PyResult r = runPython(QString::fromUtf8(kDumpDocx), {path});
    QVERIFY2(r.ok, qPrintable(r.error));
    const QJsonArray body = r.json[QStringLiteral("body")].toArray();
    QStringList texts;   // as laid out: blanks typed to place a column may be a tab to its stop
    for (const QJsonValue &p : body)
        texts << p.toObject()[QStringLiteral("laid")].toString();
    QCOMPARE(texts, (QStringList{"RECIBO", "     ____", "", "Empleado 0042 JUAN PEREZ", "\n", "$ 1,234.50", ""}));

    // Each run as text and its marks: u underlined, e bold italic, ? not Courier New.
    auto marks = [&](int p) {
        QStringList out;
        for (const QJsonValue &v : body[p].toObject()[QStringLiteral("runs")].toArray()) {
            const QJsonObject run = v.toObject();
            const bool courier = run[QStringLiteral("f")].toString() == QStringLiteral("Courier New");
            out << run[QStringLiteral("t")].toString() + QLatin1Char('|') + (courier ? QString() : QStringLiteral("?"))
                    + (run[QStringLiteral("u")].toBool() ? QStringLiteral("u") : QString())
                    + (run[QStringLiteral("b")].toBool() && run[QStringLiteral("i")].toBool() ? QStringLiteral("e") : QString());
        }
        return out;
    };
    QCOMPARE(marks(0), QStringList{"RECIBO|"});
    QCOMPARE(marks(1).size(), 1);   // one underlined run, the blanks as they are written
    QVERIFY(marks(1).constFirst().endsWith(QStringLiteral("____|u")));
    QCOMPARE(marks(3), (QStringList{"Empleado |", "0042|e", " JUAN PEREZ|"}));
    QCOMPARE(marks(5), QStringList{"$ 1,234.50|e"});
    const QJsonObject s = r.json[QStringLiteral("section")].toObject();
    QVERIFY(std::abs(s[QStringLiteral("height")].toDouble() - gWordGlobal.CentimetersToPoints(9.3)) < 0.03);
    QVERIFY(std::abs(s[QStringLiteral("left")].toDouble() - gWordGlobal.CentimetersToPoints(0.5)) < 0.03);
}

VIRELDO_TEST_GUILESS_MAIN(TestWordTyping)
#include "tst_word_typing.moc"
