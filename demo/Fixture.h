#pragma once

// Builds a stand-in payroll instance in a folder, row by row, for tests and for the
// demo generator. Every row has sensible defaults, so a test names only the fields
// its case is about:
//
//   demo::Fixture f(tmp.path());
//   f.addSatCatalogues();
//   demo::Company co = f.addCompany("ctEmpresa1");
//   int semanal = co.addPeriodType({.nombre = "Periodo Semanal", .periodoTrabajo = 10});
//   int emp = co.addEmployee({.codigo = "001", .status = 'B', .fechaBaja = QDate(2025, 3, 1)});
//   int sueldo = co.addConcept({.tipo = 'P', .numero = 1, .descripcion = "Sueldo"});
//   co.addMovement({.idEmpleado = emp, .idPeriodo = co.periodId(semanal, 2025, 3),
//                   .idConcepto = sueldo, .importeTotal = 3500});

#include "Periods.h"
#include "TableSchema.h"
#include "SqliteFile.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

namespace demo {

// Column values of one row. Dates (QDate, QDateTime), numbers, bools and texts are
// stored in the stand-in format; a null QVariant is NULL.
using Values = QList<QPair<QString, QVariant>>;

struct Employee
{
    int id = 0;      // 0: the next free idempleado
    QString codigo;  // default: the id with five digits
    char status = 'A';
    QDate fechaAlta = QDate(2020, 1, 6);
    QDate fechaBaja = {};
    QDate fechaReingreso = {};
    QString nombre = QStringLiteral("JUAN");
    QString apellidoPaterno = QStringLiteral("PÉREZ");
    QString apellidoMaterno = QStringLiteral("LÓPEZ");
    QDate fechaNacimiento = QDate(1990, 5, 17);
    char sexo = 'M';
    int idTipoPeriodo = 1;
    int idDepartamento = 0;
    int idPuesto = 0;
    int idTurno = 0;
    int idRegistroPatronal = 0;
    int tipoPrestacion = 0;
    double sueldoDiario = 500.0;
    double sueldoIntegrado = 0; // 0: the daily salary times the first-year factor
    char tipoEmpleado = 'C';
    char zonaSalario = 'B';
    char baseCotizacion = 'F';
    QString numeroAfore = QStringLiteral("0");
    QString estado = QStringLiteral("JAL");
    bool history = true; // write the hire, leave and re-entry rows of nom10020
    Values extra = {};   // any other nom10001 column, overriding the defaults
};

struct Department
{
    int id = 0;
    int numero = 0; // 0: same as the id
    QString descripcion = QStringLiteral("Administración");
    Values extra = {};
};

struct Position
{
    int id = 0;
    int numero = 0;
    QString descripcion = QStringLiteral("Auxiliar administrativo");
};

struct Shift
{
    int id = 0;
    int numero = 0;
    QString descripcion = QStringLiteral("Matutino");
    double horas = 8;
};

struct Registration
{
    int id = 0;
    QString registro = QStringLiteral("Y5412345109");
    QString localidad = QStringLiteral("Guadalajara, Jalisco");
};

struct PeriodType
{
    int id = 0;
    QString nombre = QStringLiteral("Periodo Semanal");
    int dias = 7;             // see tileExercise: 7, 14, 15 or 30
    int ejercicio = 2025;     // the type's current exercise
    int periodoTrabajo = 1;   // the working period of that exercise
    QList<int> exercises = {2025}; // exercises tiled with periods; empty for none
    bool flags = true;        // month and bimester flags set (else NULL)
};

struct Concept
{
    int id = 0;
    char tipo = 'P';
    int numero = 1;
    QString descripcion = QStringLiteral("Sueldo");
    bool especie = false;
    bool imprimir = true;
    QString claveSat = {};     // ClaveAgrupadoraSAT, when the company has the column
    QString tipoClaveSat = {}; // TipoClaveSAT: P, D or OP
    Values extra = {};
};

// Which movement or incidence table a row goes to. Auto: the current table
// (nom10008 / nom10010) for the working period of the period's type, else the
// historic one (nom10007 / nom10009).
enum class Where { Auto, Historic, Current };

struct Movement
{
    int idEmpleado = 0;
    int idPeriodo = 0;
    int idConcepto = 0;
    double importeTotal = 0;
    double importe1 = 0; // taxed part
    double importe2 = 0; // exempt part
    double importe3 = 0;
    double importe4 = 0;
    double valor = 0;
    int idMovtoPermanente = 0;
    double importeTotalReportado = 0;
    Where where = Where::Auto;
};

struct IncidenceType
{
    int id = 0;
    QString mnemonico = QStringLiteral("FAL");
    char tipo = 'D'; // D days, H hours
    QString descripcion = QStringLiteral("Falta injustificada");
    bool derechoSueldo = false;
};

struct Incidence
{
    int idEmpleado = 0;
    int idPeriodo = 0;
    int idTipoIncidencia = 0;
    QDate fecha = {};
    double valor = 1; // days, or hours written h.mm
    Where where = Where::Auto;
};

struct BenefitRow
{
    int antiguedad = 1;
    double diasVacaciones = 12;
    double porcentajePrima = 25;
    double diasAguinaldo = 15;
    QDate vigencia = QDate(2023, 1, 1);
};

class Database;

// One company database of the fixture. Copies share the same file.
class Company
{
public:
    Company() = default;
    explicit Company(std::shared_ptr<Database> db) : m_db(std::move(db)) {}

