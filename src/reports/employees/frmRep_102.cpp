/*
 * Builds the employee data-sheet window and turns its controls into the options for a run. The
 * constructor lays out the frame and wires the handlers. firstActivate fills the lists and decides
 * which optional controls the mode shows. CollectOptions reads the controls into an Options value.
 * m_datos is set once from gRepMode. It picks the frame caption, shows the RFC tool button and the
 * extra checkbox, and gates the concepts box through the column check. LoadShifts keeps the shift
 * rows in m_shifts, which the run copies.
 */
#include "frmRep_102.h"

#include "DateText.h"
#include "EmployeeWindowParts.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "RunButtons.h"
#include "Schema.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace rep102;
using namespace windowbuilding;

frmRep_102::frmRep_102(QWidget *parent) : EmployeeSelectionWindow(parent, 7)
{
    fraRep_102 = BuildEmployeeFrame(QStringLiteral("frmRep_102"));

    // The benefit list as wide as its longest item; the birthday box over its month beside it.
    lblTipPrest = label(fraRep_102, QStringLiteral("lblTipPrest"), QStringLiteral("Tipo Prestación"), tw(240, 300, 3900, 250));
    cboTipPrest = make<QComboBox>(fraRep_102, QStringLiteral("cboTipPrest"), tw(240, 550, 3900, 330));
    chkBirthDay = make<QCheckBox>(fraRep_102, QStringLiteral("chkBirthDay"), tw(4300, 250, 1700, 300));
    chkBirthDay->setText(QStringLiteral("Cumpleañeros"));
    lblMes = label(fraRep_102, QStringLiteral("lblMes"), QStringLiteral("Mes"), tw(4300, 590, 500, 250));
    SetTag(lblMes, QStringLiteral("1"));
    // The month label and combo stay hidden until chkBirthDay_Click shows them for a ticked
    // birthday box.
    lblMes->hide();
    cboMonth = make<QComboBox>(fraRep_102, QStringLiteral("cboMonth"), tw(4850, 550, 1500, 330));
    SetTag(cboMonth, QStringLiteral("1"));
    cboMonth->hide();
    chkRelConsPD = make<QCheckBox>(fraRep_102, QStringLiteral("chkRelConsPD"), tw(6600, 350, 3400, 300));
    chkRelConsPD->setText(QStringLiteral("Incluir Relación Conceptos"));
    // Shown by firstActivate only when m_hasClaveSat is true, which needs datos mode and the
    // column to exist.
    chkRelConsPD->hide();
    chkQuorvex = make<QCheckBox>(fraRep_102, QStringLiteral("chkQuorvex"), tw(6600, 750, 3400, 300));
    chkQuorvex->setText(QStringLiteral("Info para Quorvex"));
    // firstActivate makes this box visible only in datos mode.
    chkQuorvex->hide();

    BuildStatusAndTypes(fraRep_102, 1100);
    BuildOrderFrame(240, 2950, 9800, 2950, OrderCaptions(), 480);

    BuildRunBlock(this, *this, 3000, 5800);
    cmdValidaRFC = make<QPushButton>(this, QStringLiteral("cmdValidaRFC"), tw(6900, 6250, 1700, 500));
    cmdValidaRFC->setText(QStringLiteral("Valida RFC"));
    // firstActivate shows this button only in datos mode.
    cmdValidaRFC->hide();
    // The tool's statements cannot run beside the run's: usable only when the window is idle.
    SetTag(cmdValidaRFC, QStringLiteral("1"));
    cmdExitRep_102 = BuildExitButton(this, QStringLiteral("cmdExitRep_102"));
    SetCancel(cmdExitRep_102, true);

    WireSelection(cmdExitRep_102);
    connect(cmdExitRep_102, &QPushButton::clicked, this, [this] { cmdExitRep_102_Click(); });
    connect(cmdValidaRFC, &QPushButton::clicked, this, [this] { cmdValidaRFC_Click(); });
    connect(chkBirthDay, &QCheckBox::stateChanged, this, [this] { chkBirthDay_Click(); });
    connect(chkQuorvex, &QCheckBox::stateChanged, this, [this] { chkQuorvex_Click(); });

    // Load
    m_datos = gRepMode.trimmed().toDouble() == 1;
    ShowReportCompany(fraRep_102, m_datos ? QStringLiteral(" Datos Empleados ") : QStringLiteral(" Recursos Humanos "),
                      lblCompany);
    // The table step is attempted only on an open shared connection; otherwise the window opens
    // without it.
    if (gCnn.State() == sql::ObjectState::Open)
        EnsureValidaRFCTable();
    DoEvents();
}

