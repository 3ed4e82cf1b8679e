// The movement clean-up driven by control name: the two modes as the picker
// opens them, the review / action / cancel states, the mixed pair's checks, the
// defaults file, and an action that fails half-way.

#include "MovementFixture.h"

#include "ClippedControls.h"
#include "Controls.h"
#include "Globals.h"
#include "HeldClick.h"
#include "MsgBox.h"
#include "SentStatements.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "frmRep_511.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

namespace {

// Movements for both modes: zero perceptions in periods 1 and 2, a net-pay
// movement of Ana and Beto in period 1 (Beto has the perception already).
void FillMovements(MovementFixture &f)
{
    f.move(f.ana, 1, f.sueldo);
    f.move(f.beto, 2, f.horas);
    f.move(f.ana, 2, f.sueldo, 700);
    for (int e : {f.ana, f.beto})
        f.inDepartment(e, 1, f.dep10);
    f.move(f.ana, 1, f.neto, 500);
    f.move(f.beto, 1, f.neto, 400);
    f.move(f.beto, 1, f.bono, 30);
}

// The movements above, the company open, the window to come in its adding mode.
void OpenForAdding(MovementFixture &f)
{
    FillMovements(f);
    f.open();
    gRepMode = QStringLiteral("1");
}

bool Visible(const WindowHarness &w, const QString &name, int index = -1)
{
    QWidget *c = w.control(name, index);
    return c && c->isVisibleTo(c->window());
}

qint64 Count(const QString &select)
{
    sql::Recordset rs = gCnn.OpenRecordset(select);
    return rs.Fields(0).toInt();
}

} // namespace

class TestFrmRep511 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deleteModeReviewAndDelete();
    void addModeReviewCancelAndAdd();
    void mixedPairChecks();
    void mixedPairRefusesAKeyOnSeveral();
    void additionCheckReadsLocked_data();
    void additionCheckReadsLocked();
    void failedDeletionShowsErrorAndKeepsRows();
    void nulPastedInACodeIsRefusedAsTyped();
    void percentageIsZeroToHundred_data();
    void percentageIsZeroToHundred();
    void damagedDefaultsPercentageIsRefused_data();
    void damagedDefaultsPercentageIsRefused();
    void exitKeepsOnlyATakenPercentage_data();
    void exitKeepsOnlyATakenPercentage();
    void overflowingAmountWritesNothing();
    void clickHeldDuringTheReviewStartsNothing();
};

void TestFrmRep511::deleteModeReviewAndDelete()
{
    MovementFixture f;
    FillMovements(f);
    f.open();
    gRepMode = QStringLiteral("0");
    UiHookScope hooks;
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QCOMPARE(window.fraRep_511->title(), QStringLiteral(" Eliminar PDO en Cero "));
    QCOMPARE(w.text(QStringLiteral("cmdDoProcess"), 0), QStringLiteral("Revisar Regs"));
    QCOMPARE(w.text(QStringLiteral("lblPer"), 0), QStringLiteral("Per Ini"));
    // Two types: the second is chosen; the range ends before its working period 6.
    QCOMPARE(window.cboTipPer->currentIndex(), 1);
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPer"), 0));
    QCOMPARE(window.cboPer[0]->currentText(), QStringLiteral("1"));
    QCOMPARE(window.cboPer[1]->currentText(), QStringLiteral("5"));
    for (const char *hidden : {"cboConcepto", "chkMixtos", "fraRangoDeps", "lblMsg"})
        QVERIFY2(!Visible(w, QString::fromLatin1(hidden)), hidden);
    for (int i = 0; i < 3; ++i)
        QVERIFY(Visible(w, QStringLiteral("optPDO"), i));
    for (int i = 1; i < 4; ++i)
        QVERIFY(!Visible(w, QStringLiteral("cmdDoProcess"), i));
    QVERIFY_NOTHING_CLIPPED(&window);

    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    QVERIFY2(w.text(QStringLiteral("txtInfoRegs")).startsWith(QStringLiteral("  Registros Encontrados: 2")),
             qPrintable(w.text(QStringLiteral("txtInfoRegs"))));
    QVERIFY(!Visible(w, QStringLiteral("cmdDoProcess"), 0));
    QVERIFY(Visible(w, QStringLiteral("cmdDoProcess"), 1));
    QVERIFY(Visible(w, QStringLiteral("cmdDoProcess"), 2));
    QVERIFY(!window.fraRep_511->isEnabled());
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 1));
    QVERIFY(w.text(QStringLiteral("txtInfoRegs")).contains(QStringLiteral("*** E L I M I N A D O S ***")));
    QVERIFY(w.text(QStringLiteral("txtInfoRegs")).endsWith(QStringLiteral("Registros: 2")));
    QVERIFY(window.fraRep_511->isEnabled());
    QVERIFY(Visible(w, QStringLiteral("cmdDoProcess"), 0));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM dbo.nom10007")), qint64(4));
    // Nothing left: the window stays idle.
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    QVERIFY(w.text(QStringLiteral("txtInfoRegs")).startsWith(QStringLiteral("  Registros Encontrados: 0")));
    QVERIFY(Visible(w, QStringLiteral("cmdDoProcess"), 0));
    QVERIFY(window.fraRep_511->isEnabled());
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
    // The delete mode neither reads nor writes the defaults file.
    QVERIFY(!QFileInfo::exists(AppFile(frmRep_511::DefaultsFileName())));
}

void TestFrmRep511::addModeReviewCancelAndAdd()
{
    MovementFixture f;
    FillMovements(f);
    // Carla was paid in period 1 but her period row names no department: the whole
    // department list (10 to 30) does not name her, so nothing is added to her.
    f.inDepartment(f.carla, 1, 0);
    f.move(f.carla, 1, f.neto, 300);
    f.open();
    gRepMode = QStringLiteral("1");
    UiHookScope hooks;
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QCOMPARE(window.fraRep_511->title(), QStringLiteral(" Agregar Perceps "));
    QCOMPARE(window.cboDep[0]->currentText().trimmed(), QStringLiteral("10"));
    QCOMPARE(window.cboDep[1]->currentText().trimmed(), QStringLiteral("30"));
    QCOMPARE(w.text(QStringLiteral("cmdDoProcess"), 0), QStringLiteral("Revisar"));
    QCOMPARE(w.text(QStringLiteral("lblPer"), 0), QStringLiteral("Periodo"));
    QVERIFY(!Visible(w, QStringLiteral("cboPer"), 1));
    QVERIFY(!Visible(w, QStringLiteral("optPDO"), 1));
    QVERIFY(!Visible(w, QStringLiteral("optPDO"), 2));
    for (const char *shown : {"cboConcepto", "chkMixtos", "fraRangoDeps", "lblMsg"})
        QVERIFY2(Visible(w, QString::fromLatin1(shown)), shown);
    // Created empty on the first opening.
    QVERIFY(QFileInfo::exists(AppFile(frmRep_511::DefaultsFileName())));
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPer"), 0));
    QCOMPARE(window.cboPer[0]->currentText(), QStringLiteral("1"));
    QVERIFY(w.select(QStringLiteral("cboConcepto"), QStringLiteral("5    Bono de asistencia")));
    QVERIFY_NOTHING_CLIPPED(&window);

    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    const QString review = w.text(QStringLiteral("txtInfoRegs"));
    QVERIFY2(review.contains(QStringLiteral("YA con Concepto  (1)")), qPrintable(review));
    QVERIFY(review.endsWith(QStringLiteral("Se Agregarán  (1)  Regs")));
    QVERIFY(Visible(w, QStringLiteral("cmdDoProcess"), 3));
    QVERIFY(!Visible(w, QStringLiteral("cmdDoProcess"), 1));
    // Cancelar: idle again, nothing added, the review text gone.
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 2));
    QVERIFY(w.text(QStringLiteral("txtInfoRegs")).isEmpty());
    QVERIFY(Visible(w, QStringLiteral("cmdDoProcess"), 0));
    QVERIFY(window.fraRep_511->isEnabled());
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM dbo.nom10007 WHERE idconcepto=%1").arg(f.bono)), qint64(1));
    // A new review after the cancelled one, then the addition.
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 3));
    QVERIFY(w.text(QStringLiteral("txtInfoRegs")).contains(QStringLiteral("*** A G R E G A D O S ***")));
    QCOMPARE(MovementFixture::added(f.bono, f.period(1)),
             (QStringList{QStringLiteral("%1|0|0|0|0").arg(f.ana), QStringLiteral("%1|30|30|0|0").arg(f.beto)}));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

