/*
 * Lays out the concept-movements report window in twips and connects its controls. A PeriodCascade
 * drives the period-type, exercise and period combos. Concepts picked from a combo filtered by
 * kind fill a list, an optional-fields check list chooses extra columns, and radio options choose
 * the order. The report button turns on only after first activation, when at least one concept is
 * listed and the cascade reports real periods. firstActivate fills the controls in a fixed order
 * and then loads the optional-field ticks from Defs_201.Key. Changing a tick marks the defaults
 * dirty, so leaving the window saves them, and cmdDoReport_Click hands the work to runReport.
 */
#include "frmRep_201.h"

#include "CheckList.h"
#include "ControlBlocks.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodConceptChoice.h"
#include "PeriodWindowWiring.h"
#include "WindowDefaults.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SelectionWiring.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WindowOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace windowbuilding;

namespace {
// These are the names of optional fields 9 to 16. LoadDefaults reads them as kFixedOptional[i -
// 9], after three text extra-field names (1 to 3) and five numeric ones (4 to 8).
const char *const kFixedOptional[8] = {"Forma de Pago", "CLABE", "Afiliación IMSS", "RFC",
                                       "CURP", "Nombre", "Ape Paterno", "Ape Materno"};
} // namespace

QString frmRep_201::ReportTitle() { return QStringLiteral(" Movs N Conceptos "); }
QString frmRep_201::DefaultsPath() { return AppFile(QStringLiteral("Defs_201.Key")); }

