/*
 * Builds the savings-fund report window and wires its controls to a PeriodSpanRanges object that
 * turns period-type, exercise and month choices into the ranges the run reads. The constructor
 * lays out the month choice, the span block, two order options and the foot buttons, then creates
 * m_spans. firstActivate fills the month combo, loads the spans and picks the first type and
 * order. Month changes go to m_spans, and the report button hands runReport to RunReportBody.
 */
#include "frmRep_502.h"

#include "Catalogs.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodSpanRanges.h"
#include "PeriodWindowWiring.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SpanWindow.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace windowbuilding;

QStringList frmRep_502::ConceptCodes()
{
    return {QStringLiteral("D067"), QStringLiteral("D068"), QStringLiteral("P137"), QStringLiteral("D072"),
            QStringLiteral("D073"), QStringLiteral("P135"), QStringLiteral("P134"), QStringLiteral("D167"),
            QStringLiteral("D168")};
}

frmRep_502::frmRep_502(QWidget *parent) : Form(parent)
{
    fraRep_502 = BuildReportFrame(this, QStringLiteral("frmRep_502"));
    QWidget *f = fraRep_502;
    BuildMonthChoice(f, QStringLiteral("Tipo de Periodo"), *this, *this);
    // Wide enough for a whole-year range of a long type name.
    BuildSpanBlock(f, 120, 1650, tw(4150, 1650, 5900, 2500), lblInfoMes, *this, *this);

    BuildOrderFrame(f, *this);
    AddCaptionedArray(fraOrden, optOrden, {QStringLiteral("Código"), QStringLiteral("Tipo_Per-Cod")},
                      [](int i) { return tw(120 + i * 1500, 330, i ? 2500 : 1300, 300); });

    cmdExitRep_502 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_502"), [this] { cmdDoReport_Click(); },
                                     fraRep_502, [this] { CloseReportWindow(this); });

    // The spans are months over a whole exercise; choosing an exercise selects the first period
    // type, while choosing a span leaves the type alone.
    m_spans = BuildMonthSpanRanges(this, *this, *this, *this, *this,
                                   {.kind = PeriodSpanRanges::Kind::Month, .exerciseSelectsFirstType = true,
                                    .spanSelectsDefaultType = false, .wholeExercise = true},
                                   cmdDoReport);
    // Connected only after m_spans exists, because cboMonth_Click dereferences it.
    connect(cboMonth, &QComboBox::currentIndexChanged, this, [this] { cboMonth_Click(); });

    // Load
    ShowReportCompany(fraRep_502, QStringLiteral(" Fondo de Ahorro"), lblCompany);
}

void frmRep_502::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    {
        // The blocker keeps the fill and setCurrentIndex(0) from calling cboMonth_Click, and so
        // setSpan, before m_spans->load() has run.
        const QSignalBlocker b(cboMonth);
        FillMonthCombo(cboMonth, true, true);
        cboMonth->setCurrentIndex(0);
    }
    m_spans->load();
    // This window starts on the first period type.
    m_spans->cascade()->selectType(0);
    optOrden[0]->setChecked(true);
    // The report can start only when lstPers holds at least one entry.
    cmdDoReport->setEnabled(lstPers->count() > 0);
}

// The combo index is zero-based and spans are one-based: index 0 becomes span 1.
void frmRep_502::cboMonth_Click() { m_spans->setSpan(cboMonth->currentIndex() + 1); }

QString frmRep_502::LookupPeriodTypeName(qint64 typeId) const
{
    const TextGrid &types = m_spans->cascade()->periodTypes();
    // The grid rows run from 1 to lastEntry, with the id in column 1 and the name in column 2. The
    // first match wins, and an unknown id gives an empty string.
    for (int i = 1; i <= types.lastEntry(); ++i)
        if (types(1, i).toLongLong() == typeId)
            return types(2, i).trimmed();
    return QString();
}

void frmRep_502::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }
