/*
 * Qt Test cases for the shell's dialogs: the log window, the folder picker, the help and about
 * windows, the workbook lock check, and handing saved files or web addresses to the desktop
 * opener. Each test sets the globals a window reads (gBitacoText, gTreePath, gPosHelp and the
 * like), then shows the window modally. A callback queued with UiHookScope::driveNextModal runs
 * inside that modal, inspects the window and closes it. Afterwards the test checks what the hooks
 * recorded and which globals the window changed on the way out. The opener tests swap in a shell
 * command with SetDesktopOpener, wait on RunningDesktopOpeners, and put the default back through a
 * scope guard.
 */
#include <QTest>

#include "FormBehaviour.h"
#include "HeldFiles.h"
#include "MsgBox.h"
#include "OpenerThatCannotStart.h"
#include "Globals.h"
#include "ShellServices.h"
#include "Twips.h"
#include "WindowHarness.h"
#include "WindowPlacement.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "platform/word/Application.h"
#include "platform/word/HandOver.h"
#include "frmAbout.h"
#include "frmBitaco.h"
#include "frmHelp.h"
#include "frmTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <optional>

namespace {


// A window standing for the caller of a dialog, at a known place and size.
struct Caller
{
    QWidget widget;
    // The widget is resized and shown before it is moved, so MoveWindowTwips places a window that
    // already exists on screen. Tests read its rectangle back in twips with WindowRectTwips and
    // compare the dialog's placement against it.
    Caller(qint64 left, qint64 top, int widthPx, int heightPx)
    {
        widget.resize(widthPx, heightPx);
        widget.show();
        MoveWindowTwips(&widget, left, top);
    }
};

} // namespace

// Each private slot is one test case, and every *_data slot feeds rows to the test of the same
// name. m_dir is made once for the whole object, so folders and files created in it stay there for
// later tests and rows.
class TestShellDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void bitacoStyles_data();
    void bitacoStyles();
    void bitacoInformationalOnlyOnce();
    void bitacoKeepsPreviousTitle();
    void bitacoCentredOverCaller_data();
    void bitacoCentredOverCaller();
    void bitacoClosesWithEscapeAndCloseBox();
    void showBitacoTitles_data();
    void showBitacoTitles();

    void treeAcceptKeepsCase();
    void treeCancelLeavesPath();
    void treeBadStartFolderFallsBackToCurrent();
    void treeHighlightedFolderIsReturned();
    void treeDoubleClickOpensFolder();

    void helpSizesToPicture();
    void helpPictureIsUsedOnce();

    void aboutShowsVersionAndHandsBackPosition();

    void fileLocked_data();
    void fileLocked();

    void savedFileOpensOrTellsWhereItIs_data();
    void savedFileOpensOrTellsWhereItIs();
    void openerFailureToldAfterTheLog();
    void handOversTellWhereTheFileWent();
    void failedHandOversLeaveNothingOpen_data();
    void failedHandOversLeaveNothingOpen();

private:
    QTemporaryDir m_dir;
};

// QTest calls this before every test function and every data row. It resets the globals that the
// windows consume or spend, so one test's leftovers cannot decide the next one's result. The
// application path points into the temporary folder.
void TestShellDialogs::init()
{
    QVERIFY(m_dir.isValid());
    gAppPath = m_dir.path();
    gVersionLabel = QStringLiteral("5.2");
    gBitacoInfo = false;
    gBitacoText.clear();
    gBitacoTitle.clear();
}

void TestShellDialogs::bitacoStyles_data()
{
    QTest::addColumn<bool>("info");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("textColour");
    // An invalid QColor means the text colour is not checked for the error style (see the isValid
    // test below).
    QTest::newRow("error") << false << QColor(0xFF, 0xE0, 0xC0) << QColor();
    QTest::newRow("informational") << true << QColor(0xE0, 0xE0, 0xE0) << QColor(0x00, 0x00, 0xC0);
}

void TestShellDialogs::bitacoStyles()
{
    QFETCH(bool, info);
    QFETCH(QColor, background);
    QFETCH(QColor, textColour);
    // The scope records every window and message box shown while it lives. driveNextModal queues
    // callbacks that run, in order, as each following modal opens.
    UiHookScope hooks;
    gBitacoInfo = info;
    gBitacoTitle = QStringLiteral("Reporte NO Generado");
    gBitacoText = QStringLiteral(" NO Hay Empleados:\r\nEn Criterio Seleccionado");
    QColor seenBackground, seenText;
    // This starts as the opposite of the expected value, so a callback that never runs makes the
    // final comparison fail.
    bool seenInfo = !info;
    hooks.driveNextModal([&](WindowHarness &w) {
        auto *box = w.get<QPlainTextEdit>(QStringLiteral("txtBitaco"));
        seenBackground = box->palette().color(QPalette::Base);
        seenText = box->palette().color(QPalette::Text);
        seenInfo = qobject_cast<frmBitaco *>(w.window())->isInformational();
        QVERIFY(box->isReadOnly());
        QCOMPARE(w.focusKey(), QStringLiteral("cmdOK"));
        QVERIFY(w.click(QStringLiteral("cmdOK")));
    });
    frmBitaco window;
    QCOMPARE(ShowModal(&window), int(QDialog::Accepted));
    QCOMPARE(hooks.windows().size(), 1);
    const auto &shown = hooks.windows().first();
    QCOMPARE(shown.title, QStringLiteral("Reporte NO Generado"));
    // The text is set with CR-LF line ends but the control reads back with a bare LF between the
    // two lines.
    QCOMPARE(shown.controls.value(QStringLiteral("txtBitaco")), QStringLiteral(" NO Hay Empleados:\nEn Criterio Seleccionado"));
    QCOMPARE(seenBackground, background);
    if (textColour.isValid())
        QCOMPARE(seenText, textColour);
    QCOMPARE(seenInfo, info);
    // What the window took is spent; the title stays for the next caller.
    QVERIFY(gBitacoText.isEmpty());
    QVERIFY(!gBitacoInfo);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
}

void TestShellDialogs::bitacoInformationalOnlyOnce()
{
    UiHookScope hooks;
    QList<bool> styles;
    // The same callback is queued twice, one use for each of the two log windows shown below.
    auto record = [&](WindowHarness &w) {
        styles << qobject_cast<frmBitaco *>(w.window())->isInformational();
        w.click(QStringLiteral("cmdOK"));
    };
    hooks.driveNextModal(record);
    hooks.driveNextModal(record);
    // The flag is set only once. The first window clears it, so the second call sees false and the
    // recorded styles are {true, false}.
    gBitacoInfo = true;
    ShowBitaco(nullptr, QStringLiteral("Archivo generado"), QStringLiteral("Proceso Terminado"));
    ShowBitaco(nullptr, QStringLiteral("Otro"), QStringLiteral("Proceso Terminado"));
    QCOMPARE(styles, (QList<bool>{true, false}));
}

void TestShellDialogs::bitacoKeepsPreviousTitle()
{
    UiHookScope hooks;
    gBitacoTitle = QStringLiteral("Primero");
    gBitacoText = QStringLiteral("uno");
    {
        frmBitaco w;
        // Each window lives in its own block. The second is shown with gBitacoTitle untouched
        // since the first, only with new text.
        ShowModal(&w);
    }
    gBitacoText = QStringLiteral("dos");
    {
        frmBitaco w;
        ShowModal(&w);
    }
    QCOMPARE(hooks.windows().size(), 2);
    // The second window still shows the first title, because the log window leaves gBitacoTitle
    // set, as bitacoStyles also checks.
    QCOMPARE(hooks.windows().at(1).title, QStringLiteral("Primero"));
    QCOMPARE(hooks.windows().at(1).controls.value(QStringLiteral("txtBitaco")), QStringLiteral("dos"));
}

void TestShellDialogs::bitacoCentredOverCaller_data()
{
    // The log window is 4800 x 4740 twips.
    QTest::addColumn<int>("callerWidthPx");
    QTest::addColumn<int>("callerHeightPx");
    QTest::addColumn<bool>("centredX");
    QTest::addColumn<bool>("centredY");
    // The caller sizes are in pixels. At 15 twips per pixel (600 px is 9000 twips in
    // helpSizesToPicture), 600 px is 9000 twips and 466 px is 6990 twips, both larger than the log
    // window. 200 px is only 3000 twips. An axis is centred only where the caller is larger; on a
    // smaller axis the log window takes the caller's left or top edge.
    QTest::newRow("larger caller") << 600 << 466 << true << true;
    QTest::newRow("narrower caller") << 200 << 466 << false << true;
    QTest::newRow("smaller caller") << 200 << 200 << false << false;
}

