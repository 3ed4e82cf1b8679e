/*
 * Runs the salary-modification notice window: builds its controls, wires their events, and on
 * first activation fills the registrations, UMA table, years, dates and saved defaults. Two kinds
 * of salary are offered; the bimonthly kind reports on the application date, the first day of the
 * bimester after the chosen one, and the other kind reports on a range of two dates. The UMA box
 * follows whichever date the chosen kind reports, and the report button depends on that box, the
 * guide number and the registrations. m_selectedYear, m_selectedBim and m_format start at -99 so
 * the first choice of each always counts as a change. The run itself goes through RunReportBody
 * into runReport.
 */
#include "frmRep_304.h"

#include "AnimationControl.h"
#include "DateText.h"
#include "FixedWidth.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "SelectionWiring.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

using namespace windowbuilding;

namespace {

// Option i stands for format i + 1; only the first two, IDSE and SUA, produce a text file.
const char *const kFormatCaptions[3] = {"Archivo .TXT  ( IDSE )", "Archivo .TXT  ( SUA )", "Excel"};
// Each bimester takes six characters, two month abbreviations: bimester 2 reads mid(6, 6) =
// "MarAbr" and is shown as "Mar-Abr".
const QString kMonthPairs = QStringLiteral("EneFebMarAbrMayJunJulAgoSepOctNovDic");

// Rewrites whatever was typed as a two-decimal amount, so "108.5" shows as "108.50".
QString umaText(const QString &text)
{
    return Currency::fromDouble(fixedwidth::NumericValue(text)).toString(2);
}

// The chosen option is shown bold and blue at 8 points; the others go back to plain black at 10
// points.
void styleFormatOption(QRadioButton *option, bool chosen)
{
    QFont font = option->font();
    font.setBold(chosen);
    font.setPointSize(chosen ? 8 : 10);
    option->setFont(font);
    QPalette palette = option->palette();
    palette.setColor(QPalette::WindowText, chosen ? QColor(0, 0, 255) : QColor(0, 0, 0));
    option->setPalette(palette);
}

} // namespace

QString frmRep_304::ReportTitle() { return QStringLiteral(" Modificaciones de Salarios "); }

