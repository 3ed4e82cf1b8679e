/*
 * Builds the main window: a toolbar of five buttons, a caption frame for the chosen company, a
 * maker frame and the user name. Constructing it resets the shared globals. On first show it reads
 * the settings file, shows the company caption and fills gSettingLabels from the settings window's
 * labels. Each toolbar click other than Salir disables the toolbar and runs one child dialog to
 * completion. It then destroys that dialog and enables the toolbar again, re-reading gCompanyDb to
 * decide whether Reportes is usable.
 */
#include "frmMenu.h"

#include "Form.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ReportRegistry.h"
#include "Settings.h"
#include "ShellBuilding.h"
#include "ShellPictures.h"
#include "ShellServices.h"
#include "Twips.h"
#include "WindowPlacement.h"
#include "frmAbout.h"
#include "frmBitaco.h"
#include "frmChooseCia.h"
#include "frmParametros.h"
#include "frmReportes.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace {

// Set by the constructor. The destructor clears it only when it still points at the window being
// destroyed, so deleting an earlier window does not lose a later one.
frmMenu *gMenuInstance = nullptr;

// Colours of the company caption (light blue without a company, dark blue with one).
const QColor kNoCompanyText(0x80, 0x80, 0xFF);
const QColor kCompanyText(0x00, 0x00, 0x80);

// Shown before the database name of a company that has its document store.
const QString kDocDbMarker = QStringLiteral("\u25A0  ");

} // namespace

frmMenu::frmMenu(QWidget *parent) : QMainWindow(parent)
{
    gMenuInstance = this;
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(AppTitle());
    resize(TwipsSize(9600, 6600));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    const QString captions[] = {QStringLiteral("Configurar"), QStringLiteral("Empresa"), QStringLiteral("Reportes"),
                                QStringLiteral("Acerca de"), QStringLiteral("Salir")};
    for (int i = 0; i < 5; ++i) {
        // Buttons take the odd indexes 1, 3, 5, 7 and 9 to match the Button enum; i = 2 gives 5,
        // Reportes. ToolbarPicture is given 1 to 5 instead.
        const int index = 2 * i + 1;
        if (i > 0)
            Toolbar1->addSeparator();
        auto *b = new QToolButton(Toolbar1);
        SetControlIndex(b, QStringLiteral("Toolbar1"), index);
        b->setText(captions[i]);
        b->setIcon(QIcon(ToolbarPicture(i + 1)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(72);
        Toolbar1->addWidget(b);
        // m_buttons holds only the buttons, keyed by these odd indexes, so button() returns null
        // for any other index.
        m_buttons.insert(index, b);
        connect(b, &QToolButton::clicked, this, [this, index] { Toolbar1_ButtonClick(index); });
    }

    auto *central = new QWidget(this);
    setCentralWidget(central);

    fraCopyRight = new QFrame(central);
    fraCopyRight->setObjectName(QStringLiteral("fraCopyRight"));
    fraCopyRight->setFrameShape(QFrame::StyledPanel);
    fraCopyRight->setFixedSize(TwipsSize(5400, 900));
    imgCopyRight = ShellControl<QLabel>(QStringLiteral("imgCopyRight"), TwipsRectPx(90, 120, 660, 660), fraCopyRight);
    imgCopyRight->setPixmap(LogoPicture(QStringLiteral("V"), QColor(0x2E, 0x6D, 0xB4), 40));
    lblCopyRight = ShellControl<QLabel>(QStringLiteral("lblCopyRight"), TwipsRectPx(840, 90, 4440, 360), fraCopyRight);
    lblCopyRight->setAutoFillBackground(true);
    QFont bold = lblCopyRight->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 1);
    lblCopyRight->setFont(bold);
    lblCopyRight2 = ShellControl<QLabel>(QStringLiteral("lblCopyRight2"), TwipsRectPx(840, 480, 4440, 300), fraCopyRight);

    fraSoftwareZOLTA = new QFrame(central);
    fraSoftwareZOLTA->setObjectName(QStringLiteral("fraSoftwareZOLTA"));
    fraSoftwareZOLTA->setFrameShape(QFrame::StyledPanel);
    fraSoftwareZOLTA->setFixedSize(TwipsSize(2100, 600));
    const QString maker[] = {QStringLiteral("Software"), QStringLiteral("Z"), QStringLiteral("O"),
                             QStringLiteral("L"), QStringLiteral("T"), QStringLiteral("A")};
    for (int i = 0; i < 6; ++i) {
        auto *l = new QLabel(maker[i], fraSoftwareZOLTA);
        lblSoftwareZOLTA.add(l);
        QFont f = l->font();
        f.setBold(i > 0);
        f.setItalic(i == 0);
        l->setFont(f);
        if (i == 0)
            l->setGeometry(TwipsRectPx(90, 150, 900, 300));
        else
            l->setGeometry(TwipsRectPx(990 + (i - 1) * 210, 150, 210, 300));
        if (i > 0)
            l->setStyleSheet(QStringLiteral("color: #1E5AB4"));
    }

    lblUserName = ShellControl<QLabel>(QStringLiteral("lblUserName"), TwipsRectPx(120, 120, 4000, 300), central);

    // Load: the shared state starts afresh.
    gVersionLabel = QStringLiteral("5.2");
    gUserName.clear();
    gUserCompanies.clear();
    gCompanyDb.clear();
    gCompanyName.clear();
    gConnected = false;
    gHasDocDb = false;
    gBitacoInfo = false;
    gRefDate = QDate(1899, 12, 30);
    gHelpPicture.clear();
    gPickerMask = BuildPickerMask();
}

frmMenu::~frmMenu()
{
    if (gMenuInstance == this)
        gMenuInstance = nullptr;
}

frmMenu *frmMenu::instance()
{
    return gMenuInstance;
}

QToolButton *frmMenu::button(int index) const
{
    return m_buttons.value(index);
}

void frmMenu::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The start-up work runs from the first show, once the window is visible. m_activated is set
    // only after firstActivate, so changeEvent leaves the user name alone until then.
    Form::PostFirstActivation(this, m_activationPosted, [this] {
        firstActivate();
        m_activated = true;
        lblUserName->setText(gUserName);
        Q_EMIT firstActivated();
    });
}

