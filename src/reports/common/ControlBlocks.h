#pragma once

// The groups of controls that recur from window to window under the same names. A window
// inherits the blocks it shows (`class frmRep_NNN : public Form, public RunBlock, ...`), so
// `w.cboTipPer` is still the window's own member, and the builders fill a block in one call.
// Members a window places differently stay the window's own; the blocks only spare the
// repeated declarations and construction.

#include "Controls.h"

class AnimationControl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QRect;
class QWidget;

// "Generar Reporte", "Abortar", the busy caption, progress and animation, and the company frame.
struct RunBlock
{
    QPushButton *cmdDoReport = nullptr;
    QPushButton *cmdAbortar = nullptr;
    QProgressBar *prgDoingReport = nullptr;
    AnimationControl *anmDoReport = nullptr;
    QLabel *lblDoingReport = nullptr;
    QGroupBox *fraCompany = nullptr;
    QLabel *lblCompany = nullptr;
};

// The period type with the "Vigente"/"Histórico" frame and the exercise.
struct TypeModeBlock
{
    QLabel *lblTipPer = nullptr;
    QComboBox *cboTipPer = nullptr;
    QLabel *lblEjerPerTrabajo = nullptr;
    QGroupBox *fraHisVig = nullptr;
    ControlArray<QRadioButton> optVigHis{QStringLiteral("optVigHis")};
    QLabel *lblEjer = nullptr;
    QComboBox *cboYear = nullptr;
};

// TypeModeBlock with the first and last period.
struct PeriodPairBlock : TypeModeBlock
{
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    ControlArray<QLabel> lblRangoPer{QStringLiteral("lblRangoPer")};
};

// One period instead of a pair: its caption, list and range, and the line that describes it.
struct SinglePeriodBlock
{
    QLabel *lblPer = nullptr;
    QComboBox *cboPer = nullptr;
    QLabel *lblRangoPer = nullptr;
    QLabel *lblInfoPer = nullptr;
};

// The employee code range frame.
struct CodeRangeBlock
{
    QGroupBox *fraRangoEmps = nullptr;
    QCheckBox *chkRangoEmps = nullptr;
    ControlArray<QLabel> lblInfoRangoEmps{QStringLiteral("lblInfoRangoEmps")};
    ControlArray<QPushButton> cmdCodInFi{QStringLiteral("cmdCodInFi")};
    QLineEdit *txtCodIniFin = nullptr;
};

// The department range frame.
struct DepartmentRangeBlock
{
    QGroupBox *fraRangoDeps = nullptr;
    ControlArray<QLabel> lblDep{QStringLiteral("lblDep")};
    ControlArray<QComboBox> cboDep{QStringLiteral("cboDep")};
    ControlArray<QLabel> lblRangoDep{QStringLiteral("lblRangoDep")};
};

// The order options.
struct OrderBlock
{
    QGroupBox *fraOrden = nullptr;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
};

// The extra numeric field frame inside the order frame (order and range by an extra field).
struct ExtraFieldBlock
{
    QGroupBox *fraCEN = nullptr;
    QLabel *lblCENNum = nullptr;
    QComboBox *cboCENNum = nullptr;
    QLabel *lblCENDsc = nullptr;
    QLabel *lblCENRango = nullptr;
    QCheckBox *chkRangoCEN = nullptr;
    ControlArray<QPushButton> cmdCENInFi{QStringLiteral("cmdCENInFi")};
    QLineEdit *txtCENInFi = nullptr;
    QPushButton *cmdCNEClasif = nullptr;
};

// The list of chosen period ranges with its add and remove buttons.
struct RangeListBlock
{
    QPushButton *cmdUpdatePer = nullptr;
    QListWidget *lstPers = nullptr;
    QPushButton *cmdDelPer = nullptr;
};

// The run controls (BuildRunButtons) and the company frame (BuildCompanyFrame) in one call.
void BuildRunBlock(QWidget *window, RunBlock &c, int progressWidth = 3800, int animationLeft = 6600);
// The type label and combo at (left, top), the working-period label below them and the
// 4800 x 1650 frame fraHisVig 940 twips lower with the mode options and the exercise.
void BuildTypeModeSelector(QWidget *parent, int left, int top, TypeModeBlock &c);
// BuildTypeModeSelector with the first and last period in the frame.
void BuildPeriodSelector(QWidget *parent, int left, int top, PeriodPairBlock &c);
// The same for a window that keeps its own period pair beside an inherited TypeModeBlock.
void BuildPeriodSelector(QWidget *parent, int left, int top, TypeModeBlock &mode, ControlArray<QLabel> &lblPer,
                         ControlArray<QComboBox> &cboPer, ControlArray<QLabel> &lblRangoPer);
// lblPer ("Periodo"), cboPer and lblRangoPer in `parent`, lblInfoPer in `infoParent`, at the given
// rectangles; the two captions carry the tag "1".
void BuildSinglePeriodSelector(QWidget *parent, QWidget *infoParent, const QRect &caption, const QRect &list,
                               const QRect &range, const QRect &info, SinglePeriodBlock &c);
// BuildTypeModeSelector drawn `width` twips wide with the exercise and the one period inside fraHisVig
// (lblRangoPer `rangeWidth` wide), and lblInfoPer under the frame, `infoWidth` wide.
void BuildSinglePeriodSelector(QWidget *parent, int left, int top, int width, int rangeWidth, int infoWidth,
                               TypeModeBlock &mode, SinglePeriodBlock &c);
// The frame fraRangoEmps at (left, top), 4950 x 1250 unless given; a lower frame moves its rows
// up, a narrower one narrows both bound boxes.
void BuildCodeRangeFrame(QWidget *parent, int left, int top, CodeRangeBlock &c, int width = 4950, int height = 1250);
// The frame fraRangoDeps ("Dep Ini", "Dep Fin", "Deptos") at (left, top).
void BuildDepartmentRangeFrame(QWidget *parent, int left, int top, int width, int height, DepartmentRangeBlock &c);
// The hidden fraCEN frame inside the order frame (BuildExtraFieldsFrame).
void BuildExtraFieldsFrame(QWidget *orderFrame, ExtraFieldBlock &c);
