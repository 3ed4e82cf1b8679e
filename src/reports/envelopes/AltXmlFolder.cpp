/*
 * Wires the alternate XML folder controls of a window. Ticking the check box shows or hides the
 * path box and its find button, hides both marks, then runs check and changed. Choosing a folder
 * or finishing typing stores a new folder into rootOnEntry and runs changed and check. The lambdas
 * hold rootOnEntry by reference, so it must outlive the window's connections.
 */
#include "AltXmlFolder.h"

#include "FormBehaviour.h"
#include "ShellDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void ConnectAltXmlFolder(QWidget *window, const AltXmlFolderControls &c, QString &rootOnEntry,
                         std::function<void()> changed, std::function<void()> check)
{
    QObject::connect(c.enable, &QCheckBox::toggled, window, [c, changed, check](bool on) {
        c.path->setVisible(on);
        c.find->setVisible(on);
        c.marks[0]->hide();
        c.marks[1]->hide();
        DoEvents();
        check();
        changed();
    });
    QObject::connect(c.find, &QPushButton::clicked, window, [window, c, &rootOnEntry, changed, check] {
        const QString folder =
            ShowFolderChooser(window, QStringLiteral("Ruta Alterna Carpeta  'INDEX'  con XMLs"), c.path->text());
        if (folder != c.path->text()) {
            c.path->setText(folder);
            rootOnEntry = folder;
            changed();
            check();
        }
    });
    // Trims the text and drops one trailing separator, so "D:\XML\" becomes "D:\XML". Callbacks
    // run only when the result differs from the stored folder.
    QObject::connect(c.path, &QLineEdit::editingFinished, window, [c, &rootOnEntry, changed, check] {
        QString t = c.path->text().trimmed();
        if (t.endsWith(QLatin1Char('\\')) || t.endsWith(QLatin1Char('/')))
            t.chop(1);
        c.path->setText(t);
        if (t != rootOnEntry) {
            rootOnEntry = t;
            changed();
            check();
        }
    });
}