frmRep_201::frmRep_201(QWidget *parent) : Form(parent)
{
    fraRep_201 = BuildReportFrame(this, QStringLiteral("frmRep_201"), false);
    QWidget *f = fraRep_201;

    // Three columns, each as wide as its longest item: the period's (the benefit types), the
    // concepts' ("151  SUBS AL EMPLEO ACREDITADO OTROS PATRONES") and the optional fields'.
    fraHisVig = make<QGroupBox>(f, QStringLiteral("fraHisVig"), tw(120, 240, 3900, 560));
    SetTag(fraHisVig, QStringLiteral("1"));
    // Left edge and width in twips of each of the three mode options, in option order.
    const int modeLeft[3] = {120, 1450, 2700}, modeWidth[3] = {1250, 1150, 1100};
    AddCaptionedArray(fraHisVig, optHisVigFut, {QStringLiteral("Histórico"), QStringLiteral("Vigente"), QStringLiteral("Futuro")},
                      [&](int i) { return tw(modeLeft[i], 200, modeWidth[i], 300); });
    lblTipPer = label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo Periodo"), tw(120, 880, 3900, 250));
    cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(120, 1120, 3900, 330));
    SetTag(cboTipPer, QStringLiteral("1"));
    lblEjerPerTrabajo = label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(120, 1500, 3900, 250));
    lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(120, 1850, 900, 250));
    cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(1050, 1800, 1100, 330));
    SetTag(cboYear, QStringLiteral("1"));
    const QStringList perCaptions = {QStringLiteral("Per Ini"), QStringLiteral("Per Fin")};
    // Two label-and-combo pairs, one for the first period and one for the last, placed 1050 twips
    // apart.
    for (int i = 0; i < 2; ++i) {
        auto *l = label(f, QString(), perCaptions[i], tw(120 + i * 1050, 2230, 950, 250));
        SetTag(l, QStringLiteral("1"));
        lblPer.add(l);
        cboPer.add(make<QComboBox>(f, QString(), tw(120 + i * 1050, 2470, 950, 330)));
    }
    lblRangoPer.add(label(f, QString(), QStringLiteral("Periodos"), tw(2250, 2230, 1100, 250)));
    lblRangoPer.add(label(f, QString(), QString(), tw(2250, 2500, 1100, 250)));
    for (QLabel *l : lblRangoPer)
        SetTag(l, QStringLiteral("1"));

    lblTipPrest = label(f, QStringLiteral("lblTipPrest"), QStringLiteral("Tipo Prestación"), tw(120, 2950, 3900, 250));
    cboTipPrest = make<QComboBox>(f, QStringLiteral("cboTipPrest"), tw(120, 3190, 3900, 330));
    chkFirma = make<QCheckBox>(f, QStringLiteral("chkFirma"), tw(120, 3620, 3900, 300));
    chkFirma->setText(QStringLiteral("Incluir Columna para Firma"));

    fraPDO = make<QGroupBox>(f, QStringLiteral("fraPDO"), tw(4080, 240, 6120, 560));
    SetTag(fraPDO, QStringLiteral("1"));
    // The concept-kind options are placed 2000 twips apart. Their index picks the kind letter in
    // optPDO_Click.
    AddCaptionedArray(fraPDO, optPDO, ConceptKindCaptions(), [](int i) { return tw(120 + i * 2000, 200, 1500, 300); });
    lblSigno = label(f, QStringLiteral("lblSigno"), QStringLiteral("Signo"), tw(4150, 880, 700, 250));
    SetTag(lblSigno, QStringLiteral("1"));
    cboSigno = make<QComboBox>(f, QStringLiteral("cboSigno"), tw(4150, 1120, 600, 330));
    cboSigno->addItems({QStringLiteral("+"), QStringLiteral("-")});
    // The concept column reaches the kind frame's right edge: concept names are long.
    cboConcepto = make<QComboBox>(f, QStringLiteral("cboConcepto"), tw(4800, 1120, 5400, 330));
    cmdUpdateConcep = make<QPushButton>(f, QStringLiteral("cmdUpdateConcep"), tw(4150, 1520, 2950, 360));
    cmdUpdateConcep->setText(QStringLiteral("Agregar"));
    cmdDelConcep = make<QPushButton>(f, QStringLiteral("cmdDelConcep"), tw(7250, 1520, 2950, 360));
    cmdDelConcep->setText(QStringLiteral("Quitar"));
    lstConceps = make<QListWidget>(f, QStringLiteral("lstConceps"), tw(4150, 1950, 6050, 1970));

    lblOptFlds = label(f, QStringLiteral("lblOptFlds"), QStringLiteral("Campos Opcionales <>"), tw(10310, 280, 2350, 250));
    chkOptFlds = make<QCheckBox>(f, QStringLiteral("chkOptFlds"), tw(12680, 270, 300, 300));
    lstOptFlds = make<QListWidget>(f, QStringLiteral("lstOptFlds"), tw(10310, 560, 2670, 3360));

    // The six order options form two columns of three: i / 3 picks the column and i % 3 the row.
    // Index 4 ("Banco -- Código") lands in column 1, row 1.
    SetTag(BuildOrderOptions(f, tw(120, 3980, 12860, 2250), QStringLiteral(" Orden "), *this,
                             {QStringLiteral("Código"), QStringLiteral("Depto -- Código"), QStringLiteral("Puesto -- Código"),
                              QStringLiteral("Tipo Prestación -- Código"), QStringLiteral("Banco -- Código"),
                              QStringLiteral("CampoExtNum -- Código")},
                             [](int i) { return tw(240 + (i / 3) * 2800, 320 + (i % 3) * 420, 2700, 330); }),
           QStringLiteral("1"));
    BuildExtraFieldsFrame(fraOrden, *this);
    // This order frame is lower than the other windows': the extra-field frame ends inside it.
    fraCEN->resize(fraCEN->width(), TwipsToPixels(1900));

    // The exit button goes through ExitSavingDefaults with m_defsChanged, so the ticks are saved
    // only when they changed.
    cmdExitRep_201 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_201"), [this] { cmdDoReport_Click(); },
                                     fraRep_201, ExitSavingDefaults(this, m_defsChanged, [this] { SaveDefaults(); }));
    GrowReportWindow(this, fraRep_201, 2900, 200);
    m_cenRange = WireExtraFieldsRange(this, chkRangoCEN, cmdCENInFi, cmdExitRep_201, txtCENInFi);

    // The cascade fills and reads the combos and labels passed here, in this order: type,
    // exercise, first period, last period, working-exercise label and range label.
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = true, .typeResetsExercise = true}, this);
    // The report button is re-checked whenever the cascade changes the periods and again on first
    // activation.
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] { EnableReportButton(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });

    connect(cmdUpdateConcep, &QPushButton::clicked, this, [this] { cmdUpdateConcep_Click(); });
    connect(cmdDelConcep, &QPushButton::clicked, this, [this] { cmdDelConcep_Click(); });
    // After reclassifying, the names are reloaded and the first eight list items are renamed in
    // place. Items 0 to 2 take text names 1 to 3 and items 3 to 7 take numeric names 1 to 5. The
    // blocker stops the itemChanged signal, which would otherwise mark the defaults changed.
    connect(cmdCNEClasif, &QPushButton::clicked, this, [this] {
        ClassifyExtraFields(this, cboCENNum, lblCENDsc, m_numNames);
        LoadCENFieldNames(m_texNames, true);
        // New field names show in the optional list; its ticks stay.
        const QSignalBlocker blocker(lstOptFlds);
        for (int i = 0; i < 8 && i < lstOptFlds->count(); ++i)
            lstOptFlds->item(i)->setText(i < 3 ? m_texNames.value(i + 1) : m_numNames.value(i - 2));
    });
    connect(cboCENNum, &QComboBox::currentIndexChanged, this,
            [this] { ShowExtraFieldName(cboCENNum, lblCENDsc, m_numNames); });
    connect(cboTipPrest, &QComboBox::currentIndexChanged, this, [this] { cboTipPrest_Click(); });
    connect(lstConceps, &QListWidget::currentRowChanged, this, [this] { EnableDelConcep(); });
    connect(chkOptFlds, &QCheckBox::toggled, this, [this] { chkOptFlds_Click(); });
    // Every item change, tick or text, goes to lstOptFlds_ItemCheck, which the bulk flag and
    // signal blockers below silence.
    connect(lstOptFlds, &QListWidget::itemChanged, this, [this] { lstOptFlds_ItemCheck(); });
    ToggleOnItemClick(lstOptFlds);
    using Mode = PeriodCascade::Mode;
    // Options 0, 1 and 2 map in this order to the historic, current and future modes.
    WireCascadeModes(this, optHisVigFut, m_cascade, {Mode::Historico, Mode::Vigente, Mode::Futuro});
    OnOptionChecked(this, optPDO, [this](int i) { optPDO_Click(i); });
    // The extra-field range frame shows only for the sixth order option, which orders by the
    // numeric extra field.
    OnOptionChecked(this, optOrden, [this](int i) { fraCEN->setVisible(i == 5); });

    ShowReportCompany(fraRep_201, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_201::firstActivate()
{
    // The order of these steps matters. Types are loaded before the default type is chosen, and
    // the mode is set before fillPeriods. The extra-field names are loaded before LoadDefaults,
    // which uses them as item texts. Department order is checked, and bank order stays off until
    // EnableBankOrder allows it.
    OpenReportWindow(this, [this] {
        m_cascade->load();
        FillTipPrestCombo(cboTipPrest);
        m_cascade->selectDefaultType();
        optPDO[0]->setChecked(true);
        optHisVigFut[0]->setChecked(true);
        m_cascade->fillPeriods();
        optOrden[1]->setChecked(true);
        optOrden[4]->setEnabled(false);
        LoadCENFieldNames(m_texNames, true);
        FillCENCombo(cboCENNum, m_numNames);
        cboCENNum->setCurrentIndex(0);
        ShowExtraFieldName(cboCENNum, lblCENDsc, m_numNames);
        LoadDefaults();
        // The sign starts at "+" and the signature column starts off on every opening; neither is
        // kept in the defaults.
        cboSigno->setCurrentIndex(0);
        SetCheckValue(chkFirma, 0);
        EnableDelConcep();
        EnableReportButton();
    });
}

QStringList frmRep_201::conceptItems() const
{
    QStringList items;
    for (int i = 0; i < lstConceps->count(); ++i)
        items << lstConceps->item(i)->text();
    return items;
}

int frmRep_201::chosenOrder() const
{
    // Returns the 1-based position of the checked option, and 1 when none is checked.
    for (int i = 0; i < optOrden.count(); ++i)
        if (optOrden[i]->isChecked())
            return i + 1;
    return 1;
}

void frmRep_201::EnableReportButton()
{
    // The button needs first activation done, at least one listed concept and real periods from
    // the cascade.
    cmdDoReport->setEnabled(firstActivationDone() && lstConceps->count() > 0 && m_cascade->realPeriods());
}

void frmRep_201::EnableDelConcep()
{
    cmdDelConcep->setEnabled(ConceptSelected(lstConceps));
}

void frmRep_201::EnableBankOrder()
{
    // Bank order is allowed only when the concept list is net-only. If it becomes disallowed while
    // checked, department order takes its place.
    const bool netOnly = rep201::IsNetOnly(conceptItems());
    optOrden[4]->setEnabled(netOnly);
    if (!netOnly && optOrden[4]->isChecked())
        optOrden[1]->setChecked(true);
}

void frmRep_201::optPDO_Click(int index)
{
    // The kind letter is taken from "PDO" by index: 0 gives 'P', 1 gives 'D' and 2 gives 'O'. Kind
    // 0 also lists type 'N' concepts. The index must be 0 to 2.
    FillConceptCombo(cboConcepto,
                     QStringLiteral("SELECT idconcepto AS IdCon,ISNULL(numeroconcepto,0) AS NumCon,ISNULL(descripcion,'') AS DscCon "
                                    "FROM dbo.nom10004 WHERE (tipoconcepto='")
                         + QLatin1Char("PDO"[index]) + QStringLiteral("')")
                         + (index == 0 ? QStringLiteral(" OR (tipoconcepto='N')") : QString())
                         + QStringLiteral(" ORDER BY NumCon,IdCon"));
}

void frmRep_201::cmdUpdateConcep_Click()
{
    // No concept of the chosen kind: nothing to add.
    if (!AddChosenConcept(*this))
        return;
    EnableReportButton();
    EnableDelConcep();
    EnableBankOrder();
}

void frmRep_201::cmdDelConcep_Click()
{
    // The report button is re-checked only when a concept was actually removed. The delete button
    // and bank order are re-checked every time.
    if (RemoveSelectedConcept(lstConceps))
        EnableReportButton();
    EnableDelConcep();
    EnableBankOrder();
}

void frmRep_201::cboTipPrest_Click()
{
    // Index 0, or -1 with no selection, means all benefit types. Ordering by benefit type (option
    // 3) is allowed only then, and otherwise falls back to department order.
    const bool all = cboTipPrest->currentIndex() <= 0;
    if (!all && optOrden[3]->isChecked())
        optOrden[1]->setChecked(true);
    optOrden[3]->setEnabled(all);
}

void frmRep_201::chkOptFlds_Click()
{
    // The flag stops lstOptFlds_ItemCheck from reacting to each item. The top visible row, found
    // at point (1,1), is restored afterwards, and it is -1 for an empty list.
    m_bulkCheck = true;
    const int top = lstOptFlds->indexAt(QPoint(1, 1)).row();
    const Qt::CheckState state = chkOptFlds->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lstOptFlds->count(); ++i)
        lstOptFlds->item(i)->setCheckState(state);
    if (top >= 0)
        lstOptFlds->scrollToItem(lstOptFlds->item(top), QAbstractItemView::PositionAtTop);
    m_bulkCheck = false;
    // One dirty mark and one count refresh are done after the whole sweep.
    m_defsChanged = true;
    ShowCheckedCount(false);
}

