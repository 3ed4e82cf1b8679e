#pragma once

// The review of the employees linked by an extra field ("Mostrar Vinculados"),
// shown in place of a window's main frame until its own "Salir" is pressed.
// A window that links employees inherits LinkedReviewBlock beside its other
// blocks, builds the field choice in its main frame and the review frame on
// the window, and wires them once; LinkedReviewWindow does all of it for the
// windows that link employees over the period ranges of one exercise.

#include "ControlBlocks.h"
#include "Form.h"
#include "PeriodRangeList.h"

#include <functional>

class PeriodCascade;
class QString;

// The field choice (label, combo, "Mostrar Vinculados") and the review frame.
struct LinkedReviewBlock
{
    QLabel *lblEmpsVincu = nullptr;
    QComboBox *cboEmpsVincu = nullptr;
    QPushButton *cmdShowEmpsVincu = nullptr;
    QGroupBox *fraShowEmpsVincu = nullptr;
    QListWidget *lstShowEmpsVincu = nullptr;
    QLabel *lblMessage = nullptr;
    QPushButton *cmdExitShowEmpsVincu = nullptr;

    // "Mostrar Vinculados" waits for a field.
    void cboEmpsVincu_Click();
    // The main frame hidden, the run and exit buttons off, the Esc key to the review's
    // "Salir", the caption naming the field, the list filled.
    void cmdShowEmpsVincu_Click();
    // Back to the main frame; then the window sets its run button.
    void cmdExitShowEmpsVincu_Click();
    bool reviewShown() const;

private:
    friend void WireLinkedReview(QWidget *, LinkedReviewBlock &, QWidget *, QPushButton *, QPushButton *,
                                 std::function<void()>);
    QWidget *m_mainFrame = nullptr;
    QPushButton *m_exitButton = nullptr;
    QPushButton *m_runButton = nullptr;
    std::function<void()> m_closed;
};

// lblEmpsVincu, cboEmpsVincu and cmdShowEmpsVincu (disabled) at (left, top) of the main frame.
void BuildLinkedFieldChoice(QWidget *frame, int left, int top, LinkedReviewBlock &c);
// The hidden review frame, where the main frame stands.
void BuildLinkedReviewFrame(QWidget *window, LinkedReviewBlock &c);
// Connects the combo and the review's buttons. The review hides mainFrame and holds the
// window's exit and run buttons while it is shown; closed runs once it is closed again.
void WireLinkedReview(QWidget *window, LinkedReviewBlock &c, QWidget *mainFrame, QPushButton *exitButton,
                      QPushButton *runButton, std::function<void()> closed);
// The combo filled with the company's extra fields ("* NO VINCULAR *" first).
void FillLinkedFieldChoice(LinkedReviewBlock &c);

// A window whose main frame the review replaces: the period ranges of one exercise
// (the cascade with "Vigente"/"Histórico" and the range list), the code range, the
// order, the linked employees with their review, the run controls and "Salir". The
// window builds its own controls between the shared ones, in the order they were
// designed in, and says what else its run waits for.
class LinkedReviewWindow : public Form,
                           public RunBlock,
                           public PeriodPairBlock,
                           public RangeListBlock,
                           public CodeRangeBlock,
                           public OrderBlock,
                           public LinkedReviewBlock
{
    Q_OBJECT
public:

    virtual void cmdDoReport_Click() = 0;
    void cmdAbortar_Click();
    void optVigHis_Click(int index);
    void EnableReportButton();

    PeriodCascade *cascade() const { return m_cascade; }
    PeriodRangeList *ranges() const { return m_ranges; }

protected:
    // The window frmRep_`id`.
    LinkedReviewWindow(const QString &id, QWidget *parent);

    // The main frame: the flat frame fraRep_`id`_00 the review takes the place of, and
    // inside it fraRep_`id` with its caption, the period choice and the range list's
    // buttons, each buttonWidth wide, "Quitar Rango" at removeLeft. Returns the frame
    // the inputs go in.
    QWidget *BuildPeriodChoice(const QString &caption, int buttonWidth, int removeLeft);
    // The review frame, the run controls, "Salir" (cmdExitRep_`id`), the code range's
    // editor, the cascade and the range list under its policy, and their wiring.
    void BuildFoot(const PeriodRangeList::Options &rangeOptions);
    // What else "Generar Reporte" waits for.
    virtual bool ReadyToRun() const { return true; }
    // After "Vigente"/"Histórico" changed the cascade's mode.
    virtual void ModeChanged() {}
    void cmdExitRep_Click();

    QGroupBox *fraRep_00 = nullptr;
    QGroupBox *fraRep = nullptr;
    QPushButton *cmdExitRep = nullptr;
    PeriodCascade *m_cascade = nullptr;
    PeriodRangeList *m_ranges = nullptr;

private:
    QString m_id;
};
