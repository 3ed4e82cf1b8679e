/*
 * Builds and runs the parts both envelope windows share. The subclass lays out controls with the
 * build helpers, then wires them, and firstActivate fills them from the period cascade, the
 * remembered defaults and the XML folder checks. A run hands its result to deliverEnvelopes, which
 * either drops the workbook or delivers it and moves the consecutive number on. Leaving writes the
 * defaults back when m_defaultsChanged was set by a logo or alternate-folder change.
 */
#include "EnvelopeWindow.h"

#include "AltXmlFolder.h"
#include "EnvelopeRun.h"
#include "ExcelCellHelpers.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "MsgBox.h"
#include "ProgramLog.h"
#include "PeriodWindowWiring.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SelectionWiring.h"
#include "ShellDialogs.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"
#include "XlModel.h"
#include "WindowOpening.h"

#include <QGroupBox>
#include <QLabel>
#include <QRegularExpressionValidator>

using namespace windowbuilding;

EnvelopeWindow::EnvelopeWindow(QWidget *parent, EnvelopeWindowTexts texts) : Form(parent), m_texts(std::move(texts)) {}

EnvelopeWindow::~EnvelopeWindow() = default;

void EnvelopeWindow::buildConsecutiveBox(QWidget *parent, const QRect &labelPlace, const QRect &boxPlace)
{
    lblNumCscIni = label(parent, QStringLiteral("lblNumCscIni"), QStringLiteral("No. Csc Ini"), labelPlace);
    txtNumCscIni = make<QLineEdit>(parent, QStringLiteral("txtNumCscIni"), boxPlace);
    txtNumCscIni->setAlignment(Qt::AlignCenter);
    // Five characters at first; deliverEnvelopes widens the limit when the next number needs more
    // digits.
    txtNumCscIni->setMaxLength(5);
    // The validator lets only digits be typed, so toInt on the text never meets letters.
    txtNumCscIni->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), txtNumCscIni));
}

void EnvelopeWindow::buildOrderFrame(QWidget *parent, const QRect &place, const std::function<QRect(int)> &optionPlace)
{
    fraOrden = make<QGroupBox>(parent, QStringLiteral("fraOrden"), place);
    fraOrden->setTitle(QStringLiteral("Orden"));
    // The order frame is tagged "1", which the order wiring in WireOrderWithExtraField may rely
    // on.
    SetTag(fraOrden, QStringLiteral("1"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Alfabético"), QStringLiteral("Depto-Cod"),
                                QStringLiteral("Depto-Alfab"), QStringLiteral("CampoExtNum-Cod")};
    // Option i returns order i + 1 from chosenOrder, so the fifth, extra-field option is order 5
    // and index 4 in the wiring below.
    for (int i = 0; i < 5; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), optionPlace(i));
        o->setText(orders[i]);
        optOrden.add(o);
    }
}

void EnvelopeWindow::buildXmlFolderRows(QWidget *parent, const XmlFolderPlaces &at, FlagLook look)
{
    lblPathDefXML = label(parent, QStringLiteral("lblPathDefXML"), QStringLiteral("Ruta Carpeta con XMLs"), at.label);
    lblPathDefXML->setWordWrap(true);
    txtPathDefXML = make<QLineEdit>(parent, QStringLiteral("txtPathDefXML"), at.path);
    txtPathDefXML->setReadOnly(true);
    txtPathDefXML->setFocusPolicy(Qt::NoFocus);
    // Only the Marks look greys the read-only box.
    if (look == FlagLook::Marks)
        txtPathDefXML->setStyleSheet(QStringLiteral("background: #e0e0e0"));
    AddFoundFlags(parent, imgPathDefXML, at.pathFlags, look);
    chkPathAltXML = make<QCheckBox>(parent, QStringLiteral("chkPathAltXML"), at.useAlt);
    chkPathAltXML->setText(QStringLiteral("Usar Ruta Alterna"));
    txtPathAltXML = make<QLineEdit>(parent, QStringLiteral("txtPathAltXML"), at.altPath);
    cmdFindPathAltXML = make<QPushButton>(parent, QStringLiteral("cmdFindPathAltXML"), at.find);
    cmdFindPathAltXML->setText(QStringLiteral("..."));
    // The alternate path and its "..." button start hidden, whatever the check box holds.
    txtPathAltXML->hide();
    cmdFindPathAltXML->hide();
    AddFoundFlags(parent, imgPathAltXML, at.altFlags, look);
}

QPushButton *EnvelopeWindow::buildFoot(const QString &exitName)
{
    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    QPushButton *exit = BuildExitButton(this, exitName);
    // The exit button is the cancel button, so Escape presses it.
    Form::SetCancel(exit, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);
    return exit;
}

void EnvelopeWindow::finishBuilding(const QString &title)
{
    ShowReportCompany(m_frame, title, lblCompany);
    // Cleared after building, so filling the controls while the window is built does not mark the
    // defaults as changed.
    m_defaultsChanged = false;
    DoEvents();
}

