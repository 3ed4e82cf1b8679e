#include "DemoGenerator.h"

#include "CardHires.h"
#include "TransferPayees.h"
#include "VacationSheet.h"
#include "Recalc2007.h"
#include "CleanupMovements.h"
#include "Catalogues.h"
#include "Fixture.h"
#include "Identifiers.h"
#include "ReceiptFolder.h"
#include "Receipts.h"
#include "Receipts11.h"
#include "VoucherCards.h"
#include "SalaryChanges.h"
#include "Settlements.h"
#include "PensionPlan.h"
#include "InstitutionPayroll.h"
#include "UnionTransfers.h"
#include "DimAnnual.h"
#include "VoucherReceipts.h"
#include "ContractModel.h"
#include "AttendanceModel.h"
#include "SavingsFund.h"
#include "JournalAccounts.h"
#include "StateTaxRate.h"
#include "StandardCatalogues.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace demo {

namespace {

using namespace demoinfo;

// splitmix64: the same sequence on every platform and compiler.
class Rng
{
public:
    explicit Rng(quint64 seed) : m_s(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL) {}
    quint64 next()
    {
        quint64 z = (m_s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int range(int lo, int hi) { return lo + int(next() % quint64(hi - lo + 1)); }
    double real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return real() < p; }
    QDate date(const QDate &a, const QDate &b) { return a.addDays(qint64(next() % quint64(a.daysTo(b) + 1))); }
    template<typename T>
    const T &pick(const std::vector<T> &v) { return v[next() % v.size()]; }
    QString guid()
    {
        const quint64 a = next(), b = next();
        return QStringLiteral("%1-%2-%3-%4-%5")
            .arg(a >> 32, 8, 16, QLatin1Char('0'))
            .arg((a >> 16) & 0xFFFF, 4, 16, QLatin1Char('0'))
            .arg(0x4000 | (a & 0x0FFF), 4, 16, QLatin1Char('0'))
            .arg(0x8000 | ((b >> 48) & 0x3FFF), 4, 16, QLatin1Char('0'))
            .arg(b & 0xFFFFFFFFFFFFULL, 12, 16, QLatin1Char('0'))
            .toUpper();
    }

private:
    quint64 m_s;
};

qint64 generatorCents(double v) { return qint64(std::llround(v * 100.0)); }
double pesos(qint64 c) { return double(c) / 100.0; }
qint64 pct(qint64 c, double percent) { return qint64(std::llround(double(c) * percent / 100.0)); }

const std::vector<QString> kMaleNames = {
    "José Luis", "Juan Carlos", "Miguel Ángel", "Francisco", "Jesús", "Alejandro", "Fernando", "Ricardo", "Eduardo",
    "Roberto", "Jorge", "Sergio", "Arturo", "Raúl", "Martín", "Héctor", "Andrés", "Óscar", "Rubén", "Ramón",
    "Javier", "Manuel", "Pedro", "Guillermo", "Gerardo", "Armando", "Salvador", "Ignacio", "Joaquín", "Efraín",
    "Adrián", "Víctor Hugo", "Luis Ángel", "José Antonio", "Juan Pablo", "Emiliano", "Santiago", "Diego",
    "Sebastián", "Iván", "Julián", "Germán", "Tomás", "Agustín", "Nicolás", "Benjamín", "Rodrigo", "Gabriel",
    "Mauricio", "Cristian"};
const std::vector<QString> kFemaleNames = {
    "María Guadalupe", "María del Carmen", "Ana María", "Verónica", "Patricia", "Leticia", "Rosa María", "Alejandra",
    "Claudia", "Gabriela", "Mónica", "Adriana", "Sofía", "Valeria", "Ximena", "Fernanda", "Daniela", "Andrea",
    "Mariana", "Beatriz", "Araceli", "Inés", "Lucía", "Itzel", "Noemí", "Raquel", "Yolanda", "Susana", "Elena",
    "Silvia", "Martha", "Norma", "Rocío", "Teresa", "Irene", "Julieta", "Renata", "Paola", "Karla", "Miriam",
    "Jazmín", "Citlali", "Dolores", "Esmeralda", "Belén", "Mercedes", "Ángela", "Mayra", "Zoé", "Débora"};
const std::vector<QString> kSurnames = {
    "Hernández", "García", "Martínez", "López", "González", "Pérez", "Rodríguez", "Sánchez", "Ramírez", "Cruz",
    "Flores", "Gómez", "Morales", "Vázquez", "Reyes", "Jiménez", "Torres", "Díaz", "Gutiérrez", "Ruiz",
    "Mendoza", "Aguilar", "Ortiz", "Moreno", "Castillo", "Romero", "Álvarez", "Méndez", "Chávez", "Rivera",
    "Juárez", "Ramos", "Domínguez", "Herrera", "Medina", "Castro", "Vargas", "Guzmán", "Velázquez", "Muñoz",
    "Rojas", "De la Cruz", "Contreras", "Salazar", "Luna", "Ortega", "Guerrero", "Estrada", "Bautista", "Núñez",
    "Ávila", "Ibáñez", "Peña", "Cervantes", "Del Ángel", "Solís", "Ríos", "Mejía", "Zúñiga", "Cortés",
    "Villaseñor", "Espinoza", "Sandoval", "Carrillo", "Delgado", "Campos", "Valdez", "Fuentes", "Cárdenas",
    "Navarro", "Pacheco", "Orozco", "Trejo", "Galván", "Montes de Oca", "Saldaña", "Beltrán", "Rosales", "Acuña",
    "León"};

struct Town
{
    QString name;
    int cpFrom, cpTo;
    QString phonePrefix;
};
struct State
{
    QString satKey;   // SATCatEntidadFederativa
    QString curpCode; // CURP state of birth
    QString name;
    std::vector<Town> towns;
};
const std::vector<State> &states()
{
    static const std::vector<State> s = {
        {"GUA", "GT", "Guanajuato",
         {{"León", 37000, 37699, "477"}, {"Irapuato", 36500, 36699, "462"}, {"Celaya", 38000, 38199, "461"},
          {"Silao", 36100, 36299, "472"}, {"Salamanca", 36700, 36899, "464"}}},
        {"JAL", "JC", "Jalisco",
         {{"Guadalajara", 44100, 44990, "33"}, {"Zapopan", 45010, 45249, "33"}, {"Tlaquepaque", 45500, 45640, "33"}}},
        {"BCN", "BC", "Baja California", {{"Tijuana", 22000, 22699, "664"}, {"Mexicali", 21000, 21399, "686"}}},
        {"DIF", "DF", "Ciudad de México", {{"Coyoacán", 4000, 4980, "55"}, {"Benito Juárez", 3000, 3940, "55"}}},
        {"MIC", "MN", "Michoacán", {{"Morelia", 58000, 58350, "443"}, {"Uruapan", 60000, 60199, "452"}}},
        {"QUE", "QT", "Querétaro", {{"Querétaro", 76000, 76250, "442"}}},
        {"AGU", "AS", "Aguascalientes", {{"Aguascalientes", 20000, 20340, "449"}}},
        {"ZAC", "ZS", "Zacatecas", {{"Zacatecas", 98000, 98100, "492"}}},
        {"SLP", "SP", "San Luis Potosí", {{"San Luis Potosí", 78000, 78430, "444"}}},
        {"NLE", "NL", "Nuevo León", {{"Monterrey", 64000, 64990, "81"}}},
        {"VER", "VZ", "Veracruz", {{"Veracruz", 91700, 91960, "229"}}},
        {"OAX", "OC", "Oaxaca", {{"Oaxaca de Juárez", 68000, 68150, "951"}}},
    };
    return s;
}

const std::vector<QString> kStreets = {"Av. Juárez", "Calle Hidalgo", "Blvd. Adolfo López Mateos", "Calle Morelos",
                                       "Av. Insurgentes", "Calle Allende", "Calle Aldama", "Calle 5 de Mayo",
                                       "Calle Guerrero", "Av. Revolución", "Calle Niños Héroes", "Privada Las Rosas",
                                       "Calle Álvaro Obregón", "Av. de la Paz", "Calle Mariano Escobedo"};
const std::vector<QString> kColonias = {"Centro", "Jardines del Moral", "San Juan de Dios", "Las Águilas",
                                        "El Coecillo", "Obregón", "Industrial", "Santa Rita", "La Martinica",
                                        "Los Gavilanes", "Valle del Campestre", "San Miguel"};

// ---- concepts ----------------------------------------------------------------

enum C {
    cSueldo, cSeptimo, cVacaciones, cHE2, cHE3, cComisiones, cIncentivos, cPrimaDominical, cDescansoLab,
    cGratificacion, cCompensacion, cPremioAsistencia, cPremioPuntualidad, cRetroactivo, cAjusteSueldos,
    cPrimaVacacional, cAguinaldo, cPTU, cDespensa, cFondoAhorroEmp, cSubsAcreditado, cIsrFiniquito, cISR, cIMSS,
    cIsrAjuste, cFondoAhorroTrab, cPrestamo, cInfonavit, cSubsidioEntregado, cIsrAnual, cIsptOtros,
    cSubsAcrOtros, cSubsOtros, cISN, cIMSSPatron, cNeto, cCount
};

// The payroll's concepts by their kind and number, in the order of the enum.
const std::array<std::pair<char, int>, cCount> kConceptKeys = {{
    {'P', 1}, {'P', 2}, {'P', 3}, {'P', 4}, {'P', 5}, {'P', 6}, {'P', 7}, {'P', 10}, {'P', 11}, {'P', 12}, {'P', 13},
    {'P', 14}, {'P', 15}, {'P', 16}, {'P', 17}, {'P', 18}, {'P', 19}, {'P', 20}, {'P', 32}, {'P', 38}, {'D', 32},
    {'D', 44}, {'D', 45}, {'D', 55}, {'D', 50}, {'D', 56}, {'D', 52}, {'D', 59}, {'D', 85}, {'D', 101}, {'D', 150},
    {'D', 151}, {'D', 152}, {'O', 90}, {'O', 108}, {'N', 0}}};

const StandardConcept &def(C c)
{
    static const auto table = [] {
        std::array<const StandardConcept *, cCount> t{};
        for (int i = 0; i < cCount; ++i)
            t[i] = findStandardConcept(kConceptKeys[i].first, kConceptKeys[i].second);
        return t;
    }();
    return *table[c];
}

enum I { iFAL, iFINJ, iINC, iENFG, iMAT, iVAC, iPCS, iR, iHE2, iHE3, iATRB, iATRY, iCAST, iPSS, iCount };
const std::array<const char *, iCount> kIncidenceKeys = {"FAL", "FINJ", "INC", "ENFG", "MAT", "VAC", "PCS", "R", "HE2", "HE3",
                                                      "ATRB", "ATRY", "CAST", "PSS"};

// ---- periods -------------------------------------------------------------------

struct PeriodRow
{
    int id = 0;
    int tipo = 0;
    int ejercicio = 0;
    int numero = 0;
    QDate inicio, fin;
    int days = 0;
    int septimos = 0;
    int mes = 0;
    bool working = false;
    bool closed = false;
    bool extraordinary = false;
    QByteArray stamp; // movement time stamp, UTF-8
};

struct TypeDef
{
    int id;
    QString nombre;
    int dias; // 0: extraordinary
    QString satPeriodicity;
    int employees;
};

// ---- employees -----------------------------------------------------------------

struct SalaryStep
{
    QDate from;
    qint64 sd; // cents
};

// A permanent movement that pays a loan back by installments.
struct Loan
{
    int id = 0;   // idmovtopermanente
    qint64 installment = 0, total = 0, paid = 0;
    int count = 0, applied = 0;
    QDate start;
};

struct Emp
{
    int id = 0;
    QString codigo;
    char status = 'A';
    QDate alta, baja, reingreso;
    QString nombre, paterno, materno;
    QDate birth;
    char sexo = 'M';
    int tipo = 0, dept = 0, puesto = 0, turno = 0, reg = 0, prest = 1;
    char tipoEmp = 'S', zona = 'B', base = 'F';
    bool ptu = true, sales = false, operations = false;
    std::vector<SalaryStep> salary;
    qint64 infonavitDaily = 0;
    std::vector<Loan> loans;
    std::map<int, QDate> vacationStart; // per exercise, a Monday
    // The overtime of the week being paid: its Monday, its double minutes and its days.
    QDate overtimeWeek;
    int overtimeWeekMinutes = 0, overtimeWeekDays = 0;
    QString rfc, curp, nss, clabe, banco, cp, puestoName, deptName;

