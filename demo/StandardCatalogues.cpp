/*
 * Holds the standard catalogue data as function-local static lists built on first use.
 * addStandardCatalogues writes them into a company: departments, positions, shifts, employer
 * registrations, benefit tables, incidence types, concepts with their accounting accounts,
 * accumulation types with their concept members, and numeric tables. Concepts are added before the
 * accumulations, because accumulation links resolve concept ids through conceptId. The numeric
 * tables read the period types already in nom10023, so those must exist first. Ids come from list
 * positions, so reordering a list changes the ids written.
 */
#include "StandardCatalogues.h"

#include "Catalogues.h"

namespace demo {

const QList<StandardConcept> &standardConcepts()
{
    // Each entry gives the type and number, the description, the in-kind flag, the SAT key and its
    // type, and the unit legend. (type, number) is the key, so P 32 and D 32 are different
    // concepts. An entry's position sets its concept id, counting from 1.
    static const QList<StandardConcept> c = {
        {'P', 1, "Sueldo", false, "001", "P", "Días"},
        {'P', 2, "Séptimo día", false, "001", "P", "Días"},
        {'P', 3, "Vacaciones a tiempo", false, "001", "P", "Días"},
        {'P', 4, "Horas extras dobles", false, "019", "P", "Horas"},
        {'P', 5, "Horas extras triples", false, "019", "P", "Horas"},
        {'P', 6, "Comisiones", false, "028", "P", ""},
        {'P', 7, "Incentivos", false, "038", "P", ""},
        {'P', 10, "Prima dominical", false, "020", "P", "Domingos"},
        {'P', 11, "Día de descanso laborado", false, "001", "P", "Días"},
        {'P', 12, "Gratificación", false, "038", "P", ""},
        {'P', 13, "Compensación", false, "038", "P", ""},
        {'P', 14, "Premio de asistencia", false, "049", "P", ""},
        {'P', 15, "Premio de puntualidad", false, "010", "P", ""},
        {'P', 16, "Retroactivo", false, "001", "P", ""},
        {'P', 17, "Ajuste de sueldos", false, "001", "P", ""},
        {'P', 18, "Prima vacacional", false, "021", "P", ""},
        {'P', 19, "Aguinaldo", false, "002", "P", "Días"},
        {'P', 20, "Reparto de utilidades", false, "003", "P", ""},
        {'P', 32, "Despensa en vales", true, "029", "P", ""},
        {'P', 38, "Fondo de ahorro empresa", false, "005", "P", ""},
        {'D', 32, "SUBS AL EMPLEO ACREDITADO", true, "107", "D", ""},
        {'D', 44, "I.S.R. finiquito", false, "002", "D", ""},
        {'D', 45, "I.S.R. (mes)", false, "002", "D", ""},
        {'D', 55, "I.M.S.S.", false, "001", "D", ""},
        {'D', 50, "Ajuste al I.S.R.", false, "002", "D", ""},
        {'D', 56, "Fondo de ahorro trabajador", false, "004", "D", ""},
        {'D', 52, "Préstamo personal", false, "004", "D", ""},
        {'D', 59, "Crédito Infonavit", false, "010", "D", ""},
        {'D', 85, "Subsidio al empleo (sp)", false, "002", "OP", ""},
        {'D', 101, "I.S.R. anual a cargo", false, "002", "D", ""},
        {'D', 150, "ISPT OTROS PATRONES", false, "002", "D", ""},
        {'D', 151, "SUBS AL EMPLEO ACREDITADO OTROS PATRONES", true, "107", "D", ""},
        {'D', 152, "SUBS AL EMPLEO OTROS PATRONES", false, "071", "D", ""},
        {'O', 90, "Impuesto estatal sobre nóminas", false, "", "", ""},
        {'O', 108, "Cuotas IMSS patronales", false, "", "", ""},
        {'N', 0, "Neto a pagar", false, "", "", ""},
    };
    return c;
}

const StandardConcept *findStandardConcept(char tipo, int numero)
{
    // A linear scan. The returned pointer stays valid for the whole program because the list is
    // static; nullptr means the pair is not in the list.
    for (const StandardConcept &c : standardConcepts())
        if (c.tipo == tipo && c.numero == numero)
            return &c;
    return nullptr;
}

const QList<StandardIncidenceType> &standardIncidenceTypes()
{
    static const QList<StandardIncidenceType> t = {
        {"FAL", 'D', "Falta", false},
        {"FINJ", 'D', "Falta injustificada", false},
        {"CAST", 'D', "Castigo", false},
        {"INC", 'D', "Incapacidad", false},
        {"ENFG", 'D', "Incapacidad por enfermedad general", false},
        {"MAT", 'D', "Incapacidad por maternidad", false},
        {"ATRB", 'D', "Accidente de trabajo", false},
        {"ATRY", 'D', "Accidente en trayecto", false},
        {"VAC", 'D', "Vacaciones", true},
        {"PCS", 'D', "Permiso con goce de sueldo", true},
        {"PSS", 'D', "Permiso sin goce de sueldo", false},
        {"R", 'H', "Retardo", true},
        {"DFT", 'D', "Día festivo trabajado", true},
        {"TRAB", 'D', "Día trabajado", true},
        {"HE1", 'H', "Horas extras sencillas", true},
        {"HE2", 'H', "Horas extras dobles", true},
        {"HE3", 'H', "Horas extras triples", true},
    };
    return t;
}

bool StandardAccumulation::includes(const StandardConcept &c) const
{
    // With no listed members, an accumulation takes every concept for which isCashPerception()
    // holds; otherwise it takes only its listed pairs.
    if (members.isEmpty())
        return c.isCashPerception();
    return members.contains(qMakePair(c.tipo, c.numero));
}

const QList<StandardAccumulation> &standardAccumulations()
{
    // The one-character value is the member type written with each of the accumulation's concept
    // links.
    static const QList<StandardAccumulation> a = {
        {1, "Total de percepciones", 'T', {}},
        {2, "Base gravable ISR", '1', {}},
        {3, "Percepciones exentas ISR", '2', {}},
        {5, "ISR retenido", 'T', {{'D', 45}}},
        {8, "Base impuesto estatal", '4', {}},
        {12, "Base PTU", 'T', {{'P', 1}, {'P', 2}, {'P', 3}}},
        {22, "IMSS percepcion variable", '3', {{'P', 4}, {'P', 5}, {'P', 6}, {'P', 14}, {'P', 15}}},
    };
    return a;
}

const QStringList &standardDepartments()
{
    static const QStringList d = {"Dirección General", "Administración y Finanzas", "Recursos Humanos", "Producción",
                                  "Mantenimiento", "Control de Calidad", "Almacén", "Ventas", "Logística", "Sistemas"};
    return d;
}

const QStringList &standardPositions()
{
    static const QStringList p = {
        "Director general", "Gerente de planta", "Contador general", "Auxiliar contable", "Analista de nómina",
        "Operador de producción", "Soldador", "Técnico de mantenimiento", "Inspector de calidad", "Almacenista",
        "Chofer repartidor", "Ejecutivo de ventas", "Desarrollador de sistemas", "Supervisor de producción",
        "Recepcionista"};
    return p;
}

namespace {

// Turns one Latin-1 character into a one-letter string, used for single-letter fields and table
// names.
QString letter(char c)
{
    return QString(QChar::fromLatin1(c));
}

void addNumericTables(Company &co, const QList<int> &tariffExercises)
{
    // 1: seniority defaults; trusted staff (C) get the better plan.
    QList<QList<QVariant>> seniority;
    for (int y = 1; y <= 40; ++y)
        seniority << QList<QVariant>{y, vacationDays2023(y) + 2, vacationDays2023(y), 50.0, 25.0, 0.0, 0.0, 30.0, 15.0};
    co.addNumericTable(1, QStringLiteral("Antigüedades y prestaciones"), seniority,
                       {"AÑOS", "DIAS VAC CONF", "DIAS VAC SIND", "PRIMA CONF", "PRIMA SIND", "", "", "AGUINALDO CONF", "AGUINALDO SIND"});
    QList<QList<QVariant>> wages;
    for (const MinimumWage &m : minimumWages())
        wages << QList<QVariant>{m.from, m.zoneA, m.zoneB, m.zoneC};
    co.addNumericTable(2, QStringLiteral("SalariosMinimos"), wages, {"FECHA", "ZONA A", "ZONA B", "ZONA C"});
    QList<QList<QVariant>> uma;
    for (const UmaValue &u : umaValues())
        uma << QList<QVariant>{u.from, u.daily};
    co.addNumericTable(3, QStringLiteral("UMA"), uma, {"FECHA", "VALOR"});
    // Tariff tables are numbered from 10 upward, one per tariff returned for the given exercises,
    // in that order.
    int n = 10;
    for (const Tariff &t : tariffs(std::vector<int>(tariffExercises.begin(), tariffExercises.end()))) {
        QList<QList<QVariant>> rows;
        for (const TariffRow &r : t.rows)
            rows << QList<QVariant>{r.lower, r.fee, r.rate};
        co.addNumericTable(n++, t.description, rows, {"LIMITE INFERIOR", "CUOTA FIJA", "PORCENTAJE"});
    }
    co.addNumericTable(40, QStringLiteral("PRORRATEOPOLIZA"), {{10, 1, 100, 60.0}, {10, 2, 200, 40.0}, {20, 1, 100, 70.0}, {20, 3, 100, 30.0}},
                       {"NUMERODEPTO", "CUENTA", "SEGMENTO", "PORCENTAJE"});
    // Account digits: concept number, then one column per period type (the extraordinary
    // ones too, for the bonus and profit-sharing periods), named so that it ends with the
    // type's name without the word "Periodo".
    QStringList cols{"CONCEPTO"};
    Statement types = co.file().prepare(QStringLiteral("SELECT nombretipoperiodo FROM nom10023 ORDER BY idtipoperiodo"));
    while (types.next())
        cols << QStringLiteral("Cta ") + types.columnText(0).remove(QStringLiteral("Periodo"), Qt::CaseInsensitive).trimmed().toUpper();
    // Tables 41 to 44 hold the P, O, N and D concepts in that order, each named by its letter.
    int tn = 41;
    for (char kind : {'P', 'O', 'N', 'D'}) {
        QList<QList<QVariant>> rows;
        for (const StandardConcept &c : standardConcepts()) {
            if (c.tipo != kind)
                continue;
            QList<QVariant> row{c.numero};
            for (int i = 1; i < cols.size(); ++i)
                row << 1000 * i + c.numero;
            rows << row;
        }
        co.addNumericTable(tn++, letter(kind), rows, cols);
    }
}

} // namespace

void addStandardCatalogues(Company &co, const QList<int> &tariffExercises)
{
    // One account per department, read by the same index as standardDepartments, so both lists
    // must have the same length.
    static const QStringList deptAccounts = {"6100-001", "6100-002", "6100-003", "6200-004", "6200-005",
                                             "6200-006", "6200-007", "6300-008", "6300-009", "6100-010"};
    // Departments get ids 1 to 10 and numbers 10 to 100. The first has no beneficiary; indexes 0-2
    // are ADM, 3-6 PLANTA and 7-9 COMERCIAL.
    for (int i = 0; i < standardDepartments().size(); ++i)
        co.addDepartment({.id = i + 1,
                          .numero = (i + 1) * 10,
                          .descripcion = standardDepartments()[i],
                          .extra = {{"beneficiario", i == 0 ? QString() : QStringLiteral("Centro de costos %1").arg((i + 1) * 10)},
                                    {"cuentacw", deptAccounts[i]},
                                    {"csegmentonegocio", i < 3 ? QStringLiteral("ADM") : i < 7 ? QStringLiteral("PLANTA") : QStringLiteral("COMERCIAL")}}});
    // Positions get ids from 1 and numbers from 100, in list order.
    for (int i = 0; i < standardPositions().size(); ++i)
        co.addPosition({.id = i + 1, .numero = 100 + i, .descripcion = standardPositions()[i]});
    co.addShift({.id = 1, .numero = 1, .descripcion = QStringLiteral("Matutino"), .horas = 8});
    co.addShift({.id = 2, .numero = 2, .descripcion = QStringLiteral("Vespertino"), .horas = 7.5});
    co.addShift({.id = 3, .numero = 3, .descripcion = QStringLiteral("Nocturno"), .horas = 7});
    co.addShift({.id = 4, .numero = 4, .descripcion = QStringLiteral("Mixto"), .horas = 7.5});
    co.addRegistration({.id = 1, .registro = QStringLiteral("E6212345104"),
                        .localidad = QStringLiteral("Blvd. Aeropuerto 2450, Parque Industrial Santa Crocce, León, Guanajuato")});
    co.addRegistration({.id = 2, .registro = QStringLiteral("A0287654102"),
                        .localidad = QStringLiteral("Calle Segunda 8120, Zona Centro, Tijuana, B.C.")});

    // Benefit tables: the law before and after the 2023 vacation reform, and a better plan.
    QList<BenefitRow> ley, superior;
    // Each year of seniority gets two rows, effective 1970 and 2023. The better plan adds two
    // vacation days and uses 50 and 30 where the law's rows use 25 and 15.
    for (int y = 1; y <= 40; ++y) {
        ley << BenefitRow{y, double(vacationDays1970(y)), 25, 15, QDate(1970, 1, 1)};
        ley << BenefitRow{y, double(vacationDays2023(y)), 25, 15, QDate(2023, 1, 1)};
        superior << BenefitRow{y, double(vacationDays1970(y) + 2), 50, 30, QDate(1970, 1, 1)};
        superior << BenefitRow{y, double(vacationDays2023(y) + 2), 50, 30, QDate(2023, 1, 1)};
    }
    co.addBenefitTable(1, QStringLiteral("Prestaciones de ley"), ley);
    co.addBenefitTable(2, QStringLiteral("Prestaciones superiores (confianza)"), superior);

    int id = 0;
    // Incidence type ids follow the list order, starting at 1.
    for (const StandardIncidenceType &t : standardIncidenceTypes())
        co.addIncidenceType({.id = ++id, .mnemonico = t.mnemonico, .tipo = t.tipo, .descripcion = t.descripcion,
                             .derechoSueldo = t.derechoSueldo});

    id = 0;
    for (const StandardConcept &c : standardConcepts()) {
        QString cuenta, contra;
        char modo = 'G';
        // Accounts are built from the type and number: P 18 gets "6100-000-0018" against the
        // common payable account, and D 45 gets "2106-045-0000" with no counter-account.
        if (c.tipo == 'P') {
            cuenta = QStringLiteral("6100-000-%1").arg(c.numero, 4, 10, QLatin1Char('0'));
            contra = QStringLiteral("2105-001-0000");
            modo = 'D';
        } else if (c.tipo == 'D' && !c.especie && c.numero < 150) {
            cuenta = QStringLiteral("2106-%1-0000").arg(c.numero, 3, 10, QLatin1Char('0'));
            modo = c.numero == 52 ? 'E' : 'G';
        } else if (c.tipo == 'O') {
            cuenta = QStringLiteral("6150-000-%1").arg(c.numero, 4, 10, QLatin1Char('0'));
            contra = QStringLiteral("2107-%1-0000").arg(c.numero, 3, 10, QLatin1Char('0'));
            modo = 'D';
        } else if (c.tipo == 'N') {
            cuenta = QStringLiteral("2105-001-0000");
        }
        // D concepts numbered 150 and up are not printed. D and N concepts get movement type T;
        // all others get C.
        co.addConcept({.id = ++id,
                       .tipo = c.tipo,
                       .numero = c.numero,
                       .descripcion = c.descripcion,
                       .especie = c.especie,
                       .imprimir = !(c.tipo == 'D' && c.numero >= 150),
                       .claveSat = c.claveSat,
                       .tipoClaveSat = c.tipoClaveSat,
                       .extra = {{"leyendavalor", c.leyenda},
                                 {"cuentacw", cuenta},
                                 {"contracuentacw", contra},
                                 {"contabcuentacw", letter(modo)},
                                 {"tipomovtocw", (c.tipo == 'D' || c.tipo == 'N') ? QStringLiteral("T") : QStringLiteral("C")},
                                 {"contabcontracuentacw", QStringLiteral("G")}}});
    }

    // Each accumulation's type row is written before its concept links in nom10012.
    for (const StandardAccumulation &a : standardAccumulations()) {
        co.insert(QStringLiteral("nom10021"), {{"idtipoacumulado", a.id}, {"nombre", a.nombre}});
        for (const StandardConcept &c : standardConcepts())
            if (a.includes(c))
                co.insert(QStringLiteral("nom10012"),
                          {{"idconcepto", co.conceptId(c.tipo, c.numero)}, {"idtipoacumulado", a.id}, {"tipo", letter(a.tipo)}});
    }
    // Numeric tables come last: they read the period types from nom10023 and list the standard
    // concepts.
    addNumericTables(co, tariffExercises);
}

} // namespace demo
