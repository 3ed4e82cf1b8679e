// The concept movements sheet's pieces that need no window: the column map,
// the texts composed for a row, the negative-parts note, the receipt states
// and the defaults file.

#include <QTest>

#include "Rep201Layout.h"

#include <QFile>
#include <QTemporaryDir>

using namespace rep201;

// Covers the sheet layout through free functions only, so no window or database is opened.
class TestRep201Layout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columnMap_data();
    void columnMap();
    void conceptTexts();
    void composedIdentifiers();
    void paymentColumn();
    void negativePartsNote();
    void receiptStatesAndTypes();
    void defaultsFile();
};

namespace {
// The titles in sheet order for a column map (kinds 9-16 as "X<kind>").
QStringList titlesOf(const ColumnMap &map, int conceptCount)
{
    // Two fixed columns, then one C<i> per concept, in the same order BuildColumnMap is expected
    // to lay them out.
    QStringList t{QStringLiteral("Cod"), QStringLiteral("Empleado")};
    for (int i = 1; i <= conceptCount; ++i)
        t << QStringLiteral("C%1").arg(i);
    // Total is added only when there is more than one concept.
    if (conceptCount > 1)
        t << QStringLiteral("Total");
    // A QMap keyed by column number gives the kinds in sheet order, whatever their kind numbers
    // are.
    QMap<int, QString> byColumn;
    for (int k = 1; k <= kColumnKinds; ++k)
        if (map[k]) {
            const QString title = QString::fromUtf8(ColumnKindAt(k).title);
            byColumn[map[k]] = title.isEmpty() ? QStringLiteral("X%1").arg(k) : title;
        }
    // No gaps: the kinds follow the fixed columns one by one.
    int expected = int(t.size()) + 1;
    // Columns are 1-based: with one concept the fixed titles are Cod, Empleado and C1, so the
    // first kind must sit in column 4.
    for (auto it = byColumn.cbegin(); it != byColumn.cend(); ++it, ++expected) {
        if (it.key() != expected)
            return {QStringLiteral("gap before column %1").arg(it.key())};
        t << it.value();
    }
    return t;
}
OptionalFlags flags(std::initializer_list<int> ticked)
{
    // Value-initialisation leaves every field unticked; fields are indexed from 1, as ticked()
    // reads them.
    OptionalFlags f{};
    for (int i : ticked)
        f[i] = true;
    return f;
}
} // namespace

void TestRep201Layout::columnMap_data()
{
    QTest::addColumn<int>("concepts");
    QTest::addColumn<bool>("netOnly");
    QTest::addColumn<bool>("signature");
    QTest::addColumn<QList<int>>("optional");
    QTest::addColumn<bool>("singleNet");
    QTest::addColumn<QString>("titles");

    // Cuenta Elect, Edo and Fec_Edo follow the concepts in every row.
    QTest::newRow("one concept, nothing optional")
        << 1 << false << false << QList<int>{} << false << "Cod|Empleado|C1|Cuenta Elect|Edo|Fec_Edo";
    QTest::newRow("three concepts: Total after them")
        << 3 << false << false << QList<int>{} << false << "Cod|Empleado|C1|C2|C3|Total|Cuenta Elect|Edo|Fec_Edo";
    // The net concept alone adds the three payment columns and Banco; with a signature and a
    // single period, Firma and the receipt columns follow.
    QTest::newRow("net alone, one period, signature")
        << 1 << true << true << QList<int>{} << true
        << "Cod|Empleado|C1|Efectivo|Cheque|Transfer|Cuenta Elect|Edo|Fec_Edo|Banco|Firma|Estatus Sobre-Recibo|"
           "Tipo Documento|UUID|Fecha y Hora de Emisión|Ver Compro|Ver Comple";
    QTest::newRow("net alone, several periods: no receipts")
        << 1 << true << false << QList<int>{} << false
        << "Cod|Empleado|C1|Efectivo|Cheque|Transfer|Cuenta Elect|Edo|Fec_Edo|Banco";
    // The fields are ticked out of order, yet the titles come out in one fixed order, so the order
    // of ticking has no effect.
    QTest::newRow("optional fields in list order")
        << 2 << false << false << QList<int>{16, 1, 8, 9, 12} << false
        << "Cod|Empleado|C1|C2|Total|Cuenta Elect|Edo|Fec_Edo|X9|X16|Tip Pago|RFC|Ape Materno";
}

