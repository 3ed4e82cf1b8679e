/*
 * Tests the .docx side of the word library by typing documents through Application and Selection,
 * saving them, and reading them back two ways: with python-docx in a child process (runPython with
 * kDumpDocx), and with the library's own Documents().Open. Model documents come from the
 * kMakeModel script through makeModel; they drive the find-and-replace, copy, page-setup and
 * not-typeable tests. Other tests check the zip package part by part with pugixml, refuse
 * malformed or oversized packages, hand documents over to an injected opener, and cancel
 * compression through workpulse. init gives every test a fresh Application. The one QTemporaryDir
 * lives as long as the test object, so every test that writes into it picks its own file name.
 */
#include "PyDocx.h"
#include "WriteFailures.h"

#include "platform/word/Application.h"
#include "platform/word/DocxPackage.h"
#include "platform/word/HandOver.h"
#include "WorkPulse.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

using namespace word;

namespace {

// A model document made by python-docx: the tag #NOMBRE# split over runs in
// the body, in a table cell, in the header and the footer; twice in one
// paragraph around a tab; another tag that is not replaced.
const char *kMakeModel = R"PY(
import sys, docx
d = docx.Document()
p = d.add_paragraph()
p.add_run('Nombre: ')
r = p.add_run('#NOM')
r.bold = True
p.add_run('BRE#')
p.add_run(' fin')
d.add_paragraph('Otra #CURP# aquí')
d.add_paragraph('#NOMBRE#\t#NOMBRE#')
t = d.add_table(rows=1, cols=1)
c = t.cell(0, 0).paragraphs[0]
c.add_run('#NOMB')
c.add_run('RE#')
s = d.sections[0]
s.header.paragraphs[0].add_run('Hdr #NOMBRE#')
f = s.footer.paragraphs[0]
f.add_run('#NO')
f.add_run('MBRE# pie')
d.save(sys.argv[1])
)PY";

// Returns the bytes of the first entry named `name`, or an empty array when there is none; an
// empty array then makes pugixml's load_string fail, so the QVERIFY around it catches a missing
// part.
QByteArray entry(const ZipEntries &entries, const QString &name)
{
    for (const auto &e : entries)
        if (e.first == name)
            return e.second;
    return QByteArray();
}

// Gives an empty array when the file cannot be opened, so comparing before and after bytes of a
// missing file compares two empty arrays.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open is reported through QVERIFY, which returns from this helper only; the calling test
// goes on to its own checks.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A zip whose headers claim `size` inflated bytes for entry `name` (local and central).
QByteArray claimSize(QByteArray zip, const QByteArray &name, quint32 size)
{
    // Writes `size` little-endian over four bytes at `at`: for 1 << 30 the bytes are 00 00 00 40.
    auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    // In the zip format a local file header holds its name 30 bytes after the header and its
    // uncompressed size 22 bytes after it; only headers whose name starts with `name` are patched.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        if (zip.mid(at + 30, name.size()) == name)
            put(at + 22);
    // Central directory headers hold the name at 46 bytes in and the uncompressed size at 24, so
    // an opener that reads either header sees the same false size.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        if (zip.mid(at + 46, name.size()) == name)
            put(at + 24);
    return zip;
}

QString rightTrimmed(const QString &s)
{
    // Only blanks are trimmed, not tabs: the dumped 'laid' line pads with blanks, and a typed line
    // may end in blanks that show nothing.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QStringList jsonTexts(const QJsonValue &v)
{
    QStringList out;
    // Body entries of the dump are objects holding 'text'; cells, header and footer are plain
    // strings. Taking either shape lets one helper serve all four arrays.
    for (const QJsonValue &x : v.toArray())
        out << (x.isObject() ? x.toObject().value(QStringLiteral("text")).toString() : x.toString());
    return out;
}

} // namespace

// QTest runs each private slot as a test, with init before it and cleanup after it; a slot ending
// in _data feeds rows to the slot of the same name.
class TestWordDocx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typedDocumentReadByPythonDocx();
    void typedDocumentReadBack();
    void spilledDocumentSavesTheSame();
    void repeatedLinesKeepTheirOwnFormatting();
    void packageHasWhatWordRequires();
    void typedFormattingStatedOnce();
    void typedColumnsLaidOutByTabStops();
    void typedColumnsReadBack();
    void columnStylesBeyondTheirNumber();
    void textThatXmlCannotHoldIsDropped();
    void pageSetupOutOfRangeFails();
    void stopWhileCompressingCancelsIt();
    // Each row gives a replacement value that findReplaceInModel puts in place of #NOMBRE#.
    void findReplaceInModel_data();
    void findReplaceInModel();
    void replaceOneUntilNothingFound();
    void restOfModelUntouched();
    void copiesOfModelAreIndependent();
    void notFoundLeavesDocumentUnchanged();
    void pageSetupOfOpenedDocument();
    void openedDocumentIsNotTyped();
    // Each row gives the bytes written as the file to open and a piece of text the thrown Error's
    // description must contain.
    void openFailures_data();
    void openFailures();
    void deepModelWithinLimitsOpens();
    void handOver();
    void fullDiskHandsNothingOver();

private:
    // Types the shared sample into a new document and leaves the selection at the end of its last
    // paragraph, so callers can keep typing.
    std::shared_ptr<Document> typeSample();
    struct ColumnLine;
    // Static, because the same table of lines is used both to type and to check what comes back.
    static std::vector<ColumnLine> columnLines();
    std::shared_ptr<Document> typeColumns(const std::vector<ColumnLine> &lines);
    // Returns the path of a fresh model made by python-docx, or an empty string when the script
    // fails.
    QString makeModel();
    // Constructed once with the test object, so every test writes into the same folder.
    QTemporaryDir m_dir;
    // Replaced in init and released in cleanup, so documents and the active selection never carry
    // over from one test to the next.
    std::shared_ptr<Application> m_app;
};

// A new Application per test means Documents().Count() starts at zero, which openFailures relies
// on when it checks that a failed open adds nothing.
void TestWordDocx::init()
{
    QVERIFY(m_dir.isValid());
    m_app = std::make_shared<Application>();
}

void TestWordDocx::cleanup()
{
    // Dropping the application after each test releases its documents before the next init makes
    // another.
    m_app.reset();
}

// Typed as the reports type: Courier New 8, a custom page, no spacing, an
// underlined title, a bold-italic amount, a page break.
// Lines typed in columns of Courier New 8 as the reports type them: fields padded with
// blanks, figures right-justified, some spans in bold italics or underlined.
struct TestWordDocx::ColumnLine
{
    // Printed with a failed check, so a failure names the line it concerns.
    const char *why;
    // Whether the saved paragraph must hold tabs and name a "Columnas" style; false lines must
    // keep their blanks.
    bool tabbed;   // written with tabs for its gaps
    // Exactly what is typed; its columns are what the dumped 'laid' line must reproduce after
    // right trimming.
    QString text;
    // Each pair becomes a bold-italic selection in typeColumns; blanks inside a span are bold
    // italic too but get no mark.
    QList<std::pair<int, int>> emphasized;   // (first character, count)
    QString font = QStringLiteral("Courier New");
    // Underlines the whole line as it is typed.
    bool underlined = false;
    // Spans underlined after typing, through the same selection steps as the emphasized spans.
    QList<std::pair<int, int>> underlinedSpans = {};   // (first character, count) of a line not underlined
    // Compared with the underlined runs read back, joined: tabs standing for underlined blanks
    // count, as "\tGRAVADO\tEXENTO" shows.
    QString underlinedRuns = {};   // what its underlined runs hold, one after the other
};

