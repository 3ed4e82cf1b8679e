#include "frmRep_511.h"

#include "AnimationControl.h"
#include "FormBehaviour.h"
#include "MsgBox.h"
#include "Globals.h"
#include "OutputWindow.h"
#include "ProgramLog.h"
#include "PeriodCascade.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "SelectionFrames.h"
#include "SelectionWiring.h"
#include "ShellServices.h"
#include "TextFile.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowDefaults.h"
#include "WindowPlacement.h"
#include "WriteFailure.h"
#include "WindowOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

namespace {

const QString kCrLf511 = QStringLiteral("\r\n");
// The frame of the employee code range: beside the department range in add
// mode, 1060 twips further right in delete mode, where there is none.
constexpr int kRangeLeft = 4100, kDeleteShift = 1060;
// Adding a perception, its box is wider by this for the longest perception ("134  Devolución fondo de
// ahorro trabajador"), and the ranges and the review stand further right by as much.
constexpr int kConceptRoom = 900;

QString conceptItem(qint64 number, const QString &description)
{
    return QString::number(number).leftJustified(4, u' ', true) + u' ' + description.trimmed();
}

} // namespace

QString frmRep_511::DefaultsFileName() { return QStringLiteral("Defs_511.Key"); }

frmRep_511::frmRep_511(QWidget *parent) : Form(parent)
{
    // Load, step 1: the picker's mode.
    m_agregar = gRepMode.trimmed().toDouble() == 1;

    fraRep_511 = BuildReportFrame(this, QStringLiteral("frmRep_511"), QSize(10440, 7800), QRect(120, 60, 10200, 5560));
    QWidget *f = fraRep_511;
    lblTipPer = label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(120, 260, 3600, 250));
    cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(120, 500, 3700, 330));
    lblEjerPerTrabajo = label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(120, 880, 3700, 250));
    lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(120, 1250, 1000, 250));
    cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(1150, 1210, 1200, 330));
    const QStringList perCaptions = {QStringLiteral("Per Ini"), QStringLiteral("Per Fin")};
    for (int i = 0; i < 2; ++i) {
        lblPer.add(label(f, QString(), perCaptions[i], tw(120 + i * 1150, 1650, 1050, 250)));
        cboPer.add(make<QComboBox>(f, QString(), tw(120 + i * 1150, 1900, 1050, 330)));
        cboPer[i]->setEditable(true);
    }
    lblRangoPer.add(label(f, QString(), QStringLiteral("Periodos"), tw(2450, 1650, 1400, 250)));
    lblRangoPer.add(label(f, QString(), QString(), tw(2450, 1930, 1400, 250)));

    const int room = m_agregar ? kConceptRoom : 0, rangeLeft = kRangeLeft + room;
    fraPDO = make<QGroupBox>(f, QStringLiteral("fraPDO"), tw(120, 2400, 3950 + room, 1700));
    const QStringList kinds = {QStringLiteral("Percepción"), QStringLiteral("Deducción"), QStringLiteral("Obligación")};
    for (int i = 0; i < 3; ++i) {
        // One under the other: side by side the three captions reach the frame's border.
        auto *o = make<QRadioButton>(fraPDO, QString(), tw(120, 250 + i * 330, 3560, 300));
        o->setText(kinds[i]);
        optPDO.add(o);
    }
    cboConcepto = make<QComboBox>(fraPDO, QStringLiteral("cboConcepto"), tw(120, 700, 3560 + room, 330));
    lbl042 = label(fraPDO, QStringLiteral("lbl042"), QStringLiteral("042"), tw(120, 740, 450, 250));
    txt042 = make<QLineEdit>(fraPDO, QStringLiteral("txt042"), tw(600, 700, 3080, 330));
    lbl041 = label(fraPDO, QStringLiteral("lbl041"), QStringLiteral("041"), tw(120, 1190, 450, 250));
    txt041 = make<QLineEdit>(fraPDO, QStringLiteral("txt041"), tw(600, 1150, 3080, 330));
    for (QWidget *w : {static_cast<QWidget *>(lbl042), static_cast<QWidget *>(txt042), static_cast<QWidget *>(lbl041),
                       static_cast<QWidget *>(txt041)})
        w->hide();
    txt042->setReadOnly(true);
    txt041->setReadOnly(true);

    chkMixtos = make<QCheckBox>(f, QStringLiteral("chkMixtos"), tw(120, 4300, 1300, 300));
    chkMixtos->setText(QStringLiteral("Mixtos"));
    lblPctgeMixtos = label(f, QStringLiteral("lblPctgeMixtos"), QStringLiteral("% Ingr Prop"), tw(1500, 4330, 1200, 250));
    SetTag(lblPctgeMixtos, QStringLiteral("1"));
    txtPctgeMixtos = make<QLineEdit>(f, QStringLiteral("txtPctgeMixtos"), tw(2750, 4280, 1100, 330));
    txtPctgeMixtos->setToolTip(QStringLiteral("Este % se aplica a la suma de las Percepciones que tengan 'Clave Agrupadora SAT'"));
    lblPctgeMixtos->hide();
    txtPctgeMixtos->hide();

    BuildCodeRangeFrame(f, rangeLeft, 240, static_cast<CodeRangeBlock &>(*this));
    BuildDepartmentRangeFrame(f, rangeLeft, 1600, 4950, 1250, static_cast<DepartmentRangeBlock &>(*this));
    txtInfoRegs = make<QPlainTextEdit>(f, QStringLiteral("txtInfoRegs"), tw(rangeLeft, 3000, 5950 - room, 2400));
    txtInfoRegs->setReadOnly(true);

    lblMsg = label(this, QStringLiteral("lblMsg"),
                   QStringLiteral(" Se  Agregará  sólo  a  Empleados  con  Concepto 'Neto' en el Periodo. Y que  el Concepto que "
                                  "desea Agregar, NO Exista"),
                   tw(240, 5650, 9960, 500));
    lblMsg->setWordWrap(true);

    const QStringList processes = {QStringLiteral("Revisar Regs"), QStringLiteral("Eliminar Regs"), QStringLiteral("Cancelar"),
                                   QStringLiteral("Agregar Concepto")};
    const QList<QRect> places = {tw(240, 6250, 2200, 500), tw(2640, 6250, 2200, 500), tw(5040, 6250, 1800, 500),
                                 tw(2640, 6250, 2200, 500)};
    for (int i = 0; i < 4; ++i) {
        auto *b = make<QPushButton>(this, QString(), places[i]);
        b->setText(processes[i]);
        cmdDoProcess.add(b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdDoProcess_Click(i); });
    }
    anmDoProcess = make<AnimationControl>(this, QStringLiteral("anmDoProcess"), tw(7000, 6200, 900, 600));
    SetTag(anmDoProcess, QStringLiteral("2"));
    anmDoProcess->hide();
    lblDoingProcess = label(this, QStringLiteral("lblDoingProcess"), QStringLiteral("P r o c e s a n d o"),
                            tw(240, 6350, 2200, 270));
    SetTag(lblDoingProcess, QStringLiteral("2"));
    lblDoingProcess->hide();
    cmdExitRep_511 = BuildExitButton(this, QStringLiteral("cmdExitRep_511"));
    Form::SetCancel(cmdExitRep_511, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);

    m_codeRange = BuildCodeRangeEditor(*this, cmdExitRep_511, this);
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false}, this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        EnableReviewButton();
        ClearReviewInfo();
    });
    for (int i = 0; i < 2; ++i)
        connect(cboPer[i], &QComboBox::currentIndexChanged, this, [this] { ClearReviewInfo(); });
    m_deptCheck = DepartmentRangeCheck(cboDep, this);

    connect(cmdExitRep_511, &QPushButton::clicked, this, [this] { cmdExitRep_511_Click(); });
    OnOptionChecked(this, optPDO, [this](int i) { optPDO_Click(i); });
    connect(cboConcepto, &QComboBox::currentIndexChanged, this, [this] {
        ClearReviewInfo();
        EnableReviewButton();
    });
    connect(chkMixtos, &QCheckBox::toggled, this, [this] { chkMixtos_Click(); });
    connect(txtPctgeMixtos, &QLineEdit::textChanged, this, [this] {
        m_defsChanged = true;
        EnableReviewButton();
    });
    connect(txtPctgeMixtos, &QLineEdit::editingFinished, this,
            [this] { txtPctgeMixtos->setText(movclean::FormatPercent(txtPctgeMixtos->text())); });
    txtPctgeMixtos->installEventFilter(this);

    // Load
    ShowReportCompany(fraRep_511,
                      QLatin1Char(' ') + (m_agregar ? QStringLiteral("Agregar Perceps") : QStringLiteral("Eliminar PDO en Cero"))
                          + QLatin1Char(' '),
                      lblCompany);
    DoEvents();
}

frmRep_511::~frmRep_511()
{
    // A window closed otherwise than by "Salir" leaves no table behind.
    try {
        m_temps.reset();
    } catch (...) {
    }
}

void frmRep_511::firstActivate()
{
    OpenReportWindow(this, [this] {
        if (m_agregar) {
            lblPer[0]->setText(QStringLiteral("Periodo"));
            for (QWidget *w : {static_cast<QWidget *>(lblPer[1]), static_cast<QWidget *>(cboPer[1]),
                               static_cast<QWidget *>(optPDO[1]), static_cast<QWidget *>(optPDO[2])})
                w->hide();
            cmdDoProcess[0]->setText(QStringLiteral("Revisar"));
            LoadDefaults();
            FillDepartmentRange(cboDep, lblRangoDep[1], m_deptos);
        } else {
            fraRangoEmps->move(fraRangoEmps->x() + TwipsToPixels(kDeleteShift), fraRangoEmps->y());
            txtInfoRegs->setGeometry(tw(kRangeLeft, 1600, 5950, 3800));
        }
        chkMixtos->setChecked(false);
        for (QWidget *w : {static_cast<QWidget *>(chkMixtos), static_cast<QWidget *>(cboConcepto),
                           static_cast<QWidget *>(lblMsg), static_cast<QWidget *>(fraRangoDeps)})
            w->setVisible(m_agregar);
        m_cascade->load();
        m_cascade->selectDefaultType();
        optPDO[0]->setChecked(true);
        m_cascade->fillPeriods();
        showIdle();
    });
}