    std::vector<std::pair<QDate, QDate>> spans; // employment stretches, filled by setSpans()
    void setSpans()
    {
        const QDate open(9999, 12, 31);
        spans.clear();
        if (status == 'A')
            spans.push_back({alta, open});
        else if (status == 'B')
            spans.push_back({alta, baja});
        else {
            spans.push_back({alta, baja});
            spans.push_back({reingreso, open});
        }
    }
    QDate seniorityFrom() const { return status == 'R' ? reingreso : alta; }
    qint64 sdOn(const QDate &d) const
    {
        qint64 v = salary.front().sd;
        for (const SalaryStep &s : salary)
            if (s.from <= d)
                v = s.sd;
        return v;
    }
};

qint64 sdiOf(const Emp &e, qint64 sd, const QDate &on)
{
    const int years = qMax(0, int(e.seniorityFrom().daysTo(on) / 365));
    const double factor = 1.0 + (15.0 + vacationDays2023(years + 1) * 0.25) / 365.0;
    return qint64(std::llround(double(sd) * std::round(factor * 10000.0) / 10000.0));
}

struct Line
{
    C c;
    qint64 total = 0, i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    double valor = 0;
    int perm = 0;
    bool reported = false;
};

struct Accum
{
    std::array<qint64, 12> m{};
};

// ---- the generator -------------------------------------------------------------

struct CompanySpec
{
    QString db, nombre, rfcLetters, rfcKey, direccion, localidad, cp, stateKey;
    QDate constitucion;
    double isnRate;
    bool documents;
    Omissions omit;
    std::vector<TypeDef> types;
    int firstEmployeeSeq; // NSS sequence base
};

class Generator
{
public:
    Generator(const GeneratorOptions &o) : m_o(o), m_rng(o.seed), m_fx(o.folder, {.bulk = true}) {}

    GeneratorReport run()
    {
        m_fx.addSatCatalogues();
        const int w = m_o.big ? 1 : 0;
        const int k = m_o.big ? std::max(1, m_o.scale) : 1;
        CompanySpec main{kMainCompany,
                         "Metalúrgica del Bajío, S.A. de C.V.",
                         "MBA",
                         "K7",
                         "Blvd. Aeropuerto 2450, Parque Industrial Santa Crocce",
                         "León, Guanajuato",
                         "37545",
                         "GUA",
                         QDate(1998, 3, 12),
                         3.0,
                         true,
                         {},
                         {{1, "Periodo Quincenal", 15, "04", w ? 300 * k : 80},
                          {2, "Periodo Semanal", 7, "02", w ? 4600 * k : 200},
                          {3, "Periodo Mensual", 30, "05", w ? 100 * k : 20},
                          {4, "Periodo Extraordinario", 0, "99", 0}},
                         1};
        CompanySpec old{kOldCompany,
                        "Servicios Administrativos Tapatíos, S.C.",
                        "SAT",
                        "Q3",
                        "Av. Chapultepec Sur 480, Col. Americana",
                        "Guadalajara, Jalisco",
                        "44160",
                        "JAL",
                        QDate(2006, 8, 21),
                        2.0,
                        false,
                        {{"nom10000.GUIDDSL", "nom10000.FactorNoDeducExento", "nom10001.CorreoElectronico",
                          "nom10051.FechaInicioVigencia", "nom10043", "nom10044"}},
                        {{1, "Periodo Quincenal", 15, "04", 45}, {2, "Periodo Catorcenal", 14, "03", 15}},
                        7000 * k};   // NSS sequences after the main company's
        buildCompany(main, 1);
        const QDate hiredOn = m_o.cardHiresOn.isValid() ? m_o.cardHiresOn : QDate::currentDate();
        addCardRegistrationHires(m_co, hiredOn, 2, 4, 6);
        placeNewHiresInPlants(m_co, hiredOn.addDays(-3));
        addTransferPayees(m_co, workingPeriodId(2), 2, 4, 6);
        addSettlement(m_co, 1, workingPeriodId(1), workingDay(), 4, 6);
        addPensionPlan(m_co);
        addInstitutionConcepts(m_co);
        addUnionTransfers(m_co);
        addDimSeparation(m_co, kCurrentExercise);
        addVoucherReceipts(m_co);
        addRecalc2007(m_co, 1, staff2007());
        addSavingsFund(m_co, kPreviousExercise, kCurrentExercise);
        buildHistory(main, 4);
        writeVacationSample(m_co, m_o.folder);
        writeContractModel(m_o.folder);
        writeContractDefaults(m_o.folder, m_o.folder);
        writeAttendanceModel(m_o.folder);
        addCleanupMovements(m_co);
        addJournalAccounts(m_co);
        buildCompany(old, 2);
        m_fx.addCompanyEntry(3, QString(), QStringLiteral("Empresa de capacitación (sin base de datos)"));
        // The big demo's 1.1 company pays as many weekly employees as the main one's weekly type,
        // so that the 1.1 envelopes are measured on a period of that size.
        addReceipts11Company(m_fx, 5, m_rng.guid(), m_o.big ? 4600 : 8);
        m_fx.finish();
        return report();
    }

private:
    // -------------------------------------------------------------------- company
    void buildCompany(const CompanySpec &spec, int idEmpresa)
    {
        m_spec = &spec;
        const QString guid = spec.documents ? m_rng.guid() : QString();
        const QString companyRfc = ids::rfcMoral(spec.rfcLetters, spec.constitucion, spec.rfcKey);
        m_companyRfc = companyRfc;
        const QString repRfc = ids::rfcPersona("Carlos Alberto", "Ruiz", "Téllez", QDate(1971, 9, 14));
        const QString repCurp = ids::curp("Carlos Alberto", "Ruiz", "Téllez", QDate(1971, 9, 14), QLatin1Char('H'), "GT", 3);
        m_co = m_fx.addCompany(spec.db, {.nombre = spec.nombre,
                                         .idEmpresa = idEmpresa,
                                         .ejercicio = kCurrentExercise,
                                         .guid = guid,
                                         .omit = spec.omit,
                                         // The payroll keeps a company's RFC in three columns: the letters,
                                         // the constitution date and the homoclave.
                                         .data = {{"rfc", companyRfc.left(companyRfc.size() - 9)},
                                                  {"homoclave", companyRfc.right(3)},
                                                  {"fechaconstitucion", spec.constitucion},
                                                  {"direccion", spec.direccion},
                                                  {"localidad", spec.localidad},
                                                  {"CodigoPostal", spec.cp},
                                                  {"RegimenFiscal", QStringLiteral("601")},
                                                  {"registroimss", QStringLiteral("E6212345104")},
                                                  {"porcentajesubsidio", 0.8856},
                                                  {"nombrerepresentante", QStringLiteral("Carlos Alberto Ruiz Téllez")},
                                                  {"appaternorepresentante", repRfc},
                                                  {"apmaternorepresentante", repCurp},
                                                  {"fechainiciohistoria", QDate(2018, 1, 1)}}});
        m_hasDocs = spec.documents;
        if (m_hasDocs)
            m_store = m_fx.addDocumentStore(guid);
        m_docGuid = guid;

        periods(spec);
        catalogues();
        describeStateTaxRate(m_co, spec.isnRate);
        if (spec.documents)
            classification();
        employees(spec);
        twoLoans(spec);
        payroll(spec);
        addBimesterSalaryChanges(m_co, workingDay());
    }

    void catalogues()
    {
        addStandardCatalogues(m_co, {kPreviousExercise, kCurrentExercise});
        // A department made later under a number already taken (the payroll allows it): reports
        // that order departments by number tie there.
        m_co.exec(QStringLiteral("UPDATE nom10003 SET numerodepartamento=90 WHERE iddepartamento=10"));
        for (int c = 0; c < cCount; ++c)
            m_conceptId[c] = m_co.conceptId(kConceptKeys[c].first, kConceptKeys[c].second);
        for (int i = 0; i < iCount; ++i)
            m_incType[i] = m_co.incidenceTypeId(QString::fromLatin1(kIncidenceKeys[i]));
    }