// Each line is built to exact widths against the sample page, which holds 122 characters of
// Courier New 8, so its columns can be checked one by one.
std::vector<TestWordDocx::ColumnLine> TestWordDocx::columnLines()
{
    // The true argument truncates text longer than n, so every field is exactly n wide; "Largo"
    // padded to 100 plus "Renglón" padded to 30 plus "fin" gives 133 characters, more than one
    // line holds.
    const auto fit = [](const QString &s, int n) { return s.leftJustified(n, QLatin1Char(' '), true); };
    const auto right = [](const QString &s, int n) { return s.rightJustified(n, QLatin1Char(' '), true); };
    const auto sp = [](int n) { return QString(n, QLatin1Char(' ')); };
    // 60 + 11 = 71 characters; the figure ends in column 70 and fills the span (60, 11).
    const QString one = fit(QStringLiteral("A. Total de Sueldos"), 60) + right(QStringLiteral("159,000"), 11);
    // 49 + 11 + 2 + 49 + 11 = 122 characters, the whole line; the second figure field starts at 49
    // + 11 + 2 + 49 = 111, hence the span (111, 11).
    const QString two = fit(QStringLiteral("B. Exentos"), 49) + right(QStringLiteral("12"), 11) + QStringLiteral("  ")
                        + fit(QStringLiteral("H. Subsidio"), 49) + right(QStringLiteral("-3,456,789"), 11);
    // The first figure field is 11 blanks, so its emphasized span holds only blanks and puts no x
    // in the marks.
    const QString blankFigure = fit(QStringLiteral("C. No acumulables"), 49) + QString(11, QLatin1Char(' '))
                                + QStringLiteral("  ") + fit(QStringLiteral("I. Monto"), 49) + right(QStringLiteral("7"), 11);
    // 90 + 15 + 15 = 120 characters. "150,001" right-justified in 15 sits at columns 98 to 104, so
    // the span (94, 11) covers four blanks and then the figure; (109, 11) ends on the "0" at
    // column 119.
    const QString row = fit(QStringLiteral("h.  Sueldos y Salarios"), 90) + right(QStringLiteral("150,001"), 15)
                        + right(QStringLiteral("0"), 15);
    // "Periodo" plus 30 blanks is 37 characters, and "01  2025   12  2025" is 19 long, which gives
    // the span (37, 19).
    const QString figures = QStringLiteral("Periodo") + sp(30) + QStringLiteral("01  2025   12  2025") + sp(5) + QStringLiteral("Fin");
    return {
        {"a label and a figure in bold italics", true, one, {{60, 11}}},
        {"two columns, the figures of different widths", true, two, {{49, 11}, {111, 11}}},
        {"a figure left blank, emphasized blanks", true, blankFigure, {{49, 11}, {111, 11}}},
        {"a row of two figures, a double blank inside the label", true, row, {{94, 11}, {109, 11}}},
        {"figures two blanks apart", true, figures, {{37, 19}}},
        {"a title centred with blanks", true, sp(50) + QStringLiteral("CONSTANCIA DE SUELDOS"), {}},
        {"a field padded to the end of the line", true,
         fit(QStringLiteral("Apellido y Nombre"), 35) + fit(QStringLiteral("ANA"), 85), {{35, 3}}},
        {"underlined blanks before a mark", true, sp(60) + QLatin1Char('_'), {}, QStringLiteral("Courier New"), true},
        {"underlined headings, the blanks between them not", true,
         sp(94) + QStringLiteral("    GRAVADO") + sp(4) + QStringLiteral("     EXENTO"), {}, QStringLiteral("Courier New"),
         false, {{94, 11}, {109, 11}}, QStringLiteral("\tGRAVADO\tEXENTO")},
        {"a line of two words", false, QStringLiteral("Hola mundo"), {}},
        {"too few blanks to gain from tabs", false, QStringLiteral("    ") + QStringLiteral("CAMPOS NAVARRO IRENE"), {}},
        {"underlined blanks ending a line show no underline as a tab would", false, QStringLiteral("TOTAL") + sp(20), {},
         QStringLiteral("Courier New"), true},
        {"too long for one line of the page", false,
         fit(QStringLiteral("Largo"), 100) + fit(QStringLiteral("Renglón"), 30) + QStringLiteral("fin"), {}},
        {"a proportional font", false, fit(QStringLiteral("Arial"), 40) + QStringLiteral("1,234"), {},
         QStringLiteral("Arial")},
    };
}

// Types each line as its own paragraph after the sample, then reselects every span of the line
// just typed to format it, so lines begin at the fifth paragraph of the document.
std::shared_ptr<Document> TestWordDocx::typeColumns(const std::vector<ColumnLine> &lines)
{
    auto doc = typeSample();   // Courier New 8; the page holds 122 characters a line
    Selection &sel = m_app->Selection();
    // Ends the sample's last paragraph "Segunda página <&>", so the first line goes into a new
    // paragraph.
    sel.TypeParagraph();
    for (const ColumnLine &line : lines) {
        // Font and underline are set before typing, so the whole line takes them; size stays at
        // the sample's 8.
        sel.Font().setName(line.font);
        sel.Font().setUnderline(line.underlined ? wdUnderlineSingle : wdUnderlineNone);
        sel.TypeText(line.text);
        sel.TypeParagraph();
        // Emphasized and underlined spans are handled in one loop; a span found in underlinedSpans
        // is underlined, and every other span is made bold italic.
        for (const auto &[from, count] : line.emphasized + line.underlinedSpans) {
            const bool underline = line.underlinedSpans.contains(std::pair{from, count});
            // TypeParagraph has moved to a new empty paragraph, so one line up is the line just
            // typed.
            sel.MoveUp(wdLine, 1);
            sel.HomeKey(wdLine);
            // With `from` 60 and `count` 11 this selects columns 60 to 70 of the line.
            sel.MoveRight(wdCharacter, from);
            sel.MoveRight(wdCharacter, count, wdExtend);
            if (underline) {
                sel.Font().setUnderline(wdUnderlineSingle);
            } else {
                sel.Font().setBold(true);
                sel.Font().setItalic(true);
            }
            // Back in the empty paragraph, the selection is reset to plain and not underlined so
            // the next line starts without the span's formatting.
            sel.MoveDown(wdLine, 1);
            sel.Font().setBold(false);
            sel.Font().setItalic(false);
            sel.Font().setUnderline(wdUnderlineNone);
        }
    }
    // Leaves the typing font as it was in the sample for whatever a caller types next.
    sel.Font().setName(QStringLiteral("Courier New"));
    sel.Font().setUnderline(wdUnderlineNone);
    return doc;
}


// The page is 21.7 cm wide with 0.5 cm margins on each side, which leaves 20.7 cm, about 586.8 pt,
// of text; at 0.6 × 8 = 4.8 pt a character, that is 122 characters of Courier New 8 on a line.
std::shared_ptr<Document> TestWordDocx::typeSample()
{
    auto doc = m_app->Documents().Add();
    doc->Activate();
    doc->Select();
    Selection &sel = m_app->Selection();
    // Set before any text is typed, so the whole document takes it; typedFormattingStatedOnce
    // expects this font and size to end up as the Normal style's.
    sel.Font().setName(QStringLiteral("Courier New"));
    sel.Font().setSize(8);
    PageSetup &ps = doc->PageSetup();
    ps.setOrientation(wdOrientPortrait);
    ps.TopMargin = ps.BottomMargin = Global::CentimetersToPoints(1);
    ps.LeftMargin = ps.RightMargin = Global::CentimetersToPoints(0.5);
    ps.Gutter = 0;
    ps.HeaderDistance = ps.FooterDistance = Global::CentimetersToPoints(1.25);
    ps.PageWidth = Global::CentimetersToPoints(21.7);
    ps.PageHeight = Global::CentimetersToPoints(9.3);
    // Zero spacing on every paragraph; the dumps and the read-back both expect 0 before and after
    // each one.
    doc->Paragraphs().Format().setSpaceBefore(0);
    doc->Paragraphs().Format().setSpaceAfter(0);

    // The title is typed underlined and the underline is turned off before the next line, so only
    // paragraph one carries it.
    sel.Font().setUnderline(wdUnderlineSingle);
    sel.TypeText(QStringLiteral("TITULO SUBRAYADO"));
    sel.TypeParagraph();
    sel.Font().setUnderline(wdUnderlineNone);
    sel.TypeText(QStringLiteral("Importe:   $ 1,234.56"));
    sel.TypeParagraph();
    // Back to "Importe:   $ 1,234.56": "Importe:" and three blanks take 11 characters, so moving
    // right 11 and extending 10 selects exactly "$ 1,234.56".
    sel.MoveUp(wdLine, 1);
    sel.HomeKey(wdLine);
    sel.MoveRight(wdCharacter, 11);
    sel.MoveRight(wdCharacter, 10, wdExtend);
    sel.Font().setBold(true);
    sel.Font().setItalic(true);
    // The selection returns to the empty third paragraph and drops bold and italic, so the page
    // break and the last line are plain.
    sel.MoveDown(wdLine, 1);
    sel.Font().setBold(false);
    sel.Font().setItalic(false);
    // The page break goes into the otherwise empty third paragraph; the dump reads that paragraph
    // as "\n" with 'pb' set.
    sel.InsertBreak(wdPageBreak);
    // The characters < & > must be escaped in the XML and read back as typed.
    sel.TypeText(QStringLiteral("Segunda página <&>"));
    return doc;
}

QString TestWordDocx::makeModel()
{
    const QString path = m_dir.filePath(QStringLiteral("modelo.docx"));
    // Removes a model left by an earlier test in the shared folder, so a failed script cannot
    // leave an old file that looks valid.
    QFile::remove(path);
    PyResult r = runPython(QString::fromUtf8(kMakeModel), {path});
    if (!r.ok)
        qWarning("%s", qPrintable(r.error));
    // An empty path makes each caller's QVERIFY(!model.isEmpty()) fail, and the script's error
    // output has been logged.
    return r.ok ? path : QString();
}

