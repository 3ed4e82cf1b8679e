/*
 * Builds "Pre-Cálculo Anual": the days box, three tariff lists (annual, daily tax, daily subsidy),
 * the salary percent box and the free bonus option. It keeps them in step with the period cascade.
 * A change of periods enables txtDias only for real historic periods and refills it from the
 * payroll's later periods. A picked exercise reselects the lists' defaults, and ModeChanged does
 * so only for an exercise other than m_tableExercise. Both number boxes select their text on focus
 * and are normalized when focus leaves.
 */
#include "frmRep_404.h"

#include "AnnualTariffs.h"
#include "Database.h"
#include "FixedWidth.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "NumberRange.h"
#include "PeriodCascade.h"
#include "RangeEditor.h"
#include "TariffTable.h"
#include "WindowBuilding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace windowbuilding;

namespace {

// The number a text starts with, as "###0" or "###0.00".
QString numberText(const QString &text, int decimals)
{
    // The days box uses 0 decimals and the percent box 2.
    return HeldAmount(fixedwidth::NumericValue(text)).rounded(decimals).toString(decimals);
}

} // namespace

frmRep_404::frmRep_404(QWidget *parent) : AnnualWindow(QStringLiteral("404"), parent)
{
    QWidget *f = BuildPeriodChoice(QStringLiteral(" Pre-Cálculo Anual "), 2000, 2220);
    lblDias = label(f, QStringLiteral("lblDias"), QStringLiteral("Días"), tw(4400, 3250, 600, 260));
    txtDias = make<QLineEdit>(f, QStringLiteral("txtDias"), tw(5050, 3215, 700, 330));
    // The box holds at most three digits; FillRemainingDays also clamps to kMaxRangeDays.
    txtDias->setMaxLength(3);
    txtDias->setAlignment(Qt::AlignRight);
    txtDias->installEventFilter(this);
    InstallKeyAsciiFilter(txtDias, NumberBoxKeys(txtDias, false));
    BuildRangeList(QStringLiteral("Considerar Concepto 44 como ISR del Ejer Actual"));
    lblTitTablaISPT = label(f, QStringLiteral("lblTitTablaISPT"), QStringLiteral("Tablas para cálculo ISPT"),
                            tw(6400, 1560, 3650, 260));
    const QStringList lists = {QStringLiteral("Anual"), QStringLiteral("Diaria"), QStringLiteral("SubEmpDia")};
    for (int i = 0; i < 3; ++i) {
        auto *l = label(f, QString(), lists[i], tw(6400, 1890 + i * 380, 1050, 260));
        lblTablaISPT.add(l);
        // The lists sit 380 apart, each 40 above its label's line.
        auto *c = make<QComboBox>(f, QString(), tw(7550, 1850 + i * 380, 2500, 330));
        SetTag(c, QStringLiteral("1"));
        cboTablaISPT.add(c);
    }
    BuildOrderAndLinks(2990, 760, 330, 3830);
    chkSueldoPctge = make<QCheckBox>(f, QStringLiteral("chkSueldoPctge"), tw(6400, 5020, 1500, 330));
    chkSueldoPctge->setText(QStringLiteral("Sueldo +%"));
    txtSueldoPctge = make<QLineEdit>(f, QStringLiteral("txtSueldoPctge"), tw(8000, 5000, 1000, 330));
    txtSueldoPctge->setMaxLength(6);
    txtSueldoPctge->setAlignment(Qt::AlignRight);
    txtSueldoPctge->setStyleSheet(QStringLiteral("background-color: #e0e0e0;"));
    // The percent box and its label stay hidden until chkSueldoPctge_Click shows them.
    txtSueldoPctge->setVisible(false);
    txtSueldoPctge->installEventFilter(this);
    InstallKeyAsciiFilter(txtSueldoPctge, NumberBoxKeys(txtSueldoPctge, true));
    lblPctge = label(f, QStringLiteral("lblPctge"), QStringLiteral("%"), tw(9050, 5040, 300, 260));
    lblPctge->setVisible(false);
    chkAguiLibre = make<QCheckBox>(f, QStringLiteral("chkAguiLibre"), tw(6400, 5420, 3000, 330));
    chkAguiLibre->setText(QStringLiteral("Aguinaldo Libre"));

    // The list holds the ranges of one exercise: a range added under one year
    // would otherwise be read in whichever year the run finds chosen.
    BuildFoot({.exercise = PeriodRangeList::ExercisePolicy::EmptyOnChange,
               .dateFormat = QStringLiteral("yyyy-MM-dd"),
               .days = txtDias});
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        // The box is enabled only for historic real periods, but FillRemainingDays rewrites its
        // text in every case.
        txtDias->setEnabled(m_cascade->mode() == PeriodCascade::Mode::Historico && m_cascade->realPeriods());
        FillRemainingDays();
    });
    // This calls the member that sets all three lists and records m_tableExercise.
    connect(m_cascade, &PeriodCascade::exercisePicked, this, [this](int year) { SelectDefaultISRTable(year); });
    for (int i = 0; i < 2; ++i)
        connect(cboPer[i], &QComboBox::currentIndexChanged, this, [this] { FillRemainingDays(); });
    connect(chkSueldoPctge, &QCheckBox::clicked, this, [this] { chkSueldoPctge_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(cboTablaISPT[i], &QComboBox::currentIndexChanged, this, [this] { EnableReportButton(); });
    DoEvents();
}

void frmRep_404::FillTables() { FillPreCalcTables(cboTablaISPT[0], cboTablaISPT[1], cboTablaISPT[2]); }

void frmRep_404::ResetOptions()
{
    txtDias->setText(QStringLiteral("0"));
    chkAguiLibre->setChecked(false);
}

bool frmRep_404::ReadyToRun() const
{
    bool tables = true;
    // All three lists need a selection before the report can run.
    for (int i = 0; i < 3; ++i)
        tables = tables && cboTablaISPT[i]->currentIndex() >= 0;
    return tables;
}

void frmRep_404::SelectDefaultISRTable(int exercise)
{
    // Recorded so ModeChanged leaves the lists alone while the exercise is unchanged.
    m_tableExercise = exercise;
    for (int i = 0; i < 3; ++i)
        ::SelectDefaultISRTable(cboTablaISPT[i], exercise, QStringLiteral("TVIG"));
}

void frmRep_404::ModeChanged()
{
    // A table the clerk chose stays: the defaults change with the exercise only.
    if (m_cascade->exercise() != m_tableExercise)
        SelectDefaultISRTable(m_cascade->exercise());
}

void frmRep_404::FillRemainingDays()
{
    int days = 0;
    // Days are counted only in historic mode, with a period type and a chosen last period from a
    // list of more than one item; otherwise the box gets 0.
    if (m_cascade->mode() == PeriodCascade::Mode::Historico && m_cascade->hasType() && cboPer[1]->count() > 1
        && cboPer[1]->currentIndex() >= 0) {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT SUM(ISNULL(diasdepago,0)+ISNULL(septimos,0)) FROM dbo.nom10002 WHERE idtipoperiodo=")
            + QString::number(m_cascade->periodTypeId()) + QStringLiteral(" AND ejercicio=")
            + QString::number(m_cascade->exercise()) + QStringLiteral(" AND numeroperiodo>")
            + QString::number(cboPer[1]->currentText().toInt()));
        if (!rs.Eof() && !rs.Fields(0).isNull())
            days = int(std::llround(rs.Fields(0).toDouble()));
        rs.Close();
    }
    // The sum is kept between 0 and kMaxRangeDays.
    txtDias->setText(QString::number(std::clamp(days, 0, kMaxRangeDays)));
}

void frmRep_404::chkSueldoPctge_Click()
{
    const bool on = chkSueldoPctge->isChecked();
    // Each click, on or off, resets the percent to 0.00; the run reads it only while the box is
    // checked.
    txtSueldoPctge->setText(QStringLiteral("0.00"));
    lblPctge->setVisible(on);
    txtSueldoPctge->setVisible(on);
    if (on)
        txtSueldoPctge->setFocus();
}

bool frmRep_404::eventFilter(QObject *watched, QEvent *event)
{
    for (QLineEdit *box : {txtDias, txtSueldoPctge}) {
        if (watched != box)
            continue;
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        else if (event->type() == QEvent::FocusOut)
            box->setText(numberText(box->text(), box == txtDias ? 0 : 2));
    }
    // The event is always passed on, never consumed here.
    return Form::eventFilter(watched, event);
}
