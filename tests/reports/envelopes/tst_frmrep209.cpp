// The 1.2 envelope window driven by control name on a small company.

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "EnvelopeFixture.h"
#include "EnvelopeSheets.h"
#include "PeriodCascade.h"
#include "UiTestHooks.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_209.h"
#include "MsgBox.h"
#include "AbortInTheWork.h"
#include "HeldFiles.h"
#include "HeldSave.h"

#include <QCheckBox>
#include <QDir>
#include <QProgressBar>
#include <QTimer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QDeadlineTimer>
#include <QThread>
#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QRadioButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>

class TestFrmRep209 : public QObject
{
    Q_OBJECT

    static void choosePeriods(frmRep_209 &w, WindowHarness &h, int first, int last)
    {
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        w.cboPer[0]->setCurrentIndex(first - 1);
        w.cboPer[1]->setCurrentIndex(last - 1);
        WindowHarness::pump();
    }

    struct LoanLine
    {
        Currency amount, balance;
        QString description;
    };

    // Runs the envelopes of one period for the demo's employee and compares its lines of concept
    // 52 (found by amount) with the loans expected: description and balance. `what` names the case.
    static void checkPrintedLoans(const QString &code, const QString &type, const QString &period, const QString &exercise,
                                  const QList<LoanLine> &expected, const QString &what)
    {
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // The list shows a type's name without the word "Periodo".
        QVERIFY(h.select("cboTipPer", QString(type).remove(QStringLiteral("Periodo"), Qt::CaseInsensitive).trimmed()));
        QVERIFY(h.click("optVigHis", 1));
        QVERIFY(h.select("cboYear", exercise));
        QVERIFY(h.select("cboPer", period, 0));
        QVERIFY(h.select("cboPer", period, 1));
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);

        // The employee's envelope blocks (code in the block's fourth row), printed from the
        // XML ("CFDI" in the title, cancelled or not); the deduction lines of concept 52.
        static const QRegularExpression title(QStringLiteral("^(\\*\\*CANCELADO\\*\\*   )?CFDI   \\d{4,} \\(\\d+/\\d+\\)$"));
        const int n = w.updwConsXSobre->value();
        QList<LoanLine> printed;
        for (int row = 1; row <= probe.lastRow(); ++row) {
            if (!title.match(probe.text(row, 10)).hasMatch() || probe.text(row + 3, 1) != code)
                continue;
            for (int line = row + 8; line < row + 8 + n; ++line) {
                if (probe.text(line, 8) != QLatin1String("052"))
                    continue;
                const auto money = [&](int col) { return Currency::fromDouble(probe.sheet->computedValue(line, col).number()); };
                printed << LoanLine{money(11), money(10), probe.text(line, 9)};
            }
        }
        QVERIFY2(printed.size() == 2, qPrintable(what));
        for (const LoanLine &e : expected) {
            const auto found = std::find_if(printed.begin(), printed.end(), [&](const LoanLine &p) { return p.amount == e.amount; });
            QVERIFY2(found != printed.end(), qPrintable(what + QLatin1Char(' ') + e.amount.toString(2)));
            QVERIFY2(found->description == e.description,
                     qPrintable(what + QStringLiteral(": ") + found->description + QStringLiteral(" instead of ") + e.description));
            QVERIFY2(found->balance == e.balance, qPrintable(what + QStringLiteral(": balance ") + found->balance.toString(2)
                                                             + QStringLiteral(" instead of ") + e.balance.toString(2)));
        }
    }

    // Runs the report, pressing Abortar (answered "Sí") once the held step is reached, and
    // says whether the run ended and the press was taken.
    static bool runAbortingAtTheHeldStep(frmRep_209 &w, WindowHarness &h, WorkbookProbe &probe, HeldSave &held,
                                         UiHookScope &hooks)
    {
        bool asked = false, clicked = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &w, [&] {
            if (asked || !held.reached() || !workpulse::inBeat())
                return;
            asked = true;
            hooks.answerNextBox(vbYes);
            clicked = h.click("cmdAbortar");
        });
        poll.start();
        const bool ran = probe.run(h);
        poll.stop();
        return ran && asked && clicked;
    }

