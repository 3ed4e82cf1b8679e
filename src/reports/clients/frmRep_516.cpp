#include "frmRep_516.h"

#include "SafeApplication.h"
#include "AnimationControl.h"
#include "Catalogs.h"
#include "SelectionWiring.h"
#include "WindowDefaults.h"
#include "DateText.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "ShellDialogs.h"
#include "TextFile.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowOpening.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

namespace {
constexpr int kDefaultsLines516 = 4;

const char *const kOrderCaptions[6] = {"Código", "Nombre", "Depto -- Cod", "Depto -- Nombre", "ExtNum -- Cod",
                                       "ExtNum -- Nombre"};
} // namespace

QString frmRep_516::DefaultsFileName() { return QStringLiteral("Defs_516.Key"); }

QString frmRep_516::SheetLockWord() { return QStringLiteral("PlumbixQarted"); }

frmRep_516::frmRep_516(QWidget *parent) : Form(parent)
{
    fraRep_516 = BuildReportFrame(this, QStringLiteral("frmRep_516"));
    QWidget *f = fraRep_516;

    fraHisVig = tagged(make<QGroupBox>(f, QStringLiteral("fraHisVig"), tw(120, 240, 3500, 560)));
    const QStringList modes = {QStringLiteral("Histórico"), QStringLiteral("Vigente"), QStringLiteral("Futuro")};
    const int modeLeft[3] = {60, 1300, 2400}, modeWidth[3] = {1200, 1050, 1050};
    for (int i = 0; i < 3; ++i) {
        auto *o = make<QRadioButton>(fraHisVig, QString(), tw(modeLeft[i], 200, modeWidth[i], 300));
        o->setText(modes[i]);
        optHisVigFut.add(tagged(o));
    }
    lblTipPer = tagged(label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(120, 880, 3500, 250)));
    cboTipPer = tagged(make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(120, 1120, 3500, 330)));
    lblEjerPerTrabajo = tagged(label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(120, 1500, 3500, 250)));
    lblEjer = tagged(label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(120, 1850, 900, 250)));
    cboYear = tagged(make<QComboBox>(f, QStringLiteral("cboYear"), tw(1050, 1800, 1100, 330)));
    BuildSinglePeriodSelector(f, f, tw(120, 2230, 950, 250), tw(120, 2470, 950, 330), tw(1150, 2500, 2400, 250),
                              tw(120, 2900, 3500, 250), *this);
    tagged(cboPer);
    tagged(lblInfoPer);

    // Wide enough for the day names to end clear of its border.
    fraWeekDays = make<QGroupBox>(f, QStringLiteral("fraWeekDays"), tw(120, 3250, 3650, 2000));
    lblWeekDays = tagged(label(fraWeekDays, QStringLiteral("lblWeekDays"), QStringLiteral("Lun  Mar  Mie  Jue   Vie  Sab  Dom"),
                               tw(400, 200, 3080, 250)));
    for (int row = 0; row < 4; ++row) {
        auto *o = tagged(make<QRadioButton>(fraWeekDays, QString(), tw(100, 480 + row * 360, 320, 300)));
        o->hide();
        optWeek.add(o);
    }
    for (int cell = 0; cell < 28; ++cell) {
        auto *l = label(fraWeekDays, QString(), QString(), tw(450 + (cell % 7) * 420, 480 + (cell / 7) * 360, 380, 300));
        l->setAlignment(Qt::AlignCenter);
        lblDay.add(l);
    }

    fraOrder = tagged(make<QGroupBox>(f, QStringLiteral("fraOrder"), tw(3900, 240, 6150, 2650)));
    fraOrder->setTitle(QStringLiteral("Orden"));
    for (int i = 0; i < 6; ++i) {
        auto *o = make<QRadioButton>(fraOrder, QString(), tw(120, 300 + i * 370, 2000, 330));
        o->setText(QString::fromUtf8(kOrderCaptions[i]));
        optOrden.add(tagged(o));
    }
    BuildExtraFieldsFrame(fraOrder, *this);
    fraCEN->move(TwipsToPixels(2200), fraCEN->y());

    fraSheetX = tagged(make<QGroupBox>(f, QStringLiteral("fraSheetX"), tw(3900, 2950, 6150, 1150)));
    fraSheetX->hide();
    chkSheetX = tagged(make<QCheckBox>(fraSheetX, QStringLiteral("chkSheetX"), tw(120, 230, 4000, 300)));
    chkSheetX->setText(QStringLiteral("Hoja X"));
    lblPathSheet = tagged(label(fraSheetX, QStringLiteral("lblPathSheet"), QStringLiteral("Ruta Hojas Excel"),
                                tw(120, 640, 1500, 250)));
    txtPathSheet = tagged(make<QLineEdit>(fraSheetX, QStringLiteral("txtPathSheet"), tw(1650, 600, 3850, 330)));
    cmdTreeSheet = tagged(browseButton(fraSheetX, QStringLiteral("cmdTreeSheet"), tw(5550, 600, 480, 330)));

    lblModelSheet = tagged(label(f, QStringLiteral("lblModelSheet"), QStringLiteral("Hoja Modelo (Excel)"),
                                 tw(3900, 4250, 2500, 250)));
    txtModelSheet = tagged(make<QLineEdit>(f, QStringLiteral("txtModelSheet"), tw(3900, 4500, 5600, 330)));
    cmdFindModelSheet = tagged(browseButton(f, QStringLiteral("cmdFindModelSheet"), tw(9550, 4500, 480, 330)));

    cmdExitRep_516 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_516"), [this] { cmdDoReport_Click(); },
                                     fraRep_516, ExitSavingDefaults(this, m_changed, [this] { SaveDefaults(); }));
    m_cenRange = WireExtraFieldsRange(this, chkRangoCEN, cmdCENInFi, cmdExitRep_516, txtCENInFi);

    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer, nullptr, lblEjerPerTrabajo, lblRangoPer},
                                  {.historicoClosedOnly = true,
                                   .typeResetsExercise = true,
                                   .withoutExtraordinary = true,
                                   .onlyExtraordinary = false,
                                   .narrowWorkingLabel = true,
                                   .invalidMiddle = QStringLiteral("  es Inválido.  Rango: (")},
                                  this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        // "Futuro" starts at the first period after the working one.
        if (m_cascade->mode() == PeriodCascade::Mode::Futuro && cboPer->count() > 0 && cboPer->currentIndex() != 0) {
            cboPer->setCurrentIndex(0);
        }
        cboPer_Click();
        EnableReportButton();
    });
    connect(cboPer, &QComboBox::currentIndexChanged, this, [this] { cboPer_Click(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    connect(cmdFindModelSheet, &QPushButton::clicked, this, [this] { cmdFindModelSheet_Click(); });
    connect(cmdTreeSheet, &QPushButton::clicked, this, [this] { cmdTreeSheet_Click(); });
    OnOptionChecked(this, optHisVigFut, [this](int i) { optHisVigFut_Click(i); });
    OnOptionChecked(this, optOrden, [this](int i) { optOrden_Click(i); });
    connect(chkSheetX, &QCheckBox::toggled, this, [this](bool on) {
        lblPathSheet->setVisible(on);
        txtPathSheet->setVisible(on);
        cmdTreeSheet->setVisible(on);
        if (!m_loading)
            m_changed = true;
    });
    for (QLineEdit *e : {txtModelSheet, txtPathSheet})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                m_changed = true;
        });
    connect(cboCENNum, &QComboBox::currentIndexChanged, this, [this] {
        ShowExtraFieldName(cboCENNum, lblCENDsc, m_numNames);
        optOrden_Click(m_order - 1);
    });
    connect(cmdCNEClasif, &QPushButton::clicked, this, [this] {
        ClassifyExtraFields(this, cboCENNum, lblCENDsc, m_numNames);
        optOrden_Click(m_order - 1);
    });
    lblPathSheet->hide();
    txtPathSheet->hide();
    cmdTreeSheet->hide();

    // Load
    ShowReportCompany(fraRep_516, QStringLiteral(" Lista Asistencia DAVRIK "), lblCompany);
    DoEvents();
}

