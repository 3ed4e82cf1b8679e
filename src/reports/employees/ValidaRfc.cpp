#include "ValidaRfc.h"

#include "Globals.h"
#include "SqlText.h"
#include "TempTables.h"
#include "Transaction.h"
#include "TextFile.h"
#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace validarfc {

namespace {

const QString kAnswerMark = QStringLiteral("Y SUSCEPTIBLE DE RECIBIR FACTURAS");
const QString kDefaultsName = QStringLiteral("Defs_ValidaRFC.key");

QString orNoRfc(const QString &rfc) { return rfc.isEmpty() ? QString::fromUtf16(kNoRfc) : rfc; }

} // namespace

QString RequestFileName(const QDateTime &now, bool tramite320)
{
    return QStringLiteral("RFC_") + (tramite320 ? QStringLiteral("Tramite320") : QStringLiteral("Validar"))
           + QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".txt");
}

QByteArray RequestFileBytes(const QList<RequestRow> &rows, bool tramite320)
{
    QString text;
    int lineNumber = 0;
    for (const RequestRow &row : rows) {
        ++lineNumber;
        const QString rfc = orNoRfc(row.rfc);
        if (tramite320) {
            text += rfc;
        } else {
            text += QString::number(lineNumber) + QLatin1Char('|') + rfc + QLatin1Char('|')
                    + (row.nombre.isEmpty() ? QString::fromUtf16(kNoName) : row.nombre) + QLatin1Char('|')
                    + (row.cp.isEmpty() ? QString::fromUtf16(kNoPostalCode) : row.cp);
        }
        text += QLatin1String("\r\n");
    }
    return text.toUtf8();
}

QStringList OrderCaptions()
{
    return QStringLiteral("Nombre,RFC,Depto -- Nombre,Depto -- RFC,Estatus -- Nombre,Estatus -- RFC,"
                          "Estatus -- Depto -- Nombre,Estatus -- Depto -- RFC")
        .split(QLatin1Char(','));
}

QStringList OrderExpressions()
{
    return QStringLiteral("T1.Nombre;T1.RFC;T1.NumDepto,T1.Nombre;T1.NumDepto,T1.RFC;T1.StatusFlag,T1.Nombre;"
                          "T1.StatusFlag,T1.RFC;T1.StatusFlag,T1.NumDepto,T1.Nombre;T1.StatusFlag,T1.NumDepto,T1.RFC")
        .split(QLatin1Char(';'));
}

WorkTable::WorkTable()
    : m_name(QStringLiteral("##Temp_Employee")
             + QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(100000), 5, 10, QLatin1Char('0')))
{
    Select(-1, -1, 0);
}

WorkTable::~WorkTable()
{
    try {
        Drop();
    } catch (...) {
        // The connection may already be gone; a global table then goes with it.
    }
}

void WorkTable::Build()
{
    // A table left by a window that did not close cleanly goes first.
    DropTempTables(m_name.mid(2), QString(), false, true);
    gCnn.Execute(QStringLiteral("UPDATE qzt.ValidaRFC SET StatusFlag=0 WHERE StatusFlag NOT IN (0,1,2)"));
    gCnn.Execute(
        QStringLiteral("SELECT T1.idempleado AS IdEmp,LTRIM(RTRIM(ISNULL(T1.codigopostal,''))) AS CP,"
                       "ISNULL(T1.iddepartamento,0) AS IdDepto,ISNULL(T2.numerodepartamento,0) AS NumDepto,"
                       "ISNULL(T3.StatusFlag,0) AS StatusFlag,"
                       "CAST(REPLACE(RTRIM(RTRIM(LTRIM(RTRIM(ISNULL(T1.nombre,'')))+' '+"
                       "LTRIM(RTRIM(ISNULL(T1.apellidopaterno,''))))+' '+LTRIM(RTRIM(ISNULL(T1.apellidomaterno,'')))),"
                       "CHAR(13)+CHAR(10),'<CRLF>') AS VARCHAR(124)) AS Nombre,"
                       "CAST(ISNULL(T1.rfc,'')+ISNULL(RIGHT(CONVERT(VARCHAR(8),T1.fechanacimiento,112),6),'')"
                       "+ISNULL(T1.homoclave,'') AS VARCHAR(13)) AS RFC,"
                       "T3.StatusDate,ISNULL(T3.Comment,'') AS Comment INTO ")
        + m_name
        + QStringLiteral(" FROM dbo.nom10001 AS T1"
                         " LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.iddepartamento=T2.iddepartamento)"
                         " LEFT OUTER JOIN qzt.ValidaRFC AS T3 ON (T1.idempleado=T3.IdEmp)"
                         " WHERE (T1.estadoempleado<>'B')"));
    m_built = true;
}

void WorkTable::Drop()
{
    if (!m_built)
        return;
    m_built = false;
    DropTempTables(m_name.mid(2), QString(), false, true);
}

void WorkTable::Select(qint32 departmentId, int status, int orderIndex)
{
    QStringList parts;
    if (departmentId >= 0)
        parts << QStringLiteral("(T1.IdDepto=") + sql::number(qint64(departmentId)) + QLatin1Char(')');
    if (status >= 0)
        parts << QStringLiteral("(T1.StatusFlag=") + sql::number(qint64(status)) + QLatin1Char(')');
    m_filter = parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    const QStringList orders = OrderExpressions();
    m_order = QStringLiteral(" ORDER BY ") + orders.value(orderIndex, orders.first());
}

int WorkTable::SelectedCount() const
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM ") + m_name
                                           + QStringLiteral(" AS T1") + m_filter);
    return rs.Eof() ? 0 : int(rs.Fields(0).toInt());
}

StatusCounts WorkTable::Counts(bool global) const
{
    StatusCounts counts{};
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT T1.StatusFlag,COUNT(*) AS N FROM ") + m_name
                                           + QStringLiteral(" AS T1") + (global ? QString() : m_filter)
                                           + QStringLiteral(" GROUP BY T1.StatusFlag"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 status = rs.Fields(0).toInt();
        if (status < 0 || status > 2)
            continue;
        counts[status] += int(rs.Fields(1).toInt());
        counts[3] += int(rs.Fields(1).toInt());
    }
    return counts;
}

QList<RequestRow> WorkTable::RequestRows() const
{
    QList<RequestRow> rows;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT T1.RFC,T1.Nombre,T1.CP FROM ") + m_name
                                           + QStringLiteral(" AS T1") + m_filter + m_order);
    for (; !rs.Eof(); rs.MoveNext())
        rows.append({rs.Fields(0).text(), rs.Fields(1).text(), rs.Fields(2).text()});
    return rows;
}

WriteResult GenerateSATFile(const WorkTable &table, const QString &folder, bool tramite320, const QDateTime &now,
                            const RowProgress &progress)
{
    WriteResult result;
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("No existe la carpeta:\r\n\r\n") + folder;
        return result;
    }
    result.fileName = RequestFileName(now, tramite320);
    const QString path = QDir(folder).filePath(result.fileName);
    gFilePath = path;
    const QList<RequestRow> rows = table.RequestRows();
    if (progress)
        for (int i = 0; i < rows.size(); ++i)
            progress(i + 1, rows[i].nombre);
    const QByteArray bytes = RequestFileBytes(rows, tramite320);
    QString why;
    if (!files::writeWhole(path, bytes, &why)) {
        result.error = QStringLiteral("No se pudo escribir el archivo:\r\n\r\n") + path + QStringLiteral("\r\n\r\n") + why;
        return result;
    }
    result.ok = true;
    return result;
}

namespace {

struct Answer {
    qint64 idEmp = 0;
    int status = 0;
    QString comment;
};

QString notCorresponding(const QString &path, const QString &why)
{
    return QStringLiteral("Archivo:\r\n\r\n") + path
           + QStringLiteral("\r\n\r\nNO Corresponde con Empleados y/o Orden ahora 'Seleccionados'\r\n\r\n") + why
           + QStringLiteral("\r\n");
}

} // namespace

