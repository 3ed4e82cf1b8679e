#include "frmRep_402.h"

#include "AccumOrderBlock.h"
#include "AnimationControl.h"
#include "Catalogs.h"
#include "OptionArrays.h"
#include "SelectionWiring.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SelectionFrames.h"
#include "WindowBuilding.h"
#include "WindowOpening.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

namespace {

const QString kFrameTitle402 = QStringLiteral(" Acumulados de Emps ");
constexpr int kWider = 300;
const QStringList kOrderGroups402 = {QString(), QStringLiteral("Depto"), QStringLiteral("Puesto"),
                                  QStringLiteral("Reg Patronal"), QStringLiteral("Tipo Prestación")};

} // namespace

frmRep_402::frmRep_402(QWidget *parent) : LinkedReviewWindow(QStringLiteral("402"), parent)
{
    // A mode that is not a number counts as "0".
    const int mode = gRepMode.trimmed().toInt();
    m_bIMSSISN = mode == 1;
    m_bExGr = mode == 2;
    QWidget *f = BuildPeriodChoice(m_bExGr ? kFrameTitle402 + QStringLiteral(" (Exento/Gravado) ") : kFrameTitle402, 2300, 2620);
    lstPers = make<QListWidget>(f, QStringLiteral("lstPers"), tw(100, 3650, 6100, 2300));
    // The base choice lies in one row over the list, so that the list keeps its
    // whole width for a year's range text.
    fraISR_IMSS_ISN = make<QGroupBox>(f, QStringLiteral("fraISR_IMSS_ISN"), tw(100, 3620, 6100, 450));
    const QStringList bases = {QStringLiteral("ISR"), QStringLiteral("IMSS"), QStringLiteral("ISN")};
    AddCaptionedArray(fraISR_IMSS_ISN, optISR_IMSS_ISN, bases, [](int i) { return tw(120 + i * 1300, 60, 1150, 330); });
    fraISR_IMSS_ISN->setVisible(false);

    // The right column is wider than the others' by kWider, for the longest benefit type ("2  Prestaciones
    // superiores (confianza)") under its caption; what lies below moves down by that caption's row.
    const int column = 3650 + kWider;
    setFixedSize(width() + TwipsToPixels(kWider), height());
    for (QWidget *frame : {static_cast<QWidget *>(fraRep_00), static_cast<QWidget *>(fraRep)})
        frame->resize(frame->width() + TwipsToPixels(kWider), frame->height());
    BuildCodeRangeFrame(f, 6400, 240, static_cast<CodeRangeBlock &>(*this), column, 1250);
    lblTipPrest = label(f, QStringLiteral("lblTipPrest"), QStringLiteral("Tipo Prestación"), tw(6400, 1540, column, 250));
    cboTipPrest = make<QComboBox>(f, QStringLiteral("cboTipPrest"), tw(6400, 1790, column, 330));
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(6400, 2170, column, 2030));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    for (int i = 0; i < 5; ++i)
        optOrden.add(make<QRadioButton>(fraOrden, QString(), tw(150, 260 + i * 285, column - 250, 270)));
    chkSoloTots = make<QCheckBox>(fraOrden, QStringLiteral("chkSoloTots"), tw(150, 1690, column - 250, 270));
    chkSoloTots->setText(QStringLiteral("Solo Totales"));
    BuildLinkedFieldChoice(f, 6400, 4260, *this);
    lblFacNoDedExe = label(f, QStringLiteral("lblFacNoDedExe"), QStringLiteral(" Factor NO Deducible por Ingresos Exentos"),
                           tw(6400, 5370, column, 600));
    SetTag(lblFacNoDedExe, QStringLiteral("1"));
    lblFacNoDedExe->setWordWrap(true);
    lblFacNoDedExe->setVisible(false);

    BuildFoot({.exercise = PeriodRangeList::ExercisePolicy::RefuseMixing,
               .mixingText = QStringLiteral("NO es Permitido Mezclar Ejercicios (")});
    WireAccumOrder(this, *this, optOrden, kOrderGroups402, 4);
    OnOptionChecked(this, optISR_IMSS_ISN, [this](int i) { optISR_IMSS_ISN_Click(i); });
    DoEvents();
}

void frmRep_402::firstActivate()
{
    OpenReportWindow(this, [this] {
        FillTipPrestCombo(cboTipPrest);
        m_cascade->load();
        m_ranges->clear();
        optVigHis[1]->setChecked(true);
        optOrden[0]->setChecked(true);
        FillLinkedFieldChoice(*this);
        m_cascade->selectDefaultType();
        m_bHasCveAgrSAT = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("ClaveAgrupadoraSAT"));
        m_bHasTipCveSAT = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("TipoClaveSAT"));
        m_bISR = true;
        m_bIMSS = m_bISN = false;
        if (m_bIMSSISN) {
            // The base choice takes the top of the list's place; the list keeps its width.
            lstPers->setGeometry(tw(100, 4120, 6100, 1830));
            fraISR_IMSS_ISN->setVisible(true);
            optISR_IMSS_ISN[1]->setChecked(true);
        } else {
            fraISR_IMSS_ISN->setVisible(false);
            lstPers->setGeometry(tw(100, 3650, 6100, 2300));
        }
        if (m_bExGr) {
            m_cFactorNoDeduc = GetFactorNoDeducExento();
            lblFacNoDedExe->setText(QStringLiteral(" Factor NO Deducible por Ingresos Exentos (")
                                    + QString::number(m_cFactorNoDeduc.toDouble(), 'f', 2) + QStringLiteral("%)"));
            lblFacNoDedExe->setVisible(true);
        }
    });
}

void frmRep_402::optISR_IMSS_ISN_Click(int index)
{
    m_bISR = index == 0;
    m_bIMSS = index == 1;
    m_bISN = index == 2;
    fraRep_402->setTitle(kFrameTitle402 + QStringLiteral(" (") + optISR_IMSS_ISN[index]->text() + QLatin1Char(')'));
}

void frmRep_402::cmdDoReport_Click()
{
    m_linkedLeftOut.clear();
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
    if (!m_linkedLeftOut.isEmpty()) {
        gBitacoInfo = true;
        ShowRunMessage(this,
                       QStringLiteral("\r\nEmpleados Vinculados fuera del Criterio Seleccionado\r\n(sin renglón ni importes en el reporte):\r\n\r\n")
                           + m_linkedLeftOut.join(QStringLiteral(", ")),
                       QStringLiteral("Empleados Vinculados"));
    }
}