void TestWordDocx::typedDocumentReadByPythonDocx()
{
    auto doc = typeSample();
    const QString path = m_dir.filePath(QStringLiteral("typed.docx"));
    doc->SaveAs(path);
    // SaveAs must mark the document saved and name it by the absolute path.
    QVERIFY(doc->Saved());
    QCOMPARE(doc->FullName(), QFileInfo(path).absoluteFilePath());

    PyResult r = runPython(QString::fromUtf8(kDumpDocx), {path});
    QVERIFY2(r.ok, qPrintable(r.error));
    const QJsonArray body = r.json.value(QStringLiteral("body")).toArray();
    // The third paragraph holds only the page break run, so python-docx gives its text as "\n".
    QCOMPARE(jsonTexts(body), (QStringList{"TITULO SUBRAYADO", "Importe:   $ 1,234.56", "\n",
                                           "Segunda página <&>"}));

    auto run = [&](int p, int k) { return body[p].toObject()[QStringLiteral("runs")].toArray()[k].toObject(); };
    auto runCount = [&](int p) { return body[p].toObject()[QStringLiteral("runs")].toArray().size(); };
    QCOMPARE(runCount(0), 1);
    QCOMPARE(run(0, 0)[QStringLiteral("u")].toBool(), true);
    // A null 'b' means neither the run nor any style in its chain states bold.
    QVERIFY(run(0, 0)[QStringLiteral("b")].isNull());
    QCOMPARE(run(0, 0)[QStringLiteral("f")].toString(), QStringLiteral("Courier New"));
    // Size reaches the run through its styles or the document defaults, since the dump follows the
    // same chain the run shows.
    QCOMPARE(run(0, 0)[QStringLiteral("s")].toDouble(), 8.0);

    QCOMPARE(runCount(1), 2);
    QCOMPARE(run(1, 0)[QStringLiteral("t")].toString(), QStringLiteral("Importe:   "));
    QVERIFY(run(1, 0)[QStringLiteral("b")].isNull());
    QVERIFY(run(1, 0)[QStringLiteral("u")].isNull());
    QCOMPARE(run(1, 1)[QStringLiteral("t")].toString(), QStringLiteral("$ 1,234.56"));
    QCOMPARE(run(1, 1)[QStringLiteral("b")].toBool(), true);
    QCOMPARE(run(1, 1)[QStringLiteral("i")].toBool(), true);
    QCOMPARE(run(1, 1)[QStringLiteral("f")].toString(), QStringLiteral("Courier New"));

    QCOMPARE(run(2, 0)[QStringLiteral("pb")].toBool(), true);
    QCOMPARE(runCount(3), 1);
    QVERIFY(run(3, 0)[QStringLiteral("b")].isNull());
    QVERIFY(run(3, 0)[QStringLiteral("i")].isNull());
    for (const QJsonValue &p : body) {
        QCOMPARE(p.toObject()[QStringLiteral("format")].toObject()[QStringLiteral("before")].toDouble(-1), 0.0);
        QCOMPARE(p.toObject()[QStringLiteral("format")].toObject()[QStringLiteral("after")].toDouble(-1), 0.0);
    }

    const QJsonObject s = r.json.value(QStringLiteral("section")).toObject();
    // Rounds to the nearest twentieth of a point, the twips the file stores: 21.7 cm is 615.118
    // pt, which becomes 12302 twips, that is 615.1 pt.
    auto cm = [](double v) { return qRound(Global::CentimetersToPoints(v) * 20) / 20.0; };
    // The dump rounds to 2 decimals, so values within 0.011 pt of the twip-rounded length count as
    // equal.
    auto near = [](const QJsonValue &v, double want) { return std::abs(v.toDouble() - want) < 0.011; };
    QVERIFY(near(s[QStringLiteral("width")], cm(21.7)));
    QVERIFY(near(s[QStringLiteral("height")], cm(9.3)));
    QCOMPARE(s[QStringLiteral("orientation")].toInt(), 0);
    QVERIFY(near(s[QStringLiteral("top")], cm(1)));
    QVERIFY(near(s[QStringLiteral("bottom")], cm(1)));
    QVERIFY(near(s[QStringLiteral("left")], cm(0.5)));
    QVERIFY(near(s[QStringLiteral("right")], cm(0.5)));
    QVERIFY(near(s[QStringLiteral("gutter")], 0));
    QVERIFY(near(s[QStringLiteral("header")], cm(1.25)));
    QVERIFY(near(s[QStringLiteral("footer")], cm(1.25)));
}

void TestWordDocx::typedDocumentReadBack()
{
    auto typed = typeSample();
    const QString path = m_dir.filePath(QStringLiteral("back.docx"));
    typed->SaveAs(path);
    auto read = m_app->Documents().Open(path);
    // Each typed paragraph must come back as one paragraph, none merged or split.
    QCOMPARE(read->Paragraphs().Count(), typed->Paragraphs().Count());
    for (int i = 1; i <= typed->Paragraphs().Count(); ++i) {
        const Paragraph &a = typed->Paragraphs().Item(i);
        const Paragraph &b = read->Paragraphs().Item(i);
        QCOMPARE(b.text(), a.text());
        QCOMPARE(b.runs.size(), a.runs.size());
        for (int k = 0; k < a.runs.size(); ++k)
            QVERIFY2(b.runs[k].font == a.runs[k].font, qPrintable(QStringLiteral("paragraph %1 run %2").arg(i).arg(k)));
        QCOMPARE(b.format.SpaceBefore, 0.0);
        QCOMPARE(b.format.SpaceAfter, 0.0);
    }
    const PageSetup &a = typed->PageSetup();
    const PageSetup &b = read->PageSetup();
    for (auto [x, y] : {std::pair{a.PageWidth, b.PageWidth}, {a.PageHeight, b.PageHeight}, {a.TopMargin, b.TopMargin},
                        {a.BottomMargin, b.BottomMargin}, {a.LeftMargin, b.LeftMargin}, {a.RightMargin, b.RightMargin},
                        {a.HeaderDistance, b.HeaderDistance}, {a.FooterDistance, b.FooterDistance}})
        QVERIFY2(std::abs(x - y) <= 0.025, qPrintable(QStringLiteral("%1 read as %2").arg(x).arg(y)));
}

// A long document written out page by page as it is typed saves the very parts
// of the same document held whole, keeps only the paragraph typed into, and saves
// again, or goes on being typed, as if nothing had been written out.
void TestWordDocx::spilledDocumentSavesTheSame()
{
    // Each page after the first starts with a page break, then an underlined heading and five
    // lines in which the amount is bold on odd lines, one run boundary inside each line that
    // changes format.
    const auto typePage = [](Selection &sel, int page) {
        if (page > 0)
            sel.InsertBreak(wdPageBreak);
        sel.Font().setUnderline(wdUnderlineSingle);
        sel.TypeText(QStringLiteral("CONSTANCIA %1").arg(page));
        sel.TypeParagraph();
        sel.Font().setUnderline(wdUnderlineNone);
        for (int line = 0; line < 5; ++line) {
            sel.TypeText(QStringLiteral("Renglón %1 <&> \"%2\"").arg(line).arg(page));
            sel.Font().setBold(line % 2 == 1);
            sel.TypeText(QStringLiteral("  $ %1.00").arg(page * 100 + line));
            sel.Font().setBold(false);
            sel.TypeParagraph();
        }
    };
    // Extracts only the main part, so two documents compare by their body XML whatever else the
    // package holds.
    const auto mainPart = [](Document &d) {
        for (const auto &[name, bytes] : unzipEntries(d.toDocx(), QStringLiteral("prueba")))
            if (name == QLatin1String("word/document.xml"))
                return bytes;
        return QByteArray();
    };
    // docs[0] keeps everything in memory; docs[1] spills after each page; both are typed alike.
    std::shared_ptr<Document> docs[2];
    for (int k = 0; k < 2; ++k) {
        docs[k] = m_app->Documents().Add();
        docs[k]->Activate();
        Selection &sel = m_app->Selection();
        sel.Font().setName(QStringLiteral("Courier New"));
        sel.Font().setSize(8);
        docs[k]->Paragraphs().Format().setSpaceAfter(0);
        for (int page = 0; page < 4; ++page) {
            typePage(sel, page);
            // Spilling after every page, page 0 included, leaves the spilled document holding only
            // the paragraph being typed.
            if (k == 1)
                docs[k]->SpillTypedParagraphs();
        }
    }
    Document &whole = *docs[0], &spilled = *docs[1];
    // The paragraph still open for typing stays, and every finished paragraph has been written
    // out.
    QCOMPARE(spilled.Paragraphs().Count(), 1);
    // Four pages of six paragraphs each make 24 in the whole document, so 24 − 1 = 23 have been
    // spilled.
    QCOMPARE(spilled.spilledParagraphs() + 1, whole.Paragraphs().Count());
    const QByteArray expected = mainPart(whole);
    QVERIFY(expected.contains("CONSTANCIA 3"));
    QCOMPARE(mainPart(spilled), expected);
    // A second save must give the same bytes, so spilled paragraphs are not used up by the first
    // save.
    QCOMPARE(mainPart(spilled), expected);
    // Typing goes on after a save, into both alike.
    for (Document *d : {&whole, &spilled}) {
        // Typing goes into the active document, so each must be activated before "Fin" is typed
        // into it.
        d->Activate();
        m_app->Selection().TypeText(QStringLiteral("Fin"));
    }
    const QString path = m_dir.filePath(QStringLiteral("spilled.docx"));
    spilled.SaveAs(path);
    QCOMPARE(mainPart(spilled), mainPart(whole));
    auto read = m_app->Documents().Open(path);
    QCOMPARE(read->Paragraphs().Count(), whole.Paragraphs().Count());
    // The last paragraph read from the file ends with the "Fin" typed after the earlier save.
    QCOMPARE(read->Paragraphs().Item(read->Paragraphs().Count()).text(), QStringLiteral("Fin"));
}

