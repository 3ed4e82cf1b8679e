// The payroll register window driven by control name on a small company: its layout
// editor, the register it hands over, and the refusals.

#include <QTest>

#include "CoreFixture.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "PeriodProbe.h"
#include "RegisterFixture.h"
#include "TextFile.h"
#include "PeriodTestHelpers.h"
#include "WindowHarness.h"
#include "frmRep_207.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {


QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList storedRows()
{
    QStringList rows;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT NumRep,DscRepColum,NumColum,TipoConcep,CadeConceps FROM qzt.ReportesLR ORDER BY NumRep,TipoConcep,NumColum"));
    for (; !rs.Eof(); rs.MoveNext())
        rows << QStringList({rs.Fields(0).text(), rs.Fields(1).text(), rs.Fields(2).text(), rs.Fields(3).text(), rs.Fields(4).text()})
                    .join(QLatin1Char('|'));
    return rows;
}

} // namespace

class TestFrmRep207 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registerOfAClosedPeriod();
    void otherOrdersAndRanges();
    void abortAfterTheFirstEmployee();
    void layoutEditor();
    void duplicateConceptsAndConceptLimit();
    void nothingFoundAndTypedValues();
    void defaultsFile();
    void namesakesInCodeOrder();
    void departmentsSharingANumber();
};

void TestFrmRep207::registerOfAClosedPeriod()
{
    RegisterFixture f;
    f.open();
    const QString logo = QDir(f.dir.path()).filePath(QStringLiteral("Logo.jpg"));
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(logo, "JPG"));
    QVERIFY(files::writeLines(QDir(gAppPath).filePath(QStringLiteral("Defs_207.Key")),
                              {logo, QStringLiteral("ana"), QString(), QStringLiteral("Luis")}));
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The defaults: the second period type, closed periods of its exercise with the one
    // before the working period chosen, all departments, order by department.
    QCOMPARE(w.cboTipPer->currentText(), QStringLiteral("Quincenal"));
    QVERIFY(w.optVigHis[1]->isChecked());
    QCOMPARE(w.cboYear->currentText(), QStringLiteral("2025"));
    QCOMPARE(w.cboPer->currentText(), QStringLiteral("4"));
    QVERIFY(w.optOrden[2]->isChecked());
    QVERIFY(w.fraCEN->isHidden());
    QCOMPARE(w.txtERA[0]->text(), QStringLiteral("ANA"));
    QVERIFY(w.imgLogoJPG[0]->isVisible());
    QVERIFY(!w.imgLogoJPG[1]->isVisible());
    QVERIFY(w.cmdShowLogoJPG->isEnabled());
    QDate start, end;
    GetPeriodDates(2, 4, 4, start, end, 2025);
    QCOMPARE(w.lblInfoPer->text(), QStringLiteral("Qui  4  (") + start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("  a  ")
                                       + end.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')'));
    // No layout chosen: no run.
    QVERIFY(w.fraColumnas->isHidden());
    QVERIFY(!w.cmdDoReport->isEnabled());
    QCOMPARE(items(w.lstRepsLR), QStringList({QStringLiteral("0001  NOMINA")}));
    clickItem(w.lstRepsLR, 0);
    QCOMPARE(w.lblRepLRSel->text(), QStringLiteral("0001  NOMINA"));
    QVERIFY(w.fraColumnas->isVisible());
    QCOMPARE(items(w.lstColumnas), QStringList({QStringLiteral("001  P  Sueldo"), QStringLiteral("001  D  ISR")}));
    QCOMPARE(w.lblColumnas->text(), QStringLiteral("Columnas <2>"));
    QVERIFY(w.cmdDoReport->isEnabled());

    UiHookScope hooks;
    PeriodProbe probe;
    // The note as written (a saved note reads back with its CR LF as LF).
    QString note;
    XlHandOver::setOpener([&](const QString &path, XlWorkbook &book) {
        probe.handedOver << path;
        if (const auto c = book.worksheet(1)->cells(9, 9).comment())
            note = c->text();
    });
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(note, QStringLiteral("Netos Diferentes\r\n\r\nCalc: 30.00\r\n\r\nPag: 130.00"));
    QCOMPARE(probe.sheet->name(), QStringLiteral("0001  NOMINA"));
    QCOMPARE(probe.text(1, 1), QStringLiteral("Empresa Periodo SA"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Lista de Raya (0001  NOMINA)  [Ord: Depto-Cod]"));
    QCOMPARE(probe.text(3, 1), w.lblInfoPer->text());
    // m = 1 slot: A Cod, B Nombre, C marker, D DT, E SD, F the slot, G Otras, H Total, I NETO, J Firma.
    QCOMPARE(probe.row(4, 10), QStringLiteral("Cod|Nombre||DT|SD|Sueldo|Otras Per|Total Per||"));
    QCOMPARE(probe.row(5, 10), QStringLiteral("|R.F.C.          I.M.S.S.||Faltas||ISR|Otras Ded|Total Ded|NETO|Firma"));
    QCOMPARE(probe.comment(4, 6), QStringLiteral("Conceps: 1"));
    QCOMPARE(probe.comment(5, 6), QStringLiteral("Conceps: 1"));
    QVERIFY(probe.sheet->cells(1, 3).entireColumn().hidden());
    QCOMPARE(probe.sheet->freezeRow(), 7);
    QCOMPARE(probe.sheet->freezeCol(), 3);
    {
        // The logo, stretched over A1:C2 (our reader does not read pictures back).
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QStringLiteral("import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                                                      "print([n for n in z.namelist() if n.startswith('xl/media/')]); "
                                                      "print(z.read('xl/drawings/drawing1.xml').decode())"),
                 probe.handedOver[0]});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("xl/media/image1.jpeg")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("<xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row>")),
                 qPrintable(out));
        // Stretched with its aspect ratio unlocked, as the clerk would find it in Excel.
        QVERIFY2(out.contains(QStringLiteral("<a:picLocks")) && !out.contains(QStringLiteral("noChangeAspect")), qPrintable(out));
    }

    sql::Recordset ana = gCnn.OpenRecordset(QStringLiteral(
        "SELECT rfc,homoclave,numerosegurosocial,fechanacimiento FROM dbo.nom10001 WHERE codigoempleado='001'"));
    const QString anaLine = ana.Fields(0).text().trimmed() + ana.Fields(3).toDateTime().date().toString(QStringLiteral("yyMMdd"))
                            + ana.Fields(1).text() + QString(10, u' ') + ana.Fields(2).text();
    // Department 10: ANA, 12 + 2 days, 1 absence, salary 412.345 rounded to 412.34 (half to even
    // of 412.345 gives 412.34); Sueldo 50 and ISR 20 of period 4, net 30 against 130 paid.
    const QStringList expected = {
        QStringLiteral("10|Administración|||||||"),
        QStringLiteral("001|ANA PEREZ|p|14|412.34|50|0|=SUM(F8:G8)>50|"),
        QStringLiteral("|") + anaLine + QStringLiteral("|d|1||20|0|=SUM(F9:G9)>20|=H8-H9>30"),
        QStringLiteral("|          Total 10_Administración|p.|||=SUMIF(C8:C9,\"p\",F8:F9)>50|=SUMIF(C8:C9,\"p\",G8:G9)>0|=SUM(F11:G11)>50|"),
        QStringLiteral("||d.|||=SUMIF(C8:C9,\"d\",F8:F9)>20|=SUMIF(C8:C9,\"d\",G8:G9)>0|=SUM(F12:G12)>20|=H11-H12>30"),
        QStringLiteral("20|Producción|||||||"),
        QStringLiteral("002|BETO RUIZ|p|15|300|200|0|=SUM(F15:G15)>200|"),
    };
    QStringList rows;
    for (int r : {7, 8, 9, 11, 12, 14, 15})
        rows << probe.row(r, 9);
    QCOMPARE(rows, expected);
    QCOMPARE(probe.comment(9, 9), QStringLiteral("Netos Diferentes\n\nCalc: 30.00\n\nPag: 130.00"));
    QCOMPARE(probe.shade(9, 9), 40);
    QCOMPARE(probe.comment(16, 9), QString());   // 200 computed, 200 paid
    // CARLA has a net movement but no data for the period: she is not listed.
    QCOMPARE(probe.text(17, 1) + probe.text(18, 2), QStringLiteral("          Total 20_Producción"));
    // The grand total adds the subtotal rows only.
    QCOMPARE(probe.formula(21, 6), QStringLiteral("=SUMIF(C7:C19,C21,F7:F19)"));
    QCOMPARE(probe.text(21, 2), QStringLiteral("          Total Global"));
    QCOMPARE(probe.text(21, 6), QStringLiteral("250"));
    QCOMPARE(probe.text(22, 6), QStringLiteral("20"));
    QCOMPARE(probe.text(22, 9), QStringLiteral("230"));
    QCOMPARE(probe.shade(21, 2), 15);
    QCOMPARE(probe.shade(18, 2), probe.shade(17, 9));   // subtotals are not shaded
    QCOMPARE(probe.text(25, 1), QStringLiteral("     Elaboró: ANA") + QString(12, u' ') + QStringLiteral("Revisó: ")
                                    + QString(12, u' ') + QStringLiteral("Autorizó: LUIS"));
    QCOMPARE(probe.lastRow(), 25);
    for (const char *table : {"#Temp_EmpsRango", "#Temp_Emps00", "#Temp_Movs", "#Temp_Emps"})
        QVERIFY(CoreFixture::tableGone(QString::fromLatin1(table)));
}

void TestFrmRep207::otherOrdersAndRanges()
{
    RegisterFixture f;
    f.co.insert(QStringLiteral("nom10034"), {{"idempleado", f.e4}, {"idtipoperiodo", 2}, {"cidperiodo", f.co.periodId(2, 2025, 4)},
                                             {"iddepartamento", 1}});
    f.co.addMovement({.idEmpleado = f.e4, .idPeriodo = f.co.periodId(2, 2025, 4), .idConcepto = f.extra, .importeTotal = 15});
    f.open();
    gCnn.Execute(QStringLiteral("UPDATE dbo.nom10001 SET ccampoextranumerico2=7 WHERE codigoempleado='002'"));
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    clickItem(w.lstRepsLR, 0);
    struct Case
    {
        int order;
        QString title;
        QStringList codes;   // column A of the employees' first rows
        QString total;       // the last totals block's label
    };
    // Order by code: one total over the employee rows. DORA's overtime (P2) is in no
    // column of the layout: it goes to "Otras Per".
    QVERIFY(h.click("optOrden", 0));
    {
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.text(2, 1), QStringLiteral("Lista de Raya (0001  NOMINA)  [Ord: Código]"));
        QCOMPARE(probe.row(7, 7), QStringLiteral("001|ANA PEREZ|p|14|412.34|50|0"));
        QCOMPARE(probe.text(10, 1), QStringLiteral("002"));
        QCOMPARE(probe.row(13, 7), QStringLiteral("004|DORA LUNA|p|0|0|0|15"));
        QCOMPARE(probe.formula(16, 7), QStringLiteral("=SUMIF(C7:C14,\"p\",G7:G14)"));
        QCOMPARE(probe.text(16, 7), QStringLiteral("15"));
    }
    // Order by extra field 2 with the range 5-9: only BETO, titled with the field's name.
    QVERIFY(h.click("optOrden", 4));
    QVERIFY(w.fraCEN->isVisible());
    w.cboCENNum->setCurrentIndex(1);
    QVERIFY(h.click("chkRangoCEN"));
    // A bound takes six characters, as the field's values have.
    QVERIFY(h.click("cmdCENInFi", 1));
    QVERIFY(h.type("txtCENInFi", QStringLiteral("1234567")));
    QCOMPARE(w.txtCENInFi->text(), QStringLiteral("123456"));
    QVERIFY(h.key(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(h.type("txtCENInFi", QStringLiteral("9")));
    QVERIFY(h.key(Qt::Key_Return));
    QVERIFY(h.click("cmdCENInFi", 0));
    QVERIFY(h.type("txtCENInFi", QStringLiteral("5")));
    QVERIFY(h.key(Qt::Key_Return));
    QCOMPARE(w.cmdCENInFi[0]->text() + QLatin1Char('-') + w.cmdCENInFi[1]->text(), QStringLiteral("5-9"));
    {
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.text(2, 1), QStringLiteral("Lista de Raya (0001  NOMINA)  [Ord: ") + w.lblCENDsc->text().trimmed()
                                       + QStringLiteral(": 5-9]"));
        QCOMPARE(probe.text(7, 1), QStringLiteral("002"));
        QCOMPARE(probe.text(10, 2), QStringLiteral("          Total Global"));
    }
    // Department order with one department: its subtotal and no grand total; codes typed with an apostrophe.
    QVERIFY(h.click("optOrden", 3));
    typeInto(h, &w, w.cboDep[1], QStringLiteral("10"));
    QCOMPARE(w.cboDep[1]->currentText(), QStringLiteral("10"));
    QVERIFY(h.click("chkRangoEmps"));
    w.cmdCodInFi[0]->setText(QStringLiteral("0'0"));
    {
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.text(2, 1), QStringLiteral("Lista de Raya (0001  NOMINA)  [Ord: Depto-Alfab] (Dptos: 10 al 10)  [Emps: 0'0 - ]"));
        QCOMPARE(probe.text(8, 1) + probe.text(11, 1), QStringLiteral("001004"));
        QCOMPARE(probe.text(14, 2), QStringLiteral("          Total 10_Administración"));
        QCOMPARE(probe.lastRow(), 15);
    }
}

