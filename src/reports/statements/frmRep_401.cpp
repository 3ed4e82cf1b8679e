/*
 * Builds the account-statement window in one-concept or several-concept mode, chosen from gRepMode
 * when the window is created. The controls are placed in twips, and their sizes and visibility
 * depend on that mode. A PeriodCascade drives the period-type, exercise and period combos. Its
 * changes, the first activation and edits to the concept list all feed EnableReportButton.
 * firstActivate loads the periods and checks the first kind option, and the report button hands
 * control to runReport.
 */
#include "frmRep_401.h"

#include "Catalogs.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodConceptChoice.h"
#include "PeriodWindowWiring.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "SelectionWiring.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace windowbuilding;

namespace {
// The several-concepts mode makes the concept frame and its list this much taller.
constexpr int kListGrowth = 700;
} // namespace

frmRep_401::frmRep_401(QWidget *parent) : Form(parent)
{
    // The mode is fixed for the window's life; only the gRepMode text "1", trimmed, selects
    // several concepts.
    m_multi = gRepMode.trimmed().toInt() == 1;

    fraRep_401 = BuildReportFrame(this, QStringLiteral("frmRep_401"));
    QWidget *f = fraRep_401;

    lblTipPer = label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(120, 280, 3300, 250));
    cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(120, 520, 3300, 330));
    lblEjerPerTrabajo = label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(120, 900, 3300, 250));
    lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(120, 1300, 900, 250));
    cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(1050, 1250, 1100, 330));
    const QStringList perCaptions = {QStringLiteral("Per Ini"), QStringLiteral("Per Fin")};
    // The two period combos and their labels sit 1050 twips apart, and they are editable.
    for (int i = 0; i < 2; ++i) {
        lblPer.add(label(f, QString(), perCaptions[i], tw(120 + i * 1050, 1730, 950, 250)));
        auto *c = make<QComboBox>(f, QString(), tw(120 + i * 1050, 1970, 950, 330));
        c->setEditable(true);
        cboPer.add(c);
    }
    lblRangoPer.add(label(f, QString(), QStringLiteral("Periodos"), tw(2250, 1730, 1150, 250)));
    lblRangoPer.add(label(f, QString(), QString(), tw(2250, 2000, 1150, 250)));

    BuildOrderOptions(f, tw(120, 2500, 3300, 1500), QStringLiteral("Orden"), *this,
                      {QStringLiteral("Código"), QStringLiteral("Depto-Cod"), QStringLiteral("Puesto-Cod")},
                      [](int i) { return tw(240, 300 + i * 380, 2900, 330); });
    chkSoloTots = make<QCheckBox>(f, QStringLiteral("chkSoloTots"), tw(120, 4150, 3300, 330));
    chkSoloTots->setText(QStringLiteral("Solo Totales"));

    // In several-concept mode the concept frame, its list and the algebraic-sum box all move down
    // or grow by kListGrowth.
    const int grow = m_multi ? kListGrowth : 0;
    // One concept needs no list: the frame ends under the concept combo. The frame reaches the
    // main frame's right side, for the longest concept ("151  SUBS AL EMPLEO ACREDITADO OTROS
    // PATRONES"); with one concept the detail frame stands under it, the several-concepts mode
    // has none.
    const int pw = 6530;
    // The frame is 3750 twips high with the list (3050 + 700) and 1750 without it, which ends it
    // just under the concept combo.
    fraPDO = make<QGroupBox>(f, QStringLiteral("fraPDO"), tw(3550, 240, pw, m_multi ? 3050 + grow : 1750));
    AddCaptionedArray(fraPDO, optPDO, ConceptKindCaptions(), [](int i) { return tw(120, 200 + i * 330, 1700, 300); });
    lblSigno = label(fraPDO, QStringLiteral("lblSigno"), QStringLiteral("+,-"), tw(2100, 230, 600, 250));
    SetTag(lblSigno, QStringLiteral("1"));
    cboSigno = make<QComboBox>(fraPDO, QStringLiteral("cboSigno"), tw(2100, 500, 700, 330));
    cboSigno->addItems({QStringLiteral("+"), QStringLiteral("-")});
    QFont bold = cboSigno->font();
    bold.setBold(true);
    cboSigno->setFont(bold);
    // The combo is narrowed by 240 to leave a 120-twip margin on each side of the frame.
    cboConcepto = make<QComboBox>(fraPDO, QStringLiteral("cboConcepto"), tw(120, 1250, pw - 240, 330));
    cmdUpdateConcep = make<QPushButton>(fraPDO, QStringLiteral("cmdUpdateConcep"), tw(120, 1650, 1520, 360));
    cmdUpdateConcep->setText(QStringLiteral("Agregar"));
    cmdDelConcep = make<QPushButton>(fraPDO, QStringLiteral("cmdDelConcep"), tw(1760, 1650, 1520, 360));
    cmdDelConcep->setText(QStringLiteral("Quitar"));
    // The button starts disabled; EnableDelConcep enables it once a list row is selected.
    cmdDelConcep->setEnabled(false);
    lstConceps = make<QListWidget>(fraPDO, QStringLiteral("lstConceps"), tw(120, 2070, pw - 240, 550 + grow));
    chkSumAlgeb = make<QCheckBox>(fraPDO, QStringLiteral("chkSumAlgeb"), tw(120, 2680 + grow, pw - 240, 300));
    chkSumAlgeb->setText(QStringLiteral("Incluir Suma Algebráica Conceptos"));

    // Placed at 2100, below where the one-concept frame ends (240 + 1750 = 1990); it is shown only
    // in one-concept mode.
    fraDetaFlds = make<QGroupBox>(f, QStringLiteral("fraDetaFlds"), tw(3550, 2100, 2980, 2150));
    fraDetaFlds->setTitle(QStringLiteral(" Detallar Campos "));
    AddCaptionedArray(fraDetaFlds, chkDetaFlds,
                      {QStringLiteral("Importe1"), QStringLiteral("Importe2"), QStringLiteral("Importe3"),
                       QStringLiteral("Importe4"), QStringLiteral("Valor")},
                      [](int i) { return tw(240, 300 + i * 360, 2500, 330); });

    BuildCodeRangeFrame(f, 3550, 4500, *this);

    cmdExitRep_401 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_401"), [this] { cmdDoReport_Click(); },
                                     fraRep_401, [this] { CloseReportWindow(this); });
    // The code-range editor is built after the foot, because it takes the exit button.
    m_codeRange = BuildCodeRangeEditor(*this, cmdExitRep_401, this);

    // The exercise stays when another type is chosen; every period is listed, the
    // last closed one preselected as the last.
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false}, this);
    // Each period change re-evaluates the report button, because a run needs real periods.
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] { EnableReportButton(); });
    // The button state is also evaluated once more after the first activation has completed.
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });

    connect(cmdUpdateConcep, &QPushButton::clicked, this, [this] { cmdUpdateConcep_Click(); });
    connect(cmdDelConcep, &QPushButton::clicked, this, [this] { cmdDelConcep_Click(); });
    connect(lstConceps, &QListWidget::currentRowChanged, this, [this] { EnableDelConcep(); });
    connect(chkSoloTots, &QCheckBox::toggled, this, [this] { chkSoloTots_Click(); });
    // Choosing another kind option refills the concept combo with that kind's concepts.
    OnOptionChecked(this, optPDO, [this](int i) { optPDO_Click(i); });

    // Load
    ShowReportCompany(fraRep_401,
                      QStringLiteral(" Edo Cta ") + (m_multi ? QStringLiteral("N") : QStringLiteral("un"))
                          + QStringLiteral(" Concepto") + (m_multi ? QStringLiteral("s") : QString()) + QLatin1Char(' '),
                      lblCompany);
}

