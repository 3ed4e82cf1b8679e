#include "frmRep_207.h"

#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "LogoFlags.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "PeriodWindowWiring.h"
#include "WindowDefaults.h"
#include "ReportRun.h"
#include "SelectionFrames.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SelectionWiring.h"
#include "ShellDialogs.h"
#include "TextFile.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WindowOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

QString frmRep_207::ReportTitle() { return QStringLiteral(" Lista de Raya "); }
QString frmRep_207::DefaultsFileName() { return QStringLiteral("Defs_207.Key"); }

frmRep_207::frmRep_207(QWidget *parent) : Form(parent)
{
    // Wider than the other report windows: the layout editor stands right of the frame.
    fraRep_207 = BuildReportFrame(this, QStringLiteral("frmRep_207"));
    setFixedSize(TwipsToPixels(15000), TwipsToPixels(7800));
    fraRep_207->setGeometry(tw(120, 60, 8400, 6090));
    QWidget *f = fraRep_207;
    // The mode frame as this window draws it: narrower, with the exercise over the one period.
    BuildSinglePeriodSelector(f, 120, 260, 4100, 1450, 8100, *this, *this);

    // Below the main frame's caption line, not across it.
    BuildDepartmentRangeFrame(f, 4400, 300, 3850, 1100, *this);
    BuildCodeRangeFrame(f, 4400, 1480, *this, 3850, 1150);

    SetTag(BuildOrderOptions(f, tw(120, 2850, 8160, 2250), QStringLiteral("Orden"), *this,
                             {QStringLiteral("Código"), QStringLiteral("Alfabético"), QStringLiteral("Depto-Cod"),
                              QStringLiteral("Depto-Alfab"), QStringLiteral("CampoExtNum-Cod")},
                             [](int i) { return tw(240, 280 + i * 380, 2200, 330); }),
           QStringLiteral("1"));
    BuildExtraFieldsFrame(fraOrden, *this);
    fraCEN->setGeometry(tw(2600, 300, 3850, 1880));

    BuildLogoRow(f, *this,
                 {tw(120, 5200, 1100, 250), tw(1250, 5170, 5000, 300), tw(6300, 5160, 600, 320), tw(6950, 5160, 600, 320),
                  tw(7650, 5180, 400, 280)},
                 FlagLook::Marks);
    const QStringList signers = {QStringLiteral("Elaboró"), QStringLiteral("Revisó"), QStringLiteral("Autorizó")};
    for (int k = 0; k < 3; ++k) {
        auto *l = label(f, QString(), signers[k], tw(120 + k * 2750, 5620, 850, 250));
        SetTag(l, QStringLiteral("1"));
        lblERA.add(l);
        txtERA.add(make<QLineEdit>(f, QString(), tw(980 + k * 2750, 5590, 1800, 300)));
    }

    buildLayoutFrame();

    cmdExitRep_207 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_207"), [this] { cmdDoReport_Click(); },
                                     fraRep_207,
                                     ExitSavingDefaults(this, mDefsChanged, [this] { SaveDefaults(); }));
    // At the main frame's right end, as "Salir" stands in the other windows.
    cmdExitRep_207->setGeometry(tw(7000, 6250, 1400, 500));
    fraCompany->setGeometry(tw(120, 6900, 8400, 780));
    lblCompany->setGeometry(tw(240, 300, 7900, 330));

    BuildLogoPreview(this, *this, tw(200, 700, 6180, 3000), tw(200, 3800, 1400, 400), QStringLiteral("Cerrar"));

    BuildCodeRangeEditor(*this, cmdExitRep_207, this);
    WireExtraFieldsRange(this, chkRangoCEN, cmdCENInFi, cmdExitRep_207, txtCENInFi);
    m_cascade = BuildOnePeriodCascade(this, *this, *this, [this] { ShowPeriodInfo(); }, [this] { EnableReportButton(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    DepartmentRangeCheck(cboDep, this);

    WireCascadeModes(this, optVigHis, m_cascade);
    WireOrderWithExtraField(this, *this, *this, 4, mCENNames);
    for (int k = 0; k < 3; ++k) {
        connect(txtERA[k], &QLineEdit::textChanged, this, [this] { mDefsChanged = true; });
        txtERA[k]->installEventFilter(this);
    }
    WireJpgLogoChooser(this, *this, [this](const QString &chosen) { AcceptLogoFile(chosen); });
    WireLogoPreview(*this, {{fraRep_207, fraRepsLR, cmdDoReport}, QStringLiteral("No se pudo leer la imagen:\r\n"),
                            [] { return QStringLiteral("Logo"); }});

    ShowReportCompany(fraRep_207, ReportTitle(), lblCompany);
    mDefsChanged = false;
    mCheckHandled = false;
    DoEvents();
}

void frmRep_207::firstActivate()
{
    OpenReportWindow(this, [this] {
        OpenPeriodAndRanges(m_cascade, *this, *this, m_departments, *this, mCENNames);
        optOrden[2]->setChecked(true);
        FillConceptLists();
        optPD[0]->setChecked(true);
        if (EditorStatement([] { reglayout::EnsureTable(); }))
            ListLayouts();
        SelectLayout(-1);
        EnableEditorButtons();
        LoadDefaults();
        ShowLogoControls();
    });
}

bool frmRep_207::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit *box : txtERA)
            if (watched == box)
                box->selectAll();
        // Typing a name or title leaves the list's choice: the boxes add or rename.
        if (watched == txtDscRepLR) {
            lstRepsLR->setCurrentRow(-1);
            lstRepsLR->clearSelection();
            txtDscRepLR->selectAll();
        } else if (watched == txtDscColumna) {
            lstColumnas->setCurrentRow(-1);
            txtDscColumna->selectAll();
        }
    }
    for (QListWidget *list : lstPD) {
        if (watched == list && event->type() == QEvent::FocusOut)
            WriteCheckedConcepts();
        // Each click starts unhandled: a check changed by the program leaves no trace.
        if (watched == list->viewport() && event->type() == QEvent::MouseButtonPress)
            mCheckHandled = false;
    }
    return Form::eventFilter(watched, event);
}

