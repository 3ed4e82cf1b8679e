#pragma once

// The controls of the period and employee selection that several report
// windows place alike: the period type with the "Vigente"/"Histórico" frame,
// and the employee code range frame. Positions in twips, within parent.

#include "Catalogs.h"
#include "Controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class TypedComboPair;
class QPushButton;
class QRadioButton;
class QWidget;

struct TypeModeControls
{
    QLabel *&lblTipPer;
    QComboBox *&cboTipPer;
    QLabel *&lblEjerPerTrabajo;
    QGroupBox *&fraHisVig;
    ControlArray<QRadioButton> &optVigHis;
    QLabel *&lblEjer;
    QComboBox *&cboYear;
};

// The type label and combo at (left, top), the working-period label below
// them and the 4800 x 1650 frame fraHisVig 940 twips lower with the mode
// options and the exercise; the window adds its period boxes to the frame.
void BuildTypeModeSelector(QWidget *parent, int left, int top, const TypeModeControls &c);

struct PeriodSelectorControls
{
    QLabel *&lblTipPer;
    QComboBox *&cboTipPer;
    QLabel *&lblEjerPerTrabajo;
    QGroupBox *&fraHisVig;
    ControlArray<QRadioButton> &optVigHis;
    QLabel *&lblEjer;
    QComboBox *&cboYear;
    ControlArray<QLabel> &lblPer;
    ControlArray<QComboBox> &cboPer;
    ControlArray<QLabel> &lblRangoPer;
};

// BuildTypeModeSelector with the first and last period in the frame.
void BuildPeriodSelector(QWidget *parent, int left, int top, const PeriodSelectorControls &c);

struct CodeRangeControls
{
    QGroupBox *&fraRangoEmps;
    QCheckBox *&chkRangoEmps;
    ControlArray<QLabel> &lblInfoRangoEmps;
    ControlArray<QPushButton> &cmdCodInFi;
    QLineEdit *&txtCodIniFin;
};

// The frame fraRangoEmps at (left, top), 4950 x 1250 unless given.
void BuildCodeRangeFrame(QWidget *parent, int left, int top, const CodeRangeControls &c, int width = 4950,
                         int height = 1250);

struct DepartmentRangeControls
{
    QGroupBox *&fraRangoDeps;
    ControlArray<QLabel> &lblDep;
    ControlArray<QComboBox> &cboDep;
    ControlArray<QLabel> &lblRangoDep;
};

// The frame fraRangoDeps ("Dep Ini", "Dep Fin", "Deptos") at (left, top).
void BuildDepartmentRangeFrame(QWidget *parent, int left, int top, int width, int height,
                               const DepartmentRangeControls &c);
// Both boxes filled with every department number, the whole list chosen and
// shown in the range label; a company without departments leaves them empty.
void FillDepartmentRange(const ControlArray<QComboBox> &cboDep, QLabel *rangeLabel, TextGrid &departments);
// The typed-number check of the department boxes ("Depto Incorrecto").
TypedComboPair *DepartmentRangeCheck(const ControlArray<QComboBox> &cboDep, QObject *parent);
// The clerk narrowed the department range: the boxes hold departments and not
// the whole list is chosen. Left whole, no department condition applies, so an
// employee without a department (number 0, below every listed one) stays in.
bool DepartmentRangeNarrowed(const ControlArray<QComboBox> &cboDep);
