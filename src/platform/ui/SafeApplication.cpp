#include "SafeApplication.h"

#include "FailureText.h"
#include "FormBehaviour.h"
#include "MsgBox.h"
#include "ProgramLog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QScreen>
#include <QStyleOptionViewItem>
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
    text = QStringLiteral("Se produjo el siguiente Error:\r\n\r\n") + text;
    MsgBox(text + programlog::noteFailure(QString(), text), vbCritical | vbOKOnly);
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

// The name of a saved envelope workbook: as long as most the program saves, and one of a set
// the clerk tells apart only by the time at its end.
const QString kSavedWorkbookName = QStringLiteral("Sobre Recibo XML 1.2 2026-12-15 13.26.24.xlsx");

// What the detail view's name column needs to show name whole beside its icon.
int nameColumnNeeds(const QTreeView *view, const QString &name)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = name;
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view).width();
}

// The detail view's size, kind and date as wide as their texts and headings, the name in
// the rest: the default widths cut "Archivo XLSX" and "Última modificación", or pushed the
// date out of sight. The dialog grows, within the screen, until the rest holds a saved
// workbook's name and the longest name listed: at its default width it cut the envelope
// workbooks to "Sobre Recib....26.24.xlsx", all alike.
class FittedColumns : public QObject
{
public:
    explicit FittedColumns(QFileDialog &dialog) : QObject(&dialog), m_dialog(dialog)
    {
        dialog.installEventFilter(this);
        // The folder's entries arrive after the dialog shows, and the columns take their widths.
        if (auto *files = dialog.findChild<QFileSystemModel *>())
            connect(files, &QFileSystemModel::directoryLoaded, this, [this] { giveNamesRoom(); }, Qt::QueuedConnection);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // When it is shown: the dialog restores the widths it stored as it is built.
        if (event->type() == QEvent::Show && watched == &m_dialog)
            if (auto *view = m_dialog.findChild<QTreeView *>()) {
                QHeaderView *header = view->header();
                header->setStretchLastSection(false);
                header->setSectionResizeMode(0, QHeaderView::Stretch);
                for (int c = 1; c < header->count(); ++c)
                    header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
                giveNamesRoom();
            }
        return false;
    }

private:
    void giveNamesRoom()
    {
        QTreeView *view = m_dialog.findChild<QTreeView *>();
        if (!view || !m_dialog.isVisible())
            return;
        QHeaderView *header = view->header();
        const QAbstractItemView *items = view;
        int others = 0;
        for (int c = 1; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                others += qMax(header->sectionSizeHint(c), items->sizeHintForColumn(c));
        const int needs = qMax(nameColumnNeeds(view, kSavedWorkbookName), items->sizeHintForColumn(0));
        const int missing = needs - (view->viewport()->width() - others);
        if (missing <= 0)
            return;
        const QRect frame = m_dialog.frameGeometry();
        const QRect screen = m_dialog.screen()->availableGeometry();
        const int width = qMin(m_dialog.width() + missing, screen.width() - (frame.width() - m_dialog.width()));
        if (width <= m_dialog.width())
            return;
        // Wider about the same middle, inside the screen's free area.
        const int grown = frame.width() + width - m_dialog.width();
        const int left = qBound(screen.left(), frame.left() - (width - m_dialog.width()) / 2, screen.right() + 1 - grown);
        m_dialog.resize(width, m_dialog.height());
        m_dialog.move(left, frame.top());
    }

    QFileDialog &m_dialog;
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