    void periods(const CompanySpec &spec)
    {
        m_periods.clear();
        const QDate workingDay = demoinfo::workingDay();
        int nextId = 1;
        for (const TypeDef &t : spec.types) {
            std::vector<Period> list;
            int working = 0;
            if (t.dias) {
                for (int year : {kPreviousExercise, kCurrentExercise})
                    for (Period p : tileExercise(t.id, year, t.dias, true)) {
                        if (year == kCurrentExercise && p.inicio <= workingDay && workingDay <= p.fin)
                            working = p.numero;
                        list.push_back(p);
                    }
            } else {
                // Extraordinary: profit sharing in May and the Christmas bonus in December.
                for (int year : {kPreviousExercise, kCurrentExercise}) {
                    Period ptu{.idTipoPeriodo = t.id, .ejercicio = year, .numero = 1, .inicio = QDate(year, 5, 1),
                               .fin = QDate(year, 5, 31), .diasDePago = 0, .septimos = 0, .mes = 5};
                    Period bonus{.idTipoPeriodo = t.id, .ejercicio = year, .numero = 2, .inicio = QDate(year, 12, 1),
                                 .fin = QDate(year, 12, 15), .diasDePago = 0, .septimos = 0, .mes = 12};
                    list.push_back(ptu);
                    list.push_back(bonus);
                }
                working = 2;
            }
            m_co.addPeriodType({.id = t.id, .nombre = t.nombre, .dias = t.dias, .ejercicio = kCurrentExercise,
                                .periodoTrabajo = working, .exercises = {}});
            for (Period &p : list) {
                p.id = nextId++;
                m_co.addPeriod(p);
                PeriodRow r;
                r.id = p.id;
                r.tipo = t.id;
                r.ejercicio = p.ejercicio;
                r.numero = p.numero;
                r.inicio = p.inicio;
                r.fin = p.fin;
                r.days = int(p.inicio.daysTo(p.fin)) + 1;
                r.septimos = int(p.septimos);
                r.mes = p.mes;
                r.extraordinary = t.dias == 0;
                r.working = p.ejercicio == kCurrentExercise && p.numero == working;
                r.closed = p.ejercicio < kCurrentExercise || p.numero < working;
                r.stamp = dateTimeText(QDateTime(p.fin.addDays(1), QTime(18, 30 + t.id))).toUtf8();
                m_periods[t.id].push_back(r);
            }
        }
    }

    // Names of the extra fields and of the values of the numeric ones, as the clerk
    // would have classified them (the older company has never done it).
    void classification()
    {
        const QList<QPair<int, QStringList>> numeric = {
            {1, {"Escolaridad", "Primaria", "Secundaria", "Preparatoria", "Licenciatura", "Posgrado"}},
            {2, {"Talla de uniforme", "Chica", "Mediana", "Grande", "Extra grande"}},
            {3, {"Número de hijos"}},
            {4, plantNames()},
            {5, {"Grupo de bono", "Bono A", "Bono B"}}, // 0: no group
        };
        for (const auto &[field, names] : numeric)
            for (int v = 0; v < names.size(); ++v)
                m_co.addClasifCEN(field, v, names[v]);
        m_co.addClasifCEN(11, 0, voucherCardFieldName());
        m_co.addClasifCEN(12, 0, QStringLiteral("Centro de costos"));
        m_co.addClasifCEN(13, 0, QStringLiteral("Vínculo"));
        // A value entered twice under two names (left by a table made before the program kept one
        // name per value).
        m_co.addClasifCEN(2, 4, QStringLiteral("Extra grande (XG)"));

        // A stored payroll-register layout and a combination of accumulated columns.
        auto layout = [this](const char *table, const char *columnName, int number, int column, const char *kind,
                             const QString &title, const QString &concepts) {
            m_co.addQzt(QString::fromLatin1(table), {{table[0] == 'R' ? "NumRep" : "NumComb", number},
                                                     {columnName, title},
                                                     {"NumColum", column},
                                                     {"TipoConcep", QString::fromLatin1(kind)},
                                                     {"CadeConceps", concepts}});
        };
        layout("ReportesLR", "DscRepColum", 1, 0, "", QStringLiteral("NOMINA GENERAL"), QString());
        layout("ReportesLR", "DscRepColum", 1, 1, "P", QStringLiteral("Sueldo"), QStringLiteral("0001\\0002\\"));
        layout("ReportesLR", "DscRepColum", 1, 2, "P", QStringLiteral("Vacaciones"), QStringLiteral("0003\\0018\\"));
        layout("ReportesLR", "DscRepColum", 1, 3, "P", QStringLiteral("Tiempo extra"), QStringLiteral("0004\\0005\\"));
        layout("ReportesLR", "DscRepColum", 1, 4, "P", QStringLiteral("Otras percepciones"),
               QStringLiteral("0006\\0007\\0010\\0014\\0015\\0038\\"));
        layout("ReportesLR", "DscRepColum", 1, 1, "D", QStringLiteral("ISR"), QStringLiteral("0045\\"));
        layout("ReportesLR", "DscRepColum", 1, 2, "D", QStringLiteral("IMSS"), QStringLiteral("0055\\"));
        layout("ReportesLR", "DscRepColum", 1, 3, "D", QStringLiteral("Préstamos e Infonavit"), QStringLiteral("0052\\0059\\"));
        layout("ReportesLR", "DscRepColum", 1, 4, "D", QStringLiteral("Fondo de ahorro"), QStringLiteral("0056\\"));
        layout("Combinaciones", "DscCombColum", 1, 0, "", QStringLiteral("ACUMULADOS ANUALES"), QString());
        layout("Combinaciones", "DscCombColum", 1, 1, "P", QStringLiteral("Sueldos"), QStringLiteral("0001\\0002\\0003\\"));
        layout("Combinaciones", "DscCombColum", 1, 2, "P", QStringLiteral("Extras"), QStringLiteral("0004\\0005\\"));
        layout("Combinaciones", "DscCombColum", 1, 1, "D", QStringLiteral("Impuesto"), QStringLiteral("0045\\"));
        layout("Combinaciones", "DscCombColum", 1, 1, "O", QStringLiteral("ISN"), QStringLiteral("0090\\"));
    }