void TestRep201Layout::columnMap()
{
    QFETCH(int, concepts);
    QFETCH(bool, netOnly);
    QFETCH(bool, signature);
    QFETCH(QList<int>, optional);
    QFETCH(bool, singleNet);
    QFETCH(QString, titles);
    OptionalFlags f{};
    for (int i : optional)
        f[i] = true;
    // The boolean arguments go in the order of the data columns: net alone, signature, single
    // period.
    const ColumnMap map = BuildColumnMap(concepts, netOnly, signature, f, singleNet);
    QCOMPARE(titlesOf(map, concepts).join(QLatin1Char('|')), titles);
}

void TestRep201Layout::conceptTexts()
{
    // The combo shows the number in four characters, a blank and the description.
    QCOMPARE(ConceptComboText(0, QStringLiteral(" Neto ")), QStringLiteral("0    Neto"));
    QCOMPARE(ConceptComboText(12, QStringLiteral("Horas extra")), QStringLiteral("12   Horas extra"));
    // The item is a blank, the sign, a blank, the type letter, a blank and the combo text.
    const QString net = ConceptItemText(QLatin1Char('+'), QLatin1Char('P'), ConceptComboText(0, QStringLiteral("Neto")));
    QCOMPARE(net, QStringLiteral(" + P 0    Neto"));
    // Characters 3 to 7 hold the type letter, a blank and the padded number.
    QCOMPARE(net.mid(3, 5), QStringLiteral("P 0  "));
    // Only a single item that is concept 0 with letter P counts as the net alone; D 0 does not,
    // and neither does a list of two.
    QVERIFY(IsNetOnly({net}));
    const QString isr = ConceptItemText(QLatin1Char('-'), QLatin1Char('D'), ConceptComboText(0, QStringLiteral("ISR")));
    QVERIFY(!IsNetOnly({isr}));
    QVERIFY(!IsNetOnly({net, net}));
    // The column title drops the sign.
    QCOMPARE(ConceptColumnTitle(net), QStringLiteral(" P 0  Neto"));
    QCOMPARE(ConceptColumnTitle(ConceptItemText(QLatin1Char('-'), QLatin1Char('D'), ConceptComboText(45, QStringLiteral("ISR")))),
             QStringLiteral(" D 45  ISR"));
}

void TestRep201Layout::composedIdentifiers()
{
    const QDate born(1990, 5, 17);
    // Built from four letters, the birth date as yyMMdd and the suffix; three letters are padded
    // with one blank.
    QCOMPARE(ComposeRfc(QStringLiteral("PELA"), born, QStringLiteral("AB1")), QStringLiteral("PELA900517AB1"));
    QCOMPARE(ComposeRfc(QStringLiteral("PEL"), born, QStringLiteral("AB1")), QStringLiteral("PEL 900517AB1"));
    QCOMPARE(ComposeCurp(QStringLiteral("PELA"), born, QStringLiteral("HJCRRN09")), QStringLiteral("PELA900517HJCRRN09"));
    // A short suffix still gives 18 characters: 4 + 6 + 3 is 13, and the CURP is padded to 18.
    QCOMPARE(ComposeCurp(QStringLiteral("PELA"), born, QStringLiteral("HJC")).size(), 18);
    // A 12-character RFC, or a 13th character O or L, is marked.
    const struct { const char *rfc; bool marked; } cases[] = {
        {"PELA900517AB1", false}, {"PELA900517AB", true}, {"PELA900517ABO", true}, {"PELA900517ABl", true},
        {"PELA900517AB0", false}};
    for (const auto &c : cases)
        QVERIFY2(RfcNeedsMark(QString::fromLatin1(c.rfc)) == c.marked, c.rfc);
}

void TestRep201Layout::paymentColumn()
{
    // SAT payment forms: 01 cash, 02 cheque, 03 transfer, 04 credit card, 28 debit card.
    const struct { const char *form; int column; } cases[] = {
        {"01", 0}, {"99", 0}, {"", 0}, {"02", 1}, {"03", 2}, {" 04 ", 2}, {"28", 2}, {"5", 0}};
    for (const auto &c : cases)
        QVERIFY2(PaymentColumn(QString::fromLatin1(c.form)) == c.column, c.form);
}

