#include "frmRep_508.h"

#include "AnimationControl.h"
#include "DateBox.h"
#include "WindowDefaults.h"
#include "ContractTags.h"
#include "Database.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SelectionFrames.h"
#include "ShellDialogs.h"
#include "TextFile.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowOpening.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace windowbuilding;

namespace {

constexpr int kDefaultsLines508 = 6;

// A caption and, 260 twips below it, its box as wide.
template<class T>
T *underCaption(QWidget *parent, QLabel *&caption, const QString &captionName, const QString &text, const QString &boxName,
                int left, int top, int width, int boxHeight = 330)
{
    caption = label(parent, captionName, text, tw(left, top, width, 250));
    return make<T>(parent, boxName, tw(left, top + 260, width, boxHeight));
}

// The plant key of a plant item: its text up to and including the first "_".
QString plantKey(const QString &item)
{
    const int at = item.indexOf(QLatin1Char('_'));
    return at < 0 ? QString() : item.left(at + 1);
}

// The address and locality stored for a plant key; both empty without a complete segment.
QPair<QString, QString> storedAddress(const QString &store, const QString &key)
{
    const QString open = QLatin1Char('\\') + key + QLatin1Char('\\');
    const QString close = QLatin1Char('/') + key + QLatin1Char('/');
    const int a = store.indexOf(open);
    const int b = a < 0 ? -1 : store.indexOf(close, a + open.size());
    if (a < 0 || b < 0)
        return {};
    const QString segment = store.mid(a + open.size(), b - a - open.size());
    const int sep = segment.indexOf(QStringLiteral("__"));
    if (sep < 0)
        return {segment, QString()};
    return {segment.left(sep), segment.mid(sep + 2)};
}

} // namespace

QString frmRep_508::DefaultsFileName() { return QStringLiteral("Defs_508.Key"); }