    // ------------------------------------------------------------------ employees
    void employees(const CompanySpec &spec)
    {
        m_emps.clear();
        const QDate today = workingDay();
        std::vector<int> typeOf;
        for (const TypeDef &t : spec.types)
            for (int i = 0; i < t.employees; ++i)
                typeOf.push_back(t.id);
        // Shuffle so that codes do not follow the period type.
        for (int i = int(typeOf.size()) - 1; i > 0; --i)
            std::swap(typeOf[i], typeOf[m_rng.range(0, i)]);

        Statement salaryHist = m_co.prepareInsert("nom10019", {"idempleado", "fecha", "sueldo", "tiposueldo"});
        int linkGroup = 0;
        bool hasDirector = false;
        for (int k = 0; k < int(typeOf.size()); ++k) {
            Emp e;
            e.id = k + 1;
            e.codigo = QStringLiteral("%1").arg(e.id, 5, 10, QLatin1Char('0'));
            e.tipo = typeOf[k];
            e.sexo = m_rng.chance(0.56) ? 'M' : 'F';
            e.nombre = m_rng.pick(e.sexo == 'M' ? kMaleNames : kFemaleNames);
            e.paterno = m_rng.pick(kSurnames);
            e.materno = m_rng.chance(0.01) ? QString() : m_rng.pick(kSurnames);
            const double r = m_rng.real();
            e.status = r < 0.78 ? 'A' : r < 0.92 ? 'B' : 'R';
            // Hires lean to recent years.
            const int hireYear = 2025 - int(std::floor(std::pow(m_rng.real(), 1.8) * 24));
            e.alta = m_rng.date(QDate(hireYear, 1, 1), QDate(hireYear, 12, 31));
            if (e.alta > today.addDays(-10))
                e.alta = today.addDays(-m_rng.range(10, 200));
            if (e.status == 'B') {
                const QDate from = qMax(e.alta.addDays(30), m_rng.chance(0.3) ? QDate(2019, 1, 1) : QDate(2024, 1, 15));
                e.baja = from < today.addDays(-5) ? m_rng.date(from, today.addDays(-5)) : today.addDays(-5);
                if (e.baja <= e.alta)
                    e.baja = e.alta.addDays(1);
            } else if (e.status == 'R') {
                e.alta = m_rng.date(QDate(2008, 1, 1), QDate(2021, 12, 31));
                e.baja = m_rng.date(e.alta.addDays(180), QDate(2023, 12, 31));
                e.reingreso = m_rng.date(e.baja.addDays(30), today.addDays(-30));
            }
            e.setSpans();
            e.birth = m_rng.date(QDate(qMax(1955, e.alta.year() - 50), 1, 1), QDate(e.alta.year() - 18, 12, 31));
            e.tipoEmp = m_rng.chance(0.3) ? 'C' : 'S';
            e.prest = e.tipoEmp == 'C' ? 2 : 1;
            e.dept = e.tipoEmp == 'C' ? m_rng.range(1, 10) : m_rng.pick(std::vector<int>{4, 4, 4, 5, 6, 7, 8, 9});
            e.sales = e.dept == 8;
            e.operations = e.dept >= 4 && e.dept <= 7;
            if (e.dept == 1 && hasDirector)
                e.dept = 2;
            hasDirector = hasDirector || e.dept == 1;
            e.puesto = e.dept == 1 ? 1 : e.dept == 2 ? m_rng.range(3, 4) : e.dept == 3 ? 5 : e.dept == 4 ? m_rng.pick(std::vector<int>{6, 6, 7, 14})
                     : e.dept == 5 ? 8 : e.dept == 6 ? 9 : e.dept == 7 ? 10 : e.dept == 8 ? 12 : e.dept == 9 ? 11 : 13;
            e.turno = e.operations ? m_rng.range(1, 4) : 1;
            e.reg = m_rng.chance(0.1) ? 2 : 1;
            e.zona = e.reg == 2 ? 'A' : m_rng.chance(0.03) ? 'C' : 'B';
            const double rb = m_rng.real();
            e.base = rb < 0.8 ? 'F' : rb < 0.92 ? 'V' : 'M';
            e.ptu = !(e.tipoEmp == 'C' && e.puesto <= 2);
            e.puestoName = standardPositions()[e.puesto - 1];
            e.deptName = standardDepartments()[e.dept - 1];

            // Salary: the 2025 level, one step down for 2024, and some raises mid-year.
            const double minimo2025 = minimumWageOn(QDate(2025, 1, 1), e.zona);
            const double levels[] = {1.0, 1.08, 1.25, 1.6, 2.2, 3.5, 6.0};
            double sd25 = minimo2025 * levels[e.tipoEmp == 'C' ? m_rng.range(3, 6) : m_rng.range(0, 4)] * (1.0 + m_rng.real() * 0.15);
            if (e.puesto == 1)
                sd25 = 4200 + m_rng.range(0, 800);
            const qint64 sd25c = generatorCents(sd25);
            const qint64 sd24c = qMax(generatorCents(minimumWageOn(QDate(2024, 1, 1), e.zona)), qint64(std::llround(sd25c / 1.06)));
            const QDate start = e.seniorityFrom();
            e.salary.push_back({qMin(start, QDate(2024, 1, 1)), sd24c});
            if (start < QDate(2025, 1, 1))
                e.salary.push_back({QDate(2025, 1, 1), sd25c});
            else
                e.salary.front().sd = sd25c;
            if (m_rng.chance(0.2)) {
                const QDate raise = m_rng.date(QDate(2025, 3, 1), QDate(2025, 10, 31));
                if (raise > start)
                    e.salary.push_back({raise, qint64(std::llround(sd25c * 1.08))});
            }

            takeNamesake(spec, e);
            e.rfc = ids::rfcPersona(e.nombre, e.paterno, e.materno, e.birth);
            const State &born = states()[m_rng.chance(0.6) ? 0 : m_rng.range(0, int(states().size()) - 1)];
            e.curp = ids::curp(e.nombre, e.paterno, e.materno, e.birth, e.sexo == 'M' ? QLatin1Char('H') : QLatin1Char('M'),
                               m_rng.chance(0.005) ? QStringLiteral("NE") : born.curpCode, m_rng.range(0, 9));
            e.nss = ids::nss(m_rng.range(1, 45), qMax(e.birth.year() + 16, qMin(e.alta.year(), 2024)), e.birth.year(),
                             spec.firstEmployeeSeq + e.id);
            static const std::vector<QString> banks = {"072", "072", "072", "012", "012", "012", "002", "002", "014", "030", "058", "021"};
            e.banco = m_rng.pick(banks);
            const qint64 account = (qint64(m_rng.range(10000, 99999)) * 100000 + m_rng.range(0, 99999)) % 100000000000LL;
            e.clabe = ids::clabe(e.banco, m_rng.range(100, 999), account);
            const State &lives = states()[m_rng.chance(0.85) ? (spec.stateKey == "GUA" ? 0 : 1) : m_rng.range(0, int(states().size()) - 1)];
            const Town &town = lives.towns[m_rng.next() % lives.towns.size()];
            e.cp = QStringLiteral("%1").arg(m_rng.range(town.cpFrom, town.cpTo), 5, 10, QLatin1Char('0'));

            if (m_rng.chance(0.15))
                e.infonavitDaily = generatorCents(m_rng.range(25, 140) + m_rng.real());
            if (m_rng.chance(0.07)) {
                Loan l;
                l.id = int(m_loans.size()) + 1;
                l.count = m_rng.pick(std::vector<int>{10, 12, 20, 24});
                l.total = generatorCents(m_rng.range(20, 120) * 100.0);
                l.installment = (l.total + l.count - 1) / l.count;
                l.start = m_rng.date(QDate(2025, 1, 1), QDate(2025, 9, 30));
                e.loans.push_back(l);
                m_loans.push_back({e.id, 0});
            }
            for (int year : {kPreviousExercise, kCurrentExercise}) {
                QDate v = m_rng.date(QDate(year, 2, 1), QDate(year, 11, 30));
                v = v.addDays(1 - v.dayOfWeek()); // a Monday
                e.vacationStart[year] = v;
            }

            const qint64 sdNow = e.sdOn(today);
            const QDate sdDate = e.salary.back().from;
            const qint64 sdiNow = sdiOf(e, sdNow, today);
            const qint64 variable = e.base == 'F' ? 0 : qint64(std::llround(sdiNow * 1.12));
            QString linked;
            if (k % 37 == 5)
                linked = QStringLiteral("VINC-%1").arg(++linkGroup, 3, 10, QLatin1Char('0'));
            else if (k % 37 == 6)
                linked = QStringLiteral("VINC-%1").arg(linkGroup, 3, 10, QLatin1Char('0'));
            const QString stateKey = m_rng.chance(0.02) ? lives.satKey.toLower() : lives.satKey;
            static const std::vector<QString> causas = {"Renuncia voluntaria", "Término de contrato", "Abandono de empleo",
                                                        "Despido", "Jubilación"};
            const QString email = ids::normalizeName(e.nombre.section(' ', 0, 0) + QLatin1Char('.') + e.paterno)
                                      .toLower()
                                      .replace(QLatin1Char(' '), QString())
                                      .replace(QChar(0x00F1), QLatin1Char('n'))
                                      .replace(QChar(0x00FC), QLatin1Char('u'))
                                  + QStringLiteral("%1@correo.mx").arg(e.id);
            // (The small demo's main company has one of each.)
            const bool leaveFirst = e.status == 'R' && k % 50 == 14, sameDay = leaveFirst || (e.status == 'R' && k % 50 == 0);
            const QString bancoKey = (k == 11) ? QStringLiteral("999") : e.banco; // a key missing from the catalogue
            m_co.addEmployee(
                {.id = e.id,
                 .codigo = e.codigo,
                 .status = e.status,
                 .fechaAlta = e.alta,
                 .fechaBaja = e.baja,
                 .fechaReingreso = e.reingreso,
                 .nombre = e.nombre.toUpper(),
                 .apellidoPaterno = e.paterno.toUpper(),
                 .apellidoMaterno = e.materno.toUpper(),
                 .fechaNacimiento = e.birth,
                 .sexo = e.sexo,
                 .idTipoPeriodo = e.tipo,
                 .idDepartamento = e.dept,
                 .idPuesto = e.puesto,
                 .idTurno = e.turno,
                 .idRegistroPatronal = e.reg,
                 .tipoPrestacion = e.prest,
                 .sueldoDiario = pesos(sdNow),
                 .sueldoIntegrado = pesos(sdiNow),
                 .tipoEmpleado = e.tipoEmp,
                 .zonaSalario = e.zona,
                 .baseCotizacion = e.base,
                 .numeroAfore = m_rng.chance(0.02) ? QStringLiteral("1") : m_rng.chance(0.03) ? QStringLiteral("2") : QStringLiteral("0"),
                 .estado = stateKey,
                 .history = !leaveFirst,
                 .extra = {{"rfc", e.rfc.left(4)},
                           {"homoclave", e.rfc.right(3)},
                           {"curpi", e.curp.left(4)},
                           {"curpf", e.curp.right(8)},
                           {"numerosegurosocial", e.nss},
                           {"estadocivil", QString(QChar::fromLatin1("UCSVD"[m_rng.range(0, 4)]))},
                           {"lugarnacimiento", born.name},
                           {"umf", m_rng.range(1, 80)},
                           {"causabaja", e.status == 'A' ? QString() : m_rng.pick(causas)},
                           {"direccion", QStringLiteral("%1 %2, Col. %3").arg(m_rng.pick(kStreets)).arg(m_rng.range(1, 2999)).arg(m_rng.pick(kColonias))},
                           {"poblacion", town.name},
                           {"codigopostal", e.cp},
                           {"telefono", (town.phonePrefix + QStringLiteral("%1").arg(m_rng.range(0, 99999999), 8, 10, QLatin1Char('0'))).left(10)},
                           {"nombrepadre", (m_rng.pick(kMaleNames) + ' ' + e.paterno).toUpper()},
                           {"nombremadre", (m_rng.pick(kFemaleNames) + ' ' + e.materno).toUpper()},
                           {"Expediente", QStringLiteral("EXP-%1").arg(e.codigo)},
                           {"tipocontrato", m_rng.chance(0.85) ? QStringLiteral("01") : m_rng.chance(0.7) ? QStringLiteral("03") : QStringLiteral("02")},
                           {"basepago", QStringLiteral("1")},
                           {"formapago", m_rng.chance(0.9) ? QStringLiteral("03") : m_rng.chance(0.5) ? QStringLiteral("02") : QStringLiteral("01")},
                           {"TipoRegimen", m_rng.chance(0.98) ? QStringLiteral("02") : QStringLiteral("09")},
                           {"cuentacw", QStringLiteral("1105-%1-%2").arg(e.dept * 10, 3, 10, QLatin1Char('0')).arg(e.id % 10000, 4, 10, QLatin1Char('0'))},
                           {"cuentapagoelectronico", e.clabe.mid(6, 11)},
                           {"sucursalpagoelectronico", QString::number(m_rng.range(100, 999))},
                           {"bancopagoelectronico", bancoKey},
                           {"ClabeInterbancaria", e.clabe},
                           {"CorreoElectronico", email},
                           {"calculoptu", e.ptu},
                           {"fechasueldodiario", sdDate},
                           {"fechasueldointegrado", sdDate},
                           {"sueldovariable", pesos(variable)},
                           {"fechasueldovariable", e.base == 'V' ? QVariant(sdDate) : QVariant()},
                           {"csueldomixto", e.base == 'M' ? pesos(variable) : 0.0},
                           {"cfechasueldomixto", e.base == 'M' ? QVariant(sdDate) : QVariant()},
                           {"campoextra1", voucherCardField(e.id, e.tipoEmp)},
                           {"campoextra2", QStringLiteral("CC-%1").arg(e.dept * 10)},
                           {"campoextra3", linked},
                           {"ccampoextranumerico1", m_rng.range(1, 5)},
                           {"ccampoextranumerico2", m_rng.range(1, 4)},
                           {"ccampoextranumerico3", m_rng.range(0, 4)},
                           {"ccampoextranumerico4", m_rng.range(1, 3)},
                           {"ccampoextranumerico5", m_rng.range(0, 2)}}});
            // Same-day leave and re-entry exercise the id tie-break of the history, stored in
            // either order: as the clerk entered them (the leave first), or the leave added after.
            if (sameDay && !leaveFirst)
                m_co.insert("nom10020", {{"idempleado", e.id}, {"clavebajareingreso", QStringLiteral("B")}, {"fecha", e.reingreso}});
            if (leaveFirst)
                for (const auto &[kind, day] : {std::pair{"A", e.alta}, {"B", e.baja}, {"B", e.reingreso}, {"R", e.reingreso}})
                    m_co.insert("nom10020", {{"idempleado", e.id}, {"clavebajareingreso", QString::fromLatin1(kind)}, {"fecha", day}});
            const char kind = e.base == 'F' ? 'I' : e.base;
            for (const SalaryStep &s : e.salary) {
                salaryHist.bindInt(1, e.id);
                salaryHist.bindDate(2, qMax(s.from, start));
                salaryHist.bindDouble(3, pesos(sdiOf(e, s.sd, qMax(s.from, start))));
                salaryHist.bindText(4, QString(QChar::fromLatin1(kind)));
                salaryHist.exec();
            }
            m_emps.push_back(e);
        }
    }

