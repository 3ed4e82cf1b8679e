#include "frmRep_507.h"

#include "Database.h"
#include "FixedWidth.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "NumberRange.h"
#include "RangeEditor.h"
#include "Schema.h"
#include "WindowBuilding.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

using namespace windowbuilding;
using fixedwidth::NumericValue;

namespace {

// Cut, not rounded, to 2 decimals (toward minus infinity).
Currency CutToCents(double value) { return Currency::fromWholeTenThousandths(std::floor(value * 100.0 + 1e-9)) * 100; }

QString PercentText(Currency value) { return QString::number(value.toDouble(), 'f', 2); }

} // namespace

QString frmRep_507::ReportTitle() { return QStringLiteral(" Recálculo Impuesto Año 2007 y Anteriores "); }

frmRep_507::frmRep_507(QWidget *parent)
    : MonthRecalcWindow({QStringLiteral("507"), ReportTitle(), {QStringLiteral("ISR"), QStringLiteral("Sub"), QStringLiteral("CAS")}, 1300},
                        parent),
      fraRep_507(fraRep), cmdExitRep_507(cmdExitRep)
{
    lblPctgSub = label(fraRep, QStringLiteral("lblPctgSub"), QStringLiteral("% Subsidio"), tw(240, 1000, 1900, 250));
    txtPctgSub = make<QLineEdit>(fraRep, QStringLiteral("txtPctgSub"), tw(240, 1260, 1900, 330));
    lblPctgSubAcr = label(fraRep, QStringLiteral("lblPctgSubAcr"), QStringLiteral("% Subsidio Acreditable"), tw(240, 1650, 2150, 250));
    txtPctgSubAcr = make<QLineEdit>(fraRep, QStringLiteral("txtPctgSubAcr"), tw(240, 1910, 1900, 330));
    txtPctgSub->setMaxLength(6);
    for (QLineEdit *e : {txtPctgSub, txtPctgSubAcr})
        e->setAlignment(Qt::AlignCenter);
    txtPctgSubAcr->setReadOnly(true);
    txtPctgSubAcr->setFocusPolicy(Qt::NoFocus);
    txtPctgSubAcr->setStyleSheet(QStringLiteral("background-color: #c0c0c0; color: #0000c0;"));
    SetTag(lblPctgSub, QStringLiteral("1"));
    SetTag(lblPctgSubAcr, QStringLiteral("1"));
    QWidget::setTabOrder(cboYear, txtPctgSub);
    QWidget::setTabOrder(txtPctgSub, cboMonth);
    InstallKeyAsciiFilter(txtPctgSub, NumberBoxKeys(txtPctgSub, true));
    txtPctgSub->installEventFilter(this);
}

bool frmRep_507::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPctgSub) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, txtPctgSub, [this] { txtPctgSub->selectAll(); });
        else if (event->type() == QEvent::FocusOut)
            ShowSubsidyPercents(Currency::fromDouble(NumericValue(txtPctgSub->text())));
    }
    return MonthRecalcWindow::eventFilter(watched, event);
}

void frmRep_507::firstExercise(int &exercise, int &before)
{
    exercise = 2007;
    before = 6;
}

void frmRep_507::FillTablasCalc()
{
    FillTableLists(QStringLiteral("(descripcion like '%FLocalISRMe%') Or (descripcion like '%FLocalSubMe%') Or"
                                  " (descripcion like '%FLocalCASMe%')"),
                   [](const QString &upper) {
                       return upper.contains(QStringLiteral("ISR")) ? 0 : upper.contains(QStringLiteral("SUB")) ? 1 : 2;
                   });
}

void frmRep_507::chooseFirstTables()
{
    ShowSubsidyPercents(ReadSubsidyPercent());
    for (QComboBox *c : cboTablaCalc)
        if (c->count() > 0)
            c->setCurrentIndex(0);
    EnableReportButton();
}

Currency frmRep_507::ReadSubsidyPercent()
{
    if (!ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10000"), QStringLiteral("porcentajesubsidio")))
        return Currency();
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT TOP 1 porcentajesubsidio FROM dbo.nom10000"));
    double value = 0;
    if (!rs.Eof() && !rs.Fields(0).isNull())
        value = rs.Fields(0).toDouble();
    rs.Close();
    // A proportion kept as a fraction (0.8856) is the percent 88.56.
    if (value > 0 && value <= 1)
        value *= 100;
    return CutToCents(value);
}

void frmRep_507::ShowSubsidyPercents(Currency percent)
{
    txtPctgSub->setText(PercentText(percent));
    const Currency q = CutToCents(NumericValue(txtPctgSub->text()));
    txtPctgSubAcr->setText(PercentText(Currency::fromUnits(100) - (Currency::fromUnits(100) - q) * 2));
    EnableReportButton();
}

bool frmRep_507::readyToRun() const { return NumericValue(txtPctgSubAcr->text()) > 0; }

bool frmRep_507::numbersInRange()
{
    // A proportion of the subsidy: no more than all of it.
    const double percent = NumericValue(txtPctgSub->text());
    if (percent >= 0 && percent <= 100)
        return true;
    RefuseOutOfRange(txtPctgSub, QStringLiteral("% Subsidio"), txtPctgSub->text(), QStringLiteral("0 - 100"),
                     fraRep->title());
    return false;
}

void frmRep_507::prepareRun(Run &)
{
    m_pctSubsidy = Currency::fromDouble(NumericValue(txtPctgSub->text()));
    m_pctAccreditable = Currency::fromDouble(NumericValue(txtPctgSubAcr->text()));
}