void frmRep_516::firstActivate()
{
    OpenReportWindow(this, [this] {
        m_cascade->load();
        m_cascade->selectType(cboTipPer->count() - 1);
        optHisVigFut[2]->setChecked(true);
        FillCENCombo(cboCENNum, m_numNames);
        cboCENNum->setCurrentIndex(0);
        ShowExtraFieldName(cboCENNum, lblCENDsc, m_numNames);
        LoadDefaults();
        EnableReportButton();
    });
}

void frmRep_516::optHisVigFut_Click(int index)
{
    cboYear->setEnabled(index == 0);
    m_cascade->setMode(index == 0   ? PeriodCascade::Mode::Historico
                       : index == 1 ? PeriodCascade::Mode::Vigente
                                    : PeriodCascade::Mode::Futuro);
}

void frmRep_516::optOrden_Click(int index)
{
    if (index < 0 || index > 5)
        return;
    const QString group = index < 2 ? QString() : index < 4 ? QStringLiteral("Depto") : lblCENDsc->text();
    chkSheetX->setText(QStringLiteral("Hoja X  ") + group);
    fraCEN->setVisible(index >= 4);
    fraSheetX->setVisible(index >= 2);
    if (index < 2)
        chkSheetX->setChecked(false);
    if (!m_loading && m_order != index + 1)
        m_changed = true;
    m_order = index + 1;
}

