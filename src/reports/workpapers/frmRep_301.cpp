/*
 * Builds and drives the bimester variable-perceptions window. The constructor lays out the shared
 * span controls plus the bimester and day-basis option groups, then hands them to a
 * PeriodSpanRanges that manages the range list. On first activation the window fills the benefit
 * types, loads the spans and sets default choices; picking a bimester relabels it and moves the
 * span. A run starts only once the UMA value is found for the day after the bimester, and that
 * value is kept in m_uma for runReport.
 */
#include "frmRep_301.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PeriodSpanRanges.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionWiring.h"
#include "SpanWindow.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "OptionArrays.h"
#include "WindowOpening.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

QString frmRep_301::ReportTitle() { return QStringLiteral(" Percep Vble IMSS "); }

frmRep_301::frmRep_301(QWidget *parent) : Form(parent)
{
    fraRep_301 = BuildReportFrame(this, QStringLiteral("frmRep_301"));
    QWidget *f = fraRep_301;
    BuildSpanTypeYear(f, QStringLiteral("Tipo de Periodo"), *this, false);
    SetTag(lblTipPer, QStringLiteral("1"));
    SetTag(lblEjer, QStringLiteral("1"));

    fraBim = make<QGroupBox>(f, QStringLiteral("fraBim"), tw(120, 950, 4700, 900));
    AddCaptionedArray(fraBim, optBim, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                        QStringLiteral("5"), QStringLiteral("6")},
                      [](int i) { return windowbuilding::tw(120 + i * 560, 200, 520, 300); });
    lblBim = label(fraBim, QStringLiteral("lblBim"), QStringLiteral("Bimestre"), tw(120, 540, 3500, 250));
    SetTag(lblBim, QStringLiteral("1"));

    // The span grid goes under the bimester frame at (120, 1950), and the range list fills the
    // right-hand column at (5100, 950).
    BuildSpanBlock(f, 120, 1950, tw(5100, 950, 4950, 2300), lblInfoBim, *this, *this);

    BuildBenefitTypeChoice(f, *this);

    fraDiaTraBim = make<QGroupBox>(f, QStringLiteral("fraDiaTraBim"), tw(5100, 3400, 4950, 750));
    fraDiaTraBim->setTitle(QStringLiteral(" En Base a Dias "));
    AddCaptionedArray(fraDiaTraBim, optDiaTraBim, {QStringLiteral("Trabajados"), QStringLiteral("Bimestre")},
                      [](int i) { return windowbuilding::tw(120 + i * 2300, 330, 2000, 300); });
    BuildOrderFrame(f, *this);
    BuildOrderOptions(*this, {QStringLiteral("Código"), QStringLiteral("Tipo Periodo -- Código"),
                       QStringLiteral("Registro Patronal -- Código"), QStringLiteral("Tipo Prestación -- Código")});

    cmdExitRep_301 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_301"), [this] { cmdDoReport_Click(); },
                                     fraRep_301, [this] { CloseReportWindow(this); });

    // This window has no working or range label, hence the two nulls. cmdDoReport is passed only
    // after the foot is built.
    m_spans = BuildSpanRanges(this, cboTipPer, cboYear, nullptr, nullptr, lblInfoBim, *this, *this,
                              {.kind = PeriodSpanRanges::Kind::Bimester, .exerciseSelectsFirstType = false,
                               .spanSelectsDefaultType = true},
                              cmdDoReport);
    connect(m_spans, &PeriodSpanRanges::exerciseChanged, this, [this] { optBim[0]->setChecked(true); });
    connect(cboTipPrest, &QComboBox::currentIndexChanged, this, [this] { cboTipPrest_Click(); });
    OnOptionChecked(this, optBim, [this](int i) { optBim_Click(i); });

    // Load
    ShowReportCompany(fraRep_301, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_301::firstActivate()
{
    OpenReportWindow(this, [this] {
        FillTipPrestCombo(cboTipPrest);
        // m_spans is loaded before optBim[0] is checked, and that option's click calls setSpan on
        // it. The defaults are the first bimester, the "Trabajados" basis and the order "Tipo
        // Periodo -- Código".
        m_spans->load();
        optBim[0]->setChecked(true);
        optDiaTraBim[0]->setChecked(true);
        optOrden[1]->setChecked(true);
    }, false);
}

void frmRep_301::optBim_Click(int index)
{
    static const QString months = QStringLiteral("EneFebMarAbrMayJunJulAgoSepOctNovDic");
    // Each bimester takes six letters at 6 × index. Example: index 2 gives "MayJun", shown as
    // "Bimestre  May - Jun", and setSpan receives 3.
    const QString pair = months.mid(index * 6, 6);
    lblBim->setText(QStringLiteral("Bimestre  ") + pair.left(3) + QStringLiteral(" - ") + pair.right(3));
    m_spans->setSpan(index + 1);
}

// With a specific benefit type, the order falls back to option 1, "Tipo Periodo -- Código".
void frmRep_301::cboTipPrest_Click() { BenefitTypeChosen(cboTipPrest, optOrden, 1); }

varperceptions::Bimester frmRep_301::GetBimesterBounds() const
{
    // The bounds come from the span and exercise held by m_spans, not from the option buttons.
    return varperceptions::BimesterBounds(m_spans->span(), m_spans->exercise());
}

void frmRep_301::cmdDoReport_Click()
{
    // The bimester's salary applies from the next bimester's first day; without that year's
    // UMA the cap would be an older year's.
    const QDate applies = GetBimesterBounds().last.addDays(1);
    UMATable table;
    LoadUMATable(table);
    // A nonzero result is the missing year; the run is refused after the message.
    if (const int missing = MissingUMAYear(applies, table)) {
        MsgBox(QStringLiteral("Falta la UMA de %1 en la tabla 'UMA' de la empresa:  el Sdi Mixto se topa a 25 UMA").arg(missing),
               vbOKOnly | vbExclamation, fraRep_301->title());
        return;
    }
    // m_uma is set before RunReportBody so that runReport reads the value for the applying date.
    m_uma = ValueForDate(applies, table);
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
}