// A document typed page after page repeats its lines; a line of the same text in other
// formatting is another line, whichever came first.
void TestWordDocx::repeatedLinesKeepTheirOwnFormatting()
{
    // "Importe" plus 40 blanks is 47 characters, a gap long enough for a fixed-pitch line to be
    // written with a tab.
    const QString label = QStringLiteral("Importe") + QString(40, QLatin1Char(' '));
    const QString figure = QStringLiteral("1,234");
    // Builds the full font a run must read back with; size, bold, italic and underline are all
    // set, so no field is left to its default.
    const auto font = [](const char *name, double size, bool emphasized = false, int underline = wdUnderlineNone) {
        Font f;
        f.Name = QString::fromLatin1(name);
        f.Size = size;
        f.Bold = f.Italic = emphasized;
        f.Underline = underline;
        return f;
    };
    const Font plain = font("Courier New", 8);
    // Each line as its runs: the same text throughout.
    const QList<QList<Run>> lines = {
        {{label + figure, plain}},
        {{label, plain}, {figure, font("Courier New", 8, true)}},
        {{label + figure, font("Courier New", 8, false, wdUnderlineSingle)}},
        {{label + figure, font("Courier New", 10)}},
        {{label + figure, font("Arial", 8)}},
        {{label, font("Arial", 8)}, {figure, font("Arial", 8, true)}},
    };
    auto doc = m_app->Documents().Add();
    doc->Activate();
    Selection &sel = m_app->Selection();
    doc->Paragraphs().Format().setSpaceAfter(0);
    // Every line in the order typed, to compare with the paragraphs read back by index.
    QList<QList<Run>> typed;
    for (int page = 0; page < 3; ++page) {
        // Each page in another order, so that every line follows every other once.
        for (int k = 0; k < lines.size(); ++k) {
            // The line index is (k × (page + 1)) mod 6, so pages after the first repeat some lines
            // in another order and the same text meets its other formattings in both orders.
            const QList<Run> &line = lines[(k * (page + 1)) % lines.size()];
            for (const Run &run : line) {
                sel.Font().setName(run.font.Name);
                sel.Font().setSize(run.font.Size);
                sel.Font().setBold(run.font.Bold);
                sel.Font().setItalic(run.font.Italic);
                sel.Font().setUnderline(run.font.Underline);
                sel.TypeText(run.Text);
            }
            sel.TypeParagraph();
            typed << line;
        }
        doc->SpillTypedParagraphs();   // as a report writes out each finished page
    }
    const QString path = m_dir.filePath(QStringLiteral("repeated.docx"));
    doc->SaveAs(path);
    auto read = m_app->Documents().Open(path);
    // 3 pages × 6 lines = 18 paragraphs, plus the empty one left after the last TypeParagraph.
    QCOMPARE(read->Paragraphs().Count(), int(typed.size()) + 1);
    // Every character but the blanks with its formatting: a line of Courier New 8 may come
    // back with a tab where its blanks were.
    const auto shown = [](const QList<Run> &runs) {
        // Blanks and tabs are left out, so a gap written as a tab compares equal to the blanks
        // typed, while every other character must keep its own font.
        QList<std::pair<QChar, Font>> out;
        for (const Run &run : runs)
            for (QChar c : run.Text)
                if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
                    out.append({c, run.font});
        return out;
    };
    for (int i = 0; i < typed.size(); ++i)
        QVERIFY2(shown(read->Paragraphs().Item(i + 1).runs) == shown(typed[i]), qPrintable(QStringLiteral("line %1").arg(i + 1)));
    // The first line, plain Courier New 8, must actually have been written with a tab; otherwise
    // the check before it would pass without testing tab output.
    QVERIFY(read->Paragraphs().Item(1).text().contains(QLatin1Char('\t')));
}

// Checks the package against the structure a word processor needs: exactly these six parts, their
// content types and relationships, element order, preserved spaces, style references and the
// section properties.
void TestWordDocx::packageHasWhatWordRequires()
{
    auto doc = typeSample();
    const ZipEntries entries = unzipEntries(doc->toDocx(), QStringLiteral("test"));
    QStringList names;
    for (const auto &e : entries)
        names << e.first;
    // The exact list and order: the sample has no header or footer, so no such parts may appear.
    QCOMPARE(names, (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                 "word/_rels/document.xml.rels", "word/styles.xml", "word/settings.xml"}));

    pugi::xml_document types;
    QVERIFY(types.load_string(entry(entries, "[Content_Types].xml").constData()));
    QCOMPARE(QString(types.document_element().attribute("xmlns").value()),
             QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    QVERIFY(types.select_node("/Types/Default[@Extension='rels' and "
                              "@ContentType='application/vnd.openxmlformats-package.relationships+xml']"));
    QVERIFY(types.select_node("/Types/Override[@PartName='/word/document.xml' and @ContentType="
                              "'application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml']"));
    QVERIFY(types.select_node("/Types/Override[@PartName='/word/styles.xml']"));
    QVERIFY(types.select_node("/Types/Override[@PartName='/word/settings.xml']"));

    pugi::xml_document rels;
    QVERIFY(rels.load_string(entry(entries, "_rels/.rels").constData()));
    QVERIFY(rels.select_node("/Relationships/Relationship[@Target='word/document.xml' and @Type="
                             "'http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument']"));
    pugi::xml_document docRels;
    QVERIFY(docRels.load_string(entry(entries, "word/_rels/document.xml.rels").constData()));
    // rId1 and rId2 are checked by their exact ids, not only their targets.
    QVERIFY(docRels.select_node("/Relationships/Relationship[@Target='styles.xml' and @Id='rId1']"));
    QVERIFY(docRels.select_node("/Relationships/Relationship[@Target='settings.xml' and @Id='rId2']"));

    pugi::xml_document main;
    QVERIFY(main.load_string(entry(entries, "word/document.xml").constData()));
    QCOMPARE(QString(main.document_element().name()), QStringLiteral("w:document"));
    QVERIFY(main.document_element().attribute("xmlns:w"));
    pugi::xml_document styles;
    QVERIFY(styles.load_string(entry(entries, "word/styles.xml").constData()));
    // Word refuses children out of the schema's order.
    const QStringList runOrder{"w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:sz", "w:szCs", "w:u", "w:lang"};
    // Only these children are allowed in a paragraph's pPr, and only in this order.
    const QStringList paragraphOrder{"w:pStyle", "w:tabs", "w:spacing", "w:rPr"};
    const QStringList styleOrder{"w:name", "w:basedOn", "w:qFormat", "w:pPr", "w:rPr"};
    // Each child's index in `order` must be strictly greater than the one before: w:b (2) then
    // w:rFonts (1) fails, a repeated child fails, and a child not in the list has index −1 and
    // always fails.
    const auto inOrder = [](pugi::xml_node n, const QStringList &order) {
        int last = -1;
        for (pugi::xml_node c : n.children()) {
            const int at = order.indexOf(QString(c.name()));
            if (at <= last)
                return false;
            last = at;
        }
        return true;
    };
    // Run and paragraph properties are checked in both the main part and the styles part, since
    // styles carry rPr and pPr too.
    for (const pugi::xml_document *part : {&main, &styles}) {
        for (pugi::xpath_node n : part->select_nodes("//w:rPr"))
            QVERIFY(inOrder(n.node(), runOrder));
        for (pugi::xpath_node n : part->select_nodes("//w:pPr"))
            QVERIFY(inOrder(n.node(), paragraphOrder));
    }
    for (pugi::xpath_node n : styles.select_nodes("//w:style"))
        QVERIFY(inOrder(n.node(), styleOrder));
    // Spaces at either end of a text element are kept only where it says so.
    for (pugi::xpath_node n : main.select_nodes("//w:t")) {
        // A w:t with a blank at either end must say xml:space="preserve"; otherwise a reader may
        // drop those blanks and shift the columns.
        const QString text = QString::fromUtf8(n.node().text().get());
        if (text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' ')))
            QCOMPARE(QString(n.node().attribute("xml:space").value()), QStringLiteral("preserve"));
    }
    // Every style a run or paragraph names is in the styles part, of its kind.
    for (const auto &[ref, kind] : {std::pair{"//w:rStyle", "character"}, {"//w:pStyle", "paragraph"}})
        for (pugi::xpath_node n : main.select_nodes(ref)) {
            // Each rStyle must name a character style and each pStyle a paragraph style, both
            // defined in the styles part.
            const QString id = QString::fromUtf8(n.node().attribute("w:val").value());
            const QString query = QStringLiteral("/w:styles/w:style[@w:styleId='%1' and @w:type='%2']").arg(id, kind);
            QVERIFY2(styles.select_node(query.toUtf8().constData()), qPrintable(id));
        }
    // A single section, whose properties must be the body's last child, with page size first and
    // margins second.
    QCOMPARE(main.select_nodes("//w:sectPr").size(), size_t(1));
    pugi::xml_node sect = main.document_element().child("w:body").last_child();
    QCOMPARE(QString(sect.name()), QStringLiteral("w:sectPr"));
    QCOMPARE(QString(sect.first_child().name()), QStringLiteral("w:pgSz"));
    QCOMPARE(QString(sect.first_child().next_sibling().name()), QStringLiteral("w:pgMar"));
}

