// The contract window: the literal tag replacement of our Word layer wherever a
// model's formatting splits a tag, the tag values of one employee, and the window
// driven by control name on a small company, its contracts read back with python-docx.

#include <QTest>

#include "ClientFixture.h"
#include "ClippedControls.h"
#include "ContractTags.h"
#include "CoreFixture.h"
#include "DemoCompany.h"
#include "FolderChooser.h"
#include "MsgBox.h"
#include "OldOfficeFiles.h"
#include "TextFile.h"
#include "WindowHarness.h"
#include "frmRep_508.h"
#include "platform/word/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cerrno>

namespace {

// A .docx whose one paragraph is typed in pieces, every other piece in bold,
// so that each piece is a run of its own.
QString writeModel(const QString &path, const QStringList &paragraphs)
{
    word::Application app;
    auto doc = app.Documents().Add();
    for (const QString &p : paragraphs) {
        const QStringList pieces = p.split(QLatin1Char('|'));
        for (int i = 0; i < pieces.size(); ++i) {
            doc->Selection().Font().setBold(i % 2 == 1);
            doc->Selection().TypeText(pieces[i]);
        }
        doc->Selection().Font().setBold(false);
        doc->Selection().TypeParagraph();
    }
    doc->SaveAs(path);
    doc->Close();
    return path;
}

// Paragraph texts of a .docx as python-docx reads them, and the names of its run texts.
const char *kReadDocx = R"PY(
import json, sys, docx
out = {}
for path in sys.argv[1:]:
    d = docx.Document(path)
    out[path] = [p.text for p in d.paragraphs]
print(json.dumps(out))
)PY";

QStringList paragraphsOf(const QJsonObject &o, const QString &path)
{
    QStringList out;
    for (const QJsonValue &v : o.value(path).toArray())
        out << v.toString();
    return out;
}

// The model and contract folders, and the window's defaults file remembering the
// folders, the model by its file name and plant 3 with its address.
struct ContractFolders
{
    QTemporaryDir files;
    QString models = files.filePath(QStringLiteral("Modelos"));
    QString out = files.filePath(QStringLiteral("Salida"));

    bool ready(const QString &modelName) const
    {
        QDir(files.path()).mkpath(QStringLiteral("Modelos"));
        QDir(files.path()).mkpath(QStringLiteral("Salida"));
        QFile defs(QDir(gAppPath).filePath(frmRep_508::DefaultsFileName()));
        if (!defs.open(QIODevice::WriteOnly))
            return false;
        defs.write((QStringList{models, modelName, out, QStringLiteral("\\3_\\Av. Norte 5__Apodaca/3_/"),
                                QStringLiteral("3_"), QStringLiteral("**")}
                        .join(QStringLiteral("\r\n"))
                    + QStringLiteral("\r\n"))
                       .toUtf8());
        return true;
    }
};

// Plant 3 "Planta Norte" and its one employee, "101" ELENA SOTO VEGA (SOVE900517AB1),
// hired on `day`.
void hireOneInPlant3(ClientFixture &f, const QDate &day)
{
    f.co.addClasifCEN(4, 3, QStringLiteral("Planta Norte"));
    f.co.addEmployee({.codigo = QStringLiteral("101"), .status = 'A', .fechaAlta = day, .nombre = QStringLiteral("ELENA"),
                      .apellidoPaterno = QStringLiteral("SOTO"), .apellidoMaterno = QStringLiteral("VEGA"),
                      .fechaNacimiento = QDate(1990, 5, 17), .sexo = 'F', .idTipoPeriodo = 2,
                      .extra = {{"ccampoextranumerico4", 3}, {"rfc", "SOVE"}, {"homoclave", "AB1"}}});
}

} // namespace

class TestFrmRep508 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replacementAcrossRuns_data();
    void replacementAcrossRuns();
    void tagValues();
    void dateRules_data();
    void dateRules();
    void windowRunsContracts();
    void oldWordModel();
    void foldersKeptRelativeRefusedOnesNot();
    void slowConversionAnswersAndAborts();
};

void TestFrmRep508::replacementAcrossRuns_data()
{
    QTest::addColumn<QString>("paragraph"); // "|" separates runs
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("one");          // replace one place at a time, counting
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("within one run") << "Sr. #nombre# firma" << "#nombre#" << "ANA PEREZ" << false << "Sr. ANA PEREZ firma" << 1;
    QTest::newRow("split over three runs") << "Sr. #nom|bre|# firma" << "#nombre#" << "ANA PEREZ" << false
                                           << "Sr. ANA PEREZ firma" << 1;
    QTest::newRow("markers in runs of their own") << "#|rfc|#" << "#rfc#" << "PE 900517" << false << "PE 900517" << 1;
    QTest::newRow("twice, split differently") << "#rfc|# y #|rfc#" << "#rfc#" << "X1" << false << "X1 y X1" << 1;
    QTest::newRow("longer than 255 characters") << "a #dom|icilio# b" << "#domicilio#" << QString(300, QLatin1Char('C'))
                                                << false << "a " + QString(300, QLatin1Char('C')) + " b" << 1;
    QTest::newRow("caret codes are plain text") << "#puesto#" << "#puesto#" << "A^pB^t^&C^^" << false << "A^pB^t^&C^^"
                                                << 1;
    QTest::newRow("a value holding its own tag") << "#cet1# #cet1#" << "#cet1#" << "#CET1#" << false << "#CET1# #CET1#"
                                                 << 1;
    QTest::newRow("XX counted place by place") << "#cen1|# #c|en1# #cen1#" << "#cen1#" << "XX" << true << "XX XX XX" << 3;
    QTest::newRow("a tag the model lacks") << "sin etiquetas" << "#cen2#" << "XX" << true << "sin etiquetas" << 0;
}

void TestFrmRep508::replacementAcrossRuns()
{
    QFETCH(QString, paragraph);
    QFETCH(QString, find);
    QFETCH(QString, value);
    QFETCH(bool, one);
    QFETCH(QString, expected);
    QFETCH(int, count);
    QTemporaryDir dir;
    const QString path = writeModel(dir.filePath(QStringLiteral("m.docx")), {paragraph});
    word::Application app;
    auto doc = app.Documents().Open(path);
    int n = 0;
    if (one) {
        while (n < 10 && doc->Content().Find().Execute(find, value, word::wdReplaceOne))
            ++n;
    } else {
        n = doc->Content().Find().Execute(find, value, word::wdReplaceAll) ? 1 : 0;
    }
    QCOMPARE(n, count);
    doc->Save();
    doc->Close();
    const QJsonObject read = RunPythonJson(kReadDocx, {path});
    QCOMPARE(paragraphsOf(read, path).value(0), expected);
}

void TestFrmRep508::tagValues()
{
    // Tag list: the marker padded to 22 characters, then the description.
    const QStringList lines = ContractTagListText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 36);
    QCOMPARE(lines[0], QStringLiteral("#nombre#              Nombre Completo Empleado"));

    ContractEmployee e;
    e.nombre = QStringLiteral("maría ");
    e.apePat = QStringLiteral("LÓPEZ");
    e.apeMat = QStringLiteral("RUIZ");
    e.rfc = QStringLiteral("lorm");
    e.homCve = QStringLiteral("AB1");
    e.curpI = QStringLiteral("LORM");
    e.curpF = QStringLiteral("MJCRRN09");
    e.sexo = QStringLiteral("F");
    e.edoCivil = QStringLiteral("C");
    e.statusEmp = QStringLiteral("A");
    e.fecNac = QDate(1990, 3, 15);
    e.fecA = QDate(2015, 3, 14);
    e.dirEmp = QStringLiteral("Calle 1");
    e.pobEmp = QStringLiteral("León");
    e.edoEmp = QStringLiteral("GUA");
    e.dscEdoEmp = QStringLiteral("Guanajuato");
    e.sDia = Currency::fromTenThousandths(11150500); // 1,115.05
    e.cen[3] = 0;
    ContractCompany c;
    c.rfc = QStringLiteral("ABC");
    c.homoclave = QStringLiteral("X1Y");
    c.constitution = QDate(2001, 2, 3);
    auto v = ContractTagValues(e, c);
    QCOMPARE(v[0], QStringLiteral("maría LÓPEZ RUIZ"));
    QCOMPARE(v[1], QStringLiteral("LORM900315AB1"));
    QCOMPARE(v[2], QStringLiteral("LORM900315MJCRRN09"));
    QCOMPARE(v[4], QStringLiteral("FEMENINO"));
    QCOMPARE(v[5], QStringLiteral("24")); // one day before the 25th birthday
    QCOMPARE(v[6], QStringLiteral("CASADA"));
    QCOMPARE(v[8], QStringLiteral("MEXICANA")); // JC: Jalisco
    QCOMPARE(v[9], QStringLiteral("Calle 1 León Guanajuato")); // no postal code, no " CP "
    QCOMPARE(v[11], QStringLiteral("$1,115.05"));
    QCOMPARE(v[12], QStringLiteral("(UN MIL CIENTO QUINCE PESOS 05/100 M.N.)"));
    QCOMPARE(v[19], QStringLiteral("0")); // a numeric field without description: its number
    QCOMPARE(v[21], QStringLiteral("14 de Marzo del 2015"));
    QCOMPARE(v[22], QStringLiteral("14"));
    QCOMPARE(v[23], QStringLiteral("Marzo"));
    QCOMPARE(v[24], QStringLiteral("2015"));
    QCOMPARE(v[25], QStringLiteral("14 de Septiembre del 2015"));
    // A legal entity's three letters stay together: 12 characters.
    QCOMPARE(v[33], QStringLiteral("ABC010203X1Y"));
    QCOMPARE(v[35], QString());
    // The representative: name and surnames; where the payroll's surname columns hold the
    // RFC (13 characters) and the CURP (18), as the annual return's certificates read them,
    // the name stands alone.
    c.repNombre = QStringLiteral("Luis");
    c.repApPaterno = QStringLiteral("Mora");
    c.repApMaterno = QStringLiteral("Gil");
    QCOMPARE(ContractTagValues(e, c)[35], QStringLiteral("Luis Mora Gil"));
    c.repNombre = QStringLiteral("Carlos Alberto Ruiz Téllez");
    c.repApPaterno = QStringLiteral("RUTC710914AB1");
    c.repApMaterno = QStringLiteral(" RUTC710914HGTZLR05 ");
    QCOMPARE(ContractTagValues(e, c)[35], QStringLiteral("Carlos Alberto Ruiz Téllez"));
    c.repNombre = c.repApPaterno = c.repApMaterno = QString();

    // Nothing is made up for a legal document: an empty sex or marital status, a
    // missing birth date give no value (the run writes "XX").
    e.sexo.clear();
    e.edoCivil.clear();
    e.fecNac = QDate();
    e.curpF = QStringLiteral("HNEXXX01");
    v = ContractTagValues(e, c);
    QCOMPARE(v[1], QString());
    QCOMPARE(v[2], QString());
    QCOMPARE(v[4], QString());
    QCOMPARE(v[5], QString());
    QCOMPARE(v[6], QString());
    QCOMPARE(v[8], QStringLiteral("EXTRANJERO"));
    e.edoCivil = QStringLiteral("U");
    e.sexo = QStringLiteral("MF"); // not one code
    v = ContractTagValues(e, c);
    QCOMPARE(v[6], QStringLiteral("UNION LIBRE"));
    QCOMPARE(v[4], QString());
    // A re-hired employee's dates come from the re-entry.
    e.statusEmp = QStringLiteral("R");
    e.fecR = QDate(2024, 8, 31);
    v = ContractTagValues(e, c);
    QCOMPARE(v[21], QStringLiteral("31 de Agosto del 2024"));
    QCOMPARE(v[25], QStringLiteral("28 de Febrero del 2025"));
    // A column that holds the letters with the date after them gives the letters alone.
    c.rfc = QStringLiteral("MBA980312");
    c.constitution = QDate(1998, 3, 12);
    QCOMPARE(CompanyRfc(c), QStringLiteral("MBA980312X1Y"));
    // No constitution date: no company RFC.
    c.constitution = QDate();
    QCOMPARE(CompanyRfc(c), QString());
}

