/*
 * Tests for the Form layer: modal showing, hourglass, queued Tab, key filters, default and Cancel
 * buttons, twips conversion, control arrays, the close box, self-deleting windows and the
 * animation control. A UiHookScope records every modal window and message box and feeds them; a
 * driver or box answer must be registered before the ShowModal it is meant for, and a driver
 * registered inside another applies to the modal that driver opens. SampleForm reads the global
 * gShownText only in its first activation, so tests set it before showing. AddressForm uses two
 * global flags to check that no handler runs once its destructor has started.
 */
#include <QTest>

#include "AnimationControl.h"
#include "Controls.h"
#include "Form.h"
#include "FormBehaviour.h"
#include "MsgBox.h"
#include "Twips.h"
#include "UiTestHooks.h"
#include "WindowHarness.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>
#include <QtTest/qtestspontaneevent.h>

namespace {

// Read only by SampleForm::firstActivate, so a test must assign it before the window's first
// showing for the label to carry it.
QString gShownText; // what the test window shows, as a module variable would carry it

// A small window of the kind the program has: one-time set-up in its first
// activation, an exit button that closes it, a button that asks a question.
class SampleForm : public Form
{
public:
    // Every button is named so WindowHarness and the hook records can address it by object name;
    // the layout order also fixes the Tab order the focus tests rely on.
    SampleForm()
    {
        setObjectName(QStringLiteral("frmSample"));
        auto *layout = new QVBoxLayout(this);
        lblText = new QLabel(this);
        lblText->setObjectName(QStringLiteral("lblText"));
        txtValue = new QLineEdit(this);
        txtValue->setObjectName(QStringLiteral("txtValue"));
        cmdAsk = new QPushButton(QStringLiteral("Preguntar"), this);
        cmdAsk->setObjectName(QStringLiteral("cmdAsk"));
        cmdExit = new QPushButton(QStringLiteral("Salir"), this);
        cmdExit->setObjectName(QStringLiteral("cmdExit"));
        for (QWidget *w : {static_cast<QWidget *>(lblText), static_cast<QWidget *>(txtValue),
                           static_cast<QWidget *>(cmdAsk), static_cast<QWidget *>(cmdExit)})
            layout->addWidget(w);
        // The 42 passed to done becomes ShowModal's return value and the recorded result, as the
        // modal tests check.
        connect(cmdExit, &QPushButton::clicked, this, [this] { done(42); });
        connect(cmdAsk, &QPushButton::clicked, this, [this] {
            // Keeps the message box's answer so a test can see what a registered box answer
            // returned.
            lastAnswer = MsgBox(QStringLiteral("¿Continuar?"), vbYesNo | vbQuestion);
        });
    }
    // Counts firstActivate calls; a second ShowModal of the same instance must leave it at 1.
    int activations = 0;
    int lastAnswer = 0;
    QLabel *lblText;
    QLineEdit *txtValue;
    QPushButton *cmdAsk;
    QPushButton *cmdExit;

protected:
    // Runs once per instance, before any driver acts, which is why the driver already sees the
    // title and label text.
    void firstActivate() override
    {
        ++activations;
        setWindowTitle(QStringLiteral("Muestra"));
        lblText->setText(gShownText);
    }
};

} // namespace

class TestFormBehaviour : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modalDriverSeesFirstActivationAndCloses();
    void modalWithoutDriverIsRecordedAndClosed();
    void modalLeftOpenByDriverIsClosed();
    void nestedModalAndBoxInsideDriver();
    void hourglassDoesNotStack_data();
    void hourglassDoesNotStack();
    void tabIsSentAfterTheHandler();
    void keyAsciiFilter_data();
    void keyAsciiFilter();
    void enterInFilteredEditDoesNotPressAButton();
    void enterOnAFocusedButtonClicksIt();
    void twipsRounding_data();
    void twipsRounding();
    void twipsPositionRoundTrip();
    void confirmedMoveOfAWindowWithControls();
    void controlArrays();
    void closeBoxIgnoredUnlessAllowed();
    void escapeClicksTheCancelButton();
    void windowThatClosesItselfIsRecorded();
    void destroyedWithAFocusedBoxRunsNoHandler();
    void windowsDeletedOnCloseAreSafe();
    void animationThatCannotPlayIsNotShown();
};

