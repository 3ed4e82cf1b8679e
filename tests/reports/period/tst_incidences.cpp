// Where an incidence is summed, hours written h.mm made decimal, and which
// employees without incidences the "Todos" choice lists.

#include <QTest>

#include "Incidences.h"

using namespace incidences;

class TestIncidences : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void column();
    void hours();
    void titles();
    void listedWithoutIncidences();
};

// The cases show the rules. The mnemonic is trimmed, upper-cased and cut to four characters. The
// kind is upper-cased but not trimmed. Anything unmatched goes to 10 for kind "D" and to 15
// otherwise. For example, "INCAP" becomes "INCA", which is not a key, so with "D" it lands in 10.
// "FAL" with "D " (trailing space) is not "D", so it lands in 15.
void TestIncidences::column()
{
    // Columns: 1 ATRB, 2 ATRY, 3 CAST, 4 ENFG, 5 FINJ, 6 INC, 7 MAT, 8 PCS, 9 PSS, 10 OtDias,
    // 11 VAC, 12 RET, 13 HE Dob, 14 OtHE, 15 OtHoras.
    const struct { const char *mnemonic; const char *kind; int column; } cases[] = {
        {"ATRB", "D", 1}, {"ATRY", "D", 2}, {"CAST", "D", 3}, {"ENFG", "D", 4}, {"FINJ", "D", 5},
        {"INC", "D", 6}, {"MAT", "D", 7}, {"PCS", "D", 8}, {"PSS", "D", 9}, {"VAC", "D", 11},
        {"RET", "H", 12}, {"HE2", "H", 13},
        {"ATRBX", "D", 1},       // cut to four characters
        {"INCAP", "D", 10},      // INCA matches nothing: a day kind
        {"inc", "D", 6},         // upper-cased
        {" VAC ", "D", 11},      // trimmed
        {"R", "H", 12},          // a late arrival counts as RET
        {"HE1", "H", 14}, {"HE3", "H", 14}, {"HE4", "H", 14}, {"HE5", "H", 14},
        {"HE6", "H", 15}, {"HE6", "D", 10},
        {"FAL", "d", 10},        // the kind upper-cased
        {"FAL", "D ", 15},       // but not trimmed
        {"****", "D", 10},       // the placeholder key of column 10 is reached by kind only
        {"", "H", 15},
    };
    // The failure message names mnemonic/kind, so a failing row of the table can be told apart.
    for (const auto &c : cases)
        QVERIFY2(IncidenceColumn(QString::fromLatin1(c.mnemonic), QString::fromLatin1(c.kind)) == c.column,
                 qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(c.mnemonic), QLatin1String(c.kind))));
}

// The part after the point is read as minutes: 3.59 gives 3 + 59/60 = 3.98333, shown as 3.9833.
// 0.0003 gives 0.03/60 = 0.0005.
void TestIncidences::hours()
{
    // h.mm: the decimals are minutes.
    const struct { const char *in; const char *out; } cases[] = {
        {"3.59", "3.9833"}, {"2.30", "2.5000"}, {"1.45", "1.7500"}, {"0.15", "0.2500"}, {"4", "4.0000"},
        {"0.01", "0.0167"}, {"0.03", "0.0500"}, {"0.0003", "0.0005"}};
    // The parse result is dereferenced directly, so every input in the table must be a string
    // Currency::parse accepts.
    for (const auto &c : cases)
        QCOMPARE(HoursValue(*Currency::parse(QString::fromLatin1(c.in))).toString(4), QString::fromLatin1(c.out));
    // Day columns keep their value; hour columns 13-15 are converted.
    const Currency v = *Currency::parse(u"1.5");
    // Column 10 is a day column, so 1.5 stays 1.50 instead of becoming 1 + 50/60.
    QCOMPARE(ColumnValue(10, v).toString(2), QStringLiteral("1.50"));
    QCOMPARE(ColumnValue(13, *Currency::parse(u"3.59")).toString(4), QStringLiteral("3.9833"));
    QCOMPARE(ColumnValue(15, *Currency::parse(u"1.45")).toString(4), QStringLiteral("1.7500"));
}

// Title c is placed at sheet column c. Incidence column k therefore appears under title k + 2, the
// offset the period demo test uses when reading the sheet. The TOT title keeps its two leading
// spaces.
void TestIncidences::titles()
{
    QStringList t;
    for (int c = 1; c <= 23; ++c)
        t << ColumnTitle(c);
    QCOMPARE(t.join(QLatin1Char('|')),
             QStringLiteral("Cod|Empleado|ATRB|ATRY|CAST|ENFG|FINJ|INC|MAT|PCS|PSS|OtDias|VAC|RET|HE Dob|OtHE|OtHoras|  TOT|"
                            "Sdo Diario|Importe|Fec_Alta|Fec_Status|Status"));
}

void TestIncidences::listedWithoutIncidences()
{
    // First day of the report range; the leave cases are placed on, one day after and before this
    // date.
    const QDate start(2025, 3, 1);
    // Builds a history from key/date pairs. Every case lists its moves newest first.
    auto moves = [](std::initializer_list<std::pair<const char *, QDate>> list) {
        QList<HistoryMove> m;
        for (const auto &[key, date] : list)
            m << HistoryMove{QString::fromLatin1(key), date};
        return m;
    };
    // The cases show the rules. An empty history is never listed. "A", "R" and an empty key count
    // as hires. A leave on or before the start is not listed, but a leave after it is. A leave
    // inside the range is listed only when an older hire exists; a hire dated on the leave day
    // itself does not count.
    const struct {
        const char *name;
        QList<HistoryMove> history;
        const char *status;
        QDate statusDate;
        bool listed;
    } cases[] = {
        {"no history", {}, "A", QDate(2020, 1, 1), false},
        {"hired", moves({{"A", QDate(2020, 1, 1)}}), "A", QDate(2020, 1, 1), true},
        {"re-entered", moves({{"R", QDate(2024, 1, 1)}, {"B", QDate(2023, 1, 1)}, {"A", QDate(2020, 1, 1)}}), "R",
         QDate(2024, 1, 1), true},
        {"empty key counts as a hire", moves({{"", QDate(2020, 1, 1)}}), "A", QDate(2020, 1, 1), true},
        {"left on the first day", moves({{"B", start}, {"A", QDate(2020, 1, 1)}}), "B", start, false},
        {"left one day later", moves({{"B", start.addDays(1)}, {"A", QDate(2020, 1, 1)}}), "B", start.addDays(1), true},
        {"left before the range", moves({{"B", QDate(2025, 1, 31)}, {"A", QDate(2020, 1, 1)}}), "B", QDate(2025, 1, 31),
         false},
        {"left in range, no hire before", moves({{"B", QDate(2025, 3, 10)}}), "B", QDate(2025, 3, 10), false},
        {"hire dated as the own leave is passed over",
         moves({{"A", QDate(2025, 3, 10)}, {"R", QDate(2024, 5, 1)}}), "B", QDate(2025, 3, 10), true},
        {"hire dated as the own leave, nothing older", moves({{"A", QDate(2025, 3, 10)}}), "B", QDate(2025, 3, 10),
         false},
    };
    // Each case passes its status and status date separately from the history, and the case name
    // is the failure message.
    for (const auto &c : cases)
        QVERIFY2(ListedWithoutIncidences(c.history, QString::fromLatin1(c.status), c.statusDate, start) == c.listed,
                 c.name);
}

// Only pure functions are tested, so the GUILESS main macro is enough.
VIRELDO_TEST_GUILESS_MAIN(TestIncidences)
#include "tst_incidences.moc"
