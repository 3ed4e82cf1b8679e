#include "frmRep_303.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "OptionArrays.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

QString frmRep_303::ReportTitle() { return QStringLiteral(" Provisión Aguinaldo "); }

frmRep_303::frmRep_303(QWidget *parent) : Form(parent)
{
    fraRep_303 = BuildReportFrame(this, QStringLiteral("frmRep_303"));
    QWidget *f = fraRep_303;
    lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(360, 420, 1300, 250));
    cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(360, 680, 1300, 330));
    lblMes = label(f, QStringLiteral("lblMes"), QStringLiteral("Mes"), tw(2000, 420, 2200, 250));
    cboMonth = make<QComboBox>(f, QStringLiteral("cboMonth"), tw(2000, 680, 2200, 330));

    fraSueldo = make<QGroupBox>(f, QStringLiteral("fraSueldo"), tw(360, 1500, 4300, 1900));
    lblSueldo = label(fraSueldo, QStringLiteral("lblSueldo"), QStringLiteral("En Base a Sueldo"), tw(200, 300, 3800, 250));
    AddCaptionedArray(fraSueldo, optSueldo, {QStringLiteral("Sueldo Diario"), QStringLiteral("SDI"), QStringLiteral("SDI Mixto")},
                      [](int i) { return windowbuilding::tw(360, 650 + i * 380, 3600, 330); });
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(5100, 1500, 4700, 1900));
    fraOrden->setTitle(QStringLiteral("Orden"));
    AddCaptionedArray(fraOrden, optOrden,
                      {QStringLiteral("Código"), QStringLiteral("Depto-Código"), QStringLiteral("Periodo-Depto-Código")},
                      [](int i) { return windowbuilding::tw(360, 650 + i * 380, 4000, 330); });
    for (QWidget *w : {static_cast<QWidget *>(fraSueldo),
                       static_cast<QWidget *>(fraOrden), static_cast<QWidget *>(cboYear), static_cast<QWidget *>(cboMonth),
                       static_cast<QWidget *>(lblEjer), static_cast<QWidget *>(lblMes), static_cast<QWidget *>(lblSueldo)})
        SetTag(w, QStringLiteral("1"));

    cmdExitRep_303 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_303"), [this] { cmdDoReport_Click(); },
                                     fraRep_303, [this] { CloseReportWindow(this); });
    connect(cboYear, &QComboBox::currentIndexChanged, this, [this] { cboYear_Click(); });
    connect(cboMonth, &QComboBox::currentIndexChanged, this, [this] { cboMonth_Click(); });

    // Load
    ShowReportCompany(fraRep_303, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_303::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    m_currentExercise = GetCurrentEjercicio();
    m_exercise = m_currentExercise;
    int position = 1;
    FillYearCombo(cboYear, m_currentExercise, position, 6, 3);
    cboYear->setCurrentIndex(position - 1);
    FillMonthCombo(cboMonth, false, false);
    m_month = -99;
    cboMonth->setCurrentIndex(0);
    optSueldo[0]->setChecked(true);
    optOrden[2]->setChecked(true);
    cmdDoReport->setEnabled(true);
}

void frmRep_303::cboYear_Click()
{
    if (cboYear->currentIndex() >= 0)
        m_exercise = cboYear->currentText().toInt();
}

void frmRep_303::cboMonth_Click()
{
    const int month = cboMonth->currentIndex() + 1;
    if (month < 1 || month == m_month)
        return;
    m_month = month;
    lblMes->setText(QStringLiteral("Mes (") + cboMonth->currentText().left(3) + QLatin1Char(')'));
}

void frmRep_303::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }
