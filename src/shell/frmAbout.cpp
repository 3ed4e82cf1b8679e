#include "frmAbout.h"

#include "Globals.h"
#include "MsgBox.h"
#include "ShellPictures.h"
#include "WindowPlacement.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// First line the person, an empty line, then each contact item indented by two blanks.
QString contactText(const QString &person, const QStringList &items)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = person + crlf;
    for (const QString &item : items)
        text += crlf + QStringLiteral("  ") + item;
    return text;
}

QPlainTextEdit *contactBox(QWidget *parent, const QString &name)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setGeometry(TwipsRectPx(1020, 300, 4560, 1260));
    return box;
}

} // namespace

frmAbout::frmAbout(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(TwipsSize(6000, 5220));

    lblProducto = new QLabel(this);
    lblProducto->setObjectName(QStringLiteral("lblProducto"));
    lblProducto->setGeometry(TwipsRectPx(120, 120, 5760, 420));
    QFont big = lblProducto->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 6);
    lblProducto->setFont(big);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(TwipsRectPx(120, 600, 5760, 300));

    fraSoftware = new QGroupBox(QStringLiteral("Desarrollo del Software"), this);
    fraSoftware->setObjectName(QStringLiteral("fraSoftware"));
    fraSoftware->setGeometry(TwipsRectPx(120, 1020, 5760, 1680));
    imgSoftware = new QLabel(fraSoftware);
    imgSoftware->setObjectName(QStringLiteral("imgSoftware"));
    imgSoftware->setPixmap(LogoPicture(QStringLiteral("Z"), QColor(0x1E, 0x5A, 0xB4), 48));
    imgSoftware->setGeometry(TwipsRectPx(120, 360, 780, 780));
    txtSoftware = contactBox(fraSoftware, QStringLiteral("txtSoftware"));

    fraKnowHow = new QGroupBox(QStringLiteral("Know-how"), this);
    fraKnowHow->setObjectName(QStringLiteral("fraKnowHow"));
    fraKnowHow->setGeometry(TwipsRectPx(120, 2820, 5760, 1680));
    imgKnowHow = new QLabel(fraKnowHow);
    imgKnowHow->setObjectName(QStringLiteral("imgKnowHow"));
    imgKnowHow->setPixmap(LogoPicture(QStringLiteral("KH"), QColor(0x2E, 0x8B, 0x57), 48));
    imgKnowHow->setGeometry(TwipsRectPx(120, 360, 780, 780));
    txtKnowHow = contactBox(fraKnowHow, QStringLiteral("txtKnowHow"));

    cmdExitAbout = new QPushButton(QStringLiteral("Salir"), this);
    cmdExitAbout->setObjectName(QStringLiteral("cmdExitAbout"));
    cmdExitAbout->setGeometry(TwipsRectPx(4680, 4620, 1200, 450));
    SetCancel(cmdExitAbout, true);
    connect(cmdExitAbout, &QPushButton::clicked, this, [this] {
        StoreChildPos(gPosMenu, this);
        accept();
    });
}

frmAbout::~frmAbout() = default;

QString frmAbout::VersionText()
{
    const QString caption = StandardCaption();
    // The standard caption ends with the version text and number: reuse that part.
    return QStringLiteral("Versión  ") + caption.mid(AppTitle().size() + 2);
}

void frmAbout::firstActivate()
{
    PlaceForm(gPosMenu, this, true, false);
    lblProducto->setText(AppTitle());
    lblVersion->setText(VersionText());
    txtSoftware->setPlainText(contactText(QStringLiteral("Software ZOLTA - Desarrollo y soporte"),
                                          {QStringLiteral("Tel. (55) 0000 0000"),
                                           QStringLiteral("soporte@zolta.example"),
                                           QStringLiteral("desarrollo@zolta.example")}));
    txtKnowHow->setPlainText(contactText(QStringLiteral("Know-how en nómina - Distribución"),
                                         {QStringLiteral("Tel. (55) 0000 0001"),
                                          QStringLiteral("ventas@knowhow.example")}));
    cmdExitAbout->setFocus();
}
