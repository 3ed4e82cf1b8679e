// The voucher-card window driven by control name on the small period company,
// and the load sheets its runs hand over.

#include <QTest>

#include "CoreFixture.h"
#include "PeriodCascade.h"
#include "PeriodFixture.h"
#include "PeriodProbe.h"
#include "WindowHarness.h"
#include "frmRep_205.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The period company with a voucher concept (P 32) and card numbers:
//   001 ANA PEREZ  extra 1 "4189143012345678", extra 3 of 19 digits;
//       vouchers 400 (Qui 3), 350.125 (Qui 4), 100 (Qui 5, the working period), 120 (Sem 3)
//   002 BETO RUIZ  extra 1 "12", extra 3 "5470160011223344"; 300 (Qui 4)
//   003 CARLA DIAZ -50 (Qui 2), -50 (Qui 4): nothing to load
//   004 DORA LUNA  no card (null fields); 200 (Qui 4): a load onto no card is refused
struct VoucherFixture : PeriodFixture
{
    // Id of the voucher concept; voucher() files every movement under it, so the constructor sets
    // it before its first voucher() call.
    int despensa = 0;

    VoucherFixture()
    {
        despensa = co.addConcept({.tipo = 'P', .numero = 32, .descripcion = QStringLiteral("Despensa en vales")});
        // The 19-digit extra 3 lets later tests see a card longer than 16 digits: refused by the
        // standard check, kept whole in the EdenRed sheet.
        card(e1, "'4189143012345678'", "'4189143012345678901'");
        card(e2, "'12'", "'5470160011223344'");
        card(e4, "NULL", "NULL");
        // Type 2 is the fortnightly (Qui) type and type 1 the weekly (Sem) one, both in exercise
        // 2025; the numbers are periods of that type.
        voucher(e1, 2, 3, 400);
        voucher(e1, 2, 4, 350.125);
        voucher(e1, 2, 5, 100);
        voucher(e1, 1, 3, 120);
        voucher(e2, 2, 4, 300);
        voucher(e3, 2, 2, -50);
        voucher(e3, 2, 4, -50);
        voucher(e4, 2, 4, 200);
    }
    // The arguments are spliced into the UPDATE as they stand, so callers pass SQL literals: a
    // quoted text such as "'77'", or NULL for an empty field. A later call replaces both fields,
    // which is how single tests give 004 a card.
    void card(int emp, const char *extra1, const char *extra3)
    {
        co.exec(QStringLiteral("UPDATE nom10001 SET campoextra1=%1,campoextra3=%2 WHERE idempleado=%3")
                    .arg(QLatin1String(extra1), QLatin1String(extra3))
                    .arg(emp));
    }
    // One movement of the voucher concept for the employee, in the period looked up by type,
    // exercise 2025 and number.
    void voucher(int emp, int type, int period, double amount)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = co.periodId(type, 2025, period), .idConcepto = despensa,
                        .importeTotal = amount});
    }
};

// Sets the text without key events, then presses Tab so the window's leave-field handling runs, as
// when 1234 becomes 00001234. The box must be a QComboBox or a QLineEdit. Activating the window
// and pumping first make sure the box really has focus when Tab arrives.
void typeInto(WindowHarness &h, QWidget *w, QWidget *box, const QString &text)
{
    QApplication::setActiveWindow(w);
    box->setFocus();
    WindowHarness::pump();
    if (auto *combo = qobject_cast<QComboBox *>(box))
        combo->setEditText(text);
    else
        qobject_cast<QLineEdit *>(box)->setText(text);
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
}

