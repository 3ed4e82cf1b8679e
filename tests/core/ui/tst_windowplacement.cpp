#include <QtTest>

#include "AnimationControl.h"
#include "Controls.h"
#include "Form.h"
#include "Twips.h"
#include "WindowHarness.h"
#include "WindowPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// A window of w x h pixels, no frame under the offscreen platform.
std::unique_ptr<QWidget> windowOfPixels(int w, int h)
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(w, h);
    return window;
}

// A report window with the standard run controls and their Tags.
class ReportWindow : public Form
{
public:
    ReportWindow()
    {
        setObjectName("frmRep_999");
        fraRep = new QFrame(this);
        fraRep->setObjectName("fraRep_999");
        SetTag(fraRep, "1");
        inner = new QPushButton("dentro", fraRep);
        inner->setObjectName("cmdInner");
        cmdDoReport = new QPushButton("Generar Reporte", this);
        cmdDoReport->setObjectName("cmdDoReport");
        cmdExit = new QPushButton("Salir", this);
        cmdExit->setObjectName("cmdExitRep_999");
        SetTag(cmdExit, "1");
        cmdAbortar = new QPushButton("Abortar", this);
        cmdAbortar->setObjectName("cmdAbortar");
        SetTag(cmdAbortar, "2");
        prg = new QProgressBar(this);
        prg->setObjectName("prgDoingReport");
        SetTag(prg, "2");
        anm = new AnimationControl(this);
        anm->setObjectName("anmDoReport");
        SetTag(anm, "2");
        lblOptions = new QLabel("opciones", this);
        lblOptions->setObjectName("lblOptions");
        SetTag(lblOptions, "3");
        lblSeven = new QLabel("siete", this);
        lblSeven->setObjectName("lblSeven");
        SetTag(lblSeven, "7");
        lblNone = new QLabel("sin tag", this);
        lblNone->setObjectName("lblNone");
        int y = 0;
        for (QWidget *w : findChildren<QWidget *>())
            if (w->parentWidget() == this)
                w->setGeometry(0, (y += 30), 100, 25);
        // Idle look as the designer leaves it.
        cmdAbortar->hide();
        prg->hide();
        anm->hide();
    }
    QFrame *fraRep;
    QPushButton *inner, *cmdDoReport, *cmdExit, *cmdAbortar;
    QProgressBar *prg;
    AnimationControl *anm;
    QLabel *lblOptions, *lblSeven, *lblNone;
};

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void placeForm_data();
    void placeForm();
    void standardCaption();
    void tagNumber_data();
    void tagNumber();
    void setFormBusySwitchesByTag();
    void setFormBusyWithoutAnimationFile();
    void setFormBusyWithAnUnplayableAnimation();
    void handOverBringsTheOpenerToWhereTheChildWasLeft();
    void handOverForCentredChildLeavesOpenerInPlace();

private:
    QTemporaryDir m_dir;
};

void TestWindowPlacement::init()
{
    gAppPath = m_dir.path();
    QFile::remove(QDir(gAppPath).filePath("gears.avi"));
    gVersionLabel = "5.2";
    gAppVersion = QVersionNumber(2023, 9, 6);
}

void TestWindowPlacement::placeForm_data()
{
    QTest::addColumn<int>("widthPx");
    QTest::addColumn<int>("heightPx");
    QTest::addColumn<QList<qint32>>("opener"); // left, top, height, width
    QTest::addColumn<bool>("centre");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("top");

    // 270 x 200 px = 4050 x 3000 twips.
    QTest::newRow("log window centred on both axes") << 270 << 200 << QList<qint32>{1000, 500, 7000, 9000} << true
                                                     << qint64(1000 + 2475) << qint64(2500);
    QTest::newRow("larger report window at the corner") << 800 << 600 << QList<qint32>{1000, 500, 7000, 9000}
                                                        << false << qint64(1000) << qint64(500);
    QTest::newRow("smaller window not centred without the flag")
        << 100 << 100 << QList<qint32>{1000, 500, 7000, 9000} << false << qint64(1000) << qint64(500);
    QTest::newRow("wider but shorter: centred vertically only")
        << 700 << 200 << QList<qint32>{1000, 500, 7000, 9000} << true << qint64(1000) << qint64(2500);
    QTest::newRow("taller but narrower: centred horizontally only")
        << 270 << 600 << QList<qint32>{1000, 500, 7000, 9000} << true << qint64(3475) << qint64(500);
    QTest::newRow("same width is not smaller") << 600 << 200 << QList<qint32>{0, 0, 7000, 9000} << true
                                               << qint64(0) << qint64(2000);
    // 4005 twips wide: 9000 - 4005 = 4995, half is 2497.5 -> 2498 (even).
    QTest::newRow("half twip to even, up") << 267 << 200 << QList<qint32>{1000, 500, 7000, 9000} << true
                                           << qint64(3498) << qint64(2500);
    // 9002 - 4005 = 4997, half is 2498.5 -> 2498 (even).
    QTest::newRow("half twip to even, down") << 267 << 200 << QList<qint32>{1000, 500, 7000, 9002} << true
                                             << qint64(3498) << qint64(2500);
    // 2 * -1001 + 4995 = 2993: -1001 + 2497.5 = 1496.5 -> 1496 (even).
    QTest::newRow("negative left, half to even") << 267 << 200 << QList<qint32>{-1001, -30, 7000, 9000} << true
                                                 << qint64(1496) << qint64(1970);
    QTest::newRow("opener out of sight below the screen")
        << 100 << 100 << QList<qint32>{300, 20000, 7000, 9000} << false << qint64(300) << qint64(20000);
    QTest::newRow("beyond 16 bits") << 100 << 100 << QList<qint32>{40000, 70000, 3000, 3000} << true
                                    << qint64(40000 + 750) << qint64(70000 + 750);
}