void frmRep_401::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    // These list-building controls exist in both modes but are shown only in several-concept mode.
    for (QWidget *w : std::initializer_list<QWidget *>{lblSigno, cboSigno, cmdUpdateConcep, cmdDelConcep, lstConceps,
                                                       chkSumAlgeb})
        w->setVisible(m_multi);
    cboSigno->setCurrentIndex(0);
    // The detail boxes are cleared on each first activation, so no detail choice carries over.
    for (QCheckBox *c : chkDetaFlds)
        SetCheckValue(c, 0);
    fraDetaFlds->setVisible(!m_multi);
    // The cascade must load before it selects its default type.
    m_cascade->load();
    m_cascade->selectDefaultType();
    optPDO[0]->setChecked(true);
    optOrden[0]->setChecked(true);
    EnableDelConcep();
    EnableReportButton();
}

void frmRep_401::optPDO_Click(int index)
{
    // The index picks the kind letter from "PDO", so index 1 queries tipoconcepto='D'. Only the
    // perceptions query (index 0) also takes kind 'N'.
    FillConceptCombo(cboConcepto,
                     QStringLiteral("SELECT idconcepto,ISNULL(numeroconcepto,0) as numeroconcepto,ISNULL(descripcion,'') as descripcion"
                                    " FROM dbo.nom10004 WHERE tipoconcepto='")
                         + QLatin1Char("PDO"[index]) + QLatin1Char('\'')
                         + (index == 0 ? QStringLiteral(" Or tipoconcepto='N'") : QString())
                         + QStringLiteral(" ORDER BY numeroconcepto,idconcepto"));
}

void frmRep_401::cmdUpdateConcep_Click()
{
    // No concept of the chosen kind: nothing to add.
    if (!AddChosenConcept(*this))
        return;
    EnableReportButton();
    EnableDelConcep();
}

void frmRep_401::cmdDelConcep_Click()
{
    // The report button is re-evaluated only when a concept was actually removed, because an empty
    // list disables it.
    if (RemoveSelectedConcept(lstConceps))
        EnableReportButton();
    EnableDelConcep();
}

void frmRep_401::EnableDelConcep() { cmdDelConcep->setEnabled(ConceptSelected(lstConceps)); }

void frmRep_401::EnableReportButton()
{
    // The report needs the first activation done and real periods; several-concept mode also needs
    // at least one listed concept.
    cmdDoReport->setEnabled(firstActivationDone() && m_cascade->realPeriods() && (!m_multi || lstConceps->count() > 0));
    if (m_multi) {
        // With fewer than two concepts there is nothing to combine, so the algebraic-sum box is
        // unchecked as well as hidden, and a hidden box cannot add the sum rows.
        if (lstConceps->count() < 2) {
            SetCheckValue(chkSumAlgeb, 0);
            chkSumAlgeb->hide();
        } else {
            chkSumAlgeb->show();
        }
    }
}

void frmRep_401::chkSoloTots_Click()
{
    // With only totals no employee codes are listed, so the order captions lose "-Cod" and the
    // first one is blanked.
    const bool on = chkSoloTots->isChecked();
    optOrden[0]->setText(on ? QString() : QStringLiteral("Código"));
    optOrden[1]->setText(on ? QStringLiteral("Depto") : QStringLiteral("Depto-Cod"));
    optOrden[2]->setText(on ? QStringLiteral("Puesto") : QStringLiteral("Puesto-Cod"));
}

void frmRep_401::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }
