// The contract run: the selection, one filled copy of the model per employee, the run log.

#include "frmRep_508.h"

#include "ContractTags.h"
#include "Database.h"
#include "WholeFile.h"
#include "Globals.h"
#include "MsgBox.h"
#include "OfficeConvert.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SqlText.h"
#include "TextFile.h"
#include "WriteFailure.h"
#include "core/word/WordGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

struct ContractRow
{
    ContractEmployee e;
    QString baseName; // CodEmp_RFC, safe as a file name
};

// Codes and RFCs come from the database: they must name a file in the folder, never a path.
QString fileNameSafe(const QString &text)
{
    return files::cleanFileName(text);
}

// Fills one tag of the document: a value everywhere at once, an empty value as "XX"
// one place at a time so that the places are counted. Returns what was written.
QString ReplaceTag(word::Document &doc, const QString &value, const QString &tag, int &xxCount, int &xxTagCount)
{
    const QString find = QLatin1Char('#') + tag + QLatin1Char('#');
    const QString text = value.trimmed().toUpper();
    if (!text.isEmpty()) {
        doc.Content().Find().Execute(find, text, word::wdReplaceAll);
        return text;
    }
    int places = 0;
    while (doc.Content().Find().Execute(find, QStringLiteral("XX"), word::wdReplaceOne))
        ++places;
    xxCount += places;
    if (places > 0)
        ++xxTagCount;
    return QStringLiteral("XX");
}

void quitWord()
{
    if (gWordApp)
        gWordApp->Quit();
    gWordDoc.reset();
    gWordApp.reset();
}

} // namespace