    // Namesakes, as real companies have them (the big demo has many by chance, the small one
    // none): in the small demo's main company, a few active employees take the whole name of an
    // earlier active one of their period type and sex, in the same department or in another,
    // so that an order by name alone leaves ties. Only names change (and what is made of them:
    // RFC, CURP, e-mail); nothing else the generator draws moves.
    void takeNamesake(const CompanySpec &spec, Emp &e)
    {
        static const QDate hiredBefore(2025, 9, 1);   // in every closed period the reports read
        if (m_o.big || spec.db != QLatin1String(kMainCompany) || m_namesakes.empty() || e.status != 'A' || e.alta >= hiredBefore)
            return;
        for (auto it = m_namesakes.begin(); it != m_namesakes.end(); ++it) {
            if (it->first != e.tipo)
                continue;
            const bool sameDept = it->second;
            for (const Emp &x : m_emps) {
                if (x.status != 'A' || x.tipo != e.tipo || x.sexo != e.sexo || x.alta >= hiredBefore
                    || (x.dept == e.dept) != sameDept || m_namesakeIds.contains(x.id))
                    continue;
                e.nombre = x.nombre;
                e.paterno = x.paterno;
                e.materno = x.materno;
                m_namesakeIds << x.id << e.id;
                m_namesakes.erase(it);
                return;
            }
        }
    }

    // Two loans of one concept paid in every period of the current exercise, as the payroll
    // keeps them (two permanent movements, each with its own id): for the first employee of
    // each ordinary period type on the payroll all year. Reports that order movements by
    // concept and employee tie there. Numbered after the drawn loans, so nothing drawn moves.
    void twoLoans(const CompanySpec &spec)
    {
        for (const TypeDef &t : spec.types) {
            if (!t.dias)
                continue;
            for (Emp &e : m_emps) {
                if (e.tipo != t.id || e.status != 'A' || e.alta >= QDate(kPreviousExercise, 12, 1) || !e.loans.empty())
                    continue;
                for (const qint64 installment : {18000, 9550}) {
                    Loan l;
                    l.id = int(m_loans.size()) + 1;
                    l.count = 60;
                    l.installment = installment;
                    l.total = installment * l.count;
                    l.start = QDate(kCurrentExercise, 1, 1);
                    e.loans.push_back(l);
                    m_loans.push_back({e.id, int(e.loans.size()) - 1});
                }
                break;
            }
        }
    }

    // -------------------------------------------------------------------- payroll
    int employedDays(const Emp &e, const QDate &a, const QDate &b) const
    {
        int n = 0;
        for (const auto &[s, f] : e.spans) {
            const QDate from = qMax(s, a), to = qMin(f, b);
            if (from <= to)
                n += int(from.daysTo(to)) + 1;
        }
        return n;
    }
    bool employedOn(const Emp &e, const QDate &d) const { return employedDays(e, d, d) > 0; }

    // The same company's database of 2022 and 2023, as payroll systems keep one per
    // period of years: the profit-sharing base reads the PTU paid in earlier years there.
    // Fortnightly staff already hired in January 2007, on 45 % of their first salary.
    QList<Staff2007> staff2007() const
    {
        QList<Staff2007> out;
        for (const Emp &e : m_emps)
            if (e.tipo == 1 && e.alta <= QDate(2007, 1, 1) && !e.salary.empty() && (!e.baja.isValid() || e.baja > QDate(2007, 1, 31)))
                out.push_back({e.id, std::round(double(e.salary.front().sd) * 0.45) / 100.0});
        return out;
    }

    void buildHistory(const CompanySpec &spec, int idEmpresa)
    {
        const QString rfc = ids::rfcMoral(spec.rfcLetters, spec.constitucion, spec.rfcKey);
        Company h = m_fx.addCompany(QLatin1String(kHistoryCompany),
                                    {.nombre = spec.nombre + QStringLiteral(" (2022-2023)"),
                                     .idEmpresa = idEmpresa,
                                     .ejercicio = 2023,
                                     .data = {{"rfc", rfc.left(rfc.size() - 9)}, {"homoclave", rfc.right(3)}, {"localidad", spec.localidad},
                                              {"CodigoPostal", spec.cp}, {"fechaconstitucion", spec.constitucion}}});
        for (const TypeDef &t : spec.types) {
            if (t.dias) {
                const int last = tileExercise(t.id, 2023, t.dias, false).size();
                h.addPeriodType({.id = t.id, .nombre = t.nombre, .dias = t.dias, .ejercicio = 2023, .periodoTrabajo = last,
                                 .exercises = {2022, 2023}});
            } else {
                h.addPeriodType({.id = t.id, .nombre = t.nombre, .dias = 0, .ejercicio = 2023, .periodoTrabajo = 2, .exercises = {}});
                for (int year : {2022, 2023})
                    h.addPeriod({.idTipoPeriodo = t.id, .ejercicio = year, .numero = 1, .inicio = QDate(year, 5, 1),
                                 .fin = QDate(year, 5, 31), .mes = 5});
            }
        }
        addStandardCatalogues(h, {2023});
        const int extra = spec.types.back().id;
        const int ptu = h.conceptId('P', 20), isr = h.conceptId('D', 45), net = h.conceptId('N', 0);
        const QStringList cols{"idperiodo", "idempleado", "idconcepto", "idmovtopermanente", "importetotal", "valor",
                               "importe1", "importe2", "importe3", "importe4", "importetotalreportado", "timestamp"};
        Statement mov = h.prepareInsert("nom10007", cols);
        auto write = [&](int period, int emp, int conceptId, qint64 total, qint64 taxed, qint64 exempt, const QDate &day) {
            mov.run(period, emp, conceptId, 0, pesos(total), 0.0, pesos(taxed), pesos(exempt), 0.0, 0.0, 0.0,
                    QDateTime(day, QTime(18, 0)));
        };
        const QDate end2023(2023, 12, 31);
        for (const Emp &e : m_emps) {
            if (e.alta > end2023 || employedDays(e, QDate(2022, 1, 1), end2023) == 0)
                continue;
            const bool left = !employedOn(e, end2023);
            const bool reentered = !left && e.status == 'R' && e.reingreso <= end2023;
            h.addEmployee({.id = e.id,
                           .codigo = e.codigo,
                           .status = left ? 'B' : reentered ? 'R' : 'A',
                           .fechaAlta = e.alta,
                           .fechaBaja = left || reentered ? e.baja : QDate(),
                           .fechaReingreso = reentered ? e.reingreso : QDate(),
                           .nombre = e.nombre.toUpper(),
                           .apellidoPaterno = e.paterno.toUpper(),
                           .apellidoMaterno = e.materno.toUpper(),
                           .fechaNacimiento = e.birth,
                           .sexo = e.sexo,
                           .idTipoPeriodo = e.tipo,
                           .idDepartamento = e.dept,
                           .idPuesto = e.puesto,
                           .idTurno = e.turno,
                           .idRegistroPatronal = e.reg,
                           .tipoPrestacion = e.prest,
                           .sueldoDiario = pesos(qint64(std::llround(e.salary.front().sd / 1.07))),
                           .tipoEmpleado = e.tipoEmp,
                           .zonaSalario = e.zona,
                           .baseCotizacion = e.base,
                           .estado = m_spec ? m_spec->stateKey : QStringLiteral("GUA"),
                           .extra = {{"rfc", e.rfc.left(4)}, {"homoclave", e.rfc.right(3)}, {"curpi", e.curp.left(4)},
                                     {"curpf", e.curp.right(8)}, {"numerosegurosocial", e.nss}, {"calculoptu", e.ptu},
                                     {"ClabeInterbancaria", e.clabe}, {"bancopagoelectronico", e.banco}}});
            for (int year : {2022, 2023}) {
                const QDate payday(year, 5, 31);
                if (!e.ptu || e.alta >= QDate(year - 1, 1, 1) || !employedOn(e, payday))
                    continue;
                const int period = h.periodId(extra, year, 1);
                const qint64 uma = generatorCents(umaOn(payday));
                const qint64 amount = qint64(std::llround(e.salary.front().sd / 1.1)) * m_rng.range(8, 25);
                const qint64 exempt = qMin(amount, uma * 15);
                const qint64 tax = pct(amount - exempt, 15);
                write(period, e.id, ptu, amount, amount - exempt, exempt, payday);
                if (tax > 0)
                    write(period, e.id, isr, tax, 0, 0, payday);
                write(period, e.id, net, amount - tax, 0, 0, payday);
            }
        }
    }

