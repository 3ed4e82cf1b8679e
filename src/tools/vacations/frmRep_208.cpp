/*
 * Builds and drives the vacation loader window, whose two tabs (current period and history) share
 * one file frame that moves between them. On first activation it loads the history start, the
 * 'VAC' incidence type, the premium table and each period type's working period. Choosing a type
 * redraws that period as a calendar of clickable day labels, where the tag 'X' marks a rest day.
 * EnableReportButton enables Procesar only for an existing file and, on the current tab, an
 * exercise above 0 with at least one day not marked as rest. loaderState turns the controls into
 * the state the run passes to the loader.
 */
#include "frmRep_208.h"

#include "SafeApplication.h"
#include "AnimationControl.h"
#include "Controls.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "OutputWindow.h"
#include "frmHelp.h"
#include "WindowOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

using namespace windowbuilding;

namespace {

// Day labels of the rest-day calendar, in twips as the grid was drawn.
constexpr int kDayW = 465, kDayH = 345, kGridTop = 1900;
// The file frame, on either tab.
constexpr int kFileLeft = 5400, kFileW = 4350, kFileH = 1230;
// Top of the file frame in twips, indexed by tab: 0 for the current period, where it sits beside
// the calendar, and 1 for history.
constexpr int kFileTop[2] = {2900, 2000};

// Style of a day marked as rest; markDay switches a day label between this and kDayStyle together
// with its tag.
const char *const kRestStyle = "QLabel { background: #C0C0FF; color: #800000; border: 1px solid gray; }";
const char *const kDayStyle = "QLabel { border: 1px solid gray; }";

// A sample sheet of the workbook layout of one tab, drawn for the format help.
QPixmap FormatPicture(bool historia)
{
    QPixmap pm(560, 300);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // The header row is an empty corner over the row numbers, then the three columns the loader
    // reads.
    const QStringList heads = {QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const int colW[] = {30, 90, 110, 90};
    // Five sample rows per layout: history rows hold day counts, current-period rows a start date
    // and a number of days.
    const QList<QStringList> rows = historia
        ? QList<QStringList>{{"002", "15", "3.75"}, {"003", "12", "3.00"}, {"004", "30", "7.50"}, {"010", "6", "1.50"},
                             {"015", "18", "4.50"}}
        : QList<QStringList>{{"002", "2015/12/01", "5"}, {"003", "2015/12/02", "3"}, {"004", "2015/12/01", "6"},
                             {"010", "2015/12/07", "2"}, {"015", "2015/12/03", "1"}};
    int y = 10;
    // r runs to rows.size() inclusive because row 0 is the header, so 5 samples give 6 grid rows
    // of 24 pixels, from y 10 to y 154.
    for (int r = 0; r <= rows.size(); ++r) {
        int x = 10;
        for (int c = 0; c < 4; ++c) {
            const QRect cell(x, y, colW[c], 24);
            p.fillRect(cell, r == 0 || c == 0 ? QColor(0xE0, 0xE0, 0xE0) : Qt::white);
            p.drawRect(cell);
            // Column 0 shows the sheet row number r, so samples 0..4 appear as rows 1..5; other
            // cells take rows[r - 1][c - 1].
            const QString t = r == 0 ? heads[c] : (c == 0 ? QString::number(r) : rows[r - 1][c - 1]);
            // Column A (c == 1) is left aligned like the text codes it holds, and every other cell
            // is right aligned.
            p.drawText(cell.adjusted(4, 0, -4, 0), (c == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, t);
            x += colW[c];
        }
        y += 24;
    }
    const QStringList notes = historia
        ? QStringList{QStringLiteral("Col A: Código del Empleado (celdas con formato Texto)"),
                      QStringLiteral("Col B: Días de Vacaciones históricos (número sin decimales)"),
                      QStringLiteral("Col C: Días de Prima Vacacional históricos (número con 2 decimales)"),
                      QStringLiteral("Los datos deben estar en la Hoja 1, sin encabezados")}
        : QStringList{QStringLiteral("Col A: Código del Empleado (celdas con formato Texto)"),
                      QStringLiteral("Col B: Fecha de Inicio de las Vacaciones (celdas con formato Fecha)"),
                      QStringLiteral("Col C: Días de Vacaciones a Registrar"),
                      QStringLiteral("Los datos deben estar en la Hoja 1, sin encabezados")};
    y += 16;
    for (const QString &n : notes) {
        p.drawText(QRect(10, y, 540, 22), Qt::AlignLeft | Qt::AlignVCenter, n);
        y += 24;
    }
    return pm;
}

} // namespace

QString frmRep_208::ReportTitle() { return QStringLiteral(" Registrar Vacaciones "); }

frmRep_208::frmRep_208(QWidget *parent) : Form(parent)
{
    fraRep_208 = BuildReportFrame(this, QStringLiteral("frmRep_208"), QSize(10500, 7900), QRect(120, 60, 10200, 6000));
    sstVacaciones = make<QTabWidget>(fraRep_208, QStringLiteral("sstVacaciones"), tw(120, 280, 9960, 5600));
    // Page 0 is the current period and page 1 history; sstVacaciones_Click and the file frame's
    // kFileTop use the same numbering.
    for (int i = 0; i < 2; ++i) {
        auto *page = new QFrame;
        page->setObjectName(QStringLiteral("fraSSTVacaciones"));
        page->setProperty("index", i);
        fraSSTVacaciones << page;
        sstVacaciones->addTab(page, i == 0 ? QStringLiteral("Periodo VIGENTE") : QStringLiteral("HISTORIA"));
    }
    QWidget *t0 = fraSSTVacaciones[0];
    lblTipPer = label(t0, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(240, 120, 2400, 255));
    cboTipPer = make<QComboBox>(t0, QStringLiteral("cboTipPer"), tw(240, 380, 3000, 330));
    chkPrimaVaca = make<QCheckBox>(t0, QStringLiteral("chkPrimaVaca"), tw(3600, 380, 3000, 330));
    chkPrimaVaca->setText(QStringLiteral("Incluir Prima Vacacional"));
    lblEjerPerTrabajo = label(t0, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(240, 840, 4500, 255));
    lblRangoDiasPer = label(t0, QStringLiteral("lblRangoDiasPer"), QString(), tw(240, 1120, 5000, 255));
    lblTitDiasPer = label(t0, QStringLiteral("lblTitDiasPer"), QStringLiteral(" Dom   Lun   Mar   Mie   Jue   Vie   Sab"),
                          tw(390, 1500, 4900, 255));
    // Each head is a label of its own over its day column, whatever the font;
    // the designed caption stays on the (hidden) label as the heads' source.
    lblTitDiasPer->hide();
    {
        // Splitting on spaces with empty parts skipped gives the seven heads Dom to Sab, however
        // the caption is spaced.
        const QStringList heads = lblTitDiasPer->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int d = 1; d <= 7; ++d) {
            // Heads use the day labels' x formula with d as the weekday: d 1 (Sunday) sits at 710
            // − 320 = 390 twips and d 7 (Saturday) at 7 × 710 − 320 = 4650, so each head is over
            // its column.
            auto *h = label(t0, QStringLiteral("lblTitDia"), heads[d - 1], tw((kDayW + 245) * d - 320, 1500, kDayW, 255));
            h->setAlignment(Qt::AlignCenter);
            h->setProperty("index", d - 1);
        }
    }
    linDiasPer = make<QFrame>(t0, QStringLiteral("linDiasPer"), tw(390, 1790, 4800, 30));
    linDiasPer->setFrameShape(QFrame::HLine);
    lblHintDiasDescanso = label(t0, QStringLiteral("lblHintDiasDescanso"), QStringLiteral("Seleccione con Click"),
                                tw(5600, 1900, 2400, 255));
    lblTitDiasDescanso = label(t0, QStringLiteral("lblTitDiasDescanso"), QStringLiteral("Días Descanso"),
                               tw(5600, 2300, 1500, 255));
    lblTotDiasDescanso = label(t0, QStringLiteral("lblTotDiasDescanso"), QStringLiteral("0"), tw(7200, 2300, 600, 255));

    // Beside the calendar: a month of six weeks leaves no room below it.
    fraFileVaca = make<QGroupBox>(t0, QStringLiteral("fraFileVaca"), tw(kFileLeft, kFileTop[0], kFileW, kFileH));
    lblLoadFile = label(fraFileVaca, QStringLiteral("lblLoadFile"), QStringLiteral("Archivo para Cargar Vacaciones (Excel)"),
                        tw(120, 60, 4000, 255));
    txtFileToLoad = make<QLineEdit>(fraFileVaca, QStringLiteral("txtFileToLoad"), tw(120, 330, 4050, 330));
    txtFileToLoad->setStyleSheet(QStringLiteral("QLineEdit { background: #E0E0E0; }"));
    cmdFindFileToLoad = make<QPushButton>(fraFileVaca, QStringLiteral("cmdFindFileToLoad"), tw(2980, 740, 550, 390));
    cmdFindFileToLoad->setText(QStringLiteral("..."));
    cmdFindFileToLoad->setToolTip(QStringLiteral("Buscar Archivo"));
    cmdFormatoVaca = make<QPushButton>(fraFileVaca, QStringLiteral("cmdFormatoVaca"), tw(3620, 740, 550, 390));
    cmdFormatoVaca->setText(QStringLiteral("?"));
    cmdFormatoVaca->setToolTip(QStringLiteral("Formato de la Hoja"));
    // One hidden picture per tab (index 0 current period, 1 history); cmdFormatoVaca_Click saves
    // the current tab's picture for the help window.
    for (int i = 0; i < 2; ++i) {
        auto *img = make<QLabel>(this, QStringLiteral("imgFormatoVaca"), tw(0, 0, 100, 100));
        img->setProperty("index", i);
        img->setPixmap(FormatPicture(i == 1));
        img->hide();
        imgFormatoVaca << img;
    }

    // Builds the foot buttons and routes run, abort and exit to this window's handlers;
    // cmdDoReport exists once it returns and is relabelled next.
    cmdExitRep_208 = BuildReportFoot(
        this, *this, QStringLiteral("cmdExitRep_208"), [this] { cmdDoReport_Click(); }, [this] { cmdAbortar_Click(); },
        [this] { cmdExitRep_208_Click(); });
    cmdDoReport->setText(QStringLiteral("Procesar"));

    connect(sstVacaciones, &QTabWidget::currentChanged, this, [this] { sstVacaciones_Click(); });
    connect(cboTipPer, &QComboBox::currentIndexChanged, this, [this] { cboTipPer_Click(); });
    connect(cmdFormatoVaca, &QPushButton::clicked, this, [this] { cmdFormatoVaca_Click(); });
    connect(cmdFindFileToLoad, &QPushButton::clicked, this, [this] { cmdFindFileToLoad_Click(); });
    // Any change of the path, typed or chosen, re-evaluates the Procesar button.
    connect(txtFileToLoad, &QLineEdit::textChanged, this, [this] { EnableReportButton(); });
    // Presses in the box are filtered so the path is chosen through cmdFindFileToLoad; see
    // eventFilter.
    txtFileToLoad->installEventFilter(this);

    ShowReportCompany(fraRep_208, ReportTitle(), lblCompany);
    DoEvents();
}

frmRep_208::~frmRep_208() = default;

void frmRep_208::firstActivate()
{
    // Every table the window reads from the database is loaded here, once per opening.
    OpenReportWindow(this, [this] {
        m_fecIniHist = vacload::GetHistoryStartDate();
        m_idTipIncVac = vacload::GetVacIncidenceType();
        m_prima = vacload::LoadPrimaTable();
        {
            // Signals stay blocked while the combo is filled, so cboTipPer_Click cannot run before
            // loadWorkingPeriods has built the lists it indexes; index -1 leaves no type chosen
            // until then.
            const QSignalBlocker blocker(cboTipPer);
            int lastIndex = 0;
            FillTipPerCombo(cboTipPer, m_tipPer, lastIndex, true, false);
            cboTipPer->setCurrentIndex(-1);
        }
        // m_typeCount bounds both loadWorkingPeriods and cboTipPer_Click, so it must be set before
        // either of them runs.
        m_typeCount = cboTipPer->count();
        loadWorkingPeriods();
        // With no period types the calendar and period labels stay empty.
        if (cboTipPer->count() > 0) {
            cboTipPer->setCurrentIndex(0);
            cboTipPer_Click();
        }
        chkPrimaVaca->setChecked(true);
        cmdDoReport->setEnabled(false);
        {
            // Blocked so that selecting the first tab does not run sstVacaciones_Click, which
            // would reparent the file frame and clear the path; m_historia is set by hand instead.
            const QSignalBlocker blocker(sstVacaciones);
            sstVacaciones->setCurrentIndex(0);
        }
        m_historia = false;
    });
}

void frmRep_208::loadWorkingPeriods()
{
    // Builds m_perIds and m_perDates parallel to the combo: entry i - 1 is the working period of
    // type row i, found in nom10002 by the type's id (column 1), exercise (column 4) and period
    // number (column 3).
    m_perIds.clear();
    m_perDates.clear();
    for (int i = 1; i <= m_typeCount; ++i) {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT ISNULL(idperiodo,0) as IdPer,fechainicio,fechafin FROM dbo.nom10002 WHERE idtipoperiodo=")
            + QString::number(m_tipPer(1, i).toLongLong()) + QStringLiteral(" And ejercicio=")
            + QString::number(m_tipPer(4, i).toLongLong()) + QStringLiteral(" And numeroperiodo=")
            + QString::number(m_tipPer(3, i).toLongLong()));
        // No matching period gives id 0 and invalid dates, which cboTipPer_Click treats as no
        // working period.
        if (rs.Eof()) {
            m_perIds << 0;
            m_perDates << qMakePair(QDate(), QDate());
        } else {
            m_perIds << qint32(rs.Fields(0).toInt());
            // A null start or end date becomes invalid, and cboTipPer_Click hides the whole period
            // if either date is invalid.
            m_perDates << qMakePair(rs.Fields(1).isNull() ? QDate() : rs.Fields(1).toDate(),
                                    rs.Fields(2).isNull() ? QDate() : rs.Fields(2).toDate());
        }
    }
    DoEvents();
}