// The typing font and spacing are the Normal style's, stated once: a run or paragraph
// of them states nothing; bold and italic are a character style; another font and size
// are stated on their run; neighbouring runs of one formatting are one run.
void TestWordDocx::typedFormattingStatedOnce()
{
    // Adds to the sample a plain paragraph typed across a bold toggle and a paragraph in Arial 10,
    // then inspects the XML.
    auto doc = typeSample();
    Selection &sel = m_app->Selection();
    sel.TypeParagraph();
    sel.TypeText(QStringLiteral("uno "));
    // Bold turned on and off with nothing typed in between must not split "uno dos" into two runs.
    sel.Font().setBold(true);
    sel.Font().setBold(false);
    sel.TypeText(QStringLiteral("dos"));
    sel.TypeParagraph();
    sel.Font().setName(QStringLiteral("Arial"));
    sel.Font().setSize(10);
    sel.TypeText(QStringLiteral("Arial diez"));
    const ZipEntries entries = unzipEntries(doc->toDocx(), QStringLiteral("test"));
    pugi::xml_document main, styles;
    QVERIFY(main.load_string(entry(entries, "word/document.xml").constData()));
    QVERIFY(styles.load_string(entry(entries, "word/styles.xml").constData()));

    // The Normal style is the paragraph style with w:default="1"; it must carry the typing font,
    // size 8 and zero spacing.
    const pugi::xml_node normal = styles.select_node("/w:styles/w:style[@w:type='paragraph' and @w:default='1']").node();
    QVERIFY(normal);
    QCOMPARE(QString(normal.child("w:rPr").child("w:rFonts").attribute("w:ascii").value()), QStringLiteral("Courier New"));
    QCOMPARE(normal.child("w:rPr").child("w:sz").attribute("w:val").as_int(), 16);   // half points
    QCOMPARE(normal.child("w:pPr").child("w:spacing").attribute("w:before").as_int(-1), 0);
    QCOMPARE(normal.child("w:pPr").child("w:spacing").attribute("w:after").as_int(-1), 0);
    // Since Normal holds the spacing and is the default, no paragraph states spacing or names a
    // style.
    QCOMPARE(main.select_nodes("//w:p/w:pPr/w:spacing").size(), size_t(0));
    QCOMPARE(main.select_nodes("//w:p/w:pPr/w:pStyle").size(), size_t(0));

    // Finds a run by the exact text of its w:t, so a run split in two would not be found.
    const auto runOf = [&](const char *text) {
        const QString q = QStringLiteral("//w:r[w:t='%1']").arg(QString::fromUtf8(text));
        return main.select_node(q.toUtf8().constData()).node();
    };
    const pugi::xml_node plain = runOf("Importe:   ");
    QVERIFY(plain);
    // Plain text in the typing font carries no rPr at all.
    QVERIFY(!plain.child("w:rPr"));
    const pugi::xml_node emphasized = runOf("$ 1,234.56");
    QVERIFY(emphasized);
    const QString id = QString::fromUtf8(emphasized.child("w:rPr").child("w:rStyle").attribute("w:val").value());
    QVERIFY(!id.isEmpty());
    // The rPr of the emphasized run has exactly one child, the rStyle; bold and italic live only
    // in the character style.
    QCOMPARE(emphasized.child("w:rPr").first_child().next_sibling().type(), pugi::node_null);
    const pugi::xml_node style =
        styles.select_node(QStringLiteral("/w:styles/w:style[@w:styleId='%1']").arg(id).toUtf8().constData()).node();
    QCOMPARE(QString(style.attribute("w:type").value()), QStringLiteral("character"));
    QVERIFY(style.child("w:rPr").child("w:b") && style.child("w:rPr").child("w:i"));
    // The character style states bold and italic only, so a run using it keeps the font and
    // underline it gets elsewhere.
    QVERIFY(!style.child("w:rPr").child("w:rFonts") && !style.child("w:rPr").child("w:u"));

    QVERIFY(runOf("uno dos"));
    const pugi::xml_node arial = runOf("Arial diez");
    QVERIFY(arial);
    QCOMPARE(QString(arial.child("w:rPr").child("w:rFonts").attribute("w:ascii").value()), QStringLiteral("Arial"));
    // Arial 10 is stated on its run: 20 half points.
    QCOMPARE(arial.child("w:rPr").child("w:sz").attribute("w:val").as_int(), 20);
    QVERIFY(!arial.child("w:rPr").child("w:rStyle"));
    // A run with no text, break or tab would be an empty leftover of formatting changes.
    for (pugi::xpath_node r : main.select_nodes("//w:r"))
        QVERIFY(r.node().child("w:t") || r.node().child("w:br") || r.node().child("w:tab"));
    // The font is stated only where it is not the typing font: the Arial run and its paragraph's mark.
    for (pugi::xpath_node f : main.select_nodes("//w:rFonts"))
        QCOMPARE(QString(f.node().attribute("w:ascii").value()), QStringLiteral("Arial"));
    // One rFonts on the Arial run and one on its paragraph mark, which takes the font typed last.
    QCOMPARE(main.select_nodes("//w:rFonts").size(), size_t(2));
}

// A line typed in columns of a fixed-pitch font is written with tabs to stops of a
// paragraph style, every character where its blanks put it; lines whose blanks would not
// land the same (another font, a line that wraps) or show (underlined) keep them.
void TestWordDocx::typedColumnsLaidOutByTabStops()
{
    // Saves the typed column lines and checks, through the dump's tab-stop layout, that each lands
    // column for column and is written with tabs only where `tabbed` says so.
    const std::vector<ColumnLine> lines = columnLines();
    auto doc = typeColumns(lines);
    const QString path = m_dir.filePath(QStringLiteral("columns.docx"));
    doc->SaveAs(path);
    PyResult r = runPython(QString::fromUtf8(kDumpDocx), {path});
    QVERIFY2(r.ok, qPrintable(r.error));
    const QJsonArray body = r.json.value(QStringLiteral("body")).toArray();
    // Four sample paragraphs, one per column line, and the empty paragraph after the last.
    QCOMPARE(body.size(), 4 + int(lines.size()) + 1);
    for (size_t k = 0; k < lines.size(); ++k) {
        const ColumnLine &want = lines[k];
        // Line k is body[4 + k], since the sample's four paragraphs come first.
        const QJsonObject got = body[4 + int(k)].toObject();
        // Marks carry an x under every non-blank emphasized character; blank ones stay blank, as
        // in the dump's laidMarks.
        QString marks(want.text.size(), QLatin1Char(' '));
        for (const auto &[from, count] : want.emphasized)
            for (int i = from; i < from + count; ++i)
                if (want.text[i] != QLatin1Char(' '))
                    marks[i] = QLatin1Char('x');
        const bool tabbed = want.tabbed;
        // Every character lands in the column its blanks put it in (blanks ending a line show nothing).
        QCOMPARE(rightTrimmed(got[QStringLiteral("laid")].toString()), rightTrimmed(want.text));
        // Marks are checked only on tabbed lines, since the dump gives no marks for a paragraph
        // without tabs.
        if (tabbed)
            QCOMPARE(got[QStringLiteral("laidMarks")].toString(), rightTrimmed(marks));
        QVERIFY2(got[QStringLiteral("text")].toString().contains(QLatin1Char('\t')) == tabbed, want.why);
        // Stops must come from the paragraph style, never the paragraph itself, while the styles
        // stay few enough.
        QVERIFY2(!got[QStringLiteral("ownTabs")].toBool(), want.why);
        // A tabbed line names a style whose name starts with "Columnas"; a line kept with blanks
        // names none.
        QVERIFY2(got[QStringLiteral("style")].toString().startsWith(QStringLiteral("Columnas")) == tabbed, want.why);
        // A run states only what differs from its style: bold italics through a character
        // style, nothing for the typing font's plain text.
        for (const QJsonValue &run : got[QStringLiteral("runs")].toArray()) {
            QStringList names;
            for (const QJsonValue &v : run.toObject()[QStringLiteral("props")].toArray())
                names << v.toString();
            // Arial 8 differs from Normal only in font, so its runs state rFonts and nothing else;
            // Courier New runs state nothing or only the character style.
            if (want.font == QLatin1String("Arial"))
                QVERIFY2(names == QStringList{QStringLiteral("rFonts")}, want.why);
            else
                QVERIFY2(names.isEmpty() || names == QStringList{QStringLiteral("rStyle")}, want.why);
        }
    }
}

