/*
 * Builds the shared window for the journal-entry exports and the helpers their runs use. The
 * constructor lays out the period frame, raises the run controls by the unused height, and hands
 * the type, exercise and period combos to a PeriodCascade. On first activation the cascade is
 * loaded in a fixed order. After that its signals keep the run button and any period-info label up
 * to date. A subclass's runReport calls startEntry, which reads choice() and builds the tables,
 * then ends with deliverEntry. The journal namespace supplies the SQL text for the temp tables and
 * the Excel column layout.
 */
#include "JournalWindow.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "SqlText.h"
#include "RunButtons.h"
#include "RunOutcome.h"
#include "SelectionWiring.h"
#include "WorkbookRun.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "XlGlobals.h"
#include "WindowOpening.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

namespace {
// The run controls stand right under the period frame.
constexpr int kLift = 4200;
} // namespace

// Only the first occurrence is removed, and 7 is the length of "PERIODO". For example, "Periodo
// Semanal" becomes " Semanal" and then "Semanal", while a name without the word comes back only
// trimmed.
QString JournalPeriodTypeName(const QString &name)
{
    QString n = name.trimmed();
    const int at = n.indexOf(QStringLiteral("PERIODO"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        n = (n.left(at) + n.mid(at + 7)).trimmed();
    return n;
}

// These windows keep the type on a new exercise, open on the default type rather than the first,
// and use the shorter invalid-range text.
JournalWindow::Options JournalWindow::ClientEntry(const QString &number, const QString &frameCaption, int extraHeight)
{
    return {.number = number, .frameCaption = frameCaption, .newExerciseResetsType = false, .extraHeight = extraHeight,
            .secondTypeFirst = true, .invalidMiddle = QStringLiteral("  es Inválido.  Rango: (")};
}

JournalWindow::JournalWindow(const Options &options, QWidget *parent) : Form(parent), m_options(options)
{
    setObjectName(QStringLiteral("frmRep_") + options.number);
    // The smaller extraHeight is, the more is cut off. For example, extraHeight 0 gives lift 4200,
    // so the window is 3600 twips tall and the frame is 6090-4200-100 = 1790 twips.
    const int lift = kLift - options.extraHeight;
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800 - lift));

    fraRep = tagged(make<QGroupBox>(this, QStringLiteral("fraRep_") + options.number, tw(120, 60, 10200, 6090 - lift - 100)));
    QWidget *f = fraRep;
    // Exercise with the two modes at the left, the period type in the middle, the period at the right.
    lblEjer = tagged(label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(240, 300, 1500, 250)));
    cboYear = tagged(make<QComboBox>(f, QStringLiteral("cboYear"), tw(240, 560, 1500, 330)));
    const QStringList modes = {QStringLiteral("Vigente"), QStringLiteral("Histórico")};
    for (int i = 0; i < 2; ++i) {
        // Above the frame's bottom border in the shortest of these windows.
        auto *o = tagged(make<QRadioButton>(f, QString(), tw(240, 1000 + i * 350, 1700, 330)));
        o->setText(modes[i]);
        optVigHis.add(o);
    }
    lblTipPer = tagged(label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(2300, 300, 3600, 250)));
    cboTipPer = tagged(make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(2300, 560, 4200, 330)));
    lblEjerPerTrabajo = label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(2300, 1050, 4200, 250));
    lblPer = tagged(label(f, QStringLiteral("lblPer"), QStringLiteral("Periodo"), tw(7000, 300, 1500, 250)));
    cboPer = make<QComboBox>(f, QStringLiteral("cboPer"), tw(7000, 560, 1500, 330));
    lblRangoPer = tagged(label(f, QStringLiteral("lblRangoPer"), QString(), tw(7000, 1050, 2900, 250)));

    // BuildRunBlock places the run controls for the full-height layout, so each one is moved up by
    // the same lift afterwards.
    BuildRunBlock(this, *this);
    cmdDoReport->setText(QStringLiteral("Generar Póliza"));
    cmdExitRep = BuildExitButton(this, QStringLiteral("cmdExitRep_") + options.number);
    Form::SetCancel(cmdExitRep, true);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport,
                                                       cmdExitRep, fraCompany})
        w->move(w->x(), w->y() - TwipsToPixels(lift));
    // Enter in cboPer goes on to "Generar Póliza".
    setTabOrder(cboPer, cmdDoReport);

    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer, nullptr, lblEjerPerTrabajo, lblRangoPer},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false, .narrowWorkingLabel = true,
                                   .invalidMiddle = options.invalidMiddle}, this);
    // updateRunButton also requires firstActivationDone(), so it runs again on firstActivated.
    // Otherwise the button would stay in the state computed before activation finished.
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] { updateRunButton(); });
    connect(this, &Form::firstActivated, this, [this] { updateRunButton(); });
    // Only windows built with this option go back to the first period type whenever an exercise is
    // picked.
    if (options.newExerciseResetsType)
        connect(m_cascade, &PeriodCascade::exercisePicked, this, [this] { m_cascade->selectType(0); });

    WireRunButtons(this, cmdExitRep, &JournalWindow::cmdExit_Click);

    ShowReportCompany(fraRep, options.frameCaption, lblCompany);
    DoEvents();
}

