#include "frmRep_306.h"

#include "AnimationControl.h"
#include "Database.h"
#include "EmployeeWindowParts.h"
#include "WindowDefaults.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodRangeList.h"
#include "RangeListBlock.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "RunButtons.h"
#include "SelectionFrames.h"
#include "SelectionWiring.h"
#include "TextFile.h"
#include "ShellDialogs.h"
#include "Twips.h"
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

constexpr int kMnemonicRole = Qt::UserRole + 1;

// The ids of the defaults line ("001,014,"), each a whole token: id 1 is not
// found inside "1001,".
QList<qint64> DefaultIds(const QString &line)
{
    QList<qint64> ids;
    for (const QString &token : line.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = token.trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

QString SelectionKey(const QString &mnemonic) { return QLatin1Char(' ') + mnemonic + QLatin1Char(','); }

} // namespace

QString frmRep_306::ReportTitle() { return QStringLiteral(" Incidencias Mensuales "); }
QString frmRep_306::DefaultsFileName() { return QStringLiteral("Defs_306.Key"); }

frmRep_306::frmRep_306(QWidget *parent) : Form(parent)
{
    fraRep_306 = BuildReportFrame(this, QStringLiteral("frmRep_306"));
    QWidget *f = fraRep_306;
    BuildPeriodSelector(f, 120, 260, *this);
    BuildRangeListBlock(f, 120, 2950, QRect(120, 3400, 4800, 2500), *this);

    BuildCodeRangeFrame(f, 5100, 240, *this);
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(5100, 1600, 4950, 800));
    fraOrden->setTitle(QStringLiteral("Orden"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Depto-Cod")};
    for (int i = 0; i < 2; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(120 + i * 1800, 350, 1700, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }
    chkSoloConIncid = make<QCheckBox>(f, QStringLiteral("chkSoloConIncid"), tw(5100, 2480, 4950, 300));
    chkSoloConIncid->setText(QStringLiteral("Solo Empleados con Incidencias"));
    chkSoloConIncid->setTristate(true);
    lblIncids = label(f, QStringLiteral("lblIncids"), QStringLiteral("Incidencias"), tw(5100, 2830, 4950, 250));
    lstIncids = make<QListWidget>(f, QStringLiteral("lstIncids"), tw(5100, 3100, 4950, 2300));
    lblIncidSel = label(f, QStringLiteral("lblIncidSel"), QString(), tw(5100, 5450, 4950, 500));
    lblIncidSel->setWordWrap(true);
    lblIncidSel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdExitRep_306 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_306"), [this] { cmdDoReport_Click(); },
                                     [this] { cmdAbortar_Click(); },
                                     ExitSavingDefaults(this, m_kindsChanged, [this] { SaveDefaults(); }));
    BuildCodeRangeEditor(*this, cmdExitRep_306, this);
    m_cascade = BuildHistoryCascade(*this, this);
    m_ranges = WireRangeList(this, m_cascade, *this,
                             {.exercise = PeriodRangeList::ExercisePolicy::EmptyOnChange, .shortName = true,
                              .onePeriodShowsEnd = true},
                             [this] { EnableReportButton(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    connect(lstIncids, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { lstIncids_ItemCheck(item); });
    WireModeClicks(this);

    ShowReportCompany(fraRep_306, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_306::firstActivate()
{
    OpenReportWindow(this, [this] {
        FillIncidKinds();
        m_cascade->load();
        m_ranges->clear();
        m_cascade->selectType(0);
        chkSoloConIncid->setCheckState(Qt::PartiallyChecked);
        chkSoloConIncid->setEnabled(false);
        optVigHis[1]->setChecked(true);
        optOrden[0]->setChecked(true);
    });
}

void frmRep_306::optVigHis_Click(int index)
{
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
}

void frmRep_306::FillIncidKinds()
{
    const QSignalBlocker blocker(lstIncids);
    lstIncids->clear();
    m_defaultsLine.clear();
    m_selection.clear();
    const QString path = AppFile(DefaultsFileName());
    if (!QFileInfo::exists(path))
        files::writeLines(path, {QString()});
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 1);
    if (read.ok && !read.lines.isEmpty())
        m_defaultsLine = read.lines.first();
    const QList<qint64> ticked = DefaultIds(m_defaultsLine);
    sql::Recordset rs =
        gCnn.OpenRecordset(QStringLiteral("SELECT idtipoincidencia,mnemonico,descripcion FROM dbo.nom10022 ORDER BY mnemonico,idtipoincidencia"));
    m_filling = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 id = rs.Fields(0).toInt();
        const QString mnemonic = rs.Fields(1).text().trimmed();
        auto *item = new QListWidgetItem((mnemonic + QStringLiteral("    ")).left(4) + QStringLiteral("  ")
                                             + rs.Fields(2).text(),
                                         lstIncids);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, id);
        // The whole mnemonic: the list shows four characters of it.
        item->setData(kMnemonicRole, mnemonic);
        const bool on = ticked.contains(id);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        if (on)
            m_selection += SelectionKey(mnemonic);
    }
    rs.Close();
    m_filling = false;
    lblIncidSel->setText(m_selection.left(m_selection.size() - 1));
}

void frmRep_306::lstIncids_ItemCheck(QListWidgetItem *item)
{
    if (m_filling || !item)
        return;
    UpdateIncidKindSelection(item->data(kMnemonicRole).toString(), item->checkState() == Qt::Checked);
    EnableReportButton();
    m_kindsChanged = true;
}

void frmRep_306::UpdateIncidKindSelection(const QString &mnemonic, bool selected)
{
    const QString key = SelectionKey(mnemonic);
    if (selected) {
        int at = 0;
        bool inserted = false;
        while (at < m_selection.size()) {
            const int comma = m_selection.indexOf(QLatin1Char(','), at);
            const int end = comma < 0 ? int(m_selection.size()) : comma + 1;
            if (QStringView(m_selection).mid(at, end - at).compare(key) > 0) {
                m_selection.insert(at, key);
                inserted = true;
                break;
            }
            at = end;
        }
        if (!inserted)
            m_selection += key;
    } else {
        const int at = m_selection.indexOf(key);
        if (at >= 0)
            m_selection.remove(at, key.size());
    }
    lblIncidSel->setText(m_selection.left(m_selection.size() - 1));
}

void frmRep_306::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && !m_ranges->isEmpty() && !m_selection.isEmpty());
}

bool frmRep_306::SaveDefaults()
{
    QString line;
    for (int i = 0; i < lstIncids->count(); ++i)
        if (lstIncids->item(i)->checkState() == Qt::Checked)
            line += QStringLiteral("%1,").arg(lstIncids->item(i)->data(Qt::UserRole).toLongLong(), 3, 10, QLatin1Char('0'));
    m_kindsChanged = false;
    return WriteWindowDefaults(DefaultsFileName(), {line}, fraRep_306->title());
}

void frmRep_306::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }

void frmRep_306::cmdAbortar_Click() { AskAbort(fraRep_306->title()); }