void EnvelopeWindow::wireRangeEditors(QPushButton *exit)
{
    // Parented to the window so that it is deleted with it; the code range editor gets a callback
    // that does nothing.
    auto *codes = new CodeRangeEditor(chkRangoEmps, cmdCodInFi[0], cmdCodInFi[1], exit, txtCodIniFin, [](int &) {});
    codes->setParent(this);
    WireExtraFieldsRange(this, chkRangoCEN, cmdCENInFi, exit, txtCENInFi);
}

void EnvelopeWindow::wireButtonsAndOptions(QPushButton *exit, std::function<void()> run)
{
    // The run function is moved into the slot, which keeps it alive as long as the connection.
    connect(cmdDoReport, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(exit, &QPushButton::clicked, this, [this] { leaveWindow(); });
    OnOptionChecked(this, optVigHis, [this](int i) { optVigHis_Click(i); });
    // Index 4 is the fifth order option, the extra-field order, tied to the extra-field names.
    WireOrderWithExtraField(this, *this, *this, 4, m_cenNames);
}

void EnvelopeWindow::wireConsecutiveBox(const std::function<void()> &enableRun)
{
    // Every keystroke lets the run button's state follow the box.
    connect(txtNumCscIni, &QLineEdit::textChanged, this, [enableRun] { enableRun(); });
    connect(txtNumCscIni, &QLineEdit::editingFinished, this,
            [this] { txtNumCscIni->setText(consecutiveText(txtNumCscIni->text().toInt())); });
}

void EnvelopeWindow::wireAltXmlFolder()
{
    ConnectAltXmlFolder(this, {chkPathAltXML, txtPathAltXML, cmdFindPathAltXML, {imgPathAltXML[0], imgPathAltXML[1]}},
                        m_altRootOnEntry, [this] { m_defaultsChanged = true; }, [this] { CheckAltXmlFolder(); });
}

void EnvelopeWindow::firstActivate()
{
    // The steps run in order: period and ranges first, then fixed starting values, then the
    // defaults file that may overwrite them.
    OpenReportWindow(this, [this] {
        OpenPeriodAndRanges(m_cascade, *this, *this, m_departments, *this, m_cenNames);
        optOrden[0]->setChecked(true);
        txtNumCscIni->setText(consecutiveText(1));
        m_hasDocuments = TableExists(QStringLiteral("dbo"), QStringLiteral("nom10043"));
        EnvelopeOptions o;
        QString error;
        if (!ReadEnvelopeDefaults(AppFile(m_texts.defaultsFile), m_texts.defaultsLines, o, &error))
            MsgBox(QStringLiteral("No se pudo leer \"") + m_texts.defaultsFile + QStringLiteral("\":\r\n") + error, vbExclamation);
        applyDefaults(o);
        // Taken after the defaults are applied, so it holds the remembered alternate folder rather
        // than an empty box.
        m_altRootOnEntry = txtPathAltXML->text();
        ShowLogoControls();
        // With a document database the XML come from SQL, so the folder box is hidden and its
        // flags are shown as found without checking any folder.
        if (gHasDocDb) {
            lblPathDefXML->setText(QStringLiteral("ADD_SQL  ") + gCompanyGuid.toLower());
            txtPathDefXML->hide();
            ShowFoundFlags(imgPathDefXML, true);
        } else {
            lblPathDefXML->setText(m_texts.folderLabel.arg(gCompanyGuid.toLower()));
            CheckDefaultXmlFolder();
        }
    });
}

void EnvelopeWindow::optVigHis_Click(int index)
{
    // Index 0 is the current period; any other index is the historic one.
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
}

void EnvelopeWindow::ShowMessageStrip(const QString &text, bool show)
{
    if (show) {
        lblMessage->setText(text);
        fraMessage->show();
        // Raised so the strip covers the controls under it.
        fraMessage->raise();
    } else {
        fraMessage->lower();
        fraMessage->hide();
    }
    // DoEvents lets the strip paint or vanish before the blocking folder check that follows.
    DoEvents();
}

namespace {

// Whether the company's folder is under root, with the strip shown meanwhile.
bool ReachFolder(EnvelopeWindow &w, const QString &message, const QString &root)
{
    HourglassScope busy;
    // The message's %1 gets the company GUID and %2 the folder.
    w.ShowMessageStrip(message.arg(gCompanyGuid, root), true);
    const bool found = CompanyXmlFolderExists(root, gCompanyGuid);
    w.ShowMessageStrip(QString(), false);
    return found;
}

} // namespace

void EnvelopeWindow::CheckDefaultXmlFolder()
{
    const QString root = DefaultXmlRoot();
    txtPathDefXML->setText(root);
    ShowFoundFlags(imgPathDefXML, ReachFolder(*this, m_texts.folderMessage, root));
}

void EnvelopeWindow::CheckAltXmlFolder()
{
    // With the alternate folder unused its flags are left as they stand.
    if (!chkPathAltXML->isChecked())
        return;
    ShowFoundFlags(imgPathAltXML, ReachFolder(*this, m_texts.folderMessage, txtPathAltXML->text().trimmed()));
}

QString EnvelopeWindow::consecutiveText(qint32 number) const
{
    // Zero-padded to the window's width: 42 with width 5 is "00042"; a number wider than the width
    // keeps all its digits.
    return QStringLiteral("%1").arg(number, m_texts.consecutiveWidth, 10, QLatin1Char('0'));
}

int EnvelopeWindow::chosenOrder() const
{
    for (int i = 0; i < 5; ++i)
        if (optOrden[i]->isChecked())
            return i + 1;
    // No option checked counts as order 1, by code.
    return 1;
}

std::function<bool(int, int)> EnvelopeWindow::runStep(ReportRun &run)
{
    // Each call to the returned function owns its own sized flag, so the progress maximum is set
    // once, from the count of the first call.
    return [&run, sized = false](int done, int count) mutable {
        if (!sized) {
            run.setProgressMax(count);
            sized = true;
        }
        return run.step(done);
    };
}

void EnvelopeWindow::deliverEnvelopes(ReportRun &run, const QString &title, const EnvelopeRunResult &r)
{
    // No movements: the workbook is dropped silently. Aborted before any envelope: it is dropped
    // and the user is told nothing was produced.
    if (r.movements <= 0 || (r.aborted && r.envelopes == 0)) {
        ReleaseWorkbook();
        if (r.movements > 0)
            run.nothingProduced(AbortedBeforeOutputText());
        return;
    }
    if (r.aborted) {
        // A partial set must not pass for a whole one: marked after its last envelope, said so
        // at the end, and the number left where it was (the set is to be made again).
        // The banner marks the last output sheet; the earlier ones get its grey, so that none
        // printed alone passes for whole.
        for (int i = 1; i < r.sheets; ++i)
            ShadeAbortedSheet(*gXlBook->worksheet(i));
        gXlSheet = gXlBook->worksheet(r.sheets);
        // The closing message is built now from the receipt counts and shown by DeliverWorkbook's
        // callback; the consecutive box is left unchanged.
        DeliverWorkbook(run, title, true, r.lastRow, 2, [this, text = PartialEnvelopesText(r.receipts, r.count)] {
            MsgBox(text, vbExclamation | vbOKOnly, m_frame->title().trimmed());
        });
        return;
    }
    gXlSheet = gXlBook->worksheet(1);
    DeliverWorkbook(run, title, false, r.lastRow, 2, [this, next = consecutiveText(r.nextConsecutive)] {
        // The limit is raised before setText, which would otherwise cut a number such as "100000"
        // to five characters.
        txtNumCscIni->setMaxLength(qMax(5, int(next.size())));
        txtNumCscIni->setText(next);
    });
}

bool AskRetryBlock(const QString &error)
{
    const QString failure = QStringLiteral("Se produjo el siguiente Error:\r\n\r\n") + QString(10, QLatin1Char(' ')) + error;
    // The failure text appears first, then whatever programlog::noteFailure returns for it, then
    // the question indented 40 spaces.
    const QString text = failure + programlog::noteFailure(QString(), failure, QString(10, QLatin1Char(' '))) +
                         QStringLiteral("\r\n\r\n") + QString(40, QLatin1Char(' ')) + QStringLiteral("¿Reintentar?");
    return MsgBox(text, vbYesNo | vbCritical) == vbYes;
}

QString PartialEnvelopesText(int done, int count)
{
    // The counts go in as %1 and %2 in the order done, count.
    return QStringLiteral("Proceso ABORTADO: el libro tiene sólo los sobres de %1 de %2 recibos.\r\n\r\n"
                          "Es un juego PARCIAL (marcado \"Reporte ABORTADO\"): no lo imprima como completo.\r\n"
                          "No. Csc Ini no cambió.")
        .arg(done)
        .arg(count);
}

void EnvelopeWindow::AcceptLogoFile(const QString &chosen)
{
    const QString before = txtLogoJPG->text();
    // Only an accepted file that changes the path box marks the defaults; choosing the same logo
    // again leaves nothing to write.
    if (AcceptJpgLogo(this, *this, chosen) && txtLogoJPG->text() != before)
        m_defaultsChanged = true;
}

void EnvelopeWindow::wireLogoChooser()
{
    WireJpgLogoChooser(this, *this, [this](const QString &chosen) { AcceptLogoFile(chosen); });
}

void EnvelopeWindow::cmdAbortar_Click() { AskAbort(m_frame->title()); }

void EnvelopeWindow::leaveWindow()
{
    // When the write fails the flag stays set and the user is told, but the window closes either
    // way.
    if (m_defaultsChanged) {
        QString error;
        if (WriteEnvelopeDefaults(AppFile(m_texts.defaultsFile), m_texts.defaultsLines, defaultsToKeep(), &error))
            m_defaultsChanged = false;
        else
            TellDefaultsNotSaved(m_texts.defaultsFile, error, m_frame->title().trimmed());
    }
    CloseReportWindow(this);
}
