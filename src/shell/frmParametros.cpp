/*
 * Edits the SQL Server instance, user, password and version option, and saves them through
 * WriteSettingsFile. It tests a connection by listing the companies in the nomGenerales database.
 * Opening the window closes any open connection and clears the chosen company, and the saved
 * values fill the edits and the right-hand summary. The connection group, which holds the test
 * button, shows only while the required fields are filled. During a test the tagged controls are
 * disabled, an animation or text replaces the group, and any connection opened is closed before
 * control returns.
 */
#include "frmParametros.h"

#include "AnimationControl.h"
#include "Database.h"
#include "FailureText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Settings.h"
#include "ShellPictures.h"
#include "ShellServices.h"
#include "WindowPlacement.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

QString stars(const QString &secret)
{
    // One asterisk per character, so "abc" shows as "***": the length is visible but the text is
    // not.
    return QString(secret.size(), QLatin1Char('*'));
}

const QString kParametrosCrLf = QStringLiteral("\r\n");

constexpr int kWider = 3000; // twips

} // namespace

frmParametros::frmParametros(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmParametros"));
    // Wider than designed by 3000 twips, all of it on the connection side, so
    // that a stand-in folder as instance and long company names show whole.
    setFixedSize(TwipsSize(7800 + kWider, 4200));

    fraParametros = new QGroupBox(QStringLiteral("Parámetros"), this);
    fraParametros->setObjectName(QStringLiteral("fraParametros"));
    fraParametros->setGeometry(TwipsRectPx(120, 60, 3600, 2880));
    const QString labels[] = {QStringLiteral("SQL Instance"), QStringLiteral("SQL UserName"),
                              QStringLiteral("SQL Password")};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(labels[i], fraParametros);
        lblSQL.add(label);
        label->setGeometry(TwipsRectPx(120, 300 + i * 660, 3300, 240));
        // Tag "1" marks the controls that EnableTaggedControls disables during a connection test:
        // these labels and edits and the Guardar and Salir buttons.
        SetTag(label, QStringLiteral("1"));
        auto *edit = new QLineEdit(fraParametros);
        txtSQL.add(edit);
        edit->setGeometry(TwipsRectPx(120, 540 + i * 660, 3300, 330));
        SetTag(edit, QStringLiteral("1"));
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateConnectEnabled(); });
    }
    txtSQL[2]->setEchoMode(QLineEdit::Password);
    const QString versions[] = {QStringLiteral("2005"), QStringLiteral("2008"), QStringLiteral("2012")};
    for (int i = 0; i < 3; ++i) {
        auto *opt = new QRadioButton(versions[i], fraParametros);
        optSQLServer.add(opt);
        opt->setGeometry(TwipsRectPx(120 + i * 1100, 2460, 1050, 300));
    }

    cmdSavePars = new QPushButton(QStringLiteral("Guardar"), this);
    cmdSavePars->setObjectName(QStringLiteral("cmdSavePars"));
    cmdSavePars->setGeometry(TwipsRectPx(240, 3180, 1200, 450));
    SetTag(cmdSavePars, QStringLiteral("1"));
    connect(cmdSavePars, &QPushButton::clicked, this, [this] { cmdSavePars_Click(); });

    cmdExitPars = new QPushButton(QStringLiteral("Salir"), this);
    cmdExitPars->setObjectName(QStringLiteral("cmdExitPars"));
    cmdExitPars->setGeometry(TwipsRectPx(2400, 3180, 1200, 450));
    SetTag(cmdExitPars, QStringLiteral("1"));
    connect(cmdExitPars, &QPushButton::clicked, this, [this] { cmdExitPars_Click(); });

    fraParsConnect = new QGroupBox(this);
    fraParsConnect->setObjectName(QStringLiteral("fraParsConnect"));
    fraParsConnect->setGeometry(TwipsRectPx(3840, 60, 3840 + kWider, 3960));
    cmdTestConnect = new QPushButton(QStringLiteral("Probar Conexión"), fraParsConnect);
    cmdTestConnect->setObjectName(QStringLiteral("cmdTestConnect"));
    cmdTestConnect->setGeometry(TwipsRectPx(120, 180, 3600 + kWider, 420));
    connect(cmdTestConnect, &QPushButton::clicked, this, [this] { TestConnection(); });
    const QString titles[] = {QStringLiteral("   Instance:"), QStringLiteral("UserName:"), QStringLiteral(" Password:")};
    for (int i = 0; i < 3; ++i) {
        auto *title = new QLabel(titles[i], fraParsConnect);
        lblParsConnTitle.add(title);
        title->setGeometry(TwipsRectPx(120, 720 + i * 300, 1020, 270));
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *value = new QLabel(fraParsConnect);
        lblParsConnValue.add(value);
        value->setGeometry(TwipsRectPx(1200, 720 + i * 300, 2520 + kWider, 270));
    }
    lblEmpresas = new QLabel(QStringLiteral("Empresas"), fraParsConnect);
    lblEmpresas->setObjectName(QStringLiteral("lblEmpresas"));
    lblEmpresas->setGeometry(TwipsRectPx(120, 1680, 3600 + kWider, 270));
    lstEmpresas = new QListWidget(fraParsConnect);
    lstEmpresas->setObjectName(QStringLiteral("lstEmpresas"));
    lstEmpresas->setGeometry(TwipsRectPx(120, 1950, 3600 + kWider, 1890));

    lblConectar = new QLabel(this);
    lblConectar->setObjectName(QStringLiteral("lblConectar"));
    lblConectar->setGeometry(TwipsRectPx(3960, 1200, 3600 + kWider, 1500));
    lblConectar->setAlignment(Qt::AlignCenter);
    lblConectar->hide();
    anmConectar = new AnimationControl(this);
    anmConectar->setObjectName(QStringLiteral("anmConectar"));
    anmConectar->setGeometry(TwipsRectPx(3960, 300, 3600 + kWider, 800));
    anmConectar->hide();

    // Load
    if (gConnected)
        CloseConnection();
    gCompanyDb.clear();
    gCompanyName.clear();
    gHasDocDb = false;
    ShowCompanyCaption();
    // gSqlProvider 1 and 2 select the first and second option; any other value selects the third.
    const int option = gSqlProvider == 1 ? 0 : gSqlProvider == 2 ? 1 : 2;
    optSQLServer[option]->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        // Signals are blocked while filling, so UpdateConnectEnabled runs just once, after all
        // three edits hold their values.
        const QSignalBlocker quiet(txtSQL[i]);
        txtSQL[i]->setText(gSettingLines[i + 1]);
    }
    UpdateConnectEnabled();
    // The summary shows the saved globals until TestConnection replaces it with the values under
    // test.
    showSavedValues();
}