JournalWindow::~JournalWindow() = default;

void JournalWindow::firstActivate()
{
    // The order matters: the subclass hook runs before the types are read, the type is chosen
    // before the mode is set, and the periods are filled last so that they match both.
    OpenReportWindow(this, [this] {
        beforePeriodTypes();
        m_cascade->load();
        if (m_options.secondTypeFirst)
            m_cascade->selectDefaultType();
        else
            m_cascade->selectType(0);
        optVigHis[1]->setChecked(true);
        m_cascade->fillPeriods();
    });
}

void JournalWindow::BuildPeriodInfo(PeriodInfoBlock &c, const QRect &place, std::function<QString()> prefix)
{
    QLabel *info = c.lblInfoPer = label(fraRep, QStringLiteral("lblInfoPer"), QString(), place);
    // prefix is called each time the label is shown, so the text follows the caller's current
    // prefix. With no type chosen, the label is left empty.
    auto show = [this, info, prefix] {
        if (!m_cascade->hasType())
            info->clear();
        else
            info->setText(periodInfo(prefix()));
    };
    // The label is the context of both connections, so Qt drops them when the label is destroyed.
    connect(m_cascade, &PeriodCascade::periodsChanged, info, show);
    connect(cboPer, &QComboBox::currentIndexChanged, info, show);
}

void JournalWindow::updateRunButton()
{
    // All three conditions must hold: the first activation is done, the cascade has real periods,
    // and the subclass allows the run.
    cmdDoReport->setEnabled(firstActivationDone() && m_cascade->realPeriods() && runAllowed());
}

void JournalWindow::optVigHis_Click(int index)
{
    // Index 0 is "Vigente" and every other index is "Histórico", matching the order the radio
    // buttons were added in the constructor.
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
    // The switch brings the exercise back to the current one, and the windows whose
    // new exercise brings back the first period type bring it back here too.
    if (m_options.newExerciseResetsType && firstActivationDone() && m_cascade->hasType())
        m_cascade->selectType(0);
}

JournalWindow::Choice JournalWindow::choice() const
{
    Choice c;
    c.historic = optVigHis[1]->isChecked();
    c.typeId = m_cascade->periodTypeId();
    c.typeName = m_cascade->periodTypeName();
    c.exercise = m_cascade->exercise();
    // Only the cascade's first period is read, so a run covers a single period number.
    c.period = m_cascade->firstPeriod();
    return c;
}

bool JournalWindow::periodDates(QDate &start, QDate &end) const
{
    // Without a selected period or a type there is nothing to look up, so the dates are left
    // untouched.
    if (cboPer->currentIndex() < 0 || !m_cascade->hasType())
        return false;
    // The period number comes from the combo's text. Text that is not a number converts to 0.
    sql::Recordset rs = gCnn.OpenRecordset(journal::PeriodRowSelect(QStringLiteral("fechainicio,fechafin"), m_cascade->periodTypeId(),
                                                                     m_cascade->exercise(), cboPer->currentText().trimmed().toInt()));
    if (rs.Eof())
        return false;
    start = rs.Fields(0).toDate();
    end = rs.Fields(1).toDate();
    return true;
}

