#include "Fixture.h"

#include "Catalogues.h"
#include "Identifiers.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <stdexcept>

namespace demo {

class Database
{
public:
    Database(const QString &path, QString name, DatabaseKind kind, Omissions omit, bool bulk)
        : file(path), name(std::move(name)), kind(kind), omit(std::move(omit)), bulk(bulk)
    {
        validateOmissions(kind, this->omit);
        if (bulk)
            file.setBulkMode();
        else
            file.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        file.begin();
        for (const TableDef &t : tables(kind)) {
            if (t.optional && this->omit.omitsTable(t.name))
                continue;
            file.exec(createTableSql(t, this->omit));
            if (!bulk)
                for (const QString &sql : createIndexSql(t, this->omit))
                    file.exec(sql);
        }
        if (!bulk)
            file.commit();
    }

    bool hasTable(const QString &table) const
    {
        const TableDef *t = findTable(kind, table);
        return t && !(t->optional && omit.omitsTable(t->name));
    }

    bool hasColumn(const QString &table, const QString &column) const
    {
        const TableDef *t = findTable(kind, table);
        if (!t || !hasTable(table))
            return false;
        const ColumnDef *c = t->column(column);
        return c && !(c->isOptional() && omit.omitsColumn(t->name, c->name));
    }

    qint64 insert(const QString &table, const Values &values, bool dropOmitted)
    {
        const TableDef *t = findTable(kind, table);
        if (!t)
            throw std::invalid_argument("unknown table " + table.toStdString());
        if (!hasTable(table))
            throw std::invalid_argument("table left out of this database: " + table.toStdString());
        // Later values of the same column replace earlier ones (defaults, then extras).
        QStringList names;
        QList<QVariant> vals;
        for (const auto &[column, value] : values) {
            const ColumnDef *c = t->column(column);
            if (!c)
                throw std::invalid_argument("unknown column " + table.toStdString() + "." + column.toStdString());
            if (c->isOptional() && omit.omitsColumn(t->name, c->name)) {
                if (dropOmitted)
                    continue;
                throw std::invalid_argument("column left out of this database: " + table.toStdString() + "."
                                            + column.toStdString());
            }
            const qsizetype at = names.indexOf(c->name);
            if (at >= 0) {
                vals[at] = value;
            } else {
                names << c->name;
                vals << value;
            }
        }
        const QString cacheKey = t->name + QLatin1Char('|') + names.join(QLatin1Char(','));
        auto it = cache.find(cacheKey);
        if (it == cache.end()) {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(t->name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            it = cache.emplace(cacheKey, file.prepare(sql)).first;
        }
        for (int i = 0; i < vals.size(); ++i)
            it->second.bind(i + 1, vals[i]);
        it->second.exec();
        return file.lastInsertId();
    }

    int nextId(const QString &table, const QString &keyColumn)
    {
        return int(file.scalarInt(QStringLiteral("SELECT COALESCE(MAX(%1),0)+1 FROM %2").arg(keyColumn, table)).value_or(1));
    }

    void finish()
    {
        if (bulk) {
            for (const TableDef &t : tables(kind))
                if (hasTable(t.name))
                    for (const QString &sql : createIndexSql(t, omit))
                        file.exec(sql);
        }
        cache.clear();
        file.commit();
    }

    SqliteFile file;
    QString name;
    DatabaseKind kind;
    Omissions omit;
    bool bulk;
    std::map<QString, Statement> cache;
};

namespace {

QString ch(char c)
{
    return QString(QChar::fromLatin1(c));
}

QVariant flag(const std::optional<bool> &b)
{
    return b ? QVariant(*b) : QVariant();
}

double money2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

} // namespace

// ---- Company ---------------------------------------------------------------

QString Company::name() const { return m_db->name; }
SqliteFile &Company::file() { return m_db->file; }
const Omissions &Company::omissions() const { return m_db->omit; }

bool Company::has(const QString &table, const QString &column) const
{
    return column.isEmpty() ? m_db->hasTable(table) : m_db->hasColumn(table, column);
}

qint64 Company::insert(const QString &table, const Values &values)
{
    return m_db->insert(table, values, false);
}

Statement Company::prepareInsert(const QString &table, const QStringList &columns)
{
    const TableDef *t = findTable(DatabaseKind::Company, table);
    if (!t || !m_db->hasTable(table))
        throw std::invalid_argument("no table " + table.toStdString());
    QStringList marks;
    for (const QString &c : columns) {
        if (!m_db->hasColumn(table, c))
            throw std::invalid_argument("no column " + table.toStdString() + "." + c.toStdString());
        marks << QStringLiteral("?");
    }
    return m_db->file.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(t->name, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
}

void Company::exec(const QString &sql)
{
    m_db->file.exec(sql);
}

int Company::addEmployee(const Employee &e)
{
    const int id = e.id ? e.id : m_db->nextId(QStringLiteral("nom10001"), QStringLiteral("idempleado"));
    const QString codigo = e.codigo.isEmpty() ? QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0')) : e.codigo;
    const QString rfc = ids::rfcPersona(e.nombre, e.apellidoPaterno, e.apellidoMaterno, e.fechaNacimiento);
    const QString curp = ids::curp(e.nombre, e.apellidoPaterno, e.apellidoMaterno, e.fechaNacimiento,
                                   e.sexo == 'F' ? QLatin1Char('M') : QLatin1Char('H'), QStringLiteral("JC"), 0);
    const double sdi = e.sueldoIntegrado > 0 ? e.sueldoIntegrado : money2(e.sueldoDiario * 1.0493);
    Values v{
        {"idempleado", id},
        {"codigoempleado", codigo},
        {"nombre", e.nombre},
        {"apellidopaterno", e.apellidoPaterno},
        {"apellidomaterno", e.apellidoMaterno},
        {"nombrelargo", e.apellidoPaterno + QLatin1Char(' ') + e.apellidoMaterno + QLatin1Char(' ') + e.nombre},
        {"estadoempleado", ch(e.status)},
        {"fechaalta", e.fechaAlta},
        {"fechabaja", e.fechaBaja},
        {"fechareingreso", e.fechaReingreso},
        {"fechanacimiento", e.fechaNacimiento},
        {"sexo", ch(e.sexo)},
        {"estadocivil", QStringLiteral("S")},
        {"tipoempleado", ch(e.tipoEmpleado)},
        {"rfc", rfc.left(4)},
        {"homoclave", rfc.right(3)},
        {"curpi", curp.left(4)},
        {"curpf", curp.right(8)},
        {"numerosegurosocial", ids::nss(4, e.fechaAlta.year(), e.fechaNacimiento.year(), id)},
        {"numeroafore", e.numeroAfore},
        {"iddepartamento", e.idDepartamento},
        {"idpuesto", e.idPuesto},
        {"idtipoperiodo", e.idTipoPeriodo},
        {"idturno", e.idTurno},
        {"cidregistropatronal", e.idRegistroPatronal},
        {"tipoprestacion", e.tipoPrestacion},
        {"estado", e.estado},
        {"codigopostal", QStringLiteral("44100")},
        {"tipocontrato", QStringLiteral("01")},
        {"formapago", QStringLiteral("03")},
        {"TipoRegimen", QStringLiteral("02")},
        {"zonasalario", ch(e.zonaSalario)},
        {"basecotizacionimss", ch(e.baseCotizacion)},
        {"calculoptu", true},
        {"sueldodiario", e.sueldoDiario},
        {"fechasueldodiario", e.fechaAlta},
        {"sueldointegrado", sdi},
        {"fechasueldointegrado", e.fechaAlta},
        {"sueldovariable", 0.0},
        {"csueldomixto", 0.0},
        {"sueldobaseliquidacion", e.sueldoDiario},
        {"campoextra1", QString()},
        {"campoextra2", QString()},
        {"campoextra3", QString()},
        {"ccampoextranumerico1", 0},
        {"ccampoextranumerico2", 0},
        {"ccampoextranumerico3", 0},
        {"ccampoextranumerico4", 0},
        {"ccampoextranumerico5", 0},
    };
    v += e.extra;
    m_db->insert(QStringLiteral("nom10001"), v, true);
    if (e.history) {
        auto event = [&](const char *kind, const QDate &d) {
            if (d.isValid())
                insert(QStringLiteral("nom10020"),
                       {{"idempleado", id}, {"clavebajareingreso", QString::fromLatin1(kind)}, {"fecha", d}});
        };
        event("A", e.fechaAlta);
        event("B", e.fechaBaja);
        event("R", e.fechaReingreso);
    }
    return id;
}

int Company::addDepartment(const Department &d)
{
    const int id = d.id ? d.id : m_db->nextId(QStringLiteral("nom10003"), QStringLiteral("iddepartamento"));
    Values v{{"iddepartamento", id}, {"numerodepartamento", d.numero ? d.numero : id}, {"descripcion", d.descripcion}};
    v += d.extra;
    insert(QStringLiteral("nom10003"), v);
    return id;
}

int Company::addPosition(const Position &p)
{
    const int id = p.id ? p.id : m_db->nextId(QStringLiteral("nom10006"), QStringLiteral("idpuesto"));
    insert(QStringLiteral("nom10006"),
           {{"idpuesto", id}, {"numeropuesto", p.numero ? p.numero : id}, {"descripcion", p.descripcion}});
    return id;
}

int Company::addShift(const Shift &s)
{
    const int id = s.id ? s.id : m_db->nextId(QStringLiteral("nom10032"), QStringLiteral("idturno"));
    insert(QStringLiteral("nom10032"), {{"idturno", id},
                                        {"numeroturno", s.numero ? s.numero : id},
                                        {"descripcion", s.descripcion},
                                        {"numerohoras", s.horas}});
    return id;
}

int Company::addRegistration(const Registration &r)
{
    const int id = r.id ? r.id : m_db->nextId(QStringLiteral("nom10035"), QStringLiteral("cidregistropatronal"));
    insert(QStringLiteral("nom10035"),
           {{"cidregistropatronal", id}, {"cregistroimss", r.registro}, {"LocalidadRegPatronal", r.localidad}});
    return id;
}

int Company::addPeriodType(const PeriodType &t)
{
    const int id = t.id ? t.id : m_db->nextId(QStringLiteral("nom10023"), QStringLiteral("idtipoperiodo"));
    insert(QStringLiteral("nom10023"), {{"idtipoperiodo", id},
                                        {"nombretipoperiodo", t.nombre},
                                        {"periodotrabajo", t.ejercicio ? t.periodoTrabajo : 0},
                                        {"ejercicio", t.ejercicio},
                                        {"diasdelperiodo", t.dias}});
    for (int year : t.exercises)
        for (const Period &p : tileExercise(id, year, t.dias, t.flags))
            addPeriod(p);
    return id;
}

int Company::addPeriod(const Period &p)
{
    const int id = p.id ? p.id : m_db->nextId(QStringLiteral("nom10002"), QStringLiteral("idperiodo"));
    insert(QStringLiteral("nom10002"), {{"idperiodo", id},
                                        {"idtipoperiodo", p.idTipoPeriodo},
                                        {"ejercicio", p.ejercicio},
                                        {"numeroperiodo", p.numero},
                                        {"fechainicio", p.inicio},
                                        {"fechafin", p.fin},
                                        {"diasdepago", p.diasDePago},
                                        {"septimos", p.septimos},
                                        {"mes", p.mes},
                                        {"iniciomes", flag(p.inicioMes)},
                                        {"finmes", flag(p.finMes)},
                                        {"ciniciobimestreimss", flag(p.inicioBimestre)},
                                        {"cfinbimestreimss", flag(p.finBimestre)}});
    return id;
}

int Company::periodId(int idTipoPeriodo, int ejercicio, int numero)
{
    const auto id = m_db->file.scalarInt(
        QStringLiteral("SELECT idperiodo FROM nom10002 WHERE idtipoperiodo=%1 AND ejercicio=%2 AND numeroperiodo=%3")
            .arg(idTipoPeriodo)
            .arg(ejercicio)
            .arg(numero));
    if (!id)
        throw std::invalid_argument(QStringLiteral("no period %1/%2/%3").arg(idTipoPeriodo).arg(ejercicio).arg(numero).toStdString());
    return int(*id);
}

int Company::addConcept(const Concept &c)
{
    const int id = c.id ? c.id : m_db->nextId(QStringLiteral("nom10004"), QStringLiteral("idconcepto"));
    Values v{{"idconcepto", id},
             {"tipoconcepto", ch(c.tipo)},
             {"numeroconcepto", c.numero},
             {"descripcion", c.descripcion},
             {"especie", c.especie},
             {"imprimir", c.imprimir},
             {"ClaveAgrupadoraSAT", c.claveSat},
             {"TipoClaveSAT", c.tipoClaveSat},
             {"leyendavalor", QString()},
             {"cuentacw", QString()},
             {"contracuentacw", QString()}};
    v += c.extra;
    m_db->insert(QStringLiteral("nom10004"), v, true);
    return id;
}

int Company::conceptId(char tipo, int numero)
{
    Statement st = m_db->file.prepare(QStringLiteral("SELECT idconcepto FROM nom10004 WHERE tipoconcepto=? AND numeroconcepto=?"));
    st.bindText(1, ch(tipo));
    st.bindInt(2, numero);
    if (!st.next())
        throw std::invalid_argument(QStringLiteral("no concept %1 %2").arg(ch(tipo)).arg(numero).toStdString());
    return int(st.columnInt(0));
}

int Company::incidenceTypeId(const QString &mnemonico)
{
    Statement st = m_db->file.prepare(QStringLiteral("SELECT idtipoincidencia FROM nom10022 WHERE mnemonico=?"));
    st.bindText(1, mnemonico);
    if (!st.next())
        throw std::invalid_argument("no incidence type " + mnemonico.toStdString());
    return int(st.columnInt(0));
}

namespace {
bool isWorkingPeriod(SqliteFile &f, int idPeriodo)
{
    return f.scalarInt(QStringLiteral("SELECT COUNT(*) FROM nom10002 p JOIN nom10023 t ON t.idtipoperiodo=p.idtipoperiodo "
                                      "WHERE p.idperiodo=%1 AND t.ejercicio=p.ejercicio AND t.periodotrabajo=p.numeroperiodo")
                           .arg(idPeriodo))
               .value_or(0)
        > 0;
}
} // namespace

qint64 Company::addMovement(const Movement &m)
{
    const bool current = m.where == Where::Current || (m.where == Where::Auto && isWorkingPeriod(m_db->file, m.idPeriodo));
    return insert(current ? QStringLiteral("nom10008") : QStringLiteral("nom10007"),
                  {{"idperiodo", m.idPeriodo},
                   {"idempleado", m.idEmpleado},
                   {"idconcepto", m.idConcepto},
                   {"idmovtopermanente", m.idMovtoPermanente},
                   {"importetotal", m.importeTotal},
                   {"valor", m.valor},
                   {"importe1", m.importe1},
                   {"importe2", m.importe2},
                   {"importe3", m.importe3},
                   {"importe4", m.importe4},
                   {"importetotalreportado", m.importeTotalReportado},
                   {"importe1reportado", 0.0},
                   {"importe2reportado", 0.0},
                   {"importe3reportado", 0.0},
                   {"importe4reportado", 0.0},
                   {"timestamp", QDateTime(QDate(2025, 1, 1), QTime(12, 0))}});
}

int Company::addIncidenceType(const IncidenceType &t)
{
    const int id = t.id ? t.id : m_db->nextId(QStringLiteral("nom10022"), QStringLiteral("idtipoincidencia"));
    insert(QStringLiteral("nom10022"), {{"idtipoincidencia", id},
                                        {"mnemonico", t.mnemonico},
                                        {"tipoincidencia", ch(t.tipo)},
                                        {"descripcion", t.descripcion},
                                        {"derechosueldo", t.derechoSueldo}});
    return id;
}

void Company::addIncidence(const Incidence &i)
{
    const bool current = i.where == Where::Current || (i.where == Where::Auto && isWorkingPeriod(m_db->file, i.idPeriodo));
    Values v{{"idperiodo", i.idPeriodo},
             {"idempleado", i.idEmpleado},
             {"idtipoincidencia", i.idTipoIncidencia},
             {"fecha", i.fecha},
             {"valor", i.valor}};
    if (current) {
        v += {{"idtarjetaincapacidad", 0}, {"idtcontrolvacaciones", 0}, {"timestamp", QDateTime(QDate(2025, 1, 1), QTime(12, 0))}};
        insert(QStringLiteral("nom10010"), v);
    } else {
        insert(QStringLiteral("nom10009"), v);
    }
}

void Company::addBenefitTable(int id, const QString &nombre, const QList<BenefitRow> &rows)
{
    insert(QStringLiteral("nom10050"), {{"IDTabla", id}, {"Nombre", nombre}});
    for (const BenefitRow &r : rows)
        m_db->insert(QStringLiteral("nom10051"),
                     {{"IDTablaPrestacion", id},
                      {"Antiguedad", r.antiguedad},
                      {"DiasVacaciones", r.diasVacaciones},
                      {"PorcentajePrima", r.porcentajePrima},
                      {"DiasAguinaldo", r.diasAguinaldo},
                      {"FechaInicioVigencia", r.vigencia}},
                     true);
}

void Company::addNumericTable(int numero, const QString &descripcion, const QList<QList<QVariant>> &rows,
                              const QStringList &columnNames)
{
    insert(QStringLiteral("nom10027"), {{"numerotabla", numero}, {"descripcion", descripcion}});
    for (int c = 0; c < columnNames.size(); ++c)
        insert(QStringLiteral("nom10028"), {{"numerotabla", numero}, {"numerocolumna", c}, {"descripcion", columnNames[c]}});
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &cell = rows[r][c];
            if (cell.isNull())
                continue;
            const bool isDate = cell.typeId() == QMetaType::QDate;
            insert(QStringLiteral("nom10029"), {{"numerotabla", numero},
                                                {"numerorenglon", r},
                                                {"numerocolumna", c},
                                                {"valor", isDate ? QVariant() : cell},
                                                {"fecha", isDate ? cell : QVariant()}});
        }
    }
}

void Company::addClasifCEN(int field, int value, const QString &description)
{
    addQzt(QStringLiteral("ClasifCEN"), {{"NumCampExtN", field}, {"ValCampExtN", value}, {"DscCampExtN", description}});
}

void Company::addQzt(const QString &table, const Values &values)
{
    const TableDef *def = nullptr;
    for (const TableDef &t : qztTables())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            def = &t;
    if (!def)
        throw std::invalid_argument("no qzt table " + table.toStdString());
    // Stored as the stand-in driver stores another schema: a marker table "qzt." and
    // the table as "qzt.<name>". The program declares every column NOT NULL except
    // in ValidaRFC.
    SqliteFile &f = m_db->file;
    const QString stored = QStringLiteral("qzt.") + def->name;
    if (f.scalarInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='%1'").arg(stored)).value_or(0) == 0) {
        f.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"qzt.\" (marker INT)"));
        QStringList cols;
        const bool nullable = def->name == QLatin1String("ValidaRFC");
        for (const ColumnDef &c : def->columns) {
            const bool required = !nullable || c.name == QLatin1String("IdEmp");
            cols << c.name + QLatin1Char(' ') + c.type + (required ? QStringLiteral(" NOT NULL") : QString())
                    + (c.isText() ? QStringLiteral(" COLLATE NOCASE") : QString());
        }
        f.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(stored, cols.join(QStringLiteral(", "))));
    }
    QStringList names, marks;
    for (const auto &[column, value] : values) {
        const ColumnDef *c = def->column(column);
        if (!c)
            throw std::invalid_argument("unknown column qzt." + table.toStdString() + "." + column.toStdString());
        names << c->name;
        marks << QStringLiteral("?");
    }
    Statement st = f.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                 .arg(stored, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i].second);
    st.exec();
}