void TestFrmRep511::mixedPairChecks()
{
    MovementFixture f;
    OpenForAdding(f);
    UiHookScope hooks;
    {
        frmRep_511 window;
        WindowHarness w(&window);
        QVERIFY(w.open());
        QVERIFY(w.click(QStringLiteral("chkMixtos")));
        QVERIFY(Visible(w, QStringLiteral("txtPctgeMixtos")));
        QVERIFY(!Visible(w, QStringLiteral("cboConcepto")));
        QCOMPARE(w.text(QStringLiteral("txt042")), QStringLiteral("42   Ingreso asimilado"));
        QCOMPARE(w.text(QStringLiteral("txt041")), QStringLiteral("41   Ajuste asimilado"));
        // No percentage yet: no review.
        QVERIFY(!window.cmdDoProcess[0]->isEnabled());
        QVERIFY(w.type(QStringLiteral("txtPctgeMixtos"), QStringLiteral("1a2.5.3")));
        QCOMPARE(window.txtPctgeMixtos->text(), QStringLiteral("12.53"));
        QVERIFY(window.cmdDoProcess[0]->isEnabled());
        QVERIFY(w.focus(QStringLiteral("cboTipPer")));
        QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
    }
    // The percentage comes back the next time.
    const files::ReadResult saved = files::readLines(AppFile(frmRep_511::DefaultsFileName()));
    QCOMPARE(saved.lines.value(0), QStringLiteral("12.53"));
    frmRep_511 again;
    WindowHarness w(&again);
    QVERIFY(w.open());
    QCOMPARE(again.txtPctgeMixtos->text(), QStringLiteral("12.53"));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

// A second perception with the SAT key '042' (a lower number than the first): the pair's
// movements would land on whichever the server read last, so neither is taken. The clerk is told
// which perceptions share the key, its box stays empty and nothing can be reviewed or added.
void TestFrmRep511::mixedPairRefusesAKeyOnSeveral()
{
    MovementFixture f;
    f.company.addConcept({.tipo = 'P', .numero = 40, .descripcion = QStringLiteral("Asimilado bis"), .claveSat = QStringLiteral("042")});
    OpenForAdding(f);
    UiHookScope hooks;
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.click(QStringLiteral("chkMixtos")));
    QCOMPARE(hooks.boxes().size(), 1);
    const QString shown = hooks.boxes().first().text;
    QVERIFY2(shown.contains(QStringLiteral("Hay 2 Percepciones con Clave SAT '042':\r\n     40   Asimilado bis\r\n"
                                           "     42   Ingreso asimilado")),
             qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("'041'")), qPrintable(shown));
    QCOMPARE(w.text(QStringLiteral("txt042")), QString());
    QCOMPARE(w.text(QStringLiteral("txt041")), QStringLiteral("41   Ajuste asimilado"));
    QVERIFY(w.type(QStringLiteral("txtPctgeMixtos"), QStringLiteral("10")));
    QVERIFY(!window.cmdDoProcess[0]->isEnabled());
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

void TestFrmRep511::additionCheckReadsLocked_data()
{
    QTest::addColumn<bool>("mixed");
    QTest::newRow("one perception") << false;
    QTest::newRow("the mixed pair") << true;
}

// Each movement goes in only while the employee still lacks the perception in the period, and
// that look reads locked (UPDLOCK, HOLDLOCK) inside the addition's transaction: two clerks adding
// at the same time would otherwise both find it missing and add it twice.
void TestFrmRep511::additionCheckReadsLocked()
{
    QFETCH(bool, mixed);
    MovementFixture f;
    OpenForAdding(f);
    UiHookScope hooks;
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPer"), 0));
    if (mixed) {
        QVERIFY(w.click(QStringLiteral("chkMixtos")));
        QVERIFY(w.type(QStringLiteral("txtPctgeMixtos"), QStringLiteral("10")));
    } else {
        QVERIFY(w.select(QStringLiteral("cboConcepto"), QStringLiteral("5    Bono de asistencia")));
    }
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    SentStatements sent;
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 3));
    QVERIFY2(w.text(QStringLiteral("txtInfoRegs")).contains(QStringLiteral("*** A G R E G A D O S ***")),
             qPrintable(w.text(QStringLiteral("txtInfoRegs"))));
    const QString unlocked = sent.unlockedReads(QStringLiteral("dbo.nom10007"));
    QVERIFY2(unlocked.isEmpty(), qPrintable(unlocked));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