void frmRep_516::cboPer_Click()
{
    QDate start, end;
    QString info;
    if (m_cascade->hasType() && m_cascade->realPeriods() && cboPer->currentIndex() >= 0) {
        const int number = m_cascade->firstPeriod();
        GetPeriodDates(m_cascade->periodTypeId(), number, number, start, end, m_cascade->exercise());
        if (start.isValid() && end.isValid() && start != gRefDate)
            info = cboTipPer->currentText().left(3) + QLatin1Char(' ') + cboPer->currentText() + QStringLiteral("  ")
                   + start.toString(u"yyyy/MM/dd") + QStringLiteral("  a  ") + end.toString(u"yyyy/MM/dd");
        else
            start = end = QDate();
    }
    lblInfoPer->setText(info);
    setPeriodDates(start, end);
}

void frmRep_516::setPeriodDates(const QDate &start, const QDate &end)
{
    m_start = start;
    m_end = end;
    FillDayGrid();
}

void frmRep_516::FillDayGrid()
{
    optWeek[0]->setChecked(true);
    for (int i = 0; i < 4; ++i)
        optWeek[i]->hide();
    for (int i = 0; i < 28; ++i) {
        lblDay[i]->setText(QString());
        SetTag(lblDay[i], QString());
    }
    if (!m_start.isValid() || !m_end.isValid())
        return;
    // Cells from the Monday of the period's first week; what does not fit in four rows is cut.
    int pos = m_start.dayOfWeek();
    QDate day = m_start;
    for (qint64 n = m_start.daysTo(m_end) + 1; n > 0; --n) {
        lblDay[pos - 1]->setText(QString::number(day.day()));
        SetTag(lblDay[pos - 1], FormatDateText(day, false, true, true));
        if (pos == 28) {
            ++pos;
            break;
        }
        ++pos;
        day = day.addDays(1);
    }
    optWeek[0]->show();
    optWeek[1]->setVisible(pos > 8);
    optWeek[2]->setVisible(pos > 15);
    optWeek[3]->setVisible(pos > 22);
}

int frmRep_516::chosenWeek() const
{
    for (int i = 0; i < 4; ++i)
        if (optWeek[i]->isChecked())
            return i;
    return 0;
}

