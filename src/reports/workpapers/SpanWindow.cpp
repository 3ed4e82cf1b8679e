#include "SpanWindow.h"

#include "ExcelCellHelpers.h"
#include "LeadingNumber.h"
#include "XlGlobals.h"
#include "WindowBuilding.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

using namespace windowbuilding;

void BuildMonthChoice(QWidget *f, const QString &typeCaption, const MonthChoice &c)
{
    c.lblTipPer = label(f, QStringLiteral("lblTipPer"), typeCaption, tw(120, 260, 3200, 250));
    c.cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(120, 500, 3300, 330));
    SetTag(c.cboTipPer, QStringLiteral("1"));
    c.lblEjerPerTrabajo = label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(120, 860, 3300, 250));
    c.lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(3600, 260, 1200, 250));
    c.cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(3600, 500, 1200, 330));
    SetTag(c.cboYear, QStringLiteral("1"));
    c.lblMes = label(f, QStringLiteral("lblMes"), QStringLiteral("Mes"), tw(3600, 900, 1200, 250));
    c.cboMonth = make<QComboBox>(f, QStringLiteral("cboMonth"), tw(3600, 1140, 1200, 330));
    SetTag(c.cboMonth, QStringLiteral("1"));
    c.lblRangoPer.add(label(f, QString(), QStringLiteral("Periodos"), tw(120, 1200, 1200, 250)));
    c.lblRangoPer.add(label(f, QString(), QString(), tw(1350, 1200, 2100, 250)));
    for (QLabel *l : c.lblRangoPer)
        SetTag(l, QStringLiteral("1"));
}

void BuildSpanBlock(QWidget *parent, int left, int top, const QRect &listRect, const SpanBlock &b)
{
    auto *box = make<QFrame>(parent, QString(), tw(left, top, 3900, 620));
    box->setFrameShape(QFrame::Box);
    const QStringList headings = {QStringLiteral("Per"), QStringLiteral("Día Inicial"), QStringLiteral("Día Final")};
    const int headLeft[3] = {60, 1200, 2550};
    for (int i = 0; i < 3; ++i)
        b.info->add(label(parent, QString(), headings[i], tw(left + headLeft[i], top + 40, 1250, 250)));
    const QRect values[4] = {tw(left + 60, top + 320, 500, 250), tw(left + 600, top + 320, 500, 250),
                             tw(left + 1200, top + 320, 1250, 250), tw(left + 2550, top + 320, 1250, 250)};
    for (const QRect &r : values) {
        QLabel *l = label(parent, QString(), QString(), r);
        l->setStyleSheet(QStringLiteral("color: blue;"));
        b.info->add(l);
    }
    const QStringList captions = {QStringLiteral("Per Ini"), QStringLiteral("Per Fin")};
    for (int i = 0; i < 2; ++i) {
        QLabel *l = label(parent, QString(), captions[i], tw(left + i * 1150, top + 750, 1050, 250));
        SetTag(l, QStringLiteral("1"));
        b.lblPer->add(l);
        b.cboPer->add(make<QComboBox>(parent, QString(), tw(left + i * 1150, top + 1000, 1050, 330)));
        QLabel *d = label(parent, QString(), QString(), tw(left + i * 1150, top + 1360, 1050, 250));
        d->setStyleSheet(QStringLiteral("color: red;"));
        b.lblDifPer->add(d);
    }
    *b.add = make<QPushButton>(parent, QStringLiteral("cmdUpdatePer"), tw(left + 2400, top + 1000, 600, 330));
    (*b.add)->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowRight));
    *b.remove = make<QPushButton>(parent, QStringLiteral("cmdDelPer"), tw(left + 3100, top + 1000, 600, 330));
    (*b.remove)->setIcon(QApplication::style()->standardIcon(QStyle::SP_TrashIcon));
    (*b.remove)->setEnabled(false);
    *b.list = make<QListWidget>(parent, QStringLiteral("lstPers"), listRect);
}

void BuildOrderOptions(QWidget *fraOrden, ControlArray<QRadioButton> &optOrden, const QStringList &captions)
{
    static const int lefts[4] = {120, 1400, 4000, 6900};
    static const int widths[4] = {1200, 2500, 2800, 2800};
    for (int i = 0; i < 4; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(lefts[i], 330, widths[i], 300));
        o->setText(captions[i]);
        optOrden.add(o);
    }
}

void BenefitTypeChosen(const QComboBox *cboTipPrest, ControlArray<QRadioButton> &optOrden, int fallback)
{
    const bool all = cboTipPrest->currentIndex() == 0;
    if (!all && optOrden[3]->isChecked())
        optOrden[fallback]->setChecked(true);
    optOrden[3]->setEnabled(all);
}

int BenefitKey(const QComboBox *cboTipPrest)
{
    return LeadingNumberText(cboTipPrest->currentText().section(QLatin1Char(' '), 0, 0), false).toInt();
}

QString RangesTitle(const QList<PeriodSpanRanges::Range> &ranges)
{
    QStringList parts;
    for (const PeriodSpanRanges::Range &r : ranges)
        parts << r.title;
    return parts.join(QStringLiteral(" ; "));
}

QString RangesCondition(const QList<PeriodSpanRanges::Range> &ranges, int exercise)
{
    QStringList clauses;
    for (const PeriodSpanRanges::Range &r : ranges)
        clauses << QStringLiteral("(idtipoperiodo=%1 AND ejercicio=%2 AND numeroperiodo>=%3 AND numeroperiodo<=%4)")
                       .arg(r.typeId)
                       .arg(exercise)
                       .arg(r.first)
                       .arg(r.last);
    return clauses.join(QStringLiteral(" OR "));
}

XlRange WriteCaptionBlock(int lastColumn)
{
    XlRange block = gXlSheet->range(CellAddress(3, 1) + QLatin1Char(':') + CellAddress(4, lastColumn));
    block.setNumberFormat(QStringLiteral("@"));
    block.font().setBold(true);
    block.setHorizontalAlignment(Xl::Center);
    for (int edge : {Xl::EdgeLeft, Xl::EdgeTop, Xl::EdgeRight, Xl::InsideVertical}) {
        XlBorder b = block.borders(edge);
        b.setLineStyle(Xl::Continuous);
        b.setWeight(Xl::Thin);
        b.setColorIndex(5);
    }
    XlBorder bottom = block.borders(Xl::EdgeBottom);
    bottom.setLineStyle(Xl::Continuous);
    bottom.setWeight(Xl::Thick);
    bottom.setColorIndex(5);
    XlBorder inside = block.borders(Xl::InsideHorizontal);
    inside.setLineStyle(Xl::Double);
    inside.setWeight(Xl::Thick);
    inside.setColorIndex(5);
    block.interior().setColorIndex(36);
    block.interior().setPattern(Xl::Solid);
    return block;
}