void TestFrmRep508::dateRules_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("sixMonths");
    QTest::newRow("15 March") << QDate(2023, 3, 15) << QDate(2023, 9, 15);
    QTest::newRow("15 January") << QDate(2023, 1, 15) << QDate(2023, 7, 15);
    QTest::newRow("31 August") << QDate(2023, 8, 31) << QDate(2024, 2, 29);
    QTest::newRow("30 August, common year") << QDate(2022, 8, 30) << QDate(2023, 2, 28);
    QTest::newRow("30 April, month end") << QDate(2023, 4, 30) << QDate(2023, 10, 31);
    QTest::newRow("28 February, month end") << QDate(2023, 2, 28) << QDate(2023, 8, 31);
    QTest::newRow("31 July") << QDate(2023, 7, 31) << QDate(2024, 1, 31);
}

void TestFrmRep508::dateRules()
{
    QFETCH(QDate, start);
    QFETCH(QDate, sixMonths);
    QCOMPARE(AddMonthsClamped(start, 6), sixMonths);
    // Completed years: the birthday itself counts, the day before does not.
    QCOMPARE(WholeYearsBetween(QDate(1990, 3, 15), QDate(2015, 3, 14)), 24);
    QCOMPARE(WholeYearsBetween(QDate(1990, 3, 15), QDate(2015, 3, 15)), 25);
}