bool frmRep_511::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPctgeMixtos && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString t = key->text();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (t.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        if (t.size() == 1 && t[0].isDigit())
            return false;
        // One decimal point, counting the selected text as already replaced.
        if (t == QStringLiteral(".")) {
            QString rest = txtPctgeMixtos->text();
            if (txtPctgeMixtos->hasSelectedText())
                rest.remove(txtPctgeMixtos->selectionStart(), txtPctgeMixtos->selectedText().size());
            return rest.contains(u'.');
        }
        return true;
    }
    if (watched == txtPctgeMixtos && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(txtPctgeMixtos, &QLineEdit::selectAll, Qt::QueuedConnection);
    return Form::eventFilter(watched, event);
}

void frmRep_511::optPDO_Click(int index)
{
    ClearReviewInfo();
    if (m_agregar)
        FillConceptCombo(index);
    EnableReviewButton();
}

void frmRep_511::FillConceptCombo(int kindIndex)
{
    HourglassScope busy;
    const QSignalBlocker blocker(cboConcepto);
    cboConcepto->clear();
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(idconcepto,0) as IdConcep,ISNULL(numeroconcepto,0) as NumConcep,ISNULL(descripcion,'')"
                       " as DscConcep FROM dbo.nom10004 WHERE tipoconcepto='")
        + QStringLiteral("PDO").at(kindIndex) + QStringLiteral("' ORDER BY numeroconcepto"));
    for (; !rs.Eof(); rs.MoveNext())
        cboConcepto->addItem(conceptItem(rs.Fields(1).toInt(), rs.Fields(2).text()), rs.Fields(0).toInt());
    if (cboConcepto->count() > 0)
        cboConcepto->setCurrentIndex(0);
}

QString frmRep_511::FillSATPairConcepts()
{
    HourglassScope busy;
    m_satPair[0].clear();
    m_satPair[1].clear();
    m_satPairId[0] = m_satPairId[1] = 0;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(idconcepto,0) as IdConcep,ISNULL(numeroconcepto,0) as NumConcep,ISNULL(descripcion,'')"
                       " as DscConcep,ClaveAgrupadoraSAT FROM dbo.nom10004 WHERE tipoconcepto='P' And ClaveAgrupadoraSAT IN"
                       " ('042','041') ORDER BY numeroconcepto,idconcepto"));
    QStringList found[2];
    for (; !rs.Eof(); rs.MoveNext()) {
        const int slot = rs.Fields(3).text().trimmed() == QStringLiteral("042") ? 0 : 1;
        found[slot] << conceptItem(rs.Fields(1).toInt(), rs.Fields(2).text());
        m_satPairId[slot] = qint32(rs.Fields(0).toInt());
    }
    // The pair's movements are written to these concepts: of several with one key, none is
    // taken, so that nothing lands on a concept the clerk did not mean.
    QString refused;
    for (int slot = 0; slot < 2; ++slot) {
        if (found[slot].size() == 1) {
            m_satPair[slot] = found[slot].first();
        } else if (found[slot].size() > 1) {
            m_satPairId[slot] = 0;
            refused += QStringLiteral("Hay %1 Percepciones con Clave SAT '%2':\r\n     ")
                           .arg(found[slot].size())
                           .arg(slot == 0 ? QStringLiteral("042") : QStringLiteral("041"))
                       + found[slot].join(QStringLiteral("\r\n     ")) + QStringLiteral("\r\n\r\n");
        }
    }
    if (!refused.isEmpty())
        refused += QStringLiteral("Deje cada clave en una sola Percepción para agregar 'Mixtos'.");
    return refused;
}

void frmRep_511::chkMixtos_Click()
{
    m_mixtos = chkMixtos->isChecked();
    optPDO[0]->setVisible(!m_mixtos);
    cboConcepto->setVisible(!m_mixtos);
    for (QWidget *w : {static_cast<QWidget *>(lblPctgeMixtos), static_cast<QWidget *>(txtPctgeMixtos),
                       static_cast<QWidget *>(lbl042), static_cast<QWidget *>(txt042), static_cast<QWidget *>(lbl041),
                       static_cast<QWidget *>(txt041)})
        w->setVisible(m_mixtos);
    if (m_mixtos) {
        const QString refused = FillSATPairConcepts();
        QLineEdit *boxes[2] = {txt042, txt041};
        for (int i = 0; i < 2; ++i) {
            boxes[i]->setText(m_satPair[i]);
            boxes[i]->setStyleSheet(m_satPair[i].isEmpty() ? QStringLiteral("QLineEdit { background: rgb(255,128,128); }")
                                                           : QString());
        }
        EnableReviewButton();
        if (!refused.isEmpty())
            MsgBox(refused, vbOKOnly | vbExclamation, fraRep_511->title());
        return;
    }
    EnableReviewButton();
}

void frmRep_511::EnableReviewButton()
{
    bool ok = m_cascade->hasType() && m_cascade->realPeriods();
    if (m_agregar) {
        // Without a perception to add there is nothing to review.
        if (m_mixtos)
            ok = ok && movclean::LeadingPercent(txtPctgeMixtos->text()) > 0 && !txt042->text().isEmpty()
                 && !txt041->text().isEmpty();
        else
            ok = ok && cboConcepto->currentIndex() >= 0;
    }
    cmdDoProcess[0]->setEnabled(ok);
}

void frmRep_511::ClearReviewInfo() { txtInfoRegs->clear(); }

movclean::Choice frmRep_511::choice() const
{
    movclean::Choice c;
    c.agregar = m_agregar;
    c.mixtos = m_agregar && m_mixtos;
    c.typeId = m_cascade->periodTypeId();
    c.exercise = m_cascade->exercise();
    c.perIni = m_cascade->firstPeriod();
    c.perFin = m_cascade->lastPeriod();
    // Writing payroll data: only the listed departments' employees, never those
    // whose period row has none, even with the whole list.
    c.departments = true;
    c.depIni = cboDep[0]->currentText().trimmed().toLongLong();
    c.depFin = cboDep[1]->currentText().trimmed().toLongLong();
    c.codeFrom = cmdCodInFi[0]->text();
    c.codeTo = cmdCodInFi[1]->text();
    c.kind = optPDO[0]->isChecked() ? u'P' : (optPDO[1]->isChecked() ? u'D' : u'O');
    c.conceptId = qint32(cboConcepto->currentData().toInt());
    c.id042 = m_satPairId[0];
    c.id041 = m_satPairId[1];
    c.pctText = txtPctgeMixtos->text();
    return c;
}

void frmRep_511::dropReviewTables()
{
    // Dropping what is gone already is no error; any other leaves the list empty all the same.
    std::unique_ptr<TempTableGuard> temps = std::move(m_temps);
    if (temps)
        temps->dropAll();
}

void frmRep_511::showIdle()
{
    cmdDoProcess[0]->show();
    for (int i = 1; i < 4; ++i)
        cmdDoProcess[i]->hide();
    fraRep_511->setEnabled(true);
    EnableReviewButton();
}

void frmRep_511::failed(const QString &text)
{
    try {
        dropReviewTables();
    } catch (...) {
    }
    showIdle();
    ShowBitaco(this, text + programlog::noteFailure(RunFailedTitle(), text, QStringLiteral(" ")), RunFailedTitle());
}

