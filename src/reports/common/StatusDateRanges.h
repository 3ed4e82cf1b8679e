#pragma once

#include "Controls.h"

#include <QList>
#include <QObject>

#include <functional>

class QCheckBox;
class QListWidget;
class QDateEdit;
class QFrame;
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
