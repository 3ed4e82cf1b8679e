// Every report of the floor list, run on the small demo twice: with the stand-in giving rows as
// SQLite gives them, and with unordered rows and the ties of every ORDER BY in another order
// (TestRowOrder::setReversedOrder), as a server may give them. The server promises no order
// the statement does not ask for, so a report must write the same in both: every cell's value,
// formula result, note and the format that carries meaning; other files byte for byte; Word
// documents their text; what the run told the clerk.
//
//   tests_bothorders tst_bothorders                      every report
//   tests_bothorders tst_bothorders sameOutputs:rep514   one report, by its name in the list

#include "FloorReports.h"
#include "RawWorkbook.h"
#include "StatementReplay.h"
#include "TieOrder.h"

#include "DemoGenerator.h"
#include "Globals.h"
#include "SqliteDriver.h"
#include "UiTestHooks.h"
#include "ZipArchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace floorbench;

namespace {

struct Output
{
    QString workbook;
    QString file;            // a file besides it, a Word document, or a folder of documents
    QStringList told;        // the messages shown, in order
};

// The run's moment in a text (a header's "Fecha: ... 10:42:07"): the same in both runs only
// when they fall in the same second.
QString withoutClock(const QString &text)
{
    static const QRegularExpression clock(QStringLiteral("\\b\\d{1,2}:\\d{2}(:\\d{2})?( ?[ap]\\.? ?m\\.?)?"),
                                          QRegularExpression::CaseInsensitiveOption);
    return QString(text).replace(clock, QStringLiteral("hh:mm"));
}

QString cellName(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// A cell as the clerk reads it: its value (a formula's result), and the number format, bold,
// italic and fill that carry meaning.
QString cellText(const RawWorkbook &book, const RawCell &c)
{
    QString value;
    switch (c.kind) {
    case RawCell::Kind::Blank:
        value = QString();
        break;
    case RawCell::Kind::Number:
        value = QString::number(c.number, 'g', 15);
        break;
    case RawCell::Kind::Bool:
        value = c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    case RawCell::Kind::Text:
        value = QString::fromStdString(c.text);
        break;
    case RawCell::Kind::Formula:
        value = c.cached == RawCell::Cached::Number ? QString::number(c.number, 'g', 15) : QString::fromStdString(c.text);
        break;
    }
    QString format;
    if (c.xf >= 0 && size_t(c.xf) < book.formats.size()) {
        const RawFormat &f = book.formats[size_t(c.xf)];
        format = QStringLiteral(" [%1/%2%3%4 fill %5 %6]")
                     .arg(QString::fromStdString(f.numFormat))
                     .arg(f.numFormatIndex)
                     .arg(f.bold ? QStringLiteral(" bold") : QString())
                     .arg(f.italic ? QStringLiteral(" italic") : QString())
                     .arg(f.pattern)
                     .arg(f.fgColor);
    }
    return withoutClock(value) + format;
}

// The differences between two workbooks, at most a few dozen, each naming its sheet and cell.
QStringList workbookDifferences(const QString &a, const QString &b)
{
    const RawWorkbook x = readRawWorkbook(a), y = readRawWorkbook(b);
    QStringList out;
    if (x.sheets.size() != y.sheets.size())
        return {QStringLiteral("sheets: %1 against %2").arg(x.sheets.size()).arg(y.sheets.size())};
    for (size_t s = 0; s < x.sheets.size() && out.size() < 40; ++s) {
        const RawSheet &p = x.sheets[s], &q = y.sheets[s];
        const QString sheet = QString::fromStdString(p.name);
        if (p.name != q.name)
            out << QStringLiteral("sheet %1 named %2").arg(sheet, QString::fromStdString(q.name));
        std::map<std::pair<int, int>, QString> cells;
        for (const RawCell &c : p.cells)
            cells[{c.row, c.col}] = cellText(x, c);
        std::map<std::pair<int, int>, QString> other;
        for (const RawCell &c : q.cells)
            other[{c.row, c.col}] = cellText(y, c);
        // What differs between one order's texts by cell and the other's; `what` names the kind.
        const auto differences = [&](const std::map<std::pair<int, int>, QString> &mine,
                                     const std::map<std::pair<int, int>, QString> &theirs, const QString &what) {
            for (const auto &[at, text] : mine) {
                const auto it = theirs.find(at);
                const QString there = it == theirs.end() ? QStringLiteral("(none)") : it->second;
                if (there != text && out.size() < 40)
                    out << QStringLiteral("%1!%2%3: %4 | reversed: %5").arg(sheet, cellName(at.first, at.second), what, text, there);
            }
            for (const auto &[at, text] : theirs)
                if (!mine.count(at) && out.size() < 40)
                    out << QStringLiteral("%1!%2%3: (none) | reversed: %4").arg(sheet, cellName(at.first, at.second), what, text);
        };
        differences(cells, other, QString());
        // A note lists what a cell adds up (the movements of a total, the employees of a group):
        // its lines come in the order the report wrote them.
        std::map<std::pair<int, int>, QString> notes, otherNotes;
        for (const RawComment &n : p.comments)
            notes[{n.row, n.col}] = withoutClock(QString::fromStdString(n.text));
        for (const RawComment &n : q.comments)
            otherNotes[{n.row, n.col}] = withoutClock(QString::fromStdString(n.text));
        differences(notes, otherNotes, QStringLiteral(" note"));
        QStringList m1, m2;
        for (const RawMerge &m : p.merges)
            m1 << QStringLiteral("%1:%2").arg(cellName(m.r1, m.c1), cellName(m.r2, m.c2));
        for (const RawMerge &m : q.merges)
            m2 << QStringLiteral("%1:%2").arg(cellName(m.r1, m.c1), cellName(m.r2, m.c2));
        m1.sort();
        m2.sort();
        if (m1 != m2)
            out << QStringLiteral("%1 merges: %2 | reversed: %3").arg(sheet, m1.join(u' '), m2.join(u' '));
    }
    return out;
}

// The text of a Word document, a paragraph a line.
QStringList documentText(const QString &path)
{
    const auto zip = files::ZipArchive::openFile(path, files::documentZipLimits());
    if (!zip)
        return {QStringLiteral("(no document: %1)").arg(path)};
    QStringList lines;
    for (qint64 i = 0; i < zip->count(); ++i) {
        const QString name = zip->name(i);
        if (!name.startsWith(QLatin1String("word/")) || !name.endsWith(QLatin1String(".xml")) || name.contains(u'_'))
            continue;
        QByteArray xml;
        QString why;
        if (!zip->read(i, xml, why))
            return {why};
        static const QRegularExpression paragraph(QStringLiteral("</w:p>"));
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        for (QString p : QString::fromUtf8(xml).split(paragraph))
            lines << name + QStringLiteral(": ") + withoutClock(p.replace(tag, QString()));
    }
    return lines;
}

QStringList lineDifferences(const QStringList &a, const QStringList &b, const QString &what)
{
    QStringList out;
    if (a.size() != b.size())
        out << QStringLiteral("%1: %2 lines | reversed: %3").arg(what).arg(a.size()).arg(b.size());
    for (qsizetype i = 0; i < qMin(a.size(), b.size()) && out.size() < 20; ++i)
        if (a[i] != b[i])
            out << QStringLiteral("%1 line %2: %3 | reversed: %4").arg(what).arg(i + 1).arg(a[i].left(200), b[i].left(200));
    return out;
}

QStringList fileDifferences(const QString &a, const QString &b)
{
    if (QFileInfo(a).isDir()) {
        // A file named after the moment of its run (the run's log, _20261215_224324.txt) is
        // matched by the rest of its name.
        static const QRegularExpression moment(QStringLiteral("\\d{8}_\\d{6}"));
        const auto byName = [](const QString &folder) {
            std::map<QString, QString> files;
            for (const QString &n : QDir(folder).entryList(QDir::Files, QDir::Name))
                files[QString(n).replace(moment, QStringLiteral("yyyymmdd_hhmmss"))] = QDir(folder).filePath(n);
            return files;
        };
        const std::map<QString, QString> names = byName(a), others = byName(b);
        QStringList out;
        for (const auto &[n, path] : names) {
            const auto it = others.find(n);
            if (it == others.end())
                out << QStringLiteral("%1 saved only in the normal order").arg(n);
            else
                out += fileDifferences(path, it->second);
        }
        for (const auto &[n, path] : others)
            if (!names.count(n))
                out << QStringLiteral("%1 saved only in the reversed order").arg(n);
        return out;
    }
    if (a.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive))
        return lineDifferences(documentText(a), documentText(b), QFileInfo(a).fileName());
    if (a.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return workbookDifferences(a, b);
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read %1 or %2").arg(a, b)};
    return lineDifferences(QString::fromLatin1(fa.readAll()).split(u'\n'), QString::fromLatin1(fb.readAll()).split(u'\n'),
                           QFileInfo(a).fileName());
}

} // namespace

class TestBothOrders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameOutputs_data();
    void sameOutputs();
    void cleanupTestCase();

private:
    Output runIn(const FloorReport &report, bool reversed);