void frmMenu::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Each time the window becomes active again, as after a child dialog closes, the user name is
    // shown afresh from gUserName.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_activated)
        lblUserName->setText(gUserName);
}

void frmMenu::closeEvent(QCloseEvent *event)
{
    // Only "Salir" closes the main window.
    if (event->spontaneous()) {
        // Close requests from the window system, such as the title bar button, arrive as
        // spontaneous events and are ignored. close() called from Salir is not spontaneous and
        // goes through.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void frmMenu::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    QWidget *central = centralWidget();
    if (!central)
        return;
    const int h = central->height();
    const int w = central->width();
    fraSoftwareZOLTA->move(w - TwipsToPixels(120) - fraSoftwareZOLTA->width(),
                           h - TwipsToPixels(480) - fraSoftwareZOLTA->height() + TwipsToPixels(360));
    fraCopyRight->move(TwipsToPixels(20), h - TwipsToPixels(400) - fraCopyRight->height() + TwipsToPixels(360));
}

void frmMenu::firstActivate()
{
    // The toolbar stays disabled while the settings file is read; DoEvents lets the new title
    // paint first.
    EnableToolbar(false);
    setWindowTitle(StandardCaption());
    DoEvents();
    ReadSettingsFile();
    showCompanyCaption();
    EnableToolbar(true);
    SayProgramFolderReadOnly(gAppPath);
    // The settings window is loaded unseen for its field labels.
    {
        // Constructing it runs its load steps, which close any open connection and clear
        // gCompanyDb, gCompanyName and gHasDocDb. It is destroyed at the end of this block without
        // ever being shown.
        frmParametros settings;
        for (int i = 0; i < 3; ++i)
            gSettingLabels[i + 1] = settings.lblSQL[i]->text();
    }
}

void frmMenu::showCompanyCaption()
{
    QPalette pal = lblCopyRight->palette();
    // The label background follows the window's button colour in both cases; only the text colour
    // and wording change.
    pal.setColor(QPalette::Window, palette().color(QPalette::Button));
    lblCopyRight2->clear();
    if (gCompanyDb.isEmpty()) {
        pal.setColor(QPalette::WindowText, kNoCompanyText);
        lblCopyRight->setPalette(pal);
        lblCopyRight->setText(QStringLiteral("* Seleccione Empresa *"));
        return;
    }
    pal.setColor(QPalette::WindowText, kCompanyText);
    lblCopyRight->setPalette(pal);
    lblCopyRight->setText(gCompanyName);
    lblCopyRight2->setText(gHasDocDb ? kDocDbMarker + gCompanyDb : gCompanyDb);
}

void frmMenu::EnableToolbar(bool enable)
{
    for (QToolButton *b : std::as_const(m_buttons))
        b->setEnabled(enable);
    // Disabling affects every button. Enabling is followed by RefreshToolbarState, so Reportes
    // comes back only when a company is chosen.
    if (enable)
        RefreshToolbarState();
}

void frmMenu::RefreshToolbarState()
{
    button(Reportes)->setEnabled(!gCompanyDb.isEmpty());
    button(Empresa)->setEnabled(true);
}

bool frmMenu::CheckSettingsComplete()
{
    gBitacoText.clear();
    bool complete = true;
    const bool standIn = sql::Connection::IsStandInSource(gSettingLines[1]);
    for (int i = 1; i <= 3; ++i) {
        if (gSettingLines[i].isEmpty() && (i == 1 || !standIn)) {
            gBitacoText = gSettingLabels[i];
            complete = false;
            break;
        }
    }
    if (!gBitacoText.isEmpty()) {
        const QString crlf = QStringLiteral("\r\n");
        // Only the first missing entry is reported. With the user name missing, the text is
        // "\r\nRevise:\r\n\r\n", then ten spaces, then gSettingLabels[2].
        gBitacoText = crlf + QStringLiteral("Revise:") + crlf + crlf + QString(10, QLatin1Char(' ')) + gBitacoText;
        gBitacoTitle = QStringLiteral("Parámetros Incompletos");
        frmBitaco log(this);
        ShowChild(gPosBitaco, this, &log, true);
    }
    return complete;
}

void frmMenu::Toolbar1_ButtonClick(int index)
{
    if (index == Salir) {
        close();
        return;
    }
    // Configurar and Acerca de open even with incomplete settings, so that the settings can still
    // be filled in.
    if ((index == Empresa || index == Reportes) && !CheckSettingsComplete())
        return;
    EnableToolbar(false);
    std::unique_ptr<QDialog> child;
    switch (index) {
    case Configurar: child = std::make_unique<frmParametros>(this); break;
    case Empresa: child = std::make_unique<frmChooseCia>(this); break;
    case Reportes: child = std::make_unique<frmReportes>(this); break;
    case AcercaDe: child = std::make_unique<frmAbout>(this); break;
    default: break;
    }
    if (child)
        ShowChild(gPosMenu, this, child.get());
    // The child is destroyed before the toolbar is re-enabled, so RefreshToolbarState reads
    // gCompanyDb as the child left it.
    child.reset();
    EnableToolbar(true);
    DoEvents();
}
