#include "MonthRecalcWindow.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "TypedComboPair.h"
#include "TaxConcepts.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "OptionArrays.h"
#include "WindowOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace windowbuilding;
using namespace monthlyrecalc;

namespace {

int WholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

MonthRecalcWindow::MonthRecalcWindow(const Layout &layout, QWidget *parent) : Form(parent), m_layout(layout)
{
    fraRep = BuildReportFrame(this, QStringLiteral("frmRep_") + layout.id);
    QWidget *f = fraRep;
    // Left column: exercise, (the rule set's own fields), month, catalogue warning, order.
    const int dl = layout.leftColumnShift;
    lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(240, 300, 1900, 250));
    cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(240, 560, 1900, 330));
    lblMes = label(f, QStringLiteral("lblMes"), QStringLiteral("Mes"), tw(240, 1050 + dl, 1900, 250));
    cboMonth = make<QComboBox>(f, QStringLiteral("cboMonth"), tw(240, 1310 + dl, 1900, 330));
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(240, 3000 + dl, 2000, 1150));
    fraOrden->setTitle(QStringLiteral("Orden"));
    AddCaptionedArray(fraOrden, optOrden, {QStringLiteral("Código"), QStringLiteral("Depto-Código")},
                      [](int i) { return windowbuilding::tw(150, 330 + i * 360, 1800, 300); });

    // Right part: tables, period type, month grid, period range, employee codes.
    lblTablasCalculo = label(f, QStringLiteral("lblTablasCalculo"), QStringLiteral("Tablas (Mensuales) Para Cálculo"),
                             tw(2500, 300, 4200, 250));
    const int kinds = int(layout.tableKinds.size());
    for (int i = 0; i < kinds; ++i) {
        cboTablaCalc.add(make<QComboBox>(f, QString(), tw(2500, 560 + i * 400, 4200, 330)));
        LlblTablaCalc.add(label(f, QString(), layout.tableKinds[i], tw(6800, 600 + i * 400, 1300, 250)));
    }
    // Everything below the table lists moves down with each list beyond two.
    const int d = 400 * std::max(0, kinds - 2);
    lblTipPer = label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(2500, 1450 + d, 2500, 250));
    cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(2500, 1710 + d, 4200, 330));

    fraInfoMes = make<QFrame>(f, QStringLiteral("fraInfoMes"), tw(2500, 2150 + d, 4200, 1000));
    fraInfoMes->setFrameShape(QFrame::Box);
    const struct { const char *text; int left, top, width; } grid[] = {
        {"Per", 0, 0, 1000},   {"Día Inicial", 1000, 0, 1600}, {"Día Final", 2600, 0, 1600},
        {"", 0, 330, 1000},    {"", 0, 660, 1000},             {"", 1000, 330, 1600}, {"", 2600, 660, 1600}};
    for (int i = 0; i < 7; ++i) {
        QLabel *l = label(fraInfoMes, QString(), QString::fromUtf8(grid[i].text),
                          tw(grid[i].left + 20, grid[i].top + 20, grid[i].width - 40, 300));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(i < 3 ? QStringLiteral("background-color: #c0c0c0;") : QStringLiteral("color: #0000c0;"));
        lblInfoMes.add(l);
    }
    lblRangoPer.add(label(f, QString(), QStringLiteral("Periodos Año"), tw(6900, 2200 + d, 2000, 300)));
    lblRangoPer.add(label(f, QString(), QStringLiteral("( - )"), tw(6900, 2550 + d, 2000, 330)));
    lblRangoPer.add(label(f, QString(), QString(), tw(240, 1800 + dl, 2100, 1050)));
    lblRangoPer[0]->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
    lblRangoPer[1]->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
    lblRangoPer[2]->setStyleSheet(QStringLiteral("background-color: #ffffc0; color: #ff0000;"));
    lblRangoPer[2]->setWordWrap(true);
    lblRangoPer[2]->hide();
    for (QLabel *l : lblRangoPer)
        l->setAlignment(Qt::AlignCenter);

    const QStringList pers = {QStringLiteral("Per Ini"), QStringLiteral("Per Fin")};
    for (int i = 0; i < 2; ++i) {
        lblPer.add(label(f, QString(), pers[i], tw(2500 + i * 1400, 3300 + d, 1200, 250)));
        auto *c = make<QComboBox>(f, QString(), tw(2500 + i * 1400, 3560 + d, 1200, 330));
        c->setEditable(true);
        cboPer.add(c);
    }
    lblDiasRangoPer.add(label(f, QString(), QStringLiteral("Días"), tw(5300, 3300 + d, 1000, 250)));
    lblDiasRangoPer.add(label(f, QString(), QStringLiteral("0"), tw(5300, 3560 + d, 1000, 330)));
    lblDiasRangoPer[0]->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
    lblDiasRangoPer[1]->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold; font-size: 12pt;"));
    for (QLabel *l : lblDiasRangoPer)
        l->setAlignment(Qt::AlignCenter);

    BuildCodeRangeFrame(f, 2500, 4150 + d, static_cast<CodeRangeBlock &>(*this));
    fraRangoEmps->setTitle(QString());

    for (QWidget *w : std::initializer_list<QWidget *>{lblTipPer, cboTipPer, lblEjer, cboYear, lblMes, cboMonth,
                                                       lblTablasCalculo, fraOrden})
        SetTag(w, QStringLiteral("1"));
    for (ControlArray<QLabel> *a : {&lblPer, &lblRangoPer, &lblDiasRangoPer, &LlblTablaCalc})
        for (QLabel *l : *a)
            SetTag(l, QStringLiteral("1"));
    for (QComboBox *c : cboTablaCalc)
        SetTag(c, QStringLiteral("1"));

    cmdExitRep = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_") + layout.id, [this] { cmdDoReport_Click(); },
                                 fraRep, [this] { CloseReportWindow(this); });
    m_codeRange = BuildCodeRangeEditor(*this, cmdExitRep, this);
    m_periodCheck = new TypedComboPair(cboPer[0], cboPer[1],
                                       {QStringLiteral("Periodo  "), QStringLiteral("  es Inválido.  Debe estar en el Rango: ("),
                                        QStringLiteral("Periodo Incorrecto")},
                                       this);
    // A refused period number holds the run until a listed one is entered.
    connect(m_periodCheck, &TypedComboPair::textChanged, this, [this] {
        if (!m_filling)
            EnableReportButton();
    });

    // The lists' handlers wait while the window fills them.
    const auto unlessFilling = [this](void (MonthRecalcWindow::*handler)()) {
        return [this, handler] {
            if (!m_filling)
                (this->*handler)();
        };
    };
    connect(cboTipPer, &QComboBox::currentIndexChanged, this, unlessFilling(&MonthRecalcWindow::cboTipPer_Click));
    connect(cboYear, &QComboBox::currentIndexChanged, this, unlessFilling(&MonthRecalcWindow::cboYear_Click));
    connect(cboMonth, &QComboBox::currentIndexChanged, this, unlessFilling(&MonthRecalcWindow::cboMonth_Click));
    for (QComboBox *c : cboPer)
        connect(c, &QComboBox::currentIndexChanged, this, unlessFilling(&MonthRecalcWindow::ShowRangeDays));

    // Load
    ShowReportCompany(fraRep, layout.caption, lblCompany);
    DoEvents();
}