// The abort asked while the first employee's progress shows: the total covers the rows
// written and the sheet is marked below it.
void TestFrmRep207::abortAfterTheFirstEmployee()
{
    RegisterFixture f;
    f.open();
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    clickItem(w.lstRepsLR, 0);
    QVERIFY(h.click("optOrden", 0));
    connect(w.prgDoingReport, &QProgressBar::valueChanged, &w, [](int value) {
        if (value > 0)
            gAbort = true;
    });
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.text(7, 1), QStringLiteral("001"));
    QCOMPARE(probe.text(10, 2), QStringLiteral("          Total Global"));
    QCOMPARE(probe.formula(10, 6), QStringLiteral("=SUMIF(C7:C8,\"p\",F7:F8)"));
    QCOMPARE(probe.text(14, 2), QStringLiteral("....Reporte ABORTADO...."));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(w.cmdDoReport->isVisible());
}

void TestFrmRep207::layoutEditor()
{
    RegisterFixture f;
    f.layout(2, 0, "", QStringLiteral("DOS"), QString());
    f.layout(4, 0, "", QStringLiteral("CUATRO"), QString());
    f.open();
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(!w.cmdUpdateRepLR->isEnabled());
    QVERIFY(!w.cmdDelRepLR->isEnabled());
    QVERIFY(w.optPD[0]->isChecked());   // a new column is a perception unless chosen otherwise
    // A new layout takes the smallest free number; a-z are typed as capitals; the apostrophe is stored.
    QVERIFY(h.type("txtDscRepLR", QStringLiteral("nómina d'ana")));
    QCOMPARE(w.txtDscRepLR->text(), QStringLiteral("NóMINA D'ANA"));
    QVERIFY(h.click("cmdUpdateRepLR"));
    QCOMPARE(items(w.lstRepsLR), QStringList({"0001  NOMINA", "0002  DOS", "0003  NóMINA D'ANA", "0004  CUATRO"}));
    clickItem(w.lstRepsLR, 2);
    QCOMPARE(w.lblRepLRSel->text(), QStringLiteral("0003  NóMINA D'ANA"));
    QVERIFY(!w.cmdDoReport->isEnabled());   // no column yet
    // Columns: a deduction first goes after the perceptions; numbers per type.
    QVERIFY(h.click("optPD", 1));
    QVERIFY(h.type("txtDscColumna", QStringLiteral("Impuesto")));
    QVERIFY(h.click("cmdUpdateColumna"));
    QVERIFY(h.click("optPD", 0));
    QVERIFY(h.type("txtDscColumna", QStringLiteral("*")));
    QVERIFY(h.click("cmdUpdateColumna"));
    QCOMPARE(items(w.lstColumnas), QStringList({"001  P  *", "001  D  Impuesto"}));
    QCOMPARE(w.lblColumnas->text(), QStringLiteral("Columnas <2>"));
    QVERIFY(w.cmdDoReport->isEnabled());
    // Choosing the perception column shows its check list; clicks on items check them
    // in the order clicked; the list losing the focus stores them.
    w.lstColumnas->setFocus();
    w.lstColumnas->setCurrentRow(0);
    WindowHarness::pump();
    QVERIFY(w.lstPD[0]->isVisible());
    QVERIFY(!w.lstPD[1]->isVisible());
    QCOMPARE(items(w.lstPD[0]), QStringList({"1    Sueldo", "2    Horas extra"}));
    clickItem(w.lstPD[0], 1);
    clickItem(w.lstPD[0], 0);
    QCOMPARE(w.lblNumConceps->text(), QStringLiteral("2,1"));
    QCOMPARE(w.lblPD[0]->text(), QStringLiteral("Percepciones <2>"));
    clickItem(w.lstPD[0], 1);   // unchecked again
    clickItem(w.lstPD[0], 1);
    QCOMPARE(w.lblNumConceps->text(), QStringLiteral("1,2"));
    QVERIFY(h.focus("txtDscRepLR"));
    QVERIFY(storedRows().contains(QStringLiteral("3|*|1|P|0001\\0002\\")));
    // Renaming the chosen layout: its label follows, since it is printed on the sheet.
    clickItem(w.lstRepsLR, 2, true);
    QCOMPARE(w.txtNumRepLR->text(), QStringLiteral("0003"));
    QCOMPARE(w.txtDscRepLR->text(), QStringLiteral("NóMINA D'ANA"));
    w.txtDscRepLR->setText(QStringLiteral("RAYA"));
    QVERIFY(h.click("cmdUpdateRepLR"));
    QCOMPARE(w.lblRepLRSel->text(), QStringLiteral("0003  RAYA"));
    QVERIFY(storedRows().contains(QStringLiteral("3|RAYA|0||")));
    // Renaming a column keeps its type; both options show again afterwards.
    clickItem(w.lstColumnas, 1);
    clickItem(w.lstColumnas, 1, true);
    QVERIFY(w.optPD[1]->isChecked());
    QVERIFY(!w.optPD[0]->isVisible());
    QVERIFY(!w.optPD[1]->isEnabled());
    w.txtDscColumna->setText(QStringLiteral("ISR"));
    QVERIFY(h.click("cmdUpdateColumna"));
    QVERIFY(w.optPD[0]->isVisible() && w.optPD[0]->isEnabled());
    QCOMPARE(items(w.lstColumnas), QStringList({"001  P  *", "001  D  ISR"}));
    // Deleting asks first: No keeps the column, Yes removes it.
    UiHookScope hooks;
    w.lstColumnas->setFocus();
    w.lstColumnas->setCurrentRow(1);
    hooks.answerNextBox(vbNo);
    QVERIFY(h.click("cmdDelColumna"));
    QCOMPARE(w.lstColumnas->count(), 2);
    w.lstColumnas->setCurrentRow(1);
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDelColumna"));
    QCOMPARE(items(w.lstColumnas), QStringList({"001  P  *"}));
    // Deleting the layout takes its columns; nothing stays chosen and the run is off.
    clickItem(w.lstRepsLR, 2);
    hooks.answerNextBox(vbYes);
    QVERIFY(h.click("cmdDelRepLR"));
    QCOMPARE(items(w.lstRepsLR), QStringList({"0001  NOMINA", "0002  DOS", "0004  CUATRO"}));
    QVERIFY(w.fraColumnas->isHidden());
    QVERIFY(!w.cmdDoReport->isEnabled());
    for (const QString &row : storedRows())
        QVERIFY2(!row.startsWith(QLatin1String("3|")), qPrintable(row));
    QCOMPARE(hooks.boxes().size(), 3);
}

