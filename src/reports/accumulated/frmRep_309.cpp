/*
 * The parameter window of the accumulated tabular report 309, with an ordinary mode and a combined
 * mode chosen once from gRepMode. The constructor builds and wires every control, and
 * firstActivate loads lists, defaults and, in combined mode, the stored combinations. In ordinary
 * mode three concept lists (P, D, O) keep ticks and quantity marks that SaveDefaults writes to a
 * key file and LoadDefaults reads back. In combined mode SetUpCombinedLayout moves those lists
 * into the columns frame, where they edit the concepts of the selected column of a combination in
 * combinations::Store. All handlers share m_bFillingLists, which makes item-change handlers ignore
 * changes the code makes itself, and m_bDefaultsChanged, which marks unsaved defaults.
 */
#include "frmRep_309.h"

#include "AccumOrderBlock.h"
#include "AnimationControl.h"
#include "CheckList.h"
#include "OptionArrays.h"
#include "SelectionWiring.h"
#include "WindowDefaults.h"
#include "Combinations.h"
#include "Controls.h"
#include "Database.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "PeriodRangeList.h"
#include "RangeListBlock.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SelectionFrames.h"
#include "TextFile.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowOpening.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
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
#include <QEvent>
#include <QMouseEvent>

using namespace windowbuilding;

namespace {

const QString kFrameTitle309 = QStringLiteral(" Acumulados Tabular ");
// One group name per order option, in the same order as the six optOrden buttons; the first option
// has no group.
const QStringList kOrderGroups309 = {QString(), QStringLiteral("Depto"), QStringLiteral("Puesto"),
                                  QStringLiteral("Reg Patronal"), QStringLiteral("Tipo Prestación"),
                                  QStringLiteral("CampoExtNum")};
// The quantity marker: two of the character of code 17, drawn as its code-page-437
// glyph, which every font here has.
const QString kMarker = QString(2, QChar(0x25C4));

// Size of the optional-field catalogue and of its flag string: 3 text + 5 numeric + 3 + 6 + 4 + 6
// + 4 + 3 + 1 = 35 entries.
constexpr int kOptionalCount = 35;

// Builds the optional fields in the fixed order that the saved flag string follows position by
// position, so reordering items shifts every saved tick.
QStringList optionalCatalogue(const QStringList &texNames, const QStringList &numNames)
{
    QStringList items;
    // Extra-field names are read from index 1 onward; value() yields an empty text for a name that
    // is not loaded, so the count stays 35.
    for (int k = 1; k <= 3; ++k)
        items << texNames.value(k);
    for (int k = 1; k <= 5; ++k)
        items << numNames.value(k);
    items << QStringLiteral("Ejercicio") << QStringLiteral("Periodo Ini") << QStringLiteral("Periodo Fin");
    for (const char *d : {"Trabajados", "Pagados", "Cotizados", "Ausencia", "Incapacidad", "Vacaciones"})
        items << QStringLiteral("Días ") + QString::fromUtf8(d);
    for (const char *s : {"Diario", "Variable", "Integrado", "Mixto"})
        items << QStringLiteral("Sueldo ") + QString::fromUtf8(s);
    items << QStringLiteral("Base Cot IMSS") << QStringLiteral("Forma de Pago") << QStringLiteral("Cuenta Pago Electrónico")
          << QStringLiteral("CLABE") << QStringLiteral("Afiliación IMSS") << QStringLiteral("RFC");
    for (const char *f : {"Nacimiento", "Alta", "Reingreso", "Baja"})
        items << QStringLiteral("Fecha ") + QString::fromUtf8(f);
    for (const char *a : {"Edad", "Antigüedad", "Vigencia"})
        items << QString::fromUtf8(a) + QStringLiteral(" en Rango Periodos");
    items << QStringLiteral("Estado Empleado");
    return items;
}

// A concept list item: the number (never cut), a blank, the quantity marker
// and the value legend when chosen, and the description. The number, id, legend
// and marker live in the item's data, which is what the window and the run read.
void setConceptText(QListWidgetItem *item, bool combinedMode)
{
    // Pads the number to four characters without truncating, so "7" becomes "7   " and "12345"
    // stays whole.
    const QString number = item->data(frmRep_309::kNumberRole).toString().leftJustified(4);
    const QString description = item->data(frmRep_309::kDescriptionRole).toString();
    const QString legend = item->data(frmRep_309::kLegendRole).toString();
    const bool marked = !combinedMode && item->data(frmRep_309::kQuantityRole).toBool();
    // E.g. number 12, legend "Horas", marked: "12   " then the marker, "Horas: " and the
    // description; unmarked, or in combined mode, only "12   " and the description.
    const QString text = number + QLatin1Char(' ') + (marked ? kMarker + legend + QStringLiteral(": ") : QString()) + description;
    SetFittedItemText(item, text);
    // Combined mode has no quantity marks, so its tooltip leaves the legend out.
    item->setToolTip(combinedMode ? description : description + QStringLiteral("  (") + legend + QLatin1Char(')'));
}

// Fixed-width key with a trailing comma, e.g. 12 gives "0012,", so searching a saved key list for
// 12 does not hit "0112,".
QString token(int number) { return QStringLiteral("%1,").arg(number, 4, 10, QLatin1Char('0')); }

// Shifts a widget down by a twip amount, keeping its x position.
void moveDown(QWidget *w, int dyTwips) { w->move(w->x(), w->y() + TwipsToPixels(dyTwips)); }

} // namespace

frmRep_309::frmRep_309(QWidget *parent) : Form(parent)
{
    // The report frame sits on the left; the right side, from x 10450, is shared by fraPDO and
    // fraCombinado.
    fraRep_309 = BuildReportFrame(this, QStringLiteral("frmRep_309"), QSize(16020, 9900), QRect(60, 0, 10300, 8150));
    QWidget *f = fraRep_309;
    BuildPeriodSelector(f, 120, 260, *this);
    BuildRangeListBlock(f, 120, 3200, QRect(100, 3650, 5350, 1550), *this);

    BuildCodeRangeFrame(f, 5550, 240, *this, 4650, 1250);
    BuildDepartmentRangeFrame(f, 5550, 1560, 4650, 1250, *this);
    // The benefit list across the column, under its caption: as wide as its longest item.
    lblTipPrest = label(f, QStringLiteral("lblTipPrest"), QStringLiteral("Tipo Prestación"), tw(5550, 2850, 4650, 250));
    cboTipPrest = make<QComboBox>(f, QStringLiteral("cboTipPrest"), tw(5550, 3090, 4650, 330));
    lblCampOps = label(f, QStringLiteral("lblCampOps"), QStringLiteral("Campos Opcionales <>"), tw(5550, 3480, 4600, 260));
    lstCampOps = make<QListWidget>(f, QStringLiteral("lstCampOps"), tw(5550, 3740, 4650, 1460));

    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(100, 5300, 10100, 2750));
    fraOrden->setTitle(QStringLiteral("Orden"));
    // Two columns of three: i / 3 picks the column and i % 3 the row, so i = 4 lands at x 2950, y
    // 720.
    for (int i = 0; i < 6; ++i)
        optOrden.add(make<QRadioButton>(fraOrden, QString(), tw(150 + (i / 3) * 2800, 300 + (i % 3) * 420, 2700, 330)));
    chkSoloTots = make<QCheckBox>(fraOrden, QStringLiteral("chkSoloTots"), tw(150, 1650, 2700, 330));
    chkSoloTots->setText(QStringLiteral("Solo Totales"));
    BuildExtraFieldsFrame(fraOrden, *this);
    // The extra-fields frame built inside the order box is pushed to x 6000, right of the option
    // columns.
    fraCEN->move(TwipsToPixels(6000), fraCEN->y());
    for (QWidget *w : std::initializer_list<QWidget *>{cboCENNum, lblCENNum, lblCENDsc, lblCENRango})
        SetTag(w, QStringLiteral("1"));

    // Concepts (ordinary mode) and combinations (combined mode) share the right side.
    fraPDO = make<QGroupBox>(this, QStringLiteral("fraPDO"), tw(10450, 0, 5480, 8150));
    SetTag(fraPDO, QStringLiteral("1"));
    const QStringList kinds = {QStringLiteral("Percepciones <>"), QStringLiteral("Deducciones <>"),
                               QStringLiteral("Obligaciones <>")};
    // Each of the three concept blocks is 2480 twips high: tops 200, 2680 and 5160, with the list
    // starting 300 below its caption.
    for (int i = 0; i < 3; ++i) {
        const int top = 200 + i * 2480;
        lblPDO.add(label(fraPDO, QString(), kinds[i], tw(120, top, 2200, 260)));
        auto *all = make<QCheckBox>(fraPDO, QString(), tw(2400, top - 20, 300, 300));
        chkPDO.add(all);
        auto *value = make<QPushButton>(fraPDO, QString(), tw(3900, top - 40, 1440, 320));
        cmdValorPDO.add(value);
        lstPDO.add(make<QListWidget>(fraPDO, QString(), tw(120, top + 300, 5220, 2100)));
    }
    chkSoloConcepImpte = make<QCheckBox>(fraPDO, QStringLiteral("chkSoloConcepImpte"), tw(120, 7720, 5200, 330));
    chkSoloConcepImpte->setText(QStringLiteral("Solo Conceptos con Importe"));

    // Same geometry as fraPDO; firstActivate shows exactly one of the two depending on
    // m_bCombined.
    fraCombinado = make<QGroupBox>(this, QStringLiteral("fraCombinado"), tw(10450, 0, 5480, 8150));
    lblCombinas = label(fraCombinado, QStringLiteral("lblCombinas"), QStringLiteral("Combinaciones (Reportes)"),
                        tw(120, 200, 5200, 260));
    // Filled only by a double click on a combination; while empty, the update button adds a new
    // combination instead of renaming.
    txtNumCombina = make<QLineEdit>(fraCombinado, QStringLiteral("txtNumCombina"), tw(120, 470, 700, 330));
    txtNumCombina->setReadOnly(true);
    txtNumCombina->setFocusPolicy(Qt::NoFocus);
    txtDscCombina = make<QLineEdit>(fraCombinado, QStringLiteral("txtDscCombina"), tw(850, 470, 3550, 330));
    txtDscCombina->setMaxLength(40);
    cmdUpdateCombina = make<QPushButton>(fraCombinado, QStringLiteral("cmdUpdateCombina"), tw(4450, 450, 420, 370));
    cmdUpdateCombina->setText(QStringLiteral("→"));
    cmdDelCombina = make<QPushButton>(fraCombinado, QStringLiteral("cmdDelCombina"), tw(4920, 450, 420, 370));
    cmdDelCombina->setText(QStringLiteral("X"));
    lstCombinas = make<QListWidget>(fraCombinado, QStringLiteral("lstCombinas"), tw(120, 880, 5220, 1100));
    fraColumnas = make<QGroupBox>(fraCombinado, QStringLiteral("fraColumnas"), tw(60, 2050, 5360, 6000));
    lblCombinaSel = label(fraColumnas, QStringLiteral("lblCombinaSel"), QString(), tw(120, 200, 5100, 260));
    lblColumnas = label(fraColumnas, QStringLiteral("lblColumnas"), QStringLiteral("Columnas <>"), tw(120, 480, 1500, 260));
    const QStringList types = {QStringLiteral("Percep"), QStringLiteral("Deduc"), QStringLiteral("Oblig")};
    AddCaptionedArray(fraColumnas, optPDO, types, [](int i) { return tw(1700 + i * 1080, 460, 1060, 300); });
    txtNumColumna = make<QLineEdit>(fraColumnas, QStringLiteral("txtNumColumna"), tw(120, 820, 600, 330));
    txtNumColumna->setReadOnly(true);
    txtNumColumna->setFocusPolicy(Qt::NoFocus);
    txtDscColumna = make<QLineEdit>(fraColumnas, QStringLiteral("txtDscColumna"), tw(750, 820, 3550, 330));
    txtDscColumna->setMaxLength(40);
    txtDscColumna->setToolTip(QStringLiteral("Teclear asterisco ' * ' para columnas sin nombre"));
    cmdUpdateColumna = make<QPushButton>(fraColumnas, QStringLiteral("cmdUpdateColumna"), tw(4350, 800, 420, 370));
    cmdUpdateColumna->setText(QStringLiteral("→"));
    cmdDelColumna = make<QPushButton>(fraColumnas, QStringLiteral("cmdDelColumna"), tw(4820, 800, 420, 370));
    cmdDelColumna->setText(QStringLiteral("X"));
    lstColumnas = make<QListWidget>(fraColumnas, QStringLiteral("lstColumnas"), tw(120, 1230, 5120, 1300));
    lblColumnaSel = label(fraColumnas, QStringLiteral("lblColumnaSel"), QString(), tw(120, 2580, 5100, 260));
    lblNumConceps = label(fraColumnas, QStringLiteral("lblNumConceps"), QString(), tw(120, 2850, 5100, 260));

    // The run button calls cmdDoReport_Click; the exit goes through ExitSavingDefaults, which is
    // given the changed flag and SaveDefaults.
    cmdExitRep_309 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_309"), [this] { cmdDoReport_Click(); },
                                     fraRep_309,
                                     ExitSavingDefaults(this, m_bDefaultsChanged, [this] { SaveDefaults(); }));
    // All foot controls move by the same 2000 twips, so their layout relative to each other is
    // kept.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport,
                                                       cmdExitRep_309, fraCompany})
        moveDown(w, 2000);

    m_codeRange = BuildCodeRangeEditor(*this, cmdExitRep_309, this);
    m_cenRange = WireExtraFieldsRange(this, chkRangoCEN, cmdCENInFi, cmdExitRep_309, txtCENInFi);
    m_deptCheck = DepartmentRangeCheck(cboDep, this);
    // The period cascade drives type, exercise and the two period combos with their labels.
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false}, this);
    // The range list refuses ranges of different exercises and re-evaluates the report button
    // after each change.
    m_ranges = WireRangeList(this, m_cascade, *this,
                             {.exercise = PeriodRangeList::ExercisePolicy::RefuseMixing, .joinedDates = true},
                             [this] { EnableReportButton(); });

    WireAccumOrder(this, *this, optOrden, kOrderGroups309, 4);
    connect(cboCENNum, &QComboBox::currentIndexChanged, this,
            [this] { ShowExtraFieldName(cboCENNum, lblCENDsc, m_numNames); });
    // Classifying can rename extra fields: names are reloaded and the first eight optional items
    // are retitled in place.
    connect(cmdCNEClasif, &QPushButton::clicked, this, [this] {
        ClassifyExtraFields(this, cboCENNum, lblCENDsc, m_numNames);
        LoadCENFieldNames(m_texNames, true);
        // New field names show in the optional list; its ticks stay.
        const QSignalBlocker blocker(lstCampOps);
        // Rows 0-2 take text names 1-3 and rows 3-7 numeric names 1-5 (i - 2), matching
        // optionalCatalogue.
        for (int i = 0; i < 8 && i < lstCampOps->count(); ++i)
            lstCampOps->item(i)->setText(i < 3 ? m_texNames.value(i + 1) : m_numNames.value(i - 2));
    });
    WireCascadeModes(this, optVigHis, m_cascade, VigenteHistorico, cboYear);
    OnOptionChecked(this, optOrden, [this](int i) { optOrden_Click(i); });
    for (int i = 0; i < 3; ++i) {
        connect(chkPDO[i], &QCheckBox::toggled, this, [this, i] { chkPDO_Click(i); });
        connect(cmdValorPDO[i], &QPushButton::clicked, this, [this, i] { cmdValorPDO_Click(i); });
        connect(lstPDO[i], &QListWidget::itemChanged, this, [this, i](QListWidgetItem *item) { lstPDO_ItemCheck(i, item); });
    }
    // A user tick recounts the optional fields and marks defaults changed; fills done under
    // m_bFillingLists are ignored.
    connect(lstCampOps, &QListWidget::itemChanged, this, [this] {
        if (m_bFillingLists)
            return;
        ShowTickedCount(lblCampOps, lstCampOps);
        m_bDefaultsChanged = true;
    });
    ToggleOnItemClick(lstCampOps);
    // The combination list reacts to mouse releases only (arrow keys select nothing);
    // the column list to every change of its row, as a click.
    lstCombinas->viewport()->installEventFilter(this);
    // The filter handles their focus-in, which clears the list selection (see eventFilter).
    for (QLineEdit *e : {txtDscCombina, txtDscColumna}) {
        e->installEventFilter(this);
        SelectAllOnEntry(e);
    }
    // Any row change, including one set in code, selects the column; ListColumns blocks it while
    // refilling.
    connect(lstColumnas, &QListWidget::currentRowChanged, this, [this] { lstColumnas_Click(); });
    connect(lstColumnas, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        lstColumnas->setCurrentItem(item);
        lstColumnas_DblClick();
    });
    connect(txtNumColumna, &QLineEdit::textChanged, this, [this] { txtNumColumna_Change(); });
    connect(cmdUpdateCombina, &QPushButton::clicked, this, [this] { cmdUpdateCombina_Click(); });
    connect(cmdDelCombina, &QPushButton::clicked, this, [this] { cmdDelCombina_Click(); });
    connect(cmdUpdateColumna, &QPushButton::clicked, this, [this] { cmdUpdateColumna_Click(); });
    connect(cmdDelColumna, &QPushButton::clicked, this, [this] { cmdDelColumna_Click(); });
    // textEdited fires only on user typing, not on setText, so the upper-casing does not loop; the
    // cursor is restored because setText moves it to the end.
    for (QLineEdit *e : {txtDscCombina, txtDscColumna})
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString &text) {
            const int at = e->cursorPosition();
            e->setText(text.toUpper());
            e->setCursorPosition(at);
            EnableCombinationButtons();
        });

    // Load: only a mode whose value is 1 is the combined one.
    m_bCombined = gRepMode.trimmed().toInt() == 1;
    ShowReportCompany(fraRep_309, kFrameTitle309 + (m_bCombined ? QStringLiteral("Combinado ") : QString()), lblCompany);
    // Lets the window paint its title before the first activation does its loading.
    DoEvents();
}

// Runs the loading once the window opens; the order matters, as noted below.
void frmRep_309::firstActivate()
{
    OpenReportWindow(this, [this] {
        fraCombinado->setVisible(m_bCombined);
        fraPDO->setVisible(!m_bCombined);
        FillTipPrestCombo(cboTipPrest);
        m_cascade->load();
        m_ranges->clear();
        optVigHis[1]->setChecked(true);
        optOrden[0]->setChecked(true);
        optOrden_Click(0);
        FillDepartmentRange(cboDep, lblRangoDep[1], m_departments);
        // Field names must be loaded before FillOptionalFields, whose catalogue texts come from
        // them.
        LoadCENFieldNames(m_texNames, true);
        FillCENCombo(cboCENNum, m_numNames);
        cboCENNum->setCurrentIndex(0);
        ShowExtraFieldName(cboCENNum, lblCENDsc, m_numNames);
        m_cascade->selectDefaultType();
        for (int i = 0; i < 3; ++i)
            cmdValorPDO[i]->setText(kMarker + QStringLiteral(" Valor"));
        // LoadDefaults fills the concept lists and writes a blank defaults file when none can be
        // read, so FillOptionalFields reads a file that exists.
        LoadDefaults();
        FillOptionalFields();
        // The combined layout is set up after LoadDefaults so the concept items it retexts already
        // exist.
        if (m_bCombined) {
            combinations::Store().ensureTable();
            SetUpCombinedLayout();
            ListCombinations();
            SelectCombination(-1);
        }
        // Whether table nom10043 exists, checked once here for later use.
        m_bHaveStampTable = TableExists(QStringLiteral("dbo"), QStringLiteral("nom10043"));
        // The extraordinary period type: its periods do not count as first or last period worked.
        m_extraTipPer = 0;
        // Scans types in id order and stops at the first whose name contains "PERIODO
        // EXTRAORDINARIO"; 0 means there is none.
        sql::Recordset types = gCnn.OpenRecordset(
            QStringLiteral("SELECT idtipoperiodo,ISNULL(nombretipoperiodo,'') FROM dbo.nom10023 ORDER BY idtipoperiodo"));
        for (; !types.Eof() && m_extraTipPer == 0; types.MoveNext())
            if (types.Fields(1).text().toUpper().contains(QStringLiteral("PERIODO EXTRAORDINARIO")))
                m_extraTipPer = types.Fields(0).toInt();
    });
}

