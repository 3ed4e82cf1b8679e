#include "frmRep_308.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "SelectionFrames.h"
#include "TypedComboPair.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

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

// The year of the four characters after the first "TRF" (their leading digits), 0 without digits.
int TrfYear(const QString &upper)
{
    const int at = upper.indexOf(QStringLiteral("TRF"));
    if (at < 0)
        return -1;
    const QString four = upper.mid(at + 3, 4);
    int digits = 0;
    while (digits < four.size() && four[digits].isDigit())
        ++digits;
    return digits == 0 ? 0 : four.left(digits).toInt();
}

} // namespace

QString frmRep_308::ReportTitle() { return QStringLiteral(" Recálculo Impuesto Año 2008 y Posteriores "); }

frmRep_308::frmRep_308(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_308"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800));

    fraRep_308 = make<QGroupBox>(this, QStringLiteral("fraRep_308"), tw(120, 60, 10200, 6090));
    QWidget *f = fraRep_308;
    // Left column: exercise, month, catalogue warning, order.
    lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(240, 300, 1900, 250));
    cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(240, 560, 1900, 330));
    lblMes = label(f, QStringLiteral("lblMes"), QStringLiteral("Mes"), tw(240, 1050, 1900, 250));
    cboMonth = make<QComboBox>(f, QStringLiteral("cboMonth"), tw(240, 1310, 1900, 330));
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(240, 3000, 2000, 1150));
    fraOrden->setTitle(QStringLiteral("Orden"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Depto-Código")};
    for (int i = 0; i < 2; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(150, 330 + i * 360, 1800, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }

    // Right part: tables, period type, month grid, period range, employee codes.
    lblTablasCalculo = label(f, QStringLiteral("lblTablasCalculo"), QStringLiteral("Tablas (Mensuales) Para Cálculo"),
                             tw(2500, 300, 4200, 250));
    const QStringList kinds = {QStringLiteral("ISR"), QStringLiteral("SubEmp")};
    for (int i = 0; i < 2; ++i) {
        cboTablaCalc.add(make<QComboBox>(f, QString(), tw(2500, 560 + i * 400, 4200, 330)));
        LlblTablaCalc.add(label(f, QString(), kinds[i], tw(6800, 600 + i * 400, 1300, 250)));
    }
    lblTipPer = label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(2500, 1450, 2500, 250));
    cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(2500, 1710, 4200, 330));

    fraInfoMes = make<QFrame>(f, QStringLiteral("fraInfoMes"), tw(2500, 2150, 4200, 1000));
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
    lblRangoPer.add(label(f, QString(), QStringLiteral("Periodos Año"), tw(6900, 2200, 2000, 300)));
    lblRangoPer.add(label(f, QString(), QStringLiteral("( - )"), tw(6900, 2550, 2000, 330)));
    lblRangoPer.add(label(f, QString(), QString(), tw(240, 1800, 2100, 1050)));
    lblRangoPer[0]->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
    lblRangoPer[1]->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
    lblRangoPer[2]->setStyleSheet(QStringLiteral("background-color: #ffffc0; color: #ff0000;"));
    lblRangoPer[2]->setWordWrap(true);
    lblRangoPer[2]->hide();
    for (QLabel *l : lblRangoPer)
        l->setAlignment(Qt::AlignCenter);

    const QStringList pers = {QStringLiteral("Per Ini"), QStringLiteral("Per Fin")};
    for (int i = 0; i < 2; ++i) {
        lblPer.add(label(f, QString(), pers[i], tw(2500 + i * 1400, 3300, 1200, 250)));
        auto *c = make<QComboBox>(f, QString(), tw(2500 + i * 1400, 3560, 1200, 330));
        c->setEditable(true);
        cboPer.add(c);
    }
    lblDiasRangoPer.add(label(f, QString(), QStringLiteral("Días"), tw(5300, 3300, 1000, 250)));
    lblDiasRangoPer.add(label(f, QString(), QStringLiteral("0"), tw(5300, 3560, 1000, 330)));
    lblDiasRangoPer[0]->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
    lblDiasRangoPer[1]->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold; font-size: 12pt;"));
    for (QLabel *l : lblDiasRangoPer)
        l->setAlignment(Qt::AlignCenter);

    BuildCodeRangeFrame(f, 2500, 4150, {fraRangoEmps, chkRangoEmps, lblInfoRangoEmps, cmdCodInFi, txtCodIniFin});
    fraRangoEmps->setTitle(QString());

    for (QWidget *w : std::initializer_list<QWidget *>{fraRep_308, lblTipPer, cboTipPer, lblEjer, cboYear, lblMes, cboMonth,
                                                       lblTablasCalculo, fraOrden})
        SetTag(w, QStringLiteral("1"));
    for (ControlArray<QLabel> *a : {&lblPer, &lblRangoPer, &lblDiasRangoPer, &LlblTablaCalc})
        for (QLabel *l : *a)
            SetTag(l, QStringLiteral("1"));
    for (QComboBox *c : cboTablaCalc)
        SetTag(c, QStringLiteral("1"));

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    cmdDoReport->setEnabled(false);
    cmdExitRep_308 = BuildExitButton(this, QStringLiteral("cmdExitRep_308"));
    SetTag(cmdExitRep_308, QStringLiteral("1"));
    Form::SetCancel(cmdExitRep_308, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);

    // Codes take any character; the editor trims and upper-cases them.
    m_codeRange = new CodeRangeEditor(chkRangoEmps, cmdCodInFi[0], cmdCodInFi[1], cmdExitRep_308, txtCodIniFin,
                                      [](int &) {});
    m_codeRange->setParent(this);
    m_periodCheck = new TypedComboPair(cboPer[0], cboPer[1],
                                       {QStringLiteral("Periodo  "), QStringLiteral("  es Inválido.  Debe estar en el Rango: ("),
                                        QStringLiteral("Periodo Incorrecto")},
                                       this);

    connect(cboTipPer, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            cboTipPer_Click();
    });
    connect(cboYear, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            cboYear_Click();
    });
    connect(cboMonth, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            cboMonth_Click();
    });
    for (QComboBox *c : cboPer)
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                ShowRangeDays();
        });
    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_308, &QPushButton::clicked, this, [this] { cmdExitRep_308_Click(); });

    // Load
    fraRep_308->setTitle(ReportTitle());
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    DoEvents();
}