void Company::setCompanyData(const Values &values)
{
    const TableDef *t = findTable(DatabaseKind::Company, QStringLiteral("nom10000"));
    for (const auto &[column, value] : values) {
        const ColumnDef *c = t->column(column);
        if (!c || !m_db->hasColumn(t->name, c->name))
            throw std::invalid_argument("no column nom10000." + column.toStdString());
        Statement st = m_db->file.prepare(QStringLiteral("UPDATE nom10000 SET %1=?").arg(c->name));
        st.bind(1, value);
        st.exec();
    }
}

// ---- DocumentStore ---------------------------------------------------------

void DocumentStore::addContent(const QString &guidDocument, const QString &xml)
{
    m_content->insert(QStringLiteral("DocumentContent"), {{"GuidDocument", guidDocument.toUpper()}, {"Content", xml}}, false);
}

void DocumentStore::addMetadata(const QString &guidDocument, int period, const QString &salaryType, double total)
{
    m_metadata->insert(QStringLiteral("Documento"),
                       {{"GuidDocument", guidDocument.toUpper()},
                        {"Period", period},
                        {"SalaryType", salaryType},
                        {"TotalPayRoll", total}},
                       false);
}

SqliteFile &DocumentStore::contentFile() { return m_content->file; }
SqliteFile &DocumentStore::metadataFile() { return m_metadata->file; }