// Only the last order option, grouping by extra numeric field, shows the extra-field frame.
void frmRep_309::optOrden_Click(int index) { fraCEN->setVisible(index == 5); }

// The report can run only with at least one period range and something to report.
void frmRep_309::EnableReportButton()
{
    bool concepts = false;
    if (m_bCombined) {
        // Combined mode needs a selected combination (columns frame shown) with at least one
        // column.
        concepts = !fraColumnas->isHidden() && lstColumnas->count() > 0;
    } else {
        // Ordinary mode needs at least one ticked concept in any of the three lists; the loops
        // stop at the first.
        for (int i = 0; i < 3 && !concepts; ++i)
            for (int r = 0; r < lstPDO[i]->count() && !concepts; ++r)
                concepts = lstPDO[i]->item(r)->checkState() == Qt::Checked;
    }
    cmdDoReport->setEnabled(!m_ranges->isEmpty() && concepts);
}

// ---------------------------------------------------------------- concept lists

void frmRep_309::ShowConceptCounts()
{
    for (int i = 0; i < 3; ++i)
        ShowTickedCount(lblPDO[i], lstPDO[i]);
}

// Ticks or unticks every concept of one list under m_bFillingLists, so the per-item handler does
// not run once per row; counts and the button are refreshed once afterwards.
void frmRep_309::chkPDO_Click(int index)
{
    const Qt::CheckState state = chkPDO[index]->isChecked() ? Qt::Checked : Qt::Unchecked;
    m_bFillingLists = true;
    for (int r = 0; r < lstPDO[index]->count(); ++r)
        lstPDO[index]->item(r)->setCheckState(state);
    m_bFillingLists = false;
    ShowConceptCounts();
    m_bDefaultsChanged = true;
    EnableReportButton();
}