void TestShellDialogs::bitacoCentredOverCaller()
{
    QFETCH(int, callerWidthPx);
    QFETCH(int, callerHeightPx);
    QFETCH(bool, centredX);
    QFETCH(bool, centredY);
    UiHookScope hooks;
    // The caller is placed at 1500, 600 twips, so an edge-aligned log window has a known, non-zero
    // origin.
    Caller caller(1500, 600, callerWidthPx, callerHeightPx);
    const TwipsRect c = WindowRectTwips(&caller.widget);
    TwipsRect placed;
    hooks.driveNextModal([&](WindowHarness &w) {
        placed = WindowRectTwips(w.window());
        w.click(QStringLiteral("cmdOK"));
    });
    ShowBitaco(&caller.widget, QStringLiteral("texto"), QStringLiteral("Título"));
    // Slots 1 to 4 of gPosBitaco receive the caller's left, top, height and width, in that order,
    // with height before width.
    QCOMPARE(gPosBitaco[1], decltype(gPosBitaco)::value_type(c.left));
    QCOMPARE(gPosBitaco[2], decltype(gPosBitaco)::value_type(c.top));
    QCOMPARE(gPosBitaco[3], decltype(gPosBitaco)::value_type(c.height));
    QCOMPARE(gPosBitaco[4], decltype(gPosBitaco)::value_type(c.width));
    // For a 9000-twip caller and a 4800-twip log window, the expected left is c.left + (9000 -
    // 4800) / 2 = c.left + 2100. The checks below allow one twip either way for rounding.
    const qint64 expectLeft = centredX ? c.left + (c.width - placed.width) / 2 : c.left;
    const qint64 expectTop = centredY ? c.top + (c.height - placed.height) / 2 : c.top;
    QVERIFY2(qAbs(placed.left - expectLeft) <= 1, qPrintable(QString::number(placed.left)));
    QVERIFY2(qAbs(placed.top - expectTop) <= 1, qPrintable(QString::number(placed.top)));
    // The caller never moves for the log window.
    QCOMPARE(WindowRectTwips(&caller.widget).left, c.left);
    QCOMPARE(WindowRectTwips(&caller.widget).top, c.top);
}

void TestShellDialogs::bitacoClosesWithEscapeAndCloseBox()
{
    UiHookScope hooks;
    bool escapeClosed = false;
    hooks.driveNextModal([&](WindowHarness &w) {
        // Escape is sent inside the modal, and visibility is read straight after it, so the key
        // itself must close the window.
        w.key(Qt::Key_Escape);
        escapeClosed = !w.window()->isVisible();
    });
    {
        frmBitaco w;
        ShowModal(&w);
    }
    QVERIFY(escapeClosed);
    // leftOpen being false means the harness found the window already closed when the modal
    // returned.
    QVERIFY(!hooks.windows().first().leftOpen);
    // Unlike the other windows, the log window accepts the title-bar close box.
    frmBitaco w;
    QVERIFY(w.closeBoxCloses());
}

void TestShellDialogs::showBitacoTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("info");
    QTest::addColumn<QString>("caption");
    // The title bar shows the title without the blanks it is written with: a window
    // manager elides a title that starts with blanks in the log window's narrow bar.
    QTest::newRow("no title") << QString() << false << QStringLiteral("E R R O R");
    // With no title, an error log gets the fixed caption E R R O R, while an informational log
    // gets an empty caption.
    QTest::newRow("no title, informational") << QString() << true << QString();
    QTest::newRow("title") << QStringLiteral("Archivo Abierto") << false << QStringLiteral("Archivo Abierto");
}

void TestShellDialogs::showBitacoTitles()
{
    QFETCH(QString, title);
    QFETCH(bool, info);
    QFETCH(QString, caption);
    UiHookScope hooks;
    gBitacoInfo = info;
    // The arguments are the parent window, the log text and then the title.
    ShowBitaco(nullptr, QStringLiteral("Cierre el archivo"), title);
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows().first().title, caption);
    QCOMPARE(hooks.windows().first().controls.value(QStringLiteral("txtBitaco")), QStringLiteral("Cierre el archivo"));
}

void TestShellDialogs::treeAcceptKeepsCase()
{
    UiHookScope hooks;
    QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("Bancos/Archivos XML")));
    // The starting path uses native separators and mixed case. Accepting hands back exactly this
    // string.
    const QString start = QDir::toNativeSeparators(root.filePath(QStringLiteral("Bancos/Archivos XML")));
    gTreeTitle = QStringLiteral("Ruta de los Archivos");
    gTreePath = start;
    QString title;
    hooks.driveNextModal([&](WindowHarness &w) {
        // The label carries gTreeTitle, while the window's own title stays the fixed Ruta checked
        // below.
        title = w.text(QStringLiteral("lblTreePath"));
        QVERIFY(w.click(QStringLiteral("cmdPathOK")));
    });
    frmTree tree;
    QCOMPARE(ShowModal(&tree), int(QDialog::Accepted));
    QCOMPARE(title, QStringLiteral("Ruta de los Archivos"));
    QCOMPARE(hooks.windows().first().title, QStringLiteral("Ruta"));
    QCOMPARE(gTreePath, start);
}

