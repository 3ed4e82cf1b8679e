#include "frmRep_405.h"

#include "AnimationControl.h"
#include "Database.h"
#include "DateBox.h"
#include "DimRules.h"
#include "EmployeeConceptCategories.h"
#include "EmployeeWindowParts.h"
#include "WindowDefaults.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "PeriodRangeList.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "TaxConcepts.h"
#include "RunOutcome.h"
#include "RunButtons.h"
#include "SelectionFrames.h"
#include "TextFile.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

namespace {

const QString kFrameTitle = QStringLiteral(" DIM (2011 v 3.3.7) (2012 v 3.3.8) ");
const QString kDefsFile = QStringLiteral("Defs_405.Key");

} // namespace

frmRep_405::frmRep_405(QWidget *parent) : Form(parent)
{
    fraRep_405 = BuildReportFrame(this, QStringLiteral("frmRep_405"), QSize(10440, 9000), QRect(60, 40, 10320, 6900));
    QWidget *f = fraRep_405;
    BuildPeriodSelector(f, 120, 260, static_cast<PeriodPairBlock &>(*this));
    // Closed periods only: the window offers no current-period choice.
    for (QRadioButton *o : optVigHis)
        o->hide();
    for (QWidget *w : {static_cast<QWidget *>(lblTipPer), static_cast<QWidget *>(cboTipPer),
                       static_cast<QWidget *>(lblEjer), static_cast<QWidget *>(cboYear)})
        SetTag(w, QStringLiteral("1"));
    cmdUpdatePer = make<QPushButton>(f, QStringLiteral("cmdUpdatePer"), tw(120, 2950, 1500, 360));
    cmdUpdatePer->setText(QStringLiteral("OK"));
    cmdDelPer = make<QPushButton>(f, QStringLiteral("cmdDelPer"), tw(1720, 2950, 1500, 360));
    cmdDelPer->setText(QStringLiteral("Quitar"));
    cmdDelPer->setEnabled(false);
    lstPers = make<QListWidget>(f, QStringLiteral("lstPers"), tw(100, 3380, 5000, 1250));

    lblTablaISPT = label(f, QStringLiteral("lblTablaISPT"), QStringLiteral("Tabla Para Cálculo ISPT"),
                         tw(120, 4720, 2600, 260));
    SetTag(lblTablaISPT, QStringLiteral("1"));
    cboTablaISPT = make<QComboBox>(f, QStringLiteral("cboTablaISPT"), tw(120, 4990, 4980, 330));
    SetTag(cboTablaISPT, QStringLiteral("1"));
    lblEntFed = label(f, QStringLiteral("lblEntFed"), QStringLiteral("Entidad Fed."), tw(120, 5440, 1400, 260));
    SetTag(lblEntFed, QStringLiteral("1"));
    cboEntFed = make<QComboBox>(f, QStringLiteral("cboEntFed"), tw(1600, 5400, 1900, 330));
    SetTag(cboEntFed, QStringLiteral("1"));
    chkSoloTots = make<QCheckBox>(f, QStringLiteral("chkSoloTots"), tw(3650, 5420, 1500, 290));
    chkSoloTots->setText(QStringLiteral("Solo Totales"));
    chkConcep44 = make<QCheckBox>(f, QStringLiteral("chkConcep44"), tw(120, 5830, 5350, 290));
    chkConcep44->setText(QStringLiteral("Considerar Concepto 44 como ISR del Ejercicio Actual"));
    chkCompensar = make<QCheckBox>(f, QStringLiteral("chkCompensar"), tw(120, 6180, 5150, 290));
    chkCompensar->setText(QStringLiteral("Compensar Diferencia a Favor en Sig Ejercicio"));

    lblPercepsDIM = label(f, QStringLiteral("lblPercepsDIM"), QStringLiteral("Percepciones DIM"), tw(5500, 260, 2300, 260));
    SetTag(lblPercepsDIM, QStringLiteral("1"));
    lstPercepsDIM = make<QListWidget>(f, QStringLiteral("lstPercepsDIM"), tw(5500, 540, 4700, 2000));
    lblPercepSel.add(label(f, QString(), QString(), tw(5500, 2580, 4700, 260)));
    lblPercepSel.add(label(f, QString(), QString(), tw(5500, 2850, 4700, 520)));
    for (QLabel *l : lblPercepSel) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    lblPercepSel[0]->setStyleSheet(QStringLiteral("font-weight: bold"));
    lstPerceps = make<QListWidget>(f, QStringLiteral("lstPerceps"), tw(5500, 3400, 4700, 1950));
    BuildCodeRangeFrame(f, 5500, 5450, static_cast<CodeRangeBlock &>(*this), 4700, 1250);

    // The certificate options, hidden while a run is busy.
    fraConstansR = make<QGroupBox>(this, QStringLiteral("fraConstansR"), tw(2640, 6990, 6120, 700));
    cmdDoConstansR = make<QPushButton>(fraConstansR, QStringLiteral("cmdDoConstansR"), tw(100, 180, 2230, 450));
    cmdDoConstansR->setText(QStringLiteral("Constancias Retención"));
    SetTag(cmdDoConstansR, QStringLiteral("0"));
    chkLeyenda = make<QCheckBox>(fraConstansR, QStringLiteral("chkLeyenda"), tw(2380, 280, 1600, 290));
    chkLeyenda->setText(QStringLiteral("Con Leyenda"));
    lblFolPresent = label(fraConstansR, QStringLiteral("lblFolPresent"), QStringLiteral("Folio"), tw(4000, 80, 720, 250));
    txtFolPresent = make<QLineEdit>(fraConstansR, QStringLiteral("txtFolPresent"), tw(4000, 340, 720, 330));
    lblFecPresent = label(fraConstansR, QStringLiteral("lblFecPresent"), QStringLiteral("Fecha Presentación"),
                          tw(4770, 80, 1300, 250));
    dtpFecPresent = make<DateBox>(fraConstansR, QStringLiteral("dtpFecPresent"), tw(4770, 340, 1300, 330));
    dtpFecPresent->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFecPresent->setAccessibleName(lblFecPresent->text());
    for (QWidget *w : {static_cast<QWidget *>(cmdDoConstansR), static_cast<QWidget *>(chkLeyenda)})
        w->setEnabled(false);
    lblFolPresent->setEnabled(false);
    lblFecPresent->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(lblFolPresent), static_cast<QWidget *>(txtFolPresent),
                       static_cast<QWidget *>(lblFecPresent), static_cast<QWidget *>(dtpFecPresent)})
        w->hide();

    cmdExitRep_405 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_405"), [this] { cmdDoReport_Click(); },
                                     [this] { cmdAbortar_Click(); },
                                     ExitSavingDefaults(this, m_bDefaultsChanged, [this] { SaveDefaults(); }));
    // The run buttons and the company frame below the taller main frame.
    const int down = TwipsToPixels(800);
    for (QWidget *w : {static_cast<QWidget *>(cmdDoReport), static_cast<QWidget *>(cmdAbortar),
                       static_cast<QWidget *>(lblDoingReport), static_cast<QWidget *>(prgDoingReport),
                       static_cast<QWidget *>(anmDoReport), static_cast<QWidget *>(cmdExitRep_405),
                       static_cast<QWidget *>(fraCompany)})
        w->move(w->x(), w->y() + down);

    BuildCodeRangeEditor(*this, cmdExitRep_405, this);
    m_cascade = BuildHistoryCascade(*this, this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this,
            [this] { cmdUpdatePer->setEnabled(m_cascade->realPeriods()); });
    connect(m_cascade, &PeriodCascade::exercisePicked, this, [this](int) { SelectDefaultISRTable(); });
    m_ranges = new PeriodRangeList(m_cascade, lstPers, cmdUpdatePer, cmdDelPer,
                                   {.exercise = PeriodRangeList::ExercisePolicy::EmptyOnChange,
                                    .dateFormat = QStringLiteral("yyyy-MM-dd"),
                                    .tablePrefix = false},
                                   this);
    connect(m_ranges, &PeriodRangeList::changed, this, [this] { EnableReportButton(); });

    connect(chkSoloTots, &QCheckBox::toggled, this, [this] { chkSoloTots_Click(); });
    connect(cmdDoConstansR, &QPushButton::clicked, this, [this] { cmdDoConstansR_Click(); });
    connect(chkLeyenda, &QCheckBox::toggled, this, [this] { chkLeyenda_Click(); });
    connect(cboTablaISPT, &QComboBox::currentIndexChanged, this, [this] { EnableReportButton(); });
    connect(cboEntFed, &QComboBox::currentIndexChanged, this, [this] { m_bDefaultsChanged = true; });
    connect(lstPercepsDIM, &QListWidget::currentRowChanged, this, [this] { lstPercepsDIM_Click(); });
    connect(lstPerceps, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { lstPerceps_ItemCheck(item); });

    ShowReportCompany(fraRep_405, kFrameTitle, lblCompany);
}

void frmRep_405::firstActivate()
{
    OpenReportWindow(
        this,
        [this] {
            QString entity;
            LoadDefaults(entity);
            FillEntityCombo(entity);
            FillPerceptionsList();
            FillISRTables();
            m_cascade->load();
            optVigHis[1]->setChecked(true);
            m_cascade->setMode(PeriodCascade::Mode::Historico);
            m_cascade->selectDefaultType();
            SelectDefaultISRTable();
            m_ranges->clear();
            chkSoloTots->setChecked(false);
            if (lstPercepsDIM->count() > 0)
                lstPercepsDIM->setCurrentRow(0);
            chkLeyenda->setChecked(false);
            dtpFecPresent->setDate(QDate::currentDate());
            chkConcep44->setChecked(true);
            EnableReportButton();
        },
        false);
}

void frmRep_405::LoadDefaults(QString &entity)
{
    lstPercepsDIM->clear();
    m_stored = QStringList(dim::kTypeCount, QString());
    for (const dim::DimType &t : dim::DimTypes())
        lstPercepsDIM->addItem(t.name);
    const QString path = AppFile(kDefsFile);
    if (!QFileInfo::exists(path))
        files::writeLines(path, dim::DefaultDefsLines());
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252);
    int k = 0;
    for (const QString &line : read.lines) {
        if (k >= dim::kTypeCount)
            break;
        if (line.startsWith(QLatin1Char('_')))
            entity = line.mid(1, 2);
        else
            m_stored[k++] = line;
    }
}