QString JournalWindow::periodInfo(const QString &prefix) const
{
    QDate start, end;
    // When the period has no row, only the prefix is shown, with no number and no dates.
    if (!periodDates(start, end))
        return prefix;
    const QString format = QStringLiteral("yyyy/MM/dd");
    return prefix + QLatin1Char(' ') + cboPer->currentText().trimmed() + QStringLiteral("  ") + start.toString(format) + QStringLiteral(" a ")
           + end.toString(format);
}

namespace {
QString EntryNotGeneratedTitle() { return QStringLiteral("Póliza NO Generada"); }
} // namespace

bool JournalWindow::entryFound(ReportRun &run, qint64 lines, const journal::EntryBalance &balance)
{
    const QString title = EntryNotGeneratedTitle();
    // An abort is checked first, so a stopped build reports the abort rather than "nothing found",
    // even when it had already found lines.
    if (gAbort) {
        run.nothingProduced(AbortedBeforeOutputText(), title);
        return false;
    }
    if (lines > 0)
        return true;
    // The omitted-movements text is added only when some movements reached no line. It is indented
    // five spaces under the standard message.
    run.nothingProduced(NothingFoundText()
                            + (balance.omittedMovements > 0
                                   ? QStringLiteral("\r\n\r\n") + balance.omittedText(QString(5, QLatin1Char(' ')))
                                   : QString()),
                        title);
    return false;
}

bool JournalWindow::startEntry(ReportRun &run, EntryState &st, const std::function<qint64()> &build, const qint64 &netConceptId)
{
    // The choice is taken before build runs, because build reads st.choice to build its tables.
    st.choice = choice();
    st.typeName = JournalPeriodTypeName(st.choice.typeName);
    const qint64 count = build();
    if (!entryFound(run, count, st.balance))
        return false;
    // The balance reads the period's movements only after entryFound accepts the run, because it
    // uses the period id that build stored in st.periodId.
    st.balance.readPeriod(st.choice.movements(), st.periodId, netConceptId);
    QDate start;
    // The start date is discarded. Only the period's end date is kept, for the sheet texts.
    GetPeriodDates(st.choice.typeId, st.choice.period, st.choice.period, start, st.endDate, st.choice.exercise);
    return true;
}

void JournalWindow::deliverEntry(ReportRun &run, int lastRow, const QString &warning, int orangeLines)
{
    QString text = warning;
    QString title = QStringLiteral("Póliza Generada");
    // Orange lines replace the title and come first in the text. For example, 3 orange lines give
    // "(3) Movs NARANJA", followed by the warning on the next line if there is one.
    if (orangeLines > 0) {
        title = QStringLiteral("Póliza Con Errores");
        text = QStringLiteral("Revise la Hoja y Corrija\r\n\r\n") + QString(10, QLatin1Char(' ')) + QLatin1Char('(')
               + QString::number(orangeLines) + QStringLiteral(") Movs NARANJA") + (text.isEmpty() ? QString() : QStringLiteral("\r\n") + text);
    }
    // An aborted run still hands over its workbook but shows no message. The lambda captures the
    // text and title by value, so it does not depend on this function's locals.
    const QString shown = gAbort ? QString() : text;
    QWidget *window = this;
    DeliverWorkbook(run, fraRep->title().trimmed(), gAbort, lastRow, 2, [window, shown, title] {
        if (!shown.isEmpty())
            ShowRunMessage(window, shown, title);
    });
}

void JournalWindow::cmdDoReport_Click()
{
    RunReportBody(*this, [this](ReportRun &r) {
        // The stop text is set before the report runs, so a stop at any point is logged as "Póliza
        // NO Generada".
        r.whenStopped(AbortedBeforeOutputText(), EntryNotGeneratedTitle());
        runReport(r);
    });
}

