#include <QTest>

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

// Every picker button written out, not taken from the code: index, caption,
// window, and the mode set before the window opens (nullptr: none is set).
struct PickerButton
{
    int index;
    const char16_t *caption;
    const char16_t *window;
    const char *mode;
};
const PickerButton kPickerButtons[] = {
    {0, u"Catálogo Empleados", u"frmRep_101", nullptr},
    {1, u"Recursos Humanos", u"frmRep_102", "0"},
    {2, u"Aniversario Empleados", u"frmRep_103", nullptr},
    {3, u"Datos Emps  + Quorvex", u"frmRep_102", "1"},
    {16, u"Movs N Conceptos", u"frmRep_201", nullptr},
    {17, u"Incidencias", u"frmRep_202", nullptr},
    {18, u"Transfers a Bancos", u"frmRep_203", nullptr},
    {19, u"Finiquitos", u"frmRep_504", "1"},
    {20, u"Tarjetas de Vales", u"frmRep_205", nullptr},
    {21, u"Sobre Recibo XML 1.1", u"frmRep_206", nullptr},
    {22, u"Lista de Raya", u"frmRep_207", nullptr},
    {23, u"Registrar Vacaciones", u"frmRep_208", nullptr},
    {24, u"Sobre Recibo XML 1.2", u"frmRep_209", nullptr},
    {32, u"Perceps Vbles IMSS", u"frmRep_301", nullptr},
    {33, u"ISN", u"frmRep_302", nullptr},
    {34, u"Provisión Aguinaldo", u"frmRep_303", nullptr},
    {35, u"Modifs de Salarios", u"frmRep_304", nullptr},
    {36, u"Horas Extras", u"frmRep_305", nullptr},
    {37, u"Incidencias Mensuales", u"frmRep_306", nullptr},
    {38, u"Acumulados IMSS/ISN", u"frmRep_402", "1"},
    {39, u"Recálculo Impuesto desde 2008", u"frmRep_308", nullptr},
    {40, u"Acumulados Tabular", u"frmRep_309", "0"},
    {41, u"Acumulados Tabular Combinado", u"frmRep_309", "1"},
    {48, u"Edo Cta un Concepto", u"frmRep_401", "0"},
    {49, u"Acumulados ISR", u"frmRep_402", "0"},
    {50, u"Cálculo Anual", u"frmRep_403", nullptr},
    {51, u"Pre-Cálculo Anual", u"frmRep_404", nullptr},
    {52, u"DIM 2011-2015", u"frmRep_405", nullptr},
    {53, u"Base PTU", u"frmRep_406", nullptr},
    {54, u"Edo Cta N Conceptos", u"frmRep_401", "1"},
    {55, u"Acumulados ISR Ex/Gr", u"frmRep_402", "2"},
    {64, u"Póliza SOLOMON", u"frmRep_501", nullptr},
    {65, u"Fondo de Ahorro", u"frmRep_502", nullptr},
    {66, u"Plan Retiro Ostrel", u"frmRep_503", nullptr},
    {67, u"Tarjetas Reloj Checador", u"frmRep_504", "0"},
    {68, u"Recibo de Vales", u"frmRep_505", nullptr},
    {69, u"Póliza DYNAMICS", u"frmRep_506", nullptr},
    {70, u"Recálculo Impuesto 2007", u"frmRep_507", nullptr},
    {71, u"Contratos POLQUA", u"frmRep_508", nullptr},
    {72, u"Alta Emps Banorte", u"frmRep_509", nullptr},
    {73, u"Nómina MIRELTA", u"frmRep_510", nullptr},
    {74, u"Elimina PDO en Cero", u"frmRep_511", "0"},
    {75, u"Agregar Perceps", u"frmRep_511", "1"},
    {76, u"Póliza DAVRIK", u"frmRep_513", nullptr},
    {77, u"Transfers POLQUA", u"frmRep_514", nullptr},
    {78, u"Póliza SAP ORVAN", u"frmRep_515", nullptr},
    {79, u"Lista Asist DAVRIK", u"frmRep_516", nullptr},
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
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("mode");   // what the window sees: "x" was there before
    for (const PickerButton &b : kPickerButtons)
        QTest::addRow("button %d", b.index) << b.index << QString::fromUtf16(b.caption) << QString::fromUtf16(b.window)
                                            << (b.mode ? QString::fromLatin1(b.mode) : QStringLiteral("x"));
}

void TestShellPicker::modes()
{
    QFETCH(int, button);
    QFETCH(QString, caption);
    QFETCH(QString, window);
    QFETCH(QString, mode);
    QCOMPARE(int(std::size(kPickerButtons)), 47);
    UiHookScope hooks;
    for (const PickerButton &b : kPickerButtons)
        registerFake(QString::fromUtf16(b.window));
    gRepMode = QStringLiteral("x");
    frmReportes picker;
    WindowHarness w(&picker);
    QVERIFY(w.open());
    picker.sstReportes->setCurrentIndex(button / 16);
    WindowHarness::pump();
    QCOMPARE(picker.cmdPickReport[button]->text(), caption);
    QVERIFY(picker.cmdPickReport[button]->isVisible());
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
