#include "ContractModel.h"

#include "AttendanceModel.h"
#include "SqliteFile.h"
#include "platform/word/Application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace demo {

QString writeContractModel(const QString &folder)
{
    const QDir root(folder);
    root.mkpath(QStringLiteral("Contratos/Modelos"));
    root.mkpath(QStringLiteral("Contratos/Empleados"));
    const QString path = root.filePath(QStringLiteral("Contratos/Modelos/Contrato Eventual.docx"));

    word::Application app;
    auto doc = app.Documents().Add();
    word::Selection &s = doc->Selection();
    // Text in pieces: a piece starting with "*" is typed in bold (the "*" dropped).
    auto para = [&s](std::initializer_list<const char *> pieces) {
        for (const char *p : pieces) {
            QString text = QString::fromUtf8(p);
            const bool bold = text.startsWith(QLatin1Char('*'));
            if (bold)
                text.remove(0, 1);
            s.Font().setBold(bold);
            s.TypeText(text);
        }
        s.Font().setBold(false);
        s.TypeParagraph();
    };
    para({"*CONTRATO INDIVIDUAL DE TRABAJO POR TIEMPO DETERMINADO"});
    para({"Que celebran por una parte ", "*#razsoc#", ", con RFC #rfccia#, representada por ", "*#replegal#",
          ", a quien se denominará LA EMPRESA, y por la otra ", "*#nom", "*bre#", ", a quien se denominará EL TRABAJADOR."});
    para({"*DECLARACIONES"});
    para({"EL TRABAJADOR declara llamarse como ha quedado escrito, ser de nacionalidad #nacionalidad#, de sexo #sexo#, "
          "de #edad# años de edad, estado civil #estadocivil#, nacido en #lugarnacimiento#, con RFC #rfc#, CURP #curp# "
          "y número de seguridad social #nss#, con domicilio en #domicilio#."});
    para({"*CLÁUSULAS"});
    para({"PRIMERA. EL TRABAJADOR prestará sus servicios como ", "*#puesto#", " en la planta ubicada en #domplanta#, ",
          "#mpioplanta#, con el tipo de periodo de pago #tipper# y registro patronal #regpat#."});
    para({"SEGUNDA. La duración de este contrato es del #fechainicial# al #fecha", "final6m#, por seis meses."});
    para({"TERCERA. EL TRABAJADOR percibirá un salario diario de ", "*#sueldodiario#", " #sueldodiarioletra#, "
          "que se le pagará en la cuenta #ctapagelect#, CLABE #clabe#."});
    para({"CUARTA. Datos adicionales: #cet1#, #cet2#, #cet3#; clasificación #cen1#, #cen2#, #cen3#, #cen4#, #cen5#."});
    para({"QUINTA. En caso de maternidad, la trabajadora designa a #nomempmat#."});
    para({"Leído que fue el presente contrato, lo firman las partes el día #diainicial# de #mesinicial# de #yearinicial#."});
    para({"______________________________          ______________________________"});
    para({"#replegal#                               #nombre#"});
    doc->SaveAs(path);
    doc->Close();
    app.Quit();
    return path;
}

namespace {

struct Plant
{
    const char *town;
    const char *address;
    const char *locality;
};

// Values 1 to 3 of field 4, in order.
const Plant kPlants[] = {
    {"León", "Blvd. Aeropuerto 1250, Parque Industrial Colinas de León", "León, Guanajuato"},
    {"Silao", "Carretera Silao-León km 5.5, Puerto Interior", "Silao de la Victoria, Guanajuato"},
    {"Irapuato", "Av. Tecnológico 1410, Parque Industrial Castro del Río", "Irapuato, Guanajuato"},
};

QString sqlText(const QString &s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

} // namespace

QStringList plantNames()
{
    QStringList names = {QStringLiteral("Planta")};
    for (const Plant &p : kPlants)
        names << QStringLiteral("Planta ") + QString::fromUtf8(p.town);
    return names;
}

void placeNewHiresInPlants(Company &co, const QDate &since)
{
    QString plantOfTown = QStringLiteral("CASE poblacion");
    for (int v = 2; v <= 3; ++v)
        plantOfTown += QStringLiteral(" WHEN ") + sqlText(QString::fromUtf8(kPlants[v - 1].town)) + QStringLiteral(" THEN ")
                       + QString::number(v);
    plantOfTown += QStringLiteral(" ELSE 1 END");
    const QString day = sqlText(dateText(since));
    co.exec(QStringLiteral("UPDATE nom10001 SET ccampoextranumerico4=") + plantOfTown
            + QStringLiteral(" WHERE ifnull(ccampoextranumerico4,0)=0 AND (fechaalta>=") + day
            + QStringLiteral(" OR fechareingreso>=") + day + QLatin1Char(')'));
}

void writeContractDefaults(const QString &programFolder, const QString &demoFolder)
{
    QFile defs(QDir(programFolder).filePath(QStringLiteral("Defs_508.Key")));
    if (defs.exists())
        return;
    // Named from the program folder: the program copied elsewhere with its demo keeps finding them.
    const QDir program(QFileInfo(programFolder).absoluteFilePath());
    const QDir root(QFileInfo(demoFolder).absoluteFilePath());
    // Each plant's segment: "\" key "\" address "__" locality "/" key "/".
    QString store;
    for (int v = 1; v <= 3; ++v) {
        const QString key = QString::number(v) + QLatin1Char('_');
        store += QLatin1Char('\\') + key + QLatin1Char('\\') + QString::fromUtf8(kPlants[v - 1].address) + QStringLiteral("__")
                 + QString::fromUtf8(kPlants[v - 1].locality) + QLatin1Char('/') + key + QLatin1Char('/');
    }
    const QStringList lines = {QDir::toNativeSeparators(program.relativeFilePath(root.filePath(QStringLiteral("Contratos/Modelos")))),
                               QStringLiteral("Contrato Eventual.docx"),
                               QDir::toNativeSeparators(program.relativeFilePath(root.filePath(QStringLiteral("Contratos/Empleados")))),
                               store,
                               QStringLiteral("1_"),
                               QStringLiteral("**")};
    if (defs.open(QIODevice::WriteOnly))
        defs.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

void writeClientModelDefaults(const QString &programFolder, const QString &source)
{
    if (!source.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive))
        return;
    const QString demoFolder = QDir(programFolder).absoluteFilePath(source.mid(7).trimmed());
    const QDir root(demoFolder);
    if (QFileInfo::exists(root.filePath(QStringLiteral("Contratos/Modelos/Contrato Eventual.docx"))))
        writeContractDefaults(programFolder, demoFolder);
    const QString attendance = root.filePath(QStringLiteral("Modelos Excel/Asistencia DAVRIK.xlsx"));
    if (QFileInfo::exists(attendance))
        writeAttendanceDefaults(programFolder, attendance);
}

} // namespace demo