frmRep_304::frmRep_304(QWidget *parent) : Form(parent)
{
    fraRep_304 = BuildReportFrame(this, QStringLiteral("frmRep_304"), QSize(10440, 7800), QRect(120, 60, 10200, 6060));
    QWidget *f = fraRep_304;

    lblRegPat = label(f, QStringLiteral("lblRegPat"), QStringLiteral("Registro Patronal"), tw(240, 300, 2600, 255));
    cboRegPat = make<QComboBox>(f, QStringLiteral("cboRegPat"), tw(240, 560, 2600, 330));
    lblNumGuia = label(f, QStringLiteral("lblNumGuia"), QStringLiteral("No. Guía"), tw(3100, 300, 1300, 255));
    txtNumGuia = make<QLineEdit>(f, QStringLiteral("txtNumGuia"), tw(3100, 560, 1300, 330));
    // Five characters, the width of the guide field in the IDSE line and the defaults file.
    txtNumGuia->setMaxLength(5);
    lblUMA = label(f, QStringLiteral("lblUMA"), QStringLiteral("UMA"), tw(4660, 300, 1500, 255));
    txtUMA = make<QLineEdit>(f, QStringLiteral("txtUMA"), tw(4660, 560, 1500, 330));
    lblFaltaUMA = label(f, QStringLiteral("lblFaltaUMA"), QString(), tw(6300, 600, 3660, 255));
    lblFaltaUMA->setStyleSheet(QStringLiteral("color: #FF0000"));
    for (QWidget *w : std::initializer_list<QWidget *>{cboRegPat, lblRegPat, lblNumGuia, lblUMA})
        SetTag(w, QStringLiteral("1"));

    fraTipSal = make<QGroupBox>(f, QStringLiteral("fraTipSal"), tw(240, 1100, 3900, 1000));
    const QStringList kinds = {QStringLiteral("Mixtos Bimestrales"), QStringLiteral("Fijos ó Mixtos no Bimestrales")};
    for (int i = 0; i < 2; ++i) {
        auto *o = make<QRadioButton>(fraTipSal, QString(), tw(120, 260 + i * 340, 3650, 300));
        o->setText(kinds[i]);
        optTipSal.add(o);
    }

    cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(4400, 1180, 1200, 330));
    fraBim = make<QGroupBox>(f, QStringLiteral("fraBim"), tw(5800, 1100, 4160, 640));
    fraBim->setTitle(QStringLiteral("Bimestre"));
    for (int i = 0; i < 6; ++i) {
        auto *o = make<QRadioButton>(fraBim, QString(), tw(160 + i * 660, 280, 600, 300));
        o->setText(QString::number(i + 1));
        optBim.add(o);
    }
    lblBim = label(f, QStringLiteral("lblBim"), QStringLiteral("Bimestre"), tw(4400, 1820, 5560, 255));

    BuildDatedRange(f, {4400, 1120, 3000, 2800, 1400, 1780, 2700, QStringLiteral("yyyy-MM-dd")}, *this);
    SetTag(lblPeriodo, QStringLiteral("1"));
    for (int i = 0; i < 2; ++i) {
        SetTag(dtpFecha[i], QStringLiteral("1"));
        SetTag(lblFechaDsc[i], QStringLiteral("1"));
        // The filter lets leaving a date box put the two dates in order through
        // dtpFecha_LostFocus.
        dtpFecha[i]->installEventFilter(this);
    }

    lblFormato = label(f, QStringLiteral("lblFormato"), QStringLiteral("Formato del Reporte"), tw(240, 2360, 3000, 255));
    shpFormato = make<QFrame>(f, QStringLiteral("shpFormato"), tw(240, 2620, 9720, 480));
    shpFormato->setFrameShape(QFrame::Box);
    // The options sit in the box, so that they exclude each other alone.
    for (int i = 0; i < 3; ++i) {
        auto *o = make<QRadioButton>(shpFormato, QString(), tw(160 + i * 3200, 75, 3000, 330));
        o->setText(QString::fromUtf8(kFormatCaptions[i]));
        optFormato.add(o);
    }

    BuildOutputFolder(f, 3300, QStringLiteral("Ruta"), 8900, *this);
    // The folder button and the file name box stay disabled until optFormato_Click enables them
    // for a text format.
    cmdTree->setEnabled(false);
    lblNomArTxt = label(f, QStringLiteral("lblNomArTxt"), QStringLiteral("Nombre Archivo"), tw(240, 4100, 2600, 255));
    txtNomArTxt = make<QLineEdit>(f, QStringLiteral("txtNomArTxt"), tw(240, 4360, 2600, 330));
    txtNomArTxt->setEnabled(false);
    lblFileNameTxt = label(f, QStringLiteral("lblFileNameTxt"), QString(), tw(3100, 4360, 4000, 330));

    cmdExitRep_304 = BuildReportFoot(
        this, *this, QStringLiteral("cmdExitRep_304"), [this] { cmdDoReport_Click(); }, [this] { cmdAbortar_Click(); },
        [this] { cmdExitRep_304_Click(); }, false);

    InstallKeyAsciiFilter(txtNumGuia, KeyDigitsOnly);
    InstallKeyAsciiFilter(txtUMA, [this](int &key) {
        // A point is refused only when the text left after removing the selection already has one,
        // so typing "." over a selected "1.5" still works; setting key to 0 drops the keystroke.
        if (key == '.') {
            const QString rest = txtUMA->text().remove(txtUMA->selectedText());
            if (rest.contains(QLatin1Char('.')))
                key = 0;
            return;
        }
        FilterKeyAscii(key, true, false, false, QString(), false);
    });
    InstallKeyAsciiFilter(txtNomArTxt, [](int &key) { FilterKeyAscii(key, true, true, false, QString(), false); });
    // These boxes select all their text on focus and are normalised on losing it, as handled in
    // eventFilter.
    for (QLineEdit *box : {txtNumGuia, txtUMA, txtNomArTxt})
        box->installEventFilter(this);

    connect(cmdTree, &QPushButton::clicked, this, [this] { ChooseOutputFolder(this, *this); });
    connect(cboYear, &QComboBox::currentIndexChanged, this, [this] { cboYear_Click(); });
    OnOptionChecked(this, optBim, [this](int) { optBim_Click(); });
    OnOptionChecked(this, optTipSal, [this](int) { optTipSal_Click(); });
    OnOptionChecked(this, optFormato, [this](int i) { optFormato_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(dtpFecha[i], &QDateEdit::dateChanged, this, [this, i] { dtpFecha_Change(i); });
    connect(txtNumGuia, &QLineEdit::textChanged, this, [this] { EnableReportButton(); });
    connect(txtUMA, &QLineEdit::textChanged, this, [this] { EnableReportButton(); });
    connect(txtNomArTxt, &QLineEdit::textChanged, this, [this] { txtNomArTxt_Change(); });

    ShowReportCompany(fraRep_304, ReportTitle(), lblCompany);
    // No kind option is checked yet, which optTipSal_Click treats as the bimonthly kind; the UMA
    // is not shown because no year has been chosen.
    optTipSal_Click();
    DoEvents();
}

frmRep_304::~frmRep_304() = default;

void frmRep_304::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    // The order matters: the UMA table must be loaded before the year and bimester are chosen,
    // since choosing them looks up the UMA for the application date.
    FillRegPatCombo(cboRegPat, m_registrations);
    LoadUMATable(m_uma);
    m_currentYear = GetCurrentEjercicio();
    int position = 0;
    FillYearCombo(cboYear, m_currentYear, position, 6, 3);
    // With m_selectedBim at -99 and the signal blocked, checking the first bimester runs nothing
    // now; the year choice that follows calls optBim_Click, which then picks up bimester 1.
    m_selectedBim = -99;
    {
        const QSignalBlocker block(optBim[0]);
        optBim[0]->setChecked(true);
    }
    m_selectedYear = -99;
    // When the combo already stands at the wanted position, setting it again emits no change, so
    // cboYear_Click is called directly to fill the bimester label and UMA.
    if (position > 0 && cboYear->currentIndex() == position - 1)
        cboYear_Click();
    else
        cboYear->setCurrentIndex(position - 1);
    if (cboRegPat->count() > 0)
        cboRegPat->setCurrentIndex(0);
    optTipSal[0]->setChecked(true);
    const QDate today = QDate::currentDate();
    // The dates are set with signals blocked and both handlers are called afterwards, so each
    // description refreshes once even when the date was already today.
    for (int i = 0; i < 2; ++i) {
        const QSignalBlocker block(dtpFecha[i]);
        dtpFecha[i]->setDate(today);
    }
    dtpFecha_Change(0);
    dtpFecha_Change(1);
    m_defaults = salarymods::LoadDefaults();
    txtNumGuia->setText(m_defaults.guide);
    // Checking an option that is already checked emits nothing; m_format still at -99 shows the
    // handler did not run, so it is called directly; the format read from the defaults is always 1
    // to 3, so the index is in range.
    m_format = -99;
    optFormato[m_defaults.format - 1]->setChecked(true);
    if (optFormato[m_defaults.format - 1]->isChecked() && m_format == -99)
        optFormato_Click(m_defaults.format - 1);
    EnableReportButton();
}