void frmRep_511::cmdDoProcess_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    if (index == 2) {
        showIdle();
        ClearReviewInfo();
        return;
    }
    QPushButton *pressed = cmdDoProcess[index];
    const movclean::Choice c = choice();
    if (index == 0) {
        if (const QString problem = c.mixtos ? movclean::PercentProblem(c.pctText) : QString(); !problem.isEmpty()) {
            MsgBox(problem, vbOKOnly | vbExclamation, fraRep_511->title());
            txtPctgeMixtos->setFocus();
            return;
        }
        QString error;
        movclean::Review review;
        {
            HourglassScope busy;
            SetFormBusy(true, pressed, anmDoProcess);
            try {
                dropReviewTables();
                m_temps = std::make_unique<TempTableGuard>();
                review = movclean::ReviewMovements(c, *m_temps);
            } catch (const std::exception &e) {
                error = WriteFailureText(QStringLiteral("NO se pudo Revisar."), e,
                                         QStringLiteral("No se cambió ningún movimiento."));
            }
            SetFormBusy(false, pressed, anmDoProcess);
        }
        if (!error.isEmpty()) {
            failed(error);
            return;
        }
        txtInfoRegs->setPlainText(review.text);
        if (review.count < 1) {
            showIdle();
            return;
        }
        cmdDoProcess[0]->hide();
        cmdDoProcess[m_agregar ? 3 : 1]->show();
        cmdDoProcess[2]->show();
        fraRep_511->setEnabled(false);
        return;
    }
    if (!m_temps)
        return;
    QString error;
    qint64 changed = 0;
    {
        HourglassScope busy;
        SetFormBusy(true, pressed, anmDoProcess);
        try {
            if (!m_agregar)
                changed = movclean::DeleteZeroMovements();
            else if (c.mixtos)
                changed = movclean::AddMixedPerceptions(c, *m_temps);
            else
                changed = movclean::AddConceptMovements(c);
        } catch (const std::exception &e) {
            // Each action is one transaction: rolled back, it left every movement as it was.
            error = m_agregar ? WriteFailureText(QStringLiteral("NO se pudo Agregar."), e,
                                                 QStringLiteral("No se agregó ningún movimiento: todo quedó como estaba."))
                              : WriteFailureText(QStringLiteral("NO se pudo Eliminar."), e,
                                                 QStringLiteral("No se eliminó ningún movimiento: todo quedó como estaba."));
        }
        SetFormBusy(false, pressed, anmDoProcess);
    }
    if (!error.isEmpty()) {
        txtInfoRegs->appendPlainText(QStringLiteral("   *** NO SE HIZO NINGÚN CAMBIO ***"));
        failed(error);
        return;
    }
    QString mark = m_agregar ? movclean::AddedMark() : movclean::DeletedMark();
    // The rows really changed: others may have touched the movements since the review.
    mark += QString(m_agregar ? 20 : 3, u' ') + QStringLiteral("   Registros: ") + QString::number(changed);
    txtInfoRegs->setPlainText(txtInfoRegs->toPlainText() + mark);
    try {
        dropReviewTables();
    } catch (const std::exception &e) {
        failed(WriteFailureText(QStringLiteral("NO se pudieron borrar las tablas temporales."), e,
                                QStringLiteral("Los cambios hechos quedaron guardados.")));
        return;
    }
    showIdle();
}

void frmRep_511::LoadDefaults()
{
    const QString path = AppFile(DefaultsFileName());
    if (!QFileInfo::exists(path))
        files::writeLines(path, {QString()});
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 1);
    QStringList refused = read.refused;
    QString pct = read.ok && !read.lines.isEmpty() ? read.lines[0].trimmed() : QString();
    // The whole line is the percentage: "1e5" or "50abc" is no percentage, not 1 or 50.
    if (!pct.isEmpty() && (!movclean::WholeNumberText(pct) || !movclean::PercentProblem(pct).isEmpty())) {
        refused << QStringLiteral("el renglón 1 no es un porcentaje de 0 a 100 para \"% Ingr Prop\" (\"") + pct.left(40)
                       + QStringLiteral("\")");
        pct.clear();
    }
    if (!refused.isEmpty()) {
        TellDefaultsRefused(DefaultsFileName(), refused, fraRep_511->title());
        files::writeLines(path, {pct});   // the damaged value is not met again
    }
    txtPctgeMixtos->setText(pct);
}

void frmRep_511::SaveDefaults()
{
    // Only a percentage the window takes is kept; the file keeps the last one otherwise.
    const QString typed = txtPctgeMixtos->text().trimmed();
    if (!typed.isEmpty() && !movclean::PercentProblem(typed).isEmpty())
        return;
    const QString kept = typed.isEmpty() || movclean::WholeNumberText(typed) ? typed : movclean::FormatPercent(typed);
    if (WriteWindowDefaults(DefaultsFileName(), {kept}, fraRep_511->title()))
        m_defsChanged = false;
}

void frmRep_511::cmdExitRep_511_Click()
{
    if (m_agregar && m_defsChanged)
        SaveDefaults();
    try {
        dropReviewTables();
    } catch (...) {
    }
    StoreChildPos(gPosPicker, this);
    accept();
}
