/*
 * Tests MsgBox in two modes. With a UiHookScope active, no box is shown: each call is recorded,
 * and it returns the oldest queued answer or, when the queue is empty, the default answer decoded
 * from the style. After UiTestHooks::disable a real QMessageBox is shown. A zero-delay timer
 * queued before the call then fires inside the box's modal loop, finds the box as the active modal
 * widget, inspects it and clicks a button so that MsgBox returns. Further tests cover which window
 * a box is placed over, and notes held back by waitingnotes until open boxes are answered.
 */
#include <QTest>
#include <QTimer>

#include "FormBehaviour.h"
#include "MsgBox.h"
#include "UiTestHooks.h"
#include "WaitingNotes.h"
#include "WindowHarness.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

class TestMsgBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void styleDecoding_data();
    void styleDecoding();
    void hookRecordsAndAnswers();
    void unansweredBoxTakesDefault();
    void answersAreTakenInOrder();
    void realBoxShowsSpanishButtonsAndDefault_data();
    void realBoxShowsSpanishButtonsAndDefault();
    void realBoxTitleWithoutLeadingBlanks();
    void escapeOnYesNoDoesNotClose();
    void boxGoesOverTheModalWindowNotYetActive();
    void notesWaitForTheOpenBoxes();
};

// Each row gives a style, its button captions in order, the answer of its default button and the
// escape answer; 0 marks a style with no answer for Escape.
void TestMsgBox::styleDecoding_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("escape");

    QTest::newRow("ok only") << int(vbOKOnly) << QStringList{"Aceptar"} << vbOK << vbOK;
    QTest::newRow("critical ok") << (vbCritical | vbOKOnly) << QStringList{"Aceptar"} << vbOK << vbOK;
    QTest::newRow("ok cancel") << int(vbOKCancel) << QStringList{"Aceptar", "Cancelar"} << vbOK << vbCancel;
    QTest::newRow("yes no") << (vbYesNo | vbQuestion) << QStringList{"Sí", "No"} << vbYes << 0;
    QTest::newRow("yes no default 2") << (vbYesNo | vbQuestion | vbDefaultButton2)
                                      << QStringList{"Sí", "No"} << vbNo << 0;
    QTest::newRow("yes no cancel default 3") << (vbYesNoCancel | vbExclamation | vbDefaultButton3)
                                             << QStringList{"Sí", "No", "Cancelar"} << vbCancel << vbCancel;
    // Default button 3 of a two-button style: defaultIndex falls back to the first button, so the
    // answer is vbOK.
    QTest::newRow("default 3 of two buttons falls back to first")
        << (vbOKCancel | vbDefaultButton3) << QStringList{"Aceptar", "Cancelar"} << vbOK << vbCancel;
    QTest::newRow("abort retry ignore") << int(vbAbortRetryIgnore)
                                        << QStringList{"Anular", "Reintentar", "Omitir"} << vbAbort << 0;
    QTest::newRow("retry cancel info") << (vbRetryCancel | vbInformation | vbDefaultButton2)
                                       << QStringList{"Reintentar", "Cancelar"} << vbCancel << vbCancel;
}

void TestMsgBox::styleDecoding()
{
    QFETCH(int, style);
    QFETCH(QStringList, captions);
    QFETCH(int, defaultAnswer);
    QFETCH(int, escape);
    QCOMPARE(MsgBoxStyle::captions(style), captions);
    // The default answer is looked up by position, so answers and captions must list the buttons
    // in the same order.
    QCOMPARE(MsgBoxStyle::answers(style).at(MsgBoxStyle::defaultIndex(style)), defaultAnswer);
    QCOMPARE(MsgBoxStyle::escapeAnswer(style), escape);
}

void TestMsgBox::hookRecordsAndAnswers()
{
    UiHookScope hooks;
    // Queues one answer; the next box consumes it and counts as answered.
    hooks.answerNextBox(vbNo);
    const int answer = MsgBox(QStringLiteral("¿Desea abortar el proceso?"), vbYesNo | vbQuestion | vbDefaultButton2,
                              QStringLiteral("Atención"));
    QCOMPARE(answer, vbNo);
    QCOMPARE(hooks.boxes().size(), 1);
    const auto &box = hooks.boxes().first();
    QCOMPARE(box.title, QStringLiteral("Atención"));
    QCOMPARE(box.text, QStringLiteral("¿Desea abortar el proceso?"));
    QCOMPARE(box.buttons, (QStringList{"Sí", "No"}));
    // The icon is decoded from the recorded style bits; vbQuestion is kept apart from the button
    // and default bits.
    QCOMPARE(MsgBoxStyle::icon(box.style), vbQuestion);
    QCOMPARE(box.defaultAnswer, vbNo);
    QVERIFY(box.answered);
    QCOMPARE(hooks.unansweredBoxes(), 0);
}

