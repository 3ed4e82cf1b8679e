/*
 * Builds, wires and refreshes the logo row and its full-window preview for windows that hold a
 * LogoBlock. BuildLogoRow and BuildLogoPreview create the controls into the block's fields, and
 * the Wire functions connect those fields afterwards, so building must come first. The chooser
 * passes a picked name to its `accept` callback; AcceptJpgLogo stores a .jpg name in the path box.
 * ShowLogoControls keeps the flags and the preview button in step with whether the path names an
 * existing file, and runs again after each acceptance and after a failed preview.
 */
#include "LogoFlags.h"

#include "SafeApplication.h"
#include "MsgBox.h"
#include "ShellDialogs.h"
#include "WindowBuilding.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace windowbuilding;

namespace {

// Hides the picture and its close button, then shows the covered widgets again in list order. The
// close button and a click on the picture both end the preview through this one function.
void ClosePreview(const LogoBlock &c, const QList<QWidget *> &covered)
{
    c.imgShowLogoJPG->hide();
    c.cmdCloseLogoJPG->hide();
    for (QWidget *w : covered)
        w->show();
}

// A click on the picture closes it as the close button does.
class PreviewClick : public QObject
{
public:
    // Parented to the preview label, so the filter is deleted with that label; it keeps its own
    // copy of the covered list.
    PreviewClick(const LogoBlock &c, QList<QWidget *> covered)
        : QObject(c.imgShowLogoJPG), m_block(c), m_covered(std::move(covered))
    {
    }
    // Consumes a mouse-button release (any button) and ends the preview; every other event passes
    // on unchanged.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        ClosePreview(m_block, m_covered);
        return true;
    }

private:
    // Held by reference, so the LogoBlock must outlive the preview label this filter belongs to.
    const LogoBlock &m_block;
    QList<QWidget *> m_covered;
};

} // namespace

void LogoBlock::ShowLogoControls() const
{
    const QString file = txtLogoJPG->text().trimmed();
    // An empty path counts as missing without touching the file system, and a directory counts as
    // missing because only a regular file passes.
    const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
    ShowFoundFlags(imgLogoJPG, exists);
    cmdShowLogoJPG->setEnabled(exists);
}

void AddFoundFlags(QWidget *parent, ControlArray<QLabel> &flags, const QRect &place, FlagLook look)
{
    // Always exactly two labels in the same rectangle: index 0 "found" and index 1 "missing".
    // Marks use coloured glyph text; lights are empty labels with a coloured, rounded background.
    for (int i = 0; i < 2; ++i) {
        QLabel *flag = nullptr;
        if (look == FlagLook::Marks) {
            flag = label(parent, QString(), i == 0 ? QStringLiteral("✔") : QStringLiteral("✘"), place);
            flag->setStyleSheet(i == 0 ? QStringLiteral("color: green") : QStringLiteral("color: red"));
        } else {
            flag = make<QLabel>(parent, QString(), place);
            flag->setStyleSheet(QStringLiteral("background:%1; border-radius:4px;")
                                    .arg(i == 0 ? QStringLiteral("#2e9d35") : QStringLiteral("#d02b2b")));
        }
        // Both start hidden so nothing shows until ShowFoundFlags picks one.
        flag->hide();
        flags.add(flag);
    }
}

void ShowFoundFlags(const ControlArray<QLabel> &flags, bool found)
{
    // Exactly one of the pair is visible afterwards; both indices must exist, as AddFoundFlags
    // makes them.
    flags[0]->setVisible(found);
    flags[1]->setVisible(!found);
}

void BuildLogoRow(QWidget *parent, LogoBlock &c, const LogoRowPlaces &at, FlagLook look)
{
    // The look also picks the styling: marks give a navy path and a tooltip on the chooser, lights
    // give a tooltip on the preview button.
    const bool marks = look == FlagLook::Marks;
    c.lblLogoJPG = label(parent, QStringLiteral("lblLogoJPG"), QStringLiteral("Logo (jpg)"), at.label);
    c.txtLogoJPG = make<QLineEdit>(parent, QStringLiteral("txtLogoJPG"), at.path);
    // Read-only, so the path changes only through code such as AcceptJpgLogo.
    c.txtLogoJPG->setReadOnly(true);
    if (marks)
        c.txtLogoJPG->setStyleSheet(QStringLiteral("color: #000080"));
    c.cmdFindLogoJPG = make<QPushButton>(parent, QStringLiteral("cmdFindLogoJPG"), at.find);
    c.cmdFindLogoJPG->setText(QStringLiteral("..."));
    if (marks)
        c.cmdFindLogoJPG->setToolTip(QStringLiteral("Seleccione Logo (JPG)"));
    c.cmdShowLogoJPG = make<QPushButton>(parent, QStringLiteral("cmdShowLogoJPG"), at.show);
    c.cmdShowLogoJPG->setText(QStringLiteral("Ver"));
    if (!marks)
        c.cmdShowLogoJPG->setToolTip(QStringLiteral("Ver Logo"));
    AddFoundFlags(parent, c.imgLogoJPG, at.flags, look);
}

void BuildLogoPreview(QWidget *window, LogoBlock &c, const QRect &picture, const QRect &close, const QString &closeText)
{
    // Parented to the window rather than a frame, so once raised it can lie over the frames.
    c.imgShowLogoJPG = make<QLabel>(window, QStringLiteral("imgShowLogoJPG"), picture);
    c.imgShowLogoJPG->setScaledContents(true);
    c.imgShowLogoJPG->hide();
    c.cmdCloseLogoJPG = make<QPushButton>(window, QStringLiteral("cmdCloseLogoJPG"), close);
    c.cmdCloseLogoJPG->setText(closeText);
    c.cmdCloseLogoJPG->hide();
}

// Both lambdas read the block through a reference, so the block must outlive its buttons; `w` is
// copied into the first lambda.
void WireLogoPreview(LogoBlock &c, const LogoPreviewWiring &w)
{
    QObject::connect(c.cmdShowLogoJPG, &QPushButton::clicked, c.cmdShowLogoJPG, [&c, w] {
        // The path is read again at click time instead of trusting the flags; the reader judges
        // the format by the file's content.
        QImageReader reader(c.txtLogoJPG->text().trimmed());
        const QImage image = reader.read();
        // A null image covers both a vanished file and unreadable data. The flags are refreshed
        // before the message, so the red flag and the disabled button already show.
        if (image.isNull()) {
            // Removed or no picture since the flags were set.
            c.ShowLogoControls();
            MsgBox(w.unreadable + c.txtLogoJPG->text().trimmed(), vbOKOnly | vbExclamation, w.title());
            return;
        }
        // The covered widgets are hidden first, then the picture and close button are raised above
        // their siblings.
        for (QWidget *covered : w.covered)
            covered->hide();
        c.imgShowLogoJPG->setPixmap(QPixmap::fromImage(image));
        c.imgShowLogoJPG->show();
        c.imgShowLogoJPG->raise();
        c.cmdCloseLogoJPG->show();
        c.cmdCloseLogoJPG->raise();
    });
    QObject::connect(c.cmdCloseLogoJPG, &QPushButton::clicked, c.cmdCloseLogoJPG,
                     [&c, covered = w.covered] { ClosePreview(c, covered); });
    c.imgShowLogoJPG->installEventFilter(new PreviewClick(c, w.covered));
}

void WireJpgLogoChooser(QWidget *window, LogoBlock &c, std::function<void(const QString &)> accept)
{
    // The window is the connection's context, so the connection ends with the window.
    QObject::connect(c.cmdFindLogoJPG, &QPushButton::clicked, window, [window, &c, accept = std::move(accept)] {
        QString folder = c.txtLogoJPG->text().trimmed().toLower();
        // The folder is the lowercased path up to and including its last slash or backslash. For
        // example, "C:\Logos\a.jpg" becomes "c:\logos\"; a path with no separator gives an empty
        // folder.
        const qsizetype slash = std::max(folder.lastIndexOf(QLatin1Char('\\')), folder.lastIndexOf(QLatin1Char('/')));
        folder = slash >= 0 ? folder.left(slash + 1) : QString();
        const QString chosen = ChooseFileToOpen(window, QStringLiteral("Seleccione Logo (JPG)"), folder,
                                                            QStringLiteral("JPG (*.jpg)"));
        // A cancelled dialog changes nothing.
        if (!chosen.isEmpty())
            accept(chosen);
        // Focus returns to the path box whether or not a file was chosen.
        c.txtLogoJPG->setFocus();
    });
}

bool AcceptJpgLogo(QWidget *window, LogoBlock &c, const QString &chosen)
{
    // For example, " LOGO.JPG " passes and is stored as "LOGO.JPG".
    const bool jpg = chosen.trimmed().toLower().endsWith(QLatin1String(".jpg"));
    if (jpg) {
        // The path keeps the file system's spelling; only the extension test ignores case.
        c.txtLogoJPG->setText(chosen.trimmed());
    } else {
        // The message is padded with two blank lines and ten spaces.
        ShowLogWindow(window, QStringLiteral("\r\n\r\n") + QString(10, QLatin1Char(' ')) + QStringLiteral("Seleccione Archivo JPG"),
                      QStringLiteral("Archivo Inválido"));
    }
    // Runs in both branches; after a refusal the box still holds the earlier path, and the flags
    // describe that path.
    c.ShowLogoControls();
    return jpg;
}