// Toggles the quantity mark of the current concept and redraws its text; combined mode has no
// marks.
void frmRep_309::cmdValorPDO_Click(int index)
{
    QListWidgetItem *item = lstPDO[index]->currentItem();
    if (!item || m_bCombined)
        return;
    // Redrawing the text raises itemChanged, which the guard turns into a no-op.
    m_bFillingLists = true;
    item->setData(kQuantityRole, !item->data(kQuantityRole).toBool());
    setConceptText(item, false);
    m_bFillingLists = false;
    m_bDefaultsChanged = true;
}

// A user tick on a concept: in ordinary mode it only updates counts, defaults and the button; in
// combined mode it rewrites the selected column's concept list in the store.
void frmRep_309::lstPDO_ItemCheck(int index, QListWidgetItem *item)
{
    if (m_bFillingLists || !item)
        return;
    if (!m_bCombined) {
        ShowConceptCounts();
        m_bDefaultsChanged = true;
        EnableReportButton();
        return;
    }
    // Combined mode: the selected column's concepts, stored at once.
    const int combination = selectedCombination();
    const int row = lstColumnas->currentRow();
    if (combination <= 0 || row < 0)
        return;
    // Column items carry number in UserRole, type in UserRole + 1 and the stored key list in
    // UserRole + 2, as set by ListColumns.
    const QString type = lstColumnas->item(row)->data(Qt::UserRole + 1).toString();
    const int column = lstColumnas->item(row)->data(Qt::UserRole).toInt();
    // A concept in two columns would be summed twice into the totals and the net.
    if (item->checkState() == Qt::Checked) {
        const int number = item->data(kNumberRole).toInt();
        // Only columns of the same type as the selected one are checked for the concept.
        for (int r = 0; r < lstColumnas->count(); ++r) {
            const QListWidgetItem *other = lstColumnas->item(r);
            if (r == row || other->data(Qt::UserRole + 1).toString() != type
                || !combinations::ConceptNumbers(other->data(Qt::UserRole + 2).toString()).contains(number))
                continue;
            MsgBox(QStringLiteral("El Concepto ") + QString::number(number) + QLatin1Char(' ')
                       + item->data(kDescriptionRole).toString() + QStringLiteral(" ya está en la Columna ")
                       + other->text(),
                   vbExclamation, QStringLiteral("Concepto Repetido"));
            // The untick happens under the guard so it is not itself stored.
            m_bFillingLists = true;
            item->setCheckState(Qt::Unchecked);
            m_bFillingLists = false;
            return;
        }
    }
    // The whole ticked list is rebuilt from the visible list, so the stored keys always match what
    // is shown.
    QList<int> numbers;
    for (int r = 0; r < lstPDO[index]->count(); ++r)
        if (lstPDO[index]->item(r)->checkState() == Qt::Checked)
            numbers << lstPDO[index]->item(r)->data(kNumberRole).toInt();
    // Refused when the new tick goes past the column limit; the tick is undone and nothing is
    // written.
    if (numbers.size() > kMaxColumnConcepts) {
        MsgBox(QStringLiteral("Una Columna admite a lo más ") + QString::number(kMaxColumnConcepts) + QStringLiteral(" Conceptos"),
               vbExclamation, QStringLiteral("Columna Llena"));
        m_bFillingLists = true;
        item->setCheckState(Qt::Unchecked);
        m_bFillingLists = false;
        return;
    }
    // Stored at once, then cached on the column item so later duplicate checks and reselection see
    // it without rereading the store.
    const QString keys = LayoutStore::KeyList(numbers);
    combinations::Store().writeConcepts(combination, column, type, keys);
    lstColumnas->item(row)->setData(Qt::UserRole + 2, keys);
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    lblNumConceps->setText(texts.join(QLatin1Char(',')));
    ShowConceptCounts();
}

// ---------------------------------------------------------------- defaults files

QString frmRep_309::defaultsPath() const { return AppFile(defaultsFileName()); }

// Ordinary and combined modes keep separate defaults files, because their line layouts differ.
QString frmRep_309::defaultsFileName() const
{
    return m_bCombined ? QStringLiteral("Defs_309_2.Key") : QStringLiteral("Defs_309.Key");
}