void TestShellDialogs::treeCancelLeavesPath()
{
    UiHookScope hooks;
    QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("Salida")));
    gTreePath = QStringLiteral("  Ruta Anterior/NO Existe ");
    gTreePath = root.path();
    const QString before = gTreePath;
    hooks.driveNextModal([&](WindowHarness &w) {
        // Another folder highlighted first: cancelling must still change nothing.
        auto *list = w.get<QListWidget>(QStringLiteral("dirTree"));
        // The last row of the list is highlighted before cancelling, so a cancel that kept the
        // highlighted folder would show up here.
        QVERIFY(w.selectIndex(QStringLiteral("dirTree"), list->count() - 1));
        QVERIFY(w.click(QStringLiteral("cmdExitTree")));
    });
    frmTree first;
    QCOMPARE(ShowModal(&first), int(QDialog::Rejected));
    QCOMPARE(gTreePath, before);
    // This path does not exist and has leading and trailing blanks. After Escape it must come back
    // unchanged, blanks included, so cancelling neither checks nor trims the path.
    gTreePath = QStringLiteral("  Ruta Anterior/NO Existe ");
    hooks.driveNextModal([&](WindowHarness &w) { w.key(Qt::Key_Escape); });
    frmTree tree;
    QCOMPARE(ShowModal(&tree), int(QDialog::Rejected));
    QVERIFY(!hooks.windows().last().leftOpen);
    QCOMPARE(gTreePath, QStringLiteral("  Ruta Anterior/NO Existe "));
}

void TestShellDialogs::treeBadStartFolderFallsBackToCurrent()
{
    UiHookScope hooks;
    // The start folder does not exist. Accepting then returns the process's current directory,
    // written with native separators.
    gTreePath = QDir(m_dir.path()).filePath(QStringLiteral("no-existe"));
    hooks.driveNextModal([&](WindowHarness &w) { w.click(QStringLiteral("cmdPathOK")); });
    frmTree tree;
    ShowModal(&tree);
    QCOMPARE(gTreePath, QDir::toNativeSeparators(QDir::currentPath()));
}

void TestShellDialogs::treeHighlightedFolderIsReturned()
{
    UiHookScope hooks;
    QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("Nomina/Enero")));
    QVERIFY(root.mkpath(QStringLiteral("Nomina/Febrero")));
    gTreePath = root.filePath(QStringLiteral("Nomina"));
    hooks.driveNextModal([&](WindowHarness &w) {
        auto *list = w.get<QListWidget>(QStringLiteral("dirTree"));
        // MatchEndsWith is used because items are indented folder names. Exactly one item may end
        // with Febrero.
        const auto found = list->findItems(QStringLiteral("Febrero"), Qt::MatchEndsWith);
        QCOMPARE(found.size(), 1);
        QVERIFY(w.selectIndex(QStringLiteral("dirTree"), list->row(found.first())));
        QVERIFY(w.click(QStringLiteral("cmdPathOK")));
    });
    frmTree tree;
    ShowModal(&tree);
    // gTreePath was set with forward slashes, but the accepted result comes back with native
    // separators.
    QCOMPARE(gTreePath, QDir::toNativeSeparators(root.filePath(QStringLiteral("Nomina/Febrero"))));
}

void TestShellDialogs::treeDoubleClickOpensFolder()
{
    // There is no hook scope here. WindowHarness opens the window without a modal loop, the test
    // drives it directly, and it rejects the window at the end.
    QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("A/B/C")));
    gTreePath = root.filePath(QStringLiteral("A"));
    frmTree tree;
    WindowHarness w(&tree);
    QVERIFY(w.open());
    QCOMPARE(tree.openFolderPath(), QDir::cleanPath(root.filePath(QStringLiteral("A"))));
    auto *list = tree.dirTree;
    // Items are indented folder names; the temporary folder's own random name
    // must not count, so names are matched whole.
    auto named = [list](const QString &name) {
        QList<QListWidgetItem *> items;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().trimmed() == name)
                items << list->item(i);
        return items;
    };
    const auto found = named(QStringLiteral("B"));
    QCOMPARE(found.size(), 1);
    const QRect r = list->visualItemRect(found.first());
    // A single click selects the item before the double click opens it. pump then processes the
    // queued events so the list is rebuilt before it is checked.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    WindowHarness::pump();
    QCOMPARE(tree.openFolderPath(), QDir::cleanPath(root.filePath(QStringLiteral("A/B"))));
    // The list now holds the ancestors, B itself and its subfolder C.
    QCOMPARE(named(QStringLiteral("C")).size(), 1);
    QCOMPARE(named(QStringLiteral("A")).size(), 1);
    tree.reject();
}