frmRep_508::frmRep_508(QWidget *parent) : Form(parent)
{
    fraRep_508 = BuildReportFrame(this, QStringLiteral("frmRep_508"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(8700));
    fraRep_508->setGeometry(tw(120, 60, 10200, 6960));
    QWidget *f = fraRep_508;
    lblRangoFecsAR = label(f, QStringLiteral("lblRangoFecsAR"), QStringLiteral("Rango Fechas (Alta/Reingreso)"),
                           tw(240, 300, 4700, 250));
    for (int i = 0; i < 2; ++i) {
        auto *d = make<DateBox>(f, QString(), tw(240, 580 + i * 400, 1500, 330));
        d->setAccessibleName(i == 0 ? QStringLiteral("Fecha Inicial") : QStringLiteral("Fecha Final"));
        dtpFecha.add(d);
        lblFechaDsc.add(label(f, QString(), QString(), tw(1850, 620 + i * 400, 3100, 250)));
    }
    BuildCodeRangeFrame(f, 240, 1450, *this, 4700, 1250);
    const QString pathCaptions[2] = {QStringLiteral("Ruta Contratos Modelo"),
                                     QStringLiteral("Ruta Contratos de Empleados")};
    for (int i = 0; i < 2; ++i) {
        const int top = 2850 + i * 700;
        lblPathDocsWord.add(label(f, QString(), pathCaptions[i], tw(240, top, 4700, 250)));
        txtPathDocsWord.add(make<QLineEdit>(f, QString(), tw(240, top + 260, 4250, 330)));
        cmdTreeDocsWord.add(browseButton(f, QString(), tw(4540, top + 260, 400, 330)));
    }
    cboDocWordModelo = underCaption<QComboBox>(f, lblDocWordModelo, QStringLiteral("lblDocWordModelo"),
                                               QStringLiteral("Contrato Modelo"), QStringLiteral("cboDocWordModelo"), 240, 4250, 4700);
    // Across both columns under the labels: the contract types' names are long ("09   Modalidades de
    // contratación donde no existe relación de trabajo").
    cboTipoCo = underCaption<QComboBox>(f, lblTipoCo, QStringLiteral("lblTipoCo"), QStringLiteral("Empleados con Tipo Contrato"),
                                        QStringLiteral("cboTipoCo"), 240, 6150, 7000);

    cboPlanta = underCaption<QComboBox>(f, lblPlanta, QStringLiteral("lblPlanta"), QStringLiteral("Planta"),
                                        QStringLiteral("cboPlanta"), 5200, 300, 4800);
    txtDomPlanta = underCaption<QLineEdit>(f, lblDomPlanta01, QStringLiteral("lblDomPlanta01"), QStringLiteral("Domicilio Planta"),
                                           QStringLiteral("txtDomPlanta"), 5200, 980, 4800);
    txtLocPlanta = underCaption<QLineEdit>(f, lblLocPlanta01, QStringLiteral("lblLocPlanta01"), QStringLiteral(" Localidad Planta"),
                                           QStringLiteral("txtLocPlanta"), 5200, 1660, 4800);
    txtEtiquet = underCaption<QPlainTextEdit>(f, lblEtiquet, QStringLiteral("lblEtiquet"), QStringLiteral("Etiquetas"),
                                              QStringLiteral("txtEtiquet"), 5200, 2350, 4800, 3450);
    txtEtiquet->setReadOnly(true);
    txtEtiquet->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtEtiquet->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtEtiquet->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
    QFont fixed(QStringLiteral("Consolas"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSize(7);
    txtEtiquet->setFont(fixed);

    cmdExitRep_508 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_508"), [this] { cmdDoReport_Click(); },
                                     fraRep_508, ExitSavingDefaults(this, m_changed, [this] { SaveDefaults(); }));
    // Below the taller frame.
    const int down = TwipsToPixels(900);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport,
                                                       anmDoReport, cmdExitRep_508, fraCompany})
        w->move(w->x(), w->y() + down);
    lblDoingReport->setText(QStringLiteral("Generando Contratos"));
    m_codeRange = BuildCodeRangeEditor(*this, cmdExitRep_508, this);

    for (int i = 0; i < 2; ++i) {
        connect(dtpFecha[i], &QDateEdit::dateChanged, this, [this, i] { dtpFecha_Change(i); });
        connect(cmdTreeDocsWord[i], &QPushButton::clicked, this, [this, i] { cmdTreeDocsWord_Click(i); });
        connect(txtPathDocsWord[i], &QLineEdit::textChanged, this, [this, i] {
            m_changed = true;
            if (i == 0)
                FillModelList();
            EnableReportButton();
        });
    }
    connect(cboDocWordModelo, &QComboBox::currentIndexChanged, this, [this] {
        m_changed = true;
        EnableReportButton();
    });
    connect(cboPlanta, &QComboBox::currentIndexChanged, this, [this] { cboPlanta_Click(); });
    for (QLineEdit *t : {txtDomPlanta, txtLocPlanta}) {
        connect(t, &QLineEdit::textChanged, this, [this] { m_changed = true; });
        connect(t, &QLineEdit::editingFinished, this, [this] { StorePlantAddress(); });
    }
    connect(cboTipoCo, &QComboBox::currentIndexChanged, this, [this] {
        m_changed = true;
        EnableReportButton();
    });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });

    // Load
    txtDomPlanta->setEnabled(false);
    txtLocPlanta->setEnabled(false);
    lblDocWordModelo->setEnabled(false);
    cboDocWordModelo->setEnabled(false);
    ShowReportCompany(fraRep_508, QStringLiteral(" Contratos POLQUA "), lblCompany);
    DoEvents();
}

