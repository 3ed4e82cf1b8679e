// The SAP journal-entry window driven by control name on a small company: one
// entry per employee with its contra lines netted, the account modes, the
// receipt UUIDs, the department filter and the account-description catalogue.

#include <QTest>

#include "ClippedControls.h"
#include "JournalFixture.h"
#include "TextFile.h"
#include "UiTestHooks.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_515.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Excel's constants for a bottom edge drawn as a continuous thin line.
constexpr int xlEdgeBottom = 9, xlContinuous = 1, xlThin = 2;
const QString kAmountFormat = QStringLiteral("#,##0.00_ ;[RED](#,##0.00);\\ ");

// Account structure 4-2-2 (JournalFixture): employee part at 5 (2 digits),
// department part at 7 (2 digits).
// Departments 10 Ventas (account 00000010, entity ENT10), 20 Planta (00000020, ENT20).
// Concepts (kind number, mode, account, contra mode, contra, side):
//   P1 Sueldo D 51000000, G 21050000, debit; P2 Bono E 61100000, "g" 21050000, debit;
//   P3 Vales without accounts; O1 IMSS G 62000000, G 21100000, debit;
//   D1 ISR G 21060000, G 21050000, credit "t"; D2 Prestamo S 13000000, no contra, credit "T".
// Period 3: 001 (Ventas, own account 00001200, three stamped receipts and one unstamped)
//             P1 100 P2 50 P3 40 O1 7 D1 15 D2 20;
//           003 (Ventas, no receipt) P1 30 D1 30;
//           002 (Planta, no own account, one receipt) P1 200 P2 10 P3 12.50.
struct SapCompany : JournalFixture
{
    int e1 = 0, e2 = 0, e3 = 0;

    int sapConcept(char kind, int number, const char *name, const char *mode, const char *account, const char *contraMode,
                const char *contra, const char *side)
    {
        return co.addConcept({.tipo = kind, .numero = number, .descripcion = QString::fromUtf8(name),
                              .extra = {{"cuentacw", QString::fromUtf8(account)}, {"contracuentacw", QString::fromUtf8(contra)},
                                        {"contabcuentacw", QString::fromUtf8(mode)},
                                        {"contabcontracuentacw", QString::fromUtf8(contraMode)},
                                        {"tipomovtocw", QString::fromUtf8(side)}}});
    }

    SapCompany()
    {
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Ventas"),
                          .extra = {{"cuentacw", "00000010"}, {"beneficiario", "ENT10"}}});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Planta"),
                          .extra = {{"cuentacw", "00000020"}, {"beneficiario", "ENT20"}}});
        const int p1 = sapConcept('P', 1, "Sueldo", "D", "51000000", "G", "21050000", "C");
        const int p2 = sapConcept('P', 2, "Bono", "E", "61100000", "g", "21050000", "");
        const int p3 = sapConcept('P', 3, "Vales", "G", "", "G", "", "C");
        const int o1 = sapConcept('O', 1, "IMSS Patronal", "G", "62000000", "G", "21100000", "C");
        const int d1 = sapConcept('D', 1, "ISR", "G", "21060000", "G", "21050000", "t");
        const int d2 = sapConcept('D', 2, "Prestamo", "S", "13000000", "", "", "T");
        e1 = co.addEmployee({.codigo = QStringLiteral("001"), .fechaNacimiento = QDate(1990, 5, 17), .idDepartamento = 1,
                             .extra = {{"cuentacw", "00001200"}, {"curpi", "RUMA"}, {"curpf", "HJCLRN09"}}});
        e2 = co.addEmployee({.codigo = QStringLiteral("002"), .fechaNacimiento = QDate(1985, 11, 2), .idDepartamento = 2,
                             .extra = {{"cuentacw", ""}, {"curpi", "GOPE"}, {"curpf", "MDFRRS01"}}});
        e3 = co.addEmployee({.codigo = QStringLiteral("003"), .fechaNacimiento = QDate(2001, 1, 9), .idDepartamento = 1,
                             .extra = {{"curpi", "LOTA"}, {"curpf", "HJCMRA05"}}});
        const int period = co.periodId(1, 2025, 3);
        auto mov = [&](int emp, int conceptId, double amount) {
            co.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = conceptId, .importeTotal = amount});
        };
        mov(e1, p1, 100), mov(e1, p2, 50), mov(e1, p3, 40), mov(e1, o1, 7), mov(e1, d1, 15), mov(e1, d2, 20);
        mov(e3, p1, 30), mov(e3, d1, 30);
        mov(e2, p1, 200), mov(e2, p2, 10), mov(e2, p3, 12.5);
        auto receipt = [&](int emp, QVariant kind, int state, const char *uuid) {
            co.insert(QStringLiteral("nom10043"), {{"IdEmpleado", emp}, {"IdPeriodo", period}, {"TipoDocumento", kind},
                                                   {"Estado", state}, {"UUID", QString::fromLatin1(uuid)}});
        };
        receipt(e1, 0, 3, "UA");
        receipt(e1, 1, 1, "NOT-STAMPED");
        receipt(e1, QVariant(), 3, "UB");
        receipt(e1, 9, 3, "UC");
        receipt(e2, 3, 3, "U-2");
    }

    // The catalogue file next to the program, as a hand edit may leave it.
    void catalogue(const QStringList &lines)
    {
        QVERIFY(files::writeLines(QDir(dir.path()).filePath(QStringLiteral("Defs_515_Ctas.Key")), lines));
    }
};

QString cells(const WorkbookProbe &p, int r, int from, int to)
{
    QStringList t;
    for (int c = from; c <= to; ++c)
        t << p.text(r, c);
    return t.join(QLatin1Char('|'));
}

} // namespace

class TestFrmRep515 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entrySheet();
    void departmentFilter();
    void catalogueEditor();
    void nothingToPost();
    void accountListedTwiceIsRefused();
};

void TestFrmRep515::entrySheet()
{
    SapCompany f;
    // An apostrophe travels as text; a line
    // without a blank and an empty line are no trouble.
    f.catalogue({QStringLiteral("51000010 SUELDOS VENTAS"), QStringLiteral("21050000 NOMINA O'BRIEN"), QStringLiteral("99999999"),
                  QString()});
    f.open();
    frmRep_515 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.fraRep->title(), QStringLiteral(" Póliza SAP ORVAN "));
    QVERIFY(h.control(QStringLiteral("cmdExitRep_515")));
    QCOMPARE(w.cmdDoReport->text(), QStringLiteral("Generar Póliza"));
    QCOMPARE(w.cboDepto->currentIndex(), 0);
    QCOMPARE(w.lstCtas->count(), 4);
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    QDate start, end;
    {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT fechainicio,fechafin FROM nom10002 WHERE idtipoperiodo=1 AND ejercicio=2025 AND numeroperiodo=3"));
        start = rs.Fields(0).toDate();
        end = rs.Fields(1).toDate();
    }
    const QString info = w.cboTipPer->currentText().left(3) + QStringLiteral(" 3  ") + start.toString(QStringLiteral("yyyy/MM/dd"))
                         + QStringLiteral(" a ") + end.toString(QStringLiteral("yyyy/MM/dd"));
    QCOMPARE(h.text(QStringLiteral("lblInfoPer")), info);
    QVERIFY_NOTHING_CLIPPED(&w);

    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QString(info).replace(QLatin1Char('/'), QLatin1Char('-')).left(31).trimmed());
    QCOMPARE(probe.titles(1).join(QLatin1Char('|')),
             QStringLiteral("Cuenta de mayor/Código SN|Cuenta asociada|Débito|Crédito|Débito (MS)|Crédito (MS)|Comentarios|Referencia 1|"
                            "Fe.venc.|Fecha contab.|Fecha documento|RFC|UUID|NEGOCIO|CANAL|ENTIDAD|ICP|COMPAÑIA"));
    const double widths[18] = {12, 12, 12, 12, 12, 12, 26, 8, 10, 10, 10, 22, 34, 10, 10, 10, 4, 10};
    for (int c = 1; c <= 18; ++c) {
        QCOMPARE(probe.sheet->cells(1, c).columnWidth(), widths[c - 1]);
        const bool amount = c >= 3 && c <= 6;
        QCOMPARE(probe.sheet->cells(5, c).numberFormat(), amount ? kAmountFormat : QStringLiteral("@"));
    }

    // Account, account, debit, credit, -, -, description: per employee the concept
    // lines (P, O, D by number), then one line per contra account with its net.
    const QStringList expected = {
        // 001: D completes the department digits (7-8), E the employee digits (5-6)
        "51000010|51000010|100||||SUELDOS VENTAS", "61101200|61101200|50||||Bono", "62000000|62000000|7||||IMSS Patronal",
        "21060000|21060000||15|||ISR", "13000000|13000000||20|||Prestamo",
        "21050000|21050000||135|||NOMINA O'BRIEN", "21100000|21100000||7|||Sueldos por Pagar", "||20||||Sueldos por Pagar",
        // 003: the contra account nets to zero: no contra line
        "51000010|51000010|30||||SUELDOS VENTAS", "21060000|21060000||30|||ISR",
        // 002: no own account, so the E account stays as read
        "51000020|51000020|200||||Sueldo", "61100000|61100000|10||||Bono", "21050000|21050000||210|||NOMINA O'BRIEN"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(cells(probe, 2 + i, 1, 7), expected[i]);
    QCOMPARE(probe.lastRow(), 1 + int(expected.size()));

    // The comments of column 7: the concept, or the concepts that fed a contra account.
    QCOMPARE(probe.comment(2, 7), QStringLiteral("P1"));
    QCOMPARE(probe.comment(6, 7), QStringLiteral("D2"));
    QCOMPARE(probe.comment(7, 7), QStringLiteral("P1,P2,D1"));
    QCOMPARE(probe.comment(9, 7), QStringLiteral("D2"));
    QCOMPARE(probe.comment(14, 7), QStringLiteral("P1,P2"));

    // The shared columns: the end date, the CURP parts around the birth date, the UUIDs, the entity.
    const QString date = end.toString(QStringLiteral("dd/MM/yyyy"));
    for (int r = 2; r <= 9; ++r) {
        QCOMPARE(cells(probe, r, 8, 18), QStringLiteral("Nomina|%1|%1|%1|RUMA-900517-HJCLRN09||AN000000|AN0000|ENT10||").arg(date));
        // three stamped receipts: no value, the list as a comment, in receipt order
        // (a comment keeps its line breaks as bare line feeds in the workbook)
        QCOMPARE(probe.comment(r, 13), QStringLiteral("Pago Normal  UA\n???  UB\n???  UC\n"));
    }
    QCOMPARE(cells(probe, 10, 12, 13), QStringLiteral("LOTA-010109-HJCMRA05|"));
    QCOMPARE(probe.comment(10, 13), QString());
    for (int r = 12; r <= 14; ++r)
        QCOMPARE(cells(probe, r, 12, 16), QStringLiteral("GOPE-851102-MDFRRS01|U-2|AN000000|AN0000|ENT20"));

    // Orange lines carry their reasons; a thin bottom border closes each employee's block.
    QCOMPARE(probe.shade(6, 1), 45);
    QCOMPARE(probe.comment(6, 1), QStringLiteral("'Cta Concep' NO Permitido por 'Segmento de Negocio'"));
    QCOMPARE(probe.shade(13, 1), 45);
    QCOMPARE(probe.comment(13, 1), QStringLiteral("NO hay 'Cuenta' Emp Definida"));
    for (int r : {2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14})
        QVERIFY2(probe.shade(r, 1) != 45, qPrintable(QString::number(r)));
    for (int r = 2; r <= 14; ++r) {
        const bool closes = r == 9 || r == 11 || r == 14;
        for (int c : {1, 18}) {
            XlBorder b = probe.sheet->cells(r, c).borders(xlEdgeBottom);
            QCOMPARE(b.lineStyle() == xlContinuous && b.weight() == xlThin, closes);
        }
    }

    // Balanced, two orange lines, and the two Vales movements that have no account at
    // all: counted, then named with their count and amount (40 + 12.50).
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].title.trimmed(), QStringLiteral("Póliza Con Errores"));
    const QString message = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(message.contains(QStringLiteral("(2) Movs NARANJA")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("2 Movs del Periodo sin Línea\n       P 3 Vales (2):  52.50")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("Diferencia")), qPrintable(message));
}