void TestShellDialogs::helpSizesToPicture()
{
    UiHookScope hooks;
    // 600 x 400 pixels: 9000 x 6000 twips.
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("formato.png"));
    QVERIFY(image.save(file));
    gHelpTitle = QStringLiteral("Formato del Libro de Vacaciones");
    gHelpPicture = file;
    // The slots follow the log window's layout: 1 is left, 2 is top, 3 is height and 4 is width,
    // here 1200, 900, 6000 and 9000 twips.
    gPosHelp = {0, 1200, 900, 6000, 9000};
    QSize window, picture;
    QPoint exitAt;
    int titleWidth = 0;
    QString title;
    hooks.driveNextModal([&](WindowHarness &w) {
        auto *help = qobject_cast<frmHelp *>(w.window());
        window = help->size();
        picture = help->imgHelp->pixmap().size();
        exitAt = help->cmdExitHelp->pos();
        titleWidth = help->lblTitHelp->width();
        title = w.text(QStringLiteral("lblTitHelp"));
        QCOMPARE(w.focusKey(), QStringLiteral("cmdExitHelp"));
        // The window is moved while open. The checks after closing show that the help window
        // writes its final left and top back into gPosHelp[1] and [2].
        MoveWindowTwips(help, 3000, 2400);
        QVERIFY(w.click(QStringLiteral("cmdExitHelp")));
    });
    frmHelp help;
    ShowModal(&help);
    QCOMPARE(title, gHelpTitle);
    QCOMPARE(picture, QSize(600, 400));
    // For the 9000 x 6000-twip picture, the window comes out 200 twips wider and 1300 twips
    // taller. The exit button sits at 8280, 6340 twips, and the title label spans the picture's
    // 600 px width.
    QCOMPARE(window, QSize(TwipsToPixels(9200), TwipsToPixels(7300)));
    QCOMPARE(exitAt, QPoint(TwipsToPixels(8280), TwipsToPixels(6340)));
    QCOMPARE(titleWidth, 600);
    // The picture path is spent when the window takes it. helpPictureIsUsedOnce relies on this:
    // the second window finds no picture and shows an empty pixmap.
    QVERIFY(gHelpPicture.isEmpty());
    QCOMPARE(gPosHelp[1], decltype(gPosHelp)::value_type(3000));
    QCOMPARE(gPosHelp[2], decltype(gPosHelp)::value_type(2400));
}

void TestShellDialogs::helpPictureIsUsedOnce()
{
    UiHookScope hooks;
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("uno.png"));
    QVERIFY(image.save(file));
    gHelpPicture = file;
    QList<bool> hadPicture;
    auto record = [&](WindowHarness &w) {
        hadPicture << !qobject_cast<frmHelp *>(w.window())->imgHelp->pixmap().isNull();
        w.click(QStringLiteral("cmdExitHelp"));
    };
    hooks.driveNextModal(record);
    hooks.driveNextModal(record);
    {
        frmHelp h;
        ShowModal(&h);
    }
    {
        frmHelp h;
        ShowModal(&h);
    }
    QCOMPARE(hadPicture, (QList<bool>{true, false}));
}

void TestShellDialogs::aboutShowsVersionAndHandsBackPosition()
{
    UiHookScope hooks;
    // gPosMenu says where the about window opens, and the window must appear at exactly 600, 450
    // twips.
    gPosMenu = {0, 600, 450, 6000, 9000};
    TwipsRect placed;
    hooks.driveNextModal([&](WindowHarness &w) {
        placed = WindowRectTwips(w.window());
        QCOMPARE(w.focusKey(), QStringLiteral("cmdExitAbout"));
        MoveWindowTwips(w.window(), 2100, 1800);
        QVERIFY(w.click(QStringLiteral("cmdExitAbout")));
    });
    frmAbout about;
    ShowModal(&about);
    const auto &shown = hooks.windows().first();
    QCOMPARE(shown.title, StandardCaption());
    QCOMPARE(shown.controls.value(QStringLiteral("lblProducto")), QStringLiteral("Vireldo"));
    // The label must read Versión, two blanks, the gVersionLabel set in init (5.2), two blanks,
    // then three dot-separated numbers in parentheses.
    QVERIFY2(QRegularExpression(QStringLiteral("^Versión  5\\.2  \\(\\d+\\.\\d+\\.\\d+\\)$"))
                 .match(shown.controls.value(QStringLiteral("lblVersion")))
                 .hasMatch(),
             qPrintable(shown.controls.value(QStringLiteral("lblVersion"))));
    // mid(9) drops the seven letters of Versión and the two blanks after it. The rest, for example
    // 5.2 followed by the parenthesised numbers, must end the standard caption.
    QVERIFY(StandardCaption().endsWith(shown.controls.value(QStringLiteral("lblVersion")).mid(9)));
    // Contact texts: a first line, an empty line, items indented by two blanks.
    const QStringList lines = shown.controls.value(QStringLiteral("txtSoftware")).split(QLatin1Char('\n'));
    QVERIFY(lines.size() >= 3);
    QVERIFY(lines.at(1).trimmed().isEmpty());
    QVERIFY(lines.at(2).startsWith(QStringLiteral("  ")));
    QCOMPARE(placed.left, qint64(600));
    QCOMPARE(placed.top, qint64(450));
    QCOMPARE(gPosMenu[1], decltype(gPosMenu)::value_type(2100));
    QCOMPARE(gPosMenu[2], decltype(gPosMenu)::value_type(1800));
}