void TestMsgBox::unansweredBoxTakesDefault()
{
    UiHookScope hooks;
    // No style given acts as OK only, so an unanswered box returns vbOK.
    QCOMPARE(MsgBox(QStringLiteral("Texto")), vbOK);
    // Unanswered Yes/No with the second button as default returns vbNo.
    QCOMPARE(MsgBox(QStringLiteral("x"), vbYesNo | vbDefaultButton2), vbNo);
    QCOMPARE(hooks.unansweredBoxes(), 2);
    // An empty title gives the program's title.
    QCOMPARE(hooks.boxes().first().title, QStringLiteral("Vireldo"));
}

void TestMsgBox::answersAreTakenInOrder()
{
    UiHookScope hooks;
    hooks.answerNextBox(vbYes);
    hooks.answerNextBox(vbCancel);
    QCOMPARE(MsgBox("1", vbYesNoCancel), vbYes);
    QCOMPARE(MsgBox("2", vbYesNoCancel), vbCancel);
    // Answers are consumed first in, first out, and the queue is empty after two boxes.
    QCOMPARE(UiTestHooks::pendingBoxAnswers(), 0);
    QCOMPARE(MsgBox("3", vbYesNoCancel), vbYes); // default, unanswered
    QCOMPARE(hooks.unansweredBoxes(), 1);
    // reset forgets records and queued answers but keeps the hooks on.
    hooks.answerNextBox(vbNo);
    hooks.reset();
    QVERIFY(hooks.boxes().isEmpty());
    QVERIFY(UiTestHooks::isEnabled());
    // The vbNo queued before reset is gone, so this box takes its default vbYes, and the
    // unanswered count restarts at 1.
    QCOMPARE(MsgBox("4", vbYesNo), vbYes);
    QCOMPARE(hooks.unansweredBoxes(), 1);
}

// Without the hooks: the real box, answered by clicking its button.
void TestMsgBox::realBoxShowsSpanishButtonsAndDefault_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("clickCaption");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("defaultCaption");
    QTest::addColumn<int>("icon");
    QTest::newRow("critical ok") << (vbCritical | vbOKOnly) << "Aceptar" << vbOK << "Aceptar"
                                 << int(QMessageBox::Critical);
    QTest::newRow("yes no, default no, click yes") << (vbYesNo | vbQuestion | vbDefaultButton2) << "Sí" << vbYes
                                                   << "No" << int(QMessageBox::Question);
    // vbExclamation is expected to appear as QMessageBox::Warning, with the first button, Sí, as
    // default because no default bit is set.
    QTest::newRow("yes no cancel, click cancel") << (vbYesNoCancel | vbExclamation) << "Cancelar" << vbCancel
                                                 << "Sí" << int(QMessageBox::Warning);
}

// A title written with leading blanks: the window manager would elide it in the title bar.
void TestMsgBox::realBoxTitleWithoutLeadingBlanks()
{
    UiTestHooks::disable();
    QString seenTitle;
    // The timer cannot fire before MsgBox enters the box's modal loop, so the active modal widget
    // is the box itself.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenTitle = box->windowTitle();
        // The only button is Aceptar, so clicking it returns vbOK.
        box->buttons().first()->click();
    });
    QCOMPARE(MsgBox(QStringLiteral("Cierre el archivo"), vbOKOnly, QStringLiteral("          Nombre de Archivo Inválido")),
             vbOK);
    // Ten leading blanks in the title are expected to be stripped from the window title.
    QCOMPARE(seenTitle, QStringLiteral("Nombre de Archivo Inválido"));
}

void TestMsgBox::realBoxShowsSpanishButtonsAndDefault()
{
    QFETCH(int, style);
    QFETCH(QString, clickCaption);
    QFETCH(int, expected);
    QFETCH(QString, defaultCaption);
    QFETCH(int, icon);
    UiTestHooks::disable();
    // The hourglass is turned on before the box so the test can check that it is off while the box
    // is up and back on afterwards.
    SetHourglass(true);
    bool hourglassOverBox = true;
    QString seenTitle, seenDefault, seenText;
    int seenIcon = -1;
    int seenFormat = -1;
    QStringList seenButtons;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        hourglassOverBox = IsHourglass();
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenFormat = int(box->textFormat());
        seenIcon = int(box->icon());
        // A box may have no default button; an empty caption then fails the comparison with
        // defaultCaption.
        seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton *b : box->buttons())
            seenButtons << b->text();
        // Captions are all collected before any click, because clicking closes the box.
        for (QAbstractButton *b : box->buttons())
            if (b->text() == clickCaption)
                b->click();
    });
    // The prompt has tags that must show literally and \r\n pairs that must reach the box as
    // single \n characters.
    const QString prompt = QStringLiteral("Login failed <b>x</b>\r\n\r\nInstacia: 'srv'");
    QCOMPARE(MsgBox(prompt, style, QStringLiteral("Error de Conexión")), expected);
    QCOMPARE(seenTitle, QStringLiteral("Error de Conexión"));
    QVERIFY(!hourglassOverBox);
    QVERIFY(IsHourglass()); // back after the answer
    SetHourglass(false);
    // Shown as plain text, line breaks as the toolkit writes them.
    QCOMPARE(seenText, QStringLiteral("Login failed <b>x</b>\n\nInstacia: 'srv'"));
    QCOMPARE(seenFormat, int(Qt::PlainText));
    QCOMPARE(seenDefault, defaultCaption);
    QCOMPARE(seenIcon, icon);
    // Count and membership are checked, not order, since the toolkit may lay out buttons in its
    // own order.
    QCOMPARE(seenButtons.size(), MsgBoxStyle::captions(style).size());
    for (const QString &c : MsgBoxStyle::captions(style))
        QVERIFY(seenButtons.contains(c));
}