// Rebuilds the three concept lists from nom10004 and applies saved ticks and quantity marks in
// ordinary mode.
void frmRep_309::LoadDefaults()
{
    for (int i = 0; i < 3; ++i)
        lstPDO[i]->clear();
    const QString path = defaultsPath();
    files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 4);
    if (!read.ok) {
        // A missing or unreadable file is replaced with blank lines of the mode's layout, so
        // nothing is preselected.
        files::writeLines(path, m_bCombined ? QStringList{QString()} : QStringList(4, QString()));
        read.lines.clear();
    }
    QString chosen[3], quantity[3];
    if (!m_bCombined)
        for (int t = 0; t < 3 && t < read.lines.size(); ++t) {
            const QString line = read.lines[t].trimmed();
            // Each line is "chosen\\quantity"; e.g. "0012,0045,\\0045," gives chosen "0012,0045,"
            // and quantity "0045,"; with no separator all is chosen.
            const int cut = line.indexOf(QStringLiteral("\\\\"));
            chosen[t] = cut < 0 ? line : line.left(cut);
            quantity[t] = cut < 0 ? QString() : line.mid(cut + 2);
        }
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(idconcepto,0) AS IdConcep,ISNULL(numeroconcepto,'') AS NumConcep,ISNULL(RTRIM(tipoconcepto),'') AS TipConep,"
                       "ISNULL(descripcion,'') AS DscConcep,ISNULL(leyendavalor,'') AS LeyValor FROM dbo.nom10004 WHERE tipoconcepto IN ('P','D','O') ORDER BY numeroconcepto,idconcepto"));
    m_bFillingLists = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 id = rs.Fields(0).toInt();
        const int number = int(rs.Fields(1).toInt());
        // The first letter of the type selects the list: P 0, D 1, O 2; other letters give -1.
        const int list = int(QStringLiteral("PDO").indexOf(rs.Fields(2).text().trimmed().left(1)));
        // An empty type is rejected explicitly, because indexOf of an empty string returns 0 and
        // would put the row in the perceptions list.
        if (id <= 0 || number <= 0 || list < 0 || rs.Fields(2).text().trimmed().isEmpty())
            continue;
        QString legend = rs.Fields(4).text().trimmed();
        // Concepts with no legend get "Valor", which the marked text and the tooltip show.
        if (legend.isEmpty())
            legend = QStringLiteral("Valor");
        auto *item = new QListWidgetItem;
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(kNumberRole, number);
        item->setData(kIdRole, id);
        item->setData(kDescriptionRole, rs.Fields(3).text().trimmed());
        item->setData(kLegendRole, legend);
        // In combined mode every concept starts unticked and unmarked; column selection sets the
        // ticks.
        item->setData(kQuantityRole, !m_bCombined && quantity[list].contains(token(number)));
        item->setCheckState(!m_bCombined && chosen[list].contains(token(number)) ? Qt::Checked : Qt::Unchecked);
        lstPDO[list]->addItem(item);
        setConceptText(item, m_bCombined);
    }
    m_bFillingLists = false;
    ShowConceptCounts();
}

// Builds the optional-field list and ticks it from the flags line of the defaults file.
void frmRep_309::FillOptionalFields()
{
    const files::ReadResult read = files::readLines(defaultsPath(), files::Encoding::Cp1252, 4);
    const int flagsLine = m_bCombined ? 0 : 3;
    const QString flags =
        read.lines.value(flagsLine).trimmed().leftJustified(kOptionalCount, QLatin1Char('0'), true);
    m_bFillingLists = true;
    lstCampOps->clear();
    const QStringList items = optionalCatalogue(m_texNames, m_numNames);
    for (int k = 0; k < items.size(); ++k) {
        auto *item = new QListWidgetItem(items[k], lstCampOps);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(flags.at(k) == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
    }
    m_bFillingLists = false;
    ShowTickedCount(lblCampOps, lstCampOps);
}

// Writes the defaults in the layout LoadDefaults and FillOptionalFields read, one character per
// optional item.
bool frmRep_309::SaveDefaults()
{
    QStringList lines;
    if (!m_bCombined)
        for (int t = 0; t < 3; ++t) {
            QString chosen, quantity;
            for (int r = 0; r < lstPDO[t]->count(); ++r) {
                const QListWidgetItem *item = lstPDO[t]->item(r);
                const int number = item->data(kNumberRole).toInt();
                if (item->checkState() == Qt::Checked)
                    chosen += token(number);
                if (item->data(kQuantityRole).toBool())
                    quantity += token(number);
            }
            // The two key lists are joined by the same two-backslash separator that LoadDefaults
            // splits on.
            lines << chosen + QStringLiteral("\\\\") + quantity;
        }
    QString flags;
    for (int r = 0; r < lstCampOps->count(); ++r)
        flags += lstCampOps->item(r)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    lines << flags;
    // On a failed write the changed flag stays set and false is returned.
    if (!WriteWindowDefaults(defaultsFileName(), lines, fraRep_309->title()))
        return false;
    m_bDefaultsChanged = false;
    return true;
}

// ---------------------------------------------------------------- combination editor

void frmRep_309::SetUpCombinedLayout()
{
    // The concept lists and the amount box move into the columns frame; one list shows at a time.
    for (int i = 0; i < 3; ++i) {
        // Both the caption and the list of each type get the same slot; SelectColumn shows only
        // the one matching the column type.
        lblPDO[i]->setParent(fraColumnas);
        lblPDO[i]->setGeometry(tw(120, 3150, 5100, 260));
        lstPDO[i]->setParent(fraColumnas);
        lstPDO[i]->setGeometry(tw(120, 3420, 5120, 2050));
        for (int r = 0; r < lstPDO[i]->count(); ++r)
            setConceptText(lstPDO[i]->item(r), true);
        lblPDO[i]->setVisible(false);
        lstPDO[i]->setVisible(false);
    }
    chkSoloConcepImpte->setParent(fraColumnas);
    chkSoloConcepImpte->setGeometry(tw(120, 5550, 5100, 330));
    chkSoloConcepImpte->setText(QStringLiteral("Solo Columnas con Importe"));
    chkSoloConcepImpte->setVisible(true);
    optPDO[0]->setChecked(true);
    // Hidden until a combination is selected, which also keeps selectedCombination at 0.
    fraColumnas->setVisible(false);
    EnableCombinationButtons();
}

// The combination number is read back from the selection label, e.g. "0003  NOMINA" gives 3; 0
// while no combination is selected.
int frmRep_309::selectedCombination() const
{
    return fraColumnas->isHidden() ? 0 : lblCombinaSel->text().left(4).toInt();
}

// Update buttons need a non-blank name; delete buttons need a current row.
void frmRep_309::EnableCombinationButtons()
{
    cmdUpdateCombina->setEnabled(!txtDscCombina->text().trimmed().isEmpty());
    cmdDelCombina->setEnabled(lstCombinas->currentRow() >= 0);
    cmdUpdateColumna->setEnabled(!txtDscColumna->text().trimmed().isEmpty());
    cmdDelColumna->setEnabled(lstColumnas->currentRow() >= 0);
}

// Lists each combination as its four-digit number, two blanks and the name, e.g. "0003  NOMINA",
// with the number also in UserRole.
void frmRep_309::ListCombinations()
{
    const QSignalBlocker blocker(lstCombinas);
    lstCombinas->clear();
    for (const combinations::Entry &c : combinations::Store().layouts()) {
        auto *item = new QListWidgetItem(QStringLiteral("%1").arg(c.number, 4, 10, QLatin1Char('0')) + QStringLiteral("  ") + c.text,
                                         lstCombinas);
        item->setData(Qt::UserRole, c.number);
    }
    // Left with no current row; a selection is made only by a click, which SelectCombination
    // handles.
    lstCombinas->setCurrentRow(-1);
}

bool frmRep_309::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstCombinas->viewport()) {
        // A double click is followed by a release that must not select again
        // (selecting empties the name the double click loaded).
        if (event->type() == QEvent::MouseButtonPress) {
            // Each new press clears the flag, so a plain click after a double click selects again.
            m_bCombinaDblClicked = false;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            m_bCombinaDblClicked = true;
            // The item under the pointer, highlighted without selecting it.
            if (QListWidgetItem *item = lstCombinas->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                const QSignalBlocker blocker(lstCombinas);
                lstCombinas->setCurrentItem(item);
            }
            // Loads the combination into the rename boxes without showing its columns.
            lstCombinas_DblClick();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (!m_bCombinaDblClicked)
                lstCombinas_Click();
            m_bCombinaDblClicked = false;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == txtDscCombina) {
            // Unhighlighted only: the selected combination stays.
            const QSignalBlocker blocker(lstCombinas);
            lstCombinas->setCurrentRow(-1);
        } else if (watched == txtDscColumna) {
            // That row change reaches lstColumnas_Click and SelectColumn(-1), which hides the
            // concept lists but keeps the edit boxes, so a double-clicked title can be edited.
            lstColumnas->setCurrentRow(-1);   // reported as a click: no column selected
        }
    }
    // The event is never consumed here; it goes on to the base filter.
    return Form::eventFilter(watched, event);
}

