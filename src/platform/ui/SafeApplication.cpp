#include "SafeApplication.h"

#include "FailureText.h"
#include "FormBehaviour.h"
#include "MsgBox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QThreadPool>
#include <QTranslator>
#include <QTreeView>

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
        // A database's refusal as a run tells it: Spanish first, no statement.
        text = RunFailureText(e);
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

QString FileSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 %2").arg(bytes).arg(bytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    double size = double(bytes) / 1024;
    int unit = 0;
    while (size >= 1024 && unit < 3) {
        size /= 1024;
        ++unit;
    }
    // One decimal below ten ("1.5 MB"), whole above ("120 MB").
    return MexicanLocale().toString(size, 'f', size < 10 ? 1 : 0) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

namespace {
// The file system model's columns: 1 the size, 2 the kind, 3 the date of the last change.
class MexicanFilesModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (!files || role != Qt::DisplayRole || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QString() : FileSizeText(files->size(source));
        case 2:
            // A drive keeps the name Qt's translation gives it.
            if (info.isRoot())
                return QIdentityProxyModel::data(index, role);
            if (files->isDir(source))
                return QStringLiteral("Carpeta");
            return info.suffix().isEmpty() ? QStringLiteral("Archivo")
                                           : QStringLiteral("Archivo ") + info.suffix().toUpper();
        default:
            return MexicanLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
    }
};

// The detail view's size, kind and date as wide as their texts and headings, the name in
// the rest: the default widths cut "Archivo XLSX" and "Última modificación", or pushed the
// date out of sight.
class FittedColumns : public QObject
{
public:
    explicit FittedColumns(QFileDialog &dialog) : QObject(&dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // When it is shown: the dialog restores the widths it stored as it is built.
        if (event->type() == QEvent::Show)
            if (auto *view = watched->findChild<QTreeView *>()) {
                QHeaderView *header = view->header();
                header->setStretchLastSection(false);
                header->setSectionResizeMode(0, QHeaderView::Stretch);
                for (int c = 1; c < header->count(); ++c)
                    header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
            }
        return false;
    }
};
} // namespace

void ShowFilesInMexicanSpanish(QFileDialog &dialog)
{
    dialog.setProxyModel(new MexicanFilesModel(&dialog));
    new FittedColumns(dialog);
}

QString ChooseFileToOpen(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    ShowFilesInMexicanSpanish(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
