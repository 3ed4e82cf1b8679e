#include "StandInFixture.h"

#include <QDir>

#include <sqlite3.h>

#include <stdexcept>

namespace standin {

void writeDatabase(const QString &folder, const QString &database, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QDir(folder).filePath(database + QStringLiteral(".db")).toUtf8();
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open fixture database");
    // A throw-away fixture needs no syncing to disk.
    sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;", nullptr, nullptr, nullptr);
    for (const QString &s : statements) {
        char *err = nullptr;
        if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = std::string(err ? err : "?") + " in " + s.toStdString();
            sqlite3_free(err);
            sqlite3_close(db);
            throw std::runtime_error(msg);
        }
    }
    sqlite3_close(db);
}

void buildSmallFolder(const QString &folder)
{
    writeDatabase(folder, QStringLiteral("nomGenerales"), {
        QStringLiteral("CREATE TABLE NOM10000 (IDEmpresa INT, NombreEmpresa VARCHAR(100) COLLATE NOCASE, "
                       "RutaEmpresa VARCHAR(50) COLLATE NOCASE, GUIDDSL VARCHAR(40) COLLATE NOCASE)"),
        QStringLiteral("INSERT INTO NOM10000 VALUES (1,'Empresa Uno','ctEmpresa1','ABC'),(2,'Compañía Dos','ctEmpresa2','DEF')"),
    });
    writeDatabase(folder, QStringLiteral("ctEmpresa1"), {
        QStringLiteral("CREATE TABLE nom10001 (idempleado INT, codigoempleado VARCHAR(10) COLLATE NOCASE, "
                       "nombre VARCHAR(40) COLLATE NOCASE, apellidopaterno VARCHAR(40) COLLATE NOCASE, fechaalta DATETIME, "
                       "sueldodiario MONEY, estadoempleado CHAR(1) COLLATE NOCASE, iddepartamento INT, activo BIT)"),
        QStringLiteral("INSERT INTO nom10001 VALUES "
                       "(1,'001','José','Núñez','2020-01-15 00:00:00',350.5,'A',1,1),"
                       "(2,'002','ana','Pérez','2021-06-01 00:00:00',400.25,'A',2,1),"
                       "(3,'003','Luis','nunez','2019-03-10 00:00:00',NULL,'B',1,0)"),
        QStringLiteral("CREATE TABLE nom10003 (iddepartamento INT, descripcion VARCHAR(40) COLLATE NOCASE)"),
        QStringLiteral("INSERT INTO nom10003 VALUES (1,'Ventas'),(2,'Producción')"),
        QStringLiteral("CREATE TABLE nom10007 (idmovimiento INT, idempleado INT, idperiodo INT, importetotal MONEY, fecha DATETIME)"),
        QStringLiteral("INSERT INTO nom10007 VALUES (1,1,1,0.1,'2024-01-15 00:00:00'),(2,1,1,0.1,'2024-01-15 00:00:00'),"
                       "(3,1,2,0.1,'2024-01-31 00:00:00'),(4,1,2,0.1,'2024-01-31 00:00:00'),(5,1,3,0.1,'2024-02-15 00:00:00'),"
                       "(6,2,1,0.1,'2024-01-15 00:00:00'),(7,2,1,0.1,'2024-01-15 00:00:00'),(8,2,2,0.1,'2024-01-31 00:00:00'),"
                       "(9,2,2,0.1,'2024-01-31 00:00:00'),(10,2,3,0.1,'2024-02-15 00:00:00')"),
    });
    writeDatabase(folder, QStringLiteral("ctEmpresa2"), {
        QStringLiteral("CREATE TABLE nom10001 (idempleado INT, nombre VARCHAR(40) COLLATE NOCASE)"),
        QStringLiteral("INSERT INTO nom10001 VALUES (1,'Otra')"),
    });
    writeDatabase(folder, QStringLiteral("document_abc_content"), {
        QStringLiteral("CREATE TABLE documents (id INT, nombre VARCHAR(20) COLLATE NOCASE)"),
        QStringLiteral("INSERT INTO documents VALUES (7,'recibo')"),
    });
}

QString rowsText(sql::Recordset &rs, Dates dates)
{
    QStringList rows;
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    while (!rs.Eof()) {
        QStringList fields;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const sql::Field f = rs.Fields(i);
            const QVariant &v = f.Value();
            if (v.isNull())
                fields << QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::QDateTime && dates == Dates::Marked)
                fields << QStringLiteral("{ts'%1'}").arg(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            else if (v.typeId() == QMetaType::QDateTime)
                fields << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (v.typeId() == QMetaType::Double)
                fields << QString::number(v.toDouble(), 'g', 17);
            else
                fields << v.toString();
        }
        rows << fields.join(u'|');
        rs.MoveNext();
    }
    return rows.join(u';');
}

} // namespace standin