void frmRep_309::lstCombinas_Click() { SelectCombination(lstCombinas->currentRow()); }

// Copies number and name from the item text: the first four characters are the number and the name
// starts after the two blanks at position 6.
void frmRep_309::lstCombinas_DblClick()
{
    const QListWidgetItem *item = lstCombinas->currentItem();
    if (!item || lstCombinas->currentRow() < 0)
        return;
    txtNumCombina->setText(item->text().left(4));
    txtDscCombina->setText(item->text().mid(6).trimmed());
    EnableCombinationButtons();
    txtDscCombina->setFocus(Qt::OtherFocusReason);
}

// Row -1 clears the selection and hides the columns frame; another row shows its columns. Either
// way the column boxes are cleared and the column list is rebuilt.
void frmRep_309::SelectCombination(int row)
{
    if (row < 0) {
        lblCombinaSel->clear();
        fraColumnas->setVisible(false);
    } else {
        // A rename in progress is dropped.
        txtNumCombina->clear();
        txtDscCombina->clear();
        lblCombinaSel->setText(lstCombinas->item(row)->text());
        fraColumnas->setVisible(true);
    }
    txtNumColumna->clear();
    txtDscColumna->clear();
    ListColumns(-1);
    EnableCombinationButtons();
}

// Refills the column list of the selected combination and selects selectRow when it exists.
void frmRep_309::ListColumns(int selectRow)
{
    {
        const QSignalBlocker blocker(lstColumnas);
        lstColumnas->clear();
        if (!fraColumnas->isHidden())
            for (const combinations::Entry &c : combinations::Store().columns(selectedCombination())) {
                // Text layout "NNN  T  title", e.g. "002  D  ISR": number at 0-2, type at 5 and
                // title from 8, which lstColumnas_DblClick relies on.
                auto *item = new QListWidgetItem(QStringLiteral("%1").arg(c.number, 3, 10, QLatin1Char('0'))
                                                     + QStringLiteral("  ") + c.type + QStringLiteral("  ") + c.text,
                                                 lstColumnas);
                item->setData(Qt::UserRole, c.number);
                item->setData(Qt::UserRole + 1, c.type);
                item->setData(Qt::UserRole + 2, c.concepts);
            }
        // Set with signals blocked, so SelectColumn is called once below rather than per row
        // change.
        lstColumnas->setCurrentRow(selectRow < lstColumnas->count() ? selectRow : -1);
    }
    // Caption shows the count, e.g. "Columnas <3>".
    lblColumnas->setText(QStringLiteral("Columnas <") + QString::number(lstColumnas->count()) + QLatin1Char('>'));
    SelectColumn(lstColumnas->currentRow());
    EnableReportButton();
}

void frmRep_309::lstColumnas_Click() { SelectColumn(lstColumnas->currentRow()); }

// Loads a column into the retitle boxes, reading number, type and title at fixed positions of its
// text.
void frmRep_309::lstColumnas_DblClick()
{
    const QListWidgetItem *item = lstColumnas->currentItem();
    if (!item || lstColumnas->currentRow() < 0)
        return;
    const QString text = item->text();
    // An unrecognised type character falls back to perceptions.
    const int type = qMax(0, int(QStringLiteral("PDO").indexOf(text.mid(5, 1))));
    optPDO[type]->setChecked(true);
    txtNumColumna->setText(text.left(3));
    txtDscColumna->setText(text.mid(8));
    EnableCombinationButtons();
    // Its focus unselects the column.
    txtDscColumna->setFocus(Qt::OtherFocusReason);
}

