#include <QtTest>

#include "FormBehaviour.h"
#include "Globals.h"
#include "ReportRegistry.h"
#include "Twips.h"
#include "WindowHarness.h"
#include "WindowPlacement.h"
#include "frmReportes.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Stands for a report window: places itself at the picker, records the mode
// it was opened in, and on exit hands its position back.
class FakeReportWindow : public Form
{
public:
    FakeReportWindow(const QString &name, QWidget *parent) : Form(parent)
    {
        setObjectName(name);
        resize(500, 400);
        auto *exit = new QPushButton(QStringLiteral("Salir"), this);
        exit->setObjectName(QStringLiteral("cmdExitRep"));
        connect(exit, &QPushButton::clicked, this, [this] {
            StoreChildPos(gPosPicker, this);
            accept();
        });
        openedInMode = gRepMode;
    }
    static inline QString openedInMode;

protected:
    void firstActivate() override { PlaceForm(gPosPicker, this, true, false); }
};

void registerFake(const QString &name)
{
    RegisterReportWindow(name, [name](QWidget *parent) { return new FakeReportWindow(name, parent); });
}

} // namespace

class TestShellPicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void maskHasTheDefinedButtons();
    void catalogueMatchesMask();
    void tabsShowDefinedButtonsOnly();
    void unbuiltReportsAreDisabled();
    void modes_data();
    void modes();
    void buttonWithoutModeLeavesMode();
    void reportWindowHandsBackPosition();
    void openerHiddenWhereItCannotMove();
    void exitHandsBackPosition();
};

void TestShellPicker::init()
{
    ClearReportWindows();
    gPickerMask = BuildPickerMask();
    gCompanyName = QStringLiteral("Empresa Demostración S.A. de C.V.");
    gRepMode.clear();
    gPosMenu = {0, 300, 450, 6000, 8000};
}

void TestShellPicker::cleanup()
{
    ClearReportWindows();
}

void TestShellPicker::maskHasTheDefinedButtons()
{
    const QString expected = QString(4, QLatin1Char('1')) + QString(12, QLatin1Char('0')) + QString(9, QLatin1Char('1'))
                             + QString(7, QLatin1Char('0')) + QString(10, QLatin1Char('1')) + QString(6, QLatin1Char('0'))
                             + QString(8, QLatin1Char('1')) + QString(8, QLatin1Char('0')) + QString(16, QLatin1Char('1'));
    QCOMPARE(BuildPickerMask(), expected);
    QCOMPARE(BuildPickerMask().size(), 80);
}

void TestShellPicker::catalogueMatchesMask()
{
    const QString mask = BuildPickerMask();
    QCOMPARE(PickerCatalogue().size(), 47);
    QSet<QString> windows;
    for (int i = 0; i < 80; ++i) {
        const PickerEntry *e = FindPickerEntry(i);
        QCOMPARE(e != nullptr, mask.at(i) == QLatin1Char('1'));
        if (e) {
            QCOMPARE(e->index, i);
            windows.insert(e->formName);
        }
    }
    QCOMPARE(windows.size(), 40);
}

void TestShellPicker::tabsShowDefinedButtonsOnly()
{
    frmReportes picker;
    WindowHarness w(&picker);
    QVERIFY(w.open());
    QCOMPARE(picker.sstReportes->count(), 5);
    const QStringList tabs = {QStringLiteral("Catálogos"), QStringLiteral("Periodo"), QStringLiteral("Mens/Bim"),
                              QStringLiteral("Anuales"), QStringLiteral("Otros")};
    for (int t = 0; t < 5; ++t) {
        QCOMPARE(picker.sstReportes->tabText(t), tabs.at(t));
        picker.sstReportes->setCurrentIndex(t);
        WindowHarness::pump();
        int visible = 0;
        for (int k = 0; k < 16; ++k) {
            QToolButton *b = picker.cmdPickReport[t * 16 + k];
            QVERIFY(!b->icon().isNull());
            if (b->isVisible())
                ++visible;
            else
                QCOMPARE(b->text(), QStringLiteral("Rep %1").arg(k + 1, 2, 10, QLatin1Char('0')));
        }
        QCOMPARE(visible, kPickerDefinedPerTab[t]);
    }
    QCOMPARE(picker.cmdPickReport[0]->text(), QStringLiteral("Catálogo Empleados"));
    QCOMPARE(picker.cmdPickReport[79]->text(), QStringLiteral("Lista Asist DAVRIK"));
    QCOMPARE(w.text(QStringLiteral("lblCopyRight")), gCompanyName);
    QCOMPARE(picker.windowTitle(), StandardCaption());
    QVERIFY(!IsHourglass());
    picker.reject();
}

void TestShellPicker::unbuiltReportsAreDisabled()
{
    UiHookScope hooks;
    registerFake(QStringLiteral("frmRep_101"));
    frmReportes picker;
    WindowHarness w(&picker);
    QVERIFY(w.open());
    for (const PickerEntry &e : PickerCatalogue())
        QCOMPARE(picker.cmdPickReport[e.index]->isEnabled(), e.formName == QLatin1String("frmRep_101"));
    // A disabled button opens nothing, even when its handler is reached.
    picker.cmdPickReport_Click(16);
    QVERIFY(hooks.windows().isEmpty());
    hooks.driveNextModal([](WindowHarness &r) { r.click(QStringLiteral("cmdExitRep")); });
    QVERIFY(w.click(QStringLiteral("cmdPickReport"), 0));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows().first().name, QStringLiteral("frmRep_101"));
    picker.reject();
}

