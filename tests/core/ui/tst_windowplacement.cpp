#include <QTest>

#include "AnimationControl.h"
#include "Controls.h"
#include "Form.h"
#include "Twips.h"
#include "WindowHarness.h"
#include "WindowPlacement.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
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
        // Tagged controls inside the tagged frame: one the window keeps disabled
        // until a choice is made, one usable.
        cmdOff = new QPushButton("Quitar Rango", fraRep);
        cmdOff->setObjectName("cmdDelPer");
        SetTag(cmdOff, "1");
        cmdOff->setEnabled(false);
        cmdOn = new QPushButton("Agregar Rango", fraRep);
        cmdOn->setObjectName("cmdUpdatePer");
        SetTag(cmdOn, "1");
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
        // A day cell keeps its date text in the Tag: no busy code, though it starts with one.
        lblDates[0] = new QLabel("1", this);
        SetTag(lblDates[0], "01-Dic-25");
        lblDates[1] = new QLabel("2", this);
        SetTag(lblDates[1], "02-Dic-25");
        lblDates[2] = new QLabel("3", this);
        SetTag(lblDates[2], "03-Dic-25");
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
    QPushButton *inner, *cmdOff, *cmdOn, *cmdDoReport, *cmdExit, *cmdAbortar;
    QProgressBar *prg;
    AnimationControl *anm;
    QLabel *lblOptions, *lblSeven, *lblNone;
    QLabel *lblDates[3];
};

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void placeForm_data();
    void placeForm();
    void placeFormKeepsInsideAvailableArea_data();
    void placeFormKeepsInsideAvailableArea();
    void standardCaption();
    void tagNumber_data();
    void tagNumber();
    void setFormBusySwitchesByTag();
    void setFormBusyWithoutAnimationFile();
    void setFormBusyWithAnUnplayableAnimation();
    void handOverBringsTheOpenerToWhereTheChildWasLeft();
    void handOverForCentredChildLeavesOpenerInPlace();
    void openerHiddenWhereMovesOffScreenAreNotHonoured_data();
    void openerHiddenWhereMovesOffScreenAreNotHonoured();
    void hiddenOpenerStaysOpenAfterItsChildCloses();
    void chainOfOpensAndClosesEndsWhereItStarted_data();
    void chainOfOpensAndClosesEndsWhereItStarted();
    void childOfAnOpenerInTheCornerStaysOnScreen();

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
    QTest::newRow("larger report window at the corner") << 700 << 500 << QList<qint32>{1000, 500, 7000, 9000}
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

void TestWindowPlacement::placeFormKeepsInsideAvailableArea_data()
{
    // Positions relative to the available area of the screen (without panels):
    // where the opener stood, in pixels from the area's corner, and where the
    // window must end, "end" meaning the area's far edge minus the window's size.
    QTest::addColumn<QPoint>("openerAt");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QPoint>("expected"); // -1: at the far edge
    QTest::newRow("opener out of sight below the area") << QPoint(20, 5000) << QSize(100, 100) << QPoint(20, -1);
    QTest::newRow("opener beyond the right edge") << QPoint(4000, 30) << QSize(100, 100) << QPoint(-1, 30);
    QTest::newRow("opener beyond 16 bits of twips") << QPoint(2700, 4700) << QSize(100, 100) << QPoint(-1, -1);
    QTest::newRow("partly over the bottom edge") << QPoint(10, 10000) << QSize(200, 150) << QPoint(10, -1);
    QTest::newRow("above and left of the area") << QPoint(-40, -25) << QSize(200, 150) << QPoint(0, 0);
    QTest::newRow("larger than the area keeps its corner inside") << QPoint(-10, 50) << QSize(5000, 5000)
                                                                   << QPoint(0, 0);
}

