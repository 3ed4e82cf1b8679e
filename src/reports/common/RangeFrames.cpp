#include "RangeFrames.h"

#include "WindowBuilding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace windowbuilding;

QGroupBox *BuildDepartmentRangeFrame(QWidget *parent, const QRect &geometry, ControlArray<QLabel> &lblDep,
                                     ControlArray<QComboBox> &cboDep, ControlArray<QLabel> &lblRangoDep)
{
    auto *frame = make<QGroupBox>(parent, QStringLiteral("fraRangoDeps"),
                                  tw(geometry.x(), geometry.y(), geometry.width(), geometry.height()));
    const QStringList captions = {QStringLiteral("Dep Ini"), QStringLiteral("Dep Fin")};
    for (int i = 0; i < 2; ++i) {
        lblDep.add(label(frame, QString(), captions[i], tw(120 + i * 1200, 260, 1100, 250)));
        cboDep.add(make<QComboBox>(frame, QString(), tw(120 + i * 1200, 520, 1100, 330)));
    }
    const int left = 2550, width = geometry.width() - left - 150;
    lblRangoDep.add(label(frame, QString(), QStringLiteral("Deptos"), tw(left, 260, width, 250)));
    lblRangoDep.add(label(frame, QString(), QString(), tw(left, 560, width, 250)));
    return frame;
}

QGroupBox *BuildEmployeeRangeFrame(QWidget *parent, const QRect &geometry, QCheckBox *&chkRangoEmps,
                                   ControlArray<QLabel> &lblInfoRangoEmps, ControlArray<QPushButton> &cmdCodInFi,
                                   QLineEdit *&txtCodIniFin)
{
    auto *frame = make<QGroupBox>(parent, QStringLiteral("fraRangoEmps"),
                                  tw(geometry.x(), geometry.y(), geometry.width(), geometry.height()));
    chkRangoEmps = make<QCheckBox>(frame, QStringLiteral("chkRangoEmps"), tw(120, 220, 300, 300));
    const int half = (geometry.width() - 320) / 2;
    lblInfoRangoEmps.add(label(frame, QString(), QStringLiteral("Rango Emps"), tw(450, 250, 2000, 250)));
    lblInfoRangoEmps.add(label(frame, QString(), QStringLiteral("Código Emp Inicial"), tw(120, 520, half, 250)));
    lblInfoRangoEmps.add(label(frame, QString(), QStringLiteral("Código Emp Final"), tw(200 + half, 520, half, 250)));
    for (int i = 0; i < 2; ++i) {
        auto *b = make<QPushButton>(frame, QString(), tw(120 + i * (80 + half), 780, half, 330));
        b->hide();
        cmdCodInFi.add(b);
    }
    txtCodIniFin = make<QLineEdit>(frame, QStringLiteral("txtCodIniFin"), tw(120, 780, half, 330));
    txtCodIniFin->hide();
    return frame;
}

void FillDepartmentRange(const ControlArray<QComboBox> &cboDep, QLabel *rangeLabel, TextGrid &departments)
{
    FillDeptoCombos(cboDep[0], departments, cboDep[1]);
    if (cboDep[0]->count() == 0)
        return;
    cboDep[0]->setCurrentIndex(0);
    cboDep[1]->setCurrentIndex(cboDep[1]->count() - 1);
    rangeLabel->setText(QLatin1Char('(') + cboDep[0]->itemText(0) + QStringLiteral(" - ")
                        + cboDep[1]->itemText(cboDep[1]->count() - 1) + QLatin1Char(')'));
}