    void payroll(const CompanySpec &spec)
    {
        const QStringList movCols{"idperiodo", "idempleado", "idconcepto", "idmovtopermanente", "importetotal", "valor",
                                  "importe1", "importe2", "importe3", "importe4", "importetotalreportado",
                                  "importe1reportado", "importe2reportado", "importe3reportado", "importe4reportado", "timestamp"};
        m_movHist = m_co.prepareInsert("nom10007", movCols);
        m_movCurr = m_co.prepareInsert("nom10008", movCols);
        m_incHist = m_co.prepareInsert("nom10009", {"idperiodo", "idempleado", "idtipoincidencia", "fecha", "valor"});
        m_incCurr = m_co.prepareInsert("nom10010", {"idperiodo", "idempleado", "idtipoincidencia", "fecha", "valor",
                                                   "idtarjetaincapacidad", "idtcontrolvacaciones", "timestamp"});
        m_perData = m_co.prepareInsert("nom10034", {"idempleado", "idtipoperiodo", "cidperiodo", "iddepartamento", "idpuesto", "idturno",
                                                   "cidregistropatronal", "fechaalta", "fechabaja", "fechareingreso",
                                                   "basecotizacionimss", "sueldodiario", "fechasueldodiario", "sueldointegrado",
                                                   "fechasueldointegrado", "sueldovariable", "fechasueldovariable", "csueldomixto",
                                                   "cfechasueldomixto", "sueldobaseliquidacion", "cdiastrabajados",
                                                   "cdiaspropseptimos", "cdiaspagados", "cdiascotizados", "cdiasausencia",
                                                   "cdiasincapacidades", "cdiasvacaciones", "cfechacorte", "ccampoextranumerico5"});
        m_accum = m_co.prepareInsert("nom10011", {"idempleado", "idtipoacumulado", "ejercicio", "importe1", "importe2", "importe3",
                                                 "importe4", "importe5", "importe6", "importe7", "importe8", "importe9",
                                                 "importe10", "importe11", "importe12"});
        m_vac = m_co.prepareInsert("nom10014", {"idempleado", "ejercicio", "diasvacaciones", "diasprimavacacional", "fechainicio",
                                               "fechafin", "diasdescanso", "fechapago", "timestamp"});
        if (m_hasDocs) {
            m_doc = m_co.prepareInsert("nom10043", {"IdEmpleado", "IdPeriodo", "TipoDocumento", "Estado", "UUID", "FechaEmision",
                                                   "GUIDDocumentoDSL", "vComprobante", "vComplemento"});
            m_docLine = m_co.prepareInsert("nom10044", {"IdDocumento", "idconcepto", "importetotal"});
        }
        // Receipts are stamped for the last two closed periods of each ordinary type.
        m_receiptPeriods.clear();
        for (const TypeDef &t : spec.types) {
            if (!t.dias)
                continue;
            const auto &list = m_periods[t.id];
            for (int i = 0; i < int(list.size()); ++i)
                if (list[i].working && i >= 2) {
                    m_receiptPeriods.insert(list[i - 1].id);
                    m_receiptPeriods.insert(list[i - 2].id);
                }
        }
        m_specialDocs = 0;

        for (Emp &e : m_emps) {
            std::map<std::pair<int, int>, Accum> accum; // (type, exercise)
            const TypeDef *type = nullptr;
            for (const TypeDef &t : spec.types)
                if (t.id == e.tipo)
                    type = &t;
            for (const PeriodRow &p : m_periods[e.tipo])
                if (p.closed || p.working)
                    payPeriod(e, p, *type, accum);
            for (const TypeDef &t : spec.types)
                if (!t.dias)
                    for (const PeriodRow &p : m_periods[t.id])
                        if (p.closed)
                            payExtraordinary(e, p, accum);
            for (const auto &[key, a] : accum) {
                m_accum.bindInt(1, e.id);
                m_accum.bindInt(2, key.first);
                m_accum.bindInt(3, key.second);
                for (int m = 0; m < 12; ++m)
                    m_accum.bindDouble(4 + m, pesos(a.m[m]));
                m_accum.exec();
            }
            vacations(e);
        }
        for (const auto &[empId, index] : m_loans) {
            const Emp &e = m_emps[empId - 1];
            const Loan &l = e.loans[index];
            m_co.insert("nom10017", {{"idmovtopermanente", l.id},
                                     {"idempleado", e.id},
                                     {"idconcepto", m_conceptId[cPrestamo]},
                                     {"descripcion", QStringLiteral("Préstamo personal %1 pagos").arg(l.count)},
                                     {"tipo", QStringLiteral("I")},
                                     {"valor", pesos(l.installment)},
                                     {"vecesaplicar", l.count},
                                     {"vecesaplicado", l.applied},
                                     {"montolimite", pesos(l.total)},
                                     {"montoacumulado", pesos(l.paid)},
                                     {"Estado", l.paid < l.total ? 1 : 0}});
        }
        m_loans.clear();
        m_movHist = {};
        m_movCurr = {};
        m_incHist = {};
        m_incCurr = {};
        m_perData = {};
        m_accum = {};
        m_vac = {};
        m_doc = {};
        m_docLine = {};
        storeByPeriod(QStringLiteral("nom10007"), QStringLiteral("idmovtopdo"));
        storeByPeriod(QStringLiteral("nom10009"), QString());
    }

    // The payroll writes a period's movements when it closes the period, so on a server
    // they lie together. Computed here employee by employee, they are stored again
    // period by period (identities renumbered in that order), as a period report finds them.
    void storeByPeriod(const QString &table, const QString &identity)
    {
        const TableDef *def = findTable(DatabaseKind::Company, table);
        QStringList cols;
        for (const ColumnDef &c : def->columns)
            if (c.name != identity && !m_co.omissions().omitsColumn(table, c.name))
                cols << c.name;
        const QString list = cols.join(QLatin1Char(','));
        m_co.exec(QStringLiteral("CREATE TEMP TABLE byperiod AS SELECT %1 FROM %2 ORDER BY idperiodo,idempleado").arg(list, table));
        m_co.exec(QStringLiteral("DELETE FROM %1").arg(table));
        if (!identity.isEmpty())
            m_co.exec(QStringLiteral("UPDATE sqlite_sequence SET seq=0 WHERE name='%1'").arg(table));
        m_co.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM byperiod").arg(table, list));
        m_co.exec(QStringLiteral("DROP TABLE byperiod"));
    }

    struct Inc
    {
        I type;
        QDate fecha;
        double valor;
    };

    void writeIncidences(const Emp &e, const PeriodRow &p, const std::vector<Inc> &incs)
    {
        Statement &st = p.working ? m_incCurr : m_incHist;
        for (const Inc &i : incs) {
            st.bindInt(1, p.id);
            st.bindInt(2, e.id);
            st.bindInt(3, m_incType[i.type]);
            st.bindDate(4, i.fecha);
            st.bindDouble(5, i.valor);
            if (p.working) {
                st.bindInt(6, 0);
                st.bindInt(7, 0);
                st.bindUtf8(8, p.stamp);
            }
            st.exec();
        }
    }

    void writeLines(const Emp &e, const PeriodRow &p, const std::vector<Line> &lines, std::map<std::pair<int, int>, Accum> &accum)
    {
        Statement &st = p.working ? m_movCurr : m_movHist;
        for (const Line &l : lines) {
            st.bindInt(1, p.id);
            st.bindInt(2, e.id);
            st.bindInt(3, m_conceptId[l.c]);
            st.bindInt(4, l.perm);
            st.bindDouble(5, pesos(l.total));
            st.bindDouble(6, l.valor);
            st.bindDouble(7, pesos(l.i1));
            st.bindDouble(8, pesos(l.i2));
            st.bindDouble(9, pesos(l.i3));
            st.bindDouble(10, pesos(l.i4));
            st.bindDouble(11, l.reported ? pesos(l.total) : 0.0);
            for (int k = 12; k <= 15; ++k)
                st.bindDouble(k, 0.0);
            st.bindUtf8(16, p.stamp);
            st.exec();
            if (!p.closed)
                continue;
            for (const StandardAccumulation &a : standardAccumulations()) {
                if (!a.includes(def(l.c)))
                    continue;
                const qint64 v = a.tipo == 'T' ? l.total : a.tipo == '1' ? l.i1 : a.tipo == '2' ? l.i2 : a.tipo == '3' ? l.i3 : l.i4;
                accum[{a.id, p.ejercicio}].m[p.mes - 1] += v;
            }
        }
    }

    // Income tax and subsidy on a period's taxable income, by the monthly tables
    // scaled to the period's days.
    void addTax(std::vector<Line> &lines, qint64 taxable, int days, const QDate &on)
    {
        const double monthly = pesos(taxable) * 30.4 / days;
        const qint64 isr = generatorCents(monthlyIsr(monthly) * days / 30.4);
        const qint64 sub = generatorCents(monthlySubsidy(monthly, on) * days / 30.4);
        if (on < QDate(2024, 5, 1)) {
            if (isr >= sub) {
                if (isr - sub > 0)
                    lines.push_back({cISR, isr - sub});
            } else {
                lines.push_back({cSubsidioEntregado, -(sub - isr)});
            }
            if (sub > 0)
                lines.push_back({cSubsAcreditado, -sub});
        } else {
            const qint64 applied = qMin(sub, isr);
            if (isr - applied > 0)
                lines.push_back({cISR, isr - applied});
            if (applied > 0)
                lines.push_back({cSubsAcreditado, -applied});
        }
    }

    void addNet(std::vector<Line> &lines)
    {
        qint64 net = 0;
        for (const Line &l : lines) {
            const StandardConcept *d = &def(l.c);
            if (d->especie)
                continue;
            if (d->tipo == 'P')
                net += l.total;
            else if (d->tipo == 'D')
                net -= l.total;
        }
        lines.push_back({cNeto, net});
    }