    QTemporaryDir m_dir;
    QString m_demo;
    bool m_switch = false;
};

void TestBothOrders::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_switch = sql::TestRowOrder::reversedOrder();
    m_demo = m_dir.filePath(QStringLiteral("demo"));
    QDir().mkpath(m_demo);
    // The small demo, made as the floor list expects it whatever the day (card holders hired on
    // the day of its working periods).
    demo::generateDemo({.folder = m_demo, .big = false, .seed = 1, .cardHiresOn = demo::demoinfo::workingDay()});
    UiTestHooks::enable();
}

void TestBothOrders::cleanupTestCase() { sql::TestRowOrder::setReversedOrder(m_switch); }

void TestBothOrders::sameOutputs_data()
{
    QTest::addColumn<int>("index");
    const QVector<FloorReport> &reports = floorReports();
    for (int i = 0; i < reports.size(); ++i)
        QTest::newRow(qPrintable(reports[i].name)) << i;
}

Output TestBothOrders::runIn(const FloorReport &report, bool reversed)
{
    const QString root = m_dir.filePath(report.name + (reversed ? QStringLiteral("-reversed") : QStringLiteral("-normal")));
    QDir(root).removeRecursively();
    const QString folder = QDir(root).filePath(QStringLiteral("data"));
    const QString work = QDir(root).filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    copyStandIn(m_demo, folder);
    sql::TestRowOrder::setReversedOrder(reversed);
    UiTestHooks::reset();
    gBitacoText.clear();
    const ReportOutcome out = runReport(report, folder, work, [](bool) {});
    sql::TestRowOrder::setReversedOrder(m_switch);
    Output o{out.workbook, out.file, {}};
    for (const UiTestHooks::ShownBox &box : UiTestHooks::shownBoxes())
        o.told << withoutClock(box.text);
    if (!gBitacoText.isEmpty())
        o.told << withoutClock(gBitacoText);
    return o;
}