// The rows' texts in display order, for whole-list comparisons of concepts and ranges.
QStringList items(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Quincenal 2025, periods first to last, added as a closed-period range.
bool addQuincenal(WindowHarness &h, frmRep_205 &w, const QString &first, const QString &last)
{
    // The window opens on the company's exercise, 2026, where the fortnights have no closed
    // periods and the add button is disabled; 2025 must be chosen first.
    if (!h.select(QStringLiteral("cboYear"), QStringLiteral("2025")))
        return false;
    typeInto(h, &w, w.cboPer[0], first);
    typeInto(h, &w, w.cboPer[1], last);
    // Fails if the add button is disabled, for instance when a typed end is not a period of the
    // list.
    return h.click(QStringLiteral("cmdUpdatePer"));
}

// The concept's row text in lstConcepto, also written to cell (1, 3) when extra information is
// asked for.
const QString kDespensa = QStringLiteral("32   Despensa en vales");

} // namespace

class TestFrmRep205 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstOpening();
    void standardLoadOverSeveralRanges();
    void edenRedLoadKeepsTheDateChoice();
    void defaultsThatCannotBeSaved();
    void cardsAndAmountsThatDoNotFit();
    void nothingToLoadAndRefusedInput();
    void namesakesInCodeOrder();
};

void TestFrmRep205::firstOpening()
{
    VoucherFixture f;
    f.open();
    // The test starts without a defaults file, so the values checked below are the window's own
    // first values.
    QVERIFY(!QFile::exists(frmRep_205::DefaultsPath()));
    {
        frmRep_205 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // Opening alone writes the defaults file, before any choice is made.
        QCOMPARE(fileBytes(frmRep_205::DefaultsPath()), QByteArray("\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n"));
        QCOMPARE(w.txtNumCli->text(), QStringLiteral("00000000"));
        QCOMPARE(w.txtSucEdenRed->text() + w.txtGruEdenRed->text() + w.txtCliEdenRed->text(),
                 QStringLiteral("000000000000"));
        QVERIFY(w.optNumTarj[0]->isChecked());
        QVERIFY(!w.chkEdenRed->isChecked() && w.fraEdenRed->isHidden());
        QVERIFY(!w.chkFecDispEdenRed->isChecked());
        // Perceptions and the net concept, numbers in a column of four.
        QCOMPARE(items(w.lstConcepto),
                 (QStringList{"0    Neto", "1    Sueldo", "2    Horas extra", kDespensa}));
        QCOMPARE(w.lblConcepto->text(), QStringLiteral("Conceptos para Vales  <0>"));
        // Running needs both a ticked concept and at least one range; each condition is checked on
        // its own below.
        QVERIFY(!w.cmdDoReport->isEnabled());
        // The second type, closed periods of the company's exercise: the fortnights have none in 2026.
        QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Quincenal"));
        QVERIFY(w.optVigHis[1]->isChecked());
        QCOMPARE(w.cboYear->currentText(), QStringLiteral("2026"));
        QVERIFY(!w.cmdUpdatePer->isEnabled());
        // In the type's own exercise both ends propose the period before the working one.
        QVERIFY(h.select("cboYear", QStringLiteral("2025")));
        // Each combo holds "4", so the two texts joined read "44".
        QCOMPARE(w.cboPer[0]->currentText() + w.cboPer[1]->currentText(), QStringLiteral("44"));
        QVERIFY(w.cmdUpdatePer->isEnabled());
        // "Vigente": the working period of the type's exercise, nothing to change.
        QVERIFY(h.click("optVigHis", 0));
        QCOMPARE(w.cboPer[0]->currentText() + w.cboPer[1]->currentText(), QStringLiteral("55"));
        QVERIFY(!w.cboPer[0]->isEnabled() && !w.cboYear->isEnabled());
        QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
        // A click on a concept's text ticks it once.
        const QRect text = w.lstConcepto->visualItemRect(w.lstConcepto->item(3));
        // The click lands near the right end of the item's text rectangle, away from its check
        // box, and must still tick the despensa concept (row 3) exactly once.
        QTest::mouseClick(w.lstConcepto->viewport(), Qt::LeftButton, {}, QPoint(text.right() - 5, text.center().y()));
        QCOMPARE(w.lstConcepto->item(3)->checkState(), Qt::Checked);
        QCOMPARE(w.lblConcepto->text(), QStringLiteral("Conceptos para Vales  <1>"));
        QVERIFY(!w.cmdDoReport->isEnabled());
        QVERIFY(h.click("cmdUpdatePer"));
        QVERIFY(w.cmdDoReport->isEnabled());
        // Leaving the window rewrites the defaults file with the ticked concept and the other
        // choices made here.
        QVERIFY(h.click("cmdExitRep_205"));
    }
    QCOMPARE(fileBytes(frmRep_205::DefaultsPath()),
             QByteArray("0032/\r\n00000000\r\n1\r\n0\r\n000\r\n00000\r\n0000\r\n0\r\n\r\n"));
}