    void payPeriod(Emp &e, const PeriodRow &p, const TypeDef &type, std::map<std::pair<int, int>, Accum> &accum)
    {
        const int d = employedDays(e, p.inicio, p.fin);
        if (d == 0)
            return;
        const qint64 sd = e.sdOn(p.inicio);
        const qint64 sdi = sdiOf(e, sd, p.inicio);
        const qint64 uma = generatorCents(umaOn(p.fin));
        std::vector<Inc> incs;
        int fal = 0, inc = 0, vac = 0, heMin2 = 0, heMin3 = 0, heExempt2 = 0;
        // A day's overtime: double up to nine hours a week, triple past them (LFT art. 68).
        // IMSS leaves out the overtime within the legal limits, three hours a day on three
        // days a week (LFT art. 66, LSS art. 27 fr. IX).
        auto overtime = [&](const QDate &day, int minutes) {
            const QDate monday = day.addDays(1 - day.dayOfWeek());
            if (monday != e.overtimeWeek) {
                e.overtimeWeek = monday;
                e.overtimeWeekMinutes = e.overtimeWeekDays = 0;
            }
            const int dbl = qMin(minutes, qMax(0, 9 * 60 - e.overtimeWeekMinutes));
            const int tpl = minutes - dbl;
            e.overtimeWeekMinutes += dbl;
            if (++e.overtimeWeekDays <= 3)
                heExempt2 += qMin(dbl, 3 * 60);
            auto hoursMinutes = [](int m) { return m / 60 + (m % 60) / 100.0; };
            if (dbl) {
                heMin2 += dbl;
                incs.push_back({iHE2, day, hoursMinutes(dbl)});
            }
            if (tpl) {
                heMin3 += tpl;
                incs.push_back({iHE3, day, hoursMinutes(tpl)});
            }
        };
        bool late = false;
        const QDate vacStart = e.vacationStart[p.ejercicio];
        int disability = m_rng.chance(0.004) ? m_rng.range(2, 6) : 0;
        // Now and then a shop-floor worker's disability is a work accident, at work or on the way.
        // Decided from the ids so the random sequence, and with it the rest of the company, stays put.
        const bool accident = e.operations && (e.id * 31 + p.id) % 5 == 0;
        const I workRisk = (e.id + p.id) % 3 ? iATRB : iATRY;
        for (QDate day = p.inicio; day <= p.fin; day = day.addDays(1)) {
            if (!employedOn(e, day) || day.dayOfWeek() == 7)
                continue;
            if (day >= vacStart && day < vacStart.addDays(5)) {
                ++vac;
                incs.push_back({iVAC, day, 1});
            } else if (disability > 0) {
                --disability;
                ++inc;
                const I sick = e.sexo == 'F' && m_rng.chance(0.05) ? iMAT : m_rng.chance(0.5) ? iINC : iENFG;
                incs.push_back({accident && sick != iMAT ? workRisk : sick, day, 1});
            } else if (m_rng.chance(0.008)) {
                ++fal;
                const I absence = m_rng.chance(0.7) ? iFAL : iFINJ;
                // An unjustified absence of a unionised worker may earn a disciplinary day (castigo).
                incs.push_back({absence == iFINJ && e.tipoEmp == 'S' && day.day() % 3 == 0 ? iCAST : absence, day, 1});
            } else if (m_rng.chance(0.003)) {
                // Some leave is granted without pay: an absence for the payroll.
                if ((e.id + day.dayOfYear()) % 3 == 0) {
                    ++fal;
                    incs.push_back({iPSS, day, 1});
                } else {
                    incs.push_back({iPCS, day, 1});
                }
            } else if (e.operations && m_rng.chance(0.04)) {
                static const std::vector<int> choices{90, 120, 150, 180, 195, 240};
                overtime(day, m_rng.pick(choices));
            } else if (e.operations && m_rng.chance(0.005)) {
                overtime(day, 60);
            } else if (m_rng.chance(0.01)) {
                late = true;
                incs.push_back({iR, day, 0.15});
            }
        }
        writeIncidences(e, p, incs);

        std::vector<Line> lines;
        const bool weekly = type.dias == 7 || type.dias == 14;
        const int septimo = weekly ? (d == p.days ? p.septimos : d / 7) : 0;
        const int absent = fal + inc;
        const int sueldoDays = qMax(0, d - septimo - absent - vac);
        const qint64 p1 = sd * sueldoDays;
        lines.push_back({.c = cSueldo, .total = p1, .i1 = p1, .i4 = p1, .valor = double(sueldoDays),
                         .reported = m_rng.chance(0.001)});
        if (septimo)
            lines.push_back({.c = cSeptimo, .total = sd * septimo, .i1 = sd * septimo, .i4 = sd * septimo, .valor = double(septimo)});
        if (vac) {
            const qint64 v = sd * vac;
            lines.push_back({.c = cVacaciones, .total = v, .i1 = v, .i4 = v, .valor = double(vac)});
            const qint64 prima = pct(v, 25);
            const qint64 ex = qMin(prima, uma * 15);
            lines.push_back({.c = cPrimaVacacional, .total = prima, .i1 = prima - ex, .i2 = ex, .i4 = prima});
        }
        const int weeks = qMax(1, p.days / 7);
        if (heMin2) {
            const qint64 a = sd * heMin2 * 2 / 480;
            const qint64 ex = qMin(a / 2, uma * 5 * weeks);
            const qint64 imssExempt = sd * heExempt2 * 2 / 480;
            lines.push_back({.c = cHE2, .total = a, .i1 = a - ex, .i2 = ex, .i3 = a - imssExempt, .i4 = a, .valor = heMin2 / 60.0});
        }
        if (heMin3) {
            const qint64 a = sd * heMin3 * 3 / 480;
            lines.push_back({.c = cHE3, .total = a, .i1 = a, .i3 = a, .i4 = a, .valor = heMin3 / 60.0});
        }
        if (e.sales) {
            const qint64 a = generatorCents(m_rng.range(40, 380) * double(d));
            lines.push_back({.c = cComisiones, .total = a, .i1 = a, .i3 = a, .i4 = a});
        }
        if (e.operations && weekly && m_rng.chance(0.12)) {
            const qint64 a = pct(sd, 25);
            const qint64 ex = qMin(a, uma);
            lines.push_back({.c = cPrimaDominical, .total = a, .i1 = a - ex, .i2 = ex, .i4 = a, .valor = 1});
        }
        const qint64 base = p1 + sd * septimo;
        if (e.tipoEmp == 'S' && absent == 0 && d == p.days) {
            const qint64 a = pct(base, 10);
            lines.push_back({.c = cPremioAsistencia, .total = a, .i1 = a, .i3 = a, .i4 = a});
            if (!late)
                lines.push_back({.c = cPremioPuntualidad, .total = a, .i1 = a, .i3 = a, .i4 = a});
        }
        if (e.tipoEmp == 'S') {
            const qint64 a = pct(uma, 40) * d;
            lines.push_back({.c = cDespensa, .total = a, .i2 = a});
        } else {
            const qint64 a = qMin(pct(base, 5), pct(uma, 130) * d);
            if (a > 0) {
                lines.push_back({.c = cFondoAhorroEmp, .total = a, .i2 = a, .i4 = a});
                lines.push_back({.c = cFondoAhorroTrab, .total = a});
            }
        }
        if (m_rng.chance(0.002))
            lines.push_back({.c = cIncentivos}); // a zero-valued movement, as the clean-up tool finds them

        qint64 taxable = 0, cash = 0;
        for (const Line &l : lines)
            if (def(l.c).isCashPerception()) {
                taxable += l.i1;
                cash += l.total;
            }
        addTax(lines, taxable, p.days, p.fin);
        const int cot = d - inc;
        // The contribution base is capped at 25 UMA.
        const qint64 sbc = qMin(uma * 25, sdi + (e.base == 'F' ? 0 : pct(sdi, 12)));
        const qint64 over = qMax<qint64>(0, sbc - 3 * uma);
        const qint64 imss = qint64(std::llround(sbc * cot * 0.02375 + over * cot * 0.004));
        if (imss > 0)
            lines.push_back({.c = cIMSS, .total = imss});
        if (e.infonavitDaily)
            lines.push_back({.c = cInfonavit, .total = e.infonavitDaily * d});
        for (Loan &l : e.loans)
            if (p.ejercicio == kCurrentExercise && p.inicio >= l.start && l.paid < l.total) {
                const qint64 a = qMin(l.installment, l.total - l.paid);
                lines.push_back({.c = cPrestamo, .total = a, .perm = l.id});
                l.paid += a;
                ++l.applied;
            }
        lines.push_back({.c = cISN, .total = pct(cash, m_spec->isnRate)});
        lines.push_back({.c = cIMSSPatron, .total = qint64(std::llround(sbc * cot * 0.204))});
        addNet(lines);
        writeLines(e, p, lines, accum);

        // Every period type keeps its per-period employee record, as a payroll does.
        {
            Statement &st = m_perData;
            int i = 0;
            st.bindInt(++i, e.id);
            st.bindInt(++i, e.tipo);
            st.bindInt(++i, p.id);
            st.bindInt(++i, e.dept);
            st.bindInt(++i, e.puesto);
            st.bindInt(++i, e.turno);
            st.bindInt(++i, e.reg);
            st.bindDate(++i, e.alta);
            st.bindDate(++i, e.baja.isValid() && e.baja <= p.fin ? e.baja : QDate());
            st.bindDate(++i, e.reingreso.isValid() && e.reingreso <= p.fin ? e.reingreso : QDate());
            st.bindText(++i, QString(QChar::fromLatin1(e.base)));
            st.bindDouble(++i, pesos(sd));
            st.bindDate(++i, qMax(e.seniorityFrom(), e.salary.front().from));
            st.bindDouble(++i, pesos(sdi));
            st.bindDate(++i, qMax(e.seniorityFrom(), e.salary.front().from));
            st.bindDouble(++i, e.base == 'F' ? 0.0 : pesos(sbc));
            st.bindDate(++i, e.base == 'V' ? p.inicio : QDate());
            st.bindDouble(++i, e.base == 'M' ? pesos(sbc) : 0.0);
            st.bindDate(++i, e.base == 'M' ? p.inicio : QDate());
            st.bindDouble(++i, pesos(sd));
            st.bindDouble(++i, d - absent - vac);
            st.bindDouble(++i, septimo);
            st.bindDouble(++i, d - absent);
            st.bindDouble(++i, cot);
            st.bindDouble(++i, fal);
            st.bindDouble(++i, inc);
            st.bindDouble(++i, vac);
            st.bindDate(++i, p.fin);
            st.bindInt(++i, e.id % 3);
            st.exec();
        }
        if (m_hasDocs && m_receiptPeriods.count(p.id) && employedOn(e, p.fin))
            receipt(e, p, type, lines, sd, sdi, sbc, d - absent);
    }

