#include "frmBitaco.h"

#include "AnimationControl.h"
#include "Globals.h"
#include "ShellBuilding.h"
#include "ShellPictures.h"
#include "WindowPlacement.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

// Light orange of the error style and the colours of the informational one.
const QColor kBitacoErrorBack(0xFF, 0xE0, 0xC0);
const QColor kBitacoInfoBack(0xE0, 0xE0, 0xE0);
const QColor kBitacoInfoText(0x00, 0x00, 0xC0);

frmBitaco::frmBitaco(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmBitaco"));
    setCloseBoxCloses(true);
    setFixedSize(TwipsSize(4800, 4740));

    anmBitaco = ShellControl<AnimationControl>(QStringLiteral("anmBitaco"), TwipsRectPx(600, 80, 3375, 615), this);

    txtBitaco = ShellControl<QPlainTextEdit>(QStringLiteral("txtBitaco"), TwipsRectPx(120, 720, 4575, 3495), this);
    txtBitaco->setReadOnly(true);
    txtBitaco->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtBitaco->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtBitaco->setFont(FixedPitchFont(9));
    QPalette pal = txtBitaco->palette();
    pal.setColor(QPalette::Base, kBitacoErrorBack);
    txtBitaco->setPalette(pal);

    cmdOK = ShellControl<QPushButton>(QStringLiteral("cmdOK"), TwipsRectPx(2040, 4320, 615, 375), QStringLiteral("OK"), this);
    SetDefault(cmdOK, true);
    SetCancel(cmdOK, true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });
}

frmBitaco::~frmBitaco() = default;

void frmBitaco::firstActivate()
{
    PlaceForm(gPosBitaco, this, false, true);
    // The blanks the title is written with only make window managers elide it.
    setWindowTitle(gBitacoTitle.trimmed());
    txtBitaco->setPlainText(gBitacoText);
    gBitacoText.clear();
    m_informational = gBitacoInfo;
    if (gBitacoInfo) {
        QPalette pal = txtBitaco->palette();
        pal.setColor(QPalette::Base, kBitacoInfoBack);
        pal.setColor(QPalette::Text, kBitacoInfoText);
        txtBitaco->setPalette(pal);
        gBitacoInfo = false;
    } else {
        const QString file = AppFile(QStringLiteral("yellowlight.avi"));
        if (QFileInfo(file).isFile() && anmBitaco->open(file))
            anmBitaco->play();
    }
    cmdOK->setFocus();
}

void frmBitaco::done(int result)
{
    anmBitaco->stop();
    Form::done(result);
}