void TestFrmRep205::standardLoadOverSeveralRanges()
{
    VoucherFixture f;
    // The default card field is extra 1 (optNumTarj 0); giving 004 one there lets its 200 be
    // loaded instead of refusing the run.
    f.card(f.e4, "'77'", "NULL");
    f.open();
    frmRep_205 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(addQuincenal(h, w, QStringLiteral("4"), QStringLiteral("4")));
    // The label shows closed (h_) or current (v_), the type, the period with its end date, then
    // the first and last periods as three digits.
    QCOMPARE(items(w.lstPers), QStringList{QStringLiteral("h_Qui (4, 2025/02/28)  004_004")});
    // The same type and mode again replaces its range.
    QVERIFY(addQuincenal(h, w, QStringLiteral("1"), QStringLiteral("4")));
    QVERIFY(h.click("optVigHis", 0));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optVigHis", 1));
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    typeInto(h, &w, w.cboPer[1], QStringLiteral("3"));
    typeInto(h, &w, w.cboPer[0], QStringLiteral("3"));
    QVERIFY(h.click("cmdUpdatePer"));
    const QStringList ranges = items(w.lstPers);
    // One entry per type and mode: closed Sem, closed Qui, current Qui.
    QCOMPARE(ranges.size(), 3);
    // Closed-period ranges by type id, then the current ones.
    QVERIFY2(ranges[0].startsWith(QStringLiteral("h_Sem (3, 2025/")) && ranges[0].endsWith(QStringLiteral(")  003_003")),
             qPrintable(ranges[0]));
    QCOMPARE(ranges.mid(1), (QStringList{"h_Qui (1, 2025/01/01  al  4, 2025/02/28)  001_004",
                                         "v_Qui (5, 2025/03/15)  005_005"}));

    QVERIFY(h.checkItem("lstConcepto", 3, true));
    typeInto(h, &w, w.txtNumCli, QStringLiteral("1234"));
    // The client number is zero-filled to eight digits on leaving the field.
    QCOMPARE(w.txtNumCli->text(), QStringLiteral("00001234"));
    QVERIFY(h.click("chkInfoExtra"));
    QVERIFY(h.click("optOrden", 1));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Para Carga de Saldos"));
    // 001's fortnights add the closed and the current periods: 400 + 350.125 + 100,
    // rounded half to even; its week is a load of its own; 003 sums below zero.
    const QString zeros30(30, QLatin1Char('0'));
    // Worked total: 120.00 + 850.12 + 300.00 + 200.00 = 1470.12, carried on the 05 record with
    // 0000004 for its four 06 records. Each card is zero-filled on the left to 16 digits ("12"
    // gives 0000000000000012), and each amount to seven integer digits with two decimals.
    const QStringList expected = {
        "STK.SALTIT.P88",
        "05" "00001234" + zeros30 + "0000004" "000001470.12" "88",
        "06" "0000001" "4189143012345678" "0000120.00",
        "06" "0000002" "4189143012345678" "0000850.12",
        "06" "0000003" "0000000000000012" "0000300.00",
        "06" "0000004" "0000000000000077" "0000200.00",
    };
    QStringList records;
    for (int r = 1; r <= probe.lastRow(); ++r)
        records << probe.text(r, 1);
    QCOMPARE(records, expected);
    // Text format keeps the record's leading zeros in the sheet.
    QCOMPARE(probe.sheet->cells(3, 1).numberFormat(), QStringLiteral("@"));
    QCOMPARE(probe.text(1, 3), kDespensa);
    // With chkInfoExtra ticked, column 3 labels each record with code, name, type and exercise,
    // and the periods it adds.
    QCOMPARE(probe.text(3, 3), QStringLiteral("001 / ANA PEREZ / Sem_2025 (003_003)"));
    QCOMPARE(probe.text(4, 3), QStringLiteral("001 / ANA PEREZ / Qui_2025 (001_004)"));
    QCOMPARE(probe.text(6, 3), QStringLiteral("004 / DORA LUNA / Qui_2025 (001_004)"));
    QCOMPARE(probe.text(2, 2), QString());
    // Every temporary table the run creates is dropped afterwards.
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsEmps")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsEmps1Vig")));
}

