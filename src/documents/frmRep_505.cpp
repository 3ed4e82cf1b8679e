/*
 * Builds and drives the voucher receipt window. It takes an extraordinary period from one
 * PeriodCascade and a list of ordinary period ranges from a second cascade through a
 * PeriodRangeList, plus a code range, a voucher concept and an order option. Both cascades share
 * the exercise box, and switching between the current and historic option clears the ranges. The
 * chosen concept number is kept in a defaults file: LoadDefaults reads it and reselects it,
 * cboConcepto_Click marks it changed, and leaving the window saves it. The run button is enabled
 * only when a range, a real extraordinary period and a concept are present, and cmdDoReport_Click
 * hands the run to runReport.
 */
#include "frmRep_505.h"

#include "AnimationControl.h"
#include "OptionArrays.h"
#include "SelectionWiring.h"
#include "WindowDefaults.h"
#include "FieldDate.h"
#include "FixedWidth.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodRow.h"
#include "PeriodRangeList.h"
#include "RangeListBlock.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "SignedConcepts.h"
#include "SqlText.h"
#include "TextFile.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowOpening.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cmath>

using namespace windowbuilding;

namespace {
// The extra width, in twips, given to the right column and to the window.
constexpr int kWider = 300;
} // namespace

QString frmRep_505::ReportTitle() { return QStringLiteral(" Recibo de Vales "); }
QString frmRep_505::DefaultsFileName() { return QStringLiteral("Defs_505.Key"); }