// ---- Fixture ---------------------------------------------------------------

Fixture::Fixture(const QString &folder, FixtureOptions options) : m_folder(folder), m_options(options)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create folder " + folder.toStdString());
    m_general = open(QStringLiteral("nomGenerales"), DatabaseKind::General, {});
}

Fixture::~Fixture()
{
    try {
        finish();
    } catch (...) {
        // A destructor must not throw; the files stay as written so far.
    }
}

std::shared_ptr<Database> Fixture::open(const QString &name, DatabaseKind kind, const Omissions &omit)
{
    for (const auto &db : m_databases)
        if (db->name.compare(name, Qt::CaseInsensitive) == 0)
            throw std::invalid_argument("database added twice: " + name.toStdString());
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".db"));
    // A database is always built from scratch.
    QFile::remove(path);
    auto db = std::make_shared<Database>(path, name, kind, omit, m_options.bulk);
    m_databases.push_back(db);
    return db;
}

SqliteFile &Fixture::general()
{
    return m_general->file;
}

void Fixture::addSatCatalogues()
{
    for (const SatCatalogue &c : satCatalogues())
        for (const auto &[key, description] : c.rows)
            m_general->insert(c.table, {{c.keyColumn, key}, {"Descripcion", description}}, false);
}

void Fixture::addSat(const QString &table, const QString &key, const QString &description)
{
    const TableDef *t = findTable(DatabaseKind::General, table);
    if (!t || !table.startsWith(QLatin1String("SATCat"), Qt::CaseInsensitive))
        throw std::invalid_argument("not a SAT catalogue: " + table.toStdString());
    m_general->insert(t->name, {{t->columns[0].name, key}, {"Descripcion", description}}, false);
}