void TestFrmRep205::edenRedLoadKeepsTheDateChoice()
{
    VoucherFixture f;
    // The EdenRed run reads the card from extra 3 (optNumTarj 1), so 004 gets its card there.
    f.card(f.e4, "NULL", "'77'");
    f.open();
    {
        frmRep_205 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(addQuincenal(h, w, QStringLiteral("4"), QStringLiteral("4")));
        QVERIFY(h.checkItem("lstConcepto", 3, true));
        QVERIFY(h.click("optNumTarj", 1));
        QVERIFY(h.click("chkEdenRed"));
        QVERIFY(w.fraEdenRed->isVisible());
        typeInto(h, &w, w.txtNomCiaEdenRed, QStringLiteral("  empresa vales sa "));
        typeInto(h, &w, w.txtSucEdenRed, QStringLiteral("7"));
        typeInto(h, &w, w.txtGruEdenRed, QStringLiteral("12"));
        typeInto(h, &w, w.txtCliEdenRed, QStringLiteral("3"));
        // On leaving the field, the company name is trimmed and upper-cased.
        QCOMPARE(w.txtNomCiaEdenRed->text(), QStringLiteral("EMPRESA VALES SA"));
        QVERIFY(h.click("chkFecDispEdenRed"));
        // The date is set directly; the label below follows it with the weekday and month names.
        w.dtpFecDispEdenRed->setDate(QDate(2025, 11, 30));
        QCOMPARE(w.lblFecDispDscEdenRed->text(), QStringLiteral("Dom 30 de Nov, 2025"));
        QVERIFY(h.click("optOrden", 2));
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.sheet->name(), QStringLiteral("Para Carga de Saldos (EDENRED)"));
        QStringList rows;
        for (int r = 1; r <= probe.lastRow(); ++r)
            rows << probe.row(r, 9);
        // By name; a card longer than 16 stays whole.
        QCOMPARE(rows, (QStringList{"03|007|012|00012|0003|EMPRESA VALES SA|3|850.12|20251130",
                                    "001|4189143012345678901|350.12||||||",
                                    "002|5470160011223344|300.00||||||",
                                    "004|77|200.00||||||"}));
        // The card column is text, so a 19-digit number is kept digit for digit.
        QCOMPARE(probe.sheet->cells(2, 3).numberFormat(), QStringLiteral("@"));
        QVERIFY(h.click("cmdExitRep_205"));
    }
    // The file keeps that a date was chosen, not the day; reopened, the day proposed is today.
    QCOMPARE(fileBytes(frmRep_205::DefaultsPath()).split('\n').value(7), QByteArray("1\r"));
    frmRep_205 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(w.chkEdenRed->isChecked() && w.optNumTarj[1]->isChecked());
    QVERIFY(w.chkFecDispEdenRed->isChecked());
    // The day is not kept; on reopening, the date proposed is today.
    QCOMPARE(w.dtpFecDispEdenRed->date(), QDate::currentDate());
    QCOMPARE(w.txtSucEdenRed->text(), QStringLiteral("007"));
    // The ticked concept comes back from the file at the same position, still checked.
    QCOMPARE(items(w.lstConcepto).indexOf(kDespensa), 3);
    QCOMPARE(w.lstConcepto->item(3)->checkState(), Qt::Checked);
}