frmRep_308::~frmRep_308() = default;

void frmRep_308::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    FillTablasCalc();
    m_filling = true;
    FillTipPerCombo(cboTipPer, m_periodTypes, m_typeCount, true, false);
    if (cboTipPer->count() > 0)
        cboTipPer->setCurrentIndex(0);
    m_exercise = std::max(GetCurrentEjercicio(), 2008);
    int position = 1;
    FillYearCombo(cboYear, m_exercise, position, m_exercise - 2008, 0);
    cboYear->setCurrentIndex(position - 1);
    FillMonthCombo(cboMonth, true, false);
    m_filling = false;
    m_month = -99;
    cboMonth->setCurrentIndex(-1);
    cboMonth->setCurrentIndex(0);
    SelectDefaultTablasCalc(m_exercise);
    ShowYearPeriods();
    optOrden[0]->setChecked(true);
    DoEvents();
}

qint32 frmRep_308::typeId() const
{
    const int entry = cboTipPer->currentIndex() + 1;
    if (entry < 1 || entry > m_periodTypes.lastEntry())
        return 0;
    return qint32(m_periodTypes(1, entry).toInt());
}

void frmRep_308::FillTablasCalc()
{
    for (QComboBox *c : cboTablaCalc)
        c->clear();
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT numerotabla,descripcion FROM dbo.nom10027 WHERE (descripcion like '%F____LocalISRMe%') Or"
                       " (descripcion like '%F____LocalSubEmpMe%') ORDER BY descripcion"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString description = rs.Fields(1).text();
        QComboBox *c = cboTablaCalc[description.toUpper().contains(QStringLiteral("ISR")) ? 0 : 1];
        c->addItem(description, QVariant::fromValue(qint64(rs.Fields(0).toInt())));
    }
    rs.Close();
}

void frmRep_308::SelectDefaultTablasCalc(int exercise)
{
    const QString year = QStringLiteral("%1").arg(exercise, 4, 10, QLatin1Char('0'));
    for (QComboBox *c : cboTablaCalc) {
        const int n = c->count();
        if (n == 0)
            continue;
        int choice = -1;
        for (int i = 0; i < n && choice < 0; ++i)
            if (c->itemText(i).toUpper().indexOf(year) >= 1)
                choice = i;
        for (int i = n - 1; i >= 0 && choice < 0; --i) {
            const int y = TrfYear(c->itemText(i).toUpper());
            if (y >= 0 && y <= exercise)
                choice = i;
        }
        c->setCurrentIndex(choice < 0 ? 0 : choice);
    }
}

void frmRep_308::cboTipPer_Click() { ShowYearPeriods(); }

void frmRep_308::cboYear_Click()
{
    const int year = WholeNumber(cboYear->currentText());
    if (cboYear->currentIndex() < 0 || year == m_exercise)
        return;
    m_exercise = year;
    SelectDefaultTablasCalc(m_exercise);
    ShowYearPeriods();
}

void frmRep_308::cboMonth_Click()
{
    const int month = cboMonth->currentIndex() + 1;
    if (month < 1 || month == m_month)
        return;
    m_month = month;
    ShowMonthPeriods();
}

void frmRep_308::ShowYearPeriods()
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

void frmRep_308::ShowMonthPeriods()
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

void frmRep_308::ShowRangeDays()
{
    const int from = WholeNumber(cboPer[0]->currentText());
    const int to = WholeNumber(cboPer[1]->currentText());
    lblDiasRangoPer[1]->setText(QString::number(m_periods.rangeDays(m_month, from, to)));
}

void frmRep_308::EnableReportButton()
{
    bool on = WholeNumber(cboPer[0]->itemText(0)) >= 1;
    for (QComboBox *c : cboTablaCalc)
        on = on && c->currentIndex() >= 0;
    cmdDoReport->setEnabled(on);
}

void frmRep_308::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
}

void frmRep_308::cmdAbortar_Click() { AskAbort(fraRep_308->title()); }

void frmRep_308::cmdExitRep_308_Click()
{
    StoreChildPos(gPosPicker, this);
    accept();
}