void TestFrmRep515::departmentFilter()
{
    SapCompany f;
    f.open();
    frmRep_515 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    QVERIFY(h.selectIndex(QStringLiteral("cboDepto"), w.cboDepto->findText(QStringLiteral("Planta"), Qt::MatchContains)));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.lastRow(), 4);
    for (int r = 2; r <= 4; ++r)
        QCOMPARE(probe.text(r, 16), QStringLiteral("ENT20"));
}

void TestFrmRep515::catalogueEditor()
{
    SapCompany f;
    f.catalogue({QStringLiteral("A1 PRIMERA"), QStringLiteral("B2 SEGUNDA")});
    f.open();
    const QString path = QDir(f.dir.path()).filePath(QStringLiteral("Defs_515_Ctas.Key"));
    {
        frmRep_515 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(!w.cmdUpdCta->isEnabled());
        QVERIFY(!w.cmdDelCta->isEnabled());
        // Typed code and description are upper-cased; quotes never get into a description.
        QVERIFY(h.type(QStringLiteral("txtCtaCod"), QStringLiteral("b2")));
        QVERIFY(h.type(QStringLiteral("txtCtaDsc"), QStringLiteral("o'neil \"x\"")));
        QCOMPARE(h.text(QStringLiteral("txtCtaCod")), QStringLiteral("B2"));
        QCOMPARE(h.text(QStringLiteral("txtCtaDsc")), QStringLiteral("ONEIL X"));
        QVERIFY(h.click(QStringLiteral("cmdUpdCta")));
        QVERIFY(h.type(QStringLiteral("txtCtaCod"), QStringLiteral("c3")));
        QVERIFY(h.type(QStringLiteral("txtCtaDsc"), QStringLiteral("tercera")));
        QVERIFY(h.click(QStringLiteral("cmdUpdCta")));
        QCOMPARE(h.text(QStringLiteral("txtCtaCod")), QString());
        w.lstCtas->setCurrentRow(0);
        QVERIFY(w.cmdDelCta->isEnabled());
        QVERIFY(h.click(QStringLiteral("cmdDelCta")));
        QVERIFY(h.click(QStringLiteral("cmdExitRep_515")));
    }
    // Replaced in place, appended at the end, the first one removed.
    const files::ReadResult read = files::readLines(path);
    QVERIFY(read.ok);
    QCOMPARE(read.lines, (QStringList{QStringLiteral("B2 ONEIL X"), QStringLiteral("C3 TERCERA")}));
}