void Fixture::addCompanyEntry(int idEmpresa, const QString &rutaEmpresa, const QString &nombre)
{
    m_general->insert(QStringLiteral("NOM10000"),
                      {{"IDEmpresa", idEmpresa}, {"RutaEmpresa", rutaEmpresa}, {"NombreEmpresa", nombre}}, false);
}

Company Fixture::addCompany(const QString &database, const CompanyOptions &o)
{
    const int id = o.idEmpresa ? o.idEmpresa : m_general->nextId(QStringLiteral("NOM10000"), QStringLiteral("IDEmpresa"));
    auto db = open(database, DatabaseKind::Company, o.omit);
    addCompanyEntry(id, database, o.nombre.isEmpty() ? database : o.nombre);
    const QString rfc = ids::rfcMoral(QStringLiteral("EDE"), QDate(2015, 1, 1), QStringLiteral("K2"));
    Values v{{"ejercicio", o.ejercicio},
             {"GUIDDSL", o.guid},
             {"FactorNoDeducExento", 0.47},
             {"porcentajesubsidio", 0.0},
             {"rfc", rfc.left(9)},
             {"homoclave", rfc.right(3)},
             {"fechaconstitucion", QDate(2015, 1, 1)},
             {"direccion", QStringLiteral("Av. Vallarta 1234")},
             {"localidad", QStringLiteral("Guadalajara")},
             {"CodigoPostal", QStringLiteral("44100")},
             {"RegimenFiscal", QStringLiteral("601")},
             {"registroimss", QStringLiteral("Y5412345109")},
             {"estructuracuentacw", QStringLiteral("4-3-4")},
             {"posicioncuentaempleado", 8},
             {"longitudcuentaempleado", 4},
             {"posicioncuentadepto", 5},
             {"longitudcuentadepto", 3},
             {"fechainiciohistoria", QDate(2018, 1, 1)}};
    v += o.data;
    db->insert(QStringLiteral("nom10000"), v, true);
    return Company(db);
}

DocumentStore Fixture::addDocumentStore(const QString &guid)
{
    auto content = open(QStringLiteral("document_%1_content").arg(guid), DatabaseKind::DocumentContent, {});
    auto metadata = open(QStringLiteral("document_%1_metadata").arg(guid), DatabaseKind::DocumentMetadata, {});
    return DocumentStore(content, metadata);
}

void Fixture::finish()
{
    for (const auto &db : m_databases)
        db->finish();
}

} // namespace demo
