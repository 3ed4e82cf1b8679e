#pragma once

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "Controls.h"
#include "Form.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class CodeRangeEditor;
class QCheckBox;
class QComboBox;
class QListWidget;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

// The date ranges of the status frame (Activo, Baja, Reingreso): ticking a
// range box shows its from and to buttons; clicking one puts the one date
// picker in its place. Leaving the picker writes its date on the button (Delete
// blanks it) and drops the other end of the range when it no longer fits.
// Enter and Delete leave the picker like a Tab; moveFocusOn does that move,
// since the picker would take a Tab as a move between its own fields.
class StatusDateRanges : public QObject
{
public:
    StatusDateRanges(const ControlArray<QCheckBox> &ranges, const ControlArray<QPushButton> &dates,
                     QDateEdit *picker, std::function<void()> moveFocusOn);

    void RangeClicked(int index);   // chkRango
    void DateClicked(int index);    // cmdFecInFi
    void PickerLeft();              // dtpFecIniFin

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QCheckBox *> m_ranges;
    QList<QPushButton *> m_dates;
    QDateEdit *m_picker;
    std::function<void()> m_moveFocusOn;
    int m_editedDate = 0;
    bool m_dateEnter = false;
    bool m_dateDelete = false;
};

// Fills the status frame: the headings, then per status (Activo, Baja, Reingreso)
// its box, its range box and its from and to buttons; last the picker, hidden.
QDateEdit *BuildStatusFrame(QFrame *frame, ControlArray<QLabel> &headingLabels, ControlArray<QCheckBox> &statusBoxes,
                            ControlArray<QCheckBox> &rangeBoxes, ControlArray<QPushButton> &dateButtons);

// chkABR: a click on a status box. Activo ticked makes Reingreso follow it
// (greyed, not to be changed); Activo cleared frees Reingreso. A cleared status
// clears its range box; the range box is open only while its status is ticked.
void StatusBoxClicked(int index, const ControlArray<QCheckBox> &statusBoxes,
                      const ControlArray<QCheckBox> &rangeBoxes);

// A run needs at least one period type and one status ticked.
bool PeriodTypeAndStatusChosen(const QListWidget *periodTypes, const ControlArray<QCheckBox> &statusBoxes);

// The status frame: Activo, Baja and Reingreso with their date ranges.
struct StatusBlock
{
    QFrame *fraEstatus = nullptr;
    ControlArray<QLabel> lblInfoEstatus{QStringLiteral("lblInfoEstatus")};
    ControlArray<QCheckBox> chkABR{QStringLiteral("chkABR")};
    ControlArray<QCheckBox> chkRango{QStringLiteral("chkRango")};
    ControlArray<QPushButton> cmdFecInFi{QStringLiteral("cmdFecInFi")};
    QDateEdit *dtpFecIniFin = nullptr;
};

// The period type list of the employee windows and their benefit type combo.
struct EmployeeTypesBlock
{
    QLabel *lblTipPer = nullptr;
    QListWidget *lstTipPer = nullptr;
    QLabel *lblTipPrest = nullptr;
    QComboBox *cboTipPrest = nullptr;
};

// The period types and statuses a run takes, with the dates of each status.
struct StatusChoice
{
    QString periodTypeIds;        // "1/3/"
    QString periodTypeNames;      // "Semanal, Quincenal"
    QString statuses;             // "A/B/R/"
    std::array<QDate, 7> ranges;  // [1..6]: from and to of A, B, R; open ends 1900-01-01 and 3000-12-31
    // Reingreso greyed behind Activo without a range of its own takes Activo's.
    bool reingresoSharesActivo = false;
};

// What the employee windows (the catalogue and the human-resources sheet) share: the
// status frame with the period type list beside it, the order options with the extra
// field frame, the run controls, and the handlers of all these. The window places the
// benefit type combo.
class EmployeeSelectionWindow : public Form,
                                public RunBlock,
                                public EmployeeTypesBlock,
                                public StatusBlock,
                                public OrderBlock,
                                public ExtraFieldBlock
{
public:

    virtual void cmdDoReport_Click() = 0;
    void cmdAbortar_Click();
    void cmdCNEClasif_Click();
    void chkABR_Click(int index);
    void optOrden_Click(int index);
    void cboTipPrest_Click();
    void cboCENNum_Click();
    // "Generar Reporte" waits for a period type and a status.
    void EnableReportButton();
    void FillPeriodTypes();
    // The choice of period types and statuses, as the run reads it.
    StatusChoice ChosenStatus() const;

protected:
    // benefitOrder: the index of the order by benefit type, closed while one type is chosen.
    EmployeeSelectionWindow(QWidget *parent, int benefitOrder);

    // The report frame fraRep_NNN of the window formName ("frmRep_NNN") at its size.
    QGroupBox *BuildEmployeeFrame(const QString &formName);
    // The status frame at (240, top) of the report frame and the period type list at its right.
    void BuildStatusAndTypes(QGroupBox *reportFrame, int top);
    // The order frame with its options in columns of five, rowStep twips apart, and the
    // hidden extra-field frame in it.
    void BuildOrderFrame(int left, int top, int width, int height, const QStringList &captions, int rowStep);
    // The connections of the shared controls; exitButton closes the window.
    void WireSelection(QPushButton *exitButton);
    // The first activation's shared part: the extra fields loaded, Activo (with Reingreso)
    // ticked, the order by department, today in the picker.
    void ResetSelection();
    int chosenOrder() const;
    void CloseWindow();

    TextGrid m_periodTypes;   // (1 id, 2 name)
    QStringList m_numNames;   // [1]..[5]
    QStringList m_textNames;  // [1]..[3]

private:
    QGroupBox *m_reportFrame = nullptr;
    int m_benefitOrder;
    CodeRangeEditor *m_cenRange = nullptr;
    std::unique_ptr<StatusDateRanges> m_statusDates;
};
