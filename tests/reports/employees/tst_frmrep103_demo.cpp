// The anniversary report on the generated demo company for a cut-off of 2026, as a clerk
// runs it: the sheet's title carries that year's minimum wages and the IMSS cap of 25 UMA.

#include "DemoCompany.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_103.h"

#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

class TestFrmRep103Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        OpenDemoCompany(m_dir.path());
    }
    void cleanupTestCase() { gCnn.Close(); }
    void cutOffOf2026_data();
    void cutOffOf2026();

private:
    QTemporaryDir m_dir;
};

void TestFrmRep103Demo::cutOffOf2026_data()
{
    QTest::addColumn<QDate>("cutOff");
    QTest::addColumn<QString>("capText");
    // 25 times the UMA of the day: 113.14 until 31 January 2026, 117.31 from 1 February (INEGI).
    QTest::newRow("January, the UMA of 2025") << QDate(2026, 1, 15) << QStringLiteral("Tope IMSS 25 UMA ($2,828.50)");
    QTest::newRow("June, the UMA of 2026") << QDate(2026, 6, 30) << QStringLiteral("Tope IMSS 25 UMA ($2,932.75)");
}

void TestFrmRep103Demo::cutOffOf2026()
{
    QFETCH(QDate, cutOff);
    QFETCH(QString, capText);
    WorkbookProbe probe;

    UiHookScope hooks;
    frmRep_103 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(window.optTodosAniv[0]->isChecked());
    QVERIFY(w.focus(QStringLiteral("dtpFecha")));
    QTest::keyClicks(QApplication::focusWidget(), cutOff.toString(window.dtpFecha->displayFormat()));
    QVERIFY(w.key(Qt::Key_Tab));
    QCOMPARE(window.dtpFecha->date(), cutOff);
    QVERIFY(probe.run(w));
    QString said;
    for (const UiTestHooks::ShownWindow &shown : hooks.windows())
        said += shown.title + QLatin1Char(' ') + QStringList(shown.controls.values()).join(' ');
    QVERIFY2(probe.handedOver.size() == 1, qPrintable(said));

    QString title;
    for (int row = 1; row <= 4 && title.isEmpty(); ++row)
        if (probe.text(row, 1).contains(QStringLiteral("Tope IMSS")))
            title = probe.text(row, 1);
    QVERIFY2(title.contains(cutOff.toString(QStringLiteral("yyyy-MM-dd"))), qPrintable(title));
    QVERIFY2(title.contains(capText), qPrintable(title));
    // The daily minimum wages of 2026 (CONASAMI): 440.87 in the northern border free zone
    // (A), 315.04 in the rest of the country (B and C).
    for (const QString &zone : {QStringLiteral("  A 440.87 | "), QStringLiteral("  B 315.04 | "), QStringLiteral("  C 315.04 | ")})
        QVERIFY2(title.contains(zone), qPrintable(title));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_103")));
}

VIRELDO_TEST_MAIN(TestFrmRep103Demo)
#include "tst_frmrep103_demo.moc"
