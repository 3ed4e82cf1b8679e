#pragma once

// The review of the employees linked by an extra field ("Mostrar Vinculados"),
// shown in place of a window's main frame until its own "Salir" is pressed.

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

struct LinkedReviewControls
{
    QGroupBox *&fraShowEmpsVincu;
    QListWidget *&lstShowEmpsVincu;
    QLabel *&lblMessage;
    QPushButton *&cmdExitShowEmpsVincu;
};

// The hidden review frame, where the main frame stands (60, 0 twips).
void BuildLinkedReviewFrame(QWidget *window, const LinkedReviewControls &c);

struct LinkedReviewSwitch
{
    QWidget *mainFrame;        // holds the inputs and "Salir"
    QPushButton *exitButton;   // the window's "Salir"
    QPushButton *runButton;    // "Generar Reporte", outside the main frame
    QGroupBox *review;
    QPushButton *reviewExit;
};

// cmdShowEmpsVincu: the main frame hidden, the run and exit buttons off, the Esc
// key to the review's "Salir", the caption naming the field, the list filled.
void OpenLinkedReview(const LinkedReviewSwitch &s, const QComboBox *field, QListWidget *list, QLabel *message);
// cmdExitShowEmpsVincu: back to the main frame; the window then sets its run button.
void CloseLinkedReview(const LinkedReviewSwitch &s);