void frmRep_516::cmdFindModelSheet_Click()
{
    const QString current = txtModelSheet->text().trimmed();
    const QString start = current.isEmpty() ? QString() : QFileInfo(QDir::fromNativeSeparators(current)).absolutePath();
    const QString chosen =
        ChooseFileToOpen(this, lblModelSheet->text(), start, QStringLiteral("Excel (*.xlsx *.xls)")).trimmed();
    if (chosen.isEmpty()) {
        txtModelSheet->setFocus();
        return;
    }
    // Paths keep their case: a lower-cased path names another file where names are case-sensitive.
    // A model of an older Excel version (.xls) is converted when the run starts.
    if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) || chosen.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        txtModelSheet->setText(QDir::toNativeSeparators(chosen));
    else
        ShowLogWindow(this, QStringLiteral("\r\n\r\n          Seleccione Archivo Excel"), QStringLiteral("Archivo Inválido"));
    txtModelSheet->setFocus();
}

void frmRep_516::cmdTreeSheet_Click()
{
    txtPathSheet->setText(ShowFolderChooser(this, lblPathSheet->text(), txtPathSheet->text()));
    cmdTreeSheet->setFocus();
}

void frmRep_516::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && m_cascade->hasType() && m_cascade->realPeriods());
}

void frmRep_516::LoadDefaults()
{
    HourglassScope busy;
    m_loading = true;
    QStringList lines = ReadWindowDefaults(DefaultsFileName(), QStringList(kDefaultsLines516, QString()), kDefaultsLines516);
    for (QString &l : lines)
        l = l.trimmed();
    int order = lines.size() >= 1 && !lines[0].isEmpty() ? lines[0].left(1).toInt() : 1;
    if (order < 1 || order > 6)
        order = 1;
    optOrden[order - 1]->setChecked(true);
    optOrden_Click(order - 1);
    // The paths are kept as typed: where file names are case-sensitive another case is another file.
    m_goodModel = lines.value(1);
    m_goodFolder = lines.value(2);
    txtModelSheet->setText(ProgramRelativePath(m_goodModel));
    txtPathSheet->setText(ProgramRelativePath(m_goodFolder));
    chkSheetX->setChecked(order > 2 && lines.value(3).startsWith(QLatin1Char('1')));
    lblPathSheet->setVisible(chkSheetX->isChecked());
    txtPathSheet->setVisible(chkSheetX->isChecked());
    cmdTreeSheet->setVisible(chkSheetX->isChecked());
    m_loading = false;
    m_changed = false;
}

bool frmRep_516::SaveDefaults()
{
    // A model or folder the run would refuse is not kept: the file keeps the last good one.
    // Under the program folder a path is kept relative, as the demo names its own.
    const QString model = txtModelSheet->text().trimmed();
    const QString folder = txtPathSheet->text().trimmed();
    const bool modelTaken = !model.isEmpty() && QFileInfo(model).isFile() && StoredProgramPath(model) != m_refusedModel;
    const QString keptModel = modelTaken ? StoredProgramPath(model) : m_goodModel;
    const QString keptFolder = !folder.isEmpty() && QFileInfo(folder).isDir() ? StoredProgramPath(folder) : m_goodFolder;
    const QStringList lines = {QString::number(m_order), keptModel, keptFolder,
                               chkSheetX->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
    m_changed = false;
    if (!WriteWindowDefaults(DefaultsFileName(), lines, fraRep_516->title()))
        return false;
    m_goodModel = keptModel;
    m_goodFolder = keptFolder;
    return true;
}

void frmRep_516::cmdDoReport_Click()
{
    if (!CheckInputs())
        return;
    // The model becomes the good one once the run has opened it as a workbook.
    if (chkSheetX->isChecked())
        m_goodFolder = StoredProgramPath(txtPathSheet->text().trimmed());
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
}