void TestFrmRep205::cardsAndAmountsThatDoNotFit()
{
    VoucherFixture f;
    // The spaces make this card a string with characters that are not digits.
    const int e5 = f.co.addEmployee({.codigo = QStringLiteral("005"), .idTipoPeriodo = 2,
                                     .extra = {{"nombrelargo", "EVA SOTO"}, {"campoextra3", "4189 1430 1212 3434"}}});
    const int e6 = f.co.addEmployee({.codigo = QStringLiteral("006"), .idTipoPeriodo = 2,
                                     .extra = {{"nombrelargo", "FELIX MORA"}, {"campoextra3", "1"}}});
    f.voucher(e5, 2, 4, 100);
    // 10000000.00 has eight integer digits, one more than the seven that the 06 record's amount
    // field holds, as in 0000120.00.
    f.voucher(e6, 2, 4, 10000000);
    f.open();
    frmRep_205 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(addQuincenal(h, w, QStringLiteral("4"), QStringLiteral("4")));
    QVERIFY(h.checkItem("lstConcepto", 3, true));
    QVERIFY(h.click("optNumTarj", 1));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    // Any refused employee stops the whole sheet; all refusals are listed together in one log.
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    const QString text = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(text.contains(QStringLiteral("001  ANA PEREZ:  No. de tarjeta de más de 16 dígitos (4189143012345678901)")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("005  EVA SOTO:  No. de tarjeta con caracteres que no son dígitos")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("006  FELIX MORA:  importe que no cabe en el registro (10000000.00)")),
             qPrintable(text));
    // DORA LUNA's extra field 3 is empty: her amount would be loaded onto no card.
    QVERIFY2(text.contains(QStringLiteral("004  DORA LUNA:  sin No. de tarjeta")), qPrintable(text));
    // 002's card and amount are both valid, so he gets no line in the log.
    QVERIFY(!text.contains(QStringLiteral("BETO")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsEmps")));
    // After a refusal the report button stays visible and enabled, so the run can be tried again.
    QVERIFY(w.cmdDoReport->isVisible() && w.cmdDoReport->isEnabled());
}

// A folder where the defaults file goes: leaving the window says so, in Spanish.
void TestFrmRep205::defaultsThatCannotBeSaved()
{
    VoucherFixture f;
    f.open();
    // A directory at the defaults path makes the write on exit fail.
    QVERIFY(QDir().mkpath(frmRep_205::DefaultsPath()));
    frmRep_205 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.checkItem("lstConcepto", 3, true));
    UiHookScope hooks;
    QVERIFY(h.click("cmdExitRep_205"));
    // The failure is reported once, in a message box when leaving.
    QCOMPARE(hooks.boxes().size(), 1);
    const QString text = hooks.boxes()[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("No se pudieron guardar las opciones en \"Defs_205.Key\":\r\nes una carpeta, no un archivo")),
             qPrintable(text));
}

