#include "ContractModel.h"

#include "platform/word/Application.h"

#include <QDir>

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

} // namespace demo
