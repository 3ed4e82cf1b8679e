/*
 * Drives the RFC validation window. On first activation it loads the saved defaults, fills the
 * department, order and status combos, builds the working table m_table, and shows its selected
 * rows in dgEmployee together with the global and selected counts. The three combos narrow
 * m_table's selection and refill the grid. The generate, import and spreadsheet buttons work on
 * that selection, with fraProcess standing in for the main frame while they run. Steps that may
 * throw go through RunStep, which restores the normal view and shows the failure. m_loading stops
 * combo changes from refreshing during the load, and m_defaultsChanged decides whether exit saves
 * the folder, department and order.
 */
#include "frmValidaRFC.h"

#include "SafeApplication.h"
#include "Controls.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "ProgramLog.h"
#include "ReportRun.h"
#include "ShellPictures.h"
#include "ShellDialogs.h"
#include "ShellServices.h"
#include "Twips.h"
#include "ValidaRfcList.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WriteFailure.h"
#include "XlGlobals.h"
#include "XlHandOver.h"
#include "frmTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using namespace validarfc;
using windowbuilding::label;
using windowbuilding::make;

namespace {

// Every message built here uses a carriage return plus line feed pair as its line break, including
// the panel texts and the folder error.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// Used twice: written into the instructions shown after a request file without the procedure 320
// option, and opened by the link label.
QString frmValidaRFC::SatPageAddress()
{
    return QStringLiteral("https://agsc.siat.sat.gob.mx/PTSC/ValidaRFC/index.jsf");
}

frmValidaRFC::frmValidaRFC(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmValidaRFC"));
    // All geometry is given in twips and passed through TwipsSize or TwipsRectPx. The window has a
    // fixed size, so none of these positions has to follow a resize.
    setFixedSize(TwipsSize(12600, 8400));

    fraValidaRFC = make<QGroupBox>(this, QStringLiteral("fraValidaRFC"), TwipsRectPx(120, 60, 12360, 7620));
    fraValidaRFC->setTitle(QStringLiteral(" Valida RFC "));
    // Everything below up to the totals is parented to the group box. SetRunningState hides it as
    // one unit, and ShowMessagePanel disables it as one unit.
    QWidget *f = fraValidaRFC;

    lblCompany = make<QLabel>(f, QStringLiteral("lblCompany"), TwipsRectPx(120, 240, 12000, 255));
    lblCompany->setText(gCompanyName);

    lblPath01 = make<QLabel>(f, QStringLiteral("lblPath01"), TwipsRectPx(120, 560, 5000, 255));
    lblPath01->setText(QStringLiteral("Ruta Archivos SAT (Para Enviar y Recibir)"));
    txtPath01 = make<QLineEdit>(f, QStringLiteral("txtPath01"), TwipsRectPx(120, 820, 5400, 315));
    // The folder starts read-only, so it normally changes only through the folder tree dialog. The
    // check box beside it unlocks typing.
    txtPath01->setReadOnly(true);
    SelectAllOnEntry(txtPath01);
    cmdTree01 = make<QPushButton>(f, QStringLiteral("cmdTree01"), TwipsRectPx(5580, 820, 420, 315));
    cmdTree01->setText(QStringLiteral("..."));
    chkNOReadOnly01 = make<QCheckBox>(f, QStringLiteral("chkNOReadOnly01"), TwipsRectPx(6060, 820, 300, 315));

    label(f, QString(), QStringLiteral("Departamento"), TwipsRectPx(120, 1220, 2400, 255));
    cboDepto = make<QComboBox>(f, QStringLiteral("cboDepto"), TwipsRectPx(120, 1480, 3500, 315));
    // Wide enough for the longest order, "Estatus -- Depto -- Nombre".
    label(f, QString(), QStringLiteral("Orden"), TwipsRectPx(3740, 1220, 2400, 255));
    cboOrder = make<QComboBox>(f, QStringLiteral("cboOrder"), TwipsRectPx(3740, 1480, 2900, 315));
    label(f, QString(), QStringLiteral("Estatus"), TwipsRectPx(6760, 1220, 1600, 255));
    cboStatus = make<QComboBox>(f, QStringLiteral("cboStatus"), TwipsRectPx(6760, 1480, 1800, 315));

    label(f, QString(), QStringLiteral("Exportar Archivo para SAT"), TwipsRectPx(120, 1900, 2800, 255));
    cmdFileToSAT = make<QPushButton>(f, QStringLiteral("cmdFileToSAT"), TwipsRectPx(120, 2160, 1200, 360));
    cmdFileToSAT->setText(QStringLiteral("Generar"));
    chkTram320 = make<QCheckBox>(f, QStringLiteral("chkTram320"), TwipsRectPx(1440, 2160, 2000, 360));
    chkTram320->setText(QStringLiteral("Para Trámite 320"));
    chkTram320->setToolTip(QStringLiteral("Para Solicitud de datos en el RFC de asalariados"));
    // The plain text is replaced by an anchor at the end of the constructor, because linkActivated
    // only fires for rich-text links.
    lblLinkSAT = make<QLabel>(f, QStringLiteral("lblLinkSAT"), TwipsRectPx(3560, 2160, 1200, 360));
    lblLinkSAT->setText(QStringLiteral("Link SAT"));
    lblLinkSAT->setCursor(Qt::PointingHandCursor);

    label(f, QString(), QStringLiteral("Importar Archivo del SAT"), TwipsRectPx(5000, 1900, 2800, 255));
    lblFileToLoad = make<QLabel>(f, QStringLiteral("lblFileToLoad"), TwipsRectPx(5000, 2160, 4000, 255));
    lblFileToLoad->setText(QStringLiteral("Archivo del SAT  (RESPUESTA_SAT_RFC.txt)"));
    txtFileToLoad = make<QLineEdit>(f, QStringLiteral("txtFileToLoad"), TwipsRectPx(5000, 2420, 5200, 315));
    txtFileToLoad->setReadOnly(true);
    cmdFindFileToLoad = make<QPushButton>(f, QStringLiteral("cmdFindFileToLoad"), TwipsRectPx(10260, 2420, 420, 315));
    cmdFindFileToLoad->setText(QStringLiteral("..."));
    cmdImportFile = make<QPushButton>(f, QStringLiteral("cmdImportFile"), TwipsRectPx(10740, 2420, 1200, 315));
    cmdImportFile->setText(QStringLiteral("Importar"));
    cmdExcel = make<QPushButton>(f, QStringLiteral("cmdExcel"), TwipsRectPx(10740, 1480, 1200, 315));
    cmdExcel->setText(QStringLiteral("Excel"));

    dgEmployee = make<QTableWidget>(f, QStringLiteral("dgEmployee"), TwipsRectPx(120, 2880, 12120, 3600));
    // The seven columns match, in order, the seven fields that RefreshGrid reads from the working
    // table.
    dgEmployee->setColumnCount(7);
    dgEmployee->setHorizontalHeaderLabels({QStringLiteral("Estatus"), QStringLiteral("Fecha y Hora"), QStringLiteral("RFC"),
                                           QStringLiteral("Depto"), QStringLiteral("Nombre"), QStringLiteral("CP"),
                                           QStringLiteral("Comentarios")});
    dgEmployee->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Neither columns nor rows can be resized by the user.
    dgEmployee->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dgEmployee->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each column as wide as what it shows (set after each filling); the
    // comments take the rest. A name stays on its one line.
    dgEmployee->horizontalHeader()->setStretchLastSection(true);
    dgEmployee->setWordWrap(false);

    // The four values are indexed by status: not validated, OK, with error, total. ShowCounts
    // writes counts[i] into label i, and UpdateButtons reads index 3 as the total of the
    // selection.
    const QStringList countTitles = {QStringLiteral("Sin Validar"), QStringLiteral("OK"), QStringLiteral("Con Error"),
                                     QStringLiteral("Total")};
    const QStringList globalNames = {QStringLiteral("lblSinValGlobalValue"), QStringLiteral("lblOKGlobalValue"),
                                     QStringLiteral("lblErrGlobalValue"), QStringLiteral("lblTotGlobalValue")};
    const QStringList selNames = {QStringLiteral("lblSinValSelValue"), QStringLiteral("lblOKSelValue"),
                                  QStringLiteral("lblErrSelValue"), QStringLiteral("lblTotSelValue")};
    auto *fraGlobal = make<QGroupBox>(f, QStringLiteral("fraGlobalTots"), TwipsRectPx(120, 6540, 5400, 960));
    fraGlobal->setTitle(QStringLiteral("Global"));
    auto *fraSel = make<QGroupBox>(f, QStringLiteral("fraSelTots"), TwipsRectPx(5640, 6540, 5400, 960));
    fraSel->setTitle(QStringLiteral("Seleccionados"));
    // Each column is 1320 twips apart. For example, the third value label (i = 2) starts at 120 +
    // 2*1320 = 2760 twips inside its frame.
    for (int i = 0; i < 4; ++i) {
        label(fraGlobal, QString(), countTitles[i], TwipsRectPx(120 + i * 1320, 240, 1200, 255));
        label(fraSel, QString(), countTitles[i], TwipsRectPx(120 + i * 1320, 240, 1200, 255));
        auto *g = make<QLabel>(fraGlobal, globalNames[i], TwipsRectPx(120 + i * 1320, 540, 1200, 255));
        lblGlobalValue << g;
        auto *s = make<QLabel>(fraSel, selNames[i], TwipsRectPx(120 + i * 1320, 540, 1200, 255));
        lblSelValue << s;
    }

    // The progress frame is a child of the window, not of the group box, so it stays visible while
    // SetRunningState hides the main frame.
    fraProcess = make<QFrame>(this, QStringLiteral("fraProcess"), TwipsRectPx(2400, 2400, 7800, 2400));
    fraProcess->setFrameShape(QFrame::Box);
    fraProcess->hide();
    lblProcess = make<QLabel>(fraProcess, QStringLiteral("lblProcess"), TwipsRectPx(240, 240, 7300, 300));
    lblProgress = make<QLabel>(fraProcess, QStringLiteral("lblProgress"), TwipsRectPx(240, 700, 7300, 300));
    prgProgress = make<QProgressBar>(fraProcess, QStringLiteral("prgProgress"), TwipsRectPx(240, 1140, 7300, 300));
    cmdAbortar = make<QPushButton>(fraProcess, QStringLiteral("cmdAbortar"), TwipsRectPx(3300, 1700, 1200, 420));
    cmdAbortar->setText(QStringLiteral("Abortar"));

    // The message frame also sits on the window. Its filled background keeps the controls
    // underneath from showing through while it is raised.
    fraBitaco = make<QFrame>(this, QStringLiteral("fraBitaco"), TwipsRectPx(1800, 900, 9000, 6000));
    fraBitaco->setFrameShape(QFrame::Box);
    fraBitaco->setAutoFillBackground(true);
    fraBitaco->hide();
    lblEncBitaco = make<QLabel>(fraBitaco, QStringLiteral("lblEncBitaco"), TwipsRectPx(120, 120, 8700, 300));
    txtBitaco = make<QPlainTextEdit>(fraBitaco, QStringLiteral("txtBitaco"), TwipsRectPx(120, 480, 8700, 4800));
    txtBitaco->setReadOnly(true);
    txtBitaco->setStyleSheet(QStringLiteral("color: #004040;"));
    cmdBitacoOK = make<QPushButton>(fraBitaco, QStringLiteral("cmdBitacoOK"), TwipsRectPx(3900, 5400, 1200, 420));
    cmdBitacoOK->setText(QStringLiteral("OK"));

    cmdExitValidaRFC = make<QPushButton>(this, QStringLiteral("cmdExitValidaRFC"), TwipsRectPx(11160, 7800, 1200, 420));
    cmdExitValidaRFC->setText(QStringLiteral("Salir"));

    // These combos are connected before loadInitialInfo fills them. Its setCurrentIndex calls
    // therefore reach ChoiceClicked, which only records the index while m_loading is set.
    connect(cboDepto, &QComboBox::currentIndexChanged, this, [this] { cboDepto_Click(); });
    connect(cboOrder, &QComboBox::currentIndexChanged, this, [this] { cboOrder_Click(); });
    connect(cboStatus, &QComboBox::currentIndexChanged, this, [this] { cboStatus_Click(); });
    // Any text change marks the defaults dirty. m_folder follows the text directly only while the
    // box is read-only, which is the case when the text is set by code. Typed text waits for
    // editingFinished.
    connect(txtPath01, &QLineEdit::textChanged, this, [this] {
        m_defaultsChanged = true;
        if (txtPath01->isReadOnly())
            m_folder = txtPath01->text();
    });
    // Trims the typed folder and writes it back only when trimming changed it. Example: "  D:\Sat
    // " is stored and shown as "D:\Sat".
    connect(txtPath01, &QLineEdit::editingFinished, this, [this] {
        m_folder = txtPath01->text().trimmed();
        if (txtPath01->text() != m_folder)
            txtPath01->setText(m_folder);
    });
    connect(chkNOReadOnly01, &QCheckBox::toggled, this, [this](bool on) {
        // Unticking locks the box again but keeps whatever folder was last stored.
        txtPath01->setReadOnly(!on);
        if (on)
            txtPath01->setFocus();
    });
    // The import button depends on a file being chosen, so every change to the file box, including
    // clearing it, re-evaluates the buttons.
    connect(txtFileToLoad, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(cmdTree01, &QPushButton::clicked, this, [this] { cmdTree01_Click(); });
    connect(cmdFileToSAT, &QPushButton::clicked, this, [this] { cmdFileToSAT_Click(); });
    connect(cmdFindFileToLoad, &QPushButton::clicked, this, [this] { cmdFindFileToLoad_Click(); });
    connect(cmdImportFile, &QPushButton::clicked, this, [this] { cmdImportFile_Click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdBitacoOK, &QPushButton::clicked, this, [this] { cmdBitacoOK_Click(); });
    connect(cmdExitValidaRFC, &QPushButton::clicked, this, [this] { cmdExitValidaRFC_Click(); });
    // The href value is never read; any activation of the anchor opens the validation page.
    connect(lblLinkSAT, &QLabel::linkActivated, this, [this] { lblLinkSAT_Click(); });
    lblLinkSAT->setText(QStringLiteral("<a href=\"sat\">Link SAT</a>"));
}

// Only std::exception is caught. On success it returns at once and the caller continues its own
// cleanup. On failure it clears m_loading, hides the progress and busy views and recomputes the
// buttons, then shows the failure text plus the program log's note. Because it returns nothing,
// callers that must stop after a failure set a flag inside the step.
void frmValidaRFC::RunStep(const std::function<void()> &step)
{
    QString failure;
    try {
        step();
        return;
    } catch (const std::exception &e) {
        failure = RunFailureText(e);
    }
    m_loading = false;
    ShowProgress(false, QString(), true, false);
    SetRunningState(false);
    UpdateButtons();
    const QString title = QStringLiteral("E R R O R");
    ShowBitaco(this, failure + programlog::noteFailure(title, failure, QStringLiteral(" ")), title);
}

void frmValidaRFC::firstActivate()
{
    // The window is placed from its stored position before the load, so the progress panel appears
    // where the window will stay.
    PlaceForm(gPosValidaRFC, this, true, false);
    RunStep([this] { loadInitialInfo(); });
}

void frmValidaRFC::loadInitialInfo()
{
    SetRunningState(true);
    ShowProgress(true, QStringLiteral("Cargando 'Info Inicial'"), false, false);
    m_loading = true;
    const Defaults d = LoadDefaults();
    m_folder = d.folder;
    m_deptIndex = d.department;
    m_orderIndex = d.order;
    // The status choice is not part of the stored defaults and always starts at all statuses.
    m_statusIndex = 0;
    txtPath01->setText(m_folder);
    LoadDepartments();
    {
        SilentFill fill(cboOrder);
        cboOrder->addItems(OrderCaptions());
    }
    // A stored order outside the filled captions falls back to the first. For example, a saved 6
    // with five captions becomes 0.
    if (m_orderIndex < 0 || m_orderIndex >= cboOrder->count())
        m_orderIndex = 0;
    cboOrder->setCurrentIndex(m_orderIndex);
    {
        SilentFill fill(cboStatus);
        cboStatus->addItems({QStringLiteral("* TODOS *"), QStringLiteral("Sin Validar"), QStringLiteral("OK"),
                             QStringLiteral("Con Error")});
    }
    cboStatus->setCurrentIndex(0);
    m_table.Build();
    // ShowCounts(true) is only called here, so the Global labels keep these counts while the
    // window stays open.
    m_global = m_table.Counts(true);
    ShowCounts(true);
    // The false argument is needed because the loading progress panel is already up, and
    // RefreshGrid must not take it down halfway through.
    RefreshGrid(false);
    m_loading = false;
    ShowProgress(false, QString(), false, false);
    SetRunningState(false);
    // Setting the folder text above marked the defaults as changed. Resetting here means only user
    // changes cause a save on exit.
    m_defaultsChanged = false;
    UpdateButtons();
    dgEmployee->setFocus();
    DoEvents();
}

// m_departmentIds runs parallel to the combo items. Index 0 means all (-1), index 1 means
// unclassified (id 0), and each later index holds that department's id. A department numbered 7
// shows as "007  " followed by its description, and a null description shows as the placeholder
// text.
void frmValidaRFC::LoadDepartments()
{
    m_departmentIds = {-1, 0};
    QStringList items = {QStringLiteral("* TODOS *"), QStringLiteral("* Sin Clasificar *")};
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT iddepartamento AS IdDepto,numerodepartamento AS NumDepto,ISNULL(descripcion,'* Sin Nombre *') AS DscDepto"
        " FROM dbo.nom10003 WHERE (iddepartamento>0) ORDER BY numerodepartamento,iddepartamento"));
    for (; !rs.Eof(); rs.MoveNext()) {
        m_departmentIds << qint32(rs.Fields(0).toInt());
        items << QStringLiteral("%1").arg(rs.Fields(1).toInt(), 3, 10, QLatin1Char('0')) + QStringLiteral("  ")
                     + rs.Fields(2).text();
    }
    {
        SilentFill fill(cboDepto);
        cboDepto->addItems(items);
    }
    // Same guard as for the order: a stored department index beyond the current list, for example
    // after departments were removed, falls back to all.
    if (m_deptIndex < 0 || m_deptIndex >= cboDepto->count())
        m_deptIndex = 0;
    cboDepto->setCurrentIndex(m_deptIndex);
}

// Ignores a repeat of the current index and -1, which an emptied combo reports. Only the
// department and order choices mark the defaults dirty. The index is always recorded, but the grid
// refreshes only outside the initial load.
void frmValidaRFC::ChoiceClicked(QComboBox *combo, int &index, bool storedInDefaults)
{
    const int i = combo->currentIndex();
    if (i == index || i < 0)
        return;
    if (storedInDefaults)
        m_defaultsChanged = true;
    index = i;
    if (!m_loading)
        RunStep([this] { RefreshGrid(true); });
}

void frmValidaRFC::cboDepto_Click() { ChoiceClicked(cboDepto, m_deptIndex, true); }

void frmValidaRFC::cboOrder_Click() { ChoiceClicked(cboOrder, m_orderIndex, true); }

void frmValidaRFC::cboStatus_Click() { ChoiceClicked(cboStatus, m_statusIndex, false); }

void frmValidaRFC::RefreshGrid(bool showProgress)
{
    if (showProgress) {
        SetRunningState(true);
        ShowProgress(true, QStringLiteral("Actualizando Info"), false, false);
    }
    // Maps the combo indexes to the table's filters. Department index 0 gives -1 (all), index 1
    // gives id 0, and later indexes give their department id. Status index 0 gives -1, and indexes
    // 1, 2 and 3 give flags 0, 1 and 2, the same flags the grid shows blank, as OK and as Error.
    m_table.Select(m_deptIndex > 0 ? m_departmentIds.value(m_deptIndex) : -1, m_statusIndex > 0 ? m_statusIndex - 1 : -1,
                   m_orderIndex);
    // The grid reads the working table through gCnn.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT T1.StatusFlag,T1.StatusDate,LTRIM(RTRIM(T1.RFC)) AS RFC,T1.NumDepto,T1.Nombre,T1.CP,T1.Comment FROM ")
        + m_table.name() + QStringLiteral(" AS T1") + m_table.selectionFilter() + m_table.selectionOrder());
    // Rows are sized from the record count before the loop, and each cell then gets a new item.
    dgEmployee->setRowCount(rs.RecordCount());
    for (int r = 0; !rs.Eof(); rs.MoveNext(), ++r) {
        // Any flag other than 1 or 2, including 0 (not validated), leaves the status cell blank.
        const qint64 status = rs.Fields(0).toInt();
        const QStringList cells = {
            status == 1 ? QStringLiteral("OK") : status == 2 ? QStringLiteral("Error") : QString(),
            rs.Fields(1).isNull() ? QString() : rs.Fields(1).toDateTime().toString(QStringLiteral("yyyy/MM/dd  HH:mm")),
            rs.Fields(2).text(), QString::number(rs.Fields(3).toInt()), rs.Fields(4).text(), rs.Fields(5).text(),
            rs.Fields(6).text()};
        for (int c = 0; c < cells.size(); ++c)
            dgEmployee->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Columns are fitted after every fill; the comments column then takes the remaining width
    // through the stretch set in the constructor.
    dgEmployee->resizeColumnsToContents();
    ShowCounts(false);
    if (showProgress) {
        ShowProgress(false, QString(), false, false);
        SetRunningState(false);
        // Focus is moved only when the group box is enabled. After an import the summary panel
        // keeps it disabled, so the focus is not taken from the panel.
        if (fraValidaRFC->isEnabled())
            dgEmployee->setFocus();
    }
    DoEvents();
}

void frmValidaRFC::ShowCounts(bool global)
{
    // Selected counts are re-read from the table on every refresh. Global counts are not.
    if (!global)
        m_selected = m_table.Counts(false);
    const StatusCounts &counts = global ? m_global : m_selected;
    const QList<QLabel *> &labels = global ? lblGlobalValue : lblSelValue;
    for (int i = 0; i < 4; ++i)
        labels[i]->setText(QString::number(counts[i]));
    if (!global)
        UpdateButtons();
}

void frmValidaRFC::UpdateButtons()
{
    // Index 3 is the selection's total. With no selected employee, generating and the spreadsheet
    // are off, and importing also needs an answer file chosen.
    const bool any = m_selected[3] >= 1;
    cmdFileToSAT->setEnabled(any);
    cmdExcel->setEnabled(any);
    cmdImportFile->setEnabled(any && !txtFileToLoad->text().isEmpty());
}

QString frmValidaRFC::workingFolder() const { return m_folder.trimmed(); }

// An empty folder and a path that is not an existing directory each produce a message in the log
// window and a false result. Only a usable folder returns true.
bool frmValidaRFC::ValidateSATFolder()
{
    const QString folder = workingFolder();
    QString message;
    if (folder.isEmpty())
        message = lblPath01->text() + kCrLf + kCrLf + QStringLiteral("NO Asignada");
    else if (!QFileInfo(folder).isDir())
        message = lblPath01->text() + kCrLf + kCrLf + QStringLiteral("     ") + folder + kCrLf + kCrLf
                  + QStringLiteral("     Inexistente o Inaccesible");
    if (message.isEmpty())
        return true;
    ShowBitaco(this, message, QStringLiteral("Revise Ruta"));
    return false;
}

// Busy swaps the main frame for the progress frame and blocks exit; the events pumped at the end
// make the swap visible before long work starts.
void frmValidaRFC::SetRunningState(bool busy)
{
    cmdExitValidaRFC->setEnabled(!busy);
    fraValidaRFC->setVisible(!busy);
    fraProcess->setVisible(busy);
    DoEvents();
}

// The progress label and bar are reset and shown or hidden only when progress is true. The abort
// button shows only when both on and abort are true, which only the spreadsheet run asks for.
void frmValidaRFC::ShowProgress(bool on, const QString &text, bool progress, bool abort)
{
    lblProcess->setText(text);
    cmdAbortar->setVisible(on && abort);
    SetHourglass(on);
    if (progress) {
        lblProgress->clear();
        lblProgress->setVisible(on);
        prgProgress->setValue(0);
        prgProgress->setVisible(on);
    }
    DoEvents();
}

void frmValidaRFC::ShowRowProgress(int line, const QString &name)
{
    lblProgress->setText(name);
    prgProgress->setValue(line);
    // The pump is what lets the bar move and the abort button answer; every
    // 50 ms is enough for both.
    if (!m_pump.isValid() || m_pump.elapsed() >= 50) {
        DoEvents();
        m_pump.start();
    }
}

// The panel stays up, and the rest of the window stays disabled, until cmdBitacoOK_Click undoes
// both. The text starts with a blank line.
void frmValidaRFC::ShowMessagePanel(const QString &title, const QString &text)
{
    fraValidaRFC->setEnabled(false);
    cmdExitValidaRFC->setEnabled(false);
    fraBitaco->show();
    fraBitaco->raise();
    lblEncBitaco->setText(title);
    txtBitaco->setPlainText(kCrLf + text);
}

void frmValidaRFC::cmdBitacoOK_Click()
{
    fraBitaco->lower();
    fraBitaco->hide();
    fraValidaRFC->setEnabled(true);
    cmdExitValidaRFC->setEnabled(true);
    dgEmployee->setFocus();
}

void frmValidaRFC::cmdTree01_Click()
{
    // The tree dialog exchanges its title and path through these globals and stores its position
    // from this window.
    gTreeTitle = lblPath01->text();
    gTreePath = txtPath01->text();
    StoreOpenerRect(gPosTree, this);
    frmTree tree(this);
    ShowModal(&tree);
    // The comparison ignores case, so choosing the same folder written with other capitals keeps
    // the current text and the defaults unchanged.
    if (gTreePath.toLower() != txtPath01->text().toLower()) {
        txtPath01->setText(gTreePath);
        m_folder = gTreePath;
    }
}

void frmValidaRFC::cmdFileToSAT_Click()
{
    // Clearing the answer file disables import through the textChanged connection, until a file is
    // chosen again.
    txtFileToLoad->clear();
    if (!ValidateSATFolder())
        return;
    const bool tramite320 = chkTram320->isChecked();
    SetRunningState(true);
    ShowProgress(true, QStringLiteral("Generando Archivo SAT"), true, false);
    // The maximum is at least 1. A QProgressBar with minimum and maximum both 0 shows a busy
    // indicator instead of a filling bar.
    prgProgress->setMaximum(std::max(1, m_selected[3]));
    WriteResult w;
    bool done = false;
    RunStep([&] {
        w = GenerateSATFile(m_table, workingFolder(), tramite320, QDateTime::currentDateTime(),
                            [this](int line, const QString &name) { ShowRowProgress(line, name); });
        done = true;
    });
    // On a thrown failure RunStep has already restored the view and shown the error, so nothing
    // more is done here.
    if (!done)
        return;
    prgProgress->setValue(prgProgress->maximum());
    ShowProgress(false, QString(), true, false);
    SetRunningState(false);
    // A write that ends without ok is not an exception. Its error text is shown here, after the
    // normal view is back.
    if (!w.ok) {
        ShowBitaco(this, w.error, QStringLiteral("Archivo NO Generado"));
        return;
    }
    const QString five(5, QLatin1Char(' '));
    QString text = QStringLiteral("Info RFCs en Archivo:") + kCrLf + five + w.fileName + kCrLf + kCrLf
                   + QStringLiteral("Ruta:") + kCrLf + five + workingFolder() + kCrLf + kCrLf;
    // With procedure 320 the user only gets the file and folder. Otherwise the text walks through
    // the validation page, whose answer file is the one to import.
    if (tramite320) {
        text += QStringLiteral("Genere un ZIP de éste archivo, el cual necesitará para el Trámite 320 en el Portal del SAT");
    } else {
        text += QStringLiteral("De Click en 'Link SAT' que lo llevará a la dirección:") + kCrLf + kCrLf + SatPageAddress()
                + kCrLf + kCrLf + QStringLiteral("Entonces realice los siguientes pasos:") + kCrLf
                + QStringLiteral("- Introduzca el 'Captcha' Indicado") + kCrLf
                + QStringLiteral("- Seleccione la casilla 'Validar RFC, nombre, denominación o razón social y CP'") + kCrLf
                + QStringLiteral("- Dar click en botón 'Validación masiva de RFC, Nombre y Código Postal'") + kCrLf
                + QStringLiteral("- Seleccione el archivo a validar dando click en 'Choose File' o 'Examinar'") + kCrLf
                + QStringLiteral("- Dar click en 'Validar'") + kCrLf + kCrLf
                + QStringLiteral("El sitio genera y descarga automáticamente un archivo de respuesta con nombre:") + kCrLf
                + kCrLf + five + QStringLiteral("RESPUESTA_SAT_RFC.txt") + kCrLf + kCrLf
                + QStringLiteral("Este archivo deberá seleccionarse para 'Importarlo'") + kCrLf;
    }
    ShowMessagePanel(QStringLiteral("Archivo Generado"), text);
    dgEmployee->setFocus();
}

void frmValidaRFC::lblLinkSAT_Click()
{
    OpenWebAddress(SatPageAddress());
}

void frmValidaRFC::cmdFindFileToLoad_Click()
{
    // Browsing starts in the working folder. The chosen path is shown with native separators, and
    // cmdImportFile_Click converts it back before reading.
    const QString path = ChooseFileToOpen(this, lblFileToLoad->text(), workingFolder(),
                                                      QStringLiteral("Archivo Respuesta SAT (*.txt)"));
    if (!path.isEmpty())
        txtFileToLoad->setText(QDir::toNativeSeparators(path));
    txtFileToLoad->setFocus();
}

void frmValidaRFC::cmdImportFile_Click()
{
    SetRunningState(true);
    ShowProgress(true, QStringLiteral("Revisando Archivo SAT"), true, false);
    prgProgress->setMaximum(std::max(1, m_selected[3]));
    ImportProgress progress;
    // The import reports in two phases. checking moves the bar for each row it checks. storing
    // relabels the panel and resets the bar for the phase that writes into the table.
    progress.checking = [this](int line, const QString &name) { ShowRowProgress(line, name); };
    progress.storing = [this] { ShowProgress(true, QStringLiteral("Importando Archivo SAT"), true, false); };
    ImportResult r;
    bool done = false;
    RunStep([&] {
        r = ImportSATFile(m_table, QDir::fromNativeSeparators(txtFileToLoad->text()), progress);
        done = true;
    });
    if (!done)
        return;
    ShowProgress(false, QString(), true, false);
    SetRunningState(false);
    // A rejected file leaves the file box filled, so the user can look at it and import again.
    if (!r.ok) {
        ShowBitaco(this, r.error, QStringLiteral("Revise Archivo"));
        dgEmployee->setFocus();
        return;
    }
    // After success the file box is cleared, disabling import, and the grid is refreshed under the
    // open summary panel so the new statuses and selected counts show.
    txtFileToLoad->clear();
    ShowMessagePanel(QStringLiteral("RESUMEN"), QStringLiteral("  Correctos: ") + QString::number(r.correct) + kCrLf
                                                    + kCrLf + QStringLiteral("  Con Error: ") + QString::number(r.wrong)
                                                    + kCrLf);
    RunStep([this] { RefreshGrid(true); });
}

void frmValidaRFC::cmdExcel_Click()
{
    // This is the only run that shows the abort button. The hand-over happens only when the writer
    // left a workbook in gXlBook.
    RunStep([this] {
        SetRunningState(true);
        ShowProgress(true, QStringLiteral("Generando Reporte"), true, true);
        prgProgress->setMaximum(std::max(1, m_selected[3]));
        WriteValidaRfcList(m_table, cboStatus->currentText(), cboDepto->currentText(), cboOrder->currentText(),
                           [this](int done, const QString &name) { ShowRowProgress(done, name); });
        ShowProgress(false, QString(), true, true);
        SetRunningState(false);
        if (gXlBook)
            XlHandOver::handOver(*gXlBook, QStringLiteral("Validar RFC Empleados"));
    });
    // The spreadsheet globals are cleared after the step whether it succeeded or failed, because
    // this runs outside RunStep.
    gXlSheet = nullptr;
    gXlBook = nullptr;
    gXlApp.reset();
    dgEmployee->setFocus();
    DoEvents();
}

void frmValidaRFC::cmdAbortar_Click() { AskAbort(fraValidaRFC->title()); }

void frmValidaRFC::cmdExitValidaRFC_Click()
{
    // The position is stored on every exit. The defaults are saved only when changed, and a failed
    // save is reported under the defaults key file name.
    StoreChildPos(gPosValidaRFC, this);
    if (m_defaultsChanged) {
        QString error;
        if (!SaveDefaults({m_folder.trimmed(), m_deptIndex, m_orderIndex}, &error))
            TellDefaultsNotSaved(QStringLiteral("Defs_ValidaRFC.key"), error, fraValidaRFC->title().trimmed());
        m_defaultsChanged = false;
    }
    try {
        // The working table is dropped before the dialog closes, whether or not the defaults were
        // saved.
        m_table.Drop();
    } catch (const sql::Error &) {
        // A lost connection takes its global table with it.
    }
    reject();
}