void frmRep_508::firstActivate()
{
    OpenReportWindow(this, [this] {
        for (int i = 0; i < 2; ++i) {
            dtpFecha[i]->setDate(QDate::currentDate());
            dtpFecha_Change(i);
        }
        txtEtiquet->setPlainText(ContractTagListText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        FillPlantCombo();
        FillContractTypeCombo();
        LoadDefaults();
        m_changed = false;
    });
}

void frmRep_508::dtpFecha_Change(int index)
{
    lblFechaDsc[index]->setText(FormatDateText(dtpFecha[index]->date(), false, false, false));
    // The bound the user changed wins.
    const int other = 1 - index;
    const bool outOfOrder = index == 0 ? dtpFecha[1]->date() < dtpFecha[0]->date()
                                       : dtpFecha[0]->date() > dtpFecha[1]->date();
    if (outOfOrder) {
        QSignalBlocker block(dtpFecha[other]);
        dtpFecha[other]->setDate(dtpFecha[index]->date());
        lblFechaDsc[other]->setText(lblFechaDsc[index]->text());
    }
}

void frmRep_508::cmdTreeDocsWord_Click(int index)
{
    // The chooser gives the folder as the file system spells it: case matters on this side.
    const QString chosen = ShowFolderChooser(this, lblPathDocsWord[index]->text(), txtPathDocsWord[index]->text());
    if (chosen != txtPathDocsWord[index]->text())
        txtPathDocsWord[index]->setText(chosen);
    cmdTreeDocsWord[index]->setFocus();
}

void frmRep_508::FillModelList()
{
    QSignalBlocker block(cboDocWordModelo);
    cboDocWordModelo->clear();
    cboDocWordModelo->setCurrentIndex(-1);
    const QString folder = txtPathDocsWord[0]->text().trimmed();
    const bool exists = !folder.isEmpty() && QFileInfo(folder).isDir();
    lblDocWordModelo->setEnabled(exists);
    cboDocWordModelo->setEnabled(exists);
    if (exists) {
        // Models of older Word versions (.doc) too, converted when the run starts; one
        // kept in both formats shows its old copy marked.
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.docx"), QStringLiteral("*.doc")},
                                                         QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &name : names) {
            const bool old = !name.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive);
            const QString base = name.chopped(old ? 4 : 5);
            const bool twin = old && names.contains(base + QStringLiteral(".docx"), Qt::CaseInsensitive);
            cboDocWordModelo->addItem(base.trimmed() + (twin ? QStringLiteral(" (.doc)") : QString()), name);
        }
    }
    cboDocWordModelo->setCurrentIndex(-1);
}

void frmRep_508::FillPlantCombo()
{
    cboPlanta->clear();
    if (TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"))) {
        // A value classified twice is one plant.
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT ValCampExtN,MIN(ISNULL(DscCampExtN,'')) AS Dsc FROM qzt.ClasifCEN WHERE NumCampExtN=4"
                           " GROUP BY ValCampExtN ORDER BY ValCampExtN"));
        for (; !rs.Eof(); rs.MoveNext())
            cboPlanta->addItem(QString::number(rs.Fields(0).toInt()) + QLatin1Char('_') + rs.Fields(1).text().trimmed());
        rs.Close();
    }
    cboPlanta->setCurrentIndex(-1);
    txtDomPlanta->setEnabled(false);
    txtLocPlanta->setEnabled(false);
}

void frmRep_508::FillContractTypeCombo()
{
    cboTipoCo->clear();
    cboTipoCo->addItem(QStringLiteral("**    TODOS"));
    cboTipoCo->addItem(QStringLiteral("..     SIN CLASIFICAR"));
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT ClaveTipoContrato,ISNULL(Descripcion,'') AS DscCo FROM nomGenerales.dbo.SATCatTipoContrato"
                       " WHERE (ClaveTipoContrato IS NOT NULL) ORDER BY ClaveTipoContrato"));
    for (; !rs.Eof(); rs.MoveNext())
        cboTipoCo->addItem(rs.Fields(0).text().trimmed() + QStringLiteral("   ") + rs.Fields(1).text().trimmed());
    rs.Close();
    cboTipoCo->setCurrentIndex(0);
}

void frmRep_508::cboPlanta_Click()
{
    const bool chosen = cboPlanta->currentIndex() >= 0;
    const auto [address, locality] = storedAddress(m_plantStore, plantKey(cboPlanta->currentText()));
    txtDomPlanta->setText(chosen ? address : QString());
    txtLocPlanta->setText(chosen ? locality : QString());
    // A long address shows from its start.
    txtDomPlanta->setCursorPosition(0);
    txtLocPlanta->setCursorPosition(0);
    txtDomPlanta->setEnabled(chosen);
    txtLocPlanta->setEnabled(chosen);
    m_changed = true;
    EnableReportButton();
}

void frmRep_508::StorePlantAddress()
{
    if (cboPlanta->currentIndex() < 0)
        return;
    const QString key = plantKey(cboPlanta->currentText());
    const QString open = QLatin1Char('\\') + key + QLatin1Char('\\');
    const QString close = QLatin1Char('/') + key + QLatin1Char('/');
    const int a = m_plantStore.indexOf(open);
    const int b = a < 0 ? -1 : m_plantStore.indexOf(close, a + open.size());
    if (a >= 0 && b >= 0)
        m_plantStore = m_plantStore.left(a) + m_plantStore.mid(b + close.size());
    m_plantStore += open + txtDomPlanta->text().trimmed() + QStringLiteral("__") + txtLocPlanta->text().trimmed()
                    + close;
}