// A filled number retitles that column: its type is shown alone and locked.
void frmRep_309::txtNumColumna_Change()
{
    const bool empty = txtNumColumna->text().trimmed().isEmpty();
    for (int i = 0; i < 3; ++i) {
        optPDO[i]->setEnabled(empty);
        optPDO[i]->setVisible(empty || optPDO[i]->isChecked());
    }
}

// Shows the concept list of the column's type with its stored concepts ticked, or hides all three
// lists for row -1.
void frmRep_309::SelectColumn(int row)
{
    // Selecting a real column drops a retitle in progress; row -1 keeps the boxes, since focusing
    // the title box reaches here.
    if (row >= 0) {
        txtNumColumna->clear();
        txtDscColumna->clear();
    }
    const QString type = row >= 0 ? lstColumnas->item(row)->data(Qt::UserRole + 1).toString() : QString();
    // A type that is not exactly one of P, D, O gives -1 and hides every list.
    const int list = type.size() == 1 ? int(QStringLiteral("PDO").indexOf(type)) : -1;
    lblColumnaSel->setText(row >= 0 ? lstColumnas->item(row)->text() : QString());
    const QList<int> numbers = row >= 0 ? combinations::ConceptNumbers(lstColumnas->item(row)->data(Qt::UserRole + 2).toString())
                                        : QList<int>();
    QStringList texts;
    // Ticks are set under the guard so lstPDO_ItemCheck does not write them back to the store;
    // lists of other types are all unticked.
    m_bFillingLists = true;
    for (int i = 0; i < 3; ++i) {
        lblPDO[i]->setVisible(i == list);
        lstPDO[i]->setVisible(i == list);
        for (int r = 0; r < lstPDO[i]->count(); ++r) {
            QListWidgetItem *item = lstPDO[i]->item(r);
            const bool on = i == list && numbers.contains(item->data(kNumberRole).toInt());
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_bFillingLists = false;
    for (int n : numbers)
        texts << QString::number(n);
    lblNumConceps->setText(texts.join(QLatin1Char(',')));
    if (list >= 0)
        optPDO[list]->setChecked(true);
    ShowConceptCounts();
    EnableCombinationButtons();
}

// Adds a combination, or renames the one whose number the double click loaded.
void frmRep_309::cmdUpdateCombina_Click()
{
    const QString name = txtDscCombina->text().trimmed().toUpper();
    if (name.isEmpty())
        return;
    int number = txtNumCombina->text().toInt();
    if (number > 0)
        combinations::Store().rename(number, 0, QString(), name);
    else
        number = combinations::Store().addLayout(name);
    txtNumCombina->clear();
    txtDscCombina->clear();
    ListCombinations();
    // The selected combination stays selected; renamed, the run's title takes the new name.
    if (number == selectedCombination())
        for (int r = 0; r < lstCombinas->count(); ++r)
            if (lstCombinas->item(r)->data(Qt::UserRole).toInt() == number)
                lblCombinaSel->setText(lstCombinas->item(r)->text());
    // ListCombinations left no current row, so the delete button turns off.
    EnableCombinationButtons();
    txtDscCombina->setFocus(Qt::OtherFocusReason);
}

// Deletes the highlighted combination after a yes answer, then clears the selection, whichever
// combination was selected.
void frmRep_309::cmdDelCombina_Click()
{
    const int row = lstCombinas->currentRow();
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("¿ Desea Eliminar la Combinación ") + lstCombinas->item(row)->text().trimmed() + QStringLiteral(" ?"),
               vbYesNo | vbQuestion, QStringLiteral("Eliminar Combinación"))
        != vbYes)
        return;
    combinations::Store().deleteLayout(lstCombinas->item(row)->data(Qt::UserRole).toInt());
    ListCombinations();
    SelectCombination(-1);
    txtNumCombina->clear();
    txtDscCombina->clear();
    EnableCombinationButtons();
    txtDscCombina->setFocus(Qt::OtherFocusReason);
}

// Adds a column of the checked type to the selected combination, or retitles the column whose
// number was loaded.
void frmRep_309::cmdUpdateColumna_Click()
{
    const int combination = selectedCombination();
    const QString title = txtDscColumna->text().trimmed().toUpper();
    if (combination <= 0 || title.isEmpty())
        return;
    // Retitling keeps the column's type: its option is the only one shown.
    const QString type = QStringLiteral("PDO").at(optPDO[1]->isChecked() ? 1 : optPDO[2]->isChecked() ? 2 : 0);
    const int column = txtNumColumna->text().toInt();
    if (column > 0)
        combinations::Store().rename(combination, column, type, title);
    else
        combinations::Store().addColumn(combination, type, title);
    txtNumColumna->clear();
    txtDscColumna->clear();
    // The list is rebuilt with no selection, which hides the concept lists until a column is
    // chosen.
    ListColumns(-1);
    txtDscColumna->setFocus(Qt::OtherFocusReason);
}

void frmRep_309::cmdDelColumna_Click()
{
    const int row = lstColumnas->currentRow();
    if (row < 0)
        return;
    // The store is given the combination, the column number and the column type together.
    combinations::Store().deleteColumn(selectedCombination(), lstColumnas->item(row)->data(Qt::UserRole).toInt(),
                               lstColumnas->item(row)->data(Qt::UserRole + 1).toString());
    txtNumColumna->clear();
    txtDscColumna->clear();
    ListColumns(-1);
    txtDscColumna->setFocus(Qt::OtherFocusReason);
}
