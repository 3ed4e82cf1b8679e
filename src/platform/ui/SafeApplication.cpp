#include "SafeApplication.h"

#include "FormBehaviour.h"
#include "MsgBox.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QThreadPool>
#include <QTranslator>

#include <exception>
#include <utility>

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

namespace {
// Qt ships Spain's Spanish; the clerks read Mexico's. The few words that differ in
// the file dialog are changed here, and the dialog's English leftovers given.
class MexicanSpanishTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty()) {
            // Newer than the catalogue: the file dialog's kind of a folder.
            if (qstrcmp(sourceText, "Folder") == 0)
                return QStringLiteral("Carpeta");
            return text;
        }
        static const std::pair<QLatin1String, QLatin1String> words[] = {
            {QLatin1String("fichero"), QLatin1String("archivo")},
            {QLatin1String("Fichero"), QLatin1String("Archivo")},
            {QLatin1String("FICHERO"), QLatin1String("ARCHIVO")},
        };
        for (const auto &[spain, mexico] : words)
            text.replace(spain, mexico);
        return text;
    }

    bool isEmpty() const override { return false; }
};
} // namespace

bool InstallQtSpanishTranslations(const QString &folder)
{
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto *translator = new MexicanSpanishTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_es"), dir)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QLocale MexicanLocale()
{
    return QLocale(QLocale::Spanish, QLocale::Mexico);
}

namespace {
// Column 3 of the file system model is the date of the last change.
class MexicanDatesModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() == 3 && role == Qt::DisplayRole)
            if (auto *files = qobject_cast<QFileSystemModel *>(sourceModel()))
                return MexicanLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};
} // namespace

void ShowDatesInMexicanSpanish(QFileDialog &dialog)
{
    dialog.setProxyModel(new MexicanDatesModel(&dialog));
}

QString ChooseFileToOpen(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    ShowDatesInMexicanSpanish(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