void TestFormBehaviour::modalDriverSeesFirstActivationAndCloses()
{
    UiHookScope hooks;
    gShownText = QStringLiteral("Reporte NO Generado");
    SampleForm form;
    QString labelSeenByDriver;
    // Registered before ShowModal; the driver runs while the window is up and activated, and its
    // click on cmdExit ends the modal loop with 42.
    hooks.driveNextModal([&](WindowHarness &w) {
        labelSeenByDriver = w.text(QStringLiteral("lblText"));
        QVERIFY(w.type(QStringLiteral("txtValue"), QStringLiteral("abc")));
        QVERIFY(w.click(QStringLiteral("cmdExit")));
    });
    // The record is taken while the window is shown, so its controls map holds the label text and
    // the button captions.
    QCOMPARE(ShowModal(&form), 42);
    QCOMPARE(labelSeenByDriver, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(form.activations, 1);
    QCOMPARE(form.txtValue->text(), QStringLiteral("abc"));
    QCOMPARE(hooks.windows().size(), 1);
    const auto &shown = hooks.windows().first();
    QCOMPARE(shown.name, QStringLiteral("frmSample"));
    QCOMPARE(shown.title, QStringLiteral("Muestra"));
    QCOMPARE(shown.controls.value(QStringLiteral("lblText")), QStringLiteral("Reporte NO Generado"));
    QCOMPARE(shown.controls.value(QStringLiteral("cmdExit")), QStringLiteral("Salir"));
    QVERIFY(shown.driven);
    QVERIFY(!shown.leftOpen);
    QCOMPARE(shown.result, 42);
}

void TestFormBehaviour::modalWithoutDriverIsRecordedAndClosed()
{
    UiHookScope hooks;
    gShownText = QStringLiteral("texto");
    SampleForm form;
    // With no driver the window is recorded, not driven, and closed with QDialog::Rejected.
    QCOMPARE(ShowModal(&form), int(QDialog::Rejected));
    QCOMPARE(hooks.windows().size(), 1);
    QVERIFY(!hooks.windows().first().driven);
    QCOMPARE(hooks.windows().first().controls.value(QStringLiteral("lblText")), QStringLiteral("texto"));
    // A second show of the same instance does not activate it again.
    ShowModal(&form);
    QCOMPARE(form.activations, 1);
}

void TestFormBehaviour::modalLeftOpenByDriverIsClosed()
{
    UiHookScope hooks;
    SampleForm form;
    // An empty driver leaves the window open; ShowModal still returns Rejected and marks the
    // record leftOpen.
    hooks.driveNextModal([](WindowHarness &) {});
    QCOMPARE(ShowModal(&form), int(QDialog::Rejected));
    QVERIFY(hooks.windows().first().leftOpen);
}

void TestFormBehaviour::nestedModalAndBoxInsideDriver()
{
    UiHookScope hooks;
    SampleForm outer;
    SampleForm inner;
    inner.setObjectName(QStringLiteral("frmInner"));
    // Drops the MsgBox handler on the outer window only, so that its cmdAsk opens the inner window
    // instead and only the inner one asks a question.
    QObject::disconnect(outer.cmdAsk, &QPushButton::clicked, &outer, nullptr);
    QObject::connect(outer.cmdAsk, &QPushButton::clicked, &outer, [&] { ShowModal(&inner); });
    hooks.driveNextModal([&](WindowHarness &w) {
        // Registered while the outer driver runs, so it applies to the inner modal that the outer
        // cmdAsk click opens, not to the outer window.
        hooks.driveNextModal([&](WindowHarness &in) {
            // Queued before the click that raises the box, so MsgBox returns vbNo without waiting.
            hooks.answerNextBox(vbNo);
            QVERIFY(in.click(QStringLiteral("cmdAsk")));
            QVERIFY(in.click(QStringLiteral("cmdExit")));
        });
        QVERIFY(w.click(QStringLiteral("cmdAsk")));
        QVERIFY(w.click(QStringLiteral("cmdExit")));
    });
    QCOMPARE(ShowModal(&outer), 42);
    QCOMPARE(inner.lastAnswer, vbNo);
    // Exactly one box, from the inner window, because the outer cmdAsk no longer calls MsgBox.
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes().first().text, QStringLiteral("¿Continuar?"));
    // In the order shown: the outer window first.
    QCOMPARE(hooks.windows().size(), 2);
    QCOMPARE(hooks.windows().at(0).name, QStringLiteral("frmSample"));
    QCOMPARE(hooks.windows().at(0).result, 42);
    QCOMPARE(hooks.windows().at(1).name, QStringLiteral("frmInner"));
    QCOMPARE(hooks.windows().at(1).result, 42);
}