void TestFrmRep511::failedDeletionShowsErrorAndKeepsRows()
{
    MovementFixture f;
    FillMovements(f);
    // The second zero movement cannot go (the stand-in takes no trigger: into the file directly).
    f.company.file().exec(QStringLiteral("CREATE TRIGGER NoDelete BEFORE DELETE ON nom10007 WHEN OLD.idconcepto=%1"
                                         " BEGIN SELECT RAISE(ABORT,'borrado bloqueado'); END").arg(f.horas));
    f.open();
    gRepMode = QStringLiteral("0");
    UiHookScope hooks;
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPer"), 0));
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    const QStringList before = MovementFixture::movements();
    QString shown, title;
    hooks.driveNextModal([&shown, &title](WindowHarness &log) {
        shown = log.text(QStringLiteral("txtBitaco"));
        title = log.window()->windowTitle();
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 1));
    // In Spanish what happened and that nothing was deleted; the database's own text under it.
    const qsizetype detail = shown.indexOf(QStringLiteral("Detalle técnico:"));
    QVERIFY2(detail > 0, qPrintable(shown));
    const QString head = shown.left(detail);
    QVERIFY2(head.contains(QStringLiteral("NO se pudo Eliminar.")), qPrintable(shown));
    QVERIFY2(head.contains(QStringLiteral("La base de datos rechazó la operación.")), qPrintable(shown));
    QVERIFY2(head.contains(QStringLiteral("No se eliminó ningún movimiento: todo quedó como estaba.")), qPrintable(shown));
    QVERIFY(!head.contains(QStringLiteral("borrado bloqueado")));
    QVERIFY(shown.mid(detail).contains(QStringLiteral("borrado bloqueado")));
    QVERIFY(title.contains(QStringLiteral("E R R O R")));
    QCOMPARE(MovementFixture::movements(), before);
    QVERIFY(!w.text(QStringLiteral("txtInfoRegs")).contains(QStringLiteral("E L I M I N A D O S")));
    // Usable again, the review tables gone: a new review works.
    QVERIFY(window.fraRep_511->isEnabled());
    QVERIFY(Visible(w, QStringLiteral("cmdDoProcess"), 0));
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    QVERIFY(w.text(QStringLiteral("txtInfoRegs")).startsWith(QStringLiteral("  Registros Encontrados: 2")));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

// A code pasted with a NUL never reaches the database: the review says the typed
// text was refused, not that the database refused anything.
void TestFrmRep511::nulPastedInACodeIsRefusedAsTyped()
{
    MovementFixture f;
    FillMovements(f);
    f.open();
    gRepMode = QStringLiteral("0");
    UiHookScope hooks;
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPer"), 0));
    QVERIFY(w.click(QStringLiteral("chkRangoEmps")));
    QVERIFY(w.click(QStringLiteral("cmdCodInFi"), 1));
    QVERIFY(w.paste(QStringLiteral("9") + QChar(0)));
    QVERIFY(window.txtCodIniFin->text().contains(QChar(0)));
    QVERIFY(w.key(Qt::Key_Return));
    WindowHarness::pump();
    const QStringList before = MovementFixture::movements();
    QString shown;
    hooks.driveNextModal([&shown](WindowHarness &log) {
        shown = log.text(QStringLiteral("txtBitaco"));
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    for (const QString &line : {QStringLiteral("NO se pudo Revisar."), QStringLiteral("Se rechazó el texto \"9\": tiene un carácter nulo"),
                                QStringLiteral("No se cambió ningún movimiento.")})
        QVERIFY2(shown.contains(line), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("base de datos"), Qt::CaseInsensitive), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("Detalle técnico")), qPrintable(shown));
    QCOMPARE(MovementFixture::movements(), before);
    QVERIFY(window.fraRep_511->isEnabled());
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

// "% Ingr Prop" is a percentage: 0 to 100 goes to the review, anything above is
// refused by name before anything is reviewed or written.
void TestFrmRep511::percentageIsZeroToHundred_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a whole hundred") << "100" << true;
    QTest::newRow("a fraction") << "0.5" << true;
    QTest::newRow("just above") << "100.01" << false;
    QTest::newRow("eleven digits") << "99999999999" << false;
}

void TestFrmRep511::percentageIsZeroToHundred()
{
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    MovementFixture f;
    OpenForAdding(f);
    UiHookScope hooks;
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPer"), 0));
    QVERIFY(w.click(QStringLiteral("chkMixtos")));
    QVERIFY(w.type(QStringLiteral("txtPctgeMixtos"), typed));
    QVERIFY(w.focus(QStringLiteral("cboTipPer")));
    const QStringList before = MovementFixture::movements();
    hooks.answerNextBox(vbOK);
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    if (taken) {
        QCOMPARE(hooks.boxes().size(), 0);
        QVERIFY(w.text(QStringLiteral("txtInfoRegs")).contains(QStringLiteral("Se Agregarán")));
    } else {
        QCOMPARE(hooks.boxes().size(), 1);
        const QString said = hooks.boxes()[0].text;
        QVERIFY2(said.contains(QStringLiteral("% Ingr Prop")) && said.contains(QStringLiteral("entre 0 y 100")), qPrintable(said));
        QVERIFY(w.text(QStringLiteral("txtInfoRegs")).isEmpty());
        QVERIFY(!Visible(w, QStringLiteral("cmdDoProcess"), 3));
        QVERIFY(window.fraRep_511->isEnabled());
    }
    QCOMPARE(MovementFixture::movements(), before);
    if (taken)
        QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 2));
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