void TestFrmRep207::duplicateConceptsAndConceptLimit()
{
    RegisterFixture f;
    f.layout(1, 2, "P", QStringLiteral("Otra vez"), QStringLiteral("0002\\0001\\"));
    for (int n = 3; n <= 62; ++n)
        f.co.addConcept({.tipo = 'P', .numero = n, .descripcion = QStringLiteral("Percepción %1").arg(n)});
    f.open();
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    clickItem(w.lstRepsLR, 0);
    // A concept in two perception columns stops the run, also after an earlier abort.
    gAbort = true;
    {
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(probe.handedOver.isEmpty());
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(gBitacoTitle, QStringLiteral("Concepto DUPLICADO"));
        QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QStringLiteral("Concepto 0001 está en Columnas:")));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_EmpsRango")));
    }
    // A column takes at most 60 concepts (what CadeConceps holds): the 61st is refused.
    w.lstColumnas->setFocus();
    w.lstColumnas->setCurrentRow(1);
    WindowHarness::pump();
    QCOMPARE(w.lblColumnaSel->text(), QStringLiteral("002  P  Otra vez"));
    QCOMPARE(w.lblNumConceps->text(), QStringLiteral("1,2"));
    w.lstPD[0]->setFocus();
    for (int i = 2; i < 60; ++i)
        QVERIFY(h.checkItem("lstPD", i, true, 0));
    QCOMPARE(w.lblPD[0]->text(), QStringLiteral("Percepciones <60>"));
    UiHookScope hooks;
    QVERIFY(h.checkItem("lstPD", 60, true, 0));
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(hooks.boxes()[0].text.contains(QStringLiteral("60")));
    QCOMPARE(w.lstPD[0]->item(60)->checkState(), Qt::Unchecked);
    QCOMPARE(w.lblPD[0]->text(), QStringLiteral("Percepciones <60>"));
    QApplication::setActiveWindow(&w);
    QVERIFY(h.focus("txtDscRepLR"));
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT CadeConceps FROM qzt.ReportesLR WHERE NumRep=1 And NumColum=2"));
    QCOMPARE(rs.Fields(0).text().size(), 300);
}