void frmRep_508::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && !txtPathDocsWord[0]->text().trimmed().isEmpty()
                            && !txtPathDocsWord[1]->text().trimmed().isEmpty() && cboDocWordModelo->currentIndex() >= 0
                            && cboPlanta->currentIndex() >= 0 && cboTipoCo->currentIndex() >= 0);
}

bool frmRep_508::ValidateInputs()
{
    for (int i = 0; i < 2; ++i) {
        const QString path = txtPathDocsWord[i]->text().trimmed();
        if (!QFileInfo(path).isDir()) {
            ShowLogWindow(this, lblPathDocsWord[i]->text() + QStringLiteral("\r\n\r\n") + path + QStringLiteral("\r\n"),
                          QStringLiteral("Ruta Inválida o Inaccesible"));
            cmdDoReport->setFocus();
            return false;
        }
    }
    return true;
}

void frmRep_508::LoadDefaults()
{
    HourglassScope busy;
    m_loading = true;
    m_plantStore.clear();
    QStringList lines = ReadWindowDefaults(DefaultsFileName(), QStringList(kDefaultsLines508, QString()), kDefaultsLines508);
    for (QString &l : lines)
        l = l.trimmed();
    m_storedFolder[0] = lines.value(0);
    m_storedFolder[1] = lines.value(2);
    m_storedModel = lines.value(1);
    if (lines.size() >= 1)
        txtPathDocsWord[0]->setText(ProgramRelativePath(lines[0]));
    // The model is remembered by its file name, so a folder that changed never picks another model.
    if (lines.size() >= 2 && !lines[1].isEmpty()) {
        const int at = cboDocWordModelo->findData(lines[1], Qt::UserRole, Qt::MatchExactly);
        if (at >= 0)
            cboDocWordModelo->setCurrentIndex(at);
    }
    if (lines.size() >= 3)
        txtPathDocsWord[1]->setText(ProgramRelativePath(lines[2]));
    if (lines.size() >= 4)
        m_plantStore = lines[3];
    if (lines.size() >= 5 && lines[4].contains(QLatin1Char('_'))) {
        const QString key = plantKey(lines[4]);
        for (int i = 0; i < cboPlanta->count(); ++i)
            if (cboPlanta->itemText(i).startsWith(key)) {
                cboPlanta->setCurrentIndex(i);
                break;
            }
    }
    if (lines.size() >= 6 && lines[5].size() == 2) {
        for (int i = 0; i < cboTipoCo->count(); ++i)
            if (cboTipoCo->itemText(i).startsWith(lines[5])) {
                cboTipoCo->setCurrentIndex(i);
                break;
            }
    }
    m_loading = false;
    m_changed = false;
    EnableReportButton();
}

bool frmRep_508::SaveDefaults()
{
    // A folder the run would refuse is not kept: the file keeps the last one it held. One
    // under the program folder is kept relative, so that a copied program with its demo
    // still finds its own.
    QString folders[2];
    bool taken[2];
    for (int i = 0; i < 2; ++i) {
        const QString typed = txtPathDocsWord[i]->text().trimmed();
        taken[i] = !typed.isEmpty() && QFileInfo(typed).isDir();
        folders[i] = taken[i] ? StoredProgramPath(typed) : m_storedFolder[i];
    }
    // The model belongs to its folder: with the folder, the stored one stays too.
    const QString model = !taken[0] ? m_storedModel
                          : cboDocWordModelo->currentIndex() < 0 ? QString()
                                                                 : cboDocWordModelo->currentData().toString();
    const QStringList lines = {folders[0],
                               model,
                               folders[1],
                               m_plantStore,
                               cboPlanta->currentIndex() < 0 ? QString() : plantKey(cboPlanta->currentText()),
                               cboTipoCo->currentIndex() < 0 ? QString() : cboTipoCo->currentText().left(2)};
    m_changed = false;
    if (!WriteWindowDefaults(DefaultsFileName(), lines, fraRep_508->title()))
        return false;
    m_storedFolder[0] = folders[0];
    m_storedFolder[1] = folders[1];
    m_storedModel = model;
    return true;
}

void frmRep_508::cmdDoReport_Click()
{
    if (!ValidateInputs())
        return;
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
    cmdExitRep_508->setFocus();
}
