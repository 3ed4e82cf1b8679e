#include "LinkedReview.h"

#include "RangeListBlock.h"

#include "Controls.h"
#include "Database.h"
#include "EmployeeWindowParts.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "Linked.h"
#include "PeriodCascade.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "RunButtons.h"
#include "Schema.h"
#include "SelectionWiring.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

void BuildLinkedFieldChoice(QWidget *frame, int left, int top, LinkedReviewBlock &c)
{
    c.lblEmpsVincu = label(frame, QStringLiteral("lblEmpsVincu"), QStringLiteral("Vincular Empleados con el Campo"),
                           tw(left, top, 3650, 260));
    SetTag(c.lblEmpsVincu, QStringLiteral("1"));
    c.cboEmpsVincu = make<QComboBox>(frame, QStringLiteral("cboEmpsVincu"), tw(left, top + 270, 3650, 330));
    SetTag(c.cboEmpsVincu, QStringLiteral("1"));
    c.cmdShowEmpsVincu = make<QPushButton>(frame, QStringLiteral("cmdShowEmpsVincu"), tw(left, top + 670, 2200, 380));
    c.cmdShowEmpsVincu->setText(QStringLiteral("Mostrar Vinculados"));
    c.cmdShowEmpsVincu->setEnabled(false);
    // The review would take the window from a run.
    SetTag(c.cmdShowEmpsVincu, QStringLiteral("1"));
}

void BuildLinkedReviewFrame(QWidget *window, LinkedReviewBlock &c)
{
    c.fraShowEmpsVincu = make<QGroupBox>(window, QStringLiteral("fraShowEmpsVincu"), tw(60, 0, 6340, 6180));
    c.fraShowEmpsVincu->setTitle(QStringLiteral(" Empleados Vinculados con Campo  (  ) "));
    c.lstShowEmpsVincu = make<QListWidget>(c.fraShowEmpsVincu, QStringLiteral("lstShowEmpsVincu"), tw(100, 300, 6140, 5200));
    c.lblMessage = label(c.fraShowEmpsVincu, QStringLiteral("lblMessage"), QString(), tw(670, 1500, 5000, 2055));
    c.lblMessage->setStyleSheet(QStringLiteral("color: blue"));
    c.lblMessage->setVisible(false);
    c.cmdExitShowEmpsVincu = make<QPushButton>(c.fraShowEmpsVincu, QStringLiteral("cmdExitShowEmpsVincu"),
                                               tw(4840, 5600, 1400, 450));
    c.cmdExitShowEmpsVincu->setText(QStringLiteral("Salir"));
    SetTag(c.cmdExitShowEmpsVincu, QStringLiteral("1"));
    c.fraShowEmpsVincu->setVisible(false);
}

void WireLinkedReview(QWidget *window, LinkedReviewBlock &c, QWidget *mainFrame, QPushButton *exitButton,
                      QPushButton *runButton, std::function<void()> closed)
{
    c.m_mainFrame = mainFrame;
    c.m_exitButton = exitButton;
    c.m_runButton = runButton;
    c.m_closed = std::move(closed);
    QObject::connect(c.cboEmpsVincu, &QComboBox::currentIndexChanged, window, [&c] { c.cboEmpsVincu_Click(); });
    QObject::connect(c.cmdShowEmpsVincu, &QPushButton::clicked, window, [&c] { c.cmdShowEmpsVincu_Click(); });
    QObject::connect(c.cmdExitShowEmpsVincu, &QPushButton::clicked, window, [&c] { c.cmdExitShowEmpsVincu_Click(); });
}

void FillLinkedFieldChoice(LinkedReviewBlock &c)
{
    QStringList textNames, numNames;
    LoadCENFieldNames(textNames, true);
    LoadCENFieldNames(numNames, false);
    FillLinkCombo(c.cboEmpsVincu, textNames, numNames);
}

