#include "frmRep_305.h"

#include "AnimationControl.h"
#include "Database.h"
#include "EmployeeConceptCategories.h"
#include "EmployeeWindowParts.h"
#include "WindowDefaults.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "RunButtons.h"
#include "SelectionFrames.h"
#include "TextFile.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace windowbuilding;

namespace {

const QStringList kCategories = {QStringLiteral("DOBLES"), QStringLiteral("TRIPLES")};

// The numbers of a stored line, in its order; a hand-edited last number
// without its comma counts too.
QList<int> LineNumbers(const QString &line)
{
    QList<int> numbers;
    for (const QString &piece : line.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (ok)
            numbers << n;
    }
    return numbers;
}

} // namespace

QString frmRep_305::ReportTitle() { return QStringLiteral(" Horas Extras "); }
QString frmRep_305::DefaultsFileName() { return QStringLiteral("Defs_305.Key"); }

QString frmRep_305::NormalizeConceptList(const QString &line)
{
    QStringList shown;
    for (int n : LineNumbers(line))
        shown << QString::number(n);
    return shown.join(QLatin1Char(','));
}

frmRep_305::frmRep_305(QWidget *parent) : Form(parent)
{
    fraRep_305 = BuildReportFrame(this, QStringLiteral("frmRep_305"));
    QWidget *f = fraRep_305;
    BuildPeriodSelector(f, 120, 260, *this);

    BuildDepartmentRangeFrame(f, 120, 2950, 4800, 1200, *this);

    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(120, 4230, 4800, 780));
    fraOrden->setTitle(QStringLiteral("Orden"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Depto-Cod"), QStringLiteral("Puesto-Cod")};
    for (int i = 0; i < 3; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(120 + i * 1550, 330, 1500, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }
    fraCampOps = make<QGroupBox>(f, QStringLiteral("fraCampOps"), tw(120, 5080, 4800, 780));
    fraCampOps->setTitle(QStringLiteral("Opcionales"));
    const QStringList optional = {QStringLiteral("No. Depto"), QStringLiteral("Departamento"), QStringLiteral("Beneficiario")};
    // "Departamento" needs the widest place.
    const int lefts[3] = {120, 1450, 3250}, widths[3] = {1300, 1750, 1500};
    for (int i = 0; i < 3; ++i) {
        auto *c = make<QCheckBox>(fraCampOps, QString(), tw(lefts[i], 330, widths[i], 300));
        c->setText(optional[i]);
        chkCampOps.add(c);
    }

    BuildCodeRangeFrame(f, 5100, 240, *this);
    lblPercepsHE = label(f, QStringLiteral("lblPercepsHE"), QStringLiteral("Horas Extras"), tw(5100, 1600, 1700, 250));
    lstPercepsHE = make<QListWidget>(f, QStringLiteral("lstPercepsHE"), tw(5100, 1860, 1700, 650));
    auto *chosen = label(f, QString(), QString(), tw(6950, 1860, 3100, 300));
    chosen->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: #0000c0; background: #c0c0c0; }"));
    lblPercepSel.add(chosen);
    lblPercepSel.add(label(f, QString(), QString(), tw(6950, 2210, 3100, 300)));
    lstPerceps = make<QListWidget>(f, QStringLiteral("lstPerceps"), tw(5100, 2600, 4950, 3260));

    BuildRunBlock(this, *this);
    cmdExitRep_305 = BuildExitButton(this, QStringLiteral("cmdExitRep_305"));
    Form::SetCancel(cmdExitRep_305, true);

    WireSelection(this, cmdExitRep_305);

    connect(lstPercepsHE, &QListWidget::currentRowChanged, this, [this] { lstPercepsHE_Click(); });
    connect(lstPerceps, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { lstPerceps_ItemCheck(item); });
    WireRunButtons(this, cmdExitRep_305, &frmRep_305::cmdExitRep_305_Click);

    ShowReportCompany(fraRep_305, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_305::firstActivate()
{
    OpenReportWindow(this, [this] {
        LoadDefaults();
        FillPerceptionList();
        m_cascade->load();
        m_cascade->selectDefaultType();
        optVigHis[1]->setChecked(true);
        FillDeptoRange();
        optOrden[1]->setChecked(true);
        lstPercepsHE->setCurrentRow(0);
    });
}

void frmRep_305::optVigHis_Click(int index) { SetCascadeMode(index); }

void frmRep_305::LoadDefaults()
{
    {
        const QSignalBlocker blocker(lstPercepsHE);
        lstPercepsHE->clear();
        lstPercepsHE->addItems(kCategories);
        lstPercepsHE->setCurrentRow(-1);
    }
    m_lines = QStringList(kCategories.size(), QString());
    const QString path = AppFile(DefaultsFileName());
    if (!QFileInfo::exists(path))
        files::writeLines(path, {QStringLiteral("004,"), QString()});
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, int(kCategories.size()));
    for (int k = 0; read.ok && k < read.lines.size() && k < m_lines.size(); ++k)
        m_lines[k] = read.lines[k];
}

int frmRep_305::FindConceptCategory(int conceptNo) const
{
    for (int k = 0; k < m_lines.size(); ++k)
        if (LineNumbers(m_lines[k]).contains(conceptNo))
            return k + 1;
    return 0;
}

void frmRep_305::FillPerceptionList()
{
    FillCategoryConcepts(lstPerceps, [this](int conceptNo) { return FindConceptCategory(conceptNo); });
}

void frmRep_305::lstPercepsHE_Click()
{
    const int i = lstPercepsHE->currentRow();
    if (i < 0 || i >= m_lines.size())
        return;
    lblPercepSel[0]->setText(lstPercepsHE->item(i)->text());
    lblPercepSel[1]->setText(NormalizeConceptList(m_lines[i]));
    TickCategoryConcepts(lstPerceps, i + 1);
    DoEvents();
}

void frmRep_305::lstPerceps_ItemCheck(QListWidgetItem *item)
{
    if (!item)
        return;
    const bool add = item->checkState() == Qt::Checked;
    const int category = lstPercepsHE->currentRow() + 1;
    const int owner = item->data(Qt::UserRole).toInt();
    if (category < 1)
        return;
    if (owner == category || owner == 0) {
        UpdateCategoryLine(item->data(kConceptNumberRole).toInt(), category, add);
        SetConceptCategory(item, add ? category : 0);
        m_changed = true;
        return;
    }
    RefuseConceptOfOtherCategory(item, lstPercepsHE->item(owner - 1)->text());
}

void frmRep_305::UpdateCategoryLine(int conceptNo, int category, bool add)
{
    QList<int> numbers = LineNumbers(m_lines[category - 1]);
    if (add) {
        if (!numbers.contains(conceptNo)) {
            int at = 0;
            while (at < numbers.size() && numbers[at] < conceptNo)
                ++at;
            numbers.insert(at, conceptNo);
        }
    } else {
        numbers.removeOne(conceptNo);
    }
    QString line;
    for (int n : numbers)
        line += ConceptNumberText(n) + QLatin1Char(',');
    m_lines[category - 1] = line;
    lblPercepSel[1]->setText(NormalizeConceptList(line));
}

bool frmRep_305::SaveDefaults()
{
    m_changed = false;
    return WriteWindowDefaults(DefaultsFileName(), m_lines, fraRep_305->title());
}

void frmRep_305::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }

void frmRep_305::cmdAbortar_Click() { AskAbort(fraRep_305->title()); }

void frmRep_305::cmdExitRep_305_Click()
{
    if (m_changed)
        SaveDefaults();
    CloseReportWindow(this);
}
