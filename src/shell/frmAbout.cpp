#include "frmAbout.h"

#include "Globals.h"
#include "MsgBox.h"
#include "ShellBuilding.h"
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

// One of the two credit frames ("fra" + suffix): its logo at the left ("img" + suffix),
// the contact text beside it ("txt" + suffix).
QGroupBox *creditFrame(QWidget *parent, const QString &suffix, const QString &title, int top, const QPixmap &logo,
                       QLabel *&img, QPlainTextEdit *&txt)
{
    auto *frame = ShellControl<QGroupBox>(QStringLiteral("fra") + suffix, TwipsRectPx(120, top, 5760, 1680), title, parent);
    img = ShellControl<QLabel>(QStringLiteral("img") + suffix, TwipsRectPx(120, 360, 780, 780), frame);
    img->setPixmap(logo);
    txt = contactBox(frame, QStringLiteral("txt") + suffix);
    return frame;
}

} // namespace

frmAbout::frmAbout(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(TwipsSize(6000, 5220));

    lblProducto = ShellControl<QLabel>(QStringLiteral("lblProducto"), TwipsRectPx(120, 120, 5760, 420), this);
    QFont big = lblProducto->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 6);
    lblProducto->setFont(big);

    lblVersion = ShellControl<QLabel>(QStringLiteral("lblVersion"), TwipsRectPx(120, 600, 5760, 300), this);

    fraSoftware = creditFrame(this, QStringLiteral("Software"), QStringLiteral("Desarrollo del Software"), 1020,
                              LogoPicture(QStringLiteral("Z"), QColor(0x1E, 0x5A, 0xB4), 48), imgSoftware, txtSoftware);
    fraKnowHow = creditFrame(this, QStringLiteral("KnowHow"), QStringLiteral("Know-how"), 2820,
                             LogoPicture(QStringLiteral("KH"), QColor(0x2E, 0x8B, 0x57), 48), imgKnowHow, txtKnowHow);

    cmdExitAbout = ShellControl<QPushButton>(QStringLiteral("cmdExitAbout"), TwipsRectPx(4680, 4620, 1200, 450),
                                             QStringLiteral("Salir"), this);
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