void TestFormBehaviour::hourglassDoesNotStack_data()
{
    // Each row is a sequence of SetHourglass calls; the expected state is that of the last call,
    // since calls do not nest: "on on off" ends off, not still on.
    QTest::addColumn<QList<bool>>("calls");
    QTest::addColumn<bool>("expected");
    QTest::newRow("on") << QList<bool>{true} << true;
    QTest::newRow("on off") << QList<bool>{true, false} << false;
    QTest::newRow("on on off") << QList<bool>{true, true, false} << false;
    QTest::newRow("off off on") << QList<bool>{false, false, true} << true;
    QTest::newRow("on on on") << QList<bool>{true, true, true} << true;
}

void TestFormBehaviour::hourglassDoesNotStack()
{
    QFETCH(QList<bool>, calls);
    QFETCH(bool, expected);
    for (bool on : calls)
        SetHourglass(on);
    QCOMPARE(IsHourglass(), expected);
    // The override cursor must follow IsHourglass, and one SetHourglass(false) must clear it
    // whatever came before.
    QCOMPARE(QApplication::overrideCursor() != nullptr, expected);
    SetHourglass(false);
    QVERIFY(!QApplication::overrideCursor());
}

void TestFormBehaviour::tabIsSentAfterTheHandler()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *a = new QLineEdit(&window);
    a->setObjectName("a");
    auto *b = new QLineEdit(&window);
    b->setObjectName("b");
    auto *c = new QLineEdit(&window);
    c->setObjectName("c");
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(c);
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.focus("a"));
    QString focusDuringHandler;
    // SendTabKey queues the key, so right after the call the focus is still on "a"; it moves only
    // when events are processed.
    SendTabKey();
    focusDuringHandler = w.focusKey();
    QCOMPARE(focusDuringHandler, QStringLiteral("a"));
    WindowHarness::pump();
    QCOMPARE(w.focusKey(), QStringLiteral("b"));
    // Two queued keys move two steps.
    SendTabKey();
    // From "b" the first Tab reaches "c" and the second wraps round to "a".
    SendTabKey();
    WindowHarness::pump();
    QCOMPARE(w.focusKey(), QStringLiteral("a"));
}

void TestFormBehaviour::keyAsciiFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters upper-cased, digits swallowed") << "ab12c" << "ABC";
    QTest::newRow("blank swallowed") << "a b" << "AB";
    QTest::newRow("upper passes") << "XY" << "XY";
}

