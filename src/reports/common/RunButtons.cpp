#include "RunButtons.h"

#include "AnimationControl.h"
#include "Controls.h"
#include "WindowBuilding.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace windowbuilding;

void BuildRunButtons(QWidget *window, QPushButton *&doReport, QPushButton *&abort, QLabel *&doingLabel,
                     QProgressBar *&progress, AnimationControl *&animation, int progressWidth, int animationLeft)
{
    doReport = make<QPushButton>(window, QStringLiteral("cmdDoReport"), tw(240, 6250, 2200, 500));
    doReport->setText(QStringLiteral("Generar Reporte"));
    // Enabled by the window once its first activation has filled it.
    doReport->setEnabled(false);
    abort = make<QPushButton>(window, QStringLiteral("cmdAbortar"), tw(240, 6250, 2200, 500));
    abort->setText(QStringLiteral("Abortar"));
    SetTag(abort, QStringLiteral("2"));
    abort->hide();
    doingLabel = label(window, QStringLiteral("lblDoingReport"), QStringLiteral("Generando Reporte"),
                       tw(2640, 6220, progressWidth, 270));
    SetTag(doingLabel, QStringLiteral("2"));
    doingLabel->hide();
    progress = make<QProgressBar>(window, QStringLiteral("prgDoingReport"), tw(2640, 6500, progressWidth, 270));
    progress->setTextVisible(false);
    SetTag(progress, QStringLiteral("2"));
    progress->hide();
    animation = make<AnimationControl>(window, QStringLiteral("anmDoReport"), tw(animationLeft, 6200, 900, 600));
    SetTag(animation, QStringLiteral("2"));
    animation->hide();
}

// The foot spans the window, however wide, with the window's margin at both ends: the company
// frame 120 twips in from each edge, "Salir" ending 120 twips within the frame as
// "Generar Reporte" starts 120 within it.
QPushButton *BuildExitButton(QWidget *window, const QString &name)
{
    auto *exit = make<QPushButton>(window, name, tw(8800, 6250, 1400, 500));
    exit->move(window->width() - TwipsToPixels(240) - exit->width(), exit->y());
    exit->setText(QStringLiteral("Salir"));
    SetTag(exit, QStringLiteral("1"));
    return exit;
}

void BuildCompanyFrame(QWidget *window, QGroupBox *&frame, QLabel *&companyLabel)
{
    frame = make<QGroupBox>(window, QStringLiteral("fraCompany"), tw(120, 6900, 10200, 780));
    frame->resize(window->width() - 2 * frame->x(), frame->height());
    companyLabel = label(frame, QStringLiteral("lblCompany"), QString(), tw(240, 300, 9700, 330));
    companyLabel->resize(frame->width() - 2 * companyLabel->x(), companyLabel->height());
}