void frmRep_102::firstActivate()
{
    OpenReportWindow(this, [this] {
        FillPeriodTypes();
        FillTipPrestCombo(cboTipPrest);
        LoadShifts();
        chkQuorvex->setVisible(m_datos);
        SetCheckValue(chkQuorvex, 0);
        // m_quorvex is reset directly rather than left to chkQuorvex_Click, which stateChanged
        // triggers only when the box's state actually changes.
        m_quorvex = false;
        SetCheckValue(chkBirthDay, 0);
        FillMonthCombo(cboMonth, false, false);
        // The combo counts from 0, so month 3 becomes index 2; CollectOptions adds the 1 back for
        // birthMonth.
        cboMonth->setCurrentIndex(QDate::currentDate().month() - 1);
        ResetSelection();
        // Cleared first so that outside datos mode the concepts box stays hidden and
        // CollectOptions never sets relConcepts.
        m_hasClaveSat = false;
        if (m_datos) {
            cmdValidaRFC->show();
            m_hasClaveSat = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("ClaveAgrupadoraSAT"));
        }
        chkRelConsPD->setVisible(m_hasClaveSat);
        EnableReportButton();
    });
}

void frmRep_102::LoadShifts()
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idturno,numeroturno,descripcion FROM dbo.nom10032"));
    // An empty table skips the resize and the loop, leaving m_shifts as it was. Rows are filled
    // from n = 1 up to RecordCount.
    if (!rs.Eof())
        m_shifts.resize(3, rs.RecordCount());
    for (int n = 1; !rs.Eof(); rs.MoveNext(), ++n) {
        m_shifts(1, n) = rs.Fields(0).text();
        m_shifts(2, n) = rs.Fields(1).text();
        m_shifts(3, n) = rs.Fields(2).text().trimmed();
    }
    rs.Close();
}

void frmRep_102::chkBirthDay_Click()
{
    // A value of 1 means checked; any other state hides the month controls.
    const bool on = CheckValue(chkBirthDay) == 1;
    lblMes->setVisible(on);
    cboMonth->setVisible(on);
}

void frmRep_102::chkQuorvex_Click() { m_quorvex = CheckValue(chkQuorvex) == 1; }

void frmRep_102::cmdExitRep_102_Click() { CloseWindow(); }

Options frmRep_102::CollectOptions() const
{
    Options o;
    o.datos = m_datos;
    // A ticked box counts only in datos mode.
    o.quorvex = m_datos && m_quorvex;
    // Gated on the column check too, so the box's value is ignored whenever it was never shown.
    o.relConcepts = m_hasClaveSat && CheckValue(chkRelConsPD) == 1;
    o.birthday = CheckValue(chkBirthDay) == 1;
    // Index 0 to 11 becomes month 1 to 12.
    o.birthMonth = cboMonth->currentIndex() + 1;
    o.monthName = cboMonth->currentText();
    o.order = chosenOrder();
    // order is 1-based and optOrden 0-based: order 3 takes the caption of optOrden[2].
    o.orderCaption = optOrden[o.order - 1]->text();
    // Clamped to 1..5. An empty combo (index -1) gives 0, which becomes 1; index 7 gives 8, which
    // becomes 5.
    o.cenField = qBound(1, cboCENNum->currentIndex() + 1, 5);
    // If m_numNames has no entry at cenField, the name is left empty instead of indexing past the
    // end.
    o.cenName = o.cenField < m_numNames.size() ? m_numNames[o.cenField] : QString();
    o.cenFromText = cmdCENInFi[0]->text();
    o.cenToText = cmdCENInFi[1]->text();
    // Takes the first space-separated word of the combo text, so "12 something" gives 12 and a
    // non-numeric first word gives 0.
    o.benefitKey = int(cboTipPrest->currentText().section(QLatin1Char(' '), 0, 0).toLongLong());
    o.benefitText = cboTipPrest->currentText();
    o.classification = TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"));
    const StatusChoice status = ChosenStatus();
    o.periodTypeIds = status.periodTypeIds;
    o.periodTypeNames = status.periodTypeNames;
    o.statuses = status.statuses;
    o.ranges = status.ranges;
    o.reingresoSharesActivo = status.reingresoSharesActivo;
    return o;
}