void TestFormBehaviour::keyAsciiFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setObjectName("txt");
    // Lower-case letters become upper case by subtracting 32; code 8 (Backspace) and upper-case
    // letters pass; anything else is set to 0, which swallows the key. "ab12c" gives "ABC".
    InstallKeyAsciiFilter(edit, [](int &key) {
        if (key >= 'a' && key <= 'z')
            key -= 32;
        else if (!(key >= 'A' && key <= 'Z') && key != 8)
            key = 0;
    });
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.type("txt", typed));
    QCOMPARE(edit->text(), expected);
    // Backspace reaches the filter as 8 and passes, so one character is removed.
    QVERIFY(w.key(Qt::Key_Backspace));
    QCOMPARE(edit->text(), expected.left(expected.size() - 1));
}

void TestFormBehaviour::enterInFilteredEditDoesNotPressAButton()
{
    SampleForm form;
    int pressed = 0;
    connect(form.cmdExit, &QPushButton::clicked, &form, [&] { ++pressed; });
    int seen = -1;
    // The filter records the code it receives; Return must arrive as 13 and not press any button.
    InstallKeyAsciiFilter(form.txtValue, [&](int &key) { seen = key; });
    WindowHarness w(&form);
    QVERIFY(w.open());
    QVERIFY(w.focus("txtValue"));
    QVERIFY(w.key(Qt::Key_Return));
    QCOMPARE(seen, 13);
    QCOMPARE(pressed, 0);
    QVERIFY(form.isVisible());
    // Nor without a filter: a Form has no default button unless one is set,
    // and a button does not become one by taking the focus.
    auto *plain = new QLineEdit(&form);
    plain->setObjectName("txtPlain");
    form.layout()->addWidget(plain);
    WindowHarness::pump();
    QVERIFY(w.focus("cmdAsk"));
    QVERIFY(w.focus("txtPlain"));
    QVERIFY(w.key(Qt::Key_Enter));
    QCOMPARE(pressed, 0);
    // Once cmdExit is made the default button, Return in the edit presses it.
    Form::SetDefault(form.cmdExit, true);
    QVERIFY(w.key(Qt::Key_Return));
    QCOMPARE(pressed, 1);
}

void TestFormBehaviour::enterOnAFocusedButtonClicksIt()
{
    SampleForm form;
    int exits = 0;
    // Removes done(42) so that pressing the button only counts and the window stays open for the
    // second check.
    disconnect(form.cmdExit, &QPushButton::clicked, &form, nullptr);
    connect(form.cmdExit, &QPushButton::clicked, &form, [&] { ++exits; });
    WindowHarness w(&form);
    QVERIFY(w.open());
    QVERIFY(w.focus("cmdExit"));
    QVERIFY(w.key(Qt::Key_Return));
    QCOMPARE(exits, 1);
    // Back in an edit, Enter does not reach the button that had the focus.
    QVERIFY(w.focus("txtValue"));
    QVERIFY(w.key(Qt::Key_Return));
    QCOMPARE(exits, 1);
}

void TestFormBehaviour::twipsRounding_data()
{
    QTest::addColumn<qint64>("twips");
    QTest::addColumn<int>("pixels");
    // One pixel is 15 twips, rounded to the nearest: 3502/15 is about 233.5 and gives 233, 7/15
    // gives 0, 8/15 gives 1, and 16400/15 is about 1093.3 and gives 1093.
    QTest::newRow("exact") << qint64(3000) << 200;
    QTest::newRow("below half") << qint64(3502) << 233;
    QTest::newRow("half up") << qint64(7) << 0;
    QTest::newRow("eight is over half") << qint64(8) << 1;
    QTest::newRow("negative") << qint64(-1500) << -100;
    QTest::newRow("below screen") << qint64(16200 + 200) << 1093;
}

void TestFormBehaviour::twipsRounding()
{
    QFETCH(qint64, twips);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixels(twips), pixels);
    // The reverse conversion is exact, pixels times 15.
    QCOMPARE(PixelsToTwips(pixels), qint64(pixels) * 15);
}

