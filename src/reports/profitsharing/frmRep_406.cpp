/*
 * Builds the "Base PTU" window and keeps its choices consistent before a run: an exercise year, a
 * typed PTU total, which employees to include, an employee code range and, for each of the three
 * previous years, the company database to read its PTU from. The first activation fills the
 * company combos and the year list. Choosing a year relabels the previous years and clears their
 * companies, and the report button stays disabled until all three combos hold a choice. The total
 * field takes only digits and one point while typing, and is reformatted on focus changes.
 */
#include "frmRep_406.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "Database.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "OptionArrays.h"
#include "WindowOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

using namespace windowbuilding;

namespace {
// Item 0 of every company combo; choosing it means no database for that year.
const QString kNotApplicable = QStringLiteral("-- NO APLICA --");
// Entry 0 of m_companyNames, so a combo's index also indexes the names.
const QString kNotApplicableName = QStringLiteral("** -- NO APLICA -- **");
} // namespace

QString frmRep_406::ReportTitle() { return QStringLiteral(" Base PTU "); }

// Keeps digits and points only, so "$12,345.60" becomes "12345.60", and the thousands commas
// written on focus-out are dropped again.
QString frmRep_406::AmountCharsOnly(const QString &text)
{
    QString kept;
    for (const QChar c : text)
        if (c == u'.' || (c >= u'0' && c <= u'9'))
            kept += c;
    return kept;
}

Currency frmRep_406::ReadAmount(const QString &text)
{
    // The leading number: digits and at most one point; a second point ends it.
    const QString chars = AmountCharsOnly(text);
    int end = 0;
    bool point = false;
    while (end < chars.size()) {
        if (chars[end] == u'.') {
            if (point)
                break;
            point = true;
        }
        ++end;
    }
    bool ok = false;
    const double value = chars.left(end).toDouble(&ok);
    return ok ? Currency::fromDouble(value).rounded(4) : Currency();
}