void TestMsgBox::escapeOnYesNoDoesNotClose()
{
    UiTestHooks::disable();
    int escapes = 0;
    // A std::function lets the lambda reschedule itself by capturing step by reference.
    std::function<void()> step;
    step = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The box may not be up yet, so the lambda tries again on the next turn of the loop.
        if (!box) {
            QTimer::singleShot(0, step);
            return;
        }
        if (escapes < 2) {
            ++escapes;
            QTest::keyClick(box, Qt::Key_Escape);
            // Each Escape is followed by a fresh turn. If Escape closed the box, MsgBox would
            // return before No is clicked and the result would not be vbNo.
            QTimer::singleShot(0, step);
            return;
        }
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("No"))
                b->click();
    };
    QTimer::singleShot(0, step);
    QCOMPARE(MsgBox(QStringLiteral("¿Seguro?"), vbYesNo), vbNo);
    QCOMPARE(escapes, 2);
}

void TestMsgBox::boxGoesOverTheModalWindowNotYetActive()
{
    UiHookScope hooks;
    QWidget opener;
    opener.setObjectName("frmMenu");
    WindowHarness h(&opener);
    QVERIFY(h.open());
    // With only the opener shown and active, it is the window a box would go over.
    QCOMPARE(MsgBoxOwner(), &opener);
    // A modal child just shown, which the window manager has not activated
    // yet (a box raised from its first activation): the opener is still the
    // active window, and it may be out of sight.
    QDialog child(&opener);
    child.setObjectName("frmChooseCia");
    child.setWindowModality(Qt::ApplicationModal);
    // Shown without activation, the modal child leaves the opener as the active window, which is
    // the case under test.
    child.setAttribute(Qt::WA_ShowWithoutActivating);
    child.show();
    QCOMPARE(QApplication::activeWindow(), &opener);
    MsgBox("No se pudo conectar", vbCritical | vbOKOnly, "Error de Conexión");
    QCOMPARE(hooks.boxes().size(), 1);
    // The box is recorded over the modal child, not over the active opener.
    QCOMPARE(hooks.boxes().first().owner, QStringLiteral("frmChooseCia"));
    child.hide();
    // Once the child is hidden, the owner is the opener again.
    QCOMPARE(MsgBoxOwner(), &opener);
}

// A note that comes while a box is open, or while something holds the notes back (a run that
// has still to show its closing message), is shown once the box is answered and nothing holds
// them, the notes in the order they came, none on top of another.
void TestMsgBox::notesWaitForTheOpenBoxes()
{
    UiHookScope hooks;
    auto note = [](const QString &text) {
        // Each note is a closure that shows an information box with its text when it is finally
        // run.
        return [text] { MsgBox(text, vbInformation | vbOKOnly); };
    };
    waitingnotes::tell(note(QStringLiteral("ahora")));   // nothing open: at once
    QCOMPARE(hooks.boxes().size(), 1);
    int whileOpen = -1;
    // The callback runs while the "cierre" box is open. "primera" is told inside a Hold and
    // "segunda" after it, and pumping shows neither, so only "ahora" and "cierre" are recorded by
    // then.
    hooks.driveNextBox([&](const UiTestHooks::ShownBox &) {
        waitingnotes::tell(note(QStringLiteral("primera")));
        {
            const waitingnotes::Hold run;
            WindowHarness::pump();
        }
        waitingnotes::tell(note(QStringLiteral("segunda")));
        WindowHarness::pump();
        whileOpen = int(hooks.boxes().size());
        return vbOK;
    });
    {
        const waitingnotes::Hold run;
        MsgBox(QStringLiteral("cierre"), vbExclamation | vbOKOnly);
        WindowHarness::pump();
        QCOMPARE(hooks.boxes().size(), 2);   // the run still holds them
    }
    QCOMPARE(whileOpen, 2);
    // Ending the Hold does not show the two held notes by itself; they run on the next pump.
    QCOMPARE(waitingnotes::waiting(), 2);
    WindowHarness::pump();
    QCOMPARE(waitingnotes::waiting(), 0);
    QStringList texts;
    for (const auto &box : hooks.boxes())
        texts << box.text;
    // The held notes come after "cierre", in the order they were told.
    QCOMPARE(texts, QStringList({"ahora", "cierre", "primera", "segunda"}));
}

VIRELDO_TEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
