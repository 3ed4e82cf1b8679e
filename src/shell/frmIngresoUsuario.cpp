/*
 * Asks for a user code and password and checks them against the user table of the nomGenerales
 * database. On success it stores the user's name in gUserName and the permitted company list in
 * gUserCompanies. The last accepted code is kept through AppFile as a one-line Windows-1252 file
 * and proposed again on the next opening. Aceptar stays disabled until the code has non-blank
 * text. Both the success path and Cancelar close through cmdCancelar_Click, which saves the window
 * position in gPosLogin.
 */
#include "frmIngresoUsuario.h"

#include "CodePage.h"
#include "FailureText.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ShellBuilding.h"
#include "ShellPictures.h"
#include "SqlText.h"
#include "TextFile.h"
#include "WindowPlacement.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kLastUserFile = QStringLiteral("Defs_000.Key");

QFrame *line(QWidget *parent, const QString &name, int top)
{
    auto *l = new QFrame(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    l->setGeometry(TwipsRectPx(120, top, 4560, 30));
    return l;
}

} // namespace

frmIngresoUsuario::frmIngresoUsuario(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmIngresoUsuario"));
    setFixedSize(TwipsSize(4800, 2520));

    linTop = line(this, QStringLiteral("linTop"), 120);
    lblUserCode = ShellControl<QLabel>(QStringLiteral("lblUserCode"), TwipsRectPx(240, 330, 1800, 300),
                                       QStringLiteral("Código del usuario:"), this);
    txtUserCode = ShellControl<QLineEdit>(QStringLiteral("txtUserCode"), TwipsRectPx(2100, 300, 2460, 330), this);
    txtUserCode->setMaxLength(20);
    txtUserCode->installEventFilter(this);
    lblUserPassword = ShellControl<QLabel>(QStringLiteral("lblUserPassword"), TwipsRectPx(240, 810, 1800, 300),
                                           QStringLiteral("Clave de accesso:"), this);
    txtUserPassword = ShellControl<QLineEdit>(QStringLiteral("txtUserPassword"), TwipsRectPx(2100, 780, 2460, 330), this);
    txtUserPassword->setEchoMode(QLineEdit::Password);
    txtUserPassword->installEventFilter(this);
    linBottom = line(this, QStringLiteral("linBottom"), 1320);

    cmdAceptar = ShellControl<QPushButton>(QStringLiteral("cmdAceptar"), TwipsRectPx(1920, 1560, 1260, 450),
                                           QStringLiteral("Aceptar"), this);
    cmdAceptar->setEnabled(false);
    SetDefault(cmdAceptar, true);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    cmdCancelar = ShellControl<QPushButton>(QStringLiteral("cmdCancelar"), TwipsRectPx(3300, 1560, 1260, 450),
                                            QStringLiteral("Cancelar"), this);
    SetCancel(cmdCancelar, true);
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });

    connect(txtUserCode, &QLineEdit::textChanged, this,
            [this](const QString &code) { cmdAceptar->setEnabled(!code.trimmed().isEmpty()); });
}

frmIngresoUsuario::~frmIngresoUsuario() = default;

namespace {

// Upper case where Windows-1252 can hold it: "µ" stays, not Greek "Μ", which the file
// would keep as "?" and the next opening would propose another code.
QString upperInCp1252(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const QString upper = QString(c).toUpper();
        // A character whose upper case takes more than one character, or falls outside
        // Windows-1252, is kept as typed: "ß" upper-cases to "SS" and so stays "ß", while "a"
        // becomes "A".
        out += upper.size() == 1 && files::fitsCp1252(upper.front()) ? upper : QString(c);
    }
    return out;
}

} // namespace

QString frmIngresoUsuario::LoadLastUserCode()
{
    const files::ReadResult file = files::readLines(AppFile(kLastUserFile), files::Encoding::Cp1252, 1, 4096);
    const QString code = file.ok && !file.lines.isEmpty() ? upperInCp1252(file.lines.first().trimmed()) : QString();
    // A missing or unreadable file, or a first line that is empty or only blanks, yields
    // "SUPERVISOR". Example: a first line of "  ana " gives "ANA".
    return code.isEmpty() ? QStringLiteral("SUPERVISOR") : code;
}

void frmIngresoUsuario::SaveLastUserCode(const QString &code)
{
    // The code is written as given; upper-casing happens only when it is read back.
    files::writeLines(AppFile(kLastUserFile), {code}, files::Encoding::Cp1252);
}

void frmIngresoUsuario::firstActivate()
{
    PlaceForm(gPosLogin, this, true, false);
    txtUserCode->setText(LoadLastUserCode());
    // LoadLastUserCode never returns an empty string, so focus goes straight to the password.
    if (!txtUserCode->text().isEmpty())
        txtUserPassword->setFocus();
}

bool frmIngresoUsuario::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    return Form::eventFilter(watched, event);
}

void frmIngresoUsuario::cmdAceptar_Click()
{
    const QString code = txtUserCode->text().trimmed();
    const QString password = txtUserPassword->text().trimmed();
    QString error;
    QString name;
    QString companies;
    try {
        // Switches the shared connection gCnn to nomGenerales. The change stays in effect for
        // later users of gCnn.
        gCnn.SetDefaultDatabase(QStringLiteral("nomGenerales"));
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT ISNULL(Nombre,'') AS Nombre,ISNULL(Password,'') AS Password,ISNULL(Nivel,0) AS Nivel "
                           "FROM dbo.CAC10000 WHERE UPPER(Clave)=")
            + sql::quoteText(code.toUpper()));
        // The code matches Clave without regard to case. Zero rows, or several rows for the same
        // code, are both reported as a missing user.
        if (rs.RecordCount() != 1) {
            error = QStringLiteral("El Usuario NO Existe");
        } else {
            name = rs.Fields(QStringLiteral("Nombre")).text();
            const QString stored = rs.Fields(QStringLiteral("Password")).text();
            const qint16 level = qint16(rs.Fields(QStringLiteral("Nivel")).toInt());
            // The typed password is trimmed and must equal the stored one exactly, case included.
            // A NULL stored password is read as empty.
            if (password != stored) {
                error = QStringLiteral("La Contraseña es Incorrecta");
            } else {
                sql::Recordset rights = gCnn.OpenRecordset(
                    QStringLiteral("SELECT Adicional FROM dbo.CAC20000 WHERE Nivel=") + QString::number(level)
                    + QStringLiteral(" And RTRIM(UPPER(Proceso))='EMPRESA'"));
                QStringList ids;
                for (; !rights.Eof(); rights.MoveNext())
                    ids << rights.Fields(0).text().trimmed();
                rights.Close();
                // Each EMPRESA row of the user's level adds its trimmed Adicional value; rows "01"
                // and "07" give "01,07". A level with no such rows gives an empty list.
                companies = ids.join(QLatin1Char(','));
            }
        }
        rs.Close();
    } catch (const sql::Error &e) {
        error = RunFailureText(e);
    }
    // On any failure the dialog stays open with the typed values, and the globals keep their
    // previous contents.
    if (!error.isEmpty()) {
        MsgBox(error, vbCritical | vbOKOnly, QStringLiteral("ERROR"));
        return;
    }
    gUserName = name;
    gUserCompanies = companies;
    SaveLastUserCode(code);
    // Success then closes the dialog the same way as Cancelar.
    cmdCancelar_Click();
}

void frmIngresoUsuario::cmdCancelar_Click()
{
    StoreChildPos(gPosLogin, this);
    accept();
}
