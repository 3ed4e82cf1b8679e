/*
 * Builds and runs the employee anniversary report window. The constructor lays out the controls
 * and wires the handlers. firstActivate loads m_data, lists the period types as checkable rows,
 * fills the benefit, department, year and month combos, and sets the defaults. Two mode radios
 * swap a single date picker for year and month combos that share its place. EnableReportButton
 * allows a run only after first activation and while at least one period type is ticked. runReport
 * copies the controls into an AnniversaryRequest and passes it to RunAnniversaryReport with a
 * progress callback. It then either shows the nothing-produced message or hands the workbook over.
 */
#include "frmRep_103.h"

#include "AnimationControl.h"
#include "Controls.h"
#include "DateBox.h"
#include "DateText.h"
#include "EmployeeWindowParts.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "LeadingNumber.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "RunButtons.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"
#include "XlHandOver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace seniority;
using namespace windowbuilding;

// Used both as the frame caption and, trimmed, as the name the workbook is handed over under.
QString frmRep_103::ReportTitle() { return QStringLiteral(" Aniversario Empleados "); }

frmRep_103::frmRep_103(QWidget *parent) : Form(parent)
{
    fraRep_103 = BuildReportFrame(this, QStringLiteral("frmRep_103"), QSize(10500, 7900), QRect(120, 60, 10200, 6000));
    QWidget *f = fraRep_103;
    lblTipPer = label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo Periodo"), tw(120, 300, 2500, 255));
    SetTag(lblTipPer, QStringLiteral("1"));
    // The lists of the middle column as wide as their longest items; the period types need less.
    lstTipPer = make<QListWidget>(f, QStringLiteral("lstTipPer"), tw(120, 560, 2500, 1900));
    lblTipPrest = label(f, QStringLiteral("lblTipPrest"), QStringLiteral("Tipo Prestación"), tw(2800, 300, 3900, 255));
    cboTipPrest = make<QComboBox>(f, QStringLiteral("cboTipPrest"), tw(2800, 560, 3900, 330));
    lblDepto = label(f, QStringLiteral("lblDepto"), QStringLiteral("Departamento"), tw(2800, 980, 3900, 255));
    cboDepto = make<QComboBox>(f, QStringLiteral("cboDepto"), tw(2800, 1240, 3900, 330));

    const QStringList modes = {QStringLiteral("Todos"), QStringLiteral("Aniversario")};
    for (int i = 0; i < 2; ++i) {
        // Both radios share one object name; they are told apart by their "index" property and
        // their position in optTodosAniv.
        auto *o = make<QRadioButton>(f, QStringLiteral("optTodosAniv"), tw(6800 + i * 1500, 300, 1400, 300));
        o->setText(modes[i]);
        o->setProperty("index", i);
        optTodosAniv << o;
    }
    lblFec_AlMes = label(f, QStringLiteral("lblFec_AlMes"), QString(), tw(6800, 700, 3200, 255));
    dtpFecha = make<DateBox>(f, QStringLiteral("dtpFecha"), tw(6800, 980, 1700, 330));
    dtpFecha->setAccessibleName(QStringLiteral("Fecha"));
    lblFechaDsc = label(f, QStringLiteral("lblFechaDsc"), QString(), tw(6800, 1360, 3200, 255));
    // Year label and combo sit at the same spot as dtpFecha, and lblMes overlaps lblFechaDsc.
    // optTodosAniv_Click shows only one set at a time.
    lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Año"), tw(6800, 980, 600, 255));
    SetTag(lblEjer, QStringLiteral("1"));
    cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(7400, 980, 1000, 330));
    SetTag(cboYear, QStringLiteral("1"));
    lblMes = label(f, QStringLiteral("lblMes"), QStringLiteral("Mes"), tw(6800, 1400, 600, 255));
    SetTag(lblMes, QStringLiteral("1"));
    cboMonth = make<QComboBox>(f, QStringLiteral("cboMonth"), tw(7400, 1400, 1600, 330));
    SetTag(cboMonth, QStringLiteral("1"));

    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(120, 2700, 9900, 1900));
    fraOrden->setTitle(QStringLiteral(" Orden "));
    SetTag(fraOrden, QStringLiteral("1"));
    const QStringList orders = AnniversaryOrderCaptions();
    for (int i = 0; i < orders.size(); ++i) {
        // Order captions fill columns of four: i / 4 picks the column and i % 4 the row. For
        // example, i = 5 lands at x 3540, y 660.
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(240 + (i / 4) * 3300, 300 + (i % 4) * 360, 3200, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }

    BuildRunBlock(this, *this);
    cmdExitRep_103 = BuildExitButton(this, QStringLiteral("cmdExitRep_103"));
    // Escape leaves it as it leaves the other report windows.
    Form::SetCancel(cmdExitRep_103, true);

    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    // The run button waits until the lists are filled and the boxes set.
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_103, &QPushButton::clicked, this, [this] { cmdExitRep_103_Click(); });
    connect(cboTipPrest, &QComboBox::currentIndexChanged, this, [this] { cboTipPrest_Click(); });
    connect(cboYear, &QComboBox::currentIndexChanged, this, [this] { cboYearMonth_Click(); });
    connect(cboMonth, &QComboBox::currentIndexChanged, this, [this] { cboYearMonth_Click(); });
    connect(dtpFecha, &QDateEdit::dateChanged, this, [this] { dtpFecha_Change(); });
    // itemChanged fires when a row is ticked or unticked, so unticking every period type disables
    // the run button.
    connect(lstTipPer, &QListWidget::itemChanged, this, [this] { EnableReportButton(); });
    for (int i = 0; i < 2; ++i)
        connect(optTodosAniv[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optTodosAniv_Click(i);
        });

    // Load
    ShowReportCompany(fraRep_103, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_103::firstActivate()
{
    OpenReportWindow(this, [this] {
        LoadAnniversaryData(m_data);
        // Ids are appended in the same order the rows are added, so row i of lstTipPer maps to
        // m_periodTypeIds[i], which runReport relies on.
        m_periodTypeIds.clear();
        for (auto it = m_data.periodTypeNames.cbegin(); it != m_data.periodTypeNames.cend(); ++it) {
            auto *item = new QListWidgetItem(it.value(), lstTipPer);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Every period type starts ticked, so the run button can enable as soon as activation
            // finishes.
            item->setCheckState(Qt::Checked);
            m_periodTypeIds << it.key();
        }
        FillTipPrestCombo(cboTipPrest);
        FillCatalogCombo(cboDepto, m_departments, 1);
        const QDate today = QDate::currentDate();
        int position = 0;
        FillYearCombo(cboYear, today.year(), position, 6, 3);
        // FillYearCombo reports a 1-based position, so position 7 selects index 6.
        cboYear->setCurrentIndex(position - 1);
        FillMonthCombo(cboMonth, false, false);
        cboMonth->setCurrentIndex(today.month() - 1);
        // The second order is the default; cboTipPrest_Click falls back to the same one.
        optOrden[1]->setChecked(true);
        optTodosAniv[0]->setChecked(true);
        // Called directly because toggled is emitted only on a change of state, so an
        // already-checked radio would leave the labels unset.
        optTodosAniv_Click(0);
        dtpFecha->setDate(today);
        // dateChanged does not fire if the box already held today, so the description is filled
        // explicitly.
        dtpFecha_Change();
        EnableReportButton();
    });
}

void frmRep_103::EnableReportButton()
{
    bool any = false;
    // Stops at the first ticked row.
    for (int i = 0; i < lstTipPer->count() && !any; ++i)
        any = lstTipPer->item(i)->checkState() == Qt::Checked;
    // firstActivationDone keeps the button off while rows are added during filling, even though
    // itemChanged fires then.
    cmdDoReport->setEnabled(any && firstActivationDone());
}

void frmRep_103::cboTipPrest_Click()
{
    // The eighth order is allowed only while the first benefit entry is selected. Choosing another
    // entry first moves a checked eighth order back to the second, so no disabled radio stays
    // checked.
    if (cboTipPrest->currentIndex() >= 1 && optOrden[7]->isChecked())
        optOrden[1]->setChecked(true);
    optOrden[7]->setEnabled(cboTipPrest->currentIndex() == 0);
}

void frmRep_103::optTodosAniv_Click(int index)
{
    // Index 1 is the anniversary mode. There the label shows the chosen month and year; otherwise
    // it shows the fixed date caption.
    const bool anniversary = index == 1;
    if (anniversary)
        cboYearMonth_Click();
    else
        lblFec_AlMes->setText(QStringLiteral("F e c h a"));
    dtpFecha->setVisible(!anniversary);
    lblFechaDsc->setVisible(!anniversary);
    cboYear->setVisible(anniversary);
    lblEjer->setVisible(anniversary);
    cboMonth->setVisible(anniversary);
    lblMes->setVisible(anniversary);
}

void frmRep_103::cboYearMonth_Click()
{
    lblFec_AlMes->setText(QStringLiteral("Al Mes:  ") + cboMonth->currentText() + QStringLiteral(", ") + cboYear->currentText());
}

void frmRep_103::dtpFecha_Change()
{
    lblFechaDsc->setText(FormatDateText(dtpFecha->date(), false, false, false));
}

void frmRep_103::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }

void frmRep_103::runReport(ReportRun &run)
{
    AnniversaryRequest request;
    request.allMode = optTodosAniv[0]->isChecked();
    // Both the picker date and the month index (0-based) and year are passed, with the mode
    // deciding which applies. A non-numeric year text gives 0.
    request.cutOff = AnniversaryCutOff(request.allMode, dtpFecha->date(), cboMonth->currentIndex(),
                                       cboYear->currentText().toInt());
    // Stays 1 if no order is checked; otherwise it is the 1-based position of the checked radio.
    request.order = 1;
    for (int i = 0; i < optOrden.count(); ++i)
        if (optOrden[i]->isChecked()) {
            request.order = i + 1;
            break;
        }
    QStringList names;
    // Bounded by both sizes so a row without a matching id is never read. Ticked ids 2 and 5 give
    // "2/5/", each followed by a slash.
    for (int i = 0; i < m_periodTypeIds.size() && i < lstTipPer->count(); ++i)
        if (lstTipPer->item(i)->checkState() == Qt::Checked) {
            request.tickedTypeIds += QString::number(m_periodTypeIds[i]) + QLatin1Char('/');
            names << lstTipPer->item(i)->text();
        }
    request.tickedTypeNames = names.join(QStringLiteral(", "));
    // Index 0 leaves benefitTypeId at its default; any other entry contributes the number leading
    // its text.
    if (cboTipPrest->currentIndex() > 0)
        request.benefitTypeId = LeadingNumberText(cboTipPrest->currentText(), false).toInt();
    if (cboDepto->currentIndex() > 0)
        request.departmentId = m_departments(1, cboDepto->currentIndex() + 1).toInt();
    request.monthText = cboMonth->currentText();
    request.yearText = cboYear->currentText();
    request.benefitText = cboTipPrest->currentText();
    request.departmentText = cboDepto->currentText();

    run.onFailure(ReleaseWorkbook);
    // Starting at -1 makes the first callback always set the maximum; later calls reset it only
    // when the total changes.
    int progressMax = -1;
    const AnniversaryResult r = RunAnniversaryReport(request, m_data, [&run, &progressMax](int done, int total) {
        if (total != progressMax) {
            progressMax = total;
            run.setProgressMax(total);
        }
        run.step(done);
    });
    // Any outcome other than Written shows the result's own message and title and skips the
    // hand-over.
    if (r.outcome != AnniversaryOutcome::Written) {
        run.nothingProduced(r.message, r.title);
        return;
    }
    // The workbook is handed over under the trimmed title and then released; ReleaseWorkbook is
    // also the failure hook registered above.
    run.deliver(
        [] {
            XlHandOver::handOver(*gXlBook, ReportTitle().trimmed());
            ReleaseWorkbook();
        },
        {});
}

// The abort question is given the frame's title.
void frmRep_103::cmdAbortar_Click() { AskAbort(fraRep_103->title()); }

void frmRep_103::cmdExitRep_103_Click() { CloseReportWindow(this); }