frmParametros::~frmParametros() = default;

void frmParametros::showSavedValues()
{
    lblParsConnValue[0]->setText(gSqlInstance);
    lblParsConnValue[1]->setText(gSqlUser);
    lblParsConnValue[2]->setText(stars(gSqlPassword));
}

void frmParametros::firstActivate()
{
    PlaceForm(gPosMenu, this, true, false);
    txtSQL[0]->setFocus();
}

bool frmParametros::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    return Form::eventFilter(watched, event);
}

void frmParametros::UpdateConnectEnabled()
{
    const bool standIn = sql::Connection::IsStandInSource(txtSQL[0]->text());
    bool filled = true;
    for (int i = 0; i < txtSQL.count(); ++i)
        filled = filled && (!txtSQL[i]->text().trimmed().isEmpty() || (i > 0 && standIn));
    // Hiding the group also hides its test button, so no test can start from an incomplete entry.
    fraParsConnect->setVisible(filled);
    DoEvents();
}

void frmParametros::EnableTaggedControls(bool enable)
{
    // findChildren searches recursively, so tagged controls inside the group box are included.
    for (QWidget *w : findChildren<QWidget *>())
        if (Tag(w) == QLatin1String("1"))
            w->setEnabled(enable);
    DoEvents();
}

void frmParametros::SetConnectingState(bool on)
{
    if (on) {
        fraParsConnect->hide();
        EnableTaggedControls(false);
        const QString file = AppFile(QStringLiteral("dd_transmit.avi"));
        // The animation plays only when the file exists and opens; otherwise only the text label
        // set by TestConnection shows.
        if (QFileInfo(file).isFile() && anmConectar->open(file)) {
            anmConectar->show();
            anmConectar->play();
        }
        DoEvents();
    } else {
        lblConectar->hide();
        anmConectar->stop();
        anmConectar->hide();
        fraParsConnect->show();
        EnableTaggedControls(true);
        DoEvents();
    }
}