    QString name() const;
    SqliteFile &file();
    const Omissions &omissions() const;
    bool has(const QString &table, const QString &column = {}) const;

    int addEmployee(const Employee &e);
    int addDepartment(const Department &d);
    int addPosition(const Position &p);
    int addShift(const Shift &s);
    int addRegistration(const Registration &r);
    int addPeriodType(const PeriodType &t); // with the periods of its exercises
    int addPeriod(const Period &p);
    int periodId(int idTipoPeriodo, int ejercicio, int numero);
    int addConcept(const Concept &c);
    int conceptId(char tipo, int numero);              // throws when missing
    int incidenceTypeId(const QString &mnemonico);     // throws when missing
    qint64 addMovement(const Movement &m);
    int addIncidenceType(const IncidenceType &t);
    void addIncidence(const Incidence &i);
    void addBenefitTable(int id, const QString &nombre, const QList<BenefitRow> &rows);
    // Cells: a QDate goes to `fecha`, a number to `valor`, a null QVariant is no cell.
    void addNumericTable(int numero, const QString &descripcion, const QList<QList<QVariant>> &rows,
                         const QStringList &columnNames = {});
    // The program's own extra-field classification, qzt.ClasifCEN, created (with the
    // schema qzt) on first use as the program creates it. Field 1-5 numeric, 11-13 text;
    // value 0 holds the field's name.
    void addClasifCEN(int field, int value, const QString &description);
    // A row of any qzt table (ClasifCEN, ValidaRFC, ReportesLR, Combinaciones), the
    // schema and the table made on first use as the program makes them.
    void addQzt(const QString &table, const Values &values);
    // nom10000 columns beyond the defaults written by Fixture::addCompany.
    void setCompanyData(const Values &values);

    // Any other row. Unknown or left-out columns throw std::invalid_argument.
    qint64 insert(const QString &table, const Values &values);
    // A prepared INSERT for bulk writers, parameters in the order of `columns`.
    Statement prepareInsert(const QString &table, const QStringList &columns);
    void exec(const QString &sql);

private:
    std::shared_ptr<Database> m_db;
};

// A document-store pair: document_<GUID>_content and document_<GUID>_metadata.
class DocumentStore
{
public:
    DocumentStore() = default;
    DocumentStore(std::shared_ptr<Database> content, std::shared_ptr<Database> metadata)
        : m_content(std::move(content)), m_metadata(std::move(metadata))
    {
    }
    void addContent(const QString &guidDocument, const QString &xml);
    void addMetadata(const QString &guidDocument, int period, const QString &salaryType, double total);
    SqliteFile &contentFile();
    SqliteFile &metadataFile();

private:
    std::shared_ptr<Database> m_content, m_metadata;
};

struct CompanyOptions
{
    QString nombre = {};   // NombreEmpresa; default: the database name
    int idEmpresa = 0;     // 0: the next free IDEmpresa
    int ejercicio = 2025;
    QString guid = {};     // GUIDDSL value, when the column is kept
    Omissions omit = {};   // optional columns and tables left out
    Values data = {};      // nom10000 values overriding the defaults
};

struct FixtureOptions
{
    // One transaction per file, no journal, no syncing; indexes made by finish().
    bool bulk = false;
};

class Fixture
{
public:
    explicit Fixture(const QString &folder, FixtureOptions options = {});
    ~Fixture();

    const QString &folder() const { return m_folder; }
    QString dataSource() const { return QStringLiteral("sqlite:") + m_folder; }
    SqliteFile &general();

    void addSatCatalogues(); // every catalogue with its published keys
    void addSat(const QString &table, const QString &key, const QString &description);
    // A NOM10000 row without creating a database (e.g. a blank RutaEmpresa).
    void addCompanyEntry(int idEmpresa, const QString &rutaEmpresa, const QString &nombre);
    Company addCompany(const QString &database, const CompanyOptions &options = {});
    DocumentStore addDocumentStore(const QString &guid);

    // Commits pending transactions and creates the indexes (bulk mode); closes nothing.
    void finish();

private:
    std::shared_ptr<Database> open(const QString &name, DatabaseKind kind, const Omissions &omit);

    QString m_folder;
    FixtureOptions m_options;
    std::shared_ptr<Database> m_general;
    std::vector<std::shared_ptr<Database>> m_databases;
};

} // namespace demo