qint64 frmRep_508::BuildTempTables(ReportRun &run, const QDate &from, const QDate &to, const QString &codeFrom,
                                   const QString &codeTo)
{
    const qint64 plant = cboPlanta->currentText().section(QLatin1Char('_'), 0, 0).toLongLong();
    const QString type = cboTipoCo->currentText().left(2);
    QString typeCondition;
    if (cboTipoCo->currentIndex() == 1)
        typeCondition = QStringLiteral(" AND (ISNULL(T1.tipocontrato,'')='')");
    else if (cboTipoCo->currentIndex() > 1)
        typeCondition = QStringLiteral(" AND (ISNULL(T1.tipocontrato,'')=") + sql::quoteText(type) + QLatin1Char(')');
    const QString clabe = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10001"), QStringLiteral("ClabeInterbancaria"))
                              ? QStringLiteral("ISNULL(T1.ClabeInterbancaria,'')")
                              : QStringLiteral("''");
    // A value classified twice must not give an employee twice.
    auto cenJoin = [](int n) {
        const QString a = QStringLiteral("C") + QString::number(n);
        return QStringLiteral(" LEFT OUTER JOIN (SELECT ValCampExtN,MIN(DscCampExtN) AS DscCampExtN FROM qzt.ClasifCEN"
                              " WHERE NumCampExtN=")
               + QString::number(n) + QStringLiteral(" AND ValCampExtN>0 GROUP BY ValCampExtN) AS ") + a
               + QStringLiteral(" ON (ISNULL(T1.ccampoextranumerico") + QString::number(n) + QStringLiteral(",0)=") + a
               + QStringLiteral(".ValCampExtN)");
    };
    QString cenTexts, cenJoins;
    for (int n = 1; n <= 5; ++n) {
        cenTexts += QStringLiteral(",ISNULL(C%1.DscCampExtN,'') AS CEN%1Txt").arg(n);
        cenJoins += cenJoin(n);
    }
    run.createTempTable(
        QStringLiteral("CoEmps"),
        QStringLiteral(
            "SELECT ISNULL(T1.codigoempleado,'') AS CodEmp,ISNULL(T1.nombre,'') AS Nombre,ISNULL(T1.apellidopaterno,'') AS ApePat,"
            "ISNULL(T1.apellidomaterno,'') AS ApeMat,ISNULL(T1.rfc,'') AS RFC,ISNULL(T1.homoclave,'') AS HomCve,"
            "T1.fechanacimiento AS FecNac,ISNULL(RTRIM(T1.estadocivil),'') AS EdoCivil,ISNULL(T1.lugarnacimiento,'') AS LugNac,"
            "T1.fechaalta AS FecA,T1.fechareingreso AS FecR,ISNULL(RTRIM(T1.estadoempleado),'') AS StatusEmp,ISNULL(RTRIM(T1.sexo),'') AS Sexo,"
            "ISNULL(T1.direccion,'') AS DirEmp,ISNULL(T1.poblacion,'') AS PobEmp,ISNULL(T1.estado,'') AS EdoEmp,"
            "CAST(ISNULL(T1.codigopostal,'') AS VARCHAR) AS CPEmp,ISNULL(T1.numerosegurosocial,'') AS NSS,"
            "ISNULL(T1.curpi,'') AS CURPi,ISNULL(T1.curpf,'') AS CURPf,ISNULL(T1.sueldodiario,0) AS SDia,"
            "ISNULL(T1.expediente,'') AS Exped,ISNULL(T1.campoextra1,'') AS CET1,ISNULL(T1.campoextra2,'') AS CET2,"
            "ISNULL(T1.campoextra3,'') AS CET3,ISNULL(T1.ccampoextranumerico1,0) AS CEN1,ISNULL(T1.ccampoextranumerico2,0) AS CEN2,"
            "ISNULL(T1.ccampoextranumerico3,0) AS CEN3,ISNULL(T1.ccampoextranumerico4,0) AS CEN4,"
            "ISNULL(T1.ccampoextranumerico5,0) AS CEN5,")
            + clabe
            + QStringLiteral(
                " AS CLABE,ISNULL(T1.cuentapagoelectronico,'') AS CtaPagElect,ISNULL(RP.cregistroimss,'') AS RegPat,"
                "ISNULL(PU.descripcion,'') AS DscPuesto,ISNULL(TP.nombretipoperiodo,'') AS NomTipPer,"
                "ISNULL(EF.Descripcion,'') AS DscEdoEmp")
            + cenTexts
            + QStringLiteral(
                " INTO #Temp_CoEmps FROM dbo.nom10001 AS T1"
                " LEFT OUTER JOIN dbo.nom10035 AS RP ON (T1.cidregistropatronal=RP.cidregistropatronal)"
                " LEFT OUTER JOIN dbo.nom10006 AS PU ON (T1.idpuesto=PU.idpuesto)"
                " LEFT OUTER JOIN dbo.nom10023 AS TP ON (T1.idtipoperiodo=TP.idtipoperiodo)"
                " LEFT OUTER JOIN nomGenerales.dbo.SATCatEntidadFederativa AS EF"
                " ON T1.estado COLLATE SQL_Latin1_General_CP1_CI_AI=EF.ClaveEstado COLLATE SQL_Latin1_General_CP1_CI_AI")
            + cenJoins + QStringLiteral(" WHERE (T1.ccampoextranumerico4=") + sql::number(plant) + QLatin1Char(')')
            + CodeRangeCondition(QStringLiteral("T1.codigoempleado"), codeFrom, codeTo)
            + QStringLiteral(" AND ((T1.estadoempleado='A' AND T1.fechaalta>=") + sql::dateLiteral(from)
            + QStringLiteral(" AND T1.fechaalta<=") + sql::dateLiteral(to)
            + QStringLiteral(") OR (T1.estadoempleado='R' AND T1.fechareingreso>=") + sql::dateLiteral(from)
            + QStringLiteral(" AND T1.fechareingreso<=") + sql::dateLiteral(to) + QStringLiteral("))") + typeCondition);
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_CoEmps"));
    const qint64 count = rs.Eof() ? 0 : rs.Fields(0).toInt();
    rs.Close();
    return count;
}