void TestWindowPlacement::placeFormKeepsInsideAvailableArea()
{
    QFETCH(QPoint, openerAt);
    QFETCH(QSize, windowSize);
    QFETCH(QPoint, expected);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    WindowPos pos{0, qint32((area.x() + openerAt.x()) * 15), qint32((area.y() + openerAt.y()) * 15), 3000, 3000};
    auto window = windowOfPixels(windowSize.width(), windowSize.height());
    PlaceForm(pos, window.get(), false, false);
    const QRect frame = window->frameGeometry();
    const int wantX = expected.x() < 0 ? area.right() + 1 - frame.width() : area.x() + expected.x();
    const int wantY = expected.y() < 0 ? area.bottom() + 1 - frame.height() : area.y() + expected.y();
    QCOMPARE(frame.topLeft(), QPoint(wantX, wantY));
    if (frame.width() <= area.width() && frame.height() <= area.height())
        QVERIFY(area.contains(frame));
    // The opener coming back to that place is kept inside too.
    auto opener = windowOfPixels(windowSize.width(), windowSize.height());
    RestoreFromChild(pos, opener.get());
    QCOMPARE(opener->frameGeometry().topLeft(), QPoint(wantX, wantY));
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
    QVERIFY(!w.cmdOn->isEnabled());
    QVERIFY(!w.cmdExit->isEnabled());
    QVERIFY(w.cmdAbortar->isVisible());
    QVERIFY(w.cmdAbortar->isEnabled());
    QVERIFY(w.prg->isVisible());
    QVERIFY(w.anm->isVisible());
    QVERIFY(!w.lblOptions->isVisible());
    QVERIFY(w.lblSeven->isVisible());
    QVERIFY(w.lblNone->isVisible());
    for (QLabel *day : w.lblDates)
        QVERIFY(day->isVisible() && day->isEnabled());
    QVERIFY(h.click("cmdAbortar"));
    QVERIFY(!h.click("cmdExitRep_999"));

    w.lblSeven->hide();
    w.lblNone->setEnabled(false);
    w.cmdAbortar->setEnabled(false);
    // A Tag 1 control the window had disabled before the run comes back disabled.
    QVERIFY(!w.cmdOff->isEnabled());
    SetFormBusy(false, w.cmdDoReport, w.anm);
    QVERIFY(!w.cmdOff->isEnabled());
    QVERIFY(w.cmdOn->isEnabled());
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
    for (QLabel *day : w.lblDates)
        QVERIFY(day->isVisible() && day->isEnabled());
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

namespace {
// The frame's corner once the window system has placed the window: a window
// manager frames a window that has just been shown a little later, and only
// then does its outer rectangle tell where it really is.
QPoint settledCorner(QWidget *window, QPoint expected)
{
    const auto framed = [window] { return WindowFrameGeometry(window) != window->geometry(); };
    (void)QTest::qWaitFor([&] { return framed() && WindowFrameGeometry(window).topLeft() == expected; }, 3000);
    return WindowFrameGeometry(window).topLeft();
}
} // namespace

void TestWindowPlacement::openerHiddenWhereMovesOffScreenAreNotHonoured_data()
{
    // Qt's platform names. A window manager under X11 and macOS keep a title
    // bar on the screen; Wayland does not let a program place its windows.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("movesOffScreen");
    QTest::newRow("Windows") << "windows" << true;
    QTest::newRow("offscreen") << "offscreen" << true;
    QTest::newRow("X11") << "xcb" << false;
    QTest::newRow("Wayland") << "wayland" << false;
    QTest::newRow("Wayland, EGL") << "wayland-egl" << false;
    QTest::newRow("macOS") << "cocoa" << false;
}

void TestWindowPlacement::openerHiddenWhereMovesOffScreenAreNotHonoured()
{
    QFETCH(QString, platform);
    QFETCH(bool, movesOffScreen);
    QCOMPARE(PlatformMovesWindowsOffScreen(platform), movesOffScreen);
}

// Shown for real (no hooks): the picker, hidden while a report window is open,
// must still be open, waiting for the user, when the report window closes.
void TestWindowPlacement::hiddenOpenerStaysOpenAfterItsChildCloses()
{
    SetOpenerHidesForChild(true);
    QMainWindow menu;
    menu.setFixedSize(420, 300);
    WindowHarness h(&menu);
    QVERIFY(h.open());
    ChildForm picker(gPosMenu, false);
    ChildForm report(gPosPicker, false);
    bool pickerReturned = false;
    bool pickerOpenAfterReport = false;
    bool checked = false;
    QTimer::singleShot(0, &picker, [&] {
        QTimer::singleShot(0, &report, [&] { report.accept(); });
        ShowChild(gPosPicker, &picker, &report);
        QTimer::singleShot(0, &picker, [&] {
            pickerOpenAfterReport = picker.isVisible() && !pickerReturned;
            checked = true;
            picker.accept();
        });
    });
    ShowChild(gPosMenu, &menu, &picker);
    pickerReturned = true;
    QVERIFY(QTest::qWaitFor([&] { return checked; }));
    QVERIFY(pickerOpenAfterReport);
    QVERIFY(menu.isVisible());
    SetOpenerHidesForChild(false);
}

void TestWindowPlacement::chainOfOpensAndClosesEndsWhereItStarted_data()
{
    QTest::addColumn<bool>("hideOpener");
    QTest::newRow("opener moved below the screen") << false;
    QTest::newRow("opener hidden") << true;
}

// Main window -> picker -> report window -> RFC tool and back, each child
// placed on its opener's frame corner and each opener coming back to the
// corner its child was left at. Every rectangle is the outer one (frame
// included); mixing in the inner one moves each window by the title bar's
// height on every hand-over. Run under a real window manager too
// (QT_QPA_PLATFORM=xcb): the offscreen platform knows its frames at once.
void TestWindowPlacement::chainOfOpensAndClosesEndsWhereItStarted()
{
    QFETCH(bool, hideOpener);
    SetOpenerHidesForChild(hideOpener);
    UiHookScope hooks;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint start = area.topLeft() + QPoint(60, 45);

    QMainWindow menu; // the main window is no dialog: the window system may treat its position differently
    menu.setObjectName("frmMenu");
    menu.setFixedSize(420, 300);
    WindowHarness h(&menu);
    QVERIFY(h.open());
    MoveWindowTwips(&menu, PixelsToTwips(start.x()), PixelsToTwips(start.y()));
    QCOMPARE(settledCorner(&menu, start), start);

    const QList<WindowPos *> positions = {&gPosMenu, &gPosPicker, &gPosValidaRFC};
    const QList<QSize> sizes = {QSize(300, 380), QSize(520, 330), QSize(560, 400)};
    QList<QWidget *> openers = {&menu};
    QList<QPoint> openedAt;
    QList<QPoint> backAt;
    std::function<void(int)> openChild = [&](int level) {
        WindowPos &pos = *positions[level];
        QWidget *opener = openers.last();
        ChildForm child(pos, false);
        child.setFixedSize(sizes[level]);
        hooks.driveNextModal([&](WindowHarness &w) {
            const QPoint wanted(TwipsToPixels(pos[1]), TwipsToPixels(pos[2]));
            openedAt << settledCorner(w.window(), wanted) - wanted;
            if (level + 1 < positions.size()) {
                openers << w.window();
                openChild(level + 1);
                openers.removeLast();
            }
            QVERIFY(w.click("cmdExit"));
        });
        const QPoint openerAt = WindowFrameGeometry(opener).topLeft();
        ShowChild(pos, opener, &child);
        backAt << settledCorner(opener, openerAt) - openerAt;
    };
    openChild(0);

    QCOMPARE(openedAt.size(), positions.size());
    for (const QPoint &offset : std::as_const(openedAt))
        QCOMPARE(offset, QPoint(0, 0)); // each child on its opener's corner
    for (const QPoint &offset : std::as_const(backAt))
        QCOMPARE(offset, QPoint(0, 0)); // each opener back where its child was
    QVERIFY(menu.isVisible());
    QCOMPARE(WindowFrameGeometry(&menu).topLeft(), start);
    SetOpenerHidesForChild(false);
}

// A report window larger than the picker it opens from, the picker left in the
// bottom right corner: the whole report window, title bar and borders
// included, stays on the screen. Run under a real window manager
// (QT_QPA_PLATFORM=xcb) too: there the frame comes after the window is placed.
void TestWindowPlacement::childOfAnOpenerInTheCornerStaysOnScreen()
{
    SetOpenerHidesForChild(true);
    UiHookScope hooks;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow picker;
    picker.setObjectName("frmReportes");
    picker.setFixedSize(300, 380);
    WindowHarness h(&picker);
    QVERIFY(h.open());
    const QPoint corner = area.bottomRight() - QPoint(320, 420);
    MoveWindowTwips(&picker, PixelsToTwips(corner.x()), PixelsToTwips(corner.y()));
    QCOMPARE(settledCorner(&picker, corner), corner);

    // Opened and closed again and again, as a clerk goes through the reports: the
    // picker comes back to its corner each time, not to where the report window
    // had to be pushed to fit.
    for (int round = 0; round < 3; ++round) {
        ChildForm report(gPosPicker, false);
        report.setFixedSize(560, 450);
        QRect seen;
        hooks.driveNextModal([&](WindowHarness &w) {
            const auto inside = [&] { return area.contains(WindowFrameGeometry(w.window())); };
            (void)QTest::qWaitFor([&] { return WindowFrameGeometry(w.window()) != w.window()->geometry() && inside(); },
                                  3000);
            seen = WindowFrameGeometry(w.window());
            QVERIFY(w.click("cmdExit"));
        });
        ShowChild(gPosPicker, &picker, &report);
        QVERIFY2(area.contains(seen), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                     .arg(seen.x()).arg(seen.y()).arg(seen.width()).arg(seen.height())
                                                     .arg(area.width()).arg(area.height())));
        QVERIFY(seen.topLeft() != corner);
        QCOMPARE(settledCorner(&picker, corner), corner);
    }
    SetOpenerHidesForChild(false);
}

VIRELDO_TEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