void TestFrmRep508::windowRunsContracts()
{
    ClientFixture f;
    const QDate day(2025, 3, 10);
    f.co.addClasifCEN(4, 3, QStringLiteral("Planta Norte"));
    f.co.addClasifCEN(4, 3, QStringLiteral("Planta Norte")); // classified twice: one plant, no employee twice
    f.co.addClasifCEN(4, 13, QStringLiteral("Planta Sur"));
    f.co.setCompanyData({{"rfc", "ABC"}, {"homoclave", "X1Y"}, {"fechaconstitucion", QDateTime(QDate(2001, 2, 3), QTime())},
                         {"nombrerepresentante", "LUIS"}, {"appaternorepresentante", "MORA"},
                         {"apmaternorepresentante", "GIL"}});
    auto hire = [&f](const char *code, char status, QDate alta, QDate reingreso, int plant, demo::Values extra) {
        extra.append({QStringLiteral("ccampoextranumerico4"), plant});
        return f.co.addEmployee({.codigo = QString::fromLatin1(code), .status = status, .fechaAlta = alta,
                                 .fechaReingreso = reingreso, .nombre = QStringLiteral("ELENA"),
                                 .apellidoPaterno = QStringLiteral("SOTO"), .apellidoMaterno = QStringLiteral("VEGA"),
                                 .fechaNacimiento = QDate(1990, 5, 17), .sexo = 'F', .idTipoPeriodo = 2,
                                 .extra = extra});
    };
    const demo::Values complete = {{"rfc", "SOVE"}, {"homoclave", "AB1"}, {"curpi", "SOVE"}, {"curpf", "MGTRGL01"},
                             {"estadocivil", "S"}, {"lugarnacimiento", "León"}, {"direccion", "Calle 5"},
                             {"poblacion", "León"}, {"codigopostal", "37000"}, {"numerosegurosocial", "12345678901"},
                             {"campoextra1", "A"}, {"campoextra2", "B"}, {"campoextra3", "C"}, {"Expediente", "MADRE"},
                             {"cuentapagoelectronico", "0012345678"}, {"ClabeInterbancaria", "012180001234567891"}};
    hire("101", 'A', day, {}, 3, complete);
    // No marital status and no place of birth: two empty tags, one of them twice in the model.
    demo::Values partial;
    for (const auto &[column, value] : complete)
        if (column != QLatin1String("estadocivil") && column != QLatin1String("lugarnacimiento"))
            partial.append({column, value});
    partial.append({QStringLiteral("estadocivil"), QString()});
    hire("102", 'R', QDate(2010, 1, 4), day, 3, partial);
    hire("103", 'A', day, {}, 13, complete);            // another plant
    hire("104", 'A', day.addDays(-1), {}, 3, complete); // before the range
    hire("105", 'B', day, {}, 3, complete);             // discharged
    f.open();
    // Remembered: the model by its name, the plant with its address.
    const ContractFolders folders;
    QVERIFY(folders.ready(QStringLiteral("Contrato Planta.docx")));
    const QString &models = folders.models, &out = folders.out;
    writeModel(models + QStringLiteral("/A Otro.docx"), {QStringLiteral("otro #nombre#")});
    writeModel(models + QStringLiteral("/Contrato Planta.docx"),
               {QStringLiteral("#nom|bre# (#rfc#), #estadocivil#, #lugar|nacimiento#, #lugarnacimiento#."),
                QStringLiteral("#fechainicial# al #fechafinal6m#; #razsoc#, #rfccia#, #replegal#; #domplanta#, #mpioplanta#.")});

    frmRep_508 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QCOMPARE(w.fraRep_508->title(), QStringLiteral(" Contratos POLQUA "));
    QCOMPARE(w.txtEtiquet->toPlainText().count(QLatin1Char('\n')), 36);
    QCOMPARE(w.cboPlanta->count(), 2);
    QCOMPARE(w.cboPlanta->itemText(0), QStringLiteral("3_Planta Norte"));
    QCOMPARE(w.cboPlanta->currentText(), QStringLiteral("3_Planta Norte"));
    QCOMPARE(w.txtDomPlanta->text(), QStringLiteral("Av. Norte 5"));
    QCOMPARE(w.txtLocPlanta->text(), QStringLiteral("Apodaca"));
    // The model by its name, though it is the second of the folder.
    QCOMPARE(w.cboDocWordModelo->count(), 2);
    QCOMPARE(w.cboDocWordModelo->currentText(), QStringLiteral("Contrato Planta"));
    QCOMPARE(w.cboTipoCo->itemText(0), QStringLiteral("**    TODOS"));
    QVERIFY(w.cmdDoReport->isEnabled());
    // Dates typed as a clerk types them, after a click in the box: the whole date is
    // taken, the other bound stays until the typing is done, and the changed bound wins.
    const auto typeDate = [&](int i, const QDate &d) {
        QTest::mouseClick(w.dtpFecha[i]->findChild<QLineEdit *>(), Qt::LeftButton);
        WindowHarness::pump();
        const QDate other = w.dtpFecha[1 - i]->date();
        QTest::keyClicks(QApplication::focusWidget(), d.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w.dtpFecha[1 - i]->date(), other);
        QVERIFY(h.key(Qt::Key_Tab));
        QCOMPARE(w.dtpFecha[i]->date(), d);
    };
    typeDate(1, day);
    typeDate(0, day);
    QCOMPARE(w.dtpFecha[1]->date(), day);
    typeDate(1, day.addDays(-5));
    QCOMPARE(w.dtpFecha[0]->date(), day.addDays(-5));
    typeDate(0, day);
    typeDate(1, day);

    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    WindowHarness::pump();
    QCOMPARE(gBitacoTitle, QStringLiteral("Contratos Generados"));
    const QString full = out + QStringLiteral("/101_SOVE900517AB1.docx");
    const QString marked = out + QStringLiteral("/102_SOVE900517AB1_XX.docx");
    QVERIFY(QFileInfo::exists(full));
    QVERIFY(QFileInfo::exists(marked));
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/102_SOVE900517AB1.docx")));
    QCOMPARE(QDir(out).entryList({QStringLiteral("*.docx")}).size(), 2);
    const QStringList logs = QDir(out).entryList({QStringLiteral("_*.txt")});
    QCOMPARE(logs.size(), 1);
    QFile log(out + QLatin1Char('/') + logs[0]);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(log.readAll()),
             QStringLiteral("Fechas: 2025/03/10\r\nModelo: Contrato Planta\r\n\r\n101_SOVE900517AB1\r\n"
                            "102_SOVE900517AB1_XX   (3)   [2]\r\n\r\n"));
    const QJsonObject read = RunPythonJson(kReadDocx, {full, marked});
    QCOMPARE(paragraphsOf(read, full).mid(0, 2),
             QStringList({QStringLiteral("ELENA SOTO VEGA (SOVE900517AB1), SOLTERA, LEÓN, LEÓN."),
                          QStringLiteral("10 DE MARZO DEL 2025 al 10 DE SEPTIEMBRE DEL 2025; INSTITUTO SA, ABC010203X1Y, "
                                         "LUIS MORA GIL; AV. NORTE 5, APODACA.")}));
    QCOMPARE(paragraphsOf(read, marked).value(0), QStringLiteral("ELENA SOTO VEGA (SOVE900517AB1), XX, XX, XX."));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_CoEmps")));

    // A second run asks before the contracts are replaced; No leaves them and writes no log.
    hooks.reset();
    hooks.answerNextBox(vbNo);
    QFile::resize(full, 0);
    QVERIFY(h.click("cmdDoReport"));
    WindowHarness::pump();
    QCOMPARE(hooks.boxes().size(), 1);
    QVERIFY(hooks.boxes()[0].text.contains(QStringLiteral("¿ Desea Reemplazarlos ?")));
    QCOMPARE(gBitacoTitle, QStringLiteral("Contratos NO Generados"));
    QCOMPARE(QFileInfo(full).size(), 0);
    QCOMPARE(QDir(out).entryList({QStringLiteral("_*.txt")}).size(), 1);
    // Yes replaces them, and a log whose second's name is taken (a run of the same second) keeps
    // its own name, numbered as the program numbers every name it finds taken: "<name> (2).txt",
    // the name its message starts with. Every second the run can end in is taken beforehand.
    hooks.reset();
    hooks.answerNextBox(vbYes);
    const QDateTime start = QDateTime::currentDateTime();
    QStringList taken;
    for (int s = 0; s <= 600; ++s) {
        const QString name = start.addSecs(s).toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QStringLiteral(".txt");
        if (!QFileInfo::exists(out + QLatin1Char('/') + name)) {
            QFile planted(out + QLatin1Char('/') + name);
            QVERIFY(planted.open(QIODevice::WriteOnly));
            taken << name;
        }
    }
    QVERIFY(h.click("cmdDoReport"));
    WindowHarness::pump();
    QCOMPARE(gBitacoTitle, QStringLiteral("Contratos Generados"));
    QVERIFY(QFileInfo(full).size() > 0);
    QStringList made = QDir(out).entryList({QStringLiteral("_*.txt")});
    for (const QString &name : taken + logs)
        made.removeOne(name);
    QCOMPARE(made.size(), 1);
    QVERIFY2((taken + logs).contains(made[0].chopped(8) + QStringLiteral(".txt")) && made[0].endsWith(QStringLiteral(" (2).txt")),
             qPrintable(made[0]));
    QCOMPARE(hooks.windows().value(0).controls.value(QStringLiteral("txtBitaco")).section(QLatin1Char('\n'), 0, 0).trimmed(),
             made[0].chopped(4));
    for (const QString &name : taken)
        QVERIFY(QFile::remove(out + QLatin1Char('/') + name));
    QCOMPARE(QDir(out).entryList({QStringLiteral("_*.txt")}).size(), 2);

    // An abort after the first contract: that one finished, the rest not started, the log says so.
    hooks.reset();
    hooks.answerNextBox(vbYes);
    QFile::remove(marked);
    auto abortAfterFirst = connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [](int value) {
        if (value > 0)
            gAbort = true;
    });
    QVERIFY(h.click("cmdDoReport"));
    WindowHarness::pump();
    disconnect(abortAfterFirst);
    gAbort = false;
    QCOMPARE(gBitacoTitle, QStringLiteral("Contratos Generados"));
    QVERIFY(!gBitacoInfo);
    const QString shown = hooks.windows().value(0).controls.value(QStringLiteral("txtBitaco"));
    QVERIFY(shown.contains(QStringLiteral("     Proceso ABORTADO")));
    QVERIFY(shown.trimmed().endsWith(QStringLiteral("101_SOVE900517AB1")));
    QVERIFY(!shown.contains(QStringLiteral("102_")));
    QVERIFY(!QFileInfo::exists(marked));
    QVERIFY(w.cmdDoReport->isVisible());

    // A contract that cannot take its name (a folder stands there) fails alone: the
    // others are written, an incomplete one never under the complete name, nothing is
    // left under a working name, and the message and the log list each outcome.
    const QString fullName = QStringLiteral("101_SOVE900517AB1.docx"), markedName = QStringLiteral("102_SOVE900517AB1_XX.docx");
    const struct
    {
        QString blocked;
        QString written;
    } blockedCases[] = {{markedName, fullName}, {fullName, markedName}};
    for (const auto &c : blockedCases) {
        for (const QString &name : QDir(out).entryList({QStringLiteral("*.docx")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY(QFileInfo(out + QLatin1Char('/') + name).isDir() ? QDir(out + QLatin1Char('/') + name).removeRecursively()
                                                                     : QFile::remove(out + QLatin1Char('/') + name));
        QVERIFY(QDir(out).mkdir(c.blocked));
        hooks.reset();
        hooks.answerNextBox(vbYes);
        QVERIFY(h.click("cmdDoReport"));
        WindowHarness::pump();
        QCOMPARE(gBitacoTitle, QStringLiteral("Contratos Generados"));
        QVERIFY(!gBitacoInfo);
        QVERIFY(QFileInfo(out + QLatin1Char('/') + c.written).isFile());
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/102_SOVE900517AB1.docx")));
        QCOMPARE(QDir(out).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden), QStringList());
        const QString message = hooks.windows().value(0).controls.value(QStringLiteral("txtBitaco"));
        const QString failedLine = c.blocked.chopped(5).remove(QStringLiteral("_XX")) + QStringLiteral("   ** NO Generado: No se pudo reemplazar ");
        const QString writtenLine = c.written == fullName ? QStringLiteral("101_SOVE900517AB1\n")
                                                          : QStringLiteral("102_SOVE900517AB1_XX   (3)   [2]\n");
        const QString summary = c.written == fullName ? QStringLiteral("Completos: 1   Incompletos (_XX): 0   NO Generados: 1")
                                                       : QStringLiteral("Completos: 0   Incompletos (_XX): 1   NO Generados: 1");
        for (const QString &part : {failedLine, writtenLine, summary})
            QVERIFY2(message.contains(part), qPrintable(message));
        QFile runLog(out + QLatin1Char('/') + message.section(QLatin1Char('\n'), 0, 0).trimmed() + QStringLiteral(".txt"));
        QVERIFY(runLog.open(QIODevice::ReadOnly));
        const QString logged = QString::fromLatin1(runLog.readAll());
        for (const QString &part : {failedLine, QString(writtenLine).replace(QStringLiteral("\n"), QStringLiteral("\r\n")), summary})
            QVERIFY2(logged.contains(part), qPrintable(logged));
    }

    // A code range bound with an apostrophe is a value, not SQL; nothing qualifies.
    w.chkRangoEmps->setChecked(true);
    w.cmdCodInFi[0]->setText(QStringLiteral("1'0"));
    w.cmdCodInFi[1]->setText(QStringLiteral("1'0"));
    hooks.reset();
    QVERIFY(h.click("cmdDoReport"));
    WindowHarness::pump();
    QCOMPARE(gBitacoTitle, QStringLiteral("Contratos NO Generados"));
    QCOMPARE(hooks.windows().value(0).controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Empleados:\n\n          En Criterio Seleccionado"));

    // The exit remembers the model by its file name.
    QVERIFY(h.select("cboDocWordModelo", QStringLiteral("A Otro")));
    QVERIFY(h.click("cmdExitRep_508"));
    QFile saved(QDir(gAppPath).filePath(frmRep_508::DefaultsFileName()));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(saved.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(1), QStringLiteral("A Otro.docx"));
    QCOMPARE(lines.value(2), out);
    QCOMPARE(lines.value(4), QStringLiteral("3_"));
}


// A model kept in the format of Word 97-2003 is listed and filled like a current one,
// its contracts saved as .docx; without LibreOffice the run says to save it as .docx.
void TestFrmRep508::oldWordModel()
{
    SKIP_WITHOUT_LIBREOFFICE();
    ClientFixture f;
    const QDate day(2025, 3, 10);
    hireOneInPlant3(f, day);
    f.open();
    const ContractFolders folders;
    QVERIFY(folders.ready(QStringLiteral("Modelo.doc")));
    const QString &models = folders.models, &out = folders.out;
    // The same name in both formats, and one only in the old format.
    writeModel(models + QStringLiteral("/Modelo.docx"), {QStringLiteral("nuevo #nombre#")});
    const QString made = writeModel(folders.files.filePath(QStringLiteral("Modelo.docx")), {QStringLiteral("#nom|bre# (#rfc#).")});
    const QString old = SaveInOldOfficeFormat(made, QStringLiteral("doc"));
    QVERIFY(!old.isEmpty());
    QVERIFY(IsCompoundFile(old));
    QVERIFY(QFile::copy(old, models + QStringLiteral("/Modelo.doc")));
    QVERIFY(QFile::copy(old, models + QStringLiteral("/Viejo.doc")));

    frmRep_508 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QStringList listed;
    for (int i = 0; i < w.cboDocWordModelo->count(); ++i)
        listed << w.cboDocWordModelo->itemText(i);
    QCOMPARE(listed, QStringList({QStringLiteral("Modelo (.doc)"), QStringLiteral("Modelo"), QStringLiteral("Viejo")}));
    QCOMPARE(w.cboDocWordModelo->currentText(), QStringLiteral("Modelo (.doc)"));
    w.dtpFecha[0]->setDate(day);
    w.dtpFecha[1]->setDate(day);
    QVERIFY(w.cmdDoReport->isEnabled());
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    WindowHarness::pump();
    QCOMPARE(gBitacoTitle, QStringLiteral("Contratos Generados"));
    const QString contract = out + QStringLiteral("/101_SOVE900517AB1.docx");
    QVERIFY(QFileInfo::exists(contract));
    QCOMPARE(QDir(out).entryList({QStringLiteral("*.doc")}), QStringList());
    const QJsonObject read = RunPythonJson(kReadDocx, {contract});
    QCOMPARE(paragraphsOf(read, contract).value(0), QStringLiteral("ELENA SOTO VEGA (SOVE900517AB1)."));
    // The old model stays as it was.
    QVERIFY(IsCompoundFile(models + QStringLiteral("/Modelo.doc")));

    // Where LibreOffice cannot be found, nothing is written and the message says what to do.
    QVERIFY(QFile::remove(contract));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folders.files.path().toLocal8Bit());
    hooks.reset();
    QVERIFY(h.select("cboDocWordModelo", QStringLiteral("Viejo")));
    const bool clicked = h.click("cmdDoReport");
    WindowHarness::pump();
    qputenv("PATH", path);
    QVERIFY(clicked);
    QCOMPARE(gBitacoTitle, QStringLiteral("Contratos NO Generados"));
    const QString shown = hooks.windows().value(0).controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(shown.contains(QStringLiteral("guárdelo como Documento de Word (.docx)")), qPrintable(shown));
    QVERIFY(shown.contains(models + QStringLiteral("/Viejo.doc")));
    QVERIFY(!QFileInfo::exists(contract));
}

// The folders in the window's file: one under the program folder is kept relative to it,
// as the demo names its own (a copied program with its demo then still finds them), after a
// run and after "Salir", also when it was chosen with the folder chooser; a folder the run
// refuses is not kept, and the file keeps the one it held.
void TestFrmRep508::foldersKeptRelativeRefusedOnesNot()
{
    ClientFixture f;
    const QDate day(2025, 3, 10);
    hireOneInPlant3(f, day);
    f.open();
    const QDir program(gAppPath);
    for (const char *folder : {"Contratos/Modelos", "Contratos/Empleados", "Contratos/Otra"})
        QVERIFY(program.mkpath(QString::fromLatin1(folder)));
    writeModel(program.filePath(QStringLiteral("Contratos/Modelos/Contrato.docx")), {QStringLiteral("#nombre#")});
    const QString defs = program.filePath(frmRep_508::DefaultsFileName());
    const auto relative = [](const char *folder) { return QDir::toNativeSeparators(QString::fromLatin1(folder)); };
    QVERIFY(files::writeLines(defs, {relative("Contratos/Modelos"), QStringLiteral("Contrato.docx"),
                                     relative("Contratos/Empleados"), QString(), QStringLiteral("3_"), QStringLiteral("**")}));
    const auto stored = [&defs] { return files::readLines(defs).lines.mid(0, 3); };
    // Types over the whole text of a folder box, as a clerk does.
    const auto retype = [](WindowHarness &h, int box, const QString &text) {
        return h.focus(QStringLiteral("txtPathDocsWord"), box) && h.key(Qt::Key_A, Qt::ControlModifier)
               && h.type(QStringLiteral("txtPathDocsWord"), text, box);
    };
    {
        frmRep_508 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.txtPathDocsWord[0]->text(), QDir::toNativeSeparators(program.filePath(QStringLiteral("Contratos/Modelos"))));
        QCOMPARE(w.cboDocWordModelo->currentText(), QStringLiteral("Contrato"));
        w.dtpFecha[0]->setDate(day);
        w.dtpFecha[1]->setDate(day);
        UiHookScope hooks;
        QVERIFY(h.click("cmdDoReport"));
        WindowHarness::pump();
        QCOMPARE(gBitacoTitle, QStringLiteral("Contratos Generados"));
        QVERIFY(QFileInfo::exists(program.filePath(QStringLiteral("Contratos/Empleados/101_SOVE900517AB1_XX.docx")))
                || QFileInfo::exists(program.filePath(QStringLiteral("Contratos/Empleados/101_SOVE900517AB1.docx"))));
        // The contracts' folder chosen anew with the chooser, which names it in full.
        hooks.reset();
        const QString other = program.filePath(QStringLiteral("Contratos/Otra"));
        chooseFolderInNextTree(hooks, other);
        QVERIFY(h.click("cmdTreeDocsWord", 1));
        QCOMPARE(w.txtPathDocsWord[1]->text(), QDir::toNativeSeparators(other));
        QVERIFY(h.click("cmdExitRep_508"));
    }
    const QStringList kept = {relative("Contratos/Modelos"), QStringLiteral("Contrato.docx"), relative("Contratos/Otra")};
    QCOMPARE(stored(), kept);
    {
        frmRep_508 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(w.txtPathDocsWord[1]->text(), QDir::toNativeSeparators(program.filePath(QStringLiteral("Contratos/Otra"))));
        // A contracts' folder that does not exist: the run refuses it.
        QVERIFY(retype(h, 1, program.filePath(QStringLiteral("Contratos/Perdida"))));
        UiHookScope hooks;
        QVERIFY(h.click("cmdDoReport"));
        WindowHarness::pump();
        QCOMPARE(gBitacoTitle, QStringLiteral("Ruta Inválida o Inaccesible"));
        w.activateWindow();   // back from the log window
        WindowHarness::pump();
        // A models' folder that does not exist: no model to choose, no run.
        QVERIFY(retype(h, 0, program.filePath(QStringLiteral("Contratos/Ninguna"))));
        QVERIFY(!w.cmdDoReport->isEnabled());
        QVERIFY(h.click("cmdExitRep_508"));
    }
    QCOMPARE(stored(), kept);
}