void TestShellPicker::modes_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("mode");
    for (const PickerEntry &e : PickerCatalogue())
        if (!e.mode.isEmpty())
            QTest::addRow("button %d", e.index) << e.index << e.formName << e.mode;
}

void TestShellPicker::modes()
{
    QFETCH(int, button);
    QFETCH(QString, window);
    QFETCH(QString, mode);
    UiHookScope hooks;
    for (const PickerEntry &e : PickerCatalogue())
        registerFake(e.formName);
    gRepMode = QStringLiteral("x");
    frmReportes picker;
    WindowHarness w(&picker);
    QVERIFY(w.open());
    picker.sstReportes->setCurrentIndex(button / 16);
    WindowHarness::pump();
    hooks.driveNextModal([](WindowHarness &r) { r.click(QStringLiteral("cmdExitRep")); });
    QVERIFY(w.click(QStringLiteral("cmdPickReport"), button));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows().first().name, window);
    QCOMPARE(FakeReportWindow::openedInMode, mode);
    picker.reject();
}

void TestShellPicker::buttonWithoutModeLeavesMode()
{
    UiHookScope hooks;
    registerFake(QStringLiteral("frmRep_101"));
    registerFake(QStringLiteral("frmRep_102"));
    frmReportes picker;
    WindowHarness w(&picker);
    QVERIFY(w.open());
    hooks.driveNextModal([](WindowHarness &r) { r.click(QStringLiteral("cmdExitRep")); });
    hooks.driveNextModal([](WindowHarness &r) { r.click(QStringLiteral("cmdExitRep")); });
    QVERIFY(w.click(QStringLiteral("cmdPickReport"), 1));
    QVERIFY(w.click(QStringLiteral("cmdPickReport"), 0));
    QCOMPARE(gRepMode, QStringLiteral("0"));
    QCOMPARE(FakeReportWindow::openedInMode, QStringLiteral("0"));
    picker.reject();
}

void TestShellPicker::reportWindowHandsBackPosition()
{
    UiHookScope hooks;
    registerFake(QStringLiteral("frmRep_101"));
    frmReportes picker;
    WindowHarness w(&picker);
    QVERIFY(w.open());
    const TwipsRect before = WindowRectTwips(&picker);
    QCOMPARE(before.left, qint64(300));
    QCOMPARE(before.top, qint64(450));
    TwipsRect reportAt;
    qint64 pickerTopMeanwhile = 0;
    bool pickerShownMeanwhile = true;
    hooks.driveNextModal([&](WindowHarness &r) {
        reportAt = WindowRectTwips(r.window());
        pickerTopMeanwhile = WindowRectTwips(&picker).top;
        pickerShownMeanwhile = picker.isVisible() && pickerTopMeanwhile < ScreenHeightTwips();
        MoveWindowTwips(r.window(), 2400, 1950);
        r.click(QStringLiteral("cmdExitRep"));
    });
    QVERIFY(w.click(QStringLiteral("cmdPickReport"), 0));
    QCOMPARE(gPosPicker[1], decltype(gPosPicker)::value_type(2400));
    QCOMPARE(gPosPicker[3], decltype(gPosPicker)::value_type(before.height));
    QCOMPARE(gPosPicker[4], decltype(gPosPicker)::value_type(before.width));
    // The report opened where the picker stood, and the picker was out of sight.
    QCOMPARE(reportAt.left, before.left);
    QCOMPARE(reportAt.top, before.top);
    QVERIFY(!pickerShownMeanwhile);
    QCOMPARE(WindowRectTwips(&picker).left, qint64(2400));
    QCOMPARE(WindowRectTwips(&picker).top, qint64(1950));
    QVERIFY(picker.isVisible());
    picker.reject();
}

void TestShellPicker::openerHiddenWhereItCannotMove()
{
    // As on Wayland, where a program cannot move its windows below the screen.
    SetOpenerHidesForChild(true);
    UiHookScope hooks;
    registerFake(QStringLiteral("frmRep_101"));
    frmReportes picker;
    WindowHarness w(&picker);
    QVERIFY(w.open());
    bool shownMeanwhile = true;
    TwipsRect reportAt;
    hooks.driveNextModal([&](WindowHarness &r) {
        shownMeanwhile = picker.isVisible();
        reportAt = WindowRectTwips(r.window());
        MoveWindowTwips(r.window(), 2700, 1650);
        r.click(QStringLiteral("cmdExitRep"));
    });
    QVERIFY(w.click(QStringLiteral("cmdPickReport"), 0));
    SetOpenerHidesForChild(false);
    QVERIFY(!shownMeanwhile);
    QCOMPARE(reportAt.left, qint64(300));
    QCOMPARE(reportAt.top, qint64(450));
    QVERIFY(picker.isVisible());
    QCOMPARE(WindowRectTwips(&picker).left, qint64(2700));
    QCOMPARE(WindowRectTwips(&picker).top, qint64(1650));
    picker.reject();
}

void TestShellPicker::exitHandsBackPosition()
{
    frmReportes picker;
    WindowHarness w(&picker);
    QVERIFY(w.open());
    MoveWindowTwips(&picker, 1500, 1200);
    // The close box does nothing; "Salir" closes and hands the position back.
    QVERIFY(!picker.closeBoxCloses());
    QVERIFY(w.click(QStringLiteral("cmdExitReportes")));
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(gPosMenu[1], decltype(gPosMenu)::value_type(1500));
    QCOMPARE(gPosMenu[2], decltype(gPosMenu)::value_type(1200));
}

VIRELDO_TEST_MAIN(TestShellPicker)
#include "tst_picker.moc"