void MonthRecalcWindow::firstActivate()
{
    OpenReportWindow(this, [this] {
        FillTablasCalc();
        m_filling = true;
        FillTipPerCombo(cboTipPer, m_periodTypes, m_typeCount, true, false);
        if (cboTipPer->count() > 0)
            cboTipPer->setCurrentIndex(0);
        int before = 0;
        firstExercise(m_exercise, before);
        int position = 1;
        FillYearCombo(cboYear, m_exercise, position, before, 0);
        cboYear->setCurrentIndex(position - 1);
        FillMonthCombo(cboMonth, true, false);
        m_filling = false;
        m_month = -99;
        cboMonth->setCurrentIndex(-1);
        cboMonth->setCurrentIndex(0);
        chooseFirstTables();
        ShowYearPeriods();
        optOrden[0]->setChecked(true);
    }, false);
}

qint32 MonthRecalcWindow::typeId() const
{
    const int entry = cboTipPer->currentIndex() + 1;
    if (entry < 1 || entry > m_periodTypes.lastEntry())
        return 0;
    return qint32(m_periodTypes(1, entry).toInt());
}

void MonthRecalcWindow::FillTableLists(const QString &where, const std::function<int(const QString &)> &listOf)
{
    for (QComboBox *c : cboTablaCalc)
        c->clear();
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT numerotabla,descripcion FROM dbo.nom10027 WHERE ") + where
                                           + QStringLiteral(" ORDER BY descripcion,numerotabla"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString description = rs.Fields(1).text();
        cboTablaCalc[listOf(description.toUpper())]->addItem(description, QVariant::fromValue(qint64(rs.Fields(0).toInt())));
    }
    rs.Close();
}