bool frmRep_304::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut) {
        // On leaving, the guide is padded to five digits, the UMA rewritten with two decimals, an
        // empty file name restored and the dates put in order.
        if (watched == txtNumGuia)
            txtNumGuia->setText(fixedwidth::NumberField(txtNumGuia->text(), 5));
        else if (watched == txtUMA)
            txtUMA->setText(umaText(txtUMA->text()));
        else if (watched == txtNomArTxt)
            txtNomArTxt_Validate();
        else if (const int i = dtpFecha.indexOf(watched); i >= 0)
            dtpFecha_LostFocus(i);
    }
    return Form::eventFilter(watched, event);
}

void frmRep_304::EnableReportButton()
{
    // A guide of "00000" or a UMA of "0.00" keeps the button disabled, as does an employer with no
    // registrations.
    cmdDoReport->setEnabled(cboRegPat->count() > 0 && fixedwidth::NumericValue(txtNumGuia->text()) > 0
                            && fixedwidth::NumericValue(txtUMA->text()) > 0);
}

void frmRep_304::ShowUMAForDate(const QDate &date)
{
    // Past the table's last year its newest value would be last year's: better none, and say which.
    const int missing = MissingUMAYear(date, m_uma);
    // A missing year puts "0.00" in the box, and through its textChanged connection that also
    // disables the report button.
    txtUMA->setText((missing ? Currency() : ValueForDate(date, m_uma)).toString(2));
    lblFaltaUMA->setText(missing ? QStringLiteral("Falta la UMA de %1").arg(missing) : QString());
}

QDate frmRep_304::ApplicationDate() const
{
    // Bimester 3 of 2024 gives July 1, 2024, and bimester 6 gives January 1, 2025; a bimester not
    // yet chosen (-99) is treated as bimester 1.
    const int bim = m_selectedBim < 1 ? 1 : m_selectedBim;
    const int next = bim == 6 ? 1 : bim + 1;
    return QDate(m_selectedYear + (bim == 6 ? 1 : 0), next * 2 - 1, 1);
}

void frmRep_304::cboYear_Click()
{
    const int year = int(fixedwidth::NumericValue(cboYear->currentText()));
    if (year == m_selectedYear)
        return;
    m_selectedYear = year;
    // Clearing the bimester makes optBim_Click recompute the label and UMA for the same checked
    // bimester in the new year.
    m_selectedBim = -99;
    optBim_Click();
}

