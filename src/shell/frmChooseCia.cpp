#include "frmChooseCia.h"

#include "AnimationControl.h"
#include "Database.h"
#include "FailureText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "ShellBuilding.h"
#include "ShellPictures.h"
#include "ShellServices.h"
#include "SqlText.h"
#include "Twips.h"
#include "WindowPlacement.h"
#include "frmIngresoUsuario.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

namespace {
const QString kChooseCiaCrLf = QStringLiteral("\r\n");
}

frmChooseCia::frmChooseCia(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmChooseCia"));
    setFixedSize(TwipsSize(6000, 5400));

    fraChooseCia = ShellControl<QGroupBox>(QStringLiteral("fraChooseCia"), TwipsRectPx(120, 360, 5760, 4260),
                                           QStringLiteral("Seleccionar Empresa"), this);
    lstEmpresas = ShellControl<QListWidget>(QStringLiteral("lstEmpresas"), TwipsRectPx(120, 300, 5520, 3840), fraChooseCia);
    lstEmpresas->viewport()->installEventFilter(this);
    lstEmpresas->installEventFilter(this);
    // Kept in step with lstEmpresas: the database name of each company.
    lstEmpresas2 = new QListWidget(fraChooseCia);
    lstEmpresas2->setObjectName(QStringLiteral("lstEmpresas2"));
    lstEmpresas2->hide();
    lblConectar = ShellControl<QLabel>(QStringLiteral("lblConectar"), TwipsRectPx(360, 1800, 5040, 1200), fraChooseCia);
    lblConectar->setAlignment(Qt::AlignCenter);
    lblConectar->setAutoFillBackground(true);
    lblConectar->hide();
    anmConectar = ShellControl<AnimationControl>(QStringLiteral("anmConectar"), TwipsRectPx(360, 600, 5040, 1100), fraChooseCia);
    anmConectar->hide();

    lblUserName = ShellControl<QLabel>(QStringLiteral("lblUserName"), TwipsRectPx(120, 60, 4000, 270), this);

    cmdExitChooseCia = ShellControl<QPushButton>(QStringLiteral("cmdExitChooseCia"), TwipsRectPx(4680, 4740, 1200, 450),
                                                 QStringLiteral("Salir"), this);
    connect(cmdExitChooseCia, &QPushButton::clicked, this, [this] { cmdExitChooseCia_Click(); });

    DoEvents();
}

frmChooseCia::~frmChooseCia() = default;

void frmChooseCia::firstActivate()
{
    PlaceForm(gPosMenu, this, true, false);
    LoadCompanies();
    lblUserName->setText(gUserName);
    DoEvents();
}