void TestShellDialogs::fileLocked_data()
{
    QTest::addColumn<QString>("beside");   // a file made next to the workbook
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("permissions");   // 0: as created
    QTest::addColumn<bool>("locked");
    QTest::newRow("free") << QString() << true << 0 << false;
    QTest::newRow("missing") << QString() << false << 0 << true;
    // A lock file counts only when its name is built from the workbook's own name, as either
    // prefix form here shows. A lock named for another workbook leaves the file free, and a
    // missing workbook counts as locked.
    QTest::newRow("LibreOffice lock") << QStringLiteral(".~lock.Vacaciones 2025.xlsx#") << true << 0 << true;
    QTest::newRow("Office owner file") << QStringLiteral("~$Vacaciones 2025.xlsx") << true << 0 << true;
    QTest::newRow("lock of another file") << QStringLiteral(".~lock.Otro.xlsx#") << true << 0 << false;
    // Reading is what counts: a read-only workbook is free.
    QTest::newRow("unreadable") << QString() << true << int(QFileDevice::WriteOwner) << true;
    QTest::newRow("read-only") << QString() << true << int(QFileDevice::ReadOwner) << false;
}

void TestShellDialogs::fileLocked()
{
    QFETCH(QString, beside);
    QFETCH(bool, exists);
    QFETCH(int, permissions);
    QFETCH(bool, locked);
    // Each row uses its own temporary folder, so lock files made for one row cannot affect
    // another, unlike the shared m_dir.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Vacaciones 2025.xlsx"));
    const QByteArray content("PK\x03\x04 contenido");
    if (exists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    if (!beside.isEmpty()) {
        QFile f(QDir(dir.path()).filePath(beside));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    if (permissions != 0) {
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(permissions)));
        // If the file still opens for reading after its read permission is removed, the user
        // bypasses permissions, and the unreadable row cannot be tested.
        QFile probe(path);
        if (!(permissions & QFileDevice::ReadOwner) && probe.open(QIODevice::ReadOnly))
            QSKIP("this user may read any file (root)");
    }
    // The variable starts non-empty to prove that IsFileLocked overwrites it, with an empty string
    // whenever no lock file caused the result.
    QString lockFile = QStringLiteral("stale");
    QCOMPARE(IsFileLocked(path, &lockFile), locked);
    // The lock file that made it locked is named, so that the user can remove it.
    const bool byLockFile = locked && !beside.isEmpty();
    QCOMPARE(lockFile, byLockFile ? QDir(dir.path()).filePath(beside) : QString());
    // The note is empty when no lock file is named. Otherwise it contains that lock file's path
    // with native separators.
    const QString note = LockFileNote(lockFile);
    QCOMPARE(note.contains(QDir::toNativeSeparators(QDir(dir.path()).filePath(beside))), byLockFile);
    QCOMPARE(note.isEmpty(), !byLockFile);
    // Read and write permission are given back so the file can be read below and the temporary
    // folder can be removed.
    if (permissions != 0)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (exists) {
        // The test leaves the file as it was.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

VIRELDO_TEST_MAIN(TestShellDialogs)

namespace {
// A stand-in for the desktop's opener: writes what it was given beside `stop`,
// waits until `stop` exists, then ends with `code`.
void useStandInOpener(const QString &stop, int code)
{
    // sh -c runs the script with the stop path as $0 and the file or address the opener is given
    // as $1. The script writes $1 into stop.arg, polls every 0.02 s until the stop file exists,
    // and then exits with the code put in by QString::arg. Creating the stop file is how a test
    // decides when the opener ends.
    SetDesktopOpener(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("printf %s \"$1\" > \"$0.arg\"; while [ ! -e \"$0\" ]; do sleep 0.02; done; exit %1").arg(code),
                      stop});
}

QString readAll(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file yields an empty string, so QTRY_COMPARE keeps retrying until
    // the script has written its argument.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

void TestShellDialogs::savedFileOpensOrTellsWhereItIs_data()
{
    QTest::addColumn<bool>("webAddress");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("keepsRunning");
    QTest::addColumn<bool>("told");
    // Every scenario runs once for a saved file and once for a web address. Only the value missing
    // in the opener column changes the setup; any other value uses the shell script.
    for (bool web : {false, true}) {
        const char *kind = web ? "address" : "file";
        QTest::addRow("%s, opener succeeds", kind) << web << "sh" << 0 << false << false;
        // xdg-open ends with 3 when it finds no program for the file.
        QTest::addRow("%s, opener finds no program", kind) << web << "sh" << 3 << false << true;
        // A viewer that stays open is not waited for and says nothing.
        QTest::addRow("%s, opener keeps running", kind) << web << "sh" << 0 << true << false;
        // Both exit code 3 and exit code 4 produce a box, so a non-zero exit is reported even when
        // it comes late from an opener that kept running.
        QTest::addRow("%s, keeps running, then fails", kind) << web << "sh" << 4 << true << true;
        QTest::addRow("%s, no opener installed", kind) << web << "missing" << 0 << false << true;
    }
}

void TestShellDialogs::savedFileOpensOrTellsWhereItIs()
{
    QFETCH(bool, webAddress);
    QFETCH(QString, opener);
    QFETCH(int, exitCode);
    QFETCH(bool, keepsRunning);
    QFETCH(bool, told);
    UiHookScope hooks;
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("Reportes/Cálculo Anual 2026.xlsx"));
    const QString address = QStringLiteral("https://portal.example.mx/consulta?rfc=1&x=2");
    const QString stop = QDir(m_dir.path()).filePath(QStringLiteral("stop"));
    // The stop file and its .arg file are removed because m_dir persists between rows, and an old
    // stop file would end the script at once.
    QFile::remove(stop);
    QFile::remove(stop + QStringLiteral(".arg"));
    // When the opener should not linger, the stop file exists before it starts, so the script
    // exits as soon as it has written its argument.
    if (!keepsRunning)
        QVERIFY(QFile(stop).open(QIODevice::WriteOnly));
    if (opener == QLatin1String("missing"))
        SetDesktopOpener(QDir(m_dir.path()).filePath(QStringLiteral("no-such-opener")));
    else
        useStandInOpener(stop, exitCode);
    // The guard restores the default opener even when a failed check returns from the test early.
    const auto restore = qScopeGuard([] { SetDesktopOpener(QString()); });

    if (webAddress)
        OpenWebAddress(address);
    else
        OpenSavedFile(path);
    // Returns before the opener ends, whatever it does.
    QCOMPARE(hooks.boxes().size(), 0);
    if (opener != QLatin1String("missing"))
        QTRY_COMPARE(readAll(stop + QStringLiteral(".arg")), webAddress ? address : QDir::toNativeSeparators(path));
    if (keepsRunning) {
        // While the script waits, it counts as one running opener and no box has appeared yet.
        // Creating the stop file then lets it finish.
        QCOMPARE(RunningDesktopOpeners(), 1);
        QCOMPARE(hooks.boxes().size(), 0);
        QVERIFY(QFile(stop).open(QIODevice::WriteOnly));
    }
    QTRY_COMPARE(RunningDesktopOpeners(), 0);
    WindowHarness::pump();
    // The box is checked only after pump, once the finished process has been noticed and its
    // result turned into a message.
    QCOMPARE(hooks.boxes().size(), told ? 1 : 0);
    if (told) {
        const auto box = hooks.boxes().first();
        QVERIFY2(box.text.contains(webAddress ? address : QDir::toNativeSeparators(path)), qPrintable(box.text));
        if (!webAddress)
            QVERIFY2(box.text.contains(QStringLiteral("Se guardó en")), qPrintable(box.text));
        QCOMPARE(box.style & 0x70, vbInformation);
    }
}

// A run shows its log window while the file goes to the desktop: the box saying no
// program opened it comes once the clerk has closed the log, not over it.
void TestShellDialogs::openerFailureToldAfterTheLog()
{
    UiHookScope hooks;
    // This opener exits with 3 immediately. It therefore finishes while the log window below is
    // still open, yet the callback sees no box over the log.
    SetDesktopOpener(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    const auto restore = qScopeGuard([] { SetDesktopOpener(QString()); });
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("Reportes/Contratos.docx"));
    int boxesOverTheLog = -1;
    hooks.driveNextModal([&](WindowHarness &log) {
        QTRY_COMPARE(RunningDesktopOpeners(), 0);
        WindowHarness::pump();
        boxesOverTheLog = int(hooks.boxes().size());
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    // Opening the file returns at once, so the log window is shown while the opener runs. The
    // failure box appears only after the log is closed and events are pumped.
    OpenSavedFile(path);
    ShowBitaco(nullptr, QStringLiteral("Contratos generados"), QStringLiteral("Proceso Terminado"));
    WindowHarness::pump();
    QCOMPARE(boxesOverTheLog, 0);
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(hooks.boxes().first().text.contains(QStringLiteral("Se guardó en")));
}

void TestShellDialogs::handOversTellWhereTheFileWent()
{
    UiHookScope hooks;
    SetDesktopOpener(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    const auto restore = qScopeGuard([] {
        SetDesktopOpener(QString());
        XlHandOver::setOpener({});
        word::setDocumentOpener({});
    });
    // The guard also clears both hand-over openers, so the report openers installed here do not
    // reach other tests.
    InstallReportOpeners();
    XlHandOver::setProgramFolder(m_dir.path());
    XlApplication excel;
    XlWorkbook *book = excel.addWorkbook();
    // handOver returns the path it wrote. Each of the two paths must be absolute, must exist, and
    // must appear in exactly one of the two boxes.
    const QString workbook = XlHandOver::handOver(*book, QStringLiteral("Cálculo Anual"));
    auto wordApp = std::make_shared<word::Application>();
    const auto doc = wordApp->Documents().Add();
    const QString document = word::HandOverDocument(*doc, m_dir.path(), QStringLiteral("Carta"));
    QTRY_COMPARE(RunningDesktopOpeners(), 0);
    WindowHarness::pump();
    QCOMPARE(hooks.boxes().size(), 2);
    QStringList told;
    for (const auto &box : hooks.boxes())
        told << box.text;
    for (const QString &path : {workbook, document}) {
        QVERIFY(QFileInfo(path).isAbsolute());
        QVERIFY(QFileInfo::exists(path));
        QVERIFY2(told.filter(QDir::toNativeSeparators(path)).size() == 1, qPrintable(told.join(QLatin1Char('|'))));
    }
    XlHandOver::setProgramFolder(QString());
}


// A clerk without a desktop program for the file may run a thousand reports in a sitting:
// each hand-over told "no program" leaves no pipe or other handle open behind it.
void TestShellDialogs::failedHandOversLeaveNothingOpen_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("opener finds no program") << "finds nothing";
    QTest::newRow("no opener installed") << "missing";
    // Found on the path, but its exec fails: the interpreter it names is gone.
    QTest::newRow("opener cannot start") << "cannot start";
}

void TestShellDialogs::failedHandOversLeaveNothingOpen()
{
    QFETCH(QString, opener);
    // Open descriptors are counted through /proc/self/fd, so the test is skipped where that folder
    // does not exist.
    if (!QFileInfo(QStringLiteral("/proc/self/fd")).isDir())
        QSKIP("no /proc to count open files");
    UiHookScope hooks;
    // The optional creates OpenerThatCannotStart only for its own row and keeps it alive for the
    // whole test.
    std::optional<OpenerThatCannotStart> cannotStart;
    if (opener == QLatin1String("cannot start")) {
        cannotStart.emplace();
        QVERIFY(cannotStart->ready());
    } else if (opener == QLatin1String("missing")) {
        SetDesktopOpener(QDir(m_dir.path()).filePath(QStringLiteral("no-such-opener")));
    } else {
        SetDesktopOpener(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    }
    const auto restore = qScopeGuard([] { SetDesktopOpener(QString()); });
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("Reportes/Nómina.xlsx"));
    // Every call in the loop starts an opener. The wait for RunningDesktopOpeners to reach zero
    // and the pump then let each failure turn into its box before counting.
    const auto handOver = [&](int times) {
        for (int i = 0; i < times; ++i)
            OpenSavedFile(path);
        QTRY_COMPARE(RunningDesktopOpeners(), 0);
        WindowHarness::pump();
    };
    // What the first one sets up once is not counted.
    handOver(1);
    const int before = openDescriptors();
    constexpr int times = 50;
    handOver(times);
    // There is one box for every hand-over, the warm-up included, so 51 in all.
    QCOMPARE(hooks.boxes().size(), 1 + times);
    for (const auto &box : hooks.boxes()) {
        QVERIFY2(box.text.startsWith(QStringLiteral("No se encontró un programa para abrir el archivo.")), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("Se guardó en:\r\n") + QDir::toNativeSeparators(path)), qPrintable(box.text));
    }
    // QTRY_COMPARE waits because descriptors may close a little after the child ends. The count
    // must return to the value after the warm-up, and no finished child may be left unreaped.
    QTRY_COMPARE(openDescriptors(), before);
    QCOMPARE(zombieChildren(), 0);
}

#include "tst_dialogs.moc"
