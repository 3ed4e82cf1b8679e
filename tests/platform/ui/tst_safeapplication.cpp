#include "FormBehaviour.h"
#include "MsgBox.h"
#include "SafeApplication.h"
#include "UiTestHooks.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

// What the item views' delegate reads of an item, to lay it out as it paints it.
struct ItemLook : QStyledItemDelegate
{
    using QStyledItemDelegate::initStyleOption;
};

// The file chooser's columns that do not show their heading and texts whole, or out of sight.
QStringList cutColumns(QTreeView *view)
{
    QStringList cut;
    QHeaderView *header = view->header();
    for (int c = 0; c < header->count(); ++c) {
        const QString heading = view->model()->headerData(c, Qt::Horizontal).toString();
        const int texts = c == 0 ? 0 : static_cast<QAbstractItemView *>(view)->sizeHintForColumn(c);
        const int needed = std::max(header->sectionSizeHint(c), texts);
        if (header->sectionSize(c) < needed)
            cut << QStringLiteral("%1: %2 < %3").arg(heading).arg(header->sectionSize(c)).arg(needed);
    }
    if (header->length() > view->viewport()->width())
        cut << QStringLiteral("%1 > %2").arg(header->length()).arg(view->viewport()->width());
    return cut;
}

// The names of the chooser's entries that it cuts: the text room its style gives an item beside
// its icon, less the margins it keeps a side, is narrower than the name.
QStringList cutNames(QTreeView *view)
{
    QStringList cut;
    QAbstractItemModel *model = view->model();
    QStyle *style = view->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int icon = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        const QModelIndex index = model->index(r, 0, view->rootIndex());
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        ItemLook().initStyleOption(&option, index);
        const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view).width() - 2 * margin;
        const int needs = option.fontMetrics.horizontalAdvance(option.text);
        if (needs > room || option.rect.right() >= view->viewport()->width())
            cut << QStringLiteral("%1: needs %2 px, shows %3").arg(option.text).arg(needs).arg(room);
    }
    return cut;
}

} // namespace

class TstSafeApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The file dialog stores its widths in the settings: the tests' own, not the user's, and
    // none of an earlier run.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    }
    void init() { UiTestHooks::enable(); }
    void cleanup() { UiTestHooks::disable(); }

    void anErrorInAHandlerIsShownAndTheProgramGoesOn()
    {
        QPushButton button(QStringLiteral("Generar"));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            SetHourglass(true);
            if (clicks == 1)
                throw std::runtime_error("Conexión perdida con el servidor");
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        UiTestHooks::queueBoxAnswer(vbOK);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
        const auto box = UiTestHooks::shownBoxes().first();
        QVERIFY(box.text.startsWith(QStringLiteral("Se produjo el siguiente Error:")));
        QVERIFY(box.text.contains(QStringLiteral("Conexión perdida con el servidor")));
        QCOMPARE(box.style & 0x70, vbCritical);
        QVERIFY(!IsHourglass());
        // The window still answers.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
        SetHourglass(false);
    }

    // Qt's own texts come in Spanish from the system's translations (the
    // package scripts/setup installs); without them they stay in English.
    void qtTextsInSpanishWhereTheSystemHasThem()
    {
        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        QTemporaryDir empty;
        QVERIFY(!InstallQtSpanishTranslations(empty.path()));
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
        QVERIFY(InstallQtSpanishTranslations());
        QCOMPARE(cancel(), QStringLiteral("Cancelar"));
        // The file dialog's texts come from the same catalogue.
        QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
    }

    // The file dialog as a clerk in Mexico reads it: "archivo" and "carpeta", not Spain's
    // "fichero" nor English "Folder".
    void fileDialogInMexicanSpanish()
    {
        QVERIFY(InstallQtSpanishTranslations());
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Nominas")));
        QFileDialog dialog(nullptr, QStringLiteral("Archivo para Cargar"), dir.path(), QStringLiteral("Excel (*.xlsx)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        ShowFilesInMexicanSpanish(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList texts;
        for (QWidget *w : dialog.findChildren<QWidget *>()) {
            if (auto *label = qobject_cast<QLabel *>(w))
                texts << label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                texts << button->text() << button->toolTip();
        }
        auto *view = dialog.findChild<QTreeView *>();
        QVERIFY(view);
        QAbstractItemModel *model = view->model();
        QModelIndex folder;
        QTRY_VERIFY((folder = model->index(0, 0, view->rootIndex())).isValid());
        for (int c = 0; c < model->columnCount(folder.parent()); ++c) {
            texts << model->headerData(c, Qt::Horizontal).toString();
            texts << model->index(folder.row(), c, folder.parent()).data().toString();
        }
        // The date of the last change as Mexico writes it (CLDR's es-MX short date and
        // time: day/month/two-digit year, 24-hour clock), whatever the machine's locale.
        const QString changed = model->index(folder.row(), 3, folder.parent()).data().toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{2}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$")).match(changed).hasMatch(),
                 qPrintable(changed));
        const QString all = texts.join(QLatin1Char('|'));
        QVERIFY2(!all.contains(QStringLiteral("ichero")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Carpeta")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("Folder")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("archivo"), Qt::CaseInsensitive), qPrintable(all));
        dialog.reject();
    }

    // The file chooser every window opens, as the clerk reads it: each entry's kind and size in
    // Mexican Spanish (not the system's "XLSX document" nor "KiB"), and every heading and text
    // whole, in sight.
    void fileChooserColumnsInMexicanSpanish()
    {
        QVERIFY(InstallQtSpanishTranslations());
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Nominas")));
        const struct { const char *name; qint64 bytes; const char *size, *kind; } files[] = {
            {"Vacaciones.xlsx", 15 * 1024, "15 KB", "Archivo XLSX"},
            {"Anterior.xls", 600, "600 bytes", "Archivo XLS"},
            {"Historia.xlsx", 3 * 512 * 1024, "1.5 MB", "Archivo XLSX"},
        };
        for (const auto &file : files) {
            QFile f(QDir(dir.path()).filePath(QString::fromLatin1(file.name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QByteArray(file.bytes, 'x')) == file.bytes);
        }
        // The dialog waits for the clerk: act on it, then cancel it.
        const auto choose = [&dir](const std::function<void(QFileDialog *, QTreeView *)> &act) {
            QTimer::singleShot(0, [&act] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                auto *view = dialog->findChild<QTreeView *>();
                for (int tries = 0; view && tries < 200 && view->model()->rowCount(view->rootIndex()) < 4; ++tries)
                    QTest::qWait(10);
                QTest::qWait(50);
                if (view)
                    act(dialog, view);
                dialog->reject();
            });
            return ChooseFileToOpen(nullptr, QStringLiteral("Archivo para Cargar"), dir.path(),
                                    QStringLiteral("Excel (*.xlsx *.xls)"));
        };
        // An earlier time the clerk dragged the names' column wider; the dialog keeps its widths.
        QCOMPARE(choose([](QFileDialog *, QTreeView *view) { view->header()->resizeSection(0, 420); }), QString());
        // What it shows now.
        QMap<QString, QStringList> rows;
        QStringList headings, cut;
        QCOMPARE(choose([&](QFileDialog *, QTreeView *view) {
                     QAbstractItemModel *model = view->model();
                     for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                         QStringList cells;
                         for (int c = 0; c < 4; ++c)
                             cells << model->index(r, c, view->rootIndex()).data().toString();
                         rows.insert(cells.first(), cells);
                     }
                     for (int c = 0; c < view->header()->count(); ++c)
                         headings << model->headerData(c, Qt::Horizontal).toString();
                     cut = cutColumns(view);
                 }),
                 QString());
        QCOMPARE(headings.size(), 4);
        QVERIFY2(headings.contains(QStringLiteral("Última modificación")), qPrintable(headings.join(QLatin1Char('|'))));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.value(QStringLiteral("Nominas")).value(2), QStringLiteral("Carpeta"));
        QCOMPARE(rows.value(QStringLiteral("Nominas")).value(1), QString());
        for (const auto &file : files) {
            const QStringList row = rows.value(QString::fromLatin1(file.name));
            QCOMPARE(row.value(1), QString::fromLatin1(file.size));
            QCOMPARE(row.value(2), QString::fromLatin1(file.kind));
        }
    }

    // The envelope workbooks saved on one day differ only in the time at the end of their names.
    // At the chooser's default size (nothing stored by an earlier use) each shows whole, and
    // the other columns still show their headings and texts, all in sight.
    void fileChooserShowsSavedNamesWhole()
    {
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
        QVERIFY(InstallQtSpanishTranslations());
        QTemporaryDir dir;
        const QStringList names = {QStringLiteral("Sobre Recibo XML 1.2 2026-12-15 13.26.24.xlsx"),
                                   QStringLiteral("Sobre Recibo XML 1.2 2026-12-15 13.41.07.xlsx"),
                                   QStringLiteral("Sobre Recibo XML 1.1 2026-12-14 09.12.40.xlsx")};
        for (const QString &name : names) {
            QFile f(QDir(dir.path()).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QByteArray(54 * 1024, 'x')) == 54 * 1024);
        }
        int listed = 0;
        QStringList cut;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *view = dialog->findChild<QTreeView *>();
            for (int tries = 0; view && tries < 200 && view->model()->rowCount(view->rootIndex()) < names.size(); ++tries)
                QTest::qWait(10);
            QTest::qWait(50);
            if (view) {
                listed = view->model()->rowCount(view->rootIndex());
                cut = cutNames(view) + cutColumns(view);
            }
            dialog->reject();
        });
        QCOMPARE(ChooseFileToOpen(nullptr, QStringLiteral("Archivo para Cargar"), dir.path(), QStringLiteral("Excel (*.xlsx *.xls)")),
                 QString());
        QCOMPARE(listed, names.size());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
    }
};

VIRELDO_TEST_MAIN_WITH_APP(TstSafeApplication, SafeApplication)

#include "tst_safeapplication.moc"
