// The pension-plan window driven by control name on a small company, and the
// lists its runs hand over. The split follows the income-tax law (LISR art. 28
// fr. XXX): payments that are exempt income for the worker are non-deductible
// at 53 %, or at 47 % when the employer does not reduce those benefits.

#include <QTest>

#include "ClippedControls.h"
#include "CoreFixture.h"
#include "PensionFixture.h"
#include "PeriodCascade.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_503.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The members are built in the order they are declared. The comma expression in `connected` runs
// `f.open()` after the fixture exists and before `frmRep_503 w` is constructed, so the window is
// built against an open company, and `h` then wraps that window.
struct Opened
{
    PensionFixture f;
    bool connected = (f.open(), true);
    frmRep_503 w;
    WindowHarness h{&w};
};

Currency money(double v) { return Currency::fromDouble(v); }

// The rows as "code:movement:amount".
QStringList listRows(const WorkbookProbe &p)
{
    // The loop reads from row 1 until column 1 is empty. Column 3 is taken as a computed value
    // with two decimals, so an amount of 530 gives a row such as "001:1:530.00".
    QStringList rows;
    for (int r = 1; !p.text(r, 1).isEmpty(); ++r)
        rows << p.text(r, 1) + QLatin1Char(':') + p.text(r, 2) + QLatin1Char(':')
                    + QString::number(p.sheet->computedValue(r, 3).number(), 'f', 2);
    return rows;
}

// Fills the three concept combos at indexes 0, 1 and 2. Because of `&&`, it stops and returns
// false at the first selection that fails.
bool chooseConcepts(WindowHarness &h)
{
    return h.select(QStringLiteral("cboPPDOO"), QStringLiteral("101  Aportación plan"), 0)
           && h.select(QStringLiteral("cboPPDOO"), QStringLiteral("102  Complemento plan"), 1)
           && h.select(QStringLiteral("cboPPDOO"), QStringLiteral("101  Aportación trabajador"), 2);
}

// Option index 1 of `optVigHis` switches the window to a range of periods. The first and last
// periods then go to `cboPer` indexes 0 and 1.
bool historic(WindowHarness &h, const QString &first, const QString &last)
{
    return h.click(QStringLiteral("optVigHis"), 1) && h.select(QStringLiteral("cboPer"), first, 0)
           && h.select(QStringLiteral("cboPer"), last, 1);
}

} // namespace

class TestFrmRep503 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void factorSplit_data();
    void factorSplit();
    void sheetNames();
    void openingAndDefaultsFile();
    void historicList_data();
    void historicList();
    void currentPeriod();
    void obligations();
    void amountsThatCancel();
};

// The columns of `amounts` line up with indexes 0 to 4 of the split. In "53 %", the first concept
// of 1000 splits into 530 and 470, the deduction of 200 into 106 and 94, and the second concept of
// 50 stays whole. The complement flag turns a company factor of 53 into the same split as 47. With
// factor 0 it moves the whole amount from the first share to the second.
void TestFrmRep503::factorSplit_data()
{
    QTest::addColumn<double>("companyFactor");
    QTest::addColumn<bool>("complement");
    QTest::addColumn<QList<double>>("amounts");   // codes 1, 2, 3, 5, 6
    // First concept 1000, second 50, deduction 200.
    QTest::newRow("53 %") << 53.0 << false << QList<double>{530, 50, 106, 470, 94};
    QTest::newRow("47 %") << 53.0 << true << QList<double>{470, 50, 94, 530, 106};
    QTest::newRow("company 47 %") << 47.0 << false << QList<double>{470, 50, 94, 530, 106};
    QTest::newRow("no factor") << 0.0 << false << QList<double>{1000, 50, 200, 0, 0};
    QTest::newRow("no factor, complement") << 0.0 << true << QList<double>{0, 50, 0, 1000, 200};
}