void JournalWindow::cmdAbortar_Click() { AskAbort(fraRep->title()); }

void JournalWindow::cmdExit_Click() { CloseReportWindow(this); }

namespace journal {

QString PeriodRowSelect(const QString &columns, qint32 typeId, int exercise, int number)
{
    // Only the three numbers pass through sql::number. columns is inserted as it is. For example,
    // ("idperiodo", 2, E, 3) yields SELECT idperiodo FROM dbo.nom10002 WHERE (idtipoperiodo=2) AND
    // (ejercicio=E) AND (numeroperiodo=3).
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM dbo.nom10002 WHERE (idtipoperiodo=") + sql::number(qint64(typeId))
           + QStringLiteral(") AND (ejercicio=") + sql::number(qint64(exercise)) + QStringLiteral(") AND (numeroperiodo=")
           + sql::number(qint64(number)) + QLatin1Char(')');
}

qint64 ChosenPeriodId(const JournalWindow::Choice &choice)
{
    sql::Recordset rs =
        gCnn.OpenRecordset(PeriodRowSelect(QStringLiteral("idperiodo"), choice.typeId, choice.exercise, choice.period));
    return rs.Eof() ? 0 : rs.Fields(0).toInt();
}

void CreateConceptTable(ReportRun &run, const QString &table, const QString &columns, const QString &condition)
{
    // The table name given to createTempTable is the # table's name without its "#Temp_" prefix,
    // so table "ConcepN" is created as #Temp_ConcepN.
    run.createTempTable(table, QStringLiteral("SELECT ") + columns + QStringLiteral(" into #Temp_") + table
                                   + QStringLiteral(" FROM dbo.nom10004 WHERE ") + condition);
}

void CreateMovementSums(ReportRun &run, const QString &name, const QString &from, const QString &columns)
{
    // For example, name "N" with from "MovsPerN" sums #Temp_MovsPerN into #Temp_MovsN, with one
    // row for each distinct combination of the grouping columns.
    run.createTempTable(QStringLiteral("Movs") + name, QStringLiteral("SELECT ") + columns + QStringLiteral(",sum(importetotal) as Tot into #Temp_Movs")
                                                           + name + QStringLiteral(" FROM #Temp_") + from + QStringLiteral(" GROUP BY ")
                                                           + columns);
}

void FormatEntryColumns(const QList<EntryColumn> &columns, const QString &amountFormat, int titleRow)
{
    for (int c = 0; c < columns.size(); ++c) {
        const EntryColumn &k = columns[c];
        // Columns are numbered from 1, so the first entry is column A. Only Amount columns get
        // amountFormat and only Text columns are set as text, while General columns get neither.
        FormatColumn(c + 1, k.width, k.kind == EntryColumn::Kind::Text, k.kind == EntryColumn::Kind::Amount ? amountFormat : QString(),
                     false, k.centred, 0, false, QString::fromUtf8(k.title), titleRow);
    }
}

void FormatImportSheet(XlWorksheet *sheet, double fontSize, double rowHeight, const QList<EntryColumn> &columns,
                       const QString &amountFormat, int freezeColumn)
{
    // gXlSheet is set first because FormatEntryColumns formats the columns of gXlSheet.
    gXlSheet = sheet;
    sheet->select();
    // All cells are selected so that the font size and row height below apply to the whole sheet
    // through the selection.
    sheet->cells().select();
    gXlApp->selection().font().setSize(fontSize);
    gXlApp->selection().setRowHeight(rowHeight);
    FormatEntryColumns(columns, amountFormat);
    sheet->pageSetup().printTitleRows = QStringLiteral("$1:$1");
    sheet->pageSetup().printTitleColumns.clear();
    // Freezing panes acts on the selected cell of the active window, which is why the sheet was
    // selected above. Freezing at row 2 keeps the title row visible.
    sheet->cells(2, freezeColumn).select();
    gXlApp->activeWindow().setFreezePanes(true);
    SetNumberFormat(1, 1, QStringLiteral("@"), 1, int(columns.size()));
}

} // namespace journal