ImportResult ImportSATFile(WorkTable &table, const QString &path, const ImportProgress &progress)
{
    ImportResult result;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        result.error = QStringLiteral("Archivo:\r\n\r\n") + path + QStringLiteral("\r\n\r\nNO existe\r\n");
        return result;
    }
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252);
    if (!read.ok) {
        result.error = QStringLiteral("Archivo:\r\n\r\n") + path + QStringLiteral("\r\n\r\nNO se pudo leer: ") + read.error
                       + QStringLiteral("\r\n");
        return result;
    }
    QStringList lines = read.lines;
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        result.error = QStringLiteral("Archivo:\r\n\r\n") + path + QStringLiteral("\r\n\r\nestá vacío\r\n");
        return result;
    }

    // Every selected employee must be answered, line for line, before anything is stored.
    QList<Answer> answers;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT T1.IdEmp,T1.RFC,T1.Nombre FROM ") + table.name()
                                           + QStringLiteral(" AS T1") + table.selectionFilter() + table.selectionOrder());
    if (rs.Eof()) {
        result.error = notCorresponding(path, QStringLiteral("No hay empleados seleccionados"));
        return result;
    }
    int lineNumber = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++lineNumber;
        if (progress.checking)
            progress.checking(lineNumber, rs.Fields(2).text());
        const QString rfc = orNoRfc(rs.Fields(1).text());
        if (lineNumber > lines.size()) {
            result.badLine = lineNumber;
            result.error = notCorresponding(path, QStringLiteral("Falta la línea %1: el archivo tiene %2 líneas y hay %3 empleados seleccionados")
                                                      .arg(lineNumber)
                                                      .arg(lines.size())
                                                      .arg(rs.RecordCount()));
            return result;
        }
        const QString &line = lines[lineNumber - 1];
        const QString expected = QString::number(lineNumber) + QLatin1Char('|') + rfc + QLatin1Char('|');
        if (!line.startsWith(expected)) {
            result.badLine = lineNumber;
            result.error = notCorresponding(path, QStringLiteral("Línea %1: se esperaba que empezara con \"%2\"")
                                                      .arg(lineNumber)
                                                      .arg(expected));
            return result;
        }
        // A control character (a NUL cuts a statement short) marks a damaged file.
        const auto control = std::find_if(line.cbegin(), line.cend(), [](QChar c) {
            return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F;
        });
        if (control != line.cend()) {
            result.badLine = lineNumber;
            result.error = notCorresponding(path, QStringLiteral("Línea %1: tiene un carácter de control (código %2)")
                                                      .arg(lineNumber)
                                                      .arg(int(control->unicode())));
            return result;
        }
        Answer a;
        a.idEmp = rs.Fields(0).toInt();
        a.status = line.toUpper().contains(kAnswerMark) ? 1 : 2;
        a.comment = line.mid(line.lastIndexOf(QLatin1Char('|')) + 1).left(100);
        (a.status == 1 ? result.correct : result.wrong) += 1;
        answers.append(a);
    }
    rs.Close();
    if (progress.storing)
        progress.storing();

    // The answers go in through a staging table; both tables take them inside one
    // transaction, so a failure leaves neither changed.
    const QDateTime answered = info.lastModified().toLocalTime();
    const QDateTime stamp(answered.date(), QTime(answered.time().hour(), answered.time().minute(), answered.time().second()));
    TempTableGuard guard;
    DropTempTables(QStringLiteral("Temp_RespSAT"), QString(), false, false);
    gCnn.Execute(QStringLiteral(
        "CREATE TABLE #Temp_RespSAT (IdEmp INT NOT NULL,StatusFlag INT,StatusDate DATETIME,Comment VARCHAR(100))"));
    guard.add(QStringLiteral("RespSAT"));
    const QString date = sql::dateTimeLiteral(stamp);
    for (qsizetype i = 0; i < answers.size(); i += 200) {
        QStringList values;
        for (qsizetype k = i; k < std::min(answers.size(), i + 200); ++k) {
            const Answer &a = answers[k];
            values << QLatin1Char('(') + sql::number(a.idEmp) + QLatin1Char(',') + sql::number(qint64(a.status))
                          + QLatin1Char(',') + date + QLatin1Char(',') + sql::quoteText(a.comment) + QLatin1Char(')');
        }
        gCnn.Execute(QStringLiteral("INSERT INTO #Temp_RespSAT (IdEmp,StatusFlag,StatusDate,Comment) VALUES ")
                     + values.join(QLatin1Char(',')));
    }
    const auto update = [](const QString &target) {
        gCnn.Execute(QStringLiteral("UPDATE T SET StatusFlag=R.StatusFlag,StatusDate=R.StatusDate,Comment=R.Comment FROM ")
                     + target + QStringLiteral(" AS T INNER JOIN #Temp_RespSAT AS R ON (T.IdEmp=R.IdEmp)"));
    };
    Transaction transaction;
    update(table.name());
    // The employees without a status row get one; the look for them reads locked, or two clerks
    // importing at once would both find an employee missing and give him two rows.
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ValidaRFC (IdEmp,StatusFlag,StatusDate,Comment)"
                                " SELECT R.IdEmp,0,NULL,'' FROM #Temp_RespSAT AS R LEFT OUTER JOIN qzt.ValidaRFC AS T2")
                 + kLockedRead + QStringLiteral(" ON (R.IdEmp=T2.IdEmp) WHERE (T2.IdEmp IS NULL)"));
    update(QStringLiteral("qzt.ValidaRFC"));
    transaction.commit();
    guard.dropAll();
    result.ok = true;
    return result;
}

namespace {

// The number a line starts with, as the defaults file holds it: "12abc" gives 12.
int rfcLeadingNumber(const QString &line)
{
    const QString head = line.left(4).trimmed();
    int end = 0;
    if (end < head.size() && (head[end] == QLatin1Char('-') || head[end] == QLatin1Char('+')))
        ++end;
    while (end < head.size() && (head[end].isDigit() || head[end] == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double value = head.left(end).toDouble(&ok);
    return ok ? int(std::nearbyint(value)) : 0;
}

} // namespace

Defaults LoadDefaults()
{
    Defaults d;
    const QString path = AppFile(kDefaultsName);
    gFilePath = path;
    if (!QFileInfo::exists(path))
        files::writeLines(path, {QString(), QString(), QString()});
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 3);
    if (!read.ok)
        return d;
    if (read.lines.size() > 0)
        d.folder = read.lines[0].trimmed(); // paths keep their case
    if (read.lines.size() > 1)
        d.department = rfcLeadingNumber(read.lines[1].trimmed());
    if (read.lines.size() > 2)
        d.order = rfcLeadingNumber(read.lines[2].trimmed());
    return d;
}

bool SaveDefaults(const Defaults &defaults, QString *error)
{
    return files::writeLines(AppFile(kDefaultsName),
                             {defaults.folder, QString::number(defaults.department), QString::number(defaults.order)},
                             files::Encoding::Cp1252, false, error);
}

} // namespace validarfc
