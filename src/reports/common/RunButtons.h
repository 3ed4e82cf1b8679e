#pragma once

class AnimationControl;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QString;
class QWidget;

// The run controls under a report window's frame: "Generar Reporte" and, in its
// place while a report runs, "Abortar", then the busy caption, the progress bar
// and the animation (all but the first hidden until a run). "Generar Reporte"
// starts disabled: the window enables it once its first activation is done.
void BuildRunButtons(QWidget *window, QPushButton *&doReport, QPushButton *&abort, QLabel *&doingLabel,
                     QProgressBar *&progress, AnimationControl *&animation, int progressWidth = 3800,
                     int animationLeft = 6600);

// The window's "Salir" button, at the right of the run controls. Both these place themselves
// by the window's width: size the window first.
QPushButton *BuildExitButton(QWidget *window, const QString &name);

// The frame at the foot of the window, across it, with the company's name.
void BuildCompanyFrame(QWidget *window, QGroupBox *&frame, QLabel *&companyLabel);