void frmRep_208::cboTipPer_Click()
{
    // The combo is 0-based and m_tipPer rows are 1-based; index -1 (no selection) gives 0 and the
    // method returns.
    const int i = cboTipPer->currentIndex() + 1;
    if (i < 1 || i > m_typeCount)
        return;
    m_idTipPer = qint32(m_tipPer(1, i).toLongLong());
    m_tipPerNom = m_tipPer(2, i).toUpper();
    m_perTrab = m_tipPer(3, i).toInt();
    m_ejer = m_tipPer(4, i).toInt();
    // The exercise is padded to four digits, so 16 shows as Ejer_0016 and 2016 as Ejer_2016.
    lblEjerPerTrabajo->setText(QStringLiteral("Vigente:  Per_") + QString::number(m_perTrab) + QStringLiteral("  Ejer_")
                               + QStringLiteral("%1").arg(m_ejer, 4, 10, QLatin1Char('0')));
    // Period state is reset first, so a type without a working period keeps no dates, id or days
    // from the previous type.
    lblRangoDiasPer->clear();
    m_perIni = m_perFin = QDate();
    m_idPer = 0;
    m_dayCount = 0;
    // A period is shown only with an exercise above 0, an entry for this row and both dates valid.
    if (m_ejer > 0 && i - 1 < m_perIds.size() && m_perDates[i - 1].first.isValid() && m_perDates[i - 1].second.isValid()) {
        m_idPer = m_perIds[i - 1];
        m_perIni = m_perDates[i - 1].first;
        m_perFin = m_perDates[i - 1].second;
        // The default date text without its weekday.
        const auto text = [](QDate d) { return FormatDateText(d, false, false, false).section(QLatin1Char(' '), 1); };
        lblRangoDiasPer->setText(u'(' + text(m_perIni) + QStringLiteral("   -   ") + text(m_perFin) + u')');
        // The day count is inclusive: a period from the 1st to the 15th gives 15.
        m_dayCount = int(m_perIni.daysTo(m_perFin)) + 1;
    }
    // Labels left from a longer earlier period are cleared, unmarked and hidden; the loop below
    // shows again those it needs.
    for (QLabel *day : std::as_const(lblDia)) {
        markDay(day, false);
        day->clear();
        day->hide();
    }
    int top = kGridTop;
    for (int k = 1; k <= m_dayCount; ++k) {
        const QDate d = m_perIni.addDays(k - 1);
        // Day labels are created only when the period needs more than exist and are kept for later
        // types; each one passes its clicks through this window's filter.
        if (k > lblDia.size()) {
            auto *day = make<QLabel>(fraSSTVacaciones[0], QStringLiteral("lblDia"), tw(0, 0, kDayW, kDayH));
            day->setProperty("index", k - 1);
            day->setAlignment(Qt::AlignCenter);
            day->installEventFilter(this);
            SetTag(day, QString());
            lblDia << day;
        }
        // Qt gives Monday 1 to Sunday 7, so Sunday becomes 7 % 7 + 1 = 1 and Monday 1 % 7 + 1 = 2.
        const int weekday = d.dayOfWeek() % 7 + 1;   // Sunday 1 .. Saturday 7
        // Each Sunday after the first day starts a row 445 twips lower; a period starting on a
        // Wednesday fills only Wednesday to Saturday on its first row.
        if (weekday == 1 && k > 1)
            top += kDayH + 100;
        QLabel *day = lblDia[k - 1];
        day->setText(QString::number(d.day()));
        // x is 710 × weekday − 320 twips, which gives the same columns as the heads.
        day->setGeometry(tw((kDayW + 245) * weekday - 320, top, kDayW, kDayH));
        markDay(day, false);
        day->show();
    }
    // Every day starts available; with no period m_diasDisp is 1, so EnableReportButton's day test
    // passes and only the exercise and the file decide.
    m_diasDisp = m_dayCount > 0 ? m_dayCount : 1;
    m_diasDesc = 0;
    lblTotDiasDescanso->setText(QString::number(m_diasDesc));
}