void TestFrmRep503::factorSplit()
{
    QFETCH(double, companyFactor);
    QFETCH(bool, complement);
    QFETCH(QList<double>, amounts);
    // The effective factor comes from the company factor and the complement flag. `SplitAmounts`
    // takes the first concept, the second concept and the deduction, and splits the first and the
    // deduction by that factor.
    const Currency f = frmRep_503::EffectiveFactor(money(companyFactor), complement);
    const auto got = frmRep_503::SplitAmounts(money(1000), money(50), money(200), f);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(got[i].toDouble(), amounts[i]);
    // The two shares always add up to the concept.
    QCOMPARE((got[0] + got[3]).toDouble(), 1000.0);
    QCOMPARE((got[2] + got[4]).toDouble(), 200.0);
}

void TestFrmRep503::sheetNames()
{
    QCOMPARE(frmRep_503::SafeSheetName(QStringLiteral("Sem1_20250101")), QStringLiteral("Sem1_20250101"));
    QCOMPARE(frmRep_503::SafeSheetName(QStringLiteral("A/B1_20250101 a A:B2_[x]?*\\")), QStringLiteral("A_B1_20250101 a A_B2__x____"));
    QCOMPARE(frmRep_503::SafeSheetName(QString(40, QLatin1Char('x'))).size(), 31);
}

void TestFrmRep503::openingAndDefaultsFile()
{
    Opened o;
    frmRep_503 &w = o.w;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QCOMPARE(w.fraRep_503->title(), QStringLiteral(" Plan de Pensiones "));
    QCOMPARE(h.text("lblFacNoDedExe"), QStringLiteral(" Factor NO Deducible por Ingresos Exentos (53.00%)"));
    QCOMPARE(w.optFacNoDedExe[0]->text(), QStringLiteral("53.00%"));
    QCOMPARE(w.optFacNoDedExe[1]->text(), QStringLiteral("47.00%"));
    QVERIFY(w.optVigHis[0]->isChecked());
    QCOMPARE(h.text("cboPer", 0), QStringLiteral("10"));
    QVERIFY(!w.cmdDoReport->isEnabled());
    // After the first open, the first seven lines of the defaults file are each "0".
    const QString path = AppFile(frmRep_503::DefaultsFileName());
    QCOMPARE(files::readLines(path).lines.mid(0, 7), QStringList(7, QStringLiteral("0")));
    QCOMPARE(w.cboPPDOO[2]->itemText(0), QStringLiteral("101  Aportación trabajador"));
    QVERIFY(chooseConcepts(h));
    // The report button is enabled only once all three concept combos hold a choice.
    QVERIFY(w.cmdDoReport->isEnabled());
    // The obligation pair takes the place of the perception pair.
    QVERIFY(h.click("optPO", 1));
    QVERIFY(!w.cboPPDOO[0]->isVisible());
    QVERIFY(w.cboPPDOO[3]->isVisible());
    QCOMPARE(w.cboPPDOO[3]->geometry(), w.cboPPDOO[0]->geometry());
    QVERIFY(!w.cmdDoReport->isEnabled());
    QVERIFY(h.select("cboPPDOO", QStringLiteral("101  Plan obligación"), 3));
    QVERIFY(h.select("cboPPDOO", QStringLiteral("102  Plan obligación 2"), 4));
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY(h.click("optFacNoDedExe", 1));
    QVERIFY_NOTHING_CLIPPED(&w);
    QVERIFY(h.click("cmdExitRep_503"));
    // On exit the file holds the five concept codes in combo order 0 to 4, then the `optPO` index
    // and then the factor option index.
    QCOMPARE(files::readLines(path).lines, (QStringList{"101", "102", "101", "101", "102", "1", "1"}));
    // A new window starts from what was saved.
    frmRep_503 again;
    WindowHarness h2(&again);
    QVERIFY(h2.open());
    QVERIFY(again.optPO[1]->isChecked());
    QVERIFY(again.optFacNoDedExe[1]->isChecked());
    QCOMPARE(h2.text("cboPPDOO", 4), QStringLiteral("102  Plan obligación 2"));
}