void TestRep201Layout::negativePartsNote()
{
    NegativeParts p3;
    p3.period = 3;
    // The positive part 2 of period 3 is left out of the note.
    p3.parts[2] = Currency::fromUnits(-50);
    p3.parts[1] = Currency::fromUnits(150);
    NegativeParts p5;
    p5.period = 5;
    p5.parts[1] = *Currency::parse(u"-12.5");
    p5.parts[3] = *Currency::parse(u"-1234.56");
    // Lines are joined with CRLF and have no trailing one; amounts use two decimals and a
    // thousands separator.
    p5.parts[4] = *Currency::parse(u"-0.004");   // rounds to 0.00: not negative
    QCOMPARE(NegativePartsNote({p3, p5}),
             QStringLiteral("Per #3\r\n  Imp2 -50.00\r\nPer #5\r\n  Imp1 -12.50\r\n  Imp3 -1,234.56"));
    // Two rows of one period share its heading.
    NegativeParts again = p3;
    // The same period again in the next row adds its line under the heading already written.
    again.parts[2] = Currency::fromUnits(-1);
    QCOMPARE(NegativePartsNote({p3, again}), QStringLiteral("Per #3\r\n  Imp2 -50.00\r\n  Imp2 -1.00"));
}

void TestRep201Layout::receiptStatesAndTypes()
{
    // Stored 0 to 5 each have a name and a colour. 99 reads as Cancelación en Proceso, while 6 and
    // -1 read as No Aplica.
    const struct { qint64 stored; const char *name; int colour; } states[] = {
        {0, "No Aplica", 3}, {1, "Sin Timbrar", 45}, {2, "Timbre Pendiente", 36}, {3, "Timbrado", 10},
        {4, "Cancelado", 17}, {5, "Cancelación en Proceso", 9}, {99, "Cancelación en Proceso", 9},
        {6, "No Aplica", 3}, {-1, "No Aplica", 3}};
    for (const auto &s : states) {
        const int e = ReceiptState(s.stored);
        QCOMPARE(ReceiptStateName(e), QString::fromUtf8(s.name));
        QCOMPARE(ReceiptStateColour(e), s.colour);
    }
    QCOMPARE(ReceiptTypeName(ReceiptType(0)), QStringLiteral("Pago Normal"));
    QCOMPARE(ReceiptTypeName(ReceiptType(3)), QStringLiteral("Extraordinario"));
    QCOMPARE(ReceiptTypeName(ReceiptType(7)), QStringLiteral("Finiquito Indemn Per ExtO"));
    // Types 8 and 12 have no name.
    QCOMPARE(ReceiptTypeName(ReceiptType(8)), QString());
    QCOMPARE(ReceiptTypeName(ReceiptType(12)), QString());
    // A negative stored type becomes 8, which has no name.
    QCOMPARE(ReceiptType(-3), 8);
}

void TestRep201Layout::defaultsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Defs_201.Key"));
    auto write = [&path](const QByteArray &bytes) {
        QFile f(path);
        // A QVERIFY inside the lambda returns from the lambda only, not from the test, so the test
        // goes on after a failed open.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    auto ticked = [](const OptionalFlags &f) {
        // Writes one '1' or '0' per field from 1 to kOptionalFields, sixteen in all.
        QString s;
        for (int i = 1; i <= kOptionalFields; ++i)
            s += f[i] ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    // No file: nothing ticked.
    QCOMPARE(ticked(ReadDefaults(path)), QString(16, QLatin1Char('0')));
    // The ticks sit on the third line after two empty ones. Surrounding blanks are trimmed,
    // anything past sixteen is dropped, and any character but '1' counts as unticked, so "1x2111"
    // ticks fields 1, 4, 5 and 6. Ticks on the second line are not read.
    const struct { const char *file; const char *ticks; } cases[] = {
        {"\r\n\r\n1010\r\n", "1010000000000000"},
        {"\r\n\r\n  1010  \r\n", "1010000000000000"},
        {"\r\n\r\n11111111111111111111\r\n", "1111111111111111"},
        {"\r\n\r\n1x2111\r\n", "1001110000000000"},
        {"\r\n1111\r\n", "0000000000000000"},
    };
    for (const auto &c : cases) {
        write(c.file);
        QCOMPARE(ticked(ReadDefaults(path)), QString::fromLatin1(c.ticks));
    }
    // Writes two empty lines, then sixteen digits and a CRLF.
    WriteDefaults(path, flags({1, 16}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\r\n\r\n1000000000000001\r\n"));
}

VIRELDO_TEST_GUILESS_MAIN(TestRep201Layout)
#include "tst_rep201_layout.moc"
