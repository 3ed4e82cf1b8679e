// The vacation loader's reading of the user's workbook: the first sheet's rows (code,
// first day, days, ...) as the review reads them against a stand-in company, every row
// marked or passed, without a crash. The input is the XML of the sheet, the shared
// strings and the styles separated by "\n@@\n", or a whole file starting with "PK".

#include "FuzzZip.h"

#include "Fixture.h"
#include "Globals.h"
#include "VacationLoad.h"
#include "VacationSheet.h"
#include "XlModel.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

const QStringList kParts = {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/sharedStrings.xml"),
                            QStringLiteral("xl/styles.xml")};

// Never destroyed: at exit the connection is gone before it.
demo::Fixture *gFixture = nullptr;
demo::Company gCompany;
int gTipo = 0, gPer = 0;
word::ZipEntries gDefaults;
vacload::LoaderState gState;

// A 14-day period type working on 1 to 14 January 2024, the premium table, the 'VAC'
// incidence type and employees of every status the review tells apart.
void buildCompany()
{
    if (gFixture)
        return;
    gAppPath = fuzzFolder();
    gFixture = new demo::Fixture(fuzzFolder());
    gFixture->addSatCatalogues();
    gCompany = gFixture->addCompany(QStringLiteral("ctPrueba"),
                                    {.ejercicio = 2024, .data = {{"fechainiciohistoria", QDate(2015, 1, 1)}}});
    gTipo = gCompany.addPeriodType({.nombre = QStringLiteral("Periodo Catorcenal"), .dias = 14, .ejercicio = 2024,
                                    .periodoTrabajo = 1, .exercises = {2024}});
    const int semanal = gCompany.addPeriodType({.nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2024,
                                                .periodoTrabajo = 1, .exercises = {2024}});
    gPer = gCompany.periodId(gTipo, 2024, 1);
    gCompany.addIncidenceType({.mnemonico = QStringLiteral("VAC"), .descripcion = QStringLiteral("Vacaciones")});
    QList<QList<QVariant>> rows;
    for (int y : {1, 2, 3, 4, 5, 10, 15})
        rows << QList<QVariant>{y, 12, 12, 25.0 + y, 25.0};
    gCompany.addNumericTable(1, QStringLiteral("Prestaciones"), rows, {"AÑOS", "D1", "D2", "PRIMA C", "PRIMA"});
    gCompany.addEmployee({.codigo = QStringLiteral("002"), .fechaAlta = QDate(2020, 3, 15), .nombre = QStringLiteral("ANA"),
                          .idTipoPeriodo = gTipo, .tipoEmpleado = 'C'});
    gCompany.addEmployee({.codigo = QStringLiteral("003"), .fechaAlta = QDate(2023, 12, 1), .nombre = QStringLiteral("BETO"),
                          .idTipoPeriodo = gTipo, .tipoEmpleado = 'S'});
    gCompany.addEmployee({.codigo = QStringLiteral("004"), .status = 'B', .fechaBaja = QDate(2023, 6, 1),
                          .nombre = QStringLiteral("CARLOS"), .idTipoPeriodo = semanal});
    gCompany.addEmployee({.codigo = QStringLiteral("006"), .status = 'R', .fechaAlta = QDate(2005, 1, 1),
                          .fechaReingreso = QDate(2022, 12, 1), .nombre = QStringLiteral("ELSA"), .idTipoPeriodo = gTipo,
                          .tipoEmpleado = 'C'});
    gCompany.addEmployee({.codigo = QStringLiteral("010"), .fechaAlta = QDate(2010, 1, 1), .nombre = QStringLiteral("FELIPE"),
                          .idTipoPeriodo = gTipo});
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The demo's sample workbook for the company: the package the other parts default to.
QString samplePath()
{
    static const QString path = demo::writeVacationSample(gCompany, fuzzFolder());
    return path;
}

} // namespace

void fuzzSetUp()
{
    buildCompany();
    const QString sample = samplePath();
    if (sample.isEmpty())
        std::abort();
    gDefaults = word::unzipEntries(readFile(sample), QStringLiteral("muestra"));
    gFixture->finish();
    gCnn.Open(gFixture->dataSource());
    gCnn.SetDefaultDatabase(QStringLiteral("ctPrueba"));
    gConnected = true;
    gState.idTipPer = gTipo;
    gState.tipPerNom = QStringLiteral("CATORCENAL");
    gState.ejercicio = 2024;
    gState.idPer = gPer;
    gState.perIni = QDate(2024, 1, 1);
    gState.perFin = QDate(2024, 1, 14);
    gState.restDays = {QDate(2024, 1, 6), QDate(2024, 1, 7), QDate(2024, 1, 13), QDate(2024, 1, 14)};
    gState.historyStart = vacload::GetHistoryStartDate();
    gState.vacIncidenceType = vacload::GetVacIncidenceType();
    gState.prima = vacload::LoadPrimaTable();
}

// The demo's sample for this company, and rows of every kind the review refuses.
std::vector<QByteArray> fuzzSeeds()
{
    buildCompany();
    std::vector<QByteArray> seeds = fuzzSeedsFromFile(samplePath(), kParts);
    XlApplication app;
    XlWorkbook *wb = app.addWorkbook();
    XlWorksheet *ws = wb->worksheet(1);
    const QList<QList<XlValue>> rows = {
        {XlValue(QStringLiteral("002")), XlValue(QDate(2024, 1, 2)), XlValue(3.0)},
        {XlValue(3.0), XlValue(QStringLiteral("2024/01/08")), XlValue(QStringLiteral("2"))},
        {XlValue(QStringLiteral(" 004 ")), XlValue(QDate(2024, 1, 3)), XlValue(1.0)},
        {XlValue(QStringLiteral("006")), XlValue(45300.0), XlValue(-2.0)},
        {XlValue(QStringLiteral("010")), XlValue(QStringLiteral("31/02/2024")), XlValue(400.5)},
        {XlValue(QStringLiteral("999")), XlValue(QDate(2023, 12, 30)), XlValue(QStringLiteral("x"))}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            ws->setCellValue(r + 1, c + 1, rows[r][c]);
    const QString path = fuzzFolder() + QStringLiteral("/filas.xlsx");
    wb->saveAs(path);
    for (const QByteArray &seed : fuzzSeedsFromFile(path, kParts))
        seeds.push_back(seed);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzWriteFile(QStringLiteral("Vacaciones.xlsx"), fuzzPackageInput(data, size, kParts, gDefaults));
    XlApplication app;
    XlWorksheet *ws = nullptr;
    int last = 0;
    try {
        ws = app.openWorkbook(path)->worksheet(1);
        const XlArea used = ws->usedArea();
        last = used.r1 > 0 ? used.r2 : 0;
    } catch (const XlException &) {
        return 0;   // the window tells the reader's reason
    }
    for (const bool historia : {false, true}) {
        vacload::LoaderState s = gState;
        s.historia = historia;
        try {
            (void)vacload::ReviewVacationRows(*ws, s, last);
        } catch (const sql::Error &e) {
            // The sheet's texts never reach SQL as such: a SQL error here is a fault.
            std::fprintf(stderr, "%s\n", e.what());
            std::abort();
        }
    }
    return 0;
}