void frmParametros::cmdExitPars_Click()
{
    if (gConnected)
        CloseConnection();
    StoreChildPos(gPosMenu, this);
    accept();
}

void frmParametros::cmdSavePars_Click()
{
    QLineEdit *empty = nullptr;
    QString emptyLabel;
    // A stand-in folder keeps its case (paths are case-sensitive here) and needs
    // no user and no password.
    const bool standIn = sql::Connection::IsStandInSource(txtSQL[0]->text());
    for (int i = 0; i < 3; ++i) {
        QString value = txtSQL[i]->text().trimmed();
        // The instance is lower-cased unless IsStandInSource accepts it; " SRV01\DATOS " is saved
        // as "srv01\datos".
        if (i == 0 && !standIn)
            value = value.toLower();
        // Writing the cleaned value back fires textChanged, so the connection group follows the
        // trimmed text.
        txtSQL[i]->setText(value);
        // The check stops at the first required field that is empty. That field gets the message
        // and the focus, and nothing is saved.
        if (value.isEmpty() && (i == 0 || !standIn)) {
            empty = txtSQL[i];
            emptyLabel = lblSQL[i]->text();
            break;
        }
    }
    if (empty) {
        MsgBox(QStringLiteral("Indique  '") + emptyLabel + QStringLiteral("'"), vbCritical | vbOKOnly);
        empty->setFocus();
        return;
    }
    const int option = optSQLServer[0]->isChecked() ? 0 : optSQLServer[1]->isChecked() ? 1 : 2;
    QString error;
    if (!WriteSettingsFile(txtSQL[0]->text(), txtSQL[1]->text(), txtSQL[2]->text(), option, &error)) {
        MsgBox(error, vbCritical | vbOKOnly);
        return;
    }
    ShowCompanyCaption();
    showSavedValues();
    // The list belonged to the previous test, so it is cleared once new settings are saved.
    lstEmpresas->clear();
    cmdExitPars->setFocus();
}

void frmParametros::TestConnection()
{
    SetConnectingState(true);
    // The test uses the typed values, which need not have been saved.
    const QString instance = txtSQL[0]->text().trimmed();
    const QString login = txtSQL[1]->text().trimmed();
    const QString password = txtSQL[2]->text().trimmed();
    // Option indexes 0, 1 and 2 become provider 1, 2 and 3, the same numbering the constructor
    // reads from gSqlProvider.
    const int provider = optSQLServer[0]->isChecked() ? 1 : optSQLServer[1]->isChecked() ? 2 : 3;
    lblParsConnValue[0]->setText(instance);
    lblParsConnValue[1]->setText(login);
    lblParsConnValue[2]->setText(stars(password));
    lblConectar->setText(QStringLiteral("Conectando") + kParametrosCrLf + QStringLiteral("Instancia:  ") + instance + kParametrosCrLf
                         + QStringLiteral("Usuario:  ") + login + kParametrosCrLf + QStringLiteral("Password:  ")
                         + stars(password));
    lblConectar->show();
    lstEmpresas->clear();
    DoEvents();

    // Companies are listed only when gConnected is set after this call.
    OpenConnection(instance, login, password, provider);
    if (gConnected) {
        try {
            gCnn.SetDefaultDatabase(QStringLiteral("nomGenerales"));
            gSql = QStringLiteral("SELECT RutaEmpresa,NombreEmpresa FROM dbo.NOM10000") + QStringLiteral(" ORDER BY NombreEmpresa,RutaEmpresa");
            gRsCompanies = gCnn.OpenRecordset(gSql);
            for (; !gRsCompanies.Eof(); gRsCompanies.MoveNext())
                if (!gRsCompanies.Fields(QStringLiteral("RutaEmpresa")).text().trimmed().isEmpty())
                    lstEmpresas->addItem(gRsCompanies.Fields(QStringLiteral("NombreEmpresa")).text().trimmed());
            gRsCompanies.Close();
        } catch (const sql::Error &e) {
            // A server without the payroll's general database answers here.
            gRsCompanies.Close();
            // The recordset is closed before the error is shown, and the connection is still
            // closed below.
            ShowConnectionError(DatabaseFailureDetail(e), instance, login);
        }
        // A test that opened a connection closes it here, so no connection stays open after a
        // test.
        CloseConnection();
    }
    SetConnectingState(false);
}