// `share` is the index clicked in `optFacNoDedExe`. Employee 002 has only the deduction, split
// 106/94 or 94/106. Employee 004 has only the second concept, which stays 50 whole with either
// share.
void TestFrmRep503::historicList_data()
{
    QTest::addColumn<int>("share");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("53 %") << 0 << QStringList{"001:1:530.00", "001:2:50.00", "001:3:106.00", "001:5:470.00", "001:6:94.00",
                                              "002:3:106.00", "002:6:94.00", "004:2:50.00"};
    QTest::newRow("47 %") << 1 << QStringList{"001:1:470.00", "001:2:50.00", "001:3:94.00", "001:5:530.00", "001:6:106.00",
                                              "002:3:94.00", "002:6:106.00", "004:2:50.00"};
}

void TestFrmRep503::historicList()
{
    QFETCH(int, share);
    QFETCH(QStringList, rows);
    Opened o;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QVERIFY(chooseConcepts(h));
    QVERIFY(h.click("optFacNoDedExe", share));
    QVERIFY(historic(h, QStringLiteral("1"), QStringLiteral("9")));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    // A clean run raises no message window and hands over exactly one workbook.
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(p.handedOver.size(), 1);
    QCOMPARE(listRows(p), rows);
    // A range run names the sheet "first a last", here periods 1 to 9 of 2025.
    QVERIFY2(p.sheet->name().startsWith(QStringLiteral("Qui1_20250101 a Qui9_2025")), qPrintable(p.sheet->name()));
    // The temporary table of employee movements is dropped once the run ends.
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsMovs")));
}

// "Vigente": the working period of the type's own exercise, from the current movements.
void TestFrmRep503::currentPeriod()
{
    // No range is chosen, so the default option 0 reads the working period from the current
    // movements. The pair 159/141 adds up to 300, and 159 is 53 % of 300.
    Opened o;
    QVERIFY(o.h.open());
    QVERIFY(chooseConcepts(o.h));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(o.h));
    QCOMPARE(listRows(p), (QStringList{"001:1:159.00", "001:5:141.00"}));
    // A single period gives a sheet name without the " a " that joins a range.
    QVERIFY2(p.sheet->name().startsWith(QStringLiteral("Qui10_2025")) && !p.sheet->name().contains(QLatin1String(" a ")),
             qPrintable(p.sheet->name()));
}

// In obligation mode, period 2 alone shows that employee 001 keeps only the deduction split.
// Employee 004 gets the first obligation split and the second, 20, whole.
void TestFrmRep503::obligations()
{
    Opened o;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QVERIFY(chooseConcepts(h));
    QVERIFY(h.click("optPO", 1));
    QVERIFY(h.select("cboPPDOO", QStringLiteral("101  Plan obligación"), 3));
    QVERIFY(h.select("cboPPDOO", QStringLiteral("102  Plan obligación 2"), 4));
    QVERIFY(historic(h, QStringLiteral("2"), QStringLiteral("2")));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    // Obligation #1 split (80: 42.40 and 37.60), #2 whole, the deduction split.
    QCOMPARE(listRows(p), (QStringList{"001:3:106.00", "001:6:94.00", "002:3:106.00", "002:6:94.00", "004:1:42.40",
                                       "004:2:20.00", "004:5:37.60"}));
}

// In periods 3 to 4 the amounts net to zero. No workbook is handed over, and instead one message
// window shows the no-movements text in `txtBitaco`.
void TestFrmRep503::amountsThatCancel()
{
    Opened o;
    WindowHarness &h = o.h;
    QVERIFY(h.open());
    QVERIFY(chooseConcepts(h));
    QVERIFY(historic(h, QStringLiteral("3"), QStringLiteral("4")));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QVERIFY(p.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    // The periods temporary table is dropped even when nothing is listed. The report button is
    // visible again afterwards.
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Periodos")));
    QVERIFY(o.w.cmdDoReport->isVisible());
}

VIRELDO_TEST_MAIN(TestFrmRep503)
#include "tst_frmrep503.moc"