private Q_SLOTS:
    void envelopesOfTheRange()
    {
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(w.optVigHis[1]->isChecked());
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0001"));
        QCOMPARE(w.updwConsXSobre->value(), 14);
        QVERIFY(w.imgPathDefXML[1]->isVisible());   // no folder for the company under the default root
        choosePeriods(w, h, 1, 2);
        QVERIFY(w.chkOrdEmpPer->isVisible());
        w.chkExtNum5->setChecked(true);
        w.chkPathAltXML->setChecked(true);
        QVERIFY_NOTHING_CLIPPED(&w);
        w.chkExtNum5->setChecked(false);
        w.chkPathAltXML->setChecked(false);
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(hooks.windows().size(), 0);
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.sheet->name(), QStringLiteral("Sobre Recibo"));
        // Period 1 by code ("1", "10", "3"), then period 2; receipts without lines get no
        // envelope and no number. e1's period 1 receipt: the latest stamped document, cancelled,
        // printed from the payroll data (its key is no document key).
        QCOMPARE(probe.text(1, 10), QStringLiteral("**CANCELADO**   Recibo   0001 (1/1)"));
        QCOMPARE(probe.text(4, 1), QStringLiteral("1"));
        QCOMPARE(probe.text(9, 3), QStringLiteral("Sueldo"));
        QCOMPARE(probe.text(9, 9), QStringLiteral("ISR"));
        QCOMPARE(probe.text(6, 6), QStringLiteral("Días:  15"));
        // Incidences 2.5 and 1.25 (h.mm): 3 whole hours and 75 minutes, 4.25 hours, one decimal.
        QCOMPARE(probe.text(6, 7), QStringLiteral("HE2:  4.3"));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0005"));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
        QVERIFY(w.cmdDoReport->isVisible());
        QVERIFY(!w.cmdShowLogoJPG->isEnabled());   // still no logo to show after the run
    }

    // The demo's employee with two loans of concept 52, printed from the stamped receipt: each
    // loan's line carries its own payments and balance. From each loan's definition: the
    // payment, the payments agreed, and the payments made (its movements in the payroll);
    // the balance is what the payments not yet made add up to. So also after the payroll
    // changed one loan's movement of that receipt to the other loan's amount (the receipt keeps
    // what was stamped): each line keeps its own loan's.
    void twoLoansOfOneConceptFromTheStampedReceipt()
    {
        QTemporaryDir dir;
        const QString appPath = gAppPath;
        OpenDemoCompany(dir.path());
        // The next tests open their own small company.
        const auto closeAtEnd = qScopeGuard([appPath] {
            gCnn.Close();
            gCompanyDb.clear();
            gCompanyName.clear();
            gAppPath = appPath;
        });
        // As the company chooser leaves them for a company with its document store.
        gCompanyGuid = gCnn.OpenRecordset(QStringLiteral("SELECT ISNULL(GUIDDSL,'') FROM dbo.nom10000")).Fields(0).text();
        gHasDocDb = true;
        const QString loans = QStringLiteral(
            "SELECT COUNT(*) FROM dbo.nom10007 AS M INNER JOIN dbo.nom10004 AS C ON (C.idconcepto=M.idconcepto)"
            " WHERE (M.idempleado=D.IdEmpleado) AND (M.idperiodo=D.IdPeriodo) AND (C.tipoconcepto='D') AND (C.numeroconcepto=52)"
            " AND (M.idmovtopermanente>0)");
        sql::Recordset r = gCnn.OpenRecordset(
            QStringLiteral("SELECT TOP 1 E.codigoempleado,E.idempleado,P.numeroperiodo,P.ejercicio,T.nombretipoperiodo,P.idperiodo"
                           " FROM dbo.nom10043 AS D INNER JOIN dbo.nom10001 AS E ON (E.idempleado=D.IdEmpleado)"
                           " INNER JOIN dbo.nom10002 AS P ON (P.idperiodo=D.IdPeriodo)"
                           " INNER JOIN dbo.nom10023 AS T ON (T.idtipoperiodo=P.idtipoperiodo)"
                           " WHERE (LEN(D.UUID)>0) AND ((") + loans + QStringLiteral(")=2) ORDER BY D.IdDocumento"));
        QVERIFY2(!r.Eof(), "the demo has a stamped receipt with two loans of concept 52");
        const QString code = r.Fields(0).text();
        const qint64 employee = r.Fields(1).toInt();
        const QString period = QString::number(r.Fields(2).toInt()), exercise = QString::number(r.Fields(3).toInt());
        const QString type = r.Fields(4).text();
        const qint64 periodId = r.Fields(5).toInt();

        QList<LoanLine> expected;
        QList<qint64> loanIds;
        QStringList stamped;   // each loan's movement of the receipt, as stamped
        sql::Recordset l = gCnn.OpenRecordset(
            QStringLiteral("SELECT L.idmovtopermanente,L.valor,L.vecesaplicar FROM dbo.nom10017 AS L INNER JOIN dbo.nom10004 AS C"
                           " ON (C.idconcepto=L.idconcepto) WHERE (L.idempleado=%1) AND (C.tipoconcepto='D') AND (C.numeroconcepto=52)"
                           " ORDER BY L.idmovtopermanente").arg(employee));
        for (; !l.Eof(); l.MoveNext()) {
            const qint64 loan = l.Fields(0).toInt(), agreed = l.Fields(2).toInt();
            const Currency payment = l.Fields(1).toCurrency();
            qint64 made = 0;
            for (const char *table : {"nom10007", "nom10008"})
                made += gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM dbo.%1 WHERE idmovtopermanente=%2")
                                               .arg(QLatin1String(table)).arg(loan)).Fields(0).toInt();
            QVERIFY(made > 0 && made < agreed);
            expected << LoanLine{payment, payment * (agreed - made),
                                 QStringLiteral("Préstamo personal  [%1/%2]").arg(made).arg(agreed)};
            loanIds << loan;
            stamped << gCnn.OpenRecordset(QStringLiteral("SELECT importetotal FROM dbo.nom10007 WHERE (idempleado=%1)"
                                                         " AND (idperiodo=%2) AND (idmovtopermanente=%3)")
                                              .arg(employee).arg(periodId).arg(loan))
                           .Fields(0).toCurrency().toString(4);
        }
        QCOMPARE(expected.size(), 2);
        QVERIFY(expected[0].amount != expected[1].amount);

        // As stamped; then the payroll changed the first loan's movement to the second's amount,
        // then (the first back) the second's to the first's.
        const QString movement = QStringLiteral("UPDATE dbo.nom10007 SET importetotal=%1 WHERE (idempleado=%2) AND (idperiodo=%3)"
                                                " AND (idmovtopermanente=%4)");
        for (const int changed : {-1, 0, 1}) {
            if (changed >= 0)
                gCnn.Execute(movement.arg(expected[1 - changed].amount.toString(4)).arg(employee).arg(periodId).arg(loanIds[changed]));
            const QString what = changed < 0 ? QStringLiteral("as stamped") : QStringLiteral("loan %1 changed").arg(changed + 1);
            checkPrintedLoans(code, type, period, exercise, expected, what);
            if (QTest::currentTestFailed())
                return;
            if (changed >= 0)
                gCnn.Execute(movement.arg(stamped[changed]).arg(employee).arg(periodId).arg(loanIds[changed]));
        }
    }

    // In the type's own exercise both ends open on the period before the working one; the
    // chosen periods are listed with their dates, and the ends stay in order.
    void periodListsAndTheirDates()
    {
        EnvelopeFixture f;
        f.company.exec(QStringLiteral("UPDATE nom10023 SET periodotrabajo=5 WHERE idtipoperiodo=2"));
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboYear", QStringLiteral("2025")));
        const auto lines = [&w] {
            QStringList l;
            for (int i = 0; i < w.lstInfoPers->count(); ++i)
                l << w.lstInfoPers->item(i)->text();
            return l;
        };
        // Calendar fortnights: period 4 runs from 16 to 28 February.
        QCOMPARE(w.cboPer[0]->currentText() + QLatin1Char('-') + w.cboPer[1]->currentText(), QStringLiteral("4-4"));
        QCOMPARE(lines(), QStringList{QStringLiteral("Qui 4  (2025-02-16  a  2025-02-28)")});
        QVERIFY(!w.chkOrdEmpPer->isVisible());
        QVERIFY(w.cmdDoReport->isEnabled());
        w.cboPer[1]->setCurrentIndex(5);
        QCOMPARE(lines(), (QStringList{QStringLiteral("Qui 4  (2025-02-16  a  2025-02-28)"),
                                       QStringLiteral("Qui 5  (2025-03-01  a  2025-03-15)"),
                                       QStringLiteral("Qui 6  (2025-03-16  a  2025-03-31)")}));
        QVERIFY(w.chkOrdEmpPer->isVisible());
        // A first period after the last drags the last along; a last before the first, the first.
        w.cboPer[0]->setCurrentIndex(7);
        QCOMPARE(w.cboPer[1]->currentText(), QStringLiteral("8"));
        QVERIFY(!w.chkOrdEmpPer->isVisible());
        w.cboPer[1]->setCurrentIndex(0);
        QCOMPARE(w.cboPer[0]->currentText(), QStringLiteral("1"));
        QCOMPARE(lines(), QStringList{QStringLiteral("Qui 1  (2025-01-01  a  2025-01-15)")});
        // Vigente: the working period alone.
        QVERIFY(h.click("optVigHis", 0));
        QCOMPARE(lines(), QStringList{QStringLiteral("Qui 5  (2025-03-01  a  2025-03-15)")});
        // Another exercise: its whole list.
        QVERIFY(h.click("optVigHis", 1));
        QVERIFY(h.select("cboYear", QStringLiteral("2024")));
        QCOMPARE(lines(), QStringList{QStringLiteral("Qui 0  (1899-12-30  a  1899-12-30)")});
    }

    // With two periods chosen, "Emp_Per" shows after the last order, inside the order frame with
    // the room the options keep from its left border, and clear of that order's caption.
    void periodsTogetherBoxInsideItsFrame()
    {
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
        QVERIFY(h.select("cboPer", QStringLiteral("1"), 0));
        QVERIFY(h.select("cboPer", QStringLiteral("2"), 1));
        QVERIFY(w.chkOrdEmpPer->isVisible());
        const QRect box = w.chkOrdEmpPer->geometry();
        const int margin = w.optOrden[0]->x();
        QVERIFY2(w.fraOrden->width() - 1 - box.right() >= margin,
                 qPrintable(QStringLiteral("Emp_Per ends at %1 px in a frame %2 px wide; the options start %3 px in")
                                .arg(box.right()).arg(w.fraOrden->width()).arg(margin)));
        QVERIFY(DrawnRect(w.optOrden[4]).right() < box.left());
        QVERIFY_NOTHING_CLIPPED(&w);
    }

    // A workbook that cannot be saved takes no numbers; past 99999 the box shows the whole next one.
    void numberAdvancesOnlyWhenDelivered()
    {
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        w.txtNumCscIni->setText(QStringLiteral("99999"));
        {
            UiHookScope hooks;
            WorkbookProbe probe;
            QFile blocker(probe.out.filePath(QStringLiteral("Reportes")));   // a file where the folder goes
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            QVERIFY(probe.run(h));
            QVERIFY(probe.handedOver.isEmpty());
            QCOMPARE(hooks.windows().size(), 1);
            QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("99999"));
        }
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.text(1, 10), QStringLiteral("**CANCELADO**   Recibo   99999 (1/1)"));
        // Four envelopes: 99999 to 100002.
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("100003"));
        QVERIFY(w.cmdDoReport->isEnabled());
    }

    void nothingFound()
    {
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 5, 6);
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(probe.handedOver.isEmpty());
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
        QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
                 QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Movs")));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0001"));
    }

    void defaultsKeptOnExit()
    {
        EnvelopeFixture f;
        f.open();
        gHasDocDb = false;
        {
            frmRep_209 w;
            WindowHarness h(&w);
            QVERIFY(h.open());
            QVERIFY(!w.defaultsChanged());
            w.chkDosPorEmp->setChecked(true);
            w.updwConsXSobre->setValue(11);
            w.txtLogoJPG->setText(QStringLiteral("/Datos/Logos/Empresa.JPG"));
            QVERIFY(w.defaultsChanged());
            QVERIFY(h.click("cmdExitRep_209"));
        }
        QFile file(frmRep_209::DefaultsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("/Datos/Logos/Empresa.JPG\r\n\r\n0\r\n1\r\n0\r\n\r\n11\r\n"));
        frmRep_209 again;
        WindowHarness h(&again);
        QVERIFY(h.open());
        QVERIFY(again.chkDosPorEmp->isChecked());
        QCOMPARE(again.updwConsXSobre->value(), 11);
        QCOMPARE(again.txtLogoJPG->text(), QStringLiteral("/Datos/Logos/Empresa.JPG"));
    }
    // Order by an extra numeric field with a value range: only the employees inside it get an
    // envelope, lowest value first.
    void orderedAndFilteredByExtraField()
    {
        EnvelopeFixture f;
        f.open();
        gCnn.Execute(QStringLiteral("UPDATE dbo.nom10001 SET ccampoextranumerico1 = 50 WHERE codigoempleado = '1'"));
        gCnn.Execute(QStringLiteral("UPDATE dbo.nom10001 SET ccampoextranumerico1 = 20 WHERE codigoempleado = '3'"));
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(!w.fraCEN->isVisible());
        QCOMPARE(w.cboCENNum->count(), 5);
        w.optOrden[4]->setChecked(true);
        QVERIFY(w.fraCEN->isVisible());
        QVERIFY_NOTHING_CLIPPED(&w);
        choosePeriods(w, h, 1, 1);
        w.chkRangoCEN->setChecked(true);
        w.cmdCENInFi[0]->setText(QStringLiteral("10"));
        w.cmdCENInFi[1]->setText(QStringLiteral("30"));
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.text(4, 1), QStringLiteral("3"));
        const XlArea used = probe.sheet->usedArea();
        for (int r = used.r1; r <= used.r2; ++r)
            QVERIFY2(probe.text(r, 1) != QLatin1String("1"), qPrintable(QStringLiteral("fila %1").arg(r)));
        // Another order hides the frame again.
        w.optOrden[0]->setChecked(true);
        QVERIFY(!w.fraCEN->isVisible());
    }

    // A typed period or department that is not in its list holds the run back.
    void typedNumbersOutsideTheLists_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("runnable");
        QTest::newRow("first period listed") << "cboPer" << 0 << "2" << true;
        QTest::newRow("first period not listed") << "cboPer" << 0 << "99" << false;
        QTest::newRow("last period text") << "cboPer" << 1 << "dos" << false;
        QTest::newRow("last period emptied") << "cboPer" << 1 << "" << false;
        QTest::newRow("department listed") << "cboDep" << 1 << "1" << true;
        QTest::newRow("department not listed") << "cboDep" << 0 << "7" << false;
    }

    void typedNumbersOutsideTheLists()
    {
        QFETCH(QString, box);
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(bool, runnable);
        EnvelopeFixture f;
        f.open();
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        QVERIFY(w.cmdDoReport->isEnabled());
        QComboBox *combo = box == QLatin1String("cboPer") ? w.cboPer[index] : w.cboDep[index];
        combo->setEditText(typed);
        QCOMPARE(w.cmdDoReport->isEnabled(), runnable);
    }

    // The flags follow the logo file; the preview covers the options and gives them back.
    void logoFlagsAndPreview()
    {
        EnvelopeFixture f;
        f.open();
        gHasDocDb = false;
        QTemporaryDir dir;
        const QString logo = dir.filePath(QStringLiteral("Logo.jpg"));
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(logo, "JPG"));
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(w.imgLogoJPG[1]->isVisible());   // no logo chosen
        QVERIFY(!w.cmdShowLogoJPG->isEnabled());
        w.txtLogoJPG->setText(logo);
        w.ShowLogoControls();
        QVERIFY(w.imgLogoJPG[0]->isVisible() && !w.imgLogoJPG[1]->isVisible());
        QVERIFY(h.click("cmdShowLogoJPG"));
        QVERIFY(w.imgShowLogoJPG->isVisible());
        QVERIFY(w.cmdCloseLogoJPG->isVisible());
        QVERIFY(!w.fraRep_209->isVisible());
        QVERIFY(!w.cmdDoReport->isVisible());
        QVERIFY(h.click("cmdCloseLogoJPG"));
        QVERIFY(w.fraRep_209->isVisible());
        QVERIFY(w.cmdDoReport->isVisible());
        QVERIFY(!w.imgShowLogoJPG->isVisible());
        // The file goes after it was chosen: the preview is refused and the window stays usable.
        QVERIFY(QFile::remove(logo));
        UiHookScope hooks;
        QVERIFY(h.click("cmdShowLogoJPG"));
        QCOMPARE(hooks.boxes().size(), 1);
        QVERIFY(w.fraRep_209->isVisible());
        QVERIFY(!w.imgShowLogoJPG->isVisible());
        QVERIFY(w.imgLogoJPG[1]->isVisible());
        QVERIFY(!w.cmdShowLogoJPG->isEnabled());
    }
    // The logo is placed as a JPG picture: the chooser takes a .jpg (any case) as it is spelled
    // and refuses another file in the log window, leaving the box as it was.
    void logoChooserTakesOnlyJpg()
    {
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        const struct { const char *chosen; bool taken; } cases[] = {
            {"/Datos/Logos/marca.png", false}, {"/Datos/Logos/marca.jpeg", false}, {"/Datos/Logos/Empresa.JPG", true},
            {"/Datos/Logos/firma.bmp", false},
        };
        for (const auto &c : cases) {
            UiHookScope hooks;
            gBitacoTitle.clear();
            const QString before = w.txtLogoJPG->text();
            w.AcceptLogoFile(QString::fromLatin1(c.chosen));
            QCOMPARE(w.txtLogoJPG->text(), c.taken ? QString::fromLatin1(c.chosen) : before);
            QCOMPARE(hooks.windows().size(), c.taken ? 0 : 1);
            if (!c.taken)
                QCOMPARE(gBitacoTitle, QStringLiteral("Archivo Inválido"));
        }
        QVERIFY(w.defaultsChanged());
    }

    // "Abortar" pressed as the run starts is answered while the tables are built: nothing is
    // written, nothing saved, and the log window says the process was aborted.
    void abortBeforeAnyEnvelopeSavesNothing()
    {
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        UiHookScope hooks;
        bool asked = false;
        QTimer::singleShot(0, &w, [&] {
            hooks.answerNextBox(vbYes);
            asked = h.click("cmdAbortar");
        });
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(asked);
        QVERIFY(probe.handedOver.isEmpty());
        QCOMPARE(QDir(probe.out.filePath(QStringLiteral("Reportes"))).entryList(QDir::Files), QStringList());
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].text, QStringLiteral("¿ Desea Abortar el Proceso ?"));
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
        QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("Proceso:   A B O R T A D O")));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0001"));
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
        QVERIFY(w.cmdDoReport->isVisible());
    }

    // "Abortar" answered while a statement of the tables runs: that statement is the last one,
    // no table is made after it, nothing is saved, the number stays, and the next run works.
    void abortWhileATableIsBuiltStopsThere()
    {
        EnvelopeFixture f;
        f.addEmployeesWithoutReceipts(100000);
        f.open();
        // No limit on a statement, as on the program's own connection: on a busy machine one over
        // these employees can outlast the connection's default 30 s, and how long it takes is not
        // what is tested.
        gCnn.CommandTimeout = 0;
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        CheckAbortWhileATableIsBuilt(h, {"#Temp_InfoPers", "#Temp_EmpsRango01", "#Temp_EmpsRango", "#Temp_Emps", "#Temp_Movs"});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0001"));
        QVERIFY(w.cmdDoReport->isVisible());

        // The next run makes the whole set.
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(hooks.windows().size(), 0);
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.text(1, 10), QStringLiteral("**CANCELADO**   Recibo   0001 (1/1)"));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0005"));
    }

    // Aborted after the first receipt: its envelope is kept, the workbook is marked, the closing
    // message says the set is partial, and the number stays for the set to be made again.
    void abortAfterAnEnvelopeMarksAPartialSet()
    {
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        UiHookScope hooks;
        bool clicked = false;
        connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
            if (value >= 1 && !clicked) {
                hooks.answerNextBox(vbYes);
                clicked = h.click("cmdAbortar");
            }
        });
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(clicked);
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(probe.text(1, 10), QStringLiteral("**CANCELADO**   Recibo   0001 (1/1)"));
        QVERIFY(probe.columnHolds(2, QStringLiteral("Reporte ABORTADO")));
        QCOMPARE(hooks.boxes().size(), 2);
        QVERIFY(hooks.boxes()[1].text.contains(QLatin1String("PARCIAL")));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0001"));
    }

    // Past a sheet's last row the envelopes go on in a further sheet ("Sobre Recibo (2)", ...,
    // before the template sheet): the run ends as any other, and the saved workbook holds every
    // envelope once, in order, and opens on the first; each receipt's totals are the sums of its
    // lines, also when its blocks lie on two sheets. An envelope takes 40 rows (14 concept rows)
    // and the next starts 3 rows below it: a sheet of 90 rows holds two, one of 45 rows one. An
    // aborted set is marked on every sheet, its banner after its last envelope, and the closing
    // message says it is partial.
    void envelopesPastOneSheet_data()
    {
        QTest::addColumn<int>("sheetRows");
        QTest::addColumn<int>("extraPerceptions");
        QTest::addColumn<bool>("twoCopies");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QStringList>("numbers");   // per output sheet
        QTest::addColumn<int>("totals");            // envelopes whose block is their receipt's last
        // Period 1 by code ("1", "10", "3"), then period 2 ("1"); fifteen lines of "1" in period 1
        // take two blocks of 14.
        QTest::newRow("two a sheet") << 90 << 0 << false << false << QStringList{"1,2", "3,4"} << 4;
        QTest::newRow("a receipt on two sheets") << 45 << 14 << false << false << QStringList{"1", "1", "2", "3", "4"} << 4;
        QTest::newRow("one a sheet, two copies") << 45 << 0 << true << false
                                                 << QStringList{"1", "1", "2", "2", "3", "3", "4", "4"} << 8;
        // Aborted once the first receipt is done: both its copies, on two sheets.
        QTest::newRow("aborted on the second sheet") << 45 << 0 << true << true << QStringList{"1", "1"} << 2;
    }

    void envelopesPastOneSheet()
    {
        QFETCH(int, sheetRows);
        QFETCH(int, extraPerceptions);
        QFETCH(bool, twoCopies);
        QFETCH(bool, abort);
        QFETCH(QStringList, numbers);
        QFETCH(int, totals);
        EnvelopeFixture f;
        f.addExtraPerceptions(extraPerceptions);
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        if (twoCopies)
            QVERIFY(h.click("chkDosPorEmp"));
        QCOMPARE(w.chkDosPorEmp->isChecked(), twoCopies);
        QCOMPARE(w.updwConsXSobre->value(), 14);
        QList<UiTestHooks::ShownBox> boxes;
        QString activeSheet;
        CheckEnvelopesPastOneSheet(h, w.prgDoingReport, sheetRows, abort, 10, 11, numbers, totals, boxes, activeSheet);
        if (QTest::currentTestFailed())
            return;
        if (abort) {
            QCOMPARE(boxes.size(), 2);
            QVERIFY2(boxes[1].text.contains(QStringLiteral("sólo los sobres de 1 de ")), qPrintable(boxes[1].text));
            QVERIFY(boxes[1].text.contains(QStringLiteral("PARCIAL")));
            QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0001"));
        } else {
            QCOMPARE(boxes.size(), 0);
            QCOMPARE(activeSheet, QStringLiteral("Sobre Recibo"));
            QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0005"));
        }
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
        QVERIFY(w.cmdDoReport->isVisible());
    }

    // The desktop has no program for the workbook of an aborted set: the note saying where it
    // was saved comes once the clerk has read and closed the message that the set is partial,
    // not on top of it.
    void partialSetToldBeforeTheSavedNote()
    {
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        CheckPartialSetToldBeforeTheSavedNote(h, w.prgDoingReport, QStringLiteral("Sobre Recibo XML 1.2"));
    }

    // "Sí" answered while the workbook is compressed, or while the compressed file is put on the
    // disk (held at that step, as a slow disk holds it), ends the run there: the window is idle
    // while the step still waits, nothing is under the workbook's name, the number stays, and
    // once the step has ended its unfinished file is gone. A run started at once meanwhile saves
    // its whole set.
    void abortWhileTheWorkbookIsSavedEndsAtOnce_data()
    {
        QTest::addColumn<HeldSave::Step>("step");
        QTest::newRow("compressed") << HeldSave::Step::Compress;
        QTest::newRow("put on the disk") << HeldSave::Step::Sync;
    }
    void abortWhileTheWorkbookIsSavedEndsAtOnce()
    {
        QFETCH(HeldSave::Step, step);
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        UiHookScope hooks;
        WorkbookProbe probe;
        const QDir reportes(probe.out.filePath(QStringLiteral("Reportes")));
        const auto everyFile = [&reportes] { return reportes.entryList(QDir::Files | QDir::Hidden | QDir::System); };
        QString second;
        {
            HeldSave held(step);
            QVERIFY(runAbortingAtTheHeldStep(w, h, probe, held, hooks));
            QVERIFY2(held.holding(), "the run waited for the held step to end");
            QVERIFY(probe.handedOver.isEmpty());
            QCOMPARE(hooks.boxes().size(), 1);
            QCOMPARE(hooks.windows().size(), 1);
            QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
            QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("Proceso:   A B O R T A D O")));
            QVERIFY(w.cmdDoReport->isVisible());
            QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0001"));
            QCOMPARE(reportes.entryList(QDir::Files), QStringList());   // hidden: the unfinished one

            held.holdNoMore();
            QVERIFY(probe.run(h));
            QCOMPARE(probe.handedOver.size(), 1);
            QCOMPARE(probe.text(1, 10), QStringLiteral("**CANCELADO**   Recibo   0001 (1/1)"));
            QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0005"));
            second = QFileInfo(probe.handedOver[0]).fileName();
            QVERIFY(held.holding());
        }   // let go, and waited for
        QCOMPARE(everyFile(), QStringList{second});
    }

    // "Sí" answered while the workbook's sheets are written (held once a sheet's rows are
    // written, as a big set holds the run there for seconds) ends the run there; and the
    // process holds no file it did not hold before: each sheet streamed its rows into a
    // temporary file of its own, gone from its folder but taking its disk while it is open.
    void abortWhileTheSheetsAreWrittenHoldsNoFile()
    {
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        WorkbookProbe probe;
        const QDir reportes(probe.out.filePath(QStringLiteral("Reportes")));
        // A whole run first: the files the connection keeps for its temporary tables are open
        // from then on.
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        QVERIFY(QFile::remove(probe.handedOver[0]));
        w.txtNumCscIni->setText(QStringLiteral("0001"));
        UiHookScope hooks;
        const QStringList heldBefore = heldDeletedFiles();
        {
            HeldSave held(HeldSave::Step::SheetRows);
            QVERIFY(runAbortingAtTheHeldStep(w, h, probe, held, hooks));
        }
        QVERIFY(probe.handedOver.isEmpty());
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
        QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("Proceso:   A B O R T A D O")));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0001"));
        QCOMPARE(reportes.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        QCOMPARE(heldDeletedFiles(), heldBefore);
    }

    // "Sí" answered once the envelopes are done, while the run's tables are dropped (held there,
    // as a slow server holds it): an abort of the save. Nothing is saved or handed over, the
    // number stays, and the run says it was aborted.
    void abortWhileTheTablesAreDroppedSavesNothing()
    {
        bool armed = false, dropping = false, asked = false;
        struct LogOff
        {
            ~LogOff() { sql::SqliteDriver::setStatementLog({}); }
        } logOff;
        // The run's last table goes once its envelopes are done; the drop is held until the
        // clerk has answered.
        sql::SqliteDriver::setStatementLog([&](const QString &text, qint64) {
            const QString done = text.simplified();
            if (!armed || asked || !done.startsWith(QLatin1String("DROP TABLE ")) || !done.endsWith(QLatin1String("\"#Temp_Emps\"")))
                return;
            dropping = true;
            QDeadlineTimer until(20000);
            while (!asked && !until.hasExpired()) {
                workpulse::beatNow();
                QThread::msleep(5);
            }
        });
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        const QString idleCaption = w.lblDoingReport->text();
        UiHookScope hooks;
        WorkbookProbe probe;
        const QDir reportes(probe.out.filePath(QStringLiteral("Reportes")));
        QStringList captions;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, &w, [&] {
            if (!captions.contains(w.lblDoingReport->text()))
                captions << w.lblDoingReport->text();
            if (asked || !dropping || !workpulse::inBeat())
                return;
            asked = true;
            hooks.answerNextBox(vbYes);
            QVERIFY(h.click("cmdAbortar"));
        });
        poll.start();
        armed = true;
        const bool clicked = probe.run(h);
        armed = false;
        poll.stop();
        QVERIFY(clicked);
        QVERIFY(asked);
        QVERIFY(probe.handedOver.isEmpty());
        QVERIFY2(!captions.contains(QStringLiteral("Guardando Reporte Parcial")), qPrintable(captions.join(QLatin1Char('|'))));
        QCOMPARE(hooks.boxes().size(), 1);   // the question; no partial set told
        QCOMPARE(hooks.windows().size(), 1);
        QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
        QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("Proceso:   A B O R T A D O")));
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0001"));
        QCOMPARE(reportes.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
        QCOMPARE(w.lblDoingReport->text(), idleCaption);

        // The next run saves its whole set and moves the number.
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0005"));
    }

    // Aborted after the first receipt: while the partial set is saved the busy caption says so;
    // a second "Sí" then stops that save as an abort stops any save (nothing saved, "Proceso:
    // A B O R T A D O"), and without it the partial set is saved and told as before.
    void partialSaveIsToldAndCanBeStopped_data()
    {
        QTest::addColumn<bool>("abortAgain");
        QTest::newRow("saved") << false;
        QTest::newRow("stopped by a second Sí") << true;
    }

    void partialSaveIsToldAndCanBeStopped()
    {
        QFETCH(bool, abortAgain);
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        const QString idleCaption = w.lblDoingReport->text();
        UiHookScope hooks;
        WorkbookProbe probe;
        const QDir reportes(probe.out.filePath(QStringLiteral("Reportes")));
        QString caption;
        bool captionShown = false;
        {
            HeldSave held;
            bool first = false, looked = false;
            connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
                if (value >= 1 && !first) {
                    hooks.answerNextBox(vbYes);
                    first = h.click("cmdAbortar");
                }
            });
            QTimer poll;
            poll.setInterval(0);
            connect(&poll, &QTimer::timeout, &w, [&] {
                if (looked || !held.reached() || !workpulse::inBeat())
                    return;
                looked = true;
                caption = w.lblDoingReport->text();
                captionShown = w.lblDoingReport->isVisible();
                if (abortAgain) {
                    hooks.answerNextBox(vbYes);
                    QVERIFY(h.click("cmdAbortar"));
                } else {
                    held.release();
                }
            });
            poll.start();
            QVERIFY(probe.run(h));
            poll.stop();
            QVERIFY(first);
            QVERIFY(looked);
            QCOMPARE(caption, QStringLiteral("Guardando Reporte Parcial"));
            QVERIFY(captionShown);
            QCOMPARE(w.lblDoingReport->text(), idleCaption);
            if (abortAgain)
                QVERIFY2(held.holding(), "the run waited for the held step to end");
        }
        QCOMPARE(w.txtNumCscIni->text(), QStringLiteral("0001"));
        if (abortAgain) {
            QVERIFY(probe.handedOver.isEmpty());
            QCOMPARE(hooks.boxes().size(), 2);   // the two questions, no partial set told
            QCOMPARE(hooks.windows().size(), 1);
            QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
            QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("Proceso:   A B O R T A D O")));
            QCOMPARE(reportes.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        } else {
            QCOMPARE(probe.handedOver.size(), 1);
            QVERIFY(probe.columnHolds(2, QStringLiteral("Reporte ABORTADO")));
            QCOMPARE(hooks.boxes().size(), 2);
            QVERIFY(hooks.boxes()[1].text.contains(QLatin1String("PARCIAL")));
        }
    }

    // The abort question is titled with the window's name, whole. A title bar draws the title in
    // bold, centred over the whole bar, with three buttons on one side, each about as wide as the
    // bar is high (the title's line and a few pixels): the real box shown by "Abortar" is at least
    // as wide as the title with that room on both sides. (A box of 245 pixels showed
    // "Sobre Re… o XML 1.2".)
    void abortQuestionShowsItsWholeTitle()
    {
        EnvelopeFixture f;
        f.open();
        gCompanyGuid = QStringLiteral("0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5");
        gHasDocDb = false;
        frmRep_209 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        choosePeriods(w, h, 1, 2);
        QString title;
        int width = 0;
        bool asked = false;
        std::function<void(int)> answerNo = [&](int tries) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                if (tries > 0)
                    QTimer::singleShot(10, &w, [&answerNo, tries] { answerNo(tries - 1); });
                return;
            }
            title = box->windowTitle();
            width = box->width();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QStringLiteral("No"))
                    b->click();
        };
        connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [&](int value) {
            if (value >= 1 && !asked) {
                asked = true;
                QTimer::singleShot(0, &w, [&answerNo] { answerNo(500); });
                QVERIFY(h.click("cmdAbortar"));
            }
        });
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY(asked);
        QCOMPARE(title, QStringLiteral("Sobre Recibo XML 1.2"));
        QCOMPARE(probe.handedOver.size(), 1);   // "No": the run went on to its end
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int bar = metrics.height() + 6;
        const int needed = metrics.horizontalAdvance(title) + 2 * 3 * bar;
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }
};

VIRELDO_TEST_MAIN(TestFrmRep209)
#include "tst_frmrep209.moc"