// Our reader takes the lines written in columns back with their formatting: the typing
// font from Normal through the style of columns, bold italics from the character style,
// the same words in the same order with the gaps as tabs.
void TestWordDocx::typedColumnsReadBack()
{
    // Reads the column lines back with Open and checks words, tabs, font, size, underline and
    // emphasis run by run.
    const std::vector<ColumnLine> lines = columnLines();
    auto typed = typeColumns(lines);
    const QString path = m_dir.filePath(QStringLiteral("columns-back.docx"));
    typed->SaveAs(path);
    auto read = m_app->Documents().Open(path);
    QCOMPARE(read->Paragraphs().Count(), typed->Paragraphs().Count());
    // Tabs become blanks and runs of blanks collapse, so "A. Total de Sueldos" followed by a tab
    // and "159,000" compares equal to the typed line.
    const auto words = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).simplified(); };
    for (size_t k = 0; k < lines.size(); ++k) {
        const ColumnLine &want = lines[k];
        // Paragraphs are counted from 1, so line k is paragraph 5 + k.
        const Paragraph &got = read->Paragraphs().Item(5 + int(k));
        QVERIFY2(words(got.text()) == want.text.simplified(), want.why);
        QVERIFY2(got.text().contains(QLatin1Char('\t')) == want.tabbed, want.why);
        QString emphasized, expected, underlined;
        for (const auto &[from, count] : want.emphasized)
            expected += QLatin1Char(' ') + want.text.mid(from, count);
        for (const Run &run : got.runs) {
            QVERIFY2(run.font.Name == want.font, want.why);
            // Size 8 must come back on every run, including Arial, from Normal through the style
            // of columns.
            QVERIFY2(run.font.Size == 8.0, want.why);
            if (want.underlinedSpans.isEmpty())
                QVERIFY2((run.font.Underline != wdUnderlineNone) == want.underlined, want.why);
            else if (run.font.Underline != wdUnderlineNone)
                underlined += run.Text;
            // Bold and italic are always typed together, so a run with one and not the other has
            // lost its character style.
            QVERIFY2(run.font.Bold == run.font.Italic, want.why);
            if (run.font.Bold)
                emphasized += QLatin1Char(' ') + run.Text;
        }
        // Compared as words, so a bold tab standing for bold blanks adds nothing.
        QVERIFY2(words(emphasized) == expected.simplified(), want.why);
        // A tab is underlined when the blanks it stands for were, whatever it follows.
        if (!want.underlinedSpans.isEmpty())
            QCOMPARE(underlined, want.underlinedRuns);
    }
}

// A document of many shapes of columns stops naming a style for each: past the styles it
// may have, a line states its own stops, and lays out the same.
void TestWordDocx::columnStylesBeyondTheirNumber()
{
    // Types 220 lines of three columns, each with a different pair of gaps, more shapes than the
    // document gives styles to, and checks each still lays out exactly.
    auto doc = typeSample();
    Selection &sel = m_app->Selection();
    sel.TypeParagraph();
    QStringList typed;
    for (int a = 38; a < 58; ++a)
        for (int b = 38; b < 49; ++b) {   // 220 lines, each with stops of its own
            // "X", a blanks, "Y", b blanks, "Z": Y lands in column a + 1 and Z in column a + b +
            // 2, so a = 38, b = 40 puts them at 39 and 80.
            typed << QStringLiteral("X") + QString(a, QLatin1Char(' ')) + QStringLiteral("Y") + QString(b, QLatin1Char(' '))
                         + QStringLiteral("Z");
            sel.TypeText(typed.last());
            sel.TypeParagraph();
        }
    const QString path = m_dir.filePath(QStringLiteral("many-columns.docx"));
    doc->SaveAs(path);
    PyResult r = runPython(QString::fromUtf8(kDumpDocx), {path});
    QVERIFY2(r.ok, qPrintable(r.error));
    const QJsonArray body = r.json.value(QStringLiteral("body")).toArray();
    // Four sample paragraphs before the lines and one empty paragraph after them.
    QCOMPARE(body.size(), 4 + int(typed.size()) + 1);
    int styled = 0, own = 0;
    for (int k = 0; k < typed.size(); ++k) {
        const QJsonObject got = body[4 + k].toObject();
        // Every line, styled or with its own stops, must lay out to exactly the typed text.
        QCOMPARE(got[QStringLiteral("laid")].toString(), typed[k]);
        QVERIFY(got[QStringLiteral("text")].toString().contains(QLatin1Char('\t')));
        if (got[QStringLiteral("ownTabs")].toBool())
            ++own;
        else if (got[QStringLiteral("style")].toString().startsWith(QStringLiteral("Columnas")))
            ++styled;
    }
    QCOMPARE(styled + own, int(typed.size()));
    // Both kinds must occur, with styled lines still the majority.
    QVERIFY(own > 0 && styled > own);
}

void TestWordDocx::textThatXmlCannotHoldIsDropped()
{
    auto doc = m_app->Documents().Add();
    // U+0001, U+001F, U+FFFF and a lone surrogate cannot appear in XML 1.0; each must be dropped
    // and the letters around it kept.
    m_app->Selection().TypeText(QString::fromUtf16(u"a\u0001b\u001Fc\uFFFFd") + QChar(0xD800) + QStringLiteral("e"));
    const QString path = m_dir.filePath(QStringLiteral("control.docx"));
    doc->SaveAs(path);
    PyResult r = runPython(QString::fromUtf8(kDumpDocx), {path});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(jsonTexts(r.json.value(QStringLiteral("body"))), QStringList{"abcde"});
}

void TestWordDocx::pageSetupOutOfRangeFails()
{
    auto doc = m_app->Documents().Add();
    // Left and right margins of 400 pt each add up to 800 pt.
    doc->PageSetup().LeftMargin = 400;
    doc->PageSetup().RightMargin = 400;
    const QString path = m_dir.filePath(QStringLiteral("bad.docx"));
    // SaveAs must throw Error and create no file at the path.
    QVERIFY_THROWS_EXCEPTION(Error, doc->SaveAs(path));
    QVERIFY(!QFile::exists(path));
    // A failed save leaves the document unnamed.
    QVERIFY(doc->FullName().isEmpty());
}

void TestWordDocx::findReplaceInModel_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("tag split over runs") << QStringLiteral("JUAN PÉREZ");
    QTest::newRow("empty replacement") << QString();
    // A 303-character value, longer than 255.
    QTest::newRow("longer than 255 characters") << QString(300, QLatin1Char('x')) + QStringLiteral("FIN");
    // Caret sequences and XML special characters must be written exactly as given, not taken as
    // codes or markup.
    QTest::newRow("caret and XML characters taken literally") << QStringLiteral("A^pB^&C^^ <&> \"'");
}

void TestWordDocx::findReplaceInModel()
{
    QFETCH(QString, value);
    const QString model = makeModel();
    QVERIFY(!model.isEmpty());
    auto doc = m_app->Documents().Open(model);
    doc->Activate();
    // The tag is split over runs in the model, so replacing it means matching across run
    // boundaries.
    QVERIFY(doc->Content().Find().Execute(QStringLiteral("#NOMBRE#"), value, wdReplaceAll));
    // A replacement must mark the document changed.
    QVERIFY(!doc->Saved());
    QCOMPARE(doc->Paragraphs().Item(1).text(), QStringLiteral("Nombre: ") + value + QStringLiteral(" fin"));
    const QString out = m_dir.filePath(QStringLiteral("lleno.docx"));
    doc->SaveAs(out);
    doc->Close();

    PyResult r = runPython(QString::fromUtf8(kDumpDocx), {out});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(jsonTexts(r.json.value(QStringLiteral("body"))),
             (QStringList{"Nombre: " + value + " fin", "Otra #CURP# aquí", value + "\t" + value}));
    QCOMPARE(jsonTexts(r.json.value(QStringLiteral("cells"))), QStringList{value});
    QCOMPARE(jsonTexts(r.json.value(QStringLiteral("header"))), QStringList{"Hdr " + value});
    QCOMPARE(jsonTexts(r.json.value(QStringLiteral("footer"))), QStringList{value + " pie"});
    // An empty value leaves no run to check for formatting.
    if (!value.isEmpty()) {
        // The replacement keeps the formatting of the tag's first character.
        bool found = false;
        // The model's "#NOM" run is bold, so the run holding the value must be bold too.
        for (const QJsonValue &run : r.json["body"].toArray()[0].toObject()["runs"].toArray())
            if (run.toObject()["t"].toString() == value)
                found = run.toObject()["b"].toBool();
        QVERIFY(found);
    }
}

// Replaces one tag per call until Find reports nothing, counting the calls.
void TestWordDocx::replaceOneUntilNothingFound()
{
    const QString model = makeModel();
    QVERIFY(!model.isEmpty());
    auto doc = m_app->Documents().Open(model);
    int replaced = 0;
    while (doc->Content().Find().Execute(QStringLiteral("#NOMBRE#"), QStringLiteral("XX"), wdReplaceOne)) {
        ++replaced;
        // Stops the loop after 100 calls if Find kept reporting a match.
        QVERIFY(replaced < 100);
    }
    // Two in the body's third paragraph, one each in the first, the cell, the header and the footer.
    QCOMPARE(replaced, 6);
    QCOMPARE(doc->Paragraphs().Item(1).text(), QStringLiteral("Nombre: XX fin"));
    // No #NOMBRE# is left, in any case.
    QVERIFY(!doc->Content().Find().Execute(QStringLiteral("#nombre#")));
    // "#curp#" finds "#CURP#", so matching ignores letter case.
    QVERIFY(doc->Content().Find().Execute(QStringLiteral("#curp#")));
}