void TestWindowPlacement::placeForm()
{
    QFETCH(int, widthPx);
    QFETCH(int, heightPx);
    QFETCH(QList<qint32>, opener);
    QFETCH(bool, centre);
    QFETCH(qint64, left);
    QFETCH(qint64, top);
    WindowPos pos{0, opener[0], opener[1], opener[2], opener[3]};
    auto window = windowOfPixels(widthPx, heightPx);
    window->setWindowTitle("Propio");
    PlaceForm(pos, window.get(), false, centre);
    const TwipsRect r = WindowRectTwips(window.get());
    QCOMPARE(r.left, left);
    QCOMPARE(r.top, top);
    QCOMPARE(r.width, qint64(widthPx) * 15);
    QCOMPARE(r.height, qint64(heightPx) * 15);
    QCOMPARE(window->windowTitle(), QStringLiteral("Propio"));
    QCOMPARE(pos, (WindowPos{0, opener[0], opener[1], opener[2], opener[3]})); // never written
}

void TestWindowPlacement::standardCaption()
{
    auto window = windowOfPixels(100, 100);
    PlaceForm(gPosPicker, window.get(), true, false);
    QCOMPARE(window->windowTitle(), QStringLiteral("Vireldo  5.2  (2023.9.6)"));
    gAppVersion = QVersionNumber(5, 2);
    gVersionLabel = "5.3";
    QCOMPARE(StandardCaption(), QStringLiteral("Vireldo  5.3  (5.2.0)"));
}

void TestWindowPlacement::tagNumber_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<double>("number");
    QTest::newRow("one") << "1" << 1.0;
    QTest::newRow("leading zero") << "02" << 2.0;
    QTest::newRow("leading numeric part") << "3abc" << 3.0;
    QTest::newRow("blanks skipped") << " 1" << 1.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("text") << "abc" << 0.0;
    QTest::newRow("decimal is not one") << "1.5" << 1.5;
    QTest::newRow("seven") << "7" << 7.0;
    QTest::newRow("negative") << "-2" << -2.0;
}

void TestWindowPlacement::tagNumber()
{
    QFETCH(QString, tag);
    QFETCH(double, number);
    QCOMPARE(TagNumber(tag), number);
}

void TestWindowPlacement::setFormBusySwitchesByTag()
{
    ReportWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Something the run changed on its own: the Tag decides how it ends.
    SetFormBusy(true, w.cmdDoReport, w.anm);
    QVERIFY(!w.cmdDoReport->isVisible());
    QVERIFY(!w.fraRep->isEnabled());
    QVERIFY(!w.inner->isEnabled());
    QVERIFY(!w.cmdExit->isEnabled());
    QVERIFY(w.cmdAbortar->isVisible());
    QVERIFY(w.cmdAbortar->isEnabled());
    QVERIFY(w.prg->isVisible());
    QVERIFY(w.anm->isVisible());
    QVERIFY(!w.lblOptions->isVisible());
    QVERIFY(w.lblSeven->isVisible());
    QVERIFY(w.lblNone->isVisible());
    QVERIFY(h.click("cmdAbortar"));
    QVERIFY(!h.click("cmdExitRep_999"));

    w.lblSeven->hide();
    w.lblNone->setEnabled(false);
    w.cmdAbortar->setEnabled(false);
    SetFormBusy(false, w.cmdDoReport, w.anm);
    QVERIFY(w.cmdDoReport->isVisible());
    QVERIFY(w.fraRep->isEnabled());
    QVERIFY(w.inner->isEnabled());
    QVERIFY(w.cmdExit->isEnabled());
    QVERIFY(!w.cmdAbortar->isVisible());
    QVERIFY(!w.prg->isVisible());
    QVERIFY(!w.anm->isVisible());
    QVERIFY(w.lblOptions->isVisible());
    // Untouched in both directions.
    QVERIFY(!w.lblSeven->isVisible());
    QVERIFY(!w.lblNone->isEnabled());
    // Restored purely from the Tags: Tag 2 switches visibility, not enabled.
    QVERIFY(!w.cmdAbortar->isEnabled());
}

