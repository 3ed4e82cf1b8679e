#include "WindowPlacement.h"

#include "AnimationControl.h"
#include "Controls.h"
#include "FormBehaviour.h"
#include "MsgBox.h"
#include "Twips.h"

#include <QDialog>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

QVersionNumber gAppVersion = QVersionNumber::fromString(QStringLiteral(VIRELDO_VERSION));

namespace {

// num / 2 with a half going to the even neighbour.
qint64 halfToEven(qint64 num)
{
    const qint64 floor = (num >= 0 || num % 2 == 0) ? num / 2 : num / 2 - 1;
    if (num % 2 == 0)
        return floor;
    return floor % 2 == 0 ? floor : floor + 1;
}

} // namespace

QString StandardCaption()
{
    return QStringLiteral("%1  %2  (%3.%4.%5)")
        .arg(AppTitle(), gVersionLabel)
        .arg(gAppVersion.majorVersion())
        .arg(gAppVersion.minorVersion())
        .arg(gAppVersion.microVersion());
}

void PlaceForm(const WindowPos &pos, QWidget *window, bool setCaption, bool centre)
{
    const TwipsRect r = WindowRectTwips(window);
    // Twice the wanted position, so that the halving rounds in one place.
    const qint64 left2 = 2 * qint64(pos[1]) + ((centre && r.width < pos[4]) ? pos[4] - r.width : 0);
    const qint64 top2 = 2 * qint64(pos[2]) + ((centre && r.height < pos[3]) ? pos[3] - r.height : 0);
    PlaceWindowTwips(window, halfToEven(left2), halfToEven(top2));
    if (setCaption)
        window->setWindowTitle(StandardCaption());
}

double TagNumber(const QString &tag)
{
    // Blanks, tabs and line feeds are skipped anywhere, as the classic Val does.
    QString s;
    for (QChar c : tag)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s += c;
    int i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    const int digitsStart = i;
    bool dot = false;
    while (i < s.size() && ((s[i].isDigit() && s[i].unicode() < 128) || (!dot && s[i] == QLatin1Char('.')))) {
        dot = dot || s[i] == QLatin1Char('.');
        ++i;
    }
    if (i == digitsStart)
        return 0;
    bool ok = false;
    const double v = s.left(i).toDouble(&ok);
    return ok ? v : 0;
}

void SetFormBusy(bool busy, QWidget *runButton, AnimationControl *animation)
{
    if (!runButton)
        return;
    SwitchFormBusy(busy, runButton, animation);
    // Back to idle, a click made during the work and still held would land on the buttons
    // just given back.
    if (busy)
        DoEvents();
    else
        DropWaitingInput();
}

namespace {
constexpr char kEnabledBeforeBusy[] = "enabledBeforeBusy";
}

void SwitchFormBusy(bool busy, QWidget *runButton, AnimationControl *animation)
{
    if (!runButton)
        return;
    runButton->setVisible(!busy);
    QWidget *window = runButton->window();
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *c : controls) {
        // A Tag holding other text (a day cell's date) is no busy code, even when it starts with one.
        const QString text = Tag(c).trimmed();
        const double tag = text.size() == 1 ? TagNumber(text) : 0;
        if (tag == 1) {
            // Back to its own state after the run: a control the window had disabled
            // (a choice that does nothing in the current mode) stays so.
            if (busy) {
                if (!c->property(kEnabledBeforeBusy).isValid())
                    c->setProperty(kEnabledBeforeBusy, !c->testAttribute(Qt::WA_ForceDisabled));
                c->setEnabled(false);
            } else {
                const QVariant before = c->property(kEnabledBeforeBusy);
                c->setEnabled(!before.isValid() || before.toBool());
                c->setProperty(kEnabledBeforeBusy, QVariant());
            }
        }
        else if (tag == 2)
            c->setVisible(busy);
        else if (tag == 3)
            c->setVisible(!busy);
    }
    if (animation) {
        if (busy) {
            const QString file = QDir(gAppPath).filePath(QStringLiteral("gears.avi"));
            if (QFileInfo(file).isFile()) {
                animation->setVisible(true);
                if (animation->open(file))
                    animation->play();
            }
        } else {
            animation->stop();
        }
    }
}

void StoreOpenerRect(WindowPos &pos, const QWidget *opener)
{
    const TwipsRect r = WindowRectTwips(opener);
    pos[1] = qint32(r.left);
    pos[2] = qint32(r.top);
    pos[3] = qint32(r.height);
    pos[4] = qint32(r.width);
}

void MoveOutOfSight(QWidget *opener)
{
    MoveWindowTwips(opener, WindowRectTwips(opener).left, ScreenHeightTwips() + 200);
}

void StoreChildPos(WindowPos &pos, const QWidget *child)
{
    const TwipsRect r = HandedBackRectTwips(child);
    pos[1] = qint32(r.left);
    pos[2] = qint32(r.top);
}

void RestoreFromChild(const WindowPos &pos, QWidget *opener)
{
    PlaceWindowTwips(opener, pos[1], pos[2]);
}

namespace {
int gHideOpener = -1; // -1: decided from the platform
}

bool PlatformMovesWindowsOffScreen(const QString &platformName)
{
    // Wayland does not let a program place its windows; X11 window managers
    // and macOS keep a title bar on the screen, so a window sent below it
    // stays in sight along the bottom edge.
    static const QStringList honoured = {QStringLiteral("windows"), QStringLiteral("offscreen"),
                                         QStringLiteral("minimal")};
    return honoured.contains(platformName);
}

bool OpenerHidesForChild()
{
    if (gHideOpener >= 0)
        return gHideOpener == 1;
    return !PlatformMovesWindowsOffScreen(QGuiApplication::platformName());
}

void SetOpenerHidesForChild(bool hide)
{
    gHideOpener = hide ? 1 : 0;
}

int ShowChild(WindowPos &pos, QWidget *opener, QDialog *child, bool stayInPlace)
{
    StoreOpenerRect(pos, opener);
    if (stayInPlace)
        return ShowModal(child);
    const bool hide = OpenerHidesForChild();
    // While the opener is hidden, the child closing must not look like the
    // program's last window closing.
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    if (hide) {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // The widget's own hide: a dialog's would also end the modal loop the
        // opener itself is shown in, closing it as soon as its child closes.
        opener->QWidget::setVisible(false);
    } else {
        MoveOutOfSight(opener);
    }
    const int result = ShowModal(child);
    if (hide) {
        // Placed once shown: a window manager still withdrawing the hidden
        // window may put it back where it was and undo an earlier move.
        opener->QWidget::setVisible(true);
        QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
    }
    RestoreFromChild(pos, opener);
    return result;
}