void frmRep_405::SaveDefaults()
{
    QStringList lines{QStringLiteral("_") + cboEntFed->currentText().left(2)};
    lines << m_stored;
    if (WriteWindowDefaults(kDefsFile, lines, fraRep_405->title()))
        m_bDefaultsChanged = false;
}

void frmRep_405::FillEntityCombo(const QString &code)
{
    cboEntFed->clear();
    int chosen = 0;
    for (const QString &e : dim::Entities()) {
        if (e.left(2) == code)
            chosen = cboEntFed->count();
        cboEntFed->addItem(e.left(2) + QStringLiteral("  ") + e.mid(2));
    }
    cboEntFed->setCurrentIndex(-1);
    cboEntFed->setCurrentIndex(chosen);
}

void frmRep_405::FillPerceptionsList()
{
    FillCategoryConcepts(lstPerceps, [this](int n) { return dim::FindConceptDimType(n, m_stored); });
}

void frmRep_405::FillISRTables()
{
    cboTablaISPT->clear();
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT numerotabla,descripcion FROM dbo.nom10027 WHERE descripcion like '%ISRAnual%' ORDER BY descripcion,numerotabla"));
    for (; !rs.Eof(); rs.MoveNext())
        cboTablaISPT->addItem(rs.Fields(1).text(), int(rs.Fields(0).toInt()));
    rs.Close();
    cboTablaISPT->setCurrentIndex(-1);
}

void frmRep_405::SelectDefaultISRTable()
{
    const int n = cboTablaISPT->count();
    int candidate = n > 0 ? 0 : -1;
    bool found = false;
    for (int k = 0; k < 4 && !found; ++k) {
        const QString year = QStringLiteral("%1").arg(m_cascade->exercise() - k, 4, 10, QLatin1Char('0'));
        for (int i = n - 1; i >= 0; --i)
            if (cboTablaISPT->itemText(i).contains(year)) {
                candidate = i;
                found = true;
                break;
            }
    }
    for (int i = 0; i < n; ++i)
        if (cboTablaISPT->itemText(i).toUpper().contains(QStringLiteral("TVIGISRANUAL"))) {
            candidate = i;
            break;
        }
    cboTablaISPT->setCurrentIndex(candidate);
}

void frmRep_405::chkSoloTots_Click() { EnableReportButton(); }

void frmRep_405::EnableReportButton()
{
    const bool ok = firstActivationDone() && !m_ranges->isEmpty() && cboTablaISPT->currentIndex() >= 0;
    cmdDoReport->setEnabled(ok);
    const bool cert = ok && !chkSoloTots->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(fraConstansR), static_cast<QWidget *>(cmdDoConstansR),
                       static_cast<QWidget *>(chkLeyenda), static_cast<QWidget *>(lblFecPresent),
                       static_cast<QWidget *>(dtpFecPresent), static_cast<QWidget *>(lblFolPresent),
                       static_cast<QWidget *>(txtFolPresent)})
        w->setEnabled(cert);
}

void frmRep_405::chkLeyenda_Click()
{
    const bool on = chkLeyenda->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(lblFecPresent), static_cast<QWidget *>(dtpFecPresent),
                       static_cast<QWidget *>(lblFolPresent), static_cast<QWidget *>(txtFolPresent)})
        w->setVisible(on);
}

void frmRep_405::lstPercepsDIM_Click()
{
    const int k = lstPercepsDIM->currentRow() + 1;
    if (k < 1)
        return;
    lblPercepSel[0]->setText(lstPercepsDIM->currentItem()->text());
    lblPercepSel[1]->setText(dim::NormalizeConceptList(m_stored[k - 1]));
    TickCategoryConcepts(lstPerceps, k);
    DoEvents();
}

void frmRep_405::lstPerceps_ItemCheck(QListWidgetItem *item)
{
    if (!item)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    const int k = lstPercepsDIM->currentRow() + 1;
    const int current = item->data(Qt::UserRole).toInt();
    const int n = item->data(kConceptNumberRole).toInt();
    if (k < 1)
        return;
    if (current == k || current == 0) {
        m_stored[k - 1] = checked ? dim::InsertConcept(m_stored[k - 1], n) : dim::RemoveConcept(m_stored[k - 1], n);
        lblPercepSel[1]->setText(dim::NormalizeConceptList(m_stored[k - 1]));
        SetConceptCategory(item, checked ? k : 0);
        m_bDefaultsChanged = true;
        return;
    }
    RefuseConceptOfOtherCategory(item, lstPercepsDIM->item(current - 1)->text());
}

void frmRep_405::cmdDoReport_Click() { startRun(false); }

void frmRep_405::cmdDoConstansR_Click() { startRun(true); }

void frmRep_405::startRun(bool certificates)
{
    m_bConstancias = certificates;
    if (m_bDefaultsChanged)
        SaveDefaults();
    m_incomplete.clear();
    m_notFound.clear();
    fraConstansR->hide();
    // Deductions 42 to 50 are summed as tax withheld, as in the annual calculation.
    ReportRun frame({cmdDoReport, anmDoReport, prgDoingReport});
    const bool ran = RunNamingNonTaxDeductions(this, frame, 42, 50, [this](ReportRun &r) { runReport(r); });
    fraConstansR->show();
    if (!ran || (m_incomplete.isEmpty() && m_notFound.isEmpty()))
        return;
    QString text;
    if (!m_incomplete.isEmpty())
        text += QStringLiteral("\r\nEmps con RFC ó CURP Incompleto (sin fecha de nacimiento o sin una de sus partes;\r\n"
                               "corregirlos antes de enviar la declaración):\r\n\r\n")
                + m_incomplete.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
    if (!m_notFound.isEmpty())
        text += QStringLiteral("\r\nEmps omitidos (sus datos no se encontraron una sola vez):\r\n\r\n")
                + m_notFound.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
    gBitacoInfo = true;
    ShowRunMessage(this, text, QStringLiteral("Revisar Empleados"));
}

void frmRep_405::cmdAbortar_Click() { AskAbort(fraRep_405->title()); }
