/*
 * Builds the fixed table definitions for the four database kinds and for the qzt tables, and turns
 * a definition into SQLite DDL. Each maker function returns a fresh vector. tables() and
 * qztTables() keep one static copy of each list, built on first call, so pointers returned by
 * findTable and TableDef::column stay valid for the rest of the program. Omissions name optional
 * columns as "table.column" and optional tables by name. validateOmissions checks them against the
 * definitions; createTableSql and createIndexSql then leave out omitted columns and any index that
 * uses one.
 */
#include "TableSchema.h"

#include <stdexcept>

namespace demo {

namespace {

using F = ColumnDef::Flag;

// Converts Latin-1 literals into a ColumnDef; with no flags given the column is plain, with no key
// and no optional mark, so it can never be omitted.
ColumnDef col(const char *name, const char *type, unsigned flags = F::None)
{
    return ColumnDef{QString::fromLatin1(name), QString::fromLatin1(type), flags};
}

// A Key column becomes "name INT NOT NULL PRIMARY KEY" in createTableSql, so the caller must
// supply its values and duplicates are rejected.
ColumnDef key(const char *name) { return col(name, "INT", F::Key); }
// SQLite only auto-assigns an INTEGER PRIMARY KEY; INTEGER is SQL Server's synonym of INT.
ColumnDef identity(const char *name) { return col(name, "INTEGER", F::Key | F::Identity); }

// Every SAT catalogue has the same shape: a VARCHAR(10) code column and a description. The code
// column is not a Key, so the schema allows duplicate codes; it gets an ordinary index instead,
// named ix_<table>_1.
TableDef satCatalogue(const char *table, const char *keyColumn)
{
    return {QString::fromLatin1(table), DatabaseKind::General,
            {col(keyColumn, "VARCHAR(10)"), col("Descripcion", "VARCHAR(250)")}, false, {{QString::fromLatin1(keyColumn)}}};
}

// General tables carry no index lists and no optional columns, so only an omission naming a whole
// table is checked here, and validateOmissions rejects it because none of them is optional.
std::vector<TableDef> makeGeneral()
{
    return {
        {"NOM10000", DatabaseKind::General,
         {key("IDEmpresa"), col("NombreEmpresa", "VARCHAR(150)"), col("RutaEmpresa", "VARCHAR(128)")}},
        {"CAC10000", DatabaseKind::General,
         {col("Clave", "VARCHAR(20)"), col("Nombre", "VARCHAR(60)"), col("Password", "VARCHAR(60)"),
          col("Nivel", "SMALLINT")}},
        {"CAC20000", DatabaseKind::General,
         {col("Nivel", "SMALLINT"), col("Proceso", "VARCHAR(30)"), col("Adicional", "VARCHAR(30)")}},
        satCatalogue("SATCatBancos", "ClaveBanco"),
        satCatalogue("SATCatEntidadFederativa", "ClaveEstado"),
        satCatalogue("SATCatFormasPago", "ClaveFormaPago"),
        satCatalogue("SATCatPeriodicidadPago", "ClavePeriodicidadPago"),
        satCatalogue("SATCatRegimenFiscal", "ClaveRegimenFiscal"),
        satCatalogue("SATCatTipoContrato", "ClaveTipoContrato"),
        satCatalogue("SATCatTipoJornada", "ClaveTipoJornada"),
        satCatalogue("SATCatTipoRegimen", "ClaveTipoRegimen"),
    };
}

// Shared by nom10007 and nom10008, which therefore have identical columns. idmovtopdo is an
// identity, so rows inserted without it get increasing ids in insertion order. Each call returns a
// new vector, so neither table's definition aliases the other's.
std::vector<ColumnDef> movementColumns()
{
    return {identity("idmovtopdo"),
            col("idperiodo", "INT"),
            col("idempleado", "INT"),
            col("idconcepto", "INT"),
            col("idmovtopermanente", "INT"),
            col("importetotal", "MONEY"),
            col("valor", "DECIMAL(18,4)"),
            col("importe1", "MONEY"),
            col("importe2", "MONEY"),
            col("importe3", "MONEY"),
            col("importe4", "MONEY"),
            col("importetotalreportado", "MONEY"),
            col("importe1reportado", "MONEY"),
            col("importe2reportado", "MONEY"),
            col("importe3reportado", "MONEY"),
            col("importe4reportado", "MONEY"),
            col("timestamp", "DATETIME")};
}

// nom10009 is built with current=false and nom10010 with current=true, so the second table has the
// same five leading columns plus three more at the end. Neither has a key column.
std::vector<ColumnDef> incidenceColumns(bool current)
{
    std::vector<ColumnDef> c{col("idperiodo", "INT"), col("idempleado", "INT"), col("idtipoincidencia", "INT"),
                             col("fecha", "DATETIME"), col("valor", "DECIMAL(18,4)")};
    // The three extra columns go after the shared ones, so the leading column order stays the same
    // in both tables.
    if (current) {
        c.push_back(col("idtarjetaincapacidad", "INT"));
        c.push_back(col("idtcontrolvacaciones", "INT"));
        c.push_back(col("timestamp", "DATETIME"));
    }
    return c;
}

// Tables appear in tables(Company) in push order, and findTable returns the first case-insensitive
// name match in that order.
std::vector<TableDef> makeCompany()
{
    const auto C = DatabaseKind::Company;
    std::vector<TableDef> t;

    // This table has no key. GUIDDSL and FactorNoDeducExento are its only omittable columns, named
    // in an omission as e.g. "nom10000.GUIDDSL".
    t.push_back({"nom10000", C,
                 {col("ejercicio", "INT"),
                  col("GUIDDSL", "VARCHAR(40)", F::Optional),
                  col("FactorNoDeducExento", "DECIMAL(8,4)", F::Optional),
                  col("porcentajesubsidio", "DECIMAL(8,4)"),
                  col("rfc", "VARCHAR(20)"),
                  col("homoclave", "VARCHAR(3)"),
                  col("fechaconstitucion", "DATETIME"),
                  col("direccion", "VARCHAR(120)"),
                  col("localidad", "VARCHAR(60)"),
                  col("CodigoPostal", "VARCHAR(5)"),
                  col("RegimenFiscal", "VARCHAR(10)"),
                  col("registroimss", "VARCHAR(20)"),
                  col("nombrerepresentante", "VARCHAR(60)"),
                  col("appaternorepresentante", "VARCHAR(60)"),
                  col("apmaternorepresentante", "VARCHAR(60)"),
                  col("estructuracuentacw", "VARCHAR(40)"),
                  col("posicioncuentaempleado", "INT"),
                  col("longitudcuentaempleado", "INT"),
                  col("posicioncuentadepto", "INT"),
                  col("longitudcuentadepto", "INT"),
                  col("fechainiciohistoria", "DATETIME")}});

    // idempleado is a caller-assigned key. Only ClabeInterbancaria and CorreoElectronico are
    // optional. The one index, on codigoempleado, becomes ix_nom10001_1.
    t.push_back({"nom10001", C,
                 {key("idempleado"),
                  col("codigoempleado", "VARCHAR(30)"),
                  col("nombre", "VARCHAR(40)"),
                  col("apellidopaterno", "VARCHAR(40)"),
                  col("apellidomaterno", "VARCHAR(40)"),
                  col("nombrelargo", "VARCHAR(124)"),
                  col("estadoempleado", "CHAR(1)"),
                  col("fechaalta", "DATETIME"),
                  col("fechabaja", "DATETIME"),
                  col("fechareingreso", "DATETIME"),
                  col("causabaja", "VARCHAR(60)"),
                  col("fechanacimiento", "DATETIME"),
                  col("lugarnacimiento", "VARCHAR(60)"),
                  col("sexo", "CHAR(1)"),
                  col("estadocivil", "CHAR(1)"),
                  col("tipoempleado", "CHAR(1)"),
                  col("rfc", "VARCHAR(4)"),
                  col("homoclave", "VARCHAR(3)"),
                  col("curpi", "VARCHAR(4)"),
                  col("curpf", "VARCHAR(8)"),
                  col("numerosegurosocial", "VARCHAR(11)"),
                  col("numeroafore", "VARCHAR(20)"),
                  col("umf", "INT"),
                  col("iddepartamento", "INT"),
                  col("idpuesto", "INT"),
                  col("idtipoperiodo", "INT"),
                  col("idturno", "INT"),
                  col("cidregistropatronal", "INT"),
                  col("tipoprestacion", "INT"),
                  col("direccion", "VARCHAR(120)"),
                  col("poblacion", "VARCHAR(60)"),
                  col("estado", "VARCHAR(10)"),
                  col("codigopostal", "VARCHAR(5)"),
                  col("telefono", "VARCHAR(20)"),
                  col("nombrepadre", "VARCHAR(60)"),
                  col("nombremadre", "VARCHAR(60)"),
                  col("Expediente", "VARCHAR(20)"),
                  col("tipocontrato", "VARCHAR(10)"),
                  col("basepago", "VARCHAR(10)"),
                  col("formapago", "VARCHAR(10)"),
                  col("TipoRegimen", "VARCHAR(10)"),
                  col("zonasalario", "CHAR(1)"),
                  col("basecotizacionimss", "CHAR(1)"),
                  col("cuentacw", "VARCHAR(40)"),
                  col("cuentapagoelectronico", "VARCHAR(20)"),
                  col("sucursalpagoelectronico", "VARCHAR(10)"),
                  col("bancopagoelectronico", "VARCHAR(10)"),
                  col("ClabeInterbancaria", "VARCHAR(18)", F::Optional),
                  col("CorreoElectronico", "VARCHAR(100)", F::Optional),
                  col("calculoptu", "BIT"),
                  col("sueldodiario", "MONEY"),
                  col("fechasueldodiario", "DATETIME"),
                  col("sueldointegrado", "MONEY"),
                  col("fechasueldointegrado", "DATETIME"),
                  col("sueldovariable", "MONEY"),
                  col("fechasueldovariable", "DATETIME"),
                  col("csueldomixto", "MONEY"),
                  col("cfechasueldomixto", "DATETIME"),
                  col("sueldobaseliquidacion", "MONEY"),
                  col("campoextra1", "VARCHAR(60)"),
                  col("campoextra2", "VARCHAR(60)"),
                  col("campoextra3", "VARCHAR(60)"),
                  col("ccampoextranumerico1", "INT"),
                  col("ccampoextranumerico2", "INT"),
                  col("ccampoextranumerico3", "INT"),
                  col("ccampoextranumerico4", "INT"),
                  col("ccampoextranumerico5", "INT")},
                 false,
                 {{"codigoempleado"}}});

    // The composite index covers type, exercise and number together; lookups on idtipoperiodo
    // alone can use its leading column.
    t.push_back({"nom10002", C,
                 {key("idperiodo"),
                  col("idtipoperiodo", "INT"),
                  col("ejercicio", "INT"),
                  col("numeroperiodo", "INT"),
                  col("fechainicio", "DATETIME"),
                  col("fechafin", "DATETIME"),
                  col("diasdepago", "DECIMAL(18,4)"),
                  col("septimos", "DECIMAL(18,4)"),
                  col("mes", "INT"),
                  col("iniciomes", "BIT"),
                  col("finmes", "BIT"),
                  col("ciniciobimestreimss", "BIT"),
                  col("cfinbimestreimss", "BIT")},
                 false,
                 {{"idtipoperiodo", "ejercicio", "numeroperiodo"}}});

    t.push_back({"nom10003", C,
                 {key("iddepartamento"), col("numerodepartamento", "INT"), col("descripcion", "VARCHAR(60)"),
                  col("beneficiario", "VARCHAR(60)"), col("cuentacw", "VARCHAR(40)"),
                  col("csegmentonegocio", "VARCHAR(20)")}});

    // The two SAT columns are optional, so a database created with them omitted keeps every other
    // concept column.
    t.push_back({"nom10004", C,
                 {key("idconcepto"),
                  col("tipoconcepto", "CHAR(1)"),
                  col("numeroconcepto", "INT"),
                  col("descripcion", "VARCHAR(60)"),
                  col("especie", "BIT"),
                  col("imprimir", "BIT"),
                  col("ClaveAgrupadoraSAT", "VARCHAR(10)", F::Optional),
                  col("TipoClaveSAT", "VARCHAR(2)", F::Optional),
                  col("leyendavalor", "VARCHAR(60)"),
                  col("cuentacw", "VARCHAR(40)"),
                  col("contracuentacw", "VARCHAR(40)"),
                  col("contabcuentacw", "CHAR(1)"),
                  col("tipomovtocw", "CHAR(1)"),
                  col("contabcontracuentacw", "CHAR(1)")}});

    t.push_back({"nom10006", C,
                 {key("idpuesto"), col("numeropuesto", "INT"), col("descripcion", "VARCHAR(60)")}});

    // Two indexes give ix_nom10007_1 on (idperiodo, idempleado) and ix_nom10007_2 on idempleado
    // alone.
    t.push_back({"nom10007", C, movementColumns(), false, {{"idperiodo", "idempleado"}, {"idempleado"}}});
    t.push_back({"nom10008", C, movementColumns(), false, {{"idperiodo", "idempleado"}, {"idempleado"}}});
    t.push_back({"nom10009", C, incidenceColumns(false), false, {{"idperiodo", "idempleado"}}});
    t.push_back({"nom10010", C, incidenceColumns(true), false, {{"idperiodo", "idempleado"}}});

    {
        // The key-like triple comes first; the twelve amount columns are appended after it.
        std::vector<ColumnDef> c{col("idempleado", "INT"), col("idtipoacumulado", "INT"), col("ejercicio", "INT")};
        // Runs i = 1..12, producing importe1 through importe12 in order, so importe12 is the
        // table's last column.
        for (int i = 1; i <= 12; ++i)
            c.push_back(ColumnDef{QStringLiteral("importe%1").arg(i), QStringLiteral("MONEY"), F::None});
        t.push_back({"nom10011", C, c, false, {{"idempleado", "idtipoacumulado", "ejercicio"}}});
    }

    // No key: a concept can appear under many accumulation types, and the index serves lookups by
    // accumulation type.
    t.push_back({"nom10012", C,
                 {col("idconcepto", "INT"), col("idtipoacumulado", "INT"), col("tipo", "CHAR(1)")},
                 false,
                 {{"idtipoacumulado"}}});

    // The identity id here is what incidenceColumns(true) refers to through its
    // idtcontrolvacaciones column in nom10010.
    t.push_back({"nom10014", C,
                 {identity("idtcontrolvacaciones"), col("idempleado", "INT"), col("ejercicio", "INT"),
                  col("diasvacaciones", "DECIMAL(18,4)"), col("diasprimavacacional", "DECIMAL(18,4)"),
                  col("fechainicio", "DATETIME"), col("fechafin", "DATETIME"), col("diasdescanso", "VARCHAR(100)"),
                  col("fechapago", "DATETIME"), col("timestamp", "DATETIME")},
                 false,
                 {{"idempleado"}}});

    t.push_back({"nom10017", C,
                 {key("idmovtopermanente"), col("idempleado", "INT"), col("idconcepto", "INT"),
                  col("descripcion", "VARCHAR(60)"), col("tipo", "CHAR(1)"), col("valor", "MONEY"),
                  col("vecesaplicar", "INT"), col("vecesaplicado", "INT"), col("montolimite", "MONEY"),
                  col("montoacumulado", "MONEY"), col("Estado", "INT")}});

    t.push_back({"nom10019", C,
                 {col("idempleado", "INT"), col("fecha", "DATETIME"), col("sueldo", "MONEY"),
                  col("tiposueldo", "CHAR(1)")},
                 false,
                 {{"idempleado"}}});

    t.push_back({"nom10020", C,
                 {identity("idbajareingreso"), col("idempleado", "INT"), col("clavebajareingreso", "CHAR(1)"),
                  col("fecha", "DATETIME")},
                 false,
                 {{"idempleado"}}});

    t.push_back({"nom10021", C, {key("idtipoacumulado"), col("nombre", "VARCHAR(60)")}});

    t.push_back({"nom10022", C,
                 {key("idtipoincidencia"), col("mnemonico", "VARCHAR(10)"), col("tipoincidencia", "CHAR(1)"),
                  col("descripcion", "VARCHAR(60)"), col("derechosueldo", "BIT")}});

    t.push_back({"nom10023", C,
                 {key("idtipoperiodo"), col("nombretipoperiodo", "VARCHAR(60)"), col("periodotrabajo", "INT"),
                  col("ejercicio", "INT"), col("diasdelperiodo", "INT")}});

    // numerotabla is a caller-assigned key here, while nom10028 and nom10029 repeat it as a plain
    // INT without a key.
    t.push_back({"nom10027", C, {key("numerotabla"), col("descripcion", "VARCHAR(60)")}});
    t.push_back({"nom10028", C,
                 {col("numerotabla", "INT"), col("numerocolumna", "INT"), col("descripcion", "VARCHAR(60)")}});
    // The index on (table, row, column) becomes ix_nom10029_1.
    t.push_back({"nom10029", C,
                 {col("numerotabla", "INT"), col("numerorenglon", "INT"), col("numerocolumna", "INT"),
                  col("valor", "DECIMAL(18,4)"), col("fecha", "DATETIME")},
                 false,
                 {{"numerotabla", "numerorenglon", "numerocolumna"}}});

    t.push_back({"nom10032", C,
                 {key("idturno"), col("numeroturno", "INT"), col("descripcion", "VARCHAR(60)"),
                  col("numerohoras", "DECIMAL(18,4)")}});

    // No key column; rows are indexed by (cidperiodo, idempleado), in that column order.
    t.push_back({"nom10034", C,
                 {col("idempleado", "INT"),
                  col("idtipoperiodo", "INT"),
                  col("cidperiodo", "INT"),
                  col("iddepartamento", "INT"),
                  col("idpuesto", "INT"),
                  col("idturno", "INT"),
                  col("cidregistropatronal", "INT"),
                  col("fechaalta", "DATETIME"),
                  col("fechabaja", "DATETIME"),
                  col("fechareingreso", "DATETIME"),
                  col("basecotizacionimss", "CHAR(1)"),
                  col("sueldodiario", "MONEY"),
                  col("fechasueldodiario", "DATETIME"),
                  col("sueldointegrado", "MONEY"),
                  col("fechasueldointegrado", "DATETIME"),
                  col("sueldovariable", "MONEY"),
                  col("fechasueldovariable", "DATETIME"),
                  col("csueldomixto", "MONEY"),
                  col("cfechasueldomixto", "DATETIME"),
                  col("sueldobaseliquidacion", "MONEY"),
                  col("cdiastrabajados", "DECIMAL(18,4)"),
                  col("cdiaspropseptimos", "DECIMAL(18,4)"),
                  col("cdiaspagados", "DECIMAL(18,4)"),
                  col("cdiascotizados", "DECIMAL(18,4)"),
                  col("cdiasausencia", "DECIMAL(18,4)"),
                  col("cdiasincapacidades", "DECIMAL(18,4)"),
                  col("cdiasvacaciones", "DECIMAL(18,4)"),
                  col("cfechacorte", "DATETIME"),
                  col("ccampoextranumerico5", "INT")},
                 false,
                 {{"cidperiodo", "idempleado"}}});

    t.push_back({"nom10035", C,
                 {key("cidregistropatronal"), col("cregistroimss", "VARCHAR(20)"),
                  col("LocalidadRegPatronal", "VARCHAR(120)")}});

    // optional=true is the only way an omission may name this whole table; its identity key
    // numbers documents in insertion order.
    t.push_back({"nom10043", C,
                 {identity("IdDocumento"), col("IdEmpleado", "INT"), col("IdPeriodo", "INT"),
                  col("TipoDocumento", "INT"), col("Estado", "INT"), col("UUID", "VARCHAR(40)"),
                  col("FechaEmision", "DATETIME"), col("GUIDDocumentoDSL", "VARCHAR(40)"),
                  col("vComprobante", "VARCHAR(10)"), col("vComplemento", "VARCHAR(10)")},
                 true,
                 {{"IdPeriodo", "IdEmpleado"}}});

    // Also an optional table, so it can be omitted independently of nom10043.
    t.push_back({"nom10044", C,
                 {col("IdDocumento", "INT"), col("idconcepto", "INT"), col("importetotal", "MONEY")},
                 true,
                 {{"IdDocumento"}}});

    t.push_back({"nom10050", C, {key("IDTabla"), col("Nombre", "VARCHAR(60)")}});
    // FechaInicioVigencia is the table's only optional column.
    t.push_back({"nom10051", C,
                 {col("IDTablaPrestacion", "INT"), col("Antiguedad", "INT"), col("DiasVacaciones", "DECIMAL(18,4)"),
                  col("PorcentajePrima", "DECIMAL(18,4)"), col("DiasAguinaldo", "DECIMAL(18,4)"),
                  col("FechaInicioVigencia", "DATETIME", F::Optional)}});
    return t;
}

std::vector<TableDef> makeContent()
{
    return {{"DocumentContent", DatabaseKind::DocumentContent,
             {col("GuidDocument", "VARCHAR(40)"), col("Content", "TEXT")},
             false,
             {{"GuidDocument"}}}};
}

std::vector<TableDef> makeMetadata()
{
    return {{"Documento", DatabaseKind::DocumentMetadata,
             {col("GuidDocument", "VARCHAR(40)"), col("Period", "INT"), col("SalaryType", "VARCHAR(20)"),
              col("TotalPayRoll", "MONEY")},
             false,
             {{"GuidDocument"}}}};
}

// Marked as Company tables, but tables(Company) does not return them, so findTable and
// validateOmissions cannot see them. DATETIME2(0) and TINYINT are not text types, so those columns
// get no collation.
std::vector<TableDef> makeQzt()
{
    const auto C = DatabaseKind::Company;
    return {
        {"ClasifCEN", C, {col("NumCampExtN", "TINYINT"), col("ValCampExtN", "INT"), col("DscCampExtN", "VARCHAR(80)")}},
        {"ValidaRFC", C,
         {col("IdEmp", "INT"), col("StatusFlag", "INT"), col("StatusDate", "DATETIME2(0)"), col("Comment", "VARCHAR(100)")}},
        {"ReportesLR", C,
         {col("NumRep", "INT"), col("DscRepColum", "VARCHAR(40)"), col("NumColum", "INT"), col("TipoConcep", "VARCHAR(1)"),
          col("CadeConceps", "VARCHAR(300)")}},
        {"Combinaciones", C,
         {col("NumComb", "INT"), col("DscCombColum", "VARCHAR(40)"), col("NumColum", "INT"), col("TipoConcep", "VARCHAR(1)"),
          col("CadeConceps", "VARCHAR(200)")}},
    };
}

} // namespace

// Built once on first call and kept for the program's lifetime.
const std::vector<TableDef> &qztTables()
{
    static const std::vector<TableDef> q = makeQzt();
    return q;
}

// Uppercasing first makes the match ignore the case of the declared type. Prefixes accept any
// length, so "varchar(30)" and "CHAR(1)" are text, TEXT must match exactly, and MONEY or DATETIME
// are not.
bool ColumnDef::isText() const
{
    const QString t = type.toUpper();
    return t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR"))
        || t.startsWith(QLatin1String("NVARCHAR")) || t.startsWith(QLatin1String("NCHAR")) || t == QLatin1String("TEXT");
}

// Linear scan that returns the first name match ignoring case, as a pointer into columns; nullptr
// when no column matches.
const ColumnDef *TableDef::column(const QString &n) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Matches a whole entry only, ignoring case: the entry "NOM10043" omits nom10043, while
// "nom10043.x" does not.
bool Omissions::omitsTable(const QString &table) const
{
    return items.contains(table, Qt::CaseInsensitive);
}

// Builds the entry to look for: table "nom10001" and column "CorreoElectronico" give
// "nom10001.CorreoElectronico".
bool Omissions::omitsColumn(const QString &table, const QString &column) const
{
    return items.contains(table + QLatin1Char('.') + column, Qt::CaseInsensitive);
}

// All four lists are built on the first call, whatever kind is asked for, and the references stay
// valid afterwards.
const std::vector<TableDef> &tables(DatabaseKind kind)
{
    static const std::vector<TableDef> general = makeGeneral();
    static const std::vector<TableDef> company = makeCompany();
    static const std::vector<TableDef> content = makeContent();
    static const std::vector<TableDef> metadata = makeMetadata();
    switch (kind) {
    case DatabaseKind::General: return general;
    case DatabaseKind::Company: return company;
    case DatabaseKind::DocumentContent: return content;
    case DatabaseKind::DocumentMetadata: return metadata;
    }
    // Reached only for a value outside the four enumerators.
    return general;
}

// Returns the first definition whose name matches ignoring case, or nullptr.
const TableDef *findTable(DatabaseKind kind, const QString &name)
{
    for (const TableDef &t : tables(kind))
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Stops at the first bad entry with std::invalid_argument; entries before it are not undone, since
// nothing is changed.
void validateOmissions(DatabaseKind kind, const Omissions &omit)
{
    for (const QString &item : omit.items) {
        // Splits at the first dot, so "nom10001.a.b" looks for a column named "a.b".
        const int dot = item.indexOf(QLatin1Char('.'));
        const TableDef *t = findTable(kind, dot < 0 ? item : item.left(dot));
        if (!t)
            throw std::invalid_argument("unknown table in omission: " + item.toStdString());
        // An entry without a dot names a whole table, which must be marked optional.
        if (dot < 0) {
            if (!t->optional)
                throw std::invalid_argument("table is not optional: " + item.toStdString());
            continue;
        }
        // The column part is matched ignoring case, so it is accepted whatever case it is written
        // in.
        const ColumnDef *c = t->column(item.mid(dot + 1));
        if (!c)
            throw std::invalid_argument("unknown column in omission: " + item.toStdString());
        if (!c->isOptional())
            throw std::invalid_argument("column is not optional: " + item.toStdString());
    }
}

// Omitted columns are skipped only when they are also optional, and the table's own omission is
// not consulted, so deciding whether to create the table at all is left to the caller.
// key("idpuesto") gives "idpuesto INT NOT NULL PRIMARY KEY", and a VARCHAR(60) column gives
// "descripcion VARCHAR(60) COLLATE NOCASE".
QString createTableSql(const TableDef &table, const Omissions &omit)
{
    QStringList parts;
    for (const ColumnDef &c : table.columns) {
        if (c.isOptional() && omit.omitsColumn(table.name, c.name))
            continue;
        QString def = c.name + QLatin1Char(' ') + c.type;
        // Identity is tested first because identity() sets both Identity and Key. An identity
        // column becomes "INTEGER PRIMARY KEY AUTOINCREMENT" rather than an ordinary key.
        if (c.flags & ColumnDef::Identity)
            def += QLatin1String(" PRIMARY KEY AUTOINCREMENT");
        else if (c.flags & ColumnDef::Key)
            def += QLatin1String(" NOT NULL PRIMARY KEY");
        // Text comparisons in queries then ignore ASCII case without callers writing a collation.
        if (c.isText())
            def += QLatin1String(" COLLATE NOCASE");
        parts << def;
    }
    // The table name is inserted unquoted, exactly as defined.
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, parts.join(QLatin1String(", ")));
}

// Index names are ix_<table>_<n>, with n the 1-based position in table.indexes. IF NOT EXISTS lets
// the statements run again on an existing database.
QStringList createIndexSql(const TableDef &table, const Omissions &omit)
{
    QStringList out;
    int n = 0;
    for (const QStringList &cols : table.indexes) {
        bool present = true;
        for (const QString &c : cols)
            present = present && !omit.omitsColumn(table.name, c);
        // Counting before the check keeps names stable: if index 1 is skipped, the second is still
        // ix_<table>_2.
        ++n;
        if (present)
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_%2 ON %1 (%3)")
                       .arg(table.name)
                       .arg(n)
                       .arg(cols.join(QLatin1String(", ")));
    }
    return out;
}

} // namespace demo