void TestFrmRep515::nothingToPost()
{
    SapCompany f;
    f.open();
    frmRep_515 w;
    QString message;
    runWithoutEntry(w, QStringLiteral("4"), message);
    QVERIFY(message.contains(QStringLiteral("NO Hay Movimientos")));
}

// The catalogue gives account 51000010 two descriptions (the look-up compares codes without
// regard to case, so "cta-a" is "CTA-A" too): the entry could show either, so none is made and
// the clerk is told which lines clash. A code listed twice with one description is no clash.
void TestFrmRep515::accountListedTwiceIsRefused()
{
    SapCompany f;
    f.catalogue({QStringLiteral("51000010 SUELDOS VENTAS"), QStringLiteral("21050000 NOMINA"), QStringLiteral("21050000 NOMINA"),
                 QStringLiteral("CTA-A uno"), QStringLiteral("51000010 SUELDOS TIENDA"), QStringLiteral("cta-a dos")});
    f.open();
    frmRep_515 w;
    QString message;
    runWithoutEntry(w, QStringLiteral("3"), message);
    QVERIFY2(message.contains(QStringLiteral("Cuentas repetidas con otra descripción")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("51000010 SUELDOS VENTAS")) && message.contains(QStringLiteral("51000010 SUELDOS TIENDA")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("CTA-A uno")) && message.contains(QStringLiteral("cta-a dos")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("21050000")), qPrintable(message));
}

VIRELDO_TEST_MAIN(TestFrmRep515)
#include "tst_frmrep515.moc"