void TestFormBehaviour::twipsPositionRoundTrip()
{
    QWidget window;
    window.resize(200, 100);
    // 2507 is not a multiple of 15, yet it reads back unchanged, so the twips asked for are kept,
    // not recomputed from pixels. A size of 200 by 100 pixels reads as 3000 by 1500.
    MoveWindowTwips(&window, 3500, 2507);
    TwipsRect r = WindowRectTwips(&window);
    QCOMPARE(r.left, qint64(3500));
    QCOMPARE(r.top, qint64(2507));
    QCOMPARE(r.width, qint64(3000));
    QCOMPARE(r.height, qint64(1500));
    // Moved by other means: back to the pixel position.
    window.move(10, 20);
    r = WindowRectTwips(&window);
    QCOMPARE(r.left, qint64(150));
    QCOMPARE(r.top, qint64(300));
    QVERIFY(ScreenHeightTwips() > 0);
}

// A move asked of a window the system has not shown yet stays pending until the
// system reports it; once reported, the old corner is a position like any other.
void TestFormBehaviour::confirmedMoveOfAWindowWithControls()
{
    QWidget window;
    window.resize(200, 100);
    new QPushButton(QStringLiteral("Salir"), &window);
    window.move(100, 100);
    // Forces a native window, so the frame geometry and the move event come from a real window.
    window.winId();
    const QPoint from = WindowFrameGeometry(&window).topLeft();
    // 4500 twips is 300 pixels, which matches the position reported by the move event sent below.
    MoveWindowTwips(&window, 4500, 4500);
    QMoveEvent confirmed(QPoint(300, 300), from);
    QCoreApplication::sendEvent(&window, &confirmed);
    // Moving back to the old corner after confirmation must give that corner in twips, not the
    // pending 4500.
    window.move(from);
    const TwipsRect r = WindowRectTwips(&window);
    QCOMPARE(r.left, PixelsToTwips(from.x()));
    QCOMPARE(r.top, PixelsToTwips(from.y()));
}

void TestFormBehaviour::controlArrays()
{
    QWidget window;
    // Indexes follow the order of add, not of creation: b1 was made first but gets index 1.
    ControlArray<QPushButton> buttons(QStringLiteral("cmdCodInFi"));
    auto *b1 = new QPushButton(&window);
    auto *b0 = new QPushButton(&window);
    QCOMPARE(buttons.add(b0), 0);
    QCOMPARE(buttons.add(b1), 1);
    auto *plain = new QPushButton(&window);
    plain->setObjectName("cmdCodInFi2");
    QCOMPARE(FindControl(&window, "cmdCodInFi", 1), b1);
    QCOMPARE(FindControl(&window, "cmdCodInFi", 0), b0);
    // An index past the array gives nullptr; the plain button named cmdCodInFi2 is not element 2.
    QCOMPARE(FindControl(&window, "cmdCodInFi", 2), nullptr);
    QCOMPARE(FindControl(&window, "cmdCodInFi2"), plain);
    QCOMPARE(ControlKey(b1), QStringLiteral("cmdCodInFi(1)"));
    QCOMPARE(ControlKey(plain), QStringLiteral("cmdCodInFi2"));
    // FindControlArray returns the members in index order.
    QCOMPARE(FindControlArray(&window, "cmdCodInFi"), (QList<QWidget *>{b0, b1}));
    QCOMPARE(buttons.indexOf(b1), 1);
    QCOMPARE(buttons.indexOf(plain), -1);
    auto *chk = new QCheckBox(&window);
    QList<bool> toggles;
    connect(chk, &QCheckBox::toggled, this, [&](bool on) { toggles << on; });
    // Setting 1 emits toggled(true); setting 2 emits nothing and reads back as 2 (ControlText
    // "2"); setting 0 emits toggled(false).
    SetCheckValue(chk, 1);
    QCOMPARE(CheckValue(chk), 1);
    SetCheckValue(chk, 2);
    QCOMPARE(CheckValue(chk), 2);
    QCOMPARE(ControlText(chk), QStringLiteral("2"));
    SetCheckValue(chk, 0);
    QCOMPARE(CheckValue(chk), 0);
    QCOMPARE(toggles, (QList<bool>{true, false}));
    SetTag(plain, "2");
    QCOMPARE(Tag(plain), QStringLiteral("2"));
    // A control with no tag set reads as an empty string.
    QCOMPARE(Tag(b0), QString());
}