void TestWordDocx::restOfModelUntouched()
{
    const QString model = makeModel();
    QVERIFY(!model.isEmpty());
    // The model's parts, in their order, before anything is replaced.
    const ZipEntries before = unzipEntries(readFile(model), QStringLiteral("modelo"));
    auto doc = m_app->Documents().Open(model);
    QVERIFY(doc->Content().Find().Execute(QStringLiteral("#NOMBRE#"), QStringLiteral("ANA"), wdReplaceAll));
    // Save writes back to the model's own path.
    doc->Save();
    const ZipEntries after = unzipEntries(readFile(model), QStringLiteral("modelo"));
    QCOMPARE(after.size(), before.size());
    QStringList changed;
    // Parts are compared by position: the order and names of every part must survive the save.
    for (size_t i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].first, before[i].first);
        if (after[i].second != before[i].second)
            changed << after[i].first;
    }
    // Only three parts change: the main part, one header and one footer, each holding a tag.
    QCOMPARE(changed.size(), 3);
    QVERIFY(changed.contains(QStringLiteral("word/document.xml")));
    for (const QString &name : changed)
        QVERIFY2(QRegularExpression(QStringLiteral("^word/(document|header\\d*|footer\\d*)\\.xml$")).match(name).hasMatch(),
                 qPrintable(name));
    // The XML around the text is kept: the other tag and the table are still there.
    const QByteArray xml = entry(after, QStringLiteral("word/document.xml"));
    // Text and structure around the replaced tags remain: the other tag, the table, and the XML
    // declaration at the start.
    QVERIFY(xml.contains("#CURP#"));
    QVERIFY(xml.contains("<w:tbl>"));
    QVERIFY(xml.startsWith("<?xml"));
}

// Each copy is a new unnamed document holding the model as it stood: a change to the
// model or to one copy reaches neither the others nor the model's file.
void TestWordDocx::copiesOfModelAreIndependent()
{
    const QString model = makeModel();
    QVERIFY(!model.isEmpty());
    const QByteArray before = readFile(model);
    auto doc = m_app->Documents().Open(model);
    // Add with a document makes a copy; the copy has no name, so Save must throw until SaveAs
    // names it.
    auto first = m_app->Documents().Add(*doc);
    QVERIFY(first->FullName().isEmpty());
    QVERIFY_THROWS_EXCEPTION(Error, first->Save());
    // The new copy becomes the active document.
    QCOMPARE(m_app->ActiveDocument(), first);
    QVERIFY(first->Content().Find().Execute(QStringLiteral("#NOMBRE#"), QStringLiteral("ANA"), wdReplaceAll));
    // Replacing in the first copy leaves the model's own content still holding #NOMBRE#.
    QVERIFY(doc->Content().Find().Execute(QStringLiteral("#NOMBRE#")));
    QVERIFY(doc->Content().Find().Execute(QStringLiteral("#CURP#"), QStringLiteral("CURP1"), wdReplaceAll));
    doc->PageSetup().LeftMargin = 36;
    // The second copy is taken after the model's #CURP# and margin changed, so it must hold those
    // changes but none made to the model afterwards.
    auto second = m_app->Documents().Add(*doc);
    QVERIFY(doc->Content().Find().Execute(QStringLiteral("#NOMBRE#"), QStringLiteral("LUIS"), wdReplaceAll));
    QCOMPARE(first->Paragraphs().Item(2).text(), QStringLiteral("Otra #CURP# aquí"));
    QCOMPARE(second->Paragraphs().Item(1).text(), QStringLiteral("Nombre: #NOMBRE# fin"));
    QCOMPARE(second->Paragraphs().Item(2).text(), QStringLiteral("Otra CURP1 aquí"));
    QCOMPARE(second->PageSetup().LeftMargin, 36.0);

    const QString firstPath = m_dir.filePath(QStringLiteral("primero.docx"));
    const QString secondPath = m_dir.filePath(QStringLiteral("segundo.docx"));
    first->SaveAs(firstPath);
    second->SaveAs(secondPath);
    // Closing the model without saving must leave its file byte for byte as it was.
    doc->Close();
    QCOMPARE(readFile(model), before);
    PyResult r = runPython(QString::fromUtf8(kDumpDocx), {firstPath});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(jsonTexts(r.json["body"]), (QStringList{"Nombre: ANA fin", "Otra #CURP# aquí", "ANA\tANA"}));
    QCOMPARE(jsonTexts(r.json["header"]), QStringList{"Hdr ANA"});
    QCOMPARE(jsonTexts(r.json["footer"]), QStringList{"ANA pie"});
    r = runPython(QString::fromUtf8(kDumpDocx), {secondPath});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(jsonTexts(r.json["body"]), (QStringList{"Nombre: #NOMBRE# fin", "Otra CURP1 aquí", "#NOMBRE#\t#NOMBRE#"}));
    QCOMPARE(jsonTexts(r.json["header"]), QStringList{"Hdr #NOMBRE#"});
    // The margin set on the model before copying is in the copy's saved section.
    QCOMPARE(r.json["section"].toObject()["left"].toDouble(), 36.0);

    // A typed document copies as it would be saved: its text, to be searched.
    auto typed = typeSample();
    // A typed document copies into one that can be searched: the copy's text is replaced and the
    // typed original keeps its own.
    auto copy = m_app->Documents().Add(*typed);
    // "IMPORTE" matches "Importe" because matching ignores case.
    QVERIFY(copy->Content().Find().Execute(QStringLiteral("IMPORTE"), QStringLiteral("Total"), wdReplaceAll));
    QCOMPARE(copy->Paragraphs().Item(2).text(), QStringLiteral("Total:   $ 1,234.56"));
    QCOMPARE(typed->Paragraphs().Item(2).text(), QStringLiteral("Importe:   $ 1,234.56"));
    // The copy, now active, cannot be typed into, like an opened document.
    QVERIFY_THROWS_EXCEPTION(Error, m_app->Selection().TypeText(QStringLiteral("x")));
}

void TestWordDocx::notFoundLeavesDocumentUnchanged()
{
    const QString model = makeModel();
    QVERIFY(!model.isEmpty());
    const QByteArray before = readFile(model);
    auto doc = m_app->Documents().Open(model);
    // A tag that does not occur returns false and replaces nothing.
    QVERIFY(!doc->Content().Find().Execute(QStringLiteral("#NO ESTA#"), QStringLiteral("x"), wdReplaceAll));
    // A tag is not matched across a paragraph mark or a tab.
    QVERIFY(!doc->Content().Find().Execute(QStringLiteral("#NOMBRE##NOMBRE#"), QStringLiteral("x"), wdReplaceAll));
    // Replacements that found nothing leave the document unchanged in memory.
    QVERIFY(doc->Saved());
    doc->Close();
    // Close after failed finds must leave the file's bytes as they were.
    QCOMPARE(readFile(model), before);
}

void TestWordDocx::pageSetupOfOpenedDocument()
{
    const QString model = makeModel();
    QVERIFY(!model.isEmpty());
    auto doc = m_app->Documents().Open(model);
    PageSetup &ps = doc->PageSetup();
    QVERIFY(ps.PageWidth > 500); // python-docx's default page is Letter
    ps.LeftMargin = 36;
    // Landscape must swap the page's sides: the dump must then give a width of 792.
    ps.setOrientation(wdOrientLandscape);
    doc->Save();
    PyResult r = runPython(QString::fromUtf8(kDumpDocx), {model});
    QVERIFY2(r.ok, qPrintable(r.error));
    const QJsonObject s = r.json["section"].toObject();
    QCOMPARE(s["left"].toDouble(), 36.0);
    QCOMPARE(s["orientation"].toInt(), 1);
    QCOMPARE(s["width"].toDouble(), 792.0);
    // The header must survive saving with a changed page setup.
    QCOMPARE(jsonTexts(r.json["header"]), QStringList{"Hdr #NOMBRE#"});
}