frmRep_406::frmRep_406(QWidget *parent) : Form(parent)
{
    fraRep_406 = BuildReportFrame(this, QStringLiteral("frmRep_406"));
    QWidget *f = fraRep_406;
    lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejer BASE"), tw(240, 330, 1300, 250));
    cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(1600, 290, 1100, 330));
    lblTotPTU = label(f, QStringLiteral("lblTotPTU"), QStringLiteral("$ Total  PTU"), tw(240, 790, 1300, 250));
    txtTotPTU = make<QLineEdit>(f, QStringLiteral("txtTotPTU"), tw(1600, 750, 2200, 330));
    txtTotPTU->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    lblInclEmps = label(f, QStringLiteral("lblInclEmps"), QStringLiteral("Empleados a Incluir"), tw(240, 1300, 4400, 250));
    fraInclEmps = make<QGroupBox>(f, QStringLiteral("fraInclEmps"), tw(240, 1560, 4400, 2250));
    AddCaptionedArray(fraInclEmps, optInclEmps,
                      {QStringLiteral("Todos"), QStringLiteral("Con Derecho a PTU"), QStringLiteral("Sin Derecho a PTU"),
                       QStringLiteral("Mayor ó Igual a  60 Días"), QStringLiteral("Menor a 60 Días Permanentes  (01)"),
                       QStringLiteral("Menor a 60 Días Eventuales ")},
                      [](int i) { return windowbuilding::tw(200, 200 + i * 330, 4100, 300); });

    BuildCodeRangeFrame(f, 4900, 240, *this);

    lblCiasPTU = label(f, QStringLiteral("lblCiasPTU"), QStringLiteral("Empresas PTU 3 Años Previos"),
                       tw(4900, 1700, 5150, 250));
    // One row per previous exercise, 760 twips apart: the year label, the company combo, and the
    // company's name under it.
    for (int i = 0; i < 3; ++i) {
        const int top = 2000 + i * 760;
        lblYearCiaPTU.add(label(f, QString(), QString(), tw(4900, top + 40, 700, 250)));
        cboCiaPTU.add(make<QComboBox>(f, QString(), tw(5650, top, 4400, 330)));
        lblNameCiaPTU.add(label(f, QString(), QString(), tw(4900, top + 360, 5200, 250)));
    }
    QList<QWidget *> tagged = {lblEjer, cboYear, lblTotPTU, lblInclEmps, lblCiasPTU};
    for (int i = 0; i < 3; ++i)
        tagged << lblYearCiaPTU[i] << cboCiaPTU[i] << lblNameCiaPTU[i];
    for (QRadioButton *o : optInclEmps)
        tagged << o;
    for (QWidget *w : tagged)
        SetTag(w, QStringLiteral("1"));

    // The report button runs cmdDoReport_Click; the exit button closes the window.
    cmdExitRep_406 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_406"), [this] { cmdDoReport_Click(); },
                                     fraRep_406, [this] { CloseReportWindow(this); });
    m_codeRange = BuildCodeRangeEditor(*this, cmdExitRep_406, this);

    // Enter (13) becomes a Tab, a second point is dropped, and any key but a digit or Backspace
    // (8) is swallowed by setting it to 0. Pasted text is not filtered here; focus-in and
    // ReadAmount strip it.
    InstallKeyAsciiFilter(txtTotPTU, [this](int &key) {
        if (key == 13) {
            SendTabKey();
            key = 0;
        } else if (key == u'.') {
            if (txtTotPTU->text().contains(QLatin1Char('.')))
                key = 0;
        } else if (key != 8 && (key < u'0' || key > u'9')) {
            key = 0;
        }
    });
    // Needed for eventFilter, which reformats the total when focus enters or leaves.
    txtTotPTU->installEventFilter(this);

    // The fills block these signals, so a half-filled list triggers no handler.
    connect(cboYear, &QComboBox::currentIndexChanged, this, [this] { cboYear_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(cboCiaPTU[i], &QComboBox::currentIndexChanged, this, [this, i] { cboCiaPTU_Click(i); });

    // Load
    ShowReportCompany(fraRep_406, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_406::firstActivate()
{
    OpenReportWindow(this, [this] {
        FillPTUCompanies();
        // The default is the exercise before the current one; FillYearCombo reports its list
        // position in position.
        const int year = GetCurrentEjercicio() - 1;
        int position = 0;
        {
            // Filled with signals blocked and cleared to -1, then m_baseYear is set to 9999, so
            // the following selection always reaches cboYear_Click as a change and labels the
            // previous years.
            const QSignalBlocker blocker(cboYear);
            FillYearCombo(cboYear, year, position, 6, 3);
            cboYear->setCurrentIndex(-1);
        }
        m_baseYear = 9999;
        cboYear->setCurrentIndex(position - 1);
        // Starts with a zero total, all employees, and the button disabled to match the cleared
        // company combos.
        txtTotPTU->setText(QStringLiteral("0.00"));
        optInclEmps[0]->setChecked(true);
        EnableReportButton();
    }, false);
}

int frmRep_406::includeOption() const { return CheckedOption(optInclEmps, 1); }

// Index 0 is "-- NO APLICA --" and each database path follows in path order; m_companyNames grows
// in step, so name k belongs to combo item k. Databases with a blank path are left out by the
// query.
void frmRep_406::FillPTUCompanies()
{
    m_companyNames = {kNotApplicableName};
    for (int i = 0; i < 3; ++i) {
        // Signals are blocked and the index reset after every change, so no company counts as
        // chosen until the user picks one.
        const QSignalBlocker blocker(cboCiaPTU[i]);
        cboCiaPTU[i]->clear();
        cboCiaPTU[i]->addItem(kNotApplicable);
        cboCiaPTU[i]->setCurrentIndex(-1);
    }
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT RutaEmpresa,NombreEmpresa FROM nomGenerales.dbo.NOM10000 WHERE LEN(LTRIM(RTRIM(RutaEmpresa)))>0"
                       " ORDER BY RutaEmpresa"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString path = rs.Fields(0).text().trimmed();
        for (int i = 0; i < 3; ++i) {
            const QSignalBlocker blocker(cboCiaPTU[i]);
            cboCiaPTU[i]->addItem(path);
            cboCiaPTU[i]->setCurrentIndex(-1);
        }
        m_companyNames << rs.Fields(1).text().trimmed();
    }
    rs.Close();
}

// Non-numeric text (a cleared list) and the year already shown are ignored. Choosing 2023 labels
// the rows 2022, 2021 and 2020 and clears their companies, so the button stays disabled until all
// three are chosen again.
void frmRep_406::cboYear_Click()
{
    bool ok = false;
    const int year = cboYear->currentText().toInt(&ok);
    if (!ok || year == m_baseYear)
        return;
    m_baseYear = year;
    for (int i = 0; i < 3; ++i) {
        lblYearCiaPTU[i]->setText(QStringLiteral("%1").arg(year - (i + 1), 4, 10, QLatin1Char('0')));
        cboCiaPTU[i]->setCurrentIndex(-1);
        lblNameCiaPTU[i]->setText(QString());
    }
    EnableReportButton();
}

void frmRep_406::cboCiaPTU_Click(int index)
{
    const int chosen = cboCiaPTU[index]->currentIndex();
    // Item 0 shows "** -- NO APLICA -- **"; a cleared combo (-1) shows nothing.
    lblNameCiaPTU[index]->setText(chosen >= 0 && chosen < m_companyNames.size()
                                      ? QStringLiteral("  ") + m_companyNames[chosen]
                                      : QString());
    EnableReportButton();
}

void frmRep_406::EnableReportButton()
{
    // All three combos must have a choice; "-- NO APLICA --" counts as one.
    bool all = true;
    for (int i = 0; i < 3; ++i)
        all = all && cboCiaPTU[i]->currentIndex() >= 0;
    cmdDoReport->setEnabled(all);
}

bool frmRep_406::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtTotPTU) {
        if (event->type() == QEvent::FocusIn) {
            txtTotPTU->setText(AmountCharsOnly(txtTotPTU->text()));
            // Deferred to the event loop so the selection is made after the focus change has been
            // handled.
            QTimer::singleShot(0, txtTotPTU, [this] { txtTotPTU->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            // The US English locale writes a point and comma thousands separators: "1234.5" shows
            // as "1,234.50". Focus-in strips the commas again.
            const QLocale c(QLocale::English, QLocale::UnitedStates);
            txtTotPTU->setText(c.toString(ReadAmount(txtTotPTU->text()).rounded(2).toDouble(), 'f', 2));
        }
    }
    return Form::eventFilter(watched, event);
}

void frmRep_406::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }
