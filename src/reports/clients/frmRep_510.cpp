#include "frmRep_510.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "CheckList.h"
#include "NumberRange.h"
#include "SelectionWiring.h"
#include "WindowDefaults.h"
#include "Database.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodRangeList.h"
#include "RangeListBlock.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SelectionFrames.h"
#include "SignedConcepts.h"
#include "TextFile.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WindowOpening.h"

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
#include <QRegularExpression>
#include <QTimer>
#include <QEvent>

using namespace windowbuilding;

namespace {

const QString kFrameTitle = QStringLiteral(" Nómina MIRELTA ");
constexpr int kDefaultsLines510 = 24;
const QStringList kKinds = {QStringLiteral("Nómina"), QStringLiteral("I.S.N."), QStringLiteral("Aports ISSSSPEA")};
const QStringList kIsnLabels = {QStringLiteral("Compensación"),        QStringLiteral("Despensa"),
                                QStringLiteral("Material Didáctico"),  QStringLiteral("Aguinaldo"),
                                QStringLiteral("Prima de Antigüedad"), QStringLiteral("Vacaciones"),
                                QStringLiteral("Prima Vacacional")};
const QStringList kAportsLabels = {QStringLiteral("Despensa"), QStringLiteral("Fondo Prest. Econom."),
                                   QStringLiteral("Guardería")};
const QStringList kPctgeLabels = {QStringLiteral("% Fondo Ahorro"), QStringLiteral("% Fondo Viv"),
                                  QStringLiteral("% Prest Hipote"), QStringLiteral("% Sobre Sueldo"),
                                  QStringLiteral("% Sobre Desp"),   QStringLiteral("% SAR")};
const QStringList kDpdLabels = {QStringLiteral("Deducs (Tot Sueldo) <>"), QStringLiteral("Perceps (NETO) <>"),
                                QStringLiteral("Deducs (NETO) <>")};
// The lines of a new defaults file: no concept chosen, the usual rates.
const QStringList kNewDefaults = {
    QString(), QString(), QString(), QString(), QString(), QStringLiteral("00000"), QString(), QStringLiteral("2"),
    QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
    QStringLiteral("2.50"), QStringLiteral("1.40"), QStringLiteral("0.35"), QStringLiteral("22.25"),
    QStringLiteral("26.25"), QStringLiteral("2.00")};

// The key a defaults line stores for a concept item: its number in four digits and a comma.
QString itemKey(const QString &itemText)
{
    const int number = itemText.left(4).trimmed().toInt();
    return QStringLiteral("%1,").arg(number, 4, 10, QLatin1Char('0'));
}

// A line's keys as whole tokens, so "0012," is not found inside "0120,".
QStringList lineKeys(const QString &line)
{
    QStringList keys;
    for (qsizetype at = 0; at + 5 <= line.size(); at += 5)
        keys << itemKey(line.mid(at, 4));
    return keys;
}

// The leading number of a text ("." as the decimal point), 0 when it has none.
double leadingNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+(\\.\\d*)?|\\.\\d+)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

QString shown(double value) { return QString::number(value, 'f', 2); }

// The kinds' frames, as wide as the longest concept ("151  SUBS AL EMPLEO ACREDITADO OTROS
// PATRONES") needs in their boxes, and that width inside their margins.
constexpr int kKindFrame = 5640;
constexpr int kInside = kKindFrame - 240;

// The captioned concept boxes of a kind's frame, one under the other below the salary list.
void buildConceptBoxes(QWidget *frame, const QStringList &captions, ControlArray<QLabel> &labels,
                       ControlArray<QComboBox> &boxes)
{
    for (int k = 0; k < captions.size(); ++k) {
        const int y = 2480 + k * 560;
        auto *l = label(frame, QString(), captions[k], tw(120, y, kInside, 250));
        SetTag(l, QStringLiteral("1"));
        labels.add(l);
        boxes.add(make<QComboBox>(frame, QString(), tw(120, y + 250, kInside, 300)));
    }
}

void setCount(QLabel *label, int count)
{
    QString caption = label->text();
    const int at = caption.indexOf(QLatin1Char('<'));
    if (at >= 0)
        label->setText(caption.left(at + 1) + QString::number(count) + QLatin1Char('>'));
}

} // namespace

QString frmRep_510::DefaultsFileName() { return QStringLiteral("Defs_510.Key"); }

frmRep_510::frmRep_510(QWidget *parent) : Form(parent)
{
    // The kind options stand above the frame, first in the tab order.
    for (int i = 0; i < 3; ++i) {
        auto *o = make<QRadioButton>(this, QString(), tw(240 + i * 1900, 80, 1850, 300));
        o->setText(kKinds[i]);
        optRep.add(o);
    }
    fraRep_510 = BuildReportFrame(this, QStringLiteral("frmRep_510"), QSize(10320 + kKindFrame + 120, 9720),
                                  QRect(120, 420, 9960, 7500));
    QWidget *f = fraRep_510;
    BuildPeriodSelector(f, 120, 260, *this);
    BuildRangeListBlock(f, 120, 2950, QRect(120, 3400, 4800, 1250), *this);

    BuildCodeRangeFrame(f, 5100, 240, *this, 4700, 1250);
    lblCampOps = label(f, QStringLiteral("lblCampOps"), QStringLiteral("Campos Opcionales <>"), tw(5100, 1600, 4700, 250));
    SetTag(lblCampOps, QStringLiteral("1"));
    lstCampOps = make<QListWidget>(f, QStringLiteral("lstCampOps"), tw(5100, 1850, 4700, 1500));
    chkSoloTots = make<QCheckBox>(f, QStringLiteral("chkSoloTots"), tw(5100, 3450, 3000, 300));
    chkSoloTots->setText(QStringLiteral("Solo Totales"));

    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(120, 4750, 9720, 2600));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    for (int i = 0; i < 4; ++i)
        optOrden.add(make<QRadioButton>(fraOrden, QString(), tw(240, 320 + i * 450, 3000, 330)));
    BuildExtraFieldsFrame(fraOrden, *this);

    // The three kinds' option frames lie on one place; the salary list moves into the visible one.
    for (int k = 0; k < 3; ++k) {
        auto *frame = make<QGroupBox>(this, QString(), tw(10200, 420, kKindFrame, 7500));
        SetTag(frame, QStringLiteral("1"));
        fraPDO.add(frame);
    }
    // The check-all box stands before the list's caption, apart from "Resumen".
    chkP_Sueldo = make<QCheckBox>(fraPDO[0], QStringLiteral("chkP_Sueldo"), tw(120, 240, 300, 300));
    lblP_Sueldo = label(fraPDO[0], QStringLiteral("lblP_Sueldo"), QStringLiteral("Perceps (Sueldo) <>"),
                        tw(450, 260, 2250, 250));
    lblResumenP_Sueldo = label(fraPDO[0], QStringLiteral("lblResumenP_Sueldo"), QStringLiteral("Resumen"),
                               tw(kInside - 1180, 260, 960, 250));
    chkResumenP_Sueldo = make<QCheckBox>(fraPDO[0], QStringLiteral("chkResumenP_Sueldo"), tw(kInside - 210, 240, 300, 300));
    lstP_Sueldo = make<QListWidget>(fraPDO[0], QStringLiteral("lstP_Sueldo"), tw(120, 540, kInside, 1850));

    QWidget *p0 = fraPDO[0];
    lblSubsEmpleo = label(p0, QStringLiteral("lblSubsEmpleo"), QStringLiteral("Subsidio al Empleo"), tw(120, 2480, kInside, 250));
    cboSubsEmpleo = make<QComboBox>(p0, QStringLiteral("cboSubsEmpleo"), tw(120, 2730, kInside, 330));
    // Each list's concept box across the frame; its add and remove buttons beside the list.
    for (int k = 0; k < 3; ++k) {
        const int y = 3160 + k * 1420;
        lblDPD.add(label(p0, QString(), kDpdLabels[k], tw(120, y, kInside, 250)));
        cboDPD.add(make<QComboBox>(p0, QString(), tw(120, y + 260, kInside, 330)));
        auto *add = make<QPushButton>(p0, QString(), tw(kInside - 400, y + 640, 520, 350));
        add->setText(QStringLiteral("+"));
        add->setToolTip(QStringLiteral("Agregar Concepto"));
        cmdUpdateDPD.add(add);
        auto *del = make<QPushButton>(p0, QString(), tw(kInside - 400, y + 1030, 520, 350));
        del->setText(QStringLiteral("-"));
        del->setToolTip(QStringLiteral("Quitar Concepto"));
        del->setEnabled(false);
        cmdDelDPD.add(del);
        lstDPD.add(make<QListWidget>(p0, QString(), tw(120, y + 640, kInside - 580, 740)));
    }

    QWidget *p1 = fraPDO[1];
    buildConceptBoxes(p1, kIsnLabels, lblISN, cboISN);
    lblPctgeISN = label(p1, QStringLiteral("lblPctgeISN"), QStringLiteral("% ISN"), tw(120, 6480, 700, 250));
    SetTag(lblPctgeISN, QStringLiteral("1"));
    txtPctgeISN = make<QLineEdit>(p1, QStringLiteral("txtPctgeISN"), tw(800, 6440, 750, 330));
    lblTopeDespensa = label(p1, QStringLiteral("lblTopeDespensa"), QStringLiteral("Tope Despensa"), tw(1700, 6480, 1450, 250));
    SetTag(lblTopeDespensa, QStringLiteral("1"));
    txtTopeDespensa = make<QLineEdit>(p1, QStringLiteral("txtTopeDespensa"), tw(3200, 6440, 880, 330));

    QWidget *p2 = fraPDO[2];
    buildConceptBoxes(p2, kAportsLabels, lblAports, cboAports);
    for (int k = 0; k < 6; ++k) {
        const int x = 120 + (k / 3) * 2700;
        const int y = 4300 + (k % 3) * 480;
        auto *l = label(p2, QString(), kPctgeLabels[k], tw(x, y + 40, 1650, 250));
        SetTag(l, QStringLiteral("1"));
        lblPctgeAports.add(l);
        txtPctgeAports.add(make<QLineEdit>(p2, QString(), tw(x + 1700, y, 700, 330)));
    }

    cmdExitRep_510 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_510"), [this] { cmdDoReport_Click(); },
                                     fraRep_510, ExitSavingDefaults(this, m_changed, [this] { SaveDefaults(); }));
    // Below the taller frames: the run row, the exit button and the company frame move down.
    const int down = TwipsToPixels(1800);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport,
                                                       anmDoReport, cmdExitRep_510, fraCompany})
        w->move(w->x(), w->y() + down);

    m_codeRange = BuildCodeRangeEditor(*this, cmdExitRep_510, this);
    m_cenRange = WireExtraFieldsRange(this, chkRangoCEN, cmdCENInFi, cmdExitRep_510, txtCENInFi);
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false}, this);
    m_ranges = WireRangeList(this, m_cascade, *this,
                             {.tablePrefix = false, .joinedDates = true},
                             [this] { EnableReportButton(); });
    // Another exercise empties the list and goes back to the default period type.
    connect(m_cascade, &PeriodCascade::exercisePicked, this, [this] { m_cascade->selectDefaultType(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });

    connect(chkSoloTots, &QCheckBox::toggled, this, [this] { chkSoloTots_Click(); });
    connect(cboCENNum, &QComboBox::currentIndexChanged, this,
            [this] { ShowExtraFieldName(cboCENNum, lblCENDsc, m_numNames); });
    connect(cmdCNEClasif, &QPushButton::clicked, this, [this] { cmdCNEClasif_Click(); });
    OnOptionChecked(this, optRep, [this](int i) { optRep_Click(i); });
    // All ranges of a run come from one choice of current or closed periods.
    WireCascadeModes(this, optVigHis, m_cascade, VigenteHistorico, cboYear, [this](int) { m_ranges->clear(); });
    OnOptionChecked(this, optOrden, [this](int i) { optOrden_Click(i); });
    chkSoloTots_Click();

    ToggleOnItemClick(lstP_Sueldo);
    ToggleOnItemClick(lstCampOps);
    connect(lstP_Sueldo, &QListWidget::itemChanged, this, [this] {
        if (m_filling)
            return;
        ShowTickedCount(lblP_Sueldo, lstP_Sueldo);
        markChanged();
    });
    connect(lstCampOps, &QListWidget::itemChanged, this, [this] {
        if (m_filling)
            return;
        ShowTickedCount(lblCampOps, lstCampOps);
        m_changed = true;
    });
    connect(chkP_Sueldo, &QCheckBox::clicked, this, [this] { chkP_Sueldo_Click(); });
    connect(cboSubsEmpleo, &QComboBox::currentIndexChanged, this, [this] { markChanged(); });
    for (QComboBox *c : cboISN)
        connect(c, &QComboBox::currentIndexChanged, this, [this] { markChanged(); });
    for (QComboBox *c : cboAports)
        connect(c, &QComboBox::currentIndexChanged, this, [this] { markChanged(); });
    for (int k = 0; k < 3; ++k) {
        connect(cmdUpdateDPD[k], &QPushButton::clicked, this, [this, k] { cmdUpdateDPD_Click(k); });
        connect(cmdDelDPD[k], &QPushButton::clicked, this, [this, k] { cmdDelDPD_Click(k); });
        connect(lstDPD[k], &QListWidget::itemSelectionChanged, this,
                [this, k] { cmdDelDPD[k]->setEnabled(!lstDPD[k]->selectedItems().isEmpty()); });
    }
    wireNumberBox(txtTopeDespensa);
    wireNumberBox(txtPctgeISN);
    for (QLineEdit *box : txtPctgeAports)
        wireNumberBox(box);

    // Load
    ShowReportCompany(fraRep_510, kFrameTitle, lblCompany);
    DoEvents();
}

void frmRep_510::wireNumberBox(QLineEdit *box)
{
    // Digits and one dot; any key press counts as a change of the stored option.
    InstallKeyAsciiFilter(box, [this, box](int &key) {
        m_changed = true;
        if (key == '.') {
            const QString rest = box->text().remove(box->selectedText());
            if (rest.contains(QLatin1Char('.')))
                key = 0;
            return;
        }
        FilterKeyAscii(key, true, false, false, QString(), false);
    });
    box->installEventFilter(this);
}

bool frmRep_510::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == txtTopeDespensa || box == txtPctgeISN || txtPctgeAports.indexOf(box) >= 0)) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        else if (event->type() == QEvent::FocusOut)
            box->setText(shown(leadingNumber(box->text())));
    }
    return Form::eventFilter(watched, event);
}

void frmRep_510::firstActivate()
{
    OpenReportWindow(this, [this] {
        m_cascade->load();
        m_ranges->clear();
        m_cascade->selectDefaultType();
        optVigHis[1]->setChecked(true);
        FillCENCombo(cboCENNum, m_numNames);
        cboCENNum->setCurrentIndex(0);
        ShowExtraFieldName(cboCENNum, lblCENDsc, m_numNames);
        optOrden[0]->setChecked(true);
        optRep[0]->setChecked(true);
        chkResumenP_Sueldo->setChecked(true);
        LoadDefaults();
    }, false);
}

void frmRep_510::optRep_Click(int index)
{
    // The salary perceptions serve every kind: they go where the kind's frame is.
    for (QWidget *w : std::initializer_list<QWidget *>{lblP_Sueldo, chkP_Sueldo, lblResumenP_Sueldo,
                                                       chkResumenP_Sueldo, lstP_Sueldo}) {
        const QPoint at = w->pos();
        w->setParent(fraPDO[index]);
        w->move(at);
        w->show();
    }
    for (int k = 0; k < 3; ++k)
        fraPDO[k]->setVisible(k == index);
    m_kind = index + 1;
    EnableReportButton();
}

void frmRep_510::optOrden_Click(int index) { fraCEN->setVisible(index == 3); }

void frmRep_510::chkSoloTots_Click()
{
    const bool only = chkSoloTots->isChecked();
    static const QStringList groups = {QString(), QStringLiteral("Depto"), QStringLiteral("Puesto"),
                                       QStringLiteral("CampoExtNum")};
    for (int i = 0; i < 4; ++i)
        optOrden[i]->setText(only ? groups[i] : i == 0 ? QStringLiteral("Código") : groups[i] + QStringLiteral("-Cod"));
}

void frmRep_510::markChanged()
{
    if (m_filling)
        return;
    m_changed = true;
    EnableReportButton();
}

void frmRep_510::chkP_Sueldo_Click()
{
    const Qt::CheckState wanted = chkP_Sueldo->isChecked() ? Qt::Checked : Qt::Unchecked;
    m_filling = true;
    for (int i = 0; i < lstP_Sueldo->count(); ++i)
        lstP_Sueldo->item(i)->setCheckState(wanted);
    m_filling = false;
    ShowTickedCount(lblP_Sueldo, lstP_Sueldo);
    m_changed = true;
    EnableReportButton();
}

void frmRep_510::cmdUpdateDPD_Click(int k)
{
    const int chosen = cboDPD[k]->currentIndex();
    if (chosen < 0)
        return;
    const QVariant id = cboDPD[k]->itemData(chosen);
    bool present = false;
    for (int i = 0; i < lstDPD[k]->count(); ++i)
        present = present || lstDPD[k]->item(i)->data(Qt::UserRole) == id;
    if (!present) {
        auto *item = new QListWidgetItem(cboDPD[k]->itemText(chosen), lstDPD[k]);
        item->setData(Qt::UserRole, id);
        m_changed = true;
    }
    EnableReportButton();
    cmdDelDPD[k]->setEnabled(!lstDPD[k]->selectedItems().isEmpty());
    setCount(lblDPD[k], lstDPD[k]->count());
}

void frmRep_510::cmdDelDPD_Click(int k)
{
    const QList<QListWidgetItem *> selected = lstDPD[k]->selectedItems();
    if (!selected.isEmpty()) {
        delete lstDPD[k]->takeItem(lstDPD[k]->row(selected.first()));
        lstDPD[k]->clearSelection();
        lstDPD[k]->setCurrentRow(-1);
        m_changed = true;
        EnableReportButton();
    }
    cmdDelDPD[k]->setEnabled(!lstDPD[k]->selectedItems().isEmpty());
    setCount(lblDPD[k], lstDPD[k]->count());
}

void frmRep_510::cmdCNEClasif_Click()
{
    ClassifyExtraFields(this, cboCENNum, lblCENDsc, m_numNames);
    // The optional columns carry the field names: renamed, their checks kept.
    m_filling = true;
    for (int i = 0; i < lstCampOps->count() && i + 1 < m_numNames.size(); ++i)
        lstCampOps->item(i)->setText(m_numNames[i + 1]);
    m_filling = false;
}

void frmRep_510::EnableReportButton()
{
    bool ok = firstActivationDone() && !m_ranges->isEmpty();
    bool salary = false;
    for (int i = 0; i < lstP_Sueldo->count(); ++i)
        salary = salary || lstP_Sueldo->item(i)->checkState() == Qt::Checked;
    ok = ok && salary;
    if (ok && m_kind == 1) {
        ok = cboSubsEmpleo->currentIndex() >= 0;
        for (QListWidget *l : lstDPD)
            ok = ok && l->count() > 0;
    } else if (ok && m_kind == 2) {
        for (QComboBox *c : cboISN)
            ok = ok && c->currentIndex() >= 0;
    } else if (ok && m_kind == 3) {
        for (QComboBox *c : cboAports)
            ok = ok && c->currentIndex() >= 0;
    }
    cmdDoReport->setEnabled(ok);
}

void frmRep_510::ShowCounts()
{
    ShowTickedCount(lblP_Sueldo, lstP_Sueldo);
    ShowTickedCount(lblCampOps, lstCampOps);
    for (int k = 0; k < 3; ++k)
        setCount(lblDPD[k], lstDPD[k]->count());
    lstP_Sueldo->clearSelection();
    lstCampOps->clearSelection();
}

void frmRep_510::LoadDefaults()
{
    m_filling = true;
    cboSubsEmpleo->clear();
    lstP_Sueldo->clear();
    for (int k = 0; k < 3; ++k) {
        lstDPD[k]->clear();
        cboDPD[k]->clear();
    }
    for (QComboBox *c : cboISN)
        c->clear();
    for (QComboBox *c : cboAports)
        c->clear();

    QStringList lines = ReadWindowDefaults(DefaultsFileName(), kNewDefaults, kDefaultsLines510);
    const bool haveFieldLine = lines.size() >= 6;
    while (lines.size() < kDefaultsLines510)
        lines << QString();

    // The optional columns: the five field names always, ticked as line 6 says (none without it).
    lstCampOps->clear();
    for (int i = 1; i <= 5; ++i) {
        auto *item = new QListWidgetItem(i < m_numNames.size() ? m_numNames[i] : QString(), lstCampOps);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(haveFieldLine && lines[5].mid(i - 1, 1) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
    }
    txtTopeDespensa->setText(shown(leadingNumber(lines[6])));
    txtPctgeISN->setText(shown(leadingNumber(lines[7])));
    for (int k = 0; k < 6; ++k)
        txtPctgeAports[k]->setText(shown(leadingNumber(lines[18 + k])));

    auto choose = [](QComboBox *c, const QString &line, const QString &key) {
        if (c->currentIndex() < 0 && lineKeys(line).contains(key))
            c->setCurrentIndex(c->count() - 1);
    };
    QStringList perceptionKeys, deductionKeys;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT idconcepto,tipoconcepto,numeroconcepto,descripcion FROM dbo.nom10004"
                       " WHERE tipoconcepto IN ('P','D') ORDER BY tipoconcepto,numeroconcepto"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 id = rs.Fields(0).toInt();
        const QString text = ConceptComboText(rs.Fields(2).toInt(), rs.Fields(3).text());
        const QString key = itemKey(text);
        auto add = [&](QComboBox *c) {
            c->addItem(text, id);
            c->setCurrentIndex(-1);
        };
        if (rs.Fields(1).text().trimmed() == QLatin1String("P")) {
            perceptionKeys << key;
            auto *item = new QListWidgetItem(lstP_Sueldo);
            SetFittedItemText(item, text);
            item->setData(Qt::UserRole, id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(lineKeys(lines[1]).contains(key) ? Qt::Checked : Qt::Unchecked);
            add(cboDPD[1]);
            for (int k = 0; k < 7; ++k) {
                const int before = cboISN[k]->currentIndex();
                cboISN[k]->addItem(text, id);
                cboISN[k]->setCurrentIndex(before);
                choose(cboISN[k], lines[8 + k], key);
            }
            const int before = cboAports[0]->currentIndex();
            cboAports[0]->addItem(text, id);
            cboAports[0]->setCurrentIndex(before);
            choose(cboAports[0], lines[15], key);
        } else {
            deductionKeys << key;
            int before = cboSubsEmpleo->currentIndex();
            cboSubsEmpleo->addItem(text, id);
            cboSubsEmpleo->setCurrentIndex(before);
            choose(cboSubsEmpleo, lines[0], key);
            add(cboDPD[0]);
            add(cboDPD[2]);
            for (int k = 1; k < 3; ++k) {
                before = cboAports[k]->currentIndex();
                cboAports[k]->addItem(text, id);
                cboAports[k]->setCurrentIndex(before);
                choose(cboAports[k], lines[15 + k], key);
            }
        }
    }
    rs.Close();
    // The three lists in the order stored; a concept no longer in the catalogue is skipped.
    for (int k = 0; k < 3; ++k) {
        const QStringList &keys = k == 1 ? perceptionKeys : deductionKeys;
        for (const QString &key : lineKeys(lines[2 + k])) {
            const int at = keys.indexOf(key);
            if (at < 0)
                continue;
            auto *item = new QListWidgetItem(cboDPD[k]->itemText(at), lstDPD[k]);
            item->setData(Qt::UserRole, cboDPD[k]->itemData(at));
        }
    }
    m_filling = false;
    ShowCounts();
    EnableReportButton();
}

bool frmRep_510::SaveDefaults()
{
    auto comboKey = [](const QComboBox *c) {
        return c->currentIndex() < 0 ? QStringLiteral("0000,") : itemKey(c->currentText());
    };
    QStringList lines;
    lines << comboKey(cboSubsEmpleo);
    QString line;
    for (int i = 0; i < lstP_Sueldo->count(); ++i)
        if (lstP_Sueldo->item(i)->checkState() == Qt::Checked)
            line += itemKey(FullItemText(lstP_Sueldo->item(i)));
    lines << line;
    for (int k = 0; k < 3; ++k) {
        line.clear();
        for (int i = 0; i < lstDPD[k]->count(); ++i)
            line += itemKey(lstDPD[k]->item(i)->text());
        lines << line;
    }
    line.clear();
    for (int i = 0; i < lstCampOps->count(); ++i)
        line += lstCampOps->item(i)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    lines << line << txtTopeDespensa->text() << txtPctgeISN->text();
    for (QComboBox *c : cboISN)
        lines << comboKey(c);
    for (QComboBox *c : cboAports)
        lines << comboKey(c);
    for (QLineEdit *box : txtPctgeAports)
        lines << box->text();
    m_changed = false;
    return WriteWindowDefaults(DefaultsFileName(), lines, fraRep_510->title());
}

void frmRep_510::cmdDoReport_Click()
{
    // The percentages of the kind to run are parts of a hundred.
    QList<std::pair<QLineEdit *, QString>> percents;
    if (m_kind == 2)
        percents.append({txtPctgeISN, lblPctgeISN->text()});
    else if (m_kind == 3)
        for (int k = 0; k < txtPctgeAports.count(); ++k)
            percents.append({txtPctgeAports[k], lblPctgeAports[k]->text()});
    for (const auto &[box, name] : percents) {
        const double value = leadingNumber(box->text());
        if (value < 0 || value > 100) {
            RefuseOutOfRange(box, name.trimmed(), box->text(), QStringLiteral("0 - 100"), fraRep_510->title());
            return;
        }
    }
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
}