void frmRep_207::ShowPeriodInfo()
{
    QString text = m_cascade->periodTypeName().left(3);
    if (m_cascade->realPeriods()) {
        const QString chosen = cboPer->itemText(cboPer->currentIndex());
        const int number = chosen.toInt();
        QDate start = gRefDate, end = gRefDate;
        GetPeriodDates(m_cascade->periodTypeId(), number, number, start, end, m_cascade->exercise());
        text += QStringLiteral("  ") + chosen + QStringLiteral("  (") + start.toString(QStringLiteral("yyyy-MM-dd"))
                + QStringLiteral("  a  ") + end.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
    }
    lblInfoPer->setText(text);
}

void frmRep_207::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && m_cascade->realPeriods() && !fraColumnas->isHidden()
                            && lstColumnas->count() > 0);
}

int frmRep_207::chosenOrder() const
{
    for (int i = 0; i < 5; ++i)
        if (optOrden[i]->isChecked())
            return i + 1;
    return 3;
}

void frmRep_207::AcceptLogoFile(const QString &chosen)
{
    if (AcceptJpgLogo(this, *this, chosen))
        mDefsChanged = true;
}

void frmRep_207::LoadDefaults()
{
    HourglassScope busy;
    const QString path = QDir(gAppPath).filePath(DefaultsFileName());
    if (!QFileInfo::exists(path))
        files::writeLines(path, {QString(), QString(), QString(), QString()});
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 4, 64 * 1024);
    QStringList values(4);
    for (int i = 0; i < 4 && i < read.lines.size(); ++i)
        values[i] = read.lines[i].trimmed();
    txtLogoJPG->setText(values[0]);
    for (int k = 0; k < 3; ++k)
        txtERA[k]->setText(values[k + 1].toUpper());
}

void frmRep_207::SaveDefaults()
{
    WriteWindowDefaults(DefaultsFileName(),
                        {txtLogoJPG->text().trimmed(), txtERA[0]->text().trimmed(), txtERA[1]->text().trimmed(),
                         txtERA[2]->text().trimmed()},
                        ReportTitle());
    mDefsChanged = false;
}

void frmRep_207::cmdDoReport_Click()
{
    DoEvents();
    if (!CheckDuplicateConcept())
        RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
}