    void payExtraordinary(Emp &e, const PeriodRow &p, std::map<std::pair<int, int>, Accum> &accum)
    {
        if (!employedOn(e, p.inicio))
            return;
        const qint64 sd = e.sdOn(p.inicio);
        const qint64 uma = generatorCents(umaOn(p.fin));
        std::vector<Line> lines;
        if (p.numero == 1) {
            if (!e.ptu || e.seniorityFrom() >= QDate(p.ejercicio, 1, 1))
                return;
            const qint64 a = sd * m_rng.range(8, 25);
            const qint64 ex = qMin(a, uma * 15);
            lines.push_back({.c = cPTU, .total = a, .i1 = a - ex, .i2 = ex});
        } else {
            const QDate yearStart(p.ejercicio, 1, 1), yearEnd(p.ejercicio, 12, 31);
            const int worked = employedDays(e, yearStart, yearEnd);
            const int days = e.tipoEmp == 'C' ? 30 : 15;
            const qint64 a = qint64(std::llround(double(sd) * days * worked / yearStart.daysInYear()));
            const qint64 ex = qMin(a, uma * 30);
            lines.push_back({.c = cAguinaldo, .total = a, .i1 = a - ex, .i2 = ex, .i4 = a,
                             .valor = std::round(days * worked * 100.0 / yearStart.daysInYear()) / 100.0});
        }
        const qint64 taxable = lines.front().i1;
        if (taxable > 0)
            lines.push_back({.c = cISR, .total = pct(taxable, 15)});
        lines.push_back({.c = cISN, .total = pct(lines.front().total, m_spec->isnRate)});
        addNet(lines);
        writeLines(e, p, lines, accum);
        {
            // The extraordinary payroll has its per-period record too.
            Statement &st = m_perData;
            st.bindInt(1, e.id);
            st.bindInt(2, p.tipo);
            st.bindInt(3, p.id);
            st.bindInt(4, e.dept);
            st.bindInt(5, e.puesto);
            st.bindInt(6, e.turno);
            st.bindInt(7, e.reg);
            st.bindDate(8, e.alta);
            st.bindText(11, QString(QChar::fromLatin1(e.base)));
            st.bindDouble(12, pesos(sd));
            st.bindDouble(14, pesos(sdiOf(e, sd, p.inicio)));
            st.bindDouble(20, pesos(sd));
            for (int k = 21; k <= 27; ++k)
                st.bindDouble(k, 0.0);
            st.bindDate(28, p.fin);
            st.bindInt(29, e.id % 3);
            st.exec();
        }
    }

    void vacations(const Emp &e)
    {
        const QDate workingDay = demoinfo::workingDay();
        for (const auto &[year, start] : e.vacationStart) {
            const QDate end = start.addDays(4);
            if (end > workingDay.addDays(7) || !employedOn(e, start) || !employedOn(e, end))
                continue;
            m_vac.bindInt(1, e.id);
            m_vac.bindInt(2, year);
            m_vac.bindDouble(3, 5);
            m_vac.bindDouble(4, 1.25);
            m_vac.bindDate(5, start);
            m_vac.bindDate(6, end);
            m_vac.bindText(7, QString());
            m_vac.bindDate(8, end.addDays(7 - end.dayOfWeek()));
            m_vac.bindText(9, dateTimeText(QDateTime(end, QTime(9, 0))));
            m_vac.exec();
        }
        // Vacations taken before the payroll's history started.
        if (e.seniorityFrom() < QDate(2016, 1, 1) && e.id % 4 == 0) {
            const QDate start(2017, 7, 3);
            if (employedOn(e, start)) {
                m_vac.bindInt(1, e.id);
                m_vac.bindInt(2, 2017);
                m_vac.bindDouble(3, 6);
                m_vac.bindDouble(4, 1.5);
                m_vac.bindDate(5, start);
                m_vac.bindDate(6, start.addDays(5));
                m_vac.bindText(7, QStringLiteral("09"));
                m_vac.bindDate(8, start.addDays(5));
                m_vac.bindText(9, dateTimeText(QDateTime(start, QTime(9, 0))));
                m_vac.exec();
            }
        }
    }

    void receipt(const Emp &e, const PeriodRow &p, const TypeDef &type, const std::vector<Line> &lines, qint64 sd, qint64 sdi,
                 qint64 sbc, int paidDays)
    {
        (void)sd;
        Receipt r;
        r.uuid = m_rng.guid();
        r.fechaTimbrado = QDateTime(p.fin.addDays(1), QTime(10, m_rng.range(0, 59), m_rng.range(0, 59)));
        r.folio = QString::number(p.id * 100000 + e.id);
        r.emisorRfc = m_companyRfc;
        r.emisorNombre = QStringLiteral("METALURGICA DEL BAJIO");
        r.emisorRegimen = QStringLiteral("601");
        r.emisorCp = m_spec->cp;
        r.registroPatronal = e.reg == 2 ? QStringLiteral("A0287654102") : QStringLiteral("E6212345104");
        r.rfc = e.rfc;
        r.nombre = ids::normalizeName(e.nombre + ' ' + e.paterno + ' ' + e.materno);
        r.curp = e.curp;
        r.nss = e.nss;
        r.cp = e.cp;
        r.numEmpleado = e.codigo;
        r.departamento = e.deptName;
        r.puesto = e.puestoName;
        r.cuentaBancaria = e.clabe;
        r.fechaInicioRelLaboral = e.seniorityFrom();
        r.periodicidad = type.satPeriodicity;
        r.claveEntFed = e.reg == 2 ? QStringLiteral("BCN") : m_spec->stateKey;
        r.sbc = sbc;
        r.sdi = sdi;
        r.fechaPago = p.fin;
        r.fechaInicial = p.inicio;
        r.fechaFinal = p.fin;
        r.diasPagados = paidDays;
        qint64 net = 0;
        for (const Line &l : lines) {
            const StandardConcept *d = &def(l.c);
            const QString clave = QStringLiteral("%1").arg(d->numero, 3, 10, QLatin1Char('0'));
            if (d->tipo == 'P' && l.total != 0)
                r.percepciones << ReceiptLine{d->claveSat, clave, d->descripcion, l.i1, l.total - l.i1};
            else if (d->tipo == 'D' && !d->especie && l.total > 0)
                r.deducciones << ReceiptLine{d->claveSat, clave, d->descripcion, l.total, 0};
            else if (l.c == cSubsidioEntregado)
                r.otrosPagos << ReceiptLine{QStringLiteral("002"), clave, d->descripcion, -l.total, -l.total};
            else if (l.c == cNeto)
                net = l.total;
        }
        const QString docKey = m_rng.guid().toLower();
        // The first receipt of the run gets an empty folio (never stamped); the second is
        // stamped and later re-issued and cancelled, so the employee has two documents.
        const int special = m_specialDocs++;
        const bool unstamped = special == 0;
        writeDocument(e, p, unstamped ? 1 : 3, unstamped ? QString() : r.uuid, r.fechaTimbrado, docKey, net);
        if (!unstamped) {
            m_store.addContent(docKey, receiptXml(r));
            if (!m_o.big)   // the server's folder copy, for the envelopes' folder source
                writeReceiptFile(m_fx.folder(), m_docGuid, docKey, e.paterno, receiptXml(r));
            m_store.addMetadata(docKey, p.numero, type.nombre.mid(8), pesos(net));
        }
        if (special == 1) {
            Receipt again = r;
            again.uuid = m_rng.guid();
            again.fechaTimbrado = r.fechaTimbrado.addDays(2);
            const QString againKey = m_rng.guid().toLower();
            writeDocument(e, p, 4, again.uuid, again.fechaTimbrado, againKey, net);
            m_store.addContent(againKey, receiptXml(again));
            m_store.addMetadata(againKey, p.numero, type.nombre.mid(8), pesos(net));
        }
    }

    void writeDocument(const Emp &e, const PeriodRow &p, int estado, const QString &uuid, const QDateTime &emision,
                       const QString &key, qint64 net)
    {
        m_doc.bindInt(1, e.id);
        m_doc.bindInt(2, p.id);
        m_doc.bindInt(3, 0);
        m_doc.bindInt(4, estado);
        m_doc.bindText(5, uuid);
        m_doc.bindText(6, dateTimeText(emision));
        m_doc.bindText(7, key);
        m_doc.bindText(8, QStringLiteral("4.0"));
        m_doc.bindText(9, QStringLiteral("1.2"));
        m_doc.exec();
        const qint64 docId = m_co.file().lastInsertId();
        m_docLine.bindInt(1, docId);
        m_docLine.bindInt(2, m_conceptId[cNeto]);
        m_docLine.bindDouble(3, pesos(net));
        m_docLine.exec();
    }

    // --------------------------------------------------------------------- report
    GeneratorReport report()
    {
        GeneratorReport rep;
        const QDir dir(m_o.folder);
        for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
            rep.files.push_back({fi.fileName(), fi.size()});
            SqliteFile f(fi.filePath());
            Statement names = f.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
            QStringList tables;
            while (names.next())
                tables << names.columnText(0);
            for (const QString &t : tables)
                rep.counts.push_back({fi.completeBaseName(), t, f.scalarInt(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\"")))).value_or(0)});
        }
        return rep;
    }

    GeneratorOptions m_o;
    Rng m_rng;
    Fixture m_fx;
    Company m_co;
    DocumentStore m_store;
    QString m_docGuid;
    const CompanySpec *m_spec = nullptr;
    QString m_companyRfc;
    bool m_hasDocs = false;
    std::array<int, cCount> m_conceptId{};
    std::array<int, iCount> m_incType{};
    std::map<int, std::vector<PeriodRow>> m_periods;
    int workingPeriodId(int tipo) const
    {
        for (const PeriodRow &p : m_periods.at(tipo))
            if (p.working)
                return p.id;
        return 0;
    }
    std::vector<Emp> m_emps;
    // The namesakes still to make: period type, and whether in the same department.
    std::vector<std::pair<int, bool>> m_namesakes = {{1, true}, {1, false}, {2, true}, {2, false}};
    QSet<int> m_namesakeIds;
    std::vector<std::pair<int, int>> m_loans;   // employee id and index of the loan, in the order of the loans' ids
    std::set<int> m_receiptPeriods;
    int m_specialDocs = 0;
    Statement m_movHist, m_movCurr, m_incHist, m_incCurr, m_perData, m_accum, m_vac, m_doc, m_docLine;
};

} // namespace

QString GeneratorReport::summary() const
{
    QString s;
    for (const File &f : files) {
        s += QStringLiteral("%1  %2 KiB\n").arg(f.name, -60).arg(f.bytes / 1024);
        for (const Count &c : counts)
            if (c.file + QStringLiteral(".db") == f.name && c.rows > 0)
                s += QStringLiteral("    %1 %2\n").arg(c.table, -24).arg(c.rows);
    }
    return s;
}

GeneratorReport generateDemo(const GeneratorOptions &options)
{
    Generator g(options);
    return g.run();
}

} // namespace demo
