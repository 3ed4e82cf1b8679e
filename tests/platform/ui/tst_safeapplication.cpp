#include "FormBehaviour.h"
#include "MsgBox.h"
#include "SafeApplication.h"
#include "UiTestHooks.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

class TstSafeApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
        ShowDatesInMexicanSpanish(dialog);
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
};

VIRELDO_TEST_MAIN_WITH_APP(TstSafeApplication, SafeApplication)

#include "tst_safeapplication.moc"