void MonthRecalcWindow::cboTipPer_Click() { ShowYearPeriods(); }

void MonthRecalcWindow::cboYear_Click()
{
    const int year = WholeNumber(cboYear->currentText());
    if (cboYear->currentIndex() < 0 || year == m_exercise)
        return;
    m_exercise = year;
    exerciseChanged();
    ShowYearPeriods();
}

void MonthRecalcWindow::cboMonth_Click()
{
    const int month = cboMonth->currentIndex() + 1;
    if (month < 1 || month == m_month)
        return;
    m_month = month;
    ShowMonthPeriods();
}

void MonthRecalcWindow::ShowYearPeriods()
{
    m_periods = LoadMonthPeriods(typeId(), m_exercise);
    lblRangoPer[2]->setText(CatalogueWarning(m_exercise));
    lblRangoPer[2]->setVisible(!m_periods.checkPassed);
    const int first = m_periods.periods.isEmpty() ? 0 : m_periods.periods.first().number;
    const int last = m_periods.periods.isEmpty() ? 0 : m_periods.periods.last().number;
    lblRangoPer[1]->setText(QLatin1Char('(') + QString::number(first) + QStringLiteral(" - ") + QString::number(last)
                            + QLatin1Char(')'));
    ShowMonthPeriods();
}

void MonthRecalcWindow::ShowMonthPeriods()
{
    const MonthSpan span = m_month >= 1 && m_month <= 12 ? m_periods.months[m_month] : MonthSpan();
    {
        m_filling = true;
        for (QComboBox *c : cboPer) {
            c->clear();
            if (span.firstPeriod < 1)
                c->addItem(QStringLiteral("0"));
            else
                for (int r = span.firstRow; r <= span.lastRow; ++r)
                    c->addItem(QString::number(m_periods.periods[r - 1].number));
            c->setEnabled(WholeNumber(c->itemText(0)) >= 1);
        }
        cboPer[0]->setCurrentIndex(0);
        cboPer[1]->setCurrentIndex(cboPer[1]->count() - 1);
        m_filling = false;
    }
    ShowRangeDays();
    lblInfoMes[3]->setText(QString::number(span.firstPeriod));
    lblInfoMes[4]->setText(QString::number(span.lastPeriod));
    QDate start, end;
    if (span.firstPeriod >= 1)
        GetPeriodDates(typeId(), span.firstPeriod, span.lastPeriod, start, end, m_exercise);
    lblInfoMes[5]->setText(span.firstPeriod == 0 || !start.isValid() ? QString() : start.toString(QStringLiteral("yyyy/MM/dd")));
    lblInfoMes[6]->setText(span.lastPeriod == 0 || !end.isValid() ? QString() : end.toString(QStringLiteral("yyyy/MM/dd")));
    EnableReportButton();
}

void MonthRecalcWindow::ShowRangeDays()
{
    const int from = WholeNumber(cboPer[0]->currentText());
    const int to = WholeNumber(cboPer[1]->currentText());
    lblDiasRangoPer[1]->setText(QString::number(m_periods.rangeDays(m_month, from, to)));
}

void MonthRecalcWindow::EnableReportButton()
{
    bool on = WholeNumber(cboPer[0]->itemText(0)) >= 1 && m_periodCheck->holdsListed();
    for (QComboBox *c : cboTablaCalc)
        on = on && c->currentIndex() >= 0;
    cmdDoReport->setEnabled(on && readyToRun());
}

void MonthRecalcWindow::cmdDoReport_Click()
{
    if (!numbersInRange())
        return;
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    RunNamingNonTaxDeductions(this, run, 42, 51, [this](ReportRun &r) { runReport(r); });
}