// The options file's line is the percentage as a whole: a hand-edited line that is no
// percentage of 0 to 100 ("1e5" is not 1, "50abc" not 50) is refused by its line, the box
// stays empty and the file no longer holds it; a good line is shown as stored.
void TestFrmRep511::damagedDefaultsPercentageIsRefused_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("refused");
    QTest::newRow("past 100") << "99999999999" << true;
    QTest::newRow("an exponent") << "1e5" << true;
    QTest::newRow("letters after the digits") << "50abc" << true;
    QTest::newRow("a sign") << "-5" << true;
    QTest::newRow("two points") << "1.2.3" << true;
    QTest::newRow("a lone point") << "." << true;
    QTest::newRow("a percentage") << "12.5" << false;
    QTest::newRow("a hundred, as the box writes it") << "100.00" << false;
    QTest::newRow("a fraction without its zero") << ".5" << false;
    QTest::newRow("nothing") << "" << false;
}

void TestFrmRep511::damagedDefaultsPercentageIsRefused()
{
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    MovementFixture f;
    FillMovements(f);
    f.open();
    const QString path = AppFile(frmRep_511::DefaultsFileName());
    QVERIFY(files::writeLines(path, {stored}));
    gRepMode = QStringLiteral("1");
    UiHookScope hooks;
    hooks.answerNextBox(vbOK);
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    if (refused) {
        QCOMPARE(hooks.boxes().size(), 1);
        const QString said = hooks.boxes()[0].text;
        for (const QString &part : {frmRep_511::DefaultsFileName(), QStringLiteral("renglón 1"),
                                    QStringLiteral("% Ingr Prop"), QStringLiteral("\"") + stored + QStringLiteral("\"")})
            QVERIFY2(said.contains(part), qPrintable(said));
        QCOMPARE(window.txtPctgeMixtos->text(), QString());
        QCOMPARE(files::readLines(path).lines, QStringList{QString()});
    } else {
        QCOMPARE(hooks.boxes().size(), 0);
        QCOMPARE(window.txtPctgeMixtos->text(), stored);
    }
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

// "Salir" keeps a typed percentage only when the window takes it: one it refuses would
// make the next opening call the file damaged, so the file keeps the last one taken.
void TestFrmRep511::exitKeepsOnlyATakenPercentage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("eleven digits") << "99999999999" << "12.53";
    QTest::newRow("just above 100") << "100.01" << "12.53";
    QTest::newRow("a percentage") << "42" << "42.00";
    QTest::newRow("a hundred") << "100" << "100.00";
}