ContractCompany frmRep_508::readCompany() const
{
    ContractCompany c;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT TOP 1 ISNULL(rfc,''),ISNULL(homoclave,''),fechaconstitucion,ISNULL(nombrerepresentante,''),"
                       "ISNULL(appaternorepresentante,''),ISNULL(apmaternorepresentante,'') FROM dbo.nom10000"));
    if (!rs.Eof()) {
        c.rfc = rs.Fields(0).text();
        c.homoclave = rs.Fields(1).text();
        c.constitution = rs.Fields(2).isNull() ? QDate() : rs.Fields(2).toDate();
        c.repNombre = rs.Fields(3).text();
        c.repApPaterno = rs.Fields(4).text();
        c.repApMaterno = rs.Fields(5).text();
    }
    rs.Close();
    c.name = gCompanyName;
    c.plantAddress = txtDomPlanta->text();
    c.plantLocality = txtLocPlanta->text();
    return c;
}

QString frmRep_508::WriteRunLog(const QString &body, const QString &folder, const QString &codeFrom,
                                const QString &codeTo) const
{
    // Two runs in one second keep both logs: the second takes "(2)".
    const QString asked = QDir(folder).filePath(
        QStringLiteral("_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".txt"));
    const QDate from = dtpFecha[0]->date(), to = dtpFecha[1]->date();
    QStringList lines;
    QString dates = QStringLiteral("Fechas: ") + from.toString(QStringLiteral("yyyy/MM/dd"));
    if (to > from)
        dates += QStringLiteral(" - ") + to.toString(QStringLiteral("yyyy/MM/dd"));
    lines << dates;
    if (chkRangoEmps->isChecked())
        lines << QStringLiteral("Empleados: ") + codeFrom + QStringLiteral(" - ") + codeTo;
    lines << QStringLiteral("Modelo: ") + cboDocWordModelo->currentText() << QString();
    if (!body.isEmpty())
        lines << body.chopped(2).split(QStringLiteral("\r\n"));
    lines << QString();
    QString error;
    const QString path = files::writeWholeAsNew(asked, files::lineBytes(lines, files::Encoding::Cp1252), &error);
    if (path.isEmpty())
        throw std::runtime_error(error.toStdString());
    return QFileInfo(path).completeBaseName();
}

void frmRep_508::runReport(ReportRun &r)
{
    const QDate from = dtpFecha[0]->date(), to = dtpFecha[1]->date();
    const QString codeFrom = cmdCodInFi[0]->text();
    const QString codeTo = cmdCodInFi[1]->text().isEmpty() ? OpenUpperBound() : cmdCodInFi[1]->text();
    const QString notTitle = QStringLiteral("Contratos NO Generados");
    r.whenStopped(AbortedBeforeOutputText(), notTitle);
    const qint64 selected = BuildTempTables(r, from, to, codeFrom, codeTo);
    if (selected <= 0) {
        r.nothingProduced(ReportRun::abortRequested()
                              ? AbortedBeforeOutputText()
                              : QStringLiteral("\r\n NO Hay Empleados:\r\n\r\n          En Criterio Seleccionado"),
                          notTitle);
        return;
    }
    const QString chosenModel =
        QDir(txtPathDocsWord[0]->text().trimmed()).filePath(cboDocWordModelo->currentData().toString());
    const QString folder = txtPathDocsWord[1]->text().trimmed();
    if (!QFileInfo(chosenModel).isFile()) {
        r.nothingProduced(QStringLiteral("\r\n Contrato Modelo no encontrado:\r\n\r\n     ") + chosenModel, notTitle);
        return;
    }
    // A model of an older Word version is read from its converted copy.
    QTemporaryDir work;
    const files::OfficeCopy modelCopy = files::modernOfficeCopy(chosenModel, work.path());
    if (modelCopy.path.isEmpty()) {
        r.nothingProduced(modelCopy.problem, notTitle);
        return;
    }
    const QString modelPath = modelCopy.path;
    const ContractCompany company = readCompany();

    std::vector<ContractRow> rows;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_CoEmps WHERE CodEmp<>'' ORDER BY CodEmp"));
    // Each column looked up by its name once, not in every row.
    sql::FieldReader field(rs);
    static const char *const cetNames[] = {"CET1", "CET2", "CET3"};
    static const char *const cenNames[] = {"CEN1", "CEN2", "CEN3", "CEN4", "CEN5"};
    static const char *const cenTextNames[] = {"CEN1Txt", "CEN2Txt", "CEN3Txt", "CEN4Txt", "CEN5Txt"};
    for (; !rs.Eof(); rs.MoveNext()) {
        ContractRow row;
        ContractEmployee &e = row.e;
        auto t = [&field](const char *name) { return field(name).text(); };
        auto d = [&field](const char *name) {
            const sql::Field f = field(name);
            return f.isNull() ? QDate() : f.toDate();
        };
        e.codEmp = t("CodEmp").trimmed();
        e.nombre = t("Nombre");
        e.apePat = t("ApePat");
        e.apeMat = t("ApeMat");
        e.rfc = t("RFC");
        e.homCve = t("HomCve");
        e.sexo = t("Sexo");
        e.edoCivil = t("EdoCivil");
        e.statusEmp = t("StatusEmp");
        e.lugNac = t("LugNac");
        e.curpI = t("CURPi");
        e.curpF = t("CURPf");
        e.dirEmp = t("DirEmp");
        e.pobEmp = t("PobEmp");
        e.edoEmp = t("EdoEmp");
        e.dscEdoEmp = t("DscEdoEmp");
        e.cpEmp = t("CPEmp");
        e.nss = t("NSS");
        e.exped = t("Exped");
        e.dscPuesto = t("DscPuesto");
        for (int k = 0; k < 3; ++k)
            e.cet[k] = field(cetNames[k]).text();
        for (int k = 0; k < 5; ++k) {
            e.cen[k] = qint32(field(cenNames[k]).toInt());
            e.cenTxt[k] = field(cenTextNames[k]).text();
        }
        e.clabe = t("CLABE");
        e.ctaPagElect = t("CtaPagElect");
        e.nomTipPer = t("NomTipPer");
        e.regPat = t("RegPat");
        e.fecNac = d("FecNac");
        e.fecA = d("FecA");
        e.fecR = d("FecR");
        e.sDia = field("SDia").toCurrency();
        const QString rfc = EmployeeRfc(e).trimmed();
        row.baseName = fileNameSafe(e.codEmp + QLatin1Char('_') + (rfc.isEmpty() ? QStringLiteral("XX") : rfc));
        rows.push_back(std::move(row));
    }
    rs.Close();

    // Contracts of an earlier run are not replaced without the user's word.
    const QDir dir(folder);
    QStringList existing;
    for (const ContractRow &row : rows)
        for (const QString &name : {row.baseName + QStringLiteral(".docx"), row.baseName + QStringLiteral("_XX.docx")})
            if (files::nameTaken(dir.filePath(name)))
                existing << name;
    if (!existing.isEmpty()) {
        const QString shown = existing.mid(0, 5).join(QStringLiteral("\r\n")) +
                              (existing.size() > 5 ? QStringLiteral("\r\n...") : QString());
        if (MsgBox(QStringLiteral("Ya existen ") + QString::number(existing.size()) + QStringLiteral(" contratos en ")
                       + folder + QStringLiteral(":\r\n") + shown + QStringLiteral("\r\n¿ Desea Reemplazarlos ?"),
                   vbYesNo | vbQuestion | vbDefaultButton2, fraRep_508->title())
            != vbYes) {
            r.nothingProduced(QStringLiteral("\r\n Contratos existentes NO Reemplazados:\r\n\r\n     ") + folder, notTitle);
            return;
        }
    }

    r.onFailure([] { quitWord(); });
    gWordApp = std::make_shared<word::Application>();
    gWordApp->setVisible(true);
    const auto &tags = ContractTags();
    QString body;
    bool aborted = false;
    int done = 0, complete = 0, incomplete = 0, failed = 0;
    std::shared_ptr<word::Document> model;
    r.setProgressMax(int(rows.size()));
    for (const ContractRow &row : rows) {
        if (ReportRun::abortRequested()) {
            aborted = true;
            break;
        }
        lblDoingReport->setText(QStringLiteral("Contrato: ") + row.baseName + QStringLiteral(".docx"));
        // Saved straight under its name: the save only gives the name to a finished
        // file, so a contract that fails leaves nothing behind, and one with "XX" only
        // ever takes the "_XX" name. A contract that fails is named in the log and
        // the message, and the run goes on with the next employee.
        QString line = row.baseName;
        try {
            // The model is read once per run, never written: each contract is a copy of it.
            if (!model)
                model = gWordApp->Documents().Open(modelPath);
            gWordDoc = gWordApp->Documents().Add(*model);
            gWordDoc->Activate();
            const auto values = ContractTagValues(row.e, company);
            int xxCount = 0, xxTagCount = 0;
            for (int k = 0; k < kContractTagCount; ++k)
                ReplaceTag(*gWordDoc, values[size_t(k)], QLatin1String(tags[size_t(k)].name), xxCount, xxTagCount);
            const QString target =
                dir.filePath(row.baseName + (xxCount > 0 ? QStringLiteral("_XX.docx") : QStringLiteral(".docx")));
            // A file of the name is replaced by the save itself, which looks at the name
            // anyway; what it cannot replace (a folder, a file it may not write) is taken
            // away and the save tried again.
            try {
                gWordDoc->SaveAs(target);
            } catch (const word::Error &) {
                const QFileInfo standing(target);
                const bool inTheWay = standing.exists() && (standing.isDir() || !standing.isWritable());
                if (!inTheWay)
                    throw;
                if (!QFile::remove(target))
                    throw std::runtime_error(("No se pudo reemplazar " + target).toStdString());
                gWordDoc->SaveAs(target);
            }
            gWordDoc->Close();
            gWordDoc.reset();
            if (xxCount > 0) {
                line += QStringLiteral("_XX   (") + QString::number(xxCount) + QLatin1Char(')');
                if (xxCount > xxTagCount)
                    line += QStringLiteral("   [") + QString::number(xxTagCount) + QLatin1Char(']');
                ++incomplete;
            } else {
                ++complete;
            }
        } catch (const std::exception &e) {
            if (gWordDoc) {
                try {
                    gWordDoc->Close();
                } catch (const std::exception &) {
                }
                gWordDoc.reset();
            }
            line += QStringLiteral("   ** NO Generado: ") + RunFailureText(e);
            ++failed;
        }
        body += line + QStringLiteral("\r\n");
        ++done;
        r.step(done);
    }
    model.reset();
    quitWord();
    if (failed > 0)
        body += QStringLiteral("\r\nCompletos: ") + QString::number(complete) + QStringLiteral("   Incompletos (_XX): ")
                + QString::number(incomplete) + QStringLiteral("   NO Generados: ") + QString::number(failed)
                + QStringLiteral("\r\n");
    const QString logName = WriteRunLog(body, folder, codeFrom, codeTo);
    QString text = logName + QStringLiteral("\r\n\r\n");
    if (aborted)
        text += QStringLiteral("     Proceso ABORTADO\r\n\r\n");
    text += QDir::toNativeSeparators(QDir(folder).absolutePath()) + QDir::separator() + QStringLiteral("\r\n\r\n") + body;
    const bool fine = !aborted && failed == 0;
    const QString title = complete + incomplete > 0 || failed == 0 ? QStringLiteral("Contratos Generados") : notTitle;
    r.deliver([this, text, fine, title] {
        gBitacoInfo = fine;
        ShowRunMessage(this, text, title);
    });
}
