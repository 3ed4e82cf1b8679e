#pragma once

#include "Catalogs.h"
#include "Controls.h"

#include <QRect>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The department range of the period windows: "Dep Ini" and "Dep Fin" with their
// combos and, right of them, "Deptos" over the range of the list. geometry in twips.
QGroupBox *BuildDepartmentRangeFrame(QWidget *parent, const QRect &geometry, ControlArray<QLabel> &lblDep,
                                     ControlArray<QComboBox> &cboDep, ControlArray<QLabel> &lblRangoDep);

// The employee-code range: the box that opens it, its captions and the two bound
// buttons with the edit box over them (hidden until the box is ticked). geometry in twips.
QGroupBox *BuildEmployeeRangeFrame(QWidget *parent, const QRect &geometry, QCheckBox *&chkRangoEmps,
                                   ControlArray<QLabel> &lblInfoRangoEmps, ControlArray<QPushButton> &cmdCodInFi,
                                   QLineEdit *&txtCodIniFin);

// Both combos filled with the department numbers, the whole list chosen, the range shown.
void FillDepartmentRange(const ControlArray<QComboBox> &cboDep, QLabel *rangeLabel, TextGrid &departments);
