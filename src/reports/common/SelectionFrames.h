#pragma once

// The controls of the period and employee selection that several report
// windows place alike: the period type with the "Vigente"/"Histórico" frame,
// and the employee code range frame. Positions in twips, within parent.

#include "Catalogs.h"
#include "ControlBlocks.h"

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

// The builders of the period type with its mode frame, the period pair, the code
// range frame and the department range frame take the blocks of ControlBlocks.h and
// are declared there.

// Both boxes filled with every department number, the whole list chosen and
// shown in the range label; a company without departments leaves them empty.
void FillDepartmentRange(const ControlArray<QComboBox> &cboDep, QLabel *rangeLabel, TextGrid &departments);
// The typed-number check of the department boxes ("Depto Incorrecto").
TypedComboPair *DepartmentRangeCheck(const ControlArray<QComboBox> &cboDep, QObject *parent);
// The clerk narrowed the department range: the boxes hold departments and not
// the whole list is chosen. Left whole, no department condition applies, so an
// employee without a department (number 0, below every listed one) stays in.
bool DepartmentRangeNarrowed(const ControlArray<QComboBox> &cboDep);