void TestFrmRep207::nothingFoundAndTypedValues()
{
    RegisterFixture f;
    f.open();
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    clickItem(w.lstRepsLR, 0);
    // Typed periods: leading zeros pass; a number not listed is refused with the list's range.
    typeInto(h, &w, w.cboPer, QStringLiteral("003"));
    QCOMPARE(w.cboPer->currentText(), QStringLiteral("3"));
    {
        UiHookScope hooks;
        typeInto(h, &w, w.cboPer, QStringLiteral("99"));
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
        QCOMPARE(hooks.boxes()[0].text, QStringLiteral("Periodo  99  es Inválido. Rango: (1 - 24)"));
        hooks.reset();
        typeInto(h, &w, w.cboPer, QString());
        QCOMPARE(hooks.boxes().size(), 1);
        w.cboPer->setEditText(QStringLiteral("4"));
        QVERIFY(h.key(Qt::Key_Tab));
    }
    // The working period (current table) of the fortnightly type: ANA has a movement
    // there but no data for that period, so nothing is listed.
    QVERIFY(h.click("optVigHis", 0));
    QCOMPARE(w.cboPer->currentText(), QStringLiteral("5"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Movs")));
    QVERIFY(w.cmdDoReport->isVisible());
}

void TestFrmRep207::defaultsFile()
{
    RegisterFixture f;
    f.open();
    const QString path = QDir(gAppPath).filePath(QStringLiteral("Defs_207.Key"));
    struct Case
    {
        QStringList lines;
        QString logo, first, second;
        bool rewritten;   // on leaving without touching anything
    };
    const Case cases[] = {
        // A missing file is created with four empty lines and stays so.
        {{}, QString(), QString(), QString(), false},
        // Two lines: the logo and the first signer (in capitals); a fifth line is ignored.
        {{QStringLiteral(" /Tmp/Logo.JPG "), QStringLiteral("ana ruiz")}, QStringLiteral("/Tmp/Logo.JPG"), QStringLiteral("ANA RUIZ"),
         QString(), true},
        {{QString(), QString(), QStringLiteral("beto"), QString(), QStringLiteral("quinta")}, QString(), QString(),
         QStringLiteral("BETO"), true},
    };
    for (const Case &c : cases) {
        QFile::remove(path);
        if (!c.lines.isEmpty())
            QVERIFY(files::writeLines(path, c.lines));
        frmRep_207 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.txtLogoJPG->text(), c.logo);
        QCOMPARE(w.txtERA[0]->text(), c.first);
        QCOMPARE(w.txtERA[1]->text(), c.second);
        QVERIFY(w.imgLogoJPG[1]->isVisible());   // no such file
        QVERIFY(!w.cmdShowLogoJPG->isEnabled());
        QCOMPARE(w.defaultsChanged(), c.rewritten);
        QFile::remove(path);
        QVERIFY(files::writeLines(path, {QStringLiteral("sin cambios")}));
        QVERIFY(h.click("cmdExitRep_207"));
        const QStringList lines = files::readLines(path).lines;
        if (c.rewritten)
            QCOMPARE(lines, QStringList({c.logo, c.first, c.second, QString()}));
        else
            QCOMPARE(lines, QStringList({QStringLiteral("sin cambios")}));
    }
    // The logo chooser takes a .jpg in any case and refuses other names.
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    const QString logo = QDir(f.dir.path()).filePath(QStringLiteral("Marca.JPG"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(logo, "JPG"));
    UiHookScope hooks;
    w.AcceptLogoFile(QDir(f.dir.path()).filePath(QStringLiteral("marca.jpeg")));
    QCOMPARE(gBitacoTitle, QStringLiteral("Archivo Inválido"));
    QCOMPARE(w.txtLogoJPG->text(), QString());
    w.AcceptLogoFile(logo);
    QCOMPARE(w.txtLogoJPG->text(), logo);
    QVERIFY(w.imgLogoJPG[0]->isVisible());
    QVERIFY(h.click("cmdShowLogoJPG"));
    QVERIFY(w.imgShowLogoJPG->isVisible());
    QVERIFY(!w.fraRep_207->isVisible());
    QVERIFY(h.click("cmdCloseLogoJPG"));
    QVERIFY(w.fraRep_207->isVisible());
    QVERIFY(w.defaultsChanged());
    QVERIFY(h.click("cmdExitRep_207"));
    QCOMPARE(files::readLines(path).lines.value(0), logo);

    // A folder where the file goes: the clerk is told why, in Spanish, not in the system's words.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));
    frmRep_207 again;
    WindowHarness h2(&again);
    QVERIFY(h2.open());
    again.AcceptLogoFile(logo);
    UiHookScope exitHooks;
    QVERIFY(h2.click("cmdExitRep_207"));
    QCOMPARE(exitHooks.boxes().size(), 1);
    QVERIFY2(exitHooks.boxes()[0].text.startsWith(QStringLiteral("No se pudieron guardar las opciones en \"Defs_207.Key\":\r\nes una carpeta, no un archivo")),
             qPrintable(exitHooks.boxes()[0].text));
}

// Two JUAN PÉREZ LÓPEZ of department 10, 006 given the lower id: by name, and by department and
// name, the namesakes come in code order (005, then 006), whatever order the server reads them in.
void TestFrmRep207::namesakesInCodeOrder()
{
    RegisterFixture f;
    for (const char *code : {"006", "005"}) {
        const int e = f.co.addEmployee({.codigo = QString::fromLatin1(code), .idTipoPeriodo = 2, .idDepartamento = 1,
                                        .idPuesto = 1, .extra = {{"nombrelargo", "JUAN PEREZ"}}});
        f.co.insert(QStringLiteral("nom10034"), {{"idempleado", e}, {"idtipoperiodo", 2}, {"cidperiodo", f.co.periodId(2, 2025, 4)},
                                                 {"iddepartamento", 1}, {"sueldodiario", 100}, {"cdiastrabajados", 15}});
        f.co.addMovement({.idEmpleado = e, .idPeriodo = f.co.periodId(2, 2025, 4), .idConcepto = f.sueldo, .importeTotal = 1500});
    }
    f.open();
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    clickItem(w.lstRepsLR, 0);
    for (int order : {1, 3}) { // "Alfabético", "Depto-Alfab"
        QVERIFY(h.click("optOrden", order));
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QStringList codes;
        for (int r = 1; r <= probe.lastRow(); ++r)
            if (const QString code = probe.text(r, 1); code == QLatin1String("005") || code == QLatin1String("006"))
                codes << code;
        QCOMPARE(codes, (QStringList{QStringLiteral("005"), QStringLiteral("006")}));
    }
}

// Departments 10 Administración (id 1) and 10 Ventas (id 3) share a number: by department,
// each has its own heading, employees and totals, Administración's first (the lower id),
// though Ventas' employee has the lower code.
void TestFrmRep207::departmentsSharingANumber()
{
    RegisterFixture f;
    f.co.addDepartment({.id = 3, .numero = 10, .descripcion = QStringLiteral("Ventas")});
    const int e = f.co.addEmployee({.codigo = QStringLiteral("000"), .nombre = QStringLiteral("EVA"), .idTipoPeriodo = 2,
                                    .idDepartamento = 3, .idPuesto = 1, .extra = {{"nombrelargo", "EVA SOTO"}}});
    f.co.insert(QStringLiteral("nom10034"), {{"idempleado", e}, {"idtipoperiodo", 2}, {"cidperiodo", f.co.periodId(2, 2025, 4)},
                                             {"iddepartamento", 3}, {"sueldodiario", 100}, {"cdiastrabajados", 15}});
    f.co.addMovement({.idEmpleado = e, .idPeriodo = f.co.periodId(2, 2025, 4), .idConcepto = f.sueldo, .importeTotal = 70});
    f.open();
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    clickItem(w.lstRepsLR, 0);
    for (int order : {2, 3}) { // "Depto-Cod", "Depto-Alfab"
        QVERIFY(h.click("optOrden", order));
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QStringList rows;
        for (int r = 7; r <= probe.lastRow(); ++r) {
            if (!probe.text(r, 1).isEmpty())
                rows << probe.row(r, 2);
            else if (probe.text(r, 2).trimmed().startsWith(QStringLiteral("Total")))
                rows << probe.text(r, 2).trimmed() + QLatin1Char('|') + probe.text(r, 6);
        }
        QCOMPARE(rows, (QStringList{"10|Administración", "001|ANA PEREZ", "Total 10_Administración|50",
                                    "10|Ventas", "000|EVA SOTO", "Total 10_Ventas|70",
                                    "20|Producción", "002|BETO RUIZ", "Total 20_Producción|200", "Total Global|320"}));
    }
}

VIRELDO_TEST_MAIN(TestFrmRep207)
#include "tst_frmrep207.moc"
