/*
 * Lays out, in twips, the selection controls that several report windows share, and stores each
 * widget it creates in the caller's block. The windows and SelectionWiring then reach these
 * widgets through the block fields. BuildPeriodSelector first builds the type and mode selector
 * and then puts its period boxes inside that mode frame, so the frame exists before they are
 * added. The code range and department frames move their inner rows according to the height and
 * width they are given. The last three functions fill the department boxes, create their
 * typed-number check and tell whether the clerk narrowed the range.
 */
#include "SelectionFrames.h"

#include "TypedComboPair.h"
#include "WindowBuilding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

void BuildTypeModeSelector(QWidget *parent, int left, int top, TypeModeBlock &c)
{
    c.lblTipPer = label(parent, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(left, top, 3200, 250));
    SetTag(c.lblTipPer, QStringLiteral("1"));
    c.cboTipPer = make<QComboBox>(parent, QStringLiteral("cboTipPer"), tw(left, top + 240, 3600, 330));
    c.lblEjerPerTrabajo = label(parent, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(left, top + 620, 4000, 250));

    c.fraHisVig = make<QGroupBox>(parent, QStringLiteral("fraHisVig"), tw(left, top + 940, 4800, 1650));
    QGroupBox *f = c.fraHisVig;
    const QStringList modes = {QStringLiteral("Vigente"), QStringLiteral("Histórico")};
    // Option 0 is "Vigente" and option 1 is "Histórico". SetCascadeMode and VigenteHistorico read
    // the indexes in this same order, so the order must not change.
    for (int i = 0; i < 2; ++i) {
        // The options are 1150 twips wide at 1200-twip steps, so their left edges are at 120 and
        // 1320, on the row at 260.
        auto *o = make<QRadioButton>(f, QString(), tw(120 + i * 1200, 260, 1150, 300));
        o->setText(modes[i]);
        c.optVigHis.add(o);
    }
    c.lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(2550, 290, 900, 250));
    SetTag(c.lblEjer, QStringLiteral("1"));
    // The year box sits right of the options inside the frame. WireCascadeModes, when it is given
    // this box, enables it only in "Histórico" mode.
    c.cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(3450, 240, 1200, 330));
}

void BuildPeriodSelector(QWidget *parent, int left, int top, TypeModeBlock &mode, ControlArray<QLabel> &lblPer,
                         ControlArray<QComboBox> &cboPer, ControlArray<QLabel> &lblRangoPer)
{
    // The mode frame has to exist first, because the period labels and boxes below are created
    // inside it.
    BuildTypeModeSelector(parent, left, top, mode);
    QGroupBox *f = mode.fraHisVig;
    const QStringList perCaptions = {QStringLiteral("Per Ini"), QStringLiteral("Per Fin")};
    for (int i = 0; i < 2; ++i) {
        // The "Per Ini" and "Per Fin" columns sit at 1150-twip steps (left edges 120 and 1270):
        // labels at 750 and boxes at 1000, below the options row.
        auto *l = label(f, QString(), perCaptions[i], tw(120 + i * 1150, 750, 1050, 250));
        SetTag(l, QStringLiteral("1"));
        lblPer.add(l);
        cboPer.add(make<QComboBox>(f, QString(), tw(120 + i * 1150, 1000, 1050, 330)));
    }
    // Item 0 is the "Periodos" caption. Item 1 starts empty and sits level with the period boxes.
    lblRangoPer.add(label(f, QString(), QStringLiteral("Periodos"), tw(2550, 750, 2100, 250)));
    lblRangoPer.add(label(f, QString(), QString(), tw(2550, 1030, 2100, 250)));
    for (QLabel *l : lblRangoPer)
        SetTag(l, QStringLiteral("1"));
}

void BuildPeriodSelector(QWidget *parent, int left, int top, PeriodPairBlock &c)
{
    // c is passed both as the mode block and as the owner of the three period arrays.
    BuildPeriodSelector(parent, left, top, c, c.lblPer, c.cboPer, c.lblRangoPer);
}