namespace {
// Exposes the protected closeEvent so the test can deliver close events directly.
struct CloseProbe : SampleForm
{
    using SampleForm::closeEvent;
};
} // namespace

void TestFormBehaviour::closeBoxIgnoredUnlessAllowed()
{
    CloseProbe form;
    // The window system's close request arrives as a spontaneous event.
    QCloseEvent fromCloseBox;
    QSpontaneKeyEvent::setSpontaneous(&fromCloseBox);
    form.closeEvent(&fromCloseBox);
    QVERIFY(!fromCloseBox.isAccepted());

    // With the close box allowed, the same spontaneous event is accepted.
    form.setCloseBoxCloses(true);
    QCloseEvent again;
    QSpontaneKeyEvent::setSpontaneous(&again);
    form.closeEvent(&again);
    QVERIFY(again.isAccepted());

    // Code may always close a window.
    form.setCloseBoxCloses(false);
    // A non-spontaneous close from code is accepted even with the close box off.
    form.show();
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
}

void TestFormBehaviour::escapeClicksTheCancelButton()
{
    SampleForm form;
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), &form);
    cancel->setObjectName("cmdCancel");
    form.layout()->addWidget(cancel);
    int cancels = 0;
    connect(cancel, &QPushButton::clicked, &form, [&] { ++cancels; });
    WindowHarness w(&form);
    QVERIFY(w.open());
    QVERIFY(w.focus("txtValue"));
    // A button named cmdCancel is not a Cancel button by its name; without SetCancel, Escape
    // neither clicks it nor closes the window.
    QVERIFY(w.key(Qt::Key_Escape));
    QCOMPARE(cancels, 0);
    QVERIFY(form.isVisible()); // Escape alone does not close a window
    Form::SetCancel(cancel, true);
    QVERIFY(w.key(Qt::Key_Escape));
    QCOMPARE(cancels, 1);
    // A hidden Cancel button does not answer.
    cancel->hide();
    QVERIFY(w.key(Qt::Key_Escape));
    QCOMPARE(cancels, 1);
    cancel->show();
    // The Cancel button takes Escape before a control's key filter sees it.
    int filtered = 0;
    InstallKeyAsciiFilter(form.txtValue, [&](int &key) {
        ++filtered;
        key = 0;
    });
    QVERIFY(w.key(Qt::Key_Escape));
    QCOMPARE(cancels, 2);
    QCOMPARE(filtered, 0);
    // Without one, the filter gets the code 27.
    Form::SetCancel(cancel, false);
    QVERIFY(w.key(Qt::Key_Escape));
    QCOMPARE(cancels, 2);
    QCOMPARE(filtered, 1);
}

void TestFormBehaviour::windowsDeletedOnCloseAreSafe()
{
    UiHookScope hooks;
    // Dialogs that exist only while shown release themselves on closing.
    QPointer<SampleForm> driven = new SampleForm;
    driven->setAttribute(Qt::WA_DeleteOnClose);
    hooks.driveNextModal([](WindowHarness &w) { QVERIFY(w.click("cmdExit")); });
    QCOMPARE(ShowModal(driven), 42);
    WindowHarness::pump();
    QVERIFY(driven.isNull());

    struct SelfClosing : SampleForm
    {
        // Closes during its first activation; ShowModal still returns 3, and both results stay in
        // the hook records after the windows are gone.
        void firstActivate() override { done(3); }
    };
    QPointer<SelfClosing> selfClosing = new SelfClosing;
    selfClosing->setAttribute(Qt::WA_DeleteOnClose);
    QCOMPARE(ShowModal(selfClosing), 3);
    WindowHarness::pump();
    QVERIFY(selfClosing.isNull());
    QCOMPARE(hooks.windows().size(), 2);
    QCOMPARE(hooks.windows().at(0).result, 42);
    QCOMPARE(hooks.windows().at(1).result, 3);
}