void TestWordDocx::openedDocumentIsNotTyped()
{
    const QString model = makeModel();
    QVERIFY(!model.isEmpty());
    auto doc = m_app->Documents().Open(model);
    // Typing into a document read from a file throws, and so does setting paragraph formatting on
    // it.
    QVERIFY_THROWS_EXCEPTION(Error, m_app->Selection().TypeText(QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(Error, doc->Paragraphs().Format().setSpaceAfter(0));
    // The failed calls leave the document's text as it was.
    QCOMPARE(doc->Paragraphs().Item(2).text(), QStringLiteral("Otra #CURP# aquí"));
}

void TestWordDocx::openFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // part of the error text
    // Eight signature bytes followed by 504 zero bytes, 512 in all.
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + QByteArray(504, '\0'));
    QTest::newRow("old binary .doc") << ole << ".doc";
    // The expected texts are pieces of the Spanish message the library throws.
    QTest::newRow("plain text") << QByteArray("hola") << "no es un documento .docx";
    // A valid zip without any document parts.
    QTest::newRow("zip without a document")
        << zipEntries({{QStringLiteral("a.txt"), QByteArray("x")}}) << "no es un documento .docx";
    // A package relationship that points to word/document.xml, used by rows that do or do not
    // supply that part.
    const QByteArray rels("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                          "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
                          "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                          "Target=\"word/document.xml\"/></Relationships>");
    QTest::newRow("main part missing")
        << zipEntries({{QStringLiteral("_rels/.rels"), rels}}) << "no es un documento .docx";
    QTest::newRow("broken XML")
        << zipEntries({{QStringLiteral("_rels/.rels"), rels},
                       {QStringLiteral("word/document.xml"), QByteArray("<w:document><w:body>")}})
        << "dañado";
    // The first 40 bytes of a valid zip, which is cut off before its directory.
    QTest::newRow("truncated zip") << zipEntries({{QStringLiteral("_rels/.rels"), rels}}).left(40)
                                   << "no es un documento .docx";
    // No bytes: openFailures then writes no file, so Open meets a missing path.
    QTest::newRow("missing file") << QByteArray() << "No se pudo abrir";
    // Hostile packages: each is refused with the part named, before memory or stack run out.
    const QByteArray open("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
    const QByteArray close("</w:body></w:document>");
    // Builds a package with the relationship and the given main part.
    auto model = [&](const QByteArray &document) {
        return zipEntries({{QStringLiteral("_rels/.rels"), rels}, {QStringLiteral("word/document.xml"), document}});
    };
    // `levels` nested w:sdt elements around one empty paragraph.
    auto nested = [&](int levels) {
        return model(open + QByteArray("<w:sdt>").repeated(levels) + "<w:p/>" + QByteArray("</w:sdt>").repeated(levels) + close);
    };
    // Ten thousand levels pass the depth limit named in the message; the part is named in it as
    // well.
    QTest::newRow("10,000 nested elements") << nested(10000) << "word/document.xml: más de 256 niveles";
    // so repetitive that it is refused for its inflation before its depth
    QTest::newRow("100,000 nested elements") << nested(100000) << "word/document.xml";
    // Eight MiB of blanks deflate to very little, so the inflation ratio is refused before the
    // part is parsed.
    QTest::newRow("part inflating 1000 times")
        << model(open + QByteArray(8 * 1024 * 1024, ' ') + "<w:p/>" + close) << "word/document.xml se descomprime a más de 200 veces";
    // A tiny part whose headers claim 1 GiB must be refused by its stated size, before anything is
    // inflated.
    QTest::newRow("part claiming 1 GiB")
        << claimSize(model(open + "<w:p/>" + close), "word/document.xml", 1u << 30) << "word/document.xml se descomprime a más de 64 MB";
}

void TestWordDocx::openFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("modelo.doc"));
    // Every row shares this path, so a file left by an earlier row is removed first; the
    // missing-file row then really finds nothing.
    QFile::remove(path);
    if (!bytes.isEmpty())
        writeFile(path, bytes);
    // Open must throw Error; reaching QFAIL means the bad file was accepted.
    try {
        m_app->Documents().Open(path);
        QFAIL("opened");
    } catch (const Error &e) {
        // The description, not what(), must hold the expected text; the full description is
        // printed on failure.
        QVERIFY2(e.description().contains(message), qPrintable(e.description()));
    }
    // A failed open leaves no document in the collection.
    QCOMPARE(m_app->Documents().Count(), 0);
}

// Content controls and tables nest a few dozen levels in real models; 200 still read.
void TestWordDocx::deepModelWithinLimitsOpens()
{
    const QByteArray rels("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                          "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
                          "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                          "Target=\"word/document.xml\"/></Relationships>");
    // 200 nested w:sdt elements, within the depth limit that 10,000 levels break in openFailures.
    const QByteArray document = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                                + QByteArray("<w:sdt>").repeated(200) + "<w:p><w:r><w:t>Hola #NOMBRE#</w:t></w:r></w:p>"
                                + QByteArray("</w:sdt>").repeated(200) + "</w:body></w:document>";
    const QString path = m_dir.filePath(QStringLiteral("hondo.docx"));
    writeFile(path, zipEntries({{QStringLiteral("_rels/.rels"), rels}, {QStringLiteral("word/document.xml"), document}}));
    auto doc = m_app->Documents().Open(path);
    QVERIFY(doc->Content().Find().Execute(QStringLiteral("#NOMBRE#"), QStringLiteral("Ana"), wdReplaceAll));
    // The text at the bottom of the nesting must be found and replaced.
    QVERIFY(!doc->Content().Find().Execute(QStringLiteral("#NOMBRE#")));
}

void TestWordDocx::handOver()
{
    QStringList opened;
    // The opener is replaced for this test so no program is started; it records each path instead,
    // and the earlier opener is put back afterwards.
    DocumentOpener previous = setDocumentOpener([&](const QString &path) { opened << path; });
    auto doc = typeSample();
    const QString program = m_dir.filePath(QStringLiteral("programa"));
    const QString first = HandOverDocument(*doc, program, QStringLiteral("Constancias: 2024/Anual"));
    // Handing over twice within the same second makes the second file's name end in " (2)".
    const QString second = HandOverDocument(*doc, program, QStringLiteral("Constancias: 2024/Anual"));
    setDocumentOpener(previous);

    QCOMPARE(opened, (QStringList{first, second}));
    // The two hand-overs must produce two different files.
    QVERIFY(first != second);
    for (const QString &path : opened) {
        QFileInfo info(path);
        QVERIFY(info.exists());
        // Files go into a "Reportes" folder beside the program path.
        QCOMPARE(info.absolutePath(), QDir(program).filePath(QStringLiteral("Reportes")));
        // Named as the workbooks are: title, date and time "yyyy-MM-dd HH.mm.ss".
        QVERIFY2(QRegularExpression(QStringLiteral("^Constancias_ 2024_Anual \\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}( \\(2\\))?\\.docx$"))
                     .match(info.fileName()).hasMatch(), qPrintable(info.fileName()));
    }
    // The handed-over file is a complete document: it opens and keeps the sample's first
    // paragraph.
    auto back = m_app->Documents().Open(first);
    QCOMPARE(back->Paragraphs().Item(1).text(), QStringLiteral("TITULO SUBRAYADO"));
}

// A document that cannot be written whole is neither left empty under its name
// nor handed to the opener: the clerk gets the reason in Spanish instead.
void TestWordDocx::fullDiskHandsNothingOver()
{
    QStringList opened;
    // The recording opener is installed here too; an empty list then shows nothing was handed
    // over.
    DocumentOpener previous = setDocumentOpener([&](const QString &path) { opened << path; });
    auto doc = typeSample();
    const QString program = m_dir.filePath(QStringLiteral("lleno"));
    QString message;
    try {
        // The limit is held only inside the try block, so it has ended before the opener is
        // restored and the folder is checked.
        FileSizeLimit limit(512);
        HandOverDocument(*doc, program, QStringLiteral("Constancias"));
    } catch (const Error &e) {
        // what() gives the UTF-8 message, which must contain both expected Spanish phrases.
        message = QString::fromUtf8(e.what());
    }
    setDocumentOpener(previous);
    QVERIFY2(message.contains(QStringLiteral("No se pudo guardar el documento")) && message.contains(QStringLiteral("excede")),
             qPrintable(message));
    QCOMPARE(opened, QStringList());
    // Hidden files are listed too, so a temporary file left in Reportes would also fail the check.
    QCOMPARE(QDir(QDir(program).filePath(QStringLiteral("Reportes")))
                 .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// An abort answered while a big document is compressed cancels the compressing at its next
// piece: the call comes back a few beats after the stop, not once the whole is compressed.
void TestWordDocx::stopWhileCompressingCancelsIt()
{
    // 48 MB that do not compress: seconds of deflating, hundreds of beats of 10 ms.
    QByteArray noise(48 << 20, Qt::Uninitialized);
    // Fixed seed 7 keeps the data the same on every run; filled as 32-bit words, so the byte count
    // is divided by 4.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    int beats = 0;
    // The callback throws Stopped at its first beat, and each beat is counted, so the count shows
    // how often compression was checked after the stop.
    workpulse::install(
        [&beats] {
            ++beats;
            throw workpulse::Stopped();
        },
        0);
    bool stopped = false;
    try {
        // Stopped must come out of zipEntries itself, since nothing else is called inside the try.
        word::zipEntries({{QStringLiteral("word/document.xml"), noise}});
    } catch (const workpulse::Stopped &) {
        stopped = true;
    }
    // Uninstalled before the checks, so a failing QVERIFY cannot leave the throwing callback
    // installed for later tests.
    workpulse::uninstall();
    QVERIFY(stopped);
    // At most 25 beats, so compression ended soon after the stop rather than after deflating all
    // 48 MB.
    QVERIFY2(beats <= 25, qPrintable(QString::number(beats)));
}

// Runs the tests without a GUI application.
VIRELDO_TEST_GUILESS_MAIN(TestWordDocx)
#include "tst_word_docx.moc"