void BuildCodeRangeFrame(QWidget *parent, int left, int top, CodeRangeBlock &c, int width, int height)
{
    c.fraRangoEmps = make<QGroupBox>(parent, QStringLiteral("fraRangoEmps"), tw(left, top, width, height));
    QGroupBox *f = c.fraRangoEmps;
    // A frame lower than the usual one moves its rows up; a narrower one narrows both bound boxes.
    const bool low = height < 1250;
    // With width 4800: inner is 4560, half is min(2200, 2240)=2200 and gap is min(230, 160)=160.
    // With width 4000: half is 1840 and gap is 80, so both boxes shrink.
    const int inner = width - 240, half = qMin(2200, (inner - 80) / 2), gap = qMin(230, inner - 2 * half);
    // The bound boxes end clear of the frame's bottom border.
    const int chkTop = low ? 220 : 250, infoTop = low ? 500 : 570, boxTop = low ? 750 : 820, boxHeight = low ? 330 : 340;
    // A 1200-twip frame counts as low, and its boxes end at 750+330=1080. The usual rows end at
    // 820+340=1160.
    c.chkRangoEmps = make<QCheckBox>(f, QStringLiteral("chkRangoEmps"), tw(120, chkTop, 300, 300));
    const QStringList infos = {QStringLiteral("Rango Emps"), QStringLiteral("Código Emp Inicial"),
                               QStringLiteral("Código Emp Final")};
    c.lblInfoRangoEmps.add(label(f, QString(), infos[0], tw(450, chkTop + 30, 2000, 250)));
    c.lblInfoRangoEmps.add(label(f, QString(), infos[1], tw(120, infoTop, half, 250)));
    c.lblInfoRangoEmps.add(label(f, QString(), infos[2], tw(120 + half + gap, infoTop, half, 250)));
    for (int i = 0; i < 2; ++i) {
        // The two bound buttons line up under their labels at 120 and 120+half+gap. They start
        // hidden and are handed to the code range editor.
        auto *b = make<QPushButton>(f, QString(), tw(120 + i * (half + gap), boxTop, half, boxHeight));
        b->hide();
        c.cmdCodInFi.add(b);
    }
    // The line edit starts in the first button's place and is also hidden. It is given to the
    // editor together with the buttons.
    c.txtCodIniFin = make<QLineEdit>(f, QStringLiteral("txtCodIniFin"), tw(120, boxTop, half, boxHeight));
    c.txtCodIniFin->hide();
}

void BuildDepartmentRangeFrame(QWidget *parent, int left, int top, int width, int height, DepartmentRangeBlock &c)
{
    c.fraRangoDeps = make<QGroupBox>(parent, QStringLiteral("fraRangoDeps"), tw(left, top, width, height));
    QGroupBox *f = c.fraRangoDeps;
    // A narrower frame keeps the range label inside it.
    const bool narrow = width < 4800;
    const int step = narrow ? 1200 : 1250, box = narrow ? 1100 : 1150, rangeLeft = narrow ? 2550 : 2700;
    // For width 4500 the layout is narrow: rangeLeft is 2550 and the label width is min(2000,
    // 1800)=1800. For width 5000, rangeLeft is 2700 and the width is 2000.
    const int rangeWidth = qMin(2000, width - rangeLeft - 150);
    const QStringList captions = {QStringLiteral("Dep Ini"), QStringLiteral("Dep Fin")};
    for (int i = 0; i < 2; ++i) {
        c.lblDep.add(label(f, QString(), captions[i], tw(120 + i * step, 260, box, 250)));
        c.cboDep.add(make<QComboBox>(f, QString(), tw(120 + i * step, 520, box, 330)));
    }
    c.lblRangoDep.add(label(f, QString(), QStringLiteral("Deptos"), tw(rangeLeft, 260, rangeWidth, 250)));
    c.lblRangoDep.add(label(f, QString(), QString(), tw(rangeLeft, 560, rangeWidth, 250)));
}

void FillDepartmentRange(const ControlArray<QComboBox> &cboDep, QLabel *rangeLabel, TextGrid &departments)
{
    FillDeptoCombos(cboDep[0], departments, cboDep[1]);
    // Returning here avoids choosing index count()-1 = -1 and reading texts that do not exist.
    if (cboDep[0]->count() == 0)
        return;
    cboDep[0]->setCurrentIndex(0);
    cboDep[1]->setCurrentIndex(cboDep[1]->count() - 1);
    // If the boxes hold "1" through "40", the label reads "(1 - 40)".
    rangeLabel->setText(QLatin1Char('(') + cboDep[0]->itemText(0) + QStringLiteral(" - ")
                        + cboDep[1]->itemText(cboDep[1]->count() - 1) + QLatin1Char(')'));
}

TypedComboPair *DepartmentRangeCheck(const ControlArray<QComboBox> &cboDep, QObject *parent)
{
    return new TypedComboPair(cboDep[0], cboDep[1],
                              {QStringLiteral("Depto  "), QStringLiteral("  es Inválido. Rango: ("),
                               QStringLiteral("Depto Incorrecto")},
                              parent);
}

bool DepartmentRangeNarrowed(const ControlArray<QComboBox> &cboDep)
{
    const int n = cboDep[0]->count();
    // Only the first box's count is checked. With 5 items, From at 0 and To at 4 gives false,
    // while To at 3 gives true.
    return n > 0 && (cboDep[0]->currentIndex() != 0 || cboDep[1]->currentIndex() != cboDep[1]->count() - 1);
}