void frmRep_208::markDay(QLabel *day, bool rest)
{
    // The tag 'X' is the only record of a rest day; lblDia_Click and loaderState read it back.
    SetTag(day, rest ? QStringLiteral("X") : QString());
    day->setStyleSheet(QLatin1String(rest ? kRestStyle : kDayStyle));
}

void frmRep_208::lblDia_Click(int index)
{
    // Clicks are ignored while the report frame is disabled, and for indexes outside the created
    // labels.
    if (index < 0 || index >= lblDia.size() || !fraRep_208->isEnabled())
        return;
    QLabel *day = lblDia[index];
    // Toggles the day, moving it between the two counts; marking all 15 days of a 15-day period
    // leaves m_diasDisp at 0, and Procesar is disabled.
    const bool rest = Tag(day) != QLatin1String("X");
    markDay(day, rest);
    m_diasDesc += rest ? 1 : -1;
    m_diasDisp += rest ? -1 : 1;
    lblTotDiasDescanso->setText(QString::number(m_diasDesc));
    EnableReportButton();
}

bool frmRep_208::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // A released click on a day label toggles that day and is consumed; lblDia holds exactly
        // the labels this filter was installed on.
        if (auto *day = qobject_cast<QLabel *>(watched); day && lblDia.contains(day)) {
            lblDia_Click(int(lblDia.indexOf(day)));
            return true;
        }
    }
    if (watched == txtFileToLoad) {
        // The path is chosen with the find button; a click in the box moves there.
        if (event->type() == QEvent::MouseButtonPress) {
            cmdFindFileToLoad->setFocus();
            return true;
        }
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(txtFileToLoad, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return Form::eventFilter(watched, event);
}

void frmRep_208::sstVacaciones_Click()
{
    // Index 1 is the history tab.
    m_historia = sstVacaciones->currentIndex() == 1;
    QWidget *page = fraSSTVacaciones[m_historia ? 1 : 0];
    // The one file frame moves onto the chosen page, at that tab's top.
    fraFileVaca->setParent(page);
    fraFileVaca->setGeometry(tw(kFileLeft, kFileTop[m_historia ? 1 : 0], kFileW, kFileH));
    fraFileVaca->show();
    // The path is cleared on every tab change, so a file chosen in one mode is never run in the
    // other. The explicit EnableReportButton call covers a path that was already empty, where
    // clearing changes no text.
    txtFileToLoad->clear();
    EnableReportButton();
    DoEvents();
}

void frmRep_208::cmdFormatoVaca_Click()
{
    // The tab's sample picture is written to a PNG in the temp folder, one file per tab and
    // overwritten on each click. Its path goes through gHelpPicture, with gHelpTitle naming the
    // tab, to the help window built next.
    const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("vireldo_formato_vacaciones_%1.png").arg(m_historia ? 1 : 0));
    imgFormatoVaca[m_historia ? 1 : 0]->pixmap().save(file, "PNG");
    gHelpTitle = QStringLiteral("Formato (Hoja Excel) para 'Cargar Vacaciones'  (")
                 + (m_historia ? QStringLiteral("HISTORIA") : QStringLiteral("Periodo VIGENTE")) + u')';
    gHelpPicture = file;
    frmHelp help(this);
    ShowChild(gPosHelp, this, &help);
}