void TestFormBehaviour::windowThatClosesItselfIsRecorded()
{
    UiHookScope hooks;
    struct SelfClosing : SampleForm
    {
        // Ends the modal loop before any driver could act; the window must still be recorded with
        // result 7.
        void firstActivate() override { done(7); }
    } form;
    QCOMPARE(ShowModal(&form), 7);
    WindowHarness::pump();
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows().first().result, 7);
}

void TestFormBehaviour::animationThatCannotPlayIsNotShown()
{
    QTemporaryDir dir;
    const QString avi = dir.filePath("gears.avi");
    QFile f(avi);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Writes a 16-byte file that open must refuse; after that, play must not start and no
    // animation is held.
    f.write("RIFF\x10\0\0\0AVI LIST", 16);
    f.close();
    AnimationControl anm;
    QVERIFY(!anm.open(avi));
    anm.play();
    QVERIFY(!anm.isPlaying());
    QVERIFY(!anm.hasAnimation());
    // A file that does not exist is refused too.
    QVERIFY(!anm.open(dir.filePath("missing.gif")));
}

namespace {

// Set in the destructor body, which runs before the child widgets are destroyed.
bool gAddressFormGone = false;   // set when the window's own destructor has run
// Set only if the editingFinished handler runs after the destructor has set gAddressFormGone.
bool gHandlerRanLate = false;    // a handler ran after that

// A window that keeps what its box holds when the box is left, as the plant
// address of the contracts window does.
class AddressForm : public Form
{
public:
    AddressForm()
    {
        txtDomPlanta = new QLineEdit(this);
        txtDomPlanta->setObjectName(QStringLiteral("txtDomPlanta"));
        auto *other = new QLineEdit(this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(txtDomPlanta);
        layout->addWidget(other);
        // The window is the connection's context object, yet the handler checks the global flag,
        // so any call that still arrives during teardown is recorded rather than writing into
        // m_store.
        connect(txtDomPlanta, &QLineEdit::editingFinished, this, [this] {
            if (gAddressFormGone)
                gHandlerRanLate = true;
            else
                m_store.push_back(txtDomPlanta->text());
        });
    }
    // Marks the point after which m_store may already be gone.
    ~AddressForm() override { gAddressFormGone = true; }
    QLineEdit *txtDomPlanta;

private:
    std::vector<QString> m_store;
};

} // namespace

// Destroyed while shown with the focus in a box (at shutdown): the box's
// editingFinished must not reach the window once its members are gone.
void TestFormBehaviour::destroyedWithAFocusedBoxRunsNoHandler()
{
    // Both flags are globals and outlive each run, so they are cleared first.
    gAddressFormGone = gHandlerRanLate = false;
    auto *form = new AddressForm;
    form->show();
    QApplication::setActiveWindow(form);
    // The window must be active for the click to give the box real keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTest::mouseClick(form->txtDomPlanta, Qt::LeftButton);
    QTest::keyClicks(form->txtDomPlanta, QStringLiteral("Calle 5"));
    // The box must hold the focus at deletion, since that is the case under test.
    QTRY_VERIFY(form->txtDomPlanta->hasFocus());
    delete form;
    QVERIFY(gAddressFormGone);
    QVERIFY(!gHandlerRanLate);
}

VIRELDO_TEST_MAIN(TestFormBehaviour)
#include "tst_formbehaviour.moc"
