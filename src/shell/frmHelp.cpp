/*
 * Shows a title and a picture file in a fixed-size window that is laid out again on first
 * activation to fit the picture. The constructor builds the title label, the picture label and the
 * exit button at design sizes. firstActivate reads gHelpTitle and gHelpPicture, resizes everything
 * around the picture and clears gHelpPicture. done saves the window position into gPosHelp before
 * closing.
 */
#include "frmHelp.h"

#include "Globals.h"
#include "ShellPictures.h"
#include "Twips.h"
#include "WindowPlacement.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

frmHelp::frmHelp(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmHelp"));

    lblTitHelp = new QLabel(this);
    lblTitHelp->setObjectName(QStringLiteral("lblTitHelp"));
    lblTitHelp->setAlignment(Qt::AlignCenter);
    lblTitHelp->setAutoFillBackground(true);
    QPalette pal = lblTitHelp->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xE0, 0xC0));
    lblTitHelp->setPalette(pal);
    QFont bold = lblTitHelp->font();
    bold.setBold(true);
    lblTitHelp->setFont(bold);
    lblTitHelp->setGeometry(TwipsRectPx(60, 60, 3000, 260));

    imgHelp = new QLabel(this);
    imgHelp->setObjectName(QStringLiteral("imgHelp"));
    imgHelp->move(TwipsToPixels(60), TwipsToPixels(320));

    cmdExitHelp = new QPushButton(QStringLiteral("Salir"), this);
    cmdExitHelp->setObjectName(QStringLiteral("cmdExitHelp"));
    cmdExitHelp->resize(TwipsSize(735, 495));
    SetDefault(cmdExitHelp, true);
    SetCancel(cmdExitHelp, true);
    connect(cmdExitHelp, &QPushButton::clicked, this, [this] { accept(); });
    setFixedSize(TwipsSize(3200, 1300));
}

frmHelp::~frmHelp() = default;

void frmHelp::firstActivate()
{
    PlaceForm(gPosHelp, this, true, false);
    lblTitHelp->setText(gHelpTitle);
    QPixmap picture;
    // With an empty path the pixmap stays null, so w and h are 0 and the window shrinks to its
    // bare 200 by 1300 twip frame.
    if (!gHelpPicture.isEmpty())
        picture.load(gHelpPicture);
    imgHelp->setPixmap(picture);
    imgHelp->resize(picture.size());
    const qint64 w = PixelsToTwips(picture.width());
    const qint64 h = PixelsToTwips(picture.height());
    // Example: a picture 3000 by 2000 twips gives a 3200 by 3300 twip window, a title 3000 twips
    // wide and the button at 2280, 2340.
    const qint64 windowWidth = w + 200;
    const qint64 windowHeight = h + 1300;
    setFixedSize(TwipsToPixels(windowWidth), TwipsToPixels(windowHeight));
    lblTitHelp->resize(TwipsToPixels(w), TwipsToPixels(260));
    cmdExitHelp->move(TwipsToPixels(windowWidth - 920), TwipsToPixels(windowHeight - 960));
    gHelpPicture.clear();
    cmdExitHelp->setFocus();
}

void frmHelp::done(int result)
{
    StoreChildPos(gPosHelp, this);
    Form::done(result);
}