void TestWindowPlacement::setFormBusyWithoutAnimationFile()
{
    ReportWindow w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    SetFormBusy(true, w.cmdDoReport, w.anm);
    QVERIFY(w.anm->isVisible()); // shown by its Tag, empty
    QVERIFY(!w.anm->hasAnimation());
    QVERIFY(w.cmdAbortar->isVisible());
    QVERIFY(!w.cmdDoReport->isVisible());
    SetFormBusy(false, w.cmdDoReport, w.anm);
    QVERIFY(!w.anm->isVisible());
}

void TestWindowPlacement::setFormBusyWithAnUnplayableAnimation()
{
    QFile f(QDir(gAppPath).filePath("gears.avi"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("RIFF\x10\0\0\0AVI LIST", 16));
    f.close();
    ReportWindow w;
    SetTag(w.anm, QString()); // no Tag: shown because the file exists
    WindowHarness h(&w);
    QVERIFY(h.open());
    SetFormBusy(true, w.cmdDoReport, w.anm);
    QVERIFY(w.anm->isVisible());
    QVERIFY(!w.anm->hasAnimation());
    QVERIFY(!w.anm->isPlaying());
    SetFormBusy(false, w.cmdDoReport, w.anm); // stop on nothing is harmless
    QVERIFY(w.cmdDoReport->isVisible());
}

namespace {
// A child whose exit button hands its position back to the opener.
class ChildForm : public Form
{
public:
    ChildForm(WindowPos &pos, bool centred) : m_pos(pos), m_centred(centred)
    {
        setObjectName("frmChild");
        setFixedSize(200, 100);
        auto *exit = new QPushButton("Salir", this);
        exit->setObjectName("cmdExit");
        connect(exit, &QPushButton::clicked, this, [this] {
            if (!m_centred)
                StoreChildPos(m_pos, this);
            accept();
        });
    }
    TwipsRect placedAt;

protected:
    void firstActivate() override
    {
        PlaceForm(m_pos, this, !m_centred, m_centred);
        placedAt = WindowRectTwips(this);
    }

private:
    WindowPos &m_pos;
    bool m_centred;
};
} // namespace

void TestWindowPlacement::handOverBringsTheOpenerToWhereTheChildWasLeft()
{
    UiHookScope hooks;
    auto opener = windowOfPixels(400, 300);
    MoveWindowTwips(opener.get(), 1500, 3000);
    ChildForm child(gPosPicker, false);
    TwipsRect openerWhileChildShown;
    hooks.driveNextModal([&](WindowHarness &w) {
        openerWhileChildShown = WindowRectTwips(opener.get());
        MoveWindowTwips(w.window(), 4500, 1200); // the user moves the child
        QVERIFY(w.click("cmdExit"));
    });
    QCOMPARE(ShowChild(gPosPicker, opener.get(), &child), int(QDialog::Accepted));
    QCOMPARE(gPosPicker, (WindowPos{0, 4500, 1200, 4500, 6000}));
    QCOMPARE(child.placedAt.left, qint64(1500));
    QCOMPARE(child.placedAt.top, qint64(3000));
    QCOMPARE(openerWhileChildShown.top, ScreenHeightTwips() + 200);
    QCOMPARE(hooks.windows().first().title, QStringLiteral("Vireldo  5.2  (2023.9.6)"));
    const TwipsRect back = WindowRectTwips(opener.get());
    QCOMPARE(back.left, qint64(4500));
    QCOMPARE(back.top, qint64(1200));
}

void TestWindowPlacement::handOverForCentredChildLeavesOpenerInPlace()
{
    UiHookScope hooks;
    auto opener = windowOfPixels(600, 400); // 9000 x 6000 twips
    MoveWindowTwips(opener.get(), 1000, 500);
    ChildForm child(gPosBitaco, true);
    child.setWindowTitle("Bitácora");
    hooks.driveNextModal([&](WindowHarness &w) {
        QCOMPARE(WindowRectTwips(opener.get()).top, qint64(500));
        QVERIFY(w.click("cmdExit"));
    });
    ShowChild(gPosBitaco, opener.get(), &child, true);
    // Centred by its outer size, frame included.
    QCOMPARE(child.placedAt.left, 1000 + (9000 - child.placedAt.width) / 2);
    QCOMPARE(child.placedAt.top, 500 + (6000 - child.placedAt.height) / 2);
    QVERIFY(child.placedAt.left > 1000);
    QVERIFY(child.placedAt.top > 500);
    QCOMPARE(hooks.windows().first().title, QStringLiteral("Bitácora"));
    QCOMPARE(WindowRectTwips(opener.get()).left, qint64(1000));
    QCOMPARE(WindowRectTwips(opener.get()).top, qint64(500));
}

VIRELDO_TEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