void LinkedReviewBlock::cboEmpsVincu_Click() { cmdShowEmpsVincu->setEnabled(cboEmpsVincu->currentIndex() >= 1); }

void LinkedReviewBlock::cmdShowEmpsVincu_Click()
{
    m_mainFrame->setVisible(false);
    Form::SetCancel(m_exitButton, false);
    m_runButton->setEnabled(false);
    m_exitButton->setEnabled(false);
    QString caption = fraShowEmpsVincu->title();
    caption = caption.left(caption.indexOf(QLatin1Char('(')) + 1) + cboEmpsVincu->currentText() + QStringLiteral(") ");
    fraShowEmpsVincu->setTitle(caption);
    fraShowEmpsVincu->setVisible(true);
    Form::SetCancel(cmdExitShowEmpsVincu, true);
    ReviewLinkedEmployees(cboEmpsVincu, lstShowEmpsVincu, lblMessage);
}

void LinkedReviewBlock::cmdExitShowEmpsVincu_Click()
{
    Form::SetCancel(cmdExitShowEmpsVincu, false);
    fraShowEmpsVincu->setVisible(false);
    m_mainFrame->setVisible(true);
    m_exitButton->setEnabled(true);
    Form::SetCancel(m_exitButton, true);
    if (m_closed)
        m_closed();
}

bool LinkedReviewBlock::reviewShown() const { return fraShowEmpsVincu->isVisible(); }

LinkedReviewWindow::LinkedReviewWindow(const QString &id, QWidget *parent) : Form(parent), m_id(id)
{
    setObjectName(QStringLiteral("frmRep_") + id);
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800));
}

QWidget *LinkedReviewWindow::BuildPeriodChoice(const QString &caption, int buttonWidth, int removeLeft)
{
    fraRep_00 = make<QGroupBox>(this, QStringLiteral("fraRep_%1_00").arg(m_id), tw(60, 0, 10320, 6180));
    fraRep_00->setFlat(true);
    fraRep = make<QGroupBox>(fraRep_00, QStringLiteral("fraRep_") + m_id, tw(60, 40, 10200, 6100));
    SetTag(fraRep, QStringLiteral("1"));
    fraRep->setTitle(caption);
    BuildPeriodSelector(fraRep, 120, 260, static_cast<PeriodPairBlock &>(*this));
    BuildRangeListButtons(fraRep, 120, 3200, *this, buttonWidth, removeLeft);
    return fraRep;
}

void LinkedReviewWindow::BuildFoot(const PeriodRangeList::Options &rangeOptions)
{
    BuildLinkedReviewFrame(this, *this);
    cmdExitRep = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_") + m_id, [this] { cmdDoReport_Click(); },
                                 [this] { cmdAbortar_Click(); }, [this] { cmdExitRep_Click(); });
    BuildCodeRangeEditor(*this, cmdExitRep, this);
    m_cascade = BuildHistoryCascade(*this, this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] { m_ranges->enableUpdate(); });
    m_ranges = new PeriodRangeList(m_cascade, lstPers, cmdUpdatePer, cmdDelPer, rangeOptions, this);
    connect(m_ranges, &PeriodRangeList::changed, this, [this] { EnableReportButton(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    WireLinkedReview(this, *this, fraRep_00, cmdExitRep, cmdDoReport, [this] { EnableReportButton(); });
    WireModeClicks(this);
    ShowReportCompany(fraRep, fraRep->title(), lblCompany);
}

void LinkedReviewWindow::optVigHis_Click(int index)
{
    cboYear->setEnabled(index == 1);
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
    ModeChanged();
}

void LinkedReviewWindow::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && !m_ranges->isEmpty() && ReadyToRun() && !reviewShown());
}

void LinkedReviewWindow::cmdAbortar_Click() { AskAbort(fraRep->title()); }

void LinkedReviewWindow::cmdExitRep_Click() { CloseReportWindow(this); }