// A converter that takes long (a LibreOffice stand-in on the PATH that only waits): the window
// keeps answering while it runs, and "Abortar" answered "Sí" ends it and the run, aborted,
// without any contract.
void TestFrmRep508::slowConversionAnswersAndAborts()
{
    ClientFixture f;
    const QDate day(2025, 3, 10);
    hireOneInPlant3(f, day);
    f.open();
    const ContractFolders folders;
    QVERIFY(folders.ready(QStringLiteral("Viejo.doc")));
    QFile model(folders.models + QStringLiteral("/Viejo.doc"));
    QVERIFY(model.open(QIODevice::WriteOnly));
    model.write("no lo lee nadie");
    model.close();
    // It notes its process id, waits ten seconds, and notes that it got to its end.
    QTemporaryDir bin;
    const QString started = bin.filePath(QStringLiteral("iniciado")), ended = bin.filePath(QStringLiteral("terminado"));
    QFile script(bin.filePath(QStringLiteral("soffice")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nsleep 10\ntouch '%2'\n").arg(started, ended).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    struct PathFirst
    {
        QByteArray saved = qgetenv("PATH");
        explicit PathFirst(const QString &folder) { qputenv("PATH", QFile::encodeName(folder) + ':' + saved); }
        ~PathFirst() { qputenv("PATH", saved); }
    } shadow(bin.path());

    frmRep_508 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.cboDocWordModelo->currentText(), QStringLiteral("Viejo"));
    w.dtpFecha[0]->setDate(day);
    w.dtpFecha[1]->setDate(day);
    UiHookScope hooks;
    // Once the converter runs, the window's own "Abortar" is pressed and answered.
    bool asked = false;
    QTimer clerk;
    clerk.setInterval(10);
    connect(&clerk, &QTimer::timeout, this, [&] {
        if (!QFileInfo::exists(started) || QFile(started).size() == 0)
            return;
        clerk.stop();
        hooks.answerNextBox(vbYes);
        asked = h.click("cmdAbortar");
    });
    clerk.start();
    const bool clicked = h.click("cmdDoReport");
    clerk.stop();
    QVERIFY(clicked);
    QVERIFY(asked);
    QVERIFY(!QFileInfo::exists(ended));
    QFile pidFile(started);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t converter = pid_t(pidFile.readAll().trimmed().toLongLong());
    QVERIFY(converter > 0);
    QVERIFY(::kill(converter, 0) == -1 && errno == ESRCH);
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Contratos NO Generados"));
    QVERIFY(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")).contains(QLatin1String("Proceso:   A B O R T A D O")));
    QCOMPARE(QDir(folders.out).entryList(QDir::Files), QStringList());
    QVERIFY(w.cmdDoReport->isVisible());
    gAbort = false;
}

VIRELDO_TEST_MAIN(TestFrmRep508)
#include "tst_frmrep508.moc"