void frmRep_201::lstOptFlds_ItemCheck()
{
    // Changes made during a bulk check or load are ignored here; their caller updates the count
    // itself.
    if (m_bulkCheck)
        return;
    ShowCheckedCount(false);
    m_defsChanged = true;
}

void frmRep_201::ShowCheckedCount(bool clearSelection)
{
    ShowTickedCount(lblOptFlds, lstOptFlds);
    if (clearSelection)
        lstOptFlds->clearSelection();
}

void frmRep_201::LoadDefaults()
{
    // Flags are indexed from 1. Items are rebuilt as text names 1 to 3, numeric names 1 to 5 (i -
    // 3), then the fixed names.
    const rep201::OptionalFlags flags = rep201::ReadDefaults(DefaultsPath());
    m_bulkCheck = true;
    {
        // Both the blocker and the flag keep the rebuild from marking the defaults as changed.
        const QSignalBlocker blocker(lstOptFlds);
        lstOptFlds->clear();
        for (int i = 1; i <= rep201::kOptionalFields; ++i) {
            const QString text = i <= 3 ? m_texNames.value(i)
                                 : i <= 8 ? m_numNames.value(i - 3)
                                          : QString::fromUtf8(kFixedOptional[i - 9]);
            auto *item = new QListWidgetItem(text, lstOptFlds);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(flags[i] ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_bulkCheck = false;
    ShowCheckedCount(true);
}

void frmRep_201::SaveDefaults()
{
    // Flags start all false, so fields past the list's length are saved as not ticked.
    rep201::OptionalFlags flags{};
    for (int i = 1; i <= rep201::kOptionalFields && i <= lstOptFlds->count(); ++i)
        flags[i] = lstOptFlds->item(i - 1)->checkState() == Qt::Checked;
    QString error;
    // On failure m_defsChanged stays set and the reason is shown under the window's title.
    if (rep201::WriteDefaults(DefaultsPath(), flags, &error))
        m_defsChanged = false;
    else
        TellDefaultsNotSaved(QStringLiteral("Defs_201.Key"), error, fraRep_201->title().trimmed());
}

void frmRep_201::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }
