#include "SafeApplication.h"

#include "FormBehaviour.h"
#include "MsgBox.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

SafeApplication::SafeApplication(int &argc, char **argv) : QApplication(argc, argv) {}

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