void frmRep_208::cmdFindFileToLoad_Click()
{
    // The dialog opens in the folder of the current path; a cancelled dialog returns empty and
    // leaves the path as it was.
    const QString chosen = ChooseFileToOpen(this, QStringLiteral("Archivo para Cargar Vacaciones (Excel)"),
                                                        QFileInfo(txtFileToLoad->text()).absolutePath(),
                                                        QStringLiteral("Excel (*.xlsx *.xls)"));
    if (!chosen.isEmpty())
        txtFileToLoad->setText(chosen);
}

void frmRep_208::EnableReportButton()
{
    // Procesar needs an existing file in every mode; the current period also needs a day not
    // marked as rest and an exercise above 0, and nothing is enabled before the first activation
    // is done.
    const QString path = txtFileToLoad->text().trimmed();
    bool on = !path.isEmpty() && QFileInfo(path).isFile();
    if (!m_historia)
        on = on && m_diasDisp > 0 && m_ejer > 0;
    cmdDoReport->setEnabled(on && firstActivationDone());
}

void frmRep_208::cmdAbortar_Click() { AskAbort(fraRep_208->title()); }

void frmRep_208::cmdExitRep_208_Click() { CloseReportWindow(this); }

vacload::LoaderState frmRep_208::loaderState() const
{
    vacload::LoaderState s;
    s.historia = m_historia;
    s.idTipPer = m_idTipPer;
    s.tipPerNom = m_tipPerNom;
    s.ejercicio = m_ejer;
    s.idPer = m_idPer;
    s.perIni = m_perIni;
    s.perFin = m_perFin;
    // Rest days come only from the period's labels: label j maps to perIni + j, so the list is in
    // calendar order, and labels past m_dayCount left from a longer period are skipped.
    for (int j = 0; j < m_dayCount && j < lblDia.size(); ++j)
        if (Tag(lblDia[j]) == QLatin1String("X"))
            s.restDays << m_perIni.addDays(j);
    s.historyStart = m_fecIniHist;
    s.vacIncidenceType = m_idTipIncVac;
    s.prima = m_prima;
    s.includePrima = chkPrimaVaca->isChecked();
    return s;
}