void TestFrmRep511::exitKeepsOnlyATakenPercentage()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    MovementFixture f;
    FillMovements(f);
    f.open();
    const QString path = AppFile(frmRep_511::DefaultsFileName());
    QVERIFY(files::writeLines(path, {QStringLiteral("12.53")}));
    gRepMode = QStringLiteral("1");
    UiHookScope hooks;
    {
        frmRep_511 window;
        WindowHarness w(&window);
        QVERIFY(w.open());
        QVERIFY(w.click(QStringLiteral("chkMixtos")));
        QCOMPARE(window.txtPctgeMixtos->text(), QStringLiteral("12.53"));
        QVERIFY(w.type(QStringLiteral("txtPctgeMixtos"), typed));
        QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
    }
    QCOMPARE(files::readLines(path).lines, QStringList{kept});
    // The next opening takes the file as it is.
    frmRep_511 again;
    WindowHarness w(&again);
    QVERIFY(w.open());
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(again.txtPctgeMixtos->text(), kept);
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

// An amount too large to multiply by the percentage stops the addition before any
// movement is written; wrapped around, it used to add garbage amounts of both signs.
void TestFrmRep511::overflowingAmountWritesNothing()
{
    MovementFixture f;
    FillMovements(f);
    // A perception near the largest amount the payroll's money type holds.
    f.move(f.ana, 1, f.horas, 900000000000000.0);
    f.open();
    gRepMode = QStringLiteral("1");
    UiHookScope hooks;
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPer"), 0));
    QVERIFY(w.click(QStringLiteral("chkMixtos")));
    QVERIFY(w.type(QStringLiteral("txtPctgeMixtos"), QStringLiteral("100")));
    QVERIFY(w.focus(QStringLiteral("cboTipPer")));
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    QVERIFY(Visible(w, QStringLiteral("cmdDoProcess"), 3));
    const QStringList before = MovementFixture::movements();
    QString shown;
    hooks.driveNextModal([&shown](WindowHarness &log) {
        shown = log.text(QStringLiteral("txtBitaco"));
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 3));
    QVERIFY2(shown.contains(QStringLiteral("NO se pudo Agregar.")) && shown.contains(QStringLiteral("demasiado grande"))
                 && shown.contains(QStringLiteral("No se agregó ningún movimiento")),
             qPrintable(shown));
    QCOMPARE(MovementFixture::movements(), before);
    QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
}

// "Revisar Regs" clicked again while the review works (the window cannot answer a statement the
// server takes long over): the window system holds the click until the window turns its event
// loop, when the review is over and its button is back: it starts no second review. The clerk's
// "Cancelar" and "Revisar Regs" afterwards act as usual.
void TestFrmRep511::clickHeldDuringTheReviewStartsNothing()
{
    MovementFixture f;
    FillMovements(f);
    f.open();
    gRepMode = QStringLiteral("0");
    UiHookScope hooks;
    frmRep_511 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    QVERIFY(w.selectIndex(QStringLiteral("cboTipPer"), 0));
    const qint64 movements = Count(QStringLiteral("SELECT COUNT(*) FROM dbo.nom10007"));
    HeldClick held(window.cmdDoProcess[0]);
    int reviews = 0;
    sql::Connection::setSentLog([&](const QString &statement) {
        if (!statement.contains(QLatin1String("INTO #Temp_Periodos "), Qt::CaseInsensitive))
            return;
        ++reviews;
        held.send();
    });
    const auto noLog = qScopeGuard([] { sql::Connection::setSentLog(nullptr); });

    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    QVERIFY(held.sent());
    WindowHarness::pump();
    QCOMPARE(reviews, 1);
    QVERIFY2(w.text(QStringLiteral("txtInfoRegs")).startsWith(QStringLiteral("  Registros Encontrados: 2")),
             qPrintable(w.text(QStringLiteral("txtInfoRegs"))));
    QVERIFY(Visible(w, QStringLiteral("cmdDoProcess"), 1));
    QCOMPARE(hooks.boxes().size(), 0);

    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 2));
    QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
    QCOMPARE(reviews, 2);
    QVERIFY(Visible(w, QStringLiteral("cmdDoProcess"), 1));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM dbo.nom10007")), movements);
}

VIRELDO_TEST_MAIN(TestFrmRep511)
#include "tst_frmrep511.moc"