void frmRep_304::optBim_Click()
{
    int bim = 0;
    for (int i = 0; i < optBim.count() && bim == 0; ++i)
        if (optBim[i]->isChecked())
            bim = i + 1;
    // Nothing happens without a checked bimester, for the bimester already shown, or before a year
    // has been chosen.
    if (bim == 0 || bim == m_selectedBim || m_selectedYear < 1)
        return;
    m_selectedBim = bim;
    const QDate applied = ApplicationDate();
    const QString pair = kMonthPairs.mid((bim - 1) * 6, 6);
    // For bimester 2 of 2024 this reads "Bim: Mar-Abr,2024  (Fec Apl: 2024-05-01)".
    lblBim->setText(QStringLiteral("Bim: ") + pair.left(3) + QLatin1Char('-') + pair.right(3) + QLatin1Char(',')
                    + QStringLiteral("%1").arg(m_selectedYear, 4, 10, QLatin1Char('0')) + QStringLiteral("  (Fec Apl: ")
                    + applied.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')'));
    ShowUMAForDate(applied);
}

void frmRep_304::optTipSal_Click()
{
    // The bimonthly kind is assumed when its option is checked or when neither option is.
    const bool bimester = optTipSal[0]->isChecked() || !optTipSal[1]->isChecked();
    cboYear->setVisible(bimester);
    fraBim->setVisible(bimester);
    lblBim->setVisible(bimester);
    lblPeriodo->setVisible(!bimester);
    for (int i = 0; i < 2; ++i) {
        dtpFecha[i]->setVisible(!bimester);
        lblFechaDsc[i]->setVisible(!bimester);
    }
    // The box caps the salaries of the dates the chosen kind reports, not today's.
    if (m_selectedYear > 0)
        ShowUMAForDate(bimester ? ApplicationDate() : dtpFecha[0]->date());
}

void frmRep_304::optFormato_Click(int index)
{
    // Only a real change restyles: the previous option goes back to plain and the new one is
    // highlighted.
    if (index + 1 != m_format) {
        if (m_format >= 1 && m_format <= 3)
            styleFormatOption(optFormato[m_format - 1], false);
        m_format = index + 1;
        styleFormatOption(optFormato[index], true);
    }
    const bool text = index < 2;
    // A text format shows its own saved folder and name from slot index + 1; choosing Excel hides
    // these fields, and they keep the last text format's values.
    if (text) {
        lblPath->setText(QStringLiteral("Ruta    ") + optFormato[index]->text());
        lblPathValor->setText(m_defaults.folder[size_t(index + 1)]);
        txtNomArTxt->setText(m_defaults.name[size_t(index + 1)]);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{lblNomArTxt, lblFileNameTxt, lblPath, lblPathValor})
        w->setVisible(text);
    txtNomArTxt->setEnabled(text);
    cmdTree->setEnabled(text);
}

void frmRep_304::dtpFecha_Change(int index)
{
    ShowDatedText(*this, index);
    // Only the start date drives the UMA of the date-range kind.
    if (index == 0 && optTipSal[1]->isChecked())
        ShowUMAForDate(dtpFecha[0]->date());
}

void frmRep_304::dtpFecha_LostFocus(int index) { KeepDatesInOrder(*this, index); }

void frmRep_304::txtNomArTxt_Change()
{
    // The label shows the name a run will write: " modsal " becomes "MODSAL.txt".
    lblFileNameTxt->setText(txtNomArTxt->text().trimmed().toUpper() + QStringLiteral(".txt"));
}

void frmRep_304::txtNomArTxt_Validate()
{
    if (!txtNomArTxt->text().trimmed().isEmpty())
        return;
    // An emptied name goes back to the saved IDSE name when the first format is checked, otherwise
    // to the SUA name, and focus is returned once the focus-out has finished.
    txtNomArTxt->setText(m_defaults.name[optFormato[0]->isChecked() ? 1 : 2]);
    txtNomArTxt->selectAll();
    QTimer::singleShot(0, txtNomArTxt, [box = txtNomArTxt] { box->setFocus(); });
}

void frmRep_304::cmdDoReport_Click()
{
    // The dates are put in order when a date box is left; a run started from the box itself
    // would otherwise look for changes in an empty range.
    if (optTipSal[1]->isChecked() && dtpFecha[1]->date() < dtpFecha[0]->date()) {
        MsgBox(QStringLiteral("Fecha Final  ") + dtpFecha[1]->date().toString(QStringLiteral("yyyy-MM-dd"))
                   + QStringLiteral("  es Menor a la Inicial  ") + dtpFecha[0]->date().toString(QStringLiteral("yyyy-MM-dd")),
               vbOKOnly | vbExclamation, QStringLiteral("Periodo Incorrecto"));
        return;
    }
    // The button is re-evaluated afterwards since the run may have changed the boxes it depends
    // on.
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
    EnableReportButton();
}

void frmRep_304::cmdAbortar_Click() { AskAbort(fraRep_304->title()); }

void frmRep_304::cmdExitRep_304_Click() { CloseReportWindow(this); }
