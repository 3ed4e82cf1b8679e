#include "ShellDialogs.h"

#include "Form.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "WindowPlacement.h"

#ifdef VIRELDO_HAVE_SHELL
#include "ShellServices.h"
#include "frmClsfCEN.h"
#endif

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Stands in for the shell's frmBitaco until the shell is part of the build.
class LogWindowStandIn : public Form
{
public:
    explicit LogWindowStandIn(QWidget *parent) : Form(parent)
    {
        setObjectName(QStringLiteral("frmBitaco"));
        setCloseBoxCloses(true);
        auto *layout = new QVBoxLayout(this);
        txtBitaco = new QPlainTextEdit(this);
        txtBitaco->setObjectName(QStringLiteral("txtBitaco"));
        txtBitaco->setReadOnly(true);
        layout->addWidget(txtBitaco);
        cmdOK = new QPushButton(QStringLiteral("OK"), this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        Form::SetCancel(cmdOK, true);
        Form::SetDefault(cmdOK, true);
        layout->addWidget(cmdOK);
        connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
        setWindowTitle(QString(10, QLatin1Char(' ')) + gBitacoTitle);
        txtBitaco->setPlainText(gBitacoText);
        gBitacoText.clear();
        gBitacoInfo = false;
    }
    QPlainTextEdit *txtBitaco;
    QPushButton *cmdOK;
};
} // namespace

void ShowLogWindow(QWidget *caller, const QString &text, const QString &title)
{
#ifdef VIRELDO_HAVE_SHELL
    ShowBitaco(caller, text, title);
    return;
#endif
    gBitacoText = text;
    gBitacoTitle = title;
    LogWindowStandIn window(caller);
    if (caller)
        ShowChild(gPosBitaco, caller, &window, true);
    else
        ShowModal(&window);
}

namespace {
// Stands in for the shell's frmClsfCEN until the shell is part of the build.
class ClassificationStandIn : public Form
{
public:
    explicit ClassificationStandIn(QWidget *parent) : Form(parent)
    {
        setObjectName(QStringLiteral("frmClsfCEN"));
        auto *layout = new QVBoxLayout(this);
        auto *exit = new QPushButton(QStringLiteral("Salir"), this);
        exit->setObjectName(QStringLiteral("cmdExitClsfCEN"));
        layout->addWidget(exit);
        connect(exit, &QPushButton::clicked, this, [this] {
            StoreChildPos(gPosClsfCEN, this);
            accept();
        });
    }
protected:
    void firstActivate() override { PlaceForm(gPosClsfCEN, this, true, false); }
};
} // namespace

void ShowClassificationDialog(QWidget *caller)
{
#ifdef VIRELDO_HAVE_SHELL
    frmClsfCEN dialog(caller);
    ShowChild(gPosClsfCEN, caller, &dialog);
    return;
#endif
    ClassificationStandIn window(caller);
    ShowChild(gPosClsfCEN, caller, &window);
}
