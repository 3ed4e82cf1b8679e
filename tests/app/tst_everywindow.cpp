// Every picker button on the generated demo company, as a clerk trying the
// program would: the window opens with nothing cut, "Generar Reporte" with the
// default options ends with the window usable again, and whatever it says to
// the user is said in Spanish. Each window's own tests check its results; this
// one catches what only shows when all of them live in one program.

#include <QTest>

#include "AllWindows.h"
#include "ClippedControls.h"
#include "DemoCompany.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "ProgramDefaults.h"
#include "ReportRegistry.h"
#include "ReportRun.h"
#include "WindowHarness.h"
#include "XlHandOver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TestEveryWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir demoDir, outDir;
    int handedOver = 0;

    // Words of a message that was not written for this program's users.
    static QString english(const QString &text)
    {
        static const QRegularExpression words(
            QStringLiteral("\\b(the|cannot|could not|failed|unable|not found|no such|invalid|denied|permission|"
                           "file|error occurred|unknown)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = words.match(text);
        return m.hasMatch() ? m.captured(0) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(demoDir.isValid() && outDir.isValid());
        OpenDemoCompany(demoDir.path());
        // The program folder is the demo's, with the defaults the demo settings give a newcomer.
        demo::writeProgramDefaults(demoDir.path(), QStringLiteral("sqlite:") + demoDir.path());
        RegisterAllReportWindows();
        XlHandOver::setProgramFolder(outDir.path());
        XlHandOver::setOpener([this](const QString &, XlWorkbook &) { ++handedOver; });
    }
    void cleanupTestCase()
    {
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder(QString());
        ClearReportWindows();
    }

    // The two period lists of a window as it opens, against what its own design asks: most
    // propose from the first listed period to the last closed one (the period before the type's
    // working period, in the type's own exercise); the voucher-card and 1.2 envelope windows put
    // both ends on that last closed period; the voucher-receipt window takes the whole list.
    // The windows whose ranges follow a chosen month or bimester are checked by their own tests.
    void periodListsOpening()
    {
        enum Rule { ToLastClosed, LastClosed, WholeList, ByMonth };
        const QHash<QString, Rule> rules = {
            {"frmRep_201", ToLastClosed}, {"frmRep_202", ToLastClosed}, {"frmRep_203", ToLastClosed},
            {"frmRep_205", LastClosed},   {"frmRep_209", LastClosed},   {"frmRep_301", ByMonth},
            {"frmRep_302", ByMonth},      {"frmRep_308", ByMonth},      {"frmRep_305", ToLastClosed}, {"frmRep_306", ToLastClosed},
            {"frmRep_309", ToLastClosed}, {"frmRep_401", ToLastClosed}, {"frmRep_402", ToLastClosed},
            {"frmRep_403", ToLastClosed}, {"frmRep_404", ToLastClosed}, {"frmRep_405", ToLastClosed},
            {"frmRep_502", ByMonth},      {"frmRep_503", ToLastClosed}, {"frmRep_505", WholeList},
            {"frmRep_507", ByMonth},      {"frmRep_510", ToLastClosed}, {"frmRep_511", ToLastClosed},
        };
        int checked = 0;
        eachWindowOnce([&](const PickerEntry &e, QDialog &window, WindowHarness &h) {
            auto *first = qobject_cast<QComboBox *>(h.control(QStringLiteral("cboPer"), 0));
            auto *last = qobject_cast<QComboBox *>(h.control(QStringLiteral("cboPer"), 1));
            // One list shown (the movement tool's add mode) is a single period.
            if (!first || !last || !last->isVisibleTo(&window))
                return;
            const QString name = e.formName;
            QVERIFY2(rules.contains(name), qPrintable(name + " tiene dos listas de periodos y ninguna regla aquí"));
            const Rule rule = rules.value(name);
            if (rule == ByMonth)
                return;
            // The chosen type's working period and own exercise, read from the payroll's table.
            auto *type = qobject_cast<QComboBox *>(h.control(QStringLiteral("cboTipPer")));
            auto *year = qobject_cast<QComboBox *>(h.control(QStringLiteral("cboYear")));
            QVERIFY(type && year);
            sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT nombretipoperiodo,periodotrabajo,ejercicio FROM dbo.nom10023"));
            int working = -1, typeExercise = 0;
            for (; !rs.Eof(); rs.MoveNext())
                if (rs.Fields(0).text().remove(QStringLiteral("periodo"), Qt::CaseInsensitive).trimmed()
                        .compare(type->currentText().trimmed(), Qt::CaseInsensitive) == 0) {
                    working = int(rs.Fields(1).toInt());
                    typeExercise = int(rs.Fields(2).toInt());
                }
            QVERIFY2(working >= 0, qPrintable(name + ": " + type->currentText()));
            const int n = first->count();
            QCOMPARE(last->count(), n);
            int expectFirst = 0, expectLast = n - 1;
            const int at = year->currentText().toInt() == typeExercise ? first->findText(QString::number(working)) : -1;
            if (n > 1 && at > 0 && rule != WholeList) {
                expectLast = at - 1;
                if (rule == LastClosed)
                    expectFirst = at - 1;
            }
            const QString state = QStringLiteral("%1: %2 %3, trabajo %4, lista %5-%6, abre en %7-%8")
                                      .arg(name, type->currentText(), year->currentText()).arg(working)
                                      .arg(first->itemText(0), first->itemText(n - 1), first->currentText(), last->currentText());
            QVERIFY2(first->currentIndex() == expectFirst && last->currentIndex() == expectLast, qPrintable(state));
            qInfo().noquote() << state;
            ++checked;
        });
        // The windows of the demo open on ranges worth checking.
        QVERIFY(checked >= 15);
    }

    // Every date box a window shows takes a whole date typed into it after a click, as a
    // clerk enters one, in the box's order or the other one (day first or year first), and
    // keeps it when the clerk moves on. A text that is no date is refused by the box's name
    // and leaves the date as it was.
    void typedDates()
    {
        const QDate typed(2025, 11, 30);
        int boxes = 0;
        eachWindowOnce([&](const PickerEntry &e, QDialog &window, WindowHarness &h) {
            for (QDateEdit *box : window.findChildren<QDateEdit *>()) {
                if (!box->isVisibleTo(&window) || !box->isEnabled())
                    continue;
                const QString key = e.formName + QLatin1Char(' ') + ControlKey(box);
                const auto typeAndLeave = [&](const QString &text) {
                    QTest::mouseClick(box->findChild<QLineEdit *>(), Qt::LeftButton);
                    WindowHarness::pump();
                    QVERIFY2(box->hasFocus(), qPrintable(key));
                    QTest::keyClicks(QApplication::focusWidget(), text);
                    QVERIFY(h.key(Qt::Key_Tab));
                };
                for (const QString &order : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")}) {
                    box->setDate(QDate(2024, 6, 15));
                    typeAndLeave(typed.toString(order));
                    QVERIFY2(box->date() == typed,
                             qPrintable(key + QLatin1Char(' ') + order + QStringLiteral(": ") + box->date().toString(Qt::ISODate)));
                }
                UiTestHooks::reset();
                typeAndLeave(QStringLiteral("31/02/2025"));
                QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
                const QString said = UiTestHooks::shownBoxes()[0].text;
                QVERIFY2(!box->accessibleName().isEmpty() && said.startsWith(box->accessibleName() + QStringLiteral(": «31/02/2025»")),
                         qPrintable(key + QStringLiteral(": ") + said));
                QVERIFY2(box->date() == typed, qPrintable(key));
                ++boxes;
            }
        });
        QVERIFY(boxes > 0);
    }

    // Each window as the clerk goes through its options: every option button it shows at
    // opening, clicked in turn, leaves nothing cut or against a frame's border (a concept
    // kind's longest concept in the concept box, a bank's own fields, an order's extra boxes).
    void everyOptionShowsWhole()
    {
        int clicked = 0;
        eachWindowOnce([&](const PickerEntry &e, QDialog &window, WindowHarness &) {
            for (QRadioButton *option : window.findChildren<QRadioButton *>()) {
                if (!option->isVisibleTo(&window) || !option->isEnabled())
                    continue;
                QTest::mouseClick(option, Qt::LeftButton);
                WindowHarness::pump();
                const QStringList clipped = ClippedControls(&window);
                QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("%1, %2 \"%3\":\n")
                                                           .arg(e.formName, ControlKey(option), option->text())
                                                       + clipped.join(QLatin1Char('\n'))));
                ++clicked;
            }
        });
        QVERIFY(clicked > 0);
    }

    void defaultRun_data()
    {
        QTest::addColumn<int>("button");
        for (const PickerEntry &e : PickerCatalogue())
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(e.index).arg(e.caption))) << e.index;
    }
    // Twice, closing the window in between: what a run leaves behind (temporary
    // tables, stored defaults) must not trouble the next one.
    void defaultRun()
    {
        QFETCH(int, button);
        const PickerEntry *entry = FindPickerEntry(button);
        QVERIFY(entry);
        QVERIFY2(IsReportWindowRegistered(entry->formName), qPrintable(entry->formName + " no abre ninguna ventana"));
        for (int pass = 1; pass <= 2; ++pass) {
            openAndRun(*entry, pass);
            if (QTest::currentTestFailed())
                return;
        }
    }