bool frmChooseCia::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstEmpresas->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (lstEmpresas->isEnabled())
            lstEmpresas_DblClick();
        return true;
    }
    // Enter chooses the selected company, as a double-click does.
    if (watched == lstEmpresas && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (lstEmpresas->isEnabled())
                lstEmpresas_DblClick();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmChooseCia::startAnimation()
{
    gFilePath = AppFile(QStringLiteral("dd_transmit.avi"));
    if (QFileInfo(gFilePath).isFile() && anmConectar->open(gFilePath)) {
        anmConectar->show();
        anmConectar->play();
    }
    DoEvents();
}

void frmChooseCia::stopAnimation()
{
    anmConectar->stop();
    anmConectar->hide();
}

QString frmChooseCia::CompanyListQuery(const QString &userCompanies)
{
    QString query = QStringLiteral("SELECT RutaEmpresa,NombreEmpresa FROM dbo.NOM10000");
    if (!userCompanies.isEmpty()) {
        // The list goes into the statement as it stands, so it must be numbers only.
        static const QRegularExpression ids(QStringLiteral("^[0-9]+(,[0-9]+)*$"));
        if (!ids.match(userCompanies).hasMatch())
            return QString();
        query += QStringLiteral(" WHERE IDEmpresa IN (") + userCompanies + QStringLiteral(")");
    }
    return query + QStringLiteral(" ORDER BY NombreEmpresa,RutaEmpresa");
}

void frmChooseCia::LoadCompanies()
{
    gCompanyDb.clear();
    gCompanyName.clear();
    gCompanyGuid.clear();
    gHasDocDb = false;
    ShowCompanyCaption();
    lstEmpresas->setEnabled(false);
    startAnimation();
    lblConectar->setText(QStringLiteral("Conectando") + kChooseCiaCrLf + QStringLiteral("Instancia:  ") + gSqlInstance);
    lblConectar->show();
    lstEmpresas->clear();
    lstEmpresas2->clear();
    DoEvents();

    OpenConnection(QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"), 0);
    if (gConnected) {
        const QString query = CompanyListQuery(gUserCompanies);
        try {
            gCnn.SetDefaultDatabase(QStringLiteral("nomGenerales"));
            if (!query.isEmpty()) {
                gRsCompanies = gCnn.OpenRecordset(query);
                for (; !gRsCompanies.Eof(); gRsCompanies.MoveNext()) {
                    const QString db = gRsCompanies.Fields(QStringLiteral("RutaEmpresa")).text().trimmed();
                    if (db.isEmpty())
                        continue;
                    lstEmpresas2->addItem(db);
                    lstEmpresas->addItem(gRsCompanies.Fields(QStringLiteral("NombreEmpresa")).text().trimmed());
                }
                gRsCompanies.Close();
            }
        } catch (const sql::Error &e) {
            gRsCompanies.Close();
            ShowConnectionError(DatabaseFailureDetail(e), gSqlInstance, gSqlUser);
        }
    }
    lblConectar->hide();
    stopAnimation();
    lstEmpresas->setEnabled(true);
    DoEvents();
}

void frmChooseCia::lstEmpresas_DblClick()
{
    const int i = lstEmpresas->currentRow();
    // Nothing chosen (an empty list, a click beside the entries): nothing to open.
    if (i < 0 || !lstEmpresas->currentItem() || !lstEmpresas->currentItem()->isSelected() || i >= lstEmpresas2->count())
        return;
    gCompanyDb = lstEmpresas2->item(i)->text();
    gCompanyName = lstEmpresas->item(i)->text();
    lstEmpresas->setEnabled(false);
    cmdExitChooseCia->setEnabled(false);
    startAnimation();
    lblConectar->setText(QStringLiteral("Abriendo Empresa") + kChooseCiaCrLf + kChooseCiaCrLf + gCompanyName);
    lblConectar->show();
    DoEvents();
    try {
        gCompanyGuid = GetCompanyGuid();
        gHasDocDb = DocumentDbExists(gCompanyGuid);
    } catch (const sql::Error &e) {
        // The company cannot be opened: leave none chosen.
        gCompanyDb.clear();
        gCompanyName.clear();
        gCompanyGuid.clear();
        gHasDocDb = false;
        lblConectar->hide();
        stopAnimation();
        lstEmpresas->setEnabled(true);
        cmdExitChooseCia->setEnabled(true);
        MsgBox(RunFailureText(e), vbCritical | vbOKOnly);
        return;
    }
    lblConectar->hide();
    stopAnimation();
    lstEmpresas->setEnabled(true);
    cmdExitChooseCia->setEnabled(true);
    DoEvents();
    ShowCompanyCaption();
    cmdExitChooseCia_Click();
}

QString frmChooseCia::GetCompanyGuid()
{
    gCnn.SetDefaultDatabase(gCompanyDb);
    QString guid = QStringLiteral("GuidDSL_Sin_Definir");
    if (ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10000"), QStringLiteral("GUIDDSL"))) {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT ISNULL(GUIDDSL,'') AS GuidDSL FROM dbo.nom10000"));
        if (!rs.Eof())
            guid = rs.Fields(0).text().trimmed();
        rs.Close();
    }
    return guid;
}

bool frmChooseCia::DocumentDbExists(const QString &guid)
{
    const QString previous = gCnn.DefaultDatabase();
    gCnn.SetDefaultDatabase(QStringLiteral("master"));
    qint64 count = 0;
    try {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT COUNT(*) FROM SYS.DATABASES WHERE UPPER(name) COLLATE SQL_Latin1_General_CP1_CI_AI=")
            + sql::quoteText(QStringLiteral("DOCUMENT_") + guid.toUpper() + QStringLiteral("_CONTENT"))
            + QStringLiteral(" COLLATE SQL_Latin1_General_CP1_CI_AI"));
        if (!rs.Eof())
            count = rs.Fields(0).toInt();
        rs.Close();
    } catch (...) {
        gCnn.SetDefaultDatabase(previous);
        throw;
    }
    gCnn.SetDefaultDatabase(previous);
    return count == 1;
}

void frmChooseCia::cmdExitChooseCia_Click()
{
    StoreChildPos(gPosMenu, this);
    accept();
}

bool frmChooseCia::ShowLogin()
{
    if (!gUserName.isEmpty())
        return true;
    frmIngresoUsuario login(this);
    ShowChild(gPosLogin, this, &login);
    DoEvents();
    return !gUserName.isEmpty();
}