frmRep_505::frmRep_505(QWidget *parent) : Form(parent)
{
    fraRep_505 = BuildReportFrame(this, QStringLiteral("frmRep_505"));
    QWidget *f = fraRep_505;

    // The extraordinary period: the usual type and mode selector under its own names.
    TypeModeBlock ext;
    // The selector is built into a local block, then its widgets are taken over under the Ext
    // names. The ordinary type label and box of this class are built separately below.
    BuildTypeModeSelector(f, 120, 240, ext);
    lblTipPerExt = ext.lblTipPer;
    cboTipPerExt = ext.cboTipPer;
    lblEjerPerTrabajoExt = ext.lblEjerPerTrabajo;
    fraHisVig = ext.fraHisVig;
    optVigHis = ext.optVigHis;
    lblEjer = ext.lblEjer;
    cboYear = ext.cboYear;
    lblTipPerExt->setObjectName(QStringLiteral("lblTipPerExt"));
    lblTipPerExt->setText(QStringLiteral("Periodo Extraordinario"));
    cboTipPerExt->setObjectName(QStringLiteral("cboTipPerExt"));
    lblEjerPerTrabajoExt->setObjectName(QStringLiteral("lblEjerPerTrabajoExt"));
    // The extraordinary period box sits inside fraHisVig, next to the controls the selector placed
    // there.
    lblPerExt = label(fraHisVig, QStringLiteral("lblPerExt"), QStringLiteral("Periodo"), tw(120, 750, 1050, 250));
    cboPerExt = make<QComboBox>(fraHisVig, QStringLiteral("cboPerExt"), tw(120, 1000, 1050, 330));
    lblRangoPerExt = label(fraHisVig, QStringLiteral("lblRangoPerExt"), QString(), tw(1300, 1030, 1500, 250));
    lblInfoPerExt = label(f, QStringLiteral("lblInfoPerExt"), QString(), tw(120, 2880, 4800, 250));
    for (QWidget *w : std::initializer_list<QWidget *>{cboTipPerExt, fraHisVig, lblPerExt, lblRangoPerExt})
        SetTag(w, QStringLiteral("1"));

    // The ordinary period ranges.
    lblTipPer = label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(120, 3230, 3200, 250));
    cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(120, 3470, 3600, 330));
    const QStringList perCaptions = {QStringLiteral("Per Ini"), QStringLiteral("Per Fin")};
    for (int i = 0; i < 2; ++i) {
        // The start and end boxes stand 1150 twips apart.
        lblPer.add(label(f, QString(), perCaptions[i], tw(120 + i * 1150, 3880, 1050, 250)));
        cboPer.add(make<QComboBox>(f, QString(), tw(120 + i * 1150, 4130, 1050, 330)));
    }
    lblRangoPer.add(label(f, QString(), QStringLiteral("Periodos"), tw(2550, 3880, 2100, 250)));
    lblRangoPer.add(label(f, QString(), QString(), tw(2550, 4160, 2100, 250)));
    BuildRangeListBlock(f, 120, 4580, QRect(120, 5020, 4800, 960), *this);
    for (QWidget *w : std::initializer_list<QWidget *>{lblTipPer, cboTipPer, lblPer[0], lblPer[1], lblRangoPer[0],
                                                       lblRangoPer[1]})
        SetTag(w, QStringLiteral("1"));

    // The right column is wider than the others' by kWider, for long voucher concepts ("40   Vales
    // de despensa extraordinarios de fin de año").
    BuildDocumentRange(f, 5100, 240, *this);
    fraRango->resize(fraRango->width() + TwipsToPixels(kWider), fraRango->height());
    lblConcepto = label(f, QStringLiteral("lblConcepto"), QStringLiteral("Concepto   (Vales)"), tw(5100, 1650, 4950 + kWider, 250));
    cboConcepto = make<QComboBox>(f, QStringLiteral("cboConcepto"), tw(5100, 1900, 4950 + kWider, 330));
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(5100, 2400, 4950 + kWider, 1150));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Per-Código"), QStringLiteral("Nombre"),
                                QStringLiteral("Per-Nombre")};
    // Options are laid out two per row. For example, i = 3 falls in the second column at x 2520
    // and on the second row at y 710.
    AddCaptionedArray(fraOrden, optOrden, orders,
               [](int i) { return tw(120 + (i % 2) * 2400, 330 + (i / 2) * 380, 2300, 300); });

    // Leaving the window calls SaveDefaults only when bDefsChanged is set.
    cmdExitRep_505 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_505"), [this] { cmdDoReport_Click(); },
                                     fraRep_505, ExitSavingDefaults(this, bDefsChanged, [this] { SaveDefaults(); }));
    GrowReportWindow(this, fraRep_505, kWider, 0);
    // Enabled once a period type with periods is chosen.
    cmdUpdatePer->setEnabled(false);

    m_codeRange = BuildCodeRangeEditor(*this, cmdExitRep_505, this);
    // Both choices share the exercise box: a new exercise refills both and empties the ranges.
    m_extCascade = new PeriodCascade({cboTipPerExt, cboYear, cboPerExt, nullptr, lblEjerPerTrabajoExt, lblRangoPerExt},
                                     {.historicoClosedOnly = false, .typeResetsExercise = false,
                                      .onlyExtraordinary = true, .narrowWorkingLabel = true},
                                     this);
    // The ordinary cascade holds the same cboYear as the extraordinary one, and its second period
    // box closes each range.
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], nullptr, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false,
                                   .withoutExtraordinary = true, .opening = PeriodCascade::Opening::WholeList},
                                  this);
    connect(m_extCascade, &PeriodCascade::periodsChanged, this, [this] {
        cboPerExt_Click();
        EnableReportButton();
    });
    connect(cboPerExt, &QComboBox::currentIndexChanged, this, [this] { cboPerExt_Click(); });
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        // A range opens on the whole list: its first period to its last, whatever the working period.
        {
            // The blocker keeps the end box from signalling while it jumps to the last period. An
            // empty list gives index -1.
            const QSignalBlocker block(cboPer[1]);
            cboPer[1]->setCurrentIndex(cboPer[1]->count() - 1);
        }
        // Adding a range requires a type with real periods.
        cmdUpdatePer->setEnabled(m_cascade->hasType() && m_cascade->realPeriods());
    });
    m_ranges = new PeriodRangeList(m_cascade, lstPers, cmdUpdatePer, cmdDelPer,
                                   {.exercise = PeriodRangeList::ExercisePolicy::EmptyOnChange, .shortName = true,
                                    .onePeriodShowsEnd = true, .tablePrefix = false},
                                   this);
    connect(m_ranges, &PeriodRangeList::changed, this, [this] { EnableReportButton(); });
    connect(cboConcepto, &QComboBox::currentIndexChanged, this, [this] { cboConcepto_Click(); });
    // Every switch starts again on the exercise of the extraordinary type, without ranges.
    WireCascadeModes(this, optVigHis, m_extCascade, VigenteHistorico, nullptr, [this](int) {
        // Any ranges listed under the previous option are dropped.
        m_ranges->clear();
        EnableReportButton();
    });

    // Load
    ShowReportCompany(fraRep_505, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_505::firstActivate()
{
    // Both cascades load before any type is chosen. The defaults load after the options are set,
    // and the ranges are cleared last, so the window always opens without ranges.
    OpenReportWindow(this, [this] {
        m_cascade->load();
        m_extCascade->load();
        m_cascade->selectType(0);
        // The last extraordinary type is chosen. An empty box gives -1.
        m_extCascade->selectType(cboTipPerExt->count() - 1);
        optVigHis[1]->setChecked(true);
        optOrden[0]->setChecked(true);
        LoadDefaults();
        m_ranges->clear();
        EnableReportButton();
    });
}

void frmRep_505::cboPerExt_Click()
{
    QString info = cboTipPerExt->currentText().left(3);
    if (m_extCascade->hasType() && m_extCascade->realPeriods()) {
        const PeriodRow p =
            ReadPeriodRow(m_extCascade->periodTypeId(), m_extCascade->exercise(), m_extCascade->firstPeriod());
        // A period row with id 0 shows no dates, and a single-day period shows only its start
        // date.
        if (p.id != 0) {
            info += QStringLiteral("  ") + cboPerExt->currentText() + QStringLiteral("  (") + p.start.toString(u"yyyy-MM-dd");
            if (p.end != p.start)
                info += QStringLiteral("  a  ") + p.end.toString(u"yyyy-MM-dd");
            info += QLatin1Char(')');
        }
    }
    lblInfoPerExt->setText(info);
}

// A run needs a range, a real extraordinary period and a voucher concept.
void frmRep_505::EnableReportButton()
{
    // The first item of the extraordinary period list must also read as a number above zero.
    cmdDoReport->setEnabled(!m_ranges->isEmpty() && m_extCascade->hasType() && m_extCascade->realPeriods()
                            && cboPerExt->itemText(0).toInt() > 0 && cboConcepto->currentIndex() >= 0);
}

void frmRep_505::LoadDefaults()
{
    HourglassScope busy;
    const QStringList lines = ReadWindowDefaults(DefaultsFileName(), {QString()}, 1);
    // A missing or empty defaults file leaves concept number 0.
    const double remembered = lines.isEmpty() ? 0.0 : fixedwidth::NumericValue(lines.first());
    nConceptNum = qint32(std::nearbyint(remembered));
    int mark = -1;
    {
        // The blocker stops cboConcepto_Click from firing for each item while the box is refilled.
        const QSignalBlocker blocker(cboConcepto);
        cboConcepto->clear();
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idconcepto,numeroconcepto,descripcion FROM dbo.nom10004"
                                                              " WHERE tipoconcepto='P' ORDER BY numeroconcepto"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint64 number = rs.Fields(1).toInt();
            cboConcepto->addItem(ConceptComboText(number, rs.Fields(2).text()), rs.Fields(0).toInt());
            // Only the first item with the remembered number is marked.
            if (number == nConceptNum && mark < 0)
                mark = cboConcepto->count() - 1;
        }
        rs.Close();
    }
    // When the remembered number is not listed, the first item is selected. The click below then
    // takes that item's number in place of the 0 set here.
    if (mark < 0) {
        if (cboConcepto->count() > 0)
            cboConcepto->setCurrentIndex(0);
        nConceptNum = 0;
    } else {
        cboConcepto->setCurrentIndex(mark);
    }
    // Selecting from code runs the click as a user's choice does.
    cboConcepto_Click();
}

void frmRep_505::cboConcepto_Click()
{
    if (cboConcepto->currentIndex() < 0)
        return;
    // The number is read from the first four characters of the item text. For example, "40
    // Vales..." gives 40.
    nConceptNum = qint32(std::nearbyint(fixedwidth::NumericValue(cboConcepto->currentText().left(4))));
    // Every call sets this flag, including the one at the end of LoadDefaults, so leaving after
    // opening also saves.
    bDefsChanged = true;
    EnableReportButton();
}

bool frmRep_505::SaveDefaults()
{
    // The flag is cleared before writing, whatever the write returns.
    bDefsChanged = false;
    return WriteWindowDefaults(DefaultsFileName(), {QString::number(nConceptNum)}, fraRep_505->title());
}

void frmRep_505::cmdDoReport_Click()
{
    // Keeps a call made while the button is disabled from starting a run.
    if (!cmdDoReport->isEnabled())
        return;
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
}