private:
    // Each report window once (the first picker button that opens it, in that button's
    // mode), opened as the picker opens it and handed to check, until a check fails.
    void eachWindowOnce(const std::function<void(const PickerEntry &, QDialog &, WindowHarness &)> &check)
    {
        QSet<QString> seen;
        for (const PickerEntry &e : PickerCatalogue()) {
            if (seen.contains(e.formName) || !IsReportWindowRegistered(e.formName))
                continue;
            seen.insert(e.formName);
            if (!e.mode.isEmpty())
                gRepMode = e.mode;
            UiHookScope hooks;
            const std::unique_ptr<QDialog> window(CreateReportWindow(e.formName, nullptr));
            QVERIFY(window);
            WindowHarness h(window.get());
            QVERIFY(h.open());
            check(e, *window, h);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void openAndRun(const PickerEntry &entry, int pass)
    {
        if (!entry.mode.isEmpty())
            gRepMode = entry.mode;
        UiHookScope hooks;
        QPointer<QDialog> window = CreateReportWindow(entry.formName, nullptr);
        QVERIFY(window);
        // Gone even when a check fails: a window left open keeps its temporary tables.
        const std::unique_ptr<QDialog, void (*)(QDialog *)> owner(window, [](QDialog *w) { delete w; });
        WindowHarness h(window);
        QVERIFY(h.open());
        QVERIFY_NOTHING_CLIPPED(window);
        QVERIFY_FOOT_IN_LINE(window);

        handedOver = 0;
        // The report's run button; the transfer window's, and the first step (review only) of the movement tool's.
        QString runName = QStringLiteral("cmdDoReport");
        int runIndex = -1;
        if (h.control(QStringLiteral("cmdDoTransfers")))
            runName = QStringLiteral("cmdDoTransfers");
        else if (h.control(QStringLiteral("cmdDoProcess"), 0))
            runName = QStringLiteral("cmdDoProcess"), runIndex = 0;
        auto *run = h.control(runName, runIndex);
        const auto ready = [&] { return run && run->isVisible() && run->isEnabled(); };
        // A window that waits for a choice gets the first one a clerk would make: the shown
        // period range added to its list, the shown concept to its list.
        for (const char *add : {"cmdUpdatePer", "cmdUpdateConcep"}) {
            QWidget *b = h.control(QString::fromLatin1(add));
            if (!ready() && b && b->isVisible() && b->isEnabled())
                QVERIFY(h.click(QString::fromLatin1(add)));
        }
        const bool ran = ready();
        if (ran) {
            QVERIFY(h.click(runName, runIndex));
            WindowHarness::pump();
            QVERIFY2(window, "la ventana se cerró al generar el reporte");
            QVERIFY2(window->isEnabled(), "la ventana quedó deshabilitada");
            if (auto *abort = h.control(QStringLiteral("cmdAbortar")))
                QVERIFY2(!abort->isVisible(), "\"Abortar\" sigue a la vista");
        }

        QStringList said;
        for (const UiTestHooks::ShownBox &b : hooks.boxes()) {
            said << b.text.simplified();
            const QString word = english(b.title + QLatin1Char(' ') + b.text + QLatin1Char(' ') + b.buttons.join(' '));
            QVERIFY2(word.isEmpty(), qPrintable(QStringLiteral("mensaje en inglés (\"%1\"): %2").arg(word, b.text)));
        }
        for (const UiTestHooks::ShownWindow &w : hooks.windows()) {
            const QString texts = QStringList(w.controls.values()).join(' ').simplified();
            said << QStringLiteral("[%1 %2: %3]").arg(w.name, w.title, texts);
            const QString word = english(w.title + QLatin1Char(' ') + texts);
            QVERIFY2(word.isEmpty(), qPrintable(QStringLiteral("ventana en inglés (\"%1\"): %2").arg(word, texts)));
            QVERIFY2(w.title != RunFailedTitle(), qPrintable(QStringLiteral("la corrida %1 falló: %2").arg(pass).arg(texts)));
        }
        const char *state = ran ? "generado" : !run ? "sin botón de generar" : !run->isVisible() ? "oculto" : "deshabilitado";
        qInfo().noquote() << entry.formName << pass << state << "libros:" << handedOver
                          << said.join(QStringLiteral(" | ")).left(400);
    }
};

VIRELDO_TEST_MAIN(TestEveryWindow)
#include "tst_everywindow.moc"
