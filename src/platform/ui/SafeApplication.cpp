#include "SafeApplication.h"

#include "FormBehaviour.h"
#include "MsgBox.h"

#include <QLibraryInfo>
#include <QThreadPool>
#include <QTranslator>

#include <exception>

SafeApplication::SafeApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Qt's raster painting cuts each tall fill into slices for the global thread pool
    // and waits for them all. For windows of this size the hand-offs cost more than
    // the fills: a report window's busy look made hundreds of thread hand-offs. One
    // helper thread takes the slices in turn. Nothing of ours uses the pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

bool SafeApplication::notify(QObject *receiver, QEvent *event)
{
    QString text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Error desconocido");
    }
    SetHourglass(false);
    MsgBox(QStringLiteral("Se produjo el siguiente Error:\r\n\r\n") + text, vbCritical | vbOKOnly);
    return false;
}

bool InstallQtSpanishTranslations(const QString &folder)
{
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_es"), dir)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
