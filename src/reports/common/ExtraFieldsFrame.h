#pragma once

#include "Controls.h"

#include <QStringList>

class CodeRangeEditor;
struct ExtraFieldBlock;
struct OrderBlock;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The extra numeric fields frame inside an order frame, shown for the order by
// extra field: the field number and its name, a range of values, and the button
// to the classification dialog. Built hidden.
QGroupBox *BuildExtraFieldsFrame(QWidget *orderFrame, QLabel *&numberLabel, QComboBox *&numberCombo,
                                 QLabel *&nameLabel, QLabel *&rangeLabel, QCheckBox *&rangeBox,
                                 ControlArray<QPushButton> &boundButtons, QLineEdit *&boundEditor,
                                 QPushButton *&classifyButton);

// The range box and bound buttons run by one code range editor, owned by the
// window; leaving the editor moves on to leaveTo.
CodeRangeEditor *WireExtraFieldsRange(QWidget *window, QCheckBox *rangeBox,
                                      const ControlArray<QPushButton> &boundButtons, QPushButton *leaveTo,
                                      QLineEdit *boundEditor);

// cboCENNum: the name of the chosen field (numNames[1]..[5]), blank past them.
void ShowExtraFieldName(const QComboBox *numberCombo, QLabel *nameLabel, const QStringList &numNames);

// cmdCNEClasif: the classification dialog on the chosen field; when it changed
// the field names ("*" in gRepMode), the combo is filled again, keeps its choice
// and shows the new name.
void ClassifyExtraFields(QWidget *caller, QComboBox *numberCombo, QLabel *nameLabel, QStringList &numNames);

// The order options show the extra-field frame only while the option extraFieldOption is chosen;
// the field number shows its name, and the classification button opens the dialog (names kept by
// the window).
void WireOrderWithExtraField(QWidget *window, const OrderBlock &order, const ExtraFieldBlock &field,
                             int extraFieldOption, QStringList &names);