void TestFrmRep205::nothingToLoadAndRefusedInput()
{
    VoucherFixture f;
    f.open();
    frmRep_205 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Period 2 holds only 003's negative voucher: a sum below zero is nothing to load.
    QVERIFY(addQuincenal(h, w, QStringLiteral("2"), QStringLiteral("2")));
    QVERIFY(h.checkItem("lstConcepto", 3, true));
    {
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(probe.handedOver.isEmpty());
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
                 QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    }
    // A typed period that is not in the list adds no range.
    w.cboPer[0]->setEditText(QStringLiteral("99"));
    // The add button follows the typed end: 99 and x are not periods of the list, 3 is.
    QVERIFY(!w.cmdUpdatePer->isEnabled());
    w.cboPer[0]->setEditText(QStringLiteral("x"));
    QVERIFY(!w.cmdUpdatePer->isEnabled());
    w.cboPer[0]->setEditText(QStringLiteral("3"));
    QVERIFY(w.cmdUpdatePer->isEnabled());
    // Ranges of another exercise are refused.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    // The list already holds a 2025 range, so a 2024 range must be refused.
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    {
        UiHookScope hooks;
        QVERIFY(h.click("cmdUpdatePer"));
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].text, QStringLiteral("NO es Permitido Mezclar Ejercicios (2025 y 2024)"));
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Ejercicio Incorrecto"));
        QCOMPARE(w.lstPers->count(), 1);
    }
    // Removing the range: nothing to run.
    w.lstPers->setCurrentRow(0);
    QVERIFY(h.click("cmdDelPer"));
    QCOMPARE(w.lstPers->count(), 0);
    // With no range left, the report can't run.
    QVERIFY(!w.cmdDoReport->isEnabled());
    // Codes are typed freely; an apostrophe is a character of the code, not of the statement.
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(addQuincenal(h, w, QStringLiteral("4"), QStringLiteral("4")));
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 0));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("0'1")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    QCOMPARE(w.cmdCodInFi[0]->text(), QStringLiteral("0'1"));
    // The code range ends at 002, so of the Qui 4 vouchers only 001's and 002's remain.
    w.cmdCodInFi[1]->setText(QStringLiteral("002"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    // The two header rows, then one record for 001 (350.12) and one for 002 (300.00).
    QCOMPARE(probe.lastRow(), 4);
    QVERIFY(probe.text(3, 1).endsWith(QStringLiteral("0000350.12")));
    QVERIFY(probe.text(4, 1).endsWith(QStringLiteral("0000300.00")));
}

// Two JUAN PEREZ with vouchers in Qui 4, 006 given the lower id: by name, and by period type and
// name, they come in code order (005, then 006), whatever order the server reads them in.
void TestFrmRep205::namesakesInCodeOrder()
{
    VoucherFixture f;
    // An empty card would refuse the whole run; 004 gets a card in extra 3 so that the run
    // produces a sheet.
    f.card(f.e4, "NULL", "'77'");
    // 006 is added first, so it gets the lower id of the two namesakes.
    for (const char *code : {"006", "005"}) {
        const int e = f.co.addEmployee({.codigo = QString::fromLatin1(code), .idTipoPeriodo = 2, .idDepartamento = 1,
                                        .extra = {{"nombrelargo", "JUAN PEREZ"}, {"campoextra3", "5470160099990000"}}});
        f.voucher(e, 2, 4, 10);
    }
    f.open();
    frmRep_205 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(addQuincenal(h, w, QStringLiteral("4"), QStringLiteral("4")));
    QVERIFY(h.checkItem("lstConcepto", 3, true));
    QVERIFY(h.click("optNumTarj", 1));
    QVERIFY(h.click("chkEdenRed"));
    typeInto(h, &w, w.txtNomCiaEdenRed, QStringLiteral("EMPRESA VALES SA"));
    typeInto(h, &w, w.txtSucEdenRed, QStringLiteral("7"));
    typeInto(h, &w, w.txtGruEdenRed, QStringLiteral("12"));
    typeInto(h, &w, w.txtCliEdenRed, QStringLiteral("3"));
    // Orders 2 and 3 are the two that sort by name.
    for (int order : {2, 3}) {
        QVERIFY(h.click("optOrden", order));
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        QStringList codes;
        // Row 1 is the EdenRed header; only the namesakes' codes are collected.
        for (int r = 2; r <= probe.lastRow(); ++r)
            if (const QString code = probe.text(r, 1); code == QLatin1String("005") || code == QLatin1String("006"))
                codes << code;
        QCOMPARE(codes, (QStringList{QStringLiteral("005"), QStringLiteral("006")}));
    }
    QVERIFY(h.click("cmdExitRep_205"));
}

VIRELDO_TEST_MAIN(TestFrmRep205)
#include "tst_frmrep205.moc"
