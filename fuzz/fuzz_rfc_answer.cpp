// The tax authority's answer to an RFC validation request, imported into a stand-in
// company: any file is refused with a reason, or stored, never a crash or a SQL error.

#include "FuzzMain.h"

#include "CodePage.h"
#include "Fixture.h"
#include "Globals.h"
#include "ValidaRfc.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Never destroyed: at exit the connection they use is gone before them.
demo::Fixture *gFixture = nullptr;
validarfc::WorkTable *gTable = nullptr;
}

// Three employees to validate, as the RFC tool's tests have them.
void fuzzSetUp()
{
    gAppPath = fuzzFolder();
    gFixture = new demo::Fixture(fuzzFolder());
    gFixture->addSatCatalogues();
    demo::Company company = gFixture->addCompany(QStringLiteral("ctPrueba"), {});
    company.addEmployee({.nombre = QStringLiteral("ANA"), .apellidoPaterno = QStringLiteral("ZAPATA"),
                         .fechaNacimiento = QDate(1990, 5, 17), .extra = {{"rfc", "ZANA"}, {"homoclave", "AB1"}}});
    company.addEmployee({.nombre = QStringLiteral("BETO"), .apellidoPaterno = QStringLiteral("ARIAS"),
                         .fechaNacimiento = QDate(1985, 12, 1), .extra = {{"rfc", "AABE"}, {"homoclave", "XY2"}}});
    company.addEmployee({.nombre = QStringLiteral("CARLA"), .apellidoPaterno = QStringLiteral("MORA"),
                         .fechaNacimiento = QDate(2000, 1, 2), .extra = {{"rfc", ""}, {"homoclave", ""}}});
    gFixture->finish();
    gCnn.Open(gFixture->dataSource());
    gCnn.SetDefaultDatabase(QStringLiteral("ctPrueba"));
    gConnected = true;
    gCnn.Execute(QStringLiteral("CREATE SCHEMA qzt"));
    gCnn.Execute(QStringLiteral("CREATE TABLE qzt.ValidaRFC (IdEmp INT NOT NULL,StatusFlag INT,StatusDate DATETIME2(0),Comment VARCHAR(100))"));
    gTable = new validarfc::WorkTable();
    gTable->Build();
    gTable->Select(-1, -1, 0);
}

std::vector<QByteArray> fuzzSeeds()
{
    return {files::toCp1252(QStringLiteral("1|ZANA900517AB1|RFC no registrado en el padrón de contribuyentes\r\n"
                                           "2|AABE851201XY2|Es válido y susceptible de recibir facturas\r\n"
                                           "3|000102|El nombre no coincide\r\n")),
            QByteArray("1|ZANA900517AB1|O'Brien'); DROP TABLE qzt.ValidaRFC; --\r\n2|AABE851201XY2|x\r\n3|000102|\r\n"),
            QByteArray("AABE851201XY2\r\nZANA900517AB1\r\n000102\r\n")};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzWriteFile(QStringLiteral("RESPUESTA_SAT_RFC.txt"),
                                       QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        const validarfc::ImportResult r = validarfc::ImportSATFile(*gTable, path);
        if (!r.ok && r.error.isEmpty())
            std::abort();
    } catch (const sql::Error &e) {
        // The file's text never reaches SQL as such: a SQL error here is a fault.
        std::fprintf(stderr, "%s\n", e.what());
        std::abort();
    }
    return 0;
}