void TestBothOrders::sameOutputs()
{
    // Both orders are set here whatever the pass: the suite's second pass would run it the same.
    if (m_switch)
        QSKIP("runs in the suite's first pass");
    QFETCH(int, index);
    const FloorReport &report = floorReports()[index];
    QElapsedTimer clock;
    clock.start();
    const Output normal = runIn(report, false);
    const Output reversed = runIn(report, true);
    QVERIFY2(!normal.workbook.isEmpty() || !normal.file.isEmpty() || report.databaseOnly,
             qPrintable(QStringLiteral("no output: ") + normal.told.join(QStringLiteral(" / "))));
    QStringList differences = lineDifferences(normal.told, reversed.told, QStringLiteral("mensajes"));
    if (normal.workbook.isEmpty() != reversed.workbook.isEmpty())
        differences << QStringLiteral("workbook: %1 | reversed: %2").arg(normal.workbook, reversed.workbook);
    else if (!normal.workbook.isEmpty())
        differences += workbookDifferences(normal.workbook, reversed.workbook);
    if (normal.file.isEmpty() != reversed.file.isEmpty())
        differences << QStringLiteral("file: %1 | reversed: %2").arg(normal.file, reversed.file);
    else if (!normal.file.isEmpty())
        differences += fileDifferences(normal.file, reversed.file);
    qInfo("%s: both orders in %.1f s", qPrintable(report.name), clock.elapsed() / 1000.0);
    for (const QString &d : differences)
        qWarning("%s", qPrintable(d));
    QVERIFY2(differences.isEmpty(), qPrintable(QStringLiteral("%1 differences").arg(differences.size())));
    QDir(m_dir.filePath(report.name + QStringLiteral("-normal"))).removeRecursively();
    QDir(m_dir.filePath(report.name + QStringLiteral("-reversed"))).removeRecursively();
}

VIRELDO_TEST_MAIN(TestBothOrders)
#include "tst_bothorders.moc"
